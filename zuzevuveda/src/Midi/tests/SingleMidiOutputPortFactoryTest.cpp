/*
 * Drives the factory and its ports against a fake library, then checks what reached that library.
 * A test installs a built fake under a temporary data root and constructs the factory, which finds
 * and loads it. The fixture then opens the same loaded copy, so State() reads and sets the very
 * record that the factory's calls fill. Install must therefore come before construction, and
 * State() only works while something keeps the library loaded. The reference State() takes also
 * keeps the library mapped, so it has to be released before a test can show that the library was
 * unloaded.
 */
#include "Midi/SingleMidiOutputPortFactory.h"

#include "FakeSingleMidiOut.h"
#include "LogCapture.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using Kestavo::TestSupport::ScopedEnvironment;

namespace
{
namespace fs = std::filesystem;
using TestSupport::LogCapture;
using TestSupport::TempFolder;

// The whole exception text for a library that was found but turned down. The particular reason
// goes to the log only, so the tests check the two separately.
constexpr const char* kNotLoadable = "Cannot locate the SingleMidiOut shared lib";

/** Whether the process maps the file (the kernel names mapped files by their canonical path). */
bool IsMapped(const std::string& path)
{
    std::error_code error;
    // weakly_canonical accepts a path whose last parts do not exist, so a test may ask about a
    // file that it never made.
    const std::string canonical = fs::weakly_canonical(path, error).string();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        // A line of the map starts with addresses and access flags, so the path is searched for
        // inside the line and not compared with all of it.
        if (line.find(canonical) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

std::string NamesOf(const FakeSingleMidiOutState& state)
{
    std::ostringstream text;
    // mCallCount goes on rising after the 64 slots are full: after 70 calls only slots 0 to 63 may
    // be read.
    const int32_t count = std::min<int32_t>(state.mCallCount, 64);
    for (int32_t i = 0; i < count; ++i)
    {
        const FakeSingleMidiOutCall& call = state.mCalls[i];
        text << call.mName << " (" << call.mHandle << ", " << call.mIndex << ", " << call.mByteCount
             << ")\n";
    }
    return text.str();
}

// The pointers lead into the library's own static record. They are good only while the library
// stays loaded, and setting mCallCount back to 0 lets later calls overwrite what they point at.
std::vector<const FakeSingleMidiOutCall*> CallsNamed(const FakeSingleMidiOutState& state,
                                                     const std::string& name)
{
    std::vector<const FakeSingleMidiOutCall*> calls;
    const int32_t count = std::min<int32_t>(state.mCallCount, 64);
    for (int32_t i = 0; i < count; ++i)
    {
        if (name == state.mCalls[i].mName)
        {
            calls.push_back(&state.mCalls[i]);
        }
    }
    return calls;
}

// totalBytes counts the 0xF0 and 0xF7 that createSysExMessage puts around the body, so it must be
// at least 2; 300 gives a body of 298 bytes.
juce::MidiMessage SysEx(int totalBytes)
{
    std::vector<juce::uint8> body(static_cast<size_t>(totalBytes - 2));
    for (size_t i = 0; i < body.size(); ++i)
    {
        // Data bytes inside a system exclusive message must stay below 128, so the pattern starts
        // again at 0 when i reaches 128.
        body[i] = static_cast<juce::uint8>(i % 128);
    }
    return juce::MidiMessage::createSysExMessage(body.data(), static_cast<int>(body.size()));
}

/**
 * A shared data root of the test's own, given through XDG_DATA_DIRS, where the fake library is
 * installed as Kestavo/Shared/x64/singlemidiout.so, so the factory takes the real road: found by
 * Resources, checked, loaded with dlopen.
 */
class SingleMidiOutputPortFactoryTest : public ::testing::Test
{
protected:
    // The environment must be in place before a test constructs its factory, because that is when
    // the library is looked for.
    void SetUp() override
    {
        // The per-user data root is read once, when Resources is first made: keep it out of
        // the user's home too.
        static TempFolder userData;
        // The folder is static because a path that is read once stays in use for later tests,
        // after this fixture is gone.
        mUserData.emplace("XDG_DATA_HOME", userData.Path().string());
        mDataRoot.emplace("VELTRANE_DATA_ROOT", std::nullopt);
        mSharedRoots.emplace("XDG_DATA_DIRS", mRoot.Path().string());
    }

    // Runs after the test body's ports and factory are destroyed, so this can be the release that
    // finally unloads the fake.
    void TearDown() override { ReleaseState(); }

    std::string LibraryFolder() const { return mRoot.File("Kestavo/Shared/x64"); }

    std::string LibraryPath() const { return LibraryFolder() + "/singlemidiout.so"; }

    /** Copies a built library into place, mode 0755 in a 0755 folder. */
    void Install(const char* builtLibrary)
    {
        fs::create_directories(LibraryFolder());
        // Set outright, because a umask of 002 would leave the new folder at 0775, which the
        // factory refuses.
        fs::permissions(LibraryFolder(), fs::perms(0755));
        // Overwriting lets one test install several builds in turn at the same path.
        fs::copy_file(builtLibrary, LibraryPath(), fs::copy_options::overwrite_existing);
        fs::permissions(LibraryPath(), fs::perms(0755));
    }

    /** The loaded fake's record and answers; holds a reference on the library until released. */
    FakeSingleMidiOutState& State()
    {
        if (mHandle == nullptr)
        {
            // RTLD_NOLOAD yields a handle only if the library is already loaded, so the fixture
            // can never be the one that loads it. A null handle here means that no factory has
            // done so.
            mHandle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        }
        EXPECT_NE(mHandle, nullptr) << "the fake library is not loaded";
        // Looking the symbol up through this handle reaches the same static record that the
        // factory's calls write to.
        auto state = reinterpret_cast<FakeSingleMidiOutStateFunction>(
            dlsym(mHandle, kFakeSingleMidiOutStateName));
        return *state();
    }

    // Has the fake call the port's callback on another thread and returns once that callback has
    // finished. The result is false when no open port has the handle.
    bool NotifyFromThread(int32_t handle, bool portState)
    {
        // Called only for its effect of filling mHandle, which the lookup below needs.
        static_cast<void>(State());
        auto notify = reinterpret_cast<FakeSingleMidiOutNotifyFunction>(
            dlsym(mHandle, kFakeSingleMidiOutNotifyName));
        return notify(handle, portState);
    }

    // Must run before a check that the library is gone, since the fixture's own reference would
    // keep it mapped. Clearing the handle makes a second call do nothing and lets State() open the
    // library again later.
    void ReleaseState()
    {
        if (mHandle != nullptr)
        {
            dlclose(mHandle);
            mHandle = nullptr;
        }
    }

    /** The constructor's exception text, or empty when it made a factory. */
    std::string ConstructionError()
    {
        try
        {
            // The factory lives only inside the try block, so a construction that succeeds is
            // undone before the empty text is returned.
            SingleMidiOutputPortFactory factory({});
        }
        catch (const std::runtime_error& error)
        {
            return error.what();
        }
        return {};
    }

    // Members are destroyed in reverse order, so the folder outlives the environment settings that
    // point to it.
    TempFolder mRoot;
    std::optional<ScopedEnvironment> mUserData;
    std::optional<ScopedEnvironment> mDataRoot;
    std::optional<ScopedEnvironment> mSharedRoots;
    // Null until State() is first called, and again after ReleaseState().
    void* mHandle = nullptr;
};

TEST_F(SingleMidiOutputPortFactoryTest, ConstructionLoadsTheLibraryAndSaysSo)
{
    Install(FAKE_SINGLEMIDIOUT);
    // The capture starts before the factory is made, because the message is logged during
    // construction.
    LogCapture capture;
    SingleMidiOutputPortFactory factory({});
    EXPECT_TRUE(
        capture.Contains("midi", LogLevel::Debug, "SingleMidiOut file loaded succesfully !\n"))
        << capture.Dump();
    EXPECT_TRUE(IsMapped(LibraryPath()));
    // Loading the library and finding its functions must not call any of them.
    EXPECT_EQ(State().mCallCount, 0);
}

TEST_F(SingleMidiOutputPortFactoryTest, OpeningHandsTheLibraryTheIndexAndThePort)
{
    Install(FAKE_SINGLEMIDIOUT);
    SingleMidiOutputPortFactory factory({});
    std::unique_ptr<IMidiOutputPort> port = factory.OpenPortByIndex(2);
    ASSERT_NE(port, nullptr);
    // The handle, the index and the owning factory are read through the concrete port type.
    const auto& shared = static_cast<const SingleMidiOutputPort&>(*port);
    const auto opens = CallsNamed(State(), "SingleMidiOutput_OpenPort");
    ASSERT_EQ(opens.size(), 1u) << NamesOf(State());
    EXPECT_EQ(opens[0]->mIndex, 2);
    // The user data is the port's own address, which the library hands back with every callback.
    EXPECT_EQ(opens[0]->mUserData, port.get());
    EXPECT_EQ(shared.GetPortIndex(), 2);
    // The library answers a refused open with -1, so a handle of 0 or more means that the port is
    // open.
    EXPECT_GE(shared.GetNativeHandle(), 0);
    EXPECT_EQ(shared.GetFactory(), &factory);
    // Opening makes this one call and does not ask first whether the port is already open.
    EXPECT_EQ(State().mCallCount, 1) << NamesOf(State());
}

TEST_F(SingleMidiOutputPortFactoryTest, ASystemExclusiveMessageGoesWholeInOneCall)
{
    Install(FAKE_SINGLEMIDIOUT);
    SingleMidiOutputPortFactory factory({});
    auto port = factory.OpenPortByIndex(2);
    ASSERT_NE(port, nullptr);
    // 300 bytes fit in the 512 that the fake keeps of a send, so the whole message can be compared
    // below.
    const juce::MidiMessage sysex = SysEx(300);
    ASSERT_EQ(sysex.getRawDataSize(), 300);
    EXPECT_TRUE(port->SendMidiMessage(sysex));
    const auto sends = CallsNamed(State(), "SingleMidiOutput_SendDataNowToPort");
    ASSERT_EQ(sends.size(), 1u) << NamesOf(State());
    EXPECT_EQ(sends[0]->mByteCount, 300);
    // The fake's handles start at 40, so passing the index 2 in place of the handle would fail
    // here.
    EXPECT_EQ(sends[0]->mHandle, static_cast<SingleMidiOutputPort&>(*port).GetNativeHandle());
    EXPECT_EQ(sends[0]->mIndex, 2);
    EXPECT_EQ(std::vector<juce::uint8>(sends[0]->mBytes, sends[0]->mBytes + 300),
              std::vector<juce::uint8>(sysex.getRawData(), sysex.getRawData() + 300));
}

TEST_F(SingleMidiOutputPortFactoryTest, ABufferStopsAtTheFirstRefusedEvent)
{
    Install(FAKE_SINGLEMIDIOUT);
    SingleMidiOutputPortFactory factory({});
    auto port = factory.OpenPortByIndex(1);
    ASSERT_NE(port, nullptr);

    // An empty buffer counts as success and makes no call to the library.
    EXPECT_TRUE(port->SendBufferNow(juce::MidiBuffer()));
    EXPECT_TRUE(CallsNamed(State(), "SingleMidiOutput_SendDataNowToPort").empty());

    // The fake counts sends from 1 and none has been made yet, so this refuses the second event of
    // the buffer below.
    State().mRefusedSendNumber = 2;
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 0);
    buffer.addEvent(SysEx(20), 1); // longer than a message keeps inline
    buffer.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(127)), 2);
    EXPECT_FALSE(port->SendBufferNow(buffer));
    const auto sends = CallsNamed(State(), "SingleMidiOutput_SendDataNowToPort");
    // Two sends for three events: the refused one was tried, and the note after it never reached
    // the library.
    ASSERT_EQ(sends.size(), 2u) << NamesOf(State());
    EXPECT_EQ(sends[0]->mByteCount, 3);
    // 0xB0 is a controller change on channel 1, and 0xF0 below opens the system exclusive message,
    // so the events went out in buffer order.
    EXPECT_EQ(sends[0]->mBytes[0], 0xB0);
    EXPECT_EQ(sends[1]->mByteCount, 20);
    EXPECT_EQ(sends[1]->mBytes[0], 0xF0);
}

