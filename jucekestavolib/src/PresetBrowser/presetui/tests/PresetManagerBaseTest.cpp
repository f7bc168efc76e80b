// The preset manager's members and operations with a JUCE message thread: listeners told once, on
// the message thread, with the part values current at delivery; the current preset and its parts;
// single/multi conversions over a recording parameter wrapper and a recording undo history; a
// single preset file loaded into a part; the process-wide basic manager.
#include "PresetBrowser/presetui/PresetManagerBase.h"

#include "CException.h"
#include "CatalogueFixture.h"
#include "LogCapture.h"
#include "Preset/IUndoSystem.h"
#include "Preset/PresetFolders.h"
#include "Preset/PresetLoader.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/BasicPresetManager.h"
#include "PresetsRootBuilder.h"
#include "RecordingParamWrapper.h"
#include "ScopedDataRoot.h"
#include "StandInUndoSystem.h"
#include "TempFolder.h"
#include "Utf8Text.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::RecordingWrapper;

/** Everything the manager, its undo history and its listeners did, in order. */
using EventLog = std::vector<std::string>;

/** An undo history that only records its transactions. */
class RecordingUndo : public TestSupport::StandInUndoSystem
{
public:
    // Keeps a reference to the log, so the log has to outlive the history.
    explicit RecordingUndo(EventLog& log)
        : mLog(log)
    {
    }

    void BeginTransaction(const std::string& name, bool) override
    {
        // mOpen follows the transaction, so code that asks whether one is already open gets a true
        // answer. A test can also set it by hand to play an outer transaction. The second argument
        // is not recorded.
        mOpen = true;
        mLog.push_back("Begin " + name);
    }

    void EndTransaction(bool keepMerging) override
    {
        mOpen = false;
        mLog.push_back(std::string("End ") + (keepMerging ? "true" : "false"));
    }

private:
    EventLog& mLog;
};

/** A manager whose browser reads one preset file and whose hooks are recorded. */
class TestManager : public PresetManagerBase
{
public:
    TestManager()
        : PresetManagerBase(nullptr)
    {
        mPresetLoader = std::make_unique<PresetLoader>(*this);
    }

    IUndoSystem* GetUndoManager() const override { return mUndo; }

    // The identity serves the log line only: what is read is always mBrowserFile. An empty path
    // and a file that cannot be read both give nullopt, and the attempt is logged in either case.
    std::optional<PresetData> ReadPresetFromBrowser(const PresetDataId& identity) override
    {
        mLog.push_back("Read " + identity.name);
        PresetData read;
        if (mBrowserFile.empty() || !PresetData::ReadPresetFile(mBrowserFile, read, 0))
        {
            return std::nullopt;
        }
        return read;
    }

    bool CopyPartParameters(std::int32_t source, std::int32_t target) override
    {
        // Unlike the hooks below, this one goes on to the base class, so the parameters really are
        // copied and a missing wrapper still makes it throw.
        mLog.push_back("Copy " + std::to_string(source) + " " + std::to_string(target));
        return PresetManagerBase::CopyPartParameters(source, target);
    }

    void SetPresetLoading(bool loading, std::int32_t slot) override
    {
        // The base class is not called from here on: the loading, undo and change hooks leave
        // nothing but their line in the log.
        mLog.push_back(std::string("Loading ") + (loading ? "on " : "off ") + std::to_string(slot));
    }

    void BeginPresetLoadUndo(std::int32_t) override { mLog.push_back("BeginPresetChange"); }

    void CommitUndoStep() override { mLog.push_back("Commit"); }

    void OnPresetChanged(std::int32_t slot) override
    {
        mLog.push_back("OnPresetChanged " + std::to_string(slot));
    }

    RecordingWrapper& InstallWrapper()
    {
        // The reference is taken before the move, because the unique_ptr is empty afterwards. The
        // object itself does not move, so the reference holds as long as the manager keeps this
        // wrapper.
        auto wrapper = std::make_unique<RecordingWrapper>(this);
        RecordingWrapper& installed = *wrapper;
        SetPresetParamWrapper(std::move(wrapper));
        return installed;
    }

    /** The recorded events that start with one of the prefixes. */
    EventLog Events(std::initializer_list<const char*> prefixes) const
    {
        // The order of the log is kept across the prefixes, and the break stops an event that fits
        // two of them from being listed twice. "Loading" picks both "Loading on 0" and "Loading
        // off 0".
        EventLog events;
        for (const std::string& event : mLog)
        {
            for (const char* prefix : prefixes)
            {
                if (event.rfind(prefix, 0) == 0)
                {
                    events.push_back(event);
                    break;
                }
            }
        }
        return events;
    }

    using PresetManagerBase::mCurrentPart;
    using PresetManagerBase::mCurrentPreset;
    using PresetManagerBase::mModified;

    EventLog mLog;
    IUndoSystem* mUndo = nullptr;
    std::filesystem::path mBrowserFile;
};

/** Records what it is told and on which thread. */
struct RecordingListener : IPresetManager::IListener
{
    void OnPresetManagerChanged() override { Record("manager"); }

    void OnCurrentPresetChanged() override { Record("current"); }

    void OnPresetPartChanged(const PresetDataId& identity, std::int32_t part,
                             std::int32_t subIndex) override
    {
        Record("part " + identity.name + " " + std::to_string(part) + " " +
               std::to_string(subIndex));
    }

    // The count goes up last, after the event and the thread are stored, so a loop that waits for
    // the count finds both of them filled in.
    void Record(std::string event)
    {
        mEvents.push_back(std::move(event));
        mThread = std::this_thread::get_id();
        ++mCount;
    }

    EventLog mEvents;
    std::thread::id mThread;
    std::atomic<int> mCount{0};
};

// Fields that are not set here keep their defaults; tests that need a multi preset or a factory
// preset set those fields on the result.
PresetDataId BankIdentity(const std::string& name, std::int32_t instrument)
{
    PresetDataId identity;
    identity.name = name;
    identity.pack = "Bank";
    identity.instrumentId = instrument;
    return identity;
}

