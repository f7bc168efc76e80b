/*
 * Ties a button to one host parameter in both directions. Changes arrive through
 * ParamChangedNotification and OnParamValue, while encoder steps, toggles and long presses go out
 * through the host. mParamDrivesState splits nearly every path: as a switch the button mirrors the
 * parameter in its toggle state, otherwise it keeps the formatted value in mValueText, which the
 * display and the value signal both read.
 */
#include "Midi/Controllers/Tessaro3/TQR3SysexButtonControlled.h"

#include "CException.h"
#include "CLog.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/OutputHWManager.h"
#include "Params/ParamInterface.h"
#include "Utils/XMLUtils.h"

#include <cmath>
#include <juce_events/juce_events.h>
#include <stdexcept>
#include <utility>
#include <variant>

namespace Kestavo::ZuzevuvEda
{
namespace
{
bool OnMessageThread()
{
    // Asks for the manager without creating one, so the check has no side effect; with no manager
    // the answer is false.
    const juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages != nullptr && messages->isThisTheMessageThread();
}
} // namespace

TQR3SysexButtonControlled::TQR3SysexButtonControlled(std::string name, int32_t paramId,
                                                     IHardwareControllerHost* host)
    : TQR3SysexButton(std::move(name))
    , mHost(host)
    , mParamId(paramId)
{
    // Checked before the listener is added: the destructor does not run for a constructor that
    // throws, so a registration made earlier would stay behind with a dangling pointer.
    if (paramId == -1)
    {
        KESTAVO_THROW("TQR3SysexButtonControlled - Unknown parameter for comp " + mName);
    }
    RegisterSignal("SendParamValueAndIndex", &mSendParamValueAndIndexSignal);
    RegisterSignal("ResetControl", &mResetControlSignal);
    mShownSignal.connect([this] { OnShown(); });
    if (mHost != nullptr)
    {
        mHost->AddParamListener(static_cast<ParamId>(mParamId), this);
    }
}

TQR3SysexButtonControlled::~TQR3SysexButtonControlled()
{
    if (mHost != nullptr)
    {
        mHost->RemoveParamListener(static_cast<ParamId>(mParamId), this);
    }
}

// Gives 0 without a host, for a data value and when the lookup throws std::out_of_range; any other
// exception passes to the caller.
float TQR3SysexButtonControlled::CurrentValue() const
{
    if (mHost == nullptr)
    {
        return 0.0f;
    }
    try
    {
        const ParamValue& value =
            mHost->GetParamInterface(static_cast<ParamId>(mParamId)).GetValue();
        return value.IsData() ? 0.0f : value.GetFloat();
    }
    catch (const std::out_of_range&)
    {
        return 0.0f;
    }
}

std::string TQR3SysexButtonControlled::FormatCurrent(float value) const
{
    if (mHost == nullptr)
    {
        return {};
    }
    // NaN and infinities are formatted as 0.
    const float normalized = std::isfinite(value) ? value : 0.0f;
    return FormatValue(*mHost, static_cast<ParamId>(mParamId), normalized, mShowUnit);
}

void TQR3SysexButtonControlled::SetAttributes(const XmlNode* node, const SysexShared& shared)
{
    TQR3SysexButton::SetAttributes(node, shared);
    const auto& constants = shared.GetDoubleConstants();
    if (const XmlAttribute* unit =
            JuceKestavoLib::GetAttributeFromNodeOrStyle("unit", node, nullptr))
    {
        mShowUnit = JuceKestavoLib::ReadConstantBool(unit, constants);
    }
    if (const XmlAttribute* state =
            JuceKestavoLib::GetAttributeFromNodeOrStyle("param-control-state", node, nullptr))
    {
        mParamDrivesState = JuceKestavoLib::ReadConstantBool(state, constants);
    }
}

void TQR3SysexButtonControlled::OnBuildFinished(SysexShared& shared)
{
    TQR3SysexButton::OnBuildFinished(shared);
    // The attributes have to be read by now, since the unit flag goes into the text. Storing the
    // text here also lets OnParamValue ignore a first notification that formats the same.
    mValueText = FormatCurrent(CurrentValue());
}

std::string TQR3SysexButtonControlled::GetDisplayText(bool main) const
{
    if (main)
    {
        return TQR3SysexButton::GetDisplayText(true);
    }
    return mParamId == -1 || mParamDrivesState ? std::string() : mValueText;
}

void TQR3SysexButtonControlled::EmitValueAndIndex()
{
    if (mIndex.has_value() && !mValueText.empty())
    {
        Emit(&mSendParamValueAndIndexSignal, mValueText, static_cast<int>(*mIndex));
    }
}

void TQR3SysexButtonControlled::ParamChangedNotification(ParamId id, const ParamValue& value,
                                                         int32_t /*source*/)
{
    // The button starts timers and emits signals: the controller posts changes made elsewhere.
    KESTAVO_ASSERT(OnMessageThread());
    if (static_cast<int32_t>(id) != mParamId || value.IsData())
    {
        return;
    }
    // Stops exceptions from formatting, signals or display here, so they do not reach the code
    // that delivers the notification.
    try
    {
        OnParamValue(value.GetFloat());
    }
    catch (const std::exception& error)
    {
        CLog::Log("controllers", LogLevel::Error, "[TQR3SysexButtonControlled] ", mName, ": ",
                  error.what());
    }
}

void TQR3SysexButtonControlled::OnParamValue(float normalized)
{
    if (mParamDrivesState)
    {
        // Exactly 0.5 counts as off. SetToggle writes to the host only if the host's value
        // disagrees, so a parameter that moved to 0.8 stays at 0.8 and is not pushed to 1.
        SetToggle(normalized > 0.5f, true);
        return;
    }
    std::string text = FormatCurrent(normalized);
    // Compares texts, not numbers, so a change too small to show causes no signal and no redraw.
    if (text == mValueText)
    {
        return;
    }
    // Stored first, because the signal and the display text are both taken from mValueText.
    mValueText = std::move(text);
    EmitValueAndIndex();
    Display(false);
}

void TQR3SysexButtonControlled::SetToggle(bool on, bool notify)
{
    TQR3SysexButton::SetToggle(on, notify);
    if (mParamDrivesState)
    {
        // Writes only when the parameter is on the other side of 0.5: turning on at 0.2 sends 1,
        // turning on at 0.8 sends nothing. This also ends the loop of notification, toggle and
        // write.
        if (mHost != nullptr && on != (CurrentValue() > 0.5f))
        {
            mHost->SetHardwareParamValue(static_cast<ParamId>(mParamId),
                                         ParamValue(on ? 1.0f : 0.0f));
        }
        return;
    }
    if (on)
    {
        EmitValueAndIndex();
    }
}

void TQR3SysexButtonControlled::OnShown()
{
    // A value button that is already on sends its value as soon as it is shown, without waiting
    // for a toggle or a new value.
    if (!mParamDrivesState && mToggled)
    {
        EmitValueAndIndex();
    }
}

void TQR3SysexButtonControlled::OnLongPress()
{
    TQR3SysexButton::OnLongPress();
    if (mHost == nullptr)
    {
        return;
    }
    const ParamValue& defaultValue =
        mHost->GetParamDescriptor(static_cast<ParamId>(mParamId)).mDefaultValue;
    // The value text is not changed here; it follows when the parameter's notification arrives.
    if (!defaultValue.IsData())
    {
        mHost->SetHardwareParamValue(static_cast<ParamId>(mParamId),
                                     ParamValue(defaultValue.GetFloat()));
    }
}

bool TQR3SysexButtonControlled::HandleHardwareEvent(const HardwareEvent* event)
{
    // The encoder belongs to this button only while it is a visible value button that is on. Every
    // other event, a null one included, goes to the base class.
    if (event != nullptr && IsVisible() && mToggled && !mParamDrivesState)
    {
        if (const auto* step = std::get_if<HardwareEvent::BrowseStep>(&event->mPayload))
        {
            if (mHost != nullptr)
            {
                mHost->StepParamFromHardware(static_cast<ParamId>(mParamId), step->mStep,
                                             step->mRemainder);
            }
            // Returned without a host too, so the step does not go on to the base class.
            return true;
        }
        if (std::holds_alternative<HardwareEvent::Validate>(event->mPayload))
        {
            Emit(&mResetControlSignal);
            return true;
        }
    }
    return TQR3SysexButton::HandleHardwareEvent(event);
}
} // namespace Kestavo::ZuzevuvEda
