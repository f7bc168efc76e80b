/*
 * Links a button press to a popup menu and keeps three tip parameters in step with it. A press
 * runs mouseDown, which fills the menu from the current parameter values, waits for the answer and
 * passes it to HandleChoice; that either writes parameters or asks the message popup before the
 * remove signal is emitted. Separately, listener callbacks from a second button drive the hover
 * parameter. InitAfterAllGUILoaded has to run before the hover preview or the removal can work,
 * because it looks both components up. Either of them, and the menu itself, can disappear while in
 * use, so pointers are checked again after each step that may run other code.
 */
#include "widgets/logic/HighlightMenu.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kPopupName = "MessagePopup";
} // namespace

const std::vector<std::string>& HighlightMenu::RoleNames()
{
    // Built once on the first call, so the returned reference stays valid for the whole run. The
    // order must follow the Role enum, since a role is used as an index: kEdit is 1 and names[1]
    // is "highlight-edit".
    static const std::vector<std::string> names{"highlight-on", "highlight-edit",
                                                "highlight-hover"};
    return names;
}

HighlightMenu::HighlightMenu(const std::string& name,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::string>& titles,
                             const std::vector<int32_t>& ids, std::string hoverButtonName)
    : Button(name, true)
    , IViewControlledWithParamList(generator, this, RoleNames(), kRoleCount, titles, ids)
    , ISmartComponentListener(name)
    , mHoverButtonName(std::move(hoverButtonName))
{
    // Pairs with the UnregisterSignal in the destructor; both must use the same name.
    RegisterSignal("RemoveAll", &mRemoveAll);
    // Every role is checked here once, because IsOn, Write and the click handler index mParamList
    // by role without checking again.
    for (size_t role = 0; role < kRoleCount; ++role)
    {
        CheckRequiredParam(role);
    }
}

HighlightMenu::~HighlightMenu()
{
    // The safe pointer is null if the hover button was deleted first or never found, and then
    // there is no listener entry to take back.
    if (DeclarativeUI::SmartComponent* hover = mHoverButton.getComponent())
    {
        hover->RemoveListener(this);
    }
    UnregisterSignal("RemoveAll");
}

std::unique_ptr<HighlightMenu> HighlightMenu::Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    // The predefined style is handed to the lookup of "button" below, next to the node itself.
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::string hoverButton = shared.GetRequiredAttribute("button", node, style, "");
    auto menu =
        std::make_unique<HighlightMenu>(name, shared.GetParameterControllerGenerator(),
                                        params.mTitles, params.mIds, std::move(hoverButton));
    menu->SetToggleAttributes(toggle);
    return menu;
}

IMessagePopup* HighlightMenu::GetMessagePopup() const
{
    // mMessagePopup is a plain pointer and does not notice a deletion. mPopupComponent refers to
    // the same object and turns null with it, so it decides whether the plain pointer may be
    // handed out.
    return mPopupComponent != nullptr ? mMessagePopup : nullptr;
}

void HighlightMenu::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    Button::InitAfterAllGUILoaded(shared);
    // 1.
    if (DeclarativeUI::SmartComponent* hover = shared.FindComponent(mHoverButtonName))
    {
        mHoverButton = hover;
        hover->AddListener(this);
    }
    // 2.
    mPopupComponent = nullptr;
    // Both pointers are reset before the lookup, so a repeated call that finds no popup does not
    // keep the earlier one.
    mMessagePopup = nullptr;
    if (DeclarativeUI::SmartComponent* popup = shared.FindComponent(kPopupName))
    {
        // The lookup goes by name alone, so the class has to be verified. A missing popup is
        // accepted and leaves both pointers null; a component of another class under that name
        // throws.
        auto* typed = dynamic_cast<MessagePopup*>(popup);
        if (typed == nullptr)
        {
            KESTAVO_THROW(std::string("Mandatory component ") + kPopupName + " has wrong type.");
        }
        mPopupComponent = popup;
        mMessagePopup = typed;
    }
}

bool HighlightMenu::IsOn(Role role)
{
    // The parameter is a float read as a switch: 0.51 is on, while exactly 0.5 is off.
    return GetController(mParamList[role]).GetValue() > 0.5f;
}

void HighlightMenu::Write(Role role, float value)
{
    SetValue(mParamList[role], value, false);
}

void HighlightMenu::FillMenu(juce::PopupMenu& menu)
{
    const bool show = IsOn(kOn);
    const bool edit = IsOn(kEdit);
    menu.addSectionHeader("Sound Design Tips");
    menu.addItem(kShowTips, "Show Tips", true, show);
    menu.addItem(kEditTips, "(Advanced) Edit Tips", true, edit);
    menu.addSeparator();
    menu.addItem(kRemoveAll, "Remove All", true, false);
}

