/*
 * Builds on-screen piano keyboards from XML and folders of key pictures written on the fly, then
 * checks what they accept, how they lay out their keys and what playing them writes. Most tests
 * follow one path: write the pictures, build, empty the recorded calls, send events to a key, and
 * compare the BeginEdit, SetValue and EndEdit calls with the expected gesture. The parameterised
 * suites take their rows from tables and run each against a new fixture. Pictures have to be in
 * place before the build, since the build takes the key positions and sizes from them. The test
 * access class exposes the keyboard's key table and its table of pressed keys.
 */
#include "KeyboardsFixture.h"
#include "LogCapture.h"
#include "widgets/keyboards/KeyboardTestAccess.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <set>
#include <sstream>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::KeyboardTestAccess;
using ::testing::StartsWith;

/** The three calls of one key write. */
std::vector<std::string> KeyboardWrites(int32_t id, const std::string& value)
{
    // The value arrives already formatted, with six decimals, because the recorded calls are
    // compared as text: parameter 5 set to 0 gives "BeginEdit 5", "SetValue 5 0.000000 notify",
    // "EndEdit 5".
    const std::string number = std::to_string(id);
    return {"BeginEdit " + number, "SetValue " + number + " " + value + " notify",
            "EndEdit " + number};
}

// Only the start of the message. The trailing space stands before the file's path, which each row
// appends.
constexpr const char* kKeyboardMalformed =
    "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND ";
// The variant for names with a seventh field, which has to be top or bottom.
constexpr const char* kMalformedPart =
    "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND_top ";

/** One folder of the folder rules: the standard folder "keys" of notes 60 .. 72, changed. */
struct KeyboardFolderCase
{
    const char* mName;
    /** Files added to the folder (a white key's picture each). */
    std::vector<std::string> mExtraFiles;
    /** Notes whose two pictures are left out. */
    std::vector<int> mMissingNotes;
    // Written to the XML as midi-first, while the folder keeps notes 60 .. 72. With 59 the
    // keyboard asks for 59 .. 71, finds 60 .. 71, and so has 12 files for 13 keys.
    int mMidiFirst = kFirstNote;
    /** The start of the refusal ("{path}" stands for the folder's path); empty: it builds. */
    std::string mError;
    /** Note 60's pictures under five-field names instead. */
    bool mFiveFieldsFor60 = false;
};

std::ostream& operator<<(std::ostream& out, const KeyboardFolderCase& folderCase)
{
    // GoogleTest prints a parameter through this operator when a row fails; without it the report
    // would show the raw bytes of the struct.
    return out << folderCase.mName;
}

// Makes a row that has to build: the empty error text is what sends the test down its success
// branch.
KeyboardFolderCase Builds(const char* name, std::vector<std::string> extraFiles = {})
{
    return {name, std::move(extraFiles), {}, kFirstNote, "", false};
}

// Makes a row that has to be refused. The error has to be non-empty, or the test would expect a
// finished keyboard.
KeyboardFolderCase Refused(const char* name, std::vector<std::string> extraFiles, std::string error,
                           std::vector<int> missingNotes = {}, int midiFirst = kFirstNote)
{
    // The values are matched to the fields by position, so a field added or moved in the struct
    // has to be followed here, in Builds and in the row that is written out in full.
    return {name,      std::move(extraFiles), std::move(missingNotes),
            midiFirst, std::move(error),      false};
}

// A name is split at its underscores. Fewer than five fields means an unrelated file, which is
// skipped: "a_b_c_d.png" has four. From five fields on, a wrong word is an error, unless the note
// is outside the keyboard's range. The number is converted before the range is checked, so a note
// too large for an int stops the build instead of being ignored. Expected texts end at "(" because
// only the start of the message is compared.
const KeyboardFolderCase kKeyboardFolderCases[] = {
    Builds("TwinPicturesMakeNote60"),
    Builds("StemsWithoutUnderscoreAreSkipped",
           {"readme.png", "key.png", "notes.txt", "a_b_c_d.png"}),
    {"AFiveFieldNameIsAccepted", {}, {}, kFirstNote, "", true},
    Refused("AFirstFieldOtherThanKeyIsRefused", {"kex_up_60_bounds_0_20.png"},
            std::string(kKeyboardMalformed) + "{path}/kex_up_60_bounds_0_20.png("),
    Refused("AFourthFieldOtherThanBoundsIsRefused", {"key_up_60_bound_0_20.png"},
            std::string(kKeyboardMalformed) + "{path}/key_up_60_bound_0_20.png("),
    Refused("AStateOtherThanUpOrDownIsRefused", {"key_left_60_bounds_0_20.png"},
            std::string(kKeyboardMalformed) + "{path}/key_left_60_bounds_0_20.png("),
    Refused("ASeventhFieldOtherThanTopOrBottomIsRefused", {"key_up_60_bounds_0_20_side.png"},
            std::string(kMalformedPart) + "{path}/key_up_60_bounds_0_20_side.png("),
    // Outside the range even a wrong state is not read.
    Builds("NotesOutsideTheRangeAreIgnored",
           {"key_up_40_bounds_0_20.png", "key_down_90_bounds_0_20.png",
            "key_left_90_bounds_0_20.png"}),
    Refused("AMissingNoteIsACountMismatch", {},
            "Nb keys in xml (13) is different of nb resources files (12)(", {65}),
    Refused("AFirstNoteBelowTheFolderIsACountMismatch", {},
            "Nb keys in xml (13) is different of nb resources files (12)(", {}, 59),
    // The standard conversion's errors, which stop the build.
    Refused("ANoteBeyondTheIntRangeStopsTheBuild", {"key_up_99999999999_bounds_0_20.png"}, "stoi"),
    Refused("ANoteWithoutLeadingDigitStopsTheBuild", {"key_up_x60_bounds_0_20.png"}, "stoi"),
    Refused("APositionBeyondTheIntRangeStopsTheBuild", {"key_up_61_bounds_99999999999_20.png"},
            "stoi"),
    // Any bytes: too few fields, or a note read as 6 (its digits end at the byte 0x80).
    Builds("NamesOfAnyBytesAreSkippedOrRead",
           {"\xff\xfe.png", "\x01_\x02_\x03_\x04.png", "key_up_6\x80_bounds_0_20.png", "__.png"}),
};

