// The sample helper and the factory sample check over a temporary development tree (the module
// three folders deep in it), a temporary installed resources folder and real sample files.
#include "Samples/FactorySampleCheck.h"

#include "AtomicFile.h"
#include "CException.h"
#include "LogCapture.h"
#include "Preset/AudioSample.h"
#include "Resources.h"
#include "Samples/SampleHelper.h"
#include "TempFolder.h"
#include "Vocabulary/ProductTable.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace Kestavo::TestSupport
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::AudioSample;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::ProductRow;
using JuceKestavoLib::ProductTable;
using JuceKestavoLib::SampleHelper;

constexpr std::int32_t kSampleInstrument = 15;

// SetModulePathSource gets the address of a plain function, which can carry no fixture state, so
// the path passes through this global. The fixture's constructor fills it before the helper asks
// for it.
std::string gModulePath;

std::string TestModulePath()
{
    return gModulePath;
}

/** The built-in table with instrument 15 given a code name and a slug. */
ProductTable MakeTable()
{
    // The three names given to row 15 differ, so a mix-up shows: "Tavola" is the samplesmanager
    // value and the sample folder, "tavola" the component's folder and "tavola-v2" the slug the
    // helper receives. Rows are added in id order, so the id is also the index.
    std::vector<ProductRow> rows;
    for (std::uint32_t id = 0; id < ProductTable::kRowCount; ++id)
        rows.push_back(*ProductTable::Builtin().Find(id));
    rows[kSampleInstrument].displayName = "Tavola";
    rows[kSampleInstrument].codeName = "tavola";
    rows[kSampleInstrument].slug = "tavola-v2";
    return ProductTable(rows, ProductTable::Builtin().GetShortNames());
}

// A preset's string parameter holds a sample as serialized text, so the tests store and compare it
// in that form.
std::string SampleValue(const std::string& path, std::int32_t kind = 0)
{
    AudioSample sample;
    sample.SetPath(path);
    sample.kind = kind;
    return JuceKestavoLib::SerializeAudioSample(sample);
}

// Redirects the two process-wide settings that locate the files: the module path, from which the
// development root is derived, and the resources folder, beside which the installed samples lie.
// The destructor puts both back, or later tests in the same process would look into a deleted
// tree.
class SampleTreeTest : public ::testing::Test
{
protected:
    SampleTreeTest()
    {
        // Only the text counts; no module file is created here. From the folder x86_64-linux,
        // three steps up pass Contents and bundle and reach the root of the tree.
        gModulePath = (mTree.Path() / "bundle/Contents/x86_64-linux/veltrane_vst3.so").string();
        JuceKestavoLib::SetModulePathSource(&TestModulePath);
        mPreviousResources = Resources::GetInstance().GetResourcesFolder();
        Resources::GetInstance().SetResourcesFolder((mTree.Path() / "install/resources").string());
    }

    ~SampleTreeTest() override
    {
        JuceKestavoLib::SetModulePathSource(nullptr);
        Resources::GetInstance().SetResourcesFolder(mPreviousResources);
    }

    void WriteXml(const std::string& text) const
    {
        // The file lies below the development root and not in the installed resources folder, so
        // finding it depends on the module path set in the constructor.
        mTree.Write("jucekestavolib/data/resources/samples/SamplesParameters.xml", text);
    }

    /** F and I of instrument 15. */
    fs::path Factory() const { return mTree.Path() / "tavola/data/sample/Tavola"; }

    fs::path Installed() const { return mTree.Path() / "install/sample/Tavola"; }

