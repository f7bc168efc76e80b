#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/curves/points/PointStyle.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The handle of one breakpoint of an envelope or curve editor, circular or square. It holds no
 * model value: it reports every gesture to its owner with the index the owner gave it, and the
 * owner decides where it goes (usually through SetNormalizedPosition). It grows while the mouse is
 * over it and shrinks back when the mouse leaves. Bounds are in the owner's pixels; the owner is
 * also a SmartComponent, found by a cast, and must outlive its points (it deletes or detaches them
 * before its own destruction completes). @thread message
 */
class DraggablePoint : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    /**
     * What edits by dragging point handles implements. Positions are the point's centre in the
     * owner's pixels, clamped to 0 .. width and 0 .. height. The style is copied into each point
     * when it is built; later changes reach only points built afterwards unless the owner applies
     * it again.
     */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** The start centre plus the mouse offset since the press (a quarter with Ctrl). */
        virtual void PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                                  const juce::MouseEvent& event) = 0;
        virtual void PointReleased(DraggablePoint& point, int index, juce::Point<int> position,
                                   const juce::MouseEvent& event);
        virtual void PointPressed(DraggablePoint& point, int index, juce::Point<int> position,
                                  const juce::MouseEvent& event);
        virtual void PointDoubleClicked(DraggablePoint& point, int index,
                                        const juce::MouseEvent& event);
        virtual void PointEntered(DraggablePoint& point, int index, const juce::MouseEvent& event);
        virtual void PointExited(DraggablePoint& point, int index, const juce::MouseEvent& event);
        virtual void PointWheelMoved(DraggablePoint& point, int index,
                                     const juce::MouseEvent& event,
                                     const juce::MouseWheelDetails& wheel);
        /** The horizontal extent of the owner's content as a fraction of its width; 0 by
            default. */
        virtual float GetLastPointPosition();

        PointStyle mPointStyle;
    };

    /** The reference height of the sizes below. */
    static constexpr int32_t kBaseSize = 26;
    /** The drawn size at rest and hovered, as fractions of kBaseSize. */
    static constexpr float kRestSize = 10.400001f;
    static constexpr float kHoverSize = 15.6f;
    /** The hover animation's step period. */
    static constexpr int kTickMs = 20;

    /** 26 x 26 around the centre; the owner's style applied when there is an owner. */
    DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<int> centre);
    ~DraggablePoint() override;

    /** Copies every field (the image path becomes the point's "bg-image"), repainting when one
        changes. */
    void ApplyPointStyle(const PointStyle& style);

    /** Centres the point at (x, y) in owner pixels; an axis of the owner of size 0 keeps its
        previous normalized value. */
    void SetNormalizedPosition(float x, float y);
    void SetCentreX(int x);
    void SetCentreY(int y);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void timerCallback() override;

    /** The drawn diameter (or side) in pixels. */
    float GetSize() const { return mSize; }

    bool IsGrowing() const { return mGrowRequest; }

    bool IsShrinking() const { return mShrinkRequest; }

    const PointStyle& GetStyle() const { return mStyle; }

    /** The owner's mark of the point it edits; a change repaints the point. */
    void SetSelected(bool selected);

    bool IsSelected() const { return mSelected; }

    // Read and written by the owner.
    Owner* mOwner;
    int32_t mIndex;
    /** The centre at the last press, in owner pixels. */
    juce::Point<int> mDragStart;
    float mNormalizedX = 1.0f;
    float mNormalizedY = 1.0f;

private:
    /** The owner's component size; 0 x 0 without one. */
    juce::Point<int> OwnerSize() const;
    /** The point's centre in owner pixels, clamped to the owner. */
    juce::Point<int> ClampedCentre() const;
    juce::Point<int> Clamp(juce::Point<int> position) const;
    bool IgnoresMouse() const;
    bool HasPointImage();
    void RequestAnimation(bool grow);

    float mSize = 0.0f;
    /** Until a style is applied: colours 0 but the shadow's, numbers 0, border 2. */
    PointStyle mStyle;
    bool mGrowRequest = false;
    bool mShrinkRequest = false;
    bool mSelected = false;
};
} // namespace Kestavo::JuceKestavoLib
