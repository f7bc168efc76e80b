/*
 * Ties the preset browser's search text, its drop-down of hits, its filter chips and its preset
 * list into one keyboard path. Create reads the element; InitAfterAllGUILoaded then looks up the
 * other components, and until it has run, key presses are logged and refused. A text change
 * searches through the dialog, while Return applies the selected hit or, without one, loads the
 * first preset; both then hand the focus to the result list. Signal handlers and filter actions
 * can delete the bar, so code that goes on after such a call asks a BailOutChecker first.
 */
#include "PresetBrowser/page/SmartSearchBarPresetBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/filters/SimpleFilledComponent.h"
#include "PresetBrowser/page/SearchKeys.h"
#include "PresetBrowser/page/SearchResultDialog.h"
#include "Utils/XMLUtils.h"

#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
SmartSearchBarPresetBrowser::SmartSearchBarPresetBrowser(const std::string& name,
                                                         const TextBoxAttributes& attributes,
                                                         PresetBrowserController& browser,
                                                         juce::Component* dialogParent)
    : SmartSearchBar(name, attributes)
    , mDialogParent(dialogParent)
    , mBrowser(&browser)
{
    // Public and replaceable; the callers test it before use, so an empty function just silences
    // the announcements.
    mAnnouncer = [](const std::string& text) { PostAccessibilityAnnouncement(text); };
}

SmartSearchBarPresetBrowser::~SmartSearchBarPresetBrowser()
{
    // The dialog keeps a plain pointer back to this bar, which would dangle after the destruction.
    // If the dialog went first, the SafePointer is already null and there is nothing to clear.
    if (mResultDialog != nullptr)
        mResultDialog->SetSearchBar(nullptr);
}

SearchResultDialog* SmartSearchBarPresetBrowser::GetResultDialog() const
{
    return mResultDialog.getComponent();
}

std::unique_ptr<SmartSearchBarPresetBrowser>
SmartSearchBarPresetBrowser::Create(const XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared, IPresetManager* presetManager)
{
    TextBoxAttributes attributes = GetTextBoxAttribute(node, shared);
    // Set after the attributes are read, so it overrides whatever the element or its style says
    // about "editable".
    attributes.mEditable = true;
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const std::optional<int32_t> delay =
        ReadBoundedIntAttribute("refresh-delay", node, style, shared.GetDoubleConstants(),
                                std::numeric_limits<int32_t>::max());
    // A missing attribute passes and gets the default below; 0 is accepted, -1 throws.
    if (delay && *delay < 0)
        KESTAVO_THROW("attribute refresh-delay out of range: " + std::to_string(*delay));
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& browser = presetManager->GetPresetBrowserControllerOrThrow();
    // Without a builder the parent stays null: the dialog is then not moved to another parent, and
    // search positions stay in the coordinates of the bar's own parent.
    juce::Component* parent =
        shared.GetBuilder() != nullptr ? shared.GetBuilder()->GetRootComponent() : nullptr;
    auto bar = std::make_unique<SmartSearchBarPresetBrowser>(name, attributes, browser, parent);
    bar->SetRefreshDelay(delay.value_or(kDefaultRefreshDelayMs));
    return bar;
}

void SmartSearchBarPresetBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartSearchBar::InitAfterAllGUILoaded(shared);
    mResultDialog = &shared.GetRequiredComponentAs<SearchResultDialog>(kResultDialogName, "", "");
    // The cast gives null when the controller has no such view or one of another type; the methods
    // that use the chips treat null as "no filters".
    mActiveFilters =
        dynamic_cast<SimpleFilledComponent*>(mBrowser->mUserPresetViews.mActiveFilters);
    mResultList = shared.FindComponent(kResultListName);
    if (mDialogParent != nullptr)
    {
        // Adding it here takes the dialog away from the parent it was built in, without making it
        // visible. Under the root component, and in front of its siblings, it can lie over the
        // page instead of being clipped to the bar's surroundings.
        mDialogParent->addChildComponent(*mResultDialog);
        mResultDialog->toFront(false);
        mResultDialog->WatchParent(mDialogParent);
    }
    mResultDialog->SetSearchBar(this);
    LayoutChildren();
}

bool SmartSearchBarPresetBrowser::DialogShows() const
{
    return mResultDialog != nullptr && mResultDialog->IsShowing();
}

