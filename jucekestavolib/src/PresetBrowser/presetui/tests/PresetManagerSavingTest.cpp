// Saving through the preset manager on a real presets root and a real catalogue: the save
// checks, the saved files read back and their rows queried, refused names and places, the bundle
// export checked with unzip, and the temporary files.
#include "CatalogueFixture.h"
#include "LogCapture.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "PresetsRootBuilder.h"
#include "RecordingParamWrapper.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "ZipFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <sstream>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;
using TestSupport::CatalogueFixture;
using TestSupport::LogCapture;
using TestSupport::PresetsRootBuilder;
using TestSupport::RecordingWrapper;
using Rows = CatalogueFixture::Rows;

/** A browser controller that records its refilters. */
class SavingBrowser : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    // Recording replaces the real work, since the base method is not called. In the tests a single
    // save leaves one `false` here and an import leaves one `true`, however many presets it holds.
    void Refilter(bool refilterResults) override { mRefilters.push_back(refilterResults); }

    // One entry for each call, in call order. It is never reset by itself, so a test that saves
    // first and then measures an import has to clear it in between.
    std::vector<bool> mRefilters;
};

/** The browser's real playlist controller, its current entry the preset file at `path` (none
    for an empty path). */
std::unique_ptr<PlaylistController> OneSongPlaylist(PresetBrowserController* browser,
                                                    const std::string& path)
{
    // The controller works on the browser's own model and is filled by hand, so no playlist has to
    // be loaded from disk.
    auto playlists = std::make_unique<PlaylistController>(browser->mModel, nullptr, browser, true);
    PlaylistEntry header;
    header.isSongHeader = true;
    header.song.name = "Song 1";
    header.song.position = 0;
    PlaylistEntry entry;
    entry.preset.name = "Glass";
    entry.preset.position = 0;
    entry.preset.filePath = path;
    playlists->entries = {header, entry};
    // Index 0 is the song header and index 1 the preset, so 1 makes the preset current. An empty
    // path gives -1, the state in which no entry is current.
    playlists->current = path.empty() ? -1 : 1;
    return playlists;
}

/** A manager on a test presets root, its mode set by the test and its change bracket recorded. */
class SavingManager : public PresetManagerBase
{
public:
    SavingManager()
        : PresetManagerBase(nullptr)
    {
    }

    // Answers from the field on each call, so a test can change the mode halfway through, as the
    // factory bank import does.
    bool IsSoundDesignMode() const override { return mSoundDesign; }

    // Only the call is noted, so the order of begin and end can be compared, and an empty log
    // proves that a failed save never opened the bracket.
    void BeginPresetLoadUndo(std::int32_t) override { mLog.push_back("BeginPresetChange"); }

    void EndPresetLoadUndo() override { mLog.push_back("EndPresetChange"); }

    // Replaces whatever the list held and ignores both the preset and the index, so each preset
    // asked about gets the same extra files.
    void AddAdditionalFiles(const PresetData&, std::vector<std::string>& files,
                            std::int32_t) override
    {
        files = mExtraFiles;
    }

    // Keeps pack images inside the test's own temporary folder, where a test can plant an image
    // before an import and look for it afterwards.
    fs::path GetPackImagesFolder() const override { return mPackImages; }

    void UseCatalogueFolder(const fs::path& folder) { SetCatalogueFolder(folder); }

    using PresetManagerBase::mCurrentPreset;

    // False stands for a user's save below the User folder, true for a save below the Factory
    // folder.
    bool mSoundDesign = false;
    std::vector<std::string> mLog;
    std::vector<std::string> mExtraFiles;
    fs::path mPackImages;
};

PresetData MakePreset(const std::string& name, const std::string& pack)
{
    return PresetsRootBuilder::MakePreset(name, pack, false);
}

