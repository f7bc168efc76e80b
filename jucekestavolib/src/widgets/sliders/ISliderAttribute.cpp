/*
 * Fills a slider's option record from an XML element, with the element's predefined style as the
 * fallback source. ReadFrom builds one short-lived reader and runs through the attributes in a
 * fixed order, so the first bad one raises the exception and later fields stay as they were. Most
 * numbers go through the shared expression evaluator and are range-checked before they are
 * narrowed; the mapping bounds and precisions are parsed directly from the raw text. An absent
 * attribute leaves its field alone unless ReadFrom sets a default first, so the record passed in
 * should be a fresh one.
 */
#include "widgets/sliders/ISliderAttribute.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "math/FloatToString.h"
#include "math/mapping/PotardMappingUtils.h"
#include "widgets/sliders/DefaultLinearMapping.h"
#include "widgets/sliders/SliderKeywordParsers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr double kLargestFloat = std::numeric_limits<float>::max();
constexpr double kLargestDouble = std::numeric_limits<double>::max();
constexpr int32_t kLargestInt = std::numeric_limits<int32_t>::max();

/** The reading of one slider element: the element first, then its predefined style. */
class SliderAttributeReader
{
public:
    SliderAttributeReader(const XmlNode* node, const std::string& componentName,
                          DeclarativeUI::SShared& shared)
        : mNode(node)
        , mStyle(shared.GetPredefinedStyle(node))
        , mName(componentName)
        , mShared(shared)
    {
    }

    const XmlAttribute* Find(std::string_view name) const
    {
        return GetAttributeFromNodeOrStyle(name, mNode, mStyle);
    }

    /** "0", "1", "true", "false" or a numeric constant "${NAME}" worth 0 or 1. */
    void Bool(std::string_view name, bool& field) const
    {
        // When neither the element nor its style has the attribute, the field keeps its current
        // value, so the caller's preset acts as the default. Text, Real and Int work the same way.
        if (const XmlAttribute* attribute = Find(name))
        {
            field = GetAttributeValue(attribute, mName, mShared.GetDoubleConstants());
        }
    }

    /** The text with the build's constants resolved. */
    void Text(std::string_view name, std::string& field) const
    {
        if (const XmlAttribute* attribute = Find(name))
        {
            field = mShared.ResolveConstant(AttributeText(attribute));
        }
    }

    /** An arithmetic expression over the numeric constants that must give a finite number. */
    double Evaluate(std::string_view name, const XmlAttribute* attribute) const
    {
        const std::string text = AttributeText(attribute);
        const double value = mShared.EvaluateExpression(text);
        // Rejecting infinity and NaN here matters to every caller: the later range tests are plain
        // comparisons, which a NaN would pass.
        if (!std::isfinite(value))
        {
            Fail(name, "is not a finite number: " + text);
        }
        return value;
    }

    // Checks the upper limit only. A large negative number gets through and is left to ToFloat.
    double BoundedReal(std::string_view name, const XmlAttribute* attribute, double maximum) const
    {
        const double value = Evaluate(name, attribute);
        if (value > maximum)
        {
            Fail(name,
                 "too big: " + FormatFixed(value, 6) + " (max " + FormatFixed(maximum, 6) + ")");
        }
        return value;
    }

    /** A float within the float range, at most maximum. */
    void Real(std::string_view name, float& field, double maximum) const
    {
        if (const XmlAttribute* attribute = Find(name))
        {
            field = ToFloat(name, BoundedReal(name, attribute, maximum));
        }
    }

    /** Truncated toward zero, at most 2147483647 and at least the smallest int. */
    void Int(std::string_view name, int32_t& field) const
    {
        if (const XmlAttribute* attribute = Find(name))
        {
            // Truncation comes before the range tests, so 2147483647.9 becomes 2147483647 and is
            // accepted, while 2147483648 fails. In the same way -0.5 becomes 0.
            const double value = std::trunc(Evaluate(name, attribute));
            if (value > static_cast<double>(kLargestInt))
            {
                Fail(name, "too big: " + FormatFixed(value, 0) + " (max " +
                               std::to_string(kLargestInt) + ")");
            }
            // Both limits must hold before the cast below, because converting an out-of-range
            // double to an integer is undefined behaviour.
            if (value < static_cast<double>(std::numeric_limits<int32_t>::min()))
            {
                Fail(name, "out of the integer range: " + FormatFixed(value, 0));
            }
            field = static_cast<int32_t>(value);
        }
    }

