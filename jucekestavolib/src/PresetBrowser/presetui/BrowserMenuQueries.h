#pragma once

#include "PresetBrowser/presetui/IPresetMenuQueries.h"

namespace Kestavo::JuceKestavoLib
{
class PresetManagerBase;

/**
 * The menu's catalogue reads answered by the browser controller a preset manager owns: its
 * preset, type and pack queries, its types and subtypes lists' selections, its active-filter test
 * and its model's result list. Each read throws std::runtime_error while the manager has no
 * browser controller. The manager outlives it. @thread message
 */
class BrowserMenuQueries : public IPresetMenuQueries
{
public:
    explicit BrowserMenuQueries(const PresetManagerBase& manager)
        : mManager(manager)
    {
    }

    std::vector<PresetDataId> GetPresets(std::int32_t mode, std::int32_t instrumentKey) override;
    std::vector<PresetDataId> GetPresetsByTypesAndPacks(
        std::int32_t mode, const std::string& pack, std::int32_t factory, const std::string& type,
        std::int32_t instrumentKey, const std::string& subtype,
        const std::vector<std::string>& characteristics, bool useInstrumentList) override;
    std::vector<std::string> GetAvailableTypes(std::int32_t mode, const std::string& pack,
                                               std::int32_t factory,
                                               std::int32_t instrumentKey) override;
    std::vector<std::string> GetPackNames(std::int32_t factory, std::int32_t mode,
                                          std::int32_t instrumentKey) override;
    bool HasActiveFilters() const override;
    std::vector<std::string> GetTypesSelection() const override;
    std::vector<std::string> GetSubtypesSelection() const override;
    std::int32_t GetResultsMode() const override;
    const std::vector<PresetResultRow>& GetResultRows() const override;

private:
    const PresetManagerBase& mManager;
};
} // namespace Kestavo::JuceKestavoLib
