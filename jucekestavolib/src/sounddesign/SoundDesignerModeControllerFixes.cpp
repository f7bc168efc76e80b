// The controller's pack validation, the repairs of the issues it finds and the store that
// replaces a preset's file without ever losing it.
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "LogCategories.h"
#include "Preset/PresetFileChecks.h"
#include "Preset/PresetValidation.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "StringTools.h"
#include "Vocabulary/PresetCatalogues.h"
#include "Vocabulary/ProductTable.h"
#include "lookandfeel/JuceText.h"
#include "sounddesign/ObserverSoundDesigner.h"
#include "sounddesign/SoundDesignerControllerCommon.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <algorithm>
#include <hunspell/hunspell.hxx>
#include <map>
#include <optional>
#include <set>
#include <system_error>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
namespace fs = std::filesystem;
using namespace PresetIssueKinds;

using ControllerCommon::kBusy;
constexpr PresetIssueKind kNewerClassVersion = 37;
constexpr PresetIssueKind kUnreadablePreset = 43;
/** The message loop runs this long between two fixes of "Fix All". */
constexpr int kFixPauseMilliseconds = 100;
/** root / instrument / "Factory" or "User" / bank: a bank folder is this deep below the root. */
constexpr std::size_t kBankFolderDepth = 3;

/** The words of a preset name that keep their case. */
const std::set<std::string>& SmallWords()
{
    static const std::set<std::string> words = {
        "and", "to",  "in", "of", "is",  "as",   "at", "a",    "an", "it", "or",
        "on",  "the", "&",  "n",  "for", "into", "w",  "with", "m7", "m9", "bpm",
        "la",  "du",  "le", "un", "les", "des",  "ne", "de",   "it)"};
    return words;
}

using ControllerCommon::IsAsciiUpper;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char ToAsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/** The path up to the first occurrence of `old`, followed by `replacement`; the path as it is
    when `old` is not in it. */
std::string CutAndAppend(const std::string& path, const std::string& old,
                         const std::string& replacement)
{
    const std::size_t at = path.find(old);
    return at == std::string::npos ? path : path.substr(0, at) + replacement;
}

/** Title case of a preset name: the words that are not small words and do not begin with a
    digit get a capital (the second character after an opening bracket). False when such a word
    still begins with neither A to Z nor a digit. */