void SmartSearchBarPresetBrowser::OnSearchTextChanged()
{
    if (mResultDialog == nullptr)
        return;
    const std::string text = GetBoxText();
    // Emptying the field closes the results instead of running a search whose pattern would match
    // everything.
    if (text.empty())
    {
        mResultDialog->Hide();
        return;
    }
    // The bar's position is relative to its own parent: a bar at (20, 10) that is 30 high gives
    // (20, 40). The dialog lives in mDialogParent, so the point is converted before Search places
    // it there.
    juce::Point<int> below = getPosition().translated(0, getHeight());
    if (mDialogParent != nullptr && getParentComponent() != nullptr)
        below = mDialogParent->getLocalPoint(getParentComponent(), below);
    mResultDialog->Search(text, below.x, below.y, getWidth());
}

void SmartSearchBarPresetBrowser::EmitValidated()
{
    // Each emission may run a handler that deletes the bar, and the signals are its members, so
    // the check comes before the next one is touched. Listeners of the int signal see 1 and then
    // 0, a pulse, before the void signal fires.
    const juce::Component::BailOutChecker checker(this);
    EmitOwn("FilterValidated", mFilterValidated, 1);
    if (checker.shouldBailOut())
        return;
    EmitOwn("FilterValidated", mFilterValidated, 0);
    if (checker.shouldBailOut())
        return;
    EmitOwn("FilterValidatedVoid", mFilterValidatedVoid);
}

void SmartSearchBarPresetBrowser::FocusResultList()
{
    if (mBrowser->mBrowserView != nullptr)
        mBrowser->mBrowserView->FocusResultList();
}

void SmartSearchBarPresetBrowser::OnReturnPressed()
{
    // A selected hit takes the key whole: it becomes a filter and no preset is loaded from here.
    if (DialogShows() && mResultDialog->HasSelection())
    {
        SelectResultByIndex(mResultDialog->GetSelectedIndex());
        return;
    }
    if (DialogShows())
        mResultDialog->Hide();
    const juce::Component::BailOutChecker checker(this);
    EmitValidated();
    if (checker.shouldBailOut())
        return;
    // Runs after the validation signals, so handlers that react to them have finished before the
    // first result is chosen.
    mBrowser->LoadFirstResult();
    if (checker.shouldBailOut())
        return;
    FocusResultList();
}

bool SmartSearchBarPresetBrowser::SelectResultByIndex(std::int32_t index)
{
    // Covers a missing dialog as well as a stale index: with 3 results, 0 to 2 pass, while -1 and
    // 3 return false.
    if (mResultDialog == nullptr || index < 0 ||
        index >= static_cast<std::int32_t>(mResultDialog->GetResults().size()))
        return false;
    SearchResultComponent* result = mResultDialog->GetResults()[static_cast<size_t>(index)];
    if (result == nullptr)
        return false;
    const juce::Component::BailOutChecker checker(this);
    ApplyResult(*result);
    // Still true, because the result was applied even though the bar is gone; nothing of the bar
    // may be read any more.
    if (checker.shouldBailOut())
        return true;
    FocusResultList();
    return true;
}

void SmartSearchBarPresetBrowser::ApplyResult(SearchResultComponent& result)
{
    // A copy: the action's refresh may start a new search that deletes the result.
    const FilterEntry entry = result.GetEntry();
    // The dialog is reset and closed before anything is emitted, so handlers find it hidden and
    // without a selection. From RunAction on, `result` may be dangling and the copied entry is
    // what counts.
    mResultDialog->ClearSelection();
    mResultDialog->UpdateResultColours();
    mResultDialog->Hide();
    const juce::Component::BailOutChecker checker(this);
    EmitValidated();
    if (checker.shouldBailOut())
        return;
    entry.RunAction();
    if (checker.shouldBailOut())
        return;
    ClearSearchBar();
    if (checker.shouldBailOut())
        return;
    // Comes after the clearing, so that a search timer still pending cannot fire for text that has
    // just been replaced by the filter.
    stopTimer(kSearchTimer);
}

