// The controller's side of the editor that needs no editor window: version check, sample-rate
// text, deferred editor calls, the editor-open state, the "GUI Size" choice and its fit to the
// screen.

#include "ControllerFixture.h"
#include "DeclarativeUI/components/RootDisplay.h"
#include "OwnDescriptions.h"
#include "Params/Preferences.h"
#include "RecordingNksHost.h"
#include "TempFolder.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/ChangeSources.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedViewComp.h"
#include "VST3/NKSHostNotifier.h"
#include "lookandfeel/BaseLookAndFeel.h"
#include "performance/IPerformanceManager.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
namespace N = InternalParamNames;

// Checks the two text builders directly on the class, with no controller built. The instrument
// version is written out as 2.13.4.6366, so this test has to change together with the build's
// version number.
TEST(EditorCreationTexts, VersionMismatchAndSampleRate)
{
    const std::string message = BaseController::MakeResourcesVersionMessage(
        BaseController::GetInstrumentVersion(), "1.0.0");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check: 0 means the message begins with the text, and any other beginning gives npos. The
    // rest of the message stays free to change, apart from the button name looked for next.
    EXPECT_EQ(message.rfind("The instrument version (2.13.4.6366) does not match its resources "
                            "version (1.0.0).\n\nTo resolve this issue:\n- Open the Kestavo",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("with the 'Reinstall' button."), std::string::npos);
    // An empty resources version still gives a complete sentence, with nothing between the
    // brackets.
    EXPECT_NE(BaseController::MakeResourcesVersionMessage("2.13.4.6366", "")
                  .find("resources version ()."),
              std::string::npos);

    // The fraction is cut off, not rounded: 44100.9 is shown as 44100, where rounding would give
    // 44101.
    EXPECT_EQ(BaseController::MakeUnsupportedSampleRateText(44100.9f, 384000.0f),
              "This sample rate is not supported. Please select a sample rate between 44100 Hz "
              "and 384000 Hz.");
}

using EditorCreationTest = ControllerFixture;

// The queue starts as 1, 2, a call that throws, 3. Running 2 appends 4 behind 3, and the same
// RunDeferredEditorCalls must still reach it, which gives 1, 2, 3, 4 and an empty queue. A run
// over a fixed snapshot of the queue would leave 4 behind.
TEST_F(EditorCreationTest, DeferredCallsRunInOrderWithTheCallsTheyQueue)
{
    std::vector<int> order;
    mController->QueueGuiAction([&] { order.push_back(1); });
    mController->QueueGuiAction(
        [&]
        {
            order.push_back(2);
            mController->QueueGuiAction([&] { order.push_back(4); });
        });
    // The throwing call sits before 3 on purpose: the exception has to be caught per call and
    // logged as an error under "gui", or 3 and 4 would never run.
    mController->QueueGuiAction([&] { throw std::runtime_error("broken call"); });
    mController->QueueGuiAction([&] { order.push_back(3); });
    mController->RunDeferredEditorCalls();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(mController->GetGuiActions().empty());
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "broken call"));
}

// Accepts either state of the resources, as long as the answer agrees with a comparison of the two
// version strings: equal gives no message, different gives a message quoting the resources version
// in brackets and an error in the log.
TEST_F(EditorCreationTest, ShippedResourcesVersionIsCheckedAgainstTheBuild)
{
    const std::optional<std::string> message = mController->CheckResourcesVersion();
    if (BaseControllerTestAccess::GetResourcesVersion(*mController) ==
        BaseController::GetInstrumentVersion())
    {
        EXPECT_FALSE(message.has_value());
    }
    else
    {
        ASSERT_TRUE(message.has_value());
        EXPECT_NE(
            message->find("(" + BaseControllerTestAccess::GetResourcesVersion(*mController) + ")"),
            std::string::npos);
        EXPECT_TRUE(mCapture.Contains("init", LogLevel::Error, "does not match"));
    }
    EXPECT_EQ(BaseControllerTestAccess::GetModuleStem(*mController), "veltrane_vst3");
}

