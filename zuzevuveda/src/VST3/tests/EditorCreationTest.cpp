// The controller's side of the editor that needs no editor window: version check, sample-rate
// text, deferred editor calls, the editor-open state, the "GUI Size" choice and its fit to the
// screen.

#include "ControllerFixture.h"
#include "DeclarativeUI/RootDisplay.h"
#include "TempFolder.h"
#include "VST3/ChangeSources.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JucedBaseView.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
namespace N = InternalParamNames;

TEST(EditorCreationTexts, VersionMismatchAndSampleRate)
{
    const std::string message = BaseController::MakeResourcesVersionMessage(
        BaseController::GetInstrumentVersion(), "1.0.0");
    EXPECT_EQ(message.rfind("The instrument version (2.13.4.6366) does not match its resources "
                            "version (1.0.0).\n\nTo resolve this issue:\n- Open the Kestavo",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("with the 'Reinstall' button."), std::string::npos);
    EXPECT_NE(BaseController::MakeResourcesVersionMessage("2.13.4.6366", "")
                  .find("resources version ()."),
              std::string::npos);

    EXPECT_EQ(BaseController::MakeUnsupportedSampleRateText(44100.9f, 384000.0f),
              "This sample rate is not supported. Please select a sample rate between 44100 Hz "
              "and 384000 Hz.");
}

using EditorCreationTest = ControllerFixture;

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
    mController->QueueGuiAction([&] { throw std::runtime_error("broken call"); });
    mController->QueueGuiAction([&] { order.push_back(3); });
    mController->RunDeferredEditorCalls();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(mController->GetGuiActions().empty());
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "broken call"));
}

TEST_F(EditorCreationTest, ShippedResourcesVersionIsCheckedAgainstTheBuild)
{
    const std::optional<std::string> message = mController->CheckResourcesVersion();
    if (mController->GetResourcesVersion() == BaseController::GetInstrumentVersion())
    {
        EXPECT_FALSE(message.has_value());
    }
    else
    {
        ASSERT_TRUE(message.has_value());
        EXPECT_NE(message->find("(" + mController->GetResourcesVersion() + ")"), std::string::npos);
        EXPECT_TRUE(mCapture.Contains("init", LogLevel::Error, "does not match"));
    }
    EXPECT_EQ(mController->GetModuleStem(), "veltrane_vst3");
}

TEST_F(EditorCreationTest, AttachAndRemoveMarkTheEditorOpen)
{
    EXPECT_FALSE(mController->IsSlotGuiVisible(0));
    mController->editorAttached(nullptr);
    EXPECT_TRUE(mController->IsSlotGuiVisible(0));
    if (const auto visible = mController->GetReservedInternalParamId(N::kSystemGuiVisible, 0))
    {
        EXPECT_EQ(mController->GetParamValue(*visible), 1.0f);
    }
    mController->editorRemoved(nullptr);
    EXPECT_FALSE(mController->IsSlotGuiVisible(0));
}

/**
 * A controller on a copy of the shipped description (which carries this build's resources version)
 * with the editor's size parameter ("GUI Size" with three resolutions), the engine module beside it
 * as in the bundle.
 */
class EditorDescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ifstream in(std::string(VELTRANE_BUNDLE_DIR) +
                         "/Contents/Resources/veltrane_vst3.xml");
        std::ostringstream text;
        text << in.rdbuf();
        std::string description = text.str();
        ASSERT_NE(description.find("instrument_version_generated=\"" +
                                   BaseController::GetInstrumentVersion() + "\""),
                  std::string::npos);
        const size_t internal = description.find("<internal>");
        ASSERT_NE(internal, std::string::npos);
        description.insert(internal + 10, R"(
        <param name="GUI Size" savedinstate="0" savedinpreset="0" default_item="1">
            <item text="50%"/><item text="100%"/><item text="150%"/>
        </param>)");
        mFolder.Write("Contents/Resources/veltrane_vst3.xml", description);
        mFolder.Write("Contents/Resources/veltrane_vst3_gui.xml",
                      R"(<root syntax_version="2"><components x="0" y="0" w="320" h="200">
                            <smartcomponent title="Block" x="10" y="10" w="20" h="20"/>
                          </components></root>)");
        std::filesystem::create_directories(mFolder.Path() / "Contents/x86_64-linux");
        std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                       "/Contents/x86_64-linux/veltraneProcessor.so",
                                   mFolder.Path() / "Contents/x86_64-linux/veltraneProcessor.so");
        mController = new TestController(mFolder.File("Contents/Resources/veltrane_vst3.so"));
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    void TearDown() override
    {
        mAccess.reset();
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
    }

    Kestavo::TestSupport::TempFolder mFolder;
    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost;
    TestController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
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

    const std::vector<Row> rows = {
        {ChangeSource::kController, 1.0f, "150%"}, {ChangeSource::kHost, 0.0f, "150%"},
        {ChangeSource::kController, 0.0f, "50%"},  {ChangeSource::kTakeoverPreview, 0.5f, "50%"},
        {ChangeSource::kController, 0.5f, "100%"},
    };
    for (const Row& row : rows)
    {
        mController->ParamChangedNotification(*guiSize, ParamValue(row.value), row.source);
        EXPECT_EQ(mController->GetSelectedGuiResolution(), row.expected)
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

TEST_F(EditorDescriptionTest, AnyViewTypeGivesTheEditorAroundTheKeptTree)
{
    std::vector<int> order;
    mController->QueueGuiAction([&] { order.push_back(1); });
    mController->QueueGuiAction([&] { order.push_back(2); });
    const char* names[] = {"editor", nullptr, "", "anything"};
    for (const char* name : names)
    {
        Steinberg::IPlugView* view = mController->createView(name);
        ASSERT_NE(view, nullptr) << (name != nullptr ? name : "(null)") << mCapture.Dump();
        auto* editor = dynamic_cast<JucedBaseView*>(view);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(mController->GetPlugView(), view);
        Steinberg::ViewRect size;
        EXPECT_EQ(view->getSize(&size), Steinberg::kResultOk);
        EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), Steinberg::kResultTrue);
        view->release();
        EXPECT_EQ(mController->GetPlugView(), nullptr);
        EXPECT_NE(mController->GetRootViewComp(), nullptr);
    }
    // Queued before the first editor: run in order, once, by the first createView.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(mCapture.Count("[XML] Parse file /"), 1u) << mCapture.Dump();
    EXPECT_FALSE(mCapture.Contains("does not match its resources version"));
}

TEST_F(EditorDescriptionTest, TheEditorKeepsTheStoredSizeWhenTheScreenHoldsItElseFits)
{
    mFolder.Write("Contents/Resources/veltrane_vst3_gui.xml", R"(<root syntax_version="2">
        <constants><string name="__SIZE__" param="GUI Size"/></constants>
        <resolutions>
          <resolution name="50%" w="300" h="200"/>
          <resolution name="100%" w="600" h="400"/>
          <resolution name="150%" w="900" h="600"/>
        </resolutions>
        <components x="0" y="0" w="900" h="600"/></root>)");
    using JuceKestavoLib::DeclarativeUI::RootDisplay;
    using JuceKestavoLib::DeclarativeUI::RootDisplays;
    juce::Rectangle<int> screen;
    RootDisplays::Replace(
        [&](juce::Point<int>) {
            return std::optional<RootDisplay>(RootDisplay{screen, screen, 1.0});
        },
        [] { return 1.0; });

    struct Row
    {
        int screenWidth;
        int screenHeight;
        float guiSize;
        int width;
        int height;
    };

    const std::vector<Row> rows = {
        {2000, 1500, 0.5f, 600, 400}, // the size parameter's default (100%) fits
        {500, 300, 0.0f, 300, 200},   // too small for it: the largest that fits (50%)
        {2000, 1500, 0.0f, 300, 200}, // the chosen size stays while it fits
    };
    const auto guiSize = mController->GetMandatoryParamId(N::kGuiSize, 0);
    ASSERT_TRUE(guiSize.has_value()) << mCapture.Dump();
    for (const Row& row : rows)
    {
        screen = {0, 0, row.screenWidth, row.screenHeight};
        Steinberg::IPlugView* view = mController->createView("editor");
        ASSERT_NE(view, nullptr) << mCapture.Dump();
        Steinberg::ViewRect size;
        EXPECT_EQ(view->getSize(&size), Steinberg::kResultOk);
        EXPECT_EQ(size.getWidth(), row.width) << row.screenWidth;
        EXPECT_EQ(size.getHeight(), row.height) << row.screenWidth;
        EXPECT_FLOAT_EQ(mController->GetParamValue(*guiSize), row.guiSize) << row.screenWidth;
        view->release();
    }
    RootDisplays::Replace({}, {});
    EXPECT_FALSE(mCapture.Contains("gui", LogLevel::Error, "")) << mCapture.Dump();
}

TEST_F(EditorDescriptionTest, DestroyedWithoutAViewIsLogged)
{
    mController->editorDestroyed(nullptr);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "inView is null"));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "mPlugView already destroyed and null"));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