/** A message manager on this thread, which becomes the message thread. */
class PresetManagerBaseTest : public ::testing::Test
{
protected:
    /** Runs the message loop until done() or about ten seconds went by. */
    template <typename Done> void Dispatch(Done done)
    {
        // 500 rounds of 20 ms make the ten seconds. Running out of time is not reported here: the
        // loop just ends, and the expectations after the call fail. It has to run on the message
        // thread, which is the test's own.
        for (int i = 0; i < 500 && !done(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        }
    }

    // Declared before the manager, so the message manager still exists while the manager is being
    // destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestManager mManager;
    RecordingListener mListener;
    LogCapture mCapture;
};

TEST_F(PresetManagerBaseTest, AListenerAddedTwiceIsToldOnce)
{
    RecordingListener unknown;
    mManager.AddListener(&mListener);
    mManager.AddListener(&mListener);
    mManager.AddListener(nullptr);
    mManager.RemoveListener(&unknown);
    // Of the four calls above only the first has an effect: the same listener again, a null
    // listener and the removal of one that was never added are all ignored.
    EXPECT_EQ(mManager.GetListenerCount(), 1u);
    mManager.NotifyPresetManagerChanged();
    mManager.NotifyCurrentPresetChanged();
    EXPECT_EQ(mListener.mEvents, (EventLog{"manager", "current"}));
    mManager.RemoveListener(&mListener);
    mManager.NotifyCurrentPresetChanged();
    EXPECT_EQ(mListener.mCount.load(), 2);
}

TEST_F(PresetManagerBaseTest, AWorkerThreadsNotificationArrivesOnTheMessageThread)
{
    mManager.AddListener(&mListener);
    bool posted = false;
    // The number selects the notification: 0 tells the part, 1 the current preset and 2 the
    // manager itself, as the recorded events of these tests show.
    std::thread worker([&] { posted = mManager.PostNotification(1); });
    worker.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(mListener.mCount.load(), 0); // posted, not delivered on the worker
    Dispatch([&] { return mListener.mCount.load() > 0; });
    EXPECT_EQ(mListener.mEvents, (EventLog{"current"}));
    EXPECT_EQ(mListener.mThread, std::this_thread::get_id());
}

TEST_F(PresetManagerBaseTest, APartNotificationCarriesTheValuesCurrentAtDelivery)
{
    mManager.AddListener(&mListener);
    mManager.mNotifiedPartId = BankIdentity("Early", 12);
    mManager.mNotifiedPart = 1;
    std::thread worker([&] { mManager.PostNotification(0); });
    worker.join();
    // The worker has been joined and no message loop has run yet, so the message is still waiting.
    // It does not carry the part along: "Late", 2 and 3 are read from the manager when it is
    // delivered, which gives "part Late 2 3" and nothing of "Early".
    mManager.mNotifiedPartId = BankIdentity("Late", 12);
    mManager.mNotifiedPart = 2;
    mManager.mNotifiedSubIndex = 3;
    Dispatch([&] { return mListener.mCount.load() > 0; });
    EXPECT_EQ(mListener.mEvents, (EventLog{"part Late 2 3"}));
}

TEST_F(PresetManagerBaseTest, ANotificationForAManagerThatIsGoneIsDropped)
{
    auto manager = std::make_unique<TestManager>();
    manager->AddListener(&mListener);
    std::thread worker([&] { manager->PostNotification(1); });
    worker.join();
    // The message of this manager is still in the queue when the manager goes. Were it delivered
    // all the same, the listener would have "current" before "manager" in its events.
    manager.reset();
    // A later message to a live manager shows the loop ran past the dropped one.
    mManager.AddListener(&mListener);
    std::thread second([&] { mManager.PostNotification(2); });
    second.join();
    Dispatch([&] { return mListener.mCount.load() > 0; });
    EXPECT_EQ(mListener.mEvents, (EventLog{"manager"}));
}

/** Removes itself, and another listener, when told; or throws. */
struct UnrulyListener : IPresetManager::IListener
{
    // The throwing kind leaves before it reaches the removal and so stays registered. The other
    // kind changes the listener set while the manager is in the middle of telling it, which the
    // manager has to withstand.
    void OnCurrentPresetChanged() override
    {
        ++mCount;
        if (mThrow)
        {
            throw std::runtime_error("listener broke");
        }
        mManager->RemoveListener(this);
        if (mAlsoRemove != nullptr)
        {
            mManager->RemoveListener(mAlsoRemove);
        }
    }

    PresetManagerBase* mManager = nullptr;
    IPresetManager::IListener* mAlsoRemove = nullptr;
    bool mThrow = false;
    int mCount = 0;
};

TEST_F(PresetManagerBaseTest, AListenerThatRemovesItselfOrThrowsStopsNoOtherOne)
{
    // Four listeners are told by one notification: one throws, one removes itself and a third, and
    // mListener has to hear of it wherever it stands in the order.
    UnrulyListener throwing;
    throwing.mManager = &mManager;
    throwing.mThrow = true;
    UnrulyListener leaving;
    leaving.mManager = &mManager;
    RecordingListener removedByAnother;
    leaving.mAlsoRemove = &removedByAnother;
    mManager.AddListener(&throwing);
    mManager.AddListener(&leaving);
    mManager.AddListener(&mListener);
    mManager.AddListener(&removedByAnother);

    // Posted from a worker: the exception must not leave JUCE's message callback.
    std::thread worker([&] { mManager.PostNotification(1); });
    worker.join();
    Dispatch([&] { return mListener.mCount.load() > 0; });
    EXPECT_EQ(mListener.mEvents, (EventLog{"current"}));
    EXPECT_EQ(throwing.mCount, 1);
    EXPECT_EQ(leaving.mCount, 1);
    // Told unless the one before it removed it first (set order is by address).
    EXPECT_LE(removedByAnother.mCount.load(), 1);
    EXPECT_EQ(mManager.GetListenerCount(), 2u); // the throwing one and mListener
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error, "listener broke")) << mCapture.Dump();

    mManager.NotifyCurrentPresetChanged(); // on the message thread, at once
    // No Dispatch is needed, since a notification made on the message thread reaches the listeners
    // before the call returns. The throwing listener is told a second time, and its exception does
    // not get out of the direct call either.
    EXPECT_EQ(mListener.mCount.load(), 2);
    EXPECT_EQ(throwing.mCount, 2);
}

