/*
 * Shows one attached child in a scrolling viewport and lets mouse drags, two optional buttons and
 * named slots scroll or zoom it; zooming means giving the child new bounds. Create builds the
 * object from an XML node, UpdateAfterChildrenLoading later moves the attached child from the
 * frame into the viewport, and LayoutChildren sizes it. VisibleAreaChanged stores the scroll
 * position as proportions of the scrollable range, and LayoutChildren puts them back. One timer
 * reports the end of scrolling, another keeps scrolling during a child's drag. The viewport does
 * not own the child; buttons and headers are plain pointers.
 */
#include "widgets/displays/ZoomableComponent.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "graphics/GLRenderContext.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/displays/ZoomableHeader.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <cmath>
#include <juce_opengl/juce_opengl.h>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr uint32_t kThumbColour = 0xff6b6b6fu;
// The leading byte of these ARGB values is the alpha: 00 leaves the bar's background fully
// transparent, while ff makes the thumb opaque.
constexpr uint32_t kBarBackground = 0x00ffffffu;

// The largest content side a zoom makes, in pixels: far beyond any screen, and small enough that
// positions and sums of positions and sizes stay inside int.
constexpr int kMaxContentSize = 1 << 24;

// A size scaled by a zoom factor, kept between 0 and kMaxContentSize.
int ScaledSize(int size, double factor)
{
    const double scaled = static_cast<double>(size) * factor;
    // Written as a negated comparison so that NaN ends here too, along with zero and negative
    // products: converting NaN to int is undefined. A size of 300 with a factor of 1.5 passes and
    // gives 450.
    if (!(scaled > 0.0))
    {
        return 0;
    }
    return static_cast<int>(std::min(scaled, static_cast<double>(kMaxContentSize)));
}

// A content position after a zoom, kept where the content can still be reached.
int ZoomedPosition(double position)
{
    // std::clamp hands NaN back unchanged, so it is sorted out first. Infinities need no such
    // step: the clamp below turns them into plus or minus kMaxContentSize.
    if (std::isnan(position))
    {
        return 0;
    }
    return static_cast<int>(std::clamp(position, -static_cast<double>(kMaxContentSize),
                                       static_cast<double>(kMaxContentSize)));
}

// Converts with saturation, because casting a double outside int's range is undefined. Callers do
// their sums in double and come here last.
int ClampToInt(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

float Proportion(int position, int range)
{
    // A range of 0 means the content is exactly as large as the viewport, so there is nothing to
    // scroll and no division to make.
    return range != 0 ? static_cast<float>(position) / static_cast<float>(range) : 0.0f;
}
} // namespace

// At this point the attached child is known by name alone; GetAttached has nothing to give until
// UpdateAfterChildrenLoading has put that child into the viewport.
ZoomableComponent::ZoomableComponent(const std::string& name, const std::string& attachedName,
                                     bool zooming, bool stretchWidth, bool buttonCombos,
                                     bool useKeyboard)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mZooming(zooming)
    , mStretchWidth(stretchWidth)
    , mViewport(ToJuceString(name + "Viewport"))
    , mAttachedName(attachedName)
    , mButtonCombos(buttonCombos)
    , mUseKeyboard(useKeyboard)
{
    // Makes the viewport report its changes to VisibleAreaChanged. The destructor takes this
    // registration back before anything else of the viewport is undone.
    mViewport.AddListener(this);
    mViewport.setWantsKeyboardFocus(mUseKeyboard);
    RegisterSignal("IsScrolling", &mIsScrolling);
    RegisterSlot<void(int)>("ChildDraggedY", [this](int y) { OnChildDraggedY(y); });
    RegisterSlot<void()>("ScrollToTopLeft", [this] { mViewport.setViewPosition(0, 0); });
    RegisterSlot<void()>("ScrollToBottomRight",
                         [this] { mViewport.setViewPositionProportionately(1.0, 1.0); });
    RegisterSlot<void(double, double)>("ScrollToProportion",
                                       [this](double x, double y)
                                       {
                                           // NaN would pass through std::clamp, so it counts as 0,
                                           // the left or top end. Other values are held to 0..1,
                                           // where 1 is the right or bottom end.
                                           mViewport.setViewPositionProportionately(
                                               std::clamp(std::isnan(x) ? 0.0 : x, 0.0, 1.0),
                                               std::clamp(std::isnan(y) ? 0.0 : y, 0.0, 1.0));
                                       });
}