// Wires a manager, a recording browser and a recording parameter wrapper to one temporary
// catalogue. Member order matters: the manager is declared after the GUI initialiser, the
// catalogue and the log capture, so it is destroyed before them and the browser it owns never
// outlives what it works on.
class PresetManagerSavingTest : public ::testing::Test
{
protected:
    // Browser and wrapper both take a pointer to the manager and are then handed over to it. The
    // raw pointers must be taken before the moves, because a moved-from `unique_ptr` is null.
    PresetManagerSavingTest()
    {
        auto browser = std::make_unique<SavingBrowser>(mCatalogue.CataloguePath(), &mManager,
                                                       std::vector<std::string>{"Veltrane V2"});
        mBrowser = browser.get();
        mManager.SetPresetBrowserController(std::move(browser));
        mManager.UseCatalogueFolder(mCatalogue.PresetsRoot());
        // The folder is only named here, not created; tests that plant an image create it
        // themselves.
        mManager.mPackImages = mCatalogue.Folder().Path() / "packs";
        auto wrapper = std::make_unique<RecordingWrapper>(&mManager);
        mWrapper = wrapper.get();
        mManager.SetPresetParamWrapper(std::move(wrapper));
    }

    fs::path Root() const { return mCatalogue.PresetsRoot(); }

    std::int64_t PresetRows() { return mCatalogue.Count("Preset_Id"); }

    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // function that returns one. After a failed read the test therefore goes on with whatever
    // `read` holds, and later checks may fail as a consequence.
    static PresetData Read(const fs::path& path)
    {
        PresetData read;
        EXPECT_TRUE(PresetData::ReadPresetFile(path, read, 0)) << path;
        return read;
    }

    // Declared first so that JUCE's message handling is up before the browser is built and is shut
    // down only after everything else is gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    CatalogueFixture mCatalogue{CatalogueFixture::kDeferOpen};
    LogCapture mCapture;
    SavingManager mManager;
    // Borrowed: the manager owns the browser, so this pointer is valid only as long as `mManager`
    // keeps it. The same holds for the wrapper below.
    SavingBrowser* mBrowser = nullptr;
    RecordingWrapper* mWrapper = nullptr;
};

struct ValidationCase
{
    const char* label;
    std::string name;
    std::string designer;
    std::string pack;
    std::string type;
    bool soundDesign;
    ValidationResult expected;
};

// The first four rows leave exactly one field empty. The two FACTORY rows belong together: in user
// mode the reserved name is refused, while in sound-design mode the bank passes and the slash in
// "Gl/ass" is what gets refused, which shows that the bank check was really skipped.
const ValidationCase kValidationCases[] = {
    {"NoName",
     "",
     "Anna",
     "Mine",
     "Pad",
     false,
     {false, "Missing information", "Preset's name is mandatory"}},
    {"NoDesigner",
     "Glass",
     "",
     "Mine",
     "Pad",
     false,
     {false, "Missing information", "Author's name is mandatory"}},
    {"NoBank",
     "Glass",
     "Anna",
     "",
     "Pad",
     false,
     {false, "Missing information", "Bank's name is mandatory"}},
    {"NoType",
     "Glass",
     "Anna",
     "Mine",
     "",
     false,
     {false, "Missing information", "Type's name is mandatory"}},
    {"FactoryBank",
     "Glass",
     "Anna",
     "FACTORY",
     "Pad",
     false,
     {false, "Reserved bank name", "FACTORY is a reserved bank name"}},
    {"FactoryBankInSoundDesign",
     "Gl/ass",
     "Anna",
     "FACTORY",
     "Pad",
     true,
     {false, "Action canceled", "This preset name is not allowed."}},
    {"BankWithSpace",
     "Glass",
     "Anna",
     " Drums",
     "Pad",
     false,
     {false, "Action canceled", "This bank name cannot start or end with a space."}},
    {"PresetWithDot",
     "Glass.",
     "Anna",
     "Mine",
     "Pad",
     false,
     {false, "Action canceled", "This preset name cannot start or end with a dot."}},
    {"Valid", "Glass", "Anna", "Mine", "Pad", false, {true, "", ""}},
};

// Derives from the plain parameter base and not from the saving fixture, because the check needs
// no catalogue, browser or files.
class ValidatePresetSaveTest : public ::testing::TestWithParam<ValidationCase>
{
};

// The manager has no browser, wrapper or catalogue folder, so the answer can rest only on the
// identity and the mode. Title and message are both compared because several rows share a title
// and only the message tells which check answered.
TEST_P(ValidatePresetSaveTest, TheFirstFailingCheckAnswers)
{
    const ValidationCase& row = GetParam();
    SavingManager manager;
    manager.mSoundDesign = row.soundDesign;
    PresetDataId identity;
    identity.name = row.name;
    identity.soundDesigner = row.designer;
    identity.pack = row.pack;
    identity.type = row.type;
    const ValidationResult result = manager.ValidatePresetSave(identity);
    EXPECT_EQ(result.ok, row.expected.ok);
    EXPECT_EQ(result.title, row.expected.title);
    EXPECT_EQ(result.message, row.expected.message);
}

