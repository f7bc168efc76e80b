/*
 * Checks the command line parser against tables of accepted and refused input. Accepted lines are
 * compared field by field with the resulting options; refused ones must return false with a
 * message. Many cases also look at the options after a call: a refused line must leave them as
 * they were, and an accepted one must not keep values from an earlier parse. The tests share no
 * state, so they can run in any order.
 */
#include "RenderOptions.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using namespace Veltrane::Render;

namespace
{

// One note text and what it should parse to. When mValid is false the numeric fields are
// placeholders and are not compared.
struct NoteCase
{
    const char* mText;
    bool mValid;
    int mKey;
    double mStart;
    double mEnd;
    int mVelocity;
    int mChannel;
};

// The valid rows cover the defaults (velocity 100, channel 1), both ends of the key, velocity and
// channel ranges, a channel without a velocity, and a note of zero length. The refused rows step
// just outside those ranges, end before the start, start before zero, leave parts out, or use a
// comma or a fractional key.
const NoteCase kNoteCases[] = {
    {"60@0-1", true, 60, 0.0, 1.0, 100, 1},
    {"69@0.5-2.25:90", true, 69, 0.5, 2.25, 90, 1},
    {"36@1-3/2", true, 36, 1.0, 3.0, 100, 2},
    {"0@0-0:1/16", true, 0, 0.0, 0.0, 1, 16},
    {"127@10-12:127/1", true, 127, 10.0, 12.0, 127, 1},
    {"128@0-1", false, 0, 0, 0, 0, 0},
    {"-1@0-1", false, 0, 0, 0, 0, 0},
    {"60@1-0.5", false, 0, 0, 0, 0, 0},
    {"60@-1-2", false, 0, 0, 0, 0, 0},
    {"60@0-1:0", false, 0, 0, 0, 0, 0},
    {"60@0-1:128", false, 0, 0, 0, 0, 0},
    {"60@0-1/17", false, 0, 0, 0, 0, 0},
    {"60@0-1/0", false, 0, 0, 0, 0, 0},
    {"60", false, 0, 0, 0, 0, 0},
    {"60@", false, 0, 0, 0, 0, 0},
    {"60@0,5-1", false, 0, 0, 0, 0, 0},
    {"60.5@0-1", false, 0, 0, 0, 0, 0},
    {"x@0-1", false, 0, 0, 0, 0, 0},
};

// Carries one table row per test. PrintTo sits in the same namespace as NoteCase so that
// GoogleTest finds it by argument-dependent lookup and prints the note text instead of raw bytes.
class NoteSpecTest : public ::testing::TestWithParam<NoteCase>
{
};

// Names the case in test listings.
void PrintTo(const NoteCase& c, std::ostream* os)
{
    *os << c.mText;
}

} // namespace

