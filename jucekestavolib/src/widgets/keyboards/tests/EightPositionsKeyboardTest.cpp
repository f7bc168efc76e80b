/*
 * Checks the eight-position keyboard all the way from a folder of key pictures to the parameter
 * writes of a mouse gesture. The fixture writes folders of coloured pictures, builds a keyboard
 * titled K from inline XML and finds its keys by name. Tests then hand mouse events straight to a
 * key and compare the calls recorded by the parameter model, the positions of neighbouring keys
 * and the pixels of a snapshot. The folder must exist before the build, and calls recorded earlier
 * must be taken away with TakeCalls before a gesture whose writes are compared.
 */
#include "widgets/keyboards/EightPositionsKeyboard.h"

#include "KeyboardsFixture.h"
#include "LogCapture.h"
#include "widgets/keyboards/EightPositionsKeyboardKey.h"
#include "widgets/keyboards/EightPositionsKeyboardTestAccess.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <sstream>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::EightPositionsKeyboard;
using JuceKestavoLib::EightPositionsKeyboardKey;
using JuceKestavoLib::EightPositionsKeyboardTestAccess;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The test keyboard in its natural picture: white keys 20 wide and 100 high side by side (C at
// 0), black keys 12 wide and 60 high across the boundary they sit on (KeyX). A white key's upper
// picture covers its rows above 60 but where black keys lie, its lower picture the rows below;
// both are as tall as the key. Every picture is filled with a colour of its own (PositionColour),
// so that a picture of the keyboard tells which position every part shows.
constexpr int kUpperRows = 60;
// Three white keys of 20 each (C, D, E) make up the default keyboard of notes 60 to 64. A keyboard
// of this width is therefore shown at scale 1.
constexpr int kEightWidth = 60;

/** One picture's colour: the hue by position (0 .. 7) and note, dark for black keys, light for
    upper parts and between for lower parts. */
juce::Colour PositionColour(int note, bool lower, int position)
{
    // Positions are 0.125 of hue apart and notes 0.02. Notes 60 to 64 add at most 0.08, so the
    // hues of one position never reach those of the next. E at position 2, for example, gets 0.25
    // + 0.08 = 0.33.
    const float hue = static_cast<float>(position) / 8.0f + 0.02f * static_cast<float>(note - 60);
    const float brightness = IsBlackKeyNote(note) ? 0.4f : lower ? 0.7f : 0.95f;
    return juce::Colour::fromHSV(hue, 0.6f, brightness, 1.0f);
}

/** Whether a black key of 60 .. 72 lies over the natural column x. */
bool UnderBlackKey(int x)
{
    for (int note = kFirstNote; note < kFirstNote + kKeyCount; ++note)
    {
        // The right edge is exclusive: C# starts at 14 and is 12 wide, so it covers columns 14 to
        // 25 and column 26 is free again.
        if (IsBlackKeyNote(note) && x >= KeyX(note) && x < KeyX(note) + kBlackWidth)
        {
            return true;
        }
    }
    return false;
}

/** Where one position's picture lies and which of its pixels are opaque (natural x, row). */
struct PictureShape
{
    // The left edge in the natural keyboard picture. WriteEightFolder also puts it into the file
    // name, which is where the keyboard reads the key's x from.
    int mX = 0;
    int mWidth = 0;
    int mHeight = 0;
    // The first argument is an x of the whole keyboard, not a column of this picture, so a rule
    // can ask UnderBlackKey directly whatever mX is. The row needs no shift, as the pictures start
    // at the top.
    std::function<bool(int, int)> mOpaque;
};

/** The standard shape of a note's part at a position; E's position 2 (the black key below it
    pressed) reaches 2 pixels further left. */
PictureShape StandardShape(int note, bool lower, int position)
{
    if (IsBlackKeyNote(note))
    {
        // Black keys have a single part and are opaque throughout; the lower flag and the position
        // make no difference to their shape.
        return {KeyX(note), kBlackWidth, kBlackHeight, [](int, int) { return true; }};
    }
    PictureShape shape{KeyX(note), kWhiteWidth, kKeyHeight, nullptr};
    if (note == 64 && position == 2)
    {
        // Moving the left edge from 40 to 38 and widening from 20 to 22 keeps the right edge at
        // 60. In the upper part the two added columns lie under D# (34 to 45) and stay
        // transparent, so they show in the lower part alone.
        shape.mX -= 2;
        shape.mWidth += 2;
    }
    if (lower)
    {
        shape.mOpaque = [](int, int y) { return y >= kUpperRows; };
    }
    else
    {
        shape.mOpaque = [](int x, int y) { return y < kUpperRows && !UnderBlackKey(x); };
    }
    return shape;
}

juce::Image ShapePicture(const PictureShape& shape, juce::Colour colour)
{
    // The image is created cleared, so pixels that the loop passes over stay fully transparent.
    // This matters for the hit tests as well as for the look, since keys are found under the
    // pointer by the alpha of their picture.
    juce::Image image(juce::Image::ARGB, shape.mWidth, shape.mHeight, true,
                      juce::SoftwareImageType());
    for (int y = 0; y < shape.mHeight; ++y)
    {
        for (int x = 0; x < shape.mWidth; ++x)
        {
            // Adding mX turns the column of this picture into the keyboard x that mOpaque expects.
            if (shape.mOpaque(shape.mX + x, y))
            {
                image.setPixelAt(x, y, colour);
            }
        }
    }
    return image;
}

using ShapeRule = std::function<PictureShape(int note, bool lower, int position)>;

/** The three calls of one key write. */
std::vector<std::string> EightPositionsWrites(int32_t id, float value)
{
    const std::string number = std::to_string(id);
    // The whole gesture is compared as text and in this order: a missing begin or end, or a value
    // written outside the pair, makes the lists differ. The value goes through FormatFixed, so
    // both sides must use the same number of decimals.
    return {"BeginEdit " + number, "SetValue " + number + " " + FormatFixed(value, 6) + " notify",
            "EndEdit " + number};
}

float VelocityValue(int velocity)
{
    // The tests compare this float for exact equality. Multiplying by the reciprocal and dividing
    // by 127 may differ in the last bit, so changing this expression can break them although the
    // velocity is right.
    return static_cast<float>(velocity) * (1.0f / 127.0f);
}

/** Writes the keyboard's corner of a picture, four times larger over grey, to
    $VELTRANE_SHOT_DIR/fileName when that variable names a folder, to be looked at by eye; without
    it nothing is written. */
void KeepShot(const juce::Image& picture, const std::string& fileName)
{
    const char* shots = std::getenv("VELTRANE_SHOT_DIR");
    if (shots == nullptr)
    {
        return;
    }
    constexpr int kZoom = 4;
    // The area is 120 by 200, twice the default keyboard in both directions, so the enlarged file
    // measures 480 by 800 pixels.
    const juce::Rectangle<int> area(0, 0, 2 * kEightWidth, 2 * kKeyHeight);
    juce::Image large(juce::Image::ARGB, area.getWidth() * kZoom, area.getHeight() * kZoom, true,
                      juce::SoftwareImageType());
    {
        // The block ends the life of the Graphics object before the picture is encoded, so that
        // all drawing has reached the image by then.
        juce::Graphics g(large);
        g.fillAll(juce::Colour(0xFF808080u));
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        g.drawImage(picture, 0, 0, large.getWidth(), large.getHeight(), area.getX(), area.getY(),
                    area.getWidth(), area.getHeight());
    }
    const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
    // A juce::FileOutputStream on an existing file starts writing at its end. Without the deletion
    // a second run would append its picture behind the old one, and a viewer would go on showing
    // the old one.
    target.deleteFile();
    juce::FileOutputStream out(target);
    juce::PNGImageFormat().writeImageToStream(large, out);
}

/** Eight-position keyboards built from inline GUI XML over key folders written into the
    fixture's temporary resource folder; both parts of a key follow their parameter, as the
    plug-in's parameter manager tells every view of a parameter. */
class EightKeyboardTest : public KeyboardsFixture
{
protected:
    EightKeyboardTest() { mModel.mNotifyOtherViews = true; }

    /** A key folder of notes first .. last: an empty "info.txt" and one directory per note, with
        eight positions of an upper and a lower picture per white key and two positions per
        black key. */
    void WriteEightFolder(const std::string& folder, int first = 60, int last = 64,
                          const ShapeRule& rule = StandardShape)
    {
        // The keyboard's folder is recognised by this file; its content does not matter, but
        // without it the build ends with "key folder not found".
        mImages.Write(folder + "/info.txt", "");
        for (int note = first; note <= last; ++note)
        {
            const std::string directory = folder + "/key_" + std::to_string(note) + "/";
            const bool black = IsBlackKeyNote(note);
            // The default range gives 3 white keys with 8 positions of 2 parts and 2 black keys
            // with 2 positions of 1 part: 48 + 4 = 52 pictures.
            for (int position = 0; position < (black ? 2 : 8); ++position)
            {
                for (const bool lower : {false, true})
                {
                    if (black && lower)
                    {
                        continue;
                    }
                    const PictureShape shape = rule(note, lower, position);
                    const std::string part = black ? "" : lower ? "lower_" : "upper_";
                    // File names count positions from 1 while the code counts from 0. E's lower
                    // picture at position 2 is therefore key_64/lower_pos_3_x_38.png, with the
                    // shifted x of StandardShape.
                    WritePicture(directory,
                                 part + "pos_" + std::to_string(position + 1) + "_x_" +
                                     std::to_string(shape.mX) + ".png",
                                 ShapePicture(shape, PositionColour(note, lower, position)));
                }
            }
        }
    }

    static std::string EightXml(const std::string& folder, const std::string& attributes = {},
                                int midiFirst = 60, int keyCount = 5, int width = kEightWidth,
                                int height = kKeyHeight)
    {
        // The parameter is fixed to Key60, the one of the first key; the other keys follow from it
        // by their rank. A test that passes another midiFirst has to keep this in mind. Extra
        // attributes go last and must not repeat one that is already here.
        return R"(<eight-positions-keyboard title="K" x="0" y="0" w=")" + std::to_string(width) +
               R"(" h=")" + std::to_string(height) + R"(" param="Key60" img-path=")" + folder +
               R"(" midi-first=")" + std::to_string(midiFirst) + R"(" nb-keys=")" +
               std::to_string(keyCount) + "\" " + attributes + "/>";
    }

    EightPositionsKeyboard& Eight()
    {
        auto* keyboard = dynamic_cast<EightPositionsKeyboard*>(mBuilder.Find("K"));
        // The cast yields null both when nothing is titled K and when it is a widget of another
        // type. Throwing ends the test with a message, where a null reference would crash the
        // whole run.
        if (keyboard == nullptr)
        {
            throw std::runtime_error("no eight-position keyboard K");
        }
        return *keyboard;
    }

    EightPositionsKeyboardKey& Part(int note, const char* part)
    {
        // The keys are children of the inner holder, not of the keyboard itself, and are found by
        // the name the keyboard gives them, such as K_62_Upper. Asking for the lower part of a
        // black key throws, as there is none.
        auto* key = dynamic_cast<EightPositionsKeyboardKey*>(
            EightPositionsKeyboardTestAccess::GetTransformed(Eight()).FindChildByName(
                "K_" + std::to_string(note) + "_" + part, false));
        if (key == nullptr)
        {
            throw std::runtime_error("no key " + std::to_string(note) + part);
        }
        return *key;
    }

    EightPositionsKeyboardKey& Upper(int note) { return Part(note, "Upper"); }

    EightPositionsKeyboardKey& Lower(int note) { return Part(note, "Lower"); }

    /** A mouse event on a key at a point of the natural keyboard picture. */
    static juce::MouseEvent At(EightPositionsKeyboardKey& key, int x, int y)
    {
        // Subtracting the key's corner gives coordinates local to the key: (25, 80) is (5, 80) on
        // D. The result may lie outside the key, which the glides need. The corner is read at the
        // time of the call, because a key can move with its position, as E does from 40 to 38.
        return MouseAt(key, static_cast<float>(x - key.getX()), static_cast<float>(y - key.getY()));
    }

    // The keyboard sits at (0, 0) of the root, so pixel coordinates of the picture are keyboard
    // coordinates. At scale 1 they are also those of the natural picture.
    juce::Image Shot() { return mRoot.createComponentSnapshot(mRoot.getLocalBounds()); }
};

