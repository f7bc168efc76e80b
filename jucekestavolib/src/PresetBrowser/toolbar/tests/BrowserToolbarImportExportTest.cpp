/*
 * Tests the toolbar's export and import from the menu or dialog through to the files, the
 * catalogue rows and the message shown. A scripted file chooser stands in for the dialog and a
 * fixed clock makes the proposed names predictable. Bundles are written to a temporary folder by
 * the helpers here or by the toolbar itself, then read back or imported. Most checks compare the
 * state before and after, so each test takes its counts and paths before it acts.
 */
#include "Preset/PresetBundle.h"
#include "ToolbarPageTestSupport.h"
#include "Vocabulary/ProductTable.h"
#include "ZipFile.h"

#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>
#include <sstream>

namespace Kestavo::ToolbarTest
{
namespace
{
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using TestSupport::LogCapture;
using TestSupport::SignalRecorder;

/** 31 January 2024, 14:05 local time. */
std::time_t Deadline()
{
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so January is 0 while the day of the month is
    // written as it is.
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 31;
    local.tm_hour = 14;
    local.tm_min = 5;
    // A negative value lets mktime work out whether daylight saving applies, so the result is
    // right in any time zone the test runs in.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

juce::File FileOf(const fs::path& path)
{
    // The conversion names UTF-8 explicitly, as a plain char pointer given to juce::String is
    // taken for ASCII.
    return juce::File(juce::String::fromUTF8(path.string().c_str()));
}

/** The presets of a bundle as the library's reader gives them. */
std::vector<PresetData> ReadBundle(const fs::path& path, const fs::path& filesRoot)
{
    std::vector<PresetData> presets;
    std::vector<PresetDataId> failed;
    // These are EXPECT checks, so a failed read is reported and the caller still gets whatever was
    // read, possibly an empty list. Callers that index the result check its size first.
    EXPECT_TRUE(JuceKestavoLib::Import(path, presets, failed, nullptr, filesRoot)) << path;
    EXPECT_TRUE(failed.empty());
    return presets;
}

bool UnzipTestPasses(const fs::path& path)
{
    // An independent program judges the archive, so a mistake shared by the library's own writer
    // and reader would still show. The path stands in single quotes and may contain spaces but no
    // single quote. Without unzip on the search path the command fails and the answer is false.
    const std::string command = "unzip -tq '" + path.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

/** A zip holding the presets' archives under the given entry names. */
void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, PresetData>>& entries)
{
    zip::ZipFile zip;
    // The binding copies each pair, so the caller's presets stay as given even if saving alters
    // the copy.
    for (auto [name, preset] : entries)
    {
        std::stringstream stream;
        preset.SaveToArchiveStream(stream);
        // A failed ASSERT leaves just this helper: nothing is written to disk and the calling test
        // goes on without its bundle.
        ASSERT_TRUE(zip.AddFile(name, stream)) << name;
    }
    std::ofstream out(path, std::ios::binary);
    zip.Save(out);
}

// Adds to the page fixture a fixed clock, a scratch folder and ways to look at the catalogue and
// the library folder directly, without going through the toolbar.
class ToolbarImportExportTest : public ToolbarPageTest
{
protected:
    void BuildWithClock(const std::string& attributes = "")
    {
        BuildPage(attributes);
        // The page has to be built first, since the clock is set on its toolbar. From then on each
        // date suffix is 20240131_14h05.
        mToolbar->mClock = [] { return Deadline(); };
    }

    /** A fixture preset read from its file, renamed into another bank. */
    PresetData PresetFor(const std::string& source, const std::string& name,
                         const std::string& bank)
    {
        // The source must be among the current result rows, as its row number is used as an index
        // without a check.
        const int32_t row = mPage.RowOf(source);
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(
            mPage.Model().mResultRows[static_cast<size_t>(row)].path, preset, 3));
        preset.id.name = name;
        preset.id.pack = bank;
        // Marks the copy as a user preset whatever the source was, so a factory fixture can serve
        // as a source too.
        preset.id.isFactory = false;
        return preset;
    }

    std::vector<std::string> RowsNamed(const std::string& name)
    {
        // Matches by prefix, so a second copy stored under a longer name is counted as well. The
        // name goes into the SQL as it is and must hold no quote or wildcard.
        return ColumnOf("SELECT name FROM Preset_Id WHERE name LIKE '" + name + "%' ORDER BY name");
    }

    Texts ColumnOf(const std::string& sql)
    {
        Texts column;
        // at() throws on a row without columns instead of reading past its end.
        for (const auto& row : mPage.Catalogue().Query(sql))
            column.push_back(row.at(0));
        return column;
    }

    /** Every file below the presets root, relative. */
    std::set<std::string> LibraryFiles()
    {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(mPage.Catalogue().PresetsRoot()))
            if (entry.is_regular_file() && entry.path().filename() != "db.db3" &&
                entry.path().filename().string().rfind("db.db3", 0) != 0)
                files.insert(fs::relative(entry.path(), mPage.Catalogue().PresetsRoot()).string());
        return files;
    }

