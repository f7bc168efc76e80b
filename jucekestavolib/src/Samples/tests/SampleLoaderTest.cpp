/*
 * Checks the sample loader component end to end: a GUI is built from XML text, slots are called by
 * name, and the outcome is read from an in-memory samples manager, recorded signals, the popup and
 * the log. The fixture owns the parameter model, the manager and the builder, and its Build makes
 * a new loader on each call, so signals have to be connected again after it. Tables of cases drive
 * the duration, short-name and clearing rules, while single tests take unopenable files, edited
 * headers, build errors, the manager's lifetime and badly encoded paths. The usual order is to
 * seed the manager, build, record, clear earlier traces, then send.
 */
#include "Samples/SampleLoader.h"

#include "InvalidUtf8Cases.h"
#include "MemorySamplesManager.h"
#include "SampleMemoryFixture.h"
#include "SignalRecorder.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Kestavo;
using namespace Kestavo::SamplesTest;
using JuceKestavoLib::AudioSample;
using JuceKestavoLib::SampleLoader;
using JuceKestavoLib::SampleStatus;
using TestSupport::SignalOf;
using TestSupport::SlotOf;

namespace
{
// Sample ids are unsigned because the manager takes them so, while the model's parameters and the
// loader's getters use int32_t, hence the casts further down. Keep the three values consecutive
// from 41, since the parameter names are derived from them.
constexpr uint32_t kSample = 41;
constexpr uint32_t kSample2 = 42;
constexpr uint32_t kSample3 = 43;
constexpr int32_t kShort = 44;
constexpr int32_t kEmptyShort = 45;

/**
 * Three sample data parameters SAMPLE, SAMPLE2, SAMPLE3 served by an in-memory samples manager,
 * an 8-byte short-name parameter SHORT and an empty one EMPTYSHORT, the message popup, and a
 * loader "L" built from text.
 */
class SampleLoaderTest : public ::testing::Test
{
protected:
    SampleLoaderTest()
    {
        mRoot.setSize(600, 400);
        for (const uint32_t id : {kSample, kSample2, kSample3})
        {
            // The name comes from the id: 41 is plain SAMPLE, 42 gives 42 - 40 = 2 and so SAMPLE2,
            // 43 gives SAMPLE3. Renumbering the constants would change these names, and the XML
            // refers to SAMPLE by name.
            TestSupport::TestParameter& sample =
                mModel.AddParameter(static_cast<int32_t>(id),
                                    id == kSample ? "SAMPLE" : "SAMPLE" + std::to_string(id - 40));
            sample.mIsData = true;
            sample.mDataLength = 276;
        }
        TestSupport::TestParameter& shortName = mModel.AddParameter(kShort, "SHORT");
        shortName.mIsData = true;
        shortName.mDataLength = 8;
        // Filled with 0xFF, not zero, so that zero padding in the short-name cases can only come
        // from the loader's own write.
        shortName.mData.assign(8, 0xFF);
        TestSupport::TestParameter& empty = mModel.AddParameter(kEmptyShort, "EMPTYSHORT");
        empty.mIsData = true;
    }

