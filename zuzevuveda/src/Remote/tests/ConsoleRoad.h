#pragma once

// The console's whole road for the tests: a controller on the shipped description (with the key
// parameters the engine reports notes on and a few test parameters), started by the standalone
// application's kind-2 message in a private runtime directory, and a client on its socket.

#include "ConsoleTestClient.h"
#include "ControllerFixture.h"
#include "FrameCases.h"
#include "LogCapture.h"
#include "Remote/RemoteController.h"
#include "Remote/ipc/IPCMessage.h"
#include "ServerFixture.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Kestavo::ZuzevuvEda::TestSupport
{
using Kestavo::TestSupport::ConsoleTestClient;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;

/** A console whose "next" throws, whose "noteplayed" counts its runs and tells whether it ran on
    the message thread, and whose "set" completion shows the tokens and the index it was given. */
class StandInConsole : public RemoteController
{
public:
    StandInConsole(IRemoteControllerHost* host, std::atomic<int>& runs)
        : RemoteController(host, kConsoleName)
    {
        ReplaceHandler("next",
                       [](const Tokens&) -> std::string { throw std::runtime_error("boom"); });
        ReplaceHandler("noteplayed",
                       [&runs](const Tokens&)
                       {
                           ++runs;
                           return std::string(juce::MessageManager::existsAndIsCurrentThread()
                                                  ? "ran"
                                                  : "off the message thread");
                       });
        ReplaceCompletion(
            "set", [](const Tokens& tokens, std::size_t index)
            { return RemoteTesting::Joined(tokens.All()) + "|" + std::to_string(index); });
    }
};

class ConsoleController : public TestController
{
public:
    using TestController::TestController;

    std::unique_ptr<IRemoteConsole> CreateRemoteController() override
    {
        ++mConsolesMade;
        if (mStandIns)
        {
            return std::make_unique<StandInConsole>(this, mRuns);
        }
        return TestController::CreateRemoteController();
    }

    /** The stand-in playlists when a test sets them, the browser's otherwise. */
    JuceKestavoLib::IPlaylistController* GetPlaylistController() const override
    {
        return mPlaylists != nullptr ? mPlaylists : TestController::GetPlaylistController();
    }

    bool mStandIns = false;
    JuceKestavoLib::IPlaylistController* mPlaylists = nullptr;
    int mConsolesMade = 0;
    std::atomic<int> mRuns{0};
};

/**
 * The shipped description with the 128 key parameters the engine reports notes on and the test
 * parameters above, a small editor, the macros' mapping description and the engine module
 * beside it; one per process (a
 * description is read once, by path).
 */
inline const TempFolder& Bundle()
{
    static const std::unique_ptr<TempFolder> bundle = []
    {
        auto folder = std::make_unique<TempFolder>();
        std::ifstream in(std::string(VELTRANE_BUNDLE_DIR) +
                         "/Contents/Resources/veltrane_vst3.xml");
        std::ostringstream text;
        text << in.rdbuf();
        std::string description = text.str();
        const size_t internal = description.find("<internal>");
        EXPECT_NE(internal, std::string::npos);
        std::string keys;
        for (int key = 1; key <= 128; ++key)
        {
            keys += "\n        <param name=\"KeyboardNote" + std::to_string(key) +
                    "\" transmittedtoprocessor=\"0\" defaultvalnorm=\"0\"/>";
        }
        // Data of a fixed and of a variable size, and a list of one item.
        keys += R"(
        <param name="ConsoleData" transmittedtoprocessor="0" datasize="4"/>
        <param name="ConsoleAnyData" transmittedtoprocessor="0" datasize="4" variablesize="1"/>
        <param name="ConsoleSingle" transmittedtoprocessor="0" default_item="0">
            <item text="Only"/>
        </param>)";
        description.insert(internal + 10, keys);
        folder->Write("Contents/Resources/veltrane_vst3.xml", description);
        folder->Write("Contents/Resources/veltrane_vst3_gui.xml",
                      R"(<root syntax_version="2"><components x="0" y="0" w="100" h="100">
                           <smartcomponent title="Block" x="10" y="10" w="20" h="20"/>
                           <textbox title="Name" x="40" y="10" w="50" h="20" editable="1"/>
                           <message-popup title="MessagePopup" x="0" y="0" w="100" h="60">
                             <label title="MessagePopup Title" x="0" y="0" w="100" h="20"/>
                             <label title="MessagePopup Message" x="0" y="20" w="100" h="20"/>
                             <ibutton title="MessagePopup Buttons 1" x="0" y="40" w="50" h="20"/>
                             <ibutton title="MessagePopup Buttons 2" x="50" y="40" w="50" h="20"/>
                           </message-popup>
                           <simplefilledcomponent title="List" x="0" y="70" w="100" h="20"
                             item-h="20" elem-by-row="3"/>
                           <playlistsmenu title="Playlist Titles" x="0" y="90" w="100" h="10"
                             item-h="10"/>
                         </components></root>)");
        // The macros' mapping description.
        std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                       "/Contents/Resources/mapping.pref.xml",
                                   folder->Path() / "Contents/Resources/mapping.pref.xml");
        std::filesystem::create_directories(folder->Path() / "Contents/x86_64-linux");
        std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                       "/Contents/x86_64-linux/veltraneProcessor.so",
                                   folder->Path() / "Contents/x86_64-linux/veltraneProcessor.so");
        return folder;
    }();
    return *bundle;
}