    TestSupport::TempFolder mDisk;
};

TEST(ToolbarDateSuffixTest, TheSuffixIsTheLocalTimeToTheMinute)
{
    // The month comes out counted from one and the fields are padded: tm_mon 0 becomes 01 and
    // minute 5 becomes 05.
    EXPECT_EQ(BrowserToolbarPreset::MakeDateSuffix(Deadline()), "20240131_14h05");
    // A time the calendar cannot hold gives zero fields.
    EXPECT_EQ(BrowserToolbarPreset::MakeDateSuffix(std::numeric_limits<std::time_t>::max()),
              "00000000_00h00");
}

TEST_F(ToolbarImportExportTest, ExportPresetProposesTheNameAndWritesTheBundleWithPresentValues)
{
    BuildWithClock();
    MakeCurrent("Pad 1");
    bool waitShown = false;
    const fs::path target = mDisk.Path() / "out" / "mine.bundle";
    fs::create_directories(target.parent_path());
    // This runner takes the dialog's place, so its body runs at the moment the dialog would be
    // open. That is the only point where the wait message can be seen, as it is gone once the
    // export returns.
    mToolbar->SetFileChooserRunner(
        [&](const JuceKestavoLib::DeclarativeUI::FileChooserRequest& request)
        {
            waitShown = mMessage->isVisible() && Title() == "Export Preset" &&
                        Message() == "Exporting , please wait . . ." && !MessageButtonShown(0);
            EXPECT_EQ(request.title, "Export Preset User/Strings/Pad 1");
            EXPECT_EQ(request.start.getFileName(), "Veltrane_Preset_Pad 1_20240131_14h05");
            EXPECT_EQ(request.filter, "*") << "no extensions: any file";
            EXPECT_EQ(request.flags, 134);
            return juce::Array<juce::File>{FileOf(target)};
        });
    OpenSettings("Export/Export Preset...");
    // The flag is set in the runner alone, so this also proves that the chooser was asked at all.
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(mMessage->isVisible());
    ASSERT_TRUE(fs::exists(target));
    EXPECT_TRUE(UnzipTestPasses(target));
    const std::vector<PresetData> read = ReadBundle(target, mDisk.Path() / "files");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].id.name, "Pad 1");
    // The bundle must match the manager's full present data, not merely the values in the preset's
    // file.
    EXPECT_EQ(read[0].parameters, mPage.Manager().GetFullPresetData().parameters);
    ASSERT_FALSE(mPage.Manager().mUsageEvents.empty());
    const auto& event = mPage.Manager().mUsageEvents.back();
    EXPECT_EQ(event.mCategory, "Preset");
    EXPECT_EQ(event.mEvent, "Export");
    EXPECT_THAT(event.mContent, HasSubstr("\"preset_name\":\"Pad 1\""));

    // The next dialog starts in the folder chosen last; a cancel writes nothing.
    mChooser.AnswerCancel();
    mToolbar->SetFileChooserRunner(mChooser.Runner());
    mToolbar->ExportPreset();
    ASSERT_EQ(mChooser.Requests().size(), 1u);
    EXPECT_EQ(mChooser.Requests()[0].start.getParentDirectory(), FileOf(target.parent_path()));
    EXPECT_FALSE(mMessage->isVisible());
    // The one entry is the bundle of the first export, so the cancelled one added nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), {}), 1);
}

