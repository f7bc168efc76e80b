/*
 * Turns a controller's value into a moving meter level and an optional peak that is held and then
 * falls. A value from the model is only stored as the input level; the update step moves the shown
 * level and the peak towards it, run by a timer when there is ballistics to animate and directly
 * otherwise. Attributes must be read before the children-loaded step, which decides from them
 * whether the timer starts. Times are kept as whole ticks, and levels fall by a fixed fraction per
 * tick.
 */
#include "widgets/displays/IVuMeter.h"

#include "CException.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "math/mapping/VuMeterCurve.h"
#include "widgets/displays/ImageVuMeter.h"
#include "widgets/displays/SoftVuMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Times above this many ms are refused by the reader; ticks of it still fit an int.
constexpr double kMaxTimeMs = 1.0e9;
} // namespace

// Whole ticks of 40 ms, rounded down: 400 gives 10, 39 gives 0.
int32_t VuMeterTicks(double milliseconds)
{
    // Negated so that NaN ends here too; casting it to an integer would be undefined.
    if (!(milliseconds > 0.0))
    {
        return 0;
    }
    return static_cast<int32_t>(std::trunc(milliseconds * 0.025));
}

IVuMeter::IVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   int32_t paramId)
    : SmartComponent(name)
    , IViewControlled(generator, paramId, this)
{
}

IVuMeter::~IVuMeter()
{
    // Ends the ticks before the members they work on are destroyed.
    stopTimer();
}

void IVuMeter::InitFromXML(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto time = [&](std::string_view attribute, double defaultMs)
    { return CheckAttributeMax(attribute, node, style, defaultMs, kMaxTimeMs, constants); };

    mVertical = !ReadBoolAttribute("horizontal", node, style, false, constants);
    mReleaseTicks = VuMeterTicks(time("release-time", 400.0));
    // Without its own attribute the peak falls as fast as the level, so the release ticks must
    // already be set; the default is the release time after rounding down to ticks.
    mPeakReleaseTicks =
        VuMeterTicks(time("peak-release-time", static_cast<double>(mReleaseTicks) * kTickMs));
    mPeakHoldTicks = VuMeterTicks(time("peak-hold-time", 400.0));
    mPeakCursorSize = ReadOptionalNumberAttribute<int32_t>(
        "peak-cursor-size", node, style, 0, std::numeric_limits<int32_t>::max(), &constants);
    mInfinitePeak = ReadBoolAttribute("infinite-peak", node, style, false, constants);
    mHasPeakColour = GetAttributeFromNodeOrStyle("peak-color", node, style) != nullptr;
    if (mHasPeakColour)
    {
        mPeakColour =
            ReadColourAttribute("peak-color", node, style, shared, getName().toStdString());
    }
    mInvert = ReadBoolAttribute("invert", node, style, false, constants);
    if (const XmlAttribute* mapping = GetAttributeFromNodeOrStyle("vu-mapping", node, style))
    {
        // Constants are resolved before comparing, so a constant may name the mapping; any text
        // but the two known ones throws.
        const std::string text = shared.ResolveConstant(AttributeText(mapping));
        if (text == "ppm")
        {
            mMapping = Mapping::Ppm;
        }
        else if (text == "param")
        {
            mMapping = Mapping::Param;
        }
        else
        {
            KESTAVO_THROW("vu-mapping" + std::string("argument for component ") +
                          getName().toStdString() + "is not a valid vu-meter mapping.");
        }
    }
    // Needs both values read above. A hold time below 40 ms is 0 ticks and so turns the peak off,
    // even with "infinite-peak".
    mShowPeak = mPeakHoldTicks > 0 && mPeakCursorSize > 0;
}

void IVuMeter::UpdateAfterChildrenLoading()
{
    const int length = mVertical ? getHeight() : getWidth();
    // A meter without length keeps the ratio it had: a division by zero would reach the painting.
    if (length > 0)
    {
        mPeakCursorRatio = static_cast<float>(mPeakCursorSize) / static_cast<float>(length);
    }
    // With neither release nor peak nothing moves between model changes, so no timer is needed.
    if (mReleaseTicks > 0 || mShowPeak)
    {
        startTimer(kTickMs);
    }
}

