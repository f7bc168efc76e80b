#include "widgets/frame/StatusBar.h"

#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The "fg-" colour that means "no colour".
constexpr juce::uint32 kNoColour = 0x00FFFFFFu;

/** Whether the fill or one of the fills it inherits from sets a colour: unset everywhere, the
    fill's colour is the drawables' fallback, which is no colour either. */
bool SetsColour(const FilledDrawable& fill)
{
    for (const IDrawable* drawable = &fill; drawable != nullptr;
         drawable = drawable->GetParentDrawable())
    {
        const auto* filled = dynamic_cast<const FilledDrawable*>(drawable);
        if (filled == nullptr)
        {
            return false;
        }
        if (filled->HasOwnColour())
        {
            return true;
        }
    }
    return false;
}

juce::String TextOf(const std::string& text)
{
    return ToJuceString(text);
}
} // namespace

StatusBar::StatusBar(const std::string& name)
    : IStatusBar(name)
{
}

StatusBar::~StatusBar()
{
    RemoveJuceBar();
}

void StatusBar::RemoveJuceBar()
{
    if (mJuceBar != nullptr)
    {
        removeChildComponent(mJuceBar.get());
        mJuceBar.reset();
    }
}

void StatusBar::HideStatus()
{
    stopTimer(kHideTimer);
    RemoveJuceBar();
    if (mCloseOnHide)
    {
        HideComponent();
    }
}

void StatusBar::ShowStatus(double* value, bool showPercentage, const std::string& text)
{
    if (mJuceBar != nullptr)
    {
        stopTimer(kHideTimer);
        RemoveJuceBar();
    }
    // The JUCE bar keeps a reference: without a value it follows the bar's own progress.
    mJuceBar = std::make_unique<juce::ProgressBar>(value != nullptr ? *value : mProgress);
    const juce::Colour colour = GetForeground().GetColour();
    if (SetsColour(GetForeground()) && colour.getARGB() != kNoColour)
    {
        mJuceBar->setColour(juce::ProgressBar::foregroundColourId, colour);
    }
    if (!showPercentage)
    {
        mJuceBar->setTextToDisplay(TextOf(text));
    }
    mJuceBar->setBounds(0, 1, getWidth() - 1, getHeight() - 2);
    mJuceBar->setVisible(true);
    addChildComponent(mJuceBar.get());
}
} // namespace Kestavo::JuceKestavoLib
