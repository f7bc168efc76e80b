#include "widgets/sliders/features/WithParamConstrainer.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/FeatureAttribute.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kUpperTitle = "constrain-upper";
constexpr const char* kLowerTitle = "constrain-lower";

int32_t EntryTitled(const DeclarativeUI::ParamAttributes& params, std::string_view title)
{
    const auto found = std::find(params.mTitles.begin(), params.mTitles.end(), title);
    return found == params.mTitles.end() ? -1
                                         : static_cast<int32_t>(found - params.mTitles.begin());
}
} // namespace

void WithParamConstrainer::AddAttributes(AttributeList& list)
{
    AddFeatureAttribute(list, "constrain-upper-margin", &WithParamConstrainer::mUpperMargin,
                        AttributeType::Double, 0.0);
    AddFeatureAttribute(list, "constrain-lower-margin", &WithParamConstrainer::mLowerMargin,
                        AttributeType::Double, 0.0);
}

void WithParamConstrainer::SetAttributes(const XmlNode* node, const std::string& componentName,
                                         DeclarativeUI::SShared& shared,
                                         const DeclarativeUI::ParamAttributes& params)
{
    mUpperParamIndex = EntryTitled(params, kUpperTitle);
    mLowerParamIndex = EntryTitled(params, kLowerTitle);
    if (mUpperParamIndex == -1 && mLowerParamIndex == -1)
    {
        KESTAVO_THROW("(" + componentName +
                      ") WithParamConstrainer requires at least a multiple-param with title \"" +
                      kUpperTitle + "\" or \"" + kLowerTitle + "\"");
    }
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto margin = [&](std::string_view name)
    {
        return ReadBoundedFloatAttribute(name, node, style, constants,
                                         std::numeric_limits<float>::max())
            .value_or(0.0f);
    };
    mUpperMargin = margin("constrain-upper-margin");
    mLowerMargin = margin("constrain-lower-margin");
}

int32_t WithParamConstrainer::IdOf(int32_t index)
{
    return index < 0 ? -1 : GetSlider()->GetParamIdFromIdx(index);
}

void WithParamConstrainer::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        return;
    }
    ISlider& slider = *GetSlider();
    if (id == IdOf(mUpperParamIndex))
    {
        mUpperLimit = slider.GetViewValue(id) - mUpperMargin;
    }
    if (id == IdOf(mLowerParamIndex))
    {
        mLowerLimit = slider.GetViewValue(id) + mLowerMargin;
    }
}

ValueDeltaResult WithParamConstrainer::ApplyValueDelta(float value, float delta, int32_t paramId)
{
    const int32_t id = paramId == -1 ? GetSlider()->GetMainParamId() : paramId;
    if (id == IdOf(mUpperParamIndex) || id == IdOf(mLowerParamIndex))
    {
        return {-1.0f, false};
    }
    return {std::max(std::min(value + delta, mUpperLimit), mLowerLimit), false};
}
} // namespace Kestavo::JuceKestavoLib
