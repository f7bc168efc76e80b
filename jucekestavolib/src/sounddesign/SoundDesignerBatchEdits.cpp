// The controller's batch edits: names, instrument ids, macros, multi conversion, effect settings
// and effect variations changed over every preset of the choice.
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "LogCategories.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/SoundDesignerControllerCommon.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <algorithm>
#include <system_error>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
namespace fs = std::filesystem;

/** The instrument id of the multi presets of the host product. */
constexpr std::int32_t kHostMulti = ProductTable::kHostProductId;
/** The parameters of the effect buses begin with this. */
constexpr const char* kFxBusPrefix = "FXBus";
// The saving text ends in a space so that a name can follow it directly. The loading text has
// none, because RunBatchEdit also shows it alone; whoever adds a name adds the space too.
constexpr const char* kSavingFailed = "Error when saving preset ";
constexpr const char* kLoadingFailed = "Error when loading preset";

using ControllerCommon::IsAsciiUpper;

/** "(Presets :c created, r replaced, l left)". */
std::string CountsText(std::size_t created, std::size_t replaced, std::size_t total)
{
    // "Left" is everything neither created nor replaced, so failed copies and presets not reached
    // yet are in it: with 10 presets, 3 created and 2 replaced, the text says 5 left. The numbers
    // are unsigned, so created plus replaced must not exceed the total; ConvertToVariation raises
    // at most one of them per preset.
    return "(Presets :" + std::to_string(created) + " created, " + std::to_string(replaced) +
           " replaced, " + std::to_string(total - replaced - created) + " left)";
}

/** "Error when loading preset NAME", appended step by step: GCC 12 misreads the inlined chain of
    string additions as an overflow (GCC bug 105651). */
std::string FailedLoading(const std::string& name)
{
    std::string text = kLoadingFailed;
    text += ' ';
    text += name;
    return text;
}
} // namespace

// Finds the file of an identity through the browser's catalogue, checks that it lies below the
// presets root, and only then parses it. On false, `preset` must not be used; `path` holds the
// file found, if the lookup got that far, and callers put it into their messages.
bool SoundDesignerModeController::ReadCataloguePreset(const PresetDataId& identity,
                                                      PresetData& preset, std::string& path)
{
    fs::path root;
    {
        // The lock covers just the lookup and the root, which belong to the message thread. It is
        // released before the file is read, so a slow disk does not hold the window up. Without
        // the lock neither may be touched, and the preset counts as not read.
        const MessageManagerLock lock = AcquireMessageManagerLock();
        if (!lock)
        {
            return false;
        }
        path = Browser().FindPresetFilePath(identity, true);
        root = PresetsRootLocked();
    }
    if (path.empty())
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] No file in the catalogue for ",
                  identity.ToString());
        return false;
    }
    // The edits write where they read: a row that leads out of the library is not followed.
    if (!ConfinedLibraryPath::Confine(root, fs::u8path(path), "batch edit"))
    {
        return false;
    }
    return PresetData::ReadPresetFile(fs::u8path(path), preset, PresetData::eRead_UpdateDerived);
}

