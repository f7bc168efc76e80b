/*
 * Turns one incoming call into calls on a list of targets, with the routing picked by a kind
 * string. Create reads a node, fills mTargets and calls RegisterSlots, which hands over to one
 * Register method per family of kinds. That method checks its rules, lets ConnectTargets give the
 * real targets a signal of one signature, and registers slots whose lambdas end in CallTarget or
 * CallAll. These look the signal up by signature, so the signature connected and the one called
 * must match or the call is dropped silently. The node's source is connected last, when the slots
 * exist.
 */
#include "actions/SignalDispatcher.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Fills the output entry until the first evaluation. It differs from the real outputs 0 and 1, so
// the first result is sent even when it is 0.
constexpr int32_t kNoOutput = std::numeric_limits<int32_t>::min();

using StringRef = const std::string&;

// The stream's short form keeps error texts readable: 5000 gives "5000", where std::to_string
// would give "5000.000000". A NaN or an infinity prints too.
std::string NumberText(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// Looks for a component first and for an action only when no component has the title, so a
// component hides an action of the same name. The target is kept as a plain pointer that the
// dispatcher doesn't own.
DispatchTarget ReadTarget(const XmlNode* child, DeclarativeUI::SShared& shared)
{
    const std::string tag(child->name(), child->name_size());
    if (tag != "target")
    {
        KESTAVO_THROW("[SIGNAL DISPATCHER] Unknown node " + tag);
    }
    DispatchTarget target;
    const XmlAttribute* title = FindAttribute(child, "title");
    if (title == nullptr)
    {
        // An untitled target is a placeholder that takes up an index. It may carry no attribute at
        // all, so a slot written without its title throws instead of becoming a silent gap.
        if (child->first_attribute() != nullptr)
        {
            KESTAVO_THROW(
                std::string("SignalDispatcher : a child with no title can't have any attributes"));
        }
        return target;
    }
    target.mTitle = shared.ResolveConstant(AttributeText(title));
    if (DeclarativeUI::SmartComponent* component = shared.FindComponent(target.mTitle))
    {
        target.mTarget = component;
    }
    else if (DeclarativeUI::ISmartComponentListener* action = shared.FindAction(target.mTitle))
    {
        // The cast asks at run time whether the action object also has a Slots base, and gives
        // null if it has none.
        target.mTarget = dynamic_cast<DeclarativeUI::Slots*>(action);
        if (target.mTarget == nullptr)
        {
            KESTAVO_THROW("The SignalDispatcher target component \"" + target.mTitle +
                          "\" has no slots.");
        }
    }
    else
    {
        KESTAVO_THROW("The SignalDispatcher target component \"" + target.mTitle +
                      "\" has not been found.");
    }
    const XmlAttribute* slot = FindAttribute(child, "slot");
    if (slot == nullptr)
    {
        KESTAVO_THROW(std::string("Attribute (slot) required not defined"));
    }
    // Kept as text. Whether the target really has this slot shows up later, when ConnectTargets
    // connects it by name.
    target.mSlot = shared.ResolveConstant(AttributeText(slot));
    return target;
}
} // namespace

SignalDispatcher::SignalDispatcher(const std::string& name, std::string slotKind,
                                   int32_t generatedCount, std::vector<std::string> arguments)
    : ISmartComponentListener(name)
    , mSlotKind(std::move(slotKind))
    , mGeneratedCount(generatedCount)
    , mArguments(std::move(arguments))
{
    // Zero and negative values switch the dispatcher off. CallTarget reads the flag on each call,
    // so a target that calls this slot in the middle of a broadcast stops the targets after it.
    RegisterSlot<void(int)>("Enable", [this](int value) { mEnabled = value > 0; });
}

