// The table exports of the sound-design tools: the presets table, their comments and artists,
// and the comment spelling issues of the last validation.
#include "AtomicFile.h"
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "LogCategories.h"
#include "Preset/PresetBundle.h"
#include "Preset/PresetConstants.h"
#include "Preset/PresetFileChecks.h"
#include "Preset/PresetFolders.h"
#include "Preset/SafeFileWrite.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Vocabulary/ProductCatalogueData.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/SoundDesignerControllerCommon.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
using ControllerCommon::kOpenError;

/** A comment as a column: each separator becomes ".", so the row keeps its columns. */
std::string CleanComment(std::string comment)
{
    std::replace(comment.begin(), comment.end(), ';', '.');
    return comment;
}

// Puts the separator between columns only, so there is none after the last one, and ends the row
// with a newline. An empty column still gets its separator, which keeps later columns in place.
std::string JoinRow(const std::vector<std::string>& columns)
{
    std::string row;
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        if (i > 0)
        {
            row += SoundDesignerModeController::kCsvSeparator;
        }
        row += columns[i];
    }
    row += '\n';
    return row;
}

/** The table's name of the preset's instrument; "" for an id outside the table. */
std::string InstrumentColumn(std::int32_t id)
{
    // The row count is cast to signed so that the comparison with the id stays signed. Ids from 0
    // to kRowCount - 1 reach the table lookup.
    if (id < 0 || id >= static_cast<std::int32_t>(ProductTable::kRowCount))
    {
        return {};
    }
    return GetInstrumentTableName(static_cast<std::uint32_t>(id));
}