// The open state follows the attach and remove calls alone; both are made with a null view and no
// editor is created.
TEST_F(EditorCreationTest, AttachAndRemoveMarkTheEditorOpen)
{
    EXPECT_FALSE(mController->IsSlotGuiVisible(0));
    mController->editorAttached(nullptr);
    EXPECT_TRUE(mController->IsSlotGuiVisible(0));
    // The parameter is optional here, so its value is only compared when the description has it.
    // MatchingVersionAndGuiVisible insists on it and also checks the return to 0.
    if (const auto visible = mController->GetReservedInternalParamId(N::kSystemGuiVisible, 0))
    {
        EXPECT_EQ(mController->GetParamValue(*visible), 1.0f);
    }
    mController->editorRemoved(nullptr);
    EXPECT_FALSE(mController->IsSlotGuiVisible(0));
}

/**
 * The timers of the component and its descendants that would wake the message thread more than
 * twice a second (a blinking caret counts as one), with the component's name.
 */
void CollectFastTimers(const juce::Component& component, std::vector<std::string>& fast,
                       int& carets)
{
    // 500 ms is twice a second. The comparisons below are strict, so a timer of exactly 500 ms
    // still counts as slow.
    constexpr int kSlowMs = 500;
    const std::string name = component.getName().toStdString();
    // A caret is counted whether it blinks or not, so the caller can tell that the walk really
    // reached the text fields. It is named after its parent, which exists because the walk comes
    // to a caret as somebody's child.
    if (const auto* caret = dynamic_cast<const JuceKestavoLib::BaseLookAndFeel::Caret*>(&component))
    {
        ++carets;
        if (caret->IsBlinking())
        {
            fast.push_back("the caret in " +
                           component.getParentComponent()->getName().toStdString());
        }
    }
    // This casts sideways from Component to Timer, two unrelated bases of one object. It finds
    // components that publicly derive from juce::Timer themselves; a timer held as a member, or
    // inherited privately, is not seen.
    if (const auto* timer = dynamic_cast<const juce::Timer*>(&component);
        timer != nullptr && timer->isTimerRunning() && timer->getTimerInterval() < kSlowMs)
    {
        fast.push_back(name + " every " + std::to_string(timer->getTimerInterval()) + " ms");
    }
    // A MultiTimer cannot list its running timers, so the ids 0 to 63 are tried one by one. The
    // interval is 0 for an id that is not running, hence the test for more than 0. A component
    // that uses ids of 64 or more would need a larger bound.
    if (const auto* timers = dynamic_cast<const juce::MultiTimer*>(&component))
    {
        for (int id = 0; id < 64; ++id)
        {
            const int interval = timers->getTimerInterval(id);
            if (interval > 0 && interval < kSlowMs)
            {
                fast.push_back(name + " timer " + std::to_string(id) + " every " +
                               std::to_string(interval) + " ms");
            }
        }
    }
    // The walk goes into hidden children too, since a timer runs whether its component is visible
    // or not.
    for (const juce::Component* child : component.getChildren())
    {
        CollectFastTimers(*child, fast, carets);
    }
}

// Opens the shipped editor in a real window and waits until its start-up activity has died down,
// looking at the timers every 50 ms for at most 20 seconds. It therefore needs a display to run
// on.
TEST_F(EditorCreationTest, TheShippedEditorAtRestRunsNoFastTimer)
{
    Steinberg::IPlugView* view = mController->createView("editor");
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<JucedBaseView*>(view);
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    const juce::Component* root = mController->GetRootViewComp();
    ASSERT_NE(root, nullptr);
    // What opening starts (the focus timer, the first layouts and animations) ends by itself;
    // then nothing wakes more than twice a second while nothing changes.
    std::vector<std::string> fast;
    int carets = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Both results are reset on each pass, so the checks after the loop see the last pass only.
    // Timers that were fast during opening do no harm once they have stopped.
    for (;;)
    {
        fast.clear();
        carets = 0;
        CollectFastTimers(*root, fast, carets);
        if (fast.empty() || std::chrono::steady_clock::now() > end)
        {
            break;
        }
        // The access must be given up during the sleep: while the test holds it, the message
        // thread cannot run the callbacks that let the opening timers finish, and the loop would
        // simply run into its time limit.
        mAccess.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Taken again before the next pass touches any component.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }
    EXPECT_TRUE(fast.empty()) << ::testing::PrintToString(fast);
    // Without a single caret the empty list above would prove little, because the walk might have
    // missed the text fields altogether.
    EXPECT_GT(carets, 0) << "the editor's text fields have their carets";
    // Both pointers name the same object, so the window has to go before the release; the editor
    // must not be used afterwards.
    editor->removeFromDesktop();
    view->release();
}