SignalDispatcher::~SignalDispatcher()
{
    // The targets' signals go first, with their connections.
    mTargets.clear();
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
SignalDispatcher::Create(const XmlNode* node, const std::string& name,
                         DeclarativeUI::SShared& shared)
{
    const std::string slotText = shared.GetRequiredAttribute("slot_transfered", node, nullptr, {});
    std::string kind = slotText;
    if (!slotText.empty() && slotText.back() == ')')
    {
        // The kind is the text before the argument list, so "SignalAllInt(3)" is handled as
        // "SignalAllInt". The full slotText is kept, as the connector at the end is given the list
        // too.
        kind = slotText.substr(0, slotText.find('('));
    }

    int32_t count = 0;
    if (const XmlAttribute* generated = FindAttribute(node, "nb-generated-slots"))
    {
        // The fraction is cut before the range test: 3.9 counts as 3 and -0.5 as 0, while -1 and
        // 4097 throw. The test is made on the double because casting one that doesn't fit int32_t
        // is undefined behaviour.
        const double value = std::trunc(shared.EvaluateExpression(AttributeText(generated)));
        // A NaN fails both comparisons.
        if (!(value >= 0.0 && value <= kMaxGeneratedSlots))
        {
            KESTAVO_THROW("SignalDispatcher " + name + ": bad 'nb-generated-slots' " +
                          NumberText(value));
        }
        count = static_cast<int32_t>(value);
    }

    std::vector<std::string> arguments;
    if (const XmlAttribute* list = FindAttribute(node, "arguments"))
    {
        // The entries stay text here. The Reindex kinds parse them into mMappedIndexes; the other
        // kinds throw if there are any.
        SplitString(AttributeText(list), arguments, ",", true);
    }

    auto dispatcher = std::make_unique<SignalDispatcher>(shared.ResolveConstant(name), kind, count,
                                                         std::move(arguments));

    if (const XmlAttribute* always = FindAttribute(node, "always-evaluate-and-signal"))
    {
        dispatcher->mAlwaysEvaluate = GetAttributeValue(
            always, std::string_view(node->name(), node->name_size()), shared.GetDoubleConstants());
    }

    // Targets are appended in the order the callback runs, and that position is the index the
    // Transfert kinds use.
    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child) { dispatcher->mTargets.push_back(ReadTarget(child, shared)); },
        0);

    // Needs the complete target list, and has to come before the source is connected below: that
    // connection finds its slot by name, and until now only "Enable" is registered.
    dispatcher->RegisterSlots();

    std::string signal;
    std::string source;
    if (DeclarativeUI::Signals* emitter = shared.ReadConnectorSource(node, signal, source))
    {
        // The connector logs its own faults.
        DeclarativeUI::SignalConnector(emitter, dispatcher.get()).ConnectByName(signal, slotText);
    }
    return dispatcher;
}

// Gives each real target its own signal and joins it to the target's slot by name, which is why
// the signal is registered first. A failure doesn't end the loop, so all the bad targets are
// logged in one run before the throw.
template <typename Signature> void SignalDispatcher::ConnectTargets()
{
    bool failed = false;
    int number = 0;
    for (DispatchTarget& target : mTargets)
    {
        if (target.mTarget == nullptr)
        {
            continue;
        }
        // The number counts real targets, not list positions: for a target, a placeholder and a
        // target the names are "__1" and "__2". These names serve the connection; calls go by list
        // position.
        const std::string signalName = "__" + std::to_string(++number);
        // An older entry of this name has to go before mSignal is replaced, because the assignment
        // destroys the signal that entry would point to.
        UnregisterSignal(signalName);
        target.mSignal = std::make_unique<boost::signals2::signal<Signature>>();
        RegisterSignal(signalName, target.Get<Signature>());
        DeclarativeUI::SignalConnector connector(this, target.mTarget);
        if (!connector.ConnectByName(signalName, target.mSlot))
        {
            // The table must not keep a pointer to the signal destroyed here.
            UnregisterSignal(signalName);
            target.mSignal = DispatchTarget::SignalPtr<Signature>();
            CLog::Log("gui", LogLevel::Error, "SignalDispatcher ", GetListenerName(),
                      ": Can't connect ", mSlotKind, " to slot ", target.mSlot, " of component ",
                      target.mTitle);
            failed = true;
        }
    }
    if (failed)
    {
        KESTAVO_THROW("SignalDispatcher " + GetListenerName() +
                      ": failed to connect to children slots.");
    }
}