// The trailing blank belongs to the message: the path of the refused file follows directly after
// it.
constexpr const char* kEightPositionsMalformed =
    "EightPositionsKeyboard bitmap name not well formed : "
    "key_up_MIDI_bounds_POSXSTART_POSXEND ";

/** One folder of the folder rules: the standard folder "eight" of notes 60 .. 64, changed. */
struct EightPositionsFolderCase
{
    // Shown as the name of the case through the output operator below.
    const char* mName;
    /** Files added (a white key's picture each), relative to the folder. */
    std::vector<std::string> mExtraFiles;
    /** Directories added, relative to the folder. */
    std::vector<std::string> mExtraDirectories;
    /** A note whose directory is left out; 0: none. */
    int mMissingNote = 0;
    // The file is written with the rest of the folder and then removed, so that nothing else
    // differs from the folder that builds.
    bool mWithoutInfo = false;
    /** The start of the refusal ("{path}" stands for the folder's path); empty: it builds. */
    std::string mError;
};

std::ostream& operator<<(std::ostream& out, const EightPositionsFolderCase& folderCase)
{
    // GoogleTest prints a parameter through this operator when a case fails; without it the
    // message would be a dump of the struct's bytes.
    return out << folderCase.mName;
}

// Texts end at an opening bracket or earlier because only the start of the message is compared.
// "stoi" and "vector" are the beginnings of exception texts of the standard library, so those rows
// depend on the library used. In the count rows 5 comes from the XML, and the other number tells
// how far the scan got: 4 without note 63, 0 when it ended before the first key.
const EightPositionsFolderCase kEightPositionsFolderCases[] = {
    {"AnEmptyInfoFileIsEnough", {}, {}, 0, false, ""},
    {"WithoutInfoTheFolderIsNotFound",
     {},
     {},
     0,
     true,
     "EightPositionsKeyboard: key folder not found: eight("},
    // Outside the range even a malformed name is not read.
    {"NotesOutsideTheRangeAreIgnored",
     {"key_50/side_x_1.png", "key_70/side_x_1.png"},
     {},
     0,
     false,
     ""},
    {"FilesBesideTheKeyDirectoriesAreSkipped", {"readme.txt", "key_61.png"}, {}, 0, false, ""},
    {"ANameOfNeitherFormIsRefused",
     {"key_62/side_x_1.png"},
     {},
     0,
     false,
     std::string(kEightPositionsMalformed) + "{path}/key_62/side_x_1.png("},
    {"APositionAboveEightIsRefused",
     {"key_62/upper_pos_9_x_20.png"},
     {},
     0,
     false,
     std::string(kEightPositionsMalformed) + "{path}/key_62/upper_pos_9_x_20.png("},
    {"APositionZeroIsRefused",
     {"key_61/pos_0_x_14.png"},
     {},
     0,
     false,
     std::string(kEightPositionsMalformed) + "{path}/key_61/pos_0_x_14.png("},
    {"ANegativePositionIsRefused",
     {"key_61/pos_-3_x_14.png"},
     {},
     0,
     false,
     std::string(kEightPositionsMalformed) + "{path}/key_61/pos_-3_x_14.png("},
    {"AMissingNoteIsACountMismatch",
     {},
     {},
     63,
     false,
     "Nb keys in xml (5) is different of nb resources files (4)("},
    // "images" comes before every "key_" directory: nothing is read.
    {"AFolderThatIsNoKeyEndsTheScan",
     {},
     {"images"},
     0,
     false,
     "Nb keys in xml (5) is different of nb resources files (0)("},
    // Bytes above "key_": the scan ends after the keys.
    {"ANoKeyFolderOfAnyBytesAfterTheKeysEndsTheScanThere", {}, {"\xff\xfe"}, 0, false, ""},
    // The standard conversions' errors, which stop the build.
    {"ANoteBeyondTheIntRangeStopsTheBuild", {}, {"key_99999999999"}, 0, false, "stoi"},
    {"ANoteWithoutDigitsStopsTheBuild", {}, {"key_C4"}, 0, false, "stoi"},
    {"APositionBeyondTheIntRangeStopsTheBuild",
     {"key_62/upper_pos_99999999999_x_20.png"},
     {},
     0,
     false,
     "stoi"},
    {"AnXBeyondTheIntRangeStopsTheBuild",
     {"key_62/upper_pos_1_x_99999999999.png"},
     {},
     0,
     false,
     "stoi"},
    {"AKeyDirectoryWithoutNoteIsARangeError", {}, {"key"}, 0, false, "vector"},
    {"ADirectoryOfSeparatorsOnlyIsARangeError", {}, {"___"}, 0, false, "vector"},
    // Digits ending at a byte above 0x7F: note 6, outside the range.
    {"ANoteOfAnyBytesIsReadAsFarAsItsDigits", {"key_6\x80/\x01.png"}, {}, 0, false, ""},
};