inline std::string ReplyText(const std::optional<std::string>& frame)
{
    const std::string head = IPC::Testing::Answer("");
    if (!frame || frame->compare(0, head.size(), head) != 0)
    {
        return "<no answer: " + frame.value_or("nothing") + ">";
    }
    return frame->substr(head.size());
}

/** An initialised controller in a private runtime directory; the test body holds the message
    thread until it lets it run for the console. */
class RemoteConsoleRoadTest : public IPC::Testing::RuntimeDirectoryTest
{
protected:
    void SetUp() override
    {
        RuntimeDirectoryTest::SetUp();
        mController = new ConsoleController(Bundle().File("Contents/Resources/veltrane_vst3.so"));
        mController->GetSlotPreferences(0).SetUserFolder(mFolder.File("user"));
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        Hold();
    }

    void TearDown() override
    {
        mAccess.reset();
        if (mController != nullptr)
        {
            if (!mTerminated)
            {
                mController->terminate();
            }
            mController->release();
        }
        RuntimeDirectoryTest::TearDown();
    }

    void Hold()
    {
        if (mAccess == nullptr)
        {
            mAccess = std::make_unique<ScopedMessageThreadAccess>();
        }
    }

    /** Lets the message thread run the console's commands. */
    void LetGo() { mAccess.reset(); }

    void StartConsole()
    {
        Hold();
        mController->OnStandaloneHostMessage(2, nullptr, 0);
    }

    RemoteController* Console() const
    {
        return dynamic_cast<RemoteController*>(
            BaseControllerTestAccess::GetRemoteConsole(*mController));
    }

    static std::string Ask(ConsoleTestClient& client, const std::string& body)
    {
        if (!client.WriteFrame(ConsoleTestClient::Request("t", body, true)))
        {
            return "<not written>";
        }
        return ReplyText(client.ReadFrame());
    }

    /** Everything posted to the message thread before now has run. */
    static bool MessageThreadBarrier()
    {
        auto ran = std::make_shared<std::atomic<bool>>(false);
        if (!juce::MessageManager::callAsync([ran] { ran->store(true); }))
        {
            return false;
        }
        return IPC::Testing::WaitUntil([&] { return ran->load(); });
    }

    LogCapture mCapture;
    FakeHost mHost;
    ConsoleController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
    bool mTerminated = false;
};

} // namespace Kestavo::ZuzevuvEda::TestSupport
