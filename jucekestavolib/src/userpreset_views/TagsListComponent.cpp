/*
 * Shows the controller's tags as a column of buttons, together with a separate Liked button that
 * counts as index -1. Clicks, keys and drops change the TagsController, and the list then hears
 * back through RebuildItems, which emits the signals that open the matching view and lays the rows
 * out again. LayoutChildren copies the current selection, scale and edit mode into each visible
 * row, and the rows paint from those copies. Edit mode turns a click from choosing a tag into
 * switching its place in the menu. Popups, menus and focus changes can outlive a row or the list,
 * so pointers used after them are guarded.
 */
#include "userpreset_views/TagsListComponent.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/page/IPresetDragSource.h"
#include "Utils/XMLUtils.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/ColourText.h"
#include "widgets/dialogs/ITextInputPopup.h"

#include "Json/TagFile.h"
#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Serves both as the tag name SelectLiked sets and as the display name RebuildItems compares with
// to open the favorites view, so the two uses have to stay equal.
constexpr const char* kLiked = "Liked";

// Runs a slot's body and logs a std::exception instead of letting it reach the signal's sender.
// The function is noexcept, so an exception of any other type would end the program; bodies should
// throw types derived from std::exception.
template <class Body> void GuardTagsSlot(const char* slot, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "[TagsListComponent] slot ", slot,
                  " failed: ", error.what());
    }
}
} // namespace

TagDetailComponent::TagDetailComponent(const std::string& name, const TagRecord& tag)
    : Button(name, true)
    , mTag(tag)
{
    // The whole row takes the clicks and drops, also where its background is transparent.
    SetHitEverywhere(true);
}

// Paints in layers: the button, then the tag's dot, then the edit switch. A colour text that
// cannot be parsed makes PaintDot throw; catching it here keeps the switch painted and the
// exception out of the paint call.
void TagDetailComponent::PaintSmartComponent(juce::Graphics& g)
{
    Button::PaintSmartComponent(g);
    try
    {
        PaintDot(g);
    }
    catch (const std::exception& error)
    {
        // Painting repeats often, so a bad colour is logged once per row and not on every repaint.
        if (!mDotFailureLogged)
        {
            mDotFailureLogged = true;
            CLog::Log(kGui, LogLevel::Error, "[TagDetailComponent::PaintSmartComponent] ",
                      getName().toStdString(), ": ", error.what());
        }
    }
    PaintSwitch(g);
}

// The dot is a third of the row high and starts a third down, which centres it: a row 30 high gets
// a 10 by 10 dot at y 10. The integer division leaves the remainder below, so a height of 32 still
// gives 10 at y 10.
void TagDetailComponent::PaintDot(juce::Graphics& g)
{
    // A tag without a colour has no dot; this is not an error, so it returns before the parser can
    // throw.
    if (mTag.colour.empty())
        return;
    const juce::Colour colour = ParseColourTextOrThrow(mTag.colour);
    const std::int32_t r = getHeight() / 3;
    const juce::Rectangle<float> square(static_cast<float>(mDotX), static_cast<float>(r),
                                        static_cast<float>(r), static_cast<float>(r));
    g.setColour(colour);
    // The current tag's dot is filled, the others are outlined. Shrinking the outline by half its
    // stroke width keeps the line inside the same square.
    if (mIsCurrentTag)
        g.fillEllipse(square);
    else
        g.drawEllipse(square.reduced(0.5f), 1.0f);
}

// The track is placed in fractions of the row and the knob is what is left of its height after
// padding on both sides. For a row of 200 by 40 and padding 5, the track is at x 160, y 12, 24
// wide and 18.8 high; the knob is 8.8 wide, at x 165 when off and 170.2 when on.
void TagDetailComponent::PaintSwitch(juce::Graphics& g)
{
    if (!mEditMode)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float p = mSwitchPadding;
    const juce::Rectangle<float> track(0.8f * w, 0.3f * h, 0.12f * w, 0.47f * h);
    g.setColour(juce::Colour(mTag.shown ? mSwitchOnColour : kSwitchOffColour));
    g.fillRoundedRectangle(track, 0.25f * h);
    const float k = 0.47f * h - 2.0f * p;
    // In a low row the padding uses up the track's height: with padding 5 this happens from a
    // height of about 21 down. The track is then drawn without a knob.
    if (k <= 0.0f)
        return;
    const float x = mTag.shown ? 0.8f * w + 0.12f * w - k - p : 0.8f * w + p;
    g.setColour(juce::Colours::white);
    g.fillEllipse(x, 0.3f * h + p, k, k);
}

