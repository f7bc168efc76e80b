/*
 * Draws the thumb of a slider, decides where it can be hit and makes the slider jump to a click
 * beside it. SetAttributes reads the look and registers slots that later change parts of it. Paint
 * turns the painted value and the thumb length into a box, which PaintFaderBox fills with an image
 * or a drawn shape and DrawArrows decorates. HitBox computes a box of its own, shared by HitTest
 * and OnMouseEvent. Sizes are stored unscaled and multiplied by one of the slider's scales on use.
 */
#include "widgets/sliders/features/WithFader.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/BaseLookAndFeel.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr std::string_view kArrowsFontFile = "fontawesome-webfont.ttf";
/** U+F077 and U+F078 of the icon font: chevrons up and down. */
constexpr const char* kNextIcon = "\xEF\x81\xB7";
constexpr const char* kPrevIcon = "\xEF\x81\xB8";
constexpr float kFaderLargestFloat = std::numeric_limits<float>::max();
constexpr int32_t kFaderLargestInt = std::numeric_limits<int32_t>::max();
// Doubles as "not set": a hover colour of 0 falls back to the normal one, and a thumb with fill 0
// and no image is neither painted nor, with the hit test on, hit.
constexpr uint32_t kFaderNoColour = 0x00000000u;
// An overlay colour with exactly this value means that a disabled slider gets no overlay.
constexpr uint32_t kNoDisabledOverlay = 0x00FFFFFFu;

// Lets the constructor and ReadArrowAttributes go on when the font can't be loaded. The fallback
// height of 15 doesn't show, since DrawArrows sets its own height on whichever font it gets.
juce::Font LoadArrowsFont(std::string_view name)
{
    try
    {
        return AFont::GetInstance().GetFont(name);
    }
    catch (const CException& error)
    {
        // A missing icon font leaves the arrows in a plain font, as the look-and-feel does.
        CLog::Log(kGui, LogLevel::Error, error.what());
        return juce::Font(15.0f);
    }
}

/** One element's reading: the element first, then its predefined style. */
struct FaderReader
{
    // Borrowed pointers and a reference, so a reader must not outlive the call that builds it.
    const XmlNode* mNode;
    const XmlNode* mStyle;
    DeclarativeUI::SShared& mShared;

    bool Has(std::string_view name) const
    {
        return GetAttributeFromNodeOrStyle(name, mNode, mStyle) != nullptr;
    }

    // An attribute that is present wins even if its text is empty. Constants are resolved in the
    // attribute's text, while the fallback is returned as it stands.
    std::string Text(std::string_view name, std::string_view fallback) const
    {
        const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, mNode, mStyle);
        return attribute != nullptr ? mShared.ResolveConstant(AttributeText(attribute))
                                    : std::string(fallback);
    }

    float Float(std::string_view name, float fallback) const
    {
        return ReadBoundedFloatAttribute(name, mNode, mStyle, mShared.GetDoubleConstants(),
                                         kFaderLargestFloat)
            .value_or(fallback);
    }

    int32_t Int(std::string_view name, int32_t fallback) const
    {
        return ReadBoundedIntAttribute(name, mNode, mStyle, mShared.GetDoubleConstants(),
                                       kFaderLargestInt)
            .value_or(fallback);
    }

    bool Bool(std::string_view name, bool fallback) const
    {
        return ReadBoolAttribute(name, mNode, mStyle, fallback, mShared.GetDoubleConstants());
    }

    // Colours are kept as packed ARGB with alpha in the top byte, so they can be compared with
    // kFaderNoColour and written directly by the colour slots.
    uint32_t Colour(std::string_view name, uint32_t fallback) const
    {
        return ReadColourAttributeOrDefault(name, mNode, mStyle, juce::Colour(fallback), mShared)
            .getARGB();
    }
};

// A radius of 0 or less gives square corners.
juce::Path RoundedBox(juce::Rectangle<float> box, float radius)
{
    juce::Path path;
    if (radius > 0.0f)
    {
        path.addRoundedRectangle(box, radius);
    }
    else
    {
        path.addRectangle(box);
    }
    return path;
}
} // namespace

// The icon font is loaded up front; ReadArrowAttributes replaces it only when the arrows are
// switched on.
WithFader::WithFader()
    : mArrowsFont(LoadArrowsFont(kArrowsFontFile))
    , mNextIcon(kNextIcon)
    , mPrevIcon(kPrevIcon)
{
}

