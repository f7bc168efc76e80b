#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The component base of every smart component: juce::Component with five hooks that JUCE's own
 * class lacks, built without changing JUCE.
 *
 * - IsPaintedFromSnapshot: whether an ancestor paints this component from a still image.
 * - GetPaintBounds: the area, in the parent's coordinates, the component paints in. JUCE paints a
 *   component only where the dirty area meets its bounds, clipped to them; while the paint bounds
 *   reach outside the bounds, two mouse-transparent siblings sized to the paint bounds stand just
 *   below and just above the component in its parent and follow its geometry, transform, alpha
 *   (whoever sets it), visibility and z-order. Inside the component's bounds the component paints
 *   everything itself, whatever its opacity (JUCE removes an opaque component's rectangle from
 *   what lies below it); outside them the lower sibling paints PaintBelowChildren and the upper
 *   one PaintAboveChildren. Repaints then go to the parent over the paint bounds.
 * - AllowsHitTest: the query after hitTest; true here.
 * - GetChildrenClipPath: the path a component clips its descendants to. JUCE has no step between
 *   paint and the children, so each hooked component clips its own painting to its hooked
 *   ancestors' paths (ClipToAncestorPaths); plain JUCE children are not clipped.
 * - PrepareFrame: called before the OpenGL renderer paints a frame, on the render thread while it
 *   holds the message-manager lock; here it walks the visible children.
 *
 * repaint() and repaint(area) hide JUCE's versions so that calls through this class reach the
 * paint bounds; JUCE's own calls still repaint the bounds, which the siblings overlap.
 * @thread message (PrepareFrame: the render thread under the message-manager lock)
 */
class HookedComponent : public juce::Component
{
public:
    explicit HookedComponent(const juce::String& name = {});
    ~HookedComponent() override;

    HookedComponent(const HookedComponent&) = delete;
    HookedComponent& operator=(const HookedComponent&) = delete;

    /** The nearest hooked ancestor's answer; false without one. */
    virtual bool IsPaintedFromSnapshot() const;

    /** In the parent's coordinates; getBounds() here. */
    virtual juce::Rectangle<int> GetPaintBounds() const { return getBounds(); }

    /** Whether JUCE's software renderer paints the component (no OpenGL frame shows it yet);
        true here. @thread any */
    virtual bool IsSoftwarePainted() const { return true; }

    /** True here; the root view may refuse. */
    virtual bool AllowsHitTest() const { return true; }

    /** The path, in local coordinates, the descendants are clipped to; none here. */
    virtual std::optional<juce::Path> GetChildrenClipPath() const { return std::nullopt; }

    /** Calls PrepareFrame on every visible hooked descendant reached through visible children. */
    virtual void PrepareFrame();

    /** The whole paint area. */
    void repaint();
    /** An area in local coordinates, clipped to the paint bounds. */
    void repaint(juce::Rectangle<int> area);

    void repaint(int x, int y, int width, int height) { repaint({x, y, width, height}); }

    /**
     * Brings the siblings in line with GetPaintBounds; call it after anything that changes the
     * paint bounds other than geometry, visibility and z-order (those are followed on their own).
     */
    void UpdatePaintBoundsSiblings();

    /** Whether the siblings paint in place of the component now. */
    bool IsPaintedBySiblings() const;

    /** The lower and upper sibling while they exist (tests and the developer tools). */
    juce::Component* GetLowerSibling() const;
    juce::Component* GetUpperSibling() const;

    /** Reduces the clip to every hooked ancestor's children clip path, in local coordinates. */
    void ClipToAncestorPaths(juce::Graphics& g) const;

    /** The nearest ancestor that is a hooked component, or null. */
    HookedComponent* FindHookedAncestor() const;

    /** The local painting rectangle: GetPaintBounds moved by minus the position. */
    juce::Rectangle<int> GetLocalPaintBounds() const;

    /** What the lower sibling paints outside the component's bounds (local coordinates; the
        component's own bounds are excluded from the clip). */
    virtual void PaintBelowChildren(juce::Graphics&) {}

    /** What the upper sibling paints outside the component's bounds (local coordinates). */
    virtual void PaintAboveChildren(juce::Graphics&) {}

protected:
    /** Hands the alpha to the siblings, then JUCE's repaint. */
    void alphaChanged() override;

private:
    class Sibling;
    class Tracker;

    std::unique_ptr<Sibling> mLower;
    std::unique_ptr<Sibling> mUpper;
    std::unique_ptr<Tracker> mTracker;
    bool mUpdatingSiblings = false;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
