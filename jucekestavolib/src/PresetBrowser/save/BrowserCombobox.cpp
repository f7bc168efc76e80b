/*
 * Joins a text box and a button into one combo box that offers either preset types with their
 * subtypes or preset pack names. The two children are found by name once they have been loaded,
 * and this object listens to both. A click or the Down key reads the choices afresh, builds a
 * menu, and turns the chosen number back into a text or the start of a new entry. The numbers have
 * meaning only with the lists filled on the way, so refresh, build and choice must follow in that
 * order. Finished edits go on to this object's own listeners.
 */
#include "PresetBrowser/save/BrowserCombobox.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/ProductTable.h"
#include "Vocabulary/TypeTaxonomy.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/TextBox.h"
#include "widgets/frame/buttons/ButtonBase.h"

#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// The user banks, and in sound-design mode every bank shown presets use (factory ones too).
constexpr std::int32_t kUserBanks = 1;
constexpr std::int32_t kAnyOrigin = 2;
constexpr std::int32_t kAnyMode = 2;

// Used in the constructor's initialiser list, so a missing manager ends construction with an
// exception, and a finished combo box holds a non-null controller.
PresetBrowserController* RequireBrowserController(IPresetManager* manager)
{
    if (manager == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    return &manager->GetPresetBrowserControllerOrThrow();
}
} // namespace

BrowserCombobox::BrowserCombobox(const std::string& name, IPresetManager* manager,
                                 bool fixedButtonWidth)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mBrowserController(RequireBrowserController(manager))
    , mPresetManager(manager)
    , mFixedButtonWidth(fixedButtonWidth)
{
    RegisterSlot<void()>("SetEllipsis", [this] { SetEllipsis(); });
    RegisterSlot<void()>("SetNoEllipsis", [this] { SetNoEllipsis(); });
    RegisterSignal("TextIsEditable", &mTextIsEditable);
}

// Takes this object off both children's listener lists, so neither can call back into it once it
// is gone. The pointers are null if UpdateAfterChildrenLoading has not run or found no such child.
BrowserCombobox::~BrowserCombobox()
{
    if (mTextBox != nullptr)
    {
        mTextBox->RemoveListener(this);
    }
    if (mButton != nullptr)
    {
        mButton->RemoveListener(this);
    }
}

std::unique_ptr<BrowserCombobox> BrowserCombobox::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared,
                                                         IPresetManager* manager)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const bool fixed =
        ReadBoolAttribute("fixed-button-w", node, style, false, shared.GetDoubleConstants());
    auto combobox = std::make_unique<BrowserCombobox>(name, manager, fixed);
    const std::string itemType = ReadRequiredAttribute("item-type", node, style, "");
    // Any other item type gives kNoItemType, for which RefreshItems fills in nothing and the menu
    // stays empty.
    combobox->mItemType = itemType == "Types" ? kTypes : itemType == "Packs" ? kPacks : kNoItemType;
    return combobox;
}

void BrowserCombobox::UpdateAfterChildrenLoading()
{
    for (int i = 0; i < getNumChildComponents(); ++i)
    {
        auto* child = dynamic_cast<SmartComponent*>(getChildComponent(i));
        if (child == nullptr)
        {
            continue;
        }
        const std::string childName = child->getName().toStdString();
        // The name decides the role and the type is checked afterwards: a name containing "text"
        // must belong to a TextBox, and "button" is looked for only when "text" is absent. A wrong
        // type throws, but a child that is missing altogether leaves a null pointer, which the
        // other methods check for.
        if (childName.find("text") != std::string::npos)
        {
            auto* textBox = dynamic_cast<TextBox*>(child);
            if (textBox == nullptr)
            {
                KESTAVO_THROW(std::string("[BrowserCombobox] Missing mandatory component <") +
                              "textbox" + "> in BrowserCombobox");
            }
            mTextBox = textBox;
            mTextBox->SetInputRestrictions(0, TextBox::kLimitedCharacters);
            mTextBox->SetSelectAllOnActivate(false);
            // A focus loss after an edit ends the edit: a " + New" left empty falls back.
            mTextBox->SetCommitOnFocusLost(true);
            mTextBox->setEnabled(true);
            mTextBox->AddListener(this);
        }
        else if (childName.find("button") != std::string::npos)
        {
            auto* button = dynamic_cast<ButtonBase*>(child);
            if (button == nullptr)
            {
                KESTAVO_THROW("[BrowserCombobox] Missing mandatory component <button> or <ibutton> "
                              "in BrowserCombobox");
            }
            mButton = button;
            mButton->AddListener(this);
        }
    }
    SetReturnKeyClicks(false);
    if (mTextBox != nullptr)
    {
        mTextBox->SetReturnKeyClicks(false);
    }
}

