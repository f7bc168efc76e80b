/*
 * Drives a keyboard selector widget end to end, from attribute parsing to painting, mouse handling
 * and slots, against a test model that logs what the widget writes. The fixture registers the
 * parameters first, builds the widget from an XML string, and then looks it up by its title "K"
 * whenever a test needs it. Input reaches the widget by three paths: a parameter value set in the
 * model and announced to the widget, a synthetic mouse event, or a slot called directly. Results
 * are read back as model values, logged writes, recorded signals, widget state and pixels of an
 * off-screen image. Many tests empty the log or the signal list just before the step they measure,
 * so moving a setup call past that point changes what they compare.
 */
#include "widgets/keyboards/KeyboardSelector.h"

#include "ActionsTestBuilder.h"
#include "KeyboardsFixture.h"
#include "SignalRecorder.h"
#include "widgets/keyboards/KeyboardSelectorTestAccess.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::KeyboardSelector;
using JuceKestavoLib::KeyboardSelectorTestAccess;
using TestSupport::SignalOf;

// The parameters of the selector's roles, and the key block from kNoteBase (note 36) up.
constexpr int32_t kFirst = 1;
constexpr int32_t kLast = 2;
constexpr int32_t kRoot = 3;
constexpr int32_t kLowFade = 4;
constexpr int32_t kHighFade = 5;
constexpr int32_t kZone = 6;
// Note n has the id kNoteBase + n - 36: note 60 is 1024 and note 96 is 1060. The constructor,
// Press() and the real keyboard tests each do this sum, so they must change together.
constexpr int32_t kNoteBase = 1000;

// The values repeat the hexadecimal colours of the attribute strings below and must stay equal to
// them. All are different and opaque, so one pixel tells which colour was used, and 0 can only
// mean that nothing was painted there.
constexpr uint32_t kWhiteInactive = 0xFF808080u;
constexpr uint32_t kWhiteActive = 0xFFFFFFFFu;
constexpr uint32_t kBlackInactive = 0xFF000000u;
constexpr uint32_t kBlackActive = 0xFF0000FFu;
constexpr uint32_t kWhitePressedActive = 0xFFFF0000u;
constexpr uint32_t kWhitePressedInactive = 0xFF800000u;
constexpr uint32_t kBlackPressedActive = 0xFF00FF00u;
constexpr uint32_t kBlackPressedInactive = 0xFF008000u;
constexpr uint32_t kRootActive = 0xFFFFFF00u;
constexpr uint32_t kRootInactive = 0xFF00FFFFu;
constexpr uint32_t kFading = 0xFFFF00FFu;

/** The four key colours, and the pressed, root and fade ones. */
constexpr const char* kKeyboardSelectorColours =
    R"( white-inactive="#FF808080" white-active="#FFFFFFFF" black-inactive="#FF000000")"
    R"( black-active="#FF0000FF")";
// These colours are optional: a selector also builds without them and then derives its own. Like
// the required ones, the string begins with a space, because it is appended straight after another
// attribute.
constexpr const char* kMoreColours =
    R"( white-pressed-active="#FFFF0000" white-pressed-inactive="#FF800000")"
    R"( black-pressed-active="#FF00FF00" black-pressed-inactive="#FF008000")"
    R"( root-active="#FFFFFF00" root-inactive="#FF00FFFF" fading-color="#FFFF00FF")";

// Binds one model parameter, by name, to the role that the title selects in the widget.
std::string Param(const std::string& name, const std::string& title)
{
    return R"(<multiple_params param=")" + name + R"(" title=")" + title + R"("/>)";
}

// These strings are built at start-up in the order of their definitions. They must stay above
// kRefusals, which copies some of them while it is initialised itself.
const std::string kZoneParams = Param("First", "FirstNote") + Param("Last", "LastNote");
const std::string kFadeParams = Param("LowFade", "LowFading") + Param("HighFade", "HighFading");
const std::string kRootParam = Param("Root", "RootNote");
// Only the first note is bound by name. The other notes are reached through the ids that follow
// it, which is why Press(96) works with this single element.
const std::string kNoteParam = Param("Note36", "NotePressed");

/** A mouse event at (x, y) of the component, with the left button down or none. */
juce::MouseEvent PointerAt(juce::Component& component, float x, float y, bool down)
{
    // One event serves for moves, presses, drags and releases. Its press position equals its
    // current position and its "was dragged" flag is false, so the event itself carries no drag
    // distance: a drag can only be measured against what the widget kept from the earlier
    // mouseDown.
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y},
        down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1, false);
}

/**
 * Keyboard selectors "K" of notes 36 .. 96 (61 keys, 36 white keys 20 pixels apart in 720
 * pixels, 100 high) over the test model: "First", "Last", "Root", "LowFade", "HighFade", "Zone"
 * and the note block "Note36" .. "Note96" (ids 1000 ..).
 */
class KeyboardSelectorTest : public KeyboardsFixture
{
protected:
    KeyboardSelectorTest()
    {
        // The XML refers to parameters by name, so they are registered here, before any test
        // builds a selector.
        mModel.AddParameter(kFirst, "First");
        mModel.AddParameter(kLast, "Last");
        mModel.AddParameter(kRoot, "Root");
        mModel.AddParameter(kLowFade, "LowFade");
        mModel.AddParameter(kHighFade, "HighFade");
        mModel.AddParameter(kZone, "Zone");
        for (int note = 36; note <= 96; ++note)
        {
            mModel.AddParameter(kNoteBase + note - 36, "Note" + std::to_string(note));
        }
        // Larger than the 720 by 100 selector, so the parent does not cut it off.
        mRoot.setBounds(0, 0, 800, 300);
    }

    // The key attributes are a separate argument so that a test can give another range, or leave
    // nb-keys out, without defining an attribute twice. The four required colours are always
    // included.
    static std::string SelectorXml(const std::string& attributes, const std::string& params,
                                   const std::string& keys = R"(first-key="36" nb-keys="61")")
    {
        return R"(<keyboardselector title="K" x="0" y="0" w="720" h="100" )" + keys +
               kKeyboardSelectorColours + " " + attributes + ">" + params + "</keyboardselector>";
    }

    // By default the zone is bound and every optional colour is given. Pass an empty first
    // argument to see the default colours, and an empty second one for a selector without bound
    // parameters.
    KeyboardSelector& BuildSelector(const std::string& attributes = kMoreColours,
                                    const std::string& params = kZoneParams)
    {
        Build(SelectorXml(attributes, params));
        return Selector();
    }

    KeyboardSelector& Selector()
    {
        // Looked up again on each call, so no pointer is kept from one build to the next. A
        // missing or differently typed component throws, which ends the test with a message
        // instead of a null dereference.
        auto* selector = dynamic_cast<KeyboardSelector*>(mBuilder.Find("K"));
        if (selector == nullptr)
        {
            throw std::runtime_error("no selector K");
        }
        return *selector;
    }

    /** The parameter holds the note (or the value) and the selector is told. */
    void SetNote(int32_t id, int note) { SetValue(id, KeyboardSelector::EncodeNote(note)); }

    void SetValue(int32_t id, float value)
    {
        // The value is stored directly in the parameter, not through the model's SetValue, so it
        // leaves no entry in the log. What TakeWrites() returns afterwards was written by the
        // selector in response.
        mModel.Parameter(id).mValue = value;
        Selector().UpdateViewFromModel(id);
    }

