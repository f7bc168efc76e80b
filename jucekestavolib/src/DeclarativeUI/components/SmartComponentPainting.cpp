#include "DeclarativeUI/components/SmartComponent.h"
#include "graphics/GLRenderContext.h"
#include "graphics/KestavoImageManager.h"

#include <algorithm>
#include <cmath>

// Painting of SmartComponent: its looks, images, noise, front drawables, effects, highlights and
// snapshots, and the image map it paints from.

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr int kCentred = 36;
const juce::Colour kBlack(0xFF000000u);

bool EndsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/** The inset of one side within [-size, size]; 0 for a value that is not a number. */
float ClampMargin(float inset, float size)
{
    if (std::isnan(inset))
    {
        return 0.0f;
    }
    return std::clamp(inset, -size, size);
}

void PaintEffects(const ComponentFXStack* stack, int32_t position, juce::Graphics& g,
                  juce::Rectangle<int> area)
{
    if (stack == nullptr)
    {
        return;
    }
    for (const std::unique_ptr<ComponentFX>& effect : stack->GetEffects())
    {
        if (effect->GetPosition() == position)
        {
            effect->Paint(g, area);
        }
    }
}
} // namespace

bool SmartComponent::IsPaintedFromSnapshot() const
{
    return mFrozen || HookedComponent::IsPaintedFromSnapshot();
}

void SmartComponent::UpdateAncestorFrozen()
{
    if (const SmartComponent* ancestor = FindSmartAncestor())
    {
        mAncestorFrozen = ancestor->IsPaintedFromSnapshot();
    }
}

void SmartComponent::SetFrozen(bool frozen)
{
    if (frozen)
    {
        mFrozen = true;
        mSnapshotPending = true;
    }
    else
    {
        mFrozen = false;
        mSnapshotPending = true;
    }
    repaint();
}

void SmartComponent::PrepareFrame()
{
    if (mFrozen && mSnapshotPending)
    {
        mFrozen = false;
        juce::Image snapshot = CreateSnapshot();
        mSnapshot = snapshot;
        mFrozen = true;
        mSnapshotPending = false;
        return;
    }
    if (mFrozen)
    {
        // The subtree is painted from the snapshot: a frozen descendant would only take an empty
        // picture now, so it waits until it shows again.
        return;
    }
    HookedComponent::PrepareFrame();
}

juce::Rectangle<int> SmartComponent::GetSnapshotArea() const
{
    const juce::Rectangle<int> paintArea = GetLocalPaintBounds();
    return paintArea.isEmpty() ? getLocalBounds() : paintArea.getUnion(getLocalBounds());
}

bool SmartComponent::IsPaintedWithoutOpenGL() const
{
    const GLRenderContext* context = FindGLContext();
    return context != nullptr && context->GetOpenGLContext() == nullptr;
}

bool SmartComponent::SaveExcludedRegion(juce::Graphics& g) const
{
    if (!(mExcludedRegion.getWidth() > 0.0f && mExcludedRegion.getHeight() > 0.0f))
    {
        return false;
    }
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float x = width * mExcludedRegion.getX();
    const float y = height * mExcludedRegion.getY();
    const float w = mExcludedRegion.getWidth() * width;
    const float h = mExcludedRegion.getHeight() * height;
    g.saveState();
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) &&
        std::abs(x) < 1.0e9f && std::abs(y) < 1.0e9f && w < 1.0e9f && h < 1.0e9f)
    {
        g.excludeClipRegion(juce::Rectangle<int>(static_cast<int>(x), static_cast<int>(y),
                                                 static_cast<int>(w), static_cast<int>(h)));
    }
    return true;
}

void SmartComponent::paint(juce::Graphics& g)
{
    // Inside its bounds the component paints itself, also while siblings paint the rest.
    GuardCallback("paint", [this, &g] { PaintLower(g); });
}

void SmartComponent::paintOverChildren(juce::Graphics& g)
{
    GuardCallback("paintOverChildren", [this, &g] { PaintUpper(g); });
}

void SmartComponent::PaintBelowChildren(juce::Graphics& g)
{
    GuardCallback("paint", [this, &g] { PaintLower(g); });
}

void SmartComponent::PaintAboveChildren(juce::Graphics& g)
{
    GuardCallback("paintOverChildren", [this, &g] { PaintUpper(g); });
}

