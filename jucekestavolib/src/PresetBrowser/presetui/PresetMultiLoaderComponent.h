#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetDataId.h"
#include "PresetBrowser/presetui/SavePopupListener.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <exception>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI
class Button;
class IPresetSavePopup;
class MessagePopup;
class PresetLoaderComponent;
struct PresetData;

/** The GUI XML attributes of "presetmultiloader", read before the component is built. */
struct PresetMultiLoaderAttributes
{
    /** Rows looked for among the children ("nb-child", required). */
    std::int32_t mNbChild = 0;
    /** The word the reset confirmation names a row by ("single-type"). */
    std::string mSingleType = "single";
    /** Factory preset a reset loads into the row; empty: the part's parameters go back to their
        defaults ("reset-preset-name"). */
    std::string mResetPresetName;
};

/** One row of the multi loader, one part of the bound preset. Children are not owned. */
struct MultiLoaderRow
{
    /** Row number from 0; -1 marks an empty entry of a group table. */
    std::int32_t index = -1;
    Button* nextButton = nullptr;
    Button* previousButton = nullptr;
    Button* saveButton = nullptr;
    Button* resetButton = nullptr;
    Button* singleButton = nullptr;
    PresetLoaderComponent* loader = nullptr;
    /** The preset the row's part holds. */
    PresetDataId identity;
    DeclarativeUI::SmartComponent* groupLabel = nullptr;
    /** -1: unassigned. */
    std::int32_t group = -1;
    /** The identity's name carries a " (n)" group suffix. */
    bool nameSuffixed = false;
};

/**
 * The GUI XML element "presetmultiloader": edits the parts of the current multi preset. Each of
 * its nb-child rows n (from 1) is made of descendants found by name: the required preset loader
 * "PresetMultiLoader_Preset_Single" + n and the optional buttons "PresetMultiLoader_Button_Single",
 * "_previous", "_next", "_save", "_reset" + n and the group label "PresetMultiLoader_SC_Group" + n.
 *
 *     <presetmultiloader title="..." nb-child="3" single-type="voice" reset-preset-name="Init">
 *       ... the rows' children ...
 *     </presetmultiloader>
 *
 * Rows holding presets of the same name (and having a group label) form a group; a preset chosen
 * in a row's loader is loaded into every part of that row's group. One group is current.
 *
 * Signals: "Children_State_Changed" (row, 1 on / 0 off), "CurrentGroupChanged_PresetName" (the
 * current group's preset name with the modified marker), "CurrentGroupChanged_Id" (group + 1),
 * "SingleWasReset" (row). Slots: "presetchanged" (loader name), "presetmodified" (row),
 * "EditPreviousGroup" and "EditNextGroup" (text, unused), "SetSingleName" (name, row).
 *
 * The GUI must hold the shared "PresetSavePopup" and, when a row has a reset button, the shared
 * "MessagePopup". Bound to a processor slot: in slot 0 the rows are the current preset's parts, in
 * slot s the sub-slots of its part s. Exceptions never leave a JUCE callback, a slot or a popup
 * callback: they are logged on "gui". @thread message
 */
