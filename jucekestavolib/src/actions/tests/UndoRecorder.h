#pragma once

#include "Preset/IPresetManager.h"
#include "StandInUndoSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace Kestavo::UiActionsTest
{
// An undo history that keeps the changes it is given and replays them: Undo runs the newest
// applied change's undo function and Redo the next one's redo function, busy meanwhile. Changes
// are refused while disabled or busy, as the editor's history refuses them. Transactions are
// written into `mLog` ("Begin <name> reverse=1", "End", "Change <name>").
class UndoRecorder : public TestSupport::StandInUndoSystem
{
public:
    struct Change
    {
        std::function<bool()> mRedo;
        std::function<bool()> mUndo;
        std::string mName;
        // The transaction it was recorded in (-1 outside one).
        int mTransaction = -1;
    };

    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                         const std::string& name) override
    {
        if (!mEnabled || mBusy)
        {
            mLog.push_back("Refused " + name);
            return;
        }
        mChanges.resize(static_cast<size_t>(mApplied));
        mChanges.push_back({std::move(redo), std::move(undo), name, mOpen ? mTransactions : -1});
        ++mApplied;
        mLog.push_back("Change " + name);
    }

    bool IsEnabled() const override { return mEnabled; }

    void SetEnabled(bool enabled) override
    {
        mEnabled = enabled;
        mLog.push_back(enabled ? "Enable" : "Disable");
    }

    bool IsBusy() const override { return mBusy; }

    int GetSize() const override { return static_cast<int>(mChanges.size()); }

    int GetCurrentIndex() const override { return mApplied; }

    bool CanUndo() const override { return mApplied > 0; }

    bool CanRedo() const override { return mApplied < GetSize(); }

    void Undo() override
    {
        if (CanUndo())
        {
            mBusy = true;
            mChanges[static_cast<size_t>(--mApplied)].mUndo();
            mBusy = false;
        }
    }

    void Redo() override
    {
        if (CanRedo())
        {
            mBusy = true;
            mChanges[static_cast<size_t>(mApplied++)].mRedo();
            mBusy = false;
        }
    }

    void BeginTransaction(const std::string& name, bool reverse) override
    {
        StandInUndoSystem::BeginTransaction(name, reverse);
        mLog.push_back("Begin " + name + " reverse=" + (reverse ? "1" : "0"));
    }

    void EndTransaction(bool keep) override
    {
        StandInUndoSystem::EndTransaction(keep);
        ++mTransactions;
        mLog.push_back("End");
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Change& change : mChanges)
        {
            names.push_back(change.mName);
        }
        return names;
    }

    std::vector<Change> mChanges;
    std::vector<std::string> mLog;
    int mApplied = 0;
    int mTransactions = 0;
    bool mEnabled = true;
    bool mBusy = false;
};

// A preset manager that only gives the undo history.
class UndoPresets : public JuceKestavoLib::IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    JuceKestavoLib::IUndoSystem* GetUndoManager() const override { return mUndo; }

    JuceKestavoLib::IUndoSystem* mUndo = nullptr;
};
} // namespace Kestavo::UiActionsTest
