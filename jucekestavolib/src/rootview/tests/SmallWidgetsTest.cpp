/*
 * Builds small GUI XML documents and checks the widgets and specs that come out of them: the about
 * panel, the CPU meter and the piano roll family. The widget tests go through the fixture's
 * builder, find a component by its title and then call its handlers directly, so no window or real
 * input event is needed. The roll tests skip the widgets: they parse one element and hand its node
 * to a reader function, together with the builder's shared state. Parameters and string constants
 * have to be registered before the XML or node that names them is read.
 */
#include "DeclarativeUI/builder/AboutPanel.h"
#include "DeclarativeUI/builder/CpuMeter.h"
#include "DeclarativeUI/builder/RollCreatorSpecs.h"
#include "LogCapture.h"
#include "RootViewTestSupport.h"
#include "XmlDocument.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <regex>

using namespace Kestavo;
using namespace Kestavo::RootViewTest;
using JuceKestavoLib::DeclarativeUI::AboutPanel;
using JuceKestavoLib::DeclarativeUI::CpuMeter;

namespace
{
// Only the name carries a text, so one document shows both outcomes: a given text is kept and the
// empty ones are filled in. The children are found by the panel's title plus a suffix.
const char* kAboutXml = R"(<gui>
  <aboutpanel title="AboutPanel" x="0" y="0" w="100" h="80">
    <smartcomponent title="AboutPanel_Content" x="0" y="0" w="100" h="80">
      <smartcomponent title="AboutPanel_Name" x="0" y="0" w="100" h="10" text="Custom Name"/>
      <smartcomponent title="AboutPanel_Version" x="0" y="10" w="100" h="10"/>
      <smartcomponent title="AboutPanel_BuildArch" x="0" y="20" w="100" h="10"/>
      <smartcomponent title="AboutPanel_BuildTime" x="0" y="30" w="100" h="10"/>
      <smartcomponent title="AboutPanel_ScrollableContent" x="0" y="40" w="100" h="40"/>
    </smartcomponent>
  </aboutpanel>
</gui>)";

class SmallWidgetsTest : public RootViewFixture
{
protected:
    void SetUp() override
    {
        RootViewFixture::SetUp();
        // Set before a test builds its XML, because the CPU meter takes its value from this
        // generator's parameters.
        mBuilder.SetParameterControllerGenerator(&mParameters);
    }
};
} // namespace

