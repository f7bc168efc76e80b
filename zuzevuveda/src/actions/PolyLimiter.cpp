/*
 * Keeps the voices of a slot's instrument within a configured maximum while the parameters keep
 * the values the user chose. Create reads the limits for single and multi mode, and SetPolyphony
 * binds the current instrument's parameters and applies its fixed limits. After that, changes of
 * bound parameters lead to Update, which stores limited values in the mLast fields and resends the
 * affected parameters; GetEngineValue hands out those stored values. An optional display parameter
 * shows the resulting voices, taken from the output parameter when one is bound.
 */
#include "actions/PolyLimiter.h"

#include "CException.h"
#include "Params/ParamLog.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Indices passed to GetReservedInternalParamId together with the slot. WriteReserved does nothing
// when no id comes back.
constexpr uint32_t kReservedPolyLimiter = 16;
constexpr uint32_t kReservedPolyBudget = 17;
constexpr uint32_t kReservedPolyMaxAllowedCpu = 18;

// The text is lowered in a local copy and the word must already be lower case. It is a substring
// test, so "Monophonic" contains "mono".
bool ContainsWord(std::string text, std::string_view word)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find(word) != std::string::npos;
}

// The voices an item text stands for: 1 for "mono" or "legato", else the number at its first
// digit, else the item's processor value + 1.
int32_t VoicesOfItem(const std::string& text, int32_t processorValue)
{
    // The words are tested before the digits, so "Mono 2" counts as 1 voice and not 2.
    if (ContainsWord(text, "mono") || ContainsWord(text, "legato"))
    {
        return 1;
    }
    const auto digit = std::find_if(text.begin(), text.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    if (digit == text.end())
    {
        // Adding 1 to the largest int32_t would overflow, so that value is returned as it is.
        return processorValue == std::numeric_limits<int32_t>::max() ? processorValue
                                                                     : processorValue + 1;
    }
    int64_t value = 0;
    for (auto c = digit; c != text.end() && std::isdigit(static_cast<unsigned char>(*c)); ++c)
    {
        // Limiting after each digit keeps the next multiplication by 10 well inside 64 bits,
        // however long the number. "16 voices" gives 1 and then 16.
        value = std::min<int64_t>(value * 10 + (*c - '0'), std::numeric_limits<int32_t>::max());
    }
    return static_cast<int32_t>(value);
}

// The index of the last entry (scanning from the end) that is at most v; 0 when none is.
uint32_t LargestFitting(const std::vector<int32_t>& voices, int64_t v)
{
    // The index is tested before it is decremented, so the unsigned counter ends cleanly at 0 and
    // an empty list skips the loop. For voices 1, 2, 4, 8 and v = 5 the scan passes 8 and stops at
    // index 2. In an ascending list this is the largest fit.
    for (size_t i = voices.size(); i-- > 0;)
    {
        if (voices[i] <= v)
        {
            return static_cast<uint32_t>(i);
        }
    }
    return 0;
}

// A missing attribute gives an empty name, which the binding code takes as "no such parameter".
std::string ReadName(const XmlNode* element, std::string_view name, const SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(element, name);
    return attribute != nullptr
               ? shared.SubstituteConstants(JuceKestavoLib::AttributeText(attribute))
               : std::string();
}

// A number given plainly or per mode ("_single" and "_multi" on the element itself).
template <typename T>
std::pair<T, T> ReadPerMode(const XmlNode* element, const std::string& base, T maximum,
                            const std::string& instrumentName, const SShared& shared, bool required)
{
    const std::string singleName = base + "_single";
    const std::string multiName = base + "_multi";
    const bool hasSingle = FindAttribute(element, singleName) != nullptr;
    const bool hasMulti = FindAttribute(element, multiName) != nullptr;
    const JuceKestavoLib::DoubleConstantMap* constants = &shared.GetDoubleConstants();
    // When both mode attributes are present, the plain attribute is not read.
    if (hasSingle && hasMulti)
    {
        return {JuceKestavoLib::ReadRequiredNumberAttribute<T>(singleName, element, nullptr, "",
                                                               maximum, constants),
                JuceKestavoLib::ReadRequiredNumberAttribute<T>(multiName, element, nullptr, "",
                                                               maximum, constants)};
    }
    // One mode alone is refused, since the other would have no value; the message names the
    // missing attribute first.
    if (hasSingle || hasMulti)
    {
        KESTAVO_THROW("PolyLimiter: " + instrumentName + ": " +
                      (hasSingle ? multiName : singleName) + " required if you have " +
                      (hasSingle ? singleName : multiName));
    }
    // An optional number that is absent becomes 0 for both modes, which SetPolyphony and Update
    // treat as no limit or nothing to write.
    const T value = required
                        ? JuceKestavoLib::ReadRequiredNumberAttribute<T>(base, element, nullptr, "",
                                                                         maximum, constants)
                        : JuceKestavoLib::ReadOptionalNumberAttribute<T>(base, element, nullptr,
                                                                         T(0), maximum, constants);
    return {value, value};
}
} // namespace