TEST(PresetManagerWithoutMessageThreadTest, PostingFailsWithoutAMessageManager)
{
    // This test does without the fixture, whose JUCE initialiser would create a message manager.
    // The check uses the getter that does not create one, because getInstance would make the very
    // thing that has to be absent.
    ASSERT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    TestManager manager;
    RecordingListener listener;
    manager.AddListener(&listener);
    // The notification is neither delivered on the calling thread nor kept for later: the result
    // false is all that the caller gets.
    EXPECT_FALSE(manager.PostNotification(1));
    EXPECT_EQ(listener.mCount.load(), 0);
    // The direct notifications still reach the only thread there is.
    manager.NotifyCurrentPresetChanged();
    EXPECT_EQ(listener.mEvents, (EventLog{"current"}));
}

TEST_F(PresetManagerBaseTest, AnEmptyPathGoesUnderTheUserPresetsFolder)
{
    // The resources read the data root again for this test's own: the folder is below it.
    TestSupport::ScopedDataRoot root;
    PresetData preset(BankIdentity("Glass", 12));
    mManager.AddListener(&mListener);
    // Set so that the empty marker further down shows something: loading a whole preset, slot 0,
    // takes the modified state away.
    mManager.mModified = true;
    mManager.SetCurrentPreset(preset, "", 0);
    const std::string folder = GetUserPresetsFolder();
    // The slash after the root keeps a neighbouring folder whose name merely starts the same way
    // from passing as one below the root.
    EXPECT_EQ(folder.rfind(root.Path().string() + "/", 0), 0u) << folder;
    const std::string path = mManager.GetCurrentPresetPath();
    EXPECT_EQ(path.rfind(folder + "/", 0), 0u) << path;
    EXPECT_NE(path.find("/User/Bank/Glass"), std::string::npos) << path;
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Info,
                                  "SetCurrentPreset -> Got an empty path, set path to " + path));
    EXPECT_EQ(mManager.GetUserPresetsRoot(), std::filesystem::path(folder));
    EXPECT_EQ(mManager.GetModifiedMarker(), "");
    EXPECT_EQ(mListener.mEvents, (EventLog{"current"}));
}

TEST_F(PresetManagerBaseTest, AMultiPresetIntoSlot2OfASinglePresetMakesItMulti)
{
    PresetData single(BankIdentity("Solo", 12));
    // A single preset's parameter has no slot in its name. When the preset moves into slot 1 of
    // the new multi preset, "Violin" becomes "_Slot1_Violin" and stands next to the
    // "_Slot2_Violin" that is loaded.
    single.parameters = {{"Violin", 0.3f}};
    mManager.SetCurrentPreset(single, "/presets/Solo", 0);
    mManager.mModified = true;

    PresetData multi(BankIdentity("Duo", 60));
    multi.id.mode = PresetDataId::eMode_Multi;
    // "First" must not show up in the result, since only slot 2 is taken from this preset. The
    // variation index 3 of the second part has to come back as variationIndexPart2, the host
    // identity's own copy of the value.
    multi.children = {BankIdentity("First", 12), BankIdentity("Second", 12)};
    multi.children[1].variationIndex = 3;
    multi.childParts = {{}, {BankIdentity("Sub", 12)}};
    multi.parameters = {{"_Slot2_Violin", 0.9f}};
    mManager.SetCurrentPreset(multi, "/presets/Duo", 2);

    const PresetData& current = mManager.mCurrentPreset;
    EXPECT_EQ(current.id.mode, PresetDataId::eMode_Multi);
    ASSERT_EQ(current.children.size(), 2u);
    EXPECT_EQ(current.children[0].name, "Solo"); // the sound played so far stays, in slot 1
    EXPECT_EQ(current.children[1].name, "Second");
    ASSERT_EQ(current.childParts.size(), 2u);
    ASSERT_EQ(current.childParts[1].size(), 1u);
    EXPECT_EQ(current.childParts[1][0].name, "Sub");
    EXPECT_EQ(current.id.instrumentPart1, 12);
    EXPECT_EQ(current.id.instrumentPart2, 12);
    EXPECT_EQ(current.id.variationIndexPart2, 3);
    EXPECT_FLOAT_EQ(current.parameters.at("_Slot1_Violin"), 0.3f);
    EXPECT_FLOAT_EQ(current.parameters.at("_Slot2_Violin"), 0.9f);
    // Loading into one slot leaves the modified state on, whereas the load with slot 0 in the test
    // above ended without a marker.
    EXPECT_TRUE(mManager.IsPresetModified());
    EXPECT_EQ(mManager.GetCurrentPresetSlot(), 2);
    EXPECT_EQ(mManager.GetCurrentPresetPath(), "/presets/Duo");
}