TEST_P(NoteSpecTest, Parses)
{
    const NoteCase& c = GetParam();
    NoteSpec note;
    std::string error;
    ASSERT_EQ(ParseNoteSpec(c.mText, note, error), c.mValid) << c.mText << ": " << error;
    // For a refused text only the presence of a message matters; what `note` then holds is left
    // open.
    if (!c.mValid)
    {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(note.mKey, c.mKey);
    // Exact comparison works because the times in the table, such as 0.5 and 2.25, have exact
    // binary forms.
    EXPECT_EQ(note.mStart, c.mStart);
    EXPECT_EQ(note.mEnd, c.mEnd);
    EXPECT_EQ(note.mVelocity, c.mVelocity);
    EXPECT_EQ(note.mChannel, c.mChannel);
}

// Rows are numbered by position, as in Table/NoteSpecTest.Parses/0, so inserting a row shifts the
// names of those after it.
INSTANTIATE_TEST_SUITE_P(Table, NoteSpecTest, ::testing::ValuesIn(kNoteCases));

// Gives many options at once to show that they do not disturb each other. The files named here
// need not exist, since the test checks the parsed values alone.
TEST(RenderOptionsTest, FullCommandLine)
{
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(ParseRenderOptions({"--engine",      "/x/veltraneProcessor.so",
                                    "--rate",        "44100",
                                    "--set",         "Viola=1",
                                    "--set",         "UpperVol=0.25",
                                    "--note",        "60@0-1",
                                    "--midi",        "a.mid",
                                    "--seconds",     "3.5",
                                    "--out",         "o.wav",
                                    "--stats",       "--host",
                                    "--description", "d.xml",
                                    "--block",       "8000"},
                                   options, error))
        << error;
    EXPECT_EQ(options.mEnginePath, "/x/veltraneProcessor.so");
    EXPECT_EQ(options.mSampleRate, 44100.0);
    // An ASSERT, because the next lines index the second element and would read past the end of a
    // shorter list.
    ASSERT_EQ(options.mSettings.size(), 2u);
    EXPECT_EQ(options.mSettings[1].first, "UpperVol");
    EXPECT_EQ(options.mSettings[1].second, 0.25f);
    EXPECT_EQ(options.mNotes.size(), 1u);
    EXPECT_EQ(options.mMidiFile, "a.mid");
    // The fallback of -1 turns a missing value into a failed comparison instead of reading an
    // empty optional.
    EXPECT_EQ(options.mSeconds.value_or(-1.0), 3.5);
    EXPECT_EQ(options.mOutput, "o.wav");
    EXPECT_TRUE(options.mStats);
    // No option in this line turns the starting sound off, so --set adds to it and does not
    // replace it.
    EXPECT_TRUE(options.mDefaults);
    EXPECT_TRUE(options.mHost);
    EXPECT_EQ(options.mDescription, "d.xml");
    EXPECT_EQ(options.mBlockFrames, 8000);
}

TEST(RenderOptionsTest, DefaultsAndRejections)
{
    RenderOptions options;
    std::string error;
    // An empty command line parses: the parser itself does not insist on an output or on notes.
    ASSERT_TRUE(ParseRenderOptions({}, options, error));
    EXPECT_EQ(options.mSampleRate, 48000.0);
    EXPECT_FALSE(options.mSeconds.has_value());
    EXPECT_FALSE(options.mHost);
    EXPECT_EQ(options.mBlockFrames, 512);

    // Each row is a whole command line with one thing wrong: a missing value, a number out of
    // range or malformed, a setting without a name or a value, an unknown option, or --editor-shot
    // without --plugin. The "nan" row matters because a NaN compares false with everything, so a
    // simple test for negative numbers would let it through.
    const std::vector<std::vector<std::string>> bad = {
        {"--rate"},           {"--rate", "0"},    {"--rate", "fast"},   {"--set", "Viola"},
        {"--set", "Viola=2"}, {"--set", "=0.5"},  {"--set", "A=-0.1"},  {"--seconds", "-1"},
        {"--seconds", "nan"}, {"--bogus"},        {"--note", "60@1-0"}, {"--out"},
        {"--block", "0"},     {"--block", "1.5"}, {"--description"},    {"--editor-shot", "a.ppm"},
    };
    for (const auto& args : bad)
    {
        RenderOptions untouched;
        // A marker that differs from the default, so a parser that reset the options before
        // failing would be caught as well.
        untouched.mOutput = "keep";
        EXPECT_FALSE(ParseRenderOptions(args, untouched, error)) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(untouched.mOutput, "keep");
    }
}

// In a German locale the decimal separator is a comma. A parser that followed the locale would
// stop at the dot in "0.25" and accept "0,25", so command lines would mean different things on
// different machines.
TEST(RenderOptionsTest, NumbersIgnoreTheProcessLocale)
{
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    double value = 0.0;
    EXPECT_TRUE(ParseNumber("0.25", value));
    EXPECT_EQ(value, 0.25);
    EXPECT_FALSE(ParseNumber("0,25", value));
}

// Covers the options that shape a picture of the editor: the accepted forms, the reset between
// parses, the refusals with their messages, and the need for a picture to take.
TEST(RenderOptionsTest, EditorShotOptions)
{
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(ParseRenderOptions({"--plugin", "b.vst3", "--editor-shot", "e.png", "--resolution",
                                    "150%", "--click", "10,20", "--click", "0,5", "--timeout",
                                    "2.5", "--set", "Trumpet=1", "--hold", "30,40"},
                                   options, error))
        << error;
    EXPECT_EQ(options.mEditorShot, "e.png");
    EXPECT_EQ(options.mResolution, "150%");
    EXPECT_EQ(options.mClicks, (std::vector<std::pair<int, int>>{{10, 20}, {0, 5}}));
    EXPECT_EQ(options.mTimeoutSeconds, 2.5);
    EXPECT_EQ(options.mHold, (std::optional<std::pair<int, int>>{{30, 40}}));
    // Parses into the same object on purpose: the resolution, clicks, hold and timeout of the
    // first line must return to their defaults and not leak into the second.
    ASSERT_TRUE(ParseRenderOptions({"--plugin", "b", "--editor-shot", "e.ppm"}, options, error));
    EXPECT_EQ(options.mResolution, "");
    EXPECT_TRUE(options.mClicks.empty());
    EXPECT_FALSE(options.mHold.has_value());
    EXPECT_EQ(options.mTimeoutSeconds, 10.0);
    // Runs through the shared list, so a size added to kGuiSizes is tested without a change here.
    for (const char* size : kGuiSizes)
    {
        EXPECT_TRUE(ParseRenderOptions(
            {"--plugin", "b", "--editor-shot", "e", "--resolution", size}, options, error))
            << size;
    }

    // Arguments added to a valid base line, and the start of the message they must produce.
    struct Refused
    {
        std::vector<std::string> mArgs;
        const char* mReason;
    };

    // The rows for --key refuse an unlisted name, a repeated or unknown modifier, a modifier with
    // nothing after it, two letters, and text outside ASCII. A click follows the same modifier
    // rules, while --hold takes plain coordinates, so "Alt+1,2" is refused there. The --timeout
    // rows lie on both sides of the range from 1 to 120 seconds.
    const Refused refused[] = {
        {{"--resolution", "90%"}, "bad --resolution '90%'"},
        {{"--resolution", "big"}, "bad --resolution 'big'"},
        {{"--timeout", "0"}, "bad --timeout '0' (1..120 seconds)"},
        {{"--timeout", "500"}, "bad --timeout '500' (1..120 seconds)"},
        {{"--click", "5,x"}, "bad --click '5,x'"},
        {{"--click", "5"}, "bad --click '5'"},
        {{"--click", "-1,4"}, "bad --click '-1,4'"},
        {{"--hold", "7,y"}, "bad --hold '7,y' (X,Y in editor pixels)"},
        {{"--timeout"}, "missing value after --timeout"},
        {{"--key", "Space"}, "bad --key 'Space' (Return, Escape, Tab, Left, Right, Up, Down, a "},
        {{"--key", "Shift+Shift+D"}, "bad --key 'Shift+Shift+D'"},
        {{"--key", "Meta+D"}, "bad --key 'Meta+D'"},
        {{"--key", "Shift+"}, "bad --key 'Shift+'"},
        {{"--key", "Ctrl+DD"}, "bad --key 'Ctrl+DD'"},
        {{"--key", "\xC3\xA9"}, "bad --key"},
        {{"--click", "Alt+5,x"}, "bad --click 'Alt+5,x' ([Shift+][Ctrl+][Alt+]X,Y"},
        {{"--click", "Hyper+1,2"}, "bad --click 'Hyper+1,2'"},
        {{"--click", "Alt+Alt+1,2"}, "bad --click 'Alt+Alt+1,2'"},
        {{"--hold", "Alt+1,2"}, "bad --hold 'Alt+1,2' (X,Y in editor pixels)"},
        {{"--type", ""}, "bad --type '' (printable ASCII characters)"},
        {{"--type", "caf\xC3\xA9"}, "bad --type"},
    };
    for (const Refused& c : refused)
    {
        // The base line is valid by itself, so the refusal comes from the added arguments.
        std::vector<std::string> args{"--plugin", "b", "--editor-shot", "e.png"};
        args.insert(args.end(), c.mArgs.begin(), c.mArgs.end());
        RenderOptions untouched;
        EXPECT_FALSE(ParseRenderOptions(args, untouched, error)) << c.mArgs[0];
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // tables can then leave out the tail of a long message.
        EXPECT_EQ(error.rfind(c.mReason, 0), 0u) << error;
        // The valid --editor-shot comes before the bad argument, so an empty field shows that
        // nothing parsed earlier was written to the caller's options.
        EXPECT_TRUE(untouched.mEditorShot.empty());
    }
    // Without a picture to take they mean nothing.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--plugin", "b", "--resolution", "100%"},
          std::vector<std::string>{"--plugin", "b", "--click", "1,2"},
          std::vector<std::string>{"--plugin", "b", "--hold", "1,2"},
          std::vector<std::string>{"--plugin", "b", "--timeout", "5"},
          std::vector<std::string>{"--plugin", "b", "--type", "Viol"},
          std::vector<std::string>{"--plugin", "b", "--key", "Tab"}})
    {
        // args[2] is the option under test, after --plugin and its value.
        EXPECT_FALSE(ParseRenderOptions(args, options, error)) << args[2];
        EXPECT_EQ(error, "--resolution, --click, --type, --key, --hold, --timeout and --mode need "
                         "--editor-shot or --screen-shot");
    }
}

