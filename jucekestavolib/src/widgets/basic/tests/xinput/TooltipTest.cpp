// The tooltip managers and the bubble, built by the real UI builder from GUI XML files with a
// "text_tooltip" or a "messagemanager" shared component, over widgets bound to the test parameter
// model. Pointer moves go through the root window's peer, as the windowing system delivers them;
// timers are real (the message loop runs) or fired by the test where their period is the point.

#include "widgets/basic/Tooltip.h"

#include "ComboboxTestSupport.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "EditorShot.h"
#include "LogCapture.h"
#include "widgets/basic/TooltipManager.h"
#include "widgets/frame/AutoScrollLabel.h"
#include "widgets/frame/MessageManager.h"
#include "widgets/frame/MessageManagerControlled.h"

#include <boost/any.hpp>
#include <cstdlib>
#include <functional>
#include <memory>

namespace Kestavo::TooltipTests
{
namespace
{
using JuceKestavoLib::AutoScrollLabel;
using JuceKestavoLib::MessageManager;
using JuceKestavoLib::MessageManagerControlled;
using JuceKestavoLib::ParamTooltipManager;
using JuceKestavoLib::TextTooltipManager;
using JuceKestavoLib::Tooltip;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

constexpr int32_t kWave = 1;
constexpr int32_t kCutoff = 5;
constexpr int32_t kResonance = 6;
constexpr int32_t kRequest = 11;
constexpr int32_t kResponse = 12;

constexpr const char* kComponents = R"(
    <autoscroll-label title="Toolbar_bottom_Description" x="0" y="370" w="300" h="20"/>
    <smartcomponent title="Pad" x="20" y="20" w="60" h="30" tooltip="Cutoff"
                    tooltip-delay-ms="120" popup-position="70,8"/>
    <smartcomponent title="Other" x="120" y="20" w="60" h="30" tooltip="Resonance"/>
    <smartcomponent title="Plain" x="220" y="20" w="60" h="30"/>
    <progressbar title="Knob" x="20" y="100" w="40" h="20" param="Cutoff"
                 param-tooltip-name="Cutoff" popup-position="50,0" KNOB/>
    <progressbar title="Knob2" x="120" y="100" w="40" h="20" param="Resonance"
                 param-tooltip-name="Resonance"/>
    <combobox title="Combo" x="20" y="200" w="160" h="24" param="Wave" tooltip="Wave"/>)";

constexpr const char* kBoundBar = R"(
    <messagemanager x="0" y="380" w="300" h="20" SETTINGS>
      <multiple_params title="Request" param="Request"/>
      <multiple_params title="Response" param="Response"/>
    </messagemanager>)";

std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos)
    {
        text.replace(at, what.size(), with);
    }
    return text;
}

