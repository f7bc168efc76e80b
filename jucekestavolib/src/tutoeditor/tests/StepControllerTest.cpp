/*
 * Feeds small pieces of tutorial XML to StepController and checks both directions: the fields it
 * reads from a "screen" element, and the element it leaves after WriteComponentsAndListeners. The
 * fixture holds the parsed document, the zone selection and the step together, because a step
 * works directly on a node of that document and takes its render scale through the selection. Most
 * tests call Read, look at or change the step's public fields, then compare the result of Written
 * with exact XML. Tables of cases cover name lists, zone scaling and zone numbers that cannot be
 * read.
 */
#include "tutoeditor/StepController.h"

#include "LogCapture.h"
#include "TestXDisplay.h"
#include "Tutorials/TutoZoneSelection.h"
#include "graphics/GLRenderContext.h"
#include "tutoeditor/TutoSignalSlot.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::TutoEditorTest
{
namespace
{
using JuceKestavoLib::TutoZone;
using JuceKestavoLib::TutoZoneSelection;
using JuceKestavoLib::TutoEditor::StepController;
using JuceKestavoLib::TutoEditor::StepText;
using Strings = std::vector<std::string>;

/**
 * A tutorial document parsed from inline text, its steps read as the tutorial editor reads them,
 * and a zone selection whose render scale the test sets (1 unless told).
 */
class StepControllerTest : public ::testing::Test
{
protected:
    // The selection is made only after the display has been prepared, and it is tied to mContext
    // so that a scale set there reaches the steps.
    StepControllerTest()
    {
        TestSupport::PrepareTestDisplay();
        mSelection = std::make_unique<TutoZoneSelection>("Zones");
        mSelection->SetGLContext(&mContext);
    }

    // The context is taken away from the selection while both still exist. The null check is
    // needed because one test destroys the selection itself.
    ~StepControllerTest() override
    {
        if (mSelection != nullptr)
        {
            mSelection->SetGLContext(nullptr);
        }
    }

    /** The first "screen" of the tutorial text. */
    XmlNode& Parse(const std::string& text)
    {
        // The text is wrapped in a root element, so a test can pass a bare "screen". Calling this
        // again replaces mDocument and destroys the earlier document, together with what refers
        // into it.
        mDocument = ParseXmlString("<rootnode>" + text + "</rootnode>");
        XmlNode* screen = mDocument->mFirstNode->first_node("screen");
        if (screen == nullptr)
        {
            // An ASSERT macro needs a function returning void; throwing fails the test and keeps a
            // null node from being returned as a reference.
            throw std::runtime_error("no screen");
        }
        return *screen;
    }

    // Parses the text and builds the step at index 0. The fixture keeps the step, so the returned
    // reference holds until the next Read or the end of the test.
    StepController& Read(const std::string& text, float scale = 1.0f)
    {
        // The scale has to be set before the step is built, since the constructor already computes
        // the zones' displayed rectangles from it.
        mContext.SetRenderScale(scale);
        mStep = std::make_unique<StepController>(0, &Parse(text), mSelection.get());
        return *mStep;
    }

    /** The step written back and printed alone, without line breaks and tabs. */
    std::string Written(StepController& step)
    {
        // This changes the document, not just a copy for printing, so a second call in the same
        // test writes over the result of the first.
        step.WriteComponentsAndListeners(mDocument->mDocument);
        return Flat(PrintXmlNode(step.mNode));
    }

    // Removes the printer's layout so that expected XML fits on one line. Spaces stay, and a line
    // break or tab inside a value would be lost as well.
    static std::string Flat(std::string text)
    {
        std::string flat;
        for (const char c : text)
        {
            if (c != '\n' && c != '\t')
            {
                flat += c;
            }
        }
        return flat;
    }

    // Members are destroyed in reverse order: the step goes before the document and selection it
    // points to, and JUCE is shut down last.
    juce::ScopedJuceInitialiser_GUI mGui;
    JuceKestavoLib::GLRenderContext mContext;
    TestSupport::LogCapture mLog;
    std::unique_ptr<TutoZoneSelection> mSelection;
    std::unique_ptr<XmlDocument> mDocument;
    std::unique_ptr<StepController> mStep;
};

// One row of the name list table: an element, the names expected in the step, and the element
// expected after writing.
struct NamesCase
{
    const char* mScreen;
    Strings mComponents;
    Strings mListeners;
    // Compared after Flat, so it has no line breaks, but the order of the attributes counts.
    const char* mWritten;
};

class StepNamesTest : public StepControllerTest, public ::testing::WithParamInterface<NamesCase>
{
};

// Reading keeps some empty names that writing leaves out, so the lists and the written text are
// checked separately.
TEST_P(StepNamesTest, NameListsAreReadAndWrittenBack)
{
    const NamesCase& row = GetParam();
    StepController& step = Read(row.mScreen);
    EXPECT_EQ(step.mComponents, row.mComponents) << row.mScreen;
    EXPECT_EQ(step.mListeners, row.mListeners) << row.mScreen;
    EXPECT_EQ(Written(step), row.mWritten) << row.mScreen;
}

// A run of separators counts as one, while one at either end yields an empty name: "a;;b;" reads
// as "a", "b" and "", and is written as "a;b". An empty attribute gives one empty name and stays
// in the element, whereas a missing attribute gives an empty list and is not added.
const NamesCase kNamesCases[] = {
    {R"(<screen components="a;;b;"/>)", {"a", "b", ""}, {}, R"(<screen components="a;b"/>)"},
    {R"(<screen components=";a"/>)", {"", "a"}, {}, R"(<screen components="a"/>)"},
    {R"(<screen components=";;"/>)", {"", ""}, {}, R"(<screen components=""/>)"},
    {R"(<screen cond="next" components=""/>)", {""}, {}, R"(<screen cond="next" components=""/>)"},
    {R"(<screen cond="next" title="T"/>)", {}, {}, R"(<screen cond="next" title="T"/>)"},
    {R"(<screen listeners="k1;k2" components="p"/>)",
     {"p"},
     {"k1", "k2"},
     R"(<screen listeners="k1;k2" components="p"/>)"},
    // The older "focus": the listeners with a condition, the components without one, nothing
    // with an empty condition; gone once written.
    {R"(<screen cond="next" focus="x;y" components="c"/>)",
     {"c"},
     {"x", "y"},
     R"(<screen cond="next" components="c" listeners="x;y"/>)"},
    {R"(<screen focus="x;y" listeners="l"/>)",
     {"x", "y"},
     {"l"},
     R"(<screen listeners="l" components="x;y"/>)"},
    {R"(<screen cond="" focus="x;y"/>)", {}, {}, R"(<screen cond=""/>)"},
    // A new attribute goes before a "text" that remains (only the first is the older text).
    {R"(<screen title="T" text="one" text="two" focus="x"/>)",
     {"x"},
     {},
     R"(<screen title="T" components="x" text="two"><body text="one" style="body"/></screen>)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StepNamesTest, ::testing::ValuesIn(kNamesCases));

// The older "text" attribute is turned into a text block by the constructor, ahead of the "body"
// children, and is removed from the element before anything is written.
TEST_F(StepControllerTest, TheOlderTextBecomesTheFirstBodyAndLeavesTheElementAtOnce)
{
    StepController& step =
        Read(R"(<screen title="Intro" text="Turn the knob"><body text="Then listen" style="tips"/>
                <body path="knob.png" style="image"/></screen>)");
    EXPECT_EQ(step.mNode->first_attribute("text"), nullptr);
    EXPECT_EQ(step.mTitle, "Intro");
    // For an image block the text holds the value of "path"; for the other styles here it holds
    // the value of "text".
    EXPECT_EQ(step.mTexts, (std::vector<StepText>{{JuceKestavoLib::kTutoBlockBody, "Turn the knob"},
                                                  {JuceKestavoLib::kTutoBlockTips, "Then listen"},
                                                  {JuceKestavoLib::kTutoBlockImage, "knob.png"}}));
    EXPECT_EQ(Written(step), R"(<screen title="Intro"><body text="Turn the knob" style="body"/>)"
                             R"(<body text="Then listen" style="tips"/>)"
                             R"(<body path="knob.png" style="image"/></screen>)");
}

// A body needs a known style and the attribute that style reads: "path" for an image, "text"
// otherwise. Of the five bodies only the last meets both, so writing the step also removes the
// other four from the element.
TEST_F(StepControllerTest, BodiesWithAnUnknownStyleOrWithoutTheirTextAreDropped)
{
    StepController& step = Read(R"(<screen><body text="a" style="shout"/><body text="b"/>
                                   <body path="p.png" style="body"/><body text="i" style="image"/>
                                   <body text="kept" style="above-header"/></screen>)");
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Warning,
                              "[StepController::StepController] Style not found : shout"))
        << mLog.Dump();
    // Only the unknown style is reported; a missing style, text or path is dropped without this
    // message.
    EXPECT_EQ(mLog.Count("Style not found"), 1u);
    EXPECT_EQ(Written(step), R"(<screen><body text="kept" style="above-header"/></screen>)");
}

// The signals live in a map keyed by destination, which gives both the replacement of an earlier
// slot and the sorted output.
TEST_F(StepControllerTest, SignalsKeepTheLastSlotOfADestinationAndAreWrittenSortedByName)
{
    StepController& step = Read(R"(<screen>
        <signal dest="Zeta" slot="SwitchOn" value="0"/>
        <signal dest="Alpha" slot="SwitchOn" value="7"/>
        <signal dest="Zeta" slot="SwitchOff"/>
        <signal dest="Beta" slot="Toggle"/>
        <signal slot="SwitchOn"/>
        <signal dest="Gamma"/></screen>)");
    // Zeta is first SwitchOn, then SwitchOff, and the later one stays. Beta is left out for its
    // unknown slot, and the last two for lacking a destination or a slot.
    EXPECT_EQ(step.mSignals, (std::map<std::string, int32_t>{
                                 {"Alpha", JuceKestavoLib::TutoEditor::kTutoSlotSwitchOn},
                                 {"Zeta", JuceKestavoLib::TutoEditor::kTutoSlotSwitchOff}}));
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Warning,
                              "[StepController::StepController] slot not found : Toggle"));
    // The "value" read from the file is not kept: Alpha came in with 7 and Zeta with none, and
    // both are written with 1.
    EXPECT_EQ(Written(step), R"(<screen><signal dest="Alpha" slot="SwitchOn" value="1"/>)"
                             R"(<signal dest="Zeta" slot="SwitchOff" value="1"/></screen>)");
}

