/*
 * Shows five filter bands as draggable points over their combined response curve and turns mouse
 * gestures into parameter writes. The parameters hold the truth: a drag goes through Write to the
 * controllers, then UpdateViewFromModel reads the values back, moves the points and rebuilds the
 * curve. Band k, the point at mPoints[k] and the index in the mouse callbacks are the same number,
 * and the entry functions map it to a position in the id list. Sizes must reach mResponse before
 * pixels are computed, and the coefficients must be current before the paths are built. Painting
 * only uses the finished paths.
 */
#include "widgets/curves/ParamEQEditor.h"

#include "CException.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "math/mapping/ValueRange.h"
#include "widgets/curves/ParamEQShared.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// On the 0 to 255 scale, so the grid is drawn at one fifth of full opacity.
constexpr uint8_t kGridAlpha = 51;
constexpr float kFillAlphaFactor = 0.2f;
constexpr float kDash = 5.0f;
constexpr float kGap = 2.0f;
constexpr float kDecibelFontHeight = 8.0f;

// Start values of entries 0 .. 17 for a role without a parameter.
constexpr std::array<float, ParamEQ::kRoleCount> kStartValues{0.0f, 0.6f, 0.0f,       // low shelf
                                                              0.5f, 0.5f, 0.5f, 0.0f, // peak 1
                                                              0.5f, 0.5f, 0.5f, 0.0f, // peak 2
                                                              0.5f, 0.5f, 0.5f, 0.0f, // peak 3
                                                              0.7f, 0.6f, 0.0f};      // high shelf

// Builds the constants as a value, so that mResponse can be constructed with them in the
// initializer list.
ParamEQPlotConstants PlotConstants(const ParamEQAttributes& attributes)
{
    ParamEQPlotConstants constants;
    constants.mInvertedQ = attributes.mInvertedQ;
    return constants;
}

bool IsPeak(size_t k)
{
    return k >= 1 && k <= 3;
}
} // namespace

// An element without "color" leaves mColour as it was. The integers hand over the record's present
// value as their default, while the three flags name theirs here.
void ParamEQ::GetParamEQAttribute(ParamEQAttributes& attributes, const XmlNode* node,
                                  DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("color", node, style))
    {
        attributes.mColour = ParseColourAttribute(colour, shared).getARGB();
    }
    attributes.mPointSize =
        ParamEQShared::ReadInteger("point-size", node, style, attributes.mPointSize);
    attributes.mDecibelLines =
        ParamEQShared::ReadInteger("dB-lines", node, style, attributes.mDecibelLines);
    attributes.mFrequencyLines =
        ParamEQShared::ReadInteger("freq-lines", node, style, attributes.mFrequencyLines);
    attributes.mDrawGrid = ParamEQShared::ReadFlag("draw-grid", node, style, true);
    attributes.mDrawGlow = ParamEQShared::ReadFlag("draw-glow", node, style, false);
    attributes.mInvertedQ = ParamEQShared::ReadFlag("inverted-q", node, style, false);
    attributes.mPinImage = ParamEQShared::ReadPinImage(node, style, shared);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
ParamEQ::Create(const DeclarativeUI::WidgetRequest& request)
{
    ParamEQAttributes attributes;
    GetParamEQAttribute(attributes, request.mNode, request.mShared);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(request.mNode, request.mName, request.mShared, "param");
    auto eq = std::make_unique<ParamEQ>(request.mName, attributes,
                                        request.mShared.GetParameterControllerGenerator(),
                                        ParamEQShared::BoundIds(params));
    // These two steps work on the finished editor, so they follow its construction; the ids it
    // needed came from the same parameter list.
    DeclarativeUI::ApplyParamAttributes(request.mNode, request.mName, request.mShared, params, *eq,
                                        false);
    DeclarativeUI::RegisterParamTooltip(eq.get(), *eq, request.mShared.GetParamTooltipManager(),
                                        params);
    return eq;
}

// The low shelf has three entries and each peak four, so peak k starts at 3 + 4 * (k - 1) = 4 * k
// - 1: peak 2 has its frequency at 7, gain at 8, Q at 9 and enabled at 10. The high shelf follows
// the last peak at 15.
size_t ParamEQ::FrequencyEntry(size_t k)
{
    return k == 0 ? 0 : k == 4 ? 15 : 4 * k - 1;
}

