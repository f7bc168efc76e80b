/*
 * Checks how the preset browser's controller deletes, renames, creates and fills user banks. The
 * tests start from a library with the user bank "Mine", call the controller and then compare the
 * disk with the catalogue, because a bank lives in both and one must not change without the other.
 * Menu and popup tests reach the same operations through the menu item's action and a recording
 * popup's Confirm. Refused renames are framed by a snapshot taken before the call and compared
 * after it. The last tests cover the names reserved for factory banks in the popup, in a rename
 * and in a copy.
 */
#include "LibraryTestCatalogue.h"
#include "LogCapture.h"
#include "Vocabulary/ProductTable.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace fs = std::filesystem;

namespace
{
/** The fixture's library with the user bank "Mine" given its JSON file, image and shared
    folder. */
class BankManagementTest : public LibraryCatalogueTest
{
protected:
    // The side files are tied to the bank by its name alone (Mine.json, images/Mine.png,
    // Shared/Mine), so a delete or rename has to derive these paths from the name. The paths are
    // kept for the checks after the call.
    BankManagementTest()
    {
        mJson = mLibrary.WriteText("Mine.json", "{}");
        mImage = mCatalogue.Folder().Write("images/Mine.png", "png");
        mShared = mCatalogue.Folder().Write("Shared/Mine/cover.txt", "x");
    }

    // Returns the count as text, as Scalar gives it, so callers compare with "0" or "1". The name
    // is pasted into the SQL literal unescaped: a name with an apostrophe needs its own query with
    // the quote doubled.
    std::string PackRows(const std::string& name)
    {
        return mCatalogue.Scalar("SELECT COUNT(*) FROM Packs WHERE name = '" + name + "'");
    }

    /** A preset of instrument 26 in the bank, its file in that instrument's folder. */
    std::string AddOtherInstrumentPreset(const std::string& bank)
    {
        // The instrument must be known to the catalogue before the preset is added. File and row
        // are then made directly, without a rescan, so the rest of the fixture's rows stay as they
        // are.
        Model().AddInstruments({26});
        PresetData other = PresetsRootBuilder::MakePreset("Other", bank, false, "Pad", "Anna", 26);
        const std::string path =
            mLibrary.Write(GetInstrumentName(26, true) + "/User/" + bank + "/Other", other);
        // A key above zero proves that the row exists; without it a later check that the bank row
        // survives would fail for the wrong reason.
        EXPECT_GT(Model().AddOrUpdatePreset(other.id, path, 1000), 0);
        return path;
    }

    /** Item texts of a menu, in order. */
    static std::vector<std::string> Items(const juce::PopupMenu& menu)
    {
        // The iterator does not descend into submenus, so only the items of this menu itself are
        // listed.
        std::vector<std::string> texts;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            texts.push_back(it.getItem().text.toStdString());
        return texts;
    }

    /** Runs the action of the menu item of that text. */
    static void Choose(const juce::PopupMenu& menu, const std::string& text)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text.toStdString() == text)
            {
                // A failed assertion leaves only this helper, and the test goes on after the call.
                // The gtest assertions that return also need a void function, which is why the
                // helper gives nothing back.
                ASSERT_TRUE(it.getItem().action != nullptr);
                it.getItem().action();
                return;
            }
        FAIL() << "no item " << text;
    }

    std::string mJson;
    std::string mImage;
    std::string mShared;
};

// The call must answer false and leave the file, the number of presets and the bank's row alone,
// so a refusal that came after part of the work would show.
TEST_F(BankManagementTest, TheFactoryBankIsNeverDeleted)
{
    mLibrary.WriteBankPreset("Factory", "Factory", "Base", true);
    // The preset was only written to disk; the catalogue learns of it, and of its bank, through
    // this scan.
    mController->populateDatabase();
    const std::int64_t presets = mController->CountAllPresets();
    EXPECT_FALSE(mController->DeleteBank("Factory"));
    EXPECT_TRUE(Exists(PathOf("Veltrane V2/Factory/Factory/Base")));
    EXPECT_EQ(mController->CountAllPresets(), presets);
    EXPECT_EQ(PackRows("Factory"), "1");
}

