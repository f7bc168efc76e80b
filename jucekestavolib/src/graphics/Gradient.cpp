/*
 * Reads gradient settings from XML attributes or attribute-list values, writes them back as text,
 * and turns them into a JUCE gradient for a given rectangle and base colour. Both input routes
 * share the same parsers: the XML route resolves constants through its context, while the
 * attribute setters pass no context and accept literal values. The parsed state is a direction in
 * fractions of the rectangle plus stops, size, mirror and type, so nothing depends on pixels until
 * ToColourGradient runs. That conversion applies size and mirror and brings the stop positions
 * into the range JUCE accepts. Malformed text throws rather than falling back to a default.
 */
#include "graphics/Gradient.h"

#include "CException.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "math/ArithmeticExpression.h"
#include "math/FloatToString.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// HasGradientAttributes tests just these names. An attribute that ReadAttributes reads but that is
// absent here would be ignored by ReadFromXML whenever it stands alone on an element.
constexpr std::string_view kGradientNames[] = {"gradient-color",  "gradient-direction",
                                               "gradient-size",   "gradient-type",
                                               "mirror-gradient", "radial-gradient"};

// A static map lets callers hold a reference to it, so ParseGradientAttribute can choose between
// this and the context's map without copying either.
const DoubleConstantMap& NoConstants()
{
    static const DoubleConstantMap empty;
    return empty;
}

std::string GradientNodeName(const XmlNode* element)
{
    return element != nullptr ? std::string(element->name(), element->name_size()) : std::string();
}

