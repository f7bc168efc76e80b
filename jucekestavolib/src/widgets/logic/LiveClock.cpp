/*
 * Draws a dial from a short history of one parameter. UpdateViewFromModel turns the value into an
 * angle, puts it at the front of the history and shifts older angles when the value wrapped, then
 * requests a repaint. PaintSmartComponent reads that history from oldest to newest to fill the
 * swept segments and draws the hand at the newest angle. It relies on angles never rising from
 * newest to oldest, which the shift ensures for values from 0 to 1.
 */
#include "widgets/logic/LiveClock.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Stroke width of the hand and the reference mark, as a share of the width.
constexpr float kStrokeShare = 0.11f;
// Margin between the face's edge and the hand's tip, as a share of the width on both axes.
constexpr float kMarginShare = 0.1f;
// The reference mark is the face colour darkened by this factor.
constexpr float kMarkShade = 0.71428573f;

// Scales red, green and blue and cuts off the fraction, so 255 becomes 182; alpha is kept.
juce::Colour Darkened(juce::Colour colour)
{
    const auto shade = [](juce::uint8 channel)
    { return static_cast<juce::uint8>(static_cast<float>(channel) * kMarkShade); };
    return juce::Colour(shade(colour.getRed()), shade(colour.getGreen()), shade(colour.getBlue()),
                        colour.getAlpha());
}

void StrokeLine(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width)
{
    juce::Path path;
    path.startNewSubPath(from);
    path.lineTo(to);
    g.strokePath(path, juce::PathStrokeType(width, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}
} // namespace

LiveClock::LiveClock(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name)
    , IViewControlled(generator, paramId, this)
{
}

LiveClock::~LiveClock() = default;

std::unique_ptr<LiveClock> LiveClock::Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    // An id of -1 means no parameter was bound, and a clock without one is refused before it is
    // built.
    if (id == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    auto clock = std::make_unique<LiveClock>(name, shared.GetParameterControllerGenerator(), id);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *clock, false);
    return clock;
}

void LiveClock::UpdateViewFromModel(int32_t /*id*/)
{
    const float angle = GetController(-1).GetValue() * kTurn;
    mAngles.push_front(angle);
    // One angle is added per call, so dropping a single one is enough to hold the limit of 16.
    if (mAngles.size() > kMaxHistory)
    {
        mAngles.pop_back();
    }
    // A smaller value is taken as a pass through twelve. Going from 0.9 to 0.1 gives 5.65 and then
    // 0.63; the older angle becomes -0.63, so the sweep runs forward over twelve instead of back
    // round the dial. All older angles move by the same turn, which keeps the distances between
    // them.
    if (mAngles.size() > 1 && mAngles[1] > angle)
    {
        for (size_t i = 1; i < mAngles.size(); ++i)
        {
            mAngles[i] -= kTurn;
        }
    }
    repaint();
}

void LiveClock::PaintSmartComponent(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Colour face = GetBackground().GetColour();
    const juce::Colour hand = GetForeground().GetColour();
    g.setColour(face);
    g.fillEllipse(0.0f, 0.0f, w, h);
    g.setColour(Darkened(face));
    // The reference mark runs from the top to the centre and is drawn before the sweep and the
    // hand, so both can cover it.
    StrokeLine(g, {w / 2.0f, 1.0f}, {w / 2.0f, h / 2.0f}, kStrokeShare * w);
    // Until the first update there is no angle, and only the face and the mark appear.
    if (mAngles.empty())
    {
        return;
    }
    const float margin = kMarginShare * w;
    const size_t n = mAngles.size();
    if (n > 1)
    {
        juce::Path swept;
        for (size_t i = 1; i < n; ++i)
        {
            // Index n - 1 is the oldest angle. With n = 4 the steps join 3 to 2, 2 to 1 and 1 to
            // 0, so the last segment ends at the hand. The inner size of 0 makes each segment
            // reach the centre.
            swept.addPieSegment(margin, margin, w - 2.0f * margin, h - 2.0f * margin,
                                mAngles[n - i], mAngles[n - i - 1], 0.0f);
            // Alpha is the hand's own times i / n: with 255 and n = 4 the steps use 64, 128 and
            // 191. As i stays below n, it does not exceed the hand's alpha.
            const int alpha = std::min(255, static_cast<int>(std::lround(
                                                static_cast<double>(hand.getAlpha()) *
                                                static_cast<double>(i) / static_cast<double>(n))));
            g.setColour(hand.withAlpha(static_cast<juce::uint8>(alpha)));
            g.fillPath(swept);
        }
    }
    const float a = mAngles.front();
    g.setColour(hand);
    // Sine on x and minus cosine on y put angle 0 at the top and run clockwise, matching the pie
    // segments. At 100 by 100 the margin is 10, so a quarter turn puts the tip at (90, 50).
    StrokeLine(g, {w / 2.0f, h / 2.0f},
               {w / 2.0f + std::sin(a) * (w / 2.0f - margin),
                h / 2.0f - std::cos(a) * (h / 2.0f - margin)},
               kStrokeShare * w);
}
} // namespace Kestavo::JuceKestavoLib