// The label becomes part of the test's name. GoogleTest accepts only letters, digits and
// underscores there and needs each name to be unique, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Checks, ValidatePresetSaveTest, ::testing::ValuesIn(kValidationCases),
                         [](const auto& row) { return std::string(row.param.label); });

struct SaveModeCase
{
    bool soundDesign;
    const char* relative;
    bool factory;
    const char* artist;
};

// The same preset, with the artist "Someone", is saved in both modes. User mode puts it below
// User, clears the factory flag and drops the artist; sound-design mode puts it below Factory,
// sets the flag and keeps the artist.
const SaveModeCase kSaveModes[] = {
    {false, "Veltrane V2/User/Mine/Glass", false, ""},
    {true, "Veltrane V2/Factory/Mine/Glass", true, "Someone"},
};

// The fixture already derives from `testing::Test`, so the parameter comes in through
// `WithParamInterface`; `TestWithParam` would bring in a second `Test` base.
class SaveModeTest : public PresetManagerSavingTest,
                     public ::testing::WithParamInterface<SaveModeCase>
{
};

TEST_P(SaveModeTest, ASaveWritesTheFileRecordsItsRowAndMakesItCurrent)
{
    const SaveModeCase& mode = GetParam();
    mManager.mSoundDesign = mode.soundDesign;
    // Live slot 1 is read back below as "Voice1_Cut". The value is set only in the wrapper, so
    // finding 0.375 in the file proves that the save took the live value and not one carried by
    // the preset passed in.
    mWrapper->mLive[1] = 0.375f;
    PresetData preset = MakePreset("Glass", "Mine");
    preset.id.artist = "Someone";

    ASSERT_TRUE(mManager.SaveCurrentPreset(preset, 0, true));

    const std::string path = mCatalogue.PresetPath(mode.relative);
    const PresetData read = Read(path);
    EXPECT_EQ(read.id.name, "Glass");
    EXPECT_EQ(read.id.isFactory, mode.factory);
    EXPECT_EQ(read.id.artist, mode.artist);
    ASSERT_EQ(read.parameters.count("Voice1_Cut"), 1u);
    EXPECT_FLOAT_EQ(read.parameters.at("Voice1_Cut"), 0.375f);
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Preset_Id WHERE file_path = '" + path + "'"),
              (Rows{{"Glass"}}));
    // One save asks for exactly one refilter.
    EXPECT_EQ(mBrowser->mRefilters, (std::vector<bool>{false}));
    EXPECT_EQ(mManager.GetCurrentPresetPath(), path);
    EXPECT_EQ(mManager.GetCurrentPreset()->id.name, "Glass");
    EXPECT_EQ(mManager.mLog, (std::vector<std::string>{"BeginPresetChange", "EndPresetChange"}));

    // The identity read back from the file leads to the file again, and changing the name alone
    // must make the lookup miss.
    PresetDataId saved = read.id;
    EXPECT_TRUE(mManager.PresetFileExists(saved));
    saved.name = "Other";
    EXPECT_FALSE(mManager.PresetFileExists(saved));
}

INSTANTIATE_TEST_SUITE_P(Modes, SaveModeTest, ::testing::ValuesIn(kSaveModes));

// The file has to be written before anything else changes: after the failure there is no row, no
// refilter, no new current preset and no opened change bracket.
TEST_F(PresetManagerSavingTest, AFailingWriteChangesNeitherCatalogueNorCurrentPreset)
{
    // A folder where the file belongs: the rename over it fails.
    const fs::path target = Root() / "Veltrane V2/User/Mine/Glass";
    // The inner folder keeps the target from being empty, so it can be neither replaced by a
    // rename nor cleared away by a plain remove. The last check confirms that it survived.
    fs::create_directories(target / "inside");

    EXPECT_FALSE(mManager.SaveCurrentPreset(MakePreset("Glass", "Mine"), 0, true));

    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error, "could not save to file "));
    EXPECT_EQ(PresetRows(), 0);
    EXPECT_TRUE(mBrowser->mRefilters.empty());
    EXPECT_EQ(mManager.GetCurrentPreset()->id.name, "");
    EXPECT_TRUE(mManager.mLog.empty());
    EXPECT_TRUE(fs::is_directory(target / "inside"));
}

