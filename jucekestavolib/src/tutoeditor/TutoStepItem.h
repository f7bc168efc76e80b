#pragma once

#include "tutoeditor/TELookAndFeel.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
class TutoEditorController;

/**
 * One step of the tutorial editor's step list: "Step n: " and the first 50 characters of its
 * title (line feeds removed) on "FF27272d", a lighter fill while the mouse is over it, a
 * "FF007491" outline when it is the current step, and a "Remove" button. A click on the item
 * makes its step current; "Remove" removes it. Both go through the controller, which then
 * rebuilds the list. @thread message
 */
class TutoStepItem : public juce::ToggleButton, private juce::Button::Listener
{
public:
    static constexpr int kTitleCharacters = 50;

    /** position: the step's place in the list from 1; stepId: its mIndex. */
    TutoStepItem(TutoEditorController& controller, int position, const std::string& title,
                 int32_t stepId, bool current);
    ~TutoStepItem() override;

    /** The title as the list shows it. */
    static std::string ListedTitle(const std::string& title);

    void resized() override;
    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    int32_t GetStepId() const { return mStepId; }

    bool IsCurrent() const { return mCurrent; }

    const juce::Label& GetNumberLabel() const { return mNumber; }

    const juce::Label& GetTitleLabel() const { return mTitle; }

    juce::TextButton& GetRemoveButton() { return mRemove; }

private:
    void buttonClicked(juce::Button* button) override;

    TutoEditorController& mController;
    int32_t mStepId;
    juce::Label mNumber;
    juce::Label mTitle;
    TELookAndFeel mRemoveLook;
    juce::TextButton mRemove;
    bool mHovered = false;
    bool mCurrent;
};
} // namespace Kestavo::JuceKestavoLib::TutoEditor
