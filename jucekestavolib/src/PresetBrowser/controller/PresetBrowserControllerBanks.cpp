/*
 * Deletes, renames and creates preset banks, keeping the files on disk, the catalogue rows and the
 * browser's view of them in step. DeleteBank and RenameBank check the names first, hand the disk
 * and catalogue work to DeleteBankContent or MoveBankFiles, and then refresh the lists. A rename
 * also carries the bank selection, the current preset and the tag files over to the new name.
 * Creation starts in the menu from BuildCopyToBankMenu and runs through ShowNewBankPopup to
 * CreateBankFromPopup, which copies the chosen presets into the new bank.
 */
#include "CLog.h"
#include "Catalogue/BuiltinTags.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "ConfinedLibraryPath.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "Preset/PresetNameRules.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Resources.h"
#include "Vocabulary/ProductTable.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/JuceText.h"

#include "Json/TagFile.h"
#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kCopyToBankTitle = "Copy To Bank";
constexpr const char* kNewBankItem = "+ New Bank";
constexpr const char* kNewBankText = "New bank";

// The comparison is exact, so two names that differ only in case count as different banks here.
bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void LogRemoveFailure(const fs::path& path, const std::string& message)
{
    CLog::Log(kPresetCategory, LogLevel::Error, "Failed to remove:`", path.generic_string(),
              "` with error:`", message, "`");
}

/** Removes a file (or, with `everything`, a folder with all it holds) when it exists; a
    failure is logged. */
void RemoveIfPresent(const std::optional<fs::path>& path, bool everything)
{
    if (!path)
        return;
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and gets removed. A missing path ends here without a log entry.
    if (!fs::exists(fs::symlink_status(*path, error)))
        return;
    if (everything)
        fs::remove_all(*path, error);
    else
        fs::remove(*path, error);
    // A plain remove on a folder that still holds files ends up here: the folder stays and the
    // failure is logged.
    if (error)
        LogRemoveFailure(*path, error.message());
}

/** One file or folder of a bank rename. */
struct BankMove
{
    fs::path from;
    fs::path to;
};

std::string InstrumentFolderOf(const PresetDataId& preset)
{
    // A negative id is raised to 0 before the cast; without that, -1 would turn into 4294967295 as
    // an unsigned value.
    return GetInstrumentName(static_cast<std::uint32_t>(std::max(preset.instrumentId, 0)), true);
}
} // namespace

// An exception while asking for the folder becomes an empty path. DeleteBankContent and
// MoveBankFiles take that as "no images" and carry on with the rest of their work.
fs::path PresetBrowserController::GetBankImagesFolder() const
{
    try
    {
        return fs::u8path(Resources::GetInstance().GetPackImagesFolder());
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPresetCategory, LogLevel::Info, "[GetBankImagesFolder] ", error.what());
        return {};
    }
}

// Returns true only when DeleteBankContent finished. A factory name, an unsafe path component or a
// name not in the pack list is turned down before anything is touched.
bool PresetBrowserController::DeleteBank(const std::string& name)
{
    if (name == kFactoryBankName)
        return false;
    if (!IsSafePathComponent(name))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[DeleteBank] Refused the bank name `", name,
                  "`");
        return false;
    }
    if (!Contains(GetPackNamesByFactory(2), name))
        return false;
    // Stays false if the content deletion throws, so the caller gets a plain failure instead of an
    // exception.
    bool deleted = false;
    try
    {
        deleted = DeleteBankContent(name, mInstrumentKey);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "Failed to delete pack:`", name,
                  "` with error:`", error.what(), "`");
    }
    // Runs after a failure too: some presets may already be gone by then, and the lists would
    // otherwise go on showing them.
    DeleteUnreferencedRows(true);
    Refilter(true);
    RefreshUserPresetViews(mUserPresetViews);
    RefreshResults(true, true);
    return deleted;
}

