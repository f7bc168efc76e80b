#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** One component that receives the mask's mouse calls of one button. */
struct MouseDispatchTarget
{
    enum class ButtonKind
    {
        kRight,
        kLeft,
    };

    /** Not owned; null once the component is gone, and then skipped. */
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
    ButtonKind mButton = ButtonKind::kLeft;
};

/**
 * "mouse_dispatcher": a mask component lies over others and catches the mouse; its presses,
 * drags and releases are passed on to the targets of the button held, right-button targets
 * first. A plain mask sends its clicked notification at the release (so the targets' mouse-down
 * comes then), a trigger-on-mouse-down mask at the press. Events are forwarded unchanged: mask
 * coordinates, the mask as event component; the middle button is never forwarded. A drag raises
 * its target before the call and the mask again after it, so the mask keeps the mouse.
 *
 * Listens to the mask only; the targets are held as safe pointers. @thread message
 */
class MouseDispatcher : public DeclarativeUI::ISmartComponentListener
{
public:
    /**
     * Reads "mask-name" (required, in the component table), registers with the mask, then reads
     * the targets. Throws CException: "Maskcomponent <name> not found for MouseDispatcher
     * <name>" and GetDispatcherTargets' errors.
     */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /**
     * Every child element of the node, as written (no preprocessing), must be a "smartcomponent"
     * ("[MOUSE DISPATCHER] Unknown node <tag>") with "title", a component of the table ("The
     * MouseDispatcher target component <name> has not been found."), and "event_type": exactly
     * "right_click" for the right button, anything else for the left one.
     */
    static void GetDispatcherTargets(const XmlNode* node, DeclarativeUI::SShared& shared,
                                     MouseDispatcher& dispatcher);

    MouseDispatcher(const std::string& name, DeclarativeUI::SmartComponent* mask);
    /** Unregisters from the mask while it exists. */
    ~MouseDispatcher() override;

    /** Each target of the button: raised with focus, its mouseDrag, then the mask raised. */
    void DispatchDrag(MouseDispatchTarget::ButtonKind button, const juce::MouseEvent& event);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* source,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* source,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* source,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    DeclarativeUI::SmartComponent* GetMask() const { return mMask; }

    const std::vector<MouseDispatchTarget>& GetTargets() const { return mTargets; }

private:
    enum class Call
    {
        kDown,
        kUp,
    };

    void Forward(Call call, const juce::MouseEvent& event);
    void ForwardTo(MouseDispatchTarget::ButtonKind button, Call call,
                   const juce::MouseEvent& event);

    DeclarativeUI::SmartComponent* mMask = nullptr;
    std::vector<MouseDispatchTarget> mTargets;
};
} // namespace Kestavo::JuceKestavoLib
