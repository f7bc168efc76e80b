#pragma once

#include "Preset/IUndoSystem.h"

#include <functional>
#include <string>
#include <vector>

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

/**
 * A history that keeps what it is given, and its own listener access: each AddLambdaChange is a
 * state of its own named after the change (the states after the current one are dropped first),
 * GoTo runs the undo or redo functions state by state up to the target (Undo and Redo are GoTo
 * one step back or on) and records the target in mMoves. The listeners are told after each
 * change, move and clear, from a copy of their set; one removed meanwhile is skipped.
 * @thread message
 */
class RecordingUndoSystem : public StandInUndoSystem, public JuceKestavoLib::IUndoSystemGetter
{
public:
    struct State
    {
        std::function<bool()> mRedo;
        std::function<bool()> mUndo;
        std::string mName;
    };

    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                         const std::string& name) override
    {
        mStates.resize(static_cast<size_t>(mCurrent));
        mStates.push_back({std::move(redo), std::move(undo), name});
        mCurrent = static_cast<int>(mStates.size());
        Notify();
    }

    /** A change that does nothing when undone or redone. */
    void Add(const std::string& name)
    {
        AddLambdaChange([] { return true; }, [] { return true; }, name);
    }

    int GetCurrentIndex() const override { return mCurrent; }

    int GetSize() const override { return static_cast<int>(mStates.size()); }

    std::string GetDescription(int index) const override
    {
        if (index == 0)
        {
            return "Initial State";
        }
        return index > 0 && index <= GetSize() ? mStates[static_cast<size_t>(index) - 1].mName
                                               : std::string();
    }

    bool CanUndo() const override { return mCurrent > 0; }

    bool CanRedo() const override { return mCurrent < GetSize(); }

    void Undo() override { GoTo(mCurrent - 1); }

    void Redo() override { GoTo(mCurrent + 1); }

    void GoTo(int index) override
    {
        if (index < 0 || index > GetSize())
        {
            return;
        }
        mMoves.push_back(index);
        while (mCurrent > index)
        {
            mStates[static_cast<size_t>(--mCurrent)].mUndo();
        }
        while (mCurrent < index)
        {
            mStates[static_cast<size_t>(mCurrent++)].mRedo();
        }
        Notify();
    }

    void Clear() override
    {
        mStates.clear();
        mCurrent = 0;
        Notify();
    }

    void AddUndoListener(Listener* listener) override
    {
        if (listener != nullptr)
        {
            mListeners.insert(listener);
        }
    }

    void RemoveUndoListener(Listener* listener) override { mListeners.erase(listener); }

    JuceKestavoLib::IUndoSystem& GetUndoSystem() override { return *this; }

    void Notify()
    {
        const std::set<Listener*> listeners = mListeners;
        for (Listener* listener : listeners)
        {
            if (mListeners.count(listener) != 0)
            {
                listener->OnUndoSystemChanged();
            }
        }
    }

    std::vector<State> mStates;
    int mCurrent = 0;
    /** The targets of GoTo, Undo and Redo, in order (refused ones left out). */
    std::vector<int> mMoves;
};
} // namespace Kestavo::TestSupport
