/*
 * Turns a list of zones into magnetic behaviour: each zone links a stretch of drag positions to
 * one value or a range of values. SetAttributes must run first; it reads the zones, or builds them
 * from magnet values, and stores them in mZones sorted by drag position. ApplyValueDelta then goes
 * from value to position, adds the movement and goes back to a value. OnMouseEvent keeps the
 * drag-start flags that this conversion reads, OnMouseWheel steps between zones, and
 * GetControlledParamsInfo fills the tooltip of the zone FindZone picks.
 */
#include "widgets/sliders/features/WithMagnetism.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kMaxFloat = std::numeric_limits<float>::max();
/** The walk of "zone" children: numeric loop values are also numeric constants. */
constexpr uint32_t kZoneWalk = DeclarativeUI::BuildArrayOption::kNumericAsDouble;
constexpr uint32_t kMagnetValuesWalk = 0;
/** Decimals a tooltip placeholder may ask for; more would only print rounding noise. */
constexpr int kMaxTooltipDecimals = 15;

/** Plain (mapped) value to normalized, through the main parameter's range. */
using ToNormalized = std::function<float(float)>;

// Strict at both ends and in both directions, because a zone's values may fall: 0.6 lies between
// 0.8 and 0.2.
bool Between(float value, float from, float to)
{
    return (value > from && value < to) || (value < from && value > to);
}

// The start belongs to the zone, the end does not. With a range of 0 to 0.5 followed by a magnet
// at 0.5, the value 0.5 is therefore the magnet's.
bool ContainsValue(const MagnetZone& zone, float value)
{
    return value == zone.valueFrom || Between(value, zone.valueFrom, zone.valueTo);
}

// Half-open as well, but a zone without length still contains its one position.
bool ContainsPosition(const MagnetZone& zone, float position)
{
    return position == zone.dragFrom || (position > zone.dragFrom && position < zone.dragTo);
}

bool IsSingleValue(const MagnetZone& zone)
{
    return zone.valueFrom == zone.valueTo;
}

bool HasLength(const MagnetZone& zone)
{
    return zone.dragTo != zone.dragFrom;
}

// Reads the elements one after the other. The running value and position pass from one ReadZone
// call to the next, so the calls must come in document order and share one reader.
class ZoneReader
{
public:
    ZoneReader(const std::string& componentName, DeclarativeUI::SShared& shared,
               ToNormalized toNormalized)
        : mPrefix("(" + componentName + ")")
        , mShared(shared)
        , mToNormalized(std::move(toNormalized))
    {
    }

    [[noreturn]] void Fail(const std::string& message) const
    {
        KESTAVO_THROW(mPrefix + " WithMagnetism: " + message);
    }

    std::optional<float> Number(const XmlNode* element, std::string_view name) const
    {
        return ReadBoundedFloatAttribute(name, element, nullptr, mShared.GetDoubleConstants(),
                                         kMaxFloat);
    }

    std::string Text(const XmlNode* element, std::string_view name) const
    {
        const XmlAttribute* attribute = FindAttribute(element, name);
        return attribute == nullptr ? std::string()
                                    : mShared.SubstituteConstants(AttributeText(attribute));
    }

    bool Flag(const XmlNode* element, std::string_view name, bool fallback) const
    {
        return ReadBoolAttribute(name, element, nullptr, fallback, mShared.GetDoubleConstants());
    }