// Works in a fixed order: presets first, then the bank's JSON file, image, shared folder and
// emptied bank folders, and the catalogue row last. A preset that can't be deleted stops the work
// before any of the later steps.
bool PresetBrowserController::DeleteBankContent(const std::string& name, std::int32_t instrumentKey)
{
    if (!IsSafePathComponent(name))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[DeleteBankContent] Refused the bank name `",
                  name, "`");
        return false;
    }
    bool everyPreset = true;
    const fs::path& root = mModel.mPresetsRoot;
    std::vector<std::string> folders;
    for (const PresetDataId& preset :
         GetPresetsByTypesAndPacks(2, name, 2, {}, kAnyInstrument, {}, {}, true))
    {
        // Limits the deletion to one instrument: with key 3, a preset of instrument 5 is left
        // alone. The value kInstrumentList lifts the limit.
        if (preset.instrumentId != instrumentKey && instrumentKey != kInstrumentList)
            continue;
        const std::string folder = InstrumentFolderOf(preset);
        // Noted before the preset is deleted, and even if no file is found for it, so its bank
        // folder can be cleared later. Ten presets of one instrument give one entry.
        if (!Contains(folders, folder))
            folders.push_back(folder);
        const std::string path = FindPresetFilePath(preset, true);
        // One failure doesn't end the loop; the remaining presets are still tried. A preset
        // without a stored path has no file to delete and isn't counted as a failure.
        if (!path.empty() && !DeletePreset(mModel.GetPresetKeyFromPath(path), path))
            everyPreset = false;
    }
    if (!everyPreset)
    {
        // The bank keeps its files, folders and row: only presets that went are gone.
        CLog::Log(kPresetCategory, LogLevel::Error, "[DeleteBank] `", name,
                  "` keeps the presets that could not be deleted");
        return false;
    }

    // Join yields no path when it refuses the name, and RemoveIfPresent then does nothing.
    RemoveIfPresent(ConfinedLibraryPath::Join(root, {name + ".json"}, "DeleteBank"), false);

    const fs::path images = GetBankImagesFolder();
    if (!images.empty())
        if (const std::optional<fs::path> image =
                ConfinedLibraryPath::Join(images, {name + ".png"}, "DeleteBank"))
        {
            // The image manager is given the path with forward slashes, and is told before the
            // file itself is removed.
            std::string forgotten = image->generic_string();
            std::replace(forgotten.begin(), forgotten.end(), '\\', '/');
            KestavoImageManager::GetInstance().ForgetImage(forgotten);
            RemoveIfPresent(image, false);
        }

    // The shared folder lies beside the presets root, not inside it: for the root `/lib/Presets`
    // and the bank `Pads` this is `/lib/Shared/Pads`. It goes with everything in it.
    RemoveIfPresent(ConfinedLibraryPath::Join(root.parent_path() / "Shared", {name}, "DeleteBank"),
                    true);

    // Only emptied folders go: a folder still holding files keeps them (logged).
    for (const std::string& folder : folders)
        for (const char* bank : {"Factory", "User"})
            RemoveIfPresent(ConfinedLibraryPath::Join(root, {folder, bank, name}, "DeleteBank"),
                            false);

    // The row goes only if no entry in Preset_Id still refers to it, so a bank that keeps presets
    // of another instrument also keeps its row.
    mModel.mCatalogue.execute(SqlQuery("DELETE FROM Packs WHERE name = ")
                                  .Bind(name)
                                  .Append(" AND key_id NOT IN (SELECT pack FROM Preset_Id)"));
    return true;
}

// Nothing is moved until both names have passed the checks, and the selection and lists are
// touched only once MoveBankFiles has succeeded.
bool PresetBrowserController::RenameBank(const std::string& oldName, const std::string& newName)
{
    if (oldName == kFactoryBankName || oldName == kHostFactoryBankName)
        return false;
    if (IsReservedBankName(newName))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[RenameBank] `", oldName,
                  "` stays: ", GetReservedBankNameMessage(newName));
        return false;
    }
    if (!IsSafePathComponent(oldName) || !IsSafePathComponent(newName))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[RenameBank] Refused the bank names `",
                  oldName, "` and `", newName, "`");
        return false;
    }
    const std::vector<std::string> users = GetPackNamesByFactory(1);
    // This also turns down renaming a bank to its own name, since that name is already in the
    // list.
    if (!Contains(users, oldName) || Contains(users, newName))
        return false;
    // Taken before the files move, because FollowRenamedBank derives the new location from the old
    // one. Without a preset manager it stays empty.
    const std::string currentPath =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPresetFilePath() : std::string();
    if (!MoveBankFiles(oldName, newName))
        return false;
    FollowRenamedBank(oldName, newName, currentPath);
    // Comes after FollowRenamedBank, so the filter runs with the new name in the selection and not
    // with one the catalogue no longer has.
    Refilter(true);
    RefreshUserPresetViews(mUserPresetViews);
    RefreshResults(true, true);
    mActiveFilterList.Refresh();
    return true;
}

