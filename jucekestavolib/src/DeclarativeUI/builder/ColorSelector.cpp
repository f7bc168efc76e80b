/*
 * Keeps a list of swatches in step with one colour selector, with mSelectedIndex deciding which
 * swatch is shown and which one an edit lands in. Key changes move the index and load that swatch
 * into the selector; a change message goes the other way, into the swatch, then out to the file
 * and the signal. AddSwatch leaves the selector alone, so ShowCurrentSwatch must follow it before
 * the colour appears.
 */
#include "DeclarativeUI/builder/ColorSelector.h"

#include "AtomicFile.h"
#include "PathTools.h"
#include "lookandfeel/JuceText.h"

#include <cstdio>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
ColorSelector::ColorSelector(const juce::String& title, int selectorFlags)
    : juce::DocumentWindow(title, juce::Colours::white, juce::DocumentWindow::allButtons, true)
    , mSelector(selectorFlags)
    , mEditsAlpha((selectorFlags & juce::ColourSelector::showAlphaChannel) != 0)
{
    RegisterSignal(kColorChangedSignal, &mColorChanged);
    mSelector.addChangeListener(this);
}

ColorSelector::~ColorSelector()
{
    mSelector.removeChangeListener(this);
    // Members are destroyed before the window base class, so the content is detached while a
    // selector used as content still exists.
    clearContentComponent();
}

void ColorSelector::AddSwatch(uint32_t argb, const std::string& name)
{
    mSwatches.push_back({argb, name});
    if (mSelectedIndex < 0)
    {
        mSelectedIndex = 0;
    }
}

void ColorSelector::ShowCurrentSwatch()
{
    if (mSelectedIndex < 0 || static_cast<size_t>(mSelectedIndex) >= mSwatches.size())
    {
        return;
    }
    const Swatch& swatch = mSwatches[static_cast<size_t>(mSelectedIndex)];
    setName("Color Selector : " + ToJuceString(swatch.mName));
    // Silent, because a notification would come back through changeListenerCallback and rewrite
    // the file merely for showing a swatch.
    mSelector.setCurrentColour(juce::Colour(swatch.mArgb), juce::dontSendNotification);
}

std::string ColorSelector::GetColorFilePath()
{
    std::string desktop;
    if (!GetKnownFolderPath(KnownFolder::Desktop, desktop) || desktop.empty())
    {
        return {};
    }
    return desktop + "/color.txt";
}

void ColorSelector::WriteColorFile() const
{
    const std::string path = GetColorFilePath();
    if (path.empty())
    {
        return;
    }
    std::string text;
    for (const Swatch& swatch : mSwatches)
    {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%x", static_cast<unsigned>(swatch.mArgb));
        text += swatch.mName + " : " + hex + "\n";
    }
    // Through a temporary file beside it, so a failed write leaves the old file whole.
    (void)WriteFileAtomically(path, text);
}

void ColorSelector::StepSwatch(bool backspaceDown, bool spaceDown)
{
    const auto count = static_cast<int32_t>(mSwatches.size());
    if (count > 0 && (backspaceDown || spaceDown))
    {
        const int32_t current = mSelectedIndex < 0 ? 0 : mSelectedIndex;
        // Adding count keeps the left side of % from going negative: with 3 swatches, Backspace at
        // 0 gives (0 + 3 - 1) % 3 = 2, and Space at 2 gives 0.
        mSelectedIndex = backspaceDown ? (current + count - 1) % count : (current + 1) % count;
    }
    ShowCurrentSwatch();
}

void ColorSelector::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (mSelectedIndex >= 0 && static_cast<size_t>(mSelectedIndex) < mSwatches.size() &&
        source == &mSelector)
    {
        juce::Colour colour = mSelector.getCurrentColour();
        if (!mEditsAlpha)
        {
            // Without an alpha channel to edit, the stored colour is forced opaque: 80ff0000
            // becomes ffff0000.
            colour = colour.withAlpha(static_cast<juce::uint8>(255));
        }
        mSwatches[static_cast<size_t>(mSelectedIndex)].mArgb = colour.getARGB();
    }
    WriteColorFile();
    // A JUCE callback: a slot that throws (an attribute slot given a value it cannot take) is
    // logged, never thrown into JUCE.
    Signals::EmitCatching("ColorSelector", kColorChangedSignal, &mColorChanged);
}

bool ColorSelector::keyStateChanged(bool /*isKeyDown*/)
{
    // JUCE calls this on presses and releases alike without naming the key, so the held keys are
    // polled.
    StepSwatch(juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::backspaceKey),
               juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey));
    return true;
}

void ColorSelector::closeButtonPressed()
{
    setVisible(false);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
