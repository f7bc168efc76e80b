/*
 * Takes controllers through a host's life cycle and checks what they share and what each call
 * leaves behind. A controller is made with new, initialized, terminated and released; the message
 * thread is counted from construction to release, the GUI users from initialize to terminate. That
 * gap is why the tests check counts and singletons after each step and not just at the end.
 * Further tests cover a repeated initialize, the files found from the module name and requests
 * posted to the message queue. Expected log lines are read through a capture made before the calls
 * that write them.
 */
#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/JuceGuiUsers.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/ALookAndFeel.h"
#include "performance/IPerformanceManager.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::DrainMessageThread;
using TestSupport::FakeHost;
using TestSupport::TestController;
} // namespace

// Follows two overlapping life cycles. The shared GUI objects must outlive the first terminate and
// the message manager the first release, or the second controller would lose them while in use.
TEST(BaseControllerLifecycleTest, TwoInstancesShareOneMessageManagerAndBothGoCleanly)
{
    Kestavo::TestSupport::LogCapture capture;
    FakeHost host;
    // Controllers are reference counted, so the tests hold plain pointers and give up their
    // reference with release(), never with delete.
    auto* first = new TestController();
    auto* second = new TestController();
    EXPECT_EQ(BaseControllerInitFirst::GetInstanceCount(), 2);
    EXPECT_EQ(JuceMessageThread::GetUserCount(), 2);
    // This getter makes nothing, so a non-null result proves that constructing the controllers was
    // enough to bring up the manager.
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(JuceMessageThread::IsPrivateThreadRunning());

    ASSERT_EQ(first->initialize(host.AsContext()), kResultOk) << capture.Dump();
    ASSERT_EQ(second->initialize(host.AsContext()), kResultOk);
    // The second initialize succeeds and still writes this line at error level. The 1 is the user
    // that was there before it.
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "JUCE already initialized, 1 running."));
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), manager);
    // The first user made the editor's look-and-feel JUCE's default.
    ASSERT_TRUE(JuceKestavoLib::ALookAndFeel::HasInstance());
    {
        // The message loop runs on its own private thread, so the test thread must hold JUCE's
        // lock while it touches the Desktop.
        const juce::MessageManagerLock lock;
        EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(),
                  &JuceKestavoLib::ALookAndFeel::GetInstance());
    }

    // Terminating the first of two users takes down nothing shared: the count goes from 2 to 1 and
    // the log says so.
    EXPECT_EQ(first->terminate(), kResultOk);
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Error, "JUCE shutdowned asked, still 1 running."));
    first->release();
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), manager);
    // The surviving controller must still answer fully once the first one is gone.
    EXPECT_EQ(static_cast<size_t>(second->getParameterCount()),
              BaseControllerTestAccess::GetHostParameterCount(*second));

    EXPECT_EQ(second->terminate(), kResultOk);
    // The last terminate brings the count to 0, and with it go the look-and-feel and the image
    // manager.
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice, "JUCE SHUTDOWN GUI 0 instance"));
    EXPECT_FALSE(JuceKestavoLib::ALookAndFeel::HasInstance());
    EXPECT_FALSE(JuceKestavoLib::KestavoImageManager::HasInstance());
    EXPECT_EQ(JuceGuiUsers::GetUserCount(), 0u);
    second->release();
    // The message manager and its thread are checked after the last release, as they belong to the
    // instances and not to the GUI users.
    EXPECT_EQ(BaseControllerInitFirst::GetInstanceCount(), 0);
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_FALSE(JuceMessageThread::IsPrivateThreadRunning());
}

