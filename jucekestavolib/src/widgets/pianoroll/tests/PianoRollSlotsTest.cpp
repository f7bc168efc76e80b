/*
 * Checks that the slots created by name for a piano roll run their edits in the right order and on
 * the right notes. A recording roll implements the edit interface by logging calls, so a test can
 * compare the log with an expected sequence. CallSlot works through the registry: the first lookup
 * creates the slot, then the stored function runs with a fixed argument. Note tables are kept
 * beside the log, because the order of calls alone does not show which notes a slot worked on.
 */
#include "widgets/pianoroll/PianoRollSlots.h"

#include "DeclarativeUI/Signals/Slots.h"
#include "LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::RegistryEntry;

/** A roll that records every edit its slots ask for; unknown slot names go to its base. */
class RecordingRoll : public DeclarativeUI::Slots, public IPianoRollEdits
{
public:
    // The result decides whether the lookup in CallSlot succeeds. Both outcomes are logged, so a
    // test can tell a created slot from a name that was passed on.
    bool CreateSlotOnDemand(const std::string& name) override
    {
        if (PianoRollSlots::CreateSlot(*this, *this, name))
        {
            mCalls.push_back("created " + name);
            return true;
        }
        mCalls.push_back("base " + name);
        return false;
    }

    void ApplyPendingNotes() override
    {
        mCalls.push_back("apply");
        // Without a pending edit the call is only logged, and mCurrent keeps its notes even if
        // mWorking differs.
        if (mPending)
        {
            mCurrent = mWorking;
            mPending = false;
        }
    }

    void ResetEditState() override { mCalls.push_back("reset"); }

    // The written notes go to mOutput and leave mCurrent alone, so a test can tell what a slot
    // sent out from what it changed in the roll's own table.
    void SetNotes(const FreePianoRollNoteTable& notes) override
    {
        mCalls.push_back("set " + std::to_string(notes.count));
        mOutput = notes;
    }

    void TransposeNotes(int semitones) override
    {
        mCalls.push_back("transpose " + std::to_string(semitones));
    }

    void LoadMidiFile(const std::string& path) override { mCalls.push_back("load " + path); }

    void MakeLegato() override { mCalls.push_back("legato"); }

    void DuplicateNotes() override { mCalls.push_back("duplicate"); }

    void Repaint() override { mCalls.push_back("repaint"); }

    FreePianoRollNoteTable& GetCurrentNotes() override { return mCurrent; }

    FreePianoRollNoteTable& GetWorkingNotes() override { return mWorking; }

    std::vector<std::string> mCalls;
    FreePianoRollNoteTable mCurrent;
    FreePianoRollNoteTable mWorking;
    FreePianoRollNoteTable mOutput;
    bool mPending = false;
};

/** Looks the slot up (creating it) and calls it with a fixed argument of its kind. */
bool CallSlot(RecordingRoll& roll, const std::string& name)
{
    RegistryEntry entry;
    if (!roll.GetSlot(name, entry))
    {
        return false;
    }
    switch (entry.kind)
    {
        case DeclarativeUI::e_void_void:
            // any_cast throws unless the stored function has exactly this signature, so a kind
            // that does not fit its value fails the test.
            boost::any_cast<std::function<void()>>(entry.value)();
            return true;
        case DeclarativeUI::e_void_int:
            boost::any_cast<std::function<void(int)>>(entry.value)(-12);
            return true;
        case DeclarativeUI::e_void_string:
            boost::any_cast<std::function<void(const std::string&)>>(entry.value)("/tmp/a b.mid");
            return true;
        default:
            ADD_FAILURE() << "unexpected kind " << entry.kind;
            return false;
    }
}

struct SlotCase
{
    const char* name;
    std::vector<std::string> calls;
};

// Expected logs for a roll from FillNotes with no pending edit, hence "set 3" for its three notes.
// The loadfile row has no "apply", since that slot commits nothing first. The space in its path
// shows that the text arrives whole.
const SlotCase kSlotCases[] = {
    {"clear", {"created clear", "apply", "reset", "set 0", "repaint"}},
    {"transpose", {"created transpose", "apply", "transpose -12", "set 3"}},
    {"loadfile", {"created loadfile", "load /tmp/a b.mid"}},
    {"applyscale", {"created applyscale", "apply", "set 3", "repaint", "reset"}},
    {"legato", {"created legato", "apply", "legato", "reset"}},
    {"duplicate", {"created duplicate", "apply", "duplicate", "reset"}},
};

