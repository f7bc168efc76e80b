/*
 * Checks how samples travel with a preset: collecting them for a bundle or for hardware, placing
 * them on import, and finding the lists that steer this for an instrument. A preset stores a
 * sample as a serialized record with a path and a folder index; collecting turns it into a source
 * and a destination and rewrites the record where the file moves, while importing picks the place
 * under the samples folder and may change the record again. Two tables drive the rules for what
 * resolves and what leaves; the later tests follow clashes, paths that point elsewhere and a whole
 * bundle. The files are real, so links and pipes behave as they do on disk.
 */
#include "actions/SampleExportHelper.h"

#include "Preset/PresetBundle.h"
#include "SamplesTestSupport.h"

#include <filesystem>
#include <sys/stat.h>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;
using JuceKestavoLib::AudioSample;
using JuceKestavoLib::FileToImport;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::SampleFileEntry;
namespace fs = std::filesystem;

namespace
{
class SampleExportHelperTest : public SamplesTest
{
protected:
    // One list entry per name; the first sample exports to the subfolder "Loops".
    SampleLists Lists(std::vector<std::string> names = {"Sample A", "Sample B"}) const
    {
        SampleLists lists;
        lists.sampleParamNames = names;
        lists.pathParamNames = names;
        lists.ignoreExportExtensions = {".aif"};
        lists.ignoreExportFolders = {"Drafts", ""};
        // Matched to the samples by position: with a single entry, the second sample has no
        // subfolder.
        lists.exportSubfolders = {"Loops"};
        lists.samplesFolder = mSamples.string();
        lists.extensions = {".wav", ".aif"};
        return lists;
    }

    // The pack becomes a folder of the destination, as in User/Loops/Pads/u.wav, and the factory
    // flag decides between the Factory and User trees when an import moves a sample.
    static PresetData Preset(const std::string& pack, bool factory = false)
    {
        PresetData preset;
        preset.id.name = "Bowed";
        preset.id.pack = pack;
        preset.id.isFactory = factory;
        preset.id.instrumentId = kProduct;
        return preset;
    }

    // A folder index of 0 goes with a path relative to the samples folder, -1 with an absolute or
    // empty one.
    static void Put(PresetData& preset, const std::string& name, const std::string& path,
                    int32_t folderIndex = 0)
    {
        preset.stringParameters[name] =
            JuceKestavoLib::SerializeAudioSample(Record(path, folderIndex, path.empty() ? -1 : 0));
    }

    // Throws std::out_of_range when the preset has no such entry, so a removed sample has to be
    // checked with count instead.
    static AudioSample Get(const PresetData& preset, const std::string& name)
    {
        return JuceKestavoLib::DeserializeAudioSample(preset.stringParameters.at(name));
    }

    // "$T" is the test's folder, "$S" the samples folder.
    std::string Expand(std::string text) const
    {
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"$T", mFolder.Path().string()},
              {"$S", mSamples.string()}})
        {
            // Only the first occurrence of each key is replaced, which is enough because a table
            // path holds at most one.
            const size_t at = text.find(key);
            if (at != std::string::npos)
            {
                text.replace(at, key.size(), value);
            }
        }
        return text;
    }
};

struct ExportCase
{
    const char* mName;
    const char* mPath; // "$T" is the test's folder
    bool mInApp;
    bool mFullInApp;
    const char* mDestination; // nullptr: left out
};

