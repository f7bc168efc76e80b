#pragma once

// An initialised controller in the standalone application with a recording MIDI output manager,
// on a bundle of its own (the shipped description with the standalone parameters and an editor of
// two smart components and the first-start message): shared by the standalone tests on the
// suite's display and those that need the keyboard focus on a display of their own.

#include "ControllerFixture.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "OwnDescriptions.h"
#include "RecordingOutputMidiManager.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/IStandaloneHostListener.h"
#include "VST3/InternalParamNames.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
using Kestavo::TestSupport::RecordingOutputMidiManager;

using Message = std::pair<int32_t, std::vector<uint8_t>>;

/** A message's payload as bytes of a text with its terminating zero. */
inline std::vector<uint8_t> Text(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

inline std::vector<uint8_t> Int32(int32_t value)
{
    std::vector<uint8_t> bytes(sizeof(value));
    std::memcpy(bytes.data(), &value, sizeof(value));
    return bytes;
}

/**
 * The application's side: every message in order as (kind, payload bytes). A text sent without
 * size is kept with its terminating zero; the lists of kinds 13 and 16 are kept as their elements'
 * bytes, read during the call.
 */
class RecordingStandaloneHost : public IStandaloneHostListener
{
public:
    void OnStandaloneHostMessage(int32_t kind, const void* data, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::vector<uint8_t> payload;
        if (kind == 16 && data != nullptr)
        {
            const auto* list = static_cast<const StandaloneHostList<uint32_t>*>(data);
            const auto* first = reinterpret_cast<const uint8_t*>(list->mFirst);
            payload.assign(first, first + list->mCount * sizeof(uint32_t));
        }
        else if (data != nullptr && size == 0)
        {
            payload.assign(bytes, bytes + std::strlen(static_cast<const char*>(data)) + 1);
        }
        else if (data != nullptr)
        {
            payload.assign(bytes, bytes + size);
        }
        mMessages.emplace_back(kind, std::move(payload));
    }

    std::vector<std::vector<uint8_t>> OfKind(int32_t kind) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& [messageKind, bytes] : mMessages)
        {
            if (messageKind == kind)
            {
                found.push_back(bytes);
            }
        }
        return found;
    }

    /** The messages of the given kinds, in order. */
    std::vector<Message> Only(const std::set<int32_t>& kinds) const
    {
        std::vector<Message> found;
        for (const Message& message : mMessages)
        {
            if (kinds.count(message.first) != 0)
            {
                found.push_back(message);
            }
        }
        return found;
    }

    std::vector<Message> mMessages;
};

/** A remote console that counts the consoles alive. */
class CountedConsole : public IRemoteConsole
{
public:
    explicit CountedConsole(int& live)
        : mLive(live)
    {
        ++mLive;
    }

    ~CountedConsole() override { --mLive; }

    CountedConsole(const CountedConsole&) = delete;
    CountedConsole& operator=(const CountedConsole&) = delete;

    void SetNoteHeld(int32_t, bool) override {}

private:
    int& mLive;
};

/** The controller with the test's MIDI output manager and, when asked, a console hook that
    counts. */
class StandaloneController : public TestController
{
public:
    using TestController::TestController;

    std::unique_ptr<IOutputMidiManager> CreateOutputMidiManager() override
    {
        return std::move(mMidiManager);
    }

    std::unique_ptr<IRemoteConsole> CreateRemoteController() override
    {
        if (!mCountConsoles)
        {
            return TestController::CreateRemoteController();
        }
        ++mConsolesMade;
        return std::make_unique<CountedConsole>(mLiveConsoles);
    }

    std::unique_ptr<RecordingOutputMidiManager> mMidiManager;
    bool mCountConsoles = false;
    int mConsolesMade = 0;
    int mLiveConsoles = 0;
};

/** The internal parameters the standalone application drives, none sent to the engine. */
inline constexpr const char* kStandaloneParameters = R"(
        <param name="StandaloneTempo" transmittedtoprocessor="0" mapping-min="20"
               mapping-max="300" defaultvalnorm="0"/>
        <param name="StandaloneTempoExternalSync" transmittedtoprocessor="0" defaultvalnorm="0"/>)";

/** An editor of two smart components and the first-start message. */
inline constexpr const char* kGui =
    R"(<root syntax_version="2"><components x="0" y="0" w="400" h="300">
    <smartcomponent title="Block" x="10" y="10" w="20" h="20"/>
    <message-popup title="First Start MessagePopup" x="0" y="0" w="300" h="200">
      <label title="First Start MessagePopup Title" x="40" y="0" w="200" h="30"/>
      <label title="First Start MessagePopup Message" x="20" y="50" w="260" h="40"/>
      <ibutton title="First Start MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
    </message-popup>
  </components></root>)";

