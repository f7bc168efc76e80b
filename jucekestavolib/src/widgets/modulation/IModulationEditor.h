#pragma once

#include "DeclarativeUI/mouseentergroup/MouseEnterGroup.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The largest source, destination or slot count a modulation editor takes: every list the
    editors build is sized by these counts. */
inline constexpr uint32_t kMaxModulationCount = 4096;

/**
 * The sizes every modulation popup reads from its node (or the node's predefined style): "nb-src"
 * and "nb-dest" (required) and "src-limit" (the number of modulations one destination holds,
 * "nb-src" by default), each an unsigned 32-bit number of at most kMaxModulationCount. Filled
 * before the component part of the editor exists. Throws the readers' CException texts (missing,
 * negative, too big).
 */
struct ModulationEditorAttributes
{
    ModulationEditorAttributes(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared);

    uint32_t mSrcLimit = 0;
    uint32_t mNbSrc = 0;
    uint32_t mNbDest = 0;
};

/**
 * The popup mechanics shared by the modulation editors: the popup is attached to the component
 * the pointer rests on (its owner), shown 50 ms after an owner took it while the owner or the
 * popup is under the pointer, and hidden 50 ms after the pointer left both. Leaving the popup
 * into the owner's bounds keeps it. Timer 0 shows, timer 1 hides; each stops itself.
 *
 * "OwnerChanged" (no arguments) exists only once something asked for it; a later request
 * replaces it. The owner is not owned; a deleted owner's component counts as no owner.
 * @thread message
 */
class IModulationEditor : public ModulationEditorAttributes,
                          public OpenGLRenderedSmartComponent,
                          public MouseEnterGroup,
                          public juce::MultiTimer
{
public:
    /** The components a popup attaches to: drag destinations and drag sources. */
    class OwnerComp
    {
    public:
        /** The pointer is inside the owner's mouse group. */
        virtual bool IsMouseOver() = 0;
        /** The destination index of a destination, the source index of a source. */
        virtual int32_t GetIndex() = 0;
        /** The owner's bounds in the coordinates of its editor's parent (its own bounds when it
            has no editor). */
        virtual juce::Rectangle<int> GetBounds() = 0;
        virtual ~OwnerComp() = default;
        virtual juce::Component* GetComponent() = 0;
    };

    static constexpr int kShowTimer = 0;
    static constexpr int kHideTimer = 1;
    static constexpr int kPopupDelayMs = 50;

    IModulationEditor(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);
    ~IModulationEditor() override;

    /** Called by an owner when the pointer enters it: a new owner hides the popup first (and
        emits "OwnerChanged"); its index and bounds are stored and the show timer starts. */
    void SetOwner(OwnerComp* owner);

    /** Attaches the popup to the owner (its index and bounds) without hiding, signalling or
        timing anything: a drag entering the owner. */
    void AttachOwner(OwnerComp* owner);

    /** Rebuilds, places and shows the popup for the current owner. */
    virtual void Refresh() = 0;

    /** The pointer is inside the popup's mouse group. */
    bool IsHovered() override { return mHovered; }

    void OnMouseEnterGroup(const juce::MouseEvent& event) override;
    void OnMouseExitGroup(const juce::MouseEvent& event) override;
    void timerCallback(int timerId) override;
    bool CreateSignalOnDemand(const std::string& name) override;

    /** Null when there is none or its component was deleted. */
    OwnerComp* GetOwner() const;

    int32_t GetOwnerIndex() const { return mOwnerIndex; }

    juce::Rectangle<int> GetOwnerBounds() const { return mOwnerBounds; }

protected:
    /** Whether the point of the event (relative to this popup) lies in the owner's bounds. */
    bool IsInOwnerBounds(const juce::MouseEvent& event) const;
    /** "[" + name + "] " + what + " failed: " + text on "gui" at error level. */
    void LogFailure(const char* what, const char* text) const noexcept;

    OwnerComp* mOwner = nullptr;
    juce::Rectangle<int> mOwnerBounds;
    int32_t mOwnerIndex = -1;
    bool mHovered = false;
    std::unique_ptr<boost::signals2::signal<void()>> mOwnerChanged;

private:
    juce::Component::SafePointer<juce::Component> mOwnerComponent;
};
} // namespace Kestavo::JuceKestavoLib
