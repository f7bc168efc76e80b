/*
 * Checks a root view as it opens, paints, rebuilds and closes: where a build error is shown, which
 * links reach the browser, and which XML files the debug copy list may overwrite. The error and
 * copy tests prepare the builder or the files first and open the view last, because opening it is
 * what moves the error on screen or loads the list. The error goes to the tree's popup if one was
 * built, otherwise to an alert and a painted error screen. Steps that arrive through the message
 * loop or a timer are awaited with DispatchUntil; the rest is checked directly after the call.
 */
#include "DeclarativeUI/builder/DebugWindow.h"
#include "LogCapture.h"
#include "RootViewTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::RootViewTest;

namespace
{
/** A popup named as the tree's error popup, with its title, message and three buttons. */
const char* kPopupXml = R"(<gui>
  <message-popup title="MessagePopup" x="0" y="0" w="180" h="100">
    <smartcomponent title="MessagePopup Title" x="0" y="0" w="180" h="20"/>
    <smartcomponent title="MessagePopup Title Icon" x="0" y="0" w="20" h="20"/>
    <smartcomponent title="MessagePopup Message" x="10" y="25" w="160" h="40"/>
    <ibutton title="MessagePopup Buttons 1" x="10" y="75" w="50" h="20"/>
    <ibutton title="MessagePopup Buttons 2" x="65" y="75" w="50" h="20"/>
    <ibutton title="MessagePopup Buttons 3" x="120" y="75" w="50" h="20"/>
  </message-popup>
</gui>)";

// Walks the desktop's top-level windows and matches on the component name, which JUCE sets to an
// AlertWindow's title. Returns null when no such alert is open; the pointer is not owned and dies
// with the alert.
juce::AlertWindow* FindAlert(const std::string& title)
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i));
            alert != nullptr && alert->getName() == juce::String(title))
        {
            return alert;
        }
    }
    return nullptr;
}

class BaseViewTest : public RootViewFixture
{
protected:
    /** A build that fails: the builder keeps its error text. */
    void FailBuild()
    {
        TestSupport::LogCapture quiet;
        // No test writes missing_gui.xml into the data folder, so the build fails on the absent
        // file.
        EXPECT_FALSE(
            mBuilder.BuildUIFromXML(mDataRoot.Path().string() + "/missing_gui.xml", nullptr));
        // A fatal assertion leaves only this helper: the test that called it would still run on.
        ASSERT_FALSE(mBuilder.GetErrorText().empty());
    }

    // Has to run before a build of kPopupXml, whose tags are looked up by these names.
    void AddPopupFactories()
    {
        // Create returns an owning pointer while a factory returns a bare one, so release() passes
        // the ownership on to whoever called the factory.
        mBuilder.AddFactory("message-popup",
                            [](const XmlNode* node, const std::string& name,
                               JuceKestavoLib::DeclarativeUI::SShared& shared) -> SmartComponent*
                            { return MessagePopup::Create(node, name, shared).release(); });
        mBuilder.AddFactory("ibutton",
                            [](const XmlNode* node, const std::string& name,
                               JuceKestavoLib::DeclarativeUI::SShared& shared) -> SmartComponent*
                            { return IButton::Create(node, name, shared).release(); });
    }
};
} // namespace

