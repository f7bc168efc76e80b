/*
 * Turns named colours and measures from an XML constants file into the panel, cheek and key
 * pictures, drawn in code and written as PNG files. Constants keeps each value as text and works
 * it out on request; a measure may be an expression over other measures, which ExpressionReader
 * parses, calling back into Constants for each name. MakePictures fetches every constant before it
 * draws, and WriteAllPictures repeats that for each size folder, drawing at that folder's scale
 * instead of resizing. Load must succeed before anything else is asked. Failures travel up as
 * false with the reason in the error string.
 */
#include "GuiAssetGenerator.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace Veltrane::GuiAssets
{
namespace
{
// Limit on how far one measure may refer to another. Evaluate starts at depth 0 and refuses depth
// 65, so a measure that leads back to itself ends in an error instead of endless recursion.
constexpr int kMaxDepth = 64;

// A small recursive-descent reader for the measures' expressions: numbers, names of other
// measures, + - * / and parentheses.
class ExpressionReader
{
public:
    using Lookup = std::function<bool(const std::string&, double&, std::string&)>;

    // The text is held by reference, so it must outlive the reader. Evaluate passes the string
    // stored in its map, which stays unchanged while the reader runs.
    ExpressionReader(const std::string& text, Lookup lookup)
        : mText(text)
        , mLookup(std::move(lookup))
    {
    }

    // One reader serves one Read: the position starts at 0 and is not reset. The result in out
    // counts only when true is returned, as a failed parse can leave a partial value there.
    bool Read(double& out, std::string& error)
    {
        if (!Sum(out, error))
        {
            return false;
        }
        SkipSpace();
        // Sum stops without complaint at the first character it cannot use, so leftovers have to
        // be caught here. Without this test "12 px" would pass as 12.
        if (mPos != mText.size())
        {
            error = "bad expression '" + mText + "'";
            return false;
        }
        return true;
    }

private:
    void SkipSpace()
    {
        // The cast matters here and in Factor: the character tests of <cctype> are undefined for
        // negative values, which a plain char can hold for bytes above 127.
        while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos])) != 0)
        {
            ++mPos;
        }
    }

    // Lowest precedence level. It folds from left to right into out, so "10 - 4 - 3" gives 6, then
    // 3. Each operand is a whole Product, which makes "2 + 3 * 4" come out as 14.
    bool Sum(double& out, std::string& error)
    {
        if (!Product(out, error))
        {
            return false;
        }
        for (;;)
        {
            SkipSpace();
            if (mPos >= mText.size() || (mText[mPos] != '+' && mText[mPos] != '-'))
            {
                // Not an error: the character may be the closing parenthesis that Factor waits
                // for, or a leftover that Read will refuse.
                return true;
            }
            const char op = mText[mPos++];
            double rhs = 0.0;
            if (!Product(rhs, error))
            {
                return false;
            }
            out = op == '+' ? out + rhs : out - rhs;
        }
    }

    // Middle level, also folded from the left: "12 / 3 * 2" is 8, not 2.
    bool Product(double& out, std::string& error)
    {
        if (!Factor(out, error))
        {
            return false;
        }
        for (;;)
        {
            SkipSpace();
            if (mPos >= mText.size() || (mText[mPos] != '*' && mText[mPos] != '/'))
            {
                return true;
            }
            const char op = mText[mPos++];
            double rhs = 0.0;
            if (!Factor(rhs, error))
            {
                return false;
            }
            // Refused on the spot because the finite check in Evaluate sees only the end result:
            // "5 + 1 / (1 / 0)" would otherwise pass through infinity and come out as 5.
            if (op == '/' && rhs == 0.0)
            {
                error = "division by zero in '" + mText + "'";
                return false;
            }
            out = op == '*' ? out * rhs : out / rhs;
        }
    }

    // Highest level: a signed factor, a parenthesised sum, a number or a name. On success the
    // position stands just behind what was read; the callers skip any space that follows.
    bool Factor(double& out, std::string& error)
    {
        SkipSpace();
        if (mPos >= mText.size())
        {
            error = "bad expression '" + mText + "'";
            return false;
        }
        const char c = mText[mPos];
        if (c == '-')
        {
            ++mPos;
            // The sign applies to the next factor alone and may repeat: "-2 * 3" is (-2) * 3, "4 -
            // -1" is 5 and "--2" is 2.
            if (!Factor(out, error))
            {
                return false;
            }
            out = -out;
            return true;
        }
        if (c == '(')
        {
            ++mPos;
            if (!Sum(out, error))
            {
                return false;
            }
            SkipSpace();
            if (mPos >= mText.size() || mText[mPos] != ')')
            {
                error = "bad expression '" + mText + "'";
                return false;
            }
            ++mPos;
            return true;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.')
        {
            // Only digits and points are collected, so there is no exponent form: "1e3" reads as
            // 1, and the remaining "e3" makes Read fail.
            const size_t start = mPos;
            while (
                mPos < mText.size() &&
                (std::isdigit(static_cast<unsigned char>(mText[mPos])) != 0 || mText[mPos] == '.'))
            {
                ++mPos;
            }
            out = juce::String(mText.substr(start, mPos - start)).getDoubleValue();
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_')
        {
            const size_t start = mPos;
            while (
                mPos < mText.size() &&
                (std::isalnum(static_cast<unsigned char>(mText[mPos])) != 0 || mText[mPos] == '_'))
            {
                ++mPos;
            }
            // A name holds letters, digits and underscores, so "A-B" is a subtraction of two
            // names. The lookup fills out or error itself, and its verdict is passed on unchanged.
            return mLookup(mText.substr(start, mPos - start), out, error);
        }
        error = "bad expression '" + mText + "'";
        return false;
    }

    const std::string& mText;
    Lookup mLookup;
    size_t mPos = 0;
};

// Seeded noise in about -1 ... 1 with a bell-like spread (sum of three uniforms).
float Noise(juce::Random& random)
{
    // Three draws add up to 0 ... 3 with a mean of 1.5, hence the shift and the division. Each
    // call advances the generator by three steps, so adding or moving a call changes all the noise
    // after it.
    return (random.nextFloat() + random.nextFloat() + random.nextFloat() - 1.5f) / 1.5f;
}

// Rounds, then clamps to a byte. Without the clamp, a bright channel pushed to 260 would wrap to 4
// and show as a dark speck.
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(juce::jlimit(0, 255, static_cast<int>(std::lround(v))));
}

