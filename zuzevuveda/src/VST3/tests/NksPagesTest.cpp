// The NKS pages on a description of the test's own (its host parameters replace the shipped ones):
// the attribute rules and shortened names of the metadata document as msgpack-cxx reads it back,
// streams that fail, the knob page of "Pellino 3", the host's NKS 1 requests through the
// component's interface, and the text export on a desktop of the test's own with its menu (the
// real menu on the screen is in the X input tests).

#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "NksDocument.h"
#include "OwnDescriptions.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptors.h"
#include "Params/ProcessorDescriptors.h"
#include "TempFolder.h"
#include "VST3/NksMetadata.h"
#include "VST3/NksPluginInterfaces.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
namespace fs = std::filesystem;
using Kestavo::TestSupport::NksDocument;
using Steinberg::int32;
using Steinberg::int64;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

/** The host parameters of the test's description, in id order. */
const char* const kHostParameters = R"(
        <param name="ChorusSwitch" display_name="Chorus On/Off" parent_group_name="Effects"
               transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="FxPower" display_name="On/Off" parent_group_name="Effects"
               transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="FxShape" display_name="Fx Wave" short_display_name="Wave"
               parent_group_name="Effects" transmittedtoprocessor="0" default_item="0">
            <item text="Sine"/><item text="Saw Up"/><item text="Saw Down"/><item text="Square"/>
        </param>
        <param name="GateWave" display_name="Gate Wave" parent_group_name="Effects"
               transmittedtoprocessor="0" default_item="0">
            <item text="Off"/><item text="Sine"/><item text="Square"/>
        </param>
        <param name="PanWave" display_name="Pan Wave" parent_group_name="Effects"
               transmittedtoprocessor="0" default_item="0">
            <item text="Sine"/><item text="Square"/>
        </param>
        <param name="Balance" display_name="Balance" parent_group_name="Effects"
               mapping-min="-1" mapping-max="1" transmittedtoprocessor="0" defaultvalnorm="0.5"/>
        <param name="Offset" display_name="Offset" parent_group_name="Effects"
               mapping-min="-1" mapping-max="2" transmittedtoprocessor="0" defaultvalnorm="0.5"/>
        <param name="ModShape" display_name="Mod Shape" parent_group_name="Effects"
               transmittedtoprocessor="0" default_item="0">
            <item text="S &amp; H"/><item text="Random"/><item text="Triangle"/>
        </param>
        <param name="Scratch" display_name="Scratch On/Off" parent_group_name="Effects"
               savedinstate="0" savedinpreset="0" mapping-min="-1" mapping-max="1"
               transmittedtoprocessor="0" defaultvalnorm="0.5"/>
        <param name="Accents" display_name="Ch&#xE6;ur ON/OFF" parent_group_name="Effects"
               transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="Cutoff" display_name="Filter Cutoff" short_display_name="Cut"
               parent_group_name="Filter" transmittedtoprocessor="0" defaultvalnorm="0.5"/>
        <param name="EnvAmount" display_name="Env Amount" parent_group_name="Filter"
               group_name="Env" transmittedtoprocessor="0" defaultvalnorm="0.5"/>
        <param name="EnvDecay" display_name="Env Decay" parent_group_name="Filter"
               group_name="Env" transmittedtoprocessor="0" defaultvalnorm="0.5"/>
        <!-- Not automatable, so after every parameter that is. -->
        <param name="HelperBend" display_name="Helper On/Off" parent_group_name="Effects"
               midicc="1" mapping-min="-1" mapping-max="1" transmittedtoprocessor="0"
               defaultvalnorm="0.5"/>
)";

/** "Pellino 3" with four of the page's knobs (CC 71, 93, 19 and 16 are left free) and one
    controller the page does not read. */
const char* const kMidiConfigs = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
    <midiconfig name="Pellino 3" factory="1">
        <assignment controller="16" paramid="5" channel="0"/>
        <assignment controller="77" paramid="10" channel="0"/>
        <assignment controller="74" paramid="2" channel="0"/>
        <assignment controller="18" paramid="11" channel="0"/>
        <assignment controller="20" paramid="0" channel="0"/>
        <assignment controller="76" paramid="1" channel="1"/>
    </midiconfig>
</rootnode>
)";