ZoomableComponent::~ZoomableComponent()
{
    stopTimer(kScrollEndTimer);
    stopTimer(kAutoScrollTimer);
    // Letting the content go changes the visible area: nothing may hear of it from a zoomable
    // half destroyed (its "IsScrolling" slots may be gone already).
    mViewport.RemoveListener(this);
    // Headers are not owned and may outlive this object, so each is told to drop its pointer to
    // it. DetachZoomable must not call RemoveHeader on this object: the erase there would
    // invalidate this loop.
    for (ZoomableHeader* header : mHeaders)
    {
        mViewport.RemoveListener(header);
        header->DetachZoomable();
    }
    // A button deleted earlier has already been set to null by onSmartComponentDeleted, so a
    // pointer that is still set can be used here.
    for (Button* button : {mZoomInButton, mZoomOutButton})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    // The viewport goes before the smart children: it must not show the attached one any more.
    mViewport.setViewedComponent(nullptr, false);
    removeChildComponent(&mViewport);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
ZoomableComponent::Create(const XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared)
{
    // Reads what the constructor needs and rejects bad combinations before an object exists;
    // ReadAttributes then goes over the same node for the remaining settings.
    const std::string attached = shared.GetRequiredAttribute("attached_comp", node, nullptr, {});
    if (FindAttribute(node, "controller_comp") != nullptr)
    {
        KESTAVO_THROW("Zoomable " + name + " uses deprecated attribute controller_comp");
    }
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const bool zooming = ReadBoolAttribute("zooming", node, style, true, constants);
    const bool stretch = ReadBoolAttribute("stretch-width", node, style, false, constants);
    const bool adaptHeight =
        ReadBoolAttribute("adapt-to-children-height", node, style, false, constants);
    const bool adaptWidth =
        ReadBoolAttribute("adapt-to-children-width", node, style, false, constants);
    // FitToContent handles one direction per call and looks at height first, so a width request
    // beside it would have no effect. The XML is therefore refused with an exception.
    if (adaptHeight && adaptWidth)
    {
        KESTAVO_THROW(name + " : A zoomable comp can't adapt to children both width and height.");
    }
    const bool combos = ReadBoolAttribute("button-combos", node, style, true, constants);
    const bool keyboard = ReadBoolAttribute("use-keyboard", node, style, true, constants);
    auto zoomable =
        std::make_unique<ZoomableComponent>(name, attached, zooming, stretch, combos, keyboard);
    zoomable->ReadAttributes(node, shared);
    return zoomable;
}

void ZoomableComponent::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // An attribute missing from both node and style yields the value passed as current. Passing a
    // member keeps its present setting, while passing a literal resets the setting on each read.
    const auto flag = [&](std::string_view name, bool current)
    { return ReadBoolAttribute(name, node, style, current, constants); };
    const auto number = [&](std::string_view name, int current)
    {
        return ReadOptionalNumberAttribute<int32_t>(
            name, node, style, current, std::numeric_limits<int32_t>::max(), &constants);
    };

    // Has to be read before ApplyScrollBars runs below, which combines it with mScrollWithoutBar
    // to decide on horizontal scrolling without a bar.
    mScrollXOnDrag = flag("scroll-x-on-drag", mScrollXOnDrag);
    bool showVertical = true;
    bool showHorizontal = true;
    // The attribute takes a direction or a boolean: "vertical" hides the horizontal bar,
    // "horizontal" hides the vertical one, and other text is evaluated as one flag for both.
    // Without the attribute both bars stay enabled.
    if (const XmlAttribute* shown = GetAttributeFromNodeOrStyle("show-scrollbar", node, style))
    {
        const std::string text = shared.ResolveConstant(AttributeText(shown));
        if (text == "vertical")
        {
            showHorizontal = false;
        }
        else if (text == "horizontal")
        {
            showVertical = false;
        }
        else
        {
            showVertical = showHorizontal = GetAttributeValue(
                shown, std::string_view(node->name(), node->name_size()), constants);
        }
    }
    mScrollWithoutBar = flag("scroll-without-bar", true);
    const bool changed = showVertical != mShowVertical || showHorizontal != mShowHorizontal;
    mShowVertical = showVertical;
    mShowHorizontal = showHorizontal;
    ApplyScrollBars();
    // The viewport recalculates its inner layout only when a bar was switched on or off by this
    // read.
    if (changed)
    {
        mViewport.resized();
    }
    mViewport.getVerticalScrollBar().setAutoHide(flag("v-scrollbar-autohide", true));
    mViewport.getHorizontalScrollBar().setAutoHide(flag("h-scrollbar-autohide", true));
    SetScrollBarWidth(number("scrollbar-width", 0));
    mAdaptToChildrenHeight = flag("adapt-to-children-height", mAdaptToChildrenHeight);
    // A negative limit becomes 0. FitToContent uses the limit as a cap, so adapting to the
    // children's height needs a positive "max-height"; with 0 the frame's target height is 0. The
    // same holds for the width below.
    mMaxHeight = std::max(0, number("max-height", 0));
    mAdaptToChildrenWidth = flag("adapt-to-children-width", mAdaptToChildrenWidth);
    mMaxWidth = std::max(0, number("max-width", 0));
    SetBarColours(ReadColourAttributeOrDefault("scrollbar-color", node, style,
                                               juce::Colour(kThumbColour), shared),
                  ReadColourAttributeOrDefault("scrollbar-bg-color", node, style,
                                               juce::Colour(kBarBackground), shared));
    mDefaultScroll = {number("default-scroll-x", 0), number("default-scroll-y", 0)};
    mForceScrollToEnd = flag("force-scroll-to-end", false);
    mResizeOnlyOnScaleChange = flag("resize-comp-only-on-scale-factor-changed", false);
}

