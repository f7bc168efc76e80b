#pragma once

#include "math/mapping/ValueRange.h"
#include "widgets/screens/IFilterScreen.h"
#include "xml_tools.h"

#include <cstdint>
#include <map>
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
 * "filterscreen_multimode": the response of a multimode filter of one to three identical
 * second-order sections, or one first-order section: low-pass, high-pass, band-pass and notch
 * magnitudes in dB, all-pass as a phase curve in radians. The mode comes from "Type", or from
 * "Family" and "Slope", or by name from the "mode" attribute and the "SetMode" slot.
 * @thread message; the response on the OpenGL render thread
 */
class MultiModeBiquadScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kTypeRole = kBaseRoleCount,
        kFamilyRole,
        kSlopeRole,
    };

    /** Families of the mode table; the all-pass one is shown as phase. */
    static constexpr int32_t kLowPassFamily = 0;
    static constexpr int32_t kHighPassFamily = 1;
    static constexpr int32_t kBandPassFamily = 2;
    static constexpr int32_t kNotchFamily = 3;
    static constexpr int32_t kAllPassFamily = 4;

    MultiModeBiquadScreen(const std::string& name,
                          DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                          bool withQ, bool slotModeOnly);
    ~MultiModeBiquadScreen() override;

    /** "with-q", "slotModeOnly" and "mode" from the element itself (an unknown mode throws
        "Unknown filter mode " + name), then the filter screen's attributes. */
    static std::unique_ptr<MultiModeBiquadScreen>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** The 17 modes, "eLP6" (0) to "eAllPass36" (16). */
    static const std::map<std::string, int32_t>& ModeTable();

    /** Throws "Unknown filter mode " + name for a name not in the table. */
    void SetModeByName(const std::string& name);
    /** Whether the mode changed; family and slope follow the table (family 3, slope kept, for
        0, 4 and indexes above 16). */
    bool SetModeByIndex(int32_t index);

    void ComputeResponse(const std::vector<float>& frequencies,
                         std::vector<float>& values) override;
    void OnParameterChanged(int32_t id, bool& dirty) override;

    int32_t GetMode() const { return mMode; }

    int32_t GetFamily() const { return mFamily; }

    int32_t GetSlope() const { return mSlope; }

    bool IsWithQ() const { return mWithQ; }

    bool IsSlotModeOnly() const { return mSlotModeOnly; }

    const MappingTools::ValueRange& GetQRange() const { return mQRange; }

private:
    /** The Q the response uses: the resonance's position on the Q range. */
    float MappedQ() const;

    int32_t mMode = 1;
    int32_t mFamily = 0;
    int32_t mSlope = 0;
    MappingTools::ValueRange mQRange;
    bool mWithQ = false;
    bool mSlotModeOnly = false;
};
} // namespace Kestavo::JuceKestavoLib
