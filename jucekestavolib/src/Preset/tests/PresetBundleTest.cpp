/*
 * Exercises preset bundles, which are zip files holding preset archives, pack images and
 * additional files, by sending them through Export and Import. Most tests build a bundle in a
 * temporary folder, import it and then compare the presets, the files on disk and the captured
 * log. Export may rewrite the preset list it is given, so tests that need the earlier state copy
 * it first. Import appends to one list and puts the ids of presets whose files were refused or
 * could not be written in a second one. WriteBundle assembles entries by hand, so that Import also
 * meets names and paths that did not pass through Export.
 */
#include "Preset/PresetBundle.h"

#include "CException.h"
#include "LogCapture.h"
#include "Preset/PresetArchive.h"
#include "Resources.h"
#include "ScopedDataRoot.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "ZipFile.h"

#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;
namespace fs = std::filesystem;

// Call this while a fixture's data root is alive, because the pack images belong to the shared
// folder of that root.
fs::path PacksFolder()
{
    return Kestavo::Resources::GetInstance().GetPackImagesFolder();
}

// Name and pack decide the entry path: "Warm" in "Pads" becomes Veltrane/User/Pads/Warm. Two calls
// with the same pair therefore collide inside a bundle, which the duplicate test relies on.
PresetData MakeBundlePreset(const std::string& name, const std::string& pack, bool factory = false)
{
    PresetData preset;
    preset.id.name = name;
    preset.id.pack = pack;
    preset.id.instrumentId = 12;
    preset.id.isFactory = factory;
    preset.id.type = "Pad";
    preset.id.subtype = "Ambient Pad";
    preset.id.soundDesigner = "Someone";
    preset.id.instrumentVersion = "2.13.4";
    preset.parameters = {{"Cello", 0.25f}, {"Violin", 0.75f}};
    preset.stringParameters = {{"__Macro1_Name", "Bloom"}};
    return preset;
}

std::string ReadBytes(const fs::path& path)
{
    return TempFolder::Read(path);
}

// The parent folders are created first because an ofstream does not create them. Binary mode keeps
// line ending bytes unchanged, the explicit size lets zero bytes through, and truncation lets the
// same path be rewritten with shorter content.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A bundle holding one preset entry whose file list carries `files`.
void WriteBundle(const fs::path& zipPath, PresetData preset, const std::vector<FileToImport>& files)
{
    // The order inside an entry matters: the preset archive comes first and the file list, if
    // there is one, follows it in the same stream.
    std::stringstream entry;
    preset.SaveToArchiveStream(entry);
    // With no files nothing is appended, so the entry ends with the preset archive.
    // MissingAdditionalFileIsLeftOut expects Export to produce that same shape.
    if (!files.empty())
    {
        PresetArchive::WriteFileList(entry, files);
    }
    Kestavo::zip::ZipFile zip;
    // A fatal assertion can only be used in a function returning void, and it leaves just this
    // helper. The calling test carries on after such a failure.
    ASSERT_TRUE(zip.AddFile("Veltrane/User/" + preset.id.pack + "/" + preset.id.name, entry));
    std::ofstream out(zipPath, std::ios::binary);
    zip.Save(out);
}

class PresetBundleTest : public ::testing::Test
{
protected:
    // GoogleTest calls this once the members are constructed, so the data root is already in place
    // when the packs folder is asked for.
    void SetUp() override
    {
        fs::create_directories(mDataRoot.Path() / "Kestavo" / "Shared");
        fs::create_directories(PacksFolder());
    }

    // The per-user data folder of this test: the pack images go to its shared folder.
    Kestavo::TestSupport::ScopedDataRoot mDataRoot;
    // Scratch space for bundles, samples and import targets. The fixture itself puts nothing in
    // it, and FailedExportKeepsTheExistingBundle counts on that when it expects a single directory
    // entry.
    TempFolder mFolder;
};