void HighlightMenu::HandleChoice(int32_t choice)
{
    switch (choice)
    {
        case kShowTips:
            // Toggles through the threshold, so an in-between value is settled at an end: 0.7
            // counts as on and becomes 0, 0.3 becomes 1.
            Write(kOn, IsOn(kOn) ? 0.0f : 1.0f);
            break;
        case kEditTips:
            if (IsOn(kEdit))
            {
                // Leaving edit mode does not touch kOn, so the tips stay visible if they were.
                Write(kEdit, 0.0f);
            }
            else
            {
                // Editing shows the tips too.
                Write(kEdit, 1.0f);
                Write(kOn, 1.0f);
            }
            break;
        case kRemoveAll:
            ConfirmRemoveAll();
            break;
        default:
            break;
    }
}

void HighlightMenu::ConfirmRemoveAll()
{
    // Without a popup nobody can confirm, so nothing is removed.
    IMessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
    {
        return;
    }
    popup->SetType(IMessagePopup::kTypeDelete);
    if (DeclarativeUI::SmartComponent* message = popup->GetMessage())
    {
        message->setVisible(true);
        message->SetText(kConfirmation);
    }
    popup->SetMessage(kConfirmation);
    IMessagePopup::ButtonSlot& ok = popup->GetButtonSlot(0);
    if (ok.mButton != nullptr)
    {
        ok.mButton->SetText("Ok");
        ok.mButton->ShowComponent();
    }
    // The menu may be gone (a rebuilt editor) when the user answers.
    const juce::Component::SafePointer<HighlightMenu> self(this);
    // The callback is stored in the popup and runs after this method has returned, so it holds a
    // copy of the safe pointer and not this. If the menu is gone, the answer is still true but no
    // signal is emitted.
    ok.mCallback = [self]
    {
        if (HighlightMenu* menu = self.getComponent())
        {
            Signals::Emit(&menu->mRemoveAll);
        }
        return true;
    };
    IMessagePopup::ButtonSlot& cancel = popup->GetButtonSlot(1);
    if (cancel.mButton != nullptr)
    {
        cancel.mButton->SetText("Cancel");
        cancel.mButton->ShowComponent();
    }
    // Assigned even though it does nothing, because it replaces whatever callback the slot held
    // before.
    cancel.mCallback = [] { return true; };
    // Shown last, once texts and callbacks are in place.
    popup->GetComponent().ShowComponent();
}

void HighlightMenu::mouseDown(const juce::MouseEvent& event)
{
    // Tells whether this component has been deleted. It is asked after each call below that can
    // run foreign code, before any member is touched again.
    const juce::Component::BailOutChecker checker(this);
    Button::mouseDown(event);
    if (checker.shouldBailOut() || !Reacts())
    {
        return;
    }
    juce::PopupMenu menu;
    FillMenu(menu);
    menu.setLookAndFeel(&getLookAndFeel());
    // Blocks until the menu is closed while messages continue to be handled, so the editor can be
    // torn down in the meantime. The result is the chosen item id, or 0 when dismissed.
    const int result = menu.showMenu(juce::PopupMenu::Options().withTargetComponent(this));
    if (checker.shouldBailOut())
    {
        return;
    }
    // A standard exception from a parameter write or a signal listener is logged here and does not
    // travel on into the mouse event dispatch.
    try
    {
        HandleChoice(result);
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "[HighlightMenu] ", getName().toStdString(), ": ",
                  error.what());
    }
    if (checker.shouldBailOut())
    {
        return;
    }
    // The menu took the mouse: the release and the exit never reach the button otherwise.
    mouseUp(event);
    if (!checker.shouldBailOut())
    {
        mouseExit(event);
    }
}

bool HighlightMenu::IsHoverButton(const DeclarativeUI::SmartComponent* component) const
{
    // The null test matters: once the hover button is gone the safe pointer is null too, and a
    // null component would otherwise compare equal to it.
    return component != nullptr && component == mHoverButton.getComponent();
}

void HighlightMenu::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                            const juce::MouseEvent&)
{
    if (IsHoverButton(component))
    {
        // After a click the preview takes over the state of the tips: with kOn at 1 the highlight
        // stays, with kOn at 0 it goes out although the pointer is still over the button.
        Write(kHover, GetController(mParamList[kOn]).GetValue());
    }
}

void HighlightMenu::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                               const juce::MouseEvent&)
{
    if (IsHoverButton(component))
    {
        // The value is written before the signal, so listeners that read the parameter find the
        // new state. The exit handler keeps the same order.
        Write(kHover, 1.0f);
        Signals::Emit(GetDiscreteParameterValueChangedSignal(), 1);
    }
}

void HighlightMenu::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                              const juce::MouseEvent&)
{
    if (IsHoverButton(component))
    {
        Write(kHover, 0.0f);
        Signals::Emit(GetDiscreteParameterValueChangedSignal(), 0);
    }
}

void HighlightMenu::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (IsHoverButton(component))
    {
        // From here on the destructor skips RemoveListener for the component being deleted.
        mHoverButton = nullptr;
    }
}
} // namespace Kestavo::JuceKestavoLib
