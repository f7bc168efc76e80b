/*
 * Runs StorePackDownloader against a local HTTPS server and checks the unpacked folder, the
 * progress values, the reported end and the log. One set of archives, certificates and server is
 * made for the suite, while a test gets its own downloader, temporary folder and log capture. The
 * downloader's two callbacks lock mMutex and append to mFractions and mEnds, so test code takes
 * the same mutex to read them. Run enqueues one job, blocks until its end arrives and hands back
 * the outcome; the cancelling and queueing tests call Enqueue directly. The last test needs no
 * server and feeds MakeStorePackJob a table of requests.
 */
#include "Orvanta/service/StorePackDownload.h"

#include "LogCapture.h"
#include "StoreServer.h"
#include "TempFolder.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace Kestavo::StorePackDownloadTests
{
using namespace Kestavo::JuceKestavoLib;
namespace Support = Kestavo::TestSupport;
namespace fs = std::filesystem;

// The pack id the tests use; kPack + 1 is the second pack of the queue test, and 99 is an id
// missing from the job test's catalogue.
constexpr std::int32_t kPack = 12;

/** Every path below the folder with its kind and, for a file, its bytes: a tree to compare. */
std::map<std::string, std::string> Tree(const fs::path& folder)
{
    std::map<std::string, std::string> tree;
    std::error_code code;
    // With the error code, a folder that does not exist gives the end iterator, so the tree is
    // empty and nothing is thrown. Linked folders are not entered by default.
    for (auto it = fs::recursive_directory_iterator(folder, code);
         it != fs::recursive_directory_iterator(); it.increment(code))
    {
        const fs::path relative = fs::relative(it->path(), folder);
        // symlink_status looks at the link itself, where status would follow it and report the
        // target's kind.
        const fs::file_status status = fs::symlink_status(it->path());
        tree[relative.generic_string()] =
            fs::is_symlink(status)     ? "link:" + fs::read_symlink(it->path()).string()
            : fs::is_directory(status) ? std::string("folder")
                                       : Support::TempFolder::Read(it->path());
    }
    return tree;
}

/** The archives (made once with Python's zipfile) behind one real HTTPS server. */
class StorePackDownloadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder comes first because the archives and the certificates are both written below
        // it.
        sFolder = new Support::TempFolder();
        fs::create_directories(Served());
        const std::string script =
            std::string(VELTRANE_SOURCE_DIR) +
            "/jucekestavolib/src/Orvanta/service/tests/make_pack_archives.py";
        // The assertion returns from this function when the script fails, so no certificates or
        // server are made then.
        ASSERT_EQ(std::system(("python3 " + script + " " + Served().string()).c_str()), 0);
        sCerts = new Support::StoreCertificates(sFolder->Path() / "certs");
        sServer =
            new Support::StoreServer(Served().string(), sCerts->Cert("ip"), sCerts->Key("ip"));
    }

    static void TearDownTestSuite()
    {
        // Reverse order of creation: the server stops before the certificates and the folder it
        // serves are removed.
        delete sServer;
        delete sCerts;
        delete sFolder;
    }

    static fs::path Served() { return sFolder->Path() / "served"; }

    void SetUp() override
    {
        // The mode is set in a step of its own because the umask has a say in the mode of a newly
        // created folder; afterwards it is 0700 in any case.
        fs::create_directories(Temporary());
        ::chmod(Temporary().c_str(), 0700);
        mSettings.mOrigin = sServer->Url();
        // The setting takes the text of the CA certificate, not the path of its file.
        mSettings.mCaPem = Support::TempFolder::Read(sCerts->CaFile());
        mDownloader = std::make_unique<StorePackDownloader>(
            mSettings,
            [this](std::int32_t, float fraction)
            {
                // The pack id is ignored here, so fractions of several jobs run together in one
                // list unless a test clears it.
                std::lock_guard lock(mMutex);
                mFractions.push_back(fraction);
            },
            [this](std::int32_t id, bool ok, const std::string& component)
            {
                std::lock_guard lock(mMutex);
                mEnds.push_back({id, ok, component});
                mEnded.notify_all();
            });
    }

    // Two levels below mTemp, which leaves room for a test to put things beside "tmp" that
    // ExpectNoLeftovers does not see.
    fs::path Temporary() const { return mTemp.Path() / "tmp" / "a1b2-c3d4"; }

    fs::path Destination() const { return Temporary() / "Alpha"; }

    /** The catalogue's reference to a served archive, as served unless changed. */
    static StoreFileRef Ref(const std::string& archive)
    {
        // Size and digest are computed from the served file itself, so an unchanged reference
        // matches the body. A refusal then comes from the archive's content or from the field a
        // test altered.
        StoreFileRef ref;
        ref.mUrl = sServer->Url() + "/" + archive;
        ref.mSize = fs::file_size(Served() / archive);
        ref.mSha256 = FileSha256(Served() / archive);
        // 64 << 20 is 67,108,864 bytes, the bound on what the archive may unpack to; the inflation
        // cases lower it.
        ref.mUnpackedSize = 64ull << 20;
        return ref;
    }

    /** Downloads the reference's archive as the component and waits for the end. */
    bool Run(const StoreFileRef& ref, std::int32_t id = kPack, const std::string& component = "")
    {
        // The job is built by hand and does not pass through MakeStorePackJob, so its catalogue
        // and folder checks play no part here.
        StorePackJob job{id, component, Destination(), ref};
        std::string error;
        EXPECT_TRUE(mDownloader->Enqueue(job, error)) << error;
        std::unique_lock lock(mMutex);
        const std::size_t before = mEnds.size();
        mEnded.wait(lock, [&] { return mEnds.size() > before; });
        EXPECT_EQ(std::get<0>(mEnds.back()), id);
        EXPECT_EQ(std::get<2>(mEnds.back()), component);
        // The log is copied and then cleared, so mLastLog holds the lines of this run alone. The
        // refusal table relies on that when it looks for one case's reason and measures the log's
        // size.
        mLastLog = mLog.Dump();
        mLog.Clear();
        return std::get<1>(mEnds.back());
    }

    /** The temporary folder holds nothing but the destination (no archive, no staging). */
    void ExpectNoLeftovers() const
    {
        // Looks at the top level only. A missing destination passes as well, so a test that needs
        // the destination checks it separately.
        for (const auto& entry : fs::directory_iterator(Temporary()))
            EXPECT_EQ(entry.path(), Destination()) << entry.path();
    }

    static Support::TempFolder* sFolder;
    static Support::StoreCertificates* sCerts;
    static Support::StoreServer* sServer;

    Support::LogCapture mLog;
    std::string mLastLog;
    Support::TempFolder mTemp;
    StoreSettings mSettings;
    std::mutex mMutex;
    std::condition_variable mEnded;
    std::vector<float> mFractions;
    std::vector<std::tuple<std::int32_t, bool, std::string>> mEnds;
    // Declared last and therefore destroyed first: the mutex, the condition variable and the lists
    // that its callbacks use are still alive while it shuts down.
    std::unique_ptr<StorePackDownloader> mDownloader;
};

