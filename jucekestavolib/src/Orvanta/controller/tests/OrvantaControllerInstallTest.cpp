// Downloaded packs installed into the preset library, the shared folder and the samples folder,
// and the store's pack actions.

#include "LogCapture.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "OrvantaStoreFixture.h"
#include "Preset/AudioSample.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
namespace Support = Kestavo::TestSupport;
namespace fs = std::filesystem;
using Kestavo::StoreTests::Matching;
using Support::FakePackDownload;
using Calls = std::vector<std::string>;

// Paths and helpers shared by both suites below. They differ in one point, whether the samples
// folder exists before the installation, and that decides whether a failed one has to remove the
// folder again.
class OrvantaInstallFixture : public Kestavo::StoreTests::StoreFixture
{
protected:
    // The ids of "Owned One" and "Owned Two", which the tests install as packs the user owns.
    OrvantaInstallFixture() { mManager.mOwned = {20, 21}; }

    // This is the root of the preset library, not the "Factory" folder inside an instrument. A
    // pack's description, such as "Owned One.json", lands directly in it, its presets deeper down
    // at the path PackPresets gives.
    fs::path Factory() const { return mController->mModel.mPresetsRoot; }

    fs::path SharedFolder() const { return Factory().parent_path() / "Shared"; }

    fs::path SamplesFolder() const { return mData.Path() / "data" / "Kestavo" / "Samples"; }

    fs::path PackPresets(const std::string& pack) const
    {
        return Factory() / "Veltrane V2" / "Factory" / pack;
    }

    // A downloaded pack keeps its parts here in "Presets", "Samples" and "Shared", the three
    // folders an installation copies from and, once it succeeds, removes.
    fs::path Downloaded(const std::string& pack) const
    {
        return Peer(*mController).mTempFolder / pack;
    }

    /** The owned pack chosen and downloaded whole: the page is 7. */
    void DownloadOwned(const std::string& name, std::int32_t id)
    {
        // The fixture has to be registered before the pack is selected, because the selection
        // starts the download. The wait then covers as many downloads as have been requested so
        // far.
        mManager.mDownload.SetFixture(id, WriteFixturePack(name));
        mController->SetStoreOpen(true);
        Select(Peer(*mController).mLibraryPacks, name);
        ASSERT_TRUE(mManager.mDownload.RunUntilEnds(mManager.mDownload.mRequests.size()));
        ASSERT_EQ(mController->GetPageState(), OrvantaController::OwnedPage);
    }

    std::size_t Events(const std::string& event) const { return mManager.CountEvents(event); }

