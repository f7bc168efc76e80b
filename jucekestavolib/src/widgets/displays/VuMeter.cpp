/*
 * Builds a stand-alone level meter from an XML element and moves its level and peak over time. A
 * parameter change and the 40 ms timer both end in Update, which moves the level and renews the
 * peak hold, then lets UpdateLevel and UpdatePeak take a step each. The two countdowns are counted
 * down on timer ticks, while the fall step mStep is shared by level and peak. The results wait in
 * mLevel, mPeak and the frame indexes of mImages until PaintSmartComponent hands them to the
 * shared painter.
 */
#include "widgets/displays/VuMeter.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "math/mapping/ValueRange.h"
#include "math/mapping/VuMeterCurve.h"
#include "widgets/displays/ImageVuMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Ticks of 40 ms in a time of ms, by integer division; negative times as 0. */
int32_t TicksOf(int32_t milliseconds)
{
    // The division drops the rest: 400 ms gives 10 ticks, 100 ms gives 2, and anything below 40 ms
    // gives 0.
    return milliseconds > 0 ? milliseconds / VuMeter::kTickMs : 0;
}
} // namespace

VuMeter::VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 int32_t paramId)
    : SmartComponent(name)
    , IViewControlled(generator, paramId, this)
{
}

VuMeter::~VuMeter()
{
    // Stops the ticks before the members go, since a callback reads the images and the
    // controllers.
    stopTimer();
}

std::unique_ptr<VuMeter> VuMeter::Create(const XmlNode* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto flag = [&](std::string_view attribute, bool defaultValue)
    { return ReadBoolAttribute(attribute, node, style, defaultValue, constants); };
    const auto number = [&](std::string_view attribute, int32_t defaultValue)
    {
        return ReadOptionalNumberAttribute<int32_t>(
            attribute, node, style, defaultValue, std::numeric_limits<int32_t>::max(), &constants);
    };
    const auto path = [&](std::string_view attribute)
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        return found != nullptr ? shared.ResolveConstant(AttributeText(found)) : std::string();
    };

    auto meter = std::make_unique<VuMeter>(name, shared.GetParameterControllerGenerator(),
                                           DeclarativeUI::ControlledParamId(params));
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *meter, false);
    DeclarativeUI::RegisterParamTooltip(meter.get(), *meter, shared.GetParamTooltipManager(),
                                        params);
    meter->mVertical = !flag("horizontal", false);
    meter->mInvert = flag("invert", false);
    meter->mGoBackToZero = flag("go-back-to-zero", true);
    meter->mFallTicks = TicksOf(number("time-to-zero", 400));
    // The cursor size and hold time are read when "show-peak" is present, even if it says false;
    // otherwise the member defaults stay.
    if (GetAttributeFromNodeOrStyle("show-peak", node, style) != nullptr)
    {
        meter->mShowPeak = flag("show-peak", false);
        meter->mPeakCursorSize = number("peak-cursor-size", 3);
        meter->mHoldTicks = TicksOf(number("time-show-peak", 400));
    }
    meter->mEdgeSize = number("edge-size", 4);
    meter->mUseParamMapping = flag("use-param-mapping", false);
    const std::string fgPath = path("fg-image");
    const int32_t count = ReadVuMeterImageCount(node, style, shared, name, fgPath.empty() ? 0 : 1);
    const int32_t overlap = number("peak-image-overlap", 0);
    // Without a fall or a peak nothing moves by itself, so the parameter's own notifications are
    // enough.
    if (meter->mGoBackToZero || meter->mShowPeak)
    {
        meter->startTimer(kTickMs);
    }
    // A missing image throws here with the timer perhaps running already; the unique_ptr then
    // destroys the meter, and its destructor stops the timer.
    meter->mImages.LoadImages(*meter, fgPath, count, path("peak-image"), overlap, meter->mVertical,
                              true);
    // The default colour has alpha 0, which the painter takes as "no edge".
    meter->mEdgeColour =
        ReadColourAttributeOrDefault("edge-color", node, style, juce::Colour(0x00FFFFFFu), shared);
    return meter;
}

void VuMeter::UpdateAfterChildrenLoading()
{
    const int length = mVertical ? getHeight() : getWidth();
    if (length > 0)
    {
        // A ratio lets the cursor scale with the bar: 3 px on a length of 96 gives 0.03125. A
        // length of 0 keeps the default ratio.
        mPeakCursorRatio = static_cast<float>(mPeakCursorSize) / static_cast<float>(length);
    }
}

void VuMeter::LayoutChildren()
{
    mImages.ReloadPeakSegments(*this);
    const double thickness = std::trunc(static_cast<double>(GetRenderScale()) * mEdgeSize);
    // At scale 1.5 an edge of 3 gives 4.5, cut to 4. The lower bound keeps at least one pixel, the
    // upper one keeps the cast within int32_t.
    mEdgeThickness = static_cast<int32_t>(std::clamp(thickness, 1.0, 1.0e6));
}

float VuMeter::GetMappedValue()
{
    if (!HasControllers())
    {
        return 0.0f;
    }
    DeclarativeUI::IParameterController& controller = GetControllerChecked(0);
    const float x = controller.GetValue();
    if (!mUseParamMapping)
    {
        return MappingTools::VuMeterCurve(x);
    }
    const MappingTools::ValueRange& range = controller.GetValueRange();
    const float width = range.GetMax() - range.GetMin();
    if (width == 0.0f)
    {
        return 0.0f;
    }
    // The result is not limited to 0..1 here; IndexOf and the painter do that for themselves.
    return range.FromNormalized(x) / width;
}

