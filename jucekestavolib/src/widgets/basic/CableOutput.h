#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A plug of the cable manager ("cableoutput"): named by one of the item names of the manager's
 * parameters (its target), it colours the cables plugged into it.
 * @thread message
 */
class CableOutput : public DeclarativeUI::SmartComponent
{
public:
    CableOutput(const std::string& name, std::string target, juce::Colour cableColour);

    /** The element: "out-target" (the node's own, required, constants resolved) and
        "cable-color" (default 0). */
    static std::unique_ptr<CableOutput> Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    const std::string& GetTarget() const { return mTarget; }

    juce::Colour GetCableColour() const { return mCableColour; }

private:
    std::string mTarget;
    juce::Colour mCableColour;
};
} // namespace Kestavo::JuceKestavoLib
