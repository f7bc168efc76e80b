// The keyboard screens of the hardware feedback manager and browsing from the keyboard: a real
// browser controller on a real catalogue file, a recording plug-in controller with a small set of
// internal parameters, and the real output MIDI manager choosing the keyboard model. What the
// keyboard shows is read back from the "Hardware Display" writes.

#include "BrowserTestCatalogue.h"
#include "ControllerTestSupport.h"
#include "DescribedParams.h"
#include "LogCapture.h"
#include "Midi/HardwareScreenEncoding.h"
#include "Midi/OutputHWManager.h"
#include "Midi/OutputHWManagerTestAccess.h"
#include "Midi/OutputMidiManager.h"
#include "Midi/OutputMidiManagerTestAccess.h"
#include "RecordingMidiPort.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "UserPresets/PlaylistController.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using Kestavo::TestSupport::ScopedEnvironment;

namespace
{
using JuceKestavoLib::FilterInfo;
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;
using TestSupport::LogCapture;

// The text of the exception raised when no browser controller is available, and also what ends up
// in the log when a timer callback catches it.
constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";

// These ids belong to ScreenHost alone, which finds parameters by name; what matters is that they
// differ from each other and match the Add() calls.
constexpr ParamId kScreenDisplay = MakeInternalParamId(0, 1);
constexpr ParamId kPartLED = MakeInternalParamId(0, 2);
constexpr ParamId kTab = MakeInternalParamId(0, 3);
constexpr ParamId kLow1 = MakeInternalParamId(0, 4);
constexpr ParamId kHigh1 = MakeInternalParamId(0, 5);
constexpr ParamId kLow2 = MakeInternalParamId(0, 6);
constexpr ParamId kHigh2 = MakeInternalParamId(0, 7);
constexpr ParamId kChannel1 = MakeInternalParamId(0, 8);
constexpr ParamId kOctave1 = MakeInternalParamId(0, 9);
constexpr ParamId kButtonLED1 = MakeInternalParamId(0, 10);

/** The preset manager of the test: the browser controller and the loads it is asked for. */
class ScreenPresetManager : public TestSupport::UsageRecordingPresetManager
{
public:
    PresetBrowserController* GetPresetBrowserController() const override { return mBrowser; }

    bool IsPresetModified() const override { return mModified; }

    // Not owned. A test that puts a local browser here must put the fixture's browser back before
    // the local one is destroyed, and a null pointer plays the case of a browser not yet created.
    PresetBrowserController* mBrowser = nullptr;
    bool mModified = false;
};

/** The plug-in controller: the parameters, the current preset and what the manager writes. */
class ScreenHost : public TestSupport::DescribedParams
{
public:
    int32_t FindReservedParamId(const std::string& name) const override { return Find(name); }

    int32_t FindInternalParamId(const std::string& name) const override { return Find(name); }

    // Display texts are kept in one list and floats in one list per parameter, so order is known
    // within a parameter but not between two of them. The parameter's stored value is not changed,
    // so a test that needs one sets it with SetValue().
    void SetHardwareParamValue(ParamId id, const ParamValue& value) override
    {
        if (id == kScreenDisplay)
        {
            mTexts.emplace_back(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
        }
        else if (value.IsFloat())
        {
            mFloats[id].push_back(value.GetFloat());
        }
    }

    // mManager switches four answers together: with it null there is no preset manager, no current
    // preset and nothing modified.
    JuceKestavoLib::IPresetManager* GetHardwarePresetManager() const override { return mManager; }

    bool HasPresetManager() const override { return mManager != nullptr; }

    const PresetData* GetCurrentPresetData() const override
    {
        return mManager != nullptr ? &mCurrent : nullptr;
    }

    bool IsPresetModified() const override { return mManager != nullptr && mManager->mModified; }

    bool IsHardwareSlotSelectionEnabled() const override { return mSlotSelection; }

    void SelectSlotFromHardware(int32_t part, int32_t slot) override
    {
        mSelectedSlots.push_back({part, slot});
    }

    void ValidatePresetFromHardware(bool pressed) override
    {
        mCommands.push_back(std::string("Validate Preset ") + (pressed ? "1" : "0"));
    }

    void BrowseFilterFromHardware(int32_t step, float fraction, bool flag) override
    {
        // std::to_string prints a float with six decimals, so a fraction of 0.5 is recorded as
        // "0.500000". The expected command lists depend on that form.
        mCommands.push_back("Browse Filter " + std::to_string(step) + " " +
                            std::to_string(fraction) + " " + (flag ? "1" : "0"));
    }

    void ValidateFilterFromHardware(bool pressed) override
    {
        mCommands.push_back(std::string("Validate Filter ") + (pressed ? "1" : "0"));
    }

    void LikeHighlightedPreset() override { mCommands.push_back("Like"); }

    void StepPartsSetting(int32_t setting, int32_t steps) override
    {
        mCommands.push_back("Step setting " + std::to_string(setting) + " " +
                            std::to_string(steps));
    }

    void StepPartOctave(int32_t part, int32_t steps) override
    {
        mCommands.push_back("Step octave " + std::to_string(part) + " " + std::to_string(steps));
    }

    void StepPartChannel(int32_t part, int32_t steps) override
    {
        mCommands.push_back("Step channel " + std::to_string(part) + " " + std::to_string(steps));
    }

    ScreenPresetManager* mManager = nullptr;
    PresetData mCurrent;
    bool mSlotSelection = false;
    std::vector<std::string> mTexts;
    // Reading a list with [] creates an empty entry, so a check that the whole map is empty must
    // come before any such read on that host.
    std::map<ParamId, std::vector<float>> mFloats;
    std::vector<std::pair<int32_t, int32_t>> mSelectedSlots;
    std::vector<std::string> mCommands;

private:
    int32_t Find(const std::string& name) const { return Lookup()(name); }
};

std::string TextOf(const MidiBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Expected screens go through the same encoder as the real ones, so these tests check which fields
// are sent; the byte layout itself is spelled out in OutputHWManagerTest.cpp.
std::string Fields(const std::map<int32_t, std::string>& fields)
{
    return TextOf(EncodeScreenFields(fields));
}

// The defaults give the identity that most tests share. The favourite flag is left as PresetDataId
// sets it; a liked preset sets it afterwards.
PresetData Preset(const std::string& name, const std::string& type, const std::string& subtype,
                  int32_t instrument = 12, const std::string& pack = "My Bank")
{
    PresetDataId identity;
    identity.name = name;
    identity.pack = pack;
    identity.type = type;
    identity.subtype = subtype;
    identity.instrumentId = instrument;
    return PresetData(identity);
}

// No controller has an lcd action, as these tests read the parameter writes and not the MIDI port.
// "Quiet" has the flag that turns the liked text off.
const char* const kScreenControllers = R"(<rootnode><defaultcontroller name="Other"/>
    <controller name="Pellino 3" midiname="Pellino 3 MIDI"/>
    <controller name="Tessaro Essential mk3" midiname="Essential MIDI"/>
    <controller name="Tessaro mk3" midiname="Tessaro mk3 MIDI"/>
    <controller name="Other" midiname="Other MIDI"/>
    <controller name="Quiet" midiname="Quiet MIDI"><flags dont_display_like_animation="1"/></controller>
</rootnode>)";

const std::map<std::string, std::string> kScreenDevices{{"Pellino 3", "Pellino 3 MIDI"},
                                                        {"Tessaro Essential mk3", "Essential MIDI"},
                                                        {"Tessaro mk3", "Tessaro mk3 MIDI"},
                                                        {"Other", "Other MIDI"},
                                                        {"Quiet", "Quiet MIDI"}};

/** The manager on the recording controller with a browser controller on a real catalogue of
    three presets of this instrument. */
class OutputHWScreensTest : public TestSupport::BrowserCatalogueTest
{
protected:
    // Parameters first, then the browser, then the output manager and its controllers, and last
    // the manager under test, which reads from all of them.
    OutputHWScreensTest()
    {
        mHost.Add("Hardware Display", kScreenDisplay);
        const std::string empty(1024, '\0');
        mHost.Describe(kScreenDisplay).mDefaultValue = ParamValue(empty.data(), empty.size());
        // Seven names for the states 0 to 6, so state 4 is written as 4 / 7, about 0.571. A
        // parameter with a different number of names is refused, as
        // ThePartLEDFollowsTheEditingStateAndChecksItsValueNames shows.
        mHost.Add("HardwarePartLEDControl", kPartLED, {"0", "1", "2", "3", "4", "5", "6"});
        mHost.Add("MapControllerTab", kTab);
        mHost.Add("Slot1_LowNote", kLow1);
        mHost.Add("Slot1_HighNote", kHigh1);
        mHost.Add("Slot2_LowNote", kLow2);
        mHost.Add("Slot2_HighNote", kHigh2);
        std::vector<std::string> channels;
        // Sixteen names spread over 0 to 1, so the value 1.0 stands for channel "16".
        for (int c = 1; c <= 16; ++c)
        {
            channels.push_back(std::to_string(c));
        }
        mHost.Add("Slot1_MidiChannel", kChannel1, channels);
        mHost.Add("Slot1_TransposeOctave", kOctave1);
        mHost.Add("HardwareDisplayLEDControl1", kButtonLED1, {"a", "b", "c", "d"});

        // mController belongs to the base fixture, which is destroyed after this class's members,
        // so the plain pointer stays valid for the preset manager and the manager under test.
        mBrowser = mController.get();
        mController->filterPresetList("", 0, false, false, 1, false, 3, false);
        mPresets.mBrowser = mBrowser;
        mHost.mManager = &mPresets;
        mSharedRoots.emplace("XDG_DATA_DIRS", mShared.Path().string());
        mDataRoot.emplace("VELTRANE_DATA_ROOT", std::nullopt);

        auto factory = std::make_unique<TestSupport::RecordingMidiOutputPortFactory>();
        mOutput = std::make_unique<OutputMidiManager>(&mHost, std::move(factory));
        OutputMidiManagerTestAccess::SetDeviceNameSource(*mOutput,
                                                         []
                                                         {
                                                             std::vector<std::string> names;
                                                             for (const auto& device :
                                                                  kScreenDevices)
                                                             {
                                                                 // The device list is built from the same map that
                                                                 // Select() uses, so a controller added there is also
                                                                 // seen as connected.
                                                                 names.push_back(device.second);
                                                             }
                                                             return names;
                                                         });
        mText = kScreenControllers;
        mDocument.parse<0>(mText.data());
        EXPECT_TRUE(mOutput->LoadMIDIControllers(mDocument.first_node("rootnode"), "k.xml",
                                                 mHost.Lookup()));
        Select("Other");
        mManager = std::make_unique<OutputHWManager>(&mHost, mOutput.get());
    }