/** Instrument with version / "Factory" or "User" / pack / name, "/" separated. */
std::string CommentsPath(const PresetDataId& identity)
{
    std::string instrument;
    if (identity.instrumentId >= 0 &&
        identity.instrumentId < static_cast<std::int32_t>(ProductTable::kRowCount))
    {
        instrument = GetInstrumentName(static_cast<std::uint32_t>(identity.instrumentId), true);
    }
    // For an id outside the table the instrument is empty and the path begins with "/".
    // Backslashes are replaced in the finished path, so those inside a pack or preset name turn
    // into "/" as well.
    std::string path =
        instrument + "/" +
        (identity.isFactory ? PresetConstants::kFactoryBank : PresetConstants::kUserBank) + "/" +
        identity.pack + "/" + identity.name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

/** A product's slug and version as a pack descriptor names it; "" and 0 outside the table. */
std::pair<std::string, std::int32_t> SlugAndVersion(std::int32_t id)
{
    // The sign is tested before the cast, because a negative id made unsigned would ask the table
    // for a huge number. Find answers null for an id without a row, which is handled like a
    // negative one.
    const ProductRow* row =
        id >= 0 ? ProductTable::Current().Find(static_cast<std::uint32_t>(id)) : nullptr;
    if (row == nullptr)
    {
        return {std::string(), 0};
    }
    return {row->slug, row->version};
}

// Changes A to Z only and does not depend on the locale, so the bytes of UTF-8 characters stay as
// they are.
std::string AsciiLower(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

/** "YYYYMMDD_HHhMM" of the local time. */
std::string LocalStamp()
{
    // localtime_r fills the caller's struct and not a shared static one, so other threads cannot
    // change it meanwhile. The text is 14 characters long and fits the buffer. It is exact to the
    // minute: two exports of a pack within one minute get the same stamp folder.
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof(text), "%Y%m%d_%Hh%M", &local);
    return text;
}

/** The preset's place below an empty presets root: "Factory" or "User" / pack / name. */
std::string PlaceInLibrary(const PresetDataId& identity)
{
    return (identity.isFactory ? std::string(PresetConstants::kFactoryBank)
                               : std::string(PresetConstants::kUserBank)) +
           "/" + identity.pack + "/" + identity.name;
}

/** The first product whose name with version is `name`; `fallback` when none is. */
std::int32_t OwnerOfSampleFolder(const std::string& name, std::int32_t fallback)
{
    // The search leaves out id 0 and the last row of the table. Names are compared with their
    // version, so the sample folder has to carry it too.
    for (std::uint32_t id = 1; id < ProductTable::kRowCount - 1; ++id)
    {
        if (GetInstrumentName(id, true) == name)
        {
            return static_cast<std::int32_t>(id);
        }
    }
    return fallback;
}

/** Copies a regular file into `folder` under `name` unless a file of that name is there;
    a name that is no file name or a source that is no regular file is logged and skipped. */
void CopyIntoIfMissing(const std::filesystem::path& source, const std::filesystem::path& folder,
                       const std::string& name)
{
    // Tested before anything is created, so a name that holds a path cannot make folders or files
    // elsewhere.
    if (!IsSafePathComponent(name))
    {
        CLog::Log(kPresetCategory, LogLevel::Warning,
                  "[SoundDesign] Not copied, no file name: ", name);
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path target = folder / std::filesystem::u8path(name);
    // Keeps the error of create_directories for the log. It is looked at only after the existence
    // test, since a file that is already there needs no copy.
    std::string message = error ? error.message() : std::string();
    std::error_code absent;
    // symlink_status does not follow links, so a link whose target is gone also counts as present
    // and is left alone.
    if (std::filesystem::exists(std::filesystem::symlink_status(target, absent)))
    {
        return;
    }
    // When the folder could not be made the copy is not even tried, and the message from that step
    // is logged. Otherwise CopyFileWithoutReplacing fills the message itself.
    if (!message.empty() || !CopyFileWithoutReplacing(source, target, message))
    {
        CLog::Log(kPresetCategory, LogLevel::Warning, "[SoundDesign] Not copied: ", source.string(),
                  " to ", target.string(), ": ", message);
    }
}

/** The products that play every pack whose presets are all of one of them (or none). */
constexpr std::int32_t kWholePackHosts[] = {22, 66, 48};
/** Presets of these instruments do not play on the hardware keyboard. */
constexpr std::int32_t kNotOnKeyboard[] = {4, 6, 7, 16, 17, 18, 28, 35, 92};
} // namespace

// Builds the descriptor as text only and writes no file. The presets are walked four times, for
// designers, names, types and instruments, and `onStep` runs once per preset in each walk.
// ExportToYaml counts on that number, so a walk added or removed here means changing its step
// size.
std::string
SoundDesignerModeController::BuildPackDescriptor(const std::string& pack,
                                                 const std::vector<PresetDataId>& presets,
                                                 const std::function<void()>& onStep)
{
    std::string text = "---\n";
    // Indents each line by two spaces below the "---" line; deeper levels bring their own extra
    // spaces in `content`.
    const auto line = [&text](const std::string& content) { text += "  " + content + "\n"; };
    const auto step = [&onStep]
    {
        if (onStep)
        {
            onStep();
        }
    };
    std::string designers;
    for (const PresetDataId& identity : presets)
    {
        // A designer whose name lies inside the list already is not added again.
        if (designers.find(identity.soundDesigner) == std::string::npos)
        {
            designers += identity.soundDesigner + " , ";
        }
        step();
    }
    line("product_id: TBD");
    line("slug: TBD");
    line("is_inapp: true");
    line("name: " + pack);
    line("baseline: TBD");
    line("intro_phrase: TBD");
    line("sound_designer: " + designers);
    line("preset_count: " + std::to_string(presets.size()));
    line("price: 500");
    line("title_color: 0xFFFF0000");
    line("bg_color: 0xFFFF0000");
    line("description: TBD");
    text += "\n";
    line("previewable: ");
    for (int i = 0; i < 5; ++i)
    {
        line("  - ");
    }
    text += "\n";
    line("subgenres: ");
    line("  - genre: TBD");
    line("    subgenre: TBD");
    text += "\n";
    line("all_presets: ");
    for (const PresetDataId& identity : presets)
    {
        line("  - " + identity.name);
        step();
    }
    text += "\n";
    line("sounds_distribution: ");
    // The map sorts by type, so the section comes out in the same order however the presets were
    // chosen. The names are lowered only when they are written.
    std::map<std::string, std::size_t> types;
    for (const PresetDataId& identity : presets)
    {
        ++types[identity.type];
        step();
    }
    for (const auto& [type, count] : types)
    {
        line("  - type: " + AsciiLower(type));
        line("    nb: " + std::to_string(count));
    }
    text += "\n";
    line("plugins_distribution: ");
    // Grouped and sorted by instrument id. An id outside the table still gets its entry, with an
    // empty slug and version 0, so the counts add up to preset_count.
    std::map<std::int32_t, std::size_t> instruments;
    for (const PresetDataId& identity : presets)
    {
        ++instruments[identity.instrumentId];
        step();
    }
    for (const auto& [id, count] : instruments)
    {
        const auto [slug, version] = SlugAndVersion(id);
        line("  - slug: " + slug);
        line("    version: " + std::to_string(version));
        line("    nb: " + std::to_string(count));
    }
    text += "\n";
    line("hosts: ");
    // The host product comes first in each descriptor. An instrument of kWholePackHosts is added
    // when all presets are its own: a pack made of 22 alone adds 22, a mix of 22 and 66 adds
    // neither. all_of is true for an empty range, so an empty pack lists them all.
    std::vector<std::int32_t> hosts = {ProductTable::kHostProductId};
    for (const std::int32_t host : kWholePackHosts)
    {
        if (std::all_of(presets.begin(), presets.end(),
                        [host](const PresetDataId& identity)
                        { return identity.instrumentId == host; }))
        {
            hosts.push_back(host);
        }
    }
    for (const std::int32_t id : hosts)
    {
        const auto [slug, version] = SlugAndVersion(id);
        line("  - slug: " + slug);
        line("    version: " + std::to_string(version));
    }
    // The host editions and the keyboard are known here by slug only, so they are written with the
    // version of the host product.
    const std::string hostVersion =
        std::to_string(SlugAndVersion(ProductTable::kHostProductId).second);
    for (const std::string& slug : ProductCatalogueData::HostEditionSlugs())
    {
        line("  - slug: " + slug);
        line("    version: " + hostVersion);
    }
    // One preset of a listed instrument is enough to leave the keyboard out of the hosts. An empty
    // pack keeps it.
    const bool onKeyboard =
        std::none_of(presets.begin(), presets.end(),
                     [](const PresetDataId& identity)
                     {
                         return std::find(std::begin(kNotOnKeyboard), std::end(kNotOnKeyboard),
                                          identity.instrumentId) != std::end(kNotOnKeyboard);
                     });
    if (onKeyboard)
    {
        line("  - slug: " + ProductCatalogueData::HardwareKeyboardSlug());
        line("    version: " + hostVersion);
    }
    text += "\n";
    line("demo_songs: ");
    line("  - title:");
    line("    file:");
    return text;
}

void SoundDesignerModeController::ExportToYaml()
{
    SetStatus(kWarning, "Exporting to .Yaml");
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    const std::string folder = ReadExportFolder();
    // A quarter of each preset's share, because BuildPackDescriptor reports each preset four
    // times: 10 presets give 40 steps of 0.025, which add up to 1.
    const double step = presets.empty() ? 0.0 : 0.25 / static_cast<double>(presets.size());
    const std::string text =
        BuildPackDescriptor(mSelectedPack, presets, [this, step] { AdvanceProgress(step); });
    const bool written = WriteExportFile(folder, mSelectedPack + "_info.yml", text);
    // Fills the bar before the result is looked at, so it ends full after a failure and for an
    // empty choice, where no step was reported.
    SetProgress(1.0);
    if (!written)
    {
        SetStatus(kError, kOpenError);
        return;
    }
    SetStatus(kSuccess, "Successfully exported " + mSelectedPack + " to .YAML");
}

// Builds a folder named after the pack with "_InApp", holding one subfolder per run. Into that go
// the preset files and their samples, sorted by product slug, then the bundle of all presets, then
// the recommendation files. The loop does the copying and gathers exportList, which the bundle is
// written from afterwards.
void SoundDesignerModeController::ExportToInApp()
{
    namespace fs = std::filesystem;
    SetStatus(kWarning, "Exporting to In App");
    // The presets it cannot read join the shown errors once it ended, however it ends.
    HandOverAtEnd end{*this, {}};
    // Refers into `end`, so what is added below is handed over on each of the returns, including
    // those after a stop or an error.
    std::vector<AddedIssue>& unreadable = end.mResults.mAddedErrors;
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    const std::string folder = ReadExportFolder();
    const std::optional<fs::path> packFolder = ExportFilePath(folder, mSelectedPack + "_InApp");
    std::error_code error;
    // One level below an export folder that exists: nothing is made anywhere else.
    if (!packFolder || !fs::is_directory(fs::u8path(folder), error))
    {
        SetStatus(kError, kOpenError);
        return;
    }
    // A folder left by an earlier run is no error for create_directory, so later runs add their
    // own stamp folder beside the older ones. The stamp folder is tried only if this step worked,
    // and one test below covers both.
    fs::create_directory(*packFolder, error);
    const fs::path stampFolder = *packFolder / LocalStamp();
    if (!error)
    {
        fs::create_directories(stampFolder, error);
    }
    if (error)
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] Cannot make ",
                  stampFolder.string(), ": ", error.message());
        SetStatus(kError, kOpenError);
        return;
    }
    std::string extension;
    {
        // The extension is copied out under the lock, so the rest of the export can use it without
        // holding the message thread.
        const MessageManagerLock lock = AcquireMessageManagerLock();
        if (!lock || mPresetManager == nullptr)
        {
            return;
        }
        extension = mPresetManager->GetPresetBrowserControllerOrThrow().mImportExtension;
    }
    // Takes the lock anew for each preset, so the message thread gets its turn between them during
    // a long export. If the lock is not granted, no sample is added.
    const auto collectSamples = [this](PresetData& preset, std::vector<SampleFileEntry>& entries)
    {
        const MessageManagerLock lock = AcquireMessageManagerLock();
        if (lock && mPresetManager != nullptr)
        {
            mPresetManager->CollectPresetSampleFiles(preset, entries, 1);
        }
    };
    // The bundle carries regular files only: a FIFO or a device would block its reading.
    const auto bundleSamples =
        [&collectSamples](PresetData& preset, std::vector<SampleFileEntry>& entries)
    {
        // Gathers into a list of its own first, so that the filter works on this preset's samples
        // only and leaves what `entries` already holds alone.
        std::vector<SampleFileEntry> collected;
        collectSamples(preset, collected);
        for (SampleFileEntry& entry : collected)
        {
            std::error_code fileError;
            if (fs::is_regular_file(entry.source, fileError))
            {
                entries.push_back(std::move(entry));
            }
            else
            {
                CLog::Log(
                    kPresetCategory, LogLevel::Warning,
                    "[SoundDesign] Not in the bundle, no regular file: ", entry.source.string());
            }
        }
    };
    // The presets share half of the bar: 50 of them move it by 0.01 each. Another quarter follows
    // once the bundle has been tried.
    const double step = presets.empty() ? 0.0 : 0.5 / static_cast<double>(presets.size());
    std::vector<PresetData> exportList;
    for (const PresetDataId& identity : presets)
    {
        if (IsStopRequested())
        {
            return;
        }
        const fs::path path = FindPresetFile(identity);
        PresetData preset;
        if (path.empty() || !PresetData::ReadPresetFile(path, preset, PresetData::eRead_None))
        {
            // An unreadable preset is noted and left out of both the copies and the bundle; the
            // export goes on with the others.
            unreadable.push_back(
                {kUnreadablePresetIssue, PlaceInLibrary(identity), PresetData(identity)});
            continue;
        }
        // A single kept in the host's form is turned back into the instrument's own. This has to
        // happen before the slug is looked up, so that the preset is filed under its instrument
        // and not under the host.
        if (preset.id.instrumentId == ProductTable::kHostProductId &&
            preset.id.mode == PresetDataId::eMode_Single)
        {
            preset.ConvertCalvenorSlotToPluginSingle(1, false);
        }
        std::vector<PresetFileIssue> headerIssues;
        // The version comes from the file on disk, not from the preset in memory. Files of version
        // 8 or 9 are first written again from the loaded preset, so the copy made below takes the
        // rewritten file. For other versions the && stops before the write and the file is not
        // touched.
        const std::optional<std::int32_t> version =
            GetPresetFileVersion(headerIssues, path.string());
        if (version && (*version == 8 || *version == 9) &&
            !PresetData::WritePresetFile(path, preset))
        {
            std::string place = PlaceInLibrary(identity);
            std::replace(place.begin(), place.end(), '/', '\\');
            unreadable.push_back({kUnreadablePresetIssue, place + " - write failed", preset});
            // Also leaves the preset out of the bundle, so copies and bundle hold the same
            // presets.
            continue;
        }
        exportList.push_back(preset);
        const std::string slug = SlugAndVersion(preset.id.instrumentId).first;
        if (IsSafePathComponent(slug))
        {
            CopyIntoIfMissing(path, stampFolder / "presets" / fs::u8path(slug), preset.id.name);
        }
        else
        {
            CLog::Log(kPresetCategory, LogLevel::Warning, "[SoundDesign] No slug for the preset ",
                      preset.id.name);
        }
        // The collecting call takes the preset by non-const reference, so it works on a copy and
        // the one in exportList stays as it was read.
        PresetData withSamples = preset;
        std::vector<SampleFileEntry> samples;
        collectSamples(withSamples, samples);
        for (const SampleFileEntry& sample : samples)
        {
            // Samples are filed under the product whose folder they lie in, which can differ from
            // the preset's instrument. If the folder matches no product, the preset's own
            // instrument is used.
            const std::int32_t owner =
                OwnerOfSampleFolder(sample.baseFolder.stem().string(), preset.id.instrumentId);
            const std::string ownerSlug = SlugAndVersion(owner).first;
            // A missing sample ends the whole export before any bundle is written, whereas an
            // unreadable preset is only left out. Files copied so far stay in the stamp folder.
            if (!fs::exists(sample.source, error))
            {
                SetProgress(1.0);
                SetStatus(kError,
                          "Error ! The sample " + sample.source.string() + " doesn't exist");
                return;
            }
            // Without a usable slug there is no folder to put the sample in; it is passed over
            // with a warning and the others still go on.
            if (!IsSafePathComponent(ownerSlug))
            {
                CLog::Log(kPresetCategory, LogLevel::Warning,
                          "[SoundDesign] No slug for the sample ", sample.source.string());
                continue;
            }
            // CopyIntoIfMissing lets several presets share a sample: the first one copies it and
            // later ones find it there.
            CopyIntoIfMissing(sample.source, stampFolder / "samples" / fs::u8path(ownerSlug),
                              sample.source.filename().string());
        }
        AdvanceProgress(step);
    }
    SetStatus(kWarning, "Exporting to " + extension + "... (may take some time)");
    const std::optional<fs::path> bundle =
        ExportFilePath(stampFolder.string(), mSelectedPack + "." + extension);
    // Export runs only if a valid bundle path was found. A failure is logged and the run goes on,
    // so the copied files and the recommendation step do not depend on the bundle.
    const bool bundleWritten = bundle && Export(*bundle, exportList, bundleSamples).success;
    if (!bundleWritten)
    {
        CLog::Log(kPresetCategory, LogLevel::Error,
                  "[SoundDesign] The In App bundle was not written");
    }
    AdvanceProgress(0.25);
    // The last chance to stop before the recommendation step. What has been written by then stays
    // on disk.
    if (IsStopRequested())
    {
        SetProgress(1.0);
        SetStatus(kWarning, "...");
        return;
    }
    // The recommendation files go below the stamp folder. The step always reports failure for
    // an In App pack (no feature data is computed), so the pack is not compressed.
    if (!GenerateRecommendationDataset(stampFolder, false, false, true, true))
    {
        SetStatus(kError, "Error - Recommendation generation failed");
    }
}