// Converts a measure to whole pixels, at least one: 0.3 at scale 1 rounds to 0 and becomes 1,
// since an image needs a positive width and height.
int Scaled(double measure, double scale)
{
    return std::max(1, juce::roundToInt(measure * scale));
}

// Brushed graphite: long horizontal streaks that fade in and out along the row, fine grain and
// a faint sheen, centred on the base colour so the panel's mean stays that colour.
juce::Image MakePanel(juce::Colour base, int width, int height, double scale)
{
    // A fixed seed makes repeated runs give the same panel for the same size, scale and colour.
    // The random values for the rows are drawn before the grain, so a different height yields
    // different streaks and grain.
    juce::Random random(0x7061'6e65'6cLL);
    std::vector<float> field(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<float> rowA(static_cast<size_t>(height));
    std::vector<float> rowB(static_cast<size_t>(height));
    std::vector<float> phase(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        // Each pixel row has two brightness levels, up to about 3.2 steps either way, and a phase
        // of its own, so neighbouring rows do not fade in step.
        rowA[static_cast<size_t>(y)] = Noise(random) * 3.2f;
        rowB[static_cast<size_t>(y)] = Noise(random) * 3.2f;
        phase[static_cast<size_t>(y)] = random.nextFloat() * juce::MathConstants<float>::twoPi;
    }
    // The length of one fade grows with the scale, 900 pixels at scale 1 and 1800 at scale 2, so
    // the streaks keep their proportion to the panel.
    const float period = static_cast<float>(900.0 * scale);
    // Summed in double: a float total over a large panel would lose the small values added late.
    double sum = 0.0;
    for (int y = 0; y < height; ++y)
    {
        const auto row = static_cast<size_t>(y);
        const float v = static_cast<float>(y) / static_cast<float>(height);
        for (int x = 0; x < width; ++x)
        {
            const float u = static_cast<float>(x) / static_cast<float>(width);
            const float t = 0.5f + 0.5f * std::sin(static_cast<float>(x) *
                                                       juce::MathConstants<float>::twoPi / period +
                                                   phase[row]);
            // t swings between 0 and 1 along the row: at 0 the streak is rowA, at 1 it is rowB, at
            // 0.5 their average.
            const float streak = rowA[row] * (1.0f - t) + rowB[row] * t;
            // u and v are fractions of the panel, so the sheen peaks at 35% across and 40% down at
            // any scale.
            const float sheen = 1.2f * std::cos((u - 0.35f) * 3.0f) * std::cos((v - 0.4f) * 2.0f);
            const float value = streak + Noise(random) * 1.6f + sheen;
            field[row * static_cast<size_t>(width) + static_cast<size_t>(x)] = value;
            sum += value;
        }
    }
    // The mean is known only after the last pixel, which is why the values are kept in a field
    // first and turned into colours in a second pass.
    const auto mean = static_cast<float>(sum / static_cast<double>(field.size()));

    // Left uncleared, as the loops below set every pixel.
    juce::Image image(juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // These offsets average zero over the whole panel, so even the stronger blue factor
            // widens the blue swing without moving its average, rounding and clamping aside.
            const float d = field[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                  static_cast<size_t>(x)] -
                            mean;
            // A touch more in blue: graphite is cool, not neutral grey.
            data.setPixelColour(x, y,
                                juce::Colour(ToByte(base.getRed() + d), ToByte(base.getGreen() + d),
                                             ToByte(base.getBlue() + d * 1.1f)));
        }
    }
    return image;
}

