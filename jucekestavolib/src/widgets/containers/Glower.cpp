/*
 * Draws a glow that follows the outline of a single wrapped child and keeps its proportions when
 * the component is resized. The factory reads a pixel thickness and a colour, and the loading step
 * then divides the thickness by the height and checks the child count. Painting multiplies that
 * fraction by the current height and strokes the outline built from the child's present bounds and
 * corner settings, so nothing about the child is cached.
 */
#include "widgets/containers/Glower.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ALookAndFeel.h"
#include "lookandfeel/ColourText.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Corner bits of "rounded-corners".
constexpr int32_t kTop = 1;
constexpr int32_t kBottom = 2;
constexpr int32_t kLeft = 4;
constexpr int32_t kRight = 8;
} // namespace

Glower::Glower(const std::string& name, float thickness, juce::Colour colour)
    : SmartComponent(name)
    , mGlowThickness(thickness)
    , mGlowColour(colour)
{
}

Glower::~Glower() = default;

std::unique_ptr<Glower> Glower::Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const auto thickness = ReadRequiredNumberAttribute<float>("glow-thickness", node, style, "",
                                                              std::numeric_limits<float>::max(),
                                                              &shared.GetDoubleConstants());
    const juce::Colour colour = ReadColourAttribute("glow-color", node, style, shared, "");
    return std::make_unique<Glower>(name, thickness, colour);
}

void Glower::UpdateAfterChildrenLoading()
{
    // A component of no height keeps its pixels: there is nothing to scale them by.
    const auto height = static_cast<float>(getHeight());
    // Runs once per load: a second call would divide the fraction again. A thickness of 10 at
    // height 200 becomes 0.05, and at height 400 it is painted with a radius of 20.
    if (height > 0.0f)
    {
        mGlowThickness /= height;
    }
    if (GetSmartChildCount() != 1 || GetSmartChild(0) == nullptr)
    {
        KESTAVO_THROW("Glower component " + getName().toStdString() + " must have only one child.");
    }
}

juce::Path Glower::GetGlowOutline() const
{
    juce::Path outline;
    SmartComponent* child = GetSmartChildCount() > 0 ? GetSmartChild(0) : nullptr;
    if (child == nullptr)
    {
        return outline;
    }
    // These bounds are relative to the child's parent, so the path can be stroked in the glower's
    // own coordinates without a shift.
    const juce::Rectangle<float> area = child->getBounds().toFloat();
    const int32_t mask = child->GetRoundedCorners();
    if (mask != 0)
    {
        const float size = child->GetRoundedCornersSize();
        // The mask names sides, and a corner is curved when either of its two sides is set. Mask 1
        // (top) curves both upper corners; mask 5 (top and left) curves three and leaves the
        // bottom right square.
        outline.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                    size, size, (mask & (kTop | kLeft)) != 0,
                                    (mask & (kTop | kRight)) != 0, (mask & (kBottom | kLeft)) != 0,
                                    (mask & (kBottom | kRight)) != 0);
    }
    else
    {
        outline.addRectangle(area);
    }
    return outline;
}

void Glower::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    if (GetSmartChildCount() == 0 || GetSmartChild(0) == nullptr)
    {
        return;
    }
    const float radius = static_cast<float>(getHeight()) * mGlowThickness;
    ALookAndFeel::GetInstance().StrokePathWithGlow(g, GetGlowOutline(), 1.0f, radius, mGlowColour);
}
} // namespace Kestavo::JuceKestavoLib