void IVuMeter::UpdateViewFromModel(int32_t /*id*/)
{
    if (!HasControllers())
    {
        return;
    }
    const float x = GetControllerChecked(0).GetValue();
    mInputLevel = mMapping == Mapping::Ppm ? MappingTools::VuMeterCurve(x) : x;
    // While the timer runs the next tick picks up the stored level; updating here as well would
    // make the release speed depend on how often the value changes.
    if (!isTimerRunning())
    {
        UpdateMeter();
    }
}

void IVuMeter::timerCallback()
{
    GuardCallback("timerCallback", [this] { UpdateMeter(); });
}

void IVuMeter::RepaintIfNeeded(float oldValue, float newValue, bool isPeak)
{
    if (isShowing() && NeedsRepaint(oldValue, newValue, isPeak))
    {
        ++mRepaintRequests;
        repaint();
    }
}

void IVuMeter::UpdateMeter()
{
    const float old = mShownLevel;
    // Rises are immediate, falls linear: 10 release ticks take 0.1 off per tick. From 1.0 with an
    // input of 0.95, 0.9 is raised back to 0.95. A level above 1 drops to 1 at most on its first
    // falling tick, unless the input is higher.
    if (mShownLevel > mInputLevel && mReleaseTicks > 0)
    {
        const float released = mShownLevel - 1.0f / static_cast<float>(mReleaseTicks);
        mShownLevel = std::max(std::min(released, 1.0f), mInputLevel);
    }
    else
    {
        mShownLevel = mInputLevel;
    }
    OnLevelChanged();
    if (DoubleSignal* signal = GetParameterValueChangedSignal())
    {
        // A slot may delete this meter, so the checker is made before the signal is emitted and no
        // member is touched once it reports deletion.
        const juce::Component::BailOutChecker checker(this);
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "ParameterValueChanged",
                                             signal, static_cast<double>(mShownLevel));
        if (checker.shouldBailOut())
        {
            return;
        }
    }
    RepaintIfNeeded(old, mShownLevel, false);

    if (!mShowPeak)
    {
        return;
    }
    const float oldPeak = mPeak;
    // The peak follows the input, not the released level. An equal input also restarts the hold.
    if (mPeak <= mInputLevel)
    {
        mPeak = mInputLevel;
        mPeakHoldCounter = mPeakHoldTicks;
    }
    else if (!mInfinitePeak)
    {
        // With 10 hold ticks the peak stays for 10 updates below it and starts falling on the
        // eleventh.
        if (mPeakHoldCounter >= 1)
        {
            --mPeakHoldCounter;
        }
        else if (mPeakReleaseTicks > 0)
        {
            const float released = mPeak - 1.0f / static_cast<float>(mPeakReleaseTicks);
            mPeak = std::max(std::min(released, 1.0f), mInputLevel);
        }
        else
        {
            mPeak = mInputLevel;
        }
    }
    OnPeakChanged();
    RepaintIfNeeded(oldPeak, mPeak, true);
}

template <class Meter>
std::unique_ptr<Meter> IVuMeter::CreateMeter(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // The parameter attributes are read first because the constructor needs the parameter id.
    auto meter = std::make_unique<Meter>(name, shared.GetParameterControllerGenerator(),
                                         DeclarativeUI::ControlledParamId(params));
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *meter, false);
    DeclarativeUI::RegisterParamTooltip(meter.get(), *meter, shared.GetParamTooltipManager(),
                                        params);
    meter->InitFromXML(node, shared);
    return meter;
}

// The template's body is in this source file, so each meter type created from elsewhere needs an
// explicit instantiation here to link.
template std::unique_ptr<SoftVuMeter>
IVuMeter::CreateMeter<SoftVuMeter>(const XmlNode*, const std::string&, DeclarativeUI::SShared&);
template std::unique_ptr<ImageVuMeter>
IVuMeter::CreateMeter<ImageVuMeter>(const XmlNode*, const std::string&, DeclarativeUI::SShared&);
} // namespace Kestavo::JuceKestavoLib