struct BadNameCase
{
    const char* label;
    std::string name;
    std::string pack;
    const char* message;
};

// Two rows need care with C++ literals. The NUL name is given its length of 3, as it would
// otherwise end at the NUL and become the valid name "a". The control byte literal is split
// because "\x01b" would be read as a single hex escape that swallows the b.
const BadNameCase kBadNames[] = {
    {"SlashInName", "a/b", "Mine", "This preset name is not allowed."},
    {"DotDotName", "..", "Mine", "This preset name is not allowed."},
    {"NulInName", std::string("a\0b", 3), "Mine", "This preset name is not allowed."},
    {"ControlByteInName",
     "a\x01"
     "b",
     "Mine", "This preset name is not allowed."},
    {"DotDotPack", "Glass", "..", "This bank name is not allowed."},
    {"BackslashInPack", "Glass", "a\\b", "This bank name is not allowed."},
};

class BadNameTest : public PresetManagerSavingTest,
                    public ::testing::WithParamInterface<BadNameCase>
{
};

// Each bad name is tried on both writers, the one for the presets tree and the one for temporary
// files, and both have to refuse it.
TEST_P(BadNameTest, IsRefusedBeforeAnyFileIsWritten)
{
    const BadNameCase& row = GetParam();
    PresetData preset = MakePreset("Glass", "Mine");
    preset.id.name = row.name;
    preset.id.pack = row.pack;

    EXPECT_FALSE(mManager.SavePresetFileAndUpdatePresetList(preset, 0, false, false).ok);
    std::string path;
    EXPECT_FALSE(mManager.WritePresetToTempFile(path, preset));

    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error, row.message));
    // Not even the top folders may appear, so the refusal must come before any directory is
    // created. The third path catches a ".." bank that climbs out of the root.
    EXPECT_FALSE(fs::exists(Root() / "Veltrane V2"));
    EXPECT_FALSE(fs::exists(Root() / "tmp"));
    EXPECT_FALSE(fs::exists(Root().parent_path() / "Glass"));
    EXPECT_EQ(PresetRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, BadNameTest, ::testing::ValuesIn(kBadNames),
                         [](const auto& row) { return std::string(row.param.label); });

// For a playlist preset the target is the file path of the playlist's current entry, not a path
// built from the bank and name. The three stages give it a path outside the root, one inside, and
// no current entry at all.
TEST_F(PresetManagerSavingTest, APlaylistPresetGoesToItsSongsFileInsideTheRootOnly)
{
    PresetData preset = MakePreset("Glass", "Mine");
    preset.id.playlistPreset = 1;

    const fs::path outside = mCatalogue.Folder().Path() / "elsewhere" / "Glass";
    mBrowser->mPlaylistController = OneSongPlaylist(mBrowser, outside.string());
    EXPECT_FALSE(mManager.SavePresetFileAndUpdatePresetList(preset, 0, false, false).ok);
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error, "outside the presets root"));
    // The parent folder must be missing too: the place is checked before folders are made for it.
    EXPECT_FALSE(fs::exists(outside.parent_path()));

    const fs::path song = Root() / "Veltrane V2/Playlists/Live/Song 1/Glass";
    mBrowser->mPlaylistController = OneSongPlaylist(mBrowser, song.string());
    const PresetSaveResult saved =
        mManager.SavePresetFileAndUpdatePresetList(preset, 0, false, false);
    ASSERT_TRUE(saved.ok);
    // The returned path uses forward slashes, hence the generic form.
    EXPECT_EQ(saved.path, song.generic_string());
    EXPECT_EQ(Read(song).id.playlistPreset, 1);

    // Without a current entry there is no file to save to, so the save is refused and does not
    // fall back to the bank folder.
    mBrowser->mPlaylistController = OneSongPlaylist(mBrowser, "");
    EXPECT_FALSE(mManager.SavePresetFileAndUpdatePresetList(preset, 0, false, false).ok);
}

