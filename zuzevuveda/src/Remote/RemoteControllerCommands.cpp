// The console's registry: every command with the usage, help and details texts that "help"
// shows, and the handlers and completion functions that exist so far (the preset commands'
// in RemoteControllerPresets.cpp, the MIDI ones' in RemoteControllerMidi.cpp, the diagnostic ones'
// in RemoteControllerDiagnostics.cpp).
#include "Remote/RemoteController.h"

#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// One row of the static table. RegisterCommands turns each row into a registry entry without a
// handler, then attaches behaviour by name, so a row on its own makes a command that appears in
// the registry but answers that it is not implemented.
struct CommandText
{
    // Points at a string literal, so it stays valid after the three texts beside it have been
    // moved out, and the registry can still build its key from it.
    const char* mName;
    std::string mUsage;
    std::string mHelp;
    std::string mDetails;
};

// Builds the details shared by the three setters, with the command's own name put into each
// example: SetDetails("set1") yields "Ex: set1 Cutoff 1234.5". The adjacent literals join into one
// before the first plus sign, so the addition starts with a literal and a std::string, which is
// what makes it compile.
std::string SetDetails(const std::string& name)
{
    return "    By default, value is the mapped value of the parameter.\n"
           "    A value ending with 'n' is a normalized value, between 0 and 1.\n"
           "    This command accepts as many pairs param/value as you want.\n"
           "    Ex: " +
           name + " Cutoff 1234.5\n    Ex: " + name + " Cutoff 0.5n\n    Ex: " + name +
           " Cutoff 0.5n \"Master Volume\" -6\n";
}

// Same scheme as SetDetails: `name` goes into the two request lines, while the lines after ">"
// show replies and stay the same for the three getters.
std::string GetDetails(const std::string& name)
{
    return "    This command accepts as many parameter names as you want.\n"
           "    Each parameter is printed on a line: name: mapped_value (normalized_value)\n"
           "    Ex: " +
           name + " Cutoff\n    > Cutoff: 441.00 (0.4321)\n    Ex: " + name +
           " Cutoff \"Master Volume\"\n    > Cutoff: 441.00 (0.4321)\n"
           "    > Master Volume: -6.00 (0.7500)\n";
}

// The third example shows why the position of arguments counts: the empty quoted bank fills token
// 2, so that "Veltrane" stays token 3 and is read as the instrument.
std::string LoadDetails(const std::string& name)
{
    return "    Usually the preset name alone is enough.\n"
           "    Presets that share a name need the bank and/or the instrument.\n"
           "    Ex: " +
           name + " \"Classic Road\" // bank and instrument deduced\n    Ex: " + name +
           " \"Classic Road\" Factory Veltrane\n    Ex: " + name +
           " \"Classic Road\" \"\" Veltrane // bank deduced\n";
}