void ZoomableComponent::ApplyScrollBars()
{
    // Horizontal scrolling without a bar also needs the drag to scroll horizontally.
    mViewport.SetScrollBarsShown(mShowVertical, mShowHorizontal, mScrollWithoutBar,
                                 mScrollWithoutBar && mScrollXOnDrag);
}

void ZoomableComponent::SetBarColours(juce::Colour thumb, juce::Colour background)
{
    for (juce::ScrollBar* bar :
         {&mViewport.getVerticalScrollBar(), &mViewport.getHorizontalScrollBar()})
    {
        bar->setColour(juce::ScrollBar::thumbColourId, thumb);
        bar->setColour(juce::ScrollBar::backgroundColourId, background);
    }
}

const AttributeList& ZoomableComponent::GetClassAttributeList()
{
    using Z = ZoomableComponent;
    // Built once, on first use, from a copy of the base class's list, so the entries added here do
    // not reach the base's own table.
    static const AttributeList table = []
    {
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("zoomablecomponent");
        list.AddIntAccessors<Z>("scrollbar-width", 5, &Z::GetScrollBarWidth,
                                [](Z& zoomable, int32_t width)
                                { zoomable.SetScrollBarWidth(width); });
        list.AddColourAccessors<Z>(
            "scrollbar-color",
            [](const Z& zoomable)
            {
                // JUCE's scroll bar getters are not const, hence the cast; the lookup itself
                // changes nothing.
                return const_cast<Z&>(zoomable).mViewport.getVerticalScrollBar().findColour(
                    juce::ScrollBar::thumbColourId);
            },
            [](Z& zoomable, juce::Colour colour)
            {
                // SetBarColours sets thumb and background together, so the colour that should stay
                // is read back from a bar and passed along. Either bar will do, since both are
                // given the same colours.
                zoomable.SetBarColours(colour,
                                       zoomable.mViewport.getHorizontalScrollBar().findColour(
                                           juce::ScrollBar::backgroundColourId));
            });
        list.AddColourAccessors<Z>(
            "scrollbar-bg-color",
            [](const Z& zoomable)
            {
                return const_cast<Z&>(zoomable).mViewport.getVerticalScrollBar().findColour(
                    juce::ScrollBar::backgroundColourId);
            },
            [](Z& zoomable, juce::Colour colour)
            {
                zoomable.SetBarColours(zoomable.mViewport.getHorizontalScrollBar().findColour(
                                           juce::ScrollBar::thumbColourId),
                                       colour);
            });
        // Adds a flag whose setter repaints the component, and does so only when the value really
        // changes. The list is captured by reference, which is fine because this helper is used
        // solely while the table is being built; the stored lambdas capture just the member
        // pointer.
        const auto repainting = [&list](std::string_view name, bool Z::*member, bool initial)
        {
            list.AddBoolAccessors<Z>(
                name, initial, [member](const Z& zoomable) { return zoomable.*member; },
                [member](Z& zoomable, bool value)
                {
                    if (zoomable.*member != value)
                    {
                        zoomable.*member = value;
                        zoomable.repaint();
                    }
                });
        };
        repainting("zooming", &Z::mZooming, true);
        repainting("stretch-width", &Z::mStretchWidth, false);
        list.AddBoolMember<Z>("adapt-to-children-height", &Z::mAdaptToChildrenHeight, false);
        list.AddBoolMember<Z>("adapt-to-children-width", &Z::mAdaptToChildrenWidth, false);
        repainting("scroll-x-on-drag", &Z::mScrollXOnDrag, true);
        return list;
    }();
    return table;
}

const AttributeList& ZoomableComponent::GetAttributeList() const
{
    return GetClassAttributeList();
}

// Takes a width in rendered pixels and remembers it without the render scale, so that
// LayoutChildren can apply a later scale. A width of 12 at scale 1.5 is stored as 8 and becomes 16
// at scale 2. Zero or less selects the look and feel's default thickness.
void ZoomableComponent::SetScrollBarWidth(int width)
{
    mViewport.setScrollBarThickness(width > 0 ? width
                                              : getLookAndFeel().getDefaultScrollbarWidth());
    mScrollBarWidth = static_cast<double>(width) / static_cast<double>(GetRenderScale());
}

int ZoomableComponent::GetScrollBarWidth() const
{
    return static_cast<int>(static_cast<double>(GetRenderScale()) * mScrollBarWidth);
}

void ZoomableComponent::StoreProportions()
{
    juce::Component* content = GetAttached();
    if (content == nullptr)
    {
        return;
    }
    // Against the viewport's whole size, as juce::Viewport::setViewPositionProportionately reads
    // them back.
    mScrollProportionX = Proportion(content->getX(), content->getWidth() - mViewport.getWidth());
    mScrollProportionY = Proportion(content->getY(), content->getHeight() - mViewport.getHeight());
}

