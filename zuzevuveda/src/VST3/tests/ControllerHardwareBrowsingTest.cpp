// Preset browsing from a hardware keyboard: its encoders, buttons and the controller selection
// driven in as a host sends them (parameter changes of the reserved parameters, source 5 for the
// keyboard's MIDI controllers), on a real catalogue of five presets filled by the plug-in's own
// preset manager and browser controller, with recording stand-ins of the hardware managers.
// Loads are checked by the current preset's name once the message loop ran.

#include "CatalogueFixture.h"
#include "ControllerFixture.h"
#include "OwnDescriptions.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "PresetsRootBuilder.h"
#include "RecordingBrowserViews.h"
#include "RecordingOutputMidiManager.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/IStandaloneHostListener.h"
#include "VST3/MinimalPresetManager.h"
#include "VST3/PresetManager.h"
#include "VST3/PresetManagerTestAccess.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::FixturePreset;
using Kestavo::TestSupport::PresetsRootBuilder;
using Kestavo::TestSupport::RecordingBrowserView;
using Kestavo::TestSupport::RecordingOutputHWManager;
using Kestavo::TestSupport::RecordingOutputMidiManager;
using Kestavo::TestSupport::RecordingToolbarView;
using D = MidiControllerDescription;

// Encoder values are 7-bit positions over 127. 64 is the rest position (about 0.504), and 65
// (about 0.512) is one step up, which the tests expect to reach the hardware manager as
// "HandleBrowseStep 1 0.000000".
constexpr float kCentre = 64.0f / 127.0f;
constexpr float kOneUp = 65.0f / 127.0f;
// The error text as it is logged. The tests without a browser controller count its occurrences, so
// it must match the logged wording exactly.
constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";
// Longer than the 32 bytes of the "MidiControllerName" data, so storing it has to cut off the last
// 8 characters.
const std::string kLongName = "Tessaro Forty Character Controller Name!"; // 40 characters
// Seven bytes: "Caf", the two UTF-8 bytes of an accented e, a space, and 0xFF, which occurs in no
// valid UTF-8 text. A store that goes through a text conversion would change them.
const std::string kHighBytes = "Caf\xC3\xA9 \xFF";

/** The browser controller of the plug-in with the two answers a part-aware browser gives
    otherwise, and the announcements it would hand the screen reader. */
class HardwareRecordingBrowser : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    // The part the browser is asked to load into. A test sets it to decide whether the selected
    // preset counts as already playing in that part.
    std::int32_t GetPartTarget() const override { return mPartTarget; }

    // Kept in order, so a test can check both the latest text and that a prefix was spoken once.
    void PostAnnouncement(const std::string& text) override { mAnnouncements.push_back(text); }

    // The answer RefreshBrowserPanel depends on: while it is true the controller requests no
    // refresh, so mPanelRefreshes stays as it was.
    bool IsHardwarePanelShowing() const override { return mPanelShowing; }

    void RefreshHardwarePanel() override { ++mPanelRefreshes; }

    void UpdateHardwareText(const std::string& text) override { mHardwareTexts.push_back(text); }

    bool mPanelShowing = false;
    int mPanelRefreshes = 0;
    std::vector<std::string> mHardwareTexts;
    std::int32_t mPartTarget = 0;
    std::vector<std::string> mAnnouncements;
};

/** A standalone application that keeps its kind-1 texts (port names). */
class PortNameHost : public IStandaloneHostListener
{
public:
    // Takes a size of 0 to mean zero-terminated text and measures it. Otherwise exactly `size`
    // bytes are copied, so the text needs no terminator. Messages of another kind, or without
    // data, are dropped.
    void OnStandaloneHostMessage(int32_t kind, const void* data, size_t size) override
    {
        if (kind != 1 || data == nullptr)
        {
            return;
        }
        const auto* text = static_cast<const char*>(data);
        mPorts.emplace_back(text, size == 0 ? std::strlen(text) : size);
    }

    std::vector<std::string> mPorts;
};

/** The controller with the test's hardware managers and a browser on the test's catalogue. */
class BrowseController : public TestController
{
public:
    // The module path decides which bundle's description is read, and the catalogue path is kept
    // for CreateBrowserController, which runs later, during initialize.
    BrowseController(const std::string& modulePath, std::string cataloguePath)
        : TestController(modulePath)
        , mCataloguePath(std::move(cataloguePath))
    {
        // Set in the constructor so that it already holds when SetUp calls initialize.
        mBrowser = true;
    }

    // Gives the prepared manager away, so a second call returns null. It also returns null when
    // the test prepared none, which is how the fixture without managers gets its controller. The
    // test keeps a raw pointer to look at the calls.
    std::unique_ptr<IOutputMidiManager> CreateOutputMidiManager() override
    {
        return std::move(mMidiManager);
    }

    std::unique_ptr<JuceKestavoLib::IOutputHWManager> CreateOutputHWManager() override
    {
        return std::move(mHardwareManager);
    }

    // Ignores the database path it is given and opens the test's own catalogue. If the preset
    // manager has another type, the assertion leaves this function with mRecordingBrowser still
    // null, and SetUp then stops the test.
    void CreateBrowserController(const std::string& /*databasePath*/,
                                 const std::vector<std::string>& instrumentNames,
                                 bool /*catalogueExisted*/) override
    {
        auto* manager = dynamic_cast<JuceKestavoLib::PresetManagerBase*>(GetPresetManager());
        ASSERT_NE(manager, nullptr);
        auto browser =
            std::make_unique<HardwareRecordingBrowser>(mCataloguePath, manager, instrumentNames);
        // The raw pointer is taken before the move below hands ownership to the preset manager. It
        // is valid only as long as that manager keeps the browser, so a test that replaces the
        // manager clears the pointer first.
        mRecordingBrowser = browser.get();
        browser->mCatalogueExisted = false;
        manager->SetPresetBrowserController(std::move(browser));
        // Filled here, before the first browse: the rows never wait for it.
        mRecordingBrowser->Init(false);
    }

    std::string mCataloguePath;
    std::unique_ptr<RecordingOutputMidiManager> mMidiManager;
    std::unique_ptr<RecordingOutputHWManager> mHardwareManager;
    HardwareRecordingBrowser* mRecordingBrowser = nullptr;
};

/** The five presets of the catalogue: user presets, so a like is written into the file. */
std::vector<FixturePreset> FivePresets()
{
    // The tests rely on this mix: "Piano" belongs to Amber alone, so filtering by it has one
    // result, while "Pad" occurs twice with the subtypes "Warm" and "Airy", so choosing it opens a
    // level below.
    std::vector<FixturePreset> presets;
    const char* names[] = {"Amber", "Birch", "Cedar", "Dune", "Ember"};
    const char* types[] = {"Piano", "Pad", "Lead", "Bass", "Pad"};
    const char* subtypes[] = {"", "Warm", "", "", "Airy"};
    // The bound must equal the length of the three arrays above, and SetUp expects the same number
    // of result rows.
    for (int i = 0; i < 5; ++i)
    {
        FixturePreset preset;
        preset.mName = names[i];
        preset.mBank = "Mine";
        preset.mType = types[i];
        preset.mSubtype = subtypes[i];
        presets.push_back(preset);
    }
    return presets;
}