// Reads in binary, so the bytes come back as they were written and the export can be compared
// exactly. A file that cannot be opened gives an empty string, not a failure: WriteBundle then
// stops at its first marker check, and the export test at its comparison.
std::string ReadNksFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/** A host stream that keeps what it is given, or refuses it, or takes only part of it. */
class RecordingStream : public Steinberg::IBStream
{
public:
    enum class Mode
    {
        // Keeps the whole buffer and reports its full length.
        Take,
        // Returns kResultFalse and leaves both the bytes and the caller's count untouched.
        Refuse,
        // Reports kResultOk although half the bytes are missing, so a caller learns of the loss
        // from the count alone.
        TakeHalf,
    };

    explicit RecordingStream(Mode mode = Mode::Take)
        : mMode(mode)
    {
    }

    virtual ~RecordingStream() = default;

    // Nothing can be read back through the interface; the count is set to zero so that a caller
    // does not use a stale one.
    tresult PLUGIN_API read(void*, int32, int32* done) override
    {
        if (done != nullptr)
        {
            *done = 0;
        }
        return kResultFalse;
    }

    tresult PLUGIN_API write(void* buffer, int32 count, int32* done) override
    {
        // Counted before the mode is looked at, so a refused write counts too and a retry would
        // show as 2.
        ++mWrites;
        if (mMode == Mode::Refuse)
        {
            return kResultFalse;
        }
        // Integer division: of 101 bytes, TakeHalf keeps 50 and reports 50. For a buffer of at
        // least one byte the result is less than was offered.
        const int32 taken = mMode == Mode::TakeHalf ? count / 2 : count;
        mBytes.append(static_cast<const char*>(buffer), static_cast<size_t>(taken));
        if (done != nullptr)
        {
            *done = taken;
        }
        return kResultOk;
    }

    tresult PLUGIN_API seek(int64, int32, int64*) override { return kResultFalse; }

    // The position is the number of bytes kept so far, so after a TakeHalf write it lies at half
    // the length the caller offered.
    tresult PLUGIN_API tell(int64* position) override
    {
        *position = static_cast<int64>(mBytes.size());
        return kResultOk;
    }

    // Clears the caller's pointer before refusing, as the COM convention asks, so that no one goes
    // on with an uninitialised interface.
    tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    // The constant 1 means that release never deletes the stream; its lifetime is the scope it is
    // declared in.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Mode mMode;
    std::string mBytes;
    int mWrites = 0;
};

/** The items and submenus of a menu, numbered items as "<id> <text>", submenus as their path. */
void ReadMenu(const juce::PopupMenu& menu, const std::string& prefix,
              std::vector<std::string>& lines)
{
    // The iterator stands before the first item, so next() has to run before getItem(). It walks
    // one level here, and the recursion below goes into the submenus.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        const std::string text = item.text.toStdString();
        if (item.subMenu != nullptr)
        {
            // The submenu's own line comes before its contents, so an empty submenu still leaves a
            // trace. For "Performance" with one item the lines are "Performance/" and then
            // "Performance/1 Wave".
            lines.push_back(prefix + text + "/");
            ReadMenu(*item.subMenu, prefix + text + "/", lines);
        }
        else
        {
            lines.push_back(prefix + std::to_string(item.itemID) + " " + text);
        }
    }
}

// Runs a real controller on a temporary bundle whose host parameters are kHostParameters, with ids
// 0 (ChorusSwitch) to 13 (HelperBend) in the order of that text. SetUp saves the environment,
// writes the bundle and then initialises the controller, which reads it; TearDown undoes this. The
// tests look at the same pages through three outputs: the binary document from WriteDocument, the
// text file on the desktop and the menu from ExportAndReadMenu.
class NksPagesTest : public ::testing::Test
{
protected:
    /** A bundle of the test's own: each test reads its description afresh. */
    void WriteBundle()
    {
        // Starts from the shipped description so that everything outside the replaced stretch, the
        // MIDI-controller parameters above all, stays as the controller expects it.
        std::string description =
            ReadNksFile(std::string(VELTRANE_BUNDLE_DIR) + "/Contents/Resources/veltrane_vst3.xml");
        // The MIDI-controller parameters stay (the controller needs them); the rest goes.
        const size_t begin = description.find("<vst>");
        // This marker is a comment in the shipped description. If it is reworded there, the
        // assertion below stops the test before anything is replaced at a wrong place.
        const size_t end = description.find("<!-- MIDI controllers:");
        ASSERT_NE(begin, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        // The 5 is the length of "<vst>", which is kept. With the tag at 100 and the marker at
        // 900, 795 characters from 105 on are replaced, and the marker itself stays.
        description.replace(begin + 5, end - begin - 5, kHostParameters);
        mBundle.Write("Contents/Resources/veltrane_vst3.xml", description);
        mBundle.Write("Contents/Resources/plugin.prefmidi.xml", kMidiConfigs);
        // copy_file does not create folders, so the target folder has to exist first.
        fs::create_directories(mBundle.Path() / "Contents/x86_64-linux");
        fs::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                          "/Contents/x86_64-linux/veltraneProcessor.so",
                      mBundle.Path() / "Contents/x86_64-linux/veltraneProcessor.so");
    }

