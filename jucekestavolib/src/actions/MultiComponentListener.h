#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A "multicomponentlistener" of the actions section: watches an ordered list of components and,
 * whenever one of them is shown or hidden, sends "sendfirstvisible" (int) with the position of
 * the first one whose own visible flag is set (a hidden ancestor does not count); nothing when
 * none is. Once a watched component is deleted the list is empty and nothing is sent any more.
 * @thread message
 */
class MultiComponentListener : public DeclarativeUI::ISmartComponentListener,
                               public DeclarativeUI::Signals,
                               public DeclarativeUI::Slots
{
public:
    using IntSignal = boost::signals2::signal<void(int)>;

    explicit MultiComponentListener(const std::string& name);
    ~MultiComponentListener() override;

    /**
     * The factory entry. The element's children go through the builder's replace and group
     * expansion; each repetition's aliases are applied to a working copy of the string constants
     * (the build's own constants are left as they are), against which the "title" of every
     * "smartcomponent" child is resolved. Throws "[MultiComponentListener] Unknown node " + tag,
     * "Attribute (title) required not defined", "The component " + title + " has not been
     * found." and "Constant " + alias + " has not been defined in string constants".
     */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Appends a component to the list (a component may appear twice) and listens to it. */
    void AddComponent(DeclarativeUI::SmartComponent* component);

    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component,
                                        bool showing) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::vector<DeclarativeUI::SmartComponent*>& GetComponents() const { return mComponents; }

private:
    std::vector<DeclarativeUI::SmartComponent*> mComponents;
    IntSignal mSendFirstVisible;
};
} // namespace Kestavo::JuceKestavoLib
