/*
 * Stands in for the browser, toolbar, user preset and hardware manager interfaces and keeps what
 * controllers ask of them for a test to check. A test sets the public answer fields, hands the
 * object to a controller, then reads the counters and lists. The three views keep a separate
 * counter or list per recorded method, so the order between different methods is lost there. The
 * hardware manager writes its recorded calls as text lines into a single list, which keeps that
 * order, and answers plain state queries without recording them. Nothing here is locked, so use
 * from several threads needs ordering from outside.
 */
#pragma once

#include "Preset/IOutputHWManager.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/IPresetToolbarView.h"
#include "PresetBrowser/controller/UserPresetViews.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::TestSupport
{
/** A browser view that records the calls of the browser and filter controllers. */
class RecordingBrowserView : public JuceKestavoLib::IPresetBrowserView
{
public:
    void CloseFilterPanelsForItem(std::int32_t first, std::int32_t second) override
    {
        // The argument order is kept in the pair, so a call with 3 and 1 reads back as {3, 1} and
        // differs from one with 1 and 3.
        mClosedPanels.emplace_back(first, second);
    }

    void EmitShowHideResultButton(bool keepPanelsOpen) override
    {
        mResultButtonSignals.push_back(keepPanelsOpen);
    }

    void ShowItemDescriptionHook(JuceKestavoLib::SmartFilledController& /*controller*/,
                                 const JuceKestavoLib::ItemDescriptionRequest& request) override
    {
        // The request is copied, so the entry stays readable after the caller's object is gone;
        // which controller sent it is not kept.
        mDescriptions.push_back(request);
    }

    void RefreshResultMarks() override { ++mResultMarkRefreshes; }

    void FocusResultList() override { ++mResultListFocusRequests; }

    std::vector<std::int32_t> GetSelectedResultRows() const override { return mSelectedRows; }

    // Does not touch mSelectedRows: after a controller selects row 4, GetSelectedResultRows still
    // answers the rows the test put there.
    void SetSelectedResult(std::int32_t row) override { mSelectedResults.push_back(row); }

    void UpdateSelectionAndCounts() override { ++mSelectionUpdates; }

    void CloseAllPanels() override { ++mPanelClosings; }

    // The box is not owned here, so a test that sets one must keep it alive for as long as a
    // controller may ask for it; by default the answer is null.
    JuceKestavoLib::TextBox* GetSearchBox() const override { return mSearchBox; }

    void RepaintBrowsePanes() override { ++mBrowsePaneRepaints; }

    void UpdateBrowsingDisplay() override { ++mBrowsingDisplayUpdates; }

    /** What GetSelectedResultRows answers. */
    std::vector<std::int32_t> mSelectedRows;
    /** Every SetSelectedResult, in order. */
    std::vector<std::int32_t> mSelectedResults;
    std::vector<std::pair<std::int32_t, std::int32_t>> mClosedPanels;
    // One keepPanelsOpen value per signal, so the size is also the number of signals.
    std::vector<bool> mResultButtonSignals;
    std::vector<JuceKestavoLib::ItemDescriptionRequest> mDescriptions;
    int mResultMarkRefreshes = 0;
    int mResultListFocusRequests = 0;
    // Counts CloseAllPanels alone; closings for a single item go to mClosedPanels.
    int mPanelClosings = 0;
    int mSelectionUpdates = 0;
    int mBrowsePaneRepaints = 0;
    int mBrowsingDisplayUpdates = 0;
    /** What GetSearchBox answers. */
    JuceKestavoLib::TextBox* mSearchBox = nullptr;
};

/** A preset toolbar that counts its refreshes and records the banks it is asked to export and
    the saves it is asked for. */
class RecordingToolbarView : public JuceKestavoLib::IPresetToolbarView
{
public:
    void RefreshPresetDisplay() override { ++mPresetDisplayRefreshes; }

    void RefreshStepDisplay() override { ++mStepDisplayRefreshes; }

    void ExportBank(const std::string& bank) override { mExportedBanks.push_back(bank); }

    void Save(JuceKestavoLib::SaveRequest request) override { mSaves.push_back(request); }

    bool IsPopupShown() const override { return mPopupShown; }

    /** What IsPopupShown answers. */
    bool mPopupShown = false;

    int mPresetDisplayRefreshes = 0;
    int mStepDisplayRefreshes = 0;
    std::vector<std::string> mExportedBanks;
    std::vector<JuceKestavoLib::SaveRequest> mSaves;
};

/** A tag or playlist view that counts its refreshes. */
class RecordingUserPresetView : public JuceKestavoLib::IUserPresetView
{
public:
    void RefreshUserPresetView() override { ++mRefreshes; }

    int mRefreshes = 0;
};

/** A hardware-controller manager that records every call by name, and the undo history's
    notifications it hears once the controller registers it. */
class RecordingOutputHWManager : public JuceKestavoLib::IOutputHWManager,
                                 public JuceKestavoLib::IUndoSystem::Listener
{
public:
    void OnPresetChanged(const JuceKestavoLib::PresetData& preset, bool /*refreshBrowser*/,
                         bool /*clearHighlight*/) override
    {
        // The preset's name is all that is kept, so two presets with the same name give the same
        // line, and a test cannot see the two flags.
        mCalls.push_back("OnPresetChanged " + preset.id.name);
    }

    void OnCurrentPresetChanged(bool refreshBrowser) override
    {
        mCalls.push_back("OnCurrentPresetChanged " + Flag(refreshBrowser));
    }

    void ShowBrowserLine(const JuceKestavoLib::FilterInfo& line) override
    {
        // Records the first text line of the filter info; a change in its other content leaves the
        // recording the same.
        mCalls.push_back("ShowBrowserLine " + line.line1);
    }

    void ShowSplitPoint(std::uint8_t note, bool on) override
    {
        // std::to_string promotes the 8-bit note to int, so note 60 on gives "ShowSplitPoint 60 1"
        // and not the character with code 60.
        mCalls.push_back("ShowSplitPoint " + std::to_string(note) + " " + Flag(on));
    }

    bool ShowLiked(bool liked, const std::string& name) override
    {
        mCalls.push_back("ShowLiked " + Flag(liked) + " " + name);
        // Shares its answer with ShowLikeState, so a test cannot make the two differ.
        return mShowsLikeState;
    }

    void RefreshSplitAndRanges() override { mCalls.emplace_back("RefreshSplitAndRanges"); }

    void ShowPartOctave(std::int32_t part) override
    {
        mCalls.push_back("ShowPartOctave " + std::to_string(part));
    }

    void ShowPartMidiChannel(std::int32_t part) override
    {
        mCalls.push_back("ShowPartMidiChannel " + std::to_string(part));
    }

    void AskRemovePart2() override { mCalls.emplace_back("AskRemovePart2"); }

    void ValidatePreset(bool pressed) override
    {
        mCalls.push_back("ValidatePreset " + Flag(pressed));
    }

    void BrowseFilter(std::int32_t step, float value, bool flag) override
    {
        // std::to_string writes a float with six decimals, and expected lines must match that:
        // step 1, value 0.5 and a true flag give "BrowseFilter 1 0.500000 1".
        mCalls.push_back("BrowseFilter " + std::to_string(step) + " " + std::to_string(value) +
                         " " + Flag(flag));
    }

    void ValidateFilter(bool validated) override
    {
        mCalls.push_back("ValidateFilter " + Flag(validated));
    }

    void OnControlledPartChanged() override { mCalls.emplace_back("OnControlledPartChanged"); }

    bool QueryBrowserController(std::int32_t part) override
    {
        mCalls.push_back("QueryBrowserController " + std::to_string(part));
        // Accepts whatever part is asked for, so a controller under test sees the query succeed
        // each time.
        return true;
    }

    void SetBrowsing(bool browsing) override { mCalls.push_back("SetBrowsing " + Flag(browsing)); }

    std::string GetFavoriteMark() const override { return "*"; }

    bool ShowAddOrReplacePart(std::int32_t part) override
    {
        mCalls.push_back("ShowAddOrReplacePart " + std::to_string(part));
        // Reports that nothing was shown or handled beyond the recording, whatever the part is.
        return false;
    }

    void ResetMappingSlot() override { mCalls.emplace_back("ResetMappingSlot"); }

    void StartBrowsing() override { mCalls.emplace_back("StartBrowsing"); }

    void SetLikedMode(bool liked) override { mCalls.push_back("SetLikedMode " + Flag(liked)); }

    // The model checks leave no line in mCalls, so a controller may ask them any number of times
    // without disturbing an expected sequence.
    bool IsTessaroEssentialMk3() const override { return mEssential; }

    bool IsPellino3() const override { return mPellino; }

    // Fixed, unlike the two checks above, so a test cannot choose this model through a field.
    bool IsTessaroMk3() const override { return false; }

    bool CanSelectFilteringMode() const override { return false; }

    void RefreshBrowsing(bool force) override
    {
        mCalls.push_back("RefreshBrowsing " + Flag(force));
    }

    void RefreshFilters() override { mCalls.emplace_back("RefreshFilters"); }

    void SelectSlot(std::int32_t slot) override
    {
        mCalls.push_back("SelectSlot " + std::to_string(slot));
    }

    void UpdatePartLEDState() override { mCalls.emplace_back("UpdatePartLEDState"); }

    void DisplayText(const std::string& text, bool keep) override
    {
        // The text goes in unescaped and may hold spaces; the flag is the last character of the
        // line.
        mCalls.push_back("DisplayText " + text + " " + Flag(keep));
    }

    void SendSoftConnect(bool active) override
    {
        mCalls.push_back("SendSoftConnect " + Flag(active));
    }

    void RefreshBrowserDisplay(bool flag) override
    {
        mCalls.push_back("RefreshBrowserDisplay " + Flag(flag));
    }

    bool OnSoftConnect() override
    {
        mCalls.emplace_back("OnSoftConnect");
        return false;
    }

    void OnDisplayButton(std::int32_t index, bool pressed) override
    {
        mCalls.push_back("OnDisplayButton " + std::to_string(index) + " " + Flag(pressed));
    }

    void OnBackButton(bool pressed) override { mCalls.push_back("OnBackButton " + Flag(pressed)); }

    void UpdateSaveLed(bool pressed) override
    {
        mCalls.push_back("UpdateSaveLed " + Flag(pressed));
    }

    void UpdateUndoRedoLed(bool undo, bool pressed) override
    {
        mCalls.push_back("UpdateUndoRedoLed " + Flag(undo) + " " + Flag(pressed));
    }

    bool HandleBrowseStep(std::int32_t count, float fraction) override
    {
        // The count keeps its sign and the fraction gets six decimals: -1 and 0.25 give
        // "HandleBrowseStep -1 0.250000".
        mCalls.push_back("HandleBrowseStep " + std::to_string(count) + " " +
                         std::to_string(fraction));
        return mHandlesBrowsing;
    }

    bool HandleValidate(bool pressed) override
    {
        mCalls.push_back("HandleValidate " + Flag(pressed));
        return mHandlesBrowsing;
    }

    bool ShowLikeState(bool liked) override
    {
        mCalls.push_back("ShowLikeState " + Flag(liked));
        return mShowsLikeState;
    }

    void RefreshBrowseScreen() override { mCalls.emplace_back("RefreshBrowseScreen"); }

    void SelectLiveTab() override { mCalls.emplace_back("SelectLiveTab"); }

    void ShowPartTranspose(std::int32_t part, const std::string& text, bool semitones,
                           std::int32_t delta) override
    {
        // Part 0, text "+12", semitones true and delta 12 give "ShowPartTranspose 0 +12 1 12".
        mCalls.push_back("ShowPartTranspose " + std::to_string(part) + " " + text + " " +
                         Flag(semitones) + " " + std::to_string(delta));
    }

    void ShowEditingPart(std::int32_t part, const std::string& text) override
    {
        mCalls.push_back("ShowEditingPart " + std::to_string(part) + " " + text);
    }

    void ShowSplitAndRanges(std::int32_t page, bool flag) override
    {
        mCalls.push_back("ShowSplitAndRanges " + std::to_string(page) + " " + Flag(flag));
    }

    void ShowSplitPointSetting() override { mCalls.emplace_back("ShowSplitPointSetting"); }

    void SelectMapTab(std::int32_t tab) override
    {
        mCalls.push_back("SelectMapTab " + std::to_string(tab));
    }

    void ShowMessage(const std::string& title, const std::string& text) override
    {
        // The slash marks where the title ends, since both strings may contain spaces.
        mCalls.push_back("ShowMessage " + title + " / " + text);
    }

    bool IsEditingPart() const override { return mEditingPart; }

    std::int32_t GetEditedPartIndex() const override { return mEditedPartIndex; }

    std::int32_t GetRangePage() const override { return mRangePage; }

    // Hands out this very object as the listener, so it must outlive its registration with the
    // undo system.
    JuceKestavoLib::IUndoSystem::Listener* GetUndoListener() override { return this; }

    // Counted apart from mCalls, so undo notifications do not turn up between the calls a test
    // compares.
    void OnUndoSystemChanged() override { ++mUndoNotifications; }

    /** The calls recorded so far, which are forgotten. */
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        // Swapping with an empty vector hands over the lines without copying them and leaves
        // mCalls empty, so the next TakeCalls returns just what came later. The undo counter is
        // not reset.
        calls.swap(mCalls);
        return calls;
    }

    // Reading this directly leaves the lines in place, whereas TakeCalls removes them.
    std::vector<std::string> mCalls;
    int mUndoNotifications = 0;
    /** What HandleBrowseStep and HandleValidate answer (the device's own browser took it). */
    bool mHandlesBrowsing = false;
    /** What ShowLikeState answers. */
    bool mShowsLikeState = false;
    /** The part editing the device reports: its flag, part index (0, 1) and range page. */
    bool mEditingPart = false;
    // Answered even while mEditingPart is false; the fields are independent, and a test has to set
    // them to a consistent state itself.
    std::int32_t mEditedPartIndex = 0;
    std::int32_t mRangePage = 0;
    /** What the model checks answer. */
    bool mEssential = false;
    bool mPellino = false;

private:
    // Returns a std::string because the callers join it to a literal with +, which two character
    // pointers would not allow.
    static std::string Flag(bool flag) { return flag ? "1" : "0"; }
};
} // namespace Kestavo::TestSupport