// Joins the picture and model helpers of the fixture with the row of the table, which GetParam
// returns.
class KeyFolderRules : public KeyboardsFixture,
                       public ::testing::WithParamInterface<KeyboardFolderCase>
{
};

// Writes the standard folder with the row's changes, builds once, and then checks either the
// refusal or the finished key table.
TEST_P(KeyFolderRules, AreReadAsTheNamesSay)
{
    const KeyboardFolderCase& folderCase = GetParam();
    for (int note = kFirstNote; note < kFirstNote + kKeyCount; ++note)
    {
        // The count serves as a test for membership: any result but 0 leaves the note out, both
        // its released and its pressed picture.
        if (std::count(folderCase.mMissingNotes.begin(), folderCase.mMissingNotes.end(), note))
        {
            continue;
        }
        if (note == 60 && folderCase.mFiveFieldsFor60)
        {
            // The usual name has six fields, such as key_up_60_bounds_0_20. Here the end position
            // is left out, which leaves five, the fewest that are still read as a key.
            WritePicture("keys", "key_up_60_bounds_0.png",
                         KeyPicture(60, UpColour(60), Part::kWhole));
            WritePicture("keys", "key_down_60_bounds_0.png",
                         KeyPicture(60, DownColour(60), Part::kWhole));
            continue;
        }
        WriteWholeKeys("keys", note, note);
    }
    for (const std::string& file : folderCase.mExtraFiles)
    {
        // Each added file gets the same valid picture, even notes.txt, so the rows differ in the
        // names alone and not in the content.
        WritePicture("keys", file, KeyPicture(60, UpColour(60), Part::kWhole));
    }
    // An empty string means that the build went through.
    const std::string error = BuildError(KeyboardXml("keys", {}, folderCase.mMidiFirst));
    if (!folderCase.mError.empty())
    {
        std::string expected = folderCase.mError;
        const std::string path = (mImages.Path() / "keys").string();
        // Rows about counts or number conversion carry no placeholder, and their text is compared
        // as it stands.
        if (const size_t at = expected.find("{path}"); at != std::string::npos)
        {
            // 6 is the length of "{path}". The folder's path is known only at run time, so the
            // table cannot hold it.
            expected.replace(at, 6, path);
        }
        EXPECT_THAT(error, StartsWith(expected));
        // A refused keyboard must not stay behind in the builder under its title.
        EXPECT_EQ(mBuilder.Find("K"), nullptr);
        return;
    }
    // An assertion that ends the test, since the lines below need a built keyboard to look at.
    ASSERT_EQ(error, "");
    Keyboard& keyboard = TheKeyboard();
    ASSERT_EQ(KeyboardTestAccess::GetKeys(keyboard).size(), 13u);
    // The table is expected in note order, so an ignored file that was kept by mistake, such as
    // note 40 or note 6, would show up here in front of 60.
    EXPECT_EQ(KeyboardTestAccess::GetKeys(keyboard).begin()->first, 60);
    const Keyboard::KeyInfo& first = KeyboardTestAccess::GetKeys(keyboard).at(60);
    const std::string stem =
        folderCase.mFiveFieldsFor60 ? "_60_bounds_0.png" : "_60_bounds_0_20.png";
    // The five-field row must point at its own files. The expected path joins folder and file with
    // a forward slash.
    EXPECT_EQ(first.mImageOff, (mImages.Path() / "keys").string() + "/key_up" + stem);
    EXPECT_EQ(first.mImageOn, (mImages.Path() / "keys").string() + "/key_down" + stem);
    // None of the names has a top or bottom field, so the key is in one part and has no second
    // picture.
    EXPECT_EQ(first.mImageOffBottom, "");
    EXPECT_FALSE(KeyboardTestAccess::HasBottomParts(keyboard));
    // Checks one key in the middle as well: its position comes from the fifth field of its file
    // name.
    EXPECT_EQ(KeyboardTestAccess::GetKeys(keyboard).at(64).mPosXOff, KeyX(64));
}

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyFolderRules, ::testing::ValuesIn(kKeyboardFolderCases),
                         NameOfRow());

// One XML element that must be refused, with the start of the text it is refused with.
struct KeyboardDescriptionCase
{
    const char* mName;
    std::string mElement;
    std::string mError;
};

std::ostream& operator<<(std::ostream& out, const KeyboardDescriptionCase& description)
{
    return out << description.mName;
}

// The folder "nokeys" exists nowhere: refusals of the count come before any scan.
const KeyboardDescriptionCase kKeyboardDescriptionCases[] = {
    {"NegativeKeyCount", R"(<keyboard title="K" param="Key60" img-path="nokeys" midi-first="60"
         nb-keys="-1"/>)",
     "Keyboard K: nb-keys must be between 1 and 128("},
    {"NoKeys", R"(<keyboard title="K" param="Key60" img-path="nokeys" midi-first="60"
         nb-keys="0"/>)",
     "Keyboard K: nb-keys must be between 1 and 128("},
    {"MoreKeysThanNotes", R"(<keyboard title="K" param="Key60" img-path="nokeys" midi-first="0"
         nb-keys="129"/>)",
     "Keyboard K: nb-keys must be between 1 and 128("},
    {"FolderFoundNowhere", R"(<keyboard title="K" param="Key60" img-path="nokeys" midi-first="60"
         nb-keys="13"/>)",
     "Keyboard image folder not found: nokeys("},
    {"NoImagePath", R"(<keyboard title="K" param="Key60" midi-first="60" nb-keys="13"/>)",
     "Attribute (img-path) required not defined("},
    {"NoFirstNote", R"(<keyboard title="K" param="Key60" img-path="keys" nb-keys="13"/>)",
     "Attribute (midi-first) required not defined("},
    {"NoKeyCount", R"(<keyboard title="K" param="Key60" img-path="keys" midi-first="60"/>)",
     "Attribute (nb-keys) required not defined("},
    {"NoParameter", R"(<keyboard title="K" img-path="keys" midi-first="60" nb-keys="13"/>)",
     "Attribute (param) required not defined("},
    {"KeyCountThatIsNoNumber", R"(<keyboard title="K" param="Key60" img-path="keys"
         midi-first="60" nb-keys="many"/>)",
     "Keyboard K: nb-keys is not a decimal integer: many("},
};

