/*
 * Finds the viewport that a tutorial widget names in its XML and hooks the widget to that
 * viewport's scrolling. The name is read first and then handed to the lookup, and neither function
 * keeps state between calls.
 */
#include "Tutorials/TutoViewport.h"

#include "CException.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/displays/ZoomableComponent.h"

namespace Kestavo::JuceKestavoLib
{
std::optional<std::string> ReadTutoViewportName(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = node != nullptr ? shared.GetPredefinedStyle(node) : nullptr;
    const XmlAttribute* viewport = GetAttributeFromNodeOrStyle("viewport", node, style);
    // Absence is reported as nullopt, distinct from an attribute that is present but empty, so the
    // caller can treat the two cases as it likes.
    if (viewport == nullptr)
    {
        return std::nullopt;
    }
    return shared.SubstituteConstants(viewport->value());
}

ZoomableComponent* FollowTutoViewport(const std::string& widgetName,
                                      const std::string& viewportName,
                                      DeclarativeUI::SShared& shared,
                                      DeclarativeUI::SmartComponent& widget)
{
    DeclarativeUI::SmartComponent* component = shared.FindComponent(viewportName);
    if (component == nullptr)
    {
        KESTAVO_THROW(widgetName + ": viewport comp " + viewportName + " not found.");
    }
    auto* zoomable = dynamic_cast<ZoomableComponent*>(component);
    // Checked before connecting, so a component of another kind is left without a connection and
    // the caller decides how to report it.
    if (zoomable == nullptr)
    {
        return nullptr;
    }
    if (!DeclarativeUI::SignalConnector(zoomable, &widget)
             .ConnectByName("IsScrolling", "ViewportScrolled()"))
    {
        KESTAVO_THROW(widgetName + ": can't connect to signal IsScrolling of zoomable " +
                      viewportName);
    }
    return zoomable;
}
} // namespace Kestavo::JuceKestavoLib
