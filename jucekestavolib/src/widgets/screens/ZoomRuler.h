#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <boost/signals2/signal.hpp>
#include <memory>
#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "zoomruler": a horizontal ruler over a zoom window (start, end) of the normalized range 0 .. 1,
 * graduated 0 .. max value. A sideways drag pans the window, a vertical drag zooms it around the
 * value under the press (down zooms in); a double-click or "ResetZoom" shows everything. Every
 * change the ruler makes itself is published through "ZoomChanged" (length, start).
 * @thread message
 */
class ZoomRuler : public DeclarativeUI::SmartComponent
{
public:
    using ZoomSignal = boost::signals2::signal<void(double, double)>;

    /** The largest "max-zoom-factor" honoured, so that the window keeps a usable width. */
    static constexpr double kMaxZoomFactor = 4096.0;

    explicit ZoomRuler(const std::string& name);
    ~ZoomRuler() override;

    static std::unique_ptr<ZoomRuler> Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;

    /** Slot bodies. Arguments that are not finite change nothing. */
    void ResetZoom();
    void NewZoom(double length, double start);
    void SetMaxValue(double value);

    /** factor 0 (or below) leaves the window unable to shrink. */
    void SetMaxZoomFactor(double factor);

    void SetDisplayMouse(bool display) { mDisplayMouse = display; }

    double GetStart() const { return mStart; }

    double GetEnd() const { return mEnd; }

    double GetMaxValue() const { return mMaxValue; }

    double GetMinimumWidth() const { return mMinimumWidth; }

    bool GetDisplayMouse() const { return mDisplayMouse; }

    /** The label width in the text font: "%f" of (max value + 0.25), rounded up, in pixels. */
    int GetLabelWidth() const;

    /**
     * The tick step and the label step for a label width t and f pixels per unit: the first step
     * s of the table with t < 2 s f, and the entry after it; (1, 1) when none qualifies.
     */
    static std::pair<double, double> ChooseSteps(double labelWidth, double pixelsPerUnit);

    /** "%.f" for whole values, "%.2f" for multiples of 0.25, else "%.3f" (C locale). */
    static std::string FormatTickValue(double value);

private:
    void EmitZoomChanged();

    double mStart = 0.0;
    double mEnd = 1.0;
    double mAnchor = 0.0;
    int mLastX = 0;
    int mLastY = 0;
    double mMaxValue = 10.0;
    double mMinimumWidth = 1.0;
    bool mDisplayMouse = false;
    ZoomSignal mZoomChanged;
};
} // namespace Kestavo::JuceKestavoLib
