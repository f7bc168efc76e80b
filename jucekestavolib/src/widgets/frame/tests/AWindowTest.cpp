#include "FrameTestSupport.h"
#include "graphics/GLRenderContext.h"
#include "widgets/frame/buttons/Button.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::FrameTest;
using JuceKestavoLib::Button;

namespace
{
class AWindowTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mGui;
    TestGui mTree;
};

struct CloseButtonCase
{
    const char* mAttributes;
    juce::Rectangle<int> mExpected;
};

// A 200 × 100 window; the margin is (title height − button height) / 2, truncated toward zero.
const CloseButtonCase kCloseButtonCases[] = {
    {"", {167, -7, 40, 40}},
    {"title-height=\"60\"", {145, 5, 50, 50}},
    {"close-button-size=\"30\"", {172, -2, 30, 30}},
    {"title-height=\"27\"", {166, -6, 40, 40}},
};
} // namespace

TEST_F(AWindowTest, TheCloseButtonIsSizedFromTheTitleHeightAndRightAligned)
{
    for (const CloseButtonCase& row : kCloseButtonCases)
    {
        TestGui tree;
        tree.Build(std::string("<root w=\"400\" h=\"300\"><window title=\"W\" window-title=\"T\" "
                               "w=\"200\" h=\"100\" ") +
                   row.mAttributes + "/></root>");
        auto& window = tree.Get<AWindow>("W");
        Button* close = window.GetCloseButton();
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->getName(), "W_Close");
        EXPECT_EQ(close->getBounds(), row.mExpected) << row.mAttributes;
        EXPECT_EQ(close->GetText(), "\xEE\xA4\x85");
        EXPECT_EQ(window.GetFlags(), ATopLevelComponent::kCenterOnOpening);
    }
}

TEST_F(AWindowTest, TheCloseButtonClosesTheWindowAndTheSlotHidesOrShowsIt)
{
    mTree.Build(R"(<root w="400" h="300">
        <window title="W" window-title="T" w="200" h="100" close-on-escape="1"/>
    </root>)");
    auto& window = mTree.Get<AWindow>("W");
    EXPECT_EQ(window.GetFlags(),
              ATopLevelComponent::kCenterOnOpening | ATopLevelComponent::kCloseOnEscape);
    window.OpenComponent();
    EXPECT_EQ(window.getPosition(), juce::Point<int>(100, 100));
    Button* close = window.GetCloseButton();
    Click(*close, 5.0f, 5.0f);
    EXPECT_FALSE(window.isVisible());

    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(window.GetSlot("CloseOrOpenCloseButton", entry));
    auto slot = boost::any_cast<std::function<void(int32_t)>>(entry.value);
    slot(1);
    EXPECT_FALSE(close->isVisible());
    slot(0);
    EXPECT_TRUE(close->isVisible());
}

TEST_F(AWindowTest, TheTitleTextStartsAtTheScaledTitleTextX)
{
    mTree.Build(R"(<root w="400" h="300">
        <window title="W" window-title="IIIIII" w="200" h="100" title-text-x="12"
                title-text-color="#FFFFFFFF" title-bg-color="#FF000000"
                title-separator-color="#FF00FF00" show-close-button="0"/>
    </root>)");
    auto& window = mTree.Get<AWindow>("W");
    JuceKestavoLib::GLRenderContext context;
    context.SetRenderScale(2.0f);
    window.SetGLContext(&context);
    const int titleHeight = static_cast<int>(100.0f * window.GetTitleRatio());
    EXPECT_EQ(window.GetTitleTextArea(), juce::Rectangle<int>(24, 0, 176, titleHeight));
    window.SetGLContext(nullptr);

    // At scale 1 the text starts at 12: no text pixel to its left, some right after it.
    window.setVisible(true);
    const juce::Image image = Snapshot(window);
    auto isText = [&image](int x, int y) { return image.getPixelAt(x, y).getBrightness() > 0.5f; };
    int firstTextX = -1;
    for (int x = 0; x < 200 && firstTextX < 0; ++x)
    {
        for (int y = 0; y < 26; ++y)
        {
            if (isText(x, y))
            {
                firstTextX = x;
                break;
            }
        }
    }
    EXPECT_GE(firstTextX, 12);
    EXPECT_LE(firstTextX, 16);
    EXPECT_EQ(image.getPixelAt(5, 2).getARGB(), 0xFF000000u) << "title background";
    // The separator lies at height × title ratio, between rows 25 and 26, from x 16 to 184.
    const auto green = [&image](int x)
    { return std::max(image.getPixelAt(x, 25).getGreen(), image.getPixelAt(x, 26).getGreen()); };
    EXPECT_GT(green(100), 120) << "separator";
    EXPECT_LT(green(10), 60) << "separator starts at 16";
    EXPECT_LT(green(190), 60) << "and ends at 184";
}

TEST_F(AWindowTest, BadAttributesFailWithTheReadersErrors)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "Attribute (window-title) required not defined"},
        {"window-title=\"T\" title-height=\"4294967296\"", "title-height too big"},
        {"window-title=\"T\" title-text-x=\"0/0\"", "title-text-x"},
        {"window-title=\"T\" show-close-button=\"2\"", ""},
        {"window-title=\"T\" close-button-size=\"3000000000\"", "close-button-size too big"},
    };
    for (const auto& [attributes, fragment] : cases)
    {
        TestGui tree;
        const std::string error = tree.BuildError(
            std::string("<root><window title=\"W\" w=\"50\" h=\"50\" ") + attributes + "/></root>");
        EXPECT_FALSE(error.empty()) << attributes;
        EXPECT_NE(error.find(fragment), std::string::npos) << attributes << ": " << error;
    }
}
