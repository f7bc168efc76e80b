#include "VstParam.h"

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

// Copies UTF-8 text into a UTF-16 buffer of capacity characters, always terminated; invalid
// sequences become U+FFFD.
void CopyUtf8ToUtf16(std::string_view text, Vst::TChar* out, size_t capacity)
{
    size_t written = 0;
    size_t i = 0;
    while (i < text.size() && written + 1 < capacity)
    {
        const auto lead = static_cast<uint8_t>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80)
        {
            code = lead;
        }
        else if ((lead >> 5) == 0x6)
        {
            length = 2;
            code = lead & 0x1F;
        }
        else if ((lead >> 4) == 0xE)
        {
            length = 3;
            code = lead & 0x0F;
        }
        else if ((lead >> 3) == 0x1E)
        {
            length = 4;
            code = lead & 0x07;
        }
        else
        {
            length = 0;
        }
        if (length > 1)
        {
            if (i + length > text.size())
            {
                length = 0;
            }
            for (size_t k = 1; k < length; ++k)
            {
                const auto next = static_cast<uint8_t>(text[i + k]);
                if ((next >> 6) != 0x2)
                {
                    length = 0;
                    break;
                }
                code = (code << 6) | (next & 0x3F);
            }
        }
        if (length == 0)
        {
            code = 0xFFFD;
            length = 1;
        }
        i += length;
        if (code >= 0x10000)
        {
            if (written + 2 >= capacity)
            {
                break;
            }
            code -= 0x10000;
            out[written++] = static_cast<Vst::TChar>(0xD800 + (code >> 10));
            out[written++] = static_cast<Vst::TChar>(0xDC00 + (code & 0x3FF));
        }
        else
        {
            out[written++] = static_cast<Vst::TChar>(code);
        }
    }
    out[written] = 0;
}

std::string Utf16ToUtf8(const Vst::TChar* text)
{
    std::string out;
    for (size_t i = 0; text[i] != 0; ++i)
    {
        uint32_t code = static_cast<uint16_t>(text[i]);
        if (code >= 0xD800 && code < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            code =
                0x10000 + ((code - 0xD800) << 10) + (static_cast<uint16_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (code < 0x80)
        {
            out += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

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
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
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

float DefaultAsFloat(const ParameterDescriptors& descriptor)
{
    return descriptor.mDefaultValue.IsData() ? 0.0f : descriptor.mDefaultValue.GetFloat();
}

Vst::ParameterInfo MakeInfo(const ParameterDescriptors& descriptor, ParamId id, uint32_t vstFlags)
{
    Vst::ParameterInfo info{};
    info.id = id;
    CopyUtf8ToUtf16(descriptor.display_name, info.title, kMaxTextLength + 1);
    CopyUtf8ToUtf16(descriptor.display_name, info.shortTitle, kMaxTextLength + 1);
    CopyUtf8ToUtf16(DisplayUnit(descriptor.unit), info.units, kMaxTextLength + 1);
    const auto itemCount = static_cast<int64_t>(descriptor.GetItemList().GetCount());
    info.stepCount = static_cast<Steinberg::int32>(std::max<int64_t>(itemCount - 1, 0));
    info.defaultNormalizedValue = DefaultAsFloat(descriptor);
    info.unitId = 0;
    info.flags = static_cast<Steinberg::int32>(vstFlags);
    return info;
}
} // namespace

VstParam::VstParam(const ParameterDescriptors& descriptor, ParamId id, uint32_t vstFlags,
                   ParameterNotifier* notifier)
    : Steinberg::Vst::Parameter(MakeInfo(descriptor, id, vstFlags))
    , BaseParameter(id, descriptor.display_name, descriptor.mIsList, descriptor.mItemList,
                    descriptor.unit, DefaultAsFloat(descriptor), notifier)
    , mRange(descriptor.mapping)
{
    precision = 4;
    setNormalized(mDefaultValue);
    mValue.SetFloat(mDefaultValue);
}

bool VstParam::setNormalized(Vst::ParamValue value)
{
    return Parameter::setNormalized(value);
}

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
    return static_cast<double>(std::min<int64_t>(index, static_cast<int64_t>(count) - 1));
}

Vst::ParamValue VstParam::toNormalized(Vst::ParamValue plainValue) const
{
    if (!mIsList)
    {
        return mRange.ToNormalized(static_cast<float>(plainValue));
    }
    const auto count = static_cast<int64_t>(GetItemCount());
    if (count <= 1 || std::isnan(plainValue))
    {
        return 0.0;
    }
    const double limited =
        std::clamp(plainValue, -static_cast<double>(count), static_cast<double>(count));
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
        if (index < items.GetCount())
        {
            text = items.mTexts[index];
        }
    }
    else
    {
        const double plain = toPlain(normalized);
        const double magnitude = std::fabs(plain);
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
    const auto item = std::find(items.mTexts.begin(), items.mTexts.end(), text);
    if (item != items.mTexts.end())
    {
        normalized = toNormalized(static_cast<double>(item - items.mTexts.begin()));
        return true;
    }
    int64_t index = 0;
    // A negative index names no item: refused like an index above the step count.
    if (!ReadInteger(text, index) || index < 0 || index > info.stepCount)
    {
        return false;
    }
    normalized = toNormalized(static_cast<double>(index));
    return true;
}

void VstParam::SetName(const std::string& name)
{
    mName = name.empty() ? std::string("Undefined") : name;
    CopyUtf8ToUtf16(mName, info.title, kMaxTextLength + 1);
    CopyUtf8ToUtf16(mName, info.shortTitle, kMaxTextLength + 1);
}

void VstParam::ApplyValue(const ParamValue& value, int32_t source)
{
    if (static_cast<uint32_t>(source) >= static_cast<uint32_t>(kFirstNotifyingSource))
    {
        setNormalized(value.GetFloat());
    }
    else
    {
        valueNormalized = value.GetFloat();
    }
}
} // namespace Kestavo
