/*
 * Draws a parameterised envelope curve with a gradient fill below it, and lets a vertical drag
 * edit one continuous parameter. The base class does the input, geometry and drawing, while the
 * grain and trance gate screens supply a shape function and a few settings through their kKind.
 * Model updates and layout only store state and set mDirty; RenderOpenGL then calls Rebuild, which
 * samples the shape once per pixel column, before it draws. The selected item goes through
 * mShapeOrder to become a shape index, so the order in the XML decides which curve an item shows.
 */
#include "widgets/screens/EnvelopeShapeScreen.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/SubstituteConstantsInString.h"
#include "Utils/XMLUtils.h"
#include "widgets/filterScreen/GLDrawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kEnvelopeShapePi = 3.1415927f;
// Position in this list is the role number that RoleId takes, so it has to agree with the role
// constants.
const std::vector<std::string> kRoleTitles = {"env-type", "env-param", "env-param-cont"};
// Follows the kind's prefix and its count, giving "... at most 9 shape indexes separated by ...".
constexpr const char* kOrderErrorSuffix =
    " shape indexes separated by ',' in the shape-order attribute";

std::vector<int32_t> DefaultOrder(int32_t count)
{
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        order[static_cast<size_t>(i)] = i;
    }
    return order;
}

/** (exp(g u) - 1) / (exp(g) - 1). */
float Exponential(float g, float u)
{
    return (std::exp(g * u) - 1.0f) / (std::exp(g) - 1.0f);
}

/** A linear attack over the first quarter, then an exponential decay to 0 at u = 1. */
float AttackDecay(float u, float g)
{
    // Both pieces meet at 1: 4u reaches it at u = 0.25, where the decay's exponent is exactly g.
    // The factor 1.3333334 stretches the remaining three quarters to a full 0 to 1 run.
    if (u < 0.25f)
    {
        return 4.0f * u;
    }
    if (u >= 1.0f)
    {
        return 0.0f;
    }
    return (std::exp((1.0f - (u - 0.25f) * 1.3333334f) * g) - 1.0f) / (std::exp(g) - 1.0f);
}

/** Raised-cosine ramp of the grain's shape 2 at u (u < p / 2). */
float CosineRamp(float u, float p)
{
    // 7.853982 is 2.5 pi, so u = 0 gives sin(1.5 pi) = -1 and a result of 0, u = p / 4 gives 0.5
    // and u = p / 2 gives 1. p must be above 0.
    return (std::sin(kEnvelopeShapePi * (2.0f * u / p - 1.0f) + 7.853982f) + 1.0f) / 2.0f;
}

/** The sinc's fade-in and fade-out over the first and last tenth. */
float SincWindow(float t)
{
    if (t < 0.1f)
    {
        // The argument runs from 1.5 pi to 2.5 pi over the tenth: t = 0 gives 0, t = 0.05 gives
        // 0.5, t = 0.1 gives 1, which joins the flat middle without a jump.
        return (std::sin(31.415928f * t + 4.712389f) + 1.0f) / 2.0f;
    }
    if (1.0f - t < 0.1f)
    {
        return (std::sin(31.415928f * (1.0f - t) + 4.712389f) + 1.0f) / 2.0f;
    }
    return 1.0f;
}
} // namespace

// Shape 4, the sinc, is named as the low shape because it dips below 0 and needs a larger bottom
// margin. The fill alpha of 76 out of 255 is about 30 percent.
const EnvelopeShapeKind GrainShapeScreen::kKind = {
    &GrainShapeScreen::Shape,
    9,
    "[GrainShapeScreen] grainshapescreen should declare at most ",
    4,
    76,
    false};

// -1 means that no shape gets the larger bottom margin.
const EnvelopeShapeKind TranceGateShapeScreen::kKind = {
    &TranceGateShapeScreen::Shape,
    5,
    "[TranceGateShapeScreen] TranceGateShapeScreen should declare at most ",
    -1,
    50,
    true};

