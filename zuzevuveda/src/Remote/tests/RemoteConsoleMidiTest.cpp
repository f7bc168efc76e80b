// The console's MIDI and diagnostic commands over the socket: the bytes every kind-3 message
// carries to a recording standalone application, the refusals that send nothing, completion of
// channels and actions, log levels, the sounding keys and the performance recorder's reports.

#include "CLog.h"
#include "ConsoleRoad.h"
#include "Resources.h"
#include "VST3/IStandaloneHostListener.h"
#include "performance/IPerformanceManager.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <sstream>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Expected for each row of MidiCases() when no standalone is set, malformed requests included, so
// this refusal comes before the arguments are judged.
constexpr const char* kNotStandalone = "Error: midi commands only available in standalone.";
const std::string kNoteUsage =
    "Error: incorrect number of arguments in command 'note'.\nusage:\n"
    "note on|off channel note velo [note velo ...] :\nnote off channel all :";
const std::string kCcUsage = "Error: incorrect number of arguments in command 'cc'.\nusage:\n"
                             "cc channel number value [number value ...] :";

/** The standalone application as the console sees it: the bytes of every kind-3 message. */
class RecordingStandalone : public IStandaloneHostListener
{
public:
    // Messages of other kinds are ignored, so they can't disturb the comparison of the recorded
    // bytes.
    void OnStandaloneHostMessage(int32_t kind, const void* data, size_t size) override
    {
        if (kind != 3)
        {
            return;
        }

        // Has to match the sender's layout, a 64-bit length followed by a pointer to the bytes,
        // because the data arrives as an untyped pointer. The size check below notices a layout
        // that has grown or shrunk.
        struct Record
        {
            uint64_t mSize;
            const uint8_t* mBytes;
        };

        EXPECT_EQ(size, sizeof(Record));
        const auto* record = static_cast<const Record*>(data);
        // The test's thread empties the list through Take() while this callback may come from
        // another thread, so both take the lock.
        std::lock_guard<std::mutex> lock(mLock);
        // The bytes are copied, so the record and its buffer need not outlive the call.
        mMessages.emplace_back(record->mBytes, record->mBytes + record->mSize);
    }

    // Hands over the messages and leaves the list empty in one step under the lock, so each call
    // returns just what came in since the previous one.
    std::vector<Bytes> Take()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return std::exchange(mMessages, {});
    }

private:
    std::mutex mLock;
    std::vector<Bytes> mMessages;
};

struct MidiCase
{
    std::string mRequest;
    std::string mReply;
    // One entry per callback, in order of arrival. Empty means that nothing may be sent; a refused
    // request can still have entries here.
    std::vector<Bytes> mSent;
};

