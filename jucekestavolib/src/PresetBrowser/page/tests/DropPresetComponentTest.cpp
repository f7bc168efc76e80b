/*
 * Builds a browser page with drop components added to it, starts drags of rows from the result
 * list, and calls the drop components' drag handlers directly. The tests then check the emitted
 * signals, overlay colours, painted pixels, log text and timer state. The fixture's page has to be
 * built before a component can be looked up by title, and rows have to be dragged before the list
 * can serve as a source with presets. The drop groups get no calls of their own: they react to
 * what is sent to the drop component nested inside them.
 */
#include "PresetBrowser/page/DropPresetComponent.h"

#include "DeclarativeUI/components/DropComponentMouseGroup.h"
#include "PageTestSupport.h"

#include <gtest/gtest.h>

// Drop components built from GUI XML beside the browser's result list, inside a drag-and-drop
// container window under the suite's Xvfb: the list starts real drags of its rows and the drop
// components are handed the drag's details as the container hands them over.

using namespace Kestavo;
using namespace Kestavo::PageTest;
using JuceKestavoLib::DropPresetComponent;
using JuceKestavoLib::DeclarativeUI::DropComponentMouseGroup;
using Details = juce::DragAndDropTarget::SourceDetails;

namespace
{
// These two must stay equal to the fg_drag_color and bg-color that Build writes for "Drop 2",
// since the overlay and pixel checks compare against them.
constexpr uint32_t kHighlight = 0xFF00C040u;
constexpr uint32_t kRest = 0xFF112233u;

/** A preset drag source that drags one entry without a file. */
class PathlessSource : public juce::Component, public JuceKestavoLib::IPresetDragSource
{
public:
    // The empty path is what separates this source from a list with a dragged row.
    std::string GetDraggedPresetPath() override { return {}; }

    std::vector<JuceKestavoLib::DraggedPreset> GetDraggedPresets() override { return {}; }

    // Reports one entry although the list above is empty, so a drop counts as a single-preset drag
    // and reaches the handling of the path.
    int32_t GetDraggedPresetCount() override { return 1; }
};

class DropPresetComponentTest : public PageFixture
{
protected:
    DropPresetComponentTest()
    {
        // Large enough for the added elements: "Plain" ends at x 600 and the groups end at y 440.
        mWindow.setBounds(0, 0, 600, 500);
        mWindow.addAndMakeVisible(mPage.Root());
    }

    // Members of this class are destroyed before those of the base, so mWindow goes before mPage.
    // Detaching here separates the page from the window while both still exist.
    ~DropPresetComponentTest() override { mWindow.removeChildComponent(&mPage.Root()); }

    void SetUp() override
    {
        // Runs after the constructors of the fixture. A fatal failure in SetUp makes googletest
        // skip the test body, so without a display the reason is reported once, not as a string of
        // failed expectations.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
    }

