// The parts of a two-part preset from a hardware keyboard: the octave, transpose, tab and map-tab
// buttons driven in as a host sends them (source 5), the keyboard screens' part steps, the
// on-screen keys and the hand-over of edits to the parts, on a description of the test's own with
// the ten part parameters, two twins of "Cutoff" and the keys, and recording hardware managers.

#include "CatalogueFixture.h"
#include "ControllerFixture.h"
#include "Macros/ParamMappingMgr.h"
#include "OwnDescriptions.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "RecordingBrowserViews.h"
#include "RecordingOutputMidiManager.h"
#include "TempFolder.h"
#include "VST3/PresetManager.h"
#include "VST3/PresetManagerTestAccess.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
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
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::RecordingOutputHWManager;
using Kestavo::TestSupport::RecordingOutputMidiManager;

// Builds the item elements for first to last, both ends included. With signedText only values
// above zero get a plus, so Items(-3, 3, true) gives -3, -2, -1, 0, +1, +2, +3. The tests compare
// these very texts through ItemOf, so a change of format here changes what they expect.
std::string Items(int first, int last, bool signedText)
{
    std::string text;
    for (int i = first; i <= last; ++i)
    {
        const std::string item = signedText && i > 0 ? "+" + std::to_string(i) : std::to_string(i);
        text += "<item text=\"" + item + "\"/>";
    }
    return text;
}

/** The part parameters, the twins and the tab and button parameters; internal, none sent to
    the engine. */
std::string PartParameters()
{
    // Every parameter is appended to this one string, in the order of the calls below. Tests that
    // reach a neighbour by an offset from a named parameter depend on that order.
    std::string text;
    // Captures the string by reference and adds one complete param element per call. The third
    // argument is raw attribute text: default_item for parameters with a list, defaultvalnorm for
    // those without.
    const auto param =
        [&text](const std::string& name, const std::string& items, const std::string& defaults)
    {
        text += "\n<param name=\"" + name + "\" transmittedtoprocessor=\"0\" " + defaults + ">" +
                items + "</param>";
    };
    for (const char* part : {"1", "2"})
    {
        const std::string slot = std::string("Slot") + part + "_";
        param(slot + "LowNote", Items(0, 127, false), "default_item=\"0\"");
        param(slot + "HighNote", Items(0, 127, false), "default_item=\"127\"");
        // Seventeen items: "Omni" at index 0 and channel n at index n, so the normalised value
        // 1/16 stands for channel 1 and 1.0 for channel 16.
        param(slot + "MidiChannel", "<item text=\"Omni\"/>" + Items(1, 16, false),
              "default_item=\"0\"");
        // The default is an index into the list, not the value shown: index 12 of -12 to +12 is
        // "0", just as index 3 is "0" in the octave list below.
        param(slot + "Transpose", Items(-12, 12, true), "default_item=\"12\"");
        param(slot + "TransposeOctave", Items(-3, 3, true), "default_item=\"3\"");
        // The twin of "Cutoff" for this part. "Resonance" below gets none on purpose, so that a
        // test can edit a parameter that has nothing to hand over to.
        param("SlotTransfer" + std::string(part) + "_Cutoff", "", "defaultvalnorm=\"0\"");
    }
    param("Cutoff", "", "defaultvalnorm=\"0.5\"");
    param("Resonance", "", "defaultvalnorm=\"0.5\"");
    param("MapControllerTab", "", "defaultvalnorm=\"0\"");
    param("TransposePlus", "", "defaultvalnorm=\"0\"");
    param("TransposeMinus", "", "defaultvalnorm=\"0\"");
    for (const char* tab : {"1", "2", "3"})
    {
        // The three must stay next to each other: the tab button test names only the first and
        // adds 2 to its id to reach the third.
        param(std::string("ControllerTabSelect") + tab, "", "defaultvalnorm=\"0\"");
    }
    return text;
}

/** The keys as host parameters: their edits reach the host's component handler. */
std::string KeyParameters()
{
    std::string text;
    // Names count from 1 while notes count from 0, so note 60 is "KeyboardNote61", that is the id
    // of "KeyboardNote1" plus 60.
    for (int key = 1; key <= 128; ++key)
    {
        text += "\n<param name=\"KeyboardNote" + std::to_string(key) +
                "\" transmittedtoprocessor=\"0\" defaultvalnorm=\"0\"/>";
    }
    return text;
}