// Asks the catalogue first and falls back to the place the identity itself describes. That second
// path is not checked for existence, so callers learn from the read whether a file is there. An
// empty path means that there was no lock or manager, or no place could be worked out.
std::filesystem::path SoundDesignerModeController::FindPresetFile(const PresetDataId& identity)
{
    std::string path;
    std::filesystem::path root;
    {
        const MessageManagerLock lock = AcquireMessageManagerLock();
        if (!lock || mPresetManager == nullptr)
        {
            return {};
        }
        // Path and root are both fetched under one lock, so the fallback below needs no second
        // one.
        path =
            mPresetManager->GetPresetBrowserControllerOrThrow().FindPresetFilePath(identity, true);
        root = PresetsRootOf(mPresetManager);
    }
    if (!path.empty())
    {
        return std::filesystem::u8path(path);
    }
    // Not in the catalogue (yet): where the library keeps a preset of that identity.
    const std::filesystem::path relative = identity.GetRelativePresetPath();
    if (relative.empty() || root.empty())
    {
        return {};
    }
    return root / relative;
}

// Writes a finished text as one file of the export folder. It returns false both for a name or
// folder that ExportFilePath does not accept and for a failed write; only the second is logged
// here, and callers show the status themselves.
bool SoundDesignerModeController::WriteExportFile(const std::string& folder,
                                                  const std::string& name, const std::string& text)
{
    const std::optional<std::filesystem::path> path = ExportFilePath(folder, name);
    if (!path)
    {
        return false;
    }
    std::string error;
    if (!SafeFileWrite::WriteWhole(*path, text, error))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] Could not write ",
                  path->string(), ": ", error);
        return false;
    }
    return true;
}

