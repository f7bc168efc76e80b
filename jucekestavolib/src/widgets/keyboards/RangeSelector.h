#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "rangeselector": a zone (a key range such as a split zone) edited over a keyboard, its child
 * named after it with "_Child". It binds two normalized parameters, the zone's start and stop,
 * shades the child outside the zone (grey 85, 85, 85 at alpha 128), draws a marker at each end
 * (a picture, or a triangle and a line in "selector-color") over the children, and lets the user
 * drag either marker within 10 pixels of the top edge; a marker dragged past the other hands the
 * drag over. A value v lies at x(v) = trunc(child.x + (child.width - 1) x v). Two optional split
 * parameters are copied into the stop and the start whenever they change.
 *
 * Presses on the child and its nested components reach the selector too; every event is taken in
 * the selector's own coordinates. A drag is one edit gesture of the dragged parameter (a hand-over
 * ends one and opens the other's), its writes not notified back. The parameter list: start, stop,
 * then the split stop and split start when declared.
 * @thread message
 */
class RangeSelector : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /** The marker colour before "selector-color": transparent white. */
    static constexpr uint32_t kDefaultSelectorColour = 0x00FFFFFFu;
    /** The shading outside the zone. */
    static constexpr uint32_t kShadeColour = 0x80555555u;
    /** Presses lower than this (pixels from the top) grab no marker. */
    static constexpr float kGrabHeight = 10.0f;

    /**
     * The start and stop ids, the split parameters when declared, and the marker pictures, start
     * first (a single picture serves the start). Throws CException when the start or the stop
     * lies outside 0 .. 1 or the stop lies below the start.
     */
    RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  int32_t startId, int32_t stopId, std::optional<int32_t> splitStopId,
                  std::optional<int32_t> splitStartId, std::vector<juce::Image> images);
    ~RangeSelector() override;

    /**
     * "rangeselector", all on the node itself: "internal" (the names below name internal
     * parameters), "param-id-start" and "param-id-stop" (required), "selector-img-path1" and
     * "selector-img-path2" (pictures the image cache already holds), "split-param-stop",
     * "split-param-start" and "selector-color".
     */
    static std::unique_ptr<RangeSelector> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void SetSelectorColour(juce::Colour colour) { mSelectorColour = colour; }

    juce::Colour GetSelectorColour() const { return mSelectorColour; }

    /** x of a normalized value over the child; 0 without child. */
    int32_t PositionOf(float value) const;

    // JUCE callbacks, also for the child's events.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // SmartComponent.
    /** Finds the child; throws CException without one. */
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    /** The base highlights, then the zone, over the children. */
    void PaintHighlights(juce::Graphics& g) override;
    /** The base layout, then the grab distance: 10 pixels at the width the GUI was loaded at. */
    void LayoutChildren() override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

private:
    friend class RangeSelectorTestAccess;

    float ValueAt(size_t index);
    int32_t IdAt(size_t index);
    /** The child as a curve editor: its editing follows whether a marker is held. */
    void SetChildEditable(bool editable);
    /** Writes the value in the open gesture of the id, opening it (and closing another). */
    void Write(int32_t id, float value);
    void EndGesture();
    void UpdateGrabDistance();

    juce::Component::SafePointer<juce::Component> mKeyboardChild;
    bool mDragging = false;
    int32_t mDragParamId = 0;
    int32_t mSplitParamStopId = 0;
    int32_t mSplitParamStartId = 0;
    int32_t mInitialWidth = 1;
    float mGrabDistance = 10.0f;
    std::vector<juce::Image> mSelectorImages;
    juce::Colour mSelectorColour{kDefaultSelectorColour};
    /** Which split parameters were declared (an undeclared one matches no id). */
    bool mHasSplitStop = false;
    bool mHasSplitStart = false;
    /** Whether InitAfterAllGUILoaded recorded the initial width. */
    bool mGuiLoaded = false;
    /** The edit gesture a drag holds open, and its parameter. */
    bool mGestureOpen = false;
    int32_t mGestureParamId = 0;
};
} // namespace Kestavo::JuceKestavoLib
