/*
 * Exercises the binding between views and parameters: entries made from id lists, selection, value
 * changes, rebinding, tooltips, role lists and MIDI assignables. Each test builds a view over a
 * generator that holds parameters 5, 7 and 9, acts on the view, then compares the generator's text
 * log of calls with the expected one, order included. The log also receives the calls made by
 * construction, so tests clear it before the step they measure. An id of -1 stands for an unbound
 * entry in a list and for the default entry in a lookup.
 */
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "Midi/IMidiAssignmentManager.h"
#include "SmartComponentTestSupport.h"
#include "TestParameterController.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SmartTest;
using Kestavo::JuceKestavoLib::IMidiAssignmentManager;
using Kestavo::JuceKestavoLib::MidiAssignable;
using Kestavo::JuceKestavoLib::DeclarativeUI::ControlledParamInfo;
using Kestavo::JuceKestavoLib::DeclarativeUI::IParameterController;
using Kestavo::JuceKestavoLib::DeclarativeUI::IViewControlled;
using Kestavo::JuceKestavoLib::DeclarativeUI::IViewControlledWithParamList;
using Kestavo::TestSupport::TestParameterControllerGenerator;

namespace
{
/** A widget bound to parameters that records its refreshes. */
class TestView : public SmartComponent, public IViewControlled
{
public:
    // SmartComponent is the first base, so it is fully built when IViewControlled receives `this`
    // as the owner.
    TestView(TestParameterControllerGenerator* generator, const std::vector<int32_t>& ids,
             const std::string& name = "View")
        : SmartComponent(name)
        , IViewControlled(generator, ids, this)
    {
    }

    // Repeats and order are kept, so tests can check which entry was refreshed first.
    void UpdateViewFromModel(int32_t id) override { mUpdates.push_back(id); }

    std::vector<int32_t> mUpdates;
};

/** The MIDI configurations without a plug-in controller. */
class TestMidiAssignmentManager : public IMidiAssignmentManager
{
public:
    bool IsAftertouchController(int32_t) const override { return false; }

    bool IsPitchBendController(int32_t) const override { return false; }

    bool HasStandardControllerTable(int32_t, int32_t) const override { return true; }

    // Learn mode stays off because the setter below ignores its argument; the overlay checks rely
    // on that.
    bool IsMidiLearnModeActive() const override { return false; }

    void SetMidiLearnModeActive(bool) override {}

    int32_t GetSelectedParameterId() const override { return -1; }

    void SetSelectedParameterId(int32_t, bool) override {}

    int32_t GetMidiLearnModeParameterId() const override { return -1; }

    int32_t GetMidiAssignmentParameterId() const override { return -1; }

    std::string GetParameterName(int32_t) const override { return {}; }
};

class ViewControlledTest : public ::testing::Test
{
protected:
    ViewControlledTest()
    {
        // The defaults become 0.5, 0.7 and 0.9, so a value in the call log shows which parameter
        // it came from.
        for (int32_t id : {5, 7, 9})
        {
            mGenerator.AddParameter(id, "Param" + std::to_string(id)).mDefault =
                static_cast<float>(id) / 10.0f;
        }
    }

