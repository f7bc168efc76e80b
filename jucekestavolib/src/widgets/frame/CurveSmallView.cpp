/*
 * Turns parameter data into JUCE paths and a gradient, which the painting then strokes.
 * UpdateAfterChildrenLoading fixes the point count, the remanence steps and the reference height;
 * after that, model changes and layouts run through RebuildPicture. It reads the quantization and
 * the curve values first, because PointHeight needs both and the trails take their heights from
 * it. The tracking step ages the points and turns the ages into gradient stops. Data that doesn't
 * match the loaded point count leaves an empty curve path and asks for no repaint.
 */
#include "widgets/frame/CurveSmallView.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kParametersCategory = "parameters";

// Trails: 1.5 px, each older step 0.8 times as opaque as the one before.
constexpr float kSmallViewTrailWidth = 1.5f;
constexpr float kSmallViewTrailFade = 0.8f;
// The dot of a voice is 16 design pixels wide.
constexpr float kDotRadius = 8.0f;
// The light colour is the colour blended toward white: 255 - (255 - c) * 5/7.
constexpr double kLightBlend = 0.71428573;

// Copies the bytes instead of casting the pointer, since a byte block need not be aligned for
// float. The index counts floats and is not checked here.
float ReadFloat(const uint8_t* data, size_t index)
{
    float value = 0.0f;
    std::memcpy(&value, data + index * sizeof(float), sizeof(float));
    return value;
}

int32_t ClampedCount(size_t count)
{
    return static_cast<int32_t>(
        std::min<size_t>(count, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
}

// Channel 0 becomes 72 (255 - 182.14, truncated), 100 becomes 144 and 255 stays 255, so the result
// fits the cast.
juce::uint8 LightChannel(juce::uint8 channel)
{
    return static_cast<juce::uint8>(std::trunc(255.0 - (255.0 - channel) * kLightBlend));
}
} // namespace

CurveColourAttribute ReadCurveColourAttribute(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    CurveColourAttribute result;
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("color", node, style))
    {
        result.mText = AttributeText(colour);
        result.mColour = ParseColourAttribute(colour, shared);
    }
    return result;
}

CurveParameters ReadCurveParameters(const XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // The title has to be exactly "Curve", as the constructor gives out the roles by comparing
    // titles. An id of -1 means no main parameter.
    if (attributes.mIds.empty() && attributes.mMainParamId != -1)
    {
        return {{attributes.mMainParamId}, {"Curve"}};
    }
    return {std::move(attributes.mIds), std::move(attributes.mTitles)};
}

CurveSmallView::CurveSmallView(const std::string& name, const std::vector<int32_t>& ids,
                               const std::vector<std::string>& titles, juce::Colour colour,
                               DeclarativeUI::IParameterControllerGenerator* generator)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mColour(colour)
    , mLightColour(LightColourOf(colour))
{
    // An id without a title gets an empty one, which matches no role. If a title occurs twice, the
    // later id wins.
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const std::string title = i < titles.size() ? titles[i] : std::string();
        int32_t* role = title == "Curve"          ? &mCurveId
                        : title == "Tracking"     ? &mTrackingId
                        : title == "Remanence"    ? &mRemanenceId
                        : title == "Quantization" ? &mQuantizationId
                        : title == "Active"       ? &mActiveId
                                                  : nullptr;
        if (role == nullptr)
        {
            CLog::Log(kParametersCategory, LogLevel::Error, "Invalid param name for curve view");
            continue;
        }
        *role = ids[i];
    }
}

CurveSmallView::~CurveSmallView() = default;

std::unique_ptr<CurveSmallView> CurveSmallView::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const CurveParameters parameters = ReadCurveParameters(node, name, shared);
    const CurveColourAttribute colour = ReadCurveColourAttribute(node, shared);
    return std::make_unique<CurveSmallView>(name, parameters.mIds, parameters.mTitles,
                                            colour.mColour,
                                            shared.GetParameterControllerGenerator());
}

juce::Colour CurveSmallView::LightColourOf(juce::Colour colour)
{
    return juce::Colour(LightChannel(colour.getRed()), LightChannel(colour.getGreen()),
                        LightChannel(colour.getBlue()), colour.getAlpha());
}