// Keeps each announcement text in a list instead of passing it on, so a test can compare the last
// one with what it expects.
class AnnouncingBrowser : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    void PostAnnouncement(const std::string& text) override { mAnnouncements.push_back(text); }

    std::vector<std::string> mAnnouncements;
};

// The controller under test, with its hardware managers and browser replaced. It takes over the
// recording managers through the two Create methods, so they must be put into its fields before
// initialize; the fixture keeps plain pointers to them for reading afterwards.
class PartsController : public TestController
{
public:
    PartsController(const std::string& modulePath, std::string cataloguePath)
        : TestController(modulePath)
        , mCataloguePath(std::move(cataloguePath))
    {
        mBrowser = true;
    }

    using BaseController::SetKeyboardNote;

    // Moves the manager out, so it can be handed over once only; a second call would return null.
    std::unique_ptr<IOutputMidiManager> CreateOutputMidiManager() override
    {
        return std::move(mMidiManager);
    }

    std::unique_ptr<JuceKestavoLib::IOutputHWManager> CreateOutputHWManager() override
    {
        return std::move(mHardwareManager);
    }

    // Ignores the database path it is given and opens the fixture's catalogue instead. The preset
    // manager becomes the owner of the browser; mAnnouncing is only a pointer to look at it.
    void CreateBrowserController(const std::string& /*databasePath*/,
                                 const std::vector<std::string>& instrumentNames,
                                 bool /*catalogueExisted*/) override
    {
        auto* manager = dynamic_cast<JuceKestavoLib::PresetManagerBase*>(GetPresetManager());
        // A failed assertion returns from this method alone, which leaves mAnnouncing null while
        // the caller carries on.
        ASSERT_NE(manager, nullptr);
        auto browser =
            std::make_unique<AnnouncingBrowser>(mCataloguePath, manager, instrumentNames);
        // Taken before the move below, since the unique_ptr is empty after it. Init is therefore
        // called through this pointer.
        mAnnouncing = browser.get();
        browser->mCatalogueExisted = false;
        manager->SetPresetBrowserController(std::move(browser));
        mAnnouncing->Init(false);
    }

    std::string mCataloguePath;
    std::unique_ptr<RecordingOutputMidiManager> mMidiManager;
    std::unique_ptr<RecordingOutputHWManager> mHardwareManager;
    // Not owned: valid only while the preset manager keeps the browser.
    AnnouncingBrowser* mAnnouncing = nullptr;
};