TagsListComponent::TagsListAH::TagsListAH(TagsListComponent& owner)
    : SmartComponentAH(owner, juce::AccessibilityRole::group)
{
}

// Keeps a plain pointer to the controller, which must outlive the list because the destructor
// still calls it. The list makes itself the controller's view first, so that what is posted to the
// view from here on has a receiver.
TagsListComponent::TagsListComponent(const std::string& name, TagsController& tags)
    : UserPresetsViewBase(name)
    , mTags(&tags)
    , mMenuChooser([this](const juce::PopupMenu& menu)
                   { return DeclarativeUI::ShowMenuModally(menu, this); })
{
    mDrawSeparators = false;
    setWantsKeyboardFocus(true);
    mTags->SetView(this);
    if (!mTags->GetSelectedTagName().empty())
        PostRefresh();
    mTags->ReloadTags();
    RegisterSignalsAndSlots();
    if (PresetBrowserController* browser = Browser())
        browser->mUserPresetViews.Add(this);
}

TagsListComponent::~TagsListComponent()
{
    // Another list may have become the controller's view since; clearing it unconditionally would
    // disconnect that one.
    if (mTags->GetView() == this)
        mTags->SetView(nullptr);
    if (PresetBrowserController* browser = Browser())
        browser->mUserPresetViews.Remove(this);
    if (mLikedButton != nullptr)
        mLikedButton->RemoveListener(this);
}

// Forgets the Liked button when it goes before the list. The null check matters because a null
// component would otherwise match an unset button.
void TagsListComponent::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component != nullptr && component == mLikedButton.getComponent())
        mLikedButton = nullptr;
}

// Builds the list from its layout node. Throws std::runtime_error when there is no preset manager
// or when the browser controller has no tag menu yet, so that menu has to exist before the GUI is
// built. Without a node the dot position and switch colour keep their defaults.
std::unique_ptr<TagsListComponent> TagsListComponent::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             IPresetManager* presetManager,
                                                             DeclarativeUI::SShared& shared)
{
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& browser = presetManager->GetPresetBrowserControllerOrThrow();
    if (browser.mTagMenu == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    auto list = std::make_unique<TagsListComponent>(name, *browser.mTagMenu);
    ReadAttributes(*list, node, shared);
    if (node != nullptr)
    {
        const XmlNode* style = shared.GetPredefinedStyle(node);
        list->mTagIconX = ReadOptionalNumberAttribute<std::int32_t>(
            "tag-icon-x", node, style, 0, std::numeric_limits<std::int32_t>::max(),
            &shared.GetDoubleConstants());
        if (const XmlAttribute* attribute =
                GetAttributeFromNodeOrStyle("switch-color", node, style))
            list->mSwitchColour = ParseColourAttribute(attribute, shared).getARGB();
    }
    return list;
}

void TagsListComponent::RegisterSignalsAndSlots()
{
    RegisterSignal<void(const std::string&)>("SelectTag", &mSelectTag);
    RegisterSignal<void()>("OpenTagsView", &mOpenTagsView);
    RegisterSignal<void()>("HideEditButton", &mHideEditButton);
    RegisterSignal<void(const std::string&)>("SetEditButtonText", &mSetEditButtonText);
    RegisterSignal<void()>("OpenAllSoundsView", &mOpenAllSoundsView);
    RegisterSignal<void()>("OpenFavoritesView", &mOpenFavoritesView);
    // Clearing the name before the refresh means the rebuild no longer finds a selected tag, and
    // the layout draws no row as current.
    RegisterSlot<void()>("ExitTagsMode",
                         [this]
                         {
                             GuardTagsSlot("ExitTagsMode",
                                           [this]
                                           {
                                               mTags->SetSelectedTagName({});
                                               PostRefresh();
                                           });
                         });
    // The mode is flipped first because the later steps depend on it: the button text reads "Done"
    // on entering and "Edit" on leaving, and the layout copies the new mode into the rows. The
    // rows are rebuilt rather than refreshed, so that they match the reloaded tags.
    RegisterSlot<void()>(
        "ToggleEditMode",
        [this]
        {
            GuardTagsSlot("ToggleEditMode",
                          [this]
                          {
                              mTags->SetEditMode(!mTags->IsEditMode());
                              Signals::Emit(&mSetEditButtonText,
                                            std::string(mTags->IsEditMode() ? "Done" : "Edit"));
                              mTags->ReloadTags();
                              mTags->PostToView([](TagsController::IView& view)
                                                { view.RebuildItems(true); });
                              if (PresetBrowserController* browser = Browser())
                                  browser->BuildTagCategory();
                          });
        });
    // Answers by signal: HideEditButton is emitted outside edit mode, and during editing nothing
    // is sent, so the button that ends it is left alone.
    RegisterSlot<void()>("ShouldHideEditButton",
                         [this]
                         {
                             GuardTagsSlot("ShouldHideEditButton",
                                           [this]
                                           {
                                               if (!mTags->IsEditMode())
                                                   Signals::Emit(&mHideEditButton);
                                           });
                         });
}

// Passes false, which keeps the existing row objects; it announces the selection again and lays
// the rows out. Changes to the set of tags need RebuildItems(true).
void TagsListComponent::PostRefresh()
{
    mTags->PostToView([](TagsController::IView& view) { view.RebuildItems(false); });
}

// Both steps go in one posted call so that the focus moves after the refresh. The cast is needed
// because the controller knows its view just as an IView.
void TagsListComponent::PostRefreshAndFocus()
{
    mTags->PostToView(
        [](TagsController::IView& view)
        {
            view.RebuildItems(false);
            if (auto* list = dynamic_cast<TagsListComponent*>(&view))
                list->FocusResultList();
        });
}

void TagsListComponent::FocusResultList()
{
    if (PresetBrowserController* browser = Browser();
        browser != nullptr && browser->mBrowserView != nullptr)
        browser->mBrowserView->FocusResultList();
}

std::unique_ptr<juce::AccessibilityHandler> TagsListComponent::createAccessibilityHandler()
{
    return std::make_unique<TagsListAH>(*this);
}

// Looks for the Liked button here and not in the constructor, since it belongs to the page and
// exists once the GUI is loaded. Listening to it brings its clicks, focus and arrow keys to the
// same handlers as the rows.
void TagsListComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(shared);
    PresetBrowserController* browser = Browser();
    if (browser != nullptr && browser->mBrowserView != nullptr)
        mLikedButton = browser->mBrowserView->GetLikedSoundsButton();
    // The page may bind after the list in the same build: its button by name then.
    if (mLikedButton == nullptr)
        mLikedButton = shared.FindComponent("Liked Sounds Button");
    if (mLikedButton != nullptr)
    {
        mLikedButton->AddListener(this);
        mLikedButton->setWantsKeyboardFocus(true);
    }
    setVisible(true);
    RebuildItems(true);
}