// A wooden cheek: vertical grain with slow waves, darker growth rings, fine pores and a rounded
// edge shading across its width.
juce::Image MakeCheek(juce::Colour wood, int width, int height, double scale, int64_t seed,
                      bool mirrored)
{
    juce::Random random(seed);
    const int ringCount = 7;
    float ringOffset[ringCount];
    float ringWave[ringCount];
    for (int i = 0; i < ringCount; ++i)
    {
        // A ring's offset is its place across the cheek as a fraction of the width; the second
        // value shifts its waves, so the rings do not bend together.
        ringOffset[i] = random.nextFloat();
        ringWave[i] = random.nextFloat() * juce::MathConstants<float>::twoPi;
    }
    juce::Image image(juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    const auto s = static_cast<float>(scale);
    for (int y = 0; y < height; ++y)
    {
        const float fy = static_cast<float>(y);
        for (int x = 0; x < width; ++x)
        {
            // Sampled at pixel centres, so mirroring is symmetric: with a width of 10, the first
            // pixel is at 0.05 and the last at 0.95.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            // Mirrored, the whole pattern runs from right to left, edge shading included. The
            // cheeks are still not exact reflections, as MakePictures gives each its own seed.
            const float across = mirrored ? 1.0f - u : u;
            float grain = 0.0f;
            for (int i = 0; i < ringCount; ++i)
            {
                // The ring's centre at this height. The two waves move it by at most 0.11 of the
                // width, and their lengths follow the scale.
                const float centre = ringOffset[i] +
                                     0.08f * std::sin(fy / (260.0f * s) + ringWave[i]) +
                                     0.03f * std::sin(fy / (61.0f * s) + ringWave[i] * 2.0f);
                // The distance from the centre in units of 2.2 scaled pixels, so a ring line keeps
                // its thickness however wide the cheek is.
                const float d = (across - centre) * static_cast<float>(width) / (2.2f * s);
                // On the centre a ring adds 1, one unit away about 0.37, two units away about
                // 0.02. Overlapping rings can add up to more than 1.
                grain += std::exp(-d * d);
            }
            const float fibre = 0.5f + 0.5f * std::sin((across * 9.0f + fy / (37.0f * s)) * 3.1f);
            // Light from the top left: the outer edge rolls off darker, the inner edge less.
            const float edge =
                0.72f + 0.28f * std::sin(juce::MathConstants<float>::pi * std::pow(across, 0.8f));
            // The grain is capped at 1, so crossing rings darken the wood by no more than 22%. The
            // product can slightly exceed 1 (up to about 1.035), which ToByte absorbs for bright
            // colours.
            const float shade = edge * (1.0f - 0.22f * std::min(1.0f, grain)) *
                                (0.96f + 0.04f * fibre) * (1.0f + 0.035f * Noise(random));
            data.setPixelColour(x, y,
                                juce::Colour(ToByte(wood.getRed() * shade),
                                             ToByte(wood.getGreen() * shade),
                                             ToByte(wood.getBlue() * shade)));
        }
    }
    return image;
}

// Only the two bottom corners are rounded; the top ones, at the key bed, stay square.
juce::Path KeyOutline(juce::Rectangle<float> bounds, float radius)
{
    juce::Path path;
    path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                             radius, radius, false, false, true, true);
    return path;
}