// The gate for all outgoing calls. An index past the end, a disabled dispatcher, a placeholder and
// a signature other than the connected one each end in no call and no log. Kinds that accept an
// empty target list rely on this when they call index 0 unchecked.
template <typename Signature, typename... Args>
void SignalDispatcher::CallTarget(size_t index, const Args&... args)
{
    if (index >= mTargets.size() || !mEnabled)
    {
        return;
    }
    if (auto* signal = mTargets[index].Get<Signature>())
    {
        (*signal)(args...);
    }
}

// Signature can't be worked out from the arguments, so each caller spells it out. Going through
// CallTarget means the enabled flag is tested again for each target.
template <typename Signature, typename... Args> void SignalDispatcher::CallAll(const Args&... args)
{
    for (size_t index = 0; index < mTargets.size(); ++index)
    {
        CallTarget<Signature>(index, args...);
    }
}

void SignalDispatcher::SignalAll()
{
    CallAll<void()>();
}

void SignalDispatcher::SignalAll(int value)
{
    CallAll<void(int)>(value);
}

void SignalDispatcher::SignalAll(const std::string& value)
{
    CallAll<void(StringRef)>(value);
}

void SignalDispatcher::SignalAll(const std::string& value, int number)
{
    CallAll<void(StringRef, int)>(value, number);
}

void SignalDispatcher::SignalAll(double first, double second)
{
    CallAll<void(double, double)>(first, second);
}

// The argument type selects the signature, and Get wants an exact match. SignalAll(2.0) on a
// "SignalAllInt" dispatcher looks for a void(double) signal, finds void(int) ones and reaches no
// target.
void SignalDispatcher::SignalAll(double value)
{
    CallAll<void(double)>(value);
}

// Run by the kinds that don't map indexes, where an argument list would have no effect.
void SignalDispatcher::CheckNoArguments() const
{
    if (!mArguments.empty())
    {
        KESTAVO_THROW("SignalDispatcher " + GetListenerName() +
                      ": \"arguments\" are useless for slot " + mSlotKind);
    }
}

// The test is on the list size, so placeholders count as targets here and in the two checks that
// follow. An empty list passes this one.
void SignalDispatcher::CheckAtMostOneTarget() const
{
    if (mTargets.size() > 1)
    {
        KESTAVO_THROW("The SignalDispatcher " + GetListenerName() +
                      " cannot have more than one child for slot " + mSlotKind);
    }
}

void SignalDispatcher::CheckAtLeastOneTarget() const
{
    if (mTargets.empty())
    {
        KESTAVO_THROW("The SignalDispatcher " + GetListenerName() +
                      " must have at least one child for slot " + mSlotKind);
    }
}

void SignalDispatcher::CheckExactlyOneTarget() const
{
    if (mTargets.size() != 1)
    {
        KESTAVO_THROW("The SignalDispatcher " + GetListenerName() +
                      " must have exactly one child for slot " + mSlotKind);
    }
}

// Zero also stands for a missing attribute, since Create leaves the count at 0 without one.
// Writing "0" or "0.5" is therefore the same as leaving it out.
void SignalDispatcher::CheckCountGiven() const
{
    if (mGeneratedCount == 0)
    {
        KESTAVO_THROW("SignalDispatcher " + GetListenerName() + ": slot " + mSlotKind +
                      " requires a 'nb-generated-slots' attribute");
    }
}

void SignalDispatcher::CheckCountAbsent() const
{
    if (mGeneratedCount != 0)
    {
        KESTAVO_THROW("SignalDispatcher " + GetListenerName() + ": slot " + mSlotKind +
                      " doesn't use 'nb-generated-slots' attribute.");
    }
}

// Rebuilds mMappedIndexes with one entry per argument at the same position, so that MapIndex can
// use the incoming index directly as a subscript. A "_" becomes an empty optional and still holds
// its place.
void SignalDispatcher::CheckArgumentsGiven()
{
    if (mArguments.empty())
    {
        KESTAVO_THROW("SignalDispatcher " + GetListenerName() +
                      ": must have an \"arguments\" attribute for slot " + mSlotKind);
    }
    mMappedIndexes.clear();
    for (const std::string& argument : mArguments)
    {
        if (argument == "_")
        {
            mMappedIndexes.emplace_back();
            continue;
        }
        int value = 0;
        const char* end = argument.data() + argument.size();
        // On its own, from_chars reads "-1" as a number, and for "3x" it reports success after the
        // 3. The digit test rejects both; a run too long for int comes back as an error code.
        const auto [stop, error] = std::from_chars(argument.data(), end, value);
        // Digits only, and within int: a longer run would be a wrong index.
        const bool digitsOnly =
            !argument.empty() && argument.find_first_not_of("0123456789") == std::string::npos;
        if (!digitsOnly || error != std::errc() || stop != end)
        {
            KESTAVO_THROW("SignalDispatcher " + GetListenerName() + ": bad argument \"" + argument +
                          "\"  for " + mSlotKind + ". Expected integer or \"_\".");
        }
        mMappedIndexes.emplace_back(value);
    }
}

