#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/PresetData.h"

#include <cstdint>
#include <functional>
#include <string>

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
    // A whole preset load.
    virtual void AddPresetLoadChange(PresetLoadChange change) = 0;
    // A change that two functions redo and undo (false: call again later), named `name`.
    virtual void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                 const std::string& name) = 0;
};
} // namespace Kestavo::ZuzevuvEda
