/*
 * Each override below picks its source by whether mController is set: with one, names, matching
 * and selection come from the controller, and without one the base class answers. Clicks and
 * toggles go to the controller first and then, where the widget still exists, on to the base.
 * Calls into the controller can end with this widget deleted, so the longer methods hold a JUCE
 * BailOutChecker and return without touching a member once it fires. Attaching and detaching run
 * through SetFilterController and the destructor, which keep the controller's list of widgets in
 * step with the pointer held here.
 */
#include "PresetBrowser/filters/SmartFilledComponent.h"

#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/controller/SmartFilledController.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

SmartFilledComponent::SmartFilledComponent(const std::string& name,
                                           const FilledComponentSettings& settings)
    : SimpleFilledComponent(name, settings)
{
}

SmartFilledComponent::~SmartFilledComponent()
{
    if (mController != nullptr)
    {
        mController->RemoveFilledComponent(this);
    }
}

std::unique_ptr<SmartFilledComponent> SmartFilledComponent::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    FilledComponentSettings settings;
    ReadAttributes(settings, node, shared);
    return std::make_unique<SmartFilledComponent>(name, settings);
}

// Passing nullptr detaches. Passing the controller already held changes nothing, so the widget is
// not taken off that controller's list.
void SmartFilledComponent::SetFilterController(SmartFilledController* controller)
{
    if (mController != nullptr && mController != controller)
    {
        SmartFilledController* previous = mController;
        // Cleared before the removal: should RemoveFilledComponent call back into this method with
        // nullptr, it finds no controller and does not start a second removal.
        mController = nullptr;
        previous->RemoveFilledComponent(this);
    }
    mController = controller;
}

void SmartFilledComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SimpleFilledComponent::InitAfterAllGUILoaded(shared);
    // Created before the selection is applied, because the checker can only report a deletion that
    // happens after its construction.
    const juce::Component::BailOutChecker checker(this);
    if (!mSettings.mDefaultSelected.empty())
    {
        // One name, never split at its commas.
        if (mController != nullptr)
        {
            mController->SetSelection({mSettings.mDefaultSelected}, true);
        }
        else
        {
            UpdateItemStates({mSettings.mDefaultSelected}, false);
        }
        if (checker.shouldBailOut())
        {
            return;
        }
        // Read back through GetSelectedNames rather than taken from the setting, so the emitted
        // value is what the selection really holds. Two selected names "A" and "B" give "A,B", and
        // no selection gives an empty string.
        std::string joined;
        for (const std::string& name : GetSelectedNames())
        {
            joined += (joined.empty() ? "" : ",") + name;
        }
        // A false result ends the initialisation here, before the layout touches more members.
        if (!Emit("SelectedNames", mSelectedNames, joined))
        {
            return;
        }
    }
    LayoutChildren();
    Emit("IsEmpty", mIsEmpty, mShownCount == 0 ? 1 : 0);
}

std::vector<std::string> SmartFilledComponent::GetSelectedNames()
{
    return mController != nullptr ? mController->GetSelection()
                                  : SimpleFilledComponent::GetSelectedNames();
}

std::vector<std::string> SmartFilledComponent::GetNames()
{
    return mController != nullptr ? mController->mItems : SimpleFilledComponent::GetNames();
}

bool SmartFilledComponent::IsMatching(const std::string& name)
{
    return mController != nullptr ? mController->IsMatching(name)
                                  : SimpleFilledComponent::IsMatching(name);
}

// The controller is told which widget asks, so its answer can differ between widgets that share
// it. The selection of GetSelectedNames has no such argument.
bool SmartFilledComponent::IsSelected(const std::string& name)
{
    return mController != nullptr ? mController->IsSelectedIn(this, name)
                                  : SimpleFilledComponent::IsSelected(name);
}

// The name enters the matching set, the selection and the item list before SetMatchingNames and
// RefreshComponents run, so both work on lists that already contain it. The base handles the name
// only when no controller is attached.
void SmartFilledComponent::CommitNewName(const std::string& name)
{
    if (mController == nullptr)
    {
        SimpleFilledComponent::CommitNewName(name);
        return;
    }
    mController->mMatchingNames.insert(name);
    mController->mSelection.insert(name);
    mController->mItems.push_back(name);
    mController->SetMatchingNames(mController->mItems);
    mController->RefreshComponents();
}

void SmartFilledComponent::OnItemToggled(bool selected, const std::string& name, bool commandDown,
                                         bool notify)
{
    // Neither an empty name nor the entry for adding a name is a real item, so neither reaches the
    // selection.
    if (name.empty() || name == GetAddEntryName())
    {
        return;
    }
    if (mController != nullptr)
    {
        const juce::Component::BailOutChecker checker(this);
        mController->ToggleItemIn(this, name, commandDown, true);
        if (checker.shouldBailOut())
        {
            return;
        }
    }
    // Runs with a controller too, after the shared selection has changed, so the base sees the new
    // state.
    SimpleFilledComponent::OnItemToggled(selected, name, commandDown, notify);
}

