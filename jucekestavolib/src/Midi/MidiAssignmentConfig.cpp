/*
 * Keeps one table each for control changes, RPN and NRPN, keyed by a single integer packed from
 * number and channel, and beside them a reverse index from parameter to controllers. Adding an
 * assignment first empties its slot, then releases the controllers that may not share the
 * parameter, and lastly writes index and table, which have to change together. Lookups go through
 * FindCC or FindRPN, which give null for a refused number as well as for an absent entry; setters
 * then do nothing and getters give a default. Ranges are stored as whole steps and handed out as
 * fractions of one.
 */
#include "Midi/MidiAssignmentConfig.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Bounds the room reserved ahead, not the number of entries: a table with more than 4096 still
// grows as entries are added.
constexpr size_t kMaxReserve = 4096;

/** Nearest integer to value x steps (halves away from zero), value clamped to 0..1 first. */
int32_t ToSteps(float value, int32_t steps)
{
    // A plain value <= 0 test would let NaN through to the integer cast, which is undefined for
    // it.
    if (!(value > 0.0f)) // NaN too
    {
        return 0;
    }
    if (value >= 1.0f)
    {
        return steps;
    }
    // The half is added in double, so the sum is not rounded again in float. With 127 steps 0.5
    // gives 63.5, then 64.0, stored as 64; 64 / 127 comes back as 64, so a stored range survives
    // being read and written again.
    const double product = static_cast<double>(value * static_cast<float>(steps));
    return static_cast<int32_t>(product + 0.5);
}

// Rounds down where C++ division rounds toward zero; the divisor must be positive. For -1 and
// 16384 the quotient is 0 with a remainder, so the result is -1; for -16384 there is no remainder
// and -1 stands as it is.
int32_t FloorDiv(int32_t value, int32_t divisor)
{
    const int32_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}
} // namespace

// Real controllers and partial slots share one table, so their keys must not meet: controller 7 on
// channel 2 gives 7 + 130 x 2 = 267, while controller -1 on channel 3 gives slot 0 + 131 x 4 = 524
// and key -525.
std::optional<int32_t> MidiAssignmentConfig::CCKey(int32_t cc, int32_t channel)
{
    if (cc < -1 || cc >= kNbControllersPerChannel || channel < -1 || channel >= kNbChannels)
    {
        return std::nullopt;
    }
    if (cc >= 0 && channel >= 0)
    {
        return cc + kNbControllersPerChannel * channel;
    }
    // Slots without a controller or a channel: -1 down to -2227, apart from every real key.
    const int32_t slot = (cc + 1) + (kNbControllersPerChannel + 1) * (channel + 1);
    // Slots start at 0, for -1 on both sides; the extra -1 keeps that one off key 0, which belongs
    // to controller 0 on channel 0.
    return -1 - slot;
}

// The sign alone tells the two layouts apart. Key -525 goes back to slot 524: 524 % 131 - 1 is
// controller -1 and 524 / 131 - 1 is channel 3.
void MidiAssignmentConfig::DecodeCCKey(int32_t key, int32_t& cc, int32_t& channel)
{
    if (key >= 0)
    {
        cc = key % kNbControllersPerChannel;
        channel = key / kNbControllersPerChannel;
        return;
    }
    const int32_t slot = -1 - key;
    cc = slot % (kNbControllersPerChannel + 1) - 1;
    channel = slot / (kNbControllersPerChannel + 1) - 1;
}

// Unlike in CCKey, one formula serves channel -1 too: its keys run from -16384 to -1, just below
// those of channel 0. Number -1 is refused, so there is no RPN slot without a number.
std::optional<int32_t> MidiAssignmentConfig::RPNKey(int32_t number, int32_t channel)
{
    if (number < 0 || number >= kNbRpnNumbers || channel < -1 || channel >= kNbChannels)
    {
        return std::nullopt;
    }
    return number + kNbRpnNumbers * channel;
}

void MidiAssignmentConfig::DecodeRPNKey(int32_t key, int32_t& number, int32_t& channel)
{
    // Channel -1 has negative keys, for which plain division would give channel 0. Key -16379 is
    // channel -1 and number -16379 + 16384 = 5.
    channel = FloorDiv(key, kNbRpnNumbers);
    number = key - channel * kNbRpnNumbers;
}

