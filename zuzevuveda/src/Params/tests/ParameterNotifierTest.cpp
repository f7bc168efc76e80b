/*
 * Checks how parameter changes travel from a parameter through the notifier to its listeners, and
 * how registrations end. Notifier and listener each know about the other, so either may be
 * destroyed first and the survivor must drop its side of the link. Recording listeners store the
 * calls they receive and can run a hook in the middle of a notification, which is how the tests
 * change the registrations while the notifier is walking through them. A small manager stands
 * between GUI controllers and the notifier, forwarding registration and removal.
 */
#include "Params/ParameterNotifier.h"

#include "LogCapture.h"
#include "Params/BaseParameter.h"
#include "Params/GuiParamController.h"
#include "Params/IParamManager.h"
#include "Params/InternalParam.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Kestavo;
using Kestavo::TestSupport::LogCapture;

namespace
{
struct Call
{
    ParamId mId;
    float mValue;
    int32_t mSource;
};

class RecordingListener : public IParamListener
{
public:
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override
    {
        // Data is recorded as -1, because GetFloat on a data value logs an error and would disturb
        // tests that capture the log. The call is stored before the hook runs, so it is on record
        // whatever the hook changes.
        mCalls.push_back({id, value.IsData() ? -1.0f : value.GetFloat(), source});
        if (mOnCall)
        {
            mOnCall();
        }
    }

    std::vector<Call> mCalls;
    // Optional; runs inside the notification, so it may add, remove or free listeners while the
    // notifier is still busy.
    std::function<void()> mOnCall;
};

TEST(ParameterNotifierTest, NotifiesActiveListenersOnly)
{
    ParameterNotifier notifier;
    RecordingListener active;
    RecordingListener pending;
    notifier.AddListener(5, &active, false);
    // The last argument registers the listener as pending: it is counted separately and receives
    // nothing until its slot is committed. Id 5 belongs to slot 0, hence the commit of slot 0
    // below.
    notifier.AddListener(5, &pending, true);
    notifier.NotifyListeners(5, ParamValue(0.25f), 3);
    ASSERT_EQ(active.mCalls.size(), 1u);
    EXPECT_EQ(active.mCalls[0].mValue, 0.25f);
    EXPECT_EQ(active.mCalls[0].mSource, 3);
    EXPECT_TRUE(pending.mCalls.empty());

    notifier.CommitPendingListeners(0);
    notifier.NotifyListeners(5, ParamValue(0.5f), 1);
    EXPECT_EQ(pending.mCalls.size(), 1u);
    EXPECT_EQ(notifier.GetListenerCount(5, true), 0u);
    EXPECT_EQ(notifier.GetListenerCount(5, false), 2u);
}

TEST(ParameterNotifierTest, OneRegistrationPerId)
{
    ParameterNotifier notifier;
    RecordingListener listener;
    notifier.AddListener(5, &listener, false);
    // A repeated registration and a null listener are both dropped, so the count stays at one and
    // a change is delivered once.
    notifier.AddListener(5, &listener, false);
    notifier.AddListener(5, nullptr, false);
    EXPECT_EQ(notifier.GetListenerCount(5, false), 1u);
    notifier.NotifyListeners(5, ParamValue(1.0f), 0);
    EXPECT_EQ(listener.mCalls.size(), 1u);
}

TEST(ParameterNotifierTest, ListenerDestroyedWhileRegisteredLeavesNothingBehind)
{
    ParameterNotifier notifier;
    const ParamId ids[] = {1, MakeVstParamId(1, 2), MakeInternalParamId(2, 3)};
    {
        RecordingListener listener;
        for (const ParamId id : ids)
        {
            // Only the middle id is registered as pending, so the listener's destructor has to
            // clean up both the active and the pending registrations, across three slots.
            notifier.AddListener(id, &listener, id == ids[1]);
        }
        EXPECT_EQ(listener.GetRegistrationCount(), 3u);
    }
    for (const ParamId id : ids)
    {
        EXPECT_EQ(notifier.GetListenerCount(id, false), 0u);
        EXPECT_EQ(notifier.GetListenerCount(id, true), 0u);
        // Would call the destroyed listener if a registration had survived.
        notifier.NotifyListeners(id, ParamValue(0.0f), 0);
    }
}

TEST(ParameterNotifierTest, RemovingTwiceWarns)
{
    ParameterNotifier notifier;
    RecordingListener listener;
    notifier.AddListener(9, &listener, false);
    // Capturing starts before the first removal, to show that a successful one logs no such
    // message and only the second attempt warns.
    LogCapture capture;
    notifier.RemoveListener(9, &listener);
    EXPECT_FALSE(listener.IsRegisteredFor(9));
    EXPECT_EQ(capture.Count("could not find listener"), 0u);
    notifier.RemoveListener(9, &listener);
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Warning,
                                 "Param 9:could not find listener to remove "));
}