TEST_F(PresetManagerBaseTest, SelectingAPartBeyondTheLastOnePostsNothing)
{
    PresetData multi(BankIdentity("Duo", 60));
    multi.id.mode = PresetDataId::eMode_Multi;
    multi.children = {BankIdentity("First", 12), BankIdentity("Second", 12)};
    mManager.SetCurrentPreset(multi, "/p", 0);

    // Without a listener the preset is still marked modified, but the values meant for the
    // notification keep their defaults.
    mManager.SelectPresetPart(0, 2, -1); // no listener: nothing recorded
    EXPECT_TRUE(mManager.IsPresetModified());
    EXPECT_EQ(mManager.mNotifiedPart, 0);
    EXPECT_EQ(mManager.mNotifiedPartId.name, "");

    mManager.AddListener(&mListener);
    mManager.mModified = false;
    mManager.SelectPresetPart(0, 3, -1);
    EXPECT_TRUE(mManager.IsPresetModified());
    EXPECT_EQ(mListener.mCount.load(), 0);

    // Parts count from 1 with 0 for the preset as a whole, sub-indexes count from 0. Part 2 is
    // "Second", which has no sub-slots, so 5 becomes -1. Part 0 with 1 is the second child, again
    // "Second". Part 0 with 7 is past the two children, so the preset "Duo" itself is told with
    // -1.
    mManager.SelectPresetPart(0, 2, 5); // a single part: no sub-slot
    mManager.SelectPresetPart(0, 0, 1); // part 0 of a multi: the part identity
    mManager.SelectPresetPart(0, 0, 7); // beyond the parts: the preset itself
    EXPECT_EQ(mListener.mEvents,
              (EventLog{"part Second 2 -1", "part Second 0 1", "part Duo 0 -1"}));
}

struct OutOfRangeCase
{
    std::int32_t mPart;
    std::int32_t mSubIndex;
};

class PartOutOfRangeTest : public PresetManagerBaseTest,
                           public ::testing::WithParamInterface<OutOfRangeCase>
{
};

TEST_P(PartOutOfRangeTest, ChangesNothingAndPostsNothing)
{
    PresetData multi(BankIdentity("Duo", 60));
    multi.id.mode = PresetDataId::eMode_Multi;
    multi.children = {BankIdentity("First", 12), BankIdentity("Second", 12)};
    multi.childParts = {{BankIdentity("Sub", 12)}, {}};
    mManager.SetCurrentPreset(multi, "/p", 0);
    mManager.AddListener(&mListener);
    // A full copy, so the comparison after the rename covers every field of the preset and not
    // just the names.
    const PresetData before = mManager.mCurrentPreset;

    mManager.RenamePartEntry("Renamed", GetParam().mPart, GetParam().mSubIndex);
    EXPECT_FALSE(mManager.IsPresetModified());
    EXPECT_EQ(mManager.mCurrentPreset, before);
    EXPECT_EQ(mListener.mCount.load(), 0);

    // Written straight into the field, so that the conversion below runs with an edited part that
    // does not exist. Selecting may mark the preset modified, which is why the checks at the end
    // look at the children and their sub-slots alone.
    mManager.mCurrentPart = GetParam().mPart;
    mManager.SelectPresetPart(0, GetParam().mPart, GetParam().mSubIndex);
    mManager.ConvertCurrentEditedPresetFromMultiToSingle();
    mManager.mCurrentPart = 0;
    EXPECT_EQ(mManager.mCurrentPreset.children, before.children);
    EXPECT_EQ(mManager.mCurrentPreset.childParts, before.childParts);
}

// The preset has two parts, the first with one sub-slot and the second with none. So {3, 0} is
// past the parts, {1, 1} past the only sub-slot, {2, 0} in an empty list and {0, 2} past the
// children. The extreme values catch an index calculated before it is checked: the smallest
// integer minus 1 overflows.
const OutOfRangeCase kOutOfRange[] = {
    {-1, 0},
    {std::numeric_limits<std::int32_t>::min(), 0},
    {3, 0},
    {std::numeric_limits<std::int32_t>::max(), 0},
    {1, -2},
    {1, 1},
    {2, 0},
    {1, std::numeric_limits<std::int32_t>::max()},
    {0, std::numeric_limits<std::int32_t>::min()},
    {0, 2},
};

INSTANTIATE_TEST_SUITE_P(Parts, PartOutOfRangeTest, ::testing::ValuesIn(kOutOfRange));

TEST_F(PresetManagerBaseTest, RenamingAPartMarksThePresetModified)
{
    PresetData multi(BankIdentity("Duo", 60));
    multi.id.mode = PresetDataId::eMode_Multi;
    multi.children = {BankIdentity("First", 12), BankIdentity("Second", 12)};
    multi.childParts = {{BankIdentity("Sub", 12)}, {}};
    mManager.SetCurrentPreset(multi, "/p", 0);
    EXPECT_EQ(mManager.GetModifiedMarker(), "");
    mManager.AddListener(&mListener);

    // With part 0 the sub-index picks a child, so 0 and 1 rename children[1]. With part 1 it picks
    // a sub-slot of that part, so 1 and 0 rename childParts[0][0].
    mManager.RenamePartEntry("Lead", 0, 1);
    EXPECT_EQ(mManager.GetModifiedMarker(), "*");
    EXPECT_EQ(mManager.mCurrentPreset.children[1].name, "Lead");
    mManager.RenamePartEntry("Inner", 1, 0);
    EXPECT_EQ(mManager.mCurrentPreset.childParts[0][0].name, "Inner");
    // Renaming a sub-slot sends the identity of the part it belongs to: the second event says
    // "First" and not "Inner", with the place 1 0.
    EXPECT_EQ(mListener.mEvents, (EventLog{"part Lead 0 1", "part First 1 0"}));

    mManager.SetCurrentPart(1); // a multi host's edited part lists its sub-slots
    ASSERT_EQ(mManager.GetPartEntries().size(), 1u);
    EXPECT_EQ(mManager.GetPartEntries()[0].name, "Inner");
    mManager.SetCurrentPart(0);
    // With part 0 being edited, the entries are the two children of the preset itself.
    EXPECT_EQ(mManager.GetPartEntries().size(), 2u);
}