TEST_F(SingleMidiOutputPortFactoryTest, DestroyingThePortClosesItOnce)
{
    Install(FAKE_SINGLEMIDIOUT);
    SingleMidiOutputPortFactory factory({});
    auto port = factory.OpenPortByIndex(4);
    ASSERT_NE(port, nullptr);
    // Read now, because the port no longer exists when its close is checked.
    const int32_t handle = static_cast<SingleMidiOutputPort&>(*port).GetNativeHandle();
    EXPECT_TRUE(CallsNamed(State(), "SingleMidiOutput_ClosePort").empty());
    port.reset();
    const auto closes = CallsNamed(State(), "SingleMidiOutput_ClosePort");
    ASSERT_EQ(closes.size(), 1u) << NamesOf(State());
    EXPECT_EQ(closes[0]->mHandle, handle);
    EXPECT_EQ(closes[0]->mIndex, 4);
    // The fake lowers this count only when the handle matches an open port, so 0 also shows that
    // the right handle was closed.
    EXPECT_EQ(State().mOpenPorts, 0);
}

TEST_F(SingleMidiOutputPortFactoryTest, ARefusedOpenIsLoggedAndNeverClosed)
{
    Install(FAKE_SINGLEMIDIOUT);
    SingleMidiOutputPortFactory factory({});
    // Both fields are needed: the flag turns refusal on, and the index limits it to port 3.
    State().mRefuseOpen = true;
    State().mRefusedOpenIndex = 3;
    LogCapture capture;
    EXPECT_EQ(factory.OpenPortByIndex(3), nullptr);
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error, "Can't open output midi port 3"))
        << capture.Dump();
    // The open is tried once and not repeated, and a port that never opened must not be closed.
    EXPECT_EQ(CallsNamed(State(), "SingleMidiOutput_OpenPort").size(), 1u);
    EXPECT_TRUE(CallsNamed(State(), "SingleMidiOutput_ClosePort").empty()) << NamesOf(State());
}

