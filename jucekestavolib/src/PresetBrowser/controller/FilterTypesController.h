#pragma once

#include "PresetBrowser/controller/SmartFilledController.h"

#include <array>

namespace Kestavo::JuceKestavoLib
{
/**
 * The types filter: the built-in types in their fixed order, merged with the subtypes filter in
 * the condition (a type with a selected subtype filters by its subtypes alone); a new single type
 * clears the subtypes selection. @thread message
 */
class FilterTypesController : public SmartFilledController
{
public:
    /** The types the browser lists, in this order; other type names are never listed. */
    static constexpr std::array<const char*, 15> kTypeOrder = {
        "Bass",           "Keys",  "Lead",          "Pad",           "Piano",
        "Electric Piano", "Organ", "Strings",       "Brass & Winds", "Drums",
        "Sequence",       "Vocal", "Sound Effects", "Custom",        "Template"};

    void SortItems(std::vector<std::string>& names) override;
    void RefreshComponents() override;
    void OnSelectionReplaced() override;
    void BuildCondition(const std::string& separator, SqlQuery& condition,
                        SqlQuery& joins) override;

    /** Whether one of the type's subtypes is selected ("All" on a subtypes list that has the
        entry does not count). */
    bool TypeHasSelectedSubtype(const std::string& type);
};
} // namespace Kestavo::JuceKestavoLib
