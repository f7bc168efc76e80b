/*
 * Drives an on/off button whose clicks go to one of two parameters: the value or, in assign mode,
 * the amount. Create collects the ids, builds the button and applies its attributes, while the
 * constructor rejects parameters of the wrong shape. Notifications enter through
 * UpdateViewFromModel, which sorts them by parameter id, refreshes mFeedbackState and emits the
 * signal. That state and mAssignMode together decide enablement and the tooltip rows. Receivers of
 * a signal or a parameter write may delete the button, so handlers ask a BailOutChecker before
 * they touch it again.
 */
#include "widgets/basic/ModulableButton.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Positions in the id list given to the constructor. kAmountEntry has to agree with
// GetAmountParamIndex, which returns 1.
constexpr size_t kValueEntry = 0;
constexpr size_t kAmountEntry = 1;
constexpr size_t kFeedbackEntry = 2;
constexpr const char* kAssignedOn = "img-assigned-on";
constexpr const char* kAssignedOff = "img-assigned-off";
} // namespace

ModulableButton::ModulableButton(const std::string& name, bool toggle,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& parameterIds)
    : ButtonControlled(name, toggle, generator, parameterIds)
{
    if (GetEntryCount() < 2)
    {
        KESTAVO_THROW("ModulableButton need a param for the on/off value and a param for the "
                      "modulation.");
    }
    const DeclarativeUI::IParameterController& amount = GetControllerChecked(kAmountEntry);
    // Two items are required because ToggleAmount only ever writes 0 or 1.
    if (!amount.IsDiscrete() || amount.GetItemCount() != 2)
    {
        KESTAVO_THROW("ModulableButton: Mod Amount must be a On/Off parameter.");
    }
    // With two ids mHasFeedback stays false and mFeedbackState stays 0, so feedback never disables
    // the button.
    if (GetEntryCount() > kFeedbackEntry)
    {
        const DeclarativeUI::IParameterController& feedback = GetControllerChecked(kFeedbackEntry);
        // The item index is used directly as mFeedbackState, so the four items must stand for
        // states 0 to 3 in that order.
        if (!feedback.IsDiscrete() || feedback.GetItemCount() != 4)
        {
            KESTAVO_THROW("ModulableButton: Feedback param must have 4 discrete values: Off, Not "
                          "Assigned Off, Note Assigned On, and On.");
        }
        mHasFeedback = true;
    }
    mHasModulation = std::make_unique<IntSignal>();
    // The registration gets a raw pointer; the button keeps ownership through mHasModulation.
    RegisterSignal("HasModulation", mHasModulation.get());
}

ModulableButton::~ModulableButton() = default;

std::unique_ptr<ModulableButton> ModulableButton::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared,
                                                         IMidiAssignmentManager* midi)
{
    DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // The main parameter has to be entry 0, the value. With main id 5, the list 7, 9 becomes 5, 7,
    // 9, while 5, 9 stays as it is. An id of -1 means no main parameter was given.
    if (params.mMainParamId != -1 && (ids.empty() || ids.front() != params.mMainParamId))
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    if (ids.size() < 2)
    {
        KESTAVO_THROW("ModulableButton need a param for the on/off value and a param for the "
                      "modulation.");
    }
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto button = std::make_unique<ModulableButton>(name, toggle.mToggle,
                                                    shared.GetParameterControllerGenerator(), ids);
    button->SetToggleAttributes(toggle);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *button, false);
    button->InitMidiAssignables(midi, button.get());
    button->SetButtonControlledAttributes(node, shared);

    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("mod-color", node, style))
    {
        button->mModColour = ParseColourAttribute(colour, shared);
    }
    for (const char* key : {kAssignedOn, kAssignedOff})
    {
        if (const XmlAttribute* image = GetAttributeFromNodeOrStyle(key, node, style))
        {
            // An image that cannot be set is left out.
            button->SetImage(key, shared.ResolveConstant(AttributeText(image)), true);
        }
    }
    DeclarativeUI::RegisterParamTooltip(button.get(), *button, shared.GetParamTooltipManager(),
                                        params);
    return button;
}