// Expects the files to be at their new place already. The bank selections are updated first, as
// the current preset part below can return early.
void PresetBrowserController::FollowRenamedBank(const std::string& oldName,
                                                const std::string& newName,
                                                const std::string& currentPath)
{
    // A selected bank stays selected under its new name: the chip shows it and still filters.
    for (SmartFilledController* banks :
         {static_cast<SmartFilledController*>(&mPacksController),
          static_cast<SmartFilledController*>(&mBrowserBanksController)})
    {
        // This is a local copy: the replaced entry keeps its position in the list and takes effect
        // only through SetSelection.
        std::vector<std::string> selection = banks->GetSelection();
        const auto found = std::find(selection.begin(), selection.end(), oldName);
        if (found == selection.end())
            continue;
        *found = newName;
        banks->SetSelection(selection, false);
    }
    // The current preset's file moved with its bank: the info panel and the toolbar follow.
    if (mPresetManager == nullptr || mPresetManager->GetCurrentPreset() == nullptr)
        return;
    PresetDataId identity = mPresetManager->GetCurrentPreset()->id;
    // Only a user preset of the renamed bank with a known file can have moved; for any other the
    // manager is left as it is.
    if (identity.isFactory || identity.pack != oldName || currentPath.empty())
        return;
    const fs::path file = fs::u8path(currentPath);
    // A preset can name this bank while its file lies in some other folder. Such a file wasn't
    // moved with the bank, so its path must stay.
    if (file.parent_path().filename() != fs::u8path(oldName))
        return;
    identity.pack = newName;
    // Swaps just the folder above the file: `Bass/User/Pads/Warm` becomes `Bass/User/Soft/Warm`
    // when `Pads` is renamed to `Soft`.
    const fs::path moved = file.parent_path().parent_path() / fs::u8path(newName) / file.filename();
    std::error_code error;
    // MoveBankFiles can skip a folder, so the manager is pointed at the new path only if a file is
    // really there.
    if (!fs::is_regular_file(moved, error))
        return;
    // The model holds its own identity of the current preset, which has to be changed separately
    // from the manager's.
    if (mModel.mCurrentPreset.pack == oldName && !mModel.mCurrentPreset.isFactory)
        mModel.mCurrentPreset.pack = newName;
    mPresetManager->FollowCurrentPresetFile(identity, moved.generic_string());
}