    /** The page with the drop components: "Drop 2" (slot from a constant) inside the groups
        "Outer" and "Inner", "Drag Only" and "Plain" (no highlight colour). */
    PresetBrowserResultList& Build()
    {
        std::string page = TestSupport::PresetBrowserFixture::PageXml();
        const std::string drops =
            R"(<dropcomponentmousegroup title="Outer" x="0" y="340" w="400" h="100">)"
            R"(<dropcomponentmousegroup title="Inner" x="0" y="0" w="400" h="100">)"
            R"(<droppresetcomponent title="Drop 2" slot="PART_SLOT" x="0" y="0" w="100" )"
            R"(h="50" bg-color="#FF112233" fg_drag_color="#FF00C040"/>)"
            R"(</dropcomponentmousegroup></dropcomponentmousegroup>)"
            R"(<droppresetcomponent title="Drag Only" predefined-style="DragOnlyStyle" )"
            R"(x="400" y="340" w="100" h="50" bg-color="#FF445566"/>)"
            R"(<droppresetcomponent title="Plain" x="500" y="340" w="100" h="50" )"
            R"(bg-color="#FF445566"/>)";
        // Places the new elements just before the popup element. If the page had no such element,
        // find would give npos and insert would throw std::out_of_range, so the test cannot go on
        // with a page that lacks the drop components.
        page.insert(page.find("<message-popup"), drops);
        // The style says drag_only="0" on purpose: the component must become drag-only because the
        // attribute is present, not because of its value. The document is kept in a member because
        // the builder is given a pointer to its node.
        mStyle = ParseXmlString(R"(<predefined-style title="DragOnlyStyle" drag_only="0" )"
                                R"(fg_drag_color="#FFFF0000"/>)");
        mPage.BuildWithBuilder(page,
                               [this](TestSupport::TestUiBuilder& builder)
                               {
                                   // The constant and the style are registered through the builder
                                   // callback because the page XML refers to both by name.
                                   builder.GetShared().SetStringConstant("PART_SLOT", "2");
                                   builder.GetShared().AddPredefinedStyle("DragOnlyStyle",
                                                                          mStyle->mFirstNode);
                               });
        // Rows exist only once the list is filled, and the tests find theirs by preset name, so
        // this comes after the build.
        auto& list = mPage.Get<PresetBrowserResultList>("PRL Body");
        mPage.FillResults(list);
        return list;
    }

    DropPresetComponent& Drop(const std::string& name)
    {
        return mPage.Get<DropPresetComponent>(name);
    }

    /** A real drag of the rows from the list (selected first when several). */
    void DragRows(PresetBrowserResultList& list, const Rows& rows)
    {
        // The drag takes its presets from the selection, so the rows are selected before the mouse
        // event is sent.
        list.SetSelection(rows, false);
        const int32_t rh = list.GetRowHeight();
        // The press point is the vertical middle of the first row given: with a row height of 20,
        // row 3 gives 3 * 20 + 10 = 70. The event below lies 8 pixels further down and carries
        // this point as its mouse-down position, so no separate mouseDown is sent.
        const juce::Point<float> press{200.0f, static_cast<float>(rows.front() * rh + rh / 2)};
        list.mouseDrag(MouseAt(list, press + juce::Point<float>(0.0f, 8.0f), {}, 0, press));
    }

    // The default position is deliberately not (0, 0), because an exit at that point has a meaning
    // of its own for the drop groups.
    static Details From(juce::Component& source, juce::Point<int> at = {5, 5})
    {
        return Details("presets", &source, at);
    }

    /** The component painted alone; the colour at its centre. */
    static juce::Colour CentreColour(juce::Component& component)
    {
        // A software image lets the pixel be read back directly. For a 100 by 50 component the
        // sampled point is (50, 25).
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                          juce::SoftwareImageType());
        {
            // The graphics context lives in its own scope so that drawing is finished before the
            // pixel is read. The opaque black underneath gives translucent or absent painting a
            // defined result.
            juce::Graphics g(image);
            g.fillAll(juce::Colours::black);
            component.paintEntireComponent(g, true);
        }
        return image.getPixelAt(component.getWidth() / 2, component.getHeight() / 2);
    }