// Collects the font files named by the look-and-feel and by the GUI description, then loads each
// one from the bundle. A font that is missing or cannot be read fails here instead of showing up
// as a substituted face in the editor.
TEST_F(EditorCreationTest, TheBundleCarriesEveryFontTheEditorAsksFor)
{
    const std::filesystem::path resources =
        std::filesystem::path(VELTRANE_BUNDLE_DIR) / "Contents/Resources";
    // A set, so a font named in many places is loaded and checked once.
    std::set<std::string> asked(JuceKestavoLib::BaseLookAndFeel::kFontFiles.begin(),
                                JuceKestavoLib::BaseLookAndFeel::kFontFiles.end());
    // The main file and the files of gui_xml/ it includes.
    std::ostringstream gui;
    std::ifstream in(resources / "veltrane_vst3_gui.xml");
    gui << in.rdbuf();
    // The files come in no fixed order, which does not matter because only the font names are
    // gathered. The iterator throws if the folder does not exist, which fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(resources / "gui_xml"))
    {
        std::ifstream part(entry.path());
        gui << part.rdbuf();
    }
    const std::string text = gui.str();
    // The word boundary keeps out attributes whose name merely ends in these letters, such as
    // "bigfont". The name in quotes is group 1 and needs at least one character, so an empty font
    // attribute adds nothing to the set.
    const std::regex font("\\bfont=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), font);
         it != std::sregex_iterator(); ++it)
    {
        asked.insert((*it)[1].str());
    }
    // Guards the search itself: if the expression matched nothing, the set would hold just the
    // look-and-feel's own files and the loop below would pass without testing the GUI's fonts.
    EXPECT_GT(asked.size(), JuceKestavoLib::BaseLookAndFeel::kFontFiles.size())
        << "the shipped GUI names faces of its own";
    for (const std::string& name : asked)
    {
        const std::filesystem::path path = resources / "fonts" / name;
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        juce::MemoryBlock bytes;
        ASSERT_TRUE(juce::File(path.string()).loadFileAsData(bytes)) << path;
        // The face is built from the bytes in memory, so the font need not be installed on the
        // machine.
        const juce::Typeface::Ptr typeface =
            juce::Typeface::createSystemTypefaceFor(bytes.getData(), bytes.getSize());
        ASSERT_NE(typeface, nullptr) << path;
        EXPECT_FALSE(typeface->getName().isEmpty()) << path;
    }
    // A condensed face for the GUIs that ask for one.
    EXPECT_TRUE(std::filesystem::is_regular_file(resources / "fonts/DejaVuSansCondensed.ttf"));
}

/**
 * A controller on a copy of the shipped description (which carries this build's resources version
 * and the editor's size parameter, "GUI Size" with the five resolutions 75% to 200%), the
 * engine module beside it as in the bundle, and preferences of its own.
 */
class EditorDescriptionTest : public ::testing::Test
{
protected:
    // The order matters: the files must be in place before the controller reads them in
    // initialize, and the preferences folder must be redirected before that too. A failed ASSERT
    // leaves this method early and skips the test body, but TearDown still runs, which is why it
    // checks for a null controller.
    void SetUp() override
    {
        std::ifstream in(std::string(VELTRANE_BUNDLE_DIR) +
                         "/Contents/Resources/veltrane_vst3.xml");
        std::ostringstream text;
        text << in.rdbuf();
        std::string description = text.str();
        // The version tests rely on the description and the binary being of the same build, so a
        // stale bundle is reported here and not as a puzzling failure later.
        ASSERT_NE(description.find("instrument_version_generated=\"" +
                                   BaseController::GetInstrumentVersion() + "\""),
                  std::string::npos);
        const size_t internal = description.find("<internal>");
        ASSERT_NE(internal, std::string::npos);
        // 10 is the length of "<internal>", so the extra parameters come directly after the
        // opening tag, ahead of the shipped ones. The virtual call reaches a derived class's
        // override because SetUp runs after construction; from a constructor it would not.
        description.insert(internal + 10, InternalParameters());
        mFolder.Write("Contents/Resources/veltrane_vst3.xml", description);
        // A minimal GUI for tests that do not care about its content. Tests that need other sizes
        // overwrite this file before they create their first editor.
        mFolder.Write("Contents/Resources/veltrane_vst3_gui.xml",
                      R"(<root syntax_version="2"><components x="0" y="0" w="320" h="200">
                            <smartcomponent title="Block" x="10" y="10" w="20" h="20"/>
                          </components></root>)");
        std::filesystem::create_directories(mFolder.Path() / "Contents/x86_64-linux");
        std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                       "/Contents/x86_64-linux/veltraneProcessor.so",
                                   mFolder.Path() / "Contents/x86_64-linux/veltraneProcessor.so");
        // The test writes no file of this name; the path tells the controller which folder its
        // description and resources are in.
        mController = new TestController(mFolder.File("Contents/Resources/veltrane_vst3.so"));
        // Never the user's preferences, nor those other tests write at the same time.
        mController->GetSlotPreferences(0).SetUserFolder(mFolder.File("user"));
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        // Test bodies start with the access held. One that waits for a timer has to reset this and
        // take it again afterwards.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    /** Internal parameters the test adds to the description. */
    virtual std::string InternalParameters() const { return {}; }