// Deleting the bank also has to refresh the results, which is seen by the refilter count rising;
// the exact number of refilters is left open.
TEST_F(BankManagementTest, AUserBankGoesWithItsPresetsFilesAndRow)
{
    const int refilters = mController->mRefilters;
    ASSERT_TRUE(mController->DeleteBank("Mine"));
    for (const std::string& path : {mSketch, mDraft, mJson, mImage})
        EXPECT_FALSE(Exists(path)) << path;
    EXPECT_FALSE(Exists((mCatalogue.Folder().Path() / "Shared/Mine").string()));
    // Only the bank's own folders go. The folders that hold other banks' data, Shared here and
    // User below, must stay even when they end up empty.
    EXPECT_TRUE(Exists((mCatalogue.Folder().Path() / "Shared").string()));
    EXPECT_FALSE(Exists(PathOf("Veltrane V2/User/Mine")));
    EXPECT_TRUE(Exists(PathOf("Veltrane V2/User")));
    EXPECT_EQ(PackRows("Mine"), "0");
    EXPECT_EQ(Paths(), (CatalogueFixture::Rows{{mCold}, {mWarm}}));
    EXPECT_GT(mController->mRefilters, refilters);
}

// The delete covers the presets of the browser's own instrument only. Since the preset of
// instrument 26 still refers to the bank, its row has to stay, or that preset would point at a
// bank that does not exist.
TEST_F(BankManagementTest, PresetsOfAnotherInstrumentKeepTheBankRow)
{
    const std::string other = AddOtherInstrumentPreset("Mine");
    ASSERT_TRUE(mController->DeleteBank("Mine"));
    EXPECT_FALSE(Exists(mSketch));
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ(Paths(), (CatalogueFixture::Rows{{other}, {mCold}, {mWarm}}));
    EXPECT_EQ(PackRows("Mine"), "1");
}

TEST_F(BankManagementTest, ABankNameWithAQuoteIsDeletedFromThePacks)
{
    const std::string preset = mLibrary.WriteBankPreset("User", "Bob's Bank", "Hers", false);
    mController->populateDatabase();
    // Inside an SQL literal a doubled apostrophe stands for one, so this matches the name Bob's
    // Bank. The assertion makes sure the row is there before its removal is tested.
    ASSERT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Packs WHERE name = 'Bob''s Bank'"), "1");
    ASSERT_TRUE(mController->DeleteBank("Bob's Bank"));
    EXPECT_FALSE(Exists(preset));
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Packs WHERE name = 'Bob''s Bank'"), "0");
}

// Each name is tried as the bank to delete, as the bank to rename and as the new name. The names
// could lead a path out of the bank's folder, name no folder at all or cut a path short at a null
// byte.
TEST_F(BankManagementTest, BadBankNamesAreRefusedBeforeAnyFileIsTouched)
{
    // Catalogue rows made from foreign presets may carry any name.
    for (const std::string& name : {std::string(".."), std::string("."), std::string("a/b"),
                                    std::string("../../x"), std::string("a\0b", 3)})
        Model().GetOrInsertPackKey(name, false);
    // The name "." followed by ".json" spells "..json", so this file would show a delete that
    // built a path from that name before checking it.
    mCatalogue.Folder().Write("..json", "keep");
    // Counted after the odd names were inserted, so those rows must survive the refusals as well.
    const std::int64_t packs = mCatalogue.Count("Packs");
    for (const std::string& name :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"),
          std::string("../../x"), std::string("a\0b", 3)})
    {
        EXPECT_FALSE(mController->DeleteBank(name)) << name;
        EXPECT_FALSE(mController->RenameBank(name, "Fresh")) << name;
        EXPECT_FALSE(mController->RenameBank("Mine", name)) << name;
    }
    // This name is well formed, so the refusal comes from the catalogue and not from the naming
    // rule.
    EXPECT_FALSE(mController->DeleteBank("Unknown")) << "a bank the catalogue does not list";
    for (const std::string& path : {mSketch, mDraft, mJson, mImage, mShared})
        EXPECT_TRUE(Exists(path)) << path;
    EXPECT_TRUE(Exists((mCatalogue.Folder().Path() / "..json").string()));
    EXPECT_EQ(mCatalogue.Count("Packs"), packs);
}

// Covers a target that another user bank already has, and sources that are factory banks. "Mine
// Too" is free and well formed, so it cannot be the cause of the last three refusals.
TEST_F(BankManagementTest, ARenameOntoAnotherUserBankOrOfAProtectedBankIsRefused)
{
    mLibrary.WriteBankPreset("User", "Other", "Theirs", false);
    mController->populateDatabase();
    EXPECT_FALSE(mController->RenameBank("Mine", "Other"));
    EXPECT_FALSE(mController->RenameBank("Pads", "Mine Too")) << "a factory bank";
    EXPECT_FALSE(mController->RenameBank("Factory", "Mine Too"));
    EXPECT_FALSE(mController->RenameBank("Calvenor Factory", "Mine Too"));
    EXPECT_TRUE(Exists(mSketch));
    EXPECT_EQ(PackRows("Mine"), "1");
}

