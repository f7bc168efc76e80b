#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the keyboards' widgets with the widget factory: the bitmap keyboard "keyboard", the
 * soft keyboard "soft-keyboard", the eight-position keyboard "eight-positions-keyboard", the
 * range selector "rangeselector", the colour-drawn keyboard selector "keyboardselector", the
 * step piano roll "pianoroll" on data parameters, the piano ruler "pianoruler" beside a
 * zoomable view, and the free piano roll "freepianoroll".
 * Every keyboard or piano
 * roll of this library registers its tag here.
 * @thread message
 */
void RegisterKeyboardWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
