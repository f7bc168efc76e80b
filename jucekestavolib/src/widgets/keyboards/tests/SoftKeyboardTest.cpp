/*
 * Builds soft keyboards from XML descriptions, drives their keys with synthetic mouse and key
 * events, and checks which keys light up and which parameter writes come out. The writes are
 * recorded as text and TakeCalls hands over those gathered since its last use, so a test drains it
 * after building and again after each gesture. The fixture's helpers look the keyboard up by name
 * on every call, so Build has to come first. Parameterised suites cover layout, templates,
 * pictures, velocities and refusals, while the single tests follow longer sequences such as glides
 * and offset changes.
 */
#include "widgets/keyboards/SoftKeyboard.h"

#include "KeyboardsFixture.h"
#include "LogCapture.h"
#include "widgets/basic/TooltipManager.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/IButton.h"
#include "widgets/keyboards/SoftKeyboardTestAccess.h"

#include <boost/any.hpp>
#include <gmock/gmock.h>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::IButton;
using JuceKestavoLib::SoftKeyboard;
using JuceKestavoLib::SoftKeyboardTestAccess;
using JuceKestavoLib::SoftKeyboardWithImages;
using ::testing::HasSubstr;
using ::testing::StartsWith;

/** The write of a velocity: notified, without an edit gesture. */
std::string SoftKeyWrite(int32_t id, int velocity)
{
    // A velocity of 0 .. 127 becomes a parameter value of 0 .. 1, for example 64 gives about
    // 0.503937. Expectations are compared as text, so the number of decimals is part of the match.
    return "SetValue " + std::to_string(id) + " " +
           FormatFixed(static_cast<float>(velocity) * (1.0f / 127.0f), 6) + " notify";
}

// The image starts out cleared to transparent, so rows from opaqueRows down keep an alpha of 0; a
// negative count colours the full height. With a height of 60 and 30 opaque rows, rows 0 .. 29 are
// coloured and 30 .. 59 stay transparent, which is what the alpha hit tests rely on.
juce::Image Filled(int width, int height, juce::Colour colour, int opaqueRows = -1)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < (opaqueRows < 0 ? height : opaqueRows); ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            image.setPixelAt(x, y, colour);
        }
    }
    return image;
}

/**
 * A soft keyboard "K" (280 x 100 unless said, notes 60 .. 71 over "Key60" .. "Key71") with its two
 * templates (40 x 100 and 24 x 60), or in the older description over four pictures of the folder
 * "soft" (white 40 x 100, black 24 x 60).
 */
class SoftKeyboardTest : public KeyboardsFixture
{
protected:
    // Creators and picture files are put in place before any test builds a description, since the
    // descriptions refer to both by name.
    SoftKeyboardTest()
    {
        JuceKestavoLib::RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
        WritePicture("soft", "white_up.png", Filled(40, 100, juce::Colours::white));
        WritePicture("soft", "white_down.png", Filled(40, 100, juce::Colours::orange));
        // The black key's pictures are opaque in their upper half only.
        WritePicture("soft", "black_up.png", Filled(24, 60, juce::Colours::black, 30));
        WritePicture("soft", "black_down.png", Filled(24, 60, juce::Colours::red, 30));
    }

