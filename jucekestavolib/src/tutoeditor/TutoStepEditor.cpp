#include "tutoeditor/TutoStepEditor.h"

#include "CLog.h"
#include "Tutorials/TutoBlocks.h"
#include "Tutorials/TutoZoneSelection.h"
#include "lookandfeel/JuceText.h"
#include "tutoeditor/SubstepComponent.h"
#include "tutoeditor/TutoEditorToolbar.h"
#include "tutoeditor/TutoSignalSlot.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <optional>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
namespace
{
const juce::Colour kStepEditorBackground(0xFF27272Du);
const juce::Colour kAddTextColour(0xFF008000u);
const juce::Colour kModeColour(0xFF00008Bu);
constexpr int kRowHeight = 30;
constexpr int kWarningHeight = 16;
constexpr int kTextRowHeight = 60;
constexpr int kSpacing = 5;
constexpr int kMargin = 10;
constexpr int kBottomBar = 30;
constexpr int kTextsTop = 115;
constexpr const char* kSelectComponent = "Select Component";

int TextWidth(const juce::Label& label)
{
    return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(label.getText())));
}
} // namespace

TutoStepEditor::TutoStepEditor(TutoEditorController& controller)
    : mController(controller)
{
    const auto button = [this](juce::TextButton& made, const char* text)
    {
        made.setButtonText(ToJuceString(text));
        made.setLookAndFeel(&mLook);
        made.addListener(this);
        addAndMakeVisible(made);
    };
    mTitleLabel.setText(ToJuceString("Step Title "), juce::dontSendNotification);
    addAndMakeVisible(mTitleLabel);
    mTitleEditor.addListener(this);
    addAndMakeVisible(mTitleEditor);
    addAndMakeVisible(mPresetLabel);
    button(mPresetButton, "Save current state as preloaded preset");
    for (size_t n = 0; n < mSignalButtons.size(); ++n)
    {
        button(mSignalButtons[n], kSelectComponent);
        mSignalButtons[n].setClickingTogglesState(true);
        mSlotBoxes[n].addItem(ToJuceString(GetTutoSignalSlotName(kTutoSlotSwitchOn)),
                              kTutoSlotSwitchOn);
        mSlotBoxes[n].addItem(ToJuceString(GetTutoSignalSlotName(kTutoSlotSwitchOff)),
                              kTutoSlotSwitchOff);
        mSlotBoxes[n].setSelectedId(kTutoSlotSwitchOn, juce::dontSendNotification);
        mSlotBoxes[n].addListener(this);
        addChildComponent(mSlotBoxes[n]);
    }
    mTextsViewport.setViewedComponent(&mTexts, false);
    mTextsViewport.setScrollBarThickness(5);
    addAndMakeVisible(mTextsViewport);
    button(mAddText, "Add Text");
    mAddText.setColour(juce::TextButton::buttonColourId, kAddTextColour);
    mAddText.setColour(juce::TextButton::buttonOnColourId, kAddTextColour);
    mWarningsLabel.setText(ToJuceString("Spell warnings:"), juce::dontSendNotification);
    addAndMakeVisible(mWarningsLabel);
    button(mSpell, "Check Spell");
    mWarningsViewport.setViewedComponent(&mWarningsList, false);
    mWarningsViewport.setScrollBarsShown(true, false);
    mWarningsViewport.setScrollBarThickness(4);
    addAndMakeVisible(mWarningsViewport);
    button(mComponents, "Component Selection");
    button(mZones, "Zones Editor");
    for (juce::TextButton* mode : {&mComponents, &mZones})
    {
        mode->setClickingTogglesState(true);
        mode->setColour(juce::TextButton::buttonColourId, kModeColour);
    }
    controller.AddObserver(this);
}

TutoStepEditor::~TutoStepEditor()
{
    for (juce::TextButton* made : {&mPresetButton, &mAddText, &mSpell, &mComponents, &mZones})
    {
        made->setLookAndFeel(nullptr);
    }
    for (juce::TextButton& signal : mSignalButtons)
    {
        signal.setLookAndFeel(nullptr);
    }
}

void TutoStepEditor::paint(juce::Graphics& g)
{
    g.fillAll(kStepEditorBackground);
}

