// The MSEG preset strip built from GUI XML with its scroll buttons, slots and preset buttons as
// children, a recording local preset manager linked as its "handler" attribute links it, the
// GUI's message popup and a recording undo history. Clicks are mouse events sent to the buttons.

#include "widgets/screens/MsegPresetBrowser.h"

#include "MsegFixture.h"
#include "SignalRecorder.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <gmock/gmock.h>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::MessagePopup;
using JuceKestavoLib::MsegPresetBrowser;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Six distinct opaque colours, so that one pixel read from a picture tells which preset button
// stands in a slot. Button n gets entry (n - 1) % 6: button 4 is 0xFFC0C030, and a seventh would
// repeat the first.
constexpr uint32_t kPresetColours[] = {0xFFC03030u, 0xFF30C030u, 0xFF3030C0u,
                                       0xFFC0C030u, 0xFF30C0C0u, 0xFFC030C0u};

// Browser and Manager each come in two forms. With arguments they only write XML text for Build;
// without arguments they return the object living in the built GUI, so those forms, and the
// helpers that click or read the strip, need a Build that succeeded first.
class MsegPresetBrowserTest : public MsegFixture
{
protected:
    /**
     * The browser "B" on the selector: the scroll buttons at both ends, `slots` slots of
     * 100 x 50 from x 40 and `presets` preset buttons of 10 x 10 in the corner. Slot and
     * preset numbers listed in `skip` are left out.
     */
    static std::string Browser(int slots, int presets, const std::string& attributes = {},
                               const std::vector<int>& skip = {}, bool left = true,
                               bool right = true)
    {
        // One list serves slots and presets alike: {2} leaves out both B_Slot2 and B_Preset2.
        const auto skipped = [&skip](int n)
        { return std::find(skip.begin(), skip.end(), n) != skip.end(); };
        std::string text = R"(<msegpresetbrowser title="B" x="0" y="300" w="500" h="60" )"
                           R"(param="SEL" )" +
                           attributes + ">";
        if (left)
        {
            text += R"(<smartcomponent title="B_ScrollLeft" x="0" y="10" w="30" h="40" )"
                    R"(bg-color="#FF808080"/>)";
        }
        if (right)
        {
            text += R"(<smartcomponent title="B_ScrollRight" x="470" y="10" w="30" h="40" )"
                    R"(bg-color="#FF808080"/>)";
        }
        for (int n = 1; n <= slots; ++n)
        {
            if (!skipped(n))
            {
                // Slots start at x 40, 150, 260 and so on, 10 apart. With the browser at y 300,
                // slot 1 covers x 40 to 140 and y 305 to 355, so its middle is (90, 330), the
                // point the picture checks read, plus 110 for each further slot.
                text += R"(<smartcomponent title="B_Slot)" + std::to_string(n) + R"(" x=")" +
                        std::to_string(40 + (n - 1) * 110) + R"(" y="5" w="100" h="50"/>)";
            }
        }
        for (int n = 1; n <= presets; ++n)
        {
            if (!skipped(n))
            {
                // "#" and eight hex digits take nine characters and the terminator a tenth, so 16
                // is enough.
                char colour[16];
                std::snprintf(colour, sizeof(colour), "#%08X", kPresetColours[(n - 1) % 6]);
                // The 10 x 10 corner bounds differ from those of the slots, so a button found with
                // a slot's bounds can only have been placed there by the browser.
                text += R"(<smartcomponent title="B_Preset)" + std::to_string(n) +
                        R"(" x="0" y="0" w="10" h="10" bg-color=")" + colour + R"("/>)";
            }
        }
        return text + "</msegpresetbrowser>";
    }

    static std::string Manager(size_t presets, int failWith = 0, const std::string& handler = "B")
    {
        // The handler is the title of the component that the manager is linked to, "B" for the
        // browser above. The preset count has to equal the number of preset buttons the browser
        // finds, or the build fails.
        return R"(<localpresetmanager title="LPM" handler=")" + handler + R"(" factory-presets=")" +
               std::to_string(presets) + R"(" fail-with=")" + std::to_string(failWith) + R"("/>)";
    }

    MsegPresetBrowser& Browser() const
    {
        // The cast gives null when "B" is a component of another type; throwing then ends the test
        // with a message instead of a null dereference. A missing "B" already throws in Component.
        auto* browser = dynamic_cast<MsegPresetBrowser*>(&Component("B"));
        if (browser == nullptr)
        {
            throw std::runtime_error("no browser");
        }
        return *browser;
    }

    // Each Build makes a new builder with its own list, so the last entry belongs to the current
    // GUI. The build must have had a "localpresetmanager" action, since back() on an empty list is
    // undefined.
    RecordingLocalPresetManager& Manager() const { return *mBuilder->mManagers.back(); }

    // The preset buttons shown, as their numbers from 1.
    std::vector<int> Visible() const
    {
        std::vector<int> shown;
        // The numbers are positions in the browser's own list plus one, not read from titles. They
        // agree with the titles because the list starts at B_Preset1 and ends at the first gap.
        const auto& buttons = Browser().GetPresetButtons();
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            if (buttons[i]->isVisible())
            {
                shown.push_back(static_cast<int>(i) + 1);
            }
        }
        return shown;
    }

    std::string Enabled() const
    {
        // "LR" when both scroll buttons are enabled, with a "-" in place of a disabled one: "-R"
        // at the start of the strip, "L-" at its end.
        return std::string(Component("B_ScrollLeft").isEnabled() ? "L" : "-") +
               (Component("B_ScrollRight").isEnabled() ? "R" : "-");
    }

    // ClickOn calls the mouse handlers directly, so a disabled button receives the click too.
    // Clicks at the ends therefore test that the position itself stays in range, not just that the
    // button is greyed out.
    void Left() { ClickOn(Component("B_ScrollLeft")); }

    void Right() { ClickOn(Component("B_ScrollRight")); }

    void ClickPreset(int n) { ClickOn(Component("B_Preset" + std::to_string(n))); }

    // The selector moved by the user: its controller in the browser tells the browser.
    void Select(int item) { Browser().GetControllerChecked(0).SetValue(ItemValue(item), true); }
};

