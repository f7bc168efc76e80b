// The soft image knob: its attributes and table, its slots and its drawing of the background,
// ring hover and centre images.

#include "widgets/sliders/views/SoftImageKnob.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/SliderColours.h"
#include "widgets/sliders/views/ViewAttributeReader.h"

#include <exception>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The value of GetPointerZone at which the ring's hover image is painted.
constexpr int32_t kOnRing = 1;
} // namespace

SoftImageKnob::SoftImageKnob(const std::string& name, const ISliderAttribute& attributes,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds)
    : SoftKnob(name, attributes, generator, paramIds)
{
}

SoftImageKnob::~SoftImageKnob() = default;

// Registers a named slot that takes a colour text and writes it to the given tint member. The text
// is parsed before the assignment, so a failure can't leave a half-changed tint.
void SoftImageKnob::RegisterTintSlot(const std::string& name, juce::Colour SoftImageKnob::*member,
                                     bool onlyOverRing)
{
    RegisterSlot<void(const std::string&)>(
        name,
        [this, name, member, onlyOverRing](const std::string& text)
        {
            // Called from GUI actions: a text that is no colour keeps the tint.
            try
            {
                this->*member = ParseColourTextOrThrow(text);
            }
            catch (const std::exception& error)
            {
                CLog::Log("gui", LogLevel::Error, getName().toStdString(), ": ", name, ": ",
                          error.what());
                return;
            }
            // The ring's tint shows only while the pointer is on the ring. Elsewhere the new
            // colour is just stored, and the next paint over the ring picks it up.
            if (!onlyOverRing || GetPointerZone() == kOnRing)
            {
                repaint();
            }
        });
}

// The base knob reads its attributes first, then this class adds its slots, tints, images and
// centre rectangle. An image that is named but not found throws, which ends the reading at that
// point.
void SoftImageKnob::SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    SoftKnob::SetViewAttributes(node, shared);
    const std::string name = getName().toStdString();
    const ViewAttributeReader read(node, shared, name);

    // Keeps a repeated call from registering the slots twice. Testing one name is enough because
    // the two are registered together.
    if (!HasSlot("SetBgImageColor"))
    {
        RegisterTintSlot("SetBgImageColor", &SoftImageKnob::mBgImageColour, false);
        RegisterTintSlot("SetSpanHoverImageColor", &SoftImageKnob::mSpanHoverImageColour, true);
    }

    read.Colour("bg-image-color", mBgImageColour);

    std::string centre;
    read.Text("center-image", centre);
    // No centre image is allowed; only a name that can't be resolved is an error.
    if (!centre.empty() && !SetImage("center-image", centre, true))
    {
        KESTAVO_THROW("Can't find center-image " + centre + " for component " + name);
    }
    std::string hover;
    read.Text("center-hover-image", hover);
    if (hover.empty())
    {
        // DrawCenter switches to the hover image while hovered, so without this fallback a knob
        // with just a centre image would lose it under the pointer.
        hover = centre;
    }
    // Both empty sets the empty path, which no resource holds.
    if (!SetImage("center-hover-image", hover, true))
    {
        KESTAVO_THROW("Can't find center-hover-image " + hover + " for component " + name);
    }
    std::string span;
    read.Text("span-hover-image", span);
    if (!span.empty() && !SetImage("span-hover-image", span, true))
    {
        KESTAVO_THROW("Can't find span-hover-image " + span + " for component " + name);
    }

    // Chooses one unit for the whole rectangle: in relative mode the pixel attributes are not read
    // at all, so the two kinds can't be mixed.
    mCenterRelative = HasAttributeInNodeOrStyle("center-image-relative-", node, read.GetStyle());
    if (mCenterRelative)
    {
        // Relative sides left out default to the whole component.
        mCenterRect = {0.0f, 0.0f, 1.0f, 1.0f};
        read.Real("center-image-relative-x", mCenterRect.x);
        read.Real("center-image-relative-y", mCenterRect.y);
        read.Real("center-image-relative-w", mCenterRect.w);
        read.Real("center-image-relative-h", mCenterRect.h);
    }
    else
    {
        // A negative width or height is a marker for the image's own size. It is resolved in
        // UpdateAfterChildrenLoading, where the image's size is read.
        mCenterRect = {0.0f, 0.0f, -1.0f, -1.0f};
        read.Real("center-image-x", mCenterRect.x);
        read.Real("center-image-y", mCenterRect.y);
        read.Real("center-image-w", mCenterRect.w);
        read.Real("center-image-h", mCenterRect.h);
    }
    // Kept unscaled as the source for each later conversion.
    mCenterRectRead = mCenterRect;

    read.Colour("span-hover-image-color", mSpanHoverImageColour);
}