class KeyboardDescriptions : public KeyboardsFixture,
                             public ::testing::WithParamInterface<KeyboardDescriptionCase>
{
};

TEST_P(KeyboardDescriptions, AreRefusedWithTheirTexts)
{
    // Several rows name this folder and lack one attribute or have a bad one. With a complete
    // folder in place, their refusal cannot come from missing pictures.
    WriteWholeKeys("keys");
    EXPECT_THAT(BuildError(GetParam().mElement), StartsWith(GetParam().mError));
    // Nothing is registered under the title, not even for rows that fail late, at the folder
    // lookup.
    EXPECT_EQ(mBuilder.Find("K"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyboardDescriptions,
                         ::testing::ValuesIn(kKeyboardDescriptionCases), NameOfRow());

class KeyboardTest : public KeyboardsFixture
{
};

// Checks that a crowded folder neither fails the build nor changes the key count, and that one
// unreadable picture affects its own key alone.
TEST_F(KeyboardTest, ThousandsOfUnrelatedFilesAndAnEmptyPictureBuildWithAKeyOfSizeZero)
{
    // Comes first because the empty file below replaces one of the pictures written here.
    WriteWholeKeys("keys");
    for (int i = 0; i < 3000; ++i)
    {
        mImages.Write("keys/other_" + std::to_string(i) + ".txt", "x");
    }
    // A directory named like a picture of note 61. It must not disturb the key, which already has
    // its two real files.
    std::filesystem::create_directories(mImages.Path() / "keys" / "key_up_61_bounds_0_20");
    // Note 64's released picture: an empty file, which has no size.
    mImages.Write("keys/" + KeyFile("up", 64), "");
    Build(KeyboardXml("keys"));
    EXPECT_EQ(TheKeyboard().GetSmartChildCount(), 13u);
    EXPECT_EQ(Key(64).getWidth(), 0);
    EXPECT_EQ(Key(64).getHeight(), 0);
    // The neighbour keeps its full size, so the zero size stays with the one key.
    EXPECT_EQ(Key(62).getWidth(), kWhiteWidth);
    // What a user sees there: nothing of a key, and a press there plays nothing.
    const juce::Image picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds());
    // The point lies where key 64 would be, at x 40 + 10 and low enough to miss the black keys.
    // Alpha 0 means that nothing was painted there.
    EXPECT_EQ(picture.getPixelAt(KeyX(64) + 10, 80).getAlpha(), 0);
}

TEST_F(KeyboardTest, KeysAreNamedAndBoundInNoteOrder)
{
    WriteWholeKeys("keys");
    Build(KeyboardXml("keys"));
    Keyboard& keyboard = TheKeyboard();
    ASSERT_EQ(keyboard.GetSmartChildCount(), 13u);
    // The XML names the first parameter only. The other keys take the parameters that follow, one
    // per note, so note 61 is bound to Key61.
    EXPECT_EQ(KeyboardTestAccess::GetFirstParamId(keyboard), kFirstKeyId);
    EXPECT_EQ(keyboard.GetListenerName(), "K_Listener");
    for (int note = kFirstNote; note < kFirstNote + kKeyCount; ++note)
    {
        SCOPED_TRACE(note);
        KeyboardKey& key = Key(note);
        EXPECT_EQ(key.GetMidiNote(), note);
        EXPECT_EQ(key.GetParamIdFromIdx(0), KeyId(note));
        EXPECT_TRUE(key.GetPressClick());
        EXPECT_EQ(key.GetResizeMode(), SmartComponent::kResizeScaled);
        EXPECT_TRUE(key.IsToggle());
        EXPECT_TRUE(key.isVisible());
        EXPECT_EQ(key.getX(), KeyX(note));
        EXPECT_EQ(key.getWidth(), IsBlackKeyNote(note) ? kBlackWidth : kWhiteWidth);
        EXPECT_EQ(key.getHeight(), kKeyHeight);
        // The keyboard listens to each of its keys, through which it learns of their presses.
        EXPECT_TRUE(key.GetListeners().count(&keyboard) == 1);
    }
    // What the user sees: the released pictures, black keys in front of the white ones.
    const juce::Image picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds());
    // Three samples: the lower part of C, the black C# and the last key. The point 16, 30 is also
    // within the bounds of C, which reach from 0 to 20, yet it has to show the colour of C#.
    EXPECT_EQ(picture.getPixelAt(5, 80), UpColour(60));
    EXPECT_EQ(picture.getPixelAt(16, 30), UpColour(61));
    EXPECT_EQ(picture.getPixelAt(150, 90), UpColour(72));
}

TEST_F(KeyboardTest, TheOffsetRemovesTheFirstKeysSmallerX)
{
    // Every picture 30 pixels further right, the pressed picture of note 60 at 28.
    for (int note = kFirstNote; note < kFirstNote + kKeyCount; ++note)
    {
        // The last argument moves the start position in the file name; the picture itself stays
        // the same.
        WritePicture("shifted", KeyFile("up", note, {}, 30),
                     KeyPicture(note, UpColour(note), Part::kWhole));
        WritePicture("shifted", KeyFile("down", note, {}, note == 60 ? 28 : 30),
                     KeyPicture(note, DownColour(note), Part::kWhole));
    }
    Build(KeyboardXml("shifted"));
    Keyboard& keyboard = TheKeyboard();
    // The offset is the smaller of the first key's two positions, min(30, 28) = 28. Taken from
    // every position it leaves 0 for the pressed picture of note 60 and 30 - 28 = 2 for the
    // released one.
    EXPECT_EQ(KeyboardTestAccess::GetOffsetX(keyboard), 28);
    EXPECT_EQ(KeyboardTestAccess::GetKeys(keyboard).at(60).mPosXOn, 0);
    EXPECT_EQ(KeyboardTestAccess::GetKeys(keyboard).at(60).mPosXOff, 2);
    EXPECT_EQ(Key(60).getX(), 2);
    // The offset is one value for the whole keyboard, so the other keys keep the 2 pixels as well.
    EXPECT_EQ(Key(64).getX(), KeyX(64) + 2);
}