// The current preset is "Glass" and the list holds a "Glass" of the same bank, so that entry must
// carry the live value, here live slot 2, read back as "Voice1_Res".
TEST_F(PresetManagerSavingTest, AnExportHoldsTheCurrentPresetWithItsLiveValues)
{
    mManager.mCurrentPreset = MakePreset("Glass", "Mine");
    mWrapper->mLive[2] = 0.625f;
    const fs::path sample = mCatalogue.Folder().Path() / "bow.wav";
    // The length is given because the text contains NULs: 4 bytes "RIFF", 4 zero bytes and 4 bytes
    // "WAVE" make 12. Without it the string would stop after "RIFF" and the search for "WAVE"
    // below would fail.
    std::ofstream(sample, std::ios::binary) << std::string("RIFF\0\0\0\0WAVE", 12);
    mManager.mExtraFiles = {sample.string()};

    const fs::path zipPath = mCatalogue.Folder().Path() / "out.zip";
    const ExportResult result =
        mManager.ExportPresets(zipPath, {MakePreset("Other", "Mine"), MakePreset("Glass", "Mine")});
    ASSERT_TRUE(result.success) << result.message;
    // An independent tool tests the archive first, so a mistake shared by the zip class's writing
    // and reading cannot hide.
    EXPECT_EQ(TestSupport::RunTool("unzip", "-t '" + zipPath.string() + "'").mStatus, 0);

    std::ifstream in(zipPath, std::ios::binary);
    zip::ZipFile bundle;
    bundle.Load(in);
    const auto& files = bundle.GetFiles();
    // Inside the bundle the top folder has no "V2", unlike the folder on disk.
    ASSERT_EQ(files.count("Veltrane/User/Mine/Glass"), 1u);
    ASSERT_EQ(files.count("Veltrane/User/Mine/Other"), 1u);
    std::istringstream entry(files.at("Veltrane/User/Mine/Glass"));
    PresetData glass;
    glass.LoadFromArchiveStream(entry);
    ASSERT_EQ(glass.parameters.count("Voice1_Res"), 1u);
    EXPECT_FLOAT_EQ(glass.parameters.at("Voice1_Res"), 0.625f);
    // The sample travels inside the preset's own entry, so its bytes are searched for there and
    // not as a separate file in the bundle.
    EXPECT_NE(files.at("Veltrane/User/Mine/Glass").find("WAVE"), std::string::npos);
}

/** A two-part host preset whose parts are single presets of this instrument. */
PresetData MakeTwoPartPreset()
{
    PresetData preset = MakePreset("Duo", "Hosts");
    // The host's id differs from the 12 that the builder gives its presets, so a part written out
    // can be told from the host by its instrument id.
    preset.id.instrumentId = 60;
    preset.id.mode = PresetDataId::eMode_Multi;
    PresetDataId left = MakePreset("Left", "PartsA").id;
    PresetDataId right = MakePreset("Right", "PartsB").id;
    preset.children = {left, right};
    // One empty element for each child; the two lists have to stay the same length.
    preset.childParts = {{}, {}};
    return preset;
}

// The writers differ in where they put the file: the current preset and its slots go directly
// below tmp, while a given preset or a slot of a given file also gets a folder for its bank.
TEST_F(PresetManagerSavingTest, TemporaryFilesLandBelowTheRootsTmpFolder)
{
    mManager.mCurrentPreset = MakePreset("Glass", "Mine");
    std::string path;
    ASSERT_TRUE(mManager.WriteCurrentToTempFile(path));
    EXPECT_EQ(path, (Root() / "tmp" / "Glass").string());
    EXPECT_EQ(Read(path).id.name, "Glass");

    ASSERT_TRUE(mManager.WritePresetToTempFile(path, MakePreset("Airy", "Pads")));
    EXPECT_EQ(path, (Root() / "tmp" / "Pads" / "Airy").string());

    mManager.mCurrentPreset = MakeTwoPartPreset();
    // Slots count from 1: slot 1 is "Left" here, and slot 2 of the file below is "Right".
    ASSERT_TRUE(mManager.WriteSlotToTempFile(path, 1));
    EXPECT_EQ(path, (Root() / "tmp" / "Left").string());
    EXPECT_EQ(Read(path).id.instrumentId, 12);

    const fs::path file = Root() / "duo";
    PresetData duo = MakeTwoPartPreset();
    ASSERT_TRUE(PresetData::WritePresetFile(file, duo));
    ASSERT_TRUE(mManager.WriteFileSlotToTempFile(path, 2, file.string(), 0));
    EXPECT_EQ(path, (Root() / "tmp" / "PartsB" / "Right").string());
    EXPECT_EQ(Read(path).id.name, "Right");
    // A source file that does not exist is reported as false.
    EXPECT_FALSE(mManager.WriteFileSlotToTempFile(path, 2, (Root() / "missing").string(), 0));

    EXPECT_TRUE(mManager.RemoveTempFolder());
    EXPECT_FALSE(fs::exists(Root() / "tmp"));
    // A second removal finds no folder and answers false, so the result tells whether something
    // was removed.
    EXPECT_FALSE(mManager.RemoveTempFolder());
}