    DragWindow mWindow;
    std::unique_ptr<XmlDocument> mStyle;
};

TEST_F(DropPresetComponentTest, TheElementGivesPartDragOnlyAndColours)
{
    Build();
    DropPresetComponent& drop = Drop("Drop 2");
    EXPECT_EQ(drop.GetPart(), 2) << "the constant substituted";
    EXPECT_FALSE(drop.IsDragOnly());
    EXPECT_EQ(drop.GetHighlightColour().getARGB(), kHighlight);
    EXPECT_EQ(drop.GetRestColour().getARGB(), kRest) << "the background, after its children";
    EXPECT_EQ(drop.GetOverlayColour().getARGB(), DropPresetComponent::kNoColour);
    EXPECT_EQ(drop.GetFadeSteps(), 10);
    EXPECT_TRUE(drop.IsDropEnabled());

    // Has a bg-color in the XML, yet its rest colour stays kNoColour: a drag-only component takes
    // no rest colour from its background.
    DropPresetComponent& dragOnly = Drop("Drag Only");
    EXPECT_TRUE(dragOnly.IsDragOnly()) << "from the style, whatever its value";
    EXPECT_EQ(dragOnly.GetHighlightColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(dragOnly.GetRestColour().getARGB(), DropPresetComponent::kNoColour);
    // No slot attribute is given, which leaves the part at 0.
    EXPECT_EQ(Drop("Plain").GetPart(), 0);
    EXPECT_EQ(Drop("Plain").GetHighlightColour().getARGB(), DropPresetComponent::kNoColour);
}

TEST_F(DropPresetComponentTest, ASlotThatIsNoNumberFailsTheBuild)
{
    // No constant is registered for these builds, so "SLOT" stays plain text and fails like "x1".
    for (const char* slot : {"x1", "", "SLOT"})
    {
        std::string page = TestSupport::PresetBrowserFixture::PageXml();
        page.insert(page.find("<message-popup"),
                    std::string(R"(<droppresetcomponent title="Bad" x="0" y="0" w="10" h="10" )") +
                        "slot=\"" + slot + "\"/>");
        EXPECT_ANY_THROW(mPage.Build(page)) << slot;
    }
    // "3rd" starts with a number: part 3.
    std::string page = TestSupport::PresetBrowserFixture::PageXml();
    page.insert(page.find("<message-popup"),
                R"(<droppresetcomponent title="Third" x="0" y="0" w="10" h="10" slot="3rd"/>)");
    mPage.Build(page);
    EXPECT_EQ(Drop("Third").GetPart(), 3);
}

TEST_F(DropPresetComponentTest, ADropEmitsThePresetsPathAndPart)
{
    PresetBrowserResultList& list = Build();
    DropPresetComponent& drop = Drop("Drop 2");
    std::vector<std::pair<std::string, int32_t>> loads;
    TestSupport::SignalOf<void(const std::string&, int32_t)>(drop, "SlotToLoad")
        ->connect([&loads](const std::string& path, int32_t part)
                  { loads.emplace_back(path, part); });
    TestSupport::SignalRecorder signals;
    // DragEnteredOnDragOnly is recorded as well, so the exact comparison below also proves that a
    // component with a part does not emit it.
    signals.Connect(drop, {"DragEnter", "DragExit"}, {"DragIsOver", "DragEnteredOnDragOnly"});

    DragRows(list, {Row("Pad 3")});
    const std::string path = list.GetDraggedPresetPath();
    // Without a path the drop would emit nothing, and the checks below would fail for a misleading
    // reason.
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(drop.isInterestedInDragSource(From(list)));
    drop.itemDragEnter(From(list));
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"DragEnter", "DragIsOver(1)"}));
    EXPECT_EQ(drop.GetOverlayColour().getARGB(), kHighlight);
    EXPECT_EQ(CentreColour(drop).getARGB(), kHighlight) << "painted over the background";

    TestSupport::LogCapture log;
    drop.itemDropped(From(list));
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], std::make_pair(path, int32_t{2}));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Notice, "drop on slot 2 preset " + path))
        << log.Dump();
    // After a drop the overlay takes the rest colour; it does not return to the kNoColour it had
    // before the first drag.
    EXPECT_EQ(drop.GetOverlayColour().getARGB(), kRest);

    // A source that is no preset list is ignored; a list with nothing dragged gives no path.
    juce::Component stranger;
    EXPECT_FALSE(drop.isInterestedInDragSource(From(stranger)));
    // Removes the enter signals recorded above, so that an empty record means the stranger caused
    // none.
    signals.mFired.clear();
    drop.itemDragEnter(From(stranger));
    drop.itemDropped(From(stranger));
    EXPECT_TRUE(signals.mFired.empty());
    EXPECT_EQ(loads.size(), 1u);

    // A preset source without a path: the drop is logged and emits nothing.
    PathlessSource pathless;
    // A new capture begun after the first drop, so the text is looked for in what the pathless
    // drop logs.
    TestSupport::LogCapture empty;
    drop.itemDropped(From(pathless));
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_TRUE(empty.Contains("gui", LogLevel::Notice, "drop on slot 2 preset ")) << empty.Dump();
    EXPECT_EQ(drop.GetOverlayColour().getARGB(), kRest);
}