// Moves the content itself, so a positive delta shows what lies further up or left. Axis 0 is
// vertical and axis 1 horizontal; another axis does nothing.
void ZoomableComponent::ScrollBy(int axis, int delta)
{
    juce::Component* content = GetAttached();
    if (content == nullptr || (axis != 0 && axis != 1))
    {
        return;
    }
    if (axis == 0)
    {
        // The lowest position is the one where the content's bottom meets the frame's bottom. For
        // content 500 high in a frame of 300 that is -200: from -50, a delta of -200 stops at -200
        // and a delta of 80 stops at 0. Content smaller than the frame gives a positive limit, and
        // the outer min then pins it at 0.
        const int lowest = getHeight() - content->getHeight();
        // Added in double, because a large delta could overflow an int sum.
        const int y = ClampToInt(static_cast<double>(content->getY()) + delta);
        content->setTopLeftPosition(content->getX(), std::min(0, std::max(y, lowest)));
    }
    else
    {
        const int lowest = getWidth() - content->getWidth();
        const int x = ClampToInt(static_cast<double>(content->getX()) + delta);
        content->setTopLeftPosition(std::min(0, std::max(x, lowest)), content->getY());
    }
    // Stored here directly, since VisibleAreaChanged returns without storing when the visible area
    // is as large as the frame.
    StoreProportions();
}

void ZoomableComponent::AutoScrollTo(int x, int y, int border, int speed)
{
    const juce::Point<int> view = mViewport.getViewPosition();
    // The arguments are content coordinates, while autoScroll expects a point relative to the
    // viewport's visible part, so the view position is subtracted.
    mViewport.autoScroll(x - view.x, y - view.y, border, speed);
}

// Scales the content along one axis and shifts it so that the point under the anchor stays in
// place. The anchor is compared with the content's position, so both must be in the same
// coordinates. A factor that is NaN or infinite is ignored.
void ZoomableComponent::ZoomAround(int axis, float factor, juce::Point<int> anchor)
{
    juce::Component* content = GetAttached();
    if (content == nullptr || !std::isfinite(factor))
    {
        return;
    }
    const double f = static_cast<double>(factor);
    juce::Rectangle<int> bounds = content->getBounds();
    if (axis == 0)
    {
        // With the top at -100, the anchor at 100 and a factor of 1.5, the top moves to -100 - 200
        // * 0.5 = -200. The point that was 200 below the top is now 300 below it, which is 100
        // again.
        bounds.setY(
            ZoomedPosition(bounds.getY() - std::trunc((anchor.y - bounds.getY()) * (f - 1.0))));
        // The content never becomes smaller than the frame, however far the zoom goes out.
        bounds.setHeight(std::max(ScaledSize(bounds.getHeight(), f), getHeight()));
    }
    else if (axis == 1)
    {
        bounds.setX(
            ZoomedPosition(bounds.getX() - std::trunc((anchor.x - bounds.getX()) * (f - 1.0))));
        bounds.setWidth(std::max(ScaledSize(bounds.getWidth(), f), getWidth()));
    }
    else
    {
        return;
    }
    content->setBounds(bounds);
}

// Resizes the frame, not the content, to the content's size up to the scaled limit. Returns 1 when
// the frame was changed and 0 otherwise, including when there is no content or neither adapt flag
// is set.
int ZoomableComponent::FitToContent()
{
    juce::Component* content = GetAttached();
    if (content == nullptr)
    {
        return 0;
    }
    const double scale = GetRenderScale();
    auto* parent = findParentComponentOfClass<SmartComponent>();
    if (mAdaptToChildrenHeight)
    {
        // The limit is in unscaled units: 200 at scale 1.5 caps at 300, so content 250 high gives
        // a frame of 250 and content 500 high a frame of 300.
        const int height =
            std::min(content->getHeight(), ClampToInt(scale * static_cast<double>(mMaxHeight)));
        // LayoutChildren calls this method again, so a frame that already fits must leave here
        // without another resize.
        if (height == getHeight())
        {
            return 0;
        }
        if (parent != nullptr)
        {
            // The parent's record of this child's bounds is updated before the size itself
            // changes.
            parent->UpdateChildEntryBounds(this, getX(), getY(), getWidth(), height);
        }
        SetHeight(height);
        return 1;
    }
    if (mAdaptToChildrenWidth)
    {
        const int width =
            std::min(content->getWidth(), ClampToInt(scale * static_cast<double>(mMaxWidth)));
        if (width == getWidth())
        {
            return 0;
        }
        if (parent != nullptr)
        {
            parent->UpdateChildEntryBounds(this, getX(), getY(), width, getHeight());
        }
        SetWidth(width);
        return 1;
    }
    return 0;
}