// Builds the controller from files up: presets on disk, recording managers, initialize, then the
// first browse. Tests drive it with Set and Click, read the immediate effects straight away, and
// use WaitForLoad or LetMessagesRun for what the message loop does later. Derived fixtures switch
// parts off through WithManagers and WithPresets.
class ControllerHardwareBrowsingTest : public ::testing::Test
{
protected:
    /** The shipped description with "MIDI Controller Lock", which it leaves out; one bundle per
        process (a description is read once per process and path). */
    static const Kestavo::TestSupport::TempFolder& Bundle()
    {
        // A function-local static, so the folder is built at first use and then shared by all
        // tests of the process. Tests must therefore leave its contents alone.
        static const std::unique_ptr<Kestavo::TestSupport::TempFolder> bundle = []
        {
            auto folder = std::make_unique<Kestavo::TestSupport::TempFolder>();
            std::ifstream in(std::string(VELTRANE_BUNDLE_DIR) +
                             "/Contents/Resources/veltrane_vst3.xml");
            std::ostringstream text;
            text << in.rdbuf();
            std::string description = text.str();
            const size_t internal = description.find("<internal>");
            EXPECT_NE(internal, std::string::npos);
            // 10 is the length of "<internal>", so the new parameter lands directly after the
            // opening tag, as its first child.
            description.insert(internal + 10, R"(
        <param name="MIDI Controller Lock" transmittedtoprocessor="0" default_item="0">
            <item text="Off"/><item text="On"/>
        </param>)");
            folder->Write("Contents/Resources/veltrane_vst3.xml", description);
            // One plain block and no browser page. The test of the deferred browser panel request
            // depends on this page being absent.
            folder->Write("Contents/Resources/veltrane_vst3_gui.xml",
                          R"(<root syntax_version="2"><components x="0" y="0" w="320" h="200">
                              <smartcomponent title="Block" x="10" y="10" w="20" h="20"/>
                            </components></root>)");
            std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                           "/Contents/Resources/mapping.pref.xml",
                                       folder->Path() / "Contents/Resources/mapping.pref.xml");
            // copy_file creates no folders, so this one must exist before the processor library is
            // copied into it. "Contents/Resources" already exists through the files written above.
            std::filesystem::create_directories(folder->Path() / "Contents/x86_64-linux");
            std::filesystem::copy_file(
                std::string(VELTRANE_BUNDLE_DIR) + "/Contents/x86_64-linux/veltraneProcessor.so",
                folder->Path() / "Contents/x86_64-linux/veltraneProcessor.so");
            return folder;
        }();
        return *bundle;
    }

    // The order matters: preset files and managers must be in place before initialize, because the
    // browser is created and filled, and the managers are collected, during that call. A failed
    // assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        if (WithPresets())
        {
            // Keeps the written paths so that PathOf can find a preset's file again and a like can
            // be checked on disk.
            mPaths = PresetsRootBuilder(mCatalogue.PresetsRoot()).WriteTable(FivePresets());
        }
        mController = new BrowseController(Bundle().File("Contents/Resources/veltrane_vst3.so"),
                                           mCatalogue.CataloguePath());
        // Points the user folder into the test's temporary folder before initialize, so the run
        // does not depend on the user's real presets.
        mController->GetSlotPreferences(0).SetUserFolder(mFolder.File("user"));
        if (WithManagers())
        {
            auto midi = std::make_unique<RecordingOutputMidiManager>();
            // Must name one of the entries of mControllers below, or SetCurrentControllerFlags
            // finds nothing to change.
            midi->mCurrentName = "Tessaro 61";
            // The order gives the parameter's items: Item(1, 5) is "Tessaro 61", Item(2, 5) is
            // "Tessaro mk3", and items 3 and 4 are the names that are hard to store.
            midi->mControllerNames = {"None", "Tessaro 61", "Tessaro mk3", kLongName, kHighBytes};
            // "Tessaro 61" has no flags and "Tessaro mk3" has nearly everything, so switching
            // between them shows the browser settings going on and off again. The long name and
            // the one with high bytes have no description here.
            midi->mControllers = {
                {"Tessaro 61", 0, {"Tessaro 61 In"}, {"Tessaro 61 Out"}},
                {"Tessaro mk3",
                 D::kCanSelectFilteringMode | D::kLockInCategory | D::kAddBackButtonInCategory |
                     D::kSelectFirstPresetOnCategoryChange | D::kIncludeAllTypeSubtype |
                     D::kSingleInstanceLink,
                 {"Tessaro mk3 MIDI"},
                 {"Tessaro mk3 DAW"}},
            };
            // The raw pointer is read before the move; afterwards the unique_ptr here is empty and
            // the manager belongs to the controller.
            mMidi = midi.get();
            mController->mMidiManager = std::move(midi);
            auto hardware = std::make_unique<RecordingOutputHWManager>();
            mHardware = hardware.get();
            mController->mHardwareManager = std::move(hardware);
        }
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        // From here the test thread holds the message manager's lock, so browser and controller
        // calls can be made directly. Posted work waits until WaitOnMessageThread lets go of it.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        // Fails when CreateBrowserController did not run or could not install the browser;
        // everything below dereferences the pointer.
        ASSERT_NE(mController->mRecordingBrowser, nullptr);
        mBrowser = mController->mRecordingBrowser;
        mBrowser->OnFirstBrowse();
        // Checks the starting point of the row arithmetic in the tests: five rows, or none with
        // the empty catalogue.
        ASSERT_EQ(mBrowser->mModel.mResultRows.size(), WithPresets() ? 5u : 0u) << mCapture.Dump();
        if (mHardware != nullptr)
        {
            // Drops what initialize and the first browse recorded, so the tests can compare
            // complete call lists.
            mHardware->TakeCalls();
            mMidi->TakeCalls();
        }
    }

    // Also runs after a SetUp that stopped half way, and after tests that replaced the preset
    // manager and cleared mBrowser, so each pointer is checked before use.
    void TearDown() override
    {
        // The setting is global to the process. Left on by the test that needs it, it would carry
        // over into the tests that follow.
        JuceKestavoLib::SetAccessibilityAnnouncementsEnabled(false);
        mAccess.reset();
        if (mController != nullptr)
        {
            if (mBrowser != nullptr && mBrowser->mBrowserView == &mView)
            {
                // mView is a member of this fixture and the browser holds only a plain pointer to
                // it, so the link is cut before the controller is taken down.
                mBrowser->mBrowserView = nullptr;
            }
            // terminate undoes initialize and must come before release, which gives up the
            // reference obtained with new.
            mController->terminate();
            mController->release();
        }
    }

    // Asked from SetUp and not from a constructor, where a derived fixture's override would not
    // yet be in effect.
    virtual bool WithManagers() const { return true; }

    virtual bool WithPresets() const { return true; }

    // An unknown name fails the test but does not stop it; the caller goes on with kNoParam.
    static ParamId Id(std::string_view name)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    // The default source is the keyboard's MIDI controllers, which the browsing parameters react
    // to. Tests pass another source to show that it is ignored or treated differently.
    void Set(std::string_view name, float value, int32_t source = ChangeSource::kMidiController)
    {
        mController->SetParamValue(source, Id(name), ParamValue(value));
    }

    /** A button pressed and released at once. */
    void Click(std::string_view name, int32_t source = ChangeSource::kMidiController)
    {
        // Both edges are sent while the test holds the message lock, so the long-press timer gets
        // no chance to fire in between and the press counts as a quick one.
        Set(name, 1.0f, source);
        Set(name, 0.0f, source);
    }

    /** The normalized value that selects item `index` of `count`. */
    static float Item(int index, int count) { return (static_cast<float>(index) + 0.5f) / count; }

    /** Lets JUCE's message thread run (the test holds it otherwise) until `done` holds. */
    bool WaitOnMessageThread(const std::function<bool()>& done)
    {
        // Gives up the lock first, as the message thread could otherwise run nothing. The caller
        // must hold mAccess on entry and holds it again on return, on success and on timeout
        // alike.
        mAccess.reset();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool reached = false;
        while (std::chrono::steady_clock::now() < end)
        {
            {
                // The condition is evaluated under the lock, so it may read controller and browser
                // state. It is tested before the first sleep, so one that already holds returns at
                // once without letting messages run.
                const ScopedMessageThreadAccess access;
                reached = done();
            }
            if (reached)
            {
                break;
            }
            // Sleeps with the lock released, which is the time in which JUCE's thread delivers
            // messages and timers. After 10 seconds without success the function returns false.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return reached;
    }

    /** Lets posted work and timers due within `ms` run. */
    void LetMessagesRun(int ms)
    {
        // Shared with the timer's callback, which may still run after this function gave up
        // waiting. The flag is atomic because it is written on the message thread and read here.
        auto fired = std::make_shared<std::atomic<bool>>(false);
        // The delay is queued on the same message thread as the work under test, so when it has
        // fired that thread has been running for at least `ms`. Tests use this before checking
        // that something did not happen.
        juce::Timer::callAfterDelay(ms, [fired] { fired->store(true); });
        EXPECT_TRUE(WaitOnMessageThread([fired] { return fired->load(); }));
    }

    std::string CurrentPresetName() const
    {
        // No current preset reads as an empty name. Tests therefore make sure an expected name is
        // not empty before they wait for it.
        const PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
        return current != nullptr ? current->id.name : std::string();
    }

    /** Waits for the preset of that name to become current. */
    bool WaitForLoad(const std::string& name)
    {
        return WaitOnMessageThread([this, name] { return CurrentPresetName() == name; });
    }

    const std::string& RowName(size_t row) const
    {
        // The row is not range-checked; callers stay within the five rows that SetUp confirmed.
        return mBrowser->mModel.mResultRows[row].id.name;
    }

    /** The usage events of the hardware so far: (name, content). */
    std::vector<std::pair<std::string, nlohmann::json>> HardwareEvents() const
    {
        std::vector<std::pair<std::string, nlohmann::json>> events;
        const auto* manager = dynamic_cast<PresetManager*>(mController->GetPresetManager());
        // Statistics without an "Events" entry give an empty list, so a test can check that
        // nothing was recorded without preparing anything.
        if (manager == nullptr ||
            !PresetManagerTestAccess::GetStatistics(*manager).contains("Events"))
        {
            return events;
        }
        for (const nlohmann::json& event :
             PresetManagerTestAccess::GetStatistics(*manager)["Events"])
        {
            if (event.value("Category", "") == "HW")
            {
                // An event without content is listed with a JSON null, so the pairs can be
                // compared in full.
                events.emplace_back(event.value("Event", ""),
                                    event.contains("content") ? event["content"] : nullptr);
            }
        }
        return events;
    }

    std::vector<std::string> HardwareEventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : HardwareEvents())
        {
            names.push_back(event.first);
        }
        return names;
    }

    /** The liked flag in the preset file. */
    static bool LikedInFile(const std::string& path)
    {
        // Reads the preset file itself and not the browser's model, so it proves that the like was
        // written to disk.
        PresetDataId identity;
        EXPECT_TRUE(PresetData::ReadPresetId(path, identity, 0)) << path;
        return identity.isFavorite;
    }

    std::string PathOf(const std::string& name) const
    {
        for (const std::string& path : mPaths)
        {
            // Compares the whole file name, as the preset files carry the preset's name without an
            // extension. Without a match the result is an empty path.
            if (std::filesystem::path(path).filename() == name)
            {
                return path;
            }
        }
        return {};
    }

    /** The controller description the MIDI manager gives for the current controller. */
    void SetCurrentControllerFlags(uint32_t flags)
    {
        // Changes only the description of the controller that is current. It works on the
        // manager's own list, so it takes effect for later queries without selecting the
        // controller again.
        for (MidiControllerDescription& controller : mMidi->mControllers)
        {
            if (controller.mName == mMidi->mCurrentName)
            {
                controller.mFlags = flags;
            }
        }
    }

    // The catalogue is not opened here; the plug-in's own browser controller does that at its path
    // during initialize.
    CatalogueFixture mCatalogue{CatalogueFixture::kDeferOpen};
    std::vector<std::string> mPaths;
    OwnDescriptions mOwnDescriptions;
    Kestavo::TestSupport::TempFolder mFolder;
    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost;
    // Reference counted, so it is let go with release in TearDown and not with delete.
    BrowseController* mController = nullptr;
    // This pointer and the next two are observers. The objects belong to the preset manager and
    // the controller, and both managers stay null when WithManagers is false.
    HardwareRecordingBrowser* mBrowser = nullptr;
    RecordingOutputMidiManager* mMidi = nullptr;
    RecordingOutputHWManager* mHardware = nullptr;
    RecordingBrowserView mView;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};