// Ids are turned back into names when written. An entry whose id has no name is skipped with a
// warning, and the entries after it are still written.
TEST_F(StepControllerTest, IdsOutsideTheTablesAreLoggedAndNotWritten)
{
    StepController& step = Read(R"(<screen/>)");
    // The ids are set directly on the step because reading would not let unknown ones in.
    step.mSignals = {{"A", 7}, {"B", JuceKestavoLib::TutoEditor::kTutoSlotSwitchOn}};
    step.mTexts = {{42, "lost"}, {JuceKestavoLib::kTutoBlockHeader, "kept"}};
    EXPECT_EQ(Written(step), R"(<screen><signal dest="B" slot="SwitchOn" value="1"/>)"
                             R"(<body text="kept" style="header"/></screen>)");
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Warning,
                              "[StepController::WriteComponentsAndListeners] Slot not found : 7"));
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Warning,
                      "[StepController::WriteComponentsAndListeners] Style not found : 42"));
}

// Each kind is written again where its first child was: the children the model does not know
// keep their places among them; a kind the step did not have goes last.
TEST_F(StepControllerTest, UnknownChildrenKeepTheirPlacesAmongTheWrittenOnes)
{
    StepController& step = Read(R"(<screen title="T">
        <zone x="1" y="2" w="3" h="4" id="1"/>
        <set><multiple_params param="Cutoff" value="0.5"/></set>
        <body text="b" style="body"/>
        <note>keep me</note>
        <body text="c" style="tips"/></screen>)");
    // The second body moves up to the first one's place, so "note", which stood between them, now
    // follows both.
    EXPECT_EQ(Written(step), R"(<screen title="T"><zone x="1" y="2" w="3" h="4" id="1"/>)"
                             R"(<set><multiple_params param="Cutoff" value="0.5"/></set>)"
                             R"(<body text="b" style="body"/><body text="c" style="tips"/>)"
                             R"(<note>keep me</note></screen>)");
    // The step had no signal, so this one has no earlier place to return to and lands after
    // "note", while the new text joins the other bodies.
    step.mSignals["D"] = 1;
    step.mTexts.push_back({2, "d"});
    EXPECT_EQ(Written(step), R"(<screen title="T"><zone x="1" y="2" w="3" h="4" id="1"/>)"
                             R"(<set><multiple_params param="Cutoff" value="0.5"/></set>)"
                             R"(<body text="b" style="body"/><body text="c" style="tips"/>)"
                             R"(<body text="d" style="body"/><note>keep me</note>)"
                             R"(<signal dest="D" slot="SwitchOn" value="1"/></screen>)");
}

