/*
 * Shows filter suggestions for a typed text, grouped into sections, and lets the user pick one by
 * mouse or keyboard. Search drops the old results, queries the catalogue for each searched
 * category, places what fits into the section components and then shows the dialog, or hides it
 * when nothing was found. The sections own the result components, while mResults points to them in
 * display order, and a result's index is its position there. A press on a result goes through the
 * dialog to the search bar, which also gets the keys the dialog does not use.
 */
#include "PresetBrowser/page/SearchResultDialog.h"

#include "CException.h"
#include "CLog.h"
#include "Catalogue/PresetQueryFragments.h"
#include "DeclarativeUI/components/SmartComponentAH.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/page/SearchKeys.h"
#include "PresetBrowser/page/SmartSearchBarPresetBrowser.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
// Indexed by filter category, so the row order must match the category numbers. Each row gives the
// name, the catalogue table and column, the section that shows the results and the most names to
// fetch. Both store categories share section 5, so from there on section and category differ:
// "Designer" is category 7 but section 6.
const std::array<SearchCategory, 9> kSearchCategories = {{
    {"Instrument", "Variations", "instrument_id", 0, 3},
    {"Type", "Types_V2", "type_v2", 1, 3},
    {"Subtype", "Subtypes_V2", "subtype_v2", 2, 2},
    {"Style", "Characteristics", "characteristic_key", 3, 3},
    {"Bank", "Packs", "pack", 4, 2},
    {"Store (Bank)", "Purchasable_Packs", "product_id", 5, 2},
    {"Store (Preset)", "Purchasable_Packs_Presets", "product_id", 5, 2},
    {"Designer", "Sound_Designers", "sound_designer", 6, 2},
    {"Artist", "Artists", "artist", 7, 0},
}};

// Component names by section number; this array, the zone names and the section words must keep
// the same order as the section numbers in kSearchCategories.
const std::array<const char*, SearchResultDialog::kSectionCount> SearchResultDialog::kSectionNames =
    {"Instrument Filter Result", "Type Filter Result",  "Subtype Filter Result",
     "Style Filter Result",      "Banks Filter Result", "Orvanta Filter Result",
     "Designer Filter Result",   "Artist Filter Result"};

const std::array<const char*, SearchResultDialog::kSectionCount> SearchResultDialog::kZoneNames = {
    "Instrument Filter Zone", "Type Filter Zone",    "Subtype Filter Zone",  "Style Filter Zone",
    "Banks Filter Zone",      "Orvanta Filter Zone", "Designer Filter Zone", "Artist Filter Zone"};

// The words of the results' accessible titles; the search lists sections 1 to 4 only.
const std::array<const char*, SearchResultDialog::kSectionCount> SearchResultDialog::kSectionWords =
    {"instrument", "type", "sub-type", "style", "bank", "store", "designer", "artist"};

namespace
{
/** The categories a search queries, in this order. */
constexpr std::array<std::int64_t, 4> kSearchedCategories = {
    FilterEntry::kType, FilterEntry::kSubtype, FilterEntry::kStyle, FilterEntry::kBank};

// Row callback for QueryNames, which passes its name vector as data. A NULL value is skipped,
// because a std::string cannot be built from a null pointer.
int CollectNames(void* data, int columns, char** texts, char**)
{
    auto* names = static_cast<std::vector<std::string>*>(data);
    if (columns > 0 && texts[0] != nullptr)
        names->emplace_back(texts[0]);
    return 0;
}
} // namespace

std::string SearchCategoryName(std::int64_t category)
{
    // The upper bound is the last index of kSearchCategories and has to grow with it. For example,
    // 4 gives "Bank" and 9 throws.
    if (category < 0 || category > 8)
        throw std::runtime_error("Invalid filter type conversion.");
    return kSearchCategories[static_cast<size_t>(category)].mName;
}

// ---------------------------------------------------------------------------------------------
// A result.

