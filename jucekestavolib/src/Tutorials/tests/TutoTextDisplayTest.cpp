/*
 * Exercises TutoTextDisplay, which stacks title, text and picture blocks from top to bottom as
 * child components and takes its own height from them. A test builds a fresh display from a small
 * XML layout, passes blocks to SetBlocks, calls LayoutBlocks and then reads back the children's
 * bounds, fonts and names. Pictures are looked up through the process-wide Resources folder, so
 * the fixture points that at a temporary folder and puts the old path back at the end. Style
 * children in the XML change the look of one kind of block, and a missing style attribute must
 * make the build throw.
 */
#include "Tutorials/TutoTextDisplay.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "TutoTestPictures.h"
#include "Tutorials/TutorialWidgets.h"
#include "graphics/GLRenderContext.h"
#include "graphics/TextDrawable.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TutorialsTest
{
namespace
{
using JuceKestavoLib::TutoContentBlock;
using JuceKestavoLib::TutoTextDisplay;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// Long enough to wrap at 400 pixels in the 26 pixel font, and to need more lines at 300. The tests
// on stacking and resizing depend on both.
constexpr const char* kLongText =
    "The filter shapes the ensemble: turn the cutoff down for a darker sound, then open it "
    "again with the envelope so that every chord blooms a little before it settles.";

/**
 * A root of 400 x 600 holding the display "D" built by the UI builder with the tutorial widgets,
 * over a temporary resources folder whose "bitmap/tutorials/pic.png" is 200 x 50.
 */
class TutoTextDisplayTest : public ::testing::Test
{
protected:
    TutoTextDisplayTest()
    {
        // Resources is a singleton shared by the whole test process. The old path is saved before
        // it is replaced, otherwise later tests would look in a temporary folder that belonged to
        // this one.
        mPreviousResources = Resources::GetInstance().GetResourcesFolder();
        Resources::GetInstance().SetResourcesFolder(mFolder.File("res"));
        juce::Image picture(juce::Image::ARGB, 200, 50, true);
        // One flat colour, so that a pixel taken from the middle of the picture keeps its exact
        // value after the picture has been enlarged.
        picture.clear(picture.getBounds(), juce::Colour(0xFF3080E0));
        const juce::File file(mFolder.File("res/bitmap/tutorials/pic.png"));
        // The output stream creates the file but not its parent folders, so they have to exist
        // before it is opened.
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
        out.flush();
        mRoot.setBounds(0, 0, 400, 600);
        mRoot.setVisible(true);
    }

    // The children go while mContext is still alive, since members are destroyed only after this
    // body has run. The builder is released first because it was made over mRoot.
    ~TutoTextDisplayTest() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        Resources::GetInstance().SetResourcesFolder(mPreviousResources);
    }

    // Puts the styles text inside the display's element as its XML children. The height of 10 is
    // only a start value, which the layout replaces. Each call deletes the display of the call
    // before, so a reference kept from an earlier Build dangles.
    TutoTextDisplay& Build(const std::string& styles = {}, int width = 400)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        JuceKestavoLib::RegisterTutorialWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build(R"(<gui><tuto_text_display title="D" x="0" y="0" w=")" +
                        std::to_string(width) + R"(" h="10">)" + styles +
                        "</tuto_text_display></gui>");
        auto* display = dynamic_cast<TutoTextDisplay*>(mBuilder->Find("D"));
        if (display == nullptr)
        {
            // An ASSERT macro returns nothing from the function, which does not fit one that must
            // return a reference, so a missing display is reported by throwing.
            throw std::runtime_error("no display");
        }
        return *display;
    }

    // Returns the message of the exception that Build throws, or an empty string when the build
    // succeeds. The callers search the result for a text, so an unexpected success fails them too.
    static std::string BuildError(TutoTextDisplayTest& test, const std::string& styles)
    {
        try
        {
            test.Build(styles);
        }
        catch (const std::exception& e)
        {
            return e.what();
        }
        return {};
    }

    static std::vector<std::string> ChildNames(const TutoTextDisplay& display)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < display.GetSmartChildCount(); ++i)
        {
            names.push_back(display.GetSmartChild(i)->getName().toStdString());
        }
        return names;
    }

    juce::Image Shot(const char* fileName) { return TutoTest::Shot(mRoot, fileName); }

    // Declared first so that JUCE is started before the other members are made and shut down after
    // they are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    // Outlives the root: the display's children keep a pointer to it.
    JuceKestavoLib::GLRenderContext mContext;
    TestSupport::TempFolder mFolder;
    TestSupport::LogCapture mLog;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    std::string mPreviousResources;
};

