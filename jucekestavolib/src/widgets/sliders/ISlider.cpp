// The slider's value model: construction, writing and showing values, precision, the view hooks
// and the parameter binding's overrides.

#include "widgets/sliders/ISlider.h"

#include "CException.h"
#include "CLog.h"
#include "math/FloatToString.h"
#include "math/mapping/ValueRange.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::IParameterController;

namespace
{
/** A parameter value as the slider shows it: not-a-number as 0, else limited to 0 .. 1. */
float ClampNormalized(float value)
{
    // The not-a-number test comes first because std::clamp compares with less-than, which is false
    // for such a value, and would hand it back unchanged.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

/** A range's fine precision; the coarse one when it has none. */
int32_t FinePrecisionOf(const MappingTools::ValueRange& range)
{
    // A precision of -1 means none is set. With coarse 1 and fine -1 the result is 1; with fine 3
    // it is 3.
    return range.GetFinePrecision() != -1 ? range.GetFinePrecision() : range.GetPrecision();
}

/** Fires a signal of the binding or the slider; false when the slider was deleted meanwhile. A
    slot's exception is logged. */
template <class Signal, class... Args>
bool Fire(juce::Component& owner, Signal* signal, const Args&... args)
{
    // An absent signal counts as success, so a chain of Fire calls goes on to the next one.
    if (signal == nullptr)
    {
        return true;
    }
    // Made before the slots run, because a slot may delete the owner and only a checker that
    // already watches it can tell afterwards.
    const juce::Component::BailOutChecker checker(&owner);
    try
    {
        (*signal)(args...);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, owner.getName().toStdString(),
                  ": a slot of a slider signal failed: ", error.what());
    }
    return !checker.shouldBailOut();
}
} // namespace

ISlider::ISlider(const std::string& name, const ISliderAttribute& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds)
    : SmartComponent(name)
    , IViewControlled(generator, paramIds, this)
    , ISliderAttribute(attributes)
    , mResetTimer(*this)
    , mHoverTimer(*this)
    , mValueScaledChanged(std::make_unique<DoubleDoubleSignal>())
    , mMouseWheelMove(std::make_unique<IntSignal>())
{
    // Parameter tooltips of sliders pop up unless "param-tooltip-popup" says otherwise.
    SetTooltipAsPopup(true);
    // Has to come after the initializer list: it registers raw pointers to the two signals built
    // there and reads controllers that the IViewControlled base has bound.
    RegisterSignalsAndSlots();
}

ISlider::~ISlider()
{
    // Both timers were built with a reference to this slider, so they are stopped before any of
    // its members go away.
    mResetTimer.stopTimer();
    mHoverTimer.stopTimer();
}

void ISlider::RegisterSignalsAndSlots()
{
    mDragStartValue = 0.0f;
    SetPressClick(true);
    const int32_t main = GetMainParamId();
    // A custom mapping keeps the range that came in with the attributes; otherwise the slider
    // copies the one of its main parameter.
    if (!mHasCustomMapping)
    {
        mValueRange = GetController(main).GetValueRange();
    }
    mDragStartValue = GetViewValue(main);
    // A value that already lies between two coarse steps keeps that difference, so the first
    // coarse write does not drop it. This runs before the precision overrides at the end of the
    // method.
    mPrecisionRemainder = Remainder(
        GetRangeFor(main, true).FromNormalized(ClampNormalized(GetController(main).GetValue())),
        GetRangeFor(main, true));

    RegisterSignal("ValueScaledChanged", mValueScaledChanged.get());
    RegisterSignal("MouseWheelMove", mMouseWheelMove.get());
    RegisterSlot<void(int)>("SetParamIdxToPaint",
                            [this](int index)
                            {
                                // Tested before the cast, since -1 would become a huge size_t and
                                // the log would show that number instead.
                                if (index < 0)
                                {
                                    CLog::Log(kGui, LogLevel::Error, getName().toStdString(),
                                              ": SetParamIdxToPaint: no parameter index ", index);
                                    return;
                                }
                                SetParamToPaint(static_cast<size_t>(index));
                            });
    RegisterSlot<void(int)>("DisableWheel",
                            [this](int value)
                            {
                                // 0 or less turns the wheel on, 1 or more turns it off. Either way
                                // the collected wheel offset is dropped; the drag parameter is
                                // forgotten only when the wheel comes back on.
                                mUseWheel = value < 1;
                                mWheelDragOffset = 0.0f;
                                if (mUseWheel)
                                {
                                    mDragParamId = -1;
                                }
                            });
    RegisterSlot<void(const std::string&)>("SetSliderTooltip", [this](const std::string& text)
                                           { mShowStandardTooltip = text; });
    RegisterSlot<void(int)>("Reverse", [this](int value) { mReverse = value > 0; });

    // The value -1 stands for an absent attribute. The override changes the slider's own range,
    // not the controller's, and a missing fine precision takes the coarse one: 2 and -1 give 2 and
    // 2.
    if (mMappingPrecision != -1)
    {
        mValueRange.SetPrecision(mMappingPrecision);
        mValueRange.SetFinePrecision(mMappingPrecisionFinetune != -1 ? mMappingPrecisionFinetune
                                                                     : mMappingPrecision);
    }
    if (mAutomaticResetMs != -1)
    {
        mResetTimer.SetDuration(mAutomaticResetMs);
    }
}