/** The 36 entries in the order they are registered; "help" lists them by name. */
std::vector<CommandText> CommandTexts()
{
    // Rows are filled by position: name, usage, help, details. The last three are all strings, so
    // swapping two of them still compiles and only shows in the printed help. These texts are for
    // display and are not handed to the handlers, so a changed argument list or range must be
    // changed here by hand as well. The names have to match the ones looked up with at() further
    // down.
    return {
        {"help", "help [command] :",
         "this help. Type 'help <command>' for more info on a specific commmand.", ""},
        {"cc",
         "cc channel number value [number value ...] :", "send one or more MIDI CCs on a channel.",
         "    channel: 0..15, number: 0..127, value: 0..127\n"
         "    This command accepts as many pairs number/value as you want.\n"
         "    Ex: cc 0 64 127 // activate Sustain\n"
         "    Ex: cc 0 74 64 71 0 // sets cc 74 to 64 and cc 71 to 0.\n"
         "    Ex: cc 1 74 64 71 0 // same thing on channel 1\n"},
        {"note", "note on|off channel note velo [note velo ...] :\nnote off channel all :",
         "Press or release MIDI notes on a channel.",
         "    channel: 0..15, note: 0..127 or A0..C8, velo: 0..127\n"
         "    Ex: note on 0 C3 100\n"
         "    Ex: note on 0 60 100 // same as above\n"
         "    Ex: note on 0 C3 127 E3 127 G3 127\n"
         "    Ex: note off 0 C3 0 E3 0 G3 0\n"
         "    Ex: note off 0 all // All Notes Off\n"},
        {"midi", "midi message :", "Send any kind of MIDI message.",
         "    message : any list of hex digits. spaces are removed.\n"
         "    See also the 'note' and 'cc' commands for simpler midi messages.\n"
         "    Ex: midi 90 3c 40 // note on C3 velo 64\n"
         "    Ex: midi b0007f // CC 0 (mod wheel) to 127\n"
         "    Ex: midi f0 ... f7 // sysex \n"},
        {"set", "set param value [param value ...] :", "set a parameter's value in the main slot.",
         SetDetails("set")},
        {"set1", "set1 param value [param value ...] :", "set a parameter's value in Part 1.",
         SetDetails("set1")},
        {"set2", "set2 param value [param value ...] :", "set a parameter's value in Part 2.",
         SetDetails("set2")},
        {"get", "get param [param ...] :", "get a parameter's value in the main slot.",
         GetDetails("get")},
        {"get1", "get1 param [param ...] :", "get a parameter's value in Part 1.",
         GetDetails("get1")},
        {"get2", "get2 param [param ...] :", "get a parameter's value in Part 2.",
         GetDetails("get2")},
        {"next", "next :", "load the next preset in the main slot.", ""},
        {"prev", "prev :", "load the previous preset in the main slot.", ""},
        {"load", "load preset [bank] [instrument] :", "load a preset in the main slot.",
         LoadDetails("load")},
        {"load1", "load1 preset [bank] [instrument] :", "load a preset in Part 1.",
         LoadDetails("load1")},
        {"load2", "load2 preset [bank] [instrument] :", "load a preset in Part 2.",
         LoadDetails("load2")},
        {"is_loading_preset", "is_loading_preset:",
         "Returns 'true' if we are currently loading a preset or its samples.", ""},
        {"smooth_preset_transition",
         "smooth_preset_transition on|off:", "Enabled or disables smooth preset transitions.", ""},
        {"list", "list [factory_only]:", "List all presets, with their bank and instrument.", ""},
        {"list_presets", "list_presets [factory|user|all] [bank] [instrument]",
         "List all presets, with their bank and instrument, with filtering.", ""},
        {"get_preset", "get_preset:", "Returns the name and bank of the current preset",
         "   Ex: get_preset\n   > Classic Road\n   > Factory"},
        {"get_preset1", "get_preset1:", "Returns the name and bank of the current preset part1",
         "   Ex: get_preset1\n   > Classic Road\n   > Factory"},
        {"get_preset2", "get_preset2:", "Returns the name and bank of the current preset part2",
         "   Ex: get_preset2\n   > Classic Road\n   > Factory"},
        {"import", "import path_to_file :", "Import a preset, bank or playlist.",
         "    path_to_file must be the absolute path of an exported file on disk.\n"
         "    Ex: import \"/home/me/.config/Kestavo/Veltrane V2/Exports/Warm Strings\"\n"
         "    Ex: import \"/home/me/Documents/Live Set.kplst\" // a playlist\n"},
        {"export", "export bank_name path_to_file :", "Export a bank to a given location.",
         "    path_to_file must be an absolute path on disk.\n"
         "    Ex: export \"My Bank\" \"/home/me/Documents/My Bank\"\n"},
        {"save", "save :", "Save the current preset.", ""},
        {"saveas", "saveas bank name",
         "Saves the current preset with the specified name in the specified bank.\n"
         "The preset will be saved as Factory if the Sound Design mode is on, otherwise it\n"
         "will save as a User preset.",
         "    Ex: saveas \"My Bank\" \"Warm Strings\"\n"},
        {"saveto", "saveto filepath :", "Save the current preset to the given file.",
         "    Warning: the current preset keeps its own file; this command only writes the\n"
         "    current state to the given file.\n"
         "    Ex: saveto \"/home/me/Documents/Warm Strings\"\n"},
        {"show_macro", "show_macro [param_name] [depth] :",
         "Display the mappings of a macro or mirrored param from the ParamMappingMgr.",
         "    If param_name is not given, shows all the macro parameters.\n"
         "    depth controls the number of nested levels of mappings displayed.\n"
         "    Ex: show_macro __Macro1 \n"
         "     __Macro1 \n"
         "       |-> _Slot1___Macro1\n"
         "       |-> _Slot2___Macro1\n"
         "    Ex: show_macro __Macro1 2\n"
         "     __Macro1 \n"
         "       |-> _Slot1___Macro1\n"
         "       |     |-> _Slot1_Cutoff\n"
         "       |-> _Slot2___Macro1\n"
         "             |-> _Slot2_Brightness\n"},
        {"perf",
         "perf start [recording name]\n\tperf stop\n\tperf dump [filename] [no_named_dps] "
         "[only_named_dps]\tperf clean_named_dps",
         "Controls the recording of performance statistics.",
         "    dump no_named_dps: do not dump the named data points.\n"
         "    dump only_named_dps: dump only the named data points.\n"
         "    clean_named_dps: discard the named data points recorded so far.\n"
         "    Ex: perf dump stats.json\n"
         "    Ex: perf start \"Preset change\"\n"
         "        // load a few presets\n"
         "        perf stop\n"
         "        perf dump \"preset change.json\" no_named_dps\n"},
        {"debug_repaint", "debug_repaint [0|1] :", "Enable or disable showing repaint zones.", ""},
        {"deletebank", "deletebank bank :", "Delete a bank in the Preset Browser.", ""},
        {"mouse", "mouse up|down component :\nmouse hover true|false component :",
         "Simulate a mouse event on a component.", ""},
        {"click",
         "click comp_name :\nclick playlist [0-9] :\nclick smartfilled sc_name index :\n"
         "click smartfilledchild sc_name index :\nclick textbox textbox_name text :",
         "Simulate a mouse click on a component.", ""},
        {"signal", "signal slot_name comp_name :",
         "Send a signal to the slot slot_name of component comp_name.",
         " Only works with for signals without arguments."},
        {"logs", "logs category level :", "Update the current log level for a given category.",
         "Check log.conf for the list of categories and levels."},
        {"noteplayed",
         "noteplayed :", "Returns the index of the last note played by the audio engine", ""},
    };
}
} // namespace