// Leaves both prepared managers empty, so the controller receives null from its create methods;
// mHardware and mMidi must not be used here.
class ControllerBrowsingWithoutManagersTest : public ControllerHardwareBrowsingTest
{
protected:
    bool WithManagers() const override { return false; }
};

// Writes no preset files, so the result list has no rows. RowName and PathOf have nothing to find
// here.
class ControllerBrowsingEmptyCatalogueTest : public ControllerHardwareBrowsingTest
{
protected:
    bool WithPresets() const override { return false; }
};
} // namespace

TEST_F(ControllerHardwareBrowsingTest, TheSelectPresetTimeoutLoadsTheNextPresetAndCentresAgain)
{
    const std::string before = CurrentPresetName();
    for (const float still : {kCentre, 0.0f})
    {
        // Neither the rest position nor 0 is a step for this parameter, so no row becomes pending.
        Set("Select Preset Timeout", still);
        EXPECT_EQ(mBrowser->mModel.mPendingRow, -1) << still;
    }
    // A wrongly posted load would only show once messages have run, so they get 50 ms before the
    // name is compared.
    LetMessagesRun(50);
    EXPECT_EQ(CurrentPresetName(), before) << "nothing loaded";

    Set("Select Preset Timeout", 1.0f);
    // With no row pending, stepping counts from row 0, so the first step up lands on row 1.
    EXPECT_TRUE(WaitForLoad(RowName(1))) << CurrentPresetName();
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Select Preset Timeout")), kCentre);
}