// An ivory-coloured key: the body lit from the front, a shadow under the key bed's lip at the
// top and a front lip at the bottom. Pressed, the key sinks: the top shadow grows, the lip
// shrinks and the whole key catches less light.
juce::Image MakeWhiteKey(juce::Colour body, juce::Colour edge, int width, int height, double scale,
                         bool down)
{
    // Cleared to transparent, so the corners outside the rounded outline let the background show
    // through. The layers go on in order: body, side shading, lip and, last, the edge line.
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    const auto s = static_cast<float>(scale);
    const juce::Rectangle<float> bounds(0.0f, 0.0f, static_cast<float>(width),
                                        static_cast<float>(height));
    const juce::Colour lit = down ? body.darker(0.16f) : body;
    const juce::Path outline = KeyOutline(bounds, 8.0f * s);
    // Most of the key shows its own colour; the light falls off only towards the ends.
    juce::ColourGradient gradient(lit.darker(down ? 0.45f : 0.25f), 0.0f, 0.0f, lit.darker(0.015f),
                                  0.0f, static_cast<float>(height), false);
    // Stops are fractions of the key's height. The shadow at the top reaches its lighter stop at
    // 5% when the key is up and at 10% when it is down.
    gradient.addColour(down ? 0.10 : 0.05, lit.darker(0.05f));
    gradient.addColour(0.3, lit);
    gradient.addColour(0.7, lit.brighter(0.02f));
    g.setGradientFill(gradient);
    g.fillPath(outline);
    // Side shading: the key's rounded long edges.
    juce::ColourGradient sides(juce::Colours::black.withAlpha(0.10f), 0.0f, 0.0f,
                               juce::Colours::transparentBlack, 4.0f * s, 0.0f, false);
    // Past its end point a gradient keeps its last colour, here transparent, so filling the whole
    // outline darkens only the first 4 scaled pixels. The right side works the same way over 5.
    g.setGradientFill(sides);
    g.fillPath(outline);
    juce::ColourGradient right(juce::Colours::black.withAlpha(0.14f), static_cast<float>(width),
                               0.0f, juce::Colours::transparentBlack,
                               static_cast<float>(width) - 5.0f * s, 0.0f, false);
    g.setGradientFill(right);
    g.fillPath(outline);
    // The front lip.
    const float lip = (down ? 6.0f : 14.0f) * s;
    juce::ColourGradient front(lit.darker(0.10f), 0.0f, static_cast<float>(height) - lip,
                               lit.darker(0.30f), 0.0f, static_cast<float>(height), false);
    g.setGradientFill(front);
    g.saveState();
    // The clip confines the fill to the lip. Without it the gradient's first colour would cover
    // the whole body above, while filling the outline instead of a plain rectangle keeps the
    // corners round.
    g.reduceClipRegion(
        juce::Rectangle<int>(0, height - juce::roundToInt(lip), width, juce::roundToInt(lip)));
    g.fillPath(outline);
    // Lifts the clip; otherwise the edge line below would appear only around the lip.
    g.restoreState();
    g.setColour(edge.withAlpha(down ? 0.9f : 0.7f));
    // The line is centred on the image's border, so only its inner half is visible.
    g.strokePath(outline, juce::PathStrokeType(std::max(1.0f, 1.5f * s)));
    return image;
}

