#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "UiBuildTestSupport.h"
#include "lookandfeel/BaseLookAndFeel.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SmartTest;
using Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
using AppearanceTest = UiBuildTest;

std::string AppearanceComponentXml(const std::string& attributes, const std::string& name = "n",
                                   const std::string& children = {})
{
    return R"(<component title=")" + name + R"(" x="10" y="20" w="100" h="50" )" + attributes +
           (children.empty() ? "/>" : ">" + children + "</component>");
}

TEST_F(AppearanceTest, HoverImageDefaultsToTheBackgroundAndHoverBgImageWins)
{
    WritePng("a.png", 4, 4);
    WritePng("b.png", 4, 4);
    WritePng("c.png", 4, 4);
    Build(AppearanceComponentXml(R"(bg-image="a.png")", "only") +
          AppearanceComponentXml(
              R"(bg-image="a.png" hover-bg-image="b.png" bg-image-hover="c.png")", "both") +
          AppearanceComponentXml(R"(bg-image="NO_IMAGE")", "none"));
    EXPECT_EQ(Get("only").GetImagePath("bg-image-hover"), Get("only").GetImagePath("bg-image"));
    EXPECT_TRUE(Get("both").GetImagePath("bg-image-hover").ends_with("b.png"))
        << Get("both").GetImagePath("bg-image-hover");
    EXPECT_EQ(Get("none").GetImagePath("bg-image"), "NO_IMAGE");
    EXPECT_TRUE(
        StartsWith(BuildError(AppearanceComponentXml(R"(bg-image="a.png" bg-image-hover="x.png")")),
                   "Can't find background image hover x.png for component n"));
}

TEST_F(AppearanceTest, BackgroundImageMarginsBeyondTheSizeAreIgnored)
{
    Build(AppearanceComponentXml(
        R"(bg-image-margin-x="120" bg-image-margin-y="20" bg-image-corners="1")"));
    EXPECT_EQ(Get("n").GetBackgroundImageMarginX(), 0.0f);
    EXPECT_EQ(Get("n").GetBackgroundImageMarginY(), 20.0f);
    EXPECT_TRUE(Get("n").GetBackgroundImageCorner());
}

TEST_F(AppearanceTest, HoverColourReadsTheHoverLookAndRepaintsOnMouseActivity)
{
    Build(AppearanceComponentXml(R"(hover-color="#ff102030" bg-disable-color="#ff000011"
                       text-disable-color="#ff000022" border-disable-color="#ff000033"
                       disable-color="#80000044" opengl-overlay-color="#40000055")") +
          AppearanceComponentXml("", "plain"));
    SmartComponent& n = Get("n");
    EXPECT_EQ(n.GetHoverLook().GetBackground().GetColour(), juce::Colour(0xff102030u));
    EXPECT_TRUE(n.GetRepaintsOnMouseActivity());
    EXPECT_EQ(n.GetDisabledLook().GetBackground().GetColour(), juce::Colour(0xff000011u));
    EXPECT_EQ(n.GetDisabledLook().GetTextPart().GetColour(), juce::Colour(0xff000022u));
    EXPECT_EQ(n.GetDisabledLook().GetBorderPart().GetColour(), juce::Colour(0xff000033u));
    EXPECT_EQ(n.GetDisabledOverlayColour(), juce::Colour(0x80000044u));
    EXPECT_EQ(n.GetGLOverlayColour(), juce::Colour(0x40000055u));
    EXPECT_FALSE(Get("plain").GetRepaintsOnMouseActivity());
}

TEST_F(AppearanceTest, RotationTurnsAboutTheCentreInTheParent)
{
    Build(R"(<component title="n" x="10" y="20" w="40" h="30" rotate="90"/>)");
    SmartComponent& n = Get("n");
    ASSERT_TRUE(n.isTransformed());
    float x = 30.0f;
    float y = 35.0f;
    n.getTransform().transformPoint(x, y);
    EXPECT_NEAR(x, 30.0f, 1e-4f);
    EXPECT_NEAR(y, 35.0f, 1e-4f);
    float cx = 10.0f;
    float cy = 20.0f;
    n.getTransform().transformPoint(cx, cy);
    EXPECT_NEAR(cx, 45.0f, 1e-4f);
    EXPECT_NEAR(cy, 15.0f, 1e-4f);
}

