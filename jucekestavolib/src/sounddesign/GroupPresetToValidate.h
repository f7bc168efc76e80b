#pragma once

#include "Preset/PresetIssue.h"
#include "sounddesign/SDLookAndFeel.h"

#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;
class TabPresetValidator;

/**
 * The issues of one kind on the Validation tab: the collapse toggle, the title (the kind's name
 * and its count), "Fix All" when the kind can be fixed in sound-design mode (its help text on
 * the information bar while the pointer is over it), and the list, one LinePresetToValidate a
 * row. One row is selected in the whole tab at most. Holds a copy of its issues; the tab
 * rebuilds its groups after every task and fix. @thread message
 */
class GroupPresetToValidate : public juce::Component,
                              public juce::ListBoxModel,
                              public juce::Button::Listener
{
public:
    static constexpr int kFixAllWidth = 40;
    static constexpr int kTitleHeight = 20;
    static constexpr int kMargin = 5;
    static constexpr int kRowHeight = 25;
    static constexpr int kToggleSize = 12;
    /** The highest kind that "Fix All" and "Fix" repair. */
    static constexpr PresetIssueKind kLastFixableKind = 16;
    static constexpr std::uint32_t kFixAllColour = 0xFF008000;
    static constexpr std::uint32_t kOutlineColour = 0xFF808080;
    static constexpr std::uint32_t kListColour = 0xFF27272D;
    static constexpr int kScrollBarThickness = 10;

    /** `width` and `height`: what the tab gives (its width less the margins, half its height);
        the group takes width - 20 and a height for its rows, at most about half the given
        height. Fixes are offered when `canFix` and the sound-design marker file exists. */
    GroupPresetToValidate(PresetIssueKind kind, std::vector<PresetIssue> issues, bool canFix,
                          SoundDesignerModeController* controller, float width, float height,
                          TabPresetValidator* tab);
    ~GroupPresetToValidate() override;

    /** Called after the toggle changed the group's height: the tab lays its groups out again. */
    std::function<void()> mOnResize;

    /** The kind's name (GetPresetIssueTitle); empty for a kind without one. */
    static std::string KindName(PresetIssueKind kind);

    PresetIssueKind GetKind() const { return mKind; }

    const std::vector<PresetIssue>& GetIssues() const { return mIssues; }

    bool CanFix() const { return mCanFix; }

    /** "[HELP] " + what "Fix All" does to the kind's presets (FixDescription), and, in
        sound-design mode, that each fixed preset is stored into the factory tree (the save
        road of that mode files every preset as a factory one); empty for
        kinds without a fix. */
    const std::string& GetHelpText() const { return mHelpText; }

    /** What the repair of a fixable kind (0 to kLastFixableKind) does, the library's bulk
        repair texts for kinds 10 to 14; none for any other kind. */
    static std::optional<std::string> FixDescription(PresetIssueKind kind);

    /** The note of the help text in sound-design mode. */
    static constexpr const char* kFactoryTreeNote =
        " In sound-design mode: stored as a factory preset.";

    juce::ListBox& GetList() { return mList; }

    juce::ToggleButton& GetToggle() { return mToggle; }

    juce::TextButton& GetFixAllButton() { return mFixAll; }

    juce::Label& GetTitle() { return mTitle; }

    /** A label's press: selects the row by the modifier keys. */
    void SelectRow(int row, juce::ModifierKeys modifiers);
    /** Clears this group's selection (another group's row was selected). */
    void DeselectAll();
    /** A label's double click: the browser loads the preset file into the plug-in; a missing
        browser controller, or a load that did not make the file the current preset (a file
        gone since the validation, a refused preset), is shown as an error. */
    void LoadPreset(const std::string& path);
    /** A line's "Fix": the issue repaired and stored, the lists rebuilt (this group with them:
        nothing of it is used afterwards). */
    void FixIssue(PresetIssue issue);

    // juce::ListBoxModel.
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                          bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected,
                                            juce::Component* existing) override;
    void selectedRowsChanged(int lastRowSelected) override;

    // juce::Component, juce::Button::Listener.
    void resized() override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void buttonClicked(juce::Button* button) override;

private:
    /** The toggle: collapses the group to its title, or opens it again. */
    void Toggle();

    SDLookAndFeel mLookAndFeel;
    TabPresetValidator* mTab;
    bool mCanFix;
    SoundDesignerModeController* mController;
    std::vector<PresetIssue> mIssues;
    PresetIssueKind mKind;
    juce::ListBox mList;
    /** The height before the group collapsed. */
    int mSavedHeight = 0;
    juce::ToggleButton mToggle;
    juce::TextButton mFixAll;
    juce::Label mTitle;
    std::string mHelpText;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