std::string SmartSearchBarPresetBrowser::DescribeActiveFilters()
{
    if (mActiveFilters == nullptr)
        return "Currently no active filters.";
    std::string text = "Currently ";
    const std::vector<std::string> names = mActiveFilters->GetNames();
    // The last element of the strip is no filter.
    const int32_t count =
        mActiveFilters->GetShownCount() - (mActiveFilters->GetSettings().mLastElement ? 1 : 0);
    // With 3 elements shown and a last element configured the count is 2; with nothing shown it is
    // -1, which also takes the "no active filters" branch.
    if (count > 0)
    {
        text += std::to_string(count) + " Active filters : ";
        // Bounded by both numbers, since the names and the shown count are read separately. Each
        // name is followed by ", ", the last one too: "Currently 2 Active filters : Strings, Keys,
        // ".
        for (int32_t i = 0; i < count && i < static_cast<int32_t>(names.size()); ++i)
            text += names[static_cast<size_t>(i)] + ", ";
    }
    else
    {
        text += " no active filters.";
    }
    return text;
}

void SmartSearchBarPresetBrowser::UpdateAccessibleTitle()
{
    std::string title = "Search editor, " + DescribeActiveFilters();
    const std::string text = GetEditor().getText().toStdString();
    if (text.empty())
        title += kEmptyHint;
    else
        title += " Press Enter to filter by current name : " + text +
                 ", type in to change it, use arrow keys to select filters or tab to exit the "
                 "editor. ";
    GetEditor().setTitle(TextBoxJuceText(title));
}

void SmartSearchBarPresetBrowser::mouseDown(const juce::MouseEvent& event)
{
    const juce::Component::BailOutChecker checker(this);
    // A click on a field that already holds text brings its results back before the base class
    // handles the click. The search can lead to foreign code, hence the check.
    if (!GetBoxText().empty())
    {
        OnSearchTextChanged();
        if (checker.shouldBailOut())
            return;
    }
    SmartSearchBar::mouseDown(event);
}

void SmartSearchBarPresetBrowser::focusGained(FocusChangeType cause)
{
    // The focus is on the bar and not in its text, so open results are closed. Both titles are
    // rebuilt here, which keeps them in step with filters changed while the focus was elsewhere.
    if (DialogShows())
        mResultDialog->Hide();
    SetAccessibilityTexts("Preset Searchbar : " + DescribeActiveFilters(), "", "", false);
    UpdateAccessibleTitle();
    // The box stays focused itself: Return, Left and Right act on it until the editor takes over.
    DeclarativeUI::SmartComponent::focusGained(cause);
}

void SmartSearchBarPresetBrowser::focusLost(FocusChangeType cause)
{
    // The focus went from the bar into its own editor: typing is about to go on, so the results
    // for the present text are shown again.
    if (GetEditor().hasKeyboardFocus(false))
        OnSearchTextChanged();
    SmartSearchBar::focusLost(cause);
}

void SmartSearchBarPresetBrowser::focusOfChildComponentChanged(FocusChangeType cause)
{
    const bool editing = GetEditor().hasKeyboardFocus(true);
    // Taken just at the change from not editing to editing. Later focus changes inside the editor
    // leave it alone, so Escape returns to the text from before the first keystroke.
    if (editing && !mEditing)
        mTextBeforeEditing = GetBoxText();
    mEditing = editing;
    SmartSearchBar::focusOfChildComponentChanged(cause);
}

void SmartSearchBarPresetBrowser::SetCommitOnFocusLost(bool commit)
{
    if (commit && mResultDialog != nullptr)
        mResultDialog->Hide();
    SmartSearchBar::SetCommitOnFocusLost(commit);
}

void SmartSearchBarPresetBrowser::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    // While results show, HandleKey consumes a plain Escape, so the text is restored by the next
    // one. The timer is stopped after ApplyText, so a pending search does not reopen the dialog
    // for the restored text.
    if (mResultDialog != nullptr)
        mResultDialog->Hide();
    GrabFocusAndSelectAll();
    // Every keystroke is committed as it is typed: the text from before editing comes back.
    if (GetBoxText() != mTextBeforeEditing)
    {
        ApplyText(mTextBeforeEditing);
        stopTimer(kSearchTimer);
    }
    SmartSearchBar::textEditorEscapeKeyPressed(editor);
}

void SmartSearchBarPresetBrowser::MoveIntoChips(bool forward)
{
    if (mActiveFilters != nullptr && mActiveFilters->GetShownCount() > 0)
    {
        // Forward enters at the first chip, backward at the last: with two chips, Right lands on
        // index 0 and Left on index 1.
        mActiveFilters->FocusFirstItem(forward);
        return;
    }
    if (AreAccessibilityAnnouncementsEnabled() && mAnnouncer)
        mAnnouncer("No active filter");
}