/** Saves a picture for a look: into VELTRANE_TEST_PICTURES when set, else nowhere. */
void SaveTooltipPicture(const juce::Image& image, const std::string& name)
{
    const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
    if (folder == nullptr)
    {
        return;
    }
    juce::File file = juce::File(folder).getChildFile(name);
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

class TooltipTest : public ::testing::Test
{
protected:
    TooltipTest()
    {
        ::setenv("VELTRANE_DATA_ROOT", mData.Path().c_str(), 1);
        ComboboxTest::UseBuiltResources();
        mParameters.AddParameter(kWave, "Wave").mItems = {"Saw", "Square"};
        TestSupport::TestParameter& cutoff = mParameters.AddParameter(kCutoff, "Cutoff");
        cutoff.mValueText = "440 Hz";
        cutoff.mDescription = "Filter frequency";
        mParameters.AddParameter(kResonance, "Resonance").mValueText = "0.5";
        mParameters.AddParameter(kRequest, "Request");
        mParameters.AddParameter(kResponse, "Response").mDataLength = 64;
    }

    ~TooltipTest() override
    {
        mBuilder.reset();
        mRoot.reset();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    /** Builds a GUI file of these shared components and components under a new 600 × 400 root
        on the desktop; throws the builder's error. */
    void Build(const std::string& shared, const std::string& knob = {})
    {
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setBounds(100, 100, 600, 400);
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(*mRoot);
        JuceKestavoLib::RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->SetParameterControllerGenerator(&mParameters);
        mBuilder->GetShared().SetParameterControllerGenerator(&mParameters);
        mBuilder->GetShared().SetParamIdLookup([this](std::string_view, std::string_view name,
                                                      bool&) { return mParameters.Lookup(name); });
        const std::string path = mFiles.Write(
            "Main_gui.xml", R"(<root syntax_version="2"><constants/><sharedcomponents>)" + shared +
                                R"(</sharedcomponents><components x="0" y="0" w="600" h="400">)" +
                                Replace(kComponents, "KNOB", knob) + "</components></root>");
        if (!mBuilder->BuildUI(path, {}, {}, false, nullptr))
        {
            throw std::runtime_error(mBuilder->GetErrorText());
        }
        // The display's real pointer, wherever an earlier test left it, goes to a corner first:
        // over the window it would send its own enter and move events, which take the hover away
        // from the widget the test points at.
        ParkPointer();
        mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mRoot->setVisible(true);
        Run(50);
    }

    MessageManager& Bar() { return dynamic_cast<MessageManager&>(*Find("Message Manager")); }

    TextTooltipManager& Texts()
    {
        return dynamic_cast<TextTooltipManager&>(*mBuilder->GetTextTooltipManager());
    }

    ParamTooltipManager& Params()
    {
        return dynamic_cast<ParamTooltipManager&>(*mBuilder->GetOwnedParamTooltipManager());
    }

    SmartComponent* Find(const std::string& name) const { return mBuilder->Find(name); }

    std::string Description() const
    {
        auto* label = dynamic_cast<AutoScrollLabel*>(Find("Toolbar_bottom_Description"));
        return label != nullptr ? label->GetText() : "<no label>";
    }

    /** The display's real pointer to a corner of the screen away from the root and its tips. */
    static void ParkPointer()
    {
        Veltrane::Render::EditorShot shot;
        ASSERT_TRUE(shot.IsOpen() && shot.HasXTest());
        ASSERT_TRUE(shot.ParkPointer({0, 0, 800, 600}));
    }

    /** The pointer moved to the centre of the widget, through the root's peer. The event is
        handled at once: the message loop does not run, so a tip's timer cannot fire before the
        test looks at it. */
    void PointAt(const std::string& name)
    {
        SmartComponent* widget = Find(name);
        ASSERT_NE(widget, nullptr) << name;
        PointAt(mRoot->getLocalPoint(widget, widget->getLocalBounds().getCentre()).toFloat());
    }

    void PointAt(juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        juce::ComponentPeer* peer = mRoot->getPeer();
        ASSERT_NE(peer, nullptr);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    }

    /** The message loop runs for that long (real timers fire). */
    static void Run(int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    /** Runs the message loop until the condition holds, at most 3 s. */
    static bool RunUntil(const std::function<bool()>& condition)
    {
        for (int waited = 0; waited < 3000; waited += 10)
        {
            if (condition())
            {
                return true;
            }
            Run(10);
        }
        return condition();
    }

    static juce::MouseEvent Event(SmartComponent& widget)
    {
        return ComboboxTest::MouseAt(widget, 2.0f, 2.0f);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mData;
    TestSupport::TempFolder mFiles;
    TestSupport::TestParameterControllerGenerator mParameters;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
};

// The bubble

TEST_F(TooltipTest, EnteringAWidgetShowsABubbleSizedByItsTextNextToIt)
{
    Build("<text_tooltip/>");
    TextTooltipManager& texts = Texts();
    Tooltip* bubble = texts.GetOwnedBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(texts.GetListenerName(), "Tooltip_Listener");
    EXPECT_TRUE(texts.IsWatched(Find("Pad")));
    EXPECT_TRUE(texts.IsWatched(Find("Combo")));
    EXPECT_FALSE(texts.IsWatched(Find("Plain")));
    EXPECT_FALSE(bubble->isVisible());

    PointAt("Pad");
    EXPECT_EQ(texts.GetCurrent(), Find("Pad"));
    ASSERT_TRUE(bubble->isVisible());
    EXPECT_TRUE(bubble->isOnDesktop());
    EXPECT_TRUE(bubble->isAlwaysOnTop());
    EXPECT_EQ(bubble->getComponentEffect(), nullptr);
    EXPECT_EQ(bubble->getPeer()->getStyleFlags() & Tooltip::kWindowStyle, Tooltip::kWindowStyle);
    EXPECT_FALSE(bubble->hasKeyboardFocus(true));
    EXPECT_TRUE(texts.isTimerRunning());

    // Content: the text's layout (font 14) plus 16 each way; the bubble is placed at the pad.
    int width = 0;
    int height = 0;
    bubble->getContentSize(width, height);
    const juce::TextLayout& layout = bubble->GetLayout();
    EXPECT_EQ(width, static_cast<int>(layout.getWidth()) + 16);
    EXPECT_EQ(height, static_cast<int>(layout.getHeight()) + 16);
    EXPECT_EQ(layout.getNumLines(), 1);
    EXPECT_GT(layout.getWidth(), 20.0f);
    EXPECT_LT(layout.getWidth(), 80.0f);
    const juce::Rectangle<int> pad = Find("Pad")->getScreenBounds();
    EXPECT_TRUE(bubble->getScreenBounds().expanded(40).intersects(pad));
    const juce::Image picture = bubble->createComponentSnapshot(bubble->getLocalBounds());
    SaveTooltipPicture(picture, "tooltip-bubble.png");
    // The text is drawn: light pixels inside the dark bubble.
    int light = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const juce::Colour pixel = picture.getPixelAt(x, y);
            light += pixel.getAlpha() > 200 && pixel.getBrightness() > 0.6f ? 1 : 0;
        }
    }
    EXPECT_GT(light, 20);

    // Leaving hides it after the 50 ms delay, at the first 77 ms check after that.
    PointAt("Plain");
    EXPECT_EQ(texts.GetCurrent(), nullptr);
    EXPECT_FALSE(texts.isTimerRunning());
    EXPECT_NE(bubble->GetExpiry(), 0u);
    EXPECT_TRUE(RunUntil([&] { return !bubble->isVisible(); }));
}

TEST_F(TooltipTest, TheBubbleFadesOnlyAfterAPlannedExpiryAndAPressCancelsIt)
{
    Build("<text_tooltip/>");
    Tooltip& bubble = *Texts().GetOwnedBubble();
    uint32_t now = 1000;
    bubble.SetClock([&now] { return now; });
    bubble.ShowAt(Find("Pad"), "Cutoff");

    bubble.HideAfter(0);
    EXPECT_EQ(bubble.GetExpiry(), 0u);
    EXPECT_TRUE(bubble.isTimerRunning());
    now += 10000;
    bubble.timerCallback();
    EXPECT_TRUE(bubble.isVisible());

    bubble.HideAfter(50);
    EXPECT_EQ(bubble.GetExpiry(), now + 50);
    bubble.mouseDown(Event(*Find("Pad")));
    now += 77;
    bubble.timerCallback();
    EXPECT_TRUE(bubble.isVisible());

    bubble.HideAfter(50);
    now += 40;
    bubble.timerCallback();
    EXPECT_TRUE(bubble.isVisible());
    now += 37;
    bubble.timerCallback();
    EXPECT_FALSE(bubble.isVisible());
    EXPECT_FALSE(bubble.isTimerRunning());
}

TEST_F(TooltipTest, AnyTextLaysOutWithinTheBubblesWidth)
{
    Build("<text_tooltip/>");
    Tooltip& bubble = *Texts().GetOwnedBubble();
    const std::string invalid = "Cut\xC3\x28off \xFF\xFE end";
    const std::vector<std::string> texts = {"", std::string(20000, 'W'),
                                            std::string(3000, ' ') + "x", invalid,
                                            "Filter cutoff frequency of the string section, "
                                            "before the ensemble and the phaser"};
    for (const std::string& text : texts)
    {
        bubble.ShowAt(Find("Pad"), text);
        int width = 0;
        int height = 0;
        bubble.getContentSize(width, height);
        EXPECT_LE(width, 256 + 16) << text.size();
        EXPECT_LE(bubble.getWidth(), 256 + 16 + 40) << text.size();
        EXPECT_TRUE(bubble.isVisible());
    }
    bubble.ShowAt(Find("Pad"), texts.back());
    EXPECT_GT(bubble.GetLayout().getNumLines(), 1);
    SaveTooltipPicture(bubble.createComponentSnapshot(bubble.getLocalBounds()),
                       "tooltip-bubble-long.png");
}

// The manager's rules, through the bubble

TEST_F(TooltipTest, ClicksDragsAndDeletionsFollowTheManagersRules)
{
    Build("<text_tooltip/>");
    TextTooltipManager& texts = Texts();
    Tooltip& bubble = *texts.GetOwnedBubble();
    SmartComponent& pad = *Find("Pad");
    SmartComponent& other = *Find("Other");

    // A drag starts polling only when idle; a running poll keeps its widget.
    pad.mouseDrag(Event(pad));
    EXPECT_EQ(texts.GetCurrent(), &pad);
    EXPECT_TRUE(texts.isTimerRunning());
    EXPECT_FALSE(bubble.isVisible());
    other.mouseDrag(Event(other));
    EXPECT_EQ(texts.GetCurrent(), &pad);
    EXPECT_TRUE(RunUntil([&] { return bubble.isVisible(); }));

    // A click on another watched widget shows its tip at once.
    texts.onSmartComponentClicked(&other, Event(other));
    EXPECT_EQ(texts.GetCurrent(), &other);
    EXPECT_EQ(bubble.GetLayout().getNumLines(), 1);

    // A click on a combo box hides the tip and the target, and leaves no current widget.
    SmartComponent& combo = *Find("Combo");
    texts.onSmartComponentClicked(&combo, Event(combo));
    EXPECT_EQ(texts.GetCurrent(), nullptr);
    EXPECT_FALSE(bubble.isVisible());
    EXPECT_FALSE(texts.isTimerRunning());

    // A deleted widget leaves the map and takes its tip with it.
    PointAt("Other");
    EXPECT_EQ(texts.GetCurrent(), &other);
    const size_t watched = texts.GetWatchedCount();
    mRoot->DeleteSmartChild(&other);
    EXPECT_EQ(texts.GetWatchedCount(), watched - 1);
    EXPECT_EQ(texts.GetCurrent(), nullptr);
    EXPECT_FALSE(texts.isTimerRunning());
    EXPECT_NE(bubble.GetExpiry(), 0u);
    Run(120);
}

TEST_F(TooltipTest, ADestroyedManagerHidesItsTipAndLeavesNoWidgetPointingAtIt)
{
    Build("<text_tooltip/>");
    SmartComponent& pad = *Find("Pad");
    auto texts = std::make_unique<TextTooltipManager>();
    texts->WatchText(&pad);
    texts->WatchText(Find("Other"));
    texts->WatchText(&pad);
    EXPECT_EQ(texts->GetWatchedCount(), 2u);
    pad.mouseEnter(Event(pad));
    ASSERT_TRUE(texts->GetOwnedBubble()->isVisible());
    JuceKestavoLib::DeclarativeUI::ISmartComponentListener* gone = texts.get();
    texts.reset();
    EXPECT_EQ(pad.GetListeners().count(gone), 0u);
    EXPECT_EQ(Find("Other")->GetListeners().count(gone), 0u);
    // Events after the manager went reach nothing.
    pad.mouseEnter(Event(pad));
    Run(60);
}

TEST_F(TooltipTest, ACurrentWidgetMissingFromTheMapIsLoggedOnceAndShowsNothing)
{
    Build("<text_tooltip/>");
    TestSupport::LogCapture log;
    TextTooltipManager& texts = Texts();
    SmartComponent& plain = *Find("Plain");
    texts.onSmartComponentMouseEnter(&plain, Event(plain));
    EXPECT_EQ(texts.GetCurrent(), &plain);
    EXPECT_TRUE(texts.isTimerRunning());
    texts.timerCallback();
    Run(120);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error,
                             "Component Plain not found in map, should never happen"));
    EXPECT_EQ(log.Count("not found in map"), 1u);
    EXPECT_FALSE(texts.GetOwnedBubble()->isVisible());
}