// Works in stages: collect and check the moves, carry them out, then update the catalogue and last
// the tags. A refusal while collecting leaves the disk untouched.
bool PresetBrowserController::MoveBankFiles(const std::string& oldName, const std::string& newName)
{
    const fs::path& root = mModel.mPresetsRoot;
    if (root.empty())
        return false;
    if (!IsSafePathComponent(oldName) || !IsSafePathComponent(newName))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[MoveBankFiles] Refused the bank names `",
                  oldName, "` and `", newName, "`");
        return false;
    }
    const auto refuse = [&](const std::string& reason)
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[RenameBank] `", oldName, "` stays: ", reason);
        return false;
    };

    // Every move is settled before anything moves: a taken target refuses the whole rename.
    std::vector<BankMove> moves;
    // Pairs of stored path and new path, one for each preset that moves with its folder. The
    // catalogue and the tag files are both updated from this list.
    std::vector<std::pair<std::string, std::string>> repointed;
    for (const PresetDataId& preset :
         GetPresetsByTypesAndPacks(2, oldName, 1, {}, kAnyInstrument, {}, {}, true))
    {
        const std::string folder = InstrumentFolderOf(preset);
        const std::optional<fs::path> oldFolder =
            ConfinedLibraryPath::Join(root, {folder, "User", oldName}, "RenameBank");
        const std::optional<fs::path> newFolder =
            ConfinedLibraryPath::Join(root, {folder, "User", newName}, "RenameBank");
        if (!oldFolder || !newFolder)
            return refuse("its folder lies outside the presets root");
        const std::string stored = FindPresetFilePath(preset, true);
        // Without a file there is no path to change; the preset follows the bank through
        // RenamePack alone.
        if (stored.empty())
            continue;
        const fs::path storedPath = fs::u8path(stored);
        // A file stored outside the bank's own folder doesn't move, so its path must not be
        // changed. Both sides are normalised as text, which makes `a/./b` equal to `a/b` without
        // reading the disk.
        if (storedPath.parent_path().lexically_normal() != oldFolder->lexically_normal())
            continue;
        // Whole folders are moved, so only the first preset found in a folder adds a move. Three
        // presets in `Bass/User/Pads` give one move and three path pairs.
        if (std::none_of(moves.begin(), moves.end(),
                         [&](const BankMove& move) { return move.from == *oldFolder; }))
        {
            std::error_code error;
            // A symbolic link to a folder doesn't pass as a directory here, so it is neither moved
            // nor are its presets given new paths.
            if (!fs::is_directory(fs::symlink_status(*oldFolder, error)))
                continue;
            // Checked up front because a rename can silently replace an empty folder on some
            // platforms.
            if (fs::exists(fs::symlink_status(*newFolder, error)))
                return refuse("`" + newFolder->generic_string() + "` exists");
            moves.push_back({*oldFolder, *newFolder});
        }
        // The old path is kept exactly as stored so that it still matches its row. The file name
        // is enough for the new one, as the file is known to sit directly in the bank folder.
        repointed.emplace_back(
            stored, GetNormalizedPathKey((*newFolder / storedPath.filename()).generic_string(),
                                         PathKeyForm::Absolute));
    }
    const fs::path images = GetBankImagesFolder();
    if (!images.empty())
    {
        const auto oldImage = ConfinedLibraryPath::Join(images, {oldName + ".png"}, "RenameBank");
        const auto newImage = ConfinedLibraryPath::Join(images, {newName + ".png"}, "RenameBank");
        std::error_code error;
        // A bank without an image is normal and doesn't hold up the rename.
        if (oldImage && fs::is_regular_file(fs::symlink_status(*oldImage, error)))
        {
            if (!newImage)
                return refuse("its image cannot take the new name");
            // Renaming a file onto an existing one can overwrite it, so another bank's image has
            // to be ruled out first.
            if (fs::exists(fs::symlink_status(*newImage, error)))
                return refuse("`" + newImage->generic_string() + "` exists");
            moves.push_back({*oldImage, *newImage});
        }
    }

    // A failed move stops the rename and puts back what moved before it.
    for (std::size_t done = 0; done < moves.size(); ++done)
    {
        std::error_code error;
        fs::rename(moves[done].from, moves[done].to, error);
        if (!error)
            continue;
        // Built before the loop below, which counts `done` down and so loses the index of the
        // failed move.
        const std::string reason =
            "cannot move `" + moves[done].from.generic_string() + "`: " + error.message();
        // Undoes the earlier moves in reverse, starting just before the failed one: a failure at
        // index 2 puts back 1 and then 0. If one can't be put back, that is logged and the rest
        // are still tried.
        while (done-- > 0)
        {
            std::error_code back;
            fs::rename(moves[done].to, moves[done].from, back);
            if (back)
                CLog::Log(kPresetCategory, LogLevel::Error, "[RenameBank] Cannot put back `",
                          moves[done].to.generic_string(), "`: ", back.message());
        }
        return refuse(reason);
    }

    {
        // Starts only after the last file has moved, so a failed move never reaches the catalogue.
        // The new paths and the new bank name are committed together.
        ScopedTransaction transaction(mModel.mCatalogue);
        for (const auto& [stored, moved] : repointed)
            mModel.UpdatePresetFilePath(stored, moved);
        mModel.RenamePack(oldName, newName);
        transaction.Commit();
    }
    FollowMovedPresetsInTags(repointed);
    return true;
}