TEST_F(ToolbarImportExportTest, ExportBankCollectsTheBanksPresetsInQueryOrder)
{
    BuildWithClock(R"(extension="vtp" backup-extension="vtpb")");
    MakeCurrent("Pad 2");
    // The dialog answers the typed name: the bundle gets the preset files' extension.
    const fs::path target = mDisk.Path() / "strings.bundle.vtp";
    mChooser.Answer({FileOf(mDisk.Path() / "strings.bundle")});
    OpenSettings("Export/Export Bank/Strings");
    EXPECT_FALSE(fs::exists(mDisk.Path() / "strings.bundle"));
    ASSERT_EQ(mChooser.Requests().size(), 1u);
    const auto& request = mChooser.Requests()[0];
    EXPECT_EQ(request.title, "Export Bank User/Strings");
    EXPECT_EQ(request.start.getFileName(), "Veltrane V2_Bank_Strings_20240131_14h05");
    EXPECT_EQ(request.filter, "*.vtp;*.vtpb");
    EXPECT_EQ(request.flags, 134);
    EXPECT_TRUE(UnzipTestPasses(target));
    // The same query that defines the bank's contents gives the expected list, and the names are
    // compared in order, so a bundle with the right presets in another order fails.
    const auto expected =
        mPage.Controller().GetPresetsByTypesAndPacks(2, "Strings", 1, "", 12, "", {}, false);
    Texts names;
    for (const PresetData& preset : ReadBundle(target, mDisk.Path() / "files"))
        names.push_back(preset.id.name);
    Texts expectedNames;
    for (const PresetDataId& identity : expected)
        expectedNames.push_back(identity.name);
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(names.size(), 2u) << "user presets only";
    EXPECT_EQ(mPage.Manager().mUsageEvents.back().mEvent, "Export Bank");
    EXPECT_EQ(mPage.Manager().mUsageEvents.back().mContent, "\"Strings\"");

    // In sound-design mode the factory preset of the bank joins.
    mPage.Manager().SetSoundDesignMode(true);
    // With the first bundle gone, the three presets read below can come from the second export
    // alone.
    fs::remove(target);
    mChooser.Answer({FileOf(target)});
    // This time the answered name already ends in ".vtp", so it must be used unchanged.
    mToolbar->ExportBank("Strings");
    EXPECT_FALSE(fs::exists(mDisk.Path() / "strings.bundle.vtp.vtp")) << "no second extension";
    EXPECT_EQ(ReadBundle(target, mDisk.Path() / "files").size(), 3u);
}

TEST_F(ToolbarImportExportTest, AnExportIntoAFolderThatCannotBeMadeShowsTheLibrarysError)
{
    BuildWithClock();
    MakeCurrent("Pad 1");
    const std::string blocker = mDisk.Write("blocker", "a file, not a folder");
    // The parent path runs through a regular file, so creating the folder "inside" is bound to
    // fail.
    const fs::path target = fs::path(blocker) / "inside" / "out.bundle";
    mChooser.Answer({FileOf(target)});
    mToolbar->ExportPreset();
    ASSERT_TRUE(mMessage->isVisible());
    EXPECT_EQ(Title(), "Error");
    EXPECT_THAT(Message(), HasSubstr("Cannot create folder"));
    EXPECT_FALSE(fs::exists(target));
    // The single entry is the blocker itself: neither a partial bundle nor a folder remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(mDisk.Path()), {}), 1) << "nothing left";
    // The last folder moved to the chosen one even so.
    EXPECT_EQ(mToolbar->mLastFolder, FileOf(target.parent_path()));
}

