/*
 * Checks how presets are written to disk and read back, and where the preset folders are found.
 * Most tests write a preset below a temporary folder, read it back and compare values, raw bytes
 * or directory entries; failures are also checked through the captured log text. Reading with
 * flags 0 returns the stored identity, while eRead_CheckAgainstFileSystem corrects it from the
 * path in memory. Tests that look up the standard folders first redirect the data root through an
 * environment variable, which has to happen before the lookup because Resources is shared by the
 * whole process.
 */
#include "FifoProbe.h"
#include "LogCapture.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "Resources.h"
#include "TempFolder.h"
#include "Vocabulary/InstrumentVariationTable.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
// The variation index is set to 0 because reading fills in a missing one (-1); without it a preset
// read back could differ from the one written.
PresetData MakeFilePreset(const std::string& name, const std::string& pack)
{
    PresetData preset;
    preset.id.name = name;
    preset.id.pack = pack;
    preset.id.instrumentId = 12;
    preset.id.variationIndex = 0;
    preset.id.soundDesigner = "Kestavo";
    preset.parameters = {{"Cutoff", 0.25f}, {"Gain", 0.8f}};
    preset.stringParameters = {{"Label", "x"}};
    return preset;
}

// Counts direct children, folders included, without descending. The tests use it to prove that no
// temporary or stray file remains; the folder must exist, or the iterator throws.
std::size_t CountEntries(const fs::path& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

/** Points the per-user data root at a folder for the lifetime of the object; Resources is made
    afresh so it sees the root. */
class ScopedDataRoot
{
public:
    explicit ScopedDataRoot(const fs::path& root)
    {
        // The old value is copied into a string before setenv runs, since the pointer from getenv
        // may become invalid with that call.
        if (const char* previous = std::getenv("VELTRANE_DATA_ROOT"))
            mPrevious = previous;
        ::setenv("VELTRANE_DATA_ROOT", root.c_str(), 1);
        // Has to follow setenv: an instance made earlier would go on using the old root.
        Kestavo::Resources::ReleaseInstance();
    }

    // Restores the variable first and then drops the instance, so that the next test doesn't
    // inherit a root inside a temporary folder. The environment belongs to the whole process, so
    // two of these objects must not overlap on different threads.
    ~ScopedDataRoot()
    {
        if (mPrevious.empty())
            ::unsetenv("VELTRANE_DATA_ROOT");
        else
            ::setenv("VELTRANE_DATA_ROOT", mPrevious.c_str(), 1);
        Kestavo::Resources::ReleaseInstance();
    }

private:
    // Empty means that there was no value to restore, in which case the destructor removes the
    // variable.
    std::string mPrevious;
};
} // namespace

TEST(PresetFilesTest, WriteThenReadGivesAnEqualPreset)
{
    TempFolder temp;
    // None of these folders exists yet, so the write also has to create the parents.
    const fs::path path = temp.Path() / "Veltrane V2" / "User" / "Pads" / "Warm";
    PresetData preset = MakeFilePreset("Warm", "Pads");
    LogCapture capture;
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset)) << capture.Dump();
    EXPECT_TRUE(
        capture.Contains("preset", LogLevel::Notice, "save preset to file : " + path.string()));
    EXPECT_EQ(CountEntries(path.parent_path()), 1u); // no temporary file left

    PresetData back;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, back, 0));
    // Uses the preset's own operator!=, so this covers what that operator compares, not the raw
    // bytes of the file.
    EXPECT_FALSE(back != preset);
    EXPECT_TRUE(capture.Contains("+ preset Warm in bank Pads from file \"" + path.string() + "\""));
}