// EightKeyboardTest is already a GoogleTest fixture, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EightKeyFolderRules : public EightKeyboardTest,
                            public ::testing::WithParamInterface<EightPositionsFolderCase>
{
};

TEST_P(EightKeyFolderRules, AreReadAsTheNamesSay)
{
    const EightPositionsFolderCase& folderCase = GetParam();
    // The complete folder is written first and then altered: removals come next, additions last.
    // Each row thus differs from a folder that builds only by what it names.
    WriteEightFolder("eight");
    if (folderCase.mWithoutInfo)
    {
        std::filesystem::remove(mImages.Path() / "eight" / "info.txt");
    }
    if (folderCase.mMissingNote != 0)
    {
        std::filesystem::remove_all(mImages.Path() / "eight" /
                                    ("key_" + std::to_string(folderCase.mMissingNote)));
    }
    for (const std::string& file : folderCase.mExtraFiles)
    {
        // Each added file is a valid picture, so a refusal can come from its name or place but not
        // from its content.
        WritePicture("eight", file, ShapePicture(StandardShape(60, false, 0), UpColour(60)));
    }
    for (const std::string& directory : folderCase.mExtraDirectories)
    {
        std::filesystem::create_directories(mImages.Path() / "eight" / directory);
    }
    const std::string error = BuildError(EightXml("eight"));
    if (!folderCase.mError.empty())
    {
        std::string expected = folderCase.mError;
        if (const size_t at = expected.find("{path}"); at != std::string::npos)
        {
            // 6 is the length of "{path}". The absolute path is known only at run time, since the
            // fixture's resource folder is a temporary one.
            expected.replace(at, 6, (mImages.Path() / "eight").string());
        }
        EXPECT_THAT(error, StartsWith(expected));
        // A refused build must not leave a keyboard behind. The return below keeps refusals apart
        // from the rows that build, whose keys are checked after it.
        EXPECT_EQ(mBuilder.Find("K"), nullptr);
        return;
    }
    ASSERT_EQ(error, "");
    const auto& keys = EightPositionsKeyboardTestAccess::GetKeys(Eight());
    // The keys are ordered by note and distinct. Five of them, the first 60 and the last 64, can
    // only be 60, 61, 62, 63 and 64, so no stray folder has slipped in.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys.begin()->first, 60);
    EXPECT_EQ(keys.rbegin()->first, 64);
}

INSTANTIATE_TEST_SUITE_P(EightPositionsKeyboard, EightKeyFolderRules,
                         ::testing::ValuesIn(kEightPositionsFolderCases), NameOfRow());

struct EightPositionsDescriptionCase
{
    // Each row breaks one rule of the description. The element is written out in full instead of
    // using EightXml, because that helper always writes the attributes that some rows leave out.
    const char* mName;
    std::string mElement;
    std::string mError;
};

std::ostream& operator<<(std::ostream& out, const EightPositionsDescriptionCase& description)
{
    return out << description.mName;
}

// The folder "nofolder" exists nowhere: refusals of the count come before any scan.
const EightPositionsDescriptionCase kEightPositionsDescriptionCases[] = {
    {"NegativeKeyCount",
     R"(<eight-positions-keyboard title="K" param="Key60" img-path="nofolder" midi-first="60"
         nb-keys="-1"/>)",
     "EightPositionsKeyboard K: nb-keys must be between 1 and 128("},
    {"NoKeys",
     R"(<eight-positions-keyboard title="K" param="Key60" img-path="nofolder" midi-first="60"
         nb-keys="0"/>)",
     "EightPositionsKeyboard K: nb-keys must be between 1 and 128("},
    {"MoreKeysThanNotes",
     R"(<eight-positions-keyboard title="K" param="Key60" img-path="nofolder" midi-first="0"
         nb-keys="129"/>)",
     "EightPositionsKeyboard K: nb-keys must be between 1 and 128("},
    {"FolderFoundNowhere",
     R"(<eight-positions-keyboard title="K" param="Key60" img-path="nofolder" midi-first="60"
         nb-keys="5"/>)",
     "EightPositionsKeyboard: key folder not found: nofolder("},
    {"NoImagePath", R"(<eight-positions-keyboard title="K" param="Key60" midi-first="60"
         nb-keys="5"/>)",
     "Attribute (img-path) required not defined("},
    {"NoFirstNote", R"(<eight-positions-keyboard title="K" param="Key60" img-path="eight"
         nb-keys="5"/>)",
     "Attribute (midi-first) required not defined("},
    {"NoKeyCount", R"(<eight-positions-keyboard title="K" param="Key60" img-path="eight"
         midi-first="60"/>)",
     "Attribute (nb-keys) required not defined("},
    {"NoParameter", R"(<eight-positions-keyboard title="K" img-path="eight" midi-first="60"
         nb-keys="5"/>)",
     "Attribute (param) required not defined("},
    {"KeyCountThatIsNoNumber", R"(<eight-positions-keyboard title="K" param="Key60"
         img-path="eight" midi-first="60" nb-keys="many"/>)",
     "EightPositionsKeyboard K: nb-keys is not a decimal integer: many("},
    {"BlackKeyHeightThatIsNoNumber", R"(<eight-positions-keyboard title="K" param="Key60"
         img-path="eight" midi-first="60" nb-keys="5" black-key-height="tall"/>)",
     "EightPositionsKeyboard K: black-key-height is not a decimal integer: tall("},
    {"ADiscreteKeyParameter", R"(<eight-positions-keyboard title="K" x="0" y="0" w="60" h="100"
         param="Discrete" img-path="eight" midi-first="60" nb-keys="5"/>)",
     "Do not use a discrete parameter for EightPositionsKeyboard keys - it makes the top part of "
     "the keys inactive due to a velocity < 0.5("},
};

class EightKeyboardDescriptions
    : public EightKeyboardTest,
      public ::testing::WithParamInterface<EightPositionsDescriptionCase>
{
};

TEST_P(EightKeyboardDescriptions, AreRefusedWithTheirTexts)
{
    // A good folder "eight" is present for all rows, so rows that use it fail for the attribute
    // alone and not for the lack of pictures.
    WriteEightFolder("eight");
    EXPECT_THAT(BuildError(GetParam().mElement), StartsWith(GetParam().mError));
    // No half-built keyboard: none of its keys was kept.
    if (auto* keyboard = dynamic_cast<EightPositionsKeyboard*>(mBuilder.Find("K")))
    {
        // Either outcome is accepted, no keyboard at all or one without keys. What must not happen
        // is that some keys were added before the refusal.
        EXPECT_EQ(EightPositionsKeyboardTestAccess::GetTransformed(*keyboard).GetSmartChildCount(),
                  0u);
    }
}

