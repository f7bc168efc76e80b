/*
 * Draws the combined response of several filter bands and lets the user edit each band by dragging
 * its point. LayoutChildren gives every pixel column a frequency and passes these to the bands;
 * UpdateCurve multiplies the bands' responses and stores the result as pixel rows, which
 * PaintSmartComponent draws. mBands and mPoints run in parallel, so one index names a band, its
 * point and its item in the EditedBand parameter. Mouse events on a point become gestures and
 * edits on its band, and OnBandChanged refreshes the curve, the point and the picture.
 */
#include "widgets/screens/MultiBandEQ.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/curves/points/PointStyleAttributes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// A right drag or the wheel moves Q's normalized value by this per pixel (or wheel unit).
constexpr float kQPerPixel = 1.0f / 600.0f;
} // namespace

// A function-local static is built on first use, so the list exists when the constructor hands it
// to the base class.
const std::vector<std::string>& MultiBandEQ::RoleNames()
{
    static const std::vector<std::string> names{"EditedBand", "Scale"};
    return names;
}

MultiBandEQ::MultiBandEQ(const std::string& name,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<std::string>& titles, const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, RoleNames(), kRoleCount, titles, ids)
{
    RegisterSlot<void(const std::string&)>("SetPointsColor", [this](const std::string& hex)
                                           { SetPointsColour(hex); });
    RegisterSlot<void(const std::string&)>("SetAlphaColor",
                                           [this](const std::string& hex) { SetAlphaColour(hex); });
}

// The points are detached and destroyed first, then the bands, while the EQ is still whole: both
// were given a pointer to it.
MultiBandEQ::~MultiBandEQ()
{
    for (const std::unique_ptr<DraggablePoint>& point : mPoints)
    {
        removeChildComponent(point.get());
    }
    mPoints.clear();
    mBands.clear();
}

std::unique_ptr<MultiBandEQ> MultiBandEQ::Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto eq = std::make_unique<MultiBandEQ>(name, shared.GetParameterControllerGenerator(),
                                            params.mTitles, params.mIds);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // The null style means that the grid colour comes from the node alone; without the attribute
    // the member keeps its default.
    if (const XmlAttribute* grid = GetAttributeFromNodeOrStyle("grid-color", node, nullptr))
    {
        eq->mGridColour = ParseColourAttribute(grid, shared);
    }
    constexpr float kNoMaximum = std::numeric_limits<float>::max();
    eq->mLineThickness = ReadOptionalNumberAttribute<float>("line-thickness", node, style, 2.0f,
                                                            kNoMaximum, &constants);
    eq->mFillAlpha = ReadOptionalNumberAttribute<float>("pretty-alpha-amount", node, style, 0.4f,
                                                        kNoMaximum, &constants);
    // kUnsetFillColour stands for "none given"; GetEffectiveFillColour replaces it with the
    // foreground colour at the time of painting.
    eq->mFillColour = ReadColourAttributeOrDefault("alpha-color", node, style,
                                                   juce::Colour(kUnsetFillColour), shared);
    ReadPointStyleAttributes(*eq, node, shared);
    eq->ReadBands(node, shared);

    const int32_t edited = eq->GetRoleId(kEditedBandRole);
    // -1 means that the EQ declares no EditedBand parameter; the count check is then left out.
    if (edited != -1)
    {
        const size_t values = eq->GetController(edited).GetItemCount();
        // The counts have to agree because PointPressed writes a band index as the item index and
        // UpdateSelectedBand reads it back as a point index.
        if (values != eq->mBands.size())
        {
            KESTAVO_THROW("multibandeq " + name + ": the number of bands (" +
                          std::to_string(eq->mBands.size()) +
                          ") must match the number of values in the EditedBand param (" +
                          std::to_string(values) + ").");
        }
    }
    // Sets the first selection, which needs the points that ReadBands created.
    eq->UpdateSelectedBand();
    return eq;
}