    // Display texts written before or during the selection are kept; a test that counts texts
    // clears mTexts itself.
    void Select(const std::string& name)
    {
        std::string input;
        std::string output;
        ASSERT_EQ(mOutput->SetCurrentController(mOutput->FindController(name),
                                                {kScreenDevices.at(name)}, input, output),
                  1)
            << name;
    }

    // Requires a running timer. Tests that only want to release the held texts call
    // timerCallback() directly, as that timer may or may not be running at that point.
    void Fire(int timerId)
    {
        ASSERT_TRUE(mManager->isTimerRunning(timerId)) << "timer " << timerId;
        mManager->timerCallback(timerId);
    }

    // Gives an empty string both when nothing was written and when the last text was empty.
    std::string LastText() const { return mHost.mTexts.empty() ? "" : mHost.mTexts.back(); }

    // Reverse destruction order removes mManager first, while the output manager, the host, the
    // preset manager and JUCE, all of which it may still use, are alive.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TestSupport::TempFolder mShared;
    std::optional<ScopedEnvironment> mSharedRoots;
    std::optional<ScopedEnvironment> mDataRoot;
    ScreenPresetManager mPresets;
    PresetBrowserController* mBrowser = nullptr;
    ScreenHost mHost;
    std::unique_ptr<OutputMidiManager> mOutput;
    std::string mText;
    XmlDoc mDocument;
    std::unique_ptr<OutputHWManager> mManager;
};

TEST_F(OutputHWScreensTest, ThePlainPresetScreenMarksTheLoadedPresetAndTheLikedOne)
{
    mHost.mCurrent = Preset("Amber", "Pad", "Warm");
    PresetData liked = Preset("Birch", "Pad", "");
    liked.id.isFavorite = true;
    PresetData unnamed = Preset("", "Bass", "Sub", 105);
    // Shares its name with the loaded preset but comes from another bank, to show what the star
    // goes by.
    PresetData sameName = Preset("Amber", "Pad", "Warm", 12, "Other Bank");

    struct Case
    {
        const char* mWhat;
        PresetData mPreset;
        bool mClearHighlight;
        std::map<int32_t, std::string> mFields;
    };

    // Asked from the manager rather than written out. The ASSERT matters because an empty name
    // would make the first field of the expected screens meaningless.
    const std::string instrument = mManager->GetPresetInstrumentName(mHost.mCurrent);
    ASSERT_FALSE(instrument.empty());
    // The star marks a preset with the loaded preset's name, so "Amber" from the other bank gets
    // one too, while "Birch" gets a blank in that column. Field 3 is the subtype, or the type when
    // the subtype is empty, and field 4 the favourite mark. A preset without a name has its own
    // wording.
    const Case cases[] = {
        {"loaded", mHost.mCurrent, true, {{1, instrument}, {2, "*Amber"}, {3, "Warm"}, {4, ""}}},
        {"highlighted other",
         liked,
         false,
         {{1, instrument}, {2, " Birch"}, {3, "Pad"}, {4, "F "}}},
        {"highlighted, loaded name",
         sameName,
         false,
         {{1, instrument}, {2, "*Amber"}, {3, "Warm"}, {4, ""}}},
        {"no name, id 105",
         unnamed,
         true,
         {{1, "Preset"}, {2, "*Browse to load"}, {3, "Sub"}, {4, ""}}},
    };
    for (const Case& c : cases)
    {
        mManager->OnPresetChanged(c.mPreset, false, c.mClearHighlight);
        EXPECT_EQ(LastText(), Fields(c.mFields)) << c.mWhat;
        // The screen is also kept as the current text, so the restore after a passing message
        // brings the preset screen back.
        EXPECT_EQ(OutputHWManagerTestAccess::GetCurrentText(*mManager), Fields(c.mFields))
            << c.mWhat;
    }
}

TEST_F(OutputHWScreensTest, HighlightFollowsTheIdentityAndTheCurrentPresetClearsIt)
{
    mHost.mCurrent = Preset("Amber", "Pad", "Warm");
    PresetData sameIdentity = mHost.mCurrent;
    sameIdentity.id.type = "Other type"; // not part of the identity compared here
    // The type differs but the preset still counts as the current one, so it is not highlighted
    // even though the last argument does not ask to clear the highlight.
    mManager->OnPresetChanged(sameIdentity, false, false);
    EXPECT_FALSE(mManager->IsHighlighted());
    // Only the instrument id differs, 13 instead of 12, and that is enough to make it another
    // preset.
    mManager->OnPresetChanged(Preset("Amber", "Pad", "Warm", 13), false, false);
    EXPECT_TRUE(mManager->IsHighlighted());
    // Goes back to the host's current preset, which therefore also becomes the shown one.
    mManager->OnCurrentPresetChanged(false);
    EXPECT_FALSE(mManager->IsHighlighted());
    EXPECT_EQ(mManager->GetShownPreset().id.name, "Amber");
}

TEST_F(OutputHWScreensTest, WithoutBrowserControllerThePresetChangeThrowsAfterKeepingThePreset)
{
    mPresets.mBrowser = nullptr;
    try
    {
        mManager->OnPresetChanged(Preset("Birch", "Pad", ""), false, false);
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), kNoBrowser);
    }
    // The preset is stored before the browser is asked for, so it survives the exception, while no
    // text has been written yet. A caller that catches the error finds the new preset in
    // GetShownPreset().
    EXPECT_EQ(mManager->GetShownPreset().id.name, "Birch");
    EXPECT_TRUE(mHost.mTexts.empty());

    // Even a step of 0 needs the browser.
    EXPECT_THROW(mManager->BrowseResult(0, false), std::runtime_error);
}

