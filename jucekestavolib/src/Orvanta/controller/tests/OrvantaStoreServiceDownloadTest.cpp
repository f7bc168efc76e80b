// The store's downloads through the content service itself: the packs' archives, made with
// Python's zipfile from the fixture packs, come from a real local HTTPS server sending them in
// paced pieces; the service checks, unpacks and merges them and its reports reach the store on
// the message thread.

#include "LogCapture.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "Orvanta/service/StorePackDownload.h"
#include "Orvanta/service/StoreService.h"
#include "OrvantaStoreFixture.h"
#include "StoreServer.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
namespace Support = Kestavo::TestSupport;
namespace fs = std::filesystem;
using Kestavo::StoreTests::Matching;
using Support::FakePackDownload;
using Calls = std::vector<std::string>;

namespace
{
/** Zips the named top folders of a pack folder, their files below their paths. */
constexpr const char* kZipScript = R"(import os, sys, zipfile
root, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
    for top in sys.argv[3:]:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                archive.write(path, os.path.relpath(path, root))
)";

/** The fractions of the pack page's calls "SetProgress(0.250000)". */
std::vector<float> Fractions(const Calls& calls)
{
    // Parses each number from just behind the opening bracket; strtof stops at the first character
    // that can't belong to a number, so "SetProgress(0.250000)" is read from index 12 and gives
    // 0.25. Callers pass only calls that have this shape.
    std::vector<float> fractions;
    for (const std::string& call : calls)
        fractions.push_back(std::strtof(call.c_str() + call.find('(') + 1, nullptr));
    return fractions;
}

/** The fractions above 0 a pack list showed for the pack, and the index of its last call. */
std::vector<float> ItemFractions(const Calls& calls, const std::string& name,
                                 std::size_t* last = nullptr)
{
    std::vector<float> fractions;
    // The comma is part of the prefix, so a pack whose name merely begins with this one, such as
    // "Alpha Two" for "Alpha", does not match.
    const std::string prefix = "Progress(" + name + ",";
    for (std::size_t index = 0; index < calls.size(); ++index)
    {
        if (calls[index].rfind(prefix, 0) != 0)
            continue;
        const float fraction = std::strtof(calls[index].c_str() + prefix.size(), nullptr);
        // Zero fractions are left out so that a list item set to 0 does not disturb the rising
        // order. Text that strtof can't read also gives 0 and is skipped.
        if (fraction <= 0.0f)
            continue;
        fractions.push_back(fraction);
        // Set on each match, so it ends at the last one; with no match the caller's value stays as
        // it was.
        if (last != nullptr)
            *last = index;
    }
    return fractions;
}

/** Rising fractions ending at 1, at least one of them before the end. */
void ExpectRising(const std::vector<float>& fractions, const std::string& what)
{
    // Guards front() and back() below against an empty list. A failed ASSERT leaves this helper
    // only, and the calling test goes on.
    ASSERT_GE(fractions.size(), 2u) << what;
    // The comparison is strict, so a fraction reported twice in a row fails too. With two or more
    // values ending at 1, this also proves that one came before the end.
    for (std::size_t index = 1; index < fractions.size(); ++index)
        EXPECT_LT(fractions[index - 1], fractions[index]) << what << " at " << index;
    EXPECT_GT(fractions.front(), 0.0f) << what;
    EXPECT_FLOAT_EQ(fractions.back(), 1.0f) << what;
}
} // namespace

