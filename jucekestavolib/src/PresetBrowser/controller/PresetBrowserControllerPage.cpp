/*
 * Passes the current preset, browse display and MIDI state on to the hardware display and the
 * browser view. MIDI state is stored here even while no browser is attached, and the view is told
 * only when it is attached and present.
 */
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Vocabulary/ProductTable.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The preset manager's internal parameter that tells the filter mode is on.
constexpr float kFilterModeOn = 1.0f;
} // namespace

PresetDataId PresetBrowserController::SwitchToFilterMode(bool showExplorePage)
{
    // Copied before the calls below, so the identity shown and returned is the one current on
    // entry.
    const PresetDataId current = mModel.mCurrentPreset;
    if (mPresetManager != nullptr)
        mPresetManager->SetInternalParameterByIndex(kFilterModeOn);
    // In playlist mode the hardware display is left as it is.
    if (!IsPlaylistModeActive())
        HWShowPreset(current);
    if (showExplorePage && mBrowserAttached && mBrowserView != nullptr)
    {
        // Panels close first, so that the explore page opens with none of them left open.
        mBrowserView->CloseAllPanels();
        mBrowserView->OpenExplorePage();
    }
    return current;
}

void PresetBrowserController::NotifyHardwareBrowser()
{
    HWShowBrowseDisplay(GetBrowseDisplay());
}

void PresetBrowserController::RefreshHardwarePreset()
{
    HWShowCurrentPreset(false);
}

std::string PresetBrowserController::GetRelativePresetPath(const PresetDataId& identity) const
{
    return identity.GetRelativePresetPath().generic_string();
}

std::string PresetBrowserController::GetResultInstrumentName(const PresetResultRow& result) const
{
    // Tested before the cast, which would turn -1 into 4294967295.
    if (result.id.instrumentId < 0)
        return {};
    return GetInstrumentName(static_cast<std::uint32_t>(result.id.instrumentId), false);
}

void PresetBrowserController::SetMidiController(const std::string& name, bool showLinkButton)
{
    mMidiControllerName = name;
    mMidiLinkButtonShown = showLinkButton;
    if (mBrowserAttached && mBrowserView != nullptr)
        mBrowserView->ShowMidiController(name, showLinkButton);
}

void PresetBrowserController::SetMidiFocusState(std::int32_t state)
{
    mMidiFocusState = state;
    if (mBrowserAttached && mBrowserView != nullptr)
        mBrowserView->ShowMidiFocusState(state);
}
} // namespace Kestavo::JuceKestavoLib