// A double that a float can hold, else nothing.
std::optional<float> ToFiniteFloat(double value)
{
    // The negated comparison also rejects NaN, for which every ordered comparison is false. A
    // value such as 1e39 is finite as a double but beyond the float range, so it is rejected as
    // well.
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
    {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

juce::Colour ParseStopColour(std::string_view text, const DeclarativeUI::BasicShared* context)
{
    if (context != nullptr)
    {
        return ParseColourValue(*context, text);
    }
    return ParseColourTextOrThrow(text);
}

// Empty pieces are dropped, so "a;;b;" gives "a" and "b". The views point into the caller's text,
// which must outlive them.
std::vector<std::string_view> Tokens(std::string_view text, char separator)
{
    std::vector<std::string_view> tokens;
    size_t start = 0;
    while (start <= text.size())
    {
        // Without a further separator, find returns npos and the minimum turns it into the text
        // length. The last piece is then taken, and start moves past the end to finish the loop.
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
        {
            tokens.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return tokens;
}

// The fallback applies only when the attribute is absent from both element and style, and it is
// returned without constant resolution.
std::string ReadResolvedText(std::string_view name, std::string_view prefix, const XmlNode* element,
                             const XmlNode* style, const DeclarativeUI::BasicShared& context,
                             std::string_view fallback)
{
    const XmlAttribute* attribute = GetAttributeTextFromNodeOrStyle(name, prefix, element, style);
    if (attribute == nullptr)
    {
        return std::string(fallback);
    }
    return context.ResolveConstant(std::string_view(attribute->value(), attribute->value_size()));
}

// An absent attribute reads as false, so a switch has to be written out to be on.
bool ReadSwitch(std::string_view name, std::string_view prefix, const XmlNode* element,
                const XmlNode* style, const DeclarativeUI::BasicShared& context)
{
    const XmlAttribute* attribute = GetAttributeTextFromNodeOrStyle(name, prefix, element, style);
    if (attribute == nullptr)
    {
        return false;
    }
    return GetAttributeValue(attribute, GradientNodeName(element), context.GetDoubleConstants());
}

std::string SixDecimals(float value)
{
    return FormatFixed(static_cast<double>(value), 6);
}

std::string UpperHex(juce::Colour colour)
{
    // Eight hexadecimal digits and the terminating zero; %08X keeps the leading zeros of a
    // transparent colour.
    char text[9];
    std::snprintf(text, sizeof(text), "%08X", static_cast<unsigned>(colour.getARGB()));
    return text;
}
} // namespace

// One object built on the first call and shared by all callers, so the returned reference stays
// valid between calls.
const Gradient& Gradient::Default()
{
    static const Gradient gradient;
    return gradient;
}

void Gradient::ReadAttributes(const XmlNode* element, const XmlNode* style,
                              const DeclarativeUI::BasicShared& context,
                              std::string_view componentName, std::string_view prefix)
{
    // Colour constants are a table of their own: references the text constants do not hold
    // stay as written for the colour syntax to find.
    const XmlAttribute* colours =
        GetAttributeTextFromNodeOrStyle("gradient-color", prefix, element, style);
    // A missing attribute becomes an empty text, which parses to no stops and so clears earlier
    // ones. The temporary string lives until the end of this statement, and the parsed stops hold
    // no views into it.
    mStops = ParseGradientAttribute(colours != nullptr
                                        ? context.SubstituteConstantsTolerant(std::string_view(
                                              colours->value(), colours->value_size()))
                                        : std::string(),
                                    &context);
    mSize =
        ReadBoundedFloatAttribute("gradient-size", prefix, element, style,
                                  context.GetDoubleConstants(), std::numeric_limits<float>::max())
            .value_or(1.0f);
    mMirror = ReadSwitch("mirror-gradient", prefix, element, style, context);
    // Constants are resolved in the text beforehand because ParseGradientDirection evaluates its
    // numbers without a constant table. A missing attribute reads as "down", giving (0, 0) to (0,
    // 1).
    const auto direction = ParseGradientDirection(
        ReadResolvedText("gradient-direction", prefix, element, style, context, "down"),
        componentName);
    mX0 = direction[0];
    mY0 = direction[1];
    mX1 = direction[2];
    mY1 = direction[3];
    const std::string type = ReadResolvedText("gradient-type", prefix, element, style, context, "");
    // A non-empty gradient-type takes precedence: the branch returns before radial-gradient is
    // looked at. That switch can choose only between linear and radial.
    if (!type.empty())
    {
        if (type == "linear")
        {
            mType = 0;
        }
        else if (type == "radial")
        {
            mType = 1;
        }
        else if (type == "angular")
        {
            mType = 2;
        }
        else
        {
            KESTAVO_THROW("Unknown gradient-type value. Authorized values are: linear, radial & "
                          "angular.");
        }
        return;
    }
    mType = ReadSwitch("radial-gradient", prefix, element, style, context) ? 1 : 0;
}

std::optional<Gradient> Gradient::ReadFromXML(const XmlNode* element, const XmlNode* style,
                                              const DeclarativeUI::BasicShared& context,
                                              std::string_view prefix)
{
    // The test comes first so that callers can tell "no gradient given" from a gradient whose
    // attributes happen to spell out the defaults.
    if (!HasGradientAttributes(element, style, prefix))
    {
        return std::nullopt;
    }
    Gradient gradient;
    gradient.ReadAttributes(element, style, context, "", prefix);
    return gradient;
}

// Numbers are compared exactly, without a tolerance. The stop counts must match before the loop
// below may index both lists with the same i.
bool Gradient::Differs(const Gradient& other) const
{
    if (mX0 != other.mX0 || mY0 != other.mY0 || mX1 != other.mX1 || mY1 != other.mY1 ||
        mSize != other.mSize || mMirror != other.mMirror || mType != other.mType)
    {
        return true;
    }
    if (mStops.size() != other.mStops.size())
    {
        return true;
    }
    // The position of a lone stop has no effect on painting, since ToColourGradient always places
    // its colour at 1. Two gradients that differ only there look the same.
    if (mStops.size() == 1)
    {
        return mStops[0].mColour != other.mStops[0].mColour;
    }
    for (size_t i = 0; i < mStops.size(); ++i)
    {
        if (mStops[i].mPosition != other.mStops[i].mPosition ||
            mStops[i].mColour != other.mStops[i].mColour)
        {
            return true;
        }
    }
    return false;
}

ColourGradientFill Gradient::ToColourGradient(juce::Rectangle<float> rectangle,
                                              juce::Colour base) const
{
    std::vector<GradientStop> stops;
    // Without stops the base colour is shaded around itself: brightness 0.5 gives 0.45 at the
    // start and 0.55 at the end. Full brightness gives 0.9 and 1.0, because the upper value is
    // capped. Hue, saturation and alpha stay as they are.
    if (mStops.empty())
    {
        const float hue = base.getHue();
        const float saturation = base.getSaturation();
        const float brightness = base.getBrightness();
        const float alpha = base.getFloatAlpha();
        stops.push_back({0.0f, juce::Colour::fromHSV(hue, saturation,
                                                     std::min(1.0f, brightness * 0.9f), alpha)});
        stops.push_back({1.0f, juce::Colour::fromHSV(hue, saturation,
                                                     std::min(1.0f, brightness * 1.1f), alpha)});
    }
    else if (mStops.size() == 1)
    {
        stops.push_back({0.0f, base});
        stops.push_back({1.0f, mStops[0].mColour});
    }
    else
    {
        stops = mStops;
    }

    // The fractions are scaled by the rectangle and offset by its origin. For a rectangle at (10,
    // 20) of size 100 x 50, "down" gives p1 = (10, 20) and p2 = (10, 70).
    juce::Point<float> p1(rectangle.getX() + rectangle.getWidth() * mX0,
                          rectangle.getY() + rectangle.getHeight() * mY0);
    const juce::Point<float> p2(rectangle.getX() + rectangle.getWidth() * mX1,
                                rectangle.getY() + rectangle.getHeight() * mY1);
    if (!mMirror)
    {
        // Point 2 stays fixed and point 1 moves towards it. With p1 at y = 0, p2 at y = 100 and
        // size 0.5, p1 moves to y = 50, so the colours change over the second half only. Size 1
        // changes nothing.
        p1 = p2 - (p2 - p1) * mSize;
    }
    else
    {
        // Point 1 is reflected away from point 2, which makes the old point 1 the middle of the
        // new line: y = 0 and y = 100 become y = -100 and y = 100.
        p1 = p1 - (p2 - p1);
        std::vector<GradientStop> mirrored;
        // The reverse order matters: the stop at 1 gets share 0 and is added first. Were it added
        // later, it would replace a colour already in the gradient, because JUCE overwrites the
        // first entry when adding at 0.
        for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop)
        {
            // Each stop lands twice, symmetrically around 0.5. With size 1, red at 0 and blue at 1
            // become blue at 0 and 1 and red at 0.5. With size 0.5, red goes to 0.25 and 0.75 and
            // the stretch between stays red, so size keeps its meaning of how much of the way
            // changes colour.
            const float share = (1.0f - stop->mPosition) * mSize / 2.0f;
            mirrored.push_back({share, stop->mColour});
            mirrored.push_back({1.0f - share, stop->mColour});
        }
        stops = std::move(mirrored);
    }

    ColourGradientFill fill;
    // Any number other than 1 or 2 paints as linear. This matters because the gradient-type setter
    // stores whatever integer it is given.
    fill.mKind = mType == 1   ? GradientType::Radial
                 : mType == 2 ? GradientType::Angular
                              : GradientType::Linear;
    juce::ColourGradient& gradient = fill.mGradient;
    gradient.point1 = p1;
    gradient.point2 = p2;
    // JUCE's flag cannot express an angular gradient and stays false for it, so painting code has
    // to look at mKind to tell angular from linear.
    gradient.isRadial = fill.mKind == GradientType::Radial;
    // Positions can leave the range when mirroring with a large size: size 3 puts a stop at 0 on
    // 1.5 and -0.5. NaN needs its own test because std::clamp passes it through; it arises from an
    // infinite size, where a stop at 1 computes 0 times infinity.
    for (const GradientStop& stop : stops)
    {
        // JUCE keeps positions inside 0..1 (0 replaces the first colour).
        const double position =
            std::isnan(stop.mPosition) ? 0.0 : std::clamp<double>(stop.mPosition, 0.0, 1.0);
        gradient.addColour(position, stop.mColour);
    }
    // JUCE needs a first colour at 0 and at least two colours.
    if (gradient.getNumColours() > 0 && gradient.getColourPosition(0) > 0.0)
    {
        gradient.addColour(0.0, gradient.getColour(0));
    }
    if (gradient.getNumColours() == 1)
    {
        // Repeating the colour at the far end gives a uniform fill.
        gradient.addColour(1.0, gradient.getColour(0));
    }
    return fill;
}

// Keywords are not restored: "down" comes back as "0.000000,0.000000,0.000000,1.000000", a form
// that ParseGradientDirection accepts again.
std::string Gradient::DirectionToText() const
{
    return SixDecimals(mX0) + "," + SixDecimals(mY0) + "," + SixDecimals(mX1) + "," +
           SixDecimals(mY1);
}

// Only presence counts; the values are not parsed or checked here.
bool HasGradientAttributes(const XmlNode* element, const XmlNode* style, std::string_view prefix)
{
    for (const std::string_view name : kGradientNames)
    {
        if (GetAttributeTextFromNodeOrStyle(name, prefix, element, style) != nullptr)
        {
            return true;
        }
    }
    return false;
}

std::vector<GradientStop> ParseGradientAttribute(std::string_view text,
                                                 const DeclarativeUI::BasicShared* context)
{
    if (text.empty())
    {
        return {};
    }
    // The semicolon alone decides the form. A text without one goes whole to the colour parser,
    // while "red;" is taken as a stop list and fails because its single token has no comma.
    if (text.find(';') == std::string_view::npos)
    {
        return {{1.0f, ParseStopColour(text, context)}};
    }
    const DoubleConstantMap& constants =
        context != nullptr ? context->GetDoubleConstants() : NoConstants();
    static constexpr const char* kMalformed =
        "gradient-color attribute malformed. You must define at least 2 positions & colors. "
        "First position must be 0.0 and last one must be 1.0.";
    std::vector<GradientStop> stops;
    for (const std::string_view token : Tokens(text, ';'))
    {
        // The split is at the first comma, so a position expression cannot contain one, whereas
        // any later commas are left to the colour parser. For example, "0.25*2,red" gives position
        // 0.5 and the colour text "red".
        const size_t comma = token.find(',');
        if (comma == std::string_view::npos)
        {
            KESTAVO_THROW("Bad syntax for gradient-color attribute. Expected "
                          "\"rel_pos,color;rel_pos,color;...\"");
        }
        const auto position =
            ToFiniteFloat(ArithmeticExpression::Evaluate(token.substr(0, comma), constants));
        if (!position)
        {
            KESTAVO_THROW(kMalformed);
        }
        stops.push_back({*position, ParseStopColour(token.substr(comma + 1), context)});
    }
    // The size test must come first, since a text such as ";" yields no stops and front() or
    // back() on an empty vector is undefined. Only the end positions are checked. Those between
    // keep their written order here; ToColourGradient clamps them and JUCE inserts them by
    // position.
    if (stops.size() < 2 || stops.front().mPosition != 0.0f || stops.back().mPosition != 1.0f)
    {
        KESTAVO_THROW(kMalformed);
    }
    return stops;
}

// Keywords must match exactly, in lower case and without spaces. They name the side the gradient
// runs towards, so "up" starts at the bottom edge (y = 1) and ends at the top (y = 0).
std::array<float, 4> ParseGradientDirection(std::string_view text, std::string_view componentName)
{
    if (text == "up")
    {
        return {0.0f, 1.0f, 0.0f, 0.0f};
    }
    if (text == "down")
    {
        return {0.0f, 0.0f, 0.0f, 1.0f};
    }
    if (text == "left")
    {
        return {1.0f, 0.0f, 0.0f, 0.0f};
    }
    if (text == "right")
    {
        return {0.0f, 0.0f, 1.0f, 0.0f};
    }
    const std::vector<std::string_view> tokens = Tokens(text, ',');
    if (tokens.size() != 4)
    {
        KESTAVO_THROW("[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for "
                      "component " +
                      std::string(componentName));
    }
    std::array<float, 4> values{};
    for (size_t i = 0; i < 4; ++i)
    {
        // No constants are available here, so a caller with named constants must substitute them
        // first, as ReadAttributes does. Values outside 0..1 are accepted and place the point
        // outside the rectangle.
        const auto value = ToFiniteFloat(ArithmeticExpression::Evaluate(tokens[i], NoConstants()));
        if (!value)
        {
            KESTAVO_THROW("[Gradient] GradientDirection coordinates must be finite numbers for "
                          "component " +
                          std::string(componentName));
        }
        values[i] = *value;
    }
    return values;
}

std::string GradientColoursToText(const std::vector<GradientStop>& stops)
{
    if (stops.empty())
    {
        return {};
    }
    // The position of a lone stop is left out because ParseGradientAttribute reads a bare colour
    // back as a stop at 1.
    if (stops.size() == 1)
    {
        return UpperHex(stops[0].mColour);
    }
    std::string text;
    for (const GradientStop& stop : stops)
    {
        if (!text.empty())
        {
            text += ';';
        }
        // Positions are rounded to six decimals, so one third is written as 0.333333 and does not
        // read back as exactly the same float.
        text += SixDecimals(stop.mPosition) + "," + UpperHex(stop.mColour);
    }
    return text;
}

// The lambdas capture their own copies of read and change, so the entries stay usable after this
// call returns. Each setter converts its value before calling change: change may give the holder
// its own gradient, and a conversion that throws must not have caused that.
void AddGradientAttributes(AttributeList& list, std::string_view prefix,
                           std::function<const Gradient&(const AttributesHolder&)> read,
                           std::function<Gradient&(AttributesHolder&)> change)
{
    const std::string p(prefix);
    list.SetEntry(p + "gradient-size",
                  {AttributeType::Double,
                   AttributeValue(1.0),
                   [read](const AttributesHolder& holder)
                   { return AttributeValue(double(read(holder).mSize)); },
                   [change](AttributesHolder& holder, const AttributeValue& value)
                   {
                       const float size = value.ToFloat();
                       change(holder).mSize = size;
                   },
                   {},
                   0});
    list.SetEntry(p + "gradient-type",
                  {AttributeType::Int,
                   AttributeValue(0),
                   [read](const AttributesHolder& holder)
                   { return AttributeValue(int64_t(read(holder).mType)); },
                   [change](AttributesHolder& holder, const AttributeValue& value)
                   {
                       // The number is stored without a range check, unlike the XML route, which
                       // rejects unknown type names.
                       const int32_t type = value.ToInt();
                       change(holder).mType = type;
                   },
                   {},
                   0});
    list.SetEntry(p + "mirror-gradient",
                  {AttributeType::Bool,
                   AttributeValue(false),
                   [read](const AttributesHolder& holder)
                   { return AttributeValue(read(holder).mMirror); },
                   [change](AttributesHolder& holder, const AttributeValue& value)
                   {
                       const bool mirror = value.ToBool();
                       change(holder).mMirror = mirror;
                   },
                   {},
                   0});
    list.SetEntry(p + "gradient-color",
                  {AttributeType::String,
                   AttributeValue(std::string()),
                   [read](const AttributesHolder& holder)
                   { return AttributeValue(GradientColoursToText(read(holder).mStops)); },
                   [change](AttributesHolder& holder, const AttributeValue& value)
                   {
                       // With a null context the text may hold only literal numbers and plain
                       // colour texts. A malformed list throws here, before the holder is touched.
                       std::vector<GradientStop> stops =
                           ParseGradientAttribute(value.ToStringView(), nullptr);
                       change(holder).mStops = std::move(stops);
                   },
                   {},
                   0});
    list.SetEntry(p + "gradient-direction",
                  {AttributeType::String,
                   AttributeValue(std::string("down")),
                   [read](const AttributesHolder& holder)
                   { return AttributeValue(read(holder).DirectionToText()); },
                   [change](AttributesHolder& holder, const AttributeValue& value)
                   {
                       // All four coordinates are parsed before the first is assigned, so a bad
                       // text cannot leave a half-changed direction.
                       const auto direction = ParseGradientDirection(value.ToStringView(), "");
                       Gradient& gradient = change(holder);
                       gradient.mX0 = direction[0];
                       gradient.mY0 = direction[1];
                       gradient.mX1 = direction[2];
                       gradient.mY1 = direction[3];
                   },
                   {},
                   0});
}
} // namespace Kestavo::JuceKestavoLib