TEST_F(PresetBundleTest, RoundTripWithPackImageAndAdditionalFile)
{
    const std::string image = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, '\x07');
    WriteBytes(PacksFolder() / "Pads.png", image);
    const fs::path sample = mFolder.Path() / "source" / "bow.wav";
    // The length 12 is required because the literal has four zero bytes in the middle. Without it
    // the string would end after "RIFF" and the test would no longer cover binary content.
    WriteBytes(sample, std::string("RIFF\0\0\0\0WAVE", 12));

    std::vector<PresetData> presets = {MakeBundlePreset("Warm", "Pads", true),
                                       MakeBundlePreset("Airy", "Pads")};
    // Copied before the export because Export changes the caller's presets, and the import is
    // later compared with what they were before.
    const std::vector<PresetData> originals = presets;
    const fs::path zipPath = mFolder.Path() / "out" / "bundle.zip";
    // The "out" folder does not exist yet, so this call also shows that Export creates the folder
    // of the bundle.
    const ExportResult result = Export(zipPath, presets,
                                       [&](const PresetData& preset, auto& files)
                                       {
                                           // The callback runs for the presets in turn and adds
                                           // the sample to Warm only. "Samples/bow.wav" is the
                                           // path relative to the import folder, which is why the
                                           // file is later read from UserSamples/Samples/bow.wav.
                                           if (preset.id.name == "Warm")
                                           {
                                               files.push_back({sample, "Samples/bow.wav", {}});
                                           }
                                       });
    ASSERT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.message, "");
    // An external tool checks the container, so a mistake shared by the zip writer and reader used
    // here would still show up.
    EXPECT_EQ(Kestavo::TestSupport::RunTool("unzip", "-t '" + zipPath.string() + "'").mStatus, 0);

    // The factory preset went out as a user preset, and the caller's list shows it.
    EXPECT_FALSE(presets[0].id.isFactory);
    EXPECT_TRUE(presets[0].id.originalFactory);
    EXPECT_EQ(presets[0].id.originalPackName, "Pads");
    EXPECT_EQ(presets[0].id.originalPresetName, "Warm");

    {
        std::ifstream in(zipPath, std::ios::binary);
        Kestavo::zip::ZipFile zip;
        zip.Load(in);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : zip.GetFiles())
        {
            names.push_back(name);
        }
        // Names come back sorted, not in the order they were added: "Pads.png" sorts before
        // "Veltrane", and Airy before Warm although Warm was exported first. The image is present
        // once even though both presets belong to the pack, and the factory preset also sits under
        // User.
        EXPECT_EQ(names, (std::vector<std::string>{"Pads.png", "Veltrane/User/Pads/Airy",
                                                   "Veltrane/User/Pads/Warm"}));
    }

    // With the source image gone, the import has only the bundle to take the image bytes from.
    fs::remove(PacksFolder() / "Pads.png");
    const fs::path userSamples = mFolder.Path() / "UserSamples";
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_TRUE(Import(zipPath, imported, failed, {}, userSamples));
    EXPECT_TRUE(failed.empty());
    ASSERT_EQ(imported.size(), 2u);
    // Entries come in name order: Airy, then Warm.
    EXPECT_EQ(imported[0].id, originals[1].id);
    EXPECT_FALSE(imported[0] != originals[1]);
    // Warm was a factory preset, so the expected copy differs from the original in isFactory.
    // originalFactory is not set on this copy, yet the ids must compare equal, so that field has
    // to stay out of id equality. This is why it gets a check of its own below.
    PresetData expectedWarm = originals[0];
    expectedWarm.id.isFactory = false;
    EXPECT_EQ(imported[1].id, expectedWarm.id);
    EXPECT_EQ(imported[1].parameters, expectedWarm.parameters);
    EXPECT_EQ(imported[1].stringParameters, expectedWarm.stringParameters);
    EXPECT_TRUE(imported[1].id.originalFactory);

    // The image is restored under the fixed name "__Bank_Image", not under its entry name
    // "Pads.png".
    EXPECT_EQ(ReadBytes(PacksFolder() / "__Bank_Image"), image);
    EXPECT_EQ(ReadBytes(userSamples / "Samples" / "bow.wav"), std::string("RIFF\0\0\0\0WAVE", 12));
}