    // The note must lie in 36 .. 96, since the model has ids for those alone. Note 40, for
    // example, becomes id 1004.
    void Press(int note, bool pressed) { SetValue(kNoteBase + note - 36, pressed ? 1.0f : 0.0f); }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    int NoteOf(int32_t id) { return KeyboardSelector::DecodeNote(Value(id)); }

    juce::Image Paint()
    {
        KeyboardSelector& selector = Selector();
        // The image starts out transparent, so a pixel the selector leaves alone reads as 0. The
        // tests for an empty background and for the area beside the fade bar rely on that.
        juce::Image image(juce::Image::ARGB, selector.getWidth(), selector.getHeight(), true);
        juce::Graphics g(image);
        selector.PaintSmartComponent(g);
        return image;
    }

    /** Where a key shows its own colour in the widget: a white key below the black keys. */
    juce::Point<int> KeyPoint(int note)
    {
        const juce::Rectangle<int> bounds = Selector().GetKeyBounds(static_cast<uint8_t>(note));
        // Key bounds are measured from below the fade bar, so the bar's height is added to get
        // widget coordinates. The factor 100 is the widget height set in SelectorXml().
        const int top =
            juce::roundToInt(KeyboardSelectorTestAccess::GetFadeBarFraction(Selector()) * 100.0f);
        // Without a bar, a white key is sampled at y = 75, below the black keys that end at 50,
        // and a black key at 25. With a bar of 20 pixels the keys are 80 high, and the points
        // become 20 + 60 = 80 and 20 + 20 = 40.
        const int y = IsBlackKeyNote(note) ? bounds.getY() + bounds.getHeight() / 2
                                           : bounds.getY() + bounds.getHeight() * 3 / 4;
        // A pointer exactly on a black key's right edge still finds the black key: a white
        // key's point is one pixel right of its centre.
        return {bounds.getCentreX() + (IsBlackKeyNote(note) ? 0 : 1), top + y};
    }

    uint32_t ColourAt(const juce::Image& image, juce::Point<int> at)
    {
        return image.getPixelAt(at.x, at.y).getARGB();
    }

    uint32_t KeyColour(const juce::Image& image, int note)
    {
        return ColourAt(image, KeyPoint(note));
    }

    // Gives only the x of the key's point. The mouse tests choose y themselves, to aim at the keys
    // or at the fade bar.
    float XOf(int note) { return static_cast<float>(KeyPoint(note).x); }

    /** "ActiveZoneDragged" and "RootNoteDragged" as "zone a,b" and "root n". */
    std::vector<std::string>& RecordSignals()
    {
        // Connected only when a test asks for it, so signals sent by earlier setup are not in the
        // list. The returned reference is the live list: it keeps growing with later events, and a
        // test may clear it between steps.
        SignalOf<void(int, int)>(Selector(), "ActiveZoneDragged")
            ->connect(
                [this](int first, int last) {
                    mSignals.push_back("zone " + std::to_string(first) + "," +
                                       std::to_string(last));
                });
        SignalOf<void(int)>(Selector(), "RootNoteDragged")
            ->connect([this](int root) { mSignals.push_back("root " + std::to_string(root)); });
        return mSignals;
    }