TEST(PresetFilesTest, OverwritingReplacesTheFileAndKeepsItsMode)
{
    TempFolder temp;
    const fs::path path = temp.Path() / "User" / "Pads" / "Warm";
    PresetData first = MakeFilePreset("Warm", "Pads");
    ASSERT_TRUE(PresetData::WritePresetFile(path, first));
    ::chmod(path.c_str(), 0640);
    // A changed value shows that the second write really took effect; the mode check below would
    // also pass if the file had simply been left alone.
    PresetData second = first;
    second.parameters["Cutoff"] = 0.75f;
    LogCapture capture;
    ASSERT_TRUE(PresetData::WritePresetFile(path, second));
    EXPECT_TRUE(
        capture.Contains("Writing preset to a file that already exists.\"" + path.string()));
    PresetData back;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, back, 0));
    EXPECT_EQ(back.parameters.at("Cutoff"), 0.75f);

    struct stat status
    {
    };

    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask leaves the permission bits and drops the file type. A write that puts a new file in
    // place of the old one has to carry these bits over.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(PresetFilesTest, AFailedWriteKeepsWhatWasThere)
{
    TempFolder temp;
    // A folder where the preset file should be: nothing may replace it.
    const fs::path path = temp.Path() / "User" / "Pads" / "Warm";
    // The inner folder makes the target non-empty, so it can be neither replaced by a file nor
    // removed as an empty folder. It also serves as proof afterwards that the content survived.
    fs::create_directories(path / "inside");
    PresetData preset = MakeFilePreset("Warm", "Pads");
    LogCapture capture;
    EXPECT_FALSE(PresetData::WritePresetFile(path, preset));
    EXPECT_TRUE(capture.Contains(
        "could not reopen preset for save for error checking permissions: " + path.string()));
    EXPECT_TRUE(capture.Contains("Failed to write data to \"" + path.string() +
                                 "\" with error : output stream error"));
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    // The one entry is the folder itself, so the failed write must have removed its temporary
    // file.
    EXPECT_EQ(CountEntries(path.parent_path()), 1u);
}

TEST(PresetFilesTest, ReadOnlyFileIsNotOverwritten)
{
    // Permission bits don't hold root back, so the write would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "run as root, whom a read-only file does not stop";
    TempFolder temp;
    const fs::path path = temp.Path() / "User" / "Pads" / "Warm";
    PresetData preset = MakeFilePreset("Warm", "Pads");
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    const std::string before = TempFolder::Read(path);
    ::chmod(path.c_str(), 0444);
    // The folder is still writable, and on POSIX renaming over a read-only file needs rights on
    // the folder alone. The write therefore has to test the target itself, or it would replace the
    // file.
    preset.parameters["Cutoff"] = 0.9f;
    LogCapture capture;
    EXPECT_FALSE(PresetData::WritePresetFile(path, preset));
    EXPECT_TRUE(capture.Contains("output stream error"));
    EXPECT_EQ(TempFolder::Read(path), before);
}

TEST(PresetFilesTest, EmptyPathAndMissingNamesAreRefused)
{
    TempFolder temp;
    // The pack is left empty on purpose, so SaveToFile is refused for the missing name even though
    // its root is valid.
    PresetData preset = MakeFilePreset("Warm", "");
    LogCapture capture;
    EXPECT_FALSE(PresetData::WritePresetFile("", preset));
    EXPECT_TRUE(capture.Contains("Couldn't write preset file, empty path"));
    EXPECT_FALSE(preset.SaveToFile(temp.Path().string()));
    EXPECT_TRUE(
        capture.Contains("can not save a preset that has no pack nor preset name : p : Warm"));
    // With the pack filled in, the empty path is the one reason left for the next two refusals.
    preset.id.pack = "Pads";
    EXPECT_FALSE(preset.SaveToFileFromFullPath(""));
    EXPECT_TRUE(capture.Contains("can not save a preset with an empty path"));
    EXPECT_FALSE(preset.SaveToFile(""));
    EXPECT_EQ(CountEntries(temp.Path()), 0u);
}

