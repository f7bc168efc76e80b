/*
 * Binds a button's on and off state to a parameter in both directions. A click changes the state,
 * and WriteValueFromState turns it into one of two normalized values and writes it inside an edit
 * gesture; a model change comes back through UpdateViewFromModel to ShowParameter, which derives
 * the state from the value without writing it again. When the parameter goes off, ButtonTimerReset
 * can delay and fade the visible change. Listeners and signals may delete the button, so code that
 * continues after them first checks that it still exists.
 */
#include "widgets/basic/ButtonControlled.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/basic/BasicWidgetHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** trunc(n × x) within 0 .. n − 1; 0 without values. */
int32_t ButtonStateIndexOf(float value, int32_t count)
{
    // Without this return the upper bound below would be -1, under the lower bound 0, which
    // std::clamp does not allow.
    if (count <= 0)
    {
        return 0;
    }
    // With 4 items, 0.5 gives trunc(2.0) = 2, while 1.0 gives 4 and is clamped to 3, the last
    // item.
    const double index = std::trunc(static_cast<double>(count) * static_cast<double>(value));
    return static_cast<int32_t>(std::clamp(index, 0.0, static_cast<double>(count - 1)));
}

float Clamped(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

// One fade step. JUCE timers repeat, so the timer is stopped first and rearmed while steps remain.
// With a reset time of 50 ms and a start level of 1 there are 5 steps, and successive ticks
// compute 0.8, 0.6, 0.4, 0.2 and 0. The third is the first below 0.5, so the button is shown off
// there and its opacity put back to 1; the last two ticks repeat that.
void ButtonTimerReset::timerCallback()
{
    if (mButton == nullptr)
    {
        return;
    }
    stopTimer();
    const int32_t steps = static_cast<int32_t>(std::ceil(mResetTime * 0.1));
    const float level = steps > 0 ? static_cast<float>(mRemainingSteps - 1) * mStartLevel /
                                        static_cast<float>(steps)
                                  : 0.0f;
    mButton->setAlpha(std::clamp(level, 0.0f, 1.0f));
    if (mRemainingSteps > 1)
    {
        // For 50 ms and 5 remaining steps this is min(50 - 50, 10) = 0, raised to 1 ms; with 4
        // remaining it is 10 ms.
        const int32_t period = std::min(mResetTime - 10 * mRemainingSteps, 10);
        startTimer(std::max(period, 1));
        --mRemainingSteps;
    }
    if (level < 0.5f)
    {
        ButtonControlled* button = mButton;
        // A false result means the button was deleted during the state change, and this timer, its
        // member, went with it. Nothing of either may be touched afterwards.
        if (!button->ShowToggleState(false))
        {
            return;
        }
        button->setAlpha(1.0f);
    }
}

ButtonControlled::ButtonControlled(const std::string& name, bool toggle,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   int32_t parameterId)
    : Button(name, toggle)
    , IViewControlled(generator, parameterId, this)
    , mResetTimer(this)
{
}

ButtonControlled::ButtonControlled(const std::string& name, bool toggle,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& parameterIds)
    : Button(name, toggle)
    , IViewControlled(generator, parameterIds, this)
    , mResetTimer(this)
{
}

ButtonControlled::~ButtonControlled()
{
    // The timer calls back through a raw pointer to this button, so it is stopped before the
    // members and bases are torn down.
    mResetTimer.stopTimer();
}

std::unique_ptr<ButtonControlled> ButtonControlled::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared,
                                                           IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    // Checked before the button is built, since writing and showing the state both rely on a
    // controller at index 0.
    if (id == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto button = std::make_unique<ButtonControlled>(name, toggle.mToggle,
                                                     shared.GetParameterControllerGenerator(), id);
    button->ReadAttributes(node, shared, toggle, params, midi);
    return button;
}

void ButtonControlled::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared,
                                      const ToggleAttributes& toggle,
                                      const DeclarativeUI::ParamAttributes& params,
                                      IMidiAssignmentManager* midi)
{
    // The look is read first, then the bound values, and the parameter attributes, MIDI learn and
    // tooltip come last, when the button is configured. An exception on the way leaves through
    // Create, whose unique_ptr frees the button.
    SetToggleAttributes(toggle);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    if (ElementName(node) == "icon-buttoncontrolled" ||
        ReadBoolAttribute("is-icon", node, style, false, constants))
    {
        SetIconAttributes(GetIconAttribute(node, shared));
    }
    if (ReadBoolAttribute("switch", node, style, false, constants))
    {
        SwitchAttributes switchAttributes;
        ReadSwitchAttributes(node, shared, switchAttributes);
        SetSwitchAttributes(switchAttributes);
    }
    SetButtonControlledAttributes(node, shared);
    const std::string name = getName().toStdString();
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *this, false);
    InitMidiAssignables(midi, this);
    DeclarativeUI::RegisterButtonParamTooltip(node, shared, this, *this,
                                              shared.GetParamTooltipManager(), params);
}