// With tmp being a link, following it would write into, or delete from, a folder outside the
// presets root. Both calls must refuse, and the link, its target and the file in it all stay.
TEST_F(PresetManagerSavingTest, ATmpLinkIsNeitherWrittenThroughNorRemoved)
{
    const fs::path elsewhere = mCatalogue.Folder().Path() / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep") << "x";
    fs::create_directory_symlink(elsewhere, Root() / "tmp");

    std::string path;
    EXPECT_FALSE(mManager.WritePresetToTempFile(path, MakePreset("Airy", "Pads")));
    EXPECT_FALSE(fs::exists(elsewhere / "Pads"));
    EXPECT_FALSE(mManager.RemoveTempFolder());
    EXPECT_TRUE(fs::exists(elsewhere / "keep"));
    EXPECT_TRUE(fs::is_symlink(Root() / "tmp"));
}

struct UniqueNameCase
{
    const char* label;
    std::vector<std::string> existing;
    std::string asked;
    std::string expected;
};

// A number after the last underscore is dropped before counting: "Pad_3" has the base "Pad",
// "Pad_1" is taken, so "Pad_2" results. "Pad_" and "Pad_x" have no number there, so the whole name
// is the base and a further underscore is added.
const UniqueNameCase kUniqueNames[] = {
    {"FreeNameStays", {"Pad_3"}, "Lead", "Lead"},
    {"CountsFromTheBase", {"Pad_3", "Pad_1"}, "Pad_3", "Pad_2"},
    {"TrailingUnderscoreIsPartOfTheBase", {"Pad_"}, "Pad_", "Pad__1"},
    {"TakenCandidatesAreSkipped", {"Pad_", "Pad__1"}, "Pad_", "Pad__2"},
    {"LettersAfterTheUnderscoreStay", {"Pad_x"}, "Pad_x", "Pad_x_1"},
};

class UniquePresetNameTest : public PresetManagerSavingTest,
                             public ::testing::WithParamInterface<UniqueNameCase>
{
};

