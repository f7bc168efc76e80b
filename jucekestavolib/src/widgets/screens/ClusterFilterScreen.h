#pragma once

#include "math/mapping/ValueRange.h"
#include "widgets/screens/IFilterScreen.h"
#include "xml_tools.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "filterscreen_cluster": one to five identical filters whose centres are spread around the
 * cutoff by powers of the filter count: peaks (linear excess over 1), band-passes, notches, or a
 * low-pass and a high-pass pulled apart. Each mode sets its own level range at every
 * recomputation; the adaptive level axis is always off. The drag targets are the base's.
 * @thread message; the response on the OpenGL render thread
 */
class ClusterFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kModeRole = kBaseRoleCount,
        kSpreadRole,
        kNbFiltersRole,
    };

    enum Mode : int32_t
    {
        kPeak9 = 0,
        kPeak18 = 1,
        kBandPass12 = 2,
        kBandPass24 = 3,
        kLowHighPass12 = 4,
        kLowHighPass24 = 5,
        kNotch24 = 6,
    };

    static constexpr int32_t kMaxFilters = 5;
    /** ln(10) / 40: e^(G * factor) is the amplitude of a peak of G dB, squared its power. */
    static constexpr float kPeakFactor = 0.057564627f;
    /** Centres and corners are kept inside the audio band. */
    static constexpr float kMinCentre = 20.0f;
    static constexpr float kMaxCentre = 20000.0f;

    /** The slot "SetMode" exists only while "Mode" is unbound. */
    ClusterFilterScreen(const std::string& name,
                        DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~ClusterFilterScreen() override;

    /** The parameters, the filter screen's attributes, then the adaptive axis switched off
        whatever "adaptative-y-axis" said. */
    static std::unique_ptr<ClusterFilterScreen> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    /** "ePeak9" 0, "ePeak18" 1, "eBP12" 2, "eBP24" 3, "eLPHP12" 4, "eLPHP24" 5, "eNotch24" 6. */
    static const std::map<std::string, int32_t>& ModeTable();

    /** The relative positions of n filters (1 .. 5), as many as filters. */
    static const std::vector<float>& Positions(int32_t count);

    void ComputeResponse(const std::vector<float>& frequencies,
                         std::vector<float>& values) override;
    void OnParameterChanged(int32_t id, bool& dirty) override;

    /** The centres of the filters at the current cutoff, spread and count (Hz, 20 .. 20000). */
    std::vector<float> Centres() const;
    /** The low-pass and high-pass corners of the low/high-pass modes (Hz, 20 .. 20000). */
    std::pair<float, float> Corners() const;

    int32_t GetMode() const { return mMode; }

    float GetSpread() const { return mSpread; }

    int32_t GetFilterCount() const { return mFilterCount; }

    const MappingTools::ValueRange& GetBandPassQRange() const { return mBandPassQRange; }

    const MappingTools::ValueRange& GetLowHighPassQRange() const { return mLowHighPassQRange; }

    const MappingTools::ValueRange& GetPeakQRange() const { return mPeakQRange; }

    const MappingTools::ValueRange& GetNotchQRange() const { return mNotchQRange; }

private:
    /** The resonance's normalized position through a Q range. */
    float MappedQ(const MappingTools::ValueRange& range) const;

    int32_t mMode = kNotch24;
    float mSpread = 0.0f;
    int32_t mFilterCount = 1;
    MappingTools::ValueRange mBandPassQRange;
    MappingTools::ValueRange mLowHighPassQRange;
    MappingTools::ValueRange mPeakQRange;
    MappingTools::ValueRange mNotchQRange;
};
} // namespace Kestavo::JuceKestavoLib