bool CapitaliseWords(std::string& name)
{
    std::vector<std::string> words;
    for (std::size_t start = 0;;)
    {
        const std::size_t blank = name.find(' ', start);
        words.push_back(name.substr(start, blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    bool capitals = true;
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        std::string& word = words[i];
        const bool keepsCase = SmallWords().count(word) != 0;
        if (!word.empty() && !keepsCase && !IsDigit(word.front()))
        {
            const std::size_t letter = word.front() == '(' && word.size() > 1 ? 1 : 0;
            word[letter] = ToAsciiUpper(word[letter]);
        }
        if (!word.empty() && !keepsCase && !IsAsciiUpper(word.front()) && !IsDigit(word.front()))
            capitals = false;
        joined += (i == 0 ? "" : " ") + word;
    }
    name = joined;
    return capitals;
}

/** `from` and `to` name the same file: the same file on disk, else the same path. */
bool SameFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (fs::exists(from, error) && fs::exists(to, error))
        return fs::equivalent(from, to, error);
    return from.lexically_normal() == to.lexically_normal();
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

/** Removes the bank folder of a preset file that went when it is empty now and lies deep
    enough below the root (never the root, an instrument's or a "Factory"/"User" folder). */
void RemoveEmptyBankFolder(const fs::path& folder, const fs::path& root)
{
    if (!ConfinedLibraryPath::IsBelow(root, folder))
        return;
    std::error_code error;
    const fs::path relative =
        fs::weakly_canonical(folder, error).lexically_relative(fs::weakly_canonical(root, error));
    if (error || static_cast<std::size_t>(std::distance(relative.begin(), relative.end())) <
                     kBankFolderDepth)
        return;
    if (fs::is_directory(fs::symlink_status(folder, error)) && fs::is_empty(folder, error) &&
        !error)
    {
        fs::remove(folder, error);
        if (error)
            CLog::Log(kPresetCategory, LogLevel::Warning, "[SoundDesign] The emptied bank folder ",
                      folder.generic_string(), " stays: ", error.message());
    }
}

/** The findings of the file checks as issues of the list. */
void AddFileIssues(PresetIssueList& list, const std::vector<PresetFileIssue>& found,
                   const PresetData& preset)
{
    for (const PresetFileIssue& issue : found)
        AssignPresetFilePath(list, issue.kind, issue.text, preset);
}

/** How many issues of each kind a list holds. */
std::map<PresetIssueKind, std::size_t> CountByKind(const PresetIssueList& list)
{
    std::map<PresetIssueKind, std::size_t> counts;
    for (const auto& [kind, issues] : list.issues)
        counts[kind] = issues.size();
    return counts;
}

/** The issues added since `before` name `file`, where the catalogue keeps the preset: a fix
    replaces and deletes that file, not the one its name and bank would give (a file whose name
    differs from the preset's, or another preset's file of that name). */
void PointNewIssuesAt(PresetIssueList& list, const std::map<PresetIssueKind, std::size_t>& before,
                      const std::string& file)
{
    for (auto& [kind, issues] : list.issues)
    {
        const auto counted = before.find(kind);
        const std::size_t first = counted != before.end() ? counted->second : 0;
        for (std::size_t i = first; i < issues.size(); ++i)
        {
            issues[i].displayPath = file;
            issues[i].reportedPath = file;
        }
    }
}

/** "User" or "Factory", the bank and the name, with "/" only; empty for names that are no file
    names. */
std::string RelativePresetPath(const PresetDataId& identity)
{
    std::string relative = identity.GetPresetPath({}, identity.isFactory).generic_string();
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
}
} // namespace

void SoundDesignerModeController::SetSpellChecker(std::unique_ptr<Hunspell> checker)
{
    mSpellChecker = std::move(checker);
}

std::filesystem::path SoundDesignerModeController::PresetsRootLocked()
{
    return Browser().GetPresetBrowserModel().mPresetsRoot;
}

void SoundDesignerModeController::ValidatePack()
{
    SetStatus(kWarning, "Validating Pack " + mSelectedPack);
    // The lists are this run's own, handed over whole when it ends, however it ends. The shown
    // roots are read here: the message thread leaves them alone while a task runs.
    HandOverAtEnd end{*this, {}};
    IssueLists& found = end.mResults.mValidation.emplace();
    found.mErrors.presetsRoot = mIssues.mErrors.presetsRoot;
    found.mWarnings.presetsRoot = mIssues.mWarnings.presetsRoot;
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    if (presets.empty())
    {
        return;
    }
    // The files of the presets as the catalogue knows them, read in one visit of the message
    // thread: the browser belongs to it.
    std::vector<std::string> paths;
    std::vector<std::string> refused;
    fs::path root;
    if (const MessageManagerLock lock = AcquireMessageManagerLock())
    {
        PresetBrowserController& browser = Browser();
        root = PresetsRootLocked();
        paths.reserve(presets.size());
        for (const PresetDataId& preset : presets)
        {
            paths.push_back(browser.FindPresetFilePath(preset, true));
        }
        if (!mUseResultList && !root.empty() && IsSafePathComponent(mSelectedPack))
        {
            // A file broken before the catalogue met it has no row: the population keeps it
            // among the files it refused, which the bank's own folders may hold.
            const fs::path instrument =
                root /
                fs::u8path(GetInstrumentName(static_cast<std::uint32_t>(mInstrumentId), true));
            for (const char* origin : {"Factory", "User"})
            {
                const std::vector<std::string> files =
                    browser.GetRefusedFiles(instrument / origin / fs::u8path(mSelectedPack));
                refused.insert(refused.end(), files.begin(), files.end());
            }
        }
    }
    if (!root.empty())
    {
        // The issues name the files where the catalogue and the save road keep them.
        found.mErrors.presetsRoot = root.generic_string();
        found.mWarnings.presetsRoot = found.mErrors.presetsRoot;
    }
    const std::vector<std::string> allowedPacks = {mSelectedPack};
    bool changed = false;
    const double step = 0.75 / static_cast<double>(presets.size());
    for (std::size_t i = 0; i < paths.size() && !IsStopRequested(); ++i)
    {
        ValidatePreset(found, presets[i], paths[i], allowedPacks, changed);
        AdvanceProgress(step);
    }
    for (std::size_t i = 0; i < refused.size() && !IsStopRequested(); ++i)
    {
        ReportRefusedFile(found, fs::u8path(refused[i]));
    }
    SetProgress(1.0);
    if (IsStopRequested() || paths.size() != presets.size())
    {
        SetStatus(kWarning, "Validation cancelled");
    }
    else if (!found.mErrors.Empty() || !found.mWarnings.Empty())
    {
        SetStatus(kWarning, mSelectedPack + " is not valid");
    }
    else
    {
        SetStatus(kSuccess, mSelectedPack + " is valid !");
    }
}

void SoundDesignerModeController::ReportRefusedFile(IssueLists& found, const fs::path& file)
{
    // Its place in the library: instrument, "Factory" or "User", bank, name.
    const fs::path bank = file.parent_path();
    PresetData preset;
    preset.id.name = file.filename().string();
    preset.id.pack = bank.filename().string();
    preset.id.isFactory = bank.parent_path().filename() == "Factory";
    preset.id.instrumentId = mInstrumentId;
    const std::string place = GetInstrumentName(static_cast<std::uint32_t>(mInstrumentId), true) +
                              "/" + RelativePresetPath(preset.id);
    CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] The catalogue refused ",
              file.generic_string());
    PresetIssue& issue = AssignPresetFilePath(found.mErrors, kUnreadablePreset, place, preset);
    issue.displayPath = file.generic_string();
    issue.reportedPath = issue.displayPath;
    SetStatus(kError, "Can't read " + place);
}

