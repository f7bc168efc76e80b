#pragma once

#include "VST3/IUndoSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/** A group of changes undone and redone together. */
struct UndoTransaction
{
    std::vector<std::unique_ptr<UndoableChange>> mChanges; // in recording order
    int32_t mAppliedCount = 0;                             // 0 to mChanges.size()
    std::string mName;                                     // empty unless named
    bool mReverseUndo = true; // false: undo runs from the first change to the last

    /** Merges into the latest change that accepts it, else appends it. */
    void AddChange(std::unique_ptr<UndoableChange> change);
};

/**
 * The undo history of one plug-in instance. A recorded change joins the last transaction when it
 * comes within 120 ms of the previous one, inside an explicit transaction or inside an edit
 * gesture; otherwise it opens a new one. Nothing is recorded while busy, for 120 ms after each
 * undo or redo step, and for 3 s after a clear. The oldest transactions are dropped beyond
 * kMaxTransactions. A change that cannot be applied yet is retried from the message loop.
 * @thread message
 */
class UndoSystem : public IUndoSystem
{
public:
    /** Monotonic time in nanoseconds. */
    using Clock = std::function<int64_t()>;
    /** Runs a function later on the message thread. */
    using Poster = std::function<void(std::function<void()>)>;

    static constexpr int64_t kMergeWindow = 120000000;  // ns
    static constexpr int64_t kClearWindow = 3000000000; // ns
    static constexpr size_t kMaxTransactions = 500;

    /** The default clock is the steady clock; the default poster uses JUCE's message queue. */
    UndoSystem();
    UndoSystem(Clock clock, Poster poster);
    ~UndoSystem() override;

    UndoSystem(const UndoSystem&) = delete;
    UndoSystem& operator=(const UndoSystem&) = delete;

    void SetClock(Clock clock) { mClock = std::move(clock); }

    void SetPoster(Poster poster) { mPoster = std::move(poster); }

    // IUndoSystem
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                         const std::string& name) override;

    bool IsEnabled() const override { return mIsEnabled; }

    void SetEnabled(bool enabled) override { mIsEnabled = enabled; }

    int GetCurrentIndex() const override { return mCurrentIndex; }

    int GetSize() const override { return static_cast<int>(mTransactions.size()); }

    std::string GetDescription(int index) const override;
    void Undo() override;

    bool CanUndo() const override { return mCurrentIndex > 0; }

    void Redo() override;

    bool CanRedo() const override { return mCurrentIndex < GetSize(); }

    bool IsBusy() const override { return mIsBusy; }

    void Clear() override;
    void GoTo(int index) override;
    void BeginTransaction(const std::string& name, bool reverseUndo) override;
    void EndTransaction(bool keepMerging) override;
    void SetNextChangeName(const std::string& name) override;

    void ContinueLastTransaction() override { mIsInTransaction = true; }

    void RestartMergeWindow() override { mLastChangeTime = Now(); }

    bool IsInTransaction() const override { return mIsInTransaction; }

    bool HasPendingChangeName() const override;
    bool WouldStartNewTransaction() const override;
    void SetReverseUndo(bool reverseUndo) override;

    /** Takes the change over; drops it when recording is not allowed now. */
    void AddChange(std::unique_ptr<UndoableChange> change);
    /** Deletes transactions without change (not while an edit gesture runs). */
    void RemoveEmptyTransactions();
    void NotifyListeners();

    /** The controller's side of an edit gesture on a recorded parameter. */
    void BeginParamGesture(int32_t id);
    void EndParamGesture(int32_t id);

    const UndoTransaction* GetTransaction(int index) const;

    // Kept up to date by the controller around the edits it records.
    std::set<int32_t> mEditedParams;
    bool mGestureStarted = false;
    int64_t mLastChangeTime = 0;

private:
    int64_t Now() const { return mClock(); }

    bool IsYoung(int64_t then, int64_t window) const;
    /** A change recorded now would be dropped. */
    bool IsRecordingBlocked() const;
    bool WouldJoinLast(bool closeInTime) const;
    void ContinueGoTo();
    void PostContinuation();
    void SkipToPresetChangeBackward();
    void SkipToPresetChangeForward();

    Clock mClock;
    Poster mPoster;
    std::shared_ptr<UndoSystem*> mAlive; // posted continuations hold it weakly

    int32_t mCurrentIndex = 0;
    int32_t mTargetIndex = 0;
    std::vector<std::unique_ptr<UndoTransaction>> mTransactions;
    bool mIsBusy = false;
    bool mIsInTransaction = false;
    bool mNextReverseUndo = true;
    bool mStartNewTransaction = false;
    bool mIsEnabled = true;
    std::string mTransactionName;
    int64_t mLastStepTime = 0;
    std::string mPendingName;
    bool mHasPendingName = false;
    int64_t mPendingNameTime = 0;
    int64_t mLastClearTime = 0;
};
} // namespace Kestavo::ZuzevuvEda
