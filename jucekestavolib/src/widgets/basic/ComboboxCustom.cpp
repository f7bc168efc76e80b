/*
 * Shows a combo box's items as buttons inside a separate window component instead of a popup menu.
 * A press or a slot opens the window, and the buttons' clicks come back through the listener
 * callbacks, which write the parameter, hide the window and emit the chosen item. The item buttons
 * are looked up by name and stored at their item's index, so a position in that list is also the
 * parameter item. The window and its buttons are held as plain pointers that this class does not
 * own: they are dropped when a deletion is reported, and listening stops in the destructor. The
 * open flag gates the click handling, because the listeners stay registered while the window is
 * hidden.
 */
#include "widgets/basic/ComboboxCustom.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/basic/WidgetLog.h"
#include "widgets/frame/buttons/ButtonBase.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A number attribute that is on when its integer part is above 0; the default when absent. */
bool ReadPositiveSwitch(const char* name, const XmlNode* node, const XmlNode* style,
                        bool defaultValue, const DoubleConstantMap& constants)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return defaultValue;
    }
    // The fraction is cut off before the test, so 0.9 counts as off, 1 and 1.5 as on, and a
    // negative number as off.
    return std::trunc(JuceKestavoLib::Detail::EvaluateAttribute(attribute, &constants)) > 0.0;
}
} // namespace

// Only stores the window pointer; InitCustomComponent must follow to check it, start listening and
// register the slots.
ComboboxCustom::ComboboxCustom(const std::string& name,
                               DeclarativeUI::IParameterControllerGenerator* generator, int32_t id,
                               DeclarativeUI::SmartComponent* window)
    : Combobox(name, generator, id)
    , DeclarativeUI::ISmartComponentListener(name + "_Listener")
    , mReferenceName(name)
    , mWindow(window)
{
}

ComboboxCustom::~ComboboxCustom()
{
    StopListening();
}

// Takes this object off every component it listens to, so that none keeps a pointer to a destroyed
// combo box. Entries are null for items without a button, hence the test in the loop.
void ComboboxCustom::StopListening()
{
    for (ButtonBase* button : mItemButtons)
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    mItemButtons.clear();
    if (mWindow != nullptr)
    {
        mWindow->RemoveListener(this);
    }
    if (mCloseButton != nullptr)
    {
        mCloseButton->RemoveListener(this);
    }
}

// Builds the combo box from its XML node. Throws when "custom-comp" is absent or names a component
// that is not registered yet.
std::unique_ptr<ComboboxCustom> ComboboxCustom::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const XmlAttribute* custom = GetAttributeFromNodeOrStyle("custom-comp", node, style);
    if (custom == nullptr)
    {
        ThrowRequiredAttribute("custom-comp", "");
    }
    const std::string windowName = shared.ResolveConstant(AttributeText(custom));
    // Components are registered as they are built: the window must come before the combo box.
    DeclarativeUI::SmartComponent* window = shared.FindComponent(windowName);
    if (window == nullptr)
    {
        KESTAVO_THROW("The custom component " + windowName + " has not been found.");
    }
    auto combobox = std::make_unique<ComboboxCustom>(name, shared.GetParameterControllerGenerator(),
                                                     params.mMainParamId, window);
    combobox->InitCustomComponent();
    combobox->SetComboboxAttributes(node, shared, params, true);

    std::vector<std::string> containers =
        shared.SplitAttributeList("rf-container-ref", node, style, ";");
    DeclarativeUI::ReferencePosition& position = combobox->mReferencePosition;
    // Without this attribute the combo box itself stays the reference, as InitCustomComponent
    // entered it.
    if (!containers.empty())
    {
        position.mReferences.clear();
        for (const std::string& container : containers)
        {
            if (DeclarativeUI::SmartComponent* found = shared.FindComponent(container))
            {
                position.mReferences[combobox->mReferenceName] = found;
            }
        }
        combobox->mContainerNames = std::move(containers);
    }
    position.ReadAttributes(node, style, name, shared);

    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // Concerns clicks on the window itself; a click on an item button is governed by
    // "close-on-double-click" instead.
    combobox->mCloseOnClick = ReadPositiveSwitch("close-on-click", node, style, true, constants);
    combobox->mSetItemText = ReadBoolAttribute("set-item-text", node, style, false, constants);
    if (const XmlAttribute* text = GetAttributeFromNodeOrStyle("custom-comp-text", node, style))
    {
        combobox->mWindowText = shared.ResolveConstant(AttributeText(text));
    }
    combobox->mCloseOnDoubleClick =
        ReadPositiveSwitch("close-on-double-click", node, style, false, constants);
    // Decides how GetItemButtonName forms names, so it has to be set before the item buttons are
    // looked up.
    combobox->mItemUsesTextArray =
        ReadBoolAttribute("item-use-text-array", node, style, false, constants);
    return combobox;
}

