#pragma once

#include "Preset/IUndoSystem.h"

namespace Kestavo::ZuzevuvEda
{
// The undo history's interface lives with the preset library, whose preset manager brackets its
// conversions with it; the plug-in keeps its own spelling.
using JuceKestavoLib::IUndoSystem;
using JuceKestavoLib::UndoableChange;

/** How the editor reaches the controller's undo history. @thread message */
class IUndoSystemGetter
{
public:
    virtual ~IUndoSystemGetter() = default;

    virtual void AddUndoListener(IUndoSystem::Listener* listener) = 0;
    virtual void RemoveUndoListener(IUndoSystem::Listener* listener) = 0;
    virtual IUndoSystem& GetUndoSystem() = 0;
};
} // namespace Kestavo::ZuzevuvEda