// The loop shared by most edits here: read a preset, let `edit` change it in memory, compare it
// with what was read, store it. `edit` does no storing itself; it returns kSkip to leave a preset
// out. The flags of `batch` decide whether a stop request is looked at, whether a failure ends the
// run and whether the file is written in place. `stored` may be empty. All calls are over when
// this returns, so callers can pass lambdas that capture their locals by reference.
void SoundDesignerModeController::RunBatchEdit(const BatchEdit& batch,
                                               const std::vector<PresetDataId>& presets,
                                               const std::function<EditOutcome(PresetData&)>& edit,
                                               const std::function<void()>& stored)
{
    if (presets.empty() && !mUseResultList && mSelectedPack.empty())
    {
        // No bank chosen: "Please select a pack" stays on the bar, as nothing was edited.
        return;
    }
    if (!batch.mStartStatus.empty())
    {
        SetStatus(kWarning, batch.mStartStatus);
    }
    // Each preset's share of the progress bar: 4 presets give 0.25 each. An empty choice gets 0,
    // which avoids a division by zero; the loop then does nothing and only the closing status is
    // set.
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    bool storeFailed = false;
    std::size_t storedCount = 0;
    std::size_t unchangedCount = 0;
    for (const PresetDataId& identity : presets)
    {
        if (batch.mHonoursStop && IsStopRequested())
        {
            return;
        }
        PresetData preset;
        std::string path;
        const bool read = ReadCataloguePreset(identity, preset, path);
        if (batch.mHonoursStop && IsStopRequested())
        {
            // A stop that came while the preset was read: it is not stored.
            return;
        }
        // With mStopOnFailure the message names the preset, since the run ends there. Otherwise
        // the text stays general and the next preset is tried.
        if (!read)
        {
            CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] ", kLoadingFailed, " ",
                      identity.name, ": ", path);
            SetStatus(kError, batch.mStopOnFailure ? FailedLoading(identity.name)
                                                   : std::string(kLoadingFailed));
            if (batch.mStopOnFailure)
            {
                return;
            }
            continue;
        }
        // A full copy taken before the edit, so that the comparison below sees a change in any
        // part that takes part in PresetData's equality, and no edit has to report whether it
        // changed something.
        const PresetData before = preset;
        if (edit(preset) == EditOutcome::kSkip)
        {
            continue;
        }
        if (!batch.mInPlace && preset == before)
        {
            // Nothing to store: a store would only rewrite the file, and in sound-design mode
            // move the preset into the factory tree, which nobody asked for.
            ++unchangedCount;
            if (batch.mCountsProgress)
            {
                AdvanceProgress(step);
            }
            continue;
        }
        // In place means the very file that was read is written again. The other edits may have
        // changed the name, pack or instrument id, so ReplacePreset gets both the edited preset
        // and the path it came from.
        const bool ok = batch.mInPlace ? PresetData::WritePresetFile(fs::u8path(path), preset)
                                       : ReplacePreset(preset, path).ok;
        // This test has to stand before the general failure branch: a store that failed while a
        // stop was requested is taken as part of the cancellation and is not reported as a saving
        // error.
        if (!ok && batch.mHonoursStop && IsStopRequested())
        {
            return;
        }
        if (!ok)
        {
            CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] ", kSavingFailed,
                      identity.name, " (", preset.id.name, "): ", path, " stays as it was");
            // The bar shows the name the preset had before the edit, which is the one the user
            // still sees in the browser. The log line above gives the edited name as well.
            SetStatus(kError, kSavingFailed + identity.name);
            storeFailed = true;
            if (batch.mStopOnFailure)
            {
                return;
            }
            continue;
        }
        ++storedCount;
        // Runs once for each preset whose file was really written, never for skipped, unchanged or
        // failed ones. SetInstrumentId shows its message this way.
        if (stored)
        {
            stored();
        }
        if (batch.mCountsProgress)
        {
            AdvanceProgress(step);
        }
    }
    // A preset that could not be stored keeps its error on the bar.
    if (storeFailed)
    {
        return;
    }
    // The "nothing changed" text needs a run in which no preset was stored and at least one came
    // out unchanged. With 3 unchanged and 1 stored the normal end status is shown.
    if (storedCount == 0 && unchangedCount > 0 && !batch.mUnchangedStatus.empty())
    {
        SetStatus(kWarning, batch.mUnchangedStatus);
    }
    else if (!batch.mEndStatus.empty())
    {
        SetStatus(kSuccess, batch.mEndStatus);
    }
}

// Adds or removes a text in the preset names. `isPrefix` matters for adding only: "X_" with "Bass"
// gives "X_Bass" as a prefix and "BassX_" as a suffix. Removing looks for the affix anywhere in
// the name.
void SoundDesignerModeController::SetAffix(bool isPrefix, bool add, const std::string& affix)
{
    if (affix.empty())
    {
        // Adding or removing nothing changes no name: no preset is read or stored.
        SetStatus(kWarning, "The affix is empty: no preset name changed");
        return;
    }
    BatchEdit batch;
    batch.mStartStatus = "Setting Affix";
    batch.mHonoursStop = true;
    batch.mEndStatus = "Affix Changed";
    batch.mUnchangedStatus = "No preset name holds " + affix + ": no preset name changed";
    RunBatchEdit(batch, GetPresetsToProcess(),
                 [&](PresetData& preset)
                 {
                     std::string& name = preset.id.name;
                     if (add)
                     {
                         name = isPrefix ? affix + name : name + affix;
                     }
                     else if (const std::size_t at = name.find(affix); at != std::string::npos)
                     {
                         // Erases the first occurrence only: "Lo" taken from "LoFi Lo" leaves "Fi
                         // Lo". A name without the affix is left alone, and RunBatchEdit then
                         // counts the preset as unchanged and does not store it.
                         name.erase(at, affix.size());
                     }
                     return EditOutcome::kStore;
                 });
}

