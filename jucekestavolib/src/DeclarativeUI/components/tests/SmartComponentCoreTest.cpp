/*
 * Builds small SmartComponent trees and checks the resulting bounds, alpha, visibility, text,
 * child lists and transforms. Layout rules run as a table of before and after rectangles, while
 * the other tests set up their own components on the stack. Most effects are observed indirectly:
 * signals through a recorder's list of strings, listener calls through a shared journal, and
 * errors through a log capture. Lifetimes matter throughout, because components and listeners hold
 * pointers to each other and several tests destroy one side first on purpose.
 */
#include "LogCapture.h"
#include "SmartComponentTestSupport.h"
#include "graphics/GLRenderContext.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SmartTest;
using Kestavo::JuceKestavoLib::GLRenderContext;

namespace
{
class SmartComponentCoreTest : public ::testing::Test
{
protected:
    // JUCE components need the message manager. GoogleTest builds a new fixture for each test, so
    // JUCE starts before the test body and shuts down after the body's local components are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
};

// One row of the layout table: a child is placed in a parent, the parent changes size, and the
// child must end at mChildAfter.
struct LayoutCase
{
    // Printed when the row fails, since the rectangles alone do not tell which mode was tested.
    const char* mName;
    // A plain integer, so that a row can also hold a mode that has no constant, such as 7.
    int32_t mMode;
    juce::Rectangle<int> mParentBefore;
    juce::Rectangle<int> mChildBefore;
    juce::Rectangle<int> mParentAfter;
    juce::Rectangle<int> mChildAfter;
};

// The proportional row shows the rule: x is 50 of 200, a quarter, so it becomes 100 of 400, and y
// is 10 of 100, a tenth, so it becomes 30 of 300. In the last row the fraction 2000000000 / 1
// times 4000 is far beyond an int, so the child keeps its old bounds. Without a context, plain
// scaling works as a factor of 1.
const LayoutCase kLayoutCases[] = {
    {"proportional",
     SmartComponent::kResizeProportional,
     {0, 0, 200, 100},
     {50, 10, 100, 20},
     {0, 0, 400, 300},
     {100, 30, 200, 60}},
    {"fixed",
     SmartComponent::kResizeFixed,
     {0, 0, 200, 100},
     {50, 10, 100, 20},
     {0, 0, 400, 300},
     {50, 10, 100, 20}},
    {"scaled without context",
     SmartComponent::kResizeScaled,
     {0, 0, 200, 100},
     {5, 10, 100, 20},
     {0, 0, 400, 300},
     {5, 10, 100, 20}},
    // Half of the stored size, rounded half up: 5 gives 3.
    {"desktop-scaled without context",
     SmartComponent::kResizeDesktopScaled,
     {0, 0, 200, 100},
     {5, 10, 100, 21},
     {0, 0, 400, 300},
     {3, 5, 50, 11}},
    {"unknown mode", 7, {0, 0, 200, 100}, {50, 10, 100, 20}, {0, 0, 400, 300}, {50, 10, 100, 20}},
    // Bad input: no fraction of a zero-size parent, none that does not fit an int.
    {"zero-size parent",
     SmartComponent::kResizeProportional,
     {0, 0, 0, 0},
     {7, 8, 30, 40},
     {0, 0, 400, 300},
     {7, 8, 30, 40}},
    {"huge fraction",
     SmartComponent::kResizeProportional,
     {0, 0, 1, 1},
     {2000000000, 8, 30, 40},
     {0, 0, 4000, 300},
     {2000000000, 8, 30, 40}},
};

// TEST_P needs both bases: the fixture keeps JUCE running and WithParamInterface supplies
// GetParam().
class SmartComponentLayoutTest : public SmartComponentCoreTest,
                                 public ::testing::WithParamInterface<LayoutCase>
{
};
} // namespace