TEST(PresetFilesTest, SaveToFileStaysInsideTheRoot)
{
    TempFolder temp;
    const fs::path root = temp.Path() / "root";
    // Name and pack both become parts of the path, so either could lead out of the root: ".." as a
    // name, or "../../outside" as a pack, which climbs two levels. The count afterwards shows that
    // a refused save creates nothing, not even the root folder.
    PresetData escaping = MakeFilePreset("..", "Pads");
    EXPECT_FALSE(escaping.SaveToFile(root.string()));
    PresetData slashed = MakeFilePreset("Warm", "../../outside");
    EXPECT_FALSE(slashed.SaveToFile(root.string()));
    EXPECT_EQ(CountEntries(temp.Path()), 0u);

    PresetData good = MakeFilePreset("Warm", "Pads");
    // The factory flag selects the "Factory" folder below the root, followed by pack and name.
    good.id.isFactory = true;
    ASSERT_TRUE(good.SaveToFile(root.string()));
    EXPECT_TRUE(fs::is_regular_file(root / "Factory" / "Pads" / "Warm"));
}

TEST(PresetFilesTest, IdentityIsCorrectedFromThePlaceWithoutRewritingTheFile)
{
    TempFolder temp;
    const fs::path path = temp.Path() / "Veltrane V2" / "User" / "Pads" / "Warm";
    // The stored identity differs from the path in both name and pack, so each value read below
    // shows where it came from. With the check the path wins, and with flags 0 the stored "Cold"
    // comes back.
    PresetData preset = MakeFilePreset("Cold", "Leads");
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    const std::string bytes = TempFolder::Read(path);

    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(path, id, PresetData::eRead_CheckAgainstFileSystem));
    EXPECT_EQ(id.name, "Warm");
    EXPECT_EQ(id.pack, "Pads");
    EXPECT_EQ(TempFolder::Read(path), bytes);

    PresetDataId plain;
    ASSERT_TRUE(PresetData::ReadPresetId(path, plain, 0));
    EXPECT_EQ(plain.name, "Cold");

    // With playlistPreset set to 3, the name is still corrected to "Warm" but the stored pack
    // "Leads" is kept, so the folder name must not replace it here.
    preset.id.playlistPreset = 3;
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    PresetData whole;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, whole, PresetData::eRead_CheckAgainstFileSystem));
    EXPECT_EQ(whole.id.name, "Warm");
    EXPECT_EQ(whole.id.pack, "Leads");
}

TEST(PresetFilesTest, FactoryFavouriteLivesInTheSideFile)
{
    TempFolder temp;
    // The side file lies in a FactoryEdit tree next to the product folder. The last folder before
    // the name, the pack, is replaced by "Factory", and the name gains ".info".
    const fs::path path = temp.Path() / "Veltrane" / "Factory" / "Dezoviv Ezirizi" / "Brass";
    EXPECT_EQ(PresetData::GetFactoryEditInfoPath(path),
              temp.Path() / "FactoryEdit" / "Veltrane" / "Factory" / "Factory" / "Brass.info");
    PresetData preset = MakeFilePreset("Brass", "Dezoviv Ezirizi");
    preset.id.isFactory = true;
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    const std::string bytes = TempFolder::Read(path);

    // Without a side file the read still succeeds and the preset isn't a favourite, so a missing
    // side file is no error.
    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(path, id, 0));
    EXPECT_FALSE(id.isFavorite);

    id.isFavorite = true;
    ASSERT_TRUE(PresetData::WriteFactoryEditInfo(path, id));
    // The exact text is compared because side files already on disk must stay readable. The
    // leading 22 is the length of the signature that follows it.
    EXPECT_EQ(TempFolder::Read(PresetData::GetFactoryEditInfoPath(path)),
              "22 serialization::archive 10 0 7 1\n");
    PresetDataId again;
    ASSERT_TRUE(PresetData::ReadPresetId(path, again, 0));
    EXPECT_TRUE(again.isFavorite);
    PresetData whole;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, whole, 0));
    EXPECT_TRUE(whole.id.isFavorite);
    // Marking a favourite must leave the preset file byte for byte as it was.
    EXPECT_EQ(TempFolder::Read(path), bytes);

    // The side path is built from the parent folders, so a path with too few of them can't be
    // mapped and both calls return false.
    EXPECT_FALSE(PresetData::ReadFactoryEditInfo("Brass", again));
    EXPECT_FALSE(PresetData::WriteFactoryEditInfo("a/Brass", again));
}