SearchResultComponent::SearchResultComponent(SearchResultDialog& dialog, FilterEntry entry,
                                             std::int32_t section)
    : SmartComponent(SearchCategoryName(entry.GetCategory()) + " " + entry.GetName() +
                     " Filter Result")
    , mDialog(dialog)
    , mEntry(std::move(entry))
    , mSection(section)
{
    // Read from mEntry, since the parameter has been moved from by now. The base class is
    // initialised before that move, which is why the component name above can still use the
    // parameter.
    SetText(mEntry.GetName());
    GetTextPart().SetJustification(juce::Justification::centred);
    SetTextColour(dialog.GetItemTextColour());
    SetBackgroundColour(dialog.GetItemBackground());
}

void SearchResultComponent::mouseDown(const juce::MouseEvent& event)
{
    // The base handler may lead to the deletion of this component, so mDialog and mIndex are read
    // only if it still exists.
    const juce::Component::BailOutChecker checker(this);
    SmartComponent::mouseDown(event);
    if (!checker.shouldBailOut() && event.mods.isLeftButtonDown())
        mDialog.OnResultPressed(mIndex);
}

bool SearchResultComponent::keyPressed(const juce::KeyPress& key)
{
    // Return with Shift, Ctrl or Alt held is not a press and goes to the base class.
    if (key.getKeyCode() == juce::KeyPress::returnKey && SearchKeys::Plain(key))
    {
        mDialog.OnResultPressed(mIndex);
        return true;
    }
    return SmartComponent::keyPressed(key);
}

std::unique_ptr<juce::AccessibilityHandler> SearchResultComponent::createAccessibilityHandler()
{
    return std::make_unique<DeclarativeUI::SmartComponentAH>(*this,
                                                             juce::AccessibilityRole::button);
}

// ---------------------------------------------------------------------------------------------
// The dialog.

SearchResultDialog::SearchResultDialog(const std::string& name, PresetBrowserController& browser)
    : SmartComponent(name)
    , mBrowser(browser)
    , mStore(browser.GetStoreController())
{
}

SearchResultDialog::~SearchResultDialog()
{
    // Without this the watched parent would keep a pointer to a destroyed listener.
    if (mWatchedParent != nullptr)
        mWatchedParent->removeComponentListener(this);
    mResults.clear();
}

std::unique_ptr<SearchResultDialog> SearchResultDialog::Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared,
                                                               IPresetManager* presetManager)
{
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& browser = presetManager->GetPresetBrowserControllerOrThrow();
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // Fully transparent, so a colour missing from both the element and its style draws nothing.
    const juce::Colour unset(0x00FFFFFFu);
    const juce::Colour background =
        ReadColourAttributeOrDefault("item-bg-color", node, style, unset, shared);
    const juce::Colour text =
        ReadColourAttributeOrDefault("item-text-color", node, style, unset, shared);
    const juce::Colour active =
        ReadColourAttributeOrDefault("item-text-color-active", node, style, unset, shared);
    const std::optional<std::int32_t> width =
        ReadBoundedIntAttribute("search-result-width", node, style, shared.GetDoubleConstants(),
                                std::numeric_limits<std::int32_t>::max());
    auto dialog = std::make_unique<SearchResultDialog>(name, browser);
    dialog->SetColours(background, text, active);
    // A width of 0 stands for no width given; Search then uses the width its caller passes.
    dialog->SetResultWidth(width.value_or(0));
    return dialog;
}

void SearchResultDialog::SetColours(juce::Colour background, juce::Colour text,
                                    juce::Colour activeText)
{
    mItemBackground = background;
    mItemTextColour = text;
    mActiveItemTextColour = activeText;
}