std::string MidiAssignmentConfig::CutName(std::string_view name)
{
    if (name.size() <= kMaxNameLength)
    {
        return std::string(name);
    }
    // name[length] is the first byte left out. If a two-byte character sits at 126 and 127, byte
    // 127 is a continuation, so the cut moves to 126, a lead byte, and the character is dropped
    // whole.
    size_t length = kMaxNameLength;
    // Step back over continuation bytes so a multi-byte character is never split.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
    {
        --length;
    }
    return std::string(name.substr(0, length));
}

// The pointer leads into the table and holds until that entry is erased; a rehash of the
// unordered_map does not move it.
const CCAssignment* MidiAssignmentConfig::FindCC(int32_t cc, int32_t channel) const
{
    const auto key = CCKey(cc, channel);
    if (!key)
    {
        return nullptr;
    }
    const auto found = mCCAssignments.find(*key);
    return found != mCCAssignments.end() ? &found->second : nullptr;
}

CCAssignment* MidiAssignmentConfig::FindCC(int32_t cc, int32_t channel)
{
    // The table is not const in this overload, so taking off the const that the shared lookup
    // added is allowed.
    return const_cast<CCAssignment*>(std::as_const(*this).FindCC(cc, channel));
}

const RPNAssignment* MidiAssignmentConfig::FindRPN(int32_t number, int32_t channel,
                                                   bool isNrpn) const
{
    const auto key = RPNKey(number, channel);
    if (!key)
    {
        return nullptr;
    }
    const RPNTable& table = GetRPNTable(isNrpn);
    const auto found = table.find(*key);
    return found != table.end() ? &found->second : nullptr;
}

RPNAssignment* MidiAssignmentConfig::FindRPN(int32_t number, int32_t channel, bool isNrpn)
{
    return const_cast<RPNAssignment*>(std::as_const(*this).FindRPN(number, channel, isNrpn));
}

// An absent entry counts as exclusive, which is also how a slot starts when it is made for the
// first time.
bool MidiAssignmentConfig::IsRefNonExclusive(const ControllerRef& ref) const
{
    if (ref.kind == ControllerKind::CC)
    {
        const CCAssignment* entry = FindCC(ref.number, ref.channel);
        return entry != nullptr && entry->nonExclusive;
    }
    const RPNAssignment* entry = FindRPN(ref.number, ref.channel, ref.kind == ControllerKind::NRPN);
    return entry != nullptr && entry->nonExclusive;
}

// The kind has to match as well as the key, because the key ranges overlap: controller 7 and RPN
// 7, both on channel 0, each have key 7. The return right after the erase matters, since the
// iterator is invalid from then on.
void MidiAssignmentConfig::EraseReference(int32_t paramId, ControllerKind kind, int32_t key)
{
    auto [begin, end] = mControllersByParam.equal_range(paramId);
    for (auto it = begin; it != end; ++it)
    {
        const ControllerRef& ref = it->second;
        if (ref.kind != kind)
        {
            continue;
        }
        const auto refKey = kind == ControllerKind::CC ? CCKey(ref.number, ref.channel)
                                                       : RPNKey(ref.number, ref.channel);
        if (refKey && *refKey == key)
        {
            mControllersByParam.erase(it);
            return;
        }
    }
}

// Runs before the new reference is in the index, so it sees just the older controllers of the
// parameter. If controller 7 moves parameter 5 and controller 10 is added to it, controller 7 is
// released; if either entry is non-exclusive, both stay.
void MidiAssignmentConfig::EnforceExclusivity(int32_t paramId, const ControllerRef& newRef)
{
    const bool newIsNonExclusive = IsRefNonExclusive(newRef);
    std::vector<ControllerRef> released;
    auto [begin, end] = mControllersByParam.equal_range(paramId);
    for (auto it = begin; it != end;)
    {
        // A copy, because the erase below destroys the element it is read from.
        const ControllerRef ref = it->second;
        // A slot without a controller number stands for no real controller, so it does not compete
        // for the parameter.
        if (ref.number == -1 || newIsNonExclusive || IsRefNonExclusive(ref))
        {
            ++it;
            continue;
        }
        it = mControllersByParam.erase(it);
        released.push_back(ref);
    }
    // Kept apart from the walk above: the Remove calls lead to EraseReference, which changes the
    // same multimap and could invalidate a running iterator. The references are already gone here,
    // so it finds nothing more to drop.
    for (const ControllerRef& ref : released)
    {
        if (ref.kind == ControllerKind::CC)
        {
            RemoveCCAssignment(ref.number, ref.channel);
        }
        else
        {
            RemoveRPNAssignment(ref.number, ref.channel, ref.kind == ControllerKind::NRPN);
        }
    }
}

