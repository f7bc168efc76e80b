/*
 * Drives ApplyPresetInfoEdit against a preset library on disk and the catalogue that indexes it. A
 * test usually builds an edit from the stored identity, changes a field or two, applies it under
 * the row's key text, then compares the preset file with its row. The key has to be taken before
 * the edit, because a rename or a pack change alters the path it is looked up by while the key
 * stays. Tests of refused edits record file bytes or rows first and expect them back unchanged.
 */
#include "LibraryTestCatalogue.h"
#include "LogCapture.h"

#include "Json/TagFile.h"
#include <filesystem>
#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace fs = std::filesystem;

namespace
{
class PresetInfoEditTest : public LibraryCatalogueTest
{
protected:
    /** The edit the info panel makes of a preset it shows unchanged. */
    PresetInfoEdit EditOf(const std::string& path)
    {
        // The identity comes from the catalogue row and not from the file, so this works even
        // after the file is deleted, but the row must still hold this path. A path without a row
        // gives a default identity and so an edit with an empty name.
        const PresetDataId identity = mController->GetPresetIdentityByPath(path);
        PresetInfoEdit edit;
        edit.name = identity.name;
        edit.packName = identity.pack;
        // A text that differs from the stored comment shows whether the edit reached the file and
        // the row, even where the name and pack stay the same.
        edit.comment = "edited";
        edit.favorite = identity.isFavorite ? "1" : "0";
        return edit;
    }

    /** name, pack, file_path, comment, favorite of the row of the key. */
    CatalogueFixture::Rows Row(const std::string& key)
    {
        // The inner join gives no row at all if the pack key has no match in Packs, so a broken
        // link shows up as an empty result and not as an empty pack name. The key is pasted in as
        // it is and has to be a number from KeyOf.
        return mCatalogue.Query("SELECT pi.name, p.name, pi.file_path, pi.comment, pi.favorite "
                                "FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE "
                                "pi.key_id = " +
                                key);
    }

    PresetDataId FileIdentity(const std::string& path)
    {
        PresetDataId identity;
        // A fatal ASSERT cannot be used in a function that returns a value. After a failed read
        // the test therefore runs on with whatever the identity holds.
        EXPECT_TRUE(PresetData::ReadPresetId(path, identity, 0)) << path;
        return identity;
    }

    std::string TagFileText(const std::string& tag)
    {
        return Bytes((mCatalogue.PresetsRoot() / "Shared/Tags" / (tag + ".json")).string());
    }
};

TEST_F(PresetInfoEditTest, RenamingToTheFilesOwnNameMovesNothingButUpdatesTheRow)
{
    const std::string key = KeyOf(mSketch);
    // Gives the row another name but keeps its path, so the catalogue says "Old Sketch" while the
    // file is still called Sketch. The edit below then changes the row's name to the one the file
    // already has.
    Model().RenamePresetFile(mSketch, "Old Sketch", mSketch);
    PresetInfoEdit edit = EditOf(mSketch);
    edit.name = "Sketch";

    ASSERT_TRUE(mController->ApplyPresetInfoEdit(edit, key, false));
    EXPECT_EQ(Row(key), (CatalogueFixture::Rows{{"Sketch", "Mine", mSketch, "edited", "0"}}));
    EXPECT_EQ(FileIdentity(mSketch).comment, "edited");
    // A third entry in the folder would mean that the edit had left a copy or a leftover file
    // beside the presets.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(mSketch).parent_path()),
                            fs::directory_iterator()),
              2);
}

TEST_F(PresetInfoEditTest, ANewNameRenamesTheFileAndItsRow)
{
    const std::string key = KeyOf(mSketch);
    PresetInfoEdit edit = EditOf(mSketch);
    edit.name = "Sketch 2";

    // The edit is addressed by key alone, so the row can be found again although both its name and
    // its path change.
    ASSERT_TRUE(mController->ApplyPresetInfoEdit(edit, key, false));
    const std::string renamed = PathOf("Veltrane V2/User/Mine/Sketch 2");
    EXPECT_FALSE(Exists(mSketch));
    EXPECT_EQ(FileIdentity(renamed).name, "Sketch 2");
    EXPECT_EQ(Row(key), (CatalogueFixture::Rows{{"Sketch 2", "Mine", renamed, "edited", "0"}}));
}