void BrowserCombobox::SetText(std::string_view text)
{
    if (mTextBox != nullptr)
    {
        mTextBox->SetText(text);
    }
    repaint();
}

std::string BrowserCombobox::GetComboText() const
{
    return mTextBox != nullptr ? mTextBox->GetBoxText() : std::string();
}

void BrowserCombobox::SetTextEditing(bool on)
{
    if (mTextBox == nullptr)
    {
        return;
    }
    // Handlers of TextIsEditable may delete this component. The checker notices that, and no
    // member may be touched after the signal until it has been asked.
    const juce::Component::BailOutChecker checker(this);
    if (!on)
    {
        mTextBox->CommitText();
        mTextBox->SetActive(false);
    }
    mTextBox->GetEditor().setEnabled(on);
    mTextBox->SetEditable(on);
    mTextBox->ApplyStateColours(mTextBox->IsActive());
    Signals::EmitCatching(getName().toStdString(), "TextIsEditable", &mTextIsEditable, on ? 1 : 0);
    if (checker.shouldBailOut())
    {
        return;
    }
    // Only a Types box takes the focus here, ready for a new name. For pack boxes, which
    // enablementChanged also switches to editing, this step leaves the focus where it is.
    if (on && mItemType == kTypes)
    {
        mTextBox->SetActive(true);
        mTextBox->GrabFocusAndSelectAll();
    }
}

void BrowserCombobox::RefreshItems()
{
    if (mItemType == kTypes)
    {
        mItems.clear();
        for (const auto& entry : GetTypeTaxonomy(ProductTable::kThisInstrumentId))
        {
            mItems.push_back(entry.first);
        }
    }
    else if (mItemType == kPacks)
    {
        const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
        mItems = soundDesign ? mBrowserController->GetPackNames(kAnyOrigin, kAnyMode,
                                                                ProductTable::kThisInstrumentId)
                             : mBrowserController->GetPackNamesByFactory(kUserBanks);
    }
}

juce::PopupMenu BrowserCombobox::BuildMenu()
{
    juce::PopupMenu menu;
    if (mItemType != kTypes)
    {
        const std::string current = GetComboText();
        for (size_t i = 0; i < mItems.size(); ++i)
        {
            // Numbers start at 1 because JUCE returns 0 for a dismissed menu. The tick compares
            // texts, so a typed name that matches no pack leaves the menu without a tick.
            menu.addItem(static_cast<int>(i) + 1, ToJuceString(mItems[i]), true,
                         mItems[i] == current);
        }
        return menu;
    }
    // These two lists run in parallel: the item with number n is the subtype at n - 1 and belongs
    // to the type at the same position. ApplyMenuChoice reads them after the menu has closed.
    mShownSubtypes.clear();
    mShownSubtypeTypes.clear();
    std::vector<juce::PopupMenu> submenus(mItems.size());
    for (size_t t = 0; t < mItems.size(); ++t)
    {
        for (const std::string& subtype : mBrowserController->mModel.GetSubtypesOfType(
                 mItems[t], ProductTable::kThisInstrumentId))
        {
            mShownSubtypes.push_back(subtype);
            mShownSubtypeTypes.push_back(mItems[t]);
            submenus[t].addItem(static_cast<int>(mShownSubtypes.size()), ToJuceString(subtype));
        }
    }
    // The numbers for new entries begin after the last subtype, so all subtypes must be counted
    // first, hence the second loop. With two types holding 2 and 1 subtypes, the subtypes get 1 to
    // 3 and the new entries 4 and 5.
    const int subtypeCount = static_cast<int>(mShownSubtypes.size());
    for (size_t t = 0; t < mItems.size(); ++t)
    {
        submenus[t].addItem(subtypeCount + 1 + static_cast<int>(t), kNewEntry);
        // addSubMenu takes the menu by value, so the new entry has to be in it already.
        menu.addSubMenu(ToJuceString(mItems[t]), submenus[t]);
    }
    return menu;
}