TEST_F(KeyboardTest, WithTransparencyTheLowerHalfOfTheKeysLiesInFront)
{
    WriteWholeKeys("keys");
    // Returns the child index of each key, lowest note first. JUCE paints children in index order,
    // so a higher index lies further in front.
    const auto order = [this](Keyboard& keyboard)
    {
        std::vector<int> index;
        for (int note = kFirstNote; note < kFirstNote + kKeyCount; ++note)
        {
            index.push_back(keyboard.getIndexOfChildComponent(&Key(note)));
        }
        return index;
    };
    Build(KeyboardXml("keys", R"(transparency="1")"));
    const std::vector<int> front = order(TheKeyboard());
    // Notes 60 .. 65 (the first 13 / 2 ranks) in front of 66 .. 72, the last added frontmost.
    for (int low = 0; low < 6; ++low)
    {
        // Compares each key of the lower group with each of the upper: 13 / 2 = 6, so indexes 0 ..
        // 5 are notes 60 .. 65 and 6 .. 12 are notes 66 .. 72.
        for (int high = 6; high < kKeyCount; ++high)
        {
            EXPECT_GT(front[low], front[high]) << low << " " << high;
        }
    }
    // Within the lower group the order rises with the note, the reverse of the order without
    // transparency.
    EXPECT_GT(front[5], front[0]);
    // Without it every key goes behind the ones before: the lowest note frontmost.
    mBuilder.Build(R"(<gui>)" +
                   std::string(R"(<keyboard title="K2" x="0" y="120" w="160" h="100" param="Key60"
                       img-path="keys" midi-first="60" nb-keys="13"/>)") +
                   "</gui>");
    Keyboard& plain = TheKeyboard("K2");
    // Looks keys up by their full name, which starts with the keyboard's own title, here K2.
    const auto plainIndex = [&plain](int note)
    {
        return plain.getIndexOfChildComponent(
            plain.FindChildByName("K2_" + std::to_string(note), false));
    };
    EXPECT_GT(plainIndex(60), plainIndex(65));
    EXPECT_GT(plainIndex(65), plainIndex(72));
}

TEST_F(KeyboardTest, TwoPartKeysHaveBottomKeysBroughtToFrontInOrder)
{
    WriteTwoPartKeys("parts");
    Build(KeyboardXml("parts"));
    Keyboard& keyboard = TheKeyboard();
    EXPECT_TRUE(KeyboardTestAccess::HasBottomParts(keyboard));
    // One upper key per note and a bottom key per white note, with the same bounds.
    EXPECT_EQ(keyboard.GetSmartChildCount(), 13u + 8u);
    for (int note = kFirstNote; note < kFirstNote + kKeyCount; ++note)
    {
        SCOPED_TRACE(note);
        const Keyboard::KeyInfo& info = KeyboardTestAccess::GetKeys(keyboard).at(note);
        // Stops here if the key is missing, because the next line reads through the pointer.
        ASSERT_NE(info.mKey, nullptr);
        EXPECT_EQ(info.mKey->getName().toStdString(), "K_" + std::to_string(note));
        if (IsBlackKeyNote(note))
        {
            EXPECT_EQ(info.mKeyBottom, nullptr);
            continue;
        }
        ASSERT_NE(info.mKeyBottom, nullptr);
        EXPECT_EQ(&Key(note, "_Bottom"), info.mKeyBottom);
        EXPECT_EQ(info.mKeyBottom->GetParamIdFromIdx(0), KeyId(note));
        // Both parts cover the same rectangle, so which of them takes a press depends on their
        // pictures and their order, not on their bounds.
        EXPECT_EQ(info.mKeyBottom->getBounds(), info.mKey->getBounds());
    }

    // The helper works out the order from back to front, and the callback turns each note and part
    // into the component name used here.
    const std::vector<std::string> stack =
        ExpectedKeyStack(kFirstNote, kKeyCount,
                         [](int note, bool bottom)
                         { return "K_" + std::to_string(note) + (bottom ? "_Bottom" : ""); });
    std::vector<std::string> actual;
    for (int i = 0; i < keyboard.getNumChildComponents(); ++i)
    {
        actual.push_back(keyboard.getChildComponent(i)->getName().toStdString());
    }
    EXPECT_EQ(actual, stack);
    // A fixed name beside the computed list, so that a mistake in the helper alone cannot make the
    // test agree with itself.
    EXPECT_EQ(actual.back(), "K_67_Bottom");
}

TEST_F(KeyboardTest, ADiscreteKeyParameterIsRefused)
{
    WriteWholeKeys("keys");
    EXPECT_THAT(BuildError(R"(<keyboard title="K" x="0" y="0" w="160" h="100" param="Discrete"
                    img-path="keys" midi-first="60" nb-keys="13"/>)"),
                StartsWith("Do not use a discrete parameter for Keyboard keys - it makes the top "
                           "part of the keys inactive due to a velocity < 0.5("));
    // No half-built keyboard: none of its keys was kept.
    if (SmartComponent* keyboard = mBuilder.Find("K"))
    {
        // Both outcomes are accepted, a builder without the keyboard or one that holds it empty.
        // Keys left behind would be keys bound to a parameter that was refused.
        EXPECT_EQ(keyboard->GetSmartChildCount(), 0u);
    }
}

