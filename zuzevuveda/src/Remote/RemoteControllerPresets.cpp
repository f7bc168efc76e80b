// The console's preset commands: presets loaded by name or stepped through the browser's results,
// their names completed, listed, imported, exported, saved and banks deleted, all through the
// preset manager and its browser controller. Names from the client reach the catalogue only as
// bound values; paths are confined by ResolveClientPath.
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "Preset/PresetBundle.h"
#include "Preset/PresetData.h"
#include "Preset/PresetNameRules.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "Remote/IRemoteControllerHost.h"
#include "Remote/RemoteController.h"
#include "Resources.h"
#include "UserPresets/PlaylistController.h"
#include "Vocabulary/ProductTable.h"
#include "actions/EngineCache.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Kestavo::ZuzevuvEda
{
namespace fs = std::filesystem;
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;

namespace
{
// Sent back as the command's answer, whereas kNoBrowserController below is thrown as an exception;
// a caller that tests for one will not meet the other.
constexpr const char* kNoPresetManager = "Error: no access to preset manager.";
constexpr const char* kNoBrowserController =
    "The preset Browser Controller hasn't been created yet";
constexpr const char* kLoadFailed = "Error: failed to load preset";
/** The load kind every console load asks the browser for. */
constexpr int32_t kConsoleLoadFlags = 3;
/** Presets of the multi-instrument host product load into the main slot only. */
constexpr int32_t kHostProductKey = 60;
// The instrument key ExportBank gives to the browser's query, in the position where ListPresets
// passes each listed key in turn.
constexpr int32_t kOwnInstrument = 12;

// Reads the slot off the last character of a command name: "load" gives 0, "load1" gives 1 and
// "get_preset2" gives 2. Slot 0 stands for the main preset and 1 and 2 for the parts. A new
// command whose name happens to end in 1 or 2 would be taken for a part command if it used this.
uint32_t SlotOfName(const std::string& name)
{
    if (!name.empty() && name.back() == '1')
        return 1;
    if (!name.empty() && name.back() == '2')
        return 2;
    return 0;
}

// Puts the newline between the entries and none after the last, so one entry comes back as it is
// and an empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        if (index > 0)
            text += "\n";
        text += lines[index];
    }
    return text;
}

/** The key of an instrument name: the table's name, then the display name with its version;
    0 when neither matches exactly. */
int32_t ResolveInstrumentName(const std::string& name)
{
    // Both lookups report a miss as 0, which lets the second run just when the first found nothing
    // and lets callers test a single value.
    const int32_t id = JuceKestavoLib::FindInstrumentId(name);
    return id != 0 ? id : JuceKestavoLib::GetInstrumentIdFromName(name);
}

/** An instrument key text of the browser as strtol reads it; 0 for an empty or foreign text. */
int32_t KeyOfText(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would otherwise reject a good key.
    errno = 0;
    char* end = nullptr;
    // Parsing stops at the first character that is no digit, so "12abc" reads as 12; a text with
    // no leading number leaves end at its start and gives 0.
    const long value = std::strtol(text.c_str(), &end, 10);
    // Where long has 64 bits, a value such as 3000000000 parses without ERANGE, so the upper bound
    // has to be tested before the narrowing cast to int32_t.
    if (end == text.c_str() || errno == ERANGE || value < 0 || value > 0x7fffffffL)
        return 0;
    return static_cast<int32_t>(value);
}

// A null manager gives null as well, because dynamic_cast passes null through; callers can test
// the result alone for both a missing manager and one of another class.
JuceKestavoLib::PresetManagerBase* AsManagerBase(JuceKestavoLib::IPresetManager* manager)
{
    return dynamic_cast<JuceKestavoLib::PresetManagerBase*>(manager);
}

bool EqualsIgnoringCase(const std::string& left, const char* right)
{
    // The lengths are compared first because the loop uses one index for both texts. ".SYX" and
    // ".syx" are equal, ".sy" and ".syx" are not.
    const std::string other(right);
    if (left.size() != other.size())
        return false;
    for (std::size_t index = 0; index < left.size(); ++index)
    {
        // The cast matters: std::tolower is undefined for negative values, which a plain char can
        // hold for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(left[index])) !=
            std::tolower(static_cast<unsigned char>(other[index])))
            return false;
    }
    return true;
}

