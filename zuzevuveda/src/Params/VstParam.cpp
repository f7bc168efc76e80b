/*
 * Answers the host's questions about one parameter: its description, its value as text, and
 * conversions between the normalized 0 to 1 form and the plain form. Lists convert through the
 * item count, other parameters through mRange, and both text directions build on toPlain and
 * toNormalized. A new value enters through ApplyValue, which updates mNormalized and then
 * publishes a limited copy in the atomic mHostValue. That copy is what other threads read, while
 * the remaining members are plain and unguarded.
 */
#include "Params/VstParam.h"

#include "Params/Utf16Text.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace Kestavo
{
namespace
{
namespace Vst = Steinberg::Vst;

// Longest text of a 128-character SDK string, without its terminator.
constexpr size_t kMaxTextLength = 127;

std::string_view SkipLeadingBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    {
        text.remove_prefix(1);
    }
    return text;
}

// A leading decimal number (C locale); trailing characters are ignored.
bool ReadDecimal(std::string_view text, double& value)
{
    text = SkipLeadingBlanks(text);
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
    }
    // from_chars accepts neither leading blanks nor a plus sign, hence the stripping above. It
    // stops at the first character that does not fit, so "1.5 dB" reads as 1.5.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which must not reach the range conversion.
    return result.ec == std::errc() && std::isfinite(value);
}

// A leading 64-bit integer; out-of-range numbers are refused.
bool ReadInteger(std::string_view text, int64_t& value)
{
    text = SkipLeadingBlanks(text);
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc();
}

std::string DisplayUnit(const std::string& unit)
{
    if (unit.rfind("s-ms", 0) == 0)
    {
        return "s";
    }
    if (unit.rfind("ms-s", 0) == 0)
    {
        return "ms";
    }
    return unit;
}

Steinberg::int32 StepCount(const ParameterDescriptors& descriptor)
{
    const auto itemCount = static_cast<int64_t>(descriptor.GetItemList().GetCount());
    // Three items make two steps; an empty list gives 0 rather than -1.
    return static_cast<Steinberg::int32>(std::max<int64_t>(itemCount - 1, 0));
}
} // namespace

VstParam::VstParam(const ParameterDescriptors& descriptor, ParamId id, uint32_t vstFlags,
                   ParameterNotifier* notifier)
    : BaseParameter(id, descriptor.display_name, descriptor.mIsList, descriptor.mItemList,
                    descriptor.unit, descriptor.DefaultAsFloat(), notifier)
    , mRange(descriptor.mapping)
    // The host's range is 0 to 1: a default outside it (-1, "unknown") is reported as 0.
    , mNormalized(std::clamp(mDefaultValue, 0.0f, 1.0f))
    , mDefaultNormalized(mNormalized)
    , mStepCount(StepCount(descriptor))
    , mFlags(static_cast<Steinberg::int32>(vstFlags))
{
    // The stored value keeps the default as given, even -1, while the published copy is limited.
    mValue.SetFloat(mDefaultValue);
    PublishHostValue(mValue);
}

Vst::ParameterInfo VstParam::getInfo() const
{
    Vst::ParameterInfo info{};
    info.id = mId;
    CopyUtf8ToUtf16(mName, info.title, kMaxTextLength + 1);
    CopyUtf8ToUtf16(mName, info.shortTitle, kMaxTextLength + 1);
    CopyUtf8ToUtf16(DisplayUnit(mUnit), info.units, kMaxTextLength + 1);
    info.stepCount = mStepCount;
    info.defaultNormalizedValue = mDefaultNormalized;
    info.unitId = mUnitId;
    info.flags = mFlags;
    return info;
}

bool VstParam::setNormalized(Vst::ParamValue value)
{
    // Limiting comes before the comparison, so 1.3 on a stored 1.0 counts as unchanged and signals
    // nothing.
    value = std::clamp(value, 0.0, 1.0);
    if (value == mNormalized)
    {
        return false;
    }
    // Stored before the signal, so that a dependent reading getNormalized from its update sees the
    // new value.
    mNormalized = value;
    changed();
    return true;
}