TEST_P(UniquePresetNameTest, AvoidsEveryNameOfTheCatalogue)
{
    const UniqueNameCase& row = GetParam();
    // The taken names are saved in the bank "Other" while the new preset is for "Mine", so a clash
    // counts across banks and not just within one.
    for (const std::string& name : row.existing)
        ASSERT_TRUE(
            mManager.SavePresetFileAndUpdatePresetList(MakePreset(name, "Other"), 0, false, false)
                .ok);
    PresetDataId identity = MakePreset(row.asked, "Mine").id;
    mManager.MakeUniquePresetName(identity);
    EXPECT_EQ(identity.name, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Names, UniquePresetNameTest, ::testing::ValuesIn(kUniqueNames),
                         [](const auto& row) { return std::string(row.param.label); });

// The suffix has to fit into the 24 bytes. The full name is cut to 22 bytes plus "_1". In the
// accented name byte 22 is the first half of a character, so the cut moves back to 21 and the
// result has 23 bytes. "Strings" needs no cut, and a free name stays as it is.
TEST_F(PresetManagerSavingTest, AUniqueBankNameStaysWithinTwentyFourBytesAtACharacterBoundary)
{
    const std::string full = "Twenty Four Chars Banks!";
    // 21 ASCII bytes, then a two-byte character across the cut of 22 bytes.
    const std::string accented = std::string(21, 'A') + "\xC3\xA9" + "B";
    ASSERT_EQ(full.size(), 24u);
    for (const std::string& pack : {full, accented, std::string("Strings")})
        ASSERT_TRUE(
            mManager.SavePresetFileAndUpdatePresetList(MakePreset("Warm", pack), 0, false, false)
                .ok);

    std::string bank = full;
    mManager.MakeUniqueBankName(bank);
    EXPECT_EQ(bank, full.substr(0, 22) + "_1");
    bank = accented;
    mManager.MakeUniqueBankName(bank);
    EXPECT_EQ(bank, std::string(21, 'A') + "_1");
    bank = "Strings";
    mManager.MakeUniqueBankName(bank);
    EXPECT_EQ(bank, "Strings_1");
    bank = "Free";
    mManager.MakeUniqueBankName(bank);
    EXPECT_EQ(bank, "Free");
}

// Both presets name the taken bank "Strings" and must end up together in "Strings_1": the new name
// is chosen once for the import, not once for each preset.
TEST_F(PresetManagerSavingTest, AnImportIntoAnExistingPackRenamesItAndItsImageOnce)
{
    ASSERT_TRUE(
        mManager.SavePresetFileAndUpdatePresetList(MakePreset("Warm", "Strings"), 0, false, false)
            .ok);
    // Drops the refilter of the save above, so that the check below counts only the import's.
    mBrowser->mRefilters.clear();
    const fs::path packs = mManager.mPackImages;
    fs::create_directories(packs);
    std::ofstream(packs / "__Bank_Image", std::ios::binary) << "\x89PNG image";

    std::vector<PresetData> presets = {MakePreset("Warm", "Strings"),
                                       MakePreset("Airy", "Strings")};
    // Set on purpose: an import in user mode must clear the flag in the saved file.
    presets[0].id.isFactory = true;
    mManager.AddPresetsToDataBase(presets, false);

    for (const char* name : {"Warm", "Airy"})
    {
        const std::string path =
            mCatalogue.PresetPath(std::string("Veltrane V2/User/Strings_1/") + name);
        EXPECT_FALSE(Read(path).id.isFactory) << name;
        // One preset from the first save plus the two imported.
        EXPECT_EQ(mCatalogue.Count("Preset_Id"), 3);
    }
    // The import changes the caller's presets in place, so the new bank name can be read from them
    // afterwards.
    EXPECT_EQ(presets[0].id.pack, "Strings_1");
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Packs ORDER BY name"),
              (Rows{{"Strings"}, {"Strings_1"}}));
    EXPECT_EQ(mBrowser->mRefilters, (std::vector<bool>{true}));
    // The image is moved, not copied: the placeholder name is gone and the same bytes sit under
    // the bank's final name.
    EXPECT_FALSE(fs::exists(packs / "__Bank_Image"));
    EXPECT_EQ(TestSupport::TempFolder::Read(packs / "Strings_1.png"), "\x89PNG image");
    EXPECT_FALSE(mManager.mImporting);
}

// A refused preset is logged and skipped, so of the two only "Fine" is saved, and the import still
// ends with its one refilter.
TEST_F(PresetManagerSavingTest, AnImportGoesOnPastARefusedPresetAndAnUnsafeImageName)
{
    const fs::path packs = mManager.mPackImages;
    fs::create_directories(packs);
    std::ofstream(packs / "__Bank_Image", std::ios::binary) << "png";

    std::vector<PresetData> presets = {MakePreset("a/b", "Keys"), MakePreset("Fine", "Keys")};
    mManager.AddPresetsToDataBase(presets, false);
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error, "This preset name is not allowed."));
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error, "Import : could not save to file "));
    EXPECT_TRUE(fs::exists(Root() / "Veltrane V2/User/Keys/Fine"));
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 1);
    EXPECT_EQ(mBrowser->mRefilters, (std::vector<bool>{true}));

    EXPECT_TRUE(fs::exists(packs / "Keys.png"));

    std::ofstream(packs / "__Bank_Image", std::ios::binary) << "png";
    // Used as a file name, "x/y" would point into a folder "x". The preset is refused and the
    // image stays under its placeholder name, but the refilter still comes, so the record grows to
    // two.
    std::vector<PresetData> unsafe = {MakePreset("Warm", "x/y")};
    mManager.AddPresetsToDataBase(unsafe, false);
    EXPECT_TRUE(fs::exists(packs / "__Bank_Image"));
    EXPECT_FALSE(fs::exists(packs / "x"));
    EXPECT_EQ(mBrowser->mRefilters, (std::vector<bool>{true, true}));
}

