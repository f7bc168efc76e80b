/*
 * Turns a value range into tick positions and paints them as a labelled scale. SetAttributes
 * settles the range, steps, distances and colours. ComputeGraduations then walks the range once
 * and stores pixel positions in mMain and mSub, and PaintSmartComponent draws from those two lists
 * without recomputing. The stored positions depend on size, render scale and attributes, so
 * ComputeGraduations has to run again after a change to one of them; LayoutChildren and
 * UpdateAfterChildrenLoading both do that. Bad attributes throw with a prefix naming the
 * component.
 */
#include "widgets/screens/GraduationComponent.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "math/FloatToString.h"
#include "math/mapping/PotardMappingUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kGraduationFloatMax = std::numeric_limits<float>::max();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

/** The style's number for its name; -1 for any other text. */
int32_t StyleOf(const std::string& text)
{
    static const char* const kNames[] = {"bottom-to-top", "top-to-bottom", "left-to-right",
                                         "right-to-left"};
    for (int32_t i = 0; i < 4; ++i)
    {
        if (text == kNames[i])
        {
            return i;
        }
    }
    return -1;
}
} // namespace

GraduationComponent::GraduationComponent(const std::string& name)
    : SmartComponent(name)
{
}

GraduationComponent::~GraduationComponent() = default;

std::string GraduationComponent::Prefix() const
{
    return "Graduation component " + getName().toStdString() + ": ";
}

// Settles mRange from one of two exclusive sources, a parameter or the mapping attributes, and
// then lets mapping-precision override the precision of either. With none of these attributes
// present, mRange keeps the value it had.
void GraduationComponent::ReadRange(const XmlNode* node, const XmlNode* style,
                                    DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const XmlAttribute* param = GetAttributeFromNodeOrStyle("param", node, style);
    if (param != nullptr)
    {
        bool internal = ReadOptionalNumberAttribute<int32_t>("internal", node, style, 0, kIntMax,
                                                             &constants) != 0;
        const std::string paramName = shared.ResolveConstant(AttributeText(param));
        const int32_t id =
            DeclarativeUI::ResolveParamId(getName().toStdString(), shared, paramName, internal);
        DeclarativeUI::IParameterControllerGenerator* generator =
            shared.GetParameterControllerGenerator();
        if (generator == nullptr)
        {
            KESTAVO_THROW(Prefix() + "no parameters to read param " + paramName + " from.");
        }
        // A controller only long enough to copy the parameter's range.
        const std::unique_ptr<DeclarativeUI::IParameterController> controller =
            generator->CreateParameterController(id, nullptr, nullptr);
        mRange = controller->GetValueRange();
    }

    const XmlAttribute* type = GetAttributeFromNodeOrStyle("mapping-type", node, style);
    const bool hasMin = GetAttributeFromNodeOrStyle("mapping-min", node, style) != nullptr;
    const bool hasMax = GetAttributeFromNodeOrStyle("mapping-max", node, style) != nullptr;
    // One mapping attribute is enough to build a new range. The others fall back to linear, 0 and
    // 1, so mapping-max="10" alone gives a linear range from 0 to 10.
    if (type != nullptr || hasMin || hasMax)
    {
        if (param != nullptr)
        {
            KESTAVO_THROW(Prefix() +
                          "can't define mapping-type, mapping-min or mapping-max if param is "
                          "defined.");
        }
        MappingTools::PotardMappingHolder holder;
        PotardMappingUtils::MakeMappingFromName(
            holder, type != nullptr ? shared.ResolveConstant(AttributeText(type)) : "linear");
        MappingTools::ValueRange range;
        range.SetMapping(holder);
        range.SetRange(ReadOptionalNumberAttribute<float>("mapping-min", node, style, 0.0f,
                                                          kGraduationFloatMax, &constants),
                       ReadOptionalNumberAttribute<float>("mapping-max", node, style, 1.0f,
                                                          kGraduationFloatMax, &constants));
        range.SetPrecision(-1);
        range.SetFinePrecision(-1);
        mRange = std::move(range);
    }

    // This has to come after both sources, because each of them replaces mRange as a whole and
    // would discard a precision set earlier.
    if (GetAttributeFromNodeOrStyle("mapping-precision", node, style) != nullptr)
    {
        const auto precision = ReadOptionalNumberAttribute<int32_t>("mapping-precision", node,
                                                                    style, -1, kIntMax, &constants);
        mRange.SetPrecision(precision);
        mRange.SetFinePrecision(precision);
    }
}