INSTANTIATE_TEST_SUITE_P(EightPositionsKeyboard, EightKeyboardDescriptions,
                         ::testing::ValuesIn(kEightPositionsDescriptionCases), NameOfRow());

TEST_F(EightKeyboardTest, AFolderThatIsNoKeyIsLoggedAndEndsTheScan)
{
    WriteEightFolder("eight");
    std::filesystem::create_directories(mImages.Path() / "eight" / "images");
    // The capture has to exist before the build, as it is asked for a line that the scan logs. The
    // build's error text is ignored here; the folder cases check it.
    TestSupport::LogCapture capture;
    (void)BuildError(EightXml("eight"));
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Error,
                         "Folder found in EightPositionsKeyboard path is not a key : images"))
        << capture.Dump();
}

TEST_F(EightKeyboardTest, KeysAreNamedBoundAndReadFromTheirPositions)
{
    WriteEightFolder("eight");
    Build(EightXml("eight"));
    EightPositionsKeyboard& keyboard = Eight();
    EXPECT_EQ(keyboard.GetListenerName(), "K_Listener");
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetFirstParamId(keyboard), kFirstKeyId);
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetMidiFirst(keyboard), 60);

    // A black key with two positions and no lower key; a two-part white key with eight.
    const EightPositionsKeyboard::PositionKeyInfo& black =
        EightPositionsKeyboardTestAccess::GetKeys(keyboard).at(61);
    EXPECT_EQ(black.mLowerKey, nullptr);
    ASSERT_NE(black.mUpperKey, nullptr);
    EXPECT_EQ(black.mUpperKey->GetPositionPaths().size(), 2u);
    const std::string folder = (mImages.Path() / "eight").string();
    EXPECT_EQ(black.mUpperPaths[1], folder + "/key_61/pos_2_x_14.png");
    // The entry has room for eight positions whatever the key has. Slots without a picture stay
    // empty, whereas GetPositionPaths of the key lists just the two real ones.
    EXPECT_EQ(black.mUpperPaths[2], "");
    EXPECT_EQ(black.mPosX[0], 14);
    EXPECT_EQ(black.mWidth[1], kBlackWidth);
    EXPECT_EQ(black.mUpperHeight[1], kBlackHeight);
    const EightPositionsKeyboard::PositionKeyInfo& white =
        EightPositionsKeyboardTestAccess::GetKeys(keyboard).at(60);
    ASSERT_NE(white.mLowerKey, nullptr);
    EXPECT_EQ(white.mUpperKey->GetPositionPaths().size(), 8u);
    EXPECT_EQ(white.mLowerKey->GetPositionPaths().size(), 8u);
    EXPECT_EQ(white.mLowerPaths[7], folder + "/key_60/lower_pos_8_x_0.png");
    EXPECT_EQ(white.mUpperPaths[7], folder + "/key_60/upper_pos_8_x_0.png");
    EXPECT_EQ(white.mLowerHeight[7], kKeyHeight);
    // The left edge and width are kept per position, taken from the file name and from the
    // picture. For E at position 2 they are 38 and 22 instead of 40 and 20.
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetKeys(keyboard).at(64).mPosX[2], 38);
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetKeys(keyboard).at(64).mWidth[2], 22);

    // Upper keys for every note, lower keys for the white ones, bound to first + rank.
    SmartComponent& transformed = EightPositionsKeyboardTestAccess::GetTransformed(keyboard);
    EXPECT_EQ(transformed.getName().toStdString(), "K_Transformed");
    EXPECT_EQ(transformed.getParentComponent(), &keyboard);
    EXPECT_TRUE(transformed.isVisible());
    EXPECT_EQ(transformed.GetSmartChildCount(), 5u + 3u);
    for (int note = 60; note <= 64; ++note)
    {
        SCOPED_TRACE(note);
        // Black keys are checked through their upper part alone; calling Lower for them would
        // throw.
        std::vector<EightPositionsKeyboardKey*> parts{&Upper(note)};
        if (!IsBlackKeyNote(note))
        {
            parts.push_back(&Lower(note));
        }
        for (EightPositionsKeyboardKey* key : parts)
        {
            EXPECT_EQ(key->GetMidiNote(), note);
            // Both parts of a white key are bound to the same parameter, that of the note. This is
            // why pressing one part also has to move the other.
            EXPECT_EQ(key->GetParamIdFromIdx(0), KeyId(note));
            EXPECT_TRUE(key->GetPressClick());
            EXPECT_TRUE(key->IsToggle());
            EXPECT_TRUE(key->GetHitEverywhere());
            EXPECT_TRUE(key->isVisible());
            EXPECT_EQ(key->GetPosition(), 0);
            EXPECT_EQ(key->getBounds(),
                      juce::Rectangle<int>(KeyX(note), 0,
                                           IsBlackKeyNote(note) ? kBlackWidth : kWhiteWidth,
                                           IsBlackKeyNote(note) ? kBlackHeight : kKeyHeight));
            // The keyboard must be registered exactly once with each key to hear about its
            // presses.
            EXPECT_EQ(key->GetListeners().count(&keyboard), 1u);
        }
    }

    // The holder at the natural size, scaled by width / total width; the keyboard itself is
    // laid out proportionally once built.
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetTotalWidth(keyboard), kEightWidth);
    EXPECT_EQ(transformed.getBounds(), juce::Rectangle<int>(0, 0, kEightWidth, kKeyHeight));
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetScale(keyboard), 1.0f);
    EXPECT_EQ(keyboard.GetResizeMode(), SmartComponent::kResizeProportional);

    // What the user sees: every part at position 0.
    const juce::Image picture = Shot();
    KeepShot(picture, "eight-positions-keyboard.png");
    // The points avoid overlaps: row 80 belongs to lower parts, x = 5 is left of C# (14 to 25), x
    // = 20 lies on C#, and x = 55 is right of D# (34 to 45).
    EXPECT_EQ(picture.getPixelAt(5, 80), PositionColour(60, true, 0));
    EXPECT_EQ(picture.getPixelAt(5, 30), PositionColour(60, false, 0));
    EXPECT_EQ(picture.getPixelAt(20, 30), PositionColour(61, false, 0));
    EXPECT_EQ(picture.getPixelAt(55, 30), PositionColour(64, false, 0));
}

TEST_F(EightKeyboardTest, TheHolderIsScaledToTheWidthTimesTheKeysPositionFactor)
{
    WriteEightFolder("eight");
    Build(EightXml("eight", R"(scale-keys-pos-x="1.5")", 60, 5, 2 * kEightWidth, 300));
    EightPositionsKeyboard& keyboard = Eight();
    // The width of 120 over the natural 60 gives 2. The position factor 1.5 is kept apart and
    // multiplied in only for the holder's transform, hence the 3 below. The holder's width stays
    // natural, while its height is that of the keyboard.
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetScale(keyboard), 2.0f);
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetScaleKeysPosX(keyboard), 1.5f);
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetTransformed(keyboard).getBounds(),
              juce::Rectangle<int>(0, 0, kEightWidth, 300));
    EXPECT_TRUE(EightPositionsKeyboardTestAccess::GetTransformed(keyboard).getTransform() ==
                juce::AffineTransform::scale(3.0f));
    const juce::Image picture = Shot();
    // Picture points are natural points times 3: (5, 80) on C's lower part is found at (15, 240),
    // and (30, 30), between the two black keys, at (90, 90).
    EXPECT_EQ(picture.getPixelAt(3 * 5, 3 * 80), PositionColour(60, true, 0));
    EXPECT_EQ(picture.getPixelAt(3 * 30, 3 * 30), PositionColour(62, false, 0));

    // A resize scales again; the keys keep their natural bounds.
    keyboard.setSize(kEightWidth, 300);
    // The width is back at 60, so the scale is 1 and only the factor 1.5 is left in the transform.
    // The keys are not touched by a resize; the holder's transform does all the work.
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetScale(keyboard), 1.0f);
    EXPECT_TRUE(EightPositionsKeyboardTestAccess::GetTransformed(keyboard).getTransform() ==
                juce::AffineTransform::scale(1.5f));
    EXPECT_EQ(Upper(62).getBounds(), juce::Rectangle<int>(20, 0, kWhiteWidth, kKeyHeight));
}