void SearchResultDialog::UpdateAfterChildrenLoading()
{
    // Both arrays are filled in full before they are checked. As a missing section or zone throws,
    // Search can use every entry without a null test.
    for (std::int32_t i = 0; i < kSectionCount; ++i)
    {
        mSections[static_cast<size_t>(i)] = FindChildByName(kSectionNames[i], true);
        mZones[static_cast<size_t>(i)] = FindChildByName(kZoneNames[i], true);
    }
    for (std::int32_t i = 0; i < kSectionCount; ++i)
    {
        if (mSections[static_cast<size_t>(i)] == nullptr)
            throw std::runtime_error(
                "SearchResultDialog not all mandatory Results component have been found.");
        if (mZones[static_cast<size_t>(i)] == nullptr)
            throw std::runtime_error(
                "SearchResultDialog not all mandatory Zones component have been found.");
    }
    for (std::int32_t i = 0; i < kSectionCount; ++i)
    {
        SmartComponent* section = mSections[static_cast<size_t>(i)];
        section->setWantsKeyboardFocus(false);
        section->SetBackgroundColour(juce::Colours::transparentBlack);
        mZones[static_cast<size_t>(i)]->setWantsKeyboardFocus(false);
    }
}

// Checks once that each category's section number fits the section arrays, which Search indexes
// without a range check of its own.
void SearchResultDialog::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    for (const SearchCategory& category : kSearchCategories)
    {
        if (category.mSection >= kSectionCount)
            throw std::runtime_error(std::string("SearchResultDialog: given filter category (") +
                                     category.mName + ") does not match any result category");
    }
    // Shown by the search bar's searches only.
    Hide();
}

// One parent is watched at a time: the former one is released first, and null just ends the
// watching.
void SearchResultDialog::WatchParent(juce::Component* parent)
{
    if (mWatchedParent != nullptr)
        mWatchedParent->removeComponentListener(this);
    mWatchedParent = parent;
    if (parent != nullptr)
        parent->addComponentListener(this);
}

void SearchResultDialog::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    // A resize of the parent closes the dialog, whose bounds were computed for the search before
    // it; a mere move leaves it open.
    if (wasResized && mShowing)
        Hide();
}

void SearchResultDialog::componentBeingDeleted(juce::Component& component)
{
    // The pointer is reset so that neither the destructor nor WatchParent touches the deleted
    // parent.
    component.removeComponentListener(this);
    mWatchedParent = nullptr;
}

void SearchResultDialog::LayoutChildren()
{
    // A layout from outside a search closes the dialog. Search sets mSearching around its own
    // setBounds calls, which would otherwise hide the dialog they are sizing.
    if (!mSearching)
        Hide();
    SmartComponent::LayoutChildren();
}

void SearchResultDialog::HideComponent()
{
    Hide();
    SmartComponent::HideComponent();
}

void SearchResultDialog::Hide()
{
    // The selected result gets its normal text colour back. The selection itself is kept, and the
    // range test covers an index that no longer has a result.
    if (mHasSelection && mSelectedIndex >= 0 &&
        mSelectedIndex < static_cast<std::int32_t>(mResults.size()))
        mResults[static_cast<size_t>(mSelectedIndex)]->SetTextColour(mItemTextColour);
    setVisible(false);
    mShowing = false;
}

void SearchResultDialog::ClearSelection()
{
    mHasSelection = false;
    mSelectedIndex = 0;
}

void SearchResultDialog::DeleteResults()
{
    // The list goes first: no pointer in it may outlive its result.
    const bool hadFocus = hasKeyboardFocus(true);
    mResults.clear();
    ClearSelection();
    // Handing the focus over can call focusOfChildComponentChanged, which recolours the results;
    // mResults is already empty, so it finds none. The focus moves before the sections delete
    // their children, one of which may hold it.
    if (hadFocus && mSearchBar != nullptr && mSearchBar->isShowing())
        mSearchBar->GrabFocusAndSelectAll();
    for (SmartComponent* section : mSections)
    {
        if (section != nullptr)
            section->DeleteAllSmartChildren();
    }
}

// Returns at most category.mLimit names, for instance 3 types or 2 banks. An empty query gives no
// names.
std::vector<std::string> SearchResultDialog::QueryNames(const SearchCategory& category,
                                                        const SqlQuery& pattern)
{
    std::vector<std::string> names;
    SqlQuery query = mBrowser.BuildNameSuggestionQuery(category.mTable, category.mColumn, pattern);
    if (query.IsEmpty())
        return names;
    query.Append(" LIMIT ").AppendInteger(category.mLimit);
    // A failed query may already have delivered some rows; these are dropped, so a section never
    // shows half an answer.
    if (mBrowser.mModel.mCatalogue.execute(query, &CollectNames, &names) != 0)
        names.clear();
    return names;
}