void ISlider::ReadAttributes(const XmlNode* node, const std::string& componentName,
                             DeclarativeUI::SShared& shared, ISliderAttribute& attributes)
{
    attributes.ReadFrom(node, componentName, shared);
}

int32_t ISlider::GetMainParamId()
{
    return GetController(-1).GetParamId();
}

int32_t ISlider::GetPaintedParamId()
{
    return GetParamIdFromIdx(static_cast<int32_t>(mPaintedIndex));
}

float ISlider::GetViewValue(int32_t paramId)
{
    // Clamping comes before mirroring, so both orientations stay within 0 .. 1. A stored 0.3 shows
    // as 0.7 when reversed, and not-a-number becomes 0 and then shows as 1.
    const float value = ClampNormalized(GetController(paramId).GetValue());
    return mReverse ? 1.0f - value : value;
}

float ISlider::GetViewDefaultValue(int32_t paramId)
{
    const float value = ClampNormalized(GetController(paramId).GetDefaultValue());
    return mReverse ? 1.0f - value : value;
}

const MappingTools::ValueRange& ISlider::GetRangeFor(int32_t paramId, bool useOwnRange)
{
    // Asking for the own range is not enough; without a custom mapping the parameter's range is
    // still returned. The result is a reference, so a later change of that range shows through it.
    if (useOwnRange && mHasCustomMapping)
    {
        return mValueRange;
    }
    return GetController(paramId).GetValueRange();
}

bool ISlider::IsInAssignmentMode(int32_t paramId)
{
    // Without entries there is no binding to ask, so the count is tested before GetMidiAssignable.
    if (GetEntryCount() == 0)
    {
        return false;
    }
    return GetMidiAssignable(paramId).IsAssigning();
}

float ISlider::GetLoadHeightScale() const
{
    // A slider that had no height when its children were loaded scales by 1.
    if (mHeightAtLoad <= 0)
    {
        return 1.0f;
    }
    // Both heights are converted before dividing, as whole numbers would lose the fraction: loaded
    // at 200 and now 300 gives 1.5, not 1.
    return static_cast<float>(getHeight()) / static_cast<float>(mHeightAtLoad);
}

float ISlider::Remainder(float plain, const MappingTools::ValueRange& range) const
{
    if (range.GetPrecision() == -1)
    {
        return 0.0f;
    }
    // The part of the value that the coarse precision cannot show. With precision 1 and fine
    // precision 2, a plain 12.34 gives 12.34 - 12.3, about 0.04. It is 0 when both precisions are
    // equal.
    return RoundThroughText(plain, FinePrecisionOf(range)) -
           RoundThroughText(plain, range.GetPrecision());
}

bool ISlider::SnapAllowed(int32_t paramId)
{
    // The painted parameter and the others can snap separately: kSnapMain covers just the painted
    // one, kSnapFeatures all except it. Any other mode leaves values unrounded.
    switch (mSnapToPrecision)
    {
        case kSnapAll:
            return true;
        case kSnapMain:
            return paramId == GetPaintedParamId();
        case kSnapFeatures:
            return paramId != GetPaintedParamId();
        default:
            return false;
    }
}