TEST_F(PresetInfoEditTest, APackEditMovesTheFileIntoItsBankAndTheTagsAlong)
{
    {
        // The inner block ends this object before the edit runs. What TagFileText reads later is
        // then the file on disk, as the edit left it.
        TagFile red("Red", mController.get());
        red.AddPreset(mSketch);
        red.Save(true);
    }
    mController->mTagMenu = std::make_unique<TagsController>(mController.get());
    // Makes the edited preset the current one. Without this the edit would have no current path to
    // carry along and no new identity to hand to mHwManager.
    Model().mCurrentPresetPath = mSketch;
    const std::string key = KeyOf(mSketch);
    PresetInfoEdit edit = EditOf(mSketch);
    edit.packName = "Other";

    ASSERT_TRUE(mController->ApplyPresetInfoEdit(edit, key, false));
    const std::string moved = PathOf("Veltrane V2/User/Other/Sketch");
    EXPECT_FALSE(Exists(mSketch));
    EXPECT_EQ(FileIdentity(moved).pack, "Other");
    EXPECT_EQ(Row(key), (CatalogueFixture::Rows{{"Sketch", "Other", moved, "edited", "0"}}));
    // The search starts at the instrument folder, so it matches whatever prefix the tag file
    // stores before it. The new path must be there and the old one gone: an entry that was added
    // but not replaced would fail the second check.
    EXPECT_NE(TagFileText("Red").find("/Veltrane V2/User/Other/Sketch"), std::string::npos)
        << TagFileText("Red");
    EXPECT_EQ(TagFileText("Red").find("/Veltrane V2/User/Mine/Sketch"), std::string::npos);
    EXPECT_EQ(Model().mCurrentPresetPath, moved) << "the current preset follows its file";
    ASSERT_EQ(mHwManager.mCurrentIds.size(), 1u);
    EXPECT_EQ(mHwManager.mCurrentIds[0].pack, "Other");
    EXPECT_EQ(mHwManager.mCurrentIdKinds[0], 12);

    // A factory preset moves within the factory bank.
    const std::string warmKey = KeyOf(mWarm);
    // EditOf copies no factory flag into the edit, so the bank has to come from the preset itself.
    // With pack "Strings" the target is Factory/Strings/Warm and not User/Strings/Warm.
    PresetInfoEdit factory = EditOf(mWarm);
    factory.packName = "Strings";
    ASSERT_TRUE(mController->ApplyPresetInfoEdit(factory, warmKey, false));
    EXPECT_FALSE(Exists(mWarm));
    EXPECT_TRUE(Exists(PathOf("Veltrane V2/Factory/Strings/Warm")));
}

TEST_F(PresetInfoEditTest, AHiddenPresetIsRewrittenInPlace)
{
    PresetData hidden = PresetsRootBuilder::MakePreset("Gig", "Mine", false);
    // This mark is what gives the row hide_in_browser = 1, checked below before the edit. The file
    // lies under Playlists, outside the User and Factory banks.
    hidden.id.playlistPreset = 1;
    const std::string path = mLibrary.Write("Veltrane V2/Playlists/Gig", hidden);
    ASSERT_GT(Model().AddOrUpdatePreset(hidden.id, path, 1000), 0);
    const std::string key = KeyOf(path);
    ASSERT_EQ(mCatalogue.Scalar("SELECT hide_in_browser FROM Preset_Id WHERE key_id = " + key),
              "1");
    // The playlist plays it: it is the current preset.
    PlaylistController& playlists = InstallPlaylistController(*mController);
    FillPlaylistInMemory(playlists, {1}, nullptr);
    // The entry that current points to gets the path of the hidden preset. This link, and no
    // assignment to mCurrentPresetPath in the test, is what makes the edit treat the preset as
    // current.
    playlists.entries[1].preset.filePath = path;
    playlists.current = 1;
    PresetInfoEdit edit = EditOf(path);
    edit.packName = "Other";

    ASSERT_TRUE(mController->ApplyPresetInfoEdit(edit, key, false));
    EXPECT_EQ(Model().mCurrentPresetPath, path);
    ASSERT_EQ(mHwManager.mCurrentIds.size(), 1u);
    EXPECT_EQ(mHwManager.mCurrentIds[0].pack, "Other");
    EXPECT_EQ(FileIdentity(path).pack, "Other");
    // For a hidden preset the pack is only data in the file and the row. A visible one would have
    // moved to User/Other, here that folder must not even be created.
    EXPECT_FALSE(Exists(PathOf("Veltrane V2/User/Other")));
    EXPECT_EQ(Row(key), (CatalogueFixture::Rows{{"Gig", "Other", path, "edited", "0"}}));
}

