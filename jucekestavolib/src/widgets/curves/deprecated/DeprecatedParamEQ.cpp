/*
 * Shows the response curve of a four-band equalizer over an optional grid and lets the user drag
 * one point per band. Parameter values flow one way into the picture: UpdateBand reads them into
 * mResponse, which computes coefficients and paths, and painting uses only what mResponse holds. A
 * mouse gesture takes the opposite way: HitTestBand picks the band and opens the edits,
 * SetBandValues writes to the parameters, UpdateViewFromModel reads them back, and EndGesture
 * closes the edits. Bands are counted 1 .. 4 in the mouse code, with -1 for none, but 0 .. 3 as
 * the index k. mResponse must be given the current size before pixels are converted or paths are
 * built.
 */
#include "widgets/curves/deprecated/DeprecatedParamEQ.h"

#include "CException.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/curves/ParamEQShared.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr uint8_t kDeprecatedGridAlpha = 128;
// The gain axis runs from minus to plus this value, with 0 dB in the middle.
constexpr int32_t kDecibelRange = 40;
constexpr float kFontHeight = 8.0f;
constexpr float kFrameCorner = 4.0f;
constexpr float kFrameThickness = 2.0f;
// Margins with the grid: the dB labels' column at the left, the frequency labels' row below.
constexpr int32_t kGridLeft = 35;
constexpr int32_t kGridBottom = 14;

// Places of each band's roles in the id list, indexed by k. Only the two middle bands have a Q, so
// the spacing is uneven: k = 1 uses 3 for frequency, 4 for gain, 5 for Q and 6 for the switch,
// while k = 3 uses 11, 12 and 13.
constexpr std::array<size_t, 4> kFrequencyEntries{0, 3, 7, 11};
constexpr std::array<size_t, 4> kGainEntries{1, 4, 8, 12};
constexpr std::array<size_t, 4> kEnabledEntries{2, 6, 10, 13};
// Start values of entries 0 .. 13 for a role without a parameter.
constexpr std::array<float, DeprecatedParamEQ::kRoleCount> kDeprecatedStartValues{
    0.0f, 0.6f, 0.0f, 0.3f, 0.6f, 0.5f, 0.0f, 0.5f, 0.6f, 0.5f, 0.0f, 0.7f, 0.6f, 0.0f};

bool IsDeprecatedPeak(size_t k)
{
    return k == 1 || k == 2;
}

// Valid for the two peak bands only; any k other than 1 yields 9, so callers ask IsDeprecatedPeak
// first.
size_t QEntry(size_t k)
{
    return k == 1 ? 5 : 9;
}
} // namespace

// Turns the attributes into the fixed geometry of the plot and throws when the frequency range is
// unusable. Without a grid the margins keep the defaults of ParamEQPlotConstants.
ParamEQPlotConstants DeprecatedParamEQ::PlotConstants(const DeprecatedParamEQAttributes& attributes)
{
    ParamEQPlotConstants constants;
    constants.mMinFrequency = attributes.mMinFrequency;
    constants.mMaxFrequency = attributes.mMaxFrequency;
    constants.mDecibelRange = kDecibelRange;
    if (attributes.mDrawGrid)
    {
        constants.mLeft = kGridLeft;
        constants.mBottom = kGridBottom;
        constants.mRight = attributes.mPointSize;
        // A point at full gain is centred on the plot's top edge, and this leaves room for its
        // upper half: size 10 gives a margin of 5, so the circle starts at y = 0.
        constants.mTop = attributes.mPointSize / 2;
    }
    constants.mKinds = {ParamEQBandKind::LowShelf, ParamEQBandKind::Peak, ParamEQBandKind::Peak,
                        ParamEQBandKind::HighShelf};
    // The probe is built only for the checks in its constructor; their exception is turned into an
    // error that quotes the two attributes.
    try
    {
        const ParamEQResponse probe(constants);
    }
    catch (const std::invalid_argument&)
    {
        KESTAVO_THROW("min-freq " + std::to_string(attributes.mMinFrequency) + " and max-freq " +
                      std::to_string(attributes.mMaxFrequency) +
                      " must hold two points of the frequency table, with min-freq at least 1 "
                      "and max-freq at least twice min-freq");
    }
    return constants;
}

