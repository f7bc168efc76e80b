// The controller's runtime services and diagnostics: MIDI controller names, a MIDI port that
// cannot be opened, the state dump files, and the log lines of a load, a swap and a restore.
#include "ControllerFixture.h"
#include "Resources.h"
#include "TempFolder.h"

#include <filesystem>
#include <public.sdk/source/common/memorystream.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;

// Gives a stream whose bytes each hold the low eight bits of their own offset, so the first byte
// of a copy tells where copying began. It is rewound after the write, which would otherwise leave
// the position at the end. A size of 0 gives an empty stream.
IPtr<MemoryStream> SizedStream(size_t size)
{
    auto stream = owned(new MemoryStream());
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<char>(i);
    }
    int32 written = 0;
    stream->write(bytes.data(), static_cast<int32>(bytes.size()), &written);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

// The name is appended to the folder string as it is, so that string has to end in a separator.
std::filesystem::path DumpFile(const std::string& name)
{
    return Resources::GetInstance().GetUserDataFolder() + name;
}

// Removes the dump files of earlier runs before each test. They lie in the user data folder and
// outlast a test, so a leftover would make the checks for a file's presence or absence
// meaningless.
class RuntimeServicesTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // A failed ASSERT in the base set-up only returns from that function, so its failure has
        // to be looked up here.
        if (HasFatalFailure())
        {
            return;
        }
        // With an error code, a folder that does not exist yet gives an empty loop instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(
                 Resources::GetInstance().GetUserDataFolder(), error))
        {
            // rfind from position 0 can match only at the start of the name, so this is a prefix
            // test.
            if (entry.path().filename().string().rfind("debug_", 0) == 0)
            {
                std::filesystem::remove(entry.path(), error);
            }
        }
    }
};
} // namespace

TEST(MidiControllerNameTest, NamesAreMatchedWithoutTheirSizeGroup)
{
    const std::vector<std::string> names = {"None", "Keyboard Mk2", "Pad Controller"};

    struct Row
    {
        const char* name;
        std::optional<float> value;
    };

    // The value is the name's index divided by the last index: with three names, "Keyboard Mk2" is
    // 1 / 2 = 0.5. Case is ignored and a size such as 49 is dropped before comparing, but 40 does
    // not count as a size, so that name finds nothing and gives an empty optional.
    const Row rows[] = {
        {"Keyboard 49 Mk2", 0.5f}, {"keyboard mk2", 0.5f}, {"PAD CONTROLLER", 1.0f}, {"None", 0.0f},
        {"Keyboard 40 Mk2", {}},   {"Unknown", {}},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(BaseController::FindMidiControllerValue(names, row.name), row.value) << row.name;
    }
    // With a single name the last index is 0, so the value has to be 0 without a division by it.
    EXPECT_EQ(BaseController::FindMidiControllerValue({"Only"}, "only"), 0.0f);
}

TEST_F(RuntimeServicesTest, APortFailureIsLoggedAndShownWhenTheEditorOpens)
{
    mController->ReportMidiPortFailure("Hardware Out 2", "Couldn't open port Hardware Out 2.");
    EXPECT_TRUE(mCapture.Contains("midi", LogLevel::Error, "Couldn't open port Hardware Out 2."));
    // The log line is written at once, while the popup waits as a queued action until an editor
    // can show it.
    EXPECT_TRUE(mController->mPopups.empty());
    auto& actions = mController->GetGuiActions();
    ASSERT_EQ(actions.size(), 1u);
    // What the editor does when it opens.
    while (!actions.empty())
    {
        // The action is moved out and removed before it runs, so it may change the queue without
        // affecting itself.
        auto action = std::move(actions.front());
        actions.pop_front();
        action();
    }
    EXPECT_EQ(mController->mPopups,
              (std::vector<std::string>{"Information: Couldn't open port Hardware Out 2."}));
}