// Keeps the first capital of each word and lowers the capitals after it; only a space or an
// underscore ends a word. "BASS_LINE 2" becomes "Bass_Line 2", and "LO-FI" becomes "Lo-fi",
// because the hyphen does not start a new word.
std::string SoundDesignerModeController::FormatPresetName(const std::string& name)
{
    std::string formatted;
    formatted.reserve(name.size());
    bool insideWord = false;
    for (const char c : name)
    {
        if (c == ' ' || c == '_')
        {
            insideWord = false;
            formatted += c;
        }
        else if (IsAsciiUpper(c))
        {
            formatted += insideWord ? static_cast<char>(c - 'A' + 'a') : c;
            insideWord = true;
        }
        else
        {
            // Lower-case letters do not mark the word as begun, so "iPAD" becomes "iPad". Digits,
            // punctuation and the bytes of UTF-8 characters pass through untouched, which keeps
            // multi-byte characters whole.
            formatted += c;
        }
    }
    return formatted;
}

void SoundDesignerModeController::FormatPresetNames()
{
    BatchEdit batch;
    batch.mStartStatus = "Setting AAA -> Aaa";
    batch.mHonoursStop = true;
    batch.mEndStatus = "Conversion Done";
    batch.mUnchangedStatus = "No preset name changed";
    RunBatchEdit(batch, GetPresetsToProcess(),
                 [](PresetData& preset)
                 {
                     // Formatting a formatted name gives the same name again, so presets already
                     // in this form compare equal in RunBatchEdit and are not stored.
                     preset.id.name = FormatPresetName(preset.id.name);
                     return EditOutcome::kStore;
                 });
}

void SoundDesignerModeController::SetInstrumentId(const int& instrumentId)
{
    // Copied: the caller's value may change while the task runs.
    const std::int32_t id = instrumentId;
    // Built once, as the text is the same for each preset. A negative id is kept away from the
    // table, because the cast to unsigned would turn it into a huge index; its name is then empty.
    const std::string changed =
        "Instrument ID changed to " +
        (id >= 0 ? GetInstrumentTableName(static_cast<std::uint32_t>(id)) : std::string()) +
        " - Please reload the bank";
    BatchEdit batch;
    batch.mCountsProgress = false;
    // The message comes from the `stored` callback rather than from an end status, so "changed"
    // appears only once at least one file has been written with the new id.
    RunBatchEdit(
        batch, GetPresetsToProcess(),
        [id](PresetData& preset)
        {
            preset.id.instrumentId = id;
            return EditOutcome::kStore;
        },
        [&] { SetStatus(kSuccess, changed); });
}

// Compares the instrument ids of the chosen presets as their files hold them, and leaves the
// answer in two members. mAllCalvenorPresets is set only when the ids agree, so it means something
// only together with mAllSameInstrument. An empty choice counts as all the same.
void SoundDesignerModeController::CheckSameInstrument()
{
    std::int32_t reference = 0;
    for (const PresetDataId& identity : GetPresetsToProcess())
    {
        // A preset that does not read counts as a new identity: no instrument.
        PresetData preset;
        std::string path;
        const std::int32_t id =
            ReadCataloguePreset(identity, preset, path) ? preset.id.instrumentId : 0;
        // Zero stands for "no reference yet": the first preset with another id sets the reference,
        // and the first later one that differs from it ends the check without reading the rest.
        if (reference == 0)
        {
            reference = id;
        }
        if (id != reference)
        {
            mAllSameInstrument = false;
            return;
        }
    }
    mAllSameInstrument = true;
    mAllCalvenorPresets = reference == kHostMulti;
}

