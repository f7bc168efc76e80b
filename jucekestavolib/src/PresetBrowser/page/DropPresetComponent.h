#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A place a preset dragged from a preset list is dropped on ("droppresetcomponent"): it loads
 * nothing itself but emits "SlotToLoad" (the preset's file path, its part number "slot"), which
 * GUI XML connects to whatever loads a preset into a part. While a single preset drags over it,
 * it is painted over with "fg_drag_color"; "StartDraggingPreset" flashes that colour and fades
 * it out over about one second. In drag-only mode ("drag_only") it only reports the hover and
 * never takes the drop. Its DropComponentMouseGroup ancestors enter their hover state with it.
 *
 * Signals: "SlotToLoad" (text, int), "DragEnteredOnDragOnly" (int), "DragEnter", "DragExit",
 * "DragIsOver" (int, 1 on enter, 0 on exit). Slots: "StartDraggingPreset",
 * "DisableDropPreset" (int: a positive value disables the drops, others enable them).
 * @thread message
 */
class DropPresetComponent : public DeclarativeUI::SmartComponent,
                            public juce::DragAndDropTarget,
                            public juce::Timer
{
public:
    using TextIntSignal = boost::signals2::signal<void(const std::string&, int32_t)>;

    /** Transparent white: no colour set, nothing painted. */
    static constexpr uint32_t kNoColour = 0x00FFFFFFu;
    static constexpr int32_t kFadeSteps = 10;
    static constexpr int kFlashStartMs = 10;
    static constexpr int kFadeStepMs = 100;

    DropPresetComponent(const std::string& name, int32_t part, bool dragOnly);
    ~DropPresetComponent() override;

    /** "slot" of the element itself (constants substituted, base 10; std::stoi's exception when
        it does not start with a number), "drag_only" and "fg_drag_color" of the element or its
        style. */
    static std::unique_ptr<DropPresetComponent> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    void SetHighlightColour(juce::Colour colour) { mHighlightColour = colour; }

    /** The "StartDraggingPreset" slot. */
    void StartDraggingPreset();
    /** The "DisableDropPreset" slot. */
    void DisableDropPreset(int32_t value);

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void PaintFrontDrawables(juce::Graphics& g) override;

    // juce::DragAndDropTarget.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override;

    // juce::Timer: one step of the start-of-drag flash.
    void timerCallback() override;

    int32_t GetPart() const { return mPart; }

    int32_t GetFadeSteps() const { return mFadeSteps; }

    bool IsDropEnabled() const { return mEnabled; }

    bool IsDragOnly() const { return mDragOnly; }

    juce::Colour GetHighlightColour() const { return mHighlightColour; }

    juce::Colour GetRestColour() const { return mRestColour; }

    juce::Colour GetOverlayColour() const { return mOverlayColour; }

private:
    void SetOverlay(juce::Colour colour);

    int32_t mPart;
    int32_t mFadeSteps = kFadeSteps;
    bool mEnabled = true;
    bool mDragOnly;
    juce::Colour mHighlightColour{kNoColour};
    juce::Colour mRestColour{kNoColour};
    juce::Colour mOverlayColour{kNoColour};
    std::unique_ptr<TextIntSignal> mSlotToLoad;
    std::unique_ptr<IntSignal> mDragEnteredOnDragOnly;
    std::unique_ptr<VoidSignal> mDragEnter;
    std::unique_ptr<VoidSignal> mDragExit;
    std::unique_ptr<IntSignal> mDragIsOver;
};
} // namespace Kestavo::JuceKestavoLib
