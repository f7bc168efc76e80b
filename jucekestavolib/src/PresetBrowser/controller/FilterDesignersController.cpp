/*
 * Orders and thins out the sound-designer names by how many presets each designer has. LoadItems
 * refills mPresetCounts with a catalogue query of its own before it hands over to the base load,
 * and SortItems reads those counts, so sorting works from the state of the latest load.
 */
#include "PresetBrowser/controller/FilterDesignersController.h"

#include "PresetBrowser/controller/PresetBrowserController.h"

#include <algorithm>
#include <charconv>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** (designer, count), both non-null; a count that is not a number counts as 0. */
int DesignerCountRowCallback(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr || columnCount < 2 || texts[0] == nullptr || texts[1] == nullptr)
        return 0;
    std::int32_t count = 0;
    const std::string_view text(texts[1]);
    // from_chars takes a numeric prefix, so "12x" counts as 12; text without leading digits, or a
    // value beyond 32 bits, ends as 0.
    if (std::from_chars(text.data(), text.data() + text.size(), count).ec != std::errc())
        count = 0;
    static_cast<std::vector<std::pair<std::string, std::int32_t>>*>(data)->emplace_back(texts[0],
                                                                                        count);
    return 0;
}
} // namespace

void FilterDesignersController::LoadItems(const SqlQuery& query, bool dropVanishedSelection)
{
    // Cleared even without a browser controller; with no counts, SortItems leaves the names as
    // they came.
    mPresetCounts.clear();
    if (mBrowserController != nullptr)
    {
        mBrowserController->mModel.mCatalogue.execute(
            SqlQuery("SELECT sd.name, count(pi.key_id) FROM Sound_Designers sd JOIN Preset_Id pi "
                     "ON pi.sound_designer = sd.key_id GROUP BY sd.name ORDER BY "
                     "count(pi.key_id) DESC"),
            &DesignerCountRowCallback, &mPresetCounts);
    }
    SmartFilledController::LoadItems(query, dropVanishedSelection);
}

void FilterDesignersController::SortItems(std::vector<std::string>& names)
{
    // With counts (A, 40), (B, 15), (C, 14) and names C, D, B, A the result is A, B, D: C is
    // counted but below the minimum, D has no count.
    std::vector<std::string> ordered;
    for (const auto& [designer, count] : mPresetCounts)
    {
        if (count >= kMinimumPresets &&
            std::find(names.begin(), names.end(), designer) != names.end())
            ordered.push_back(designer);
    }
    for (const std::string& name : names)
    {
        const bool counted =
            std::any_of(mPresetCounts.begin(), mPresetCounts.end(),
                        [&name](const auto& entry) { return entry.first == name; });
        if (!counted)
            ordered.push_back(name);
    }
    names = std::move(ordered);
}
} // namespace Kestavo::JuceKestavoLib
