/*
 * Lets the user draw, move, resize, number and delete rectangular zones over a scrolling viewport,
 * shown as holes in a dimmed layer with red outlines. Zones are kept in content coordinates: the
 * scroll position is subtracted for hit tests and painting, and added when a new zone is drawn. A
 * left press grabs a zone or sets an anchor, drags change the grabbed zone step by step, and the
 * release may add a zone from the anchor before it ends the edit. ComputePicture feeds both paint
 * paths, the component's own painting and the OpenGL pass.
 */
#include "Tutorials/TutoZoneSelection.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Tutorials/TutoViewport.h"
#include "lookandfeel/JuceText.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/filterScreen/GLDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <juce_opengl/juce_opengl.h>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Reach of the grab strip on either side of an edge. It is not multiplied by the render scale, so
// the strip is equally wide at any scale.
constexpr int32_t kEdgeReach = 5;
// Thickness of the drawn outline. It is odd, so that the integer half, 1, leaves the band centred
// on the edge.
constexpr int32_t kEdgeBand = 3;
// Side of the id square at scale 1; painting multiplies it by the render scale.
constexpr float kIdSquareSize = 40.0f;
const juce::Colour kDimColour = juce::Colour::fromRGBA(0, 0, 0, 125);
const juce::Colour kEdgeColour = juce::Colour::fromRGBA(255, 0, 0, 255);
const juce::Colour kIdTextColour = juce::Colours::black;

/** A rectangle in 64-bit numbers: zones from files may hold any int, and their sums must not
    overflow. */
struct WideRectangle
{
    int64_t mX = 0;
    int64_t mY = 0;
    int64_t mWidth = 0;
    int64_t mHeight = 0;

    bool Contains(juce::Point<int> point) const
    {
        // Half-open: x 10 with width 5 holds 10 to 14 but not 15, so an area of zero or negative
        // size holds no point.
        return mX <= point.x && point.x < mX + mWidth && mY <= point.y && point.y < mY + mHeight;
    }

    /** The part inside the bounds; empty when there is none. */
    juce::Rectangle<int> ClippedTo(juce::Rectangle<int> bounds) const
    {
        const int64_t left = std::max<int64_t>(mX, bounds.getX());
        const int64_t top = std::max<int64_t>(mY, bounds.getY());
        const int64_t right = std::min<int64_t>(mX + mWidth, bounds.getRight());
        const int64_t bottom = std::min<int64_t>(mY + mHeight, bounds.getBottom());
        if (right <= left || bottom <= top)
        {
            return {};
        }
        // The narrowing loses nothing, because after the tests above both corners lie within the
        // int bounds.
        return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top)};
    }
};

// Turns a zone in content coordinates into one of its grab areas in widget coordinates. A zone at
// (100, 200) of 50 x 40 with scroll 30 starts at y 170; its body is (100, 175, 50, 30), its top
// edge (100, 165, 50, 10) and its right edge (145, 170, 10, 40). The body is shortened at top and
// bottom but keeps the full width, so it overlaps the inner halves of the side strips, and there
// the order in which callers test the areas decides.
WideRectangle AreaOf(juce::Rectangle<int> displayed, int32_t scroll,
                     TutoZoneSelection::ZoneArea area)
{
    using Area = TutoZoneSelection::ZoneArea;
    const int64_t x = displayed.getX();
    const int64_t y = static_cast<int64_t>(displayed.getY()) - scroll;
    const int64_t w = displayed.getWidth();
    const int64_t h = displayed.getHeight();
    switch (area)
    {
        case Area::kBody:
            // A zone less than 10 high would give a negative height; 0 leaves it without a body,
            // and it can then be grabbed by its edges.
            return {x, y + kEdgeReach, w, std::max<int64_t>(h - 2 * kEdgeReach, 0)};
        case Area::kRightEdge:
            return {x + w - kEdgeReach, y, 2 * kEdgeReach, h};
        case Area::kBottomEdge:
            return {x, y + h - kEdgeReach, w, 2 * kEdgeReach};
        case Area::kTopEdge:
            return {x, y - kEdgeReach, w, 2 * kEdgeReach};
        case Area::kLeftEdge:
            return {x - kEdgeReach, y, 2 * kEdgeReach, h};
    }
    return {};
}