    /** One "zone" element, carrying on from the running value and drag position. */
    void ReadZone(const XmlNode* element, std::vector<MagnetZone>& zones)
    {
        MagnetZone zone;
        // The first attribute found wins, in this order: val, mapped-val, val-to, mapped-val-to.
        // Without any of them, the zone holds the value where the last one ended.
        if (const std::optional<float> value = Number(element, "val"))
        {
            zone.valueFrom = zone.valueTo = *value;
        }
        else if (const std::optional<float> mapped = Number(element, "mapped-val"))
        {
            zone.valueFrom = zone.valueTo = mToNormalized(*mapped);
        }
        else if (const std::optional<float> to = Number(element, "val-to"))
        {
            // A missing start is the running value: after a zone ending at 0.3, a val-to of 0.7
            // gives 0.3 to 0.7.
            zone.valueFrom = Number(element, "val-from").value_or(mRunningValue);
            zone.valueTo = *to;
        }
        else if (const std::optional<float> mappedTo = Number(element, "mapped-val-to"))
        {
            const std::optional<float> mappedFrom = Number(element, "mapped-val-from");
            zone.valueFrom = mappedFrom ? mToNormalized(*mappedFrom) : mRunningValue;
            zone.valueTo = mToNormalized(*mappedTo);
        }
        else
        {
            zone.valueFrom = zone.valueTo = mRunningValue;
        }

        if (const std::optional<float> size = Number(element, "size"))
        {
            zone.dragFrom = mRunningPosition;
            zone.dragTo = mRunningPosition + *size;
        }
        else if (const std::optional<float> to = Number(element, "to"))
        {
            zone.dragFrom = Number(element, "from").value_or(mRunningPosition);
            zone.dragTo = *to;
        }
        else if (IsSingleValue(zone))
        {
            Fail("zones with val or mapped-val must have a size or from/to attributes");
        }
        else
        {
            // Without drag attributes the length is the value span, so 0.3 to 0.7 takes 0.4 of
            // drag. A falling range gets a negative length here and fails below; it needs a size
            // or from/to.
            zone.dragFrom = mRunningPosition;
            zone.dragTo = mRunningPosition + (zone.valueTo - zone.valueFrom);
        }
        zone.skipAtDragStart = Flag(element, "skip-at-drag-start", false);

        // A range of values can't be spread over no length, while a single value can sit on a
        // point.
        if (zone.dragTo == zone.dragFrom && !IsSingleValue(zone))
        {
            Fail("punctual zone can't have a val-from and a val-to");
        }
        if (zone.dragTo < zone.dragFrom)
        {
            Fail("zone attribute 'to' must be greater than attribute 'from'.");
        }
        if (!IsSingleValue(zone) && zone.skipAtDragStart)
        {
            Fail(std::string("skip-at-drag-start") + " is only for zones with a single 'val'.");
        }
        zone.tooltip = Text(element, "tooltip");
        mRunningPosition = zone.dragTo;
        mRunningValue = zone.valueTo;
        zones.push_back(std::move(zone));
    }

    /** The magnets of one "magnet-values" element. */
    void ReadMagnetValues(const XmlNode* element, std::vector<MagnetValue>& values) const
    {
        const float deadZone = Number(element, "dead-zone-size").value_or(0.1f);
        if (deadZone < 0.0f)
        {
            Fail("dead-zone-size can't be negative.");
        }
        const std::string tooltip = Text(element, "tooltip");
        const bool useTooltipAfter = Flag(element, "use-tooltip-after", false);
        const XmlAttribute* normalized = FindAttribute(element, "norm-values");
        const XmlAttribute* mapped = FindAttribute(element, "mapped-values");
        if ((normalized == nullptr) == (mapped == nullptr))
        {
            KESTAVO_THROW(mPrefix +
                          " magnet-values: needs either norm-values or mapped-values attribute.");
        }
        const std::string list =
            mShared.SubstituteConstants(AttributeText(normalized != nullptr ? normalized : mapped));
        // "0.25,0.5," yields two magnets: the piece after the last comma is empty and ends the
        // loop. An empty list still reaches the evaluator, because start is 0.
        size_t start = 0;
        while (true)
        {
            const size_t comma = list.find(',', start);
            const std::string_view piece = std::string_view(list).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start);
            // A trailing comma adds nothing; any other empty piece is the evaluator's error.
            if (comma == std::string::npos && piece.empty() && start != 0)
            {
                break;
            }
            const double number =
                ArithmeticExpression::Evaluate(piece, mShared.GetDoubleConstants());
            MagnetValue value;
            // Normalized values are taken as slider values and clamped; only mapped ones go
            // through the range and the mirroring of a reversed slider.
            value.value = normalized != nullptr ? std::clamp(static_cast<float>(number), 0.0f, 1.0f)
                                                : mToNormalized(static_cast<float>(number));
            if (!std::isfinite(value.value))
            {
                value.value = 0.0f;
            }
            value.deadZoneSize = deadZone;
            value.tooltip = tooltip;
            value.useTooltipAfter = useTooltipAfter;
            values.push_back(std::move(value));
            if (comma == std::string::npos)
            {
                break;
            }
            start = comma + 1;
        }
    }

