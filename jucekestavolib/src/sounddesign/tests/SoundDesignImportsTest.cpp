// The bank imports over a real library: bundles written by the bundle writer, the presets they
// become (default template, factory bank) read back from their files, the library's catalogue,
// and comments files applied line by line.
#include "LogCapture.h"
#include "Preset/AudioSample.h"
#include "Preset/PresetBundle.h"
#include "Resources.h"
#include "Samples/SampleHelper.h"
#include "SoundDesignTestSupport.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
using JuceKestavoLib::ProductRow;
using JuceKestavoLib::ProductTable;
using TestSupport::PresetsRootBuilder;

// Drives the controller's imports of bundles and of comments files over a temporary library, and
// checks the status, the files below the presets root and the catalogue. The fixture writes real
// bundles, points the module path into a folder of its own and runs each import on the calling
// thread, so the results can be checked as soon as the call returns. Derived fixtures add an
// instrument that plays samples, or a reader for stored comments. The module path, the product
// table and the resources folder are shared by the whole process, so each fixture sets them before
// its test and puts them back afterwards.
std::string gImportsModulePath;

// The path source is a plain function without arguments, so the fixture's folder can reach it only
// through the global.
std::string ImportsModulePath()
{
    return gImportsModulePath;
}

std::vector<TestSupport::FixturePreset> CommentLibrary()
{
    std::vector<TestSupport::FixturePreset> presets(4);
    const char* names[] = {"Warm", "Soft", "Quote", "Both"};
    for (int i = 0; i < 4; ++i)
    {
        presets[i].mName = names[i];
        presets[i].mBank = "Pads";
        // All four start with the same text, which lets a test tell an untouched preset from a
        // changed one.
        presets[i].mComment = "Old comment.";
    }
    return presets;
}

class SoundDesignImportsTest : public ::testing::Test
{
protected:
    SoundDesignImportsTest()
    {
        // The development tree is a folder of the test's own: no sample description unless
        // a test writes one.
        gImportsModulePath =
            (mFiles.Path() / "tree/bundle/Contents/x86_64-linux/module.so").string();
        JuceKestavoLib::SetModulePathSource(&ImportsModulePath);
    }

    // Without this the source would stay installed for later tests and name a folder that has been
    // deleted with mFiles.
    ~SoundDesignImportsTest() override { JuceKestavoLib::SetModulePathSource(nullptr); }

    /** A bundle of these presets, written by the bundle writer. */
    std::string Bundle(const std::string& name, std::vector<PresetData> presets) const
    {
        const fs::path path = mFiles.Path() / name;
        const JuceKestavoLib::ExportResult result = JuceKestavoLib::Export(path, presets, nullptr);
        // Throwing ends the test with the writer's own message; an ASSERT is not possible in a
        // function that returns a string.
        if (!result.success)
            throw std::runtime_error("bundle not written: " + result.message);
        return path.string();
    }

    // Instrument 12 is the one whose presets land under "Veltrane V2".
    static PresetData Preset(const std::string& name, std::int32_t instrument = 12)
    {
        PresetData preset =
            PresetsRootBuilder::MakePreset(name, "Imported", false, "Pad", "Anna", instrument);
        // The favourite mark, the subtype and the characteristic are there to be watched: making a
        // default template drops all three, while making a factory bank drops the mark and keeps
        // the subtype.
        preset.id.isFavorite = true;
        preset.id.subtype = "Warm";
        PresetDataId::AddCharacteristic(preset.id.characteristics, "Mood", "Dark");
        return preset;
    }

    fs::path Root() const { return mLibrary.mCatalogue.PresetsRoot(); }

    /** The preset written at `relative` below the presets root, or none. */
    std::optional<PresetData> Written(const std::string& relative) const
    {
        // A missing file and one that doesn't read as a preset both come back as none.
        PresetData preset;
        if (!PresetData::ReadPresetFile(Root() / relative, preset, PresetData::eRead_None))
            return std::nullopt;
        return preset;
    }

    // With false the task runs on this thread and not in the background, so status and files are
    // final when the call returns.
    void RunSync(const std::function<void()>& task) { mController->RunTask(task, false); }

    // The folder comes first so that it outlives the library and the controller; the controller in
    // turn goes before the library it points into.
    TestSupport::TempFolder mFiles;
    SoundDesignLibrary mLibrary{CommentLibrary()};
    std::unique_ptr<Controller> mController =
        std::make_unique<Controller>(&mLibrary.mManager, Controller::kInstrumentId);
};