juce::MouseCursor CursorOf(TutoZoneSelection::ZoneArea area)
{
    using Area = TutoZoneSelection::ZoneArea;
    switch (area)
    {
        case Area::kBody:
            return juce::MouseCursor::DraggingHandCursor;
        case Area::kRightEdge:
            return juce::MouseCursor::RightEdgeResizeCursor;
        case Area::kBottomEdge:
            return juce::MouseCursor::BottomEdgeResizeCursor;
        case Area::kTopEdge:
            return juce::MouseCursor::TopEdgeResizeCursor;
        case Area::kLeftEdge:
            return juce::MouseCursor::LeftEdgeResizeCursor;
    }
    return juce::MouseCursor::NormalCursor;
}

TutoZoneSelection::DragMode DragModeOf(TutoZoneSelection::ZoneArea area)
{
    using Area = TutoZoneSelection::ZoneArea;
    using Mode = TutoZoneSelection::DragMode;
    switch (area)
    {
        case Area::kBody:
            return Mode::kMove;
        case Area::kRightEdge:
            return Mode::kRightEdge;
        case Area::kBottomEdge:
            return Mode::kBottomEdge;
        case Area::kTopEdge:
            return Mode::kTopEdge;
        case Area::kLeftEdge:
            return Mode::kLeftEdge;
    }
    return Mode::kNone;
}

// Adds in 64 bits and then clamps, so a zone dragged near the int limits stops there instead of
// wrapping. The double in between holds such sums exactly.
int32_t Moved(int32_t value, int64_t by)
{
    return ClampToIntRange(static_cast<double>(static_cast<int64_t>(value) + by));
}

/** The band kEdgeBand pixels across centred on a horizontal or vertical edge from (x, y),
    length long (either way), reaching over both ends so that the corners close. */
WideRectangle EdgeBand(int64_t x, int64_t y, int64_t length, bool horizontal)
{
    // A negative length runs left or up from the start point. From x 10, length 20 gives a band
    // from 9 to 31 and length -20 one from -11 to 11, in both cases one pixel past each end.
    const int64_t start = std::min<int64_t>(0, length);
    const int64_t span = std::abs(length) + kEdgeBand;
    constexpr int64_t half = kEdgeBand / 2;
    if (horizontal)
    {
        return {x + start - half, y - half, span, kEdgeBand};
    }
    return {x - half, y + start - half, kEdgeBand, span};
}
} // namespace

TutoZoneSelection::TutoZoneSelection(const std::string& name)
    : OpenGLRenderedSmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mMenuChooser([](const juce::PopupMenu& menu)
                   { return DeclarativeUI::ShowMenuModally(menu, nullptr); })
{
    // Registered in the constructor because Create connects the viewport's signal to this slot by
    // name as soon as the object exists.
    RegisterSlot<void()>("ViewportScrolled", [this] { ViewportScrolled(); });
}

std::unique_ptr<TutoZoneSelection> TutoZoneSelection::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    auto selection = std::make_unique<TutoZoneSelection>(name);
    const std::optional<std::string> viewport = ReadTutoViewportName(node, shared);
    // With no name, or an empty one, the widget works without a viewport and takes the scroll
    // position as 0. A name that matches no component makes FollowTutoViewport throw.
    if (viewport.has_value() && !viewport->empty())
    {
        selection->mViewport = FollowTutoViewport(name, *viewport, shared, *selection);
        if (selection->mViewport == nullptr)
        {
            CLog::Log("common", LogLevel::Warning,
                      "The main viewport of this plugin is not a zoomable component.");
        }
    }
    return selection;
}

void TutoZoneSelection::SetZones(std::vector<TutoZone> zones)
{
    mZones = std::move(zones);
    // Lets Press notice that the list was replaced while its menu was open. EndEdit then drops the
    // index that pointed into the old list.
    ++mZonesGeneration;
    EndEdit();
    repaint();
}

ZoomableComponent* TutoZoneSelection::GetViewport() const
{
    return mViewport.getComponent();
}

int32_t TutoZoneSelection::GetScrollPosition() const
{
    ZoomableComponent* viewport = mViewport.getComponent();
    // The viewport may have been deleted, or may have nothing attached to scroll; zones are then
    // treated as unscrolled.
    if (viewport == nullptr || viewport->GetAttached() == nullptr)
    {
        return 0;
    }
    return viewport->GetViewport().getViewPositionY();
}

