#pragma once

#include "PresetBrowser/filters/SmartFilledComponent.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class ZoomableComponent;

/**
 * The type filter ("smartfilledtypes"): each type item carries its title child and, made the
 * first time the item is decorated, a zoomable subtype filter (name + " subtypes filter " +
 * type inside name + " subtypes filter zoomable " + type), shown while the type is selected and
 * registered with the browser's subtype controller under the type name. Tab steps through the
 * types; the arrow keys go to the subtype filter of the focused type.
 * @thread message
 */
class SmartFilledTypes : public SmartFilledComponent
{
public:
    static constexpr int32_t kSubtypeZoomWidth = 750;
    static constexpr const char* kTypeSuffix =
        ": type. Use Tab to navigate through types, arrow keys to navigate through subtypes, "
        "Enter to select a filter or Escape to end filter browsing.";
    static constexpr const char* kSubtypeSuffix =
        ": subtype. Use Tab to navigate through types, arrow keys to navigate through subtypes, "
        "Enter to select a filter or Escape to end filter browsing.";

    SmartFilledTypes(const std::string& name, const FilledComponentSettings& settings);
    ~SmartFilledTypes() override;

    static std::unique_ptr<SmartFilledTypes> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    const FilledComponentSettings& GetSubtypeSettings() const { return mSubtypeSettings; }

    int32_t GetFocusedTypeIndex() const { return mFocusedType; }

    /** The zoomable and the subtype filter of a type item; null when it has none (yet). */
    ZoomableComponent* FindSubtypeZoomable(const std::string& type);
    SmartFilledComponent* FindSubtypeFilter(const std::string& type);

    bool keyPressed(const juce::KeyPress& key) override;
    void HighlightItem(int32_t index, int32_t value) override;
    void PlaceItemExtras(int32_t index) override;
    void DecorateItem(EditableButton& item, const std::string& type, bool selected,
                      bool matching) override;
    void onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component) override;

private:
    DeclarativeUI::SmartComponent* FindTitle(EditableButton& item, const std::string& type);
    void SetTitleHighlight(int32_t index, bool highlighted);

    FilledComponentSettings mSubtypeSettings;
    int32_t mFocusedType = 0;
};
} // namespace Kestavo::JuceKestavoLib