TEST_F(BaseViewTest, ABuildErrorGoesToTheTreesMessagePopup)
{
    AddPopupFactories();
    mBuilder.Build(kPopupXml);
    auto* popup = dynamic_cast<MessagePopup*>(mBuilder.Find("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    // The failing build comes second on purpose: the tree of the first build must survive it, as
    // the popup found above is used to the end of the test.
    FailBuild();
    const std::string error = mBuilder.GetErrorText();

    TestView& view = OpenView(false);
    ASSERT_EQ(mRoot.GetErrorPopup(), popup);
    EXPECT_TRUE(view.IsGuiBuilt()) << "the popup shows the error; the view paints nothing";
    EXPECT_EQ(popup->GetTitle()->GetText(), "Error") << "type 4";
    // The message without the builder's " (source:line)", which the log keeps.
    ASSERT_NE(error.rfind(".cpp:"), std::string::npos) << error;
    // The last " (" is searched, so brackets inside the message itself stay: "a (b) (x.cpp:7)"
    // would be shown as "a (b)".
    EXPECT_EQ(popup->GetMessage()->GetText(),
              "Error on GUI loading: " + error.substr(0, error.rfind(" (")));
    EXPECT_TRUE(popup->GetMessage()->isVisible());
    EXPECT_TRUE(popup->isVisible()) << "opened";
    IMessagePopup::ButtonSlot& ok = popup->GetButtonSlot(0);
    IMessagePopup::ButtonSlot& reinstall = popup->GetButtonSlot(1);
    EXPECT_EQ(ok.mButton->GetText(), "Ok");
    EXPECT_EQ(reinstall.mButton->GetText(), "Reinstall");
    EXPECT_TRUE(reinstall.mButton->isVisible());
    EXPECT_TRUE(reinstall.mCloses);
    EXPECT_EQ(FindAlert("Error while loading the plugin interface"), nullptr);

    // The handler is called directly, without a mouse event. The address it opens is recorded in
    // mOpened.
    popup->HandleButtonClick(reinstall.mButton);
    EXPECT_EQ(mOpened, std::vector<std::string>{"https://example.com/resources"});
    EXPECT_FALSE(popup->isVisible()) << "the button closes the popup";

    // With a popup the view paints nothing of its own (the root hidden to see the view alone).
    mRoot.setVisible(false);
    // A snapshot starts out transparent, so alpha 0 at (5, 5) shows that nothing was drawn there.
    const juce::Image withError = view.createComponentSnapshot({0, 0, 40, 30}, false);
    EXPECT_EQ(withError.getPixelAt(5, 5).getAlpha(), 0);
}

TEST_F(BaseViewTest, ThePopupShowsTheErrorWithoutTheSourcesThatRaisedIt)
{
    AddPopupFactories();
    mBuilder.Build(kPopupXml);
    auto* popup = dynamic_cast<MessagePopup*>(mBuilder.Find("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    // An element without its title: the builder's exception names its source file and line.
    const std::string path = mDataRoot.Path().string() + "/untitled_gui.xml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the builder reads it.
    std::ofstream(path) << R"(<root syntax_version="2"><components x="0" y="0" w="40" h="30">)"
                           R"(<smartcomponent x="0" y="0" w="10" h="10"/></components></root>)";
    {
        TestSupport::LogCapture quiet;
        EXPECT_FALSE(mBuilder.BuildUIFromXML(path, nullptr));
    }
    const std::string error = mBuilder.GetErrorText();
    // Guards the checks below: if the builder's text named no source file, finding none in the
    // popup would prove nothing.
    ASSERT_NE(error.find(".cpp:"), std::string::npos) << "the builder keeps the source: " << error;

    OpenView(false);
    const std::string shown = popup->GetMessage()->GetText();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(shown.rfind("Error on GUI loading: ", 0), 0u) << shown;
    EXPECT_NE(shown.find("Attribute (title) required not defined"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(".cpp:"), std::string::npos) << shown;
    // Cutting out the source alone would leave an empty pair of brackets behind.
    EXPECT_EQ(shown.find("()"), std::string::npos) << shown;
}

TEST_F(BaseViewTest, WithoutAPopupTheAlertShowsAndTheViewPaintsTheErrorScreen)
{
    FailBuild();
    TestView& view = OpenView(false);
    EXPECT_EQ(mRoot.GetErrorPopup(), nullptr);
    EXPECT_FALSE(view.IsGuiBuilt());
    juce::AlertWindow* alert = nullptr;
    // The alert comes up through the message loop, so messages are dispatched until it is found.
    // The assertion also keeps a null alert from being used below.
    ASSERT_TRUE(DispatchUntil(
        [&]
        {
            alert = FindAlert("Error while loading the plugin interface");
            return alert != nullptr;
        }));
    EXPECT_EQ(alert->getNumButtons(), 2);
    std::vector<juce::String> buttons;
    for (juce::Component* child : alert->getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*>(child))
        {
            buttons.push_back(button->getButtonText());
        }
    }
    EXPECT_EQ(buttons, (std::vector<juce::String>{"Reinstall", "Cancel"}));

    // The error screen, painted in software in front of the root, which covers the whole view.
    ASSERT_TRUE(mRoot.isVisible());
    ASSERT_EQ(mRoot.getBounds(), view.getLocalBounds());
    juce::Image pixels(juce::Image::ARGB, 200, 120, true, juce::SoftwareImageType());
    {
        juce::Graphics g(pixels);
        view.paintEntireComponent(g, false);
    }
    const juce::Colour rootColour(JuceKestavoLib::DeclarativeUI::ViewComp::kBackgroundArgb);
    const juce::Colour darkened = pixels.getPixelAt(10, 10);
    // Black blended over a translucent colour raises its alpha and lowers its red without reaching
    // 0. For example, black at alpha 0.5 over red 90 at alpha 0.5 gives alpha 0.75 and red 30. The
    // checks therefore need a root colour that is not opaque and has some red.
    EXPECT_GT(darkened.getAlpha(), rootColour.getAlpha()) << "half-dark over the whole root";
    EXPECT_LT(darkened.getRed(), rootColour.getRed());
    EXPECT_GT(darkened.getRed(), 0);
    EXPECT_EQ(pixels.getPixelAt(60, 100), darkened) << "outside the box";
    EXPECT_EQ(pixels.getPixelAt(50, 30), juce::Colours::white) << "the box's outline";
    EXPECT_EQ(pixels.getPixelAt(60, 80), juce::Colours::black) << "inside the box";
    int textPixels = 0;
    // The scan covers x 62 to 147 and y 45 to 87, starting inside the outline's corner at (50,
    // 30). On the black box the bright pixels are then the text's, and a low threshold of 20
    // leaves room for different fonts.
    for (int y = 45; y < 88; ++y)
    {
        for (int x = 62; x < 148; ++x)
        {
            textPixels += pixels.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        }
    }
    EXPECT_GT(textPixels, 20) << "the builder's error text in the box";

    // "Reinstall" opens the resources page.
    alert->exitModalState(1);
    // The result of a modal window is delivered later through the message loop, so the page is not
    // open yet when exitModalState returns.
    ASSERT_TRUE(DispatchUntil([&] { return !mOpened.empty(); }));
    EXPECT_EQ(mOpened, std::vector<std::string>{"https://example.com/resources"});
}

TEST_F(BaseViewTest, TheResourcesPageOpensOnlyWebLinks)
{
    OpenView(false);
    // The links are changed between calls without reopening the view, so they have to be read
    // again at each call.
    mInformation.mLinks = R"({"ResourcesUrl": "file:///etc/passwd"})";
    mRoot.OpenResourcesPage();
    mInformation.mLinks = R"({"ResourcesUrl": ""})";
    mRoot.OpenResourcesPage();
    mInformation.mLinks = "not json";
    mRoot.OpenResourcesPage();
    mInformation.mLinks = R"({"ResourcesUrl": 12})";
    mRoot.OpenResourcesPage();
    // mOpened keeps what was opened, so one check covers the four refused cases: a file scheme, an
    // empty address, broken JSON and a number in place of a string.
    EXPECT_TRUE(mOpened.empty());
    mInformation.mLinks = R"({"ResourcesUrl": "http://example.com/r"})";
    mRoot.OpenResourcesPage();
    EXPECT_EQ(mOpened, std::vector<std::string>{"http://example.com/r"});
    mBuilder.SetInformationProvider(nullptr);
    mRoot.OpenResourcesPage();
    // Still the one address from before: without a provider the call opens nothing and must not
    // crash.
    EXPECT_EQ(mOpened.size(), 1u);
}

TEST_F(BaseViewTest, TheViewKnowsItsBuilderAndRootAndLetsGoOfThem)
{
    {
        TestSupport::LogCapture capture;
        TestView& view = OpenView(true);
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice, "CTOR BaseView"));
        EXPECT_EQ(view.getName(), "JUCE_BASE_VIEW");
        EXPECT_EQ(mBuilder.GetBaseView(), &view);
        EXPECT_EQ(mRoot.getParentComponent(), &view);
        EXPECT_TRUE(view.IsGuiBuilt());
        // Set before attaching, because newOpenGLContextCreated calls the query on the render
        // thread in place of glGetString. A major version below 2 would make HandleVersion release
        // the context.
        mRoot.SetVersionQuery([] { return "4.5"; });
        mRoot.AttachToGLContext();
        // CreateGLContext makes the context within the call, and HandleVersion can only run once
        // messages are dispatched, so no waiting is needed.
        EXPECT_NE(mRoot.GetOpenGLContext(), nullptr);
        // The view goes before the root and the builder, which must both drop their pointers to
        // it. The reference named view dangles from here on.
        mView.reset();
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice, "DTOR BaseView"));
    }
    EXPECT_EQ(mRoot.GetOpenGLContext(), nullptr) << "released with the view";
    EXPECT_EQ(mRoot.GetBaseView(), nullptr);
    EXPECT_EQ(mBuilder.GetBaseView(), nullptr);
    EXPECT_EQ(mRoot.getParentComponent(), nullptr);
}

