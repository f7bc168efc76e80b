// The new sample browser's file operations: imports into user banks, the user's external folders,
// removals of user banks and samples. Names reach the disk only as single safe components below
// the samples root; copies never overwrite; deletions never leave the kind folders.

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "PathTools.h"
#include "QuotedPath.h"
#include "SampleBrowser/NewSampleBrowser.h"
#include "SampleBrowser/SampleBrowserList.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "SampleBrowser/SampleFolderList.h"
#include "StringTools.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** stem (or stem + "(n)") + extension not yet in the folder; empty past the last "(n)". */
std::string FreeName(const fs::path& folder, const std::string& stem, const std::string& extension,
                     int maxSuffix)
{
    std::string name = FreeEntryName(folder, stem, extension, maxSuffix);
    if (!name.empty())
    {
        return name;
    }
    // Callers take the empty result as the sign to give up, so the reason is logged here, where
    // stem, folder and limit are still known.
    CLog::Log(kSampleCategory, LogLevel::Error, "No free name for ", stem, extension, " in ",
              QuotedPath(folder), " up to (", maxSuffix, ")");
    return {};
}

/** A regular file copied, never over an existing one; a failed copy leaves no target behind and
    never touches the source. */
bool CopyNew(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    if (CopyNewFile(source, target, error))
    {
        return true;
    }
    CLog::Log(kSampleCategory, LogLevel::Error, "Cannot copy file ", QuotedPath(source), " to ",
              QuotedPath(target), ": ", error.message());
    return false;
}

// Makes a single level: create_directory does not create missing parents, so callers make the kind
// folder first and the bank folder after it. A folder that is already there counts as success.
bool MakeFolder(const fs::path& folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
    {
        return true;
    }
    fs::create_directory(folder, error);
    if (error)
    {
        CLog::Log(kSampleCategory, LogLevel::Error, "Cannot create directory ", QuotedPath(folder),
                  ": ", error.message());
        return false;
    }
    return true;
}

/** The last named component of a folder path ("/a/b/" gives "b"). */
std::string LastComponent(const std::string& folder)
{
    // Normalising turns "/a/b/." into "/a/b/", whose filename is empty because of the trailing
    // slash; parent_path then drops the slash, and the filename becomes "b".
    const fs::path path = fs::path(folder).lexically_normal();
    return (path.has_filename() ? path : path.parent_path()).filename().string();
}
} // namespace

// Import targets are tested here before a folder is created, so a refused target leaves the disk
// untouched. The operation text serves the log entry alone.
bool NewSampleBrowser::IsBelowRoot(const fs::path& path, const char* operation) const
{
    // A kind folder that is a link to elsewhere does not take imports.
    if (ConfinedLibraryPath::IsBelow(fs::path(mSamplesRoot), path))
    {
        return true;
    }
    CLog::Log(kSampleCategory, LogLevel::Error, "[", operation, "] ", QuotedPath(path),
              " does not lie below the samples root");
    return false;
}

// The sample list decides which files count as samples. Without a list nothing is accepted, so
// AddFolder then copies no files and AddMultipleSamples passes over plain files.
bool NewSampleBrowser::IsAccepted(const std::string& path) const
{
    return mSampleList != nullptr && mSampleList->Accepts(fs::path(path));
}

void NewSampleBrowser::AddToFolderList(const std::string& folder)
{
    SampleFolderList(mSamplesRoot).Add(folder);
}

// The signal is fired from the callback, with the text Remove hands over, not with the argument.
// Its listeners run before this returns, which is why DeleteBank checks its SafePointer straight
// afterwards.
void NewSampleBrowser::RemoveFromFolderList(const std::string& folder)
{
    SampleFolderList(mSamplesRoot)
        .Remove(folder, [this](const std::string& removed)
                { Fire(mSignals.mRemovedFolder, "RemovedFolder", removed); });
}

