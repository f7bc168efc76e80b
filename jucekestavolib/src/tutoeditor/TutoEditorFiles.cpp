// The tutorial editor's file operations: new and duplicated tutorials, deleting the open one,
// the exports, the backup of the per-user folder and a step's preset file.

#include "AtomicFile.h"
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "FolderArchive.h"
#include "Preset/IPresetManager.h"
#include "Preset/SafeFileWrite.h"
#include "Tutorials/TutorialAction.h"
#include "Tutorials/TutorialFiles.h"
#include "tutoeditor/TutoEditorController.h"
#include "tutoeditor/TutoFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
namespace
{
namespace fs = std::filesystem;

// Names this file's log lines and is also handed to the archive writer in ExportTutos, so that its
// messages land in the same category.
constexpr const char* kFilesLogCategory = "TutoEditor";

// Gives failures that come without a std::error_code the exception type the callers expect. The
// operation and the reason become the message, as in "CreateTuto: not a tutorial name". Helpers
// that report failure by a bool and a text go through here.
[[noreturn]] void ThrowFileError(const std::string& operation, const fs::path& path,
                                 const std::string& reason, std::errc code = std::errc::io_error)
{
    throw fs::filesystem_error(operation + ": " + reason, path, std::make_error_code(code));
}

/** The regular file's bytes; throws for anything else or a read that fails. */
std::string ReadWhole(const std::string& operation, const fs::path& source)
{
    std::error_code error;
    if (!fs::is_regular_file(source, error))
    {
        ThrowFileError(operation, source, "not a regular file",
                       std::errc::no_such_file_or_directory);
    }
    std::ifstream in(source, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.good() && !in.eof())
    {
        ThrowFileError(operation, source, "the file could not be read");
    }
    return bytes.str();
}

/** source's bytes over target, which is never half-written. */
void CopyReplacing(const std::string& operation, const fs::path& source, const fs::path& target)
{
    // The source is read completely before the target is touched. An unreadable source therefore
    // leaves an existing target as it was, and a source that is also the target is not cut short.
    const std::string bytes = ReadWhole(operation, source);
    std::string error;
    if (!WriteFileAtomically(target, bytes, error))
    {
        ThrowFileError(operation, target, error);
    }
}

/** A copy that fails when target exists. */
void CopyNew(const std::string& operation, const fs::path& source, const fs::path& target)
{
    std::string error;
    if (!CopyFileWithoutReplacing(source, target, error))
    {
        ThrowFileError(operation, target, error, std::errc::file_exists);
    }
}

/** One folder level; an existing folder is fine, anything else at the path is an error. */
void CreateFolder(const std::string& operation, const fs::path& folder)
{
    std::error_code error;
    // Makes the last level only, so a missing parent is an error here and not silently created. An
    // existing directory sets no error.
    fs::create_directory(folder, error);
    if (error)
    {
        throw fs::filesystem_error(operation, folder, error);
    }
    // symlink_status does not follow links: a link standing at the path is refused even when it
    // leads to a folder, so nothing is written through it.
    if (!fs::is_directory(fs::symlink_status(folder, error)))
    {
        ThrowFileError(operation, folder, "not a folder", std::errc::not_a_directory);
    }
}
} // namespace

std::string TutoEditorController::GetOwnTutorialsFolder() const
{
    return GetUserTutorialsFolder();
}

// Maps by relative position: with the shipped file at shipped/a/b.xml the result is own/a/b.xml.
// It only computes the path; neither the file nor its folders are created here.
std::string TutoEditorController::OwnCopyPath() const
{
    const fs::path own = GetOwnTutorialsFolder();
    // Tested first, so a tutorial already in the per-user folder maps to itself and repeated saves
    // keep hitting the same file.
    if (ConfinedLibraryPath::IsBelow(own, mTutoPath))
    {
        return mTutoPath;
    }
    const fs::path shipped =
        mTutoAction != nullptr ? mTutoAction->GetTutorialsFolder() : GetTutorialsFolder();
    if (!own.empty() && ConfinedLibraryPath::IsBelow(shipped, mTutoPath))
    {
        std::error_code error;
        // Both sides are made canonical before they are compared, because lexically_relative works
        // on the text alone and a link or ".." in just one of them would give a wrong relative
        // path. The weak form also accepts a path whose last parts do not exist.
        const fs::path relative = fs::weakly_canonical(mTutoPath, error)
                                      .lexically_relative(fs::weakly_canonical(shipped, error));
        if (!error)
        {
            return (own / relative).string();
        }
    }
    CLog::Log(kFilesLogCategory, LogLevel::Error,
              "[SaveTuto] Not below a tutorials folder, not written : ", mTutoPath);
    return {};
}