    // Extra attributes are appended to a tag that already sets nb-keys, first-midi-note and the
    // others, so they must not repeat one of these: XML forbids a duplicate attribute. When
    // children is given it replaces both templates, and blackAttributes is then ignored.
    static std::string KeyboardXml(const std::string& attributes = {}, int width = 280,
                                   const std::string& blackAttributes = {},
                                   const std::string& children = {})
    {
        return R"(<soft-keyboard title="K" x="0" y="0" w=")" + std::to_string(width) +
               R"(" h="100" param="Key60" nb-keys="12" first-midi-note="60" )" + attributes + ">" +
               (children.empty()
                    ? R"(<ibutton title="K White Key Template" x="0" y="0" w="40" h="100"/>)"
                      R"(<ibutton title="K Black Key Template" x="0" y="0" w="24" h="60" )" +
                          blackAttributes + "/>"
                    : children) +
               "</soft-keyboard>";
    }

    // Only the pressed white picture can be swapped. The released one stays at 40 x 100, so a row
    // with a missing pressed picture still has a white picture to take its size from.
    static std::string ImagesXml(const std::string& attributes = {},
                                 const std::string& whitePressed = "soft/white_down.png")
    {
        return R"(<soft-keyboard title="K" x="0" y="0" w="280" h="100" param="Key60" nb-keys="12"
                   first-midi-note="60" white-pressed=")" +
               whitePressed + R"(" white-released="soft/white_up.png"
                   black-pressed="soft/black_down.png" black-released="soft/black_up.png" )" +
               attributes + "/>";
    }

    // Throws rather than returning null, so a test whose build left no keyboard ends with a clear
    // message instead of dereferencing a null pointer. The reference belongs to the builder's
    // widget tree and should not be kept across another Build.
    SoftKeyboard& Soft()
    {
        auto* keyboard = dynamic_cast<SoftKeyboard*>(mBuilder.Find("K"));
        if (keyboard == nullptr)
        {
            throw std::runtime_error("no soft keyboard K");
        }
        return *keyboard;
    }

    // Index 0 is the lowest note, so index j stands for note 60 + j while the start offset is 0.
    // An index past the last key makes at() throw.
    IButton& SoftKey(int index)
    {
        return *SoftKeyboardTestAccess::GetKeys(Soft()).at(static_cast<size_t>(index));
    }

    // The coordinates are relative to the key itself, not to the keyboard.
    void Press(int index, float x, float y)
    {
        SoftKey(index).mouseDown(MouseAt(SoftKey(index), x, y));
    }

    // JUCE keeps sending drags to the component that took the press, even when the pointer has
    // left it. The index therefore stays that of the pressed key during a glide, and x and y may
    // lie far outside its bounds.
    void Drag(int index, float x, float y)
    {
        SoftKey(index).mouseDrag(MouseAt(SoftKey(index), x, y));
    }

    // The position is fixed at (1, 1) because the tests expect a release to end whatever note is
    // sounding, including one reached by a glide to another key.
    void Release(int index) { SoftKey(index).mouseUp(MouseAt(SoftKey(index), 1, 1)); }

    // Returns the indices in rising order, so tests can compare with a plain list. It reads
    // exactly twelve keys, and a keyboard with fewer would make SoftKey throw.
    std::vector<int> Lit()
    {
        std::vector<int> lit;
        for (int j = 0; j < 12; ++j)
        {
            if (SoftKey(j).GetToggleState())
            {
                lit.push_back(j);
            }
        }
        return lit;
    }

    // Goes through the registry by name, as a declared connection would, instead of calling a
    // method directly. The any_cast throws if the slot has another signature. A failed ASSERT_TRUE
    // returns from this helper only, so the calling test carries on with the offset unchanged.
    void CallOffsetSlot(int offset)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(Soft().GetSlot("SetStartNoteOffset", entry));
        boost::any_cast<std::function<void(int)>>(entry.value)(offset);
    }
};

/** One layout: the keyboard's width, its attributes, and where the keys land. */
struct LayoutCase
{
    // The lists are in note order: an octave from C holds seven white keys and five black ones, so
    // mWhiteX and mWhiteWidth have seven entries each and mBlackX five.
    const char* mName;
    int mWidth;
    const char* mAttributes;
    std::vector<int> mWhiteX;
    std::vector<int> mWhiteWidth;
    std::vector<int> mBlackX;
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& row)
{
    // GoogleTest prints a parameter through this operator, so a failing row shows its name instead
    // of raw bytes.
    return out << row.mName;
}

class SoftKeyboardLayoutTest : public SoftKeyboardTest,
                               public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(SoftKeyboardLayoutTest, TheKeysFillTheRowAsTheSpacingGives)
{
    const LayoutCase& row = GetParam();
    Build(KeyboardXml(row.mAttributes, row.mWidth));
    std::vector<int> whiteX;
    std::vector<int> whiteWidth;
    std::vector<int> blackX;
    for (int j = 0; j < 12; ++j)
    {
        // Bounds are relative to the keys container, so they describe the layout before any
        // scaling of that container.
        const juce::Rectangle<int> bounds = SoftKey(j).getBounds();
        if (IsBlackKeyNote(60 + j))
        {
            blackX.push_back(bounds.getX());
            EXPECT_EQ(bounds.getWidth(), 24) << j;
            EXPECT_EQ(bounds.getHeight(), 60) << j;
        }
        else
        {
            whiteX.push_back(bounds.getX());
            whiteWidth.push_back(bounds.getWidth());
            EXPECT_EQ(bounds.getHeight(), 100) << j;
        }
        EXPECT_EQ(bounds.getY(), 0) << j;
    }
    EXPECT_EQ(whiteX, row.mWhiteX);
    EXPECT_EQ(whiteWidth, row.mWhiteWidth);
    EXPECT_EQ(blackX, row.mBlackX);
}

