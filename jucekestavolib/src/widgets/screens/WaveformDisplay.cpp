/*
 * Draws one period of a basic waveform chosen and shifted by two parameters. Construction maps
 * each parameter id to a role name, and UpdateViewFromModel uses that map to turn a parameter
 * change into a shape index or a phase before asking for a repaint. Painting recomputes one sample
 * per pixel column with Samples, converts it to a pixel row with RowOf, then strokes and fills the
 * resulting path. UpdateAfterChildrenLoading stores the height that GetScale later measures
 * against, so it has to run while the component still has its load size.
 */
#include "widgets/screens/WaveformDisplay.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ALookAndFeel.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kLineThickness = 6.0f; // pixels at the load height
constexpr float kGlowWidth = 32.0f;    // pixels at the load height
constexpr uint8_t kFillAlpha = 38;
constexpr double kWaveformTwoPi = 6.283185307179586;

// std::fmod keeps the sign of its first operand, so a negative remainder is lifted by one period:
// 1.25 gives 0.25 and -0.25 gives 0.75.
double Wrapped(double t)
{
    const double wrapped = std::fmod(t, 1.0);
    return wrapped < 0.0 ? wrapped + 1.0 : wrapped;
}
} // namespace

WaveformDisplay::WaveformDisplay(const std::string& name,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids,
                                 const std::vector<std::string>& names)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
{
    // The loop below pairs the lists by index, so a shorter name list would be read past its end.
    if (ids.size() != names.size())
    {
        throw std::runtime_error("The lists of param id and param name must have the same size");
    }
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // An empty name falls back to the parameter's own name. If an id occurs twice, the later
        // entry replaces the earlier role.
        mNames[ids[i]] = names[i].empty() ? GetParamName(ids[i]) : names[i];
    }
}

WaveformDisplay::~WaveformDisplay() = default;

std::unique_ptr<WaveformDisplay> WaveformDisplay::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    std::vector<std::string> names = params.mTitles;
    // Pads with empty names or cuts surplus titles, so that the constructor's size check holds.
    names.resize(ids.size());
    // The main parameter is added only when the node itself has "param", the id is not -1 and the
    // list lacks it. Both lists grow at the front together, which keeps ids and names paired.
    if (FindAttribute(node, "param") != nullptr && params.mMainParamId != -1 &&
        std::find(ids.begin(), ids.end(), params.mMainParamId) == ids.end())
    {
        ids.insert(ids.begin(), params.mMainParamId);
        names.insert(names.begin(), std::string());
    }
    auto display = std::make_unique<WaveformDisplay>(name, shared.GetParameterControllerGenerator(),
                                                     ids, names);
    // Read from the node itself: a style does not give these.
    if (const XmlAttribute* wave = FindAttribute(node, "wave-color"))
    {
        display->mWaveColour = ParseColourAttribute(wave, shared);
    }
    if (const XmlAttribute* centered = FindAttribute(node, "centered"))
    {
        display->mCentered = GetAttributeAsBool(centered, name);
    }
    if (const XmlAttribute* axis = FindAttribute(node, "axis-color"))
    {
        display->mAxisColour = ParseColourAttribute(axis, shared);
    }
    return display;
}

// With n = 4, phase 0 and centered true, the sine gives 0, 1, 0, -1, the triangle -1, 0, 1, 0, the
// rising saw 0, 0.5, -1, -0.5 and the square 1, 1, -1, -1.
std::vector<float> WaveformDisplay::Samples(int32_t shape, int32_t n, float phase, bool centered)
{
    std::vector<float> samples;
    if (n <= 0 || shape < kSine || shape > kSquare)
    {
        return samples;
    }
    samples.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        const double t0 = static_cast<double>(i) / n + phase;
        double value = 0.0;
        switch (shape)
        {
            case kSine:
                value = std::sin((centered ? kWaveformTwoPi : -kWaveformTwoPi) * t0);
                break;
            case kTriangle:
            {
                const double t = Wrapped(t0 + (centered ? 0.0 : 0.5));
                value = t >= 0.5 ? 3.0 - 4.0 * t : 4.0 * t - 1.0;
                break;
            }
            case kRisingSaw:
                value = 2.0 * Wrapped(t0 + (centered ? 0.5 : 0.0)) - 1.0;
                break;
            case kFallingSaw:
                value = 1.0 - 2.0 * Wrapped(t0 + (centered ? 0.5 : 0.0));
                break;
            // Only kSquare gets here, because the range check above has already turned other
            // values away.
            default:
                value = Wrapped(t0 + (centered ? 0.0 : 0.5)) >= 0.5 ? -1.0 : 1.0;
                break;
        }
        samples.push_back(static_cast<float>(value));
    }
    return samples;
}