    /** The model's SetValue calls since the last call of this. */
    std::vector<std::string> TakeWrites()
    {
        std::vector<std::string> writes;
        // Taking the calls empties the whole log, so calls other than SetValue are dropped here
        // and cannot be read later.
        for (const std::string& call : TakeCalls())
        {
            if (call.rfind("SetValue", 0) == 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }

    static std::string Write(int32_t id, float value, bool notify = true)
    {
        // Must give exactly the text the model logs, because tests compare whole strings. A write
        // without notification differs only by the missing last word.
        return "SetValue " + std::to_string(id) + " " + FormatFixed(value, 6) +
               (notify ? " notify" : "");
    }

    template <class Signature> std::function<Signature> Slot(const std::string& name)
    {
        std::function<Signature> slot = TestSupport::SlotOf<Signature>(Selector(), name);
        // An unknown slot name would otherwise give an empty function, whose call throws an error
        // that does not say which slot was meant.
        if (!slot)
        {
            throw std::runtime_error("no slot " + name);
        }
        return slot;
    }

    std::vector<std::string> mSignals;
};

// Attributes -------------------------------------------------------------------------------------

struct KeyboardSelectorRefusalCase
{
    std::string mName;
    std::string mKeys;
    std::string mAttributes;
    std::string mParams;
    // A part of the expected message, or empty when the selector must build.
    std::string mError;
};

std::ostream& operator<<(std::ostream& out, const KeyboardSelectorRefusalCase& row)
{
    // GoogleTest uses this operator to print the row of a failing case.
    return out << row.mName;
}

// Each refused row breaks one rule and keeps the others. The last note is first-key + nb-keys - 1:
// 36 + 62 - 1 = 97 is a black key, while 37 + 60 - 1 = 96 is white, so there only the first key is
// wrong. 72 + 61 - 1 = 132 is a white key too, but lies beyond 127.
const KeyboardSelectorRefusalCase kRefusals[] = {
    {"CToCBuilds", R"(first-key="36" nb-keys="61")", "", kZoneParams, ""},
    {"LastKeyBlack", R"(first-key="36" nb-keys="62")", "", "", "K: last key must be white"},
    {"FirstKeyBlack", R"(first-key="37" nb-keys="60")", "", "", "K: first key must be white"},
    {"PastNote127", R"(first-key="72" nb-keys="61")", "", "", "K: keys must be in [0,127]"},
    {"TooManyKeys", R"(first-key="0" nb-keys="129")", "", "",
     "K: attribute nb-keys too big: 129 (max 128)"},
    {"FirstKeyTooBig", R"(first-key="128" nb-keys="1")", "", "",
     "attribute first-key too big: 128 (max 127)"},
    {"NoKeyCount", R"(first-key="36")", "", "", "K: Attribute (nb-keys) required not defined"},
    {"FirstNoteAlone", R"(first-key="36" nb-keys="61")", "", Param("First", "FirstNote"),
     "K: KeyboardSelector require both FirstNote and LastNote parameters, or none of them."},
    {"OneFade", R"(first-key="36" nb-keys="61")", "", Param("LowFade", "LowFading"),
     "K: You need to provide both 2 fading parameters or none"},
    {"RealWithoutNotes", R"(first-key="36" nb-keys="61")", R"(is-real-kbd="true")", "",
     "K: Can't be real kbd if no note linked"},
    {"NotePressedNotLast", R"(first-key="36" nb-keys="61")", "", kNoteParam + kRootParam,
     "K: NotePressed must be the last parameter."},
    {"UnsupportedTitle", R"(first-key="36" nb-keys="61")", "", Param("Zone", "Zone"),
     "K : unsupported parameter Zone"},
    {"BlackHeightAbove1", R"(first-key="36" nb-keys="61")", R"(black-height="1.5")", "",
     "attribute black-height too big: 1.500000 (max 1.000000)"},
};

class KeyboardSelectorRefusalTest
    : public KeyboardSelectorTest,
      public ::testing::WithParamInterface<KeyboardSelectorRefusalCase>
{
};

TEST_P(KeyboardSelectorRefusalTest, BuildsOrRefusesWithItsText)
{
    const KeyboardSelectorRefusalCase& row = GetParam();
    // The row's keys replace the default range, and its attributes follow the required colours.
    const std::string error = BuildError(SelectorXml(row.mAttributes, row.mParams, row.mKeys));
    if (row.mError.empty())
    {
        EXPECT_EQ(error, "");
        // Notes 36 .. 96 are five octaves of seven white keys plus the closing C: 5 * 7 + 1 = 36.
        EXPECT_EQ(KeyboardSelectorTestAccess::GetWhiteKeyCount(Selector()), 36);
    }
    else
    {
        // Searched for as a part of the message, so text around it does not matter. The full
        // message is printed when the search fails.
        EXPECT_NE(error.find(row.mError), std::string::npos) << error;
    }
}

// The last argument supplies the test name of each row. GoogleTest needs these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Attributes, KeyboardSelectorRefusalTest, ::testing::ValuesIn(kRefusals),
                         NameOfRow());

TEST_F(KeyboardSelectorTest, OptionalColoursDefaultToBlendsOfTheRequiredOnes)
{
    // Both arguments are empty: no optional colour is given and no parameter is bound, so
    // everything checked below is a default.
    KeyboardSelector& k = BuildSelector("", "");
    const juce::Colour whiteInactive(kWhiteInactive);
    const juce::Colour blackInactive(kBlackInactive);
    // A pressed key in the zone lies 0.7 of the way from the inactive to the active colour, and
    // one outside it 0.3 of the way. Black keys use the same two fractions with their own pair of
    // colours.
    EXPECT_EQ(k.mWhitePressedActive,
              whiteInactive.interpolatedWith(juce::Colour(kWhiteActive), 0.7f));
    EXPECT_EQ(k.mWhitePressedInactive,
              whiteInactive.interpolatedWith(juce::Colour(kWhiteActive), 0.3f));
    EXPECT_EQ(k.mBlackPressedActive,
              blackInactive.interpolatedWith(juce::Colour(kBlackActive), 0.7f));
    EXPECT_EQ(k.mBlackPressedInactive,
              blackInactive.interpolatedWith(juce::Colour(kBlackActive), 0.3f));
    // The root marker's defaults are the white key colours swapped. On a white key of the zone,
    // painted in the active colour, the marker takes the inactive one, and the other way round, so
    // it stands out from its key.
    EXPECT_EQ(k.mRootInactive.getARGB(), kWhiteActive);
    EXPECT_EQ(k.mRootActive.getARGB(), kWhiteInactive);
    EXPECT_EQ(k.mCBorderColor.getARGB(), 0u);
    EXPECT_EQ(k.mFadingColor.getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(k.mFadingBarColor.getARGB(), 0x00FFFFFFu);
    EXPECT_FLOAT_EQ(k.mBlackHeight, 0.5f);
    EXPECT_FLOAT_EQ(k.mBlackWidth, 0.7f);
    EXPECT_EQ(k.mBlackHReduc, 1);
    EXPECT_TRUE(k.mFillBlackNotes);
    EXPECT_TRUE(k.mSelectorMouseInteraction);
    EXPECT_FALSE(k.mDontDisplayIfAllRangeAvailable);
    // The bar takes room only when fade parameters are bound; the fade tests get 0.2 of the
    // height.
    EXPECT_FLOAT_EQ(KeyboardSelectorTestAccess::GetFadeBarFraction(k), 0.0f);
    EXPECT_EQ(KeyboardSelectorTestAccess::GetRootNote(k), KeyboardSelector::kNone);
}

// Encoding ---------------------------------------------------------------------------------------

TEST(KeyboardSelectorEncoding, NotesReadAndWriteAsNormalizedValues)
{
    struct Row
    {
        float mValue;
        int mNote;
    };

    // A note is the value times 127, rounded and kept in 0 .. 127. 0.5 gives 63.5, which rounds up
    // to 64, so 0.5 and 64 / 127 name the same note.
    const Row rows[] = {{1.0f, 127},
                        {0.5f, 64},
                        {64.0f / 127.0f, 64},
                        {0.0f, 0},
                        // A host or preset outside 0 .. 1.
                        {-0.5f, 0},
                        {7.0f, 127},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 127}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(KeyboardSelector::DecodeNote(row.mValue), row.mNote) << row.mValue;
    }
    EXPECT_FLOAT_EQ(KeyboardSelector::EncodeNote(64), 64.0f / 127.0f);
    // Every note must survive the trip through a float, because the widget stores notes in the
    // model as encoded values and decodes them when it is updated.
    for (int note = 0; note < 128; ++note)
    {
        EXPECT_EQ(KeyboardSelector::DecodeNote(KeyboardSelector::EncodeNote(note)), note);
    }
}

// Zone -------------------------------------------------------------------------------------------

TEST_F(KeyboardSelectorTest, AFirstNoteAboveTheLastDragsTheLastAlong)
{
    KeyboardSelector& k = BuildSelector();
    SetNote(kLast, 60);
    // The zone would be 70 .. 60, so the selector moves the last note up to 70 and writes it to
    // the model, leaving a zone of one note.
    SetNote(kFirst, 70);
    EXPECT_EQ(NoteOf(kLast), 70);
    // Compared exactly, not approximately: the two parameters must hold the same float.
    EXPECT_EQ(Value(kLast), Value(kFirst));
    EXPECT_EQ(k.GetRangeStart(), 70);
    EXPECT_EQ(k.GetRangeEnd(), 70);
}

TEST_F(KeyboardSelectorTest, AFadeInWiderThanTheZoneIsCutBackSilently)
{
    KeyboardSelector& k = BuildSelector("", kZoneParams + kFadeParams);
    EXPECT_FLOAT_EQ(KeyboardSelectorTestAccess::GetFadeBarFraction(k), 0.2f);
    // The last note is set first, so that 48 does not lie above it and drag it along. The other
    // tests set their zones in the same order.
    SetNote(kLast, 72);
    SetNote(kFirst, 48);
    // A fade is stored as a number of notes, not as a position: 4 notes back from 72 puts the
    // start of the fade-out on 68.
    SetNote(kHighFade, 4);
    EXPECT_EQ(KeyboardSelectorTestAccess::GetHighFadeStart(k), 68);
    TakeCalls();
    // A fade-in of 30 notes would end on 48 + 30 = 78, past the start of the fade-out at 68. It is
    // cut to 68 - 48 = 20 notes, and the shorter length is written back without notification.
    SetNote(kLowFade, 30);
    EXPECT_EQ(KeyboardSelectorTestAccess::GetLowFadeEnd(k), 68);
    EXPECT_EQ(TakeWrites(),
              (std::vector<std::string>{Write(kLowFade, KeyboardSelector::EncodeNote(20), false)}));
    EXPECT_EQ(NoteOf(kLowFade), 20);
}

TEST_F(KeyboardSelectorTest, AChangeCausedByItsOwnHandlingIsNotHandledAgain)
{
    // Same zone and fades as in the test above, so that a fade-in of 30 is sure to be cut back and
    // written by the selector itself.
    KeyboardSelector& k = BuildSelector("", kZoneParams + kFadeParams);
    SetNote(kLast, 72);
    SetNote(kFirst, 48);
    SetNote(kHighFade, 4);
    int reentries = 0;
    std::vector<int32_t> markers;
    mModel.mOnChange = [&](int32_t id)
    {
        // The hook runs inside the selector's own write, so the marker must name the parameter
        // being handled at that moment.
        markers.push_back(KeyboardSelectorTestAccess::GetUpdatingParamId(k));
        // The write would be cut back again, and again, were the marker not there.
        if (id == kLowFade && ++reentries < 8)
        {
            mModel.Parameter(kLowFade).mValue = KeyboardSelector::EncodeNote(30);
            k.UpdateViewFromModel(kLowFade);
        }
    };
    TakeCalls();
    SetNote(kLowFade, 30);
    EXPECT_EQ(reentries, 1);
    // One entry shows that the nested update caused no further write. Afterwards the marker is
    // back at -1, ready for the next change.
    EXPECT_EQ(markers, (std::vector<int32_t>{kLowFade}));
    EXPECT_EQ(KeyboardSelectorTestAccess::GetUpdatingParamId(k), -1);
    EXPECT_EQ(TakeWrites().size(), 1u);
}

TEST_F(KeyboardSelectorTest, AnExceptionInsideTheHandlingLeavesTheMarkerFree)
{
    KeyboardSelector& k = BuildSelector();
    SetNote(kLast, 60);
    mModel.mOnChange = [](int32_t id)
    {
        // Moving the first note to 70 drags the last one from 60, and it is this secondary write
        // that throws, in the middle of the handling.
        if (id == kLast)
        {
            throw std::runtime_error("hook");
        }
    };
    // The exception must not reach the caller, and the marker must be released on this path too. A
    // marker left set could make the selector ignore later changes.
    EXPECT_NO_THROW(SetNote(kFirst, 70));
    EXPECT_EQ(KeyboardSelectorTestAccess::GetUpdatingParamId(k), -1);
    mModel.mOnChange = nullptr;
    // With the hook removed, an ordinary change must be handled again. This checks the effect of
    // the free marker, not just its value.
    SetNote(kFirst, 50);
    EXPECT_EQ(k.GetRangeStart(), 50);
}

TEST_F(KeyboardSelectorTest, PressedNotesFollowTheirParameters)
{
    KeyboardSelector& k = BuildSelector("", kZoneParams + kNoteParam);
    Press(40, true);
    EXPECT_TRUE(KeyboardSelectorTestAccess::IsNotePressed(k, 40));
    EXPECT_FALSE(KeyboardSelectorTestAccess::IsNotePressed(k, 41));
    Press(40, false);
    EXPECT_FALSE(KeyboardSelectorTestAccess::IsNotePressed(k, 40));
    // The last key of the block, id 1060, although only the first note is bound by name.
    Press(96, true);
    EXPECT_TRUE(KeyboardSelectorTestAccess::IsNotePressed(k, 96));
}

// Key bounds -------------------------------------------------------------------------------------

TEST_F(KeyboardSelectorTest, KeysTouchAndBlackKeysSitOnTheirBoundaries)
{
    KeyboardSelector& k = BuildSelector();
    // White key n, counted from 0, starts at 20 * n - 1. The first would start at -1 and is cut to
    // 0, which leaves it 19 wide; note 38 starts at 19 and note 96 at 35 * 20 - 1 = 699.
    EXPECT_EQ(k.GetKeyBounds(36), juce::Rectangle<int>(0, 0, 19, 100));
    EXPECT_EQ(k.GetKeyBounds(38), juce::Rectangle<int>(19, 0, 20, 100));
    EXPECT_EQ(k.GetKeyBounds(96), juce::Rectangle<int>(699, 0, 20, 100));
    // C sharp: 0.95 of a pitch, 14 wide, half the height.
    EXPECT_EQ(k.GetKeyBounds(37), juce::Rectangle<int>(12, 0, 14, 50));
    // Centred on x = 41, while note 37 is centred on 19: black keys do not all sit at the same
    // place on their boundary.
    EXPECT_EQ(k.GetKeyBounds(39), juce::Rectangle<int>(34, 0, 14, 50));
    // Notes just outside the range give an empty rectangle, not one beside the widget.
    EXPECT_TRUE(k.GetKeyBounds(35).isEmpty());
    EXPECT_TRUE(k.GetKeyBounds(97).isEmpty());
    for (int note = 36; note <= 96; ++note)
    {
        EXPECT_EQ(k.NoteAtX(KeyPoint(note).x), note) << note;
    }
    // Past the right end the result is the note after the last key, not the last key itself. The
    // real keyboard uses this to press nothing there.
    EXPECT_EQ(k.NoteAtX(730), 97);
}

// Painting ---------------------------------------------------------------------------------------

struct KeyColourCase
{
    std::string mName;
    int mNote;
    bool mPressed;
    // The colour expected at the key's point, for the zone stated above the rows. Notes 48 and 72
    // are in the rows because both ends belong to the zone.
    uint32_t mColour;
};

std::ostream& operator<<(std::ostream& out, const KeyColourCase& row)
{
    return out << row.mName;
}

// The zone 48 .. 72.
const KeyColourCase kKeyColours[] = {
    {"WhiteInZone", 60, false, kWhiteActive},
    {"WhiteOutside", 40, false, kWhiteInactive},
    {"WhiteZoneStart", 48, false, kWhiteActive},
    {"WhiteZoneEnd", 72, false, kWhiteActive},
    {"WhiteAboveZone", 74, false, kWhiteInactive},
    {"WhitePressedInZone", 50, true, kWhitePressedActive},
    {"WhitePressedOutside", 41, true, kWhitePressedInactive},
    {"BlackInZone", 61, false, kBlackActive},
    {"BlackOutside", 37, false, kBlackInactive},
    {"BlackPressedInZone", 49, true, kBlackPressedActive},
    {"BlackPressedOutside", 80, true, kBlackPressedInactive},
};

class KeyboardSelectorKeyColourTest : public KeyboardSelectorTest,
                                      public ::testing::WithParamInterface<KeyColourCase>
{
};

TEST_P(KeyboardSelectorKeyColourTest, AKeyTakesTheColourOfItsZoneAndState)
{
    const KeyColourCase& row = GetParam();
    BuildSelector(kMoreColours, kZoneParams + kNoteParam);
    SetNote(kLast, 72);
    SetNote(kFirst, 48);
    // Also done for rows that are not pressed, which then simply announce the value 0.
    Press(row.mNote, row.mPressed);
    const juce::Image image = Paint();
    // The zone decides between active and inactive, and the pressed state between the plain and
    // the pressed colours. The colour found is printed in hexadecimal on failure.
    EXPECT_EQ(KeyColour(image, row.mNote), row.mColour) << std::hex << KeyColour(image, row.mNote);
}

INSTANTIATE_TEST_SUITE_P(Painting, KeyboardSelectorKeyColourTest, ::testing::ValuesIn(kKeyColours),
                         NameOfRow());

TEST_F(KeyboardSelectorTest, OutlinedBlackKeysAreFilledWithTheWhiteColours)
{
    BuildSelector(std::string(kMoreColours) + R"( fill-black-notes="false")",
                  kZoneParams + kNoteParam);
    SetNote(kLast, 72);
    SetNote(kFirst, 48);
    Press(63, true);
    const juce::Image image = Paint();
    const juce::Rectangle<int> inZone = Selector().GetKeyBounds(61);
    const juce::Rectangle<int> outside = Selector().GetKeyBounds(37);
    // The left column of a key is its outline, which keeps the black key colours. The points
    // inside the key, checked next, show the white ones.
    EXPECT_EQ(ColourAt(image, {inZone.getX(), inZone.getCentreY()}), kBlackActive);
    EXPECT_EQ(ColourAt(image, {outside.getX(), outside.getCentreY()}), kBlackInactive);
    EXPECT_EQ(KeyColour(image, 61), kWhiteActive);
    EXPECT_EQ(KeyColour(image, 37), kWhiteInactive);
    // Pressing overrides the outlined style: the inside is filled with the black pressed colour,
    // not with a white one.
    EXPECT_EQ(KeyColour(image, 63), kBlackPressedActive) << "a pressed key's own colour";
}

TEST_F(KeyboardSelectorTest, AZoneOverTheWholeKeyboardShowsOnlyTheBackgroundWhenAsked)
{
    BuildSelector(std::string(kMoreColours) + R"( dontDisplayIfAllRangeAvailable="true")");
    // The whole range means notes 0 .. 127, not the 36 .. 96 on display.
    SetNote(kLast, 127);
    SetNote(kFirst, 0);
    const juce::Image empty = Paint();
    for (int note : {36, 37, 60, 96})
    {
        EXPECT_EQ(KeyColour(empty, note), 0u) << note;
    }
    // This zone covers every visible key but not every note, so the keys must appear even with the
    // attribute set.
    SetNote(kLast, 96);
    SetNote(kFirst, 36);
    const juce::Image keys = Paint();
    EXPECT_EQ(KeyColour(keys, 60), kWhiteActive);
    EXPECT_EQ(KeyColour(keys, 61), kBlackActive);
}

TEST_F(KeyboardSelectorTest, FadesAreShadedUnderTheirBar)
{
    KeyboardSelector& k = BuildSelector(kMoreColours, kZoneParams + kFadeParams);
    SetNote(kLast, 72);
    SetNote(kFirst, 48);
    SetNote(kLowFade, 6);
    SetNote(kHighFade, 6);
    // Six notes in from each end: 48 + 6 = 54 and 72 - 6 = 66. The pixel checks below rest on
    // these positions, so a failure here ends the test.
    ASSERT_EQ(KeyboardSelectorTestAccess::GetLowFadeEnd(k), 54);
    ASSERT_EQ(KeyboardSelectorTestAccess::GetHighFadeStart(k), 66);
    const juce::Image image = Paint();
    // The keys lie below the bar: the top fifth.
    EXPECT_EQ(k.GetKeyBounds(60).getHeight(), 80);
    const int startX = k.GetKeyBounds(48).getX();
    // The zone ends on a C below a black key: the fade-out ends left of that key.
    const int endX = k.GetKeyBounds(73).getX() - 1;
    // y = 23 is just below the bar, which fills y 0 .. 19. The shade is sloped: it covers the top
    // corner at the outer end of the fade but not the bottom near its inner end, which is why y =
    // 95 left of note 54 shows the plain key.
    EXPECT_EQ(ColourAt(image, {startX + 2, 23}), kFading) << "fade-in, near its top left";
    EXPECT_EQ(ColourAt(image, {endX - 2, 23}), kFading) << "fade-out, near its top right";
    EXPECT_EQ(ColourAt(image, {k.GetKeyBounds(54).getX() - 2, 95}), kWhiteActive)
        << "under the fade-in's slope";
    EXPECT_EQ(KeyColour(image, 60), kWhiteActive) << "between the fades";
    // Only fading-color is given, and the bar shows it as well. The bar spans the zone, so above
    // note 40 the image stays transparent.
    EXPECT_EQ(ColourAt(image, {k.GetKeyBounds(60).getCentreX(), 10}), kFading) << "the bar";
    EXPECT_EQ(ColourAt(image, {k.GetKeyBounds(40).getCentreX(), 10}), 0u) << "beside the bar";
}

TEST_F(KeyboardSelectorTest, AWholePictureForTheEye)
{
    // Written to $VELTRANE_SHOT_DIR/keyboard-selector.png when that names a folder.
    KeyboardSelector& k =
        BuildSelector(std::string(kMoreColours) + R"( c-border-color="#FFC08000")",
                      kZoneParams + kRootParam + kFadeParams + kNoteParam);
    SetNote(kLast, 72);
    SetNote(kFirst, 48);
    SetNote(kLowFade, 5);
    SetNote(kHighFade, 7);
    SetNote(kRoot, 60);
    Press(43, true);
    Press(64, true);
    Press(66, true);
    const juce::Image image = Paint();
    // The checks run on every machine; the picture is written only when the environment variable
    // names a folder.
    EXPECT_EQ(KeyColour(image, 64), kWhitePressedActive);
    EXPECT_EQ(KeyboardSelectorTestAccess::GetRootNote(k), 60);
    if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"))
    {
        // Twice the size, on a dark ground, because the painted image may have transparent parts.
        // The low resampling quality keeps the single pixels visible.
        juce::Image large(juce::Image::ARGB, 720 * 2, 100 * 2, true, juce::SoftwareImageType());
        {
            // The inner block ends the drawing context before the image is encoded.
            juce::Graphics g(large);
            g.fillAll(juce::Colour(0xFF303030u));
            g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
            g.drawImage(image, 0, 0, large.getWidth(), large.getHeight(), 0, 0, 720, 100);
        }
        juce::File target = juce::File(juce::String(shots)).getChildFile("keyboard-selector.png");
        // A FileOutputStream on an existing file writes after its old content, so a picture from
        // an earlier run has to go first.
        target.deleteFile();
        juce::FileOutputStream out(target);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(large, out);
    }
}

struct RootCase
{
    std::string mName;
    int mZoneStart;
    uint32_t mColour;
};

std::ostream& operator<<(std::ostream& out, const RootCase& row)
{
    return out << row.mName;
}

// The root is always note 60. A zone from 48 contains it, while a zone from 61 leaves it just
// outside, which selects the other colour.
const RootCase kRootCases[] = {
    {"OverKeysOfTheZone", 48, kRootActive},
    {"OverKeysOutsideIt", 61, kRootInactive},
};

class KeyboardSelectorRootTest : public KeyboardSelectorTest,
                                 public ::testing::WithParamInterface<RootCase>
{
};

TEST_P(KeyboardSelectorRootTest, TheRootMarkerTakesTheColourOfTheKeysUnderIt)
{
    KeyboardSelector& k = BuildSelector(kMoreColours, kZoneParams + kRootParam);
    SetNote(kLast, 72);
    SetNote(kFirst, GetParam().mZoneStart);
    SetNote(kRoot, 60);
    const juce::Rectangle<int> marker = KeyboardSelectorTestAccess::GetRootMarkerBounds(k);
    // An empty marker could satisfy the checks that follow without anything being shown, so it is
    // ruled out first.
    ASSERT_FALSE(marker.isEmpty());
    EXPECT_TRUE(k.GetKeyBounds(60).contains(marker));
    const juce::Image image = Paint();
    EXPECT_EQ(ColourAt(image, marker.getCentre()), GetParam().mColour);
}

INSTANTIATE_TEST_SUITE_P(Painting, KeyboardSelectorRootTest, ::testing::ValuesIn(kRootCases),
                         NameOfRow());

TEST_F(KeyboardSelectorTest, ZonesFadesAndRootsOffTheKeyboardPaintInsideTheWidget)
{
    KeyboardSelector& k = BuildSelector(kMoreColours, kZoneParams + kFadeParams + kRootParam);
    // Values below 0 and above 1 stand beside legal ones; 0.99 decodes to note 126, because 0.99 *
    // 127 = 125.73.
    for (const float value : {-3.0f, 0.0f, 0.99f, 1.0f, 40.0f})
    {
        for (const int32_t id : {kFirst, kLast, kLowFade, kHighFade, kRoot})
        {
            // The parameters change one at a time with a paint after each, so the mixed states on
            // the way, such as a new first note with the old last one, are painted too.
            SetValue(id, value);
            const juce::Image image = Paint();
            EXPECT_EQ(image.getWidth(), 720);
            EXPECT_LE(k.GetRangeStart(), 127);
            EXPECT_LE(KeyboardSelectorTestAccess::GetLowFadeEnd(k), 127);
            EXPECT_LE(KeyboardSelectorTestAccess::GetHighFadeStart(k), 127);
        }
    }
}

// Clip operations --------------------------------------------------------------------------------

class KeyboardSelectorClipTest : public KeyboardSelectorTest
{
protected:
    /** A fill of the whole widget after the exclusion. */
    juce::Image FillAfter(bool outside, uint8_t first, uint8_t last)
    {
        // Starts transparent, so after the fill a pixel with alpha 0 is one the clip kept out.
        juce::Image image(juce::Image::ARGB, 720, 100, true);
        juce::Graphics g(image);
        if (outside)
        {
            // The two notes limit which keys are looked at; the zone of the selector then decides
            // which of those are taken out of the clip.
            KeyboardSelector::ExcludeKeysOutsideZone(Selector(), g, first, last);
        }
        else
        {
            KeyboardSelector::ExcludeKeysInsideZone(Selector(), g, first, last);
        }
        g.fillAll(juce::Colours::red);
        return image;
    }