// A screen picture alone is enough to allow clicks, keys and modes; --editor-shot is not required
// with it. --mode may be repeated and keeps its order, even with other options in between.
TEST(RenderOptionsTest, ScreenShotsAndModeFiles)
{
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(ParseRenderOptions({"--plugin", "b", "--mode", "sounddesign", "--screen-shot",
                                    "s.png", "--click", "1,2", "--key", "Up", "--mode", "debug"},
                                   options, error))
        << error;
    EXPECT_EQ(options.mScreenShot, "s.png");
    EXPECT_TRUE(options.mEditorShot.empty()) << "the screen alone";
    EXPECT_EQ(options.mModes, (std::vector<std::string>{"sounddesign", "debug"}));
    ASSERT_TRUE(ParseRenderOptions(
        {"--plugin", "b", "--editor-shot", "e.png", "--screen-shot", "s.png"}, options, error));
    EXPECT_EQ(options.mEditorShot, "e.png");
    // The modes of the previous parse must be gone, since the second line names none.
    EXPECT_TRUE(options.mModes.empty());

    struct Refused
    {
        std::vector<std::string> mArgs;
        const char* mReason;
    };

    // A mode word becomes part of a file name, so an empty word, ".." and a word with a path
    // separator are refused; this keeps the file inside its folder. The other rows leave out
    // --plugin, the picture or the value.
    const Refused refused[] = {
        {{"--screen-shot", "s.png"}, "--editor-shot and --screen-shot need --plugin"},
        {{"--plugin", "b", "--mode", "sounddesign"},
         "--resolution, --click, --type, --key, --hold, --timeout and --mode need"},
        {{"--plugin", "b", "--screen-shot", "s.png", "--mode", "../x"}, "bad --mode '../x'"},
        {{"--plugin", "b", "--screen-shot", "s.png", "--mode", ""}, "bad --mode ''"},
        {{"--plugin", "b", "--screen-shot", "s.png", "--mode", ".."}, "bad --mode '..'"},
        {{"--plugin", "b", "--screen-shot"}, "missing value after --screen-shot"},
    };
    for (const Refused& c : refused)
    {
        RenderOptions untouched;
        EXPECT_FALSE(ParseRenderOptions(c.mArgs, untouched, error)) << c.mReason;
        EXPECT_EQ(error.rfind(c.mReason, 0), 0u) << error;
        // Holds for the rows with a bad mode word too: the refused word must not reach the
        // options.
        EXPECT_TRUE(untouched.mModes.empty());
    }
}

