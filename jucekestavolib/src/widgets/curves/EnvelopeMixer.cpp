/*
 * Shows five points joined by four line segments and lets the mouse move them, each point being a
 * pair of bound X and Y parameters. The parameter square is scaled and rotated about its centre
 * for display, and pointer positions go through the inverse before they are compared with points
 * or written. A press records the point and pointer position that the following drags are measured
 * from. When enabled, a drag also writes four blending weights derived from the dragged position.
 * Slots named after the segments switch their highlights, and handle images keep their proportion
 * to the component through ratios taken once a size is known.
 */
#include "widgets/curves/EnvelopeMixer.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/curves/BoundCurveSupport.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
using BoundCurveSupport::Unit;

namespace
{
// The two factors are reciprocals, 1/√2 and √2, and must stay so for FromPointer to undo ToView. A
// corner of the unit square lies about 0.7071 from the centre; scaled, it lies 0.5 away, so the
// square stays within 0 to 1 at any rotation.
constexpr float kScale = 0.70710677f;
constexpr float kInverseScale = 1.4142135f;

// Called from the constructor's initialiser list, so a bad binding throws before the mixer is
// built. It returns its argument to allow the check inside the base class's initialiser.
const std::vector<int32_t>& CheckedIds(const std::string& name, const std::vector<int32_t>& ids,
                                       bool weights)
{
    // The count comes first because the loop below indexes the list without a bounds check.
    BoundCurveSupport::RequireEntries(
        name, ids, weights ? EnvelopeMixer::kWeightEntries : EnvelopeMixer::kPointEntries);
    static const char* const kRoles[] = {"X0", "Y0", "X1", "Y1", "X2",
                                         "Y2", "X3", "Y3", "X4", "Y4"};
    // Only the point coordinates must be resolved. Weight entries may be -1, and Write skips them.
    for (size_t i = 0; i < EnvelopeMixer::kPointEntries; ++i)
    {
        if (ids[i] == -1)
        {
            KESTAVO_THROW(
                std::string("EnvelopeMixer::Create : unable to find parameter attached to ") +
                kRoles[i]);
        }
    }
    return ids;
}
} // namespace

EnvelopeMixer::EnvelopeMixer(const std::string& name, const EnvelopeMixerAttributes& attributes,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlled(generator, CheckedIds(name, ids, attributes.mComputeWeights), this)
    , mIds(ids)
    , mAttributes(attributes)
    , mDivisor(attributes.mPrecision)
{
    SetPressClick(true);
    for (int32_t segment = 1; segment <= 4; ++segment)
    {
        const auto index = static_cast<size_t>(segment - 1);
        const std::string stem = "segment-" + std::to_string(segment);
        // Captures by value because the slots outlive this loop pass; a reference to index or stem
        // would dangle when a slot is called.
        const auto set = [this, index, stem](bool on)
        {
            GuardCallback(stem.c_str(),
                          [this, index, on]
                          {
                              mHighlight[index] = on;
                              repaint();
                          });
        };
        // Segment 1 gets "segment-1-hl" and "segment-1-no-hl". The flags are independent, so
        // turning one segment on does not turn another off.
        RegisterSlot<void()>(stem + "-hl", std::function<void()>([set] { set(true); }));
        RegisterSlot<void()>(stem + "-no-hl", std::function<void()>([set] { set(false); }));
    }
    for (size_t k = 0; k < kPointCount; ++k)
    {
        RefreshPoint(k);
    }
    repaint();
}

EnvelopeMixer::~EnvelopeMixer()
{
    // Closes gestures that are still open when the mixer is destroyed during a drag.
    mGestures.EndAll();
}

std::unique_ptr<EnvelopeMixer> EnvelopeMixer::Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    EnvelopeMixerAttributes attributes;
    if (const XmlAttribute* path = GetAttributeFromNodeOrStyle("img-path", node, style))
    {
        const std::string prefix = shared.ResolveConstant(AttributeText(path));
        // Each point adds two names in a row, so point k owns indices 2k and 2k + 1. A prefix of
        // "p" gives p0Off.png, p0On.png, p1Off.png and so on. Painting picks images by this index,
        // so the order matters.
        for (int32_t k = 0; k < static_cast<int32_t>(kPointCount); ++k)
        {
            attributes.mImages.push_back(prefix + std::to_string(k) + "Off.png");
            attributes.mImages.push_back(prefix + std::to_string(k) + "On.png");
        }
    }
    attributes.mPrecision =
        BoundCurveSupport::ReadPrecision("mouse-precision", node, style, -1, name);
    attributes.mFinePrecision =
        BoundCurveSupport::ReadPrecision("mouse-precision-finetune", node, style, -5, name);
    if (const XmlAttribute* weights = GetAttributeFromNodeOrStyle("compute-coeff", node, style))
    {
        attributes.mComputeWeights = GetAttributeAsBool(weights, node->name());
    }
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("line-color", node, style))
    {
        attributes.mLineColour = ParseColourAttribute(colour, shared);
    }
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("hl-line-color", node, style))
    {
        attributes.mHighlightColour = ParseColourAttribute(colour, shared);
    }
    auto mixer = std::make_unique<EnvelopeMixer>(
        name, attributes, shared.GetParameterControllerGenerator(), params.mIds);
    // Images can be set only once the mixer exists. The list index becomes part of the key,
    // "img-path0" upwards, which is how painting and TakeImageRatios look them up.
    for (size_t i = 0; i < attributes.mImages.size(); ++i)
    {
        const std::string& path = attributes.mImages[i];
        if (!mixer->SetImage("img-path" + std::to_string(i), path, true))
        {
            // A missing image abandons the whole widget; the unique_ptr destroys the half-prepared
            // mixer as the exception leaves.
            throw CException("Can't find image " + path + " for envelopemixer " + name,
                             "Kestavo::JuceKestavoLib::EnvelopeMixer::Create", __LINE__);
        }
    }
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *mixer, false);
    DeclarativeUI::RegisterParamTooltip(mixer.get(), *mixer, shared.GetParamTooltipManager(),
                                        params);
    return mixer;
}

