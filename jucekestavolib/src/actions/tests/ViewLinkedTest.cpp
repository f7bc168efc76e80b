/*
 * Builds link actions from small XML fragments and checks which parameters they write when one of
 * them moves. The fixture's model holds the values; a test stages them with Set, reports one
 * change through Move, and reads the result back with Values. Slots are reached by name through
 * Call, so the tests use the registered signatures rather than the classes' own methods. Call,
 * Move and L's default argument look up the title "L", so a link has to be built under that title
 * first. Refused configurations are checked through the error text that the failed build leaves
 * behind.
 */
#include "actions/ViewLinked.h"

#include "DeclarativeUI/Signals/SignalConnector.h"
#include "Preset/IPresetManager.h"
#include "StandInUndoSystem.h"
#include "UiActionsFixture.h"

#include <boost/any.hpp>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

// Answers whether a preset is loading and gives the undo history, as the editor's preset
// manager does.
class LinkPresets : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return mLoading; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    IUndoSystem* GetUndoManager() const override { return mUndo; }

    // A test turns this on to act out a preset load; the link is expected to leave the other
    // parameters alone while it is true.
    bool mLoading = false;
    // Not owned. It stays null except in the test that checks the undo direction, which points it
    // at a local recorder.
    IUndoSystem* mUndo = nullptr;
};

// Records SetReverseUndo into the parameter model's call log, so the order with the parameter
// writes shows.
class ReverseUndoRecorder : public TestSupport::StandInUndoSystem
{
public:
    // Keeps a reference to the caller's list, so that list has to outlive the recorder. Sharing
    // the model's own list is what makes the order of calls comparable.
    explicit ReverseUndoRecorder(std::vector<std::string>& calls)
        : mCalls(calls)
    {
    }

    void SetReverseUndo(bool reverse) override
    {
        mCalls.push_back(std::string("SetReverseUndo ") + (reverse ? "1" : "0"));
    }

private:
    std::vector<std::string>& mCalls;
};

// Ids follow from this base: P0 to P2 are 30 to 32, EIGHT0 and EIGHT1 are 33 and 34, and ON is 35.
constexpr int32_t kFirstViewLinked = 30;

class ViewLinkedTest : public UiActionsFixture
{
public:
    ViewLinkedTest()
    {
        // Three different defaults, so that after a reset the values show which parameters were
        // reset and which kept their value.
        const float defaults[] = {0.05f, 0.1f, 0.15f};
        for (int32_t i = 0; i < 3; ++i)
        {
            mModel.AddParameter(kFirstViewLinked + i, "P" + std::to_string(i)).mDefault =
                defaults[i];
        }
        for (int32_t i = 0; i < 2; ++i)
        {
            // Eight items make these two parameters discrete, which the discrete-increasing mode
            // requires. P0 to P2 get no items and serve as the refused case.
            mModel.AddParameter(kFirstViewLinked + 3 + i, "EIGHT" + std::to_string(i)).mItems = {
                "0", "1", "2", "3", "4", "5", "6", "7"};
        }
        mModel.AddParameter(kFirstViewLinked + 5, "ON");
        // The fixture holds a pointer to this member, so a test can change the loading state after
        // the link has been built.
        mPresets = &mLinkPresets;
    }

    // Throws instead of returning null, so a missing action or a wrong type ends the test with the
    // name looked up rather than with a null access.
    template <class Link> Link& L(const std::string& name = "L") const
    {
        auto* link = ActionAs<Link>(name);
        if (link == nullptr)
        {
            throw std::runtime_error("no link " + name);
        }
        return *link;
    }