TEST_F(PresetBundleTest, ImportAppendsToTheCallersList)
{
    std::vector<PresetData> presets = {MakeBundlePreset("Warm", "Pads")};
    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    // An empty callback is accepted and means that no additional files are added.
    ASSERT_TRUE(Export(zipPath, presets, {}).success);

    // The list starts with one preset so that an import that cleared it, or inserted at the front,
    // would be noticed.
    std::vector<PresetData> list = {MakeBundlePreset("Existing", "Mine")};
    std::vector<PresetDataId> failed;
    EXPECT_TRUE(Import(zipPath, list, failed, {}, mFolder.Path() / "files"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id.name, "Existing");
    EXPECT_EQ(list[1].id.name, "Warm");
}

// A host preset (instrument 60) in single mode is reduced to its first part on export. The
// caller's list shows the reduced preset as well: its id is now that of children[0], with
// instrument 12 and the name "Inner".
TEST_F(PresetBundleTest, HostSinglePresetGoesOutAsItsPart)
{
    PresetData host = MakeBundlePreset("Layer", "Pads");
    host.id.instrumentId = 60;
    host.id.mode = PresetDataId::eMode_Single;
    host.children.resize(2);
    host.childParts.resize(2);
    host.children[0] = MakeBundlePreset("Inner", "Pads").id;
    // One name carries the slot 1 prefix and the other has none. After the trip "_Slot1_Cello" has
    // become "Cello" and "Global" is gone, since only the slot's own values follow the part.
    host.parameters = {{"_Slot1_Cello", 0.5f}, {"Global", 1.0f}};
    std::vector<PresetData> presets = {host};
    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    ASSERT_TRUE(Export(zipPath, presets, {}).success);
    EXPECT_EQ(presets[0].id.instrumentId, 12);
    EXPECT_EQ(presets[0].id.name, "Inner");

    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_TRUE(Import(zipPath, imported, failed, {}, mFolder.Path() / "files"));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].id.name, "Inner");
    EXPECT_EQ(imported[0].parameters, (std::map<std::string, float>{{"Cello", 0.5f}}));
}

TEST_F(PresetBundleTest, DuplicatePresetIsDroppedWithAWarning)
{
    std::vector<PresetData> presets = {MakeBundlePreset("Warm", "Pads"),
                                       MakeBundlePreset("Warm", "Pads")};
    // Both presets share an entry path, so a different value is needed to tell which one survived.
    // Reading back 0.25 and not 0.9 proves that the first one is kept. The export still counts as
    // a success.
    presets[1].parameters["Cello"] = 0.9f;
    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    LogCapture capture;
    const ExportResult result = Export(zipPath, presets, {});
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(capture.Contains("common", LogLevel::Warning,
                                 "This file Veltrane/User/Pads/Warm is already in the ZipFile"));

    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_TRUE(Import(zipPath, imported, failed, {}, mFolder.Path() / "files"));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_FLOAT_EQ(imported[0].parameters["Cello"], 0.25f);
}

// Refusal happens before anything is written, so no bundle file may appear. The reason goes both
// to the result and to the log.
TEST_F(PresetBundleTest, EmptyListIsRefused)
{
    std::vector<PresetData> presets;
    LogCapture capture;
    const ExportResult result = Export(mFolder.Path() / "bundle.zip", presets, {});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "Cannot export an empty preset list");
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "Cannot export an empty preset list"));
    EXPECT_FALSE(fs::exists(mFolder.Path() / "bundle.zip"));
}

TEST_F(PresetBundleTest, FailedExportKeepsTheExistingBundle)
{
    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    WriteBytes(zipPath, "previous bundle");

    // The preset with the unusable name comes second, so the export fails with a valid preset
    // ahead of it in the list. The old bundle must survive that too.
    std::vector<PresetData> presets = {MakeBundlePreset("Warm", "Pads"),
                                       MakeBundlePreset("../Escape", "Pads")};
    const ExportResult result = Export(zipPath, presets, {});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "Cannot export preset ../Escape");
    EXPECT_EQ(ReadBytes(zipPath), "previous bundle");
    // One entry means that only bundle.zip is in the folder, so a failed export leaves no
    // temporary or partial file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder.Path()), fs::directory_iterator()), 1);

    // A successful export replaces it.
    presets.pop_back();
    EXPECT_TRUE(Export(zipPath, presets, {}).success);
    EXPECT_NE(ReadBytes(zipPath), "previous bundle");
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder.Path()), fs::directory_iterator()), 1);
}

