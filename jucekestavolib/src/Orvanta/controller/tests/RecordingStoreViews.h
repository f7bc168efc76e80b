/*
 * Implements the store view and the pack page without any user interface, so a test can drive the
 * controller and then inspect what it was told. Calls that change the display go into mCalls as
 * text, while the getters answer from public members that the test sets or earlier calls changed.
 * The page and the view keep separate logs, so the order of calls between the two can't be read
 * from them. The lists, the cart and the pack page are null until a test creates them.
 */
#pragma once

// The store view and pack page of the store controller's tests: each call is written to a call
// log in order ("Name(arguments)"), lists are found by name among those a test puts in.

#include "Orvanta/controller/IPackPageView.h"
#include "Orvanta/controller/IStoreView.h"
#include "RecordingFilledComponent.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
class RecordingPackPage : public JuceKestavoLib::IPackPageView
{
public:
    void SetPack(const JuceKestavoLib::PresetPackInfo& pack) override
    {
        mShownPack = pack;
        mCalls.push_back("SetPack(" + pack.mName + ")");
    }

    void UpdatePriceAndCount(JuceKestavoLib::PageState pageState) override
    {
        // The state is logged as its number, so tests look for text such as
        // "UpdatePriceAndCount(9)".
        mCalls.push_back("UpdatePriceAndCount(" +
                         std::to_string(JuceKestavoLib::StateValue(pageState)) + ")");
    }

    void SetActionState(JuceKestavoLib::PackState packState) override
    {
        mCalls.push_back("SetActionState(" + std::to_string(JuceKestavoLib::StateValue(packState)) +
                         ")");
    }

    bool HasProgressBar() const override { return mHasProgressBar; }

    void ResetProgress() override { mCalls.push_back("ResetProgress()"); }

    void SetProgress(float fraction) override
    {
        // std::to_string writes six decimals: 0.25 becomes "SetProgress(0.250000)", and anything
        // finer is lost to a test that parses the log.
        mCalls.push_back("SetProgress(" + std::to_string(fraction) + ")");
    }

    void StopProgress() override { mCalls.push_back("StopProgress()"); }

    bool mHasProgressBar = true;
    JuceKestavoLib::PresetPackInfo mShownPack;
    std::vector<std::string> mCalls;
};

class RecordingStoreView : public JuceKestavoLib::IStoreView
{
public:
    JuceKestavoLib::IFilledComponentView* FindFilledList(const std::string& name) override
    {
        // Counted before the search, so lookups of lists that a test has not put in are counted
        // too.
        ++mLookups[name];
        const auto found = mLists.find(name);
        // The view keeps ownership; the pointer is valid only while the entry stays in mLists.
        return found == mLists.end() ? nullptr : found->second.get();
    }

    JuceKestavoLib::IFilledComponentView* GetCartList() override { return mCart.get(); }

    JuceKestavoLib::IPackPageView* GetPackPage() override { return mPackPage.get(); }

    bool IsShowing() const override { return mShowing; }

    bool ArePagesHidden() const override { return mPagesHidden; }

    void UpdateCartSummary(std::uint64_t count, const std::string& total) override
    {
        Log("UpdateCartSummary(" + std::to_string(count) + "," + total + ")");
    }

    void ResetPackPage() override { Log("ResetPackPage()"); }

    void SetCollectionMode(bool show, bool search) override
    {
        Log("SetCollectionMode(" + Flag(show) + "," + Flag(search) + ")");
    }

    void SelectPresetByName(const std::string& name) override
    {
        Log("SelectPresetByName(" + name + ")");
    }

    void SelectFirstPreset() override { Log("SelectFirstPreset()"); }

    void ShowPresetCommentForRow(std::int32_t row) override
    {
        Log("ShowPresetCommentForRow(" + std::to_string(row) + ")");
    }

    void UpdateNewPacksBadges() override { Log("UpdateNewPacksBadges()"); }

    void ClearSearchText() override { Log("ClearSearchText()"); }

    bool HasPackPresetList() const override { return mHasPresetList; }

    void SetPackPresetRows(std::vector<JuceKestavoLib::StoreResultListRow> rows) override
    {
        // The count is logged from mRows, since `rows` has been moved from. New rows also drop the
        // current row, but the selected rows stay as they were.
        mRows = std::move(rows);
        mCurrentRow = -1;
        Log("SetPackPresetRows(" + std::to_string(mRows.size()) + ")");
    }

    const std::vector<JuceKestavoLib::StoreResultListRow>& GetPackPresetRows() const override
    {
        return mRows;
    }

    std::int32_t GetCurrentPresetRow() const override { return mCurrentRow; }

    // Changes the state without a log entry, so a test has to check mCurrentRow itself.
    void SetCurrentPresetRow(std::int32_t row) override { mCurrentRow = row; }

    std::vector<std::int32_t> GetSelectedPresetRows() const override { return mSelectedRows; }

    void SelectPresetRow(std::int32_t row) override
    {
        // Replaces the whole selection by this one row and clears the current row, so the
        // controller sees a selection without a current row until it sets one.
        mSelectedRows = {row};
        mCurrentRow = -1;
        Log("SelectPresetRow(" + std::to_string(row) + ")");
    }

    void EmitPackDownloading(bool downloading) override
    {
        Log("PackDownloading(" + Flag(downloading) + ")");
    }

    void EmitStoreInitializing(bool initializing) override
    {
        Log("StoreInitializing(" + Flag(initializing) + ")");
    }

    void EmitShowPromos(bool shown) override { Log("ShowPromos(" + Flag(shown) + ")"); }

    void EmitShowNoResults(bool shown) override { Log("ShowNoResults(" + Flag(shown) + ")"); }

    void EmitNoResultsMessage(const std::string& message) override
    {
        Log("NoResultsMessage(" + message + ")");
    }

    void EmitOpenStore() override { Log("OpenStore()"); }

    void EmitStoreUnreachable(bool shown, const std::string& reason) override
    {
        Log("StoreUnreachable(" + Flag(shown) + "," + reason + ")");
    }

    /** The calls whose text starts with the prefix, in order. */
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that does not scan the whole text.
        std::vector<std::string> calls;
        for (const auto& call : mCalls)
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }

    std::map<std::string, std::unique_ptr<RecordingFilledComponent>> mLists;
    std::unique_ptr<RecordingFilledComponent> mCart;
    std::unique_ptr<RecordingPackPage> mPackPage;
    // Lookups per list name; reading a name that was never asked for through operator[] adds it
    // with 0.
    std::map<std::string, int> mLookups;
    bool mShowing = true;
    bool mPagesHidden = false;
    bool mHasPresetList = true;
    std::vector<JuceKestavoLib::StoreResultListRow> mRows;
    // -1 stands for no current row, the value that SetPackPresetRows and SelectPresetRow go back
    // to.
    std::int32_t mCurrentRow = -1;
    std::vector<std::int32_t> mSelectedRows;
    std::vector<std::string> mCalls;

private:
    // Booleans are logged as 1 or 0, so SetCollectionMode(true, false) is found as
    // "SetCollectionMode(1,0)".
    static std::string Flag(bool value) { return value ? "1" : "0"; }

    void Log(std::string call) { mCalls.push_back(std::move(call)); }
};
} // namespace Kestavo::TestSupport