void MidiAssignmentConfig::AddCCAssignment(int32_t cc, int32_t channel, int32_t paramId,
                                           bool ignore, bool onlyIfChanged)
{
    const auto key = CCKey(cc, channel);
    if (!key)
    {
        return;
    }
    // Goes first because it needs the old paramId, still in the entry, to find the reference to
    // drop.
    RemoveCCAssignment(cc, channel);
    // Must come before the emplace, or the new controller could be among those released.
    EnforceExclusivity(paramId, {cc, channel, ControllerKind::CC});
    mControllersByParam.emplace(paramId, ControllerRef{cc, channel, ControllerKind::CC});
    // An entry that survived the removal keeps its editable, non-exclusive and takeover values.
    CCAssignment& entry = mCCAssignments[*key];
    entry.paramId = paramId;
    // Range and relative mode start afresh with each assignment, so a slot that stayed in the
    // table does not pass the old parameter's range on to the new one.
    entry.relative = 0;
    entry.min = 0;
    entry.max = 127;
    entry.onlyIfChanged = onlyIfChanged;
    entry.ignore = ignore;
}

void MidiAssignmentConfig::RemoveCCAssignment(int32_t cc, int32_t channel)
{
    const auto key = CCKey(cc, channel);
    if (!key)
    {
        return;
    }
    const auto found = mCCAssignments.find(*key);
    // An entry marked ignore stays as it is, and so does its reference.
    if (found == mCCAssignments.end() || found->second.ignore)
    {
        return;
    }
    // Read now, because the entry may be erased before EraseReference needs it.
    const int32_t oldParamId = found->second.paramId;
    // A slot marked editable or non-exclusive outlives its assignment, so its flags are there for
    // the next one. HasCCAssignment goes on giving true for it while GetParamIdForCC gives -1.
    if (found->second.editable || found->second.nonExclusive)
    {
        found->second.paramId = -1;
    }
    else
    {
        mCCAssignments.erase(found);
    }
    EraseReference(oldParamId, ControllerKind::CC, *key);
}

bool MidiAssignmentConfig::HasCCAssignment(int32_t cc, int32_t channel) const
{
    return FindCC(cc, channel) != nullptr;
}

int32_t MidiAssignmentConfig::GetParamIdForCC(int32_t cc, int32_t channel) const
{
    const CCAssignment* entry = FindCC(cc, channel);
    return entry != nullptr ? entry->paramId : -1;
}

float MidiAssignmentConfig::GetCCMin(int32_t cc, int32_t channel) const
{
    const CCAssignment* entry = FindCC(cc, channel);
    return entry != nullptr ? static_cast<float>(entry->min) / 127.0f : 0.0f;
}

float MidiAssignmentConfig::GetCCMax(int32_t cc, int32_t channel) const
{
    const CCAssignment* entry = FindCC(cc, channel);
    return entry != nullptr ? static_cast<float>(entry->max) / 127.0f : 1.0f;
}

void MidiAssignmentConfig::SetCCMinMax(int32_t cc, int32_t channel, float min, float max)
{
    if (CCAssignment* entry = FindCC(cc, channel))
    {
        // ToSteps gives 0 to 127, so the cast loses nothing. The two bounds are not compared: a
        // min above max is stored that way.
        entry->min = static_cast<uint8_t>(ToSteps(min, 127));
        entry->max = static_cast<uint8_t>(ToSteps(max, 127));
    }
}

void MidiAssignmentConfig::SetCCRelative(int32_t cc, int32_t channel, uint8_t value)
{
    if (CCAssignment* entry = FindCC(cc, channel))
    {
        entry->relative = value;
    }
}

bool MidiAssignmentConfig::IsCCRelative(int32_t cc, int32_t channel) const
{
    const CCAssignment* entry = FindCC(cc, channel);
    return entry != nullptr && entry->relative == 1;
}

void MidiAssignmentConfig::SetCCTakeover(int32_t cc, int32_t channel, int32_t mode)
{
    if (CCAssignment* entry = FindCC(cc, channel))
    {
        entry->takeover = mode;
    }
}

bool MidiAssignmentConfig::SetCCEditable(int32_t cc, int32_t channel, bool value)
{
    CCAssignment* entry = FindCC(cc, channel);
    if (entry == nullptr)
    {
        return false;
    }
    entry->editable = value;
    return true;
}