void VuMeter::UpdateViewFromModel(int32_t /*id*/)
{
    if (mShowPeak)
    {
        // Ticks do not refresh the target, they go on moving towards the value stored here last.
        mTarget = GetMappedValue();
    }
    Update(false);
}

void VuMeter::timerCallback()
{
    GuardCallback("timerCallback", [this] { Update(true); });
}

void VuMeter::Repaint()
{
    // Counts requests, not paints: JUCE may merge several repaint() calls into one paint.
    ++mRepaintRequests;
    repaint();
}

void VuMeter::Update(bool tick)
{
    const float oldLevel = mLevel;
    if (mShowPeak)
    {
        // A rise is taken at once, a fall covers a fifth of the distance per update: from 1.0
        // towards 0.5 the level goes to 0.9.
        mLevel = mTarget >= mLevel ? mTarget : mLevel + (mTarget - mLevel) * 0.2f;
    }
    const int32_t count = mImages.mImageCount;
    if (count > 1)
    {
        const int32_t frame = VuMeterImages::IndexOf(count, mLevel) + 1;
        if (frame != mImages.mFrame)
        {
            mImages.mFrame = frame;
            Repaint();
        }
    }
    else if (std::abs(mLevel - oldLevel) > 1e-5f)
    {
        Repaint();
    }
    if (mShowPeak)
    {
        if (mLevel > mPeak)
        {
            mPeak = std::clamp(mLevel, 0.0f, 1.0f);
            mImages.mPeakIndex = VuMeterImages::IndexOf(count, mPeak) - 1;
            // The hold is the part of the countdown above mFallTicks. With 10 hold and 10 fall
            // ticks it starts at 20, and UpdatePeak leaves the peak alone until it is down to 10.
            mPeakCountdown = mHoldTicks + mFallTicks;
        }
        if (mFallTicks <= 0)
        {
            mStep = mPeak - mLevel;
        }
        else
        {
            // Spreads the remaining distance over the remaining ticks: 0.25 above the level at a
            // count of 5 gives 0.05, and at a count of 1 the whole rest goes in one step.
            const int32_t divisor = mPeakCountdown < 1 ? 1 : std::min(mPeakCountdown, mFallTicks);
            mStep = (mPeak - mLevel) / static_cast<float>(divisor);
        }
    }
    if (tick)
    {
        // Comes after the step is computed, which needs the old count, and before the two calls
        // below, which test the new one.
        --mLevelCountdown;
        --mPeakCountdown;
    }
    UpdateLevel();
    UpdatePeak();
}

void VuMeter::UpdateLevel()
{
    const float value = GetMappedValue();
    const float old = mLevel;
    if (!mGoBackToZero)
    {
        mLevel = value;
    }
    else
    {
        if (value > mLevel)
        {
            // The fall below acts in this same update, so with 10 fall ticks a steady value of 0.8
            // is set to 0.8 and shown as 0.72 each time.
            mLevel = value;
            mLevelCountdown = mFallTicks;
            mStep = value / static_cast<float>(std::max(mFallTicks, 1));
        }
        // The fall acts only while the countdown runs; it is right after a rise too.
        if (mLevelCountdown >= 0)
        {
            mLevel -= mStep;
            if (mLevel < 0.0f)
            {
                mLevel = 0.0f;
                // Ends the fall at 0 until the next rise sets the countdown again.
                mLevelCountdown = -1;
            }
        }
    }
    // The frame follows the level set here too: computed only before it (as for the peak mode's
    // smoothing), a meter without timer would show the previous value's frame until the next
    // change.
    const int32_t count = mImages.mImageCount;
    const int32_t frame = count > 1 ? VuMeterImages::IndexOf(count, mLevel) + 1 : mImages.mFrame;
    if (frame != mImages.mFrame || std::abs(old - mLevel) > 1e-5f)
    {
        mImages.mFrame = frame;
        Repaint();
    }
}

void VuMeter::UpdatePeak()
{
    // The peak moves while its countdown is within 0..mFallTicks: above that it is still held,
    // below it the fall has ended.
    if (!mShowPeak || mPeakCountdown < 0 || mPeakCountdown > mFallTicks)
    {
        return;
    }
    const float old = mPeak;
    const int32_t oldIndex = mImages.mPeakIndex;
    mPeak -= mStep;
    if (mPeak <= 0.0f)
    {
        mPeak = 0.0f;
        mPeakCountdown = -1;
    }
    else if (mPeakCountdown == 0)
    {
        // Goes back to 1 so that the next tick reaches 0 again: the peak keeps following the level
        // down instead of stopping above 0.
        mPeakCountdown = 1;
        mStep = (mPeak - mLevel) / static_cast<float>(std::max(mFallTicks, 1));
    }
    if (mImages.mImageCount > 1)
    {
        mImages.mPeakIndex = VuMeterImages::IndexOf(mImages.mImageCount, mPeak) - 1;
        if (mImages.mPeakIndex != oldIndex)
        {
            Repaint();
        }
    }
    else if (std::abs(mPeak - old) > 1e-5f)
    {
        Repaint();
    }
}

void VuMeter::PaintSmartComponent(juce::Graphics& g)
{
    VuMeterImages::PaintState state;
    state.mVertical = mVertical;
    state.mInvert = mInvert;
    state.mLevel = mLevel;
    state.mPeak = mPeak;
    state.mShowPeak = mShowPeak;
    state.mPeakCursorRatio = mPeakCursorRatio;
    state.mColourFallback = true;
    state.mEdgeColour = mEdgeColour;
    state.mEdgeThickness = mEdgeThickness;
    mImages.Paint(*this, g, state);
}
} // namespace Kestavo::JuceKestavoLib