// False is reserved for a name clash. Without a player or a per-user folder nothing is created and
// the result is still true; other failures throw.
bool TutoEditorController::CreateTuto(const std::string& name, bool duplicate)
{
    if (mTutoAction == nullptr)
    {
        return true;
    }
    const std::string own = GetOwnTutorialsFolder();
    if (own.empty())
    {
        return true;
    }
    // The name becomes a file name in both folders, so it has to be a single path component. This
    // is checked before any folder is created.
    if (!IsSafePathComponent(name))
    {
        ThrowFileError("CreateTuto", name, "not a tutorial name", std::errc::invalid_argument);
    }
    std::error_code error;
    fs::create_directories(own, error);
    if (error)
    {
        throw fs::filesystem_error("CreateTuto", own, error);
    }
    const fs::path file = fs::path(own) / (name + ".xml");
    const fs::path shipped = fs::path(mTutoAction->GetTutorialsFolder()) / (name + ".xml");
    const std::vector<TutoDescription>& listed = mTutoAction->GetTutorials();
    // Links are not followed, so even a dangling link counts as taken. The player's list is asked
    // as well, since a listed tutorial's mName may belong to a file that is at neither of these
    // two paths.
    const bool clash =
        fs::exists(fs::symlink_status(file, error)) ||
        fs::exists(fs::symlink_status(shipped, error)) ||
        std::any_of(listed.begin(), listed.end(),
                    [&name](const TutoDescription& tutorial) { return tutorial.mName == name; });
    if (clash)
    {
        return false;
    }
    std::string content = kNewTutorialTemplate;
    // Saving first puts unsaved edits into the copy. It may also move mTutoPath to the per-user
    // copy of a shipped tutorial, which is why the path is read only afterwards. If SaveTuto
    // returns false because the file is gone, the new tutorial starts from the template.
    if (duplicate && mIsTutoLoaded && SaveTuto())
    {
        content = ReadWhole("CreateTuto", mTutoPath);
    }
    std::string reason;
    if (!SafeFileWrite::WriteWhole(file, content, reason))
    {
        ThrowFileError("CreateTuto", file, reason);
    }
    // The open tutorial has to be written before LoadTutoFromPath replaces its document, or its
    // edits would be lost. This matters most for a tutorial made from the template, where nothing
    // was saved above.
    SaveTuto();
    if (mShared != nullptr)
    {
        // The player reads its list again before the new file is opened, so that the list can
        // already contain it.
        mTutoAction->ReloadTutorials(*mShared);
    }
    LoadTutoFromPath(file.string());
    return true;
}

void TutoEditorController::DeleteTuto()
{
    if (!mTutoPath.empty())
    {
        if (ConfinedLibraryPath::IsBelow(GetOwnTutorialsFolder(), mTutoPath))
        {
            std::error_code error;
            // A file that is already gone sets no error, so the tutorial is closed all the same. A
            // real failure throws before CloseTuto, and the tutorial then stays open with its
            // steps.
            fs::remove(mTutoPath, error);
            if (error)
            {
                throw fs::filesystem_error("DeleteTuto", mTutoPath, error);
            }
        }
        else
        {
            CLog::Log(kFilesLogCategory, LogLevel::Warning,
                      "[DeleteTuto] A shipped tutorial's file stays : ", mTutoPath);
        }
    }
    CloseTuto();
}

void TutoEditorController::CloseTuto()
{
    // The highlights go off while the two collections still hold their widgets; once they are
    // cleared, nothing here knows which widgets to reset.
    for (DeclarativeUI::SmartComponent* component : mSelectedComponents)
    {
        component->SetHighlighted(false);
    }
    SetHighlight(kModeSignals, false);
    mSelectedComponents.clear();
    mSignalEntries.clear();
    ResetDocument();
    mTutoPath.clear();
    // 0 is also a valid position in the player's list, so the index means something only while
    // mIsTutoLoaded is true. ExportTutos tests both.
    mTutoIndex = 0;
    mIsTutoLoaded = false;
    ShowCurrentZones();
    // Comes last because observers read the controller again when told and must find it completely
    // closed.
    NotifyObservers();
}

