// The filters of the sound-design tools, which put matching presets into the browser's result
// list, and the setting of one parameter on every preset of the choice.
#include "CLog.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "StringTools.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
constexpr const char* kFilterCategory = "preset";
constexpr const char* kNoMatch = "No preset match";
/** The catalogue reads of one hold of the message-manager lock: at most this many rows (a page of
    preset files, or a key lookup each), and no read begun once the hold has lasted kLockHold.
    Between two holds the worker pauses for kMessageThreadTurn, so that the message thread gets
    back to its own events (painting, the mouse, the keyboard) rather than serve the next hold at
    once. */
constexpr std::size_t kReadsPerLock = 256;
constexpr std::chrono::milliseconds kLockHold{10};
constexpr std::chrono::milliseconds kMessageThreadTurn{2};

/** The pause between two holds, on a worker (the message thread holds the lock all along). */
void LetTheMessageThreadRun()
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        std::this_thread::sleep_for(kMessageThreadTurn);
    }
}

/** Whether a hold begun at `start` may take one more catalogue read. */
bool HoldMayGoOn(std::chrono::steady_clock::time_point start)
{
    return std::chrono::steady_clock::now() - start < kLockHold;
}

/** The part a host multi preset of this plug-in plays first: its parameters carry this prefix. */
constexpr const char* kFirstPartPrefix = "_Slot1_";

/** The catalogue's key text read as one whole decimal number. */
std::optional<std::int64_t> ParseKey(const std::string& text)
{
    std::int64_t key = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, key);
    if (text.empty() || read.ec != std::errc() || read.ptr != end)
    {
        return std::nullopt;
    }
    return key;
}

std::string FormatValue(float value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}
} // namespace

float SoundDesignerModeController::ReadNumber(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> std::noskipws >> value;
    return value;
}

bool SoundDesignerModeController::Compare(float stored, std::int32_t comparison, float entered)
{
    switch (comparison)
    {
        case kEqual:
            return stored == entered;
        case kLessOrEqual:
            return stored <= entered;
        case kGreaterOrEqual:
            return stored >= entered;
        case kLess:
            return stored < entered;
        case kGreater:
            return stored > entered;
        case kNotEqual:
            return stored != entered;
        default:
            return false;
    }
}

std::vector<std::string>
SoundDesignerModeController::FindPresetPaths(const std::vector<PresetDataId>& identities)
{
    // What FindPresetFilePath matches a factory-aware lookup by: instrument, pack, factory flag
    // and name. The catalogue indexes presets by instrument only, so one lookup per preset
    // would read the instrument's every row each time; the shown files of each instrument are
    // read once instead, a page per catalogue read.
    using FileKey = std::tuple<std::int32_t, std::string, bool, std::string>;
    std::map<FileKey, std::string> files;
    std::set<std::int32_t> instruments;
    for (const PresetDataId& identity : identities)
    {
        if (identity.playlistPreset == 0)
        {
            instruments.insert(identity.instrumentId);
        }
    }
    bool firstHold = true;
    for (const std::int32_t instrument : instruments)
    {
        std::int64_t afterRow = 0;
        bool more = true;
        while (more)
        {
            if (!firstHold)
            {
                LetTheMessageThreadRun();
            }
            firstHold = false;
            const MessageManagerLock lock = AcquireMessageManagerLock();
            if (!lock)
            {
                return {};
            }
            PresetBrowserModel& model = Browser().GetPresetBrowserModel();
            const auto start = std::chrono::steady_clock::now();
            do
            {
                std::vector<PresetBrowserModel::ShownPresetFile> page =
                    model.ReadShownPresetFiles(instrument, afterRow, kReadsPerLock);
                more = page.size() == kReadsPerLock;
                for (PresetBrowserModel::ShownPresetFile& file : page)
                {
                    afterRow = file.row;
                    // A later row of the same identity replaces an earlier one, as the lookup
                    // of one preset finds it.
                    files.insert_or_assign(FileKey(instrument, std::move(file.pack), file.isFactory,
                                                   std::move(file.name)),
                                           std::move(file.path));
                }
            } while (more && HoldMayGoOn(start));
        }
    }

    std::vector<std::string> paths;
    paths.reserve(identities.size());
    for (const PresetDataId& identity : identities)
    {
        const auto found = identity.playlistPreset != 0
                               ? files.end()
                               : files.find(FileKey(identity.instrumentId, identity.pack,
                                                    identity.isFactory, identity.name));
        paths.push_back(found != files.end() ? found->second : std::string());
    }
    return paths;
}