TEST(BaseControllerLifecycleTest, SecondInitializeIsIgnoredForADirectHost)
{
    FakeHost host;
    auto* controller = new TestController();
    ASSERT_EQ(controller->initialize(host.AsContext()), kResultOk);
    // The address and the parameter count are kept to show that the second call neither remakes
    // the listener nor adds the parameters twice.
    BaseControllerMessageListener* listener =
        BaseControllerTestAccess::GetMessageListener(*controller);
    const int32 count = controller->getParameterCount();

    // The repeated call reports success, although it changes nothing.
    EXPECT_EQ(controller->initialize(host.AsContext()), kResultOk);
    EXPECT_EQ(BaseControllerTestAccess::GetMessageListener(*controller), listener);
    EXPECT_EQ(controller->getParameterCount(), count);
    // A second count here would leave a user behind, as one terminate takes back only one.
    EXPECT_EQ(JuceGuiUsers::GetUserCount(), 1u);
    controller->terminate();
    controller->release();
}

TEST(BaseControllerLifecycleTest, SecondInitializeUnderAWrapperRemakesTheListenerOnly)
{
    // The host's name alone makes the controller treat it as a wrapper.
    FakeHost host("VST2 Wrapper");
    auto* controller = new TestController();
    ASSERT_EQ(controller->initialize(host.AsContext()), kResultOk);
    EXPECT_TRUE(controller->IsVST2WrapperHost());
    EXPECT_FALSE(controller->IsDirectHost());
    // A job of the first listener: the listener made again has none.
    BaseControllerTestAccess::GetMessageListener(*controller)
        ->startTimer(BaseControllerMessageListener::kMapTabLongPressTimer, 100000);

    // Steps before the context check run again; the context is refused.
    EXPECT_EQ(controller->initialize(host.AsContext()), kResultFalse);
    ASSERT_NE(BaseControllerTestAccess::GetMessageListener(*controller), nullptr);
    // Comparing addresses would prove little, since a new listener may be placed where the old one
    // was. The timer was started for 100000 ms and cannot have run out, so its absence shows a new
    // listener.
    EXPECT_FALSE(BaseControllerTestAccess::GetMessageListener(*controller)
                     ->isTimerRunning(BaseControllerMessageListener::kMapTabLongPressTimer));
    EXPECT_EQ(JuceGuiUsers::GetUserCount(), 1u);
    // The refused call does not undo the first one: the controller stays initialized with one GUI
    // user, and a single terminate balances it.
    EXPECT_TRUE(controller->IsInitialized());

    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(JuceGuiUsers::GetUserCount(), 0u);
    // Terminate empties the parameter list, so the positive count after the next initialize proves
    // that the list was made again.
    EXPECT_EQ(controller->getParameterCount(), 0);
    // After terminate a host may initialize again.
    EXPECT_EQ(controller->initialize(host.AsContext()), kResultOk);
    EXPECT_GT(controller->getParameterCount(), 0);
    controller->terminate();
    controller->release();
}

TEST(BaseControllerLifecycleTest, InitializeReportsTheDescriptionReadAndTheHost)
{
    FakeHost host("Some Host");
    auto* controller = new TestController();
    ASSERT_EQ(controller->initialize(host.AsContext()), kResultOk);
    EXPECT_EQ(controller->GetHostName(), "Some Host");
    EXPECT_TRUE(controller->IsDirectHost());
    // The version read from the resources must match the one built into the instrument.
    EXPECT_EQ(BaseControllerTestAccess::GetResourcesVersion(*controller),
              BaseController::GetInstrumentVersion());
    std::string unit;
    float value = -1.0f;
    // The presence of this entry shows that the description was read. Its duration varies from run
    // to run, so only the unit is checked.
    EXPECT_TRUE(controller->GetPerformanceManager().GetNamedValue(
        "Read Parameter XML veltrane_vst3.xml", unit, value));
    EXPECT_EQ(unit, "ms");
    // A reported value can be read at once, without a timer tick in between.
    controller->GetEngineTimingSink().ReportValue("Audio Engine Creation", "ms", 12.0f);
    EXPECT_TRUE(
        controller->GetPerformanceManager().GetNamedValue("Audio Engine Creation", unit, value));
    EXPECT_EQ(value, 12.0f);
    controller->terminate();
    controller->release();
}