    // Uses lstat, so a link would report its own mode and not its target's. The mask keeps the
    // permission bits and drops the file type; an entry that can't be read gives 0.
    static mode_t Mode(const fs::path& path)
    {
        struct stat info = {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    /** Entries an installation left beside what it replaced. */
    static std::size_t Backups(const fs::path& folder)
    {
        // Counts names that start with ".replaced-", at any depth: rfind with position 0 can match
        // only at the beginning. The folder has to exist, since the iterator throws otherwise.
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            count += entry.path().filename().string().rfind(".replaced-", 0) == 0 ? 1 : 0;
        return count;
    }
};

// Starts with a samples folder that already holds a file of another pack. Tests of failing
// installations read "Other/keep.wav" afterwards to show that taking a pack back leaves its
// neighbours alone.
class OrvantaInstallTest : public OrvantaInstallFixture
{
protected:
    OrvantaInstallTest()
    {
        // The samples folder exists, so that it is the one of the data root.
        Support::PresetsRootBuilder(SamplesFolder()).WriteText("Other/keep.wav", "keep");
    }
};

/** A fresh machine: the data root has no samples folder yet. */
class OrvantaFreshRootInstallTest : public OrvantaInstallFixture
{
};

// The samples folder is missing and its name ends in a separator, yet it has to count as one of
// the store's folders and be created by the copy.
TEST_F(OrvantaFreshRootInstallTest, AnOwnedPackInstallsItsSamplesIntoAFolderNotMadeYet)
{
    OrvantaController& store = *mController;
    ASSERT_FALSE(fs::exists(SamplesFolder()));
    // The folder as the samples manager names it: with its trailing separator.
    ASSERT_EQ(GetUserSamplesFolder(""), SamplesFolder().string() + "/");
    DownloadOwned("Owned One", 20);
    // Started after the download, so it holds only what the installation logs.
    Support::LogCapture capture;
    store.InstallCurrentPack();

    EXPECT_EQ(Support::TempFolder::Read(SamplesFolder() / "Owned One" / "a.wav"), "RIFF");
    EXPECT_TRUE(fs::exists(PackPresets("Owned One") / "Warm Strings"));
    EXPECT_EQ(Support::TempFolder::Read(SharedFolder() / "Owned One" / "shared.txt"), "s");
    EXPECT_FALSE(capture.Contains("lies outside the store's folders")) << capture.Dump();
    EXPECT_EQ(store.GetPageState(), OrvantaController::InstalledPage);
    EXPECT_EQ(Peer(store).mPackStates[20], OrvantaController::Installed);
    EXPECT_EQ(Events("Install Pack"), 1u);
    EXPECT_EQ(Events("Error Installing"), 0u);
}

// Covers the whole way back: files, created folders, database rows, pack state and page all return
// to what they were before the attempt, and the download stays so that the same action can be
// repeated.
TEST_F(OrvantaFreshRootInstallTest, AnInstallationThatFailsPartWayLeavesNothingAndOffersThePack)
{
    OrvantaController& store = *mController;
    DownloadOwned("Owned One", 20);
    // The presets and the shared files copy; a special file among the samples is refused.
    const fs::path pipe = Downloaded("Owned One") / "Samples" / "Owned One" / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    store.InstallCurrentPack();

    EXPECT_EQ(Events("Error Installing"), 1u);
    EXPECT_FALSE(fs::exists(PackPresets("Owned One")));
    EXPECT_FALSE(fs::exists(Factory() / "Owned One.json"));
    EXPECT_FALSE(fs::exists(SharedFolder())) << "made by the installation, taken back";
    EXPECT_FALSE(fs::exists(SamplesFolder())) << "made by the installation, taken back";
    // Counts rows under the library root that name the pack. Rows of the downloaded copies lie
    // under the temporary folder and do not count here.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '" +
                     fs::weakly_canonical(Factory()).generic_string() +
                     "/%' AND file_path LIKE "
                     "'%Owned One%'"),
              "0");
    EXPECT_FALSE(store.IsPackInstalled("Owned One"));
    // Offered again: the pack's state and page are an owned pack's, nothing under way.
    EXPECT_EQ(Peer(store).mPackStates[20], OrvantaController::OwnedPack);
    EXPECT_EQ(store.GetPageState(), OrvantaController::OwnedPage);
    EXPECT_FALSE(Peer(store).mInstallRequested);
    EXPECT_TRUE(fs::exists(Downloaded("Owned One") / "Presets"));

    // Once the download is whole again, the same action installs it.
    fs::remove(pipe);
    // No new download is needed. The count of one "Install Pack" event below also shows that the
    // failed attempt did not send it.
    store.InstallCurrentPack();
    EXPECT_EQ(store.GetPageState(), OrvantaController::InstalledPage);
    EXPECT_EQ(Support::TempFolder::Read(SamplesFolder() / "Owned One" / "a.wav"), "RIFF");
    EXPECT_EQ(Events("Install Pack"), 1u);
}