TEST_F(OutputHWScreensTest, InPlaylistModeThePresetScreenShowsTheSongAndTheEntry)
{
    auto& playlists = TestSupport::InstallPlaylistController(*mController);
    TestSupport::RecordingPlaylistsMenu menu;
    // Makes one song with two entries. Index 0 is the song's header, and index 2 its second entry,
    // "S1P2".
    TestSupport::FillPlaylistInMemory(playlists, {2}, &menu);
    playlists.current = 2; // "S1P2"
    mManager->OnPresetChanged(Preset("Amber", "Pad", "Warm"), false, true);
    const std::string entry = playlists.GetEntryDisplayName(playlists.entries[2].preset, false);
    // The song takes fields 1 and 3 and the entry field 2. Field 4, the favourite mark of the
    // preset screen, is not sent at all.
    EXPECT_EQ(LastText(), Fields({{1, "Song 1"}, {2, entry}, {3, "Song 1"}}));

    // An entry without preset (the song's header) shows "No preset" on the entry-level screen.
    playlists.current = 0;
    EXPECT_EQ(mManager->GetPlaylistTexts(false, false),
              (std::pair<std::string, std::string>{"Song 1", "No preset"}));
}

TEST_F(OutputHWScreensTest, PlainBrowserLinesAreCutFramedAndMarked)
{
    struct Case
    {
        const char* mController;
        // The item, its category, a third line and whether the item is the active one.
        FilterInfo mLine;
        std::map<int32_t, std::string> mFields;
    };

    const std::string category20 = "ABCDEFGHIJKLMNOPQRST";
    // On a plain keyboard the category is framed, and an active item gets a star; an empty third
    // line is filled with the category again. On "Pellino 3" the item is framed instead and a
    // field 4 is added. Fourteen characters plus the two brackets fill 16 columns.
    const Case cases[] = {
        {"Other",
         {"Item", category20, "", false},
         {{1, "<" + CenterText("ABCDEFGHIJKLMNOP", 14) + ">"},
          {2, CenterText("Item", 16)},
          {3, "<" + CenterText("ABCDEFGHIJKLMNOP", 14) + ">"}}},
        {"Other",
         {"Pad", "Types", "third", true},
         {{1, "<" + CenterText("Types", 14) + ">"}, {2, CenterText("*Pad", 16)}, {3, "third"}}},
        {"Pellino 3",
         {"Pad", "Types", "", false},
         {{1, "Types"}, {2, "<" + CenterText("Pad", 14) + ">"}, {3, "Types"}, {4, "i\x01"}}},
    };
    for (const Case& c : cases)
    {
        Select(c.mController);
        mManager->ShowBrowserLine(c.mLine);
        EXPECT_EQ(LastText(), Fields(c.mFields)) << c.mLine.line1;
    }
    // Eleven blanks are left over for a width of 14: five go to the left and six to the right.
    EXPECT_EQ(CenterText("Pad", 14), "     Pad      "); // the odd blank on the right

    // At the filter category of id 2 the "Pellino 3" mark is 2.
    JuceKestavoLib::Subvisitable category("Types", 2, nullptr, nullptr, nullptr);
    mController->mCurrentNode = &category;
    mManager->ShowBrowserLine({"Pad", "Types", "", false});
    // The node is a local object, so the browser must let go of it before the test ends.
    mController->mCurrentNode = nullptr;
    EXPECT_EQ(
        LastText(),
        Fields({{1, "Types"}, {2, "<" + CenterText("Pad", 14) + ">"}, {3, "Types"}, {4, "i\x02"}}));
}

TEST_F(OutputHWScreensTest, TheEntryLevelPresetScreenPicksItsTemplateByFilePath)
{
    Select("Tessaro Essential mk3");
    mHost.mCurrent = Preset("Amber", "Pad", "Warm");
    // The top line sent with the preset screen is empty here; it is compared as the second text.
    const std::string top = TextOf(EncodeTitledText(0, ""));

    struct Case
    {
        PresetData mPreset;
        uint8_t mTemplate;
        std::string mSecond;
        char mIcon;
    };

    // "Pad" gets template 28 with icon 34; the other two types get template 31 with icon 0. The
    // second field is the subtype, or the type where the subtype is empty.
    const Case cases[] = {{mHost.mCurrent, 28, "Warm", 34},
                          {Preset("Birch", "Template", ""), 31, "Template", 0},
                          {Preset("Cedar", "Unknown", ""), 31, "Unknown", 0}};
    for (const Case& c : cases)
    {
        mHost.mTexts.clear();
        mManager->OnPresetChanged(c.mPreset, false, true);
        // The icon is one character even when it is 0, so field 3 then holds a zero byte and is
        // not empty.
        const std::string main = OutputHWManager::EncodeTemplate(
            c.mTemplate, {{1, c.mPreset.id.name}, {2, c.mSecond}, {3, std::string(1, c.mIcon)}});
        // Guards the two index reads below: the main text is sent first and the top line second.
        ASSERT_GE(mHost.mTexts.size(), 2u) << c.mPreset.id.name;
        EXPECT_EQ(mHost.mTexts[0], main) << c.mPreset.id.name;
        EXPECT_EQ(mHost.mTexts[1], top);
        // The held-text timer holds the next send back.
        mManager->timerCallback(OutputHWManager::kHeldTextsTimer);
    }
    // With true as the second argument "Pad" gives 33, one less than the 34 on its preset screen
    // above. A name without an icon gives 0.
    EXPECT_EQ(mManager->GetCategoryIcon("Pad", true), 33u);
    EXPECT_EQ(mManager->GetCategoryIcon("Template", false), 0u);
    EXPECT_EQ(mManager->GetCategoryIcon("Nothing", true), 0u);

    // While a part is controlled the second line names it and the icon is a tab.
    OutputHWManagerTestAccess::GetEntryBrowser(*mManager).SetControllingPartState();
    mHost.mTexts.clear();
    mManager->OnPresetChanged(mHost.mCurrent, false, true);
    // The preset itself has not changed; only the second line and the icon differ from the first
    // screen of this test.
    ASSERT_FALSE(mHost.mTexts.empty());
    EXPECT_EQ(
        mHost.mTexts[0],
        OutputHWManager::EncodeTemplate(
            28,
            {{1, "Amber"},
             {2, "Controlling Part " +
                     std::to_string(OutputHWManagerTestAccess::GetControllingPart(*mManager) - 1)},
             {3, "\t"}}));
}

TEST_F(OutputHWScreensTest, TheEntryLevelFilterLineShowsTheIconsOfItemAndCategory)
{
    Select("Tessaro Essential mk3");
    mManager->ShowBrowserLine({"Pad", "Bass", "", false});
    EXPECT_TRUE(mHost.mTexts.empty()); // only while browsing filters
    OutputHWManagerTestAccess::GetEntryBrowser(*mManager)
        .SetBrowsingFiltersState(); // filter mode shows its own line
    // Entering filter mode has already written a screen of its own, so it is removed before the
    // line under test is sent.
    mHost.mTexts.clear();
    mManager->ShowBrowserLine({"Pad", "Bass", "", false});
    if (mHost.mTexts.empty())
    {
        Fire(OutputHWManager::kHeldTextsTimer); // within the held texts' period of that line
    }
    ASSERT_GE(mHost.mTexts.size(), 2u);
    // "\x21" is 33, the icon GetCategoryIcon("Pad", true) returns. The item goes to the main text
    // and the category to the top line.
    EXPECT_EQ(mHost.mTexts[0], OutputHWManager::EncodeTemplate(27, {{1, "Pad"}, {3, "\x21"}}));
    EXPECT_EQ(mHost.mTexts[1], TextOf(EncodeTitledText(4, "Bass")));
}

