#pragma once

#include "DeclarativeUI/components/MenuChooser.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetDataId.h"

#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetMenuQueries;

/** What one menu item number stands for: a preset and the part chosen in it (0 for a preset
    item, the part number for an item of a part sub-menu, -1 for an item of "Filter"). */
struct PresetMenuEntry
{
    PresetDataId mPreset;
    std::int32_t mPart = 0;
};

/** One characteristic group of the types menu: its text ("Warm+Pad": presets having both) and
    its sub-groups' texts. */
struct PresetMenuCharacteristicGroup
{
    std::string mGroup;
    std::vector<std::string> mSubGroups;
};

/**
 * The preset menu of the preset loaders and the browser's toolbar: the catalogue's presets as a
 * tree of JUCE popup sub-menus, by pack (factory packs, then user packs), inside each pack by type
 * or subtype (or by characteristic groups), with the parts of multi presets as sub-menus. The
 * chosen item becomes mSelectedPreset and mSelectedPart; the owner decides what to do with it.
 *
 * Item number n (from 1) always stands for mEntries[n - 1], across the whole tree of one build.
 * Every catalogue read goes through the preset manager's browser controller; without one a build
 * throws std::runtime_error "The preset Browser Controller hasn't been created yet".
 *
 * Held by value by its owner; a listener of the preset manager from construction to destruction
 * (the manager must outlive it). @thread message
 */
class PresetPopupMenu : public IPresetManager::IListener
{
public:
    /** Loader modes, the values of the GUI XML's "mode". */
    enum Mode : std::int32_t
    {
        eMode_Single = 0,
        eMode_Multi = 1,
        eMode_All = 2,
    };

    /** Menu kinds of ShowPopupMenu. */
    enum Kind : std::int32_t
    {
        eKind_Packs = 0,
        eKind_Types = 1,
    };

    /** The instrument key for any instrument, and the one for the model's instrument list. */
    static constexpr std::int32_t kAnyInstrument = 105;
    static constexpr std::int32_t kInstrumentList = 60;
    /** The preset mode filter for any mode. */
    static constexpr std::int32_t kAnyMode = 2;

    /** Shows a built menu and returns the chosen item number (0: dismissed). */
    using Chooser = DeclarativeUI::MenuChooser;

    /** Registers the menu with the preset manager (not owned, may be null). */
    PresetPopupMenu(IPresetManager* presetManager, std::int32_t mode, bool displayMultiChild);
    ~PresetPopupMenu() override;

    PresetPopupMenu(const PresetPopupMenu&) = delete;
    PresetPopupMenu& operator=(const PresetPopupMenu&) = delete;

    /** The entry list is stale: emptied. */
    void OnPresetManagerChanged() override;

    /**
     * Builds the menu of a kind (BuildPopupMenu) and, with show, shows it and records the choice.
     * Result: the chosen item number; 0 when dismissed or when the number has no entry (logged);
     * -1 when show is false (only mEntries is rebuilt, the selection stays).
     */
    std::int32_t ShowPopupMenu(std::int32_t kind, bool show);

    /**
     * Empties mEntries, takes the filters from the reference identity (the current preset, or its
     * edited part of a multi-host preset) and builds the menu of a kind: 0 the packs menu, 1 the
     * types menu of every pack, any other an empty menu. Throws without a browser controller.
     */
    juce::PopupMenu BuildPopupMenu(std::int32_t kind);

    /**
     * Sets mShowAllSubtypes and mPreserveTypeOrder, and the characteristic groups from a text:
     * "|" parts the groups from the default sub-groups (";"-separated); each ";"-piece of the
     * groups is a group text followed by its "["-separated sub-groups, or the defaults when it
     * has none. An empty text gives no groups.
     */
    void ConfigureTypeMenu(bool showAllSubtypes, const std::string& groupText,
                           bool preserveTypeOrder);

    /** The catalogue text as a JUCE string: invalid UTF-8 sequences become U+FFFD. */
    static juce::String ToMenuText(const std::string& text);

    IPresetManager* mPresetManager;
    std::int32_t mMode;
    bool mDisplayMultiChild;
    std::int32_t mInstrumentFilter = kInstrumentList;
    std::int32_t mModeFilter = kAnyMode;
    bool mShowFilterMenu = true;
    bool mShowAllSubtypes = false;
    std::vector<PresetMenuCharacteristicGroup> mCharacteristicGroups;
    /** With mShowAllSubtypes false, the types expanded into their subtypes, in this order;
        written by the owner. */
    std::vector<std::string> mSubtypeTypes;
    bool mPreserveTypeOrder = false;
    PresetDataId mSelectedPreset;
    std::int32_t mSelectedPart = 0;
    std::vector<PresetMenuEntry> mEntries;
    /** Entries the "Filter" section of the last types menu added. */
    std::int32_t mFilterEntryCount = 0;
    /** Entries up to the end of the "All Presets" section of the last types menu. */
    std::int32_t mAllPresetsEntryCount = 0;
    /** The menu opens under it (its width the minimum); null: at the mouse. Not owned. */
    juce::Component* mTargetComponent = nullptr;
    /** When set, shows the menu in place of JUCE's modal loop; tests pick an item number. */
    Chooser mChooser;

private:
    struct TypeEntry
    {
        bool mTicked = false;
        std::string mSubtype;
        std::string mType;
        std::string mLabel;
    };

    /** The state one build shares between its sub-menus. */
    struct BuildState
    {
        IPresetMenuQueries& mQueries;
        std::vector<std::string> mTypesSelection;
        std::vector<std::string> mSubtypesSelection;
        bool mFiltered = false;
    };

    IPresetMenuQueries& GetQueriesOrThrow() const;
    void ApplyReferenceFilters();
    juce::PopupMenu BuildPacksMenu(BuildState& state);
    juce::PopupMenu BuildTypesMenu(BuildState& state, const std::string& pack, std::int32_t origin);
    void AddTypeEntries(BuildState& state, juce::PopupMenu& menu, const std::string& pack,
                        std::int32_t origin, const std::vector<std::string>& types);
    void AddCharacteristicGroups(BuildState& state, juce::PopupMenu& menu, const std::string& pack,
                                 std::int32_t origin);
    juce::PopupMenu BuildPresetList(BuildState& state, const std::string& pack, std::int32_t origin,
                                    const std::string& type, const std::string& subtype,
                                    const std::vector<std::string>& characteristics);
    juce::PopupMenu BuildFilterMenu(BuildState& state);
    bool IsSelectedItem(const PresetDataId& preset) const;
    std::int32_t ShowMenu(juce::PopupMenu& menu);
};
} // namespace Kestavo::JuceKestavoLib