    static void WriteFile(const fs::path& path, const std::string& bytes)
    {
        // A relative path that climbs works too: "../../x.wav" below Installed() ends up as
        // install/x.wav. The temporary stream below closes at the end of its statement, so the
        // bytes are written before the caller goes on.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The order of these members matters: mProducts refers to mTable and must come after it.
    // Members are destroyed in reverse, so the override ends before its table does.
    TempFolder mTree;
    ProductTable mTable = MakeTable();
    ProductTable::ScopedOverride mProducts{mTable};
    std::string mPreviousResources;
};

TEST_F(SampleTreeTest, TheDevelopmentRootIsThreeFoldersAboveTheModulesFolder)
{
    EXPECT_EQ(JuceKestavoLib::GetDevelopmentRoot(), mTree.Path().string());
}

TEST_F(SampleTreeTest, ALaterNodeOfTheSameInstrumentGivesTheSamples)
{
    // Three nodes: one of another instrument, one of the right name without samples, then the one
    // that is used. In it the note element and the sample without a param are skipped, which
    // leaves two entries.
    WriteXml("<rootnode><samplesmanager value=\"Other\"><sample param=\"X\"/></samplesmanager>"
             "<samplesmanager value=\"Tavola\"/>"
             "<samplesmanager value=\"Tavola\" export-all=\"2\"><sample param=\"Preview\" "
             "preview=\"1\"/><note/><sample param=\"Sample1\" export-subfolder=\"Kits\"/>"
             "<sample preview=\"1\"/></samplesmanager></rootnode>");
    std::int32_t id = kSampleInstrument;
    SampleHelper helper;
    helper.slug = "stale";
    ASSERT_TRUE(JuceKestavoLib::GetSampleHelper(id, helper));
    ASSERT_EQ(helper.samples.size(), 2u);
    EXPECT_EQ(helper.samples[0].param, "Preview");
    EXPECT_EQ(helper.samples[0].preview, 1);
    EXPECT_EQ(helper.samples[1].param, "Sample1");
    EXPECT_EQ(helper.samples[1].preview, 0);
    EXPECT_EQ(helper.exportSubfolders, (std::vector<std::string>{"", "Kits"}));
    EXPECT_EQ(helper.slug, "tavola-v2");
    // The attribute is 2, so it is not just the value 1 that counts as true.
    EXPECT_TRUE(helper.exportAll);
}

TEST_F(SampleTreeTest, NodesFoundButEmptyOrMissingForAnInstrumentWithoutSamplesGiveFalse)
{
    // A node that exists but lists no samples gives a quiet false. The error is kept for an
    // instrument that plays samples and has no node at all, as in the next test.
    WriteXml("<rootnode><samplesmanager value=\"Tavola\"/><samplesmanager/>"
             "<samplesmanager value=\"Tavola\"><other/></samplesmanager></rootnode>");
    std::int32_t id = kSampleInstrument;
    SampleHelper helper;
    EXPECT_FALSE(JuceKestavoLib::GetSampleHelper(id, helper));
    EXPECT_TRUE(helper.samples.empty());
    // This instrument plays no samples: no node for it is no error.
    id = ProductTable::kThisInstrumentId;
    EXPECT_FALSE(JuceKestavoLib::GetSampleHelper(id, helper));
}

TEST_F(SampleTreeTest, AnInstrumentThatPlaysSamplesWithoutANodeStopsWithAnErrorNotTheProcess)
{
    LogCapture capture;
    WriteXml("<rootnode><samplesmanager value=\"Other\"><sample param=\"X\"/></samplesmanager>"
             "</rootnode>");
    std::int32_t id = kSampleInstrument;
    SampleHelper helper;
    try
    {
        JuceKestavoLib::GetSampleHelper(id, helper);
        // FAIL reports and returns from the test without throwing, so the handler below does not
        // take it for the expected error. An exception of an unrelated type passes the handler and
        // fails the test.
        FAIL() << "no exception";
    }
    catch (const Kestavo::CException& error)
    {
        EXPECT_NE(std::string(error.what())
                      .find("The instrument Tavola has samples but no samplesmanager node "
                            "defined in SamplesParameters.xml"),
                  std::string::npos);
    }
    EXPECT_TRUE(capture.Contains("sample", LogLevel::Error,
                                 "The instrument Tavola has samples but no samplesmanager"));
}

TEST_F(SampleTreeTest, WithoutTheFileTheHelperLogsAndFindsNothing)
{
    LogCapture capture;
    std::int32_t id = kSampleInstrument;
    SampleHelper helper;
    EXPECT_FALSE(JuceKestavoLib::GetSampleHelper(id, helper));
    EXPECT_TRUE(
        capture.Contains("sample", LogLevel::Error, "SamplesParameters.xml file not existing."));

    PresetData preset;
    preset.id.instrumentId = kSampleInstrument;
    preset.stringParameters["Sample1"] = SampleValue("Factory/a.wav");
    const PresetData before = preset;
    // Starts as true, so the false expected below has to be written by the call even though it
    // gives up early.
    bool modified = true;
    EXPECT_EQ(JuceKestavoLib::CheckFactorySamples(preset, modified), "");
    EXPECT_FALSE(modified);
    EXPECT_EQ(preset, before);
}

struct BadXmlCase
{
    // Becomes part of the test's name, so GoogleTest needs it unique and made of letters, digits
    // and underscores.
    const char* mLabel;
    std::string mText;
    std::string mFragment;
};

class BadXmlTest : public SampleTreeTest, public ::testing::WithParamInterface<BadXmlCase>
{
};

TEST_P(BadXmlTest, RaisesItsErrorBeforeThePresetChanges)
{
    WriteXml(GetParam().mText);
    PresetData preset;
    preset.id.instrumentId = kSampleInstrument;
    preset.id.name = "Pad";
    // A filled Preview slot is what the check empties when the XML marks it as a preview, as the
    // first row of kCheckCases shows. It must still be filled after the error.
    preset.stringParameters["Preview"] = SampleValue("Factory/a.wav");
    const PresetData before = preset;
    bool modified = false;
    try
    {
        JuceKestavoLib::CheckFactorySamples(preset, modified);
        FAIL() << "no exception";
    }
    catch (const Kestavo::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find(GetParam().mFragment), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(preset, before);
    EXPECT_FALSE(modified);
}

/** "<rootnode>" and 3.5 million "<a>": made whole at once, since the table is built in every run
    of the program. */
std::string DeepNesting()
{
    constexpr std::size_t kLevels = 3500000;
    const std::string root = "<rootnode>";
    // 10 + 3 x 3,500,000 = 10,500,010 bytes, without one closing tag. A parser that recursed once
    // per level could run out of stack here, while the expected result is an ordinary parse error.
    std::string text(root.size() + 3 * kLevels, 'a');
    text.replace(0, root.size(), root);
    // The text is already all 'a' after the root, so each group of three needs just its first and
    // last character. The rest is a multiple of 3 long, which keeps i + 2 inside the text.
    for (std::size_t i = root.size(); i < text.size(); i += 3)
    {
        text[i] = '<';
        text[i + 2] = '>';
    }
    return text;
}

const BadXmlCase kBadXmlCases[] = {
    {"Empty", "", "Node (rootnode) required not defined "},
    {"NoRootNode", "<other><samplesmanager value=\"Tavola\"/></other>",
     "Node (rootnode) required not defined "},
    {"Syntax", "<rootnode><samplesmanager value=\"Tavola\"></rootnode>", "Failed to parse file"},
    {"TenMegabytesOfNesting", DeepNesting(), "Failed to parse file"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadXmlTest, ::testing::ValuesIn(kBadXmlCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

/** One sample parameter of a preset "Pad" and the files around it. */
struct CheckCase
{
    const char* mLabel;
    /** The parameter and its stored path ("" leaves the parameter out). */
    std::string mParam;
    std::string mStored;
    /** Files below F and I (relative path, bytes). */
    std::vector<std::pair<std::string, std::string>> mFactoryFiles;
    std::vector<std::pair<std::string, std::string>> mInstalledFiles;
    /** Afterwards: the stored path and first integer, modified, the report ("<I>" stands for
        I), a log fragment at its level, and a file below F that must now exist. */
    std::string mPath;
    // -1 marks an emptied slot, while 0 is what SampleValue stored. It is not compared when mParam
    // is empty.
    std::int32_t mKind;
    bool mModified;
    // The report is compared whole, but the log only by fragment, and mLevel counts only when mLog
    // is not empty.
    std::string mReport;
    LogLevel mLevel;
    std::string mLog;
    std::string mCopied;
};

// A User sample is searched for by file name alone, so "User/b.wav" matches "sub/b.wav". An
// installed copy is then compared by size: "xyz" passes for "abc" with 3 bytes each, while
// "longer" with 6 is refused. Without an installed copy the path still changes, but the report
// gets a line. Copying a factory sample into the tree leaves the stored path and modified as they
// were. Backslashes count as separators when files are located, yet messages quote the path as
// stored. Climbing, absolute, drive and "." paths are refused and stay in the preset.
const CheckCase kCheckCases[] = {
    {"FilledPreviewSlotIsEmptied",
     "Preview",
     "Factory/a.wav",
     {{"Factory/a.wav", "abc"}},
     {},
     "",
     -1,
     true,
     "",
     LogLevel::Warning,
     "Preview slot not empty for preset Pad : removing Factory/a.wav from slot.",
     ""},
    {"FactorySampleInTheTree",
     "Sample1",
     "Factory/a.wav",
     {{"Factory/a.wav", "abc"}},
     {},
     "Factory/a.wav",
     0,
     false,
     "",
     LogLevel::Debug,
     "",
     ""},
    {"UserSampleFoundInTheTree",
     "Sample1",
     "User/b.wav",
     {{"sub/b.wav", "abc"}},
     {{"User/b.wav", "xyz"}},
     "sub/b.wav",
     0,
     true,
     "",
     LogLevel::Notice,
     "Found User sample in Factory for preset Pad, changing path : User/b.wav to sub/b.wav",
     ""},
    {"UserSampleOfAnotherSize",
     "Sample1",
     "User/b.wav",
     {{"sub/b.wav", "abc"}},
     {{"User/b.wav", "longer"}},
     "User/b.wav",
     0,
     false,
     "Sample User/b.wav found but file not corresponding to the one in Factory for preset Pad\n",
     LogLevel::Error,
     "Sample User/b.wav found but file not corresponding",
     ""},
    {"UserSampleFoundNotInstalled",
     "Sample1",
     "User\\b.wav",
     {{"sub/deeper/b.wav", "abc"}},
     {},
     "sub/deeper/b.wav",
     0,
     true,
     "Fail to find non Factory sample : <I>/User/b.wav for preset Pad\n",
     LogLevel::Notice,
     "changing path : User\\b.wav to sub/deeper/b.wav",
     ""},
    {"UserSampleNowhere",
     "Sample1",
     "User/b.wav",
     {{"sub/other.wav", "abc"}},
     {},
     "User/b.wav",
     0,
     false,
     "User Sample in preset : Pad not found in Factory : User/b.wav\n",
     LogLevel::Error,
     "User Sample in preset : Pad not found",
     ""},
    {"FactorySampleCopied",
     "Sample1",
     "Veltrane\\Kit\\c.wav",
     {{"keep.txt", ""}},
     {{"Veltrane/Kit/c.wav", "wave"}},
     "Veltrane\\Kit\\c.wav",
     0,
     false,
     "",
     LogLevel::Notice,
     "Copy Factory Sample : Veltrane\\Kit\\c.wav from preset Pad in component tavola samples "
     "folder : ",
     "Veltrane/Kit/c.wav"},
    {"FactorySampleMissing",
     "Sample1",
     "Kestavo/c.wav",
     {{"keep.txt", ""}},
     {},
     "Kestavo/c.wav",
     0,
     false,
     "Missing Factory Sample : <I>/Kestavo/c.wav not existing for preset Pad\n",
     LogLevel::Error,
     "Missing Factory Sample : <I>/Kestavo/c.wav",
     ""},
    {"ParameterAbsent", "", "", {{"keep.txt", ""}}, {}, "", -1, false, "", LogLevel::Debug, "", ""},
    {"EmptySample",
     "Sample1",
     "",
     {{"keep.txt", ""}},
     {},
     "",
     0,
     false,
     "",
     LogLevel::Debug,
     "",
     ""},
    {"ClimbingPath",
     "Sample1",
     "../../x.wav",
     {{"keep.txt", ""}},
     {{"../../x.wav", "x"}},
     "../../x.wav",
     0,
     false,
     "Invalid sample path : ../../x.wav for preset Pad\n",
     LogLevel::Error,
     "Invalid sample path",
     ""},
    {"AbsolutePath",
     "Sample1",
     "/abs/x.wav",
     {{"keep.txt", ""}},
     {},
     "/abs/x.wav",
     0,
     false,
     "Invalid sample path : /abs/x.wav for preset Pad\n",
     LogLevel::Error,
     "Invalid sample",
     ""},
    {"DrivePath",
     "Sample1",
     "C:\\x.wav",
     {{"keep.txt", ""}},
     {},
     "C:\\x.wav",
     0,
     false,
     "Invalid sample path : C:\\x.wav for preset Pad\n",
     LogLevel::Error,
     "Invalid sample",
     ""},
    {"DotInside",
     "Sample1",
     "Factory/./x.wav",
     {{"keep.txt", ""}},
     {},
     "Factory/./x.wav",
     0,
     false,
     "Invalid sample path : Factory/./x.wav for preset Pad\n",
     LogLevel::Error,
     "Invalid sample",
     ""},
};

class CheckFactorySamplesTest : public SampleTreeTest,
                                public ::testing::WithParamInterface<CheckCase>
{
};

std::string WithInstalled(std::string text, const std::string& installed)
{
    // Only the first <I> is replaced, which is enough because no expectation holds more than one.
    // The folder's name is known only at run time, so the table cannot contain it.
    const std::size_t at = text.find("<I>");
    if (at != std::string::npos)
        text.replace(at, 3, installed);
    return text;
}

TEST_P(CheckFactorySamplesTest, OneSampleParameter)
{
    const CheckCase& c = GetParam();
    // Absent is in the XML but in no preset, and Other is in the preset but not in the XML. The
    // first must be passed over and the second left alone, whatever the row.
    WriteXml("<rootnode><samplesmanager value=\"Tavola\"><sample param=\"Preview\" "
             "preview=\"1\"/><sample param=\"Sample1\"/><sample param=\"Absent\"/>"
             "</samplesmanager></rootnode>");
    for (const auto& [relative, bytes] : c.mFactoryFiles)
        WriteFile(Factory() / relative, bytes);
    for (const auto& [relative, bytes] : c.mInstalledFiles)
        WriteFile(Installed() / relative, bytes);
    // The folder exists even in rows without installed files, so their reports come from a missing
    // file and not from a missing folder.
    fs::create_directories(Installed());
    PresetData preset;
    preset.id.instrumentId = kSampleInstrument;
    preset.id.name = "Pad";
    if (!c.mParam.empty())
        preset.stringParameters[c.mParam] = SampleValue(c.mStored);
    preset.stringParameters["Other"] = SampleValue("Factory/z.wav");

    LogCapture capture;
    // Starts as the opposite of the expected value, so the call has to write it in both cases.
    bool modified = !c.mModified;
    const std::string report = JuceKestavoLib::CheckFactorySamples(preset, modified);
    const std::string installed = Installed().generic_string();
    EXPECT_EQ(report, WithInstalled(c.mReport, installed));
    EXPECT_EQ(modified, c.mModified);
    if (!c.mParam.empty())
    {
        const AudioSample after =
            JuceKestavoLib::DeserializeAudioSample(preset.stringParameters.at(c.mParam));
        EXPECT_EQ(after.GetPath(), c.mPath);
        EXPECT_EQ(after.kind, c.mKind);
    }
    EXPECT_EQ(preset.stringParameters.at("Other"), SampleValue("Factory/z.wav"));
    if (!c.mLog.empty())
    {
        EXPECT_TRUE(capture.Contains("sample", c.mLevel, WithInstalled(c.mLog, installed)))
            << capture.Dump();
    }
    if (!c.mCopied.empty())
    {
        EXPECT_EQ(TempFolder::Read(Factory() / c.mCopied),
                  TempFolder::Read(Installed() / c.mCopied));
    }
    // Nothing lands outside the two folders, and no temporary file stays.
    EXPECT_FALSE(fs::exists(mTree.Path() / "tavola/data/x.wav"));
    // The iterator throws if Factory() does not exist; the keep.txt of rows without samples there
    // makes sure it does.
    for (const auto& entry : fs::recursive_directory_iterator(Factory()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckFactorySamplesTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(SampleTreeTest, ANameTwiceInTheTreeIsTheFirstMetInTheWalk)
{
    WriteFile(Factory() / "one/b.wav", "abc");
    WriteFile(Factory() / "two/b.wav", "abc");
    // The walk takes the folders as the file system lists them.
    const fs::path first = fs::directory_iterator(Factory())->path();
    // The order of a directory listing is unspecified, so either "one" or "two" may win. The
    // expectation is taken from a listing of the same unchanged folder instead of a fixed name.
    const std::optional<fs::path> found = JuceKestavoLib::FindFileInFolderTree(Factory(), "b.wav");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, first / "b.wav");
}

TEST_F(SampleTreeTest, TheWalkFollowsNoLinkAndMeetsOnlyRegularFiles)
{
    // Three near misses: a real b.wav reachable only through a link, a folder whose name merely
    // starts with b.wav and a folder named exactly b.wav. Following the link or accepting a folder
    // would give a result.
    WriteFile(mTree.Path() / "elsewhere/b.wav", "abc");
    fs::create_directories(Factory() / "b.wav.d");
    fs::create_directory_symlink(mTree.Path() / "elsewhere", Factory() / "linked");
    fs::create_directories(Factory() / "dir/b.wav");
    EXPECT_FALSE(JuceKestavoLib::FindFileInFolderTree(Factory(), "b.wav"));
}
} // namespace
} // namespace Kestavo::TestSupport

namespace Kestavo::TestSupport
{
namespace
{
TEST(CopyFileWithoutReplacingTest, AnExistingTargetStaysAndOnlyARegularFileIsRead)
{
    TempFolder folder;
    const std::string source = folder.Write("source.wav", "new");
    const std::string target = folder.Write("target.wav", "old");
    std::string error;
    EXPECT_FALSE(CopyFileWithoutReplacing(source, target, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(TempFolder::Read(target), "old");

    // A plain open for reading would wait here for a writer, so the copy has to refuse the FIFO
    // without blocking on it.
    const std::filesystem::path fifo = folder.Path() / "pipe.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(CopyFileWithoutReplacing(fifo, folder.Path() / "fromPipe.wav", error));

    EXPECT_TRUE(CopyFileWithoutReplacing(source, folder.Path() / "copy.wav", error)) << error;
    EXPECT_EQ(TempFolder::Read(folder.Path() / "copy.wav"), "new");
    // Nothing else is left beside them.
    std::size_t entries = 0;
    // The sum counts the names without ".tmp-" and the distance counts all entries, so the two are
    // equal only when no temporary file is left.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        entries += entry.path().filename().string().find(".tmp-") == std::string::npos ? 1 : 0;
    EXPECT_EQ(entries, static_cast<std::size_t>(
                           std::distance(std::filesystem::directory_iterator(folder.Path()),
                                         std::filesystem::directory_iterator())));
}
} // namespace
} // namespace Kestavo::TestSupport