TEST_P(SmartComponentLayoutTest, ChildrenFollowTheirResizeMode)
{
    const LayoutCase& row = GetParam();
    SmartComponent parent("P");
    // The parent gets its size before the child is added, because the child's fractions are
    // relative to that size.
    parent.setBounds(row.mParentBefore);
    SmartComponent* child = AddChild(parent, "A", row.mChildBefore);
    // The mode has to be in place before the parent changes size, as that change triggers the
    // layout being checked.
    child->SetResizeMode(row.mMode);
    parent.setBounds(row.mParentAfter);
    EXPECT_EQ(child->getBounds(), row.mChildAfter) << row.mName;
}

// Each table row becomes a test of its own, so a new case only needs a new row.
INSTANTIATE_TEST_SUITE_P(Modes, SmartComponentLayoutTest, ::testing::ValuesIn(kLayoutCases));

TEST_F(SmartComponentCoreTest, ScaledAndDesktopScaledModesReadTheRenderContext)
{
    // Declared before the parent and so destroyed after it, because the parent is given the
    // address of this context.
    GLRenderContext context;
    context.SetRenderScale(2.0f);
    context.SetDesktopScale(3.0f);
    SmartComponent parent("P");
    parent.SetGLContext(&context);
    parent.setBounds(0, 0, 200, 100);
    SmartComponent* scaled = AddChild(parent, "S", {5, 10, 20, 30});
    scaled->SetResizeMode(SmartComponent::kResizeScaled);
    SmartComponent* desktop = AddChild(parent, "D", {5, 10, 20, 30});
    desktop->SetResizeMode(SmartComponent::kResizeDesktopScaled);
    // JUCE calls resized() only when the size really changes, so one extra pixel is enough to
    // force a layout with the modes set above.
    parent.setBounds(0, 0, 201, 100);
    EXPECT_EQ(scaled->getBounds(), juce::Rectangle<int>(10, 20, 40, 60));
    // The desktop factor comes out at 1.5 here: 5 gives 7.5, rounded up to 8, and 10, 20 and 30
    // give 15, 30 and 45.
    EXPECT_EQ(desktop->getBounds(), juce::Rectangle<int>(8, 15, 30, 45));
    // The parent's own bounds are multiplied by the render scale of 2, so the width of 201 becomes
    // 402.
    EXPECT_EQ(parent.GetScaledBounds(), juce::Rectangle<int>(0, 0, 402, 200));
}

TEST_F(SmartComponentCoreTest, AlphaReachesEveryDescendantAndStillDescendsWhenUnchanged)
{
    // Counts how often JUCE reports a changed alpha, which it does only when the stored value
    // differs from the new one.
    struct Counting : SmartComponent
    {
        using SmartComponent::SmartComponent;

        void alphaChanged() override
        {
            ++mChanges;
            // The base version still runs, so that counting does not replace the component's own
            // reaction.
            SmartComponent::alphaChanged();
        }

        int mChanges = 0;
    };

    Counting root("root");
    root.setBounds(0, 0, 100, 100);
    auto* child = new Counting("child");
    root.addChildComponent(child);
    // The JUCE hierarchy and the list of smart children are separate, so each child is joined to
    // both.
    root.AddSmartChild(child);
    auto* grandChild = new Counting("grandchild");
    child->addChildComponent(grandChild);
    child->AddSmartChild(grandChild);

    root.SetAlpha(0.5f, true);
    for (Counting* c : {&root, child, grandChild})
    {
        // JUCE keeps alpha in 8 bits: 0.5 times 255 is 127.5, stored as 128. Comparing in steps of
        // 1/255 avoids a false mismatch with 0.5.
        EXPECT_EQ(juce::roundToInt(c->getAlpha() * 255.0f), 128) << c->getName();
        EXPECT_EQ(c->mChanges, 1);
    }
    // Puts the grandchild out of step, so that the repeated call on the root has something visible
    // to correct although the root's own alpha stays the same.
    grandChild->setAlpha(1.0f);
    root.SetAlpha(0.5f, true);
    EXPECT_EQ(root.mChanges, 1) << "same alpha: no notification";
    EXPECT_EQ(juce::roundToInt(grandChild->getAlpha() * 255.0f), 128) << "but it still descends";

    const auto slot = SlotOf<void(int32_t)>(root, "SetAlpha");
    ASSERT_TRUE(slot);
    // The slot takes alpha in the range 0 to 255, not 0 to 1.
    slot(64);
    EXPECT_EQ(juce::roundToInt(root.getAlpha() * 255.0f), 64);
    EXPECT_EQ(juce::roundToInt(child->getAlpha() * 255.0f), 128) << "the slot leaves children";
}

