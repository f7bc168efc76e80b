#pragma once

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
 * "filterscreen_phaser": the notches of a phaser, the dry signal mixed with a chain of
 * first-order all-pass stages at the cutoff. The stage count comes from "Order" (2, 4, 6 .. by
 * item) or, while "Order" is unbound, from the slot "SetOrder"; a vertical drag edits "Order".
 * @thread message; the response on the OpenGL render thread
 */
class PhaserFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kOrderRole = kBaseRoleCount,
    };

    /** The level of the mix below the sum of two equal signals, in dB. */
    static constexpr double kMixOffset = -2.9896998;

    PhaserFilterScreen(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~PhaserFilterScreen() override;

    /** The parameters, then the filter screen's attributes; no attributes of its own. */
    static std::unique_ptr<PhaserFilterScreen> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    void ComputeResponse(const std::vector<float>& frequencies,
                         std::vector<float>& values) override;
    void OnParameterChanged(int32_t id, bool& dirty) override;
    int32_t GetVerticalDragParam() override;

    int32_t GetStageCount() const { return mStageCount; }

private:
    int32_t mStageCount = 0;
};
} // namespace Kestavo::JuceKestavoLib
