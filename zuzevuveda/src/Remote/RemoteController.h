#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "Params/ParamIds.h"
#include "Remote/IRemoteConsole.h"
#include "Remote/ipc/IPCServer.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SmartComponent;
}

namespace Kestavo::ZuzevuvEda
{
class IRemoteControllerHost;

/**
 * The text command console of the plug-in: clients of this user reach it through the message
 * server's socket "Kestavo." + its name, send one request at a time ("set Cutoff 0.5n",
 * "get Cutoff", "help") and get one reply text per request. The request is split into tokens,
 * the command of token 0 runs on the JUCE message thread and its reply goes back to the client.
 * The same registry answers completion queries ("--complete <index>") of interactive clients.
 *
 * The server's listener hands each request over to the message thread and waits for its reply
 * in short slices; destroying the console stops that wait first, so the controller may destroy
 * it on the message thread while a request waits there. @thread message unless said otherwise
 */
class RemoteController : public JuceKestavoLib::DeclarativeUI::Signals, public IRemoteConsole
{
public:
    /** The name the controller gives its console (and so the socket "Kestavo." + name). */
    static constexpr const char* kConsoleName = "Veltrane V2.control";
    /** The instrument of this plug-in, whose table show_macro looks names up in. */
    static constexpr int32_t kOwnInstrumentId = 12;
    /** Processor slots with a parameter-name set of their own. */
    static constexpr std::size_t kNameSetCount = 3;
    /** The signal the interface commands run before they make a component act. */
    static constexpr const char* kPreActionSignal = "__Internal_PreAction";

    /** The tokens of one request; token 0 is the command name. */
    class Tokens
    {
    public:
        Tokens() = default;

        explicit Tokens(std::vector<std::string> tokens)
            : mTokens(std::move(tokens))
        {
        }

        /** The token at `index`, or one shared empty text past the end. @thread any */
        const std::string& Get(std::size_t index) const;

        std::size_t Count() const { return mTokens.size(); }

        const std::vector<std::string>& All() const { return mTokens; }

        void Erase(std::size_t index);

    private:
        std::vector<std::string> mTokens;
    };

    using Handler = std::function<std::string(const Tokens& tokens)>;
    using Completion = std::function<std::string(const Tokens& tokens, std::size_t index)>;

    /** One entry of the registry. */
    struct Command
    {
        std::string mUsage;
        std::string mHelp;
        /** Shown by "help <command>" only; may be empty. */
        std::string mDetails;
        /** Empty: the command answers that it is not implemented. */
        Handler mHandler;
        /** Empty: completion queries answer an empty text. */
        Completion mCompletion;
    };

    /** Byte-wise ascending, case-sensitive names. */
    using Registry = std::map<std::string, Command>;

    /**
     * Fills the registry and starts the server "Kestavo." + name; clients can connect once it
     * returns. A console without controller (null) serves nobody and answers commands with
     * "Error: no access to controller.".
     */
    RemoteController(IRemoteControllerHost* controller, const std::string& name);

    /** Stops the waiting request, then the server (every client's connection closes). */
    ~RemoteController() override;

    RemoteController(const RemoteController&) = delete;
    RemoteController& operator=(const RemoteController&) = delete;

    /**
     * The server's handler: runs the request on the message thread and hands its reply to the
     * session when one was asked for. Gives up, answering nothing, when the console is being
     * destroyed. @thread the server's listener
     */
    void HandleMessage(const std::shared_ptr<IPC::IMessageServer::Session>& session,
                       const std::string& request, bool replyRequested);

    /** Execute with the request and its reply logged; an escaping exception is the reply. */
    std::string ExecuteOnMessageThread(const std::string& request);

    /** Trims, tokenises, takes the completion marker off and runs the command or completion. */
    std::string Execute(const std::string& request);

    /**
     * Splits `text` at spaces outside double quotes, with the backslash escapes "\n", "\\",
     * "\"" and "\ ". False with the tokeniser's own text in `error` when that fails. @thread any
     */
    static bool Tokenize(const std::string& text, Tokens& tokens, std::string& error);

    /** The entry of exactly that name; throws std::out_of_range when there is none. */
    const Command& GetCommand(const std::string& name) const;

    /** The registered names that begin with `prefix`, in any case, one per line. */
    std::string CompleteCommandName(const std::string& prefix) const;

    /**
     * The candidates that begin with `prefix` (compared after lower-casing each byte), in their
     * order, joined by "\n"; all of them when none does and `fallbackToAll` is set. @thread any
     */
    static std::string CompleteFromCandidates(const std::vector<std::string>& candidates,
                                              const std::string& prefix, bool fallbackToAll);

    /** The reply of "help" (empty name) or "help <name>". */
    std::string Help(const std::string& name) const;

    /** "Error: incorrect number of arguments in command '<token 0>'.\nusage: <its usage>". */
    std::string UsageError(const Tokens& tokens) const;