TEST_F(OutputHWScreensTest, SplitAndRangesTexts)
{
    Select("Tessaro Essential mk3");

    struct Case
    {
        // Lowest and highest note of part 1, then of part 2.
        int mL1, mH1, mL2, mH2;
        // Counts the four notes in the order of the fields above, from 0 for the start of part 1
        // to 3 for the end of part 2.
        int32_t mBoundary;
        bool mEditing;
        const char* mTop;
    };

    // When the two ranges meet, the split point is named by part 1's inner end: 59 (B2) when part
    // 1 lies below, 60 (C3) when it lies above. With a gap, as between 40 and 60, there is no
    // split point and the text is "Multi Part". While editing, the chosen boundary is named
    // instead.
    const Case cases[] = {{0, 59, 60, 127, 0, false, "Split Point: B2"},
                          {60, 127, 0, 59, 0, false, "Split Point: C3"},
                          {0, 40, 60, 127, 0, false, "Multi Part"},
                          {0, 59, 60, 127, 2, true, "Part 2 Start: C3"},
                          {0, 59, 60, 127, 1, true, "Part 1 Stop: B2"}};
    for (const Case& c : cases)
    {
        // Aims at the middle of the note's step among 128, so float rounding cannot move it to a
        // neighbour: note 59 becomes 59.5 / 128, about 0.465.
        const auto note = [](int n) { return ParamValue((static_cast<float>(n) + 0.5f) / 128.0f); };
        mHost.SetValue(kLow1, note(c.mL1));
        mHost.SetValue(kHigh1, note(c.mH1));
        mHost.SetValue(kLow2, note(c.mL2));
        mHost.SetValue(kHigh2, note(c.mH2));
        mHost.mTexts.clear();
        mManager->ShowSplitAndRanges(c.mBoundary, c.mEditing);
        ASSERT_GE(mHost.mTexts.size(), 2u) << c.mTop;
        EXPECT_EQ(mHost.mTexts[1], TextOf(EncodeTitledText(0, c.mTop)));
        // Notes are sent as raw bytes, so note 0 is a string of one zero byte and not an empty
        // field.
        const auto byte = [](int v) { return std::string(1, static_cast<char>(v)); };
        EXPECT_EQ(mHost.mTexts[0],
                  OutputHWManager::EncodeTemplate(29, {{1, byte(c.mL1)},
                                                       {2, byte(c.mH1)},
                                                       {3, byte(c.mL2)},
                                                       {4, byte(c.mH2)},
                                                       {5, byte(c.mBoundary)},
                                                       {6, byte(c.mEditing ? 1 : 0)}}));
        // Ends the hold period of this row, so that the next row's texts are sent at once.
        mManager->timerCallback(OutputHWManager::kHeldTextsTimer);
    }
}

TEST_F(OutputHWScreensTest, AMissingRangeParameterSendsOnlyTheSoftButtons)
{
    // A second host with only one of the four range parameters. The manager on it shares the
    // fixture's output manager, so Select() changes the keyboard for both.
    ScreenHost host;
    host.Add("Hardware Display", kScreenDisplay);
    host.Add("Slot1_LowNote", kLow1);
    OutputHWManager manager(&host, mOutput.get());
    Select("Tessaro Essential mk3");
    manager.ShowSplitAndRanges(0, false);
    // Without all four notes neither the range picture nor its title is composed.
    ASSERT_EQ(host.mTexts.size(), 1u);
    EXPECT_EQ(host.mTexts[0].substr(0, 1), "\x03"); // the button labels message
}

TEST_F(OutputHWScreensTest, SplitPointChannelOctaveAndTransposeTexts)
{
    mManager->ShowSplitPoint(59, false);
    EXPECT_EQ(LastText(), "Split Point:\nOff");
    // 128 lies just above the highest MIDI note, so there is no note name and the line after the
    // title stays empty.
    mManager->ShowSplitPoint(128, true);
    EXPECT_EQ(LastText(), "Split Point:\n");
    // The third argument chooses the wording, "Transp" for true and "Oct" for false. The text
    // passed in is shown as it is.
    mManager->ShowPartTranspose(2, "+3", true, 3);
    EXPECT_EQ(LastText(), "Part 2 Transp:\n+3");
    mManager->ShowPartTranspose(1, "-1", false, -1);
    EXPECT_EQ(LastText(), "Part 1 Oct:\n-1");

    Select("Tessaro Essential mk3");
    mManager->ShowSplitPoint(128, true);
    // The entry-level keyboard gets title and note in one field of template 23, with a blank
    // before the colon that the plain text does not have.
    EXPECT_EQ(LastText(), OutputHWManager::EncodeTemplate(
                              23, {{1, "Split Point : "}, {2, ""}, {3, std::string(1, '\0')}}));
    // Both split point screens are read straight after the call, with no timer fired in between,
    // so this screen does not wait for the held-text period.
    mManager->ShowSplitPoint(60, true);
    EXPECT_EQ(LastText(), OutputHWManager::EncodeTemplate(
                              23, {{1, "Split Point : C3"}, {2, ""}, {3, std::string(1, '\0')}}));

    // The top of the range selects the last of the 16 channel names.
    mHost.SetValue(kChannel1, ParamValue(1.0f));
    mHost.mTexts.clear();
    mManager->ShowPartMidiChannel(1);
    ASSERT_FALSE(mHost.mTexts.empty());
    EXPECT_EQ(mHost.mTexts[0], OutputHWManager::EncodeTemplate(30, {{1, "Midi Ch."}, {2, "16"}}));
    mManager->timerCallback(OutputHWManager::kHeldTextsTimer);

    // The middle of the range is octave 0.
    mHost.SetValue(kOctave1, ParamValue(0.5f));
    mHost.mTexts.clear();
    mManager->ShowPartOctave(1);
    ASSERT_FALSE(mHost.mTexts.empty());
    EXPECT_EQ(mHost.mTexts[0], OutputHWManager::EncodeTemplate(30, {{1, "Octave"}, {2, "0"}}));
    EXPECT_EQ(mHost.mTexts[1], TextOf(EncodeTitledText(0, "Editing part 1")));
}

TEST_F(OutputHWScreensTest, LikedShowsItsTextThenThePresetScreenReturns)
{
    mHost.mCurrent = Preset("Amber", "Pad", "Warm");
    mManager->OnPresetChanged(mHost.mCurrent, false, true);
    EXPECT_TRUE(mManager->ShowLiked(true, "Pad A"));
    EXPECT_EQ(LastText(), Fields({{1, "Liked Pad A"}, {2, ""}, {3, "Liked Pad A"}}));
    // The preset screen comes back after 2 s.
    EXPECT_EQ(mManager->getTimerInterval(OutputHWManager::kLikedTimer), 2000);
    // Changed while the liked text is up. The next check shows that the timer callback takes a
    // fresh snapshot and does not reuse the one from before.
    mPresets.mModified = true;
    Fire(OutputHWManager::kLikedTimer);
    EXPECT_TRUE(mManager->GetModifiedSnapshot());
    EXPECT_EQ(LastText(), Fields({{1, mManager->GetPresetInstrumentName(mHost.mCurrent)},
                                  {2, "*Amber"},
                                  {3, "Warm"},
                                  {4, ""}}));

    Select("Quiet");
    mHost.mTexts.clear();
    // The false result tells the caller that no liked text was shown; this controller's flag turns
    // it off.
    EXPECT_FALSE(mManager->ShowLiked(false, "Pad A"));
    EXPECT_TRUE(mHost.mTexts.empty());
}

TEST_F(OutputHWScreensTest, ThePartLEDFollowsTheEditingStateAndChecksItsValueNames)
{
    Select("Tessaro Essential mk3");
    OutputHWManagerTestAccess::GetEntryBrowser(*mManager).SetAddingOrReplacingPartState();
    mManager->UpdatePartLEDState();
    // State 4 of seven names, 4 / 7 or about 0.571. The factor is the float nearest to 1 / 7, so
    // the comparison can be exact.
    EXPECT_EQ(mHost.mFloats[kPartLED].back(), 4 * 0.14285715f);
    EXPECT_EQ(OutputHWManagerTestAccess::GetControllingPart(*mManager), 4);

    // Six names where the seven states need one each. The mismatch is logged and the LED left
    // alone, since the computed fraction would select a wrong state.
    ScreenHost host;
    host.Add("HardwarePartLEDControl", kPartLED, {"0", "1", "2", "3", "4", "5"});
    OutputHWManager manager(&host, mOutput.get());
    LogCapture log;
    manager.UpdatePartLEDState();
    EXPECT_TRUE(log.Contains("OutputHWManager Part button LED States don't match with parameter "
                             "values items nb for HardwarePartLEDControl"));
    EXPECT_TRUE(host.mFloats[kPartLED].empty());
}

/** The browser controller of a part-aware browser: it names the part a browse loads into. */
class PartTargetBrowser : public TestSupport::BrowserUnderTest
{
public:
    using BrowserUnderTest::BrowserUnderTest;