// The caller gives position and fallback width; the height comes from the number of sections
// filled. Results of the previous search are gone from the first statement on, so pointers and
// indices kept from it are no longer valid.
void SearchResultDialog::Search(const std::string& text, std::int32_t x, std::int32_t y,
                                std::int32_t width)
{
    DeleteResults();
    // The configured width is unscaled: 300 at a render scale of 1.5 gives 450. The caller's width
    // is used as it is.
    const float scale = GetRenderScale();
    const std::int32_t shownWidth =
        mResultWidth != 0 ? static_cast<std::int32_t>(static_cast<float>(mResultWidth) * scale)
                          : width;
    {
        // The width is set before the results are placed, because the fit test below compares
        // against the section widths. The height is still the old one here and is corrected at the
        // end.
        const juce::ScopedValueSetter<bool> searching(mSearching, true);
        setBounds(x, y, shownWidth, getHeight());
    }

    const SqlQuery pattern = MakeSqlLikePattern(text);
    // Owns the results until they are placed. Those that find no room are never released and are
    // destroyed when the function returns.
    std::vector<std::unique_ptr<SearchResultComponent>> created;
    for (const std::int64_t category : kSearchedCategories)
    {
        const SearchCategory& row = kSearchCategories[static_cast<size_t>(category)];
        for (const std::string& name : QueryNames(row, pattern))
            created.push_back(std::make_unique<SearchResultComponent>(
                *this, FilterEntry(category, name, &mBrowser, mStore), row.mSection));
    }

    const bool hover = GetHoverLook().GetBackground().HasOwnColour();
    const juce::Colour hoverColour = GetHoverLook().GetBackground().GetColour();
    for (std::unique_ptr<SearchResultComponent>& result : created)
    {
        SmartComponent* section = mSections[static_cast<size_t>(result->GetSection())];
        // The width is an estimate from the length of the name in bytes, so a character that takes
        // several bytes in UTF-8 counts more than once.
        const std::int32_t w =
            kBaseItemWidth +
            kWidthPerCharacter * static_cast<std::int32_t>(result->GetEntry().GetName().size());
        // The first result of a section is placed without a fit test, however long its name. Later
        // ones must end strictly inside the section: an end of 300 is refused at a section width
        // of 300 and accepted at 301. A refused result does not end the loop, so a shorter one
        // after it may still fit.
        if (section->GetSmartChildCount() > 0)
        {
            const SmartComponent* last = section->GetSmartChild(section->GetSmartChildCount() - 1);
            const float end =
                static_cast<float>(last->getRight()) + scale * static_cast<float>(w + kItemGap);
            if (last == nullptr || !(end < static_cast<float>(section->getWidth())))
                continue;
        }
        SearchResultComponent& placed = *result;
        DeclarativeUI::SmartFlexItemSettings& flex = placed.GetFlexItem();
        flex.mAlignSelf = 3;
        flex.mMargins[1] = static_cast<float>(kItemGap);
        flex.mMaxHeight = static_cast<float>(kItemHeight);
        flex.mMinWidth = static_cast<float>(w);
        placed.setSize(w, kItemHeight);
        juce::Font font = section->GetTextPart().GetFont();
        font.setHeight(scale * kFontHeight);
        placed.SetFont(font, true);
        // Results take over the dialog's hover colour if it has one of its own; otherwise they
        // need no repaint when the mouse enters or leaves.
        if (hover)
            placed.SetHoverColour(hoverColour);
        else
            placed.SetRepaintsOnMouseActivity(false);
        placed.SetRoundedCornersSize(scale * static_cast<float>(kCornerSize));
        placed.SetRoundedCorners(ADrawable::kAllSides);
        placed.setWantsKeyboardFocus(true);
        // Taken just before the result is appended, so it equals the position in mResults. Skipped
        // results use up no index, and the selection methods rely on that.
        placed.SetIndex(static_cast<std::int32_t>(mResults.size()));
        const std::int32_t sectionIndex = placed.GetSection();
        placed.SetAccessibilityTexts(std::string("Filter by ") + kSectionWords[sectionIndex] +
                                         " : " + placed.GetEntry().GetName() +
                                         ". Press Enter to add this filter",
                                     "", "", false);
        section->addAndMakeVisible(placed);
        // release() passes the ownership to the section. The reference placed stays valid, and
        // mResults keeps a plain pointer that DeleteResults must drop before the section deletes
        // the component.
        section->AddSmartChild(result.release());
        mResults.push_back(&placed);
        // Laid out now: the next result of the row is placed after this one.
        section->NotifyChildrenUpdated();
    }

    std::int32_t shown = 0;
    for (std::int32_t i = 0; i < kSectionCount; ++i)
    {
        const bool has = mSections[static_cast<size_t>(i)]->GetSmartChildCount() > 0;
        // A zone without results is hidden, and the rest are counted for the height.
        mZones[static_cast<size_t>(i)]->setVisible(has);
        shown += has ? 1 : 0;
    }
    mShownSections = shown;
    if (shown == 0)
    {
        Hide();
        return;
    }
    {
        // The height follows what this search shows.
        const juce::ScopedValueSetter<bool> searching(mSearching, true);
        // The first zone's height stands for all of them: with zones 40 high and 3 sections
        // filled, the dialog is 120 high.
        setBounds(x, y, shownWidth, mZones[0]->getHeight() * shown);
    }
    UpdateResultColours();
    setVisible(true);
    // False brings the dialog to the front without taking the keyboard focus, so typing in the
    // search bar can go on.
    toFront(false);
    mShowing = true;
}

