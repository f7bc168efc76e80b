/*
 * Loads the look of a loop editor's two pins from XML and draws the loop band, the pin lines and
 * the triangles. Reading overwrites the fields in place, so whatever they held before serves as
 * the default. Paint takes its geometry from the pin components at each call and only the colours
 * and line thickness from the fields; the pin size and the two loop flags are loaded here but play
 * no part in the drawing.
 */
#include "widgets/screens/LooperPinAttributes.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
void LooperPinAttributes::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string_view nodeName(node->name(), node->name_size());
    constexpr double kUnbounded = std::numeric_limits<double>::max();
    // The limit is the largest double, so no practical upper bound applies to these numbers.
    const auto number = [&](std::string_view name, float current)
    {
        return static_cast<float>(CheckAttributeMax(name, node, style, static_cast<double>(current),
                                                    kUnbounded, constants));
    };
    const auto colour = [&](std::string_view name, juce::Colour current)
    {
        const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
        return attribute != nullptr ? ParseColourAttribute(attribute, shared) : current;
    };
    const auto flag = [&](std::string_view name, bool current)
    {
        const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
        return attribute != nullptr ? GetAttributeValue(attribute, nodeName, constants) : current;
    };
    mPinSize = number("pin-size", mPinSize);
    mPinColour = colour("pin-color", mPinColour);
    mLoopColour = colour("loop-color", mLoopColour);
    mSupportEmptyLoop = flag("support-empty-loop", mSupportEmptyLoop);
    mLoopOnLastPoint = flag("loop-on-last-point", mLoopOnLastPoint);
    mPinLineSize = number("pin-line-size", mPinLineSize);
}

void LooperPinAttributes::Paint(const juce::Component& startPin, const juce::Component& endPin,
                                juce::Graphics& g, int height, int top) const
{
    // The start pin's size stands for both pins, so the drawing relies on the two being equally
    // large.
    const int w = startPin.getWidth();
    const int h = startPin.getHeight();
    const int x0 = startPin.getX();
    // Clamping to x0 keeps the band's width from going negative when the pins cross. With pins 10
    // wide, start 40 and end 100 give x1 = 110 and a band of 70; end 20 gives 30, raised to 40,
    // and an empty band.
    const int x1 = std::max(endPin.getX() + w, x0);
    g.setColour(mLoopColour);
    g.fillRect(juce::Rectangle<int>(x0, top + h / 2, x1 - x0, height));

    g.setColour(mPinColour);
    const auto fx0 = static_cast<float>(x0);
    const auto fx1 = static_cast<float>(x1);
    const auto ftop = static_cast<float>(top);
    // The lines start at top and are top + height long: top 5 and height 100 end them at 110.
    const auto bottom = static_cast<float>(2 * top + height);
    g.drawLine(fx0, ftop, fx0, bottom, mPinLineSize);
    g.drawLine(fx1, ftop, fx1, bottom, mPinLineSize);

    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    juce::Path start;
    start.addTriangle(fx0, ftop, fx0 + fw, ftop + fh / 2.0f, fx0, ftop + fh);
    juce::Path end;
    end.addTriangle(fx1, ftop, fx1, ftop + fh, fx1 - fw, ftop + fh / 2.0f);
    for (const juce::Path* triangle : {&start, &end})
    {
        if (!g.getClipBounds().isEmpty() && !triangle->isEmpty())
        {
            g.fillPath(*triangle);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
