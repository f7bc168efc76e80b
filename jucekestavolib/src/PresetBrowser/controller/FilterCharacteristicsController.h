#pragma once

#include "PresetBrowser/controller/SmartFilledController.h"

#include <map>
#include <set>

namespace Kestavo::JuceKestavoLib
{
/**
 * The characteristics filter (styles, genres, characteristics): names grouped by characteristic
 * type with one widget per type, multi-select, and a condition that joins the characteristics of
 * the presets. The selection is never pruned by a load. @thread message
 */
class FilterCharacteristicsController : public SmartFilledController
{
public:
    void RemoveFilledComponent(IFilledComponentView* component) override;
    ~FilterCharacteristicsController() override;
    void ClearFilledComponents() override;
    SqlQuery BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                             const std::string& alias, const SqlQuery& extraColumns,
                             const std::string& prefix) override;
    void LoadItems(const SqlQuery& query, bool dropVanishedSelection) override;
    void RefreshComponents() override;
    void SetHoveredIndex(std::int32_t index, std::int32_t value) override;
    std::vector<std::int32_t> GetAvailableIndices() override;
    std::vector<std::string> GetAvailableNames() override;
    std::int32_t FindNextAvailableIndex(std::int32_t index, std::int32_t step,
                                        bool clampStep) override;
    std::string GetItemAt(std::int32_t index) override;
    /** Position among the available names; 0 when absent. */
    std::int32_t IndexOf(const std::string& name) override;
    void BuildCondition(const std::string& separator, SqlQuery& condition,
                        SqlQuery& joins) override;
    /** A click in the widget of one type selects the name in that type only: "Dark" chosen
        under Characteristics does not light (or filter by) "Dark" under Styles. */
    void ToggleItemIn(const IFilledComponentView* view, const std::string& name, bool multi,
                      bool notify) override;
    /** A name chosen in given types shows selected in their widgets only; one selected
        otherwise (a chip, a search hit, a hardware controller) in every widget that lists it. */
    bool IsSelectedIn(const IFilledComponentView* view, const std::string& name) override;

    /** Registers the widget of a type ("Styles", "Genres", "Characteristics": the text after
        the last blank names the type), replacing an earlier one of that name, and fills it. */
    void RegisterTypeComponent(const TypeComponentRegistration& registration);

    std::vector<std::string> GetNamesOfType(const std::string& type) const;

    std::vector<TypeComponentRegistration> mTypeComponents;
    std::map<std::string, std::vector<std::string>> mNamesByType;
    /** The type navigation, hovering and availability work in, when it names a type with names;
        the hardware-controller code sets it. */
    std::string mCurrentType;
    /** The types a selected name was chosen in through their widgets; a name without an entry
        was selected by other roads. Entries of names no longer selected are dropped. */
    std::map<std::string, std::set<std::string>> mSelectedTypes;

private:
    /** The names of mCurrentType; null when it names no type with names. */
    const std::vector<std::string>* GetCurrentTypeNames() const;
    /** The type whose widget `view` is; empty for another widget. */
    std::string TypeOfView(const IFilledComponentView* view) const;
    /** The types the selected name was chosen in (none when it was not chosen in a widget),
        after dropping the entries of names no longer selected. */
    const std::set<std::string>* ChosenTypes(const std::string& name);
};
} // namespace Kestavo::JuceKestavoLib