void SoundDesignerModeController::ResetMacros(std::optional<int> macroIndex)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The plug-in's controller belongs to the message thread: a worker never loads into it.
        CLog::Log(kPresetCategory, LogLevel::Error,
                  "[SoundDesign] The macros are reset on the message thread only");
        SetStatus(kError, "Reset Macros runs on the message thread only");
        return;
    }
    BatchEdit batch;
    batch.mStartStatus = "Reseting Macros";
    // This concerns files that cannot be read or stored. A rebuild that the plug-in refuses does
    // not end the batch, since the edit below returns kStore either way.
    batch.mStopOnFailure = true;
    batch.mEndStatus = "Reset Macros Done";
    RunBatchEdit(batch, GetPresetsToProcess(),
                 [&](PresetData& preset)
                 {
                     // Stored whatever the reset reported: its macros are removed at least.
                     ResetPresetMacros(preset, macroIndex);
                     return EditOutcome::kStore;
                 });
}

// Strips the macros from the preset and, where they must be made anew, loads the stripped preset
// into the plug-in, lets it build them and copies the resulting state back. It returns false when
// the plug-in could not do so; the preset is then left without those macros but still in its own
// form.
bool SoundDesignerModeController::ResetPresetMacros(PresetData& preset,
                                                    std::optional<int> macroIndex)
{
    // One macro is rebuilt through the host's part 1, where the instrument's single plays; a
    // plug-in of one instrument plays the single itself and has no parts to put it in.
    const bool converted = mInstrumentId == kHostMulti && preset.id.instrumentId != kHostMulti &&
                           macroIndex.has_value();
    if (converted)
    {
        preset.ConvertPresetToCalvenorSlot(1, PresetDataId::eMode_Single);
    }
    // Part 0 is stripped in each case. In a two-part host preset with one macro chosen, parts 1
    // and 2 keep theirs, because GenerateMacros is called for these parts further down.
    preset.RemoveMacrosParameters(0, macroIndex);
    const bool twoParts = preset.id.IsTwoPartHostPreset();
    if (!(twoParts && macroIndex))
    {
        preset.RemoveMacrosParameters(1, macroIndex);
        preset.RemoveMacrosParameters(2, macroIndex);
    }
    // Removing all macros of a preset without two parts is the whole job, so the plug-in is not
    // disturbed. No conversion has to be undone here, as `converted` requires a macro index.
    if (!twoParts && !macroIndex)
    {
        return true;
    }
    // The preset is stored afterwards whatever happens here: when the plug-in cannot rebuild
    // its macros, it stays the preset it was, only without them.
    const auto refused = [&](const std::string& why)
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] ", kLoadingFailed, " ",
                  preset.id.name, ": ", why, "; its macros are not rebuilt");
        // The conversion into part 1 must be undone before leaving, or the batch would store the
        // single as a host preset.
        if (converted)
        {
            preset.ConvertCalvenorSlotToPluginSingle(1, false);
        }
        SetStatus(kError, FailedLoading(preset.id.name));
        return false;
    };
    // Loads the preset after its macros were removed, so what is read back below holds rebuilt
    // macros and not the old ones.
    if (mPresetManager == nullptr || !mPresetManager->ApplyControllerState(preset, 0))
    {
        return refused("the plug-in did not load it");
    }
    if (twoParts)
    {
        mPresetManager->GenerateMacros(1, macroIndex);
        mPresetManager->GenerateMacros(2, macroIndex);
    }
    else
    {
        for (std::int32_t part = 0; part <= 2; ++part)
        {
            mPresetManager->ReloadMacros(part, macroIndex);
        }
    }
    PresetData state = mPresetManager->GetControllerState();
    // Checks that the plug-in really holds this preset's instrument. Without this the parameters
    // of whatever it plays instead would be copied over the preset and stored.
    if (state.id.instrumentId != preset.id.instrumentId)
    {
        return refused("the plug-in plays " + state.id.ToString() + " instead");
    }
    // After a full reset of a two-part preset, the macros just generated for parts 1 and 2 are
    // taken out of the state again, as they were taken out of the preset before loading.
    if (twoParts && !macroIndex)
    {
        state.RemoveMacrosParameters(1);
        state.RemoveMacrosParameters(2);
    }
    // Has to come before the members are moved: the id is among them, and the preset must get back
    // its own instrument's id and not the host's.
    if (converted)
    {
        state.ConvertCalvenorSlotToPluginSingle(1, false);
    }
    // Only these members come from the plug-in; anything else in `preset` stays as it was read
    // from the file. `state` is a local copy that is not used afterwards, so its contents can be
    // moved.
    preset.parameters = std::move(state.parameters);
    preset.stringParameters = std::move(state.stringParameters);
    preset.id = std::move(state.id);
    preset.children = std::move(state.children);
    preset.childParts = std::move(state.childParts);
    return true;
}

