#include "widgets/basic/ConfirmationButton.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

namespace Kestavo::JuceKestavoLib
{
ConfirmationButton::ConfirmationButton(const std::string& name, bool toggle,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       int32_t parameterId)
    : ButtonControlled(name, toggle, generator, parameterId)
{
}

ConfirmationButton::~ConfirmationButton() = default;

std::unique_ptr<ConfirmationButton> ConfirmationButton::Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared,
                                                               IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    if (id == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto button = std::make_unique<ConfirmationButton>(
        name, toggle.mToggle, shared.GetParameterControllerGenerator(), id);
    button->ReadAttributes(node, shared, toggle, params, midi);
    // The click is carried out by the popup's answer, never by the release.
    button->SetPressClick(true);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* text = GetAttributeFromNodeOrStyle("info-text", node, style))
    {
        button->mInfoText = AttributeText(text);
    }
    return button;
}

void ConfirmationButton::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    ButtonControlled::InitAfterAllGUILoaded(shared);
    DeclarativeUI::SmartComponent& component = shared.GetRequiredComponent("MessagePopup", "", "");
    auto* popup = dynamic_cast<MessagePopup*>(&component);
    if (popup == nullptr)
    {
        KESTAVO_THROW("Mandatory component MessagePopup has wrong type.");
    }
    mPopup = popup;
}

void ConfirmationButton::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!Reacts())
                      {
                          return;
                      }
                      mKeptPress = std::make_unique<juce::MouseEvent>(event);
                      if (mPopup == nullptr)
                      {
                          return;
                      }
                      mPopup->SetType(IMessagePopup::kTypeWarning);
                      if (DeclarativeUI::SmartComponent* message = mPopup->GetMessage())
                      {
                          message->setVisible(!mInfoText.empty());
                          message->SetText(mInfoText);
                      }
                      mPopup->SetMessage(mInfoText);
                      const juce::Component::SafePointer<ConfirmationButton> self(this);
                      const std::pair<const char*, std::function<bool()>> answers[] = {
                          {"Ok",
                           [self]
                           {
                               if (ConfirmationButton* button = self.getComponent())
                               {
                                   button->Confirm();
                               }
                               return true;
                           }},
                          {"Cancel", [] { return true; }}};
                      for (size_t i = 0; i < 2; ++i)
                      {
                          IMessagePopup::ButtonSlot& slot = mPopup->GetButtonSlot(i);
                          if (slot.mButton != nullptr)
                          {
                              slot.mButton->SetText(answers[i].first);
                              slot.mButton->ShowComponent();
                              slot.mButton->setVisible(true);
                          }
                          slot.mCallback = answers[i].second;
                          slot.mCloses = true;
                      }
                      mPopup->OpenComponent();
                  });
}

void ConfirmationButton::Confirm()
{
    if (mKeptPress == nullptr)
    {
        return;
    }
    // The kept press belongs to this button: it is replayed here only.
    const juce::MouseEvent press = *mKeptPress;
    const juce::Component::BailOutChecker checker(this);
    if (Reacts())
    {
        const bool taken =
            GetControllerChecked(0).NotifyTouched(press.mods.isRightButtonDown(), false);
        if (!taken)
        {
            if (PassesClickFilter(press))
            {
                SetToggleState(!GetToggleState());
                if (checker.shouldBailOut())
                {
                    return;
                }
            }
            SmartComponent::mouseDown(press);
            if (checker.shouldBailOut())
            {
                return;
            }
            WriteValueFromState();
            if (checker.shouldBailOut())
            {
                return;
            }
            // The release, which also gives the component its mouse-up handling.
            if (!HandleButtonRelease(press))
            {
                return;
            }
            if (!IsToggle() && !IsDeveloperClick(press))
            {
                WriteValueFromState();
                if (checker.shouldBailOut())
                {
                    return;
                }
            }
        }
    }
    mKeptPress.reset();
}
} // namespace Kestavo::JuceKestavoLib