void TutoStepEditor::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int buttonWidth = width / 6;
    const int titleWidth = kMargin + TextWidth(mTitleLabel);
    mTitleLabel.setBounds(kMargin, 0, titleWidth, kRowHeight);
    mTitleEditor.setBounds(titleWidth + 20, 0, 250, kRowHeight);
    mPresetLabel.setBounds((width - 250) / 2, 0, 250, kRowHeight);
    mPresetButton.setBounds(width - 250, 0, 250, kRowHeight);
    int x = 20;
    for (size_t n = 0; n < mSignalButtons.size(); ++n)
    {
        mSignalButtons[n].setBounds(x, 2 * kMargin + kRowHeight, width / 8, kRowHeight);
        mSlotBoxes[n].setBounds(x, 2 * kMargin + 2 * kRowHeight, width / 8, kRowHeight);
        x += width / 8 + kMargin;
    }
    const int textsHeight =
        static_cast<int>(static_cast<float>(height) * 0.8333333f) - 20 - kBottomBar - kTextsTop;
    mTextsViewport.setBounds(20, kTextsTop, width - 30, textsHeight);
    mTexts.setSize(width - 40, (kSpacing + kTextRowHeight) * static_cast<int>(mRows.size()));
    for (size_t n = 0; n < mRows.size(); ++n)
    {
        mRows[n]->setBounds(0, static_cast<int>(n) * (kSpacing + kTextRowHeight), width - 40,
                            kTextRowHeight);
    }
    const int warningsTop = kMargin + kTextsTop + textsHeight;
    const int warningsWidth = TextWidth(mWarningsLabel);
    mWarningsLabel.setBounds(0, warningsTop, warningsWidth, 20);
    mSpell.setBounds(warningsWidth + kMargin, warningsTop, warningsWidth, 20);
    mWarningsViewport.setBounds(0, kTextsTop + textsHeight + 20 + kMargin, width - 20,
                                height - 20 - kBottomBar - kTextsTop - textsHeight - 20);
    mWarningsList.setSize(width, static_cast<int>(mWarnings.size()) * kWarningHeight);
    for (size_t n = 0; n < mWarnings.size(); ++n)
    {
        mWarnings[n]->setBounds(0, static_cast<int>(n) * kWarningHeight, width - 40,
                                kWarningHeight);
    }
    mAddText.setBounds(0, height - kBottomBar, buttonWidth, kBottomBar);
    mComponents.setBounds(width - 2 * buttonWidth, height - kBottomBar, buttonWidth, kBottomBar);
    mZones.setBounds(width - buttonWidth, height - kBottomBar, buttonWidth, kBottomBar);
}

void TutoStepEditor::OnTutoChanged()
{
    mRetired = std::move(mRows);
    mRows.clear();
    for (const std::unique_ptr<SubstepComponent>& row : mRetired)
    {
        row->Retire();
        row->setVisible(false);
        mTexts.removeChildComponent(row.get());
    }
    StepController* step = mController.GetCurrentStepController();
    if (step != nullptr)
    {
        for (size_t n = 0; n < step->mTexts.size(); ++n)
        {
            auto row = std::make_unique<SubstepComponent>(n, mController);
            row->ShowText(step->mTexts[n].mText);
            if (step->mTexts[n].mKind != kTutoBlockTitle)
            {
                row->GetStyleBox().setSelectedId(step->mTexts[n].mKind, juce::dontSendNotification);
            }
            else
            {
                row->GetStyleBox().setSelectedId(0, juce::dontSendNotification);
            }
            mTexts.addAndMakeVisible(*row);
            mRows.push_back(std::move(row));
        }
    }
    std::string title = step != nullptr ? step->mTitle : std::string();
    title.erase(
        std::remove_if(title.begin(), title.end(), [](char c) { return c == '\r' || c == '\n'; }),
        title.end());
    mTitleEditor.setText(ToJuceString(title), false);
    if (step != nullptr)
    {
        const auto& steps = mController.GetSteps();
        size_t position = 1;
        for (auto it = steps.begin(); it != steps.end() && &*it != step; ++it)
        {
            ++position;
        }
        mTitleLabel.setText(ToJuceString("Step " + std::to_string(position) + " title "),
                            juce::dontSendNotification);
    }
    mPresetLabel.setText(step != nullptr && !step->mPreset.empty()
                             ? ToJuceString("Preload preset: " + step->mPreset)
                             : juce::String(),
                         juce::dontSendNotification);
    resized();
    RefreshSignalButtons();
}

void TutoStepEditor::RefreshSignalButtons()
{
    for (int n = 0; n < kSignals; ++n)
    {
        juce::TextButton& signal = mSignalButtons[static_cast<size_t>(n)];
        juce::ComboBox& slot = mSlotBoxes[static_cast<size_t>(n)];
        if (DeclarativeUI::SmartComponent* component = mController.GetSignalComponent(n))
        {
            signal.setButtonText(component->getName());
            const auto entry = mController.GetSignalEntries().find(n);
            slot.setSelectedId(entry != mController.GetSignalEntries().end() ? entry->second.slot
                                                                             : kTutoSlotSwitchOn,
                               juce::dontSendNotification);
            slot.setVisible(true);
        }
        else
        {
            signal.setButtonText(ToJuceString(kSelectComponent));
            slot.setVisible(false);
        }
    }
}

void TutoStepEditor::SwitchSignalButtonsOff(int except)
{
    for (int n = 0; n < kSignals; ++n)
    {
        if (n != except)
        {
            mSignalButtons[static_cast<size_t>(n)].setToggleState(false,
                                                                  juce::dontSendNotification);
        }
    }
}