// A rename has to move the folder and the image, rewrite the stored paths and keep each preset
// joined to its bank. The checks take these in turn, then read the identity back by the new path.
TEST_F(BankManagementTest, ARenamedBankHasItsFoldersImageAndPathsMoved)
{
    ASSERT_TRUE(mController->RenameBank("Mine", "Renamed"));
    const std::string sketch = PathOf("Veltrane V2/User/Renamed/Sketch");
    const std::string draft = PathOf("Veltrane V2/User/Renamed/Draft");
    EXPECT_TRUE(Exists(sketch));
    EXPECT_TRUE(Exists(draft));
    EXPECT_FALSE(Exists(PathOf("Veltrane V2/User/Mine")));
    EXPECT_FALSE(Exists(mImage));
    EXPECT_TRUE(Exists((mCatalogue.Folder().Path() / "images/Renamed.png").string()));
    EXPECT_EQ(Paths(), (CatalogueFixture::Rows{{mCold}, {mWarm}, {draft}, {sketch}}));
    EXPECT_EQ(PackRows("Mine"), "0");
    // Preset_Id holds the bank's key and not its name, so the join shows that the preset's key
    // leads to the new name.
    EXPECT_EQ(mCatalogue.Query("SELECT p.name FROM Preset_Id pi JOIN Packs p ON p.key_id = "
                               "pi.pack WHERE pi.name = 'Sketch'"),
              (CatalogueFixture::Rows{{"Renamed"}}));
    EXPECT_EQ(mController->GetPresetIdentityByPath(sketch).pack, "Renamed");
}

TEST_F(BankManagementTest, CopyToBankListsTheUserBanksInCatalogueOrderThenNewBank)
{
    // Zed is created before Alto so that catalogue order (Mine, Zed, Alto) differs from
    // alphabetical order; a sorted menu would fail the comparison below.
    ASSERT_TRUE(mController->CreatePack("Zed"));
    ASSERT_TRUE(mController->CreatePack("Alto"));
    RecordingTextInputPopup popup;
    const ResultMenuDescription description =
        mController->BuildCopyToBankMenu({mCold}, &popup, nullptr);
    EXPECT_TRUE(description.title.empty());
    EXPECT_EQ(description.menu.getNumItems(), 0);
    EXPECT_FALSE(description.flag);
    // The map's at() throws for a missing key, so the size is asserted first.
    ASSERT_EQ(description.submenus.size(), 1u);
    const juce::PopupMenu& menu = description.submenus.at("Copy To Bank");
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Mine", "Zed", "Alto", "+ New Bank"}));

    // Choosing an existing bank copies at once. The popup belongs to the "+ New Bank" item only,
    // hence no show is recorded.
    Choose(menu, "Zed");
    EXPECT_TRUE(Exists(PathOf("Veltrane V2/User/Zed/Cold")));
    EXPECT_FALSE(
        mController->GetPresetIdentityByPath(PathOf("Veltrane V2/User/Zed/Cold")).isFactory);
    EXPECT_EQ(popup.mShows, 0);
}

