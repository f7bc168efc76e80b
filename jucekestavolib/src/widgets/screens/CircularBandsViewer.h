#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/filterScreen/GLGeometry.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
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
 * "circular-bands-view": the values of n band parameters ("Band0" .. "Band<n-1>") as a closed
 * smooth curve around the component's centre, band j in direction (2 pi / n) j + pi / n, at a
 * radius from 0.035 to 0.46 of the smaller side; a radial glow inside the curve grows with the
 * mean band level. Drawn in the OpenGL pass, y upwards; no timer: every parameter change and
 * every layout marks the geometry dirty for the next frame.
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class CircularBandsViewer : public DeclarativeUI::SmartComponent,
                            public DeclarativeUI::IViewControlledWithParamList
{
public:
    /** "nb-bands" above this is refused before any entry name is built. */
    static constexpr uint64_t kMaxBands = 256;
    static constexpr int32_t kGlowSegments = 40;

    CircularBandsViewer(const std::string& name,
                        DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::string>& bandNames,
                        const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                        juce::Colour curveColour);
    ~CircularBandsViewer() override;

    /** "circular-bands-view": "nb-bands" (at least 4), "curve-color" (the node only). */
    static std::unique_ptr<CircularBandsViewer> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    /** Geometry when dirty, then the glow inside the curve and the curve's outline. */
    void RenderOpenGL() override;
    /** Marks the geometry dirty (the base layout does not run: the viewer has no children). */
    void LayoutChildren() override;
    /** Any parameter: dirty, and a repaint. */
    void UpdateViewFromModel(int32_t id) override;

    /** The band points, curve, outline strip and level L for the current values and size. */
    void BuildGeometry();

    /** Cubic ease-in-out: 4 L^3 below 0.5, 4 (L - 1)^3 + 1 from 0.5. */
    static float EaseInOutCubic(float level);
    /** A fraction as a byte: 0 at or below 0, 255 at or above 1, else round(255 x). */
    static juce::uint8 AlphaByte(float fraction);

    size_t GetBandCount() const { return mBandAngles.size(); }

    const std::vector<float>& GetBandAngles() const { return mBandAngles; }

    const std::vector<GLPoint>& GetBandPoints() const { return mBandPoints; }

    const std::vector<GLPoint>& GetCurve() const { return mCurve; }

    const std::vector<float>& GetOutlineStrip() const { return mOutline; }

    float GetLevel() const { return mLevel; }

    bool IsDirty() const { return mDirty; }

    juce::Colour GetCurveColour() const { return mCurveColour; }

    /** The outline's colour, and the glow's at the rim and at the centre, for the level. */
    juce::Colour GetOutlineColour() const;
    juce::Colour GetGlowRimColour() const;
    juce::Colour GetGlowCentreColour() const;

private:
    bool mDirty = false;
    std::vector<float> mOutline;
    float mLevel = 0.0f;
    juce::Colour mCurveColour{0xFFFF0000u};
    uint64_t mBandCount = 0;
    std::vector<float> mBandAngles;
    std::vector<GLPoint> mBandPoints;
    std::vector<GLPoint> mCurve;
};
} // namespace Kestavo::JuceKestavoLib