// Six presets in three slots leave first positions 0 to 3. A step of 2 does not divide that range
// evenly, so both ends must cut a step short.
TEST_F(MsegPresetBrowserTest, TheScrollButtonsMoveTheStripByTheStepAndStopAtTheEnds)
{
    ASSERT_NO_THROW(Build(Popup() + Browser(3, 6, R"(scroll-step="2")"), Manager(6)));
    MsegPresetBrowser& browser = Browser();
    EXPECT_EQ(browser.GetSlotCount(), 3u);
    EXPECT_EQ(browser.GetPresetButtons().size(), 6u);
    EXPECT_EQ(browser.GetFirstVisible(), 0u);
    EXPECT_THAT(Visible(), ElementsAre(1, 2, 3));
    EXPECT_EQ(Enabled(), "-R");

    // From 0, right gives 2, then 3 instead of 4, then stays at 3. Left gives 1, then 0 instead of
    // -1, then stays at 0; the position is unsigned, so subtracting past zero would wrap to a huge
    // number.
    const std::pair<bool, uint64_t> steps[] = {{true, 2},  {true, 3},  {true, 3},
                                               {false, 1}, {false, 0}, {false, 0}};
    for (const auto& [right, expected] : steps)
    {
        SCOPED_TRACE(std::string(right ? "right to " : "left to ") + std::to_string(expected));
        right ? Right() : Left();
        EXPECT_EQ(browser.GetFirstVisible(), expected);
        const std::vector<int> shown = Visible();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown.front(), static_cast<int>(expected) + 1);
        // Each shown button takes its slot's place, in front of the slots.
        for (size_t s = 0; s < 3; ++s)
        {
            SmartComponent& button = Component("B_Preset" + std::to_string(shown[s]));
            SmartComponent& slot = Component("B_Slot" + std::to_string(s + 1));
            EXPECT_EQ(button.getBounds(), slot.getBounds());
            // JUCE paints children with a higher index later, so a button with a lower index than
            // its slot would lie behind it.
            EXPECT_GT(browser.getIndexOfChildComponent(&button),
                      browser.getIndexOfChildComponent(&slot));
        }
    }
    EXPECT_EQ(Enabled(), "-R");
    // The loop ended at position 0. Two steps right go to 2 and then 3, the last position, where
    // only the left button stays enabled.
    Right();
    Right();
    EXPECT_EQ(Enabled(), "L-");

    // What the user sees at the end of the strip: presets 4, 5 and 6 in the three slots.
    const juce::Image shot = Picture("mseg_presets_end.png");
    for (int s = 0; s < 3; ++s)
    {
        // Entries 3, 4 and 5 are the colours of presets 4, 5 and 6.
        EXPECT_EQ(shot.getPixelAt(90 + s * 110, 330).getARGB(), kPresetColours[3 + s]) << s;
    }
}