// The channel is the low half of the status byte: "note off 3" starts with 0x83 and "cc 15" with
// 0xBF. Note names count from C-2 as 0 with twelve to the octave, so C3 is 5 * 12 = 60 and G8 is
// 10 * 12 + 7 = 127. "note off 0 all" becomes controller 123 with value 0.
std::vector<MidiCase> MidiCases()
{
    // Near the server's request bound: 10000 note-ons, and SysEx with and without its end.
    std::string longHex;
    std::vector<Bytes> longSent;
    // Six hex digits per message and no spaces give 60000 digits, which the console has to cut
    // into messages by itself.
    for (int message = 0; message < 10000; ++message)
    {
        longHex += "903c40";
        longSent.push_back({0x90, 0x3C, 0x40});
    }
    // The matching request has 60000 digits of '1' between f0 and f7. Two digits make one byte, so
    // that is 30000 bytes of 0x11 plus the two ends, 30002 in all.
    Bytes sysEx(30002, 0x11);
    sysEx.front() = 0xF0;
    sysEx.back() = 0xF7;
    std::string manyNotes = "note on 0";
    std::vector<Bytes> manySent;
    Bytes chord;
    for (int pair = 0; pair < 3000; ++pair)
    {
        manyNotes += " C3 100";
        // The request names the note C3 while the expected bytes carry its number, 60.
        chord.insert(chord.end(), {0x90, 60, 100});
    }
    // One call per complete message: the chord's 3000 note-ons are 3000 calls.
    for (std::size_t index = 0; index < chord.size(); index += 3)
    {
        manySent.push_back(Bytes(chord.begin() + index, chord.begin() + index + 3));
    }
    // "midi" sends as it goes: in "90 3c 40 c0" the complete note-on is out before the lone c0 is
    // refused. "note" and "cc" check all their pairs first, so "cc 0 74 64 71 200" sends nothing
    // although its first pair is valid. In "c0 05 f8 e0 00 40" the status bytes give lengths of 2,
    // 1 and 3. 4294967296 is 2 to the power of 32, too large for the int that stoi returns.
    return {
        {"midi 90 3c 40", "", {{0x90, 0x3C, 0x40}}},
        {"midi 903C40", "", {{0x90, 0x3C, 0x40}}},
        {"midi 9", "Error: bad midi message size (should be even): 9", {}},
        {"midi 9g", "Error: bad midi message: 9g", {}},
        {"midi", "Error: empty midi message.", {}},
        {"midi f0 01 02 f7", "", {{0xF0, 0x01, 0x02, 0xF7}}},
        {"midi f0 01 02", "Error: Unfinished SysEx: missing F7.", {}},
        {"midi 3c 40", "Error: bad midi message : should start with a status byte", {}},
        {"midi 90 3c", "Error: bad midi message: length does not match status byte.", {}},
        {"midi 90 3c 40 c0",
         "Error: bad midi message: length does not match status byte.",
         {{0x90, 0x3C, 0x40}}},
        {"midi c0 05 f8 e0 00 40", "", {{0xC0, 0x05}, {0xF8}, {0xE0, 0x00, 0x40}}},
        {"midi " + longHex, "", longSent},
        {"midi f0" + std::string(60000, '1'), "Error: Unfinished SysEx: missing F7.", {}},
        {"midi f0" + std::string(60000, '1') + "f7", "", {sysEx}},
        {"note on 0 C3 100", "", {{0x90, 60, 100}}},
        {"note on 0 60 100", "", {{0x90, 60, 100}}},
        {"note on 0 C-2 1 G8 127 C#3 5", "", {{0x90, 0, 1}, {0x90, 127, 127}, {0x90, 61, 5}}},
        {"note on 0 c3 100", "Error: bad note/velo : invalid stoi argument", {}},
        {"note on 0 C3 128", "Error: bad note/velo : must be between 0 and 127.", {}},
        {"note on 0 C3 100 E3 4294967296", "Error: bad note/velo : stoi argument out of range", {}},
        {"note off 0 C3 0", "", {{0x80, 60, 0}}},
        {"note off 3 C3 20", "", {{0x83, 60, 20}}},
        {"note off 0 all", "", {{0xB0, 123, 0}}},
        {"note on 0 all", "Error: can't use 'all' for note on. Only note off.", {}},
        {"note off 0 all 1", kNoteUsage, {}},
        {"note on 0 C3", kNoteUsage, {}},
        {"note on 0", kNoteUsage, {}},
        {"note up 0 C3 1", "Error: expected 'on' or 'off' after 'note'", {}},
        {"note on 16 C3 100", "Error: bad channel: must be between 0 and 15.", {}},
        {"note on -1 C3 100", "Error: bad channel: must be between 0 and 15.", {}},
        {manyNotes, "", manySent},
        {"cc 0 64 127", "", {{0xB0, 64, 127}}},
        {"cc 0 74 64 71 0", "", {{0xB0, 74, 64}, {0xB0, 71, 0}}},
        {"cc 15 1 2", "", {{0xBF, 1, 2}}},
        {"cc 0 74", kCcUsage, {}},
        {"cc 0 74 64 71", kCcUsage, {}},
        {"cc x 74 64", "Error: bad channel: invalid stoi argument", {}},
        {"cc 0 74 64 71 200", "Error: bad cc/value: must be between 0 and 127.", {}},
        {"cc 0 99999999999 1", "Error: bad cc/value: stoi argument out of range", {}},
    };
}

// Starts without a standalone application; a test that needs one calls BecomeStandalone() before
// its first request.
class RemoteConsoleMidiTest : public RemoteConsoleRoadTest
{
protected:
    void SetUp() override
    {
        RemoteConsoleRoadTest::SetUp();
        StartConsole();
        LetGo();
        mClient = std::make_unique<ConsoleTestClient>(SocketPath());
        ASSERT_TRUE(mClient->Connected());
    }

