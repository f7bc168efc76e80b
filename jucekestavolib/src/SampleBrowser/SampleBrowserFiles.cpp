// The sample browser's file operations: imports into user banks, removals of user banks and
// samples, and the loading-failure popup. Every path is confined below the sample root.

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "Preset/IPresetManager.h"
#include "QuotedPath.h"
#include "SampleBrowser/SampleBrowser.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "SampleBrowser/SampleLoadingFailure.h"
#include "StringTools.h"
#include "Utf8Text.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The error names only the operation passed in `what`, so the refused bytes themselves never reach
// the log. Callers return at once on false, before they touch the file system.
bool CheckedText(const std::string& text, const char* what)
{
    if (IsValidUtf8(text))
    {
        return true;
    }
    CLog::Log(kSampleCategory, LogLevel::Error, "[SampleBrowser] ", what,
              ": refused a path that is not UTF-8");
    return false;
}
} // namespace

std::string SampleBrowser::FreeName(const std::string& folder, const std::string& stem,
                                    const std::string& extension)
{
    return FreeEntryName(fs::path(folder), stem, extension, kMaxNameSuffix);
}

// Without a sample list there are no known extensions, so nothing is accepted. The extension keeps
// its leading dot, and only the path's side is lower-cased, so an entry in the accepted list
// matches only when it is written like ".wav".
bool SampleBrowser::IsAccepted(const std::string& path) const
{
    if (mSampleList == nullptr)
    {
        return false;
    }
    std::string extension = fs::path(path).extension().string();
    // Only the ASCII letters A to Z are shifted, so "Kick.WAV" is compared as ".wav" while the
    // bytes of multi-byte UTF-8 characters stay intact.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    const std::vector<std::string>& accepted = mSampleList->GetAcceptedExtensions();
    return std::find(accepted.begin(), accepted.end(), extension) != accepted.end();
}

// Copies a folder's accepted files into a newly named user bank and then shows that bank.
// Subfolders are skipped, not descended into.
void SampleBrowser::AddFolder(const std::string& source, bool refresh)
{
    if (!CheckedText(source, "AddFolder"))
    {
        return;
    }
    std::error_code error;
    if (!fs::is_directory(fs::path(source), error))
    {
        CLog::Log(kSampleCategory, LogLevel::Error, source, " is not a valid folder path.");
        return;
    }
    // A trailing separator leaves the path without a file name, so the parent's is taken:
    // "/tmp/Kit/" has an empty file name, its parent "/tmp/Kit" gives the bank "Kit". Normalising
    // first makes "/tmp/Kit/." take the same route.
    const fs::path sourcePath = fs::path(source).lexically_normal();
    const std::string bank =
        (sourcePath.has_filename() ? sourcePath : sourcePath.parent_path()).filename().string();
    const std::string kindFolder = mSampleRoot + "/" + UserKind();
    // A name that is not a safe path component skips the search for a free name, so no folder is
    // probed with it; it goes on unchanged to the Join below, which has to refuse it.
    const std::string name = IsSafePathComponent(bank) ? FreeName(kindFolder, bank, "") : bank;
    if (name.empty())
    {
        CLog::Log(kSampleCategory, LogLevel::Error, "[AddFolder] No free bank name for ",
                  QuotedPath(source));
        return;
    }
    const std::optional<fs::path> joined =
        ConfinedLibraryPath::Join(kindFolder, {name}, "AddFolder", kSampleCategory);
    if (!joined)
    {
        return;
    }
    const fs::path target = *joined;
    fs::create_directories(target, error);
    if (error)
    {
        CLog::Log(kSampleCategory, LogLevel::Error, "Cannot create directory ", QuotedPath(target),
                  ": ", error.message());
        return;
    }
    // Each copy has its own error code, so one failed file is logged and the loop goes on with the
    // next. The bank may therefore end up with only part of the source's samples.
    for (const fs::directory_entry& entry : SampleBrowserList::ListFolder(source, error))
    {
        std::error_code typeError;
        if (entry.is_directory(typeError) || !IsAccepted(entry.path().string()))
        {
            continue;
        }
        const fs::path copy = target / entry.path().filename();
        // Only regular files are read: a FIFO or a device named like a sample fails here.
        std::error_code copyError;
        if (!CopyNewFile(entry.path(), copy, copyError))
        {
            CLog::Log(kSampleCategory, LogLevel::Error, "Cannot copy ", QuotedPath(entry.path()),
                      " to ", QuotedPath(copy), ": ", copyError.message());
        }
    }
    ShowBank(false, name);
    if (refresh)
    {
        Refresh(true, true);
    }
}