// The step of 10 exceeds the whole range of 0 to 3, so a single click in either direction must
// land exactly on the end.
TEST_F(MsegPresetBrowserTest, AStepBeyondTheStripScrollsToItsEnds)
{
    ASSERT_NO_THROW(Build(Popup() + Browser(3, 6, R"(scroll-step="10")"), Manager(6)));
    Right();
    EXPECT_EQ(Browser().GetFirstVisible(), 3u);
    EXPECT_EQ(Enabled(), "L-");
    Left();
    EXPECT_EQ(Browser().GetFirstVisible(), 0u);
    EXPECT_EQ(Enabled(), "-R");
}

// Three presets in three slots leave 0 as the only first position, so clicks that reach the
// disabled buttons must not move the strip either.
TEST_F(MsegPresetBrowserTest, WithASlotPerPresetBothScrollButtonsAreDisabled)
{
    ASSERT_NO_THROW(Build(Popup() + Browser(3, 3), Manager(3)));
    EXPECT_EQ(Enabled(), "--");
    EXPECT_THAT(Visible(), ElementsAre(1, 2, 3));
    Right();
    Left();
    EXPECT_EQ(Browser().GetFirstVisible(), 0u);
    const juce::Image shot = Picture("mseg_presets_all.png");
    for (int s = 0; s < 3; ++s)
    {
        EXPECT_EQ(shot.getPixelAt(90 + s * 110, 330).getARGB(), kPresetColours[s]) << s;
    }
}

// Numbering is followed from 1 until a title is missing. B_Slot3 and B_Preset3 exist in the GUI
// but come after the gap, so they are not counted, and the manager must offer one preset, not two,
// for the build to pass.
TEST_F(MsegPresetBrowserTest, TheFirstGapEndsTheSlotsAndThePresets)
{
    // Slots 1 and 3, presets 1 and 3: one of each.
    ASSERT_NO_THROW(Build(Popup() + Browser(3, 3, {}, {2}), Manager(1)));
    EXPECT_EQ(Browser().GetSlotCount(), 1u);
    ASSERT_EQ(Browser().GetPresetButtons().size(), 1u);
    EXPECT_EQ(Browser().GetPresetButtons()[0], &Component("B_Preset1"));
    EXPECT_EQ(Enabled(), "--");
    // Preset 3 is no button of the browser: clicking it loads nothing.
    ClickPreset(3);
    EXPECT_TRUE(Manager().mLoads.empty());
}

TEST_F(MsegPresetBrowserTest, APresetClickLoadsIntoTheSelectedEnvelopeAsOneUndoStep)
{
    struct Case
    {
        std::string mAttributes;
        int mItem;
        int32_t mTarget;
    };

    // Item 0 is "None", so by default the target is the item less one: item 3 loads into envelope
    // index 2. With index-at-zero the item number is the target itself, so item 1 gives 1.
    const Case cases[] = {{"", 1, 0}, {"", 3, 2}, {R"(index-at-zero="true")", 1, 1}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mAttributes + " item " + std::to_string(test.mItem));
        // Assigning a fresh recorder empties the log and steps of the previous case while the
        // object keeps its address, so the pointer held by mPresets stays valid.
        mUndo = TransactionRecorder();
        ASSERT_NO_THROW(Build(Popup() + Browser(3, 6, test.mAttributes), Manager(6)));
        // Going through item 4 first makes the next selection a real change of value in every
        // case, and shows that the latest selection counts.
        Select(4);
        Select(test.mItem);
        EXPECT_EQ(Browser().GetTargetIndex(), test.mTarget);
        TestSupport::SignalRecorder signals;
        signals.Connect(Browser(), {"PresetLoaded"}, {});
        bool transactionOpenInLoad = false;
        // The hook looks at the undo system from inside the load, as the log alone cannot show
        // whether the load ran between Begin and End. It refers to a local of this pass; the next
        // pass builds a new manager without it.
        Manager().mOnLoad = [this, &transactionOpenInLoad](size_t, int32_t)
        { transactionOpenInLoad = mUndo.IsInTransaction(); };

        ClickPreset(2);
        // Presets are counted from zero towards the manager, so button 2 asks for preset 1.
        EXPECT_THAT(Manager().mLoads,
                    ElementsAre(RecordingLocalPresetManager::Load{1, test.mTarget}));
        EXPECT_TRUE(transactionOpenInLoad);
        EXPECT_THAT(signals.mFired, ElementsAre("PresetLoaded"));
        // The change has an empty description, hence the trailing space. Being recorded inside the
        // transaction, it adds no step of its own, and the history shows only the transaction's
        // name.
        EXPECT_THAT(mUndo.mLog,
                    ElementsAre("Begin MSEG Envelope : Preset Load", "Change ", "End keep=1"));
        ASSERT_EQ(mUndo.GetSize(), 1);
        EXPECT_EQ(mUndo.GetDescription(1), "MSEG Envelope : Preset Load");
        EXPECT_FALSE(mUndo.IsInTransaction());
        // Undo and redo announce the load again; the manager is not asked again.
        mUndo.Undo();
        EXPECT_EQ(signals.mFired.size(), 2u);
        mUndo.Redo();
        EXPECT_EQ(signals.mFired.size(), 3u);
        EXPECT_EQ(Manager().mLoads.size(), 1u);
        // No relayout: the strip stays where it was.
        EXPECT_THAT(Visible(), ElementsAre(1, 2, 3));
    }
}

