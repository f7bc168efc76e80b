// The curve slope slider: its attributes, its table and the curve it paints.

#include "widgets/sliders/views/CurveSlopeSlider.h"

#include "Utils/AttributeList.h"
#include "widgets/sliders/views/ViewAttributeReader.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
/** Builds the table; a friend of the view for its members. */
struct CurveSlopeSliderTable
{
    using C = CurveSlopeSlider;

    // The defaults given here repeat the member initialisers in the header, so a change to one has
    // to be made in the other too.
    static AttributeList Build()
    {
        // This is a copy, so the new name and the added entries leave the base class's table as it
        // was.
        AttributeList list = ISlider::GetClassAttributeList();
        list.SetName("curveslopeslider");
        list.AddFloatMember<C>("curve-size", &C::mCurveSize, 4.0f);
        list.AddFloatMember<C>("margin", &C::mMargin, 6.0f);
        list.AddBoolMember<C>("rising", &C::mRising, true);
        return list;
    }
};

CurveSlopeSlider::CurveSlopeSlider(const std::string& name, const ISliderAttribute& attributes,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
}

CurveSlopeSlider::~CurveSlopeSlider() = default;

const AttributeList& CurveSlopeSlider::GetClassAttributeList()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const AttributeList table = CurveSlopeSliderTable::Build();
    return table;
}

const AttributeList& CurveSlopeSlider::GetAttributeList() const
{
    return GetClassAttributeList();
}

// The reverse flag is assigned last and without a condition, so whatever value it had before this
// call is lost.
void CurveSlopeSlider::SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const ViewAttributeReader read(node, shared, getName().toStdString());
    read.Bool("rising", mRising);
    read.Real("margin", mMargin);
    read.Real("curve-size", mCurveSize);
    // The bend then follows the value alike in both orientations.
    mReverse = mRising;
}

// The choice depends on the enabled state, so it is made once after loading and again at each
// change of enablement.
void CurveSlopeSlider::UpdateCursor()
{
    const bool active = isEnabled() || GetReactToMouseWhenDisabled();
    setMouseCursor(active ? juce::MouseCursor::UpDownResizeCursor
                          : juce::MouseCursor::NormalCursor);
}

void CurveSlopeSlider::UpdateAfterChildrenLoading()
{
    UpdateCursor();
}

void CurveSlopeSlider::enablementChanged()
{
    UpdateCursor();
    ISlider::enablementChanged();
}

// The control point slides along the diagonal between the two corners that the curve does not
// join. Rising with reverse set, value 0 puts it top-left, 0.5 in the centre, which gives a
// straight line, and 1 bottom-right.
juce::Path CurveSlopeSlider::GetCurvePath(float value) const
{
    const float k = GetRenderScale();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // A component of 40 by 100 at scale 1 with margin 6 gives a side of 28, starting at x 6 and y
    // 36.
    const float e = std::min(w, h) - 2.0f * k * mMargin;
    const float x0 = (w - e) / 2.0f;
    const float y0 = (h - e) / 2.0f;
    const float x1 = x0 + e;
    const float y1 = y0 + e;
    juce::Path path;
    if (mRising)
    {
        const float o = mReverse ? value : 1.0f - value;
        path.startNewSubPath(x0, y1);
        path.quadraticTo(x0 + e * o, y0 + e * o, x1, y0);
    }
    else
    {
        // Falling with reverse off, value 0 bows the curve to the bottom-left and value 1 to the
        // top-right.
        const float o = mReverse ? 1.0f - value : value;
        path.startNewSubPath(x0, y0);
        path.quadraticTo(x0 + e * o, y0 + e * (1.0f - o), x1, y1);
    }
    return path;
}

void CurveSlopeSlider::PaintSmartComponent(juce::Graphics& g)
{
    DeclarativeUI::SmartComponent::PaintSmartComponent(g);
    // Without entries there is no main parameter whose value could be read.
    if (GetEntryCount() == 0)
    {
        return;
    }
    const float raw = GetController(GetMainParamId()).GetValue();
    // NaN is replaced before the clamp, because std::clamp would hand it through and it would end
    // up in the path's coordinates.
    const float value = std::isnan(raw) ? 0.0f : std::clamp(raw, 0.0f, 1.0f);
    const juce::Path curve = GetCurvePath(value);
    g.setColour(GetTextPart().GetColour());
    g.strokePath(curve,
                 juce::PathStrokeType(GetRenderScale() * mCurveSize, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::butt));
}
} // namespace Kestavo::JuceKestavoLib