TEST_F(DropPresetComponentTest, TwoRowsAreForDragOnlyComponentsAlone)
{
    PresetBrowserResultList& list = Build();
    DropPresetComponent& drop = Drop("Drop 2");
    DropPresetComponent& dragOnly = Drop("Drag Only");
    TestSupport::SignalRecorder dropSignals;
    dropSignals.Connect(drop, {"DragEnter"}, {"DragIsOver"});
    TestSupport::SignalRecorder onlySignals;
    onlySignals.Connect(dragOnly, {"DragEnter", "DragExit"},
                        {"DragIsOver", "DragEnteredOnDragOnly"});
    std::vector<std::string> loads;
    TestSupport::SignalOf<void(const std::string&, int32_t)>(dragOnly, "SlotToLoad")
        ->connect([&loads](const std::string& path, int32_t) { loads.push_back(path); });

    DragRows(list, {Row("Pad 3"), Row("Pad 1")});
    ASSERT_EQ(list.GetDraggedPresetCount(), 2);
    EXPECT_FALSE(drop.isInterestedInDragSource(From(list)));
    // Called despite the refusal above: the handler has to reject two rows by itself, not rely on
    // the container asking first.
    drop.itemDragEnter(From(list));
    EXPECT_TRUE(dropSignals.mFired.empty());
    EXPECT_EQ(drop.GetOverlayColour().getARGB(), DropPresetComponent::kNoColour);

    // Sampled before the drag enters, as the reference for the unchanged painting below.
    const juce::Colour before = CentreColour(dragOnly);
    EXPECT_TRUE(dragOnly.isInterestedInDragSource(From(list)));
    dragOnly.itemDragEnter(From(list));
    EXPECT_EQ(onlySignals.mFired,
              (std::vector<std::string>{"DragEnter", "DragIsOver(1)", "DragEnteredOnDragOnly(1)"}));
    EXPECT_EQ(CentreColour(dragOnly), before) << "drag-only paints nothing";
    // The drag-only component reacts to entering but never passes a preset on, so SlotToLoad stays
    // silent.
    dragOnly.itemDropped(From(list));
    EXPECT_TRUE(loads.empty());
    dragOnly.StartDraggingPreset();
    EXPECT_FALSE(dragOnly.isTimerRunning()) << "no flash in drag-only mode";
}

TEST_F(DropPresetComponentTest, DisablingMakesEveryDragHandlerANoOp)
{
    PresetBrowserResultList& list = Build();
    DropPresetComponent& drop = Drop("Drop 2");
    TestSupport::SignalRecorder signals;
    signals.Connect(drop, {"DragEnter", "DragExit"}, {"DragIsOver"});
    const auto disable = TestSupport::SlotOf<void(int32_t)>(drop, "DisableDropPreset");
    ASSERT_TRUE(disable);
    DragRows(list, {Row("Key 2")});
    // Entered while still enabled, so that the highlight is showing and disabling has something to
    // hide.
    drop.itemDragEnter(From(list));
    const juce::Colour background = juce::Colour(kRest);

    disable(1);
    EXPECT_FALSE(drop.IsDropEnabled());
    EXPECT_EQ(CentreColour(drop), background) << "the overlay is hidden";
    // Drops the signals of the enter above; from here to the check, the handlers run while
    // disabled.
    signals.mFired.clear();
    drop.itemDragEnter(From(list));
    drop.itemDragExit(From(list, {0, 0}));
    drop.itemDropped(From(list));
    TestSupport::SlotOf<void()>(drop, "StartDraggingPreset")();
    EXPECT_TRUE(signals.mFired.empty());
    EXPECT_FALSE(drop.isTimerRunning());

    disable(0);
    EXPECT_TRUE(drop.IsDropEnabled());
    // The same exit call that was swallowed while disabled now emits its signals.
    drop.itemDragExit(From(list, {0, 0}));
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"DragExit", "DragIsOver(0)"}));
    // A negative value does not disable, so the argument is not a plain non-zero test: 1 disables,
    // 0 and -4 leave the component enabled.
    disable(-4);
    EXPECT_TRUE(drop.IsDropEnabled());
}