    bool Filled(const juce::Image& image, juce::Point<int> at)
    {
        return image.getPixelAt(at.x, at.y).getAlpha() != 0;
    }
};

TEST_F(KeyboardSelectorClipTest, KeysOnOneSideOfTheZoneAreExcluded)
{
    BuildSelector();
    Selector().SetZone(60, 64);
    // The zone is 60 .. 64 and the range 59 .. 61, so only 59 is both in the range and outside the
    // zone. The opposite call removes 60 and 61. Note 62 lies beyond the range and stays paintable
    // in both.
    const juce::Image outside = FillAfter(true, 59, 61);
    EXPECT_FALSE(Filled(outside, KeyPoint(59)));
    EXPECT_TRUE(Filled(outside, KeyPoint(60)));
    EXPECT_TRUE(Filled(outside, KeyPoint(61)));
    EXPECT_TRUE(Filled(outside, KeyPoint(62)));
    const juce::Image inside = FillAfter(false, 59, 61);
    EXPECT_TRUE(Filled(inside, KeyPoint(59)));
    EXPECT_FALSE(Filled(inside, KeyPoint(60)));
    EXPECT_FALSE(Filled(inside, KeyPoint(61)));
    EXPECT_TRUE(Filled(inside, KeyPoint(62)));
}

TEST_F(KeyboardSelectorClipTest, BlackKeysOfTheZoneStayPaintableOverKeysOutsideIt)
{
    BuildSelector();
    Selector().SetZone(61, 64);
    // Note 60 is outside the zone and is excluded, but black key 61 belongs to it and overlaps
    // note 60. The shared pixels must stay in the clip, or painting the zone would lose part of
    // the black key.
    const juce::Image image = FillAfter(true, 60, 62);
    const juce::Rectangle<int> key60 = Selector().GetKeyBounds(60);
    const juce::Rectangle<int> key61 = Selector().GetKeyBounds(61);
    // Without an overlap the loop would only confirm that key 60 is excluded.
    ASSERT_TRUE(key60.intersects(key61));
    int filled = 0;
    for (int y = key60.getY(); y < key60.getBottom(); ++y)
    {
        for (int x = key60.getX(); x < key60.getRight(); ++x)
        {
            // Each pixel of key 60 is checked: it is filled exactly where key 61 covers it. The
            // count afterwards proves that there were such pixels.
            const bool expected = key61.contains(x, y);
            ASSERT_EQ(Filled(image, {x, y}), expected) << x << "," << y;
            filled += expected ? 1 : 0;
        }
    }
    EXPECT_GT(filled, 0);
    EXPECT_TRUE(Filled(image, KeyPoint(62)));
}

TEST_F(KeyboardSelectorClipTest, AReversedRangeExcludesNothing)
{
    BuildSelector();
    Selector().SetZone(60, 64);
    for (const bool outside : {true, false})
    {
        // The range runs from 62 down to 58 and so holds no key. Both operations must leave the
        // clip whole instead of swapping the ends.
        const juce::Image image = FillAfter(outside, 62, 58);
        for (int note = 56; note <= 64; ++note)
        {
            EXPECT_TRUE(Filled(image, KeyPoint(note))) << note;
        }
    }
}

// Mouse ------------------------------------------------------------------------------------------

struct MouseCase
{
    std::string mName;
    int mNote;
    // The state the selector should enter for a pointer at this key. In these rows 0 goes with the
    // start of the zone, 1 with its end and 7 with the zone as a whole.
    int mState;
    int mCursor;
};

std::ostream& operator<<(std::ostream& out, const MouseCase& row)
{
    return out << row.mName;
}

// The zone 60 .. 72.
const MouseCase kMouseCases[] = {
    {"BelowTheZone", 50, 0, 15}, {"AboveTheZone", 80, 1, 14}, {"NearItsStart", 61, 0, 15},
    {"NearItsEnd", 70, 1, 14},   {"InItsMiddle", 66, 7, 11},
};

class KeyboardSelectorMouseTest : public KeyboardSelectorTest,
                                  public ::testing::WithParamInterface<MouseCase>
{
};

TEST_P(KeyboardSelectorMouseTest, ThePointerPicksWhatItHandles)
{
    const MouseCase& row = GetParam();
    KeyboardSelector& k = BuildSelector();
    // The distance to the ends decides: 61 is one note from the start and 70 two from the end,
    // while 66 is six from both and takes the whole zone. Notes outside the zone pick the end on
    // their side.
    k.SetZone(60, 72);
    const juce::Point<int> at = KeyPoint(row.mNote);
    // A move without a button is enough to set both the state and the cursor, before any press.
    k.mouseMove(PointerAt(k, static_cast<float>(at.x), static_cast<float>(at.y), false));
    EXPECT_EQ(KeyboardSelectorTestAccess::GetMouseState(k), row.mState);
    EXPECT_TRUE(k.getMouseCursor() ==
                juce::MouseCursor(static_cast<juce::MouseCursor::StandardCursorType>(row.mCursor)));
}

INSTANTIATE_TEST_SUITE_P(Mouse, KeyboardSelectorMouseTest, ::testing::ValuesIn(kMouseCases),
                         NameOfRow());

TEST_F(KeyboardSelectorTest, APressNearTheRootMarkerGrabsTheRoot)
{
    KeyboardSelector& k = BuildSelector(kMoreColours, kZoneParams + kRootParam);
    k.SetZone(60, 72);
    // The root lies well above the zone 60 .. 72, where a press on the keys would otherwise pick
    // the zone's end.
    SetNote(kRoot, 84);
    std::vector<std::string>& signals = RecordSignals();
    const juce::Rectangle<int> marker = KeyboardSelectorTestAccess::GetRootMarkerBounds(k);
    // 4 pixels above the marker: inside its grown bounds.
    k.mouseDown(PointerAt(k, static_cast<float>(marker.getCentreX()),
                          static_cast<float>(marker.getY() - 4), true));
    // State 2 is the root. The press alone already sends the current root, before anything has
    // moved.
    EXPECT_EQ(KeyboardSelectorTestAccess::GetMouseState(k), 2);
    EXPECT_EQ(signals, (std::vector<std::string>{"root 84"}));
    TakeCalls();
    k.mouseDrag(PointerAt(k, XOf(86), 80.0f, true));
    EXPECT_EQ(NoteOf(kRoot), 86);
    EXPECT_EQ(KeyboardSelectorTestAccess::GetRootNote(k), 86);
    k.mouseUp(PointerAt(k, XOf(86), 80.0f, false));
    // The release sends 255, which is no note and tells listeners that the drag is over.
    EXPECT_EQ(signals, (std::vector<std::string>{"root 84", "root 86", "root 255"}));
}

TEST_F(KeyboardSelectorTest, InTheFadeBarThePressTakesTheNearerFadeEdge)
{
    KeyboardSelector& k = BuildSelector(kMoreColours, kZoneParams + kFadeParams);
    SetNote(kLast, 72);
    SetNote(kFirst, 48);
    SetNote(kLowFade, 4);
    SetNote(kHighFade, 4);
    // y = 10 is inside the bar. The fade-in ends on 52 and the fade-out starts on 68, so 53 is
    // nearer to the first, and the press at once sets the length to 53 - 48 = 5.
    k.mouseDown(PointerAt(k, XOf(53), 10.0f, true));
    EXPECT_EQ(KeyboardSelectorTestAccess::GetMouseState(k), 3);
    EXPECT_EQ(NoteOf(kLowFade), 5) << "the fade-in now ends on note 53";
    k.mouseUp(PointerAt(k, XOf(53), 10.0f, false));
    // The release above ends the first edit, so this press chooses afresh: 67 is one note from 68,
    // and the new length is 72 - 67 = 5.
    k.mouseDown(PointerAt(k, XOf(67), 10.0f, true));
    EXPECT_EQ(KeyboardSelectorTestAccess::GetMouseState(k), 4);
    EXPECT_EQ(NoteOf(kHighFade), 5) << "the fade-out now starts on note 67";
}

TEST_F(KeyboardSelectorTest, DraggingTheZoneMovesBothEndsWithinTheNotes)
{
    struct Row
    {
        const char* mName;
        int mStart;
        int mEnd;
        int mPress;
        int mTo;
        int mNewStart;
        int mNewEnd;
    };

    // The zone moves by the distance dragged and keeps its width. "Up" goes 66 to 70, so both ends
    // gain 4. From 70 to 96 would be 26, but 120 can rise by only 7, giving 67 .. 127; from 50 to
    // 36 would be -14, but 5 can fall by only 5, giving 0 .. 65.
    const Row rows[] = {{"Up", 60, 72, 66, 70, 64, 76},
                        {"CappedAt127", 60, 120, 70, 96, 67, 127},
                        {"CappedAt0", 5, 70, 50, 36, 0, 65}};
    KeyboardSelector& k = BuildSelector();
    std::vector<std::string>& signals = RecordSignals();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        k.SetZone(row.mStart, row.mEnd);
        // SetZone() is setup, so anything it signalled is dropped before the press.
        signals.clear();
        k.mouseDown(PointerAt(k, XOf(row.mPress), 80.0f, true));
        ASSERT_EQ(KeyboardSelectorTestAccess::GetMouseState(k), 7);
        // Unlike a press near an end, grabbing the middle changes nothing and sends nothing yet.
        EXPECT_TRUE(signals.empty());
        k.mouseDrag(PointerAt(k, XOf(row.mTo), 80.0f, true));
        EXPECT_EQ(NoteOf(kFirst), row.mNewStart);
        EXPECT_EQ(NoteOf(kLast), row.mNewEnd);
        EXPECT_EQ(k.GetRangeStart(), row.mNewStart);
        EXPECT_EQ(k.GetRangeEnd(), row.mNewEnd);
        // One drag step sends two signals here, and only the last is compared with the final zone.
        ASSERT_EQ(signals.size(), 2u);
        EXPECT_EQ(signals.back(),
                  "zone " + std::to_string(row.mNewStart) + "," + std::to_string(row.mNewEnd));
        TakeCalls();
        k.mouseDrag(PointerAt(k, XOf(row.mTo), 80.0f, true));
        EXPECT_TRUE(TakeWrites().empty()) << "no note moved: nothing written";
        k.mouseUp(PointerAt(k, XOf(row.mTo), 80.0f, false));
        // 127,0 is an empty zone, start above end; it marks the end of the edit. The parameters
        // keep the dragged notes.
        EXPECT_EQ(signals.back(), "zone 127,0");
    }
}