    /** The editor's size as the next createView makes it on a screen of that user area. */
    std::pair<int, int> OpenOn(int screenWidth, int screenHeight)
    {
        using JuceKestavoLib::DeclarativeUI::RootDisplay;
        using JuceKestavoLib::DeclarativeUI::RootDisplays;
        // One rectangle serves as both the whole screen and its user area, at scale 1, and is
        // returned for any point asked about. The results therefore do not depend on the real
        // display.
        const juce::Rectangle<int> screen(0, 0, screenWidth, screenHeight);
        RootDisplays::Replace(
            [screen](juce::Point<int>) {
                return std::optional<RootDisplay>(RootDisplay{screen, screen, 1.0});
            },
            [] { return 1.0; });
        Steinberg::IPlugView* view = mController->createView("editor");
        // Put back before the null check, so that the early return does not leave the made-up
        // screen in place for later code.
        RootDisplays::Replace({}, {});
        if (view == nullptr)
        {
            // ASSERT macros only work in functions returning void. The failure is recorded here
            // instead, and the size 0 x 0 makes the caller's comparison fail as well.
            ADD_FAILURE() << mCapture.Dump();
            return {0, 0};
        }
        Steinberg::ViewRect size;
        EXPECT_EQ(view->getSize(&size), Steinberg::kResultOk);
        view->release();
        return {size.getWidth(), size.getHeight()};
    }

    // Gives up the message thread first, then terminates the controller unless the test already
    // did, and finally releases it. The release is needed because the controller is reference
    // counted and held by a plain pointer.
    void TearDown() override
    {
        mAccess.reset();
        if (mController != nullptr)
        {
            if (!mTerminated)
            {
                mController->terminate();
            }
            mController->release();
        }
    }

    OwnDescriptions mOwnDescriptions;
    Kestavo::TestSupport::TempFolder mFolder;
    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost;
    // Stays null until SetUp gets as far as creating it; TearDown relies on that.
    TestController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
    // Set by a test that terminates the controller itself, so that TearDown does not do it a
    // second time.
    bool mTerminated = false;
};

TEST_F(EditorDescriptionTest, GuiSizeFollowsOnlyTheControllersOwnChanges)
{
    const auto guiSize = mController->GetMandatoryParamId(N::kGuiSize, 0);
    ASSERT_TRUE(guiSize.has_value()) << mCapture.Dump();

    struct Row
    {
        int32_t source;
        float value;
        std::string expected;
    };

    // The rows run in order on one controller, and a row from another source expects the size left
    // by the row before: after 200%, the host's 0.0 changes nothing. The five sizes lie 0.25
    // apart, so 0 is 75%, 0.25 is 100%, 0.5 is 125% and 1 is 200%.
    const std::vector<Row> rows = {
        {ChangeSource::kController, 1.0f, "200%"}, {ChangeSource::kHost, 0.0f, "200%"},
        {ChangeSource::kController, 0.0f, "75%"},  {ChangeSource::kTakeoverPreview, 0.5f, "75%"},
        {ChangeSource::kController, 0.5f, "125%"}, {ChangeSource::kController, 0.25f, "100%"},
    };
    for (const Row& row : rows)
    {
        mController->ParamChangedNotification(*guiSize, ParamValue(row.value), row.source);
        EXPECT_EQ(BaseControllerTestAccess::GetSelectedGuiResolution(*mController), row.expected)
            << row.source << " " << row.value;
    }
}