// Joins a real StoreService to the controller under test. Choosing a pack makes the controller
// call mManager.mStart, which starts the service's download; the reports are posted to the message
// queue and act on the store only while a test pumps that queue through RunUntilEnds. A test must
// therefore call Offer before it selects a pack, and RunUntilEnds before it checks the outcome.
class OrvantaStoreServiceDownloadTest : public Kestavo::StoreTests::StoreFixture
{
protected:
    OrvantaStoreServiceDownloadTest()
    {
        fs::create_directories(Served());
        // The samples folder exists, so that it is the one of the data root.
        Support::PresetsRootBuilder(SamplesFolder()).WriteText("Other/keep.wav", "keep");
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before Offer runs it.
        std::ofstream(mFixtures.Path() / "zip.py") << kZipScript;
        mServer = std::make_unique<Support::StoreServer>(
            Served().string(), mCerts.Cert("ip"), mCerts.Key("ip"),
            std::vector<std::string>{"--pace", "0.01"});
        StoreSettings settings;
        // The address is known only once the server object exists, so the settings are filled
        // after it.
        settings.mOrigin = mServer->Url();
        // The service takes the certificate authority's PEM text, not its path; with it the test
        // server's certificate can be verified.
        settings.mCaPem = Support::TempFolder::Read(mCerts.CaFile());
        // Fetch results are dropped here because Offer hands the catalogue to the service directly
        // through Apply.
        mService = std::make_unique<StoreService>(settings, (mData.Path() / "data").string(),
                                                  [](std::shared_ptr<StoreFetchResult>) {});
        // As the preset manager does: the reports go to the message thread and reach the store
        // while it lives.
        OrvantaController& store = *mController;
        // A weak pointer keeps queued messages from prolonging the life of the store's flag. The
        // plain reference to the store may be used only after this flag has been checked.
        const std::weak_ptr<bool> alive = store.mAlive;
        // The messages hold the counter by shared ownership, so one that runs late still has a
        // valid counter to raise.
        const std::shared_ptr<std::atomic<std::size_t>> ends = mEnds;
        mService->SetDownloadReports(
            [&store, alive](std::int32_t id, float fraction)
            {
                juce::MessageManager::callAsync(
                    [&store, alive, id, fraction]
                    {
                        // Checked when the message runs, not when it is posted, since the store
                        // may go away in between.
                        if (const auto token = alive.lock(); token != nullptr && *token)
                            store.SetDownloadProgress(id, fraction);
                    });
            },
            [&store, alive, ends](std::int32_t id, bool ok, const std::string& component)
            {
                // The component arrives as a reference, but the capture by value copies the
                // string, so it stays valid until the message runs.
                juce::MessageManager::callAsync(
                    [&store, alive, ends, id, ok, component]
                    {
                        if (const auto token = alive.lock(); token != nullptr && *token)
                            store.OnDownloadFinished(id, ok, component);
                        // Raised after the store has handled the end, so a test woken by the count
                        // sees the store's final state. It lies outside the check above, so an end
                        // is counted even when the store is gone.
                        ++*ends;
                    });
            });
        // The temporary folder is asked for at each start, not stored here, so a download gets the
        // folder the controller uses at that moment.
        mManager.mStart = [this](std::int32_t id, const std::string& folder,
                                 const std::string& component) {
            return mService->StartPackDownload(id, folder, component,
                                               mController->GetTemporaryFolder());
        };
        // The two product ids that the owned pack tests offer; Offer passes the same set on to the
        // service.
        mManager.mOwned = {20, 21};
    }

    ~OrvantaStoreServiceDownloadTest() override
    {
        // The service goes first: its worker is joined before the store.
        mService.reset();
        // The manager belongs to the base fixture and outlives this class's members, so its
        // callback, which holds `this`, must not remain set.
        mManager.mStart = nullptr;
    }

    fs::path Served() const { return mFixtures.Path() / "served"; }

    fs::path Factory() const { return mController->mModel.mPresetsRoot; }

    fs::path SharedFolder() const { return Factory().parent_path() / "Shared"; }

    // Has to agree with the data root given to the service in the constructor, the "data" folder
    // below mData.
    fs::path SamplesFolder() const { return mData.Path() / "data" / "Kestavo" / "Samples"; }