std::unique_ptr<PolyLimiter> PolyLimiter::Create(const XmlNode* element, uint32_t fileSlot,
                                                 IActionController& controller, SShared& shared)
{
    const uint32_t slot = JuceKestavoLib::ReadOptionalNumberAttribute<uint32_t>(
        "slot_id", element, nullptr, fileSlot, 4294967295u, &shared.GetDoubleConstants());
    // The file's slot is the default for slot_id, so it goes through this check as well.
    if (slot >= kSlotCount)
    {
        KESTAVO_THROW("poly_limiter: slot_id " + std::to_string(slot) +
                      " is not a processor slot (0 to 2)");
    }
    const std::string displayName = ReadName(element, "poly_display_param", shared);
    LimitsTable limits;
    for (const XmlNode* instrument = element->first_node("instrument"); instrument != nullptr;
         instrument = instrument->next_sibling("instrument"))
    {
        const std::string name = ActionFileParsingHelper::ReadRequired(instrument, "name", shared);
        const int32_t productId = JuceKestavoLib::GetInstrumentIdFromName(name);
        // Ids of 0 or less are refused; SetPolyphony also uses 0 to mean that no instrument is
        // present.
        if (productId <= 0)
        {
            KESTAVO_THROW("poly_limiter: Unknown instrument \"" + name + "\".");
        }
        auto& [single, multi] = limits[static_cast<uint32_t>(productId)];
        single.mPolyParam = ReadName(instrument, "poly_param", shared);
        single.mPolyOnParam = ReadName(instrument, "poly_on_param", shared);
        // The "off" parameter is consulted just when no "on" parameter is named. Its meaning is
        // reversed, which mInverted records for UpdateDisplay.
        if (single.mPolyOnParam.empty())
        {
            single.mPolyOnParam = ReadName(instrument, "poly_off_param", shared);
            single.mInverted = !single.mPolyOnParam.empty();
        }
        single.mUnisonParam = ReadName(instrument, "unison_param", shared);
        single.mUnisonOnParam = ReadName(instrument, "unison_on_param", shared);
        single.mOutputPolyParam = ReadName(instrument, "output_poly_param", shared);
        // Copied after the names and before the numbers: the modes share parameter names, while
        // the limits below are set for each.
        multi = single;

        constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
        constexpr float kFloatMax = std::numeric_limits<float>::max();
        std::tie(single.mMaxVoices, multi.mMaxVoices) =
            ReadPerMode<int32_t>(instrument, "max_voices", kIntMax, name, shared, false);
        std::tie(single.mBudget, multi.mBudget) =
            ReadPerMode<int32_t>(instrument, "budget", kIntMax, name, shared, false);
        std::tie(single.mMaxAllowedCpu, multi.mMaxAllowedCpu) =
            ReadPerMode<float>(instrument, "max_allowed_cpu", kFloatMax, name, shared, false);

        for (const XmlNode* param = instrument->first_node("param"); param != nullptr;
             param = param->next_sibling("param"))
        {
            ScaledParam scaled;
            scaled.mName = ActionFileParsingHelper::ReadRequired(param, "name", shared);
            single.mScaledParams.push_back(scaled);
            multi.mScaledParams.push_back(scaled);
            // The same name was just appended to both lists, so back() addresses matching entries
            // and each mode gets its own value. Here the number is required.
            std::tie(single.mScaledParams.back().mScaledValue,
                     multi.mScaledParams.back().mScaledValue) =
                ReadPerMode<float>(param, "scaled_value", kFloatMax, name, shared, true);
        }
    }
    return std::make_unique<PolyLimiter>(slot, std::move(limits), controller, displayName);
}