TEST_F(KeyboardSelectorTest, DraggingAnEndWritesItAndTheMouseUpEndsTheEdit)
{
    KeyboardSelector& k = BuildSelector();
    k.SetZone(60, 72);
    std::vector<std::string>& signals = RecordSignals();
    // Pressing at note 50, below the zone, moves its start there at once, without waiting for a
    // drag. That is why the first signal is already "zone 50,72".
    k.mouseDown(PointerAt(k, XOf(50), 80.0f, true));
    EXPECT_EQ(NoteOf(kFirst), 50);
    k.mouseDrag(PointerAt(k, XOf(55), 80.0f, true));
    EXPECT_EQ(NoteOf(kFirst), 55);
    k.mouseUp(PointerAt(k, XOf(55), 80.0f, false));
    EXPECT_EQ(signals, (std::vector<std::string>{"zone 50,72", "zone 55,72", "zone 127,0"}));
}

TEST_F(KeyboardSelectorTest, WithoutMouseInteractionNothingMoves)
{
    KeyboardSelector& k =
        BuildSelector(std::string(kMoreColours) + R"( selector-mouse-interaction="false")");
    k.SetZone(60, 72);
    // Drops anything logged during setup, so that the later check sees only what the mouse caused.
    TakeCalls();
    k.mouseDown(PointerAt(k, XOf(50), 80.0f, true));
    k.mouseDrag(PointerAt(k, XOf(66), 80.0f, true));
    k.mouseUp(PointerAt(k, XOf(66), 80.0f, false));
    EXPECT_TRUE(TakeWrites().empty());
    EXPECT_EQ(k.GetRangeStart(), 60);
    EXPECT_EQ(k.GetRangeEnd(), 72);
}

