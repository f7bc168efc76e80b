#pragma once

#include "PresetBrowser/controller/UserPresetViews.h"
#include "PresetBrowser/filters/SimpleFilledComponent.h"
#include "xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class ActiveFilterList;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The strip of active filter chips above the browser's result list ("activefilterscomponent"):
 * the browser controller finds it as "Active Filters" and makes it the view of its
 * ActiveFilterList, which fills it with the names of the active filters. A chip is never shown
 * as selected; clicking it removes that filter (the chip at the clicked position, so a type and a
 * bank of the same name stay apart). The arrow keys at either end and Tab hand the keyboard to
 * the browser's search box. Clicks and focus changes do nothing until a list is attached.
 * @thread message
 */
class ActiveFiltersComponent : public SimpleFilledComponent, public IActiveFiltersView
{
public:
    static constexpr const char* kTitleSuffix =
        ": Active filter, press Enter to remove it or arrow keys to navigate through other "
        "active filters.";
    /** U+E905 of the symbol font, in UTF-8. */
    static constexpr const char* kCrossGlyph = "\xEE\xA4\x85";

    ActiveFiltersComponent(const std::string& name, const FilledComponentSettings& settings);
    ~ActiveFiltersComponent() override;

    /** The "activefilterscomponent" element: ReadAttributes, then the constructor, then the
        chips' accessibility suffix. */
    static std::unique_ptr<ActiveFiltersComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    // IActiveFiltersView.
    void SetUserPresetViews(UserPresetViews* registry) override { mViews = registry; }

    void SetActiveFilterList(ActiveFilterList* list) override { mActiveFilters = list; }

    ActiveFilterList* GetActiveFilterList() const { return mActiveFilters; }

    // SimpleFilledComponent.
    bool IsSelected(const std::string& name) override;
    void DecorateItem(EditableButton& item, const std::string& name, bool selected,
                      bool matching) override;
    /** The base's layout, then a last element without filters is hidden again. */
    void UpdateLayout() override;
    /** A chip is never shown selected: its background is "item-bg-color" always. */
    juce::Colour GetItemBackgroundColour(int32_t index, bool selected) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentFocusLost(DeclarativeUI::SmartComponent* component) override;

private:
    /** The browser view closes its panels; its search box, when shown, takes the focus (with
        its text selected when asked). False without a list or a view. */
    bool HandToSearchBox(bool selectAll);

    ActiveFilterList* mActiveFilters = nullptr;
    UserPresetViews* mViews = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