    void TearDown() override
    {
        mClient.reset();
        Hold();
        // A setup that failed early may have left no controller.
        if (mController != nullptr)
        {
            // The controller was given a plain pointer to mStandalone. That member is destroyed
            // before the base class's own, so the pointer has to be withdrawn first. This also
            // runs for tests that never set it.
            mController->ClearStandaloneHost();
        }
        RemoteConsoleRoadTest::TearDown();
    }

    /** The recorder becomes the controller's standalone application, on the message thread. */
    void BecomeStandalone()
    {
        Hold();
        mController->SetStandaloneHost(&mStandalone);
        LetGo();
        // Throws away whatever was sent while the application was being set, so the first row
        // starts from an empty list.
        mStandalone.Take();
    }

    // Declaring Ask here hides the base class's version with two parameters, so the call has to
    // name the base class.
    std::string Ask(const std::string& body) { return RemoteConsoleRoadTest::Ask(*mClient, body); }

    RecordingStandalone mStandalone;
    std::unique_ptr<ConsoleTestClient> mClient;
};

TEST_F(RemoteConsoleMidiTest, MidiCommandsSendCompleteMessagesToTheStandalone)
{
    BecomeStandalone();
    for (const MidiCase& row : MidiCases())
    {
        // Some requests are about 60000 characters long; the failure message shows the first 60.
        const std::string shown = row.mRequest.substr(0, 60);
        EXPECT_EQ(Ask(row.mRequest), row.mReply) << shown;
        // Read after the reply, so a command must have delivered its messages before it answers.
        // Taking them for refused rows too keeps stray bytes from being counted against the next
        // row.
        EXPECT_EQ(mStandalone.Take(), row.mSent) << shown;
    }
}

// The whole table is used again, with the expected replies and bytes ignored.
TEST_F(RemoteConsoleMidiTest, WithoutTheStandaloneMidiCommandsSaySo)
{
    for (const MidiCase& row : MidiCases())
    {
        EXPECT_EQ(Ask(row.mRequest), kNotStandalone) << row.mRequest.substr(0, 60);
    }
}

TEST_F(RemoteConsoleMidiTest, ChannelsAndActionsComplete)
{
    // The channels are in numeric order, with 2 ahead of 10, unlike the command names, which are
    // in byte order.
    const std::string all = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15";
    // Channels are matched by prefix, so 1 gives 1 and 10 to 15. Text that fits no channel, such
    // as x, gives the full list and not an empty one. The channel is token 1 for cc but token 2
    // for note, where on or off comes first.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cc --complete 1", all},
        {"cc 1 --complete 1", "1\n10\n11\n12\n13\n14\n15"},
        {"cc 9 --complete 1", "9"},
        {"cc x --complete 1", all},
        {"cc 0 --complete 2", ""},
        {"note --complete 1", "on\noff"},
        {"note o --complete 1", "on\noff"},
        {"note of --complete 1", "off"},
        {"note on 1 --complete 2", "1\n10\n11\n12\n13\n14\n15"},
        {"note on 1 C3 --complete 3", ""},
        {"midi 90 --complete 1", ""},
    };
    for (const auto& [request, reply] : cases)
    {
        EXPECT_EQ(Ask(request), reply) << request;
    }
}

TEST_F(RemoteConsoleMidiTest, LogsSetsTheCategoryLevel)
{
    EXPECT_EQ(Ask("logs preset verbose"), "[LOG] Category preset updated to verbose\n");
    EXPECT_EQ(CLog::GetInstance().GetCategoryLevels().at("preset"), LogLevel::Error);
    EXPECT_EQ(Ask("logs preset debug"), "[LOG] Category preset updated to debug\n");
    EXPECT_EQ(CLog::GetInstance().GetCategoryLevels().at("preset"), LogLevel::Debug);
    EXPECT_EQ(Ask("logs preset"), "Error: incorrect number of arguments in command 'logs'\n");
    // The levels belong to a logger shared by the whole process, so the category is put back to
    // Error for the tests that run later.
    CLog::GetInstance().SetCategoryLevel("preset", LogLevel::Error);
}