// An empty order, as ReadShapeOrder returns without the attribute, becomes 0, 1, 2 and so on up to
// the kind's count.
EnvelopeShapeScreen::EnvelopeShapeScreen(const EnvelopeShapeKind& kind, const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::string>& titles,
                                         const std::vector<int32_t>& ids,
                                         std::vector<int32_t> order)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, kRoleTitles, kRoleCount, titles, ids)
    , mKind(kind)
    , mShapeOrder(order.empty() ? DefaultOrder(kind.mCount) : std::move(order))
{
    SetNeedsGLRepaint(true);
}

EnvelopeShapeScreen::~EnvelopeShapeScreen() = default;

// Reads leading digits and ignores what follows: "3x" gives 3, "abc" gives 0. Values beyond the
// int range are clamped to its ends instead of wrapping in the cast.
int32_t EnvelopeShapeScreen::ParseIndex(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
    {
        return 0;
    }
    return static_cast<int32_t>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// With "2,0", item 0 draws shape 2 and item 1 draws shape 0. Only the number of entries is
// checked; duplicates pass, and an index that no shape has draws a flat line through the default
// case of Shape.
std::vector<int32_t> EnvelopeShapeScreen::ReadShapeOrder(const XmlNode* node,
                                                         DeclarativeUI::SShared& shared,
                                                         int32_t limit, const std::string& message)
{
    const XmlAttribute* attribute =
        GetAttributeFromNodeOrStyle("shape-order", node, shared.GetPredefinedStyle(node));
    if (attribute == nullptr)
    {
        return {};
    }
    const std::string text = SubstituteConstantsInString(
        std::string_view(attribute->value(), attribute->value_size()), shared.GetStringConstants());
    const std::vector<std::string> pieces = SplitString(text, ",");
    if (pieces.empty() || pieces.size() > static_cast<size_t>(limit))
    {
        KESTAVO_THROW(message);
    }
    std::vector<int32_t> order;
    order.reserve(pieces.size());
    for (const std::string& piece : pieces)
    {
        order.push_back(ParseIndex(piece));
    }
    return order;
}

int32_t EnvelopeShapeScreen::RoleId(size_t role) const
{
    const std::vector<int32_t>& ids = GetParamList();
    return role < ids.size() ? ids[role] : -1;
}

void EnvelopeShapeScreen::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> position = event.position.roundToInt();
    mLastMouseX = position.x;
    mLastMouseY = position.y;
    juce::MouseInputSource source = event.source;
    // Lets a drag go on past the screen edge; mouseUp puts the pointer back.
    source.enableUnboundedMouseMovement(true);
}

void EnvelopeShapeScreen::mouseDrag(const juce::MouseEvent& event)
{
    const int32_t id = RoleId(kEnvParamCont);
    const juce::Point<int> position = event.position.roundToInt();
    // Taken before the member is overwritten, since the step below is the distance from the
    // previous event.
    const int32_t lastY = mLastMouseY;
    mLastMouseX = position.x;
    mLastMouseY = position.y;
    // Unbound, a drag would edit whichever parameter is bound first: it edits nothing.
    if (id == -1)
    {
        return;
    }
    DeclarativeUI::IParameterController& controller = GetController(id);
    // y grows downwards, so moving up raises the value: from y 120 to 110 adds 10 / kDragRange.
    // Each event adds to the controller's current value, so turning back after hitting an end
    // takes effect at once.
    float value = controller.GetValue() + static_cast<float>(lastY - position.y) / kDragRange;
    // NaN would pass through std::clamp unchanged, hence the separate test.
    value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    // The edit opens with the first drag event, so a click without movement starts none, and
    // mouseUp ends only an edit that was opened.
    if (!mEditing)
    {
        controller.BeginEdit(0);
        mEditing = true;
    }
    SetValue(id, value, false);
}

void EnvelopeShapeScreen::mouseUp(const juce::MouseEvent& event)
{
    if (mEditing)
    {
        mEditing = false;
        if (const int32_t id = RoleId(kEnvParamCont); id != -1)
        {
            GetController(id).EndEdit(0);
        }
    }
    RestoreMousePosition(event);
}

void EnvelopeShapeScreen::UpdateAfterChildrenLoading()
{
    mDirty = true;
}

