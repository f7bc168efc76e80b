#pragma once

#include "xml_tools.h"

#include <cstdint>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

// The keyword attributes of sliders and slider features. Keywords are compared exactly (case
// included). @thread message

/** Bits of a mouse-modifier mask, those of the toolkit's modifier flags. */
enum SliderMouseModifier : int32_t
{
    kModifierShift = 1,
    kModifierCtrl = 2,
    kModifierAlt = 4,
    kModifierLeftButton = 16,
    kModifierRightButton = 32,
    kModifierMiddleButton = 64,
};

/**
 * Words joined by "+" (empty words skipped): "left", "right", "middle", "ctrl", "cmd" (as ctrl),
 * "shift", "alt" add their bit; "any" clears the bits gathered so far. Another word throws
 * CException "unknown mouse modifier '" + word + "'".
 */
int32_t ParseMouseModifiers(std::string_view text);

/** "1" or "all", "0" or "none", "main", "features"; else CException
    "Unknown value for snap-to-precision: " + text. */
int32_t ParseSnapToPrecision(std::string_view text);

/** "click", "middle", "value", "clip-to-bounds"; else CException elementName +
    ": unknown drag-release-pos : '" + text + "'". */
int32_t ParseDragReleasePos(std::string_view text, std::string_view elementName);

/**
 * A modifier attribute of the element or its predefined style, constants resolved: the default
 * when absent or empty, else ParseMouseModifiers of its text.
 */
int32_t ReadMouseModifiers(std::string_view name, const XmlNode* node, int32_t defaultMask,
                           DeclarativeUI::SShared& shared);
} // namespace Kestavo::JuceKestavoLib
