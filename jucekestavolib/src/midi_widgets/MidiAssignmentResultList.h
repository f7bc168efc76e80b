#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "Midi/MidiConfigManager.h"
#include "Preset/IPresetManager.h"
#include "midi_widgets/MidiAssignmentRow.h"
#include "widgets/resultlist/ISRows.h"
#include "widgets/resultlist/ResultList.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Button;
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The slider attributes of a MIDI assignment list, all required but "controller-edit-mode". */
struct MidiSliderAttributes
{
    int32_t mSliderMargin = 0;
    juce::Colour mEmptyColour;
    juce::Colour mFillColour;
    juce::Colour mBorderColour;
    float mBorderThickness = 0.0f;
    juce::Colour mTextColour;
    float mBackgroundTransparency = 0.0f;
    /** The list edits the connected controller's (fallback) set. */
    bool mControllerEditMode = false;
};

/**
 * "midiassignmentresultlist": the table of the current MIDI configuration's controller
 * assignments of one set (the main set, or the controller's fallback set with
 * "controller-edit-mode"), one row per assigned slot in channel then controller order, with the
 * channel, the controller number, the parameter and its range. Channel and controller are edited
 * in place, the range is dragged, a secondary click offers absolute/relative, delete and another
 * parameter, and the "Midi Assign From List" button chooses the parameter MIDI learn assigns
 * next. Every edit goes through the manager; the rows follow its notifications, an existing
 * row's new assignment being rebuilt by timer 2 within 50 ms. @thread message
 */
class MidiAssignmentResultList : public ResultList,
                                 public SRows<MidiAssignmentRow>,
                                 public DeclarativeUI::IViewControlled,
                                 public MidiConfigManager::IListener,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public IPresetManager::IListener
{
public:
    static constexpr const char* kChooserButton = "Midi Assign From List";
    static constexpr int kReplacementTimer = 2;
    static constexpr int kReplacementPeriodMs = 50;
    static constexpr int32_t kMinMenuWidth = 200;
    static constexpr int kAbsoluteItem = 1;
    static constexpr int kRelativeItem = 2;
    static constexpr int kDeleteItem = 3;
    static constexpr int kChangeParameterItem = 4;

    /** The managers and the generator are not owned and outlive the list. */
    MidiAssignmentResultList(const std::string& name, const ResultListStyle& style,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             IPresetManager* presets, IMidiAssignmentManager* manager,
                             const MidiSliderAttributes& sliders);
    ~MidiAssignmentResultList() override;

    /** The result-list attributes, then the slider attributes; a MIDI manager is required. */
    static std::unique_ptr<MidiAssignmentResultList>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
           IPresetManager* presets, IMidiAssignmentManager* manager);

    /** From the node or its predefined style; the shared readers' errors. */
    static MidiSliderAttributes ReadSliderAttributes(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    // SmartComponent.
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;
    void NotifyShowingChanged(bool showing) override;

    // ResultList.
    void SelectRow(int32_t kind, int32_t row, int32_t x, juce::ModifierKeys modifiers) override;

    void timerCallback(int timerId) override;

    // ISRows.
    void RowsChanged() override;

    // IViewControlled: the list shows no parameter.
    void UpdateViewFromModel(int32_t /*id*/) override {}

    // MidiConfigManager::IListener.
    void OnMidiConfigChanged() override { RebuildRows(); }

    void OnFallbackMidiConfigChanged() override;
    void OnSelectedParameterChanged(int32_t paramId, bool fallbackSet) override;
    void OnMidiAssignmentChanged(int32_t paramId, int32_t cc, int32_t channel, float min, float max,
                                 bool fallbackSet) override;
    void OnMidiMinMaxChanged(int32_t cc, int32_t channel, float min, float max,
                             bool fallbackSet) override;

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // IPresetManager::IListener.
    void OnPresetManagerChanged() override;

    /** The whole list from the set's current configuration. */
    void RebuildRows();
    /** Unassigns the selected rows (main set only) and removes them. */
    void DeleteSelectedRows();
    /** The MIDI-learnable parameters of slot 0 as a menu; the chosen id, if any. */
    std::optional<int32_t> ChooseParameter();

    /** Replaces the show step of every menu of the list and of its cells (tests answer them);
        ShowMenuModally by default. */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    bool IsFallbackSet() const { return mSliders.mControllerEditMode; }

    const MidiSliderAttributes& GetSliderAttributes() const { return mSliders; }

    Button* GetChooserButton() const { return mChooserButton; }

    bool HasPendingReplacement() const { return mPending.has_value(); }

    /** The row's top in pixels. */
    int32_t RowTop(int32_t row) const;

private:
    /** A row's assignment changed while the row is shown: rebuilt by timer 2. */
    struct PendingReplacement
    {
        uint64_t mSerial = 0;
        std::unique_ptr<DeclarativeUI::IParameterController> mController;
        int32_t mChannel = -1;
        int32_t mCC = -1;
    };

    MidiAssignmentRow MakeRow(std::unique_ptr<DeclarativeUI::IParameterController> controller,
                              const MidiAssignmentConfig& config, int32_t channel, int32_t cc,
                              int32_t top);
    MidiAssignmentRow
    MakePlaceholderRow(std::unique_ptr<DeclarativeUI::IParameterController> controller);
    void PlaceSlider(MidiMinMaxSlider& slider, int32_t column, int32_t top);
    void PlaceSelectors(MidiAssignementChannel& channel, MidiAssignementCC& field, int32_t top);
    std::unique_ptr<DeclarativeUI::IParameterController> MakeController(int32_t paramId);
    int ShowMenu(const juce::PopupMenu& menu, juce::Component* target);
    int32_t FindRow(int32_t cc, int32_t channel) const;
    int32_t FindRowBySerial(uint64_t serial) const;
    void ClearSelectionAndRepaint();
    /** Hovered row reset, layout without scrolling, repaint, "ListChanged". */
    void RelayoutQuietly();
    void StopListening();

    IPresetManager* mPresets;
    IMidiAssignmentManager* mManager;
    Button* mChooserButton = nullptr;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    MidiSliderAttributes mSliders;
    std::optional<PendingReplacement> mPending;
    bool mInSelection = false;
    bool mRightClickOnSelected = false;
    uint64_t mNextSerial = 1;
    DeclarativeUI::MenuChooser mMenuChooser;
};
} // namespace Kestavo::JuceKestavoLib