TEST(ParameterNotifierTest, ListenerRemovedDuringNotificationIsSkipped)
{
    ParameterNotifier notifier;
    RecordingListener first;
    RecordingListener second;
    RecordingListener late;
    notifier.AddListener(4, &first, false);
    notifier.AddListener(4, &second, false);
    // Runs while first is being notified: second is still waiting for its turn and late is new.
    // The change must reach neither, and afterwards first and late make up the count of two.
    first.mOnCall = [&]
    {
        notifier.RemoveListener(4, &second);
        notifier.AddListener(4, &late, false);
    };
    notifier.NotifyListeners(4, ParamValue(0.5f), 0);
    EXPECT_TRUE(second.mCalls.empty()) << "removed before its turn";
    EXPECT_TRUE(late.mCalls.empty()) << "registered during the notification";
    EXPECT_EQ(notifier.GetListenerCount(4, false), 2u);
}

TEST(ParameterNotifierTest, ClearSlotKeepsOtherSlotsRegistrations)
{
    ParameterNotifier notifier;
    {
        RecordingListener listener;
        notifier.AddListener(MakeVstParamId(1, 0), &listener, false);
        notifier.AddListener(MakeVstParamId(0, 0), &listener, false);
        // Clearing a slot must remove only that slot's entry from the listener's own list. If the
        // slot 0 entry went too, the listener's destructor would not know to leave slot 0 and a
        // dangling pointer would stay in the notifier.
        notifier.ClearSlot(1, false);
        EXPECT_FALSE(listener.IsRegisteredFor(MakeVstParamId(1, 0)));
        EXPECT_TRUE(listener.IsRegisteredFor(MakeVstParamId(0, 0)));
    }
    EXPECT_EQ(notifier.GetListenerCount(MakeVstParamId(0, 0), false), 0u)
        << "the destroyed listener left slot 0 as well";
}

TEST(ParameterNotifierTest, DetachAllThenListenersDestroyedLater)
{
    // Held by pointer so that the notifier can be destroyed while the listener on the stack lives
    // on.
    auto notifier = std::make_unique<ParameterNotifier>();
    RecordingListener listener;
    notifier->AddListener(1, &listener, false);
    notifier->AddListener(MakeInternalParamId(2, 0), &listener, true);
    notifier->DetachAll();
    EXPECT_EQ(listener.GetRegistrationCount(), 0u);
    notifier.reset();
    // The listener's destructor must not reach the notifier any more.
}

TEST(ParameterNotifierTest, NotifierDestroyedFirst)
{
    // Declared outside the inner scope so that it outlives the notifier, whose destructor alone,
    // without DetachAll, must clear the registration.
    RecordingListener listener;
    {
        ParameterNotifier notifier;
        notifier.AddListener(1, &listener, false);
    }
    EXPECT_EQ(listener.GetRegistrationCount(), 0u);
}

TEST(ParameterNotifierTest, IdsOfUnknownSlotsAreIgnored)
{
    ParameterNotifier notifier;
    RecordingListener listener;
    // An id whose slot the notifier does not have leaves no trace on either side: the listener
    // records no registration, and notifying the id does nothing.
    notifier.AddListener(MakeVstParamId(3, 0), &listener, false);
    EXPECT_EQ(listener.GetRegistrationCount(), 0u);
    notifier.NotifyListeners(MakeVstParamId(3, 0), ParamValue(0.0f), 0);
    EXPECT_TRUE(listener.mCalls.empty());
}