// The sign is tested before the cast, since -1 as a size_t would be a huge number. A placeholder's
// index counts as valid, so a call to it is dropped without a log entry.
bool SignalDispatcher::IsTargetIndex(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mTargets.size())
    {
        CLog::Log("gui", LogLevel::Error, "The SignalDispatcher ", GetListenerName(),
                  " doesnt have children index ", index);
        return false;
    }
    return true;
}

// The index is the last argument; it picks the target and isn't passed on. With the targets A,
// placeholder, B, the call (7, 2) on "TransfertIntToChildren" sends 7 to B, (7, 1) sends nothing
// and (7, 3) logs an error.
void SignalDispatcher::RegisterTransfer()
{
    CheckNoArguments();
    if (mSlotKind == "TransfertVoidToChildren")
    {
        ConnectTargets<void()>();
        RegisterSlot<void(int)>(mSlotKind,
                                [this](int index)
                                {
                                    if (IsTargetIndex(index))
                                    {
                                        CallTarget<void()>(static_cast<size_t>(index));
                                    }
                                });
    }
    else if (mSlotKind == "TransfertIntToChildren")
    {
        ConnectTargets<void(int)>();
        RegisterSlot<void(int, int)>(mSlotKind,
                                     [this](int value, int index)
                                     {
                                         if (IsTargetIndex(index))
                                         {
                                             CallTarget<void(int)>(static_cast<size_t>(index),
                                                                   value);
                                         }
                                     });
    }
    else
    {
        ConnectTargets<void(StringRef)>();
        RegisterSlot<void(StringRef, int)>(mSlotKind,
                                           [this](StringRef value, int index)
                                           {
                                               if (IsTargetIndex(index))
                                               {
                                                   CallTarget<void(StringRef)>(
                                                       static_cast<size_t>(index), value);
                                               }
                                           });
    }
}

// Each generated slot holds its own number, so sources that send no index can share one target
// that tells them apart. With a count of 3 the slots are "Void_AddIdx_0" to "Void_AddIdx_2", and a
// call on the last sends 2. A count of 0 registers none.
void SignalDispatcher::RegisterAddIndex()
{
    CheckNoArguments();
    CheckAtMostOneTarget();
    if (mSlotKind == "Void_AddIdx")
    {
        // The outgoing signature is the incoming one plus a trailing int. The branches here and
        // those in the loop have to agree, or CallTarget finds no signal.
        ConnectTargets<void(int)>();
    }
    else if (mSlotKind == "String_AddIdx")
    {
        ConnectTargets<void(StringRef, int)>();
    }
    else
    {
        ConnectTargets<void(double, int)>();
    }
    for (int i = 0; i < mGeneratedCount; ++i)
    {
        const std::string name = mSlotKind + "_" + std::to_string(i);
        if (mSlotKind == "Void_AddIdx")
        {
            RegisterSlot<void()>(name, [this, i]() { CallTarget<void(int)>(0, i); });
        }
        else if (mSlotKind == "String_AddIdx")
        {
            RegisterSlot<void(StringRef)>(name, [this, i](StringRef value)
                                          { CallTarget<void(StringRef, int)>(0, value, i); });
        }
        else
        {
            RegisterSlot<void(double)>(name, [this, i](double value)
                                       { CallTarget<void(double, int)>(0, value, i); });
        }
    }
}