// Turns the centre rectangle as read into pixels, using the component's size or the image's.
// Without a valid centre image the rectangle stays as it is.
void SoftImageKnob::UpdateAfterChildrenLoading()
{
    SoftKnob::UpdateAfterChildrenLoading();
    const juce::Image image = GetImageFromCache("center-image");
    if (!image.isValid())
    {
        return;
    }
    // From the rectangle as read, so that a second end of loading does not scale it twice.
    mCenterRect = mCenterRectRead;
    if (mCenterRelative)
    {
        const auto width = static_cast<float>(getWidth());
        const auto height = static_cast<float>(getHeight());
        // Horizontal values scale with the width and vertical ones with the height: x 0.25 and w
        // 0.5 on a knob 200 wide give 50 and 100.
        mCenterRect = {mCenterRect.x * width, mCenterRect.y * height, mCenterRect.w * width,
                       mCenterRect.h * height};
        return;
    }
    // Each side is resolved by itself. With w = -1, h = 30 and an image 64 wide the result is 64 x
    // 30; a side of 0 is kept as 0.
    if (mCenterRect.w < 0.0f)
    {
        mCenterRect.w = static_cast<float>(image.getWidth());
    }
    if (mCenterRect.h < 0.0f)
    {
        mCenterRect.h = static_cast<float>(image.getHeight());
    }
}

void SoftImageKnob::mouseEnter(const juce::MouseEvent& event)
{
    // Has to be created before the base handler runs, since that handler may lead to the knob
    // being deleted. The checker then reports it, and repaint is not called on a destroyed object.
    const juce::Component::BailOutChecker checker(this);
    SoftKnob::mouseEnter(event);
    if (!checker.shouldBailOut())
    {
        // The centre image depends on the hover state, so entering needs a new paint.
        repaint();
    }
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& event)
{
    // The same guard as in mouseEnter: no member may be used after the base call until the checker
    // has been asked.
    const juce::Component::BailOutChecker checker(this);
    SoftKnob::mouseExit(event);
    if (!checker.shouldBailOut())
    {
        repaint();
    }
}

// Both axes use the one height scale, so the rectangle keeps its proportions: at 1.5, {10, 20, 40,
// 40} becomes {15, 30, 60, 60}.
juce::Rectangle<float> SoftImageKnob::GetCenterDestination() const
{
    const float f = GetLoadHeightScale();
    return {mCenterRect.x * f, mCenterRect.y * f, mCenterRect.w * f, mCenterRect.h * f};
}

// Draws the image in its own colours, then lays the tint over it through the image's alpha
// channel, so transparent pixels stay untinted. A translucent tint lets the image show through,
// while an opaque one replaces its colours.
void SoftImageKnob::DrawTinted(juce::Graphics& g, const juce::Image& image,
                               juce::Rectangle<float> area, juce::Colour tint)
{
    const juce::Rectangle<int> box = area.toNearestInt();
    // drawImage uses the opacity of the current colour, so opaque white keeps an earlier
    // translucent colour from fading the image.
    g.setColour(juce::Colours::white);
    g.drawImage(image, box.getX(), box.getY(), box.getWidth(), box.getHeight(), 0, 0,
                image.getWidth(), image.getHeight(), false);
    if (tint.getAlpha() != 0)
    {
        g.setColour(tint);
        g.drawImage(image, box.getX(), box.getY(), box.getWidth(), box.getHeight(), 0, 0,
                    image.getWidth(), image.getHeight(), true);
    }
}