TEST_F(SoundDesignImportsTest, AOnePresetBundleBecomesTheDefaultTemplateReplacingTheOldOne)
{
    PresetData old = PresetsRootBuilder::MakePreset("Default", "Factory", true);
    old.id.comment = "the old default";
    // The path is built from instrument, Factory, bank and name. The import has to write to this
    // same path for the old preset to be replaced.
    mLibrary.mLibrary.Write("Veltrane V2/Factory/Factory/Default", old);

    const std::string bundle = Bundle("one.vtb", {Preset("Lush")});
    RunSync([&] { mController->ImportAsDefault(bundle, "Factory"); });
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully imported as Default preset");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);

    const std::optional<PresetData> written = Written("Veltrane V2/Factory/Factory/Default");
    ASSERT_TRUE(written);
    // The identity is rebuilt for its new role: type Pad becomes Template, and the mark, the
    // subtype, the characteristic and the old comment are gone. Only the sound, the parameters, is
    // taken over unchanged.
    EXPECT_TRUE(written->id.isFactory);
    EXPECT_FALSE(written->id.isFavorite);
    EXPECT_EQ(written->id.name, "Default");
    EXPECT_EQ(written->id.pack, "Factory");
    EXPECT_EQ(written->id.type, "Template");
    EXPECT_EQ(written->id.subtype, "");
    EXPECT_TRUE(written->id.characteristics.empty());
    EXPECT_NE(written->id.comment, "the old default");
    EXPECT_EQ(written->parameters, Preset("Lush").parameters);
    // The library learnt the bundle's preset under its own identity.
    EXPECT_TRUE(mLibrary.mBrowser->PresetExists(Preset("Lush").id, false));
}

TEST_F(SoundDesignImportsTest, ADefaultNeedsExactlyOnePresetAndARefusedBundleAddsNothing)
{
    const Texts names{"First", "Second", "Third"};
    std::vector<PresetData> presets;
    for (const std::string& name : names)
        presets.push_back(Preset(name));
    const std::string bundle = Bundle("three.vtb", presets);
    // Taken before the import, so that the comparison at the end would show any bank that the
    // refused bundle left in the list.
    const std::vector<std::string> banks = mController->GetPackNames();
    RunSync([&] { mController->ImportAsDefault(bundle, "Factory"); });
    EXPECT_EQ(mController->GetStatus().mMessage, "Should have only one preset");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_FALSE(fs::exists(Root() / "Veltrane V2/Factory/Factory/Default"));
    // The refusal must come before the library learns the presets, or these identities would
    // already be known.
    for (const std::string& name : names)
        EXPECT_FALSE(mLibrary.mBrowser->PresetExists(Preset(name).id, false)) << name;
    EXPECT_FALSE(fs::exists(Root() / "Veltrane V2/User/Imported"));
    EXPECT_EQ(mController->GetPackNames(), banks);
}

TEST_F(SoundDesignImportsTest, ABundleThatDoesNotReadIsAnOpenErrorForBothImports)
{
    TestSupport::LogCapture capture;
    // Begins with the four signature bytes of a zip entry, so a look at the first bytes alone
    // would accept it.
    const std::string garbage = mFiles.Write("garbage.vtb", "PK\x03\x04 not a zip at all");
    // The first 60 bytes of a good bundle: it starts correctly and breaks off. Its preset, Cut,
    // must not turn up in the library afterwards.
    const std::string truncated = mFiles.Write(
        "truncated.vtb",
        TestSupport::TempFolder::Read(Bundle("whole.vtb", {Preset("Cut")})).substr(0, 60));
    fs::create_directories(mFiles.Path() / "folder.vtb");
    // The last entry is an empty path. All five must end in the same message, whether the file is
    // damaged, absent or not a file at all.
    for (const std::string& file :
         {garbage, truncated, mFiles.File("folder.vtb"), mFiles.File("missing.vtb"), std::string()})
    {
        RunSync([&] { mController->ImportAsDefault(file, "Factory"); });
        EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file") << file;
        RunSync([&] { mController->ImportAsFactory(file, "Keys"); });
        EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file") << file;
        EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    }
    // A failed read must not leave an empty bank folder behind either.
    EXPECT_FALSE(fs::exists(Root() / "Veltrane V2/Factory/Factory"));
    EXPECT_FALSE(fs::exists(Root() / "Veltrane V2/Factory/Keys"));
    EXPECT_FALSE(mLibrary.mBrowser->PresetExists(Preset("Cut").id, false));
}