// Returns null for an index outside the rows and for an item that is not a TagDetailComponent, so
// callers have to check the result.
TagDetailComponent* TagsListComponent::GetRow(std::int32_t index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return dynamic_cast<TagDetailComponent*>(mItems[static_cast<std::size_t>(index)].get());
}

// With true, the rows are destroyed and made anew from the menu tags, so row pointers held across
// the call become invalid. With false, they stay. Either way the selection is announced and the
// layout redone.
void TagsListComponent::RebuildItems(bool rebuild)
{
    if (rebuild)
    {
        RemoveAllItems();
        const std::vector<TagRecord>& tags = mTags->GetMenuTags();
        for (std::size_t i = 0; i < tags.size(); ++i)
        {
            auto row = std::make_unique<TagDetailComponent>(
                getName().toStdString() + "_Item_" + std::to_string(i), tags[i]);
            row->SetAccessibilityTexts(
                tags[i].displayName, "Opens the " + tags[i].displayName + " preset tag", "", false);
            AddItem(std::move(row));
        }
    }
    const std::string shown = mTags->GetSelectedTagDisplayName();
    // The view is opened before the tag is sent to it. A display name "Bass" emits OpenTagsView
    // and then SelectTag("Bass"); "Liked" emits OpenFavoritesView and then SelectTag("Liked").
    if (!shown.empty())
    {
        if (shown == kLiked)
            Signals::Emit(&mOpenFavoritesView);
        else
            Signals::Emit(&mOpenTagsView);
        Signals::Emit(&mSelectTag, shown);
    }
    else if (!mTags->GetSelectedTagName().empty())
    {
        // The selected tag is gone.
        mTags->SetSelectedTagName({});
        // The name was cleared just above, so the refresh posted here does not enter this branch
        // again; with the stale name kept, each refresh would post another.
        PostRefresh();
        Signals::Emit(&mOpenAllSoundsView);
    }
    LayoutChildren();
}