// Text tips in the message bar

TEST_F(TooltipTest, TextTipsGoToTheMessageBarAndItsPopupAfterTheWidgetsDelay)
{
    Build(R"(<messagemanager x="0" y="380" w="300" h="20" text-popup-active="1"
                             popup-text-color="#FF00FF00"/>)");
    MessageManager& bar = Bar();
    TextTooltipManager& texts = Texts();
    EXPECT_EQ(texts.GetTarget(), &bar);
    EXPECT_EQ(texts.GetOwnedBubble(), nullptr);

    PointAt("Pad");
    EXPECT_EQ(Description(), "Cutoff");
    EXPECT_TRUE(bar.IsPopupArmed());
    EXPECT_EQ(bar.GetPopup().GetAttachedComponent(), Find("Pad"));
    // The popup waits for the pad's 120 ms, then the next poll shows the row.
    EXPECT_TRUE(bar.GetPopup().isTimerRunning());
    EXPECT_EQ(bar.GetPopup().getTimerInterval(), 120);
    EXPECT_FALSE(bar.GetPopup().isVisible());
    ASSERT_TRUE(RunUntil([&] { return bar.GetPopup().isVisible(); }));
    EXPECT_EQ(bar.GetPopup().GetShownText(), "Cutoff");
    // The row is drawn in the bar's popup text colour, beside the pad.
    const juce::Image picture = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
    SaveTooltipPicture(picture, "tooltip-bar.png");
    const juce::Rectangle<int> pad = Find("Pad")->getBounds();
    EXPECT_GE(bar.GetPopup().getX(), pad.getRight());
    EXPECT_TRUE(bar.GetPopup().getBounds().getVerticalRange().intersects(pad.getVerticalRange()));
    EXPECT_GT(
        ComboboxTest::CountColour(picture, juce::Colour(0xFF00FF00u), bar.GetPopup().getBounds()),
        5);

    // An unwatched widget disarms the popup; leaving hides the message.
    PointAt("Plain");
    EXPECT_EQ(Description(), "");
    EXPECT_FALSE(bar.GetPopup().isVisible());
    PointAt("Other");
    EXPECT_EQ(Description(), "Resonance");
    EXPECT_EQ(bar.GetPopup().getTimerInterval(), 350);
}