    // Narrows with a check on the magnitude, so both signs are covered: 1e39 and -1e39 both fail.
    // The value must already be known not to be NaN, which would pass the comparison.
    float ToFloat(std::string_view name, double value) const
    {
        if (std::fabs(value) > kLargestFloat)
        {
            Fail(name, "out of the float range: " + FormatFixed(value, 6));
        }
        return static_cast<float>(value);
    }

    /** The leading decimal integer of the raw text (as "2" of "2.7"); -1 when absent. */
    std::optional<int32_t> PlainInt(std::string_view name) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return std::nullopt;
        }
        const std::string text = AttributeText(attribute);
        std::string_view digits = Numeric(text);
        int32_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Parsing stops at the first character that does not fit, so "12px" gives 12 and trailing
        // text is no error. Text without leading digits, such as "abc" or blanks alone, fails, and
        // so does a number too large for 32 bits.
        if (error != std::errc() || end == digits.data())
        {
            Fail(name, "is not an integer: " + text);
        }
        return value;
    }

    /** The leading decimal number of the raw text, read in the C locale; must be finite. */
    float PlainFloat(std::string_view name) const
    {
        // The attribute must exist: unlike PlainInt, there is no branch for an absent one.
        // ReadCustomMapping checks for it before calling.
        const std::string text = AttributeText(Find(name));
        std::string_view digits = Numeric(text);
        double value = 0.0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                  value, std::chars_format::general);
        // The finite test is needed because from_chars also accepts "inf" and "nan" as numbers.
        if (error != std::errc() || end == digits.data() || !std::isfinite(value))
        {
            Fail(name, "is not a number: " + text);
        }
        return ToFloat(name, value);
    }

    [[noreturn]] void Fail(std::string_view name, const std::string& what) const
    {
        KESTAVO_THROW(mName + ": attribute " + std::string(name) + " " + what);
    }

    const XmlNode* Node() const { return mNode; }

    DeclarativeUI::SShared& Shared() const { return mShared; }

private:
    /** Leading blanks skipped, and a "+" sign, which the number readers do not take. */
    static std::string_view Numeric(std::string_view text)
    {
        const size_t first = text.find_first_not_of(" \t\n\r\f\v");
        // Text made only of blanks becomes an empty view, which the callers then report as not a
        // number.
        text.remove_prefix(first == std::string_view::npos ? text.size() : first);
        if (!text.empty() && text.front() == '+')
        {
            text.remove_prefix(1);
        }
        return text;
    }

    const XmlNode* mNode;
    const XmlNode* mStyle;
    // Held by reference, like the shared state below, so the reader must not outlive the arguments
    // it was built from.
    const std::string& mName;
    DeclarativeUI::SShared& mShared;
};

// Any one of the three mapping attributes switches the custom mapping on, and both bounds are then
// mandatory. A "mapping-min" alone therefore fails on "mapping-max", while the two bounds without
// "mapping" use the default linear curve. With none of the three, the record's range and flag stay
// untouched.
void ReadCustomMapping(const SliderAttributeReader& reader, ISliderAttribute& record)
{
    const XmlAttribute* mapping = reader.Find("mapping");
    if (mapping == nullptr && reader.Find("mapping-min") == nullptr &&
        reader.Find("mapping-max") == nullptr)
    {
        return;
    }
    const std::string curve =
        mapping != nullptr ? AttributeText(mapping) : GetDefaultLinearMapping();
    // Both bounds are looked up before the record changes, so a missing one leaves the flag and
    // range as they were.
    for (const char* bound : {"mapping-min", "mapping-max"})
    {
        if (reader.Find(bound) == nullptr)
        {
            ThrowRequiredAttribute(bound, {});
        }
    }
    // Set before the bounds are parsed: if one is malformed, the exception leaves the flag true
    // with the previous range still in place.
    record.mHasCustomMapping = true;
    const float minimum = reader.PlainFloat("mapping-min");
    const float maximum = reader.PlainFloat("mapping-max");
    MappingTools::PotardMappingHolder holder;
    PotardMappingUtils::MakeMappingFromName(holder, curve);
    MappingTools::ValueRange range;
    range.SetMapping(holder);
    range.SetRange(minimum, maximum);
    record.mValueRange = range;
}
} // namespace