private:
    std::string mPrefix;
    DeclarativeUI::SShared& mShared;
    ToNormalized mToNormalized;
    float mRunningValue = 0.0f;
    float mRunningPosition = 0.0f;
};

/** Range zones between the sorted magnets, and one magnet zone of each. */
std::vector<MagnetZone> BuildZonesFromMagnetValues(std::vector<MagnetValue> values)
{
    // The loop below walks upward through the values, so magnets may be listed in any order. The
    // stable sort lets the first listed of equal values make the zone.
    std::stable_sort(values.begin(), values.end(),
                     [](const MagnetValue& a, const MagnetValue& b) { return a.value < b.value; });
    if (!values.empty())
    {
        values.back().useTooltipAfter = true;
    }
    std::vector<MagnetZone> zones;
    float position = 0.0f;
    float previous = 0.0f;
    bool previousFlag = false;
    std::string saved;
    for (const MagnetValue& magnet : values)
    {
        // A magnet at 0, at 1 or at a repeated value creates nothing.
        if (magnet.value == previous || magnet.value == 1.0f)
        {
            continue;
        }
        // One magnet at 0.5 with a dead zone of 0.1 gives the range 0 to 0.5 on positions 0 to
        // 0.5, the magnet on 0.5 to 0.6, and after the loop the range 0.5 to 1 on 0.6 to 1.1. Dead
        // zones thus lengthen the whole drag beyond 1.
        const float rangeEnd = position + (magnet.value - previous);
        // The range before a magnet shows that magnet's tooltip, unless the previous magnet
        // claimed what follows it.
        zones.push_back(MagnetZone{position, rangeEnd, previous, magnet.value, false,
                                   previousFlag ? saved : magnet.tooltip});
        zones.push_back(MagnetZone{rangeEnd, rangeEnd + magnet.deadZoneSize, magnet.value,
                                   magnet.value, true, magnet.tooltip});
        position = rangeEnd + magnet.deadZoneSize;
        previous = magnet.value;
        previousFlag = magnet.useTooltipAfter;
        if (magnet.useTooltipAfter)
        {
            saved = magnet.tooltip;
        }
    }
    // Closes the range up to 1. Without magnets it is the only zone, 0 to 1, with no tooltip.
    if (previous < 1.0f)
    {
        // A last magnet at 1 made no zone, but its tooltip is used here: with "a" at 0.5 and "b"
        // at 1, this range shows "b" unless the first sets use-tooltip-after.
        std::string tooltip = previousFlag     ? saved
                              : values.empty() ? std::string()
                                               : values.back().tooltip;
        zones.push_back(
            MagnetZone{position, position + (1.0f - previous), previous, 1.0f, false, tooltip});
    }
    return zones;
}
} // namespace

int32_t WithMagnetism::PaintedParamId()
{
    return GetSlider()->GetPaintedParamId();
}

