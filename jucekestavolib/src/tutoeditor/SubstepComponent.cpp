/*
 * Ties a text box, a style box and a remove button to one text of the current step. No pointer to
 * that text is kept: each edit looks it up again through the controller by the row's index, so an
 * edit that arrives after the step lost the text changes nothing. ShowText fills the box and
 * decides whether its content may flow back into the step. A removal erases the text first and
 * then has the controller tell its observers and rebuild its selection.
 */
#include "tutoeditor/SubstepComponent.h"

#include "Tutorials/TutoBlocks.h"
#include "Utf8Text.h"
#include "lookandfeel/JuceText.h"
#include "lookandfeel/TextInputFilter.h"

namespace Kestavo::JuceKestavoLib::TutoEditor
{
namespace
{
const juce::Colour kSubstepRemoveColour(0xFF8B0000u);
} // namespace

SubstepComponent::SubstepComponent(size_t index, TutoEditorController& controller)
    : mIndex(index)
    , mController(controller)
{
    setName(ToJuceString("Substep " + std::to_string(index)));
    mEditor.setMultiLine(true, true);
    mEditor.setReturnKeyStartsNewLine(true);
    TextInputFilter::Install(mEditor, kEditableLength, {});
    mEditor.addListener(this);
    addAndMakeVisible(mEditor);
    // The kind doubles as the item id, so comboBoxChanged can store the selected id without a
    // lookup.
    for (int32_t kind = kTutoBlockHeader; kind <= kTutoBlockAboveHeader; ++kind)
    {
        mStyle.addItem(ToJuceString(GetTutoBlockKindName(kind)), kind);
    }
    mStyle.setSelectedId(kTutoBlockHeader, juce::dontSendNotification);
    mStyle.addListener(this);
    addAndMakeVisible(mStyle);
    mRemove.setButtonText(ToJuceString("Remove"));
    mRemove.setColour(juce::TextButton::buttonColourId, kSubstepRemoveColour);
    mRemove.setLookAndFeel(&mLook);
    mRemove.addListener(this);
    addAndMakeVisible(mRemove);
}

SubstepComponent::~SubstepComponent()
{
    // The button refers to mLook without owning it, so the link is cut while both still exist.
    mRemove.setLookAndFeel(nullptr);
}

void SubstepComponent::Retire()
{
    mEditor.removeListener(this);
    mStyle.removeListener(this);
    mRemove.removeListener(this);
}

void SubstepComponent::ShowText(const std::string& text)
{
    const size_t length = Utf8Length(text);
    // A text of exactly 4096 characters is still editable; with 4097 only the first 4096 are shown
    // and the note counts 1 more.
    mPreview = length > static_cast<size_t>(kEditableLength);
    mEditor.setReadOnly(mPreview);
    if (!mPreview)
    {
        // What a change notice would do, at once: JUCE's own notice of a text set with one
        // arrives later and sets the text again, over what was typed meanwhile.
        mEditor.setText(ToJuceString(text), false);
        textEditorTextChanged(mEditor);
        return;
    }
    // Never sent on: the step keeps the whole text.
    mEditor.setText(ToJuceString(std::string(Utf8Prefix(text, kEditableLength)) + "\n[... " +
                                 std::to_string(length - kEditableLength) +
                                 " more characters: too long to edit here, kept unchanged]"),
                    false);
}

void SubstepComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // At a width of 800 the editor takes 0 to 700, the style box 700 to 750 and the button 750 to
    // 800.
    mEditor.setBounds(0, 0, 7 * width / 8, height);
    mStyle.setBounds(7 * width / 8, height / 4, width / 16, height / 2);
    mRemove.setBounds(15 * width / 16, height / 4, width / 16, height / 2);
}

StepText* SubstepComponent::Text()
{
    StepController* step =
        mController.IsTutoLoaded() ? mController.GetCurrentStepController() : nullptr;
    if (step == nullptr || mIndex >= step->mTexts.size())
    {
        return nullptr;
    }
    return &step->mTexts[mIndex];
}

void SubstepComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    if (mPreview)
    {
        return;
    }
    if (StepText* text = Text())
    {
        text->mText = editor.getText().toStdString();
    }
}

void SubstepComponent::comboBoxChanged(juce::ComboBox* box)
{
    StepText* text = Text();
    // JUCE reports id 0 when no item is selected; the step then keeps its former kind.
    if (text != nullptr && box->getSelectedId() != 0)
    {
        text->mKind = box->getSelectedId();
    }
}

void SubstepComponent::buttonClicked(juce::Button* button)
{
    StepController* step =
        mController.IsTutoLoaded() ? mController.GetCurrentStepController() : nullptr;
    if (button != &mRemove || step == nullptr || mIndex >= step->mTexts.size())
    {
        return;
    }
    step->mTexts.erase(step->mTexts.begin() + static_cast<std::ptrdiff_t>(mIndex));
    // The step editor replaces this row when it is told: nothing of it is used after.
    mController.NotifyChanged();
    mController.RefreshSelection();
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