// The attributes come in holding their defaults, and a number that neither the node nor its style
// gives keeps its default.
void DeprecatedParamEQ::GetParamEQAttribute(DeprecatedParamEQAttributes& attributes,
                                            const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("color", node, style))
    {
        attributes.mColour = ParseColourAttribute(colour, shared).getARGB();
    }
    attributes.mPointSize =
        ParamEQShared::ReadInteger("point-size", node, style, attributes.mPointSize);
    // Both limits or neither: a single one would be paired with a default it was not chosen for.
    // Each may come from the node or from the style.
    const bool hasMin = GetAttributeFromNodeOrStyle("min-freq", node, style) != nullptr;
    const bool hasMax = GetAttributeFromNodeOrStyle("max-freq", node, style) != nullptr;
    if (hasMin != hasMax)
    {
        KESTAVO_THROW("One of the attributes (freq-min or freq-max) is not defined");
    }
    attributes.mMinFrequency =
        ParamEQShared::ReadInteger("min-freq", node, style, attributes.mMinFrequency);
    attributes.mMaxFrequency =
        ParamEQShared::ReadInteger("max-freq", node, style, attributes.mMaxFrequency);
    attributes.mDecibelLines =
        ParamEQShared::ReadInteger("dB-lines", node, style, attributes.mDecibelLines);
    attributes.mFrequencyLines =
        ParamEQShared::ReadInteger("freq-lines", node, style, attributes.mFrequencyLines);
    for (size_t b = 0; b < kBandCount; ++b)
    {
        // The XML counts bands from 1, so b = 0 reads "min1" and "max1".
        const std::string number = std::to_string(b + 1);
        attributes.mBandMinimums[b] =
            ParamEQShared::ReadInteger("min" + number, node, style, attributes.mBandMinimums[b]);
        attributes.mBandMaximums[b] =
            ParamEQShared::ReadInteger("max" + number, node, style, attributes.mBandMaximums[b]);
    }
    attributes.mDrawGrid = ParamEQShared::ReadFlag("draw-grid", node, style, true);
    attributes.mDrawGlow = ParamEQShared::ReadFlag("draw-glow", node, style, false);
    attributes.mPinImage = ParamEQShared::ReadPinImage(node, style, shared);
    // The result is dropped; the call makes a bad frequency range fail while the element is being
    // read.
    PlotConstants(attributes);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
DeprecatedParamEQ::Create(const DeclarativeUI::WidgetRequest& request)
{
    DeprecatedParamEQAttributes attributes;
    GetParamEQAttribute(attributes, request.mNode, request.mShared);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(request.mNode, request.mName, request.mShared, "param");
    auto eq = std::make_unique<DeprecatedParamEQ>(request.mName, attributes,
                                                  request.mShared.GetParameterControllerGenerator(),
                                                  ParamEQShared::BoundIds(params));
    DeclarativeUI::ApplyParamAttributes(request.mNode, request.mName, request.mShared, params, *eq,
                                        false);
    DeclarativeUI::RegisterParamTooltip(eq.get(), *eq, request.mShared.GetParamTooltipManager(),
                                        params);
    return eq;
}