void SmartSearchBarPresetBrowser::TakeFocus()
{
    // JUCE gives a component the focus itself when it wants it, so the flag has to be set before
    // the grab.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key)
{
    return HandleKey(key);
}

bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // The origin is ignored: HandleKey finds out from the focus whether the editor or the bar is
    // meant.
    return HandleKey(key);
}

bool SmartSearchBarPresetBrowser::HandleKey(const juce::KeyPress& key)
{
    // Both are SafePointers, so this also catches a dialog or list deleted after the lookup, not
    // just a key that comes before it.
    if (mResultDialog == nullptr || mResultList == nullptr)
    {
        CLog::Log("gui", LogLevel::Error,
                  "Missing components in SmartSearchBarPresetBrowser::keyPressed.");
        return false;
    }
    const int code = key.getKeyCode();
    const bool plain = SearchKeys::Plain(key);
    juce::TextEditor& editor = GetEditor();
    const bool inEditor = editor.hasKeyboardFocus(true);
    if (inEditor)
    {
        const int caret = editor.getCaretPosition();
        const int length = editor.getTotalNumChars();
        // Right leaves one place before the end: in "pad" (length 3) carets 2 and 3 leave and
        // caret 1 moves on in the text. In an empty field both arrows leave, as 0 >= -1.
        if (plain && ((code == juce::KeyPress::leftKey && caret == 0) ||
                      (code == juce::KeyPress::rightKey && caret >= length - 1)))
        {
            const juce::Component::BailOutChecker checker(this);
            // No return follows while the bar lives: the key runs on to the base class at the end,
            // so without chips the editor can still move its caret.
            MoveIntoChips(code == juce::KeyPress::rightKey);
            if (checker.shouldBailOut())
                return true;
        }
        else if (code == juce::KeyPress::tabKey)
        {
            // Not limited to plain keys, so Tab with a modifier also steps from the editor back to
            // the bar.
            editor.giveAwayKeyboardFocus();
            TakeFocus();
            return true;
        }
    }
    else if (hasKeyboardFocus(false))
    {
        // Applies while the bar itself holds the focus; in the editor these keys must go on
        // deleting text.
        if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        {
            EmitOwn("DeleteKeyPressed", mDeleteKeyPressed);
            return true;
        }
        if (plain && code == juce::KeyPress::returnKey)
        {
            GrabFocusAndSelectAll();
            return true;
        }
        if (plain && (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey))
        {
            MoveIntoChips(code == juce::KeyPress::rightKey);
            return true;
        }
    }
    if (plain && code == juce::KeyPress::downKey)
    {
        // Down is consumed even when no results show, and the announcement is made just for a user
        // who is in the editor.
        if (DialogShows())
            mResultDialog->SelectNextSection();
        else if (inEditor && AreAccessibilityAnnouncementsEnabled() && mAnnouncer)
            mAnnouncer("No filter found");
        return true;
    }
    // Swallowed, so neither the editor nor a parent reacts to it.
    if (plain && code == juce::KeyPress::upKey)
        return true;
    // With the dialog hidden, Escape is not taken here and can reach textEditorEscapeKeyPressed,
    // which restores the text.
    if (plain && code == juce::KeyPress::escapeKey && DialogShows())
    {
        mResultDialog->Hide();
        GrabFocusAndSelectAll();
        return true;
    }
    return DeclarativeUI::SmartComponent::keyPressed(key);
}

// The signal objects exist from construction, but each is registered when its name is first asked
// for. The registration gets a plain pointer; the bar keeps the ownership.
bool SmartSearchBarPresetBrowser::CreateSignalOnDemand(const std::string& name)
{
    if (name == "FilterValidatedVoid")
    {
        RegisterSignal(name, mFilterValidatedVoid.get());
        return true;
    }
    if (name == "FilterValidated")
    {
        RegisterSignal(name, mFilterValidated.get());
        return true;
    }
    if (name == "DeleteKeyPressed")
    {
        RegisterSignal(name, mDeleteKeyPressed.get());
        return true;
    }
    return SmartSearchBar::CreateSignalOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
