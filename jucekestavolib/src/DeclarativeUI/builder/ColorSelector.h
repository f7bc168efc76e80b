#pragma once

#include "DeclarativeUI/Signals/Signals.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_extra/juce_gui_extra.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// The developer's colour picker window: a list of named colour swatches edited one at a time in a
// colour selector. Every change is stored in the selected swatch, written to "color.txt" on the
// user's Desktop and announced by the signal "ColorChanged". Backspace and Space step through the
// swatches. @thread message
class ColorSelector : public juce::DocumentWindow, public Signals, public juce::ChangeListener
{
public:
    struct Swatch
    {
        uint32_t mArgb;
        std::string mName;
    };

    static constexpr const char* kColorChangedSignal = "ColorChanged";

    // A window on the desktop with an opaque white background and every title-bar button.
    ColorSelector(const juce::String& title, int selectorFlags);
    ~ColorSelector() override;

    ColorSelector(const ColorSelector&) = delete;
    ColorSelector& operator=(const ColorSelector&) = delete;

    // Appends a swatch; the first one becomes the selected swatch.
    void AddSwatch(uint32_t argb, const std::string& name);

    // The window's name becomes "Color Selector : " + the swatch's name and the selector shows its
    // colour; nothing without a selected swatch.
    void ShowCurrentSwatch();

    // One line per swatch, name + " : " + the ARGB value in lower-case hexadecimal, written to the
    // Desktop's "color.txt" through a temporary file; nothing when it cannot be written.
    void WriteColorFile() const;

    // The Desktop's "color.txt" (empty when the Desktop cannot be resolved).
    static std::string GetColorFilePath();

    // Backspace held: the previous swatch; else Space held: the next one (both wrap around).
    void StepSwatch(bool backspaceDown, bool spaceDown);

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool keyStateChanged(bool isKeyDown) override;
    void closeButtonPressed() override;

    juce::ColourSelector& GetSelector() { return mSelector; }

    const std::vector<Swatch>& GetSwatches() const { return mSwatches; }

    int32_t GetSelectedIndex() const { return mSelectedIndex; }

private:
    juce::ColourSelector mSelector;
    std::vector<Swatch> mSwatches;
    int32_t mSelectedIndex = -1;
    boost::signals2::signal<void()> mColorChanged;
    bool mEditsAlpha;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