namespace
{
class XmlCopyTest : public BaseViewTest
{
protected:
    void SetUp() override
    {
        BaseViewTest::SetUp();
        Resources::GetInstance().SetResourcesFolder(mResources.Path().string() + "/");
        mListPath = BaseView::GetXmlCopyListPath();
        ASSERT_FALSE(mListPath.empty());
        // An ofstream creates no folders: without this, WriteList would fail silently and the list
        // would seem empty.
        std::filesystem::create_directories(std::filesystem::path(mListPath).parent_path());
        // The markers new and old tell a copied file from an untouched one.
        mSources.Write("edited.xml", "<gui new=\"1\"/>");
        mSources.Write("notes.txt", "<gui/>");
        mResources.Write("gui_xml/main.xml", "<gui old=\"1\"/>");
    }

    // Debug mode is the mere existence of this file, whose content stays empty. It has to be set
    // before the view opens, which is when the list is read.
    void SetDebugMode(bool on)
    {
        const std::string path = mDataRoot.Path().string() + "/Kestavo/debugmode.txt";
        if (on)
        {
            std::filesystem::create_directories(mDataRoot.Path() / "Kestavo");
            // The braces matter: with round brackets this would declare a variable named path and
            // create no file.
            std::ofstream{path};
        }
        else
        {
            std::filesystem::remove(path);
        }
    }

