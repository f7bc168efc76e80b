// Text sliders built by the GUI builder from inline GUI XML over the test parameter model: the
// shown text, typing through the inline editor, the typing states, the drawing hooks and the
// arrows, read from the drawable, the editor and painted images (under the test script's Xvfb).

#include "widgets/sliders/views/TextSlider.h"

#include "CException.h"
#include "ComposedSliderBuilder.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "LogCapture.h"
#include "PathTools.h"
#include "Resources.h"
#include "ScopedLocale.h"
#include "SliderFixture.h"
#include "TempFolder.h"
#include "TestParamTooltipManager.h"
#include "TestSliderComposition.h"
#include "TestUiBuilder.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/Sliders.h"
#include "widgets/sliders/views/TextSliderTestAccess.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using TestSupport::LogCapture;
using TestSupport::SliderFixture;
using TestSupport::TestUiBuilder;

// The id under which the fixture's constructor registers "Cutoff". The test that adds a second
// parameter gives it 6, so the two stay apart in the generator.
constexpr int32_t kTextSliderMain = 5;
// The pixel positions in the painting tests are worked out from a view of 100 x 40, so a change
// here or to kHeight means recomputing the literal columns and rows, such as row 35 inside the
// value bar.
constexpr int kWidth = 100;
constexpr int kHeight = 40;

using TextView = SliderComposer<TextSlider, SliderTags::NoFeature, WithNoFeature>;

/** Whether a pixel shows the colour (alpha above a quarter, channels within 40). */
bool Shows(juce::Colour pixel, juce::Colour colour)
{
    // Compares a channel with a tolerance, since blending and rounding shift the painted values a
    // little.
    const auto near = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= 40; };
    // An image pixel reads back with its colour unpremultiplied, so a partly covered edge keeps
    // its hue and loses alpha only. The alpha limit therefore decides how much coverage counts: a
    // half covered pixel (about 128) passes, a faint one (64 or less) does not.
    return pixel.getAlpha() > 64 && near(pixel.getRed(), colour.getRed()) &&
           near(pixel.getGreen(), colour.getGreen()) && near(pixel.getBlue(), colour.getBlue());
}

/** The columns of row y that show the colour, as [first, last]; {-1, -1} for none. */
std::pair<int, int> ColumnsShowing(const juce::Image& image, int y, juce::Colour colour)
{
    // -1 marks that no column was found. Both variables leave it on the same hit, so the result is
    // either a real pair or {-1, -1}.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        if (Shows(image.getPixelAt(x, y), colour))
        {
            // The first hit sticks while the last one moves on with each further hit. Gaps are not
            // noticed: hits in columns 3 and 9 alone give {3, 9}.
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

/** Whether any pixel of the area shows the colour. */
bool AnyShows(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // The bottom and right edges are exclusive, so {0, 20, 100, 20} scans rows 20 to 39. An empty
    // area gives false, and positions outside the image read as transparent and never match.
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (Shows(image.getPixelAt(x, y), colour))
            {
                return true;
            }
        }
    }
    return false;
}

// JUCE keeps one flag for the component itself and one for its children. Both have to be on here,
// since a text editor holds its text in child components.
bool TakesClicks(juce::Component& component)
{
    bool self = false;
    bool children = false;
    component.getInterceptsMouseClicks(self, children);
    return self && children;
}

// The character is passed both as the key code and as the text character, because code handling a
// key may look at either one.
juce::KeyPress Key(char character)
{
    return juce::KeyPress(character, juce::ModifierKeys(), character);
}

// Holds the parameter model and one built view at a time. Building again replaces the root and the
// builder, so a view obtained earlier must not be used after the next build.
class TextSliderTest : public ::testing::Test
{
protected:
    TextSliderTest()
    {
        // The symbol font comes from the build tree's resources, the per-user data root from a
        // temporary folder.
        static TestSupport::TempFolder dataRoot;
        // The last argument 0 keeps a value that is already in the environment. The folder is
        // static because the path set by the first test stays in force for the later ones of the
        // process and has to go on existing.
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        // Tests that set no value of their own start from this 0.5, which is why so many of them
        // expect "0.500".
        mBench.mGenerator.AddParameter(kTextSliderMain, "Cutoff").mValue = 0.5f;
    }