juce::Rectangle<int> TutoZoneSelection::GetZoneArea(juce::Rectangle<int> displayed, int32_t scroll,
                                                    ZoneArea area)
{
    // The clamping is for callers who want an int rectangle. IsInZoneArea tests the unclamped
    // area, so hits do not depend on it.
    const WideRectangle wide = AreaOf(displayed, scroll, area);
    return {ClampToIntRange(static_cast<double>(wide.mX)),
            ClampToIntRange(static_cast<double>(wide.mY)),
            ClampToIntRange(static_cast<double>(wide.mWidth)),
            ClampToIntRange(static_cast<double>(wide.mHeight))};
}

bool TutoZoneSelection::IsInZoneArea(juce::Rectangle<int> displayed, int32_t scroll, ZoneArea area,
                                     juce::Point<int> point)
{
    return AreaOf(displayed, scroll, area).Contains(point);
}

juce::PopupMenu TutoZoneSelection::BuildZoneMenu()
{
    juce::PopupMenu ids;
    ids.addItem(kMenuNoId, "None");
    for (int id = 1; id <= 9; ++id)
    {
        // Id n travels as kMenuFirstId + n - 1, so 1 to 9 take nine consecutive item numbers.
        // ApplyMenuChoice undoes the same shift, and the two must change together.
        ids.addItem(kMenuFirstId + id - 1, juce::String(id));
    }
    juce::PopupMenu menu;
    menu.addItem(kMenuDelete, "Delete");
    menu.addSubMenu("Zone ID", ids);
    return menu;
}

void TutoZoneSelection::mouseMove(const juce::MouseEvent& event)
{
    GuardCallback("mouseMove",
                  [this, &event]
                  {
                      const int32_t scroll = GetScrollPosition();
                      const juce::Point<int> point = event.getPosition();
                      // The first hit wins: where zones overlap, the one earlier in the list sets
                      // the cursor.
                      for (const TutoZone& zone : mZones)
                      {
                          for (const ZoneArea area :
                               {ZoneArea::kBody, ZoneArea::kRightEdge, ZoneArea::kBottomEdge,
                                ZoneArea::kLeftEdge, ZoneArea::kTopEdge})
                          {
                              if (IsInZoneArea(zone.mScaledRectangle, scroll, area, point))
                              {
                                  setMouseCursor(CursorOf(area));
                                  return;
                              }
                          }
                      }
                      // Without this the cursor of the last area touched would stay on after the
                      // pointer has left it.
                      setMouseCursor(juce::MouseCursor::NormalCursor);
                  });
}

void TutoZoneSelection::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown", [this, &event] { Press(event); });
}

void TutoZoneSelection::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback("mouseDrag", [this, &event] { Drag(event); });
}

void TutoZoneSelection::mouseUp(const juce::MouseEvent& event)
{
    GuardCallback("mouseUp", [this, &event] { Release(event); });
}

void TutoZoneSelection::Press(const juce::MouseEvent& event)
{
    const juce::Point<int> point = event.getPosition();
    const int32_t scroll = GetScrollPosition();
    // Taken before the menu opens, since it is the one way to tell afterwards whether this object
    // still exists.
    const juce::Component::SafePointer<TutoZoneSelection> self(this);
    mEditedZone.reset();
    for (size_t i = 0; i < mZones.size(); ++i)
    {
        mDragMode = DragMode::kNone;
        const juce::Rectangle<int> displayed = mZones[i].mScaledRectangle;
        if (event.mods.isRightButtonDown())
        {
            if (!IsInZoneArea(displayed, scroll, ZoneArea::kBody, point))
            {
                continue;
            }
            const uint64_t generation = mZonesGeneration;
            // No chooser counts as 0, the value JUCE menus return when dismissed.
            const int chosen = mMenuChooser ? mMenuChooser(BuildZoneMenu()) : 0;
            // The menu runs a loop of its own: the widget may be gone, or its zones replaced.
            if (self == nullptr)
            {
                return;
            }
            // Comes after the test for deletion because it reads a member. The index i belongs to
            // the old list and could now name another zone or lie past the end, so the choice is
            // dropped.
            if (generation != mZonesGeneration)
            {
                return;
            }
            // An applied choice ends the loop, since a deletion has shifted the zones behind it.
            // An unapplied one changes nothing, and the search goes on to later zones whose body
            // also holds the point.
            if (ApplyMenuChoice(i, chosen))
            {
                return;
            }
            continue;
        }
        for (const ZoneArea area : {ZoneArea::kBody, ZoneArea::kRightEdge, ZoneArea::kBottomEdge,
                                    ZoneArea::kTopEdge, ZoneArea::kLeftEdge})
        {
            if (IsInZoneArea(displayed, scroll, area, point))
            {
                mDragMode = DragModeOf(area);
                setMouseCursor(CursorOf(area));
                // Kept as an index because a pointer into the vector would not survive a
                // reallocation.
                mEditedZone = i;
                repaint();
                return;
            }
        }
    }
    // No zone was taken, so this point, in widget coordinates, becomes the first corner of a
    // possible new zone. AddZone applies the scroll position later.
    mAnchor = point;
}