void SoundDesignerModeController::RenameMacros(std::optional<int> macroIndex)
{
    BatchEdit batch;
    // The index counts from 0 and the text from 1: index 0 shows "Renaming Macros 1", and no index
    // shows "Renaming Macros All".
    batch.mStartStatus =
        "Renaming Macros " + (macroIndex ? std::to_string(*macroIndex + 1) : std::string("All"));
    batch.mStopOnFailure = true;
    batch.mInPlace = true;
    batch.mEndStatus = "Rename Macros Done";
    RunBatchEdit(batch, GetPresetsToProcess(),
                 [&](PresetData& preset)
                 {
                     preset.SetDefaultMacroNames(macroIndex);
                     return EditOutcome::kStore;
                 });
}

void SoundDesignerModeController::ReformatAllMacroNames()
{
    BatchEdit batch;
    batch.mStartStatus = "Reformat Macros Name";
    batch.mStopOnFailure = true;
    // In-place batches skip the comparison with the preset as read, so each file is written again
    // even if its macro names were already in the normal form.
    batch.mInPlace = true;
    batch.mEndStatus = "Reformat Macros Done";
    RunBatchEdit(batch, GetPresetsToProcess(),
                 [](PresetData& preset)
                 {
                     preset.NormalizeMacroNames();
                     return EditOutcome::kStore;
                 });
}

void SoundDesignerModeController::ConvertPresetsToMulti()
{
    BatchEdit batch;
    batch.mStartStatus = "Converting to Multi";
    batch.mHonoursStop = true;
    batch.mStopOnFailure = true;
    batch.mEndStatus = "Conversion Done";
    RunBatchEdit(batch, GetPresetsToProcess(),
                 [](PresetData& preset)
                 {
                     // A preset that already has the host's id is left as it is. kSkip neither
                     // stores it nor counts it as unchanged.
                     if (preset.id.instrumentId == kHostMulti)
                     {
                         return EditOutcome::kSkip;
                     }
                     preset.ConvertPresetToCalvenorSlot(1, PresetDataId::eMode_Multi);
                     return EditOutcome::kStore;
                 });
}

// Copies the effect bus parameters of one preset to the others of the choice. The choice is first
// split by name, so the base itself, and any other preset of the same name, is not among those
// edited.
void SoundDesignerModeController::DuplicateFX(const std::string& basePresetName)
{
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    PresetData base;
    std::vector<PresetDataId> others;
    for (const PresetDataId& identity : presets)
    {
        if (identity.name != basePresetName)
        {
            others.push_back(identity);
            continue;
        }
        // The last one of that name that reads is the base.
        PresetData read;
        std::string path;
        if (ReadCataloguePreset(identity, read, path))
        {
            base = std::move(read);
        }
    }
    // If no preset of that name could be read, `base` is still default-constructed, and its empty
    // name or pack shows it. Going on would copy from an empty parameter map.
    if (base.id.name.empty() || base.id.pack.empty())
    {
        SetStatus(kError, "Base Preset " + basePresetName + " not initialized");
        return;
    }
    BatchEdit batch;
    batch.mStartStatus = "Duplicate FX from " + basePresetName;
    batch.mHonoursStop = true;
    batch.mStopOnFailure = true;
    batch.mEndStatus = "Duplicate FX from " + basePresetName + ": OK";
    RunBatchEdit(batch, others,
                 [&](PresetData& preset)
                 {
                     if (preset.id.instrumentId != kHostMulti)
                     {
                         const std::string message =
                             "Preset " + preset.id.name + " must be an Calvenor preset";
                         CLog::Log(kPresetCategory, LogLevel::Warning, "[SoundDesign] ", message);
                         SetStatus(kError, message);
                         // Skipping is not a failure, so the batch goes on with the next preset in
                         // spite of mStopOnFailure.
                         return EditOutcome::kSkip;
                     }
                     // The map is ordered: the buses' values are set in name order.
                     for (auto it = base.parameters.lower_bound(kFxBusPrefix);
                          it != base.parameters.end() && it->first.rfind(kFxBusPrefix, 0) == 0;
                          ++it)
                     {
                         preset.parameters[it->first] = it->second;
                     }
                     return EditOutcome::kStore;
                 });
}