void BrowserCombobox::ShowMenu()
{
    RefreshItems();
    juce::PopupMenu menu = BuildMenu();
    menu.setLookAndFeel(&getLookAndFeel());
    const int chosen =
        mMenuChooser ? mMenuChooser(menu) : DeclarativeUI::ShowMenuModally(menu, this);
    ApplyMenuChoice(chosen);
}

// Undoes the numbering of BuildMenu. 0, which stands for a dismissed menu, and numbers past the
// end change nothing.
void BrowserCombobox::ApplyMenuChoice(int32_t id)
{
    if (id <= 0 || mTextBox == nullptr)
    {
        return;
    }
    if (mItemType != kTypes)
    {
        if (static_cast<size_t>(id) > mItems.size())
        {
            return;
        }
        mChosenIndex = id - 1;
        mTextBox->SetText(mItems[static_cast<size_t>(id - 1)]);
        mTextBox->NotifyTextValidated(true);
        return;
    }
    const auto subtypeCount = static_cast<int32_t>(mShownSubtypes.size());
    if (id <= subtypeCount)
    {
        // Ends a new entry, so the next click on the text opens the menu again.
        mNewEntry = false;
        mRememberedType = mShownSubtypeTypes[static_cast<size_t>(id - 1)];
        mTextBox->SetText(mShownSubtypes[static_cast<size_t>(id - 1)]);
        mTextBox->NotifyTextValidated(true);
        return;
    }
    // With 3 subtypes and 2 types, number 5 gives 5 - 3 - 1 = 1, the second type; 6 gives 2 and is
    // turned away below.
    const int32_t typeIndex = id - subtypeCount - 1;
    if (typeIndex >= static_cast<int32_t>(mItems.size()))
    {
        return;
    }
    // Kept so that onSmartComponentTextEditEnded can return to the earlier type if the new name is
    // left empty.
    mPreviousType = mRememberedType;
    mRememberedType = mItems[static_cast<size_t>(typeIndex)];
    mTextBox->SetText("");
    // The false suppresses the editor's change message, so its listeners do not take the emptying
    // for typing.
    mTextBox->GetEditor().setText({}, false);
    SetTextEditing(true);
    mNewEntry = true;
}

void BrowserCombobox::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
    {
        return;
    }
    const bool onButton = mButton != nullptr && component == mButton;
    const bool onText = mTextBox != nullptr && component == mTextBox;
    // On a Types box the text works like the button until a new entry is begun; from then on a
    // click goes on with the edit. Clicks on the text of a pack box do nothing here.
    if (onButton || (onText && mItemType == kTypes && !mNewEntry))
    {
        ShowMenu();
        return;
    }
    if (onText && mItemType == kTypes && mNewEntry)
    {
        SetTextEditing(true);
    }
}

void BrowserCombobox::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent& event)
{
    NotifyListeners("onSmartComponentDoubleClicked",
                    [this, &event](DeclarativeUI::ISmartComponentListener& listener)
                    { listener.onSmartComponentDoubleClicked(this, event); });
}

void BrowserCombobox::onSmartComponentTextEditEnded(SmartComponent* component, bool accepted)
{
    if (component != mTextBox || mTextBox == nullptr)
    {
        return;
    }
    // Must come before the notification, so that listeners already find the restored type.
    if (mItemType == kTypes && GetComboText().empty() && !mPreviousType.empty())
    {
        mRememberedType = mPreviousType;
    }
    // A false result ends the method at once, before any member is used again.
    if (!NotifyListeners("onSmartComponentTextEditEnded",
                         [this, accepted](DeclarativeUI::ISmartComponentListener& listener)
                         { listener.onSmartComponentTextEditEnded(this, accepted); }))
    {
        return;
    }
    if (mItemType == kTypes)
    {
        SetTextEditing(false);
    }
}

