#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Button;
class Combobox;
class IPresetManager;

namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

/** One voice: the combo box whose parameter item is the voice's group and its edit button. */
struct VoiceGroupEntry
{
    /** The number of voices that existed when this one was added. */
    int32_t mIndex = 0;
    Button* mEditButton = nullptr;
    Combobox* mGroupCombobox = nullptr;
};

/**
 * A "groupvoicemanager" of the actions section: voices are assigned to groups (a group is one
 * child of the current preset, its sound settings) and one group is the edited one.
 *
 * The group of a voice lives only in its combo box's parameter: the manager reads it when it
 * needs it. Clicking a voice's combo box opens an "Assign To" menu of the groups in use and, while
 * some group is free, "Create New group", which starts the new group as a copy of the edited one
 * (IPresetManager::CopyPartParameters). Clicking an edit button makes that voice's group the
 * edited one. The edit buttons of the edited group's voices are lit, and every change of the
 * edited group is announced by "CurrentEditedGroupChanged" (int). An optional bound parameter
 * whose item index is the edited group is followed, never written.
 *
 * Groups are numbered from 0 to the number of voices - 1; the menu shows them from 1, after the
 * group prefix. @thread message
 */
class GroupVoiceManager : public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::IViewControlled
{
public:
    /** Shows the built menu with its options and returns the chosen id (0: dismissed). */
    using PopupRunner = std::function<int(juce::PopupMenu&, const juce::PopupMenu::Options&)>;

    static constexpr const char* kChangedSignal = "CurrentEditedGroupChanged";
    static constexpr const char* kMenuHeader = "Assign To";
    static constexpr const char* kNewGroupText = "Create New group";

    /**
     * Reads "nb-voices" (an expression over the numeric constants, truncated toward zero),
     * "param", "group-prefix" and the "children" voices, each a "group_component" combo box and
     * an "edit_component" button. presets may be null: "Create New group" then copies nothing.
     * Failures are CExceptions.
     */
    static std::unique_ptr<GroupVoiceManager> Create(const XmlNode* node, const std::string& name,
                                                     IPresetManager* presets,
                                                     DeclarativeUI::SShared& shared);

    /** paramId -1: no bound parameter. */
    GroupVoiceManager(const std::string& name, int32_t nbVoices, IPresetManager* presets,
                      DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~GroupVoiceManager() override;

    /** Listens to the button, then to the combo box, and appends the voice; throws once there
        are more voices than "nb-voices" (the voice stays appended). */
    void AddVoice(Combobox* combobox, Button* button);

    /** The voice's group; 0, with an error line on "parameters", for a voice index outside the
        voices or a group outside 0 .. number of voices - 1. */
    int32_t GetVoiceGroupIdx(int32_t voice);

    /** The groups of all voices, ascending. */
    std::set<int32_t> GetUsedGroups();

    /** Lights the edit buttons of the edited group's voices (by their combo boxes' raw item),
        puts the others out, then sends "CurrentEditedGroupChanged". */
    void RefreshEditButtons();

    /** The "Assign To" menu for the groups in use. */
    juce::PopupMenu BuildAssignMenu(const std::set<int32_t>& usedGroups) const;

    /** The "EditGroup1" slot: the first voice's group becomes the edited one; then the refresh,
        with or without voices. */
    void EditFirstVoiceGroup();

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* source,
                                 const juce::MouseEvent& event) override;
    void onAllGUILoaded() override;
    /** Any voice's component going forgets every voice. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // IViewControlled: the bound parameter's item index becomes the edited group.
    void UpdateViewFromModel(int32_t id) override;

    /** Tests and tools answer the menu themselves; empty: JUCE's modal menu. */
    void SetPopupRunner(PopupRunner runner) { mPopupRunner = std::move(runner); }

    void SetGroupPrefix(const std::string& prefix) { mGroupPrefix = prefix; }

    const std::string& GetGroupPrefix() const { return mGroupPrefix; }

    /** -1 until a voice's group, the bound parameter or an edit button set it. */
    int32_t GetCurrentEditedGroup() const { return mCurrentEditedGroup; }

    int32_t GetNbVoices() const { return mNbVoices; }

    const std::vector<VoiceGroupEntry>& GetVoices() const { return mVoices; }

private:
    /** Opens the menu on a voice's combo box and applies the choice. */
    void AssignFromMenu(size_t voice);
    /** The position of the voice with this combo box; -1 when there is none. */
    int32_t FindVoiceOf(const Combobox* combobox) const;

    IPresetManager* mPresetManager;
    int32_t mNbVoices;
    std::vector<VoiceGroupEntry> mVoices;
    int32_t mCurrentEditedGroup = -1;
    std::string mGroupPrefix = "G";
    PopupRunner mPopupRunner;
    boost::signals2::signal<void(int)> mCurrentEditedGroupChanged;
    // Expires with the manager: the modal menu may outlive it (the editor closed meanwhile).
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Kestavo::JuceKestavoLib