// The value 1 lies at 90 percent of the height in each case. At height 100 the usual band is 10 to
// 90; the low shape gets 20 to 90, and the sinc's deepest dip of about -0.22 then reaches down
// about 15 pixels, still inside the component.
void EnvelopeShapeScreen::UpdateVerticalGeometry()
{
    const auto height = static_cast<float>(getHeight());
    if (mKind.mLowShape >= 0 && mShapeIndex == mKind.mLowShape)
    {
        mBottomMargin = 0.2f * height;
        mBandHeight = height - 0.3f * height;
    }
    else if (mKind.mLowShape >= 0)
    {
        mBottomMargin = 0.1f * height;
        mBandHeight = height - 0.2f * height;
    }
    else
    {
        mBottomMargin = 0.1f * height;
        mBandHeight = height - 2.0f * mBottomMargin;
    }
}

void EnvelopeShapeScreen::LayoutChildren()
{
    UpdateVerticalGeometry();
    const float scale = GetRenderScale();
    // At least one pixel, so the first and last columns fall outside the band and the curve starts
    // and ends on the bottom margin.
    mLeftMargin = 3.0f * scale >= 1.0f ? 3.0f * scale : 1.0f;
    mBandWidth = static_cast<float>(getWidth()) - 2.0f * mLeftMargin;
    // The vertices are in pixels, so each new layout makes them stale.
    mDirty = true;
}

void EnvelopeShapeScreen::UpdateViewFromModel(int32_t id)
{
    // Returning here also keeps unbound roles out: RoleId gives -1 for them, which would otherwise
    // match below.
    if (id == -1)
    {
        return;
    }
    if (id == RoleId(kEnvParam))
    {
        const float p = GetController(id).GetValue();
        if (p != mShapeParameter)
        {
            mShapeParameter = p;
            mDirty = true;
        }
    }
    if (id == RoleId(kEnvType))
    {
        const size_t item = GetController(id).GetItemIndex();
        // An item past the order (a list shorter than the parameter's items, or a broken
        // controller's index) draws as no shape: a flat line on the bottom margin.
        const int32_t shape = item < mShapeOrder.size() ? mShapeOrder[item] : -1;
        if (shape != mShapeIndex)
        {
            mShapeIndex = shape;
            mDirty = true;
            // Only a kind with a low shape has margins that depend on the index.
            if (mKind.mLowShape >= 0)
            {
                UpdateVerticalGeometry();
            }
        }
    }
    // The editor renders on request only: a shape parameter moved by automation would otherwise
    // stay stale on screen.
    if (mDirty)
    {
        MarkForGLRedraw();
    }
}

void EnvelopeShapeScreen::Rebuild()
{
    const int32_t width = std::max(0, getWidth());
    // One point for each column edge from 0 to width inclusive, so a width of 100 gives 101
    // points.
    mPoints.resize(static_cast<size_t>(width) + 1);
    const float right = mLeftMargin + mBandWidth;
    for (int32_t x = 0; x <= width; ++x)
    {
        const auto column = static_cast<float>(x);
        float e = 0.0f;
        // Columns in the side margins keep e = 0; the band width test also prevents a division by
        // 0 in a very narrow component.
        if (column >= mLeftMargin && column <= right && mBandWidth > 0.0f)
        {
            const float t = (column - mLeftMargin) / mBandWidth;
            e = mKind.mShape(mShapeIndex, t, mShapeParameter, column, mBandWidth);
            // A single non-finite vertex would spoil both the stroke and the fill outline.
            if (!std::isfinite(e))
            {
                e = 0.0f;
            }
        }
        mPoints[static_cast<size_t>(x)] = {column, e * mBandHeight + mBottomMargin};
    }
    StrokeToTriangleStrip(mPoints, mLineVertices, 3.0f * GetRenderScale());
    FlattenPoints(mPoints, mFillOutline);
    // The curve ends on the bottom margin at the right edge, so this last point at the left closes
    // the outline along the baseline.
    mFillOutline.push_back(0.0f);
    mFillOutline.push_back(mBottomMargin);
    mDirty = false;
}