// Works in two passes: first every row becomes an entry, then handlers and completions are
// attached to entries that already exist. The order matters because at() throws std::out_of_range
// for a name that has no entry yet, so a renamed or dropped row fails at registration instead of
// leaving a command silently without a handler. The lambdas capture `this` and live in mCommands,
// a member of the same console; the deleted copy operations keep that pointer from ending up in
// another console's registry.
void RemoteController::RegisterCommands()
{
    // The loop keeps the returned vector alive until it ends, so its rows can be taken by
    // non-const reference and their strings moved out rather than copied.
    for (CommandText& text : CommandTexts())
    {
        Command command;
        command.mUsage = std::move(text.mUsage);
        command.mHelp = std::move(text.mHelp);
        command.mDetails = std::move(text.mDetails);
        // emplace leaves an existing entry untouched, so if two rows had the same name the first
        // would win and the second would vanish without an error.
        mCommands.emplace(text.mName, std::move(command));
    }
    // The three names share one handler and one completion. The lambdas pass on nothing but the
    // tokens, so token 0 is what tells the main slot from Part 1 and Part 2 and must still be in
    // front when they run.
    for (const char* name : {"set", "set1", "set2"})
    {
        // A std::map never moves its nodes, so this reference would stay good even if further
        // commands were inserted.
        Command& set = mCommands.at(name);
        set.mHandler = [this](const Tokens& tokens) { return SetParamsCommand(tokens); };
        // `index` counts from the command name as 0, so 1 is the first argument; in "set Cutoff
        // 0.5n" the parameter is 1 and its value 2.
        set.mCompletion = [this](const Tokens& tokens, std::size_t index)
        { return SetParamsCompletion(tokens, index); };
    }
    for (const char* name : {"get", "get1", "get2"})
    {
        Command& get = mCommands.at(name);
        get.mHandler = [this](const Tokens& tokens) { return GetParamsCommand(tokens); };
        get.mCompletion = [this](const Tokens& tokens, std::size_t index)
        { return GetParamsCompletion(tokens, index); };
    }
    Command& showMacro = mCommands.at("show_macro");
    showMacro.mHandler = [this](const Tokens& tokens) { return ShowMacroCommand(tokens); };
    showMacro.mCompletion = [this](const Tokens& tokens, std::size_t index)
    { return ShowMacroCompletion(tokens, index); };

    Command& help = mCommands.at("help");
    // Needs no argument check: Get(1) returns the shared empty text when "help" stands alone, and
    // Help takes an empty name as the request for the whole list.
    help.mHandler = [this](const Tokens& tokens) { return Help(tokens.Get(1)); };
    // Only the first argument is completed. With "set" typed there, the candidates are set, set1
    // and set2.
    help.mCompletion = [this](const Tokens& tokens, std::size_t index)
    { return index == 1 ? CompleteCommandName(tokens.Get(1)) : std::string(); };

    // Both calls look entries up by name too, so they must come after the loop that fills the
    // registry.
    RegisterPresetCommands();
    RegisterMidiAndDiagnosticCommands();
}