float ISlider::SnapModelValue(float model, int32_t paramId, const MappingTools::ValueRange& range,
                              bool fine)
{
    const int32_t id = paramId == -1 ? GetMainParamId() : paramId;
    const float clamped = ClampNormalized(model);
    const int32_t count = GetController(id).GetValueCount();
    if (count > 0)
    {
        // Cuts 0 .. 1 into count equal parts. With 4 items, 0.6 gives trunc(2.4) = 2; 1.0 gives 4,
        // which the upper limit brings back to the last item, 3.
        const auto item = static_cast<int32_t>(std::clamp(
            std::trunc(static_cast<double>(count) * clamped), 0.0, static_cast<double>(count - 1)));
        // Items are stored evenly from 0 to 1, so item 2 of 4 becomes 2/3. A single item is stored
        // as 0, which avoids dividing by zero.
        return count == 1 ? 0.0f : static_cast<float>(item) / static_cast<float>(count - 1);
    }
    if (range.GetPrecision() == -1 || !SnapAllowed(id))
    {
        return clamped;
    }
    const float plain = range.FromNormalized(clamped);
    float rounded = 0.0f;
    if (fine)
    {
        rounded = RoundThroughText(plain, FinePrecisionOf(range));
    }
    else
    {
        rounded = RoundThroughText(plain, range.GetPrecision());
        // Puts an earlier fine adjustment back on top of the coarse step. On a linear 0 .. 100
        // range with precision 0 and a remainder of 0.25, 0.503 gives 50.3, then 50, then 50.25,
        // stored as 0.5025.
        if (mPrecisionRemainder != 0.0f)
        {
            rounded += mPrecisionRemainder;
        }
    }
    return range.ToNormalized(rounded);
}

float ISlider::GetModelValue(int32_t paramId)
{
    return ClampNormalized(GetController(paramId).GetValue());
}

float ISlider::SetNormalizedValue(float value, int32_t paramId,
                                  const MappingTools::ValueRange& range, bool fine)
{
    const int32_t id = paramId == -1 ? GetMainParamId() : paramId;
    // Must precede the clamp, which would let such a value through to the parameter. The caller
    // gets the value currently shown, as if nothing had moved.
    if (std::isnan(value))
    {
        CLog::Log(kGui, LogLevel::Error, getName().toStdString(),
                  ": a value that is not a number was not written to parameter ", id);
        return GetViewValue(id);
    }
    // Up to here the value is in view orientation; from here on, model is in the parameter's own.
    // Reversed, a view value of 0.2 becomes 0.8.
    float model = std::clamp(value, 0.0f, 1.0f);
    if (mReverse)
    {
        model = 1.0f - model;
    }
    IParameterController& controller = GetController(id);
    const float written = SnapModelValue(model, id, range, fine);
    if (controller.GetValueCount() > 0)
    {
        const int32_t count = controller.GetValueCount();
        // The same item that SnapModelValue chose, here as a number for the signal. Its slots run
        // before SetValue, so they still find the old parameter value.
        const auto item = static_cast<int32_t>(std::clamp(
            std::trunc(static_cast<double>(count) * model), 0.0, static_cast<double>(count - 1)));
        if (!Fire(*this, GetDiscreteParameterValueChangedSignal(), static_cast<int>(item)))
        {
            return mReverse ? 1.0f - written : written;
        }
    }
    // The return value is worked out before SetValue, because listeners may delete the slider and
    // its members could not be read after that.
    const bool reversed = mReverse;
    const float shown = reversed ? 1.0f - written : written;
    const juce::Component::BailOutChecker checker(this);
    SetValue(id, written, true);
    if (checker.shouldBailOut())
    {
        return shown;
    }
    // The chain stops at the first signal whose slots deleted the slider, so the later arguments,
    // which read its members, are not evaluated then.
    if (!Fire(*this, mValueScaledChanged.get(), static_cast<double>(id),
              static_cast<double>(range.FromNormalized(written))) ||
        !Fire(*this, GetParameterValueChangedSignal(), static_cast<double>(written)) ||
        !Fire(*this, GetParameterValueChangedWithParamIdSignal(), static_cast<int>(id), written))
    {
        return shown;
    }
    return shown;
}

float ISlider::SetMainNormalizedValue(float value)
{
    const int32_t main = GetMainParamId();
    return SetNormalizedValue(value, main, GetRangeFor(main, true), false);
}

float ISlider::SnapAndSetValue(float value, int32_t paramId, bool useOwnRange, bool fine)
{
    return SetNormalizedValue(value, paramId, GetRangeFor(paramId, useOwnRange), fine);
}

void ISlider::ApplyDeltaAndSet(float value, int32_t paramId)
{
    const int32_t id = paramId == -1 ? GetMainParamId() : paramId;
    // A zero delta lets an override of ApplyValueDelta adjust a directly given value as it would a
    // drag step. The reanchor answer is not used, as there is no drag to restart.
    const ValueDeltaResult result = ApplyValueDelta(value, 0.0f, id);
    SnapAndSetValue(result.value, id, true, false);
}

