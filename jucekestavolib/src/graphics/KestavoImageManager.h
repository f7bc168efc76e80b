#pragma once

#include "CSingleton.h"
#include "Utils/ConstantTables.h"
#include "lookandfeel/CaseChecker.h"

#include <chrono>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace juce
{
class Drawable;
}

namespace Kestavo::JuceKestavoLib
{
/**
 * The one owner of the editor's bitmaps. Widgets, drawables and the look-and-feel name a picture
 * by a text; the manager expands the aliases "__SIZE__" (the folder of the current editor size)
 * and "__SHARED__" (the shared image folder), finds the file through the resource folders
 * (never the working folder), decodes PNG, JPEG and GIF through JUCE (sharing JUCE's image
 * cache), keeps decoded images and strip frames by name, reads image-strip files, reads image
 * sizes from file headers, turns SVG files into drawables and reloads size-dependent images when
 * the editor size changes.
 *
 * Image strips are numbered frames (from 1) of one picture: one strip file ("QSTR", ".qstr") or
 * separate files knob1.png, knob2.png ... for the name knob.png. A name ending in "[N]" refers to
 * frame N. A strip file, all integers little-endian 32 bits: "QSTR", a version word, the frame
 * count, frame width, frame height, then one absolute file offset per frame; each frame is a whole
 * PNG, JPEG or GIF file at its offset.
 *
 * Nothing throws to the caller except a case mismatch found while case checking is on; failures
 * give a null image, a null drawable or false and are logged on "gui". @thread message
 */
class KestavoImageManager : public CSingleton<KestavoImageManager>, public CaseChecker
{
public:
    struct ImageCacheEntry
    {
        juce::Image mImage;
        int32_t mWidth = 0;
        int32_t mHeight = 0;
    };

    struct ImageStripEntry
    {
        std::string mPath; // the alias-resolved name
        std::map<uint32_t, juce::Image> mFrames;
    };

    struct ImageFileSize
    {
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        bool mOk = false;
    };

    ~KestavoImageManager() override;

    /** A name that is an alias key gives its value; otherwise every key found is replaced (keys
        in order, replacements not searched again) and a result that is a key gives its value. */
    std::string ResolveAlias(std::string_view name) const;

    /** The full path of the file a name stands for (aliases resolved, frame reference cut), or
        the resolved name itself when no resource folder holds it. */
    std::string ResolveImagePath(std::string_view name) const;

    /** Locates an image (or, asStrip, a strip file or its first numbered frame) without loading
        pixels; out receives the folder followed by the caller's text. Case-checks what it found. */
    bool LoadImage(std::string_view name, std::string& out, bool asStrip, bool warn);

    /** The name itself for ".qstr", else the folder's strip file "<folder>/.qstr"; aliases
        resolved. */
    std::string StripFileFor(std::string_view name) const;

    /** One image, or one strip frame through a trailing "[N]". */
    juce::Image LoadImageFromFile(std::string_view name);

    /** Frame index (from 0) of a strip file, through JUCE's image cache. */
    juce::Image LoadImageFromStripFile(const std::string& path, uint32_t index);

    /** Reads and decodes one frame of a strip file; a null image on any failure. */
    static juce::Image ReadStripImage(const std::string& path, uint32_t index);

    /** Frame N (from 1) of a strip, loaded on first use; the static null image when missing (the
        next request tries again). */
    const juce::Image& GetImageFromStrip(const std::string& name, uint32_t frame);

    /** (Re)loads the cache entry of a name. */
    void ReloadImage(const std::string& name);

    /** (Re)registers a strip and forgets its loaded frames. */
    void ReloadImageStrip(const std::string& name);

    /** The cached image of a name, never loading; the static null image when there is none. */
    const juce::Image& GetCachedImage(std::string_view name) const;

    /** The size of the image at a resolved path, from the cache or the file header. */
    bool GetImageSize(const std::string& name, int32_t& width, int32_t& height, bool useCache);

    /** The size of frame N of a strip (the strip header's size for strip files). */
    bool GetStripFrameSize(const std::string& name, uint32_t frame, int32_t& width,
                           int32_t& height);

    /** Width and height from the first bytes of a PNG, GIF, JPEG (walking its segments) or strip
        file, without decoding. */
    static ImageFileSize ReadImageFileSize(const std::string& path);

    /** The SVG drawable of a name (owned by the manager); null for a file that is no SVG,
        remembered as such. */
    juce::Drawable* GetDrawable(const std::string& name);

    /** Sets "__SIZE__"; a new folder reloads the images and strips whose names use an alias. */
    void SetSizeFolder(const std::string& folder);

    /** Sets "__SHARED__" to the installation's shared folder. */
    void InitSharedFolder();

    /** Reloads the alias-dependent images and strips, then lets JUCE release unused images. */
    void ReloadAll();

    /** Drops the cache entries whose last path element equals the path's (a file rewritten on
        disk). Strips are untouched. */
    void ForgetImage(std::string_view path);

    /** Empties the image cache, the strip table, the load time and the checked paths. */
    void Clear() override;

    int32_t GetTotalLoadMicroseconds() const { return mTotalLoadMicroseconds; }

    const std::string& GetSizeFolder() const { return mSizeFolder; }

    const std::string& GetSharedFolder() const { return mSharedFolder; }

    const std::map<std::string, std::string, std::less<>>& GetAliases() const { return mAliases; }

    /** The null image returned by reference when nothing is found. */
    static const juce::Image& NullImage();

private:
    friend class CSingleton<KestavoImageManager>;
    KestavoImageManager();

    /** ResolveImagePath with the resource lookup's warning switchable. */
    std::string Locate(std::string_view name, bool warn) const;
    void AddLoadTime(std::chrono::steady_clock::time_point start);

    int32_t mTotalLoadMicroseconds = 0;
    std::map<std::string, std::unique_ptr<juce::Drawable>> mDrawables;
    // Looked up by views while painting: no text is built for a lookup.
    std::unordered_map<std::string, ImageCacheEntry, TextHash, std::equal_to<>> mImageCache;
    std::unordered_map<std::string, ImageStripEntry, TextHash, std::equal_to<>> mStrips;
    std::string mSizeFolder;
    std::string mSharedFolder;
    std::map<std::string, std::string, std::less<>> mAliases;
};

/** True when no pixel has an alpha above 0 (an empty image included). */
bool IsFullyTransparent(const juce::Image& image);
} // namespace Kestavo::JuceKestavoLib