// A press at height mY on the key of mNote, and the parameter value it has to write.
struct KeyboardVelocityCase
{
    const char* mName;
    int mNote;
    float mY;
    float mExpected;
};

std::ostream& operator<<(std::ostream& out, const KeyboardVelocityCase& velocity)
{
    return out << velocity.mName;
}

// The keys are 100 high and the velocity is cut to a whole number: 127 * 50 / 100 = 63.5 gives 63.
// On black keys the height counts double, so 25 gives 63 and anything from 50 down gives 127. The
// expected values repeat the product with 1 / 127 because they are compared exactly, and 127 times
// that float need not be exactly 1.
const KeyboardVelocityCase kKeyboardVelocityCases[] = {
    {"WhiteAtTheTopEdgePlaysOne", 60, 0.0f, 1.0f / 127.0f},
    {"WhiteAtTheBottomEdgePlaysFull", 60, 100.0f, 127.0f * (1.0f / 127.0f)},
    {"WhiteHalfWayDown", 62, 50.0f, 63.0f * (1.0f / 127.0f)},
    {"BlackHalfWayDownPlaysFull", 61, 50.0f, 127.0f * (1.0f / 127.0f)},
    {"BlackLowerDownPlaysFull", 61, 75.0f, 127.0f * (1.0f / 127.0f)},
    {"BlackAtAQuarter", 63, 25.0f, 63.0f * (1.0f / 127.0f)},
};

class KeyVelocities : public KeyboardsFixture,
                      public ::testing::WithParamInterface<KeyboardVelocityCase>
{
};

TEST_P(KeyVelocities, AreWrittenAsOneGestureAfterTheLogLine)
{
    const KeyboardVelocityCase& velocity = GetParam();
    WriteWholeKeys("keys");
    Build(KeyboardXml("keys"));
    TestSupport::LogCapture capture;
    // Set from inside the model's change callback, which is the only moment that shows whether the
    // log line was already there when the value changed.
    bool loggedFirst = false;
    mModel.mOnChange = [&](int32_t)
    { loggedFirst = capture.Contains("gui_event", LogLevel::Notice, "Keyboard key clicked"); };
    // Drops the calls recorded while building, so that the comparison below sees the press alone.
    TakeCalls();
    KeyboardKey& key = Key(velocity.mNote);
    key.mouseDown(MouseAt(key, 3.0f, velocity.mY));
    const int32_t id = KeyId(velocity.mNote);
    EXPECT_EQ(mModel.Parameter(id).mValue, velocity.mExpected);
    EXPECT_EQ(TakeCalls(), KeyboardWrites(id, FormatFixed(velocity.mExpected, 6)));
    // Checked before the release, since a later change would set the flag anew.
    EXPECT_TRUE(loggedFirst);
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Notice,
                                 "Keyboard key clicked, param:Key" +
                                     std::to_string(velocity.mNote) +
                                     " velocity:" + Streamed(velocity.mExpected)))
        << capture.Dump();
    // A click never toggles the key by itself: its state is its parameter's.
    EXPECT_TRUE(key.GetToggleState());
    // The release is a full gesture of its own that writes 0, which also turns the key's state off
    // and empties the table of pressed keys.
    key.mouseUp(MouseAt(key, 3.0f, velocity.mY));
    EXPECT_EQ(TakeCalls(), KeyboardWrites(id, "0.000000"));
    EXPECT_FALSE(key.GetToggleState());
    EXPECT_TRUE(KeyboardTestAccess::GetPressedKeys(TheKeyboard()).empty());
}

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyVelocities, ::testing::ValuesIn(kKeyboardVelocityCases),
                         NameOfRow());

