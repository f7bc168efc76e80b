/*
 * Lets the user pick, delete and save velocity curves from a popup menu opened by a list button,
 * and shows the chosen curve in a child editor. A click refreshes the list of curve files, fills a
 * menu with one custom item per curve and runs it; the returned id decides between loading a
 * profile and opening the save dialog. A press on a user item's cross only sets a flag in the
 * menu, and OpenMenu then deletes the file and shows the menu again. The names, user flags and
 * menu items share one order, with menu ids one above the index.
 */
#include "widgets/curves/deprecated/BrowsableVelocityEditor.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "widgets/curves/deprecated/DeprecatedVelocityCurveEditor.h"
#include "widgets/curves/deprecated/VelocityCurveFiles.h"
#include "widgets/dialogs/OkCancelDialog.h"
#include "widgets/frame/buttons/Button.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kLog = "gui";
/** The cross of the symbol font. */
constexpr juce::juce_wchar kCrossGlyph = 0xE905;
/** The item height at the widget's design height. */
constexpr float kDesignItemHeight = 52.0f;
/** The right part of a user item that asks for its deletion. */
constexpr float kDeleteZone = 0.93f;

/** Each of red, green and blue a sixth of the way to white, cut. */
juce::Colour Lightened(juce::Colour colour)
{
    const auto light = [](uint8_t c)
    {
        // Black's 0 becomes 42 (42.5 cut), while 255 stays 255.
        return static_cast<uint8_t>(
            std::trunc(255.0f - (255.0f - static_cast<float>(c)) * 0.8333333f));
    };
    return juce::Colour(light(colour.getRed()), light(colour.getGreen()), light(colour.getBlue()),
                        colour.getAlpha());
}
} // namespace

VelocityCurvePopupItem::VelocityCurvePopupItem(const std::string& name, bool user, bool current,
                                               VelocityCurveMenu& menu)
    : SmartComponent(name)
    , mIconFont(AFont::GetInstance().GetFont("Kestavo.ttf"))
    , mUser(user)
    , mCurrent(current)
    , mMenu(menu)
{
    // The item draws its name itself in PaintSmartComponent.
    SetTextDisplay(false);
}

bool VelocityCurvePopupItem::IsHighlighted() const
{
    // The highlight state belongs to the JUCE wrapper that addCustomItem puts around the item.
    // Outside a menu there is no such parent and the item counts as not highlighted.
    const auto* wrapper =
        dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent());
    return wrapper != nullptr && wrapper->isItemHighlighted();
}

void VelocityCurvePopupItem::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const auto w = static_cast<float>(getWidth());
    const int h = getHeight();
    const juce::Colour colour =
        IsHighlighted() || mCurrent ? mHighlightTextColour : GetTextPart().GetColour();
    g.setColour(colour);
    g.setFont(GetTextPart().GetFont().withHeight(0.55f * static_cast<float>(h)));
    g.drawText(getName(),
               juce::Rectangle<int>(static_cast<int>(std::trunc(0.09f * w)), 0,
                                    static_cast<int>(std::trunc(0.9f * w)), h),
               juce::Justification::centredLeft, true);
    if (mUser)
    {
        // At width 200 the cross is centred in the cell from 180 to 200, and mouseDown takes
        // presses beyond 186 as a request to delete.
        g.setFont(mIconFont.withHeight(0.7f * static_cast<float>(h)));
        g.drawText(juce::String::charToString(kCrossGlyph),
                   juce::Rectangle<int>(static_cast<int>(std::trunc(0.9f * w)), 0,
                                        static_cast<int>(std::trunc(0.1f * w)), h),
                   juce::Justification::centred, false);
    }
}

void VelocityCurvePopupItem::mouseDown(const juce::MouseEvent& event)
{
    if (mUser && std::nearbyint(event.position.x) > kDeleteZone * static_cast<float>(getWidth()))
    {
        // Nothing is deleted here, as the menu is still open. The same click also chooses the
        // item, which tells OpenMenu which curve is meant.
        mMenu.mDeleteRequested = true;
    }
}

