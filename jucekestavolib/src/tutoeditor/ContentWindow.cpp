/*
 * Keeps the tutorial editor window's content in step with its controller. The window registers as
 * an observer, and OnTutoChanged rebuilds the step items from the controller's steps, sets which
 * parts show and lays everything out again. Clicks on the three buttons go the other way, as calls
 * into the controller. The toolbar holds a reference to this window, through which it can hide the
 * step parts.
 */
#include "tutoeditor/ContentWindow.h"

#include "lookandfeel/JuceText.h"
#include "tutoeditor/TutoEditorToolbar.h"
#include "tutoeditor/TutoStepEditor.h"
#include "tutoeditor/TutoStepItem.h"

namespace Kestavo::JuceKestavoLib::TutoEditor
{
namespace
{
const juce::Colour kContentBackground(0xFF1B1B20u);
const juce::Colour kNewStepColour(0xFF008000u);
const juce::Colour kMoveColour(0xFF00008Bu);
constexpr int kItemHeight = 35;
} // namespace

ContentWindow::ContentWindow(TutoEditorController& controller)
    : mController(controller)
{
    // The toolbar gets this window half built: mStepEditor is still null, so the toolbar's
    // constructor must not call ShowStepParts().
    mToolbar = std::make_unique<TutoEditorToolbar>(controller, *this);
    mStepEditor = std::make_unique<TutoStepEditor>(controller);
    addAndMakeVisible(*mToolbar);
    addChildComponent(*mStepEditor);
    // The false keeps ownership here: mList is a member, which the viewport must not delete.
    mListViewport.setViewedComponent(&mList, false);
    mListViewport.setScrollBarThickness(5);
    addAndMakeVisible(mListViewport);
    const auto button = [this](juce::TextButton& made, const char* text, juce::Colour colour)
    {
        made.setButtonText(ToJuceString(text));
        made.setColour(juce::TextButton::buttonColourId, colour);
        made.setLookAndFeel(&mLook);
        made.addListener(this);
        addChildComponent(made);
    };
    button(mNewStep, "New Step", kNewStepColour);
    mNewStep.setColour(juce::TextButton::buttonOnColourId, kNewStepColour);
    button(mMoveUp, "Move Up", kMoveColour);
    button(mMoveDown, "Move Down", kMoveColour);
    // Registered last, because a notification runs OnTutoChanged, which uses the children made
    // above.
    controller.AddObserver(this);
}

ContentWindow::~ContentWindow()
{
    for (juce::TextButton* made : {&mNewStep, &mMoveUp, &mMoveDown})
    {
        made->setLookAndFeel(nullptr);
    }
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(kContentBackground);
}

void ContentWindow::resized()
{
    // With a width of 900 the left column is 300 wide: the viewport takes 280, the list 260 and a
    // row 240 from x 20. The buttons are 80 wide at 20, 100 and 180, and the step editor starts at
    // 300.
    const int width = getWidth();
    const int height = getHeight();
    mToolbar->setBounds(0, 0, width / 3, 30);
    mLaidOutCount = mController.GetSteps().size();
    const int count = static_cast<int>(mLaidOutCount);
    mListViewport.setBounds(0, 30, width / 3 - 20, height - 60);
    mList.setBounds(0, 30, width / 3 - 40, count * kItemHeight);
    for (size_t n = 0; n < mItems.size(); ++n)
    {
        mItems[n]->setBounds(20, kItemHeight * static_cast<int>(n), width / 3 - 60, kItemHeight);
    }
    const int buttonWidth = width / 9 - 20;
    mNewStep.setBounds(20, height - 30, buttonWidth, 30);
    mMoveUp.setBounds(width / 9, height - 30, buttonWidth, 30);
    mMoveDown.setBounds(2 * width / 9 - 20, height - 30, buttonWidth, 30);
    mStepEditor->setBounds(width / 3, 0, 2 * width / 3, height);
}

void ContentWindow::OnTutoChanged()
{
    // Only one older generation is kept: this assignment destroys the items retired by the rebuild
    // before.
    mRetired = std::move(mItems);
    mItems.clear();
    for (const std::unique_ptr<TutoStepItem>& item : mRetired)
    {
        item->setVisible(false);
        mList.removeChildComponent(item.get());
    }
    // Null when no step is current; then no item is marked.
    const StepController* current = mController.GetCurrentStepController();
    int position = 1;
    for (const StepController& step : mController.GetSteps())
    {
        mItems.push_back(
            std::make_unique<TutoStepItem>(mController, position++, step.mTitle, step.mIndex,
                                           current != nullptr && current->mIndex == step.mIndex));
        mList.addAndMakeVisible(*mItems.back());
    }
    const bool open = mController.IsTutoLoaded();
    mStepEditor->setVisible(open);
    for (juce::TextButton* made : {&mNewStep, &mMoveUp, &mMoveDown})
    {
        made->setVisible(open);
    }
    // The window's own size has not changed, so JUCE makes no call to resized() here, and the new
    // items would stay without bounds.
    resized();
}

void ContentWindow::ShowStepParts(bool visible)
{
    mStepEditor->setVisible(visible && mController.IsTutoLoaded());
    mListViewport.setVisible(visible);
}

void ContentWindow::buttonClicked(juce::Button* button)
{
    if (button == &mNewStep)
    {
        // The clicked button is a member and no list item, so the list can be rebuilt at once
        // during its click.
        mController.AddStep();
        OnTutoChanged();
    }
    else if (button == &mMoveUp)
    {
        mController.MoveCurrentStep(true);
    }
    else if (button == &mMoveDown)
    {
        mController.MoveCurrentStep(false);
    }
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