// Follows a successful installation through each place it touches: the copied files and their
// modes, the emptied download, the database rows, the page and the events.
TEST_F(OrvantaInstallTest, AnOwnedPackInstallsIntoTheLibrary)
{
    OrvantaController& store = *mController;
    const fs::path fixture = WriteFixturePack("Owned One");
    // The fixture's sample gets mode 0777, so the check of the installed file would notice if a
    // copy simply carried the source's permissions over.
    fs::permissions(fixture / "Samples" / "Owned One" / "a.wav", fs::perms::all);
    mManager.mDownload.SetFixture(20, fixture);
    store.SetStoreOpen(true);
    Select(Peer(store).mLibraryPacks, "Owned One");
    ASSERT_TRUE(mManager.mDownload.RunUntilEnds(1));
    ASSERT_EQ(store.GetPageState(), OrvantaController::OwnedPage);
    // Cleared so that the action state looked for at the end can only come from the installation.
    mView.mPackPage->mCalls.clear();
    const std::string downloadedRows =
        "SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '" +
        fs::weakly_canonical(Peer(store).mTempFolder).generic_string() + "/%'";
    // Two rows, one for each preset of the pack. Finding them now proves that the query matches
    // the stored paths, so the "0" expected after the installation means something.
    ASSERT_EQ(Scalar(downloadedRows), "2");

    store.InstallCurrentPack();
    const fs::path preset = PackPresets("Owned One") / "Warm Strings";
    EXPECT_EQ(Support::TempFolder::Read(preset),
              Support::TempFolder::Read(fixture / "Presets" / "Veltrane V2" / "Factory" /
                                        "Owned One" / "Warm Strings"));
    EXPECT_TRUE(fs::exists(Factory() / "Owned One.json"));
    EXPECT_EQ(Support::TempFolder::Read(SharedFolder() / "Owned One" / "shared.txt"), "s");
    const fs::path sample = SamplesFolder() / "Owned One" / "a.wav";
    EXPECT_EQ(Support::TempFolder::Read(sample), "RIFF");
    // The umask can only be read by setting it, so the second call puts it back at once. With a
    // mask of 022 the sample is expected at 0644 and its folder at 0755; with 077 at 0600 and
    // 0700.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(Mode(sample), 0644u & ~mask);
    EXPECT_EQ(Mode(SamplesFolder() / "Owned One"), 0755u & ~mask);
    for (const char* folder : {"Presets", "Samples"})
        EXPECT_FALSE(fs::exists(Downloaded("Owned One") / folder)) << folder;
    EXPECT_FALSE(fs::exists(Downloaded("Owned One") / "Shared"));

    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0 AND file_path = '" +
                     preset.generic_string() + "'"),
              "1");
    // The rows of the downloaded copies went with their files.
    EXPECT_EQ(Scalar(downloadedRows), "0");
    // With the store closed the condition asks for rows that are not hidden, and the row counted
    // above, with hide_in_browser = 0, meets it.
    Peer(store).mStoreOpen = false;
    EXPECT_EQ(store.GetHiddenPresetCondition(false).GetText(), "(pi.hide_in_browser = 0)");
    EXPECT_EQ(store.GetPageState(), OrvantaController::InstalledPage);
    EXPECT_FALSE(PageCalls("SetActionState(3)").empty());
    EXPECT_EQ(Events("Install Pack"), 1u);
    EXPECT_EQ(Events("Error Installing"), 0u);
}

// A request that comes before the download is complete is remembered in mInstallRequested and
// carried out when the download ends, which also clears the flag.
TEST_F(OrvantaInstallTest, AnInstallationAskedTooEarlyFollowsByItself)
{
    OrvantaController& store = *mController;
    mManager.mDownload.SetFixture(20, WriteFixturePack("Owned One"));
    // Held back, the download can't finish, so the page stays at downloading while the
    // installation is asked for.
    mManager.mDownload.Hold();
    store.SetStoreOpen(true);
    Select(Peer(store).mLibraryPacks, "Owned One");
    ASSERT_EQ(store.GetPageState(), OrvantaController::DownloadingPage);
    store.InstallCurrentPack();
    EXPECT_TRUE(Peer(store).mInstallRequested);
    EXPECT_FALSE(fs::exists(Factory() / "Owned One.json"));

    mManager.mDownload.Release();
    ASSERT_TRUE(mManager.mDownload.RunUntilEnds(1));
    EXPECT_EQ(store.GetPageState(), OrvantaController::InstalledPage);
    EXPECT_TRUE(fs::exists(PackPresets("Owned One") / "Cold Strings"));
    EXPECT_FALSE(Peer(store).mInstallRequested);

    // While timer 2 waits to start a download again, the request is only kept.
    mManager.mDownload.mOutcome = FakePackDownload::Outcome::NotStart;
    Select(Peer(store).mLibraryPacks, "Owned Two");
    ASSERT_TRUE(store.isTimerRunning(OrvantaController::kDownloadRetryTimerId));
    store.InstallCurrentPack();
    EXPECT_TRUE(Peer(store).mInstallRequested);
    EXPECT_EQ(Events("Install Pack"), 1u);
}