size_t ParamEQ::GainEntry(size_t k)
{
    return k == 0 ? 1 : k == 4 ? 16 : 4 * k;
}

// Valid for the peaks alone. For k = 0 it gives 1, the low shelf's gain, and for k = 4 it gives
// 17, the high shelf's enabled entry, so callers test IsPeak first.
size_t ParamEQ::QEntry(size_t k)
{
    return 4 * k + 1;
}

size_t ParamEQ::EnabledEntry(size_t k)
{
    return k == 0 ? 2 : k == 4 ? 17 : 4 * k + 2;
}

// Works in a fixed order: check the counts, read the bands, create the points, then place them
// with UpdateBand, which needs mPoints filled, and build the first curve.
ParamEQ::ParamEQ(const std::string& name, const ParamEQAttributes& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mIds(ids)
    , mAttributes(attributes)
    , mResponse(PlotConstants(attributes))
{
    SetPressClick(true);
    // The grid methods divide by both counts, so a count of 0 must be turned away before anything
    // is painted.
    ParamEQShared::CheckGridLines(mAttributes.mFrequencyLines, mAttributes.mDecibelLines);
    if (mIds.size() < kRoleCount)
    {
        KESTAVO_THROW("param-eq " + name + " needs " + std::to_string(kRoleCount) +
                      " parameters, has " + std::to_string(mIds.size()));
    }

    for (size_t k = 0; k < kBandCount; ++k)
    {
        ParamEQBand& band = mResponse.GetBand(k);
        const size_t frequencyEntry = FrequencyEntry(k);
        band.mFrequency = ValueAt(frequencyEntry, kStartValues[frequencyEntry]);
        if (IdAt(frequencyEntry) != -1)
        {
            const MappingTools::ValueRange& range =
                GetController(IdAt(frequencyEntry)).GetValueRange();
            // A parameter with a range other than 0 to 1 hands its limits to the band; otherwise
            // the band keeps the limits it was created with.
            if (range.GetMin() != 0.0f || range.GetMax() != 1.0f)
            {
                band.mRangeMin = range.GetMin();
                band.mRangeMax = range.GetMax();
            }
        }
        band.mGain = ValueAt(GainEntry(k), kStartValues[GainEntry(k)]);
        if (IsPeak(k))
        {
            band.mQ = ValueAt(QEntry(k), kStartValues[QEntry(k)]);
        }
        // The parameter is a float used as a switch: anything above 0 counts as on.
        band.mEnabled = ValueAt(EnabledEntry(k), kStartValues[EnabledEntry(k)]) > 0.0f ? 1 : 0;
    }

    const int32_t size = GetPointSize();
    for (size_t k = 0; k < kBandCount; ++k)
    {
        // The band number goes in as the point's index and comes back in each mouse callback, so
        // the points must be created in band order.
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(k), this,
                                                      static_cast<int>(k), juce::Point<int>());
        point->setBounds(point->getX(), point->getY(), size, size);
        PointStyle style = point->GetStyle();
        style.mColour = mAttributes.mColour;
        point->ApplyPointStyle(style);
        point->setVisible(true);
        // The component gets a raw pointer; mPoints stays the owner, and the destructor takes the
        // children out before the points are destroyed.
        addAndMakeVisible(point.get());
        // A placeholder position; UpdateBand sets the real one further down in this constructor.
        point->SetNormalizedPosition(100.0f, 100.0f);
        mPoints.push_back(std::move(point));
    }

    // The nineteenth id is optional. Without it mSelectionId stays -1 and SelectBand does nothing.
    if (mIds.size() > kSelectionEntry)
    {
        mSelectionId = mIds[kSelectionEntry];
    }
    if (!mAttributes.mPinImage.empty())
    {
        SetImage("pin-image", mAttributes.mPinImage, false);
    }
    mGridColour = juce::Colour(mAttributes.mColour).withAlpha(kGridAlpha);
    for (size_t k = 0; k < kBandCount; ++k)
    {
        UpdateBand(k);
    }
    mResponse.SetSize(getWidth(), getHeight());
    mResponse.BuildCurvePaths();
    repaint();
}

ParamEQ::~ParamEQ()
{
    // An editor destroyed in the middle of a drag still ends each edit it began.
    CloseGestures();
    for (auto& point : mPoints)
    {
        removeChildComponent(point.get());
    }
}