// Creates one band and one point for each "band" child, in document order and numbered from 0. An
// unknown type throws before either is added for that child.
void MultiBandEQ::ReadBands(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string name = getName().toStdString();
    unsigned index = 0;
    for (const XmlNode* child = node->first_node("band"); child != nullptr;
         child = child->next_sibling("band"), ++index)
    {
        const DeclarativeUI::ParamAttributes params =
            DeclarativeUI::ReadParamAttributes(child, name, shared, "param");
        const std::string type =
            shared.GetRequiredAttribute("type", child, shared.GetPredefinedStyle(child), "");
        int32_t kind = 0;
        if (type == "LowShelf")
        {
            kind = Band::kLowShelf;
        }
        else if (type == "HiShelf")
        {
            kind = Band::kHiShelf;
        }
        else if (type == "Peak")
        {
            kind = Band::kPeak;
        }
        else
        {
            KESTAVO_THROW("[MultiBandEQ] Unknown band type : " + type + ".");
        }
        // The three mapping flags are read from the band element alone, without its style, and are
        // false when absent.
        const auto flag = [&](const char* attribute)
        { return ReadBoolAttribute(attribute, child, nullptr, false, constants); };
        const bool defaultFrequency = flag("default-freq-mapping");
        const bool defaultGain = flag("default-gain-mapping");
        const bool defaultQ = flag("default-q-mapping");
        mBands.push_back(std::make_unique<Band>(kind, this, index, GetGenerator(), this,
                                                params.mIds, params.mTitles, defaultFrequency,
                                                defaultGain, defaultQ));
        // A band's view names this EQ in its messages, but the EQ's own view keeps making the
        // component's parameter signals and slots.
        SetSignalCreator(static_cast<DeclarativeUI::IViewControlledWithParamList*>(this));
        // The point starts at the origin; PlacePoint moves it once the layout has given the
        // columns their frequencies.
        auto point = std::make_unique<DraggablePoint>(name + std::to_string(index), this,
                                                      static_cast<int>(index), juce::Point<int>());
        addAndMakeVisible(*point);
        mPoints.push_back(std::move(point));
    }
}

// Rebuilds the whole curve from the bands' stored responses. mCurve holds linear magnitudes during
// the first loops and pixel rows after the last one, so no caller sees the magnitudes.
void MultiBandEQ::UpdateCurve()
{
    const size_t columns = mCurve.size();
    // 1 is the neutral start of a product. Multiplying magnitudes adds their decibels: responses
    // of 2 and 0.5 in one column give 1, which is 0 dB.
    std::fill(mCurve.begin(), mCurve.end(), 1.0f);
    for (const std::unique_ptr<Band>& band : mBands)
    {
        const std::vector<float>& response = band->GetResponse();
        // A response of another length was made for another width, or not made yet, and would be
        // read out of range below.
        if (!band->IsActive() || response.size() != columns)
        {
            continue;
        }
        for (size_t a = 0; a < columns; ++a)
        {
            mCurve[a] *= response[a];
        }
    }
    const float bottom = static_cast<float>(getHeight() - 1);
    for (float& v : mCurve)
    {
        // A product that is not finite lies on the 0 dB line.
        const float magnitude = std::isfinite(v) ? std::max(v, kMinMagnitude) : 1.0f;
        // The lower bound kMinMagnitude set above keeps the logarithm away from zero, whose result
        // would be minus infinity.
        const float db = 20.0f * std::log10(magnitude);
        // The highest display gain falls on row 0 and the lowest on the last row; in a height of
        // 201 a gain halfway between them gives row 100. Gains outside the range give rows outside
        // the component.
        v = (1.0f - (db - kMinDisplayGain) / (kMaxDisplayGain - kMinDisplayGain)) * bottom;
    }
}