void ButtonControlled::SetButtonControlledAttributes(const XmlNode* node,
                                                     DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string prefix = "buttoncontrolled " + getName().toStdString() + ": ";
    const auto present = [&](const char* attribute)
    { return GetAttributeFromNodeOrStyle(attribute, node, style) != nullptr; };

    // Remembered because an explicit "invert" changes how the current value looks, so the display
    // is refreshed at the end, after the on and off values it depends on have been read.
    const bool invertGiven = present("invert");
    mInvert = ReadBoolAttribute("invert", node, style, mInvert, constants);
    if (present("automatic-reset-ms"))
    {
        mResetTimer.mResetTime =
            ReadBoundedIntAttribute("automatic-reset-ms", node, style, constants,
                                    std::numeric_limits<int32_t>::max())
                .value_or(0);
        if (shared.IsRecordingUsedComponents())
        {
            shared.RecordUsedComponent(ElementName(node) + "_" + "automatic-reset-ms");
        }
    }

    // Reads one state's value from either of two spellings: a plain normalized number, or the
    // index of a discrete item. With neither given the fallback stays, which the calls below set
    // to the present value. The last argument is just the text placed before the parameter's name
    // in the error message.
    const auto readValue = [&](const char* plain, const char* discrete, float fallback,
                               const char* nonDiscreteSeparator)
    {
        const bool plainGiven = present(plain);
        const bool discreteGiven = present(discrete);
        if (plainGiven && discreteGiven)
        {
            KESTAVO_THROW(prefix + plain + " and " + discrete + " are exclusive.");
        }
        if (plainGiven)
        {
            return ReadBoundedFloatAttribute(plain, node, style, constants,
                                             std::numeric_limits<float>::max())
                .value_or(fallback);
        }
        if (!discreteGiven)
        {
            return fallback;
        }
        const int32_t index = ReadBoundedIntAttribute(discrete, node, style, constants,
                                                      std::numeric_limits<int32_t>::max())
                                  .value_or(0);
        DeclarativeUI::IParameterController& controller = GetControllerChecked(0);
        if (!controller.IsDiscrete())
        {
            KESTAVO_THROW(prefix + "can't use " + discrete + " with non-discrete parameter" +
                          nonDiscreteSeparator + controller.GetName());
        }
        const auto count = static_cast<int32_t>(controller.GetItemCount());
        // A negative index names no value either.
        if (index < 0 || index >= count)
        {
            KESTAVO_THROW(prefix + "using " + discrete + "=\"" + std::to_string(index) +
                          "\" but param has " + std::to_string(count) + " discrete values.");
        }
        // Item 2 of 5 becomes 2 / 4 = 0.5, and ButtonStateIndexOf maps that back to trunc(2.5) =
        // 2, so a written state is recognised when it returns. A single item gives 0 and avoids
        // dividing by zero.
        return count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
    };
    mStateOnValue = readValue("state-on-value", "state-on-discrete-value", mStateOnValue, ".");
    mStateOffValue = readValue("state-off-value", "state-off-discrete-value", mStateOffValue, " ");
    mMidiOnly = ReadBoolAttribute("midi-only", node, style, mMidiOnly, constants);
    if (invertGiven)
    {
        ShowParameter();
    }
}

void ButtonControlled::SetToggleState(bool state)
{
    // Writing is skipped when the state change deleted the button.
    if (ApplyToggleState(state))
    {
        WriteValueFromState();
    }
}

void ButtonControlled::WriteValueFromState()
{
    const bool state = GetToggleState();
    // Inversion swaps the two values: with the defaults, an inverted button that is on writes 0.
    const float value = (state != mInvert) ? mStateOnValue : mStateOffValue;
    DeclarativeUI::IParameterController& controller = GetControllerChecked(0);
    // An equal value opens no edit gesture and emits no signal. This also makes the second write
    // in mouseDown harmless once the parameter holds the first one.
    if (Clamped(controller.GetValue()) == value)
    {
        return;
    }
    // Writing can run listeners that delete this button. The gesture is then left without EndEdit,
    // as the controller was reached through the button.
    const juce::Component::BailOutChecker checker(this);
    if (!mMidiOnly)
    {
        controller.BeginEdit(0);
        SetAllValues(value, true);
        if (checker.shouldBailOut())
        {
            return;
        }
        controller.EndEdit(0);
    }
    // The signal carries the value of the state without inversion, so an inverted button that is
    // on writes its off value but reports its on value. With "midi-only" the write above is
    // skipped and the signal is still sent.
    if (IntFloatSignal* signal = GetParameterValueChangedWithParamIdSignal())
    {
        Signals::EmitCatching(getName().toStdString(), "ParameterValueChangedWithParamId", signal,
                              GetParamIdFromIdx(0), state ? mStateOnValue : mStateOffValue);
    }
}