void ZoomableComponent::UpdateAfterChildrenLoading()
{
    // Run again after children were added (the browsers add columns): the attached child is in
    // the viewport already.
    if (juce::Component* viewed = mViewport.getViewedComponent();
        viewed != nullptr && viewed->getName().toStdString() == mAttachedName)
    {
        return;
    }
    // Takes the first child with the attached name. If that child is not a SmartComponent the cast
    // gives null, and the exception below is thrown just as for a missing name.
    SmartComponent* attached = nullptr;
    for (juce::Component* child : getChildren())
    {
        if (child->getName().toStdString() == mAttachedName)
        {
            attached = dynamic_cast<SmartComponent*>(child);
            break;
        }
    }
    if (attached == nullptr)
    {
        KESTAVO_THROW("ZoomableComponent " + getName().toStdString() +
                      " : undefined attached_comp " + mAttachedName);
    }
    // The index must be read before the child is removed; the viewport then takes the child's
    // place in the z-order, so siblings keep their positions above or below it.
    const int order = getIndexOfChildComponent(attached);
    removeChildComponent(attached);
    // False leaves ownership outside the viewport: neither replacing the viewed component nor
    // destroying the viewport deletes the child.
    mViewport.setViewedComponent(attached, false);
    mViewport.setVisible(true);
    addChildComponent(mViewport, order);
    mViewport.setVisible(true);

    // Both buttons are optional, and a missing one leaves its pointer as it was. Since a repeated
    // call returns at the top of this method, the listener is not added again.
    for (auto [name, button] : {std::pair<const char*, Button**>{"h_zoom_in", &mZoomInButton},
                                std::pair<const char*, Button**>{"h_zoom_out", &mZoomOutButton}})
    {
        if (auto* found = dynamic_cast<Button*>(FindChildByName(name, false)))
        {
            found->toFront(false);
            found->AddListener(this);
            *button = found;
        }
    }
}

void ZoomableComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    // The viewport limits a position to the content's present size, so the default scroll is
    // applied at this late step rather than when the attributes are read.
    if (GetAttached() != nullptr)
    {
        mViewport.setViewPosition(mDefaultScroll);
    }
}

void ZoomableComponent::LayoutChildren()
{
    const float scale = GetRenderScale();
    // The base layout puts the content back at its declared place, which reports a visible-area
    // change; the scroll restored below is the one from before.
    const float proportionX = mScrollProportionX;
    const float proportionY = mScrollProportionY;
    // With mResizeOnlyOnScaleChange set, the base layout is skipped while the scale stays the
    // same, so bounds the user reached by zooming are not replaced by the declared ones.
    if (!mResizeOnlyOnScaleChange || scale != mLastRenderScale)
    {
        SmartComponent::LayoutChildren();
    }
    mLastRenderScale = scale;
    UpdateDrawableBounds();
    mViewport.setBounds(0, 0, getWidth(), getHeight());

    // The stored width is unscaled, so a new render scale changes the thickness here. Comparing
    // with mAppliedThickness avoids setting the same value on the viewport at each layout.
    const int design = static_cast<int>(static_cast<double>(scale) * mScrollBarWidth);
    const int thickness = design > 0 ? design : getLookAndFeel().getDefaultScrollbarWidth();
    if (thickness != mAppliedThickness)
    {
        mAppliedThickness = thickness;
        mViewport.setScrollBarThickness(thickness);
    }

    if (mForceScrollToEnd)
    {
        // Proportions run from 0 to 1. A pixel size such as 400 lies far beyond the end, and the
        // viewport stops at its last valid position.
        mViewport.setViewPositionProportionately(getWidth(), getHeight());
    }
    else
    {
        // The stored proportions are negative for scrolled content, so -0.5 becomes 0.5: with a
        // scrollable range of 600 the view starts at 300.
        mViewport.setViewPositionProportionately(-proportionX, -proportionY);
    }

    ApplyHeaderSpans();

    juce::Component* content = GetAttached();
    if ((mStretchWidth || mAdaptToChildrenHeight) && content != nullptr)
    {
        if (mStretchWidth && content->getHeight() > 0)
        {
            const double ratio = static_cast<double>(content->getWidth()) /
                                 static_cast<double>(content->getHeight());
            // A ratio that differs from the one left by the last stretch means the content got a
            // new shape of its own, which becomes the ratio to keep. The value -1.0 counts as no
            // ratio recorded yet.
            if (mLastContentRatio == -1.0 || mLastContentRatio != ratio)
            {
                mStretchRatio = mLastContentRatio = ratio;
            }
            const int barWidth =
                mShowVertical && mShowHorizontal ? mViewport.getScrollBarThickness() : 0;
            const int width = getWidth() - barWidth;
            // Content of 400 by 300 has a ratio of about 1.333, so a width of 501 gives a height
            // of 375, with the fraction cut off. A ratio of 0, from content without width, would
            // divide by zero and takes the frame's height instead.
            int height = mStretchRatio > 0.0 ? ClampToInt(width / mStretchRatio) : getHeight();
            // A difference of up to two pixels, as rounding can cause, is evened out so that the
            // content matches the frame and needs no vertical scrolling.
            if (std::abs(height - getHeight()) <= 2)
            {
                height = getHeight();
            }
            content->setBounds(content->getX(), content->getY(), width, height);
            if (mForceScrollToEnd)
            {
                mViewport.setViewPositionProportionately(width, height);
            }
            if (content->getHeight() > 0)
            {
                // Whole pixels shift the ratio slightly: 501 by 375 is 1.336, not 1.333. Recording
                // the shifted value keeps the next layout from taking it for a new shape, so
                // mStretchRatio stays exact and the error does not build up.
                mLastContentRatio = static_cast<double>(content->getWidth()) /
                                    static_cast<double>(content->getHeight());
            }
        }
        FitToContent();
    }
}

