/*
 * Checks how look-and-feels read their XML: constants, strings, colours, nested files and the
 * messages for bad elements. Apply wraps children in a lookandfeel element and passes it to
 * InitFromXML, and MessageOf turns a thrown CException into text to compare. A BaseLookAndFeel
 * keeps its colours to itself, while the global ALookAndFeel writes them to the shared AColour.
 * Since these singletons and the resources path outlive a test, the fixture resets them before and
 * after.
 */
#include "GraphicsTestSupport.h"
#include "LogCapture.h"
#include "Utils/BasicShared.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ALookAndFeel.h"
#include "lookandfeel/LookAndFeelColourIds.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::GraphicsTest::MessageOf;

namespace
{
class LookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GraphicsTest::UseBuiltResources();
        Release();
    }

    // The GUI is shut down before the singletons are released. Some tests add mFolder as a
    // resources path, so the built resources are added again for whatever runs next.
    void TearDown() override
    {
        ShutdownJuceGui();
        Release();
        GraphicsTest::UseBuiltResources();
    }

    // The global look-and-feel is released before the colours and fonts. Instances may already be
    // gone, as after ShutdownJuceGui, so releasing has to cope with a missing one.
    static void Release()
    {
        ALookAndFeel::ReleaseInstance();
        AColour::ReleaseInstance();
        AFont::ReleaseInstance();
    }

    // Applies <lookandfeel>children</lookandfeel>; the document lives until the next call.
    bool Apply(BaseLookAndFeel& lookAndFeel, const std::string& children)
    {
        mDocument = ParseXmlString("<lookandfeel>" + children + "</lookandfeel>");
        return lookAndFeel.InitFromXML(mDocument->mFirstNode, mContext);
    }

    // Returns the path of the written file, which the cycle and depth tests expect to find in the
    // error message.
    std::string Write(const std::string& name, const std::string& lookAndFeel)
    {
        return mFolder.Write(name,
                             "<rootnode><lookandfeel>" + lookAndFeel + "</lookandfeel></rootnode>");
    }

    // First member, so JUCE is up before the others are constructed and goes down after them.
    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::BasicShared mContext;
    std::unique_ptr<XmlDocument> mDocument;
    TestSupport::TempFolder mFolder;
};
} // namespace