void SmartFilledComponent::AddNames(const std::vector<std::string>& names, bool commandDown,
                                    bool notify)
{
    if (mController != nullptr)
    {
        // The empty name goes straight to the controller, since OnItemToggled drops empty names.
        // It is sent once, before the first name is toggled.
        mController->ToggleItem("", commandDown, false);
    }
    for (const std::string& name : names)
    {
        OnItemToggled(true, name, commandDown, notify);
    }
}

// With a controller the shared selection is cleared and the base is left out, unlike in
// OnItemToggled, where both run.
void SmartFilledComponent::ClearSelection(bool refilter)
{
    if (mController != nullptr)
    {
        mController->ClearSelection(refilter);
        return;
    }
    SimpleFilledComponent::ClearSelection(refilter);
}

juce::Colour SmartFilledComponent::GetItemBackgroundColour(int32_t index, bool selected)
{
    // The controller's hovered index shows where this list highlights it (browsing from a
    // keyboard): a new type's selection resets that index for the subtypes it shows, and their
    // first chip is not browsed for that.
    if (mController != nullptr && index == mController->mHoveredIndex &&
        GetHighlightedIndex() == index)
    {
        // The unset colour is a marker value, so it is compared as ARGB before use. The fallback
        // is white with alpha 0x66, which is 102 of 255 or 40 % opacity.
        return mSettings.mItemHoverColour.getARGB() != kUnsetButtonColour
                   ? mSettings.mItemHoverColour
                   : juce::Colour(kHighlightColour);
    }
    return SimpleFilledComponent::GetItemBackgroundColour(index, selected);
}

void SmartFilledComponent::HighlightItem(int32_t index, int32_t value)
{
    // Read before the base call replaces it, so that the item losing the highlight is redrawn as
    // well as the one gaining it.
    const std::optional<int32_t> previous = GetHighlightedIndex();
    SimpleFilledComponent::HighlightItem(index, value);
    // The highlighted item's background comes from the controller's highlighted index.
    for (const std::optional<int32_t> changed : {previous, GetHighlightedIndex()})
    {
        if (changed && *changed < mShownCount)
        {
            EditableButton* item = GetItem(*changed);
            RefreshItem(*changed);
            if (item != nullptr)
            {
                // The hover look keeps its own background, so it is given the same colour.
                // Otherwise the item would change colour under the mouse.
                const juce::Colour background = GetItemBackgroundColour(*changed, false);
                item->GetHoverLook().SetBackgroundColour(background);
            }
        }
    }
}

// Needs an attached controller, which the click handler checks before calling. An item that is not
// in the list gets index -1 and is reported as neither first nor last.
void SmartFilledComponent::RequestPreview(SmartComponent& item)
{
    const int32_t index = [this, &item]
    {
        for (int32_t i = 0; i < GetItemCount(); ++i)
        {
            if (GetItem(i) == &item)
            {
                return i;
            }
        }
        return -1;
    }();
    const int32_t n = mSettings.mColumns;
    bool first = false;
    bool last = false;
    if (n > 0 && index >= 0)
    {
        // Unscrolled, rows follow from the column count: with 3 columns, index 3 is first and
        // index 5 is last, as 6 % 3 is 0. When scrolled, the visible row starts at mFirstVisible:
        // from 4 with 3 columns, index 4 is first and index 6 is last, as 6 + 1 equals 3 + 4.
        if (mFirstVisible == -1 || mShowAll)
        {
            first = index == 0 || index % n == 0;
            last = (index + 1) % n == 0;
        }
        else
        {
            first = index == mFirstVisible;
            last = index + 1 == n + mFirstVisible;
        }
    }
    const float size = mSettings.mElementResize ? 100.0f : 10.0f * mScale;
    mController->ShowItemDescription(item, item.GetText(), size, first, last);
}

void SmartFilledComponent::onSmartComponentClicked(SmartComponent* component,
                                                   const juce::MouseEvent& event)
{
    const juce::Component::BailOutChecker checker(this);
    if (mController != nullptr)
    {
        if (mSettings.mPreviewPanel)
        {
            RequestPreview(*component);
        }
        else
        {
            mController->OnItemChosen(mSettings.mCloseOnClick, component->getX(),
                                      component->getY());
        }
        if (checker.shouldBailOut())
        {
            return;
        }
    }
    // In preview mode a click ends here, so it neither reaches the base's click handling nor moves
    // the focus.
    if (mSettings.mPreviewPanel)
    {
        return;
    }
    SimpleFilledComponent::onSmartComponentClicked(component, event);
    // The checker comes first in the condition: after the base call the members may only be read
    // if the widget still exists.
    if (checker.shouldBailOut() || !mFocusAfterClick || mController == nullptr)
    {
        return;
    }
    PresetBrowserController* browser = mController->mBrowserController;
    if (browser != nullptr && browser->mBrowserView != nullptr)
    {
        browser->mBrowserView->FocusResultList();
    }
}
} // namespace Kestavo::JuceKestavoLib
