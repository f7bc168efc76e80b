// The table exports over a real library: the presets table, comments, artists and the comment
// spelling issues, written whole into the export folder and compared as whole files.
#include "LogCapture.h"
#include "Preset/PresetBundle.h"
#include "Preset/PresetIssue.h"
#include "SoundDesignTestSupport.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;

/** "Pads" (user): a comment and texts holding the separator; "Keys" (factory); "Empty" with no
    preset. */
std::vector<TestSupport::FixturePreset> ExportLibrary()
{
    // Fields left unset keep the fixture's defaults, and the expected rows below rely on them:
    // "Warm Pad" sets no designer, type or subtype, yet its table row reads Anna, Pad and an empty
    // subtype. A change to those defaults changes the compared files.
    std::vector<TestSupport::FixturePreset> presets(3);
    presets[0].mName = "Soft;Pad";
    presets[0].mBank = "Pads";
    presets[0].mDesigner = "Anna;B";
    presets[0].mArtist = "Duo;Trio";
    presets[0].mComment = "Warm; soft";
    presets[0].mSubtype = "Warm";
    presets[1].mName = "Warm Pad";
    presets[1].mBank = "Pads";
    presets[1].mComment = "Plain";
    presets[1].mArtist = "Solo";
    presets[2].mName = "Bright";
    presets[2].mBank = "Keys";
    presets[2].mFactory = true;
    presets[2].mType = "Keys";
    return presets;
}

// The members are declared in the order they depend on each other. The controller is built on the
// library's manager and the export folder lies inside the catalogue's folder, so mLibrary must
// come first; it is then also destroyed last, after the controller that holds a pointer into it.
class SoundDesignExportsTest : public ::testing::Test
{
protected:
    // The exports do not create their target folder, so it is made here before the setting points
    // at it. Tests that need a failing export overwrite the same setting slot later.
    SoundDesignExportsTest()
    {
        fs::create_directories(mExportFolder);
        mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0, mExportFolder.string(),
                                       false);
    }

    /** Chooses the bank and runs the export on this (the message) thread. */
    void Run(const std::string& bank, void (Controller::*exportFunction)())
    {
        // An empty bank means that no selection is made in this call. On a fresh controller
        // nothing is selected then; after an earlier Run the earlier choice would still stand.
        if (!bank.empty())
            mController->SelectPack(bank);
        // The task has run to its end when this returns, so tests read the status, the progress
        // and the files right after Run without waiting. The get() is needed because unique_ptr
        // has no operator for member function pointers, and the inner parentheses because a call
        // binds tighter than that operator.
        mController->RunTask([&] { (mController.get()->*exportFunction)(); }, false);
    }

    // Reads from the folder made by the constructor, even when a test has pointed the export
    // setting somewhere else. That lets a test check that this folder was left alone.
    std::string Exported(const std::string& name) const
    {
        return TestSupport::TempFolder::Read(mExportFolder / name);
    }

    SoundDesignLibrary mLibrary{ExportLibrary()};
    std::unique_ptr<Controller> mController =
        std::make_unique<Controller>(&mLibrary.mManager, Controller::kInstrumentId);
    fs::path mExportFolder = mLibrary.mCatalogue.Folder().Path() / "exports";
};

TEST_F(SoundDesignExportsTest, TheTableCleansOnlyTheCommentAndEndsWithSuccess)
{
    Run("Pads", &Controller::ExportToCsv);
    // The separator in the comment becomes a full stop, so "Warm; soft" is written as "Warm.
    // soft", while the name, designer and artist go out unchanged with theirs. The second row
    // shows that an empty subtype keeps its column as two adjacent separators.
    EXPECT_EQ(Exported("Pads.csv"), "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment\n"
                                    "Soft;Pad;Anna;B;Pads;Veltrane;Pad;Warm;Duo;Trio;Warm. soft\n"
                                    "Warm Pad;Anna;Pads;Veltrane;Pad;;Solo;Plain\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully exported to CSV");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
}

TEST_F(SoundDesignExportsTest, WithoutABankTheTableWritesNothing)
{
    // No pack is chosen, so the export must stop before it opens any file; the empty folder proves
    // that not even a header was written.
    Run("", &Controller::ExportToCsv);
    EXPECT_TRUE(fs::is_empty(mExportFolder));
    EXPECT_EQ(mController->GetStatus().mMessage, "Please select a pack");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
}

TEST_F(SoundDesignExportsTest, TheTableLeavesOutAPresetWhoseFileNoLongerReads)
{
    // Three bytes are too few to decode as a preset, but the catalogue row stays. The bank
    // therefore still lists the preset, and the row can drop out only because the export reads the
    // preset's file itself.
    fs::resize_file(mLibrary.mPaths[0], 3);
    Run("Pads", &Controller::ExportToCsv);
    EXPECT_EQ(Exported("Pads.csv"), "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment\n"
                                    "Warm Pad;Anna;Pads;Veltrane;Pad;;Solo;Plain\n");
}