bool MidiAssignmentConfig::IsCCEditable(int32_t cc, int32_t channel) const
{
    const CCAssignment* entry = FindCC(cc, channel);
    return entry != nullptr && entry->editable;
}

void MidiAssignmentConfig::SetCCNonExclusive(int32_t cc, int32_t channel, bool value)
{
    if (CCAssignment* entry = FindCC(cc, channel))
    {
        entry->nonExclusive = value;
    }
}

bool MidiAssignmentConfig::IsCCNonExclusive(int32_t cc, int32_t channel) const
{
    const CCAssignment* entry = FindCC(cc, channel);
    return entry != nullptr && entry->nonExclusive;
}

// Callers have to test found first: without an entry paramId is the default 0, not -1, and the
// range is the full 0 to 1. With found set, paramId can still be -1, for a slot that holds no
// parameter.
MidiAssignmentInfo MidiAssignmentConfig::GetAssignmentInfo(int32_t cc, int32_t channel) const
{
    MidiAssignmentInfo info;
    const CCAssignment* entry = FindCC(cc, channel);
    if (entry == nullptr)
    {
        return info;
    }
    info.paramId = entry->paramId;
    info.found = true;
    info.min = static_cast<float>(entry->min) / 127.0f;
    info.max = static_cast<float>(entry->max) / 127.0f;
    info.takeover = entry->takeover;
    info.relative = entry->relative != 0;
    info.ignore = entry->ignore;
    info.onlyIfChanged = entry->onlyIfChanged;
    return info;
}

// Same order of steps as AddCCAssignment, for the same reasons. The range is not reset, though: an
// editable or non-exclusive slot that stayed in the table keeps its min and max, while a new entry
// starts with 0 to 16383.
void MidiAssignmentConfig::AddRPNAssignment(int32_t number, int32_t channel, int32_t paramId,
                                            bool sendByAction, bool isNrpn)
{
    const auto key = RPNKey(number, channel);
    if (!key)
    {
        return;
    }
    const ControllerKind kind = isNrpn ? ControllerKind::NRPN : ControllerKind::RPN;
    RemoveRPNAssignment(number, channel, isNrpn);
    EnforceExclusivity(paramId, {number, channel, kind});
    mControllersByParam.emplace(paramId, ControllerRef{number, channel, kind});
    RPNAssignment& entry = RPNTableFor(isNrpn)[*key];
    entry.paramId = paramId;
    entry.sendByAction = sendByAction;
}

// RPN entries have no ignore flag, so an existing one is either emptied or erased.
void MidiAssignmentConfig::RemoveRPNAssignment(int32_t number, int32_t channel, bool isNrpn)
{
    const auto key = RPNKey(number, channel);
    if (!key)
    {
        return;
    }
    RPNTable& table = RPNTableFor(isNrpn);
    const auto found = table.find(*key);
    if (found == table.end())
    {
        return;
    }
    const int32_t oldParamId = found->second.paramId;
    if (found->second.editable || found->second.nonExclusive)
    {
        found->second.paramId = -1;
    }
    else
    {
        table.erase(found);
    }
    EraseReference(oldParamId, isNrpn ? ControllerKind::NRPN : ControllerKind::RPN, *key);
}

// paramId is written just when the result is true, and can then be -1 for an emptied slot.
bool MidiAssignmentConfig::GetParamIdForRPN(int32_t number, int32_t channel, int32_t& paramId) const
{
    const RPNAssignment* entry = FindRPN(number, channel, false);
    if (entry == nullptr)
    {
        return false;
    }
    paramId = entry->paramId;
    return true;
}

bool MidiAssignmentConfig::GetParamIdForNRPN(int32_t number, int32_t channel,
                                             int32_t& paramId) const
{
    const RPNAssignment* entry = FindRPN(number, channel, true);
    if (entry == nullptr)
    {
        return false;
    }
    paramId = entry->paramId;
    return true;
}

std::pair<float, float> MidiAssignmentConfig::GetRPNMinMax(int32_t number, int32_t channel,
                                                           bool isNrpn) const
{
    const RPNAssignment* entry = FindRPN(number, channel, isNrpn);
    if (entry == nullptr)
    {
        return {0.0f, 1.0f};
    }
    return {static_cast<float>(entry->min) / 16383.0f, static_cast<float>(entry->max) / 16383.0f};
}

