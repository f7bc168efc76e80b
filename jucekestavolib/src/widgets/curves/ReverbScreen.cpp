/*
 * Draws a wireframe box whose size and fill opacity follow two bound parameters, the first id
 * giving the size and the second the opacity. Create reads the XML attributes and builds the
 * component; after that a model change comes in through UpdateViewFromModel, which refreshes both
 * cached values and asks for a repaint. Painting works from those cached values and the current
 * component size, so the box is rebuilt on each paint and no geometry is stored.
 */
#include "widgets/curves/ReverbScreen.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "lookandfeel/ColourText.h"
#include "widgets/curves/BoundCurveSupport.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
ReverbScreen::ReverbScreen(const std::string& name, juce::Colour colour,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlled(generator, BoundCurveSupport::RequireEntries(name, ids, kEntryCount), this)
    , mIds(ids)
    , mColour(colour)
{
    SetPressClick(true);
    ReadValues();
    repaint();
}

ReverbScreen::~ReverbScreen() = default;

std::unique_ptr<ReverbScreen> ReverbScreen::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    // The attributes are read once: their ids go to the constructor, and the same set is applied
    // to the finished component and its tooltip.
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const juce::Colour colour = ReadColourAttributeOrDefault(
        "color", node, shared.GetPredefinedStyle(node), juce::Colour(0xFF808080u), shared);
    auto screen = std::make_unique<ReverbScreen>(
        name, colour, shared.GetParameterControllerGenerator(), params.mIds);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *screen, false);
    DeclarativeUI::RegisterParamTooltip(screen.get(), *screen, shared.GetParamTooltipManager(),
                                        params);
    return screen;
}

void ReverbScreen::ReadValues()
{
    // An entry that did not resolve (-1) keeps its value: GetController(-1) would answer the
    // other entry's parameter.
    if (mIds[0] != -1)
    {
        mSize = GetController(mIds[0]).GetValue();
    }
    if (mIds[1] != -1)
    {
        mOpacity = GetController(mIds[1]).GetValue();
    }
}

// The id of the changed parameter is ignored, since rereading both values is cheap and keeps them
// in step.
void ReverbScreen::UpdateViewFromModel(int32_t)
{
    ReadValues();
    repaint();
}

// Two overlapping rectangles, the second shifted right and up, are joined corner to corner to look
// like a box in depth. With size 1 on 200 x 100 pixels the margins are 20 and 10, the first
// rectangle is 180 x 90 at (0, 10) and the second 162 x 81 at (38, 0), ending exactly at the right
// edge.
juce::Path ReverbScreen::MakeBox(float size, int width, int height)
{
    // A size of 0 still draws the box at half the component's extent, and 1 fills it.
    const float s = (size + 1.0f) * 0.5f;
    const auto bw = static_cast<int>(std::trunc(static_cast<float>(width) * s));
    const auto bh = static_cast<int>(std::trunc(static_cast<float>(height) * s));
    const auto mw = static_cast<int>(std::trunc(bw * 0.1));
    const auto mh = static_cast<int>(std::trunc(bh * 0.1));
    const int x0 = (width - bw) / 2;
    const int y0 = (height - bh) / 2;
    const int iw = bw - mw;
    const int ih = bh - mh;
    // 0.9 and its complement in single precision, float times float.
    const auto fw = static_cast<int>(std::trunc(static_cast<float>(iw) * 0.9f));
    const auto fh = static_cast<int>(std::trunc(static_cast<float>(ih) * 0.9f));
    const auto fx = static_cast<int>(std::trunc(static_cast<float>(iw) * 0.10000002f +
                                                static_cast<float>(mw) + static_cast<float>(x0)));

    const auto f = [](int value) { return static_cast<float>(value); };
    juce::Path box;
    box.addRectangle(f(x0), f(y0 + mh), f(iw), f(ih));
    box.addRectangle(f(fx), f(y0), f(fw), f(fh));
    // The four joins are thin closed shapes half a pixel wide, so they have an area when the path
    // is filled.
    box.addLineSegment({f(x0), f(y0 + mh), f(fx), f(y0)}, 0.5f);
    box.addLineSegment({f(x0 + iw), f(y0 + mh), f(fx + fw), f(y0)}, 0.5f);
    box.addLineSegment({f(x0), f(y0 + mh + ih), f(fx), f(y0 + fh)}, 0.5f);
    box.addLineSegment({f(x0 + iw), f(y0 + mh + ih), f(fx + fw), f(y0 + fh)}, 0.5f);
    return box;
}

uint8_t ReverbScreen::FillAlpha(float opacity)
{
    // Full opacity fills at half strength: 1 gives 127.5, which rounds to the even 128. The
    // negated test below sends NaN to 0 along with negative values.
    const float a = opacity * 0.5f;
    if (!(a > 0.0f))
    {
        return 0;
    }
    if (a >= 1.0f)
    {
        return 255;
    }
    // The current rounding mode: halves to even.
    return static_cast<uint8_t>(std::nearbyint(a * 255.0f));
}

void ReverbScreen::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Path box = MakeBox(mSize, getWidth(), getHeight());
    // FillAlpha returns a byte, which selects the 0 to 255 overload of withAlpha; a float would be
    // read as 0 to 1. The alpha replaces the colour's own, which the outline keeps. Filling first
    // leaves the outline on top.
    g.setColour(mColour.withAlpha(FillAlpha(mOpacity)));
    g.fillPath(box);
    g.setColour(mColour);
    g.strokePath(
        box, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace Kestavo::JuceKestavoLib