void MultiBandEQ::PlacePoint(size_t i)
{
    // Both sizes are tested because ReadBands adds a band before its point, so for a moment mBands
    // is one longer.
    if (i >= mPoints.size() || i >= mBands.size())
    {
        return;
    }
    DraggablePoint& point = *mPoints[i];
    const Band& band = *mBands[i];
    // Set before the early return, so that an inactive band's point is hidden even while there is
    // no layout.
    point.setVisible(band.IsActive());
    if (!band.IsActive() || !HasColumns())
    {
        return;
    }
    // The inverse of the column mapping in LayoutChildren: in a width of 301 a normalized
    // frequency of 0.5 gives x 150.
    const float x =
        static_cast<float>(getWidth() - 1) * mFrequencyScale.ToNormalized(band.GetFrequency());
    // The same mapping as in UpdateCurve, but for this band's own gain and without the Scale
    // parameter, so the point need not lie on the drawn curve.
    const float y =
        (1.0f - (band.GetGain() - kMinDisplayGain) / (kMaxDisplayGain - kMinDisplayGain)) *
        static_cast<float>(getHeight() - 1);
    point.SetNormalizedPosition(x, y);
}

void MultiBandEQ::UpdateSelectedBand()
{
    const int32_t edited = GetRoleId(kEditedBandRole);
    if (edited == -1)
    {
        return;
    }
    const size_t selected = GetController(edited).GetItemIndex();
    // Every point is set, not just the new one, which also clears the former selection. An item
    // index past the last point selects none.
    for (size_t j = 0; j < mPoints.size(); ++j)
    {
        mPoints[j]->SetSelected(j == selected);
    }
}

// Rebuilds everything that depends on the size, in a fixed order: column frequencies and grid,
// band responses, curve, points. Each stage reads what the one before it left.
void MultiBandEQ::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int width = getWidth();
    const int height = getHeight();
    // Below 2 by 2 pixels there are no columns, because the mappings divide by the width minus one
    // and the height minus one.
    const size_t columns = width >= 2 && height >= 2 ? static_cast<size_t>(width) : 0;
    mPixelFrequencies.assign(columns, 0.0f);
    mCurve.assign(columns, 0.0f);
    mGridColumns.clear();
    mDecadeColumns.clear();

    const int side = static_cast<int>(static_cast<float>(kPointSize) * GetRenderScale());
    for (const std::unique_ptr<DraggablePoint>& point : mPoints)
    {
        // Only the size changes here; the position is kept until PlacePoint runs at the end.
        point->setBounds(point->getX(), point->getY(), side, side);
    }

    // The grid marks each multiple of the current step, which starts at 10 and grows tenfold at
    // each decade. The lines fall at 20, 30 and so on up to 100, then at 200, 300 and so on.
    int power = 1;
    float step = 10.0f;
    float previous = 10.0f;
    for (size_t a = 0; a < columns; ++a)
    {
        const float f =
            mFrequencyScale.FromNormalized(static_cast<float>(a) / static_cast<float>(columns - 1));
        mPixelFrequencies[a] = f;
        // A line belongs to the column where the whole number of steps changes: from 19 to 21 the
        // quotient goes from 1 to 2. Several multiples crossed within one column still give one
        // line.
        if (std::floor(f / step) != std::floor(previous / step))
        {
            mGridColumns.push_back(a);
            // At 100 the quotient reaches 10, so this column is a decade too and the step becomes
            // 100.
            if (f / step >= 10.0f)
            {
                mDecadeColumns.push_back(a);
                ++power;
                step = std::pow(10.0f, static_cast<float>(power));
            }
        }
        previous = f;
    }

    for (const std::unique_ptr<Band>& band : mBands)
    {
        // Has to come before UpdateCurve, which skips a band whose response does not have one
        // value per column.
        band->SetFrequencies(mPixelFrequencies);
    }
    UpdateCurve();
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        PlacePoint(i);
    }
}

