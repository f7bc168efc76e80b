/*
 * Undoes and redoes a range edit by writing whole snapshots of the destination back through the
 * undo target instead of replaying the one knob. The constructor keeps the state before the edit,
 * the first Undo captures the state after it, and Redo writes that capture back. Both mark the
 * current preset modified when the target has a preset manager.
 */
#include "VST3/MappingRangeUndoableChange.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
MappingRangeUndoableChange::MappingRangeUndoableChange(ParamId id, ParamValue oldValue,
                                                       ParamValue newValue,
                                                       MappingRangeValues before,
                                                       IUndoTarget& target)
    : ParameterUndoableChange(id, std::move(oldValue), std::move(newValue), target)
    , mTarget(target)
    , mBefore(std::move(before))
{
}

bool MappingRangeUndoableChange::Undo()
{
    if (!mAfter)
    {
        // The read has to come before the restore below, which overwrites the state being
        // captured. Later undos keep the first capture.
        MappingRangeValues after = mBefore;
        mTarget.ReadMappingRange(after);
        mAfter = std::move(after);
    }
    mTarget.RestoreMappingRange(mBefore);
    if (mTarget.HasPresetManager())
    {
        mTarget.MarkCurrentPresetModified();
    }
    return true;
}

bool MappingRangeUndoableChange::Redo()
{
    // Without an earlier Undo there is no captured state, so the knob's own redo runs.
    if (!mAfter)
    {
        return ParameterUndoableChange::Redo();
    }
    mTarget.RestoreMappingRange(*mAfter);
    if (mTarget.HasPresetManager())
    {
        mTarget.MarkCurrentPresetModified();
    }
    return true;
}

bool MappingRangeUndoableChange::MergeWith(const UndoableChange& newer)
{
    if (ParameterUndoableChange::MergeWith(newer))
    {
        return true;
    }
    // A recorded change of the target or of another value of the destination is part of what
    // this step restores.
    const auto* change = dynamic_cast<const ParameterUndoableChange*>(&newer);
    // True makes the newer change part of this step. Its value needs no copy here, because the
    // first Undo reads the destination as it stands by then. A change that is not a parameter
    // change gives null and stays separate.
    return change != nullptr && mBefore.Holds(change->GetParamId());
}
} // namespace Kestavo::ZuzevuvEda