// A default given here and the fallback used in SetAttributes describe the same attribute and have
// to be kept in step, as with the 17 of "fader-glow-size".
void WithFader::AddAttributes(AttributeList& list)
{
    using Kind = AttributeType;
    // No member of this class stands behind these three: the slider holds the images and is asked
    // for them by attribute name.
    list.AddStringAttribute<DeclarativeUI::SmartComponent>("fader-image");
    list.AddStringAttribute<DeclarativeUI::SmartComponent>("fader-image-hover");
    list.AddStringAttribute<DeclarativeUI::SmartComponent>("fader-image-disabled");
    AddFeatureAttribute(list, "fader-size", &WithFader::mSize, Kind::Double, 0.0);
    AddFeatureAttribute(list, "fader-moustache-box-external-size",
                        &WithFader::mMoustacheExternalSize, Kind::Double, 0.0);
    // The shape as its number, with its keyword as text.
    AttributeEntry shape;
    shape.mType = Kind::Int;
    shape.mDefault = AttributeValue(int64_t{0});
    // A dynamic_cast to a reference throws std::bad_cast if the holder is not a WithFader.
    shape.mGetter = [](const AttributesHolder& holder)
    { return AttributeValue(int64_t(dynamic_cast<const WithFader&>(holder).mShape)); };
    shape.mSetter = [](AttributesHolder& holder, const AttributeValue& value)
    {
        // The upper bound must follow the enum. The cast below would take any number, and a shape
        // without a case in DrawFaderShape leaves the path empty, so no thumb is filled.
        const int64_t number = value.ToInt();
        if (number < 0 || number > 2)
        {
            KESTAVO_THROW("Fader shape " + std::to_string(number) + " doesn't exist.");
        }
        dynamic_cast<WithFader&>(holder).mShape = static_cast<FaderShape>(number);
    };
    // Keywords go through ParseShape, so an unknown one throws here just as it does in
    // SetAttributes.
    shape.mParser = [](std::string_view text, std::string_view name)
    { return AttributeValue(int64_t(ParseShape(text, name))); };
    list.SetEntry("fader-shape", std::move(shape));
    AddFeatureAttribute(list, "fader-hover-size-ratio", &WithFader::mHoverSizeRatio, Kind::Double,
                        1.0);
    AddFeatureAttribute(list, "fader-color", &WithFader::mColour, Kind::Colour,
                        AttributeValue(ArgbColour(kFaderNoColour)));
    AddFeatureAttribute(list, "fader-border-color", &WithFader::mBorderColour, Kind::Colour,
                        AttributeValue(ArgbColour(kFaderNoColour)));
    AddFeatureAttribute(list, "fader-hover-border-color", &WithFader::mHoverBorderColour,
                        Kind::Colour, AttributeValue(ArgbColour(kFaderNoColour)));
    AddFeatureAttribute(list, "fader-glow", &WithFader::mGlow, Kind::Bool, false);
    AddFeatureAttribute(list, "fader-glow-size", &WithFader::mGlowSize, Kind::Double, 17.0);
    AddFeatureAttribute(list, "fader-border-thickness", &WithFader::mBorderThickness, Kind::Double,
                        0.0);
    AddFeatureAttribute(list, "fader-hover-border-thickness", &WithFader::mHoverBorderThickness,
                        Kind::Double, 0.0);
    AddFeatureAttribute(list, "fader-corners-size", &WithFader::mCornersSize, Kind::Double, 0.0);
    AddFeatureAttribute(list, "jump-to-mouse", &WithFader::mJumpToMouse, Kind::Bool, true);
    AddFeatureAttribute(list, "fader-with-text", &WithFader::mWithText, Kind::Bool, false);
    AddFeatureAttribute(list, "enable-hit-test", &WithFader::mEnableHitTest, Kind::Bool, false);
    AddFeatureAttribute(list, "fader-padding-width", &WithFader::mPaddingWidth, Kind::Int,
                        int64_t{0});
    AddFeatureAttribute(list, "fader-padding-height", &WithFader::mPaddingHeight, Kind::Int,
                        int64_t{0});
    AddFeatureAttribute(list, "fader-display-arrows", &WithFader::mDisplayArrows, Kind::Bool,
                        false);
    AddFeatureAttribute(list, "fader-display-arrows-hover-only",
                        &WithFader::mDisplayArrowsHoverOnly, Kind::Bool, false);
    AddFeatureAttribute(list, "fader-arrows-size", &WithFader::mArrowsSize, Kind::Double, -1.0);
    AddFeatureAttribute(list, "fader-arrows-color", &WithFader::mArrowsColour, Kind::Colour,
                        AttributeValue(ArgbColour(0xFFFFFFFFu)));
    AddFeatureAttribute(list, "fader-arrow-next-icon", &WithFader::mNextIcon, Kind::String,
                        AttributeValue(std::string(kNextIcon)));
    AddFeatureAttribute(list, "fader-arrow-prev-icon", &WithFader::mPrevIcon, Kind::String,
                        AttributeValue(std::string(kPrevIcon)));
    AddFeatureAttribute(list, "fader-arrows-spacing", &WithFader::mArrowsSpacing, Kind::Double,
                        0.0);
    AddFeatureAttribute(list, "fader-hit-box-expand", &WithFader::mHitBoxExpand, Kind::Double, 0.0);
}

// The match is exact and case-sensitive, and an empty text throws like any unknown keyword. An
// absent attribute doesn't get that far, because SetAttributes passes "rectangle" for it.
FaderShape WithFader::ParseShape(std::string_view text, std::string_view componentName)
{
    if (text == "rectangle")
    {
        return FaderShape::Rectangle;
    }
    if (text == "circle")
    {
        return FaderShape::Circle;
    }
    if (text == "moustache-box")
    {
        return FaderShape::MoustacheBox;
    }
    KESTAVO_THROW(std::string(componentName) + ": Fader shape " + std::string(text) +
                  " doesn't exist.");
}

