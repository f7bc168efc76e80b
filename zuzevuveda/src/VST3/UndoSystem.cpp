#include "VST3/UndoSystem.h"

#include "CLog.h"
#include "VST3/PresetUndoableChange.h"

#include <chrono>
#include <juce_events/juce_events.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** A change made of two functions, as the editor's widgets record them. */
class LambdaUndoableChange : public UndoableChange
{
public:
    LambdaUndoableChange(std::function<bool()> redo, std::function<bool()> undo,
                         const std::string& name)
        : mRedoFunction(std::move(redo))
        , mUndoFunction(std::move(undo))
    {
        mDescription = name;
    }

    bool Redo() override { return mRedoFunction(); }

    bool Undo() override { return mUndoFunction(); }

private:
    std::function<bool()> mRedoFunction;
    std::function<bool()> mUndoFunction;
};

int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PostToMessageThread(std::function<void()> function)
{
    juce::MessageManager::callAsync(std::move(function));
}

bool IsPresetChange(const UndoableChange& change)
{
    return dynamic_cast<const PresetUndoableChange*>(&change) != nullptr;
}
} // namespace

void UndoTransaction::AddChange(std::unique_ptr<UndoableChange> change)
{
    for (size_t i = mChanges.size(); i-- > 0;)
    {
        if (mChanges[i]->MergeWith(*change))
        {
            if (mChanges[i]->IsNoOp())
            {
                mChanges.erase(mChanges.begin() + static_cast<std::ptrdiff_t>(i));
            }
            mAppliedCount = static_cast<int32_t>(mChanges.size());
            return;
        }
    }
    mChanges.push_back(std::move(change));
    mAppliedCount = static_cast<int32_t>(mChanges.size());
}

UndoSystem::UndoSystem()
    : UndoSystem(SteadyNow, PostToMessageThread)
{
}

UndoSystem::UndoSystem(Clock clock, Poster poster)
    : mClock(std::move(clock))
    , mPoster(std::move(poster))
    , mAlive(std::make_shared<UndoSystem*>(this))
{
}

UndoSystem::~UndoSystem()
{
    // Continuations still queued find the token gone and do nothing.
    mAlive.reset();
}

bool UndoSystem::IsYoung(int64_t then, int64_t window) const
{
    return static_cast<float>(Now() - then) < static_cast<float>(window);
}

bool UndoSystem::IsRecordingBlocked() const
{
    return mIsBusy || IsYoung(mLastStepTime, kMergeWindow) || !mIsEnabled ||
           IsYoung(mLastClearTime, kClearWindow);
}

bool UndoSystem::WouldJoinLast(bool closeInTime) const
{
    return CanUndo() && !CanRedo() && !mStartNewTransaction &&
           (mIsInTransaction || closeInTime || (!mEditedParams.empty() && !mGestureStarted));
}

void UndoSystem::AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                 const std::string& name)
{
    AddChange(std::make_unique<LambdaUndoableChange>(std::move(redo), std::move(undo), name));
}

void UndoSystem::AddChange(std::unique_ptr<UndoableChange> change)
{
    if (change == nullptr || IsRecordingBlocked())
    {
        return;
    }
    const int64_t now = Now();
    const bool closeInTime = IsYoung(mLastChangeTime, kMergeWindow);
    mLastChangeTime = now;
    if (mHasPendingName && IsYoung(mPendingNameTime, kMergeWindow))
    {
        mStartNewTransaction = true;
        mTransactionName = mPendingName;
    }
    mHasPendingName = false;

    if (WouldJoinLast(closeInTime))
    {
        mTransactions[static_cast<size_t>(mCurrentIndex - 1)]->AddChange(std::move(change));
    }
    else
    {
        mTransactions.resize(static_cast<size_t>(mCurrentIndex));
        auto transaction = std::make_unique<UndoTransaction>();
        transaction->mName = mTransactionName;
        if (mIsInTransaction)
        {
            transaction->mReverseUndo = mNextReverseUndo;
        }
        transaction->AddChange(std::move(change));
        mTransactions.push_back(std::move(transaction));
        // Memory stays bounded: the oldest steps go first.
        while (mTransactions.size() > kMaxTransactions)
        {
            mTransactions.erase(mTransactions.begin());
        }
        mCurrentIndex = GetSize();
        mStartNewTransaction = false;
        mTransactionName.clear();
    }
    mGestureStarted = false;
    RemoveEmptyTransactions();
    NotifyListeners();
}