// "Samples" and "Shared" are optional, and a pack without them still installs. "Presets" is
// required: without it the installation stops before copying samples and leaves the download as it
// is.
TEST_F(OrvantaInstallTest, PacksWithoutSomeFolders)
{
    OrvantaController& store = *mController;
    PlaceDownloadedPack("Owned One", false);
    fs::remove_all(Downloaded("Owned One") / "Samples");
    fs::remove_all(Downloaded("Owned One") / "Shared");
    store.InstallPack(20, "Owned One");
    EXPECT_TRUE(fs::exists(PackPresets("Owned One") / "Warm Strings"));
    EXPECT_FALSE(fs::exists(SamplesFolder() / "Owned One"));
    EXPECT_EQ(Events("Install Pack"), 1u);

    PlaceDownloadedPack("Owned Two", false);
    fs::remove_all(Downloaded("Owned Two") / "Presets");
    Support::LogCapture capture;
    // Called directly, the file step reports failure by its result and the log. The "Error
    // Installing" event comes from InstallPack, which is why one event is expected below after two
    // failures.
    EXPECT_FALSE(store.InstallPackFiles("Owned Two"));
    EXPECT_TRUE(capture.Contains("orvanta", LogLevel::Error,
                                 "Error when installing preset pack: folder \"" +
                                     (Downloaded("Owned Two") / "Presets").string() +
                                     "\" not found."));
    EXPECT_FALSE(fs::exists(SamplesFolder() / "Owned Two"));
    EXPECT_TRUE(fs::exists(Downloaded("Owned Two") / "Samples" / "Owned Two" / "a.wav"));

    // A "Presets" that is a link (here to a folder holding the pack's description) counts as
    // missing: the installation fails and says so.
    Support::PresetsRootBuilder(Peer(store).mTempFolder)
        .WriteText("elsewhere/Owned Two.json", R"({"is_preview":false,"version":"1"})");
    fs::create_directory_symlink(Peer(store).mTempFolder / "elsewhere",
                                 Downloaded("Owned Two") / "Presets");
    // The link is followed when asking whether the pack is downloaded, so that answer is yes; the
    // refusal checked below therefore comes from the installation itself.
    ASSERT_TRUE(store.IsPackDownloaded("Owned Two"));
    store.InstallPack(21, "Owned Two");
    EXPECT_EQ(Events("Error Installing"), 1u);
    EXPECT_FALSE(fs::exists(Factory() / "Owned Two.json"));
    EXPECT_FALSE(fs::exists(SamplesFolder() / "Owned Two"));
}

// Puts a link to a folder and a link to a file among the presets. Either could bring content from
// outside the download into the library, so the installation has to fail as a whole and not just
// skip them.
TEST_F(OrvantaInstallTest, AFailedCopyKeepsTheDownload)
{
    OrvantaController& store = *mController;
    const fs::path outside = mData.Path() / "outside";
    Support::PresetsRootBuilder(outside).WriteText("secret.txt", "secret");
    PlaceDownloadedPack("Owned One", false);
    const fs::path presets = Downloaded("Owned One") / "Presets" / "Veltrane V2" / "Factory";
    fs::create_directory_symlink(outside, presets / "Owned One" / "linked");
    fs::create_symlink(outside / "secret.txt", presets / "Owned One" / "secret");
    Support::LogCapture capture;
    store.InstallPack(20, "Owned One");

    EXPECT_TRUE(capture.Contains("orvanta", LogLevel::Error,
                                 "Error when installing downloaded preset pack."));
    // The log text joins the pack name and "NOK" without a space, and the check depends on that
    // exact form.
    EXPECT_TRUE(capture.Contains("[Orvanta] Install pack Owned OneNOK"));
    EXPECT_EQ(Events("Error Installing"), 1u);
    // The pack is offered again, nothing of it is left in the library (what the copies made is
    // taken back), no link was followed, and the download stays.
    EXPECT_EQ(Peer(store).mPackStates[20], OrvantaController::OwnedPack);
    EXPECT_FALSE(fs::exists(PackPresets("Owned One")));
    EXPECT_FALSE(fs::exists(Factory() / "Owned One.json"));
    EXPECT_FALSE(fs::exists(SharedFolder() / "Owned One"));
    EXPECT_FALSE(fs::exists(SamplesFolder() / "Owned One"));
    EXPECT_EQ(Support::TempFolder::Read(SamplesFolder() / "Other" / "keep.wav"), "keep");
    for (const char* folder : {"Presets", "Samples", "Shared"})
        EXPECT_TRUE(fs::exists(Downloaded("Owned One") / folder)) << folder;
    EXPECT_EQ(Support::TempFolder::Read(outside / "secret.txt"), "secret");
}