TEST_F(TooltipTest, AComboBoxClickHidesTheTipAndThePopupButLeavesTheMessageBarShowing)
{
    Build(R"(<messagemanager x="0" y="380" w="300" h="20" text-popup-active="1"
                             popup-text-color="#FF00FF00"/>)");
    MessageManager& bar = Bar();
    TextTooltipManager& texts = Texts();
    ASSERT_EQ(texts.GetTarget(), &bar);
    ASSERT_TRUE(bar.isShowing());
    PointAt("Pad");
    ASSERT_TRUE(RunUntil([&] { return bar.GetPopup().isVisible(); }));
    EXPECT_EQ(Description(), "Cutoff");

    SmartComponent& combo = *Find("Combo");
    texts.onSmartComponentClicked(&combo, Event(combo));
    EXPECT_EQ(texts.GetCurrent(), nullptr);
    EXPECT_FALSE(texts.isTimerRunning());
    EXPECT_EQ(Description(), "") << "the tip is gone";
    EXPECT_FALSE(bar.GetPopup().isVisible());
    EXPECT_TRUE(bar.isVisible()) << "the bar stays";
    EXPECT_TRUE(bar.isShowing());
    Run(120);

    // The next tip shows in the bar again, with its popup.
    PointAt("Other");
    EXPECT_EQ(Description(), "Resonance");
    EXPECT_TRUE(bar.isShowing());
    ASSERT_TRUE(RunUntil([&] { return bar.GetPopup().isVisible(); }));
    EXPECT_EQ(bar.GetPopup().GetShownText(), "Resonance");
    const juce::Image picture = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
    SaveTooltipPicture(picture, "tooltip-bar-after-combo.png");
}