void GraduationComponent::SetAttributes(const XmlNode* node, const XmlNode* style,
                                        DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // Both readers pass the member's present value as the default, so an absent attribute leaves
    // that member as it was.
    const auto integer = [&](std::string_view name, int32_t current) {
        return ReadOptionalNumberAttribute<int32_t>(name, node, style, current, kIntMax,
                                                    &constants);
    };
    const auto number = [&](std::string_view name, float current)
    {
        return ReadOptionalNumberAttribute<float>(name, node, style, current, kGraduationFloatMax,
                                                  &constants);
    };

    mPadding = integer("padding", mPadding);
    ReadRange(node, style, shared);

    mStep = number("graduation-step", mStep);
    // Zero is refused here because ComputeGraduations divides by the step, both to count the steps
    // and to round the first tick.
    if (mStep == 0.0f)
    {
        KESTAVO_THROW(Prefix() + "graduation-step must not be 0.");
    }
    // Sub ticks are switched on by the presence of the attribute, not by its value. mSubStep keeps
    // its default of 0 otherwise, which is why later uses of it as a divisor check mHasSubStep
    // first.
    mHasSubStep = GetAttributeFromNodeOrStyle("sub-graduation-step", node, style) != nullptr;
    if (mHasSubStep)
    {
        mSubStep = number("sub-graduation-step", mSubStep);
        if (mSubStep == 0.0f)
        {
            KESTAVO_THROW(Prefix() + "sub-graduation-step must not be 0.");
        }
    }
    mFactor = number("factor", mFactor);
    mMinDistance = integer("min-distance", mMinDistance);
    mSubMinDistance = integer("sub-graduation-min-distance", mSubMinDistance);

    if (const XmlAttribute* styleName = GetAttributeFromNodeOrStyle("style", node, style))
    {
        const std::string text = AttributeText(styleName);
        const int32_t found = StyleOf(text);
        if (found < 0)
        {
            KESTAVO_THROW(Prefix() + "unknown style '" + text + "'.");
        }
        mStyle = found;
    }

    mDrawText = integer("draw-text", mDrawText ? 1 : 0) != 0;
    mLineWidth = number("graduation-line-width", mLineWidth);
    mSubLineWidth = number("sub-graduation-line-width", mSubLineWidth);
    // Read after mLineWidth, since the default is derived from it: a line width of 8 gives a
    // distance of 4.
    mLineDistance = number("graduation-line-distance", mLineWidth * 0.5f);
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("graduation-color", node, style))
    {
        mGraduationColour = ParseColourAttribute(colour, shared);
        mGraduationColourSet = true;
    }
}

void GraduationComponent::UpdateAfterChildrenLoading()
{
    // The flag is raised after the first copy as well, so the text's colour is taken once and a
    // later call does not overwrite the tick colour.
    if (!mGraduationColourSet)
    {
        mGraduationColour = GetTextPart().GetColour();
        mGraduationColourSet = true;
    }
    ComputeGraduations();
}

void GraduationComponent::LayoutChildren()
{
    ComputeGraduations();
}

// The clamp pins values outside the range to its ends. ComputeGraduations relies on this when its
// walk steps past the maximum and when a sub tick overshoots it.
float GraduationComponent::Normalized(float value) const
{
    return std::clamp(mRange.ToNormalized(value), 0.0f, 1.0f);
}