    void WriteList(const std::string& text) { std::ofstream(mListPath) << text; }

    // A file that is missing reads as an empty string, so a comparison fails instead of the test
    // crashing.
    std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TestSupport::TempFolder mResources;
    TestSupport::TempFolder mSources;
    std::string mListPath;
};
} // namespace

TEST_F(XmlCopyTest, InDebugModeEachSourceIsCopiedOverEachOfItsDestinations)
{
    SetDebugMode(true);
    const std::string edited = (mSources.Path() / "edited.xml").string();
    const std::string resources = mResources.Path().string();
    // Each line is a source, a semicolon and a destination. The second ends in a carriage return
    // too, which must not end up in the file name.
    WriteList(edited + ";" + resources + "/gui_xml/main.xml\n" +    //
              edited + ";" + resources + "/gui_xml/other.xml\r\n" + //
              "a line without separator\n" +                        //
              edited + ";" + resources + "/../outside.xml\n" +      // outside
              edited + ";" + resources + "/gui_xml/main.txt\n" +    // not XML
              (mSources.Path() / "notes.txt").string() + ";" + resources + "/gui_xml/n.xml\n");
    // Starts before the view opens, since the warning about the skipped line is logged while the
    // list is read.
    TestSupport::LogCapture capture;
    TestView& view = OpenView(false);
    EXPECT_EQ(view.GetXmlCopyMap().size(), 2u);
    // The list is keyed by source. The outside and non-XML destinations are still counted here:
    // they are turned down when copying, not when reading.
    EXPECT_EQ(view.GetXmlCopyMap().at(edited).size(), 4u);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning,
                                 "a line without ';' is skipped: a line without separator"));

    view.CopyXmlFiles();
    EXPECT_EQ(Read(mResources.Path() / "gui_xml/main.xml"), "<gui new=\"1\"/>");
    EXPECT_EQ(Read(mResources.Path() / "gui_xml/other.xml"), "<gui new=\"1\"/>");
    EXPECT_FALSE(std::filesystem::exists(mResources.Path().parent_path() / "outside.xml"));
    EXPECT_FALSE(std::filesystem::exists(mResources.Path() / "gui_xml/main.txt"));
    EXPECT_FALSE(std::filesystem::exists(mResources.Path() / "gui_xml/n.xml"));
    // One error for each refused pair: outside.xml, main.txt and the notes.txt source. The line
    // without a separator never became a pair.
    EXPECT_EQ(capture.Count("Error while copying xml file "), 3u) << capture.Dump();
}

