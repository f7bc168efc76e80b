#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/PresetData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// A whole preset load as one undoable change: loading `before` undoes it, loading `after` redoes
// it. `description` names the change in the history.
struct PresetLoadChange
{
    JuceKestavoLib::PresetData before;
    JuceKestavoLib::PresetData after;
    bool wasModifiedBefore = false;
    bool isModifiedAfter = false;
    int32_t part = 0; // 0: the whole preset, n: part n of a multi preset
    std::string presetNameBefore;
    std::string presetNameAfter;
    std::string description;
    // The preset files the two sides are current under (empty: the place their identity names):
    // a replayed load returns to the preset's own file, never to the stand-in it is loaded from.
    std::string presetPathBefore;
    std::string presetPathAfter;
};

// One macro destination as a range edit finds or leaves it: the mapping index's amount, base,
// total, minimum and maximum values and the driven target with its value and base value. A range
// edit is undone and redone as this whole, never as the edited knob alone (the others are derived
// from it and would be computed again from the state at replay).
struct MappingRangeValues
{
    ParamId target = 0xFFFFFFFFu;
    std::vector<std::pair<ParamId, float>> values; // the index's parameters, then the target
    float targetBase = 0.0f;

    bool Holds(ParamId id) const
    {
        for (const auto& entry : values)
        {
            if (entry.first == id)
            {
                return true;
            }
        }
        return false;
    }
};

// What the recording of parameter edits, preset loads and mapping changes needs of the undo
// history. The history decides how changes group into transactions (time windows, explicit
// transactions, edit gestures) and owns what it records. @thread message
class IUndoHistory
{
public:
    virtual ~IUndoHistory() = default;

    // True while an undo, a redo or a clear runs: nothing may be recorded then.
    virtual bool IsBusy() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Forgets the whole history.
    virtual void Clear() = 0;

    // Groups the following changes into one transaction with this name; reverseUndo false undoes
    // them first to last.
    virtual void BeginTransaction(const std::string& name, bool reverseUndo) = 0;
    // keepMerging lets the next change still join the transaction.
    virtual void EndTransaction(bool keepMerging) = 0;
    // Names the transaction that the next change opens, when it comes soon.
    virtual void SetNextChangeName(const std::string& name) = 0;
    virtual bool HasPendingChangeName() const = 0;
    // Whether a change recorded now would open a transaction of its own.
    virtual bool WouldStartNewTransaction() const = 0;

    // One parameter going from oldValue to newValue.
    virtual void AddParameterChange(ParamId id, const ParamValue& oldValue,
                                    const ParamValue& newValue) = 0;

    // An edit of a macro destination's range (its amount, minimum or maximum), with the whole
    // destination as it was before the edit.
    virtual void AddMappingRangeChange(ParamId id, const ParamValue& oldValue,
                                       const ParamValue& newValue, MappingRangeValues /*before*/)
    {
        AddParameterChange(id, oldValue, newValue);
    }

    // A whole preset load.
    virtual void AddPresetLoadChange(PresetLoadChange change) = 0;
    // A change that two functions redo and undo (false: call again later), named `name`.
    virtual void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                 const std::string& name) = 0;
};
} // namespace Kestavo::ZuzevuvEda
