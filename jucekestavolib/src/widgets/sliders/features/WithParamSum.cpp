#include "widgets/sliders/features/WithParamSum.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/features/FeatureSupport.h"

#include <algorithm>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/**
 * The parameters whose change the sum sliders are carrying out at the moment, over every sum
 * slider of the editor: the parameter a sum slider reacts to and those it writes. A write
 * notifies every widget of its parameter at once, other sum sliders included, and each of them
 * brings its own sum up to date; none writes a parameter that is already under way, so one
 * change gives one write per parameter that it moves, and sums that share a base and an offset
 * but have other results all end true. @thread message
 */
std::vector<int32_t> gParamsUnderWay;

bool IsUnderWay(int32_t id)
{
    return std::find(gParamsUnderWay.begin(), gParamsUnderWay.end(), id) != gParamsUnderWay.end();
}

/** Marks one parameter under way for the lifetime of the object. */
class ScopedUnderWay
{
public:
    explicit ScopedUnderWay(int32_t id) { gParamsUnderWay.push_back(id); }

    ~ScopedUnderWay() { gParamsUnderWay.pop_back(); }

    ScopedUnderWay(const ScopedUnderWay&) = delete;
    ScopedUnderWay& operator=(const ScopedUnderWay&) = delete;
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
    // The parameter's own value, not mirrored by "reverse": the sum holds between parameters.
    const float value = Slider().GetModelValue(id);
    return mSumMappedValues ? Slider().GetController(id).GetValueRange().FromNormalized(value)
                            : value;
}

float WithParamSum::ToNormalized(int32_t id, float y)
{
    return Slider().GetController(id).GetValueRange().ToNormalized(y);
}

void WithParamSum::Write(int32_t id, float value)
{
    if (IsUnderWay(id))
    {
        return;
    }
    ISlider& slider = Slider();
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    const MappingTools::ValueRange& range = slider.GetRangeFor(id, true);
    // Compared after the rounding that the write would apply: a result that rounds to what the
    // parameter holds already is no change.
    if (slider.SnapModelValue(clamped, id, range, false) == slider.GetModelValue(id))
    {
        return;
    }
    const ScopedUnderWay writing(id);
    slider.SetNormalizedValue(slider.mReverse ? 1.0f - clamped : clamped, id, range, false);
}

void WithParamSum::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        return;
    }
    // What this change moves is written back into it by nobody.
    const ScopedUnderWay reacting(id);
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
        const float u = slider.GetModelValue(offsetId);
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
        Write(resultId, mSumMappedValues ? ToNormalized(resultId, sum) : sum);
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
        offset = ToNormalized(offsetId, difference);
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
    Write(offsetId, offset);
}
} // namespace Kestavo::JuceKestavoLib