// Connects the combo box to its window and makes itself the position reference. Throws when the
// window is null or is not a ReferencePositionHandler; a listener already added by then is removed
// by the destructor.
void ComboboxCustom::InitCustomComponent()
{
    const std::string name = getName().toStdString();
    if (mWindow == nullptr)
    {
        KESTAVO_THROW("The window associated to ComboboxCustom " + name +
                      " has not been found. It needs to be defined in the root XML");
    }
    mWindow->AddListener(this);
    mWindowHandler = dynamic_cast<DeclarativeUI::ReferencePositionHandler*>(mWindow);
    if (mWindowHandler == nullptr)
    {
        KESTAVO_THROW("The window associated to ComboboxCustom " + name +
                      " needs to be a ReferencePositionHandler.");
    }
    mReferencePosition.mReferences[name] = this;
    mReferencePosition.mCurrentReference = name;
    mReferenceName = name;
    const std::string closeName = mWindow->getName().toStdString() + "_Close";
    // The close button is optional: for a window named "Menu" it is the ButtonBase called
    // "Menu_Close", and the pointer stays null when there is none.
    mCloseButton = dynamic_cast<ButtonBase*>(mWindow->FindChildByName(closeName, true));
    if (mCloseButton != nullptr)
    {
        mCloseButton->AddListener(this);
    }
    // The text argument is ignored; the slot exists in two forms so that signals with and without
    // a string can open the window.
    RegisterSlot<void(const std::string&)>("OpenCustomComp",
                                           [this](const std::string&) { OpenCustomComponent(); });
    RegisterSlot<void()>("OpenCustomCompVoid", [this] { OpenCustomComponent(); });
    RegisterSlot<void()>("CloseCustomComp",
                         [this]
                         {
                             if (mWindow != nullptr)
                             {
                                 mWindow->HideComponent();
                             }
                         });
}

// The name under which an item's button is searched. For a window "Menu", item 0 gives
// "Menu_Item1", as the number starts at 1; with "item-use-text-array" an item whose text is "Sine"
// gives "Menu_Sine".
std::string ComboboxCustom::GetItemButtonName(int32_t item)
{
    const std::string window = mWindow != nullptr ? mWindow->getName().toStdString() : "";
    if (mItemUsesTextArray)
    {
        const std::vector<std::string> items = GetTextArray();
        const std::string text = item >= 0 && static_cast<size_t>(item) < items.size()
                                     ? items[static_cast<size_t>(item)]
                                     : std::string();
        return window + "_" + text;
    }
    return window + "_Item" + std::to_string(item + 1);
}

// Looks up one button per item and listens to it. The old buttons are released first, so a rebuild
// leaves no registration on a button that is no longer listed.
void ComboboxCustom::BuildItemButtons()
{
    for (ButtonBase* button : mItemButtons)
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    mItemButtons.clear();
    if (mWindow == nullptr)
    {
        return;
    }
    const uint32_t count = ItemCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* button = dynamic_cast<ButtonBase*>(
            mWindow->FindChildByName(GetItemButtonName(static_cast<int32_t>(i)), true));
        if (button != nullptr)
        {
            button->AddListener(this);
        }
        // Null is stored too: it keeps the list index equal to the item and the list size equal to
        // the item count, which OpenCustomComponent compares.
        mItemButtons.push_back(button);
    }
}