// Something must give the thumb its length: an image or a non-zero mSize. With a size set, an
// empty path is accepted and changes nothing. Also runs from the "SetFaderImage" slot, where the
// exceptions end up in the log.
void WithFader::SetFaderImage(const std::string& componentName, const std::string& path)
{
    if (!path.empty())
    {
        if (!Slider().SetImage("fader-image", path, false))
        {
            KESTAVO_THROW("Fader image " + path + " doesn't exist.");
        }
    }
    else if (mSize == 0.0f)
    {
        KESTAVO_THROW("Fader " + componentName + " needs a fader-image or a fader-size");
    }
}

// State images are optional, so an empty path returns before any check. A path that is given needs
// a normal image beside it, because the thumb falls back to that one in its other states.
void WithFader::SetFaderStateImage(const std::string& componentName, const std::string& attribute,
                                   const std::string& path, const std::string& faderPath)
{
    if (path.empty())
    {
        return;
    }
    if (faderPath.empty())
    {
        KESTAVO_THROW("Fader " + componentName + " needs a fader-image to have a " + attribute);
    }
    if (!Slider().SetImage(attribute, path, false))
    {
        KESTAVO_THROW("Fader hover image " + path + " doesn't exists.");
    }
}

// All the images are stretched into a box whose length comes from the normal one, so another size
// would be distorted: a 20 by 40 thumb with a 20 by 50 hover image throws. Does nothing for a
// state without an image.
void WithFader::CheckStateImageSize(const std::string& attribute, int32_t width, int32_t height)
{
    ISlider& slider = Slider();
    if (!slider.HasImage(attribute))
    {
        return;
    }
    int32_t stateWidth = 0;
    int32_t stateHeight = 0;
    if (!slider.GetImageSize(attribute, stateWidth, stateHeight))
    {
        KESTAVO_THROW("Can't get size of image: " + slider.GetImagePath(attribute));
    }
    if (stateWidth != width || stateHeight != height)
    {
        KESTAVO_THROW("The sizes of images fader-image and " + attribute + " do not match");
    }
}

// Where the fallback is the member itself, an absent attribute keeps the present value; where it
// is a literal, the member is reset. An exception on the way leaves the members read so far
// already changed.
void WithFader::SetAttributes(const XmlNode* node, const std::string& componentName,
                              DeclarativeUI::SShared& shared)
{
    const FaderReader read{node, shared.GetPredefinedStyle(node), shared};
    ISlider& slider = Slider();

    // 1. Images, size and shape.
    const std::string image = read.Text("fader-image", "");
    const std::string hover = read.Text("fader-image-hover", "");
    const std::string disabled = read.Text("fader-image-disabled", "");
    // Has to be read before SetFaderImage, which looks at mSize to decide whether a missing image
    // is an error.
    mSize = read.Float("fader-size", 0.0f);
    mMoustacheExternalSize = read.Float("fader-moustache-box-external-size", 0.0f);
    mShape = ParseShape(read.Text("fader-shape", "rectangle"), componentName);
    mFaderImagePath = image;

    // 2. - 4. The images and the thumb length they give.
    SetFaderImage(componentName, image);
    SetFaderStateImage(componentName, "fader-image-hover", hover, image);
    SetFaderStateImage(componentName, "fader-image-disabled", disabled, image);
    // Without an explicit size the image gives the length along the direction of travel: a 30 by
    // 12 image yields 30 for orientation 1 and 12 otherwise. The state images are compared with
    // the normal one only in this case.
    if (mSize == 0.0f)
    {
        int32_t width = 0;
        int32_t height = 0;
        if (!slider.GetImageSize("fader-image", width, height))
        {
            KESTAVO_THROW("Can't get size of image: " + image);
        }
        CheckStateImageSize("fader-image-hover", width, height);
        CheckStateImageSize("fader-image-disabled", width, height);
        mSize = static_cast<float>(slider.mOrientation == 1 ? width : height);
    }

    // 5. Colours and switches.
    mColour = read.Colour("fader-color", mColour);
    // Falls back to the fill read just before, so this order matters: without a hover colour,
    // hovering leaves the fill as it is.
    mHoverColour = read.Colour("fader-hover-color", mColour);
    mJumpToMouse = read.Bool("jump-to-mouse", mJumpToMouse);
    // Here -1 stands for "not given". A size switches the glow on by itself, but "fader-glow" is
    // read afterwards and has the last word: size 10 together with a false "fader-glow" gives no
    // glow.
    const float glowSize = read.Float("fader-glow-size", -1.0f);
    if (glowSize != -1.0f)
    {
        mGlowSize = glowSize;
        mGlow = true;
    }
    else
    {
        mGlowSize = 17.0f;
    }
    mGlow = read.Bool("fader-glow", mGlow);
    mHoverSizeRatio = read.Float("fader-hover-size-ratio", mHoverSizeRatio);
    mCornersSize = read.Float("fader-corners-size", mCornersSize);
    mWithText = read.Bool("fader-with-text", mWithText);
    mWithStaticText = read.Bool("fader-with-static-text", mWithStaticText);
    // DrawFaderShape draws a single string in the thumb, so the value and the static text exclude
    // each other.
    if (mWithText && mWithStaticText)
    {
        KESTAVO_THROW(componentName +
                      ": cannot have both fader-display-text and fader-display-static-text.");
    }
    mEnableHitTest = read.Bool("enable-hit-test", mEnableHitTest);
    mHitBoxExpand = read.Float("fader-hit-box-expand", mHitBoxExpand);
    mBorderThickness = read.Float("fader-border-thickness", mBorderThickness);
    mBorderColour = read.Colour("fader-border-color", mBorderColour);
    mHoverBorderThickness = read.Float("fader-hover-border-thickness", mHoverBorderThickness);
    mHoverBorderColour = read.Colour("fader-hover-border-color", mHoverBorderColour);
    mShadowColour = read.Colour("fader-shadow-color", 0xFF000000u);
    mShadowSize = read.Float("fader-shadow-size", 0.0f);
    mShadowX = read.Float("fader-shadow-x", 0.0f);
    mShadowY = read.Float("fader-shadow-y", 0.0f);
    SetPaddings(read.Int("fader-padding-width", 0), read.Int("fader-padding-height", 0));

    // 6. Where the cursor goes after a drag.
    if (read.Has("drag-release-pos"))
    {
        // A given position stays in the slider. The switch read here makes OnMouseEvent replace it
        // from mouse down to mouse up.
        mForceDragReleasePos = read.Bool("fader-force-drag-release-pos", mForceDragReleasePos);
    }
    else
    {
        // An automatic reset time of -1 selects the value's position; any other time, 200 for
        // example, selects the middle.
        slider.mDragReleasePos =
            slider.mAutomaticResetMs == -1 ? kDragReleaseValue : kDragReleaseMiddle;
    }

    // 7. - 9.
    RegisterSlots(componentName);
    ReadArrowAttributes(node, read.mStyle, shared);
    mTooltipTracking = read.Bool("fader-tooltip-tracking", mTooltipTracking);
}

