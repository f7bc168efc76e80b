// The undo history on its own: transactions, merge windows, gestures, descriptions, preset loads
// skipped over, changes retried from the message loop and the bounded history. Time is a test
// clock; continuations are run by the test as the message loop would.
#include "VST3/UndoSystem.h"

#include "VST3/ParameterUndoableChange.h"
#include "VST3/PresetUndoableChange.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Clock ticks in one millisecond; the history's clock thus counts nanoseconds, while the tests
// state their times in milliseconds.
constexpr int64_t kUndoClockMs = 1000000;

/** Parameters as plain values, and a preset side with a browser that loads from its files. */
class FakeTarget : public IUndoTarget
{
public:
    // The log keeps the order of calls as 'b', 's' and 'e', together with their source. The
    // fixture's Edit writes mValues directly, so the log holds just what the history replays.
    void BeginEdit(int32_t source, ParamId id) override { mLog.push_back({'b', id, source}); }

    void SetParamValue(int32_t source, ParamId id, const ParamValue& value) override
    {
        mLog.push_back({'s', id, source});
        // Stored as well as logged, so that a test can compare the value after an undo or redo.
        mValues[id] = value;
    }

    void EndEdit(int32_t source, ParamId id) override { mLog.push_back({'e', id, source}); }

    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override
    {
        // Ids without an entry get the default descriptor. References to entries of a std::map
        // stay valid when others are added, so the result may be held while a test sets up more
        // parameters.
        const auto found = mDescriptors.find(id);
        return found != mDescriptors.end() ? found->second : mDefault;
    }

    std::string GetParamName(ParamId id) const override { return GetParamDescriptor(id).name; }

    std::string GetHostParamText(ParamId, float value) const override
    {
        // Percent, cut to a whole number: 0.25 gives "25" and 0.5 gives "50". The unit comes
        // separately from GetHostParamUnit.
        return std::to_string(static_cast<int>(value * 100.0f));
    }

    std::string GetHostParamUnit(ParamId) const override { return mUnit; }

    bool HasPresetManager() const override { return true; }

    void MarkCurrentPresetModified() override { ++mMarkedModified; }

    std::string WriteTemporaryPresetFile(const JuceKestavoLib::PresetData& data) override
    {
        // Nothing is written to disk. The data waits here, and LoadPresetFromPath then reports the
        // name of the preset stored last, which shows which side of a change was loaded.
        mTemporary = data;
        return "/tmp/undo-test-preset";
    }

    void DeleteTemporaryPresetFile() override { ++mDeleted; }

    bool HasBrowserController() const override { return mBrowser; }

    void LoadPresetFromPath(const std::string& path, const std::string& /*currentPath*/) override
    {
        // The fixed path ties a load to the file written before it; a load from elsewhere fails
        // the test.
        EXPECT_EQ(path, "/tmp/undo-test-preset");
        mLoaded.push_back(mTemporary.id.name);
    }

    struct Call
    {
        char kind;
        ParamId id;
        int32_t source;
    };

    std::map<ParamId, ParamValue> mValues;
    std::map<ParamId, ParameterDescriptors> mDescriptors;
    ParameterDescriptors mDefault;
    std::vector<Call> mLog;
    std::string mUnit;
    JuceKestavoLib::PresetData mTemporary;
    std::vector<std::string> mLoaded;
    int mMarkedModified = 0;
    int mDeleted = 0;
    // Set to false to make a preset step fail for want of a browser.
    bool mBrowser = true;
};

// Counts notifications, so that a test can check both that one came and that no second one did.
class CountingUndoListener : public IUndoSystem::Listener
{
public:
    void OnUndoSystemChanged() override { ++mCalls; }

    int mCalls = 0;
};

class UndoSystemTest : public ::testing::Test
{
protected:
    // The history gets its clock and its message loop as functions. Both read the fixture when
    // called, so moving mNow takes effect at once, and a posted continuation stays in mPosted
    // until RunPosted runs it.
    UndoSystemTest()
        : mUndo([this] { return mNow; },
                [this](std::function<void()> f) { mPosted.push_back(std::move(f)); })
    {
        for (ParamId id = 1; id <= 4; ++id)
        {
            // Names P1 to P4, which the expected descriptions are built from.
            mTarget.mDescriptors[id].name = "P" + std::to_string(id);
        }
    }