void SmartComponent::PaintLower(juce::Graphics& g)
{
    if (mFrozen && mSnapshotPending && IsPaintedWithoutOpenGL())
    {
        // Painted in software, the tree has no OpenGL frame to prepare: the snapshot is taken
        // right before the frozen component first paints.
        PrepareFrame();
    }
    const juce::Graphics::ScopedSaveState outer(g);
    ClipToAncestorPaths(g);
    const juce::Rectangle<int> area = GetLocalPaintBounds();
    const bool saved = SaveExcludedRegion(g);
    UpdateAncestorFrozen();
    if (mFrozen)
    {
        // The snapshot covers the body and what the component paints around it.
        const juce::Rectangle<int> pictured = GetSnapshotArea();
        g.drawImage(mSnapshot, pictured.getX(), pictured.getY(), pictured.getWidth(),
                    pictured.getHeight(), 0, 0, mSnapshot.getWidth(), mSnapshot.getHeight());
    }
    else if (!mAncestorFrozen)
    {
        mSnapshot = {};
        PaintEffects(mEffects.get(), ComponentFX::kBehindContent, g, area);
        PrePaint();
        PaintSmartComponent(g);
        PaintEffects(mEffects.get(), ComponentFX::kOverContent, g, area);
    }
    if (saved)
    {
        g.restoreState();
    }
}

void SmartComponent::PaintUpper(juce::Graphics& g)
{
    if (mFrozen)
    {
        return;
    }
    const juce::Graphics::ScopedSaveState outer(g);
    ClipToAncestorPaths(g);
    const bool saved = SaveExcludedRegion(g);
    UpdateAncestorFrozen();
    if (!mAncestorFrozen)
    {
        PaintHighlights(g);
    }
    if (saved)
    {
        g.restoreState();
    }
    if (mEffects != nullptr && !mAncestorFrozen)
    {
        PaintEffects(mEffects.get(), ComponentFX::kOverChildren, g, GetLocalPaintBounds());
    }
}

bool SmartComponent::NeedsCornerClip(ADrawable& look) const
{
    return mBackgroundImageCorner && look.GetRoundedCorners() != 0 &&
           look.GetRoundedCornersSize() > 0.0f;
}

void SmartComponent::PaintSmartComponent(juce::Graphics& g)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (mBackgroundImageOverride.isValid())
    {
        g.drawImage(mBackgroundImageOverride, 0, 0, getWidth(), getHeight(), 0, 0,
                    mBackgroundImageOverride.getWidth(), mBackgroundImageOverride.getHeight());
        return;
    }
    ADrawable& look = GetCurrentDrawable();
    look.DrawBackground(g);
    DrawBackgroundImage(g, look);
    if (mNoise)
    {
        const juce::Image noise = GetImageFromCache("bg-noise-texture");
        if (noise.isValid())
        {
            const juce::Graphics::ScopedSaveState state(g);
            if (NeedsCornerClip(look))
            {
                g.reduceClipRegion(look.ADrawable::GetOutline().ToPath());
            }
            g.setTiledImageFill(noise, 0, 0, mNoiseAlpha);
            g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, width, height));
        }
    }
    look.DrawBorder(g);
    if ((mDebugFlags & kDebugOutline) != 0 && getName() != "RootWindow")
    {
        g.drawRect(0, 0, getWidth(), getHeight(), 1);
        g.drawText(getName(), getLocalBounds(), juce::Justification(kCentred), false);
    }
    look.DrawTextPart(g);
    PaintFrontDrawables(g);
    look.DrawForeground(g);
}

void SmartComponent::PaintFrontDrawables(juce::Graphics& g)
{
    for (const std::unique_ptr<IDrawable>& drawable : mFrontDrawables)
    {
        drawable->Draw(g);
    }
}

void SmartComponent::DrawBackgroundImage(juce::Graphics& g, ADrawable& look)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float scale = GetRenderScale();
    // Clamped to the size: a huge or negative margin read from GUI XML or set through a slot
    // must not give an infinite rectangle (a margin of the whole size already leaves no area).
    const float mx = ClampMargin(2.0f * scale * mBackgroundImageMarginX, width);
    const float my = ClampMargin(2.0f * scale * mBackgroundImageMarginY, height);
    const juce::Rectangle<float> area(mx, my, std::max(0.0f, width - 2.0f * mx),
                                      std::max(0.0f, height - 2.0f * my));
    const std::string key = GetCurrentBackgroundImagePath();
    const std::string path = GetImagePath(key);
    if (path.size() >= 4 && EndsWith(path, ".svg"))
    {
        const juce::Colour colour = look.GetTextPart().GetColour();
        if (juce::Drawable* drawable = KestavoImageManager::GetInstance().GetDrawable(path))
        {
            // A copy takes the colour, so the shared drawable keeps its own colours.
            std::unique_ptr<juce::Drawable> copy = drawable->createCopy();
            g.setColour(colour);
            copy->replaceColour(kBlack, colour);
            copy->drawWithin(g, area, juce::RectanglePlacement(kCentred), 1.0f);
        }
        return;
    }
    const juce::Image image = GetImageFromCache(key);
    if (!image.isValid())
    {
        return;
    }
    const juce::Graphics::ScopedSaveState state(g);
    if (NeedsCornerClip(look))
    {
        g.reduceClipRegion(look.ADrawable::GetOutline().ToPath());
    }
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
}

void SmartComponent::PaintDisabledOverlay(juce::Graphics& g)
{
    if (!isEnabled() && mDisabledOverlayColour != juce::Colour(0x00FFFFFFu))
    {
        FillWithColour(g, mDisabledOverlayColour);
    }
}