class ControllerPartsTest : public ::testing::Test
{
protected:
    // Builds the test's bundle on first use and shares it between all tests of the process, so no
    // test may write to it. It is the real bundle's description with the extra parameters spliced
    // in, a tiny GUI description, the mapping preferences and the processor library.
    static const Kestavo::TestSupport::TempFolder& Bundle()
    {
        static const std::unique_ptr<Kestavo::TestSupport::TempFolder> bundle = []
        {
            auto folder = std::make_unique<Kestavo::TestSupport::TempFolder>();
            std::ifstream in(std::string(VELTRANE_BUNDLE_DIR) +
                             "/Contents/Resources/veltrane_vst3.xml");
            std::ostringstream text;
            text << in.rdbuf();
            std::string description = text.str();
            const size_t internal = description.find("<internal>");
            // EXPECT and not ASSERT, because the lambda returns a value and ASSERT can only leave
            // a function that returns void.
            EXPECT_NE(internal, std::string::npos);
            // 10 is the length of "<internal>", so the parameters land directly behind the opening
            // tag, ahead of those already in the section. The 5 used for "<vst>" below works the
            // same way.
            description.insert(internal + 10, PartParameters());
            const size_t vst = description.find("<vst>");
            EXPECT_NE(vst, std::string::npos);
            description.insert(vst + 5, KeyParameters());
            folder->Write("Contents/Resources/veltrane_vst3.xml", description);
            folder->Write("Contents/Resources/veltrane_vst3_gui.xml",
                          R"(<root syntax_version="2"><components x="0" y="0" w="320" h="200">
                              <smartcomponent title="Block" x="10" y="10" w="20" h="20"/>
                            </components></root>)");
            std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                           "/Contents/Resources/mapping.pref.xml",
                                       folder->Path() / "Contents/Resources/mapping.pref.xml");
            // copy_file creates no directories, so the target folder has to exist before the
            // library is copied.
            std::filesystem::create_directories(folder->Path() / "Contents/x86_64-linux");
            std::filesystem::copy_file(
                std::string(VELTRANE_BUNDLE_DIR) + "/Contents/x86_64-linux/veltraneProcessor.so",
                folder->Path() / "Contents/x86_64-linux/veltraneProcessor.so");
            return folder;
        }();
        return *bundle;
    }

    // The order matters: the recording managers go in before initialize, and the message thread is
    // taken only after it. From then on the test body holds the message thread, except inside
    // WaitOnMessageThread.
    void SetUp() override
    {
        mController = new PartsController(Bundle().File("Contents/Resources/veltrane_vst3.so"),
                                          mCatalogue.CataloguePath());
        mController->GetSlotPreferences(0).SetUserFolder(mFolder.File("user"));
        auto midi = std::make_unique<RecordingOutputMidiManager>();
        midi->mCurrentName = "Tessaro 61";
        midi->mControllerNames = {"None", "Tessaro 61", "Tessaro mk3", "Tessaro Essential mk3"};
        // The plain pointer is taken before ownership moves to the controller. Tests use it to
        // switch the connected keyboard by changing mCurrentName.
        mMidi = midi.get();
        mController->mMidiManager = std::move(midi);
        auto hardware = std::make_unique<RecordingOutputHWManager>();
        mHardware = hardware.get();
        mController->mHardwareManager = std::move(hardware);
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        mMapping = mController->GetMappingManager();
        ASSERT_NE(mMapping, nullptr);
        // Throws away what was recorded during start-up, so that the first TakeCalls of a test
        // returns only calls the test itself caused.
        mHardware->TakeCalls();
    }

    // Announcements are a global switch that some tests turn on, so it is turned off here for the
    // next test. The message thread is given back before the controller is terminated, and release
    // drops the reference held since SetUp.
    void TearDown() override
    {
        JuceKestavoLib::SetAccessibilityAnnouncementsEnabled(false);
        mAccess.reset();
        mController->terminate();
        mController->release();
    }

    // An unknown name fails the test but does not stop it; the caller then goes on with kNoParam.
    static ParamId Id(std::string_view name)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    // Sends a normalised value as if it came from the given source, a hardware button unless told
    // otherwise. The offset is added to the id, to reach parameters that follow the named one.
    void Set(std::string_view name, float value, int32_t source = ChangeSource::kMidiController,
             uint32_t offset = 0)
    {
        mController->SetParamValue(source, Id(name) + offset, ParamValue(value));
    }

    /** Only these tabs active. */
    void ActivateTabs(bool live, bool part1, bool part2)
    {
        // Tab 0 is "Live", tabs 1 and 2 are the two parts. All three are set each time, so nothing
        // is left over from an earlier step of the test.
        mMapping->SetMapTabActive(0, live);
        mMapping->SetMapTabActive(1, part1);
        mMapping->SetMapTabActive(2, part2);
    }

    /** The item text a parameter shows now. */
    std::string ItemOf(std::string_view name)
    {
        const ParamId id = Id(name);
        const ParamItemList& items = mController->GetParamDescriptor(id).GetItemList();
        const auto count = static_cast<float>(items.GetCount());
        // Turns the normalised value into an index. With 25 items 0.5 gives floor(12.5) = 12, the
        // text "0"; 1.0 gives 25 and is capped to 24, the text "+12". The list must have at least
        // one item.
        const auto index = static_cast<size_t>(
            std::min(count - 1.0f, std::floor(mController->GetParamValue(id) * count)));
        return items.mTexts.at(index);
    }

    /** A current preset of two parts (both), one part, or none. */
    void MakeCurrentPreset(int parts)
    {
        // Starts from the state the slot has now, so only the identity of the preset differs from
        // what is loaded.
        PresetData preset = mController->CaptureSlotState(0);
        preset.id.name = "Parts " + std::to_string(parts);
        preset.id.mode = parts == 2 ? JuceKestavoLib::PresetDataId::eMode_Multi
                                    : JuceKestavoLib::PresetDataId::eMode_Single;
        preset.id.instrumentId = 60;
        // A part counts as present when its instrument is not 0. One part therefore gives 12 and 0
        // in single mode, and no parts gives 0 and 0, also in single mode.
        preset.id.instrumentPart1 = parts >= 1 ? 12 : 0;
        preset.id.instrumentPart2 = parts >= 2 ? 12 : 0;
        mController->GetPresetManager()->SetCurrentPreset(preset, "", 0);
    }

    // The usage events of category "HW" from the preset manager's statistics, as pairs of event
    // name and content, in stored order, so back() is the latest. Content is null for an event
    // without any. The result is empty when no events have been stored yet.
    std::vector<std::pair<std::string, nlohmann::json>> HardwareEvents() const
    {
        std::vector<std::pair<std::string, nlohmann::json>> events;
        const auto* manager = dynamic_cast<PresetManager*>(mController->GetPresetManager());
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
                events.emplace_back(event.value("Event", ""),
                                    event.contains("content") ? event["content"] : nullptr);
            }
        }
        return events;
    }

    /** Lets JUCE's message thread run (the test holds it otherwise) until `done` holds. */
    bool WaitOnMessageThread(const std::function<bool()>& done)
    {
        // Given up first, because a timer of the controller cannot fire while the test holds the
        // message thread.
        mAccess.reset();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool reached = false;
        while (std::chrono::steady_clock::now() < end)
        {
            {
                // The condition reads the controller's state, so it is checked with the message
                // thread held. The inner scope ends before the sleep, which leaves the message
                // thread free to work in between.
                const ScopedMessageThreadAccess access;
                reached = done();
            }
            if (reached)
            {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Taken again on success and on timeout alike, so the caller goes on under the same
        // conditions as before. A timeout after ten seconds shows only as a false result.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return reached;
    }

    CatalogueFixture mCatalogue{CatalogueFixture::kDeferOpen};
    OwnDescriptions mOwnDescriptions;
    Kestavo::TestSupport::TempFolder mFolder;
    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost;
    // Reference counted and not deleted directly: created in SetUp, given up by release in
    // TearDown.
    PartsController* mController = nullptr;
    ParamMappingMgr* mMapping = nullptr;
    // This and mHardware belong to the controller once SetUp has handed them over, so they must
    // not be used after TearDown has released it.
    RecordingOutputMidiManager* mMidi = nullptr;
    RecordingOutputHWManager* mHardware = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};
} // namespace