TEST_F(SingleMidiOutputPortFactoryTest, IndexesThatNameNoDeviceOpenNothing)
{
    Install(FAKE_SINGLEMIDIOUT);
    SingleMidiOutputPortFactory factory({});
    LogCapture capture;
    // INT32_MIN stands beside -1 so that the whole negative range is covered, not just the usual
    // "no device" value.
    for (const int32_t index : {-1, INT32_MIN})
    {
        EXPECT_EQ(factory.OpenPortByIndex(index), nullptr) << index;
        EXPECT_TRUE(capture.Contains("midi", LogLevel::Error,
                                     "Can't open output midi port " + std::to_string(index)));
    }
    // The negative indexes are turned down before the library is asked, so not even a refused open
    // is on record.
    EXPECT_EQ(State().mCallCount, 0) << NamesOf(State());
    EXPECT_EQ(factory.OpenPortByIdentifier("128:0"), nullptr);
}

TEST_F(SingleMidiOutputPortFactoryTest, APortOfNegativeIndexSendsNothing)
{
    Install(FAKE_SINGLEMIDIOUT);
    SingleMidiOutputPortFactory factory({});
    {
        // Built directly, since OpenPortByIndex gives no port for -1. The inner scope ends the
        // port's life before the count is read, so the count also proves that its destructor
        // closes nothing.
        SingleMidiOutputPort port(-1, &factory);
        const auto noteOn = juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(127));
        EXPECT_FALSE(port.SendDataNow(noteOn));
        EXPECT_FALSE(port.SendMidiMessage(noteOn));
        juce::MidiBuffer buffer;
        buffer.addEvent(noteOn, 0);
        EXPECT_FALSE(port.SendBufferNow(buffer));
    }
    EXPECT_EQ(State().mCallCount, 0) << NamesOf(State());
}

