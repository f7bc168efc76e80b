/*
 * Runs the plug-in controller against a local store server and checks what the store part does,
 * from its first fetch to its end in mid-transfer. The fixture gives a test its own data root; a
 * test that wants the store starts a server, writes store.json with the server's URL, and then
 * starts the plug-in. The order matters, because the URL exists once the server runs and the
 * plug-in is started on the file already in place. Calls into the store run under the message
 * manager lock, while results are awaited by draining the message thread in bounded polling loops.
 * The tests judge by controller state, the server's request count, the captured log and the files
 * on disk.
 */
#include "ControllerTestSupport.h"
#include "GUI/JucedUIBuilder.h"
#include "LogCapture.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "Orvanta/service/StorePackDownload.h"
#include "Orvanta/widgets/Orvanta.h"
#include "Orvanta/widgets/OrvantaTestAccess.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "Resources.h"
#include "StoreServer.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedViewComp.h"
#include "VST3/PresetManager.h"
#include "VST3/PresetManagerTestAccess.h"
#include "VST3/PreviewStreamPlayer.h"
#include "Vocabulary/ProductTable.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using Json = nlohmann::json;
using Peer = JuceKestavoLib::OrvantaControllerTestAccess;
using ViewPeer = JuceKestavoLib::OrvantaTestAccess;
using TestSupport::DrainMessageThread;
using TestSupport::FakeHost;
using TestSupport::TestController;
namespace fs = std::filesystem;

// Written to store.json by WriteStore; the first test also searches the captured log for this
// text, so it must be a string no ordinary log line contains.
constexpr const char* kToken = "plugin-token-5b7e";

/** The plug-in controller with the store's flags opened. */
class StoreTestController : public TestController
{
public:
    using BaseController::IsStoreOn;
    using BaseController::SupportsPreviewStreaming;
};

/** A data root of the test's own with a private store.json naming the test server, and the
    plug-in controller started on it. */
class StoreContentServiceTest : public ::testing::Test
{
protected:
    // Resources is a singleton shared by the whole test process. Its instance is dropped after the
    // variable is set, so that the one made next is initialised with the new data root in the
    // environment.
    void SetUp() override
    {
        // Saved before the release and given to the new instance below; TearDown does the same, so
        // later tests in the process find the folder they started with.
        mResourcesFolder = Resources::GetInstance().GetResourcesFolder();
        ::setenv("VELTRANE_DATA_ROOT", (mTemp.Path() / "data").c_str(), 1);
        Resources::ReleaseInstance();
        Resources::GetInstance().EnsureInitialized();
        Resources::GetInstance().SetResourcesFolder(mResourcesFolder);
        mDataFolder = Resources::GetInstance().GetUserDataFolder();
        // An ofstream does not create folders, so both targets of WriteStore must exist before it
        // runs.
        fs::create_directories(mTemp.Path() / "served");
        fs::create_directories(mDataFolder);
    }

    // Undoes SetUp in order: the controller goes first, while the data root it was started on is
    // still set, and the singleton is replaced after that.
    void TearDown() override
    {
        // Null when the test ended the controller itself or never made one. A test that calls
        // release() must set the pointer to null, or the reference would be given up twice.
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
        ::unsetenv("VELTRANE_DATA_ROOT");
        Resources::ReleaseInstance();
        Resources::GetInstance().SetResourcesFolder(mResourcesFolder);
    }

    // Must run before StartPlugIn and after the server is up. The owned list is fixed at product
    // 101, so a test picks ownership by the id it gives a pack: 101 is owned, 102 is not. The
    // streams are temporaries, so each file is flushed and closed at the end of its statement.
    void WriteStore(const std::string& url, const Json& packs)
    {
        std::ofstream((mTemp.Path() / "served" / "catalogue.json").string())
            << Json{{"packs", packs}}.dump();
        std::ofstream((mTemp.Path() / "served" / "owned.json").string())
            << Json{{"owned", {101}}}.dump();
        const std::string path = mDataFolder + "/store.json";
        std::ofstream(path)
            << Json{{"service_url", url}, {"ca_file", mCerts.CaFile()}, {"token", kToken}}.dump();
        ::chmod(path.c_str(), 0600);
    }