    // Returns the exception's text, or an empty string when nothing was thrown, which makes a
    // comparison with a non-empty prefix fail.
    static std::string ThrownText(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    // Declared first, so JUCE is up before the generator is built and shuts down after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestParameterControllerGenerator mGenerator;
};

TEST_F(ViewControlledTest, EntriesFollowTheIds)
{
    // The -1 keeps its place as an entry without a controller, so indices still match the
    // positions in the list.
    TestView view(&mGenerator, {5, -1, 7});
    ASSERT_EQ(view.GetEntryCount(), 3u);
    EXPECT_TRUE(view.GetEntry(0).mActive);
    EXPECT_EQ(view.GetEntry(0).mController->GetParamId(), 5);
    EXPECT_FALSE(view.GetEntry(1).mActive);
    EXPECT_EQ(view.GetEntry(1).mController, nullptr);
    EXPECT_EQ(view.GetEntry(1).mParamId, -1);
    // Bound but not active: after construction the active flag is on the first bound entry alone.
    EXPECT_FALSE(view.GetEntry(2).mActive);
    EXPECT_EQ(view.GetEntry(2).mController->GetParamId(), 7);
    EXPECT_TRUE(view.HasControllers());
    EXPECT_EQ(view.GetController(-1).GetParamId(), 5);
    EXPECT_EQ(view.GetController(7).GetParamId(), 7);
    // Three entries lead to two creations, as the unbound one asks the generator for nothing.
    EXPECT_EQ(mGenerator.mCalls, (std::vector<std::string>{"Create 5", "Create 7"}));
    EXPECT_EQ(view.GetSignalCreator(), &view);
}

TEST_F(ViewControlledTest, TheSelectionOverridesTheAskedId)
{
    TestView view(&mGenerator, {5, -1, 7});
    // Selects by index, not by id. Once a selection is made, GetController follows it and
    // disregards the id it is asked for.
    view.SwitchParam(1);
    EXPECT_EQ(view.GetSelectedIndex(), 1);
    EXPECT_EQ(view.GetController(7).GetParamId(), 5)
        << "entry 1 is unbound: -1 stands for the first entry";
    EXPECT_TRUE(view.GetEntry(1).mActive);
    EXPECT_FALSE(view.GetEntry(0).mActive);

    // Index 9 is limited to the last entry, 2, for the selection, yet no entry becomes active, not
    // even that one.
    view.SwitchParam(9);
    EXPECT_EQ(view.GetSelectedIndex(), 2);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(view.GetEntry(i).mActive) << i;
    }
}

TEST_F(ViewControlledTest, UnboundDefaultEntryThrows)
{
    // The default entry is index 0 even when it is unbound, so a lookup of -1 throws although
    // entry 1 is active.
    TestView view(&mGenerator, {-1, 7});
    EXPECT_TRUE(view.GetEntry(1).mActive) << "the first bound id is active";
    const std::string error = ThrownText([&] { view.GetController(-1); });
    // rfind with position 0 gives 0 just when the text starts with the prefix. The number is -1
    // printed as an unsigned 32-bit value.
    EXPECT_EQ(error.rfind("An IViewControlled does not have its IParameterController param_id "
                          "4294967295",
                          0),
              0u)
        << error;
    // With no ids at all, construction still succeeds; the calls that need a parameter are the
    // ones that throw.
    TestView empty(&mGenerator, {});
    EXPECT_THROW(empty.GetParamName(-1), CException);
    EXPECT_TRUE(ThrownText([&] { empty.GetMidiAssignable(-1); })
                    .starts_with("Calling GetMidiAssignable on IViewControlled \"View\" with no "
                                 "parameters."));
    EXPECT_TRUE(ThrownText([&] { empty.InitParameters({}); })
                    .starts_with("Init failed, no param id defined for componentView"));
    // A null generator is accepted with an empty list and is reported once an id has to be bound.
    TestView noGenerator(nullptr, {});
    EXPECT_TRUE(ThrownText([&] { noGenerator.InitParameters({1}); })
                    .starts_with("Init failed, ParameterController Generator is null for "
                                 "component View"));
    // Index 0 exists but has no controller, while index 5 lies past the two entries; the texts
    // tell these cases apart.
    EXPECT_TRUE(ThrownText([&] { view.GetControllerChecked(0); })
                    .starts_with("IViewControlled: does not have a IParameterController at "
                                 "index 0"));
    EXPECT_TRUE(ThrownText([&] { view.GetControllerChecked(5); })
                    .starts_with("IViewControlled: out of range ParameterController index 5"));
}

TEST_F(ViewControlledTest, ItemIndexAndDataValues)
{
    // Five items, one item and no items cover the divisor, count - 1, at 4, 0 and -1.
    mGenerator.Parameter(5).mItems = {"a", "b", "c", "d", "e"};
    mGenerator.Parameter(7).mItems = {"only"};
    mGenerator.Parameter(9).mDataLength = 8;
    TestView view(&mGenerator, {5, 7, 9});
    mGenerator.mCalls.clear();
    // 2 / (5 - 1) gives 0.5.
    view.SetItemIndex(5, 2, false);
    // A single item leaves nothing to divide by, so the value is 0 whatever the index.
    view.SetItemIndex(7, 2, false);
    view.SetItemIndex(9, 3, false); // no items at all: never a division by -1
    // Indices outside the list are limited to its ends: 9 gives 1.0 and -3 gives 0.0.
    view.SetItemIndex(5, 9, false);
    view.SetItemIndex(5, -3, true);
    EXPECT_EQ(mGenerator.mCalls,
              (std::vector<std::string>{"SetValue 5 0.500000", "SetValue 7 0.000000",
                                        "SetValue 9 0.000000", "SetValue 5 1.000000",
                                        "SetValue 5 0.000000 notify"}));
    EXPECT_EQ(view.mUpdates.back(), 5) << "a notified change refreshes the view";

    mGenerator.mCalls.clear();
    // Data is fitted to the length of 8: "abc" gains five zero bytes, and the ten digits lose
    // their last two.
    view.SetValueFromString(9, "abc", false);
    view.SetValueFromString(9, "0123456789", true);
    EXPECT_EQ(mGenerator.mCalls,
              (std::vector<std::string>{"SetValueFromData 9 [61 62 63 00 00 00 00 00]",
                                        "SetValueFromData 9 [30 31 32 33 34 35 36 37] notify"}));
    // The answer is the number of items, which happens to equal the id here.
    EXPECT_EQ(view.CheckDiscreteParameter(5), 5);
    EXPECT_NO_THROW(view.CheckDiscreteValuesCount(5, 5));
    EXPECT_TRUE(ThrownText([&] { view.CheckDiscreteValuesCount(5, -1); })
                    .starts_with("IViewControlled - The parameter Param5(attached to View) have 5 "
                                 "discrete values but this not match to the component nb values "
                                 "(4294967295)"));
    EXPECT_TRUE(ThrownText([&] { view.CheckDiscreteParameter(9); })
                    .starts_with("IViewControlled - The parameter Param9(attached to View) should "
                                 "be discrete but isn't, maybe you forgot to assign an item list "
                                 "for this parameter."));
}

TEST_F(ViewControlledTest, LookupsBetweenIndexAndIdLogAndAnswerMinusOne)
{
    TestView view(&mGenerator, {5, 7});
    TestSupport::LogCapture capture;
    // Unlike GetControllerChecked, these lookups do not throw on a bad argument; they answer -1
    // and write a log line.
    EXPECT_EQ(view.GetParamIdFromIdx(-1), -1);
    EXPECT_EQ(view.GetParamIdxFromId(-1), -1);
    EXPECT_EQ(view.GetParamIdFromIdx(1), 7);
    EXPECT_EQ(view.GetParamIdxFromId(7), 1);
    EXPECT_EQ(capture.Count("Cannot find index -1 on the parameter controller list (size:2)"), 1u);
    EXPECT_EQ(capture.Count("Cannot find param id 4294967295 on the parameter controller list "
                            "(size:2)"),
              1u)
        << capture.Dump();
}

TEST_F(ViewControlledTest, ParameterSlotsAndGroupValues)
{
    TestView view(&mGenerator, {5, 7, 9});
    mGenerator.mCalls.clear();
    // The slot is found by name and signature. It notifies and reaches entry 0 alone, the active
    // one after construction.
    SlotOf<void(double)>(view, "SetParamValue")(0.25);
    EXPECT_EQ(mGenerator.mCalls, (std::vector<std::string>{"SetValue 5 0.250000 notify"}))
        << "only the active entry";

    mGenerator.mCalls.clear();
    // Activates the three entries, so the reset that follows writes to each of them.
    SlotOf<void()>(view, "Parameter_NotifyAll")();
    // The value is 0.5, the default of parameter 5, for 7 and 9 as well; the text argument has no
    // effect on it.
    SlotOf<void(const std::string&)>(view, "ResetParam")("ignored");
    EXPECT_EQ(mGenerator.mCalls,
              (std::vector<std::string>{"SetValue 5 0.500000 notify", "SetValue 7 0.500000 notify",
                                        "SetValue 9 0.500000 notify"}))
        << "the default of the default controller on every active entry";
    EXPECT_EQ(view.GetParamNames(), (std::vector<std::string>{"Param5", "Param7", "Param9"}));

    // Narrows the active entries to the first; the next call switches entry 2 on beside it, hence
    // Param5 and Param9.
    SlotOf<void()>(view, "Parameter_NotifyFirst")();
    SlotOf<void(int, int)>(view, "Parameter_NotifyIdx")(2, 1);
    EXPECT_EQ(view.GetParamNames(), (std::vector<std::string>{"Param5", "Param9"}));

    mGenerator.mCalls.clear();
    // Disregards the active flags, so 7 is reset although it was just switched off. `false` leaves
    // out the notification.
    view.ResetAllToDefault(false);
    EXPECT_EQ(mGenerator.mCalls,
              (std::vector<std::string>{"SetValue 5 0.500000", "SetValue 7 0.700000",
                                        "SetValue 9 0.900000"}))
        << "inactive entries too, each to its own default";

    // Sent again, each entry keeps its own current value.
    mGenerator.Parameter(7).mValue = 0.25f;
    mGenerator.mCalls.clear();
    // Parameter 7 sends the 0.25 set directly on the model, while 5 and 9 send what the reset
    // left.
    view.ResendCurrentValues(true);
    EXPECT_EQ(mGenerator.mCalls,
              (std::vector<std::string>{"SetValue 5 0.500000 notify", "SetValue 7 0.250000 notify",
                                        "SetValue 9 0.900000 notify"}));

    mGenerator.mCalls.clear();
    // Selecting and unselecting each log one call per entry, so three entries give six.
    SlotOf<void()>(view, "SelectControllerForAssignment")();
    SlotOf<void()>(view, "UnselectControllerForAssignment")();
    EXPECT_EQ(mGenerator.mCalls.size(), 6u);
    EXPECT_EQ(mGenerator.mCalls.front(), "Select 5 deselect=0 flag=1");
    EXPECT_EQ(mGenerator.mCalls.back(), "Select 9 deselect=1 flag=1");

    view.mUpdates.clear();
    // An id of -1 removes the controller from entry 1, and the view is refreshed with -1 so that
    // it can show the unbound state.
    SlotOf<void(int, int)>(view, "SetParamIdForIndex")(1, -1);
    EXPECT_EQ(view.GetEntry(1).mController, nullptr);
    EXPECT_EQ(view.mUpdates, (std::vector<int32_t>{-1}));
    SlotOf<void(int, int)>(view, "SetParamIdForIndex")(1, 7);
    EXPECT_EQ(view.GetEntry(1).mController->GetParamId(), 7);
    // A negative index must come back without an exception, which would fail the test.
    SlotOf<void(int, int)>(view, "SetParamIdForIndex")(-4, 7);

    ASSERT_NE(SignalOf<void(double)>(view, "ParameterValueChanged"), nullptr);
    ASSERT_NE(SignalOf<void(int, float)>(view, "ParameterValueChangedWithParamId"), nullptr);
    ASSERT_NE(SignalOf<void(int)>(view, "DiscreteParameterValueChanged"), nullptr);
    // The getter and the lookup by name must lead to one and the same signal, or slots connected
    // through one would miss the other.
    EXPECT_EQ(view.GetParameterValueChangedSignal(),
              SignalOf<void(double)>(view, "ParameterValueChanged"));
}

TEST_F(ViewControlledTest, RebindingKeepsTheSelectedParameter)
{
    TestView view(&mGenerator, {5, 7});
    mGenerator.mCalls.clear();
    // The old controllers are first rebound to -1 and deleted, which is why the log shows "Delete
    // -1"; the new ones are created afterwards.
    view.SetParamIds({9, 5});
    EXPECT_EQ(mGenerator.mCalls,
              (std::vector<std::string>{"Rebind 5 -> -1", "Rebind 7 -> -1", "Delete -1",
                                        "Delete -1", "Create 9", "Create 5"}));
    // The selection follows the parameter and not the position: 5 moves from index 0 to index 1.
    EXPECT_EQ(view.GetSelectedIndex(), 1) << "the first id before (5) is at index 1 now";
    EXPECT_TRUE(view.GetEntry(1).mActive);
    EXPECT_FALSE(view.GetEntry(0).mActive);

    view.mUpdates.clear();
    view.RefreshControllers();
    // The selected parameter is refreshed first, then the rest, although the list reads {9, 5}.
    EXPECT_EQ(view.mUpdates, (std::vector<int32_t>{5, 9}));
}

TEST_F(ViewControlledTest, TooltipRecords)
{
    mGenerator.Parameter(5).mDescription = "The fifth";
    mGenerator.Parameter(5).mValue = 0.5f;
    TestView view(&mGenerator, {5});
    view.SetTooltipColour(juce::Colour(0xff00ff00u));
    // Three records go in and one comes out, which shows that old contents are replaced and not
    // appended to.
    std::vector<ControlledParamInfo> info(3);
    view.GetControlledParamsInfo(info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].mParamId, 5);
    EXPECT_EQ(info[0].mTitle, "Model Param5");
    // One value in two forms: short for display here, with six decimals in mValueString.
    EXPECT_EQ(info[0].mValueText, "0.50");
    EXPECT_EQ(info[0].mColour, juce::Colour(0xff00ff00u));
    EXPECT_EQ(info[0].mValueString, "0.500000");
    EXPECT_EQ(info[0].mName, "Param5");
    // A name set on the view takes the place of the title. The description record carries no
    // parameter id and a transparent colour, not the tooltip colour set above.
    view.SetTooltipName("Level");
    view.GetControlledParamsDescription(info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].mParamId, -1);
    EXPECT_EQ(info[0].mTitle, "Level");
    EXPECT_EQ(info[0].mValueText, "The fifth");
    EXPECT_EQ(info[0].mColour, juce::Colour(0x00FFFFFFu));
}