void MidiAssignmentConfig::SetRPNMinMax(int32_t number, int32_t channel, float min, float max,
                                        bool isNrpn)
{
    if (RPNAssignment* entry = FindRPN(number, channel, isNrpn))
    {
        // A value of 0.5 gives 8191.5 and is stored as 8192; the largest step, 16383, fits
        // uint16_t.
        entry->min = static_cast<uint16_t>(ToSteps(min, 16383));
        entry->max = static_cast<uint16_t>(ToSteps(max, 16383));
    }
}

// A slot has to exist before it can be flagged, so the assignment is added first and the flag set
// after it.
void MidiAssignmentConfig::SetRPNEditable(int32_t number, int32_t channel, bool value, bool isNrpn)
{
    if (RPNAssignment* entry = FindRPN(number, channel, isNrpn))
    {
        entry->editable = value;
    }
}

void MidiAssignmentConfig::SetRPNNonExclusive(int32_t number, int32_t channel, bool value,
                                              bool isNrpn)
{
    if (RPNAssignment* entry = FindRPN(number, channel, isNrpn))
    {
        entry->nonExclusive = value;
    }
}

bool MidiAssignmentConfig::IsRPNNonExclusive(int32_t number, int32_t channel, bool isNrpn) const
{
    const RPNAssignment* entry = FindRPN(number, channel, isNrpn);
    return entry != nullptr && entry->nonExclusive;
}

// This configuration decides which slots are editable, and the source gives what they do. The
// editable and non-exclusive flags, takeover mode and onlyIfChanged stay as they are here.
void MidiAssignmentConfig::MergeEditableValuesFrom(const MidiAssignmentConfig& source)
{
    for (auto& [key, entry] : mCCAssignments)
    {
        if (!entry.editable)
        {
            continue;
        }
        int32_t cc = 0;
        int32_t channel = 0;
        DecodeCCKey(key, cc, channel);
        // An editable control-change slot that the source lacks is reset by the getters' defaults:
        // parameter -1, range 0 to 127, not relative, not ignored.
        entry.paramId = source.GetParamIdForCC(cc, channel);
        entry.min = static_cast<uint8_t>(ToSteps(source.GetCCMin(cc, channel), 127));
        entry.max = static_cast<uint8_t>(ToSteps(source.GetCCMax(cc, channel), 127));
        entry.relative = source.IsCCRelative(cc, channel) ? 1 : 0;
        const CCAssignment* sourceEntry = source.FindCC(cc, channel);
        entry.ignore = sourceEntry != nullptr && sourceEntry->ignore;
    }
    for (const bool isNrpn : {true, false})
    {
        const RPNTable& sourceTable = source.GetRPNTable(isNrpn);
        for (auto& [key, entry] : RPNTableFor(isNrpn))
        {
            if (!entry.editable)
            {
                continue;
            }
            const auto found = sourceTable.find(key);
            // Unlike a control change, an RPN or NRPN slot that the source lacks keeps its present
            // values.
            if (found == sourceTable.end())
            {
                continue;
            }
            entry.paramId = found->second.paramId;
            entry.min = found->second.min;
            entry.max = found->second.max;
        }
    }
}

void MidiAssignmentConfig::Reserve(size_t ccCount, size_t rpnCount, size_t nrpnCount)
{
    mCCAssignments.reserve(std::min(ccCount, kMaxReserve));
    mRPNAssignments.reserve(std::min(rpnCount, kMaxReserve));
    mNRPNAssignments.reserve(std::min(nrpnCount, kMaxReserve));
}

bool MidiAssignmentConfig::HasSameControlChanges(const MidiAssignmentConfig& other) const
{
    // With equal sizes and every key of this table found in the other, both hold the same keys, so
    // no second pass the other way is needed.
    if (mCCAssignments.size() != other.mCCAssignments.size())
    {
        return false;
    }
    for (const auto& [key, entry] : mCCAssignments)
    {
        const auto found = other.mCCAssignments.find(key);
        if (found == other.mCCAssignments.end())
        {
            return false;
        }
        const CCAssignment& o = found->second;
        // Ranges are compared in stored steps, so float rounding plays no part.
        if (entry.paramId != o.paramId || entry.relative != o.relative || entry.min != o.min ||
            entry.max != o.max || entry.takeover != o.takeover || entry.ignore != o.ignore ||
            entry.editable != o.editable || entry.nonExclusive != o.nonExclusive)
        {
            return false;
        }
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