// Black keys follow the widened white ones. At width 283 the gap is (283 - 280) / 6 = 0.5, so a
// black key starts at the white key's x plus its width plus (0.5 - 24) / 2 = -11.75. After the
// white key at 161, which is 41 wide, that gives 161 + 41 - 11.75 = 190.25, truncated to 190. The
// last white key ends at 242 + 41 = 283, the full width.
INSTANTIATE_TEST_SUITE_P(
    Rows, SoftKeyboardLayoutTest,
    ::testing::Values(
        // Gap (280 - 7 x 40) / 6 = 0: blacks at white x + 40 + (0 - 24) / 2.
        LayoutCase{"WholeSpacing",
                   280,
                   "",
                   {0, 40, 80, 120, 160, 200, 240},
                   {40, 40, 40, 40, 40, 40, 40},
                   {28, 68, 148, 188, 228}},
        LayoutCase{"WholeSpacingWithoutStretch",
                   280,
                   R"(stretch="0")",
                   {0, 40, 80, 120, 160, 200, 240},
                   {40, 40, 40, 40, 40, 40, 40},
                   {28, 68, 148, 188, 228}},
        // Gap 0.5: the fraction widens every second white key from the third on.
        LayoutCase{"StretchedFraction",
                   283,
                   "",
                   {0, 40, 80, 121, 161, 202, 242},
                   {40, 40, 41, 40, 41, 40, 41},
                   {28, 68, 149, 190, 230}},
        // Without stretch the row is centred: trunc(6 x 0.5 x 0.5) = 1.
        LayoutCase{"CentredFraction",
                   283,
                   R"(stretch="false")",
                   {1, 41, 81, 121, 161, 201, 241},
                   {40, 40, 40, 40, 40, 40, 40},
                   {29, 69, 149, 189, 229}}),
    NameOfRow());

TEST_F(SoftKeyboardTest, KeysAreNamedInNoteOrderWithTheBlackOnesInFrontAndTheTemplatesHidden)
{
    Build(KeyboardXml());
    SoftKeyboard& keyboard = Soft();
    ASSERT_EQ(SoftKeyboardTestAccess::GetKeys(keyboard).size(), 12u);
    SmartComponent* container = SoftKeyboardTestAccess::GetKeysContainer(keyboard);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getName(), "K_KeysContainer");
    EXPECT_EQ(container->getBounds(), juce::Rectangle<int>(0, 0, 280, 100));
    // Both start values lie outside the range of real child indices, so the first white key raises
    // one and the first black key lowers the other.
    int lastWhite = -1;
    int firstBlack = 1000;
    for (int j = 0; j < 12; ++j)
    {
        IButton& key = SoftKey(j);
        EXPECT_EQ(key.getName().toStdString(), "K_Key" + std::to_string(j));
        EXPECT_EQ(key.getParentComponent(), container);
        EXPECT_TRUE(key.isVisible());
        EXPECT_TRUE(key.IsMonostable());
        const int z = container->getIndexOfChildComponent(&key);
        (IsBlackKeyNote(60 + j) ? firstBlack : lastWhite) =
            IsBlackKeyNote(60 + j) ? std::min(firstBlack, z) : std::max(lastWhite, z);
    }
    // In JUCE a higher child index is drawn later and hit first. The lowest black key being above
    // the highest white one means each black key covers the white keys it overlaps, for painting
    // and for the mouse.
    EXPECT_GT(firstBlack, lastWhite);
    EXPECT_FALSE(SoftKeyboardTestAccess::GetWhiteKeyTemplate(keyboard)->isVisible());
    EXPECT_FALSE(SoftKeyboardTestAccess::GetBlackKeyTemplate(keyboard)->isVisible());
    EXPECT_EQ(keyboard.GetFirstMidiNote(), 60);
    EXPECT_EQ(SoftKeyboardTestAccess::GetFirstActiveMidiNote(keyboard), 60);
    // The description sets no stretch attribute, so this pins the default.
    EXPECT_TRUE(SoftKeyboardTestAccess::GetStretch(keyboard));
    // Once the GUI is loaded every key can be named.
    EXPECT_EQ(mBuilder.Find("K_Key5"), &SoftKey(5));
}