void ISlider::UpdateViewFromModel(int32_t id)
{
    // The entry count is tested first because finding the painted id needs an entry. Changes of
    // other parameters end here.
    if (GetEntryCount() == 0 || id != GetPaintedParamId())
    {
        return;
    }
    const float value = GetViewValue(id);
    // Repeated notifications of one value neither repaint nor signal. The shown value starts at
    // -1, outside 0 .. 1, so the first update gets through.
    if (value == mShownViewValue)
    {
        return;
    }
    if (mMoveInParent && getParentComponent() != nullptr)
    {
        MoveInParent(ClampNormalized(GetController(id).GetValue()));
    }
    mShownViewValue = value;
    repaint();
    Fire(*this, GetParameterValueChangedSignal(), static_cast<double>(value));
}

void ISlider::MoveInParent(float value)
{
    // The position follows the parameter's value, whatever "reverse" says.
    const juce::Component& parent = *getParentComponent();
    juce::Rectangle<int> bounds = getBounds();
    if (IsHorizontal())
    {
        // The free travel is the parent's width less the slider's own, so the slider stays inside:
        // parent 300, slider 20 and value 0.5 give x = 140.
        const auto x = static_cast<int>(
            std::trunc(static_cast<float>(parent.getWidth() - getWidth()) * value));
        if (x == bounds.getX())
        {
            return;
        }
        bounds.setX(x);
    }
    else
    {
        // Screen y grows downwards, so the value is inverted to put 1 at the top: parent 200,
        // slider 40 and value 0.25 give y = 160 * 0.75 = 120.
        const auto y = static_cast<int>(
            std::trunc(static_cast<float>(parent.getHeight() - getHeight()) * (1.0f - value)));
        if (y == bounds.getY())
        {
            return;
        }
        bounds.setY(y);
    }
    setBounds(bounds);
    // A SmartComponent parent is told the new bounds as well; for other parents setBounds is
    // enough.
    if (auto* smartParent = dynamic_cast<SmartComponent*>(getParentComponent()))
    {
        smartParent->UpdateChildEntryBounds(this, bounds.getX(), bounds.getY(), bounds.getWidth(),
                                            bounds.getHeight());
    }
}

void ISlider::OnParamValueChanged(int32_t, float value)
{
    mGhostValue = value;
}

std::string ISlider::GetWidgetValueText(int32_t id)
{
    IParameterController& controller = GetController(id);
    const int32_t count = controller.GetValueCount();
    if (count > 0)
    {
        // Uses the view value, so "reverse" mirrors the number too: with 4 items, a stored 1/3 is
        // item 1, but reversed it reads as 2/3 and gives item 2.
        const auto item = static_cast<int32_t>(std::clamp(
            std::trunc(static_cast<double>(count) * GetViewValue(id)), 0.0, double(count - 1)));
        // Widened to 64 bits so that adding the offset cannot overflow an int.
        return std::to_string(static_cast<int64_t>(item) + mDiscreteValueOffset);
    }
    // Continuous text comes from the unmirrored value, so "reverse" does not change it. One range
    // converts to plain units, and the one chosen below only formats the result.
    const float plain =
        GetRangeFor(id, true).FromNormalized(ClampNormalized(controller.GetValue()));
    const MappingTools::ValueRange& format =
        mHasPrecision ? mValueRange : controller.GetValueRange();
    return format.FormatValue(plain, 2);
}

void ISlider::GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list)
{
    if (!mSliderTooltip)
    {
        list.clear();
        return;
    }
    IViewControlled::GetControlledParamsInfo(list);
    // With the text "Level @ now" and a last value of "3.5", the last entry reads "Level 3.5 now".
    // Without an "@" the binding's text stays, and later "@" signs are kept as they are.
    const size_t at = mShowStandardTooltip.find('@');
    if (list.empty() || at == std::string::npos)
    {
        return;
    }
    std::string text = mShowStandardTooltip;
    text.replace(at, 1, list.back().mValueText);
    list.back().mValueText = std::move(text);
}

void ISlider::OnParamIdChanged(int32_t index, int32_t id)
{
    // Only the painted entry matters, and only when it gets a real id. The sign is tested before
    // the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) != mPaintedIndex || id == -1)
    {
        return;
    }
    mValueRange = GetController(id).GetValueRange();
}

void ISlider::UpdateAfterChildrenLoading()
{
    UpdateViewFromModel(GetMainParamId());
    // GetLoadHeightScale divides by this height; until it is recorded the scale is 1.
    mHeightAtLoad = getHeight();
}

void ISlider::PaintSmartComponent(juce::Graphics&)
{
}