TEST_F(LookAndFeelTest, ConstantsAndTextsChangeOnlyKnownKeys)
{
    BaseLookAndFeel lookAndFeel;
    // An empty element is valid and leaves the defaults, such as the item height of 32.
    EXPECT_TRUE(Apply(lookAndFeel, ""));
    EXPECT_EQ(lookAndFeel.GetConstant("popupmenu-item-height"), 32.0f);
    EXPECT_NEAR(lookAndFeel.GetMenuTextFont().getHeightInPoints(), 32.0f, 0.01f);
    EXPECT_EQ(lookAndFeel.GetMenuTextFont().getTypefaceName(), "Inter");

    EXPECT_TRUE(Apply(lookAndFeel, R"(<constants name="popupmenu-item-height" value="24"/>
                                      <constants name="combo-roundedcorner" value="abc"/>
                                      <string name="popupmenu-tick-icon" value="&#xE905;"/>
                                      <user_togglebutton/>)"));
    EXPECT_NEAR(lookAndFeel.GetMenuTextFont().getHeightInPoints(), 24.0f, 0.01f);
    EXPECT_EQ(lookAndFeel.GetConstant("combo-roundedcorner"), 0.0f) << "not a number reads 0";
    // U+E905 written as its three UTF-8 bytes: the character reference is decoded by the XML
    // parser and stored as UTF-8.
    EXPECT_EQ(lookAndFeel.GetString("popupmenu-tick-icon"), "\xEE\xA4\x85");
    EXPECT_FALSE(lookAndFeel.UsesJuceToggleDrawing());

    lookAndFeel.SetScale(2.0f);
    // The scale multiplies the configured height: 24 times 2 gives 48.
    EXPECT_NEAR(lookAndFeel.getPopupMenuFont().getHeightInPoints(), 48.0f, 0.01f);
}

TEST_F(LookAndFeelTest, BadElementsFailWithTheirMessagesKeepingWhatCameBefore)
{
    // Pairs of a faulty element and its exact message. The last row names a colour that the global
    // look-and-feel accepts but a per-component one does not.
    const std::pair<std::string, std::string> rows[] = {
        {R"(<constants name="combo-rounded" value="1"/>)",
         "Attribute combo-rounded not initialized on lookandfeel CTOR"},
        {R"(<string name="tick" value="x"/>)",
         "Attribute tick not initialized on lookandfeel <string>"},
        {R"(<colour value="red"/>)", "Attribute (name) required not defined"},
        {R"(<colour name="scrollbar-bg"/>)", "Attribute (value) required not defined"},
        {R"(<constants name="combo-txt-padding"/>)", "Attribute (value) required not defined"},
        {R"(<string value="x"/>)", "Attribute (name) required not defined"},
        {R"(<xmlfile/>)", "Attribute (filename) required not defined"},
        {R"(<widget/>)", "[XML] Invalid Node in LookAndFeel: widget"},
        {R"(<colour name="window-bg" value="red"/>)",
         "Colour window-bg is not a part of the colors available for look'n'feel customization."},
    };
    for (const auto& [element, message] : rows)
    {
        SCOPED_TRACE(element);
        // A new object for each row, so the 9 checked below can come only from that row's own
        // document.
        BaseLookAndFeel lookAndFeel;
        EXPECT_EQ(MessageOf(
                      [&] {
                          // A valid constant precedes the faulty element. Children are applied in
                          // document order and nothing is rolled back, so the 9 survives the
                          // exception.
                          Apply(lookAndFeel,
                                R"(<constants name="combo-txt-padding" value="9"/>)" + element);
                      }),
                  message);
        EXPECT_EQ(lookAndFeel.GetConstant("combo-txt-padding"), 9.0f);
    }
    BaseLookAndFeel lookAndFeel;
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // message is left open.
    EXPECT_EQ(MessageOf([&] { Apply(lookAndFeel, R"(<colour name="scrollbar-bg" value="zz"/>)"); })
                  .rfind("Attribute color malformed zz", 0),
              0u);
}

TEST_F(LookAndFeelTest, PerComponentColoursSetTheirJuceColours)
{
    BaseLookAndFeel lookAndFeel("knob");
    Apply(lookAndFeel, R"(<colour name="combobox-text" value="0xFF102030"/>
                          <colour name="popupmenu-separator-color" value="0xFF405060"/>)");
    // One XML colour name sets three JUCE colour ids at once.
    for (const int id : {0x1000A00, 0x1000D00, 0x1000E00})
    {
        EXPECT_EQ(lookAndFeel.findColour(id), juce::Colour(0xFF102030)) << std::hex << id;
    }
    EXPECT_EQ(lookAndFeel.findColour(popupMenuSeparatorColourId), juce::Colour(0xFF405060));
    // The shared colour table still holds white, so other look-and-feels do not see this
    // component's change.
    EXPECT_EQ(AColour::GetInstance().GetColour("combobox-text"), juce::Colour(0xFFFFFFFF))
        << "the named colours stay";
}

TEST_F(LookAndFeelTest, GlobalColoursChangeTheNamedColours)
{
    // The same kind of XML as above, but applied to the global instance it changes AColour, from
    // which the JUCE colours are then taken.
    ALookAndFeel& global = ALookAndFeel::GetInstance();
    Apply(global, R"(<colour name="window-bg" value="0xFF123456"/>
                     <colour name="combobox-bg" value="0xFF654321"/>)");
    EXPECT_EQ(AColour::GetInstance().GetColour("window-bg"), juce::Colour(0xFF123456));
    EXPECT_EQ(global.findColour(juce::ComboBox::backgroundColourId), juce::Colour(0xFF654321));
    EXPECT_EQ(global.findColour(juce::ComboBox::textColourId),
              AColour::GetInstance().GetColour("combobox-text"))
        << "every customisable colour is taken from the named colours";
    // The global instance reports an unknown name with a different message from the per-component
    // one, because the lookup goes to the named colours.
    EXPECT_EQ(MessageOf([&] { Apply(global, R"(<colour name="nope" value="red"/>)"); }),
              "Colour nope not defined.");
}

TEST_F(LookAndFeelTest, CopiesTakeTheCopiedColoursAndOurTables)
{
    juce::LookAndFeel_V4 plain;
    for (size_t i = 0; i < CopiedColourIds.size(); ++i)
    {
        // Gives every id its own opaque colour, 0xFF000001 for the first, 0xFF000002 for the
        // second and so on, so a swapped or skipped id shows up.
        plain.setColour(CopiedColourIds[i], juce::Colour(0xFF000000u + uint32_t(i) + 1));
    }
    // Orange must not reach the copy: the separator colour is not among the copied ids and comes
    // from AColour.
    plain.setColour(popupMenuSeparatorColourId, juce::Colours::orange);
    const BaseLookAndFeel copy("copy", plain);
    for (size_t i = 0; i < CopiedColourIds.size(); ++i)
    {
        EXPECT_EQ(copy.findColour(CopiedColourIds[i]), juce::Colour(0xFF000000u + uint32_t(i) + 1))
            << std::hex << CopiedColourIds[i];
    }
    EXPECT_EQ(copy.findColour(popupMenuSeparatorColourId),
              AColour::GetInstance().GetColour("popupmenu-separator-color"));
    EXPECT_EQ(copy.GetConstant("combo-txt-padding"), 2.0f);

    // Copying from one of ours also carries over the constants, the toggle choice and the popup
    // font, which a plain JUCE source does not have.
    BaseLookAndFeel source;
    Apply(source, R"(<constants name="combo-txt-padding" value="4"/><user_togglebutton/>)");
    source.SetPopupMenuFont(juce::Font(21.0f));
    const BaseLookAndFeel ours("ours", source);
    EXPECT_EQ(ours.GetConstant("combo-txt-padding"), 4.0f);
    EXPECT_FALSE(ours.UsesJuceToggleDrawing());
    // getPopupMenuFont is a non-const virtual of JUCE, hence the cast on a const object.
    EXPECT_EQ(const_cast<BaseLookAndFeel&>(ours).getPopupMenuFont().getHeight(), 21.0f);
}

TEST_F(LookAndFeelTest, XmlFilesAreReadFromTheResourcesWithoutCycles)
{
    Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
    Write("lnf/padding.xml", R"(<constants name="combo-txt-padding" value="7"/>)");
    const std::string self = Write("lnf/self.xml", R"(<xmlfile filename="lnf/self.xml"/>)");
    const std::string first = Write("lnf/first.xml", R"(<xmlfile filename="lnf/second.xml"/>)");
    Write("lnf/second.xml", R"(<xmlfile filename="lnf/first.xml"/>)");
    // Written without the rootnode wrapper that Write adds, to provoke the missing-node message.
    const std::string bare = mFolder.Write("lnf/bare.xml", "<other/>");

    BaseLookAndFeel lookAndFeel;
    Apply(lookAndFeel, R"(<xmlfile filename="lnf/padding.xml"/>)");
    EXPECT_EQ(lookAndFeel.GetConstant("combo-txt-padding"), 7.0f);

    TestSupport::LogCapture capture;
    // A missing file is no error: the call succeeds and leaves an Info line in the log.
    EXPECT_TRUE(Apply(lookAndFeel, R"(<xmlfile filename="lnf/none.xml"/>)"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Info, "Read xmlfilecomponent "))
        << capture.Dump();

    EXPECT_EQ(MessageOf([&] { Apply(lookAndFeel, R"(<xmlfile filename="lnf/self.xml"/>)"); }),
              "[XML] LookAndFeel xmlfile cycle: " + self);
    // first.xml opens second.xml, which names first.xml again; the message reports the file that
    // was about to be entered twice.
    EXPECT_EQ(MessageOf([&] { Apply(lookAndFeel, R"(<xmlfile filename="lnf/first.xml"/>)"); }),
              "[XML] LookAndFeel xmlfile cycle: " + first);
    EXPECT_EQ(MessageOf([&] { Apply(lookAndFeel, R"(<xmlfile filename="lnf/bare.xml"/>)"); }),
              "Node (rootnode in file " + bare + ") required not defined ");
    // The throwing calls above must have removed their files from the record of open ones, or this
    // later read could be refused.
    Apply(lookAndFeel, R"(<xmlfile filename="lnf/padding.xml"/>)");
    EXPECT_EQ(lookAndFeel.GetConstant("combo-txt-padding"), 7.0f) << "read again after a cycle";
}

TEST_F(LookAndFeelTest, XmlFileChainsStopAtSixteenFiles)
{
    Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
    // chain/0.xml names chain/1.xml and so on; the last one sets a constant.
    std::vector<std::string> paths;
    // Writes 17 files, 0 to 16. Starting at 1 opens 16 of them and reaches the constant; starting
    // at 0 needs a seventeenth, so file 16 is the one reported.
    for (int i = 0; i <= 16; ++i)
    {
        const std::string next = "chain/" + std::to_string(i + 1) + ".xml";
        paths.push_back(Write("chain/" + std::to_string(i) + ".xml",
                              i == 16 ? R"(<constants name="combo-txt-padding" value="5"/>)"
                                      : R"(<xmlfile filename=")" + next + R"("/>)"));
    }
    BaseLookAndFeel lookAndFeel;
    Apply(lookAndFeel, R"(<xmlfile filename="chain/1.xml"/>)");
    EXPECT_EQ(lookAndFeel.GetConstant("combo-txt-padding"), 5.0f) << "sixteen files deep";
    EXPECT_EQ(MessageOf([&] { Apply(lookAndFeel, R"(<xmlfile filename="chain/0.xml"/>)"); }),
              "[XML] LookAndFeel xmlfile chain deeper than 16 files: " + paths[16]);
}

TEST_F(LookAndFeelTest, AFontThatCannotBeLoadedFallsBackToAPlainFont)
{
    Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
    // A broken file under the symbol font's name, in the folder added last, is found ahead of the
    // built one.
    mFolder.Write("fonts/Kestavo.ttf", "not a font");
    TestSupport::LogCapture capture;
    BaseLookAndFeel lookAndFeel;
    EXPECT_EQ(lookAndFeel.GetSymbolFont().getHeight(), 15.0f);
    EXPECT_TRUE(capture.Contains("description", LogLevel::Error, "Kestavo.ttf")) << capture.Dump();
    // The icon font is absent from the temporary folder and still loads from the built resources,
    // so one bad font does not affect the other.
    EXPECT_EQ(lookAndFeel.GetIconFont().getTypefaceName(), "FontAwesome");
}

TEST_F(LookAndFeelTest, InitialisingTheGuiMakesOursTheDefaultLookAndFeel)
{
    TestSupport::LogCapture capture;
    InitialiseJuceGui();
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Info, "JUCE INITIALIZE GUI"));
    // Has no look-and-feel or parent of its own, so it resolves to JUCE's default.
    juce::Component plain;
    EXPECT_EQ(&plain.getLookAndFeel(),
              static_cast<juce::LookAndFeel*>(&ALookAndFeel::GetInstance()));
    ShutdownJuceGui();
    EXPECT_FALSE(ALookAndFeel::HasInstance());
    EXPECT_FALSE(AColour::HasInstance()) << "released with the global look-and-feel";
    // The component outlives the global instance, so this lookup shows that the default no longer
    // refers to it.
    EXPECT_EQ(dynamic_cast<ALookAndFeel*>(&plain.getLookAndFeel()), nullptr);
}