TEST_F(SoftKeyboardTest, KeysTakeTheTemplatesLooksAndPictures)
{
    Build(KeyboardXml("", 280,
                      R"(bg-color="#FF101010" hover-bg-color="#FF303030" active-bg-color="#FFF5B041"
                    bg-image="soft/black_up.png" active-bg-image="soft/black_down.png"
                    hover-active-bg-image="soft/black_down.png" alpha-hit-test="1")"));
    IButton& black = SoftKey(1);
    IButton& blackTemplate = *SoftKeyboardTestAccess::GetBlackKeyTemplate(Soft());
    // Each look is given a colour of its own, so a value copied into the wrong state would show
    // up.
    EXPECT_EQ(black.GetBackground().GetColour(), juce::Colour(0xFF101010u));
    EXPECT_EQ(black.GetHoverLook().GetBackground().GetColour(), juce::Colour(0xFF303030u));
    EXPECT_EQ(black.GetActiveLook().GetBackground().GetColour(), juce::Colour(0xFFF5B041u));
    EXPECT_TRUE(black.GetRepaintsOnMouseActivity());
    for (const char* image : {"bg-image", "active-bg-image", "hover-active-bg-image"})
    {
        EXPECT_EQ(black.GetImagePath(image), blackTemplate.GetImagePath(image)) << image;
        // Without this check the comparison above would also pass if the key and its template both
        // had an empty path.
        EXPECT_FALSE(black.GetImagePath(image).empty()) << image;
    }
    EXPECT_TRUE(black.GetAlphaHitTest());
    // The white template sets none of these attributes. A white key without them shows that each
    // key copies the template of its own colour and not the black one.
    EXPECT_FALSE(SoftKey(0).GetAlphaHitTest());
    EXPECT_TRUE(SoftKey(0).GetImagePath("bg-image").empty());
}

/** The templates a keyboard is declared with, and its refusal. */
struct TemplateCase
{
    // mChildren replaces both default templates. mError is only the expected beginning of the
    // message, so details may follow it.
    const char* mName;
    const char* mChildren;
    const char* mError;
};

std::ostream& operator<<(std::ostream& out, const TemplateCase& row)
{
    return out << row.mName;
}

class SoftKeyboardTemplateTest : public SoftKeyboardTest,
                                 public ::testing::WithParamInterface<TemplateCase>
{
};

TEST_P(SoftKeyboardTemplateTest, TemplatesAreMandatoryAndMustBeButtons)
{
    EXPECT_THAT(BuildError(KeyboardXml("", 280, "", GetParam().mChildren)),
                StartsWith(GetParam().mError));
}

// Each row leaves the other template valid, so the error can only come from the one under test.
INSTANTIATE_TEST_SUITE_P(
    Rows, SoftKeyboardTemplateTest,
    ::testing::Values(
        TemplateCase{"Missing",
                     R"(<ibutton title="K Black Key Template" x="0" y="0" w="24" h="60"/>)",
                     "[SmartComponent] Mandatory child K White Key Template not found"},
        TemplateCase{"OtherType",
                     R"(<ibutton title="K White Key Template" x="0" y="0" w="40" h="100"/>
                        <smartcomponent title="K Black Key Template" x="0" y="0" w="24" h="60"/>)",
                     "[SmartComponent] Mandatory child K Black Key Template was found but "
                     "didn't have the expected type"}),
    NameOfRow());

/** The older description: its templates come from the pictures. */
struct ImagesCase
{
    // mWhite and mBlack are the bounds expected of the hidden templates, from which the keys are
    // then made.
    const char* mName;
    const char* mAttributes;
    const char* mWhitePressed;
    juce::Rectangle<int> mWhite;
    juce::Rectangle<int> mBlack;
};

std::ostream& operator<<(std::ostream& out, const ImagesCase& row)
{
    return out << row.mName;
}

class SoftKeyboardImagesTest : public SoftKeyboardTest,
                               public ::testing::WithParamInterface<ImagesCase>
{
};

TEST_P(SoftKeyboardImagesTest, TheTemplatesAreSizedFromThePictures)
{
    const ImagesCase& row = GetParam();
    // The capture has to exist before Build, because the warning is logged while the description
    // is read.
    TestSupport::LogCapture log;
    Build(ImagesXml(row.mAttributes, row.mWhitePressed));
    auto* keyboard = dynamic_cast<SoftKeyboardWithImages*>(&Soft());
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(log.Count("Using old XML description for <soft-keyboard/>, you might consider "
                        "moving to the new description with templates."),
              1u);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Warning, "Using old XML description"));
    IButton* white = SoftKeyboardTestAccess::GetWhiteKeyTemplate(*keyboard);
    IButton* black = SoftKeyboardTestAccess::GetBlackKeyTemplate(*keyboard);
    ASSERT_NE(white, nullptr);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(white->getName(), "K White Key Template");
    EXPECT_EQ(black->getName(), "K Black Key Template");
    EXPECT_EQ(white->getBounds(), row.mWhite);
    EXPECT_EQ(black->getBounds(), row.mBlack);
    EXPECT_FALSE(white->isVisible());
    EXPECT_EQ(keyboard->FindChildByName("K White Key Template", false), white);
    // The picture attributes of the keyboard are passed on to the templates under the names a
    // button uses: released becomes the normal background and pressed the active one.
    EXPECT_EQ(white->GetImagePath("bg-image"), keyboard->GetImagePath("WhiteReleased"));
    EXPECT_EQ(black->GetImagePath("active-bg-image"), keyboard->GetImagePath("BlackPressed"));
    // Key 0 is the one white key compared because stretching may widen later ones, as the 283
    // pixel layout shows, while the first keeps its template's width.
    EXPECT_EQ(SoftKey(0).getWidth(), row.mWhite.getWidth());
    EXPECT_EQ(SoftKey(1).getBounds().getHeight(), row.mBlack.getHeight());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SoftKeyboardImagesTest,
    ::testing::Values(
        ImagesCase{"Pictures", "", "soft/white_down.png", {0, 0, 40, 100}, {0, 0, 24, 60}},
        // trunc(280 / 7) - 2 = 38; black trunc(24 x 38 / 40) = 22.
        ImagesCase{"WhiteMargin",
                   R"(white-margin="2")",
                   "soft/white_down.png",
                   {0, 0, 38, 100},
                   {0, 0, 22, 60}},
        // A missing picture counts as size 0; the others still size their keys.
        ImagesCase{"MissingPressedPicture", "", "soft/none.png", {0, 0, 40, 100}, {0, 0, 24, 60}}),
    NameOfRow());