TEST_F(PresetManagerBaseTest, AMultiHostKindWrapsASinglePresetAsItsFirstPart)
{
    PresetDataId single = BankIdentity("Solo", 12);
    single.instrumentVersion = "2.13";
    single.calvenorVersionLast = "1.4";
    // Instrument 50 becomes the host's, and the preset's own details move to the first part: 12 to
    // instrumentPart1 and "2.13" to instrumentVersionPart1. The host's version comes from
    // calvenorVersionLast, "1.4". The mode stays single even though there are now two children,
    // the original identity and an empty one.
    mManager.SetCurrentPresetId(single, 50);
    const PresetData& current = mManager.mCurrentPreset;
    EXPECT_EQ(current.id.instrumentId, 50);
    EXPECT_EQ(current.id.instrumentPart1, 12);
    EXPECT_EQ(current.id.instrumentVersionPart1, "2.13");
    EXPECT_EQ(current.id.instrumentVersion, "1.4");
    EXPECT_EQ(current.id.mode, PresetDataId::eMode_Single);
    ASSERT_EQ(current.children.size(), 2u);
    EXPECT_EQ(current.children[0], single);
    EXPECT_EQ(current.children[1], PresetDataId());

    mManager.SetCurrentPresetId(BankIdentity("Other", 13), 12); // not a multi host: copied as is
    EXPECT_EQ(current.id.instrumentId, 13);
    // Only the identity is replaced this time, so the two children made by the call before are
    // still there.
    EXPECT_EQ(current.children.size(), 2u);
}

struct TurnCase
{
    std::size_t mParts;
    std::int32_t mSlot;
    const char* mName;
};

class TurnMultiToSingleTest : public PresetManagerBaseTest,
                              public ::testing::WithParamInterface<TurnCase>
{
};

TEST_P(TurnMultiToSingleTest, TheStayingPartNamesThePreset)
{
    PresetData multi(BankIdentity("Duo", 60));
    multi.id.mode = PresetDataId::eMode_Multi;
    for (std::size_t i = 0; i < GetParam().mParts; ++i)
    {
        multi.children.push_back(BankIdentity("Part " + std::to_string(i + 1), 12));
    }
    multi.parameters = {{"_Slot1_Violin", 0.25f}, {"_Slot2_Violin", 0.5f}};
    mManager.SetCurrentPreset(multi, "/p", 0);
    mManager.AddListener(&mListener);

    // The slot names the part that goes. With two parts, slot 2 leaves "Part 1", and another
    // value, even 0 or -7, leaves "Part 2". With any other number of parts the preset keeps its
    // name.
    EXPECT_TRUE(mManager.TurnMultiToSingle(GetParam().mSlot));
    const PresetData& current = mManager.mCurrentPreset;
    EXPECT_EQ(current.id.name, GetParam().mName);
    EXPECT_EQ(current.id.mode, PresetDataId::eMode_Single);
    // Only the identity changes: the part that goes stays in the children, and the parameters of
    // both slots remain.
    EXPECT_EQ(current.children, multi.children);
    EXPECT_EQ(current.parameters, multi.parameters);
    EXPECT_EQ(mListener.mEvents, (EventLog{"current"}));
}

// Each row holds the number of parts, the slot and the expected name. The rows with 0, 1, 3 and
// 300 parts check that nothing is read from the list unless there are exactly two.
const TurnCase kTurnCases[] = {
    {2, 2, "Part 1"}, {2, 1, "Part 2"}, {2, 0, "Part 2"}, {3, 2, "Duo"},
    {0, 1, "Duo"},    {1, 2, "Duo"},    {300, 2, "Duo"},  {2, -7, "Part 2"},
};

INSTANTIATE_TEST_SUITE_P(Slots, TurnMultiToSingleTest, ::testing::ValuesIn(kTurnCases));

TEST_F(PresetManagerBaseTest, ConvertingSlot1ToMultiSetsTheDualPartMarkOnlyWhenClear)
{
    mManager.AddListener(&mListener);
    // The first pass starts with the mark clear and sees it set, the second starts with it set and
    // must find it still set, so the conversion may not simply flip it.
    for (const bool markBefore : {false, true})
    {
        PresetData host(BankIdentity("Host", 60));
        host.id.instrumentPart1 = 12;
        host.id.instrumentPart2 = 13;
        host.id.partFlag2 = markBefore;
        mManager.SetCurrentPreset(host, "/p", 0);
        // Making the host current has already told the listener, and that event must not count for
        // the conversion.
        mListener.mEvents.clear();

        EXPECT_TRUE(mManager.ConvertSingleOnSlot1ToMulti());
        const PresetDataId& id = mManager.mCurrentPreset.id;
        EXPECT_EQ(id.mode, PresetDataId::eMode_Multi);
        EXPECT_TRUE(id.partFlag1);
        EXPECT_TRUE(id.partFlag2);
        EXPECT_TRUE(mManager.IsPresetModified());
        EXPECT_EQ(mListener.mEvents, (EventLog{"current"}));
    }
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Notice, "Convert Single On Slot 1 To Multi"));

    // Only the first part has an instrument here, so the mark for a second part stays clear after
    // the conversion.
    PresetData half(BankIdentity("Half", 60));
    half.id.instrumentPart1 = 12;
    mManager.SetCurrentPreset(half, "/p", 0);
    mManager.ConvertSingleOnSlot1ToMulti();
    EXPECT_FALSE(mManager.mCurrentPreset.id.partFlag2);
}

class ConversionTest : public PresetManagerBaseTest
{
protected:
    void SetUp() override
    {
        // The manager gets the undo history before the preset is set, and it holds a plain pointer
        // to it. Tests that need parameters install a wrapper themselves, which leaves one test
        // free to run without.
        mManager.mUndo = &mUndo;
        PresetData single(BankIdentity("Pluck", 13));
        mManager.SetCurrentPreset(single, "/p", 0);
    }

    // Declared before the history, which is given a reference to it.
    EventLog mUndoLog;
    RecordingUndo mUndo{mUndoLog};
};