class PresetMultiLoaderComponent : public DeclarativeUI::SmartComponent,
                                   public DeclarativeUI::ISmartComponentListener,
                                   public IPresetManager::IListener,
                                   public SavePopupListener,
                                   public PresetMultiLoaderAttributes
{
public:
    using IntIntSignal = boost::signals2::signal<void(std::int32_t, std::int32_t)>;
    /** Shows the assign menu and returns the chosen item number (0: dismissed). */
    using MenuChooser = DeclarativeUI::MenuChooser;

    /** "nb-child" (required, an expression over the numeric constants, at most 2147483647),
        "single-type" and "reset-preset-name" (constants substituted). Throws CException. */
    static PresetMultiLoaderAttributes ReadAttributes(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    /** presetManager is not owned, may be null (nothing is bound then) and outlives the
        component; slot is the processor slot of the GUI that holds it. */
    PresetMultiLoaderComponent(const std::string& name, IPresetManager* presetManager,
                               const PresetMultiLoaderAttributes& attributes, std::int32_t slot);
    ~PresetMultiLoaderComponent() override;

    /** Finds the rows' children, once. Throws CException for a missing loader or a loader whose
        "ComponentChanged" cannot be connected. */
    void UpdateAfterChildrenLoading() override;
    /** Finds the popups, then refreshes from the current preset. Throws CException. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    /** A row's single button, group label, previous, next, save or reset button. */
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    /** A row's child that goes first is forgotten. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void OnPresetManagerChanged() override;
    /** Rebuilds the rows' identities, the groups and the current group, then the state signals. */
    void OnCurrentPresetChanged() override;
    void OnPresetPartChanged(const PresetDataId& identity, std::int32_t part,
                             std::int32_t subIndex) override;

    /** The save popup confirmed the save of row mSaveRow as `identity`. */
    void OnPresetSave(const PresetDataId& identity, bool confirmed) override;

    /** Part mSlot of the current preset when the slot names one, else the current preset's own
        identity (a default one without a current preset). */
    PresetDataId GetBoundPresetId() const;
    /** The sub-slots of part mSlot when the slot names a list of them, else the current preset's
        part identities. */
    std::vector<PresetDataId> GetBoundEntries() const;
    /** The current preset of a row's loader; a default identity for a number that is no row. */
    PresetDataId GetRowPresetId(std::int32_t row) const;

    /** Gives every row its group (by preset name among the rows with a group label) and shows
        it on the labels; the current group becomes the first row's. */
    void ComputeGroups();
    /** One entry per row, indexed by group: a copy of the group's first row (its single button
        one that is on, when there is one) or the empty entry. */
    std::vector<MultiLoaderRow> BuildGroupTable() const;
    /** "Children_State_Changed" for every row, then the current group's name and number. */
    void SendSingleStateChanged();
    /** The rows' identities into the preset manager's part list, marked modified. */
    void WriteRowsToPresetManager();
    /** Slot "presetchanged": the preset of the loader named `loaderName` into every part of its
        row's group, as one undo step. */
    void LoadIntoGroup(const std::string& loaderName);

    /** The enabled entry of the current group, else the next enabled group's from it. */
    MultiLoaderRow FindEnabledGroupEntry(const std::vector<MultiLoaderRow>& table) const;
    /** The first enabled entry of another group after `from`, wrapping; `from` itself when none.
        Null `from`: the whole table is searched; none found gives the empty entry. */
    MultiLoaderRow FindNextEnabledGroupEntry(const std::vector<MultiLoaderRow>& table,
                                             const MultiLoaderRow* from) const;
    /** Slots "EditNextGroup" and "EditPreviousGroup". */
    void EditNextGroup();
    void EditPreviousGroup();

    /** Moves row `row` to group `group` (renaming or copying its preset), as one undo step. */
    void AssignToGroup(std::int32_t row, std::int32_t group);
    /** Slot "SetSingleName": gives every part of the row's group the name. */
    void RenameGroup(const std::string& name, std::int32_t row);
    /** The reset the confirmation carries out: the reset preset, or the part's defaults. Throws
        CException without a parameter wrapper. */
    void ResetRow(std::int32_t row);
    /** Writes the collected part as a single preset file and loads it into the save row's
        group; an empty name or pack saves nothing. Then a refresh. */
    void SaveRowPreset(PresetData& preset);
    /** Slot "presetmodified": marks the preset modified for part `row`, then OnPartModified. */
    void MarkPartModified(std::int32_t row);
    /** Refreshes the modified marker on the row's group's loaders. */
    void OnPartModified(std::int32_t row);

    const std::vector<MultiLoaderRow>& GetRows() const { return mRows; }

    std::int32_t GetCurrentGroup() const { return mCurrentGroup; }

    std::int32_t GetSaveRow() const { return mSaveRow; }

    std::int32_t GetProcessorSlot() const { return mSlot; }

    IPresetSavePopup* GetSavePopup() const { return mSavePopup; }

    MessagePopup* GetMessagePopup() const { return mMessagePopup; }

    /** When set, shows the assign menu in place of JUCE's modal loop. */
    MenuChooser mAssignMenuChooser;

private:
    bool IsRow(std::int32_t row) const;
    /** The rows' click dispatch; what it throws is caught by onSmartComponentClicked. */
    void HandleClick(DeclarativeUI::SmartComponent* component);
    void ShowAssignMenu(std::int32_t row, DeclarativeUI::SmartComponent& label);
    void StepPreset(MultiLoaderRow& row, bool next);
    void ShowResetConfirmation(std::int32_t row);
    void OpenSavePopup(std::int32_t row);
    /** Makes `identity` the current preset of the row's loader without notification. */
    static void ShowOnLoader(PresetLoaderComponent& loader, const PresetDataId& identity);

    /** Runs a popup callback or slot body, logging on "gui" what it throws. */
    template <class Body> void Guarded(const char* what, Body&& body) noexcept
    {
        try
        {
            body();
        }
        catch (const std::exception& error)
        {
            LogFailure(what, error.what());
        }
        catch (...)
        {
            LogFailure(what, "unknown exception");
        }
    }

    static void LogFailure(const char* what, const char* detail) noexcept;

    IPresetManager* mPresetManager;
    IPresetSavePopup* mSavePopup = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    std::int32_t mSaveRow = -1;
    std::int32_t mSlot;
    std::vector<MultiLoaderRow> mRows;
    std::int32_t mCurrentGroup = -1;
    IntIntSignal mChildrenStateSignal;
    StringSignal mGroupNameSignal;
    StringSignal mGroupIdSignal;
    IntSignal mSingleResetSignal;
};
} // namespace Kestavo::JuceKestavoLib
