#pragma once

#include "Preset/IUndoSystem.h"

namespace Kestavo::ZuzevuvEda
{
// The undo history's interfaces live with the preset library, whose preset manager brackets its
// conversions with it and through which the editor's widgets reach it; the plug-in keeps its own
// spelling.
using JuceKestavoLib::IUndoSystem;
using JuceKestavoLib::IUndoSystemGetter;
using JuceKestavoLib::UndoableChange;
} // namespace Kestavo::ZuzevuvEda