TEST_F(SmartComponentCoreTest, VisibilityVotesAndTheSignalsThatReportTheRequest)
{
    std::vector<std::string> journal;
    SmartComponent component("C");
    JournalListener first("first", journal);
    JournalListener second("second", journal);
    component.AddListener(&first);
    component.AddListener(&second);
    SignalRecorder recorder;
    // Signal names are grouped by signature: the first list takes no argument and is recorded as
    // the bare name, the second carries an integer that is recorded in brackets.
    recorder.Connect(component,
                     {"IsVisible", "IsNotVisible", "SwitchToVisible", "SwitchToNotVisible"},
                     {"VisibilityChanged"});

    // One refusal is enough to keep the component hidden, yet the signals below still fire with 1,
    // because they report what was asked for and not the outcome.
    first.mAllowVisibility = false;
    component.setVisible(true);
    EXPECT_FALSE(component.isVisible()) << "refused";
    EXPECT_EQ(journal.size(), 2u) << "both listeners are asked although the first refused";
    EXPECT_EQ(recorder.mFired,
              (std::vector<std::string>{"VisibilityChanged(1)", "IsVisible", "SwitchToVisible"}));

    first.mAllowVisibility = true;
    recorder.mFired.clear();
    component.setVisible(true);
    EXPECT_TRUE(component.isVisible());
    component.setVisible(false);
    EXPECT_EQ(recorder.mFired, (std::vector<std::string>{"VisibilityChanged(1)", "IsVisible",
                                                         "SwitchToVisible", "VisibilityChanged(0)",
                                                         "IsNotVisible", "SwitchToNotVisible"}));

    // The toggle works from the current state: the component was just hidden, so the first call
    // shows it and the second hides it again.
    const auto toggle = SlotOf<void()>(component, "OpenOrCloseVoid");
    toggle();
    EXPECT_TRUE(component.isVisible());
    toggle();
    EXPECT_FALSE(component.isVisible());
    SlotOf<void(const std::string&)>(component, "OpenComponent")("anything");
    EXPECT_TRUE(component.isVisible());
}

TEST_F(SmartComponentCoreTest, FitHeightToTextUpdatesTheParentsEntry)
{
    SmartComponent parent("P");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent* label = AddChild(parent, "L", {10, 10, 80, 10});
    label->SetFitPadding(4);
    // The fractional size makes the rounding visible: 13.2 is rounded up to 14, and padding of 4
    // above and below gives 22.
    label->GetTextPart().SetFontSize(13.2f);
    label->FitHeightToText("Hello", 0);
    const float laidOut = label->GetTextPart().GetTextBounds("Hello", false).getHeight();
    const int expected = static_cast<int>(std::ceil(laidOut)) + 8;
    EXPECT_EQ(label->getHeight(), expected);
    // The parent lays out from its own entry, not from the child's current bounds, so the fitted
    // height must be written there too.
    EXPECT_DOUBLE_EQ(parent.GetChildEntries()[0].mAbsoluteHeight, expected);
    parent.setBounds(0, 0, 200, 100);
    // The bounds set just before are unchanged and trigger nothing in JUCE, so the layout is run
    // by hand. An entry still holding the old height would shrink the label back to 10.
    parent.resized();
    EXPECT_EQ(label->getHeight(), expected) << "the next layout keeps the fitted height";
    EXPECT_NEAR(laidOut, 13.2f, 0.001f) << "one line of a 13.2 font";
    EXPECT_EQ(expected, 22) << "13.2 rounded up, plus twice the padding";

    label->SetFitWidthToText(true);
    // Makes sure the text set next is a new one, since setting an equal text counts as no change.
    EXPECT_FALSE(label->GetTextPart().GetText() == "Wide text");
    label->SetText("Wide text");
    const float textWidth =
        label->GetTextPart().GetResolvedFont().getStringWidthFloat(" Wide text ");
    EXPECT_EQ(label->getWidth(), static_cast<int>(std::ceil(textWidth)) + 8);
}