// Paints a vertical gradient over the full width, from the kind's alpha at the top of the band to
// transparent at the bottom margin. It knows nothing of the curve: the stencil in RenderOpenGL
// cuts it to shape.
void EnvelopeShapeScreen::DrawFill(float width) const
{
    using namespace juce::gl;
    const juce::Colour colour = GetBackground().GetColour();
    const float top = mBottomMargin + mBandHeight;
    const float bottom = mBottomMargin;
    const juce::uint8 red = colour.getRed();
    const juce::uint8 green = colour.getGreen();
    const juce::uint8 blue = colour.getBlue();
    const juce::uint8 alpha = mKind.mFillAlpha;
    if (mKind.mFillAsQuad)
    {
        // GL_QUADS takes the corners around the perimeter, whereas the strip below takes them in
        // top and bottom pairs; the two orders are not interchangeable.
        const float vertices[] = {0.0f, top, width, top, width, bottom, 0.0f, bottom};
        const juce::uint8 colours[] = {red, green, blue, alpha, red, green, blue, alpha,
                                       red, green, blue, 0,     red, green, blue, 0};
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
        glDrawArrays(GL_QUADS, 0, 4);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        return;
    }
    glBegin(GL_QUAD_STRIP);
    glColor4ub(red, green, blue, alpha);
    glVertex2f(0.0f, top);
    glColor4ub(red, green, blue, 0);
    glVertex2f(0.0f, bottom);
    glColor4ub(red, green, blue, alpha);
    glVertex2f(width, top);
    glColor4ub(red, green, blue, 0);
    glVertex2f(width, bottom);
    glEnd();
}

void EnvelopeShapeScreen::RenderOpenGL()
{
    using namespace juce::gl;
    // Leaving before the rebuild keeps mDirty set for the next frame that has a context.
    if (FindGLContext() == nullptr)
    {
        return;
    }
    if (mDirty)
    {
        Rebuild();
    }
    const juce::Colour colour = GetBackground().GetColour();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // glOrtho rejects an empty range, so an empty component draws nothing.
    if (width <= 0.0f || height <= 0.0f)
    {
        return;
    }
    // One unit per pixel with y upwards from the bottom edge, the coordinates Rebuild writes.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    // The fill comes first so that the line lies over its edge.
    StencilFill(mFillOutline, [this, width] { DrawFill(width); });
    // Six floats are three x, y vertices, the fewest that make a triangle.
    if (mLineVertices.size() >= 6)
    {
        glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
                  colour.getFloatAlpha());
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, mLineVertices.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mLineVertices.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
}

GrainShapeScreen::GrainShapeScreen(const std::string& name,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::string>& titles,
                                   const std::vector<int32_t>& ids, std::vector<int32_t> order)
    : EnvelopeShapeScreen(kKind, name, generator, titles, ids, std::move(order))
{
}

