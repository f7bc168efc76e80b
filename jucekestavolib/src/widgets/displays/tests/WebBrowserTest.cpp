/*
 * Checks the web view widget without a desktop window: its placeholder text and picture, the error
 * it logs when a runtime library cannot be loaded, and which links it accepts. The library names
 * belong to the widget class and not to one widget, so a test sets them before it constructs a
 * widget and the fixture puts the defaults back afterwards. The link rule is a static call,
 * checked from a table without a widget.
 */
#include "widgets/displays/WebBrowser.h"

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "LogCapture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

// The web view widget off the desktop: what it is before any page shows, the runtime check and
// the link rule. The view itself (a forked WebKit child in a shown window) is tested with the
// plug-in's builder in zuzevuveda's web view tests.

namespace Kestavo::JuceKestavoLib
{
namespace
{
class WebBrowserTest : public ::testing::Test
{
protected:
    // The library names are static, so names set by one test would otherwise still apply to the
    // widgets of the next.
    void TearDown() override { WebBrowser::SetRuntimeLibraries(WebBrowser::RuntimeLibraries{}); }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::LogCapture mCapture;
};

TEST_F(WebBrowserTest, ItIsWhiteWithLoadingAndDeclaresItsTwoSignals)
{
    WebBrowser web("Web");
    EXPECT_EQ(web.GetText(), "Loading...");
    for (const std::string name : {"newurl", "newurlfinished"})
    {
        DeclarativeUI::RegistryEntry entry;
        EXPECT_TRUE(web.GetSignal(name, entry)) << name;
    }
    // The runtime folder is the one that holds the WebKit library JUCE opens.
    ASSERT_FALSE(web.GetRuntimeFolder().empty()) << mCapture.Dump();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(web.GetRuntimeFolder()) /
                                        "libwebkit2gtk-4.0.so"))
        << web.GetRuntimeFolder();
    EXPECT_FALSE(mCapture.Contains("[WebBrowser]"));

    web.setBounds(0, 0, 240, 120);
    web.setVisible(true);
    const juce::Image picture = web.createComponentSnapshot(web.getLocalBounds());
    if (const char* output = std::getenv("VELTRANE_TEST_OUTPUT_DIR"))
    {
        juce::File file(juce::String(output) + "/webbrowser_off_desktop.png");
        // A juce::FileOutputStream appends to an existing file, so a picture from an earlier run
        // has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    // The two points sit 2 pixels in from opposite corners (240 - 3 = 237, 120 - 3 = 117), clear
    // of the text.
    EXPECT_EQ(picture.getPixelAt(2, 2).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(picture.getPixelAt(237, 117).getARGB(), 0xFFFFFFFFu);
    int dark = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            dark += picture.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
        }
    }
    // Counts the pixels under half brightness. On a white ground only the drawn text can supply
    // them, and a threshold of 40 does not depend on the exact font.
    EXPECT_GT(dark, 40) << "the text";
    EXPECT_FALSE(web.HasView()) << "off the desktop nothing shows";
}

TEST_F(WebBrowserTest, AMissingLibraryIsLoggedWithItsNameAndTheWidgetIsMadeAnyway)
{
    struct Case
    {
        WebBrowser::RuntimeLibraries mLibraries;
        std::string mLogged;
    };

    // Each row spoils one of the two names, and the other keeps its usual value. The empty name
    // has its own wording, as there is no file name to report.
    const std::vector<Case> cases{
        {{"libwebkit2gtk-nowhere.so", "libgtk-3.so"}, "libwebkit2gtk-nowhere.so"},
        {{"libwebkit2gtk-4.0.so", "libgtk-nowhere.so"}, "libgtk-nowhere.so"},
        {{"", "libgtk-3.so"}, "no library name"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mLogged);
        mCapture.Clear();
        WebBrowser::SetRuntimeLibraries(row.mLibraries);
        WebBrowser web("Web");
        EXPECT_TRUE(web.GetRuntimeFolder().empty());
        EXPECT_EQ(web.GetText(), "Loading...");
        EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                      "[WebBrowser] unable to load WebKit2GTK: " + row.mLogged))
            << mCapture.Dump();
        // One line per widget: the failure is not reported a second time by a later step of the
        // construction.
        EXPECT_EQ(mCapture.Count("[WebBrowser]"), 1u);
    }
}

struct UrlCase
{
    std::string mUrl;
    bool mLoadable;
};

class WebBrowserUrlTest : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(WebBrowserUrlTest, OnlyWebLinksAndTheBlankPageLoad)
{
    EXPECT_EQ(WebBrowser::IsLoadable(GetParam().mUrl), GetParam().mLoadable);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, WebBrowserUrlTest,
    ::testing::ValuesIn(std::vector<UrlCase>{
        {"http://127.0.0.1:8080/page.html", true},
        {"https://example.org/a?b=c#d", true},
        {"HTTP://EXAMPLE.ORG/", true},
        {"about:blank", true},
        {"about:config", false},
        {"ABOUT:BLANK", false},
        {"", false},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"ftp://example.org/", false},
        {"view-source:http://example.org/", false},
        {"http://example.org/a b", false},
        {"http://example.org/\x01", false},
        {std::string("http://example.org/\0x", 21), false},
        {"http://example.org/" + std::string(WebBrowser::kLongestUrl - 19, 'a'), true},
        {"http://example.org/" + std::string(WebBrowser::kLongestUrl - 18, 'a'), false},
        {"http://example.org/" + std::string(64 * 1024, 'a'), false},
    }));
} // namespace
} // namespace Kestavo::JuceKestavoLib
