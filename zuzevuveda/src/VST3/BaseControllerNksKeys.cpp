// The NKS key colours: what the keyboard-zone parameters of slot 0 give each key of an NKS
// keyboard. Colours are the host's numbers: 1 and 6 the two zones, 10 a third zone, 16 a key
// that plays, 17 a key that does not.

#include "VST3/BaseController.h"
#include "VST3/InternalParamNames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

constexpr int kNksKeyCount = 128;
constexpr uint8_t kZoneLow = 1;
constexpr uint8_t kZoneHigh = 6;
constexpr uint8_t kZoneThird = 10;
constexpr uint8_t kPlays = 16;
constexpr uint8_t kSilent = 17;
} // namespace

// The checks run in a fixed order and the first one that applies sends its colours and returns. An
// id of -1 asks for the whole keyboard. If a first-playable parameter exists, that request ends
// there; otherwise it ends at the split-mode block. The blocks further down therefore see single
// parameter ids only.
void BaseController::UpdateNKSKeyColors(int32_t id)
{
    const auto param = [this](size_t index)
    { return GetMandatoryParamId(static_cast<uint32_t>(index), 0); };
    const auto is = [id](const std::optional<ParamId>& p)
    { return p.has_value() && static_cast<int32_t>(*p) == id; };
    const auto value = [this](const std::optional<ParamId>& p)
    { return p.has_value() ? GetParamValue(*p) : 0.0f; };
    // Keys from `first` up to, not including, `end`, in ascending order.
    const auto colour = [this](int first, int end, uint8_t code)
    {
        // Both ends are held to keys 0 to 127 and an end at or below the start sends nothing, so
        // callers can pass a split at the edge or beyond it without a check of their own.
        for (int key = std::max(first, 0); key < std::min(end, kNksKeyCount); ++key)
        {
            mNksPages.GetNotifier().SendKeyValue(static_cast<uint8_t>(key), code);
        }
    };
    const bool all = id == -1;

    if (const auto firstPlayable = param(N::kFirstPlayableNote);
        firstPlayable && (all || is(firstPlayable)))
    {
        const auto count =
            static_cast<int>(GetParamDescriptor(*firstPlayable).GetItemList().GetCount());
        // The value picks an entry of the item list: with 128 entries, 0.5 gives key 64 and keys 0
        // to 63 are sent as silent. A value of 1.0 would give 128, hence the limit to count - 1.
        // Keys from `first` upwards are not sent.
        const int first =
            count < 1
                ? 0
                : std::clamp(static_cast<int>(static_cast<float>(count) * value(firstPlayable)), 0,
                             count - 1);
        colour(0, first, kSilent);
        return;
    }
    // The ids of the per-key colours are taken as 128 consecutive ones, so the distance from the
    // first is the key: a first id of 1000 makes id 1060 key 60. The 64-bit comparison keeps the
    // upper bound from overflowing.
    if (const auto noteColour = param(N::kNoteColor1);
        noteColour && !all && static_cast<int64_t>(id) >= static_cast<int64_t>(*noteColour) &&
        static_cast<int64_t>(id) < static_cast<int64_t>(*noteColour) + kNksKeyCount)
    {
        const int key = id - static_cast<int32_t>(*noteColour);
        mNksPages.GetNotifier().SendKeyValue(
            static_cast<uint8_t>(key), static_cast<uint8_t>(static_cast<int>(GetParamValue(id))));
        return;
    }
    const auto splitMode = param(N::kSplitMode);
    const auto splitPoint = param(N::kSplitPoint);
    if (all || is(splitMode) || is(splitPoint))
    {
        if (splitPoint && value(splitMode) != 0.0f)
        {
            // A value of 0.5 gives 64, so keys 0 to 63 are the low zone and 64 to 127 the high
            // one. At 1.0 the split is 128 and the high zone is empty.
            const int split =
                static_cast<int>(value(splitPoint) * static_cast<float>(kNksKeyCount));
            colour(0, split, kZoneLow);
            colour(split, kNksKeyCount, kZoneHigh);
        }
        else
        {
            colour(0, kNksKeyCount, kPlays);
        }
        return;
    }
    const auto greyKeys = param(N::kGreyKeys);
    const auto bass = param(N::kBassOnOff);
    if (is(greyKeys) || is(bass))
    {
        colour(0, 21, kSilent);
        if (value(bass) != 0.0f)
        {
            // The split is the first key of the high zone: 60 with grey keys on, 48 with them off.
            // Only the 88 keys from 21 to 108 are coloured as playing.
            const int split = value(greyKeys) != 0.0f ? 60 : 48;
            colour(21, split, kZoneLow);
            colour(split, 109, kZoneHigh);
        }
        else
        {
            colour(21, 109, kPlays);
        }
        colour(109, kNksKeyCount, kSilent);
        return;
    }
    const auto midiMode = param(N::kMidiMode);
    const auto lowerSplit = param(N::kLowerSplit);
    const auto upperSplit = param(N::kUpperSplit);
    if (!midiMode || !lowerSplit || !upperSplit ||
        !(is(midiMode) || is(lowerSplit) || is(upperSplit)))
    {
        return;
    }
    // The normalized value has five steps, so 0.25 is mode 1 and 1.0 is mode 4.
    const long mode = std::lround(value(midiMode) * 4.0f);
    if (mode == 1)
    {
        // Every key is silenced first and the zones are sent over that, so this call has to stay
        // ahead of the others.
        colour(0, kNksKeyCount, kSilent);
        // Both as unsigned 8-bit numbers: a split at 0 reads 255.
        int lower = static_cast<uint8_t>(std::lround(value(lowerSplit) * 129.0f) - 1);
        // With a lower value of 0.3 and an upper value of 0.5 the splits are 38 and 64: keys 36
        // and 37 take the third zone, 38 to 63 the low one and 64 to 84 the high one.
        int upper = static_cast<uint8_t>(std::lround(value(upperSplit) * 129.0f) - 1);
        if (lower > 35)
        {
            colour(36, std::min(lower, 49), kZoneThird);
        }
        else
        {
            lower = 36;
        }
        // An upper split that wrapped to 255 becomes 85 here, which leaves the high zone empty.
        upper = std::clamp(upper, 36, 85);
        colour(lower, upper, kZoneLow);
        colour(upper, 85, kZoneHigh);
        return;
    }
    // The split parameters matter in mode 1 only, so moving them in another mode sends nothing.
    if (!is(midiMode))
    {
        return;
    }
    switch (mode)
    {
        case 0:
        case 4:
            colour(0, kNksKeyCount, kSilent);
            colour(36, 85, kZoneHigh);
            break;
        case 2:
            colour(0, kNksKeyCount, kSilent);
            colour(36, 49, kZoneThird);
            break;
        case 3:
            colour(0, kNksKeyCount, kSilent);
            colour(36, 85, kZoneLow);
            break;
        default:
            colour(0, kNksKeyCount, kPlays);
            break;
    }
}
} // namespace Kestavo::ZuzevuvEda
