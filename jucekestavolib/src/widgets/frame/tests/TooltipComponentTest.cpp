#include "widgets/frame/TooltipComponent.h"

#include "FrameTestSupport.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "widgets/frame/FrameWidgets.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <string>
#include <vector>

using namespace Kestavo;
using JuceKestavoLib::TooltipComponent;
using JuceKestavoLib::DeclarativeUI::ControlledParamInfo;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
constexpr int kTooltipHeight = 30;
constexpr juce::uint32 kBubble = 0xFF203080u;
constexpr juce::uint32 kDefaultText = 0xFFFFFFFFu;
constexpr juce::uint32 kRecordText = 0xFFFF0000u;
constexpr const char* kTooltipLongText = "A value text far too wide for the room beside the widget";

ControlledParamInfo InfoRecord(const std::string& value, const std::string& raw = {},
                               const std::string& name = {},
                               juce::uint32 colour = TooltipComponent::kNoColour, int flags = 0)
{
    ControlledParamInfo record;
    record.mValueText = value;
    record.mValueString = raw;
    record.mName = name;
    record.mColour = juce::Colour(colour);
    record.mFlags = flags;
    return record;
}

// Tooltips beside widgets that the UI builder made from GUI XML (with their tooltip attributes),
// in a 400 × 200 root; the tooltip is 30 high, as its message bar makes it. The writable data
// root is a folder of the test, where the tooltip looks for its marker file.
class TooltipComponentTest : public ::testing::Test
{
protected:
    TooltipComponentTest()
    {
        ::setenv("VELTRANE_DATA_ROOT", mData.Path().c_str(), 1);
        mRoot.setBounds(0, 0, 400, 200);
        mRoot.setVisible(true);
        JuceKestavoLib::RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
    }