void ISlider::SetParamToPaint(size_t index)
{
    if (index >= GetEntryCount())
    {
        CLog::Log(kGui, LogLevel::Error, getName().toStdString(), ": no parameter index ", index,
                  " to paint (", GetEntryCount(), " parameters)");
        return;
    }
    // Stored before the refresh, because UpdateViewFromModel ignores an id that is not the painted
    // one.
    mPaintedIndex = index;
    UpdateViewFromModel(GetParamIdFromIdx(static_cast<int32_t>(index)));
}

bool ISlider::IsBipolar(int32_t)
{
    return false;
}

juce::Rectangle<float> ISlider::GetValueBounds(float value, float markerSize)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    if (mOrientation == 1)
    {
        // The marker's own length is taken off the travel so that it stays inside at both ends:
        // width 100, marker 10 and value 0.5 give x = 45, and value 1 gives 90.
        return {(width - markerSize) * value, 0.0f, markerSize, height};
    }
    if (mOrientation == 0)
    {
        return {0.0f, (height - markerSize) * (1.0f - value), width, markerSize};
    }
    return {};
}

void ISlider::PaintValueRange(juce::Graphics&, float, float, juce::Colour, juce::Colour, bool)
{
}

void ISlider::PaintRegion(juce::Graphics&, float, float, juce::Colour, juce::Colour,
                          const RegionPaintOptions&)
{
}

void ISlider::PaintValueMarker(juce::Graphics&, float, juce::Colour, juce::Colour, int32_t)
{
}

void ISlider::RepaintValueRange(float, float)
{
    repaint();
}

void ISlider::RepaintValues(const FeedbackRange&, const FeedbackRange&)
{
    repaint();
}

void ISlider::PaintRegionWithMarker(juce::Graphics& g, const FeedbackRange& range,
                                    juce::Colour colour, juce::Colour overlay, int32_t paramId)
{
    PaintValueMarker(g, range.value, colour, overlay, paramId);
}

void ISlider::SetViewAttributes(const XmlNode*, DeclarativeUI::SShared&)
{
}

bool ISlider::InterceptMouseEvent(int32_t, const juce::MouseEvent&, int32_t&)
{
    return false;
}

bool ISlider::InterceptMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&, int32_t&)
{
    return false;
}

bool ISlider::FeaturesMayIntercept()
{
    return true;
}

float ISlider::GetFeatureSensitivity(const juce::MouseEvent&, int32_t)
{
    return kNoFeatureSensitivity;
}

ValueDeltaResult ISlider::ApplyValueDelta(float value, float delta, int32_t)
{
    // The sum is not limited here: 0.9 + 0.3 is passed on as 1.2, and SetNormalizedValue clamps it
    // when it is written.
    return {value + delta, false};
}

bool ISlider::IsPointerOver()
{
    return isMouseOver(false);
}

std::string ISlider::GetValueLabel(int32_t paramId, bool paramText, bool unit, int32_t decimals)
{
    if (paramId != -1 && paramText)
    {
        IParameterController& controller = GetController(paramId);
        if (controller.GetValueCount() > 0)
        {
            const std::vector<std::string> items = controller.GetItemNames();
            const size_t item = controller.GetItemIndex();
            // An index beyond the list of names gives an empty label instead of reading past the
            // end. Item names get no unit.
            return item < items.size() ? items[item] : std::string();
        }
        std::string text = GetWidgetValueText(paramId);
        const std::string unitText = controller.GetUnit();
        if (unit && !unitText.empty())
        {
            text += " " + unitText;
        }
        return text;
    }
    // Also reached with id -1, which reads the main parameter. Negative decimals count as 0; 0.5
    // with 2 decimals reads "0.50".
    return FormatFixed(static_cast<double>(GetViewValue(paramId)), std::max(0, decimals));
}

float ISlider::GetDisplayedValue(int32_t paramId)
{
    IParameterController& controller = GetController(paramId);
    const int32_t count = controller.GetValueCount();
    if (count > 0)
    {
        // The same item as in GetWidgetValueText, mirrored by "reverse" as well, so the number and
        // the text agree. The continuous value below is not mirrored.
        const double item = std::clamp(
            std::trunc(static_cast<double>(count) * static_cast<double>(GetViewValue(paramId))),
            0.0, static_cast<double>(count - 1));
        return static_cast<float>(item + static_cast<double>(mDiscreteValueOffset));
    }
    return GetRangeFor(paramId, true).FromNormalized(ClampNormalized(controller.GetValue()));
}

void ISlider::SetHoverAmount(float amount)
{
    mHoverAmount = std::clamp(amount, 0.0f, 1.0f);
    repaint();
}

void ISlider::OnSliderAttributeWritten(std::string_view)
{
    // The name is ignored, so a new value for any entry repaints the whole slider. An override
    // that does not call this one has to repaint by itself.
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