TEST_F(SoftKeyboardTest, AMissingWhitePictureGivesTheBlackKeysNoSize)
{
    Build(R"(<soft-keyboard title="K" x="0" y="0" w="280" h="100" param="Key60" nb-keys="12"
               first-midi-note="60" white-pressed="soft/none.png" white-released="soft/none.png"
               black-pressed="soft/black_down.png" black-released="soft/black_up.png"/>)");
    // With no white picture the width comes from the keyboard alone: 280 / 7 = 40, over the full
    // height of 100.
    EXPECT_EQ(SoftKeyboardTestAccess::GetWhiteKeyTemplate(Soft())->getBounds(),
              juce::Rectangle<int>(0, 0, 40, 100));
    // The black width is scaled by the new white width over the white picture's width, as in 24 x
    // 38 / 40. That divisor is 0 here, so an empty template is expected instead of the result of a
    // division by zero.
    EXPECT_EQ(SoftKeyboardTestAccess::GetBlackKeyTemplate(Soft())->getBounds(),
              juce::Rectangle<int>(0, 0, 0, 0));
}

/** A press at a height of a key, and what it writes. */
struct PressCase
{
    // mKey is an index from note 60, and mY is measured from the top of that key, so the same mY
    // means different velocities on white and black keys.
    const char* mName;
    int mKey;
    float mY;
    int mVelocity;
};

std::ostream& operator<<(std::ostream& out, const PressCase& row)
{
    return out << row.mName;
}

class SoftKeyboardPressTest : public SoftKeyboardTest,
                              public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(SoftKeyboardPressTest, APressWritesItsHeightAndTheReleaseZero)
{
    const PressCase& row = GetParam();
    // Building may itself record calls. They are dropped right after it so that the comparisons
    // below see the gesture alone.
    Build(KeyboardXml());
    (void)TakeCalls();
    const int32_t id = KeyId(60 + row.mKey);
    Press(row.mKey, 5, row.mY);
    // The velocity is the truncated share of the key's height: 50 of 100 gives 63.5, so 63, and 30
    // of 60 on a black key gives the same. At the very top the result is 1 and not 0, because 0 is
    // what a release writes.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{SoftKeyWrite(id, row.mVelocity)});
    EXPECT_EQ(Lit(), std::vector<int>{row.mKey});
    Release(row.mKey);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{SoftKeyWrite(id, 0)});
    EXPECT_TRUE(Lit().empty());
    // The list of playing keys is checked apart from the lights, since a key left in it would not
    // show in Lit.
    EXPECT_TRUE(SoftKeyboardTestAccess::GetPlayingKeys(Soft()).empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, SoftKeyboardPressTest,
                         ::testing::Values(PressCase{"WhiteTop", 0, 0.0f, 1},
                                           PressCase{"WhiteBottom", 0, 100.0f, 127},
                                           PressCase{"WhiteMiddle", 2, 50.0f, 63},
                                           // 85 % of the height: 107.
                                           PressCase{"WhiteLow", 4, 85.0f, 107},
                                           PressCase{"BlackTop", 1, 0.0f, 1},
                                           PressCase{"BlackBottom", 1, 60.0f, 127},
                                           PressCase{"BlackMiddle", 3, 30.0f, 63}),
                         NameOfRow());