TEST_F(EightKeyboardTest, StoredPathsKeepTheSizeFolderPlaceholder)
{
    // The image manager is a singleton and the folder can be found only once the size is set, so
    // this comes before the build.
    JuceKestavoLib::KestavoImageManager::GetInstance().SetSizeFolder("100p");
    WriteEightFolder("sized/100p/keys");
    Build(EightXml("sized/__SIZE__/keys"));
    const std::string stored = (mImages.Path() / "sized/__SIZE__/keys").string();
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetKeys(Eight()).at(62).mUpperPaths[0],
              stored + "/key_62/upper_pos_1_x_20.png");
    // The stored path keeps the placeholder and GetKeyPositionImagePath puts the current size in
    // when asked. Storing the resolved path would tie the key to the size that was set while it
    // was built.
    EXPECT_EQ(Upper(62).GetPositionPaths()[0], stored + "/key_62/upper_pos_1_x_20.png");
    EXPECT_EQ(Upper(62).GetKeyPositionImagePath(0),
              (mImages.Path() / "sized/100p/keys").string() + "/key_62/upper_pos_1_x_20.png");
    EXPECT_EQ(Shot().getPixelAt(30, 30), PositionColour(62, false, 0));
}

TEST_F(EightKeyboardTest, PressedNeighboursMoveTheNextWhiteKeyToItsPositions)
{
    WriteEightFolder("eight");
    Build(EightXml("eight"));
    const auto positions = [this](int note)
    {
        // The -1 stands for a black key's missing lower part, so that both kinds of key can be
        // compared as a pair without Lower throwing.
        return std::pair{Upper(note).GetPosition(),
                         IsBlackKeyNote(note) ? -1 : Lower(note).GetPosition()};
    };

    // D# down: E shows position 2 (the black key below it pressed), its wider picture.
    Upper(63).mouseDown(At(Upper(63), 40, 30));
    EXPECT_EQ(positions(63), std::pair(1, -1));
    // A white key's position is a sum: 1 when it is pressed itself, 2 when the black key below it
    // is pressed and 4 when the white key below it is. That gives the eight values 0 to 7; a black
    // key knows only 0 and 1.
    EXPECT_EQ(positions(64), std::pair(2, 2));
    EXPECT_EQ(Upper(64).getBounds(), juce::Rectangle<int>(38, 0, 22, kKeyHeight));
    EXPECT_EQ(Lower(64).getBounds(), juce::Rectangle<int>(38, 0, 22, kKeyHeight));
    // The effect goes upwards only: D lies below D# and stays where it was.
    EXPECT_EQ(positions(62), std::pair(0, 0));
    juce::Image picture = Shot();
    KeepShot(picture, "eight-positions-keyboard-d-sharp.png");
    EXPECT_EQ(picture.getPixelAt(40, 30), PositionColour(63, false, 1));
    EXPECT_EQ(picture.getPixelAt(55, 30), PositionColour(64, false, 2));
    EXPECT_EQ(picture.getPixelAt(50, 80), PositionColour(64, true, 2));

    // D down as well: E at 2 + 4, D at 1.
    Upper(62).mouseDown(At(Upper(62), 30, 30));
    EXPECT_EQ(positions(62), std::pair(1, 1));
    // D# adds 2 and D adds 4. D itself shows 1, as neither C# nor C is pressed.
    EXPECT_EQ(positions(64), std::pair(6, 6));
    EXPECT_TRUE(Upper(64).GetLeftWhitePressed());
    EXPECT_TRUE(Lower(64).GetLeftBlackPressed());
    // At position 6 the standard shape applies again, so the bounds must return from 38 and 22 to
    // 40 and 20. A key that kept the earlier bounds would draw its picture in the wrong place.
    EXPECT_EQ(Upper(64).getBounds(), juce::Rectangle<int>(40, 0, kWhiteWidth, kKeyHeight));
    picture = Shot();
    KeepShot(picture, "eight-positions-keyboard-d-and-d-sharp.png");
    EXPECT_EQ(picture.getPixelAt(55, 30), PositionColour(64, false, 6));
    EXPECT_EQ(picture.getPixelAt(50, 80), PositionColour(64, true, 6));
    EXPECT_EQ(picture.getPixelAt(30, 30), PositionColour(62, false, 1));
    EXPECT_EQ(picture.getPixelAt(30, 80), PositionColour(62, true, 1));

    // Both released: E back at 0.
    Upper(63).mouseUp(At(Upper(63), 40, 30));
    Upper(62).mouseUp(At(Upper(62), 30, 30));
    // Each release takes away its own share, so E passes from 6 over 4 back to 0. The list of
    // pressed keys has to be empty too, or a later glide would start from a stale press.
    EXPECT_EQ(positions(64), std::pair(0, 0));
    EXPECT_EQ(positions(62), std::pair(0, 0));
    EXPECT_EQ(positions(63), std::pair(0, -1));
    EXPECT_TRUE(EightPositionsKeyboardTestAccess::GetPressedKeys(Eight()).empty());
    picture = Shot();
    EXPECT_EQ(picture.getPixelAt(55, 30), PositionColour(64, false, 0));
    EXPECT_EQ(picture.getPixelAt(30, 80), PositionColour(62, true, 0));
}

TEST_F(EightKeyboardTest, ANoteHeldWhileTheKeysAreBuiltShowsWithItsNeighbour)
{
    WriteEightFolder("eight");
    // The value is set before the build and no mouse event follows. The keys must therefore take
    // their first position from the parameter, and E must learn of D# although no press was ever
    // reported.
    mModel.Parameter(KeyId(63)).mValue = 0.5f;
    Build(EightXml("eight"));
    EXPECT_EQ(Upper(63).GetPosition(), 1);
    EXPECT_EQ(Upper(64).GetPosition(), 2);
    EXPECT_EQ(Shot().getPixelAt(55, 30), PositionColour(64, false, 2));
}

TEST_F(EightKeyboardTest, OnAKeyboardWhoseHighestKeyIsBlackTheWhiteKeyBelowChangesAlone)
{
    WriteEightFolder("eight", 60, 61);
    // The width 26 is the right edge of C# (14 + 12), which keeps the scale at 1.
    Build(EightXml("eight", {}, 60, 2, 26));
    Lower(60).mouseDown(At(Lower(60), 10, 80));
    EXPECT_EQ(Upper(60).GetPosition(), 1);
    EXPECT_EQ(Lower(60).GetPosition(), 1);
    // The next key above C is black and has no position for a pressed white neighbour, and there
    // is no white key after it. The press must neither change C# nor look past the end of the
    // keys.
    EXPECT_EQ(Upper(61).GetPosition(), 0);
    EXPECT_FALSE(Upper(61).GetLeftWhitePressed());
    Lower(60).mouseUp(At(Lower(60), 10, 80));
    EXPECT_EQ(Upper(60).GetPosition(), 0);
}