TEST_F(ConversionTest, SingleToMultiCopiesPartZeroToEveryPartInOneTransaction)
{
    RecordingWrapper& wrapper = mManager.InstallWrapper();
    // The ids run in tens per part: 1 and 2 belong to part 0, 11 to part 1, and 21 and 22 to part
    // 2. Part 1 has no counterpart for id 2, so the copy gives three values: 0.7 at 11 and 21, 0.8
    // at 22.
    wrapper.mLive = {{1, 0.7f}, {2, 0.8f}};
    mManager.AddListener(&mListener);

    mManager.ConvertCurrentEditedPresetFromSingleToMulti(true);

    const PresetData& current = mManager.mCurrentPreset;
    EXPECT_EQ(current.id.mode, PresetDataId::eMode_Multi);
    // Twelve children, each with the identity of the former single preset. Part 0 is the source
    // and needs no copy, so the log has eleven of them, to parts 1 to 11.
    ASSERT_EQ(current.children.size(), 12u);
    EXPECT_EQ(current.children[11].name, "Pluck");
    EXPECT_EQ(current.childParts.size(), 12u);
    EventLog copies;
    for (int i = 1; i < 12; ++i)
    {
        copies.push_back("Copy 0 " + std::to_string(i));
    }
    EXPECT_EQ(mManager.Events({"Copy"}), copies);
    // The change is announced before the undo step is committed. The undo history writes into a
    // log of its own, so its two lines are checked separately below.
    EXPECT_EQ(mManager.Events({"BeginPresetChange", "Commit", "OnPresetChanged"}),
              (EventLog{"BeginPresetChange", "OnPresetChanged 0", "Commit"}));
    EXPECT_EQ(mUndoLog, (EventLog{"Begin Convert to Multi", "End true"}));
    // Part 0's live values reached parts 1 and 2, the parts that have parameters.
    EXPECT_FLOAT_EQ(wrapper.mLive[11], 0.7f);
    EXPECT_FLOAT_EQ(wrapper.mLive[21], 0.7f);
    EXPECT_FLOAT_EQ(wrapper.mLive[22], 0.8f);
    EXPECT_EQ(wrapper.Events("Apply"),
              (std::vector<std::string>{"Apply 11", "Apply 21", "Apply 22"}));
    // One call before the copies and one for each of the eleven make 12.
    EXPECT_EQ(wrapper.Events("PrepareApply").size(), 12u); // once, then once per copy
    EXPECT_FALSE(mManager.IsPresetModified());
    EXPECT_EQ(mListener.mEvents, (EventLog{"current"}));

    // Already multi: nothing beyond the log line.
    mManager.mLog.clear();
    // The two lines the first conversion left in the undo log are the only ones: a preset that is
    // already multi opens no transaction.
    mManager.ConvertCurrentEditedPresetFromSingleToMulti(true);
    EXPECT_TRUE(mManager.mLog.empty());
    EXPECT_EQ(mUndoLog.size(), 2u);
}

TEST_F(ConversionTest, AnOpenTransactionIsNeitherOpenedNorClosed)
{
    // Set by hand, as if an outer operation had a transaction open. The conversion has to join it:
    // a Begin or End of its own would break into, or close too early, what the caller has started.
    mUndo.mOpen = true;
    mManager.ConvertCurrentEditedPresetFromSingleToMulti(false);
    EXPECT_TRUE(mUndoLog.empty());
    EXPECT_TRUE(mManager.Events({"Copy", "BeginPresetChange", "Commit"}).empty());
    EXPECT_EQ(mManager.mCurrentPreset.children.size(), 12u);

    mManager.ConvertCurrentEditedPresetFromMultiToSingle();
    EXPECT_EQ(mManager.mCurrentPreset.id.mode, PresetDataId::eMode_Single);
    // Going back to single changes the mode and leaves the list of twelve children as it was.
    EXPECT_EQ(mManager.mCurrentPreset.children.size(), 12u);
}

TEST_F(ConversionTest, ASinglePresetFileLoadsIntoAPart)
{
    TestSupport::TempFolder folder;
    PresetData file(BankIdentity("Bright Pluck", 13));
    file.parameters = {{"Voice1_Cut", 0.4f}, {"Voice1_Res", 0.6f}, {"Voice2_Cut", 0.1f}};
    mManager.mBrowserFile = folder.Path() / "Bright Pluck";
    ASSERT_TRUE(PresetData::WritePresetFile(mManager.mBrowserFile, file));
    // The preset set up by the fixture is single, so it gets twelve children first; otherwise
    // there would be no entry at index 2 to load into.
    mManager.mCurrentPreset.children.assign(12, mManager.mCurrentPreset.id);
    RecordingWrapper& wrapper = mManager.InstallWrapper();

    // Parts count from 0 here. The file's Voice1_Cut and Voice1_Res, ids 1 and 2 in part 0, land
    // on ids 21 and 22 of part 2. Voice2_Cut would be id 11 and must not arrive.
    EXPECT_TRUE(mManager.LoadSinglePresetIntoSlot(file.id, -1, 2));
    // Part 0 of the file became part 2 (Voice3), its other parts stayed out.
    EXPECT_FLOAT_EQ(wrapper.mLive[21], 0.4f);
    EXPECT_FLOAT_EQ(wrapper.mLive[22], 0.6f);
    EXPECT_EQ(wrapper.mLive.count(11), 0u);
    EXPECT_EQ(mManager.mCurrentPreset.children[2].name, "Bright Pluck");
    EXPECT_EQ(mManager.mCurrentPreset.children[1].name, "Pluck");
    // The name of the undo step counts the parts from 1: the target 2 reads "Single 3 Load".
    EXPECT_EQ(mUndoLog, (EventLog{"Begin Single 3 Load : Bright Pluck", "End false"}));
    EXPECT_EQ(mManager.Events({"Loading", "Read"}),
              (EventLog{"Loading on 0", "Read Bright Pluck", "Loading off 0"}));

    // Nothing read: false, nothing changed.
    mUndoLog.clear();
    // The transaction is opened and the loading state set before the file is read, so a load that
    // finds nothing still leaves a Begin and End pair behind.
    mManager.mBrowserFile = folder.Path() / "missing";
    EXPECT_FALSE(mManager.LoadSinglePresetIntoSlot(BankIdentity("Gone", 13), 0, 3));
    EXPECT_EQ(mManager.mCurrentPreset.children[3].name, "Pluck");
    EXPECT_EQ(mUndoLog, (EventLog{"Begin Single 4 Load : Gone", "End false"}));
}