void SoftImageKnob::DrawBackgroundImage(juce::Graphics& g)
{
    const juce::Rectangle<float> whole = getLocalBounds().toFloat();
    const juce::Image background = GetImageFromCache("bg-image");
    if (background.isValid())
    {
        DrawTinted(g, background, whole, mBgImageColour);
    }
    // Checked after the background, which is drawn in every zone.
    if (GetPointerZone() != kOnRing)
    {
        return;
    }
    const juce::Image span = GetImageFromCache("span-hover-image");
    if (!span.isValid())
    {
        return;
    }
    // Transparent white draws it as it is; any other colour of alpha 0 hides it.
    if (mSpanHoverImageColour.getARGB() == kUnsetColour)
    {
        // The default colour has alpha 0, so DrawTinted skips its second pass.
        DrawTinted(g, span, whole, juce::Colour());
        return;
    }
    if (mSpanHoverImageColour.getAlpha() == 0)
    {
        return;
    }
    // Here the image is only a mask: its shape is filled with the tint, and its own colours are
    // not drawn underneath as they are for the background.
    const juce::Rectangle<int> box = whole.toNearestInt();
    g.setColour(mSpanHoverImageColour);
    g.drawImage(span, box.getX(), box.getY(), box.getWidth(), box.getHeight(), 0, 0,
                span.getWidth(), span.getHeight(), true);
}

// The image is drawn first, so the text and the value lie on top of it. The learn overlay tints
// the image's shape and is also passed on to the value.
void SoftImageKnob::DrawCenter(juce::Graphics& g, bool hovered, bool)
{
    // Transparent white while the knob is not active.
    const juce::Colour tint = GetLearnOverlay();
    const juce::Image image = GetImageFromCache(hovered ? "center-hover-image" : "center-image");
    if (image.isValid())
    {
        const juce::Rectangle<float> area = GetCenterDestination();
        g.setColour(juce::Colours::white);
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, false);
        if (tint.getAlpha() != 0)
        {
            g.setColour(tint);
            g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
        }
    }
    DrawCenterText(g);
    DrawCenterValue(g, tint);
}

AttributeList SoftImageKnob::BuildAttributeList()
{
    using K = SoftImageKnob;
    // Works on a copy of the base knob's table, so the entries added here don't appear on plain
    // soft knobs.
    AttributeList list = SoftKnob::GetClassAttributeList();
    list.SetName(SliderViewKeywords::kSoftImageKnob);
    list.AddStringAttribute<K>("center-image");
    list.AddStringAttribute<K>("center-hover-image");
    list.AddStringAttribute<K>("span-hover-image");
    // The helper refers to the local list and is used only within this function. The accessors it
    // creates outlive the call, so they copy the member pointer.
    const auto addTint = [&list](std::string_view name, juce::Colour K::*member)
    {
        list.AddColourAccessors<K>(
            name, [member](const K& knob) { return knob.*member; },
            [member](K& knob, juce::Colour colour)
            {
                if (knob.*member != colour)
                {
                    knob.*member = colour;
                    knob.repaint();
                }
            });
    };
    addTint("bg-image-color", &K::mBgImageColour);
    addTint("span-hover-image-color", &K::mSpanHoverImageColour);
    // These entries change the rectangle in use, after any conversion, and leave the one kept from
    // reading alone. Another UpdateAfterChildrenLoading with a valid centre image therefore
    // replaces a live change.
    const auto addSide = [&list](std::string_view name, float CenterRect::*field, float value)
    {
        list.AddFloatAccessors<K>(
            name, value, [field](const K& knob) { return knob.mCenterRect.*field; },
            [field](K& knob, float next)
            {
                float& current = knob.mCenterRect.*field;
                // A NaN compares false both ways, so it is neither stored nor painted.
                if (next < current || next > current)
                {
                    current = next;
                    knob.repaint();
                }
            });
    };
    addSide("center-image-x", &CenterRect::x, 0.0f);
    addSide("center-image-y", &CenterRect::y, 0.0f);
    // The default of -1 matches the marker for the image's own size in SetViewAttributes. A
    // negative value set here is not resolved until the children are loaded again.
    addSide("center-image-w", &CenterRect::w, -1.0f);
    addSide("center-image-h", &CenterRect::h, -1.0f);
    return list;
}

const AttributeList& SoftImageKnob::GetClassAttributeList()
{
    // Built once, on first use, and shared by all knobs of this class.
    static const AttributeList table = BuildAttributeList();
    return table;
}

const AttributeList& SoftImageKnob::GetAttributeList() const
{
    return GetClassAttributeList();
}
} // namespace Kestavo::JuceKestavoLib