    ~TooltipComponentTest() override
    {
        mTooltip.reset();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    TooltipComponent& Make(const std::string& widgets = {})
    {
        if (!widgets.empty())
        {
            mBuilder.Build("<gui>" + widgets + "</gui>");
        }
        mTooltip = std::make_unique<TooltipComponent>("Message Manager_Popup");
        mRoot.addChildComponent(*mTooltip);
        mTooltip->setBounds(0, 0, 0, kTooltipHeight);
        mTooltip->SetPopupBackgroundColour(juce::Colour(kBubble));
        mTooltip->SetDefaultTextColour(juce::Colour(kDefaultText));
        mTooltip->setVisible(true);
        return *mTooltip;
    }

    SmartComponent& Widget(const std::string& name)
    {
        SmartComponent* found = mBuilder.Find(name);
        if (found == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *found;
    }

    std::string Marker() const { return mData.File("Kestavo/tooltipmode.txt"); }

    /** The width of a text in the tooltip's font, rounded up. */
    float TextWidth(const std::string& text) const
    {
        return std::ceil(mTooltip->GetTextPart().GetFont().getStringWidthFloat(
            juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))));
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mData;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    std::unique_ptr<TooltipComponent> mTooltip;
};

// The marker file: only a regular file that opens counts.
enum class MarkerKind
{
    kNone,
    kFile,
    kFolder,
    kDanglingLink,
};

struct MarkerCase
{
    const char* mName;
    MarkerKind mKind;
    bool mTooltipMode;
};

const MarkerCase kMarkerCases[] = {
    {"none", MarkerKind::kNone, false},
    {"file", MarkerKind::kFile, true},
    {"folder", MarkerKind::kFolder, false},
    {"dangling link", MarkerKind::kDanglingLink, false},
};

TEST_F(TooltipComponentTest, OnlyAMarkerFileSwitchesTheTooltipModeOnAndTheNameAndRawValueShow)
{
    for (const MarkerCase& row : kMarkerCases)
    {
        SCOPED_TRACE(row.mName);
        std::filesystem::remove_all(mData.Path() / "Kestavo");
        switch (row.mKind)
        {
            case MarkerKind::kNone:
                break;
            case MarkerKind::kFile:
                mData.Write("Kestavo/tooltipmode.txt", "");
                break;
            case MarkerKind::kFolder:
                std::filesystem::create_directories(Marker());
                break;
            case MarkerKind::kDanglingLink:
                std::filesystem::create_directories(mData.Path() / "Kestavo");
                std::filesystem::create_symlink(mData.File("Kestavo/gone.txt"), Marker());
                break;
        }
        const auto before = std::filesystem::symlink_status(Marker()).type();
        TooltipComponent& tooltip = Make();
        EXPECT_EQ(tooltip.IsTooltipMode(), row.mTooltipMode);
        // Nothing is ever written there.
        EXPECT_EQ(std::filesystem::symlink_status(Marker()).type(), before);

        tooltip.ShowInfos({InfoRecord("0.5 kHz", "0.500000", "Cutoff")});
        EXPECT_EQ(tooltip.GetShownText(),
                  row.mTooltipMode ? "0.5 kHz [Cutoff:0.500000]" : "0.5 kHz");
        EXPECT_EQ(tooltip.GetText(), tooltip.GetShownText());
        // A plain text (no raw value) never gets brackets.
        tooltip.ShowInfos({InfoRecord("Opens the browser")});
        EXPECT_EQ(tooltip.GetShownText(), "Opens the browser");
    }
}

TEST_F(TooltipComponentTest, TheBubbleIsTwiceItsHeightOrTheTextWidePlusTheArrow)
{
    TooltipComponent& tooltip = Make();
    tooltip.ShowInfos({InfoRecord("a")});
    EXPECT_EQ(tooltip.getWidth(), 70) << "2h + h/3";
    EXPECT_EQ(tooltip.getHeight(), kTooltipHeight) << "the owner sets the height";
    EXPECT_FLOAT_EQ(tooltip.GetBubbleHeight(), 30.0f);
    EXPECT_FLOAT_EQ(tooltip.GetArrowWidth(), 10.0f);
    EXPECT_FLOAT_EQ(tooltip.GetArrowInset(), 10.0f);
    EXPECT_FLOAT_EQ(tooltip.GetRoundedCornersSize(), 4.5f);

    tooltip.ShowInfos({InfoRecord(kTooltipLongText)});
    EXPECT_EQ(tooltip.getWidth(),
              static_cast<int>(0.7f * 30.0f + TextWidth(kTooltipLongText) + 30.0f * 0.33333334f));

    // The same text again changes nothing: a bubble moved meanwhile stays where it is.
    tooltip.setBounds(3, 4, 50, kTooltipHeight);
    tooltip.ShowInfos({InfoRecord(kTooltipLongText)});
    EXPECT_EQ(tooltip.getBounds(), juce::Rectangle<int>(3, 4, 50, kTooltipHeight));
}

TEST_F(TooltipComponentTest, OfSeveralRecordsThePreferredOneShowsElseTheFirst)
{
    TooltipComponent& tooltip = Make();
    tooltip.ShowInfos(
        {InfoRecord("first"), InfoRecord("second", {}, {}, TooltipComponent::kNoColour, 1)});
    EXPECT_EQ(tooltip.GetShownText(), "second");
    tooltip.ShowInfos({InfoRecord("one"), InfoRecord("two")});
    EXPECT_EQ(tooltip.GetShownText(), "one");
    // An empty list changes nothing.
    tooltip.ShowInfos({});
    EXPECT_EQ(tooltip.GetShownText(), "one");
}

TEST_F(TooltipComponentTest, NearTheRightEdgeTheBubbleGoesLeftAndStaysThereUntilTheNextAttach)
{
    TooltipComponent& tooltip =
        Make(R"(<smartcomponent title="Edge" x="300" y="100" w="20" h="20"/>)");
    SmartComponent& edge = Widget("Edge");
    tooltip.AttachToComponent(&edge);
    tooltip.ShowInfos({InfoRecord(kTooltipLongText)});
    const int wide = tooltip.getWidth();
    ASSERT_GT(326 + wide, 400) << "no room on the right";
    EXPECT_TRUE(tooltip.IsOnLeft());
    // 5 px from the widget plus its left offset (1 when not given); centred on it vertically,
    // plus its vertical offset.
    EXPECT_EQ(tooltip.getX(), 300 - 5 + 1 - wide);
    EXPECT_EQ(tooltip.getY(), 100 + 1 + 10 - 15);

    // A shorter value would fit on the right (326 + 70 <= 400): the bubble stays on the left.
    tooltip.ShowInfos({InfoRecord("a")});
    EXPECT_TRUE(tooltip.IsOnLeft());
    EXPECT_EQ(tooltip.getX(), 300 - 5 + 1 - 70);

    // A new attach decides again.
    tooltip.AttachToComponent(&edge);
    EXPECT_FALSE(tooltip.IsOnLeft());
    EXPECT_EQ(tooltip.getX(), 300 + 20 + 5 + 1);
}

TEST_F(TooltipComponentTest, OnLeftWithRoomOnTheRightStillGoesLeftAndAPopupPositionWins)
{
    TooltipComponent& tooltip = Make(R"(
        <smartcomponent title="Left" x="100" y="100" w="20" h="20" tooltip-on-left="1"
                        tooltip-offset-x-left="3" tooltip-offset-y="0"/>
        <smartcomponent title="Placed" x="50" y="60" w="20" h="20" popup-position="7,-4"
                        tooltip-on-left="1"/>)");
    tooltip.AttachToComponent(&Widget("Left"));
    tooltip.ShowInfos({InfoRecord("a")});
    EXPECT_TRUE(tooltip.IsOnLeft());
    EXPECT_EQ(tooltip.getX(), 100 - 5 + 3 - 70);
    EXPECT_EQ(tooltip.getY(), 100 + 10 - 15);

    // Without a container the popup position (× the render scale, 1 here) from the widget's
    // corner places the top-left corner, whatever the side.
    tooltip.AttachToComponent(&Widget("Placed"));
    tooltip.ShowInfos({InfoRecord("bb")});
    EXPECT_EQ(tooltip.getPosition(), juce::Point<int>(57, 56));
}

/** Whether a pixel is the bubble's fill exactly. */
bool IsBubble(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB() == kBubble;
}

bool IsClear(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha() == 0;
}

template <class Test> int CountTooltipPixels(const juce::Image& image, Test&& test)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            count += test(image.getPixelAt(x, y)) ? 1 : 0;
        }
    }
    return count;
}