    void SetUp() override
    {
        // Both variables are saved before anything can fail, so that TearDown restores the right
        // values even when SetUp stops early.
        SaveVariable("XDG_CONFIG_HOME");
        SaveVariable("HOME");
        // A fatal assertion inside WriteBundle leaves just that function. Without this wrapper
        // SetUp would go on and start a controller on an incomplete bundle.
        ASSERT_NO_FATAL_FAILURE(WriteBundle());
        // WriteBundle puts no file of this name into the bundle; the path tells the controller
        // where it stands, beside the description and the MIDI configurations it is to read.
        mController = new TestController(mBundle.File("Contents/Resources/veltrane_vst3.so"));
        ASSERT_EQ(mController->initialize(mHost.AsContext()), kResultOk) << mCapture.Dump();
        // ChorusSwitch comes from kHostParameters, so finding it shows that the test's own
        // description was read. Without this check, a wrong description would show up later as
        // puzzling differences in the pages.
        ASSERT_TRUE(GetParamIdByName(BaseController::kOwnInstrumentId, 0, "ChorusSwitch"))
            << mCapture.Dump();
        ASSERT_EQ(mController->GetSlotInstrumentId(0), BaseController::kOwnInstrumentId)
            << mCapture.Dump();
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    void TearDown() override
    {
        // Given back before the controller is terminated, in the reverse of the order in SetUp.
        mAccess.reset();
        // The pointer is still null when WriteBundle failed, since the controller is made after
        // it.
        if (mController != nullptr)
        {
            mController->terminate();
            // Drops the reference that came with new; the controller is not to be touched
            // afterwards.
            mController->release();
        }
        for (const auto& [name, value] : mSavedVariables)
        {
            // A variable that was unset has to be unset again: setting it to an empty string would
            // leave it present for the tests that follow in this process.
            if (value.has_value())
            {
                ::setenv(name.c_str(), value->c_str(), 1);
            }
            else
            {
                ::unsetenv(name.c_str());
            }
        }
    }

    void SaveVariable(const std::string& name)
    {
        // getenv returns a pointer into the environment, which a later setenv may invalidate, so
        // the text is copied at once. Null, for an unset variable, becomes nullopt and stays
        // distinct from an empty value.
        const char* value = std::getenv(name.c_str());
        mSavedVariables[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }

    /** The desktop of the XDG user folders, a folder of the test's own. */
    fs::path PointDesktopAt(const fs::path& desktop)
    {
        // Writes the user-dirs.dirs file that XDG desktops use and points XDG_CONFIG_HOME at its
        // folder. The desktop itself is not created here, which lets a test name one that is
        // missing or is a file. A second call overwrites the entry of the first. Both variables
        // hold for the whole process until TearDown.
        const fs::path config = mFolder.Path() / "config";
        fs::create_directories(config);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any code can read it.
        std::ofstream(config / "user-dirs.dirs")
            << "XDG_DESKTOP_DIR=\"" << desktop.string() << "\"\n";
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("HOME", mFolder.Path().c_str(), 1);
        return desktop;
    }

    static ParamId Id(std::string_view name)
    {
        // An unknown name is reported as a failure and answered with kNoParam, so a typing error
        // in a table is named in the output while the rest of the table still runs.
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    std::optional<NksDocument> WriteDocument()
    {
        RecordingStream stream;
        EXPECT_EQ(mController->WriteNKSMetadata(&stream), kResultOk);
        // The document has to go out in a single write. The stream would join several pieces
        // unnoticed, so the count is checked apart from the bytes.
        EXPECT_EQ(stream.mWrites, 1);
        // Decoded by the test's own reader, so a document that the packer writes wrongly gives
        // nullopt here; callers assert has_value() before they look inside.
        return NksDocument::Decode(stream.mBytes);
    }

    /** Exports the text with the menu read by a chooser; gives the menu's lines. */
    std::vector<std::string> ExportAndReadMenu()
    {
        std::vector<std::string> lines;
        int shown = 0;
        // The chooser takes the place of showing the menu on a screen. It captures two local
        // variables by reference and is therefore valid only until this method returns.
        mController->SetNksMenuChooser(
            [&lines, &shown](const juce::PopupMenu& menu)
            {
                ++shown;
                ReadMenu(menu, "", lines);
                // Zero is JUCE's answer for a menu closed without a choice, so reading the menu
                // triggers no item.
                return 0;
            });
        mController->ExportNKSText();
        // Expected for failed exports as well: the menu is then handed over empty, so an empty
        // result means a menu without items and not a menu that was never shown.
        EXPECT_EQ(shown, 1);
        // Removes the lambda while its captured variables are still alive; left in place, a later
        // export would write through dangling references.
        mController->SetNksMenuChooser({});
        return lines;
    }

    // Has to stay the first member: it is built before and destroyed after everything else here,
    // so the process-wide descriptions are released once before the controller reads its own and
    // again when the fixture is gone.
    OwnDescriptions mOwnDescriptions;
    Kestavo::TestSupport::LogCapture mCapture;
    Kestavo::TestSupport::TempFolder mBundle;
    Kestavo::TestSupport::TempFolder mFolder;
    // The values found at SetUp, by variable name; nullopt stands for a variable that was not set.
    std::map<std::string, std::optional<std::string>> mSavedVariables;
    FakeHost mHost;
    // A counted object held by plain pointer: SetUp makes it, TearDown terminates and releases it.
    TestController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};
} // namespace

TEST_F(NksPagesTest, TheAttributeRulesGiveTheRecordsOfTheTable)
{
    struct Row
    {
        const char* parameter;
        // nullopt means that the document must hold no record at all for the parameter, which is
        // different from a record with empty fields.
        std::optional<NksDocument::Record> record;
    };

    using Values = std::vector<std::string>;
    // The leading 0 of the records is a filler: the id is checked by looking the record up.
    // FxShape shows the naming of waveforms: "Saw Up" and "Saw Down" become "saw" and "saw2", so
    // the two stay distinct. Balance and Offset differ in their upper bound, and the range from -1
    // to 1 gets a record while -1 to 2 gets none. Accents shows that a toggle is known by "ON/OFF"
    // in capitals and after a letter outside ASCII.
    const Row rows[] = {
        {"ChorusSwitch", NksDocument::Record{0, 2, 0, 2, Values{"Off", "On"}}},
        {"FxPower", NksDocument::Record{0, 2, 0, 2, Values{"Off", "On"}}},
        {"FxShape", NksDocument::Record{0, 3, 6, 4, Values{"sine", "saw", "saw2", "square"}}},
        {"GateWave", std::nullopt}, // two values for three items
        {"PanWave", std::nullopt},  // two items are never a waveform
        {"Balance", NksDocument::Record{0, 1, 0, 0, Values{}}},
        {"Offset", std::nullopt},
        {"ModShape", NksDocument::Record{0, 3, 6, 3, Values{"S&H", "Rand", "triangle"}}},
        {"HelperBend", std::nullopt}, // a MIDI helper
        {"Scratch", std::nullopt},    // saved nowhere
        {"Accents", NksDocument::Record{0, 2, 0, 2, Values{"Off", "On"}}},
        {"Cutoff", std::nullopt},
    };
    const std::optional<NksDocument> document = WriteDocument();
    ASSERT_TRUE(document.has_value());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        const NksDocument::Record* record = document->Find(Id(row.parameter));
        // Compares presence in both directions, so a record too many fails like a missing one. It
        // also makes the access to row.record below valid.
        ASSERT_EQ(record != nullptr, row.record.has_value());
        if (record != nullptr)
        {
            EXPECT_EQ(record->mType, row.record->mType);
            EXPECT_EQ(record->mStyle, row.record->mStyle);
            EXPECT_EQ(record->mValueCount, row.record->mValueCount);
            EXPECT_EQ(record->mDisplayValues, row.record->mDisplayValues);
        }
    }
    // In ascending id order.
    for (size_t i = 1; i < document->mRecords.size(); ++i)
    {
        // Strictly less, so an id that appears twice fails as well.
        EXPECT_LT(document->mRecords[i - 1].mId, document->mRecords[i].mId);
    }
}

// The two kinds of page name parameters differently. The performance page takes the short name
// where there is one ("Wave", "Cut"), while the sections use the display name and drop what the
// group or section already says: "Filter Cutoff" in Filter is "Cutoff", "Env Decay" in Env is
// "Decay".
TEST_F(NksPagesTest, ThePagesHoldTheKnobsAndTheSectionsWithTheirToggleNamesShortened)
{
    const std::optional<NksDocument> document = WriteDocument();
    ASSERT_TRUE(document.has_value());
    // One performance page is expected whatever the number of knobs. Controller 20 is not among
    // the page's numbers, and 76 is assigned on channel 1, so ChorusSwitch and FxPower are missing
    // from it.
    ASSERT_EQ(document->mPerformance.size(), 1u);
    EXPECT_EQ(document->mPerformance[0].mName, "Main");
    // CC 74, 77, 18, 16 in the page's order; the short name first.
    EXPECT_EQ(document->mPerformance[0].mParameters,
              (std::vector<NksDocument::Entry>{{Id("FxShape"), "Wave"},
                                               {Id("Cutoff"), "Cut"},
                                               {Id("EnvAmount"), "Env Amount"},
                                               {Id("Balance"), "Balance"}}));

    ASSERT_EQ(document->mGroups.size(), 2u);
    EXPECT_EQ(document->mGroups[0].mName, "Effects");
    ASSERT_EQ(document->mGroups[0].mSections.size(), 1u);
    // Parameters without a group_name are gathered in a section called "Main", in id order.
    EXPECT_EQ(document->mGroups[0].mSections[0].mName, "Main");
    // Scratch (id 8) and HelperBend (id 13) are left out. "Chorus On/Off" loses its toggle words,
    // but "On/Off" alone stays, since nothing would be left of it.
    EXPECT_EQ(document->mGroups[0].mSections[0].mParameters, (std::vector<NksDocument::Entry>{
                                                                 {Id("ChorusSwitch"), "Chorus"},
                                                                 {Id("FxPower"), "On/Off"},
                                                                 {Id("FxShape"), "Fx Wave"},
                                                                 {Id("GateWave"), "Gate Wave"},
                                                                 {Id("PanWave"), "Pan Wave"},
                                                                 {Id("Balance"), "Balance"},
                                                                 {Id("Offset"), "Offset"},
                                                                 {Id("ModShape"), "Mod Shape"},
                                                                 {Id("Accents"), "Ch\xC3\xA6ur"},
                                                             }));
    EXPECT_EQ(document->mGroups[1].mName, "Filter");
    // Cutoff has no group_name and goes to "Main"; the two parameters with the group_name "Env"
    // share a section of that name.
    ASSERT_EQ(document->mGroups[1].mSections.size(), 2u);
    EXPECT_EQ(document->mGroups[1].mSections[0].mName, "Main");
    EXPECT_EQ(document->mGroups[1].mSections[0].mParameters,
              (std::vector<NksDocument::Entry>{{Id("Cutoff"), "Cutoff"}}));
    EXPECT_EQ(document->mGroups[1].mSections[1].mName, "Env");
    EXPECT_EQ(
        document->mGroups[1].mSections[1].mParameters,
        (std::vector<NksDocument::Entry>{{Id("EnvAmount"), "Amount"}, {Id("EnvDecay"), "Decay"}}));

    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Info, "[NKS] Performance: Wave"));
    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Info,
                                  "[NKS] Group: Effects Section:Main Parameter:Chorus"));
}