// Shortens the scroll bar that runs along the header's fixed side so that it does not pass under
// the header. A left header 120 wide in a viewport of 800 gives a horizontal bar that starts at
// 120 and is 680 long; a right header of that width gives a start of 0 and the same length.
void ZoomableComponent::ApplyHeaderSpans()
{
    for (ZoomableHeader* header : mHeaders)
    {
        const int viewportWidth = mViewport.getWidth();
        const int viewportHeight = mViewport.getHeight();
        switch (header->GetFixedEdge())
        {
            case ZoomableHeader::kLeft:
                mViewport.SetHorizontalBarSpan(header->getWidth(),
                                               viewportWidth - header->getWidth());
                break;
            case ZoomableHeader::kRight:
                mViewport.SetHorizontalBarSpan(0, viewportWidth - header->getWidth());
                break;
            case ZoomableHeader::kTop:
                mViewport.SetVerticalBarSpan(header->getHeight(),
                                             viewportHeight - header->getHeight());
                break;
            case ZoomableHeader::kBottom:
                mViewport.SetVerticalBarSpan(0, viewportHeight - header->getHeight());
                break;
            default:
                break;
        }
        // Hands over the current area at once, so the header need not wait for the next scroll to
        // line up with the content.
        header->VisibleAreaChanged(mViewport.getViewArea());
    }
}

void ZoomableComponent::NotifyChildrenUpdated()
{
    SmartComponent::NotifyChildrenUpdated();
    // The attached child's parent is inside the viewport, no longer this frame, so the call is
    // passed on explicitly. The frame adapts afterwards, when the child has dealt with its own
    // update.
    if (auto* attached = dynamic_cast<SmartComponent*>(GetAttached()))
    {
        attached->NotifyChildrenUpdated();
        FitToContent();
    }
}

void ZoomableComponent::setVisible(bool shouldBeVisible)
{
    SmartComponent::setVisible(shouldBeVisible);
    FitToContent();
}

void ZoomableComponent::NotifyShowingChanged(bool showing)
{
    // The base tells every smart child, the attached one among them, before the frame adapts.
    const juce::Component::BailOutChecker checker(this);
    SmartComponent::NotifyShowingChanged(showing);
    // The checker reports when this component was deleted during the base call, in which case no
    // member may be touched any more.
    if (showing && !checker.shouldBailOut())
    {
        FitToContent();
    }
}

// Called by the viewport when the shown part of the content moves or changes size. An area as
// large as the frame is ignored: it stores nothing and emits nothing.
void ZoomableComponent::VisibleAreaChanged(const juce::Rectangle<int>& visibleArea)
{
    if (visibleArea.getWidth() == getWidth() && visibleArea.getHeight() == getHeight())
    {
        return;
    }
    StoreProportions();
    // Starting a running timer restarts it, so "IsScrolling" goes out with 1 on each change and
    // with 0 once, after kScrollEndMs without a further change.
    startTimer(kScrollEndTimer, kScrollEndMs);
    mScrolling = true;
    Signals::EmitCatching(getName().toStdString(), "IsScrolling", &mIsScrolling, 1);
}

void ZoomableComponent::timerCallback(int timerId)
{
    if (timerId == kScrollEndTimer)
    {
        if (mScrolling)
        {
            mScrolling = false;
            Signals::EmitCatching(getName().toStdString(), "IsScrolling", &mIsScrolling, 0);
        }
        stopTimer(kScrollEndTimer);
        return;
    }
    if (timerId != kAutoScrollTimer)
    {
        return;
    }
    const juce::Point<int> before = mViewport.getViewPosition();
    if (mAutoScrollMode == 0)
    {
        // In this mode mAutoScrollStep is a y position in the content, so the view position is
        // subtracted to get a point in the viewport. Half the width keeps that point clear of the
        // side borders in a frame of ordinary size, so the scroll is vertical.
        mViewport.autoScroll(getWidth() / 2, mAutoScrollStep - before.y, 10, 100);
        const int moved = mViewport.getViewPosition().y - before.y;
        if (moved == 0)
        {
            stopTimer(kAutoScrollTimer);
        }
        else
        {
            // Moves the target along with the view, so its place in the viewport stays the same.
            // For a target of 500 and a view at 200 the point is 300; after 15 pixels it is 515 -
            // 215, again 300. Scrolling thus goes on until the view can move no further.
            mAutoScrollStep += moved;
        }
        return;
    }
    // Restarted below only if the view really moved, so the timer ends at the content's edge. The
    // restart also switches from the first delay to the regular interval kAutoScrollMs.
    stopTimer(kAutoScrollTimer);
    mViewport.setViewPosition(before.x, before.y + mAutoScrollStep);
    if (mViewport.getViewPosition() != before)
    {
        startTimer(kAutoScrollTimer, kAutoScrollMs);
    }
}