/** Whether the file begins as a zip archive does (a local file header or an empty archive). */
bool IsZipFile(const fs::path& file)
{
    // A file that cannot be opened or is shorter than four bytes fails the read and counts as no
    // archive, so Import goes on to try it as a single preset file.
    std::ifstream in(file, std::ios::binary);
    char head[4] = {};
    if (!in.read(head, sizeof(head)))
        return false;
    return head[0] == 'P' && head[1] == 'K' &&
           ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

/** Refuses a write whose folder does not exist: the preset and bundle writers would make
    it. */
void RequireExistingFolder(const fs::path& file)
{
    // The error_code overload keeps is_directory from throwing; a folder that cannot be queried is
    // refused like a missing one. A bare file name has an empty parent path and is refused too.
    std::error_code error;
    const fs::path folder = file.parent_path();
    if (folder.empty() || !fs::is_directory(folder, error))
        throw std::runtime_error("the folder of " + file.string() + " does not exist");
}
} // namespace

fs::path RemoteController::ResolveClientPath(const std::string& path)
{
    // A std::string can carry a NUL, but system calls end the path there, so the path checked here
    // and the file opened later could differ.
    if (path.find('\0') != std::string::npos)
        throw std::runtime_error("the path holds a NUL character");
    const fs::path given(path);
    if (given.is_absolute())
        return given;
    // A relative path needs this folder as its base; without it the path would depend on the
    // process's working directory, so the call throws instead.
    const std::string user = Resources::GetInstance().GetUserDataFolder();
    if (user.empty())
        throw std::runtime_error("no per-user data folder for " + path);
    std::error_code error;
    // The base is made canonical as well, since the check below compares it with a canonical path;
    // a symbolic link in the base alone would otherwise make paths inside it look foreign.
    const fs::path folder = fs::weakly_canonical(fs::path(user), error);
    if (error)
        throw std::runtime_error("the per-user data folder cannot be read: " + error.message());
    // weakly_canonical resolves links and ".." but accepts a tail that does not exist yet, which
    // an export or saveto target needs. With the folder /u/data, "a/../b" becomes /u/data/b, while
    // "../b" becomes /u/b and is refused.
    const fs::path resolved = fs::weakly_canonical(folder / given, error);
    if (error || !ConfinedLibraryPath::IsAtOrBelow(folder, resolved))
        throw std::runtime_error("the path " + path + " leads out of the user data folder");
    return resolved;
}

// Returns an empty text on success and an "Error: ..." text for names that lead to no single
// preset; a missing manager or browser throws instead. Instrument and bank are checked before the
// search, so that a mistyped one is named in the answer rather than hidden behind "preset not
// found".
std::string RemoteController::LoadPresetByName(uint32_t slot, const std::string& preset,
                                               const std::string& bank,
                                               const std::string& instrument)
{
    JuceKestavoLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        throw std::runtime_error(kNoBrowserController);
    PresetBrowserController& browser = manager->GetPresetBrowserControllerOrThrow();

    int32_t instrumentKey = 0;
    if (!instrument.empty())
    {
        // Key 0 means "no instrument given" to the search below, so an unknown name has to stop
        // here or it would widen the search to every instrument.
        instrumentKey = ResolveInstrumentName(instrument);
        if (instrumentKey == 0)
            return "Error: unknown instrument " + instrument;
    }
    if (!bank.empty() && !browser.IsPackNameUsed(bank))
        return "Error: unknown bank " + bank;
    const auto slotArgument = static_cast<int32_t>(slot);
    // Only a part can be emptied this way. For slot 0 with three empty names the call goes on to
    // the search like any other.
    if (slot != 0 && preset.empty() && bank.empty() && instrument.empty())
    {
        // Empties the part, whatever the browser answers.
        browser.LoadPresetFromPath(0, slotArgument, "", kConsoleLoadFlags);
        return {};
    }

    std::vector<JuceKestavoLib::PresetFileMatch> matches;
    browser.FindPresetFiles(matches, preset, bank, instrumentKey);
    if (matches.empty())
        return "Error: preset not found.";
    // Several matches load nothing. The answer lists their file paths because the matches may
    // share the same name, and the client can then narrow the request with a bank or an
    // instrument.
    if (matches.size() > 1)
    {
        std::vector<std::string> paths;
        for (const auto& match : matches)
            paths.push_back(match.filePath);
        return "Error: ambiguous preset. Could be:\n" + JoinLines(paths);
    }
    // From here there is exactly one match, so front() is the preset to load. The main slot skips
    // this test and accepts a host preset.
    if (slot != 0 && matches.front().instrumentKey == kHostProductKey)
        return "Error: can't load an Calvenor preset in a part.";
    return browser.LoadPresetFromPath(0, slotArgument, matches.front().filePath, kConsoleLoadFlags)
               ? std::string()
               : std::string(kLoadFailed);
}