int32_t CurveSmallView::QuantizationSteps(size_t item)
{
    static constexpr int32_t kSteps[] = {0, 16, 12, 8, 6, 4, 3, 2};
    return item < std::size(kSteps) ? kSteps[item] : 0;
}

const uint8_t* CurveSmallView::GetParameterData(int32_t id, size_t& size)
{
    size = 0;
    if (id == -1)
    {
        return nullptr;
    }
    const uint8_t* data = GetController(id).GetData(size);
    if (data == nullptr)
    {
        size = 0;
    }
    return data;
}

void CurveSmallView::UpdateAfterChildrenLoading()
{
    if (mCurveId == -1)
    {
        KESTAVO_THROW("Not curve param id for curve-small-view " + getName().toStdString());
    }
    size_t size = 0;
    GetParameterData(mCurveId, size);
    // Odd bytes at the end are dropped: 192 bytes give 48 points and a half span of 23.5, which
    // maps -1 .. +1 to the indices 0 .. 47.
    mPointCount = ClampedCount(size / sizeof(float));
    mHalfSpan = static_cast<float>(std::max(mPointCount - 1, 0)) * 0.5f;
    if (mRemanenceId != -1)
    {
        size_t remanenceSize = 0;
        GetParameterData(mRemanenceId, remanenceSize);
        mRemanenceSteps = ClampedCount(static_cast<size_t>(
            std::trunc(static_cast<double>(remanenceSize) * kRemanenceStepsPerByte)));
    }
    if (mTrackingId != -1)
    {
        mTrackingAges.assign(static_cast<size_t>(mPointCount), 0);
        mLastPosition = 0;
    }
    mLoadHeight = getHeight();
    mLoaded = true;
    RebuildPicture();
}

void CurveSmallView::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Before loading the point count is still 0, so a rebuild would only fail the data check.
    if (mLoaded)
    {
        RebuildPicture();
    }
}

// The id is not needed, but each call counts: while tracking is on, a rebuild with valid curve
// data also ages the points by one, so the fade is measured in rebuilds and not in time.
void CurveSmallView::UpdateViewFromModel(int32_t)
{
    RebuildPicture();
}

bool CurveSmallView::IsCurveParamDataValid()
{
    if (mCurveId == -1)
    {
        return false;
    }
    size_t size = 0;
    if (GetParameterData(mCurveId, size) == nullptr)
    {
        CLog::Log(kParametersCategory, LogLevel::Error, "Data not found for parameter");
        return false;
    }
    // The size > 3 test rejects an empty block, which would otherwise match a point count of 0.
    // Past this check mPointCount is at least 1, so RebuildPicture can divide by it.
    if (size > 3 && size / sizeof(float) == static_cast<size_t>(mPointCount))
    {
        return true;
    }
    CLog::Log(kParametersCategory, LogLevel::Error, "Data number incorrect",
              GetController(mCurveId).GetName());
    return false;
}

void CurveSmallView::UpdateQuantization()
{
    if (mQuantizationId != -1)
    {
        mQuantization = QuantizationSteps(GetController(mQuantizationId).GetItemIndex());
    }
}

bool CurveSmallView::RebuildPicture()
{
    UpdateQuantization();
    // Cleared before the check, so that the old curve does not stay behind when new data is
    // refused. Trails, dots and tracking keep their last state in that case.
    mCurvePath.clear();
    if (!IsCurveParamDataValid())
    {
        return false;
    }
    size_t size = 0;
    const uint8_t* data = GetParameterData(mCurveId, size);
    mCurve.resize(static_cast<size_t>(mPointCount));
    for (size_t i = 0; i < mCurve.size(); ++i)
    {
        mCurve[i] = ReadFloat(data, i);
    }

    mCurvePath.startNewSubPath(0.0f, PointHeight(0));
    for (int32_t i = 0; i < mPointCount; ++i)
    {
        mCurvePath.lineTo(static_cast<float>(i), PointHeight(i));
    }
    // The path was built with the point index as x and pixels as y, so only x is scaled. With 48
    // points over 480 pixels, point k lands at 10 * k and the last one at 470.
    mCurvePath.applyTransform(juce::AffineTransform::scale(
        static_cast<float>(getWidth()) / static_cast<float>(mPointCount), 1.0f));

    UpdateRemanence();
    UpdateTracking();
    RepaintCurve();
    return true;
}