TEST_F(TooltipTest, BubbleAndMessageBarStillRefuseToGoTogether)
{
    EXPECT_THROW(Build("<text_tooltip/><messagemanager/>"), std::runtime_error);
}

// Parameter tips

struct DescriptionCase
{
    int mMode;
    bool mBound;
    std::string mExpected;
};

class ParamTipTest : public TooltipTest, public ::testing::WithParamInterface<DescriptionCase>
{
};

TEST_P(ParamTipTest, TheMessageFollowsShowDescription)
{
    const DescriptionCase& row = GetParam();
    const std::string settings = "show-description=\"" + std::to_string(row.mMode) + "\"";
    Build(row.mBound ? Replace(kBoundBar, "SETTINGS", settings)
                     : R"(<messagemanager x="0" y="380" w="300" h="20" )" + settings + "/>");
    ParamTooltipManager& params = Params();
    EXPECT_TRUE(params.IsWatched(Find("Knob")));
    EXPECT_FALSE(params.IsWatched(Find("Pad")));
    PointAt("Knob");
    EXPECT_EQ(params.GetCurrent(), Find("Knob"));
    EXPECT_EQ(Description(), row.mExpected);
}

INSTANTIATE_TEST_SUITE_P(Modes, ParamTipTest,
                         ::testing::Values(DescriptionCase{0, false, "Cutoff"},
                                           DescriptionCase{1, false, "Cutoff: Filter frequency"},
                                           DescriptionCase{2, false,
                                                           "Cutoff: 440 Hz [Filter frequency]"},
                                           DescriptionCase{2, true, "Filter frequency"}));