namespace
{
/** The completion's view of the three arguments: unknown ones count as not given. */
struct CompletionFilter
{
    // An empty text here, and in mBank, means no restriction, as does 0 in mInstrumentKey.
    std::string mPreset;
    std::string mBank;
    int32_t mInstrumentKey = 0;
};

// Unlike LoadPresetByName, an unknown name is no error here: it is dropped, so a typo in one
// argument still leaves suggestions for another. Callers pass "" for the argument being completed,
// since a half-typed name would not pass as a used one.
CompletionFilter MakeCompletionFilter(PresetBrowserController& browser, const std::string& preset,
                                      const std::string& bank, const std::string& instrument)
{
    CompletionFilter filter;
    // An unknown instrument needs no test of its own, because the lookup's 0 already means "not
    // given".
    if (!instrument.empty())
        filter.mInstrumentKey = ResolveInstrumentName(instrument);
    if (!bank.empty() && browser.IsPackNameUsed(bank))
        filter.mBank = bank;
    if (!preset.empty() && browser.IsPresetNameUsed(preset))
        filter.mPreset = preset;
    return filter;
}

// Shared by the completions and ListPresets. It throws when there is no manager, so its callers
// use the reference without a check.
PresetBrowserController& BrowserOf(const IRemoteControllerHost* host)
{
    JuceKestavoLib::IPresetManager* manager = host->GetPresetManager();
    if (manager == nullptr)
        throw std::runtime_error(kNoBrowserController);
    return manager->GetPresetBrowserControllerOrThrow();
}
} // namespace

// The text typed so far stands in the position of the argument it completes; in the two methods
// below it moves to the bank's and the instrument's place. The candidates come back one to a line,
// and an empty text means there are none.
std::string RemoteController::CompletePresetName(const std::string& prefix, const std::string& bank,
                                                 const std::string& instrument)
{
    PresetBrowserController& browser = BrowserOf(mController);
    const CompletionFilter filter = MakeCompletionFilter(browser, "", bank, instrument);
    std::vector<std::string> names;
    browser.FindPresetNames(names, prefix, filter.mBank, filter.mInstrumentKey);
    return JoinLines(names);
}

// The preset narrows the banks only when it is a used preset name; otherwise the banks are
// searched by prefix and instrument alone.
std::string RemoteController::CompleteBankName(const std::string& preset, const std::string& prefix,
                                               const std::string& instrument)
{
    PresetBrowserController& browser = BrowserOf(mController);
    const CompletionFilter filter = MakeCompletionFilter(browser, preset, "", instrument);
    std::vector<std::string> names;
    browser.FindBankNames(names, prefix, filter.mPreset, filter.mInstrumentKey);
    return JoinLines(names);
}

std::string RemoteController::CompleteInstrumentName(const std::string& preset,
                                                     const std::string& bank,
                                                     const std::string& prefix)
{
    PresetBrowserController& browser = BrowserOf(mController);
    const CompletionFilter filter = MakeCompletionFilter(browser, preset, bank, "");
    std::vector<std::string> names;
    browser.FindInstrumentNames(names, prefix, filter.mPreset, filter.mBank);
    return JoinLines(names);
}

// Answers with the name on the first line and the bank on the second. Slot 0 reads the current
// preset, the others the part entries; an empty text means that slot holds nothing to report.
std::string RemoteController::GetPresetNameAndBank(uint32_t slot) const
{
    const JuceKestavoLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return kNoPresetManager;
    if (slot == 0)
    {
        const PresetData* current = manager->GetCurrentPreset();
        return current != nullptr ? current->id.name + "\n" + current->id.pack : std::string();
    }
    const std::vector<PresetDataId> parts = manager->GetPartEntries();
    // Slots count from 1 and parts from 0, so slot 2 reads parts[1] and needs at least two
    // entries. With one entry, 1 < 2 returns the empty text before the index is used.
    if (parts.size() < slot)
        return {};
    return parts[slot - 1].name + "\n" + parts[slot - 1].pack;
}

