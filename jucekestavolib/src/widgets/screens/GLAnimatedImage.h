#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/filterScreen/DeleteGLTexture.h"

#include <cstddef>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
/**
 * "glanimatedimage": the component's background image drawn through the OpenGL pass as one
 * textured quad over its bounds; nothing is painted in software. The image is replaced from
 * outside (a strip's frame through the image slots, an animation's frames), and one texture is
 * kept per distinct image, so that cycling through frames uploads each frame once.
 *
 * The cache is keyed by the image's pixel data and keeps a reference to the image beside its
 * texture: a key's pixel data stays alive while it is cached, so a new image can never take a
 * freed one's address and be shown with its texture. It is emptied on a layout (resize, render
 * scale), on an invalidating image change and when the OpenGL context closes; textures are
 * released only while their own context is current (DeleteGLTexture).
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock;
 * OpenGLContextClosing: the OpenGL thread as the context closes)
 */
class GLAnimatedImage : public DeclarativeUI::SmartComponent
{
public:
    /** Sets the GL-rendered flag. */
    explicit GLAnimatedImage(const std::string& name);
    ~GLAnimatedImage() override;

    /** "glanimatedimage": made from the name alone. */
    static std::unique_ptr<GLAnimatedImage> Create(const std::string& name);

    /** Invalidate makes the cache stale; the image held already changes nothing more. */
    void SetBackgroundImage(const juce::Image& image, bool invalidate) override;
    /** The "bg-image" of the GUI XML is the first image. */
    void UpdateAfterChildrenLoading() override;
    /** Only marks the cache stale: there are no children to place. */
    void LayoutChildren() override;
    /** Clears the cache, with the closing context current. */
    void OpenGLContextClosing() override;
    /** Nothing: the image shows through the OpenGL pass. */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** The image's texture (uploaded on first use) over the bounds at full opacity; nothing
        without a current OpenGL context or without an image. */
    void RenderOpenGL() override;

    const juce::Image& GetImage() const { return mImage; }

    size_t GetTextureCount() const { return mTextureCache.size(); }

    bool IsCacheStale() const { return mCacheStale; }

    /** Images loaded into textures since construction. */
    uint64_t GetUploadCount() const { return mUploads; }

    /** The texture of the current image, 0 while it has none. */
    uint32_t GetCurrentTextureId() const;

private:
    struct CachedTexture
    {
        juce::Image mImage;
        OwnedGLTexture mTexture;
    };

    void ClearCache();

    juce::Image mImage;
    std::unordered_map<const juce::ImagePixelData*, CachedTexture> mTextureCache;
    bool mCacheStale = false;
    uint64_t mUploads = 0;
};
} // namespace Kestavo::JuceKestavoLib