    // Calls a slot of the action by name, as a connected signal would.
    template <typename Signature, typename... Args>
    void Call(const std::string& slot, const Args&... args)
    {
        RegistryEntry entry;
        // A failed assertion leaves only this helper, not the calling test, so the slot name is
        // added to the message to show which lookup failed.
        ASSERT_TRUE(dynamic_cast<Slots&>(*mBuilder->FindRegisteredAction("L")).GetSlot(slot, entry))
            << slot;
        // The cast needs exactly the signature the slot was registered with. Asking for void(int)
        // where void(int, int) is stored throws boost::bad_any_cast.
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    // Wraps one child per parameter name into the given tag. The order of the names sets the
    // positions the link uses, so with the default list position 1 is P1, id 31. The result is
    // that of the build, which lets the refusal tests expect false.
    bool BuildLink(const std::string& tag, const std::string& attributes,
                   const Strings& parameters = {"P0", "P1", "P2"})
    {
        std::string children;
        for (const std::string& name : parameters)
        {
            children += R"(<multiple_params title=")" + name + R"(" param=")" + name + R"("/>)";
        }
        return Build({}, R"(<recorder title="R"/><)" + tag + R"( title="L" )" + attributes + ">" +
                             children + "</" + tag + ">");
    }

    // The host moves a parameter: the value changes and every view bound to it hears of it.
    void Move(int32_t id, float value)
    {
        // The value is stored before the link is told, because the link takes the new value from
        // the model; the call itself carries only the id.
        mModel.Parameter(id).mValue = value;
        dynamic_cast<IViewControlled*>(mBuilder->FindRegisteredAction("L"))
            ->UpdateViewFromModel(id);
    }

    // Stages values from id 30 upwards without telling the link, so nothing reacts. A shorter list
    // leaves the remaining parameters as they were: two values touch P0 and P1 but not P2.
    void Set(std::initializer_list<float> values)
    {
        int32_t id = kFirstViewLinked;
        for (const float value : values)
        {
            mModel.Parameter(id++).mValue = value;
        }
    }

    std::vector<float> Values(int32_t count = 3)
    {
        std::vector<float> values;
        for (int32_t i = 0; i < count; ++i)
        {
            values.push_back(mModel.Parameter(kFirstViewLinked + i).mValue);
        }
        return values;
    }

    // Looks for a part of the error text, so a test need not repeat whatever the builder puts
    // around the message.
    bool Failed(const std::string& expected) const
    {
        return Error().find(expected) != std::string::npos;
    }

    LinkPresets mLinkPresets;
    TestSupport::LogCapture mLog;
};

using Floats = std::vector<float>;

// The middle parameter is moved first to show that any position can lead, not just the first.
// Taking position 2 out of the notified set works both ways: it keeps 0.7 when P0 moves to 0.2,
// and its own move to 0.9 leaves the others at 0.2.
TEST_F(ViewLinkedTest, NotifiedLinksCopyTheValueToEveryNotifiedParameter)
{
    ASSERT_TRUE(BuildLink("view_linked", "")) << Error();
    Move(kFirstViewLinked + 1, 0.7f);
    EXPECT_EQ(Values(), (Floats{0.7f, 0.7f, 0.7f}));
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Info, "Update view for param 31, (idx:1) on component L"))
        << mLog.Dump();

    Call<void(int, int)>("Parameter_NotifyIdx", 2, 0);
    Move(kFirstViewLinked, 0.2f);
    EXPECT_EQ(Values(), (Floats{0.2f, 0.2f, 0.7f})) << "the third no longer follows";
    Move(kFirstViewLinked + 2, 0.9f);
    EXPECT_EQ(Values(), (Floats{0.2f, 0.2f, 0.9f})) << "nor leads";

    mLinkPresets.mLoading = true;
    Move(kFirstViewLinked, 0.4f);
    EXPECT_EQ(Values(), (Floats{0.4f, 0.2f, 0.9f})) << "nothing follows during a preset load";
}

// A move pushes only the neighbours that would break the order. From 0.2, 0.5, 0.8, raising the
// middle to 0.9 lifts the third to 0.9 and leaves the first; lowering it to 0.1 pulls the first
// down and leaves the third.
TEST_F(ViewLinkedTest, IncreasingLinksKeepTheListInOrder)
{
    ASSERT_TRUE(BuildLink("view_linked", R"(mode="increasing")")) << Error();
    Set({0.2f, 0.5f, 0.8f});
    Move(kFirstViewLinked + 1, 0.9f);
    EXPECT_EQ(Values(), (Floats{0.2f, 0.9f, 0.9f}));
    Set({0.2f, 0.5f, 0.8f});
    Move(kFirstViewLinked + 1, 0.1f);
    EXPECT_EQ(Values(), (Floats{0.1f, 0.1f, 0.8f}));
}

