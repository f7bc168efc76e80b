#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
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

/** The "color" attribute of a node or of its predefined style: its text and parsed colour;
    an empty text and opaque white when neither has it. */
struct CurveColourAttribute
{
    std::string mText;
    juce::Colour mColour{0xFFFFFFFFu};
};

CurveColourAttribute ReadCurveColourAttribute(const XmlNode* node, DeclarativeUI::SShared& shared);

/** The parameters of a curve widget's node with their titles (parallel lists). A node with a
    single "param" and no "multiple_params" binds that parameter as the curve. */
struct CurveParameters
{
    std::vector<int32_t> mIds;
    std::vector<std::string> mTitles;
};

CurveParameters ReadCurveParameters(const XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

/**
 * "curve-small-view": a curve the engine publishes as a data parameter (float32 points, -1 at the
 * bottom to +1 at the top) drawn as a polyline across the widget. Up to four more parameters,
 * found by their "multiple_params" titles, enrich it: "Remanence" (fading trails of up to 32
 * voices along the curve), "Tracking" (a play position whose recent path stays bright while the
 * rest of the curve fades), "Quantization" (the curve drawn as steps) and "Active" (switches the
 * tracking display). The curve editor derives from it and reuses its paths and updates.
 *
 * Data read from the parameters is never trusted: points that are not finite are drawn at the
 * middle line, remanence indices outside the curve are skipped, tracking positions are limited to
 * -1 .. +1, and every data block is read only as far as its current size.
 * @thread message
 */
class CurveSmallView : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int32_t kVoiceCount = 32;
    // Remanence data holds 32 voices of float32 steps: N steps take N * 128 bytes.
    static constexpr float kRemanenceStepsPerByte = 0.0078125f;
    static constexpr int32_t kMaximumAge = 100;
    // Ages at least this many updates apart start a new gradient stop along a long fade.
    static constexpr int32_t kGradientStopSpacing = 10;
    // Point heights are laid out for a 48-point curve whatever its length.
    static constexpr int32_t kQuantizationBase = 48;

    enum class Direction : int32_t
    {
        Backward = -1,
        Stopped = 0,
        Forward = 1,
    };

    /** ids and titles are parallel ("Curve", "Tracking", "Remanence", "Quantization", "Active");
        any other title is logged on "parameters" and left without role. */
    CurveSmallView(const std::string& name, const std::vector<int32_t>& ids,
                   const std::vector<std::string>& titles, juce::Colour colour,
                   DeclarativeUI::IParameterControllerGenerator* generator);
    ~CurveSmallView() override;

    /** "curve-small-view": the node's parameters and its "color". */
    static std::unique_ptr<CurveSmallView> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    /** Takes the point count from the curve data and the remanence steps from theirs; throws
        CException "Not curve param id for curve-small-view " + name without a curve. */
    void UpdateAfterChildrenLoading() override;

    /** Rebuilds the whole picture whichever parameter changed. */
    void UpdateViewFromModel(int32_t id) override;

    /** The trails, then the curve (plain, or with the tracking gradient while active). */
    void PaintSmartComponent(juce::Graphics& g) override;

    /** The picture follows the component's size once the children are loaded. */
    void LayoutChildren() override;

    /** The curve is bound and its data has exactly the point count fixed at load (logged on
        "parameters" otherwise). */
    bool IsCurveParamDataValid();

    /** The step count of the "Quantization" item: 1..7 give 16, 12, 8, 6, 4, 3, 2; others 0. */
    void UpdateQuantization();

    /** The trail paths and the dot path from the remanence data. */
    void UpdateRemanence();

    /** The tracking ages and gradient from the tracking value (nothing while "Active" is off). */
    void UpdateTracking();

    static juce::Colour LightColourOf(juce::Colour colour);
    static int32_t QuantizationSteps(size_t item);

    const juce::Path& GetCurvePath() const { return mCurvePath; }

    const std::vector<juce::Path>& GetTrailPaths() const { return mTrailPaths; }

    const juce::Path& GetDotPath() const { return mDotPath; }

    int32_t GetPointCount() const { return mPointCount; }

    float GetHalfSpan() const { return mHalfSpan; }

    int32_t GetQuantization() const { return mQuantization; }

    int32_t GetRemanenceSteps() const { return mRemanenceSteps; }

    juce::Colour GetColour() const { return mColour; }

    juce::Colour GetLightColour() const { return mLightColour; }

    const std::vector<int32_t>& GetTrackingAges() const { return mTrackingAges; }

    Direction GetDirection() const { return mDirection; }

    const juce::ColourGradient& GetTrackingGradient() const { return mTrackingGradient; }

    bool IsActive() const { return mActive; }

    int32_t GetCurveParamId() const { return mCurveId; }

    int32_t GetLoadHeight() const { return mLoadHeight; }

    bool IsLoaded() const { return mLoaded; }

    /** The curve's values as last read (one per point; empty before a valid read). */
    const std::vector<float>& GetCurveValues() const { return mCurve; }

    /** Repaints asked so far (tests). */
    int32_t GetRepaintCount() const { return mRepaints; }

protected:
    /** The y pixel of point k with the quantization applied, within 0 .. the height. */
    float PointHeight(int32_t k) const;

    /** The y pixel of a value within 0 .. the height; not finite values sit at the middle. */
    static float ValueHeight(float value, float height);

    /** Steps 1..6 of a model update: false (curve path empty, no repaint) on invalid data. */
    bool RebuildPicture();

    void RepaintCurve();

    /** The data of a bound parameter; null (and size 0) when unbound or without data. */
    const uint8_t* GetParameterData(int32_t id, size_t& size);

private:
    /** The point index a remanence value names, or -1 when it names none inside the curve. */
    int32_t PointIndexOf(float value) const;
    void UpdateTrackingAges(float value);
    void ClearAges(int32_t first, int32_t last);
    juce::Colour AgeColour(int32_t age) const;

    int32_t mCurveId = -1;
    int32_t mTrackingId = -1;
    int32_t mRemanenceId = -1;
    int32_t mQuantizationId = -1;
    int32_t mActiveId = -1;
    juce::Colour mColour;
    juce::Colour mLightColour;
    int32_t mPointCount = 0;
    float mHalfSpan = 0.0f;
    int32_t mRemanenceSteps = 0;
    int32_t mQuantization = 0;
    juce::Path mCurvePath;
    std::vector<juce::Path> mTrailPaths;
    juce::Path mDotPath;
    std::vector<int32_t> mTrackingAges;
    Direction mDirection = Direction::Stopped;
    int32_t mLastPosition = 0;
    int32_t mLoadHeight = 0;
    juce::ColourGradient mTrackingGradient;
    bool mActive = true;
    bool mLoaded = false;
    std::vector<float> mCurve;
    int32_t mRepaints = 0;
};
} // namespace Kestavo::JuceKestavoLib