// Builds one line per preset, such as "Name" "Bank" "Instrument" with the quotes, and ends each
// with a newline, unlike JoinLines. The callers pass 0 for factory presets, 1 for user presets and
// 2 for no such restriction; an instrumentKey of 0 walks through all keys of the model.
std::string RemoteController::ListPresets(int32_t factory, const std::string& bank,
                                          int32_t instrumentKey)
{
    PresetBrowserController& browser = BrowserOf(mController);
    std::string text;
    // A copy: the queries below may refresh the model.
    const std::vector<std::string> keys = browser.mModel.mInstrumentKeys;
    for (const std::string& keyText : keys)
    {
        const int32_t key = KeyOfText(keyText);
        if (instrumentKey != 0 && key != instrumentKey)
            continue;
        const std::string instrument =
            JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(key), true);
        // One query per key groups the lines by instrument and lets the instrument name be looked
        // up once per group. A requested key that the model does not hold is never queried, so the
        // result is empty.
        const std::vector<PresetDataId> presets =
            browser.GetPresetsByTypesAndPacks(2, bank, factory, "", key, "", {}, false);
        for (const PresetDataId& preset : presets)
            text += "\"" + preset.name + "\" \"" + preset.pack + "\" \"" + instrument + "\"\n";
    }
    return text;
}

std::string RemoteController::Import(const std::string& path)
{
    // The extension runs from the last dot; a path without one is refused by substr itself.
    const std::string extension = path.substr(path.rfind('.'));
    // The playlist and Sysex branches are picked by extension, the rest by content. From "a.b.syx"
    // the extension is ".syx"; a dot in a folder name alone, as in "a.b/file", gives ".b/file",
    // which is not ".syx" and so falls to the content check.
    JuceKestavoLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return "Error: no preset manager";
    // The reference is dropped; the call stands here to stop an import before any file is touched
    // when the browser controller is not available.
    manager->GetPresetBrowserControllerOrThrow();
    const fs::path file = ResolveClientPath(path);

    JuceKestavoLib::IPlaylistController* playlists = mController->GetPlaylistController();
    // The playlist extension comes from the controller and is compared exactly, whereas ".syx"
    // below matches in either case.
    if (playlists != nullptr && extension == playlists->GetPlaylistFileExtension())
    {
        // ImportAndWait is called on the concrete class, hence the cast. A controller of another
        // class gives the same answer as a failed import.
        auto* importer = dynamic_cast<JuceKestavoLib::PlaylistController*>(playlists);
        return importer != nullptr && importer->ImportAndWait(file.string())
                   ? std::string()
                   : std::string("Error: Couldn't import playlist");
    }

    if (EqualsIgnoringCase(extension, ".syx"))
    {
        // Success is judged by this list alone: a missing file skips the conversion, leaves the
        // list empty and so gets the same answer as a file without usable presets.
        std::vector<PresetData> converted;
        std::error_code error;
        if (fs::exists(file, error))
        {
            manager->LogEvent("Preset", "Import Sysex", 1);
            manager->ConvertSysexToPresets(file.string(), converted, "User");
        }
        return converted.empty() ? std::string("Error: The Sysex file could not be converted.")
                                 : std::string();
    }

    // The client gets this one text for each failure below, while some of the causes are written
    // to the log. It quotes the path as the client typed it, not the resolved one.
    const std::string failure = "Error: An error occured while importing " + path;
    JuceKestavoLib::PresetManagerBase* base = AsManagerBase(manager);
    if (base == nullptr)
        return failure;
    manager->LogEvent("Preset", "Import Files", 1);
    // Exceptions from reading, unpacking or adding to the database end as the failure answer.
    // Those from ResolveClientPath above lie outside this block and reach the caller.
    try
    {
        std::error_code error;
        // Refuses folders, devices and missing files before the content check opens anything.
        if (!fs::is_regular_file(file, error))
        {
            CLog::Log("preset", LogLevel::Error, "can only import regular files : ", path);
            return failure;
        }
        std::vector<PresetData> presets;
        // The first bytes decide, not the extension, so a renamed archive is still unpacked and a
        // single preset named like an archive is still read as a preset.
        if (IsZipFile(file))
        {
            std::vector<PresetDataId> failed;
            if (!JuceKestavoLib::Import(file, presets, failed, nullptr, base->GetPresetsRoot()))
                return failure;
        }
        else
        {
            // One exported preset file.
            PresetData preset;
            // The name and the bank are what presets are searched and listed by, so a file that
            // lacks either is refused instead of being added without them.
            if (!PresetData::ReadPresetFile(file, preset, 2) || preset.id.name.empty() ||
                preset.id.pack.empty())
                return failure;
            presets.push_back(std::move(preset));
        }
        // Both branches fill the same list, and this call is reached only once reading has
        // succeeded; a refused file adds nothing here.
        base->AddPresetsToDataBase(presets, true);
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Error, "The import of ", path, " failed: ", error.what());
        return failure;
    }
    return {};
}