TEST_F(DropPresetComponentTest, TheStartOfDragFlashFadesInTenSteps)
{
    PresetBrowserResultList& list = Build();
    DropPresetComponent& drop = Drop("Drop 2");
    TestSupport::SlotOf<void()>(drop, "StartDraggingPreset")();
    EXPECT_TRUE(drop.isTimerRunning());
    // The first tick comes after 10 ms, and later ones are 100 ms apart, as the loop checks.
    EXPECT_EQ(drop.getTimerInterval(), 10);
    std::vector<int> alphas;
    for (int tick = 0; tick < 12; ++tick)
    {
        // Ticks are called by hand, so the fade is stepped without waiting for the clock.
        drop.timerCallback();
        alphas.push_back(drop.GetOverlayColour().getAlpha());
        // The twelfth tick stops the timer, so there is no running interval left to compare.
        if (tick < 11)
        {
            EXPECT_EQ(drop.getTimerInterval(), 100) << tick;
        }
        // Only the alpha fades; the red, green and blue parts stay those of the highlight, even at
        // alpha 0.
        EXPECT_EQ(drop.GetOverlayColour().getARGB() & 0x00FFFFFFu, kHighlight & 0x00FFFFFFu);
    }
    // Each value is 255 * (10 - n) / 10 rounded, with n counted from 0: n = 1 gives 229.5, so 230,
    // and n = 10 gives 0. The last 0 belongs to the tick that ends the flash.
    EXPECT_EQ(alphas, (std::vector<int>{255, 230, 204, 179, 153, 128, 102, 77, 51, 26, 0, 0}));
    EXPECT_FALSE(drop.isTimerRunning()) << "the tick after alpha 0 ends the flash";

    // A drag entering during the flash stops it and shows the full colour.
    drop.StartDraggingPreset();
    // Two ticks are needed, because the first still shows alpha 255 and only the second lowers it
    // to 230.
    drop.timerCallback();
    drop.timerCallback();
    EXPECT_LT(drop.GetOverlayColour().getAlpha(), 255);
    DragRows(list, {Row("Key 3")});
    drop.itemDragEnter(From(list));
    EXPECT_FALSE(drop.isTimerRunning());
    EXPECT_EQ(drop.GetOverlayColour().getARGB(), kHighlight);
}

TEST_F(DropPresetComponentTest, WithoutAHighlightColourHoveringPaintsNothing)
{
    PresetBrowserResultList& list = Build();
    DropPresetComponent& plain = Drop("Plain");
    const juce::Colour before = CentreColour(plain);
    DragRows(list, {Row("Key 1")});
    // The enter is handled, but with no fg_drag_color the overlay stays kNoColour and the painted
    // pixel does not change.
    plain.itemDragEnter(From(list));
    EXPECT_EQ(plain.GetOverlayColour().getARGB(), DropPresetComponent::kNoColour);
    EXPECT_EQ(CentreColour(plain), before);
}

TEST_F(DropPresetComponentTest, NestedDropGroupsEnterOnceHoweverOftenTheDragReenters)
{
    PresetBrowserResultList& list = Build();
    DropPresetComponent& drop = Drop("Drop 2");
    auto& outer = mPage.Get<DropComponentMouseGroup>("Outer");
    auto& inner = mPage.Get<DropComponentMouseGroup>("Inner");
    TestSupport::SignalRecorder outerSignals;
    outerSignals.Connect(outer, {"ItemDragEnterVoid", "ItemDragExitVoid"}, {"ItemDragIsOverGroup"});
    TestSupport::SignalRecorder innerSignals;
    innerSignals.Connect(inner, {"ItemDragEnterVoid"}, {"ItemDragIsOverGroup"});
    DragRows(list, {Row("Key 5")});

    for (int i = 0; i < 3; ++i)
    {
        drop.itemDragEnter(From(list));
        // An exit at a point other than (0, 0) does not count as leaving the groups, so the second
        // and third enter find them already entered and emit nothing new.
        drop.itemDragExit(From(list, {12, 7}));
    }
    EXPECT_TRUE(outer.IsDragOver());
    EXPECT_TRUE(inner.IsDragOver());
    EXPECT_EQ(outerSignals.mFired,
              (std::vector<std::string>{"ItemDragEnterVoid", "ItemDragIsOverGroup(1)"}));
    EXPECT_EQ(innerSignals.mFired,
              (std::vector<std::string>{"ItemDragEnterVoid", "ItemDragIsOverGroup(1)"}));

    // Only an exit at (0, 0) leaves the groups.
    drop.itemDragExit(From(list, {0, 0}));
    EXPECT_FALSE(outer.IsDragOver());
    EXPECT_FALSE(inner.IsDragOver());
    // Only the last entry is compared; ItemDragExitVoid is recorded too, and the group's state
    // signal comes after it.
    EXPECT_EQ(outerSignals.mFired.back(), "ItemDragIsOverGroup(0)");
}
} // namespace