    // Overridden so that a test can choose the targeted part through mPart; the loads themselves
    // are not involved.
    std::int32_t GetPartTarget() const override { return mPart; }

    std::int32_t mPart = 0;
};

TEST_F(OutputHWScreensTest, WhileEditingPartsThePartLEDShowsTheTargetedPart)
{
    PartTargetBrowser browser(mCatalogue.CataloguePath(), &mHwManager, {"Veltrane V2"});
    mPresets.mBrowser = &browser;
    Select("Tessaro Essential mk3");
    OutputHWManagerTestAccess::GetEntryBrowser(*mManager).SetAddingOrReplacingPartState();
    // The state is the target plus 4: no particular part gives 4, part 1 gives 5 and part 2 gives
    // 6.
    const std::pair<int32_t, int32_t> cases[] = {{0, 4}, {1, 5}, {2, 6}};
    for (const auto& partAndState : cases)
    {
        browser.mPart = partAndState.first;
        mManager->UpdatePartLEDState();
        EXPECT_EQ(mHost.mFloats[kPartLED].back(),
                  static_cast<float>(partAndState.second) * 0.14285715f)
            << partAndState.first;
        EXPECT_EQ(OutputHWManagerTestAccess::GetControllingPart(*mManager), partAndState.second);
    }
    // The local browser is destroyed at the end of the test, before the fixture's manager, so the
    // preset manager must not be left pointing to it.
    mPresets.mBrowser = mBrowser;
}

TEST_F(OutputHWScreensTest, EntryLevelLEDRefreshesAfterPresetChangesAreLimited)
{
    Select("Tessaro Essential mk3");
    mHost.mCurrent = Preset("Amber", "Pad", "Warm");
    mManager->OnPresetChanged(mHost.mCurrent, false, true);
    EXPECT_EQ(mHost.mFloats[kPartLED].size(), 1u);
    EXPECT_EQ(mHost.mFloats[kButtonLED1].size(), 1u);
    EXPECT_EQ(mManager->getTimerInterval(OutputHWManager::kLEDRefreshTimer), 100);
    // Two more changes inside the 100 ms period write nothing at once. They are answered together
    // by the single refresh when the timer fires.
    mManager->OnPresetChanged(mHost.mCurrent, false, true);
    mManager->OnPresetChanged(mHost.mCurrent, false, true);
    EXPECT_EQ(mHost.mFloats[kPartLED].size(), 1u);
    Fire(OutputHWManager::kLEDRefreshTimer);
    EXPECT_EQ(mHost.mFloats[kPartLED].size(), 2u);
    EXPECT_FALSE(mManager->isTimerRunning(OutputHWManager::kLEDRefreshTimer));
}

TEST_F(OutputHWScreensTest, BrowsingAResultLoadsItOnceAfterTheLastStep)
{
    // The test steps through the rows that the constructor's filterPresetList() call left, so
    // there must be at least one.
    ASSERT_FALSE(mBrowser->mModel.mResultRows.empty());
    for (int i = 0; i < 3; ++i)
    {
        mManager->BrowseResult(1, true);
        // The full 300 ms are checked after every step: each one sets the timer anew, so turning
        // the encoder quickly loads one preset and not three.
        EXPECT_EQ(mManager->getTimerInterval(OutputHWManager::kLoadResultTimer), 300);
    }
    // The browser has no current row yet, although the keyboard already shows the highlighted
    // preset.
    EXPECT_EQ(mBrowser->mModel.mCurrentRow, -1);
    EXPECT_TRUE(mManager->IsHighlighted());
    const std::string shown = mManager->GetShownPreset().id.name;
    Fire(OutputHWManager::kLoadResultTimer);
    EXPECT_FALSE(mManager->isTimerRunning(OutputHWManager::kLoadResultTimer));
    // An ASSERT because the row is used as an index right after; -1 cast to size_t would be far
    // out of range.
    ASSERT_NE(mBrowser->mModel.mCurrentRow, -1);
    EXPECT_EQ(
        mBrowser->mModel.mResultRows[static_cast<size_t>(mBrowser->mModel.mCurrentRow)].id.name,
        shown);
}