// The value is in the model before the build and Select is not called, so the target must be read
// while the GUI is built, not only when the selector changes.
TEST_F(MsegPresetBrowserTest, TheEnvelopeSelectedWhenTheGuiOpensIsTheTarget)
{
    mModel.Parameter(kSelector).mValue = ItemValue(3);
    ASSERT_NO_THROW(Build(Popup() + Browser(3, 6), Manager(6)));
    EXPECT_EQ(Browser().GetTargetIndex(), 2);
    ClickPreset(1);
    EXPECT_THAT(Manager().mLoads, ElementsAre(RecordingLocalPresetManager::Load{0, 2}));
}

// The outer transaction's owner must be the one to end it. The click therefore leaves no Begin,
// Change or End in the log and the transaction still open, while the load and its signal happen as
// usual.
TEST_F(MsegPresetBrowserTest, ALoadInsideAnOpenTransactionAddsNoneOfItsOwn)
{
    mModel.Parameter(kSelector).mValue = ItemValue(1);
    ASSERT_NO_THROW(Build(Popup() + Browser(3, 6), Manager(6)));
    TestSupport::SignalRecorder signals;
    signals.Connect(Browser(), {"PresetLoaded"}, {});
    mUndo.BeginTransaction("Outer", false);
    ClickPreset(3);
    EXPECT_THAT(mUndo.mLog, ElementsAre("Begin Outer"));
    EXPECT_TRUE(mUndo.IsInTransaction());
    EXPECT_THAT(signals.mFired, ElementsAre("PresetLoaded"));
    EXPECT_THAT(Manager().mLoads, ElementsAre(RecordingLocalPresetManager::Load{2, 0}));
}

TEST_F(MsegPresetBrowserTest, AFailedLoadShowsTheManagersErrorAndStillClosesTheStep)
{
    ASSERT_NO_THROW(Build(Popup() + Browser(3, 6), Manager(6, 5)));
    auto& popup = dynamic_cast<MessagePopup&>(Component("MessagePopup"));
    EXPECT_EQ(Browser().GetMessagePopup(), &popup);
    EXPECT_FALSE(popup.isVisible());
    TestSupport::SignalRecorder signals;
    signals.Connect(Browser(), {"PresetLoaded"}, {});

    ClickPreset(1);
    EXPECT_TRUE(signals.mFired.empty());
    // The transaction must end even when the load fails: left open, it would make later loads
    // behave as if inside someone else's transaction and record no step.
    EXPECT_THAT(mUndo.mLog,
                ElementsAre("Begin MSEG Envelope : Preset Load", "Change ", "End keep=1"));
    EXPECT_FALSE(mUndo.IsInTransaction());
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitle()->GetText(), "Error");
    EXPECT_TRUE(popup.GetMessage()->isVisible());
    EXPECT_EQ(popup.GetMessage()->GetText(), "Could not read file.");
    auto& slot = popup.GetButtonSlot(0);
    ASSERT_NE(slot.mButton, nullptr);
    EXPECT_EQ(slot.mButton->GetText(), "Ok");
    EXPECT_TRUE(slot.mButton->isVisible());
    // The callback is asserted first because the next line calls it. It returns true, and the slot
    // is marked as closing the popup.
    ASSERT_TRUE(slot.mCallback);
    EXPECT_TRUE(slot.mCallback());
    EXPECT_TRUE(slot.mCloses);
    Picture("mseg_presets_error.png");

    // A code without text hides the message.
    Manager().mFailureCode = 42;
    // The popup is still open from the first click, so this checks the message label alone: it
    // must be hidden, not left showing the earlier error.
    ClickPreset(2);
    EXPECT_FALSE(popup.GetMessage()->isVisible());
}

