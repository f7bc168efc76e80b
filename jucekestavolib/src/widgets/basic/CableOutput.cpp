/*
 * Builds a cable plug from its XML element by reading the target and colour, resolving constants
 * through the shared state, and handing both to a constructor that only stores them.
 */
#include "widgets/basic/CableOutput.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

namespace Kestavo::JuceKestavoLib
{
CableOutput::CableOutput(const std::string& name, std::string target, juce::Colour cableColour)
    : SmartComponent(name)
    , mTarget(std::move(target))
    , mCableColour(cableColour)
{
}

std::unique_ptr<CableOutput> CableOutput::Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // The target names this output alone: the node's own attribute, and required.
    const XmlAttribute* text = FindAttribute(node, "out-target");
    if (text == nullptr)
    {
        ThrowRequiredAttribute("out-target", "");
    }
    std::string target = shared.ResolveConstant(AttributeText(text));
    // The colour, unlike the target, may also come from the predefined style; when neither gives
    // one the value is zero, which is fully transparent.
    const juce::Colour colour =
        ReadColourAttributeOrDefault("cable-color", node, style, juce::Colour(0x00000000u), shared);
    return std::make_unique<CableOutput>(name, std::move(target), colour);
}
} // namespace Kestavo::JuceKestavoLib
