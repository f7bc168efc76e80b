#pragma once

#include "xml_tools.h"

#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

class ZoomableComponent;

/** The element's "viewport" attribute (else its predefined style's), the builder's constants
    substituted; none when neither has it. @thread message */
std::optional<std::string> ReadTutoViewportName(const XmlNode* node,
                                                DeclarativeUI::SShared& shared);

/**
 * The zoomable viewport a tutorial widget lies over, looked up by name among the builder's
 * shared components: a zoomable one gets its signal "IsScrolling" connected to the widget's slot
 * "ViewportScrolled()" (registered by the widget) and is returned; a component of another kind
 * gives null. A name that finds nothing throws CException widgetName + ": viewport comp " +
 * viewportName + " not found.", a connection that fails widgetName + ": can't connect to signal
 * IsScrolling of zoomable " + viewportName. The widget keeps the result in a safe pointer: the
 * viewport is another component of the GUI and may go first. @thread message
 */
ZoomableComponent* FollowTutoViewport(const std::string& widgetName,
                                      const std::string& viewportName,
                                      DeclarativeUI::SShared& shared,
                                      DeclarativeUI::SmartComponent& widget);
} // namespace Kestavo::JuceKestavoLib
