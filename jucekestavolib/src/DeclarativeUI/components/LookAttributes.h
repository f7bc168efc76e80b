#pragma once

#include "graphics/ADrawable.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The look's attributes of source on target, through the drawable table: what the table marks as
 * not copied (bounds, visibility, images, tooltip) stays, and a value equal to the current one is
 * not set again. SmartComponent::CopyAppearanceFrom copies the normal look so; a widget that
 * clones components from a template copies their other looks (hover, disabled, a button's
 * active looks) with it.
 * @thread message
 */
void CopyLookAttributes(ADrawable& target, const ADrawable& source);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