TEST_F(ViewLinkedTest, DiscreteIncreasingLinksCompareItems)
{
    ASSERT_TRUE(BuildLink("view_linked", R"(mode="discrete-increasing")", {"EIGHT0", "EIGHT1"}))
        << Error();
    mModel.Parameter(kFirstViewLinked + 3).mValue = 2.0f / 7.0f;
    mModel.Parameter(kFirstViewLinked + 4).mValue = 4.0f / 7.0f;
    Move(kFirstViewLinked + 3, 6.0f / 7.0f);
    // The link writes 0.75, which is item 6 divided by the 8 items, while the test's own values
    // divide by 7. Comparing items rather than raw values is what lets both stand for item 6.
    EXPECT_EQ(mModel.Parameter(kFirstViewLinked + 4).mValue, 0.75f);
    Move(kFirstViewLinked + 3, 1.0f / 7.0f);
    EXPECT_EQ(mModel.Parameter(kFirstViewLinked + 4).mValue, 0.75f) << "the second stays on item 6";

    // One parameter without items is enough to refuse the mode, even though the other one is
    // discrete.
    EXPECT_FALSE(BuildLink("view_linked", R"(mode="discrete-increasing")", {"P0", "EIGHT1"}));
    EXPECT_TRUE(Failed("Trying to use the discrete inscreasing mode with non discrete parameters"))
        << Error();
}

// Covers both directions of the switch. Going off resets the positions listed in rst-on-unlink, so
// with "0;2" P1 keeps 0.5, while the affinity "reset" widens that to the whole list. Going on has
// to settle on one value for parameters that have drifted apart.
TEST_F(ViewLinkedTest, SwitchingOffResetsAndSwitchingOnResolvesByAffinity)
{
    ASSERT_TRUE(BuildLink("view_linked", R"(rst-on-unlink="0;2")")) << Error();
    Set({0.5f, 0.5f, 0.5f});
    Call<void(int)>("ToggleLinkedViewActive", 0);
    EXPECT_EQ(Values(), (Floats{0.05f, 0.5f, 0.15f}));
    EXPECT_FALSE(L<ViewLinked>().IsActive());

    ASSERT_TRUE(BuildLink("view_linked", R"(rst-on-unlink="0" link-affinity="reset")")) << Error();
    Set({0.5f, 0.5f, 0.5f});
    Call<void(int)>("ToggleLinkedViewActive", 0);
    EXPECT_EQ(Values(), (Floats{0.05f, 0.1f, 0.15f})) << "the affinity resets all";

    for (const auto& [affinity, expected] :
         {std::pair<std::string, float>{"max", 0.6f}, std::pair<std::string, float>{"min", 0.1f}})
    {
        // The link starts switched off so that the call with 1 is a real change. From 0.1, 0.6 and
        // 0.3, "max" brings all three to 0.6 and "min" brings them to 0.1.
        ASSERT_TRUE(BuildLink("view_linked",
                              R"(start-as-unlinked="true" link-affinity=")" + affinity + R"(")"))
            << Error();
        Set({0.1f, 0.6f, 0.3f});
        Call<void(int)>("ToggleLinkedViewActive", 1);
        EXPECT_EQ(Values(), (Floats{expected, expected, expected})) << affinity;
    }
}

// CheckLink takes an index and a value. It concerns this link only when the index equals its idx
// of 4, and it mutes the link when the value equals the condition of 1; hence (3, 1) has no effect
// and (4, 1) stops P1 at 0.3.
TEST_F(ViewLinkedTest, TheConditionMutesTheLinkAndTheSignalCarriesItsIndex)
{
    ASSERT_TRUE(Build({}, R"(<recorder title="R"/>)"
                          R"(<view_linked title="L" ignore-updates-condition="1" idx="4">)"
                          R"(<multiple_params title="a" param="P0"/>)"
                          R"(<multiple_params title="b" param="P1"/></view_linked>)"))
        << Error();
    Call<void(int, int)>("CheckLink", 3, 1);
    Move(kFirstViewLinked, 0.3f);
    EXPECT_EQ(mModel.Parameter(kFirstViewLinked + 1).mValue, 0.3f)
        << "another index changes nothing";
    Call<void(int, int)>("CheckLink", 4, 1);
    Move(kFirstViewLinked, 0.6f);
    EXPECT_EQ(mModel.Parameter(kFirstViewLinked + 1).mValue, 0.3f) << "muted";
    Call<void(int, int)>("CheckLink", 4, 0);

    // Connected only now, so the recorder sees nothing of the earlier steps. Three switch calls
    // follow, of which the second repeats the first, and two signals arrive, each carrying the idx
    // 4.
    ASSERT_TRUE(
        SignalConnector(&L<ViewLinked>(), &Recorded()).ConnectByName("IsLinkedAlready", "Int"));
    Call<void(int)>("ToggleLinkedViewActive", 0);
    Call<void(int)>("ToggleLinkedViewActive", 0);
    Call<void(int)>("ToggleLinkedViewActive", 1);
    EXPECT_EQ(Recorded().Take(), (Strings{"4", "4"})) << "after each switch, not the repeat";
}