TEST_F(SoundDesignImportsTest, ThreePresetsBecomeAFactoryBankWithoutASampleDescription)
{
    const std::string bundle = Bundle("three.vtb", {Preset("A"), Preset("B"), Preset("C")});
    RunSync([&] { mController->ImportAsFactory(bundle, "Dezoviv Ezirizi"); });
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully imported as Factory");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
    for (const char* name : {"A", "B", "C"})
    {
        const std::optional<PresetData> written =
            Written(std::string("Veltrane V2/Factory/Dezoviv Ezirizi/") + name);
        ASSERT_TRUE(written) << name;
        EXPECT_TRUE(written->id.isFactory);
        EXPECT_FALSE(written->id.isFavorite);
        EXPECT_EQ(written->id.pack, "Dezoviv Ezirizi");
        EXPECT_EQ(written->id.name, name);
        // The subtype survives here, unlike in the default template.
        EXPECT_EQ(written->id.subtype, "Warm");
    }
    // Catalogued at once: the bank box lists the bank and it validates without a rescan.
    const std::vector<std::string> banks = mController->GetPackNames();
    EXPECT_NE(std::find(banks.begin(), banks.end(), "Dezoviv Ezirizi"), banks.end());
    ASSERT_TRUE(mController->SelectPack("Dezoviv Ezirizi"));
    Texts listed;
    for (const PresetDataId& identity : mController->GetPresetsToProcess())
    {
        listed.push_back(identity.name);
        EXPECT_TRUE(identity.isFactory) << identity.name;
        // With an error code, fs::equivalent returns false for a path that doesn't exist, and the
        // expectation fails with the preset's name; the other overload would throw.
        std::error_code error;
        EXPECT_TRUE(
            fs::equivalent(fs::u8path(mLibrary.mBrowser->FindPresetFilePath(identity, true)),
                           Root() / "Veltrane V2/Factory/Dezoviv Ezirizi" / identity.name, error))
            << identity.name;
    }
    // Sorted because the order of processing is not the subject here, only that the bank holds
    // exactly these three.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (Texts{"A", "B", "C"}));
}

TEST_F(SoundDesignImportsTest, TheFactoryFilesKeepTheBundlesNamesWhenTheLibraryHasThemAlready)
{
    // The library renames what it adds when a name is taken; the factory bank does not.
    const std::string first = Bundle("first.vtb", {Preset("Same")});
    RunSync([&] { mController->ImportAsFactory(first, "Keys"); });
    // The second run meets a library that already knows Same and would rename a new copy. The
    // factory file still has to be written under the plain name, over the first one.
    RunSync([&] { mController->ImportAsFactory(first, "Keys"); });
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully imported as Factory");
    EXPECT_TRUE(Written("Veltrane V2/Factory/Keys/Same"));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(Root() / "Veltrane V2/Factory/Keys"))
        files += entry.is_regular_file() ? 1 : 0;
    // A renamed second copy would make this 2.
    EXPECT_EQ(files, 1u);
}

TEST_F(SoundDesignImportsTest, ABankThatIsNoFolderNameWritesNothingAndSaysSo)
{
    TestSupport::LogCapture capture;
    const std::string bundle = Bundle("bank.vtb", {Preset("A")});
    // Below the Factory folder the first name would climb out to "Veltrane V2/Escape", the second
    // would nest a folder b in a, and the empty one would mean the Factory folder itself.
    for (const std::string& bank : {std::string("../Escape"), std::string("a/b"), std::string()})
    {
        RunSync([&] { mController->ImportAsFactory(bundle, bank); });
        EXPECT_EQ(mController->GetStatus().mMessage,
                  "Some presets could not be written, please check the logs")
            << bank;
        EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    }
    EXPECT_FALSE(fs::exists(Root() / "Veltrane V2/Escape"));
    EXPECT_FALSE(fs::exists(Root() / "Veltrane V2/Factory/a"));
}