    /** Starts the plug-in controller and makes its browser controller on a catalogue file. */
    void StartPlugIn()
    {
        mController = new StoreTestController();
        // A failed ASSERT leaves just this helper and the test body goes on. The browser
        // controller is then not made, which the tests' own ASSERT on Store() is there to catch.
        ASSERT_EQ(mController->initialize(mHost.AsContext()), kResultOk);
        // Held to the end of the function, so that the browser controller is made under the lock.
        const juce::MessageManagerLock lock;
        mController->CreateBrowserController(
            (mTemp.Path() / "db.db3").string(),
            {JuceKestavoLib::GetInstrumentName(JuceKestavoLib::ProductTable::kThisInstrumentId,
                                               true)},
            false);
    }

    PresetManager* Manager() const
    {
        // Gives null both for a missing manager and for one of another type, so callers can test
        // one value.
        return dynamic_cast<PresetManager*>(mController->GetPresetManager());
    }

    // Null is a regular answer: without store.json the manager exists but its browser controller
    // is not an OrvantaController. The pointer is looked up afresh on each call and must not be
    // used once the controller is terminated.
    JuceKestavoLib::OrvantaController* Store() const
    {
        auto* manager = Manager();
        return manager == nullptr ? nullptr
                                  : dynamic_cast<JuceKestavoLib::OrvantaController*>(
                                        manager->GetPresetBrowserController());
    }

    // Declared first because mCerts builds its path from it. Members are destroyed in reverse
    // order, so the folder also outlives the certificates.
    Kestavo::TestSupport::TempFolder mTemp;
    Kestavo::TestSupport::StoreCertificates mCerts{mTemp.Path() / "certs"};
    std::string mResourcesFolder;
    std::string mDataFolder;
    FakeHost mHost;
    StoreTestController* mController = nullptr;
};

// Builds one catalogue entry with a single preset. An empty demoUrl leaves the "demo_songs" key
// out altogether instead of writing an empty list.
Json Pack(std::int32_t id, const std::string& name, const std::string& demoUrl)
{
    Json pack{{"product_id", id},
              {"name", name},
              {"price", "5.00"},
              {"preset_count", 1},
              {"presets", Json::array({"One"})},
              {"issued_on", "2026-01-02"}};
    if (!demoUrl.empty())
        pack["demo_songs"] = Json::array({Json{{"title", "Demo"}, {"url", demoUrl}}});
    return pack;
}

