/*
 * Builds the stackable cable input and output from XML nodes, keeps their connection counts and
 * paints the ring around them. Create reads the attributes, constructs the connector and then sets
 * its highlight colour, which the "SetHighlightColor" slot can replace later. Both connectors
 * share mValue but read it in opposite senses: the input holds 1 while free, the output holds the
 * number of connections booked. A caller asks CanAddConnection before AddConnection, because the
 * add itself refuses nothing.
 */
#include "widgets/modulation/StackableCableIO.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kHighlightSlot = "SetHighlightColor";

// Gives -1 when neither the node nor its style has the attribute. The number is clamped while
// still 64 bits wide, so a huge text ends at the int32 limit instead of wrapping to an unrelated
// index.
int32_t ReadIndex(std::string_view name, const XmlNode* node, const XmlNode* style)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return -1;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(
        DeclarativeUI::LeadingInteger(AttributeText(attribute)),
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

// Parsing stops at the first character that is no hex digit, and short text leaves the alpha byte
// at 0: "FF0000" becomes 0x00FF0000, a fully transparent red, while "80FF0000" is a
// half-transparent one.
void IStackableCableIO::SetHighlightColourText(const std::string& text)
{
    uint32_t argb = 0x00FFFFFFu;
    try
    {
        const unsigned long value = std::stoul(text, nullptr, 16);
        // Where unsigned long has 64 bits, nine hex digits parse without an exception, so this
        // test is what keeps the fallback colour instead of a truncated value.
        if (value <= std::numeric_limits<uint32_t>::max())
        {
            argb = static_cast<uint32_t>(value);
        }
    }
    catch (const std::logic_error&)
    {
        // std::invalid_argument and std::out_of_range: the transparent white above.
    }
    mHighlightColour = juce::Colour(argb);
}

void IStackableCableIO::PaintRing(juce::Graphics& g, int width, int height) const
{
    if (!mRingShown)
    {
        return;
    }
    const float m = static_cast<float>(std::min(width, height));
    const float r = m / 3.0f;
    float thickness = 0.08f * m;
    juce::Colour colour = mHighlightColour;
    if (mRingHighlighted)
    {
        colour = colour.interpolatedWith(juce::Colour(0xFFFFFFFFu), 0.4f);
        thickness *= 1.5f;
    }
    // The centre uses integer halves, so an odd width of 41 puts it at x = 20. The stroke
    // straddles the circle, reaching half its thickness beyond r.
    g.setColour(colour);
    g.drawEllipse(static_cast<float>(width / 2) - r, static_cast<float>(height / 2) - r, 2.0f * r,
                  2.0f * r, thickness);
}

// The count starts at 1, meaning free, so the first CanAddConnection gives true.
StackableCableInput::StackableCableInput(const std::string& name, int32_t paramId,
                                         int32_t noneIndex, int32_t bypassIndex)
    : CableInput(name, paramId, noneIndex, bypassIndex)
    , IStackableCableIO(1, 1, juce::Colour(kDefaultHighlight))
{
    RegisterSlot<void(const std::string&)>(kHighlightSlot, [this](const std::string& text)
                                           { SetHighlightColourText(text); });
}

std::unique_ptr<StackableCableInput> StackableCableInput::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // The list forms only: a single "param" does not name the input's parameter.
    const int32_t paramId = params.mIds.empty() ? -1 : params.mIds.front();
    auto input =
        std::make_unique<StackableCableInput>(name, paramId, ReadIndex("none-index", node, style),
                                              ReadIndex("bypass-index", node, style));
    input->SetHighlightColour(ReadColourAttributeOrDefault(
        "highlight-color", node, style, juce::Colour(kDefaultHighlight), shared));
    return input;
}

// Taking the input clears the free flag. Repeating the call changes nothing, unlike the output,
// whose count moves on each call.
int32_t StackableCableInput::AddConnection()
{
    mValue = 0;
    return 0;
}

void StackableCableInput::RemoveConnection()
{
    mValue = 1;
}

bool StackableCableInput::CanAddConnection()
{
    return mValue != 0;
}

// Turns the free flag back into a count: 1 (free) gives 0 connections, 0 (taken) gives 1.
int32_t StackableCableInput::GetConnectionCount()
{
    return mValue != 0 ? 0 : 1;
}

void StackableCableInput::PaintSmartComponent(juce::Graphics& g)
{
    // The base paints first so that the ring lies on top of the connector.
    CableInput::PaintSmartComponent(g);
    PaintRing(g, getWidth(), getHeight());
}

StackableCableOutput::StackableCableOutput(const std::string& name, std::string target,
                                           int32_t maximum, juce::Colour cableColour)
    : CableOutput(name, std::move(target), cableColour)
    , IStackableCableIO(0, maximum, juce::Colour(kDefaultHighlight))
{
    RegisterSlot<void(const std::string&)>(kHighlightSlot, [this](const std::string& text)
                                           { SetHighlightColourText(text); });
}

std::unique_ptr<StackableCableOutput> StackableCableOutput::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const XmlAttribute* target = FindAttribute(node, "out-target");
    if (target == nullptr)
    {
        ThrowRequiredAttribute("out-target", "");
    }
    int32_t maximum = 1;
    if (const XmlAttribute* stack = GetAttributeFromNodeOrStyle("stack-max", node, style))
    {
        maximum = ArithmeticExpression::EvaluateInteger<int32_t>(AttributeText(stack),
                                                                 shared.GetDoubleConstants());
    }
    const juce::Colour cable =
        ReadColourAttributeOrDefault("cable-color", node, style, juce::Colour(0x00000000u), shared);
    auto output = std::make_unique<StackableCableOutput>(
        name, shared.ResolveConstant(AttributeText(target)), maximum, cable);
    output->SetHighlightColour(ReadColourAttributeOrDefault(
        "highlight-color", node, style, juce::Colour(kDefaultHighlight), shared));
    return output;
}

int32_t StackableCableOutput::AddConnection()
{
    // Wraps rather than overflows: nothing checks the count here.
    const int32_t before = mValue;
    // The sum is done unsigned because signed overflow would be undefined behaviour.
    mValue = static_cast<int32_t>(static_cast<uint32_t>(mValue) + 1u);
    return before;
}

void StackableCableOutput::RemoveConnection()
{
    mValue = static_cast<int32_t>(static_cast<uint32_t>(mValue) - 1u);
}

// With a maximum of 2, counts 0 and 1 accept a connection and 2 does not. A maximum of 0 or less
// refuses from the start, since the count begins at 0.
bool StackableCableOutput::CanAddConnection()
{
    return mValue < mMaximum;
}

int32_t StackableCableOutput::GetConnectionCount()
{
    return mValue;
}

void StackableCableOutput::PaintSmartComponent(juce::Graphics& g)
{
    CableOutput::PaintSmartComponent(g);
    PaintRing(g, getWidth(), getHeight());
}
} // namespace Kestavo::JuceKestavoLib