// Without a Scale parameter the curve is drawn at its true height.
float MultiBandEQ::CurveScale()
{
    const int32_t scale = GetRoleId(kScaleRole);
    return scale == -1 ? 1.0f : GetController(scale).GetValue();
}

// Stretches the curve about the middle row: with the middle at 100, row 40 and a scale of 0.5 give
// 70. The scale is applied here and not in mCurve, so a change of it needs a repaint but no new
// curve.
float MultiBandEQ::DrawnY(size_t column)
{
    const float mid = static_cast<float>(getHeight()) * 0.5f;
    if (column >= mCurve.size())
    {
        return mid;
    }
    const float y = (mCurve[column] - mid) * CurveScale() + mid;
    // A path needs finite coordinates, so anything else is drawn on the middle row.
    return std::isfinite(y) ? y : mid;
}

uint8_t MultiBandEQ::GetEdgeFillAlpha() const
{
    // Written as a negation so that a value that is not a number also gives 0.
    if (!(mFillAlpha > 0.0f))
    {
        return 0;
    }
    if (mFillAlpha >= 1.0f)
    {
        return 255;
    }
    // 0.4 gives 102. The tests above keep the product within 0 to 255, so the cast loses nothing.
    return static_cast<uint8_t>(std::lround(mFillAlpha * 255.0f));
}

juce::Colour MultiBandEQ::GetEffectiveFillColour()
{
    return mFillColour.getARGB() == kUnsetFillColour ? GetForeground().GetColour() : mFillColour;
}

// Draws from stored state only, back to front: background, middle line, grid, fill, curve. With
// too small a size it stops after the middle line.
void MultiBandEQ::PaintSmartComponent(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float mid = height * 0.5f;
    g.setColour(GetBackground().GetColour());
    g.fillRect(0.0f, 0.0f, width, height);
    g.setColour(mGridColour);
    g.fillRect(0.0f, mid - 1.0f, width, 2.0f);
    if (!HasColumns())
    {
        return;
    }

    const juce::Colour halfGrid =
        mGridColour.withAlpha(static_cast<uint8_t>(mGridColour.getAlpha() / 2));
    // Both column lists ascend and each decade column is a grid column too, so one index that only
    // moves forward finds the matches.
    size_t decade = 0;
    for (const size_t x : mGridColumns)
    {
        // The grid walk in LayoutChildren starts from 10, so a scale that begins at 20 or above
        // marks column 0; no line is drawn there.
        if (x == 0)
        {
            continue;
        }
        while (decade < mDecadeColumns.size() && mDecadeColumns[decade] < x)
        {
            ++decade;
        }
        const bool isDecade = decade < mDecadeColumns.size() && mDecadeColumns[decade] == x;
        g.setColour(isDecade ? mGridColour : halfGrid);
        g.fillRect(static_cast<float>(x), 0.0f, 1.0f, height);
    }

    juce::Path curve;
    curve.startNewSubPath(0.0f, DrawnY(0));
    for (size_t x = 1; x < mCurve.size(); ++x)
    {
        curve.lineTo(static_cast<float>(x), DrawnY(x));
    }

    // A closed copy: the fill lies between the curve and the middle row, above or below it, while
    // the original stays open so that the stroke has no line along the middle.
    juce::Path area(curve);
    area.lineTo(width, mid);
    area.lineTo(0.0f, mid);
    area.closeSubPath();
    const juce::Colour fill = GetEffectiveFillColour();
    const juce::Colour edge = fill.withAlpha(GetEdgeFillAlpha());
    // The colour is strongest at the top and bottom edges and fades to nothing at the middle row,
    // so larger gains look denser.
    juce::ColourGradient gradient(edge, 0.0f, 0.0f, edge, 0.0f, height, false);
    gradient.addColour(0.5, fill.withAlpha(uint8_t{0}));
    g.setGradientFill(gradient);
    g.fillPath(area);

    // A thickness of zero, below zero or not finite leaves the fill without an outline.
    if (std::isfinite(mLineThickness) && mLineThickness > 0.0f)
    {
        g.setColour(GetForeground().GetColour());
        g.strokePath(curve, juce::PathStrokeType(mLineThickness, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));
    }
}