// One row of the zone table: the element, the render scale, the rectangle in file units, the same
// in pixels, and the element expected after writing.
struct ZoneCase
{
    const char* mZone;
    float mScale;
    juce::Rectangle<int> mRectangle;
    juce::Rectangle<int> mDisplayed;
    const char* mWritten;
};

class StepZonesTest : public StepControllerTest, public ::testing::WithParamInterface<ZoneCase>
{
};

// Both rectangles are checked because the step keeps the file's numbers next to the displayed
// ones.
TEST_P(StepZonesTest, ZonesAreDisplayedAtTheRenderScaleAndWrittenBackInFileUnits)
{
    const ZoneCase& row = GetParam();
    StepController& step = Read(std::string("<screen>") + row.mZone + "</screen>", row.mScale);
    ASSERT_EQ(step.mZones.size(), 1u) << row.mZone;
    EXPECT_EQ(step.mZones[0].mRectangle, row.mRectangle) << row.mZone;
    EXPECT_EQ(step.mZones[0].mScaledRectangle, row.mDisplayed) << row.mZone;
    // Reading stores only the parent's name, even for rows that have one; the pointer stays null
    // and the name is what gets written back.
    EXPECT_EQ(step.mZones[0].mParent, nullptr);
    EXPECT_EQ(Written(step), std::string("<screen>") + row.mWritten + "</screen>") << row.mZone;
}

