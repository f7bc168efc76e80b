/*
 * Computes and draws a dimming overlay with clear holes over the parts of the interface in focus.
 * Step zones, live components and visible top-level components become holes, from which
 * UpdateFocusLayout derives an outline and a dim region. RenderOpenGLUnderlay draws these, or
 * PaintDimming when there is no cached texture. Zones pass from design to scaled to screen
 * rectangles, and scrolling shifts them by the change since mScrollReference. Move, resize and
 * visibility callbacks only set mDirty, and the layout waits for a frame that holds the message
 * manager. hitTest also chooses the zone whose labels show.
 */
#include "Tutorials/TutoFocusComponent.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Tutorials/TutoViewport.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/filterScreen/GLDrawing.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <juce_opengl/juce_opengl.h>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

// The 3-pixel band drawn outside a hole at the left or top edge of the overlay fits inside this
// margin.
constexpr int32_t kMargin = 4;
// Rounds the outline alone; the dim region is made of whole rectangles and keeps square corners.
constexpr float kCornerRadius = 5.0f;
constexpr float kFlatteningTolerance = 0.6f;
constexpr float kBadgeCorner = 4.0f;
constexpr int32_t kBadgeGap = 3;
constexpr const char* kLabelFontFile = "Inter-Regular.otf";
constexpr const char* kGuiCategory = "GUI";

// Edges count as part of the rectangle, so sharing a side or a corner is enough: (0, 0, 10, 10)
// touches (10, 10, 5, 5), but not a rectangle that starts at x 11.
bool Touches(const juce::Rectangle<int>& a, const juce::Rectangle<int>& b)
{
    return a.getX() <= b.getRight() && b.getX() <= a.getRight() && a.getY() <= b.getBottom() &&
           b.getY() <= a.getBottom();
}