// A press without a mouse has no height to take a velocity from, so both colours play the full
// 1.0.
TEST_F(KeyboardTest, TheReturnKeyPlaysAWhiteOrBlackKeyAtFullVelocityAndReleasesIt)
{
    WriteWholeKeys("keys");
    Build(KeyboardXml("keys"));
    TakeCalls();
    for (const int note : {60, 61})
    {
        KeyboardKey& key = Key(note);
        EXPECT_TRUE(key.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        const int32_t id = KeyId(note);
        // One key press gives both gestures, first the note and then its release, without waiting
        // for the key to come up.
        EXPECT_EQ(TakeCalls(),
                  Joined(KeyboardWrites(id, "1.000000"), KeyboardWrites(id, "0.000000")))
            << note;
        EXPECT_EQ(mModel.Parameter(id).mValue, 0.0f);
        EXPECT_FALSE(key.GetToggleState());
        EXPECT_TRUE(KeyboardTestAccess::GetPressedKeys(TheKeyboard()).empty());
    }
}

TEST_F(KeyboardTest, ComputeVelocityFollowsTheKeyColourUnlessAskedForThePlainRatio)
{
    WriteWholeKeys("keys");
    Build(KeyboardXml("keys"));
    // Called through the interface. The arguments are whether the key is black, whether the plain
    // ratio is wanted, the height of the press and the height of the key.
    JuceKestavoLib::IKeyboard& keyboard = TheKeyboard();
    // The lowest result is 1 and not 0, because 0 is the value that a release writes.
    EXPECT_EQ(keyboard.ComputeVelocity(false, false, 0, 100), 1);
    EXPECT_EQ(keyboard.ComputeVelocity(false, false, 50, 100), 63);
    EXPECT_EQ(keyboard.ComputeVelocity(true, false, 25, 100), 63);
    // The plain ratio leaves out the doubling for black keys: 127 * 25 / 100 = 31.75, cut to 31.
    EXPECT_EQ(keyboard.ComputeVelocity(true, true, 25, 100), 31);
    // Doubled, 60 would be 120 of 100, so the result is held at 127.
    EXPECT_EQ(keyboard.ComputeVelocity(true, false, 60, 100), 127);
    // A key of no height plays no number: the top edge's velocity, or the bottom's.
    EXPECT_EQ(keyboard.ComputeVelocity(false, false, 0, 0), 1);
    EXPECT_EQ(keyboard.ComputeVelocity(false, false, 5, 0), 127);
}

TEST_F(KeyboardTest, TheReleaseWritesZeroThroughTheSoundingKeyAlsoOutsideTheKeyboard)
{
    WriteWholeKeys("keys");
    Build(KeyboardXml("keys"));
    KeyboardKey& c = Key(60);
    c.mouseDown(MouseAt(c, 5.0f, 80.0f));
    TakeCalls();
    // The point is far outside the keyboard of 160 x 100. JUCE sends the release to the component
    // that took the press, so it still arrives at C.
    c.mouseUp(MouseAt(c, 500.0f, 500.0f));
    EXPECT_EQ(TakeCalls(), KeyboardWrites(KeyId(60), "0.000000"));

    // After a glide the sounding key is the one released.
    c.mouseDown(MouseAt(c, 5.0f, 80.0f));
    c.mouseDrag(MouseAt(c, 16.0f, 30.0f));
    TakeCalls();
    // The event goes to C, where the press began, but the zero has to reach C#, the note that
    // sounds now.
    c.mouseUp(MouseAt(c, -40.0f, 300.0f));
    EXPECT_EQ(TakeCalls(), KeyboardWrites(KeyId(61), "0.000000"));
    EXPECT_EQ(mModel.Parameter(KeyId(60)).mValue, 0.0f);
    EXPECT_EQ(mModel.Parameter(KeyId(61)).mValue, 0.0f);
}

TEST_F(KeyboardTest, AGlideOverWholeKeysChangesNoteAtEveryKeyBoundary)
{
    WriteWholeKeys("keys");
    Build(KeyboardXml("keys"));
    TestSupport::LogCapture capture;
    // C starts at x 0, so positions relative to it are also positions on the keyboard. All drags
    // go to C, as JUCE keeps sending them to the component that was pressed.
    KeyboardKey& c = Key(60);
    c.mouseDown(MouseAt(c, 5.0f, 80.0f));
    TakeCalls();
    // Still on C: nothing.
    c.mouseDrag(MouseAt(c, 12.0f, 80.0f));
    EXPECT_TRUE(TakeCalls().empty());
    // Onto C#, at 30 of its 100 pixels: the plain ratio, 38.
    c.mouseDrag(MouseAt(c, 16.0f, 30.0f));
    // The old note is released before the new one starts. 127 * 30 / 100 = 38.1 gives 38; a direct
    // press on the black key would have doubled it.
    EXPECT_EQ(TakeCalls(),
              Joined(KeyboardWrites(KeyId(60), "0.000000"),
                     KeyboardWrites(KeyId(61), FormatFixed(38.0f * (1.0f / 127.0f), 6))));
    const std::vector<TestSupport::LogLine> lines = capture.Lines();
    // Gives the index of the first line with this text, or the number of lines if there is none.
    const auto at = [&lines](const std::string& text)
    {
        return std::find_if(lines.begin(), lines.end(),
                            [&text](const TestSupport::LogLine& line)
                            {
                                return line.mCategory == "gui_event" &&
                                       line.mLevel == LogLevel::Notice && line.mText == text;
                            }) -
               lines.begin();
    };
    const auto release = at("Drag kbd - release note 60");
    const auto move = at("Drag event from 60 to 61(velo:38)");
    EXPECT_LT(release, move) << capture.Dump();
    // A missing line would have the index lines.size(), so this check and the one above together
    // prove that both lines exist and stand in this order.
    EXPECT_LT(move, static_cast<std::ptrdiff_t>(lines.size())) << capture.Dump();
    // Below C#'s picture on D, then on E: one change per key.
    c.mouseDrag(MouseAt(c, 25.0f, 80.0f));
    // 127 * 80 / 100 = 101.6 gives 101. At x 25 and y 80 the pointer is on D, which reaches from
    // 20 to 40.
    EXPECT_EQ(TakeCalls(),
              Joined(KeyboardWrites(KeyId(61), "0.000000"),
                     KeyboardWrites(KeyId(62), FormatFixed(101.0f * (1.0f / 127.0f), 6))));
    c.mouseDrag(MouseAt(c, 45.0f, 80.0f));
    EXPECT_EQ(TakeCalls(),
              Joined(KeyboardWrites(KeyId(62), "0.000000"),
                     KeyboardWrites(KeyId(64), FormatFixed(101.0f * (1.0f / 127.0f), 6))));
    // The text names the key that was pressed first, 60, and not the note just left, 62.
    EXPECT_TRUE(
        capture.Contains("gui_event", LogLevel::Notice, "Drag event from 60 to 64(velo:101)"));
    // Outside the keyboard: nothing under the pointer, nothing changes.
    c.mouseDrag(MouseAt(c, 45.0f, 150.0f));
    // No release is written either: the last note keeps sounding until the pointer reaches another
    // key or the button goes up.
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(KeyboardTest, TwoPartKeysChangeToTheBlackKeyBesideOnlyAfterRisingPastTheMargin)
{
    WriteTwoPartKeys("parts");
    Build(KeyboardXml("parts", R"(drag-margin="10")"));
    // The distances below are plain pixels, which count as such against the margin at scale 1.
    // With another scale the numbers would have to change.
    ASSERT_EQ(TheKeyboard().GetRenderScale(), 1.0f);
    ASSERT_EQ(KeyboardTestAccess::GetDragMargin(TheKeyboard()), 10);
    KeyboardKey& c = Key(60);
    c.mouseDown(MouseAt(c, 10.0f, 50.0f));
    // The table is keyed by the key that was pressed, and the entry starts with the point of the
    // press.
    const Keyboard::PressedKey& entry = KeyboardTestAccess::GetPressedKeys(TheKeyboard()).at(60);
    EXPECT_EQ(entry.mLastX, 10);
    EXPECT_EQ(entry.mLastY, 50);
    TakeCalls();
    // Onto C# within 10 pixels sideways, at the same height and up to 10 pixels higher: nothing.
    for (const auto& [x, y] : {std::pair{15.0f, 50.0f}, {16.0f, 45.0f}, {18.0f, 40.0f}})
    {
        // The last point is 50 - 40 = 10 higher, which is not yet more than the margin.
        c.mouseDrag(MouseAt(c, x, y));
        EXPECT_TRUE(TakeCalls().empty()) << x << "," << y;
    }
    // More than 10 pixels above the last recorded y: C# plays.
    c.mouseDrag(MouseAt(c, 18.0f, 39.0f));
    // 50 - 39 = 11 is over the margin. The distance counts from the press at y 50, since the
    // refused moves did not record a new point; measured from the previous drag it would be 1. The
    // velocity is 127 * 39 / 100 = 49.53, cut to 49.
    EXPECT_EQ(TakeCalls(),
              Joined(KeyboardWrites(KeyId(60), "0.000000"),
                     KeyboardWrites(KeyId(61), FormatFixed(49.0f * (1.0f / 127.0f), 6))));
    // The entry stays under the pressed key 60; only the note it plays and its recorded point
    // change.
    EXPECT_EQ(KeyboardTestAccess::GetPressedKeys(TheKeyboard()).at(60).mPlayingNote, 61);
    EXPECT_EQ(KeyboardTestAccess::GetPressedKeys(TheKeyboard()).at(60).mLastY, 39);
    // Back down onto C's bottom part, more than 10 pixels lower: C again.
    c.mouseDrag(MouseAt(c, 18.0f, 48.0f));
    // 48 - 39 = 9 lower than the point of the last change, so C# keeps sounding.
    EXPECT_TRUE(TakeCalls().empty());
    c.mouseDrag(MouseAt(c, 10.0f, 70.0f));
    // 70 - 39 = 31 is past the margin, and the velocity is 127 * 70 / 100 = 88.9, cut to 88.
    EXPECT_EQ(TakeCalls(),
              Joined(KeyboardWrites(KeyId(61), "0.000000"),
                     KeyboardWrites(KeyId(60), FormatFixed(88.0f * (1.0f / 127.0f), 6))));
    c.mouseUp(MouseAt(c, 10.0f, 70.0f));
    EXPECT_EQ(TakeCalls(), KeyboardWrites(KeyId(60), "0.000000"));
    EXPECT_TRUE(KeyboardTestAccess::GetPressedKeys(TheKeyboard()).empty());

    // More than 10 pixels sideways: C# at once.
    c.mouseDown(MouseAt(c, 3.0f, 50.0f));
    TakeCalls();
    // The height stays the same, so the sideways distance alone decides: 15 - 3 = 12.
    c.mouseDrag(MouseAt(c, 15.0f, 50.0f));
    EXPECT_EQ(TakeCalls(),
              Joined(KeyboardWrites(KeyId(60), "0.000000"),
                     KeyboardWrites(KeyId(61), FormatFixed(63.0f * (1.0f / 127.0f), 6))));
}

TEST_F(KeyboardTest, ANoteWithoutAKeyOnlyLogs)
{
    WriteWholeKeys("keys");
    Build(KeyboardXml("keys"));
    TestSupport::LogCapture capture;
    TakeCalls();
    // The arguments are the note, its velocity and the pressed key it belongs to. Note 90 is
    // beyond the last key, 72.
    TheKeyboard().NoteOnMouse(90, 100, 90);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error,
                                 "Midi Note sent not enabled on Keyboard\n[LOG] ## inKeyNum = "
                                 "90\n[LOG] ## inParentKey = 90"))
        << capture.Dump();
    // Note 61 does have a key, but nothing was pressed under it, so there is no entry to release
    // and the call ends in the log.
    TheKeyboard().NoteOffMouse(61);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(
        capture.Contains("midi", LogLevel::Error,
                         "Midi Note sent not enabled on Keyboard\n[LOG] ## inParentKey = 61"));
}

