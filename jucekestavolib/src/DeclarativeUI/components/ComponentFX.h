#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * One visual effect a component carries (a drop or inner shadow, a glow): where it paints
 * relative to the component's own painting, whether it is on, and an optional image cache. The
 * area it paints may reach outside the component, which extends the component's paint bounds.
 *
 * The effect listens to its component (ListenTo): a move or resize drops the cached image. It
 * stops listening when it is destroyed or the component is.
 * @thread message
 */
class ComponentFX : public juce::ComponentListener
{
public:
    enum Position : int32_t
    {
        kBehindContent = 0,
        kOverContent = 1,
        kOverChildren = 2,
    };

    explicit ComponentFX(int32_t position);
    ~ComponentFX() override;

    /** Copies the position and the on and cache flags; the copy listens to no component and has
        no cached image. */
    ComponentFX(const ComponentFX& other);
    ComponentFX& operator=(const ComponentFX&) = delete;

    int32_t GetPosition() const { return mPosition; }

    void SetPosition(int32_t position) { mPosition = position; }

    bool IsActive() const { return mActive; }

    /** Switching an inactive effect on drops its cached image. */
    void SetActive(bool active);

    bool GetUseCache() const { return mUseCache; }

    /** Whether Paint goes through the cached image; off unless set. Drops the cached image. */
    void SetUseCache(bool useCache);

    /** Listens to the component (and no longer to an earlier one). Not owned. */
    void ListenTo(juce::Component& component);

    /** The component listened to; null before ListenTo or once it is deleted. */
    juce::Component* GetComponent() const { return mComponent.getComponent(); }

    /** Drops the cached image so that the next Paint rebuilds it. */
    void DropCachedImage() { mCachedImage = {}; }

    const juce::Image& GetCachedImage() const { return mCachedImage; }

    /**
     * Nothing when inactive; otherwise paints the effect over the local rectangle (the component's
     * local painting rectangle), through the cached image, made at the rectangle's size on first
     * use, when the effect caches.
     */
    void Paint(juce::Graphics& g, juce::Rectangle<int> localArea);

    /** The rectangle the effect paints for the component, in the parent's coordinates. */
    virtual juce::Rectangle<int> GetPaintedBounds(const juce::Component& component) const = 0;

    /** The effect's keyword in GUI XML ("drop-shadow", ...). */
    virtual std::string GetTypeName() const = 0;

    /** A copy of the effect with its own settings (see the copy constructor). */
    virtual std::unique_ptr<ComponentFX> Clone() const = 0;

    void componentMovedOrResized(juce::Component& component, bool wasMoved,
                                 bool wasResized) override;
    void componentBeingDeleted(juce::Component& component) override;

protected:
    /** Paints in local coordinates; localArea is the component's painting rectangle. */
    virtual void PaintEffect(juce::Graphics& g, juce::Rectangle<int> localArea) = 0;

private:
    void StopListening();

    int32_t mPosition;
    bool mActive = true;
    bool mUseCache = false;
    juce::Component::SafePointer<juce::Component> mComponent;
    juce::Image mCachedImage;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