    const Registry& GetCommands() const { return mCommands; }

    /**
     * The console's server. Not for commands: while one runs, the server's listener waits for
     * it holding its session table, which GetClientCount and IsAcceptingClients take.
     */
    IPC::IMessageServer& GetServer() { return mServer; }

    // Parameters by name. Slot 0 is the main slot, 1 and 2 are Part 1 and Part 2; in slot 0 a name
    // "_Slot<n>_<name>" addresses slot n's parameter <name>. Numbers print as "%f" and read as
    // strtof reads them, both in the C locale whatever LC_NUMERIC says.

    /** Sets one parameter from its mapped value, its normalized value ("0.5n") or its data. */
    std::string SetParamFromText(uint32_t slot, const std::string& name, const std::string& value);

    /** "name: mapped(normalized)\n", or the data bytes, or the refusal. */
    std::string GetParamAsText(uint32_t slot, const std::string& name) const;

    /** The slot's parameter names that begin with `prefix` in any case, one per line. */
    std::string CompleteParamName(uint32_t slot, const std::string& prefix);

    /** "Range:<min>...<max>\nCurrent:<value>" of a float parameter; empty otherwise. */
    std::string CompleteParamValue(uint32_t slot, const std::string& name) const;

    /** The display names of every parameter that drives mappings, each once. */
    std::vector<std::string> GetMappedParamNames() const;

    /** The descriptor's name, with "_Slot<n>_" before it for slots other than 0. */
    std::string GetParamDisplayName(ParamId id) const;

    /** Appends the parameter's line and, down to `depth` levels, those of its targets. */
    void PrintMappingTree(std::string& text, ParamId id, int32_t depth,
                          const std::string& indent) const;

    // Presets by name. Slot 0 is the main slot, 1 and 2 are Part 1 and Part 2. Names reach the
    // catalogue only as bound values; paths from the client are taken as given when absolute and
    // below the per-user data folder when relative (ResolveClientPath).

    /** Loads the one preset of that name (bank and instrument narrow it, empty: any); empty on
        success, the refusal otherwise. Throws without a browser controller. */
    std::string LoadPresetByName(uint32_t slot, const std::string& preset, const std::string& bank,
                                 const std::string& instrument);

    /** Preset names beginning with `prefix`, one per line, sorted; a bank or instrument the
        catalogue does not know counts as not given. */
    std::string CompletePresetName(const std::string& prefix, const std::string& bank,
                                   const std::string& instrument);
    std::string CompleteBankName(const std::string& preset, const std::string& prefix,
                                 const std::string& instrument);
    std::string CompleteInstrumentName(const std::string& preset, const std::string& bank,
                                       const std::string& prefix);

    /** "name\nbank" of the current preset (slot 0) or of part preset 1 or 2 ("" when absent). */
    std::string GetPresetNameAndBank(uint32_t slot) const;

    /** One line "\"preset\" \"bank\" \"instrument\"" per shown preset of the browser's
        instruments; `factory` 0 factory, 1 user, 2 all; `instrumentKey` 0 for all. */
    std::string ListPresets(int32_t factory, const std::string& bank, int32_t instrumentKey);

    /** Imports a playlist, SysEx, preset or bank file; empty on success. */
    std::string Import(const std::string& path);

    /** Writes this instrument's presets of the bank into one bundle at `path`. */
    std::string ExportBank(const std::string& bank, const std::string& path);

    /**
     * A path the client gave: an absolute one as given, a relative one below the per-user data
     * folder. Throws std::runtime_error for a relative path that leads out of that folder (after
     * resolving "..", and links of the part that exists) or when there is no such folder.
     * @thread any
     */
    static std::filesystem::path ResolveClientPath(const std::string& path);

    // MIDI to the standalone application: one kind-3 message per complete MIDI message, in order.
    // Every refusal is a reply text; nothing is sent when an argument is refused.

    /** Walks complete messages and hands each over; empty once all are sent. */
    std::string SendMidiBytes(const std::vector<uint8_t>& bytes);

    /** Hexadecimal digits in any case, two per byte. */
    std::string SendMidiText(const std::string& text);

    /** The tokens of "note": on|off, channel, then note/velocity pairs or "all". */
    std::string SendNotes(const Tokens& tokens);

    /** The tokens of "cc": channel, then number/value pairs. */
    std::string SendControlChanges(const Tokens& tokens);

    /**
     * A decimal integer as std::stoi reads one, between 0 and `maximum` (at most 127); throws
     * std::logic_error with the refusal's text otherwise. @thread any
     */
    static int32_t ParseBoundedInt(const std::string& text, int32_t maximum);

    // The editor's components, through the main slot's UI builder.

    /** The component registered under exactly that name; null without a UI builder. */
    JuceKestavoLib::DeclarativeUI::SmartComponent* FindComponent(const std::string& name) const;