TEST_F(KeyboardTest, KeysScaleToTheKeyboardsHeight)
{
    WriteWholeKeys("keys");
    Build(R"(<keyboard title="K" x="0" y="0" w="160" h="50" param="Key60" img-path="keys"
                 midi-first="60" nb-keys="13"/>)");
    // The scale is 50 / 100, so 20 becomes 10 and 12 becomes 6. The x positions are not scaled
    // with the height.
    EXPECT_EQ(Key(62).getBounds(), juce::Rectangle<int>(KeyX(62), 0, 10, 50));
    EXPECT_EQ(Key(63).getBounds(), juce::Rectangle<int>(KeyX(63), 0, 6, 50));
    // A later change of size lays the keys out again from their pictures, with the scale 200 /
    // 100.
    TheKeyboard().setSize(160, 200);
    EXPECT_EQ(Key(62).getBounds(), juce::Rectangle<int>(KeyX(62), 0, 40, 200));
    EXPECT_EQ(Key(63).getBounds(), juce::Rectangle<int>(KeyX(63), 0, 24, 200));
}

TEST_F(KeyboardTest, EachPictureScalesByTheKeyboardsHeightOverItsOwnHeight)
{
    // C#'s pictures only 12 x 60: on a keyboard 100 high, s = 100 / 60.
    WriteWholeKeys("keys");
    juce::Image shortKey(juce::Image::ARGB, kBlackWidth, kBlackHeight, true,
                         juce::SoftwareImageType());
    shortKey.clear(shortKey.getBounds(), UpColour(61));
    WritePicture("keys", KeyFile("up", 61), shortKey);
    WritePicture("keys", KeyFile("down", 61), shortKey);
    Build(KeyboardXml("keys"));
    // 12 * 100 / 60 = 20 wide and 60 * 100 / 60 = 100 high. The pictures of note 60 are 100 high
    // already and keep their 20 x 100.
    EXPECT_EQ(Key(61).getBounds(), juce::Rectangle<int>(KeyX(61), 0, 20, 100));
    EXPECT_EQ(Key(60).getBounds(), juce::Rectangle<int>(0, 0, 20, 100));
}