void CurveSmallView::RepaintCurve()
{
    ++mRepaints;
    repaint();
}

// +1 gives 0 and -1 the full height, since y grows downward. The result is cut to whole pixels:
// 0.5 at a height of 90 gives 22.5, so 22. Values beyond -1 .. +1 end on the nearer edge.
float CurveSmallView::ValueHeight(float value, float height)
{
    const double finite = std::isfinite(value) ? static_cast<double>(value) : 0.0;
    const double t = std::trunc((1.0 - finite) * static_cast<double>(height) * 0.5);
    if (t <= 0.0)
    {
        return 0.0f;
    }
    return static_cast<float>(std::min(t, static_cast<double>(height)));
}

float CurveSmallView::PointHeight(int32_t k) const
{
    const float height = static_cast<float>(getHeight());
    if (mCurve.empty())
    {
        return ValueHeight(0.0f, height);
    }
    // Quantized, every run of g points shows the value of its first point (g = 48 / steps).
    const float factor = mQuantization != 0 ? static_cast<float>(kQuantizationBase) /
                                                  static_cast<float>(mQuantization)
                                            : 1.0f;
    // For 16 steps the factor and the run are 3: k = 7 gives 7 / 3 = 2 in integer division, then 2
    // * 3 = 6, so points 6, 7 and 8 share the value of point 6. Without quantization the factor is
    // 1 and k maps to itself.
    const int32_t run = std::max(static_cast<int32_t>(factor), 1);
    const int32_t last = static_cast<int32_t>(mCurve.size()) - 1;
    const int32_t sampled = std::clamp(
        static_cast<int32_t>(static_cast<float>(std::max(k, 0) / run) * factor), 0, last);
    return ValueHeight(mCurve[static_cast<size_t>(sampled)], height);
}

int32_t CurveSmallView::PointIndexOf(float value) const
{
    if (!std::isfinite(value))
    {
        return -1;
    }
    // The range is tested before the cast, because converting a float that doesn't fit an int32_t
    // is undefined. With 48 points, 12.9 names point 12 and 48 gives -1.
    const float index = std::trunc(value);
    if (index < 0.0f || index >= static_cast<float>(mPointCount))
    {
        return -1;
    }
    return static_cast<int32_t>(index);
}

void CurveSmallView::UpdateRemanence()
{
    if (mRemanenceId == -1)
    {
        return;
    }
    mTrailPaths.clear();
    mDotPath.clear();
    if (mRemanenceSteps == 0 || mPointCount == 0)
    {
        return;
    }
    size_t size = 0;
    const uint8_t* data = GetParameterData(mRemanenceId, size);
    if (data == nullptr)
    {
        CLog::Log(kParametersCategory, LogLevel::Error, "Data not found for parameter");
        return;
    }
    // The data may have shrunk since it was loaded: read only what it holds now.
    const size_t available = size / sizeof(float);
    const float scale =
        mLoadHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mLoadHeight) : 1.0f;
    const float xStep = static_cast<float>(getWidth()) / static_cast<float>(mPointCount);
    const auto steps = static_cast<size_t>(mRemanenceSteps);
    // One path per step, shared by all voices. Entry 0 stays empty, as the loop below begins with
    // step 1.
    mTrailPaths.resize(steps);

    // The data holds one voice after the other, newest position first: with 10 steps, voice 2
    // starts at float 20.
    for (size_t voice = 0; voice < static_cast<size_t>(kVoiceCount); ++voice)
    {
        const size_t first = voice * steps;
        if (first >= available)
        {
            break;
        }
        // 0 and -1 (and anything outside the curve) mean the voice has no position.
        int32_t k = PointIndexOf(ReadFloat(data, first));
        if (k <= 0)
        {
            continue;
        }
        // The dots are placed in pixels straight away and are left out of the x scaling at the
        // end, which would stretch the circles.
        mDotPath.addEllipse(static_cast<float>(k) * xStep - kDotRadius * scale,
                            PointHeight(k) - kDotRadius * scale, 2.0f * kDotRadius * scale,
                            2.0f * kDotRadius * scale);
        for (size_t step = 1; step < steps && first + step < available; ++step)
        {
            const int32_t t = PointIndexOf(ReadFloat(data, first + step));
            // A step from or to no position, or one that wrapped (the older position above the
            // newer one), stays empty.
            if (k > 0 && t > 0 && k >= t)
            {
                juce::Path& trail = mTrailPaths[step];
                trail.startNewSubPath(static_cast<float>(k), PointHeight(k));
                for (int32_t m = k; m >= t; --m)
                {
                    trail.lineTo(static_cast<float>(m), PointHeight(m));
                }
            }
            // Taken over even when it is -1, so a gap breaks the trail on both sides: for 12, -1,
            // 9, 8 only the stretch from 9 to 8 is drawn.
            k = t;
        }
    }
    for (juce::Path& trail : mTrailPaths)
    {
        trail.applyTransform(juce::AffineTransform::scale(xStep, 1.0f));
    }
}

