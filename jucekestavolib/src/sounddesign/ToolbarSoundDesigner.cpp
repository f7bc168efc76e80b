/*
 * Turns the callbacks of two child controls into controller calls. A bank choice and a refresh
 * press both end in ValidateOnValidationTab, but a bank choice must first get through SelectPack.
 * A std::exception from either step becomes an error status, followed by RefreshInfoBar to show
 * it. With a null controller both callbacks return without acting.
 */
#include "sounddesign/ToolbarSoundDesigner.h"

#include "lookandfeel/ALookAndFeel.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <exception>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
using Controller = SoundDesignerModeController;
} // namespace

ToolbarSoundDesigner::ToolbarSoundDesigner(SoundDesignerModeController* controller)
    : mController(controller)
    , mBankBox(controller)
{
    mBankBox.setTextWhenNothingSelected("Select Bank");
    mBankBox.setJustificationType(juce::Justification::centred);
    mBankBox.setLookAndFeel(&ALookAndFeel::GetInstance());
    mBankBox.addListener(this);

    mRefreshButton.setButtonText("Refresh Validation");
    mRefreshButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kRefreshColour));
    mRefreshButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(kRefreshOnColour));
    mRefreshButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    mRefreshButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    mRefreshButton.setLookAndFeel(&mLookAndFeel);
    mRefreshButton.addListener(this);

    addAndMakeVisible(mRefreshButton);
    addAndMakeVisible(mBankBox);
}

// Undoes the constructor's registrations while both children and mLookAndFeel still exist, since
// members are destroyed only after this body.
ToolbarSoundDesigner::~ToolbarSoundDesigner()
{
    mBankBox.removeListener(this);
    mBankBox.setLookAndFeel(nullptr);
    mRefreshButton.removeListener(this);
    mRefreshButton.setLookAndFeel(nullptr);
}

void ToolbarSoundDesigner::ShowRefreshButton(const juce::String& text)
{
    mRefreshButton.setVisible(true);
    // Button::setButtonText repaints only when the text changes.
    mRefreshButton.setButtonText(text);
}

void ToolbarSoundDesigner::HideRefreshButton()
{
    // Only visibility changes: the bank box keeps its half of the width.
    mRefreshButton.setVisible(false);
}

void ToolbarSoundDesigner::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::transparentBlack);
}

void ToolbarSoundDesigner::resized()
{
    // Integer division: a width of 301 gives two halves of 150 and leaves the last pixel column
    // uncovered.
    const int half = getWidth() / 2;
    mBankBox.setBounds(0, 0, half, getHeight());
    mRefreshButton.setBounds(half, 0, half, getHeight());
}

void ToolbarSoundDesigner::ValidateOnValidationTab()
{
    if (mController == nullptr || mController->GetCurrentTab() != Controller::kValidationTab)
    {
        return;
    }
    // The task captures this local pointer by value instead of the toolbar's this, so it never
    // touches the toolbar; the controller must outlive the task.
    Controller* controller = mController;
    try
    {
        controller->RunTask([controller] { controller->ValidatePack(); }, true);
    }
    catch (const std::exception& error)
    {
        // No thread for the task: nothing leaves the JUCE callback.
        controller->SetStatus(Controller::kError, error.what());
        controller->RefreshInfoBar();
    }
}

void ToolbarSoundDesigner::buttonClicked(juce::Button* button)
{
    if (button == &mRefreshButton)
    {
        ValidateOnValidationTab();
    }
}

void ToolbarSoundDesigner::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &mBankBox || mController == nullptr)
    {
        return;
    }
    try
    {
        // Selection comes before validation, so that ValidatePack starts after the new choice has
        // been made.
        mController->SelectPack(mBankBox.GetChosenName());
    }
    catch (const std::exception& error)
    {
        // The missing browser controller: shown, never out of the JUCE callback.
        mController->SetStatus(Controller::kError, error.what());
        mController->RefreshInfoBar();
        // A failed selection stops here; going on would start a validation although the chosen
        // bank was not selected.
        return;
    }
    ValidateOnValidationTab();
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