void WithFader::ReadArrowAttributes(const XmlNode* node, const XmlNode* style,
                                    DeclarativeUI::SShared& shared)
{
    const FaderReader read{node, style, shared};
    mDisplayArrows = read.Bool("fader-display-arrows", mDisplayArrows);
    mDisplayArrowsHoverOnly = read.Bool("fader-display-arrows-hover-only", mDisplayArrowsHoverOnly);
    // With both switches off the rest is not read at all: no font is loaded, and a mistake in the
    // other arrow attributes raises no error.
    if (!mDisplayArrows && !mDisplayArrowsHoverOnly)
    {
        return;
    }
    mArrowsFont = LoadArrowsFont(read.Text("fader-arrows-font", kArrowsFontFile));
    mArrowsSize = read.Float("fader-arrows-size", mArrowsSize);
    mArrowsColour = read.Colour("fader-arrows-color", mArrowsColour);
    mNextIcon = read.Text("fader-arrow-next-icon", kNextIcon);
    mPrevIcon = read.Text("fader-arrow-prev-icon", kPrevIcon);
    mArrowsSpacing = read.Float("fader-arrows-spacing", mArrowsSpacing);
}

// The slots stay in the slider after this call, so they hold a copy of the component name and a
// bare this: they must not run once the fader is gone.
void WithFader::RegisterSlots(const std::string& componentName)
{
    ISlider& slider = Slider();
    // A slot runs from a GUI action, outside any JUCE callback: a bad argument is logged and the
    // old value kept.
    const auto guarded = [this, componentName](const char* slot, auto&& body)
    {
        // The slot name is kept as a bare pointer, so callers must pass string literals, as the
        // calls below do.
        return [this, componentName, slot, body](const std::string& argument)
        {
            try
            {
                body(argument);
            }
            catch (const std::exception& error)
            {
                CLog::Log(kGui, LogLevel::Error, componentName, ": ", slot, ": ", error.what());
            }
            // Outside the try block, so the slider is repainted after a rejected argument as well.
            Slider().repaint();
        };
    };
    const auto colourSlot = [&](const char* name, uint32_t WithFader::*member)
    {
        // The slot gets its own copy of the member pointer. The surrounding lambda may capture by
        // reference because it is called only while RegisterSlots runs.
        slider.RegisterSlot<void(const std::string&)>(
            name, guarded(name,
                          [this, member](const std::string& argument)
                          {
                              size_t used = 0;
                              // Hexadecimal with alpha first: "FFFF0000" is opaque red, whereas
                              // "FF0000" has alpha 0 and is invisible. Text that doesn't start
                              // with a number makes stoul throw, and the member keeps its value.
                              const unsigned long value = std::stoul(argument, &used, 16);
                              // Where unsigned long has 64 bits, stoul accepts "1FFFFFFFF";
                              // without this check the cast would silently drop the upper bits.
                              if (value > 0xFFFFFFFFul)
                              {
                                  throw std::out_of_range("colour " + argument);
                              }
                              this->*member = static_cast<uint32_t>(value);
                          }));
    };
    colourSlot("SetFaderColor", &WithFader::mColour);
    colourSlot("SetFaderHoverColor", &WithFader::mHoverColour);
    colourSlot("SetFaderBorderColor", &WithFader::mBorderColour);
    colourSlot("SetFaderHoverBorderColor", &WithFader::mHoverBorderColour);
    slider.RegisterSlot<void(const std::string&)>(
        "SetFaderImage", guarded("SetFaderImage", [this, componentName](const std::string& path)
                                 { SetFaderImage(componentName, path); }));
    for (const char* attribute : {"fader-image-hover", "fader-image-disabled"})
    {
        // The string_view makes this a comparison of text; two plain pointers would be compared by
        // address.
        const char* slot = attribute == std::string_view("fader-image-hover")
                               ? "SetFaderImageHover"
                               : "SetFaderImageDisabled";
        slider.RegisterSlot<void(const std::string&)>(
            slot,
            guarded(slot, [this, componentName, attribute](const std::string& path)
                    { SetFaderStateImage(componentName, attribute, path, mFaderImagePath); }));
    }
}