TEST_F(ToolbarImportExportTest, TheImportDialogAsksForPresetsAndPlaylists)
{
    BuildWithClock(R"(extension="vtp" backup-extension="vtpb")");
    mChooser.AnswerCancel();
    OpenSettings("Import...");
    ASSERT_EQ(mChooser.Requests().size(), 1u);
    EXPECT_EQ(mChooser.Requests()[0].title, "Import");
    EXPECT_EQ(mChooser.Requests()[0].filter, "*.kplst;*.vtp;*.vtpb;*.zip");
    EXPECT_EQ(mChooser.Requests()[0].flags, 5);
    EXPECT_FALSE(mMessage->isVisible());
    mPage.Manager().SetSoundDesignMode(true);
    // The second request comes in sound-design mode, where the flags grow by 16, from 5 to 21.
    // Both requests stay recorded, hence index 1.
    mToolbar->ImportFromDialog(mPage.Controller().mImportWildcard);
    EXPECT_EQ(mChooser.Requests()[1].flags, 21);
}

TEST_F(ToolbarImportExportTest, SysexFilesEndInTheirMessageAndLookalikesArePresets)
{
    BuildWithClock();
    MakeCurrent("Pad 1");
    const std::string sysex = mDisk.Write("SONG.SYX", "\xF0\x41\x10\xF7");
    // The extension is in capitals here, so it has to be recognised regardless of case.
    EXPECT_FALSE(mToolbar->Import(sysex));
    EXPECT_TRUE(mMessage->isVisible());
    EXPECT_EQ(Title(), "Error");
    EXPECT_EQ(Message(), "The Sysex file could not be converted.");
    mMessage->CloseComponent();
    // ".syx2" and ".sy" are preset files.
    const std::string source = mPage.Paths()[2];
    // One extension is longer than ".syx" and the other shorter, so a test for a mere prefix in
    // either direction would be caught.
    for (const char* extension : {".syx2", ".sy"})
    {
        SCOPED_TRACE(extension);
        const fs::path copy = mDisk.Path() / (std::string("lead") + extension);
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
        const size_t before = RowsNamed("Lead 1").size();
        mToolbar->Import(copy.string());
        EXPECT_FALSE(mMessage->isVisible()) << Message();
        // Both rounds import the same preset, so the count is taken anew each time: the second
        // round must add a row beside the first one's.
        EXPECT_EQ(RowsNamed("Lead 1").size(), before + 1);
        mMessage->CloseComponent();
    }
}

TEST_F(ToolbarImportExportTest, TwoFilesInSoundDesignModeImportTheSecondAfterTheFirstFails)
{
    BuildWithClock();
    mPage.Manager().SetSoundDesignMode(true);
    const std::string junk = mDisk.Write("first/junk.vtp", "not a preset at all");
    const fs::path bundle = mDisk.Path() / "second" / "good.bundle";
    fs::create_directories(bundle.parent_path());
    WriteZip(bundle,
             {{"Veltrane V2/User/Brand New/Fresh", PresetFor("Pad 1", "Fresh", "Brand New")}});
    // The order matters: the unreadable file comes first, so finding "Fresh" afterwards shows that
    // its failure did not end the import.
    mChooser.Answer({FileOf(junk), FileOf(bundle)});
    mToolbar->ImportFromDialog(mPage.Controller().mImportWildcard);
    EXPECT_EQ(RowsNamed("Fresh"), Texts{"Fresh"});
    EXPECT_TRUE(mMessage->isVisible());
    // One success out of two must not be reported as a full success.
    EXPECT_NE(Message(), "Presets imported successfully.");
    // The two files lie in different folders, and the one of the last file is remembered.
    EXPECT_EQ(mToolbar->mLastFolder, FileOf(bundle.parent_path()));
}

