#pragma once

#include <functional>
#include <set>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * One step of the undo history. The history owns every change it keeps and deletes it through
 * this base. Redo and Undo answer false to be called again later (from the message loop).
 * @thread message
 */
class UndoableChange
{
public:
    virtual ~UndoableChange() = default;

    virtual bool Redo() = 0;
    virtual bool Undo() = 0;

    /** Takes a newer change into this one; true when it did (the newer one is then dropped). */
    virtual bool MergeWith(const UndoableChange& /*newer*/) { return false; }

    /** True when applying the change would change nothing. */
    virtual bool IsNoOp() const { return false; }

    std::string mDescription;
};

/**
 * The undo history as the editor and the controller's recording see it: a list of transactions,
 * each a list of changes, and a position counting the applied ones (0 is the initial state).
 * @thread message
 */
class IUndoSystem
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The history, the position or the busy state changed. */
        virtual void OnUndoSystemChanged() = 0;
    };

    virtual ~IUndoSystem() = default;

    /** Records a change made of two functions (redo first), described by `name`. */
    virtual void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                 const std::string& name) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual int GetCurrentIndex() const = 0;
    virtual int GetSize() const = 0;
    /** Position 0 is "Initial State"; position n describes transaction n - 1. */
    virtual std::string GetDescription(int index) const = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual bool CanRedo() const = 0;
    /** A go-to (with its posted continuations) or a clear is running. */
    virtual bool IsBusy() const = 0;
    virtual void Clear() = 0;
    /** Moves to a position (0 to GetSize); ignored outside that range or while busy. */
    virtual void GoTo(int index) = 0;
    virtual void BeginTransaction(const std::string& name, bool reverseUndo) = 0;
    virtual void EndTransaction(bool keepMerging) = 0;
    virtual void SetNextChangeName(const std::string& name) = 0;
    virtual void ContinueLastTransaction() = 0;
    virtual void RestartMergeWindow() = 0;
    virtual bool IsInTransaction() const = 0;
    virtual bool HasPendingChangeName() const = 0;
    virtual bool WouldStartNewTransaction() const = 0;
    virtual void SetReverseUndo(bool reverseUndo) = 0;

    /** While an undo or a redo is applied (the changes it causes are not user edits). */
    virtual bool IsApplyingHistory() const { return IsBusy(); }

    /** Distinct listeners, told in the set's order. */
    std::set<Listener*> mListeners;
};

/**
 * How the editor reaches the controller's undo history: the history itself and its listeners,
 * an ordered set (adding one twice keeps one entry).
 * @thread message
 */
class IUndoSystemGetter
{
public:
    virtual ~IUndoSystemGetter() = default;

    virtual void AddUndoListener(IUndoSystem::Listener* listener) = 0;
    virtual void RemoveUndoListener(IUndoSystem::Listener* listener) = 0;
    virtual IUndoSystem& GetUndoSystem() = 0;
};
} // namespace Kestavo::JuceKestavoLib