TEST_F(ControllerHardwareBrowsingTest, TheTessaroMk2FilterSelectsTheEntryOfItsOddValues)
{
    const std::string before = CurrentPresetName();
    // k = value × 128: 0 and 0.0078 are both k = 0, an even k.
    for (const float even : {0.0f, 0.0078f, 2.5f / 128.0f})
    {
        // 2.5 / 128 gives k = 2, so together with the two zeros this covers the even values. They
        // select nothing and record no event.
        Set("Select TessaroMk2 Filter", even);
    }
    EXPECT_TRUE(HardwareEvents().empty());
    EXPECT_TRUE(mBrowser->mTypesController.GetSelection().empty());

    // k = 1, the display at "Off": entry 1, the first type button's "Piano".
    Set("Select TessaroMk2 Filter", 1.5f / 128.0f);
    EXPECT_EQ(mBrowser->mTypesController.GetSelection(), std::vector<std::string>{"Piano"});
    EXPECT_TRUE(WaitForLoad("Amber")) << "the selected result is loaded";
    ASSERT_FALSE(HardwareEvents().empty());
    // The event carries the entry number (k + 1) / 2, so k = 1 gives 1.
    EXPECT_EQ(HardwareEvents().back(), std::make_pair(std::string("Snapshot"), nlohmann::json(1)));

    // k = 127: entry 64, no type of that code.
    Set("Select TessaroMk2 Filter", 1.0f);
    // 1.0 × 128 would be 128 and is held at 127, and (127 + 1) / 2 gives entry 64. An entry
    // without a type still clears the earlier "Piano" selection.
    EXPECT_TRUE(mBrowser->mTypesController.GetSelection().empty());
    EXPECT_EQ(HardwareEvents().back(), std::make_pair(std::string("Snapshot"), nlohmann::json(64)));
    // Shows that the wait for "Amber" above saw a real load and not the preset that was already
    // current.
    EXPECT_NE(before, "Amber");
}

