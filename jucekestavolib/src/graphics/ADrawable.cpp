/*
 * Paints a box-like look made of four parts, a background fill, a text, a border stroke and a
 * foreground fill, and reads it from XML or through a table of named attributes. Bounds, parent,
 * GL context and repaint handler are handed on to each part, which keeps them in step with the
 * whole. Painting first derives shapes from the area, the corner settings and the border: both
 * fills share one outline, the stroke has a path of its own. The XML reader fills the parts first,
 * because later steps ask them for thickness and display mode.
 */
#include "graphics/ADrawable.h"

#include "CException.h"
#include "Utils/XMLUtils.h"
#include "graphics/DrawableNodeName.h"
#include "graphics/FlagText.h"
#include "graphics/Gradient.h"
#include "lookandfeel/AFont.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Applies only to thicknesses above zero, so it makes a hairline visible but never creates a
// border where there is none.
constexpr float kThinnestBorder = 0.1f;
// Handle length of the quarter-circle curves of rounded corners, as a share of the corner size.
constexpr float kCornerHandle = 0.45f;
// Two letters are enough to name one corner, as in "tl"; "tlb" is refused.
constexpr size_t kMaxRoundedCornerLetters = 2;
// Three letters name up to three different sides; all four are written as "a" or 1.
constexpr size_t kMaxBorderSideLetters = 3;

// Takes the repaint requests of a temporary drawable: it is only painted, never shown.
class NoRepaint : public IDrawable::RepaintHandler
{
public:
    void RequestRepaint(IDrawable&) override {}
};

bool HasPositiveSize(juce::Rectangle<float> rectangle)
{
    return rectangle.getWidth() > 0.0f && rectangle.getHeight() > 0.0f;
}

DrawableShape PathShape(juce::Path path, juce::Rectangle<float> rectangle)
{
    DrawableShape shape;
    shape.mKind = DrawableShape::PathShape;
    // Has to come before the path is moved away below. A rectangle without area is replaced by the
    // path's own bounds.
    shape.mRectangle = HasPositiveSize(rectangle) ? rectangle : path.getBounds();
    shape.mPath = std::move(path);
    return shape;
}

void AddRoundedRectangle(juce::Path& path, juce::Rectangle<float> area, float corner,
                         int32_t corners)
{
    // One size serves both directions, and JUCE limits it to half the width and half the height. A
    // corner is rounded as soon as the setting shares one bit with that corner's mask.
    path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner,
                             corner, (corners & ADrawable::kCornerTopLeft) != 0,
                             (corners & ADrawable::kCornerTopRight) != 0,
                             (corners & ADrawable::kCornerBottomLeft) != 0,
                             (corners & ADrawable::kCornerBottomRight) != 0);
}
} // namespace

ADrawable::ADrawable(std::string name)
    : IDrawable(std::move(name))
{
}