TEST_F(PresetBundleTest, FolderThatCannotBeCreatedIsAFailure)
{
    // A regular file stands where a folder is needed, which makes creating "plain-file/sub" fail.
    // This must come back as a failed result, not as an exception.
    WriteBytes(mFolder.Path() / "plain-file", "x");
    std::vector<PresetData> presets = {MakeBundlePreset("Warm", "Pads")};
    const ExportResult result =
        Export(mFolder.Path() / "plain-file" / "sub" / "b.zip", presets, {});
    EXPECT_FALSE(result.success);
    EXPECT_THAT(result.message, ::testing::HasSubstr("Cannot create folder"));
}

// An additional file that does not exist is logged as an error and left out, but the preset is
// still exported and the result is a success.
TEST_F(PresetBundleTest, MissingAdditionalFileIsLeftOut)
{
    std::vector<PresetData> presets = {MakeBundlePreset("Warm", "Pads")};
    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    LogCapture capture;
    ASSERT_TRUE(Export(zipPath, presets,
                       [&](const PresetData&, std::vector<SampleFileEntry>& files) {
                           files.push_back({mFolder.Path() / "missing.wav", "S/missing.wav", {}});
                       })
                    .success);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "Couldn't find file to export: "));

    std::ifstream in(zipPath, std::ios::binary);
    Kestavo::zip::ZipFile zip;
    zip.Load(in);
    std::stringstream archiveOnly;
    PresetData copy = presets[0];
    copy.SaveToArchiveStream(archiveOnly);
    ASSERT_NE(zip.FindEntry("Veltrane/User/Pads/Warm"), nullptr);
    // Comparing the whole entry with a plain preset archive shows that no file list was appended,
    // not even an empty one, once the only file had dropped out.
    EXPECT_EQ(*zip.FindEntry("Veltrane/User/Pads/Warm"), archiveOnly.str());
}

TEST_F(PresetBundleTest, PackIsTrimmedThenCutWithoutSplittingACharacter)
{
    struct Case
    {
        std::string pack;
        std::string expected;
    };

    // The limit is 24 bytes, applied after trimming. "Orchestral Strings Collection" has 29 bytes
    // and keeps 24. In the second row the two-byte character fills bytes 24 and 25, so the cut
    // moves back to 23. In the fourth row trimming alone leaves 21 bytes. The second literal is
    // written in two pieces because the "c" after \xA9 is a hex digit and would otherwise be read
    // as part of the escape.
    const Case cases[] = {
        {"  Orchestral Strings Collection  ", "Orchestral Strings Colle"},
        {"Orchestral Strings Coll\xC3\xA9"
         "ction",
         "Orchestral Strings Coll"},
        {"\tDeep Pads\n", "Deep Pads"},
        {"Orchestral Strings Co    ", "Orchestral Strings Co"},
        {"Twenty Four Bytes Exact ", "Twenty Four Bytes Exact"},
        {"Strings With A Cut Blank Here", "Strings With A Cut Blank"},
    };
    for (const Case& c : cases)
    {
        // Each round reuses this path. WriteBundle opens it without append mode, so the previous
        // bundle is replaced.
        const fs::path zipPath = mFolder.Path() / "bundle.zip";
        WriteBundle(zipPath, MakeBundlePreset("Warm", c.pack), {});
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        EXPECT_TRUE(Import(zipPath, imported, failed, {}, mFolder.Path() / "files"));
        ASSERT_EQ(imported.size(), 1u) << c.pack;
        EXPECT_EQ(imported[0].id.pack, c.expected);
    }
}

// The name " \t " is empty after trimming. Such an entry is passed over silently: it is neither
// imported nor listed as failed, and the import as a whole still succeeds.
TEST_F(PresetBundleTest, EntryWithoutNameAfterTrimIsSkipped)
{
    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    WriteBundle(zipPath, MakeBundlePreset(" \t ", "Pads"), {});
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_TRUE(Import(zipPath, imported, failed, {}, mFolder.Path() / "files"));
    EXPECT_TRUE(imported.empty());
    EXPECT_TRUE(failed.empty());
}