// Stacks the visible rows and sets the list's own height to fit. Three visible rows of 30 with
// spacing 4 at scale 1 sit at y 0, 34 and 68, and the list becomes 98 high. Hidden rows take no
// space.
void TagsListComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float s = GetRenderScale();
    const std::int32_t h = static_cast<std::int32_t>(s * static_cast<float>(mItemHeight));
    const std::int32_t spacing = static_cast<std::int32_t>(s * mItemSpacing);
    std::int32_t y = 0;
    std::int32_t last = -1;
    // Finds the last visible row first, because spacing goes between rows and not after the final
    // one, even when hidden rows follow it.
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        if (mItems[static_cast<std::size_t>(i)]->isVisible())
            last = i;
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
    {
        TagDetailComponent* row = GetRow(i);
        if (row == nullptr || !row->isVisible())
            continue;
        row->setBounds(0, y, getWidth(), h);
        AlignItemText(*row);
        row->GetTextPart().SetFont(GetTextPart().GetFont());
        row->GetTextPart().SetFontSize(GetTextPart().GetFontSize());
        row->SetText(row->mTag.displayName);
        // Compares the name, not the display name shown in the row; the selection is stored by
        // name.
        row->mIsCurrentTag = row->mTag.name == mTags->GetSelectedTagName();
        row->mDotX = static_cast<std::int32_t>(s * static_cast<float>(mTagIconX));
        row->mSwitchOnColour = mSwitchColour;
        row->mSwitchPadding = s * 5.0f;
        row->mEditMode = mTags->IsEditMode();
        row->repaint();
        y += h;
        if (i != last)
            y += spacing;
    }
    // With no visible row the list shrinks to a height of 1, not 0.
    if (last < 0)
    {
        if (getHeight() != 1)
            SetHeight(1);
    }
    else if (y > 0 && y != getHeight())
        SetHeight(y);
    UpdateItemStates();
    repaint();
}

// A row looks selected for one of two reasons: its tag is the current one, or a preset drag rests
// on it. The second lets the drop target use the same highlight without changing the selection.
bool TagsListComponent::IsItemSelected(std::int32_t index)
{
    const std::vector<TagRecord>& tags = mTags->GetMenuTags();
    if (index >= 0 && static_cast<std::size_t>(index) < tags.size() &&
        tags[static_cast<std::size_t>(index)].name == mTags->GetSelectedTagName())
        return true;
    return mDropHoverActive && index >= 0 && static_cast<std::uint64_t>(index) == mDropHoverIndex;
}

// Index -1 means the Liked button and anything outside the tags is ignored. In edit mode a click
// toggles whether the tag is shown in the menu and leaves the selection alone; otherwise it
// selects the tag.
void TagsListComponent::OnItemClicked(std::int32_t index)
{
    std::vector<TagRecord>& tags = mTags->GetTags();
    if (index < -1 || index >= static_cast<std::int32_t>(tags.size()))
        return;
    if (index == -1)
    {
        SelectLiked();
        return;
    }
    const std::size_t at = static_cast<std::size_t>(index);
    if (mTags->IsEditMode())
    {
        const std::string name = tags[at].name;
        // The tag's file is changed before the record in memory. If loading or saving throws, the
        // function returns with the record and the switch as they were, so the display keeps
        // matching what was stored.
        try
        {
            TagFile file(name, Browser());
            file.SetShownInMenu(!file.GetData().show_in_menu);
            file.Save(false);
        }
        catch (const std::exception& error)
        {
            CLog::Log(kGui, LogLevel::Error, "[TagsListComponent::OnItemClicked] Tag `", name,
                      "`: ", error.what());
            return;
        }
        tags[at].shown = !tags[at].shown;
        // The row paints from its own mTag, so the new state has to be set there as well as in the
        // controller's record.
        if (TagDetailComponent* row = GetRow(index))
        {
            row->mTag.shown = tags[at].shown;
            row->repaint();
        }
        return;
    }
    // The tag is chosen before the mode switch, whose result query reads it.
    mTags->SetSelectedTagName(tags[at].name);
    if (PresetBrowserController* browser = Browser())
        browser->SetResultListMode(2, true);
    if (TagDetailComponent* row = GetRow(index))
        row->grabKeyboardFocus();
    PostRefreshAndFocus();
}

// Follows the same route as a row click, through the selected name and a refresh. The focus index
// becomes -1 so that the next Down key starts from the Liked button and reaches row 0.
void TagsListComponent::SelectLiked()
{
    mTags->SetSelectedTagName(kLiked);
    PostRefreshAndFocus();
    mFocusedIndex = -1;
}