void SoundDesignerModeController::ValidatePreset(IssueLists& found, const PresetDataId& identity,
                                                 const std::string& path,
                                                 const std::vector<std::string>& allowedPacks,
                                                 bool& changed)
{
    // A preset that cannot be read keeps the catalogue's identity: its issue names its place.
    PresetData preset(identity);
    bool read = false;
    std::optional<fs::path> file;
    if (path.empty())
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] No file in the catalogue for ",
                  identity.ToString());
    }
    else
    {
        // Only read: the factory bank of the bundle lies outside the presets root. The fixes
        // refuse what lies outside it.
        file = fs::u8path(path);
        read = PresetData::ReadPresetFile(*file, preset, PresetData::eRead_UpdateDerived);
    }
    const auto errorsBefore = CountByKind(found.mErrors);
    const auto warningsBefore = CountByKind(found.mWarnings);
    CheckPreset(found, preset, read, identity, path, allowedPacks, changed);
    if (file)
    {
        PointNewIssuesAt(found.mErrors, errorsBefore, file->generic_string());
        PointNewIssuesAt(found.mWarnings, warningsBefore, file->generic_string());
    }
}

void SoundDesignerModeController::CheckPreset(IssueLists& found, PresetData& preset, bool read,
                                              const PresetDataId& identity, const std::string& path,
                                              const std::vector<std::string>& allowedPacks,
                                              bool& changed)
{
    const std::string relative = RelativePresetPath(identity);
    const std::string place =
        GetInstrumentName(static_cast<std::uint32_t>(std::max(preset.id.instrumentId, 0)), true) +
        "/" + relative;
    if (!read)
    {
        AssignPresetFilePath(found.mErrors, kUnreadablePreset, place, preset);
        SetStatus(kError, "Can't read " + place);
        return;
    }

    std::vector<PresetFileIssue> fileIssues;
    const std::optional<std::int32_t> version = GetPresetFileVersion(fileIssues, path);
    AddFileIssues(found.mErrors, fileIssues, preset);
    if (version && *version > kHighestReleasedClassVersion)
    {
        AssignPresetFilePath(
            found.mErrors, kNewerClassVersion,
            relative + ". This file will not be readbale into released Quillet6 Calvenor3 "
                       "version. You should convert the bank by calling Export To Quillet6 "
                       "Format from the menu and then revalidate your pack",
            preset);
    }

    const PresetCatalogues& catalogues = PresetCatalogues::Current();
    const std::int32_t instrument = preset.id.instrumentId;
    CheckPresetCommonRules(found.mErrors, found.mWarnings, preset, catalogues.TypesFor(instrument),
                           catalogues.CharacteristicsFor(instrument), allowedPacks, changed);

    fileIssues.clear();
    preset.CheckNameForValidation(fileIssues, fs::u8path(path).filename().string());
    AddFileIssues(found.mErrors, fileIssues, preset);

    if (mSpellChecker != nullptr)
    {
        CheckCommentSpelling(found.mWarnings, preset, *mSpellChecker);
    }
    CheckInstrumentRules(found.mErrors, found.mWarnings, preset, changed);
    OnPresetValidated(found.mErrors, found.mWarnings, preset);
}

