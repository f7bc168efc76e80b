#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * One entry of a dispatcher's target list: the slot owner (null for a placeholder, which keeps a
 * position and is never called), the name it was found under, the slot text (which may carry an
 * argument list for an adapter) and the signal the dispatcher fires towards it. The signal's
 * signature depends on the dispatcher's kind; it is null until the targets are connected, and
 * stays null for a placeholder or after a failed connection.
 */
struct DispatchTarget
{
    template <typename Signature>
    using SignalPtr = std::unique_ptr<boost::signals2::signal<Signature>>;

    using AnySignal =
        std::variant<SignalPtr<void()>, SignalPtr<void(int)>, SignalPtr<void(const std::string&)>,
                     SignalPtr<void(const std::string&, int)>, SignalPtr<void(double, int)>,
                     SignalPtr<void(int, int)>, SignalPtr<void(double, double)>,
                     SignalPtr<void(double)>>;

    /** The signal when it has that signature and exists, else null. */
    template <typename Signature> boost::signals2::signal<Signature>* Get() const
    {
        const auto* held = std::get_if<SignalPtr<Signature>>(&mSignal);
        return held != nullptr ? held->get() : nullptr;
    }

    bool HasSignal() const
    {
        return std::visit([](const auto& signal) { return signal != nullptr; }, mSignal);
    }

    DeclarativeUI::Slots* mTarget = nullptr;
    std::string mTitle;
    std::string mSlot;
    AnySignal mSignal;
};

/**
 * A "signal_dispatcher" of the actions section. It offers slots of one kind ("slot_transfered")
 * and passes each call on to its targets: to the target at an index, to its single target with an
 * index appended, to every target, to its single target with the index mapped through
 * "arguments" or with the arguments dropped; the And and Or kinds combine boolean inputs and send
 * their output when it changes. The slot "Enable" (int, on when > 0) gates every call to a target;
 * stored values and combine inputs change also while it is off.
 *
 * Owners that build one in code construct it, append to the target list and call RegisterSlots
 * once.
 * @thread message
 */
class SignalDispatcher : public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::Slots,
                         public DeclarativeUI::Signals
{
public:
    /** The largest "nb-generated-slots". */
    static constexpr int32_t kMaxGeneratedSlots = 4096;

    /** Only "Enable" exists until RegisterSlots. */
    SignalDispatcher(const std::string& name, std::string slotKind, int32_t generatedCount,
                     std::vector<std::string> arguments);
    ~SignalDispatcher() override;

    /** The factory entry; throws a CException for every fault of the node. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Checks the kind's rules, connects the targets and registers the kind's slots; once. */
    void RegisterSlots();

    /** Call every target that has a signal of that signature, in list order, while enabled.
        Nothing is stored. */
    void SignalAll();
    void SignalAll(int value);
    void SignalAll(const std::string& value);
    void SignalAll(const std::string& value, int number);
    void SignalAll(double first, double second);
    void SignalAll(double value);

    const std::string& GetSlotKind() const { return mSlotKind; }

    int32_t GetGeneratedCount() const { return mGeneratedCount; }

    bool IsEnabled() const { return mEnabled; }

    bool IsAlwaysEvaluating() const { return mAlwaysEvaluate; }

    void SetAlwaysEvaluate(bool always) { mAlwaysEvaluate = always; }

    const std::vector<std::string>& GetArguments() const { return mArguments; }

    /** The combine inputs, then the current output (INT32_MIN before the first input). */
    const std::vector<int32_t>& GetCombineInputs() const { return mCombineInputs; }

    /** Open to an owner until RegisterSlots. */
    std::vector<DispatchTarget> mTargets;

private:
    template <typename Signature> void ConnectTargets();
    template <typename Signature, typename... Args>
    void CallTarget(size_t index, const Args&... args);
    template <typename Signature, typename... Args> void CallAll(const Args&... args);

    void CheckNoArguments() const;
    void CheckAtMostOneTarget() const;
    void CheckAtLeastOneTarget() const;
    void CheckExactlyOneTarget() const;
    void CheckCountGiven() const;
    void CheckCountAbsent() const;
    void CheckArgumentsGiven();

    void RegisterTransfer();
    void RegisterAddIndex();
    void RegisterBroadcast();
    void RegisterCombine(bool isAnd, bool emitsVoid);
    void RegisterReindex();
    void RegisterDrop();

    /** Logs a bad index. */
    bool IsTargetIndex(int index) const;
    void SetCombineInput(size_t input, int value, bool isAnd, bool emitsVoid);
    /** The mapped index, or nothing after a "_" or a logged fault. */
    std::optional<int> MapIndex(uint64_t index) const;

    std::string mSlotKind;
    int32_t mGeneratedCount = 0;
    bool mEnabled = true;
    std::vector<std::string> mArguments;
    /** The arguments' values for the Reindex kinds; empty for "_". */
    std::vector<std::optional<int>> mMappedIndexes;
    std::vector<int32_t> mCombineInputs;
    bool mAlwaysEvaluate = false;
    int32_t mLastInt = 0;
    std::string mLastText;
    std::string mLastPairText;
    int32_t mLastPairInt = 0;
    double mLastFirstDouble = 0.0;
    double mLastSecondDouble = 0.0;
    double mLastDouble = 0.0;
    bool mHasValue = false;
};
} // namespace Kestavo::JuceKestavoLib