TEST_F(ControllerHardwareBrowsingTest, AQuickValidateLoadsAndAHeldOneLikesInstead)
{
    // Switched on for this test so the browser composes texts for the screen reader; TearDown
    // switches it off again.
    JuceKestavoLib::SetAccessibilityAnnouncementsEnabled(true);
    mController->BrowsePreset({1, 0.0f});
    // Browsing only moves the pending row, here from the start to 1. Loading is left to the
    // validate button.
    EXPECT_EQ(mBrowser->mModel.mPendingRow, 1);
    const std::string browsed = RowName(1);
    EXPECT_EQ(mBrowser->mAnnouncements, std::vector<std::string>{"Browsing presets, " + browsed});
    mController->BrowsePreset({1, 0.0f});
    EXPECT_EQ(mBrowser->mAnnouncements.back(), RowName(2)) << "the prefix only once";
    mController->BrowsePreset({-1, 0.0f});
    // The pending row went 1, 2 and back to 1, so `browsed` is again the one to load. The calls of
    // those steps are dropped to leave the button's own.
    mHardware->TakeCalls();

    Click("Validate Preset");
    EXPECT_EQ(mHardware->TakeCalls(),
              (std::vector<std::string>{"HandleValidate 1", "HandleValidate 0"}));
    EXPECT_TRUE(WaitForLoad(browsed)) << CurrentPresetName();
    EXPECT_EQ(mBrowser->mAnnouncements.back(), "Load " + browsed);

    // Held: timer 1 fires (1000 ms) and likes the browsed preset; the release loads nothing.
    mController->BrowsePreset({1, 0.0f});
    const std::string liked = RowName(2);
    // The file must start without the like, or the check after the long press would prove nothing.
    ASSERT_FALSE(LikedInFile(PathOf(liked)));
    Set("Validate Preset", 1.0f);
    // Taken just after the press, so the timer has already been running for a moment. The lower
    // bound is 900 ms and not the full 1000 for that reason.
    const auto pressedAt = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitOnMessageThread([this] { return mController->IsValidateLongPressFired(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - pressedAt, std::chrono::milliseconds(900));
    EXPECT_TRUE(LikedInFile(PathOf(liked)));
    EXPECT_NE(std::find(mHardware->mCalls.begin(), mHardware->mCalls.end(), "ShowLikeState 1"),
              mHardware->mCalls.end());
    // The release after a long press clears the mark instead of loading, which makes the next
    // press an ordinary one.
    Set("Validate Preset", 0.0f);
    EXPECT_FALSE(mController->IsValidateLongPressFired());
    LetMessagesRun(100);
    EXPECT_EQ(CurrentPresetName(), browsed) << "the long press loads nothing";
    // Not fired again while nothing is held.
    LetMessagesRun(1100);
    // 1100 ms is longer than the timer's 1000 ms, so a timer that repeated would have fired again
    // by now. The like is still set.
    EXPECT_TRUE(LikedInFile(PathOf(liked)));

    // The mark is gone and row 2 is still pending, so a quick press loads the preset that was just
    // liked.
    Click("Validate Preset");
    EXPECT_TRUE(WaitForLoad(liked)) << CurrentPresetName();
}

TEST_F(ControllerHardwareBrowsingTest, ALongValidateFilterPressSpendsItselfAtItsOwnRelease)
{
    mController->BrowsePreset({3, 0.0f});
    const std::string browsed = RowName(3);
    Set("Validate Filter", 1.0f);
    // The long press works from the filter button too, and likes the browsed preset in row 3 just
    // as Validate Preset would.
    EXPECT_TRUE(WaitOnMessageThread([this] { return mController->IsValidateLongPressFired(); }));
    EXPECT_TRUE(LikedInFile(PathOf(browsed)));
    // Its own release still validates the filter entry, and clears the mark.
    Set("Validate Filter", 0.0f);
    EXPECT_FALSE(mController->IsValidateLongPressFired());
    EXPECT_EQ(HardwareEventNames().back(), "Validate Filter");
    // So the next quick Validate Preset loads.
    const std::string selected = mBrowser->GetSelectedPresetId().name;
    // The name is read after the release, because validating a filter entry can change the results
    // and with them the selection. An empty name could match at once when no preset is current, so
    // it is ruled out.
    ASSERT_FALSE(selected.empty());
    Click("Validate Preset");
    EXPECT_TRUE(WaitForLoad(selected)) << CurrentPresetName();
}

TEST_F(ControllerHardwareBrowsingTest, ThePresetAlreadyPlayingInTheTargetedPartSwitchesToTheLiveTab)
{
    mController->BrowsePreset({2, 0.0f});
    const PresetDataId selected = mBrowser->GetSelectedPresetId();
    // Starts from the slot's real state and turns it into a preset with one child, the selected
    // preset. With part target 1 that child is the preset playing in the targeted part.
    PresetData current = mController->CaptureSlotState(0);
    current.id.name = "Both Parts";
    current.children = {selected};
    mController->GetPresetManager()->SetCurrentPreset(current, "", 0);
    mBrowser->mPartTarget = 1;
    mHardware->TakeCalls();

    Click("Validate Preset");
    // The button still reaches the hardware manager on both edges; only the load is replaced by
    // the switch to the live tab.
    EXPECT_EQ(mHardware->TakeCalls(),
              (std::vector<std::string>{"HandleValidate 1", "HandleValidate 0", "SelectLiveTab"}));
    LetMessagesRun(100);
    EXPECT_EQ(CurrentPresetName(), "Both Parts") << "nothing loaded";

    // Another part: it loads.
    mBrowser->mPartTarget = 2;
    // Part 2 has no child in the current preset, so nothing there matches the selection and the
    // same click loads it.
    Click("Validate Preset");
    EXPECT_TRUE(WaitForLoad(selected.name));
}

TEST_F(ControllerHardwareBrowsingTest, TheBrowseEncoderStepsThroughTheHardwareManagerToTheBrowser)
{
    const std::string before = CurrentPresetName();
    Set("Browse Preset", kOneUp);
    // The order is part of the check: the manager is offered the step first, then the browser
    // moves and the new name is shown. 65 - 64 gives one whole step and no fraction.
    EXPECT_EQ(mHardware->TakeCalls(), (std::vector<std::string>{"HandleBrowseStep 1 0.000000",
                                                                "OnPresetChanged " + RowName(1)}));
    // The value springs back to the rest position, so a further turn by the same amount is a
    // change again.
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Browse Preset")), kCentre);
    EXPECT_EQ(HardwareEventNames(), std::vector<std::string>{"Browse Preset"});

    // Fractions gather: two steps of 0.3 move once (at 0.55).
    mController->BrowsePreset({0, 0.3f});
    // 0.3 is below the threshold of 0.55, so the fraction is kept and the row stays. The second
    // one brings the sum to 0.6 and moves from row 1 to row 2.
    EXPECT_EQ(mBrowser->mModel.mPendingRow, 1);
    mController->BrowsePreset({0, 0.3f});
    EXPECT_EQ(mBrowser->mModel.mPendingRow, 2);
    EXPECT_EQ(mHardware->TakeCalls().back(), "OnPresetChanged " + RowName(2));

    // A device that browses itself takes the step.
    mHardware->mHandlesBrowsing = true;
    // With the manager reporting that it handled the step, the browser is left alone and the
    // pending row remains 2.
    Set("Browse Preset", kOneUp);
    EXPECT_EQ(mBrowser->mModel.mPendingRow, 2);
    LetMessagesRun(50);
    EXPECT_EQ(CurrentPresetName(), before) << "browsing loads nothing";
}

TEST_F(ControllerBrowsingWithoutManagersTest,
       WithoutAHardwareManagerTheBrowseAndValidateRowsDoNothing)
{
    const std::string before = CurrentPresetName();
    Set("Browse Preset", kOneUp);
    Click("Validate Preset");
    // The steps and the validation pass through the hardware manager, so without one the browser
    // is not moved and no usage event is recorded.
    EXPECT_EQ(mBrowser->mModel.mPendingRow, -1);
    EXPECT_TRUE(HardwareEvents().empty());
    LetMessagesRun(50);
    EXPECT_EQ(CurrentPresetName(), before);
}

TEST_F(ControllerHardwareBrowsingTest, WithShiftHeldNextStepsTheFilterEntryOnAControllerThatCan)
{
    // Must be set before shift is used: this flag is what lets Next step through filter entries on
    // this controller.
    SetCurrentControllerFlags(D::kCanSelectFilteringMode);
    Set("Browse Filter", kOneUp);
    ASSERT_TRUE(mBrowser->mBrowsingFilters);
    // A copy of the display before the step, to show afterwards that the entry moved while the
    // current preset did not.
    const JuceKestavoLib::BrowseDisplay entered = mBrowser->GetBrowseDisplay();
    const std::string before = CurrentPresetName();
    Set("HW Controller Shift", 1.0f);
    ASSERT_TRUE(mBrowser->mShiftHeld);

    Set("Next Preset", 1.0f);
    // In shift mode the controller resets the parameter itself, unlike the plain press further
    // down, which leaves it at 1.
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Next Preset")), 0.0f) << "its light goes off";
    EXPECT_EQ(HardwareEventNames().back(), "Next");
    EXPECT_FALSE(mBrowser->GetBrowseDisplay() == entered) << "the filter entry moved";
    LetMessagesRun(50);
    EXPECT_EQ(CurrentPresetName(), before);

    // Shift released: the presets.
    Set("HW Controller Shift", 0.0f);
    // Sends the release first, so the following 1 is a new press and not a repeated value.
    Set("Next Preset", 0.0f);
    Set("Next Preset", 1.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Next Preset")), 1.0f);
    EXPECT_TRUE(WaitOnMessageThread([this, before] { return CurrentPresetName() != before; }));
    // The next press shows the preset current at that moment on the device.
    const std::string loaded = CurrentPresetName();
    mHardware->TakeCalls();
    Set("Next Preset", 0.0f);
    Set("Next Preset", 1.0f);
    const std::vector<std::string> calls = mHardware->TakeCalls();
    // The device is shown the preset that is current when the button goes down. The load of the
    // next one is still to come, so the name is the one read before the press.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DisplayText " + loaded + " 0"), calls.end());
}

TEST_F(ControllerHardwareBrowsingTest,
       AControllerWithFixedBrowsingParametersBrowsesFiltersWithShift)
{
    SetCurrentControllerFlags(D::kFixBrowsingParams);
    // Attached so that the repaints can be counted; TearDown detaches it.
    mBrowser->mBrowserView = &mView;
    Set("HW Controller Shift", 1.0f);
    Set("Browse Preset", kOneUp);
    const std::vector<std::string> calls = mHardware->TakeCalls();
    ASSERT_FALSE(calls.empty());
    // rfind with start 0 matches at the beginning alone, so this checks the prefix and leaves the
    // line's contents open.
    EXPECT_EQ(calls.back().rfind("ShowBrowserLine ", 0), 0u) << calls.back();
    // With fixed parameters the browse encoder itself turns to the filters while shift is held, so
    // the preset step must not reach the manager. The usage event is that of the filter encoder
    // too.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "HandleBrowseStep 1 0.000000"), 0);
    EXPECT_TRUE(mBrowser->mBrowsingFilters);
    EXPECT_EQ(HardwareEventNames(), std::vector<std::string>{"Browse Filter"});

    Set("HW Controller Shift", 0.0f);
    // Releasing shift redraws the browse pane and its display once each and refreshes the device's
    // screen, since the encoder goes back to presets.
    EXPECT_EQ(mView.mBrowsePaneRepaints, 1);
    EXPECT_EQ(mView.mBrowsingDisplayUpdates, 1);
    EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{"RefreshBrowseScreen"});

    // Released, the filter button validates the browsed preset.
    const std::string browsed = mBrowser->GetSelectedPresetId().name;
    ASSERT_FALSE(browsed.empty());
    Click("Validate Filter");
    EXPECT_EQ(mHardware->TakeCalls(),
              (std::vector<std::string>{"HandleValidate 1", "HandleValidate 0"}));
    EXPECT_TRUE(WaitForLoad(browsed)) << CurrentPresetName();
}

TEST_F(ControllerHardwareBrowsingTest, BlockedSourcesAndAnOpenToolbarPopupChangeNothing)
{
    struct Row
    {
        const char* mParameter;
        float mValue;
    };

    const Row rows[] = {
        {"Select Preset Timeout", 1.0f},
        {"Browse Preset", kOneUp},
        {"Validate Preset", 1.0f},
        {"Validate Preset", 0.0f},
        {"Browse Filter", kOneUp},
        {"Validate Filter", 1.0f},
        {"Validate Filter", 0.0f},
        {"Select Multi Filter", 1.0f},
        {"Select TessaroMk2 Filter", 1.0f},
        {"Previous Preset", 1.0f},
        {"Next Preset", 1.0f},
        {"HW Controller Shift", 1.0f},
        {"Clear Filters", 1.0f},
        {"Active Filter Preset", 1.0f},
        {"Active Filter Category", 1.0f},
        {"Browse Back", 1.0f},
    };
    // A selection that is already there makes both kinds of mistake visible: a filter cleared and
    // another type chosen.
    mBrowser->mTypesController.SetSelection({"Pad"}, false);
    RecordingToolbarView toolbar;
    mBrowser->SetToolbar(&toolbar);
    const std::string before = CurrentPresetName();
    // The first pass blocks by source with no popup, the second uses the accepted source while the
    // popup shows. Either condition alone must be enough to stop the row.
    for (const bool popup : {false, true})
    {
        toolbar.mPopupShown = popup;
        for (const Row& row : rows)
        {
            const bool clear = std::string(row.mParameter) == "Clear Filters";
            if (popup && clear)
            {
                // Clear Filters is the exception that acts despite the popup; it is checked on its
                // own after the loop.
                continue;
            }
            SCOPED_TRACE(std::string(row.mParameter) + (popup ? " with the popup" : " source 2"));
            Set(row.mParameter, row.mValue,
                popup ? ChangeSource::kMidiController : ChangeSource::kController);
            EXPECT_TRUE(mHardware->TakeCalls().empty());
            EXPECT_TRUE(HardwareEvents().empty());
            EXPECT_EQ(mBrowser->mModel.mPendingRow, -1);
            EXPECT_FALSE(mBrowser->mBrowsingFilters);
            EXPECT_FALSE(mBrowser->mShiftHeld);
            EXPECT_FALSE(mController->IsValidateLongPressFired());
            EXPECT_EQ(mBrowser->mTypesController.GetSelection(), std::vector<std::string>{"Pad"});
        }
    }
    // Longer than the 1000 ms of a long press, so a timer started by one of the blocked Validate
    // presses would have fired by now.
    LetMessagesRun(1100);
    EXPECT_EQ(CurrentPresetName(), before);
    EXPECT_FALSE(mController->IsValidateLongPressFired()) << "no long press timer ran";

    // Clear Filters still acts from the hardware while the popup shows.
    Set("Clear Filters", 1.0f);
    // The popup is still marked as shown from the second pass, and the hardware source is
    // accepted, so the "Pad" selection goes.
    EXPECT_TRUE(mBrowser->mTypesController.GetSelection().empty());
    EXPECT_EQ(HardwareEventNames(), std::vector<std::string>{"Clear Filter"});
    // The toolbar is local to this test, while the browser lives until TearDown; it has to be
    // unregistered before it goes out of scope.
    mBrowser->ClearToolbar(&toolbar);
}

TEST_F(ControllerHardwareBrowsingTest, WhileMidiLearnIsArmedBrowsingStopsButTheControllerIsSelected)
{
    Set("MIDI Assign", 1.0f, ChangeSource::kController);
    Set("Browse Preset", kOneUp);
    EXPECT_TRUE(mHardware->TakeCalls().empty());
    EXPECT_EQ(mBrowser->mModel.mPendingRow, -1);
    Set("MIDI Controller", Item(2, 5));
    // Item(2, 5) is (2 + 0.5) / 5 = 0.5, the third name. Selection is not part of browsing and
    // goes through while learning is armed.
    EXPECT_EQ(mMidi->TakeCalls(), std::vector<std::string>{"SelectForOutput Tessaro mk3 linked"});
    Set("MIDI Assign", 0.0f, ChangeSource::kController);
}

TEST_F(ControllerHardwareBrowsingTest, SelectingAControllerSetsUpEveryoneThatBrowsesWithIt)
{
    PortNameHost host;
    mController->SetStandaloneHost(&host);
    // Drops what attaching the host may already have delivered, so the later comparison holds the
    // ports of the selection alone.
    host.mPorts.clear();
    mCapture.Clear();
    const ParamId stored = Id("MidiControllerName");

    Set("MIDI Controller", Item(2, 5));
    EXPECT_TRUE(mCapture.Contains("midi", LogLevel::Notice,
                                  "SetCurrentFallbackMidiConfigName Tessaro mk3"));
    EXPECT_EQ(mMidi->TakeCalls(), std::vector<std::string>{"SelectForOutput Tessaro mk3 linked"});
    // The data is fixed at 32 bytes: 11 for the name and zeros for the rest, so no remains of a
    // longer earlier name stay behind.
    std::vector<uint8_t> expected(32, 0);
    std::memcpy(expected.data(), "Tessaro mk3", 11);
    EXPECT_EQ(mController->GetParamDataCopy(stored), expected) << "the name and 21 zero bytes";
    // The input port comes before the output port, one message each.
    EXPECT_EQ(host.mPorts, (std::vector<std::string>{"Tessaro mk3 MIDI", "Tessaro mk3 DAW"}));
    // These settings come from the flags in the description of "Tessaro mk3". The checks after the
    // switch to "Tessaro 61", which has none, show that they are reset and do not add up.
    EXPECT_TRUE(mBrowser->mBrowseStopAtFirst);
    EXPECT_TRUE(mBrowser->mBrowseBackItem);
    EXPECT_TRUE(mBrowser->mValidateLoadsFirst);
    EXPECT_TRUE(mBrowser->mTypesController.mHasAllItem);
    EXPECT_TRUE(mBrowser->GetHardwareBrowseSettings().singleInstanceLink);
    EXPECT_EQ(mBrowser->GetControllerName(), "Tessaro mk3");
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Hardware TessaroMk2 Filter Mode")), 1.0f)
        << "presets: Shift is not held";
    EXPECT_FALSE(mCapture.Contains("SetCurrentMidiConfigName ")) << "only the host's choice";

    // From the host: the configuration remembered for the controller too, and no port names.
    host.mPorts.clear();
    // The same parameter with the host as source: the controller is selected as before, but its
    // configuration is also set as the current one and the standalone application hears nothing.
    Set("MIDI Controller", Item(1, 5), ChangeSource::kHost);
    EXPECT_TRUE(mCapture.Contains("midi", LogLevel::Notice, "SetCurrentMidiConfigName Tessaro"));
    EXPECT_TRUE(host.mPorts.empty());
    EXPECT_FALSE(mBrowser->mBrowseStopAtFirst) << "this controller's description has no flags";
    EXPECT_FALSE(mBrowser->mTypesController.mHasAllItem);
    EXPECT_EQ(mBrowser->GetControllerName(), "Tessaro 61");

    // Names that do not fit, or are no ASCII, are written as bytes within the data's size.
    Set("MIDI Controller", Item(3, 5));
    // The 40-character name fills all 32 bytes and is cut there, which leaves no terminating zero.
    // A reader must go by the size.
    EXPECT_EQ(mController->GetParamDataCopy(stored),
              std::vector<uint8_t>(kLongName.begin(), kLongName.begin() + 32));
    Set("MIDI Controller", Item(4, 5));
    std::vector<uint8_t> high(32, 0);
    // The seven bytes are stored unchanged, including 0xFF, and followed by 25 zeros.
    std::memcpy(high.data(), kHighBytes.data(), kHighBytes.size());
    EXPECT_EQ(mController->GetParamDataCopy(stored), high);
    mController->StoreMidiControllerName("", ChangeSource::kController);
    // An empty name overwrites the whole field with zeros.
    EXPECT_EQ(mController->GetParamDataCopy(stored), std::vector<uint8_t>(32, 0));
    // The host is a local object, so the controller must let go of it before the test returns.
    mController->ClearStandaloneHost();
}

TEST_F(ControllerHardwareBrowsingTest, TheBrowserModeLocksTheMidiControllerForModeTwoOnly)
{
    const ParamId lock = Id("MIDI Controller Lock");
    mController->SetBrowserMode(2);
    EXPECT_FLOAT_EQ(mController->GetParamValue(lock), 1.0f);
    EXPECT_EQ(mBrowser->GetBrowserMode(), 2);
    mController->SetBrowserMode(5);
    // Mode 5 leaves the lock as mode 2 set it. Modes 1 and 0 release it, and each is tried with
    // the lock on.
    EXPECT_FLOAT_EQ(mController->GetParamValue(lock), 1.0f);
    mController->SetBrowserMode(1);
    EXPECT_FLOAT_EQ(mController->GetParamValue(lock), 0.0f);
    mController->SetBrowserMode(2);
    mController->SetBrowserMode(0);
    EXPECT_FLOAT_EQ(mController->GetParamValue(lock), 0.0f);

    // The controller's own selection by name tells the browser the name as given.
    mController->SelectMidiController("Tessaro 49 mk3");
    // The name is in none of the manager's lists and still arrives unchanged, so it is passed on
    // without a lookup.
    EXPECT_EQ(mBrowser->GetControllerName(), "Tessaro 49 mk3");
}

TEST_F(ControllerHardwareBrowsingTest, TheFilterButtonsEnterLeaveClearAndGoBack)
{
    Set("Active Filter Category", 1.0f);
    EXPECT_TRUE(mBrowser->mBrowsingFilters);
    Set("Active Filter Category", 0.0f);
    // Drops what entering the filters showed, so the next list holds the effect of going back to
    // the presets.
    mHardware->TakeCalls();
    const std::string selected = mBrowser->GetSelectedPresetId().name;
    Set("Active Filter Preset", 1.0f);
    EXPECT_FALSE(mBrowser->mBrowsingFilters);
    const std::vector<std::string> shown = mHardware->TakeCalls();
    // Leaving the filters shows the selected preset on the device again. Other calls may surround
    // it, so it is searched for and not compared as a list.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "OnPresetChanged " + selected), shown.end());
    Set("Active Filter Preset", 0.0f);
    EXPECT_EQ(HardwareEventNames(),
              (std::vector<std::string>{"Active Filter Category", "Active Filter Preset"}));

    // Clear Filters: from the hardware only.
    mBrowser->mTypesController.SetSelection({"Pad"}, false);
    Set("Clear Filters", 1.0f, ChangeSource::kHost);
    EXPECT_EQ(mBrowser->mTypesController.GetSelection(), std::vector<std::string>{"Pad"});
    Set("Clear Filters", 1.0f);
    EXPECT_TRUE(mBrowser->mTypesController.GetSelection().empty());

    // Browse Back goes up a level and keeps the filters: "Pad" chosen opens its two subtypes.
    for (int step = 0; step < 8 && mBrowser->GetBrowseDisplay().line1 != "Pad"; ++step)
    {
        // At most 8 turns, so a missing "Pad" entry ends in the assertion below and not in an
        // endless loop.
        Set("Browse Filter", kOneUp);
    }
    ASSERT_EQ(mBrowser->GetBrowseDisplay().line1, "Pad");
    Click("Validate Filter");
    // The node opened by the validation is remembered, because its parent is where Browse Back
    // must lead.
    const JuceKestavoLib::Subvisitable* level = mBrowser->mCurrentNode;
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->mName, "Pad");
    ASSERT_EQ(mBrowser->mTypesController.GetSelection(), std::vector<std::string>{"Pad"});
    Set("Browse Back", 1.0f);
    EXPECT_EQ(mBrowser->mCurrentNode, level->mParent);
    // Going up changes the level alone; the type chosen on the way down stays selected.
    EXPECT_EQ(mBrowser->mTypesController.GetSelection(), std::vector<std::string>{"Pad"});

    // The plain browser has no multi filter: the button's light goes off at once.
    Set("Select Multi Filter", 1.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Select Multi Filter")), 0.0f);
}

TEST_F(ControllerHardwareBrowsingTest, EncoderValuesThatAreNoValuesGiveNoStep)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (const char* name :
         {"Browse Preset", "Browse Filter", "Select Preset Timeout", "Select TessaroMk2 Filter"})
    {
        for (const float value : {nan, infinity, -infinity, -0.5f, 1.5f})
        {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(value));
            // Calls the notification directly, so the odd values arrive as they are and do not
            // depend on how SetParamValue treats them.
            mController->ParamChangedNotification(Id(name), ParamValue(value),
                                                  ChangeSource::kMidiController);
            EXPECT_TRUE(mHardware->TakeCalls().empty());
            EXPECT_TRUE(HardwareEvents().empty());
            EXPECT_EQ(mBrowser->mModel.mPendingRow, -1);
        }
    }
    // A hundred fast turns either way end on a row.
    for (int i = 0; i < 100; ++i)
    {
        // Every third turn goes down by one (63 is one below the rest position) and the others go
        // far up, so both ends of the five rows are put under pressure.
        Set("Browse Preset", i % 3 == 0 ? 63.0f / 127.0f : 1.0f);
        EXPECT_GE(mBrowser->mModel.mPendingRow, 0);
        EXPECT_LT(mBrowser->mModel.mPendingRow, 5);
    }
}