TEST_F(TooltipTest, TitlesStandAloneForEmptyTextsAndDisplayOnlyNames)
{
    Build(R"(<messagemanager x="0" y="380" w="300" h="20" show-description="1"/>)");
    // Resonance has no description: its title alone.
    PointAt("Knob2");
    EXPECT_EQ(Description(), "Resonance");

    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(Find("Knob")->GetSlot("TooltipDisplayOnlyParamName", entry));
    boost::any_cast<std::function<void(int32_t)>>(entry.value)(1);
    PointAt("Knob");
    EXPECT_EQ(Description(), "Cutoff");
}

TEST_F(TooltipTest, ThePopupSwitchSendsTheValueRecordsToThePopup)
{
    Build(R"(<messagemanager x="0" y="380" w="300" h="20" show-description="2"
                             text-color="#FFFFFFFF"/>)",
          R"(param-tooltip-popup="1" tooltip-delay-ms="60")");
    MessageManager& bar = Bar();
    PointAt("Knob");
    EXPECT_TRUE(bar.IsPopupArmed());
    EXPECT_EQ(bar.GetPopup().getTimerInterval(), 60);
    ASSERT_TRUE(RunUntil([&] { return bar.GetPopup().isVisible(); }));
    ASSERT_EQ(Params().GetPopupRows().size(), 1u);
    EXPECT_EQ(Params().GetPopupRows()[0].mValueText, "440 Hz");
    EXPECT_NE(bar.GetPopup().GetShownText().find("440 Hz"), std::string::npos);
    SaveTooltipPicture(mRoot->createComponentSnapshot(mRoot->getLocalBounds()),
                       "tooltip-param.png");

    // A widget without the switch disarms the popup.
    PointAt("Knob2");
    EXPECT_FALSE(bar.IsPopupArmed());
}