void TutoStepEditor::CommitZones()
{
    StepController* step = mController.GetCurrentStepController();
    if (step == nullptr)
    {
        return;
    }
    if (const TutoZoneSelection* zones = mController.GetZoneSelection())
    {
        step->mZones = zones->GetZones();
    }
    mZones.setButtonText(ToJuceString("Zones Selection"));
    mZones.setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::buttonClicked(juce::Button* button)
{
    for (int n = 0; n < kSignals; ++n)
    {
        if (button != &mSignalButtons[static_cast<size_t>(n)])
        {
            continue;
        }
        const bool leaving = mController.GetSelectionMode() == TutoEditorController::kModeSignals &&
                             mController.GetSignalIndex() == n;
        mController.SetSelectionMode(leaving ? TutoEditorController::kModeNone
                                             : TutoEditorController::kModeSignals);
        mController.SetSignalIndex(n);
        mController.ApplySelectionMode();
        mComponents.setToggleState(false, juce::dontSendNotification);
        CommitZones();
        RefreshSignalButtons();
        SwitchSignalButtonsOff(n);
        return;
    }
    if (button == &mAddText)
    {
        if (StepController* step =
                mController.IsTutoLoaded() ? mController.GetCurrentStepController() : nullptr)
        {
            step->mTexts.push_back({kTutoBlockHeader, std::string()});
            mController.NotifyChanged();
            mController.RefreshSelection();
        }
        OnTutoChanged();
    }
    else if (button == &mPresetButton)
    {
        try
        {
            mController.LinkPresetToStep();
            OnTutoChanged();
        }
        catch (const std::exception& e)
        {
            CLog::Log("TutoEditor", LogLevel::Error, "[LinkPresetToStep] ", e.what());
            OnTutoChanged();
            mPresetLabel.setText(ToJuceString(e.what()), juce::dontSendNotification);
        }
    }
    else if (button == &mComponents)
    {
        const bool leaving =
            mController.GetSelectionMode() == TutoEditorController::kModeComponents;
        mController.SetSelectionMode(leaving ? TutoEditorController::kModeNone
                                             : TutoEditorController::kModeComponents);
        mController.SetSignalIndex(0);
        mController.ApplySelectionMode();
        SwitchSignalButtonsOff(-1);
        RefreshSignalButtons();
        CommitZones();
    }
    else if (button == &mZones)
    {
        const bool on = mZones.getToggleState();
        const bool leaving = mController.GetSelectionMode() == TutoEditorController::kModeZones;
        mController.SetSelectionMode(leaving ? TutoEditorController::kModeNone
                                             : TutoEditorController::kModeZones);
        mController.SetSignalIndex(0);
        mController.ApplySelectionMode();
        if (on)
        {
            mZones.setButtonText(ToJuceString("Save Zones"));
            mComponents.setToggleState(false, juce::dontSendNotification);
            SwitchSignalButtonsOff(-1);
            RefreshSignalButtons();
        }
        else
        {
            CommitZones();
        }
    }
    else if (button == &mSpell)
    {
        CheckSpelling();
    }
}

void TutoStepEditor::CheckSpelling()
{
    std::vector<std::string>& issues = mController.GetSpellIssues();
    issues.clear();
    for (const std::unique_ptr<SubstepComponent>& row : mRows)
    {
        mController.SpellCheckText(row->GetEditor().getText().toStdString());
    }
    mWarnings.clear();
    for (const std::string& issue : issues)
    {
        auto label = std::make_unique<juce::Label>();
        label->setFont(juce::Font(16.0f, juce::Font::plain));
        label->setText(ToJuceString(issue), juce::dontSendNotification);
        mWarningsList.addAndMakeVisible(*label);
        mWarnings.push_back(std::move(label));
    }
    resized();
    repaint();
}

void TutoStepEditor::comboBoxChanged(juce::ComboBox* box)
{
    for (int n = 0; n < kSignals; ++n)
    {
        if (box != &mSlotBoxes[static_cast<size_t>(n)])
        {
            continue;
        }
        DeclarativeUI::SmartComponent* component = mController.GetSignalComponent(n);
        const std::string text = box->getText().toStdString();
        if (component == nullptr || box->getSelectedId() == 0 || text.empty())
        {
            return;
        }
        const std::string name = component->getName().toStdString();
        StepController* step = mController.GetCurrentStepController();
        if (mController.IsTutoLoaded() && step != nullptr)
        {
            step->mSignals.erase(name);
        }
        if (const std::optional<int32_t> slot = FindTutoSignalSlot(text))
        {
            mController.SetSignalSlot(name, *slot);
        }
        return;
    }
}

void TutoStepEditor::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &mTitleEditor)
    {
        return;
    }
    const std::string title = editor.getText().toStdString();
    StepController* step =
        mController.IsTutoLoaded() ? mController.GetCurrentStepController() : nullptr;
    if (TutoEditorToolbar::IsAcceptedName(title) && step != nullptr)
    {
        step->SetTitle(title, mController.GetDocument());
        return;
    }
    editor.setText(ToJuceString(kWrongTitle), false);
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