TEST_F(EditorDescriptionTest, MatchingVersionAndGuiVisible)
{
    EXPECT_FALSE(mController->CheckResourcesVersion().has_value());
    const auto visible = mController->GetReservedInternalParamId(N::kSystemGuiVisible, 0);
    ASSERT_TRUE(visible.has_value());
    mController->editorAttached(nullptr);
    EXPECT_EQ(mController->GetParamValue(*visible), 1.0f);
    mController->editorRemoved(nullptr);
    EXPECT_EQ(mController->GetParamValue(*visible), 0.0f);
}

// Creates and releases four editors in turn. The plug view exists only from createView to release,
// while the component tree behind it outlives each editor and is used again by the next.
TEST_F(EditorDescriptionTest, AnyViewTypeGivesTheEditorAroundTheKeptTree)
{
    std::vector<int> order;
    mController->QueueGuiAction([&] { order.push_back(1); });
    mController->QueueGuiAction([&] { order.push_back(2); });
    // The type name is not used to refuse a view: null, empty and unknown names all have to give
    // the same editor.
    const char* names[] = {"editor", nullptr, "", "anything"};
    for (const char* name : names)
    {
        Steinberg::IPlugView* view = mController->createView(name);
        ASSERT_NE(view, nullptr) << (name != nullptr ? name : "(null)") << mCapture.Dump();
        auto* editor = dynamic_cast<JucedBaseView*>(view);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(BaseControllerTestAccess::GetPlugView(*mController), view);
        Steinberg::ViewRect size;
        EXPECT_EQ(view->getSize(&size), Steinberg::kResultOk);
        EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), Steinberg::kResultTrue);
        // Drops the last reference, so the controller's own pointer to the view must be null
        // straight afterwards; a pointer left over would dangle.
        view->release();
        EXPECT_EQ(BaseControllerTestAccess::GetPlugView(*mController), nullptr);
        EXPECT_NE(mController->GetRootViewComp(), nullptr);
    }
    // Queued before the first editor: run in order, once, by the first createView.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // One parse for four editors shows that the later ones reuse the tree instead of building it
    // again.
    EXPECT_EQ(mCapture.Count("[XML] Parse file /"), 1u) << mCapture.Dump();
    EXPECT_FALSE(mCapture.Contains("does not match its resources version"));
}

/** A GUI bound to "GUI Size" whose five resolutions are 150 x 100 times 1, 2, 3, 4 and 6. */
const char* const kFiveSizesGui = R"(<root syntax_version="2">
        <constants><string name="__SIZE__" param="GUI Size"/></constants>
        <resolutions>
          <resolution name="75%" w="150" h="100"/>
          <resolution name="100%" w="300" h="200"/>
          <resolution name="125%" w="450" h="300"/>
          <resolution name="150%" w="600" h="400"/>
          <resolution name="200%" w="900" h="600"/>
        </resolutions>
        <components x="0" y="0" w="900" h="600"/></root>)";