TEST_F(StoreContentServiceTest, TheStoreFetchesAtItsFirstOpeningAndOwnsTheTokensPacks)
{
    // Made before the plug-in starts, and at Debug level, so the token check at the end covers the
    // start and the fetch as well.
    Kestavo::TestSupport::LogCapture log(LogLevel::Debug);
    Kestavo::TestSupport::StoreServer server((mTemp.Path() / "served").string(), mCerts.Cert("ip"),
                                             mCerts.Key("ip"));
    WriteStore(server.Url(), Json::array({Pack(101, "Owned Pack", server.Url() + "/demo.mp3"),
                                          Pack(102, "Other Pack", "")}));
    StartPlugIn();
    ASSERT_NE(Store(), nullptr) << log.Dump();
    EXPECT_TRUE(mController->SupportsPreviewStreaming());

    {
        // The lock has its own block so that it is released before the loop below drains the
        // message thread.
        const juce::MessageManagerLock lock;
        Store()->SetStoreOpen(true);
    }
    // The fetch ends asynchronously, so this polls: 2000 rounds of 5 ms give up after about 10
    // seconds of sleep. A timeout is not reported here; the first check after the loop fails and
    // prints the log.
    for (int round = 0; round < 2000; ++round)
    {
        DrainMessageThread();
        const juce::MessageManagerLock lock;
        if (Store()->GetPackProductId("Owned Pack") == 101)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    {
        const juce::MessageManagerLock lock;
        EXPECT_EQ(Store()->GetPackProductId("Owned Pack"), 101) << log.Dump();
        EXPECT_EQ(Store()->GetPackProductId("Other Pack"), 102);
        const auto shortInfo = Store()->GetPresetPackShortInfo("Owned Pack");
        EXPECT_EQ(shortInfo.mPrice, "5.00");
        EXPECT_EQ(shortInfo.mPresetCount, 1);
        EXPECT_TRUE(Store()->IsPackOwned(101));
        EXPECT_FALSE(Store()->IsPackOwned(102));
        EXPECT_EQ(Store()->GetPresetPackShortInfo("Owned Pack").mIconsFolder,
                  PresetManagerTestAccess::GetStoreService(*Manager())->IconsFolder());
        // Names come from the catalogue and ownership from the owned list, which accounts for the
        // two requests; the demo song has not been asked for. Opening the store that is already
        // open must leave the count at 2.
        const std::size_t requests = server.Requests().size();
        EXPECT_EQ(requests, 2u);
        Store()->SetStoreOpen(true);
        EXPECT_EQ(server.Requests().size(), requests);
    }
    EXPECT_FALSE(log.Contains(kToken));
}

// WriteStore is not called here, so the data folder has no store.json. With no store nothing
// counts as owned: the set {1, 2} comes back empty.
TEST_F(StoreContentServiceTest, WithoutStoreJsonThePlugInIsAsBefore)
{
    StartPlugIn();
    EXPECT_FALSE(mController->IsStoreOn());
    EXPECT_FALSE(mController->SupportsPreviewStreaming());
    EXPECT_EQ(Store(), nullptr);
    ASSERT_NE(Manager(), nullptr);
    std::set<std::int32_t> ids{1, 2};
    Manager()->FilterOwnedPacks(ids, 0);
    EXPECT_TRUE(ids.empty());
}

TEST_F(StoreContentServiceTest, DestroyingThePlugInWhileTheServerDelaysGoesAtOnce)
{
    Kestavo::TestSupport::StoreServer server((mTemp.Path() / "served").string(), mCerts.Cert("ip"),
                                             mCerts.Key("ip"), {"--delay", "60"});
    WriteStore(server.Url(), Json::array({Pack(101, "Owned Pack", "")}));
    StartPlugIn();
    ASSERT_NE(Store(), nullptr);
    {
        const juce::MessageManagerLock lock;
        Store()->SetStoreOpen(true);
    }
    // Waits until the server has recorded a request, so that terminate() meets a transfer under
    // way and not one that has yet to begin.
    while (server.Requests().empty())
        std::this_thread::yield();
    // The transfer is cancelled and the worker joined: nothing of it runs afterwards.
    mController->terminate();
    mController->release();
    // Tells TearDown that the controller is already gone.
    mController = nullptr;
}

TEST_F(StoreContentServiceTest, ADemoSongReachesThePreviewPlayerAndNoneStopsIt)
{
    Kestavo::TestSupport::StoreServer server((mTemp.Path() / "served").string(), mCerts.Cert("ip"),
                                             mCerts.Key("ip"));
    // The catalogue is empty, so the URL below reaches the player without a pack that names it.
    WriteStore(server.Url(), Json::array());
    StartPlugIn();
    // Realtime processing of 32-bit samples, in blocks of up to 256 at 48 kHz. The player is
    // looked for after this call, with the store on.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 256, 48000.0};
    ASSERT_EQ(mController->setupProcessing(setup), kResultOk);
    ASSERT_NE(BaseControllerTestAccess::GetPreviewPlayer(*mController), nullptr);
    const juce::MessageManagerLock lock;
    const std::string url = server.Url() + "/demo.mp3";
    Manager()->SetDemoSongUrl(url);
    EXPECT_EQ(BaseControllerTestAccess::GetPreviewPlayer(*mController)->GetUrl(), url);
    Manager()->SetDemoSongUrl("");
    EXPECT_EQ(BaseControllerTestAccess::GetPreviewPlayer(*mController)->GetUrl(), "");
    EXPECT_FALSE(BaseControllerTestAccess::GetPreviewPlayer(*mController)->IsPlaying());
    // The player's URL was emptied just above, so finding it still empty shows that a file: URL is
    // not passed on.
    Manager()->SetDemoSongUrl("file:///etc/passwd");
    EXPECT_EQ(BaseControllerTestAccess::GetPreviewPlayer(*mController)->GetUrl(), "");
}

TEST_F(StoreContentServiceTest, ThePresetsOfAPackNotOwnedComeFromTheServiceIntoItsFolder)
{
    Kestavo::TestSupport::LogCapture log(LogLevel::Debug);
    const fs::path served = mTemp.Path() / "served";
    Kestavo::TestSupport::StoreServer server(served.string(), mCerts.Cert("ip"), mCerts.Key("ip"));
    const std::string preset = "preset bytes of One";
    // Writes a compressed archive with one entry. The preset text is pasted between single quotes
    // inside a double-quoted shell argument, so it must hold no quotes. The archive has to be
    // finished before its size and hash are read for the catalogue below.
    ASSERT_EQ(std::system(("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w',"
                           " zipfile.ZIP_DEFLATED); z.writestr('Presets/One.preset', '" +
                           preset + "'); z.close()\" " + (served / "other.zip").string())
                              .c_str()),
              0);
    Json pack = Pack(102, "Other Pack", "");
    // Size and hash are taken from the real file. The unpacked size need not be exact: 1024 is
    // given for a preset of 19 bytes, and the download is expected to succeed.
    pack["downloads"] =
        Json{{"presets", Json{{"url", server.Url() + "/other.zip"},
                              {"size", fs::file_size(served / "other.zip")},
                              {"sha256", JuceKestavoLib::FileSha256(served / "other.zip")},
                              {"unpacked_size", 1024}}}};
    WriteStore(server.Url(), Json::array({Pack(101, "Owned Pack", ""), pack}));
    StartPlugIn();
    ASSERT_NE(Store(), nullptr) << log.Dump();
    {
        const juce::MessageManagerLock lock;
        Store()->SetStoreOpen(true);
    }
    // Tests the condition before each round and stops after 4000 rounds of 5 ms, about 20 seconds
    // of sleep. It returns nothing on a timeout, so callers check the outcome again. Conditions
    // that use the store take the lock themselves and drop it on return, before the draining and
    // the sleep.
    const auto waitFor = [](const auto& done)
    {
        for (int round = 0; round < 4000 && !done(); ++round)
        {
            DrainMessageThread();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    waitFor(
        [this]
        {
            const juce::MessageManagerLock lock;
            return Store()->GetPackProductId("Other Pack") == 102;
        });
    {
        const juce::MessageManagerLock lock;
        ASSERT_EQ(Store()->GetPackProductId("Other Pack"), 102) << log.Dump();
        Store()->DownloadPack(102, "Other Pack", 0);
    }
    // Matches a report on this pack whatever its outcome, so a failed download ends the wait
    // early; the next check then asks for the OK line.
    waitFor([&log] { return log.Contains("for pack Other Pack"); });
    EXPECT_TRUE(log.Contains("[Orvanta] Download component presets for pack Other Pack OK"))
        << log.Dump();
    const juce::MessageManagerLock lock;
    const fs::path folder = Store()->GetTemporaryFolder() / "Other Pack";
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(folder / "Presets" / "One.preset"), preset);
    // Nothing but the pack's folder may be left: an archive file still lying beside it would fail
    // here.
    for (const auto& entry : fs::directory_iterator(Store()->GetTemporaryFolder()))
        EXPECT_EQ(entry.path(), folder);
    // Refused at once, without reaching the server: a pack not in the catalogue, "samples" of a
    // pack not owned, a folder outside the temporary folder.
    const std::size_t requests = server.Requests().size();
    EXPECT_FALSE(Manager()->StartPackDownload(7, folder.string(), "presets"));
    EXPECT_FALSE(Manager()->StartPackDownload(102, folder.string(), "samples"));
    EXPECT_FALSE(Manager()->StartPackDownload(102, (mTemp.Path() / "x").string(), "presets"));
    EXPECT_EQ(server.Requests().size(), requests);
}

TEST_F(StoreContentServiceTest, DestroyingThePlugInDuringASlowDownloadRemovesThePartialFile)
{
    Kestavo::TestSupport::LogCapture log(LogLevel::Debug);
    const fs::path served = mTemp.Path() / "served";
    Kestavo::TestSupport::StoreServer server(served.string(), mCerts.Cert("ip"), mCerts.Key("ip"));
    // The archive comes a KiB a second: 64 KiB stored as they are.
    Kestavo::TestSupport::StoreServer slow(served.string(), mCerts.Cert("ip"), mCerts.Key("ip"),
                                           {"--pace", "1"});
    // No compression is named, and zipfile then stores entries as they are. The archive is thus a
    // little over 65536 bytes and takes more than 64 seconds at this pace, well beyond the 20
    // seconds or so that the wait for the partial file may last.
    ASSERT_EQ(
        std::system(("python3 -c \"import os, sys, zipfile; z = zipfile.ZipFile(sys.argv[1],"
                     " 'w'); z.writestr('Presets/Noise.bin', os.urandom(65536)); z.close()\" " +
                     (served / "slow.zip").string())
                        .c_str()),
        0);
    // The catalogue comes from the fast server and the archive from the slow one, so the store
    // opens quickly and the download alone drags. Pack 101 gets no "downloads" entry, which the
    // refusal further down relies on.
    Json pack = Pack(102, "Other Pack", "");
    pack["downloads"] =
        Json{{"presets", Json{{"url", slow.Url() + "/slow.zip"},
                              {"size", fs::file_size(served / "slow.zip")},
                              {"sha256", JuceKestavoLib::FileSha256(served / "slow.zip")},
                              {"unpacked_size", 1 << 20}}}};
    WriteStore(server.Url(), Json::array({Pack(101, "Owned Pack", ""), pack}));
    StartPlugIn();
    ASSERT_NE(Store(), nullptr) << log.Dump();
    {
        const juce::MessageManagerLock lock;
        Store()->SetStoreOpen(true);
    }
    const auto waitFor = [](const auto& done)
    {
        for (int round = 0; round < 4000 && !done(); ++round)
        {
            DrainMessageThread();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    waitFor(
        [this]
        {
            const juce::MessageManagerLock lock;
            return Store()->GetPackProductId("Other Pack") == 102;
        });
    fs::path temporary;
    {
        const juce::MessageManagerLock lock;
        ASSERT_EQ(Store()->GetPackProductId("Other Pack"), 102) << log.Dump();
        Store()->DownloadPack(102, "Other Pack", 0);
        // Copied while the store exists, because the path is still needed after the controller has
        // gone.
        temporary = Store()->GetTemporaryFolder();
    }
    // The partial archive beside the pack's folder has its first bytes.
    fs::path partial;
    // The error_code form turns a folder that is not there yet into an empty listing instead of an
    // exception. The rfind at position 0 is a "starts with" test, so the folder "Other Pack"
    // itself does not match.
    waitFor(
        [&temporary, &partial]
        {
            std::error_code code;
            for (const auto& entry : fs::directory_iterator(temporary, code))
                if (entry.path().filename().string().rfind("Other Pack.part-", 0) == 0 &&
                    entry.file_size(code) > 0)
                    partial = entry.path();
            return !partial.empty();
        });
    ASSERT_FALSE(partial.empty()) << log.Dump();
    {
        // Refused at once, without reaching a server: the pack already under way, a component
        // the catalogue does not give.
        const juce::MessageManagerLock lock;
        const std::size_t requests = server.Requests().size();
        EXPECT_FALSE(
            Manager()->StartPackDownload(102, (temporary / "Other Pack").string(), "presets"));
        EXPECT_FALSE(
            Manager()->StartPackDownload(101, (temporary / "Owned Pack").string(), "presets"));
        EXPECT_EQ(server.Requests().size(), requests);
        // The one request is the download in progress; the refused second start added none.
        EXPECT_EQ(slow.Requests().size(), 1u);
    }

    // Called with the archive still coming in and the lock released. The partial file and the
    // whole temporary folder must be gone once the controller is.
    mController->terminate();
    mController->release();
    mController = nullptr;
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_FALSE(fs::exists(temporary));
    // The worker was joined without an end report; reports posted before find the instance gone.
    EXPECT_FALSE(log.Contains("[StorePackDownloader]")) << log.Dump();
    EXPECT_FALSE(log.Contains("for pack Other Pack")) << log.Dump();
}

TEST_F(StoreContentServiceTest, TheShippedEditorHoldsTheStoreAndARebuildFindsItsNewWidgets)
{
    Kestavo::TestSupport::LogCapture log(LogLevel::Warning);
    Kestavo::TestSupport::StoreServer server((mTemp.Path() / "served").string(), mCerts.Cert("ip"),
                                             mCerts.Key("ip"));
    WriteStore(server.Url(), Json::array({Pack(101, "Owned Pack", "")}));
    StartPlugIn();
    ASSERT_NE(Store(), nullptr);
    // Held to the end of the test, since everything below builds, reads or replaces components.
    const juce::MessageManagerLock lock;
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << log.Dump();
    ASSERT_EQ(mController->GetUIBuilder(0).GetErrorText(), "");
    // Searches from the current root at each call, because the rebuild replaces the widgets and a
    // kept pointer would refer to the old one.
    const auto findList = [this]
    {
        JucedViewComp* root = mController->GetRootViewComp();
        return root == nullptr ? nullptr
                               : dynamic_cast<JuceKestavoLib::SmartFilledComponent*>(
                                     root->FindChildByName("Sound Banks List", true));
    };
    // A SafePointer becomes null when its component is deleted, which is how the check after the
    // rebuild can tell that the old store component is really gone.
    juce::Component::SafePointer<JuceKestavoLib::Orvanta> first(
        dynamic_cast<JuceKestavoLib::Orvanta*>(Store()->GetStoreComponent()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Store()->GetPackPage(), nullptr);
    ASSERT_NE(findList(), nullptr);
    EXPECT_EQ(Peer(*Store()).mAllPacks.GetFilledComponents(),
              std::vector<JuceKestavoLib::IFilledComponentView*>{findList()});
    // The browser page of the shipped editor has no store preview list.
    EXPECT_FALSE(log.Contains("No ZoomableComponent named 'Sound Banks Viewport' found"));

    mController->mBrowser = true;
    // Starts on the builder and root of the first load; ResetBrowserState then has to move it to
    // the new ones.
    auto* view = new JucedBaseView(mController, &mController->GetUIBuilder(0),
                                   mController->GetRootViewComp(), true);
    EXPECT_TRUE(view->ResetBrowserState()) << log.Dump();
    // The rebuild made a new builder: the view holds that one, never the one that went.
    EXPECT_EQ(view->GetBuilder(), &mController->GetUIBuilder(0));
    EXPECT_EQ(first, nullptr);
    auto* rebuilt = dynamic_cast<JuceKestavoLib::Orvanta*>(Store()->GetStoreComponent());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(Store()->IsStoreGuiInitialised());
    EXPECT_EQ(Store()->GetPackPage(), rebuilt->GetPackPage());
    ASSERT_NE(findList(), nullptr);
    // The comparison is with a list of exactly one, so a new widget added beside the old one would
    // fail as well as a missing one.
    EXPECT_EQ(Peer(*Store()).mAllPacks.GetFilledComponents(),
              std::vector<JuceKestavoLib::IFilledComponentView*>{findList()});
    // Shows that the controller writes to the rebuilt component: the text is read from the new
    // widget, and an empty cart reads "0 bank".
    Store()->UpdateCart();
    EXPECT_EQ(ViewPeer(*rebuilt).mCartCountText->GetText(), "0 bank");
    // Gives up the view's reference before TearDown terminates the controller it was made on.
    view->release();
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