// In explorer mode the folder is shown and remembered where it is, without copying. Otherwise its
// accepted files are copied into a new user bank named after it: "Kicks" becomes "Kicks(n)" if
// that name is taken. Files in subfolders are not imported.
void NewSampleBrowser::AddFolder(const std::string& folder, bool refresh)
{
    std::error_code error;
    const bool isFolder = fs::is_directory(fs::path(folder), error);
    if (mExplorerMode)
    {
        if (mSampleList == nullptr)
        {
            return;
        }
        if (!isFolder)
        {
            CLog::Log(kSampleCategory, LogLevel::Error, folder, " is not a valid folder path.");
            return;
        }
        mSampleList->SetFolder(folder, refresh, false, false);
        AddToFolderList(folder);
        // Here the browsed bank is a whole folder path rather than a bank name; DeleteBank depends
        // on this when it compares paths in explorer mode.
        mBrowsedBank = folder;
        Refresh(true, true, false, false);
        return;
    }
    if (!isFolder)
    {
        CLog::Log(kSampleCategory, LogLevel::Error, folder, " is not a valid folder path.");
        return;
    }
    const fs::path kindFolder = fs::path(mSamplesRoot) / KindPath(false);
    const std::string bank = LastComponent(folder);
    // The bare name is checked as one path component before FreeName looks for it on disk; the
    // name with its possible suffix is checked again below.
    if (!ConfinedLibraryPath::Join(kindFolder, {bank}, "AddFolder", kSampleCategory))
    {
        return;
    }
    const std::string name = FreeName(kindFolder, bank, "", kMaxNameSuffix);
    if (name.empty())
    {
        return;
    }
    const std::optional<fs::path> target =
        ConfinedLibraryPath::Join(kindFolder, {name}, "AddFolder", kSampleCategory);
    // The order matters: both path checks come before the first folder is made, and the kind
    // folder comes before the bank inside it.
    if (!target || !IsBelowRoot(*target, "AddFolder") || !MakeFolder(kindFolder) ||
        !MakeFolder(*target))
    {
        return;
    }
    size_t copied = 0;
    for (const fs::directory_entry& entry : SampleBrowserList::ListFolder(folder, error))
    {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError) || !IsAccepted(entry.path().string()))
        {
            continue;
        }
        // Counts successful copies, so skipped and failed files do not use up the limit. The entry
        // is logged when one more acceptable file turns up, not when the folder holds exactly the
        // limit.
        if (copied == kMaxImportedFiles)
        {
            CLog::Log(kSampleCategory, LogLevel::Error, QuotedPath(folder), " holds more than ",
                      kMaxImportedFiles, " samples: the others are not imported");
            break;
        }
        // A failed copy is logged; the next file is tried.
        copied += CopyNew(entry.path(), *target / entry.path().filename()) ? 1 : 0;
    }
    // Switching banks can run code that destroys this browser. The SafePointer then turns null,
    // and no member may be touched any more.
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    SwitchToBankList(false, name);
    if (self != nullptr && refresh)
    {
        Refresh(true, true, true, false);
    }
}

// Copies one file into the browsed user or factory bank, creating the bank's folder if needed.
// With choose set, the path of the copy, not of the source, goes to OnSampleChosen.
void NewSampleBrowser::AddSample(const std::string& file, bool refresh, bool choose)
{
    const fs::path source(file);
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    // Factory banks take imports only with the write flag; without it the import is redirected to
    // the default user bank.
    if (!WriteFlag() && mBrowsedKindPath == KindPath(true))
    {
        SwitchToBankList(false, mSettings.mDefaultUserBank);
        if (self == nullptr)
        {
            return;
        }
    }
    // Checked after the possible switch, because the kind path browsed at this point becomes part
    // of the target folder.
    if (mBrowsedKindPath != KindPath(true) && mBrowsedKindPath != KindPath(false))
    {
        CLog::Log(kSampleCategory, LogLevel::Error,
                  "[AddSample] No bank of the samples root is browsed");
        return;
    }
    const std::optional<fs::path> folder = ConfinedLibraryPath::Join(
        fs::path(mSamplesRoot) / mBrowsedKindPath, {mBrowsedBank}, "AddSample", kSampleCategory);
    if (!folder || !IsBelowRoot(*folder, "AddSample") || !MakeFolder(folder->parent_path()) ||
        !MakeFolder(*folder))
    {
        return;
    }
    // Stem and extension are passed apart so that the suffix lands between them: a taken
    // "kick.wav" gives "kick(n).wav".
    const std::string name =
        FreeName(*folder, source.stem().string(), source.extension().string(), kMaxNameSuffix);
    if (name.empty() || !ConfinedLibraryPath::Join(*folder, {name}, "AddSample", kSampleCategory))
    {
        return;
    }
    const fs::path target = *folder / name;
    if (CopyNew(source, target) && choose)
    {
        OnSampleChosen(target.generic_string(), false, 0);
        if (self == nullptr)
        {
            return;
        }
    }
    // Reached after a failed copy too; only choosing the sample depends on the copy.
    if (refresh)
    {
        Refresh(false, true, true, false);
    }
}