// Built once, on the first call, and shared by all drawables of this class; the accessors
// therefore receive the drawable as an argument and capture nothing that belongs to one.
const AttributeList& ADrawable::GetClassAttributeList()
{
    static const AttributeList table = []
    {
        using D = ADrawable;
        AttributeList list("drawable");
        // The same list of fill attributes is added twice, for background and foreground; only the
        // prefix and the located member tell the two apart. The text part's list goes in with an
        // empty prefix, so its names stand as they are.
        list.AddPrefixedAttributes("bg-", AttributeList::LocateMember(&D::mBackground),
                                   FilledDrawable::GetClassAttributeList());
        list.AddPrefixedAttributes("fg-", AttributeList::LocateMember(&D::mForeground),
                                   FilledDrawable::GetClassAttributeList());
        list.AddPrefixedAttributes("", AttributeList::LocateMember(&D::mTextPart),
                                   TextDrawable::GetClassAttributeList());
        list.AddPrefixedAttributes("border-", AttributeList::LocateMember(&D::mBorderPart),
                                   StrokeDrawable::GetClassAttributeList());

        list.AddStringAccessors<D>("title", "", &D::GetName,
                                   [](D& d, std::string_view name)
                                   { d.SetName(std::string(name)); });
        // The pattern for what the Add helpers take no argument for, here the flags: copy the
        // entry just added, change the copy and store it under the same name. Find can be
        // dereferenced unchecked only because the entry was added right before.
        AttributeEntry title = *list.Find("title");
        title.mFlags = kAttributeNoCopy;
        list.SetEntry("title", std::move(title));
        list.AddBoolAccessors<D>("border", false, &D::GetBorder, &D::SetBorder);
        list.AddIntAccessors<D>("border-style", kAllSides, &D::GetBorderStyle, &D::SetBorderStyle);
        list.AddIntAccessors<D>("rounded-corners", 0, &D::GetRoundedCorners, &D::SetRoundedCorners);
        AttributeEntry corners = *list.Find("rounded-corners");
        corners.mParser = [](std::string_view text, std::string_view name)
        { return AttributeValue(GetSidesFromAttribute(text, name, kMaxRoundedCornerLetters)); };
        list.SetEntry("rounded-corners", std::move(corners));
        list.AddFloatAccessors<D>("rounded-corners-size", 0.0f, &D::GetRoundedCornersSize,
                                  &D::SetRoundedCornersSize);
        list.AddFloatAccessors<D>("border-offset", 0.0f, &D::GetBorderOffset, &D::SetBorderOffset);
        list.SetEntry("text", {AttributeType::String,
                               AttributeValue(std::string()),
                               [](const AttributesHolder& holder)
                               { return AttributeValue(AttributeList::As<D>(holder).GetText()); },
                               [](AttributesHolder& holder, const AttributeValue& value)
                               { AttributeList::As<D>(holder).SetText(value.ToStringView()); },
                               {},
                               0});
        list.AddBoolAccessors<D>(
            "ellipsize", false, [](const D& d) { return d.mTextPart.GetEllipsize(); },
            [](D& d, bool on) { d.mTextPart.SetEllipsize(on); });
        // The four text-x, -y, -w and -h attributes share one rectangle. Each setter reads the
        // current one, replaces a single value and writes it back, so they can be set in any
        // order. Width and height stop at zero: -5 becomes 0.
        const auto textBound = [](const D& d) { return d.mTextPart.GetRelativeBounds(); };
        list.AddFloatAccessors<D>(
            "text-x", 0.0f, [textBound](const D& d) { return textBound(d).getX(); },
            [textBound](D& d, float x) { d.mTextPart.SetRelativeBounds(textBound(d).withX(x)); });
        list.AddFloatAccessors<D>(
            "text-y", 0.0f, [textBound](const D& d) { return textBound(d).getY(); },
            [textBound](D& d, float y) { d.mTextPart.SetRelativeBounds(textBound(d).withY(y)); });
        list.AddFloatAccessors<D>(
            "text-w", 0.0f, [textBound](const D& d) { return textBound(d).getWidth(); },
            [textBound](D& d, float w)
            { d.mTextPart.SetRelativeBounds(textBound(d).withWidth(std::max(w, 0.0f))); });
        list.AddFloatAccessors<D>(
            "text-h", 0.0f, [textBound](const D& d) { return textBound(d).getHeight(); },
            [textBound](D& d, float h)
            { d.mTextPart.SetRelativeBounds(textBound(d).withHeight(std::max(h, 0.0f))); });
        list.AddColourAccessors<D>(
            "text-color", [](const D& d) { return d.mTextPart.GetColour(); },
            [](D& d, juce::Colour colour) { d.SetTextColour(colour); });
        AttributeEntry textColour = *list.Find("text-color");
        // The colour helper takes no default, so opaque black is put in afterwards.
        textColour.mDefault = AttributeValue(ArgbColour(0xFF000000u));
        list.SetEntry("text-color", std::move(textColour));
        list.AddIntAccessors<D>(
            "text-justify", 36, [](const D& d) { return d.mTextPart.GetJustification(); },
            [](D& d, int32_t flags) { d.mTextPart.SetJustification(flags); });
        AttributeEntry justify = *list.Find("text-justify");
        justify.mParser = [](std::string_view text, std::string_view name)
        { return AttributeValue(TextDrawable::GetJustificationFromAttribute(text, name)); };
        list.SetEntry("text-justify", std::move(justify));
        list.AddBoolAccessors<D>("text-display", true, &D::GetTextDisplay, &D::SetTextDisplay);
        list.AddIntAccessors<D>(
            "fitted-max-lines", 1000, [](const D& d) { return d.mTextPart.GetFittedMaxLines(); },
            [](D& d, int32_t lines) { d.mTextPart.SetFittedMaxLines(lines); });
        list.AddFloatAccessors<D>(
            "fitted-horizontal-squeeze", 0.0f,
            [](const D& d) { return d.mTextPart.GetFittedMaxAmount(); },
            [](D& d, float amount) { d.mTextPart.SetFittedMaxAmount(amount); });
        list.AddFloatAccessors<D>(
            "fontsize", 14.0f, [](const D& d) { return d.mTextPart.GetFontSize(); },
            [](D& d, float size) { d.mTextPart.SetFontSize(size); });
        list.SetEntry("font",
                      {AttributeType::String,
                       AttributeValue(juce::Font::getDefaultSansSerifFontName().toStdString()),
                       [](const AttributesHolder& holder)
                       {
                           return AttributeValue(AFont::GetInstance().GetFontName(
                               AttributeList::As<D>(holder).mTextPart.GetResolvedFont()));
                       },
                       [](AttributesHolder& holder, const AttributeValue& value)
                       {
                           // Passes false for setSize, so choosing a font by name does not also
                           // push that font's height in as the text size; that is left to
                           // "fontsize".
                           AttributeList::As<D>(holder).SetFont(
                               AFont::GetInstance().GetFont(value.ToStringView()), false);
                       },
                       {},
                       0});
        list.AddBoolAccessors<D>(
            "underline", false, [](const D& d) { return d.mTextPart.GetUnderline(); },
            [](D& d, bool on) { d.mTextPart.SetUnderline(on); });
        list.AddBoolAccessors<D>(
            "uppercase", false,
            [](const D& d) { return d.mTextPart.GetTextCase() == TextDrawable::kCaseUpper; },
            [](D& d, bool on)
            { d.mTextPart.SetTextCase(on ? TextDrawable::kCaseUpper : TextDrawable::kCaseNone); });
        return list;
    }();
    return table;
}