void ComboboxCustom::RefreshItemButtons()
{
    if (!mWindowText.empty() && mWindow != nullptr)
    {
        mWindow->SetText(mWindowText);
    }
    // This is -1 when the list does not show the current value; then no button is toggled on.
    const int32_t current = GetParamIdxDisplayed();
    const std::vector<int32_t>& paramToDisplay = GetParamToDisplay();
    for (size_t i = 0; i < mItemButtons.size(); ++i)
    {
        ButtonBase* button = mItemButtons[i];
        if (button == nullptr)
        {
            continue;
        }
        button->SetToggleState(static_cast<int32_t>(i) == current);
        button->setEnabled(!IsItemDisabled(i));
        // Items left out of the display order have no place in the window either.
        button->setVisible(i >= paramToDisplay.size() || paramToDisplay[i] != -1);
        if (mSetItemText)
        {
            button->SetText(GetItemText(static_cast<int32_t>(i)));
        }
    }
    if (current >= 0 && static_cast<size_t>(current) < mItemButtons.size() &&
        mItemButtons[static_cast<size_t>(current)] != nullptr)
    {
        mItemButtons[static_cast<size_t>(current)]->SetToggleState(true);
    }
}

// Brings the buttons up to date before the window shows, looking them up again if the number of
// items has changed since the last build.
void ComboboxCustom::OpenCustomComponent()
{
    mOpen = true;
    if (mItemButtons.size() != ItemCount())
    {
        BuildItemButtons();
    }
    RefreshItemButtons();
    if (mWindow != nullptr && mWindowHandler != nullptr)
    {
        // The window's handler gets this combo box's position on each opening, replacing whatever
        // it held before, and it must have it before the window is shown.
        mWindowHandler->GetReferencePosition() = mReferencePosition;
        mWindow->ShowComponent();
    }
}

void ComboboxCustom::HideWindow()
{
    if (mWindow != nullptr)
    {
        mWindow->HideComponent();
    }
    mOpen = false;
}

// Returns the item whose button this is, or -1 for a component that is not an item button. Null
// entries are skipped.
int32_t ComboboxCustom::FindItemButton(const DeclarativeUI::SmartComponent* component) const
{
    for (size_t i = 0; i < mItemButtons.size(); ++i)
    {
        if (mItemButtons[i] != nullptr && mItemButtons[i] == component)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void ComboboxCustom::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback(
        "mouseDown",
        [this, &event]
        {
            DeclarativeUI::IParameterController& controller = MainController();
            // The controller hears of each press first; when it reports the press as taken, the
            // window stays closed.
            const bool taken = controller.NotifyTouched(event.mods.isRightButtonDown(), false);
            const bool reacts = ReactsToMouse();
            if (reacts && !taken && controller.HasName() && !GetTextArray().empty())
            {
                // The base handler may lead to this combo box being deleted, so the pointer is
                // checked before the window is opened.
                const juce::Component::SafePointer<ComboboxCustom> self(this);
                // Calls SmartComponent's handler and passes over Combobox's, whose press opens the
                // popup menu.
                SmartComponent::mouseDown(event);
                if (self != nullptr)
                {
                    OpenCustomComponent();
                }
                return;
            }
            if (taken)
            {
                return;
            }
            CLog::Log("parameters", LogLevel::Error, kLogVariable,
                      "isMouseEnabled() = ", reacts ? 1 : 0, kLogVariable,
                      "GetParameterController().IsValid() = ", controller.HasName() ? 1 : 0);
        });
}

void ComboboxCustom::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                             const juce::MouseEvent&)
{
    if (!mOpen || component == nullptr)
    {
        return;
    }
    // Closing is tested before the item lookup, so these clicks never change the parameter.
    if ((mCloseButton != nullptr && component == mCloseButton) ||
        (mCloseOnClick && component == mWindow))
    {
        HideWindow();
        return;
    }
    const int32_t item = FindItemButton(component);
    if (item == -1)
    {
        return;
    }
    // Writing the parameter notifies others, who may delete this combo box; after that no member
    // may be touched.
    const juce::Component::SafePointer<ComboboxCustom> self(this);
    SetParamValueFromIndex(item);
    if (self == nullptr)
    {
        return;
    }
    // With "close-on-double-click" a single click already selects the item, but the window stays
    // open and only the toggle states are renewed.
    if (mCloseOnDoubleClick)
    {
        RefreshItemButtons();
    }
    else
    {
        HideWindow();
    }
    // Emitted last, since a slot may run arbitrary code. The value is the parameter item, not the
    // display index: the button of the third item sends 2.
    EmitOwn("ClickOnItem", mClickOnItem, static_cast<int>(item));
}