    /** `<textslider title="T" param="Cutoff" x="0" y="0" w= h= attributes/>` under a fresh root;
        null when the builder refused it (logged). */
    TextSlider* Build(const std::string& attributes, int width = kWidth, int height = kHeight,
                      const std::string& element = "textslider")
    {
        // The attributes are pasted in as they are, so they must already be valid XML.
        // Build(R"(precision-displayed="0")") yields <textslider title="T" param="Cutoff" x="0"
        // y="0" w="100" h="40" precision-displayed="0"/>.
        return BuildElement("<" + element + R"( title="T" param="Cutoff" x="0" y="0" w=")" +
                            std::to_string(width) + R"(" h=")" + std::to_string(height) + R"(" )" +
                            attributes + "/>");
    }

    /** The element titled "T" under a fresh root; null when the builder refused it. */
    TextSlider* BuildElement(const std::string& element)
    {
        // The root is replaced before the builder because the new builder is constructed over the
        // new root.
        mRoot = std::make_unique<SmartComponent>("Root");
        // Larger than the view, which leaves room for a second component at (200, 200) in the test
        // that presses elsewhere.
        mRoot->setBounds(0, 0, 300, 300);
        mBuilder = std::make_unique<TestUiBuilder>(*mRoot);
        // The generator, the name lookup and the tooltip manager have to be in place before Build
        // runs, since the element names its parameter and the view connects to it while it is
        // being built.
        DeclarativeUI::SShared& shared = mBuilder->GetShared();
        shared.SetParameterControllerGenerator(&mBench.mGenerator);
        // Resolves a parameter by its name alone. The first argument is ignored and the bool is
        // left as the caller set it.
        shared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                { return mBench.mGenerator.Lookup(name); });
        shared.SetParamTooltipManager(&mTooltips);
        // The catalogue has to know the slider elements before Build meets one in the XML.
        RegisterSliderWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build("<gui>" + element + "</gui>");
        // A refused element and a widget of another type both end up as null here, so callers have
        // one case to check.
        return dynamic_cast<TextSlider*>(mBuilder->Find("T"));
    }

    // Throws instead of using a fatal assertion, because ASSERT macros work only in functions
    // returning void. GoogleTest reports the exception as a failure of the running test, and no
    // caller gets a reference to nothing.
    TextSlider& BuildOrFail(const std::string& attributes, int width = kWidth, int height = kHeight)
    {
        TextSlider* view = Build(attributes, width, height);
        if (view == nullptr)
        {
            throw std::runtime_error("no text slider built");
        }
        return *view;
    }

    // Reads the string held by the drawable, so no painting is needed before checking it.
    static std::string Shown(TextSlider& view) { return view.GetTextPart().GetText(); }

    // The model is written first and the view is then told which id changed. The call carries no
    // value, so the view has to fetch the number from the model; in the other order it would show
    // the old one.
    void SetValue(TextSlider& view, float value)
    {
        mBench.mGenerator.Parameter(kTextSliderMain).mValue = value;
        view.UpdateViewFromModel(kTextSliderMain);
    }

    /** A press at (x, y) on the view, released after pressMs without moving. */
    static void Click(TextSlider& view, float x, float y, int64_t pressMs)
    {
        // The length of the press exists only in the time stamps: the release is dated pressMs
        // after the press and nothing waits. A press of 200 ms costs no test time.
        const juce::Time down(juce::Time::currentTimeMillis());
        const juce::Time up(down.toMilliseconds() + pressMs);
        const auto event = [&view, x, y, down](juce::Time when)
        {
            // The event position equals the press position and the final false says the mouse was
            // not dragged, so the release counts as a plain single click.
            return juce::MouseEvent(
                juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                juce::MouseInputSource::defaultTiltY, &view, &view, when, {x, y}, down, 1, false);
        };
        // The handlers are called directly, bypassing JUCE's own mouse dispatch. Listeners
        // registered on the desktop therefore hear nothing of this click.
        view.mouseDown(event(down));
        view.mouseUp(event(up));
    }

    /** Selects the view with a press beside its text, then types the characters. */
    static void Type(TextSlider& view, const std::string& characters)
    {
        // The press lasts 10 ms, well below what opens the editor by itself, so it only selects
        // the view. Without a selection the following characters would not start the typing.
        Click(view, 2.0f, 2.0f, 10);
        // The keys go to the view, not to the editor, and the message loop does not run between
        // them. The editor's text afterwards shows whether the view handed them on completely and
        // in order.
        for (const char character : characters)
        {
            view.keyPressed(Key(character));
        }
        // The editor opens through the message loop, hence the wait. A timeout is not reported
        // from here, so the calling tests assert IsEditing themselves before they touch the
        // editor.
        SliderFixture::DispatchUntil([&view] { return TextSliderTestAccess::IsEditing(view); },
                                     2000);
    }

    /** Return in the editor; true when the editor closed. */
    static bool PressReturn(TextSlider& view)
    {
        // Return goes straight to the editor, which needs no real keyboard focus. When the number
        // is refused the editor stays open, the whole 300 ms pass and the result is false.
        TextSliderTestAccess::GetEditor(view).keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        return SliderFixture::DispatchUntil(
            [&view] { return !TextSliderTestAccess::IsEditing(view); }, 300);
    }

    /** The view's own painting, without its children (the editor). */
    static juce::Image PaintedAlone(TextSlider& view)
    {
        // The last argument clears the image to transparent, so whatever has alpha afterwards was
        // painted by the view.
        juce::Image image(juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g(image);
        view.PaintSmartComponent(g);
        return image;
    }

    // Paints the view together with its children at scale 1, so that image pixels and component
    // coordinates match one to one.
    static juce::Image Snapshot(TextSlider& view)
    {
        return view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
    }

    // Members are destroyed in reverse order. The builder and the root therefore go before the
    // tooltip manager and the parameter model whose addresses were handed to the shared data.
    SliderFixture mBench;
    TestSupport::TestParamTooltipManager mTooltips;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestUiBuilder> mBuilder;
};

// The shown text.

struct TextCase
{
    // Also becomes part of the generated test name, so it has to be unique in its table and
    // consist of letters, digits and underscores.
    const char* mName;
    std::string mAttributes;
    float mValue;
    // The parameter's discrete items; left empty, the parameter is continuous.
    std::vector<std::string> mItems;
    // The unit of the parameter in the model, as opposed to the unit attribute of the element.
    std::string mUnit;
    std::string mExpected;
};

// GoogleTest finds this overload through the type's namespace and prints the name in its messages
// instead of the bytes of the struct.
void PrintTo(const TextCase& row, std::ostream* out)
{
    *out << row.mName;
}

class TextSliderTextTest : public TextSliderTest, public ::testing::WithParamInterface<TextCase>
{
};

// The rows fix some less obvious rules. A fixed text needs the exact value: 0.5001 also prints as
// "0.500" but does not show "half". Only the first semicolon separates key and text, so
// "0.5;mid;dle" shows "mid;dle", and it replaces the earlier entry for 0.5. With four items at 0,
// 1/3, 2/3 and 1, the value 0.6 is nearest to 2/3 and shows the third, "c".
const TextCase kTextCases[] = {
    {"DefaultPrecision", "", 0.5f, {}, "", "0.500"},
    {"ExactKeyShowsItsText", R"(text-for-value="0.5;half")", 0.5f, {}, "", "half"},
    {"ANeighbourShowsTheNumber", R"(text-for-value="0.5;half")", 0.5001f, {}, "", "0.500"},
    {"ALaterKeyReplaces",
     R"(text-for-value="0.5;half" text-for-value="0.5;mid;dle")",
     0.5f,
     {},
     "",
     "mid;dle"},
    {"PrecisionZero", R"(precision-displayed="0")", 1.0f, {}, "", "1"},
    {"DiscreteShowsTheItem", "", 0.6f, {"a", "b", "c", "d"}, "", "c"},
    {"RawValueEvenWhenDiscrete", R"(display-mapping="0")", 0.6f, {"a", "b", "c", "d"}, "", "0.600"},
    {"RawValueReadsNoUnit",
     R"(display-mapping="0" display-unit="1" unit="dB")",
     0.5f,
     {},
     "",
     "0.500"},
    {"OwnUnit", R"(display-unit="1" unit="dB")", 0.5f, {}, "Hz", "0.500 dB"},
    {"EmptyUnitTakesTheParameters", R"(display-unit="1" unit="")", 0.5f, {}, "Hz", "0.500 Hz"},
    {"Prefix", R"(text-prefix="x=" display-unit="1")", 0.25f, {}, "Hz", "x=0.250 Hz"},
    {"FixedTextHasNoUnit", R"(text-for-value="0.5;half" display-unit="1")", 0.5f, {}, "Hz", "half"},
};