TEST_F(RemoteConsoleMidiTest, NotePlayedListsTheSoundingKeys)
{
    EXPECT_EQ(Ask("noteplayed"), "[]");
    Hold();
    // 64 is held before 60, yet the reply lists 60 first: the keys come in ascending order, not in
    // the order they were pressed.
    Console()->SetNoteHeld(64, true);
    Console()->SetNoteHeld(60, true);
    LetGo();
    EXPECT_EQ(Ask("noteplayed"), "[60,64]");
    EXPECT_EQ(Ask("noteplayed x"),
              "Error: incorrect number of arguments in command 'note played'\n");
    Hold();
    // Both keys are released, so that the last request shows the list becoming empty again.
    Console()->SetNoteHeld(64, false);
    Console()->SetNoteHeld(60, false);
    LetGo();
    EXPECT_EQ(Ask("noteplayed"), "[]");
}

TEST_F(RemoteConsoleMidiTest, PerfRecordsAndDumpsReportsInTheDataFolder)
{
    const fs::path folder = Resources::GetInstance().GetUserDataFolder();
    ASSERT_FALSE(folder.empty());
    const fs::path without = folder / "no_named_dps";
    const fs::path with = folder / "console perf.json";
    // Files left by an earlier run are removed, so that finding them later proves that this run
    // wrote them. Removing a file that isn't there is no error.
    fs::remove(without);
    fs::remove(with);
    Hold();
    // The value is set directly on the performance manager, so the commands below have something
    // known to read, dump and clean. It is read back with six decimals, 1.5 as "1.500000".
    mController->GetPerformanceManager().SetNamedValue("ConsoleProbe", "s", 1.5F);
    LetGo();

    EXPECT_EQ(Ask("perf get_named_dp_value ConsoleProbe"), "1.500000");
    EXPECT_EQ(Ask("perf get_named_dp_value nosuch"), "null");
    EXPECT_EQ(Ask("perf start \"take 1\""), "Started recording performance statistics.");
    EXPECT_EQ(Ask("perf stop"), "Stopped recording performance statistics.");
    EXPECT_EQ(Ask("perf dump no_named_dps"),
              "Dumped performance statistics to file 'no_named_dps'.");
    EXPECT_EQ(Ask("perf dump \"console perf.json\""),
              "Dumped performance statistics to file 'console perf.json'.");
    // Returns the whole file as text. A file that can't be opened would give an empty string, so
    // both files are first asserted to exist.
    const auto read = [](const fs::path& path)
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    ASSERT_TRUE(fs::exists(without));
    ASSERT_TRUE(fs::exists(with));
    // The value is set during both dumps. It is expected to be left out of the first file and to
    // be in the second.
    EXPECT_EQ(read(without).find("ConsoleProbe"), std::string::npos) << read(without);
    EXPECT_NE(read(with).find("ConsoleProbe"), std::string::npos) << read(with);
    EXPECT_EQ(read(without).front(), '{');

    EXPECT_EQ(Ask("perf clean_named_dps"), "Cleaned named data points.");
    EXPECT_EQ(Ask("perf get_named_dp_value ConsoleProbe"), "null");
    EXPECT_EQ(Ask("perf"), "Error: incorrect number of arguements in command 'perf'");
    EXPECT_EQ(Ask("perf x"), "Error: unknown perf command 'x'");
    // A search with rfind() from position 0 can match just at the start, so a result of 0 means
    // that the reply begins with "Error".
    EXPECT_EQ(Ask("perf dump ../outside.json").rfind("Error", 0), 0U);
    // This is where the relative path would have led, one level above the data folder.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "outside.json"));
    fs::remove(without);
    fs::remove(with);
}