bool SoundDesignerModeController::ApplyFixes(PresetIssue& issue)
{
    PresetData& preset = issue.preset;
    PresetDataId& id = preset.id;
    if (id.name.empty() || id.pack.empty())
    {
        return false;
    }
    // The renames: the current path up to the old name (or bank) takes the new one.
    const auto renamed = [&](const std::string& oldName)
    { issue.displayPath = CutAndAppend(issue.displayPath, oldName, id.name); };

    switch (issue.kind)
    {
        case kCommentCapital:
            if (id.comment.empty())
            {
                return false;
            }
            id.comment.front() = ToAsciiUpper(id.comment.front());
            return IsAsciiUpper(id.comment.front()) || IsDigit(id.comment.front()) ||
                   (id.instrumentId == 26 && id.comment.rfind(".IN", 0) == 0);
        case kCommentFinalDot:
            while (!id.comment.empty() && IsWhiteSpace(id.comment.back()))
            {
                id.comment.pop_back();
            }
            id.comment += ".";
            return true;
        case kNameOpeningBracketBlank:
        case kNameClosingBracketBlank:
        case kNameUnderscore:
        {
            const std::string before = id.name;
            const char* from = issue.kind == kNameOpeningBracketBlank   ? "( "
                               : issue.kind == kNameClosingBracketBlank ? " )"
                                                                        : "_";
            const char* to = issue.kind == kNameOpeningBracketBlank   ? "("
                             : issue.kind == kNameClosingBracketBlank ? ")"
                                                                      : " ";
            ReplaceAllInPlace(id.name, from, to);
            renamed(before);
            return id.name.find(from) == std::string::npos;
        }
        case kNameTitleCase:
        {
            const std::string before = id.name;
            const bool capitals = CapitaliseWords(id.name);
            renamed(before);
            return capitals;
        }
        case kPackUnderscore:
        {
            const std::string before = id.pack;
            ReplaceAllInPlace(id.pack, "_", " ");
            const auto first = std::find_if_not(id.pack.begin(), id.pack.end(), IsWhiteSpace);
            id.pack.erase(id.pack.begin(), first);
            while (!id.pack.empty() && IsWhiteSpace(id.pack.back()))
            {
                id.pack.pop_back();
            }
            issue.displayPath = CutAndAppend(issue.displayPath, before, id.pack + "/" + id.name);
            return id.pack.find('_') == std::string::npos;
        }
        case kInstrumentVariation:
            // One slot a fix: the first whose variation is not valid.
            for (std::int32_t part = 0; part <= 2; ++part)
            {
                if (!preset.CheckVariationIndex(part))
                {
                    preset.UpdatePartVariationIndex(part);
                    break;
                }
            }
            return true;
        case kFactory:
            if (!id.isFactory)
            {
                id.isFactory = true;
                const std::string place = id.pack + "/" + id.name;
                const std::size_t at = issue.displayPath.find("User/" + place);
                if (at != std::string::npos)
                {
                    issue.displayPath.replace(at, 5 + place.size(), "Factory/" + place);
                }
            }
            return true;
        case kFavorite:
            id.isFavorite = false;
            return true;
        case kStyles:
            RemoveUnauthorisedCharacteristics(
                id, PresetCatalogues::Current().CharacteristicsFor(id.instrumentId));
            return true;
        case kSubtype:
            id.FixTypeFromSubtype();
            return true;
        case kMacroRange:
        {
            if (mPresetManager == nullptr || !mPresetManager->ApplyControllerState(preset, 0) ||
                !mPresetManager->HasRepairedMacros())
            {
                return false;
            }
            const PresetData state = mPresetManager->GetControllerState();
            for (const auto& [name, value] : state.parameters)
            {
                preset.parameters[name] = value;
            }
            for (const auto& [name, value] : state.stringParameters)
            {
                preset.stringParameters[name] = value;
            }
            return true;
        }
        case kMacroOnMainSlot:
            preset.RemoveMacrosParameters(0);
            return true;
        case kPartSwitch:
            if (id.instrumentId == ProductTable::kHostProductId)
            {
                for (const char* name : {"Part1_OnOff", "Part2_OnOff"})
                {
                    const auto found = preset.parameters.find(name);
                    if (found != preset.parameters.end() && found->second <= 0.5f)
                    {
                        found->second = 1.0f;
                    }
                }
            }
            return true;
        case kReservedState:
            preset.RemoveReservedStateParameters();
            return true;
        case kHardwareMappings:
            preset.RemoveParameters({"HardwareMappingChanged", "_Slot1_HardwareMappingChanged",
                                     "_Slot2_HardwareMappingChanged"},
                                    {});
            return true;
        default:
            return true;
    }
}