    /** Records id going from its current value to value, at time `at` ms. */
    void Edit(int64_t at, ParamId id, float value)
    {
        // The time is absolute, counted from kStart, and not a step from the previous edit.
        mNow = kStart + at * kUndoClockMs;
        const auto found = mTarget.mValues.find(id);
        // A parameter that has not been set yet starts at 0, which is where undoing its first edit
        // leads back to.
        const ParamValue old = found != mTarget.mValues.end() ? found->second : ParamValue(0.0f);
        // The value is changed here because AddChange records a change that has already happened;
        // it does not apply it.
        mTarget.mValues[id] = ParamValue(value);
        mUndo.AddChange(
            std::make_unique<ParameterUndoableChange>(id, old, ParamValue(value), mTarget));
    }

    void At(int64_t at) { mNow = kStart + at * kUndoClockMs; }

    float Value(ParamId id) { return mTarget.mValues[id].GetFloat(); }

    void RunPosted()
    {
        while (!mPosted.empty())
        {
            // Taken off the queue before it runs, because a continuation may post its successor.
            // The loop also runs those, so it ends only once no change asks for another try.
            auto next = std::move(mPosted.front());
            mPosted.pop_front();
            next();
        }
    }

    static constexpr int64_t kStart = 1000000 * kUndoClockMs; // well past every window
    int64_t mNow = kStart;
    std::deque<std::function<void()>> mPosted;
    FakeTarget mTarget;
    // Declared last and so destroyed first: the changes it owns refer to mTarget, and its two
    // functions use mNow and mPosted.
    UndoSystem mUndo;
};

// One row of a table: an edit and the history size expected right after it.
struct TimedEdit
{
    int64_t at; // ms
    ParamId id;
    float value;
    int size; // transactions after the edit
};

class TimedEditsTest : public UndoSystemTest,
                       public ::testing::WithParamInterface<std::vector<TimedEdit>>
{
};
} // namespace

TEST_P(TimedEditsTest, EditsWithin120MsMerge)
{
    int row = 0;
    for (const TimedEdit& edit : GetParam())
    {
        Edit(edit.at, edit.id, edit.value);
        EXPECT_EQ(mUndo.GetSize(), edit.size) << "row " << row;
        // Recording leaves the position at the end of the history, so the index equals the size
        // after each edit.
        EXPECT_EQ(mUndo.GetCurrentIndex(), edit.size) << "row " << row;
        ++row;
    }
}

// In the second table the gaps decide: 330 to 460 is 130 ms and opens the second transaction, 460
// to 579 is 119 ms and joins it, 579 to 700 is 121 ms and opens the third. Edits of different
// parameters merge just like edits of the same one.
INSTANTIATE_TEST_SUITE_P(
    Tables, TimedEditsTest,
    ::testing::Values(
        // Three parameters 50 ms apart form one transaction; 200 ms later a second opens.
        std::vector<TimedEdit>{
            {0, 1, 0.1f, 1}, {50, 2, 0.2f, 1}, {100, 3, 0.3f, 1}, {300, 4, 0.4f, 2}},
        // The window runs from the last change: a chain of 110 ms steps stays one transaction.
        std::vector<TimedEdit>{{0, 1, 0.1f, 1},
                               {110, 1, 0.2f, 1},
                               {220, 1, 0.3f, 1},
                               {330, 2, 0.3f, 1},
                               {460, 2, 0.5f, 2},
                               {579, 3, 0.1f, 2},
                               {700, 3, 0.2f, 3}}));