TEST_F(SmartComponentCoreTest, SetTextFiresOnlyForANewText)
{
    SmartComponent component("C");
    SignalRecorder recorder;
    recorder.Connect(component, {"TextChangedVoid"}, {}, {"TextChanged"});
    component.SetText("one");
    // The repeated text must leave no entry, so the record holds two pairs and not three.
    component.SetText("one");
    // Only the letters change; the digit, the space and the dash pass through as they are.
    SlotOf<void(const std::string&)>(component, "SetTextUpperCase")("mIx 1-a");
    EXPECT_EQ(component.GetText(), "MIX 1-A");
    EXPECT_EQ(recorder.mFired,
              (std::vector<std::string>{"TextChanged(one)", "TextChangedVoid",
                                        "TextChanged(MIX 1-A)", "TextChangedVoid"}));
}

TEST_F(SmartComponentCoreTest, ListenersAreToldOfTheDeletionOnceAndForgetTheComponent)
{
    std::vector<std::string> journal;
    // The listeners live outside the inner block, so the component dies first and has to tell
    // them.
    JournalListener first("first", journal);
    JournalListener second("second", journal);
    {
        SmartComponent component("C");
        component.AddListener(&first);
        component.AddListener(&second);
        // Adding the same listener again has no effect; otherwise its deletion line would appear
        // twice.
        component.AddListener(&first);
    }
    // The test does not rely on the order in which listeners are told, so the journal is sorted
    // before comparing.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (std::vector<std::string>{"first:Deleted", "second:Deleted"}));
    EXPECT_TRUE(first.GetWatchedComponents().empty());
    EXPECT_TRUE(second.GetWatchedComponents().empty());

    journal.clear();
    SmartComponent a("A");
    SmartComponent b("B");
    SmartComponent c("C");
    {
        // Here the lifetimes are reversed: the listener dies first and must take itself off all
        // three components, which would otherwise keep a dangling pointer.
        JournalListener watcher("watcher", journal);
        for (SmartComponent* component : {&a, &b, &c})
        {
            component->AddListener(&watcher);
        }
        watcher.ForgetComponent(nullptr);
        EXPECT_EQ(watcher.GetWatchedComponents().size(), 3u);
    }
    for (SmartComponent* component : {&a, &b, &c})
    {
        EXPECT_TRUE(component->GetListeners().empty());
    }
    EXPECT_TRUE(journal.empty()) << "a listener going tells no component of a deletion";
}

