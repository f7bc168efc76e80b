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

/** What sets the grain screen and the trance-gate screen apart. */
struct EnvelopeShapeKind
{
    /** e = shape(t) of a catalogue index for p; x is the point's pixel column. Indexes outside
        the catalogue give 0. */
    using Shape = float (*)(int32_t index, float t, float p, float x, float bandWidth);

    Shape mShape = nullptr;
    /** Catalogue size: the default order is 0 .. mCount - 1 and "shape-order" holds at most as
        many indexes. */
    int32_t mCount = 0;
    /** Refusal of a "shape-order" with no index or too many: prefix, mCount, suffix. */
    const char* mOrderErrorPrefix = "";
    /** Catalogue index that lowers the bottom margin to 0.2 H for its negative lobes; -1: the
        margins stay at 0.1 H for every shape. */
    int32_t mLowShape = -1;
    /** Fill alpha at the band top (0 at the bottom margin). */
    uint8_t mFillAlpha = 0;
    /** The fill as one quad from client vertex and colour arrays instead of a quad strip. */
    bool mFillAsQuad = false;
};

/**
 * An OpenGL display of one envelope shape over a unit interval: the shape picked by the item of
 * the discrete "env-type" through the shape order, modified by the normalized "env-param",
 * drawn as a line 3 pixels (times the render scale) thick over a fill fading from the band top
 * to the bottom margin, in the "bg-" colour. A vertical drag edits "env-param-cont" (600 pixels
 * for the whole range), with the pointer put back where the press was.
 *
 * Points are one per pixel column (W + 1), y upwards from the bottom of the component; left of
 * the left margin and right of the band they lie on the bottom margin. The geometry is rebuilt
 * at the first frame after a change.
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class EnvelopeShapeScreen : public DeclarativeUI::SmartComponent,
                            public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : size_t
    {
        kEnvType = 0,
        kEnvParam = 1,
        kEnvParamCont = 2,
        kRoleCount = 3
    };

    /** Vertical pixels of a drag for the full range of "env-param-cont". */
    static constexpr float kDragRange = 600.0f;

    /** order empty: the kind's default order 0 .. count - 1. */
    EnvelopeShapeScreen(const EnvelopeShapeKind& kind, const std::string& name,
                        DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                        std::vector<int32_t> order);
    ~EnvelopeShapeScreen() override;

    /**
     * "shape-order" of the element or its predefined style, string constants substituted (an
     * unknown one left as written), split at "," (empty pieces skipped) and each piece read as
     * an integer (leading blanks, optional sign, digits; saturated to the int range; anything
     * else 0). Absent: empty. No piece or more than `limit` throws CException with the message.
     */
    static std::vector<int32_t> ReadShapeOrder(const XmlNode* node, DeclarativeUI::SShared& shared,
                                               int32_t limit, const std::string& message);

    /** The leading integer of a text as atoi reads it, clamped to the int range. */
    static int32_t ParseIndex(const std::string& text);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    void UpdateAfterChildrenLoading() override;
    /** Rebuilds the geometry when dirty, then the fill and the line. Nothing without a render
        context. */
    void RenderOpenGL() override;
    /** The margins and band for the size and render scale; no child layout, no size signals. */
    void LayoutChildren() override;
    /** "env-param" and "env-type" changes mark the curve dirty and request a frame. */
    void UpdateViewFromModel(int32_t id) override;

    /** The points, line strip and fill outline for the current shape, p and size. */
    void Rebuild();

    const std::vector<GLPoint>& GetPoints() const { return mPoints; }

    const std::vector<float>& GetLineVertices() const { return mLineVertices; }

    const std::vector<float>& GetFillOutline() const { return mFillOutline; }

    const std::vector<int32_t>& GetShapeOrder() const { return mShapeOrder; }

    int32_t GetShapeIndex() const { return mShapeIndex; }

    float GetShapeParameter() const { return mShapeParameter; }

    float GetBottomMargin() const { return mBottomMargin; }

    float GetBandHeight() const { return mBandHeight; }

    float GetLeftMargin() const { return mLeftMargin; }

    float GetBandWidth() const { return mBandWidth; }

    bool IsDirty() const { return mDirty; }

    const EnvelopeShapeKind& GetKind() const { return mKind; }

private:
    void UpdateVerticalGeometry();
    void DrawFill(float width) const;
    int32_t RoleId(size_t role) const;

    const EnvelopeShapeKind& mKind;
    float mShapeParameter = 0.0f;
    int32_t mShapeIndex = 0;
    std::vector<int32_t> mShapeOrder;
    float mBottomMargin = 0.0f;
    float mBandHeight = 0.0f;
    float mLeftMargin = 0.0f;
    float mBandWidth = 0.0f;
    std::vector<GLPoint> mPoints;
    std::vector<float> mLineVertices;
    std::vector<float> mFillOutline;
    bool mDirty = false;
    int32_t mLastMouseX = 0;
    int32_t mLastMouseY = 0;
    bool mEditing = false;
};

/**
 * "grainshapescreen": the amplitude envelope of a grain, nine shapes (triangle, linear and
 * raised-cosine ramps, Gaussian, windowed sinc, rising and falling exponentials, attack-decay
 * pairs); the sinc (index 4) lowers the bottom margin to 0.2 H for its negative lobes. Fill
 * alpha 76 at the band top.
 */
class GrainShapeScreen : public EnvelopeShapeScreen
{
public:
    static const EnvelopeShapeKind kKind;

    GrainShapeScreen(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                     std::vector<int32_t> order);

    /** e of a catalogue index at t for p; 0 outside the catalogue. */
    static float Shape(int32_t index, float t, float p, float x, float bandWidth);

    static std::unique_ptr<GrainShapeScreen> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);
};

/**
 * "trancegateshapescreen": the shape of one trance-gate step, five shapes (triangle, falling
 * and rising exponentials, trapezoid, gate); margins 0.1 H for every shape, fill alpha 50.
 */
class TranceGateShapeScreen : public EnvelopeShapeScreen
{
public:
    static const EnvelopeShapeKind kKind;

    TranceGateShapeScreen(const std::string& name,
                          DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                          std::vector<int32_t> order);

    /** e of a catalogue index at t for p; the gate (index 4) compares the pixel column x, from
        the component's left edge, with its length over the band width. 0 outside the catalogue. */
    static float Shape(int32_t index, float t, float p, float x, float bandWidth);

    static std::unique_ptr<TranceGateShapeScreen>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);
};
} // namespace Kestavo::JuceKestavoLib