void SmartComponent::PaintHighlights(juce::Graphics& g)
{
    if (mHighlighted)
    {
        FillWithColour(g, juce::Colour(0x33FF0000u));
        StrokeOutlineWithColour(g, juce::Colour(0xFFFF0000u), 3.0f, {});
    }
    if (mOutlined)
    {
        const juce::Colour background = GetBackground().GetColour();
        const juce::Colour outline =
            background.getAlpha() != 0 ? background.contrasting(1.0f) : juce::Colour(0xFFFFFF00u);
        StrokeOutlineWithColour(g, outline, 3.0f, {});
    }
}

ADrawable& SmartComponent::GetCurrentDrawable()
{
    if (!isEnabled())
    {
        return mDisabledLook;
    }
    if (IsHovered())
    {
        return mHoverLook;
    }
    return *this;
}

std::string SmartComponent::GetCurrentBackgroundImagePath()
{
    if (!isEnabled() && HasImage("disable-bg-image"))
    {
        return "disable-bg-image";
    }
    if (IsHovered())
    {
        return HasImage("bg-image-hover") ? "bg-image-hover" : "bg-image";
    }
    return "bg-image";
}

void SmartComponent::RequestRepaint(IDrawable& drawable)
{
    ADrawable& look = GetCurrentDrawable();
    const bool ofCurrentLook = &drawable == &look || &drawable == &look.GetBackground() ||
                               &drawable == &look.GetBorderPart() ||
                               &drawable == &look.GetTextPart() ||
                               &drawable == &look.GetForeground();
    const bool front = std::any_of(mFrontDrawables.begin(), mFrontDrawables.end(),
                                   [&drawable](const std::unique_ptr<IDrawable>& d)
                                   { return d.get() == &drawable; });
    if (!ofCurrentLook && !front)
    {
        return;
    }
    repaint(drawable.FindBounds().getSmallestIntegerContainer());
}

void SmartComponent::SetGLContext(GLRenderContext* context)
{
    ADrawable::SetGLContext(context);
    for (const std::unique_ptr<IDrawable>& drawable : mFrontDrawables)
    {
        drawable->SetGLContext(context);
    }
}

bool SmartComponent::SetImage(const std::string& key, const std::string& path, bool warn)
{
    if (path.empty())
    {
        return false;
    }
    if (path == kNoImage)
    {
        mImages[key] = path;
        return true;
    }
    std::string resolved;
    if (!KestavoImageManager::GetInstance().LoadImage(path, resolved, false, warn))
    {
        return false;
    }
    mImages[key] = resolved;
    return true;
}

bool SmartComponent::SetImageFromFile(const std::string& key, const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    KestavoImageManager& manager = KestavoImageManager::GetInstance();
    std::string resolved;
    if (!manager.LoadImage(path, resolved, true, true))
    {
        return false;
    }
    manager.ReloadImageStrip(resolved);
    mImages[key] = resolved;
    return true;
}

bool SmartComponent::SetBackgroundAndHoverImages(const std::string& path)
{
    return SetImage("bg-image", path, true) && SetImage("bg-image-hover", path, true);
}

std::string SmartComponent::GetImagePath(const std::string& key) const
{
    const auto found = mImages.find(key);
    return found != mImages.end() ? found->second : std::string();
}

juce::Image SmartComponent::GetImageFromCache(const std::string& key)
{
    const auto found = mImages.find(key);
    if (found == mImages.end() || found->second == kNoImage)
    {
        return {};
    }
    KestavoImageManager& manager = KestavoImageManager::GetInstance();
    juce::Image image = manager.GetCachedImage(found->second);
    if (!image.isValid())
    {
        manager.ReloadImage(found->second);
        image = manager.GetCachedImage(found->second);
    }
    return image;
}

juce::Image SmartComponent::GetImage(const std::string& key, uint32_t index)
{
    const auto found = mImages.find(key);
    if (found == mImages.end() || found->second == kNoImage)
    {
        return {};
    }
    return KestavoImageManager::GetInstance().GetImageFromStrip(found->second, index);
}

bool SmartComponent::GetImageSize(const std::string& key, int32_t& width, int32_t& height)
{
    const auto found = mImages.find(key);
    if (found == mImages.end() || found->second == kNoImage)
    {
        return false;
    }
    KestavoImageManager& manager = KestavoImageManager::GetInstance();
    return manager.GetImageSize(manager.ResolveImagePath(found->second), width, height, true);
}

bool SmartComponent::GetImageStripInfo(const std::string& key, uint32_t frame, int32_t& width,
                                       int32_t& height)
{
    const auto found = mImages.find(key);
    if (found == mImages.end() || found->second == kNoImage)
    {
        return false;
    }
    return KestavoImageManager::GetInstance().GetStripFrameSize(found->second, frame, width,
                                                                height);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