bool ModulableButton::IsAmountOn()
{
    return GetControllerChecked(kAmountEntry).GetValue() > 0.0f;
}

void ModulableButton::ToggleAmount()
{
    DeclarativeUI::IParameterController& amount = GetControllerChecked(kAmountEntry);
    // Uses the same threshold as IsAmountOn, so any amount above 0 goes to 0, and 0 goes to 1.
    amount.SetValue(amount.GetValue() > 0.0f ? 0.0f : 1.0f, true);
}

void ModulableButton::UpdateEnablement()
{
    // Assign mode outranks the feedback: at state 1 or 2 the value can't be clicked, but the
    // amount still must be. Call this after every change of either member.
    setEnabled(mAssignMode || mFeedbackState == 0 || mFeedbackState == 3);
}

bool ModulableButton::EmitHasModulation(int value)
{
    return FireSignal(mHasModulation, value);
}

void ModulableButton::SetAssignMode(bool on)
{
    // Without this return, a second call with false would emit another 0 to the receivers.
    if (on == mAssignMode)
    {
        return;
    }
    mAssignMode = on;
    const juce::Component::BailOutChecker checker(this);
    // The flag is already set here, so on entering the mode this call emits the present amount; on
    // leaving, it only repaints. The id is looked up at the time of the call because the entry can
    // be rebound.
    UpdateViewFromModel(GetParamIdFromIdx(static_cast<int32_t>(kAmountEntry)));
    if (checker.shouldBailOut())
    {
        return;
    }
    UpdateEnablement();
    repaint();
    // Comes last, since a receiver may delete the button and nothing after it uses a member.
    if (!mAssignMode)
    {
        EmitHasModulation(0);
    }
}

void ModulableButton::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!Reacts())
                      {
                          return;
                      }
                      // The result is kept so that mouseUp also ignores the release belonging to a
                      // press that was taken here.
                      mPressTaken = GetControllerChecked(kValueEntry)
                                        .NotifyTouched(event.mods.isRightButtonDown(), false);
                      if (mPressTaken)
                      {
                          return;
                      }
                      const juce::Component::BailOutChecker checker(this);
                      if (mAssignMode)
                      {
                          // With press-click on, the amount switches here, otherwise in mouseUp,
                          // so one click switches it once.
                          if (GetPressClick())
                          {
                              ToggleAmount();
                              if (checker.shouldBailOut())
                              {
                                  return;
                              }
                          }
                          SmartComponent::mouseDown(event);
                          return;
                      }
                      if (GetPressClick() && PassesClickFilter(event))
                      {
                          // The new state is set before the base handler runs, and the parameter
                          // is written only after it.
                          SetToggleState(!GetToggleState());
                          if (checker.shouldBailOut())
                          {
                              return;
                          }
                      }
                      SmartComponent::mouseDown(event);
                      // The checker must be asked first, because GetPressClick reads the button,
                      // which the base handler's receivers may have deleted.
                      if (!checker.shouldBailOut() && GetPressClick())
                      {
                          WriteValueFromState();
                      }
                  });
}

void ModulableButton::mouseUp(const juce::MouseEvent& event)
{
    if (!Reacts() || mPressTaken)
    {
        return;
    }
    if (!mAssignMode)
    {
        // The value's own release, press filter included.
        ButtonControlled::mouseUp(event);
        return;
    }
    GuardCallback("mouseUp",
                  [this, &event]
                  {
                      const juce::Component::BailOutChecker checker(this);
                      // The counterpart of the press-click branch in mouseDown; testing the same
                      // option keeps a click from switching the amount twice.
                      if (!GetPressClick())
                      {
                          ToggleAmount();
                          if (checker.shouldBailOut())
                          {
                              return;
                          }
                      }
                      // Goes to SmartComponent rather than ButtonControlled, whose release
                      // handling belongs to the value.
                      SmartComponent::mouseUp(event);
                  });
}