// The kinds with a value store it, set mHasValue and then send. Storing first means that a target
// calling "Reemit" during the broadcast repeats the new value. Values are stored while the
// dispatcher is disabled too, so "Enable" followed by "Reemit" brings the targets up to date.
void SignalDispatcher::RegisterBroadcast()
{
    CheckNoArguments();
    // Until a first value arrives, the slot does nothing instead of sending the initial 0 or empty
    // text. The sender is moved into the slot's lambda, because it has to outlive this method.
    const auto reemit = [this](std::function<void()> send)
    {
        RegisterSlot<void()>("Reemit",
                             [this, send = std::move(send)]()
                             {
                                 if (mHasValue)
                                 {
                                     send();
                                 }
                             });
    };
    if (mSlotKind == "SignalAllVoid")
    {
        // With no value to repeat, this kind returns early and gets no "Reemit" slot.
        ConnectTargets<void()>();
        RegisterSlot<void()>(mSlotKind, [this]() { SignalAll(); });
        return;
    }
    if (mSlotKind == "SignalAllInt")
    {
        ConnectTargets<void(int)>();
        RegisterSlot<void(int)>(mSlotKind,
                                [this](int value)
                                {
                                    mLastInt = value;
                                    mHasValue = true;
                                    SignalAll(value);
                                });
        reemit([this]() { SignalAll(static_cast<int>(mLastInt)); });
    }
    else if (mSlotKind == "SignalAllString")
    {
        ConnectTargets<void(StringRef)>();
        RegisterSlot<void(StringRef)>(mSlotKind,
                                      [this](StringRef value)
                                      {
                                          mLastText = value;
                                          mHasValue = true;
                                          SignalAll(value);
                                      });
        // A copy: a target may send back into this dispatcher.
        reemit([this]() { SignalAll(std::string(mLastText)); });
    }
    else if (mSlotKind == "SignalAllStringInt")
    {
        ConnectTargets<void(StringRef, int)>();
        RegisterSlot<void(StringRef, int)>(mSlotKind,
                                           [this](StringRef value, int number)
                                           {
                                               mLastPairText = value;
                                               mLastPairInt = number;
                                               mHasValue = true;
                                               SignalAll(value, number);
                                           });
        reemit([this]() { SignalAll(std::string(mLastPairText), static_cast<int>(mLastPairInt)); });
    }
    else if (mSlotKind == "SignalAllDoubleDouble")
    {
        ConnectTargets<void(double, double)>();
        RegisterSlot<void(double, double)>(mSlotKind,
                                           [this](double first, double second)
                                           {
                                               mLastFirstDouble = first;
                                               mLastSecondDouble = second;
                                               mHasValue = true;
                                               SignalAll(first, second);
                                           });
        reemit([this]() { SignalAll(mLastFirstDouble, mLastSecondDouble); });
    }
    else
    {
        ConnectTargets<void(double)>();
        RegisterSlot<void(double)>(mSlotKind,
                                   [this](double value)
                                   {
                                       mLastDouble = value;
                                       mHasValue = true;
                                       SignalAll(value);
                                   });
        reemit([this]() { SignalAll(mLastDouble); });
    }
}

// Stores one input, evaluates them all and sends on a change. For "And" with two inputs the list
// starts as 0, 0, kNoOutput. And_0(1) gives false and sends 0 as the first output, And_1(1) gives
// true and sends 1, and And_1(5) keeps it true and sends nothing.
void SignalDispatcher::SetCombineInput(size_t input, int value, bool isAnd, bool emitsVoid)
{
    mCombineInputs[input] = value;
    // The last entry is the output and has to stay out of the evaluation: with it included, an And
    // whose output is 0 could not turn true again.
    const auto inputsEnd = mCombineInputs.end() - 1;
    const auto on = [](int32_t entry) { return entry > 0; };
    const bool result = isAnd ? std::all_of(mCombineInputs.begin(), inputsEnd, on)
                              : std::any_of(mCombineInputs.begin(), inputsEnd, on);
    int32_t& output = mCombineInputs.back();
    // kNoOutput isn't above 0, so it would pass for a false output; the second test lets the first
    // result through. With mAlwaysEvaluate set, an unchanged result goes on to the sending part as
    // well.
    if (result == (output > 0) && output != kNoOutput && !mAlwaysEvaluate)
    {
        return;
    }
    // Stored before sending, so a target that sets an input during the call is compared with the
    // new output. It is stored while disabled too, so a change made then isn't sent when the
    // dispatcher is enabled again.
    output = result ? 1 : 0;
    if (!emitsVoid)
    {
        SignalAll(static_cast<int>(output));
    }
    else if (result)
    {
        // A void signal can't carry a false, so this form sends when the result turns true and
        // stays quiet when it turns false.
        SignalAll();
    }
}

