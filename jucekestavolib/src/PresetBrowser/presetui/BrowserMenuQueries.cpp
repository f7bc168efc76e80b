/*
 * Answers the preset menu's catalogue reads by passing them to the browser controller that the
 * preset manager owns. Nothing is cached: each read fetches the controller again, so one installed
 * later through SetPresetBrowserController is used from the next read on. The manager's accessor
 * throws when there is no controller, which is why PresetManagerBase hands this object out only
 * while it has one.
 */
#include "PresetBrowser/presetui/BrowserMenuQueries.h"

#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"

namespace Kestavo::JuceKestavoLib
{
std::vector<PresetDataId> BrowserMenuQueries::GetPresets(std::int32_t mode,
                                                         std::int32_t instrumentKey)
{
    return mManager.GetPresetBrowserControllerOrThrow().GetPresets(mode, instrumentKey);
}

std::vector<PresetDataId> BrowserMenuQueries::GetPresetsByTypesAndPacks(
    std::int32_t mode, const std::string& pack, std::int32_t factory, const std::string& type,
    std::int32_t instrumentKey, const std::string& subtype,
    const std::vector<std::string>& characteristics, bool useInstrumentList)
{
    return mManager.GetPresetBrowserControllerOrThrow().GetPresetsByTypesAndPacks(
        mode, pack, factory, type, instrumentKey, subtype, characteristics, useInstrumentList);
}

std::vector<std::string> BrowserMenuQueries::GetAvailableTypes(std::int32_t mode,
                                                               const std::string& pack,
                                                               std::int32_t factory,
                                                               std::int32_t instrumentKey)
{
    return mManager.GetPresetBrowserControllerOrThrow().GetAvailableTypes(mode, pack, factory,
                                                                          instrumentKey);
}

std::vector<std::string> BrowserMenuQueries::GetPackNames(std::int32_t factory, std::int32_t mode,
                                                          std::int32_t instrumentKey)
{
    return mManager.GetPresetBrowserControllerOrThrow().GetPackNames(factory, mode, instrumentKey);
}

bool BrowserMenuQueries::HasActiveFilters() const
{
    return mManager.GetPresetBrowserControllerOrThrow().HasActiveFilters();
}

std::vector<std::string> BrowserMenuQueries::GetTypesSelection() const
{
    // Taken from the types list's own controller, not from the catalogue, so it gives what is
    // selected now, whatever mode or instrument key the menu is built for.
    return mManager.GetPresetBrowserControllerOrThrow().mTypesController.GetSelection();
}

std::vector<std::string> BrowserMenuQueries::GetSubtypesSelection() const
{
    return mManager.GetPresetBrowserControllerOrThrow().mSubtypesController.GetSelection();
}

std::int32_t BrowserMenuQueries::GetResultsMode() const
{
    return mManager.GetPresetBrowserControllerOrThrow().mModel.mResultsMode;
}

// Returns the model's own list, not a copy. The reference must not be kept across a change of the
// result list or a replacement of the controller; a caller that needs the rows longer copies them.
const std::vector<PresetResultRow>& BrowserMenuQueries::GetResultRows() const
{
    return mManager.GetPresetBrowserControllerOrThrow().mModel.mResultRows;
}
} // namespace Kestavo::JuceKestavoLib