void PresetBrowserController::FollowMovedPresetsInTags(
    const std::vector<std::pair<std::string, std::string>>& moves)
{
    if (moves.empty())
        return;
    // A tag names its presets by path: without this the next start finds the old paths gone
    // and drops them from the tag for good. The rows keep their preset keys, so only the files
    // change.
    for (const BuiltinTag& tag : kBuiltinTags)
    {
        // Caught for each tag separately, so one unreadable or unwritable file doesn't keep the
        // other tags from following the move.
        try
        {
            TagFile file(std::string(tag.name), this);
            for (const auto& [from, to] : moves)
                file.ReplacePresetPath(from, to);
            // Tags that hold none of the moved presets are not written again.
            if (file.HasChanged())
                file.Save(false);
        }
        catch (const std::exception& error)
        {
            CLog::Log(kPresetCategory, LogLevel::Error, "[RenameBank] The tag `", tag.name,
                      "` keeps the bank's old paths: ", error.what());
        }
    }
}

ResultMenuDescription PresetBrowserController::GetResultMenu()
{
    return {};
}

// The menu actions run after this method has returned, so they hold their own copies of the bank
// name and paths. The controller and both popups are held by pointer and must outlive the menu.
ResultMenuDescription
PresetBrowserController::BuildCopyToBankMenu(const std::vector<std::string>& paths,
                                             ITextInputPopup* popup, ITextInputPopup* target)
{
    SqlStringList banks;
    // Factory banks are left out, so presets can be copied only into user banks.
    mModel.mCatalogue.execute(SqlQuery("SELECT name FROM Packs WHERE factory = 0"),
                              &SqlStringListCallback, &banks);
    juce::PopupMenu menu;
    for (const std::string& bank : banks.texts)
        menu.addItem(ToJuceString(bank), true, false,
                     [this, bank, paths]
                     {
                         // An exception is logged here and doesn't escape into the menu's
                         // callback.
                         try
                         {
                             CopyPresetsToPack(bank, paths);
                         }
                         catch (const std::exception& error)
                         {
                             CLog::Log(kPresetCategory, LogLevel::Error, "[Copy To Bank] `", bank,
                                       "`: ", error.what());
                         }
                     });
    menu.addItem(kNewBankItem,
                 [this, paths, popup, target]
                 {
                     // Without a popup there is no way to ask for a name, and choosing the item
                     // does nothing.
                     if (popup != nullptr)
                         ShowNewBankPopup(paths, *popup, target);
                 });
    ResultMenuDescription description;
    description.submenus.emplace(kCopyToBankTitle, std::move(menu));
    return description;
}

// `target` is where a refusal will be shown; when it is null, the name popup itself takes that
// role.
void PresetBrowserController::ShowNewBankPopup(const std::vector<std::string>& paths,
                                               ITextInputPopup& popup, ITextInputPopup* target)
{
    popup.SetTitle(kNewBankText);
    popup.SetMessage(kNewBankText);
    popup.SetText(kNewBankText);
    // Limits what can be typed, but CreateBankFromPopup still checks the finished name.
    popup.SetTextRestrictions(kBankNameMaxLength, kBankNameCharacters);
    popup.SetOkAction(
        [this, paths, target](ITextInputPopup& confirmed)
        {
            return CreateBankFromPopup(confirmed.GetText(), paths,
                                       target != nullptr ? *target : confirmed);
        });
    // A popup can still carry a cancel action from earlier use, which would otherwise run when
    // this one is dismissed.
    if (popup.HasCancelAction())
        popup.ClearCancelAction();
    popup.Show();
}

bool PresetBrowserController::CreateBankFromPopup(const std::string& name,
                                                  const std::vector<std::string>& paths,
                                                  ITextInputPopup& target)
{
    // Turns `target` into an error message and shows it. Returning false lets each check below end
    // the method in one statement.
    const auto refuse = [&target](const std::string& message)
    {
        target.SetTitle("Cannot create bank");
        target.SetMessage(message);
        target.Show();
        return false;
    };
    const std::int32_t code = CheckNameValidity(name);
    if (code != eName_Valid)
        return refuse(GetNameValidityMessage("bank", code));
    // A name can be well formed and still be reserved, so this is a second check with its own
    // message.
    if (IsReservedBankName(name))
        return refuse(GetReservedBankNameMessage(name));
    // The bank is created before presets are copied into it. An exception from either step is
    // logged, and its text becomes the message the user sees.
    try
    {
        CreatePack(name);
        CopyPresetsToPack(name, paths);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[CreateBankFromPopup] `", name,
                  "`: ", error.what());
        return refuse(error.what());
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