// The last argument of this getter and the ones below is the fallback value. These match the
// defaults in the attribute table: 0 for corner size, corners and offset, no border, all sides,
// text shown. Change a default in both places, or the table and the drawable will disagree.
float ADrawable::GetRoundedCornersSize() const
{
    return ScaledGet<ADrawable>(*this, &ADrawable::mRoundedCornersSize, 0.0f);
}

int32_t ADrawable::GetRoundedCorners() const
{
    return InheritedGet<ADrawable, int32_t>(*this, &ADrawable::mRoundedCorners, 0);
}

bool ADrawable::GetBorder() const
{
    return InheritedGet<ADrawable, bool>(*this, &ADrawable::mBorder, false);
}

bool ADrawable::GetTextDisplay() const
{
    return InheritedGet<ADrawable, bool>(*this, &ADrawable::mTextDisplay, true);
}

float ADrawable::GetBorderOffset() const
{
    return ScaledGet<ADrawable>(*this, &ADrawable::mBorderOffset, 0.0f);
}

int32_t ADrawable::GetBorderStyle() const
{
    return InheritedGet<ADrawable, int32_t>(*this, &ADrawable::mBorderSides, kAllSides);
}

void ADrawable::SetRoundedCornersSize(float size)
{
    ScaledSet<ADrawable>(*this, &ADrawable::mRoundedCornersSize, size);
}

void ADrawable::SetRoundedCorners(int32_t corners)
{
    InheritedSet<ADrawable, int32_t>(*this, &ADrawable::mRoundedCorners, corners);
}

void ADrawable::SetBorder(bool border)
{
    InheritedSet<ADrawable, bool>(*this, &ADrawable::mBorder, border);
}

void ADrawable::SetTextDisplay(bool display)
{
    InheritedSet<ADrawable, bool>(*this, &ADrawable::mTextDisplay, display);
}

void ADrawable::SetBorderOffset(float offset)
{
    ScaledSet<ADrawable>(*this, &ADrawable::mBorderOffset, offset);
}

void ADrawable::SetBorderStyle(int32_t sides)
{
    InheritedSet<ADrawable, int32_t>(*this, &ADrawable::mBorderSides, sides);
}

void ADrawable::SetBounds(juce::Rectangle<float> bounds)
{
    IDrawable::SetBounds(bounds);
    // Read after the base call, so the parts get the area that follows from the new bounds and not
    // the previous one.
    const juce::Rectangle<float> area = GetRelativeBounds();
    mBackground.SetBounds(area);
    mBorderPart.SetBounds(area);
    mTextPart.SetBounds(area);
    mForeground.SetBounds(area);
}

void ADrawable::SetRelativeBounds(juce::Rectangle<float> rectangle)
{
    IDrawable::SetRelativeBounds(rectangle);
    mBackground.SetBounds(rectangle);
    mBorderPart.SetBounds(rectangle);
    mTextPart.SetBounds(rectangle);
    mForeground.SetBounds(rectangle);
}

// Links like with like: background to background, text to text. With a null parent, or one that is
// not an ADrawable, the parts get no parent at all. The addresses passed on lie inside the parent
// look and are valid only as long as it lives.
void ADrawable::SetParentDrawable(IDrawable* parent)
{
    IDrawable::SetParentDrawable(parent);
    ADrawable* look = dynamic_cast<ADrawable*>(parent);
    mBackground.SetParentDrawable(look != nullptr ? &look->mBackground : nullptr);
    mBorderPart.SetParentDrawable(look != nullptr ? &look->mBorderPart : nullptr);
    mTextPart.SetParentDrawable(look != nullptr ? &look->mTextPart : nullptr);
    mForeground.SetParentDrawable(look != nullptr ? &look->mForeground : nullptr);
}