TEST_F(SoundDesignExportsTest, ACancelKeepsTheRowsWrittenSoFar)
{
    // The stop comes while the second preset's file is read: the first row stays, no other.
    TestSupport::LogCapture capture;
    // The cut file makes the read log a line that names "Warm Pad". That line is the hook for
    // stopping at an exact point, with the first row already written and the second preset in
    // progress.
    fs::resize_file(mLibrary.mPaths[1], 3);
    // The handler runs while the line is being logged, so the stop request arrives inside the
    // export's own loop and needs no second thread or timing.
    capture.SetOnMessage(
        [&](const TestSupport::LogLine& line)
        {
            if (line.mText.find("Warm Pad") != std::string::npos)
                mController->RequestStop();
        });
    // "Zed" is a readable third preset, on disk and in the browser. Without it the test could not
    // tell a cancel from a skipped file, because the unreadable "Warm Pad" gives no row in either
    // case; the missing "Zed" row proves that the loop ended.
    mLibrary.mLibrary.WriteBankPreset("User", "Pads", "Zed", false);
    mLibrary.mBrowser->AddOrUpdatePresetFromFile(
        TestSupport::PresetsRootBuilder::MakePreset("Zed", "Pads", false).id,
        mLibrary.mCatalogue.PresetPath("Veltrane V2/User/Pads/Zed"), 0, true);
    mController->SelectPack("Pads");
    mController->RunTask([&] { mController->ExportToCsv(); }, false);
    // The handler refers to this test's controller, so it is taken off before the checks and can't
    // request another stop from a later log line.
    capture.SetOnMessage(nullptr);
    EXPECT_EQ(Exported("Pads.csv"), "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment\n"
                                    "Soft;Pad;Anna;B;Pads;Veltrane;Pad;Warm;Duo;Trio;Warm. soft\n");
    // A cancel is a warning and not an error: the partial file is kept, and the progress still
    // goes to 1.0 as after a full run.
    EXPECT_EQ(mController->GetStatus().mMessage, "Export cancelled");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kWarning);
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
}

TEST_F(SoundDesignExportsTest, CommentsArePathsTheImportReadsBack)
{
    // Each line is the preset's path, product folder first, then the separator and the cleaned
    // comment. The name "Soft;Pad" keeps its own separator since it is part of the path, so the
    // path can't be taken as the text before the first separator.
    Run("Pads", &Controller::ExportComments);
    EXPECT_EQ(Exported("Pads_COMMENTS.csv"), "Veltrane V2/User/Pads/Soft;Pad;Warm. soft\n"
                                             "Veltrane V2/User/Pads/Warm Pad;Plain\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully exported comments to text");

    // The second run replaces the selection. "Bright" is a factory preset, which changes the
    // second path segment from User to Factory, and its empty comment still gives a line that ends
    // in the separator.
    Run("Keys", &Controller::ExportComments);
    EXPECT_EQ(Exported("Keys_COMMENTS.csv"), "Veltrane V2/Factory/Keys/Bright;\n");
}

TEST_F(SoundDesignExportsTest, ArtistsKeepTheirTextsAndTheStartStatus)
{
    // The artist file has no header and nothing in it is cleaned: "Duo;Trio" keeps its separator.
    // The status stays at the text set when the export began, unlike the table and comment
    // exports, which replace it with a success message.
    Run("Pads", &Controller::ExportArtists);
    EXPECT_EQ(Exported("Pads_ARTISTS.csv"), "Soft;Pad;Duo;Trio\nWarm Pad;Solo\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Exporting artists to csv");
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
}

TEST_F(SoundDesignExportsTest, AnArtistsFileThatCannotBeWrittenIsLoggedAndShown)
{
    // The capture has to exist before the run, or the line logged during the export would be
    // missed.
    TestSupport::LogCapture capture;
    // The "missing" folder is a path below the real export folder that nobody creates. The last
    // check makes sure that the export did not create it to get its file written.
    mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0,
                                   (mExportFolder / "missing").string(), false);
    Run("Pads", &Controller::ExportArtists);
    EXPECT_TRUE(
        capture.Contains("preset", LogLevel::Error, "Could not generate artist file for pack"));
    EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_FALSE(fs::exists(mExportFolder / "missing"));
}

TEST_F(SoundDesignExportsTest, AnEmptyBankWritesTheHeaderAloneOrNothing)
{
    // A bank whose presets were all removed: the catalogue row stays, the bank lists nothing.
    mLibrary.AddRow("Veltrane V2/User/Gone/Only",
                    TestSupport::PresetsRootBuilder::MakePreset("Only", "Gone", false).id);
    // The file goes but the catalogue row remains, so "Gone" can still be chosen as a pack while
    // it has no preset to list. This is a success for the table export, which writes its header
    // alone.
    fs::remove(mLibrary.mCatalogue.PresetPath("Veltrane V2/User/Gone/Only"));
    Run("Gone", &Controller::ExportToCsv);
    EXPECT_EQ(Exported("Gone.csv"),
              "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully exported to CSV");

    // "Nowhere" has no catalogue row at all, and selecting it is still accepted. The artist file
    // has no header line, so an empty list leaves no text.
    Run("Nowhere", &Controller::ExportArtists);
    EXPECT_EQ(Exported("Nowhere_ARTISTS.csv"), "");
}