// Paint, HitBox and GetPopupPosition all take the value from here, so the drawn thumb, the area
// that can be hit and the popup follow the same parameter.
float WithFader::PaintedValue()
{
    ISlider& slider = Slider();
    // GetViewValue is already in view orientation ("reverse" applied).
    return slider.GetViewValue(slider.GetPaintedParamId());
}

bool WithFader::IsFeatureHovered()
{
    return Slider().IsPointerOver();
}

// Governs the hover colours and border thickness. The size ratio and the hover image depend on
// IsHovered alone, so they can apply while the hover colours don't.
bool WithFader::UsesHoverLook()
{
    return Slider().IsHovered() && !IsFeatureHovered();
}

void WithFader::Paint(juce::Graphics& g)
{
    ISlider& slider = Slider();
    const bool hovered = slider.IsHovered();
    // The ratio holds during a drag too, so the thumb doesn't shrink when the pointer leaves the
    // slider. Size 20 with ratio 1.2 at scale 2 gives a length of 48.
    const float ratio = hovered || slider.IsDragging() ? mHoverSizeRatio : 1.0f;
    const float length = mSize * ratio * slider.GetRenderScale();
    const float value = PaintedValue();
    const juce::Rectangle<float> box = slider.GetValueBounds(value, length);
    const uint32_t fill =
        UsesHoverLook() && mHoverColour != kFaderNoColour ? mHoverColour : mColour;

    PaintFaderBox(g, box, value, juce::Colour(fill));
    // Drawn after the box so that the arrows lie on top. With both switches on, the arrows show
    // without hovering as well.
    if (mDisplayArrows || (mDisplayArrowsHoverOnly && hovered))
    {
        DrawArrows(g, box);
    }
}

// One look wins, in this order: the disabled image, the hover image, the normal image, the drawn
// shape. With no image and colour 0 nothing is drawn.
void WithFader::PaintFaderBox(juce::Graphics& g, juce::Rectangle<float> box, float value,
                              juce::Colour colour)
{
    ISlider& slider = Slider();
    const juce::Image hoverImage = slider.GetImageFromCache("fader-image-hover");
    const juce::Image image = slider.IsHovered() && hoverImage.isValid()
                                  ? hoverImage
                                  : slider.GetImageFromCache("fader-image");
    const juce::Image disabledImage = slider.GetImageFromCache("fader-image-disabled");

    if (!slider.isEnabled() && disabledImage.isValid())
    {
        // The disabled image already shows the state, so it gets no disabled overlay on top.
        DrawFaderImage(g, box, disabledImage, false);
    }
    else if (image.isValid())
    {
        DrawFaderImage(g, box, image, true);
    }
    else if (colour.getARGB() != kFaderNoColour)
    {
        DrawFaderShape(g, box, value, colour);
    }
}

void WithFader::DrawFaderImage(juce::Graphics& g, juce::Rectangle<float> box,
                               const juce::Image& image, bool overlayOn)
{
    ISlider& slider = Slider();
    // Rounds outwards to whole pixels, so the image covers the box completely: edges at 10.3 and
    // 20.6 become 10 and 21.
    const juce::Rectangle<int> destination = box.getSmallestIntegerContainer();
    // JUCE draws images with the opacity of the current colour, so a translucent colour left from
    // earlier drawing would fade the thumb.
    g.setColour(juce::Colours::white);
    g.drawImage(image, destination.toFloat());
    // The main parameter is asked for only if the slider has entries. The second drawImage passes
    // true as its last argument, which uses the image's alpha as a mask for the current fill, so
    // the tint follows the outline of the thumb and not its rectangle.
    if (slider.GetEntryCount() > 0 &&
        slider.GetMidiAssignable(slider.GetMainParamId()).PaintLearnOverlay(g))
    {
        g.drawImage(image, destination.toFloat(), juce::RectanglePlacement::stretchToFit, true);
    }
    if (overlayOn && !slider.isEnabled() &&
        slider.GetDisabledOverlayColour().getARGB() != kNoDisabledOverlay)
    {
        g.setColour(slider.GetDisabledOverlayColour());
        g.fillRect(destination);
    }
}