// Works in two steps: the browser gives the identities of the bank's presets, then each one is
// read in full for the writer. The answer is a text in both outcomes, but a path that cannot be
// used throws.
std::string RemoteController::ExportBank(const std::string& bank, const std::string& path)
{
    JuceKestavoLib::IPresetManager* manager = mController->GetPresetManager();
    JuceKestavoLib::PresetManagerBase* base = AsManagerBase(manager);
    // This test covers a null manager too, which is why manager can be used without a check of its
    // own below.
    if (base == nullptr)
        return "Error: no preset manager";
    PresetBrowserController& browser = manager->GetPresetBrowserControllerOrThrow();
    const fs::path file = ResolveClientPath(path);

    const std::vector<PresetDataId> identities =
        browser.GetPresetsByTypesAndPacks(2, bank, 2, "", kOwnInstrument, "", {}, true);
    std::vector<PresetData> presets;
    for (const PresetDataId& identity : identities)
    {
        // An identity that yields no preset is passed over, so the count in the log is that of the
        // presets read, which may be lower than the number of identities.
        if (std::optional<PresetData> preset = base->ReadPresetFromBrowser(identity))
            presets.push_back(std::move(*preset));
    }
    // Logged before the export because the list is moved into ExportPresets and its size means
    // nothing afterwards.
    CLog::Log("preset", LogLevel::Info, "Exporting bank ", bank, " with ", presets.size(),
              " presets to -> ", file.string());
    RequireExistingFolder(file);
    const JuceKestavoLib::ExportResult result = base->ExportPresets(file, std::move(presets));
    if (result.success)
        return "Export ok !";
    return "Error : Something went wrong during the export of bank " + bank + " : " +
           result.message;
}

// The handlers.

std::string RemoteController::StepPresetCommand(const Tokens& tokens)
{
    // One handler serves both commands, so the direction comes from the command's own name: "next"
    // goes forward and the other registered name, "prev", goes back.
    const int32_t step = tokens.Get(0) == "next" ? 1 : -1;
    JuceKestavoLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return kNoPresetManager;
    PresetBrowserController& browser = manager->GetPresetBrowserControllerOrThrow();
    // Without an editor nobody has listed the results yet: step through the catalogue's order,
    // as the browser lists it with its filters.
    if (browser.mModel.mResultRows.empty())
        browser.RefreshResults(true, false);
    // A reference into the model, so a refresh of the results changes what it shows; the chosen
    // row is copied out further down before anything is loaded.
    const auto& rows = browser.mModel.mResultRows;
    // Signed on purpose: the start values and the step below can be negative, and unsigned
    // arithmetic would wrap them to huge numbers.
    const auto count = static_cast<int64_t>(rows.size());
    // Nothing to step through: no index to take modulo an empty list.
    if (count == 0)
        return kLoadFailed;
    // Can lie outside the list, for instance when no row is current or the list has become
    // shorter; the block below then works out a starting point.
    int64_t current = browser.mModel.mCurrentRow;
    if (current < 0 || current >= count)
    {
        // The current preset's row, when the list holds it: the browser's current file, else
        // the preset manager's (a fresh instance's start-up preset, loaded before any list was
        // filled); else next starts at the first row and prev at the last.
        std::string path = browser.mModel.mCurrentPresetPath;
        if (const std::string playing = manager->GetCurrentPresetFilePath();
            path.empty() && !playing.empty())
        {
            // The rows hold canonical paths, as the browser finds the current row.
            std::error_code error;
            // canonical needs an existing file. On failure the path becomes empty and matches no
            // row, so the step starts from an end of the list. generic_string gives forward
            // slashes on every platform, which matters because the rows are compared as text.
            const fs::path canonical = fs::canonical(fs::path(playing), error);
            path = error ? std::string() : canonical.generic_string();
        }
        // The test for an empty path keeps a row without a path from passing as the current one.
        const auto found =
            std::find_if(rows.begin(), rows.end(),
                         [&path](const auto& row) { return !path.empty() && row.path == path; });
        // The start lies one step outside the list: with 5 rows, next starts from -1 and lands on
        // row 0, prev starts from 5 and lands on row 4.
        current = found != rows.end() ? found - rows.begin() : (step > 0 ? -1 : count);
    }
    // Wraps at both ends. With 5 rows, next from row 4 gives (4 + 5 + 1) % 5 = 0, and prev from
    // row 0 gives (0 + 5 - 1) % 5 = 4. Adding count before the remainder keeps the sum from going
    // negative, since % in C++ keeps the sign of its left operand.
    const int64_t row = ((current + count + step) % count + count) % count;
    // Copied: the rows may change while the preset loads.
    const JuceKestavoLib::PresetResultRow selected = rows[static_cast<std::size_t>(row)];
    if (selected.path.empty())
        return kLoadFailed;
    // The model is told of the row before the load starts, and it is not set back here when the
    // load fails.
    browser.mModel.SetCurrentPreset(selected, selected.path, static_cast<int32_t>(row));
    if (browser.mPlaylistController != nullptr)
        browser.mPlaylistController->SelectEntry(-1, true);
    // Loaded before the answer: a step sent right after this one steps from this preset.
    if (!manager->LoadPresetFile(selected.path, 0, false))
        return kLoadFailed;
    return "Loaded preset: " + selected.id.name;
}

