/*
 * Checks how a keyboard name becomes a set of screens. A test writes an XML description into a
 * temporary resource folder, asks the manager to build it by name, and then looks at the
 * description and the browser the manager holds. A missing description counts as success without
 * screens, while a broken one, or a manager without a builder, counts as failure.
 */
#include "BrowserTestSupport.h"
#include "LogCapture.h"
#include "Midi/Controllers/SysexComponent.h"
#include "Midi/Controllers/SysexScreenDescription.h"
#include "Midi/OutputHWManager.h"
#include "Resources.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr const char* kWithBrowser = R"(<rootnode><syxcomponents>
    <test_browser title="Browser"><syxcomponent title="Home"/></test_browser>
    </syxcomponents></rootnode>)";

/** A resource folder of its own in front of the search list, and the screen library's builder. */
class BuildSysexBrowserTest : public ::testing::Test
{
protected:
    BuildSysexBrowserTest()
    {
        Testing::RegisterTestTags();
        Resources::GetInstance().EnsureInitialized();
        Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
        // The manager builds through this function, which must be set before the first build. The
        // result comes back through out, and the returned bool tells whether it worked.
        mManager.SetScreenDescriptionBuilder(
            [](OutputHWManager& manager, const std::string& name, const std::string& path,
               std::unique_ptr<ScreenDescription>& out)
            { return BuildScreenDescription(manager, name, path, out, nullptr, {}); });
    }

    std::string WriteScreens(const std::string& name, const std::string& text)
    {
        // The name becomes part of the file name: "Tessaro" is written to
        // controllers/browser/Tessaro-generated.xml. The returned path is what the log checks look
        // for.
        return mFolder.Write("controllers/browser/" + name + "-generated.xml", text);
    }

    const SysexScreenDescription* Description() const
    {
        // Gives null both when there is no description and when it is of another type, so tests
        // assert on the pointer before using it.
        return dynamic_cast<const SysexScreenDescription*>(mManager.GetScreenDescription());
    }

    // Members are destroyed in reverse order, so the manager goes before the host it points to,
    // and JUCE is shut down last.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TestSupport::TempFolder mFolder;
    Testing::BrowserTestHost mHost;
    Testing::RecordingHWManager mManager{&mHost, nullptr};
};

TEST_F(BuildSysexBrowserTest, AKeyboardWithoutDescriptionWorksWithoutScreens)
{
    EXPECT_TRUE(mManager.BuildSysexBrowser("Plain Keyboard", false));
    EXPECT_EQ(mManager.GetScreenDescription(), nullptr);
    EXPECT_EQ(mManager.GetControllerBrowser(), nullptr);
    // A name that would leave the folder finds nothing.
    WriteScreens("Plain", kWithBrowser);
    // Joined to the browser folder, this name would lead back to the file just written. The null
    // description therefore shows that the name was refused, not that the file was absent.
    EXPECT_TRUE(mManager.BuildSysexBrowser("../browser/Plain", false));
    EXPECT_EQ(mManager.GetScreenDescription(), nullptr);
}

TEST_F(BuildSysexBrowserTest, BuildsOnceAndRebuildsOnRequest)
{
    WriteScreens("Tessaro", kWithBrowser);
    ASSERT_TRUE(mManager.BuildSysexBrowser("Tessaro", false));
    const SysexScreenDescription* first = Description();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Tessaro");
    EXPECT_EQ(first->GetRoot().GetName(), "Tessaro");
    ASSERT_NE(first->GetContext().FindComponent("Browser"), nullptr);
    // The manager hands out the interface, so the component found by name is cast to that
    // interface before the pointers are compared.
    EXPECT_EQ(mManager.GetControllerBrowser(),
              dynamic_cast<IControllerBrowser*>(first->GetContext().FindComponent("Browser")));

    // The same name without the rebuild flag keeps the existing description, hence the identical
    // pointer.
    EXPECT_TRUE(mManager.BuildSysexBrowser("Tessaro", false));
    EXPECT_EQ(Description(), first);

    // An empty name with the flag set rebuilds the last keyboard. The earlier pointer may no
    // longer be valid, so the description is fetched again.
    ASSERT_TRUE(mManager.BuildSysexBrowser("", true));
    ASSERT_NE(Description(), nullptr);
    EXPECT_EQ(Description()->GetName(), "Tessaro");
    EXPECT_NE(mManager.GetControllerBrowser(), nullptr);
}

struct BrokenCase
{
    const char* mName;
    const char* mText;
    const char* mLogged; // after the path
};

// The first row parses but holds no browser; the second gives two siblings the same title, which
// the builder rejects partway. An empty mLogged means that only the path is looked for.
const BrokenCase kBroken[] = {
    {"NoBrowser", "<rootnode><syxcomponents><syxcomponent title='A'/></syxcomponents></rootnode>",
     ": Midi Controller Browser not created"},
    {"ThrowsWhileBuilding",
     "<rootnode><syxcomponents><test_browser title='B'/><syxcomponent title='B'/>"
     "</syxcomponents></rootnode>",
     ": [SYXML] Component B already found."},
    {"NotXml", "<rootnode><syxcomponents>", ": Failed to parse file"},
    {"Empty", "", ": [SYXML] File error: empty file"},
    {"NoRootNode", "<other/>", ""},
};

class BuildSysexBrowserBrokenTest : public BuildSysexBrowserTest,
                                    public ::testing::WithParamInterface<BrokenCase>
{
};

TEST_P(BuildSysexBrowserBrokenTest, LeavesTheKeyboardWithoutScreensAndLogsThePath)
{
    const BrokenCase& row = GetParam();
    // Screens are built successfully first; otherwise the null checks below would pass even if a
    // failed build left the old screens in place.
    WriteScreens("Good", kWithBrowser);
    ASSERT_TRUE(mManager.BuildSysexBrowser("Good", false));

    const std::string path = WriteScreens("Broken", row.mText);
    TestSupport::LogCapture capture;
    EXPECT_FALSE(mManager.BuildSysexBrowser("Broken", false));
    EXPECT_EQ(mManager.GetScreenDescription(), nullptr);
    EXPECT_EQ(mManager.GetControllerBrowser(), nullptr);
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error,
                                 *row.mLogged != '\0' ? path + row.mLogged : path))
        << capture.Dump();
}

// The row's name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Files, BuildSysexBrowserBrokenTest, ::testing::ValuesIn(kBroken),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(BuildSysexBrowserTest, WithoutABuilderNothingIsBuilt)
{
    // The file exists and the fixture's own manager has a builder, so the failure can only come
    // from this manager having none.
    Testing::RecordingHWManager bare(&mHost, nullptr);
    WriteScreens("Tessaro", kWithBrowser);
    EXPECT_FALSE(bare.BuildSysexBrowser("Tessaro", false));
    EXPECT_EQ(bare.GetScreenDescription(), nullptr);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