// An ebony key: a dark body with a lighter, bevelled top face; pressed, the face darkens and
// its front bevel shortens.
juce::Image MakeBlackKey(juce::Colour body, int width, int height, double scale, bool down)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    const auto s = static_cast<float>(scale);
    const juce::Rectangle<float> bounds(0.0f, 0.0f, static_cast<float>(width),
                                        static_cast<float>(height));
    const juce::Colour base = down ? body.darker(0.5f) : body;
    g.setColour(base);
    // Fills the whole key first; the face and the bevel are painted over it, and what they leave
    // free at the sides and the front remains as a dark rim.
    g.fillPath(KeyOutline(bounds, 6.0f * s));

    const float inset = 4.0f * s;
    const float bevel = (down ? 10.0f : 26.0f) * s;
    // The face spans the key less 4 scaled pixels on each side, and ends where the bevel starts:
    // 26 scaled pixels from the front when up, 10 when down.
    const juce::Rectangle<float> face(inset, 0.0f, static_cast<float>(width) - 2.0f * inset,
                                      static_cast<float>(height) - bevel);
    const juce::Colour top = down ? body.brighter(0.2f) : body.brighter(0.6f);
    juce::ColourGradient faceFill(base, 0.0f, 0.0f, top, 0.0f, face.getBottom(), false);
    faceFill.addColour(0.75, down ? body.brighter(0.1f) : body.brighter(0.3f));
    g.setGradientFill(faceFill);
    g.fillPath(KeyOutline(face, 4.0f * s));
    // The front bevel below the face catches the light.
    juce::ColourGradient front(down ? body.brighter(0.25f) : body.brighter(1.1f), 0.0f,
                               face.getBottom(), base, 0.0f, static_cast<float>(height), false);
    g.setGradientFill(front);
    // Stops 2 scaled pixels short of the front, so a strip of the base colour remains: at scale 1
    // the bevel is 24 pixels high when up and 8 when down.
    g.fillRect(juce::Rectangle<float>(inset, face.getBottom(), face.getWidth(), bevel - 2.0f * s));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    // Pulled in by half a pixel so that the one-pixel line lies wholly inside the image. Its width
    // does not grow with the scale.
    g.strokePath(KeyOutline(bounds.reduced(0.5f), 6.0f * s), juce::PathStrokeType(1.0f));
    return image;
}
} // namespace