std::string RemoteController::LoadPresetCommand(const Tokens& tokens)
{
    // The count includes the command itself, so 2 to 4 tokens mean a preset with an optional bank
    // and instrument.
    if (tokens.Count() < 2 || tokens.Count() > 4)
    {
        return "Error: incorrect number of arguments in command '" + tokens.Get(0) +
               "'.\nusage: " + tokens.Get(0) + " preset [bank] [instrument]";
    }
    // The later tokens are read even when the client gave only a preset; LoadPresetByName takes an
    // empty text as "not given".
    return LoadPresetByName(SlotOfName(tokens.Get(0)), tokens.Get(1), tokens.Get(2), tokens.Get(3));
}

// The index is the position of the token being completed, with the command at 0. That token
// becomes the prefix and the other two act as filters: for index 2, the bank is completed among
// those that fit the preset and the instrument.
std::string RemoteController::LoadPresetCompletion(const Tokens& tokens, std::size_t index)
{
    switch (index)
    {
        case 1:
            return CompletePresetName(tokens.Get(1), tokens.Get(2), tokens.Get(3));
        case 2:
            return CompleteBankName(tokens.Get(1), tokens.Get(2), tokens.Get(3));
        case 3:
            return CompleteInstrumentName(tokens.Get(1), tokens.Get(2), tokens.Get(3));
        default:
            return {};
    }
}

std::string RemoteController::IsLoadingPresetCommand(const Tokens& /*tokens*/) const
{
    JuceKestavoLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return kNoPresetManager;
    const JuceKestavoLib::PresetManagerBase* base = AsManagerBase(manager);
    // Either source is enough for "true": the loader's own state or the manager's flag. A manager
    // of another class, or one without a loader, is judged by its flag alone.
    const bool loaderBusy = base != nullptr && base->GetPresetLoader() != nullptr &&
                            base->GetPresetLoader()->IsLoading();
    return loaderBusy || manager->IsLoadingPreset() ? "true" : "false";
}

std::string RemoteController::SmoothTransitionCommand(const Tokens& tokens)
{
    const std::string& state = tokens.Get(1);
    PlugInsManager* processors = mController->GetPlugInsManager();
    if (state == "on")
    {
        if (processors != nullptr)
        {
            const EngineCache* cache = mController->GetMainEngineCache();
            // The kind held by the engine cache is used where there is one. Kind 0 is what "off"
            // sets below, so "on" replaces it with Automatic; otherwise switching on could leave
            // the transition off.
            auto kind = cache != nullptr ? static_cast<uint32_t>(cache->GetTransitionKind()) : 0U;
            if (kind == 0)
                kind = static_cast<uint32_t>(PresetTransitionKind::Automatic);
            processors->SetTransitionKind(kind);
            // Waiting for asynchronous loads follows the cache's setting and stays off when there
            // is no cache.
            processors->SetSmoothTransition(cache != nullptr && cache->GetWaitForAsyncLoad());
        }
        return "Successfully enabled smooth preset transition";
    }
    if (state == "off")
    {
        if (processors != nullptr)
        {
            processors->SetTransitionKind(0);
            processors->SetSmoothTransition(false);
        }
        return "Successfully disabled smooth preset transition";
    }
    return "Error: invalid parameter, please use 'on' or 'off'";
}

