#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;

/**
 * The toolbar's bank box: at every press it is filled again from the catalogue (the
 * controller's GetPackNames, ids 1 to n, an empty name left out with its id), then a separator,
 * "Full Result List" (n + 1) and "From Selection" (n + 2), and its menu shows; a dismissed menu
 * leaves "Select Bank" shown while the controller keeps its choice. @thread message
 */
class ComboBoxSoundDesigner : public juce::ComboBox
{
public:
    /** Names are shown cut to this many characters (the menu stays within the screen); the
        chosen entry still stands for the whole name. */
    static constexpr int kMaxShownCharacters = 120;

    explicit ComboBoxSoundDesigner(SoundDesignerModeController* controller);

    /** Fills the items again (without a change notification). A missing browser controller
        shows its error as the status; the two result-list entries are still there. */
    void Refill();

    /** The name the chosen item stands for: a pack name as the catalogue holds its bytes,
        "Full Result List" or "From Selection"; the shown text for anything else. */
    std::string GetChosenName() const;

    /** Refill, then the menu, whatever the usual checks of a press would say. */
    void mouseDown(const juce::MouseEvent& event) override;

private:
    SoundDesignerModeController* mController;
    /** The names of the last Refill, item id - 1 each. */
    std::vector<std::string> mPackNames;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