int CountTooltipPixels(const juce::Image& image, juce::uint32 argb)
{
    return CountTooltipPixels(image, [argb](juce::Colour c) { return c.getARGB() == argb; });
}

// Text pixels over the bubble (0x203080), anti-aliased: red ones, and white ones.
bool IsReddish(juce::Colour c)
{
    return c.getRed() > 0xA0 && c.getGreen() < 0x40;
}

bool IsWhitish(juce::Colour c)
{
    return c.getGreen() > 0xA0;
}

TEST_F(TooltipComponentTest, TheBubbleIsARoundedBodyWithTheArrowOnTheAttachedSide)
{
    TooltipComponent& tooltip = Make(R"(
        <smartcomponent title="Middle" x="100" y="100" w="20" h="20"/>
        <smartcomponent title="Edge" x="370" y="100" w="20" h="20"/>)");
    tooltip.AttachToComponent(&Widget("Middle"));
    tooltip.ShowInfos({InfoRecord("Cutoff 1.2 kHz", {}, {}, kRecordText)});
    ASSERT_FALSE(tooltip.IsOnLeft());
    juce::Image image = FrameTest::Snapshot(tooltip);
    const int w = image.getWidth();
    // The body from x = 10 (the arrow's width) to the end, corners rounded by 0.15 × 30.
    EXPECT_TRUE(IsBubble(image, w / 2, 2));
    EXPECT_TRUE(IsBubble(image, w - 3, 5));
    EXPECT_LT(image.getPixelAt(10, 0).getAlpha(), 128) << "rounded corner";
    EXPECT_LT(image.getPixelAt(w - 1, kTooltipHeight - 1).getAlpha(), 128) << "rounded corner";
    // The arrow: its tip at mid-height on the left side, nothing above it.
    EXPECT_TRUE(IsBubble(image, 4, 15));
    EXPECT_TRUE(IsBubble(image, 9, 12));
    EXPECT_TRUE(IsClear(image, 2, 5));
    EXPECT_TRUE(IsClear(image, 9, 2));
    // The text in the record's colour.
    EXPECT_GT(CountTooltipPixels(image, IsReddish), 0);
    EXPECT_EQ(CountTooltipPixels(image, IsWhitish), 0);

    // On the left of a widget at the edge: the arrow on the right side, the body from x = 0.
    tooltip.AttachToComponent(&Widget("Edge"));
    tooltip.ShowInfos({InfoRecord("Resonance 40 %")});
    ASSERT_TRUE(tooltip.IsOnLeft());
    image = FrameTest::Snapshot(tooltip);
    const int left = image.getWidth();
    EXPECT_TRUE(IsBubble(image, 2, 5));
    EXPECT_TRUE(IsBubble(image, left - 5, 15));
    EXPECT_TRUE(IsClear(image, left - 3, 5));
    // Without a colour of its own the record shows in the default colour.
    EXPECT_GT(CountTooltipPixels(image, IsWhitish), 0);
    EXPECT_EQ(CountTooltipPixels(image, IsReddish), 0);
}