DeprecatedParamEQ::DeprecatedParamEQ(const std::string& name,
                                     const DeprecatedParamEQAttributes& attributes,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mIds(ids)
    , mAttributes(attributes)
    , mResponse(PlotConstants(attributes))
{
    ParamEQShared::CheckGridLines(mAttributes.mFrequencyLines, mAttributes.mDecibelLines);
    // Surplus ids are accepted. A role without a parameter still needs its place in the list,
    // filled with -1, because roles are found by position.
    if (mIds.size() < kRoleCount)
    {
        KESTAVO_THROW("param-eq " + name + " needs " + std::to_string(kRoleCount) +
                      " parameters, has " + std::to_string(mIds.size()));
    }
    // Gives each band a first value before UpdateBand runs, since UpdateBand falls back on what
    // the band already holds when a role has no parameter. A switch without a parameter starts at
    // 0, so its band is off.
    for (size_t k = 0; k < kBandCount; ++k)
    {
        ParamEQBand& band = mResponse.GetBand(k);
        band.mFrequency =
            ValueAt(kFrequencyEntries[k], kDeprecatedStartValues[kFrequencyEntries[k]]);
        band.mGain = ValueAt(kGainEntries[k], kDeprecatedStartValues[kGainEntries[k]]);
        if (IsDeprecatedPeak(k))
        {
            band.mQ = ValueAt(QEntry(k), kDeprecatedStartValues[QEntry(k)]);
        }
        band.mEnabled =
            ValueAt(kEnabledEntries[k], kDeprecatedStartValues[kEnabledEntries[k]]) > 0.0f ? 1 : 0;
    }
    SetPressClick(true);
    if (!mAttributes.mPinImage.empty())
    {
        SetImage("pin-image", mAttributes.mPinImage, false);
    }
    for (size_t k = 0; k < kBandCount; ++k)
    {
        // Whole hertz, as the attributes give them.
        const int32_t minimum = mAttributes.mBandMinimums[k];
        const int32_t maximum = mAttributes.mBandMaximums[k];
        // A band range counts only if 0 <= minimum < maximum; otherwise both ends become 0. 200 ..
        // 2000 is taken, 500 .. 500 gives 0 .. 0.
        const bool valid = minimum >= 0 && maximum > minimum;
        mResponse.GetBand(k).mRangeMin = valid ? static_cast<float>(minimum) : 0.0f;
        mResponse.GetBand(k).mRangeMax = valid ? static_cast<float>(maximum) : 0.0f;
    }
    mGridColour = juce::Colour(mAttributes.mColour).withAlpha(kDeprecatedGridAlpha);
    for (size_t k = 0; k < kBandCount; ++k)
    {
        UpdateBand(k);
    }
    // A new component has no size yet; LayoutChildren builds the paths again when it gets one.
    mResponse.SetSize(getWidth(), getHeight());
    mResponse.BuildCurvePaths();
    repaint();
}

DeprecatedParamEQ::~DeprecatedParamEQ()
{
    // Destruction in the middle of a drag must still end each edit that was begun. The controllers
    // are reached through a base class, which outlives this body.
    EndGesture();
}

// Entries a drag of the given band (1 .. 4) may write, and so the ones to open for editing. The
// on/off switches are absent because a drag does not change them; any other band number gives an
// empty list.
std::vector<size_t> DeprecatedParamEQ::GestureEntries(int32_t band)
{
    switch (band)
    {
        case 1:
            return {0, 1};
        case 2:
            return {3, 4, 5};
        case 3:
            return {7, 8, 9};
        case 4:
            return {11, 12};
        default:
            return {};
    }
}

// Returns -1 both for an entry past the end and for a role without a parameter, so callers need a
// single test.
int32_t DeprecatedParamEQ::IdAt(size_t entry) const
{
    return entry < mIds.size() ? mIds[entry] : -1;
}

float DeprecatedParamEQ::ValueAt(size_t entry, float fallback)
{
    const int32_t id = IdAt(entry);
    return id == -1 ? fallback : GetController(id).GetValue();
}

// Without a parameter the value is dropped, and the next UpdateBand keeps the old one: dragging
// does not move a value that is not bound.
void DeprecatedParamEQ::Write(size_t entry, float value)
{
    const int32_t id = IdAt(entry);
    if (id != -1)
    {
        SetValue(id, value, true);
    }
}

void DeprecatedParamEQ::UpdateBand(size_t k)
{
    ParamEQBand& band = mResponse.GetBand(k);
    // The band's own value is the fallback, so unbound roles survive each refresh unchanged.
    band.mFrequency = ValueAt(kFrequencyEntries[k], band.mFrequency);
    band.mGain = ValueAt(kGainEntries[k], band.mGain);
    if (IsDeprecatedPeak(k))
    {
        band.mQ = ValueAt(QEntry(k), band.mQ);
    }
    // Every band update reads all four switches again.
    for (size_t other = 0; other < kBandCount; ++other)
    {
        ParamEQBand& switched = mResponse.GetBand(other);
        // A switch is on for any value above 0. An unbound one goes through float and back without
        // change: 1 becomes 1.0 and then 1 again.
        switched.mEnabled =
            ValueAt(kEnabledEntries[other], static_cast<float>(switched.mEnabled)) > 0.0f ? 1 : 0;
    }
    mResponse.ComputeCoefficients();
}

// The id is ignored and all bands are read again whichever parameter changed, so the 0 passed by
// callers inside this class has no meaning.
void DeprecatedParamEQ::UpdateViewFromModel(int32_t /*id*/)
{
    mResponse.SetSize(getWidth(), getHeight());
    for (size_t k = 0; k < kBandCount; ++k)
    {
        UpdateBand(k);
    }
    mResponse.BuildCurvePaths();
    repaint();
}

void DeprecatedParamEQ::LayoutChildren()
{
    // The first layout with a real height sets the reference for Scale, unless one is already
    // known; UpdateAfterChildrenLoading later replaces it with the height at that time.
    if (mReferenceHeight <= 0 && getHeight() > 0)
    {
        mReferenceHeight = getHeight();
    }
    UpdateViewFromModel(0);
}

void DeprecatedParamEQ::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    mPinHeight = 0;
    if (HasImage("pin-image"))
    {
        const juce::Image pin = GetImageFromCache("pin-image");
        // 0 stands for no usable pin: HitTestBand then uses the point size for its radius and
        // DrawPoints draws numbered circles.
        mPinHeight = pin.isValid() ? pin.getHeight() : 0;
    }
}