// An id of -1 refreshes everything. Otherwise only the EQ's own two parameters matter here; the
// bands have an UpdateViewFromModel of their own.
void MultiBandEQ::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        for (const std::unique_ptr<Band>& band : mBands)
        {
            band->UpdateViewFromModel(-1);
        }
    }
    if (id == -1 || id == GetRoleId(kEditedBandRole))
    {
        UpdateSelectedBand();
    }
    if (id == -1 || id == GetRoleId(kScaleRole))
    {
        repaint();
    }
}

void MultiBandEQ::PointDragged(DraggablePoint&, int index, juce::Point<int> position,
                               const juce::MouseEvent& event)
{
    // Without columns there is no frequency to look up, and the clamp below would have an upper
    // bound below its lower one.
    if (index < 0 || static_cast<size_t>(index) >= mBands.size() || !HasColumns())
    {
        return;
    }
    Band& band = *mBands[static_cast<size_t>(index)];
    if (event.mods.isLeftButtonDown())
    {
        // Clamping lets a drag go on outside the component, with the band held at the edge.
        const int column = std::clamp(position.x, 0, getWidth() - 1);
        const float bottom = static_cast<float>(getHeight() - 1);
        const float y = std::clamp(static_cast<float>(position.y), 0.0f, bottom);
        // Row 0 gives the normalized gain 1, the top of the range; in a height of 201, row 50
        // gives 0.75.
        band.SetFrequencyAndGain(mPixelFrequencies[static_cast<size_t>(column)],
                                 mDisplayGainRange.FromNormalized(1.0f - y / bottom));
    }
    else if (event.mods.isRightButtonDown())
    {
        const float y = event.position.y;
        // Counts only the movement since the last event: 60 pixels down add 0.1, or take 0.1 off
        // when the gain is negative.
        const float delta = (y - mLastDragY) * (band.GetGain() < 0.0f ? -kQPerPixel : kQPerPixel);
        mLastDragY = y;
        band.ChangeQ(delta);
    }
}

// Opens the gesture that PointReleased closes. The button decides which parameters it covers, in
// line with what PointDragged changes for that button.
void MultiBandEQ::PointPressed(DraggablePoint&, int index, juce::Point<int>,
                               const juce::MouseEvent& event)
{
    if (index < 0 || static_cast<size_t>(index) >= mBands.size())
    {
        return;
    }
    Band& band = *mBands[static_cast<size_t>(index)];
    if (event.mods.isRightButtonDown())
    {
        // The starting row for the first drag step; without it that step would measure from the
        // end of an earlier drag.
        mLastDragY = event.position.y;
        band.BeginGesture(Band::Gesture::kQ);
    }
    else
    {
        band.BeginGesture(Band::Gesture::kFrequencyAndGain);
    }
    const int32_t edited = GetRoleId(kEditedBandRole);
    if (edited != -1)
    {
        SetItemIndex(edited, index, false);
        // Reads the selection back from the parameter just written, so the points follow its value
        // and not the click itself.
        UpdateSelectedBand();
    }
}

void MultiBandEQ::PointReleased(DraggablePoint&, int index, juce::Point<int>,
                                const juce::MouseEvent&)
{
    // Does not ask for columns, so a gesture is closed even if the component shrank to nothing
    // during the drag.
    if (index >= 0 && static_cast<size_t>(index) < mBands.size())
    {
        mBands[static_cast<size_t>(index)]->EndGesture();
    }
}