TEST_F(ControllerBrowsingEmptyCatalogueTest, AnEmptyCatalogueMakesEveryRowANoOp)
{
    const std::string before = CurrentPresetName();
    const char* names[] = {"Select Preset Timeout",
                           "Browse Preset",
                           "Validate Preset",
                           "Browse Filter",
                           "Validate Filter",
                           "Select Multi Filter",
                           "Select TessaroMk2 Filter",
                           "Previous Preset",
                           "Next Preset",
                           "HW Controller Shift",
                           "Clear Filters",
                           "Active Filter Preset",
                           "Active Filter Category",
                           "Browse Back"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        for (const float value : {1.0f, kOneUp, 0.0f})
        {
            // A press, one encoder step and a release for each parameter, none of which may let an
            // exception escape with no rows to work on.
            EXPECT_NO_THROW(Set(name, value));
        }
        EXPECT_EQ(mBrowser->mModel.mPendingRow, -1);
    }
    for (const std::string& call : mHardware->TakeCalls())
    {
        // "OnPresetChanged " is 16 characters long, so a longer call would name a preset, which an
        // empty catalogue cannot supply. The call with an empty name is allowed.
        EXPECT_NE(call.rfind("OnPresetChanged ", 0) == 0 && call.size() > 16, true) << call;
    }
    // The notification logs an exception instead of passing it on, so a quiet Set is not enough:
    // the log must be free of its error too.
    EXPECT_FALSE(mCapture.Contains("parameters", LogLevel::Error, "[ParamChangedNotification]"))
        << mCapture.Dump();
    LetMessagesRun(50);
    EXPECT_EQ(CurrentPresetName(), before);
}

