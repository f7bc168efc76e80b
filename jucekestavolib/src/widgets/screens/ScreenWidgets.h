#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the DSP screens with the widget factory: the spectrum display "spectrum".
 * The EQ spectrum "eq_spectrum".
 * @thread message
 */
void RegisterScreenWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