void BrowserCombobox::onSmartComponentReturnKey(SmartComponent* component)
{
    if (component != mTextBox)
    {
        return;
    }
    NotifyListeners("onSmartComponentReturnKey",
                    [this](DeclarativeUI::ISmartComponentListener& listener)
                    { listener.onSmartComponentReturnKey(this); });
}

bool BrowserCombobox::onSmartComponentUpDownKey(SmartComponent* component, bool up)
{
    // Down on the button opens the menu and counts as handled; for the rest, false reports the key
    // as unhandled.
    if (up || mButton == nullptr || component != mButton)
    {
        return false;
    }
    ShowMenu();
    return true;
}

bool BrowserCombobox::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::downKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown() && !mods.isCommandDown() && mButton != nullptr)
    {
        ShowMenu();
        return true;
    }
    return SmartComponent::keyPressed(key);
}

void BrowserCombobox::focusGained(FocusChangeType cause)
{
    GuardCallback("focusGained",
                  [this]
                  {
                      if (mTextBox != nullptr)
                      {
                          mTextBox->GrabFocusAndSelectAll();
                      }
                  });
    SmartComponent::focusGained(cause);
}

void BrowserCombobox::focusLost(FocusChangeType cause)
{
    GuardCallback("focusLost",
                  [this]
                  {
                      if (mTextBox != nullptr)
                      {
                          mTextBox->CommitAndDeactivate();
                      }
                  });
    SmartComponent::focusLost(cause);
}

void BrowserCombobox::Narrow(bool narrow)
{
    if (mTextBox == nullptr)
    {
        return;
    }
    const int height = getHeight();
    // Moves the width by one component height. At height 20 a text box of 200 shrinks to 180 and
    // widens back to 200. The callers keep mEllipsis in step so that the two directions alternate.
    mTextBox->SetWidth(mTextBox->getWidth() + (narrow ? -height : height));
    if (!mFixedButtonWidth && mButton != nullptr)
    {
        mButton->SetWidth(height);
    }
}

void BrowserCombobox::enablementChanged()
{
    GuardCallback("enablementChanged",
                  [this]
                  {
                      const bool enabled = isEnabled();
                      const bool ellipsizes =
                          mTextBox != nullptr && mTextBox->GetTextPart().GetEllipsize();
                      if (!enabled)
                      {
                          if (mTextBox != nullptr)
                          {
                              mTextBox->setEnabled(false);
                              mTextBox->SetActive(false);
                          }
                          if (mButton != nullptr)
                          {
                              mButton->setEnabled(false);
                              mButton->setVisible(false);
                          }
                          // The button is hidden now, so the text box takes back its room; the
                          // flag stops a second widening.
                          if (ellipsizes && mEllipsis)
                          {
                              Narrow(false);
                              mEllipsis = false;
                          }
                      }
                      else
                      {
                          // Pack boxes can be typed in at once, while a Types box is read-only
                          // until a new entry is chosen from its menu.
                          SetTextEditing(mItemType != kTypes);
                          if (mTextBox != nullptr)
                          {
                              mTextBox->setEnabled(true);
                              mTextBox->ApplyStateColours(true);
                          }
                          if (mButton != nullptr)
                          {
                              mButton->setEnabled(true);
                              mButton->setVisible(true);
                          }
                          if (ellipsizes && !mEllipsis)
                          {
                              Narrow(true);
                              mEllipsis = true;
                          }
                      }
                      repaint();
                  });
    SmartComponent::enablementChanged();
}

void BrowserCombobox::SetEllipsis()
{
    // Without the flag check a repeated call would shrink the text box by another height.
    if (mEllipsis || mTextBox == nullptr || !mTextBox->GetTextPart().GetEllipsize())
    {
        return;
    }
    mEllipsis = true;
    Narrow(true);
}

void BrowserCombobox::SetNoEllipsis()
{
    if (!mEllipsis)
    {
        return;
    }
    mEllipsis = false;
    Narrow(false);
}
} // namespace Kestavo::JuceKestavoLib
