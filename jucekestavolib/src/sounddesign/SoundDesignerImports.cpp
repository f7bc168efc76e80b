// The bank imports of the sound-design tools: a bundle's one preset as the instrument's default
// template, a bundle as a factory bank with its samples checked, and comments into presets.
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "LogCategories.h"
#include "Preset/PresetBundle.h"
#include "Preset/PresetConstants.h"
#include "Preset/PresetFolders.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "Samples/FactorySampleCheck.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/SoundDesignerControllerCommon.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
namespace fs = std::filesystem;

using ControllerCommon::kOpenError;
/** A comments file larger than this is refused unread. */
constexpr std::uintmax_t kMaxCommentsFileBytes = 16 * 1024 * 1024;

/** The folder of an instrument's presets below the presets root; empty when either is
    unknown. */
fs::path InstrumentFolder(const fs::path& root, std::int32_t instrumentId)
{
    // An id counts only from 0 up to kRowCount - 1. The negative test has to come before the cast
    // to std::uint32_t below, which would turn -1 into a huge row number.
    if (root.empty() || instrumentId < 0 ||
        instrumentId >= static_cast<std::int32_t>(ProductTable::kRowCount))
    {
        return {};
    }
    const std::string instrument =
        GetInstrumentName(static_cast<std::uint32_t>(instrumentId), true);
    // The name becomes one folder level below the root, so a name that is not a plain path
    // component gives the empty path, which callers must treat as no place to write.
    if (!IsSafePathComponent(instrument))
    {
        return {};
    }
    return root / fs::u8path(instrument);
}

/** Writes the preset at `path` (folders made) through the read-back write; logged when not. */
bool WriteImportedPreset(const fs::path& path, PresetData& preset)
{
    if (path.empty())
    {
        CLog::Log(kPresetCategory, LogLevel::Error,
                  "[SoundDesign] No place for the imported preset: ", preset.id.name);
        return false;
    }
    std::error_code error;
    // The error code is tested and not the returned bool, because create_directories also returns
    // false when the folders are already there.
    fs::create_directories(path.parent_path(), error);
    if (error || !PresetData::WritePresetFile(path, preset))
    {
        // The system's message is added only when making the folders failed; after a failed preset
        // write the error code is clear and the path stands alone.
        CLog::Log(kPresetCategory, LogLevel::Error,
                  "[SoundDesign] Could not write the imported preset ", path.string(),
                  error ? ": " + error.message() : std::string());
        return false;
    }
    return true;
}

/** A comments line's path: relative, each component a file or folder name of its own. */
bool IsSafeRelativePresetPath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
    {
        return false;
    }
    std::size_t start = 0;
    // The bound is inclusive so that the piece after a trailing slash is tested too: "Keys/"
    // checks "Keys" and then the empty piece at 5. For "Keys/Pad" the pieces start at 0 and 5, and
    // the next start, 9, is past the size of 8 and ends the loop.
    while (start <= path.size())
    {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (!IsSafePathComponent(std::string_view(path).substr(start, end - start)))
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}
} // namespace

// A null manager, or one that is no PresetManagerBase, fails the dynamic_cast and falls back to
// the user presets folder. ImportComments relies on this, as it passes mPresetManager without
// testing it.
fs::path SoundDesignerModeController::PresetsRootOf(IPresetManager* manager)
{
    if (auto* base = dynamic_cast<PresetManagerBase*>(manager); base != nullptr)
    {
        return base->GetPresetsRoot();
    }
    return fs::u8path(FindUserPresetsFolder());
}

// Reads the bundle and adds its presets to the library in one hold of the message-manager lock.
// True means that something was read, not that all of it was: `refused` counts the presets turned
// away by name, and the caller must weigh it together with `presets`. An `expected` of 0 accepts a
// bundle of any size; otherwise a bundle of another size still returns true, and the caller has to
// compare the count itself.
bool SoundDesignerModeController::ReadImportBundle(const std::string& file,
                                                   std::vector<PresetData>& presets,
                                                   fs::path& presetsRoot, std::size_t& refused,
                                                   std::size_t expected)
{
    refused = 0;
    const fs::path path = fs::u8path(file);
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(path, error))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] No bundle to import at ", file);
        return false;
    }
    const MessageManagerLock lock = AcquireMessageManagerLock();
    if (!lock || mPresetManager == nullptr)
    {
        return false;
    }
    presetsRoot = PresetsRootOf(mPresetManager);
    std::vector<PresetDataId> failed;
    try
    {
        // A false result ends the import only when nothing came out of it. With two presets read
        // and one refused, the call goes on and reports refused = 1; with none of either, the file
        // counts as unreadable.
        if (!Import(path, presets, failed, nullptr, presetsRoot))
        {
            CLog::Log(kPresetCategory, LogLevel::Error,
                      "[SoundDesign] The bundle did not read whole: ", file, " (", failed.size(),
                      " presets refused)");
            // Presets refused by name still count as presets of the bundle that failed.
            if (presets.empty() && failed.empty())
            {
                return false;
            }
        }
    }
    catch (const std::exception& exception)
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] Cannot read the bundle ", file,
                  ": ", exception.what());
        // Presets read before the exception are dropped, so that a false return does not hand over
        // half a bundle.
        presets.clear();
        return false;
    }
    // The library learns the presets under their bundle identities; the imports write their own
    // files from the presets as read, so no name is changed by the library's renaming.
    refused = failed.size();
    if (expected != 0 && presets.size() + refused != expected)
    {
        // The import refuses this bundle: the library learns none of it.
        return true;
    }
    // The library works on this copy, since it may rename what it is given, while `presets` goes
    // back to the caller as read.
    std::vector<PresetData> added = presets;
    mPresetManager->AddPresetsToDataBase(added, true);
    return true;
}