void ADrawable::SetGLContext(GLRenderContext* context)
{
    IDrawable::SetGLContext(context);
    mBackground.SetGLContext(context);
    mBorderPart.SetGLContext(context);
    mTextPart.SetGLContext(context);
    mForeground.SetGLContext(context);
}

void ADrawable::SetRepaintHandler(RepaintHandler* handler)
{
    IDrawable::SetRepaintHandler(handler);
    mBackground.SetRepaintHandler(handler);
    mBorderPart.SetRepaintHandler(handler);
    mTextPart.SetRepaintHandler(handler);
    mForeground.SetRepaintHandler(handler);
}

DrawableShape ADrawable::GetOutline() const
{
    return ComputeOutline();
}

// The outline left inside the border. Only the border switch and the thickness count here, so a
// transparent border, or one drawn on a single side, still takes its room on all four. A 100 x 50
// rectangle at the origin with thickness 2 becomes (2, 2, 96, 46).
DrawableShape ADrawable::GetBorderOutline() const
{
    DrawableShape outline = GetOutline();
    if (!GetBorder())
    {
        return outline;
    }
    const float t = GetVisibleThickness();
    if (t == 0.0f)
    {
        return outline;
    }
    if (outline.mKind != DrawableShape::PathShape)
    {
        const juce::Rectangle<float> r = outline.mRectangle;
        outline.mRectangle = {r.getX() + t, r.getY() + t, std::max(r.getWidth() - 2.0f * t, 0.0f),
                              std::max(r.getHeight() - 2.0f * t, 0.0f)};
        return outline;
    }
    // A path cannot be inset by moving its edges, so it is scaled and then shifted. With a width
    // of 100 from x = 0 and t = 2 the factor is 0.96: 0 goes to 2 and 100 to 98. The lower limit
    // of 1 keeps an empty path from causing a division by zero.
    const juce::Rectangle<float> bounds = outline.mPath.getBounds();
    outline.mPath.applyTransform(
        juce::AffineTransform::scale(1.0f - 2.0f * t / std::max(bounds.getWidth(), 1.0f),
                                     1.0f - 2.0f * t / std::max(bounds.getHeight(), 1.0f))
            .translated(t, t));
    // The rectangle has to be taken again from the changed path, or it would still describe the
    // outline before the inset.
    outline.mRectangle = outline.mPath.getBounds();
    return outline;
}

void ADrawable::SetText(std::string_view text)
{
    mTextPart.SetText(text);
}

std::string ADrawable::GetText() const
{
    return mTextPart.GetText();
}

void ADrawable::SetTextColour(juce::Colour colour)
{
    mTextPart.SetColour(colour);
}

// With setSize the font's height is taken over in points, the unit given to SetFontSize here;
// without it SetFontSize is not called.
void ADrawable::SetFont(const juce::Font& font, bool setSize)
{
    mTextPart.SetFont(font);
    if (setSize)
    {
        mTextPart.SetFontSize(font.getHeightInPoints());
    }
}

void ADrawable::SetBackgroundColour(juce::Colour colour)
{
    mBackground.SetColour(colour);
}

void ADrawable::SetBorderColour(juce::Colour colour)
{
    mBorderPart.SetColour(colour);
}

// Accepts either a number or letters in upper or lower case. A number is tried first and is not
// held to maxLetters: 1 means all sides, any other value none. Letters are combined, so "TL" gives
// top and left and "tt" is simply top. Empty text, too many letters or an unknown letter throws,
// with the drawable's name and the full text in the message.
int32_t ADrawable::GetSidesFromAttribute(std::string_view text, std::string_view drawableName,
                                         size_t maxLetters)
{
    if (const std::optional<int32_t> number = ReadLeadingFlagNumber(text))
    {
        return *number == 1 ? kAllSides : 0;
    }
    const std::string tail = std::string(drawableName) + ": \"" + std::string(text) + "\".";
    if (text.empty() || text.size() > maxLetters)
    {
        KESTAVO_THROW("Bad corner flag for drawable " + tail);
    }
    int32_t flags = 0;
    for (const char letter : text)
    {
        switch (letter)
        {
            case 'a':
            case 'A':
                flags |= kAllSides;
                break;
            case 't':
            case 'T':
                flags |= kSideTop;
                break;
            case 'b':
            case 'B':
                flags |= kSideBottom;
                break;
            case 'l':
            case 'L':
                flags |= kSideLeft;
                break;
            case 'r':
            case 'R':
                flags |= kSideRight;
                break;
            default:
                KESTAVO_THROW("Unknown Corner flag '" + std::string(1, letter) + "' for drawable " +
                              tail);
        }
    }
    return flags;
}