// User samples are regrouped: User/u.wav becomes User, then the subfolder Loops, the pack Pads and
// the file name. Factory samples keep their path and leave only in-app, and only from the preset's
// own pack unless the full flag is set. That flag also overrides the ignored folders, and the
// ignored folder's name is then dropped from the destination.
const ExportCase kExportCases[] = {
    {"factory sample of the pack in-app", "Factory/Pads/f.aif", true, false, "Factory/Pads/f.aif"},
    {"ignored extension", "Factory/Pads/f.aif", false, false, nullptr},
    {"factory sample of another pack", "Factory/Other/o.aif", true, false, nullptr},
    {"full in-app export", "Factory/Other/o.aif", true, true, "Factory/Other/o.aif"},
    {"full flag outside in-app", "Factory/Other/o.aif", false, true, nullptr},
    {"ignored folder", "User/Drafts/d.wav", false, false, nullptr},
    {"ignored folder in full in-app", "User/Drafts/d.wav", true, true, "User/Loops/Pads/d.wav"},
    {"user sample", "User/u.wav", false, false, "User/Loops/Pads/u.wav"},
    {"stored with backslashes", "User\\u.wav", false, false, "User/Loops/Pads/u.wav"},
    {"absolute outside the samples folder", "$T/elsewhere/loop.wav", false, false, nullptr},
    {"absolute inside the samples folder", "$S/User/u.wav", false, false, "User/Loops/Pads/u.wav"},
    {"not a sample file", "User/notes.txt", false, false, nullptr},
    {"upper-case extension", "User/LOUD.WAV", false, false, "User/Loops/Pads/LOUD.WAV"},
    {"link inside the folder", "User/inner.wav", false, false, "User/Loops/Pads/inner.wav"},
    {"empty", "", false, false, nullptr},
    {"missing file", "User/missing.wav", false, false, nullptr},
    {"folder", "User/folder.wav", false, false, nullptr},
    {"fifo", "User/fifo.wav", false, false, nullptr},
    {"link out of the folder", "User/secret.wav", false, false, nullptr},
    {"dot-dot out of the folder", "../../../elsewhere/loop.wav", false, false, nullptr},
};

// A suite of its own, because GetParam works only in parameterized tests and the base fixture also
// serves plain ones.
class SampleExportTableTest : public SampleExportHelperTest,
                              public ::testing::WithParamInterface<ExportCase>
{
};
} // namespace