// Current height over reference height, for example 300 / 200 = 1.5, and 1 as long as no reference
// is known.
float DeprecatedParamEQ::Scale() const
{
    if (mReferenceHeight <= 0)
    {
        return 1.0f;
    }
    return static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight);
}

juce::Point<int> DeprecatedParamEQ::GetPointCentre(size_t k) const
{
    const ParamEQPlotConstants& constants = mResponse.GetConstants();
    const ParamEQBand& band = mResponse.GetBand(k);
    const int32_t x = ParamEQShared::TruncatedPixel(mResponse.BandValueToX(band.mFrequency, k));
    // Gain 1 lies on the plot's top edge and gain 0 on its bottom edge: with a top margin of 5, a
    // plot height of 200 and gain 0.75 the point is at 5 + 50 = 55.
    const int32_t y =
        constants.mTop - ParamEQShared::TruncatedPixel(static_cast<double>(
                             (band.mGain - 1.0f) * static_cast<float>(mResponse.GetPlotHeight())));
    return {x, y};
}

// Finds the enabled band whose point is nearest to (x, y) and returns 1 .. 4, or -1 when none is
// near enough. It is more than a query: on a hit it leaves mActiveBand set and the band's
// parameters open for editing, so each hit needs an EndGesture later.
int32_t DeprecatedParamEQ::HitTestBand(int32_t x, int32_t y)
{
    mResponse.SetSize(getWidth(), getHeight());
    const ParamEQPlotConstants& constants = mResponse.GetConstants();
    const auto plotHeight = static_cast<float>(mResponse.GetPlotHeight());
    float best = 100000.0f;
    mActiveBand = -1;
    for (size_t k = 0; k < kBandCount; ++k)
    {
        const ParamEQBand& band = mResponse.GetBand(k);
        if (band.mEnabled == 0)
        {
            continue;
        }
        const float dx =
            static_cast<float>(mResponse.BandValueToX(band.mFrequency, k)) - static_cast<float>(x);
        const float dy = (1.0f - band.mGain) * plotHeight + static_cast<float>(constants.mTop) -
                         static_cast<float>(y);
        // Distances stay squared here and in the threshold, which saves the root. On a tie the
        // lower band keeps the hit, because the comparison is strict.
        const float distance = dx * dx + dy * dy;
        if (distance < best)
        {
            best = distance;
            mActiveBand = static_cast<int32_t>(k) + 1;
        }
    }
    // A squared radius as well: point size 10 gives 30, a reach of about 5.5 pixels.
    float threshold = 3.0f * static_cast<float>(mAttributes.mPointSize);
    if (mPinHeight > 0)
    {
        // With a pin the reach is half its scaled height: 20 pixels at scale 1.5 give 15, squared
        // 225.
        const float half = static_cast<float>(mPinHeight) * 0.5f * Scale();
        threshold = static_cast<float>(ParamEQShared::TruncatedPixel(half * half));
    }
    if (best > threshold)
    {
        mActiveBand = -1;
        return -1;
    }
    for (const size_t entry : GestureEntries(mActiveBand))
    {
        const int32_t id = IdAt(entry);
        // An id is opened only once, even if two roles share it or a second press comes before the
        // release, so that BeginEdit and EndEdit stay paired.
        if (id != -1 && std::find(mOpenEdits.begin(), mOpenEdits.end(), id) == mOpenEdits.end())
        {
            mOpenEdits.push_back(id);
            GetController(id).BeginEdit(0);
        }
    }
    const auto k = static_cast<size_t>(mActiveBand - 1);
    if (IsDeprecatedPeak(k))
    {
        // A right drag works from this Q, not from the one it has just written.
        mQAtPress = mResponse.GetBand(k).mQ;
    }
    return mActiveBand;
}