void VelocityCurveMenu::Rebuild()
{
    // Clearing drops the menu entries but not mItems, which owns the item components. Ids are
    // given out again from 1, so they close up after a deletion; 0 stays free because PopupMenu
    // returns it when nothing is chosen.
    clear();
    addSectionHeader(kHeader);
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        VelocityCurvePopupItem& item = *mItems[i];
        // The menu only refers to the item, so mItems must keep it alive while the menu is shown.
        // The final true makes a click on the item choose it and close the menu.
        addCustomItem(static_cast<int>(i) + 1, item, item.getWidth(), item.getHeight(), true);
    }
    addSeparator();
    addItem(GetSaveAsId(), kSaveAs, true, false);
}

BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& name)
    : SmartComponent(name)
    , mCurrentName(NoCurveLoaded())
{
}

BrowsableVelocityEditor::~BrowsableVelocityEditor()
{
    if (mListButton != nullptr)
    {
        // The button must not be left with a pointer to a destroyed listener.
        mListButton->RemoveListener(this);
    }
}

const std::string& BrowsableVelocityEditor::NoCurveLoaded()
{
    // A byte 0xFF never occurs in valid UTF-8, so no such curve name can equal the mark. It also
    // differs from the empty name that LoadProfile leaves after a failed load.
    static const std::string mark(1, '\xFF');
    return mark;
}

std::unique_ptr<BrowsableVelocityEditor>
BrowsableVelocityEditor::Create(const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    auto widget = std::make_unique<BrowsableVelocityEditor>(name);
    // The fallback colour has zero alpha, so without an attribute the colour is fully transparent.
    widget->mBrowserTextColour =
        ReadColourAttributeOrDefault("browser-text-color", node, style, juce::Colour(0u), shared);
    widget->mBrowserHoverColour =
        ReadColourAttributeOrDefault("browser-hover-color", node, style, juce::Colour(0u), shared);
    return widget;
}

void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // The children are found by name: a widget named "A" needs "A Editor" and "A List Button". A
    // child of another type casts to null and is treated as missing; the error is logged and the
    // menu then never opens.
    mEditor =
        dynamic_cast<DeprecatedVelocityCurveEditor*>(FindChildByName(name + " Editor", false));
    mListButton = dynamic_cast<Button*>(FindChildByName(name + " List Button", false));
    if (mEditor == nullptr)
    {
        CLog::Log(kLog, LogLevel::Error, "Browsable velocity editor ", name,
                  ": no legacy velocity curve editor named \"", name, " Editor\"");
    }
    if (mListButton == nullptr)
    {
        CLog::Log(kLog, LogLevel::Error, "Browsable velocity editor ", name, ": no button named \"",
                  name, " List Button\"");
    }
    else
    {
        mListButton->AddListener(this);
    }
    RefreshCurveList();
    mCurrentName = NoCurveLoaded();
    // Stores the item height relative to the height at loading, so that items grow with the
    // widget. Loaded at height 104 the factor is 0.5, and at a later height of 208 FillMenu makes
    // items 104 high. A zero height falls back to 1.
    mItemHeightFactor =
        getHeight() > 0 ? kDesignItemHeight / static_cast<float>(getHeight()) : 1.0f;
}

void BrowsableVelocityEditor::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                      const juce::MouseEvent& /*event*/)
{
    // The null test on the component matters because mListButton may be null as well, and two
    // nulls would compare equal.
    if (component != nullptr && component == mListButton && mEditor != nullptr)
    {
        OpenMenu();
    }
}

void BrowsableVelocityEditor::RefreshCurveList()
{
    mCurveNames.clear();
    mUserFlags.clear();
    for (const VelocityCurveFiles::Entry& entry : VelocityCurveFiles::FromResources().List())
    {
        // Both lists are filled in the same step because one index is used for both.
        mCurveNames.push_back(entry.mName);
        mUserFlags.push_back(entry.mUser);
    }
}

