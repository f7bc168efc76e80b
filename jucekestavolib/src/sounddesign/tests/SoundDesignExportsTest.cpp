// The table exports over a real library: the presets table, comments, artists and the comment
// spelling issues, written whole into the export folder and compared as whole files.
#include "LogCapture.h"
#include "Preset/PresetIssue.h"
#include "SoundDesignTestSupport.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <filesystem>
#include <gtest/gtest.h>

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

class SoundDesignExportsTest : public ::testing::Test
{
protected:
    SoundDesignExportsTest()
    {
        fs::create_directories(mExportFolder);
        mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0, mExportFolder.string(),
                                       false);
    }

    /** Chooses the bank and runs the export on this (the message) thread. */
    void Run(const std::string& bank, void (Controller::*exportFunction)())
    {
        if (!bank.empty())
            mController->SelectPack(bank);
        mController->RunTask([&] { (mController.get()->*exportFunction)(); }, false);
    }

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
    EXPECT_EQ(Exported("Pads.csv"), "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment\n"
                                    "Soft;Pad;Anna;B;Pads;Veltrane;Pad;Warm;Duo;Trio;Warm. soft\n"
                                    "Warm Pad;Anna;Pads;Veltrane;Pad;;Solo;Plain\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully exported to CSV");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
}

TEST_F(SoundDesignExportsTest, TheTableLeavesOutAPresetWhoseFileNoLongerReads)
{
    fs::resize_file(mLibrary.mPaths[0], 3);
    Run("Pads", &Controller::ExportToCsv);
    EXPECT_EQ(Exported("Pads.csv"), "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment\n"
                                    "Warm Pad;Anna;Pads;Veltrane;Pad;;Solo;Plain\n");
}

TEST_F(SoundDesignExportsTest, ACancelKeepsTheRowsWrittenSoFar)
{
    // The stop comes while the second preset's file is read: the first row stays, no other.
    TestSupport::LogCapture capture;
    fs::resize_file(mLibrary.mPaths[1], 3);
    capture.SetOnMessage(
        [&](const TestSupport::LogLine& line)
        {
            if (line.mText.find("Warm Pad") != std::string::npos)
                mController->RequestStop();
        });
    mLibrary.mLibrary.WriteBankPreset("User", "Pads", "Zed", false);
    mLibrary.mBrowser->AddOrUpdatePresetFromFile(
        TestSupport::PresetsRootBuilder::MakePreset("Zed", "Pads", false).id,
        mLibrary.mCatalogue.PresetPath("Veltrane V2/User/Pads/Zed"), 0, true);
    mController->SelectPack("Pads");
    mController->RunTask([&] { mController->ExportToCsv(); }, false);
    capture.SetOnMessage(nullptr);
    EXPECT_EQ(Exported("Pads.csv"), "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment\n"
                                    "Soft;Pad;Anna;B;Pads;Veltrane;Pad;Warm;Duo;Trio;Warm. soft\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Export cancelled");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kWarning);
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
}

TEST_F(SoundDesignExportsTest, CommentsArePathsTheImportReadsBack)
{
    Run("Pads", &Controller::ExportComments);
    EXPECT_EQ(Exported("Pads_COMMENTS.csv"), "Veltrane V2/User/Pads/Soft;Pad;Warm. soft\n"
                                             "Veltrane V2/User/Pads/Warm Pad;Plain\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully exported comments to text");

    Run("Keys", &Controller::ExportComments);
    EXPECT_EQ(Exported("Keys_COMMENTS.csv"), "Veltrane V2/Factory/Keys/Bright;\n");
}

TEST_F(SoundDesignExportsTest, ArtistsKeepTheirTextsAndTheStartStatus)
{
    Run("Pads", &Controller::ExportArtists);
    EXPECT_EQ(Exported("Pads_ARTISTS.csv"), "Soft;Pad;Duo;Trio\nWarm Pad;Solo\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Exporting artists to csv");
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
}

TEST_F(SoundDesignExportsTest, AnArtistsFileThatCannotBeWrittenIsLoggedAndShown)
{
    TestSupport::LogCapture capture;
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
    fs::remove(mLibrary.mCatalogue.PresetPath("Veltrane V2/User/Gone/Only"));
    Run("Gone", &Controller::ExportToCsv);
    EXPECT_EQ(Exported("Gone.csv"),
              "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment\n");
    EXPECT_EQ(mController->GetStatus().mMessage, "Successfully exported to CSV");

    Run("Nowhere", &Controller::ExportArtists);
    EXPECT_EQ(Exported("Nowhere_ARTISTS.csv"), "");
}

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
    mLibrary.mCatalogue.Folder().Write("exports/Pads.csv", previous);
    mLibrary.mCatalogue.Folder().Write("exports/Pads_COMMENTS.csv", previous);
    mLibrary.mCatalogue.Folder().Write("exports/preset_spell_issues.txt", previous);
    mLibrary.mCatalogue.Folder().Write("afile", "x");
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
        mLibrary.AddRow("Veltrane V2/User/Odd/One",
                        TestSupport::PresetsRootBuilder::MakePreset("One", "Odd", false).id);
        mLibrary.RenamePack("Odd", pack);
        Run(pack, &Controller::ExportToCsv);
        EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file");
        mLibrary.RenamePack(pack, "Odd");
    }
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
    AssignPresetFilePath(mController->mWarnings, kCommentSpelling,
                         "Warm Pad: sofft -> (soft, sift)", preset);
    AssignPresetFilePath(mController->mWarnings, kNameSpelling, "Warm Pad: Warn", preset);
    AssignPresetFilePath(mController->mWarnings, kCommentSpelling, "Warm Pad: slowe", preset);
    Run("", &Controller::ExportSpellIssues);
    EXPECT_EQ(Exported("preset_spell_issues.txt"),
              "Warm Pad: sofft -> (soft, sift)\nWarm Pad: slowe\n");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
}
} // namespace
} // namespace Kestavo::SoundDesignTest