/** Three notes snapped away from their drawn pitches; a pending edit holds a fourth. */
void FillNotes(RecordingRoll& roll)
{
    roll.mCurrent.count = 3;
    for (uint8_t index = 0; index < 3; ++index)
    {
        // Pitches are 60, 61, 62 and drawn pitches 61, 62, 63, so mixing up the two fields shows
        // in a comparison.
        roll.mCurrent.notes[index] = {float(index), 1, uint8_t(60 + index)};
        roll.mCurrent.notes[index].drawnPitch = uint8_t(61 + index);
    }
    roll.mWorking = roll.mCurrent;
}

TEST(PianoRollSlotsTest, EachSlotRunsItsEditsInOrder)
{
    for (const SlotCase& row : kSlotCases)
    {
        RecordingRoll roll;
        FillNotes(roll);
        ASSERT_TRUE(CallSlot(roll, row.name)) << row.name;
        EXPECT_EQ(roll.mCalls, row.calls) << row.name;

        // A second call finds the registered slot and creates nothing.
        roll.mCalls.clear();
        ASSERT_TRUE(CallSlot(roll, row.name));
        EXPECT_NE(roll.mCalls.front(), std::string("created ") + row.name);
    }
}

TEST(PianoRollSlotsTest, ClearCommitsThePendingEditThenEmptiesEverything)
{
    RecordingRoll roll;
    FillNotes(roll);
    // Four working notes stand against three current ones. A commit made after the emptying would
    // copy them back and leave a count of 4.
    roll.mWorking.count = 4;
    roll.mPending = true;

    ASSERT_TRUE(CallSlot(roll, "clear"));
    EXPECT_EQ(roll.mCurrent.count, 0u);
    EXPECT_EQ(roll.mOutput.count, 0u);
    EXPECT_FALSE(roll.mPending);
}

TEST(PianoRollSlotsTest, TransposeCommitsThePendingEditFirstSoTheMoveIsNotLostLater)
{
    RecordingRoll roll;
    FillNotes(roll);
    // If the edit were not committed first, the output would hold the three old notes instead of
    // four.
    roll.mWorking.count = 4;
    roll.mPending = true;

    ASSERT_TRUE(CallSlot(roll, "transpose"));
    EXPECT_FALSE(roll.mPending);
    EXPECT_EQ(roll.mOutput.count, 4u) << "the nudged notes are the ones transposed and written";
}

TEST(PianoRollSlotsTest, ApplyScaleMakesTheSnappedPitchesTheDrawnOnes)
{
    RecordingRoll roll;
    FillNotes(roll);
    roll.mWorking.count = 4;
    // This note exists only in the pending edit. Its drawn pitch 73 must become 72, which shows
    // that the snapped pitch wins and not the reverse.
    roll.mWorking.notes[3] = {3, 1, 72};
    roll.mWorking.notes[3].drawnPitch = 73;
    roll.mPending = true;

    ASSERT_TRUE(CallSlot(roll, "applyscale"));
    ASSERT_EQ(roll.mCurrent.count, 4u);
    for (std::size_t index = 0; index < 4; ++index)
    {
        EXPECT_EQ(roll.mCurrent.notes[index].drawnPitch, roll.mCurrent.notes[index].pitch);
        EXPECT_EQ(roll.mOutput.notes[index].drawnPitch, roll.mCurrent.notes[index].pitch);
    }
    EXPECT_EQ(roll.mCurrent.notes[3].pitch, 72);
}

TEST(PianoRollSlotsTest, ApplyScaleWithACorruptCountStaysInTheTable)
{
    RecordingRoll roll;
    // The count claims more notes than the table holds, so the slot has to stop at the table's
    // end. It must still reach the last entry, whose pitch 50 has to arrive in drawnPitch.
    roll.mCurrent.count = 70000;
    roll.mCurrent.notes.back().pitch = 50;
    ASSERT_TRUE(CallSlot(roll, "applyscale"));
    EXPECT_EQ(roll.mCurrent.notes.back().drawnPitch, 50);
}

TEST(PianoRollSlotsTest, OtherNamesGoToTheBase)
{
    TestSupport::LogCapture capture;
    RecordingRoll roll;
    // Names match exactly: another case or a trailing space makes a different name.
    for (const char* name : {"zoom", "Clear", "clear "})
    {
        roll.mCalls.clear();
        EXPECT_FALSE(CallSlot(roll, name));
        EXPECT_EQ(roll.mCalls, std::vector<std::string>{std::string("base ") + name});
    }
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