TEST_F(OutputHWScreensTest, FilterCategoriesSlotsAndPlaylistsFromTheKeyboard)
{
    mManager->SetFilterCategory(1);
    EXPECT_EQ(mBrowser->mGenreFilterTitle, "Genres");
    EXPECT_EQ(mManager->GetFilterCategory(), 1);
    {
        LogCapture log;
        mManager->SetFilterCategory(5);
        EXPECT_TRUE(log.Contains("OutputHWManager - Filter category not implemented : 5"));
        // The category is stored even though it is not handled, so GetFilterCategory() returns
        // what was last set and not the last one that worked.
        EXPECT_EQ(mManager->GetFilterCategory(), 5);
    }
    {
        LogCapture log;
        // Slot numbers start at 1 here, so 0 is logged and refused.
        mManager->RemoveSlotOnCurrentPreset(0);
        EXPECT_TRUE(
            log.Contains("OutputHWManager - Trying to remove a slot that does not exists : 0"));
    }
    {
        LogCapture log;
        mManager->SetActivePlaylist(1);
        EXPECT_TRUE(log.Contains("TODO: setting active playlist not implemented"));
    }

    EXPECT_FALSE(mManager->BrowseBack()); // a plain keyboard

    mManager->SelectSlot(1);
    // The selection is dropped while the host has slot selection disabled; the same call goes
    // through once it is enabled.
    EXPECT_TRUE(mHost.mSelectedSlots.empty());
    mHost.mSlotSelection = true;
    mManager->SelectSlot(1);
    EXPECT_EQ(mHost.mSelectedSlots, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
}

TEST_F(OutputHWScreensTest, TheBrowsingSlotsReachTheControllersCommands)
{
    mManager->ValidatePreset(false);
    // Step, fraction and flag reach the controller unchanged.
    mManager->BrowseFilter(2, 0.5f, true);
    mManager->ValidateFilter(true);
    EXPECT_EQ(mHost.mCommands,
              (std::vector<std::string>{"Validate Preset 0", "Browse Filter 2 0.500000 1",
                                        "Validate Filter 1"}));
    EXPECT_TRUE(mManager->QueryBrowserController(1));
    mPresets.mBrowser = nullptr;
    // A missing browser is an error here and not an answer of false.
    EXPECT_THROW(mManager->QueryBrowserController(1), std::runtime_error);
}

TEST_F(OutputHWScreensTest, NoRuntimeErrorLeavesATimerCallback)
{
    // Both timers are started while the browser still exists, so the callbacks below meet a
    // browser that has gone in the meantime.
    mManager->BrowseResult(1, true);
    mManager->ShowLiked(true, "Pad A");
    mPresets.mBrowser = nullptr;
    LogCapture log;
    // An exception leaving a timer callback would run into JUCE's message loop, where no caller is
    // prepared for it. The callback catches it and logs its text.
    EXPECT_NO_THROW(mManager->timerCallback(OutputHWManager::kLoadResultTimer));
    EXPECT_NO_THROW(mManager->timerCallback(OutputHWManager::kLikedTimer));
    EXPECT_TRUE(log.Contains(kNoBrowser));
}

TEST_F(OutputHWScreensTest, AddOrReplacePartAndTwoLines)
{
    mHost.mCurrent = Preset("Amber", "Pad", "Warm");
    // On a plain keyboard the result is false, meaning that no part change was started, but the
    // text is composed all the same.
    EXPECT_FALSE(mManager->ShowAddOrReplacePart(0));
    EXPECT_FALSE(mManager->ShowAddOrReplacePart(1));
    EXPECT_EQ(OutputHWManagerTestAccess::GetPartChangeText(*mManager), "Adding Part 0");
    Select("Tessaro Essential mk3");
    EXPECT_TRUE(mManager->ShowAddOrReplacePart(1));
    // On the entry-level keyboard the call also moves the browser into the matching state, from
    // which the buttons are then handled.
    EXPECT_EQ(OutputHWManagerTestAccess::GetEntryBrowser(*mManager).GetStateId(),
              TQRL3Browser::kAddingOrReplacingPart);
    mManager->ShowTwoLines("No Part", "Long press to edit");
    EXPECT_EQ(LastText(),
              OutputHWManager::EncodeTemplate(
                  23, {{1, "No Part"}, {2, "Long press to edit"}, {3, std::string(1, '\0')}}));
    mHost.mTexts.clear();
    // Releases any held texts first, so that the question is sent at once and is the first text in
    // the cleared list.
    mManager->timerCallback(OutputHWManager::kHeldTextsTimer);
    mManager->AskRemovePart2();
    ASSERT_FALSE(mHost.mTexts.empty());
    EXPECT_EQ(mHost.mTexts[0],
              OutputHWManager::EncodeTemplate(26, {{1, "Remove Part 2 ?"}, {3, "\x0a"}}));
}

/** The manager whose screens and browsing operations the entry-level browser's states call,
    recorded in the controller's command list (and carried out). */
class RecordingEntryManager : public OutputHWManager
{
public:
    RecordingEntryManager(ScreenHost& host, OutputMidiManager* output)
        : OutputHWManager(&host, output)
        , mHost(host)
    {
    }

    // Recorded without calling the base class, so no row is highlighted and no load timer starts.
    // Except for SetBrowsing(), the overrides below work the same way.
    void BrowseResult(int32_t step, bool load) override
    {
        Record("Highlight " + std::to_string(step) + (load ? " 1" : " 0"));
    }

    void RemoveSlotOnCurrentPreset(int32_t slot) override
    {
        Record("Remove " + std::to_string(slot));
    }

    void SetHotswappedPart(int32_t part) override { Record("Hot-swap " + std::to_string(part)); }

    void SetControlledPart(int32_t part) override { Record("Part hook " + std::to_string(part)); }

    // The base class is called as well, because the filter states depend on filter mode really
    // being switched.
    void SetBrowsing(bool browsing) override
    {
        Record(browsing ? "Filter mode on" : "Filter mode off");
        OutputHWManager::SetBrowsing(browsing);
    }

    void RefreshSplitAndRanges() override { Record("Parts screen"); }

    void ShowPartOctave(int32_t part) override { Record("Octave " + std::to_string(part)); }

    void ShowPartMidiChannel(int32_t part) override { Record("Channel " + std::to_string(part)); }

    void AskRemovePart2() override { Record("Ask remove"); }

private:
    void Record(const std::string& call) { mHost.mCommands.push_back(call); }

    // Manager calls and controller commands go into the host's one list, which makes their order
    // visible, as in "Validate Filter 0" followed by "Filter mode off".
    ScreenHost& mHost;
};

/** The entry-level keyboard with a recording manager. */
class EntryBrowserTest : public OutputHWScreensTest
{
protected:
    EntryBrowserTest()
    {
        // The keyboard is chosen before the recording manager is built. The base fixture's
        // mManager exists beside it on the same host, but these tests drive mEntry.
        Select("Tessaro Essential mk3");
        mEntry = std::make_unique<RecordingEntryManager>(mHost, mOutput.get());
    }

    TQRL3Browser& Browser() { return OutputHWManagerTestAccess::GetEntryBrowser(*mEntry); }

    /** Puts the browser into a state by the way the keyboard gets there; the calls are cleared. */
    void Enter(int32_t id)
    {
        TQRL3Browser& browser = Browser();
        // Starts from preset browsing each time, so the path into a state does not depend on where
        // the previous row ended.
        browser.SetBrowsingPresetsState();
        switch (id)
        {
            case TQRL3Browser::kBrowsingPresets:
                break;
            case TQRL3Browser::kBrowsingFilters:
                browser.SetBrowsingFiltersState();
                break;
            case TQRL3Browser::kControllingPart:
                browser.SetControllingPartState();
                break;
            case TQRL3Browser::kAddingOrReplacingPart:
                browser.SetAddingOrReplacingPartState();
                break;
            case TQRL3Browser::kEditingParts:
                browser.SetEditingPartsState();
                break;
            case TQRL3Browser::kEditingPart1:
            case TQRL3Browser::kEditingPart2:
                browser.SetEditingPartsState();
                // Relies on the two part states having consecutive ids: the first gives part 1 and
                // the second part 2. Both are entered from the parts screen.
                browser.SetEditingPartState(id - TQRL3Browser::kEditingPart1 + 1);
                break;
            case TQRL3Browser::kRemovePart2:
                // The question about removing part 2 is also reached through the parts screen.
                browser.SetEditingPartsState();
                browser.SetRemovePart2State();
                break;
            default:
                break;
        }
        // Stops a row whose starting state was not reached, before its button is judged from the
        // wrong place.
        ASSERT_EQ(browser.GetStateId(), id);
        mHost.mCommands.clear();
    }

    std::unique_ptr<RecordingEntryManager> mEntry;
};

using Calls = std::vector<std::string>;

TEST_F(EntryBrowserTest, TheStateDiagram)
{
    struct Case
    {
        // State before the press, button index, state after it, and the calls expected in between.
        // The state ids follow the order of the cases in Enter().
        int32_t mFrom;
        int32_t mButton;
        int32_t mTo;
        Calls mCalls;
    };

    // {4, 1, 5, {"Octave 1"}} reads: on the parts screen, button 1 opens part 1 and shows its
    // octave. Leaving a part state first resets the part hook to 0, as in {5, 0, 4}, before the
    // parts screen is drawn.
    const Case cases[] = {
        {0, 0, 1, {"Filter mode on"}},
        {0, 1, 0, {"Like"}},
        {0, 2, 0, {"Highlight -1 1"}},
        {0, 3, 0, {"Highlight 1 1"}},
        // Applying the choice leaves filter mode without cancelling it.
        {1, 0, 0, {"Filter mode off", "Filter mode off"}},
        {1, 1, 0, {"Validate Filter 0", "Filter mode off"}},
        {1, 2, 1, {}},
        {1, 3, 1, {}},
        {2, 0, 1, {"Filter mode on"}},
        {2, 1, 3, {"Hot-swap 0"}},
        {2, 2, 2, {"Highlight -1 1"}},
        {2, 3, 2, {"Highlight 1 1"}},
        {3, 0, 1, {"Filter mode on"}},
        {3, 1, 0, {"Hot-swap 0"}},
        {3, 2, 3, {"Highlight -1 1"}},
        {3, 3, 3, {"Highlight 1 1"}},
        {4, 0, 0, {}},
        {4, 1, 5, {"Octave 1"}},
        {4, 2, 6, {"Octave 2"}},
        {4, 3, 7, {"Ask remove"}},
        {5, 0, 4, {"Part hook 0", "Parts screen"}},
        {5, 1, 3, {"Hot-swap 1", "Part hook 0", "Hot-swap 0"}},
        {5, 2, 5, {}},
        {5, 3, 5, {"Channel 1"}},
        {6, 0, 4, {"Part hook 0", "Parts screen"}},
        {6, 1, 3, {"Hot-swap 2", "Part hook 0", "Hot-swap 0"}},
        {6, 2, 6, {}},
        {6, 3, 6, {"Channel 2"}},
        {7, 0, 4, {"Parts screen"}},
        {7, 1, 0, {"Remove 2"}},
        {7, 2, 7, {}},
        {7, 3, 7, {}},
    };
    for (const Case& c : cases)
    {
        Enter(c.mFrom);
        // A release is not handled and makes no call; the press that follows does the work. The
        // browser therefore needs no matching pair of events.
        EXPECT_FALSE(Browser().OnButton(c.mButton, false)) << c.mFrom << " " << c.mButton;
        EXPECT_TRUE(mHost.mCommands.empty());
        EXPECT_TRUE(Browser().OnButton(c.mButton, true));
        EXPECT_EQ(Browser().GetStateId(), c.mTo) << c.mFrom << " " << c.mButton;
        EXPECT_EQ(mHost.mCommands, c.mCalls) << c.mFrom << " " << c.mButton;
    }
}

TEST_F(EntryBrowserTest, AFreshBrowserShowsThePresetButtonsAndSendsNoLEDUntilItsFirstChange)
{
    EXPECT_EQ(Browser().GetStateId(), TQRL3Browser::kBrowsingPresets);
    // Building the browser fills in its buttons but writes no LED. The first write comes with the
    // first change of state.
    EXPECT_TRUE(mHost.mFloats[kButtonLED1].empty());
    // A reference to the browser's own buttons: it shows later states without being fetched again,
    // as the icon check after the switch to filter mode uses.
    const auto& buttons = Browser().GetButtons();
    EXPECT_EQ(buttons[0].mLabel, "Types");
    // The like button follows the preset under the browser's selection.
    const bool liked = mBrowser->IsPresetLiked(mBrowser->GetSelectedPresetId());
    // Either result is accepted, because it depends on the catalogue's selected preset; icon and
    // LED have to agree with each other.
    EXPECT_EQ(buttons[1].mIcon, liked ? 28 : 29);
    EXPECT_EQ(buttons[1].mLED, liked ? 2 : 1);
    EXPECT_EQ(buttons[2].mIcon, 58);
    EXPECT_EQ(buttons[3].mIcon, 57);
    EXPECT_TRUE(Browser().SetBrowsingFiltersState());
    // Shown, then refreshed for the filter line filter mode shows: every LED both times.
    EXPECT_EQ(mHost.mFloats[kButtonLED1], (std::vector<float>{0.25f, 0.25f}));
    EXPECT_EQ(buttons[0].mIcon, 2);
    mHost.mCommands.clear();
    // Asking for the state that is already active returns false.
    EXPECT_FALSE(Browser().SetBrowsingFiltersState());
    EXPECT_TRUE(mHost.mCommands.empty()); // no leave, no enter
}

TEST_F(EntryBrowserTest, TheFilterStateTakesTheEncoderAndCancelsWhenLeftFromOutside)
{
    Enter(TQRL3Browser::kBrowsingFilters);
    // The filter state takes the encoder over and passes it on to the controller, the turn with
    // its flag at 0.
    EXPECT_TRUE(Browser().OnEncoderTurn(2, 0.5f));
    EXPECT_TRUE(Browser().OnEncoderPress(true));
    EXPECT_EQ(mHost.mCommands, (Calls{"Browse Filter 2 0.500000 0", "Validate Filter 1"}));
    mHost.mCommands.clear();
    // The parts screen opened from outside: leaving filter mode asks for preset browsing from
    // inside the leave hook, which is carried out once the outer change is done.
    EXPECT_TRUE(Browser().SetEditingPartsState());
    // Leaving cancels the filter choice first, then switches filter mode off, and only after that
    // is the parts screen drawn.
    EXPECT_EQ(mHost.mCommands, (Calls{"Validate Filter 0", "Filter mode off", "Parts screen"}));
    // The request made while leaving wins, so the browser ends in preset browsing although the
    // call for the parts screen returned true.
    EXPECT_EQ(Browser().GetStateId(), TQRL3Browser::kBrowsingPresets);

    PartTargetBrowser browser(mCatalogue.CataloguePath(), &mHwManager, {"Veltrane V2"});
    // With a part targeted, cancelling the filter choice leads back to the part being replaced and
    // not to plain preset browsing.
    browser.mPart = 1;
    mPresets.mBrowser = &browser;
    Enter(TQRL3Browser::kBrowsingFilters);
    EXPECT_TRUE(Browser().OnButton(1, true));
    EXPECT_EQ(Browser().GetStateId(), TQRL3Browser::kAddingOrReplacingPart);
    mPresets.mBrowser = mBrowser;
}

TEST_F(EntryBrowserTest, TheEncoderOnThePartsScreens)
{
    Enter(TQRL3Browser::kEditingParts);
    // The boundary wraps within 0 to 3 for steps of any size: from 0, -1 gives 3; later 1 - 6 = -5
    // gives 3, and 3 + 9 = 12 gives 0.
    const std::pair<int32_t, int32_t> turns[] = {{-1, 3}, {1, 0}, {1, 1}, {-6, 3}, {9, 0}};
    for (const auto& stepAndSetting : turns)
    {
        EXPECT_TRUE(Browser().OnEncoderTurn(stepAndSetting.first, 0.0f));
        EXPECT_EQ(mEntry->GetEditedBoundary(), stepAndSetting.second) << stepAndSetting.first;
    }
    // Five copies of the same entry, one redraw for each turn.
    EXPECT_EQ(mHost.mCommands, Calls(5, "Parts screen"));
    mHost.mCommands.clear();
    EXPECT_TRUE(Browser().OnEncoderPress(true));
    // The release is taken as handled but neither toggles editing nor redraws, so the list below
    // has one redraw for the press and one for the turn.
    EXPECT_TRUE(Browser().OnEncoderPress(false));
    EXPECT_TRUE(mEntry->IsEditingRanges());
    // While a range is edited the encoder changes the chosen boundary's note and no longer moves
    // between boundaries.
    EXPECT_TRUE(Browser().OnEncoderTurn(-2, 0.0f));
    EXPECT_EQ(mHost.mCommands, (Calls{"Parts screen", "Step setting 0 -2", "Parts screen"}));

    Enter(TQRL3Browser::kEditingPart2);
    EXPECT_TRUE(Browser().OnEncoderTurn(1, 0.0f));
    // Button 3 switches the encoder from octave to channel, so the next turn steps the channel of
    // the same part.
    Browser().OnButton(3, true);
    EXPECT_TRUE(Browser().OnEncoderTurn(-1, 0.0f));
    EXPECT_FALSE(Browser().OnEncoderPress(true));
    EXPECT_EQ(mHost.mCommands, (Calls{"Step octave 2 1", "Octave 2", "Channel 2",
                                      "Step channel 2 -1", "Channel 2"}));

    Enter(TQRL3Browser::kRemovePart2);
    // Both encoder events count as handled without doing anything, so they cannot move the presets
    // behind the question.
    EXPECT_TRUE(Browser().OnEncoderTurn(1, 0.0f));
    EXPECT_TRUE(Browser().OnEncoderPress(true));
    EXPECT_TRUE(mHost.mCommands.empty());
}

TEST_F(EntryBrowserTest, ButtonsAndLEDs)
{
    const ParamId led3 = MakeInternalParamId(0, 11);
    // The fixture defines only the first button's LED, so a third one is added to see what button
    // 2 writes.
    mHost.Add("HardwareDisplayLEDControl3", led3, {"a", "b", "c", "d"});
    Enter(TQRL3Browser::kRemovePart2);
    const auto& buttons = Browser().GetButtons();
    EXPECT_EQ(buttons[0].mLabel, "No");
    EXPECT_EQ(buttons[1].mLabel, "Yes");
    EXPECT_EQ(buttons[2].mLED, 0);
    EXPECT_EQ(buttons[3].mLED, 0);
    mHost.mFloats.clear();
    mEntry->OnScreenButton(2, true); // dark stays dark
    mEntry->OnScreenButton(2, false);
    EXPECT_EQ(mHost.mFloats[led3], (std::vector<float>{0.0f, 0.0f}));

    Enter(TQRL3Browser::kEditingParts);
    mHost.mFloats.clear();
    // With four value names, bright is state 2 (0.5) and lit is state 1 (0.25).
    mEntry->OnScreenButton(0, true); // lit: bright while held
    mEntry->OnScreenButton(0, false);
    ASSERT_GE(mHost.mFloats[kButtonLED1].size(), 2u);
    const std::vector<float>& writes = mHost.mFloats[kButtonLED1];
    // Only the last two writes are compared, as the press also changes the state, and that writes
    // LEDs of its own.
    EXPECT_EQ(writes[writes.size() - 2], 0.5f);
    EXPECT_EQ(writes.back(), 0.25f);
    EXPECT_EQ(Browser().GetStateId(), TQRL3Browser::kBrowsingPresets);

    Enter(TQRL3Browser::kEditingPart1);
    EXPECT_EQ(buttons[1].mLabel, "P1");
    EXPECT_EQ(buttons[2].mLabel, "Oct");
    EXPECT_EQ(buttons[2].mValue, 2);
    // Entering a part starts with the octave, so "Oct" is bright and "Chan" merely lit.
    EXPECT_EQ(buttons[2].mLED, 2);
    EXPECT_EQ(buttons[3].mLabel, "Chan");
    EXPECT_EQ(buttons[3].mLED, 1);
}

TEST_F(EntryBrowserTest, SetButtonRefusesWhatTheButtonsCannotShow)
{
    // A copy, not a reference; otherwise the comparison below would set the buttons against
    // themselves.
    const auto before = Browser().GetButtons();
    // Valid buttons are 0 to 3; the index just past each end is ignored.
    Browser().SetButton(4, false, "X", 2, 0, 1);
    Browser().SetButton(-1, false, "X", 2, 0, 1);
    {
        LogCapture log;
        // The first LED state outside 0 to 3. It is logged and the whole call is dropped, so the
        // label does not change either.
        Browser().SetButton(0, false, "X", 2, 0, 4);
        EXPECT_TRUE(log.Contains("LED state 4 does not exist."));
    }
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Browser().GetButtons()[i].mLabel, before[i].mLabel);
        EXPECT_EQ(Browser().GetButtons()[i].mLED, before[i].mLED);
    }
    Browser().SetButton(0, true, "X", 2, 0, 3);
    EXPECT_EQ(Browser().GetButtons()[0].mLED, 3);
}

