#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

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
 * "timeruler": a horizontal time axis over a total length, zoomed by resizing the ruler (int(base
 * width x zoom) wide) and scrolled by moving it inside its parent (x from 0 down to base width -
 * width). A press in the ruler strip (the top ruler-height part) and a vertical drag past half the
 * strip zooms around the press, a sideways drag scrolls; the wheel and magnify gestures do the
 * same when enabled. Every change is published through "ZoomChanged" (visible fraction, start
 * fraction); "NewZoom" follows other views without publishing.
 * @thread message
 */
class TimeRuler : public DeclarativeUI::SmartComponent
{
public:
    using ZoomSignal = boost::signals2::signal<void(double, double)>;

    /** The largest zoom honoured: the zoomed ruler's width must stay an int. */
    static constexpr int kMaxZoomCap = 4096;

    TimeRuler(const std::string& name, float totalLength, int rulerHeight, float defaultZoom);
    ~TimeRuler() override;

    static std::unique_ptr<TimeRuler> Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& event, float scale) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    /** "marker-text-color" and "marker-line-color", the fg colour by default. */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;

    /** Zoom z (the default zoom when not positive) from x 0, anchors cleared, published. */
    void SetViewLength(float zoom);
    /** Not finite: nothing. The maximum zoom follows a positive minimum time interval. */
    void SetTotalLength(float length);
    /** Multiplies the zoom (kept in 1 .. maximum) and resizes around the anchor. */
    void ApplyZoom(float factor);
    /** Moves the ruler by dx, kept within base width - width .. 0. */
    void ScrollBy(int dx);
    /** "ZoomChanged" (1 / zoom, -x / width), not re-entered by its own listeners. */
    void EmitZoomChanged();

    /** Slot bodies; arguments that are not finite change nothing. */
    void AutoZoom(double fraction);
    void NewZoom(double visible, double start);

    void SetZoomReset(bool reset, bool autoReset)
    {
        mZoomReset = reset;
        mAutoZoomReset = autoReset;
    }

    /** Held to 1 .. kMaxZoomCap. */
    void SetMaximumZoom(int maximum);
    /** A positive interval sets the maximum zoom from the total length; it clears otherwise. */
    void SetMinimumTimeInterval(float interval);

    void SetDisplayMouse(bool display) { mDisplayMouse = display; }

    void SetTrackpad(bool scroll, bool zoom)
    {
        mTrackpadScroll = scroll;
        mTrackpadZoom = zoom;
    }

    /** Used when the text matches the list pattern and has no interval of 0; ignored otherwise. */
    void SetSpecificZoomLevels(const std::string& text);

    float GetTotalLength() const { return mTotalLength; }

    float GetZoom() const { return mZoom; }

    int GetMaximumZoom() const { return mMaximumZoom; }

    float GetDefaultZoom() const { return mDefaultZoom; }

    int GetRulerHeight() const { return mRulerHeight; }

    const std::vector<float>& GetTickIntervals() const { return mTickIntervals; }

    juce::Colour GetMarkerTextColour() const { return mMarkerTextColour; }

    juce::Colour GetMarkerLineColour() const { return mMarkerLineColour; }

    bool GetDisplayMouse() const { return mDisplayMouse; }

    /** The ruler strip's height now: int(height x strip fraction). */
    int GetRulerStripHeight() const;

    /** "%.f" for whole values, "%.2f" for multiples of 0.25, else "%.3f" (C locale). */
    static std::string FormatTickValue(double value);

    // The geometry other widgets scroll the ruler by (the mouse-bounds scroll action).
    int mBaseWidth = 0;
    int mAnchorX = 0;

protected:
    /** The plain time axis of the total length. */
    void PaintTimeAxis(juce::Graphics& g);

private:
    bool FindDisplayPosition(const juce::MouseEvent& event, int& x, int& y) const;

    float mTotalLength = 0.0f;
    float mRulerFraction = 1.0f;
    int mRulerHeight = 0;
    float mZoom = 1.0f;
    float mAnchorFraction = 0.0f;
    int mLastX = 0;
    int mLastY = 0;
    bool mZoomStarted = false;
    int mStoredHeight = 0;
    int mStoredWidth = 0;
    bool mDragging = false;
    bool mZoomReset = false;
    bool mAutoZoomReset = false;
    float mDefaultZoom = 1.0f;
    int mMaximumZoom = 256;
    float mMinimumTimeInterval = -1.0f;
    bool mDisplayMouse = true;
    bool mTrackpadScroll = false;
    bool mTrackpadZoom = false;
    juce::Colour mMarkerTextColour{0xFFFFFFFFu};
    juce::Colour mMarkerLineColour{0xFFFFFFFFu};
    std::vector<float> mTickIntervals;
    bool mInZoom = false;
    bool mEmitting = false;
    ZoomSignal mZoomChanged;
    boost::signals2::signal<void()> mAutoZoomResetSignal;
};
} // namespace Kestavo::JuceKestavoLib