TEST_F(ControllerPartsTest, TheOctaveButtonsStepTheActivePartsOnly)
{
    ASSERT_TRUE(mMapping->IsMapTabActive(0)) << "\"Live\" at start";
    ActivateTabs(false, true, true);
    Set("Oct Plus", 1.0f);
    EXPECT_EQ(ItemOf("Slot1_TransposeOctave"), "+1");
    EXPECT_EQ(ItemOf("Slot2_TransposeOctave"), "+1");
    // After the part number and the item text comes 0 for the octave buttons, where the transpose
    // buttons give 1, and then the direction of the step.
    EXPECT_EQ(mHardware->TakeCalls(), (std::vector<std::string>{"ShowPartTranspose 1 +1 0 1",
                                                                "ShowPartTranspose 2 +1 0 1"}));
    EXPECT_TRUE(mMapping->IsPartsChanged());
    // Value 0 is the button let go; only the press steps.
    Set("Oct Plus", 0.0f);
    EXPECT_EQ(ItemOf("Slot1_TransposeOctave"), "+1") << "the release does nothing";

    // Only "Live": the usage event alone.
    ActivateTabs(true, false, false);
    // The octave stays at "+1" and nothing is shown, yet the press is still recorded as a usage
    // event.
    Set("Oct Plus", 1.0f);
    EXPECT_EQ(ItemOf("Slot1_TransposeOctave"), "+1");
    EXPECT_TRUE(mHardware->TakeCalls().empty());
    EXPECT_EQ(HardwareEvents().back().first, "Oct Plus");

    // A "Tessaro mk3" editing part index 1 steps part 2.
    mMidi->mCurrentName = "Tessaro mk3";
    mHardware->mEditingPart = true;
    // The index counts from 0, so 1 means part 2. Its octave goes from "+1" back to "0", although
    // only "Live" is active: here the edited part decides, not the tabs.
    mHardware->mEditedPartIndex = 1;
    Set("Oct Minus", 1.0f);
    EXPECT_EQ(ItemOf("Slot1_TransposeOctave"), "+1");
    EXPECT_EQ(ItemOf("Slot2_TransposeOctave"), "0");
}

