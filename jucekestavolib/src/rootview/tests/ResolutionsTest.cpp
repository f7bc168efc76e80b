/*
 * Checks how the builder reads a resolutions section, sizes and scales the root by the chosen
 * entry, picks the image folder and keeps a size parameter in step. The fixture writes the
 * sections to a GUI file under the data root, builds from it and then drives the builder by
 * resolution names. The chosen image folder lives in a singleton, so it is released before and
 * after each test. StandOn supplies the screen area and display scale, which keeps results
 * independent of the real display.
 */
#include "LogCapture.h"
#include "RootViewTestSupport.h"
#include "TestParameterController.h"
#include "graphics/KestavoImageManager.h"
#include "widgets/frame/FrameWidgets.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::RootViewTest;

namespace
{
// Ordered from smallest to largest, which the tests rely on: stepping moves along this order, and
// fitting takes the last entry that fits.
const char* kThreeSizes = R"(
  <resolutions>
    <resolution name="50%" w="300" h="200"/>
    <resolution name="100%" w="600" h="400"/>
    <resolution name="150%" w="900" h="600"/>
  </resolutions>)";

// The fixture is its own resolution listener, so it can record changes and try a nested one from
// inside the notification.
class ResolutionsTest : public RootViewFixture,
                        public JuceKestavoLib::DeclarativeUI::IResolutionListener
{
protected:
    // The base sets up first. The parameter controller has to be in place before a test builds,
    // because the build compares the size parameter's item names with the resolution entries.
    void SetUp() override
    {
        RootViewFixture::SetUp();
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        mBuilder.SetParameterControllerGenerator(&mParameters);
        StandOn({0, 0, 1280, 1024}, 1.0);
    }

    void TearDown() override
    {
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        RootViewFixture::TearDown();
    }

    /** Builds a GUI file holding these sections and an empty components section. */
    bool BuildSections(const std::string& sections)
    {
        // One fixed file name: a second call in the same test overwrites the first file. The
        // unnamed stream closes at the end of its statement, so the text is on disk before the
        // builder reads it.
        const std::string path = (mDataRoot.Path() / "sizes_gui.xml").string();
        std::ofstream(path) << "<gui>" << sections << "<components/></gui>";
        return mBuilder.BuildUIFromXML(path, nullptr);
    }

    /** A size parameter (id 7) with these item names, at an item. */
    void AddSizeParameter(std::vector<std::string> items, float value)
    {
        // The value is normalized over the items: with three of them, 0.5 stands for the middle
        // one.
        TestSupport::TestParameter& parameter = mParameters.AddParameter(7, "GUI Size");
        parameter.mItems = std::move(items);
        parameter.mValue = value;
    }

    // Runs inside SetResolution, once the new name is already current, so the new name is what
    // gets recorded. If the builder acted on the nested call, it would notify again from within
    // this method, without end.
    void OnResolutionChanged() override
    {
        mNotified.push_back(mBuilder.GetCurrentResolution());
        mBuilder.SetResolution("50%"); // ignored: a change is under way
    }

    std::string SizeFolder() const
    {
        return JuceKestavoLib::KestavoImageManager::GetInstance().GetSizeFolder();
    }

    std::vector<std::string> mNotified;
};
} // namespace

TEST_F(ResolutionsTest, TheCurrentResolutionSizesAndScalesTheRoot)
{
    ASSERT_TRUE(BuildSections(kThreeSizes)) << mBuilder.GetErrorText();
    ASSERT_EQ(mBuilder.GetResolutions().size(), 3u);
    EXPECT_EQ(mBuilder.GetResolutions()[1].path, "100%") << "the path defaults to the name";
    mBuilder.AddResolutionListener(this);
    TestSupport::LogCapture capture;
    mBuilder.SetResolution("100%");
    // 100 / 150 = 0.6666667: the chosen entry against the last one. The widths, 600 / 900, give
    // the same.
    EXPECT_FLOAT_EQ(mBuilder.GetScaleRatio(), 0.6666667f);
    EXPECT_FLOAT_EQ(mRoot.GetRenderScale(), 0.6666667f);
    EXPECT_EQ(mRoot.getWidth(), 600);
    EXPECT_EQ(mRoot.getHeight(), 400);
    // Exactly one entry: the nested change to 50% must neither take effect nor notify.
    EXPECT_EQ(mNotified, std::vector<std::string>{"100%"});
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "100%") << "the listener's change was ignored";
    EXPECT_FALSE(mRoot.IsSizing());
    EXPECT_FALSE(capture.Contains("gui", LogLevel::Error, "")) << capture.Dump();
    // The builder is inherited and outlives this derived part of the fixture, so the listener is
    // taken off before the test ends.
    mBuilder.RemoveResolutionListener(this);
}