// The meaning of value depends on the button: with the left it is the new gain in 0 .. 1, with the
// right it is the distance dragged as a fraction of the plot height, positive downwards. A right
// drag changes only Q, so it does nothing on the shelf bands.
void DeprecatedParamEQ::SetBandValues(int32_t band, float frequency, float value, bool rightButton)
{
    if (band < 1 || band > 4)
    {
        return;
    }
    const auto k = static_cast<size_t>(band - 1);
    if (rightButton)
    {
        if (IsDeprecatedPeak(k))
        {
            // Dragging down lowers Q: 0.5 at the press and a quarter of the plot height downwards
            // give 0.25. Each step starts again from the value at the press, so the steps do not
            // add up.
            Write(QEntry(k), std::clamp(mQAtPress - value, 0.0f, 1.0f));
        }
        return;
    }
    Write(kFrequencyEntries[k], frequency);
    Write(kGainEntries[k], value);
}

void DeprecatedParamEQ::EndGesture()
{
    // The list is emptied before the first EndEdit, so a call that comes back here meanwhile finds
    // nothing to end twice. The clear() is needed because a moved-from vector has no guaranteed
    // content.
    const std::vector<int32_t> open = std::move(mOpenEdits);
    mOpenEdits.clear();
    for (const int32_t id : open)
    {
        GetController(id).EndEdit(0);
    }
}

