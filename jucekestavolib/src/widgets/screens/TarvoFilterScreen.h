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
 * "filterscreen_tarvo": a two-pole filter that morphs continuously from low-pass (morph 0)
 * through a notch (0.5) to high-pass (1), with a separate band-pass. "Mode" below 0.175 selects
 * the band-pass, above it the morph; while "Mode" is unbound the slot "SetMode" takes "lp",
 * "hp", "notch" or "bp".
 * @thread message; the response on the OpenGL render thread
 */
class TarvoFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kModeRole = kBaseRoleCount,
    };

    /** Normalized "Mode" values below this one select the band-pass. */
    static constexpr float kBandPassSplit = 0.175f;
    /** 1 / (1 - kBandPassSplit): the rest of the "Mode" range onto the morph's 0 .. 1. */
    static constexpr float kMorphScale = 1.2121212f;
    /** The damping k (1 / Q) at resonance 1; at resonance 0 it is kDampingSpan + this one. */
    static constexpr double kDampingFloor = 0.036358833;
    static constexpr double kDampingSpan = 1.9636412;

    TarvoFilterScreen(const std::string& name,
                      DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~TarvoFilterScreen() override;

    /** The parameters, then the filter screen's attributes; no attributes of its own. */
    static std::unique_ptr<TarvoFilterScreen> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    void ComputeResponse(const std::vector<float>& frequencies,
                         std::vector<float>& values) override;
    void OnParameterChanged(int32_t id, bool& dirty) override;

    bool IsBandPass() const { return mBandPass; }

    float GetMorph() const { return mMorph; }

private:
    bool mBandPass = false;
    float mMorph = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