// Keeps a margin of 5 pixels at both ends, and the row grows with the value: for height 110 and g
// = 1, h is 50, so -1 lands on row 5, 0 on row 55 and 1 on row 105.
int32_t WaveformDisplay::RowOf(float value, float g, int32_t height)
{
    const float h = (static_cast<float>(height) - 10.0f) * 0.5f;
    return static_cast<int32_t>(value / g * h + h) + 5;
}

void WaveformDisplay::UpdateViewFromModel(int32_t id)
{
    const auto found = mNames.find(id);
    if (found == mNames.end())
    {
        return;
    }
    const float value = GetController(id).GetValue();
    if (found->second == "WaveForm")
    {
        // The cast truncates, so a normalized 0.25 selects shape 1, 0.99 still selects 3, and only
        // a full 1.0 reaches 4.
        mWaveform = static_cast<int32_t>(value * 4.0f);
    }
    else if (found->second == "Phase")
    {
        mPhase = value;
    }
    repaint();
}

void WaveformDisplay::UpdateAfterChildrenLoading()
{
    mLoadHeight = getHeight();
    for (const auto& [id, role] : mNames)
    {
        UpdateViewFromModel(id);
    }
    LayoutChildren();
}

float WaveformDisplay::GetScale() const
{
    return mLoadHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mLoadHeight)
                           : 1.0f;
}

void WaveformDisplay::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const juce::Graphics::ScopedSaveState state(g);
    const int32_t width = getWidth();
    const int32_t height = getHeight();
    const float s = GetScale();
    g.setColour(mAxisColour);
    if (width > 0)
    {
        g.fillRect(0, height / 2, width, 1);
    }
    if (mCentered && height > 0)
    {
        g.fillRect(width / 2, 0, 1, height);
    }
    // A zero width or a shape index out of range gives no samples, and then only the axes are
    // drawn.
    const std::vector<float> samples = Samples(mWaveform, width, mPhase, mCentered);
    if (samples.empty())
    {
        return;
    }
    // Starting at 1 keeps RowOf from dividing by zero and leaves quieter waves at their own size.
    float largest = 1.0f;
    for (const float v : samples)
    {
        largest = std::max(largest, std::abs(v));
    }
    juce::Path path;
    // The path begins well left of the component, so the rise from the bottom edge to the first
    // sample stays out of view.
    path.startNewSubPath(-100.0f, static_cast<float>(height));
    path.lineTo(-50.0f, static_cast<float>(RowOf(samples.front(), largest, height)));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        path.lineTo(static_cast<float>(i), static_cast<float>(RowOf(samples[i], largest, height)));
    }
    // Stroked before the bottom corner is added, otherwise the glow would also run down the
    // right-hand side.
    ALookAndFeel::GetInstance().StrokePathWithGlow(g, path, kLineThickness * s, kGlowWidth * s,
                                                   mWaveColour);
    // Filling closes the path from this corner back to its start along the bottom edge, which
    // makes the area under the curve.
    path.lineTo(static_cast<float>(width), static_cast<float>(height));
    g.setColour(mWaveColour.withAlpha(kFillAlpha));
    g.fillPath(path);
}
} // namespace Kestavo::JuceKestavoLib