// Carries out a menu result on the zone at the given index, which must be valid. Returns false
// when the result matches no menu item, and nothing is changed or repainted then.
bool TutoZoneSelection::ApplyMenuChoice(size_t zone, int chosen)
{
    if (chosen == kMenuDelete)
    {
        mZones.erase(mZones.begin() + static_cast<std::ptrdiff_t>(zone));
    }
    else if (chosen == kMenuNoId)
    {
        mZones[zone].mName.clear();
    }
    else if (chosen >= kMenuFirstId && chosen < kMenuFirstId + 9)
    {
        mZones[zone].mName = std::to_string(chosen - kMenuFirstId + 1);
    }
    else
    {
        return false;
    }
    repaint();
    return true;
}

void TutoZoneSelection::Drag(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown() || !mEditedZone.has_value() || *mEditedZone >= mZones.size())
    {
        return;
    }
    // The distance is counted from the press, and mLastDragX and mLastDragY hold the part already
    // applied. Totals of 4 and then 7 therefore move the zone by 4 and then by 3. Rounding the
    // total rather than each step keeps rounding errors from adding up.
    const int32_t dx = juce::roundToInt(event.position.x - event.mouseDownPosition.x);
    const int32_t dy = juce::roundToInt(event.position.y - event.mouseDownPosition.y);
    const int64_t stepX = static_cast<int64_t>(dx) - mLastDragX;
    const int64_t stepY = static_cast<int64_t>(dy) - mLastDragY;
    juce::Rectangle<int>& r = mZones[*mEditedZone].mScaledRectangle;
    switch (mDragMode)
    {
        case DragMode::kNone:
            return;
        case DragMode::kMove:
            r.setPosition(Moved(r.getX(), stepX), Moved(r.getY(), stepY));
            mLastDragX = dx;
            mLastDragY = dy;
            break;
        case DragMode::kRightEdge:
            r.setWidth(Moved(r.getWidth(), stepX));
            mLastDragX = dx;
            break;
        case DragMode::kBottomEdge:
            r.setHeight(Moved(r.getHeight(), stepY));
            mLastDragY = dy;
            break;
        case DragMode::kTopEdge:
        {
            // The bottom edge stays put: at y 100 and height 50, a step of 10 gives top 110 and
            // height 50 + 100 - 110 = 40, still ending at 150. The height is worked out from the
            // old y and the clamped top, so it has to be computed before setY. A step beyond the
            // bottom gives height 0 rather than a negative one.
            const int32_t top = Moved(r.getY(), stepY);
            const int32_t height =
                std::max(Moved(r.getHeight(), static_cast<int64_t>(r.getY()) - top), 0);
            r.setY(top);
            r.setHeight(height);
            mLastDragY = dy;
            break;
        }
        case DragMode::kLeftEdge:
        {
            // The same rule sideways: the right edge stays put, and the width comes from the old x
            // before setX changes it.
            const int32_t left = Moved(r.getX(), stepX);
            const int32_t width =
                std::max(Moved(r.getWidth(), static_cast<int64_t>(r.getX()) - left), 0);
            r.setX(left);
            r.setWidth(width);
            mLastDragX = dx;
            break;
        }
    }
    repaint();
}

