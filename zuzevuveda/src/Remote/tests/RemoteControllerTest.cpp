// The console's frame without the plug-in: tokens, the completion marker, the registry and its
// help texts, the replies of a console without controller and of one in a process that never
// made a JUCE message manager, and requests of any bytes.

#include "Remote/RemoteController.h"

#include "ConsoleTestClient.h"
#include "FrameCases.h"
#include "Remote/IRemoteControllerHost.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using IPC::Testing::Answer;
using IPC::Testing::RuntimeDirectoryTest;
using Kestavo::TestSupport::ConsoleTestClient;
using namespace RemoteTesting;

/** A controller that has none of its parts: enough for the frame, which reads none of them. */
class BareHost : public IRemoteControllerHost
{
public:
    JuceKestavoLib::IPresetManager* GetPresetManager() const override { return nullptr; }

    PlugInsManager* GetPlugInsManager() const override { return nullptr; }

    const EngineCache* GetMainEngineCache() const override { return nullptr; }

    JucedViewComp* GetRootViewComp() const override { return nullptr; }

    JuceKestavoLib::Performance::IPerformanceManager& GetPerformanceManager() const override
    {
        throw std::logic_error("no performance manager");
    }

    JuceKestavoLib::IPlaylistController* GetPlaylistController() const override { return nullptr; }

    std::vector<std::string> GetInstrumentKeys() const override { return {"12"}; }

    int32_t GetSlotInstrumentId(uint32_t) const override { return 12; }

    IParamManager& GetParamManager() override { throw std::logic_error("no parameters"); }

    float GetParamValue(ParamId) const override { return 0.0f; }

    ParamInterface* FindParamOrNull(ParamId) const override { return nullptr; }

    ParamMappingMgr* GetParamMappingMgr() const override { return nullptr; }

    IStandaloneHostListener* GetStandaloneApplication() const override { return nullptr; }

    JucedUIBuilder* GetMainUIBuilder() const override { return nullptr; }
};

class RemoteControllerTest : public RuntimeDirectoryTest
{
protected:
    BareHost mHost;
};

