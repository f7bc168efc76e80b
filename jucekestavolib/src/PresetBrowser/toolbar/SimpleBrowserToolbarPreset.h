#pragma once

#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The preset toolbar of GUIs without the full browser: a click on the preset button opens a quick
 * filter menu that restricts the results (and so the steps) to all presets, one bank or one type,
 * and, with "inline-delete", offers to delete the current preset. Everything else is the main
 * toolbar's. @thread message
 */
class SimpleBrowserToolbarPreset : public BrowserToolbarPreset
{
public:
    /** The item id of "Delete current". */
    static constexpr int kDeleteItem = -1;

    using BrowserToolbarPreset::BrowserToolbarPreset;

    void OpenPresetMenu() override;

    /** The menu: "ALL" (1), then the "Banks" and "Types" submenus numbered from 2, then
        "Delete current" (kDeleteItem) with "inline-delete". Fills the two lists shown. */
    juce::PopupMenu BuildQuickFilterMenu(std::vector<std::string>& banks,
                                         std::vector<std::string>& types);
    /** Acts on a chosen item of the menu built with these lists. */
    void HandleQuickFilterChoice(int chosen, const std::vector<std::string>& banks,
                                 const std::vector<std::string>& types);
    /** Asks before deleting the toolbar's preset (refuses a factory one outside sound design). */
    void ConfirmDeleteCurrent();

    /** 0 all presets, 1 one bank, 2 one type: the kind of filter the menu set last. */
    std::int32_t mFilterMode = 0;
};
} // namespace Kestavo::JuceKestavoLib
