/*
 * Decides whether and under which identity the current preset may be saved, and passes the save on
 * to the preset manager. CheckSaveTarget tests an edited name and bank and explains a refusal in
 * its message. PrepareToolbarSave picks the preset or part a toolbar save is about and turns the
 * request into a save-as where overwriting is ruled out. SavePresetWithIdentity then builds the
 * data for that part and saves it. The remaining methods answer questions about the current
 * preset, click a toggle button and build the import wildcard.
 */
#include "CLog.h"
#include "DeclarativeUI/components/SyntheticMouseEvent.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetNameRules.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <charconv>
#include <juce_gui_basics/juce_gui_basics.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kExistingPresetMessage =
    "You are trying to update to an existing preset.\nOperation not permitted.";

/** The leading decimal digits of the text (an optional sign first); 0 when there are none. */
std::int32_t ReadInstrumentText(const std::string& text)
{
    std::int32_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars accepts a minus sign but no plus sign, so a plus is stepped over first. "+12
    // x" gives 12, while "x12", an empty text and a number too large for 32 bits give 0.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    static_cast<void>(stop);
    return error == std::errc() ? value : 0;
}

// Hidden here means that the identity belongs to a playlist; such presets are exempt from the
// factory save lock below.
bool IsHidden(const PresetDataId& identity)
{
    return identity.playlistPreset != 0;
}
} // namespace

// Returns true when the save may go ahead and leaves the message untouched then; each refusal
// fills it. With two or more result rows selected only the bank move is examined, otherwise bank,
// name and clashes with other presets are tested in turn.
bool PresetBrowserController::CheckSaveTarget(const PresetInfoEdit& target,
                                              const PresetInfoEdit& current, std::string& message)
{
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    PresetDataId id;
    id.name = target.name;
    id.pack = target.packName;
    id.instrumentId = ReadInstrumentText(current.instrument);
    if (soundDesign)
        id.isFactory = true;

    const std::size_t selected =
        mBrowserView != nullptr ? mBrowserView->GetSelectedResultRows().size() : 0;
    const std::int32_t bankCode = CheckNameValidity(target.packName);

    if (selected >= 2)
    {
        // The placeholder text or an unchanged bank means that no preset is moved, so nothing can
        // clash.
        if (target.packName == "Multiple Selection" || target.packName == current.packName)
            return true;
        for (const std::string& key : current.selectedKeys)
        {
            const std::string path = GetPresetFilePathByKey(key);
            if (path.empty())
                continue;
            // Each preset keeps its own name and only the bank is replaced. A single clash, in the
            // catalogue or on disk, refuses the whole move; keys without a path are passed over.
            PresetDataId moved = GetPresetIdentityByPath(path);
            moved.pack = target.packName;
            if (soundDesign)
                moved.isFactory = true;
            if (PresetExists(moved, true) ||
                (mPresetManager != nullptr && mPresetManager->PresetFileExists(moved)))
            {
                message = "You are trying to move a multiple selection, but one of the preset is "
                          "already existing.\nOperation not permitted.";
                return false;
            }
        }
        return true;
    }

    // Bank and name are tested only when they change, so a preset that already carries an
    // irregular name can still be edited.
    if (target.packName != current.packName)
    {
        if (bankCode != eName_Valid)
        {
            message = GetNameValidityMessage("bank", bankCode);
            return false;
        }
        // The identity is a factory one only in sound design mode, where reserved bank names are
        // allowed.
        if (!id.isFactory && IsReservedBankName(target.packName))
        {
            message = "This bank name is not allowed.";
            return false;
        }
    }
    const std::int32_t nameCode = CheckNameValidity(target.name);

    if (target.name != current.name && nameCode != eName_Valid)
    {
        message = GetNameValidityMessage("preset", nameCode);
        return false;
    }
    const PresetData* currentPreset =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    const std::string currentPack = currentPreset != nullptr ? currentPreset->id.pack : "";
    const bool known = PresetExists(id, true);
    const bool fileExists = mPresetManager != nullptr && mPresetManager->PresetFileExists(id);
    // Covers a file that lies on disk but has no catalogue entry, which the later tests on known
    // would let through.
    if (fileExists && !known && target.packName != currentPack)
    {
        message = kExistingPresetMessage;
        return false;
    }
    // In sound design mode the identity was marked as factory above, so known refers to a factory
    // preset here.
    if (soundDesign && !current.allowFactoryOverwrite && known)
    {
        message = "You are trying to save a modified USER preset under a FACTORY preset with the "
                  "SAME PRESET and BANK name.\nOperation not permitted.";
        return false;
    }
    const bool isCurrent = currentPreset != nullptr && currentPreset->id.name == target.name &&
                           currentPreset->id.pack == target.packName;
    // The edited preset keeping its own name and bank is no other preset, also when another one
    // became current meanwhile (an edit saved as the next row loads).
    const bool isEdited = target.name == current.name && target.packName == current.packName;
    if (known && !isCurrent && !isEdited)
    {
        message = kExistingPresetMessage;
        return false;
    }
    return true;
}