// Follows one parameter through the three notify modes with a running call count: 1 after the
// equal floats, 3 after two data values, 5 after two forced notifications, 6 once the silent
// change is delivered.
TEST(BaseParameterTest, NotifyModes)
{
    ParameterNotifier notifier;
    RecordingListener listener;
    ParameterDescriptors descriptor;
    descriptor.mDefaultValue.SetFloat(0.0f);
    InternalParam param(descriptor, MakeInternalParamId(0, 1), &notifier);
    notifier.AddListener(param.GetId(), &listener, false);

    param.SetValue(ParamValue(0.5f), 0, BaseParameter::kNotifyIfChanged);
    param.SetValue(ParamValue(0.5f), 0, BaseParameter::kNotifyIfChanged);
    EXPECT_EQ(listener.mCalls.size(), 1u) << "the same float twice notifies once";

    const uint8_t bytes[2] = {1, 2};
    param.SetValue(ParamValue(bytes, 2), 0, BaseParameter::kNotifyIfChanged);
    param.SetValue(ParamValue(bytes, 2), 0, BaseParameter::kNotifyIfChanged);
    EXPECT_EQ(listener.mCalls.size(), 3u) << "data notifies every time";

    param.SetValue(ParamValue(0.5f), 0, BaseParameter::kAlwaysNotify);
    param.SetValue(ParamValue(0.5f), 4, BaseParameter::kAlwaysNotify);
    EXPECT_EQ(listener.mCalls.size(), 5u);
    EXPECT_EQ(listener.mCalls.back().mSource, 4);

    // Storing silently leaves the changed flag set. That flag, not a comparison of values, makes
    // the next call notify although it passes 0.9 again.
    param.SetValue(ParamValue(0.9f), 0, BaseParameter::kDoNotNotify);
    EXPECT_EQ(listener.mCalls.size(), 5u);
    EXPECT_TRUE(param.IsChanged());
    param.SetValue(ParamValue(0.9f), 0, BaseParameter::kNotifyIfChanged);
    EXPECT_EQ(listener.mCalls.size(), 6u) << "a change stored silently is notified later";
    EXPECT_FALSE(param.IsChanged());
}

class FakeManager : public IParamManager
{
public:
    void AddParamListener(ParamId id, IParamListener* listener) override
    {
        mNotifier.AddListener(id, listener, false);
    }

    // Counts the calls so that a test can tell a controller's own unregistering from registrations
    // that vanish by other means.
    void UnregisterController(ParamId id, IParamListener* listener) override
    {
        ++mUnregistered;
        mNotifier.RemoveListener(id, listener);
    }

    ParameterNotifier mNotifier;
    int mUnregistered = 0;
};

class RecordingController : public GuiParamController
{
public:
    using GuiParamController::GuiParamController;

    void HandleParamChanged(const ParamValue&, int32_t source) override
    {
        mPlain.push_back(source);
    }

    void HandleFloatParamChanged(const ParamValue&, int32_t source) override
    {
        mFloat.push_back(source);
    }

    std::vector<int32_t> mPlain;
    std::vector<int32_t> mFloat;
};

// The controller follows id 12 and ignores source 2, the last constructor argument. Source 0 goes
// to the plain handler and source 6 to the float handler, while source 2 and the foreign id 13
// reach neither.
TEST(GuiParamControllerTest, RoutesBySourceAndUnregistersWhenDestroyed)
{
    FakeManager manager;
    {
        RecordingController controller(&manager, 12, 2);
        manager.AddParamListener(12, &controller);
        manager.AddParamListener(13, &controller);
        controller.ParamChangedNotification(12, ParamValue(0.1f), 0);
        controller.ParamChangedNotification(12, ParamValue(0.1f), 6);
        controller.ParamChangedNotification(12, ParamValue(0.1f), 2);
        controller.ParamChangedNotification(13, ParamValue(0.1f), 0);
        EXPECT_EQ(controller.mPlain, std::vector<int32_t>{0});
        EXPECT_EQ(controller.mFloat, std::vector<int32_t>{6});
    }
    // The destructor unregisters through the manager once, for its own id 12. The extra
    // registration for 13 ends without the manager, through the listener's own clean-up.
    EXPECT_EQ(manager.mUnregistered, 1);
    EXPECT_EQ(manager.mNotifier.GetListenerCount(12, false), 0u);
    EXPECT_EQ(manager.mNotifier.GetListenerCount(13, false), 0u);
}