/**
 * A bundle with the shipped description and the standalone parameters, the editor above and the
 * engine module beside it. One per process: a description is read once per process and by its
 * path (a second path for the same processor is refused).
 */
inline const Kestavo::TestSupport::TempFolder& Bundle()
{
    static const std::unique_ptr<Kestavo::TestSupport::TempFolder> bundle = []
    {
        auto folder = std::make_unique<Kestavo::TestSupport::TempFolder>();
        std::ifstream in(std::string(VELTRANE_BUNDLE_DIR) +
                         "/Contents/Resources/veltrane_vst3.xml");
        std::ostringstream text;
        text << in.rdbuf();
        std::string description = text.str();
        const size_t internal = description.find("<internal>");
        EXPECT_NE(internal, std::string::npos);
        description.insert(internal + 10, kStandaloneParameters);
        folder->Write("Contents/Resources/veltrane_vst3.xml", description);
        folder->Write("Contents/Resources/veltrane_vst3_gui.xml", kGui);
        std::filesystem::create_directories(folder->Path() / "Contents/x86_64-linux");
        std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                       "/Contents/x86_64-linux/veltraneProcessor.so",
                                   folder->Path() / "Contents/x86_64-linux/veltraneProcessor.so");
        return folder;
    }();
    return *bundle;
}

inline std::string ModulePath()
{
    return Bundle().File("Contents/Resources/veltrane_vst3.so");
}

/**
 * An initialised controller in the standalone application ("Standalone Kestavo"), with a MIDI
 * output manager whose current controller "Keys 61" reaches its device through the port "Keys"
 * both ways, and four known controllers, the items of "MIDI Controller".
 */
class StandaloneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mController = new StandaloneController(ModulePath());
        mController->GetSlotPreferences(0).SetUserFolder(mFolder.File("user"));
        if (WithManager())
        {
            auto midi = std::make_unique<RecordingOutputMidiManager>();
            midi->mCurrentName = "Keys 61";
            midi->mControllerNames = {"None", "Generic MIDI Controller", "Tessaro mk3", "Keys 61"};
            midi->mControllers = {{"Keys 61", 0, {"Keys"}, {"Keys"}},
                                  {"Tessaro mk3", 0, {"Tessaro In"}, {"Tessaro Out"}}};
            mMidi = midi.get();
            mController->mMidiManager = std::move(midi);
        }
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        if (mMidi != nullptr)
        {
            mMidi->TakeCalls();
        }
    }

    void TearDown() override
    {
        mAccess.reset();
        if (mController != nullptr)
        {
            mController->ClearStandaloneHost();
            if (!mTerminated)
            {
                mController->terminate();
            }
            mController->release();
        }
    }

    virtual bool WithManager() const { return true; }

    static ParamId Id(std::string_view name)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    /** Every change of these parameters from here on, as a listener hears it. */
    RecordingListener& Listen(std::initializer_list<std::string_view> names)
    {
        for (const std::string_view name : names)
        {
            mController->AddParamListener(Id(name), &mListener);
        }
        return mListener;
    }

    void TearDownListener(std::initializer_list<std::string_view> names)
    {
        for (const std::string_view name : names)
        {
            mController->RemoveParamListener(Id(name), &mListener);
        }
    }

    void Send(int32_t kind, const void* data = nullptr, size_t size = 0)
    {
        mController->OnStandaloneHostMessage(kind, data, size);
    }

    void SendText(int32_t kind, const std::string& text) { Send(kind, text.c_str(), 0); }

    void SendTempo(float tempo, uint8_t sync, size_t size = 5)
    {
        uint8_t payload[5];
        std::memcpy(payload, &tempo, sizeof(tempo));
        payload[4] = sync;
        Send(3, payload, size);
    }

    /** The controller's range as the application hears it (kinds 17 and 18). */
    std::vector<Message> RangeMessages() const
    {
        return {{17, Int32(static_cast<int32_t>(
                         BaseControllerTestAccess::GetMinimumSampleRate(*mController)))},
                {18, Int32(static_cast<int32_t>(
                         BaseControllerTestAccess::GetMaximumSampleRate(*mController)))}};
    }

    /** Lets JUCE's message thread run (the test holds it otherwise) until `done` holds. */
    bool WaitOnMessageThread(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool reached = false;
        while (!(reached = done()) && std::chrono::steady_clock::now() < end)
        {
            mAccess.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            mAccess = std::make_unique<ScopedMessageThreadAccess>();
        }
        return reached;
    }

    OwnDescriptions mOwnDescriptions;
    Kestavo::TestSupport::TempFolder mFolder;
    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost{"Standalone Kestavo"};
    RecordingListener mListener;
    StandaloneController* mController = nullptr;
    RecordingOutputMidiManager* mMidi = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
    bool mTerminated = false;
};

using StandaloneHostTest = StandaloneFixture;
} // namespace Kestavo::ZuzevuvEda::TestSupport