TEST_F(AppearanceTest, ClippingExcludedRegionNoiseAndFitFailures)
{
    const std::pair<std::string, std::string> cases[] = {
        {AppearanceComponentXml(R"(clip-children="1" excluded-region="0,0,1,1")"),
         "n: excluded-region and clip-children are incompatible"},
        {AppearanceComponentXml(R"(bg-noise="1")"),
         "Attribute (bg-noise-texture) required not defined"},
        {AppearanceComponentXml(R"(fit-height-to-text="1" fit-width-to-text="1")"),
         "n: fit-height-to-text and fit-width-to-text are incompatible"},
        {AppearanceComponentXml(R"(fit-height-to-text="1" ellipsize="1")"),
         "n: fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\""},
        {AppearanceComponentXml(R"(tooltip-container="Nowhere")"),
         "The tooltip container Nowhere has not been found."},
    };
    for (const auto& [xml, message] : cases)
    {
        const std::string error = BuildError(xml);
        EXPECT_TRUE(StartsWith(error, message)) << xml << "\n" << error;
    }
}

TEST_F(AppearanceTest, ClippingAndNoiseSettings)
{
    WritePng("noise.png", 8, 8);
    Build(AppearanceComponentXml(R"(clip-children="1" clip-inside-borders="true")", "clip") +
          AppearanceComponentXml(R"(bg-noise="0" bg-noise-alpha="abc")", "quiet") +
          AppearanceComponentXml(
              R"(bg-noise="1" bg-noise-texture="noise.png" bg-noise-alpha="0.25")", "noisy"));
    EXPECT_TRUE(Get("clip").GetClipChildren());
    EXPECT_TRUE(Get("clip").GetClipInsideBorders());
    EXPECT_FALSE(Get("quiet").GetNoise()) << "nothing else is read while bg-noise is off";
    EXPECT_TRUE(Get("noisy").GetNoise());
    EXPECT_FLOAT_EQ(Get("noisy").GetNoiseAlpha(), 0.25f);
    EXPECT_TRUE(Get("noisy").GetImagePath("bg-noise-texture").ends_with("noise.png"));
}