int32_t ParamEQ::IdAt(size_t entry) const
{
    return entry < mIds.size() ? mIds[entry] : -1;
}

// The controller is asked only for a bound entry, so -1 never reaches GetController from here.
float ParamEQ::ValueAt(size_t entry, float fallback)
{
    const int32_t id = IdAt(entry);
    return id == -1 ? fallback : GetController(id).GetValue();
}

void ParamEQ::Write(size_t entry, float value, bool gesture)
{
    const int32_t id = IdAt(entry);
    if (id == -1)
    {
        return;
    }
    // A drag calls this for each mouse move, but the id is looked up in mOpenEdits first, so
    // BeginEdit runs once per parameter. A left drag over many moves opens at most two edits,
    // frequency and gain. The edit opens before the value is set, so the first change already
    // belongs to it.
    if (gesture && std::find(mOpenEdits.begin(), mOpenEdits.end(), id) == mOpenEdits.end())
    {
        mOpenEdits.push_back(id);
        GetController(id).BeginEdit(0);
    }
    SetValue(id, value, true);
}

void ParamEQ::CloseGestures()
{
    // The list is taken over and emptied before the first EndEdit, so a call that came back in
    // here would find nothing to end twice. Calling it with no open edits is harmless.
    const std::vector<int32_t> open = std::move(mOpenEdits);
    mOpenEdits.clear();
    for (const int32_t id : open)
    {
        GetController(id).EndEdit(0);
    }
}

// A size of 10 at a render scale of 1.25 is 12.5 and gives 12.
int32_t ParamEQ::GetPointSize() const
{
    const float scaled = static_cast<float>(mAttributes.mPointSize) * GetRenderScale();
    return std::max(ParamEQShared::TruncatedPixel(static_cast<double>(scaled)), 0);
}

// The factor for dashes and line widths: a widget laid out at 200 pixels and now 300 high gives
// 1.5. Until a reference height is known the factor is 1.
float ParamEQ::Scale() const
{
    if (mReferenceHeight <= 0)
    {
        return 1.0f;
    }
    return static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight);
}

// Refreshes the coefficients but not the paths, so a caller going through all the bands builds the
// curve once, after its loop.
void ParamEQ::UpdateBand(size_t k)
{
    mResponse.SetSize(getWidth(), getHeight());
    const ParamEQPlotConstants& constants = mResponse.GetConstants();
    const int32_t plotHeight = mResponse.GetPlotHeight();
    ParamEQBand& band = mResponse.GetBand(k);
    // The band's own value is the fallback here, so a role without a parameter keeps what the
    // constructor gave it.
    band.mFrequency = ValueAt(FrequencyEntry(k), band.mFrequency);
    band.mGain = ValueAt(GainEntry(k), band.mGain);
    if (IsPeak(k))
    {
        band.mQ = ValueAt(QEntry(k), band.mQ);
    }
    band.mEnabled = ValueAt(EnabledEntry(k), static_cast<float>(band.mEnabled)) > 0.0f ? 1 : 0;

    const int32_t x = ParamEQShared::TruncatedPixel(mResponse.BandValueToX(band.mFrequency, k));
    // The pixel y grows downwards, hence 1 - gain: a gain of 0.75 on a plot 200 pixels high lies
    // 50 pixels below the plot's top, and a gain of 0.5 lies in the middle. PointDragged does the
    // reverse.
    const int32_t y = constants.mTop + ParamEQShared::TruncatedPixel(static_cast<double>(
                                           (1.0f - band.mGain) * static_cast<float>(plotHeight)));
    DraggablePoint& point = *mPoints[k];
    point.SetNormalizedPosition(static_cast<float>(x), static_cast<float>(y));
    point.setVisible(band.mEnabled != 0);
    mResponse.ComputeCoefficients();
}

void ParamEQ::UpdateViewFromModel(int32_t id)
{
    // Without the test for -1 an unbound selection would match the -1 that this class passes to
    // ask for a full refresh. Any id other than the selection's refreshes all the bands, because
    // they share one curve.
    if (mSelectionId != -1 && id == mSelectionId)
    {
        SelectBand(static_cast<int32_t>(GetController(id).GetItemIndex()));
        return;
    }
    for (size_t k = 0; k < kBandCount; ++k)
    {
        UpdateBand(k);
    }
    mResponse.SetSize(getWidth(), getHeight());
    mResponse.BuildCurvePaths();
    repaint();
}