bool DeprecatedParamEQ::IgnoresMouse() const
{
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

void DeprecatedParamEQ::mouseDown(const juce::MouseEvent& event)
{
    if (IgnoresMouse())
    {
        return;
    }
    const juce::Point<int> at = event.getPosition();
    // The edits must be open before SetBandValues writes, and the hit test opens them.
    const int32_t band = HitTestBand(at.x, at.y);
    if (band != -1)
    {
        const auto k = static_cast<size_t>(band - 1);
        const bool right = event.mods.isRightButtonDown();
        // Position within the band's own frequency axis, held to 0 .. 1 when the pointer is
        // outside it.
        const auto n = static_cast<float>(
            std::clamp(mResponse.XToBandValue(static_cast<double>(at.x), k), 0.0, 1.0));
        const int32_t plotHeight = mResponse.GetPlotHeight();
        float v = 0.0f;
        // For a right press v stays 0, which writes back the Q of the press; a left press moves
        // the point to the pointer at once.
        if (!right)
        {
            // Inverse of GetPointCentre: y = 55 with a top margin of 5 and a plot height of 200
            // gives 1 - 50 / 200 = 0.75. Without a plot height the gain is kept, which avoids
            // dividing by 0.
            v = plotHeight > 0
                    ? std::clamp(1.0f - static_cast<float>(at.y - mResponse.GetConstants().mTop) /
                                            static_cast<float>(plotHeight),
                                 0.0f, 1.0f)
                    : mResponse.GetBand(k).mGain;
        }
        SetBandValues(band, n, v, right);
        // Draws what the parameters now hold, not what was asked for.
        UpdateViewFromModel(0);
    }
    SmartComponent::mouseDown(event);
}

void DeprecatedParamEQ::mouseDrag(const juce::MouseEvent& event)
{
    if (IgnoresMouse())
    {
        return;
    }
    if (mActiveBand != -1)
    {
        const auto k = static_cast<size_t>(mActiveBand - 1);
        const juce::Point<int> at = event.getPosition();
        const bool right = event.mods.isRightButtonDown();
        const auto n = static_cast<float>(
            std::clamp(mResponse.XToBandValue(static_cast<double>(at.x), k), 0.0, 1.0));
        const int32_t plotHeight = mResponse.GetPlotHeight();
        // These values stand when the plot has no height: no change of Q for the right button, the
        // present gain for the left.
        float v = right ? 0.0f : mResponse.GetBand(k).mGain;
        if (plotHeight > 0)
        {
            const auto height = static_cast<float>(plotHeight);
            if (right)
            {
                // Measured from the press, unlike the left button's branch, which uses the
                // absolute position.
                const float distance = std::nearbyint(event.position.y - event.mouseDownPosition.y);
                v = std::clamp(distance / height, -1.0f, 1.0f);
            }
            else
            {
                v = std::clamp(1.0f - static_cast<float>(at.y - mResponse.GetConstants().mTop) /
                                          height,
                               0.0f, 1.0f);
            }
        }
        SetBandValues(mActiveBand, n, v, right);
        UpdateViewFromModel(0);
    }
    SmartComponent::mouseDrag(event);
}

void DeprecatedParamEQ::mouseUp(const juce::MouseEvent& event)
{
    if (IgnoresMouse())
    {
        return;
    }
    if (mActiveBand != -1)
    {
        // Closes the edits opened by HitTestBand; with mActiveBand back at -1, further moves
        // change nothing until the next hit.
        EndGesture();
        mActiveBand = -1;
    }
    SmartComponent::mouseUp(event);
}

void DeprecatedParamEQ::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const float s = Scale();
    if (!std::isfinite(s))
    {
        return;
    }
    mResponse.SetSize(getWidth(), getHeight());
    const ParamEQPlotConstants& constants = mResponse.GetConstants();
    const juce::Colour colour(mAttributes.mColour);
    // Without a positive plot area there is no frame, grid line or curve to draw, though labels
    // and points are still handled.
    const bool plot = mResponse.GetPlotWidth() > 0 && mResponse.GetPlotHeight() > 0;
    if (mAttributes.mDrawGrid)
    {
        DrawFrequencyGrid(g);
        DrawGainGrid(g);
        if (plot)
        {
            const double e = mResponse.FrequencyToX(static_cast<double>(constants.mMaxFrequency)) -
                             constants.mLeft - 0.5;
            g.setColour(colour);
            g.drawRoundedRectangle(static_cast<float>(constants.mLeft),
                                   static_cast<float>(constants.mTop), static_cast<float>(e - 1.0),
                                   static_cast<float>(mResponse.GetPlotHeight() - 1), kFrameCorner,
                                   kFrameThickness);
        }
    }
    if (plot)
    {
        ParamEQShared::StrokeCurve(g, *this, mResponse.GetCurvePath(), colour,
                                   mAttributes.mDrawGlow, s);
        const juce::Colour fill = GetBackground().GetColour();
        // Half the background's alpha, in whole steps: 200 becomes 100.
        const float alpha = std::nearbyint(static_cast<float>(fill.getAlpha()) * 0.5f);
        const juce::Colour faded = fill.withAlpha(static_cast<uint8_t>(std::min(alpha, 255.0f)));
        const auto height = static_cast<float>(getHeight());
        // Runs upwards from three quarters of the height to one quarter, with full transparency
        // halfway. At a height of 200 the fill has its half alpha at y = 150 and y = 50, keeps it
        // beyond them, and disappears at 100.
        juce::ColourGradient gradient(faded, 0.0f, 0.75f * height, faded, 0.0f, 0.25f * height,
                                      false);
        gradient.addColour(0.5, fill.withAlpha(uint8_t{0}));
        g.setGradientFill(gradient);
        g.fillPath(mResponse.GetFillPath());
    }
    // Drawn last so that the points lie on top of the curve and its fill.
    DrawPoints(g);
}

