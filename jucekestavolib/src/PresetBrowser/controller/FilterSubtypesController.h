#pragma once

#include "PresetBrowser/controller/SmartFilledController.h"

#include <utility>

namespace Kestavo::JuceKestavoLib
{
/**
 * The subtypes filter: subtypes grouped by their type, one widget per type, and navigation inside
 * the subtypes of the selected type (the first selected name of the types filter). Works with the
 * types filter of the same browser controller. Empty names are not items. @thread message
 */
class FilterSubtypesController : public SmartFilledController
{
public:
    FilterSubtypesController();
    /** Detaches itself from the registered subtype widgets too. */
    ~FilterSubtypesController() override;

    void RemoveFilledComponent(IFilledComponentView* component) override;
    void ClearFilledComponents() override;
    /** The items as the base loads them, then the subtypes of each type from the same query
        with the type's name (" , t.name " before " FROM Preset_Id pi"). */
    void LoadItems(const SqlQuery& query, bool dropVanishedSelection) override;
    void RefreshComponents() override;
    void SetHoveredIndex(std::int32_t index, std::int32_t value) override;
    std::vector<std::int32_t> GetAvailableIndices() override;
    std::int32_t FindNextAvailableIndex(std::int32_t index, std::int32_t step,
                                        bool clampStep) override;
    std::string GetItemAt(std::int32_t index) override;

    /** Registers the widget of a type, replacing (and taking out of its parent) an earlier one
        of that type, and fills it. */
    void RegisterTypeComponent(const TypeComponentRegistration& registration);

    /** The type's subtypes ("All" first when the list has the entry); empty for an unknown
        type. */
    std::vector<std::string> GetSubtypesOfType(const std::string& type) const;

    std::vector<TypeComponentRegistration> mTypeComponents;
    /** In the order the types first appeared in the last load; never holds "All". */
    std::vector<std::pair<std::string, std::vector<std::string>>> mSubtypesByType;

private:
    /** The first selected type of the types filter; empty when none or without a browser. */
    std::string GetSelectedType() const;
};
} // namespace Kestavo::JuceKestavoLib