TEST_F(SmallWidgetsTest, TheAboutPanelFillsItsEmptyTextsAndClosesOnAClick)
{
    mBuilder.Build(kAboutXml);
    auto* panel = dynamic_cast<AboutPanel*>(mBuilder.Find("AboutPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetFlags(), 27);
    EXPECT_EQ(mBuilder.Find("AboutPanel_Name")->GetText(), "Custom Name") << "kept";
    EXPECT_EQ(mBuilder.Find("AboutPanel_Version")->GetText(), "2.13.4.6366");
    EXPECT_EQ(mBuilder.Find("AboutPanel_BuildArch")->GetText(), "(x64)");
    const std::string buildTime = mBuilder.Find("AboutPanel_BuildTime")->GetText();
    // regex_match has to cover the whole text, not a part of it. The class "[ 123]" admits a space
    // as the first character of the day, which is how __DATE__ pads a one-digit day.
    EXPECT_TRUE(std::regex_match(
        buildTime,
        std::regex("6366_[A-Z][a-z]{2} [ 123][0-9] [0-9]{4}-[0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << buildTime;
    ASSERT_EQ(panel->GetContent(), mBuilder.Find("AboutPanel_Content"));
    ASSERT_EQ(panel->GetScrollableContent(), mBuilder.Find("AboutPanel_ScrollableContent"));

    // Started after the build, so the check below sees only what opening the box logs.
    TestSupport::LogCapture capture;
    mBuilder.OpenAboutBox();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(capture.Contains("No component called AboutPanel"));
    // The click is delivered by calling the handler with the scrollable content as its source, not
    // the panel itself.
    panel->onSmartComponentClicked(panel->GetScrollableContent(),
                                   SmartComponent::SynthesizedMouseEvent());
    EXPECT_FALSE(panel->isVisible()) << "a click on the content closes the panel";
    // Opened again because the click has already hidden the panel; without this the escape key's
    // effect could not be told from the click's.
    panel->OpenComponent();
    EXPECT_TRUE(panel->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(SmallWidgetsTest, AnEmptyNameGetsTheProductsName)
{
    // The panel is titled "Info" here, so filling "Info_Name" shows that the prefix follows the
    // panel's own title and is not fixed to "AboutPanel".
    mBuilder.Build(R"(<gui><aboutpanel title="Info" x="0" y="0" w="10" h="10">
        <smartcomponent title="Info_Name" x="0" y="0" w="10" h="10"/></aboutpanel></gui>)");
    EXPECT_EQ(mBuilder.Find("Info_Name")->GetText(), "Veltrane V2");
}

TEST_F(SmallWidgetsTest, WithoutAnAboutPanelOpeningTheAboutBoxIsLogged)
{
    // The title matches but the element is a plain component, so a lookup by title alone is not
    // enough to open it.
    mBuilder.Build(R"(<gui><smartcomponent title="AboutPanel" x="0" y="0" w="10" h="10"/></gui>)");
    // Hidden first, so that the last check can tell whether the call showed it.
    mBuilder.Find("AboutPanel")->setVisible(false);
    TestSupport::LogCapture capture;
    mBuilder.OpenAboutBox();
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Error, "[OpenAboutBox] No component called AboutPanel"))
        << capture.Dump();
    EXPECT_FALSE(mBuilder.Find("AboutPanel")->isVisible()) << "not an about panel: nothing shown";
}

TEST_F(SmallWidgetsTest, CloseComponentHidesAPlainComponent)
{
    // Stands alone, without a builder or a parent, so closing depends on neither.
    SmartComponent component("Plain");
    component.setVisible(true);
    component.CloseComponent();
    EXPECT_FALSE(component.isVisible());
}

TEST_F(SmallWidgetsTest, TheCpuMeterShowsWholePercentsAndRepaintsOnlyOnChange)
{
    // 0.999 is 99.9 percent and shows as "99%": the fraction is cut off, not rounded.
    mParameters.AddParameter(3, "CPU").mValue = 0.999f;
    mBuilder.Build(R"(<gui><cpumeter title="Cpu" param="3" x="0" y="0" w="40" h="12"/></gui>)");
    auto* meter = dynamic_cast<CpuMeter*>(mBuilder.Find("Cpu"));
    ASSERT_NE(meter, nullptr);
    meter->UpdateViewFromModel(3);
    EXPECT_EQ(meter->GetText(), "99%");
    const int32_t repaints = meter->GetRepaintCount();
    // 99.95 percent is a new value but still cuts to 99, so the text stays the same and the
    // repaint count must not move.
    mParameters.Parameter(3).mValue = 0.9995f;
    meter->UpdateViewFromModel(3);
    EXPECT_EQ(meter->GetRepaintCount(), repaints) << "the same percentage: no repaint";

    // Each row's text differs from the one before it, starting from "99%", so a meter that failed
    // to update could not pass with a stale text. Values that are not finite show as "0%".
    const struct
    {
        float mValue;
        const char* mText;
    } kValues[] = {{0.5f, "50%"},  {0.0f, "0%"},
                   {1.0f, "100%"}, {std::numeric_limits<float>::quiet_NaN(), "0%"},
                   {0.25f, "25%"}, {std::numeric_limits<float>::infinity(), "0%"}};

    for (const auto& row : kValues)
    {
        mParameters.Parameter(3).mValue = row.mValue;
        meter->UpdateViewFromModel(3);
        EXPECT_EQ(meter->GetText(), row.mText) << row.mValue;
    }

    // The look's background fills the whole meter.
    meter->GetBackground().SetColour(juce::Colours::blue);
    const juce::Image pixels = meter->createComponentSnapshot(meter->getLocalBounds(), false);
    EXPECT_EQ(pixels.getPixelAt(1, 1), juce::Colours::blue);
}

namespace
{
// One roll element's attributes and the start of the message expected when they are refused.
struct RollCase
{
    const char* mAttributes;
    const char* mError; // empty: accepted
};

class RollChecksTest : public SmallWidgetsTest, public ::testing::WithParamInterface<RollCase>
{
};

// The highest lowest note is 128 minus the rows: with 100 rows, 28 is accepted and 29 refused.
// Without a row count the default of 128 leaves only note 0, and the largest int must still be
// refused rather than wrap round in the check. "2*50" and "14*2" are evaluated as expressions and
// land exactly on that limit.
const RollCase kRollCases[] = {
    {R"(rows-count="100" min-midi-note="29")",
     "Minimum midi note should be smaller than 128 - 100"},
    {R"(rows-count="100" min-midi-note="28")", ""},
    {R"(rows-count="0")", "Number of rows should be between 1 and 128 to be a valid piano roll"},
    {R"(rows-count="129")", "Number of rows should be between 1 and 128 to be a valid piano roll"},
    {R"(min-midi-note="-1")", "Minimum midi note should positive or null"},
    {R"(track-max-length="-1")", "Track length note should positive or null"},
    {R"(min-midi-note="2147483647")", "Minimum midi note should be smaller than 128 - 128"},
    {R"(rows-count="2*50" min-midi-note="14*2")", ""},
    {"", ""},
};
} // namespace

TEST_P(RollChecksTest, ThePianoRollCreatorChecksRowsNotesAndLength)
{
    const std::string xml =
        std::string("<freepianoroll title=\"Roll\" ") + GetParam().mAttributes + "/>";
    const std::unique_ptr<XmlDocument> document = ParseXmlString(xml);
    try
    {
        const JuceKestavoLib::DeclarativeUI::FreePianoRollSpec spec =
            JuceKestavoLib::DeclarativeUI::ReadFreePianoRollSpec(document->mFirstNode, "Roll",
                                                                 mBuilder.GetShared());
        // Reached only when the reader did not throw, so a row that expects an error fails here.
        EXPECT_STREQ(GetParam().mError, "") << "accepted";
        EXPECT_EQ(spec.mParams.mExpectedNames.size(), 6u);
        EXPECT_EQ(spec.mParams.mExpectedNames[1], "CurentPosition");
    }
    catch (const std::exception& error)
    {
        // Must come before the prefix check: an empty expected text is a prefix of every message,
        // so an unexpected error would otherwise pass.
        ASSERT_STRNE(GetParam().mError, "") << error.what();
        // rfind from position 0 finds the text only at the very start, so the message may go on
        // after it.
        EXPECT_EQ(std::string(error.what()).rfind(GetParam().mError, 0), 0u) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RollChecksTest, ::testing::ValuesIn(kRollCases));

TEST_F(SmallWidgetsTest, TheRollFamilyReadsItsDefaultsAndLinkedRoll)
{
    // Registered before the velocity roll is read, since its free-piano-roll attribute names this
    // constant and must come back as "Main Roll".
    mBuilder.GetShared().AddStringConstant("ROLL", "Main Roll", false);
    const std::unique_ptr<XmlDocument> roll = ParseXmlString(R"(<freepianoroll title="R"/>)");
    const auto rollSpec = JuceKestavoLib::DeclarativeUI::ReadFreePianoRollSpec(
        roll->mFirstNode, "R", mBuilder.GetShared());
    EXPECT_EQ(rollSpec.mRows, 128);
    EXPECT_EQ(rollSpec.mMinNote, 0);
    EXPECT_EQ(rollSpec.mTrackLength, 32);

    // 64 differs from the default of 32, so the result shows that the attribute was read.
    const std::unique_ptr<XmlDocument> velocity = ParseXmlString(
        R"(<freevelocityroll title="V" free-piano-roll="ROLL" track-max-length="64"/>)");
    const auto velocitySpec = JuceKestavoLib::DeclarativeUI::ReadFreeVelocityRollSpec(
        velocity->mFirstNode, "V", mBuilder.GetShared());
    EXPECT_EQ(velocitySpec.mLinkedRoll, "Main Roll");
    EXPECT_EQ(velocitySpec.mTrackLength, 64);
    EXPECT_EQ(velocitySpec.mParams.mExpectedNames,
              (std::vector<std::string>{"IsRunning", "CurentPosition", "TrackLength"}));

    // Names no linked roll and no length: the link stays empty and the length falls back to 32.
    const std::unique_ptr<XmlDocument> range =
        ParseXmlString(R"(<freepianoroll-rangedisplay title="D" nb-notes="12"/>)");
    const auto rangeSpec = JuceKestavoLib::DeclarativeUI::ReadFreePianoRollRangeDisplaySpec(
        range->mFirstNode, mBuilder.GetShared());
    EXPECT_EQ(rangeSpec.mLinkedRoll, "");
    EXPECT_EQ(rangeSpec.mTrackLength, 32);
}