void DeprecatedParamEQ::DrawFrequencyGrid(juce::Graphics& g)
{
    const ParamEQPlotConstants& constants = mResponse.GetConstants();
    const int32_t lines = mAttributes.mFrequencyLines;
    const bool plot = mResponse.GetPlotWidth() > 0 && mResponse.GetPlotHeight() > 0;
    // Width of a label, slightly less than the left margin: 35 gives 33, and c = 16 centres it on
    // its line.
    const int32_t a = constants.mLeft - 2;
    const int32_t c = a / 2;
    const int32_t labelY =
        ParamEQShared::TruncatedPixel(static_cast<double>(getHeight()) - kFontHeight);
    const double logRatio = std::log10(static_cast<double>(mResponse.GetAxisRatio()));
    const juce::Colour colour(mAttributes.mColour);
    g.setFont(juce::Font(kFontHeight));
    for (int32_t i = 0; i <= lines; ++i)
    {
        // Equal steps on a logarithmic axis: from 20 with a ratio of 1000 and 3 lines come 20,
        // 200, 2000 and 20000.
        const double f =
            constants.mMinFrequency * std::pow(10.0, static_cast<double>(i) * logRatio / lines);
        const double x = mResponse.FrequencyToX(f);
        juce::Rectangle<int> area;
        juce::String text;
        if (i == 0)
        {
            text = ParamEQResponse::FormatFrequency(f) + "Hz";
            area = {ParamEQShared::TruncatedPixel(x - c), labelY, a, 8};
        }
        else if (i == lines)
        {
            // Uses the attribute itself instead of f, so that rounding in pow cannot show in the
            // label.
            text = ParamEQResponse::FormatFrequency(static_cast<double>(constants.mMaxFrequency));
            area = {ParamEQShared::TruncatedPixel(x) - c - 12, labelY, constants.mRight + a, 8};
        }
        else
        {
            // Only the inner steps get a line; the frame marks the edges of the plot.
            if (plot)
            {
                g.setColour(mGridColour);
                g.fillRect(juce::Rectangle<float>(
                    static_cast<float>(x), static_cast<float>(constants.mTop), 1.0f,
                    static_cast<float>(getHeight() - constants.mBottom - constants.mTop)));
            }
            text = ParamEQResponse::FormatFrequency(f);
            area = {ParamEQShared::TruncatedPixel(x - 3 - c), labelY, a, 8};
        }
        if (area.getWidth() > 0)
        {
            g.setColour(colour);
            g.drawText(text, area, juce::Justification::centred, false);
        }
    }
}