// Prepares each kind of collision: a preset the pack lacks, an older version of one it has, a
// user's own preset, a folder in place of a file and a file in place of a folder. Entries the pack
// does not bring must survive, the others give way to the pack's.
TEST_F(OrvantaInstallTest, FoldersMergeAndFilesAreReplaced)
{
    OrvantaController& store = *mController;
    Support::PresetsRootBuilder library(Factory());
    library.WriteText("Veltrane V2/Factory/Owned One/Old Preset", "old");
    library.WriteText("Veltrane V2/Factory/Owned One/Warm Strings", "stale");
    library.WriteText("Veltrane V2/User/Mine/My Preset", "mine");
    // A folder where the pack has a file, and a file where it has a folder.
    library.WriteText("Veltrane V2/Factory/Owned One/Cold Strings/inside", "x");
    // The description's path is taken by a folder, which has to be replaced by the file.
    fs::create_directories(Factory() / "Owned One.json");
    Support::PresetsRootBuilder(SharedFolder().parent_path()).WriteText("Shared/Owned One", "f");

    PlaceDownloadedPack("Owned One", false);
    ASSERT_TRUE(store.InstallPackFiles("Owned One"));
    EXPECT_EQ(Support::TempFolder::Read(PackPresets("Owned One") / "Old Preset"), "old");
    EXPECT_EQ(Support::TempFolder::Read(PackPresets("Owned One") / "Warm Strings"),
              Support::TempFolder::Read(mFixtures.Path() / "Owned One" / "Presets" / "Veltrane V2" /
                                        "Factory" / "Owned One" / "Warm Strings"));
    EXPECT_TRUE(fs::is_regular_file(PackPresets("Owned One") / "Cold Strings"));
    EXPECT_TRUE(fs::is_regular_file(Factory() / "Owned One.json"));
    EXPECT_EQ(Support::TempFolder::Read(SharedFolder() / "Owned One" / "shared.txt"), "s");
    EXPECT_EQ(Support::TempFolder::Read(Factory() / "Veltrane V2" / "User" / "Mine" / "My Preset"),
              "mine");
    // Replaced entries are set aside under a ".replaced-" name while the installation runs; after
    // a success none may remain.
    EXPECT_EQ(Backups(Factory()) + Backups(SharedFolder()), 0u) << "the replaced entries went";
}

// The pipe sits among the samples, so the installation fails after the presets have replaced older
// entries. Both a replaced file and a replaced folder with its content have to come back, and no
// set-aside copy may remain.
TEST_F(OrvantaInstallTest, AFailedInstallationPutsBackWhatItReplaced)
{
    OrvantaController& store = *mController;
    Support::PresetsRootBuilder library(Factory());
    library.WriteText("Veltrane V2/Factory/Owned One/Warm Strings", "stale");
    library.WriteText("Veltrane V2/Factory/Owned One/Cold Strings/inside", "x");
    PlaceDownloadedPack("Owned One", false);
    const fs::path pipe = Downloaded("Owned One") / "Samples" / "Owned One" / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(store.InstallPackFiles("Owned One"));

    EXPECT_EQ(Support::TempFolder::Read(PackPresets("Owned One") / "Warm Strings"), "stale");
    EXPECT_EQ(Support::TempFolder::Read(PackPresets("Owned One") / "Cold Strings" / "inside"), "x");
    EXPECT_FALSE(fs::exists(Factory() / "Owned One.json"));
    EXPECT_FALSE(fs::exists(SamplesFolder() / "Owned One"));
    EXPECT_EQ(Support::TempFolder::Read(SamplesFolder() / "Other" / "keep.wav"), "keep");
    EXPECT_EQ(Backups(Factory()), 0u);
}