TEST_F(SoftKeyboardTest, TheReturnKeyPlaysAKeyAtFullVelocity)
{
    Build(KeyboardXml());
    (void)TakeCalls();
    // Its press carries the key as its component, at the key's top edge, where a click plays
    // softly: a white key and a black one.
    for (const int index : {4, 1})
    {
        // One key stroke makes both the press and the release, so two writes are expected from a
        // single call and no key may stay lit afterwards. Under the mouse rule the top edge would
        // give 1, so 127 proves that this path is handled separately.
        EXPECT_TRUE(SoftKey(index).keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        const int32_t id = KeyId(60 + index);
        EXPECT_EQ(TakeCalls(),
                  (std::vector<std::string>{SoftKeyWrite(id, 127), SoftKeyWrite(id, 0)}))
            << index;
        EXPECT_TRUE(Lit().empty());
    }
}

TEST_F(SoftKeyboardTest, AGlideFollowsTheKeysHitTests)
{
    // The black keys' pictures are transparent in their lower half: there the white key below
    // takes the glide.
    Build(KeyboardXml("", 280,
                      R"(bg-image="soft/black_up.png" active-bg-image="soft/black_down.png"
                         alpha-hit-test="1")"));
    (void)TakeCalls();
    // Key 0 sits at (0, 0) of the container, so the coordinates given to it in this test are also
    // container coordinates. A press at 80 of 100 gives 101.6, truncated to 101.
    Press(0, 10, 80);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{SoftKeyWrite(KeyId(60), 101)});
    // Onto C# where its picture is opaque: C# plays, at the height relative to C.
    Drag(0, 35, 20);
    // The old key's zero comes before the new key's write, so two notes never overlap in a glide.
    // C# spans x 28 .. 51 and is 60 high: y = 20 falls in its opaque rows, and 20 / 60 x 127 =
    // 42.3 gives 42.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{SoftKeyWrite(KeyId(60), 0), SoftKeyWrite(KeyId(61), 42)}));
    EXPECT_EQ(Lit(), std::vector<int>{1});
    // C#'s transparent part over D: D wins.
    Drag(0, 45, 45);
    // x = 45 is inside both C# and D, which starts at 40, but row 45 of C# is transparent. D is
    // 100 high, so 45 / 100 x 127 = 57.15 gives 57.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{SoftKeyWrite(KeyId(61), 0), SoftKeyWrite(KeyId(62), 57)}));
    // The same key again: nothing.
    Drag(0, 60, 70);
    // The point is lower on D, yet the velocity is not updated: it is fixed when the key is
    // entered.
    EXPECT_TRUE(TakeCalls().empty());
    // C#'s transparent part over C: C wins.
    Drag(0, 30, 45);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{SoftKeyWrite(KeyId(62), 0), SoftKeyWrite(KeyId(60), 57)}));
    // Off every key: the note stops, and nothing plays until a key is entered again.
    Drag(0, 30, 150);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{SoftKeyWrite(KeyId(60), 0)});
    EXPECT_TRUE(Lit().empty());
    Drag(0, 30, 160);
    EXPECT_TRUE(TakeCalls().empty());
    Drag(0, 250, 90);
    // x = 250 is also within the columns of A#, 228 .. 251, but y = 90 is below its height of 60,
    // so B plays with 90 / 100 x 127 = 114.3, truncated to 114.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{SoftKeyWrite(KeyId(71), 114)});
    // The release goes to the key first pressed, and has to stop the note of the key the glide
    // ended on.
    Release(0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{SoftKeyWrite(KeyId(71), 0)});
    EXPECT_TRUE(Lit().empty());
}

TEST_F(SoftKeyboardTest, ParametersSetElsewhereLightTheirKeys)
{
    Build(KeyboardXml());
    // The value is written straight into the model, so the keyboard learns of it only through the
    // update call that follows. Any value above zero is enough here to light the key.
    mModel.Parameter(KeyId(63)).mValue = 0.5f;
    Soft().UpdateViewFromModel(KeyId(63));
    EXPECT_EQ(Lit(), std::vector<int>{3});
    mModel.Parameter(KeyId(63)).mValue = 0.0f;
    Soft().UpdateViewFromModel(KeyId(63));
    EXPECT_TRUE(Lit().empty());
}