fs::path SoundDesignerModeController::SaveRoadPlace(const PresetDataId& identity,
                                                    const fs::path& root) const
{
    PresetDataId target = identity;
    target.isFactory = mPresetManager->IsSoundDesignMode();
    const std::string instrument =
        GetInstrumentName(static_cast<std::uint32_t>(std::max(target.instrumentId, 0)), true);
    return target.GetPresetPath(root / fs::u8path(instrument), target.isFactory);
}

PresetSaveResult SoundDesignerModeController::ReplacePreset(const PresetData& preset,
                                                            const std::string& oldPath)
{
    const MessageManagerLock lock = AcquireMessageManagerLock();
    if (!lock)
    {
        CLog::Log(kPresetCategory, LogLevel::Warning,
                  "[SoundDesign] Preset not stored: ", preset.id.name);
        return {};
    }
    const fs::path root = PresetsRootLocked();
    const fs::path old = fs::u8path(oldPath);
    if (!oldPath.empty() && !ConfinedLibraryPath::Confine(root, old, "ReplacePreset"))
    {
        return {};
    }
    if (!oldPath.empty() && !Exists(old))
    {
        // Gone since it was read: whoever removed it meant it, the copy does not bring it back.
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] ", preset.id.name,
                  " is not stored: its file is gone, ", oldPath);
        return {};
    }

    // Where the save road files it: another preset's file there would be overwritten.
    const fs::path place = SaveRoadPlace(preset.id, root);
    if (!place.empty())
    {
        // Names compared without case, as the preset manager's PresetFileExists does.
        const juce::String wanted = ToJuceString(place.filename().string());
        std::error_code error;
        for (fs::directory_iterator entry(place.parent_path(), error);
             !error && entry != fs::directory_iterator(); entry.increment(error))
        {
            if (wanted.equalsIgnoreCase(ToJuceString(entry->path().filename().string())) &&
                (oldPath.empty() || !SameFile(entry->path(), old)))
            {
                CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] ", preset.id.name,
                          " is not stored: it would replace the preset ",
                          entry->path().generic_string());
                return {};
            }
        }
    }

    const PresetSaveResult saved = SavePresetOnMessageThread(preset);
    if (!saved.ok || oldPath.empty() || SameFile(fs::u8path(saved.path), old))
    {
        return saved;
    }
    if (!DeletePreset(oldPath))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] ", preset.id.name,
                  " was stored at ", saved.path, "; its former file stays: ", oldPath);
        return saved;
    }
    RemoveEmptyBankFolder(old.parent_path(), root);
    return saved;
}

