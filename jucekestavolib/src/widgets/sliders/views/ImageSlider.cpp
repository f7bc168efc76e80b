// The image slider: its attributes and table, the frame of a value, the frame drawing with its
// tints, the alpha hit test and the marker.

#include "widgets/sliders/views/ImageSlider.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "graphics/FilledDrawable.h"
#include "widgets/sliders/SliderColours.h"
#include "widgets/sliders/views/ViewAttributeReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A frame pixel hits above this alpha. */
constexpr int kHitAlphaThreshold = 63;

/** The comma-separated entries, each an arithmetic expression over the GUI constants. */
std::vector<float> ReadTable(const std::string& text, DeclarativeUI::SShared& shared)
{
    // The text is split before constants are resolved, so a constant that itself holds commas is
    // handed on as one item. At least one item is evaluated: "0,0.5,1" gives three, and a trailing
    // comma adds an empty one.
    std::vector<float> entries;
    size_t start = 0;
    while (true)
    {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        entries.push_back(
            static_cast<float>(shared.EvaluateExpression(shared.ResolveConstant(item))));
        if (comma == std::string::npos)
        {
            break;
        }
        start = comma + 1;
    }
    return entries;
}
} // namespace

ImageSlider::ImageSlider(const std::string& name, const ISliderAttribute& attributes,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
}

ImageSlider::~ImageSlider() = default;

// For "strips/knob_64.png" the extension is cut first, then the text after the last "_" is "64",
// which must be a number as a whole.
std::optional<int32_t> ImageSlider::FrameCountFromName(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot counts as the start of an extension only after the last slash; in "a.b/knob_64" it
    // belongs to the folder and the path is kept whole.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
    {
        path = path.substr(0, dot);
    }
    const size_t underscore = path.find_last_of('_');
    if (underscore == std::string_view::npos)
    {
        return std::nullopt;
    }
    const std::string tail(path.substr(underscore + 1));
    // std::stoi would skip leading white space, so the first character is tested here. The cast is
    // needed because std::isdigit is undefined for negative char values.
    if (tail.empty() ||
        !(std::isdigit(static_cast<unsigned char>(tail[0])) || tail[0] == '-' || tail[0] == '+'))
    {
        return std::nullopt;
    }
    size_t used = 0;
    int32_t count = 0;
    try
    {
        // std::stoi's std::out_of_range passes to the caller.
        count = std::stoi(tail, &used, 10);
    }
    catch (const std::invalid_argument&)
    {
        return std::nullopt;
    }
    // std::stoi stops at the first character it can't use: "64x" reads 64 but uses two of three
    // characters, so it gives no count. This also turns down an underscore in a folder, as in
    // "set_8/knob".
    if (used != tail.size())
    {
        return std::nullopt;
    }
    return count;
}

// The range is cut into equal shares, one per frame. With 64 frames, 0.5 gives 32 and so frame 33;
// 0.99 gives 63.36 and so frame 64, the same as 1.
int32_t ImageSlider::FrameForValue(float value, int32_t frameCount,
                                   const MappingTools::TablePotardMapping* table)
{
    if (frameCount < 1)
    {
        return 1;
    }
    // NaN and both infinities count as 0 and show the first frame, as std::clamp alone would let
    // NaN through.
    const double v = std::isfinite(value) ? std::clamp(static_cast<double>(value), 0.0, 1.0) : 0.0;
    const double n = static_cast<double>(frameCount);
    double d = n * v;
    if (table != nullptr)
    {
        // In double, so that a value on a table entry lands on its frame.
        const unsigned k = table->GetEntryCount();
        const float* t = table->GetEntries();
        // The value picks a place between two neighbouring entries and interpolates linearly. With
        // entries 0, 0.25, 1 and value 0.75, p is 1.5, halfway from 0.25 to 1, which is 0.625; of
        // 64 frames that is 40, so frame 41.
        const double p = static_cast<double>(k - 1) * v;
        const unsigned i = std::min(static_cast<unsigned>(p), k - 1);
        // At value 1 the index is the last entry, which then serves as its own neighbour, so
        // nothing is read past the end.
        const double next = i + 1 < k ? static_cast<double>(t[i + 1]) : static_cast<double>(t[i]);
        d = n * (static_cast<double>(t[i]) + (p - i) * (next - static_cast<double>(t[i])));
    }
    // Written as a negation so that NaN takes this way out too, before the conversion to an
    // integer.
    if (!(d > 0.0))
    {
        return 1;
    }
    const double e = std::trunc(d);
    // Value 1 would otherwise give a frame one past the last. The test is made in double, so the
    // cast below sees a number under the frame count.
    if (e >= n - 1.0)
    {
        return frameCount;
    }
    return static_cast<int32_t>(e) + 1;
}

