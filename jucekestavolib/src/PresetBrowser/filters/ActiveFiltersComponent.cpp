/*
 * Turns the items laid out by SimpleFilledComponent into removable chips, with an optional extra
 * button as the last element. A refresh asks IsSelected and then DecorateItem for each item's
 * look; a click goes the other way, from the button to its index and on to the filter list. The
 * list and the view registry are plain pointers set from outside, so they are checked for null
 * before use and released in the destructor. Calls that leave the strip may destroy it or rebuild
 * its items, so the code checks for that or returns straight after them.
 */
#include "PresetBrowser/filters/ActiveFiltersComponent.h"

#include "PresetBrowser/controller/ActiveFilterList.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "widgets/basic/TextBox.h"

namespace Kestavo::JuceKestavoLib
{
ActiveFiltersComponent::ActiveFiltersComponent(const std::string& name,
                                               const FilledComponentSettings& settings)
    : SimpleFilledComponent(name, settings)
{
}

// Each back pointer is cleared only while it still names this strip, so another strip attached in
// the meantime stays attached.
ActiveFiltersComponent::~ActiveFiltersComponent()
{
    // The controller outlives the strip: it must not keep pointing at it.
    if (mActiveFilters != nullptr &&
        mActiveFilters->mView == static_cast<IFilledComponentView*>(this))
    {
        mActiveFilters->mView = nullptr;
    }
    if (mViews != nullptr && mViews->mActiveFilters == static_cast<IActiveFiltersView*>(this))
    {
        mViews->mActiveFilters = nullptr;
    }
}

std::unique_ptr<ActiveFiltersComponent>
ActiveFiltersComponent::Create(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared)
{
    FilledComponentSettings settings;
    ReadAttributes(settings, node, shared);
    auto strip = std::make_unique<ActiveFiltersComponent>(name, settings);
    strip->SetAccessibilityTitleEnd(kTitleSuffix);
    return strip;
}

bool ActiveFiltersComponent::IsSelected(const std::string&)
{
    // Every refresh then takes each chip for selected, and DecorateItem switches it off.
    return true;
}

// Styles an item by its role. Both branches set the toggle mode and all three state colours, so
// none of these carry over from an earlier role.
void ActiveFiltersComponent::DecorateItem(EditableButton& item, const std::string&, bool, bool)
{
    item.SetToggleState(false);
    item.SetTextColourHover(mSettings.mTextActiveColour);
    const int32_t index = IndexOfItem(&item);
    if (index >= 0 && IsLastElement(index))
    {
        // The last element is a button, not a filter: it can't be toggled, has one colour in every
        // state, and returns before a cross could be added.
        item.SetToggle(false);
        const juce::Colour own = OwnTextColour();
        item.SetTextColour(own);
        item.SetTextColourInactive(own);
        item.SetTextColourActive(own);
        // mShownCount includes the last element. With two filters it is 3 and the button shows; at
        // 1 the button stands alone and is hidden.
        if (mShownCount == 1)
        {
            item.setVisible(false);
        }
        return;
    }
    item.SetToggle(true);
    item.SetTextColour(mSettings.mTitleTextColour);
    item.SetTextColourInactive(mSettings.mTitleTextColour);
    item.SetTextColourActive(mSettings.mTitleTextColour);
    if (mSettings.mCross)
    {
        item.CreateDeleteButton(kCrossGlyph);
    }
}

juce::Colour ActiveFiltersComponent::GetItemBackgroundColour(int32_t, bool)
{
    // Every chip reads as selected (IsSelected), which would give it the unset active colour.
    return mSettings.mItemBackgroundColour;
}

void ActiveFiltersComponent::UpdateLayout()
{
    // The base's layout may end with the strip deleted; the checker notices, and the members are
    // then left unread. With a count of 1 the front item is the last element itself.
    const juce::Component::BailOutChecker checker(this);
    SimpleFilledComponent::UpdateLayout();
    if (!checker.shouldBailOut() && mSettings.mLastElement && mShownCount == 1 && !mItems.empty())
    {
        mItems.front()->setVisible(false);
    }
}

// True means the key is used up, which holds even when no search box is showing.
bool ActiveFiltersComponent::HandToSearchBox(bool selectAll)
{
    if (mActiveFilters == nullptr || mActiveFilters->mBrowserController == nullptr)
    {
        return false;
    }
    IPresetBrowserView* view = mActiveFilters->mBrowserController->mBrowserView;
    if (view == nullptr)
    {
        return false;
    }
    const juce::Component::BailOutChecker checker(this);
    view->CloseAllPanels();
    // Closing the panels can delete this strip. Returning true makes keyPressed stop at once;
    // false would send it on to read members that no longer exist.
    if (checker.shouldBailOut())
    {
        return true;
    }
    TextBox* box = view->GetSearchBox();
    if (box != nullptr && box->isVisible() && box->isShowing())
    {
        if (selectAll)
        {
            box->GrabFocusAndSelectAll();
        }
        else
        {
            // JUCE gives a component the focus only if it wants it, so this has to come before the
            // grab.
            box->setWantsKeyboardFocus(true);
            box->grabKeyboardFocus();
        }
    }
    return true;
}

// With three items shown, Right hands over at index 2 and Left at index 0; in between, the base
// moves the focus. The arrows count only without Shift, Ctrl or Alt and select the box's text,
// while Tab ignores modifiers and leaves the text unselected. If the hand-over fails, the base
// gets the key.
bool ActiveFiltersComponent::keyPressed(const juce::KeyPress& key)
{
    if (mActiveFilters != nullptr)
    {
        const int code = key.getKeyCode();
        const juce::ModifierKeys mods = key.getModifiers();
        const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
        if (code == juce::KeyPress::tabKey)
        {
            if (HandToSearchBox(false))
            {
                return true;
            }
        }
        const int32_t last = mShownCount - 1;
        const bool pastLast = code == juce::KeyPress::rightKey && mFocusedIndex == last;
        const bool beforeFirst = code == juce::KeyPress::leftKey && mFocusedIndex == 0;
        if (plain && (pastLast || beforeFirst) && HandToSearchBox(true))
        {
            return true;
        }
    }
    return SimpleFilledComponent::keyPressed(key);
}

void ActiveFiltersComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                     const juce::MouseEvent& event)
{
    // The last element comes first because it removes nothing: it emits its own event, even when
    // no list is attached.
    const int32_t clicked = IndexOfItem(component);
    if (clicked >= 0 && IsLastElement(clicked))
    {
        Emit("LastAdditionalElementClicked", mLastAdditionalElementClicked);
        return;
    }
    auto* item = dynamic_cast<EditableButton*>(component);
    if (item == nullptr || mActiveFilters == nullptr)
    {
        return;
    }
    juce::ignoreUnused(event);
    // Text and position together identify the chip, and its index in mItems is passed on as the
    // index of the filter, so both must be in the same order. The loop ends right after the
    // removal, because the refresh it causes can change the items being walked.
    const std::string text = item->GetText();
    const juce::Point<int> position = item->getPosition();
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        const EditableButton& candidate = *mItems[i];
        if (candidate.GetText() == text && candidate.getPosition() == position)
        {
            // The list checks the entry again after the action's refresh: nothing goes twice.
            mActiveFilters->RemoveFilter(static_cast<int32_t>(i), true);
            return;
        }
    }
}

// Keyboard focus borrows the hover look, as no chip has a selected look to show. The index check
// keeps this to the strip's own items.
void ActiveFiltersComponent::onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component)
{
    SimpleFilledComponent::onSmartComponentFocusGained(component);
    if (mActiveFilters != nullptr && component != nullptr && IndexOfItem(component) >= 0)
    {
        component->SetForcedHover(true);
        component->repaint();
    }
}

// Undoes the gain in reverse order: the forced hover goes first, then the base handles the loss.
void ActiveFiltersComponent::onSmartComponentFocusLost(DeclarativeUI::SmartComponent* component)
{
    if (mActiveFilters != nullptr && component != nullptr && IndexOfItem(component) >= 0)
    {
        component->SetForcedHover(false);
        component->repaint();
    }
    SimpleFilledComponent::onSmartComponentFocusLost(component);
}
} // namespace Kestavo::JuceKestavoLib
