#pragma once

#include "Preset/IUndoSystem.h"

#include <functional>
#include <string>

namespace Kestavo::TestSupport
{
/**
 * An undo history that keeps nothing: enabled, empty, never busy, and in a transaction between
 * BeginTransaction and EndTransaction. Tests derive from it and override what they record.
 * @thread message
 */
class StandInUndoSystem : public JuceKestavoLib::IUndoSystem
{
public:
    void AddLambdaChange(std::function<bool()>, std::function<bool()>, const std::string&) override
    {
    }

    bool IsEnabled() const override { return true; }

    void SetEnabled(bool) override {}

    int GetCurrentIndex() const override { return 0; }

    int GetSize() const override { return 0; }

    std::string GetDescription(int) const override { return {}; }

    void Undo() override {}

    bool CanUndo() const override { return false; }

    void Redo() override {}

    bool CanRedo() const override { return false; }

    bool IsBusy() const override { return false; }

    void Clear() override {}

    void GoTo(int) override {}

    void BeginTransaction(const std::string&, bool) override { mOpen = true; }

    void EndTransaction(bool) override { mOpen = false; }

    void SetNextChangeName(const std::string&) override {}

    void ContinueLastTransaction() override {}

    void RestartMergeWindow() override {}

    bool IsInTransaction() const override { return mOpen; }

    bool HasPendingChangeName() const override { return false; }

    bool WouldStartNewTransaction() const override { return true; }

    void SetReverseUndo(bool) override {}

    bool mOpen = false;
};
} // namespace Kestavo::TestSupport