// Clicks, typed text and keys come from different options but must replay in the order given, so
// the test places text and a key between two clicks.
TEST(RenderOptionsTest, ClicksTextsAndKeysKeepTheirCommandLineOrder)
{
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(ParseRenderOptions({"--plugin", "b", "--editor-shot", "e.png", "--click", "1,2",
                                    "--type", "Viol", "--key", "Return", "--click", "3,4"},
                                   options, error))
        << error;
    using Step = RenderOptions::ShotStep;
    // The modifiers are left out of these rows and take their default of 0, which the defaulted
    // comparison also checks.
    EXPECT_EQ(options.mSteps, (std::vector<Step>{{Step::kClick, 1, 2, ""},
                                                 {Step::kType, 0, 0, "Viol"},
                                                 {Step::kKey, 0, 0, "Return"},
                                                 {Step::kClick, 3, 4, ""}}));
    // The clicks are listed a second time without the steps between them, so both lists have to
    // stay in agreement.
    EXPECT_EQ(options.mClicks, (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}));
}

// Modifiers may come in any order and are combined as bits: Ctrl+Shift gives 2 | 1 = 3, and all
// three give 7. The letter keeps its case, so "D" with Shift and a plain "d" stay distinct steps.
TEST(RenderOptionsTest, KeysTakeLettersAndClicksAndKeysTakeTheKeysHeldAroundThem)
{
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(ParseRenderOptions({"--plugin", "b", "--editor-shot", "e.png", "--key", "Shift+D",
                                    "--key", "Ctrl+Shift+D", "--key", "Shift+Ctrl+Alt+7", "--key",
                                    "d", "--click", "Alt+10,20", "--click", "Ctrl+Shift+0,0"},
                                   options, error))
        << error;
    using Step = RenderOptions::ShotStep;
    EXPECT_EQ(options.mSteps,
              (std::vector<Step>{{Step::kKey, 0, 0, "D", Step::kShift},
                                 {Step::kKey, 0, 0, "D", Step::kCtrl | Step::kShift},
                                 {Step::kKey, 0, 0, "7", Step::kShift | Step::kCtrl | Step::kAlt},
                                 {Step::kKey, 0, 0, "d", 0},
                                 {Step::kClick, 10, 20, "", Step::kAlt},
                                 {Step::kClick, 0, 0, "", Step::kCtrl | Step::kShift}}));
    // mClicks holds coordinates alone; the keys held around a click are found only in mSteps.
    EXPECT_EQ(options.mClicks, (std::vector<std::pair<int, int>>{{10, 20}, {0, 0}}));
}