TEST_F(ConversionTest, WithoutAWrapperTheLoadThrowsAndTheTransactionEnds)
{
    try
    {
        mManager.LoadSinglePresetIntoSlot(BankIdentity("Any", 13), -1, 1);
        // FAIL returns from the test and throws nothing, so the catch below cannot swallow it.
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what())
                      .find("You need to define a mPresetParamWrapper to use this function "),
                  std::string::npos);
    }
    // The exception passes through the load, and yet the transaction is closed and the loading
    // state switched off. Left open, the transaction would take in whatever is changed next.
    EXPECT_EQ(mUndoLog, (EventLog{"Begin Single 2 Load : Any", "End false"}));
    EXPECT_EQ(mManager.Events({"Loading"}), (EventLog{"Loading on 0", "Loading off 0"}));
    EXPECT_THROW(mManager.CopyPartParameters(0, 1), CException);
    // The two getters treat a missing browser differently: this one throws, the other returns null
    // and leaves the check to its caller.
    EXPECT_THROW(mManager.GetPresetBrowserControllerOrThrow(), std::runtime_error);
    EXPECT_EQ(mManager.GetPresetBrowserController(), nullptr);
}

TEST_F(PresetManagerBaseTest, TheTableDefaultsAndTheWrapperQueries)
{
    EXPECT_EQ(mManager.GetProductNameWithVersion(0), "Veltrane V2");
    EXPECT_EQ(mManager.DescribeParamValue("Cut", 0.5f),
              (std::pair<std::string, std::string>{"Cut", "0.500000"}));
    EXPECT_EQ(mManager.GetParamName(11), "");
    EXPECT_FALSE(mManager.GetAuxiliaryFlag());
    mManager.SetAuxiliaryFlag(true);
    EXPECT_TRUE(mManager.GetAuxiliaryFlag());
    PresetDataId factory = BankIdentity("F", 12);
    factory.isFactory = true;
    EXPECT_FALSE(mManager.CanOverwritePreset(factory));
    EXPECT_TRUE(mManager.CanOverwritePreset(BankIdentity("U", 12)));
    EXPECT_EQ(mManager.mBankImageFileName, "__Bank_Image");
    EXPECT_EQ(mManager.mNotifiedSubIndex, -1);

    // The same questions again with a wrapper: the name of parameter 11 was empty without one and
    // is "Voice2_Cut" now.
    RecordingWrapper& wrapper = mManager.InstallWrapper();
    EXPECT_EQ(mManager.GetParamName(11), "Voice2_Cut");
    EXPECT_EQ(mManager.GetSlotParamIds(2), (std::vector<std::uint32_t>{2000001, 2000002}));
    EXPECT_EQ(mManager.GetSlotParamIdsRefreshed(1).size(), 2u);
    // Two lists of ids were asked for above and only one preparation is logged: the refreshed
    // variant prepares the wrapper first, the plain one does not.
    EXPECT_EQ(wrapper.Events("PrepareListIds").size(), 1u);
    wrapper.mLive = {{1, 0.2f}};
    // The values come from the wrapper's live parameters and not from the stored preset: id 1 with
    // 0.2 turns up as "Voice1_Cut", after a single preparation.
    const PresetData collected = mManager.GetFullPresetData();
    EXPECT_FLOAT_EQ(collected.parameters.at("Voice1_Cut"), 0.2f);
    EXPECT_EQ(wrapper.Events("PrepareCollect").size(), 1u);
}

TEST(BasicPresetManagerTest, OneInstancePerProcessWithItsOwnSoundDesignFlag)
{
    BasicPresetManager* seen[2] = {nullptr, nullptr};
    // Both threads may be the first to ask, so the creation itself is put to the test. Each writes
    // its own element, and the array is read after both have been joined.
    std::thread first([&] { seen[0] = &BasicPresetManager::GetInstance(); });
    std::thread second([&] { seen[1] = &BasicPresetManager::GetInstance(); });
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    BasicPresetManager& manager = BasicPresetManager::GetInstance();
    EXPECT_EQ(&manager, seen[0]);
    EXPECT_NE(manager.GetPresetLoader(), nullptr);
    EXPECT_EQ(manager.GetPresetParamWrapper(), nullptr);
    EXPECT_FALSE(manager.IsSoundDesignMode());
    manager.SetSoundDesignMode(true);
    EXPECT_TRUE(manager.IsSoundDesignMode());
    EXPECT_TRUE(manager.CanOverwritePreset(PresetDataId()));
    // Releasing destroys the instance, so the reference above is not used any more. The next
    // GetInstance makes a new one, and its sound design flag is off again.
    BasicPresetManager::ReleaseInstance();
    EXPECT_FALSE(BasicPresetManager::HasInstance());
    EXPECT_FALSE(BasicPresetManager::GetInstance().IsSoundDesignMode());
    // The instance belongs to the whole process, so it is released here to keep its state out of
    // the tests that follow.
    BasicPresetManager::ReleaseInstance();
}

TEST(BasicPresetManagerTest, ASearchOrANameThatIsNotUtf8IsLoggedWithReplacementCharacters)
{
    // A search text or a preset name with invalid UTF-8 made the strict JSON dump throw out of
    // the browser's SetSearchText, which ended the program.
    BasicPresetManager& manager = BasicPresetManager::GetInstance();
    TestSupport::CatalogueFixture catalogue(false);
    PresetBrowserController browser(catalogue.CataloguePath(), &manager,
                                    std::vector<std::string>{"Veltrane V2"});
    EXPECT_NO_THROW(browser.SetSearchText("Str\xF0\xFFings"));
    // The replacement concerns the logged text alone; the model keeps the bytes as given, so the
    // search runs with what was typed.
    EXPECT_EQ(browser.mModel.mSearchText, "Str\xF0\xFFings") << "the search itself as typed";
    PresetDataId identity;
    identity.name = "Bad \xF0\xFF";
    EXPECT_NO_THROW(manager.LogUsageEvent("Preset", "Clicked", identity.ToJson(), 1));
    ASSERT_GE(manager.mUsageEvents.size(), 2u);
    // The click was logged last and the search just before it. Both invalid bytes, F0 and FF, are
    // replaced separately, each by the three bytes EF BF BD of the replacement character. The
    // quotes belong to the content, because it is a JSON string.
    const std::string search = manager.mUsageEvents[manager.mUsageEvents.size() - 2].mContent;
    EXPECT_EQ(search, "\"Str\xEF\xBF\xBD\xEF\xBF\xBDings\"");
    const std::string clicked = manager.mUsageEvents.back().mContent;
    EXPECT_TRUE(Kestavo::IsValidUtf8(clicked)) << clicked;
    EXPECT_NE(clicked.find("Bad \xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos) << clicked;
    BasicPresetManager::ReleaseInstance();
}
} // namespace

namespace
{
/** A browser controller that counts its refilters. */
class RefilterCountingBrowser : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    // The base class is not called, so no filtering takes place; the list keeps the argument of
    // each call.
    void Refilter(bool refilterResults) override { mRefilters.push_back(refilterResults); }

    std::vector<bool> mRefilters;
};
} // namespace