PolyLimiter::PolyLimiter(uint32_t slot, LimitsTable limits, IActionController& controller,
                         const std::string& displayParamName)
    : mSlot(slot)
    , mSourceId(controller.TakeNextSourceId())
    , mController(controller)
    , mLimits(std::move(limits))
{
    // The display is looked up in slot 0 and without a listener, since the limiter writes it and
    // does not react to it. It lasts as long as the limiter, unlike the bindings of an instrument.
    Resolved display = ResolveParam(0, displayParamName, false, false);
    mDisplay = display.mParam;
    mDisplayVoices = std::move(display.mVoices);
}

// An empty or unknown name gives an unfound result rather than an error, so optional parameters
// need no check by the caller. A found result has one voice count per list item, in item order,
// and at least one item.
PolyLimiter::Resolved PolyLimiter::ResolveParam(uint32_t slot, const std::string& name,
                                                bool internalOnly, bool attach)
{
    Resolved result;
    if (name.empty())
    {
        return result;
    }
    const ParamId id = mController.ResolveParamName(slot, name);
    if (id == kNoParamId)
    {
        return result;
    }
    if (internalOnly && slot == 0 && !IsInternalParamId(id))
    {
        KESTAVO_THROW("PolyLimiter must be used with internal parameters only param:" + name);
    }
    if (attach)
    {
        mController.AddParamListener(id, this);
    }
    const ParameterDescriptors& descriptor = mController.GetParamDescriptor(id);
    const ParamItemList& items = descriptor.GetItemList();
    if (!descriptor.mIsList || items.GetCount() == 0)
    {
        KESTAVO_PARAM_LOG("parameters", LogLevel::Error, "PolyLimiter : parameter ", name,
                          " in slot ", slot, " should be discrete");
        return result;
    }
    result.mParam = {id, true};
    for (size_t i = 0; i < items.GetCount(); ++i)
    {
        // Items beyond the end of the processor values use their own index. An item 3 without
        // digits or a known word then stands for 4 voices.
        const int32_t processorValue =
            i < items.mProcessorValues.size() ? items.mProcessorValues[i] : int32_t(i);
        result.mVoices.push_back(VoicesOfItem(items.mTexts[i], processorValue));
    }
    return result;
}

void PolyLimiter::WriteReserved(uint32_t index, float value)
{
    if (const std::optional<ParamId> id = mController.GetReservedInternalParamId(index, mSlot))
    {
        mController.SetParamValue(mSourceId, *id, ParamValue(value));
    }
}

