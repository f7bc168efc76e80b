#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The handle in the middle of a curve segment, between its owner's points index and index + 1. A
 * vertical drag bends the segment (Bend); the handle keeps the segment's curve, always within
 * plus or minus the owner's GetMaxCurve, and reports its gestures to the owner, which carries the
 * curve into its model. Bounds are in the owner's pixels; the owner outlives its handles. A handle
 * without an owner ignores the mouse. @thread message
 */
class BendableSegment : public DeclarativeUI::SmartComponent
{
public:
    /** What edits by bending segment handles implements. Positions are the mouse event's integer
        position in the handle's own coordinates. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** The pixel y of the centre of a point of the owner. */
        virtual int GetPointY(int pointIndex) = 0;
        /** When false, the owner's own segment handlers call SendSegmentCurve; the handle never
            does. */
        virtual bool HandlesCurveSend();
        /** Sends a segment's curve to the model; owners pass 0 for the two middle arguments. */
        virtual void SendSegmentCurve(int index, int, int, const juce::MouseEvent* event) = 0;
        /** Takes the segment's current curve over. */
        virtual void ApplySegmentCurve(int index) = 0;
        /** Recomputes and repaints what depends on the segment. */
        virtual void UpdateSegment(int index) = 0;
        virtual void OnSegmentReset(int index, bool) = 0;
        /** The largest curve magnitude a handle keeps; 0.95 by default. */
        virtual float GetMaxCurve();
        virtual void OnSegmentDragged(BendableSegment& segment, int index,
                                      juce::Point<int> position, const juce::MouseEvent& event) = 0;
        virtual void OnSegmentReleased(BendableSegment& segment, int index,
                                       juce::Point<int> position, const juce::MouseEvent& event);
        virtual void OnSegmentPressed(BendableSegment& segment, int index,
                                      juce::Point<int> position, const juce::MouseEvent& event);
    };

    /** Pixels of vertical drag per unit of ln(1 + |curve|), normal and fine. */
    static constexpr float kBendPixels = 50.0f;
    static constexpr float kFineBendPixels = 500.0f;

    /**
     * The curve c bent by delta: the magnitude changes multiplicatively in (1 + |c|), so equal
     * drags change a flat curve slowly and a strong one fast; a positive delta lowers the curve.
     * A result that is not finite keeps c. Shared by every bendable segment handle.
     */
    static float BentCurve(float curve, float delta);

    /** Up-down resize cursor, bounds (0, 0, 26, 38). */
    BendableSegment(const std::string& name, Owner* owner, int index);
    /** Ends the unbounded mouse movement of a drag still running. */
    ~BendableSegment() override;

    /** y: the vertical mouse distance from the press in whole pixels; fine: Ctrl or the right
        button. The curve moves by the change since the previous call. */
    void Bend(float y, bool fine);
    /** Clamped to plus or minus GetMaxCurve; no repaint, no owner call. */
    void SetCurve(float value);

    float GetCurve() const { return mCurve; }

    float GetLastDragY() const { return mLastDragY; }

    /** The owner's reset of the drag reference of a handle that follows another one's drag. */
    void SetLastDragY(float y) { mLastDragY = y; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;

    // Written by the owner.
    juce::uint32 mColour = 0;
    Owner* mOwner;
    int32_t mIndex;
    bool mArrowsOnHoverOnly = false;

private:
    float mCurve = 0.0f;
    /** The vertical mouse distance from the press at the previous Bend, pixels. */
    float mLastDragY = 0.0f;
    bool mDragging = false;
};
} // namespace Kestavo::JuceKestavoLib