    ~SampleLoaderTest() override
    {
        // Runs before any member is destroyed, so the components go while the manager, the model
        // and the signal recorder still exist. The builder is dropped first, then the children
        // under the root, the same order as in Build.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    /** A fresh GUI: the popup (unless left out) and the loader with these attributes and
        children; the manager is handed over unless told otherwise. */
    void Build(const std::string& attributes = {}, const std::string& children = {},
               bool withPopup = true, bool withManager = true)
    {
        // The previous GUI is torn down completely first, which lets one test build several times.
        // References obtained from Loader() or Popup() before this call are stale afterwards.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<MemoryUiBuilder>(mRoot, mModel);
        // Has to come before the XML is built: the loader looks for its manager while it is being
        // created, and without one the build throws.
        mBuilder->GetShared().SetSamplesManager(withManager ? mManager.get() : nullptr);
        // The popup stands ahead of the loader in the XML. The loader always gets param="SAMPLE"
        // here, so a test that needs it missing has to write its own XML.
        mBuilder->Build("<gui>" + (withPopup ? PopupXml() : std::string()) +
                        R"(<sampleloader title="L" x="10" y="300" w="100" h="30" param="SAMPLE" )" +
                        attributes + ">" + children + "</sampleloader></gui>");
    }

    // Turns a failed build into its message. An empty result means that the build went through and
    // that Loader() can be used.
    std::string BuildError(const std::string& attributes, const std::string& children = {},
                           bool withPopup = true, bool withManager = true)
    {
        try
        {
            Build(attributes, children, withPopup, withManager);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    // The titles tie the pieces together: the loader asks for a component titled MessagePopup, and
    // the label and button titles carry that title as a prefix.
    static std::string PopupXml()
    {
        return R"(<message-popup title="MessagePopup" x="50" y="50" w="400" h="200">)"
               R"(<label title="MessagePopup Title" x="20" y="10" w="360" h="30"/>)"
               R"(<label title="MessagePopup Message" x="20" y="50" w="360" h="30"/>)"
               R"(<ibutton title="MessagePopup Buttons 1" x="280" y="150" w="100" h="30"/>)"
               R"(</message-popup>)";
    }

    // Looked up anew on each call, so it follows the latest Build. The cast to a reference throws
    // std::bad_cast if "L" is some other type.
    SampleLoader& Loader() { return dynamic_cast<SampleLoader&>(*mBuilder->Find("L")); }

    JuceKestavoLib::MessagePopup& Popup()
    {
        return dynamic_cast<JuceKestavoLib::MessagePopup&>(*mBuilder->Find("MessagePopup"));
    }

    bool PopupShown() { return Popup().isVisible(); }

    std::string PopupText() { return Popup().GetMessage()->GetText(); }

    // Connects to the loader that exists now, so call it after Build. Signals without an argument
    // are recorded as the bare name, those with text as name(text), and mFired keeps them in
    // firing order.
    void Record()
    {
        mSignals.Connect(Loader(), {"SampleLoaded"}, {},
                         {"SampleNameLoaded", "SampleNameLoadedNoExt"});
    }

    // Serves the slots that take one string. FileDeleted takes no argument, so tests fetch it
    // through SlotOf<void()> instead.
    void Send(const std::string& slot, const std::string& text)
    {
        SlotOf<void(const std::string&)>(Loader(), slot)(text);
    }

    // Writes a mono 16-bit WAV and returns its path. The duration in milliseconds is frames * 1000
    // / rate, so 17640 frames at 44100 last 400 ms; zero frames leave a header with no sound.
    std::string Tone(const std::string& name, int64_t frames, int rate = 44100)
    {
        return WriteSound(mFolder, name, 1, frames, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                          [](int64_t f, int) { return 0.25f * std::sin(0.01f * f); });
    }

    // Reads from mManager, not from whatever manager the loader currently holds. Once the
    // registrations have moved to another manager, that one has to be asked directly.
    std::string StoredPath(uint32_t id) const
    {
        return SampleLoader::StoredPath(mManager->GetAudioSample(id));
    }

    // Declared first and therefore destroyed last, so JUCE stays initialised while the components
    // below are torn down.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartTest::TestRootView mRoot;
    // Held by pointer so that a test can swap in a manager with other ids or order before Build,
    // or destroy it while the loader is still there.
    std::unique_ptr<TestSupport::MemorySamplesManager> mManager =
        std::make_unique<TestSupport::MemorySamplesManager>(
            std::vector<uint32_t>{kSample, kSample2, kSample3});
    std::unique_ptr<MemoryUiBuilder> mBuilder;
    TestSupport::TempFolder mFolder;
    TestSupport::LogCapture mLog;
    TestSupport::SignalRecorder mSignals;
};

// One file length with the limits it is held against. mRefusal is the whole popup text, trailing
// space included, because it is compared for equality.
struct DurationCase
{
    const char* mName;
    const char* mAttributes;
    int64_t mFrames;
    int mRate;
    const char* mRefusal; // null: stored
};

// Both limits are in milliseconds and the upper one is inclusive: 441000 frames at 44100 Hz are
// exactly 10000 ms and pass, while 45 frames more make 10001 ms and are refused. The message
// prints the limit in seconds, 500 as 0.5 and 2000 as 2, not the file's own duration.
const DurationCase kDurationCases[] = {
    {"TenSecondsAtTheLimit", R"(max-duration="10000")", 441000, 44100, nullptr},
    {"OneMillisecondTooLong", R"(max-duration="10000")", 441045, 44100,
     "Sample is longer than 10 seconds "},
    {"ShorterThanHalfASecond", R"(min-duration="500")", 17640, 44100,
     "Sample is shorter than 0.5 seconds "},
    {"WholeSecondsPrintedWithoutDecimals", R"(min-duration="2000")", 44100, 44100,
     "Sample is shorter than 2 seconds "},
    {"WithinBothLimits", R"(min-duration="500" max-duration="1500")", 48000, 48000, nullptr},
    // The durations are plain decimal text: an expression or a word reads as 0.
    {"TextThatIsNoNumberIsZero", R"(max-duration="ten")", 4410, 44100,
     "Sample is longer than 0 seconds "},
    {"NoExpressions", R"x(max-duration="(1+1)")x", 4410, 44100, "Sample is longer than 0 seconds "},
};

class SampleLoaderDurationTest : public SampleLoaderTest,
                                 public ::testing::WithParamInterface<DurationCase>
{
};
} // namespace

TEST_P(SampleLoaderDurationTest, AcceptsOrRefusesByTheFilesDuration)
{
    const DurationCase& row = GetParam();
    const std::string file = Tone("tone.wav", row.mFrames, row.mRate);
    // Each row runs with and without the popup, since turning it off may only silence the message:
    // the file has to be refused either way.
    for (const bool shown : {true, false})
    {
        SCOPED_TRACE(shown ? "popup" : "no popup");
        // The manager outlives each Build, so stores from the first round would otherwise be
        // counted in the second.
        mManager->mStores.clear();
        Build(std::string(row.mAttributes) + (shown ? "" : R"( show-message-popup="false")"));
        EXPECT_EQ(Loader().LoadFileChecked(file), row.mRefusal == nullptr);
        if (row.mRefusal == nullptr)
        {
            ASSERT_EQ(mManager->mStores.size(), 1u);
            EXPECT_EQ(StoredPath(kSample), file);
            EXPECT_FALSE(PopupShown());
            continue;
        }
        EXPECT_TRUE(mManager->mStores.empty()) << "nothing stored";
        EXPECT_EQ(PopupShown(), shown);
        if (shown)
        {
            EXPECT_EQ(PopupText(), row.mRefusal);
            EXPECT_EQ(Popup().GetTitle()->GetText(), "Error");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleLoaderDurationTest, ::testing::ValuesIn(kDurationCases),
                         [](const auto& row) { return std::string(row.param.mName); });

// Each path fails for a different reason, yet all have to end with the same message prefix and
// nothing stored.
TEST_F(SampleLoaderTest, FilesThatDoNotOpenAreRefusedWithTheReadersText)
{
    Build();
    const std::string corrupt = mFolder.Write("corrupt.wav", "RIFF....WAVEfmt this is no sound");
    const std::string whole = Tone("whole.wav", 44100);
    // 30 bytes end inside the format chunk, which runs to byte 36 in a plain PCM header, so the
    // file begins like a WAV but its format is incomplete.
    const std::string truncated =
        mFolder.Write("truncated.wav", TestSupport::TempFolder::Read(whole).substr(0, 30));
    const std::string removed = Tone("removed.wav", 44100);
    std::filesystem::remove(removed); // chosen, then removed before the check
    // A plain blocking open of a pipe for reading waits until a writer appears, and none does
    // here. If the loader opened it that way, this test would hang instead of fail.
    const std::string fifo = mFolder.File("pipe.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(mFolder.File("folder.wav"));
    // Its header is well formed but it holds no frames, and that counts as unopenable, not as too
    // short.
    const std::string silentHeader = Tone("empty.wav", 0);

    for (const std::string& path :
         {mFolder.File("missing.wav"), corrupt, truncated, removed, fifo,
          mFolder.File("folder.wav"), std::string("/dev/zero"), silentHeader})
    {
        SCOPED_TRACE(path);
        // The popup may still be up from the previous path. Hiding it makes the later check prove
        // that this path raised it.
        Popup().setVisible(false);
        EXPECT_FALSE(Loader().LoadFileChecked(path));
        EXPECT_TRUE(PopupShown());
        // rfind with position 0 can only match at the start, so this tests for the prefix and
        // leaves the reader's text after it open.
        EXPECT_EQ(PopupText().rfind("An error happened while opening the sample. ", 0), 0u)
            << PopupText();
    }
    EXPECT_TRUE(mManager->mStores.empty());
    // The reader's own text follows the prefix: libsndfile's for a file it cannot read.
    Loader().LoadFileChecked(mFolder.File("missing.wav"));
    EXPECT_GT(PopupText().size(),
              std::string("An error happened while opening the sample. ").size());
}

TEST_F(SampleLoaderTest, ALongFileIsTimedFromItsHeaderAlone)
{
    // A 16-bit mono WAV that claims 2^28 frames (6086971 ms at 44.1 kHz), sparse on disk: more
    // than a reader would hold, timed without reading a frame.
    const std::string small = Tone("small.wav", 10);
    // The first 44 bytes are the header of this WAV, with the sound data right behind it. Only two
    // size fields in it need changing to claim a far longer file.
    std::string header = TestSupport::TempFolder::Read(small).substr(0, 44);
    const uint32_t dataBytes = uint32_t{1} << 29;
    // Writes a 32-bit value low byte first, as RIFF sizes are stored: 2^29 is 0x20000000 and
    // becomes the bytes 00 00 00 20.
    const auto le32 = [&header](size_t at, uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
        {
            header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    // The RIFF size at offset 4 leaves out its own 8 leading bytes, so it is 44 - 8 = 36 plus the
    // data. The data size at offset 40 is 2^29 bytes, which at 2 bytes a frame gives 2^28 frames.
    le32(4, 36 + dataBytes);
    le32(40, dataBytes);
    const std::string huge = mFolder.Write("huge.wav", header);
    // Extends the file to the length its header claims without writing the data, so header and
    // file size agree and the disk is hardly used.
    ASSERT_EQ(::truncate(huge.c_str(), 44 + static_cast<off_t>(dataBytes)), 0);

    Build(R"(max-duration="10000")");
    EXPECT_FALSE(Loader().LoadFileChecked(huge));
    EXPECT_EQ(PopupText(), "Sample is longer than 10 seconds ");
    EXPECT_TRUE(mManager->mStores.empty());
    // The limit is just above the 6086971 ms the header gives, so acceptance shows that the length
    // is computed in full and not cut off or wrapped.
    Build(R"(max-duration="6087000")");
    EXPECT_TRUE(Loader().LoadFileChecked(huge));
    EXPECT_EQ(StoredPath(kSample), huge);
}

namespace
{
// The replacement open has to fit a plain function pointer and cannot capture anything, so the
// claimed values reach it through these globals. Set them before each load.
int64_t gClaimedFrames = 0;
int gClaimedRate = 0;

/** The linked open, with the header's frame count and rate replaced (headers a WAV cannot
    hold). */
SNDFILE* OpenClaiming(int fd, int mode, SF_INFO* info, int closeDescriptor)
{
    // Calls the library function directly and not through the table, which would lead straight
    // back here.
    SNDFILE* file = ::sf_open_fd(fd, mode, info, closeDescriptor);
    // Only a successful open is altered, so a real failure keeps its own outcome.
    if (file != nullptr)
    {
        info->frames = gClaimedFrames;
        info->samplerate = gClaimedRate;
    }
    return file;
}
} // namespace

TEST_F(SampleLoaderTest, HeadersBeyondTimingAreTooLongAndRatesOfZeroUnopenable)
{
    // The file is real and opens normally; only the frame count and rate reported for it are
    // replaced.
    const std::string file = Tone("tone.wav", 4410);
    SndfileLibrary table = SndfileLibrary::Linked();
    table.sf_open_fd = &OpenClaiming;
    const SndfileLibrary::ScopedOverride installed(table);

    // A claimed header with the start of the expected popup text; a null mMessage means the file
    // is accepted and stored.
    struct Claim
    {
        int64_t mFrames;
        int mRate;
        const char* mAttributes;
        const char* mMessage;
    };

    // Timing multiplies frames by 1000 in 64 bits. 18446744073709552 * 1000 exceeds 2^64 - 1 by
    // 385, so that count is too long even with no limit set, while one frame fewer still fits with
    // 615 to spare. A configured limit takes precedence in the message. Rates of zero or below
    // cannot be divided by and count as a failed open.
    const Claim claims[] = {
        {18446744073709552, 44100, "", "Sample is longer than 18446744073709551 seconds "},
        {18446744073709552, 44100, R"(max-duration="10000")", "Sample is longer than 10 seconds "},
        // The largest count that can be timed: 18446744073709551000 / 44100 ms, within no limit.
        {18446744073709551, 44100, "", nullptr},
        {44100, 0, "", "An error happened while opening the sample. "},
        {44100, -44100, "", "An error happened while opening the sample. "},
    };
    for (const Claim& claim : claims)
    {
        SCOPED_TRACE(std::to_string(claim.mFrames) + " frames at " + std::to_string(claim.mRate));
        gClaimedFrames = claim.mFrames;
        gClaimedRate = claim.mRate;
        mManager->mStores.clear();
        Build(claim.mAttributes);
        EXPECT_EQ(Loader().LoadFileChecked(file), claim.mMessage == nullptr);
        EXPECT_EQ(mManager->mStores.size(), claim.mMessage == nullptr ? 1u : 0u);
        if (claim.mMessage != nullptr)
        {
            EXPECT_EQ(PopupText().rfind(claim.mMessage, 0), 0u) << PopupText();
        }
    }
}

TEST_F(SampleLoaderTest, FileDeletedStoresTheEmptySampleWithoutAnError)
{
    Build();
    Record();
    // FileSelected does not check the file first: the missing path is stored all the same, which
    // is why two stores are counted below.
    Send("FileSelected", mFolder.File("gone.wav"));
    mManager->Report(kSample, SampleStatus::FileNotFound, mFolder.File("gone.wav"));
    ASSERT_EQ(Loader().GetErrorText(), "Error");
    // Drops the signals of the selection so that only those of the deletion are compared.
    mSignals.mFired.clear();

    // Deletion is a store of the empty path. Both name signals still fire, with empty text, and
    // SampleLoaded comes last, so listeners can blank their display.
    SlotOf<void()>(Loader(), "FileDeleted")();
    ASSERT_EQ(mManager->mStores.size(), 2u);
    EXPECT_EQ(mManager->mStores.back(), std::make_pair(kSample, std::string()));
    EXPECT_EQ(StoredPath(kSample), "");
    EXPECT_EQ(Loader().GetErrorText(), "") << "status 9 is no error";
    EXPECT_EQ(mSignals.mFired,
              (std::vector<std::string>{"SampleNameLoaded()", "SampleNameLoadedNoExt()",
                                        "SampleLoaded"}));
}

namespace
{
struct NameCase
{
    const char* mName;
    const char* mFile;
    int32_t mShortParam; // kShort (8 bytes) or kEmptyShort
    std::string mBytes;  // what the short-name parameter holds afterwards
};

// The name without extension is fitted to the parameter's length: Strings12 has 9 characters and
// loses the last one in 8 bytes, Pad has 3 and gets 5 zeros. The explicit length 8 is needed
// because a string made from the bare literal would stop at its first zero.
const NameCase kNameCases[] = {
    {"CutToTheParameter", "Strings12.wav", kShort, "Strings1"},
    {"PaddedWithZeros", "Pad.wav", kShort, std::string("Pad\0\0\0\0\0", 8)},
    {"EmptyParameterGetsNothing", "Strings12.wav", kEmptyShort, ""},
};

class SampleLoaderNameTest : public SampleLoaderTest, public ::testing::WithParamInterface<NameCase>
{
};
} // namespace

TEST_P(SampleLoaderNameTest, FileSelectedSendsTheNamesAndWritesTheShortName)
{
    const NameCase& row = GetParam();
    const std::string name = row.mShortParam == kShort ? "SHORT" : "EMPTYSHORT";
    Build({}, R"(<multiple_params title="sample-short-name" param=")" + name + R"("/>)");
    ASSERT_EQ(Loader().GetSampleParamId(), static_cast<int32_t>(kSample));
    ASSERT_EQ(Loader().GetShortNameParamId(), row.mShortParam);
    Record();
    const std::string file = Tone(row.mFile, 441);
    // Leaves out the calls made while building, so the loop below sees only what FileSelected
    // caused.
    mModel.mCalls.clear();

    Send("FileSelected", file);
    EXPECT_EQ(StoredPath(kSample), file);
    const std::string stem = std::string(row.mFile).substr(0, std::string(row.mFile).find('.'));
    EXPECT_EQ(mSignals.mFired,
              (std::vector<std::string>{"SampleNameLoaded(" + std::string(row.mFile) + ")",
                                        "SampleNameLoadedNoExt(" + stem + ")", "SampleLoaded"}));
    const std::vector<uint8_t>& data = mModel.Parameter(row.mShortParam).mData;
    EXPECT_EQ(std::string(data.begin(), data.end()), row.mBytes);
    for (const std::string& call : mModel.mCalls)
    {
        // The short name has to be written silently: no recorded call may contain "notify".
        EXPECT_EQ(call.find("notify"), std::string::npos) << "written without notification";
        if (row.mShortParam == kEmptyShort)
        {
            EXPECT_EQ(call.find("SetValueFromData " + std::to_string(kEmptyShort)),
                      std::string::npos);
        }
    }
    EXPECT_EQ(Loader().GetErrorText(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleLoaderNameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(SampleLoaderTest, TheManagersAnswersSetTheErrorState)
{
    Build({}, R"(<multiple_params title="sample-short-name" param="SHORT"/>)");
    // The loader listens for its own id only, so a failure reported for 42 leaves the loader of 41
    // unchanged.
    mManager->Report(kSample2, SampleStatus::FileNotFound, "/S/other.wav");
    EXPECT_EQ(Loader().GetErrorText(), "") << "another parameter's answer";

    mManager->Report(kSample, SampleStatus::FileNotFound, "/S/Missing.wav");
    EXPECT_EQ(Loader().GetErrorText(), "Error");
    EXPECT_TRUE(mLog.Contains("internal", LogLevel::Error,
                              "[SAMPLE LOADER] Error loading sample: File not found on filesystem"))
        << mLog.Dump();
    // The short name comes from the reported path even when the file was not found: Missing has 7
    // characters and one zero fills the eighth byte.
    const std::vector<uint8_t>& data = mModel.Parameter(kShort).mData;
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("Missing\0", 8))
        << "whatever the status";

    mManager->Report(kSample, SampleStatus::Success, "/S/Found.wav");
    EXPECT_EQ(Loader().GetErrorText(), "");
    EXPECT_FALSE(PopupShown()) << "answers are not shown";
}

TEST_F(SampleLoaderTest, AStoredSampleIsResolvedWhenTheEditorIsBuilt)
{
    // Stored before a loader exists and with no Report call afterwards, so the error can only come
    // from the loader resolving the stored sample during its build.
    mManager->Store(kSample, mFolder.File("not-there.wav"));
    Build();
    EXPECT_EQ(Loader().GetErrorText(), "Error");
    EXPECT_TRUE(
        mLog.Contains("[SAMPLE LOADER] Error loading sample: File not found on filesystem"));

    mManager->Store(kSample, Tone("there.wav", 441));
    Build();
    EXPECT_EQ(Loader().GetErrorText(), "");
}

namespace
{
// A stored path, the path given to a slot, and whether the sample has to be cleared.
struct ClearCase
{
    const char* mName;
    const char* mSlot;
    const char* mGiven;
    const char* mStored;
    bool mCleared;
};

// ClearIfMatchCurrent clears when the given path is the stored file or a folder above it.
// ClearIfMatchCurrentFolder compares the given path with the stored file's folder and clears when
// either contains the other: stored /S/a.wav has folder /S, which holds the given
// /S/Pads/Warm/x.wav. Whole elements count, so D2 does not match D. An empty path, or for the
// folder slot a sample without a folder, matches nothing.
const ClearCase kClearCases[] = {
    {"FolderAboveTheSamplesFolder", "ClearIfMatchCurrentFolder", "/S/Pads", "/S/Pads/Warm/a.wav",
     true},
    {"FileInTheSamplesFolder", "ClearIfMatchCurrentFolder", "/S/Pads/x.wav", "/S/Pads/a.wav", true},
    {"FileBelowTheSamplesFolder", "ClearIfMatchCurrentFolder", "/S/Pads/Warm/x.wav", "/S/a.wav",
     true},
    {"RootFolderHoldsEverything", "ClearIfMatchCurrentFolder", "/T/x.wav", "/a.wav", true},
    {"BackslashesAreSeparators", "ClearIfMatchCurrent", "\\S\\Pads\\a.wav", "/S/Pads/a.wav", true},
    {"StoredBackslashes", "ClearIfMatchCurrent", "/S/Pads/a.wav", "\\S\\Pads\\a.wav", true},
    {"GivenFolderHoldsTheFile", "ClearIfMatchCurrent", "/S/Pads/", "/S/Pads/a.wav", true},
    {"LetterCaseCounts", "ClearIfMatchCurrent", "/S/kick.wav", "/S/Kick.wav", false},
    {"StemIsNoMatch", "ClearIfMatchCurrent", "/S/Kick", "/S/Kick2.wav", false},
    {"BareStemIsNoMatch", "ClearIfMatchCurrent", "Kick", "Kick2.wav", false},
    {"NeighbourFolderIsNoMatch", "ClearIfMatchCurrentFolder", "/S/D2/x.wav", "/S/D/a.wav", false},
    {"EmptyGivenPathClearsNothing", "ClearIfMatchCurrent", "", "/S/a.wav", false},
    {"EmptySampleIsLeftAlone", "ClearIfMatchCurrent", "/S/a.wav", "", false},
    {"SampleWithoutFolderIsLeftAlone", "ClearIfMatchCurrentFolder", "a.wav", "a.wav", false},
    {"RelativeIsNotAbsolute", "ClearIfMatchCurrent", "S/a.wav", "/S/a.wav", false},
};

class SampleLoaderClearTest : public SampleLoaderTest,
                              public ::testing::WithParamInterface<ClearCase>
{
};
} // namespace

TEST_P(SampleLoaderClearTest, ClearsByWholePathElements)
{
    const ClearCase& row = GetParam();
    mManager->Store(kSample, row.mStored);
    Build();
    Record();
    mManager->mStores.clear();
    Send(row.mSlot, row.mGiven);
    if (row.mCleared)
    {
        // Exactly one store, of the empty path, may result; a second one would mean the sample was
        // cleared twice.
        EXPECT_EQ(mManager->mStores,
                  (std::vector<std::pair<uint32_t, std::string>>{{kSample, std::string()}}));
        EXPECT_EQ(StoredPath(kSample), "");
        EXPECT_EQ(mSignals.mFired,
                  (std::vector<std::string>{"SampleNameLoaded()", "SampleNameLoadedNoExt()",
                                            "SampleLoaded"}));
    }
    else
    {
        EXPECT_TRUE(mManager->mStores.empty());
        EXPECT_EQ(StoredPath(kSample), row.mStored);
        EXPECT_TRUE(mSignals.mFired.empty()) << "no signals";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleLoaderClearTest, ::testing::ValuesIn(kClearCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(SampleLoaderTest, TheAnySlotsClearEveryMatchingSampleOnceInTheManagersOrder)
{
    // The order 43, 41, 42 differs from the numeric one on purpose: the expected stores then show
    // that the manager's order is followed and not a sorted one.
    mManager = std::make_unique<TestSupport::MemorySamplesManager>(
        std::vector<uint32_t>{kSample3, kSample, kSample2});
    for (const bool folder : {false, true})
    {
        SCOPED_TRACE(folder ? "folders" : "files");
        mManager->Store(kSample, "/S/Pads/a.wav");
        mManager->Store(kSample2, "/T/b.wav");
        mManager->Store(kSample3, "/S/c.wav");
        Build();
        Record();
        mManager->mStores.clear();
        // With files, /S holds a.wav and c.wav but not /T/b.wav. With folders, /S/Pads/new.wav
        // lies under both /S/Pads and /S, the folders of samples 41 and 43. Both rounds therefore
        // clear the same two.
        Send(folder ? "ClearIfMatchAnyFolder" : "ClearIfMatchAny",
             folder ? "/S/Pads/new.wav" : "/S");
        EXPECT_EQ(mManager->mStores,
                  (std::vector<std::pair<uint32_t, std::string>>{{kSample3, ""}, {kSample, ""}}));
        EXPECT_EQ(StoredPath(kSample2), "/T/b.wav");
        EXPECT_EQ(std::count(mSignals.mFired.begin(), mSignals.mFired.end(), "SampleLoaded"), 2);
        mSignals.mFired.clear();
    }

    // A listed parameter the manager does not serve has an empty path: left alone.
    mManager->mUnserved = {kSample2};
    mManager->mStores.clear();
    Send("ClearIfMatchAny", "/");
    EXPECT_TRUE(mManager->mStores.empty());

    // Without a manager nothing happens.
    mManager->Store(kSample, "/S/Pads/a.wav");
    mManager.reset();
    Send("ClearIfMatchAny", "/S");
    Send("ClearIfMatchCurrent", "/S");
    EXPECT_TRUE(mSignals.mFired.empty());
}

TEST_F(SampleLoaderTest, ARecordRelativeToTheSamplesFolderIsComparedWhereItLies)
{
    // The second argument makes /S the samples folder, so the relative record Pads/a.wav stands
    // for /S/Pads/a.wav.
    mManager =
        std::make_unique<TestSupport::MemorySamplesManager>(std::vector<uint32_t>{kSample}, "/S");
    AudioSample record;
    record.SetPath("Pads/a.wav");
    record.kind = 0;
    record.folderIndex = 0;
    mManager->Store(kSample, record);
    Build();
    // Neither request may match: Pad is only the beginning of the element Pads, and /T/Pads/a.wav
    // agrees in its relative part but lies under another folder.
    Send("ClearIfMatchCurrentFolder", "/S/Pad");
    Send("ClearIfMatchCurrent", "/T/Pads/a.wav");
    EXPECT_TRUE(mManager->mStores.empty());
    Send("ClearIfMatchCurrentFolder", "/S/Pads");
    EXPECT_EQ(mManager->mStores,
              (std::vector<std::pair<uint32_t, std::string>>{{kSample, std::string()}}));
}

TEST_F(SampleLoaderTest, DeclarationErrorsFailTheBuild)
{
    EXPECT_THAT(BuildError({}, {}, true, false),
                ::testing::HasSubstr("[SAMPLE LOADER] Unable to find samples manager"));
    EXPECT_THAT(BuildError(R"(show-message-popup="sometimes")"),
                ::testing::HasSubstr("Invalid argument for attribute show-message-popup"));
    EXPECT_THAT(BuildError({}, {}, false),
                ::testing::HasSubstr("Mandatory component MessagePopup"));
    // "0" is accepted as false, and then the missing popup is no error because the loader does not
    // look for one.
    EXPECT_EQ(BuildError(R"(show-message-popup="0")", {}, false), "");
    EXPECT_FALSE(Loader().ShowsMessagePopup());
    EXPECT_EQ(Loader().GetMessagePopup(), nullptr);

    // The sample parameter is required; a list naming only the short name has none.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    mBuilder = std::make_unique<MemoryUiBuilder>(mRoot, mModel);
    mBuilder->GetShared().SetSamplesManager(mManager.get());
    try
    {
        mBuilder->Build("<gui>" + PopupXml() +
                        R"(<sampleloader title="L" x="0" y="0" w="10" h="10">)"
                        R"(<multiple_params title="sample-short-name" param="SHORT"/>)"
                        R"(</sampleloader></gui>)");
        // Reached only if the build did not throw; without it, a build that wrongly succeeds would
        // pass unnoticed.
        ADD_FAILURE() << "built without its sample parameter";
    }
    catch (const std::exception& error)
    {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Missing required parameter"));
    }
}

TEST_F(SampleLoaderTest, TheLoaderFollowsItsManagerAndOutlivesIt)
{
    Build();
    ASSERT_EQ(Loader().GetSamplesManager(), mManager.get());

    // A preset load hands the listeners to another manager.
    auto other =
        std::make_unique<TestSupport::MemorySamplesManager>(std::vector<uint32_t>{kSample});
    // The loader is not told directly: it follows because its registration moves. Later stores
    // have to reach the new manager and leave the old one's list empty.
    mManager->MoveRegistrationsTo(*other);
    EXPECT_EQ(Loader().GetSamplesManager(), other.get());
    const std::string file = Tone("a.wav", 441);
    Send("FileSelected", file);
    EXPECT_EQ(SampleLoader::StoredPath(other->GetAudioSample(kSample)), file);
    EXPECT_TRUE(mManager->mStores.empty());
    // A replacement has to be a real manager; null is refused by exception. Losing the manager is
    // a different path, taken when the manager is destroyed.
    EXPECT_THROW(Loader().SamplesManagerReplaced(nullptr), CException);

    // The manager goes first: the loader ignores every request, and goes later without it.
    other.reset();
    EXPECT_EQ(Loader().GetSamplesManager(), nullptr);
    Record();
    Send("FileSelected", file);
    EXPECT_FALSE(Loader().LoadFileChecked(file)) << "nothing stored";
    SlotOf<void()>(Loader(), "FileDeleted")();
    Send("ClearIfMatchCurrent", file);
    EXPECT_TRUE(mSignals.mFired.empty());
    // Tears the loader down inside the test, while its last manager is already gone. The fixture's
    // destructor repeats both calls and then finds nothing left to remove.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
}

TEST_F(SampleLoaderTest, PathsThatAreNotUtf8AreRefusedAndNoSlotThrows)
{
    Build();
    Record();
    for (const TestSupport::InvalidUtf8Case& row : TestSupport::InvalidUtf8Cases())
    {
        // The shared table also holds valid texts, whose bytes equal their valid form. Those are
        // skipped unless they contain a NUL, which is proper UTF-8 but still refused as a path.
        if (row.mBytes == row.mValid && row.mBytes.find('\0') == std::string::npos)
        {
            continue; // valid text
        }
        SCOPED_TRACE(row.mName);
        for (const char* slot : {"FileSelected", "FileSelectedChecked", "ClearIfMatchCurrent",
                                 "ClearIfMatchAnyFolder"})
        {
            EXPECT_NO_THROW(Send(slot, row.mBytes));
        }
    }
    // The explicit length 10 keeps the bytes after the NUL; without it the path would end at /S/a
    // and be accepted.
    EXPECT_NO_THROW(Send("FileSelected", std::string("/S/a\0b.wav", 10)));
    EXPECT_TRUE(mManager->mStores.empty());
    EXPECT_TRUE(mSignals.mFired.empty());
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, "the path is not UTF-8 text"));

    // A stored record that is not UTF-8 is not compared.
    mManager->Store(kSample, "/S/Pad\x80.wav");
    // The byte 0x80 cannot stand alone in UTF-8. The empty list expected next counts only what the
    // loader stores, so this direct Store must not appear in it.
    Send("ClearIfMatchCurrent", "/S");
    EXPECT_TRUE(mManager->mStores.empty());
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, "the stored sample path is not UTF-8"));

    // A manager that throws: logged, the signal that called the slot goes on.
    mManager->mThrowOnStore = true;
    EXPECT_NO_THROW(Send("FileSelected", "/S/a.wav"));
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Error, "slot FileSelected failed: the store failed"));
}

TEST_F(SampleLoaderTest, StoredPathsAreReadUpToTheirLengthAndTheirBytes)
{
    AudioSample record;
    record.SetPath("/S/Pads/a.wav");
    // A length shorter than the text wins: the first 4 characters of /S/Pads/a.wav are /S/P.
    record.pathLength = 4;
    EXPECT_EQ(SampleLoader::StoredPath(record), "/S/P");
    // About a million, far more than the array holds, so the reader has to stop at the NUL by
    // itself.
    record.pathLength = 1u << 20;
    EXPECT_EQ(SampleLoader::StoredPath(record), "/S/Pads/a.wav") << "never past the NUL";
    // Now no NUL is left and the length is still far too large, so only the array's own size, 256
    // bytes, can end the read.
    std::fill(std::begin(record.path), std::end(record.path), 'x');
    EXPECT_EQ(SampleLoader::StoredPath(record), std::string(256, 'x')) << "never past the record";

    // A trailing separator is ignored, so the last element is Pads and fills its 4 bytes exactly.
    // Kick loses its extension and gets two zeros to reach 6. Backslashes separate elements here
    // too.
    EXPECT_EQ(SampleLoader::ShortNameBytes("/S/Pads/", 4), std::string("Pads"));
    EXPECT_EQ(SampleLoader::ShortNameBytes("C:\\S\\Kick.wav", 6), std::string("Kick\0\0", 6));
    EXPECT_EQ(SampleLoader::FileNameOf("\\S\\a.wav"), "a.wav");
}
