/*
 * Draws a comb filter's response from a frequency, a gain and a feedback or feed-forward choice.
 * The constructor copies the value ranges first, since OnParameterChanged needs them to turn
 * normalized values into the fields that ComputeResponse reads. The curve follows "Freq" and
 * "Gain", while drags are directed to "Freq_Cont" and "Gain_Cont", whose own changes leave the
 * curve as it is.
 */
#include "widgets/screens/CombFilterScreen.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr unsigned kCombLinear = 1;
constexpr float kCombTwoPi = 6.2831855f;
} // namespace

CombFilterScreen::CombFilterScreen(const std::string& name,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::string>& titles,
                                   const std::vector<int32_t>& ids, bool withQ)
    : IFilterScreen(name, generator, {"Freq", "Freq_Cont", "Gain", "Gain_Cont", "FeedFwd"}, titles,
                    ids)
    , mWithQ(withQ)
{
    const std::vector<int32_t>& list = GetParamList();
    if (std::all_of(list.begin(), list.end(), [](int32_t id) { return id == -1; }))
    {
        // A comb with nothing to show is a broken GUI: the lookup's own error names it.
        GetController(-1);
    }
    mFrequencyRange = BoundRange(kFreqContRole, kFreqRole);
    mGainRange = BoundRange(kGainContRole, kGainRole);
}

CombFilterScreen::~CombFilterScreen() = default;

std::unique_ptr<CombFilterScreen> CombFilterScreen::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const bool withQ = ReadLiteralBoolAttribute("with-q", node, nullptr, false);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto screen = std::make_unique<CombFilterScreen>(name, shared.GetParameterControllerGenerator(),
                                                     params.mTitles, params.mIds, withQ);
    screen->ReadFilterScreenAttributes(node, shared);
    return screen;
}

MappingTools::ValueRange CombFilterScreen::BoundRange(size_t controlRole, size_t shownRole)
{
    if (RoleId(controlRole) == -1 && RoleId(shownRole) == -1)
    {
        // Not the range of whichever parameter happens to be bound first.
        return MappingTools::ValueRange(0.0f, 1.0f, kCombLinear, 1.0f);
    }
    return CopyRange(controlRole, shownRole);
}

void CombFilterScreen::OnParameterChanged(int32_t id, bool& dirty)
{
    if (id == RoleId(kFreqRole))
    {
        // The value is normalized, and the range it goes through is that of "Freq_Cont" when that
        // role is bound.
        mCombFrequency = mFrequencyRange.FromNormalized(GetController(id).GetValue());
        dirty = true;
    }
    else if (id == RoleId(kGainRole))
    {
        const float v = GetController(id).GetValue();
        // At v = 1 the scale gives g = 0.99, so a feedback peak is 1 / 0.01^2 = 10000, or 40 dB. A
        // gain of exactly 1 would divide by zero at the teeth.
        mGain = mWithQ ? v * kQGainScale : mGainRange.FromNormalized(v);
        // The gain sets the height of the peaks, so an adaptive level axis has to be refitted. A
        // new comb frequency only moves the teeth and needs no such request.
        if (IsAdaptive())
        {
            SetLevelRefreshPending();
        }
        dirty = true;
    }
    else if (id == RoleId(kFeedForwardRole))
    {
        mFeedForward = GetController(id).GetItemIndex() == 1;
        dirty = true;
    }
}

void CombFilterScreen::ComputeResponse(const std::vector<float>& frequencies,
                                       std::vector<float>& values)
{
    const float g = mGain;
    const float f0 = mCombFrequency;
    for (size_t i = 0; i < frequencies.size() && i < values.size(); ++i)
    {
        // At a multiple of f0 the cosine is 1. With g = 0.5 that gives b = 1, so feed-forward
        // reaches 10 log10(2.25), about 3.5 dB, and feedback 10 log10(4), about 6 dB. Halfway
        // between teeth b = -1, and the levels are about -6 and -3.5 dB.
        const float b = 2.0f * g * std::cos(kCombTwoPi * frequencies[i] / f0);
        // A comb frequency of 0 gives cos(inf), not a number: drawn at the bottom edge.
        values[i] = mFeedForward ? 10.0f * std::log10(1.0f + g * g + b)
                                 : 10.0f * std::log10(1.0f / (1.0f + g * g - b));
    }
}

int32_t CombFilterScreen::GetHorizontalDragParam()
{
    // This is -1 when the control role is unbound, even if "Freq" itself is bound.
    return RoleId(kFreqContRole);
}

int32_t CombFilterScreen::GetVerticalDragParam()
{
    return RoleId(kGainContRole);
}
} // namespace Kestavo::JuceKestavoLib