// Follows one choice from the first fit to the stored preference. With the decoration's 30 pixels,
// 100% needs 200 + 30 = 230, more than 220, while 75% needs 100 + 30 = 130. The width of 2000
// never limits the choice.
TEST_F(EditorDescriptionTest, WithoutAStoredSizeTheEditorFitsTheScreenLessTheDecoration)
{
    // SetUp has already initialized the controller, but the GUI file is read later, when the first
    // editor is created, so replacing it here still takes effect.
    mFolder.Write("Contents/Resources/veltrane_vst3_gui.xml", kFiveSizesGui);
    const auto guiSize = mController->GetMandatoryParamId(N::kGuiSize, 0);
    ASSERT_TRUE(guiSize.has_value()) << mCapture.Dump();
    // A stored size would switch off the fit, so the test makes sure that it starts without one.
    ASSERT_FALSE(mController->GetSlotPreferences(0).GetFloatValue("GUI Size").has_value());

    // 200 + the decoration is more than the screen's 220: the default 100% does not fit, the fit
    // takes 75%, and keeps it.
    EXPECT_EQ(OpenOn(2000, 220), std::make_pair(150, 100));
    EXPECT_FLOAT_EQ(mController->GetParamValue(*guiSize), 0.0f);
    // The stored value is compared as an optional: 0 is the real value for 75%, and an empty
    // optional would not equal it.
    EXPECT_EQ(mController->GetSlotPreferences(0).GetFloatValue("GUI Size"), 0.0f);

    // Stored: the next editor opens at that size whatever the screen, without a fit.
    EXPECT_EQ(OpenOn(400, 300), std::make_pair(150, 100));
    EXPECT_EQ(OpenOn(4000, 3000), std::make_pair(150, 100));
    EXPECT_FLOAT_EQ(mController->GetParamValue(*guiSize), 0.0f);
    EXPECT_FALSE(mCapture.Contains("gui", LogLevel::Error, "")) << mCapture.Dump();
}

TEST_F(EditorDescriptionTest, TheDecorationDecidesBetweenTwoSizes)
{
    mFolder.Write("Contents/Resources/veltrane_vst3_gui.xml", kFiveSizesGui);
    // 200 fits a screen of 240 once the decoration's 30 are left: the default, 100%, stands and
    // is not stored.
    EXPECT_EQ(OpenOn(2000, 240), std::make_pair(300, 200));
    EXPECT_FALSE(mController->GetSlotPreferences(0).GetFloatValue("GUI Size").has_value());
    // Terminating writes the preferences to disk. The message thread is given up first, in the
    // same order as in TearDown.
    mAccess.reset();
    mController->terminate();
    mTerminated = true;
    // A fresh object reads the file back, so the checks see what was written and not what the
    // controller still holds in memory.
    Preferences written;
    written.SetUserFolder(mFolder.File("user"));
    ASSERT_TRUE(written.Load());
    EXPECT_TRUE(written.GetFloatValue("MIDI Channel").has_value()) << "the file was written";
    EXPECT_FALSE(written.GetFloatValue("GUI Size").has_value())
        << "the default size is not written to the preferences";
}