    /** The fixture pack of that name with 16 KiB more of incompressible bytes among its presets,
        so that its archives come in many pieces. */
    fs::path WritePack(const std::string& name, bool preview = false)
    {
        const fs::path folder = WriteFixturePack(name, preview);
        // Seeding by the name's length makes each run produce the same bytes. Names of equal
        // length, such as "Owned One" and "Owned Two", share their noise.
        std::mt19937 random(static_cast<std::uint32_t>(name.size()));
        std::string noise(16 * 1024, '\0');
        // Each draw keeps only its low byte; such bytes hardly shrink under deflate, so the
        // archive stays at about 16 KiB or more.
        for (char& c : noise)
            c = static_cast<char>(random());
        std::ofstream(folder / "Presets" / (name + " Notes.bin"), std::ios::binary) << noise;
        return folder;
    }

    /** Zips the component's folders of the pack folder for the server and names it in the
        catalogue the service holds; `change` alters the catalogue's reference. */
    void Offer(std::int32_t id, const std::string& component, const fs::path& pack,
               void (*change)(StoreFileRef&) = nullptr)
    {
        // For example, id 21 with "samples" gives "pack-21-samples.zip", the path one test looks
        // for in the server's request log.
        const std::string archive = "pack-" + std::to_string(id) + "-" +
                                    (component.empty() ? std::string("whole") : component) + ".zip";
        // The samples component carries the Shared folder as well. Any name other than the two
        // listed falls through to the whole pack.
        const std::string tops = component == "presets"   ? "Presets"
                                 : component == "samples" ? "Samples Shared"
                                                          : "Presets Samples Shared";
        // The quotes hold paths with spaces together, while the folder names stay unquoted so that
        // the shell splits them into separate arguments.
        const std::string command = "python3 '" + (mFixtures.Path() / "zip.py").string() + "' '" +
                                    pack.string() + "' '" + (Served() / archive).string() + "' " +
                                    tops;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        StoreFileRef ref;
        ref.mUrl = mServer->Url() + "/" + archive;
        // Size and hash are taken from the finished archive, so by default the reference matches
        // what the server sends.
        ref.mSize = fs::file_size(Served() / archive);
        ref.mSha256 = FileSha256(Served() / archive);
        // A round 1 MiB (1048576 bytes), not the measured total of the files.
        ref.mUnpackedSize = 1 << 20;
        // Runs after the true values are filled in, so a test can falsify one field and leave the
        // rest right.
        if (change != nullptr)
            change(ref);
        // The catalogue is kept between calls, so a second Offer adds to the first and does not
        // replace it.
        mCatalogue.mFiles[id].mComponents[component] = ref;
        StoreFetchResult result;
        result.mOk = true;
        result.mCatalogue = mCatalogue;
        result.mOwned = mManager.mOwned;
        ASSERT_TRUE(mService->Apply(result));
    }

    // The count is the total since the fixture was built, not since the last call: a test with two
    // downloads waits for 2.
    bool RunUntilEnds(std::size_t count)
    {
        return FakePackDownload::RunMessageLoopUntil([this, count] { return *mEnds >= count; });
    }

    /** Every file of the pack's component folders lies installed byte for byte (its description
        file aside: the store rewrites its preview flag). */
    void ExpectInstalled(const fs::path& pack, const std::string& name)
    {
        std::size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(pack))
        {
            if (!entry.is_regular_file())
                continue;
            const fs::path relative = fs::relative(entry.path(), pack);
            if (relative == fs::path("Presets") / (name + ".json"))
                continue;
            // Drops the top folder: "Presets/Owned One Notes.bin" becomes "Owned One Notes.bin",
            // and the dropped part picks the install folder below.
            const fs::path rest = fs::relative(relative, *relative.begin());
            const std::string top = relative.begin()->string();
            const fs::path installed = top == "Presets"   ? Factory() / rest
                                       : top == "Samples" ? SamplesFolder() / rest
                                                          : SharedFolder() / rest;
            EXPECT_EQ(Support::TempFolder::Read(installed), Support::TempFolder::Read(entry.path()))
                << relative;
            ++files;
        }
        // Without this minimum an empty source folder would let the loop pass with nothing
        // compared.
        EXPECT_GE(files, 4u);
        EXPECT_TRUE(fs::exists(Factory() / (name + ".json")));
    }

    /** The temporary folder holds the packs' folders only: no archive, no staging folder. */
    void ExpectOnlyPackFolders(const std::set<std::string>& names) const
    {
        // Looks at the top level only; comparing whole sets reports a missing pack folder as well
        // as a leftover entry.
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(Peer(*mController).mTempFolder))
            found.insert(entry.path().filename().string());
        EXPECT_EQ(found, names);
    }

    // Declared before the server, whose certificate paths come from it, so it is built first and
    // destroyed last.
    Support::StoreCertificates mCerts{mFixtures.Path() / "certs"};
    std::unique_ptr<Support::StoreServer> mServer;
    std::unique_ptr<StoreService> mService;
    StoreCatalogue mCatalogue;
    std::shared_ptr<std::atomic<std::size_t>> mEnds = std::make_shared<std::atomic<std::size_t>>(0);
};