void PolyLimiter::SetPolyphony(uint32_t instrumentId, bool multi)
{
    // The previous instrument's listeners are removed first, as the bindings that hold their ids
    // are overwritten below. The display is left out because it does not depend on the instrument.
    for (BoundParam* bound : {&mPoly, &mPolyOn, &mUnison, &mUnisonOn, &mOutput})
    {
        if (bound->mFound)
        {
            mController.UnregisterController(bound->mId, this);
        }
        *bound = BoundParam();
    }
    mInstrumentId = instrumentId;
    // With id 0 nothing is bound again, so Update returns at once.
    if (instrumentId == 0)
    {
        return;
    }
    const auto entry = mLimits.find(instrumentId);
    if (entry != mLimits.end())
    {
        const InstrumentLimits& limits = multi ? entry->second.second : entry->second.first;
        // The third argument demands an internal parameter, which ResolveParam enforces for slot
        // 0.
        Resolved poly = ResolveParam(mSlot, limits.mPolyParam, true, true);
        mPoly = poly.mParam;
        mPolyVoices = std::move(poly.mVoices);
        Resolved unison = ResolveParam(mSlot, limits.mUnisonParam, false, true);
        mUnison = unison.mParam;
        mUnisonVoices = std::move(unison.mVoices);
        // The switches skip ResolveParam because they need no voice table: they are just compared
        // with 0.5, so they do not have to be lists.
        for (auto [name, bound] : {std::pair{&limits.mPolyOnParam, &mPolyOn},
                                   std::pair{&limits.mUnisonOnParam, &mUnisonOn}})
        {
            if (name->empty())
            {
                continue;
            }
            const ParamId id = mController.ResolveParamName(mSlot, *name);
            if (id != kNoParamId)
            {
                mController.AddParamListener(id, this);
                *bound = {id, true};
            }
        }
        mInverted = limits.mInverted;
        if (!limits.mOutputPolyParam.empty())
        {
            Resolved output = ResolveParam(mSlot, limits.mOutputPolyParam, false, true);
            mOutput = output.mParam;
            mOutputVoices = std::move(output.mVoices);
        }
        else
        {
            mOutputVoices.clear();
        }
        mMaxVoices = limits.mMaxVoices;
        for (const ScaledParam& scaled : limits.mScaledParams)
        {
            const ParamId id = mController.ResolveParamName(mSlot, scaled.mName);
            if (id == kNoParamId)
            {
                continue;
            }
            const ParameterDescriptors& descriptor = mController.GetParamDescriptor(id);
            float normalized = 0.0f;
            if (descriptor.mIsList)
            {
                const size_t count = descriptor.GetItemList().GetCount();
                // For a list the configured number is an item index: item 1 of 5 becomes 0.25.
                // Other parameters go through their own mapping instead.
                normalized = count > 1
                                 ? std::trunc(scaled.mScaledValue) / static_cast<float>(count - 1)
                                 : 0.0f;
            }
            else
            {
                normalized = descriptor.mapping.ToNormalized(scaled.mScaledValue);
            }
            mController.SetParamValue(mSourceId, id, ParamValue(normalized));
        }
        // A budget of 0 leaves the reserved parameter as it is. A budget of 250 is written as
        // 0.25.
        if (limits.mBudget > 0)
        {
            WriteReserved(kReservedPolyBudget, static_cast<float>(limits.mBudget) * 0.001f);
        }
        if (limits.mMaxAllowedCpu > 0.0f)
        {
            // Values above 100 are cut so that the result stays at or below 1; 75 is written as
            // 0.75.
            WriteReserved(kReservedPolyMaxAllowedCpu,
                          std::min(limits.mMaxAllowedCpu, 100.0f) * 0.01f);
        }
    }
    if (mPoly.mFound)
    {
        // Normalized values are not negative, so -1 differs from whatever Update computes and
        // forces the polyphony to be resent for the new instrument.
        mLastPolyValue = -1.0f;
        Update();
        return;
    }
    // Without a polyphony parameter the maximum itself is written, divided by 512: 64 voices
    // become 0.125. The field below then holds a voice count, which GetEngineValue does not return
    // because mPoly is unbound.
    WriteReserved(kReservedPolyLimiter, static_cast<float>(mMaxVoices) * 0.001953125f);
    mLastPolyValue = static_cast<float>(mMaxVoices);
    if (!mOutput.mFound)
    {
        UpdateDisplay(mMaxVoices);
    }
}

// Unison is settled before polyphony because each note uses its whole stack. With a maximum of 16
// and a unison of 3, 16 / 3 allows 5 notes; a polyphony item of 8 among 1, 2, 4, 8 is then limited
// to 4.
void PolyLimiter::Update()
{
    if (!mPoly.mFound || mPolyVoices.empty())
    {
        return;
    }
    const float p = mController.GetParamValue(mPoly.mId);
    int32_t e = mPolyVoices[ActionFileParsingHelper::ItemIndex(p, mPolyVoices.size())];
    // An instrument without a unison switch counts as having unison on.
    const bool unisonOn = !mUnisonOn.mFound || mController.GetParamValue(mUnisonOn.mId) >= 0.5f;
    int64_t f = 1;
    if (mUnison.mFound && !mUnisonVoices.empty())
    {
        // The old values are kept so that a parameter is resent just when its limited value has
        // changed.
        const float previousOn = mLastUnisonOnState;
        const float previousValue = mLastUnisonValue;
        mLastUnisonOnState = unisonOn ? 1.0f : 0.0f;
        const float o = mController.GetParamValue(mUnison.mId);
        mLastUnisonValue = o;
        if (unisonOn)
        {
            f = mUnisonVoices[ActionFileParsingHelper::ItemIndex(o, mUnisonVoices.size())];
            if (mMaxVoices > 0 && mMaxVoices < f)
            {
                // If even the first unison item exceeds the maximum and a switch exists, unison is
                // reported as off and counts as one voice.
                if (mUnisonVoices[0] > mMaxVoices && mUnisonOn.mFound)
                {
                    mLastUnisonOnState = 0.0f;
                    f = 1;
                }
                else
                {
                    // The largest unison item that fits is stored, but f keeps the requested
                    // stack. With a maximum of 6 and 8 chosen from 1, 2, 4, 8, index 2 is stored
                    // and the polyphony below still drops to one voice.
                    mLastUnisonValue = ActionFileParsingHelper::ItemValue(
                        LargestFitting(mUnisonVoices, mMaxVoices), mUnisonVoices.size());
                }
            }
        }
        if (previousValue != mLastUnisonValue)
        {
            ResendParam(mUnison.mId);
        }
        if (mUnisonOn.mFound && previousOn != mLastUnisonOnState)
        {
            ResendParam(mUnisonOn.mId);
        }
    }
    // An item of zero or fewer voices stacks nothing: it divides the budget as one.
    f = std::max<int64_t>(f, 1);
    const float previousPoly = mLastPolyValue;
    int64_t allowed = 1;
    if (mMaxVoices > 0 && f < mMaxVoices)
    {
        // If the stack reaches or exceeds a positive maximum, neither branch changes the initial
        // value and one voice remains.
        allowed = mMaxVoices / f;
    }
    else if (mMaxVoices <= 0)
    {
        // A maximum of 0 or less means no limit, so the user's value passes through unchanged.
        mLastPolyValue = p;
        if (previousPoly != p)
        {
            ResendParam(mPoly.mId);
        }
        if (!mOutput.mFound)
        {
            UpdateDisplay(e);
        }
        return;
    }
    float d = p;
    if (e > allowed)
    {
        // With one voice allowed the first item is taken directly. Several items can count as one
        // voice, such as mono and legato, and the search would stop at the last of them.
        const uint32_t k = allowed >= 2 ? LargestFitting(mPolyVoices, allowed) : 0;
        e = mPolyVoices[k];
        d = ActionFileParsingHelper::ItemValue(k, mPolyVoices.size());
    }
    // Stored before the resend, so a GetEngineValue call made during that write already gets the
    // new value.
    mLastPolyValue = d;
    if (previousPoly != d)
    {
        ResendParam(mPoly.mId);
    }
    if (!mOutput.mFound)
    {
        UpdateDisplay(e);
    }
}

