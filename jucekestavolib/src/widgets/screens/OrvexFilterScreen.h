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
 * "filterscreen_orvex": a two-pole filter of two types chosen by "Type": a high-pass-like type
 * (item 0) and a low-pass (item 1, the initial type); other items draw below the screen. The
 * resonance's position is read on a Q of 0.1 .. 15; the cutoff is drawn no lower than
 * kMinCutoff.
 * @thread message; the response on the OpenGL render thread
 */
class OrvexFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kTypeRole = kBaseRoleCount,
    };

    static constexpr int32_t kHighPassType = 0;
    static constexpr int32_t kLowPassType = 1;
    /** The lowest cutoff the response uses, in Hz. */
    static constexpr double kMinCutoff = 20.0009995;
    /** The damping k := min(q * factor, kMaxDamping); d := 2 - k. */
    static constexpr double kHighPassDamping = 0.75;
    static constexpr double kLowPassDamping = 0.5;
    static constexpr double kMaxDamping = 2.0;

    OrvexFilterScreen(const std::string& name,
                      DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~OrvexFilterScreen() override;

    /** The parameters, then the filter screen's attributes; no attributes of its own. */
    static std::unique_ptr<OrvexFilterScreen> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    void ComputeResponse(const std::vector<float>& frequencies,
                         std::vector<float>& values) override;
    void OnParameterChanged(int32_t id, bool& dirty) override;

    int32_t GetType() const { return mType; }

    const MappingTools::ValueRange& GetQRange() const { return mQRange; }

    /** The Q the response uses: the resonance's position on the Q range. */
    float MappedQ() const;

private:
    int32_t mType = kLowPassType;
    MappingTools::ValueRange mQRange;
};
} // namespace Kestavo::JuceKestavoLib
