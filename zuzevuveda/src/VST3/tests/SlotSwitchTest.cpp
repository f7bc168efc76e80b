// Slot instrument switching: an instrument put into slot 1 or 2 and taken out again, and the
// slot operations around preset loads.
#include "ControllerFixture.h"
#include "VST3/BaseControllerTestAccess.h"

#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

// Runs the slot operations on an initialised controller. Slot 0 holds the product's own instrument
// from the start, while slots 1 and 2 start empty, which the controller reports as instrument 0.
class SlotSwitchTest : public TestSupport::ControllerFixture
{
protected:
    static constexpr int32_t kInstrument = BaseController::kOwnInstrumentId;

    /** The id of a parameter of the shipped description in a slot. */
    static ParamId SlotId(uint32_t slot, std::string_view name)
    {
        // The id follows from instrument, slot and name, not from what the slot holds at the
        // moment. The last test relies on this when it asks for an id of slot 1 before the slot is
        // committed.
        const auto id = GetParamIdByName(kInstrument, slot, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }
};
} // namespace

TEST_F(SlotSwitchTest, ASecondarySlotTakesAnInstrumentAndLosesItAgain)
{
    for (const uint32_t slot : {1u, 2u})
    {
        ASSERT_EQ(mController->GetSlotInstrumentId(slot), 0) << slot;
        mController->SwitchSlotInstrument(slot, kInstrument);
        EXPECT_EQ(mController->GetSlotInstrumentId(slot), kInstrument) << slot;
        // Taken while the slot is filled and used again after it is emptied, to show that the
        // controller no longer knows this very id.
        const ParamId gain = SlotId(slot, "VelGain");
        EXPECT_TRUE(mController->HasParam(gain)) << slot;
        EXPECT_TRUE(mController->GetSlotData(slot).mSlot->mInstrumentChanged);

        // Instrument 0 empties the slot. Parameters, actions, locks, links and the samples manager
        // all have to go with the instrument.
        mController->SwitchSlotInstrument(slot, 0);
        EXPECT_EQ(mController->GetSlotInstrumentId(slot), 0) << slot;
        EXPECT_FALSE(mController->HasParam(gain)) << slot;
        EXPECT_TRUE(mController->GetSlotData(slot).mSlot->mInternalParameters.empty());
        EXPECT_EQ(mController->GetSlotData(slot).mSlot->mVstParameters.size(), 0u);
        const ActionSlotContainers& actions = mController->GetSlotActions(slot);
        EXPECT_TRUE(actions.mActions.empty() && actions.mLocks.empty() && actions.mLinked.empty());
        EXPECT_EQ(actions.mSamplesManager, nullptr);
    }
}

TEST_F(SlotSwitchTest, SwitchingBackGivesFreshParametersAndTheStoredPreferences)
{
    mController->SwitchSlotInstrument(1, kInstrument);
    const ParamId gain = SlotId(1, "VelGain");
    const ParamId channel =
        *mController->GetReservedInternalParamId(N::kSystemMidiChannel, 1); // a preference
    const float defaultGain = mController->GetParamValue(gain);
    // Picks a value that differs from the current one: 0.5 if the preference stands at 0.25,
    // otherwise 0.25. A preference that fell back to its earlier value could then not pass for a
    // stored one.
    const float stored = mController->GetParamValue(channel) == 0.25f ? 0.5f : 0.25f;
    mController->SetParamValue(ChangeSource::kController, gain, ParamValue(0.9f));
    mController->SetParamValue(ChangeSource::kController, channel, ParamValue(stored));
    ASSERT_FLOAT_EQ(mController->GetParamValue(channel), stored);

    // Emptying and refilling drops the gain of 0.9 and brings back its default, while the MIDI
    // channel, a preference, returns with the value set above.
    mController->SwitchSlotInstrument(1, 0);
    mController->SwitchSlotInstrument(1, kInstrument);

    EXPECT_FLOAT_EQ(mController->GetParamValue(gain), defaultGain);
    EXPECT_FLOAT_EQ(mController->GetParamValue(channel), stored);
}