std::optional<PresetResultRow>
SoundDesignerModeController::BuildResultRowLocked(const PresetDataId& identity,
                                                  const std::string& path)
{
    const std::string keyText = Browser().GetPresetBrowserModel().GetPresetKeyFromPath(path);
    const std::optional<std::int64_t> key = ParseKey(keyText);
    if (!key)
    {
        CLog::Log(kFilterCategory, LogLevel::Warning, "[SoundDesign] ", identity.pack, "/",
                  identity.name, " is not in the catalogue (key '", keyText,
                  "'), left out: ", path);
        return std::nullopt;
    }
    PresetResultRow row;
    row.Set(identity.pack, identity.name, identity.type, identity.soundDesigner, identity.mode,
            identity.instrumentId, identity.instrumentPart1, identity.instrumentPart2,
            identity.variationIndexPart1, identity.variationIndexPart2, identity.instrumentVersion,
            identity.instrumentVersionPart1, identity.instrumentVersionPart2, identity.isFavorite,
            identity.isFactory, false, identity.variationIndex, *key, path, identity.subtype, false,
            identity.artist);
    return row;
}

std::vector<PresetResultRow>
SoundDesignerModeController::BuildResultRows(const std::vector<PresetDataId>& identities,
                                             const std::vector<std::string>& paths)
{
    std::vector<PresetResultRow> rows;
    rows.reserve(identities.size());
    std::size_t next = 0;
    while (next < identities.size())
    {
        if (next > 0)
        {
            LetTheMessageThreadRun();
        }
        const MessageManagerLock lock = AcquireMessageManagerLock();
        if (!lock)
        {
            return {};
        }
        const auto start = std::chrono::steady_clock::now();
        const std::size_t end = std::min(identities.size(), next + kReadsPerLock);
        do
        {
            std::optional<PresetResultRow> row =
                BuildResultRowLocked(identities[next], paths[next]);
            if (row)
            {
                rows.push_back(std::move(*row));
            }
            ++next;
        } while (next < end && HoldMayGoOn(start));
    }
    return rows;
}

void SoundDesignerModeController::ShowResultRows(std::vector<PresetResultRow> rows)
{
    if (rows.empty())
    {
        SetStatus(kWarning, kNoMatch);
        return;
    }
    const MessageManagerLock lock = AcquireMessageManagerLock();
    if (!lock)
    {
        return;
    }
    PresetBrowserController& browser = Browser();
    PresetBrowserModel& model = browser.GetPresetBrowserModel();
    model.ClearResults();
    model.mResultRows = std::move(rows);
    SetStatus(kSuccess,
              std::to_string(model.mResultRows.size()) + " presets match. See the result list");
    browser.RefreshResults(false, false);
    if (IPresetBrowserView* view = browser.GetBrowserView())
    {
        view->UpdateSelectionAndCounts();
    }
}

void SoundDesignerModeController::FilterBySoundDesigner(const std::string& designer)
{
    SetStatus(kWarning, "Filtering all the presets with sound designer " + designer);
    std::vector<PresetDataId> matches = GetAllPresets();
    if (designer != "ALL")
    {
        matches.erase(std::remove_if(matches.begin(), matches.end(),
                                     [&designer](const PresetDataId& identity)
                                     { return identity.soundDesigner != designer; }),
                      matches.end());
    }
    std::vector<std::string> paths = FindPresetPaths(matches);
    matches.resize(paths.size());
    ShowResultRows(BuildResultRows(matches, paths));
}

