#pragma once

#include "widgets/curves/points/DraggablePoint.h"
#include "xml_tools.h"

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * Fills the owner's style from the element (else its predefined style), in the order "pt-shape",
 * "pt-color", "pt-fill-color", "flat-design", "pt-img", "pt-fill", "circled-pt",
 * "circled-pt-color", "diplay-pt-img", "display-pt-on-hover", "display-pt-shadow",
 * "pt-shadow-color", "pt-shadow-size", "pt-shadow-x", "pt-shadow-y", "pt-border-thickness",
 * "pt-dot-color", "pt-dot-size". "pt-color" and "pt-fill-color" change only when present; every
 * other field takes its absent value (for "pt-shadow-size" 1.5, not the style's 0); "pt-shape"
 * other than "circle" or "square" leaves the shape. The readers' exceptions (CException) pass
 * through. @thread message
 */
void ReadPointStyleAttributes(DraggablePoint::Owner& owner, const XmlNode* node,
                              DeclarativeUI::SShared& shared);
} // namespace Kestavo::JuceKestavoLib
