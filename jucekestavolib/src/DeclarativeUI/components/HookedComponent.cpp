/*
 * Keeps two sibling components in step with a component that paints outside its JUCE bounds, and
 * sends its repaints to them. UpdatePaintBoundsSiblings creates, places and removes the pair; the
 * tracker calls it when the owner's geometry, visibility or parent changes, or when the watched
 * parent's children change. Placing the siblings itself changes that child list, so
 * mUpdatingSiblings stops the call from re-entering. When JUCE paints a sibling, it shifts the
 * origin into the owner's coordinates and calls one of the owner's two paint hooks.
 */
#include "DeclarativeUI/components/HookedComponent.h"

#include "CLog.h"

#include <exception>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// The walk stops at the first hooked component on each branch, because that component's
// PrepareFrame covers its own subtree. An override that does not call the base therefore leaves
// out everything below it. A hidden child cuts off its whole branch.
void PrepareVisibleChildren(juce::Component& component)
{
    for (juce::Component* child : component.getChildren())
    {
        if (!child->isVisible())
        {
            continue;
        }
        if (auto* hooked = dynamic_cast<HookedComponent*>(child))
        {
            hooked->PrepareFrame();
        }
        else
        {
            PrepareVisibleChildren(*child);
        }
    }
}

/** The affine map from `from`'s local coordinates to `to`'s. */
juce::AffineTransform TransformBetween(const juce::Component& from, const juce::Component& to)
{
    // Three mapped points fix an affine map: the image of (0,0) is the translation, and the unit
    // points minus it are the columns. For a component at (10,5) with no transform the images are
    // (10,5), (11,5) and (10,6), giving the rows 1 0 10 and 0 1 5.
    const juce::Point<float> origin = to.getLocalPoint(&from, juce::Point<float>(0.0f, 0.0f));
    const juce::Point<float> unitX = to.getLocalPoint(&from, juce::Point<float>(1.0f, 0.0f));
    const juce::Point<float> unitY = to.getLocalPoint(&from, juce::Point<float>(0.0f, 1.0f));
    return juce::AffineTransform(unitX.x - origin.x, unitY.x - origin.x, origin.x,
                                 unitX.y - origin.y, unitY.y - origin.y, origin.y);
}
} // namespace

/** Paints one half of its owner in place of it; never takes the mouse or the focus. */
class HookedComponent::Sibling final : public juce::Component
{
public:
    Sibling(HookedComponent& owner, bool upper)
        : juce::Component(owner.getName() + (upper ? "#upper" : "#lower"))
        , mOwner(owner)
        , mUpper(upper)
    {
        setInterceptsMouseClicks(false, false);
        setWantsKeyboardFocus(false);
        setMouseClickGrabsKeyboardFocus(false);
        // Keeps the helper out of the accessibility tree, where it would show up as an extra
        // element beside the owner.
        setAccessible(false);
    }

    void paint(juce::Graphics& g) override
    {
        // The hooks are virtual, so anything they throw is logged here rather than unwinding
        // through JUCE's painting code.
        try
        {
            // With the owner at (100,50) and the sibling at (90,40) the origin moves by (10,10),
            // so the hooks draw in the owner's local coordinates. This has to come before the
            // exclusion below, which is given in those same coordinates.
            g.setOrigin(mOwner.getPosition() - getPosition());
            // The owner paints inside its own bounds: an opaque owner hides what lies below it.
            g.excludeClipRegion(mOwner.getLocalBounds());
            if (g.isClipEmpty())
            {
                return;
            }
            if (mUpper)
            {
                mOwner.PaintAboveChildren(g);
            }
            else
            {
                mOwner.PaintBelowChildren(g);
            }
        }
        catch (const std::exception& error)
        {
            CLog::Log("gui", LogLevel::Error, "[HookedComponent] painting ",
                      mOwner.getName().toStdString(), " failed: ", error.what());
        }
        catch (...)
        {
            CLog::Log("gui", LogLevel::Error, "[HookedComponent] painting ",
                      mOwner.getName().toStdString(), " failed");
        }
    }

private:
    // The owner holds the sibling in a unique_ptr and resets it in its destructor, so this
    // reference outlives its use.
    HookedComponent& mOwner;
    const bool mUpper;
};