// One set of answers for the fake to give. Lock and unlock differ in the first two sets, and so do
// soft disconnect and speak; queries that share the same answers are told apart by the recorded
// names.
struct QueryAnswers
{
    bool mLock;
    bool mUnlock;
    bool mSoftDisconnect;
    bool mCanSpeak;
    int32_t mLockState;
};

TEST_F(SingleMidiOutputPortFactoryTest, TheQueriesAnswerWhatTheLibraryAnswers)
{
    Install(FAKE_SINGLEMIDIOUT);
    SingleMidiOutputPortFactory factory({});
    auto port = factory.OpenPortByIndex(5);
    ASSERT_NE(port, nullptr);
    const int32_t handle = static_cast<SingleMidiOutputPort&>(*port).GetNativeHandle();
    // The lock states 7 and -3 show that the number is passed on as it is, not reduced to a yes or
    // no.
    for (const QueryAnswers& answers :
         {QueryAnswers{false, true, false, true, 1}, QueryAnswers{true, false, true, false, 7},
          QueryAnswers{false, false, false, false, -3}})
    {
        FakeSingleMidiOutState& state = State();
        state.mLockAnswer = answers.mLock;
        state.mUnlockAnswer = answers.mUnlock;
        state.mSoftDisconnectAnswer = answers.mSoftDisconnect;
        state.mCanSpeakAnswer = answers.mCanSpeak;
        state.mLockState = answers.mLockState;
        // Starting the record again at slot 0 drops the open call and the previous round, so the
        // five queries land in slots 0 to 4.
        state.mCallCount = 0;
        EXPECT_EQ(port->LockPort(), answers.mLock);
        EXPECT_EQ(port->UnlockPort(), answers.mUnlock);
        EXPECT_EQ(port->SendSoftDisconnect(), answers.mSoftDisconnect);
        EXPECT_EQ(port->CanSpeak(), answers.mCanSpeak);
        EXPECT_EQ(port->GetLockState(), answers.mLockState);
        // An assertion that stops the test, because the loop below reads all five slots.
        ASSERT_EQ(state.mCallCount, 5) << NamesOf(state);
        const char* names[] = {"SingleMidiOutput_LockPort", "SingleMidiOutput_UnlockPort",
                               "SingleMidiOutput_SendSoftDisconnect", "SingleMidiOutput_CanSpeak",
                               "SingleMidiOutput_GetLockState"};
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_STREQ(state.mCalls[i].mName, names[i]);
            EXPECT_EQ(state.mCalls[i].mHandle, handle);
            EXPECT_EQ(state.mCalls[i].mIndex, 5);
        }
    }
}