// Applies a style only when the ring really changes.
void ParamEQ::SetRing(size_t k, bool on)
{
    DraggablePoint& point = *mPoints[k];
    if (point.GetStyle().mRing == on)
    {
        return;
    }
    PointStyle style = point.GetStyle();
    style.mRing = on;
    point.ApplyPointStyle(style);
}

void ParamEQ::SelectBand(int32_t index)
{
    if (mSelectionId == -1 || index < 0 || index > 4)
    {
        return;
    }
    // The old ring goes off before the new one comes on, so choosing the same band again still
    // ends with its ring shown.
    if (mSelectedBand >= 0 && mSelectedBand < 5)
    {
        SetRing(static_cast<size_t>(mSelectedBand), false);
    }
    mSelectedBand = index;
    SetRing(static_cast<size_t>(index), true);
    // Five bands spread evenly over 0 to 1: band 3 is written as 0.75. The write passes false for
    // notification, since UpdateViewFromModel also comes through here when the parameter itself
    // changed.
    SetValue(mSelectionId, static_cast<float>(index) * 0.25f, false);
}

void ParamEQ::PointPressed(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent&)
{
    // A drag whose release never came (the point hidden under the mouse) ends here.
    CloseGestures();
    SelectBand(index);
    if (index >= 1 && index <= 3)
    {
        // A right drag is measured from the press, so it needs the Q from that moment, not the one
        // it has changed since.
        mQAtPress = mResponse.GetBand(static_cast<size_t>(index)).mQ;
    }
}

void ParamEQ::PointDragged(DraggablePoint&, int index, juce::Point<int> position,
                           const juce::MouseEvent& event)
{
    if (index < 0 || static_cast<size_t>(index) >= kBandCount)
    {
        return;
    }
    const auto k = static_cast<size_t>(index);
    const ParamEQPlotConstants& constants = mResponse.GetConstants();
    const int32_t plotHeight = mResponse.GetPlotHeight();
    if (!event.mods.isRightButtonDown())
    {
        // A pointer left or right of the plot is held at the end of the band's range.
        const auto n = static_cast<float>(
            std::clamp(mResponse.XToBandValue(static_cast<double>(position.x), k), 0.0, 1.0));
        // With no plot height there is nothing to measure against, so the gain written is the one
        // the band already has.
        float g = mResponse.GetBand(k).mGain;
        if (plotHeight > 0)
        {
            // On a plot 200 pixels high, a point 50 pixels below the top gives 1 - 50 / 200 =
            // 0.75.
            g = std::clamp(1.0f - static_cast<float>(position.y - constants.mTop) *
                                      (1.0f / static_cast<float>(plotHeight)),
                           0.0f, 1.0f);
        }
        Write(FrequencyEntry(k), n, true);
        Write(GainEntry(k), g, true);
    }
    else if (IsPeak(k) && plotHeight > 0)
    {
        // The distance is taken from the press in whole pixels, so repeated moves do not add up.
        // Dragging down lowers the Q: 40 pixels on a plot of 200 take 0.5 to 0.3. A right drag on
        // a shelf writes nothing.
        const float d = std::nearbyint(event.position.y - event.mouseDownPosition.y);
        const float delta = std::clamp(d / static_cast<float>(plotHeight), -1.0f, 1.0f);
        const float q = std::clamp(mQAtPress - delta, 0.0f, 1.0f);
        Write(QEntry(k), q, true);
    }
    // Reads everything back, so a point whose entries have no parameter returns to its stored
    // place.
    UpdateViewFromModel(-1);
}

void ParamEQ::PointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&)
{
    CloseGestures();
}

void ParamEQ::PointDoubleClicked(DraggablePoint&, int index, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || index < 0 || static_cast<size_t>(index) >= kBandCount)
    {
        return;
    }
    // The middle of the normalized gain range. It is one write outside a drag, so it opens no edit
    // that a release would have to close.
    Write(GainEntry(static_cast<size_t>(index)), 0.5f, false);
}