/**
 * Follows the owner's geometry, visibility and parent; while the siblings stand for the owner,
 * also the parent's child order (only then: a parent with many children is not watched by all).
 */
class HookedComponent::Tracker final : public juce::ComponentListener
{
public:
    explicit Tracker(HookedComponent& owner)
        : mOwner(owner)
    {
        mOwner.addComponentListener(this);
    }

    ~Tracker() override
    {
        mOwner.removeComponentListener(this);
        Follow(nullptr);
    }

    /** Watches the child order of this parent (null: none). */
    void Follow(juce::Component* parent)
    {
        // Update runs often with the same parent, so an unchanged one costs nothing. A parent that
        // has been deleted reads as null here.
        if (parent == mParent.getComponent())
        {
            return;
        }
        if (auto* old = mParent.getComponent())
        {
            old->removeComponentListener(this);
        }
        mParent = parent;
        if (parent != nullptr)
        {
            parent->addComponentListener(this);
        }
    }

    void componentMovedOrResized(juce::Component& component, bool, bool) override
    {
        // The tracker may also be registered on the parent, whose own moves arrive here too and do
        // not concern the siblings.
        if (&component == &mOwner)
        {
            Update();
        }
    }

    void componentVisibilityChanged(juce::Component& component) override
    {
        if (&component == &mOwner)
        {
            Update();
        }
    }

    void componentParentHierarchyChanged(juce::Component& component) override
    {
        if (&component == &mOwner)
        {
            Update();
        }
    }

    void componentChildrenChanged(juce::Component& component) override
    {
        // The test is the reverse of the others: the owner's own children do not affect where the
        // siblings stand, while a change among the parent's children may have separated them from
        // the owner.
        if (&component != &mOwner)
        {
            Update();
        }
    }

    void componentBeingDeleted(juce::Component& component) override
    {
        if (&component == mParent.getComponent())
        {
            component.removeComponentListener(this);
            mParent = nullptr;
        }
    }

private:
    void Update() { mOwner.UpdatePaintBoundsSiblings(); }

    HookedComponent& mOwner;
    juce::Component::SafePointer<juce::Component> mParent;
};

HookedComponent::HookedComponent(const juce::String& name)
    : juce::Component(name)
    , mTracker(std::make_unique<Tracker>(*this))
{
}

HookedComponent::~HookedComponent()
{
    // The order matters: the flag blocks any further update, then the tracker stops listening
    // while the component is still whole, and then the siblings leave the parent without that
    // change being reported back.
    mUpdatingSiblings = true;
    mTracker.reset();
    mUpper.reset();
    mLower.reset();
}

bool HookedComponent::IsPaintedFromSnapshot() const
{
    // The question climbs from one hooked ancestor to the next, so an override that answers true
    // settles it for the descendants that use this version.
    const HookedComponent* ancestor = FindHookedAncestor();
    return ancestor != nullptr && ancestor->IsPaintedFromSnapshot();
}

void HookedComponent::PrepareFrame()
{
    PrepareVisibleChildren(*this);
}

void HookedComponent::alphaChanged()
{
    // JUCE's animator sets the alpha directly, without the smart component's operations.
    if (mLower != nullptr && mUpper != nullptr)
    {
        mLower->setAlpha(getAlpha());
        mUpper->setAlpha(getAlpha());
    }
    juce::Component::alphaChanged();
}

void HookedComponent::repaint()
{
    if (IsPaintedBySiblings())
    {
        // Both siblings have the same bounds, which also cover the component's paint area, so one
        // dirty rectangle on the lower one is enough to redraw all three.
        mLower->repaint();
        return;
    }
    juce::Component::repaint();
}

void HookedComponent::repaint(juce::Rectangle<int> area)
{
    if (IsPaintedBySiblings())
    {
        // Moves the area from local to sibling coordinates: with the owner at (100,50) and the
        // sibling at (90,40), the area (0,0,20,20) becomes (10,10,20,20).
        const juce::Rectangle<int> inSibling = area + (getPosition() - mLower->getPosition());
        mLower->repaint(inSibling.getIntersection(mLower->getLocalBounds()));
        return;
    }
    juce::Component::repaint(area.getIntersection(GetLocalPaintBounds()));
}

