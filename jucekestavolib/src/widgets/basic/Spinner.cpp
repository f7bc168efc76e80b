/*
 * Turns the widget's text about its centre at a steady speed for as long as it is switched on and
 * showing. The wish to spin is kept apart from the running timer: SetSpinning stores the wish, and
 * visibilityChanged starts or stops the timer to match it. Each tick adds a fixed angle to the
 * rotation held in the normal look's text and asks for a repaint.
 */
#include "widgets/basic/Spinner.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <cmath>
#include <functional>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;
} // namespace

// The period is in seconds and must not be 0, which Create makes sure of. A period of 2 gives
// about 0.0628 radians per tick, so 100 ticks for a turn.
Spinner::Spinner(const std::string& name, float period)
    : SmartComponent(name)
    // 2 pi per period at one tick every 20 ms.
    , mStep(static_cast<float>(40.0 * 3.141592653589793 / (static_cast<double>(period) * 1000.0)))
{
    RegisterSlot<void(int)>("SetSpinning", [this](int value) { SetSpinning(value != 0); });
}

Spinner::~Spinner()
{
    stopTimer();
}

std::unique_ptr<Spinner> Spinner::Create(const XmlNode* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const bool spinning =
        ReadBoolAttribute("spinning", node, style, true, shared.GetDoubleConstants());
    const auto period = ReadRequiredNumberAttribute<float>(
        "period", node, style, "", std::numeric_limits<float>::max(), &shared.GetDoubleConstants());
    // Written as a negation so that NaN is refused too.
    if (!(period > 0.0f) || !std::isfinite(period))
    {
        KESTAVO_THROW("Spinner " + name + ": period must be positive");
    }
    auto spinner = std::make_unique<Spinner>(name, period);
    spinner->SetSpinning(spinning);
    return spinner;
}

void Spinner::SetSpinning(bool on)
{
    mSpinning = on;
    if (!on)
    {
        stopTimer();
        TextDrawable& text = GetNormalLook().GetTextPart();
        text.SetRotation(0.0f);
        text.SetRotationStyle(TextDrawable::kRotateAboutCentre);
        repaint();
        return;
    }
    // A hidden spinner only remembers the wish.
    if (isVisible() && !isTimerRunning())
    {
        startTimer(kTickMs);
    }
}

void Spinner::timerCallback()
{
    TextDrawable& text = GetNormalLook().GetTextPart();
    // The remainder keeps the angle within one turn, so the float does not lose precision over a
    // long run.
    const double angle = std::fmod(static_cast<double>(text.GetRotation()) + mStep, kTwoPi);
    text.SetRotation(static_cast<float>(angle));
    text.SetRotationStyle(TextDrawable::kRotateAboutCentre);
    repaint();
}

void Spinner::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (mSpinning && isShowing())
    {
        startTimer(kTickMs);
    }
    else
    {
        stopTimer();
    }
}
} // namespace Kestavo::JuceKestavoLib
