#pragma once

#include "VST3/IUndoSystem.h"
#include "VST3/IUndoTarget.h"

namespace Kestavo::ZuzevuvEda
{
/**
 * One parameter going from an old to a new value. Replayed with change source 2, which the
 * controller never records. Described as "name : old > new". @thread message
 */
class ParameterUndoableChange : public UndoableChange
{
public:
    /** The target (the controller) outlives the history that holds the change. */
    ParameterUndoableChange(ParamId id, ParamValue oldValue, ParamValue newValue,
                            IUndoTarget& target);

    bool Redo() override { return Apply(mNewValue); }

    bool Undo() override { return Apply(mOldValue); }

    /** A newer change of the same parameter lends its new value to this one. */
    bool MergeWith(const UndoableChange& newer) override;

    bool IsNoOp() const override { return mNewValue == mOldValue; }

    ParamId GetParamId() const { return mParamId; }

    const ParamValue& GetOldValue() const { return mOldValue; }

    const ParamValue& GetNewValue() const { return mNewValue; }

private:
    bool Apply(const ParamValue& value);
    void UpdateDescription();
    std::string ValueText(float value) const;

    ParamId mParamId;
    ParamValue mOldValue;
    ParamValue mNewValue;
    IUndoTarget& mController;
};
} // namespace Kestavo::ZuzevuvEda