TEST_F(EditorDescriptionTest, AnNksHostGetsTheKeyColoursOnceTheEditorIsOpen)
{
    RecordingNksHost nks;
    // The recorder lives on this test's stack, so it is detached again at the end, before it goes
    // out of scope.
    mController->GetNksNotifier().SetVst3Interface(&nks);
    Steinberg::IPlugView* view = mController->createView("editor");
    ASSERT_NE(view, nullptr) << mCapture.Dump();
    EXPECT_TRUE(nks.Keys().empty()) << "half a second later, not at once";

    // The timer runs on JUCE's message thread (the private one while the test waits).
    mAccess.reset();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (nks.Keys().size() < 128 && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Longer than the half-second delay of the first sending, so a timer that wrongly kept running
    // would send the keys again and the list would no longer hold exactly 128 entries.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    mAccess = std::make_unique<ScopedMessageThreadAccess>();

    // This instrument has no keyboard zones: every key plays (16), in ascending order, once.
    std::vector<std::pair<int, int>> expected;
    for (int key = 0; key < 128; ++key)
    {
        expected.emplace_back(key, 16);
    }
    EXPECT_EQ(nks.Keys(), expected);
    view->release();
    mController->GetNksNotifier().SetVst3Interface(nullptr);
}

TEST_F(EditorDescriptionTest, TheFirstEditorOfTheProcessIsReportedOnce)
{
    JuceKestavoLib::Performance::IPerformanceManager& recorder =
        mController->GetPerformanceManager();
    std::string unit;
    float seconds = 0.0f;
    Steinberg::IPlugView* first = mController->createView("editor");
    ASSERT_NE(first, nullptr);
    first->release();
    // Run alone (as the suite runs every test), this is the process's first editor.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1)
    {
        ASSERT_TRUE(recorder.GetNamedValue("First CreateView finished", unit, seconds));
        EXPECT_EQ(unit, "s");
        EXPECT_GT(seconds, 0.0f);
    }
    EXPECT_TRUE(recorder.GetNamedValue("BaseController::createView", unit, seconds));
    EXPECT_EQ(unit, "ms");

    // Clears the values of the first creation; otherwise the last check would find the old entry
    // and could not tell whether the second creation reported it again.
    recorder.ClearNamedValues();
    Steinberg::IPlugView* second = mController->createView("editor");
    ASSERT_NE(second, nullptr);
    second->release();
    EXPECT_FALSE(recorder.GetNamedValue("First CreateView finished", unit, seconds));
}

TEST_F(EditorDescriptionTest, TheEditorsRootTakesTheKeyboardFocusOnceOnTheScreen)
{
    Steinberg::IPlugView* view = mController->createView("editor");
    ASSERT_NE(view, nullptr);
    BaseControllerMessageListener* listener =
        BaseControllerTestAccess::GetMessageListener(*mController);
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->isTimerRunning(BaseControllerMessageListener::kEditorFocusTimer));

    // Not on the screen yet: nothing to focus, the timer goes on.
    mController->OnEditorFocusTimer();
    EXPECT_TRUE(listener->isTimerRunning(BaseControllerMessageListener::kEditorFocusTimer));

    // On the screen (a window of its own here), the timer on JUCE's message thread gives the
    // root the focus and stops.
    auto* editor = dynamic_cast<JucedBaseView*>(view);
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    // Lets the message thread run, since the timer cannot fire while the test holds the access.
    mAccess.reset();
    // Each query takes the access for its own duration only, so the timer state is not read while
    // the message thread changes it, and the thread is free again during the 20 ms sleep.
    const auto running = [listener]
    {
        const ScopedMessageThreadAccess access;
        return listener->isTimerRunning(BaseControllerMessageListener::kEditorFocusTimer);
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (running() && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    EXPECT_FALSE(listener->isTimerRunning(BaseControllerMessageListener::kEditorFocusTimer));
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    const juce::Component* root = mController->GetRootViewComp();
    // The root may pass the focus on to a child, so a focused descendant counts as well.
    EXPECT_TRUE(focused != nullptr && (focused == root || root->isParentOf(focused)));
    editor->removeFromDesktop();
    view->release();
}

/** The keyboard-zone parameters an instrument may have, none sent to the engine. */
constexpr const char* kKeyboardZones = R"(
        <param name="FirstPlayableNote" transmittedtoprocessor="0" default_item="0">
            <item from="0" to="127"/>
        </param>
        <param name="Split Mode" transmittedtoprocessor="0" default_item="0">
            <item text="Off"/><item text="On"/>
        </param>
        <param name="Split Point" transmittedtoprocessor="0" defaultvalnorm="0.5"/>
        <param name="Bass On/Off" transmittedtoprocessor="0" default_item="0">
            <item text="Off"/><item text="On"/>
        </param>
        <param name="Grey Keys" transmittedtoprocessor="0" default_item="0">
            <item text="Off"/><item text="On"/>
        </param>
        <param name="Lower Split" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="Upper Split" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="MIDI Mode" transmittedtoprocessor="0" defaultvalnorm="0"/>)";

/** A run of keys from `mFirst` up to, not including, `mEnd`, sent in ascending order. */
struct KeyRun
{
    // For example {36, 39, 10} stands for three messages: keys 36, 37 and 38, each with colour 10.
    int mFirst;
    int mEnd;
    int mColour;
};

/** One call: the parameter values set first, the changed parameter (empty: all), and the runs
    of colour messages it sends, in order. */
struct KeyColourRow
{
    // Values not named in a row keep what earlier rows gave them, because all rows run on the same
    // controller.
    std::vector<std::pair<const char*, float>> mValues;
    const char* mChanged;
    // Runs may overlap: {0, 128, 17} followed by {36, 49, 10} means that every key is sent first
    // and keys 36 to 48 are then sent again. An empty list means that the call must send nothing.
    std::vector<KeyRun> mRuns;
};

const KeyColourRow kKeyColourRows[] = {
    {{{"FirstPlayableNote", 0.25f}}, "", {{0, 32, 17}}},
    {{{"FirstPlayableNote", 0.0f}, {"Split Mode", 1.0f}, {"Split Point", 0.5f}},
     "Split Point",
     {{0, 64, 1}, {64, 128, 6}}},
    {{{"Split Mode", 0.0f}}, "Split Mode", {{0, 128, 16}}},
    {{{"Split Mode", 1.0f}, {"Split Point", 1.0f}}, "Split Point", {{0, 128, 1}}},
    {{{"Bass On/Off", 1.0f}, {"Grey Keys", 1.0f}},
     "Grey Keys",
     {{0, 21, 17}, {21, 60, 1}, {60, 109, 6}, {109, 128, 17}}},
    {{{"Bass On/Off", 1.0f}, {"Grey Keys", 0.0f}},
     "Bass On/Off",
     {{0, 21, 17}, {21, 48, 1}, {48, 109, 6}, {109, 128, 17}}},
    {{{"Bass On/Off", 0.0f}}, "Bass On/Off", {{0, 21, 17}, {21, 109, 16}, {109, 128, 17}}},
    {{{"MIDI Mode", 0.5f}}, "MIDI Mode", {{0, 128, 17}, {36, 49, 10}}},
    {{{"MIDI Mode", 0.75f}}, "MIDI Mode", {{0, 128, 17}, {36, 85, 1}}},
    {{{"MIDI Mode", 0.5f}}, "Lower Split", {}}, // mode 2 follows "MIDI Mode" only
    // Mode 1: the lower split at 40 / 129 (key 39, below it a third zone from 36), the upper at
    // 70 / 129 (key 69).
    {{{"MIDI Mode", 0.25f}, {"Lower Split", 40.0f / 129.0f}, {"Upper Split", 70.0f / 129.0f}},
     "Upper Split",
     {{0, 128, 17}, {36, 39, 10}, {39, 69, 1}, {69, 85, 6}}},
};

/** A controller whose instrument has the keyboard-zone parameters, with an NKS host. */
class NksKeyColoursTest : public EditorDescriptionTest
{
protected:
    std::string InternalParameters() const override { return kKeyboardZones; }

    void SetUp() override
    {
        // The base creates the controller, so it has to run before the host can be attached.
        EditorDescriptionTest::SetUp();
        mController->GetNksNotifier().SetVst3Interface(&mNks);
    }

    void TearDown() override
    {
        // Detached while the controller still exists. The recorder belongs to this derived class
        // and is destroyed before the base's members, so the notifier must not keep a pointer to
        // it.
        mController->GetNksNotifier().SetVst3Interface(nullptr);
        EditorDescriptionTest::TearDown();
    }

    // Looks a zone parameter up by name. An unknown name is recorded as a failure and gives
    // kNoParam, because a function that returns a value cannot use ASSERT.
    ParamId Zone(const char* name)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    RecordingNksHost mNks;
};

// Each row sets its values, makes one explicit update call and compares just the messages of that
// call, including their order and repeats.
TEST_F(NksKeyColoursTest, TheZonesGiveTheKeysTheirColours)
{
    for (const KeyColourRow& row : kKeyColourRows)
    {
        SCOPED_TRACE(row.mChanged);
        for (const auto& [name, value] : row.mValues)
        {
            mController->SetParamValue(ChangeSource::kController, Zone(name), ParamValue(value));
        }
        // Counted after the values are set, so that messages sent by those changes do not mix with
        // those of the call under test.
        const size_t before = mNks.Keys().size();
        // An empty name in the row becomes -1, which asks for an update without naming a changed
        // parameter.
        mController->UpdateNKSKeyColors(
            *row.mChanged == '\0' ? -1 : static_cast<int32_t>(Zone(row.mChanged)));
        // Both iterators below must come from one vector, so the list is copied once and then cut
        // at the earlier count.
        const std::vector<std::pair<int, int>> all = mNks.Keys();
        const std::vector<std::pair<int, int>> sent(all.begin() + static_cast<long>(before),
                                                    all.end());
        std::vector<std::pair<int, int>> expected;
        for (const KeyRun& run : row.mRuns)
        {
            for (int key = run.mFirst; key < run.mEnd; ++key)
            {
                expected.emplace_back(key, run.mColour);
            }
        }
        EXPECT_EQ(sent, expected);
    }
}

// With no view created and a null argument, the call must return normally and log both conditions
// as separate errors.
TEST_F(EditorDescriptionTest, DestroyedWithoutAViewIsLogged)
{
    mController->editorDestroyed(nullptr);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "inView is null"));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "mPlugView already destroyed and null"));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