// One row per export that must fail in the same way. The label becomes the end of the test's name,
// so it has to be unique among the rows and hold only characters that googletest allows in names,
// such as letters and digits.
struct FailedExportCase
{
    const char* mLabel;
    void (Controller::*mExport)();
};

class FailedExportTest : public SoundDesignExportsTest,
                         public ::testing::WithParamInterface<FailedExportCase>
{
};

TEST_P(FailedExportTest, AMissingFolderOrAFileInItsPlaceKeepsThePreviousFileAndShowsTheError)
{
    // The previous export stays whole when the next cannot be written.
    const std::string previous = "previous export\n";
    // These are the names the three listed exports use for "Pads", plus the spelling list, whose
    // name doesn't depend on the bank. A new row in the case table needs its own previous file
    // here and its own check at the end.
    mLibrary.mCatalogue.Folder().Write("exports/Pads.csv", previous);
    mLibrary.mCatalogue.Folder().Write("exports/Pads_COMMENTS.csv", previous);
    mLibrary.mCatalogue.Folder().Write("exports/preset_spell_issues.txt", previous);
    // A regular file where a folder is expected: the path exists, so a check for mere existence
    // would pass, but nothing can be created below it.
    mLibrary.mCatalogue.Folder().Write("afile", "x");
    // Both elements must have the same type for the braced list to be deduced, which is why the
    // path is turned into a string here.
    for (const std::string& folder :
         {(mExportFolder / "missing").string(), mLibrary.mCatalogue.Folder().File("afile")})
    {
        mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0, folder, false);
        Run("Pads", GetParam().mExport);
        EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file") << folder;
        EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    }
    EXPECT_EQ(Exported("Pads.csv"), previous);
    EXPECT_EQ(Exported("Pads_COMMENTS.csv"), previous);
    EXPECT_EQ(Exported("preset_spell_issues.txt"), previous);
}

// The artist export is not listed because it also logs its failure, and its own test above checks
// that.
const FailedExportCase kFailedExportCases[] = {
    {"Table", &Controller::ExportToCsv},
    {"Comments", &Controller::ExportComments},
    {"SpellIssues", &Controller::ExportSpellIssues},
};