void TutoEditorController::ExportTutos(const std::string& folder, bool all)
{
    if (mTutoAction == nullptr)
    {
        return;
    }
    // Exports copy files and not the document in memory, so pending edits must reach the disk
    // first. This can change mTutoPath, which the single export below reads.
    SaveTuto();
    const std::string shipped = mTutoAction->GetTutorialsFolder();
    const std::string own = GetOwnTutorialsFolder();
    const auto readable = [&](const std::string& path) {
        return ConfinedLibraryPath::IsBelow(shipped, path) ||
               ConfinedLibraryPath::IsBelow(own, path);
    };
    if (!all)
    {
        const std::vector<std::string> names = mTutoAction->GetTutoNames();
        // Also catches a tutorial outside the player's list: its index 255 is out of range for a
        // list of, say, 12 names. The export then ends without a file or an error.
        if (!mIsTutoLoaded || mTutoIndex >= names.size())
        {
            return;
        }
        const std::string& name = names[mTutoIndex];
        if (!IsSafePathComponent(name) || !readable(mTutoPath))
        {
            ThrowFileError("ExportTutos", mTutoPath, "not a tutorial of the tutorials folders",
                           std::errc::invalid_argument);
        }
        // An earlier export of the same name in that folder is replaced, unlike the presets below,
        // which must not exist yet.
        CopyReplacing("ExportTutos", mTutoPath, fs::path(folder) / (name + ".xml"));
        return;
    }
    const fs::path export_ = folder + "/export_tutorials_" + MakeTimestamp();
    // The chosen folder must exist already, since only one level is made per call. The export
    // folder comes before its "presets" subfolder for the same reason.
    CreateFolder("ExportTutos", export_);
    CreateFolder("ExportTutos", export_ / "presets");
    for (const TutoDescription& tutorial : mTutoAction->GetTutorials())
    {
        // One unsuitable entry is logged and skipped so that the others still get exported,
        // whereas the single export throws for the same condition.
        if (!IsSafePathComponent(tutorial.mName) || !readable(tutorial.mPath))
        {
            CLog::Log(kFilesLogCategory, LogLevel::Warning,
                      "[ExportTutos] Not exported : ", tutorial.mPath);
            continue;
        }
        CopyReplacing("ExportTutos", tutorial.mPath, export_ / (tutorial.mName + ".xml"));
    }
    std::error_code error;
    if (!mTutoPresetsFolder.empty() && fs::is_directory(mTutoPresetsFolder, error))
    {
        std::vector<fs::path> presets;
        for (const fs::directory_entry& entry : fs::directory_iterator(mTutoPresetsFolder))
        {
            // Links are not followed out of the folder.
            if (entry.symlink_status().type() == fs::file_type::regular)
            {
                presets.push_back(entry.path());
            }
            else if (!entry.is_directory())
            {
                CLog::Log(kFilesLogCategory, LogLevel::Info,
                          "[ExportTutos] Not a preset file : ", entry.path().string());
            }
        }
        // Directory iteration has no defined order; sorting makes the copy order, and so the
        // preset at which a failure stops, repeatable.
        std::sort(presets.begin(), presets.end());
        for (const fs::path& preset : presets)
        {
            CopyNew("ExportTutos", preset, export_ / "presets" / preset.filename());
        }
    }
    zip::FolderArchiveRequest request;
    request.mFolder = export_;
    // The archive lies beside the export folder and not in it, so it cannot become part of its own
    // content. The unpacked folder is kept next to it.
    request.mTarget = export_.string() + ".zip";
    request.mLogCategory = kFilesLogCategory;
    request.mLogTag = "[ExportTutos]";
    std::string reason;
    if (!zip::WriteFolderArchive(request, reason))
    {
        ThrowFileError("ExportTutos", request.mTarget, reason);
    }
}