// 0.04 becomes 0.1, while 0 and 2 come back unchanged.
float ADrawable::GetVisibleThickness() const
{
    const float thickness = mBorderPart.GetThickness();
    return thickness > 0.0f && thickness < kThinnestBorder ? kThinnestBorder : thickness;
}

// Decides both whether the border is stroked and whether the fills widen their corners for it. It
// needs the switch, at least one side, a thickness above zero and some colour that is not fully
// transparent. The negated comparison also turns down a NaN thickness.
bool ADrawable::HasVisibleBorder() const
{
    if (!GetBorder() || GetBorderStyle() == 0 || !(mBorderPart.GetThickness() > 0.0f))
    {
        return false;
    }
    const juce::Colour colour = mBorderPart.GetColour();
    if (!mBorderPart.GetUseGradient())
    {
        return colour.getAlpha() != 0;
    }
    const std::vector<GradientStop>& stops = mBorderPart.GetGradient().mStops;
    const bool anyVisibleStop =
        std::any_of(stops.begin(), stops.end(),
                    [](const GradientStop& s) { return s.mColour.getAlpha() != 0; });
    // With a single stop the plain colour counts as well. A gradient without stops gives false,
    // whatever the plain colour is.
    return anyVisibleStop || (stops.size() == 1 && colour.getAlpha() != 0);
}

// The shape shared by background, foreground and FillWithColour, inset by the border offset: 100 x
// 50 at the origin with offset 3 gives (3, 3, 94, 44). With a visible border of thickness 2,
// corner size 8 and offset 1 the corner becomes 2 + 8 - 1 = 9. Without a given rectangle the
// drawable's own area is used.
DrawableShape ADrawable::ComputeOutline(std::optional<juce::Rectangle<float>> rectangle) const
{
    const juce::Rectangle<float> r = rectangle.value_or(GetRelativeBounds());
    float corner = GetRoundedCornersSize();
    const int32_t corners = GetRoundedCorners();
    const float offset = GetBorderOffset();
    const juce::Rectangle<float> inner(r.getX() + offset, r.getY() + offset,
                                       std::max(r.getWidth() - 2.0f * offset, 0.0f),
                                       std::max(r.getHeight() - 2.0f * offset, 0.0f));
    // Square corners stay a plain rectangle, which can be filled without building a path.
    if (corners == 0 || !(corner > 0.0f))
    {
        return DrawableShape::FromRectangle(inner);
    }
    if (HasVisibleBorder())
    {
        // The fills reach under the border, so their corners grow by its thickness.
        corner = std::max(GetVisibleThickness() + corner - offset, 0.0f);
    }
    juce::Path path;
    AddRoundedRectangle(path, inner, corner, corners);
    // The shape keeps the full area r next to the inset path; in the square case above it carries
    // the inset rectangle instead.
    return PathShape(std::move(path), r);
}

