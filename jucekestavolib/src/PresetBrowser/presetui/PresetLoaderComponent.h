#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "PresetBrowser/presetui/PresetPopupMenu.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

/**
 * The GUI XML element "presetloader": shows a preset name and opens the preset popup menu when
 * pressed. It loads nothing itself: a choice becomes its current preset (the menu's
 * mSelectedPreset and mSelectedPart), it shows that preset's name and fires "ComponentChanged"
 * with its own name, which a multi-preset loader connects to and loads from.
 *
 *     <presetloader title="..." mode="single|multi|all" display-multi-child="0|1"
 *                   display-preset-name="0|1"/>
 *
 * Signals (text): "PresetLoader_OpenPopup" with the component's name as the menu is about to
 * open; "CurrentPresetNameHovered" with the current preset's name (a multi preset's followed by
 * a blank and its part's name) on mouse enter, and the empty text on exit. Shows nothing until a
 * preset is chosen or set. @thread message
 */
class PresetLoaderComponent : public DeclarativeUI::SmartComponent
{
public:
    /**
     * Reads "mode" ("single" 0, "multi" 1, "all" 2; absent or anything else 2),
     * "display-multi-child" and "display-preset-name" (boolean texts, default true; another
     * value throws the boolean reader's CException). The preset manager is not owned, may be
     * null (the menu then cannot be built) and outlives the component.
     */
    static std::unique_ptr<PresetLoaderComponent>
    Create(const XmlNode* node, const std::string& name, IPresetManager* presetManager);

    PresetLoaderComponent(const std::string& name, IPresetManager* presetManager, std::int32_t mode,
                          bool displayMultiChild);
    ~PresetLoaderComponent() override;

    /** Hover texts only: the smart component's own enter and exit handling does not run. */
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /** Unless disabled: "PresetLoader_OpenPopup", the smart component's own handling, the packs
        menu, and a choice made current with notification. What a build throws is logged on
        "gui" and changes nothing. */
    void mouseDown(const juce::MouseEvent& event) override;
    /** The overlay layer (the drawable's foreground) takes the disabled colour while disabled,
        transparent white otherwise; its repaint handler is told only when the colour changes. */
    void enablementChanged() override;

    /** Makes `identity` the current preset (the part stays), shows its name when names are
        displayed, and with `notify` fires "ComponentChanged" (when it exists) with the name. */
    void SetPreset(const PresetDataId& identity, bool notify);

    /** Appends the preset manager's modified marker to the shown name unless it already ends in
        it; a shown name is never shortened here. */
    void RefreshModifiedMarker();

    /** The current preset's name, with a multi preset's part name after a blank. */
    std::string GetHoveredText() const;

    PresetPopupMenu& GetPresetMenu() { return mPresetMenu; }

    bool GetDisplayPresetName() const { return mDisplayPresetName; }

    void SetDisplayPresetName(bool display) { mDisplayPresetName = display; }

private:
    IPresetManager* mPresetManager;
    bool mDisplayPresetName = true;
    // Declared before the signals: the destructor releases the signals, then the menu.
    PresetPopupMenu mPresetMenu;
    StringSignal mOpenPopupSignal;
    StringSignal mNameHoveredSignal;
};
} // namespace Kestavo::JuceKestavoLib
