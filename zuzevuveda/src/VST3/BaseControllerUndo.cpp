// Undo: the controller's undo history, the edits and gestures it records, and preset loads
// recorded as one step.
#include "VST3/BaseController.h"

#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
void BaseController::AddUndoListener(IUndoSystem::Listener* listener)
{
    if (listener != nullptr)
    {
        mUndoSystem.mListeners.insert(listener);
    }
}

void BaseController::RemoveUndoListener(IUndoSystem::Listener* listener)
{
    mUndoSystem.mListeners.erase(listener);
}

void BaseController::SetUndoActive(bool active, bool clear)
{
    mUndo->GetRecorder().SetUndoActive(active, clear);
}

bool BaseController::IsUndoActive() const
{
    return mUndo->GetRecorder().IsUndoActive();
}

bool BaseController::IsEditRecordable(int32_t source, ParamId id) const
{
    return mUndo->GetRecorder().IsEditRecordable(source, id);
}

void BaseController::BeginPresetLoadUndo(int32_t slot)
{
    mUndo->GetRecorder().BeginPresetLoadUndo(slot);
}

void BaseController::EndPresetLoadUndo()
{
    mUndo->GetRecorder().EndPresetLoadUndo();
}

void BaseController::CancelPresetLoadUndo()
{
    mUndo->GetRecorder().CancelPresetLoadUndo();
}

void BaseController::RecordParamChange(int32_t source, ParamId id, const ParamValue& value,
                                       bool force)
{
    mUndo->GetRecorder().RecordParamChange(source, id, value, force);
}

bool BaseController::BeginUndoGesture(int32_t source, ParamId id)
{
    if (!IsEditRecordable(source, id))
    {
        return false;
    }
    const bool added = mUndoSystem.mEditedParams.count(static_cast<int32_t>(id)) == 0;
    mUndoSystem.BeginParamGesture(static_cast<int32_t>(id));
    return added;
}

void BaseController::EndUndoGesture(int32_t /*source*/, ParamId id)
{
    // Ended whenever it was begun, even when the rules changed in between (undo turned off, a
    // state restore): a gesture left open would merge every later change.
    if (mUndoSystem.mEditedParams.count(static_cast<int32_t>(id)) != 0)
    {
        mUndoSystem.EndParamGesture(static_cast<int32_t>(id));
    }
}
} // namespace Kestavo::ZuzevuvEda
