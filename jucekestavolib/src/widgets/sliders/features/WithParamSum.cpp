#include "widgets/sliders/features/WithParamSum.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
int32_t EntryTitled(const DeclarativeUI::ParamAttributes& params, std::string_view title)
{
    const auto found = std::find(params.mTitles.begin(), params.mTitles.end(), title);
    return found == params.mTitles.end() ? -1
                                         : static_cast<int32_t>(found - params.mTitles.begin());
}

/** Sets the flag for the lifetime of the object: the feature's own write is under way. */
class ScopedFlag
{
public:
    explicit ScopedFlag(bool& flag)
        : mFlag(flag)
    {
        mFlag = true;
    }

    ~ScopedFlag() { mFlag = false; }

    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& mFlag;
};
} // namespace

SumOffsetType WithParamSum::ParseOffsetType(std::string_view text, std::string_view componentName)
{
    if (text == "positive")
    {
        return SumOffsetType::Positive;
    }
    if (text == "negative")
    {
        return SumOffsetType::Negative;
    }
    if (text == "bipolar")
    {
        return SumOffsetType::Bipolar;
    }
    KESTAVO_THROW("(" + std::string(componentName) + ") WithParamSum invalid offset type " +
                  std::string(text));
}

void WithParamSum::SetAttributes(const XmlNode* node, const std::string& componentName,
                                 DeclarativeUI::SShared& shared,
                                 const DeclarativeUI::ParamAttributes& params)
{
    mBaseParamIndex = EntryTitled(params, "sum-base");
    mOffsetParamIndex = EntryTitled(params, "sum-offset");
    if (mBaseParamIndex == -1 || mOffsetParamIndex == -1)
    {
        KESTAVO_THROW("(" + componentName +
                      ") WithParamSum misses multiple-param with title \"sum-base\" or "
                      "\"sum-offset\"");
    }
    const int32_t result = EntryTitled(params, "sum-result");
    mResultParamIndex = result == -1 ? 0 : result;

    const XmlNode* style = shared.GetPredefinedStyle(node);
    mSumMappedValues = ReadBoolAttribute("sum-mapped-values", node, style, mSumMappedValues,
                                         shared.GetDoubleConstants());
    if (const XmlAttribute* type = GetAttributeFromNodeOrStyle("sum-offset-type", node, style))
    {
        mOffsetType = ParseOffsetType(shared.ResolveConstant(AttributeText(type)), componentName);
    }
}

int32_t WithParamSum::IdOf(int32_t entry)
{
    return entry < 0 ? -1 : Slider().GetParamIdFromIdx(entry);
}

float WithParamSum::Operand(int32_t id)
{
    // GetViewValue clamps to 0 .. 1 (a value that is no number reads 0) and mirrors "reverse".
    const float value = Slider().GetViewValue(id);
    return mSumMappedValues ? Slider().GetController(id).GetValueRange().FromNormalized(value)
                            : value;
}

float WithParamSum::ToView(int32_t id, float y)
{
    return Slider().GetController(id).GetValueRange().ToNormalized(y);
}

void WithParamSum::Write(int32_t id, float value, bool& guard)
{
    ISlider& slider = Slider();
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped == slider.GetViewValue(id))
    {
        return;
    }
    const ScopedFlag writing(guard);
    slider.SetNormalizedValue(clamped, id, slider.GetRangeFor(id, true), false);
}

void WithParamSum::UpdateViewFromModel(int32_t id)
{
    if (mWritingResult || mWritingOffset || id == -1)
    {
        return;
    }
    ISlider& slider = Slider();
    const int32_t baseId = IdOf(mBaseParamIndex);
    const int32_t offsetId = IdOf(mOffsetParamIndex);
    const int32_t resultId = IdOf(mResultParamIndex);
    if (baseId == -1 || offsetId == -1 || resultId == -1)
    {
        return;
    }
    const float base = Operand(baseId);

    if (id == offsetId)
    {
        const float u = slider.GetViewValue(offsetId);
        float offset = 0.0f;
        if (mSumMappedValues)
        {
            offset = Operand(offsetId);
        }
        else if (mOffsetType == SumOffsetType::Positive)
        {
            offset = u;
        }
        else if (mOffsetType == SumOffsetType::Negative)
        {
            offset = -u;
        }
        else
        {
            offset = 2.0f * u - 1.0f;
        }
        const float sum = base + offset;
        Write(resultId, mSumMappedValues ? ToView(resultId, sum) : sum, mWritingResult);
        return;
    }

    // While presets or processors change, the model sets every parameter itself.
    if (slider.GetController(slider.GetMainParamId()).IsBusy() || (id != baseId && id != resultId))
    {
        return;
    }
    const float difference = Operand(resultId) - base;
    float offset = 0.0f;
    if (mSumMappedValues)
    {
        offset = ToView(offsetId, difference);
    }
    else if (mOffsetType == SumOffsetType::Positive)
    {
        offset = difference;
    }
    else if (mOffsetType == SumOffsetType::Negative)
    {
        // The inverse of the offset -u.
        offset = -difference;
    }
    else
    {
        offset = (difference + 1.0f) / 2.0f;
    }
    Write(offsetId, offset, mWritingOffset);
}
} // namespace Kestavo::JuceKestavoLib