TEST_F(ControllerHardwareBrowsingTest, WithoutABrowserControllerTheRowsAndTheLongPressLogTheError)
{
    // Pressed with the browser: the long-press timer runs.
    Set("Validate Preset", 1.0f);
    // The browser belongs to the preset manager that is about to be replaced, so both observers
    // are cleared before they would dangle. TearDown then skips the browser.
    mBrowser = nullptr;
    mController->mRecordingBrowser = nullptr;
    mController->SetPresetManager(std::make_unique<MinimalPresetManager>(
        [](const JuceKestavoLib::PresetData&) { return true; }));
    // The press came while a browser existed, so its timer is still running and now finds none
    // when it fires.
    EXPECT_TRUE(WaitOnMessageThread(
        [this] { return mCapture.Contains("internal", LogLevel::Error, kNoBrowser); }))
        << "the timer's listener logs it";
    EXPECT_TRUE(mController->IsValidateLongPressFired()) << "and the timer is stopped";

    for (const char* name :
         {"Browse Preset", "Validate Filter", "Next Preset", "Browse Back", "MIDI Controller"})
    {
        SCOPED_TRACE(name);
        const size_t before = mCapture.Count(kNoBrowser);
        EXPECT_NO_THROW(Set(name, 1.0f));
        // One error for each change: the row stops at the missing browser, and the notification
        // catches the failure, so the caller sees no exception.
        EXPECT_EQ(mCapture.Count(kNoBrowser), before + 1) << mCapture.Dump();
    }
    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Error, "[ParamChangedNotification]"));
    const size_t before = mCapture.Count(kNoBrowser);
    LetMessagesRun(1100);
    // More than another full timer period has passed without a new error.
    EXPECT_EQ(mCapture.Count(kNoBrowser), before) << "timer 1 fired once";
}