void MultiBandEQ::PointDoubleClicked(DraggablePoint&, int index, const juce::MouseEvent&)
{
    if (index < 0 || static_cast<size_t>(index) >= mBands.size())
    {
        return;
    }
    Band& band = *mBands[static_cast<size_t>(index)];
    // During a drag the parameters already under edit stay in the drag's gesture.
    const std::vector<int32_t> opened = band.BeginGesture(Band::Gesture::kFrequencyAndGain);
    // Puts the gain back to 0 dB and keeps the frequency.
    band.SetFrequencyAndGain(band.GetFrequency(), 0.0f);
    band.EndGesture(opened);
}

void MultiBandEQ::PointWheelMoved(DraggablePoint&, int index, const juce::MouseEvent&,
                                  const juce::MouseWheelDetails& wheel)
{
    if (index < 0 || static_cast<size_t>(index) >= mBands.size())
    {
        return;
    }
    Band& band = *mBands[static_cast<size_t>(index)];
    const float d = wheel.deltaY;
    // Each wheel event is a gesture of its own, and only what it opened is closed again, so a
    // wheel turn during a drag leaves the drag's gesture open.
    const std::vector<int32_t> opened = band.BeginGesture(Band::Gesture::kQ);
    // The sign flips for a negative gain, as in a right drag, and once more for a reversed wheel:
    // both together give d again.
    band.ChangeQ(wheel.isReversed == (band.GetGain() < 0.0f) ? d : -d);
    band.EndGesture(opened);
}

// The curve is a product over all bands, so one change rebuilds it whole, while only the changed
// band's point has to move.
void MultiBandEQ::OnBandChanged(Band&, unsigned index)
{
    UpdateCurve();
    PlacePoint(index);
    repaint();
}

// Accepts 1 to 8 hexadecimal digits with an optional 0x, and gives no value for anything else, so
// that callers can tell a bad text from the colour 0.
std::optional<uint32_t> MultiBandEQ::ParseHexColour(const std::string& text)
{
    std::string_view digits(text);
    // The prefix is removed only when something follows it; "0x" alone fails later at its x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        digits.remove_prefix(2);
    }
    // Eight digits fill 32 bits exactly; a ninth would push the first one out.
    if (digits.empty() || digits.size() > 8)
    {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (const char c : digits)
    {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
        {
            digit = static_cast<uint32_t>(c - '0');
        }
        else if (c >= 'a' && c <= 'f')
        {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        }
        else if (c >= 'A' && c <= 'F')
        {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        }
        else
        {
            return std::nullopt;
        }
        // "1F" goes from 1 to 1 * 16 + 15 = 31. Shorter texts fill the low digits, so "ff8000" has
        // an alpha of 0.
        value = value << 4 | digit;
    }
    return value;
}

// A text that does not parse is logged and changes nothing.
void MultiBandEQ::SetPointsColour(const std::string& hex)
{
    const std::optional<uint32_t> colour = ParseHexColour(hex);
    if (!colour)
    {
        CLog::Log(kGui, LogLevel::Error, "[MultiBandEQ] ", getName().toStdString(),
                  ": SetPointsColor: not a hexadecimal ARGB colour: '", hex, "'");
        return;
    }
    mPointStyle.mColour = *colour;
    for (const std::unique_ptr<DraggablePoint>& point : mPoints)
    {
        if (point->GetStyle().mColour != *colour)
        {
            // Starts from the point's own style, so that its other settings survive the new
            // colour.
            PointStyle style = point->GetStyle();
            style.mColour = *colour;
            point->ApplyPointStyle(style);
        }
    }
}

void MultiBandEQ::SetAlphaColour(const std::string& hex)
{
    const std::optional<uint32_t> colour = ParseHexColour(hex);
    if (!colour)
    {
        CLog::Log(kGui, LogLevel::Error, "[MultiBandEQ] ", getName().toStdString(),
                  ": SetAlphaColor: not a hexadecimal ARGB colour: '", hex, "'");
        return;
    }
    mFillColour = juce::Colour(*colour);
    // The EQ paints the fill itself, so it has to repaint; the curve and the points stay as they
    // are.
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