// The mode decides what y means. In mode 0 it is a position in the content and is kept as the
// target for the timer; in the other modes it is compared with the frame's own height, and
// mAutoScrollStep holds the pixels to scroll per tick.
void ZoomableComponent::OnChildDraggedY(int y)
{
    if (mAutoScrollMode == 0)
    {
        stopTimer(kAutoScrollTimer);
        mAutoScrollStep = y;
        startTimer(kAutoScrollTimer, kAutoScrollMs);
        return;
    }
    if (y < 10 && mAutoScrollStep == 0)
    {
        mAutoScrollStep = -10;
        startTimer(kAutoScrollTimer, kAutoScrollFirstMs);
    }
    else if (y > getHeight() - 10 && mAutoScrollStep == 0)
    {
        mAutoScrollStep = 10;
        startTimer(kAutoScrollTimer, kAutoScrollFirstMs);
    }
    else if (mAutoScrollStep != 0)
    {
        mAutoScrollStep = 0;
        stopTimer(kAutoScrollTimer);
    }
}

void ZoomableComponent::mouseDown(const juce::MouseEvent& event)
{
    mPressScreen = event.source.getScreenPosition().roundToInt();
    mLastDrag = event.getScreenPosition();
    // With button combos a zoom drag needs Ctrl at the press; without them each drag zooms while
    // zooming is enabled. The choice is kept in mZoomDrag until mouseUp, so releasing Ctrl midway
    // does not end the zoom.
    if (mZooming && (!mButtonCombos || event.mods.isCtrlDown()))
    {
        juce::MouseInputSource source = event.source;
        // Lets the drag continue past the edges of the screen. mouseUp must switch this off again.
        // The source is copied because the event is const; the copy stands for the same mouse.
        source.enableUnboundedMouseMovement(true);
        mZoomDrag = true;
    }
}

void ZoomableComponent::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Point<int> position = event.getScreenPosition();
    const float dy = static_cast<float>(position.y - mLastDrag.y);
    juce::Component* content = GetAttached();
    const bool shift = event.mods.isShiftDown();
    if (content != nullptr && mZoomDrag)
    {
        const juce::Point<int> anchor = event.getMouseDownPosition();
        if (mButtonCombos && shift)
        {
            if (content->getHeight() > 0)
            {
                // Dragging 20 pixels down on content 400 high gives a factor of 1.05 and a height
                // of 420, so the content grows by about the distance dragged.
                ZoomAround(0, dy / static_cast<float>(content->getHeight()) + 1.0f, anchor);
            }
        }
        else if (getHeight() > 0)
        {
            // Vertical movement drives the horizontal zoom, measured against the frame's height.
            // With 50 pixels in a frame 200 high, f is 0.25: content 800 wide at -100 becomes 1000
            // wide, and an anchor at 300 moves it to -100 - 400 * 0.25 = -200, which keeps the
            // anchored point in place.
            const double f = static_cast<double>(dy) / static_cast<double>(getHeight());
            const int width = std::max(ScaledSize(content->getWidth(), f + 1.0), getWidth());
            const int x =
                ZoomedPosition(content->getX() - std::trunc((anchor.x - content->getX()) * f));
            content->setBounds(x, content->getY(), width, content->getHeight());
        }
    }
    // With button combos a drag either zooms or scrolls. Without them one drag does both: vertical
    // movement zooms and horizontal movement scrolls, unless Shift is held.
    if (mScrollXOnDrag && !shift && (!mButtonCombos || !mZoomDrag))
    {
        const juce::Point<int> view = mViewport.getViewPosition();
        mViewport.setViewPosition(view.x + mLastDrag.x - position.x, view.y);
    }
    // Each event works with the movement since the previous one, so this has to follow both uses
    // of the old position.
    mLastDrag = position;
}

void ZoomableComponent::mouseUp(const juce::MouseEvent& event)
{
    if (mZoomDrag)
    {
        juce::MouseInputSource source = event.source;
        source.enableUnboundedMouseMovement(false);
        // After unbounded movement the cursor may be far from where the drag began, so it is put
        // back to where the button was pressed.
        source.setScreenPosition(mPressScreen.toFloat());
        mZoomDrag = false;
    }
    stopTimer(kAutoScrollTimer);
}

void ZoomableComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.mods.isCtrlDown() && mZooming)
    {
        if (juce::Component* content = GetAttached())
        {
            // Undoes the zoom in both directions: the content fills the frame exactly, with
            // nothing left to scroll.
            content->setBounds(0, 0, getWidth(), getHeight());
        }
    }
}

void ZoomableComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                const juce::MouseEvent& event)
{
    const juce::Point<int> anchor = event.getMouseDownPosition();
    // A button that was not found is a null pointer, so without the second test a null component
    // would match it and trigger a zoom.
    if (component == mZoomInButton && component != nullptr)
    {
        ZoomAround(1, kZoomIn, anchor);
    }
    else if (component == mZoomOutButton && component != nullptr)
    {
        ZoomAround(1, kZoomOut, anchor);
    }
}

void ZoomableComponent::onSmartComponentResized(DeclarativeUI::SmartComponent*)
{
    FitToContent();
}

// Forgets a button that is going away, so that neither a later click comparison nor the destructor
// uses a dangling pointer.
void ZoomableComponent::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mZoomInButton)
    {
        mZoomInButton = nullptr;
    }
    if (component == mZoomOutButton)
    {
        mZoomOutButton = nullptr;
    }
}

void ZoomableComponent::AddHeader(ZoomableHeader* header)
{
    // A header already in the list is ignored, which keeps its spans from being applied twice. The
    // list holds plain pointers, so a header must call RemoveHeader before it is destroyed while
    // this object lives.
    if (std::find(mHeaders.begin(), mHeaders.end(), header) == mHeaders.end())
    {
        mHeaders.push_back(header);
        ApplyHeaderSpans();
    }
}

void ZoomableComponent::RemoveHeader(ZoomableHeader* header)
{
    mHeaders.erase(std::remove(mHeaders.begin(), mHeaders.end(), header), mHeaders.end());
    mViewport.RemoveListener(header);
}

void ZoomableComponent::RenderGLChildren(juce::Point<int> origin)
{
    GLRenderContext* context = GetGLContext();
    if (context == nullptr)
    {
        return;
    }
    juce::Component* owner = context->GetOwner();
    const int targetHeight = owner != nullptr ? owner->getHeight() : getHeight();
    // OpenGL counts y from the bottom, JUCE from the top, so the rectangle is flipped within the
    // target's height: a frame 200 high at y 50 in a target of 600 starts at 600 - 200 - 50 = 350.
    juce::Rectangle<int> clip(origin.x, targetHeight - getHeight() - origin.y, getWidth(),
                              getHeight());
    context->PushClipRect(clip);
    // Each child draws with the frame buffer's viewport on its own bounds, clipped to the frame.
    const auto render = [&](SmartComponent& child, juce::Point<int> position)
    {
        const juce::Point<int> at = origin + position;
        juce::Rectangle<int> bounds(at.x, targetHeight - at.y - child.getHeight(), child.getWidth(),
                                    child.getHeight());
        context->PushClipRect(bounds);
        const juce::Rectangle<int> top = context->GetCurrentClip();
        // An empty clip means the child is scrolled or laid out entirely out of the frame, so its
        // drawing is skipped. The clip pushed above is still popped below: push and pop must stay
        // paired.
        if (top.getWidth() > 0 && top.getHeight() > 0)
        {
            if (child.NeedsGLRepaint())
            {
                context->BindState();
                juce::gl::glMatrixMode(juce::gl::GL_PROJECTION);
                juce::gl::glLoadIdentity();
            }
            child.RenderGLChildren(at);
        }
        context->PopClipRect();
        // Binds the state again after a child that drew with OpenGL, so the next child does not
        // start from whatever that one left set.
        if (child.NeedsGLRepaint())
        {
            context->BindState();
        }
    };
    if (auto* attached = dynamic_cast<SmartComponent*>(GetAttached()))
    {
        if (attached->isVisible())
        {
            // The attached child's own position is relative to its parent inside the viewport.
            // Converting its origin to this frame's coordinates takes in the scroll offset; the
            // direct children below can use their position as it is.
            render(*attached, getLocalPoint(attached, juce::Point<int>()));
        }
    }
    for (juce::Component* child : getChildren())
    {
        auto* smart = dynamic_cast<SmartComponent*>(child);
        if (smart != nullptr && smart->isVisible())
        {
            render(*smart, smart->getPosition());
        }
    }
    context->PopClipRect();
    context->BindState();
}

void ZoomableComponent::NewOpenGLContextCreated()
{
    SmartComponent::NewOpenGLContextCreated();
    // The attached child is told explicitly, as its parent is inside the viewport and not this
    // frame. OpenGLContextClosing mirrors this, so the child hears of both the start and the end
    // of a context.
    if (auto* attached = dynamic_cast<SmartComponent*>(GetAttached()))
    {
        attached->NewOpenGLContextCreated();
    }
}

void ZoomableComponent::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    if (auto* attached = dynamic_cast<SmartComponent*>(GetAttached()))
    {
        attached->OpenGLContextClosing();
    }
}
} // namespace Kestavo::JuceKestavoLib