TEST_F(SoundDesignImportsTest, AHostPresetWhoseSecondSlotDoesNotConvertEndsTheImport)
{
    // A multi preset of the host that holds one part only.
    PresetData host = Preset("Host", ProductTable::kHostProductId);
    // Switched to multi mode with one child and one set of parts, so the first slot converts and
    // the second has nothing to convert.
    host.id.mode = PresetDataId::eMode_Multi;
    host.children = {Preset("Part", 12).id};
    host.childParts = {{}};
    // The counterpart with both slots filled: it shows that a host preset as such can be imported.
    PresetData whole = Preset("Good Host", ProductTable::kHostProductId);
    whole.id.mode = PresetDataId::eMode_Multi;
    whole.children = {Preset("One", 12).id, Preset("Two", 12).id};
    whole.childParts = {{}, {}};
    const std::string bundle = Bundle("host.vtb", {whole, host, Preset("After")});
    RunSync([&] { mController->ImportAsFactory(bundle, "Keys"); });
    EXPECT_EQ(mController->GetStatus().mMessage, "Invalid Slot 2  for preset Host");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    // The presets the bundle holds before the host's are written, those after it are not.
    std::vector<PresetData> order;
    std::vector<PresetDataId> failed;
    // The outcome depends on the order in which the reader hands the presets out, which need not
    // be the order given to Bundle. Reading the same bundle again, into a scratch folder, tells
    // the test that order.
    ASSERT_TRUE(JuceKestavoLib::Import(bundle, order, failed, nullptr, mFiles.Path() / "scratch"));
    bool beforeHost = true;
    std::size_t kept = 0;
    for (const PresetData& preset : order)
    {
        if (preset.id.name == "Host")
        {
            beforeHost = false;
            // Host only marks the border between the two groups; its own file is not checked.
            continue;
        }
        kept += beforeHost ? 1 : 0;
        // Each instrument has its own folder, so Good Host is looked for under the host's name and
        // After under that of instrument 12.
        const std::string folder = JuceKestavoLib::GetInstrumentName(
            static_cast<std::uint32_t>(preset.id.instrumentId), true);
        EXPECT_EQ(Written(folder + "/Factory/Keys/" + preset.id.name).has_value(), beforeHost)
            << preset.id.name;
    }
    // Shows that Host was found in the bundle; without it the loop would have expected every
    // preset to be written.
    EXPECT_FALSE(beforeHost);
    // Together with the next line this demands exactly one preset before Host, and so one after
    // it. If Host came first or last, half of the rule would go untested.
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 2u);
}

TEST_F(SoundDesignImportsTest, ACancelStopsRightAfterThePresetBeingWritten)
{
    TestSupport::LogCapture capture;
    // Each preset's sample check looks for the description first: the stop comes there.
    capture.SetOnMessage(
        [&](const TestSupport::LogLine& line)
        {
            // The stop is requested from within the log call, while the first preset is still
            // being handled. That preset is finished and written, and the import ends before B.
            if (line.mText.find("SamplesParameters.xml file not existing.") != std::string::npos)
                mController->RequestStop();
        });
    const std::string bundle = Bundle("cancel.vtb", {Preset("A"), Preset("B")});
    RunSync([&] { mController->ImportAsFactory(bundle, "Keys"); });
    // Taken off so that later log lines can't request another stop.
    capture.SetOnMessage(nullptr);
    EXPECT_EQ(mController->GetStatus().mMessage, "Import cancelled");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kWarning);
    // A cancelled import still brings the progress to its end.
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
    EXPECT_TRUE(Written("Veltrane V2/Factory/Keys/A"));
    EXPECT_FALSE(fs::exists(Root() / "Veltrane V2/Factory/Keys/B"));
}

/** An instrument that plays samples (15), its development tree and installed folder. */
class SampleImportTest : public SoundDesignImportsTest
{
protected:
    SampleImportTest()
    {
        std::vector<ProductRow> rows;
        // Rows are copied in the order of their ids, so rows[15] is the row of instrument 15 and
        // all others stay as they are built in.
        for (std::uint32_t id = 0; id < ProductTable::kRowCount; ++id)
            rows.push_back(*ProductTable::Builtin().Find(id));
        rows[15].displayName = "Tavola";
        rows[15].codeName = "tavola";
        rows[15].slug = "tavola-v2";
        mTable = std::make_unique<ProductTable>(rows, ProductTable::Builtin().GetShortNames());
        // Declared after mTable and therefore destroyed before it: the override ends while the
        // table it refers to still exists.
        mProducts = std::make_unique<ProductTable::ScopedOverride>(*mTable);
        // Kept for the destructor, because the resources folder belongs to a singleton that the
        // following tests use as well.
        mPreviousResources = Resources::GetInstance().GetResourcesFolder();
        Resources::GetInstance().SetResourcesFolder(mFiles.File("tree/install/resources"));
        fs::create_directories(mFiles.Path() / "tree/tavola/data/sample/Tavola");
    }

