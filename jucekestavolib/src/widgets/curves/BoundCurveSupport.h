#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib::BoundCurveSupport
{
// What the parameter-bound curve widgets (envelope editor and mixer, modulation curve, reverb
// screen, ribbon) share: their parameter lists are read by position, so a list is checked for
// length before anything reads it. @thread message

/**
 * The ids when there are at least `needed` of them; else throws CException
 * "<name>: <count> parameters bound, <needed> needed".
 */
const std::vector<int32_t>& RequireEntries(const std::string& name, const std::vector<int32_t>& ids,
                                           size_t needed);

/**
 * A mouse precision from the node or its style: the attribute's text through atoi (text that is
 * no number gives 0), the fallback when absent. 0 would divide every drag by zero: it gives the
 * fallback, with a warning on "gui".
 */
int32_t ReadPrecision(std::string_view attribute, const XmlNode* node, const XmlNode* style,
                      int32_t fallback, const std::string& name);

/** The value limited to 0 .. 1; a value that is not a number gives 0. */
float Unit(float value);

/** A handler does nothing while the widget or a parent is disabled, unless the widget's
    "react-to-mouse-when-disabled" is set. */
inline bool IgnoresMouse(const DeclarativeUI::SmartComponent& component)
{
    return component.IsDisabledForEvents() && !component.GetReactToMouseWhenDisabled();
}
} // namespace Kestavo::JuceKestavoLib::BoundCurveSupport