TEST_F(ViewControlledTest, AViewWithoutOwnerMakesNoSignalsOrSlots)
{
    struct Ownerless : IViewControlled
    {
        explicit Ownerless(TestParameterControllerGenerator* generator)
            : IViewControlled(generator, 5, nullptr)
        {
        }

        void UpdateViewFromModel(int32_t) override {}
    } view(&mGenerator);

    // Signals and slots live on the owning component; with a null owner, registration is declined
    // with false and does not throw.
    EXPECT_FALSE(view.RegisterSignalImpl(nullptr, "ParameterValueChanged"));
    EXPECT_FALSE(view.RegisterSlotImpl(nullptr, "SwitchParam"));
}

TEST_F(ViewControlledTest, ParamListFromRolesAndTitles)
{
    // Ids pair with roles by position, then go where the role stands in the name list: "C" takes
    // 12, "A" takes 10, and "B" was not given, so it gets -1.
    EXPECT_EQ(IViewControlledWithParamList::ReadParamList(nullptr, {"A", "B", "C"}, 3, {"C", "A"},
                                                          {12, 10}),
              (std::vector<int32_t>{10, -1, 12}));

    struct Envelope : SmartComponent, IViewControlledWithParamList
    {
        // The ids arrive as {7, 5} for "C" and "A", so the entries come out as 5, -1, 7.
        Envelope(TestParameterControllerGenerator* generator)
            : SmartComponent("Env")
            , IViewControlledWithParamList(generator, this, {"A", "B", "C"}, 3, {"C", "A"}, {7, 5})
        {
        }

        void UpdateViewFromModel(int32_t) override {}
    } envelope(&mGenerator);

    EXPECT_EQ(envelope.GetParamList(), (std::vector<int32_t>{5, -1, 7}));
    EXPECT_EQ(envelope.GetEntryCount(), 3u);
    EXPECT_NO_THROW(envelope.CheckRequiredParam(0));
    // Index 1 is the role "B", which has no id.
    EXPECT_TRUE(ThrownText([&] { envelope.CheckRequiredParam(1); })
                    .starts_with("Env: Missing required parameter ."));
    // Updates the stored list at index 1; the next call names index 5, past the three roles, and
    // changes nothing.
    envelope.OnParamIdChanged(1, 9);
    envelope.OnParamIdChanged(5, 9);
    EXPECT_EQ(envelope.GetParamList(), (std::vector<int32_t>{5, 9, 7}));

    // A count of 2 with a single name is refused before roles matter, as both role lists are
    // empty.
    EXPECT_TRUE(
        ThrownText([] { IViewControlledWithParamList::ReadParamList(nullptr, {"A"}, 2, {}, {}); })
            .starts_with("IViewControlledWithParamList : param count and param name "
                         "incompatible"));
    // The count fits this time, but "Z" is not among the names.
    EXPECT_TRUE(
        ThrownText([]
                   { IViewControlledWithParamList::ReadParamList(nullptr, {"A"}, 1, {"Z"}, {1}); })
            .starts_with("IViewControlledWithParamList : unsupported parameter Z"));
}

