/*
 * Limits dragged values by two other parameters of the same slider. SetAttributes finds the
 * constraining entries, reads the margins and takes the first limits; UpdateViewFromModel
 * refreshes a limit when its parameter changes. ApplyValueDelta uses only these stored limits, so
 * a drag step is as current as the last notification.
 */
#include "widgets/sliders/features/WithParamConstrainer.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/features/FeatureSupport.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kUpperTitle = "constrain-upper";
constexpr const char* kLowerTitle = "constrain-lower";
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
        // A margin without a value counts as 0, the default registered in AddAttributes.
        return ReadBoundedFloatAttribute(name, node, style, constants,
                                         std::numeric_limits<float>::max())
            .value_or(0.0f);
    };
    // Both margins must be set before ReadLimit runs below, since it works them into the stored
    // limits: an upper parameter at 0.8 with a margin of 0.1 gives the limit 0.7.
    mUpperMargin = margin("constrain-upper-margin");
    mLowerMargin = margin("constrain-lower-margin");

    // Limits a preset or the host's state set before the editor opened hold from the start;
    // nothing is written while the editor opens.
    ReadLimit(mUpperParamIndex);
    ReadLimit(mLowerParamIndex);
}

int32_t WithParamConstrainer::IdOf(int32_t index)
{
    return index < 0 ? -1 : GetSlider()->GetParamIdFromIdx(index);
}

void WithParamConstrainer::ReadLimit(int32_t index)
{
    const int32_t id = IdOf(index);
    if (id == -1)
    {
        // A missing entry leaves its limit as it was, initially 1 above and 0 below, which does
        // not restrict a value within 0 .. 1.
        return;
    }
    // The limits are parameter values: a "reverse" slider mirrors only what it shows.
    const float value = GetSlider()->GetModelValue(id);
    if (index == mUpperParamIndex)
    {
        mUpperLimit = value - mUpperMargin;
    }
    if (index == mLowerParamIndex)
    {
        mLowerLimit = value + mLowerMargin;
    }
}

void WithParamConstrainer::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        return;
    }
    // The two checks are independent, so a parameter bound to both entries moves both limits.
    if (id == IdOf(mUpperParamIndex))
    {
        ReadLimit(mUpperParamIndex);
    }
    if (id == IdOf(mLowerParamIndex))
    {
        ReadLimit(mLowerParamIndex);
    }
}

ValueDeltaResult WithParamConstrainer::ApplyValueDelta(float value, float delta, int32_t paramId)
{
    ISlider& slider = *GetSlider();
    // The id is resolved before the comparison because IdOf also gives -1 for a missing entry; an
    // unresolved -1 would match that and skip the limits for the main parameter.
    const int32_t id = paramId == -1 ? slider.GetMainParamId() : paramId;
    if (id == IdOf(mUpperParamIndex) || id == IdOf(mLowerParamIndex))
    {
        return {-1.0f, false};
    }
    // The step's view value in parameter orientation, limited, and shown again.
    const bool reversed = slider.mReverse;
    // On a reversed slider a view value of 0.3 with a delta of -0.2 becomes 0.9 here; an upper
    // limit of 0.7 cuts it to 0.7, which goes back as the view value 0.3.
    const float wanted = reversed ? 1.0f - (value + delta) : value + delta;
    // The lower limit is applied last and so wins when the two cross: an upper limit of 0.3 and a
    // lower one of 0.5 give 0.5 for a wanted value of 0.4.
    const float limited = std::max(std::min(wanted, mUpperLimit), mLowerLimit);
    return {reversed ? 1.0f - limited : limited, false};
}
} // namespace Kestavo::JuceKestavoLib