// Returns the identity to save and adjusts the request: part becomes the part really meant, and
// saveAs is switched on, never off.
PresetDataId PresetBrowserController::PrepareToolbarSave(SaveRequest& request)
{
    if (mPresetManager == nullptr)
    {
        request.saveAs = true;
        return {};
    }
    const PresetData* current = mPresetManager->GetCurrentPreset();
    // Stands in when there is no current preset. It is declared before the reference bound to it
    // and lives as long as the function needs it.
    const PresetData empty;
    const PresetData& preset = current != nullptr ? *current : empty;
    mPresetManager->LogUsageEvent("Preset", request.part != 0 ? "Save As Part" : "Save As",
                                  preset.id.ToJson(), 1);

    PresetDataId identity = preset.id;
    std::int32_t part = request.part;
    if (identity.instrumentId == 60)
    {
        const std::size_t parts = preset.children.size();
        if (identity.mode == PresetDataId::eMode_Multi)
        {
            // Parts count from 1 and children from 0, so part 2 takes children[1]. Part 0 or a
            // part beyond the last child keeps the identity of the whole preset.
            if (part > 0 && static_cast<std::size_t>(part) <= parts)
                identity = preset.children[static_cast<std::size_t>(part) - 1];
        }
        else
        {
            // Outside multi mode the first child is what gets saved, whatever part was asked for.
            part = 1;
            if (parts >= 1)
                identity = preset.children[0];
        }
    }
    else
    {
        part = 0;
    }
    request.part = part;

    // Tested on the identity chosen above, so for a part it is the part's own factory flag that
    // counts.
    if (identity.isFactory && !mPresetManager->IsSoundDesignMode() && !IsHidden(identity))
    {
        CLog::Log("preset", LogLevel::Notice, "can t save factory preset, use save as instead");
        request.saveAs = true;
    }
    if (identity.name.empty() || identity.pack.empty())
    {
        CLog::Log("preset", LogLevel::Notice,
                  "can t save preset with no name or bank or type, use save as instead p b t ",
                  identity.ToString());
        request.saveAs = true;
    }
    return identity;
}

bool PresetBrowserController::SavePresetWithIdentity(const PresetDataId& identity,
                                                     std::int32_t part)
{
    // A negative part has to be turned away here, since the cast to unsigned below would make it a
    // huge number.
    if (mPresetManager == nullptr || part < 0)
        return false;
    const PresetData* current = mPresetManager->GetCurrentPreset();
    PresetData data;
    try
    {
        data = PresetData::BuildForPart(identity, current != nullptr ? *current : PresetData(),
                                        static_cast<unsigned>(part), 12);
    }
    catch (const std::out_of_range& error)
    {
        CLog::Log("preset", LogLevel::Error, "can t save the part: ", error.what());
        return false;
    }
    // BuildForPart decides the final identity, so name and bank are tested on its result and not
    // on the argument.
    if (data.id.name.empty() || data.id.pack.empty())
        return false;
    return mPresetManager->SaveCurrentPreset(data, part, true);
}

void PresetBrowserController::SaveFromToolbar(bool saveAs)
{
    if (mToolbar != nullptr)
        mToolbar->Save(SaveRequest{saveAs, 0});
}

bool PresetBrowserController::CanSaveCurrentPreset()
{
    return IsCurrentPresetOverwritable();
}

bool PresetBrowserController::IsCurrentPresetShown()
{
    const PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    return current != nullptr && !IsHidden(current->id);
}

bool PresetBrowserController::IsCurrentPresetOverwritable()
{
    if (mPresetManager == nullptr)
        return false;
    if (mPresetManager->IsSoundDesignMode())
        return true;
    const PresetData* current = mPresetManager->GetCurrentPreset();
    // With no current preset there is nothing to protect, so the answer is true; a factory preset
    // can be overwritten only when it belongs to a playlist.
    return current == nullptr || !current->id.isFactory || IsHidden(current->id);
}

void PresetBrowserController::ClickToggleButtonIfOff(juce::Button* button)
{
    // A button that is already on is left alone, because a further click could switch it off.
    if (button == nullptr || button->getToggleState())
        return;
    const juce::MouseEvent event = DeclarativeUI::MakeSyntheticMouseEvent(*button);
    // Through the component: a button's own mouse handlers are not public.
    juce::Component& component = *button;
    component.mouseDown(event);
    // Press and release are both sent, as JUCE buttons by default trigger their click on release.
    component.mouseUp(event);
}

void PresetBrowserController::UpdateImportFileWildcard()
{
    std::string wildcard;
    for (const std::string* extension : {&mImportExtension, &mBackupExtension})
    {
        if (extension->empty())
            continue;
        if (!wildcard.empty())
            wildcard += ";";
        // The extensions are stored without a dot: "abc" and "xyz" give "*.abc;*.xyz". An empty
        // extension adds neither an entry nor a separator.
        wildcard += "*." + *extension;
    }
    mImportWildcard = wildcard;
}
} // namespace Kestavo::JuceKestavoLib
