#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * One visual effect a component carries (a drop or inner shadow, a glow): where it paints
 * relative to the component's own painting, whether it is on, and an optional image cache. The
 * area it paints may reach outside the component, which extends the component's paint bounds.
 * @thread message
 */
class ComponentFX
{
public:
    enum Position : int32_t
    {
        kBehindContent = 0,
        kOverContent = 1,
        kOverChildren = 2,
    };

    explicit ComponentFX(int32_t position);
    virtual ~ComponentFX() = default;

    ComponentFX(const ComponentFX&) = default;
    ComponentFX& operator=(const ComponentFX&) = default;

    int32_t GetPosition() const { return mPosition; }

    bool IsActive() const { return mActive; }

    void SetActive(bool active) { mActive = active; }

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

    virtual std::unique_ptr<ComponentFX> Clone() const = 0;

protected:
    /** Paints in local coordinates; localArea is the component's painting rectangle. */
    virtual void PaintEffect(juce::Graphics& g, juce::Rectangle<int> localArea) = 0;

    /** Whether Paint goes through the cached image. */
    virtual bool IsCached() const { return false; }

private:
    int32_t mPosition;
    bool mActive = true;
    juce::Image mCachedImage;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
