#pragma once

#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/screens/LooperPin.h"
#include "widgets/screens/LooperPinAttributes.h"

#include <array>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The multi-segment envelope editor with a loop ("loopablemultisegment"): the parameter-bound
 * editor plus a loop start point and a sustain point (the loop's end), each kept on a discrete
 * parameter found by name ("Loop Start", "Sustain Point"; "Display Sust Point" switches the
 * pins). Index i is written as i / (max points - 1) and read back as the item index.
 *
 * With the pins shown, two pins on the top edge drag the two indexes and a loop band is painted
 * between them; with the pins hidden, the sustain point shows its point image and a double click
 * on a point makes it the sustain point. Whatever the parameters, pins or point edits ask, the
 * sustain point stays after the first point and (unless "loop-on-last-point") before the last,
 * and the loop start stays before it (or on it with "support-empty-loop"). @thread message
 */
class LoopableMultipointEnvelopEditor : public BasicMultiPointEnvelopEditor,
                                        public LooperPin::Owner,
                                        public LooperPinAttributes
{
public:
    static constexpr int kStartPin = 0;
    static constexpr int kEndPin = 1;
    /** The display mode that is edited, where the pins may show. */
    static constexpr int kEditingMode = 3;

    LoopableMultipointEnvelopEditor(const std::string& name,
                                    DeclarativeUI::IParameterControllerGenerator* generator,
                                    const std::vector<int32_t>& ids);
    /** Removes and deletes both pins before anything else goes. */
    ~LoopableMultipointEnvelopEditor() override;

    /** The normalized value of index i over maxPoints: i / (maxPoints - 1), 0 below 2 points. */
    static float IndexValue(int index, int maxPoints);

    /** Applies a change of the sustain parameter. */
    virtual void LoopEndChanged();
    /** Makes index the sustain point (1 .. the highest sustain index, else nothing). */
    virtual void SetSustainPoint(int index, bool notify);

    /** Shows (true) or hides the pins and the loop band. */
    void SetDisplaySustainPoint(bool on);
    /** Puts the pin on its point: the start pin's left edge, the end pin's right edge. */
    void PlacePin(int pinIndex);

    /** count - 1 with "loop-on-last-point", else count - 2. */
    int HighestSustainIndex() const;
    /** The centre x of point index; -1 outside the points. */
    int CentreX(int index) const;
    /** trunc(height x pin size), 0 when that is not a positive size. */
    int PinSide() const;

    // LooperPin::Owner.
    void PinPressed(int pinIndex) override;
    void PinReleased(int pinIndex) override;
    void PinDragged(int pinIndex, juce::Point<int> position) override;

    void ReadAttributes(const std::vector<std::string>& parameterNames, const XmlNode* node,
                        DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    /** The loop band and pins while the pins are shown; nothing else. */
    void PaintFrontDrawables(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t id) override;
    int InsertPoint(int x, int y, float leftTension, float rightTension, bool notify) override;
    void RemovePoint(int index, bool notify) override;
    void SetPointCount(int count) override;
    void NotifyPointChanged(int index) override;
    void SetMode(int mode) override;
    void PointDoubleClicked(DraggablePoint& point, int index,
                            const juce::MouseEvent& event) override;

    std::array<std::unique_ptr<LooperPin>, 2> mPins;
    /** The pin being dragged; -1 for none. */
    int32_t mActivePin = -1;
    // Parameter ids; -1 where the list has none.
    int32_t mLoopStartParam = -1;
    int32_t mSustainParam = -1;
    int32_t mDisplayParam = -1;
    int32_t mLoopStart = 0;
    int32_t mSustain = 1;
    /** True: pins and loop band; false: the sustain point's image. */
    bool mDisplaySustainPoint = false;

private:
    /** The item index of a bound parameter, else fallback. */
    int ItemIndexOf(int32_t id, int fallback);
    /** Writes index to a bound parameter without notification. */
    void WriteIndex(int32_t id, int index);
    void ApplyLoopStartParameter();
    /** The point colours, then the display, sustain and loop start parameters as they are. */
    void ApplyLoopParameters();
    /** The point nearest to x (the lower index on a tie); -1 without points. */
    int NearestPoint(int x) const;
    /** Turns the point image of one point on or off. */
    void SetSustainMark(int index, bool on);
    /** The sustain mark on the sustain point alone. */
    void MarkSustainPointOnly();
    void ShowPins(bool shown);
    void GiveUnsetPointsSegmentColour();
    /**
     * Pulls the indexes back into their ranges after an edit the rules above do not cover: the
     * sustain into 1 .. the highest sustain index, the loop start before it (or on it with an
     * empty loop), writing and placing what moved.
     */
    void KeepIndexesInOrder();
};
} // namespace Kestavo::JuceKestavoLib