/** A browser controller whose part query answers as the test says. */
class PartQueryBrowser : public TestSupport::BrowserUnderTest
{
public:
    using BrowserUnderTest::BrowserUnderTest;

    // Notes which part was asked for and gives the answer set by the test, so the manager's choice
    // can be steered without a real multi preset in the browser.
    bool OnHardwarePart(std::int32_t part) override
    {
        mAsked.push_back(part);
        return mAnswer;
    }

    bool mAnswer = false;
    std::vector<int32_t> mAsked;
};

TEST_F(EntryBrowserTest, SelectingThePartFromTheKeyboard)
{
    PartQueryBrowser browser(mCatalogue.CataloguePath(), &mHwManager, {"Veltrane V2"});
    mPresets.mBrowser = &browser;
    mHost.mCurrent = Preset("Amber", "Pad", "Warm");
    Enter(TQRL3Browser::kBrowsingPresets);

    mEntry->SelectPartFromHardware(); // a single preset: the mapping slot follows
    EXPECT_EQ(browser.mAsked, (std::vector<int32_t>{0}));
    EXPECT_EQ(Browser().GetStateId(), TQRL3Browser::kBrowsingPresets);
    // The browser declined the part, so the browsing state stays and the mapping slot moves to 1
    // instead.
    EXPECT_EQ(mHost.mSelectedSlots, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));

    browser.mAnswer = true;
    mEntry->SelectPartFromHardware();
    // Once the browser accepts the part, the keyboard changes to controlling a part.
    EXPECT_EQ(Browser().GetStateId(), TQRL3Browser::kControllingPart);

    PresetData multi = Preset("Duo", "Pad", "Warm", 60);
    // The mode together with an instrument for each part is what makes a two-part preset. The
    // ASSERT below confirms it before the test relies on it.
    multi.id.mode = PresetDataId::eMode_Multi;
    multi.id.instrumentPart1 = 12;
    multi.id.instrumentPart2 = 13;
    ASSERT_TRUE(multi.id.IsTwoPartHostPreset());
    mHost.mCurrent = multi;
    mHost.mFloats.clear();
    mHost.mCommands.clear();
    // While a load is under way the browser is busy: the part stays.
    mHwManager.mLoading = true;
    mEntry->SelectPartFromHardware();
    EXPECT_TRUE(mHost.mFloats[kTab].empty());
    EXPECT_TRUE(mHost.mCommands.empty());
    mHwManager.mLoading = false;
    mEntry->SelectPartFromHardware();
    // For a two-part preset the press is answered by moving the controller tab and reporting the
    // part that is now controlled.
    EXPECT_EQ(mHost.mFloats[kTab], (std::vector<float>{0.33333334f}));
    EXPECT_EQ(mHost.mCommands, (Calls{"Part hook 1"}));

    ScreenHost bare; // no "MapControllerTab"
    bare.mManager = &mPresets;
    RecordingEntryManager manager(bare, mOutput.get());
    // Without the tab parameter the call ends before it selects a slot or writes a value.
    manager.SelectPartFromHardware();
    EXPECT_TRUE(bare.mSelectedSlots.empty());
    // Checks the map itself, which is possible because nothing has read bare.mFloats with []
    // before.
    EXPECT_TRUE(bare.mFloats.empty());
    mPresets.mBrowser = mBrowser;
}

