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
 * "vezoridivevu_rivavov": a steep low-pass, high-pass, notch or band-pass built from
 * fourth-power corner terms, drawn with ten times their slopes. The notch and the band-pass
 * put their two corners width / 50 octaves below and above the cutoff, the width from "Width"
 * on 5 .. 50 for the notch and 70 .. 200 otherwise. The mode comes from "Mode" or,
 * while "Mode" is unbound, by name from the slot "SetMode"; a vertical drag edits "Width_Cont"
 * in the notch and band-pass modes and nothing in the others.
 * @thread message; the response on the OpenGL render thread
 */
class ZarizuvAzurodOduviz : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kModeRole = kBaseRoleCount,
        kWidthRole,
        kWidthContRole,
    };

    static constexpr int32_t kLowPass = 0;
    static constexpr int32_t kHighPass = 1;
    static constexpr int32_t kNotch = 2;
    static constexpr int32_t kBandPass = 3;

    ZarizuvAzurodOduviz(const std::string& name,
                        DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~ZarizuvAzurodOduviz() override;

    /** The parameters, then the filter screen's attributes; no attributes of its own. */
    static std::unique_ptr<ZarizuvAzurodOduviz> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    /** "eLP" 0, "eHP" 1, "eNotch" 2, "eBP" 3. */
    const std::map<std::string, int32_t>& GetModeTable() const { return mModeTable; }

    void ComputeResponse(const std::vector<float>& frequencies,
                         std::vector<float>& values) override;
    void OnParameterChanged(int32_t id, bool& dirty) override;
    int32_t GetVerticalDragParam() override;

    int32_t GetMode() const { return mMode; }

    float GetWidth() const { return mWidth; }

    const MappingTools::ValueRange& GetNotchWidthRange() const { return mNotchWidthRange; }

    const MappingTools::ValueRange& GetBandPassWidthRange() const { return mBandPassWidthRange; }

private:
    /** The width from "Width" on the current mode's range (the band-pass one outside the notch);
        an unbound "Width" keeps the stored width. */
    void ReadWidth(bool& dirty);

    std::map<std::string, int32_t> mModeTable;
    int32_t mMode = kLowPass;
    MappingTools::ValueRange mNotchWidthRange;
    MappingTools::ValueRange mBandPassWidthRange;
    float mWidth = 0.5f;
};
} // namespace Kestavo::JuceKestavoLib