// Confirm gives back the popup handler's answer: false keeps the popup open and true lets it
// close. The same popup is confirmed again after each refusal, as a user would correct the name.
TEST_F(BankManagementTest, TheNewBankPopupRefusesBadNamesAndStaysOpen)
{
    RecordingTextInputPopup popup;
    const ResultMenuDescription description =
        mController->BuildCopyToBankMenu({mCold, mSketch}, &popup, nullptr);
    Choose(description.submenus.at("Copy To Bank"), "+ New Bank");
    EXPECT_EQ(popup.mTitle, "New bank");
    EXPECT_EQ(popup.mMessage, "New bank");
    EXPECT_EQ(popup.mText, "New bank");
    EXPECT_EQ(popup.mMaxLength, 256u);
    EXPECT_EQ(popup.mAllowed,
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'");
    EXPECT_FALSE(popup.mHasCancel);
    EXPECT_EQ(popup.mShows, 1);

    // The third name needs its explicit length of 3, since a string built from the plain literal
    // would end at the null byte and become the valid name "a".
    const std::vector<std::pair<std::string, std::string>> kRefused = {
        {"", "This bank name cannot be empty."},
        {"a/b", "This bank name is not allowed."},
        {std::string("a\0b", 3), "This bank name is not allowed."},
        {"..", "This bank name cannot start or end with a dot."},
    };
    for (const auto& [name, message] : kRefused)
    {
        EXPECT_FALSE(popup.Confirm(name)) << name;
        EXPECT_EQ(popup.mTitle, "Cannot create bank");
        EXPECT_EQ(popup.mMessage, message);
    }
    // One show for opening plus one for each refusal: 1 + 4 = 5.
    EXPECT_EQ(popup.mShows, 1 + static_cast<int>(kRefused.size()));
    // The four presets of the fixture are still the only ones, so no refused name copied anything.
    EXPECT_EQ(Paths().size(), 4u);

    EXPECT_TRUE(popup.Confirm("Fresh"));
    EXPECT_TRUE(Exists(PathOf("Veltrane V2/User/Fresh/Cold")));
    EXPECT_TRUE(Exists(PathOf("Veltrane V2/User/Fresh/Sketch")));
    EXPECT_EQ(mCatalogue.Query("SELECT factory FROM Packs WHERE name = 'Fresh'"),
              (CatalogueFixture::Rows{{"0"}}));
}

// With a separate target the refusal appears there and the popup keeps its own text. Without one,
// as in the test above, the popup itself is reused for the message.
TEST_F(BankManagementTest, RefusalsGoToTheMessageTargetWhenThereIsOne)
{
    RecordingTextInputPopup popup;
    RecordingTextInputPopup target;
    mController->ShowNewBankPopup({mCold}, popup, &target);
    EXPECT_FALSE(popup.Confirm(" Fresh"));
    EXPECT_EQ(target.mTitle, "Cannot create bank");
    EXPECT_EQ(target.mMessage, "This bank name cannot start or end with a space.");
    EXPECT_EQ(target.mShows, 1);
    EXPECT_EQ(popup.mTitle, "New bank");
    EXPECT_TRUE(mController->GetResultMenu().submenus.empty());
}
} // namespace

/** What a refused rename must leave as it was: every file's bytes and every row. */
class RefusedBankRenameTest : public BankManagementTest
{
protected:
    // Two snapshots are compared member by member. The bank's JSON file and shared folder are not
    // part of it, so a test that depends on them has to check them itself.
    struct Snapshot
    {
        std::vector<std::string> bytes;
        CatalogueFixture::Rows rows;
        CatalogueFixture::Rows packs;
    };

    Snapshot Take()
    {
        Snapshot snapshot;
        for (const std::string& path : {mSketch, mDraft, mImage, mCold, mWarm})
            snapshot.bytes.push_back(Bytes(path));
        // Without a fixed order two equal sets of rows could be returned differently and compare
        // as unequal.
        snapshot.rows = mCatalogue.Query("SELECT key_id, file_path, pack FROM Preset_Id "
                                         "ORDER BY key_id");
        snapshot.packs = mCatalogue.Query("SELECT key_id, name FROM Packs ORDER BY key_id");
        return snapshot;
    }

    void ExpectUnchanged(const Snapshot& before)
    {
        const Snapshot after = Take();
        EXPECT_EQ(after.bytes, before.bytes);
        // Two empty reads would compare as equal, so each file must also have content for the
        // comparison to mean something.
        for (const std::string& bytes : after.bytes)
            EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(after.rows, before.rows);
        EXPECT_EQ(after.packs, before.packs);
        EXPECT_EQ(mController->GetPresetIdentityByPath(mSketch).pack, "Mine");
    }
};

// The target has a folder on disk but no row in Packs, so the conflict can only be found by
// looking at the disk. The foreign file must neither be overwritten nor adopted as a bank.
TEST_F(RefusedBankRenameTest, AFolderOfThatNameHoldingOtherFilesRefusesTheRename)
{
    const std::string readme = mLibrary.WriteText("Veltrane V2/User/Target/readme.txt", "notes");
    const Snapshot before = Take();
    LogCapture capture;
    EXPECT_FALSE(mController->RenameBank("Mine", "Target"));
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "[RenameBank] `Mine` stays: "));
    ExpectUnchanged(before);
    EXPECT_EQ(Bytes(readme), "notes");
    EXPECT_EQ(PackRows("Target"), "0");
}