void TagsListComponent::OnItemRightClicked(Button* item)
{
    if (mTags->IsEditMode() || item == nullptr)
        return;
    auto* row = dynamic_cast<TagDetailComponent*>(item);
    juce::PopupMenu menu;
    menu.addItem(kRenameItem, "Rename");
    // The menu runs modally, and events handled meanwhile can delete the row or the whole list.
    // Both are checked afterwards, the list before any member is touched. Without a chooser the
    // result is 0, which counts as nothing chosen.
    const juce::Component::SafePointer<TagsListComponent> self(this);
    const juce::Component::SafePointer<juce::Component> rowAlive(row);
    const int chosen = mMenuChooser ? mMenuChooser(menu) : 0;
    if (self == nullptr)
        return;
    if (chosen == kRenameItem && row != nullptr && rowAlive != nullptr)
        ShowRenamePopup(*row);
    else
        UpdateItemStates();
}

void TagsListComponent::ShowRenamePopup(TagDetailComponent& row)
{
    ITextInputPopup* popup = GetTextInputPopup();
    if (popup == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error,
                  "[TagsListComponent::ShowRenamePopup] The GUI has no TextInputPopup");
        return;
    }
    popup->SetTitle("Rename " + TagsController::GetTagTypeName());
    popup->SetIcon(kRenameGlyph);
    popup->SetMessage({});
    popup->SetText(row.mTag.displayName);
    popup->SetTextRestrictions(kNameLength, kNameCharacters);
    // The popup's action runs later, when the row may have been rebuilt, so it captures a copy of
    // the record and a guarded pointer to the list instead of the row.
    const TagRecord record = row.mTag;
    const juce::Component::SafePointer<TagsListComponent> self(this);
    popup->SetOkAction(
        [self, record](ITextInputPopup& input)
        {
            if (self == nullptr)
                return true;
            const std::string text = input.GetText();
            std::string error;
            // On success SelectTag carries the new name to its listeners; on refusal the
            // controller's error text is shown. The action returns true in both cases.
            if (self->mTags->RenameTag(record, record.displayName, text, error))
                Signals::Emit(&self->mSelectTag, text);
            else
                self->ShowInfoPopup("Error", error);
            return true;
        });
    // Drops a cancel action that an earlier use of the popup may have left.
    popup->ClearCancelAction();
    popup->Show();
}

void TagsListComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                const juce::MouseEvent& event)
{
    auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    const std::int32_t index =
        component == mLikedButton.getComponent() ? -1 : IndexOfItem(component);
    // A right click opens a modal menu and a left click can move focus, so the list may be gone on
    // return; the item states are updated after checking that it still exists.
    const juce::Component::SafePointer<TagsListComponent> self(this);
    if (event.mods.isRightButtonDown() && component != mLikedButton.getComponent())
        OnItemRightClicked(button);
    else if (!event.mouseWasDraggedSinceMouseDown())
        OnItemClicked(index);
    if (self != nullptr)
        UpdateItemStates();
}

// Focus can reach the Liked button without SetFocusedItem, for example by mouse; setting the index
// here keeps the arrow keys counting from it.
void TagsListComponent::onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component)
{
    if (component != nullptr && component == mLikedButton.getComponent())
        mFocusedIndex = -1;
}

// From the Liked button, Up goes to the last row and Down to the first, so button and rows form a
// ring. With no rows it returns false and leaves the key to others.
bool TagsListComponent::onSmartComponentUpDownKey(DeclarativeUI::SmartComponent* component, bool up)
{
    if (component == nullptr || component != mLikedButton.getComponent() || mItems.empty())
        return false;
    SetFocusedItem(up ? GetItemCount() - 1 : 0);
    return true;
}

// Accepts -1 for the Liked button and 0 up to the last row. For any other index it changes nothing
// and returns false, which keyPressed relies on to wrap around.
bool TagsListComponent::SetFocusedItem(std::int32_t index)
{
    if (index < -1 || index >= GetItemCount())
        return false;
    mHighlighted = {index};
    mFocusedIndex = index;
    juce::Component* target = index == -1
                                  ? static_cast<juce::Component*>(mLikedButton.getComponent())
                                  : mItems[static_cast<std::size_t>(index)].get();
    if (target != nullptr)
        target->grabKeyboardFocus();
    return true;
}