TEST_F(PresetManagerBaseTest, ACatalogueChangeRefiltersTheBrowserShowingEveryPreset)
{
    mManager.OnCatalogueChanged(); // no browser: nothing
    TestSupport::TempFolder folder;
    auto browser = std::make_unique<RefilterCountingBrowser>(
        folder.File("db.db3"), &mManager, std::vector<std::string>{"Veltrane V2"});
    // The manager takes over the browser below, so the test keeps a plain pointer to read the
    // counts. It is valid as long as the manager holds this browser.
    RefilterCountingBrowser* raw = browser.get();
    mManager.SetPresetBrowserController(std::move(browser));
    mManager.OnCatalogueChanged();
    EXPECT_EQ(raw->mRefilters, (std::vector<bool>{true}));
    // In this results mode a catalogue change must leave the rows alone, so the count stays at the
    // one refilter from before.
    raw->mModel.mResultsMode = 2;
    mManager.OnCatalogueChanged();
    EXPECT_EQ(raw->mRefilters.size(), 1u);
}

TEST_F(PresetManagerBaseTest, LoadingNothingIntoAPartRemovesItAndTellsThePart)
{
    mManager.AddListener(&mListener);
    mManager.mCurrentPreset = PresetData(BankIdentity("", 60));
    mManager.mCurrentPreset.children = {BankIdentity("One", 12), BankIdentity("Two", 12)};
    // One list of sub-slots for each child, so that both lists have an entry for the part that is
    // removed.
    mManager.mCurrentPreset.childParts.assign(2, {});
    PresetLoader loader(mManager);
    PresetLoadRequest request;
    // No file exists at this path. For a part that is no failure: the code is still kLoaded, the
    // preset handed back is called "Tmp" and the part is emptied. Part 2 counts from 1, so it is
    // children.at(1) that loses its name.
    request.mPath = "/nowhere/at/all";
    request.mPart = 2;
    request.mOption = 12;
    PresetData preset;
    EXPECT_EQ(loader.InitPresetToLoad(request, preset, false), PresetLoader::kLoaded);
    EXPECT_EQ(preset.id.name, "Tmp");
    EXPECT_EQ(preset.children.at(1).name, "");
    EXPECT_TRUE(mManager.IsPresetModified());
    // The notification is posted, so the loop has to run before the listener hears of it.
    Dispatch([&] { return mListener.mCount.load() > 0; });
    // The two spaces are right: the removed part has an empty name between "part " and " 2 -1".
    EXPECT_EQ(mListener.mEvents, (EventLog{"part  2 -1"}));
}

TEST_F(PresetManagerBaseTest, AWholePresetThatPassesIsOpenedInTheCatalogue)
{
    TestSupport::CatalogueFixture catalogue(false);
    const TestSupport::PresetsRootBuilder library(catalogue.PresetsRoot());
    const std::string path = library.WriteBankPreset("User", "Mine", "Opened", false);
    auto browser = std::make_unique<RefilterCountingBrowser>(
        catalogue.CataloguePath(), &mManager, std::vector<std::string>{"Veltrane V2"});
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, written, 0));
    // Puts the preset into the catalogue, since the time of the last opening is kept in its row
    // and there has to be one to update.
    browser->AddOrUpdatePresetFromFile(written.id, path, 0, true);
    mManager.SetPresetBrowserController(std::move(browser));
    // Asks the database anew at each call, so it can also serve as the condition of the message
    // loop below.
    const auto lastOpen = [&] { return catalogue.Scalar("SELECT time_last_open FROM Preset_Id"); };
    // A small known value takes the place of the time stored so far, so that a new record differs
    // from it even if it is written within the same second.
    TestSupport::RawConnection(catalogue.CataloguePath())
        .Exec("UPDATE Preset_Id SET time_last_open = '100'");
    const std::string before = lastOpen();
    ASSERT_EQ(before, "100");

    PresetLoader loader(mManager);
    PresetLoadRequest request;
    request.mPath = path;
    request.mOption = 12;
    request.mAsync = 1;
    // From the loader's worker the record waits for the message thread.
    std::int32_t code = -1;
    // The load runs beside the message thread, which is waiting in join and delivers nothing
    // meanwhile. Both results can be read without a lock after the join.
    std::thread worker(
        [&]
        {
            PresetData preset;
            code = loader.InitPresetToLoad(request, preset, false);
        });
    worker.join();
    EXPECT_EQ(code, PresetLoader::kLoaded);
    // The load has succeeded, yet the time is unchanged, because the record has been posted and no
    // message loop has run.
    EXPECT_EQ(lastOpen(), before);
    Dispatch([&] { return lastOpen() != before; });
    EXPECT_NE(lastOpen(), before) << mCapture.Dump();
    // The column comes back as text, so it is turned into a number first: compared as text, "99"
    // would be greater than "100".
    EXPECT_GT(std::stoll(lastOpen()), 100);
}
} // namespace Kestavo::JuceKestavoLib
