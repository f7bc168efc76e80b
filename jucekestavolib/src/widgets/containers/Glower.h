#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A wrapper around exactly one child ("glower") that paints a glow around the child's outline
 * (rounded like the child's own "rounded-corners") under it, with the shared look-and-feel's
 * glowing stroke: four soft strokes, then the 1-pixel outline in the full colour. The glow's
 * thickness is read in pixels and kept, once the children are loaded, as a fraction of the
 * glower's height. @thread message
 */
class Glower : public DeclarativeUI::SmartComponent
{
public:
    /** thickness in pixels. */
    Glower(const std::string& name, float thickness, juce::Colour colour);
    ~Glower() override;

    /** Reads the required "glow-thickness" (float up to 3.4028235e38) and "glow-color" from the
        node, else its predefined style: "Attribute (<name>) required not defined". */
    static std::unique_ptr<Glower> Create(const XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    /** Makes the thickness a fraction of the height; another count of children than one throws
        "Glower component <name> must have only one child.". */
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;

    /** Pixels before UpdateAfterChildrenLoading, a fraction of the height after. */
    float GetGlowThickness() const { return mGlowThickness; }

    juce::Colour GetGlowColour() const { return mGlowColour; }

    /** The child's outline within the glower, with the child's rounded corners; empty without a
        child. */
    juce::Path GetGlowOutline() const;

private:
    float mGlowThickness;
    juce::Colour mGlowColour;
};
} // namespace Kestavo::JuceKestavoLib