bool Constants::Load(const juce::File& file, std::string& error)
{
    // Cleared first, so a second load replaces the first and a failed one leaves no old values
    // behind.
    mColours.clear();
    mSizes.clear();
    if (!file.existsAsFile())
    {
        error = "no constants file " + file.getFullPathName().toStdString();
        return false;
    }
    juce::XmlDocument document(file);
    const std::unique_ptr<juce::XmlElement> root = document.getDocumentElement();
    if (root == nullptr)
    {
        error = "constants file " + file.getFullPathName().toStdString() +
                " does not parse: " + document.getLastParseError().toStdString();
        return false;
    }
    // The section may be the root element itself or a direct child of it; deeper nesting is not
    // searched.
    const juce::XmlElement* constants =
        root->hasTagName("constants") ? root.get() : root->getChildByName("constants");
    if (constants == nullptr)
    {
        error =
            "constants file " + file.getFullPathName().toStdString() + " has no constants section";
        return false;
    }
    // Values are stored unchecked, so a measure may use one declared further down, and a bad value
    // is reported only when it is needed. For a repeated name the last value wins; elements with
    // other tags are passed over.
    for (const juce::XmlElement* element : constants->getChildIterator())
    {
        const std::string name = element->getStringAttribute("name").toStdString();
        const std::string value = element->getStringAttribute("value").toStdString();
        if (element->hasTagName("color") || element->hasTagName("colour"))
        {
            mColours[name] = value;
        }
        else if (element->hasTagName("double") || element->hasTagName("int"))
        {
            mSizes[name] = value;
        }
    }
    return true;
}

bool Constants::GetColour(const std::string& name, juce::Colour& out, std::string& error) const
{
    const auto found = mColours.find(name);
    if (found == mColours.end())
    {
        error = "missing colour " + name;
        return false;
    }
    const juce::String text(found->second);
    const juce::String hex = text.substring(1);
    // Accepts "#" with exactly six or eight hex digits; short forms such as "#fff" are refused.
    if (!text.startsWith("#") || (hex.length() != 6 && hex.length() != 8) ||
        !hex.containsOnly("0123456789abcdefABCDEF"))
    {
        error = "bad colour " + name + " '" + found->second + "'";
        return false;
    }
    // Read as 64 bits because eight digits can exceed a signed 32-bit number. Six digits carry no
    // alpha and are made opaque: "#336699" becomes 0xff336699, while "#80336699" keeps its alpha
    // of 0x80.
    const auto argb = static_cast<juce::uint32>(hex.getHexValue64());
    out = hex.length() == 6 ? juce::Colour(argb | 0xff000000u) : juce::Colour(argb);
    return true;
}

bool Constants::GetSize(const std::string& name, double& out, std::string& error) const
{
    return Evaluate(name, out, error, 0);
}

// Works out one measure, and through the lookup each measure it names, one level deeper. Nothing
// is cached, so a measure named twice is evaluated twice.
bool Constants::Evaluate(const std::string& name, double& out, std::string& error, int depth) const
{
    const auto found = mSizes.find(name);
    if (found == mSizes.end())
    {
        error = "missing size " + name;
        return false;
    }
    if (depth > kMaxDepth)
    {
        error = "size " + name + " refers to itself";
        return false;
    }
    ExpressionReader reader(found->second,
                            [this, depth](const std::string& other, double& value, std::string& why)
                            { return Evaluate(other, value, why, depth + 1); });
    if (!reader.Read(out, error))
    {
        // Puts the measure's name before the reason unless the error is about a missing measure or
        // already contains that name. If W is "H + 2" and H is "3 +", the result is "size W: size
        // H: bad expression '3 +'".
        if (error.rfind("missing", 0) != 0 && error.find(name) == std::string::npos)
        {
            error = "size " + name + ": " + error;
        }
        return false;
    }
    // Applies to every measure along the way, not just the one asked for: a measure of 0 or below
    // cannot serve even as an offset inside another. Plain numbers in an expression are free of
    // this rule.
    if (!std::isfinite(out) || out <= 0.0)
    {
        error = "size " + name + " is not positive";
        return false;
    }
    return true;
}