void ISliderAttribute::ReadFrom(const XmlNode* node, const std::string& componentName,
                                DeclarativeUI::SShared& shared)
{
    const SliderAttributeReader reader(node, componentName, shared);

    // The orientation is the element's alone when it gives none: absent means vertical.
    bool horizontal = false;
    reader.Bool("horizontal", horizontal);
    mOrientation = horizontal ? 1 : 0;
    reader.Bool("reverse", mReverse);
    reader.Bool("fine-tune", mFineTune);
    reader.Bool("follow-mouse", mFollowMouse);
    mSensitivity = 0.004f;
    reader.Real("sensitivity", mSensitivity, kLargestFloat);
    // The fine value defaults to a sixteenth of the sensitivity just read, so "sensitivity" 0.008
    // alone gives 0.0005. This has to stay between the two reads: earlier it would miss the
    // element's sensitivity, later it would overwrite an explicit "fine-sensitivity".
    mFineSensitivity = mSensitivity * 0.0625f;
    reader.Real("fine-sensitivity", mFineSensitivity, kLargestFloat);
    reader.Bool("discrete-auto-sensitivity", mDiscreteAutoSensitivity);
    reader.Bool("value-wrap", mValueWrap);
    reader.Int("wheel-nb-items-offset", mWheelNbItemsOffset);
    reader.Bool("use-wheel", mUseWheel);
    reader.Bool("discrete-wheel", mDiscreteWheel);
    reader.Text("show-standard-tooltip", mShowStandardTooltip);
    reader.Bool("unbounded-drag", mUnboundedDrag);
    std::string release = "click";
    reader.Text("drag-release-pos", release);
    mDragReleasePos = ParseDragReleasePos(release, {node->name(), node->name_size()});
    reader.Bool("move-in-parent", mMoveInParent);
    // The double limit never triggers for a finite value, so the effective bound is the float
    // range enforced by ToFloat.
    reader.Real("discrete-wheel-step-mapped", mDiscreteWheelStepMapped, kLargestDouble);
    ReadCustomMapping(reader, *this);
    const std::optional<int32_t> precision = reader.PlainInt("mapping-precision");
    const std::optional<int32_t> finePrecision = reader.PlainInt("mapping-precision-finetune");
    mMappingPrecision = precision.value_or(-1);
    mMappingPrecisionFinetune = finePrecision.value_or(-1);
    // Records presence, not value: an explicit "-1" stores the same number as an absent attribute
    // but still sets this flag.
    mHasPrecision = precision.has_value() || finePrecision.has_value();
    std::string snap = "1";
    reader.Text("snap-to-precision", snap);
    mSnapToPrecision = ParseSnapToPrecision(snap);
    reader.Int("automatic-reset-ms", mAutomaticResetMs);
    if (const XmlAttribute* hover = reader.Find("hover-animation"))
    {
        // Evaluated as an expression, with any nonzero result meaning true, so 0.5 turns the
        // animation on.
        mHoverAnimation = reader.Evaluate("hover-animation", hover) != 0.0;
    }
    reader.Int("discrete-value-offset", mDiscreteValueOffset);
    reader.Bool("slider-tooltip", mSliderTooltip);
    // The optional is assigned only when the attribute is present, which keeps an explicit 0
    // distinct from no custom reset value.
    if (reader.Find("custom-reset-value") != nullptr)
    {
        float reset = 0.0f;
        reader.Real("custom-reset-value", reset, kLargestFloat);
        mCustomResetValue = reset;
    }
}
} // namespace Kestavo::JuceKestavoLib