// A listener that leaves the notifier during a notification and is then freed, before its turn
// comes. Calling it would read freed memory: AddressSanitizer (the asan preset) reports any such
// call as a heap-use-after-free; other builds see the call in the shared record.
class Victim : public GuiParamController
{
public:
    Victim(IParamManager* manager, ParamId id, std::vector<std::string>* calls)
        : GuiParamController(manager, id)
        , mCalls(calls)
    {
    }

    void HandleParamChanged(const ParamValue&, int32_t) override { mCalls->push_back("victim"); }

private:
    // Not owned, and shared with the test, so a call is still on record after the victim has been
    // freed.
    std::vector<std::string>* mCalls;
};

struct LeavingCase
{
    const char* mName;
    // Runs during the first listener's notification; frees the victim.
    std::function<void(FakeManager&, std::unique_ptr<Victim>&)> mLeave;
    // False where the row's action removes all listeners of the slot: the last listener is then
    // gone before its turn too.
    bool mLastListenerCalled;
};

constexpr ParamId kFollowed = 21;

// The rows differ in how the registration ends before the memory is freed: by the destructor
// itself, by explicit removal, by clearing the slot or by detaching everything. Id 21 lies in slot
// 0, so ClearSlot(0, false) covers it.
const LeavingCase kLeavingCases[] = {
    {"ControllerDestroyed", [](FakeManager&, std::unique_ptr<Victim>& victim) { victim.reset(); },
     true},
    {"RemovedThenDeleted",
     [](FakeManager& manager, std::unique_ptr<Victim>& victim)
     {
         manager.mNotifier.RemoveListener(kFollowed, victim.get());
         victim.reset();
     },
     true},
    {"SlotClearedThenDeleted",
     [](FakeManager& manager, std::unique_ptr<Victim>& victim)
     {
         manager.mNotifier.ClearSlot(0, false);
         victim.reset();
     },
     false},
    {"DetachedThenDeleted",
     [](FakeManager& manager, std::unique_ptr<Victim>& victim)
     {
         manager.mNotifier.DetachAll();
         victim.reset();
     },
     false},
};

// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const LeavingCase& c, std::ostream* out)
{
    *out << c.mName;
}

class ListenerLeavingDuringNotificationTest : public ::testing::TestWithParam<LeavingCase>
{
};

TEST_P(ListenerLeavingDuringNotificationTest, IsNeverCalledAfterItIsGone)
{
    FakeManager manager;
    std::vector<std::string> calls;
    RecordingListener first;
    auto victim = std::make_unique<Victim>(&manager, kFollowed, &calls);
    RecordingListener last;
    // Registration order matters: first must be notified before the victim so that its hook can
    // free the victim in time, and last shows whether the walk goes on past the gap.
    manager.AddParamListener(kFollowed, &first);
    manager.AddParamListener(kFollowed, victim.get());
    manager.AddParamListener(kFollowed, &last);
    first.mOnCall = [&] { GetParam().mLeave(manager, victim); };

    manager.mNotifier.NotifyListeners(kFollowed, ParamValue(0.5f), 0);
    EXPECT_EQ(victim, nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(first.mCalls.size(), 1u);
    EXPECT_EQ(last.mCalls.size(), GetParam().mLastListenerCalled ? 1u : 0u);

    // The notifier keeps working afterwards.
    first.mOnCall = nullptr;
    // The hook had to be cleared first: in the rows where first is still registered it would run
    // again, now with an empty victim.
    manager.mNotifier.NotifyListeners(kFollowed, ParamValue(0.25f), 0);
    EXPECT_TRUE(calls.empty());
}

// The row names become part of the test names, so they must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, ListenerLeavingDuringNotificationTest,
                         ::testing::ValuesIn(kLeavingCases),
                         [](const auto& row) { return std::string(row.param.mName); });
} // namespace