TEST_F(TooltipTest, ABoundBarWatchesTheHoveredParameterOnEveryMove)
{
    Build(Replace(kBoundBar, "SETTINGS", R"(show-description="0")"), R"(param-tooltip-popup="1")");
    auto& bar = dynamic_cast<MessageManagerControlled&>(Bar());
    ParamTooltipManager& params = Params();
    PointAt("Knob");
    EXPECT_EQ(bar.GetWatchedParamId(), kCutoff);
    EXPECT_FALSE(params.isTimerRunning());

    // Every move refreshes the watch.
    bar.WatchParameter(nullptr);
    PointAt(mRoot->getLocalPoint(Find("Knob"), juce::Point<float>(3.0f, 3.0f)));
    EXPECT_EQ(bar.GetWatchedParamId(), kCutoff);

    // Leaving a widget that is not current changes nothing.
    SmartComponent& other = *Find("Knob2");
    params.onSmartComponentMouseExit(&other, Event(other));
    EXPECT_EQ(bar.GetWatchedParamId(), kCutoff);
    EXPECT_EQ(params.GetCurrent(), Find("Knob"));

    // A drag stops the popup's delay first.
    SmartComponent& knob = *Find("Knob");
    bar.GetPopup().startTimer(1000);
    params.onSmartComponentMouseDrag(&knob, Event(knob));
    EXPECT_FALSE(bar.GetPopup().isTimerRunning());
    EXPECT_EQ(bar.GetWatchedParamId(), kCutoff);

    // Leaving the current one ends the watch and hides the message.
    PointAt("Plain");
    EXPECT_EQ(params.GetCurrent(), nullptr);
    EXPECT_EQ(bar.GetWatchedParamId(), -1);
    EXPECT_EQ(Description(), "");
}

TEST_F(TooltipTest, WidgetsAndTheBarDeletedWhileTipsArePolledLeaveNothingBehind)
{
    Build(Replace(kBoundBar, "SETTINGS", R"(text-popup-active="1")"), R"(param-tooltip-popup="1")");
    ParamTooltipManager& params = Params();
    TextTooltipManager& texts = Texts();
    PointAt("Knob");
    ASSERT_EQ(params.GetCurrent(), Find("Knob"));
    mRoot->DeleteSmartChild(Find("Knob"));
    EXPECT_EQ(params.GetCurrent(), nullptr);
    EXPECT_TRUE(params.IsWatched(Find("Knob2")));
    Run(60);

    // The text manager polls the pad while the bar it shows in goes.
    SmartComponent& pad = *Find("Pad");
    pad.mouseDrag(Event(pad));
    EXPECT_TRUE(texts.isTimerRunning());
    mRoot->DeleteSmartChild(&Bar());
    EXPECT_EQ(texts.GetTarget(), nullptr);
    EXPECT_EQ(params.GetTarget(), nullptr);
    Run(120);
    PointAt("Knob2");
    PointAt("Pad");
    mRoot->DeleteSmartChild(&pad);
    EXPECT_EQ(texts.GetCurrent(), nullptr);
    Run(60);
}

} // namespace
} // namespace Kestavo::TooltipTests