    ~SampleImportTest() override
    {
        Resources::GetInstance().SetResourcesFolder(mPreviousResources);
    }

    PresetData SamplePreset(const std::string& name, const std::string& stored) const
    {
        PresetData preset = Preset(name, 15);
        JuceKestavoLib::AudioSample sample;
        sample.SetPath(stored);
        sample.kind = 0;
        // Stored under the name that the sample description lists as param, which is how the
        // import can connect the two.
        preset.stringParameters["Sample1"] = JuceKestavoLib::SerializeAudioSample(sample);
        return preset;
    }

    std::unique_ptr<ProductTable> mTable;
    std::unique_ptr<ProductTable::ScopedOverride> mProducts;
    std::string mPreviousResources;
};

TEST_F(SampleImportTest, AnUnresolvedSampleEndsWithAWarningAfterEveryPresetIsWritten)
{
    // Describes one sample parameter for Tavola. The file that Gone refers to is not created
    // anywhere, so its sample can't be found, while Plain belongs to instrument 12 and has no
    // sample.
    mFiles.Write("tree/jucekestavolib/data/resources/samples/SamplesParameters.xml",
                 "<rootnode><samplesmanager value=\"Tavola\"><sample param=\"Sample1\"/>"
                 "</samplesmanager></rootnode>");
    const std::string bundle =
        Bundle("samples.vtb", {SamplePreset("Gone", "Factory/gone.wav"), Preset("Plain")});
    RunSync([&] { mController->ImportAsFactory(bundle, "Keys"); });
    EXPECT_EQ(mController->GetStatus().mMessage,
              "Samples not found in imported presets, please check the logs");
    // A warning and not an error, because nothing is held back: both presets are written, each
    // under its own instrument.
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kWarning);
    EXPECT_TRUE(Written("Tavola/Factory/Keys/Gone"));
    EXPECT_TRUE(Written("Veltrane V2/Factory/Keys/Plain"));
}