void TutoEditorController::BackupTutorials()
{
    if (mTutoAction == nullptr)
    {
        return;
    }
    const fs::path own = GetOwnTutorialsFolder();
    if (own.empty())
    {
        return;
    }
    std::error_code error;
    // A missing folder has nothing to back up and is just created. Anything at the path that is
    // not a real folder, a link included, is left alone below.
    if (!fs::exists(fs::symlink_status(own, error)))
    {
        fs::create_directories(own);
        return;
    }
    if (!fs::is_directory(fs::symlink_status(own, error)))
    {
        return;
    }
    // The entries are collected before anything moves, because whether an iterator still sees
    // files removed during the iteration is unspecified.
    std::vector<fs::directory_entry> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(own))
    {
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end());
    // One regular file directly in the folder whose extension is exactly ".xml" is enough. With
    // intro.xml and notes.txt both files move; with notes.txt alone nothing happens and no backup
    // folder is made.
    const bool holdsTutorial =
        std::any_of(entries.begin(), entries.end(),
                    [](const fs::directory_entry& entry)
                    {
                        return entry.symlink_status().type() == fs::file_type::regular &&
                               entry.path().extension() == ".xml";
                    });
    if (!holdsTutorial)
    {
        return;
    }
    const fs::path backup = own.parent_path().string() + "/tutorials_backup_" + MakeTimestamp();
    CreateFolder("BackupTutorials", backup);
    for (const fs::directory_entry& entry : entries)
    {
        const fs::file_type type = entry.symlink_status().type();
        const fs::path target = backup / entry.path().filename();
        // Subfolders stay where they are, with whatever they contain.
        if (type == fs::file_type::directory)
        {
            continue;
        }
        if (type == fs::file_type::regular)
        {
            CopyNew("BackupTutorials", entry.path(), target);
        }
        else if (type == fs::file_type::symlink)
        {
            // The link itself moves; what it names is not read.
            fs::copy_symlink(entry.path(), target);
        }
        else
        {
            CLog::Log(kFilesLogCategory, LogLevel::Info,
                      "[BackupTutorials] Left in place : ", entry.path().string());
            continue;
        }
        // Reached only after the copy succeeded. If a later entry throws, the earlier ones are in
        // the backup and the rest are still in place, so no file is lost. For a link, only the
        // link is removed.
        fs::remove(entry.path());
    }
}

void TutoEditorController::LinkPresetToStep()
{
    StepController* step = GetCurrentStepController();
    if (step == nullptr)
    {
        return;
    }
    const std::string stem = fs::path(mTutoPath).stem().string();
    // Checked before the preset is written, so that a refusal leaves no temporary file behind.
    if (!IsSafePathComponent(stem) || mTutoPresetsFolder.empty())
    {
        ThrowFileError("LinkPresetToStep", mTutoPath, "no tutorial to name the preset after",
                       std::errc::invalid_argument);
    }
    std::string temporary;
    if (mPresetManager == nullptr || !mPresetManager->WriteCurrentToTempFile(temporary))
    {
        ThrowFileError("LinkPresetToStep", temporary, "the current preset could not be saved");
    }
    // Its own error is dropped on purpose: the caller should get the failure that led here, not
    // one from the cleanup.
    const auto removeTemporary = [&temporary]
    {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    };
    std::error_code error;
    fs::create_directories(mTutoPresetsFolder, error);
    if (error)
    {
        removeTemporary();
        throw fs::filesystem_error("LinkPresetToStep", mTutoPresetsFolder, error);
    }
    // Counted from 1, at the time of the call: the third step of Intro.xml gets "Intro_Step3",
    // without an extension. Linking at the same position again replaces that file.
    const size_t position = static_cast<size_t>(std::distance(mSteps.begin(), mCurrentStep)) + 1;
    const std::string fileName = stem + "_Step" + std::to_string(position);
    const fs::path target = fs::path(mTutoPresetsFolder) / fileName;
    // A rename replaces the old preset at once or not at all: a move that fails keeps it.
    fs::rename(temporary, target, error);
    if (error)
    {
        removeTemporary();
        throw fs::filesystem_error("LinkPresetToStep", temporary, target, error);
    }
    // Only after the file is in place, so a failed move never leaves the step naming a preset that
    // was not stored. The document gets the relative path with "/" and changes in memory only;
    // SaveTuto writes it to disk.
    step->SetPreset(mTutoPresetsRelFolder + "/" + fileName, *mDocument);
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
