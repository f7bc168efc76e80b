/*
 * Turns the command line into a RenderOptions value and holds the usage text. ParseRenderOptions
 * walks the arguments once, checks each value as it meets it, and afterwards tests the
 * combinations that depend on several options. The small parsers for numbers, modifiers, key names
 * and notes do the detailed work and report failure by returning false. Results are built in a
 * local object and handed to the caller only on success, so a failed parse leaves the caller's
 * options as they were.
 */
#include "RenderOptions.h"

#include "ConfinedLibraryPath.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace Veltrane::Render
{

// The whole text must be one finite number: "1.5x" fails because parsing stops before the end, and
// "inf" and "nan" fail the isfinite test. Leading blanks are refused too, since from_chars does
// not skip them. On false, value may already have been overwritten, so callers must not use it.
bool ParseNumber(const std::string& text, double& value)
{
    if (text.empty())
    {
        return false;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars does not accept a leading plus sign, so it is stepped over here. A lone "+" then
    // leaves an empty range, which fails.
    if (*begin == '+')
    {
        ++begin;
    }
    // from_chars always reads the C locale's format, whatever LC_NUMERIC says.
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

namespace
{

// Goes through ParseNumber, so "64.0" and "1e2" are accepted as 64 and 100 while "1.5" is refused.
// The bounds are inclusive and are tested before the cast, because converting a double that does
// not fit an int is undefined. value is written only on success.
bool ParseInteger(const std::string& text, int low, int high, int& value)
{
    double number = 0.0;
    if (!ParseNumber(text, number) || number != std::floor(number) || number < low || number > high)
    {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

/**
 * Takes the leading "Shift+", "Ctrl+" and "Alt+" of text (any order, each once) into modifier
 * bits and leaves the rest; false for a modifier named twice.
 */
bool TakeModifiers(std::string& text, int& modifiers)
{
    using Step = RenderOptions::ShotStep;
    static const std::array<std::pair<const char*, int>, 3> kPrefixes = {
        {{"Shift+", Step::kShift}, {"Ctrl+", Step::kCtrl}, {"Alt+", Step::kAlt}}};
    modifiers = 0;
    // Passes repeat until one removes nothing, which is what allows any order. "Ctrl+Shift+D"
    // loses "Ctrl+" in the first pass and "Shift+" in the second, and the third finds nothing and
    // leaves "D".
    for (bool found = true; found;)
    {
        found = false;
        for (const auto& [prefix, bit] : kPrefixes)
        {
            const std::string_view name(prefix);
            // The text must be longer than the prefix, so a bare "Shift+" is not reduced to an
            // empty string; it stays as it is and the caller's own check refuses it.
            if (text.size() > name.size() && text.compare(0, name.size(), name) == 0)
            {
                if ((modifiers & bit) != 0)
                {
                    return false;
                }
                modifiers |= bit;
                text.erase(0, name.size());
                found = true;
            }
        }
    }
    return true;
}

/** A key --key names: one of the named keys, or a single letter or digit. */
bool IsKeyName(const std::string& name)
{
    static const std::array<const char*, 7> kKeys = {"Return", "Escape", "Tab", "Left",
                                                     "Right",  "Up",     "Down"};
    // The cast keeps isalnum defined for bytes that are negative as char. Longer names must match
    // the table exactly, case included, so "return" is refused.
    if (name.size() == 1)
    {
        return std::isalnum(static_cast<unsigned char>(name[0])) != 0;
    }
    return std::find(kKeys.begin(), kKeys.end(), name) != kKeys.end();
}
} // namespace

bool ParseNoteSpec(const std::string& text, NoteSpec& note, std::string& error)
{
    // The message is prepared up front: each failure below returns it, most with a detail
    // appended, and only success clears it.
    error = "bad --note '" + text + "' (expected KEY@START-END[:VELOCITY][/CHANNEL])";
    NoteSpec parsed;
    std::string rest = text;

    const auto slash = rest.find('/');
    if (slash != std::string::npos)
    {
        if (!ParseInteger(rest.substr(slash + 1), 1, 16, parsed.mChannel))
        {
            error += ": channel must be 1..16";
            return false;
        }
        rest.resize(slash);
    }
    const auto colon = rest.find(':');
    if (colon != std::string::npos)
    {
        if (!ParseInteger(rest.substr(colon + 1), 1, 127, parsed.mVelocity))
        {
            error += ": velocity must be 1..127";
            return false;
        }
        rest.resize(colon);
    }
    const auto at = rest.find('@');
    if (at == std::string::npos)
    {
        return false;
    }
    if (!ParseInteger(rest.substr(0, at), 0, 127, parsed.mKey))
    {
        error += ": key must be 0..127";
        return false;
    }
    // When nothing follows the at sign this is empty; the search below then finds no dash and the
    // note is refused.
    const std::string times = rest.substr(at + 1);
    // The separator is the first '-' after the start time (times are never negative).
    const auto dash = times.find('-', 1);
    if (dash == std::string::npos || !ParseNumber(times.substr(0, dash), parsed.mStart) ||
        !ParseNumber(times.substr(dash + 1), parsed.mEnd) || parsed.mStart < 0.0 ||
        parsed.mEnd < parsed.mStart)
    {
        error += ": times must be 0 <= START <= END seconds";
        return false;
    }
    note = parsed;
    error.clear();
    return true;
}

// On false, error holds the reason and options is untouched. An option with a single value keeps
// the last one given, while modes, steps, settings and notes accumulate in the order of the
// arguments.
bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& error)
{
    RenderOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // Takes the next argument as the value and moves i onto it, so the loop does not read it
        // again as an option. Whatever follows is taken, even text that begins with dashes.
        auto value = [&](std::string& out)
        {
            if (i + 1 >= args.size())
            {
                error = "missing value after " + arg;
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h")
        {
            // Parsing goes on after this, so a bad argument elsewhere still makes the call fail
            // even when help was asked for.
            parsed.mHelp = true;
        }
        else if (arg == "--stats")
        {
            parsed.mStats = true;
        }
        else if (arg == "--no-defaults")
        {
            parsed.mDefaults = false;
        }
        else if (arg == "--host")
        {
            parsed.mHost = true;
        }
        else if (arg == "--plugin")
        {
            if (!value(parsed.mPluginBundle))
            {
                return false;
            }
        }
        else if (arg == "--editor-shot")
        {
            if (!value(parsed.mEditorShot))
            {
                return false;
            }
        }
        else if (arg == "--screen-shot")
        {
            if (!value(parsed.mScreenShot))
            {
                return false;
            }
        }
        else if (arg == "--mode")
        {
            if (!value(text))
            {
                return false;
            }
            // The word names a file: it must be one file name.
            if (!Kestavo::IsSafePathComponent(text))
            {
                error = "bad --mode '" + text +
                        "' (a mode word: sounddesign, validator, debug, tutoeditor, nks2, tooltip)";
                return false;
            }
            // The test above looks at the form of the word and not at a list, so the words in the
            // message are examples. Each --mode adds one more.
            parsed.mModes.push_back(text);
        }
        else if (arg == "--resolution")
        {
            if (!value(text))
            {
                return false;
            }
            // The text is stored as typed, so it has to equal one of the listed sizes exactly.
            if (std::find(std::begin(kGuiSizes), std::end(kGuiSizes), text) == std::end(kGuiSizes))
            {
                error = "bad --resolution '" + text + "' (75%, 100%, 125%, 150% or 200%)";
                return false;
            }
            parsed.mResolution = text;
        }
        else if (arg == "--timeout")
        {
            if (!value(text))
            {
                return false;
            }
            // The number goes straight into parsed before the range test; that does no harm
            // because a failure discards parsed as a whole. --block and --rate work the same way.
            if (!ParseNumber(text, parsed.mTimeoutSeconds) ||
                parsed.mTimeoutSeconds < kMinShotTimeout ||
                parsed.mTimeoutSeconds > kMaxShotTimeout)
            {
                error = "bad --timeout '" + text + "' (1..120 seconds)";
                return false;
            }
        }
        else if (arg == "--click" || arg == "--hold")
        {
            if (!value(text))
            {
                return false;
            }
            // The modifiers are stripped from a copy, so the message can quote the argument as it
            // was typed.
            std::string point = text;
            int modifiers = 0;
            // For --hold the left side is false and TakeModifiers never runs. A prefix in
            // "Shift+3,4" then stays in the text and fails as a coordinate.
            const bool withModifiers = arg == "--click" && TakeModifiers(point, modifiers);
            // Splitting at the first comma is enough to refuse extra parts: "1,2,3" leaves "2,3"
            // as the second coordinate, which is not a number.
            const auto comma = point.find(',');
            std::pair<int, int> click;
            if ((arg == "--click" && !withModifiers) || comma == std::string::npos ||
                !ParseInteger(point.substr(0, comma), 0, 65535, click.first) ||
                !ParseInteger(point.substr(comma + 1), 0, 65535, click.second))
            {
                error = "bad " + arg + " '" + text + "' (" +
                        (arg == "--click" ? "[Shift+][Ctrl+][Alt+]" : "") + "X,Y in editor pixels)";
                return false;
            }
            if (arg == "--click")
            {
                // A click is recorded twice: mClicks holds the bare points, while mSteps also
                // carries the modifiers and keeps the click in sequence with the --type and --key
                // steps.
                parsed.mClicks.push_back(click);
                parsed.mSteps.push_back({RenderOptions::ShotStep::kClick, click.first, click.second,
                                         std::string(), modifiers});
            }
            else
            {
                // There is one hold, so a later --hold replaces an earlier one. It is not a step
                // and has no place in their order.
                parsed.mHold = click;
            }
        }
        else if (arg == "--type" || arg == "--key")
        {
            if (!value(text))
            {
                return false;
            }
            if (arg == "--type")
            {
                // The empty test is needed because all_of is true for an empty range. Bytes of
                // non-ASCII text are refused whether char is signed or not: they are either
                // negative, and so below 32, or above 127.
                const bool printable =
                    !text.empty() && std::all_of(text.begin(), text.end(),
                                                 [](char c) { return c >= 32 && c < 127; });
                if (!printable)
                {
                    error = "bad --type '" + text + "' (printable ASCII characters)";
                    return false;
                }
                parsed.mSteps.push_back({RenderOptions::ShotStep::kType, 0, 0, text});
            }
            else
            {
                std::string key = text;
                int modifiers = 0;
                // The modifiers must come off first, since IsKeyName knows bare names only.
                // "Ctrl+Shift+D" ends up as key "D" with the kCtrl and kShift bits set; the case
                // of a letter is kept as typed.
                if (!TakeModifiers(key, modifiers) || !IsKeyName(key))
                {
                    error = "bad --key '" + text +
                            "' (Return, Escape, Tab, Left, Right, Up, Down, a letter or a digit, "
                            "after Shift+, Ctrl+ or Alt+ as held)";
                    return false;
                }
                parsed.mSteps.push_back({RenderOptions::ShotStep::kKey, 0, 0, key, modifiers});
            }
        }
        else if (arg == "--preset")
        {
            if (!value(parsed.mPresetFile))
            {
                return false;
            }
        }
        else if (arg == "--description")
        {
            if (!value(parsed.mDescription))
            {
                return false;
            }
        }
        else if (arg == "--block")
        {
            if (!value(text))
            {
                return false;
            }
            if (!ParseInteger(text, 1, 65536, parsed.mBlockFrames))
            {
                error = "bad --block '" + text + "' (1..65536 frames)";
                return false;
            }
        }
        else if (arg == "--engine")
        {
            if (!value(parsed.mEnginePath))
            {
                return false;
            }
        }
        else if (arg == "--midi")
        {
            if (!value(parsed.mMidiFile))
            {
                return false;
            }
        }
        else if (arg == "--out")
        {
            if (!value(parsed.mOutput))
            {
                return false;
            }
        }
        else if (arg == "--rate")
        {
            if (!value(text))
            {
                return false;
            }
            if (!ParseNumber(text, parsed.mSampleRate) || parsed.mSampleRate < 8000.0 ||
                parsed.mSampleRate > 384000.0)
            {
                error = "bad --rate '" + text + "' (8000..384000 Hz)";
                return false;
            }
        }
        else if (arg == "--seconds")
        {
            if (!value(text))
            {
                return false;
            }
            double seconds = 0.0;
            // Both ends pass, so a length of 0 is accepted.
            if (!ParseNumber(text, seconds) || seconds < 0.0 || seconds > kMaxRenderSeconds)
            {
                error = "bad --seconds '" + text + "' (0..3600)";
                return false;
            }
            parsed.mSeconds = seconds;
        }
        else if (arg == "--set")
        {
            if (!value(text))
            {
                return false;
            }
            const auto equals = text.find('=');
            double number = 0.0;
            // The split is at the first equals sign, so "Cutoff=0.5" gives the name "Cutoff" and
            // the value 0.5. An empty name is refused, and an empty value fails in ParseNumber.
            // The name is not looked up here, and repeated settings of one name are all kept in
            // order.
            if (equals == std::string::npos || equals == 0 ||
                !ParseNumber(text.substr(equals + 1), number) || number < 0.0 || number > 1.0)
            {
                error = "bad --set '" + text + "' (expected Name=value with 0 <= value <= 1)";
                return false;
            }
            parsed.mSettings.emplace_back(text.substr(0, equals), static_cast<float>(number));
        }
        else if (arg == "--note")
        {
            if (!value(text))
            {
                return false;
            }
            NoteSpec note;
            // ParseNoteSpec writes the message itself, so it is passed on as it stands.
            if (!ParseNoteSpec(text, note, error))
            {
                return false;
            }
            parsed.mNotes.push_back(note);
        }
        else
        {
            error = "unknown argument '" + arg + "'";
            return false;
        }
    }
    // The tests from here on combine options, so they have to wait until the loop has seen every
    // argument; inside it, the result would depend on the order in which the options were typed.
    if (!parsed.mPresetFile.empty() && !parsed.mHost && parsed.mPluginBundle.empty())
    {
        error = "--preset needs --host or --plugin";
        return false;
    }
    if ((!parsed.mEditorShot.empty() || !parsed.mScreenShot.empty()) &&
        parsed.mPluginBundle.empty())
    {
        error = "--editor-shot and --screen-shot need --plugin";
        return false;
    }
    // An option counts as given when its field differs from its initial value. The 10.0 here must
    // therefore match the initial timeout in RenderOptions: if that changed alone, each run
    // without a shot would be refused. For the same reason an explicit "--timeout 10" without a
    // shot passes. Comparing doubles exactly works because an untouched field still holds that
    // very value.
    if (parsed.mEditorShot.empty() && parsed.mScreenShot.empty() &&
        (!parsed.mResolution.empty() || !parsed.mSteps.empty() || parsed.mHold ||
         parsed.mTimeoutSeconds != 10.0 || !parsed.mModes.empty()))
    {
        error = "--resolution, --click, --type, --key, --hold, --timeout and --mode need "
                "--editor-shot or --screen-shot";
        return false;
    }
    // The --preset test above is satisfied by either option, so giving both gets as far as this
    // test and is refused here.
    if (parsed.mHost && !parsed.mPluginBundle.empty())
    {
        error = "--host and --plugin exclude each other";
        return false;
    }
    // The only write to the caller's options, made after every test has passed.
    options = std::move(parsed);
    return true;
}

const char* RenderUsage()
{
    // The adjacent literals join into one string with static lifetime, so the caller has nothing
    // to free. Ranges and defaults are typed out by hand, for example 1..120 s and 10 for
    // --timeout, and have to be kept in step with the checks in ParseRenderOptions and the initial
    // values in RenderOptions.
    return "usage: veltrane-render [options]\n"
           "  --engine PATH        DSP module to load (default: the one built beside the tool)\n"
           "  --rate HZ            sample rate (default 48000)\n"
           "  --set Name=value     engine parameter, normalized 0..1 (repeatable); a stepped\n"
           "                       one takes its nearest step, as the plug-in does\n"
           "  --no-defaults        start from the engine's initial values, not the usable sound\n"
           "  --note KEY@START-END[:VELOCITY][/CHANNEL]\n"
           "                       play MIDI key KEY from START to END seconds (repeatable)\n"
           "  --midi FILE          play a standard MIDI file\n"
           "  --seconds S          length to render (default: 2 s after the last event)\n"
           "  --out FILE.wav       write 32-bit float stereo\n"
           "  --stats              print peak and RMS per channel in dBFS\n"
           "  --host               play through the plug-in's processor host (description,\n"
           "                       slots, mixer); the output is one engine block later\n"
           "  --description FILE   instrument description of --host (default: the shipped one)\n"
           "  --block N            host block of --host and --plugin in frames (default 512)\n"
           "  --plugin BUNDLE      play through a VST3 bundle hosted by JUCE's VST3 hosting;\n"
           "                       it starts from its own default preset, --set names engine\n"
           "                       parameters as elsewhere (host parameters only)\n"
           "  --preset FILE        start from a preset file (with --plugin: as its state) and\n"
           "                       not from the usable sound\n"
           "  --editor-shot FILE   with --plugin: open the plug-in's editor on DISPLAY at (0, 0)\n"
           "                       and write its settled picture (no audio): PNG when FILE\n"
           "                       ends in .png, PPM otherwise; --set applies before it opens\n"
           "  --resolution SIZE    with --editor-shot: the editor at a \"GUI Size\" item (75%,\n"
           "                       100%, 125%, 150%, 200%) through a temporary data folder\n"
           "                       (whether the tour was offered comes from the caller's)\n"
           "  --click [MOD+]X,Y    with --editor-shot: click there (editor pixels) after the\n"
           "                       first settled picture, then settle again (repeatable); a\n"
           "                       menu or dialog it opens is shot, then the --key and --type\n"
           "                       steps right after the click go into it (Up, Return choose\n"
           "                       a menu's last entry), else Escape closes it; MOD+ (Shift+,\n"
           "                       Ctrl+, Alt+, together as Ctrl+Shift+) holds those keys\n"
           "                       during the click\n"
           "  --type TEXT          with --editor-shot: type the text (printable ASCII) where\n"
           "                       the keyboard focus is, then wait for a settled picture\n"
           "  --key [MOD+]NAME     with --editor-shot: press Return, Escape, Tab, Left, Right,\n"
           "                       Up, Down, a letter or a digit, with the MOD+ keys held\n"
           "                       (\"Shift+D\", \"Ctrl+Shift+D\"); clicks, texts and keys run\n"
           "                       in the given order\n"
           "  --hold X,Y           with --editor-shot: after the clicks, press there and keep\n"
           "                       the button down while the last picture settles\n"
           "  --timeout S          with --editor-shot: the cap of each settle wait, 1..120 s\n"
           "                       (default 10)\n"
           "  --screen-shot FILE   with --plugin: the whole screen after the steps (the\n"
           "                       plug-in's own windows too), alone or with --editor-shot;\n"
           "                       the editor options work with it as with --editor-shot\n"
           "  --mode WORD          with either shot: WORD + \"mode.txt\" holding \"1\" in the\n"
           "                       maker's folder of the run's data root before the plug-in\n"
           "                       loads (sounddesign, validator, debug, ...; repeatable); a\n"
           "                       file it made goes when the run ends, one that was there stays\n";
}

} // namespace Veltrane::Render