std::string RemoteController::ListCommand(const Tokens& tokens)
{
    // Any argument other than "factory_only", or none, lists factory and user presets alike, over
    // all banks and instruments.
    return ListPresets(tokens.Get(1) == "factory_only" ? 0 : 2, "", 0);
}

std::string RemoteController::ListPresetsCommand(const Tokens& tokens)
{
    const std::string& type = tokens.Get(1);
    // Any word other than "factory" and "user", an empty one included, means no restriction by
    // origin rather than an error.
    const int32_t factory = type == "factory" ? 0 : type == "user" ? 1 : 2;
    int32_t instrumentKey = 0;
    if (!tokens.Get(3).empty())
    {
        // Looks in the product table alone, so a display name with its version, which the load
        // commands also try, need not be found here.
        instrumentKey = JuceKestavoLib::FindInstrumentId(tokens.Get(3));
        if (instrumentKey == 0)
            return "Could not find instrument " + tokens.Get(3);
    }
    return ListPresets(factory, tokens.Get(2), instrumentKey);
}

std::string RemoteController::GetPresetCommand(const Tokens& tokens) const
{
    if (tokens.Count() > 1)
        return "Error: You don't need to provide arguments to this command.\n";
    // The slot comes from the command name, so "get_preset2" asks for part 2 and "get_preset" for
    // the current preset; that is why no argument is accepted above.
    return GetPresetNameAndBank(SlotOfName(tokens.Get(0)));
}

std::string RemoteController::ImportCommand(const Tokens& tokens)
{
    // The command and one path: a path with spaces has to arrive as a single token or the count is
    // off.
    if (tokens.Count() != 2)
    {
        return "Error: incorrect number of arguments in command 'import'.\nusage:\n" +
               GetCommand("import").mUsage;
    }
    return Import(tokens.Get(1));
}

std::string RemoteController::ExportCommand(const Tokens& tokens)
{
    // Exactly a bank and a target path after the command; neither has a default.
    if (tokens.Count() != 3)
    {
        return "Error: incorrect number of arguments in command 'export'.\nusage:\n" +
               GetCommand("export").mUsage;
    }
    return ExportBank(tokens.Get(1), tokens.Get(2));
}

std::string RemoteController::SaveCommand(const Tokens& /*tokens*/)
{
    JuceKestavoLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return kNoPresetManager;
    // The toolbar's save without its dialog, with or without an editor: the current preset over
    // its own file, and its real outcome.
    PresetBrowserController& browser = manager->GetPresetBrowserControllerOrThrow();
    JuceKestavoLib::SaveRequest request;
    // Fills the request and returns the identity to save under. The request must be examined
    // before anything is saved, since saveAs marks a preset that cannot replace its own file.
    JuceKestavoLib::PresetDataId identity = browser.PrepareToolbarSave(request);
    if (request.saveAs)
    {
        return "Error: the current preset can't be saved over (a factory preset, or one without "
               "a name or bank): use saveas bank name";
    }
    // Stamps the moment of this save, in whole seconds since the clock's epoch, onto the identity
    // just prepared; it has to happen before the identity is handed to the save below.
    identity.saveTime =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    if (!browser.SavePresetWithIdentity(identity, request.part))
        return "Error: the preset could not be saved";
    return {};
}