// For lists the 0 to 1 range is cut into equal parts, one per item: with 4 items, 0.5 scales to
// 2.0 and gives index 2.
Vst::ParamValue VstParam::toPlain(Vst::ParamValue normalized) const
{
    if (!mIsList)
    {
        return mRange.FromNormalized(static_cast<float>(normalized));
    }
    const auto count = static_cast<double>(GetItemCount());
    if (count == 0.0)
    {
        return 0.0;
    }
    // Limited before the conversion so that any host value converts safely.
    const double scaled = std::clamp(count * normalized, 0.0, count);
    const auto index = static_cast<int64_t>(scaled);
    if (index < 1)
    {
        return 0.0;
    }
    // A normalized 1.0 scales to the count itself, one past the last index, and is brought back to
    // the last item.
    return static_cast<double>(std::min<int64_t>(index, static_cast<int64_t>(count) - 1));
}

Vst::ParamValue VstParam::toNormalized(Vst::ParamValue plainValue) const
{
    if (!mIsList)
    {
        return mRange.ToNormalized(static_cast<float>(plainValue));
    }
    const auto count = static_cast<int64_t>(GetItemCount());
    // A single item would divide by zero below, and a NaN cannot be converted to an integer.
    if (count <= 1 || std::isnan(plainValue))
    {
        return 0.0;
    }
    const double limited =
        std::clamp(plainValue, -static_cast<double>(count), static_cast<double>(count));
    // The fraction is dropped first, then the index is spread over count - 1 steps. With 4 items,
    // index 2 becomes 0.667, which toPlain scales to 2.67 and turns back into 2.
    return static_cast<double>(static_cast<int64_t>(limited)) / static_cast<double>(count - 1);
}

void VstParam::toString(Vst::ParamValue normalized, Vst::String128 string) const
{
    std::memset(string, 0, sizeof(Vst::String128));
    std::string text;
    if (mIsList)
    {
        const auto index = static_cast<size_t>(toPlain(normalized));
        const ParamItemList& items = GetItemList();
        // An empty list also yields index 0, so this check is what leaves its text empty.
        if (index < items.GetCount())
        {
            text = items.mTexts[index];
        }
    }
    else
    {
        const double plain = toPlain(normalized);
        const double magnitude = std::fabs(plain);
        // The choice uses the value before rounding: 123.4 gets no decimals, 12.34 one, 1.234 two
        // and 0.5 three.
        const int decimals = magnitude >= 100.0  ? 0
                             : magnitude >= 10.0 ? 1
                             : magnitude >= 1.0  ? 2
                                                 : 3;
        text = FormatFixed(plain, decimals);
    }
    CopyUtf8ToUtf16(text, string, kMaxTextLength + 1);
}

bool VstParam::fromString(const Vst::TChar* string, Vst::ParamValue& normalized) const
{
    if (string == nullptr || string[0] == 0)
    {
        return false;
    }
    const std::string text = Utf16ToUtf8(string);
    if (!mIsList)
    {
        double number = 0.0;
        if (!ReadDecimal(text, number))
        {
            return false;
        }
        normalized = toNormalized(number);
        return true;
    }

    const ParamItemList& items = GetItemList();
    // Item texts are tried before indexes, so typing "2" selects an item called "2" wherever it
    // stands. The match is exact and the first of equal texts wins.
    const auto item = std::find(items.mTexts.begin(), items.mTexts.end(), text);
    if (item != items.mTexts.end())
    {
        normalized = toNormalized(static_cast<double>(item - items.mTexts.begin()));
        return true;
    }
    int64_t index = 0;
    // A negative index names no item: refused like an index above the step count.
    if (!ReadInteger(text, index) || index < 0 || index > mStepCount)
    {
        return false;
    }
    normalized = toNormalized(static_cast<double>(index));
    return true;
}

void VstParam::SetName(const std::string& name)
{
    mName = name.empty() ? std::string("Undefined") : name;
}

void VstParam::ApplyValue(const ParamValue& value, int32_t source)
{
    // The unsigned comparison sends negative sources down the notifying path too: -1 becomes
    // 4294967295.
    if (static_cast<uint32_t>(source) >= static_cast<uint32_t>(kFirstNotifyingSource))
    {
        setNormalized(value.GetFloat());
    }
    else
    {
        mNormalized = value.GetFloat();
    }
    // Runs on both paths, even when setNormalized found nothing to change.
    PublishHostValue(value);
}

void VstParam::PublishHostValue(const ParamValue& value)
{
    // A NaN fails the comparison with 0 below and is therefore published as 0.
    const double normalized = value.IsFloat() ? static_cast<double>(value.GetFloat()) : 0.0;
    // -1 ("unknown", a released MIDI controller) and any other value outside the host's range
    // are never reported as they are.
    mHostValue.store(normalized >= 0.0 ? std::min(normalized, 1.0) : 0.0,
                     std::memory_order_release);
}
} // namespace Kestavo