TEST_F(PresetInfoEditTest, AKeyTextThatIsNoNumberIsLoggedAndRefused)
{
    const std::string bytes = Bytes(mSketch);
    const auto rows = mCatalogue.Query("SELECT * FROM Preset_Id ORDER BY key_id");
    // The keys fail in different ways: no digits, empty, a number with text after it, and a value
    // above the int maximum of 2147483647. "12abc" matters because a plain std::stoi would accept
    // it as 12 and edit the wrong row.
    for (const char* key : {"abc", "", "1 OR 1=1", "12abc", "99999999999"})
    {
        // A new capture for each key, so a message logged for an earlier key cannot satisfy the
        // check for a later one.
        LogCapture capture;
        EXPECT_FALSE(mController->ApplyPresetInfoEdit(EditOf(mSketch), key, false)) << key;
        EXPECT_TRUE(capture.Contains("Preset", LogLevel::Error,
                                     std::string("Failed to convert '") + key + "' to an int. "))
            << capture.Dump();
    }
    EXPECT_EQ(Bytes(mSketch), bytes);
    EXPECT_EQ(mCatalogue.Query("SELECT * FROM Preset_Id ORDER BY key_id"), rows);
}

TEST_F(PresetInfoEditTest, WithSeveralRowsSelectedAnEmptyArtistKeepsEachArtist)
{
    PresetData sketch = PresetsRootBuilder::MakePreset("Sketch", "Mine", false);
    sketch.id.artist = "Tess";
    mLibrary.Write("Veltrane V2/User/Mine/Sketch", sketch);
    // Puts the rewritten identity into the row as well, so that file and catalogue both start with
    // the artist "Tess".
    mController->AddOrUpdatePresetFromFile(sketch.id, mSketch, 0, true);
    const std::string key = KeyOf(mSketch);
    // Two selected rows turn on the rules for a shared edit: an empty artist means "leave it", and
    // the favorite value is not applied. The edit asks for "1", yet the row must stay at "0".
    mView.mSelectedRows = {0, 1};
    PresetInfoEdit edit = EditOf(mSketch);
    edit.artist.clear();
    edit.favorite = "1";
    edit.comment.clear();

    ASSERT_TRUE(mController->ApplyPresetInfoEdit(edit, key, false));
    EXPECT_EQ(mController->GetPresetIdentityByKey(std::stoi(key)).artist, "Tess");
    EXPECT_EQ(FileIdentity(mSketch).artist, "Tess");
    EXPECT_EQ(Row(key)[0][4], "0") << "the favourite stays";

    // With no row selected the edit's texts hold.
    mView.mSelectedRows.clear();
    // The same edit object is applied again, now with clearArtist set as well. The artist becomes
    // empty and the favorite "1", which was ignored before, reaches the row.
    edit.clearArtist = true;
    ASSERT_TRUE(mController->ApplyPresetInfoEdit(edit, key, false));
    EXPECT_EQ(mController->GetPresetIdentityByKey(std::stoi(key)).artist, "");
    EXPECT_EQ(Row(key)[0][4], "1");
}

TEST_F(PresetInfoEditTest, AnotherPresetsFileIsNeverOverwritten)
{
    // Puts a second Sketch in the pack Other, exactly where a pack edit of mSketch would land. The
    // rename further down collides in the same way with Draft in the preset's own pack.
    const std::string other = mLibrary.WriteBankPreset("User", "Other", "Sketch", false);
    mController->populateDatabase();
    const std::string key = KeyOf(mSketch);
    const std::string otherBytes = Bytes(other);
    const std::string draftBytes = Bytes(mDraft);

    PresetInfoEdit move = EditOf(mSketch);
    move.packName = "Other";
    EXPECT_FALSE(mController->ApplyPresetInfoEdit(move, key, false));
    PresetInfoEdit rename = EditOf(mSketch);
    rename.name = "Draft";
    EXPECT_FALSE(mController->ApplyPresetInfoEdit(rename, key, false));

    EXPECT_EQ(Bytes(other), otherBytes);
    EXPECT_EQ(Bytes(mDraft), draftBytes);
    EXPECT_TRUE(Exists(mSketch));
    // Column 2 is file_path: after two refusals the row must still point to the original file.
    EXPECT_EQ(Row(key)[0][2], mSketch);
}