TEST(BaseControllerLifecycleTest, InstrumentFilesFollowTheModuleName)
{
    Kestavo::TestSupport::TempFolder folder;
    // The files hold just an empty root, as the test looks at which paths are found and not at
    // what they contain.
    folder.Write("custom.xml", "<rootnode/>");
    folder.Write("custom_actions.xml", "<rootnode/>");
    folder.Write("controllers/controllers-common.prefmidi.xml", "<rootnode/>");
    Resources::GetInstance().AddNewResourcesPath(folder.Path().string());
    {
        // The capture must exist before the constructor runs, because the lookup and its error
        // line happen there.
        Kestavo::TestSupport::LogCapture capture;
        // The file names come from the module name without "lib" and the extension: "libcustom.so"
        // gives "custom", then "custom.xml" and "custom_actions.xml".
        auto* controller = new BaseController("libcustom.so");
        const std::string base = folder.Path().string() + "/";
        EXPECT_EQ(BaseControllerTestAccess::GetParamXmlPath(*controller), base + "custom.xml");
        EXPECT_EQ(BaseControllerTestAccess::GetActionsXmlPath(*controller),
                  base + "custom_actions.xml");
        // No controllers.prefmidi.xml exists yet, so the common file is taken in its place.
        EXPECT_EQ(BaseControllerTestAccess::GetControllersMidiPrefsPath(*controller),
                  base + "controllers/controllers-common.prefmidi.xml");
        // The folder has no GUI document, and a file that is not found gives an empty path.
        EXPECT_TRUE(BaseControllerTestAccess::GetGuiXmlPath(*controller).empty());
        EXPECT_TRUE(capture.Contains("description", LogLevel::Error,
                                     "[XML] File not found, unlock and exit."));
        // This controller was never initialized, so it needs no terminate before the release.
        controller->release();
    }
    folder.Write("controllers/controllers.prefmidi.xml", "<rootnode/>");
    {
        // With both preference files present the specific one wins over the common one. A name
        // without "lib" leads to the same "custom".
        auto* controller = new BaseController("custom.so");
        EXPECT_EQ(BaseControllerTestAccess::GetControllersMidiPrefsPath(*controller),
                  folder.Path().string() + "/controllers/controllers.prefmidi.xml");
        controller->release();
    }
}

TEST(BaseControllerLifecycleTest, MonoStereoRequestsAreCheckedOnTheMessageThread)
{
    Kestavo::TestSupport::LogCapture capture;
    FakeHost host;
    auto* controller = new TestController();
    ASSERT_EQ(controller->initialize(host.AsContext()), kResultOk);
    // Two good values come first and two refused ones after: 1.0 and 0.5 must arrive in that
    // order, 0.0 and 0.7 only in the log.
    for (const float request : {1.0f, 0.5f, 0.0f, 0.7f})
    {
        controller->PostEngineEvent(PostMessageToMessageQueue::kLoadMonoStereoDefault, 0, request);
    }
    // Posted events are handled later on the message thread, so nothing can be checked until its
    // queue has been drained.
    DrainMessageThread();
    EXPECT_EQ(controller->mMonoStereoRequests, (std::vector<float>{1.0f, 0.5f}));
    // 0.0 is valid only in Reaper: the two refused requests are logged.
    EXPECT_EQ(capture.Count("Unknown value sent to message eLoadMonoStereoDefaultPreset"), 2u);

    controller->SetRestoredState(true);
    controller->PostEngineEvent(PostMessageToMessageQueue::kLoadMonoStereoDefault, 0, 1.0f);
    DrainMessageThread();
    // Once the state counts as restored even a valid 1.0 is dropped, so the list keeps its two
    // earlier entries.
    EXPECT_EQ(controller->mMonoStereoRequests.size(), 2u);
    controller->terminate();
    controller->release();
}
} // namespace Kestavo::ZuzevuvEda
