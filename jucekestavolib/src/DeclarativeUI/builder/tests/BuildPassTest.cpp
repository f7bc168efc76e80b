/*
 * Runs whole builds from GUI files and checks what they leave behind: constants, components, error
 * text, log lines, written files and timings. Most tests hand XML text to the fixture's Build and
 * then question the same builder, while a few call BuildUI themselves to choose the path or pass a
 * node. Options, presets and creators are set before the build, because the build reads them. The
 * look-and-feel tests work on an object shared by the process and therefore release it around each
 * use.
 */
#include "BuilderTestSupport.h"
#include "DeclarativeUI/buildercore/UsedComponentsFile.h"
#include "Vocabulary/ProductTable.h"
#include "lookandfeel/ALookAndFeel.h"
#include "performance/PerformanceManagerImpl.h"

namespace Kestavo::BuilderTest
{
namespace
{
class BuildPassTest : public BuilderFixture
{
};

// The list of used components is written even when the build fails at its first step. Its name
// comes from the GUI file: Missing_gui.xml gives usedcomponents_Missing_gui.csv. It is empty
// because no component was created.
TEST_F(BuildPassTest, MissingFileFailsAndStillWritesTheUsedComponents)
{
    Builder().SetBuildOptions(UIBuilder::kOptionRecordUsedComponents);
    const std::string path = mResources + "gui_xml/Missing_gui.xml";
    TestSupport::LogCapture capture;
    EXPECT_FALSE(Builder().BuildUI(path, {}, {}, true, nullptr));
    EXPECT_EQ(Builder().GetErrorText(), "[XML] File not existing " + path);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "[XML] File not existing " + path));
    const std::string written =
        Resources::GetInstance().GetUserDataFolder() + "usedcomponents_Missing_gui.csv";
    // Existence is checked on its own, so that the empty content below is known to come from a
    // file that was really written.
    EXPECT_TRUE(std::filesystem::exists(written)) << written;
    EXPECT_EQ(TestSupport::TempFolder::Read(written), "");
}

// A file that exists but is empty fails later than a missing one: the log gets the error of the
// XML document, and the builder's text names the absent root. Only the beginning is compared,
// since the place of the throw follows in brackets.
TEST_F(BuildPassTest, EmptyFileNamesTheMissingRoot)
{
    TestSupport::LogCapture capture;
    EXPECT_FALSE(Build(""));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, " Error on opening XML document "));
    EXPECT_TRUE(StartsWith(Builder().GetErrorText(),
                           "[XML] Error on parse file gui_xml/Main_gui.xml : Node (rootnode) "
                           "required not defined ("))
        << Builder().GetErrorText();
}

// The hint about brackets has to come before the parse error in the log, so the test compares
// positions and not just presence.
TEST_F(BuildPassTest, StrayClosingTagWarnsAboutBrackets)
{
    TestSupport::LogCapture capture;
    EXPECT_FALSE(Build("<root><components></components></root></components>"));
    const auto lines = capture.Lines();
    // The number of lines means "not found", as no index reaches it. Taking the minimum keeps the
    // first match when a text occurs more than once.
    size_t brackets = lines.size();
    size_t parse = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].mText.find("too many closing brackets") != std::string::npos)
        {
            brackets = std::min(brackets, i);
        }
        if (lines[i].mText.rfind("[XML] Error on parse file gui_xml/Main_gui.xml : ", 0) == 0)
        {
            parse = std::min(parse, i);
        }
    }
    // Stops the test if the hint was never logged, because an order cannot be judged without it.
    ASSERT_LT(brackets, lines.size()) << capture.Dump();
    EXPECT_LT(brackets, parse) << capture.Dump();
}

