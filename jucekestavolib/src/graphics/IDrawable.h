#pragma once

#include "Utils/AttributeList.h"
#include "Utils/BasicShared.h"
#include "xml_tools.h"

#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Kestavo::JuceKestavoLib
{
class GLRenderContext;

/**
 * One inheritable attribute of a drawable: the value and whether this drawable set it. An unset
 * value is taken from the nearest drawable of the parent chain that set it, else from the
 * attribute's built-in fallback (IDrawable::InheritedGet and friends).
 */
template <class T> struct InheritedValue
{
    T mValue{};
    bool mIsSet = false;

    void Set(T value)
    {
        mValue = std::move(value);
        mIsSet = true;
    }

    void Unset()
    {
        mValue = T{};
        mIsSet = false;
    }
};

/**
 * The base of everything the declarative UI paints from GUI XML attributes. A drawable has a
 * geometry (the bounds its owner assigns and its own position as fractions of them, so that it
 * follows every resize), a parent drawable through which unset attributes are inherited and the
 * GL context, repaint handler and bounds are found, the GL render context whose render scale
 * turns design sizes into pixels, and a repaint handler that it asks when an attribute changes.
 * @thread message
 */
class IDrawable : public AttributesHolder
{
public:
    /** Asked by a drawable whose attribute changed; the owning component repaints its area. */
    class RepaintHandler
    {
    public:
        virtual ~RepaintHandler() = default;
        virtual void RequestRepaint(IDrawable& drawable) = 0;
    };

    explicit IDrawable(std::string name = {});
    IDrawable(const IDrawable&) = default;
    IDrawable& operator=(const IDrawable&) = default;
    ~IDrawable() override = default;

    virtual void Draw(juce::Graphics& g) = 0;

    /**
     * Reads the drawable's attributes (each looked up as prefix + name, on the element, then on
     * the style element); with readPosition also its position (ReadRelativePosition). Values are
     * stored directly: no comparison, no repaint. Failures are CException.
     */
    virtual void InitFromXML(const XmlNode* element, const XmlNode* style,
                             const DeclarativeUI::BasicShared& context, std::string_view prefix,
                             bool readPosition) = 0;

    /** prefix + "x", "y", "w", "h" (none present: nothing); missing ones take 0, 0 and the rest of
        the reference size. */
    virtual void ReadRelativePosition(const XmlNode* element, const XmlNode* style,
                                      const DeclarativeUI::BasicShared& context,
                                      std::string_view prefix);

    /** Stores the bounds; a pending position is then turned into fractions of them. */
    virtual void SetBounds(juce::Rectangle<float> bounds);

    /** A rectangle in pixels of the reference bounds: stored as fractions when they have a
        positive size, kept as a pending position otherwise. */
    virtual void SetRelativeBounds(juce::Rectangle<float> rectangle);

    virtual void SetParentDrawable(IDrawable* parent) { mParent = parent; }

    virtual IDrawable* GetParentDrawable() const { return mParent; }

    virtual void SetGLContext(GLRenderContext* context) { mGLContext = context; }

    virtual void SetRepaintHandler(RepaintHandler* handler) { mRepaintHandler = handler; }

    GLRenderContext* GetGLContext() const { return mGLContext; }

    RepaintHandler* GetRepaintHandler() const { return mRepaintHandler; }

    const std::string& GetName() const { return mName; }

    void SetName(std::string name) { mName = std::move(name); }

    /** The first of each along this drawable and its parents. */
    GLRenderContext* FindGLContext() const;
    RepaintHandler* FindRepaintHandler() const;
    /** The empty rectangle when no drawable of the chain has bounds. */
    juce::Rectangle<float> FindBounds() const;
    /** (0, 0, 1, 1) when no drawable of the chain has relative bounds. */
    juce::Rectangle<float> FindRelativeBounds() const;

    /** The area the drawable paints in, relative to the origin of its reference bounds. */
    juce::Rectangle<float> GetRelativeBounds() const;

    /** The render scale of FindGLContext, 1 without one. */
    float GetRenderScale() const;

    const std::optional<juce::Rectangle<float>>& GetOwnBounds() const { return mBounds; }

    const std::optional<juce::Rectangle<float>>& GetOwnRelativeBounds() const
    {
        return mRelativeBounds;
    }

    const std::optional<juce::Rectangle<float>>& GetPendingPosition() const
    {
        return mPendingPosition;
    }

protected:
    /** The drawable of the chain (this one first) that set the value, or null; the chain stops at
        a parent of another class. */
    template <class D, class T>
    static const D* FindHolder(const std::type_identity_t<D>& drawable,
                               InheritedValue<T> D::*member)
    {
        for (const D* holder = &drawable; holder != nullptr;
             holder = dynamic_cast<const D*>(holder->GetParentDrawable()))
        {
            if ((holder->*member).mIsSet)
            {
                return holder;
            }
        }
        return nullptr;
    }

    /** The inherited value, or the fallback. */
    template <class D, class T>
    static const T& InheritedGet(const std::type_identity_t<D>& drawable,
                                 InheritedValue<T> D::*member, const T& fallback)
    {
        const D* holder = FindHolder<D, T>(drawable, member);
        return holder != nullptr ? (holder->*member).mValue : fallback;
    }

    /** A size in design pixels times the render scale found from the drawable that holds it;
        the fallback is scaled from the last drawable of the chain. */
    template <class D>
    static float ScaledGet(const std::type_identity_t<D>& drawable,
                           InheritedValue<float> D::*member, float fallback)
    {
        if (const D* holder = FindHolder<D, float>(drawable, member))
        {
            return (holder->*member).mValue * holder->GetRenderScale();
        }
        const IDrawable* last = &drawable;
        while (last->GetParentDrawable() != nullptr)
        {
            last = last->GetParentDrawable();
        }
        return fallback * last->GetRenderScale();
    }

    /** Stores and marks the value set, then asks the nearest repaint handler; nothing when the
        drawable already holds an equal value (floats: neither less nor greater). */
    template <class D, class T>
    static void InheritedSet(std::type_identity_t<D>& drawable, InheritedValue<T> D::*member,
                             T value)
    {
        InheritedValue<T>& own = drawable.*member;
        if (own.mIsSet && Same(own.mValue, value))
        {
            return;
        }
        own.Set(std::move(value));
        if (RepaintHandler* handler = drawable.FindRepaintHandler())
        {
            handler->RequestRepaint(drawable);
        }
    }

    /** A size given in pixels, stored in design pixels (divided by the render scale). */
    template <class D>
    static void ScaledSet(std::type_identity_t<D>& drawable, InheritedValue<float> D::*member,
                          float value)
    {
        InheritedSet<D, float>(drawable, member, value / drawable.GetRenderScale());
    }

    /** The drawable's own value, first copied from the inherited one (or the fallback) and
        marked set when it had none: later changes stay with this drawable and its heirs. */
    template <class D, class T>
    static T& GetForChange(std::type_identity_t<D>& drawable, InheritedValue<T> D::*member,
                           const T& fallback)
    {
        InheritedValue<T>& own = drawable.*member;
        if (!own.mIsSet)
        {
            own.Set(InheritedGet<D, T>(drawable, member, fallback));
        }
        return own.mValue;
    }

private:
    template <class T> static bool Same(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            return !(a < b || a > b);
        }
        else
        {
            return a == b;
        }
    }

    juce::Rectangle<float> ReferenceBounds() const;

    IDrawable* mParent = nullptr;
    RepaintHandler* mRepaintHandler = nullptr;
    GLRenderContext* mGLContext = nullptr;
    std::string mName;
    std::optional<juce::Rectangle<float>> mBounds;
    std::optional<juce::Rectangle<float>> mRelativeBounds;
    std::optional<juce::Rectangle<float>> mPendingPosition;
};
} // namespace Kestavo::JuceKestavoLib
