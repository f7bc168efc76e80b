// The source editor's attributes and slots on a test editor derived from SourceEditorBase: the
// checks of its attributes in their order, the defaults, and the colour, tooltip and bipolar
// slots with their index checks.

#include "DestinationEditorFixture.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds a test editor of three sources from XML and checks how SourceEditorBase reads its
// attributes and how its slots change them afterwards. Bad attributes make the build fail with a
// message, while a bad index or colour passed to a slot leaves the state as it was. The slots are
// fetched by name and signature and called directly, and the editor's lists are read back after
// the calls.
class SourceEditorBaseTest : public DestinationEditorFixture
{
protected:
    static std::string Editor(const std::string& attributes)
    {
        return R"(<testsourceeditor title="S" x="0" y="0" w="100" h="100" nb-src="3" nb-dest="2" )" +
               attributes + "/>";
    }

    TestSourceEditor& BuildEditor(const std::string& attributes)
    {
        Build(Editor(attributes));
        return WidgetAs<TestSourceEditor>("S");
    }
};

constexpr const char* kThreeColours = R"(src-colors="#FFFF0000,#FF00FF00,#FF0000FF" )";

TEST_F(SourceEditorBaseTest, AttributesAreCheckedInTheirOrder)
{
    // Several rows hold two faults at once to fix the order of the checks. The first has two
    // colours and one tooltip for three sources, and the colours are reported; the second has two
    // tooltips and a bipolar index of 3, and the tooltips are reported. Swapping the checks would
    // change the message the user sees.
    const std::pair<std::string, const char*> cases[] = {
        {R"(src-colors="#FFFF0000,#FF00FF00" src-tooltips="a")",
         "[SourceEditorBase] must define a color for each source through the attribute "
         "src-colors"},
        {std::string(kThreeColours) + R"(src-tooltips="a,b" src-bipolar="3")",
         "[SourceEditorBase] if defined, src-tooltips must declare a tooltip text for each source"},
        {std::string(kThreeColours) + R"(src-bipolar="0,3")",
         "[SourceEditorBase] source index 3 out of range"},
        {std::string(kThreeColours) + R"(max-knob-per-row="256")",
         "attribute max-knob-per-row too big: 256 (max 255)"},
        {std::string(kThreeColours) + R"(max-knob-per-row="0")",
         "[SourceEditorBase] max-knob-per-row must be at least 1"},
        {"", "[SourceEditorBase] must define a color for each source"},
    };
    for (const auto& [attributes, text] : cases)
    {
        SCOPED_TRACE(attributes);
        const std::string error = BuildError(Editor(attributes));
        EXPECT_THAT(error, HasSubstr(text));
        // Messages with the class prefix must also carry the name of the function that raised
        // them. The "too big" message has no such prefix, so it is left out of this check.
        if (std::string(text).rfind("[SourceEditorBase]", 0) == 0)
        {
            EXPECT_THAT(error, HasSubstr("(Kestavo::JuceKestavoLib::SourceEditorAttributes::"
                                         "SourceEditorAttributes:"));
        }
    }
}

TEST_F(SourceEditorBaseTest, DefaultsAndLists)
{
    TestSourceEditor& editor = BuildEditor(std::string(kThreeColours) +
                                           R"(src-tooltips="LFO 1,LFO 2,Env" src-bipolar="2")");
    EXPECT_EQ(editor.mKnobSize, 60);
    EXPECT_EQ(editor.mSidechainKnobSize, 30);
    EXPECT_EQ(editor.mSpaceBetweenKnobs, 0);
    EXPECT_EQ(editor.mMaxKnobPerRow, 4);
    EXPECT_EQ(editor.mBackgroundMargin, 0) << "no background: no margin";
    EXPECT_EQ(editor.mMargin, 10);
    EXPECT_EQ(editor.mSidechainZoneColour, juce::Colour(0xff2b2b2bu));
    EXPECT_THAT(editor.mSrcDisplayed, ElementsAre(0, 1, 2));
    EXPECT_THAT(editor.GetSourceTooltips(), ElementsAre("LFO 1", "LFO 2", "Env"));
    EXPECT_FALSE(editor.IsSourceBipolar(0));
    EXPECT_TRUE(editor.IsSourceBipolar(2));
    EXPECT_FALSE(editor.IsSourceBipolar(3)) << "false beyond the set";
    Reset();
    // Displayed sources are kept as 8-bit values: 258 - 256 = 2. The resulting duplicate is kept,
    // so the list can hold the same source twice.
    TestSourceEditor& other = BuildEditor(std::string(kThreeColours) + R"(src-displayed="2, 258")");
    EXPECT_THAT(other.mSrcDisplayed, ElementsAre(2, 2)) << "truncated to 8 bits";
}

TEST_F(SourceEditorBaseTest, SlotsChangeASourceWithinTheirRange)
{
    // The constant has to be added to the builder's table before the build, so that the colour
    // slot can resolve "PINK" by name later on.
    mBuilder->GetShared().AddColorConstant("PINK", 0xFFFF80C0u, false);
    TestSourceEditor& editor = BuildEditor(kThreeColours);
    auto colour = TestSupport::SlotOf<void(const std::string&, int)>(editor, "SetSrcColor");
    auto tooltip = TestSupport::SlotOf<void(const std::string&, int)>(editor, "SetSrcTooltip");
    auto bipolar = TestSupport::SlotOf<void(int, int)>(editor, "SetSrcIsBipolar");
    ASSERT_TRUE(colour && tooltip && bipolar);
    colour("#FF00FF00", 0);
    colour("PINK", 2); // the GUI's colour table, kept from the build
    // Valid indexes are 0 to 2. The calls with 3 and -1 have no effect, which the three expected
    // colours below confirm.
    colour("#FF123456", 3);
    colour("#FF123456", -1);
    EXPECT_THAT(editor.GetSourceColours(),
                ElementsAre(juce::Colour(0xFF00FF00u), juce::Colour(0xFF00FF00u),
                            juce::Colour(0xFFFF80C0u)));
    TestSupport::LogCapture log;
    // Index 1 is valid, so the text itself is what fails. The old colour stays and the failure is
    // logged instead of leaving the slot as an exception.
    colour("not a colour", 1);
    EXPECT_EQ(editor.GetSourceColours()[1], juce::Colour(0xFF00FF00u));
    EXPECT_TRUE(log.Contains("SetSrcColor failed")) << log.Dump();
    // Index 0 would be a valid source, but without src-tooltips there is no list to change and the
    // slot does not create one.
    tooltip("x", 0);
    EXPECT_TRUE(editor.GetSourceTooltips().empty()) << "no tooltips declared";
    bipolar(1, 1);
    // The out-of-range calls must not disturb source 1, which was set just before and is read
    // right after.
    bipolar(3, 1);
    bipolar(-1, 1);
    EXPECT_TRUE(editor.IsSourceBipolar(1));
    bipolar(1, 0);
    EXPECT_FALSE(editor.IsSourceBipolar(1));

    Reset();
    TestSourceEditor& withTips =
        BuildEditor(std::string(kThreeColours) + R"(src-tooltips="a,b,c")");
    auto retip = TestSupport::SlotOf<void(const std::string&, int)>(withTips, "SetSrcTooltip");
    retip("B", 1);
    retip("D", 3);
    retip("E", -1);
    EXPECT_THAT(withTips.GetSourceTooltips(), ElementsAre("a", "B", "c"));
}
} // namespace
} // namespace Kestavo::ModulationTest