void WithMagnetism::SetAttributes(const XmlNode* node, const std::string& componentName,
                                  DeclarativeUI::SShared& shared)
{
    ISlider& slider = *GetSlider();
    const MappingTools::ValueRange& range =
        slider.GetController(slider.GetMainParamId()).GetValueRange();
    // Zones hold slider values: a mapped value is the parameter's, mirrored on a "reverse"
    // slider like every value the slider shows.
    const bool reversed = slider.mReverse;
    ZoneReader reader(componentName, shared,
                      [&range, reversed](float plain)
                      {
                          const float normalized = range.ToNormalized(plain);
                          return reversed ? 1.0f - normalized : normalized;
                      });
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const bool nodeHasZones = FindChildElement(node, "zone") != nullptr;

    std::vector<MagnetZone> zones;
    const auto readMagnets = [&](const XmlNode* owner)
    {
        std::vector<MagnetValue> values;
        DeclarativeUI::BuildArrayNodes(
            owner, shared, "magnet-values",
            [&](const XmlNode* element) { reader.ReadMagnetValues(element, values); },
            kMagnetValuesWalk);
        zones = BuildZonesFromMagnetValues(std::move(values));
    };
    // The node's zones come first and the style's continue from their running value and position,
    // since both use the same reader.
    const auto readZones = [&]
    {
        const auto read = [&](const XmlNode* element) { reader.ReadZone(element, zones); };
        DeclarativeUI::BuildArrayNodes(node, shared, "zone", read, kZoneWalk);
        if (style != nullptr)
        {
            DeclarativeUI::BuildArrayNodes(style, shared, "zone", read, kZoneWalk);
        }
    };
    if (FindChildElement(node, "magnet-values") != nullptr)
    {
        if (nodeHasZones)
        {
            reader.Fail("<zone> and <magnet-values> are exclusive.");
        }
        readMagnets(node);
    }
    else if (style != nullptr && FindChildElement(style, "magnet-values") != nullptr)
    {
        // Zones on the element set aside the style's magnets, and readZones then adds any zones
        // the style has.
        if (nodeHasZones)
        {
            readZones();
        }
        else if (FindChildElement(style, "zone") != nullptr)
        {
            reader.Fail("<zone> and <magnet-values> are exclusive.");
        }
        else
        {
            readMagnets(style);
        }
    }
    else
    {
        readZones();
    }

    // FindZone and the position search take the first match. With equal starts the shorter zone
    // comes first, so a point at 0.5 is found before the range that begins there.
    std::stable_sort(zones.begin(), zones.end(),
                     [](const MagnetZone& a, const MagnetZone& b) {
                         return a.dragFrom < b.dragFrom ||
                                (a.dragFrom == b.dragFrom && a.dragTo < b.dragTo);
                     });
    if (zones.empty())
    {
        reader.Fail("need at least one <zone>.");
    }
    const float normalizeDrag = ReadBoundedFloatAttribute("normalize-drag", node, style,
                                                          shared.GetDoubleConstants(), kMaxFloat)
                                    .value_or(0.0f);
    // Zones that end at 0 (magnets of no length only) have no length to scale.
    const float end = zones.back().dragTo;
    // Stretches all positions so that the last zone ends at normalizeDrag: with an end of 1.25 and
    // 2.5 asked for, a zone on 0.5 to 0.75 moves to 1 to 1.5. Values stay as they are.
    if (normalizeDrag != 0.0f && end > 0.0f)
    {
        const float scale = normalizeDrag / end;
        for (MagnetZone& zone : zones)
        {
            zone.dragFrom *= scale;
            zone.dragTo *= scale;
        }
    }
    // Stored only after the checks, so a throw leaves the earlier zones in place.
    mZones = std::move(zones);
    const bool anyTooltip = std::any_of(
        mZones.begin(), mZones.end(), [](const MagnetZone& zone) { return !zone.tooltip.empty(); });
    slider.mSliderTooltip = !anyTooltip;
}

const MagnetZone* WithMagnetism::FindZone(float value) const
{
    for (const MagnetZone& zone : mZones)
    {
        if (ContainsValue(zone, value))
        {
            return &zone;
        }
    }
    // No zone contains the value: it lies in a gap, or on an end such as 1. With zones 0 to 0.3
    // and 0.6 to 1, the value 0.5 is 0.2 from the first and 0.1 from the second, which wins. The
    // value 1 gets the last zone with a lower start. Null comes back only when there are no zones.
    const MagnetZone* before = nullptr;
    for (const MagnetZone& zone : mZones)
    {
        if (zone.valueFrom < value)
        {
            before = &zone;
        }
        else if (before == nullptr ||
                 std::fabs(zone.valueFrom - value) < std::fabs(value - before->valueTo))
        {
            return &zone;
        }
    }
    return before;
}