void TutoZoneSelection::Release(const juce::MouseEvent& event)
{
    const juce::Point<int> point = event.getPosition();
    // JUCE's mouse-up event still carries the button being released, so this test holds at the end
    // of a left drag. A click that ends where it began adds nothing.
    if (event.mods.isLeftButtonDown() && mDragMode == DragMode::kNone && mAnchor.has_value() &&
        point != *mAnchor)
    {
        AddZone(point);
    }
    // Follows the test above, which still needs the drag mode that this call clears.
    EndEdit();
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

// Adds the zone spanned by the anchor and the release point; the anchor must be set. The drag may
// go in any direction: with scroll 100, an anchor at (50, 40) and a release at (20, 90) become the
// content corners (50, 140) and (20, 190), and so the rectangle (20, 140, 30, 50).
void TutoZoneSelection::AddZone(juce::Point<int> releasePoint)
{
    const int64_t scroll = GetScrollPosition();
    const int64_t ax = mAnchor->x;
    const int64_t ay = mAnchor->y + scroll;
    const int64_t bx = releasePoint.x;
    const int64_t by = releasePoint.y + scroll;
    const juce::Rectangle<int> drawn(ClampToIntRange(static_cast<double>(std::min(ax, bx))),
                                     ClampToIntRange(static_cast<double>(std::min(ay, by))),
                                     ClampToIntRange(static_cast<double>(std::abs(ax - bx))),
                                     ClampToIntRange(static_cast<double>(std::abs(ay - by))));
    const float scale = GetRenderScale();
    TutoZone zone;
    // A scale of 0 would divide by zero; the zone then keeps its default rectangle.
    if (scale > 0.0f)
    {
        zone.mRectangle = ScaleRectangle(drawn, 1.0f / scale);
    }
    // Scaled back from the stored rectangle instead of reusing the drawn one, so the pixel
    // rectangle is by construction what the stored one scales to.
    zone.mScaledRectangle = ScaleRectangle(zone.mRectangle, scale);
    mZones.push_back(std::move(zone));
    // The anchor is used up, so a later release needs a new press before it can add another zone.
    mAnchor.reset();
}

void TutoZoneSelection::EndEdit()
{
    mDragMode = DragMode::kNone;
    // Drag distances start from 0 at each press; a leftover value would make the first step of the
    // next drag jump.
    mLastDragX = 0;
    mLastDragY = 0;
    mEditedZone.reset();
}

void TutoZoneSelection::mouseWheelMove(const juce::MouseEvent& event,
                                       const juce::MouseWheelDetails& wheel)
{
    // This widget lies over the content and receives the wheel first, so it passes the event on,
    // to the attached component or else to the parent. The event is converted because its position
    // is relative to the component that gets it.
    ZoomableComponent* viewport = mViewport.getComponent();
    juce::Component* target = viewport != nullptr ? viewport->GetAttached() : nullptr;
    if (target == nullptr)
    {
        target = getParentComponent();
    }
    if (target != nullptr)
    {
        target->mouseWheelMove(event.getEventRelativeTo(target), wheel);
    }
}

void TutoZoneSelection::ViewportScrolled()
{
    // The id squares follow the zones; the OpenGL pass redraws the rest every frame.
    repaint();
}

// Works out what to draw as rectangles in widget coordinates, clipped to the widget. The holes are
// cut in content coordinates first and shifted by the scroll position afterwards: with the visible
// area (0, 100, 400, 300), a zone at (50, 150, 100, 100) leaves its hole at y 50 on the widget.
TutoZoneSelection::Picture TutoZoneSelection::ComputePicture() const
{
    Picture picture;
    picture.mWidth = getWidth();
    picture.mHeight = getHeight();
    const juce::Rectangle<int> bounds = getLocalBounds();
    const int32_t scroll = GetScrollPosition();
    juce::Rectangle<int> visible;
    ZoomableComponent* viewport = mViewport.getComponent();
    if (viewport != nullptr && viewport->GetAttached() != nullptr)
    {
        visible = viewport->GetViewport().getViewArea();
    }
    else if (bounds.getWidth() > 0 && bounds.getHeight() > 0)
    {
        // Without a viewport the scroll position is 0, so widget and content coordinates are the
        // same and the bounds can stand for the visible area.
        visible = bounds;
    }
    // Content coordinates: only what each zone covers of the visible area counts.
    juce::RectangleList<int> dimmed(visible);
    for (const TutoZone& zone : mZones)
    {
        const juce::Rectangle<int>& r = zone.mScaledRectangle;
        const WideRectangle wide{r.getX(), r.getY(), r.getWidth(), r.getHeight()};
        // Clipped in 64 bits before it reaches the rectangle list, whose int arithmetic could
        // overflow on extreme zones.
        const juce::Rectangle<int> covered = wide.ClippedTo(visible);
        if (!covered.isEmpty())
        {
            dimmed.subtract(covered);
        }
    }
    for (const juce::Rectangle<int>& r : dimmed)
    {
        const WideRectangle shifted{r.getX(), static_cast<int64_t>(r.getY()) - scroll, r.getWidth(),
                                    r.getHeight()};
        const juce::Rectangle<int> shown = shifted.ClippedTo(bounds);
        if (!shown.isEmpty())
        {
            picture.mDimmed.push_back(shown);
        }
    }
    for (const TutoZone& zone : mZones)
    {
        const juce::Rectangle<int>& r = zone.mScaledRectangle;
        const int64_t x = r.getX();
        const int64_t y = static_cast<int64_t>(r.getY()) - scroll;
        const int64_t w = r.getWidth();
        const int64_t h = r.getHeight();
        // The four bands overlap at the corners, which does not show because the edge colour is
        // opaque.
        for (const WideRectangle& band : {EdgeBand(x, y, w, true), EdgeBand(x, y + h, w, true),
                                          EdgeBand(x, y, h, false), EdgeBand(x + w, y, h, false)})
        {
            const juce::Rectangle<int> shown = band.ClippedTo(bounds);
            if (!shown.isEmpty())
            {
                picture.mEdges.push_back(shown);
            }
        }
    }
    return picture;
}

void TutoZoneSelection::PaintSmartComponent(juce::Graphics& g)
{
    // With a cached texture the dimming and the outlines come from RenderOpenGLUnderlay, and
    // painting them here too would darken the dimmed part twice. The id squares below are drawn in
    // both cases.
    if (GetCachedTexture() == nullptr)
    {
        const Picture picture = ComputePicture();
        g.setColour(kDimColour);
        for (const juce::Rectangle<int>& r : picture.mDimmed)
        {
            g.fillRect(r);
        }
        g.setColour(kEdgeColour);
        for (const juce::Rectangle<int>& r : picture.mEdges)
        {
            g.fillRect(r);
        }
    }
    const float size = kIdSquareSize * GetRenderScale();
    const int32_t scroll = GetScrollPosition();
    const juce::Font font = GetTextPart().GetFont().withPointHeight(size);
    for (const TutoZone& zone : mZones)
    {
        if (zone.mName.empty())
        {
            continue;
        }
        const juce::Rectangle<float> square(
            static_cast<float>(zone.mScaledRectangle.getX()),
            static_cast<float>(static_cast<int64_t>(zone.mScaledRectangle.getY()) - scroll), size,
            size);
        // A square scrolled out of the widget needs no text layout.
        if (!square.intersects(getLocalBounds().toFloat()))
        {
            continue;
        }
        g.setColour(kEdgeColour);
        g.fillRect(square);
        g.setColour(kIdTextColour);
        g.setFont(font);
        g.drawText(ToJuceString(zone.mName), square, juce::Justification::centred, true);
    }
}

void TutoZoneSelection::RenderOpenGLUnderlay()
{
    using namespace juce::gl;
    // The zones and bounds are the message thread's: read only while it is held.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        // When the lock is not held, the picture of an earlier frame is drawn again. Its width and
        // height were stored with it, so the projection below still fits its rectangles.
        mGLPicture = ComputePicture();
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is the height and top is 0, so y grows downward and one unit is one pixel, as in the
    // rectangles.
    glOrtho(0.0, static_cast<double>(mGLPicture.mWidth), static_cast<double>(mGLPicture.mHeight),
            0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (const juce::Rectangle<int>& r : mGLPicture.mDimmed)
    {
        FillRectangle(r.toFloat(), kDimColour);
    }
    for (const juce::Rectangle<int>& r : mGLPicture.mEdges)
    {
        FillRectangle(r.toFloat(), kEdgeColour);
    }
    // Undoes the two pushes in reverse order, each on its own matrix stack, so the caller's
    // matrices come back; the model-view stack is left as the current one.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
} // namespace Kestavo::JuceKestavoLib