INSTANTIATE_TEST_SUITE_P(Cases, FailedExportTest, ::testing::ValuesIn(kFailedExportCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(SoundDesignExportsTest, APackNameThatIsNoFileNameMakesNoFile)
{
    // A catalogue may hold any pack name; none names a file outside the folder.
    for (const std::string& pack : {std::string("../Escape"), std::string(300, 'x')})
    {
        // The row is added under the plain pack "Odd" and the pack is renamed afterwards, since a
        // name like "../Escape" could not stand as one segment of a preset's path.
        mLibrary.AddRow("Veltrane V2/User/Odd/One",
                        TestSupport::PresetsRootBuilder::MakePreset("One", "Odd", false).id);
        mLibrary.RenamePack("Odd", pack);
        Run(pack, &Controller::ExportToCsv);
        EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file");
        // The name is put back so that the next pass finds "Odd" again to rename. Otherwise the
        // first odd name would stay in the catalogue during the second pass.
        mLibrary.RenamePack(pack, "Odd");
    }
    // The two names fail for different reasons. "../Escape" joined to the export folder would give
    // Escape.csv one level up, in the catalogue's folder, so that place is checked as well. Three
    // hundred characters are more than the 255 bytes that common file systems allow for one name.
    EXPECT_TRUE(fs::is_empty(mExportFolder));
    EXPECT_FALSE(fs::exists(mLibrary.mCatalogue.Folder().Path() / "Escape.csv"));
}

TEST_F(SoundDesignExportsTest, SpellIssuesAreTheCommentWordsInTheOrderFound)
{
    // Before any validation: an empty file, and success.
    Run("", &Controller::ExportSpellIssues);
    EXPECT_EQ(Exported("preset_spell_issues.txt"), "");
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully exported spell issues to text");

    // As the validation's comment check records them; a misspelled name is not exported.
    JuceKestavoLib::PresetData preset =
        TestSupport::PresetsRootBuilder::MakePreset("Warm Pad", "Pads", false);
    using namespace JuceKestavoLib::PresetIssueKinds;
    // The entries are put straight into the warnings the controller shows, so the test depends on
    // no dictionary and no validation run.
    AssignPresetFilePath(Access::ShownWarnings(*mController), kCommentSpelling,
                         "Warm Pad: sofft -> (soft, sift)", preset);
    // The name issue is placed between the two comment issues on purpose. The expected text then
    // shows both that the kind is filtered and that the remaining entries keep the order in which
    // they were recorded.
    AssignPresetFilePath(Access::ShownWarnings(*mController), kNameSpelling, "Warm Pad: Warn",
                         preset);
    AssignPresetFilePath(Access::ShownWarnings(*mController), kCommentSpelling, "Warm Pad: slowe",
                         preset);
    Run("", &Controller::ExportSpellIssues);
    EXPECT_EQ(Exported("preset_spell_issues.txt"),
              "Warm Pad: sofft -> (soft, sift)\nWarm Pad: slowe\n");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
}

/** The built-in table with slugs and versions of their own for the products a descriptor
    names. */
class PackDescriptorTest : public SoundDesignExportsTest
{
protected:
    // Starts from all built-in rows and changes just the ones the expected descriptors name. The
    // versions 3, 4, 5 and 7 differ from each other, so a host written with another product's
    // version shows up in the comparison. Row 12 gets a slug but keeps its built-in version, which
    // the descriptor test expects to be 2.
    static JuceKestavoLib::ProductTable MakeTable()
    {
        std::vector<JuceKestavoLib::ProductRow> rows;
        // The rows are added in order of id from 0, so the index into the vector equals the
        // product id, and the assignments below rely on that. Find is dereferenced without a
        // check, so each id below kRowCount must have a row.
        for (std::uint32_t id = 0; id < JuceKestavoLib::ProductTable::kRowCount; ++id)
            rows.push_back(*JuceKestavoLib::ProductTable::Builtin().Find(id));
        rows[12].slug = "veltrane-v2";
        rows[22].slug = "strata";
        rows[22].version = 3;
        rows[48].slug = "orbis";
        rows[48].version = 4;
        rows[60].slug = "calvenor-2";
        rows[60].version = 7;
        rows[66].slug = "lumen";
        rows[66].version = 5;
        return JuceKestavoLib::ProductTable(
            rows, JuceKestavoLib::ProductTable::Builtin().GetShortNames());
    }

    // Builds just the identity of a preset. BuildPackDescriptor works from identities alone, so
    // its direct tests need no files and no catalogue.
    static PresetDataId Identity(const std::string& name, const std::string& designer,
                                 const std::string& type, std::int32_t instrument)
    {
        PresetDataId identity;
        identity.name = name;
        identity.soundDesigner = designer;
        identity.type = type;
        identity.instrumentId = instrument;
        return identity;
    }

    /** The lines between `from` and the next empty line. */
    static std::string Section(const std::string& text, const std::string& from)
    {
        const std::size_t start = text.find(from);
        // Returns a visible marker so that a lost heading fails the comparison with a readable
        // text; substr would throw for a start of npos.
        if (start == std::string::npos)
            return "<missing>";
        // The added one keeps the newline that ends the section's last line and leaves out the
        // empty line after it. If no empty line follows, the length becomes far larger than the
        // text and substr stops at the end.
        return text.substr(start, text.find("\n\n", start) - start + 1);
    }

    // The table must be declared before the override that is built from it, and so it also
    // outlives the override. The base fixture is constructed earlier still, which means the
    // controller is created while the built-in table is in force and the exports run under this
    // one.
    JuceKestavoLib::ProductTable mTable = MakeTable();
    JuceKestavoLib::ProductTable::ScopedOverride mProducts{mTable};
};

TEST_F(PackDescriptorTest, AnEmptyPackIsDescribedWhole)
{
    // With no preset there is none that rules out a host, so strata, lumen and orbis are all
    // listed. The intro, lite and keyboard entries carry version 7, the same as calvenor-2. The
    // whole text is compared because spaces at the line ends and empty lines are part of the
    // format.
    Run("Nowhere", &Controller::ExportToYaml);
    EXPECT_EQ(Exported("Nowhere_info.yml"), "---\n"
                                            "  product_id: TBD\n"
                                            "  slug: TBD\n"
                                            "  is_inapp: true\n"
                                            "  name: Nowhere\n"
                                            "  baseline: TBD\n"
                                            "  intro_phrase: TBD\n"
                                            "  sound_designer: \n"
                                            "  preset_count: 0\n"
                                            "  price: 500\n"
                                            "  title_color: 0xFFFF0000\n"
                                            "  bg_color: 0xFFFF0000\n"
                                            "  description: TBD\n"
                                            "\n"
                                            "  previewable: \n"
                                            "    - \n"
                                            "    - \n"
                                            "    - \n"
                                            "    - \n"
                                            "    - \n"
                                            "\n"
                                            "  subgenres: \n"
                                            "    - genre: TBD\n"
                                            "      subgenre: TBD\n"
                                            "\n"
                                            "  all_presets: \n"
                                            "\n"
                                            "  sounds_distribution: \n"
                                            "\n"
                                            "  plugins_distribution: \n"
                                            "\n"
                                            "  hosts: \n"
                                            "    - slug: calvenor-2\n"
                                            "      version: 7\n"
                                            "    - slug: strata\n"
                                            "      version: 3\n"
                                            "    - slug: lumen\n"
                                            "      version: 5\n"
                                            "    - slug: orbis\n"
                                            "      version: 4\n"
                                            "    - slug: calvenor-2-intro\n"
                                            "      version: 7\n"
                                            "    - slug: calvenor-2-lite\n"
                                            "      version: 7\n"
                                            "    - slug: calvenor-keyboard\n"
                                            "      version: 7\n"
                                            "\n"
                                            "  demo_songs: \n"
                                            "    - title:\n"
                                            "      file:\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully exported Nowhere to .YAML");
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
}

TEST_F(PackDescriptorTest, ABanksPresetsTheirDesignersTypesAndInstrument)
{
    Run("Pads", &Controller::ExportToYaml);
    const std::string text = Exported("Pads_info.yml");
    // Each designer is followed by " , ", the last one too. "Warm Pad" is by Anna, but that text
    // already occurs inside "Anna;B", so no second entry is written.
    EXPECT_NE(text.find("  sound_designer: Anna;B , \n"), std::string::npos) << text;
    EXPECT_EQ(Section(text, "  all_presets: "),
              "  all_presets: \n    - Soft;Pad\n    - Warm Pad\n");
    EXPECT_EQ(Section(text, "  sounds_distribution: "),
              "  sounds_distribution: \n    - type: pad\n      nb: 2\n");
    EXPECT_EQ(Section(text, "  plugins_distribution: "),
              "  plugins_distribution: \n    - slug: veltrane-v2\n      version: 2\n      nb: 2\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully exported Pads to .YAML");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
}

TEST_F(PackDescriptorTest, ADesignerInsideAnotherIsListedOnlyWhenItComesFirst)
{
    // A designer is added only if the text is not yet found in the list built so far. "Annabel" is
    // not inside "Anna , ", so both appear; in the other order "Anna" is found inside "Annabel , "
    // and is left out. The result thus depends on the order of the presets.
    const std::string first = Controller::BuildPackDescriptor(
        "P", {Identity("a", "Anna", "Pad", 12), Identity("b", "Annabel", "Pad", 12)}, nullptr);
    EXPECT_NE(first.find("\n  sound_designer: Anna , Annabel , \n"), std::string::npos);
    const std::string second = Controller::BuildPackDescriptor(
        "P", {Identity("a", "Annabel", "Pad", 12), Identity("b", "Anna", "Pad", 12)}, nullptr);
    EXPECT_NE(second.find("\n  sound_designer: Annabel , \n"), std::string::npos);
}

TEST_F(PackDescriptorTest, TypesThatDifferInCaseAreTwoGroupsWrittenAlike)
{
    // Grouping compares the type exactly, while writing turns it to lower case, so "pad" and "Pad"
    // give two entries that read the same. The group of two comes first although the single "pad"
    // was met first, so the output doesn't follow the order of the presets.
    std::size_t steps = 0;
    const std::string text = Controller::BuildPackDescriptor("P",
                                                             {Identity("a", "A", "pad", 12),
                                                              Identity("b", "A", "Pad", 12),
                                                              Identity("c", "A", "Pad", 12)},
                                                             [&] { ++steps; });
    EXPECT_EQ(
        Section(text, "  sounds_distribution: "),
        "  sounds_distribution: \n    - type: pad\n      nb: 2\n    - type: pad\n      nb: 1\n");
    // The callback is run twelve times for these three presets. A caller that turns the calls into
    // progress depends on this number, so a change in the passes over the list has to be reflected
    // there.
    EXPECT_EQ(steps, 12u);
}

// One preset is made for each id in mInstruments. mHosts is the expected text below the "hosts"
// heading, without the heading itself.
struct HostsCase
{
    const char* mLabel;
    std::vector<std::int32_t> mInstruments;
    std::string mHosts;
};

class PackHostsTest : public PackDescriptorTest, public ::testing::WithParamInterface<HostsCase>
{
};

TEST_P(PackHostsTest, TheProductsThatPlayThePack)
{
    std::vector<PresetDataId> presets;
    // The size before the insertion serves as a counter, which gives the names p0, p1 and so on,
    // so that no two presets of a case share an identity.
    for (const std::int32_t id : GetParam().mInstruments)
        presets.push_back(Identity("p" + std::to_string(presets.size()), "A", "Pad", id));
    EXPECT_EQ(Section(Controller::BuildPackDescriptor("P", presets, nullptr), "  hosts: "),
              "  hosts: \n" + GetParam().mHosts);
}

// These strings are built at start-up in the order they are written, and the case table below
// joins them. They must stay above it, or the table would read strings that are not yet
// constructed.
const std::string kEditions = "    - slug: calvenor-2-intro\n      version: 7\n"
                              "    - slug: calvenor-2-lite\n      version: 7\n";
const std::string kKeyboard = "    - slug: calvenor-keyboard\n      version: 7\n";
const std::string kHostEntry = "    - slug: calvenor-2\n      version: 7\n";

// Strata appears when all presets are its own, as with 22 and 22. With 22 and 66 each product has
// a preset the other lacks, so neither is listed. Product 4 takes the keyboard entry away, whereas
// 105, which has no row in the table, does not.
const HostsCase kHostsCases[] = {
    {"AllOfOneWholePackHost",
     {22, 22},
     kHostEntry + "    - slug: strata\n      version: 3\n" + kEditions + kKeyboard},
    {"ThisInstrument", {12}, kHostEntry + kEditions + kKeyboard},
    {"OneNotOnTheKeyboard", {12, 4}, kHostEntry + kEditions},
    {"MixedHosts", {22, 66}, kHostEntry + kEditions + kKeyboard},
    {"OutsideTheTable", {105}, kHostEntry + kEditions + kKeyboard},
};

INSTANTIATE_TEST_SUITE_P(Cases, PackHostsTest, ::testing::ValuesIn(kHostsCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(PackDescriptorTest, AnInstrumentOutsideTheTableHasNoSlugAndVersionZero)
{
    // The unknown product still gets its entry and its count of 1, so the counts in this section
    // continue to add up to the number of presets.
    const std::string text =
        Controller::BuildPackDescriptor("P", {Identity("a", "A", "Pad", 105)}, nullptr);
    EXPECT_EQ(Section(text, "  plugins_distribution: "),
              "  plugins_distribution: \n    - slug: \n      version: 0\n      nb: 1\n");
}

TEST_F(PackDescriptorTest, AFolderThatCannotTakeTheFileIsAnErrorAndWritesNothing)
{
    mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0,
                                   (mExportFolder / "missing").string(), false);
    Run("Pads", &Controller::ExportToYaml);
    EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    // The progress ends at 1.0 on failure as well, so a full bar alone doesn't mean that a file
    // was written.
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
    EXPECT_FALSE(fs::exists(mExportFolder / "missing"));
}

class InAppExportTest : public SoundDesignExportsTest
{
protected:
    // The bundle takes its file extension from the browser, so it is set before any export runs;
    // the tests look for names such as "Pads.vtb".
    InAppExportTest() { mLibrary.mBrowser->mImportExtension = "vtb"; }

    /** The one stamp folder of the pack's In App folder; empty when there is not exactly one. */
    fs::path StampFolder(const std::string& pack) const
    {
        // The stamp folder is named after the time of the export, which a test can't predict, so
        // it is found as the sole entry. Callers assert that the result is not empty before they
        // join names to it, because an empty path would turn those into paths relative to the
        // working directory.
        const fs::path packFolder = mExportFolder / (pack + "_InApp");
        std::vector<fs::path> stamps;
        if (fs::is_directory(packFolder))
            for (const auto& entry : fs::directory_iterator(packFolder))
                stamps.push_back(entry.path());
        return stamps.size() == 1 ? stamps.front() : fs::path();
    }

    static std::vector<std::string> FileNames(const fs::path& folder)
    {
        // A missing folder gives an empty list and no exception. A test that expects an empty list
        // should therefore first make sure that the folder exists. The names are sorted because
        // directory iteration has no defined order.
        std::vector<std::string> names;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    /** A sample entry whose instrument folder is `owner`, its file written unless `bytes` is
        empty. */
    JuceKestavoLib::SampleFileEntry Sample(const std::string& owner, const std::string& name,
                                           const std::string& bytes) const
    {
        // Without bytes the entry is made but the disk is left as it is. Tests use that for a
        // sample that doesn't exist and for paths where they have already placed something other
        // than a regular file.
        const fs::path base = mLibrary.mCatalogue.Folder().Path() / "samples" / owner;
        const fs::path source = base / "kit" / name;
        if (!bytes.empty())
            mLibrary.mCatalogue.Folder().Write("samples/" + owner + "/kit/" + name, bytes);
        return {source, fs::path("User/kit") / name, base};
    }
};

TEST_F(InAppExportTest, SameNamedPresetsGiveOneCopyAndBothAreInTheBundle)
{
    // A second "Warm Pad" in another bank. The filled result list spans the banks, so one export
    // holds two presets whose copies would have the same file name.
    mLibrary.AddRow("Veltrane V2/User/Other/Warm Pad",
                    TestSupport::PresetsRootBuilder::MakePreset("Warm Pad", "Other", false).id);
    mLibrary.FillResults();
    Run("Full Result List", &Controller::ExportToInApp);
    // This error comes from the last step, the recommendations. The copies and the bundle are
    // finished by then, so they are checked despite the error status.
    EXPECT_EQ(mController->GetStatus().mMessage, "Error - Recommendation generation failed");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);

    const fs::path stamp = StampFolder("Full Result List");
    ASSERT_FALSE(stamp.empty());
    // Only the shape of the name is checked, as the time differs with each run: 14 characters,
    // with "_" at index 8 after the date and "h" at index 11 between hours and minutes.
    EXPECT_EQ(stamp.filename().string().size(), std::string("YYYYMMDD_HHhMM").size());
    EXPECT_EQ(stamp.filename().string()[8], '_');
    EXPECT_EQ(stamp.filename().string()[11], 'h');
    EXPECT_EQ(FileNames(stamp / "presets/veltrane-v"), (Texts{"Bright", "Soft;Pad", "Warm Pad"}));

    const fs::path bundle = stamp / "Full Result List.vtb";
    std::vector<PresetData> read;
    std::vector<PresetDataId> failed;
    // Reading the bundle back shows its real contents: four presets, two of them named "Warm Pad",
    // where the folder of copies has three files. The names are sorted since their order in the
    // bundle is not what is tested.
    ASSERT_TRUE(JuceKestavoLib::Import(bundle, read, failed, nullptr,
                                       mLibrary.mCatalogue.Folder().Path() / "scratch"));
    std::vector<std::string> names;
    for (const PresetData& preset : read)
        names.push_back(preset.id.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Texts{"Bright", "Soft;Pad", "Warm Pad", "Warm Pad"}));
    // An independent tool checks that the archive is well formed. The quotes are needed for the
    // spaces in "Full Result List.vtb". The unzip command must be installed, otherwise the exit
    // status is not zero and the check fails.
    const std::string test = "unzip -tq '" + bundle.string() + "' > /dev/null";
    EXPECT_EQ(std::system(test.c_str()), 0);
}

TEST_F(InAppExportTest, SamplesLandUnderTheSlugOfTheirInstrumentFolder)
{
    // The samples below are laid out in a folder with this name, so the test stops here if the
    // built-in table no longer gives product 22 that name.
    ASSERT_EQ(JuceKestavoLib::GetInstrumentName(22, true), "Product 22");
    // A pipe and a directory both exist but are not regular files, and the export must pass over
    // them. Opening a pipe to read waits for a writer, so a copy that tried it would hang the
    // test. The parent folder comes first because mkfifo doesn't create it.
    const fs::path fifo = mLibrary.mCatalogue.Folder().Path() / "samples/Product 22/kit/pipe.wav";
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(mLibrary.mCatalogue.Folder().Path() / "samples/Product 22/kit/dir.wav");
    mLibrary.mManager.mCollectSamples =
        [&](PresetData& preset, std::vector<JuceKestavoLib::SampleFileEntry>& entries)
    {
        // The hook is called for each preset; limiting the samples to one of them makes the origin
        // of every copied file clear.
        if (preset.id.name != "Warm Pad")
            return;
        entries.push_back(Sample("Product 22", "a.wav", "aaa"));
        entries.push_back(Sample("Veltrane V2", "b.wav", "bbb"));
        entries.push_back(Sample("Unknown Folder", "c.wav", "ccc"));
        entries.push_back(Sample("Product 22", "pipe.wav", ""));
        entries.push_back(Sample("Product 22", "dir.wav", ""));
    };
    Run("Pads", &Controller::ExportToInApp);
    EXPECT_EQ(mController->GetStatus().mMessage, "Error - Recommendation generation failed");
    const fs::path stamp = StampFolder("Pads");
    ASSERT_FALSE(stamp.empty());
    EXPECT_EQ(FileNames(stamp / "samples"), (Texts{"product-22", "veltrane-v"}));
    EXPECT_EQ(FileNames(stamp / "samples/product-22"), (Texts{"a.wav"}));
    // "Unknown Folder" matches no product, so c.wav goes to the folder of the preset's own
    // instrument, next to b.wav.
    EXPECT_EQ(FileNames(stamp / "samples/veltrane-v"), (Texts{"b.wav", "c.wav"}));
    EXPECT_EQ(TestSupport::TempFolder::Read(stamp / "samples/product-22/a.wav"), "aaa");
    EXPECT_TRUE(fs::exists(stamp / "Pads.vtb"));
    // Each preset's samples were asked for twice, for the copies and for the bundle, as an
    // In App pack's.
    EXPECT_EQ(mLibrary.mManager.mSampleRequests, (std::vector<std::int32_t>{1, 1, 1, 1}));
}

TEST_F(InAppExportTest, TheRecommendationStepCoversTheBankBelowTheStampFolderAndFails)
{
    TestSupport::LogCapture capture;
    Run("Pads", &Controller::ExportToInApp);
    const fs::path stamp = StampFolder("Pads");
    ASSERT_FALSE(stamp.empty());
    EXPECT_TRUE(fs::exists(stamp / "Pads.vtb"));
    // The step went through the bank to its end; without its folder it writes no file.
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
    // The export doesn't create the recommendation folder, so the step warns and sets the error
    // status even though the bundle is already in place. That is why the other exports here that
    // reach this step end with the same message.
    EXPECT_TRUE(
        capture.Contains("preset", LogLevel::Warning,
                         "No recommendation folder: " + (stamp / "recommendation").string()));
    EXPECT_FALSE(fs::exists(stamp / "recommendation"));
    EXPECT_EQ(mController->GetStatus().mMessage, "Error - Recommendation generation failed");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
}

TEST_F(InAppExportTest, ACancelInTheLoopKeepsTheCopiesAndWritesNoBundle)
{
    // The stop is requested during the first preset, at the moment its samples are collected. That
    // preset's copy is kept, and "Warm Pad" is not started.
    mLibrary.mManager.mCollectSamples =
        [&](PresetData&, std::vector<JuceKestavoLib::SampleFileEntry>&)
    { mController->RequestStop(); };
    Run("Pads", &Controller::ExportToInApp);
    // Unlike the table export, a cancel here leaves the text set at the start. The missing bundle
    // is what shows that the later steps did not run.
    EXPECT_EQ(mController->GetStatus().mMessage, "Exporting to In App");
    const fs::path stamp = StampFolder("Pads");
    ASSERT_FALSE(stamp.empty());
    EXPECT_EQ(FileNames(stamp / "presets/veltrane-v"), (Texts{"Soft;Pad"}));
    EXPECT_FALSE(fs::exists(stamp / "Pads.vtb"));
}

TEST_F(InAppExportTest, AnEmptyListStillMakesThePackAndStampFolders)
{
    Run("Nowhere", &Controller::ExportToInApp);
    const fs::path stamp = StampFolder("Nowhere");
    ASSERT_FALSE(stamp.empty());
    // The stamp folder has no entries at all, so with an empty list neither the folders for
    // presets and samples nor a bundle are made.
    EXPECT_TRUE(FileNames(stamp).empty());
    EXPECT_EQ(mController->GetStatus().mMessage, "Error - Recommendation generation failed");
}

TEST_F(InAppExportTest, AMissingSampleEndsTheExportWithoutABundle)
{
    // Made once before the run so that the expected message can quote the same source path.
    const JuceKestavoLib::SampleFileEntry missing = Sample("Product 22", "gone.wav", "");
    mLibrary.mManager.mCollectSamples =
        [&](PresetData&, std::vector<JuceKestavoLib::SampleFileEntry>& entries)
    { entries.push_back(missing); };
    Run("Pads", &Controller::ExportToInApp);
    // A sample that doesn't exist ends the whole export, while one that exists but isn't a regular
    // file is merely passed over. The stamp folder stays behind without a bundle.
    EXPECT_EQ(mController->GetStatus().mMessage,
              "Error ! The sample " + missing.source.string() + " doesn't exist");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
    const fs::path stamp = StampFolder("Pads");
    ASSERT_FALSE(stamp.empty());
    EXPECT_FALSE(fs::exists(stamp / "Pads.vtb"));
}

TEST_F(InAppExportTest, AnUnreadablePresetIsRecordedWithItsPlaceAndLeftOut)
{
    // The preset stays listed in the bank but can't be decoded. The export notes it under its
    // place, User/Pads/Soft;Pad without the product folder, and goes on to copy "Warm Pad".
    fs::resize_file(mLibrary.mPaths[0], 3);
    Run("Pads", &Controller::ExportToInApp);
    EXPECT_EQ(mController->GetErrors().Texts(Controller::kUnreadablePresetIssue),
              (Texts{"User/Pads/Soft;Pad"}));
    const fs::path stamp = StampFolder("Pads");
    ASSERT_FALSE(stamp.empty());
    EXPECT_EQ(FileNames(stamp / "presets/veltrane-v"), (Texts{"Warm Pad"}));
}

TEST_F(InAppExportTest, NoFolderIsMadeOutsideAnExistingExportFolder)
{
    mLibrary.AddRow("Veltrane V2/User/Odd/One",
                    TestSupport::PresetsRootBuilder::MakePreset("One", "Odd", false).id);
    // Joined to the export folder, this name would put "Escape_InApp" next to that folder instead
    // of inside it, which is where the check below looks.
    mLibrary.RenamePack("Odd", "../Escape");
    Run("../Escape", &Controller::ExportToInApp);
    EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file");
    EXPECT_FALSE(fs::exists(mLibrary.mCatalogue.Folder().Path() / "Escape_InApp"));

    // The second half covers the other refusal: the pack name is fine but the export folder is
    // absent, and it must not be created along with the pack's folders. The final check also
    // covers the first run, which had the real folder as its target.
    mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0,
                                   (mExportFolder / "missing").string(), false);
    Run("Pads", &Controller::ExportToInApp);
    EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_FALSE(fs::exists(mExportFolder / "missing"));
    EXPECT_TRUE(fs::is_empty(mExportFolder));
}
} // namespace
} // namespace Kestavo::SoundDesignTest