void SoundDesignerModeController::FilterByParameterValue(const std::string& parameterName,
                                                         const std::int32_t& comparison,
                                                         float entered)
{
    SetStatus(kWarning, "Filtering all the presets for the parameter " + parameterName);
    const std::string key = mAllCalvenorPresets ? kFirstPartPrefix + parameterName : parameterName;
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    const std::vector<std::string> paths = FindPresetPaths(presets);

    std::vector<PresetDataId> matches;
    std::vector<std::string> matchPaths;
    std::vector<float> values;
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        PresetData preset;
        if (paths[i].empty() ||
            !PresetData::ReadPresetFile(std::filesystem::u8path(paths[i]), preset,
                                        PresetData::eRead_UpdateDerived))
        {
            continue;
        }
        const auto found = preset.parameters.find(key);
        if (found != preset.parameters.end() && Compare(found->second, comparison, entered))
        {
            matches.push_back(presets[i]);
            matchPaths.push_back(paths[i]);
            values.push_back(found->second);
        }
    }
    if (matches.empty())
    {
        SetStatus(kWarning, kNoMatch);
        return;
    }

    std::string csv = "Preset,Value\n";
    for (std::size_t i = 0; i < matches.size(); ++i)
    {
        csv += matchPaths[i] + "," + FormatValue(values[i]) + "\n";
    }
    // A refused name or folder is logged there; the rows are shown all the same, and the bar
    // says that the file is missing.
    const bool written = WriteExportFile(ReadExportFolder(), key + ".csv", csv);
    std::vector<PresetResultRow> rows = BuildResultRows(matches, matchPaths);
    const std::size_t shown = rows.size();
    ShowResultRows(std::move(rows));
    if (!written)
    {
        const std::string shownText =
            shown > 0 ? std::to_string(shown) + " presets match. See the result list" : kNoMatch;
        SetStatus(kError, shownText + " - " + key + ".csv: Error when trying to open file");
    }
}

void SoundDesignerModeController::SetParameterOnAllPresets(const std::string& parameterName,
                                                           const std::string& value,
                                                           bool createMissing)
{
    SetStatus(kWarning, "Setting all the presets for the parameter " + parameterName);
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    const bool isNumber = IsNumber(value);
    const float number = isNumber ? ReadNumber(value) : 0.0f;
    const std::string refused =
        "Can't set the value : " + value + " to parameter: " + parameterName;
    for (const PresetDataId& identity : presets)
    {
        const std::filesystem::path path = FindPresetFile(identity);
        // The status shows only until the next preset: the log keeps which preset it was.
        const auto skip = [this, &path](const std::string& message)
        {
            SetStatus(kError, message);
            CLog::Log(kFilterCategory, LogLevel::Warning, "[SoundDesign] ", message, ": ",
                      path.string());
        };
        PresetData preset;
        if (path.empty() ||
            !PresetData::ReadPresetFile(path, preset, PresetData::eRead_UpdateDerived))
        {
            skip("Error when loading preset");
            continue;
        }
        const PresetData before = preset;
        if (isNumber)
        {
            if (!(number >= 0.0f && number <= 1.0f))
            {
                skip("The value must be between 0 and 1");
                continue;
            }
            if (preset.parameters.count(parameterName) == 0 && !createMissing)
            {
                skip(refused);
                continue;
            }
            preset.parameters[parameterName] = number;
        }
        else
        {
            const auto found = preset.stringParameters.find(parameterName);
            if (found == preset.stringParameters.end())
            {
                skip(refused);
                continue;
            }
            found->second = value;
        }
        if (preset == before)
        {
            // It holds the value already: a store would only move it (sound-design mode).
            continue;
        }
        if (!ReplacePreset(preset, path.string()).ok)
        {
            CLog::Log(kFilterCategory, LogLevel::Error, "[SoundDesign] ", parameterName,
                      " not stored for ", path.string());
        }
    }
    SetStatus(kSuccess, parameterName + "  changed to " + value + " for " +
                            std::to_string(presets.size()) + " presets");
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