TEST_F(ResolutionsTest, StepsStopAtTheEndsAndUnknownNamesSizeToTheLast)
{
    ASSERT_TRUE(BuildSections(kThreeSizes)) << mBuilder.GetErrorText();
    mBuilder.SetResolution("150%");
    // At the last entry the step is refused, and the next line starts from 150% still.
    EXPECT_FALSE(mBuilder.SelectNextResolution());
    EXPECT_TRUE(mBuilder.SelectPreviousResolution());
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "100%");
    EXPECT_TRUE(mBuilder.SelectPreviousResolution());
    EXPECT_FALSE(mBuilder.SelectPreviousResolution()) << "the first has no previous";
    EXPECT_EQ(mRoot.getWidth(), 300);

    TestSupport::LogCapture capture;
    mBuilder.SetResolution("");
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
    EXPECT_EQ(mRoot.getWidth(), 900) << "sized to the last entry";
    EXPECT_EQ(mRoot.getHeight(), 600);

    // Shrinks the root first, so a width of 900 afterwards shows that the unknown name sized it
    // anew and isn't left over from the call before.
    mRoot.setSize(10, 10);
    mBuilder.SetResolution("85%");
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "Resolution 85% not found in UIBuilder"));
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "85%");
    EXPECT_EQ(mRoot.getWidth(), 900);
    // An unknown name has no place in the list, so the step lands on the last entry itself, 150%,
    // and not on the one before it.
    EXPECT_TRUE(mBuilder.SelectPreviousResolution()) << "from an unknown name: the last";
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "150%");
}

TEST_F(ResolutionsTest, TheImageFolderFollowsTheDisplayScale)
{
    ASSERT_TRUE(BuildSections(R"(<resolutions>
        <resolution name="100%" path="100%" w="600" h="400"/>
        <resolution name="200%" path="200%" w="1200" h="800"/>
      </resolutions>)"))
        << mBuilder.GetErrorText();
    // At display scale 2, resolution 100% needs images of 100 * 2 = 200%, so the folder comes from
    // the other entry while the resolution stays 100%.
    StandOn({0, 0, 1280, 1024}, 2.0);
    mBuilder.SetResolution("100%");
    EXPECT_EQ(SizeFolder(), "200%");
    StandOn({0, 0, 1280, 1024}, 1.0);
    // The resolution hasn't changed, only the screen, so the folder has to be chosen again
    // explicitly: 100 * 1 = 100%.
    mBuilder.UpdateImageSizeFolder();
    EXPECT_EQ(SizeFolder(), "100%");

    // With switching off, the scale of 2 that chose 200% above must leave the last folder in
    // place.
    mBuilder.SetImageSizeSwitching(false);
    StandOn({0, 0, 1280, 1024}, 2.0);
    mBuilder.UpdateImageSizeFolder();
    EXPECT_EQ(SizeFolder(), "100%") << "switching off";
}

TEST_F(ResolutionsTest, TheSizeParameterFollowsTheResolution)
{
    // The item names match the entries of kThreeSizes in number, text and order. The build fails
    // otherwise, as the bad sizes cases show.
    AddSizeParameter({"50%", "100%", "150%"}, 0.5f);
    ASSERT_TRUE(BuildSections(
        std::string(R"(<constants><string name="__SIZE__" param="7"/></constants>)") + kThreeSizes))
        << mBuilder.GetErrorText();
    EXPECT_EQ(mBuilder.GetSizeParameterId(), 7);
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "100%") << "the parameter's value text";
    EXPECT_EQ(SizeFolder(), "150%") << "the last entry's images until a resolution is set";

    // Each step leaves the resolution before it, so a value that isn't written back shows up. The
    // value is the index over the last index: 2 / 2, 1 / 2, 0 / 2.
    const struct
    {
        const char* mName;
        float mValue;
    } kSteps[] = {{"150%", 1.0f}, {"100%", 0.5f}, {"50%", 0.0f}};

    for (const auto& step : kSteps)
    {
        mBuilder.SetResolution(step.mName);
        EXPECT_FLOAT_EQ(mParameters.Parameter(7).mValue, step.mValue) << step.mName;
    }

    // The parameter's own resolution is taken when it fits the screen.
    mParameters.Parameter(7).mValue = 0.5f;
    // 900 x 600 fits into 1000 x 1000 too, so a result of 100% shows that the parameter's choice
    // goes before the largest fit.
    mBuilder.FitResolutionToScreen(1000, 1000, 1.0f);
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "100%");
    mParameters.Parameter(7).mValue = 1.0f;
    // The parameter now asks for 900 x 600, which is too wide for 700, so the search falls back to
    // 600 x 400.
    mBuilder.FitResolutionToScreen(700, 500, 1.0f);
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "100%") << "150% does not fit: the last that does";
    // Even 300 x 200 is too large here. The first entry is taken all the same, so there is always
    // a current resolution.
    mBuilder.FitResolutionToScreen(200, 100, 1.0f);
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "50%") << "none fits: the first";
}