TEST_F(OutputHWScreensTest, TheSoftButtonsTextCarriesTheCurrentStatesButtons)
{
    Select("Tessaro Essential mk3");
    // Releases held texts if there are any, then looks through everything written, since the
    // button labels go out together with other texts and their position varies.
    const auto sent = [this](const std::array<ButtonLabel, 4>& labels)
    {
        if (mManager->isTimerRunning(OutputHWManager::kHeldTextsTimer))
        {
            mManager->timerCallback(OutputHWManager::kHeldTextsTimer); // the 33 ms limit
        }
        const std::string text = TextOf(EncodeButtonLabels(labels));
        return std::find(mHost.mTexts.begin(), mHost.mTexts.end(), text) != mHost.mTexts.end();
    };
    TQRL3Browser& browser = OutputHWManagerTestAccess::GetEntryBrowser(*mManager);
    browser.SetEditingPartsState();
    // Each label is its text, icon number and value. The parts screen uses icons, while the
    // question after it uses plain words and leaves two labels blank.
    EXPECT_TRUE(sent({ButtonLabel{"", 2, 0}, ButtonLabel{"P1", 39, 0}, ButtonLabel{"P2", 39, 0},
                      ButtonLabel{"P2", 10, 0}}));
    // Cleared before each change, so that a match cannot come from an earlier screen.
    mHost.mTexts.clear();
    browser.SetRemovePart2State();
    EXPECT_TRUE(sent({ButtonLabel{"No", 0, 0}, ButtonLabel{"Yes", 0, 0}, ButtonLabel{"", 0, 0},
                      ButtonLabel{"", 0, 0}}));
    mHost.mTexts.clear();
    browser.SetEditingPartsState();
    browser.SetEditingPartState(1);
    // Its screen is shown on entering, before the state has set its buttons: the next screen
    // refresh carries them.
    mManager->ShowPartOctave(1);
    EXPECT_TRUE(sent({ButtonLabel{"", 2, 0}, ButtonLabel{"P1", 42, 0}, ButtonLabel{"Oct", 0, 2},
                      ButtonLabel{"Chan", 0, 1}}));
}

TEST_F(OutputHWScreensTest, TheEncoderReachesTheEntryLevelBrowsersState)
{
    EXPECT_FALSE(mManager->HandleBrowseStep(1, 0.0f)); // a plain keyboard
    Select("Tessaro Essential mk3");
    EXPECT_FALSE(mManager->HandleBrowseStep(1, 0.0f)); // preset browsing: the controller's
    EXPECT_FALSE(mManager->HandleValidate(true));
    // In filter browsing the same two calls are taken over by the browser's state and return true,
    // which tells the caller to do nothing more.
    OutputHWManagerTestAccess::GetEntryBrowser(*mManager).SetBrowsingFiltersState();
    mHost.mCommands.clear();
    EXPECT_TRUE(mManager->HandleBrowseStep(-1, 0.25f));
    EXPECT_TRUE(mManager->HandleValidate(false));
    EXPECT_EQ(mHost.mCommands,
              (std::vector<std::string>{"Browse Filter -1 0.250000 0", "Validate Filter 0"}));
}

/** A browser controller in playlist mode. */
class PlaylistBrowser : public TestSupport::BrowserUnderTest
{
public:
    using BrowserUnderTest::BrowserUnderTest;

    // Forces playlist mode on, so no playlist has to be built for the test.
    bool IsPlaylistModeActive() override { return true; }
};

TEST_F(EntryBrowserTest, InPlaylistModeTheTypesAndLikeButtonsAreDark)
{
    PlaylistBrowser browser(mCatalogue.CataloguePath(), &mHwManager, {"Veltrane V2"});
    mPresets.mBrowser = &browser;
    Enter(TQRL3Browser::kControllingPart);
    const auto& buttons = Browser().GetButtons();
    // Both buttons lose label, icon and LED together; the two stepping buttons beside them stay as
    // in other browsing states.
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(buttons[i].mLabel, "") << i;
        EXPECT_EQ(buttons[i].mIcon, 0) << i;
        EXPECT_EQ(buttons[i].mLED, 0) << i;
    }
    EXPECT_EQ(buttons[2].mIcon, 58);
    EXPECT_EQ(buttons[3].mLED, 1);
    // Restores the fixture's browser before the local one is destroyed.
    mPresets.mBrowser = mBrowser;
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
