#include "Params/ParameterNotifier.h"

#include "LogCapture.h"
#include "Params/BaseParameter.h"
#include "Params/GuiParamController.h"
#include "Params/IParamManager.h"
#include "Params/InternalParam.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Kestavo;
using Kestavo::Test::LogCapture;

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
        mCalls.push_back({id, value.IsData() ? -1.0f : value.GetFloat(), source});
        if (mOnCall)
        {
            mOnCall();
        }
    }

    std::vector<Call> mCalls;
    std::function<void()> mOnCall;
};

TEST(ParameterNotifierTest, NotifiesActiveListenersOnly)
{
    ParameterNotifier notifier;
    RecordingListener active;
    RecordingListener pending;
    notifier.AddListener(5, &active, false);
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
            notifier.AddListener(id, &listener, id == ids[1]);
        }
        EXPECT_EQ(listener.GetRegistrationCount(), 3u);
    }
    for (const ParamId id : ids)
    {
        EXPECT_EQ(notifier.GetListenerCount(id, false), 0u);
        EXPECT_EQ(notifier.GetListenerCount(id, true), 0u);
        notifier.NotifyListeners(id, ParamValue(0.0f), 0);
    }
}

TEST(ParameterNotifierTest, RemovingTwiceWarns)
{
    ParameterNotifier notifier;
    RecordingListener listener;
    notifier.AddListener(9, &listener, false);
    LogCapture capture;
    notifier.RemoveListener(9, &listener);
    EXPECT_FALSE(listener.IsRegisteredFor(9));
    EXPECT_EQ(capture.Count("could not find listener"), 0u);
    notifier.RemoveListener(9, &listener);
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Warning,
                                 "Param 9:could not find listener to remove "));
}

TEST(ParameterNotifierTest, ListenerRemovedDuringNotificationIsStillCalledButDestroyedOneIsNot)
{
    ParameterNotifier notifier;
    RecordingListener first;
    RecordingListener second;
    auto third = std::make_unique<RecordingListener>();
    RecordingListener* thirdSeen = third.get();
    notifier.AddListener(4, &first, false);
    notifier.AddListener(4, &second, false);
    notifier.AddListener(4, third.get(), false);

    first.mOnCall = [&]
    {
        notifier.RemoveListener(4, &second);
        third.reset();
    };
    notifier.NotifyListeners(4, ParamValue(0.5f), 0);
    EXPECT_EQ(second.mCalls.size(), 1u) << "removed during the notification: still called";
    EXPECT_EQ(third, nullptr);
    (void)thirdSeen; // destroyed during the notification: not called (ASan would report it)
    EXPECT_EQ(notifier.GetListenerCount(4, false), 1u);
}

TEST(ParameterNotifierTest, ClearSlotKeepsOtherSlotsRegistrations)
{
    ParameterNotifier notifier;
    {
        RecordingListener listener;
        notifier.AddListener(MakeVstParamId(1, 0), &listener, false);
        notifier.AddListener(MakeVstParamId(0, 0), &listener, false);
        notifier.ClearSlot(1, false);
        EXPECT_FALSE(listener.IsRegisteredFor(MakeVstParamId(1, 0)));
        EXPECT_TRUE(listener.IsRegisteredFor(MakeVstParamId(0, 0)));
    }
    EXPECT_EQ(notifier.GetListenerCount(MakeVstParamId(0, 0), false), 0u)
        << "the destroyed listener left slot 0 as well";
}

TEST(ParameterNotifierTest, DetachAllThenListenersDestroyedLater)
{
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
    notifier.AddListener(MakeVstParamId(3, 0), &listener, false);
    EXPECT_EQ(listener.GetRegistrationCount(), 0u);
    notifier.NotifyListeners(MakeVstParamId(3, 0), ParamValue(0.0f), 0);
    EXPECT_TRUE(listener.mCalls.empty());
}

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
    EXPECT_EQ(manager.mUnregistered, 1);
    EXPECT_EQ(manager.mNotifier.GetListenerCount(12, false), 0u);
    EXPECT_EQ(manager.mNotifier.GetListenerCount(13, false), 0u);
}
} // namespace