TEST_F(MsegPresetBrowserTest, DeclarationErrorsFailTheBuildWithTheirMessage)
{
    // Each entry holds the components and the actions in one string, parted by a bar. Nothing
    // after the bar means a GUI without actions, which gives the case of no linked manager.
    const std::pair<std::string, std::string> cases[] = {
        {Popup() + Browser(3, 6, {}, {}, false, true) + "|" + Manager(6),
         "Mseg Preset Browser : No left scroll button defined"},
        {Popup() + Browser(3, 6, {}, {}, true, false) + "|" + Manager(6),
         "Mseg Preset Browser : No right scroll button defined"},
        {Popup() + Browser(3, 6) + "|", "Mseg Preset Browser : no manager linked."},
        {Popup() + Browser(3, 6) + "|" + Manager(5),
         "Mseg Preset Browser : Number of buttons and presets don't match."},
        {Browser(3, 6) + "|" + Manager(6), "Mandatory component MessagePopup not found."},
        {Popup() + Browser(3, 6, R"(scroll-step="two")") + "|" + Manager(6), "two"},
        {Popup() + Browser(3, 6, R"(scroll-step="-1")") + "|" + Manager(6),
         "attribute scroll-step out of range"},
    };
    for (const auto& [gui, error] : cases)
    {
        // The split is at the first bar, so the component XML must not contain one.
        const size_t bar = gui.find('|');
        SCOPED_TRACE(error);
        // A build that succeeds returns an empty string, which holds none of the messages, so a
        // missing error fails the check as well.
        EXPECT_THAT(BuildError(gui.substr(0, bar), gui.substr(bar + 1)), HasSubstr(error));
    }
}

// The defaults are a step of 1 and no index-at-zero. The style asks for 3 and 1, both different
// from the defaults, so a value taken from it would show.
TEST_F(MsegPresetBrowserTest, TheStepAndTheIndexingComeFromTheNodeAlone)
{
    ASSERT_NO_THROW(Build(Popup() + Browser(3, 6), Manager(6)));
    EXPECT_EQ(Browser().GetScrollStep(), 1u);
    EXPECT_FALSE(Browser().IsIndexAtZero());
    ASSERT_NO_THROW(
        Build(Popup() + Browser(3, 6, R"(scroll-step="4" index-at-zero="1")"), Manager(6)));
    EXPECT_EQ(Browser().GetScrollStep(), 4u);
    EXPECT_TRUE(Browser().IsIndexAtZero());
    // A style sets neither.
    ASSERT_NO_THROW(
        Build(Popup() + Browser(3, 6, R"(predefined-style="Strip")"), Manager(6),
              R"(<predefined-style title="Strip" scroll-step="3" index-at-zero="1"/>)"));
    EXPECT_EQ(Browser().GetScrollStep(), 1u);
    EXPECT_FALSE(Browser().IsIndexAtZero());
}

// Deleting one preset button makes the browser drop its whole set: the list becomes empty and both
// scroll buttons null, although the other components still exist as its children and can still be
// clicked.
TEST_F(MsegPresetBrowserTest, AButtonDeletedWhileTheBrowserLivesIsForgotten)
{
    ASSERT_NO_THROW(Build(Popup() + Browser(3, 6), Manager(6)));
    MsegPresetBrowser& browser = Browser();
    browser.DeleteSmartChild(&Component("B_Preset2"));
    EXPECT_TRUE(browser.GetPresetButtons().empty());
    EXPECT_EQ(browser.GetLeftButton(), nullptr);
    EXPECT_EQ(browser.GetRightButton(), nullptr);
    // Nothing the browser forgot is touched again: clicks, layout, and its destruction.
    Right();
    ClickPreset(1);
    // The narrower width brings a real change of size, and the explicit layout follows, so both
    // run with no buttons known to the browser.
    browser.setBounds(0, 300, 480, 60);
    browser.LayoutChildren();
    EXPECT_TRUE(Manager().mLoads.empty());
    // A forgotten button is deleted next, then the browser itself with its remaining children;
    // neither may reach a pointer to a button already gone.
    browser.DeleteSmartChild(&Component("B_ScrollLeft"));
    mRoot.DeleteSmartChild(&browser);
    EXPECT_EQ(mBuilder->Find("B"), nullptr);
}
} // namespace
} // namespace Kestavo::ScreensTest