TEST_F(ControllerHardwareBrowsingTest, WithoutAnEditorTheScreensBrowserPageWaitsForTheNextOneOnce)
{
    constexpr const char* kNoPage = "The editor has no browser page to open";
    // Counts from what is already waiting, so requests queued during initialize do not disturb the
    // check.
    const size_t queued = mController->GetGuiActions().size();
    mController->OpenPresetBrowserPanel();
    mController->OpenPresetBrowserPanel();
    EXPECT_EQ(mController->GetGuiActions().size(), queued + 1) << "one request waits";

    // The next editor runs the waiting calls; this one's tree has no browser page.
    mController->RunDeferredEditorCalls();
    // The two requests were merged, so the missing page is reported once. Running the calls also
    // empties the whole queue.
    EXPECT_EQ(mCapture.Count(kNoPage), 1u) << mCapture.Dump();
    EXPECT_TRUE(mController->GetGuiActions().empty());

    // Served, the request may wait again.
    mController->OpenPresetBrowserPanel();
    EXPECT_EQ(mController->GetGuiActions().size(), 1u);
    mController->RunDeferredEditorCalls();
    // The mark of a waiting request is cleared when it is served; otherwise the third request
    // would have been swallowed.
    EXPECT_EQ(mCapture.Count(kNoPage), 2u);
}

TEST_F(ControllerHardwareBrowsingTest,
       TheKeyboardScreensLoadTheChosenResultShowTextAndRefreshThePanel)
{
    const std::string before = CurrentPresetName();
    mBrowser->SelectPresetAtStep({1, 0.0f});
    const std::string chosen = mBrowser->GetSelectedPresetId().name;
    ASSERT_FALSE(chosen.empty());
    // If the chosen preset were already current, waiting for its name would succeed without a
    // load.
    ASSERT_NE(chosen, before);

    // While the screens browse in a state without a chosen result, nothing loads.
    mBrowser->mBrowsingFromHardware = true;
    mBrowser->mHardwareBrowseState = 3;
    // State 3 stands for browsing without a chosen result, so the call returns without loading and
    // without marking the load as coming from the hardware. State 5 below has a result, and the
    // same call loads it.
    mController->LoadBrowsedPreset(true);
    LetMessagesRun(50);
    EXPECT_EQ(CurrentPresetName(), before);
    EXPECT_FALSE(BaseControllerTestAccess::IsLoadedFromHardware(*mController));
    mBrowser->mHardwareBrowseState = 5;
    mController->LoadBrowsedPreset(true);
    EXPECT_TRUE(WaitOnMessageThread([this, &chosen] { return CurrentPresetName() == chosen; }))
        << mCapture.Dump();
    EXPECT_TRUE(BaseControllerTestAccess::IsLoadedFromHardware(*mController));

    mHardware->TakeCalls();
    mController->ShowBrowserTextOnDevice();
    // With no hardware text set there is nothing to show, so neither the device nor the panel
    // receives an empty text.
    EXPECT_TRUE(mHardware->TakeCalls().empty());
    EXPECT_TRUE(mBrowser->mHardwareTexts.empty());
    mBrowser->mHardwareText = "Pad";
    mController->ShowBrowserTextOnDevice();
    // One call serves both places: the device displays the text and the browser's panel gets the
    // same string.
    EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{"DisplayText Pad 1"});
    EXPECT_EQ(mBrowser->mHardwareTexts, std::vector<std::string>{"Pad"});

    mBrowser->mPanelShowing = true;
    mController->RefreshBrowserPanel();
    // A panel that is showing is not refreshed; the request goes through once it is no longer
    // showing.
    EXPECT_EQ(mBrowser->mPanelRefreshes, 0);
    mBrowser->mPanelShowing = false;
    mController->RefreshBrowserPanel();
    EXPECT_EQ(mBrowser->mPanelRefreshes, 1);

    // Without a browser controller each one throws to its caller.
    mBrowser = nullptr;
    // Cleared before the old manager, and the browser it owns, are replaced.
    mController->mRecordingBrowser = nullptr;
    mController->SetPresetManager(std::make_unique<MinimalPresetManager>(
        [](const JuceKestavoLib::PresetData&) { return true; }));
    // Called directly, these methods let the exception out. The parameter changes of the earlier
    // test end in a log entry because the notification catches it.
    EXPECT_THROW(mController->LoadBrowsedPreset(false), std::runtime_error);
    EXPECT_THROW(mController->ShowBrowserTextOnDevice(), std::runtime_error);
    EXPECT_THROW(mController->RefreshBrowserPanel(), std::runtime_error);
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
