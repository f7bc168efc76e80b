#pragma once

#include "tutoeditor/TELookAndFeel.h"
#include "tutoeditor/TutoEditorController.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
class SubstepComponent;

/**
 * The editor of the current step, on "FF27272d": its title, the preset it loads ("Save current
 * state as preloaded preset" saves the plug-in's sound for it), six signal destinations picked
 * from the plug-in's buttons with their slot, its texts (one SubstepComponent each), a spell
 * check of the texts, and the two modes: "Component Selection" (widgets clicked in the editor
 * join the step) and the zones button (the zone editor over the editor; switched off, its zones
 * are kept in the step). Rebuilt from the controller at every change. @thread message
 */
class TutoStepEditor : public juce::Component,
                       public TutoCompObserver,
                       private juce::Button::Listener,
                       private juce::ComboBox::Listener,
                       private juce::TextEditor::Listener
{
public:
    static constexpr int kSignals = TutoEditorController::kSignalButtons;
    static constexpr const char* kWrongTitle = "Wrong character in step name !";

    explicit TutoStepEditor(TutoEditorController& controller);
    ~TutoStepEditor() override;

    void OnTutoChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Label& GetTitleLabel() { return mTitleLabel; }

    juce::TextEditor& GetTitleEditor() { return mTitleEditor; }

    juce::Label& GetPresetLabel() { return mPresetLabel; }

    juce::TextButton& GetPresetButton() { return mPresetButton; }

    juce::TextButton& GetSignalButton(int index)
    {
        return mSignalButtons[static_cast<size_t>(index)];
    }

    juce::ComboBox& GetSlotBox(int index) { return mSlotBoxes[static_cast<size_t>(index)]; }

    const std::vector<std::unique_ptr<SubstepComponent>>& GetRows() const { return mRows; }

    juce::Viewport& GetTextsViewport() { return mTextsViewport; }

    juce::TextButton& GetAddTextButton() { return mAddText; }

    juce::TextButton& GetSpellButton() { return mSpell; }

    const std::vector<std::unique_ptr<juce::Label>>& GetWarnings() const { return mWarnings; }

    juce::TextButton& GetComponentsButton() { return mComponents; }

    juce::TextButton& GetZonesButton() { return mZones; }

private:
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void RefreshSignalButtons();
    void SwitchSignalButtonsOff(int except);
    void CommitZones();
    void CheckSpelling();

    TELookAndFeel mLook;
    TutoEditorController& mController;
    juce::Label mTitleLabel;
    juce::TextEditor mTitleEditor;
    juce::Label mPresetLabel;
    juce::TextButton mPresetButton;
    std::array<juce::TextButton, kSignals> mSignalButtons;
    std::array<juce::ComboBox, kSignals> mSlotBoxes;
    juce::Component mTexts;
    juce::Viewport mTextsViewport;
    std::vector<std::unique_ptr<SubstepComponent>> mRows;
    // The rows of the previous rebuild: one of them may be the one whose "Remove" caused it.
    std::vector<std::unique_ptr<SubstepComponent>> mRetired;
    juce::TextButton mAddText;
    juce::Label mWarningsLabel;
    juce::TextButton mSpell;
    juce::Component mWarningsList;
    juce::Viewport mWarningsViewport;
    std::vector<std::unique_ptr<juce::Label>> mWarnings;
    juce::TextButton mComponents;
    juce::TextButton mZones;
};
} // namespace Kestavo::JuceKestavoLib::TutoEditor