bool SearchResultDialog::IsActiveFilter(const FilterEntry& entry) const
{
    for (const FilterEntry& active : mBrowser.mActiveFilterList.GetEntries())
    {
        // Both parts have to match, since a type and a subtype can bear the same name.
        if (active.GetCategory() == entry.GetCategory() && active.GetName() == entry.GetName())
            return true;
    }
    return false;
}

// The selected result shows its hover background and keeps its text colour. The others return to
// the item background, with the active text colour for filters already in the browser's list. Has
// to run after a change of selection.
void SearchResultDialog::UpdateResultColours()
{
    for (SearchResultComponent* result : mResults)
    {
        if (mHasSelection && result->GetIndex() == mSelectedIndex)
        {
            result->SetBackgroundColour(result->GetHoverLook().GetBackground().GetColour());
            continue;
        }
        result->SetBackgroundColour(mItemBackground);
        result->SetTextColour(IsActiveFilter(result->GetEntry()) ? mActiveItemTextColour
                                                                 : mItemTextColour);
    }
}

// Tests the result's right edge in the dialog's own coordinates. In a dialog 400 wide an edge at
// 400 is reachable and one at 410 is not; this can concern the first result of a section, which is
// placed without a width test.
bool SearchResultDialog::Reachable(const SearchResultComponent& result) const
{
    return getLocalArea(&result, result.getLocalBounds()).getRight() <= getWidth();
}

// The index must be valid in mResults; it is not checked here. The selection is stored before the
// colours are updated, as these depend on it, and the focus moves last.
void SearchResultDialog::Select(std::int32_t index)
{
    mSelectedIndex = index;
    mHasSelection = true;
    SearchResultComponent* result = mResults[static_cast<size_t>(index)];
    UpdateResultColours();
    result->grabKeyboardFocus();
}

void SearchResultDialog::SelectNext()
{
    const auto count = static_cast<std::int32_t>(mResults.size());
    // Starts at 0 without a selection and runs on into the following sections, as mResults holds
    // the sections one after another. At the end the selection stays where it is, with no wrap to
    // the start.
    for (std::int32_t i = mHasSelection ? mSelectedIndex + 1 : 0; i < count; ++i)
    {
        if (Reachable(*mResults[static_cast<size_t>(i)]))
        {
            Select(i);
            return;
        }
    }
}