// Maps the old instrument's name to the one that takes over its presets. The pack has folders for
// both, so "Legacy" has to join "Warm Strings" in the replacement's folder and no folder of the
// old name may appear in the library.
TEST_F(OrvantaInstallTest, DeprecatedInstrumentFoldersMoveIntoTheirReplacement)
{
    OrvantaController& store = *mController;
    Peer(store).mDeprecatedInstruments = {{"Old Strings", "Veltrane V2"}};
    PlaceDownloadedPack("Owned One", false);
    Support::PresetsRootBuilder(Downloaded("Owned One") / "Presets")
        .Write("Old Strings/Factory/Owned One/Legacy",
               Support::PresetsRootBuilder::MakePreset("Legacy", "Owned One", true));
    Support::LogCapture capture;
    ASSERT_TRUE(store.InstallPackFiles("Owned One"));
    EXPECT_TRUE(
        capture.Contains("orvanta", LogLevel::Warning,
                         "Deprecated instrument Old Strings, move presets into Veltrane V2"));
    EXPECT_TRUE(fs::exists(PackPresets("Owned One") / "Legacy"));
    EXPECT_TRUE(fs::exists(PackPresets("Owned One") / "Warm Strings"));
    EXPECT_FALSE(fs::exists(Factory() / "Old Strings"));
}

TEST_F(OrvantaInstallTest, AnInstalledPackLeavesItsDownloadBehind)
{
    OrvantaController& store = *mController;
    DownloadOwned("Owned One", 20);
    store.InstallCurrentPack();
    ASSERT_EQ(store.GetPageState(), OrvantaController::InstalledPage);

    // A complete copy downloaded again: it goes at the next step of state 7.
    PlaceDownloadedPack("Owned One", false);
    // The page is set back by hand to owned, so that the next step meets a pack which is already
    // in the library and also has a complete download. It removes the download and moves the page
    // on to installed without touching the library's copy.
    Peer(store).mPageState = OrvantaController::OwnedPage;
    store.AdvanceCurrentPack();
    EXPECT_FALSE(fs::exists(Downloaded("Owned One") / "Presets"));
    EXPECT_FALSE(fs::exists(Downloaded("Owned One") / "Samples"));
    EXPECT_FALSE(fs::exists(Downloaded("Owned One") / "Shared" / "Owned One"));
    EXPECT_EQ(store.GetPageState(), OrvantaController::InstalledPage);
    EXPECT_TRUE(fs::exists(PackPresets("Owned One") / "Warm Strings"));
}

// The installation timer takes one pack from the front of the queue at each tick and stops when
// none is left. With 20 and 21 queued, the first tick leaves only 21 and the second ends the
// timer.
TEST_F(OrvantaInstallTest, QueuedPacksInstallOneATick)
{
    OrvantaController& store = *mController;
    store.SetStoreOpen(true);
    for (const char* name : {"Owned One", "Owned Two"})
        PlaceDownloadedPack(name, false);
    Peer(store).mInstallQueue = {20, 21};
    store.startTimer(OrvantaController::kInstallTimerId, OrvantaController::kInstallPeriodMs);
    // One tick stepped by hand, before the message loop runs: it installs the first pack only,
    // and the timer goes on for the second whatever the disk's speed.
    store.timerCallback(OrvantaController::kInstallTimerId);
    EXPECT_EQ(Events("Install Pack"), 1u);
    EXPECT_EQ(Peer(store).mInstallQueue, std::deque<std::int32_t>{21});
    EXPECT_TRUE(store.isTimerRunning(OrvantaController::kInstallTimerId));
    // The timer's own tick installs the last one and stops.
    ASSERT_TRUE(FakePackDownload::RunMessageLoopUntil(
        [&store]() { return !store.isTimerRunning(OrvantaController::kInstallTimerId); }));
    EXPECT_EQ(Events("Install Pack"), 2u);
    EXPECT_TRUE(fs::exists(Factory() / "Owned One.json"));
    EXPECT_TRUE(fs::exists(Factory() / "Owned Two.json"));
}