TEST_F(ToolbarImportExportTest, ABundleOfTwoBanksSelectsThemAndLoadsNothing)
{
    BuildWithClock();
    MakeCurrent("Pad 1");
    // Kept to show later that a bundle of several presets leaves the current one loaded.
    const std::string current = mPage.Manager().GetCurrentPresetPath();
    const fs::path bundle = mDisk.Path() / "two.bundle";
    WriteZip(bundle, {{"Veltrane V2/User/Bank A/One", PresetFor("Pad 1", "One", "Bank A")},
                      {"Veltrane V2/User/Bank A/Two", PresetFor("Pad 2", "Two", "Bank A")},
                      {"Veltrane V2/User/Bank B/Three", PresetFor("Lead 1", "Three", "Bank B")}});
    LogCapture log(LogLevel::Info);
    mChooser.Answer({FileOf(bundle)});
    SignalRecorder signals;
    signals.Connect(*mToolbar, {"ImportSuccessful"}, {});
    // Counted before the search text is set, so that the final comparison is between two
    // unfiltered lists.
    const size_t rowsBefore = mPage.Model().mResultRows.size();
    // A search typed before would hide what came in.
    mPage.Controller().SetSearchText("Nothing of the bundle");
    mToolbar->ImportFromDialog(mPage.Controller().mImportWildcard);
    EXPECT_EQ(mPage.Model().mSearchText, "");
    std::vector<std::string> selection = mPage.Controller().mPacksController.GetSelection();
    std::sort(selection.begin(), selection.end());
    Texts banks = ColumnOf(
        "SELECT DISTINCT p.name FROM Packs p JOIN Preset_Id pi ON pi.pack = p.key_id WHERE "
        "pi.name IN ('One', 'Two', 'Three') ORDER BY p.name");
    // The import keeps a batch together in one bank: the selection is the bank it went to.
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
    // Both lists are sorted and free of duplicates by now, so the comparison does not depend on
    // the order of selection.
    EXPECT_EQ(selection, banks);
    EXPECT_FALSE(banks.empty());
    EXPECT_EQ(mPage.Manager().GetCurrentPresetPath(), current) << "nothing loaded";
    EXPECT_FALSE(log.Contains("+ preset One"));
    // The success popup; its "Ok" emits the signal.
    ASSERT_TRUE(mMessage->isVisible());
    // An ASSERT, because banks[0] is read next and would be out of range for an empty list.
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(Message(),
              "Presets imported successfully.\nThey are in the bank \"" + banks[0] + "\".")
        << "the message says where they went";
    KeepShot("toolbar_import_success.png");
    ClickMessageButton(0);
    EXPECT_EQ(signals.mFired, Texts{"ImportSuccessful"});
    EXPECT_FALSE(mMessage->isVisible());
    // The import left its bank selected, which restricts the rows. Clearing that selection shows
    // the whole list again, now three rows longer.
    mPage.Controller().mPacksController.SetSelection({}, false);
    mPage.Controller().RefreshResults(true, false);
    EXPECT_EQ(mPage.Model().mResultRows.size(), rowsBefore + 3);
}

TEST_F(ToolbarImportExportTest, ABundleOfOnePresetOfThisInstrumentLoadsIt)
{
    BuildWithClock();
    MakeCurrent("Pad 1");
    const fs::path bundle = mDisk.Path() / "one.bundle";
    WriteZip(bundle, {{"Veltrane V2/User/Solo/Lonely", PresetFor("Lead 1", "Lonely", "Solo")}});
    LogCapture log(LogLevel::Info);
    // Import is called directly, without the dialog. A lone preset is loaded at once, which the
    // log line shows, and no success message appears.
    EXPECT_TRUE(mToolbar->Import(bundle.string()));
    EXPECT_TRUE(log.Contains("+ preset Lonely"));
    EXPECT_FALSE(mMessage->isVisible());
}

TEST_F(ToolbarImportExportTest, BadImportFilesAreRefusedAndChangeNothing)
{
    BuildWithClock();
    MakeCurrent("Pad 1");
    fs::create_directories(mDisk.Path() / "a folder.vtp");
    const std::string empty = mDisk.Write("empty.vtp", "");
    const std::string junk = mDisk.Write("junk.vtp", "PK but not really a preset");
    const fs::path escaping = mDisk.Path() / "escaping.bundle";
    // Both the entry name and the preset's own name and bank try to climb out with "..", so
    // neither may be used as a path. The last check of the test looks for the folder this would
    // create beside the presets root.
    WriteZip(escaping,
             {{"Veltrane V2/User/../../../Outside/Evil", PresetFor("Pad 1", "../../Evil", "..")}});
    PresetData newer = PresetFor("Pad 1", "Future", "Later");
    // A preset that claims a later instrument version is refused even though its file is well
    // formed.
    newer.id.instrumentVersion = "99.0";
    const fs::path future = mDisk.Path() / "future.vtp";
    ASSERT_TRUE(PresetData::WritePresetFile(future, newer));
    // Files and rows are recorded before the loop and compared after it, so one stray write by any
    // of the five imports would show.
    const std::set<std::string> filesBefore = LibraryFiles();
    const std::string rowsBefore = mPage.Catalogue().Scalar("SELECT COUNT(*) FROM Preset_Id");
    for (const std::string& path : {(mDisk.Path() / "a folder.vtp").string(), empty, junk,
                                    escaping.string(), future.string()})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(mToolbar->Import(path));
        EXPECT_TRUE(mMessage->isVisible());
        EXPECT_EQ(Title(), "Error");
        EXPECT_THAT(Message(), HasSubstr("An error occured while importing " + path));
        // Closed in each round, so that the visibility check of the next path cannot be met by the
        // message of this one.
        mMessage->CloseComponent();
    }
    EXPECT_EQ(mPage.Catalogue().Scalar("SELECT COUNT(*) FROM Preset_Id"), rowsBefore);
    EXPECT_EQ(LibraryFiles(), filesBefore);
    EXPECT_FALSE(fs::exists(mPage.Catalogue().PresetsRoot().parent_path() / "Outside"));
}