// A single file is refreshed and chosen at once. For "a.wav;b.wav" both calls get false for
// refresh and choose, and the closing Refresh shows the whole batch.
void NewSampleBrowser::AddSamples(const std::string& files)
{
    const std::vector<std::string> pieces = SplitString(files, ";");
    const bool single = pieces.size() == 1;
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    for (const std::string& piece : pieces)
    {
        AddSample(piece, single, single);
        if (self == nullptr)
        {
            return;
        }
    }
    Refresh(false, true, true, false);
}

// Takes a mixed list of folders and files separated by ";". Empty pieces, missing paths and files
// the sample list does not accept are skipped without a log entry.
void NewSampleBrowser::AddMultipleSamples(const std::string& list)
{
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    size_t start = 0;
    // start may equal the size: for "a;" the second piece begins at 2, substr gives an empty text
    // there, and the loop ends through last.
    while (start <= list.size() && self != nullptr)
    {
        const size_t separator = list.find(';', start);
        const bool last = separator == std::string::npos;
        const std::string piece = list.substr(start, last ? std::string::npos : separator - start);
        std::error_code error;
        if (!piece.empty() && fs::is_directory(fs::path(piece), error))
        {
            AddFolder(piece, false);
        }
        else if (!piece.empty() && fs::is_regular_file(fs::path(piece), error) && IsAccepted(piece))
        {
            // Just the final piece can be chosen, so a long import does not write each file's path
            // into the parameter on its way.
            AddSample(piece, false, last);
        }
        if (last)
        {
            break;
        }
        start = separator + 1;
    }
    // The calls above passed false for refresh, so the lists are brought up to date once for the
    // whole import.
    if (self != nullptr)
    {
        Refresh(true, true, true, false);
    }
}

// In explorer mode the name is a folder path that is taken off the folder list. Otherwise it names
// a bank below the user kind folder; if RemoveBankFolder refuses, browsing state and signals stay
// as they were.
void NewSampleBrowser::DeleteBank(const std::string& name)
{
    if (!IsValidText(name, "DeleteBank"))
    {
        return;
    }
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    if (mExplorerMode)
    {
        RemoveFromFolderList(name);
        if (self == nullptr)
        {
            return;
        }
        // As paths: "/M/Drums" holds "/M/Drums/Kicks" but not "/M/Drums2".
        if (!mBrowsedBank.empty() &&
            ConfinedLibraryPath::IsAtOrBelow(name, mBrowsedBank, PathLinks::AsWritten))
        {
            mBrowsedBank.clear();
        }
        Refresh(true, true, true, false);
        // Tested after the refresh with rescanBanks set, so that the row check sees the list
        // without the removed folder.
        if (self != nullptr && mCurrentBankList != nullptr &&
            (name == mCurrentBank || mCurrentBankList->GetRows().empty()))
        {
            mCurrentBank.clear();
        }
        return;
    }
    const fs::path kindFolder = fs::path(mSamplesRoot) / KindPath(false);
    if (!RemoveBankFolder(kindFolder, name))
    {
        return;
    }
    const fs::path folder = kindFolder / name;
    // The browsed bank and the current sample's bank can differ, so each is compared and reset on
    // its own, both falling back to the default factory bank.
    if (name == mBrowsedBank)
    {
        SwitchToBankList(true, mSettings.mDefaultBank);
        if (self == nullptr)
        {
            return;
        }
    }
    if (name == mCurrentBank)
    {
        mCurrentKindPath = KindPath(true);
        mCurrentBank = mSettings.mDefaultBank;
        mCurrentSamplePath.clear();
    }
    // Delivered later by the message loop, once this call has returned. JUCE's queue takes over
    // the allocated message. The value 0 is posted for a bank, 1 for a sample.
    juce::MessageListener::postMessage(new NewSampleBrowserMessage(0));
    // Fired last: a listener may destroy the browser, and nothing after this touches a member.
    Fire(mSignals.mRemovedFolder, "RemovedFolder", folder.string() + "/");
}

// Both kind folders and the write flag go to RemoveSampleFile, which decides whether the file may
// go. If it returns false, neither the message nor the signal is sent.
void NewSampleBrowser::DeleteSample(const std::string& path)
{
    if (path.empty() || !IsValidText(path, "DeleteSample"))
    {
        return;
    }
    if (!RemoveSampleFile(fs::path(path), fs::path(mSamplesRoot) / KindPath(false),
                          fs::path(mSamplesRoot) / KindPath(true), WriteFlag(),
                          "[NewSampleBrowser]", "not a sample file of a bank of the samples root"))
    {
        return;
    }
    juce::MessageListener::postMessage(new NewSampleBrowserMessage(1));
    Fire(mSignals.mRemovedSample, "RemovedSample", path);
}
} // namespace Kestavo::JuceKestavoLib