ValueDeltaResult WithMagnetism::ApplyValueDelta(float value, float delta, int32_t paramId)
{
    // Zones apply to the painted parameter alone; for another one the result is -1.
    if (paramId != PaintedParamId())
    {
        return {-1.0f, false};
    }
    const MagnetZone* zone = FindZone(value);
    float position = value;
    if (zone != nullptr)
    {
        if (!HasLength(*zone))
        {
            position = zone->dragFrom;
        }
        else if (!IsSingleValue(*zone))
        {
            position = zone->dragFrom + (value - zone->valueFrom) /
                                            (zone->valueTo - zone->valueFrom) *
                                            (zone->dragTo - zone->dragFrom);
        }
        else if ((mAtDragStart || mLeftDragStart) && zone->skipAtDragStart)
        {
            // At the start of a drag the zone's whole length is skipped in the direction of
            // movement. On a magnet at 0.5 (positions 0.5 to 0.6) a delta of 0.02 gives position
            // 0.62, which is the value 0.52, so the slider moves at once.
            position = delta > 0.0f ? zone->dragTo : zone->dragFrom;
        }
        else
        {
            // One value covers many positions, so the middle is assumed. On that same magnet a
            // delta of 0.03 gives position 0.58 and keeps 0.5, while 0.1 gives 0.65 and the value
            // 0.55.
            position = (zone->dragFrom + zone->dragTo) * 0.5f;
        }
    }
    position += delta;
    // Zones ending at 0 have no length to wrap around.
    const float length = mZones.empty() ? 0.0f : mZones.back().dragTo;
    if (GetSlider()->mValueWrap && length > 0.0f)
    {
        // fmod keeps the sign of its input: with a length of 1.1, 1.2 becomes 0.1, and -0.1 stays
        // negative until the length is added, giving 1.
        position = std::fmod(position, length);
        if (position < 0.0f)
        {
            position += length;
        }
    }
    const auto target =
        std::find_if(mZones.begin(), mZones.end(),
                     [position](const MagnetZone& z) { return ContainsPosition(z, position); });
    float result = position;
    if (target != mZones.end())
    {
        result = !HasLength(*target) || IsSingleValue(*target)
                     ? target->valueFrom
                     : target->valueFrom + (position - target->dragFrom) /
                                               (target->dragTo - target->dragFrom) *
                                               (target->valueTo - target->valueFrom);
    }
    return {result, zone != nullptr && zone->skipAtDragStart && mLeftDragStart};
}

bool WithMagnetism::OnMouseEvent(int32_t type, const juce::MouseEvent&, int32_t& paramId)
{
    const int32_t painted = PaintedParamId();
    if (paramId != painted || painted == -1)
    {
        mDragStartValue = -1.0f;
        return false;
    }
    const float value = GetSlider()->GetViewValue(painted);
    if (type == kSliderMouseDown)
    {
        mDragStartValue = value;
        mAtDragStart = true;
        mLeftDragStart = false;
    }
    else if (type == kSliderMouseDrag)
    {
        // mAtDragStart lasts until the value differs from the pressed one. The drag event that
        // first sees the change sets mLeftDragStart, and the next one clears it, so that flag
        // holds for a single drag event.
        if (mAtDragStart && value == mDragStartValue)
        {
            mLeftDragStart = false;
        }
        else
        {
            mLeftDragStart = mAtDragStart;
            mAtDragStart = false;
        }
    }
    return false;
}

bool WithMagnetism::OnMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Inertial events are left alone, so that a flick does not keep stepping after the fingers
    // have lifted.
    if (wheel.isInertial || wheel.deltaY == 0.0f)
    {
        return false;
    }
    // Undoes the system's reversed scrolling, so that up is the same turn of the wheel either way.
    const bool up = (wheel.isReversed ? -wheel.deltaY : wheel.deltaY) > 0.0f;
    ISlider& slider = *GetSlider();
    const int32_t painted = PaintedParamId();
    if (painted == -1)
    {
        return false;
    }
    const float value = slider.GetViewValue(painted);
    const MagnetZone* zone = FindZone(value);
    if (zone == nullptr || !HasLength(*zone))
    {
        return false;
    }
    // Inside a range zone the slider's own wheel moves the value; only its ends step.
    if (!IsSingleValue(*zone) &&
        !((!up && value == zone->valueFrom) || (up && value == zone->valueTo)))
    {
        return false;
    }
    const MagnetZone* target = nullptr;
    float distance = 0.0f;
    for (const MagnetZone& other : mZones)
    {
        if (&other == zone)
        {
            continue;
        }
        const bool candidate = up ? other.dragFrom >= zone->dragTo : other.dragTo <= zone->dragFrom;
        const float gap = up ? other.dragFrom - zone->dragTo : zone->dragFrom - other.dragTo;
        if (candidate && (target == nullptr || gap < distance))
        {
            target = &other;
            distance = gap;
        }
    }
    if (target == nullptr)
    {
        // Consumed at the last zone in this direction, so the slider's own wheel handling does not
        // move the value either.
        return true;
    }
    const float next = up ? target->valueFrom : target->valueTo;
    // From a magnet at 0.25 straight to one at 0.5 this steps. Towards a range behind the magnet
    // it does not, as that range starts at the magnet's own value; false then leaves the movement
    // to the slider's wheel.
    if (up ? next > value : next < value)
    {
        slider.SetMainNormalizedValue(next);
        return true;
    }
    return false;
}

