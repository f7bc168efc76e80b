#pragma once

#include "widgets/frame/CircularStatusBar.h"
#include "widgets/frame/ProgressBar.h"
#include "widgets/frame/StatusBar.h"
#include "xml_tools.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

// The widget factory's creation of the status bars: an element whose "param" (or
// "multiple_params") names no parameter makes the plain bar, one that names parameters the
// controlled bar (StatusBarControlled). Failures are CException; nothing built survives them.
// @thread message

/** "statusbar". */
std::unique_ptr<StatusBar> CreateStatusBar(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

/** "progressbar", then its booleans "full-hide" and "concatenate-percent-and-status" (element
    or predefined style, false when absent). */
std::unique_ptr<ProgressBar> CreateProgressBar(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

/**
 * "circularstatusbar": the required floats "radius" and "thickness" (element or predefined
 * style, at most 3.4028235e38; a negative or non-finite one is refused with "attribute " + name +
 * " out of range: " + text), then the bar.
 */
std::unique_ptr<CircularStatusBar> CreateCircularStatusBar(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared);
} // namespace Kestavo::JuceKestavoLib