// The bank's folder could move here, since only the image collides. The last check shows that no
// folder was left under the new name.
TEST_F(RefusedBankRenameTest, AnImageOfThatNameIsNeverReplaced)
{
    const std::string theirs = mCatalogue.Folder().Write("images/Target.png", "theirs");
    const Snapshot before = Take();
    EXPECT_FALSE(mController->RenameBank("Mine", "Target"));
    ExpectUnchanged(before);
    EXPECT_EQ(Bytes(theirs), "theirs");
    EXPECT_FALSE(Exists(PathOf("Veltrane V2/User/Target")));
}

TEST_F(RefusedBankRenameTest, ANameTheImageCannotTakeRefusesTheRenameBeforeAnythingMoves)
{
    // The folder's name fits the file system; the image's, four bytes longer, does not.
    const std::string name(252, 'k');
    // Common file systems allow 255 bytes for one name: 252 fits, while 252 + 4 for ".png" makes
    // 256. If the folder moved first, the image would fail afterwards and leave the bank half
    // renamed.
    const Snapshot before = Take();
    EXPECT_FALSE(mController->RenameBank("Mine", name));
    ExpectUnchanged(before);
    EXPECT_FALSE(Exists(PathOf("Veltrane V2/User/" + name)));
    EXPECT_TRUE(Exists(PathOf("Veltrane V2/User/Mine")));
}

namespace
{
/** The factory banks' names, as the user may type them. */
const std::vector<std::string> kReservedBankNames = {"Factory", "factory", "FACTORY",
                                                     "Dezoviv Ezirizi", "dezoviv ezirizi"};

// The list mixes cases, so the comparison with the factory names has to ignore case, while the
// message repeats the name as it was typed.
TEST_F(BankManagementTest, TheNewBankPopupRefusesTheFactoryBanksNames)
{
    // A user bank "User/Factory" could not be told from the factory bank, nor deleted.
    RecordingTextInputPopup popup;
    mController->ShowNewBankPopup({mCold}, popup, nullptr);
    const CatalogueFixture::Rows paths = Paths();
    for (const std::string& name : kReservedBankNames)
    {
        EXPECT_FALSE(popup.Confirm(name)) << name;
        EXPECT_EQ(popup.mTitle, "Cannot create bank");
        EXPECT_EQ(popup.mMessage, name + " is a reserved bank name");
        EXPECT_FALSE(Exists(PathOf("Veltrane V2/User/" + name))) << name;
        // The factory bank may have a row of that name itself, so only user rows (factory = 0) are
        // counted.
        EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Packs WHERE name = '" + name +
                                    "' AND factory = 0"),
                  "0")
            << name;
    }
    EXPECT_EQ(Paths(), paths);
    // Called directly this time, without the popup's Confirm, to show that the check sits in the
    // creation itself.
    EXPECT_FALSE(mController->CreateBankFromPopup("Factory", {mCold}, popup));
    EXPECT_EQ(popup.mMessage, "Factory is a reserved bank name");
}

TEST_F(RefusedBankRenameTest, AUserBankIsNeverRenamedToAFactoryBanksName)
{
    for (const std::string& name : kReservedBankNames)
    {
        // Taken anew for each name, so a failure points at the name that caused the change.
        const Snapshot before = Take();
        LogCapture capture;
        EXPECT_FALSE(mController->RenameBank("Mine", name)) << name;
        EXPECT_TRUE(
            capture.Contains("preset", LogLevel::Error,
                             "[RenameBank] `Mine` stays: " + name + " is a reserved bank name"))
            << capture.Dump();
        ExpectUnchanged(before);
        EXPECT_FALSE(Exists(PathOf("Veltrane V2/User/" + name))) << name;
    }
}
} // namespace

namespace
{
TEST_F(BankManagementTest, NoPresetIsCopiedIntoABankOfAFactoryBanksName)
{
    // A catalogue that already lists a user bank of that name (a hidden playlist copy's, or a
    // library of an earlier version) still gets no copy in it.
    const CatalogueFixture::Rows paths = Paths();
    for (const std::string& name : kReservedBankNames)
    {
        // Puts the bank in the catalogue first; otherwise the copy could be refused just because
        // the bank is unknown.
        Model().GetOrInsertPackKey(name, false);
        LogCapture capture;
        mController->CopyPresetsToPack(name, {mCold});
        EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, name + " is a reserved bank name"))
            << capture.Dump();
        EXPECT_FALSE(Exists(PathOf("Veltrane V2/User/" + name))) << name;
        EXPECT_FALSE(Exists(PathOf("Veltrane V2/Factory/" + name + "/Cold"))) << name;
    }
    EXPECT_EQ(Paths(), paths);
}
} // namespace