TEST_F(UndoSystemTest, UndoThenRedoGivesBackTheExactValues)
{
    Edit(0, 1, 0.25f);
    Edit(10, 2, 0.125f);
    Edit(500, 1, 0.7f);
    // The edits at 0 and 10 ms share the first transaction; the one at 500 ms is the second.
    ASSERT_EQ(mUndo.GetSize(), 2);
    At(1000);
    mUndo.Undo();
    EXPECT_EQ(Value(1), 0.25f);
    EXPECT_EQ(Value(2), 0.125f);
    mUndo.Undo();
    EXPECT_EQ(Value(1), 0.0f);
    EXPECT_EQ(Value(2), 0.0f);
    EXPECT_FALSE(mUndo.CanUndo());
    // Replays both transactions in one call, so parameter 1 passes through 0.25 and must end at
    // 0.7.
    mUndo.GoTo(2);
    EXPECT_EQ(Value(1), 0.7f);
    EXPECT_EQ(Value(2), 0.125f);
    EXPECT_FALSE(mUndo.CanRedo());
    // Replayed edits are wrapped in a gesture of the undo source, which is never recorded.
    for (const FakeTarget::Call& call : mTarget.mLog)
    {
        EXPECT_EQ(call.source, 2);
    }
    // Each replayed change leaves three log entries: begin, set and end.
    EXPECT_EQ(mTarget.mLog.size() % 3, 0u);
    // Six changes were replayed: one by the first undo, two by the second and three by the go-to.
    // Each marks the preset as modified.
    EXPECT_EQ(mTarget.mMarkedModified, 6);
}

TEST_F(UndoSystemTest, NothingIsRecordedRightAfterAStepOrAClear)
{
    struct Row
    {
        int64_t after; // ms after the step or the clear
        bool recorded;
    };

    // Rounds start 100 seconds apart, so that the quiet time after one round's Clear is over
    // before the next one edits.
    int64_t base = 0;
    // After an undo, changes are ignored for 120 ms, so that the echo of the replayed values does
    // not become a new entry. The rows sit on both sides of that limit.
    const Row afterStep[] = {{0, false}, {119, false}, {121, true}};
    for (const Row& row : afterStep)
    {
        base += 100000;
        Edit(base, 1, 0.5f);
        Edit(base + 1000, 2, 0.5f);
        At(base + 2000);
        mUndo.Undo();
        ASSERT_TRUE(mUndo.CanRedo());
        Edit(base + 2000 + row.after, 3, 0.9f);
        // A recorded change drops the redo part.
        EXPECT_EQ(!mUndo.CanRedo(), row.recorded) << row.after;
        mUndo.Clear();
    }

    // Clearing has a longer quiet time of 3000 ms. The clock stands at base when Clear runs, so an
    // edit at base + 2999 is dropped and one at base + 3001 is kept.
    const Row afterClear[] = {{0, false}, {2999, false}, {3001, true}};
    for (const Row& row : afterClear)
    {
        base += 100000;
        Edit(base, 1, 0.3f);
        mUndo.Clear();
        EXPECT_FALSE(mUndo.CanUndo());
        Edit(base + row.after, 1, 0.6f);
        EXPECT_EQ(mUndo.GetSize(), row.recorded ? 1 : 0) << row.after;
        mUndo.Clear();
    }
}

TEST_F(UndoSystemTest, AGestureKeepsOneTransactionAndADragBackLeavesNone)
{
    // An open gesture suspends the 120 ms rule for its edits: they are 1 and 2 seconds apart and
    // still share a transaction.
    mUndo.BeginParamGesture(1);
    Edit(0, 1, 0.3f);
    Edit(1000, 1, 0.6f); // slow drag: still the same transaction
    Edit(3000, 1, 0.8f);
    EXPECT_EQ(mUndo.GetSize(), 1);
    mUndo.EndParamGesture(1);
    EXPECT_EQ(mUndo.GetSize(), 1);
    // The merged change keeps the first old value and the last new one; the stops at 30 and 60 are
    // gone.
    EXPECT_EQ(mUndo.GetDescription(1), "P1 : 0 > 80");

    // Dragged back to where it started: the change is a no-op and goes; the empty transaction
    // stays while the gesture runs and is removed when it ends.
    mUndo.BeginParamGesture(2);
    Edit(10000, 2, 0.4f);
    Edit(11000, 2, 0.0f);
    EXPECT_EQ(mUndo.GetSize(), 2);
    EXPECT_EQ(mUndo.GetDescription(2), "<Empty Transaction>");
    mUndo.EndParamGesture(2);
    EXPECT_EQ(mUndo.GetSize(), 1);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
}