TEST_F(ViewLinkedTest, TheControlParameterSwitchesTheLinkAfterTheUndoDirection)
{
    // Writes into the model's own call list, which puts the undo direction and the parameter
    // writes into one sequence.
    ReverseUndoRecorder undo(mModel.mCalls);
    mLinkPresets.mUndo = &undo;
    mModel.mPresetManager = &mLinkPresets;
    ASSERT_TRUE(Build({}, R"(<view_linked_controlled title="L" param="ON">)"
                          R"(<multiple_params title="a" param="P0"/>)"
                          R"(<multiple_params title="b" param="P1"/></view_linked_controlled>)"))
        << Error();
    auto& link = L<ViewLinkedControlled>();
    EXPECT_EQ(link.GetControlParamId(), kFirstViewLinked + 5);
    // The control parameter, id 35, is kept apart from the linked ids, so moving it switches the
    // link instead of being copied to the others.
    EXPECT_EQ(link.GetLinkedIds(), (std::vector<int32_t>{kFirstViewLinked, kFirstViewLinked + 1}));
    EXPECT_TRUE(link.IsActive()) << "the control is not read at creation";

    // Cleared so that the first entry afterwards belongs to the switch. The undo direction has to
    // be at the front, ahead of any write the switch causes.
    mModel.mCalls.clear();
    Move(kFirstViewLinked + 5, 0.0f);
    EXPECT_FALSE(link.IsActive());
    EXPECT_EQ(mModel.mCalls.front(), "SetReverseUndo 0");
    Move(kFirstViewLinked, 0.4f);
    EXPECT_EQ(mModel.Parameter(kFirstViewLinked + 1).mValue, 0.0f);
    Move(kFirstViewLinked + 5, 1.0f);
    EXPECT_TRUE(link.IsActive());
    EXPECT_EQ(Values(2), (Floats{0.4f, 0.4f})) << "switched on, the list follows its first";
    // Detaches the presets, and through them the local undo recorder, from the model before the
    // recorder leaves scope.
    mModel.mPresetManager = nullptr;
}

// One row of the refusal table: the tag to build, its attributes, and the part of the error text
// that has to appear.
struct RefusedLink
{
    std::string mTag;
    std::string mAttributes;
    std::string mExpected;
};

// GoogleTest prints a parameter through this operator, so a failing row is shown by its expected
// message instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const RefusedLink& refused)
{
    return out << refused.mExpected;
}

class ViewLinkedRefusals : public ViewLinkedTest, public ::testing::WithParamInterface<RefusedLink>
{
};

TEST_P(ViewLinkedRefusals, SayWhy)
{
    EXPECT_FALSE(BuildLink(GetParam().mTag, GetParam().mAttributes));
    EXPECT_TRUE(Failed(GetParam().mExpected)) << Error();
}

// BuildLink supplies three parameters, so 2 is the last valid position: 3 is just past the end,
// and -1 gets the same message. In the last row a control is given, but P0 is also in the linked
// list, and it is refused with the same text as a control that is absent.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewLinkedRefusals,
    ::testing::Values(
        RefusedLink{"view_linked", R"(rst-on-unlink="3")",
                    "[ViewLinked] Resettable idx bigger than param list size."},
        RefusedLink{"view_linked", R"(rst-on-unlink="0;-1")",
                    "[ViewLinked] Resettable idx bigger than param list size."},
        RefusedLink{"view_linked", R"(ignore-updates-condition="1")",
                    "[ViewLinked] L have ignore-updates-condition attribute set to 1 but no idx "
                    "is set. "},
        RefusedLink{"view_linked", R"(mode="decreasing")",
                    "Unknown mode decreasing for ViewLinked"},
        RefusedLink{"view_linked", R"(link-affinity="mean")",
                    "Unknown affinity mean for ViewLinked"},
        RefusedLink{"view_linked_controlled", "", "ViewLinkedControlled requires a paramId"},
        RefusedLink{"view_linked_controlled", R"(param="P0")",
                    "ViewLinkedControlled requires a paramId"}));

