#pragma once

#include "math/mapping/ValueRange.h"
#include "widgets/screens/IFilterScreen.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "filterscreen_comb": the power response of a comb filter whose teeth lie at the multiples of
 * the comb frequency, in dB: the feedback form peaks at 1 / (1 - g)^2, the feed-forward form
 * at (1 + g)^2. Horizontal drags edit "Freq_Cont", vertical ones "Gain_Cont".
 * @thread message; the response on the OpenGL render thread
 */
class CombFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kFreqRole = kBaseRoleCount,
        kFreqContRole,
        kGainRole,
        kGainContRole,
        kFeedForwardRole,
    };

    /** With Q, "Gain" spans 0 .. 0.99 so that the feedback peaks stay finite. */
    static constexpr float kQGainScale = 0.99f;

    /** Throws the controller lookup error of id -1 when no parameter is bound at all. */
    CombFilterScreen(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                     bool withQ);
    ~CombFilterScreen() override;

    /** "with-q" from the element itself (not its style), the parameters, then the filter
        screen's attributes. */
    static std::unique_ptr<CombFilterScreen> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    void ComputeResponse(const std::vector<float>& frequencies,
                         std::vector<float>& values) override;
    void OnParameterChanged(int32_t id, bool& dirty) override;
    int32_t GetHorizontalDragParam() override;
    int32_t GetVerticalDragParam() override;

    const MappingTools::ValueRange& GetFrequencyRange() const { return mFrequencyRange; }

    float GetCombFrequency() const { return mCombFrequency; }

    const MappingTools::ValueRange& GetGainRange() const { return mGainRange; }

    float GetGain() const { return mGain; }

    bool IsWithQ() const { return mWithQ; }

    bool IsFeedForward() const { return mFeedForward; }

private:
    /** The range of the control role if bound, else of the shown role; linear 0 .. 1 when
        neither is bound. */
    MappingTools::ValueRange BoundRange(size_t controlRole, size_t shownRole);

    MappingTools::ValueRange mFrequencyRange;
    float mCombFrequency = 0.0f;
    MappingTools::ValueRange mGainRange;
    float mGain = 0.0f;
    bool mWithQ = false;
    bool mFeedForward = false;
};
} // namespace Kestavo::JuceKestavoLib