bool HookedComponent::IsPaintedBySiblings() const
{
    // The parent comparison makes this false between a change of parent and the update that moves
    // the siblings over; until then repaints take JUCE's normal path.
    return mLower != nullptr && mUpper != nullptr && getParentComponent() != nullptr &&
           mLower->getParentComponent() == getParentComponent();
}

juce::Component* HookedComponent::GetLowerSibling() const
{
    return mLower.get();
}

juce::Component* HookedComponent::GetUpperSibling() const
{
    return mUpper.get();
}

juce::Rectangle<int> HookedComponent::GetLocalPaintBounds() const
{
    return GetPaintBounds() - getPosition();
}

HookedComponent* HookedComponent::FindHookedAncestor() const
{
    return findParentComponentOfClass<HookedComponent>();
}

void HookedComponent::ClipToAncestorPaths(juce::Graphics& g) const
{
    // Each path narrows the clip left by the one before, so what remains is the intersection of
    // them all. Every path is in its ancestor's coordinates and is mapped into this component's
    // first.
    for (const HookedComponent* ancestor = FindHookedAncestor(); ancestor != nullptr;
         ancestor = ancestor->FindHookedAncestor())
    {
        if (const std::optional<juce::Path> path = ancestor->GetChildrenClipPath())
        {
            g.reduceClipRegion(*path, TransformBetween(*ancestor, *this));
        }
    }
}

void HookedComponent::UpdatePaintBoundsSiblings()
{
    if (mUpdatingSiblings)
    {
        return;
    }
    const juce::ScopedValueSetter<bool> updating(mUpdatingSiblings, true);
    juce::Component* parent = getParentComponent();
    const juce::Rectangle<int> paintBounds = GetPaintBounds();
    // Bounds (10,10,100,20) with paint bounds (5,5,110,30) need siblings; paint bounds that are
    // empty or lie within the bounds do not.
    const bool needed =
        parent != nullptr && !paintBounds.isEmpty() && !getBounds().contains(paintBounds);
    if (mTracker != nullptr)
    {
        mTracker->Follow(needed ? parent : nullptr);
    }
    if (!needed)
    {
        if (mLower != nullptr)
        {
            // From here JUCE paints the component within its bounds alone. The pair is made and
            // dropped together, which is why testing mLower stands for both.
            mUpper.reset();
            mLower.reset();
            juce::Component::repaint();
        }
        return;
    }
    const bool created = mLower == nullptr;
    if (created)
    {
        mLower = std::make_unique<Sibling>(*this, false);
        mUpper = std::make_unique<Sibling>(*this, true);
    }
    for (Sibling* sibling : {mLower.get(), mUpper.get()})
    {
        // addChildComponent adds without showing, so a new sibling becomes visible only after its
        // bounds, transform and alpha are set.
        if (sibling->getParentComponent() != parent)
        {
            parent->addChildComponent(sibling);
        }
        sibling->setBounds(paintBounds);
        sibling->setTransform(getTransform());
        sibling->setAlpha(getAlpha());
        sibling->setVisible(isVisible());
    }
    const int index = parent->getIndexOfChildComponent(this);
    // At index 0 the lookup of -1 yields null, which counts as out of place. Moving only when
    // needed avoids child-order notifications to every tracker on the same parent.
    if (parent->getChildComponent(index - 1) != mLower.get())
    {
        mLower->toBehind(this);
    }
    // Read again because the move above may have shifted the owner: in A, owner, lower, upper it
    // goes from 1 to 2, and upper is then already in place.
    const int ownIndex = parent->getIndexOfChildComponent(this);
    if (parent->getChildComponent(ownIndex + 1) != mUpper.get())
    {
        juce::Component* next = parent->getChildComponent(ownIndex + 1);
        if (next != nullptr)
        {
            mUpper->toBehind(next);
        }
        else
        {
            // The owner is the last child, so there is nothing to go behind; false keeps the
            // keyboard focus where it is.
            mUpper->toFront(false);
        }
    }
    if (created)
    {
        juce::Component::repaint();
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