// A folder gives a false return and a log line, whereas a damaged bundle makes Import throw.
TEST_F(PresetBundleTest, FolderIsNotImported)
{
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    LogCapture capture;
    EXPECT_FALSE(Import(mFolder.Path(), imported, failed, {}, mFolder.Path() / "files"));
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "can only import regular files : "));
}

TEST_F(PresetBundleTest, TruncatedBundleChangesNothing)
{
    const std::string image(500, 'i');
    WriteBytes(PacksFolder() / "Pads.png", image);
    const fs::path sample = mFolder.Path() / "bow.wav";
    WriteBytes(sample, "sample bytes");
    std::vector<PresetData> presets = {MakeBundlePreset("Warm", "Pads")};
    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    ASSERT_TRUE(Export(zipPath, presets,
                       [&](const PresetData&, std::vector<SampleFileEntry>& files) {
                           files.push_back({sample, "S/bow.wav", {}});
                       })
                    .success);
    fs::remove(PacksFolder() / "Pads.png");
    const std::string bytes = ReadBytes(zipPath);

    const fs::path files = mFolder.Path() / "files";
    // The cuts run from one lost byte down to a stub of 40 bytes. Each is taken from the full copy
    // held in memory, not from the file shortened in the round before.
    for (const size_t length : {bytes.size() - 1, bytes.size() - 22, bytes.size() / 2, size_t{40}})
    {
        WriteBytes(zipPath, bytes.substr(0, length));
        std::vector<PresetData> imported = {MakeBundlePreset("Existing", "Mine")};
        std::vector<PresetDataId> failed;
        EXPECT_THROW(Import(zipPath, imported, failed, {}, files), Kestavo::CException) << length;
        // The failure has to come before any side effect: the caller's list keeps its one entry,
        // the target folder is not created and no pack image is written.
        EXPECT_EQ(imported.size(), 1u);
        EXPECT_TRUE(failed.empty());
        EXPECT_FALSE(fs::exists(files));
        EXPECT_FALSE(fs::exists(PacksFolder() / "__Bank_Image"));
    }
}

// One path for a bundled file that would land outside the import folder. The path is a function
// because the temporary folders are known only while a test runs, long after the table was set up.
struct EscapeCase
{
    const char* label;
    std::function<fs::path(const fs::path& root, const fs::path& outside)> path;
};

/// Test names show the row label rather than the row's bytes.
void PrintTo(const EscapeCase& row, std::ostream* out)
{
    *out << row.label;
}

// Adds the row parameter to the ordinary fixture, since TEST_P needs a fixture that has a
// parameter.
class PresetBundleEscapeTest : public PresetBundleTest,
                               public ::testing::WithParamInterface<EscapeCase>
{
};

TEST_P(PresetBundleEscapeTest, ImportNeverWritesOutsideTheTargetFolder)
{
    const fs::path root = mFolder.Path() / "target";
    const fs::path outside = mFolder.Path() / "outside";
    fs::create_directories(root);
    fs::create_directories(outside);
    // The link lies inside the target but leads out of it, so a path through it looks harmless as
    // text. Refusing it requires resolving links as well as "..".
    fs::create_directory_symlink(outside, root / "link");

    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    WriteBundle(zipPath, MakeBundlePreset("Warm", "Pads"),
                {FileToImport{GetParam().path(root, outside), "escaped bytes"}});

    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    LogCapture capture;
    // The return value is left unchecked here. What counts is that the preset ends up in the
    // failed list and that nothing is written outside.
    Import(zipPath, imported, failed, {}, root);
    EXPECT_TRUE(imported.empty());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].name, "Warm");
    EXPECT_TRUE(capture.Contains("and is refused")) << capture.Dump();
    EXPECT_TRUE(fs::is_empty(outside));
    // This is where the ".." rows would end up: from target, "../escape.wav" resolves to the
    // parent folder. The absolute and link rows would write into "outside", which is checked just
    // above.
    EXPECT_FALSE(fs::exists(mFolder.Path() / "escape.wav"));
}