void ModulableButton::UpdateViewFromModel(int32_t id)
{
    GuardCallback(
        "UpdateViewFromModel",
        [this, id]
        {
            if (id == GetParamIdFromIdx(static_cast<int32_t>(kAmountEntry)))
            {
                const juce::Component::BailOutChecker checker(this);
                // Outside assign mode a change of the amount emits nothing and only repaints. A
                // false result means the button is gone, so the lambda returns without touching
                // it.
                if (mAssignMode && !EmitHasModulation(IsAmountOn() ? 1 : 0))
                {
                    return;
                }
                if (!checker.shouldBailOut())
                {
                    repaint();
                }
                return;
            }
            if (mHasFeedback && id == GetParamIdFromIdx(static_cast<int32_t>(kFeedbackEntry)))
            {
                const auto state =
                    static_cast<int32_t>(GetControllerChecked(kFeedbackEntry).GetItemIndex());
                // Enablement is worked out again only when the state changes, but the repaint
                // follows every feedback notification.
                if (state != mFeedbackState)
                {
                    mFeedbackState = state;
                    UpdateEnablement();
                }
                repaint();
                return;
            }
            ButtonControlled::UpdateViewFromModel(id);
        });
}

void ModulableButton::GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list)
{
    // In these states the value row comes from the feedback, not from the value parameter. State 2
    // outside assign mode reads "On (Controlled by an ASSIGN source)"; in assign mode it is just
    // "On".
    if (mFeedbackState == 1 || mFeedbackState == 2)
    {
        list.clear();
        const int32_t id = GetParamIdFromIdx(static_cast<int32_t>(kValueEntry));
        DeclarativeUI::ControlledParamInfo info;
        info.mParamId = id;
        info.mTitle = GetParamTitle(id);
        info.mValueText = mFeedbackState == 2 ? "On" : "Off";
        if (!mAssignMode)
        {
            info.mValueText += " (Controlled by an ASSIGN source)";
        }
        info.mColour = GetTooltipColour();
        list.push_back(std::move(info));
    }
    else
    {
        IViewControlled::GetControlledParamsInfo(list);
    }
    // The amount row follows the value row. At feedback 2 with the amount at 0, the two rows read
    // "On" and "Off".
    if (mAssignMode)
    {
        const int32_t id = GetParamIdFromIdx(static_cast<int32_t>(kAmountEntry));
        DeclarativeUI::ControlledParamInfo info;
        info.mParamId = id;
        info.mTitle = GetParamTitle(id);
        info.mValueText = IsAmountOn() ? "On" : "Off";
        info.mColour = GetTooltipColour();
        list.push_back(std::move(info));
    }
}

juce::Image ModulableButton::GetStateImage(bool state)
{
    // Both images are optional, so without one the feedback state falls back to the ordinary image
    // for the toggle state.
    if (mFeedbackState == 2 && HasImage(kAssignedOn))
    {
        return GetImageFromCache(kAssignedOn);
    }
    if (mFeedbackState == 1 && HasImage(kAssignedOff))
    {
        return GetImageFromCache(kAssignedOff);
    }
    return ButtonControlled::GetStateImage(state);
}

void ModulableButton::PaintSmartComponent(juce::Graphics& g)
{
    // The order is the stacking order: the button, then the amount's fill and border, then the
    // learn overlay. The state image mask is filled only when the overlay reports true.
    Button::PaintSmartComponent(g);
    if (mAssignMode && IsAmountOn())
    {
        ADrawable& look = GetNormalLook();
        look.FillWithColour(g, mModColour);
        look.DrawBorder(g);
    }
    if (Reacts() && GetEntryCount() > 0 && GetEntry(0).mMidiAssignable.PaintLearnOverlay(g))
    {
        FillStateImageMask(g);
    }
}
} // namespace Kestavo::JuceKestavoLib