void ParamEQ::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Takes the first height above 0 as the reference for Scale. Later layouts leave it alone, but
    // UpdateAfterChildrenLoading replaces it.
    if (mReferenceHeight <= 0 && getHeight() > 0)
    {
        mReferenceHeight = getHeight();
    }
    const int32_t size = GetPointSize();
    for (auto& point : mPoints)
    {
        // Only the size changes here; the refresh below recomputes the positions for the new
        // widget size.
        point->setBounds(point->getX(), point->getY(), size, size);
    }
    UpdateViewFromModel(-1);
}

void ParamEQ::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    if (HasImage("pin-image"))
    {
        GetImageFromCache("pin-image");
    }
}

void ParamEQ::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const float s = Scale();
    if (!std::isfinite(s))
    {
        return;
    }
    mResponse.SetSize(getWidth(), getHeight());
    // Reset even when the grid is switched off, so the count then reads 0 and not the figure of an
    // earlier paint.
    mGridLinesDrawn = 0;
    if (mAttributes.mDrawGrid)
    {
        DrawFrequencyGrid(g, s);
        DrawGainGrid(g, s);
    }
    // Comes after the grid on purpose: the frequency labels can still be drawn when there is no
    // room for a plot.
    if (mResponse.GetPlotWidth() <= 0 || mResponse.GetPlotHeight() <= 0)
    {
        return;
    }
    const juce::Colour colour(mAttributes.mColour);
    ParamEQShared::StrokeCurve(g, *this, mResponse.GetCurvePath(), colour, mAttributes.mDrawGlow,
                               s);
    const float alpha = std::nearbyint(static_cast<float>(colour.getAlpha()) * kFillAlphaFactor);
    // The cast to an 8-bit integer picks the overload that takes 0 to 255; a float would be read
    // as 0 to 1. An opaque curve colour gives 255 * 0.2 = 51.
    g.setColour(colour.withAlpha(static_cast<uint8_t>(std::min(alpha, 255.0f))));
    g.fillPath(mResponse.GetFillPath());
}

// Draws the dashed verticals between the two ends of the axis, and a label for the ends as well.
// The ends get no line.
void ParamEQ::DrawFrequencyGrid(juce::Graphics& g, float s)
{
    const ParamEQPlotConstants& constants = mResponse.GetConstants();
    const int32_t lines = mAttributes.mFrequencyLines;
    const bool plot = mResponse.GetPlotWidth() > 0 && mResponse.GetPlotHeight() > 0;
    const juce::Font font = GetTextPart().GetFont();
    const float hf = font.getHeight();
    const int32_t labelY = ParamEQShared::TruncatedPixel(static_cast<double>(getHeight()) - hf);
    const int32_t labelHeight = ParamEQShared::TruncatedPixel(static_cast<double>(hf));
    const double logRatio = std::log10(static_cast<double>(mResponse.GetAxisRatio()));
    const float dashes[] = {kDash * s, kGap * s};
    g.setFont(font);
    // At most one line (and its label) per pixel column: "freq-lines" may ask for more lines
    // than the widget has columns, and each dashed line costs a path of its own.
    double lastColumn = std::numeric_limits<double>::quiet_NaN();
    for (int32_t i = 0; i <= lines; ++i)
    {
        // Equal steps in the exponent give equal ratios in frequency: with an axis ratio of 1000
        // and 3 lines, each step multiplies the frequency by 10.
        const double f =
            constants.mMinFrequency * std::pow(10.0, static_cast<double>(i) * logRatio / lines);
        const double x = mResponse.FrequencyToX(f);
        if (i > 0 && i < lines)
        {
            const double column = std::floor(x);
            if (column == lastColumn)
                continue;
            lastColumn = column;
        }
        juce::String text;
        double left = 0.0;
        double extra = 0.0;
        if (i == 0)
        {
            text = ParamEQResponse::FormatFrequency(f) + "Hz";
        }
        else if (i == lines)
        {
            text = ParamEQResponse::FormatFrequency(static_cast<double>(constants.mMaxFrequency));
            left = -12.0;
            extra = constants.mRight;
        }
        else
        {
            text = ParamEQResponse::FormatFrequency(f);
            left = -3.0;
            // The line stops above the row of labels: its own label sits across it.
            const int32_t bottom = std::min(getHeight() - constants.mBottom, labelY);
            // A scale of 0 would make dashes and gaps of no length, and a line needs some height
            // above the labels.
            if (plot && s > 0.0f && bottom > constants.mTop)
            {
                g.setColour(mGridColour);
                // Through the middle of pixel column x, so that a line of one pixel covers it.
                const auto column = static_cast<float>(x) + 0.5f;
                ++mGridLinesDrawn;
                g.drawDashedLine(juce::Line<float>(column, static_cast<float>(constants.mTop),
                                                   column, static_cast<float>(bottom)),
                                 dashes, 2, s);
            }
        }
        const auto w = static_cast<double>(font.getStringWidthFloat(text));
        const int32_t width = ParamEQShared::TruncatedPixel(w + extra);
        // Inside the widget: the first label is centred on x = 0 and the last near the right
        // edge, where half of each would be cut off.
        const int32_t labelX = std::clamp(ParamEQShared::TruncatedPixel(x + left - w / 2.0), 0,
                                          std::max(0, getWidth() - width));
        const juce::Rectangle<int> area(labelX, labelY, width, labelHeight);
        g.setColour(mGridColour);
        g.drawText(text, area, juce::Justification::centred, false);
    }
}