TEST_F(TooltipComponentTest, AContainerShowsTheRecordInItsLabelsInPlaceOfTheBubble)
{
    TooltipComponent& tooltip = Make(R"(
        <smartcomponent title="Box" x="200" y="150" w="120" h="40" bg-color="#FF0000FF">
          <smartcomponent title="Box_param_name" x="0" y="0" w="120" h="20"/>
          <smartcomponent title="Box_param_value" x="0" y="20" w="120" h="20"/>
        </smartcomponent>
        <smartcomponent title="Knob" x="40" y="50" w="20" h="20" popup-position="30,10"
                        tooltip-container="Box"/>)");
    SmartComponent& box = Widget("Box");
    SmartComponent& knob = Widget("Knob");
    tooltip.AttachToComponent(&knob);
    tooltip.ShowInfos({InfoRecord("Earlier")});
    ControlledParamInfo record = InfoRecord("1.2 kHz");
    record.mTitle = "Cutoff";
    tooltip.SetContentComponent(&box);
    tooltip.ShowInfos({record});

    ASSERT_TRUE(tooltip.IsContentMode());
    EXPECT_EQ(box.getParentComponent(), &tooltip);
    EXPECT_EQ(Widget("Box_param_name").GetText(), "Cutoff");
    EXPECT_EQ(Widget("Box_param_value").GetText(), "1.2 kHz");
    EXPECT_EQ(tooltip.getWidth(), 120);
    EXPECT_EQ(tooltip.getHeight(), 40);
    EXPECT_EQ(tooltip.GetShownText(), "");
    EXPECT_EQ(tooltip.GetText(), "");
    EXPECT_EQ(tooltip.GetBackground().GetColour().getARGB(), TooltipComponent::kNoColour);
    // Beside the popup position (40 + 30 + the right offset 1), centred on it vertically.
    EXPECT_EQ(tooltip.getPosition(), juce::Point<int>(71, 50 + 10 - 20));
    // No bubble: the container draws itself.
    const juce::Image image = FrameTest::Snapshot(tooltip);
    EXPECT_EQ(CountTooltipPixels(image, kBubble), 0);
    EXPECT_EQ(image.getPixelAt(60, 20).getARGB(), 0xFF0000FFu);

    // Back in text mode (at the height its owner gives it) the earlier text shows again in full.
    tooltip.SetContentComponent(nullptr);
    EXPECT_FALSE(box.isVisible());
    tooltip.setSize(tooltip.getWidth(), kTooltipHeight);
    tooltip.ShowInfos({InfoRecord("Earlier")});
    EXPECT_EQ(tooltip.GetShownText(), "Earlier");
    EXPECT_EQ(tooltip.getWidth(),
              static_cast<int>(std::max(60.0f, 21.0f + TextWidth("Earlier")) + 10.0f));

    // Another container of the same name shares the first one's entry.
    SmartComponent twin("Box");
    tooltip.SetContentComponent(&twin);
    EXPECT_EQ(tooltip.GetContentComponent(), &box);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(tooltip.GetCachedContainerCount(), 1u);
}