bool ImageSlider::IsActive() const
{
    return isEnabled() || GetReactToMouseWhenDisabled();
}

juce::Colour ImageSlider::GetLearnTint()
{
    // The unset colour has no alpha, and DrawFrame skips such a tint, so an inactive slider or one
    // without parameters gets no learn pass.
    if (!IsActive() || GetEntryCount() == 0)
    {
        return juce::Colour(kUnsetColour);
    }
    return GetMidiAssignable(GetPaintedParamId()).GetLearnOverlayColour();
}

bool ImageSlider::LoadStrip(const std::string& key, const std::string& path)
{
    return SetImageFromFile(key, path);
}

int32_t ImageSlider::ReadFrameCount(const XmlNode* node, DeclarativeUI::SShared& shared,
                                    std::string_view attribute, const std::string& path)
{
    const std::string name = getName().toStdString();
    const ViewAttributeReader read(node, shared, name);
    // -1 stands for an absent attribute, so an explicit -1 also falls back to the file name. Other
    // values, 0 included, are returned as they are.
    int32_t count = -1;
    read.Int(attribute, count);
    if (count != -1)
    {
        return count;
    }
    const std::optional<int32_t> fromName = FrameCountFromName(path);
    if (!fromName)
    {
        // The dereference below relies on this call throwing, as there is no count to return.
        ThrowRequiredAttribute(attribute, name);
    }
    return *fromName;
}

// Members are assigned while reading, so a throw halfway leaves those already read with their new
// values.
void ImageSlider::SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    try
    {
        ReadViewAttributes(node, shared);
    }
    catch (const std::logic_error& error)
    {
        // A count from a file name beyond the int range (std::out_of_range) or a table the
        // curve refuses (std::invalid_argument): their own texts, as the builder reports
        // refusals of an element.
        KESTAVO_THROW(error.what());
    }
}

void ImageSlider::ReadViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const std::string name = getName().toStdString();
    const ViewAttributeReader read(node, shared, name);
    const XmlNode* style = read.GetStyle();

    const std::string image =
        shared.ResolveConstant(ReadRequiredAttribute("image", node, style, name));
    // The count has to be known before FitSizeToContent runs below, which uses it to choose
    // between one frame and the whole image.
    mImageNb = ReadFrameCount(node, shared, "image-nb", image);
    if (!LoadStrip("image", image))
    {
        KESTAVO_THROW("Can't find image strip " + image + " for slider " + name);
    }
    FitSizeToContent("image");

    std::string hover;
    read.Text("hover-image", hover);
    mHasHoverImage = !hover.empty();
    if (mHasHoverImage && !LoadStrip("hover-image", hover))
    {
        KESTAVO_THROW("Can't find (hover) image strip " + hover + " for slider " + name);
    }

    std::string marker;
    read.Text("marker-image", marker);
    if (!marker.empty())
    {
        mMarkerImageNb = ReadFrameCount(node, shared, "marker-image-nb", marker);
        if (!LoadStrip("marker-image", marker))
        {
            KESTAVO_THROW("Can't find marker image strip " + marker + " for slider " + name);
        }
        mMarkerRect.x = 0;
        mMarkerRect.y = 0;
        read.Int("marker-x", mMarkerRect.x);
        read.Int("marker-y", mMarkerRect.y);
        int32_t width = 0;
        int32_t height = 0;
        // The size of the marker's first frame becomes the default box size; "marker-w" and
        // "marker-h" are read afterwards so that they can override it. If the size can't be had,
        // the box starts from 0 by 0.
        GetImageStripInfo("marker-image", 1, width, height);
        mMarkerRect.w = width;
        mMarkerRect.h = height;
        read.Int("marker-w", mMarkerRect.w);
        read.Int("marker-h", mMarkerRect.h);
    }

    std::string table;
    read.Text("image-mapping-table", table);
    // Cleared first, so that reading an element without a table drops the one from an earlier
    // reading.
    mMappingTable.reset();
    if (!table.empty())
    {
        // The table refuses an empty or not increasing list itself (std::invalid_argument).
        MappingTools::TablePotardMapping mapping(ReadTable(table, shared));
        // The entries are strictly increasing by now, so checking the first and the last bounds
        // those between as well.
        const float first = mapping.GetEntries()[0];
        const float last = mapping.GetEntries()[mapping.GetEntryCount() - 1];
        if (first < 0.0f || last > 1.0f)
        {
            KESTAVO_THROW(
                "Can't read attribute image-mapping-table (must be bounded between 0 and 1) "
                "for slider " +
                name);
        }
        mMappingTable.emplace(std::move(mapping));
    }
}