void EnvelopeMixer::RefreshPoint(size_t k)
{
    // No test for -1 is needed, since CheckedIds has already refused unresolved coordinates.
    mPoints[k] = {GetController(mIds[2 * k]).GetValue(), GetController(mIds[2 * k + 1]).GetValue()};
}

void EnvelopeMixer::Write(size_t entry, float value)
{
    // Weight entries may be unresolved (-1): GetController(-1) would answer entry 0's parameter.
    if (mIds[entry] != -1)
    {
        // The press touches only the point's two coordinates, so weight parameters join the
        // gesture here, at their first write. Touch is repeated for the same id on later drags, so
        // it has to tolerate that.
        if (mGrabbed >= 1)
        {
            mGestures.Touch(mIds[entry]);
        }
        SetValue(mIds[entry], value, false);
    }
}

void EnvelopeMixer::UpdateViewFromModel(int32_t)
{
    for (size_t k = 0; k < kPointCount; ++k)
    {
        RefreshPoint(k);
    }
    repaint();
}

// Stores the first image's size as a fraction of the component's, so handles grow with it. A
// 20-pixel image in a component 200 wide gives 0.1 and is drawn 30 wide at a width of 300. The
// other images are drawn at this same size.
void EnvelopeMixer::TakeImageRatios()
{
    const juce::Image image = GetImageFromCache("img-path0");
    if (!image.isValid())
    {
        // Without a first image there is nothing to wait for, so the pending flag is cleared too
        // and layouts do not try again.
        mWidthRatio = 0.0f;
        mHeightRatio = 0.0f;
        mRatiosPending = false;
        return;
    }
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        // Taken at the first layout with a size instead of dividing by zero.
        mRatiosPending = true;
        return;
    }
    mWidthRatio = static_cast<float>(image.getWidth()) / static_cast<float>(getWidth());
    mHeightRatio = static_cast<float>(image.getHeight()) / static_cast<float>(getHeight());
    mRatiosPending = false;
}

void EnvelopeMixer::UpdateAfterChildrenLoading()
{
    TakeImageRatios();
}

void EnvelopeMixer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Only a postponed measurement is made here. Repeating it at each layout would pin the handles
    // to the image's pixel size instead of scaling them.
    if (mRatiosPending)
    {
        TakeImageRatios();
    }
}