// The line along which the border is stroked. All four sides make one closed figure. Otherwise the
// drawn sides are added clockwise, top, right, bottom, left, and a side following a drawn
// neighbour continues that neighbour's line instead of starting a new one. With no side set the
// path stays empty.
DrawableShape ADrawable::ComputeBorderPath(std::optional<juce::Rectangle<float>> rectangle,
                                           std::optional<float> thickness) const
{
    const juce::Rectangle<float> r = rectangle.value_or(GetRelativeBounds());
    const float corner = GetRoundedCornersSize();
    const int32_t corners = GetRoundedCorners();
    const float t = thickness.value_or(GetVisibleThickness());
    // A stroke paints half its thickness on either side of its line, so the line runs that far
    // inside. With t = 4 and a width of 100, x0 is 2 and x1 is 98, and the paint covers 0 to 4 and
    // 96 to 100.
    const float h = t * 0.5f;
    const float x0 = r.getX() + h;
    const float y0 = r.getY() + h;
    const float w = std::max(r.getWidth() - t, 0.0f);
    const float ht = std::max(r.getHeight() - t, 0.0f);
    const float x1 = x0 + w;
    const float y1 = y0 + ht;
    const int32_t sides = GetBorderStyle();
    juce::Path path;
    if (sides == kAllSides)
    {
        if (corners == 0)
        {
            path.addRectangle(x0, y0, w, ht);
        }
        else
        {
            AddRoundedRectangle(path, {x0, y0, w, ht}, corner, corners);
        }
        return PathShape(std::move(path), r);
    }

    // Limited to half the line's extent so that two corners on one side cannot overlap: size 8 on
    // a width of 10 becomes 5.
    const float csx = std::min(corner, w * 0.5f);
    const float csy = std::min(corner, ht * 0.5f);
    // These are distances from the corner point, not from the ends of the curve: a corner size of
    // 10 puts each control point 4.5 away from the corner.
    const float kx = csx * kCornerHandle;
    const float ky = csy * kCornerHandle;
    // A corner joins only if the drawn sides contain its whole mask, whereas one common bit is
    // enough to make it round.
    const auto joins = [sides](int32_t mask) { return (sides & mask) == mask; };
    const auto rounded = [corners](int32_t mask) { return (corners & mask) != 0; };
    const bool topLeftJoins = joins(kCornerTopLeft);
    const bool topRightJoins = joins(kCornerTopRight);
    const bool bottomRightJoins = joins(kCornerBottomRight);
    const bool bottomLeftJoins = joins(kCornerBottomLeft);
    const bool topLeftRound = rounded(kCornerTopLeft);
    const bool topRightRound = rounded(kCornerTopRight);
    const bool bottomRightRound = rounded(kCornerBottomRight);
    const bool bottomLeftRound = rounded(kCornerBottomLeft);
    // A side that does not end in a joined corner reaches h further, to the rectangle's edge.
    const auto end = [h](bool isRound, float roundAt, bool isJoined, float at, float outward) {
        // Round comes first, even for a corner that does not join: the line then stops a corner
        // size short and no curve follows. A square, unjoined end moves out by h, so with t = 4 a
        // line starting at x0 = 2 begins at 0.
        return isRound ? roundAt : isJoined ? at : at + outward * h;
    };

    const bool top = (sides & kSideTop) != 0;
    const bool right = (sides & kSideRight) != 0;
    const bool bottom = (sides & kSideBottom) != 0;
    const bool left = (sides & kSideLeft) != 0;
    if (top)
    {
        path.startNewSubPath(end(topLeftRound, x0 + csx, topLeftJoins, x0, -1.0f), y0);
        if (topRightRound)
        {
            path.lineTo(x1 - csx, y0);
            if (topRightJoins)
            {
                // Ends at (x1, y0 + csy), exactly where the right side goes on.
                path.cubicTo(x1 - kx, y0, x1, y0 + ky, x1, y0 + csy);
            }
        }
        else
        {
            path.lineTo(topRightJoins ? x1 : x1 + h, y0);
        }
    }
    if (right)
    {
        const float startY = end(topRightRound, y0 + csy, topRightJoins, y0, -1.0f);
        const float endY = end(bottomRightRound, y1 - csy, bottomRightJoins, y1, 1.0f);
        // If the top was drawn, its line already ended at this side's start. A new sub-path here
        // would leave two loose ends at the corner instead of a joint.
        if (!top)
        {
            path.startNewSubPath(x1, startY);
        }
        path.lineTo(x1, endY);
        if (bottomRightRound && bottomRightJoins)
        {
            path.cubicTo(x1, y1 - ky, x1 - kx, y1, x1 - csx, y1);
        }
    }
    if (bottom)
    {
        // The bottom runs from right to left, so its start moves outward with +1 and its end with
        // -1, the reverse of the top.
        const float startX = end(bottomRightRound, x1 - csx, bottomRightJoins, x1, 1.0f);
        const float endX = end(bottomLeftRound, x0 + csx, bottomLeftJoins, x0, -1.0f);
        if (!right)
        {
            path.startNewSubPath(startX, y1);
        }
        path.lineTo(endX, y1);
        if (bottomLeftRound && bottomLeftJoins)
        {
            path.cubicTo(x0 + kx, y1, x0, y1 - ky, x0, y1 - csy);
        }
    }
    if (left)
    {
        const float startY = end(bottomLeftRound, y1 - csy, bottomLeftJoins, y1, 1.0f);
        const float endY = end(topLeftRound, y0 + csy, topLeftJoins, y0, -1.0f);
        if (!bottom)
        {
            path.startNewSubPath(x0, startY);
        }
        path.lineTo(x0, endY);
        if (topLeftRound && topLeftJoins)
        {
            // Ends at (x0 + csx, y0), the point where the top side begins its line.
            path.cubicTo(x0, y0 + ky, x0 + kx, y0, x0 + csx, y0);
        }
    }
    return PathShape(std::move(path), r);
}

// Painted from back to front: the foreground comes last and so lies over text and border too.
void ADrawable::Draw(juce::Graphics& g)
{
    DrawBackground(g);
    DrawTextPart(g);
    DrawBorder(g);
    DrawForeground(g);
}

void ADrawable::DrawBackground(juce::Graphics& g)
{
    mBackground.FillShape(g, ComputeOutline());
}

void ADrawable::DrawTextPart(juce::Graphics& g)
{
    if (!GetTextDisplay() || mTextPart.IsInvisible())
    {
        return;
    }
    const juce::Rectangle<float> area = GetRelativeBounds();
    // At the origin there is nothing to shift, so saving the graphics state and adding a transform
    // can be skipped.
    if (area.getX() == 0.0f && area.getY() == 0.0f)
    {
        mTextPart.Draw(g);
        return;
    }
    // The text's area is relative to the drawable's own origin.
    const juce::Graphics::ScopedSaveState state(g);
    // The saved state ends with this function, so the shift does not reach the border and
    // foreground painted afterwards.
    g.addTransform(juce::AffineTransform::translation(area.getX(), area.getY()));
    mTextPart.Draw(g);
}