TEST_F(UndoSystemTest, DescriptionsOfPositions)
{
    mTarget.mUnit = "Hz";
    Edit(0, 1, 0.5f);
    Edit(10, 2, 0.25f);
    EXPECT_EQ(mUndo.GetDescription(0), "Initial State");
    // Position 0 is the state before any transaction, and position n describes the nth one. An
    // unnamed transaction joins the texts of its changes with a bar, and a non-empty unit follows
    // each value.
    EXPECT_EQ(mUndo.GetDescription(1), "P1 : 0 Hz > 50 Hz | P2 : 0 Hz > 25 Hz");
    At(1000);
    mUndo.BeginTransaction("Randomize", true);
    Edit(1000, 3, 0.9f);
    mUndo.EndTransaction(false);
    // A name given to the transaction replaces the joined text of its changes.
    EXPECT_EQ(mUndo.GetDescription(2), "Randomize");
}

TEST_F(UndoSystemTest, ChangeDescriptionsFollowTheParameterKind)
{
    auto& list = mTarget.mDescriptors[1];
    ParamItemList names;
    names.mTexts = {"Off", "On"};
    list.mIsList = true;
    // The descriptor only points at the local list, which must stay alive while descriptions are
    // built from it.
    list.mItemList = &names;
    EXPECT_EQ(ParameterUndoableChange(1, ParamValue(0.0f), ParamValue(1.0f), mTarget).mDescription,
              "P1 : Off > On");

    // An internal parameter is shown as the plain number with three decimals; the host's text for
    // 0.25 would have been "25".
    const ParamId internal = MakeInternalParamId(0, 5);
    mTarget.mDescriptors[internal].name = "Hidden";
    EXPECT_EQ(ParameterUndoableChange(internal, ParamValue(0.25f), ParamValue(0.5f), mTarget)
                  .mDescription,
              "Hidden : 0.250 > 0.500");

    // Byte data has no readable value, so the text says just that the parameter was modified. The
    // two values differ in length, 3 bytes against 2.
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(ParameterUndoableChange(2, ParamValue(bytes, 3), ParamValue(bytes, 2), mTarget)
                  .mDescription,
              "P2 modified");
}

TEST_F(UndoSystemTest, ARedoPartIsDroppedByANewChange)
{
    Edit(0, 1, 0.1f);
    Edit(1000, 1, 0.2f);
    Edit(2000, 1, 0.3f);
    At(3000);
    mUndo.Undo();
    mUndo.Undo();
    // Three transactions less two undone. The edit at 4000 ms comes a full second after the undo,
    // so it is recorded: it replaces transactions 2 and 3 and the size becomes 2.
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
    Edit(4000, 2, 0.5f);
    EXPECT_EQ(mUndo.GetSize(), 2);
    EXPECT_FALSE(mUndo.CanRedo());
}

TEST_F(UndoSystemTest, ExplicitTransactionsAndTheirUndoOrder)
{
    std::vector<int> order;
    // Each change appends its number when undone, which makes the undo order visible. Its redo
    // does nothing but succeed.
    const auto change = [&](int n)
    {
        mUndo.AddLambdaChange([] { return true; },
                              [&order, n]
                              {
                                  order.push_back(n);
                                  return true;
                              },
                              "L" + std::to_string(n));
    };
    // The second argument selects the undo order within the transaction: false undoes the changes
    // in the order they were recorded, true in reverse.
    mUndo.BeginTransaction("Forward", false);
    for (int n = 1; n <= 3; ++n)
    {
        // One second apart, far beyond the merge window; the explicit transaction alone holds the
        // three together.
        At(n * 1000);
        change(n);
    }
    mUndo.EndTransaction(false);
    EXPECT_EQ(mUndo.GetSize(), 1);
    At(4000);
    change(4); // keep-merging false: a new transaction at once
    EXPECT_EQ(mUndo.GetSize(), 2);

    At(6000);
    mUndo.BeginTransaction("", true);
    change(5);
    mUndo.EndTransaction(true);
    At(6050);
    change(6); // keep-merging true, within 120 ms: joins
    EXPECT_EQ(mUndo.GetSize(), 3);
    // An empty transaction name falls back to the texts of the changes, including the one that
    // joined after the end.
    EXPECT_EQ(mUndo.GetDescription(3), "L5 | L6");

    At(10000);
    mUndo.GoTo(0);
    // Transactions are undone from the newest: 6 and 5 in reverse, then 4, then the forward
    // transaction as 1, 2, 3.
    EXPECT_EQ(order, (std::vector<int>{6, 5, 4, 1, 2, 3}));
}