TEST_F(ControllerPartsTest, TransposeStopsAtItsLastItemAndStillShowsIt)
{
    JuceKestavoLib::SetAccessibilityAnnouncementsEnabled(true);
    ActivateTabs(false, true, false);
    // Puts the list at its first item, "-12", so that the next step down has nowhere to go.
    Set("Slot1_Transpose", 0.0f, ChangeSource::kController);
    ASSERT_EQ(ItemOf("Slot1_Transpose"), "-12");
    Set("TransposeMinus", 1.0f);
    EXPECT_EQ(ItemOf("Slot1_Transpose"), "-12");
    // The value did not move, but the display and the announcement still come, so the player gets
    // an answer to the press at the end of the range.
    EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{"ShowPartTranspose 1 -12 1 -1"});
    ASSERT_FALSE(mController->mAnnouncing->mAnnouncements.empty());
    EXPECT_EQ(mController->mAnnouncing->mAnnouncements.back(), "Transpose Part 1 -12");
    EXPECT_EQ(HardwareEvents().back().first, "Transpose Minus");
}

TEST_F(ControllerPartsTest, TheMidiChannelOfAPartStaysWithinItsItems)
{
    Set("Slot1_MidiChannel", 1.0f, ChangeSource::kController);
    // Already on the last item, so the step up must neither wrap round to "Omni" nor leave the
    // list.
    mController->StepPartMidiChannel(1, 1);
    EXPECT_EQ(ItemOf("Slot1_MidiChannel"), "16");
    // Drops what the step on part 1 displayed, so the check below sees part 2 only.
    mHardware->TakeCalls();
    Set("Slot2_MidiChannel", 1.0f / 16.0f, ChangeSource::kController);
    ASSERT_EQ(ItemOf("Slot2_MidiChannel"), "1");
    mController->StepPartMidiChannel(2, -1);
    EXPECT_EQ(ItemOf("Slot2_MidiChannel"), "Omni");
    EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{"ShowEditingPart 2 Omni"});
    // There are only parts 1 and 2; a step for part 3 is ignored and shows nothing.
    mController->StepPartMidiChannel(3, 1);
    EXPECT_TRUE(mHardware->TakeCalls().empty());
}

TEST_F(ControllerPartsTest, TheRangeBoundaryOfTheHardwaresPageMoves)
{
    const float before = mController->GetParamValue(Id("Slot1_HighNote"));
    // The page shown on the hardware picks the boundary: page 1 is the high note of part 1, which
    // goes from 127 to 126. Page 4 below belongs to no boundary, so nothing moves and nothing is
    // shown.
    mHardware->mRangePage = 1;
    mController->StepRangeBoundary(-1);
    EXPECT_EQ(ItemOf("Slot1_HighNote"), "126");
    EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{"ShowSplitAndRanges 1 0"});
    mHardware->mRangePage = 4;
    mController->StepRangeBoundary(-1);
    EXPECT_EQ(ItemOf("Slot1_HighNote"), "126");
    EXPECT_TRUE(mHardware->TakeCalls().empty());
    EXPECT_NE(before, mController->GetParamValue(Id("Slot1_HighNote")));
}

TEST_F(ControllerPartsTest, AKeyIsOneGestureAndAReleasedKeyIsReleasedOnlyWithForce)
{
    const auto key = static_cast<Steinberg::Vst::ParamID>(Id("KeyboardNote1") + 60);
    // Empties the host's whole record and returns the calls for this one key, so each use covers
    // only what happened since the previous one.
    const auto ofKey = [this, key]
    {
        std::vector<FakeHost::Call> calls;
        for (const FakeHost::Call& call : mHost.TakeCalls())
        {
            if (call.id == key)
            {
                calls.push_back(call);
            }
        }
        return calls;
    };
    mHost.TakeCalls();
    // The key is not down, so a release without force sends nothing to the host. With force the
    // next call sends a full gesture of begin, perform with 0 and end.
    mController->SetKeyboardNote(60, false, false);
    EXPECT_TRUE(ofKey().empty());
    mController->SetKeyboardNote(60, false, true);
    std::vector<FakeHost::Call> calls = ofKey();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, 'b');
    EXPECT_EQ(calls[1].kind, 'p');
    EXPECT_DOUBLE_EQ(calls[1].value, 0.0);
    EXPECT_EQ(calls[2].kind, 'e');
    mController->SetKeyboardNote(60, true, false);
    calls = ofKey();
    ASSERT_EQ(calls.size(), 3u);
    // A pressed key is sent as 100 of 127, about 0.787, and not as full scale.
    EXPECT_NEAR(calls[1].value, 100.0 / 127.0, 1e-6);
    // Notes outside the keys are refused.
    for (const int note : {-1, 128, 1000})
    {
        mController->SetKeyboardNote(note, true, true);
    }
    EXPECT_TRUE(ofKey().empty());
}