// Acts only with "close-on-double-click": it writes the item again, then closes the window and
// emits, with the same deletion check as the single click.
void ComboboxCustom::onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                                   const juce::MouseEvent&)
{
    if (!mOpen || !mCloseOnDoubleClick)
    {
        return;
    }
    const int32_t item = FindItemButton(component);
    if (item == -1)
    {
        return;
    }
    const juce::Component::SafePointer<ComboboxCustom> self(this);
    SetParamValueFromIndex(item);
    if (self == nullptr)
    {
        return;
    }
    HideWindow();
    EmitOwn("ClickOnItem", mClickOnItem, static_cast<int>(item));
}

// Never refuses a change. It serves to notice the window being hidden by other routes than
// HideWindow, such as the "CloseCustomComp" slot, which does not reset the open flag itself.
bool ComboboxCustom::canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component,
                                                       bool visible)
{
    if (component == mWindow && !visible)
    {
        mOpen = false;
    }
    return true;
}

void ComboboxCustom::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mWindow)
    {
        // Its buttons go with it.
        mWindow = nullptr;
        mWindowHandler = nullptr;
        mCloseButton = nullptr;
        mItemButtons.clear();
        mOpen = false;
        return;
    }
    if (component == mCloseButton)
    {
        mCloseButton = nullptr;
    }
    for (ButtonBase*& button : mItemButtons)
    {
        if (button == component)
        {
            // Set to null rather than erased, because erasing would shift the later buttons onto
            // the wrong items.
            button = nullptr;
        }
    }
}

// The buttons are renewed only while the window is visible; a hidden one catches up when
// OpenCustomComponent refreshes it.
void ComboboxCustom::UpdateViewFromModel(int32_t id)
{
    Combobox::UpdateViewFromModel(id);
    if (!mItemButtons.empty() && mWindow != nullptr && mWindow->isVisible())
    {
        RefreshItemButtons();
    }
}

void ComboboxCustom::LayoutChildren()
{
    Combobox::LayoutChildren();
    if (!mOpen || !mReferencePosition.mChangeCompPos || mWindow == nullptr)
    {
        return;
    }
    if (const juce::Component* parent = mWindow->getParentComponent())
    {
        // The position is a fraction of the parent's size, cut to whole pixels, and the window
        // keeps its own size: with a parent 800 wide and mX at 0.25, the left edge is at 200.
        mWindow->setBounds(
            static_cast<int>(static_cast<float>(parent->getWidth()) * mReferencePosition.mX),
            static_cast<int>(static_cast<float>(parent->getHeight()) * mReferencePosition.mY),
            mWindow->getWidth(), mWindow->getHeight());
    }
}

void ComboboxCustom::UpdateAfterChildrenLoading()
{
    BuildItemButtons();
    Combobox::UpdateAfterChildrenLoading();
    if (mWindow != nullptr)
    {
        mReferencePosition.InitRefPosition(*mWindow);
    }
}
} // namespace Kestavo::JuceKestavoLib
