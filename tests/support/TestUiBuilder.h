#pragma once

#include "DeclarativeUI/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XmlDocument.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * Builds smart components from inline GUI XML the way the editor's builder does, for tests:
 *
 *     TestUiBuilder builder(root);                 // root: a SmartComponent the test owns
 *     builder.Build(R"(<gui><component title="A" x="0" y="0" w="10" h="10"/></gui>)");
 *
 * The root element's children are the root's children. For each element whose tag has a factory:
 * the component is made with its "title" (constants resolved), made visible and a JUCE child of
 * its parent, attached to the GL context, read by the attribute pass, registered by name in the
 * build context, given the tooltip listener when it has a tooltip text, recorded as its parent's
 * child entry, then its children are built and UpdateAfterChildrenLoading runs. After the whole
 * tree: InitAfterAllGUILoaded on every component, then InitAsynchronouslyAtTheEnd. Elements
 * without factory ("graphics", "lookandfeel", "multiple_params", ...) are left to the pass.
 * Before the first child, "PW" and "PH" take the root's size when it is not zero.
 *
 * Built-in tags: "component", "smartcomponent", "flex", "smartcomponentmousegroup",
 * "smartcomponentover", "dropcomponentmousegroup". Errors are CException; a component whose pass
 * failed is deleted. @thread message
 */
class TestUiBuilder
{
public:
    /** Makes the component of a node; the builder takes ownership. */
    using Factory = std::function<JuceKestavoLib::DeclarativeUI::SmartComponent*(
        const XmlNode* node, const std::string& name, JuceKestavoLib::DeclarativeUI::SShared&)>;

    explicit TestUiBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root);

    JuceKestavoLib::DeclarativeUI::SShared& GetShared() { return mShared; }

    void AddFactory(const std::string& tag, Factory factory);

    /** Not owned; receives every component that has a tooltip text. */
    void SetTooltipListener(JuceKestavoLib::DeclarativeUI::ISmartComponentListener* listener)
    {
        mTooltipListener = listener;
    }

    /** Builds the children of the text's root element under the root component. */
    void Build(const std::string& xml);

    /** The component registered under that name; null when none. */
    JuceKestavoLib::DeclarativeUI::SmartComponent* Find(const std::string& name) const;

    /** Every component built, in build order. */
    const std::vector<JuceKestavoLib::DeclarativeUI::SmartComponent*>& GetBuilt() const
    {
        return mBuilt;
    }

private:
    void BuildChildren(const XmlNode* element,
                       JuceKestavoLib::DeclarativeUI::SmartComponent& parent);
    void BuildComponent(const XmlNode* node, const Factory& factory,
                        JuceKestavoLib::DeclarativeUI::SmartComponent& parent);

    JuceKestavoLib::DeclarativeUI::SmartComponent& mRoot;
    JuceKestavoLib::DeclarativeUI::SShared mShared;
    std::map<std::string, Factory, std::less<>> mFactories;
    JuceKestavoLib::DeclarativeUI::ISmartComponentListener* mTooltipListener = nullptr;
    std::vector<std::unique_ptr<XmlDocument>> mDocuments;
    std::vector<JuceKestavoLib::DeclarativeUI::SmartComponent*> mBuilt;
};
} // namespace Kestavo::TestSupport