// Stores a copy of each chosen effect preset in the pack named after the variation, with the
// matching parameter value set. It has its own loop instead of RunBatchEdit because it writes to a
// new place and counts created and replaced copies.
void SoundDesignerModeController::ConvertToVariation(const std::string& variation)
{
    if (variation.empty())
    {
        SetStatus(kError, "Variation is empty.");
        return;
    }
    // A negative id would wrap to a huge number when made unsigned, so it is raised to 0 first.
    const auto instrument = static_cast<std::uint32_t>(std::max(mInstrumentId, 0));
    if (GetInstrumentCategory(instrument) != ProductTable::kEffectCategory)
    {
        SetStatus(kError, "This instrument is not an FX.");
        return;
    }
    const InstrumentVariation* entry = InstrumentVariationTable::Find(mInstrumentId);
    if (entry == nullptr || entry->flag)
    {
        SetStatus(kError,
                  "This instrument doesn't have variations or they are visible in the browser.");
        return;
    }
    const std::vector<std::string>& names = entry->variationNames;
    const auto found = std::find(names.begin(), names.end(), variation);
    if (found == names.end())
    {
        SetStatus(kError, "Variation " + variation + " is not a valid variation.");
        return;
    }
    // Spreads the variations evenly over 0 to 1 in table order: with 5 names the third has index 2
    // and gets 2 / 4 = 0.5. A single name gets 0, as the division would be by zero.
    const auto index = static_cast<std::int32_t>(found - names.begin());
    const float value =
        names.size() == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(names.size() - 1);

    std::size_t created = 0;
    std::size_t replaced = 0;
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    const std::size_t total = presets.size();
    const double step = total == 0 ? 0.0 : 1.0 / static_cast<double>(total);
    SetStatus(kWarning, "Converting to variation " + variation);
    for (const PresetDataId& identity : presets)
    {
        if (IsStopRequested())
        {
            SetStatus(kWarning, "Convertion cancelled " + CountsText(created, replaced, total));
            return;
        }
        PresetData preset;
        std::string path;
        const bool read = ReadCataloguePreset(identity, preset, path);
        if (IsStopRequested())
        {
            continue;
        }
        if (!read)
        {
            SetStatus(kError, std::string(kLoadingFailed) + " " + path + ". " +
                                  CountsText(created, replaced, total));
            return;
        }
        // Index, pack and parameter must describe the same variation. They are set before
        // SaveRoadPlace is asked, which works out the target from the changed id.
        preset.id.variationIndex = index;
        preset.id.pack = variation;
        preset.parameters[entry->parameterName] = value;

        // Stays empty when the lock is not granted; the test below then treats the preset as one
        // without a place.
        fs::path target;
        if (const MessageManagerLock lock = AcquireMessageManagerLock())
        {
            target = SaveRoadPlace(preset.id, PresetsRootLocked());
        }
        std::error_code error;
        // symlink_status looks at the entry itself and does not follow a link, so a link at the
        // target is not mistaken for the directory it points to.
        const fs::file_type type = fs::symlink_status(target, error).type();
        if (target.empty() || type == fs::file_type::directory)
        {
            // Nothing of the designer's is written over: the preset is left.
            CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] ", identity.name,
                      " is not converted: no place for its copy ", target.generic_string());
        }
        else
        {
            // An earlier copy is replaced through the save road's temporary file, never
            // deleted first.
            const bool exists = type != fs::file_type::not_found && !error;
            // ReplacePreset gets the path of the earlier copy, or an empty string when there is
            // none. A failed store raises neither counter, so the preset shows up as "left" in the
            // final counts.
            if (ReplacePreset(preset, exists ? target.generic_string() : std::string()).ok)
            {
                (exists ? replaced : created) += 1;
            }
            else
            {
                CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] ", kSavingFailed,
                          identity.name, " as ", target.generic_string());
            }
        }
        // Moves on for failed copies too, so the bar keeps pace with the presets handled and not
        // with those written.
        AdvanceProgress(step);
    }
    SetStatus(kSuccess,
              "Convert to Variation" + variation + ": OK " + CountsText(created, replaced, total));
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
