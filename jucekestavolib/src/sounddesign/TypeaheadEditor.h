#pragma once

#include "sounddesign/ObserverSoundDesigner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;
class TypeaheadPopupMenu;

/**
 * The Utilities tab's parameter field: a text field that offers the parameter names of the
 * instrument of the choice while the user types. A press in it reads the names (the preset
 * manager's parameters of processor slot 1) once "Check" found one instrument for the whole
 * choice, else shows the check message; every text change lists the names that contain the text
 * (compared with A to Z lower-cased) in a popup below the field, 2.5 times its width and one row
 * per match up to 15. Down moves into the popup, Return or a click there puts the name into the
 * field. The popup closes on a choice, on a text without matches, on a press outside the field,
 * when the field loses the focus to anything but the popup, and when another process's window
 * becomes the active one (checked every 200 ms); it goes with the editor. @thread message
 */
class TypeaheadEditor : public juce::Component,
                        public juce::TextEditor::Listener,
                        public juce::KeyListener,
                        public juce::Timer,
                        public ObserverSoundDesigner
{
public:
    static constexpr const char* kCheckMessage =
        "Press Check ! The instrument must be the same for all presets";
    static constexpr int kCheckPeriodMs = 200;
    static constexpr int kMaxVisibleRows = 15;
    /** The processor slot whose parameters are offered. */
    static constexpr std::int32_t kSlotIndex = 1;

    /** Registers with the controller's observers (never removed: the tab goes before it). */
    explicit TypeaheadEditor(SoundDesignerModeController* controller);
    ~TypeaheadEditor() override;

    using juce::Component::keyPressed;

    juce::TextEditor& GetTextField() { return mTextField; }

    /** The open popup; null when closed. */
    TypeaheadPopupMenu* GetPopup() const { return mPopup.get(); }

    const std::vector<std::string>& GetNames() const { return mNames; }

    const std::vector<std::string>& GetMatches() const { return mMatches; }

    /** Removes the popup from the screen (it is deleted at the next message), stops the check
        timer and the desktop-wide press listening. */
    void ClosePopup();

    /** Whether the editor listens to every press on the desktop (while the popup is open). */
    bool IsListeningToTheDesktop() const { return mListeningToDesktop; }

    void mouseDown(const juce::MouseEvent& event) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void timerCallback() override;
    /** On the Utilities tab, once one instrument was found: the first preset of the choice is
        loaded when the current preset has another name, so that the names offered are its
        instrument's. */
    void OnTaskFinished(const std::int32_t& currentTab) override;

private:
    /** The names anew (the press's first step). */
    void ReadNames();
    /** The names offered, and their lower-cased forms that the typed text is looked up in. */
    void SetNames(std::vector<std::string> names);
    /** The matches of the field's text, and the popup opened, placed or closed. */
    void UpdateMatches();
    /** Puts the name into the field without a change notification and closes the popup. */
    void Choose(const std::string& name);
    /** Whether the component is the popup or inside it, or inside one just closed. */
    bool IsInsidePopup(const juce::Component* component) const;

    std::vector<std::string> mMatches;
    std::unique_ptr<TypeaheadPopupMenu> mPopup;
    std::vector<std::string> mNames;
    /** mNames with A to Z lower-cased, in the same order. */
    std::vector<std::string> mLowerNames;
    /** How often each byte occurs in the starts of mLowerNames. */
    std::array<std::size_t, 256> mByteCounts{};
    juce::TextEditor mTextField;
    SoundDesignerModeController* mController;
    std::string mCheckMessage = kCheckMessage;
    /** Closed popups, kept until the next message: one may be closing from inside its own
        event handling. */
    std::vector<std::unique_ptr<TypeaheadPopupMenu>> mClosedPopups;
    bool mListeningToDesktop = false;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