void ImageSlider::FitSizeToContent(const std::string& key)
{
    if (mImageNb < 2)
    {
        ISlider::FitSizeToContent(key);
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (!GetImageStripInfo(key, 1, width, height))
    {
        return;
    }
    // Each side is decided by itself: a component of 0 by 80 with a frame of 32 by 32 becomes 32
    // by 80.
    setBounds(getX(), getY(), getWidth() <= 0 ? width : getWidth(),
              getHeight() <= 0 ? height : getHeight());
}

void ImageSlider::UpdateFrame()
{
    if (GetEntryCount() == 0)
    {
        return;
    }
    // With a count of 0 the current frame is still set to 1, but PaintSmartComponent tests the
    // count as well and draws nothing.
    if (mImageNb == 0)
    {
        mCurrentFrame = 1;
        repaint();
        return;
    }
    const int32_t frame = FrameForValue(GetViewValue(GetPaintedParamId()), mImageNb,
                                        mMappingTable.has_value() ? &*mMappingTable : nullptr);
    // Values that share a frame cause no repaint: of 64 frames, 0.50 and 0.51 both give frame 33.
    if (frame != mCurrentFrame && frame != 0)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

void ImageSlider::UpdateViewFromModel(int32_t id)
{
    ISlider::UpdateViewFromModel(id);
    // Updates of the slider's other parameters stop at the base class, as the frame shows the
    // painted one alone.
    if (GetEntryCount() != 0 && id == GetPaintedParamId())
    {
        UpdateFrame();
    }
}

void ImageSlider::SetParamToPaint(size_t index)
{
    // The base goes first, because UpdateFrame asks it for the painted parameter, which this call
    // changes.
    ISlider::SetParamToPaint(index);
    UpdateFrame();
}

void ImageSlider::mouseEnter(const juce::MouseEvent& event)
{
    mHovered = true;
    // The base handler may run code that deletes this component. The hover flag is therefore set
    // before it, and members are read afterwards only once the checker has reported that the
    // component still exists.
    const juce::Component::BailOutChecker checker(this);
    ISlider::mouseEnter(event);
    if (!checker.shouldBailOut() && mHasHoverImage)
    {
        repaint();
    }
}

void ImageSlider::mouseExit(const juce::MouseEvent& event)
{
    mHovered = false;
    // Guards against deletion in the base handler, as in mouseEnter.
    const juce::Component::BailOutChecker checker(this);
    ISlider::mouseExit(event);
    if (!checker.shouldBailOut() && mHasHoverImage)
    {
        repaint();
    }
}

bool ImageSlider::hitTest(int x, int y)
{
    // The bounds test also protects the divisions below: a component of zero width or height
    // contains no point, so they are not reached with a zero divisor.
    if (!getLocalBounds().contains(x, y) || !ISlider::hitTest(x, y))
    {
        return false;
    }
    // The current frame is 0 until UpdateFrame has first set it; up to then the whole area hits.
    if (GetHitEverywhere() || mCurrentFrame < 1)
    {
        return true;
    }
    // The main strip is read even while the hover strip is shown, so the hit area does not change
    // as the pointer enters.
    const juce::Image frame = GetImage("image", static_cast<uint32_t>(mCurrentFrame));
    if (!frame.isValid())
    {
        return true;
    }
    // The point is scaled from the component to the frame, as the frame is drawn stretched: with a
    // component 100 wide and a frame 50 wide, x 99 falls on column 49.
    const int px = static_cast<int>(static_cast<float>(frame.getWidth()) /
                                    static_cast<float>(getWidth()) * static_cast<float>(x));
    const int py = static_cast<int>(static_cast<float>(frame.getHeight()) /
                                    static_cast<float>(getHeight()) * static_cast<float>(y));
    if (!frame.getBounds().contains(px, py))
    {
        return false;
    }
    return frame.getPixelAt(px, py).getAlpha() > kHitAlphaThreshold;
}

void ImageSlider::DrawFrame(juce::Graphics& g, const juce::Image& frame, juce::Rectangle<int> area,
                            juce::Colour tint)
{
    if (!frame.isValid())
    {
        return;
    }
    const auto draw = [&](bool asMask)
    {
        // With asMask set, JUCE fills the frame's shape with the current colour, using the frame's
        // alpha, instead of drawing its pixels.
        g.drawImage(frame, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                    frame.getWidth(), frame.getHeight(), asMask);
    };
    // The plain pass must come before the masks: it takes its opacity from the colour the caller
    // has set, and each mask replaces that colour.
    draw(false);
    const auto mask = [&](juce::Colour colour)
    {
        g.setColour(colour);
        draw(true);
    };
    if (tint.getAlpha() != 0)
    {
        mask(tint);
    }
    // A background without a colour of its own counts as unset, so it adds no hover pass.
    const FilledDrawable& hoverBackground = GetHoverLook().GetBackground();
    const juce::Colour hoverColour =
        hoverBackground.HasOwnColour() ? hoverBackground.GetColour() : juce::Colour(kUnsetColour);
    if (isEnabled() && mHovered && hoverColour.getAlpha() != 0)
    {
        mask(hoverColour);
    }
    const juce::Colour foreground = GetForeground().GetColour();
    if (foreground.getAlpha() != 0)
    {
        mask(foreground);
    }
    // This pass lies on top of the others and excludes the hover pass, which needs an enabled
    // slider.
    if (!isEnabled() && GetDisabledOverlayColour().getAlpha() != 0)
    {
        mask(GetDisabledOverlayColour());
    }
}

void ImageSlider::PaintSmartComponent(juce::Graphics& g)
{
    if (mImageNb <= 0 || mCurrentFrame < 1)
    {
        return;
    }
    g.setColour(juce::Colours::white);
    // The hover strip is looked up with the main strip's frame number, so it needs the same frame
    // order.
    const std::string key = mHasHoverImage && mHovered ? "hover-image" : "image";
    DrawFrame(g, GetImage(key, static_cast<uint32_t>(mCurrentFrame)), getLocalBounds(),
              GetLearnTint());
}

juce::Rectangle<int> ImageSlider::GetScaledMarkerBox() const
{
    const float f = GetLoadHeightScale();
    // All four sides follow the height, x and w too, and are truncated. If the height grew from
    // 100 to 150, a box at (10, 20) of 8 by 8 becomes (15, 30) of 12 by 12.
    const auto scale = [f](int32_t side) { return static_cast<int>(static_cast<float>(side) * f); };
    return {scale(mMarkerRect.x), scale(mMarkerRect.y), scale(mMarkerRect.w), scale(mMarkerRect.h)};
}

void ImageSlider::PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour,
                                   juce::Colour overlay, int32_t)
{
    if (mMarkerImageNb < 1)
    {
        return;
    }
    // The colour matters through its alpha, which DrawFrame's first pass uses as opacity.
    g.setColour(colour);
    const double scaled = std::isfinite(value)
                              ? static_cast<double>(mMarkerImageNb) * static_cast<double>(value)
                              : 0.0;
    // Clamped before the unsigned cast, so values outside 0 to 1 land on an end frame. With 10
    // frames, 0.35 gives frame 4, and 1 gives 10, clamped to 9, so frame 10.
    const double index =
        std::clamp(std::trunc(scaled), 0.0, static_cast<double>(mMarkerImageNb - 1));
    const auto frame = static_cast<uint32_t>(index) + 1;
    DrawFrame(g, GetImage("marker-image", frame), GetScaledMarkerBox(), overlay);
}

void ImageSlider::RepaintValueRange(float, float)
{
    // The range is ignored because the box stays in place for every value; what changes is the
    // frame inside it.
    repaint(GetScaledMarkerBox());
}

AttributeList ImageSlider::BuildAttributeList()
{
    using S = ImageSlider;
    AttributeList list = ISlider::GetClassAttributeList();
    list.SetName(SliderViewKeywords::kImageSlider);
    list.AddIntMember<S>("image-nb", &S::mImageNb, 1);
    list.AddIntMember<S>("marker-image-nb", &S::mMarkerImageNb, 0);
    const auto addSide = [&list](std::string_view name, int32_t MarkerBox::*field)
    {
        // Accessors instead of plain members, so that a change repaints the slider and an equal
        // value does not. The lambdas capture the member pointer by value, as they outlive this
        // call.
        list.AddIntAccessors<S>(
            name, 0, [field](const S& slider) { return slider.mMarkerRect.*field; },
            [field](S& slider, int32_t next)
            {
                if (slider.mMarkerRect.*field != next)
                {
                    slider.mMarkerRect.*field = next;
                    slider.repaint();
                }
            });
    };
    addSide("marker-x", &MarkerBox::x);
    addSide("marker-y", &MarkerBox::y);
    addSide("marker-w", &MarkerBox::w);
    addSide("marker-h", &MarkerBox::h);
    return list;
}

const AttributeList& ImageSlider::GetClassAttributeList()
{
    static const AttributeList table = BuildAttributeList();
    return table;
}

const AttributeList& ImageSlider::GetAttributeList() const
{
    return GetClassAttributeList();
}
} // namespace Kestavo::JuceKestavoLib