// Replaces each {expression} or {expression:decimals} by its number; "{mval:2}" prints mval with
// two decimals. An unclosed brace stays as text, and a failing evaluation is the caller's to
// catch.
std::string WithMagnetism::FillTooltip(const std::string& text, double nval, double zval,
                                       double mval)
{
    const std::map<std::string, double, std::less<>> variables{
        {"nval", nval}, {"zval", zval}, {"mval", mval}};
    std::string filled = text;
    size_t from = 0;
    while (true)
    {
        const size_t open = filled.find('{', from);
        if (open == std::string::npos)
        {
            break;
        }
        const size_t close = filled.find('}', open);
        if (close == std::string::npos)
        {
            break;
        }
        const size_t colon = filled.find(':', open);
        size_t expressionEnd = close;
        int decimals = -1;
        if (colon != std::string::npos && colon < close)
        {
            expressionEnd = colon;
            // Digits right after the colon set the decimals; anything else is automatic.
            int parsed = 0;
            const char* first = filled.data() + colon + 1;
            const auto [end, error] = std::from_chars(first, filled.data() + close, parsed);
            // A 20 is cut to 15, and a number too large for int sets the error and leaves -1, the
            // automatic form.
            if (error == std::errc() && end != first && parsed >= 0)
            {
                decimals = std::min(parsed, kMaxTooltipDecimals);
            }
        }
        const std::string_view expression =
            std::string_view(filled).substr(open + 1, expressionEnd - open - 1);
        const std::string value =
            FloatToString(ArithmeticExpression::Evaluate(expression, variables), decimals);
        filled.replace(open, close - open + 1, value);
        // Continues behind the inserted text, which is thus not searched for braces.
        from = open + value.size();
    }
    return filled;
}

void WithMagnetism::GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list)
{
    // Without a template the slider's own records stand, as the composition made them.
    ISlider& slider = *GetSlider();
    const int32_t painted = PaintedParamId();
    if (painted == -1)
    {
        return;
    }
    const float value = slider.GetViewValue(painted);
    const MagnetZone* zone = FindZone(value);
    if (zone == nullptr || zone->tooltip.empty())
    {
        return;
    }
    // zval is how far the value has come through the zone: 0.6 in a range of 0.5 to 1 gives 0.2. A
    // single value has no span to divide by and counts as 1.
    const double zoneValue = IsSingleValue(*zone)
                                 ? 1.0
                                 : (static_cast<double>(value) - zone->valueFrom) /
                                       (static_cast<double>(zone->valueTo) - zone->valueFrom);
    std::string text;
    try
    {
        text = FillTooltip(zone->tooltip, value, zoneValue, slider.GetDisplayedValue(painted));
    }
    catch (const CException& error)
    {
        // A template that fails to evaluate adds no record, and its exception does not reach the
        // caller.
        CLog::Log(kGui, LogLevel::Error, error.what(), "Failed to evaluate expression ",
                  zone->tooltip);
        return;
    }
    DeclarativeUI::ControlledParamInfo record;
    record.mParamId = painted;
    record.mTitle = slider.GetParamTitle(-1);
    record.mValueText = std::move(text);
    record.mColour = slider.GetTooltipColour();
    record.mFlags = 0;
    list.push_back(std::move(record));
}
} // namespace Kestavo::JuceKestavoLib