void SearchResultDialog::SelectPrevious()
{
    // Without a selection there is nothing before it, whereas SelectNext would begin at the first
    // result.
    if (!mHasSelection)
        return;
    for (std::int32_t i = mSelectedIndex - 1; i >= 0; --i)
    {
        if (Reachable(*mResults[static_cast<size_t>(i)]))
        {
            Select(i);
            return;
        }
    }
}

// Goes to the first result of the next section that has any. With results in sections 1, 1 and 3,
// index 0 leads to index 2. Unlike the left and right keys, this does not ask whether the result
// is reachable.
void SearchResultDialog::SelectNextSection()
{
    if (mResults.empty())
        return;
    if (!mHasSelection)
    {
        Select(0);
        return;
    }
    const std::int32_t section = mResults[static_cast<size_t>(mSelectedIndex)]->GetSection();
    if (section >= kSectionCount - 1)
        return;
    for (SearchResultComponent* result : mResults)
    {
        if (result->GetSection() > section)
        {
            Select(result->GetIndex());
            return;
        }
    }
    // No later section has results, so the selection moves to the very last result.
    Select(static_cast<std::int32_t>(mResults.size()) - 1);
}

// Goes to the first result of the nearest earlier section, or back to the search bar when there is
// none. With sections 1, 1, 3 and 3, index 3 leads to index 0, not to index 1.
void SearchResultDialog::SelectPreviousSection()
{
    if (mHasSelection)
    {
        const std::int32_t section = mResults[static_cast<size_t>(mSelectedIndex)]->GetSection();
        std::int32_t previous = -1;
        for (const SearchResultComponent* result : mResults)
        {
            // The last match wins, and as the results are in rising section order that is the
            // closest lower section.
            if (result->GetSection() < section)
                previous = result->GetSection();
        }
        for (SearchResultComponent* result : mResults)
        {
            if (previous >= 0 && result->GetSection() == previous)
            {
                Select(result->GetIndex());
                return;
            }
        }
        // Already in the first filled section, or it would have returned above: the selection is
        // dropped before the bar takes the focus.
        ClearSelection();
        UpdateResultColours();
    }
    if (mSearchBar != nullptr)
        mSearchBar->TakeFocus();
}

// The dialog does not apply the filter itself; the search bar does so by index, and without a bar
// the press has no effect.
void SearchResultDialog::OnResultPressed(std::int32_t index)
{
    if (mSearchBar != nullptr)
        mSearchBar->SelectResultByIndex(index);
}

bool SearchResultDialog::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool plain = SearchKeys::Plain(key);
    // Plain Tab goes to the base class and is not offered to the search bar.
    if (code == juce::KeyPress::tabKey && plain)
        return SmartComponent::keyPressed(key);
    // The arrow keys count as handled even if the selection cannot move. With a modifier, or while
    // the dialog is hidden, they go to the search bar like other keys.
    if (plain && mShowing)
    {
        if (code == juce::KeyPress::rightKey)
        {
            SelectNext();
            return true;
        }
        if (code == juce::KeyPress::leftKey)
        {
            SelectPrevious();
            return true;
        }
        if (code == juce::KeyPress::downKey)
        {
            SelectNextSection();
            return true;
        }
        if (code == juce::KeyPress::upKey)
        {
            SelectPreviousSection();
            return true;
        }
    }
    return mSearchBar != nullptr && mSearchBar->HandleKey(key);
}

void SearchResultDialog::focusOfChildComponentChanged(FocusChangeType)
{
    // Moving from one result to another also ends up here, but the focus is then still inside the
    // dialog and nothing changes.
    if (hasKeyboardFocus(true))
        return;
    // Hide comes before ClearSelection because it needs the selected index to restore that
    // result's text colour.
    if (mShowing)
        Hide();
    ClearSelection();
    UpdateResultColours();
}
} // namespace Kestavo::JuceKestavoLib