TEST_F(ViewControlledTest, RebindParameterPointsAnEntryElsewhereAndShowsIt)
{
    // A view without owner (as the non-visual actions are): a role list of three entries.
    struct Roles : IViewControlledWithParamList
    {
        explicit Roles(TestParameterControllerGenerator* generator)
            : IViewControlledWithParamList(generator, nullptr, {"A", "B", "C"}, 3, {"A", "C"},
                                           {5, 7})
        {
        }

        void UpdateViewFromModel(int32_t id) override { mUpdates.push_back(id); }

        std::vector<int32_t> mUpdates;
    } roles(&mGenerator);

    mGenerator.mCalls.clear();
    // The existing controller is pointed at the new id, so the log holds one "Rebind" and neither
    // a deletion nor a creation.
    roles.RebindParameter(0, 9);
    EXPECT_EQ(roles.GetEntry(0).mController->GetParamId(), 9);
    EXPECT_EQ(roles.GetParamList(), (std::vector<int32_t>{9, -1, 7})) << "the list follows";
    EXPECT_EQ(roles.mUpdates, (std::vector<int32_t>{9}));
    EXPECT_EQ(mGenerator.mCalls, (std::vector<std::string>{"Rebind 5 -> 9"}));

    // Entry 1 had no controller to rebind, so it must receive one.
    roles.RebindParameter(1, 5);
    EXPECT_EQ(roles.GetEntry(1).mController->GetParamId(), 5) << "an unbound entry gets one";
    EXPECT_EQ(roles.GetParamList(), (std::vector<int32_t>{9, 5, 7}));

    // Unbinding drops the controller, writes -1 into the list and still refreshes the view.
    roles.RebindParameter(2, -1);
    EXPECT_EQ(roles.GetEntry(2).mController, nullptr);
    EXPECT_EQ(roles.GetParamList(), (std::vector<int32_t>{9, 5, -1}));
    EXPECT_EQ(roles.mUpdates, (std::vector<int32_t>{9, 5, -1}));
    // Entries 0 and 1 are still bound, to 9 and 5.
    EXPECT_TRUE(roles.HasControllers());

    roles.RebindParameter(7, 9);
    EXPECT_EQ(roles.GetParamList(), (std::vector<int32_t>{9, 5, -1})) << "past the entries";
}