TEST_F(EightKeyboardTest, TheBringToFrontOrderPutsInnerUpperPartsOverTheirNeighbours)
{
    WriteEightFolder("eight");
    Build(EightXml("eight"));
    const std::vector<std::string> stack =
        ExpectedKeyStack(60, 5,
                         [](int note, bool lower)
                         { return "K_" + std::to_string(note) + (lower ? "_Lower" : "_Upper"); });
    std::vector<std::string> actual;
    SmartComponent& transformed = EightPositionsKeyboardTestAccess::GetTransformed(Eight());
    for (int i = 0; i < transformed.getNumChildComponents(); ++i)
    {
        // JUCE numbers child components from back to front, so the list runs from the rearmost key
        // to the foremost and its last entry is the part drawn on top.
        actual.push_back(transformed.getChildComponent(i)->getName().toStdString());
    }
    EXPECT_EQ(actual, stack);
    EXPECT_EQ(actual.back(), "K_62_Lower");
}

struct EightPositionsVelocityCase
{
    // Each row is one press: the attributes and the keyboard height decide how the row mY, counted
    // from the top of the key, turns into mVelocity.
    const char* mName;
    std::string mAttributes;
    int mHeight;
    int mNote;
    bool mLower;
    int mY;
    int mVelocity;
};

std::ostream& operator<<(std::ostream& out, const EightPositionsVelocityCase& velocity)
{
    return out << velocity.mName;
}

// The velocity is 127 times the row over the playable height, cut to an integer and at least 1: 50
// of 100 gives 63.5, so 63. A black key's playable height is its own 60 times a ratio. With
// black-key-height 60 on a keyboard 120 high the ratio is 0.5, so row 30 is already the full 127
// and row 15 gives 63.
const EightPositionsVelocityCase kEightPositionsVelocityCases[] = {
    {"WhiteAtTheTopWritesOne", "", 100, 60, false, 0, 1},
    {"WhiteAtItsBottomWritesFull", "", 100, 60, true, 100, 127},
    {"WhiteHalfWayDown", "", 100, 62, true, 50, 63},
    {"BlackAtHalfItsHeightWithItsHeightGiven", R"(black-key-height="60")", 120, 61, false, 30, 127},
    {"BlackAtAQuarterWithItsHeightGiven", R"(black-key-height="60")", 120, 63, false, 15, 63},
    // Without it, a picture opaque down to its last row: the whole key's height.
    {"BlackAtHalfItsHeightReadFromItsPicture", "", 100, 61, false, 30, 63},
};

class EightKeyVelocities : public EightKeyboardTest,
                           public ::testing::WithParamInterface<EightPositionsVelocityCase>
{
};

TEST_P(EightKeyVelocities, AreWrittenAsOneGestureAfterTheLogLine)
{
    const EightPositionsVelocityCase& velocity = GetParam();
    WriteEightFolder("eight");
    Build(EightXml("eight", velocity.mAttributes, 60, 5, kEightWidth, velocity.mHeight));
    TestSupport::LogCapture capture;
    // The callback runs at the moment the parameter changes and asks whether the log line is there
    // already. This checks the order of the two, which looking at the log afterwards could not.
    bool loggedFirst = false;
    mModel.mOnChange = [&](int32_t)
    {
        loggedFirst =
            capture.Contains("gui_event", LogLevel::Notice, "EightPositionsKeyboard key clicked");
    };
    // Drops what was recorded during the build, so that the next TakeCalls returns the writes of
    // the press alone.
    TakeCalls();
    EightPositionsKeyboardKey& key =
        velocity.mLower ? Lower(velocity.mNote) : Upper(velocity.mNote);
    key.mouseDown(MouseAt(key, 6.0f, static_cast<float>(velocity.mY)));
    const int32_t id = KeyId(velocity.mNote);
    const float value = VelocityValue(velocity.mVelocity);
    EXPECT_EQ(mModel.Parameter(id).mValue, value);
    EXPECT_EQ(TakeCalls(), EightPositionsWrites(id, value));
    EXPECT_TRUE(loggedFirst);
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Notice,
                                 "EightPositionsKeyboard key clicked, param:Key" +
                                     std::to_string(velocity.mNote) +
                                     " velocity:" + Streamed(value)))
        << capture.Dump();
    // The upper part is asked even when the lower one was pressed: its toggle state must follow
    // the shared parameter.
    EXPECT_TRUE(Upper(velocity.mNote).GetToggleState());
    key.mouseUp(MouseAt(key, 6.0f, static_cast<float>(velocity.mY)));
    // The release is a gesture of its own with begin and end, not just a value of 0 added to the
    // press.
    EXPECT_EQ(TakeCalls(), EightPositionsWrites(id, 0.0f));
    EXPECT_FALSE(Upper(velocity.mNote).GetToggleState());
    EXPECT_TRUE(EightPositionsKeyboardTestAccess::GetPressedKeys(Eight()).empty());
}

INSTANTIATE_TEST_SUITE_P(EightPositionsKeyboard, EightKeyVelocities,
                         ::testing::ValuesIn(kEightPositionsVelocityCases), NameOfRow());

TEST_F(EightKeyboardTest, TheFirstBlackPressReadsTheBlackKeysHeightFromItsPicture)
{
    // C#'s released picture: 60 rows, the upper 30 opaque (a pixel of alpha 1 is enough).
    WriteEightFolder("eight");
    // This replaces the picture that WriteEightFolder has just written under the same name, so it
    // has to come second.
    WritePicture("eight/key_61", "pos_1_x_14.png",
                 []
                 {
                     juce::Image image(juce::Image::ARGB, kBlackWidth, kBlackHeight, true,
                                       juce::SoftwareImageType());
                     for (int y = 0; y < 30; ++y)
                     {
                         // One column of the faintest alpha is enough to count as opaque for the
                         // height. It would not be enough for hitTest, which needs 64, but the
                         // test hands its events directly to the key.
                         image.setPixelAt(3, y, juce::Colour(0x01000000u));
                     }
                     return image;
                 }());
    Build(EightXml("eight"));
    EightPositionsKeyboard& keyboard = Eight();
    // The ratio is worked out at the first black press and not while building. The presses below
    // show in turn that a white key does not trigger this and that a second black key does not
    // repeat it.
    EXPECT_FALSE(EightPositionsKeyboardTestAccess::IsBlackKeyRatioKnown(keyboard));
    // A white press leaves it unknown.
    Upper(60).mouseDown(At(Upper(60), 5, 30));
    Upper(60).mouseUp(At(Upper(60), 5, 30));
    EXPECT_FALSE(EightPositionsKeyboardTestAccess::IsBlackKeyRatioKnown(keyboard));
    TakeCalls();
    // A quarter of the key's height is half the black part's: velocity 63.
    Upper(61).mouseDown(MouseAt(Upper(61), 6.0f, 15.0f));
    EXPECT_TRUE(EightPositionsKeyboardTestAccess::IsBlackKeyRatioKnown(keyboard));
    // 30 opaque rows of 60 give 0.5. Row 15 is then half of the playable 30 rows, which is 63.5
    // and is cut to 63.
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetBlackKeyRatio(keyboard), 0.5f);
    EXPECT_EQ(TakeCalls(), EightPositionsWrites(KeyId(61), VelocityValue(63)));
    Upper(61).mouseUp(MouseAt(Upper(61), 6.0f, 15.0f));
    // Read once: D#'s opaque picture changes nothing.
    Upper(63).mouseDown(MouseAt(Upper(63), 6.0f, 30.0f));
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetBlackKeyRatio(keyboard), 0.5f);
    TakeCalls();
    Upper(63).mouseUp(MouseAt(Upper(63), 6.0f, 30.0f));
    // With the ratio 0.5 a black key reaches 127 at row 30 of 60. The second flag and a white key
    // both leave the ratio out, and 30 of 60 gives 63.
    EXPECT_EQ(keyboard.ComputeVelocity(true, false, 30, 60), 127);
    EXPECT_EQ(keyboard.ComputeVelocity(true, true, 30, 60), 63);
    EXPECT_EQ(keyboard.ComputeVelocity(false, false, 30, 60), 63);
}