bool MakePictures(const Constants& constants, double scale, std::vector<Picture>& out,
                  std::string& error)
{
    out.clear();
    juce::Colour panel, wood, keyWhite, keyWhiteEdge, keyBlack;
    double panelW = 0, panelH = 0, cheekW = 0, whiteW = 0, whiteH = 0, blackW = 0, blackH = 0;
    // Evaluation stops at the first failure, so error names that one constant, and out is still
    // empty because nothing has been drawn.
    if (!constants.GetColour("PANEL", panel, error) ||
        !constants.GetColour("CHEEK_WOOD", wood, error) ||
        !constants.GetColour("KEY_WHITE", keyWhite, error) ||
        !constants.GetColour("KEY_WHITE_EDGE", keyWhiteEdge, error) ||
        !constants.GetColour("KEY_BLACK", keyBlack, error) ||
        !constants.GetSize("PANEL_W", panelW, error) ||
        !constants.GetSize("PANEL_H", panelH, error) ||
        !constants.GetSize("CHEEK_W", cheekW, error) ||
        !constants.GetSize("WHITE_W", whiteW, error) ||
        !constants.GetSize("WHITE_H", whiteH, error) ||
        !constants.GetSize("BLACK_W", blackW, error) ||
        !constants.GetSize("BLACK_H", blackH, error))
    {
        return false;
    }
    // The white key's component leaves a 2 px gap to its neighbour.
    const int whiteKeyW = Scaled(whiteW - 2.0, scale);
    // The pressed and released pictures of a key share one size, so one can replace the other
    // without shifting.
    const int whiteKeyH = Scaled(whiteH, scale);
    const int blackKeyW = Scaled(blackW, scale);
    const int blackKeyH = Scaled(blackH, scale);
    const int cheekPixelsW = Scaled(cheekW, scale);
    // The cheeks take the panel's height, so they line up with it; there is no height constant of
    // their own.
    const int cheekPixelsH = Scaled(panelH, scale);
    out.push_back(
        {"panel.png", MakePanel(panel, Scaled(panelW, scale), Scaled(panelH, scale), scale)});
    out.push_back({"cheek_left.png",
                   MakeCheek(wood, cheekPixelsW, cheekPixelsH, scale, 0x6c65'6674LL, false)});
    out.push_back({"cheek_right.png",
                   MakeCheek(wood, cheekPixelsW, cheekPixelsH, scale, 0x7269'6768LL, true)});
    out.push_back({"key_white_up.png",
                   MakeWhiteKey(keyWhite, keyWhiteEdge, whiteKeyW, whiteKeyH, scale, false)});
    out.push_back({"key_white_down.png",
                   MakeWhiteKey(keyWhite, keyWhiteEdge, whiteKeyW, whiteKeyH, scale, true)});
    out.push_back({"key_black_up.png", MakeBlackKey(keyBlack, blackKeyW, blackKeyH, scale, false)});
    out.push_back(
        {"key_black_down.png", MakeBlackKey(keyBlack, blackKeyW, blackKeyH, scale, true)});
    return true;
}

bool WriteAllPictures(const Constants& constants, const juce::File& outDir, std::string& error)
{
    for (const SizeFolder& folder : kSizeFolders)
    {
        std::vector<Picture> pictures;
        // A failure ends the run at once. Folders and pictures written before it stay on disk.
        if (!MakePictures(constants, folder.mScale, pictures, error))
        {
            return false;
        }
        const juce::File dir = outDir.getChildFile(folder.mName);
        if (!dir.createDirectory())
        {
            error = "cannot create " + dir.getFullPathName().toStdString();
            return false;
        }
        for (const Picture& picture : pictures)
        {
            const juce::File target = dir.getChildFile(picture.mName);
            // Encoded in memory first, so a failure in the encoder is found before the target file
            // is touched.
            juce::MemoryOutputStream encoded;
            juce::PNGImageFormat png;
            std::string writeError;
            if (!png.writeImageToStream(picture.mImage, encoded) ||
                !Kestavo::WriteFileAtomically(
                    target.getFullPathName().toStdString(),
                    std::string_view(static_cast<const char*>(encoded.getData()),
                                     encoded.getDataSize()),
                    writeError))
            {
                // writeError is still empty when the encoder failed, as the write was then never
                // tried; the message then ends after the path.
                error = "cannot write " + target.getFullPathName().toStdString() +
                        (writeError.empty() ? std::string() : ": " + writeError);
                return false;
            }
        }
    }
    return true;
}
} // namespace Veltrane::GuiAssets