TEST_F(ViewControlledTest, MidiAssignablesOfTheEntries)
{
    mGenerator.Parameter(5).mMidiAssignable = true;
    mGenerator.Parameter(7).mMacroAssignable = true;
    TestView view(&mGenerator, {5, 7});
    // An id that no entry holds falls back to entry 0, just as -1 does.
    EXPECT_EQ(&view.GetMidiAssignable(99), &view.GetEntry(0).mMidiAssignable);
    EXPECT_EQ(&view.GetMidiAssignable(-1), &view.GetEntry(0).mMidiAssignable);
    EXPECT_EQ(&view.GetMidiAssignable(7), &view.GetEntry(1).mMidiAssignable);

    // Parameter 5 is already marked as assignable, but the entry does not show it until
    // InitMidiAssignables has run.
    const MidiAssignable& fresh = view.GetEntry(0).mMidiAssignable;
    EXPECT_EQ(fresh.GetManager(), nullptr);
    EXPECT_EQ(fresh.GetAssignedController(), -1);
    EXPECT_EQ(fresh.GetAssignedChannel(), -1);
    EXPECT_FALSE(fresh.IsMidiLearnable());

    // The view has bound entries to connect, so a null parent is refused.
    EXPECT_TRUE(ThrownText([&] { view.InitMidiAssignables(nullptr, nullptr); })
                    .starts_with("Cannot have a parent null"));
    TestMidiAssignmentManager manager;
    view.InitMidiAssignables(&manager, &view);
    // This reference stays in use across the rebinding below, so the entry must keep its
    // assignable in place.
    const MidiAssignable& first = view.GetEntry(0).mMidiAssignable;
    EXPECT_EQ(first.GetManager(), &manager);
    EXPECT_EQ(first.GetParent(), &view);
    EXPECT_TRUE(first.IsMidiLearnable());
    EXPECT_EQ(first.GetAssignedController(), -1);
    // The link runs both ways: the controller points back to the assignable stored in the view's
    // entry.
    EXPECT_EQ(view.GetEntry(0).mController->GetMidiAssignable(), &first);
    // Macro and MIDI learn are separate marks; parameter 7 carries just the first.
    EXPECT_TRUE(view.GetEntry(1).mMidiAssignable.IsMacroAssignable());
    EXPECT_FALSE(view.GetEntry(1).mMidiAssignable.IsMidiLearnable());

    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);
    EXPECT_FALSE(first.PaintLearnOverlay(g)) << "no learn mode is on";
    EXPECT_EQ(first.GetLearnOverlayColour(), juce::Colour(0x00FFFFFFu));

    // Parameter 9 has no MIDI mark, so entry 0 stops being learnable without another
    // initialisation.
    view.SetParamIdForIndex(0, 9);
    EXPECT_FALSE(first.IsMidiLearnable()) << "the learn state follows the new parameter";

    TestView unbound(&mGenerator, {-1});
    // The null parent passes here because the view has no bound entry to connect, and the manager
    // stays null as well.
    EXPECT_NO_THROW(unbound.InitMidiAssignables(&manager, nullptr));
    EXPECT_EQ(unbound.GetMidiAssignable(-1).GetManager(), nullptr);
    EXPECT_FALSE(unbound.GetMidiAssignable(-1).PaintLearnOverlay(g));
}
} // namespace