// Writes one row per preset below a header row. The columns come from the catalogue's identities.
// The text is gathered in memory and written once at the end.
void SoundDesignerModeController::ExportToCsv()
{
    SetStatus(kSuccess, "Exporting " + mSelectedPack + " to CSV");
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    if (mSelectedPack.empty())
    {
        // No bank chosen: the table would be a header alone in a hidden ".csv". The status says
        // "Please select a pack".
        return;
    }
    const std::string folder = ReadExportFolder();
    const std::string name = mSelectedPack + ".csv";
    // Tested before the presets are read, so a bad export folder is reported at once and not after
    // a long run. WriteExportFile works out the path again for the write itself.
    if (!ExportFilePath(folder, name))
    {
        SetStatus(kError, kOpenError);
        return;
    }
    std::string text = JoinRow(
        {"Preset", "Designer", "Bank", "Instrument", "Type", "Subtype", "Artist", "Comment"});
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    bool cancelled = false;
    for (const PresetDataId& identity : presets)
    {
        // The file is read only to leave out a preset that would not load.
        PresetData preset;
        if (!PresetData::ReadPresetFile(FindPresetFile(identity), preset, PresetData::eRead_None))
        {
            continue;
        }
        // Leaves the loop instead of the method, so the rows gathered so far are still written
        // below before the cancellation is shown.
        if (IsStopRequested())
        {
            cancelled = true;
            break;
        }
        text += JoinRow({identity.name, identity.soundDesigner, identity.pack,
                         InstrumentColumn(identity.instrumentId), identity.type, identity.subtype,
                         identity.artist, CleanComment(identity.comment)});
        AdvanceProgress(step);
    }
    if (!WriteExportFile(folder, name, text))
    {
        SetStatus(kError, kOpenError);
        return;
    }
    // Looked at after the write: a cancelled export leaves a table with the rows up to the stop,
    // and a failed write is reported as an error even then.
    if (cancelled)
    {
        SetProgress(1.0);
        SetStatus(kWarning, "Export cancelled");
        return;
    }
    SetStatus(kSuccess, "Successfully exported to CSV");
}