// Runs from the lowest line up, with i = 0 as the middle. The two outermost positions can have a
// label but get no line.
void ParamEQ::DrawGainGrid(juce::Graphics& g, float s)
{
    const ParamEQPlotConstants& constants = mResponse.GetConstants();
    const int32_t lines = mAttributes.mDecibelLines;
    const int32_t range = constants.mDecibelRange;
    const int32_t height = getHeight();
    const bool plot = mResponse.GetPlotWidth() > 0 && mResponse.GetPlotHeight() > 0;
    const int32_t right = ParamEQShared::TruncatedPixel(
        mResponse.FrequencyToX(static_cast<double>(constants.mMaxFrequency)) - 0.5);
    const float dashes[] = {kDash * s, kGap * s};
    g.setFont(juce::Font(kDecibelFontHeight));
    // At most one line (and its label) per pixel row, as for the frequency lines; the 0 dB line
    // always shows.
    double lastRow = std::numeric_limits<double>::quiet_NaN();
    for (int32_t i = -lines; i <= lines; ++i)
    {
        const float value =
            static_cast<float>(range) / static_cast<float>(lines) * static_cast<float>(i);
        // The bracket runs from 0 at the bottom to twice the range at the top. With a range of 20
        // and 2 lines, i = 1 gives 30 / 40, three quarters of the way up. Flooring gives a whole
        // row, which the comparison with lastRow needs.
        const double y =
            std::floor(static_cast<double>(height - constants.mBottom) -
                       static_cast<double>((range / lines) * i + range) *
                           (height - constants.mTop - constants.mBottom) / (2.0 * range));
        if (i != 0 && y == lastRow)
            continue;
        // Unlike in the frequency grid the outermost position counts too, so a line that falls on
        // the bottom row is skipped.
        lastRow = y;
        const auto yf = static_cast<float>(y);
        if (plot && i > -lines && i < lines)
        {
            g.setColour(mGridColour);
            ++mGridLinesDrawn;
            if (i == 0)
            {
                // The 0 dB line is a solid bar one pixel high, so it does not depend on the scale
                // as the dashed lines do.
                g.fillRect(juce::Rectangle<float>(static_cast<float>(constants.mLeft), yf,
                                                  static_cast<float>(right - constants.mLeft),
                                                  1.0f));
            }
            else if (s > 0.0f)
            {
                // Through the middle of pixel row y.
                g.drawDashedLine(juce::Line<float>(static_cast<float>(constants.mLeft), yf + 0.5f,
                                                   static_cast<float>(right), yf + 0.5f),
                                 dashes, 2, s);
            }
        }
        // The label sits left of the plot, in the left margin less 4 pixels: with this widget's
        // margin of 0 the area is empty and nothing shows.
        const int32_t labelWidth = constants.mLeft - 4;
        if (labelWidth > 0)
        {
            g.setColour(juce::Colour(mAttributes.mColour));
            g.drawText(ParamEQResponse::FormatFrequency(static_cast<double>(value)) + " db",
                       juce::Rectangle<int>(0, ParamEQShared::TruncatedPixel(y) - 4, labelWidth, 8),
                       juce::Justification::centred, false);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