TEST_F(AppearanceTest, FrontDrawablesOfTheGraphicsElement)
{
    Build(AppearanceComponentXml("", "n",
                                 R"(<graphics><drawable title="d" x="0" y="0" w="PW/2" h="PH"/>
                                 <line title="l" x1="0" y1="0" x2="1" y2="1"/>
                                 <drawable-image title="i"/></graphics>)"));
    const auto& front = Get("n").GetFrontDrawables();
    ASSERT_EQ(front.size(), 3u);
    EXPECT_EQ(front[0]->GetName(), "d");
    EXPECT_EQ(front[1]->GetName(), "l");
    EXPECT_EQ(front[0]->GetRepaintHandler(), &Get("n"));

    const std::pair<std::string, std::string> failures[] = {
        {AppearanceComponentXml("", "r", R"(<graphics><rect title="T"/></graphics>)"),
         "Unknown drawable type : rect for drawable T"},
        {AppearanceComponentXml("", "u", R"(<graphics><drawable x="0"/></graphics>)"),
         "Attribute (title) required not defined"},
        {AppearanceComponentXml(
             "", "p", R"(<graphics><drawable title="d" x="PXB" y="0" w="1" h="1"/></graphics>)"),
         "Unknown constant: PXB"},
    };
    for (const auto& [xml, message] : failures)
    {
        const std::string error = BuildError(xml);
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    EXPECT_NE(BuildError(failures[0].first)
                  .find("(Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent::"
                        "GetSmartComponentAttribute:"),
              std::string::npos);
}

TEST_F(AppearanceTest, LookAndFeelElementGivesTheComponentItsOwn)
{
    Build(AppearanceComponentXml("", "n", "<lookandfeel/>"));
    SmartComponent& n = Get("n");
    ASSERT_NE(n.GetOwnLookAndFeel(), nullptr);
    EXPECT_EQ(&n.getLookAndFeel(), n.GetOwnLookAndFeel());
}

using BehaviourTest = UiBuildTest;

TEST_F(BehaviourTest, TooltipDefaultsAndContainer)
{
    Build(AppearanceComponentXml("", "plain") +
          AppearanceComponentXml(R"(tooltip="Hello" tooltip-delay-ms="20" tooltip-offset-x="3"
                       tooltip-offset-x-left="4" tooltip-offset-y="5" tooltip-on-left="1"
                       tooltip-container="plain")",
                                 "tip"));
    const auto& plain = Get("plain").GetTooltip();
    EXPECT_EQ(plain.mDelayMs, 350);
    EXPECT_EQ(plain.mOffsetX, 1);
    EXPECT_EQ(plain.mOffsetXOnLeft, 1);
    EXPECT_EQ(plain.mOffsetY, 1);
    EXPECT_FALSE(plain.mOnLeft);
    const auto& tip = Get("tip").GetTooltip();
    EXPECT_EQ(tip.mText, "Hello");
    EXPECT_EQ(tip.mDelayMs, 20);
    EXPECT_EQ(tip.mOffsetX, 3);
    EXPECT_EQ(tip.mOffsetXOnLeft, 4);
    EXPECT_EQ(tip.mOffsetY, 5);
    EXPECT_TRUE(tip.mOnLeft);
    EXPECT_EQ(tip.mContainer, &Get("plain"));
}

TEST_F(BehaviourTest, HideAndHostedSwitches)
{
    Build(AppearanceComponentXml(R"(hide="0")", "shown") +
          AppearanceComponentXml(R"(hide="1")", "hidden") +
          AppearanceComponentXml(R"(hide="PW-100")", "wide") +
          AppearanceComponentXml(R"(hide-if-hosted="1")", "local"));
    EXPECT_TRUE(Get("shown").isVisible());
    EXPECT_FALSE(Get("hidden").isVisible());
    EXPECT_FALSE(Get("wide").isVisible()) << "the parent is 300 wide";
    EXPECT_TRUE(Get("local").isVisible()) << "not hosted";

    mBuilder.GetShared().SetHosted(true);
    Build(AppearanceComponentXml(R"(hide-if-hosted="1" disable-if-hosted="true")", "hosted"));
    EXPECT_FALSE(Get("hosted").isVisible());
    EXPECT_FALSE(Get("hosted").isEnabled());
}

TEST_F(BehaviourTest, MouseAndEnablement)
{
    mBuilder.GetShared().SetStringConstant("OFF", "1");
    Build(AppearanceComponentXml(R"(intercept-mouse="0")", "deaf") +
          AppearanceComponentXml(R"(intercept-mouse="0" allow-click-on-children="1")", "parent") +
          AppearanceComponentXml(R"(alpha-hit-test="0" alpha-hit-test-threshold="abc")",
                                 "everywhere") +
          AppearanceComponentXml(
              R"(disable="OFF" react-to-mouse-when-disabled="1" url="https://example.org")",
              "disabled") +
          AppearanceComponentXml(R"(bring-to-front-on-click="1")", "front"));
    bool self = true;
    bool children = true;
    Get("deaf").getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    Get("parent").getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    EXPECT_TRUE(Get("everywhere").GetHitEverywhere());
    EXPECT_EQ(Get("everywhere").GetAlphaThreshold(), 0.0f);
    EXPECT_FALSE(Get("disabled").isEnabled()) << "a constant naming 1";
    EXPECT_TRUE(Get("disabled").GetReactToMouseWhenDisabled());
    EXPECT_EQ(Get("disabled").GetUrl(), "https://example.org");
    EXPECT_TRUE(Get("front").isBroughtToFrontOnMouseClick());
}

TEST_F(BehaviourTest, PopupPositionIsTwoIntegers)
{
    Build(AppearanceComponentXml(R"(popup-position="+5,-3")", "signs") +
          AppearanceComponentXml(R"(popup-position="10,20")", "plain") +
          AppearanceComponentXml("", "unset"));
    EXPECT_EQ(Get("signs").GetPopupPosition(), std::make_pair(5, -3));
    EXPECT_EQ(Get("plain").GetPopupPosition(), std::make_pair(10, 20));
    EXPECT_EQ(Get("unset").GetPopupPosition().first, SmartComponent::kPopupPositionUnset);

    const std::string pieces =
        "Poupup position must be defined as a string \"x,y\" for component n";
    const std::string integers = "x and y position for popup must be integers for component n";
    const std::pair<const char*, const std::string*> cases[] = {
        {"10", &pieces},
        {"10,20,30", &pieces},
        {"10,abc", &integers},
        {" 10,20", &integers},
        {"10,2x", &integers},
        {"4294967306,1", &integers},
        {"1,-2147483649", &integers},
    };
    for (const auto& [text, message] : cases)
    {
        const std::string error =
            BuildError(AppearanceComponentXml(std::string("popup-position=\"") + text + "\""));
        EXPECT_TRUE(StartsWith(error, *message)) << text << "\n" << error;
    }
}

TEST_F(BehaviourTest, FitHeightOnASingleLineOnlySetsItsFlag)
{
    Build(AppearanceComponentXml(R"(text="Hi" fit-height-to-text="1")"));
    EXPECT_TRUE(Get("n").GetFitHeightToText());
    EXPECT_FALSE(Get("n").GetFitWidthToText());
    EXPECT_EQ(Get("n").getHeight(), 50);
}

TEST_F(BehaviourTest, FlexItemSettingsOnlyUnderAFlex)
{
    Build(R"(<component title="loose" x="0" y="0" w="1" h="1" flex="3" align-self="center"/>
             <flex title="f" x="0" y="0" w="300" h="100">
               <component title="plain" x="0" y="0" w="1" h="1"/>
               <component title="set" x="0" y="0" w="1" h="1" flex="2" flex-order="4"
                          min-width="5" max-width="50" min-height="6" max-height="60"
                          flex-margin-left="1" flex-margin-right="2" flex-margin-top="3"
                          flex-margin-bottom="4" force-scale-resize="0" align-self="center"/>
             </flex>)");
    const auto& loose = Get("loose").GetFlexItem();
    EXPECT_EQ(loose.mFlex, -1.0f);
    EXPECT_EQ(loose.mMargins[0], -1.0f) << "constructor values outside a Flex";
    const auto& plain = Get("plain").GetFlexItem();
    EXPECT_EQ(plain.mFlex, -1.0f);
    EXPECT_EQ(plain.mMargins, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(plain.mAlignSelf, 0);
    EXPECT_TRUE(plain.mForceScaleResize);
    const auto& set = Get("set").GetFlexItem();
    EXPECT_EQ(set.mFlex, 2.0f);
    EXPECT_EQ(set.mOrder, 4);
    EXPECT_EQ(set.mMinWidth, 5.0f);
    EXPECT_EQ(set.mMaxWidth, 50.0f);
    EXPECT_EQ(set.mMinHeight, 6.0f);
    EXPECT_EQ(set.mMaxHeight, 60.0f);
    EXPECT_EQ(set.mMargins, (std::array<float, 4>{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_FALSE(set.mForceScaleResize);
    EXPECT_EQ(set.mAlignSelf, 3);

    const std::string error = BuildError(
        R"(<flex title="g" x="0" y="0" w="9" h="9"><component title="c" x="0" y="0" w="1" h="1" align-self="Center"/></flex>)");
    EXPECT_NE(error.find(": 'Center' doesn't exist."), std::string::npos) << error;
}
} // namespace