void ButtonControlled::UpdateViewFromModel(int32_t)
{
    GuardCallback("UpdateViewFromModel", [this] { ShowParameter(); });
}

void ButtonControlled::ShowParameter()
{
    DeclarativeUI::IParameterController& controller = GetControllerChecked(0);
    const float value = Clamped(controller.GetValue());
    const auto count = static_cast<int32_t>(controller.GetItemCount());
    // A discrete parameter counts as on when its value falls in the same item as the on value.
    // With 3 items and an on value of 0.5 (item 1), 0.4 is on and 1.0 (item 2) is off. For a
    // continuous parameter, a value above 0 is on.
    const bool on =
        controller.IsDiscrete() && count > 0
            ? ButtonStateIndexOf(mStateOnValue, count) == ButtonStateIndexOf(value, count)
            : value > 0.0f;
    if (on != GetToggleState())
    {
        if (DoubleSignal* signal = GetParameterValueChangedSignal())
        {
            const juce::Component::BailOutChecker checker(this);
            Signals::EmitCatching(getName().toStdString(), "ParameterValueChanged", signal,
                                  static_cast<double>(value));
            if (checker.shouldBailOut())
            {
                return;
            }
        }
    }
    if (on != mInvert)
    {
        if (!ShowToggleState(true))
        {
            return;
        }
        // Ends a fade still running from an earlier off value, which would otherwise turn the
        // button off again.
        mResetTimer.stopTimer();
        setAlpha(1.0f);
        return;
    }
    if (mResetTimer.mButton == nullptr)
    {
        return;
    }
    // A new off value restarts the fade from the beginning. The start level is 0 if the button is
    // already shown off, so the first tick then finishes the visible change. Without a reset time
    // the button goes off at once, below.
    mResetTimer.stopTimer();
    mResetTimer.mRemainingSteps = static_cast<int32_t>(std::ceil(mResetTimer.mResetTime * 0.1));
    mResetTimer.mStartLevel = GetToggleState() ? 1.0f : 0.0f;
    if (mResetTimer.mResetTime > 0)
    {
        setAlpha(1.0f);
        mResetTimer.startTimer(std::min(mResetTimer.mResetTime, 10));
        return;
    }
    ShowToggleState(false);
}

void ButtonControlled::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!Reacts())
                      {
                          return;
                      }
                      // The answer is kept for mouseUp, so a press taken by the controller has its
                      // release ignored as well. It is set again by the next press that gets this
                      // far.
                      mPressTaken = GetControllerChecked(0).NotifyTouched(
                          event.mods.isRightButtonDown(), false);
                      if (mPressTaken)
                      {
                          return;
                      }
                      const juce::Component::BailOutChecker checker(this);
                      // A button that reacts on press changes and writes its state before the base
                      // handler passes the press on, and the base handler may delete it too, hence
                      // the second check.
                      if (GetPressClick() && PassesClickFilter(event))
                      {
                          SetToggleState(!GetToggleState());
                          if (checker.shouldBailOut())
                          {
                              return;
                          }
                      }
                      SmartComponent::mouseDown(event);
                      if (!checker.shouldBailOut() && GetPressClick())
                      {
                          WriteValueFromState();
                      }
                  });
}

void ButtonControlled::mouseUp(const juce::MouseEvent& event)
{
    GuardCallback("mouseUp",
                  [this, &event]
                  {
                      if (!Reacts() || mPressTaken)
                      {
                          return;
                      }
                      if (!HandleButtonRelease(event))
                      {
                          return;
                      }
                      // A toggle that reacts on press was already written in mouseDown, so its
                      // release writes nothing. Other buttons write here, after
                      // HandleButtonRelease has dealt with the click.
                      if (!(GetPressClick() && IsToggle()) && !IsDebugModeClick(event))
                      {
                          WriteValueFromState();
                      }
                  });
}

void ButtonControlled::UpdateAfterChildrenLoading()
{
    // The base finishes loading first; the parameter's value then decides the state shown at the
    // start.
    Button::UpdateAfterChildrenLoading();
    ShowParameter();
}

void ButtonControlled::PaintSmartComponent(juce::Graphics& g)
{
    Button::PaintSmartComponent(g);
    // The learn overlay is painted over the finished button, and the mask is applied just when an
    // overlay was drawn. It follows the first bound parameter, the one the state is written from.
    if (Reacts() && GetEntryCount() > 0 && GetEntry(0).mMidiAssignable.PaintLearnOverlay(g))
    {
        FillStateImageMask(g);
    }
}
} // namespace Kestavo::JuceKestavoLib