TEST(PresetFilesTest, MissingAndDamagedFilesAreReportedAndLeaveTheTargetAlone)
{
    TempFolder temp;
    // The target has recognisable values so that a partly applied read would show. A reader must
    // decode completely before it changes the caller's object.
    PresetData target = MakeFilePreset("Keep", "Me");
    LogCapture capture;
    const fs::path missing = temp.Path() / "missing";
    EXPECT_FALSE(PresetData::ReadPresetFile(missing, target, 0));
    EXPECT_TRUE(
        capture.Contains("preset", LogLevel::Error,
                         "Could not read preset. File not found: \"" + missing.string() + "\""));
    EXPECT_TRUE(capture.Contains("PresetDataFiles.cpp:"));

    // A file that exists but can't be decoded takes a different path from a missing one and has
    // its own message.
    const fs::path garbage = temp.Write("garbage", "this is no preset");
    EXPECT_FALSE(PresetData::ReadPresetFile(garbage, target, 0));
    EXPECT_TRUE(capture.Contains("Invalid preset : could not read data \"\"" + garbage.string() +
                                 "\"\" with error : input stream error"));
    PresetDataId id;
    id.name = "untouched";
    EXPECT_FALSE(PresetData::ReadPresetId(garbage, id, 0));
    EXPECT_FALSE(PresetData::ReadPresetId(missing, id, 0));
    EXPECT_EQ(id.name, "untouched");
    EXPECT_EQ(target.id.name, "Keep");
}

// Only regular files up to 16 MiB are read: a FIFO would block the reader, and a larger file
// costs many times its size in memory.
TEST(PresetFilesTest, FifosEmptyAndOversizedFilesAreRefusedUnread)
{
    TempFolder temp;
    LogCapture capture;
    const fs::path fifo = temp.Path() / "fifo";
    ASSERT_TRUE(Kestavo::TestSupport::MakeFifo(fifo.string()));
    const fs::path empty = temp.Write("empty", "");
    // One byte above the limit: 16 × 1024 × 1024 + 1 = 16777217, so the test fails if the
    // comparison is off by one.
    const fs::path large = temp.Write("large", std::string(16 * 1024 * 1024 + 1, ' '));
    const std::pair<fs::path, std::string> cases[] = {
        {fifo, " is not a file"},
        {empty, " is empty"},
        {large, " is larger than 16777216 bytes"},
    };
    for (const auto& [path, reason] : cases)
    {
        PresetData preset = MakeFilePreset("Keep", "Me");
        PresetDataId id;
        EXPECT_TRUE(Kestavo::TestSupport::ReturnsWithoutAWriter(
            fifo.string(),
            [&]
            {
                EXPECT_FALSE(PresetData::ReadPresetFile(path, preset, 0));
                EXPECT_FALSE(PresetData::ReadPresetId(path, id, 0));
            }))
            << path;
        // Two messages, one from the whole-file read and one from the identity read. The path is
        // part of the text, so the shared capture can still be counted separately for each case.
        EXPECT_EQ(capture.Count("Could not read preset. \"" + path.string() + "\"" + reason), 2u)
            << capture.Dump();
        EXPECT_EQ(preset.id.name, "Keep");
    }
}

TEST(PresetFilesTest, ReadingFillsAMissingVariationIndex)
{
    const InstrumentVariationTable::Map table = {{12, {"Model", {"A", "B", "C", "D"}, false}}};
    InstrumentVariationTable::ScopedOverride installed(table);
    TempFolder temp;
    const fs::path path = temp.Path() / "User" / "Pads" / "Warm";
    PresetData preset = MakeFilePreset("Warm", "Pads");
    // -1 marks the index as missing. The read derives it from the parameter named in the installed
    // table: "Model" at 0.5 with four entries gives index 2, the third entry.
    preset.id.variationIndex = -1;
    preset.parameters["Model"] = 0.5f;
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    PresetData back;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, back, 0));
    EXPECT_EQ(back.id.variationIndex, 2);
}