TEST_F(OrvantaStoreServiceDownloadTest, APackNotOwnedShowsItsPresetsAfterPageNine)
{
    OrvantaController& store = *mController;
    Offer(10, "presets", WritePack("Alpha"));
    store.SetStoreOpen(true);
    Select(Peer(store).mAllPacks, "Alpha");
    // The download can't have ended for the store yet: its reports wait in the message queue,
    // which has not run since the selection.
    ASSERT_EQ(store.GetPageState(), OrvantaController::DownloadingPage);
    ASSERT_TRUE(RunUntilEnds(1));

    ExpectRising(Fractions(PageCalls("SetProgress(")), "the pack page");
    ExpectRising(ItemFractions(mListViews[OrvantaController::kAllPacksListName]->mCalls, "Alpha"),
                 "the list item");
    const Calls states = PageCalls("UpdatePriceAndCount(");
    const auto nine = std::find(states.begin(), states.end(), "UpdatePriceAndCount(9)");
    ASSERT_NE(nine, states.end());
    // Searches only the calls before the first 9; getting `nine` back would mean that state 2 was
    // not shown earlier.
    EXPECT_EQ(std::find(states.begin(), nine, "UpdatePriceAndCount(2)") != nine, true);
    EXPECT_EQ(store.GetPageState(), OrvantaController::ForSalePreviewPage);
    EXPECT_TRUE(store.CheckPackPreviewFlag("Alpha", true));
    EXPECT_EQ(mView.mRows.size(), 2u);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), "2");
    EXPECT_FALSE(fs::exists(Peer(store).mTempFolder / "Alpha" / "Samples"));
    ExpectOnlyPackFolders({"Alpha"});
    // The archive is the one request, as the catalogue never came over the network.
    EXPECT_EQ(mServer->Requests().size(), 1u);
}

TEST_F(OrvantaStoreServiceDownloadTest, AnOwnedPackComesWholeAndInstallsByteForByte)
{
    OrvantaController& store = *mController;
    const fs::path pack = WritePack("Owned One");
    Offer(20, "", pack);
    store.SetStoreOpen(true);
    Select(Peer(store).mLibraryPacks, "Owned One");
    ASSERT_TRUE(RunUntilEnds(1));
    ASSERT_EQ(store.GetPageState(), OrvantaController::OwnedPage);
    ExpectRising(Fractions(PageCalls("SetProgress(")), "the pack page");
    ExpectOnlyPackFolders({"Owned One"});

    store.InstallCurrentPack();
    EXPECT_EQ(store.GetPageState(), OrvantaController::InstalledPage);
    // Compares with the source pack, so zipping, transfer, unpacking and installing are all
    // covered.
    ExpectInstalled(pack, "Owned One");
    EXPECT_EQ(mManager.CountEvents("Install Pack"), 1u);
}