void UndoSystem::RemoveEmptyTransactions()
{
    if (!mEditedParams.empty())
    {
        return;
    }
    int32_t emptyBefore = 0;
    for (int32_t i = 0; i < mCurrentIndex && i < GetSize(); ++i)
    {
        emptyBefore += mTransactions[static_cast<size_t>(i)]->mChanges.empty() ? 1 : 0;
    }
    mCurrentIndex -= emptyBefore;
    const size_t before = mTransactions.size();
    std::erase_if(mTransactions, [](const std::unique_ptr<UndoTransaction>& transaction)
                  { return transaction->mChanges.empty(); });
    if (mTransactions.size() != before)
    {
        NotifyListeners();
    }
}

void UndoSystem::NotifyListeners()
{
    // A listener may remove itself while it is told.
    const std::set<Listener*> listeners = mListeners;
    for (Listener* listener : listeners)
    {
        if (mListeners.count(listener) != 0)
        {
            listener->OnUndoSystemChanged();
        }
    }
}

void UndoSystem::BeginParamGesture(int32_t id)
{
    if (mEditedParams.empty())
    {
        mGestureStarted = true;
    }
    mEditedParams.insert(id);
}

void UndoSystem::EndParamGesture(int32_t id)
{
    mEditedParams.erase(id);
    if (!mGestureStarted)
    {
        mLastChangeTime = Now();
    }
    RemoveEmptyTransactions();
}

const UndoTransaction* UndoSystem::GetTransaction(int index) const
{
    return index >= 0 && index < GetSize() ? mTransactions[static_cast<size_t>(index)].get()
                                           : nullptr;
}

std::string UndoSystem::GetDescription(int index) const
{
    if (index == 0)
    {
        return "Initial State";
    }
    const UndoTransaction* transaction = GetTransaction(index - 1);
    if (transaction == nullptr)
    {
        return {};
    }
    if (!transaction->mName.empty())
    {
        return transaction->mName;
    }
    if (transaction->mChanges.empty())
    {
        return "<Empty Transaction>";
    }
    std::string text;
    for (const auto& change : transaction->mChanges)
    {
        if (!text.empty())
        {
            text += " | ";
        }
        text += change->mDescription;
    }
    return text;
}

void UndoSystem::Undo()
{
    if (CanUndo())
    {
        GoTo(mCurrentIndex - 1);
    }
}

void UndoSystem::Redo()
{
    if (CanRedo())
    {
        GoTo(mCurrentIndex + 1);
    }
}

void UndoSystem::Clear()
{
    mIsBusy = true;
    mTransactions.clear();
    mCurrentIndex = 0;
    mTargetIndex = 0;
    mLastClearTime = Now();
    mIsBusy = false;
    NotifyListeners();
}

void UndoSystem::GoTo(int index)
{
    if (index < 0 || index > GetSize() || mIsBusy)
    {
        return;
    }
    mTargetIndex = index;
    mIsBusy = true;
    ContinueGoTo();
}

void UndoSystem::SkipToPresetChangeBackward()
{
    // Undoing past a preset load: what lies after it is replaced by loading the preset before.
    for (int32_t i = mTargetIndex; i < mCurrentIndex; ++i)
    {
        UndoTransaction& transaction = *mTransactions[static_cast<size_t>(i)];
        const auto& changes = transaction.mChanges;
        const auto count = static_cast<int32_t>(changes.size());
        bool found = false;
        if (transaction.mReverseUndo)
        {
            for (int32_t k = 0; k < count && !found; ++k)
            {
                if (IsPresetChange(*changes[static_cast<size_t>(k)]))
                {
                    transaction.mAppliedCount = k + 1;
                    found = true;
                }
            }
        }
        else
        {
            for (int32_t k = count; k-- > 0 && !found;)
            {
                if (IsPresetChange(*changes[static_cast<size_t>(k)]))
                {
                    transaction.mAppliedCount = count - k;
                    found = true;
                }
            }
        }
        if (found)
        {
            for (int32_t later = i + 1; later < mCurrentIndex; ++later)
            {
                mTransactions[static_cast<size_t>(later)]->mAppliedCount = 0;
            }
            mCurrentIndex = i + 1;
            return;
        }
    }
}