// Attaches the remaining behaviour to entries that RegisterCommands has already created; calling
// it on an empty registry would throw at the first at().
void RemoteController::RegisterMidiAndDiagnosticCommands()
{
    // Static storage lets the lambdas below use both lists without capturing them, and keeps the
    // lists alive after this function returns, when completion queries arrive. As locals they
    // would be gone by then.
    static const std::vector<std::string> channels = {"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                                      "8", "9", "10", "11", "12", "13", "14", "15"};
    static const std::vector<std::string> actions = {"on", "off"};

    Command& cc = mCommands.at("cc");
    cc.mHandler = [this](const Tokens& tokens) { return SendControlChanges(tokens); };
    // Candidates are matched as text, not as numbers: "1" offers 1 and then 10 to 15. The final
    // `true` makes a prefix that fits nothing, such as "20", offer all sixteen channels instead of
    // an empty reply.
    cc.mCompletion = [](const Tokens& tokens, std::size_t index)
    { return index == 1 ? CompleteFromCandidates(channels, tokens.Get(1), true) : std::string(); };

    Command& note = mCommands.at("note");
    note.mHandler = [this](const Tokens& tokens) { return SendNotes(tokens); };
    // Completes the action at position 1 and the channel at position 2; from position 3 on, where
    // the notes and velocities stand, the answer is empty.
    note.mCompletion = [](const Tokens& tokens, std::size_t index)
    {
        if (index == 1)
        {
            return CompleteFromCandidates(actions, tokens.Get(1), true);
        }
        return index == 2 ? CompleteFromCandidates(channels, tokens.Get(2), true) : std::string();
    };

    mCommands.at("midi").mHandler = [this](const Tokens& tokens)
    {
        std::string text;
        // Starts at 1 to skip the command name and joins the rest without separators, so the
        // grouping typed by the client has no effect: "midi 90 3c 40" and "midi 903c40" both pass
        // "903c40", three bytes at two digits each. Without arguments an empty text is passed on.
        for (std::size_t index = 1; index < tokens.Count(); ++index)
        {
            text += tokens.Get(index);
        }
        return SendMidiText(text);
    };

    // From here on, entries that get a handler but no completion answer completion queries with an
    // empty text.
    mCommands.at("logs").mHandler = [this](const Tokens& tokens) { return LogsCommand(tokens); };
    mCommands.at("noteplayed").mHandler = [this](const Tokens& tokens)
    { return NotePlayedCommand(tokens); };
    mCommands.at("perf").mHandler = [this](const Tokens& tokens) { return PerfCommand(tokens); };

    mCommands.at("mouse").mHandler = [this](const Tokens& tokens) { return MouseCommand(tokens); };
    mCommands.at("click").mHandler = [this](const Tokens& tokens) { return ClickCommand(tokens); };
    Command& debugRepaint = mCommands.at("debug_repaint");
    debugRepaint.mHandler = [this](const Tokens& tokens) { return DebugRepaintCommand(tokens); };
    debugRepaint.mCompletion = [](const Tokens& tokens, std::size_t index)
    {
        // Built on the first completion query and then reused, since the list belongs to the
        // lambda's body rather than to one call.
        static const std::vector<std::string> states = {"0", "1"};
        return index == 1 ? CompleteFromCandidates(states, tokens.Get(1), true) : std::string();
    };
    mCommands.at("signal").mHandler = [this](const Tokens& tokens)
    {
        // The count includes the command name, so 3 means exactly one slot name and one component
        // name. A name with spaces has to be quoted, or it splits into more tokens and is refused
        // here.
        if (tokens.Count() != 3)
        {
            // The explicit std::string gives both return statements the same type, which a lambda
            // without a declared return type requires.
            return std::string("Error: incorrect number of arguments in command 'signal'.\n");
        }
        return SendSignal(tokens.Get(1), tokens.Get(2));
    };
}
} // namespace Kestavo::ZuzevuvEda