void GraduationComponent::ComputeGraduations()
{
    mMain.clear();
    mSub.clear();
    const float s = GetRenderScale();
    const bool vertical = IsVertical();
    const bool forward = IsForward();
    const float pad = static_cast<float>(mPadding) * s;
    const float length = static_cast<float>(vertical ? getHeight() : getWidth()) - 2.0f * pad;
    const float p0 = forward ? pad : pad + length;
    // p0 is the pixel of normalized 0, and values move away from it by their share of the length.
    // With a height of 200, padding 10 and scale 1, the length is 180: bottom-to-top starts at 190
    // and puts the middle at 190 - 90 = 100, while top-to-bottom starts at 10 and reaches the same
    // 100.
    const auto positionOf = [&](float value)
    { return forward ? p0 + length * Normalized(value) : p0 - length * Normalized(value); };

    // min and max are the values at the two ends of the scale, so min may be the larger one. lo
    // and hi serve the comparisons, and the steps change sign for a falling range so that the walk
    // still goes from min to max.
    const float min = mRange.FromNormalized(0.0f);
    const float max = mRange.FromNormalized(1.0f);
    const float lo = std::min(min, max);
    const float hi = std::max(min, max);
    const bool increasing = max >= min;
    const float step = increasing ? mStep : -mStep;
    const float subStep = increasing ? mSubStep : -mSubStep;

    // The walk is bounded before it starts: a huge range for its step draws nothing.
    const double steps =
        (static_cast<double>(hi) - static_cast<double>(lo)) / std::fabs(static_cast<double>(mStep));
    // An upper estimate of the sub ticks tried: a range of 0 to 10 with step 1 and sub step 0.25
    // gives (10 + 1) * 4 = 44.
    const double subOffsets =
        mHasSubStep
            ? (steps + 1.0) *
                  std::ceil(std::fabs(static_cast<double>(mStep) / static_cast<double>(mSubStep)))
            : 0.0;
    // The comparisons are negated so that NaN also ends up here. Both lists are already cleared,
    // so returning leaves no ticks to paint.
    if (!(steps <= kMaxSteps) || !(subOffsets <= kMaxSubOffsets))
    {
        if (!mTooManyStepsLogged)
        {
            mTooManyStepsLogged = true;
            CLog::Log("gui", LogLevel::Warning, Prefix(), "more than ", static_cast<int>(kMaxSteps),
                      " graduation steps from ", lo, " to ", hi, " by ", mStep,
                      ", no graduations drawn");
        }
        return;
    }

    const float minDistance = static_cast<float>(mMinDistance) * s;
    const float subMinDistance = static_cast<float>(mSubMinDistance) * s;
    // Offsets v = sub step, 2 sub steps, .. that stay within one step in the range's direction.
    const auto addSubTicks = [&](float from)
    {
        // Offsets are multiplied out from k instead of being summed, so rounding errors do not
        // build up. A sub step pointing against the walk fails the test at k = 1 and adds nothing.
        for (int k = 1;; ++k)
        {
            const float v = static_cast<float>(k) * subStep;
            const bool within = increasing ? (v > 0.0f && v < step) : (v < 0.0f && v > step);
            if (!within)
            {
                break;
            }
            const float p = positionOf(from + v);
            // The spacing is measured against the last sub tick alone, not against main ticks. It
            // also drops offsets that the clamp has piled up on the end of the scale.
            if (mSub.empty() || std::fabs(mSub.back() - p) > subMinDistance)
            {
                mSub.push_back(p);
            }
        }
    };

    // Inner ticks sit on multiples of the step, not on min plus multiples. With min 3 and step 5,
    // round(0.6) * 5 puts the first one at 5, while the tick at min keeps the label 3.
    float t = std::round(min / step) * step;
    mMain.push_back({p0, min * mFactor});
    if (mHasSubStep)
    {
        addSubTicks(min);
    }
    // Rounding can land on or before the minimum, which already has its tick. With min 2 and step
    // 5 it gives 0, so the walk starts one step later at 5.
    if (Normalized(t) <= 0.0f)
    {
        t += step;
    }
    while (lo < t && t < hi)
    {
        const float position = positionOf(t);
        // The distance is taken from the last main tick that was kept. With ticks 10 pixels apart
        // and a minimum of 15, the one at 10 is demoted and the one at 20 stays main. Without a
        // sub step the demoted tick is dropped altogether.
        if (!mMain.empty() && std::fabs(mMain.back().mPosition - position) <= minDistance)
        {
            if (mHasSubStep)
            {
                mSub.push_back(position);
            }
        }
        else
        {
            mMain.push_back({position, t * mFactor});
            if (mHasSubStep)
            {
                addSubTicks(t);
            }
        }
        t += step;
    }
    const float end = positionOf(t);
    // The maximum's label takes precedence over a main tick crowding it: with the end at 100 and a
    // minimum distance of 15, one at 90 is removed. The size check protects the tick at the
    // minimum.
    if (mMain.size() > 1 && std::fabs(mMain.back().mPosition - end) < minDistance)
    {
        mMain.pop_back();
    }
    mMain.push_back({end, max * mFactor});
}