// Paints from bottom to top: shadow, glow, fill, border, disabled overlay, text. Moving a step
// changes what covers what; the fill, for instance, hides the inner half of the glow.
void WithFader::DrawFaderShape(juce::Graphics& g, juce::Rectangle<float> box, float value,
                               juce::Colour fill)
{
    ISlider& slider = Slider();
    // Two scales are in use: s for the corners, the circle, the outer moustache box and the glow,
    // m for paddings, border and shadow. They may differ, so a new size has to pick the right one.
    const float s = slider.GetLoadHeightScale();
    const float m = slider.GetRenderScale();
    const float padW = static_cast<float>(mPaddingWidth) * m;
    const float padH = static_cast<float>(mPaddingHeight) * m;
    // The padding comes off both sides and the result stops at 0: a width of 10 with padding 6
    // would be -2 and becomes 0. The rectangle shape, the disabled overlay and the text use this
    // box; the other two shapes start from the full one.
    const juce::Rectangle<float> inner(box.getX() + padW, box.getY() + padH,
                                       std::max(0.0f, box.getWidth() - 2.0f * padW),
                                       std::max(0.0f, box.getHeight() - 2.0f * padH));
    const bool hoverLook = UsesHoverLook();
    const juce::Colour border(hoverLook && mHoverBorderColour != kFaderNoColour ? mHoverBorderColour
                                                                                : mBorderColour);
    // A hover thickness of 0 means "not set", so the normal border stays while hovering.
    const float thickness =
        hoverLook && mHoverBorderThickness != 0.0f ? mHoverBorderThickness : mBorderThickness;
    const float radius = mCornersSize > 0.0f ? mCornersSize * s : 0.0f;

    juce::Path path;
    switch (mShape)
    {
        case FaderShape::Rectangle:
            path = RoundedBox(inner, radius);
            break;
        case FaderShape::Circle:
        {
            // The circle takes its diameter from mSize and only its centre from the box, so the
            // paddings don't affect it.
            const float diameter = mSize * s;
            path.addEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(box.getCentre()));
            break;
        }
        case FaderShape::MoustacheBox:
        {
            // Two overlapping boxes: an outer one with its own length, moved onto the thumb's
            // centre, and one over the middle half of the thumb. For a box from x 0 to 40 the
            // second runs from 10 to 30.
            const juce::Rectangle<float> external =
                slider.GetValueBounds(value, mMoustacheExternalSize * s);
            path.addPath(RoundedBox(external.withCentre(box.getCentre()), radius));
            path.addPath(RoundedBox({box.getX() + box.getWidth() / 4.0f, box.getY(),
                                     box.getWidth() / 2.0f, box.getHeight()},
                                    radius));
            break;
        }
    }
    // Fills the area where the two moustache boxes overlap; the even-odd rule would leave a hole
    // there.
    path.setUsingNonZeroWinding(true);

    const juce::Colour shadow(mShadowColour);
    if (mShadowSize > 0.0f && shadow.getAlpha() != 0)
    {
        // The radius is cut to a whole number, and JUCE expects it to be above 0: size 1.5 at
        // scale 0.5 gives 0.75, cut to 0 and raised to 1. The offsets are truncated too, but may
        // be 0 or negative.
        const juce::DropShadow drop(
            shadow, std::max(1, static_cast<int>(mShadowSize * m)),
            {static_cast<int>(mShadowX * m), static_cast<int>(mShadowY * m)});
        drop.drawForPath(g, path);
    }
    if (mGlow)
    {
        // The glow needs the library's own look-and-feel. Under any other, a wide stroke with a
        // quarter of the fill's alpha takes its place.
        if (auto* look = dynamic_cast<BaseLookAndFeel*>(&slider.getLookAndFeel()))
        {
            look->StrokePathWithGlow(g, path, 1.0f, mGlowSize * s, fill);
        }
        else
        {
            g.setColour(fill.withMultipliedAlpha(0.25f));
            g.strokePath(path, juce::PathStrokeType(mGlowSize * s));
        }
    }
    // The transparent start value serves a slider without entries, which has no main parameter to
    // ask for a learn colour.
    juce::Colour overlay = juce::Colours::transparentWhite;
    if (slider.GetEntryCount() > 0)
    {
        overlay = slider.GetMidiAssignable(slider.GetMainParamId()).GetLearnOverlayColour();
    }
    if (!g.getClipBounds().isEmpty() && !path.isEmpty())
    {
        g.setColour(fill.overlaidWith(overlay));
        g.fillPath(path);
    }
    if (thickness > 0.0f)
    {
        float w = thickness * m;
        // Keeps a thin border from vanishing at small scales: 0.5 at scale 0.1 would be 0.05 and
        // is raised to 0.1.
        if (w <= 0.1f)
        {
            w = 0.1f;
        }
        g.setColour(border);
        if (mShape == FaderShape::Rectangle)
        {
            // A stroke lies half on each side of its line, so the line moves in by half the width
            // to keep the outer edge on the box. The minimum stops it from turning inside out: a
            // box 3 wide with a border of 4 is reduced by 1.5 per side, down to 0.
            const juce::Rectangle<float> line =
                inner.reduced(std::min(w / 2.0f, inner.getWidth() / 2.0f),
                              std::min(w / 2.0f, inner.getHeight() / 2.0f));
            if (mCornersSize > 0.0f)
            {
                g.drawRoundedRectangle(line, radius, w);
            }
            else
            {
                // A stroke centred on the reduced box, as the rounded one: JUCE's drawRect
                // draws inside the rectangle it is given.
                g.drawRect(line.expanded(w / 2.0f), w);
            }
        }
        else if (mShape == FaderShape::Circle)
        {
            // Smaller by one border width, so the stroke ends at the edge of the filled circle: 20
            // with a border of 2 gives 18, and the outer edge is again at 20.
            const float diameter = mSize * s - w;
            g.drawEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(box.getCentre()),
                          w);
        }
    }
    if (!slider.isEnabled() && slider.GetDisabledOverlayColour().getARGB() != kNoDisabledOverlay)
    {
        g.setColour(slider.GetDisabledOverlayColour());
        // With a glow the overlay grows by the glow size, so that the halo is covered as well.
        g.fillRect(mGlow ? inner.expanded(mGlowSize * s) : inner);
    }
    if (mWithText || mWithStaticText)
    {
        // Font and colour come from the slider's text part in both cases; only the string differs.
        // A thumb drawn from an image shows no text, since this method isn't reached for it.
        const TextDrawable& text = slider.GetTextPart();
        const std::string shown =
            mWithStaticText ? text.GetText()
                            : slider.GetController(slider.GetMainParamId()).GetValueText();
        g.setFont(text.GetFont());
        g.setColour(text.GetColour());
        g.drawText(ToJuceString(shown), inner, juce::Justification::centred, true);
    }
}