// Real keyboard ----------------------------------------------------------------------------------

TEST_F(KeyboardSelectorTest, SlidingOverRealKeysReleasesEachBeforePressingTheNext)
{
    KeyboardSelector& k = BuildSelector(R"(is-real-kbd="true")", kNoteParam);
    // The attribute is not given, so its value comes from is-real-kbd; without that, the default
    // is false.
    EXPECT_TRUE(k.mDontDisplayIfAllRangeAvailable) << "follows is-real-kbd";
    const auto id = [](int note) { return kNoteBase + note - 36; };
    TakeCalls();
    k.mouseDown(PointerAt(k, XOf(60), 80.0f, true));
    // Still on note 60, only higher up: the key is already down, so this step must add no write.
    k.mouseDrag(PointerAt(k, XOf(60), 70.0f, true));
    k.mouseDrag(PointerAt(k, XOf(61), 20.0f, true));
    k.mouseDrag(PointerAt(k, XOf(62), 80.0f, true));
    k.mouseUp(PointerAt(k, XOf(62), 80.0f, false));
    // The order matters: each key gets its 0 before the next gets its 1, so two keys are never
    // down together during a slide. The release of the mouse lifts the last one.
    EXPECT_EQ(TakeWrites(), (std::vector<std::string>{Write(id(60), 1.0f), Write(id(60), 0.0f),
                                                      Write(id(61), 1.0f), Write(id(61), 0.0f),
                                                      Write(id(62), 1.0f), Write(id(62), 0.0f)}));
    EXPECT_EQ(KeyboardSelectorTestAccess::GetRealKeyPressed(k), KeyboardSelector::kNone);
}