TEST_P(SampleExportTableTest, CollectsAndRewrites)
{
    const ExportCase& row = GetParam();
    // The whole tree is built for each row, whichever file the row names, so a row is left out by
    // a rule and not because its file was forgotten; only the row for a missing file names one
    // that is not there.
    Sample("Factory/Pads/f.aif");
    Sample("Factory/Other/o.aif");
    Sample("User/Drafts/d.wav");
    const std::string user = Sample("User/u.wav");
    Sample("User/notes.txt");
    Sample("User/LOUD.WAV");
    // A folder and a pipe with a sample's extension show that the name alone does not qualify.
    // Opening a pipe for reading would normally block until a writer appears, so its type has to
    // be checked first.
    fs::create_directories(mSamples / "User/folder.wav");
    ASSERT_EQ(::mkfifo((mSamples / "User/fifo.wav").c_str(), 0600), 0);
    mFolder.Write("elsewhere/loop.wav", "RIFF");
    // One link ends outside the samples folder and is left out; the other ends inside and is
    // exported under the link's own name, inner.wav.
    fs::create_symlink(mFolder.Write("secret.wav", "key"), mSamples / "User/secret.wav");
    fs::create_symlink(user, mSamples / "User/inner.wav");

    SampleLists lists = Lists();
    lists.fullInAppExport = row.mFullInApp;
    PresetData preset = Preset("Pads");
    const std::string path = Expand(row.mPath);
    // Relative rows start with index 2, so the 0 expected at the end proves that the record was
    // rewritten. The empty check has to come first, since front() on an empty string is undefined.
    Put(preset, "Sample A", path, path.empty() || path.front() == '/' ? -1 : 2);
    // Collecting changes the preset in place, so a copy is needed to show that a sample left out
    // keeps its record.
    const PresetData before = preset;
    std::vector<SampleFileEntry> entries;
    CollectSamplesForExport(preset, entries, lists, "", row.mInApp);

    if (row.mDestination == nullptr)
    {
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(preset, before);
        return;
    }
    ASSERT_EQ(entries.size(), 1u);
    // The path is not empty here: the row with an empty path has no destination and has already
    // returned.
    const bool absolute = path.front() == '/';
    EXPECT_EQ(entries[0].source, absolute ? fs::path(path) : mSamples / ToForwardSlashes(path));
    EXPECT_EQ(entries[0].destination, fs::path(row.mDestination));
    // An absolute source has no base folder, even when it lies inside the samples folder.
    EXPECT_EQ(entries[0].baseFolder, absolute ? fs::path() : mSamples);
    EXPECT_EQ(Get(preset, "Sample A"), Record(row.mDestination, 0));
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// "dot-dot out of the folder" becomes dot_dot_out_of_the_folder. New rows must still differ after
// that replacement.
INSTANTIATE_TEST_SUITE_P(Cases, SampleExportTableTest, ::testing::ValuesIn(kExportCases),
                         [](const ::testing::TestParamInfo<ExportCase>& row)
                         {
                             std::string name = row.param.mName;
                             for (char& c : name)
                             {
                                 // The cast matters: isalnum is undefined for negative values,
                                 // which a plain char can hold.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

namespace
{
// A preset's sample record meets the manager (will the engine open it?) and the export (will
// it leave with the preset?).
struct ConfinedCase
{
    const char* mName;
    const char* mPath; // "$T" is the test's folder, "$S" the samples folder
    int32_t mFolderIndex;
    // In this table a row that exports also resolves, but not the reverse: a sample chosen outside
    // the library can be played, yet it does not leave with the preset.
    bool mResolves;
    bool mExports;
};

// The two dot-dot rows that are refused both lead to x.wav beside the samples folder, a file that
// does exist, so the refusal is about the place. The last row also holds a dot-dot but folds to
// User/u.wav, which stays inside and is accepted.
const ConfinedCase kConfinedCases[] = {
    {"a device", "/dev/zero", -1, false, false},
    {"a folder", "$T/folder.wav", -1, false, false},
    {"a system file", "/etc/passwd", -1, false, false},
    {"a fifo", "$T/fifo.wav", -1, false, false},
    {"a fifo in place", "User/fifo.wav", 0, false, false},
    {"dot-dot", "../x.wav", 0, false, false},
    {"dot-dot after a folder", "User/../../x.wav", 0, false, false},
    {"a link out", "User/out.wav", 0, false, false},
    {"a sample chosen outside the library", "$T/elsewhere/e.wav", -1, true, false},
    {"a wav in place", "User/u.wav", 0, true, true},
    {"a wav in place behind a folded dot-dot", "User/Drafts/../u.wav", 0, true, true},
};

class SampleConfinementTest : public SampleExportHelperTest,
                              public ::testing::WithParamInterface<ConfinedCase>
{
};
} // namespace

TEST_P(SampleConfinementTest, OnlySampleFilesInTheLibraryResolveAndLeave)
{
    const ConfinedCase& row = GetParam();
    Sample("User/u.wav");
    mFolder.Write("Kestavo/Samples/x.wav", "RIFF"); // beside the samples folder
    fs::create_directories(mFolder.Path() / "folder.wav");
    ASSERT_EQ(::mkfifo((mFolder.Path() / "fifo.wav").c_str(), 0600), 0);
    fs::create_directories(mSamples / "User");
    ASSERT_EQ(::mkfifo((mSamples / "User/fifo.wav").c_str(), 0600), 0);
    fs::create_symlink(mFolder.Write("secret.wav", "key"), mSamples / "User/out.wav");
    mFolder.Write("elsewhere/e.wav", "RIFF");
    // Reading the element creates the manager that the calls below rely on.
    ASSERT_EQ(ReadSamples(kTwoSamples), "");
    const auto record = Record(Expand(row.mPath), row.mFolderIndex);

    TestSupport::LogCapture capture;
    std::string resolved;
    const SampleStatus status = Manager()->SetSample(record, SlotId("Sample A"), false, resolved);
    EXPECT_EQ(status == SampleStatus::Success, row.mResolves) << resolved;
    // The path parameter is the second witness: it stays empty when the record is refused, so the
    // refused path does not reach it.
    EXPECT_EQ(PathText("Path A").empty(), !row.mResolves);

    PresetData preset = Preset("Pads");
    preset.stringParameters["Sample A"] = JuceKestavoLib::SerializeAudioSample(record);
    // The export works on a copy because it may rewrite the record; the hardware call below has to
    // start from the same record the manager was given.
    PresetData exported = preset;
    std::vector<SampleFileEntry> entries;
    CollectSamplesForExport(exported, entries, Manager()->GetSampleLists(), "", true);
    ASSERT_EQ(entries.size(), row.mExports ? 1u : 0u) << capture.Dump();
    if (row.mExports)
    {
        // The content is compared as well, since the file behind the outward link holds other
        // text.
        EXPECT_EQ(TestSupport::TempFolder::Read(entries[0].source), "RIFF");
    }
    // Emptied so that the next count covers the hardware call alone.
    entries.clear();
    CollectSamplesForHardware(preset, entries, Manager()->GetSampleLists(), "");
    EXPECT_EQ(entries.size(), row.mExports ? 1u : 0u) << capture.Dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleConfinementTest, ::testing::ValuesIn(kConfinedCases),
                         [](const ::testing::TestParamInfo<ConfinedCase>& row)
                         {
                             std::string name = row.param.mName;
                             for (char& c : name)
                             {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(SampleExportHelperTest, SameFileTwiceAndTheHardwareForm)
{
    const std::string user = Sample("User/u.wav");
    Sample("User/skip.aif");
    // Named by its absolute path, inside the samples folder.
    const std::string loop = Sample("Loose/loop.wav");
    PresetData preset = Preset("Pads");
    Put(preset, "Sample A", "User/u.wav");
    Put(preset, "Sample B", "User/u.wav");
    Put(preset, "Prefixed Sample A", loop, -1);

    PresetData exported = preset;
    std::vector<SampleFileEntry> entries;
    // Without subfolders the destination is just the tree, the pack and the file name.
    SampleLists noSubfolders = Lists();
    noSubfolders.exportSubfolders.clear();
    CollectSamplesForExport(exported, entries, noSubfolders, "", false);
    // The export keeps one entry per sample, even when two samples name the same file and share a
    // destination.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].source, entries[1].source);
    EXPECT_EQ(entries[0].destination, fs::path("User/Pads/u.wav"));
    EXPECT_EQ(entries[1].destination, entries[0].destination);

    entries.clear();
    PresetData hardware = preset;
    CollectSamplesForHardware(hardware, entries, Lists(), "");
    // The hardware form reports sources below the canonical folder, so the expected paths are
    // built from it; a temporary folder reached through a link would differ otherwise.
    const fs::path base = fs::canonical(mSamples);
    // Here the shared file is listed once for both samples. With an empty prefix the "Prefixed"
    // entry is not looked up.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].source, base / "User/u.wav");
    // A sample already in the user tree keeps its relative path, so its record needs no change
    // either.
    EXPECT_EQ(entries[0].destination, fs::path("User/u.wav"));
    EXPECT_EQ(entries[0].baseFolder, base);
    EXPECT_EQ(Get(hardware, "Sample A"), Get(preset, "Sample A"));

    // With a name prefix, an absolute sample goes to the pack's folder of the user tree.
    entries.clear();
    // This one has an ignored extension, so the prefixed call still yields a single entry. The
    // first sample's Loops subfolder is not used in the hardware form.
    Put(hardware, "Prefixed Sample B", "User/skip.aif");
    CollectSamplesForHardware(hardware, entries, Lists(), "Prefixed ");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].source, fs::path(loop));
    EXPECT_EQ(entries[0].destination, fs::path("User/Pads/loop.wav"));
    EXPECT_EQ(Get(hardware, "Prefixed Sample A"), Record("User/Pads/loop.wav", 0));

    SampleLists missing = Lists();
    // The base folder has to exist; a wrong one surfaces as an exception and not as an empty list.
    missing.samplesFolder = mFolder.File("no-such-folder");
    EXPECT_THROW(CollectSamplesForHardware(hardware, entries, missing, ""), fs::filesystem_error);
}

TEST_F(SampleExportHelperTest, ImportPlacesFilesAndNumbersClashes)
{
    // The bundle's copies all contain "bundle", so these contents decide the outcome: clash.aif
    // differs and a new number is needed, same.aif is equal and is reused, and multi.aif matches
    // only at its second numbered copy.
    Sample("User/Pads/clash.wav", "disk");
    Sample("User/Pads/clash.aif", "disk");
    Sample("User/Pads/same.aif", "bundle");
    Sample("User/Pads/multi.aif", "a");
    Sample("User/Pads/multi_1.aif", "b");
    Sample("User/Pads/multi_2.aif", "bundle");
    // The names, the paths and the expected paths further down are parallel and matched by index,
    // so a new case has to be added to all of them.
    const std::vector<std::string> names = {"new",      "factory", "moved", "clashWav",
                                            "clashAif", "same",    "multi", "absent"};
    const std::vector<std::string> paths = {
        "User/Pads/new.wav",   "Factory/Keys/f.wav", "Old/n.wav",           "User/Pads/clash.wav",
        "User/Pads/clash.aif", "User/Pads/same.aif", "User/Pads/multi.aif", "User/Pads/absent.wav"};
    PresetData preset = Preset("Pads");
    std::vector<FileToImport> files;
    for (size_t i = 0; i < names.size(); ++i)
    {
        Put(preset, names[i], paths[i]);
        if (names[i] != "absent")
        {
            files.push_back({paths[i], "bundle"});
        }
    }
    files.push_back({"Docs/readme.txt", "text"});
    SampleLists lists = Lists(names);
    // Otherwise the first sample would take the Loops subfolder.
    lists.exportSubfolders.clear();

    ImportPresetSamples(preset, files, lists, "");

    // Eight files go in and five stay. Reused files need no writing, and clash.wav is dropped as
    // well: a .wav whose name is taken keeps the disk's file, while the .aif becomes clash_1.aif.
    // The text file belongs to no sample and passes through with its path as it was.
    const std::vector<std::pair<fs::path, std::string>> expectedFiles = {
        {mSamples / "User/Pads/new.wav", "bundle"},
        {mSamples / "Factory/Keys/f.wav", "bundle"},
        {mSamples / "User/Pads/n.wav", "bundle"},
        {mSamples / "User/Pads/clash_1.aif", "bundle"},
        {"Docs/readme.txt", "text"},
    };
    ASSERT_EQ(files.size(), expectedFiles.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(files[i].path, expectedFiles[i].first);
        EXPECT_EQ(files[i].data, expectedFiles[i].second);
    }
    // Old/n.wav lies in neither tree, so it moves to User/Pads. multi ends at multi_2.aif because
    // that file already has the bundle's content, and absent keeps its path although the bundle
    // brings no file for it.
    const std::vector<std::string> expectedPaths = {
        "User/Pads/new.wav",     "Factory/Keys/f.wav",    "User/Pads/n.wav",
        "User/Pads/clash.wav",   "User/Pads/clash_1.aif", "User/Pads/same.aif",
        "User/Pads/multi_2.aif", "User/Pads/absent.wav"};
    for (size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(Get(preset, names[i]).GetPath(), expectedPaths[i]) << names[i];
    }

    // Written for real: the disk's own files are untouched.
    EXPECT_FALSE(JuceKestavoLib::WriteAdditionalFiles(files, mSamples));
    EXPECT_EQ(TestSupport::TempFolder::Read(mSamples / "User/Pads/clash.wav"), "disk");
    EXPECT_EQ(TestSupport::TempFolder::Read(mSamples / "User/Pads/clash_1.aif"), "bundle");
    // An entry with a relative path is placed below the folder passed to the writer.
    EXPECT_EQ(TestSupport::TempFolder::Read(mSamples / "Docs/readme.txt"), "text");

    // A factory preset's moved sample goes to the factory tree.
    PresetData factory = Preset("Pads", true);
    Put(factory, "moved", "Old/k.wav");
    std::vector<FileToImport> factoryFiles = {{"Old/k.wav", "k"}};
    ImportPresetSamples(factory, factoryFiles, Lists({"moved"}), "");
    // Here the lists keep Loops, so the subfolder stands between the tree and the pack.
    EXPECT_EQ(Get(factory, "moved").GetPath(), "Factory/Loops/Pads/k.wav");
    ASSERT_EQ(factoryFiles.size(), 1u);
    EXPECT_EQ(factoryFiles[0].path, mSamples / "Factory/Loops/Pads/k.wav");
}

TEST_F(SampleExportHelperTest, ImportNeverLeavesTheSamplesFolder)
{
    fs::create_directories(mFolder.Path() / "outside");
    fs::create_directories(mSamples / "User");
    // A path through this link looks like an ordinary path inside User; only following the link
    // shows that it ends outside.
    fs::create_directory_symlink(mFolder.Path() / "outside", mSamples / "User/Linked");
    const std::string absolute = mFolder.File("outside/abs.wav");
    PresetData preset = Preset("Pads");
    Put(preset, "abs", absolute, -1);
    Put(preset, "up", "../../up.wav");
    Put(preset, "link", "User/Linked/l.wav");
    Put(preset, "ok", "User/Pads/ok.wav");
    // Four entries belong to samples and two do not, so both kinds are tested. The backslash entry
    // leads out only if backslashes are treated as separators, which Linux and macOS do not do by
    // themselves, and the last one climbs out only after entering a folder.
    std::vector<FileToImport> files = {{absolute, "x"},
                                       {"../../up.wav", "x"},
                                       {"User/Linked/l.wav", "x"},
                                       {"User/Pads/ok.wav", "ok"},
                                       {"..\\..\\win.wav", "x"},
                                       {"Docs/../../../up2.wav", "x"}};

    TestSupport::LogCapture capture;
    ImportPresetSamples(preset, files, Lists({"abs", "up", "link", "ok"}), "");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, mSamples / "User/Pads/ok.wav");
    // The references that lead out are gone from the preset: nothing can follow them later.
    EXPECT_EQ(preset.stringParameters.count("abs"), 0u);
    EXPECT_EQ(preset.stringParameters.count("up"), 0u);
    EXPECT_EQ(Get(preset, "ok").GetPath(), "User/Pads/ok.wav");
    // Each refused sample and each refused entry is named.
    EXPECT_EQ(capture.Count("leads out of the samples folder"), 7u) << capture.Dump();

    EXPECT_FALSE(JuceKestavoLib::WriteAdditionalFiles(files, mSamples));
    // The writer runs on what the import left, so an empty folder shows that nothing went through
    // the link.
    EXPECT_TRUE(fs::is_empty(mFolder.Path() / "outside"));
    EXPECT_EQ(TestSupport::TempFolder::Read(mSamples / "User/Pads/ok.wav"), "ok");
}

TEST_F(SampleExportHelperTest, BundleRoundTripPlacesSamplesWhereTheManagerFindsThem)
{
    fs::create_directories(mFolder.Path() / "Kestavo" / "Shared");
    Sample("User/Pads/a.wav", "first sample");
    const std::string loop = Sample("Loose/loop.wav", "second sample");
    ASSERT_EQ(ReadSamples(kTwoSamples), "");
    const SampleLists lists = Manager()->GetSampleLists();

    PresetData preset = Preset("Pads");
    Put(preset, "Sample A", "User/Pads/a.wav");
    // The second sample is stored by its absolute path, which the export has to turn into a place
    // inside the bundle.
    Put(preset, "Sample B", loop, -1);
    std::vector<PresetData> presets = {preset};
    const fs::path zipPath = mFolder.Path() / "out" / "bundle.zip";
    ASSERT_TRUE(
        JuceKestavoLib::Export(zipPath, presets,
                               [&](PresetData& exported, auto& entries)
                               { CollectSamplesForExport(exported, entries, lists, "", false); })
            .success);

    // The samples are deleted after the export, so whatever the manager finds later can only have
    // come from the bundle.
    fs::remove_all(mSamples);
    fs::remove(loop);
    std::vector<PresetData> imported;
    std::vector<JuceKestavoLib::PresetDataId> failed;
    EXPECT_TRUE(JuceKestavoLib::Import(
        zipPath, imported, failed,
        [&](PresetData& incoming, std::vector<FileToImport>& files)
        { ImportPresetSamples(incoming, files, lists, ""); },
        mSamples));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_TRUE(failed.empty());

    // A preset load: the records come in, the manager resolves them to the placed files.
    SetBytes("Sample A", imported[0].stringParameters.at("Sample A"), ActionSource::kPresetLike);
    SetBytes("Sample B", imported[0].stringParameters.at("Sample B"), ActionSource::kPresetLike);
    // Setting the records is followed by an explicit refresh, as after a preset load; the paths
    // are read only after it.
    Manager()->RefreshAllSamples();
    // The export adds the first sample's subfolder, Loops, before the pack; the second sample has
    // none. The import finds both already in the user tree and leaves them there.
    EXPECT_EQ(PathText("Path A"), (mSamples / "User/Loops/Pads/a.wav").string());
    EXPECT_EQ(PathText("Path B"), (mSamples / "User/Pads/loop.wav").string());
    EXPECT_EQ(TestSupport::TempFolder::Read(PathText("Path A")), "first sample");
    EXPECT_EQ(TestSupport::TempFolder::Read(PathText("Path B")), "second sample");
}

TEST_F(SampleExportHelperTest, ListsOfAnInstrumentFromItsManagerOrItsActionsFile)
{
    SampleLists lists;
    // This instrument plays no samples: slot 0 has no manager.
    EXPECT_FALSE(SampleExportHelper::GetSamplesOfInstrument(12, mController, mContainers, lists));
    // An instrument a slot holds: that slot's manager, when it has one.
    EXPECT_FALSE(
        SampleExportHelper::GetSamplesOfInstrument(kProduct, mController, mContainers, lists));
    ASSERT_EQ(ReadSamples(kTwoSamples), "");
    ASSERT_TRUE(
        SampleExportHelper::GetSamplesOfInstrument(kProduct, mController, mContainers, lists));
    EXPECT_EQ(lists.sampleParamNames, (std::vector<std::string>{"Sample A", "Sample B"}));
    EXPECT_EQ(lists.ignoreExportExtensions, (std::vector<std::string>{".aif"}));

    // Any other instrument: its actions file, read without building a manager. Includes are
    // followed until lists are found; a later element of the main file wins.
    Resources::GetInstance().AddNewResourcesPath(mFolder.File("res"));
    const auto actionsFile = [](uint32_t product)
    { return "res/" + JuceKestavoLib::GetInstrumentName(product, true) + "_actions.xml"; };
    mFolder.Write("res/a.xml", R"(<rootnode><samplesmanager ignore-export-folders="Drafts">
        <sample param="PNAME" processor_param="Path" export-subfolder="Bows"/>
        </samplesmanager></rootnode>)");
    mFolder.Write("res/b.xml", R"(<rootnode><samplesmanager>
        <sample param="From B" processor_param="Path"/></samplesmanager></rootnode>)");
    // The name comes from a constant of the main file although the sample stands in an include.
    // The include that cannot be found is logged and passed over; a.xml then supplies the lists,
    // so "From B" is never taken.
    mFolder.Write(actionsFile(22), R"(<rootnode>
        <constants><string name="PNAME" value="From A"/></constants>
        <xmlfile_actions filename="missing.xml"/><xmlfile_actions filename="a.xml"/>
        <xmlfile_actions filename="b.xml"/><param_forcer/></rootnode>)");
    mFolder.Write(actionsFile(34), R"(<rootnode><xmlfile_actions filename="b.xml"/>
        <samplesmanager><sample param="Main" processor_param="Path"/></samplesmanager>
        </rootnode>)");
    mFolder.Write(actionsFile(35), R"(<rootnode><samplesmanager><bad/></samplesmanager>
        </rootnode>)");

    TestSupport::LogCapture capture;
    // Cleared so that the lists checked next cannot be those of the manager above.
    lists = {};
    ASSERT_TRUE(SampleExportHelper::GetSamplesOfInstrument(22, mController, mContainers, lists));
    EXPECT_EQ(lists.sampleParamNames, (std::vector<std::string>{"From A"}));
    EXPECT_EQ(lists.exportSubfolders, (std::vector<std::string>{"Bows"}));
    EXPECT_EQ(lists.ignoreExportFolders, (std::vector<std::string>{"Drafts"}));
    EXPECT_EQ(lists.samplesFolder,
              (mFolder.Path() / "Kestavo/Samples" / JuceKestavoLib::GetInstrumentName(22, true))
                  .string());
    EXPECT_TRUE(
        capture.Contains("description", LogLevel::Error, "[XML] Could not get file: missing.xml"));

    ASSERT_TRUE(SampleExportHelper::GetSamplesOfInstrument(34, mController, mContainers, lists));
    // The lists still held "From A" before this call, so a single name shows that they are
    // replaced and not extended.
    EXPECT_EQ(lists.sampleParamNames, (std::vector<std::string>{"Main"}));

    EXPECT_FALSE(SampleExportHelper::GetSamplesOfInstrument(35, mController, mContainers, lists));
    EXPECT_TRUE(
        capture.Contains("description", LogLevel::Error, "[SAMPLES MANAGER] unknown tag name bad"));
    // No actions file was written for this product, so there is nothing to read and the result is
    // false.
    EXPECT_FALSE(SampleExportHelper::GetSamplesOfInstrument(52, mController, mContainers, lists));
}