float GrainShapeScreen::Shape(int32_t index, float t, float p, float /*x*/, float /*bandWidth*/)
{
    // Ranges from 0.01 to 10, so it never reaches the 0 that Exponential and AttackDecay cannot
    // divide by.
    const float g = 9.99f * p + 0.01f;
    switch (index)
    {
        case 0:
        {
            // The peak stays between 0.001 and 0.999, which keeps both divisors away from 0; p =
            // 0.5 puts it at 0.5.
            const float a = 0.998f * p + 0.001f;
            return t > a ? (t - 1.0f) / (a - 1.0f) : t / a;
        }
        case 1:
        {
            // Trapezoid: p = 0.4 rises until 0.2, holds 1 and falls from 0.8. With p = 0 neither
            // comparison holds, so nothing is divided by 0 and the result is a constant 1; p = 1
            // gives a triangle.
            const float a = 0.5f * p;
            if (t < a)
            {
                return t / a;
            }
            return 1.0f - t < a ? (1.0f - t) / a : 1.0f;
        }
        case 2:
        {
            // The same layout as shape 1 with cosine edges; t < a also guarantees the p above 0
            // that CosineRamp needs.
            const float a = 0.5f * p;
            if (t < a)
            {
                return CosineRamp(t, p);
            }
            return 1.0f - t < a ? CosineRamp(1.0f - t, p) : 1.0f;
        }
        case 3:
        {
            // Gaussian centred on 0.5 whose sigma runs from 0.00025 to 0.25 and so is never 0. For
            // p = 1 and t = 0.25 the exponent is -0.5 and the value about 0.61.
            const float sigma = 0.24975f * p + 0.00025f;
            const float h = t - 0.5f;
            return std::exp((h / (sigma * sigma)) * (-0.5f * h));
        }
        case 4:
        {
            const float h = t - 0.5f;
            // The limit of sin(l) / l at the centre, where the formula itself would be 0 / 0.
            if (h == 0.0f)
            {
                return 1.0f;
            }
            // The factor goes from pi at p = 0 to 10 pi at p = 1, so a larger p packs more lobes
            // into the width. The 31.415928 added below is five full turns and leaves the sine as
            // it is.
            const float l = (28.274334f * p + kEnvelopeShapePi) * h;
            return std::sin(l + 31.415928f) * SincWindow(t) / l;
        }
        case 5:
            return Exponential(g, t);
        case 6:
            return Exponential(g, 1.0f - t);
        case 7:
            return AttackDecay(t, g);
        case 8:
            // Shape 7 mirrored in time, as shape 6 mirrors shape 5.
            return AttackDecay(1.0f - t, g);
        default:
            return 0.0f;
    }
}

std::unique_ptr<GrainShapeScreen> GrainShapeScreen::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // A bad order throws here, before any screen is built.
    std::vector<int32_t> order =
        ReadShapeOrder(node, shared, kKind.mCount,
                       kKind.mOrderErrorPrefix + std::to_string(kKind.mCount) + kOrderErrorSuffix);
    return std::make_unique<GrainShapeScreen>(name, shared.GetParameterControllerGenerator(),
                                              params.mTitles, params.mIds, std::move(order));
}

TranceGateShapeScreen::TranceGateShapeScreen(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
    std::vector<int32_t> order)
    : EnvelopeShapeScreen(kKind, name, generator, titles, ids, std::move(order))
{
}

float TranceGateShapeScreen::Shape(int32_t index, float t, float p, float x, float bandWidth)
{
    const float c = 0.99f * p + 0.001f;
    // c runs from 0.001 to 0.991, so k falls from about 6.99 to -6.87 and changes sign near the
    // middle of p, turning the bend over. The cases below use a straight line at k = 0, where
    // Exponential has no value.
    const float k = 7.0f - 14.0f * c;
    switch (index)
    {
        case 0:
            return t < c ? t / c : (t - 1.0f) / (c - 1.0f);
        case 1:
            return k == 0.0f ? 1.0f - t : Exponential(k, 1.0f - t);
        case 2:
            return k == 0.0f ? t : Exponential(k, t);
        case 3:
        {
            // The ramps shorten as p grows: half the width each at p = 0, a triangle, then 0.3 at
            // p = 0.5 and 0.1 at p = 1.
            const double l = (1.0 - static_cast<double>(p)) * static_cast<double>(0.4f) +
                             static_cast<double>(0.1f);
            const auto u = static_cast<double>(t);
            if (u < l)
            {
                return static_cast<float>(u / l);
            }
            return 1.0 - u < l ? static_cast<float>((1.0 - u) / l) : 1.0f;
        }
        case 4:
            // A hard step without a ramp: p = 0.5 and a band width of 400 give 1 for columns below
            // 190.
            return x < (0.75f * p + 0.1f) * bandWidth ? 1.0f : 0.0f;
        default:
            return 0.0f;
    }
}

std::unique_ptr<TranceGateShapeScreen> TranceGateShapeScreen::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> order =
        ReadShapeOrder(node, shared, kKind.mCount,
                       kKind.mOrderErrorPrefix + std::to_string(kKind.mCount) + kOrderErrorSuffix);
    return std::make_unique<TranceGateShapeScreen>(name, shared.GetParameterControllerGenerator(),
                                                   params.mTitles, params.mIds, std::move(order));
}
} // namespace Kestavo::JuceKestavoLib