TEST_F(ControllerPartsTest, AnEditInAPartTabTogglesTheTwinOncePerPass)
{
    ActivateTabs(false, true, false);
    const ParamId twin = Id("SlotTransfer1_Cutoff");
    Set("Cutoff", 0.3f, ChangeSource::kHost);
    // The second edit falls into the same pass. If it toggled again, the twin would be back at 0
    // and the hand-over undone.
    Set("Cutoff", 0.4f, ChangeSource::kHost);
    EXPECT_FLOAT_EQ(mController->GetParamValue(twin), 1.0f) << "toggled once";
    EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{"DisplayText Cutoff:\nPart 1 On 1"});

    // Both part tabs: a new pass.
    mMapping->SetMapTabActive(2, true);
    Set("Cutoff", 0.5f, ChangeSource::kHost);
    EXPECT_FLOAT_EQ(mController->GetParamValue(twin), 0.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("SlotTransfer2_Cutoff")), 1.0f);
    EXPECT_EQ(mHardware->TakeCalls(),
              std::vector<std::string>{"DisplayText Cutoff:\nPart 1 & 2 : On 1"});

    // No twin: nothing shown. A preset load or the engine hands nothing over.
    ActivateTabs(false, true, false);
    Set("Resonance", 0.7f, ChangeSource::kHost);
    for (const int32_t source : {1, 2, 3, 4, 8})
    {
        // The source is also used to make the value, 0.1 to 0.4 and 0.8, so every call is a real
        // change of "Cutoff".
        Set("Cutoff", 0.1f * static_cast<float>(source), source);
    }
    EXPECT_TRUE(mHardware->TakeCalls().empty());
    EXPECT_FLOAT_EQ(mController->GetParamValue(twin), 0.0f);
    // With "Live" active nothing either.
    ActivateTabs(true, true, false);
    Set("Cutoff", 0.9f, ChangeSource::kHost);
    EXPECT_FLOAT_EQ(mController->GetParamValue(twin), 0.0f);
}

TEST_F(ControllerPartsTest, AShortMapTabPressCyclesOrExplainsOnTheEntryLevelKeyboard)
{
    // One case: the connected keyboard, the number of parts in the current preset, the calls
    // expected on the hardware and the tab active after the release.
    struct Row
    {
        const char* mController;
        int mParts;
        std::vector<std::string> mShown;
        int32_t mTabAfter;
    };

    const Row rows[] = {
        {"Tessaro Essential mk3", 1, {"ShowMessage Single part / Long press to edit"}, 0},
        {"Tessaro Essential mk3", 0, {"ShowMessage No Part / Long press to edit"}, 0},
        {"Tessaro 61", 1, {}, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.mController) + " " + std::to_string(row.mParts));
        ActivateTabs(true, false, false);
        mMidi->mCurrentName = row.mController;
        MakeCurrentPreset(row.mParts);
        // Making the preset current may show something on the hardware itself; only the calls of
        // the button press are to be compared.
        mHardware->TakeCalls();
        // Press and release follow each other while the test holds the message thread, so the long
        // press cannot fire in between and this counts as short.
        Set("MapControllerTab", 1.0f);
        Set("MapControllerTab", 0.0f);
        EXPECT_EQ(mHardware->TakeCalls(), row.mShown);
        EXPECT_EQ(mMapping->GetActiveMapTab(), row.mTabAfter);
    }
}