// The page's button and the list's button act by the pack's state: one for sale goes into the
// cart, an owned one is installed, and one already in the cart, free or installed is left alone by
// the list. Separate event names tell which button was used.
TEST_F(OrvantaInstallTest, PackActions)
{
    OrvantaController& store = *mController;
    mManager.mDownload.mOutcome = FakePackDownload::Outcome::NotStart;
    store.SetStoreOpen(true);
    const auto inCart = [this]()
    { return Scalar("SELECT COUNT(*) FROM Purchasable_Packs WHERE in_cart = 1"); };

    Select(Peer(store).mAllPacks, "Alpha");
    // Stopped so that no retry of Alpha's download can run during the later steps.
    store.stopTimer(OrvantaController::kDownloadRetryTimerId);
    ASSERT_EQ(Peer(store).mPackStates[10], OrvantaController::ForSale);
    store.HandleCurrentPackAction();
    EXPECT_EQ(Events("Add to cart from PackInfoViewer"), 1u);
    EXPECT_EQ(inCart(), "1");

    // In the cart, or free: the list's button does nothing.
    store.HandlePackFilterAction("Alpha");
    store.HandlePackFilterAction("Beta");
    EXPECT_EQ(Events("Add to cart from PurchasablePacksFilter"), 0u);
    // The apostrophe has to survive on the way to the database: the pack's row is marked, which
    // brings the cart to two with Alpha.
    store.HandlePackFilterAction("Bob's Pack");
    EXPECT_EQ(Events("Add to cart from PurchasablePacksFilter"), 1u);
    EXPECT_EQ(inCart(), "2");

    // Owned: the page's button installs, the list's does nothing once installed.
    mManager.mDownload.mOutcome = FakePackDownload::Outcome::Succeed;
    // Placed before the selection, so the pack is found complete. That is why the end of the test
    // sees a single download request although two packs were chosen.
    PlaceDownloadedPack("Owned One", false);
    Select(Peer(store).mLibraryPacks, "Owned One");
    ASSERT_EQ(Peer(store).mPackStates[20], OrvantaController::OwnedPack);
    store.HandleCurrentPackAction();
    EXPECT_EQ(Events("Install Pack"), 1u);
    store.HandlePackFilterAction("Owned One");
    EXPECT_EQ(Events("Install Pack"), 1u);
    EXPECT_EQ(inCart(), "2");
    EXPECT_TRUE(mManager.mDownload.mRequests.size() == 1u);
}

// Mixes links that lead out of the download, a link within it, a very long file name and a folder
// of 20000 files. The links make the whole installation fail, and the ordinary files have to be
// absent from the library and still present in the download.
TEST_F(OrvantaInstallTest, UnsafeDownloads)
{
    OrvantaController& store = *mController;
    PlaceDownloadedPack("Owned One", false);
    const fs::path presets = Downloaded("Owned One") / "Presets";
    const fs::path home = mData.Path() / "home";
    Support::PresetsRootBuilder(home).WriteText("notes.txt", "mine");
    fs::create_directory_symlink("/etc", presets / "etc");
    fs::create_directory_symlink(home, presets / "Veltrane V2" / "home");
    fs::create_directory_symlink(Downloaded("Owned One") / "Samples",
                                 presets / "Veltrane V2" / "Factory" / "other pack");
    // At 250 characters the name still fits the limit of 255 bytes common to file systems, so the
    // file itself can be created.
    const std::string longName(250, 'n');
    Support::PresetsRootBuilder(presets).WriteText("Veltrane V2/Factory/Owned One/" + longName,
                                                   "l");
    const fs::path many = presets / "Veltrane V2" / "Factory" / "Many";
    fs::create_directories(many);
    for (int i = 0; i < 20000; ++i)
        std::ofstream(many / ("p" + std::to_string(i))) << i;

    EXPECT_FALSE(store.InstallPackFiles("Owned One"));
    // Asks for the status of the entry itself, because a plain exists() follows links and would
    // miss one whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Factory() / "etc")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Factory() / "Veltrane V2" / "home")));
    // The refused links fail the installation: the plain files copied meanwhile are taken back
    // and stay in the download.
    EXPECT_FALSE(fs::exists(PackPresets("Owned One") / longName));
    EXPECT_FALSE(fs::exists(Factory() / "Veltrane V2" / "Factory" / "Many"));
    EXPECT_TRUE(fs::exists(presets / "Veltrane V2" / "Factory" / "Owned One" / longName));
    EXPECT_TRUE(fs::exists(many / "p19999"));
    EXPECT_EQ(Support::TempFolder::Read(home / "notes.txt"), "mine");
    EXPECT_TRUE(fs::exists(presets));

    Support::LogCapture capture;
    // Joined to a folder, the first two names would lead to its parent and the empty one to the
    // folder itself. Each is refused with its own log entry, hence the count of three.
    for (const char* name : {"../Owned One", "..", ""})
        EXPECT_FALSE(store.InstallPackFiles(name)) << name;
    EXPECT_EQ(capture.Count("the pack name is no file name"), 3u);
}