TEST_F(SmartComponentCoreTest, ListenersThatThrowRemoveThemselvesOrDeleteComponents)
{
    // A listener with three switchable kinds of trouble, each started from inside the resize
    // callback while the component is still going through its listeners.
    struct Misbehaving : ISmartComponentListener
    {
        using ISmartComponentListener::ISmartComponentListener;

        void onSmartComponentResized(SmartComponent* component) override
        {
            ++mCalls;
            if (mThrow)
            {
                throw std::runtime_error("listener failure");
            }
            if (mRemoveSelf)
            {
                // Changes the listener list in the middle of the dispatch, which must still
                // complete.
                component->RemoveListener(this);
            }
            if (mDelete != nullptr)
            {
                // This may be the very component that is calling, so afterwards only the
                // listener's own members are touched. Clearing the pointer keeps a later call from
                // deleting it twice.
                delete mDelete;
                mDelete = nullptr;
            }
        }

        int mCalls = 0;
        bool mThrow = false;
        bool mRemoveSelf = false;
        SmartComponent* mDelete = nullptr;
    };

    // Has to exist before the resize, because the exception shows up only as a log line.
    TestSupport::LogCapture capture;
    SmartComponent component("C");
    Misbehaving thrower("thrower");
    Misbehaving remover("remover");
    thrower.mThrow = true;
    remover.mRemoveSelf = true;
    component.AddListener(&thrower);
    component.AddListener(&remover);
    EXPECT_NO_THROW(component.setBounds(0, 0, 10, 10));
    EXPECT_EQ(thrower.mCalls, 1);
    EXPECT_EQ(remover.mCalls, 1) << "a throwing listener does not stop the others";
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "listener failure"));
    component.setBounds(0, 0, 20, 20);
    EXPECT_EQ(remover.mCalls, 1) << "removed itself";

    // A listener deletes the component whose callback runs: the dispatch ends there.
    auto* doomed = new SmartComponent("doomed");
    Misbehaving killer("killer");
    Misbehaving after("after");
    killer.mDelete = doomed;
    doomed->AddListener(&killer);
    doomed->AddListener(&after);
    // Listeners are called in the order of their addresses, and the placement of these two locals
    // is up to the compiler. If killer comes first, after is never called; if it comes second,
    // after has already had its one call.
    const bool killerFirst = &killer < &after;
    // The component is gone when this returns, so only the listeners are examined from here on.
    doomed->setBounds(0, 0, 5, 5);
    EXPECT_EQ(killer.mCalls, 1);
    EXPECT_EQ(after.mCalls, killerFirst ? 0 : 1);
    EXPECT_TRUE(killer.GetWatchedComponents().empty());
    // Deletion clears the watch list even of a listener whose resize callback was skipped.
    EXPECT_TRUE(after.GetWatchedComponents().empty());
}

TEST_F(SmartComponentCoreTest, ANameFindsItsFirstChildAsChildrenComeAndGo)
{
    SmartComponent root("root");
    root.setBounds(0, 0, 100, 100);
    SmartComponent* one = AddChild(root, "twin", {0, 0, 10, 10});
    SmartComponent* other = AddChild(root, "other", {0, 0, 10, 10});
    SmartComponent* two = AddChild(root, "twin", {10, 0, 10, 10});
    EXPECT_EQ(root.FindChildByName("twin", false), one) << "the first of a name";
    // Deletes the component as well, so the pointer one must not be used after this.
    root.DeleteSmartChild(one);
    EXPECT_EQ(root.FindChildByName("twin", false), two) << "then the next of that name";
    EXPECT_EQ(root.FindChildByName("other", false), other);
    EXPECT_EQ(root.TakeSmartChild("other"), other);
    // Taking a child hands it to the caller, who has to delete it.
    delete other;
    EXPECT_EQ(root.FindChildByName("other", false), nullptr);
    EXPECT_EQ(root.GetSmartChild(0), two) << "the list and its index agree";
    root.AddSmartChild(two);
    EXPECT_EQ(root.GetSmartChildCount(), 1u) << "a child is added once";
    root.DeleteAllSmartChildren();
    EXPECT_EQ(root.FindChildByName("twin", false), nullptr);
}