void BrowsableVelocityEditor::AddCurveItem(VelocityCurveMenu& menu, int id, const std::string& name,
                                           bool user, bool current)
{
    auto item = std::make_unique<VelocityCurvePopupItem>(name, user, current, menu);
    // The look is copied from the menu, so FillMenu has to set the menu's fonts, colours and sizes
    // before it adds items.
    item->GetTextPart().SetFont(menu.mFont);
    item->GetTextPart().SetColour(menu.mListTextColour);
    item->mHighlightTextColour = menu.mBrowserTextColour;
    item->SetHoverColour(menu.mHoverColour);
    if (current)
    {
        // The current curve stands out by a lighter shade of the hover colour.
        item->SetBackgroundColour(Lightened(menu.mHoverColour));
    }
    item->setSize(menu.mItemWidth, menu.mItemHeight);
    // Item id n is stored in slot n - 1. Rebuild dereferences every slot, so the ids added must
    // cover 1 to the highest without a gap.
    if (menu.mItems.size() < static_cast<size_t>(id))
    {
        menu.mItems.resize(static_cast<size_t>(id));
    }
    menu.mItems[static_cast<size_t>(id) - 1] = std::move(item);
}

void BrowsableVelocityEditor::FillMenu(VelocityCurveMenu& menu)
{
    // Uses both the button and the editor unchecked; OpenMenu has made sure that they exist.
    menu.mFont = mListButton->GetTextPart().GetFont();
    menu.mHoverColour = mBrowserHoverColour;
    menu.mListTextColour = mListButton->GetTextPart().GetColour();
    menu.mBrowserTextColour = mBrowserTextColour;
    // At least one pixel each way, even when the button or the widget has no size yet.
    menu.mItemWidth = std::max(mListButton->getWidth(), 1);
    menu.mItemHeight = std::max(
        static_cast<int>(std::trunc(static_cast<float>(getHeight()) * mItemHeightFactor)), 1);
    for (size_t i = 0; i < mCurveNames.size(); ++i)
    {
        // Once the curve has been edited it no longer matches its file, so no item is marked as
        // current.
        const bool current = !mEditor->IsModified() && static_cast<int32_t>(i) == mCurrentIndex;
        AddCurveItem(menu, static_cast<int>(i) + 1, mCurveNames[i], mUserFlags[i], current);
    }
    menu.Rebuild();
}

int BrowsableVelocityEditor::RunMenu(VelocityCurveMenu& menu)
{
    const juce::PopupMenu::Options options =
        juce::PopupMenu::Options().withTargetComponent(mListButton);
    // When set, mMenuRunner stands in for showMenu and must return the same kind of result: the
    // chosen id, or 0 for none.
    return mMenuRunner ? mMenuRunner(menu, options) : menu.showMenu(options);
}

void BrowsableVelocityEditor::OpenMenu()
{
    if (mEditor == nullptr || mListButton == nullptr)
    {
        return;
    }
    // The files are listed anew at each opening, so curves added or removed since the last time
    // show up correctly.
    RefreshCurveList();
    VelocityCurveMenu menu;
    FillMenu(menu);
    int chosen = RunMenu(menu);
    // While the flag is set, the chosen id names the item to delete, not one to load. The flag
    // must be cleared before the menu runs again, or the next plain choice would be taken as
    // another deletion.
    while (menu.mDeleteRequested)
    {
        DeleteUserCurve(menu, chosen);
        menu.Rebuild();
        menu.mDeleteRequested = false;
        chosen = RunMenu(menu);
    }
    // Deletions have changed the files, so the names are read again before the id is used as an
    // index into them.
    RefreshCurveList();
    const auto count = static_cast<int>(menu.mItems.size());
    // With 5 items, id 3 loads index 2, id 6 opens the save dialog and 0 does nothing. The second
    // bound covers a list of files that has become shorter than the menu.
    if (chosen >= 1 && chosen <= count && static_cast<size_t>(chosen) <= mCurveNames.size())
    {
        const auto index = static_cast<size_t>(chosen) - 1;
        LoadProfile(mCurveNames[index], mUserFlags[index], static_cast<int32_t>(index));
    }
    else if (chosen == count + 1)
    {
        OpenSaveDialog();
    }
}