std::string GraduationComponent::LabelOf(float labelValue) const
{
    return FloatToString(static_cast<double>(labelValue), mRange.GetPrecision());
}

// Position is already in pixels and marks the tick's top edge, whereas widths and x offsets are
// whole design units scaled at drawing time. Sub ticks ignore labelValue.
void GraduationComponent::DrawVerticalGraduation(juce::Graphics& g, float position,
                                                 float labelValue, bool main, int32_t justification,
                                                 const juce::Font& font,
                                                 juce::Colour textColour) const
{
    const float s = GetRenderScale();
    const int declaredWidth = GetDeclaredBounds().getWidth();
    const int lw = static_cast<int>(main ? mLineWidth : mSubLineWidth);
    const int distance = static_cast<int>(mLineDistance);
    // Centres a sub tick within the width of a main one: widths 8 and 6 give an indent of 1.
    const int indent = main ? 0 : static_cast<int>((mLineWidth - mSubLineWidth) * 0.5f);
    int tickX = 0;
    int textX = 0;
    int textWidth = declaredWidth;
    g.setColour(mGraduationColour);
    // For a declared width of 60, line width 8 and distance 4, left puts the main tick at 0 and
    // the text at 12 with width 48. Right puts the tick at 52 and the text at 0, again 48 wide.
    if ((justification & juce::Justification::left) != 0)
    {
        tickX = indent;
        textX = lw + distance;
        textWidth = declaredWidth - textX;
    }
    else if ((justification & juce::Justification::right) != 0)
    {
        tickX = declaredWidth - lw - indent;
        textWidth = tickX - distance;
    }
    else
    {
        // Centred text gets a tick on both sides: the left one is drawn here, the right one by the
        // shared call below. The label keeps the full declared width.
        g.fillRect(0.0f, position, static_cast<float>(lw) * s, 2.0f * s);
        tickX = declaredWidth - lw;
    }
    g.fillRect(static_cast<float>(tickX) * s, position, static_cast<float>(lw) * s, 2.0f * s);
    if (main && mDrawText)
    {
        const float fontHeight = font.getHeight();
        g.setColour(textColour);
        g.drawText(ToJuceString(LabelOf(labelValue)),
                   static_cast<int>(static_cast<float>(textX) * s),
                   static_cast<int>(position - fontHeight * 0.5f),
                   static_cast<int>(static_cast<float>(textWidth) * s),
                   static_cast<int>(fontHeight), juce::Justification(justification), false);
    }
}

void GraduationComponent::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const TextDrawable& text = GetTextPart();
    const juce::Colour textColour = text.GetColour();
    const int32_t justification = text.GetJustification();
    const juce::Font font = text.GetFont();
    g.setFont(font);
    if (IsVertical())
    {
        for (const MainGraduation& graduation : mMain)
        {
            DrawVerticalGraduation(g, graduation.mPosition, graduation.mLabelValue, true,
                                   justification, font, textColour);
        }
        for (const float position : mSub)
        {
            DrawVerticalGraduation(g, position, 0.0f, false, justification, font, textColour);
        }
        return;
    }
    const int height = getHeight();
    for (const MainGraduation& graduation : mMain)
    {
        g.setColour(mGraduationColour);
        g.fillRect(graduation.mPosition, 0.0f, 1.0f, 2.0f);
        if (mDrawText)
        {
            const std::string label = LabelOf(graduation.mLabelValue);
            // Rounded up so that the box is not narrower than the measured text. The box spans the
            // full height, which leaves the vertical placement to the justification.
            const int labelWidth =
                static_cast<int>(std::ceil(font.getStringWidthFloat(ToJuceString(label))));
            g.setColour(textColour);
            g.drawText(ToJuceString(label),
                       static_cast<int>(graduation.mPosition - static_cast<float>(labelWidth / 2)),
                       0, labelWidth, height, juce::Justification(justification), true);
        }
    }
    // Set again because drawing labels leaves the text colour active.
    g.setColour(mGraduationColour);
    for (const float position : mSub)
    {
        g.fillRect(position, 0.0f, 1.0f, 2.0f);
    }
}
} // namespace Kestavo::JuceKestavoLib