// An empty result means the limiter holds no replacement for this parameter. A negative polyphony
// value marks one that has not been computed yet.
std::optional<float> PolyLimiter::GetEngineValue(ParamId id) const
{
    if (id == kNoParamId)
    {
        return std::nullopt;
    }
    if (mPoly.mFound && id == mPoly.mId && mLastPolyValue >= 0.0f)
    {
        return mLastPolyValue;
    }
    if (mUnison.mFound && id == mUnison.mId)
    {
        return mLastUnisonValue;
    }
    if (mUnisonOn.mFound && id == mUnisonOn.mId)
    {
        return mLastUnisonOnState;
    }
    return std::nullopt;
}

void PolyLimiter::ResendParam(ParamId id)
{
    // The current value is written back unchanged, so the user's setting survives the limiting.
    // The own source id keeps this write from starting another Update.
    mController.SetParamValue(mSourceId, id, ParamValue(mController.GetParamValue(id)));
}

void PolyLimiter::UpdateDisplay(int32_t voices)
{
    if (!mDisplay.mFound)
    {
        return;
    }
    // With polyphony switched off the display shows one voice, whatever count was passed in.
    if (mPolyOn.mFound)
    {
        bool on = mController.GetParamValue(mPolyOn.mId) >= 0.5f;
        if (mInverted)
        {
            on = !on;
        }
        if (!on)
        {
            voices = 1;
        }
    }
    // A count without an exact display item is rounded down: 5 voices among 1, 2, 4, 8 show as 4.
    // A found display has at least one item, so the index is valid.
    const uint32_t k = LargestFitting(mDisplayVoices, voices);
    const float x = ActionFileParsingHelper::ItemValue(k, mDisplayVoices.size());
    // Skips the write when the display already shows this item.
    if (mController.GetParamValue(mDisplay.mId) != x)
    {
        mController.SetParamValue(mSourceId, mDisplay.mId, ParamValue(x));
    }
}

void PolyLimiter::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source)
{
    // Update resends parameters this object listens to; without this test those writes would lead
    // back into Update.
    if (source == mSourceId)
    {
        return;
    }
    // The output parameter affects just the display, so the limits are not recomputed.
    if (mOutput.mFound && id == mOutput.mId)
    {
        if (!mOutputVoices.empty())
        {
            UpdateDisplay(mOutputVoices[ActionFileParsingHelper::ItemIndex(value.GetFloat(),
                                                                           mOutputVoices.size())]);
        }
        return;
    }
    // Update reads what it needs from the controller, so it does not matter which of the other
    // bound parameters changed.
    Update();
}
} // namespace Kestavo::ZuzevuvEda