TEST_F(ToolbarImportExportTest, PresetsInErrorAreListedInTheDetails)
{
    BuildWithClock();
    const fs::path bundle = mDisk.Path() / "mixed.bundle";
    WriteZip(bundle, {{"Veltrane V2/User/Good/Fine", PresetFor("Pad 1", "Fine", "Good")},
                      {"Veltrane V2/User/Bad/a", PresetFor("Pad 1", "bad/name", "Bad")},
                      {"Veltrane V2/User/Bad/b", PresetFor("Pad 2", "worse\\name", "Bad")}});
    SignalRecorder signals;
    signals.Connect(*mToolbar, {"ImportSuccessful"}, {});
    // One preset in error is enough for false, although "Fine" is sound.
    EXPECT_FALSE(mToolbar->Import(bundle.string()));
    ASSERT_TRUE(mMessage->isVisible());
    EXPECT_EQ(Title(), "Error");
    EXPECT_EQ(Message(), "An error occured while importing " + bundle.string() +
                             ". List of preset in error :");
    // The names in error stand one to a line, apart from the message, which gives only the path of
    // the bundle.
    EXPECT_THAT(Details(), HasSubstr("bad/name\n"));
    EXPECT_TRUE(mMessage->GetDetails()->isVisible());
    KeepShot("toolbar_import_errors.png");
    ClickMessageButton(0);
    // The signal is emitted after "Ok" on this error message as well, so its receivers also hear
    // of a partly failed import.
    EXPECT_EQ(signals.mFired, Texts{"ImportSuccessful"});
    // The details box hides again for a message without details.
    mToolbar->ShowMessage("Info", "plain");
    EXPECT_FALSE(mMessage->GetDetails()->isVisible());
}

/** Playlists that import by running the message loop, calling `mDuringWait` meanwhile. */
class WaitingPlaylists : public JuceKestavoLib::PlaylistController
{
public:
    explicit WaitingPlaylists(JuceKestavoLib::PresetBrowserController* owner)
        : PlaylistController(owner->mModel, nullptr, owner, true)
    {
    }

    bool ImportAndWait(const std::string& path) override
    {
        mPaths.push_back(path);
        // The loop runs both before and after the callback. Pending messages are thus delivered
        // while the import is still under way, and again after whatever the callback did, such as
        // deleting the toolbar.
        SaveTest::RunFor(20);
        if (mDuringWait)
            mDuringWait();
        SaveTest::RunFor(20);
        return mAnswer;
    }

    // Empty by default, in which case the import simply waits.
    std::function<void()> mDuringWait;
    bool mAnswer = true;
    Texts mPaths;
};