TEST_F(KeyboardTest, AdjustedSpacingGivesEveryWhiteKeyTheSmallestGapAtLeastTheMinimum)
{
    WriteWholeKeys("keys");
    Build(KeyboardXml("keys", R"(adjust-spacing="1" minimal-spacing="2")"));
    // Every gap is 0, so the minimum: every white key narrower by 2 but the last one.
    for (int note : {60, 62, 64, 65, 67, 69, 71})
    {
        // The gap used is max(0, 2) = 2, and 20 - 2 = 18. It is taken from the right side, so the
        // key's x stays where it was.
        EXPECT_EQ(Key(note).getWidth(), 18) << note;
        EXPECT_EQ(Key(note).getX(), KeyX(note)) << note;
    }
    // The last white key has no white neighbour to its right, so there is no gap to make; black
    // keys are left as they are.
    EXPECT_EQ(Key(72).getWidth(), 20);
    EXPECT_EQ(Key(61).getWidth(), kBlackWidth);

    // Pictures placed 1.1 times further apart leave 2 pixels between white keys: the smallest
    // gap, kept as it is; a minimum of 3 widens the gaps by narrowing the keys.
    mBuilder.Build(R"(<gui><keyboard title="S" x="0" y="110" w="180" h="100" param="Key60"
        img-path="keys" midi-first="60" nb-keys="13" scale-keys-pos-x="1.1"
        adjust-spacing="1"/><keyboard title="M" x="0" y="200" w="180" h="100" param="Key60"
        img-path="keys" midi-first="60" nb-keys="13" scale-keys-pos-x="1.1" adjust-spacing="1"
        minimal-spacing="3"/></gui>)");
    Keyboard& spread = TheKeyboard("S");
    Keyboard& wider = TheKeyboard("M");
    // 20 * 1.1 = 22 and, for the seventh white key, 120 * 1.1 = 132. The positions spread but the
    // widths stay 20, which leaves 22 - 20 = 2 between keys.
    EXPECT_EQ(spread.FindChildByName("S_62", false)->getX(), 22);
    EXPECT_EQ(spread.FindChildByName("S_71", false)->getX(), 132);
    EXPECT_EQ(spread.FindChildByName("S_64", false)->getWidth(), 20);
    // 2 pixels are there already, so a minimum of 3 takes just 1 more from each white key but the
    // last: 20 - 1 = 19.
    EXPECT_EQ(wider.FindChildByName("M_64", false)->getWidth(), 19);
    EXPECT_EQ(wider.FindChildByName("M_72", false)->getWidth(), 20);
}

TEST_F(KeyboardTest, AKeyLitFromElsewhereTakesItsPressedBoundsAndPicture)
{
    // Note 64 pressed is a wider picture.
    WriteWholeKeys("keys");
    juce::Image wide(juce::Image::ARGB, 24, kKeyHeight, true, juce::SoftwareImageType());
    wide.clear(wide.getBounds(), DownColour(64));
    WritePicture("keys", KeyFile("down", 64), wide);
    Build(KeyboardXml("keys"));
    KeyboardKey& e = Key(64);
    const int32_t id = KeyId(64);
    TakeCalls();
    // Sets the value straight in the model, without a gesture, as if it came from outside the
    // keyboard. The key learns of it through the call that follows.
    mModel.Parameter(id).mValue = 0.5f;
    e.UpdateViewFromModel(id);
    EXPECT_TRUE(e.GetToggleState());
    // The size follows the pressed picture, 24 wide, instead of the released one of 20.
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(KeyX(64), 0, 24, 100));
    juce::Image picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(KeyX(64) + 10, 80), DownColour(64));
    // Showing the parameter writes nothing back.
    EXPECT_TRUE(TakeCalls().empty());

    mModel.Parameter(id).mValue = 0.0f;
    e.UpdateViewFromModel(id);
    EXPECT_FALSE(e.GetToggleState());
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(KeyX(64), 0, 20, 100));
    picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(KeyX(64) + 10, 80), UpColour(64));
}

TEST_F(KeyboardTest, AKeyDeletedByOthersLeavesTheKeyboardPlayingTheRest)
{
    WriteWholeKeys("keys");
    Build(KeyboardXml("keys"));
    Keyboard& keyboard = TheKeyboard();
    keyboard.DeleteSmartChild(&Key(62));
    // The entry stays in the table with a null key, so code that walks the table has to check the
    // pointer.
    EXPECT_EQ(KeyboardTestAccess::GetKeys(keyboard).at(62).mKey, nullptr);
    TakeCalls();
    keyboard.NoteOnMouse(62, 100, 62);
    EXPECT_TRUE(TakeCalls().empty());
    // Lays the keys out with the gap in the table, which must not stop the others from being
    // placed and played.
    keyboard.setSize(200, 100);
    KeyboardKey& c = Key(60);
    c.mouseDown(MouseAt(c, 5.0f, 80.0f));
    EXPECT_EQ(TakeCalls(), KeyboardWrites(KeyId(60), FormatFixed(101.0f * (1.0f / 127.0f), 6)));
    // Building again brings the key back.
    keyboard.InitAsynchronouslyAtTheEnd();
    EXPECT_NE(KeyboardTestAccess::GetKeys(keyboard).at(62).mKey, nullptr);
    // The rebuild must not leave a second set beside the first: the count is 13 again.
    EXPECT_EQ(keyboard.GetSmartChildCount(), 13u);
}

TEST_F(KeyboardTest, ANoteHeldWhileTheKeysAreBuiltShowsAtOnce)
{
    WriteWholeKeys("keys");
    // Set before the build, and no update is sent afterwards, so the key can only have taken its
    // state from the model while it was being made.
    mModel.Parameter(KeyId(67)).mValue = 0.8f;
    Build(KeyboardXml("keys"));
    EXPECT_TRUE(Key(67).GetToggleState());
    EXPECT_FALSE(Key(65).GetToggleState());
}
} // namespace
} // namespace Kestavo::KeyboardsTest