// Takes a bundle of exactly one preset and writes it under a fixed identity as the factory
// template of the preset's own instrument. `bank` appears only in the status text; the pack is
// always kFactoryBank.
void SoundDesignerModeController::ImportAsDefault(const std::string& file, const std::string& bank)
{
    SetStatus(kImport, "Importing as default bank " + bank);
    std::vector<PresetData> presets;
    fs::path root;
    std::size_t refused = 0;
    if (!ReadImportBundle(file, presets, root, refused, 1))
    {
        SetStatus(kError, kOpenError);
        return;
    }
    // Refused presets count here: two presets in a bundle, one of them refused, are still too
    // many. A single refused preset passes this test and is caught by the next one.
    if (presets.size() + refused != 1)
    {
        SetStatus(kError, "Should have only one preset");
        return;
    }
    if (presets.empty())
    {
        SetStatus(kError, "Cannot write Default preset");
        return;
    }
    PresetData& preset = presets.front();
    // The identity is rewritten before GetPresetPath is called on it, so the path and the stored
    // file both follow the new name and pack rather than the bundle's.
    preset.id.isFactory = true;
    preset.id.isFavorite = false;
    preset.id.name = "Default";
    preset.id.pack = PresetConstants::kFactoryBank;
    preset.id.type = "Template";
    preset.id.subtype.clear();
    preset.id.characteristics.clear();
    const fs::path folder = InstrumentFolder(root, preset.id.instrumentId);
    // The write replaces an existing default only once the new file reads back whole.
    const bool written =
        !folder.empty() && WriteImportedPreset(preset.id.GetPresetPath(folder, true), preset);
    SetProgress(1.0);
    if (written)
    {
        SetStatus(kSuccess, "Successfully imported as Default preset");
    }
    else
    {
        SetStatus(kError, "Cannot write Default preset");
    }
}

// Writes each preset of the bundle into `bank`, checking its samples on the way. Missing samples
// and failed writes are only remembered, and the loop goes on to the next preset; an invalid slot,
// a stop request or an exception ends the import at once. Presets written before that stay on
// disk.
void SoundDesignerModeController::ImportAsFactory(const std::string& file, const std::string& bank)
{
    SetStatus(kImport, "Importing as factory bank " + bank);
    std::vector<PresetData> presets;
    fs::path root;
    std::size_t refused = 0;
    if (!ReadImportBundle(file, presets, root, refused))
    {
        SetStatus(kError, kOpenError);
        return;
    }
    bool samplesMissing = false;
    // A preset the bundle reader refused (a name that is no file name) is a failed write.
    bool writeFailed = refused > 0;
    // The share of progress for one preset: 0.25 for a bundle of four. The empty case avoids a
    // division by zero.
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    try
    {
        for (PresetData& preset : presets)
        {
            if (preset.id.instrumentId == ProductTable::kHostProductId)
            {
                for (unsigned slot = 1; slot <= 2; ++slot)
                {
                    // The check runs on a single-instrument copy of the slot, so what it changes
                    // reaches the host preset only through the copy back below.
                    PresetData single = preset;
                    if (!single.ConvertCalvenorSlotToPluginSingle(slot, true))
                    {
                        SetStatus(kError, "Invalid Slot " + std::to_string(slot) + "  for preset " +
                                              preset.id.name);
                        return;
                    }
                    bool modified = false;
                    // The |= evaluates its right side even when samplesMissing is already true; a
                    // short-circuiting || would skip the check, and any change it makes, for the
                    // later slots and presets.
                    samplesMissing |= !CheckFactorySamples(single, modified).empty();
                    if (modified)
                    {
                        preset.ReplaceCalvenorSlotWithPluginSingle(single, slot);
                    }
                }
            }
            else
            {
                bool modified = false;
                // Here the check works on the preset itself, so its changes are in the file
                // written below and `modified` needs no follow-up.
                samplesMissing |= !CheckFactorySamples(preset, modified).empty();
            }
            preset.id.isFactory = true;
            preset.id.isFavorite = false;
            preset.id.pack = bank;
            const fs::path folder = InstrumentFolder(root, preset.id.instrumentId);
            const fs::path target =
                folder.empty() ? fs::path() : preset.id.GetPresetPath(folder, true);
            if (target.empty() || !WriteImportedPreset(target, preset))
            {
                writeFailed = true;
            }
            else
            {
                // Catalogued at once: the bank is in the bank box and can be validated now.
                CatalogueImportedPreset(preset.id, target);
            }
            // Asked only after the preset is written and catalogued, so a cancelled import leaves
            // no preset between the two steps.
            if (IsStopRequested())
            {
                SetProgress(1.0);
                SetStatus(kWarning, "Import cancelled");
                return;
            }
            AdvanceProgress(step);
        }
    }
    catch (const std::exception& exception)
    {
        // A sample description that does not read: the presets written so far stay.
        CLog::Log("sample", LogLevel::Error,
                  "[SoundDesign] Factory import stopped: ", exception.what());
        SetStatus(kError, exception.what());
        return;
    }
    SetProgress(1.0);
    // A failed write outranks missing samples: when both happened, only the error is shown.
    if (writeFailed)
    {
        SetStatus(kError, "Some presets could not be written, please check the logs");
    }
    else if (samplesMissing)
    {
        SetStatus(kWarning, "Samples not found in imported presets, please check the logs");
    }
    else
    {
        SetStatus(kSuccess, "Successfully imported as Factory");
    }
}

