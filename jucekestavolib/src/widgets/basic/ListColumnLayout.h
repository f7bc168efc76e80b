#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class IParameterControllerGenerator;
} // namespace DeclarativeUI

/**
 * The layout members of one column of a list. The result lists keep them in their own column
 * records beside the column's other settings; LayoutColumnsByRatio takes any record that has
 * these six members.
 */
struct ListColumnLayout
{
    /** Column width as a fraction of the total width. */
    float mWidthRatio = 0.0f;
    /** Inset of the column's content as a fraction of the total width (0: none). */
    float mMarginRatio = 0.0f;
    /** Pixels, written by LayoutColumnsByRatio. */
    int32_t mWidth = 0;
    int32_t mX = 0;
    int32_t mInnerX = 0;
    int32_t mInnerWidth = 0;
};

/**
 * Places the columns side by side from startX: each takes totalWidth × its width ratio and
 * insets its content by totalWidth × its margin ratio, both truncated toward zero. The truncated
 * widths add up as they are: what they leave at the end of the width goes to no column.
 * @thread message
 */
template <class Columns>
void LayoutColumnsByRatio(Columns& columns, int32_t totalWidth, int32_t startX)
{
    const auto total = static_cast<float>(totalWidth);
    int32_t x = startX;
    for (auto& column : columns)
    {
        const auto width = static_cast<int32_t>(total * column.mWidthRatio);
        const auto margin = static_cast<int32_t>(total * column.mMarginRatio);
        column.mX = x;
        column.mWidth = width;
        column.mInnerX = x + margin;
        column.mInnerWidth = width - margin;
        x += width;
    }
}

/**
 * What a widget whose parameters have fixed roles binds: its role (slot) names, and the titles
 * and ids its element gives, with the generator that makes their controllers.
 */
struct ParamListDescription
{
    std::vector<std::string> mSlotNames;
    std::vector<std::string> mTitles;
    std::vector<int32_t> mIds;
    DeclarativeUI::IParameterControllerGenerator* mGenerator = nullptr;
};

/**
 * A copy of the description with the step-gate editor's six slot names in front of its own:
 * "steps", "ties", "nb-steps", "current-step", "rotate-left", "rotate-right" (slots 0 to 5 for a
 * description read from parameter attributes, which has none of its own).
 */
ParamListDescription AddTranceGateSlotNames(const ParamListDescription& description);
} // namespace Kestavo::JuceKestavoLib