TEST_F(KeyboardSelectorTest, BeyondTheLastRealKeyNothingIsPressed)
{
    KeyboardSelector& k = BuildSelector(R"(is-real-kbd="true")", kNoteParam);
    const int32_t last = kNoteBase + 96 - 36;
    TakeCalls();
    k.mouseDown(PointerAt(k, XOf(96), 80.0f, true));
    // x = 740 is past the 720 pixels of the widget. Leaving the keys releases note 96 at once, and
    // the mouse up then finds nothing left to release.
    k.mouseDrag(PointerAt(k, 740.0f, 80.0f, true));
    EXPECT_EQ(KeyboardSelectorTestAccess::GetRealKeyPressed(k), KeyboardSelector::kNone);
    k.mouseUp(PointerAt(k, 740.0f, 80.0f, false));
    EXPECT_EQ(TakeWrites(), (std::vector<std::string>{Write(last, 1.0f), Write(last, 0.0f)}));
}

// Slots ------------------------------------------------------------------------------------------

TEST_F(KeyboardSelectorTest, ZoneSlotsTakeTheLowBytesOfTheirArguments)
{
    struct Row
    {
        const char* mName;
        int mLow;
        int mHigh; // -1: "SetActiveNote"
        int mStart;
        int mEnd;
    };

    // Only the low byte counts: 300 becomes 44, and -200 becomes 56. In these rows a start byte
    // above 127 ends up as 127 and an end byte above 127 as 0, so 200 and 400 (bytes 200 and 144)
    // give the empty zone 127 .. 0. The extremes have the bytes 0 and 255, hence 0 .. 0.
    const Row rows[] = {
        {"NoteOf300", 300, -1, 44, 44},
        {"Zone300To72", 300, 72, 44, 72},
        {"EmptyZone", 200, 400, 127, 0},
        {"Negative", -1, -200, 127, 56},
        {"Extremes", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, 0}};
    // Unbound zone parameters: the zone is the slot's alone.
    KeyboardSelector& k = BuildSelector(kMoreColours, "");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        // -1 in mHigh chooses the slot with one argument, so a row cannot use -1 as the end of a
        // zone.
        if (row.mHigh == -1)
        {
            EXPECT_NO_THROW(Slot<void(int)>("SetActiveNote")(row.mLow));
        }
        else
        {
            EXPECT_NO_THROW(Slot<void(int, int)>("SetActiveZone")(row.mLow, row.mHigh));
        }
        EXPECT_EQ(k.GetRangeStart(), row.mStart);
        EXPECT_EQ(k.GetRangeEnd(), row.mEnd);
        // Painting must cope with the reversed zones that some rows leave behind.
        EXPECT_NO_THROW(Paint());
    }
}