TEST_F(NksPagesTest, ANullStreamAFailedWriteAndAShortWriteAreFailures)
{
    // A null stream is answered with a result code and must not be dereferenced.
    EXPECT_EQ(mController->WriteNKSMetadata(nullptr), kResultFalse);
    for (const RecordingStream::Mode mode :
         {RecordingStream::Mode::Refuse, RecordingStream::Mode::TakeHalf})
    {
        // A capture for each mode, made inside the loop, so that the message of the refused write
        // cannot satisfy the check for the short one.
        Kestavo::TestSupport::LogCapture capture;
        RecordingStream stream(mode);
        EXPECT_EQ(mController->WriteNKSMetadata(&stream), kResultFalse);
        // One attempt: neither a refusal nor a short count leads to a second write.
        EXPECT_EQ(stream.mWrites, 1);
        EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error, "[NKS] Failed to write"));
    }
}

// The order of the knobs is fixed by the page: 74, 71, 76, 77, 93, 18, 19, 16. The rows list their
// assignments in another order to show that neither the order of assigning nor the numeric order
// of the controllers plays a part.
TEST_F(NksPagesTest, TheKnobPageReadsItsEightControllersInOrder)
{
    struct Row
    {
        const char* what;
        std::vector<std::pair<int32_t, const char*>> assignments; // cc -> parameter
        std::vector<std::pair<const char*, const char*>> knobs;   // parameter, name
    };

    // In the second row 93 is assigned before 71, yet Cutoff on 71 comes first, and Balance on 20
    // is ignored. In the third, 17 and 75 are the two controllers beyond the eight knobs. The
    // names are those of GetNKSKnobParameters, where "Chorus On/Off" is still whole.
    const Row rows[] = {
        {"none", {}, {}},
        {"unassigned numbers are skipped",
         {{93, "Offset"}, {71, "Cutoff"}, {20, "Balance"}},
         {{"Cutoff", "Cut"}, {"Offset", "Offset"}}},
        {"every knob, and more controllers than knobs",
         {{16, "ChorusSwitch"},
          {19, "FxPower"},
          {18, "FxShape"},
          {93, "GateWave"},
          {77, "PanWave"},
          {76, "Balance"},
          {71, "Offset"},
          {74, "ModShape"},
          {17, "Cutoff"},
          {75, "EnvDecay"}},
         {{"ModShape", "Mod Shape"},
          {"Offset", "Offset"},
          {"Balance", "Balance"},
          {"PanWave", "Pan Wave"},
          {"GateWave", "Gate Wave"},
          {"FxShape", "Wave"},
          {"FxPower", "On/Off"},
          {"ChorusSwitch", "Chorus On/Off"}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        JuceKestavoLib::MidiAssignmentConfig config;
        config.SetName("Pellino 3");
        // The flag belongs to the key along with the name: the page looks for the factory
        // configuration, and the key given to AddOrReplaceConfig below says the same.
        config.mFactory = true;
        for (const auto& [cc, parameter] : row.assignments)
        {
            config.AddCCAssignment(cc, 0, static_cast<int32_t>(Id(parameter)), false, false);
        }
        // Replaces the configuration read from the bundle, then that of the row before, so no
        // assignment of an earlier row is carried over.
        mController->AddOrReplaceConfig({"Pellino 3", true}, config, false);
        std::vector<BaseController::NksKnob> expected;
        for (const auto& [parameter, name] : row.knobs)
        {
            // The pairs are compared in order, so a right set of knobs in a wrong sequence fails.
            expected.emplace_back(Id(parameter), name);
        }
        EXPECT_EQ(mController->GetNKSKnobParameters(), expected);
    }
}

TEST_F(NksPagesTest, NoKnobConfigurationGivesAnEmptyPerformancePage)
{
    // Deletes the configuration itself, unlike the "none" row of the knob test, where it exists
    // without assignments. Both must give no knobs.
    mController->DeleteMidiConfig({"Pellino 3", true});
    ASSERT_FALSE(mController->HasConfig({"Pellino 3", true}));
    EXPECT_TRUE(mController->GetNKSKnobParameters().empty());
    const std::optional<NksDocument> document = WriteDocument();
    ASSERT_TRUE(document.has_value());
    // The page stays in the document without entries, and the two groups are unaffected, since
    // they come from the description and not from the MIDI configuration.
    ASSERT_EQ(document->mPerformance.size(), 1u);
    EXPECT_TRUE(document->mPerformance[0].mParameters.empty());
    EXPECT_EQ(document->mGroups.size(), 2u);
}

TEST_F(NksPagesTest, TheComponentAnswersBothInterfacesAndTheNotifiersRequests)
{
    nks::INKS1Plugin* nks1 = nullptr;
    // A successful queryInterface hands over a reference, so both pointers obtained in this test
    // are released again; otherwise the controller would outlive TearDown.
    ASSERT_EQ(mController->queryInterface(nks::kNKS1PluginIid, reinterpret_cast<void**>(&nks1)),
              kResultOk);
    ASSERT_NE(nks1, nullptr);
    nks::INKSMetadataPlugin* metadata = nullptr;
    ASSERT_EQ(mController->queryInterface(nks::kNKSMetadataPluginIid,
                                          reinterpret_cast<void**>(&metadata)),
              kResultOk);
    ASSERT_NE(metadata, nullptr);
    RecordingStream stream;
    // Called through the interface pointer, as a host does, to show that it leads to the same
    // writer as the direct calls in the other tests.
    EXPECT_EQ(metadata->WriteNKSMetadata(&stream), kResultOk);
    EXPECT_TRUE(NksDocument::Decode(stream.mBytes).has_value());
    metadata->release();

    // Packs two letters into the upper 16 bits and a code into the lower ones: "NI" with 12 is
    // 0x4E49000C, "ni" with 13 is 0x6E69000D. The shifts are done unsigned so that no letter can
    // spill into the sign.
    const auto identifier = [](const char letters[2], int32 code)
    {
        return static_cast<int32>(
            (static_cast<uint32_t>(static_cast<unsigned char>(letters[0])) << 24) |
            (static_cast<uint32_t>(static_cast<unsigned char>(letters[1])) << 16) |
            static_cast<uint32_t>(code));
    };
    // Starts at a value other than the expected one, so the 3 below must have been written by the
    // request.
    int32_t value = -1;
    EXPECT_EQ(nks1->HandleNKSRequest(identifier("NI", 12), sizeof(value), &value), 1);
    EXPECT_EQ(value, 3);
    std::array<char, 8> data{};
    // This request is not handled and is answered with 0, where the one before gave 1.
    EXPECT_EQ(nks1->HandleNKSRequest(identifier("ni", 13), 8, data.data()), 0);
    nks1->release();
}

TEST_F(NksPagesTest, TheTextExportWritesThePagesOnTheDesktopAndShowsThemAsAMenu)
{
    const fs::path desktop = PointDesktopAt(mFolder.Path() / "Desk");
    // PointDesktopAt only names the folder; the export expects it to exist and does not create it,
    // as the test for a desktop that cannot be written shows.
    fs::create_directories(desktop);
    const std::vector<std::string> menu = ExportAndReadMenu();

    // The numbers are parameter ids, so Balance is 5 on both pages. Unlike the binary document,
    // the text keeps the toggle words ("Chorus On/Off"), but it drops the group's name in the same
    // way ("Cutoff", "Amount").
    const std::string expected = "# PERFORMANCE\n"
                                 "--- 2 Wave\n"
                                 "--- 10 Cut\n"
                                 "--- 11 Env Amount\n"
                                 "--- 5 Balance\n"
                                 "# GROUPS\n"
                                 "# Effects\n"
                                 "=== Main\n"
                                 "----- 0 Chorus On/Off\n"
                                 "----- 1 On/Off\n"
                                 "----- 2 Fx Wave\n"
                                 "----- 3 Gate Wave\n"
                                 "----- 4 Pan Wave\n"
                                 "----- 5 Balance\n"
                                 "----- 6 Offset\n"
                                 "----- 7 Mod Shape\n"
                                 "----- 9 Ch\xC3\xA6ur ON/OFF\n"
                                 "# Filter\n"
                                 "=== Main\n"
                                 "----- 10 Cutoff\n"
                                 "=== Env\n"
                                 "----- 11 Amount\n"
                                 "----- 12 Decay\n";
    EXPECT_EQ(ReadNksFile((desktop / "Veltrane V2_NKS2.txt").string()), expected);
    size_t files = 0;
    // Counts whatever lies in the folder, so a leftover under any name is noticed.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(desktop))
    {
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file stays";

    // Menu items carry a running number from 1 across all pages, not the parameter id: Balance is
    // 4 under Performance and 10 under Effects. Zero is not used, as it means that nothing was
    // chosen. Effects has one section, so its items hang directly under the group, while the two
    // sections of Filter get a submenu each.
    EXPECT_EQ(menu, (std::vector<std::string>{"Performance/",
                                              "Performance/1 Wave",
                                              "Performance/2 Cut",
                                              "Performance/3 Env Amount",
                                              "Performance/4 Balance",
                                              "Effects/",
                                              "Effects/5 Chorus On/Off",
                                              "Effects/6 On/Off",
                                              "Effects/7 Fx Wave",
                                              "Effects/8 Gate Wave",
                                              "Effects/9 Pan Wave",
                                              "Effects/10 Balance",
                                              "Effects/11 Offset",
                                              "Effects/12 Mod Shape",
                                              "Effects/13 Ch\xC3\xA6ur ON/OFF",
                                              "Filter/",
                                              "Filter/Main/",
                                              "Filter/Main/14 Cutoff",
                                              "Filter/Env/",
                                              "Filter/Env/15 Amount",
                                              "Filter/Env/16 Decay"}));
}

TEST_F(NksPagesTest, ADesktopThatCannotBeWrittenLeavesNoFileAndAnEmptyMenu)
{
    // A desktop that does not exist, then one that is a file.
    const fs::path missing = PointDesktopAt(mFolder.Path() / "NoDesk");
    // The export must not create the missing folder; the check after it confirms that.
    EXPECT_TRUE(ExportAndReadMenu().empty());
    EXPECT_FALSE(fs::exists(missing));

    const fs::path file = PointDesktopAt(mFolder.Path() / "DeskFile");
    // A plain file now stands where the folder should be, so the path exists but nothing can be
    // created beneath it.
    std::ofstream(file) << "x";
    EXPECT_TRUE(ExportAndReadMenu().empty());

    // A read-only desktop: no file, and no temporary file left in it.
    const fs::path readOnly = PointDesktopAt(mFolder.Path() / "ReadOnly");
    fs::create_directories(readOnly);
    // Reading and searching stay allowed, so is_empty can still list the folder; creating a file
    // in it is refused for ordinary users.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) // root writes anywhere
    {
        EXPECT_TRUE(ExportAndReadMenu().empty());
        EXPECT_TRUE(fs::is_empty(readOnly));
    }
    // Write permission comes back outside the condition, so it is restored for root too and the
    // folder can be cleared like any other.
    fs::permissions(readOnly, fs::perms::owner_all);
}

TEST(NksMetadataTest, NamesOfAnyKindAreLoweredBytewiseAndShortenedAtTheirToggle)
{
    struct Row
    {
        std::string name;
        std::string shortened;
    };

    // The toggle is found in any case, what follows it is dropped and blanks at both ends are
    // trimmed. A name that is nothing but the toggle is kept. The accented name is written as two
    // literals because "c" is a hexadecimal digit and would be taken into the escape before it.
    // The byte 0xFF is not valid UTF-8 and has to pass unchanged.
    const Row rows[] = {
        {"Chorus On/Off", "Chorus"},
        {"On/Off", "On/Off"},
        {"  Delay \t ON/OFF", "Delay"},
        {"Phaser on/off extra", "Phaser"},
        {"No toggle here", "No toggle here"},
        {"\xC3\x89"
         "cho \xFF On/oFF",
         "\xC3\x89"
         "cho \xFF"},
        {"", ""},
        {std::string(5000, 'x') + " On/Off", std::string(5000, 'x')},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(NksMetadata::ShortenToggleName(row.name), row.shortened);
    }
    // Only A to Z are lowered: the two bytes of the accented capital stay as they are, so
    // multi-byte characters are not torn by a locale's rules.
    EXPECT_EQ(NksMetadata::LowerBytes("\xC3\x89 ABC xyZ \xFF"), "\xC3\x89 abc xyz \xFF");
}

TEST(NksMetadataTest, EveryItemFindsItsWaveformName)
{
    // "Rand Square" matches two names and gives "Rand", so the order of the checks matters. The
    // three saw spellings have names of their own, and an item that matches nothing, the empty one
    // included, gives "default".
    const std::pair<const char*, const char*> rows[] = {
        {"Random", "Rand"},      {"Noise", "noise"},       {"Square", "square"},
        {"Saw Up", "saw"},       {"Saw Down", "saw2"},     {"Sawtooth", "saw3"},
        {"Sine", "sine"},        {"Triangle", "triangle"}, {"S & H", "S&H"},
        {"s&h", "S&H"},          {"SnH", "S&H"},           {"Pulse", "default"},
        {"Rand Square", "Rand"}, {"", "default"},
    };
    for (const auto& [item, waveform] : rows)
    {
        EXPECT_EQ(NksMetadata::WaveformOfItem(item), waveform) << item;
    }
}

TEST(NksMetadataTest, NothingToListGivesAValidDocumentAndTheTwoHeadings)
{
    // Packs without knobs or parameters and without a controller: the outer structure has to be
    // complete even then, with its performance page named "Main".
    const std::optional<NksDocument> document =
        NksDocument::Decode(NksMetadata::PackDocument({}, {}));
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->mRecords.empty());
    ASSERT_EQ(document->mPerformance.size(), 1u);
    EXPECT_EQ(document->mPerformance[0].mName, "Main");
    EXPECT_TRUE(document->mPerformance[0].mParameters.empty());
    EXPECT_TRUE(document->mGroups.empty());
    EXPECT_EQ(NksMetadata::NavigationText({}), "# PERFORMANCE\n# GROUPS\n");
    std::vector<std::string> lines;
    ReadMenu(NksMetadata::NavigationMenu({}), "", lines);
    // The Performance submenu is present though empty, whereas no group submenu appears. After a
    // failed export the menu has no lines at all.
    EXPECT_EQ(lines, std::vector<std::string>{"Performance/"});
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