TEST_F(UndoSystemTest, APendingNameNamesOnlyASoonTransaction)
{
    mUndo.SetNextChangeName("Sequencer Regen");
    EXPECT_TRUE(mUndo.HasPendingChangeName());
    // Comes 100 ms after the name was set, soon enough to take it.
    Edit(100, 1, 0.5f);
    EXPECT_EQ(mUndo.GetDescription(1), "Sequencer Regen");

    At(5000);
    mUndo.SetNextChangeName("Too Early");
    // After 200 ms the name has lapsed, so the next edit gets its own description.
    At(5200);
    EXPECT_FALSE(mUndo.HasPendingChangeName());
    Edit(5200, 2, 0.5f);
    EXPECT_EQ(mUndo.GetDescription(2), "P2 : 0 > 50");
}

TEST_F(UndoSystemTest, UndoingPastAPresetLoadSkipsWhatItReplaces)
{
    // The two presets differ in name, which is how mLoaded tells an undo from a redo of the load.
    JuceKestavoLib::PresetData before;
    before.id.name = "Before";
    JuceKestavoLib::PresetData after;
    after.id.name = "Strings";
    std::vector<std::string> ran;
    const auto lambda = [&](const std::string& name)
    {
        mUndo.AddLambdaChange(
            [&ran, name]
            {
                ran.push_back("redo " + name);
                return true;
            },
            [&ran, name]
            {
                ran.push_back("undo " + name);
                return true;
            },
            name);
    };
    At(0);
    lambda("oldest");
    At(1000);
    // The true says that the preset was already modified before the load, and part 0 stands for
    // the whole preset.
    mUndo.AddChange(
        std::make_unique<PresetUndoableChange>(mTarget, true, before, after, 0, "", "", "", false));
    At(2000);
    lambda("newest");
    ASSERT_EQ(mUndo.GetSize(), 3);
    EXPECT_EQ(mUndo.GetDescription(2), "Preset Load : Strings");

    At(5000);
    // A full load overwrites the effect of later changes anyway, so running their undo first would
    // be wasted work. What came before the load still has to be undone for real.
    mUndo.GoTo(0);
    // The newest is marked undone without running; the load goes back to "Before".
    EXPECT_EQ(ran, (std::vector<std::string>{"undo oldest"}));
    EXPECT_EQ(mTarget.mLoaded, (std::vector<std::string>{"Before"}));
    EXPECT_EQ(mTarget.mMarkedModified, 1) << "modified before the load: marked again";

    ran.clear();
    // The same going forward: "oldest" is skipped because the load that follows replaces its
    // result, and "newest" runs after it.
    mUndo.GoTo(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"redo newest"}));
    EXPECT_EQ(mTarget.mLoaded, (std::vector<std::string>{"Before", "Strings"}));
    // One temporary file is deleted per load, for the undo and for the redo.
    EXPECT_EQ(mTarget.mDeleted, 2);
}

TEST_F(UndoSystemTest, APartLoadIsDescribedByThePart)
{
    JuceKestavoLib::PresetData after;
    // Parts count from 1 and children from 0, so part 2 is described by children[1].
    after.children.resize(2);
    after.children[1].name = "Pad";
    EXPECT_EQ(PresetUndoableChange(mTarget, false, {}, after, 2, "", "", "", false).mDescription,
              "Preset Load (Part 2) : Pad");
    // A non-empty name passed to the change takes precedence over the generated text.
    EXPECT_EQ(
        PresetUndoableChange(mTarget, false, {}, after, 2, "", "", "Mine", false).mDescription,
        "Mine");
}