// Copies one file into the shown bank under a free name. `select` also makes the copy the chosen
// sample, and `refresh` lets a batch caller pass false and refresh once at the end.
void SampleBrowser::AddSample(const std::string& source, bool refresh, bool select)
{
    if (!CheckedText(source, "AddSample"))
    {
        return;
    }
    const bool writeFlag = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    // Outside sound-design mode an import never lands in a factory bank: it is redirected to the
    // default user bank. The switch has to come first, because the target folder is built from
    // mShownKind and mShownBank just below.
    if (!writeFlag && mShownKind == FactoryKind())
    {
        ShowBank(false, mSettings.mDefaultUserBank);
    }
    const std::optional<fs::path> bankFolder = ConfinedLibraryPath::Join(
        mSampleRoot + "/" + mShownKind, {mShownBank}, "AddSample", kSampleCategory);
    if (!bankFolder || !ConfinedLibraryPath::IsBelow(mSampleRoot, *bankFolder))
    {
        return;
    }
    const std::string folder = bankFolder->string();
    std::error_code error;
    if (!fs::is_directory(fs::path(folder), error))
    {
        fs::create_directories(fs::path(folder), error);
        if (error)
        {
            CLog::Log(kSampleCategory, LogLevel::Error, "Cannot create directory ",
                      QuotedPath(folder), ": ", error.message());
        }
    }
    const fs::path sourcePath(source);
    const std::string name =
        FreeName(folder, sourcePath.stem().string(), sourcePath.extension().string());
    const fs::path target = fs::path(folder) / name;
    std::error_code copyError;
    // No free name or a refused name is turned into an ordinary copy error. The test below then
    // skips CopyNewFile, which matters for an empty name, where `target` would be the bank folder
    // itself, and the shared failure branch logs it.
    if (name.empty() || !ConfinedLibraryPath::Join(folder, {name}, "AddSample", kSampleCategory))
    {
        copyError = std::make_error_code(std::errc::file_exists);
    }
    if (!copyError && CopyNewFile(sourcePath, target, copyError))
    {
        if (select)
        {
            // OnSampleChosen may end with this browser deleted. The safe pointer turns null in
            // that case, and returning at once keeps the Refresh below from running on a dead
            // object.
            const juce::Component::SafePointer<SampleBrowser> self(this);
            OnSampleChosen(target.generic_string(), false);
            if (self == nullptr)
            {
                return;
            }
        }
    }
    else
    {
        CLog::Log(kSampleCategory, LogLevel::Error, "Cannot copy file ", QuotedPath(sourcePath),
                  " to ", target.generic_string(), ": ", copyError.message());
    }
    if (refresh)
    {
        Refresh(false, true);
    }
}

// Only a lone file is chosen after its import. With two or more pieces, none is selected and the
// lists are refreshed once after the loop.
void SampleBrowser::AddSamples(const std::string& sources)
{
    const std::vector<std::string> pieces = SplitString(sources, ";");
    const bool single = pieces.size() == 1;
    for (const std::string& piece : pieces)
    {
        AddSample(piece, single, single);
    }
    Refresh(false, true);
}

void SampleBrowser::AddMultipleSamples(const std::string& sources)
{
    const std::vector<std::string> pieces = SplitString(sources, ";");
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const std::string& piece = pieces[i];
        std::error_code error;
        if (fs::is_directory(fs::path(piece), error))
        {
            AddFolder(piece, false);
        }
        else if (fs::is_regular_file(fs::path(piece), error) && IsAccepted(piece))
        {
            // Only the last piece can become the chosen sample. For "a.wav;b.wav" that is b.wav;
            // when the last piece is a folder or is not accepted, no sample is chosen.
            AddSample(piece, false, i + 1 == pieces.size());
        }
    }
    // The pieces were added without a refresh of their own, and folders may have created banks, so
    // both lists are forced here.
    Refresh(true, true);
}

void SampleBrowser::DeleteSample(const std::string& path)
{
    if (path.empty() || !CheckedText(path, "DeleteSample"))
    {
        return;
    }
    // A missing preset manager counts as sound-design mode off. The flag goes to RemoveSampleFile
    // together with the user and factory folders, and when that returns false neither the message
    // nor the signal is sent.
    const bool writeFlag = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    if (!RemoveSampleFile(fs::path(path), mSampleRoot + "/" + UserKind(),
                          mSampleRoot + "/" + FactoryKind(), writeFlag, "[SampleBrowser]",
                          "not a sample file of a user bank"))
    {
        return;
    }
    // The message is delivered later by the JUCE message loop, not inside this call, so the row
    // whose button asked for the deletion is not rebuilt under its own callback. JUCE takes
    // ownership of the message. The value 1 marks a deleted sample, 0 in DeleteBank a deleted
    // bank.
    juce::MessageListener::postMessage(new SampleBrowserMessage(1));
    Fire(mSignals.mRemovedSample, "RemovedSample", path);
}

void SampleBrowser::DeleteBank(const std::string& bankName)
{
    // Banks are deleted only while the user bank list is the active one. The null test comes first
    // because two null pointers would otherwise compare as equal.
    if (mActiveBankList == nullptr || mActiveBankList != mUserBankList)
    {
        return;
    }
    if (!CheckedText(bankName, "DeleteBank"))
    {
        return;
    }
    const fs::path kindFolder = fs::path(mSampleRoot + "/" + UserKind());
    if (!RemoveBankFolder(kindFolder, bankName))
    {
        return;
    }
    const fs::path folder = kindFolder / bankName;
    // The view must not stay on a folder that is gone, so it moves to the default user bank. The
    // active list is read again after ShowBank, which may have changed it.
    if (bankName == mShownBank)
    {
        ShowBank(false, mSettings.mDefaultUserBank);
        if (mActiveBankList != nullptr)
        {
            mActiveBankList->SelectItem(mSettings.mDefaultUserBank);
        }
    }
    // The current sample lay in a bank of this name, so the current position falls back to the
    // default factory bank with no sample name. Only these three fields change here; the slot's
    // parameter is not written.
    if (bankName == mCurrentBank)
    {
        mCurrentKind = FactoryKind();
        mCurrentBank = mSettings.mDefaultBank;
        mCurrentName.clear();
    }
    juce::MessageListener::postMessage(new SampleBrowserMessage(0));
    // The path is reported after the folder has been removed, so listeners can use it as an
    // identifier but not open it.
    Fire(mSignals.mRemovedFolder, "RemovedFolder", folder.string());
}

void SampleBrowser::ShowLoadingFailure(const std::string& detail)
{
    ShowSampleLoadingFailure(mMessagePopup, detail);
}
} // namespace Kestavo::JuceKestavoLib