TEST_F(ResolutionsTest, FittingWithoutParameterTakesTheLastThatFits)
{
    ASSERT_TRUE(BuildSections(kThreeSizes)) << mBuilder.GetErrorText();
    mBuilder.FitResolutionToScreen(700, 500, 1.0f);
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "100%");
    // The width available is 700 * 2 = 1400, enough for 900. Unscaled, 700 would stop at 600 x
    // 400. The height of 700 holds 600 either way, so this call doesn't test height scaling.
    mBuilder.FitResolutionToScreen(700, 700, 2.0f);
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "150%") << "the width counts at the display scale";
}

namespace
{
struct BadSizesCase
{
    const char* mLabel;
    // A std::string because two rows append kThreeSizes at startup. That pointer is set from a
    // literal before any dynamic initialization, so the order is sound.
    std::string mSections;
    const char* mError;
};

class BadResolutionsTest : public ResolutionsTest,
                           public ::testing::WithParamInterface<BadSizesCase>
{
};

// Parameter 7 has two items against three entries, which gives the count error. Parameter 8 has
// three but differs at the second, 75% against 100%. The width 3000000000 is above the 32-bit
// maximum of 2147483647, and 1/0 has no finite value.
const BadSizesCase kBadSizes[] = {
    {"count",
     R"(<constants><string name="__SIZE__" param="7"/></constants>)" + std::string(kThreeSizes),
     "The resolutions node doesn't match the size parameter: The number of resolutions is not the "
     "same."},
    {"name",
     R"(<constants><string name="__SIZE__" param="8"/></constants>)" + std::string(kThreeSizes),
     "The resolutions node doesn't match the size parameter: Got \"75%\" in param, \"100%\" in "
     "resolution node."},
    {"no name", R"(<resolutions><resolution w="1" h="1"/></resolutions>)",
     "Attribute (name) required not defined"},
    {"no width", R"(<resolutions><resolution name="90%" h="1"/></resolutions>)",
     "Attribute (w) required not defined"},
    {"no height", R"(<resolutions><resolution name="90%" w="1"/></resolutions>)",
     "Attribute (h) required not defined"},
    {"too wide", R"(<resolutions><resolution name="90%" w="3000000000" h="1"/></resolutions>)",
     "Resolution 90%: w (3000000000) is not a 32-bit integer"},
    {"infinite", R"(<resolutions><resolution name="90%" w="1" h="1/0"/></resolutions>)",
     "Resolution 90%: h (1/0) is not a 32-bit integer"},
};
} // namespace

TEST_P(BadResolutionsTest, BadSizesFailTheBuild)
{
    // Both parameters are added for every row. A row picks one through the param attribute of
    // __SIZE__, and rows without that constant use neither.
    AddSizeParameter({"50%", "150%"}, 0.0f);
    mParameters.AddParameter(8, "Other Size").mItems = {"50%", "75%", "150%"};
    TestSupport::LogCapture quiet;
    EXPECT_FALSE(BuildSections(GetParam().mSections));
    // Looks for the message as a part of the error text, so text around it doesn't fail the row.
    EXPECT_NE(mBuilder.GetErrorText().find(GetParam().mError), std::string::npos)
        << mBuilder.GetErrorText();
}