TEST_F(SoftKeyboardTest, TheStartOffsetReReadsTheKeysOnlyWhileOneIsLit)
{
    Build(KeyboardXml());
    // Nothing lit: only the offset changes.
    mModel.Parameter(KeyId(61)).mValue = 0.5f;
    CallOffsetSlot(1);
    EXPECT_EQ(SoftKeyboardTestAccess::GetStartNoteOffset(Soft()), 1);
    // Had the keys been read again, key 0 would be lit now: with an offset of 1 it shows note 61,
    // whose parameter is 0.5.
    EXPECT_TRUE(Lit().empty());

    CallOffsetSlot(0);
    mModel.Parameter(KeyId(61)).mValue = 0.0f;
    mModel.Parameter(KeyId(63)).mValue = 0.5f;
    // Note 65 is set but not announced, so only key 3 lights at first. That leaves a difference
    // for the next offset change to discover.
    mModel.Parameter(KeyId(65)).mValue = 0.5f;
    Soft().UpdateViewFromModel(KeyId(63));
    EXPECT_EQ(Lit(), std::vector<int>{3});
    // Key k now shows the parameter at position 2 + k.
    CallOffsetSlot(2);
    EXPECT_EQ(SoftKeyboardTestAccess::GetStartNoteOffset(Soft()), 2);
    // Key 1 now shows note 60 + 2 + 1 = 63 and key 3 shows note 65. Key 3 was lit before as well,
    // but for note 63.
    EXPECT_EQ(Lit(), (std::vector<int>{1, 3}));
    // The same offset again: nothing is read.
    mModel.Parameter(KeyId(63)).mValue = 0.0f;
    CallOffsetSlot(2);
    // Note 63 is silent in the model by now, so key 1 staying lit proves that no value was read
    // again.
    EXPECT_EQ(Lit(), (std::vector<int>{1, 3}));
}

TEST_F(SoftKeyboardTest, AKeyOutsideTheParameterListWritesNothing)
{
    TestSupport::LogCapture log;
    // Twelve keys are drawn but only ten parameters are handled, at indices 0 .. 9. Keys 10 and 11
    // exist and take the mouse without having a parameter.
    Build(KeyboardXml(R"(nb-keys-handled="10")"));
    (void)TakeCalls();
    // Two rounds are played so that the count below shows the message is logged once and not at
    // every press.
    for (int round = 0; round < 2; ++round)
    {
        Press(10, 5, 80);
        EXPECT_TRUE(Lit().empty());
        Release(10);
    }
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(log.Count("Cannot find index 10 on the parameter controller list (size:10)"), 1u)
        << log.Dump();
    // A key inside the list still plays.
    Press(9, 5, 100);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{SoftKeyWrite(KeyId(69), 127)});
}

TEST_F(SoftKeyboardTest, TheKeysFollowTheKeyboardsSizeThroughTheContainersScale)
{
    Build(KeyboardXml());
    Soft().setSize(560, 150);
    SmartComponent* container = SoftKeyboardTestAccess::GetKeysContainer(Soft());
    // The container keeps the size of its first layout, and only its transform changes: 560 / 280
    // = 2 across and 150 / 100 = 1.5 down. Key positions stay whole numbers whatever the size, so
    // resizing adds no rounding.
    EXPECT_EQ(container->getBounds(), juce::Rectangle<int>(0, 0, 280, 100));
    EXPECT_EQ(container->getTransform(), juce::AffineTransform::scale(2.0f, 1.5f));
    EXPECT_EQ(SoftKey(11).getBounds(), juce::Rectangle<int>(240, 0, 40, 100));
}

TEST_F(SoftKeyboardTest, EachKeyNamesItsNoteInItsTipUnlessItsTemplateHasOne)
{
    JuceKestavoLib::TextTooltipManager texts;
    // The manager is set before Build, so it is there when the keys are made.
    mBuilder.GetShared().SetTooltipManager(&texts);
    // The black template has a tip of its own, the white one none.
    Build(KeyboardXml("", 280, R"(tooltip="Sharp" tooltip-delay-ms="20")"));
    std::vector<std::string> tips;
    for (int j = 0; j < 12; ++j)
    {
        tips.push_back(SoftKey(j).GetTooltip().mText);
        EXPECT_TRUE(texts.IsWatched(&SoftKey(j))) << j;
    }
    EXPECT_EQ(tips, (std::vector<std::string>{"C3", "Sharp", "D3", "Sharp", "E3", "F3", "Sharp",
                                              "G3", "Sharp", "A3", "Sharp", "B3"}));
    EXPECT_EQ(SoftKey(1).GetTooltip().mDelayMs, 20);
    // A white key makes up its own text but still takes the delay from its template, so the two
    // parts of a tip are settled separately.
    EXPECT_EQ(SoftKey(0).GetTooltip().mDelayMs,
              SoftKeyboardTestAccess::GetWhiteKeyTemplate(Soft())->GetTooltip().mDelayMs);
    // Hovering a key makes it the tip's widget.
    SoftKey(4).mouseEnter(MouseAt(SoftKey(4), 5, 5));
    EXPECT_EQ(texts.GetCurrent(), &SoftKey(4));
    SoftKey(4).mouseExit(MouseAt(SoftKey(4), 5, 5));
    // An octave up the keys name the notes they play now.
    CallOffsetSlot(12);
    // No key is lit here, and yet the tips follow the offset: unlike the lights, the names change
    // whenever the offset does. Note 60 + 12 = 72 is C4, while a text from the template stays as
    // it is.
    EXPECT_EQ(SoftKey(0).GetTooltip().mText, "C4");
    EXPECT_EQ(SoftKey(11).GetTooltip().mText, "B4");
    EXPECT_EQ(SoftKey(1).GetTooltip().mText, "Sharp");
    // The manager is a local object and the builder outlives the test body, so the pointer is
    // withdrawn before it would dangle.
    mBuilder.GetShared().SetTooltipManager(nullptr);
}