// Both ends are included and are cut to the valid points. A range with first above last clears
// nothing, which happens for a forward wrap that lands on point 0.
void CurveSmallView::ClearAges(int32_t first, int32_t last)
{
    const int32_t end = std::min(last, static_cast<int32_t>(mTrackingAges.size()) - 1);
    for (int32_t i = std::max(first, 0); i <= end; ++i)
    {
        mTrackingAges[static_cast<size_t>(i)] = 0;
    }
}

void CurveSmallView::UpdateTrackingAges(float value)
{
    if (mTrackingAges.empty() || !std::isfinite(value))
    {
        return;
    }
    // Ageing comes before the clearing, so the points just passed end at 0 and not at 1.
    for (int32_t& age : mTrackingAges)
    {
        age = std::min(age + 1, kMaximumAge);
    }
    // Moving forward at v - 100 above 50, backward at v + 100 below -50, else stopped at v.
    float position = value;
    if (value > 50.0f)
    {
        mDirection = Direction::Forward;
        position = value - 100.0f;
    }
    else if (value < -50.0f)
    {
        mDirection = Direction::Backward;
        position = value + 100.0f;
    }
    else
    {
        mDirection = Direction::Stopped;
    }
    // The clamp also keeps the cast below in range. With 48 points, 100.25 means forward at 0.25,
    // which is 1.25 * 23.5 = 29.375 and so point 29; -99.5 means backward at 0.5, point 35.
    position = std::clamp(position, -1.0f, 1.0f);
    const int32_t end = static_cast<int32_t>(mTrackingAges.size()) - 1;
    const int32_t p =
        std::clamp(static_cast<int32_t>(std::roundf((position + 1.0f) * mHalfSpan)), 0, end);
    const int32_t last = std::clamp(mLastPosition, 0, end);

    if (mDirection == Direction::Stopped)
    {
        std::fill(mTrackingAges.begin(), mTrackingAges.end(), 0);
    }
    else if (p == last)
    {
        mTrackingAges[static_cast<size_t>(p)] = 0;
    }
    else if (p > last)
    {
        if (mDirection == Direction::Forward)
        {
            ClearAges(last, p);
        }
        else
        {
            // Backward past the start: wrapped round from the first point to the last.
            ClearAges(0, last - 1);
            ClearAges(p, end);
        }
    }
    else if (mDirection == Direction::Backward)
    {
        ClearAges(p, last);
    }
    else
    {
        // Forward past the end: wrapped round from the last point to the first.
        ClearAges(last, end);
        ClearAges(0, p - 1);
    }
    mLastPosition = p;
}

// Fades in a straight line: age 0 gives alpha 255, age 20 gives 255 - 51 = 204 and age 100 gives
// 0. The result replaces the alpha of mColour and isn't multiplied with it.
juce::Colour CurveSmallView::AgeColour(int32_t age) const
{
    const float fraction = static_cast<float>(age) * 0.01f;
    int32_t alpha = 0;
    if (fraction <= 0.0f)
    {
        alpha = 255;
    }
    else if (fraction < 1.0f)
    {
        alpha = static_cast<int32_t>(std::lround(255.0f - static_cast<float>(age) * 2.55f));
    }
    return mColour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0, 255)));
}