TEST(PresetFilesTest, ReadingAHostPresetFillsThePartFields)
{
    TempFolder temp;
    const fs::path path = temp.Path() / "User" / "Multi" / "Layer";
    PresetData preset = MakeFilePreset("Layer", "Multi");
    preset.id.instrumentId = 60;
    preset.id.mode = PresetDataId::eMode_Multi;
    // The children are filled in but the host's own part fields are left unset, so the values
    // checked after reading must have been copied from the children.
    preset.children.resize(2);
    preset.children[0].instrumentId = 12;
    preset.children[0].instrumentVersion = "2.1";
    preset.children[1].instrumentId = 7;
    preset.children[1].variationIndex = -1;
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    PresetData back;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, back, 0));
    EXPECT_EQ(back.id.instrumentPart1, 12);
    EXPECT_EQ(back.id.instrumentVersionPart1, "2.1");
    EXPECT_EQ(back.id.instrumentPart2, 7);
    // The second child was stored with -1, and the host's field comes back as 0.
    EXPECT_EQ(back.id.variationIndexPart2, 0);
}

TEST(PresetFilesTest, UserPresetsFolderIsCreatedUnderTheDataRoot)
{
    TempFolder temp;
    // Declared after the temporary folder, so it is destroyed first and the old root is back
    // before the folder object goes away.
    ScopedDataRoot root(temp.Path());
    LogCapture capture;
    const std::string folder = GetUserPresetsFolder();
    // rfind with position 0 can match at the start only, so this is a prefix test.
    EXPECT_EQ(folder.rfind(temp.Path().string() + "/Kestavo/", 0), 0u) << folder;
    EXPECT_EQ(fs::path(folder).filename(), "preset");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(
        capture.Contains("description", LogLevel::Info, "[CONF] Presets located on " + folder));
    // A second call finds the folder that the first one created and must return the same path.
    EXPECT_EQ(GetUserPresetsFolder(), folder);
}

TEST(PresetFilesTest, SharedPresetsFolderIsUsedWhenOnlyItExists)
{
    TempFolder temp;
    ScopedDataRoot root(temp.Path());
    // Created before the lookup: when this folder is already there and the per-user one isn't, it
    // is returned and no new folder is chosen.
    fs::create_directories(temp.Path() / "Kestavo" / "Presets");
    EXPECT_EQ(GetUserPresetsFolder(), (temp.Path() / "Kestavo" / "Presets").string());
}

TEST(PresetFilesTest, DefaultPresetPathIgnoresTheName)
{
    TempFolder temp;
    ScopedDataRoot root(temp.Path());
    const std::string path = GetDefaultPresetPath("");
    // Two different arguments give the same path, so callers can't use the name to keep separate
    // default presets.
    EXPECT_EQ(path, GetDefaultPresetPath("Other"));
    EXPECT_EQ(path, GetUserProductFolder() + "/tmp/defaultpreset.pref");
    EXPECT_EQ(path.rfind(temp.Path().string(), 0), 0u);
}

TEST(PresetFilesTest, ALinkedPresetFileStaysALink)
{
    TempFolder temp;
    const fs::path real = temp.Path() / "elsewhere" / "Warm";
    PresetData preset = MakeFilePreset("Warm", "Pads");
    ASSERT_TRUE(PresetData::WritePresetFile(real, preset));
    const fs::path link = temp.Path() / "User" / "Pads" / "Warm";
    // The folder has to be made by hand, as create_symlink doesn't create parents.
    fs::create_directories(link.parent_path());
    fs::create_symlink(real, link);
    preset.parameters["Cutoff"] = 0.5f;
    // Renaming a new file onto the link would replace the link itself and leave the real file with
    // its old content. The write must follow the link first, which is why the value is read back
    // through the real path below.
    ASSERT_TRUE(PresetData::WritePresetFile(link, preset));
    EXPECT_TRUE(fs::is_symlink(link));
    PresetData back;
    ASSERT_TRUE(PresetData::ReadPresetFile(real, back, 0));
    EXPECT_EQ(back.parameters.at("Cutoff"), 0.5f);
}