TEST_F(EightKeyboardTest, AGlideRightOntoAHigherKeyChangesTheNoteAndTheReleaseForgetsThePress)
{
    WriteEightFolder("eight");
    Build(EightXml("eight"));
    TestSupport::LogCapture capture;
    // All events of the glide go to this key, as JUCE sends the drags and the release to the
    // component that got the press, wherever the pointer has moved.
    EightPositionsKeyboardKey& c = Lower(60);
    TakeCalls();
    c.mouseDown(At(c, 10, 80));
    const EightPositionsKeyboard::PressedKey& entry =
        EightPositionsKeyboardTestAccess::GetPressedKeys(Eight()).at(60);
    EXPECT_EQ(entry.mLastX, 10);
    EXPECT_EQ(entry.mLastY, 80);
    // 80 of 100 rows give 101.6, cut to 101.
    EXPECT_EQ(TakeCalls(), EightPositionsWrites(KeyId(60), VelocityValue(101)));
    // Still on C: nothing.
    c.mouseDrag(At(c, 15, 80));
    EXPECT_TRUE(TakeCalls().empty());
    // Onto D, 80 rows down its 100.
    c.mouseDrag(At(c, 25, 80));
    // The old note is ended before the new one begins, so two notes of one pointer never sound
    // together. The order of the joined lists checks this.
    EXPECT_EQ(TakeCalls(), Joined(EightPositionsWrites(KeyId(60), 0.0f),
                                  EightPositionsWrites(KeyId(62), VelocityValue(101))));
    // The entry stays filed under 60, the key that was pressed, while mPlayingNote tells which
    // note sounds now. Looking it up by the sounding note would fail from here on.
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetPressedKeys(Eight()).at(60).mPlayingNote, 62);
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetPressedKeys(Eight()).at(60).mLastX, 25);
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Notice, "Drag kbd - release note 60"));
    EXPECT_TRUE(
        capture.Contains("gui_event", LogLevel::Notice, "Drag event from 60 to 62(velo:101)"));
    // Back left onto C: a lower note while moving left.
    c.mouseDrag(At(c, 15, 70));
    // Row 70 gives 88.9, cut to 88: the velocity is taken anew at every change of note and not
    // carried over from the press.
    EXPECT_EQ(TakeCalls(), Joined(EightPositionsWrites(KeyId(62), 0.0f),
                                  EightPositionsWrites(KeyId(60), VelocityValue(88))));
    // Outside the keyboard: nothing under the pointer, nothing changes.
    c.mouseDrag(At(c, 30, 150));
    EXPECT_TRUE(TakeCalls().empty());
    // The release writes 0 through the sounding key and forgets the press.
    c.mouseUp(At(c, 30, 150));
    // Outside the keys the last note went on sounding, so it is this note that the release has to
    // end.
    EXPECT_EQ(TakeCalls(), EightPositionsWrites(KeyId(60), 0.0f));
    EXPECT_TRUE(EightPositionsKeyboardTestAccess::GetPressedKeys(Eight()).empty());
}

TEST_F(EightKeyboardTest, AGlideOnAScaledKeyboardFindsTheKeyUnderThePointer)
{
    WriteEightFolder("eight");
    Build(EightXml("eight", {}, 60, 5, 2 * kEightWidth, 2 * kKeyHeight));
    // Guards the numbers below: at scale 1 the glide would pass without testing the conversion.
    ASSERT_EQ(EightPositionsKeyboardTestAccess::GetScale(Eight()), 2.0f);
    EightPositionsKeyboardKey& c = Lower(60);
    c.mouseDown(At(c, 10, 80));
    TakeCalls();
    // At natural (25, 80), keyboard (50, 160): D's lower part.
    c.mouseDrag(At(c, 25, 80));
    // The velocity is the same 101 as at scale 1, because the row is measured in the key's own
    // coordinates. Were the scale left out, the point (25, 80) of the keyboard would be natural
    // (12, 40), still on C, and no note would change.
    EXPECT_EQ(TakeCalls(), Joined(EightPositionsWrites(KeyId(60), 0.0f),
                                  EightPositionsWrites(KeyId(62), VelocityValue(101))));
    c.mouseUp(At(c, 25, 80));
    // The key that was pressed is C, but the release must end D, the note that sounds.
    EXPECT_EQ(TakeCalls(), EightPositionsWrites(KeyId(62), 0.0f));
}

// D's upper picture, in front of both black keys, reaches over D# in its top 10 rows and leaves
// a hole over C# in rows 20 .. 39: where pictures overlap, the pointer meets D beside, above and
// below the black keys.
PictureShape OverlappingShape(int note, bool lower, int position)
{
    // Everything except D's upper picture keeps the standard shape; the rule below drops the test
    // for black keys and cuts its own holes instead.
    PictureShape shape = StandardShape(note, lower, position);
    if (note == 62 && !lower)
    {
        shape.mOpaque = [](int x, int y)
        {
            // D's picture spans x 20 to 39, so of C# just the columns 20 to 25 are concerned and
            // of D# the columns 34 to 39.
            const bool overCSharp = x >= KeyX(61) && x < KeyX(61) + kBlackWidth;
            const bool overDSharp = x >= KeyX(63) && x < KeyX(63) + kBlackWidth;
            return y < kUpperRows && !(overCSharp && y >= 20 && y < 40) && !(overDSharp && y >= 10);
        };
    }
    return shape;
}

TEST_F(EightKeyboardTest, WhereOverlappingPicturesMeetALowerNoteMovingRightItDoesNotPlay)
{
    WriteEightFolder("eight", 60, 64, OverlappingShape);
    Build(EightXml("eight"));
    EightPositionsKeyboardKey& dSharp = Upper(63);
    // At row 30 D's picture has its hole over D#, so D# is really the key under this point.
    dSharp.mouseDown(At(dSharp, 36, 30));
    TakeCalls();
    // D lies over D# up there, but the pointer moved right (and no lower).
    dSharp.mouseDrag(At(dSharp, 38, 5));
    // At row 5 D is the key under the pointer, but D is lower than D# and the pointer went from 36
    // to 38. A change to a lower note asks for a move to the left.
    EXPECT_TRUE(TakeCalls().empty());
    // On to E: a higher note to the right.
    dSharp.mouseDrag(At(dSharp, 50, 30));
    // E is higher and lies to the right, so it plays; 30 of its 100 rows give 38.1, cut to 38.
    EXPECT_EQ(TakeCalls(), Joined(EightPositionsWrites(KeyId(63), 0.0f),
                                  EightPositionsWrites(KeyId(64), VelocityValue(38))));
    dSharp.mouseUp(At(dSharp, 50, 30));
}

TEST_F(EightKeyboardTest, BetweenBlackAndWhiteTheNoteChangesOnlyPastTheLastChangesHeight)
{
    WriteEightFolder("eight", 60, 64, OverlappingShape);
    Build(EightXml("eight"));
    const juce::Image picture = Shot();
    KeepShot(picture, "eight-positions-keyboard-overlapping.png");
    // Confirms that the pictures overlap as the glide needs it: C# shows through the hole at row
    // 30, and D covers it at row 15. If this fails, the checks below would say nothing.
    ASSERT_EQ(picture.getPixelAt(23, 30), PositionColour(61, false, 0));
    ASSERT_EQ(picture.getPixelAt(22, 15), PositionColour(62, false, 0));

    // Down from C# onto D: above the press, nothing; below it, D plays.
    EightPositionsKeyboardKey& cSharp = Upper(61);
    cSharp.mouseDown(At(cSharp, 23, 30));
    TakeCalls();
    cSharp.mouseDrag(At(cSharp, 22, 15));
    // D is under the pointer at row 15, but that is above the press at row 30. Going from a black
    // key to a white one needs a lower row.
    EXPECT_TRUE(TakeCalls().empty());
    cSharp.mouseDrag(At(cSharp, 22, 45));
    // Row 45 is past the press at 30 and below the hole, so D takes over with 45 of 100 rows, 57.
    // This row becomes the height for the next comparison.
    EXPECT_EQ(TakeCalls(), Joined(EightPositionsWrites(KeyId(61), 0.0f),
                                  EightPositionsWrites(KeyId(62), VelocityValue(57))));
    // Up from D onto C#: higher than at that change, C# again.
    cSharp.mouseDrag(At(cSharp, 23, 35));
    // 35 is above 45, so the way back to the black key is open. C# is opaque to its last row and
    // thus has the ratio 1: 35 of 60 gives 74.
    EXPECT_EQ(TakeCalls(), Joined(EightPositionsWrites(KeyId(62), 0.0f),
                                  EightPositionsWrites(KeyId(61), VelocityValue(74))));
    cSharp.mouseUp(At(cSharp, 23, 35));
    TakeCalls();

    // Pressed on D near its top: C# further down plays only once higher than that.
    EightPositionsKeyboardKey& d = Upper(62);
    d.mouseDown(At(d, 22, 10));
    TakeCalls();
    d.mouseDrag(At(d, 23, 30));
    // C# shows through at row 30, but the press was at row 10. From white to black the pointer has
    // to go up, so D keeps sounding.
    EXPECT_TRUE(TakeCalls().empty());
    d.mouseUp(At(d, 23, 30));
}

