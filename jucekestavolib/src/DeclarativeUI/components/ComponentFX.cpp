/*
 * Holds the behaviour shared by the effects: the on switch, the tie to one component and the
 * optional image cache. Paint is the entry point and calls the subclass's PaintEffect, either
 * directly or once into an image that later calls reuse. The image stays until DropCachedImage
 * runs, so a change to a subclass's settings needs that call to become visible when caching is on.
 */
#include "DeclarativeUI/components/ComponentFX.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
ComponentFX::ComponentFX(int32_t position)
    : mPosition(position)
{
}

// The component link and image are left at their defaults, so a clone draws for no component until
// ListenTo is called.
ComponentFX::ComponentFX(const ComponentFX& other)
    : juce::ComponentListener()
    , mPosition(other.mPosition)
    , mActive(other.mActive)
    , mUseCache(other.mUseCache)
{
}

ComponentFX::~ComponentFX()
{
    StopListening();
}

void ComponentFX::SetActive(bool active)
{
    if (active && !mActive)
    {
        DropCachedImage();
    }
    mActive = active;
}

void ComponentFX::SetUseCache(bool useCache)
{
    mUseCache = useCache;
    DropCachedImage();
}

void ComponentFX::ListenTo(juce::Component& component)
{
    if (mComponent.getComponent() == &component)
    {
        return;
    }
    // The old component must lose this listener before mComponent is overwritten, as StopListening
    // finds it through that pointer.
    StopListening();
    mComponent = &component;
    component.addComponentListener(this);
    DropCachedImage();
}

void ComponentFX::StopListening()
{
    if (juce::Component* component = mComponent.getComponent())
    {
        component->removeComponentListener(this);
    }
    mComponent = nullptr;
}

void ComponentFX::componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized)
{
    if (mUseCache && (wasMoved || wasResized))
    {
        DropCachedImage();
    }
}

void ComponentFX::componentBeingDeleted(juce::Component& component)
{
    if (mComponent.getComponent() == &component)
    {
        StopListening();
    }
}

void ComponentFX::Paint(juce::Graphics& g, juce::Rectangle<int> localArea)
{
    if (!mActive)
    {
        return;
    }
    if (!mUseCache)
    {
        PaintEffect(g, localArea);
        return;
    }
    if (localArea.isEmpty())
    {
        return;
    }
    if (!mCachedImage.isValid())
    {
        mCachedImage =
            juce::Image(juce::Image::ARGB, localArea.getWidth(), localArea.getHeight(), true);
        juce::Graphics imageGraphics(mCachedImage);
        // Moves the area's corner to pixel (0, 0): with an area starting at (-5, -5) the origin
        // becomes (5, 5). Drawing the image at the area's position undoes the shift.
        imageGraphics.setOrigin(-localArea.getPosition());
        PaintEffect(imageGraphics, localArea);
    }
    g.drawImageAt(mCachedImage, localArea.getX(), localArea.getY());
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