// Shifts the centre to the origin, rotates by kTheta, shrinks and shifts back. The centre (0.5,
// 0.5) maps to itself.
juce::Point<float> EnvelopeMixer::ToView(juce::Point<float> point)
{
    const float c = std::cos(kTheta);
    const float s = std::sin(kTheta);
    const float x = point.x - 0.5f;
    const float y = point.y - 0.5f;
    return {0.5f + kScale * (c * x - s * y), 0.5f + kScale * (s * x + c * y)};
}

// The visible window starts at kLow and is kSpan wide on both axes. Adding 0.5 before truncation
// rounds to the nearest pixel, and y is not flipped.
juce::Point<int> EnvelopeMixer::ToPixel(juce::Point<float> point) const
{
    const juce::Point<float> view = ToView(point);
    return {static_cast<int>(
                std::trunc((view.x - kLow) / kSpan * static_cast<float>(getWidth() - 1) + 0.5f)),
            static_cast<int>(
                std::trunc((view.y - kLow) / kSpan * static_cast<float>(getHeight() - 1) + 0.5f))};
}

// Undoes ToView in parameter space: window to centred view coordinates, rotation by the opposite
// angle, then the inverse scale. The size must not be zero, which the mouse handlers check
// beforehand.
juce::Point<float> EnvelopeMixer::FromPointer(juce::Point<float> pointer) const
{
    const float x = pointer.x / static_cast<float>(getWidth()) * kSpan + kLow - 0.5f;
    const float y = pointer.y / static_cast<float>(getHeight()) * kSpan + kLow - 0.5f;
    const float c = std::cos(-kTheta);
    const float s = std::sin(-kTheta);
    return {0.5f + kInverseScale * (c * x - s * y), 0.5f + kInverseScale * (s * x + c * y)};
}

int32_t EnvelopeMixer::GetHighlightedSegment() const
{
    // The lowest flagged segment wins: with 2 and 3 both on the answer is 2, and once 2 is turned
    // off it becomes 3. The answer 0 matches no segment, as they count from 1.
    for (size_t i = 0; i < mHighlight.size(); ++i)
    {
        if (mHighlight[i])
        {
            return static_cast<int32_t>(i) + 1;
        }
    }
    return 0;
}

std::string EnvelopeMixer::ImageKeyOf(size_t k) const
{
    const bool grabbed = mGrabbed == static_cast<int32_t>(k) + 1;
    return "img-path" + std::to_string(grabbed ? 2 * k : 2 * k + 1);
}

void EnvelopeMixer::PaintSmartComponent(juce::Graphics& g)
{
    const auto height = static_cast<float>(getHeight());
    const int32_t highlighted = GetHighlightedSegment();
    // Segments are drawn before the handles so that the images cover the line ends.
    for (size_t segment = 1; segment < kPointCount; ++segment)
    {
        g.setColour(static_cast<int32_t>(segment) == highlighted ? mAttributes.mHighlightColour
                                                                 : mAttributes.mLineColour);
        const juce::Point<float> from = ToPixel(mPoints[segment - 1]).toFloat();
        const juce::Point<float> to = ToPixel(mPoints[segment]).toFloat();
        g.drawLine(juce::Line<float>(from, to), 0.007f * height);
    }
    // Truncated to whole pixels once, outside the loop, as the size is shared by all handles.
    const int dw = static_cast<int>(std::trunc(static_cast<float>(getWidth()) * mWidthRatio));
    const int dh = static_cast<int>(std::trunc(height * mHeightRatio));
    for (size_t k = 0; k < kPointCount; ++k)
    {
        const juce::Image image = GetImageFromCache(ImageKeyOf(k));
        if (!image.isValid())
        {
            continue;
        }
        const juce::Point<int> at = ToPixel(mPoints[k]);
        // JUCE applies the current colour's alpha to images, so without this the handles would
        // take on the transparency of the last line colour.
        g.setOpacity(1.0f);
        g.drawImage(image, at.x - dw / 2, at.y - dh / 2, dw, dh, 0, 0, image.getWidth(),
                    image.getHeight());
    }
}