// The list has positions 0 and 1, so 2 lies just past its end. Unlike view_linked, the controlled
// link still builds and drops that entry: P0 goes to its default 0.05, P1 stays at 0.5 and the
// control keeps the 0.0 it was moved to.
TEST_F(ViewLinkedTest, AControlledLinksResettablePositionBeyondItsListIsIgnored)
{
    ASSERT_TRUE(Build({}, R"(<view_linked_controlled title="L" param="ON" rst-on-unlink="0;2">)"
                          R"(<multiple_params title="a" param="P0"/>)"
                          R"(<multiple_params title="b" param="P1"/></view_linked_controlled>)"))
        << Error();
    Set({0.5f, 0.5f});
    mModel.Parameter(kFirstViewLinked + 5).mValue = 0.5f;
    Move(kFirstViewLinked + 5, 0.0f);
    EXPECT_EQ(Values(2), (Floats{0.05f, 0.5f}));
    EXPECT_EQ(mModel.Parameter(kFirstViewLinked + 5).mValue, 0.0f) << "the control keeps its value";
}

// Group 0 means not linked, so P0 moves alone at first. Once positions 0 and 2 share group 1 they
// copy each other, and P1 stays out. The calls with -1 and 3 lie outside the list and have to
// leave the grouping unchanged.
TEST_F(ViewLinkedTest, GroupsCopyOrOffsetTheirMembers)
{
    ASSERT_TRUE(BuildLink("view_linked_group", "")) << Error();
    Set({0.5f, 0.1f, 0.2f});
    Move(kFirstViewLinked, 0.3f);
    EXPECT_EQ(Values(), (Floats{0.3f, 0.1f, 0.2f})) << "every parameter starts in group 0";
    Call<void(int, int)>("ChangeGroupValue", 0, 1);
    Call<void(int, int)>("ChangeGroupValue", 2, 1);
    Call<void(int, int)>("ChangeGroupValue", -1, 1);
    Call<void(int, int)>("ChangeGroupValue", 3, 1);
    Move(kFirstViewLinked, 0.8f);
    EXPECT_EQ(Values(), (Floats{0.8f, 0.1f, 0.8f}));
    Call<void(int)>("SuspendLinks", 1);
    Move(kFirstViewLinked, 0.4f);
    EXPECT_EQ(Values(), (Floats{0.4f, 0.1f, 0.8f}));

    // Staged before the link is built, so the offsets start from 0.2 and 0.9. Moving P0 to 0.4
    // adds 0.2 to its partner: the parameter stops at 1.0 while the reference keeps 1.1, so the
    // distance between the two is not lost at the limit.
    Set({0.2f, 0.0f, 0.9f});
    ASSERT_TRUE(BuildLink("view_linked_group", R"(mode="offset")")) << Error();
    Call<void(int, int)>("ChangeGroupValue", 0, 1);
    Call<void(int, int)>("ChangeGroupValue", 2, 1);
    Move(kFirstViewLinked, 0.4f);
    EXPECT_EQ(Values(), (Floats{0.4f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(L<ViewLinkedGroup>().GetReference(kFirstViewLinked + 2), 1.1f);
    EXPECT_FLOAT_EQ(L<ViewLinkedGroup>().GetReference(kFirstViewLinked), 0.4f);
}

TEST_F(ViewLinkedTest, TheSuspendKeyHeldKeepsAChangeToItself)
{
    ASSERT_TRUE(BuildLink("view_linked_group", R"(suspend-link="shift")")) << Error();
    Call<void(int, int)>("ChangeGroupValue", 0, 2);
    Call<void(int, int)>("ChangeGroupValue", 1, 2);
    // JUCE keeps the current modifiers in a static, so the test sets the key by hand and clears it
    // right after the move; otherwise it would still count as held in whatever runs next.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    Move(kFirstViewLinked, 0.6f);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ(Values(2), (Floats{0.6f, 0.0f}));
    Move(kFirstViewLinked, 0.7f);
    EXPECT_EQ(Values(2), (Floats{0.7f, 0.7f}));
}
} // namespace
} // namespace Kestavo::UiActionsTest