TEST_F(PresetInfoEditTest, NamesAndStoredPathsLeadingOutOfTheLibraryAreRefused)
{
    const std::string key = KeyOf(mSketch);
    const std::string bytes = Bytes(mSketch);
    // Each text is tried as a pack and as a preset name, since both become parts of the path.
    // "a/b" would add a folder level, "." and ".." name existing folders, and "../../x" would
    // climb out of the User bank.
    for (const char* name : {"../../x", "a/b", "..", "."})
    {
        PresetInfoEdit pack = EditOf(mSketch);
        pack.packName = name;
        EXPECT_FALSE(mController->ApplyPresetInfoEdit(pack, key, false)) << name;
        PresetInfoEdit rename = EditOf(mSketch);
        rename.name = name;
        EXPECT_FALSE(mController->ApplyPresetInfoEdit(rename, key, false)) << name;
    }
    EXPECT_EQ(Bytes(mSketch), bytes);
    EXPECT_FALSE(Exists((mCatalogue.Folder().Path() / "x").string()));

    // A row moved out of the library by a crafted catalogue.
    TempFolder outside;
    PresetsRootBuilder elsewhere(outside.Path());
    // A real preset in a second library, so the edit is refused for where the file lies and not
    // because it fails to read.
    const std::string foreign = elsewhere.WriteBankPreset("User", "Mine", "Sketch", false);
    // The key stays valid and now leads to the foreign file. EditOf below looks the row up by that
    // new path, so this update has to come first.
    Model().UpdatePresetFilePath(mSketch, foreign);
    const std::string foreignBytes = Bytes(foreign);
    LogCapture capture;
    PresetInfoEdit edit = EditOf(foreign);
    edit.packName = "Other";
    EXPECT_FALSE(mController->ApplyPresetInfoEdit(edit, key, false));
    EXPECT_EQ(Bytes(foreign), foreignBytes);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "Refused outside the preset library"));
}

TEST_F(PresetInfoEditTest, AFileThatDoesNotReadIsLoggedAndRefused)
{
    const std::string key = KeyOf(mSketch);
    // Only the file goes, the row stays. The edit gets past the key lookup and fails at reading
    // the file, and it must not create the file anew.
    fs::remove(mSketch);
    const auto rows = mCatalogue.Query("SELECT * FROM Preset_Id ORDER BY key_id");
    LogCapture capture;
    EXPECT_FALSE(mController->ApplyPresetInfoEdit(EditOf(mSketch), key, false));
    EXPECT_TRUE(
        capture.Contains("Preset", LogLevel::Error, "Error Can't read preset File " + mSketch));
    EXPECT_EQ(mCatalogue.Query("SELECT * FROM Preset_Id ORDER BY key_id"), rows);
    EXPECT_FALSE(Exists(mSketch));
}

TEST_F(PresetInfoEditTest, AFileThatCannotBeWrittenLeavesThePresetAsItWas)
{
    // A plain file under this name keeps the folder User/Blocked from being created, so writing
    // the moved preset fails.
    mLibrary.WriteText("Veltrane V2/User/Blocked", "a file where the pack folder would be");
    const std::string key = KeyOf(mSketch);
    const std::string bytes = Bytes(mSketch);
    const auto rows = mCatalogue.Query("SELECT * FROM Preset_Id ORDER BY key_id");
    PresetInfoEdit edit = EditOf(mSketch);
    // Changing name and pack together makes the failure come after the file has been renamed.
    // Undoing it means putting the old file name back, leaving no "Sketch 2" in Mine and keeping
    // the rows as they were.
    edit.name = "Sketch 2";
    edit.packName = "Blocked";

    LogCapture capture;
    EXPECT_FALSE(mController->ApplyPresetInfoEdit(edit, key, false));
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "[ApplyPresetInfoEdit] Cannot write"))
        << capture.Dump();
    EXPECT_EQ(Bytes(mSketch), bytes) << "the renamed file is put back";
    EXPECT_FALSE(Exists(PathOf("Veltrane V2/User/Mine/Sketch 2")));
    EXPECT_EQ(mCatalogue.Query("SELECT * FROM Preset_Id ORDER BY key_id"), rows);
}
} // namespace