TEST_F(ControllerPartsTest, AHeldMapTabButtonCyclesOnceUnderTheRealTimer)
{
    MakeCurrentPreset(2);
    ActivateTabs(true, false, false);
    mHardware->TakeCalls();
    Set("MapControllerTab", 1.0f);
    // The long press comes from a timer, so the message thread has to run for it.
    EXPECT_TRUE(WaitOnMessageThread([this] { return mController->IsMapTabLongPressFired(); }));
    EXPECT_EQ(mMapping->GetActiveMapTab(), 1);
    // The parameter follows the active tab: tab 1 of three gives 1/3, no longer the 1.0 sent by
    // the press.
    EXPECT_NEAR(mController->GetParamValue(Id("MapControllerTab")), 1.0f / 3.0f, 1e-6f);
    const int32_t tab = mMapping->GetActiveMapTab();
    Set("MapControllerTab", 0.0f);
    const std::vector<std::string> calls = mHardware->TakeCalls();
    // The record was last emptied before the press, so this list covers the long press and the
    // release together.
    EXPECT_EQ(calls, (std::vector<std::string>{"SelectMapTab 0", "ShowSplitAndRanges 0 0"}));
    // The release clears the flag. Without that the second wait below would succeed at once, with
    // no new long press.
    EXPECT_FALSE(mController->IsMapTabLongPressFired());
    EXPECT_EQ(mMapping->GetActiveMapTab(), tab) << "the release cycles nothing more";

    // The entry-level keyboard shows its split point setting instead.
    mMidi->mCurrentName = "Tessaro Essential mk3";
    Set("MapControllerTab", 1.0f);
    EXPECT_TRUE(WaitOnMessageThread([this] { return mController->IsMapTabLongPressFired(); }));
    EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{"ShowSplitPointSetting"});
    EXPECT_EQ(mMapping->GetActiveMapTab(), tab);
    Set("MapControllerTab", 0.0f);
}

TEST_F(ControllerPartsTest, ATabButtonIsAHeldFlagAndAnAnnouncement)
{
    JuceKestavoLib::SetAccessibilityAnnouncementsEnabled(true);
    // Two ids past the first tab button is the third one, which stands for tab 2, "Part 2".
    Set("ControllerTabSelect1", 1.0f, ChangeSource::kMidiController, 2);
    EXPECT_EQ(mController->mAnnouncing->mAnnouncements.back(), "Select Part 2");
    ASSERT_FALSE(HardwareEvents().empty());
    EXPECT_EQ(HardwareEvents().back(),
              std::make_pair(std::string("Pressed"), nlohmann::json("Part 2")));
    EXPECT_TRUE(mController->mAnnouncing->mTabHeld[2]);
    EXPECT_EQ(mMapping->GetActiveMapTab(), 0) << "the tab itself stays";
    Set("ControllerTabSelect1", 0.0f, ChangeSource::kMidiController, 2);
    EXPECT_FALSE(mController->mAnnouncing->mTabHeld[2]);
}

TEST_F(ControllerPartsTest, PartParametersWithFewItemsStayWithinTheirList)
{
    const ParamId channel = Id("Slot1_MidiChannel");
    const ParamId octave = Id("Slot1_TransposeOctave");
    // The two smallest lists: with no item there is no valid index at all, and with one item a
    // scale of count minus one is zero, which must not be divided by.
    for (const std::vector<std::string>& texts :
         {std::vector<std::string>{}, std::vector<std::string>{"Only"}})
    {
        SCOPED_TRACE(texts.size());
        ParamItemList list;
        list.mTexts = texts;
        for (size_t i = 0; i < texts.size(); ++i)
        {
            // One processor value for each text, so both arrays of the list keep the same length.
            list.mProcessorValues.push_back(static_cast<int32_t>(i));
        }
        DescriptorChange channelChange(channel);
        channelChange->mItemList = &list;
        channelChange.Commit();
        DescriptorChange octaveChange(octave);
        octaveChange->mItemList = &list;
        octaveChange.Commit();
        // 5 is further than either list reaches, so the step must be cut off and not only checked
        // for the next neighbour.
        for (const int32_t delta : {1, -1, 5})
        {
            mController->StepPartMidiChannel(1, delta);
            EXPECT_FLOAT_EQ(mController->GetParamValue(channel), 0.0f);
            mController->StepPartTransposition(1, delta, false);
            const float value = mController->GetParamValue(octave);
            // Both bounds also catch a value that is not a number, since any comparison with it is
            // false.
            EXPECT_GE(value, 0.0f);
            EXPECT_LE(value, 1.0f);
        }
    }
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
