#pragma once
// Command line of veltrane-render.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Veltrane::Render
{

// --note KEY@START-END[:VELOCITY][/CHANNEL]: MIDI key 0..127, times in seconds, velocity 1..127
// (default 100), channel 1..16 (default 1).
struct NoteSpec
{
    int mKey = 60;
    double mStart = 0.0;
    double mEnd = 1.0;
    int mVelocity = 100;
    int mChannel = 1;
};

// The longest render, in seconds, whether asked with --seconds or implied by the notes.
inline constexpr double kMaxRenderSeconds = 3600.0;

// The items of the plug-in's "GUI Size", in order: --resolution takes one of them.
inline constexpr const char* kGuiSizes[] = {"75%", "100%", "125%", "150%", "200%"};

// The range of --timeout, in seconds.
inline constexpr double kMinShotTimeout = 1.0;
inline constexpr double kMaxShotTimeout = 120.0;

struct RenderOptions
{
    std::string mEnginePath; // empty: the module built beside the tool
    double mSampleRate = 48000.0;
    std::vector<std::pair<std::string, float>> mSettings; // --set Name=value, in order
    std::vector<NoteSpec> mNotes;
    std::string mMidiFile;
    std::optional<double> mSeconds; // none: until two seconds after the last event
    std::string mOutput;
    bool mStats = false;
    bool mDefaults = true; // start from the usable sound before applying --set
    bool mHelp = false;
    // --host: through the plug-in's processor host (description, slots, mixer).
    bool mHost = false;
    std::string mDescription; // --description; empty: the shipped one
    int mBlockFrames = 512;   // --block: host block size of --host and --plugin
    // --plugin BUNDLE: through a VST3 bundle hosted by JUCE's VST3 hosting.
    std::string mPluginBundle;
    // with --plugin: a picture of the editor instead of audio (PNG for ".png", PPM otherwise)
    std::string mEditorShot;
    // --screen-shot FILE: the whole screen after the steps (the plug-in's own windows, a tool
    // window beside the editor, are in it), as --editor-shot writes its picture
    std::string mScreenShot;
    // --mode WORD: the mode file WORD + "mode.txt" (holding "1") in the maker's folder of the
    // run's data root while it runs (repeatable)
    std::vector<std::string> mModes;
    std::string mResolution; // --resolution: one of kGuiSizes, empty: the stored one
    std::vector<std::pair<int, int>> mClicks; // --click X,Y in editor pixels, in order

    // --click, --type TEXT and --key NAME in command-line order: what the editor receives.
    struct ShotStep
    {
        enum Kind : int
        {
            kClick = 0,
            kType = 1,
            kKey = 2,
        };

        // The keys held around a click or a key ("Shift+", "Ctrl+", "Alt+" before it).
        enum Modifier : int
        {
            kShift = 1,
            kCtrl = 2,
            kAlt = 4,
        };

        Kind mKind = kClick;
        int mX = 0;
        int mY = 0;
        std::string mText; // the typed text, or the key's name without its modifiers
        int mModifiers = 0;
        bool operator==(const ShotStep& other) const = default;
    };

    std::vector<ShotStep> mSteps;
    std::optional<std::pair<int, int>> mHold; // --hold X,Y: held down for the last picture
    double mTimeoutSeconds = 10.0;            // --timeout: the cap of each settle wait
    // --preset FILE: start from this preset (the plug-in's state chunk) instead of the usable
    // sound; --host then starts from the description's defaults as the plug-in does.
    std::string mPresetFile;
};

// Parses a number in the C locale; the whole text must be used.
bool ParseNumber(const std::string& text, double& value);

bool ParseNoteSpec(const std::string& text, NoteSpec& note, std::string& error);

// Returns false with a message on a malformed command line.
bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& error);

const char* RenderUsage();

} // namespace Veltrane::Render
