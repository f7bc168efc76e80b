/*
 * Closes the download loop around the controller inside the test process. The controller asks
 * StoreServicesManager to start a download, which goes to the fake service, and that service
 * reports progress and completion back to the controller through the callbacks set in
 * StoreFixture. What the controller then does to its widgets and the preset manager is logged,
 * mostly as short strings that tests filter by prefix. The set-up order matters: the data root
 * variable comes before the controller, and the view gets its page and lists before it is
 * attached.
 */
#pragma once

// The store controller over a real catalogue with its store view, pack page and pack lists
// recorded, a temp data root, fixture packs and the fake download service: the fixture of the
// tests that open the store, download and install packs.

#include "ControllerTestSupport.h"
#include "FakePackDownload.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "Preset/PresetLoadRequest.h"
#include "PresetsRootBuilder.h"
#include "RecordingStoreViews.h"
#include "Resources.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace Kestavo::StoreTests
{
using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
namespace Support = Kestavo::TestSupport;
namespace fs = std::filesystem;
using Support::FakePackDownload;
using Calls = std::vector<std::string>;

/** Owned packs by a fixed set, downloads through the fake service (or `mStart` when set), the
    current preset, its temporary copy, named values and load requests recorded. */
class StoreServicesManager : public Support::UsageRecordingPresetManager
{
public:
    void FilterOwnedPacks(std::set<std::int32_t>& productIds, std::int32_t /*kind*/) override
    {
        // Removes every id that is not in mOwned, whatever the kind. With mOwned {20, 21}, the set
        // {10, 20} becomes {20}; while mOwned is empty, nothing is owned.
        std::erase_if(productIds, [this](std::int32_t id) { return mOwned.count(id) == 0; });
    }

    bool StartPackDownload(std::int32_t productId, const std::string& folder,
                           const std::string& component) override
    {
        // The result tells the controller whether the download started. When mStart is set, the
        // fake service hears nothing of the request, so the test has to report progress and
        // completion itself.
        return mStart ? mStart(productId, folder, component)
                      : mDownload.Start(productId, folder, component);
    }

    // Points at the manager's own member, so it is never null and shows changes a test makes to
    // mCurrent at once.
    const PresetData* GetCurrentPreset() const override { return &mCurrent; }

    bool IsPresetModified() const override { return mModified; }

    bool WriteSlotToTempFile(std::string& path, std::int32_t slot) override
    {
        // The copy goes into the fixture's own folder, never beside the program.
        if (mTempCopy.empty())
        {
            ADD_FAILURE() << "the fixture gave no path for the current preset's temporary copy";
            return false;
        }
        // The slot number keeps copies of different slots apart: slot 2 ends in "modified-copy.2".
        // The path is set only on success.
        path = mTempCopy + "." + std::to_string(slot);
        std::ofstream(path) << "copy";
        return true;
    }

    void SetSlotValue(const std::string& name, std::int32_t slot, const std::string& value,
                      bool notify) override
    {
        // One string per call, in the form name|slot|value|notify: setting "x" to "y" in slot 1
        // with notification gives "x|1|y|1".
        mSlotValues.push_back(name + "|" + std::to_string(slot) + "|" + value + "|" +
                              (notify ? "1" : "0"));
    }

    void RequestPresetLoad(const PresetLoadRequest& request) override
    {
        mLoads.push_back(request.mPath + "|" + std::to_string(request.mReadMode));
    }

    void OnStoreOpened() override { ++mStoreOpenings; }

    // Counts exact matches of the event name among the events recorded by the base class.
    std::size_t CountEvents(const std::string& event) const
    {
        return static_cast<std::size_t>(std::count_if(mEvents.begin(), mEvents.end(),
                                                      [&](const UsageEvent& recorded)
                                                      { return recorded.event == event; }));
    }

    FakePackDownload mDownload;
    std::function<bool(std::int32_t, const std::string&, const std::string&)> mStart;
    std::set<std::int32_t> mOwned;
    PresetData mCurrent;
    bool mModified = false;
    std::string mTempCopy;
    Calls mSlotValues;
    Calls mLoads;
    int mStoreOpenings = 0;
};

/** A pack list widget that records the progress and states it is shown. */
struct ProgressPacksView : Support::RecordingFilledComponent, IPurchasablePacksView
{
    bool HasActionTemplate() const override { return true; }

    std::int32_t FindItem(const std::string& name) const override
    {
        // An item's index is its position in mNames, so Gamma is 2; an unknown name gives -1.
        const auto found = std::find(mNames.begin(), mNames.end(), name);
        return found == mNames.end() ? -1 : static_cast<std::int32_t>(found - mNames.begin());
    }

    void SetItemState(std::int32_t, std::int32_t state, const std::string& name, bool) override
    {
        mCalls.push_back("State(" + name + "," + std::to_string(state) + ")");
    }

    void SetItemProgress(const std::string& name, float fraction) override
    {
        // std::to_string writes six decimals, so half way reads "Progress(Alpha,0.500000)", which
        // tests must match exactly.
        mCalls.push_back("Progress(" + name + "," + std::to_string(fraction) + ")");
    }

    void UpdateDownloadState(std::int32_t item) override
    {
        // This call carries just the index, so a button update for Alpha is logged as
        // "Buttons(0)", not by name.
        mCalls.push_back("Buttons(" + std::to_string(item) + ")");
    }

    void SetShowFreeLabel(bool) override {}

    // These names must match the packs that StoreFixture puts in the catalogue; a pack missing
    // here would be reported as not found.
    Calls mNames{"Alpha", "Beta", "Gamma", "Bob's Pack", "Owned One", "Owned Two"};
    Calls mCalls;
};

inline PresetPackInfo StorePack(std::int32_t id, std::string name, bool free = false)
{
    PresetPackInfo pack;
    pack.mProductId = id;
    pack.mName = std::move(name);
    pack.mPrice = free ? "" : "$10";
    // Copied after mPrice is set, so a free pack has both prices empty and a paid one has both at
    // $10, with no discount.
    pack.mBasePrice = pack.mPrice;
    pack.mIsFree = free;
    pack.mHash = id;
    pack.mHashComputed = true;
    return pack;
}

inline Calls Matching(const Calls& calls, const std::string& prefix)
{
    Calls found;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The order of the calls is kept, and an empty prefix returns them all.
    for (const auto& call : calls)
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    return found;
}

class StoreFixture : public ::testing::Test
{
protected:
    StoreFixture()
        : mCatalogue(Support::CatalogueFixture::kDeferOpen)
    {
        ::setenv("VELTRANE_DATA_ROOT", (mData.Path() / "data").c_str(), 1);
        // Done after the variable is set, so that an instance left by an earlier test is not
        // carried into this one.
        Kestavo::Resources::ReleaseInstance();
        mManager.mTempCopy = (mData.Path() / "modified-copy").string();
        mController = std::make_unique<OrvantaController>(mCatalogue.CataloguePath(), &mManager,
                                                          std::vector<std::string>{"Veltrane V2"});
        OrvantaController& store = *mController;
        // The callbacks hold a plain reference to the controller and must not run once it is gone,
        // so its mAlive is handed over along with them.
        mManager.mDownload.SetReceiver(
            store.mAlive, [&store](std::int32_t id, float f) { store.SetDownloadProgress(id, f); },
            [&store](std::int32_t id, bool ok, const std::string& component)
            { store.OnDownloadFinished(id, ok, component); });

        mView.mPackPage = std::make_unique<Support::RecordingPackPage>();
        for (const char* name :
             {OrvantaController::kPromosListName, OrvantaController::kAllPacksListName,
              OrvantaController::kLibraryListName, OrvantaController::kFreeListName})
        {
            auto list = std::make_unique<ProgressPacksView>();
            // The plain pointer is taken before ownership moves to the view, so tests can read the
            // recorded calls through the concrete type. It stays valid as long as mView keeps the
            // widget.
            mListViews[name] = list.get();
            mView.mLists[name] = std::move(list);
        }
        // Beta and Gamma are the free packs. The two "Owned" names do not make a pack owned: that
        // takes their ids, 20 and 21, in mOwned.
        store.UpdatePurchasablePacks({StorePack(10, "Alpha"), StorePack(11, "Beta", true),
                                      StorePack(12, "Gamma", true), StorePack(13, "Bob's Pack"),
                                      StorePack(20, "Owned One"), StorePack(21, "Owned Two")});
        store.LoadPackShortInfos();
        // Attached last, so the widgets' first fill already finds the packs.
        store.SetStoreComponent(&mView);
    }

    ~StoreFixture() override
    {
        // mView is declared after mController and would be destroyed before it, so the controller
        // is ended here while its view and widgets still exist. The resources are released while
        // the data root is still set.
        mController.reset();
        Kestavo::Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    /** A pack as the content service delivers it: "Presets" with two presets below the
        instrument folder and the pack JSON, "Samples" and "Shared". */
    fs::path WriteFixturePack(const std::string& name, bool preview = false)
    {
        const fs::path folder = mFixtures.Path() / name;
        Support::PresetsRootBuilder presets(folder / "Presets");
        // The id comes from the controller, so the name must be one of the packs stored by the
        // constructor.
        const std::int32_t productId = mController->GetPackProductId(name);
        for (const char* preset : {"Warm Strings", "Cold Strings"})
        {
            PresetData data = Support::PresetsRootBuilder::MakePreset(preset, name, true);
            data.id.productIds = {productId};
            presets.Write(std::string("Veltrane V2/Factory/") + name + "/" + preset, data);
        }
        presets.WriteText(name + ".json", std::string(R"({"is_preview":)") +
                                              (preview ? "true" : "false") + R"(,"version":"1"})");
        Support::PresetsRootBuilder(folder).WriteText("Samples/" + name + "/a.wav", "RIFF");
        Support::PresetsRootBuilder(folder).WriteText("Shared/" + name + "/shared.txt", "s");
        return folder;
    }

    /** The fixture pack copied into the temporary folder as a finished earlier download. */
    void PlaceDownloadedPack(const std::string& name, bool preview)
    {
        // Creates the folder that mTempFolder names, so it has to come before the copy. A failed
        // assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(mController->CreateTemporaryFolder());
        fs::copy(WriteFixturePack(name, preview), Peer(*mController).mTempFolder / name,
                 fs::copy_options::recursive);
    }

    void Select(PurchasablePacksController& list, const std::string& name)
    {
        // Selects with notification, so the controller reacts as it does to a user's choice,
        // including the change of active list.
        list.SetSelection({name}, true);
    }

    std::string Scalar(const std::string& sql)
    {
        // Reads through the controller's own catalogue connection, so it sees what the controller
        // has written.
        return mController->mModel.mCatalogue.executeText(SqlQuery(sql));
    }

    Calls PageCalls(const std::string& prefix) const
    {
        return Matching(mView.mPackPage->mCalls, prefix);
    }

    // Declared first and so destroyed last, which keeps JUCE initialised for as long as the other
    // members live.
    juce::ScopedJuceInitialiser_GUI mJuce;
    Support::TempFolder mData;
    Support::TempFolder mFixtures;
    Support::CatalogueFixture mCatalogue;
    StoreServicesManager mManager;
    std::unique_ptr<OrvantaController> mController;
    Support::RecordingStoreView mView;
    std::map<std::string, ProgressPacksView*> mListViews;
};
} // namespace Kestavo::StoreTests