TEST_F(UndoSystemTest, AFailedPresetStepLeavesTheHistoryUsable)
{
    mUndo.AddChange(
        std::make_unique<PresetUndoableChange>(mTarget, false, JuceKestavoLib::PresetData{},
                                               JuceKestavoLib::PresetData{}, 0, "", "", "", false));
    // Without a browser the load cannot run, and the step throws.
    mTarget.mBrowser = false;
    At(5000);
    EXPECT_THROW(mUndo.Undo(), std::runtime_error);
    // The busy state must be cleared although an exception left the step; otherwise the history
    // would refuse further steps and recordings.
    EXPECT_FALSE(mUndo.IsBusy());
    EXPECT_EQ(mTarget.mDeleted, 1) << "the temporary file goes on every path";
    mTarget.mBrowser = true;
    At(6000);
    // The failed change was kept, so the same step can be repeated once the browser is back.
    mUndo.Undo();
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
}

TEST_F(UndoSystemTest, AChangeThatIsNotReadyIsRetriedFromTheMessageLoop)
{
    CountingUndoListener listener;
    mUndo.mListeners.insert(&listener);
    int attempts = 0;
    // The undo reports false twice and succeeds at the third try. The first try happens inside
    // Undo, the other two in RunPosted.
    mUndo.AddLambdaChange([] { return true; }, [&attempts] { return ++attempts == 3; }, "Slow");
    At(1000);
    // Taken after the recording, whose own notification must not count below.
    const int told = listener.mCalls;
    mUndo.Undo();
    EXPECT_TRUE(mUndo.IsBusy());
    EXPECT_EQ(listener.mCalls, told) << "not told while the go-to waits";
    // At 200 ms after the undo the quiet time has passed, so it is the busy state that keeps this
    // edit out.
    Edit(1200, 1, 0.5f);
    EXPECT_EQ(mUndo.GetSize(), 1) << "nothing is recorded while busy";
    RunPosted();
    EXPECT_EQ(attempts, 3);
    EXPECT_FALSE(mUndo.IsBusy());
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
    // The whole go-to gives one notification at its end, however many tries it took.
    EXPECT_EQ(listener.mCalls, told + 1);
}

TEST_F(UndoSystemTest, AContinuationAfterDestructionDoesNothing)
{
    // Declared outside the inner block so that the continuation outlives the history that posted
    // it.
    std::deque<std::function<void()>> posted;
    {
        UndoSystem undo([this] { return mNow; },
                        [&posted](std::function<void()> f) { posted.push_back(std::move(f)); });
        // This undo never succeeds, so one continuation is still waiting when the history is
        // destroyed.
        undo.AddLambdaChange([] { return true; }, [] { return false; }, "Never");
        mNow += 1000 * kUndoClockMs;
        undo.Undo();
        ASSERT_EQ(posted.size(), 1u);
    }
    posted.front()(); // must not touch the destroyed history
}

TEST_F(UndoSystemTest, TheHistoryIsBounded)
{
    const auto total = static_cast<int64_t>(UndoSystem::kMaxTransactions) + 100;
    for (int64_t i = 0; i < total; ++i)
    {
        // Edits one second apart do not merge, so each opens a transaction. The value cycles
        // through seven levels and differs from the one before it, so that no edit is a no-op.
        Edit(i * 1000, 1, static_cast<float>(i % 7) / 7.0f + 0.01f);
    }
    EXPECT_EQ(mUndo.GetSize(), static_cast<int>(UndoSystem::kMaxTransactions));
    // Dropping the 100 oldest transactions also moves the position back, and it stays at the end
    // of what is kept.
    EXPECT_EQ(mUndo.GetCurrentIndex(), static_cast<int>(UndoSystem::kMaxTransactions));
    At(total * 1000 + 1000);
    // Position 0 is now the state before the oldest transaction still kept, and the full way back
    // must work.
    mUndo.GoTo(0);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
}

TEST_F(UndoSystemTest, ListenersAreToldOnceEach)
{
    CountingUndoListener listener;
    mUndo.mListeners.insert(&listener);
    // Inserting the same listener again has no effect: one edit still gives one call, and so does
    // the Clear below.
    mUndo.mListeners.insert(&listener);
    Edit(0, 1, 0.5f);
    EXPECT_EQ(listener.mCalls, 1);
    mUndo.Clear();
    EXPECT_EQ(listener.mCalls, 2);
}
} // namespace Kestavo::ZuzevuvEda
