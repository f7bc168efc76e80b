/*
 * Resolves a drawable's geometry, GL context and repaint handler by walking from the drawable up
 * through its parents until one has the value. Positions are stored as fractions of the reference
 * bounds, so a resize needs no update of them. A position given before usable bounds exist is kept
 * in pixels as pending, and SetBounds converts it later.
 */
#include "graphics/IDrawable.h"

#include "Utils/XMLUtils.h"
#include "graphics/GLRenderContext.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
IDrawable::IDrawable(std::string name)
    : mName(std::move(name))
{
}

// The walk goes through the virtual GetParentDrawable, so a subclass that overrides it changes
// where these lookups continue.
GLRenderContext* IDrawable::FindGLContext() const
{
    for (const IDrawable* drawable = this; drawable != nullptr;
         drawable = drawable->GetParentDrawable())
    {
        if (drawable->mGLContext != nullptr)
        {
            return drawable->mGLContext;
        }
    }
    return nullptr;
}

IDrawable::RepaintHandler* IDrawable::FindRepaintHandler() const
{
    for (const IDrawable* drawable = this; drawable != nullptr;
         drawable = drawable->GetParentDrawable())
    {
        if (drawable->mRepaintHandler != nullptr)
        {
            return drawable->mRepaintHandler;
        }
    }
    return nullptr;
}

// Bounds that were set but are empty still end the search, because presence is tested and not
// size.
juce::Rectangle<float> IDrawable::FindBounds() const
{
    for (const IDrawable* drawable = this; drawable != nullptr;
         drawable = drawable->GetParentDrawable())
    {
        if (drawable->mBounds)
        {
            return *drawable->mBounds;
        }
    }
    return {};
}

// The fractions found on a parent are returned as they are; they are not multiplied along the
// chain.
juce::Rectangle<float> IDrawable::FindRelativeBounds() const
{
    for (const IDrawable* drawable = this; drawable != nullptr;
         drawable = drawable->GetParentDrawable())
    {
        if (drawable->mRelativeBounds)
        {
            return *drawable->mRelativeBounds;
        }
    }
    return {0.0f, 0.0f, 1.0f, 1.0f};
}

float IDrawable::GetRenderScale() const
{
    const GLRenderContext* context = FindGLContext();
    return context != nullptr ? context->GetRenderScale() : 1.0f;
}

juce::Rectangle<float> IDrawable::ReferenceBounds() const
{
    return FindBounds();
}

void IDrawable::SetBounds(juce::Rectangle<float> bounds)
{
    // The bounds must be stored before the conversion below, which measures against them. For
    // bounds of 100 x 50, a pending (10, 5, 0, 20) takes the full width, becomes (10, 5, 100, 20)
    // and is stored as (0.1, 0.1, 1, 0.4).
    mBounds = bounds;
    if (mPendingPosition)
    {
        const juce::Rectangle<float> pending = *mPendingPosition;
        SetRelativeBounds({pending.getX(), pending.getY(),
                           pending.getWidth() > 0.0f ? pending.getWidth() : bounds.getWidth(),
                           pending.getHeight() > 0.0f ? pending.getHeight() : bounds.getHeight()});
    }
}

void IDrawable::SetRelativeBounds(juce::Rectangle<float> rectangle)
{
    const juce::Rectangle<float> reference = ReferenceBounds();
    const float width = reference.getWidth();
    const float height = reference.getHeight();
    // Both sizes must be positive because they are divisors. Either branch sets one of the two
    // optionals and clears the other, so a fraction and a pending position never coexist. In 200 x
    // 100, (50, 25, 100, 50) is stored as (0.25, 0.25, 0.5, 0.5).
    if (width > 0.0f && height > 0.0f)
    {
        mRelativeBounds =
            juce::Rectangle<float>(rectangle.getX() / width, rectangle.getY() / height,
                                   rectangle.getWidth() / width, rectangle.getHeight() / height);
        mPendingPosition.reset();
        return;
    }
    mPendingPosition = rectangle;
    mRelativeBounds.reset();
}

juce::Rectangle<float> IDrawable::GetRelativeBounds() const
{
    if (mPendingPosition)
    {
        return *mPendingPosition;
    }
    const juce::Rectangle<float> reference = ReferenceBounds();
    // The drawable's own fractions win, then those found along the parents, then the whole area.
    // Scaling them by the current reference makes (0.25, 0.25, 0.5, 0.5) come out as (100, 50,
    // 200, 100) in 400 x 200.
    const juce::Rectangle<float> relative = mRelativeBounds ? *mRelativeBounds
                                            : mParent != nullptr
                                                ? mParent->FindRelativeBounds()
                                                : juce::Rectangle<float>(0.0f, 0.0f, 1.0f, 1.0f);
    const float width = reference.getWidth();
    const float height = reference.getHeight();
    return {width * relative.getX(), height * relative.getY(), width * relative.getWidth(),
            height * relative.getHeight()};
}

void IDrawable::ReadRelativePosition(const XmlNode* element, const XmlNode* style,
                                     const DeclarativeUI::BasicShared& context,
                                     std::string_view prefix)
{
    const auto& constants = context.GetDoubleConstants();
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    const auto x = ReadBoundedFloatAttribute("x", prefix, element, style, constants, kNoLimit);
    const auto y = ReadBoundedFloatAttribute("y", prefix, element, style, constants, kNoLimit);
    const auto w = ReadBoundedFloatAttribute("w", prefix, element, style, constants, kNoLimit);
    const auto h = ReadBoundedFloatAttribute("h", prefix, element, style, constants, kNoLimit);
    // Returning early keeps a position that was set before.
    if (!x && !y && !w && !h)
    {
        return;
    }
    const juce::Rectangle<float> reference = ReferenceBounds();
    const float left = x.value_or(0.0f);
    const float top = y.value_or(0.0f);
    // A missing size reaches to the far edge: x = 30 in a reference 200 wide gives a width of 170.
    SetRelativeBounds({left, top, w.value_or(reference.getWidth() - left),
                       h.value_or(reference.getHeight() - top)});
}
} // namespace Kestavo::JuceKestavoLib
