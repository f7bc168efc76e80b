/*
 * Covers creating packs and copying presets into them, checking the folders on disk against the
 * Packs and Preset_Id rows. CreatePack makes a user folder and its row, and a copy then goes to
 * the user or the factory bank depending on the kind of pack. Refused calls must leave the folder
 * tree, the file bytes or the row counts as they were.
 */
#include "LibraryTestCatalogue.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace fs = std::filesystem;

namespace
{
using PresetPacksTest = LibraryCatalogueTest;

/** Every path below the folder, sorted, relative to it. */
std::vector<std::string> Tree(const fs::path& folder)
{
    // Directory iteration has no defined order, so the list is sorted before it is compared.
    // generic_string gives forward slashes on every platform, which keeps the expected texts the
    // same.
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.push_back(fs::relative(entry.path(), folder).generic_string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(PresetPacksTest, ANewPackGetsItsUserFolderAndItsRow)
{
    fs::path folder;
    // Kept to show that the browser list is filtered again afterwards. The check is for a higher
    // count, not an exact one, so the number of refilters stays free.
    const int refilters = mController->mRefilters;
    ASSERT_TRUE(mController->CreatePack("Fresh", folder));
    EXPECT_EQ(folder, fs::path(PathOf("Veltrane V2/User/Fresh")));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(mCatalogue.Query("SELECT factory FROM Packs WHERE name = 'Fresh'"),
              (CatalogueFixture::Rows{{"0"}}));
    EXPECT_GT(mController->mRefilters, refilters);
}

TEST_F(PresetPacksTest, AnExistingPackOrABadNameChangesNothing)
{
    const std::vector<std::string> before = Tree(mCatalogue.Folder().Path());
    const std::int64_t packs = mCatalogue.Count("Packs");
    // The names are std::string so that the last one can hold a null character: the length 3 keeps
    // "a\0b" whole, where a plain literal would end after "a".
    for (const std::string& name :
         {std::string("Mine"), std::string(), std::string("."), std::string(".."),
          std::string("a/b"), std::string("../../x"), std::string("a\0b", 3)})
    {
        fs::path folder;
        EXPECT_FALSE(mController->CreatePack(name, folder)) << name;
    }
    // Compares the whole temporary folder, so a folder made above the User bank by "../../x" would
    // show up too.
    EXPECT_EQ(Tree(mCatalogue.Folder().Path()), before);
    EXPECT_EQ(mCatalogue.Count("Packs"), packs);
}

TEST_F(PresetPacksTest, APackNameTakenByAPlainFileThrows)
{
    mLibrary.WriteText("Veltrane V2/User/Plain", "not a folder");
    try
    {
        mController->CreatePack("Plain");
        // Reached only if CreatePack returns normally, which would mean that the plain file was
        // accepted as a pack folder.
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(),
                     "Cannot create pack: Path already exists and is not a directory");
    }
    // The failure must not leave a Packs row without a folder behind.
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Packs WHERE name = 'Plain'"), "0");
}

TEST_F(PresetPacksTest, APresetIsNotCopiedIntoThePackItLivesIn)
{
    PresetData sketch;
    ASSERT_TRUE(PresetData::ReadPresetFile(mSketch, sketch, 3));
    const std::string bytes = Bytes(mSketch);
    EXPECT_FALSE(mController->CopyPresetToPack(sketch, "Mine"));
    EXPECT_EQ(Bytes(mSketch), bytes);
    EXPECT_EQ(mController->CountAllPresets(), 4);
}

TEST_F(PresetPacksTest, ACopyIntoAnotherPackWritesItsFileAndRow)
{
    PresetData sketch;
    ASSERT_TRUE(PresetData::ReadPresetFile(mSketch, sketch, 3));
    // The pack has to exist as a user pack before the copy, because the pack's kind picks the
    // bank.
    ASSERT_TRUE(mController->CreatePack("Fresh"));

    ASSERT_TRUE(mController->CopyPresetToPack(sketch, "Fresh"));
    const std::string copy = PathOf("Veltrane V2/User/Fresh/Sketch");
    PresetDataId written;
    ASSERT_TRUE(PresetData::ReadPresetId(copy, written, 0));
    // The copy's own identity must name the new pack. A byte copy of the file would still say
    // "Mine".
    EXPECT_EQ(written.pack, "Fresh");
    EXPECT_FALSE(written.isFactory);
    EXPECT_EQ(mCatalogue.Query("SELECT p.name, p.factory FROM Preset_Id pi JOIN Packs p ON "
                               "p.key_id = pi.pack WHERE pi.file_path = '" +
                               copy + "'"),
              (CatalogueFixture::Rows{{"Fresh", "0"}}));

    // A pack that is no user pack is a factory one: the copy goes to the factory bank.
    ASSERT_TRUE(mController->CopyPresetToPack(sketch, "Pads"));
    EXPECT_TRUE(Exists(PathOf("Veltrane V2/Factory/Pads/Sketch")));
    EXPECT_FALSE(mController->CopyPresetToPack(sketch, "Pads")) << "it is there now";
}

TEST_F(PresetPacksTest, CopiesOfSeveralFilesSkipTheUnreadableOnes)
{
    ASSERT_TRUE(mController->CreatePack("Fresh"));
    // Stands between two readable files in the list below, so Draft arriving in the pack proves
    // that the loop goes on after a failed read.
    const std::string broken = mLibrary.WriteText("Elsewhere/Broken", "no preset");
    const int refilters = mController->mRefilters;
    mController->CopyPresetsToPack("Fresh", {mCold, broken, mDraft});
    EXPECT_EQ(Tree(mLibrary.Root() / "Veltrane V2/User/Fresh"),
              (std::vector<std::string>{"Cold", "Draft"}));
    // The fixture's four presets plus the two copies make 6, so the broken file got no row.
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 6);
    EXPECT_GT(mController->mRefilters, refilters);
}
} // namespace