// In "Samples/../../escape.wav" the first ".." only returns to the target and the second one
// leaves it, so checking how the path begins is not enough. The "link_folder" row would also need
// a folder to be created behind the link.
const EscapeCase kEscapeCases[] = {
    {"absolute", [](const fs::path&, const fs::path& outside) { return outside / "abs.wav"; }},
    {"dot_dot", [](const fs::path&, const fs::path&) { return fs::path("../escape.wav"); }},
    {"inner_dot_dot",
     [](const fs::path&, const fs::path&) { return fs::path("Samples/../../escape.wav"); }},
    {"absolute_dot_dot",
     [](const fs::path& root, const fs::path&) { return root / "Samples/../../escape.wav"; }},
    {"link", [](const fs::path&, const fs::path&) { return fs::path("link/escape.wav"); }},
    {"link_folder", [](const fs::path&, const fs::path&) { return fs::path("link/sub/x.wav"); }},
};

// The label becomes part of the test name, so labels must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PresetBundleEscapeTest, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// An absolute path is not refused as such, only when it leaves the target. A relative path is
// resolved against the target, and the target folder itself does not exist before the import.
TEST_F(PresetBundleTest, AbsolutePathInsideTheTargetIsWritten)
{
    const fs::path root = mFolder.Path() / "target";
    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    WriteBundle(zipPath, MakeBundlePreset("Warm", "Pads"),
                {FileToImport{root / "Samples" / "a.wav", "a"}, FileToImport{"B/b.wav", "b"}});
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_TRUE(Import(zipPath, imported, failed, {}, root));
    EXPECT_EQ(imported.size(), 1u);
    EXPECT_EQ(ReadBytes(root / "Samples" / "a.wav"), "a");
    EXPECT_EQ(ReadBytes(root / "B" / "b.wav"), "b");
}

// The callback runs after the file list has been read and before anything is written. Its edits to
// the files and to the preset therefore decide what reaches the disk and the list.
TEST_F(PresetBundleTest, HandlerSeesAndChangesTheFiles)
{
    const fs::path root = mFolder.Path() / "target";
    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    WriteBundle(zipPath, MakeBundlePreset("Warm", "Pads"),
                {FileToImport{"A/a.wav", "a"}, FileToImport{"A/drop.wav", "d"}});
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_TRUE(Import(
        zipPath, imported, failed,
        [&](PresetData& preset, std::vector<FileToImport>& files)
        {
            ASSERT_EQ(files.size(), 2u);
            files.pop_back();
            files[0].path = root / "Moved" / "a.wav";
            preset.stringParameters["Sample"] = "Moved/a.wav";
        },
        root));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].stringParameters["Sample"], "Moved/a.wav");
    EXPECT_EQ(ReadBytes(root / "Moved" / "a.wav"), "a");
    // No folder "A" may appear, which shows that folders are made for the changed paths and not
    // for those stored in the bundle.
    EXPECT_FALSE(fs::exists(root / "A"));
}

TEST_F(PresetBundleTest, FileThatCannotBeWrittenSendsThePresetToFailed)
{
    const fs::path root = mFolder.Path() / "target";
    fs::create_directories(root);
    WriteBytes(root / "Blocked", "a plain file where a folder is needed");
    const fs::path zipPath = mFolder.Path() / "bundle.zip";
    WriteBundle(zipPath, MakeBundlePreset("Warm", "Pads"), {FileToImport{"Blocked/a.wav", "a"}});
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    LogCapture capture;
    // Import still returns true. One preset whose file cannot be written goes to the failed list
    // without failing the bundle.
    EXPECT_TRUE(Import(zipPath, imported, failed, {}, root));
    EXPECT_TRUE(imported.empty());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(capture.Contains("Additional file: could not creat folder for : Blocked/a.wav"));
}

TEST(PresetBundleStreamTest, ReadWholeStreamReadsEveryByte)
{
    const std::string bytes(20000, 'q');
    std::istringstream in(bytes);
    // The read position is moved away from the start on purpose: the function must still return
    // all 20000 bytes, not the last 19900.
    in.seekg(100);
    EXPECT_EQ(ReadWholeStream(in), bytes);
}

// Data that is no archive gives a false return and a log entry, so no exception reaches the
// caller.
TEST(PresetBundleStreamTest, UnreadableFileListIsReported)
{
    std::istringstream in("this is no archive");
    std::vector<FileToImport> files;
    LogCapture capture;
    EXPECT_FALSE(ReadFilesToImport(in, files));
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "Failed to read bank image in imported archive. With error : "));
}

} // namespace