TEST_F(SampleImportTest, AMalformedSampleDescriptionStopsWithItsTextAndWritesNothing)
{
    // Both elements are left open, so the parser rejects the file.
    mFiles.Write("tree/jucekestavolib/data/resources/samples/SamplesParameters.xml",
                 "<rootnode><samplesmanager value=\"Tavola\">");
    const std::string bundle = Bundle("bad.vtb", {SamplePreset("First", "Factory/a.wav")});
    RunSync([&] { mController->ImportAsFactory(bundle, "Keys"); });
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    // Only the start of the message is looked for, as the rest is the text of the parse error.
    EXPECT_NE(mController->GetStatus().mMessage.find("Failed to parse file"), std::string::npos)
        << mController->GetStatus().mMessage;
    EXPECT_FALSE(fs::exists(Root() / "Tavola/Factory/Keys"));

    // An instrument that plays samples but is not described: the same, the process goes on.
    mFiles.Write("tree/jucekestavolib/data/resources/samples/SamplesParameters.xml", "<rootnode/>");
    RunSync([&] { mController->ImportAsFactory(bundle, "Keys"); });
    // This time the file parses, but it has no samplesmanager node for Tavola, and the import
    // stops before the bank folder is made.
    EXPECT_NE(mController->GetStatus().mMessage.find("has samples but no samplesmanager node"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(Root() / "Tavola/Factory/Keys"));
}

class CommentsImportTest : public SoundDesignImportsTest
{
protected:
    std::string Comment(const std::string& name) const
    {
        const std::optional<PresetData> preset = Written("Veltrane V2/User/Pads/" + name);
        // The marker keeps an unreadable preset from passing as one with an empty comment.
        return preset ? preset->id.comment : "<unreadable>";
    }

    void Import(const std::string& text)
    {
        // Each call writes to the same file name, so a second import in a test replaces the first
        // text.
        const std::string file = mFiles.Write("comments.csv", text);
        RunSync([&] { mController->ImportComments(file); });
    }
};

TEST_F(CommentsImportTest, EachLineSplitsAtItsFirstSeparatorAndLosesOnePairOfQuotes)
{
    // Warm: the semicolon comes first, so the comma stays in the text and the quotes around it go.
    // Soft: nothing follows the separator and the carriage return is dropped, which empties the
    // comment. Quote: a single quote mark is no pair and stays. Both: the comma comes first, so
    // the semicolon belongs to the comment "one;two".
    Import("Veltrane V2/User/Pads/Warm;\"Soft, slow.\"\n"
           "Veltrane V2/User/Pads/Soft;\r\n"
           "Veltrane V2/User/Pads/Quote;\"\n"
           "Veltrane V2/User/Pads/Both,one;two\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully import comments into presets");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
    EXPECT_EQ(Comment("Warm"), "Soft, slow.");
    EXPECT_EQ(Comment("Soft"), "");
    EXPECT_EQ(Comment("Quote"), "\"");
    EXPECT_EQ(Comment("Both"), "one;two");
}

// A line that can't be applied, and how the status begins; the line itself follows in the message.
struct BadCommentCase
{
    const char* mLabel;
    std::string mLine;
    std::string mStatus;
};

class BadCommentLineTest : public CommentsImportTest,
                           public ::testing::WithParamInterface<BadCommentCase>
{
};

TEST_P(BadCommentLineTest, StopsThereWithTheLinesBeforeApplied)
{
    const BadCommentCase& c = GetParam();
    // The bad line stands between two good ones, so the test sees both what came before it and
    // what comes after.
    Import("Veltrane V2/User/Pads/Warm;New.\n" + c.mLine + "\nVeltrane V2/User/Pads/Soft;Late.\n");
    EXPECT_EQ(mController->GetStatus().mMessage, c.mStatus + c.mLine);
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_EQ(Comment("Warm"), "New.");
    // The import neither skips the bad line nor takes back what it has done: Warm keeps its new
    // comment and Soft is not reached.
    EXPECT_EQ(Comment("Soft"), "Old comment.");
}

// The first two have no separator, and the first names a real preset, so only the format can be at
// fault there. The others split well but lead out of the presets root, to a folder, to no file or
// to something that is not a preset.
const BadCommentCase kBadCommentCases[] = {
    {"NoSeparator", "Veltrane V2/User/Pads/Quote", "Bad formatted: "},
    {"EmptyLine", "", "Bad formatted: "},
    {"Climbing", "Veltrane V2/User/../../../etc;x", "Cannot load preset "},
    {"Absolute", "/etc/passwd;x", "Cannot load preset "},
    {"AFolder", "Veltrane V2/User/Pads;x", "Cannot load preset "},
    {"NoSuchPreset", "Veltrane V2/User/Pads/Nobody;x", "Cannot load preset "},
    {"NotAPreset", "db.db3;x", "Cannot load preset "},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadCommentLineTest, ::testing::ValuesIn(kBadCommentCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(CommentsImportTest, AFileTooLargeMissingOrAFolderIsNotRead)
{
    // A valid first line and then 16 MiB of padding, which puts the file just above that size. If
    // its beginning were read all the same, Warm's comment would become "x".
    const std::string large = mFiles.Write("large.csv", "Veltrane V2/User/Pads/Warm;x\n" +
                                                            std::string(16 * 1024 * 1024, 'x'));
    fs::create_directories(mFiles.Path() / "folder.csv");
    for (const std::string& file : {large, mFiles.File("folder.csv"), mFiles.File("missing.csv")})
    {
        RunSync([&] { mController->ImportComments(file); });
        EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file") << file;
    }
    // Holds for all three files at once, since none of them may change a preset.
    EXPECT_EQ(Comment("Warm"), "Old comment.");
}

TEST_F(CommentsImportTest, TheCommentsExportReadsBackIntoThePresets)
{
    const fs::path exports = mFiles.Path() / "exports";
    // Made by the test, because the export doesn't create a missing folder for its tables.
    fs::create_directories(exports);
    mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0, exports.string(), false);
    mController->SelectPack("Pads");
    RunSync([&] { mController->ExportComments(); });
    const std::string exported = TestSupport::TempFolder::Read(exports / "Pads_COMMENTS.csv");
    // The export writes path, semicolon and comment, the same form that the import splits.
    ASSERT_NE(exported.find("Veltrane V2/User/Pads/Warm;Old comment.\n"), std::string::npos);

    // Changes the comment in between, so that reading the export back has something to undo.
    // Without this step the last check would pass even if the import did nothing.
    Import("Veltrane V2/User/Pads/Warm;Changed.\n");
    ASSERT_EQ(Comment("Warm"), "Changed.");
    const std::string file = mFiles.Write("back.csv", exported);
    RunSync([&] { mController->ImportComments(file); });
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully import comments into presets");
    EXPECT_EQ(Comment("Warm"), "Old comment.");
}
} // namespace
} // namespace Kestavo::SoundDesignTest