// The void kinds share the slot names of the plain ones: "AndVoid" registers "And_0" and
// "AndNot_0", not "AndVoid_0".
void SignalDispatcher::RegisterCombine(bool isAnd, bool emitsVoid)
{
    CheckNoArguments();
    if (emitsVoid)
    {
        ConnectTargets<void()>();
    }
    else
    {
        ConnectTargets<void(int)>();
    }
    // At least one input is needed because std::all_of is true for an empty range, which would
    // make an And without inputs true.
    CheckCountGiven();
    CheckAtLeastOneTarget();
    const std::string base = isAnd ? "And" : "Or";
    for (int i = 0; i < mGeneratedCount; ++i)
    {
        const auto input = static_cast<size_t>(i);
        RegisterSlot<void(int)>(base + "_" + std::to_string(i),
                                [this, input, isAnd, emitsVoid](int value)
                                { SetCombineInput(input, value, isAnd, emitsVoid); });
        // Writes the same entry as the plain slot, so the later call of the two wins. The
        // inversion tests for exactly 0, so 1 and -1 both store 0. An input that hasn't been
        // called yet is off, also when it is meant to be fed through this slot.
        RegisterSlot<void(int)>(base + "Not_" + std::to_string(i),
                                [this, input, isAnd, emitsVoid](int value)
                                { SetCombineInput(input, value == 0 ? 1 : 0, isAnd, emitsVoid); });
    }
    // One entry per input plus the output at the end. The slots subscript this list without a
    // bounds check, so it has to have its full size before the first call reaches them.
    mCombineInputs.assign(static_cast<size_t>(mGeneratedCount) + 1, 0);
    mCombineInputs.back() = kNoOutput;
}

// With the arguments "2,_,0", index 0 gives 2, index 1 gives nothing, index 2 gives 0 and index 3
// is logged. The "_" case is tested first, so it stays silent even when there is no target.
std::optional<int> SignalDispatcher::MapIndex(uint64_t index) const
{
    const bool inRange = index < mMappedIndexes.size();
    if (inRange && !mMappedIndexes[static_cast<size_t>(index)])
    {
        return std::nullopt;
    }
    if (!inRange || mTargets.empty())
    {
        CLog::Log("gui", LogLevel::Error, "Index ", index, " out of range for SignalDispatcher ",
                  GetListenerName(),
                  mSlotKind == "ReindexInt1" ? " in Reindex_IdxFirst mode." : " in Reindex mode.");
        return std::nullopt;
    }
    return mMappedIndexes[static_cast<size_t>(index)];
}

void SignalDispatcher::RegisterReindex()
{
    CheckAtMostOneTarget();
    CheckArgumentsGiven();
    // Widening with the sign and then going unsigned turns -1 into 18446744073709551615, so the
    // single comparison in MapIndex catches negative indexes along with those that are too large.
    const auto unsignedIndex = [](int index)
    { return static_cast<uint64_t>(static_cast<int64_t>(index)); };
    if (mSlotKind == "ReindexVoid")
    {
        ConnectTargets<void(int)>();
        RegisterSlot<void(int)>(mSlotKind,
                                [this, unsignedIndex](int index)
                                {
                                    if (const auto mapped = MapIndex(unsignedIndex(index)))
                                    {
                                        CallTarget<void(int)>(0, *mapped);
                                    }
                                });
    }
    else if (mSlotKind == "ReindexInt1")
    {
        // This kind maps the first argument and "ReindexInt2" the second; the other one passes
        // unchanged. With the arguments "2,_,0", the call (0, 9) here sends (2, 9), and (9, 0) on
        // "ReindexInt2" sends (9, 2).
        ConnectTargets<void(int, int)>();
        RegisterSlot<void(int, int)>(mSlotKind,
                                     [this, unsignedIndex](int index, int value)
                                     {
                                         if (const auto mapped = MapIndex(unsignedIndex(index)))
                                         {
                                             CallTarget<void(int, int)>(0, *mapped, value);
                                         }
                                     });
    }
    else if (mSlotKind == "ReindexInt2")
    {
        ConnectTargets<void(int, int)>();
        RegisterSlot<void(int, int)>(mSlotKind,
                                     [this, unsignedIndex](int value, int index)
                                     {
                                         if (const auto mapped = MapIndex(unsignedIndex(index)))
                                         {
                                             CallTarget<void(int, int)>(0, value, *mapped);
                                         }
                                     });
    }
    else
    {
        ConnectTargets<void(StringRef, int)>();
        RegisterSlot<void(StringRef, int)>(
            mSlotKind,
            [this, unsignedIndex](StringRef value, int index)
            {
                if (const auto mapped = MapIndex(unsignedIndex(index)))
                {
                    CallTarget<void(StringRef, int)>(0, value, *mapped);
                }
            });
    }
}