TEST_F(TooltipComponentTest, ComponentsDeletedByTheTreeCountAsNone)
{
    TooltipComponent& tooltip = Make(R"(
        <smartcomponent title="Box" x="200" y="150" w="120" h="40"/>
        <smartcomponent title="Knob" x="100" y="100" w="20" h="20"/>)");
    SmartComponent* box = &Widget("Box");
    tooltip.SetContentComponent(box);
    tooltip.AttachToComponent(&Widget("Knob"));
    mRoot.DeleteSmartChild(box);
    mRoot.DeleteSmartChild(&Widget("Knob"));

    EXPECT_FALSE(tooltip.IsContentMode());
    EXPECT_EQ(tooltip.GetAttachedComponent(), nullptr);
    tooltip.ShowInfos({InfoRecord("a")});
    EXPECT_EQ(tooltip.getX(), 0 + 0 + 5 + 1) << "placed as without a widget";

    // The gone container's entry is dropped when met; a new one of that name takes its place.
    auto fresh = std::make_unique<SmartComponent>("Box");
    fresh->setSize(80, 30);
    tooltip.SetContentComponent(fresh.get());
    EXPECT_EQ(tooltip.GetContentComponent(), fresh.get());
    EXPECT_EQ(tooltip.GetCachedContainerCount(), 1u);
    tooltip.SetContentComponent(nullptr);
    tooltip.removeChildComponent(fresh.get());
}

TEST_F(TooltipComponentTest, HugeTextsInvalidBytesAndHugeOffsetsStayInsideIntegers)
{
    TooltipComponent& tooltip = Make(R"(
        <smartcomponent title="Far" x="100" y="100" w="20" h="20"
                        tooltip-offset-x="2147483647" tooltip-offset-x-left="2147483647"
                        tooltip-offset-y="2147483647"/>)");
    tooltip.AttachToComponent(&Widget("Far"));
    const std::string huge(100 * 1024, 'W');
    tooltip.ShowInfos({InfoRecord(huge)});
    EXPECT_EQ(tooltip.GetShownText(), huge);
    EXPECT_EQ(tooltip.getWidth(),
              static_cast<int>(std::min(0.7f * 30.0f + TextWidth(huge) + 10.0f,
                                        static_cast<float>(std::numeric_limits<int>::max()))));
    const juce::Rectangle<int> bounds = tooltip.getBounds();
    EXPECT_LE(static_cast<int64_t>(bounds.getY()) + bounds.getHeight(),
              std::numeric_limits<int>::max());

    // Bytes that are no UTF-8 show as JUCE decodes them.
    const std::string invalid = "\xff\xfe\xc3 x \xe2\x82";
    tooltip.ShowInfos({InfoRecord(invalid)});
    EXPECT_EQ(tooltip.GetShownText(), invalid);
    EXPECT_GE(tooltip.getWidth(), 70);
    tooltip.setTopLeftPosition(0, 0);
    EXPECT_EQ(FrameTest::Snapshot(tooltip).getWidth(), tooltip.getWidth());
}
} // namespace