TEST_F(TutoTextDisplayTest, ATextAndAPictureStackAtTheWidgetsWidth)
{
    TutoTextDisplay& display = Build();
    EXPECT_EQ(display.GetSmartChildCount(), 0u) << "style children are no widgets";
    display.SetBlocks({{JuceKestavoLib::kTutoBlockBody, kLongText},
                       {JuceKestavoLib::kTutoBlockImage, "pic.png"}});
    display.LayoutBlocks();
    ASSERT_EQ(display.GetSmartChildCount(), 2u);
    const SmartComponent* text = display.GetSmartChild(0);
    const SmartComponent* image = display.GetSmartChild(1);
    EXPECT_EQ(text->getBounds().getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(text->getWidth(), 400);
    EXPECT_GT(text->getHeight(), 26) << "several lines";
    // The 200 x 50 picture is enlarged to the width of 400 with its proportions kept, which gives
    // a height of 100. It starts 8 pixels below the text, the default space after a body block.
    EXPECT_EQ(image->getBounds(), juce::Rectangle<int>(0, text->getHeight() + 8, 400, 100));
    // The space after a block counts only between blocks: nothing is added below the last one.
    EXPECT_EQ(display.getHeight(), text->getHeight() + 8 + 100);
    EXPECT_EQ(display.getWidth(), 400);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getParentComponent(), &display);

    const auto& drawn = text->GetTextPart();
    EXPECT_EQ(drawn.GetText(), kLongText);
    EXPECT_FLOAT_EQ(drawn.GetFont().getHeight(), 26.0f);
    EXPECT_EQ(drawn.GetJustification(), 64);
    EXPECT_EQ(drawn.GetDisplayMode(), JuceKestavoLib::TextDrawable::kMultiLine);
    EXPECT_EQ(drawn.GetColour(), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(drawn.GetTextCase(), JuceKestavoLib::TextDrawable::kCaseNone);

    mRoot.setOpaque(true);
    const juce::Image picture = Shot("tuto_text_display.png");
    // The centre of the 400 x 100 picture, away from its borders, where scaling could blend in
    // other colours.
    const juce::Colour inPicture = picture.getPixelAt(200, text->getHeight() + 8 + 50);
    EXPECT_EQ(inPicture, juce::Colour(0xFF3080E0));
}

TEST_F(TutoTextDisplayTest, NoBlocksKeepsThePreviousChildrenAndHeight)
{
    TutoTextDisplay& display = Build();
    display.SetBlocks({{JuceKestavoLib::kTutoBlockTitle, "Title"}});
    display.LayoutBlocks();
    const SmartComponent* before = display.GetSmartChild(0);
    const int height = display.getHeight();
    display.SetBlocks({});
    display.LayoutBlocks();
    ASSERT_EQ(display.GetSmartChildCount(), 1u);
    // Compares addresses and not contents: an empty block list must leave the very same child in
    // place.
    EXPECT_EQ(display.GetSmartChild(0), before);
    EXPECT_EQ(display.getHeight(), height);
}

// The number in a name is the block's place in the whole list, not among its own kind: the only
// body block gets 1 because a title stands before it.
TEST_F(TutoTextDisplayTest, ChildrenAreNamedByKindAndPlaceInOrder)
{
    TutoTextDisplay& display = Build();
    display.SetBlocks({{JuceKestavoLib::kTutoBlockTitle, "Welcome"},
                       {JuceKestavoLib::kTutoBlockBody, "Some words"},
                       {JuceKestavoLib::kTutoBlockAboveHeader, "Above"}});
    display.LayoutBlocks();
    EXPECT_THAT(ChildNames(display),
                ::testing::ElementsAre("TutoTextDisplay_title_0", "TutoTextDisplay_body_1",
                                       "TutoTextDisplay_above-header_2"));
    EXPECT_LT(display.GetSmartChild(0)->getY(), display.GetSmartChild(1)->getY());
    // The last child added is on top.
    EXPECT_EQ(display.getIndexOfChildComponent(display.GetSmartChild(2)),
              display.getNumChildComponents() - 1);
}

TEST_F(TutoTextDisplayTest, AtRenderScaleTwoFontAndSpacingDouble)
{
    TutoTextDisplay& display = Build();
    const std::vector<TutoContentBlock> blocks = {{JuceKestavoLib::kTutoBlockBody, "One line"},
                                                  {JuceKestavoLib::kTutoBlockBody, "Next"}};
    display.SetBlocks(blocks);
    display.LayoutBlocks();
    const int singleHeight = display.GetSmartChild(0)->getHeight();

    mContext.SetRenderScale(2.0f);
    display.SetGLContext(&mContext);
    display.LayoutBlocks();
    const SmartComponent* first = display.GetSmartChild(0);
    EXPECT_FLOAT_EQ(first->GetTextPart().GetFont().getHeight(), 52.0f);
    // One pixel is left for rounding: a text 29.4 high would round to 30, while its double, 58.8,
    // would round to 59, one less than 2 * 30.
    EXPECT_GE(first->getHeight(), 2 * singleHeight - 1);
    // The default space of 8 is scaled like the font: 8 * 2 = 16.
    EXPECT_EQ(display.GetSmartChild(1)->getY(), first->getHeight() + 16);
    display.SetGLContext(nullptr);
}

TEST_F(TutoTextDisplayTest, AResizeLaysTheTextOutAgainAtTheNewWidth)
{
    TutoTextDisplay& display = Build();
    display.SetBlocks({{JuceKestavoLib::kTutoBlockBody, kLongText}});
    display.LayoutBlocks();
    const int wideHeight = display.getHeight();
    // The height is passed unchanged and LayoutBlocks is not called again. The narrower width
    // alone must wrap the text into more lines and make the display taller.
    display.setSize(300, display.getHeight());
    ASSERT_EQ(display.GetSmartChildCount(), 1u);
    EXPECT_EQ(display.GetSmartChild(0)->getWidth(), 300);
    EXPECT_GT(display.getHeight(), wideHeight);
}

// The block still gets its child, so the children keep matching the blocks by index, but it takes
// up no room.
TEST_F(TutoTextDisplayTest, AMissingPictureGivesAChildOfHeightZero)
{
    TutoTextDisplay& display = Build();
    display.SetBlocks({{JuceKestavoLib::kTutoBlockImage, "none.png"}});
    display.LayoutBlocks();
    ASSERT_EQ(display.GetSmartChildCount(), 1u);
    EXPECT_EQ(display.GetSmartChild(0)->getHeight(), 0);
    EXPECT_EQ(display.getHeight(), 0);
}

TEST_F(TutoTextDisplayTest, StyleChildrenSetTheirKindsLookAndUppercaseDrawsCapitals)
{
    // The angle brackets of the font names are escaped because they stand inside XML attributes.
    // The body style sets uppercase and the tips style leaves it out, which must read as false.
    TutoTextDisplay& display =
        Build(R"(<body font="&lt;Sans-Serif&gt;" fontsize="20" text-color="#FFFF4040"
                 text-y="2" uppercase="1"/>)"
              R"(<tips font="&lt;Serif&gt;" fontsize="3*6" text-color="#FF00FF00" text-y="0"/>)");
    const auto& body = display.GetStyle(JuceKestavoLib::kTutoBlockBody);
    EXPECT_FLOAT_EQ(body.mFontSize, 20.0f);
    EXPECT_EQ(body.mColour, juce::Colour(0xFFFF4040));
    EXPECT_FLOAT_EQ(body.mSpaceAfter, 2.0f);
    EXPECT_TRUE(body.mUppercase);
    // The attribute is evaluated as an expression: "3*6" gives 18.
    EXPECT_FLOAT_EQ(display.GetStyle(JuceKestavoLib::kTutoBlockTips).mFontSize, 18.0f);
    EXPECT_FALSE(display.GetStyle(JuceKestavoLib::kTutoBlockTips).mUppercase);
    // No title element was given, so this kind must keep its defaults of 26 and 8, whatever the
    // other kinds were set to.
    const auto& title = display.GetStyle(JuceKestavoLib::kTutoBlockTitle);
    EXPECT_FLOAT_EQ(title.mFontSize, 26.0f);
    EXPECT_FLOAT_EQ(title.mSpaceAfter, 8.0f);

    display.SetBlocks(
        {{JuceKestavoLib::kTutoBlockBody, "quiet start"}, {JuceKestavoLib::kTutoBlockTips, "tip"}});
    display.LayoutBlocks();
    const auto& drawn = display.GetSmartChild(0)->GetTextPart();
    EXPECT_EQ(drawn.GetCasedText(), "QUIET START");
    EXPECT_EQ(drawn.GetColour(), juce::Colour(0xFFFF4040));
    EXPECT_FLOAT_EQ(drawn.GetFont().getHeight(), 20.0f);
    // The gap is the body's own text-y of 2, neither the default 8 nor the 0 of the tips block
    // that follows.
    EXPECT_EQ(display.GetSmartChild(1)->getY(), display.GetSmartChild(0)->getHeight() + 2);
    Shot("tuto_text_display_styles.png");
}

// Each element leaves out exactly one attribute, the first font and the second text-y, so the
// message has to name the right one. The second call can reuse the fixture after the failed one
// because Build starts by clearing what is there.
TEST_F(TutoTextDisplayTest, AStyleChildWithoutARequiredAttributeFailsTheBuild)
{
    EXPECT_THAT(BuildError(*this, R"(<body fontsize="20" text-color="#FFFFFFFF" text-y="2"/>)"),
                ::testing::HasSubstr("Attribute (font) required not defined"));
    EXPECT_THAT(
        BuildError(*this, R"(<title font="&lt;Serif&gt;" fontsize="20" text-color="#FFFFFFFF"/>)"),
        ::testing::HasSubstr("Attribute (text-y) required not defined"));
}
} // namespace
} // namespace Kestavo::TutorialsTest