TEST_F(SingleMidiOutputPortFactoryTest, TheFailureMessageNamesThePortUnchanged)
{
    Install(FAKE_SINGLEMIDIOUT);
    SingleMidiOutputPortFactory factory({});
    EXPECT_EQ(factory.GetOpenFailureMessage("Tessaro mk3 MIDI"),
              "To enjoy full controller integration with feedback, please disable the MIDI Port "
              "called Tessaro mk3 MIDI in the DAW's MIDI Out preferences, then click Retry.");
    // Two bytes that are not valid UTF-8 and a line break, 8 bytes in all, must come through
    // without being replaced or trimmed.
    const std::string odd("\xff\xfe port\n", 8);
    EXPECT_NE(factory.GetOpenFailureMessage(odd).find(odd), std::string::npos);
}

TEST_F(SingleMidiOutputPortFactoryTest, ALibraryMissingAFunctionIsRefusedAndUnloaded)
{
    // Each build leaves out one function, and the error must name exactly that one.
    const std::pair<const char*, const char*> cases[] = {
        {FAKE_SINGLEMIDIOUT_NOUNLOCK, "SingleMidiOutput_UnlockPort"},
        {FAKE_SINGLEMIDIOUT_NOISOPENED, "SingleMidiOutput_IsPortOpened"},
    };
    for (const auto& [library, missing] : cases)
    {
        Install(library);
        EXPECT_EQ(ConstructionError(),
                  std::string("Could not locate the function ") + missing + "\n");
        // State() is not called in this test, so no reference of the fixture's could keep a
        // refused library mapped.
        EXPECT_FALSE(IsMapped(LibraryPath())) << missing;
    }
}