void UndoSystem::SkipToPresetChangeForward()
{
    // Redoing past a preset load: what lies before it is replaced by loading the preset after.
    for (int32_t m = mTargetIndex - 1; m >= mCurrentIndex; --m)
    {
        UndoTransaction& transaction = *mTransactions[static_cast<size_t>(m)];
        const auto& changes = transaction.mChanges;
        for (size_t k = changes.size(); k-- > 0;)
        {
            if (!IsPresetChange(*changes[k]))
            {
                continue;
            }
            transaction.mAppliedCount = static_cast<int32_t>(k);
            for (int32_t earlier = mCurrentIndex; earlier < m; ++earlier)
            {
                UndoTransaction& skipped = *mTransactions[static_cast<size_t>(earlier)];
                skipped.mAppliedCount = static_cast<int32_t>(skipped.mChanges.size());
            }
            mCurrentIndex = m;
            return;
        }
    }
}

void UndoSystem::ContinueGoTo()
{
    try
    {
        if (mTargetIndex < mCurrentIndex)
        {
            SkipToPresetChangeBackward();
            while (mCurrentIndex > mTargetIndex)
            {
                UndoTransaction& transaction =
                    *mTransactions[static_cast<size_t>(mCurrentIndex - 1)];
                const auto count = static_cast<int32_t>(transaction.mChanges.size());
                while (transaction.mAppliedCount > 0)
                {
                    const int32_t index = transaction.mReverseUndo
                                              ? transaction.mAppliedCount - 1
                                              : count - transaction.mAppliedCount;
                    if (!transaction.mChanges[static_cast<size_t>(index)]->Undo())
                    {
                        PostContinuation();
                        return;
                    }
                    --transaction.mAppliedCount;
                }
                mLastStepTime = Now();
                --mCurrentIndex;
            }
        }
        else if (mTargetIndex > mCurrentIndex)
        {
            SkipToPresetChangeForward();
            while (mCurrentIndex < mTargetIndex)
            {
                UndoTransaction& transaction = *mTransactions[static_cast<size_t>(mCurrentIndex)];
                const auto count = static_cast<int32_t>(transaction.mChanges.size());
                while (transaction.mAppliedCount < count)
                {
                    if (!transaction.mChanges[static_cast<size_t>(transaction.mAppliedCount)]
                             ->Redo())
                    {
                        PostContinuation();
                        return;
                    }
                    ++transaction.mAppliedCount;
                }
                mLastStepTime = Now();
                ++mCurrentIndex;
            }
        }
    }
    catch (...)
    {
        // A step that throws ends the go-to where it stands: the history stays usable.
        mLastStepTime = Now();
        mTargetIndex = mCurrentIndex;
        mIsBusy = false;
        NotifyListeners();
        throw;
    }
    mIsBusy = false;
    NotifyListeners();
}

void UndoSystem::PostContinuation()
{
    std::weak_ptr<UndoSystem*> alive = mAlive;
    mPoster(
        [alive]
        {
            const auto self = alive.lock();
            if (self == nullptr)
            {
                return;
            }
            try
            {
                (*self)->ContinueGoTo();
            }
            catch (const std::exception& error)
            {
                CLog::Log("internal", LogLevel::Error, "undo step failed: ", error.what());
            }
            catch (...)
            {
                CLog::Log("internal", LogLevel::Error, "undo step failed");
            }
        });
}

void UndoSystem::BeginTransaction(const std::string& name, bool reverseUndo)
{
    mIsInTransaction = true;
    mStartNewTransaction = true;
    mNextReverseUndo = reverseUndo;
    mTransactionName = name;
    mHasPendingName = false;
}

void UndoSystem::EndTransaction(bool keepMerging)
{
    mIsInTransaction = false;
    mStartNewTransaction = !keepMerging;
    mTransactionName.clear();
}

void UndoSystem::SetNextChangeName(const std::string& name)
{
    if (mIsInTransaction)
    {
        return;
    }
    mPendingName = name;
    mPendingNameTime = Now();
    mHasPendingName = true;
}

bool UndoSystem::HasPendingChangeName() const
{
    return mHasPendingName && IsYoung(mPendingNameTime, kMergeWindow);
}

bool UndoSystem::WouldStartNewTransaction() const
{
    if (IsRecordingBlocked())
    {
        return false;
    }
    return !WouldJoinLast(IsYoung(mLastChangeTime, kMergeWindow));
}

void UndoSystem::SetReverseUndo(bool reverseUndo)
{
    if (IsRecordingBlocked())
    {
        return;
    }
    if (mStartNewTransaction)
    {
        mNextReverseUndo = reverseUndo;
    }
    else if (!mTransactions.empty())
    {
        mTransactions.back()->mReverseUndo = reverseUndo;
    }
}
} // namespace Kestavo::ZuzevuvEda
