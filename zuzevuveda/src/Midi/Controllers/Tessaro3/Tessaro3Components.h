#pragma once

namespace Kestavo::ZuzevuvEda
{
/**
 * Registers the third-generation keyboard's "tqr3_" tags with the screen-description builder's
 * process-wide catalogue of component makers (`SysexUIBuilder::RegisterComponentMaker`), as the
 * editor's widget libraries register theirs. This library links the screen components, never the
 * other way round, so the one who builds descriptions calls it; calling it again replaces the
 * makers with the same ones. @thread message
 */
void RegisterTessaro3Components();
} // namespace Kestavo::ZuzevuvEda
