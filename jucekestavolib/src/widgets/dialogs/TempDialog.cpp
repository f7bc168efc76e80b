#include "widgets/dialogs/TempDialog.h"

#include "widgets/dialogs/KestavoDialog.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int kTitleInset = 6;
constexpr float kDesktopScale = 1.0f;
} // namespace

TempDialog::TempDialog(KestavoDialog& dialog, juce::Colour background)
    : juce::DialogWindow({}, background, true, true, kDesktopScale)
    , mDialog(dialog)
{
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
}

void TempDialog::paint(juce::Graphics& g)
{
    juce::ResizableWindow::paint(g);
    const juce::Rectangle<int> titleBar = getTitleBarArea();
    g.reduceClipRegion(titleBar);
    g.setOrigin(titleBar.getPosition());
    getLookAndFeel().drawDocumentWindowTitleBar(
        *this, g, titleBar.getWidth(), titleBar.getHeight(), kTitleInset,
        std::max(1, titleBar.getWidth() - 2 * kTitleInset), nullptr, true);
}

void TempDialog::closeButtonPressed()
{
    mDialog.CloseComponent();
}
} // namespace Kestavo::JuceKestavoLib