TEST_F(SingleMidiOutputPortFactoryTest, NoLibraryAnywhereIsSaid)
{
    // Nothing is installed, so the search itself fails, with a text different from the one for a
    // file that was found and refused.
    EXPECT_EQ(ConstructionError(), "ERROR : unable to find singlemidiout folder");
}

TEST_F(SingleMidiOutputPortFactoryTest, AFileThatIsNoUsableSharedObjectIsNotLoaded)
{
    const std::string library = TempFolder::Read(FAKE_SINGLEMIDIOUT);
    // The edits below touch bytes 4, 18 and 19, and one case keeps only the first 64 bytes, which
    // is the size of a 64-bit ELF header.
    ASSERT_GT(library.size(), 64u);
    std::string otherMachine = library;
    otherMachine[18] = '\xb7'; // e_machine: AArch64
    otherMachine[19] = '\x00';
    std::string otherClass = library;
    otherClass[4] = '\x01'; // EI_CLASS: 32-bit
    // A position-independent program passes the header checks; dlopen refuses it, and its
    // message is logged.
    const std::string program = TempFolder::Read("/usr/bin/true");

    struct Case
    {
        const char* mName;
        std::string mBytes;
        const char* mReason;
    };

    // Each row fails at a later point than plain text would: the bare header names program headers
    // past the end of the file, and half a file still has them but lacks the data they describe. A
    // wrong class and a wrong machine share one reason.
    const Case cases[] = {
        {"text", std::string(200, 'x') + "\nnot an ELF object at all\n", "not an ELF object"},
        {"empty", "", "too short for an ELF object"},
        {"header only", library.substr(0, 64), "program headers lie outside"},
        {"cut in the middle", library.substr(0, library.size() / 2), "a segment lies beyond"},
        {"another machine", otherMachine, "another machine"},
        {"another class", otherClass, "another machine"},
        {"a program", program, "SingleMidiOut library not loaded: "},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mName);
        fs::create_directories(LibraryFolder());
        fs::permissions(LibraryFolder(), fs::perms(0755));
        {
            // The inner scope closes the stream, so all bytes are on disk before the factory reads
            // the file.
            std::ofstream file(LibraryPath(), std::ios::binary | std::ios::trunc);
            file.write(row.mBytes.data(), static_cast<std::streamsize>(row.mBytes.size()));
        }
        // The same mode as a good install, so only the content can be the cause of the refusal.
        fs::permissions(LibraryPath(), fs::perms(0755));
        LogCapture capture;
        EXPECT_EQ(ConstructionError(), kNotLoadable);
        EXPECT_TRUE(capture.Contains("midi", LogLevel::Error, row.mReason)) << capture.Dump();
        // The refusal names the file; so does dlerror's own text.
        EXPECT_TRUE(capture.Contains("midi", LogLevel::Error, LibraryPath())) << capture.Dump();
        EXPECT_FALSE(IsMapped(LibraryPath()));
    }
}