// Null until the suite is set up, so TearDownTestSuite may delete all three even if the setup
// stopped early.
Support::TempFolder* StorePackDownloadTest::sFolder = nullptr;
Support::StoreCertificates* StorePackDownloadTest::sCerts = nullptr;
Support::StoreServer* StorePackDownloadTest::sServer = nullptr;

TEST_F(StorePackDownloadTest, WholePackArrivesByteForByteWithPlainModes)
{
    ASSERT_TRUE(Run(Ref("whole.zip"))) << mLastLog;
    ExpectNoLeftovers();
    const auto tree = Tree(Destination());
    for (const char* name : {"Presets/Alpha.json", "Presets/One.preset", "Shared/Wave.bin",
                             "Samples/Long.wav", "Samples/Run.sh"})
        ASSERT_EQ(tree.count(name), 1u) << name;
    EXPECT_EQ(tree.at("Presets/Alpha.json"), "{\"name\": \"Alpha\"}");
    EXPECT_EQ(tree.at("Samples/Long.wav").size(), 200000u);

    struct stat status
    {
    };

    // The mask covers the permission bits and the set-id and sticky bits, so the mode must be
    // exactly 0644: the script arrives without an execute bit.
    ASSERT_EQ(::stat((Destination() / "Samples/Run.sh").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    // For the folder only the unwanted bits are tested: set-id, sticky, and write for group or
    // others. Its read and search bits are left open.
    ASSERT_EQ(::stat((Destination() / "Samples").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07022, 0u);
    std::lock_guard lock(mMutex);
    ASSERT_FALSE(mFractions.empty());
    // Equal neighbours pass is_sorted; the next test is stricter and wants each value above the
    // one before.
    EXPECT_TRUE(std::is_sorted(mFractions.begin(), mFractions.end()));
    EXPECT_FLOAT_EQ(mFractions.back(), 1.0f);
}

TEST_F(StorePackDownloadTest, TheProgressRisesAndReportsTheWholeBodyOnce)
{
    // A small archive comes in one piece, at once a report's time and the body's end; a large
    // one in many.
    for (const char* archive : {"presets.zip", "whole.zip"})
    {
        {
            // Both archives run in one fixture. Without clearing, the 1.0 that ends the first run
            // would stand before the second run's smaller values and break the rising order.
            std::lock_guard lock(mMutex);
            mFractions.clear();
        }
        ASSERT_TRUE(Run(Ref(archive), kPack, "presets")) << archive << "\n" << mLastLog;
        std::lock_guard lock(mMutex);
        ASSERT_FALSE(mFractions.empty()) << archive;
        // The strict comparison also shows that 1.0 is reported once, since a repeated value would
        // fail. A run with a single report skips the loop and is judged by its last value alone.
        for (std::size_t i = 1; i < mFractions.size(); ++i)
            EXPECT_LT(mFractions[i - 1], mFractions[i]) << archive << " at " << i;
        EXPECT_FLOAT_EQ(mFractions.back(), 1.0f) << archive;
    }
}

TEST_F(StorePackDownloadTest, AnArchiveWithAZip64EndRecordIsRead)
{
    ASSERT_TRUE(Run(Ref("zip64.zip"), kPack, "presets")) << mLastLog;
    const auto tree = Tree(Destination());
    EXPECT_EQ(tree.count("Presets/One.preset"), 1u);
    EXPECT_EQ(tree.at("Presets/Alpha.json"), "{\"name\": \"Alpha\"}");
}

TEST_F(StorePackDownloadTest, SamplesAreAddedBesideThePreview)
{
    ASSERT_TRUE(Run(Ref("presets.zip"), kPack, "presets"));
    // Written by hand between the two downloads: it would vanish if the second one replaced the
    // folder instead of adding to it. The unnamed stream closes at the end of the statement, so
    // the bytes are on disk before the next run.
    std::ofstream(Destination() / "Presets" / "Kept.preset") << "kept";
    ASSERT_TRUE(Run(Ref("samples.zip"), kPack, "samples"));
    const auto tree = Tree(Destination());
    EXPECT_EQ(tree.at("Presets/Kept.preset"), "kept");
    EXPECT_EQ(tree.count("Presets/One.preset"), 1u);
    EXPECT_EQ(tree.count("Samples/Long.wav"), 1u);
    EXPECT_EQ(tree.count("Shared/Wave.bin"), 1u);
    ExpectNoLeftovers();
}

/** Each refused download: the end reports false with one bounded log line, the destination
    stays as it was, nothing is left beside it. */
TEST_F(StorePackDownloadTest, RefusedDownloadsLeaveTheDestinationAsItWas)
{
    fs::create_directories(Destination() / "Presets");
    std::ofstream(Destination() / "Presets" / "Alpha.json") << "old";
    // The snapshot holds two entries, "Presets" as a folder and "Presets/Alpha.json" with the
    // bytes "old". Each case is compared with it, so an overwritten file shows as well as an added
    // one.
    const auto before = Tree(Destination());
    // Alters a copy of the reference and leaves the served archive alone, so the catalogue's
    // promise and the body disagree in just that one field.
    const auto changed = [](const std::string& archive, auto change)
    {
        StoreFileRef ref = Ref(archive);
        change(ref);
        return ref;
    };
    // Each case has a name, a reference and a text the log must contain. Lowering mSize by one
    // makes the body a byte too long, raising it a byte too short. In "bomb" the limit 10 << 20 is
    // the 10485760 of the expected message; "lying size" has the same limit but must stop at the
    // 100 bytes its own directory gives, so the smaller bound has to act first.
    const std::vector<std::tuple<std::string, StoreFileRef, std::string>> cases = {
        {"sha", changed("whole.zip", [](StoreFileRef& r) { r.mSha256[0] ^= 1; }),
         "SHA-256 differs"},
        {"longer", changed("whole.zip", [](StoreFileRef& r) { --r.mSize; }), "larger than"},
        {"shorter", changed("whole.zip", [](StoreFileRef& r) { ++r.mSize; }), "bytes instead of"},
        {"fifo", Ref("fifo.zip"), "device, FIFO"},
        {"dotdot", Ref("dotdot.zip"), "no plain relative"},
        {"absolute", Ref("absolute.zip"), "no plain relative"},
        {"climb", Ref("climb.zip"), "no plain relative"},
        {"backslash", Ref("backslash.zip"), "no plain relative"},
        {"drive", Ref("drive.zip"), "no plain relative"},
        {"outside", Ref("outside.zip"), "outside the archive's folders"},
        {"link", Ref("link.zip"), "symbolic link"},
        {"encrypted", Ref("encrypted.zip"), "encrypted"},
        {"crc", Ref("crc.zip"), "CRC"},
        {"bomb", changed("bomb.zip", [](StoreFileRef& r) { r.mUnpackedSize = 10 << 20; }),
         "inflates beyond 10485760"},
        {"many", Ref("many.zip"), "more than 100000 entries"},
        {"duplicate", Ref("duplicate.zip"), "names an entry twice"},
        // A part longer than a file name may be is refused before anything is made.
        {"longname", Ref("longname.zip"), "no plain relative"},
        {"truncated", Ref("truncated.zip"), "failed"},
        {"overlap", Ref("overlap.zip"), "overlap"},
        // The entry inflates past the size its own directory gives, long before the catalogue's.
        {"lying size", changed("liar.zip", [](StoreFileRef& r) { r.mUnpackedSize = 10 << 20; }),
         "inflates beyond the 100 bytes its directory gives"},
        {"past the end", Ref("pastend.zip"), "runs past the archive's end"},
        {"central size", Ref("centralsize.zip"), "runs past the archive's end"},
        {"shared header", Ref("shared.zip"), "does not start at a local header of its own"},
    };
    for (const auto& [name, ref, reason] : cases)
    {
        EXPECT_FALSE(Run(ref)) << name;
        EXPECT_NE(mLastLog.find(reason), std::string::npos) << name << ": " << mLastLog;
        // A name of 65,535 bytes is shown cut.
        EXPECT_LT(mLastLog.size(), 1024u) << name;
        EXPECT_EQ(Tree(Destination()), before) << name;
        ExpectNoLeftovers();
    }
}

TEST_F(StorePackDownloadTest, ALinkInTheDestinationIsRefusedAndItsTargetUntouched)
{
    // Lies beside "tmp" and so outside the folder ExpectNoLeftovers looks through.
    const fs::path elsewhere = mTemp.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "mine") << "mine";
    fs::create_directories(Destination());
    // The archive's "Presets" folder now leads out of the destination; writing through the link
    // would put files into elsewhere.
    fs::create_directory_symlink(elsewhere, Destination() / "Presets");
    EXPECT_FALSE(Run(Ref("presets.zip"), kPack, "presets"));
    // Comparing the whole map catches an added file as well as a changed "mine".
    EXPECT_EQ(Tree(elsewhere), (std::map<std::string, std::string>{{"mine", "mine"}}));
    ExpectNoLeftovers();
}

TEST_F(StorePackDownloadTest, ASecondRequestForAPackUnderWayIsRefused)
{
    Support::StoreServer stalling(Served().string(), sCerts->Cert("ip"), sCerts->Key("ip"),
                                  {"--stall"});
    // Size and digest still come from the shared server's copy; only the address points to the
    // stalling one.
    StoreFileRef ref = Ref("whole.zip");
    ref.mUrl = stalling.Url() + "/whole.zip";
    std::string error;
    ASSERT_TRUE(mDownloader->Enqueue({kPack, "", Destination(), ref}, error));
    // The component differs but the id is the same: a pack under way blocks further requests for
    // it whichever component they name.
    EXPECT_FALSE(mDownloader->Enqueue({kPack, "presets", Destination(), ref}, error));
    EXPECT_TRUE(mDownloader->IsBusy(kPack));
    // Destroyed during the stalled transfer: cancelled, its file removed, no end reported.
    while (fs::is_empty(Temporary()))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Done without holding mMutex, because the callbacks lock it and the downloader may still be
    // working.
    mDownloader.reset();
    EXPECT_TRUE(fs::is_empty(Temporary()));
    std::lock_guard lock(mMutex);
    EXPECT_TRUE(mEnds.empty());
}

TEST_F(StorePackDownloadTest, TwoPacksRunOneAfterTheOtherInOrder)
{
    std::string error;
    ASSERT_TRUE(mDownloader->Enqueue({kPack, "", Destination(), Ref("whole.zip")}, error));
    // A different id is accepted while the first job is pending, and it gets a destination of its
    // own.
    ASSERT_TRUE(mDownloader->Enqueue(
        {kPack + 1, "presets", Temporary() / "Beta", Ref("presets.zip")}, error));
    std::unique_lock lock(mMutex);
    // The predicate is checked before sleeping, so ends that came before this point are not
    // missed.
    mEnded.wait(lock, [this] { return mEnds.size() == 2; });
    EXPECT_EQ(mEnds[0], std::make_tuple(kPack, true, std::string()));
    EXPECT_EQ(mEnds[1], std::make_tuple(kPack + 1, true, std::string("presets")));
    EXPECT_TRUE(fs::is_regular_file(Temporary() / "Beta" / "Presets" / "One.preset"));
}

TEST(StorePackJobTest, RequestsOutsideTheCatalogueOrFolderAreRefused)
{
    Support::TempFolder temp;
    const fs::path temporary = temp.Path() / "tmp";
    fs::create_directories(temporary);
    std::map<std::int32_t, StorePackFiles> files;
    // The pack offers "presets" and "samples" but has no entry under the empty component name.
    files[kPack].mComponents["presets"] = StoreFileRef{"https://127.0.0.1:1/p.zip", 10, "ab", 20};
    files[kPack].mComponents["samples"] = StoreFileRef{"https://127.0.0.1:1/s.zip", 10, "ab", 20};
    const std::string inside = (temporary / "Alpha").string();

    struct Case
    {
        std::int32_t id;
        std::string destination;
        std::string component;
        std::set<std::int32_t> owned;
        bool accepted;
    };

    // "presets" is accepted for a pack that is not owned, "samples" only with the id in the owned
    // set. The empty component is refused even when owned, as the catalogue has no such entry. The
    // last three destinations lie beside the temporary folder, are that folder itself, or climb
    // out of it through "..".
    const std::vector<Case> cases = {
        {kPack, inside, "presets", {}, true},
        {kPack, inside, "samples", {kPack}, true},
        {99, inside, "presets", {}, false},
        {kPack, inside, "", {kPack}, false},
        {kPack, inside, "samples", {}, false},
        {kPack, (temp.Path() / "Alpha").string(), "presets", {}, false},
        {kPack, temporary.string(), "presets", {}, false},
        {kPack, (temporary / ".." / "x").string(), "presets", {}, false},
    };
    for (const Case& c : cases)
    {
        StorePackJob job;
        std::string error;
        EXPECT_EQ(MakeStorePackJob(files, c.owned, temporary, c.id, c.destination, c.component, job,
                                   error),
                  c.accepted)
            << c.id << " " << c.destination << " " << c.component;
    }
}
} // namespace Kestavo::StorePackDownloadTests