INSTANTIATE_TEST_SUITE_P(Texts, TextSliderTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_P(TextSliderTextTest, ShowsTheValueAsText)
{
    const TextCase& row = GetParam();
    TestSupport::TestParameter& parameter = mBench.mGenerator.Parameter(kTextSliderMain);
    // Value, items and unit are set before the build and no update follows, so this checks the
    // text the view works out while it is being built.
    parameter.mValue = row.mValue;
    parameter.mItems = row.mItems;
    parameter.mUnit = row.mUnit;
    TextSlider& view = BuildOrFail(row.mAttributes);
    EXPECT_EQ(Shown(view), row.mExpected);
}

TEST_F(TextSliderTest, TheTextFollowsTheParameter)
{
    TextSlider& view = BuildOrFail(R"(text-for-value="0.5;half")");
    EXPECT_EQ(Shown(view), "half");
    // Goes away from the fixed text and back again, which shows that the entry is looked up on
    // each update and not used up by the first.
    SetValue(view, 0.5001f);
    EXPECT_EQ(Shown(view), "0.500");
    SetValue(view, 0.5f);
    EXPECT_EQ(Shown(view), "half");
}

TEST_F(TextSliderTest, NumbersArePrintedInTheCLocale)
{
    // German writes a decimal comma, so printing through the global locale would show "0,500"
    // here.
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    TextSlider& view = BuildOrFail("");
    EXPECT_EQ(Shown(view), "0.500");
    // And typed numbers are read in it.
    Type(view, "0.25");
    ASSERT_TRUE(TextSliderTestAccess::IsEditing(view));
    EXPECT_TRUE(PressReturn(view));
    // Read by German rules, "0.25" would end at the point and give 0, so the exact value proves
    // the parsing ignores the locale.
    EXPECT_FLOAT_EQ(mBench.mGenerator.Parameter(kTextSliderMain).mValue, 0.25f);
    EXPECT_EQ(Shown(view), "0.250");
}

TEST_F(TextSliderTest, TheDisplayMappingSlotSwitchesToTheRawValue)
{
    mBench.mGenerator.Parameter(kTextSliderMain).mItems = {"a", "b", "c", "d"};
    mBench.mGenerator.Parameter(kTextSliderMain).mValue = 0.6f;
    TextSlider& view = BuildOrFail("");
    EXPECT_EQ(Shown(view), "c");
    DeclarativeUI::RegistryEntry entry;
    // The cast below needs the exact function type stored in the entry; another signature would
    // throw and fail the test. Nothing updates the view after the call, so the slot has to refresh
    // the text itself.
    ASSERT_TRUE(view.GetSlot("DisplayMapping", entry));
    boost::any_cast<std::function<void(int)>>(entry.value)(0);
    EXPECT_EQ(Shown(view), "0.600");
}

TEST_F(TextSliderTest, AMalformedTextForValueKeepsTheEntriesBefore)
{
    // The slider is made without the builder, so the exception of SetViewAttributes reaches the
    // test instead of being logged.
    const auto view =
        mBench.MakeSlider<TextSlider>(R"(<textslider param="Cutoff"/>)", {}, 100, 40, "F");
    const XmlNode* node = mBench.Parse(R"(<textslider param="Cutoff" text-for-value="0.25;quarter"
                                    text-for-value="0.5"/>)");
    try
    {
        view->SetViewAttributes(node, mBench.mShared);
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        // Searching backwards from position 0 is a test for a prefix: the message has to begin
        // with this text and may go on after it.
        EXPECT_EQ(std::string(error.what())
                      .rfind("text-for-value attribute malformed in F. Should be "
                             "'value_in_float;text'.",
                             0),
                  0u)
            << error.what();
    }
    // The attributes are read in order, so the good entry was stored before the bad one threw. The
    // key 0.25 is exact in binary, which lets the lookup by float find it.
    ASSERT_EQ(TextSliderTestAccess::GetTextForValue(*view).size(), 1u);
    EXPECT_EQ(TextSliderTestAccess::GetTextForValue(*view).at(0.25f), "quarter");
}

TEST_F(TextSliderTest, TheBuilderRefusesAMalformedTextForValue)
{
    // Has to exist before the build, since the refusal is logged while the element is being built.
    LogCapture log;
    EXPECT_EQ(Build(R"(text-for-value="0.5")"), nullptr);
    EXPECT_TRUE(log.Contains("text-for-value attribute malformed in T. Should be "
                             "'value_in_float;text'."))
        << log.Dump();
}

TEST_F(TextSliderTest, ASliderElementNamesTheViewToo)
{
    TextSlider* view = Build(R"(view="textslider")", kWidth, kHeight, "slider");
    ASSERT_NE(view, nullptr);
    // The view attribute picks the widget even though the element is called "slider". The result
    // is the composition without a feature, and it reports the name and attribute list of the text
    // slider.
    EXPECT_NE(dynamic_cast<TextView*>(view), nullptr);
    EXPECT_EQ(view->GetViewName(), "textslider");
    EXPECT_EQ(view->GetAttributeList().GetName(), "textslider");
}

TEST_F(TextSliderTest, TheTableListsTheTextEntries)
{
    // The list belongs to the class and can be read without building a slider.
    const AttributeList& list = TextSlider::GetClassAttributeList();
    EXPECT_EQ(list.GetName(), "textslider");
    EXPECT_NE(list.Find("reverse"), nullptr) << "the slider's entries come first";
    const AttributeEntry* precision = list.Find("precision-displayed");
    ASSERT_NE(precision, nullptr);
    EXPECT_EQ(precision->mType, AttributeType::UInt);
    EXPECT_EQ(precision->mDefault.ToInt(), 3);
    for (const char* name : {"display-mapping", "display-unit", "unit", "adapt-precision",
                             "span-height", "rounded-span", "value-marker"})
    {
        EXPECT_NE(list.Find(name), nullptr) << name;
    }
    TextSlider& view = BuildOrFail("");
    // The value is passed as uint32_t to agree with the UInt type of the entry. The precision
    // changes on the finished view, without a rebuild.
    view.SetAttribute("precision-displayed", AttributeValue(uint32_t{1}));
    EXPECT_EQ(TextSliderTestAccess::GetPrecision(view), 1);
}

TEST_F(TextSliderTest, TheTooltipPopsUpOnlyWhenAsked)
{
    TextSlider& plain = BuildOrFail(R"(param-tooltip="1")");
    EXPECT_FALSE(plain.IsTooltipAsPopup());
    // This build replaces the tree that plain belongs to, so plain is not used after this point.
    TextSlider& popup = BuildOrFail(R"(param-tooltip="1" param-tooltip-popup="1")");
    EXPECT_TRUE(popup.IsTooltipAsPopup());
}

TEST_F(TextSliderTest, ThePaintedParameterDecidesTheTextAndTheItems)
{
    TestSupport::TestParameter& depth = mBench.mGenerator.AddParameter(6, "Depth");
    depth.mItems = {"10", "20", "30"};
    depth.mValue = 0.5f;
    TextSlider* view = BuildElement(
        R"(<textslider title="T" param="Cutoff" x="0" y="0" w="100" h="40">
             <multiple_params param="Depth" title="second"/></textslider>)");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Shown(*view), "0.500");
    EXPECT_FALSE(TextSliderTestAccess::AreItemsNumeric(*view));
    // Index 0 is the main parameter and 1 the nested "Depth". Its value 0.5 lies on the middle one
    // of three items, so the text changes to "20" and the items are examined anew.
    view->SetParamToPaint(1);
    EXPECT_EQ(Shown(*view), "20");
    EXPECT_TRUE(TextSliderTestAccess::AreItemsNumeric(*view));
    EXPECT_EQ(TextSliderTestAccess::GetItemsOrder(*view), 1);
    // Typing picks among the painted parameter's items and writes the main parameter.
    Type(*view, "25");
    ASSERT_TRUE(TextSliderTestAccess::IsEditing(*view));
    EXPECT_TRUE(PressReturn(*view));
    // 25 falls between "20" and "30" and takes the first item not below it, "30". That is index 2
    // of 0 to 2, so 2 / 2 = 1.0 is written, and it goes to "Cutoff" while "Depth" keeps its value.
    EXPECT_FLOAT_EQ(mBench.mGenerator.Parameter(kTextSliderMain).mValue, 1.0f);
    EXPECT_FLOAT_EQ(depth.mValue, 0.5f);
}

// Typing.

struct TypingCase
{
    const char* mName;
    // An empty list makes the parameter continuous, and the typed number then goes through its
    // mapping.
    std::vector<std::string> mItems;
    std::string mTyped;
    /** The parameter's value afterwards; -1 unchanged, the editor still open. */
    float mExpected;
};

void PrintTo(const TypingCase& row, std::ostream* out)
{
    *out << row.mName;
}

class TextSliderTypingTest : public TextSliderTest, public ::testing::WithParamInterface<TypingCase>
{
};

// The result is the index of the chosen item divided by the last index. In the rising list -12,
// -6, 0, 6 a typed -7 takes -6, index 1 of 3, so 1/3; 7 lies beyond the end and takes the last
// item. In the falling list 100, 50, 10 a typed 60 takes 50, index 1 of 2, so 0.5. Where an item
// is not a number, the typed number is itself the index.
const TypingCase kTypingCases[] = {
    {"RisingFirstNotBelow", {"-12", "-6", "0", "6"}, "5", 1.0f},
    {"RisingBeyondTakesTheLast", {"-12", "-6", "0", "6"}, "7", 1.0f},
    {"RisingNegative", {"-12", "-6", "0", "6"}, "-7", 1.0f / 3.0f},
    {"FallingFirstNotAbove", {"100", "50", "10"}, "60", 0.5f},
    {"NotNumericTakesTheIndex", {"a", "1"}, "1", 1.0f},
    {"UnorderedNeedsAnExactMatch", {"0", "10", "5"}, "5", 1.0f},
    {"UnorderedWithoutMatchChangesNothing", {"0", "10", "5"}, "7", -1.0f},
    {"ContinuousThroughTheMapping", {}, "0.25", 0.25f},
    {"AMinusAloneIsNoNumber", {}, "-", -1.0f},
    {"APointAloneIsNoNumber", {}, ".", -1.0f},
    {"TwoMinusesAreNoNumber", {}, "--", -1.0f},
};

INSTANTIATE_TEST_SUITE_P(Typed, TextSliderTypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_P(TextSliderTypingTest, ReturnAppliesTheTypedNumber)
{
    const TypingCase& row = GetParam();
    TestSupport::TestParameter& parameter = mBench.mGenerator.Parameter(kTextSliderMain);
    parameter.mItems = row.mItems;
    // The start differs from each expected result, so a value that was never written cannot pass
    // as applied.
    parameter.mValue = row.mItems.empty() ? 0.75f : 0.0f;
    const float before = parameter.mValue;
    TextSlider& view = BuildOrFail("");
    Type(view, row.mTyped);
    ASSERT_TRUE(TextSliderTestAccess::IsEditing(view));
    EXPECT_EQ(TextSliderTestAccess::GetEditor(view).getText().toStdString(), row.mTyped);
    LogCapture log;
    const bool closed = PressReturn(view);
    // A negative expectation stands for a refused number, as applied values lie between 0 and 1.
    if (row.mExpected < 0.0f)
    {
        EXPECT_FALSE(closed) << "the editor stays open";
        EXPECT_FLOAT_EQ(parameter.mValue, before);
        // The log entry is expected only without items, where the text itself fails to parse. With
        // items, the refused "7" is a proper number that merely matches none of them.
        if (row.mItems.empty())
        {
            EXPECT_TRUE(log.Contains("std::invalid_argument")) << log.Dump();
        }
        return;
    }
    EXPECT_TRUE(closed);
    EXPECT_NEAR(parameter.mValue, row.mExpected, 1e-5f);
}

TEST_F(TextSliderTest, TheItemsAreDetectedWithTheirOrder)
{
    // The second pair holds whether the items are numeric and their order: 1 rising, 2 falling, 0
    // neither. A single number counts as rising, and a list with a text in it, like an empty one,
    // is not numeric.
    const std::vector<std::pair<std::vector<std::string>, std::pair<bool, int>>> cases = {
        {{"-12", "-6", "0", "6"}, {true, 1}},
        {{"100", "50", "10"}, {true, 2}},
        {{"0", "10", "5"}, {true, 0}},
        {{"7"}, {true, 1}},
        {{"a", "1"}, {false, 0}},
        {{}, {false, 0}},
    };
    for (const auto& [items, expected] : cases)
    {
        mBench.mGenerator.Parameter(kTextSliderMain).mItems = items;
        // Each round needs a fresh view, because the items are examined when the view is built.
        TextSlider& view = BuildOrFail("");
        EXPECT_EQ(TextSliderTestAccess::AreItemsNumeric(view), expected.first) << items.size();
        EXPECT_EQ(TextSliderTestAccess::GetItemsOrder(view), expected.second) << items.size();
    }
}

TEST_F(TextSliderTest, TheEditorRefusesWhatIsNoNumberOrTooLong)
{
    TextSlider& view = BuildOrFail("");
    Type(view, "1");
    ASSERT_TRUE(TextSliderTestAccess::IsEditing(view));
    juce::TextEditor& editor = TextSliderTestAccess::GetEditor(view);
    // Puts the insertion behind the "1", whatever caret position or selection the opening left
    // behind.
    editor.moveCaretToEnd();
    editor.insertTextAtCaret("x2345678");
    // The x is filtered out and the rest is cut at six characters in total, so "1" plus "2345678"
    // becomes "123456".
    EXPECT_EQ(editor.getText().toStdString(), "123456");
}

// The typing states.

TEST_F(TextSliderTest, APressSelectsAndADigitOpensTheEditorOverTheText)
{
    // The red text makes the view's own drawing easy to find among the pixels.
    TextSlider& view = BuildOrFail(R"(text-color="#FF0000")");
    juce::TextEditor& editor = TextSliderTestAccess::GetEditor(view);
    EXPECT_FALSE(TextSliderTestAccess::IsSelected(view));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(TakesClicks(editor));
    EXPECT_TRUE(AnyShows(PaintedAlone(view), {0, 0, kWidth, kHeight}, juce::Colours::red));
    Click(view, 2.0f, 2.0f, 10);
    // Selecting and editing are two separate states: the press only selects, and the first digit
    // is what leads to the editor.
    EXPECT_TRUE(TextSliderTestAccess::IsSelected(view));
    EXPECT_FALSE(TextSliderTestAccess::IsEditing(view));

    view.keyPressed(Key('3'));
    ASSERT_TRUE(SliderFixture::DispatchUntil(
        [&view] { return TextSliderTestAccess::IsEditing(view); }, 2000));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(TakesClicks(editor));
    EXPECT_TRUE(editor.getWantsKeyboardFocus());
    EXPECT_EQ(editor.getBounds(), view.GetTextPart().GetRelativeBounds().toNearestInt());
    EXPECT_FALSE(view.GetTextDisplay()) << "the drawable's text is not drawn while editing";
    // Uses the painting without children, because a snapshot would include the editor and its text
    // as well.
    EXPECT_FALSE(AnyShows(PaintedAlone(view), {0, 0, kWidth, kHeight}, juce::Colours::red))
        << "the drawable's own text";

    // Escape closes without applying.
    editor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(SliderFixture::DispatchUntil(
        [&view] { return !TextSliderTestAccess::IsEditing(view); }, 2000));
    // The typed 3 is dropped. Closing also ends the selection, empties the editor, stops it from
    // taking clicks and turns the drawable's text back on.
    EXPECT_FLOAT_EQ(mBench.mGenerator.Parameter(kTextSliderMain).mValue, 0.5f);
    EXPECT_FALSE(TextSliderTestAccess::IsSelected(view));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(editor.isEmpty());
    EXPECT_FALSE(TakesClicks(editor));
    EXPECT_TRUE(view.GetTextDisplay());
}

TEST_F(TextSliderTest, ALostFocusClosesTheEditor)
{
    TextSlider& view = BuildOrFail("");
    Type(view, "2");
    ASSERT_TRUE(TextSliderTestAccess::IsEditing(view));
    // Calls the listener method directly and checks without running the message loop, so the
    // closing has to take effect within the call.
    view.textEditorFocusLost(TextSliderTestAccess::GetEditor(view));
    EXPECT_FALSE(TextSliderTestAccess::IsEditing(view));
    EXPECT_TRUE(TextSliderTestAccess::GetEditor(view).isEmpty());
    EXPECT_FLOAT_EQ(mBench.mGenerator.Parameter(kTextSliderMain).mValue, 0.5f);
}

/** Answers the component's up and down keys. */
class UpDownListener : public DeclarativeUI::ISmartComponentListener
{
public:
    // Returning true marks the key as handled, which is what the view's keyPressed then returns.
    bool onSmartComponentUpDownKey(SmartComponent*, bool) override
    {
        ++mKeys;
        return true;
    }

    int mKeys = 0;
};

TEST_F(TextSliderTest, AnotherKeyEndsTheSelectionAndReachesTheComponent)
{
    TextSlider& view = BuildOrFail("");
    UpDownListener listener;
    view.AddListener(&listener);
    Click(view, 2.0f, 2.0f, 10);
    ASSERT_TRUE(TextSliderTestAccess::IsSelected(view));
    // The up key is no part of a number, so the view drops the selection and passes the key on;
    // the listener's count shows that it arrived.
    EXPECT_TRUE(view.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(listener.mKeys, 1);
    EXPECT_FALSE(TextSliderTestAccess::IsSelected(view));
    EXPECT_FALSE(TextSliderTestAccess::IsEditing(view));
    // Not selected, digits reach the component too, and nothing opens.
    view.keyPressed(Key('4'));
    // The condition is never met, so the message loop runs for the full 100 ms and gives an editor
    // opening that was posted the chance to show itself.
    SliderFixture::DispatchUntil([] { return false; }, 100);
    EXPECT_FALSE(TextSliderTestAccess::IsEditing(view));
    // The listener lives on the stack while the view belongs to the fixture and outlives it, so it
    // has to be unregistered before the test returns.
    view.RemoveListener(&listener);
}

TEST_F(TextSliderTest, ALongClickOpensTheEditorWhenAsked)
{
    TextSlider& view = BuildOrFail(R"(show-text-editor-on-click="1")");
    // 100 ms is still a short click and 200 ms a long one, so the limit lies somewhere between
    // them. The long click opens the editor within the call, without the message loop.
    Click(view, 2.0f, 2.0f, 100);
    EXPECT_FALSE(TextSliderTestAccess::IsEditing(view));
    Click(view, 2.0f, 2.0f, 200);
    EXPECT_TRUE(TextSliderTestAccess::IsEditing(view));

    TextSlider& plain = BuildOrFail("");
    Click(plain, 2.0f, 2.0f, 200);
    EXPECT_FALSE(TextSliderTestAccess::IsEditing(plain));
}

TEST_F(TextSliderTest, ThePressSelectsWithCornerBrackets)
{
    TextSlider& view = BuildOrFail(R"(text-color="#FF0000" text="")");
    const juce::Colour red = juce::Colours::red;
    const juce::Image idle = Snapshot(view);
    EXPECT_FALSE(AnyShows(idle, {0, 0, 8, 8}, red));
    Click(view, 2.0f, 2.0f, 10);
    const juce::Image selected = Snapshot(view);
    // c = 0.15 x 40 = 6: along the top edge from x 0 to 6, down the left edge to y 6.
    EXPECT_TRUE(AnyShows(selected, {1, 0, 4, 1}, red));
    EXPECT_TRUE(AnyShows(selected, {0, 1, 1, 4}, red));
    // With brackets of 6 pixels at both ends, the columns 8 to 91 keep clear of either one.
    EXPECT_FALSE(AnyShows(selected, {8, 0, 84, 1}, red)) << "between the brackets";
    EXPECT_TRUE(AnyShows(selected, {kWidth - 5, 0, 4, 1}, red));
    EXPECT_TRUE(AnyShows(selected, {kWidth - 1, kHeight - 5, 1, 4}, red));
    EXPECT_TRUE(AnyShows(selected, {1, kHeight - 1, 4, 1}, red));
    EXPECT_FALSE(AnyShows(selected, {0, 10, 1, 20}, red));
}

TEST_F(TextSliderTest, WithAValueMarkerTheTextAndTheBracketsTakeTheTopHalf)
{
    TextSlider& view = BuildOrFail(R"(value-marker="1" text-color="#FF0000")");
    // The value marker reserves the lower half, which leaves 40 / 2 = 20 pixels for the text.
    EXPECT_FLOAT_EQ(view.GetTextPart().GetRelativeBounds().getHeight(), 20.0f);
    Click(view, 2.0f, 2.0f, 10);
    const juce::Image selected = Snapshot(view);
    // H = 20, c = 3: the lower brackets end at y 20.
    EXPECT_TRUE(AnyShows(selected, {0, 18, 1, 2}, juce::Colours::red));
    EXPECT_FALSE(AnyShows(selected, {0, 22, 2, 18}, juce::Colours::red));

    // The marker text goes into the bottom half.
    juce::Image marker(juce::Image::ARGB, kWidth, kHeight, true);
    {
        // The inner block ends the graphics context before the pixels are read, so no drawing is
        // left pending.
        juce::Graphics g(marker);
        view.PaintValueMarker(g, 0.0f, juce::Colours::blue, juce::Colour(0x00FFFFFFu),
                              kTextSliderMain);
    }
    EXPECT_TRUE(AnyShows(marker, {0, 20, kWidth, 20}, juce::Colours::blue));
    EXPECT_FALSE(AnyShows(marker, {0, 0, kWidth, 20}, juce::Colours::blue));
}

TEST_F(TextSliderTest, TheLearnOverlayCoversTheTextAreaAndTheDisabledColourAll)
{
    mBench.mGenerator.Parameter(kTextSliderMain).mMidiAssignable = true;
    const juce::Colour overlay(MidiAssignable::kUnassignedOverlay);
    // Compares the alpha only, allowing 3 for rounding. The check against 0 keeps an untouched
    // pixel from counting as tinted.
    const auto tinted = [overlay](juce::Colour pixel)
    { return pixel.getAlpha() > 0 && std::abs(pixel.getAlpha() - overlay.getAlpha()) <= 3; };

    TextSlider& whole = BuildOrFail(R"(text="")");
    whole.GetMidiAssignable(kTextSliderMain).SetMidiLearnMode(true);
    const juce::Image learn = Snapshot(whole);
    // Column 2 is beside the text, and rows 5 and 35 sample the upper and the lower half.
    EXPECT_TRUE(tinted(learn.getPixelAt(2, 5)));
    EXPECT_TRUE(tinted(learn.getPixelAt(2, 35)));

    TextSlider& top = BuildOrFail(R"(value-marker="1")");
    top.GetMidiAssignable(kTextSliderMain).SetMidiLearnMode(true);
    const juce::Image half = Snapshot(top);
    EXPECT_TRUE(tinted(half.getPixelAt(2, 5)));
    EXPECT_EQ(half.getPixelAt(2, 30).getAlpha(), 0) << "the bottom half holds the marker";

    TextSlider& disabled = BuildOrFail(R"(disable-color="#80000000")");
    disabled.setEnabled(false);
    const juce::Image dark = Snapshot(disabled);
    // Half transparent black over an empty background leaves its own alpha of 128, and the pixel
    // sampled is in the lower half.
    EXPECT_NEAR(dark.getPixelAt(2, 35).getAlpha(), 0x80, 3);
}

// The feature gate.

using GateFeature = TestSupport::ScriptedFeature<1, TestSupport::kScriptedMouse>;
using GatedText = SliderComposer<TextSlider, SliderTags::Fader, GateFeature>;

TEST_F(TextSliderTest, APressInsideTheTextKeepsTheFeaturesOutOfThatGesture)
{
    TestSupport::ComposedSliderBuilder builder(mBench.mGenerator);
    GatedText& slider = builder.Build<GatedText>(
        R"(<textslider title="S" param="Cutoff" x="0" y="0" w="100" h="40"/>)");
    // These are the bounds of the text as drawn, which are smaller than the area reserved for it.
    // The press has to hit them.
    const juce::Rectangle<float> text =
        slider.GetTextPart().GetTextBounds(slider.GetTextPart().GetText(), true);
    ASSERT_FALSE(text.isEmpty());
    const juce::Point<float> inside = text.getCentre();

    // The log is shared by the scripted features, so it is cleared before each gesture to hold the
    // lines of that gesture only.
    TestSupport::RoutingLog().clear();
    slider.mouseDown(SliderFixture::MouseAt(slider, inside.x, inside.y));
    // Drag and release leave the starting point by 5 pixels and still carry it as the press
    // position. The decision made on the press has to hold until the release.
    slider.mouseDrag(SliderFixture::MouseAt(slider, inside.x, inside.y - 5.0f, {}, inside));
    slider.mouseUp(SliderFixture::MouseAt(slider, inside.x, inside.y - 5.0f, {}, inside));
    EXPECT_TRUE(TextSliderTestAccess::IsPressInText(slider));
    for (const std::string& line : TestSupport::RoutingLog())
    {
        EXPECT_EQ(line.rfind("feature 1", 0), std::string::npos) << line;
    }

    TestSupport::RoutingLog().clear();
    slider.mouseDown(SliderFixture::MouseAt(slider, 1.0f, 1.0f));
    EXPECT_FALSE(TextSliderTestAccess::IsPressInText(slider));
    const std::vector<std::string>& asked = TestSupport::RoutingLog();
    // The counterpart to the check above: a press in the corner, outside the text, does reach the
    // feature. It shows that the log would have recorded the feature in the first gesture too.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "feature 1 mouse 0 5"), asked.end());
}

// The drawing hooks.

struct TextSliderSpanCase
{
    const char* mName;
    std::string mAttributes;
    // The signed length of the bar as a share of one half of the view: positive grows to the
    // right, negative to the left.
    float mExtent;
    // Draws the bar to both sides of the centre.
    bool mMirrored;
    /** The columns filled on row 35 (at least a quarter covered), inclusive. */
    int mFirst;
    // Inclusive. The full bar covers 49 columns, 50 to 98, and half of that is 24.5: column 74 is
    // then only half covered but still above the quarter that counts.
    int mLast;
};

void PrintTo(const TextSliderSpanCase& row, std::ostream* out)
{
    *out << row.mName;
}

class TextSliderSpanTest : public TextSliderTest,
                           public ::testing::WithParamInterface<TextSliderSpanCase>
{
};

// W 100, H 40, span height 0.2: T = 8 on rows 31 .. 38; C = 50.
const TextSliderSpanCase kSpanCases[] = {
    {"FullRightStopsOnePixelShort", "", 1.0f, false, 50, 98},
    {"FullLeftMirrorsIt", "", -1.0f, false, 1, 49},
    {"HalfRight", "", 0.5f, false, 50, 74},
    {"MirroredCoversBothSides", "", 1.0f, true, 1, 98},
    // r = 4: U = 42; the bar runs from 46 over 8 + 41 pixels, to 95 = W - 1 - r.
    {"RoundedStopsTheRadiusShorter", R"(rounded-span="1")", 1.0f, false, 46, 94},
};

INSTANTIATE_TEST_SUITE_P(Spans, TextSliderSpanTest, ::testing::ValuesIn(kSpanCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_P(TextSliderSpanTest, TheValueBarGrowsFromTheCentre)
{
    const TextSliderSpanCase& row = GetParam();
    TextSlider& view = BuildOrFail(row.mAttributes);
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    {
        juce::Graphics g(image);
        // The bar starts at 0, the centre, and the background is fully transparent, so the lime
        // pixels found belong to the bar alone.
        view.PaintValueRange(g, 0.0f, row.mExtent, juce::Colour(0x00000000u), juce::Colours::lime,
                             row.mMirrored);
    }
    // Row 35 runs through the bar on rows 31 to 38. Rows 29 and 39 lie outside it and have to stay
    // empty, which fixes its height.
    EXPECT_EQ(ColumnsShowing(image, 35, juce::Colours::lime),
              std::make_pair(row.mFirst, row.mLast));
    EXPECT_EQ(ColumnsShowing(image, 29, juce::Colours::lime), std::make_pair(-1, -1));
    EXPECT_EQ(ColumnsShowing(image, 39, juce::Colours::lime), std::make_pair(-1, -1));
}

TEST_F(TextSliderTest, AFuzzyMarkerRangeFadesAlongTheBar)
{
    TextSlider& view = BuildOrFail(R"(fuzzy-marker-span="1")");
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    {
        juce::Graphics g(image);
        // Over a width of 100 the range from 0.2 to 0.8 covers about columns 20 to 80. Columns 15
        // and 85 are therefore outside, while 25 and 75 sample its weak and its strong end.
        view.PaintRegionWithMarker(g, {0.2f, 0.8f, 0.5f, 0.0f, 1.0f}, juce::Colours::blue,
                                   juce::Colour(0x00FFFFFFu), kTextSliderMain);
    }
    EXPECT_EQ(image.getPixelAt(15, 35).getAlpha(), 0) << "before the range";
    EXPECT_EQ(image.getPixelAt(85, 35).getAlpha(), 0) << "after it";
    EXPECT_LT(image.getPixelAt(25, 35).getAlpha(), image.getPixelAt(75, 35).getAlpha());
    EXPECT_GT(image.getPixelAt(75, 35).getAlpha(), 150);
}

// The arrows.

TEST_F(TextSliderTest, TheArrowsAreDrawnAtTheRightEdge)
{
    const juce::Colour green(0xFF00FF00u);
    const juce::Colour blue(0xFF0000FFu);
    TextSlider& view = BuildOrFail(R"(display-arrows="1" arrows-color="#FF00FF00"
                                      arrows-hover-color="#FF0000FF" text="")");
    EXPECT_EQ(TextSliderTestAccess::GetArrowIcon(view), "\xEE\xA9\x8A");
    // The arrows change colour under the mouse, so the view has to repaint when the pointer enters
    // or leaves.
    EXPECT_TRUE(view.GetRepaintsOnMouseActivity());
    // The text leaves half the glyph's height free at the right.
    EXPECT_FLOAT_EQ(view.GetTextPart().GetRelativeBounds().getWidth(), 80.0f);
    const juce::Image image = Snapshot(view);
    // The arrows are expected in the 40 x 40 square at the right edge, from column 60 on, and
    // nowhere to the left of it.
    EXPECT_TRUE(AnyShows(image, {kWidth - kHeight, 0, kHeight, kHeight}, green));
    EXPECT_FALSE(AnyShows(image, {0, 0, kWidth - kHeight, kHeight}, green));
    // Sets the hover state without a real pointer. Green must then be gone from the whole view, so
    // the hover colour replaces the normal one.
    view.SetForcedHover(true);
    const juce::Image hovered = Snapshot(view);
    EXPECT_TRUE(AnyShows(hovered, {kWidth - kHeight, 0, kHeight, kHeight}, blue));
    EXPECT_FALSE(AnyShows(hovered, {0, 0, kWidth, kHeight}, green));
}

TEST_F(TextSliderTest, ArrowsNeedTheirColour)
{
    LogCapture log;
    // The missing colour makes the builder refuse the whole element, not just the arrows.
    EXPECT_EQ(Build(R"(display-arrows="1")"), nullptr);
    EXPECT_TRUE(log.Contains("Attribute (arrows-color) required not defined")) << log.Dump();
    // Arrows that are switched off do not ask for the colour, so the same element builds without
    // it.
    TextSlider& off = BuildOrFail(R"(display-arrows="0")");
    EXPECT_FALSE(TextSliderTestAccess::GetDisplayArrows(off));
}

TEST_F(TextSliderTest, TheArrowsColourSlotKeepsTheColourOnABadText)
{
    TextSlider& view = BuildOrFail(R"(display-arrows="1" arrows-color="#FF00FF00")");
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(view.GetSlot("SetArrowsColor", entry));
    const auto slot = boost::any_cast<std::function<void(const std::string&)>>(entry.value);
    // The slot takes the digits without a leading #, in the order alpha, red, green, blue.
    slot("FF112233");
    EXPECT_EQ(TextSliderTestAccess::GetArrowsColour(view).getARGB(), 0xFF112233u);
    // Starts after the good call, so the entry found below comes from the refused ones.
    LogCapture log;
    slot("");
    slot("not a colour");
    EXPECT_EQ(TextSliderTestAccess::GetArrowsColour(view).getARGB(), 0xFF112233u);
    EXPECT_TRUE(log.Contains("SetArrowsColor")) << log.Dump();
}

// The desktop's presses.

TEST_F(TextSliderTest, APressElsewhereEndsTheSelection)
{
    TextSlider& view = BuildOrFail("");
    SmartComponent other("Other");
    other.setBounds(200, 200, 50, 50);
    // A child of the same root outside the view's bounds, so that a press on it goes to another
    // component in the same window.
    mRoot->addAndMakeVisible(other);
    // The root on the display, pressed through its window's peer.
    mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mRoot->setVisible(true);
    juce::ComponentPeer* peer = mRoot->getPeer();
    // Without a display there is no window and no peer to press through, so the test stops here.
    ASSERT_NE(peer, nullptr);
    const auto click = [peer](float x, float y)
    {
        // The same position is sent first with the left button down and then with no button, which
        // JUCE turns into a press and a release.
        for (const juce::ModifierKeys mods :
             {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()})
        {
            // Goes through JUCE's own mouse dispatch, unlike Click. This is needed here because
            // only that way do listeners on the desktop hear of presses on other components.
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y}, mods,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation,
                                   juce::Time::currentTimeMillis());
        }
    };
    click(2.0f, 2.0f);
    EXPECT_TRUE(TextSliderTestAccess::IsSelected(view));
    // The selection takes effect at once, but the view registers with the desktop in a posted
    // call. Without this wait the later press could come before anything listens.
    ASSERT_TRUE(SliderFixture::DispatchUntil(
        [&view] { return TextSliderTestAccess::IsListeningToDesktop(view); }, 2000));
    click(2.0f, 3.0f);
    EXPECT_TRUE(TextSliderTestAccess::IsSelected(view)) << "a press on the view keeps it selected";
    // Lies inside the other component, which covers 200 to 250 in both directions. The press ends
    // the selection and the listening together, with no wait in between.
    click(220.0f, 220.0f);
    EXPECT_FALSE(TextSliderTestAccess::IsSelected(view));
    EXPECT_FALSE(TextSliderTestAccess::IsListeningToDesktop(view));
    mRoot->removeChildComponent(&other);
    // Closes the window and its peer before the fixture takes the root down.
    mRoot->removeFromDesktop();
}

TEST_F(TextSliderTest, AViewDeletedBeforeTheCallRunsIsNotRegistered)
{
    TextSlider& view = BuildOrFail("");
    // Selecting posts the call that registers with the desktop. The message loop does not run
    // before the view is deleted, so that call is still waiting at that moment.
    Click(view, 2.0f, 2.0f, 10);
    // The reference to the view is dead once the root and the builder are gone, so the rest of the
    // test does not touch it.
    mRoot.reset();
    mBuilder.reset();
    // The posted call finds no view; nothing is registered and nothing crashes.
    SliderFixture::DispatchUntil([] { return false; }, 100);
    // There is no state left to compare. The test passes by getting here after the posted call had
    // its chance to run.
    SUCCEED();
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