    /** Hover on, press and release at (0, 0), hover off; "MouseClick <name>". */
    std::string SimulateClick(JuceKestavoLib::DeclarativeUI::SmartComponent* component);

    /** Clicks item `index` of the filter list `name`. */
    std::string ClickSmartFilledItem(const std::string& name, const std::string& index);

    /** Clicks the first child of item `index` of the filter list `name`. */
    std::string ClickSmartFilledChild(const std::string& name, const std::string& index);

    /** Runs the slot text of the component (or action) once through the console's signal,
        connected for that one call. */
    std::string SendSignal(const std::string& slot, const std::string& component);

    // IRemoteConsole

    void SetNoteHeld(int32_t note, bool held) override;

    /** @thread any */
    void ClearParamNameSet(uint32_t slot) override;

    /** Whether the engine reports key 0 to 127 sounding. */
    bool IsKeyPlaying(int32_t key) const;

    /** The sounding keys: key k is bit k % 64 of word k / 64. */
    std::array<uint64_t, 2> GetPlayingKeys() const { return mPlayingKeys; }

    // Signals

    /** Supplies "__Internal_PreAction", a signal without arguments, when it is first asked for. */
    bool CreateSignalOnDemand(const std::string& name) override;

protected:
    /**
     * Puts another handler in an entry, for a console made by a subclass (a stand-in handler
     * before its clients are told the socket). False for a name not registered.
     */
    bool ReplaceHandler(const std::string& name, Handler handler);

    bool ReplaceCompletion(const std::string& name, Completion completion);

private:
    /** Parameter names of one slot, compared case-insensitively. */
    struct CaseInsensitiveLess
    {
        bool operator()(const std::string& left, const std::string& right) const;
    };

    using ParamNameSet = std::set<std::string, CaseInsensitiveLess>;

    /**
     * The console as the calls posted to the message thread see it: gone once `mAlive` is
     * cleared, which the destructor does under `mLock` while no call runs.
     */
    struct Lifetime
    {
        std::mutex mLock;
        bool mAlive = true;
        RemoteController* mConsole = nullptr;
    };

    void RegisterCommands();

    std::string SetParamsCommand(const Tokens& tokens);
    std::string SetParamsCompletion(const Tokens& tokens, std::size_t index);
    std::string GetParamsCommand(const Tokens& tokens) const;
    std::string GetParamsCompletion(const Tokens& tokens, std::size_t index);
    std::string ShowMacroCommand(const Tokens& tokens) const;
    std::string ShowMacroCompletion(const Tokens& tokens, std::size_t index) const;

    void RegisterPresetCommands();
    std::string StepPresetCommand(const Tokens& tokens);
    std::string LoadPresetCommand(const Tokens& tokens);
    std::string LoadPresetCompletion(const Tokens& tokens, std::size_t index);
    std::string IsLoadingPresetCommand(const Tokens& tokens) const;
    std::string SmoothTransitionCommand(const Tokens& tokens);
    std::string ListCommand(const Tokens& tokens);
    std::string ListPresetsCommand(const Tokens& tokens);
    std::string GetPresetCommand(const Tokens& tokens) const;
    std::string ImportCommand(const Tokens& tokens);
    std::string ExportCommand(const Tokens& tokens);
    std::string SaveCommand(const Tokens& tokens);
    std::string SaveAsCommand(const Tokens& tokens);
    std::string SaveToCommand(const Tokens& tokens);
    std::string DeleteBankCommand(const Tokens& tokens);

    void RegisterMidiAndDiagnosticCommands();
    /** The 128 names "C-2" to "G8", 60 being "C3". */
    void FillNoteNames();
    std::string LogsCommand(const Tokens& tokens);
    std::string NotePlayedCommand(const Tokens& tokens) const;
    std::string PerfCommand(const Tokens& tokens);
    std::string MouseCommand(const Tokens& tokens);
    std::string ClickCommand(const Tokens& tokens);
    std::string DebugRepaintCommand(const Tokens& tokens);

    std::unique_ptr<boost::signals2::signal<void()>> mPreActionSignal;
    Registry mCommands;
    IRemoteControllerHost* mController = nullptr;
    std::shared_ptr<Lifetime> mLifetime;
    /** Raised first by the destructor: a request waiting for the message thread gives up. */
    std::atomic<bool> mStopping{false};
    IPC::IPCServer mServer;
    std::array<ParamNameSet, kNameSetCount> mParamNameSets;
    /** Guards mParamNameSets: a processor switch may empty one on the preset loader's worker. */
    mutable std::mutex mParamNameSetsLock;
    std::unordered_map<std::string, int32_t> mNoteNames;
    std::array<uint64_t, 2> mPlayingKeys{};
};
} // namespace Kestavo::ZuzevuvEda