// Writes two columns, path and comment, without a header row. It opens no preset file, as the
// identities hold all it needs, so presets that would not load are listed as well.
void SoundDesignerModeController::ExportComments()
{
    SetStatus(kSuccess, "Exporting comments to text");
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    const std::string folder = ReadExportFolder();
    const std::string name = mSelectedPack + "_COMMENTS.csv";
    if (!ExportFilePath(folder, name))
    {
        SetStatus(kError, kOpenError);
        return;
    }
    std::string text;
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& identity : presets)
    {
        text += JoinRow({CommentsPath(identity), CleanComment(identity.comment)});
        AdvanceProgress(step);
    }
    if (!WriteExportFile(folder, name, text))
    {
        SetStatus(kError, kOpenError);
        return;
    }
    SetProgress(1.0);
    SetStatus(kSuccess, "Successfully exported comments to text");
}

// The same scheme as ExportComments with name and artist as columns. A successful run fills the
// bar but sets no new status, so the opening text stays.
void SoundDesignerModeController::ExportArtists()
{
    SetStatus(kSuccess, "Exporting artists to csv");
    SetProgress(0.0);
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    const std::string folder = ReadExportFolder();
    const std::string name = mSelectedPack + "_ARTISTS.csv";
    if (!ExportFilePath(folder, name))
    {
        // No file to open: nothing is written and the status stays.
        return;
    }
    std::string text;
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& identity : presets)
    {
        text += JoinRow({identity.name, identity.artist});
        AdvanceProgress(step);
    }
    if (!WriteExportFile(folder, name, text))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "Could not generate artist file for pack");
        SetStatus(kError, kOpenError);
        return;
    }
    SetProgress(1.0);
}

// Writes out results that an earlier validation left in mIssues and checks nothing itself, so the
// text is as old as that validation. Only warnings of the comment spelling kind are taken, one per
// line.
void SoundDesignerModeController::ExportSpellIssues()
{
    SetStatus(kSuccess, "Exporting spell issues to text");
    const std::string folder = ReadExportFolder();
    std::string text;
    // The shown list, which the message thread leaves alone while a task runs.
    for (const std::string& message : mIssues.mWarnings.Texts(PresetIssueKinds::kCommentSpelling))
    {
        text += message + "\n";
    }
    // The file name does not contain the pack, so exports for different packs go to the same file.
    // Without spelling issues the text is empty, and the write is still made.
    if (!WriteExportFile(folder, "preset_spell_issues.txt", text))
    {
        SetStatus(kError, kOpenError);
        return;
    }
    SetProgress(1.0);
    SetStatus(kSuccess, "Successfully exported spell issues to text");
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