TEST_F(RemoteControllerTest, TokensSplitAtSpacesOutsideQuotesWithTheFourEscapes)
{
    struct Case
    {
        std::string mText;
        std::vector<std::string> mTokens;
    };

    const std::vector<Case> cases = {
        {"set a  b", {"set", "a", "", "b"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"a \"b c", {"a", "b c"}},
        {"a\\nb", {"a\nb"}},
        {"a\\ b", {"a b"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\b", {"a\\b"}},
        {"tab\tstays", {"tab\tstays"}},
        {"", {}},
    };
    for (const Case& row : cases)
    {
        RemoteController::Tokens tokens;
        std::string error;
        ASSERT_TRUE(RemoteController::Tokenize(row.mText, tokens, error)) << row.mText;
        EXPECT_EQ(tokens.All(), row.mTokens) << row.mText;
        EXPECT_EQ(tokens.Get(tokens.Count()), "") << "past the end";
        EXPECT_EQ(tokens.Get(100000), "");
    }
    RemoteController::Tokens tokens;
    std::string error;
    EXPECT_FALSE(RemoteController::Tokenize("x\\", tokens, error));
    EXPECT_EQ(error, "cannot end with escape");
    EXPECT_FALSE(RemoteController::Tokenize("\\q", tokens, error));
    EXPECT_EQ(error, "unknown escape sequence");
}

void ExpectConsoleReplies(RemoteController& console, const std::vector<ExecuteCase>& cases)
{
    for (const ExecuteCase& row : cases)
    {
        const std::string reply = console.Execute(row.mRequest);
        if (row.mPrefix)
        {
            EXPECT_EQ(reply.substr(0, row.mReply.size()), row.mReply) << row.mRequest;
        }
        else
        {
            EXPECT_EQ(reply, row.mReply) << row.mRequest;
        }
    }
}

TEST_F(RemoteControllerTest, ExecuteAnswersTheFramesTexts)
{
    RemoteController console(&mHost, RemoteController::kConsoleName);
    ExpectConsoleReplies(console, FrameCases());
}

TEST_F(RemoteControllerTest, PerfWithoutPerformanceManagerSaysSo)
{
    RemoteController console(&mHost, RemoteController::kConsoleName);
    EXPECT_EQ(console.Execute("perf start"), "Error: no access to perf manager.");
    EXPECT_EQ(console.Execute("perf"), "Error: no access to perf manager.");
}

TEST_F(RemoteControllerTest, PresetCommandsWithoutPresetManagerSaySo)
{
    RemoteController console(&mHost, RemoteController::kConsoleName);
    const std::string noManager = "Error: no access to preset manager.";
    const std::string noBrowser = "Error: The preset Browser Controller hasn't been created yet";
    // Through the request layer, which turns an escaping error into the reply.
    const std::vector<ExecuteCase> cases = {
        {"next", noManager},
        {"prev", noManager},
        {"save", noManager},
        {"saveas a b", noManager},
        {"saveto /tmp/x", noManager},
        {"deletebank a", noManager},
        {"is_loading_preset", noManager},
        {"get_preset", noManager},
        {"load a", noBrowser},
        {"load a --complete 1", noBrowser},
        {"list", noBrowser},
        {"import a.bundle", "Error: no preset manager"},
        {"export a b", "Error: no preset manager"},
        // Without the processor host only the reply changes.
        {"smooth_preset_transition on", "Successfully enabled smooth preset transition"},
    };
    for (const ExecuteCase& row : cases)
        EXPECT_EQ(console.ExecuteOnMessageThread(row.mRequest), row.mReply) << row.mRequest;
}

TEST_F(RemoteControllerTest, WithoutControllerCommandsHaveNoAccessAndCompletionsAnswerNothing)
{
    RemoteController console(nullptr, RemoteController::kConsoleName);
    ExpectConsoleReplies(console,
                         {
                             {"help", "Error: no access to controller."},
                             {"zz", "Error: no access to controller."},
                             {" ", "Error: empty command"},
                             {"help x\\", "Error: can't parse command: cannot end with escape"},
                             {"HE --complete 0", "help"},
                             {"--complete 0", Joined(kNames)},
                             {"help --complete 1", ""},
                             {"set --complete", kAutocompletion},
                         });
}

TEST_F(RemoteControllerTest, TheRegistryHoldsTheThirtySixCommandsAndHelpListsThemInByteOrder)
{
    RemoteController console(&mHost, RemoteController::kConsoleName);
    std::vector<std::string> names;
    for (const auto& entry : console.GetCommands())
    {
        names.push_back(entry.first);
    }
    EXPECT_EQ(names, kNames);

    const std::string listing = console.Execute("help");
    const std::string head = "Available commands: (type 'help <command>' for more info)\n    ";
    ASSERT_EQ(listing.substr(0, head.size()), head);
    EXPECT_EQ(listing.substr(head.size(), 44), "cc channel number value [number value ...] :");
    const std::string last = "\n    smooth_preset_transition on|off:\n"
                             "        Enabled or disables smooth preset transitions.";
    ASSERT_GE(listing.size(), last.size());
    EXPECT_EQ(listing.substr(listing.size() - last.size()), last);
    size_t entries = 0;
    for (size_t at = listing.find("\n        "); at != std::string::npos;
         at = listing.find("\n        ", at + 1))
    {
        ++entries;
    }
    EXPECT_EQ(entries, 36u);
    std::string expected = head;
    for (size_t index = 0; index < kNames.size(); ++index)
    {
        const RemoteController::Command& command = console.GetCommand(kNames[index]);
        expected += (index == 0 ? "" : "\n    ") + command.mUsage + "\n        " + command.mHelp;
    }
    EXPECT_EQ(listing, expected);

    // The texts quoted word for word, typos included.
    EXPECT_EQ(console.GetCommand("help").mHelp,
              "this help. Type 'help <command>' for more info on a specific commmand.");
    EXPECT_EQ(console.GetCommand("perf").mUsage,
              "perf start [recording name]\n\tperf stop\n\tperf dump [filename] [no_named_dps] "
              "[only_named_dps]\tperf clean_named_dps");
    EXPECT_EQ(console.GetCommand("signal").mDetails,
              " Only works with for signals without arguments.");
    EXPECT_EQ(console.GetCommand("set1").mHelp, "set a parameter's value in Part 1.");
    EXPECT_NE(console.GetCommand("set2").mDetails.find("set2 Cutoff 0.5n"), std::string::npos);
    EXPECT_EQ(console.Execute("help cc"), console.GetCommand("cc").mUsage + "\n    " +
                                              console.GetCommand("cc").mHelp + "\n" +
                                              console.GetCommand("cc").mDetails);
}

TEST_F(RemoteControllerTest, GetCommandAndTheUsageError)
{
    RemoteController console(&mHost, RemoteController::kConsoleName);
    try
    {
        console.GetCommand("nosuch");
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "Command nosuch not found.");
    }
    EXPECT_EQ(console.UsageError(RemoteController::Tokens({"set", "Cutoff"})),
              "Error: incorrect number of arguments in command 'set'.\n"
              "usage: set param value [param value ...] :");
}

TEST_F(RemoteControllerTest, CompletionFilterKeepsTheGivenOrderAndFallsBackWhenAsked)
{
    const std::vector<std::string> channels = {"0", "1", "2", "10", "11", "15"};
    EXPECT_EQ(RemoteController::CompleteFromCandidates(channels, "1", false), "1\n10\n11\n15");
    EXPECT_EQ(RemoteController::CompleteFromCandidates(channels, "x", false), "");
    EXPECT_EQ(RemoteController::CompleteFromCandidates(channels, "x", true), "0\n1\n2\n10\n11\n15");
    EXPECT_EQ(RemoteController::CompleteFromCandidates(channels, "", false), "0\n1\n2\n10\n11\n15");
    EXPECT_EQ(RemoteController::CompleteFromCandidates({"On", "off", "o"}, "OF", false), "off");
    EXPECT_EQ(
        RemoteController::CompleteFromCandidates({"\xC3\xA9t\xC3\xA9", "e"}, "\xC3\xA9", false),
        "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(RemoteController::CompleteFromCandidates({}, "a", true), "");
}

TEST_F(RemoteControllerTest, PlayingKeysFollowTheHeldNotes)
{
    RemoteController console(&mHost, RemoteController::kConsoleName);
    EXPECT_EQ(console.GetPlayingKeys(), (std::array<uint64_t, 2>{0, 0}));
    console.SetNoteHeld(64, true);
    console.SetNoteHeld(60, true);
    console.SetNoteHeld(62, false);
    console.SetNoteHeld(127, true);
    console.SetNoteHeld(127, false);
    console.SetNoteHeld(128, true);
    console.SetNoteHeld(-1, true);
    EXPECT_EQ(console.GetPlayingKeys(), (std::array<uint64_t, 2>{uint64_t{1} << 60, 1}));
    for (int32_t key = -1; key <= 128; ++key)
    {
        EXPECT_EQ(console.IsKeyPlaying(key), key == 60 || key == 64) << key;
    }
    console.ClearParamNameSet(0);
    console.ClearParamNameSet(3);
    console.ClearParamNameSet(~0u);
}

TEST_F(RemoteControllerTest, ThePreActionSignalIsMadeWhenAskedFor)
{
    RemoteController console(&mHost, RemoteController::kConsoleName);
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    EXPECT_TRUE(console.GetSignal("__Internal_PreAction", entry));
    EXPECT_TRUE(console.GetSignal("__Internal_PreAction", entry)) << "asked again";
    EXPECT_FALSE(console.CreateSignalOnDemand("nosuch"));
}

TEST_F(RemoteControllerTest, RequestsOfAnyBytesGetAReplyText)
{
    RemoteController console(&mHost, RemoteController::kConsoleName);
    std::string emptyTokens;
    for (int index = 0; index < 5000; ++index)
    {
        emptyTokens += "\"\" ";
    }
    std::string spaced = "a";
    spaced.append(5000, ' ');
    spaced += "b";
    const std::string evenBackslashes(64 * 1024, '\\');
    std::vector<ExecuteCase> cases = {
        {"\xff\xfe\x80", NotFound("\xff\xfe\x80")},
        {std::string("help\0x", 6), NotFound(std::string("help\0x", 6))},
        {std::string(64 * 1024, '"'), NotFound("")},
        {std::string(64 * 1024 - 1, '"'), NotFound("")},
        {evenBackslashes, NotFound(std::string(32 * 1024, '\\'))},
        {evenBackslashes + "\\", "Error: can't parse command: cannot end with escape"},
        {emptyTokens, NotFound("")},
        {spaced, NotFound("a")},
        {"help --complete 1" + std::string(60000, '0'), kAutocompletion},
        {"help --complete -2147483649", kAutocompletion},
        {"help --complete 1 --complete 1 --complete 1", ""},
    };
    ExpectConsoleReplies(console, cases);
    RemoteController::Tokens tokens;
    std::string error;
    ASSERT_TRUE(RemoteController::Tokenize(spaced, tokens, error));
    EXPECT_EQ(tokens.Count(), 5001u);
}

TEST_F(RemoteControllerTest, WithoutMessageManagerARequestIsNotRunAndSaysSo)
{
    ASSERT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    RemoteController console(&mHost, RemoteController::kConsoleName);
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("t", "help", false)));
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("t", "help", true)));
    EXPECT_EQ(client.ReadFrame(),
              Answer("Error: Can't execute command: message manager not created."));
}

TEST_F(RemoteControllerTest, AConsoleWithoutControllerServesNobody)
{
    RemoteController console(nullptr, RemoteController::kConsoleName);
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("t", "help", true)));
    EXPECT_FALSE(client.ReadFrame(std::chrono::milliseconds(200)).has_value());
}

TEST_F(RemoteControllerTest, DestroyingTheConsoleRemovesItsSocket)
{
    {
        RemoteController console(&mHost, RemoteController::kConsoleName);
        EXPECT_TRUE(std::filesystem::exists(SocketPath()));
        EXPECT_TRUE(console.GetServer().IsRunning());
    }
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