bool SoundDesignerModeController::ReportBusy()
{
    const std::int32_t state = mTaskState.load();
    if (state != kRunning && state != kStopped)
    {
        return false;
    }
    SetStatus(kWarning, kBusy);
    RefreshInfoBar();
    return true;
}

bool SoundDesignerModeController::FixPreset(PresetIssue& issue, bool notify)
{
    if (ReportBusy())
    {
        return false;
    }
    // The fix applies to what the tabs show, the last task's results included.
    TakeTaskResults();
    return StoreFix(issue, notify);
}

bool SoundDesignerModeController::StoreFix(PresetIssue& issue, bool notify)
{
    PresetBrowserController& browser = Browser();
    const PresetSaveResult saved = ReplacePreset(issue.preset, issue.reportedPath);
    if (saved.ok)
    {
        // The other issues of the file follow it to where it was written.
        issue.displayPath = saved.path;
        UpdatePresetIssue(mIssues.mWarnings, issue);
        UpdatePresetIssue(mIssues.mErrors, issue);
    }
    browser.DeleteUnreferencedRows(true);
    browser.Refilter(false);
    browser.RefreshResults(true, true);
    if (notify)
    {
        if (saved.ok)
            SetStatus(kSuccess, "Fixed " + issue.preset.id.name);
        else
            SetStatus(kError, "Error when trying to fix " + issue.preset.id.name);
        RefreshInfoBar();
        TellTaskFinished();
    }
    return saved.ok;
}

bool SoundDesignerModeController::FixPresets(std::vector<PresetIssue> issues)
{
    if (ReportBusy())
    {
        return false;
    }
    TakeTaskResults();
    SetStatus(kSuccess, "Fixing...");
    mProgress.store(0.0);
    mTaskState.store(kRunning);
    mFixingPresets = true;
    RefreshInfoBar();

    std::size_t fixedCount = 0;
    const double step = issues.empty() ? 0.0 : 1.0 / static_cast<double>(issues.size());
    for (PresetIssue& issue : issues)
    {
        if (IsStopRequested())
        {
            break;
        }
        bool fixed = false;
        try
        {
            // Only a fix that succeeded is stored.
            fixed = ApplyFixes(issue) && StoreFix(issue, false);
        }
        catch (const std::exception& error)
        {
            CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] ", issue.preset.id.name,
                      " not fixed: ", error.what());
        }
        fixedCount += fixed ? 1 : 0;
        AdvanceProgress(step);
        // The bar repaints and CANCEL can be pressed.
        if (juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating())
        {
            messages->runDispatchLoopUntil(kFixPauseMilliseconds);
        }
    }

    if (IsStopRequested())
    {
        mProgress.store(1.0);
        SetStatus(kWarning, "Fixing cancelled");
    }
    else if (fixedCount == issues.size())
    {
        SetStatus(kSuccess, "Fixed " + std::to_string(issues.size()) + " Presets");
    }
    else
    {
        SetStatus(kWarning, "Some Fixes failed");
    }
    const bool allFixed = fixedCount == issues.size();
    mFixingPresets = false;
    if (mWhenFixesReturn)
    {
        // The window goes (its owner let it go during the loop, the plug-in may be going too):
        // its tabs are not told, and nothing of this object is read after the action, which may
        // delete it.
        mTaskState.store(kIdle);
        const std::function<void()> action = std::exchange(mWhenFixesReturn, {});
        action();
        return allFixed;
    }
    TellTaskFinished();
    mTaskState.store(kFinished);
    return allFixed;
}

bool SoundDesignerModeController::CallWhenFixesReturn(std::function<void()> action)
{
    if (!mFixingPresets)
    {
        return false;
    }
    RequestStop();
    mWhenFixesReturn = std::move(action);
    return true;
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