TEST_F(SmartComponentCoreTest, ChildSearchOrderAndOwnership)
{
    TestSupport::LogCapture capture;
    SmartComponent root("root");
    root.setBounds(0, 0, 100, 100);
    SmartComponent* first = AddChild(root, "first", {0, 0, 10, 10});
    SmartComponent* second = AddChild(root, "second", {0, 0, 10, 10});
    // Two grandchildren share the name target; the search must return the one under the child
    // added earlier.
    SmartComponent* deepInFirst = AddChild(*first, "target", {0, 0, 1, 1});
    AddChild(*second, "target", {0, 0, 1, 1});
    SmartComponent* onlyInSecond = AddChild(*second, "late", {0, 0, 1, 1});
    AddChild(root, "direct", {0, 0, 1, 1});

    EXPECT_EQ(root.FindChildByName("target", true), deepInFirst);
    EXPECT_EQ(root.FindChildByName("late", true), onlyInSecond);
    EXPECT_EQ(capture.Count("not found"), 0u) << "a name found deeper logs nothing";
    EXPECT_EQ(root.FindChildByName("missing", true), nullptr);
    // A failed recursive search logs one line for the component it started at, not one for each
    // level visited.
    EXPECT_EQ(capture.Count("Child missing not found for component root - recursive search : 1"),
              1u);
    EXPECT_EQ(root.GetLastAddedChildName(), "direct");

    // Unlike FindChildByName, which returns null, this variant throws when the name is missing.
    EXPECT_THROW(root.GetRequiredChild("missing", false), CException);
    EXPECT_EQ(root.GetRequiredChildAs<SmartComponent*>("first", false), first);

    std::unique_ptr<SmartComponent> taken(root.TakeSmartChild("first"));
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(first->getParentComponent(), &root) << "taking keeps the JUCE hierarchy";
    // Taken children stay in the JUCE hierarchy, so the parent link is cut by hand before the new
    // owner deletes the child.
    root.removeChildComponent(first);

    // Detaching removes the child from both the smart list and the JUCE hierarchy, and it works on
    // a grandchild too: second drops from two children to one.
    std::unique_ptr<SmartComponent> detached = root.DetachChildByName("late", true);
    EXPECT_EQ(detached.get(), onlyInSecond);
    EXPECT_EQ(onlyInSecond->getParentComponent(), nullptr);
    EXPECT_EQ(second->GetSmartChildCount(), 1u);

    SmartComponent stranger("stranger");
    // The stranger lives on the stack, so a delete that did not first check for membership would
    // crash here.
    root.DeleteSmartChild(&stranger);
    root.ReleaseSmartChild(&stranger);
    // Three children were added and first was taken, which leaves second and direct; index 2 is
    // therefore past the end and gives null.
    EXPECT_EQ(root.GetSmartChildCount(), 2u);
    EXPECT_EQ(root.GetSmartChild(2), nullptr);
}

TEST_F(SmartComponentCoreTest, RotationFollowsTheCentreThroughLayout)
{
    SmartComponent parent("P");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent* child = AddChild(parent, "A", {50, 10, 100, 20});
    child->SetRotation(90.0f);
    // The middle of the child: 50 + 100 / 2 and 10 + 20 / 2. A rotation about this point leaves it
    // where it is, which is what the distance check uses.
    const juce::Point<float> centre(100.0f, 20.0f);
    EXPECT_LT(centre.transformedBy(child->getTransform()).getDistanceFrom(centre), 0.001f);
    parent.setBounds(0, 0, 400, 300);
    // Layout doubles the width and triples the height, giving (100, 30, 200, 60) with its middle
    // at (200, 60). A transform still turning about the old centre would move this point.
    const juce::Point<float> newCentre(200.0f, 60.0f);
    EXPECT_LT(newCentre.transformedBy(child->getTransform()).getDistanceFrom(newCentre), 0.001f);
    child->SetRotation(0.0f);
    EXPECT_FALSE(child->isTransformed());
    child->SetRotation(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(child->isTransformed()) << "a non-finite angle is ignored";
}

TEST_F(SmartComponentCoreTest, Defaults)
{
    SmartComponent component("C");
    EXPECT_EQ(component.GetPopupPosition(), std::make_pair(2147483647, 2147483647));
    EXPECT_FALSE(component.isVisible());
    EXPECT_EQ(component.GetResizeMode(), SmartComponent::kResizeProportional);
    // The top byte is the alpha, 0xD4 or 212 of 255, so the grey overlay is not fully opaque.
    EXPECT_EQ(component.GetDisabledOverlayColour().getARGB(), 0xD4555555u);
    EXPECT_EQ(component.GetTooltip().mDelayMs, 350);
    SmartComponent* none = nullptr;
    // A null child is ignored and adds no entry to the list.
    component.AddSmartChild(none);
    EXPECT_EQ(component.GetSmartChildCount(), 0u);
}