void EnvelopeMixer::mouseDown(const juce::MouseEvent& event)
{
    if (BoundCurveSupport::IgnoresMouse(*this))
    {
        return;
    }
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (getWidth() <= 0 || getHeight() <= 0)
                      {
                          return;
                      }
                      // The search runs in parameter units, after undoing the rotation, so the
                      // grab radius scales with the component instead of being a fixed number of
                      // pixels.
                      const juce::Point<float> at =
                          FromPointer(event.getEventRelativeTo(this).position);
                      int32_t best = -1;
                      float nearest = 0.0f;
                      for (size_t k = 0; k < kPointCount; ++k)
                      {
                          const float dx = at.x - mPoints[k].x;
                          const float dy = at.y - mPoints[k].y;
                          const float distance = dx * dx + dy * dy;
                          // An exact tie keeps the lower index, so of several stacked points the
                          // first is grabbed.
                          if (best < 0 || distance < nearest)
                          {
                              best = static_cast<int32_t>(k);
                              nearest = distance;
                          }
                      }
                      // Compares squared distances; the negated form also turns away NaN.
                      if (!(nearest <= kReach))
                      {
                          return;
                      }
                      mGrabbed = best + 1;
                      const auto k = static_cast<size_t>(best);
                      // Both coordinates join the gesture at the press, before the first value is
                      // written, even if only one of them changes later.
                      mGestures.Touch(mIds[2 * k]);
                      mGestures.Touch(mIds[2 * k + 1]);
                      mPressPoint = mPoints[k];
                      mDivisor = event.mods.isCtrlDown() || event.mods.isRightButtonDown()
                                     ? mAttributes.mFinePrecision
                                     : mAttributes.mPrecision;
                      // Kept in parameter units like mPressPoint, so a drag can subtract the two
                      // directly.
                      mPressAt = at;
                      repaint();
                  });
    SmartComponent::mouseDown(event);
}

void EnvelopeMixer::mouseDrag(const juce::MouseEvent& event)
{
    if (BoundCurveSupport::IgnoresMouse(*this))
    {
        return;
    }
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      if (mGrabbed < 1 || getWidth() <= 0 || getHeight() <= 0)
                      {
                          return;
                      }
                      const auto k = static_cast<size_t>(mGrabbed - 1);
                      const juce::Point<float> at =
                          FromPointer(event.getEventRelativeTo(this).position);
                      const auto d = static_cast<float>(mDivisor);
                      // The offset counts from the press, and the negative divisor makes the point
                      // follow the pointer. A start of 0.5 and a move of 0.2 give 0.7 with divisor
                      // -1 and 0.54 with -5.
                      const float x = Unit(mPressPoint.x - (at.x - mPressAt.x) / d);
                      const float y = Unit(mPressPoint.y - (at.y - mPressAt.y) / d);
                      Write(2 * k, x);
                      Write(2 * k + 1, y);
                      // Bilinear weights of the corners (0,0), (1,0), (1,1) and (0,1), in that
                      // order. For x = 0.25 and y = 0.5 they are 0.375, 0.125, 0.125 and 0.375,
                      // and they add up to 1. There is one set for all five points, so it
                      // describes the point dragged last.
                      if (mAttributes.mComputeWeights)
                      {
                          // The weights of the position just written, so that they belong to
                          // the point shown after the release.
                          Write(10, (1.0f - x) * (1.0f - y));
                          Write(11, x * (1.0f - y));
                          Write(12, x * y);
                          Write(13, (1.0f - x) * y);
                      }
                      // Rereads the point from its parameters, so the display follows what they
                      // hold after the write.
                      RefreshPoint(k);
                      repaint();
                  });
    SmartComponent::mouseDrag(event);
}

void EnvelopeMixer::mouseUp(const juce::MouseEvent& event)
{
    if (BoundCurveSupport::IgnoresMouse(*this))
    {
        return;
    }
    GuardCallback("mouseUp",
                  [this]
                  {
                      mPressAt = {};
                      if (mGrabbed < 1)
                      {
                          return;
                      }
                      // Cleared before the gestures end, so a Write reached from EndAll would not
                      // touch a parameter again.
                      mGrabbed = -1;
                      mGestures.EndAll();
                      // The handle's image depends on the grab, so it has to be redrawn although
                      // no value changed.
                      repaint();
                  });
    SmartComponent::mouseUp(event);
}
} // namespace Kestavo::JuceKestavoLib