TEST_F(SingleMidiOutputPortFactoryTest, ALibraryOthersCouldHaveChangedIsRefused)
{
    struct Case
    {
        const char* mName;
        fs::perms mFolderMode;
        fs::perms mFileMode;
        bool mLink;
        const char* mReason;
    };

    // Each row departs from a good install in one respect: 0775 adds writing for the group, 0757
    // adds it for others, and the link points to a file that would itself pass.
    const Case cases[] = {
        {"group-writable file", fs::perms(0755), fs::perms(0775), false, "writable by group"},
        {"world-writable file", fs::perms(0755), fs::perms(0757), false, "writable by group"},
        {"group-writable folder", fs::perms(0775), fs::perms(0755), false, "its folder is"},
        {"symbolic link", fs::perms(0755), fs::perms(0755), true, "a symbolic link"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mName);
        // A fresh tree for each row, since copy_file and create_symlink both fail when the target
        // already exists.
        fs::remove_all(mRoot.Path() / "Kestavo");
        fs::create_directories(LibraryFolder());
        if (row.mLink)
        {
            fs::copy_file(FAKE_SINGLEMIDIOUT, mRoot.File("real.so"));
            fs::permissions(mRoot.File("real.so"), fs::perms(0755));
            fs::create_symlink(mRoot.File("real.so"), LibraryPath());
        }
        else
        {
            fs::copy_file(FAKE_SINGLEMIDIOUT, LibraryPath());
            fs::permissions(LibraryPath(), row.mFileMode);
        }
        // Given outright, so that the umask cannot change the mode under test.
        fs::permissions(LibraryFolder(), row.mFolderMode);
        LogCapture capture;
        EXPECT_EQ(ConstructionError(), kNotLoadable);
        EXPECT_TRUE(capture.Contains("midi", LogLevel::Error, row.mReason)) << capture.Dump();
        // For the linked row the canonical path is that of real.so, so this check follows the link
        // as well.
        EXPECT_FALSE(IsMapped(LibraryPath()));
        EXPECT_FALSE(IsMapped(mRoot.File("real.so")));
        // Removing a file that does not exist is no error, so the rows without a link pass through
        // here too.
        fs::remove(mRoot.File("real.so"));
    }
}

TEST_F(SingleMidiOutputPortFactoryTest, TheLibrarysThreadReachesTheNotification)
{
    Install(FAKE_SINGLEMIDIOUT);
    // The mutex and the list are declared before the factory, so they outlive the notification
    // that refers to them.
    std::mutex mutex;
    std::vector<int32_t> states;
    SingleMidiOutputPortFactory factory(
        [&](int32_t state)
        {
            std::lock_guard<std::mutex> lock(mutex);
            states.push_back(state);
        });
    auto port = factory.OpenPortByIndex(0);
    ASSERT_NE(port, nullptr);
    const int32_t handle = static_cast<SingleMidiOutputPort&>(*port).GetNativeHandle();
    // Each call waits for its thread to end, so the two states arrive in this order.
    ASSERT_TRUE(NotifyFromThread(handle, true));
    ASSERT_TRUE(NotifyFromThread(handle, false));
    std::lock_guard<std::mutex> lock(mutex);
    // The port state reaches the notification as a number: true as 1, false as 0.
    EXPECT_EQ(states, (std::vector<int32_t>{1, 0}));
}

TEST_F(SingleMidiOutputPortFactoryTest, WithoutANotificationTheCallbackDoesNothing)
{
    Install(FAKE_SINGLEMIDIOUT);
    SingleMidiOutputPortFactory factory({});
    auto port = factory.OpenPortByIndex(0);
    ASSERT_NE(port, nullptr);
    const int32_t handle = static_cast<SingleMidiOutputPort&>(*port).GetNativeHandle();
    // True means that the callback ran and came back, although there was no notification to pass
    // the state on to.
    EXPECT_TRUE(NotifyFromThread(handle, true));
    EXPECT_TRUE(NotifyFromThread(handle, false));
    // Null user data must be tolerated too; the callback is called directly because the fake
    // always passes the port.
    SingleMidiOutputPortFactory::PortStateCallback(nullptr, true);
}