// The reserved name is matched without regard to case. On the second pass the bank "User" already
// exists, yet the presets still go into it and not into a numbered copy.
TEST_F(PresetManagerSavingTest, AnImportThatNamesAFactoryBankGoesIntoTheBankUser)
{
    for (const char* bank : {"Factory", "fACTORY"})
    {
        std::vector<PresetData> presets = {MakePreset(std::string("Sneaky ") + bank, bank)};
        mManager.AddPresetsToDataBase(presets, false);
        EXPECT_EQ(presets[0].id.pack, "User");
        EXPECT_TRUE(fs::exists(Root() / "Veltrane V2/User/User" / (std::string("Sneaky ") + bank)))
            << bank;
        EXPECT_FALSE(fs::exists(Root() / "Veltrane V2/User" / bank)) << bank;
        EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Notice,
                                      std::string("Import : ") + bank +
                                          " is a reserved bank name, the presets go to the bank "
                                          "User"));
    }
    // In sound-design mode the import is the factory library's: the factory bank it names.
    mManager.mSoundDesign = true;
    std::vector<PresetData> factory = {MakePreset("Designed", "Factory")};
    mManager.AddPresetsToDataBase(factory, false);
    EXPECT_EQ(factory[0].id.pack, "Factory");
}

TEST_F(PresetManagerSavingTest, NoRoadSavesAUserPresetIntoAFactoryBanksName)
{
    // Below every road that saves (the save popup, the console, a part's save): the writer.
    for (const char* bank : {"Factory", "factory"})
    {
        EXPECT_FALSE(
            mManager.SavePresetFileAndUpdatePresetList(MakePreset("Glass", bank), 0, false, false)
                .ok);
        EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error,
                                      std::string(bank) + " is a reserved bank name"));
        // The refusal comes before the bank's folder is made, whichever way the name is spelled.
        EXPECT_FALSE(fs::exists(Root() / "Veltrane V2/User" / bank)) << bank;
    }
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 0);
}

TEST_F(PresetManagerSavingTest, ThePresetTheBrowserKnowsIsRead)
{
    // Saved first so that the browser has a row for this identity; the read must then find the
    // file through it.
    const PresetData warm = MakePreset("Warm", "Strings");
    ASSERT_TRUE(mManager.SavePresetFileAndUpdatePresetList(warm, 0, false, false).ok);
    const std::optional<PresetData> read = mManager.ReadPresetFromBrowser(warm.id);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->id.name, "Warm");
    // An exact comparison is fine, because 0.25 has an exact binary form.
    EXPECT_EQ(read->parameters.at("Bass Volume"), 0.25f);
    EXPECT_FALSE(mManager.ReadPresetFromBrowser(MakePreset("Cold", "Strings").id).has_value());
    // A manager that was never given a browser must answer with an empty result too, not fail.
    SavingManager alone;
    EXPECT_FALSE(alone.ReadPresetFromBrowser(warm.id).has_value());
}

// The bank "Keys" has an image but no presets yet, so its name counts as free and the preset goes
// to "Keys" unrenamed. The image file must still block the move: the old one keeps its bytes and
// the imported one stays under its placeholder name.
TEST_F(PresetManagerSavingTest, AnImportedImageNeverReplacesTheImageOfAnExistingBank)
{
    const fs::path packs = mManager.mPackImages;
    fs::create_directories(packs);
    std::ofstream(packs / "Keys.png", std::ios::binary) << "theirs";
    std::ofstream(packs / "__Bank_Image", std::ios::binary) << "imported";

    std::vector<PresetData> presets = {MakePreset("Fine", "Keys")};
    mManager.AddPresetsToDataBase(presets, false);
    EXPECT_TRUE(fs::exists(Root() / "Veltrane V2/User/Keys/Fine"));
    EXPECT_EQ(TestSupport::TempFolder::Read(packs / "Keys.png"), "theirs");
    EXPECT_EQ(TestSupport::TempFolder::Read(packs / "__Bank_Image"), "imported");
}

} // namespace
} // namespace Kestavo::JuceKestavoLib