TEST_F(KeyboardSelectorTest, TheZoneSlotWritesTheBoundNotes)
{
    KeyboardSelector& k = BuildSelector();
    // With the zone bound, the slot must change the parameters as well as the view, and both must
    // agree on the reduced notes.
    Slot<void(int, int)>("SetActiveZone")(300, 72);
    EXPECT_EQ(NoteOf(kFirst), 44);
    EXPECT_EQ(NoteOf(kLast), 72);
    EXPECT_EQ(k.GetRangeStart(), 44);
    EXPECT_EQ(k.GetRangeEnd(), 72);
}

TEST_F(KeyboardSelectorTest, ColourSlotsParseHexadecimalOrGiveTransparentWhite)
{
    KeyboardSelector& k = BuildSelector();
    const auto pressed = Slot<void(const std::string&)>("SetAllPressedColor");
    pressed("FF00FF00");
    // One slot sets all four pressed colours, white and black, inside and outside the zone.
    for (const juce::Colour colour : {k.mWhitePressedActive, k.mWhitePressedInactive,
                                      k.mBlackPressedActive, k.mBlackPressedInactive})
    {
        EXPECT_EQ(colour.getARGB(), 0xFF00FF00u);
    }
    // The last text has a zero byte in the middle. Its length is given explicitly, because a
    // string built from the literal alone would stop at that byte.
    for (const std::string& text : {std::string("not a number"), std::string(),
                                    std::string(5000, 'F'), std::string("\xFF\x00\x80", 3)})
    {
        EXPECT_NO_THROW(pressed(text));
        // After bad text the colour becomes transparent white; the previous one is not kept.
        EXPECT_EQ(k.mBlackPressedInactive.getARGB(), 0x00FFFFFFu);
    }
    Slot<void(const std::string&)>("SetBlackActiveColor")("FF102030");
    EXPECT_EQ(k.mBlackActive.getARGB(), 0xFF102030u);
}

TEST_F(KeyboardSelectorTest, SlotsConnectedInGuiXmlRepaintTheZone)
{
    TestSupport::TempFolder folder;
    SmartComponent root("Root");
    root.setBounds(0, 0, 800, 300);
    TestSupport::ActionsTestBuilder builder(&root, mModel);
    // This test uses its own builder, so the keyboard widgets have to be registered in its
    // catalogue before the document is built.
    JuceKestavoLib::RegisterKeyboardWidgets(builder.GetCreatorCatalogue());
    // The slots with fixed arguments sit in raw strings with the delimiter x: their text contains
    // a closing parenthesis followed by a quote, which would end a plain raw string early.
    const std::string path = TestSupport::WriteGuiDocument(
        folder, SelectorXml(kMoreColours, kZoneParams),
        R"(<recorder title="R"/>)"
        R"(<connect src="K" signal="ActiveZoneDragged" slot="IntInt" dest="R"/>)"
        R"(<connect src="R" signal="SendInt" slot="SetActiveNote" dest="K"/>)"
        R"x(<connect src="R" signal="SendVoid" slot="SetActiveZone(48,72)" dest="K"/>)x"
        R"x(<connect src="R" signal="SendText" slot="SetWhiteActiveColor" dest="K"/>)x");
    ASSERT_TRUE(builder.BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder.GetErrorText();
    auto* k = dynamic_cast<KeyboardSelector*>(builder.FindRegisteredComponent("K"));
    ASSERT_NE(k, nullptr);
    auto* recorder = dynamic_cast<TestSupport::Recorder*>(builder.FindRegisteredAction("R"));
    ASSERT_NE(recorder, nullptr);
    // Loading the GUI already sends the empty zone once to the connected recorder. Taking it here
    // also clears it from the recorder.
    EXPECT_EQ(recorder->Take(), (std::vector<std::string>{"127,0"})) << "after the GUI loaded";

    recorder->mSendInt(300);
    EXPECT_EQ(k->GetRangeStart(), 44);
    EXPECT_EQ(k->GetRangeEnd(), 44);
    // The signal carries no arguments; the zone 48 .. 72 comes from the slot text in the XML.
    recorder->mSendVoid();
    EXPECT_EQ(k->GetRangeStart(), 48);
    EXPECT_EQ(k->GetRangeEnd(), 72);
    recorder->mSendText("FF40C040");
    juce::Image image(juce::Image::ARGB, 720, 100, true);
    {
        // The block ends the drawing context before the pixels are read.
        juce::Graphics g(image);
        k->PaintSmartComponent(g);
    }
    const juce::Rectangle<int> key = k->GetKeyBounds(60);
    // y = 75 is below the black keys. Note 60 shows the new active colour, while note 40, outside
    // the zone, keeps the inactive one, so the slot changed one colour only.
    EXPECT_EQ(image.getPixelAt(key.getCentreX(), 75).getARGB(), 0xFF40C040u);
    const juce::Rectangle<int> outside = k->GetKeyBounds(40);
    EXPECT_EQ(image.getPixelAt(outside.getCentreX(), 75).getARGB(), kWhiteInactive);
}
} // namespace
} // namespace Kestavo::KeyboardsTest
