#pragma once

#include "Macros/IUndoHistory.h"
#include "VST3/ParameterUndoableChange.h"

#include <optional>

namespace Kestavo::ZuzevuvEda
{
/**
 * An edit of a macro destination's range (its amount, minimum or maximum knob): undone and
 * redone as the whole destination, the index's amount, base, total, minimum and maximum values
 * and the driven target, since the others follow from the edited knob and would be computed again
 * from the state at replay. Described, and merged with later steps of the same knob, as the
 * knob's own change; later recorded changes of the destination's other values join it.
 * @thread message
 */
class MappingRangeUndoableChange : public ParameterUndoableChange
{
public:
    /** `before` is the destination as the edit found it. */
    MappingRangeUndoableChange(ParamId id, ParamValue oldValue, ParamValue newValue,
                               MappingRangeValues before, IUndoTarget& target);

    bool Redo() override;
    bool Undo() override;
    bool MergeWith(const UndoableChange& newer) override;

private:
    IUndoTarget& mTarget;
    MappingRangeValues mBefore;
    // The destination as the edit left it: read the first time the edit is undone, which is
    // when the history stands right after it.
    std::optional<MappingRangeValues> mAfter;
};
} // namespace Kestavo::ZuzevuvEda