void WithFader::DrawArrows(juce::Graphics& g, juce::Rectangle<float> box)
{
    ISlider& slider = Slider();
    const float m = slider.GetRenderScale();
    const juce::Font font = mArrowsFont.withHeight(mArrowsSize * m);
    const juce::String next = ToJuceString(mNextIcon);
    const juce::String prev = ToJuceString(mPrevIcon);
    const int height = juce::roundToInt(font.getHeight());
    const float nextWidth = font.getStringWidthFloat(next);
    const float prevWidth = font.getStringWidthFloat(prev);
    const float pw = static_cast<float>(mPaddingWidth) * m;
    const float ph = static_cast<float>(mPaddingHeight) * m;
    const float sp = mArrowsSpacing * m;
    g.setColour(juce::Colour(mArrowsColour));
    g.setFont(font);
    const auto draw = [&](const juce::String& glyph, int x, int y, int width)
    { g.drawText(glyph, x, y, width, height, juce::Justification::centredLeft, false); };
    // Previous sits left of the thumb and next right of it; padding pulls them in, spacing pushes
    // them out. For a box from 100 to 140, a glyph 10 wide, padding 3 and spacing 2, previous
    // starts at 100 - 10 + 3 - 2 = 91 and next at 140 - 3 + 2 = 139.
    if (slider.mOrientation == 1)
    {
        const int y =
            juce::roundToInt(box.getY() + box.getHeight() / 2.0f - font.getHeight() / 2.0f);
        draw(prev, juce::roundToInt(box.getX() - prevWidth + pw - sp), y,
             juce::roundToInt(prevWidth));
        draw(next, juce::roundToInt(box.getRight() - pw + sp), y, juce::roundToInt(nextWidth));
    }
    else
    {
        // Next goes above and previous below, as values grow upwards. For a box from 50 to 80, a
        // height of 12, no padding and spacing 2, previous starts at 82 and next at 36. Both use
        // the width of the next glyph, which lines them up in one column.
        const int x = juce::roundToInt(box.getX() + box.getWidth() / 2.0f - nextWidth / 2.0f);
        const int width = juce::roundToInt(nextWidth);
        draw(prev, x, juce::roundToInt(box.getBottom() - ph + sp), width);
        draw(next, x, juce::roundToInt(box.getY() - static_cast<float>(height) + ph - sp), width);
    }
}

// The hover ratio is left out, so the area doesn't change while the thumb grows under the pointer.
// The expansion is added once to the whole length, not per side: 20 and 10 at scale 1 give 30.
juce::Rectangle<float> WithFader::HitBox()
{
    ISlider& slider = Slider();
    return slider.GetValueBounds(PaintedValue(),
                                 (mSize + mHitBoxExpand) * slider.GetLoadHeightScale());
}