// Edges are scaled, not sizes: the near edge is rounded down and the far edge up. At 1.5, x 1 and
// w 1 give edges 1.5 and 3, so the zone is shown at 1 with width 2. Numbers follow std::stoi, so
// "12px" reads as 12 and " 7" as 7. In the last row both edges of each axis clamp to the same
// limit, which leaves a displayed size of 0, yet the untouched zone is still written with its
// original numbers.
const ZoneCase kZoneCases[] = {
    {R"(<zone x="10" y="20" w="30" h="40" id="3"/>)",
     1.0f,
     {10, 20, 30, 40},
     {10, 20, 30, 40},
     R"(<zone x="10" y="20" w="30" h="40" id="3"/>)"},
    {R"(<zone x="1" y="1" w="1" h="1"/>)",
     1.5f,
     {1, 1, 1, 1},
     {1, 1, 2, 2},
     R"(<zone x="1" y="1" w="1" h="1" id=""/>)"},
    {R"(<zone x="10" y="20" w="30" h="40"/>)",
     2.0f,
     {10, 20, 30, 40},
     {20, 40, 60, 80},
     R"(<zone x="10" y="20" w="30" h="40" id=""/>)"},
    {R"(<zone x="12px" y=" 7" w="+5" h="-3"/>)",
     1.0f,
     {12, 7, 5, -3},
     {12, 7, 5, -3},
     R"(<zone x="12" y="7" w="5" h="-3" id=""/>)"},
    {R"(<zone x="1" y="2" w="3" h="4" parent="Knob1"/>)",
     1.0f,
     {1, 2, 3, 4},
     {1, 2, 3, 4},
     R"(<zone x="1" y="2" w="3" h="4" id="" parent="Knob1" offset-y="0"/>)"},
    {R"(<zone x="1" y="2" w="3" h="4" parent="Knob1" offset-y="-12"/>)",
     1.0f,
     {1, 2, 3, 4},
     {1, 2, 3, 4},
     R"(<zone x="1" y="2" w="3" h="4" id="" parent="Knob1" offset-y="-12"/>)"},
    // "offset-y" counts only with a parent.
    {R"(<zone x="1" y="2" w="3" h="4" offset-y="9"/>)",
     1.0f,
     {1, 2, 3, 4},
     {1, 2, 3, 4},
     R"(<zone x="1" y="2" w="3" h="4" id=""/>)"},
    // Products beyond int are clamped before the floor and the ceiling.
    {R"(<zone x="2147483647" y="-2147483648" w="2147483647" h="1"/>)",
     1.5f,
     {2147483647, -2147483647 - 1, 2147483647, 1},
     {2147483647, -2147483647 - 1, 0, 0},
     R"(<zone x="2147483647" y="-2147483648" w="2147483647" h="1" id=""/>)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StepZonesTest, ::testing::ValuesIn(kZoneCases));

// A zone the author moved or resized is written from its pixels to the nearest file unit.
TEST_F(StepControllerTest, AnEditedZoneIsWrittenToTheNearestUnit)
{
    StepController& step = Read(R"(<screen><zone x="10" y="20" w="30" h="40"/></screen>)", 1.5f);
    ASSERT_EQ(step.mZones.size(), 1u);
    // Makes sure of the starting pixels, so that the changes below are known to be real edits of
    // them.
    ASSERT_EQ(step.mZones[0].mScaledRectangle, juce::Rectangle<int>(15, 30, 45, 60));
    // At scale 1.5, x 16 is 10.67 units and becomes 11, and height 61 is 40.67 and becomes 41; the
    // untouched 30 and 45 return to 20 and 30.
    step.mZones[0].mScaledRectangle = {16, 30, 45, 61};
    EXPECT_EQ(Written(step), R"(<screen><zone x="11" y="20" w="30" h="41" id=""/></screen>)");
    // The same rounding downwards: x 14 is 9.33 and becomes 9, y 29 is 19.33 and becomes 19, while
    // width 46 is 30.67 and goes up to 31.
    step.mZones[0].mScaledRectangle = {14, 29, 46, 59};
    EXPECT_EQ(Written(step), R"(<screen><zone x="9" y="19" w="31" h="39" id=""/></screen>)");
}

// A missing number skips the zone, unlike one that is present but unreadable, which makes the
// constructor throw. Writing then removes the skipped zones from the element.
TEST_F(StepControllerTest, ZonesWithoutAllFourNumbersAreDroppedSilently)
{
    StepController& step = Read(R"(<screen><zone x="1" y="2" w="3"/><zone y="2" w="3" h="4"/>
                                   <zone x="5" y="6" w="7" h="8" id="2"/></screen>)");
    ASSERT_EQ(step.mZones.size(), 1u);
    EXPECT_EQ(step.mZones[0].mName, "2");
    EXPECT_EQ(Written(step), R"(<screen><zone x="5" y="6" w="7" h="8" id="2"/></screen>)");
}

// One row of the unreadable zones: the element, which of the two exception types is due, and its
// exact message.
struct BadZoneCase
{
    const char* mZone;
    bool mOutOfRange;
    const char* mMessage;
};

class StepBadZoneTest : public StepControllerTest, public ::testing::WithParamInterface<BadZoneCase>
{
};

// A failed constructor must leave the element as it found it, so a step that cannot be read loses
// nothing in the document.
TEST_P(StepBadZoneTest, ANumberThatIsNoIntFailsTheStepAndLeavesItsElement)
{
    const BadZoneCase& row = GetParam();
    // The older "text" is here on purpose: a successful read would remove it, so its presence
    // afterwards shows that the zones are checked before the element is changed.
    XmlNode& screen = Parse(std::string(R"(<screen text="Older text" components="a">)") +
                            row.mZone + "</screen>");
    const std::string before = PrintXmlNode(&screen);
    try
    {
        // Built here and not through Read, because the element is needed after the constructor has
        // thrown.
        StepController step(4, &screen, mSelection.get());
        ADD_FAILURE() << "read " << row.mZone;
    }
    catch (const std::invalid_argument& error)
    {
        // Neither exception type derives from the other, so the handler that runs tells them apart
        // and the flag confirms it is the expected one.
        EXPECT_FALSE(row.mOutOfRange) << row.mZone;
        EXPECT_STREQ(error.what(), row.mMessage);
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_TRUE(row.mOutOfRange) << row.mZone;
        EXPECT_STREQ(error.what(), row.mMessage);
    }
    EXPECT_EQ(PrintXmlNode(&screen), before);
}

// Text without leading digits and empty text are invalid, and a number too large for int is out of
// range. The last row shows that "offset-y" is held to the same rule once the zone has a parent.
const BadZoneCase kBadZoneCases[] = {
    {R"(<zone x="abc" y="1" w="1" h="1"/>)", false, "invalid stoi argument"},
    {R"(<zone x="1" y="" w="1" h="1"/>)", false, "invalid stoi argument"},
    {R"(<zone x="1" y="1" w="99999999999" h="1"/>)", true, "stoi argument out of range"},
    {R"(<zone x="1" y="1" w="1" h="1" parent="P" offset-y="px"/>)", false, "invalid stoi argument"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StepBadZoneTest, ::testing::ValuesIn(kBadZoneCases));

// When a zone points to a component, that component's name is written in place of the stored
// parent name, here "Old".
TEST_F(StepControllerTest, AZoneWithAParentComponentWritesItsName)
{
    StepController& step = Read(R"(<screen/>)");
    JuceKestavoLib::DeclarativeUI::SmartComponent knob("Knob_Cutoff");
    TutoZone zone;
    zone.mScaledRectangle = {4, 8, 12, 16};
    zone.mName = "5";
    zone.mParentName = "Old";
    zone.mParent = &knob;
    zone.mOffsetY = 3;
    // The zone is copied into the step, but its parent pointer still refers to the local
    // component, which therefore has to live until the step is written.
    step.mZones = {zone};
    EXPECT_EQ(Written(step),
              R"(<screen><zone x="4" y="8" w="12" h="16" id="5" parent="Knob_Cutoff" )"
              R"(offset-y="3"/></screen>)");
}

// This constructor creates its own "screen" element from the document instead of reading one.
TEST_F(StepControllerTest, ANewStepHasItsThreeAttributesInOrderAndNoChildren)
{
    mDocument = ParseXmlString("<rootnode/>");
    XmlDoc& document = mDocument->mDocument;
    StepController step(3, document, mSelection.get());
    EXPECT_EQ(step.mIndex, 3);
    EXPECT_EQ(step.mTitle, "No Title");
    EXPECT_TRUE(step.mPreset.empty());
    EXPECT_EQ(step.mNode->parent(), nullptr) << "the caller links it";
    // Printed without Flat, so the line break that ends the printed element is part of the
    // expected text.
    EXPECT_EQ(PrintXmlNode(step.mNode), R"(<screen cond="next" components="" title="No Title"/>)"
                                        "\n");
    // Writing an unedited new step changes nothing: the empty "components" stays, and no
    // "listeners" appears for an empty list.
    step.WriteComponentsAndListeners(document);
    EXPECT_EQ(PrintXmlNode(step.mNode), R"(<screen cond="next" components="" title="No Title"/>)"
                                        "\n");
    // Later attributes come in the order they were first added.
    step.mListeners = {"Knob"};
    step.WriteComponentsAndListeners(document);
    step.SetPreset("/Veltrane V2/Tutorials/Intro_Step4", document);
    EXPECT_EQ(Flat(PrintXmlNode(step.mNode)),
              R"(<screen cond="next" components="" title="No Title" listeners="Knob" )"
              R"(preset="/Veltrane V2/Tutorials/Intro_Step4"/>)");
}

// The document must hold its own copies of the characters, since both the caller's string and the
// step can be gone by the time it is printed.
TEST_F(StepControllerTest, TitleAndPresetAreCopiesThatOutliveTheStep)
{
    XmlNode& screen = Parse(R"(<screen title="Old" cond="next"/>)");
    XmlDoc& document = mDocument->mDocument;
    {
        StepController step(0, &screen, mSelection.get());
        EXPECT_TRUE(step.mPreset.empty());
        step.SetPreset("", document);
        EXPECT_EQ(screen.first_attribute("preset"), nullptr) << "nothing for an empty preset";
        std::string title = "New & \"quoted\"";
        step.SetTitle(title, document);
        step.SetPreset("/Veltrane V2/Tutorials/Intro_Step1", document);
        // If the element pointed into this string instead of a copy, the text printed below would
        // change with it.
        title = "changed";
    }
    EXPECT_EQ(Flat(PrintXmlNode(&screen)), R"(<screen title='New &amp; "quoted"' cond="next" )"
                                           R"(preset="/Veltrane V2/Tutorials/Intro_Step1"/>)");

    // A second step on the same element shows that the escaped title reads back as the plain text
    // that was set.
    StepController again(0, &screen, mSelection.get());
    EXPECT_EQ(again.mTitle, "New & \"quoted\"");
    EXPECT_EQ(again.mPreset, "/Veltrane V2/Tutorials/Intro_Step1");
    // Clearing differs from never having had a preset: an existing attribute is kept with an empty
    // value, while a missing one is not created.
    again.SetPreset("", document);
    EXPECT_STREQ(screen.first_attribute("preset")->value(), "") << "kept, empty";

    XmlNode& untitled = Parse(R"(<screen cond="next"/>)");
    StepController step(0, &untitled, mSelection.get());
    // The Parse above destroyed the document that the local reference names, so the new one is
    // reached through mDocument again.
    step.SetTitle("Named", mDocument->mDocument);
    EXPECT_EQ(step.mTitle, "Named");
    EXPECT_EQ(untitled.first_attribute("title"), nullptr) << "no title is added";
}

// The step must notice that the selection has been destroyed and not read a scale through it.
TEST_F(StepControllerTest, AStepWhoseZoneSelectionIsGoneWorksAtScaleOne)
{
    StepController& step = Read(R"(<screen><zone x="2" y="2" w="3" h="3"/></screen>)", 2.0f);
    EXPECT_EQ(step.mZones[0].mScaledRectangle, juce::Rectangle<int>(4, 4, 6, 6));
    mSelection.reset();
    EXPECT_FLOAT_EQ(step.GetRenderScale(), 1.0f);
    // The pixels computed at scale 2 are kept, and at scale 1 they count as file units, so 4, 4,
    // 6, 6 is written where the file had 2, 2, 3, 3.
    EXPECT_EQ(Written(step), R"(<screen><zone x="4" y="4" w="6" h="6" id=""/></screen>)");
}

// Covers many steps in one document as well as a single very long value of 1,048,576 characters.
TEST_F(StepControllerTest, LargeTutorialsReadAndWriteWholeAndInOrder)
{
    const std::string big(1 << 20, 'x');
    std::string text;
    for (int i = 0; i < 10000; ++i)
    {
        text += "<screen title=\"S" + std::to_string(i) + "\" components=\"a;b\">" + "<zone x=\"" +
                std::to_string(i) + "\" y=\"1\" w=\"2\" h=\"3\"/></screen>";
    }
    text += "<screen><body text=\"" + big + "\" style=\"body\"/></screen>";
    mDocument = ParseXmlString("<rootnode>" + text + "</rootnode>");
    std::vector<std::unique_ptr<StepController>> steps;
    // The step's index and its place in the document run together: the small steps get 0 to 9999
    // and the one with the long text gets 10000.
    int32_t index = 0;
    for (XmlNode* screen = mDocument->mFirstNode->first_node("screen"); screen != nullptr;
         screen = screen->next_sibling("screen"))
    {
        steps.push_back(std::make_unique<StepController>(index++, screen, mSelection.get()));
    }
    ASSERT_EQ(steps.size(), 10001u);
    // Writing starts only after the last step has been read, so changing one element must not
    // disturb the nodes that the other steps hold.
    for (auto& step : steps)
    {
        step->WriteComponentsAndListeners(mDocument->mDocument);
    }
    EXPECT_EQ(steps[9999]->mTitle, "S9999");
    EXPECT_EQ(steps[9999]->mZones[0].mRectangle.getX(), 9999);
    ASSERT_EQ(steps[10000]->mTexts.size(), 1u);
    EXPECT_EQ(steps[10000]->mTexts[0].mText.size(), big.size());
    const std::string printed = PrintXmlNode(mDocument->mFirstNode);
    // The empty "id" shows that this is the written zone, since the input had no such attribute.
    EXPECT_NE(printed.find(R"(<zone x="9999" y="1" w="2" h="3" id=""/>)"), std::string::npos);
    EXPECT_NE(printed.find(big), std::string::npos);
}
} // namespace
} // namespace Kestavo::TutoEditorTest