TEST_F(RuntimeServicesTest, AStreamDumpCopiesFromThePositionAndPutsItBack)
{
    auto stream = SizedStream(100);
    stream->seek(10, IBStream::kIBSeekSet, nullptr);
    BaseController::DumpStateStream(stream, "debug_stream.bin");
    // 100 bytes less the 10 before the position.
    EXPECT_EQ(std::filesystem::file_size(DumpFile("debug_stream.bin")), 90u);
    int64 position = 0;
    // The position has to be put back because whoever reads the state after the dump goes on from
    // there.
    stream->tell(&position);
    EXPECT_EQ(position, 10);
    const std::string bytes = Kestavo::TestSupport::TempFolder::Read(DumpFile("debug_stream.bin"));
    // Byte 10 of the source holds the value 10, so the copy began at the position and not at the
    // start.
    EXPECT_EQ(static_cast<unsigned char>(bytes.front()), 10u);
    // Written through a temporary file: nothing else is left beside it.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DumpFile("").parent_path()))
    {
        // Counts by prefix, so a temporary file whose name merely extends the dump's name would be
        // counted too.
        files += entry.path().filename().string().rfind("debug_stream", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(files, 1u);

    // A stream with nothing to copy counts as an error: it is logged and leaves no file.
    auto empty = SizedStream(0);
    BaseController::DumpStateStream(empty, "debug_empty.bin");
    EXPECT_TRUE(mCapture.Contains("state", LogLevel::Error, "Error when writing file to stream"));
    EXPECT_FALSE(std::filesystem::exists(DumpFile("debug_empty.bin")));
}

TEST_F(RuntimeServicesTest, DumpsAreWrittenOnlyAtDebugLevel)
{
    {
        // "state" from info up: no file, the stream untouched, errors still logged.
        Kestavo::TestSupport::LogCapture infoOnly(LogLevel::Info);
        auto stream = SizedStream(50);
        stream->seek(5, IBStream::kIBSeekSet, nullptr);
        BaseController::DumpStateStream(stream, "debug_info.bin");
        EXPECT_FALSE(std::filesystem::exists(DumpFile("debug_info.bin")));
        int64 position = 0;
        stream->tell(&position);
        EXPECT_EQ(position, 5);

        auto state = owned(new MemoryStream());
        ASSERT_EQ(mController->getState(state), kResultOk);
        EXPECT_FALSE(std::filesystem::exists(DumpFile("debug_getStateController.bin")));
    }

    // At debug level a state round trip leaves the three files.
    Kestavo::TestSupport::LogCapture debug(LogLevel::Debug);
    auto state = owned(new MemoryStream());
    ASSERT_EQ(mController->getState(state), kResultOk);
    // getState leaves the position behind the data it wrote. Without the rewind setState would
    // find nothing to read, and its stream dump, which copies from the position, would have
    // nothing to copy.
    state->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(mController->setState(state), kResultOk);
    for (const char* name :
         {"debug_getStateController.bin", "debug_setStateControllerIBStream1.bin",
          "debug_setStateController1.bin"})
    {
        EXPECT_TRUE(std::filesystem::exists(DumpFile(name))) << name;
    }
    int64 end = 0;
    // Seeking to the end returns the stream's full length. The dump must match it, since setState
    // was given the stream at position 0.
    state->seek(0, IBStream::kIBSeekEnd, &end);
    EXPECT_EQ(std::filesystem::file_size(DumpFile("debug_setStateControllerIBStream1.bin")),
              static_cast<uintmax_t>(end));
}

TEST_F(RuntimeServicesTest, ALoadAndARestoreWriteTheirLogLines)
{
    // Drops the lines logged during the fixture's set-up, so that only this load can satisfy the
    // check.
    mCapture.Clear();
    mController->InitDefaultPreset("Factory");
    EXPECT_TRUE(
        mCapture.Contains("state", LogLevel::Info, "[InitDefaultPreset] Bank:Factory Preset:"));

    auto state = owned(new MemoryStream());
    ASSERT_EQ(mController->getState(state), kResultOk);
    state->seek(0, IBStream::kIBSeekSet, nullptr);
    // Cleared again so that neither the preset load nor getState can supply the lines expected
    // from the restore.
    mCapture.Clear();
    ASSERT_EQ(mController->setState(state), kResultOk);
    EXPECT_TRUE(mCapture.Contains("state", LogLevel::Info, "In : "));
    EXPECT_TRUE(mCapture.Contains("state", LogLevel::Info, " [setStateFromPresetData] "));
    EXPECT_TRUE(mCapture.Contains("state", LogLevel::Info, "Out : "));
}

TEST_F(RuntimeServicesTest, AMissingParameterInterfaceIsLoggedWithItsId)
{
    // An internal id for slot 0 with a number that no parameter has.
    const ParamId missing = MakeInternalParamId(0, 99999);
    // The error is logged before the exception leaves the call, so both log lines can be checked
    // afterwards. The second shows that the id was recognised as internal.
    EXPECT_THROW(mController->GetParamInterface(missing), std::out_of_range);
    EXPECT_TRUE(mCapture.Contains("internal", LogLevel::Error, "paraminterface is null "));
    EXPECT_TRUE(mCapture.Contains("InternalParamIds::IsInternalParam(inParamId) = 1"));
}
} // namespace Kestavo::ZuzevuvEda