TEST_F(OrvantaStoreServiceDownloadTest, AnOwnedPackWithItsPreviewGetsTheSamplesBesideIt)
{
    OrvantaController& store = *mController;
    const fs::path pack = WritePack("Owned Two", true);
    Offer(21, "samples", pack);
    ASSERT_TRUE(store.CreateTemporaryFolder());
    // Lays the presets in place before the store opens, as if the preview had been downloaded
    // before; fs::copy needs the parent folder to exist.
    fs::create_directories(Peer(store).mTempFolder / "Owned Two");
    fs::copy(pack / "Presets", Peer(store).mTempFolder / "Owned Two" / "Presets",
             fs::copy_options::recursive);
    store.SetStoreOpen(true);
    Select(Peer(store).mLibraryPacks, "Owned Two");
    ASSERT_TRUE(RunUntilEnds(1));
    ASSERT_EQ(store.GetPageState(), OrvantaController::OwnedPage);
    EXPECT_TRUE(store.CheckPackPreviewFlag("Owned Two", false));
    EXPECT_EQ(Matching(mServer->Requests(), "{\"path\": \"/pack-21-samples.zip\"").size(), 1u);

    store.InstallCurrentPack();
    EXPECT_EQ(store.GetPageState(), OrvantaController::InstalledPage);
    ExpectInstalled(pack, "Owned Two");
}

TEST_F(OrvantaStoreServiceDownloadTest, TwoPacksShowTheirProgressOnTheirListItemsOneAfterTheOther)
{
    OrvantaController& store = *mController;
    Offer(10, "presets", WritePack("Alpha"));
    Offer(11, "presets", WritePack("Beta"));
    store.SetStoreOpen(true);
    // Both packs are chosen before the message loop runs, so the second request is made while the
    // store still counts the first as running.
    Select(Peer(store).mAllPacks, "Alpha");
    Select(Peer(store).mAllPacks, "Beta");
    ASSERT_TRUE(RunUntilEnds(2));

    const Calls& calls = mListViews[OrvantaController::kAllPacksListName]->mCalls;
    std::size_t lastOfAlpha = 0;
    ExpectRising(ItemFractions(calls, "Alpha", &lastOfAlpha), "Alpha");
    ExpectRising(ItemFractions(calls, "Beta"), "Beta");
    // Beta's transfer starts once Alpha's has ended.
    const auto firstOfBeta = std::find_if(calls.begin(), calls.end(),
                                          [](const std::string& call)
                                          { return !ItemFractions({call}, "Beta").empty(); });
    // Both indices refer to the same call log. Had Beta no calls, the find would give the log's
    // size and this would hold, but the rising check above would already have failed.
    EXPECT_LT(lastOfAlpha, static_cast<std::size_t>(firstOfBeta - calls.begin()));
    EXPECT_TRUE(store.CheckPackPreviewFlag("Alpha", true));
    EXPECT_TRUE(store.CheckPackPreviewFlag("Beta", true));
    ExpectOnlyPackFolders({"Alpha", "Beta"});
}

TEST_F(OrvantaStoreServiceDownloadTest, ARefusedArchiveOffersThePackAgainAndLeavesNothing)
{
    OrvantaController& store = *mController;
    // Flipping one bit always yields a different hash, while the size and the archive itself stay
    // right, so only the hash check can refuse it.
    Offer(12, "presets", WritePack("Gamma"), [](StoreFileRef& ref) { ref.mSha256[0] ^= 1; });
    Support::LogCapture log;
    store.SetStoreOpen(true);
    Select(Peer(store).mFreePacks, "Gamma");
    ASSERT_TRUE(RunUntilEnds(1));
    EXPECT_EQ(store.GetPageState(), OrvantaController::PackChosenPage);
    EXPECT_FALSE(Peer(store).mDownloadPending[12]);
    EXPECT_TRUE(log.Contains("the SHA-256 differs from the catalogue's")) << log.Dump();
    // The folder itself must still exist, because is_empty throws for a missing path.
    EXPECT_TRUE(fs::is_empty(Peer(store).mTempFolder));
}
