#pragma once

#include "tutoeditor/TELookAndFeel.h"
#include "tutoeditor/TutoEditorController.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
class TutoEditorToolbar;
class TutoStepEditor;
class TutoStepItem;

/**
 * The tutorial editor window's content on "FF1b1b20": on the left third the toolbar, the step
 * list (one TutoStepItem per step, rebuilt at every change of the controller) and "New Step",
 * "Move Up" and "Move Down"; on the right two thirds the step editor. The step editor and the
 * three buttons show only while a tutorial is open; the toolbar hides the step editor and the
 * list while it asks for a name or a confirmation. @thread message
 */
class ContentWindow : public juce::Component,
                      public TutoCompObserver,
                      private juce::Button::Listener
{
public:
    explicit ContentWindow(TutoEditorController& controller);
    ~ContentWindow() override;

    void OnTutoChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The step editor and the step list shown or hidden (the toolbar's prompt rows). */
    void ShowStepParts(bool visible);

    TutoEditorToolbar& GetToolbar() const { return *mToolbar; }

    TutoStepEditor& GetStepEditor() const { return *mStepEditor; }

    const std::vector<std::unique_ptr<TutoStepItem>>& GetItems() const { return mItems; }

    juce::Viewport& GetListViewport() { return mListViewport; }

    juce::TextButton& GetNewStepButton() { return mNewStep; }

    juce::TextButton& GetMoveUpButton() { return mMoveUp; }

    juce::TextButton& GetMoveDownButton() { return mMoveDown; }

private:
    void buttonClicked(juce::Button* button) override;

    TELookAndFeel mLook;
    TutoEditorController& mController;
    std::unique_ptr<TutoEditorToolbar> mToolbar;
    std::unique_ptr<TutoStepEditor> mStepEditor;
    juce::Component mList;
    juce::Viewport mListViewport;
    std::vector<std::unique_ptr<TutoStepItem>> mItems;
    // The items of the previous list: one of them may be the one whose click rebuilt it.
    std::vector<std::unique_ptr<TutoStepItem>> mRetired;
    juce::TextButton mNewStep;
    juce::TextButton mMoveUp;
    juce::TextButton mMoveDown;
    size_t mLaidOutCount = 0;
};
} // namespace Kestavo::JuceKestavoLib::TutoEditor
