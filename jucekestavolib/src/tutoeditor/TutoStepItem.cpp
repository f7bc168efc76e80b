#include "tutoeditor/TutoStepItem.h"

#include "Utf8Text.h"
#include "lookandfeel/JuceText.h"
#include "tutoeditor/TutoEditorController.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
namespace
{
const juce::Colour kStepItemBackground(0xFF27272Du);
const juce::Colour kCurrentOutline(0xFF007491u);
const juce::Colour kHover(0xFF47474Du);
const juce::Colour kStepRemoveColour(0xFF8B0000u);
} // namespace

TutoStepItem::TutoStepItem(TutoEditorController& controller, int position, const std::string& title,
                           int32_t stepId, bool current)
    : juce::ToggleButton(ToJuceString("Step " + std::to_string(position)))
    , mController(controller)
    , mStepId(stepId)
    , mCurrent(current)
{
    setName(getButtonText());
    mNumber.setText(ToJuceString("Step " + std::to_string(position) + ": "),
                    juce::dontSendNotification);
    mTitle.setText(ToJuceString(ListedTitle(title)), juce::dontSendNotification);
    for (juce::Label* label : {&mNumber, &mTitle})
    {
        // Clicks on the texts are the item's.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    mRemove.setButtonText(ToJuceString("Remove"));
    mRemove.setColour(juce::TextButton::buttonColourId, kStepRemoveColour);
    mRemove.setColour(juce::TextButton::buttonOnColourId, kStepRemoveColour);
    mRemove.setLookAndFeel(&mRemoveLook);
    mRemove.addListener(this);
    addAndMakeVisible(mRemove);
    addListener(this);
}

TutoStepItem::~TutoStepItem()
{
    mRemove.setLookAndFeel(nullptr);
}

std::string TutoStepItem::ListedTitle(const std::string& title)
{
    std::string listed(Utf8Prefix(title, static_cast<size_t>(kTitleCharacters)));
    listed.erase(std::remove(listed.begin(), listed.end(), '\n'), listed.end());
    return listed;
}

void TutoStepItem::resized()
{
    const int y = (getHeight() - 20) / 2;
    mNumber.setBounds(20, y, 50, 20);
    mTitle.setBounds(90, y, std::min(getWidth() / 2, 400), 20);
    mRemove.setBounds(getWidth() - 70, y, 50, 20);
}

void TutoStepItem::paintButton(juce::Graphics& g, bool, bool)
{
    g.fillAll(kStepItemBackground);
    if (mHovered)
    {
        g.fillAll(kHover);
    }
    if (mCurrent)
    {
        g.setColour(kCurrentOutline);
        g.drawRect(getLocalBounds(), 2);
    }
}

void TutoStepItem::mouseEnter(const juce::MouseEvent& event)
{
    mHovered = true;
    repaint();
    juce::ToggleButton::mouseEnter(event);
}

void TutoStepItem::mouseExit(const juce::MouseEvent& event)
{
    mHovered = false;
    repaint();
    juce::ToggleButton::mouseExit(event);
}

void TutoStepItem::buttonClicked(juce::Button* button)
{
    // The controller tells the list, which replaces this item: nothing of it is used after.
    if (button == &mRemove)
    {
        mController.RemoveStep(mStepId);
    }
    else if (button == this)
    {
        mController.SelectStep(mStepId);
    }
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