void ADrawable::DrawBorder(juce::Graphics& g)
{
    if (HasVisibleBorder())
    {
        mBorderPart.StrokeShape(g, ComputeBorderPath());
    }
}

void ADrawable::DrawForeground(juce::Graphics& g)
{
    mForeground.FillShape(g, ComputeOutline());
}

// Fills the outline with one flat colour in place of the parts' own fills. A fully transparent
// colour returns before the graphics context is touched; otherwise the context keeps the new
// colour afterwards.
void ADrawable::FillWithColour(juce::Graphics& g, juce::Colour colour) const
{
    if (colour.getAlpha() == 0)
    {
        return;
    }
    const DrawableShape outline = ComputeOutline();
    g.setColour(colour);
    if (outline.mKind == DrawableShape::Rectangle)
    {
        g.fillRect(outline.mRectangle);
    }
    else if (!g.isClipEmpty() && !outline.mPath.isEmpty())
    {
        g.fillPath(outline.mPath);
    }
}

// Works without looking at the border switch, so an outline can be drawn on a look whose border is
// off; the choice of sides still applies. The thickness goes to the stroke and to the path alike,
// because the path's inset must be half of what is painted.
void ADrawable::StrokeOutlineWithColour(juce::Graphics& g, juce::Colour colour, float thickness,
                                        juce::Rectangle<float> rectangle)
{
    // Colour and thickness are the given ones; dashes and gradient come from the border part.
    static NoRepaint noRepaint;
    StrokeDrawable stroke;
    // The temporary stroke has the border part as its parent, and the two values set below are its
    // own, so the border part itself is not changed.
    stroke.SetParentDrawable(&mBorderPart);
    stroke.SetRepaintHandler(&noRepaint);
    stroke.SetColour(colour);
    stroke.SetThickness(thickness);
    // A rectangle without area stands for the drawable's own area.
    const std::optional<juce::Rectangle<float>> area =
        HasPositiveSize(rectangle) ? std::optional(rectangle) : std::nullopt;
    stroke.StrokeShape(g, ComputeBorderPath(area, thickness));
}