// Tab on a focused row moves the focus to the list itself, and an arrow key there goes to the
// Liked button. Elsewhere the arrows step and wrap: with three rows, Down from 2 tries 3, is
// refused and goes to -1; Up from -1 tries -2, is refused and goes to 2.
bool TagsListComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool rowFocused = std::any_of(mItems.begin(), mItems.end(),
                                        [](const std::unique_ptr<Button>& item)
                                        { return item->hasKeyboardFocus(false); });
    if (code == juce::KeyPress::tabKey && rowFocused)
    {
        grabKeyboardFocus();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        if (hasKeyboardFocus(false))
        {
            SetFocusedItem(-1);
            return true;
        }
        if (code == juce::KeyPress::downKey)
        {
            if (!SetFocusedItem(mFocusedIndex + 1))
                SetFocusedItem(-1);
        }
        else if (!SetFocusedItem(mFocusedIndex - 1))
            SetFocusedItem(GetItemCount() - 1);
        return true;
    }
    return SmartComponent::keyPressed(key);
}

// Accepts a drag by the type of its source component, not by its description. A source that has
// been deleted gives null and is refused.
bool TagsListComponent::isInterestedInDragSource(const SourceDetails& details)
{
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()) != nullptr;
}

void TagsListComponent::itemDragEnter(const SourceDetails& /*details*/)
{
    mDropHoverIndex = 0;
    mDropHoverActive = false;
}

void TagsListComponent::itemDragMove(const SourceDetails& details)
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
    {
        if (!mItems[static_cast<std::size_t>(i)]->getBounds().contains(details.localPosition))
            continue;
        // Drag moves arrive in quick succession; while the pointer stays on the same row there is
        // nothing to update.
        if (mDropHoverActive && mDropHoverIndex == static_cast<std::uint64_t>(i))
            return;
        mDropHoverIndex = static_cast<std::uint64_t>(i);
        mDropHoverActive = true;
        UpdateItemStates();
        mDragSource = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
        if (juce::Component* source = details.sourceComponent.get())
            source->setMouseCursor(juce::MouseCursor::CopyingCursor);
        return;
    }
    // The pointer is between or beside the rows. Clearing the flag is enough, since the hover
    // index has no meaning without it.
    mDropHoverActive = false;
    UpdateItemStates();
}

void TagsListComponent::itemDragExit(const SourceDetails& details)
{
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
    mDropHoverIndex = 0;
    mDropHoverActive = false;
    UpdateItemStates();
}

void TagsListComponent::itemDropped(const SourceDetails& details)
{
    juce::Component* sourceComponent = details.sourceComponent.get();
    if (sourceComponent != nullptr)
        sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    auto* source = dynamic_cast<IPresetDragSource*>(sourceComponent);
    // The range is checked on the unsigned index before narrowing it, because the rows may have
    // been rebuilt with fewer items during the drag.
    TagDetailComponent* row = mDropHoverIndex < static_cast<std::uint64_t>(GetItemCount())
                                  ? GetRow(static_cast<std::int32_t>(mDropHoverIndex))
                                  : nullptr;
    // Only the source the drag showed over a row, and still the drag's.
    if (mDropHoverActive && mDragSource != nullptr && source == mDragSource && row != nullptr)
    {
        std::vector<DraggedPreset> presets;
        // Entries the source collected beforehand are taken over and its flag is reset, so that a
        // later drag cannot deliver them again. Otherwise the source is asked for its presets now.
        if (source->mDraggedEntriesFilled)
        {
            presets = std::move(source->mDraggedEntries);
            source->mDraggedEntries.clear();
            source->mDraggedEntriesFilled = false;
        }
        else
            presets = source->GetDraggedPresets();
        std::vector<std::string> paths;
        paths.reserve(presets.size());
        for (const DraggedPreset& preset : presets)
        {
            std::string path = preset.mPath;
            // Brings paths to forward slashes before they go to the tag, so "Bank\Lead" becomes
            // "Bank/Lead".
            std::replace(path.begin(), path.end(), '\\', '/');
            paths.push_back(std::move(path));
        }
        const TagRecord record = row->mTag;
        // An empty string means the presets were added; any other text is the reason for the
        // refusal and is shown to the user.
        const std::string refusal = mTags->AddPresetsToTag(paths, record);
        if (!refusal.empty())
            ShowInfoPopup("Error", refusal);
    }
    // The drag state is reset whether or not anything was added, which also removes the drop
    // highlight from the row.
    mDragSource = nullptr;
    mDropHoverActive = false;
    UpdateItemStates();
}
} // namespace Kestavo::JuceKestavoLib