TEST_F(XmlCopyTest, OutsideDebugModeNothingIsReadOrCopied)
{
    const std::string edited = (mSources.Path() / "edited.xml").string();
    WriteList(edited + ";" + mResources.Path().string() + "/gui_xml/main.xml\n");
    // SetDebugMode is not called, so the list exists on disk but must be ignored.
    TestView& view = OpenView(false);
    EXPECT_TRUE(view.GetXmlCopyMap().empty());
    view.CopyXmlFiles();
    EXPECT_EQ(Read(mResources.Path() / "gui_xml/main.xml"), "<gui old=\"1\"/>");
}

TEST_F(XmlCopyTest, TheRebuildCycleCopiesAnnouncesRebuildsAndReopensTheDebugWindow)
{
    SetDebugMode(true);
    const std::string edited = (mSources.Path() / "edited.xml").string();
    WriteList(edited + ";" + mResources.Path().string() + "/gui_xml/main.xml\n");
    TestView& view = OpenView(true);
    int announced = 0;
    mRoot.GetGuiWillRebuild().connect([&] { ++announced; });
    mBuilder.OpenDebugWindow(false);
    ASSERT_NE(mBuilder.GetDebugWindow(), nullptr);
    mBuilder.GetDebugWindow()->setBounds(120, 130, 500, 680);

    view.StartRebuild();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Read(mResources.Path() / "gui_xml/main.xml"), "<gui new=\"1\"/>");
    // No messages have been dispatched since StartRebuild, so the timer cannot have fired yet.
    EXPECT_EQ(view.mResets, 0) << "the rebuild waits for the timer";
    ASSERT_TRUE(DispatchUntil([&] { return view.mResets == 1; }));
    // The window is asked for again because the rebuild may have replaced the earlier one. Its
    // bounds must be carried over.
    ASSERT_NE(mBuilder.GetDebugWindow(), nullptr) << "opened again";
    EXPECT_EQ(mBuilder.GetDebugWindow()->getBounds(), juce::Rectangle<int>(120, 130, 500, 680));
    // The timer fires once per rebuild: left running, it would reset the view again.
    EXPECT_FALSE(view.GetRebuildHelper().isTimerRunning());
}