// Reads the parts first, then the drawable's own attributes. A missing corner size, border offset,
// border or text-display is unset, while missing corners, border sides and most text settings
// leave the present value alone. With a prefix, reading ends before the group that exists only
// without one.
void ADrawable::InitFromXML(const XmlNode* element, const XmlNode* style,
                            const DeclarativeUI::BasicShared& context, std::string_view prefix,
                            bool readPosition)
{
    const DoubleConstantMap& constants = context.GetDoubleConstants();
    // The largest float as bound, so these numbers have no practical limit.
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    const std::string p(prefix);
    const auto find = [&](std::string_view name)
    { return GetAttributeTextFromNodeOrStyle(name, prefix, element, style); };
    const auto text = [&](const XmlAttribute* attribute)
    { return context.ResolveConstant(AttributeText(attribute)); };
    const auto number = [&](std::string_view name)
    { return ReadBoundedFloatAttribute(name, prefix, element, style, constants, kNoLimit); };

    if (HasAttributeInNodeOrStyle(p + "bg-", element, style))
    {
        mBackground.InitFromXML(element, style, context, p + "bg-", false);
    }
    if (HasAttributeInNodeOrStyle(p + "border-", element, style))
    {
        mBorderPart.InitFromXML(element, style, context, p + "border-", false);
    }
    if (HasAttributeInNodeOrStyle(p + "text", element, style))
    {
        mTextPart.InitFromXML(element, style, context, p, true);
    }
    if (HasAttributeInNodeOrStyle(p + "fg-", element, style))
    {
        mForeground.InitFromXML(element, style, context, p + "fg-", false);
    }
    if (const XmlAttribute* attribute = find("rounded-corners"))
    {
        const std::string value = text(attribute);
        // Text that resolves to nothing is skipped here, since GetSidesFromAttribute would throw
        // on it.
        if (!value.empty())
        {
            mRoundedCorners.Set(GetSidesFromAttribute(value, GetName(), kMaxRoundedCornerLetters));
        }
    }
    if (const std::optional<float> size = number("rounded-corners-size"))
    {
        // The corners must have been read before this step, because their value decides whether
        // all of them are switched on. An explicit 0 counts like a missing attribute here: with
        // size 8 all corners become round.
        mRoundedCornersSize.Set(*size);
        // A corner size alone rounds every corner.
        if (*size > 0.0f && GetRoundedCorners() == 0)
        {
            mRoundedCorners.Set(kAllSides);
        }
    }
    else
    {
        mRoundedCornersSize.Unset();
    }
    if (const std::optional<float> offset = number("border-offset"))
    {
        mBorderOffset.Set(*offset);
    }
    else
    {
        mBorderOffset.Unset();
    }
    if (const XmlAttribute* attribute = find("border-style"))
    {
        const std::string value = text(attribute);
        if (!value.empty())
        {
            mBorderSides.Set(GetSidesFromAttribute(value, GetName(), kMaxBorderSideLetters));
        }
    }
    if (const XmlAttribute* attribute = find("border"))
    {
        mBorder.Set(GetAttributeValue(attribute, NodeName(element), constants));
    }
    else
    {
        mBorder.Unset();
    }
    // Relies on both steps above: the border part must have its thickness, and mBorder must show
    // whether the attribute was present. An explicit "border" that turns it off counts as set, so
    // a thickness does not turn it on again.
    if (!mBorder.mIsSet && mBorderPart.GetThickness() > 0.0f)
    {
        // A thickness alone switches the border on, unless the parent look has one already.
        const ADrawable* parent = dynamic_cast<const ADrawable*>(GetParentDrawable());
        if (parent == nullptr || !parent->GetBorder())
        {
            mBorder.Set(true);
        }
    }
    if (const XmlAttribute* attribute = find("text-display"))
    {
        mTextDisplay.Set(GetAttributeValue(attribute, NodeName(element), constants));
    }
    else
    {
        mTextDisplay.Unset();
    }
    if (readPosition)
    {
        ReadRelativePosition(element, style, context, prefix);
    }
    // The attributes below have plain names that belong to an unprefixed look only, so a prefixed
    // one stops here.
    if (!prefix.empty())
    {
        return;
    }

    if (HasGradientAttributes(element, style, ""))
    {
        if (std::optional<Gradient> gradient = Gradient::ReadFromXML(element, style, context, ""))
        {
            // A gradient given without a prefix belongs to the background. It is set after the
            // "bg-" attributes and so has the last word over a gradient from there.
            mBackground.SetGradient(std::move(*gradient));
        }
    }
    if (const XmlAttribute* attribute = find("font"))
    {
        const std::string name = text(attribute);
        if (!name.empty())
        {
            mTextPart.SetFont(AFont::GetInstance().GetFont(name));
        }
    }
    if (const std::optional<float> size = number("fontsize"))
    {
        mTextPart.SetFontSize(*size);
    }
    if (const XmlAttribute* attribute = find("ellipsize"))
    {
        mTextPart.SetEllipsize(GetAttributeValue(attribute, NodeName(element), constants));
    }
    // The display mode comes from the text part's own reading further up; in other modes the two
    // fitted attributes are not looked at.
    if (mTextPart.GetDisplayMode() == TextDrawable::kFitted)
    {
        if (const std::optional<int32_t> lines =
                ReadBoundedIntAttribute("fitted-max-lines", prefix, element, style, constants,
                                        std::numeric_limits<int32_t>::max()))
        {
            mTextPart.SetFittedMaxLines(*lines);
        }
        if (const std::optional<float> squeeze = number("fitted-horizontal-squeeze"))
        {
            mTextPart.SetFittedMaxAmount(*squeeze);
        }
    }
    if (const std::optional<float> underline = number("underline"))
    {
        mTextPart.SetUnderline(*underline != 0.0f);
    }
    // An explicit 0 sets kCaseNone, while a missing attribute leaves the text case as it is.
    if (const std::optional<float> uppercase = number("uppercase"))
    {
        mTextPart.SetTextCase(*uppercase != 0.0f ? TextDrawable::kCaseUpper
                                                 : TextDrawable::kCaseNone);
    }
    if (const std::optional<float> spacing = number("text-spacing"))
    {
        mTextPart.SetCharSpacing(*spacing);
    }
}

// Reads the text as hexadecimal ARGB and adds no alpha: "FF0000" is 0x00FF0000, a fully
// transparent red, and "FFFF0000" the opaque one. Reading stops at the first character that is not
// a hex digit, and what follows is ignored. No digits at all, or a value above 32 bits, gives
// transparent white.
juce::Colour ColourFromHexText(std::string_view text)
{
    constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
    // strtoull needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    // strtoull sets errno only on failure, so a range error left over from an earlier call would
    // otherwise reject good text.
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    if (end == begin || errno == ERANGE || value > 0xFFFFFFFFull)
    {
        return juce::Colour(kTransparentWhite);
    }
    return juce::Colour(static_cast<uint32_t>(value));
}
} // namespace Kestavo::JuceKestavoLib
