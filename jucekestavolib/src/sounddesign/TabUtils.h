#pragma once

#include "sounddesign/ObserverSoundDesigner.h"
#include "sounddesign/SDLookAndFeel.h"
#include "sounddesign/TypeaheadEditor.h"

#include <array>
#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;

/**
 * The Utilities tab: batch edits, filters and one parameter over the choice of presets, in rows
 * of height d = H / 32 (c = W / 5, f = W / 10, v = W / 4, q = W / 20; every size clamped to what
 * is left of the tab):
 *   0 (y 0)        affix: field, "Prefix"/"Suffix", "Add"/"Remove", "OK"
 *   1 (2d)         "AAA -> Aaa"          2 (4d)  the instrument box and "SET"
 *   4 (8d)         "Reset Macros": "All", "1" to "4"
 *   5 (10d)        "Rename Macros": "All", "1" to "4", "Reformat All"
 *   7 (13d + 4)    "Check", the parameter field (TypeaheadEditor), the operator, the value,
 *                  "GET" ("SET" for "=" and "New"), "Reset RL"
 *   9 (17d + 4)    the target variation and "Convert to variation" (shown only for an effect
 *                  whose variations the browser hides)
 *   10 (19d + 4)   the designers box ("ALL", then every factory preset's designer)
 * A white separator 2 thick runs at an eighth of the height. Rows 3 and 8 hold controls that are
 * laid out but never shown. The batch edits, the same-instrument check, the filters, the
 * parameter setting and the result list's redraw start from here; each task gets copies of the
 * control texts, and the macro reset runs at once on this thread (it loads into the plug-in).
 * Whatever an operation throws is shown as an error status. Registers with the controller's
 * observers. @thread message
 */
class TabUtils : public juce::Component,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public ObserverSoundDesigner
{
public:
    static constexpr std::uint32_t kBackground = 0xFF27272D;
    static constexpr int kSeparatorThickness = 2;
    static constexpr std::uint32_t kButtonColour = 0xFF008000;
    static constexpr std::uint32_t kCheckColour = 0xFF47464D;
    static constexpr std::uint32_t kResetResultsColour = 0xFFFFA500;
    /** The designers box's first entry, which lists every designer's presets. */
    static constexpr const char* kAllDesigners = "ALL";
    /** Get mode's value field takes these characters, at most kMaxValueLength of them. */
    static constexpr const char* kValueCharacters = "0123456789.";
    static constexpr int kMaxValueLength = 10;
    /** "SET" pressed while the instrument box shows no instrument. */
    static constexpr const char* kNoInstrumentChosen = "Please select an instrument";

    explicit TabUtils(SoundDesignerModeController* controller);
    ~TabUtils() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    /** Refills the row-8 box with the names of the choice's presets. */
    void OnPackSelected() override;

    // The controls, for the window's tests and tools.
    juce::Label& GetAffixLabel() { return mAffixLabel; }

    juce::TextEditor& GetAffixField() { return mAffixField; }

    juce::ComboBox& GetAffixPlaceBox() { return mAffixPlaceBox; }

    juce::ComboBox& GetAffixActionBox() { return mAffixActionBox; }

    juce::TextButton& GetAffixButton() { return mAffixButton; }

    juce::TextButton& GetFormatButton() { return mFormatButton; }

    juce::ComboBox& GetInstrumentBox() { return mInstrumentBox; }

    juce::TextButton& GetInstrumentButton() { return mInstrumentButton; }

    std::array<juce::TextButton, 5>& GetResetMacroButtons() { return mResetMacroButtons; }

    std::array<juce::TextButton, 5>& GetRenameMacroButtons() { return mRenameMacroButtons; }

    juce::TextButton& GetReformatButton() { return mReformatButton; }

    juce::TextButton& GetCheckButton() { return mCheckButton; }

    TypeaheadEditor& GetParameterField() { return mParameterField; }

    juce::ComboBox& GetOperatorBox() { return mOperatorBox; }

    juce::TextEditor& GetValueField() { return mValueField; }

    juce::TextButton& GetGetButton() { return mGetButton; }

    juce::TextButton& GetResetResultsButton() { return mResetResultsButton; }

    juce::Label& GetVariationLabel() { return mVariationLabel; }

    juce::ComboBox& GetVariationBox() { return mVariationBox; }

    juce::TextButton& GetVariationButton() { return mVariationButton; }

    juce::ComboBox& GetDesignersBox() { return mDesignersBox; }

    juce::ComboBox& GetPresetsBox() { return mPresetsBox; }

    juce::TextButton& GetMultiButton() { return mMultiButton; }

    juce::TextButton& GetDuplicateButton() { return mDuplicateButton; }

    /** Whether the operator box asks to set the value ("=" or "New") rather than filter. */
    bool IsSetMode() const;

private:
    /** Runs `action`; what it throws becomes an error status on the bar. */
    void Guarded(const std::function<void()>& action);
    void PressGet();
    /** A "Reset Macros" or "Rename Macros" button: its operation on its macro choice. */
    void PressMacroButton(juce::Button& button);
    /** `operation` started on the controller as a background task. */
    void StartTask(const std::function<void(SoundDesignerModeController&)>& operation);
    /** The buttons the tab listens to. */
    std::vector<juce::Button*> ListenedButtons();
    /** "GET" or "SET", and the value field's limit, for the operator's mode. */
    void ApplyOperatorMode();
    void FillInstrumentBox();
    void FillVariationRow();
    void FillDesignersBox();
    void StyleButton(juce::TextButton& button, std::uint32_t colour);

    SDLookAndFeel mLookAndFeel;
    SoundDesignerModeController* mController;

    // Row 0.
    juce::Label mAffixLabel;
    juce::TextEditor mAffixField;
    juce::ComboBox mAffixPlaceBox;
    juce::ComboBox mAffixActionBox;
    juce::TextButton mAffixButton;
    // Row 1.
    juce::Label mFormatLabel;
    juce::TextButton mFormatButton;
    // Row 2.
    juce::Label mInstrumentLabel;
    juce::ComboBox mInstrumentBox;
    juce::TextButton mInstrumentButton;
    // Row 3, never shown.
    juce::TextButton mMultiButton;
    // Row 4.
    juce::Label mResetMacrosLabel;
    std::array<juce::TextButton, 5> mResetMacroButtons;
    // Row 5.
    juce::Label mRenameMacrosLabel;
    std::array<juce::TextButton, 5> mRenameMacroButtons;
    juce::TextButton mReformatButton;
    // Rows 6 and 7.
    juce::Label mParameterLabel;
    juce::TextButton mCheckButton;
    TypeaheadEditor mParameterField;
    juce::ComboBox mOperatorBox;
    juce::TextEditor mValueField;
    juce::TextButton mGetButton;
    juce::TextButton mResetResultsButton;
    // Row 8, never shown.
    juce::Label mPresetsLabel;
    juce::ComboBox mPresetsBox;
    juce::TextButton mDuplicateButton;
    // Row 9.
    juce::Label mVariationLabel;
    juce::ComboBox mVariationBox;
    juce::TextButton mVariationButton;
    // Row 10.
    juce::Label mDesignersLabel;
    juce::ComboBox mDesignersBox;

    /** The designers box's entries, item id - 2 each (the box shows them through JUCE). */
    std::vector<std::string> mDesigners;
    bool mValueLimited = false;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