TEST_F(SlotSwitchTest, SlotZeroOutsideTransitionModeAndSlotsPastTheLastDoNothing)
{
    const ParamId gain = Id("VelGain");
    mController->SetParamValue(ChangeSource::kController, gain, ParamValue(0.3f));
    // Neither call may have an effect: slot 0 keeps its instrument here, and 3 lies past the last
    // slot, 2. The gain of 0.3 shows that slot 0 was not reloaded on the way.
    mController->SwitchSlotInstrument(0, 0);
    mController->SwitchSlotInstrument(3, kInstrument);
    EXPECT_EQ(mController->GetSlotInstrumentId(0), kInstrument);
    EXPECT_FLOAT_EQ(mController->GetParamValue(gain), 0.3f);
}

TEST_F(SlotSwitchTest, TheSameInstrumentAgainReloadsNothing)
{
    mController->SwitchSlotInstrument(1, kInstrument);
    const ParamId gain = SlotId(1, "VelGain");
    mController->SetParamValue(ChangeSource::kController, gain, ParamValue(0.7f));
    // A reload would set the gain back to its default, so the surviving 0.7 and the cleared change
    // flag both show that the slot was left alone.
    mController->SwitchSlotInstrument(1, kInstrument);
    EXPECT_FALSE(mController->GetSlotData(1).mSlot->mInstrumentChanged);
    EXPECT_FLOAT_EQ(mController->GetParamValue(gain), 0.7f);
}

TEST_F(SlotSwitchTest, AnInstrumentWithoutDescriptionLeavesTheSlotEmpty)
{
    mController->SwitchSlotInstrument(1, 4242);
    EXPECT_EQ(mController->GetSlotInstrumentId(1), 0);
    EXPECT_TRUE(mController->GetSlotData(1).mSlot->mInternalParameters.empty());
}

TEST_F(SlotSwitchTest, WithoutSlotActiveParametersSlotActivityChangesNothing)
{
    // This instrument's description has no "SlotActive1".
    ASSERT_FALSE(mController->GetMandatoryParamId(N::kSlotActive1, 0).has_value());
    // Discards the calls the host has recorded so far, so that the check at the end sees those of
    // the loop alone.
    mHost.TakeCalls();
    // Covers slot 0, both secondary slots and 3, which is past the last one.
    for (const uint32_t slot : {0u, 1u, 2u, 3u})
    {
        mController->SetSlotActive(slot, 12);
    }
    EXPECT_TRUE(mHost.TakeCalls().empty());
}

TEST_F(SlotSwitchTest, APreparedSecondarySlotIsCommittedWithItsActions)
{
    // Prepares the slot on a second thread, as a preset load does beside the running controller.
    // Within the scope the parameter change goes to the prepared set, so the live slot is still
    // empty after the join.
    std::thread loader(
        [&]
        {
            BaseController::ShadowSetScope scope(*mController);
            EXPECT_TRUE(mController->PrepareShadowSlot(1, kInstrument));
            mController->SetParamValue(ChangeSource::kPresetLoading, SlotId(1, "VelGain"),
                                       ParamValue(0.45f));
        });
    // The join comes before any check, so the prepared set is complete and no longer being written
    // when it is read and committed.
    loader.join();
    EXPECT_EQ(mController->GetSlotInstrumentId(1), 0);
    EXPECT_EQ(BaseControllerTestAccess::GetRecordInstrumentId(*mController, 1, true), kInstrument);

    // Makes the prepared set the live one. Instrument and the 0.45 written by the loader appear
    // together.
    mController->CommitSlotParameterSet(1, true);

    EXPECT_EQ(mController->GetSlotInstrumentId(1), kInstrument);
    EXPECT_FLOAT_EQ(mController->GetParamValue(SlotId(1, "VelGain")), 0.45f);
}
} // namespace Kestavo::ZuzevuvEda
