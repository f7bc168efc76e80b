#pragma once

namespace Kestavo::ZuzevuvEda
{
class SysexComponentCatalogue;

/**
 * Registers the third-generation keyboard's "tqr3_" tags with the screen-description builder's
 * catalogue of component makers, as the editor's widget libraries register theirs. This library
 * links the screen components, never the other way round, so the one who builds descriptions
 * calls it. @thread message
 */
void RegisterTessaro3Components(SysexComponentCatalogue& catalogue);
} // namespace Kestavo::ZuzevuvEda