TEST_F(SingleMidiOutputPortFactoryTest, ThePortStaysTheUserDataUntilItsCloseReturns)
{
    Install(FAKE_SINGLEMIDIOUT);
    std::atomic<int> closingStates{0};
    // Only state 0 is counted, which is what the fake reports from inside a close.
    SingleMidiOutputPortFactory factory([&](int32_t state)
                                        { closingStates += state == 0 ? 1 : 0; });
    auto port = factory.OpenPortByIndex(6);
    ASSERT_NE(port, nullptr);
    const int32_t handle = static_cast<SingleMidiOutputPort&>(*port).GetNativeHandle();
    State().mNotifyInClose = true;
    // The library calls back from inside the close: a port already taken apart would be a
    // dangling user pointer here (AddressSanitizer reports it).
    port.reset();
    EXPECT_EQ(closingStates.load(), 1);
    // Once closed, the library holds no user pointer of it any more.
    EXPECT_FALSE(NotifyFromThread(handle, true));
    EXPECT_EQ(State().mOpenPorts, 0);
}

TEST_F(SingleMidiOutputPortFactoryTest, TwoInstancesShareOnePortAndTheLibrary)
{
    Install(FAKE_SINGLEMIDIOUT);
    const auto cc = juce::MidiMessage::controllerEvent(1, 7, 100);
    // Held by pointer so that the test can choose when the first factory and its port are
    // destroyed.
    auto first =
        std::make_unique<SingleMidiOutputPortFactory>(SingleMidiOutputPortFactory::Notification{});
    auto firstPort = first->OpenPortByIndex(2);
    ASSERT_NE(firstPort, nullptr);
    const int32_t firstHandle = static_cast<SingleMidiOutputPort&>(*firstPort).GetNativeHandle();
    {
        // A second instance that lives a short while beside the first, on the same device.
        SingleMidiOutputPortFactory second({});
        auto secondPort = second.OpenPortByIndex(2);
        ASSERT_NE(secondPort, nullptr);
        const int32_t secondHandle =
            static_cast<SingleMidiOutputPort&>(*secondPort).GetNativeHandle();
        // Both factories use one loaded copy with one handle counter, so opening index 2 twice
        // gives two handles.
        EXPECT_NE(secondHandle, firstHandle);
        EXPECT_EQ(State().mOpenPorts, 2);
        EXPECT_TRUE(secondPort->SendMidiMessage(cc));
        EXPECT_TRUE(firstPort->SendMidiMessage(cc));
        secondPort.reset();
        const auto closes = CallsNamed(State(), "SingleMidiOutput_ClosePort");
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0]->mHandle, secondHandle);
    }
    // Drops the fixture's reference, so that only the first factory can be what keeps the library
    // mapped.
    ReleaseState();
    // The first instance still holds the library and its port.
    ASSERT_TRUE(IsMapped(LibraryPath()));
    EXPECT_EQ(State().mOpenPorts, 1);
    State().mCallCount = 0;
    EXPECT_TRUE(firstPort->SendMidiMessage(cc));
    ASSERT_EQ(State().mCallCount, 1);
    EXPECT_EQ(State().mCalls[0].mHandle, firstHandle);
    EXPECT_EQ(State().mCalls[0].mIndex, 2);
    // Released again, because the State() calls above took a new reference.
    ReleaseState();
    // The port goes before its factory, as closing it still calls into the library that the
    // factory holds.
    firstPort.reset();
    first.reset();
    EXPECT_FALSE(IsMapped(LibraryPath()));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