std::string RemoteController::SaveAsCommand(const Tokens& tokens)
{
    // At least a bank and a name are needed; further tokens are ignored.
    if (tokens.Count() < 3)
        return UsageError(tokens);
    JuceKestavoLib::IPresetManager* manager = mController->GetPresetManager();
    // One answer covers both cases, no manager and no current preset, and the test must come
    // before the pointer is dereferenced below.
    if (manager == nullptr || manager->GetCurrentPreset() == nullptr)
        return kNoPresetManager;
    // A copy, so the new bank and name are not written into the manager's current preset by this
    // method, even when the bank is refused.
    PresetData preset = *manager->GetCurrentPreset();
    preset.id.pack = tokens.Get(1);
    preset.id.name = tokens.Get(2);
    // Factory in sound-design mode, a user preset otherwise.
    preset.id.isFactory = manager->IsSoundDesignMode();
    // Reserved bank names are closed to user presets only. The flag must therefore be set before
    // this test, and a factory preset saved in sound-design mode passes it.
    if (!preset.id.isFactory && JuceKestavoLib::IsReservedBankName(preset.id.pack))
        return "Error: " + JuceKestavoLib::GetReservedBankNameMessage(preset.id.pack);
    if (!manager->SaveCurrentPreset(preset, 0, false))
        return "Error: the preset could not be saved as " + tokens.Get(2) + " in " + tokens.Get(1);
    return "saved";
}

std::string RemoteController::SaveToCommand(const Tokens& tokens)
{
    if (tokens.Get(1).empty())
        return "Error: missing argument for command 'saveto'.\nusage: saveto filepath";
    JuceKestavoLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr || manager->GetCurrentPreset() == nullptr)
        return kNoPresetManager;
    // The path is resolved and its folder checked before the preset is copied or written, so a
    // refused target leaves nothing on disk.
    const fs::path file = ResolveClientPath(tokens.Get(1));
    RequireExistingFolder(file);
    // A copy: the current preset keeps its own file and identity.
    PresetData preset = *manager->GetCurrentPreset();
    // A failed write is thrown, not returned as an "Error:" text like a missing argument or preset
    // above.
    if (!PresetData::WritePresetFile(file, preset))
        throw std::runtime_error("the preset could not be written to " + file.string());
    return {};
}

std::string RemoteController::DeleteBankCommand(const Tokens& tokens)
{
    if (tokens.Count() != 2)
        return "Error: incorrect number of arguments in command 'deletebank'.\n";
    JuceKestavoLib::IPresetManager* manager = mController->GetPresetManager();
    if (manager == nullptr)
        return kNoPresetManager;
    const std::string& bank = tokens.Get(1);
    // Anything but success gives the one answer below, so the client cannot tell an unknown bank
    // from one that could not be removed.
    if (manager->GetPresetBrowserControllerOrThrow().DeleteBank(bank))
        return "Deleted bank " + bank;
    return "Error: bank " + bank + " was not deleted.";
}

// Attaches handlers to commands that already exist: at() throws std::out_of_range for a name not
// in the table, so the table must be filled first and a misspelt name shows at registration.
void RemoteController::RegisterPresetCommands()
{
    const auto handle =
        [this](const char* name, std::string (RemoteController::*method)(const Tokens&))
    {
        // The handlers hold a plain this pointer and must not be called once the controller is
        // gone.
        mCommands.at(name).mHandler = [this, method](const Tokens& tokens)
        { return (this->*method)(tokens); };
    };
    handle("next", &RemoteController::StepPresetCommand);
    handle("prev", &RemoteController::StepPresetCommand);
    // The three names share one handler and one completion; which slot is meant is read from the
    // command token at call time, not stored here.
    for (const char* name : {"load", "load1", "load2"})
    {
        handle(name, &RemoteController::LoadPresetCommand);
        mCommands.at(name).mCompletion = [this](const Tokens& tokens, std::size_t index)
        { return LoadPresetCompletion(tokens, index); };
    }
    // Written as a lambda because the method is const, and a pointer to a const member function
    // does not convert to the non-const pointer type that handle takes. The get_preset commands
    // below need the same.
    mCommands.at("is_loading_preset").mHandler = [this](const Tokens& tokens)
    { return IsLoadingPresetCommand(tokens); };
    handle("smooth_preset_transition", &RemoteController::SmoothTransitionCommand);
    handle("list", &RemoteController::ListCommand);
    handle("list_presets", &RemoteController::ListPresetsCommand);
    for (const char* name : {"get_preset", "get_preset1", "get_preset2"})
    {
        mCommands.at(name).mHandler = [this](const Tokens& tokens)
        { return GetPresetCommand(tokens); };
    }
    handle("import", &RemoteController::ImportCommand);
    handle("export", &RemoteController::ExportCommand);
    handle("save", &RemoteController::SaveCommand);
    handle("saveas", &RemoteController::SaveAsCommand);
    handle("saveto", &RemoteController::SaveToCommand);
    handle("deletebank", &RemoteController::DeleteBankCommand);
}
} // namespace Kestavo::ZuzevuvEda