void BrowsableVelocityEditor::DeleteUserCurve(VelocityCurveMenu& menu, int id)
{
    // Ids that name no curve, such as 0 for a dismissed menu, are ignored.
    if (id < 1 || static_cast<size_t>(id) > menu.mItems.size())
    {
        return;
    }
    const auto position = menu.mItems.begin() + (id - 1);
    // Factory curves are never deleted from here.
    if (!(*position)->IsUser())
    {
        return;
    }
    if (VelocityCurveFiles::FromResources().DeleteUserCurve((*position)->getName().toStdString()))
    {
        // The item goes only when the file deletion succeeded, so a curve that is still there
        // stays listed. Later items move down one slot and the menu still refers to the erased
        // one, so Rebuild must follow before it is shown again.
        menu.mItems.erase(position);
    }
}

void BrowsableVelocityEditor::LoadProfile(const std::string& name, bool user, int32_t index)
{
    if (mEditor == nullptr)
    {
        return;
    }
    const VelocityCurveFiles files = VelocityCurveFiles::FromResources();
    const std::filesystem::path& folder = user ? files.GetUserFolder() : files.GetFactoryFolder();
    std::error_code folderError;
    // With an error code, is_directory reports a failure as false instead of throwing. A missing
    // folder or file ends the load quietly and keeps the current curve and name.
    if (folder.empty() || !std::filesystem::is_directory(folder, folderError))
    {
        return;
    }
    const std::filesystem::path file = VelocityCurveFiles::FindFile(folder, name);
    if (file.empty())
    {
        return;
    }
    std::vector<VelocityCurveFiles::CurvePoint> points;
    std::string error;
    const VelocityCurveFiles::LoadResult result = VelocityCurveFiles::Load(file, points, error);
    // A stopped load leaves the editor, name and index untouched and logs nothing.
    if (result == VelocityCurveFiles::LoadResult::Stopped)
    {
        return;
    }
    if (result == VelocityCurveFiles::LoadResult::Loaded)
    {
        try
        {
            // An exception from the editor is turned into error text, so that it takes the same
            // path as a failed file load.
            mEditor->SetCurvePoints(points);
        }
        catch (const std::exception& loadError)
        {
            error = loadError.what();
        }
    }
    if (!error.empty())
    {
        CLog::Log(kLog, LogLevel::Error, "Velocity curve ", file.string(),
                  " cannot be loaded: ", error);
        // After a failure no curve counts as current: index -1 matches no menu item.
        mCurrentName.clear();
        mCurrentIndex = -1;
        return;
    }
    // Reached only without an error. The modified flag is cleared so that FillMenu can mark this
    // curve as current.
    mEditor->SetModified(false);
    mCurrentName = name;
    mCurrentIndex = index;
    // The instrument plays the curve the editor shows.
    mEditor->WriteCurveToParams();
}

bool BrowsableVelocityEditor::SaveVelocityCurveFile(KestavoDialog& dialog)
{
    if (mEditor == nullptr)
    {
        return false;
    }
    std::string error;
    // Saves the points the editor holds now, including edits made since the last load. The name
    // comes from the dialog's text field.
    if (!VelocityCurveFiles::FromResources().SaveUserCurve(dialog.GetAttributeValue(kNameField),
                                                           mEditor->GetCurvePoints(), error))
    {
        CLog::Log(kLog, LogLevel::Error, "Velocity curve not saved: ", error);
        return false;
    }
    return true;
}

void BrowsableVelocityEditor::OpenSaveDialog()
{
    // The dialog belongs to this method and is destroyed when it returns, so an mDialogRunner must
    // not keep the reference. The first callback captures this and does the saving; the second
    // accepts without doing anything.
    auto dialog = std::make_unique<OkCancelDialog>(
        kDialogTitle, kDialogMessage,
        [this](KestavoDialog& shown) { return SaveVelocityCurveFile(shown); }, std::string(),
        std::string(), [](KestavoDialog&) { return true; }, std::string());
    // The mark of no curve loaded is no text to offer.
    dialog->AddTextField(kNameField, std::string(),
                         mCurrentName == NoCurveLoaded() ? std::string() : mCurrentName);
    if (mDialogRunner)
    {
        mDialogRunner(*dialog);
    }
    else
    {
        dialog->ShowModal();
    }
}
} // namespace Kestavo::JuceKestavoLib