// Constants are evaluated before the components section is demanded, so K keeps its value although
// the build fails.
TEST_F(BuildPassTest, MissingComponentsSectionKeepsTheConstants)
{
    EXPECT_FALSE(Build(R"(<root><constants><double name="K" value="3"/></constants></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("Node (components) required not defined "),
              std::string::npos);
    EXPECT_EQ(Number("K"), 3.0);
}

// The built-in constants exist even if the file has no constants section. The flags are set before
// Build, which turns them into the numbers checked here.
TEST_F(BuildPassTest, BuiltInConstantsWithoutConstantsSection)
{
    Builder().SetHosted(true);
    mPresets.mSoundDesign = true;
    ASSERT_TRUE(Build("<root><components/></root>")) << Builder().GetErrorText();
    EXPECT_EQ(Number("__HOSTED__"), 1.0);
    EXPECT_EQ(Number("SOUND_DESIGN_MODE"), 1.0);
    // The generic builder hosts no pack store; the plug-in's says so when it has one.
    EXPECT_EQ(Number("STORE_ENABLED"), 0.0);
    EXPECT_EQ(Number("PXE"), 0.0);
    const auto& strings = Builder().GetShared().GetStringConstants();
    ASSERT_EQ(strings.count("PRODUCT_NAME"), 1u);
    // Compared twice: with the builder's own answer, so both sources agree, and with the literal,
    // so they are not wrong together.
    std::string product;
    Builder().GetProductName(product);
    EXPECT_EQ(strings.at("PRODUCT_NAME"), product);
    EXPECT_EQ(product, "Veltrane V2");
    // This test gives the presets no list of instruments, unlike the one that checks the counts.
    EXPECT_EQ(Number("INSTRUMENTS_NB"), -12345.0);
}

// B stands only in the second constants section and is not defined, which Number reports as
// -12345. S shows that the built-in PRODUCT_NAME is already there when the file's own constants
// are resolved.
TEST_F(BuildPassTest, OnlyTheFirstSectionOfANameCounts)
{
    ASSERT_TRUE(Build(R"(<root syntax_version="2">
        <constants><double name="A" value="1"/><string name="S" value="x${PRODUCT_NAME}"/></constants>
        <constants><double name="B" value="2"/></constants>
        <components><label title="first"@/></components>
        <components><label title="second"@/></components></root>)"))
        << Builder().GetErrorText();
    EXPECT_EQ(Number("A"), 1.0);
    EXPECT_EQ(Number("B"), -12345.0);
    EXPECT_EQ(Builder().GetShared().GetStringConstants().at("S"), "xVeltrane V2");
    EXPECT_NE(Find("first"), nullptr);
    EXPECT_EQ(Find("second"), nullptr);
    EXPECT_EQ(Builder().GetShared().GetSyntaxVersion(), 2);
}

TEST_F(BuildPassTest, InstrumentCountsForTheMainSlotOnly)
{
    mPresets.mInstruments = std::vector<int32_t>{12, 1, 60};
    ASSERT_TRUE(Build("<root><components/></root>"));
    EXPECT_EQ(Number("INSTRUMENTS_NB"), 4.0);
    EXPECT_EQ(Number("VARIATIONS_NB"), 3.0);

    // The old builder goes first, so that two builders never exist side by side on the fixture's
    // objects.
    mBuilder.reset();
    MakeBuilder(1);
    // A second slot neither reads the look-and-feel nor counts the instruments.
    ASSERT_TRUE(Build("<root><lookandfeel/><components/></root>")) << Builder().GetErrorText();
    EXPECT_EQ(Number("INSTRUMENTS_NB"), -12345.0);
    EXPECT_EQ(Number("VARIATIONS_NB"), -12345.0);
}

/** The look-and-feel section of the main slot's GUI colours the process's popup menus. */
class LookAndFeelSectionTest : public BuilderFixture
{
protected:
    ~LookAndFeelSectionTest() override
    {
        // The named colours are the process's: the next test starts from the defaults again.
        ALookAndFeel::ReleaseInstance();
    }

    // Asks for the instance on each call. A reference kept across ReleaseInstance would refer to
    // an object that is gone.
    static juce::Colour MenuBackground()
    {
        return ALookAndFeel::GetInstance().findColour(juce::PopupMenu::backgroundColourId);
    }
};

// Building and colouring are separate results: a second slot builds without error and still leaves
// the menu colour alone.
struct LookAndFeelCase
{
    const char* mName;
    int32_t mSlot;
    const char* mSection;
    bool mBuilds;
    bool mColoured;
};

// The "nonsense" section appears twice on purpose. Slot 0 reads it and fails, slot 1 skips it and
// succeeds, so the slot alone makes the difference.
const LookAndFeelCase kLookAndFeelCases[] = {
    {"inline", 0, R"(<lookandfeel><colour name="popupmenu-bg" value="#123456"/></lookandfeel>)",
     true, true},
    {"xmlfile", 0, R"(<lookandfeel><xmlfile filename="Colours_lnf.xml"/></lookandfeel>)", true,
     true},
    {"second slot", 1,
     R"(<lookandfeel><colour name="popupmenu-bg" value="#123456"/></lookandfeel>)", true, false},
    {"second slot never reads it", 1, R"(<lookandfeel><nonsense/></lookandfeel>)", true, false},
    {"unknown element", 0, R"(<lookandfeel><nonsense/></lookandfeel>)", false, false},
    {"absent", 0, "", true, false},
};

TEST_F(LookAndFeelSectionTest, TheMainSlotHandsItsSectionToTheLookAndFeel)
{
    // The look-and-feel reads the "rootnode" of the file it names.
    Write("gui_xml/Colours_lnf.xml", R"(<rootnode syntax_version="2"><lookandfeel>
        <colour name="popupmenu-bg" value="#123456"/></lookandfeel></rootnode>)");
    for (const LookAndFeelCase& row : kLookAndFeelCases)
    {
        SCOPED_TRACE(row.mName);
        // Each row starts from the default colours. Otherwise the colour set by the "inline" row
        // would still be there, and the rows that expect no change could not be judged.
        ALookAndFeel::ReleaseInstance();
        const juce::Colour before = MenuBackground();
        // If the default were already the test colour, a coloured and an untouched menu would look
        // the same. The value "#123456" has no alpha digits and is expected as the opaque
        // 0xFF123456.
        ASSERT_NE(before, juce::Colour(0xFF123456));
        mBuilder.reset();
        MakeBuilder(row.mSlot);
        const bool built = Build(std::string("<root syntax_version=\"2\">") + row.mSection +
                                 "<components/></root>");
        EXPECT_EQ(built, row.mBuilds) << Builder().GetErrorText();
        EXPECT_EQ(MenuBackground(), row.mColoured ? juce::Colour(0xFF123456) : before);
        // The error from the look-and-feel arrives with the prefix of the main file, since it ends
        // the build of that file.
        if (!row.mBuilds)
        {
            EXPECT_TRUE(StartsWith(Builder().GetErrorText(),
                                   "[XML] Error on parse file gui_xml/Main_gui.xml : [XML] "
                                   "Invalid Node in LookAndFeel: nonsense"))
                << Builder().GetErrorText();
        }
    }
}

// The file holds a "connect" that cannot be built. Success with a passed node therefore proves
// that the actions section was not touched, and the second call proves that it would have failed.
TEST_F(BuildPassTest, PassedComponentsNodeBuildsNoActions)
{
    const std::string path =
        Write("gui_xml/Main_gui.xml", "<root><components/><actions><connect/></actions></root>");
    // The node belongs to this document, so the document has to stay alive during BuildUI.
    auto passed = ParseXmlString(std::string("<components><label title=\"given\"") + kGeometry +
                                 "/></components>");
    ASSERT_TRUE(Builder().BuildUI(path, {}, {}, true, passed->mFirstNode))
        << Builder().GetErrorText();
    EXPECT_NE(Find("given"), nullptr);
    // Built without the passed node, the actions section is read: its "connect" lacks its slot.
    EXPECT_FALSE(Builder().BuildUI(path, {}, {}, true, nullptr));
}

// Three facts are in the expected line: "label" occurs at the top and nested but is listed once,
// the tags are sorted although "tuto_title" comes first in the XML, and each tag is followed by a
// comma, the last one too.
TEST_F(BuildPassTest, UsedComponentsListTheTagsOnce)
{
    Builder().SetBuildOptions(UIBuilder::kOptionRecordUsedComponents);
    ASSERT_TRUE(Build(R"(<root><components><tuto_title title="t"@/><label title="a"@/>
        <smartcomponent title="s"@><label title="b"@/></smartcomponent></components></root>)"))
        << Builder().GetErrorText();
    const std::string written =
        Resources::GetInstance().GetUserDataFolder() + "usedcomponents_Main_gui.csv";
    EXPECT_EQ(TestSupport::TempFolder::Read(written), "label,smartcomponent,tuto_title,");
}

TEST_F(BuildPassTest, AfterLoadPhasesThenAccessibilityLayers)
{
    // Each hook writes its phase and the component's name into one shared journal, so the order of
    // entries is the order of the phases.
    struct Phased : SmartComponent
    {
        Phased(const std::string& name, std::vector<std::string>& journal)
            : SmartComponent(name)
            , mJournal(journal)
        {
        }

        void UpdateAfterChildrenLoading() override { mJournal.push_back("children " + GetName()); }

        void InitAfterAllGUILoaded(SShared&) override { mJournal.push_back("loaded " + GetName()); }

        void InitAsynchronouslyAtTheEnd() override { mJournal.push_back("end " + GetName()); }

        std::string GetName() const { return getName().toStdString(); }

        std::vector<std::string>& mJournal;
    };

    std::vector<std::string> journal;
    // The tag "cpumeter" is given a creator of the test's own, which is how a Phased gets into a
    // normal build.
    Builder().GetCreatorCatalogue().Register(
        "cpumeter", [&](const WidgetRequest& request)
        { return std::make_unique<Phased>(request.mName, journal); });
    auto layers = std::make_unique<RecordingAccessibilityLayers>();
    // The raw pointer is taken before the move, because the builder owns the object afterwards and
    // the unique_ptr is empty.
    RecordingAccessibilityLayers* recorded = layers.get();
    Builder().SetAccessibilityLayers(std::move(layers));
    ASSERT_TRUE(Build("<root><components><cpumeter title=\"m\"@/></components></root>"));
    // The component has no children and still gets the children phase, followed by the two later
    // ones.
    EXPECT_EQ(journal, (std::vector<std::string>{"children m", "loaded m", "end m"}));
    EXPECT_EQ(recorded->mBuildCount, 1);
}
} // namespace
} // namespace Kestavo::BuilderTest

namespace Kestavo::BuilderTest
{
namespace
{
// The style is put in by hand, without a styles section in the file, and must be gone after a
// successful build. Styles are valid for one build only.
TEST_F(BuildPassTest, StylesDoNotOutliveTheBuild)
{
    auto document = ParseXmlString(R"(<predefined-style title="S"/>)");
    Builder().GetShared().AddPredefinedStyle("S", document->mFirstNode);
    ASSERT_TRUE(Build("<root><components/></root>"));
    EXPECT_TRUE(Builder().GetShared().GetPredefinedStyles().empty());
}

// Both builds create a label, so the component timing has one entry and not two. The durations
// depend on the machine, so only the presence of the named values and the unit are checked.
TEST_F(BuildPassTest, TimingsAccumulateOverBuilds)
{
    Performance::PerformanceManagerImpl recorder;
    Builder().SetPerformanceRecorder(&recorder);
    ASSERT_TRUE(Build("<root><components><label title=\"a\"@/></components></root>"));
    ASSERT_TRUE(Build("<root><components><label title=\"b\"@/></components></root>"));
    EXPECT_EQ(Builder().GetComponentTiming().size(), 1u);
    std::string unit;
    float value = -1.0f;
    EXPECT_TRUE(recorder.GetNamedValue("UIBuilder::BuildUI", unit, value));
    EXPECT_EQ(unit, "ms");
    EXPECT_TRUE(recorder.GetNamedValue("InitAfterAllGUILoaded", unit, value));
    EXPECT_TRUE(recorder.GetNamedValue("BuildComponentsNode", unit, value));
}
} // namespace
} // namespace Kestavo::BuilderTest