TEST(MidiNoteNameTest, NamesTheNotesFromCMinus2ToG8)
{
    using JuceKestavoLib::MidiNoteName;
    // The octave is the note divided by 12, minus 2: 60 / 12 - 2 = 3 gives C3, and 127 is 10
    // octaves and 7 semitones, hence G8. Notes outside 0 .. 127 give an empty name.
    EXPECT_EQ(MidiNoteName(0), "C-2");
    EXPECT_EQ(MidiNoteName(36), "C1");
    EXPECT_EQ(MidiNoteName(37), "C#1");
    EXPECT_EQ(MidiNoteName(60), "C3");
    EXPECT_EQ(MidiNoteName(127), "G8");
    EXPECT_EQ(MidiNoteName(-1), "");
    EXPECT_EQ(MidiNoteName(128), "");
}

/** Refused counts and ranges: nothing is made. */
struct SoftKeyboardRefusalCase
{
    const char* mName;
    // The attributes carry the key counts and the first note themselves, so a row can leave one of
    // them out.
    const char* mAttributes;
    const char* mError;
};

std::ostream& operator<<(std::ostream& out, const SoftKeyboardRefusalCase& row)
{
    return out << row.mName;
}

class SoftKeyboardRefusalTest : public SoftKeyboardTest,
                                public ::testing::WithParamInterface<SoftKeyboardRefusalCase>
{
};

TEST_P(SoftKeyboardRefusalTest, IsRefusedBeforeAnyControllerIsMade)
{
    const SoftKeyboardRefusalCase& row = GetParam();
    (void)TakeCalls();
    // The description is written out here because KeyboardXml already fixes nb-keys and
    // first-midi-note. Both templates are valid, so they cannot be the cause of the refusal.
    const std::string error = BuildError(
        std::string(R"(<soft-keyboard title="K" x="0" y="0" w="280" h="100" param="Key60" )") +
        row.mAttributes +
        R"(><ibutton title="K White Key Template" x="0" y="0" w="40" h="100"/>
           <ibutton title="K Black Key Template" x="0" y="0" w="24" h="60"/></soft-keyboard>)");
    EXPECT_THAT(error, StartsWith(row.mError));
    EXPECT_EQ(mBuilder.Find("K"), nullptr);
    for (const std::string& call : TakeCalls())
    {
        // Other recorded calls are tolerated and an empty list passes. What matters is that the
        // checks run before anything is created, so a refusal leaves nothing to undo.
        EXPECT_THAT(call, ::testing::Not(StartsWith("Create"))) << call;
    }
}

// The counts 0 and 129 lie just outside the allowed 1 .. 128. A single key starting at 61 covers
// the notes 61 .. 61, which is C# alone, and the row is laid out by its white keys, so it needs at
// least one.
INSTANTIATE_TEST_SUITE_P(
    Rows, SoftKeyboardRefusalTest,
    ::testing::Values(
        SoftKeyboardRefusalCase{"NoKeys", R"(nb-keys="0" first-midi-note="60")",
                                "Soft keyboard K: nb-keys must be between 1 and 128"},
        SoftKeyboardRefusalCase{"TooManyKeys", R"(nb-keys="129" first-midi-note="60")",
                                "Soft keyboard K: nb-keys must be between 1 and 128"},
        SoftKeyboardRefusalCase{"NoHandledKeys",
                                R"(nb-keys="12" nb-keys-handled="0" first-midi-note="60")",
                                "Soft keyboard K: nb-keys-handled must be between 1 and 128"},
        SoftKeyboardRefusalCase{"TooManyHandledKeys",
                                R"(nb-keys="12" nb-keys-handled="129" first-midi-note="60")",
                                "Soft keyboard K: nb-keys-handled must be between 1 and 128"},
        SoftKeyboardRefusalCase{"OnlyABlackKey", R"(nb-keys="1" first-midi-note="61")",
                                "Soft keyboard K: the notes 61 .. 61 hold no white key"},
        SoftKeyboardRefusalCase{"NoKeyCount", R"(first-midi-note="60")",
                                "Attribute (nb-keys) required"},
        SoftKeyboardRefusalCase{"NoFirstNote", R"(nb-keys="12")",
                                "Attribute (first-midi-note) required"}),
    NameOfRow());
} // namespace
} // namespace Kestavo::KeyboardsTest