bool WithFader::HitTest(int x, int y)
{
    // With the test off, every point counts as a hit and the whole slider takes the mouse.
    if (!mEnableHitTest)
    {
        return true;
    }
    const juce::Rectangle<float> box = HitBox();
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    // Left and top edges belong to the box, right and bottom ones don't: a box from 10 to 30
    // accepts 10 and 29 but not 30.
    const bool inside =
        px >= box.getX() && py >= box.getY() && px < box.getRight() && py < box.getBottom();
    // A thumb with neither image nor colour is invisible and can't be hit.
    return inside && (Slider().HasImage("fader-image") || mColour != kFaderNoColour);
}

// Returns true only when a press made the value jump. The changes to the drag release position and
// the hover repaint are side effects that leave the event unconsumed.
bool WithFader::OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId)
{
    ISlider& slider = Slider();
    if (mForceDragReleasePos && !IsFeatureHovered() &&
        (type == kSliderMouseDown || type == kSliderMouseUp))
    {
        if (type == kSliderMouseUp)
        {
            // Restores only what a mouse down has saved; a release without one leaves the position
            // alone.
            if (mSavedDragReleasePos)
            {
                slider.mDragReleasePos = *mSavedDragReleasePos;
                mSavedDragReleasePos.reset();
            }
            return false;
        }
        // The old position must be saved before the next statement overwrites it. Control then
        // runs on to the jump below, as for a press without the forced position.
        mSavedDragReleasePos = slider.mDragReleasePos;
        slider.mDragReleasePos =
            slider.mAutomaticResetMs == -1 ? kDragReleaseValue : kDragReleaseMiddle;
    }
    else if (type == kSliderMouseEnterExit)
    {
        if (mColour != mHoverColour || mBorderColour != mHoverBorderColour)
        {
            slider.repaint();
        }
        return false;
    }
    else if (type != kSliderMouseDown)
    {
        return false;
    }

    // HitBox describes the painted parameter only, so a press meant for another one can't be
    // judged against it and doesn't jump.
    if (!mJumpToMouse || slider.IsInAssignmentMode(paramId) ||
        paramId != slider.GetPaintedParamId())
    {
        return false;
    }
    // A press on the thumb leaves the value alone, so grabbing it doesn't make it move.
    if (HitBox().contains(event.position))
    {
        return false;
    }
    // The edit must be open before ApplyDeltaAndSet changes the value, so that the change belongs
    // to it.
    slider.GetController(paramId).BeginEdit(0);
    float value = 0.0f;
    if (slider.mOrientation == 1)
    {
        value =
            slider.getWidth() > 0 ? event.position.x / static_cast<float>(slider.getWidth()) : 0.0f;
    }
    else
    {
        // Pixel rows count downwards while values grow upwards, hence the subtraction: at height
        // 200, y = 50 gives 1 - 0.25 = 0.75. Without any height the value is 0, which avoids a
        // division by zero.
        value = slider.getHeight() > 0
                    ? juce::jlimit(0.0f, 1.0f,
                                   1.0f - event.position.y / static_cast<float>(slider.getHeight()))
                    : 0.0f;
    }
    slider.ApplyDeltaAndSet(value, paramId);
    return true;
}

float WithFader::GetSensitivity(const juce::MouseEvent& event, int32_t paramId)
{
    ISlider& slider = Slider();
    // Ctrl or the right button leaves the sensitivity to the slider.
    const bool modified = event.mods.isCtrlDown() || event.mods.isRightButtonDown();
    // A slider without height has no pixel scale: no opinion.
    if (modified || slider.getHeight() <= 0 || slider.mOrientation == 1 || slider.mFollowMouse ||
        slider.GetController(paramId).GetItemCount() == 0)
    {
        return ISlider::kNoFeatureSensitivity;
    }
    // Half the range spread over the height: 200 pixels give 0.0025 each.
    return 0.5f / static_cast<float>(slider.getHeight());
}

std::pair<int32_t, int32_t> WithFader::GetPopupPosition() const
{
    if (!mTooltipTracking)
    {
        return SliderFeature::GetPopupPosition();
    }
    // Slider() and PaintedValue() are not const, hence the cast; nothing is assigned through it
    // here.
    auto& self = const_cast<WithFader&>(*this);
    ISlider& slider = self.Slider();
    const float ratio = slider.IsHovered() || slider.IsDragging() ? mHoverSizeRatio : 1.0f;
    const auto length =
        static_cast<float>(juce::roundToInt(slider.GetLoadHeightScale() * mSize * ratio));
    const juce::Rectangle<float> box = slider.GetValueBounds(self.PaintedValue(), length);
    // The point lies on the thumb's right edge less the padding, halfway down: a box at x 100, 40
    // wide, with padding 5 at scale 1 gives 135.
    return {juce::roundToInt(box.getRight() -
                             static_cast<float>(mPaddingWidth) * slider.GetRenderScale()),
            juce::roundToInt(box.getY() + box.getHeight() / 2.0f)};
}
} // namespace Kestavo::JuceKestavoLib