// Takes the lock for one preset at a time, so the message thread can run between two presets of a
// bank. A failure is only logged, because the file is already on disk and the import still counts
// it as written.
void SoundDesignerModeController::CatalogueImportedPreset(const PresetDataId& identity,
                                                          const fs::path& path)
{
    const MessageManagerLock lock = AcquireMessageManagerLock();
    if (!lock)
    {
        return;
    }
    PresetBrowserController* browser =
        mPresetManager != nullptr ? mPresetManager->GetPresetBrowserController() : nullptr;
    if (browser == nullptr ||
        browser->AddOrUpdatePresetFromFile(identity, path.string(), 0, true) < 0)
    {
        CLog::Log(kPresetCategory, LogLevel::Warning,
                  "[SoundDesign] The imported preset is not catalogued yet: ", path.string());
    }
}

// Each line is a preset path relative to the presets root, a comma or semicolon, and the comment.
// The first line that fails ends the import, and comments already written for earlier lines stay.
void SoundDesignerModeController::ImportComments(const std::string& file)
{
    SetStatus(kImport, "Importing comments into presets");
    const fs::path path = fs::u8path(file);
    fs::path root;
    {
        // The lock covers only the lookup of the root, not the file work that follows. When it is
        // not granted, root stays empty and the file is not opened.
        const MessageManagerLock lock = AcquireMessageManagerLock();
        if (lock)
        {
            root = PresetsRootOf(mPresetManager);
        }
    }
    std::error_code error;
    const bool regular = !file.empty() && fs::is_regular_file(path, error);
    const std::uintmax_t size = regular ? fs::file_size(path, error) : 0;
    std::ifstream in;
    if (regular && !error && size <= kMaxCommentsFileBytes && !root.empty())
    {
        in.open(path, std::ios::binary);
    }
    // Covers a refused file (empty name, not regular, too large, no root) as well as one that
    // failed to open.
    if (!in.is_open())
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] Cannot read the comments file ",
                  file);
        SetStatus(kError, kOpenError);
        return;
    }
    std::string line;
    while (std::getline(in, line))
    {
        if (IsStopRequested())
        {
            return;
        }
        // Files written on Windows end their lines with CR LF.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        // Only the first separator splits the line, so the comment may hold others:
        // Keys/Pad,"Warm, slow" gives the path Keys/Pad and the comment Warm, slow. A line without
        // one, even a blank one, ends the import.
        const std::size_t separator = line.find_first_of(",;");
        if (separator == std::string::npos)
        {
            SetStatus(kError, "Bad formatted: " + line);
            return;
        }
        const std::string relative = line.substr(0, separator);
        std::string comment = line.substr(separator + 1);
        // The size test keeps a lone quote as it is; it would match as both front and back, and
        // size() - 2 would wrap around.
        if (comment.size() >= 2 && comment.front() == '"' && comment.back() == '"')
        {
            comment = comment.substr(1, comment.size() - 2);
        }
        const fs::path presetPath = root / fs::u8path(relative);
        PresetData preset;
        // The order matters: the relative path is checked before the disk is touched, so a line
        // with ".." components cannot lead to a file outside the root.
        if (!IsSafeRelativePresetPath(relative) || !fs::is_regular_file(presetPath, error) ||
            !PresetData::ReadPresetFile(presetPath, preset, PresetData::eRead_None))
        {
            CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] Cannot load the preset of ",
                      line);
            SetStatus(kError, "Cannot load preset " + line);
            return;
        }
        preset.id.comment = comment;
        if (!PresetData::WritePresetFile(presetPath, preset))
        {
            SetStatus(kError, "Cannot write comment for " + line);
            return;
        }
    }
    SetStatus(kSuccess, "Successfully import comments into presets");
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