TEST_F(ToolbarImportExportTest, PlaylistImportsWaitWithTheMenusClosedAndSurviveTheToolbar)
{
    BuildWithClock();
    const std::string playlist = mDisk.Write("Live.kplst", "{}");
    // A file that is no zip does not import.
    LogCapture log;
    EXPECT_FALSE(mToolbar->Import(playlist));
    EXPECT_EQ(Message(), "An error occured while importing " + playlist);
    EXPECT_TRUE(log.Contains("playlist", LogLevel::Error, "An error occured while importing "));
    mMessage->CloseComponent();

    auto owned = std::make_unique<WaitingPlaylists>(&mPage.Controller());
    // The controller takes over ownership below; this reference stays usable until the previous
    // playlist controller is put back.
    WaitingPlaylists& playlists = *owned;
    std::unique_ptr<JuceKestavoLib::PlaylistController> previous =
        std::move(mPage.Controller().mPlaylistController);
    mPage.Controller().mPlaylistController = std::move(owned);
    int menus = 0;
    playlists.mDuringWait = [&]
    {
        // The chooser counts the menus that would have opened and answers 0, so that no real menu
        // blocks the test.
        mToolbar->mMenuChooser = [&menus](const juce::PopupMenu&)
        {
            ++menus;
            return 0;
        };
        mToolbar->ShowSettingsMenu();
        mToolbar->ShowPresetInfoMenu();
    };
    mChooser.Answer({FileOf(playlist)});
    mToolbar->ImportFromDialog(mPage.Controller().mImportWildcard);
    // The later call to ShowSettingsMenu raises the count to 1 with the same chooser, which proves
    // that the zero came from the wait and not from a chooser that was never asked.
    EXPECT_EQ(menus, 0) << "no menu during the wait";
    EXPECT_EQ(playlists.mPaths, Texts{playlist});
    EXPECT_EQ(Message(), "Presets imported successfully.");
    mToolbar->ShowSettingsMenu();
    EXPECT_EQ(menus, 1);

    // The toolbar deleted during the wait is not touched afterwards.
    playlists.mDuringWait = [this] { mPage.Root().DeleteAllSmartChildren(); };
    // A SafePointer turns null when its component is deleted, so it can be tested after the import
    // where a raw pointer could not.
    juce::Component::SafePointer<juce::Component> toolbar(mToolbar);
    mChooser.Answer({FileOf(playlist)});
    mToolbar->ImportFromDialog(mPage.Controller().mImportWildcard);
    EXPECT_EQ(toolbar, nullptr);
    // The fixture's pointer would otherwise still hold the address of the deleted toolbar.
    mToolbar = nullptr;
    // Putting the old controller back destroys the waiting one, together with its callback that
    // captures this test.
    mPage.Controller().mPlaylistController = std::move(previous);
}

TEST_F(ToolbarImportExportTest, AnExportedPlaylistImportsThroughTheDialog)
{
    BuildWithClock();
    JuceKestavoLib::PlaylistController& playlists = *mPage.Controller().mPlaylistController;
    std::string name = "Gig";
    std::string error;
    ASSERT_TRUE(playlists.CreatePlaylist(name, error, false, {})) << error;
    // The row used for the export is taken from the loaded list, so the new playlist has to be
    // read in first.
    playlists.LoadPlaylistRows();
    const fs::path archive = mDisk.Path() / "Gig.kplst";
    ASSERT_TRUE(playlists.Export(playlists.GetPlaylistRow("Gig"), archive.string(), "Gig"));
    // Once the playlist is deleted and the list confirmed empty, "Gig" can come back only through
    // the archive.
    ASSERT_TRUE(playlists.DeletePlaylist("Gig"));
    playlists.LoadPlaylistRows();
    ASSERT_TRUE(playlists.GetPlaylistNames().empty());

    LogCapture log;
    mChooser.Answer({FileOf(archive)});
    mToolbar->ImportFromDialog(mPage.Controller().mImportWildcard);
    // Checks that no failure is reported rather than expecting one exact text, and prints the log
    // if it is.
    EXPECT_THAT(Message(), ::testing::Not(HasSubstr("An error occured while importing")))
        << log.Dump();
    // The rows are not reloaded here, so the import itself must have brought the list up to date.
    EXPECT_EQ(playlists.GetPlaylistNames(), Texts{"Gig"});
    EXPECT_TRUE(fs::is_regular_file(mPage.Catalogue().PresetsRoot() / "Veltrane V2" / "Playlists" /
                                    "Gig" / "Gig.json"));
}
} // namespace
} // namespace Kestavo::ToolbarTest