TEST_F(EightKeyboardTest, APictureHitsWhereItsAlphaIsAtLeast64)
{
    mImages.Write("hit/info.txt", "");
    juce::Image image(juce::Image::ARGB, kWhiteWidth, kKeyHeight, true, juce::SoftwareImageType());
    // The two halves differ by one step of alpha: 0x40 is 64 and hits, 0x3F is 63 and does not.
    image.clear({0, 0, 10, kKeyHeight}, juce::Colour(0x40FFFFFFu));
    image.clear({10, 0, 10, kKeyHeight}, juce::Colour(0x3FFFFFFFu));
    // The name has no upper or lower prefix although the note is white. Such a key gets its single
    // picture as the upper part, which is why Upper(60) is asked below.
    WritePicture("hit/key_60", "pos_1_x_0.png", image);
    Build(EightXml("hit", {}, 60, 1, kWhiteWidth));
    EightPositionsKeyboardKey& key = Upper(60);
    ASSERT_TRUE(key.GetKeyImage().isValid());
    TestSupport::LogCapture capture;
    EXPECT_TRUE(key.hitTest(5, 50));
    EXPECT_FALSE(key.hitTest(15, 50));
    // Points beside or far below the picture must be refused before any pixel is looked up.
    EXPECT_FALSE(key.hitTest(25, 50));
    EXPECT_FALSE(key.hitTest(-1, 50));
    EXPECT_FALSE(key.hitTest(5, 100000));
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Notice, "Down  on component K_60_Upper"));
    EXPECT_EQ(Eight().getComponentAt(juce::Point<int>(5, 50)), &key);
    // The miss must also hold when the search starts at the keyboard: a click on the faint half
    // passes through the key to whatever lies behind it.
    EXPECT_NE(Eight().getComponentAt(juce::Point<int>(15, 50)), &key);
}

TEST_F(EightKeyboardTest, AnUnreadablePictureLeavesAKeyOfNoSizeThatHitsOnlyByItsFillColour)
{
    WriteEightFolder("eight");
    // E's released upper picture: an empty file, whose size is unknown.
    mImages.Write("eight/key_64/upper_pos_1_x_40.png", "");
    Build(EightXml("eight"));
    EightPositionsKeyboard& keyboard = Eight();
    // The size of a picture that cannot be read counts as 0 and does not stop the build.
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetKeys(keyboard).at(64).mUpperHeight[0], 0);
    EightPositionsKeyboardKey& e = Upper(64);
    EXPECT_FALSE(e.GetKeyImage().isValid());
    EXPECT_EQ(e.getHeight(), 0);
    EXPECT_FALSE(e.hitTest(5, 5));
    // An opaque background colour makes the key hit even without a picture, and here even at a
    // point outside its height of 0.
    e.GetNormalLook().SetBackgroundColour(juce::Colour(0xFF00FF00u));
    EXPECT_TRUE(e.hitTest(5, 5));
    // Its lower part still plays.
    EXPECT_EQ(Shot().getPixelAt(50, 80), PositionColour(64, true, 0));
}

TEST_F(EightKeyboardTest, ThousandsOfEntriesBuildTheKeysOfTheRange)
{
    WriteEightFolder("eight");
    for (int i = 0; i < 2000; ++i)
    {
        mImages.Write("eight/other_" + std::to_string(i) + ".txt", "x");
    }
    for (int note = 0; note < 600; ++note)
    {
        // Adds 595 empty key directories around the five real ones. In the order of names, key_100
        // comes before key_60, so the scan has to skip notes outside the range and go on.
        if (note < 60 || note > 64)
        {
            std::filesystem::create_directories(mImages.Path() / "eight" /
                                                ("key_" + std::to_string(note)));
        }
    }
    Build(EightXml("eight"));
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetKeys(Eight()).size(), 5u);
    // Five upper and three lower parts, as in the small folder: none of the additional entries has
    // left a key behind.
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetTransformed(Eight()).GetSmartChildCount(), 8u);
}

TEST_F(EightKeyboardTest, NotesWithoutKeysAndPositionsPastTheKeysOnlyLog)
{
    WriteEightFolder("eight");
    Build(EightXml("eight"));
    TestSupport::LogCapture capture;
    TakeCalls();
    // Note 90 is outside 60 to 64: the call must neither write a parameter nor add a key for it.
    Eight().NoteOnMouse(90, 100, 90);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error,
                                 "Midi Note sent not enabled on EightPositionsKeyboard\n[LOG] ## "
                                 "inKeyNum = 90\n[LOG] ## inParentKey = 90"))
        << capture.Dump();
    // No press of 61 is under way, so there is no sounding note to end; the logged -1 stands for
    // that.
    Eight().NoteOffMouse(61);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error,
                                 "Midi Note sent not enabled on EightPositionsKeyboard\n[LOG] ## "
                                 "key = -1"));
    // A black key has two positions. An index beyond them yields an empty path and a log line,
    // while index 1 below still gives the second picture.
    EXPECT_EQ(Upper(61).GetKeyPositionImagePath(9), "");
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error,
                                 "[EightPositionsKeyboard] Trying to access an element at an "
                                 "invalid position, mPositionPaths size : 2 , position : 9"));
    EXPECT_THAT(Upper(61).GetKeyPositionImagePath(1), HasSubstr("/key_61/pos_2_x_14.png"));
}

TEST_F(EightKeyboardTest, BuildingAgainReplacesTheKeys)
{
    WriteEightFolder("eight");
    Build(EightXml("eight"));
    EightPositionsKeyboard& keyboard = Eight();
    EightPositionsKeyboardTestAccess::GetTransformed(keyboard).DeleteSmartChild(&Upper(62));
    // Deleting the child must clear the pointer in the keyboard's own table as well. The
    // NoteOnMouse below would otherwise reach a destroyed key.
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetKeys(keyboard).at(62).mUpperKey, nullptr);
    TakeCalls();
    keyboard.NoteOnMouse(62, 100, 62);
    EXPECT_TRUE(TakeCalls().empty());
    keyboard.InitAsynchronouslyAtTheEnd();
    // The second build starts with the 7 parts that are left. Replacing them gives 8 again; adding
    // to them would give 15.
    EXPECT_EQ(EightPositionsKeyboardTestAccess::GetTransformed(keyboard).GetSmartChildCount(), 8u);
    EXPECT_NE(EightPositionsKeyboardTestAccess::GetKeys(keyboard).at(62).mUpperKey, nullptr);
    EXPECT_EQ(Shot().getPixelAt(30, 30), PositionColour(62, false, 0));
}
} // namespace
} // namespace Kestavo::KeyboardsTest
