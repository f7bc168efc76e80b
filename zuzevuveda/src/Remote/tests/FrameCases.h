/*
 * Holds a table of request lines and the replies expected for them, as data that sends nothing
 * itself. FrameCases() builds the table from the name list through Joined() and from NotFound(),
 * so a name added to or dropped from the list changes the completion rows with it. Replies are
 * compared as whole strings unless a row asks for a prefix match, which makes the order of the
 * names, the line breaks and the closing punctuation part of what is expected.
 */
#pragma once

#include <string>
#include <vector>

// The console's replies to the frame's edge cases, for a console with a controller and the
// registry's own handlers (help, and set, get and show_macro, which find no parameter named
// "a").
namespace Kestavo::ZuzevuvEda::RemoteTesting
{
/** The registry's names in byte order, as "help" lists them. */
inline const std::vector<std::string> kNames = {"cc",
                                                "click",
                                                "debug_repaint",
                                                "deletebank",
                                                "export",
                                                "get",
                                                "get1",
                                                "get2",
                                                "get_preset",
                                                "get_preset1",
                                                "get_preset2",
                                                "help",
                                                "import",
                                                "is_loading_preset",
                                                "list",
                                                "list_presets",
                                                "load",
                                                "load1",
                                                "load2",
                                                "logs",
                                                "midi",
                                                "mouse",
                                                "next",
                                                "note",
                                                "noteplayed",
                                                "perf",
                                                "prev",
                                                "save",
                                                "saveas",
                                                "saveto",
                                                "set",
                                                "set1",
                                                "set2",
                                                "show_macro",
                                                "signal",
                                                "smooth_preset_transition"};

// A separator goes in front of a name once the text has something in it, so there is none at
// either end: {"set", "set1"} gives "set\nset1", and an empty list gives an empty string.
inline std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
    {
        // The parentheses make the conditional yield a plain C string first; adding the name to it
        // then produces the std::string that is appended.
        text += (text.empty() ? "" : "\n") + name;
    }
    return text;
}

// The name goes between the quotes unchanged: an empty one gives "command '' not found", and a tab
// inside it stays a tab.
inline std::string NotFound(const std::string& name)
{
    return "Error: command '" + name + "' not found. Type 'help' for a list of commands.";
}

// This text ends in a full stop. One row of the table expects the same words without it and
// therefore spells its reply out, so the two must not be merged.
inline constexpr const char* kAutocompletion = "Error: internal autocompletion error.";

/** One request and its reply; with mPrefix the reply only begins with mReply. */
struct ExecuteCase
{
    std::string mRequest;
    std::string mReply;
    // Rows that give two values keep the exact comparison; the third value is needed just for the
    // long help listing.
    bool mPrefix = false;
};

// A new vector is built on each call. The number after --complete is the position of the token to
// complete, with 0 for the command name. "SE --complete 0" matches without regard to case and
// gives set, set1 and set2. For "set a", which has two tokens, position 2 is the next free one and
// gives an empty reply, while 3 and 4 are errors with different texts.
inline std::vector<ExecuteCase> FrameCases()
{
    // Ends with the indentation before the first entry, so the prefix rows check the heading and
    // leave the entries open.
    const std::string listing = "Available commands: (type 'help <command>' for more info)\n    ";
    // Spaces around " help " are ignored, but the doubled space inside "set a  b" leads to the
    // wrong-count reply. 2147483648 is one more than a 32-bit int can hold.
    return {
        {" ", "Error: empty command"},
        {"", "Error: empty command"},
        {" help ", listing, true},
        {"he\"lp\"", listing, true},
        {"set a  b", "Error: incorrect number of arguments in command 'set'.\n"
                     "usage: set param value [param value ...] :"},
        {"\"\"", NotFound("")},
        {"help x\\", "Error: can't parse command: cannot end with escape"},
        {"help \\q", "Error: can't parse command: unknown escape sequence"},
        {"help x\\ ", "Error: can't parse command: cannot end with escape"},
        {"HELP", NotFound("HELP")},
        {"help\tx", NotFound("help\tx")},
        {"HE --complete 0", "help"},
        {"SE --complete 0", "set\nset1\nset2"},
        {"--complete 0", Joined(kNames)},
        {"zz --complete 0", ""},
        {"zz --complete 1", ""},
        {"zz", NotFound("zz")},
        {"set --complete", kAutocompletion},
        {"set --complete x", kAutocompletion},
        {"set a --complete 4", kAutocompletion},
        {"set a --complete -1", kAutocompletion},
        {"set a --complete 2147483648", kAutocompletion},
        {"set a --complete 99999999999999999999", kAutocompletion},
        {"set a --complete 2", ""},
        {"set a --complete 3", "Error: internal autocompletion error"},
        {"set a --complete \" 2x\"", ""},
        {"help --complete 1", Joined(kNames)},
        {"--complete 1 help", Joined(kNames)},
        {"help s --complete 1",
         "save\nsaveas\nsaveto\nset\nset1\nset2\nshow_macro\nsignal\nsmooth_preset_transition"},
        {"help s --complete 2", ""},
        {"help x --complete 1 --complete", ""},
        {"help smooth_preset_transition",
         "smooth_preset_transition on|off:\n    Enabled or disables smooth preset transitions.\n"},
        {"help get_preset2 more tokens",
         "get_preset2:\n    Returns the name and bank of the current preset part2\n"
         "   Ex: get_preset2\n   > Classic Road\n   > Factory"},
        {"help nosuch", NotFound("nosuch")},
        {"noteplayed x", "Error: incorrect number of arguments in command 'note played'\n"},
        {"debug_repaint 0", ""},
    };
}

} // namespace Kestavo::ZuzevuvEda::RemoteTesting