// The test's thread plays the part of the host: it starts a recording, processes a fixed number of
// blocks, waits until all are collected, and then checks the dumped report block by block.
TEST_F(RemoteConsoleMidiTest, PerfRecordsOneAudioRecordPerHostBlockPlayedWhileRecording)
{
    // 48 blocks of 256 frames are 12288 frames, or 256 ms of sound at 48 kHz. The count stays
    // below the 187 passes that the history spans.
    constexpr int kBlocks = 48;
    constexpr Steinberg::int32 kFrames = 256;
    const fs::path folder = Resources::GetInstance().GetUserDataFolder();
    ASSERT_FALSE(folder.empty());
    const fs::path path = folder / "blocks.json";
    fs::remove(path);
    Hold();
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32,
                                       kFrames, 48000.0};
    // The setup has to be accepted before the processor is made active.
    ASSERT_EQ(mController->setupProcessing(setup), Steinberg::kResultOk);
    mController->setActive(true);
    LetGo();
    JuceKestavoLib::Performance::IPerformanceManager& recorder =
        mController->GetPerformanceManager();
    // With the recorder disabled there would be nothing to count, so the test stops here and
    // doesn't wait for blocks that never arrive.
    ASSERT_TRUE(recorder.IsEnabled());

    // The host plays its blocks on its own thread while the message thread runs the console.
    EXPECT_EQ(Ask("perf start blocks"), "Started recording performance statistics.");
    // One buffer serves for all the blocks, since the test looks at timings and not at the sound.
    StereoBlock block(kFrames);
    for (int played = 0; played < kBlocks; ++played)
    {
        ASSERT_EQ(mController->process(block.Data(kFrames)), Steinberg::kResultOk);
    }
    // The collector takes the blocks within its next passes (the history spans 187 of them).
    EXPECT_TRUE(
        IPC::Testing::WaitUntil([&] { return recorder.GetAudioHistory(nullptr, 0) == kBlocks; }))
        << recorder.GetAudioHistory(nullptr, 0);
    // Sent after the wait for all 48 blocks, so that the recording isn't ended while some are
    // still to be collected.
    EXPECT_EQ(Ask("perf stop"), "Stopped recording performance statistics.");
    EXPECT_EQ(Ask("perf dump blocks.json"), "Dumped performance statistics to file 'blocks.json'.");
    Hold();
    mController->setActive(false);

    std::ifstream in(path);
    // With exceptions switched off, a missing or malformed file gives a discarded value, which the
    // next assertion reports.
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    // The name given to "perf start" becomes the name of the test in the report.
    EXPECT_EQ(report["testSuites"][0]["tests"][0]["name"], "blocks");
    // Finds a data point by name and returns a copy of its values. An unknown name gives a null
    // value of size 0, so the size assertions below fail in an orderly way.
    const auto values = [&report](const std::string& name)
    {
        for (const nlohmann::json& point : report["testSuites"][0]["tests"][0]["dataPoints"])
        {
            if (point["name"] == name)
            {
                return point["values"];
            }
        }
        return nlohmann::json();
    };
    const nlohmann::json total = values("AudioProcessing:total time");
    const nlohmann::json main = values("AudioProcessing:MainSlot");
    // Both sizes are asserted because the loop below indexes the two lists together.
    ASSERT_EQ(total.size(), static_cast<size_t>(kBlocks)) << total;
    ASSERT_EQ(main.size(), static_cast<size_t>(kBlocks));
    // The block size was the same throughout and is expected as a single entry, not as 48 equal
    // ones.
    EXPECT_EQ(values("AudioProcessing:NumSamples"), nlohmann::json::array({kFrames}));
    for (size_t i = 0; i < total.size(); ++i)
    {
        SCOPED_TRACE(i);
        // A block's time in ms, and the engine's share of it in us per sample.
        const double blockMs = total[i].get<double>();
        // Microseconds per sample times 256 samples, divided by 1000, gives milliseconds per
        // block: 2 us per sample makes 0.512 ms.
        const double engineMs = main[i].get<double>() * kFrames * 1e-3;
        EXPECT_GT(blockMs, 0.0);
        // Ten seconds is a generous limit that tolerates a slow machine and still catches an
        // absurd time.
        EXPECT_LT(blockMs, 10000.0);
        EXPECT_GT(engineMs, 0.0);
        // The engine's share can't exceed the whole block. The allowance of 0.1 percent plus one
        // microsecond absorbs rounding: a block of 0.5 ms permits up to 0.5015 ms.
        EXPECT_LE(engineMs, blockMs * 1.001 + 1e-3);
    }
    // Slots that did no work still get one value per block, so 48 zeros are expected and not an
    // empty list.
    for (const char* idle : {"AudioProcessing:SlotA", "AudioProcessing:SlotB"})
    {
        EXPECT_EQ(values(idle), nlohmann::json(std::vector<double>(kBlocks, 0.0))) << idle;
    }
    fs::remove(path);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