void CurveSmallView::UpdateTracking()
{
    if (mTrackingId == -1)
    {
        return;
    }
    if (mActiveId != -1)
    {
        // Off returns before the ageing, so ages and gradient are frozen until tracking is
        // switched on again, and PaintSmartComponent leaves out the curve as long as mActive is
        // false.
        mActive = GetController(mActiveId).GetValue() > 0.0f;
        if (!mActive)
        {
            return;
        }
    }
    UpdateTrackingAges(GetController(mTrackingId).GetValue());
    if (mTrackingAges.empty())
    {
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const auto count = static_cast<float>(mTrackingAges.size());
    const std::vector<int32_t>& age = mTrackingAges;
    if (mDirection == Direction::Stopped)
    {
        mTrackingGradient =
            juce::ColourGradient(mColour.withAlpha(juce::uint8(255)), 0.0f, 0.0f,
                                 mColour.withAlpha(juce::uint8(255)), width, 0.0f, false);
        return;
    }
    mTrackingGradient = juce::ColourGradient(AgeColour(age.front()), 0.0f, 0.0f,
                                             AgeColour(age.back()), width, 0.0f, false);
    // Point i sits at i / count of the width, the same place the curve path gives it, so each stop
    // lies on its point: 12 of 48 is 0.25.
    const auto at = [count](size_t i) { return static_cast<double>(i) / count; };
    // fresh is true once the current fade has its opening stop; a jump up in age resets it.
    // sinceStop must exceed 10 before another stop is set, so a steady fade opened at point 5 gets
    // further stops at 16 and 27.
    bool fresh = false;
    int32_t sinceStop = 0;
    if (mDirection == Direction::Forward)
    {
        // Ages fall toward the play position: a stop where a fade begins and, along long fades,
        // every few points; both ends of each jump up in age.
        for (size_t i = 0; i + 1 < age.size(); ++i)
        {
            if (!fresh && age[i + 1] < age[i])
            {
                mTrackingGradient.addColour(at(i), AgeColour(age[i]));
                fresh = true;
                sinceStop = 0;
            }
            else if (sinceStop > kGradientStopSpacing && age[i + 1] < age[i])
            {
                mTrackingGradient.addColour(at(i), AgeColour(age[i + 1]));
                sinceStop = 0;
            }
            if (age[i + 1] > age[i])
            {
                // Two stops on neighbouring points keep the edge sharp. With the play position at
                // 20 (age 0) and point 21 at age 100, alpha falls from 255 to 0 within one point.
                mTrackingGradient.addColour(at(i), AgeColour(age[i]));
                mTrackingGradient.addColour(at(i + 1), AgeColour(age[i + 1]));
                fresh = false;
                sinceStop = 0;
            }
            ++sinceStop;
        }
        return;
    }
    // Backward: the same walk from the last point.
    for (size_t n = age.size() - 1; n >= 1; --n)
    {
        const size_t i = n - 1;
        if (!fresh && age[i] < age[i + 1])
        {
            mTrackingGradient.addColour(at(n), AgeColour(age[i + 1]));
            fresh = true;
            sinceStop = 0;
        }
        else if (sinceStop > kGradientStopSpacing && age[i] < age[i + 1])
        {
            mTrackingGradient.addColour(at(n), AgeColour(age[i]));
            sinceStop = 0;
        }
        if (age[i] > age[i + 1])
        {
            mTrackingGradient.addColour(at(n), AgeColour(age[i + 1]));
            mTrackingGradient.addColour(at(n - 1), AgeColour(age[i]));
            fresh = false;
            sinceStop = 0;
        }
        ++sinceStop;
    }
}

void CurveSmallView::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    if (mRemanenceId != -1)
    {
        // The empty entry 0 uses up alpha 255, so step 1 is drawn with 204, step 2 with 163 and
        // step 3 with 130.
        int32_t alpha = 255;
        for (const juce::Path& trail : mTrailPaths)
        {
            g.setColour(mLightColour.withAlpha(static_cast<juce::uint8>(alpha)));
            g.strokePath(trail,
                         juce::PathStrokeType(kSmallViewTrailWidth, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
            alpha = std::min(static_cast<int32_t>(std::lround(alpha * kSmallViewTrailFade)), 255);
        }
    }
    const juce::PathStrokeType line(1.0f);
    if (mTrackingId == -1)
    {
        g.setColour(mColour);
        g.strokePath(mCurvePath, line);
    }
    else if (mActive)
    {
        g.setGradientFill(mTrackingGradient);
        g.strokePath(mCurvePath, line);
    }
}
} // namespace Kestavo::JuceKestavoLib