void DeprecatedParamEQ::DrawGainGrid(juce::Graphics& g)
{
    const ParamEQPlotConstants& constants = mResponse.GetConstants();
    const int32_t lines = mAttributes.mDecibelLines;
    const int32_t range = constants.mDecibelRange;
    const int32_t height = getHeight();
    const bool plot = mResponse.GetPlotWidth() > 0 && mResponse.GetPlotHeight() > 0;
    const int32_t right = ParamEQShared::TruncatedPixel(
        mResponse.FrequencyToX(static_cast<double>(constants.mMaxFrequency)) - 0.5);
    const juce::Colour colour(mAttributes.mColour);
    g.setFont(juce::Font(kFontHeight));
    // Goes through 2 * lines + 1 levels around 0 dB: 4 lines over a range of 40 give -40, -30 and
    // so on up to 40.
    for (int32_t i = -lines; i <= lines; ++i)
    {
        const float value =
            static_cast<float>(range) / static_cast<float>(lines) * static_cast<float>(i);
        // Maps -range .. range onto the plot from bottom to top. With height 219, top 5, bottom 14
        // and 4 lines, i = 2 is 20 dB: 205 - 60 * 200 / 80 = 55.
        const double y =
            std::floor(static_cast<double>(height - constants.mBottom) -
                       static_cast<double>((range / lines) * i + range) *
                           (height - constants.mTop - constants.mBottom) / (2.0 * range));
        if (plot && i > -lines && i < lines)
        {
            // The 0 dB line stands out in the full colour, the others use the fainter grid colour.
            g.setColour(i == 0 ? colour : mGridColour);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(constants.mLeft),
                                              static_cast<float>(y),
                                              static_cast<float>(right - constants.mLeft), 1.0f));
        }
        const int32_t labelWidth = constants.mLeft - 4;
        if (labelWidth > 0)
        {
            g.setColour(colour);
            g.drawText(ParamEQResponse::FormatFrequency(static_cast<double>(value)) + " db",
                       juce::Rectangle<int>(0, ParamEQShared::TruncatedPixel(y) - 4, labelWidth, 8),
                       juce::Justification::centred, false);
        }
    }
}

void DeprecatedParamEQ::DrawPoints(juce::Graphics& g)
{
    const int32_t size = mAttributes.mPointSize;
    const juce::Image pin = mPinHeight > 0 ? GetImageFromCache("pin-image") : juce::Image();
    // The pin's drawn side follows the height in whole pixels.
    const int32_t side =
        mReferenceHeight > 0 ? mPinHeight * getHeight() / mReferenceHeight : mPinHeight;
    g.setColour(juce::Colour(mAttributes.mColour));
    g.setFont(juce::Font(kFontHeight));
    for (size_t k = 0; k < kBandCount; ++k)
    {
        // HitTestBand skips the same bands, so a point that is not shown cannot be grabbed.
        if (mResponse.GetBand(k).mEnabled == 0)
        {
            continue;
        }
        const juce::Point<int> centre = GetPointCentre(k);
        if (pin.isValid())
        {
            // The whole pin image is stretched into a square of the scaled side, centred on the
            // point.
            g.drawImage(pin, centre.x - side / 2, centre.y - side / 2, side, side, 0, 0,
                        pin.getWidth(), pin.getHeight());
        }
        else if (size > 0)
        {
            g.fillEllipse(static_cast<float>(centre.x - size / 2),
                          static_cast<float>(centre.y - size / 2), static_cast<float>(size),
                          static_cast<float>(size));
            // Counted from 1, like the band numbers in the XML attributes.
            g.drawText(juce::String(static_cast<int>(k) + 1),
                       juce::Rectangle<int>(centre.x - size / 2, centre.y + size / 2 + 2, size, 10),
                       juce::Justification::centred, true);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