// The kinds differ only in the signature of the slot they offer; the target is called without
// arguments in each case. The drop lambda holds just the dispatcher's pointer, so every slot can
// keep its own copy.
void SignalDispatcher::RegisterDrop()
{
    CheckNoArguments();
    CheckExactlyOneTarget();
    ConnectTargets<void()>();
    CheckCountAbsent();
    const auto drop = [this]() { CallTarget<void()>(0); };
    if (mSlotKind == "DropInt")
    {
        RegisterSlot<void(int)>(mSlotKind, [drop](int) { drop(); });
    }
    else if (mSlotKind == "DropIntInt")
    {
        RegisterSlot<void(int, int)>(mSlotKind, [drop](int, int) { drop(); });
    }
    else if (mSlotKind == "DropString")
    {
        RegisterSlot<void(StringRef)>(mSlotKind, [drop](StringRef) { drop(); });
    }
    else
    {
        RegisterSlot<void(StringRef, int)>(mSlotKind, [drop](StringRef, int) { drop(); });
    }
}

void SignalDispatcher::RegisterSlots()
{
    // Create has already tested its count, but an owner that builds a dispatcher in code passes
    // one straight to the constructor. The test comes before any loop or list size uses it.
    if (mGeneratedCount < 0 || mGeneratedCount > kMaxGeneratedSlots)
    {
        KESTAVO_THROW("SignalDispatcher " + GetListenerName() + ": bad 'nb-generated-slots' " +
                      std::to_string(mGeneratedCount));
    }
    // The kinds are matched in full here because the Register methods treat their last branch as
    // the remaining kind. A name added to this list without a branch of its own there would behave
    // like that last kind.
    const std::string& kind = mSlotKind;
    if (kind == "TransfertVoidToChildren" || kind == "TransfertIntToChildren" ||
        kind == "TransfertStringToChildren")
    {
        RegisterTransfer();
    }
    else if (kind == "Void_AddIdx" || kind == "String_AddIdx" || kind == "Double_AddIdx")
    {
        RegisterAddIndex();
    }
    else if (kind == "SignalAllVoid" || kind == "SignalAllInt" || kind == "SignalAllString" ||
             kind == "SignalAllStringInt" || kind == "SignalAllDoubleDouble" ||
             kind == "SignalAllDouble")
    {
        RegisterBroadcast();
    }
    else if (kind == "And" || kind == "AndVoid" || kind == "Or" || kind == "OrVoid")
    {
        // rfind with position 0 tests for a prefix: "AndVoid" gives true and true, "Or" gives
        // false and false.
        RegisterCombine(kind.rfind("And", 0) == 0, kind == "AndVoid" || kind == "OrVoid");
    }
    else if (kind == "ReindexVoid" || kind == "ReindexInt1" || kind == "ReindexInt2" ||
             kind == "ReindexString")
    {
        RegisterReindex();
    }
    else if (kind == "DropInt" || kind == "DropIntInt" || kind == "DropString" ||
             kind == "DropStringInt")
    {
        RegisterDrop();
    }
    else
    {
        KESTAVO_THROW("The SignalDispatcher " + GetListenerName() + " cannot handle slot " + kind);
    }
}
} // namespace Kestavo::JuceKestavoLib