// The clockwise outer boundary of a cluster of rectangles, traced on the grid of their edges:
// a cell is inside when a rectangle covers it; the boundary edges of the cells reachable from
// outside are walked with the inside on the right.
void TraceCluster(const std::vector<juce::Rectangle<int>>& cluster, size_t leftmost,
                  juce::Path& path)
{
    // Each distinct edge coordinate becomes a grid line, so no rectangle edge runs through the
    // middle of a cell. For (0, 0, 10, 10) and (10, 0, 10, 20), xs and ys both end up as 0, 10,
    // 20, which makes 2 by 2 cells.
    std::vector<int> xs;
    std::vector<int> ys;
    for (const auto& r : cluster)
    {
        xs.push_back(r.getX());
        xs.push_back(r.getRight());
        ys.push_back(r.getY());
        ys.push_back(r.getBottom());
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    const int nx = static_cast<int>(xs.size()) - 1;
    const int ny = static_cast<int>(ys.size()) - 1;
    // With fewer than two distinct coordinates on an axis the cluster has no area, and the path
    // stays as it was.
    if (nx <= 0 || ny <= 0)
    {
        return;
    }
    // Cells with a margin ring of outside cells; 1 inside, 0 unknown, 2 reachable outside.
    const int w = nx + 2;
    const int h = ny + 2;
    std::vector<uint8_t> cells(static_cast<size_t>(w * h), 0);
    const auto at = [&](int cx, int cy) -> uint8_t&
    { return cells[static_cast<size_t>(cy * w + cx)]; };
    for (const auto& r : cluster)
    {
        // Every edge is in the sorted list, so lower_bound finds its exact index. In the example
        // above the second rectangle covers column 1 and rows 0 to 1; the + 1 below steps over the
        // margin ring.
        const int x0 =
            static_cast<int>(std::lower_bound(xs.begin(), xs.end(), r.getX()) - xs.begin());
        const int x1 =
            static_cast<int>(std::lower_bound(xs.begin(), xs.end(), r.getRight()) - xs.begin());
        const int y0 =
            static_cast<int>(std::lower_bound(ys.begin(), ys.end(), r.getY()) - ys.begin());
        const int y1 =
            static_cast<int>(std::lower_bound(ys.begin(), ys.end(), r.getBottom()) - ys.begin());
        for (int cy = y0; cy < y1; ++cy)
        {
            for (int cx = x0; cx < x1; ++cx)
            {
                at(cx + 1, cy + 1) = 1;
            }
        }
    }
    // The flood starts in a corner of the ring, which no rectangle can cover, and the ring lets it
    // pass all round the cluster. Gaps enclosed by the cluster are not reached and stay 0, so
    // their edges do not count as outer boundary.
    std::vector<std::pair<int, int>> pending{{0, 0}};
    at(0, 0) = 2;
    while (!pending.empty())
    {
        const auto [cx, cy] = pending.back();
        pending.pop_back();
        const std::pair<int, int> around[] = {
            {cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
        for (const auto& [ax, ay] : around)
        {
            if (ax >= 0 && ay >= 0 && ax < w && ay < h && at(ax, ay) == 0)
            {
                at(ax, ay) = 2;
                pending.emplace_back(ax, ay);
            }
        }
    }
    const auto inside = [&](int cx, int cy)
    { return cx >= 0 && cy >= 0 && cx < w && cy < h && at(cx, cy) == 1; };
    const auto outside = [&](int cx, int cy)
    { return cx < 0 || cy < 0 || cx >= w || cy >= h || at(cx, cy) == 2; };
    // Grid vertex (i, j) is the corner xs[i - 1], ys[j - 1]; cell (cx, cy) spans vertices
    // (cx, cy) to (cx + 1, cy + 1). Start at the leftmost rectangle's bottom-left corner,
    // going up (inside on the right).
    const auto& start = cluster[leftmost];
    const int si =
        static_cast<int>(std::lower_bound(xs.begin(), xs.end(), start.getX()) - xs.begin()) + 1;
    const int sj =
        static_cast<int>(std::lower_bound(ys.begin(), ys.end(), start.getBottom()) - ys.begin()) +
        1;
    // Directions: 0 up, 1 right, 2 down, 3 left (y grows downwards).
    const int dxs[] = {0, 1, 0, -1};
    const int dys[] = {-1, 0, 1, 0};
    // The edge from vertex (i, j) in direction d is a boundary edge when the cell on its right is
    // inside and the one on its left is outside.
    const auto isBoundary = [&](int i, int j, int d)
    {
        switch (d)
        {
            case 0:
                return inside(i, j - 1) && outside(i - 1, j - 1);
            case 1:
                return inside(i, j) && outside(i, j - 1);
            case 2:
                return inside(i - 1, j) && outside(i, j);
            default:
                return inside(i - 1, j - 1) && outside(i - 1, j);
        }
    };
    // To the left of the leftmost rectangle lies the margin ring, so its left edge passes this
    // test. Without a valid first edge there is nothing to walk.
    if (!isBoundary(si, sj, 0))
    {
        return;
    }
    const auto point = [&](int i, int j)
    {
        return juce::Point<float>(static_cast<float>(xs[static_cast<size_t>(i - 1)]),
                                  static_cast<float>(ys[static_cast<size_t>(j - 1)]));
    };
    path.startNewSubPath(point(si, sj));
    int i = si;
    int j = sj;
    int d = 0;
    // An upper bound on the steps, so that the loop ends even if the walk does not return to its
    // start.
    const int limit = 4 * w * h + 4;
    for (int steps = 0; steps < limit; ++steps)
    {
        i += dxs[d];
        j += dys[d];
        if (i == si && j == sj)
        {
            break;
        }
        // Prefer turning right (keeps to the inside), then straight, then left.
        int next = -1;
        for (const int turn : {3, 0, 1})
        {
            const int candidate = (d + turn + 1) % 4;
            if (isBoundary(i, j, candidate))
            {
                next = candidate;
                break;
            }
        }
        if (next < 0)
        {
            break;
        }
        // A vertex is added where the direction changes, not at every grid line passed. A single
        // rectangle gives its start and three more corners, and closeSubPath draws the last side.
        if (next != d)
        {
            path.lineTo(point(i, j));
        }
        d = next;
    }
    path.closeSubPath();
}
} // namespace

TutoFocusComponent::TutoFocusComponent(const std::string& name)
    : OpenGLRenderedSmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
{
    // Scrolling lays out at once through this slot, unlike the listener callbacks, which leave the
    // work to a later frame.
    RegisterSlot<void()>("ViewportScrolled", [this] { ViewportScrolled(); });
}

// Takes this listener off every component that is still known. Components deleted earlier have
// left these members through onSmartComponentDeleted, so no dead pointer from a reported deletion
// is touched here.
TutoFocusComponent::~TutoFocusComponent()
{
    for (SmartComponent* component : mFocusComponents)
    {
        component->RemoveListener(this);
    }
    for (SmartComponent* component : mTopLevelComponents)
    {
        component->RemoveListener(this);
    }
    if (mSidePanel != nullptr)
    {
        mSidePanel->RemoveListener(this);
    }
}

ZoomableComponent* TutoFocusComponent::GetViewport() const
{
    return mViewport.getComponent();
}

// Stores a plain pointer to shared, which must stay valid until UpdateAfterChildrenLoading has
// used it. A null node gets no predefined style, and without a viewport name the overlay works
// with a scroll position of 0.
std::unique_ptr<TutoFocusComponent> TutoFocusComponent::Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    auto overlay = std::make_unique<TutoFocusComponent>(name);
    overlay->mShared = &shared;
    const XmlNode* style = node != nullptr ? shared.GetPredefinedStyle(node) : nullptr;
    // The default yellow has a perceived brightness of about 0.97, above the 0.9 limit used in
    // UpdateAfterChildrenLoading, so its labels get black text.
    overlay->mFocusColour = ReadColourAttributeOrDefault(
        "focus-color", node, style, juce::Colour::fromRGBA(255, 255, 0, 255), shared);
    if (const std::optional<std::string> viewport = ReadTutoViewportName(node, shared))
    {
        overlay->mViewport = FollowTutoViewport(name, *viewport, shared, *overlay);
    }
    return overlay;
}

// Looks up the side panel and the keyboard by name, so both must exist by now to be found. Either
// may be missing; the other methods check for null before using them.
void TutoFocusComponent::UpdateAfterChildrenLoading()
{
    OpenGLRenderedSmartComponent::UpdateAfterChildrenLoading();
    if (mShared != nullptr)
    {
        mSidePanel = mShared->FindComponent("SidePanel Tabs Container");
        if (mSidePanel != nullptr)
        {
            mSidePanel->AddListener(this);
        }
        mKeyboard = mShared->FindComponent("Keyboard");
        if (mKeyboard != nullptr)
        {
            // Remembered here because visibilityChanged replaces the keyboard's background while
            // the overlay shows and needs this colour to put back.
            mKeyboardColour = mKeyboard->GetCurrentDrawable().GetBackground().GetColour();
        }
    }
    try
    {
        mLabelFont = AFont::GetInstance().GetFont(kLabelFontFile);
    }
    catch (const CException& error)
    {
        // The labels still read in JUCE's default face.
        CLog::Log(kGuiCategory, LogLevel::Error, getName().toStdString(), ": ", error.what());
    }
    // The perceived brightness, so that a saturated blue (whose largest component is full)
    // still gets white text.
    mLabelTextColour =
        mFocusColour.getPerceivedBrightness() > 0.9f ? juce::Colours::black : juce::Colours::white;
}

// Visits everything below root, also the children of top-level components already found, but does
// not test root itself. insert reports whether the component is new, so calling this again does
// not add the listener twice.
void TutoFocusComponent::RegisterTopLevelComponents(SmartComponent& root)
{
    const std::function<void(SmartComponent&)> walk = [&](SmartComponent& parent)
    {
        for (size_t i = 0; i < parent.GetSmartChildCount(); ++i)
        {
            SmartComponent* child = parent.GetSmartChild(i);
            if (child == nullptr)
            {
                continue;
            }
            if (dynamic_cast<ATopLevelComponent*>(child) != nullptr &&
                mTopLevelComponents.insert(child).second)
            {
                child->AddListener(this);
            }
            walk(*child);
        }
    };
    walk(root);
}

// Listeners come off the old components before the set is cleared, while the pointers are still at
// hand. Top-level components and the side panel keep theirs, since the overlay follows them
// whatever the step. Top-level components are also left out of the new set, because
// UpdateFocusLayout makes holes for them separately.
void TutoFocusComponent::SetFocusComponents(const std::set<SmartComponent*>& components)
{
    for (SmartComponent* component : mFocusComponents)
    {
        if (mTopLevelComponents.count(component) == 0 && component != mSidePanel)
        {
            component->RemoveListener(this);
        }
    }
    mFocusComponents.clear();
    for (SmartComponent* component : components)
    {
        if (component != nullptr && mTopLevelComponents.count(component) == 0)
        {
            mFocusComponents.insert(component);
            component->AddListener(this);
        }
    }
    UpdateFocusLayout();
}

// The new zones hold design rectangles, so ResetToDesign has to scale them before the layout reads
// them. If the overlay is hidden, UpdateFocusLayout returns at once and the zones wait in their
// scaled design positions.
void TutoFocusComponent::SetStepZones(std::vector<Zone> zones,
                                      std::map<std::string, std::vector<Label>> labels)
{
    mZones = std::move(zones);
    mLabels = std::move(labels);
    ResetToDesign();
    UpdateFocusLayout();
    repaint();
}

void TutoFocusComponent::SetStepZones(
    const std::vector<TutorialFocusArea>& zones,
    const std::map<std::string, std::vector<TutorialFocusText>>& labels, SmartComponent* root)
{
    std::vector<Zone> stepZones;
    stepZones.reserve(zones.size());
    for (const TutorialFocusArea& area : zones)
    {
        Zone zone;
        zone.mName = area.mName;
        zone.mDesign = area.mRectangle;
        zone.mOffsetY = area.mOffsetY;
        zone.mParentName = area.mParentName;
        if (!zone.mParentName.empty())
        {
            zone.mParent =
                root != nullptr ? root->FindChildByName(zone.mParentName, true) : nullptr;
            // A parent name that root cannot resolve falls back to the viewport, so the zone is
            // clipped and scrolled with it. If there is no viewport either, PlaceZonesInContainers
            // leaves the zone where its design puts it.
            if (zone.mParent == nullptr)
            {
                zone.mParent = mViewport;
            }
        }
        stepZones.push_back(std::move(zone));
    }
    std::map<std::string, std::vector<Label>> stepLabels;
    for (const auto& [zoneName, texts] : labels)
    {
        auto& list = stepLabels[zoneName];
        for (const TutorialFocusText& text : texts)
        {
            // The two empty members are the placed rectangle, which ResetToDesign fills, and the
            // parent name, which PlaceZonesInContainers copies from the zone.
            list.push_back({text.mRectangle, {}, {}, text.mLabel, text.mLocatedByName});
        }
    }
    SetStepZones(std::move(stepZones), std::move(stepLabels));
}

// Drops all scroll shifts and clipping by computing the rectangles from the design again. The
// scroll reference goes back to 0 with them, so the next layout applies the whole scroll offset
// and not just the latest change.
void TutoFocusComponent::ResetToDesign()
{
    mScrollReference = 0;
    const float scale = GetRenderScale();
    for (Zone& zone : mZones)
    {
        zone.mScaled = ScaleRectangle(zone.mDesign, scale);
        zone.mScreen = zone.mScaled;
    }
    for (auto& [name, list] : mLabels)
    {
        for (Label& label : list)
        {
            label.mRectangle = ScaleRectangle(label.mDesign, scale);
        }
    }
    mLastScale = scale;
}

void TutoFocusComponent::RescaleZones()
{
    const float scale = GetRenderScale();
    // mScaled also carries the scroll shifts added by UpdateFocusLayout. Computing it again from
    // the design at every move would lose them, so an unchanged scale leaves everything alone.
    if (scale == mLastScale)
    {
        return;
    }
    for (Zone& zone : mZones)
    {
        zone.mScaled = ScaleRectangle(zone.mDesign, scale);
    }
    for (auto& [name, list] : mLabels)
    {
        for (Label& label : list)
        {
            label.mRectangle = ScaleRectangle(label.mDesign, scale);
        }
    }
    mLastScale = scale;
}

// getBounds() is relative to the parent, so the parent is the source of the conversion. For a
// component without one, JUCE reads a null source as screen coordinates.
juce::Rectangle<int> TutoFocusComponent::InOverlay(const juce::Component& component) const
{
    return getLocalArea(component.getParentComponent(), component.getBounds());
}

// Without a viewport or attached content the position is 0, the same value ResetToDesign gives
// mScrollReference, so no shift results.
int32_t TutoFocusComponent::ViewPositionY() const
{
    if (mViewport == nullptr || mViewport->GetAttached() == nullptr)
    {
        return 0;
    }
    return mViewport->GetViewport().getViewPositionY();
}

// Climbs the parents until it meets the tutorial viewport; null means the component lies outside
// it. Found containers are cached under the component's name, so components with the same name
// share one answer. A miss is not stored and is searched again at the next layout.
SmartComponent* TutoFocusComponent::FindContainer(SmartComponent& component)
{
    const std::string name = component.getName().toStdString();
    if (const auto found = mContainerCache.find(name); found != mContainerCache.end())
    {
        return found->second;
    }
    for (juce::Component* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
    {
        if (mViewport != nullptr && parent == mViewport)
        {
            mContainerCache[name] = mViewport;
            return mViewport;
        }
    }
    return nullptr;
}

// Pulls a rectangle in from the overlay's edges by kMargin; one without area gives an empty
// result. In an overlay of 100 by 200, (0, 0, 100, 50) first becomes (4, 4, 96, 46). Its right
// edge at 100 is past 96, so the width drops to 92, giving (4, 4, 92, 46).
juce::Rectangle<int> TutoFocusComponent::HoleOf(juce::Rectangle<int> r) const
{
    if (r.getWidth() <= 0 || r.getHeight() <= 0)
    {
        return {};
    }
    const int dx = r.getX() <= kMargin ? kMargin - r.getX() : 0;
    const int dy = r.getY() <= kMargin ? kMargin - r.getY() : 0;
    int w = r.getWidth() - dx;
    int h = r.getHeight() - dy;
    const int x = r.getX() + dx;
    const int y = r.getY() + dy;
    if (x + w >= getWidth() - kMargin)
    {
        w -= kMargin;
    }
    if (y + h >= getHeight() - kMargin)
    {
        h -= kMargin;
    }
    return {x, y, w, h};
}

void TutoFocusComponent::AddHole(juce::Rectangle<int> rectangle)
{
    const juce::Rectangle<int> hole = HoleOf(rectangle);
    // Only what lies on the overlay can be a hole: no cost for zones far outside it.
    const juce::Rectangle<int> onOverlay = hole.getIntersection(getLocalBounds());
    // HoleOf can return a negative width, for instance for a rectangle wholly to the left of the
    // overlay. The intersection is then empty and nothing is added.
    if (!onOverlay.isEmpty())
    {
        mHoles.addWithoutMerging(onOverlay);
    }
}

// Sets mScreen for zones that have a container and then moves their labels along; other zones are
// skipped. mScreen must hold the unclipped rectangle on entry, and mLabelSize must be up to date.
void TutoFocusComponent::PlaceZonesInContainers(std::vector<Zone>& zones, bool scrollShift)
{
    const float scale = GetRenderScale();
    for (Zone& zone : zones)
    {
        if (zone.mParentName.empty() || zone.mParent == nullptr)
        {
            continue;
        }
        juce::Rectangle<int>& screen = zone.mScreen;
        if (auto* zoomable = dynamic_cast<ZoomableComponent*>(zone.mParent))
        {
            // The attached content's y goes negative as it scrolls: at -120 the zone moves up by
            // 120 pixels. Zones made from live components pass false, because InOverlay already
            // measures them in their scrolled position.
            if (scrollShift)
            {
                const juce::Component* attached = zoomable->GetAttached();
                screen.translate(0, attached != nullptr ? attached->getY() : 0);
            }
            const KestavoViewport& viewport = zoomable->GetViewport();
            const juce::Rectangle<int> visible = getLocalArea(&viewport, viewport.getLocalBounds());
            // setTop keeps the bottom edge in place. With a visible area from 100 to 500, a zone
            // from 60 to 160 becomes 100 to 160, and one from 20 to 80 ends with height 0, so it
            // makes no hole.
            if (screen.getY() < visible.getY())
            {
                screen.setTop(visible.getY());
            }
            if (screen.getBottom() > visible.getBottom())
            {
                // setBottom would move the top up for a zone wholly below the visible area. The
                // max keeps the top where it is and lets the height fall to 0.
                screen.setBottom(std::max(screen.getY(), visible.getBottom()));
            }
        }
        else
        {
            // In other containers the vertical position comes from the container, not from the
            // design: with the parent's top at 200, a scale of 1.5 and an offset of 30, the zone
            // starts at 245. The design still gives x and the size.
            const juce::Rectangle<int> parent = InOverlay(*zone.mParent);
            screen.setY(parent.getY() +
                        juce::roundToInt(scale * static_cast<float>(zone.mOffsetY)));
            if (screen.getBottom() > parent.getBottom())
            {
                screen.setBottom(std::max(screen.getY(), parent.getBottom()));
            }
        }
        const auto found = mLabels.find(zone.mName);
        if (found == mLabels.end())
        {
            continue;
        }
        const int half = static_cast<int>(mLabelSize / 2.0f);
        for (Label& label : found->second)
        {
            label.mParentName = zone.mParentName;
            if (label.mNoCoordinates)
            {
                // Half a label size is left between zone and label. With mLabelSize 40, a zone at
                // y 50 and a label 40 high, y is 50 - 20 - 40 = -10, so the label goes below the
                // zone instead.
                int y = screen.getY() - half - label.mRectangle.getHeight();
                if (y < 0)
                {
                    y = screen.getY() + screen.getHeight() + half;
                }
                label.mRectangle.setY(y);
            }
            else
            {
                // A label designed above its zone keeps its distance from the zone's top, one
                // below it from the bottom. At scale 1, with a zone at y 100 and height 80 and a
                // label at 190, d is -90. If the zone is cut to height 50, the label goes to 100 +
                // (50 - 80) + 90 = 160, still 10 below the bottom edge.
                const int d = juce::roundToInt(
                    scale * static_cast<float>(zone.mDesign.getY() - label.mDesign.getY()));
                label.mRectangle.setY(
                    d >= 0 ? screen.getY() - d
                           : screen.getY() + (screen.getHeight() - zone.mScaled.getHeight()) - d);
            }
        }
    }
}

// Sorts the holes into clusters and traces each of them into the one path that is returned. Empty
// holes are skipped because they enclose nothing, and no holes at all give an empty path.
juce::Path TutoFocusComponent::HolesOutline(const juce::RectangleList<int>& holes)
{
    std::vector<std::vector<juce::Rectangle<int>>> clusters;
    for (const juce::Rectangle<int>& hole : holes)
    {
        if (hole.isEmpty())
        {
            continue;
        }
        bool joined = false;
        for (auto& cluster : clusters)
        {
            if (std::any_of(cluster.begin(), cluster.end(),
                            [&](const juce::Rectangle<int>& r) { return Touches(r, hole); }))
            {
                cluster.push_back(hole);
                joined = true;
                break;
            }
        }
        if (!joined)
        {
            clusters.push_back({hole});
        }
    }
    juce::Path path;
    for (const auto& cluster : clusters)
    {
        // TraceCluster relies on starting at the smallest x, where only outside cells lie to the
        // left. On a tie the first rectangle is kept.
        size_t leftmost = 0;
        for (size_t i = 1; i < cluster.size(); ++i)
        {
            if (cluster[i].getX() < cluster[leftmost].getX())
            {
                leftmost = i;
            }
        }
        TraceCluster(cluster, leftmost, path);
    }
    return path;
}

// Rebuilds the holes, the outline and the dim region from the current bounds, so it must run where
// components may be read. While the overlay is hidden it does nothing and leaves mDirty as it is,
// so a pending layout is not forgotten.
void TutoFocusComponent::UpdateFocusLayout()
{
    if (!isVisible())
    {
        return;
    }
    mDirty = false;
    // Set before any zone is placed, because PlaceZonesInContainers spaces labels by it. At a
    // render scale of 1.5 the label size is 60 and the text height 51.
    mLabelSize = GetRenderScale() * 40.0f;
    mLabelTextHeight = mLabelSize * 0.85f;
    mHoles.clear();

    std::vector<Zone> temporary;
    for (SmartComponent* component : mFocusComponents)
    {
        if (!component->isVisible())
        {
            continue;
        }
        SmartComponent* container = FindContainer(*component);
        Zone zone;
        // A live component's bounds are already scaled and scrolled, so all three rectangles start
        // out equal and only the clipping to the container remains.
        zone.mDesign = zone.mScaled = zone.mScreen = InOverlay(*component);
        zone.mParent = container;
        zone.mParentName =
            container != nullptr ? container->getName().toStdString() : std::string();
        temporary.push_back(std::move(zone));
    }
    PlaceZonesInContainers(temporary, false);
    for (const Zone& zone : temporary)
    {
        AddHole(zone.mScreen);
    }

    // Worked out anew in each layout. While a top-level component is visible, labels are switched
    // on, and badges and hovering are limited to the current zone.
    mOnlyCurrentZone = false;
    for (SmartComponent* component : mTopLevelComponents)
    {
        if (component->isVisible())
        {
            AddHole(InOverlay(*component));
            mShowLabels = true;
            mOnlyCurrentZone = true;
        }
    }

    const int32_t e = ViewPositionY();
    // Only the change since the last layout is applied, because mScaled keeps earlier shifts. From
    // reference 0 with the view at 120 the shift is -120; scrolling on to 150 then adds -30.
    const int32_t shift = mScrollReference - e;
    for (Zone& zone : mZones)
    {
        // Zones with a container are left out, since PlaceZonesInContainers works out their
        // position from the container in every pass.
        if (zone.mParentName.empty())
        {
            zone.mScaled.translate(0, shift);
        }
    }
    for (auto& [name, list] : mLabels)
    {
        for (Label& label : list)
        {
            // A label gets its parent name when its zone is first placed. Until then it is shifted
            // here too, which does no harm, as the placement sets its y outright.
            if (label.mParentName.empty())
            {
                label.mRectangle.translate(0, shift);
            }
        }
    }
    for (Zone& zone : mZones)
    {
        // Starts again from the unclipped rectangle, as the placement moves and cuts mScreen.
        // Otherwise the cuts and scroll offsets of earlier passes would add up.
        zone.mScreen = zone.mScaled;
    }
    PlaceZonesInContainers(mZones, true);
    for (const Zone& zone : mZones)
    {
        AddHole(zone.mParentName.empty() ? zone.mScaled : zone.mScreen);
    }

    mHoles.consolidate();
    const juce::Path rounded = HolesOutline(mHoles).createPathWithRoundedCorners(kCornerRadius);
    mOutline = FlattenPathToPolylines(rounded, kFlatteningTolerance);

    // Added after the outline has been traced, so the side panel stays clear of dimming but gets
    // no coloured band.
    if (mSidePanel != nullptr)
    {
        mHoles.add(InOverlay(*mSidePanel));
    }

    // The dim region is the whole overlay minus every hole, side panel included. An overlay
    // without a size keeps it empty.
    mDimRegion.clear();
    if (getWidth() > 0 && getHeight() > 0)
    {
        mDimRegion.add(getLocalBounds());
        for (const juce::Rectangle<int>& hole : mHoles)
        {
            if (mDimRegion.isEmpty())
            {
                break;
            }
            mDimRegion.subtract(hole);
        }
    }
    if (mShowLabels)
    {
        if (const auto found = mLabels.find(mCurrentZoneName); found != mLabels.end())
        {
            for (const Label& label : found->second)
            {
                // The boxes of the labels on show are left undimmed as well. This uses the label
                // rectangles as hitTest last measured them, so the measuring has to come before
                // the layout.
                mDimRegion.subtract(label.mRectangle);
            }
        }
    }
    // Stored only after the shift has been applied, so that the next layout measures its change
    // from this position.
    mScrollReference = e;
    repaint();
}

void TutoFocusComponent::ViewportScrolled()
{
    UpdateFocusLayout();
}

// Without a cached texture, PaintSmartComponent draws the dimming and the outline itself through
// juce::Graphics.
bool TutoFocusComponent::IsSoftwareDimmed() const
{
    return GetCachedTexture() == nullptr;
}

void TutoFocusComponent::PaintDimming(juce::Graphics& g) const
{
    g.setColour(mDimColour);
    for (const juce::Rectangle<int>& r : mDimRegion)
    {
        g.fillRect(r);
    }
    g.setColour(mFocusColour);
    for (const auto& polyline : mOutline)
    {
        // Fewer than three points enclose no area, so there is no inside to keep the band away
        // from.
        if (polyline.size() < 3)
        {
            continue;
        }
        // The band of DrawPolylineBand: 3 pixels on the outside of the clockwise outline.
        juce::Path line;
        line.startNewSubPath(polyline.front().x, polyline.front().y);
        for (size_t i = 1; i < polyline.size(); ++i)
        {
            line.lineTo(polyline[i].x, polyline[i].y);
        }
        juce::Path band;
        // The stroke is 6 pixels wide and centred on the outline, so 3 pixels fall on each side;
        // the clip below removes the inner half.
        juce::PathStrokeType(6.0f, juce::PathStrokeType::mitered).createStrokedPath(band, line);
        juce::Path inner = line;
        inner.setUsingNonZeroWinding(true);
        g.saveState();
        // Clip away the inside of the outline so that the band keeps to the outside.
        juce::Path outside;
        // Under the even-odd rule a point between the large rectangle and the outline is inside
        // one shape and is kept, while a point within the outline is inside two and is cut out.
        outside.addRectangle(getLocalBounds().toFloat().expanded(8.0f));
        outside.addPath(line);
        outside.setUsingNonZeroWinding(false);
        g.reduceClipRegion(outside);
        g.fillPath(band);
        g.restoreState();
    }
}

juce::Rectangle<float> TutoFocusComponent::PlaceBadge(const Zone& zone) const
{
    // As wide as its name needs (a square at the least), beside the zone it names: above its
    // left corner, below it when the overlay has no room above, inside the overlay's width.
    const float text =
        std::ceil(mLabelFont.withHeight(mLabelSize).getStringWidthFloat(ToJuceString(zone.mName)));
    // With a label size of 40, a name 10 pixels wide gives 30 and so the minimum of 40, while one
    // of 25 pixels gives a badge 45 wide.
    const float width = std::max(mLabelSize, text + mLabelSize * 0.5f);
    const auto gap = static_cast<float>(kBadgeGap);
    const juce::Rectangle<float> area = zone.mScreen.toFloat();
    float y = area.getY() - gap - mLabelSize;
    if (y < 0.0f)
    {
        y = area.getBottom() + gap;
    }
    // std::clamp needs its upper limit to be no smaller than the lower one. In an overlay 300 wide
    // a 45-pixel badge may start at 255 at most; in one narrower than the badge, right equals
    // width and x becomes 0.
    const float right = std::max(width, static_cast<float>(getWidth()));
    const float x = std::clamp(area.getX(), 0.0f, right - width);
    return {x, y, width, mLabelSize};
}

std::vector<std::pair<std::string, juce::Rectangle<float>>> TutoFocusComponent::GetBadges() const
{
    std::vector<std::pair<std::string, juce::Rectangle<float>>> badges;
    for (const Zone& zone : mZones)
    {
        if (zone.mName.empty() || (mOnlyCurrentZone && zone.mName != mCurrentZoneName))
        {
            continue;
        }
        // A zone no taller than a badge gets none. That also drops zones scrolled out of their
        // container, whose height has been cut to 0.
        if (zone.mScreen.getHeight() > static_cast<int>(mLabelSize))
        {
            badges.emplace_back(zone.mName, PlaceBadge(zone));
        }
    }
    return badges;
}

// Badges and labels are painted here in both drawing modes; only the dimming and the outline
// depend on the cached texture. Label boxes come last and so lie over the badges.
void TutoFocusComponent::PaintSmartComponent(juce::Graphics& g)
{
    if (IsSoftwareDimmed())
    {
        PaintDimming(g);
    }
    for (const auto& [name, square] : GetBadges())
    {
        g.setColour(mFocusColour);
        g.fillRoundedRectangle(square, kBadgeCorner);
        g.setColour(mLabelTextColour);
        g.setFont(mLabelFont.withHeight(mLabelSize));
        g.drawText(ToJuceString(name), square, juce::Justification::centred, false);
    }
    if (!mShowLabels)
    {
        return;
    }
    const auto found = mLabels.find(mCurrentZoneName);
    if (found == mLabels.end())
    {
        return;
    }
    for (const Label& label : found->second)
    {
        g.setColour(mFocusColour);
        g.fillRoundedRectangle(label.mRectangle.toFloat(), kBadgeCorner);
        g.setColour(mLabelTextColour);
        g.setFont(mLabelFont.withHeight(mLabelTextHeight));
        g.drawFittedText(ToJuceString(label.mText), label.mRectangle, juce::Justification::centred,
                         5);
    }
}

// Lays out first if a callback has marked the layout stale. A frame without the message manager
// lock draws the previous region and leaves mDirty set for a later one.
void TutoFocusComponent::RenderOpenGLUnderlay()
{
    using namespace juce::gl;
    // The layout reads the components' bounds: only in a frame that holds the message manager.
    if (mDirty && juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        UpdateFocusLayout();
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Makes one unit equal one component pixel with y growing downwards, so the layout's
    // rectangles can be drawn without conversion.
    glOrtho(0.0, static_cast<double>(getWidth()), static_cast<double>(getHeight()), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (const juce::Rectangle<int>& r : mDimRegion)
    {
        FillRectangle(r.toFloat(), mDimColour);
    }
    for (const auto& polyline : mOutline)
    {
        DrawPolylineBand(polyline, mFocusColour, mFocusColour);
    }
    // Both matrices are restored and the mode is left at GL_MODELVIEW, so that later drawing does
    // not inherit this projection.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Besides answering JUCE, this follows the pointer: it finds the labelled zone under it, measures
// that zone's labels and starts a layout when the choice changes. It therefore alters state and
// must run where UpdateFocusLayout may.
bool TutoFocusComponent::hitTest(int x, int y)
{
    const juce::Point<int> p(x, y);
    bool overLabelled = false;
    // Starts with the current name, so leaving all zones hides the labels but keeps the name.
    // Where zones overlap, the last one in mZones wins.
    std::string candidate = mCurrentZoneName;
    for (const Zone& zone : mZones)
    {
        if (mOnlyCurrentZone && zone.mName != mCurrentZoneName)
        {
            continue;
        }
        const auto found = mLabels.find(zone.mName);
        if (found == mLabels.end() || !zone.mScreen.contains(p))
        {
            continue;
        }
        overLabelled = true;
        candidate = zone.mName;
        for (Label& label : found->second)
        {
            juce::GlyphArrangement glyphs;
            const juce::Font font = mLabelFont.withHeight(mLabelTextHeight);
            // Labels without coordinates take their x and width from the zone, and this must
            // happen before the text is measured, as the width decides where it wraps.
            if (label.mNoCoordinates)
            {
                label.mRectangle.setX(zone.mScaled.getX());
                label.mRectangle.setWidth(zone.mScaled.getWidth());
            }
            glyphs.addJustifiedText(font, ToJuceString(label.mText),
                                    static_cast<float>(label.mRectangle.getX()), 0.0f,
                                    static_cast<float>(std::max(1, label.mRectangle.getWidth())),
                                    juce::Justification::centred);
            // The height of the wrapped text becomes the height of the box. The max above keeps
            // the wrapping width at 1 or more for a label without a width.
            const int height =
                static_cast<int>(std::ceil(glyphs.getBoundingBox(0, -1, true).getHeight()));
            label.mRectangle.setHeight(height);
            if (label.mNoCoordinates)
            {
                const int half = static_cast<int>(mLabelSize / 2.0f);
                // Repeats the placement of PlaceZonesInContainers, since the height has just
                // changed. With half at 20 and a height of 68, a zone at y 100 puts the label at
                // 12, while one at y 80 gives -8 and sends it below.
                int ly = zone.mScreen.getY() - half - height;
                if (ly < 0)
                {
                    ly = zone.mScreen.getBottom() + half;
                }
                label.mRectangle.setY(ly);
            }
        }
    }
    // Moving about within the zone whose labels already show must not cause a layout, because JUCE
    // can call hitTest for every mouse move.
    if (!(overLabelled && mShowLabels && candidate == mCurrentZoneName))
    {
        if (overLabelled != mShowLabels || (overLabelled && candidate != mCurrentZoneName))
        {
            // Both values are set before the layout, which uses them to decide which label boxes
            // to cut out of the dim region.
            mShowLabels = overLabelled;
            mCurrentZoneName = candidate;
            UpdateFocusLayout();
            repaint();
        }
    }
    // Returning false lets the mouse reach the component beneath, so holes and the viewport's
    // scroll bar stay usable while the rest of the overlay takes the click. Tested last, as the
    // layout above may have rebuilt the holes.
    if (mHoles.containsPoint(p))
    {
        return false;
    }
    if (mViewport != nullptr)
    {
        juce::ScrollBar& bar = mViewport->GetViewport().getVerticalScrollBar();
        if (bar.isVisible() && getLocalArea(&bar, bar.getLocalBounds()).contains(p))
        {
            return false;
        }
    }
    return true;
}

// The overlay catches the wheel wherever hitTest returns true, so it hands the event on to the
// scrolled content, or to its own parent if there is none. The position is converted to the
// target's coordinates first.
void TutoFocusComponent::mouseWheelMove(const juce::MouseEvent& event,
                                        const juce::MouseWheelDetails& wheel)
{
    juce::Component* target = mViewport != nullptr ? mViewport->GetAttached() : nullptr;
    if (target == nullptr)
    {
        target = getParentComponent();
    }
    if (target != nullptr)
    {
        target->mouseWheelMove(event.getEventRelativeTo(target), wheel);
    }
}

void TutoFocusComponent::visibilityChanged()
{
    OpenGLRenderedSmartComponent::visibilityChanged();
    mScrollReference = 0;
    if (mKeyboard != nullptr)
    {
        // The keyboard takes on the dim colour while the overlay is visible and gets back the
        // colour saved in UpdateAfterChildrenLoading when it is hidden.
        mKeyboard->GetCurrentDrawable().SetBackgroundColour(isVisible() ? mDimColour
                                                                        : mKeyboardColour);
        mKeyboard->repaint();
    }
}

// A new size can bring a new render scale, so the zones are scaled afresh from the design, and the
// holes follow in the next layout.
void TutoFocusComponent::LayoutChildren()
{
    OpenGLRenderedSmartComponent::LayoutChildren();
    ResetToDesign();
    mDirty = true;
    repaint();
}

// Only the side panel's size matters here; resizes of other components are ignored.
void TutoFocusComponent::onSmartComponentResized(SmartComponent* component)
{
    if (component != mSidePanel)
    {
        return;
    }
    ResetToDesign();
    mDirty = true;
    repaint();
}

// Moves can come in quick succession, so this only marks the layout stale, and one later pass
// covers them all.
void TutoFocusComponent::onSmartComponentMoved(SmartComponent*)
{
    RescaleZones();
    mDirty = true;
    repaint();
}

// Used as a notice that visibility is about to change; it never refuses. The layout is left for
// later because isVisible() may still give the old state here.
bool TutoFocusComponent::canSmartComponentChangeVisibility(SmartComponent*, bool)
{
    RescaleZones();
    mDirty = true;
    repaint();
    return true;
}

// Clears the pointers held in these members, so that neither a later layout nor the destructor
// uses a deleted component. The component is only compared here, not called.
void TutoFocusComponent::onSmartComponentDeleted(SmartComponent* component)
{
    mFocusComponents.erase(component);
    mTopLevelComponents.erase(component);
    if (component == mSidePanel)
    {
        mSidePanel = nullptr;
    }
    if (component == mKeyboard)
    {
        mKeyboard = nullptr;
    }
    for (auto it = mContainerCache.begin(); it != mContainerCache.end();)
    {
        // erase returns the next valid iterator, which keeps the loop going after an entry has
        // been removed.
        it = it->second == component ? mContainerCache.erase(it) : std::next(it);
    }
    for (Zone& zone : mZones)
    {
        if (zone.mParent == component)
        {
            // With no parent the zone is skipped by PlaceZonesInContainers and keeps its scaled
            // rectangle until new step zones arrive.
            zone.mParent = nullptr;
        }
    }
    ISmartComponentListener::onSmartComponentDeleted(component);
}
} // namespace Kestavo::JuceKestavoLib