INSTANTIATE_TEST_SUITE_P(Sizes, BadResolutionsTest, ::testing::ValuesIn(kBadSizes),
                         [](const ::testing::TestParamInfo<BadSizesCase>& row)
                         {
                             std::string name = row.param.mLabel;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "too wide" becomes "too_wide". Labels must stay unique
                             // after the replacement.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(ResolutionsTest, NamesAndPathsWithoutNumbersAreReportedNeverThrown)
{
    ASSERT_TRUE(BuildSections(R"(<resolutions>
        <resolution name="small" path="tiny" w="300" h="200"/>
        <resolution name="100%" path="x" w="600" h="400"/>
        <resolution name="0%" w="700" h="500"/>
      </resolutions>)"))
        << mBuilder.GetErrorText();
    TestSupport::LogCapture capture;
    // Remembered before any change, so the check below can tell a ratio left alone from one
    // computed anew.
    const float ratio = mBuilder.GetScaleRatio();
    EXPECT_NO_THROW(mBuilder.SetResolution("small"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "Resolution small Invalid name, should be of type 90% "));
    // This name does hold a number, but the last entry's is 0, so 100 / 0 must be avoided and the
    // earlier ratio kept.
    EXPECT_NO_THROW(mBuilder.SetResolution("100%"));
    EXPECT_TRUE(capture.Contains("Resolution path tiny Invalid name"));
    EXPECT_EQ(mBuilder.GetScaleRatio(), ratio) << "a last number of 0 divides nothing";
    // The paths "tiny" and "x" hold no number. The third entry gives no path, so its name, 0%,
    // serves as one.
    EXPECT_EQ(SizeFolder(), "0%") << "no path qualifies: the last entry's";
}

TEST_F(ResolutionsTest, TheOpenGLBackgroundNamedByTheBuildGoesToTheRootView)
{
    // Being both a component and an OpenGL renderer is what qualifies it as a background. Plain2
    // below is only a component and is turned down.
    class Background : public SmartComponent, public juce::OpenGLRenderer
    {
    public:
        using SmartComponent::SmartComponent;

        void newOpenGLContextCreated() override {}

        void renderOpenGL() override {}

        void openGLContextClosing() override {}
    };

    // Registered before the build, which needs it to create the glbackground element.
    mBuilder.AddFactory("glbackground",
                        [](const XmlNode*, const std::string& name,
                           JuceKestavoLib::DeclarativeUI::SShared&) -> SmartComponent*
                        { return new Background(name); });
    const std::string path = (mDataRoot.Path() / "bg_gui.xml").string();
    std::ofstream(path) << R"(<gui><components x="0" y="0" w="200" h="120" opengl-bg="Stars">
        <glbackground title="Stars" x="0" y="0" w="10" h="10"/>
        <smartcomponent title="Plain" x="0" y="0" w="10" h="10"/>
      </components></gui>)";
    ASSERT_TRUE(mBuilder.BuildUIFromXML(path, nullptr)) << mBuilder.GetErrorText();
    ASSERT_NE(mRoot.GetOpenGLBackground(), nullptr);
    EXPECT_EQ(mRoot.GetOpenGLBackground()->getName(), "Stars");
    EXPECT_NE(mRoot.GetGLBackgroundRenderer(), nullptr);

    // The second build names a component that can't render OpenGL. It must still succeed, and it
    // must clear the background and renderer set by the first build instead of keeping them.
    const std::string plainPath = (mDataRoot.Path() / "plain_gui.xml").string();
    std::ofstream(plainPath) << R"(<gui><components x="0" y="0" w="200" h="120" opengl-bg="Plain2">
        <smartcomponent title="Plain2" x="0" y="0" w="10" h="10"/>
      </components></gui>)";
    EXPECT_TRUE(mBuilder.BuildUIFromXML(plainPath, nullptr)) << mBuilder.GetErrorText();
    EXPECT_EQ(mRoot.GetOpenGLBackground(), nullptr) << "not an OpenGL background";
    EXPECT_EQ(mRoot.GetGLBackgroundRenderer(), nullptr);
}

TEST_F(ResolutionsTest, TheScaleCornerSeesTheBuildersSizes)
{
    // Created before the sections are built, so the three entries seen later show that it reads
    // the builder's present list and not a copy from construction.
    JuceKestavoLib::UIBuilderScaleCorner corner(mBuilder);
    EXPECT_TRUE(corner.GetResolutions().empty()) << "before any resolutions section";
    ASSERT_TRUE(BuildSections(kThreeSizes)) << mBuilder.GetErrorText();
    ASSERT_EQ(corner.GetResolutions().size(), 3u);
    EXPECT_EQ(corner.GetResolutions()[2].width, 900);
    // The corner selects by index where the builder selects by name: index 0 becomes 50%.
    corner.SetResolution(0);
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "50%");
    EXPECT_EQ(mRoot.getWidth(), 300);
    // The valid indices are 0 to 2, so 3 is the first one past the end.
    corner.SetResolution(3);
    EXPECT_EQ(mBuilder.GetCurrentResolution(), "50%") << "outside the list: nothing";
    EXPECT_EQ(corner.GetRootComponent(), &mRoot);
}
