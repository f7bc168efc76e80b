/*
 * Turns picture names into files and keeps the decoded results by name. A name goes through
 * ResolveAlias and Locate to a path; LoadImageFromFile decodes plain pictures itself and hands a
 * trailing "[N]" to GetImageFromStrip, which chooses between a strip file and numbered files and
 * calls back into the loaders. Images and strips are kept under the text they were requested with,
 * so ReloadAll can still recognise the ones that depend on an alias. SetSizeFolder and
 * InitSharedFolder have to run before names using their aliases can be found. Size queries take a
 * separate route that reads file headers and decodes no pixels.
 */
#include "graphics/KestavoImageManager.h"

#include "CLog.h"
#include "PathTools.h"
#include "Resources.h"
#include "graphics/GraphicsLog.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kImageManagerCategory = "gui";
constexpr std::string_view kSizeAlias = "__SIZE__";
constexpr std::string_view kSharedAlias = "__SHARED__";
// Serves both as an extension and, on its own, as the full file name of a folder's strip file.
constexpr std::string_view kStripExtension = ".qstr";

bool IsAbsolute(std::string_view path)
{
    return !path.empty() && path[0] == '/';
}

// Looks only at the brackets, not at what stands between them: "knob.png[x]" counts too and is
// turned down later by ReadFrameNumber.
bool HasFrameReference(std::string_view name)
{
    return !name.empty() && name.back() == ']' && name.find('[') != std::string_view::npos;
}

std::string_view WithoutFrameReference(std::string_view name)
{
    return HasFrameReference(name) ? name.substr(0, name.rfind('[')) : name;
}

// N of "[N]" read as std::stoi reads it (blanks, sign, digits up to the first other character);
// nothing for a text without digits or a value outside the 32-bit range.
std::optional<int32_t> ReadFrameNumber(std::string_view text)
{
    size_t position = 0;
    // The cast matters because std::isspace is undefined for negative char values, which bytes of
    // UTF-8 text can be.
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
    {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
    {
        negative = text[position] == '-';
        ++position;
    }
    int64_t value = 0;
    bool digits = false;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9')
    {
        digits = true;
        value = value * 10 + (text[position] - '0');
        // Stopping one above the 32-bit maximum keeps the 64-bit value from overflowing however
        // many digits follow. The extra one lets "-2147483648" through; an unsigned "2147483648"
        // also passes here and is refused by the range check after the sign is applied.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
        {
            return std::nullopt;
        }
        ++position;
    }
    if (!digits)
    {
        return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::string_view LastPathElement(std::string_view path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// Keeps the trailing separator so a file name can be appended directly: "img/knob" gives "img/",
// and a name without a folder gives an empty text.
std::string FolderWithSeparator(std::string_view name)
{
    const size_t separator = name.find_last_of("/\\");
    return separator == std::string_view::npos ? std::string()
                                               : std::string(name.substr(0, separator + 1));
}

// Recognises only names that still hold an alias as text. A name stored after its aliases were
// expanded is not seen as dependent, so ReloadAll leaves it alone.
bool ContainsAlias(std::string_view name)
{
    return name.find(kSizeAlias) != std::string_view::npos ||
           name.find(kSharedAlias) != std::string_view::npos;
}

uint32_t ReadLittle32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

uint32_t ReadBig32(const unsigned char* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
           uint32_t(bytes[3]);
}

int32_t ReadBig16(const unsigned char* bytes)
{
    return (int32_t(bytes[0]) << 8) | int32_t(bytes[1]);
}

int32_t ReadLittle16(const unsigned char* bytes)
{
    return int32_t(bytes[0]) | (int32_t(bytes[1]) << 8);
}

// PNG and strip headers hold unsigned 32-bit sizes. One above 2147483647 would turn negative in
// the signed fields, so it is reported as a failure with mOk false.
KestavoImageManager::ImageFileSize SizeOf(uint32_t width, uint32_t height)
{
    constexpr uint32_t kLargest = uint32_t(std::numeric_limits<int32_t>::max());
    if (width > kLargest || height > kLargest)
    {
        return {};
    }
    return {int32_t(width), int32_t(height), true};
}

bool IsJpegFrameHeader(unsigned char code)
{
    switch (code)
    {
        case 0xC0:
        case 0xC1:
        case 0xC2:
        case 0xC3:
        case 0xC9:
        case 0xCA:
        case 0xCB:
            return true;
        default:
            return false;
    }
}

// Walks the marker segments from the one after the start marker; stops at the file's end.
KestavoImageManager::ImageFileSize JpegSize(std::ifstream& in, uint64_t fileSize,
                                            const unsigned char* header)
{
    // The window holds one segment's start: 0xFF, the marker code, a two-byte length, then for a
    // frame header one precision byte, the height at 5 and the width at 7. The first window comes
    // from bytes the caller has already read, so header must have at least 14 of them.
    std::array<unsigned char, 12> window{};
    std::copy(header + 2, header + 14, window.begin());
    uint64_t position = 2;
    for (;;)
    {
        if (IsJpegFrameHeader(window[1]))
        {
            return SizeOf(uint32_t(ReadBig16(&window[7])), uint32_t(ReadBig16(&window[5])));
        }
        // The stored length counts its own two bytes but not the two marker bytes, hence the extra
        // 2. A first segment of length 16 moves the position from 2 to 20. The position grows by
        // at least 2 per round, so the loop ends even on a zero length.
        position += uint64_t(ReadBig16(&window[2])) + 2;
        if (position + window.size() > fileSize)
        {
            return {};
        }
        in.seekg(static_cast<std::streamoff>(position));
        in.read(reinterpret_cast<char*>(window.data()), std::streamsize(window.size()));
        // Landing on something other than 0xFF means the lengths did not lead to a marker, so the
        // walk gives up instead of reading a size out of unrelated bytes.
        if (in.gcount() != std::streamsize(window.size()) || window[0] != 0xFF)
        {
            return {};
        }
    }
}

void LogStripFailure(const std::string& path, std::string_view problem)
{
    CLog::Log(kImageManagerCategory, LogLevel::Error, "Failed to read image strip file '", path,
              "': ", problem);
}

// Reads exactly n bytes; false on a short read.
bool ReadExactly(juce::InputStream& stream, void* destination, int n)
{
    return stream.read(destination, n) == n;
}
} // namespace

// Constructor and destructor are defined here because destroying mDrawables needs the complete
// juce::Drawable, which the header only forward declares.
KestavoImageManager::KestavoImageManager() = default;

KestavoImageManager::~KestavoImageManager() = default;

// A function-local static gives the getters that return references something that outlives the
// call when there is no image.
const juce::Image& KestavoImageManager::NullImage()
{
    static const juce::Image null;
    return null;
}

std::string KestavoImageManager::ResolveAlias(std::string_view name) const
{
    if (const auto found = mAliases.find(name); found != mAliases.end())
    {
        return found->second;
    }
    std::string copy(name);
    bool replaced = false;
    // With "__SIZE__" set to "100", "__SIZE__/knob.png" becomes "100/knob.png". The map is sorted,
    // so "__SHARED__" is handled before "__SIZE__", and each key searches the whole text again,
    // including what an earlier key inserted.
    for (const auto& [key, value] : mAliases)
    {
        // An empty key matches at every position, so the replacing loop below would never end.
        if (key.empty())
        {
            continue;
        }
        size_t position = 0;
        while ((position = copy.find(key, position)) != std::string::npos)
        {
            copy.replace(position, key.size(), value);
            // Continuing behind the inserted value prevents an endless loop when a value contains
            // its own key.
            position += value.size();
            replaced = true;
        }
    }
    // Without a replacement the text is still the name already looked up at the top, so a second
    // lookup could find nothing new.
    if (replaced)
    {
        if (const auto found = mAliases.find(copy); found != mAliases.end())
        {
            return found->second;
        }
    }
    return copy;
}

// The aliases are expanded before the frame reference is cut, so a "[N]" that comes from an alias
// value is cut as well. Absolute paths are returned without checking that the file exists. A
// relative result means that no resource folder holds the file, and the loading and size functions
// test for that with IsAbsolute.
std::string KestavoImageManager::Locate(std::string_view name, bool warn) const
{
    const std::string resolved = ResolveAlias(name);
    const std::string path(WithoutFrameReference(resolved));
    if (path.empty() || IsAbsolute(path))
    {
        return path;
    }
    std::string folder;
    if (Resources::GetInstance().FindFile(path, folder, warn))
    {
        return folder + path;
    }
    return path;
}

std::string KestavoImageManager::ResolveImagePath(std::string_view name) const
{
    return Locate(name, true);
}

// For "img/knob.png" this gives "img/.qstr", so all pictures of one folder share a strip file; a
// name without a folder gives ".qstr". The result is only a name, and whether the file exists is
// left to the caller.
std::string KestavoImageManager::StripFileFor(std::string_view name) const
{
    if (GetExtension(name) == kStripExtension)
    {
        return ResolveAlias(name);
    }
    return ResolveAlias(FolderWithSeparator(RemoveExtension(name)) + std::string(kStripExtension));
}

// Leaves out unchanged when it returns false. On success the caller's text is appended as given,
// with its aliases and "[N]", while Check receives the path that was really found. Check may throw
// on a case mismatch, and by then out is already written.
bool KestavoImageManager::LoadImage(std::string_view name, std::string& out, bool asStrip,
                                    bool warn)
{
    const std::string resolved = ResolveAlias(name);
    Resources& resources = Resources::GetInstance();
    std::string folder;
    if (asStrip)
    {
        // The strip file first (a ".qstr" name, or the folder's strip of numbered frames),
        // then the first numbered frame.
        const std::string strip = StripFileFor(resolved);
        // The strip lookup is silent because many pictures have no strip file; the caller's warn
        // applies only to the lookups after it.
        if (resources.FindFile(strip, folder, false))
        {
            out = folder + std::string(name);
            Check(folder + strip);
            return true;
        }
        if (GetExtension(resolved) != kStripExtension)
        {
            const std::string plain(WithoutFrameReference(resolved));
            // For "knob.png[3]" the text without its reference is "knob.png", and the file looked
            // for is "knob1.png". The frame number asked for plays no part.
            const std::string first = RemoveExtension(plain) + "1" + GetExtension(plain);
            if (resources.FindFile(first, folder, warn))
            {
                out = folder + std::string(name);
                Check(folder + first);
                return true;
            }
        }
    }
    const std::string plain(WithoutFrameReference(resolved));
    if (!plain.empty() && resources.FindFile(plain, folder, warn))
    {
        out = folder + std::string(name);
        Check(folder + plain);
        return true;
    }
    return false;
}

void KestavoImageManager::AddLoadTime(std::chrono::steady_clock::time_point start)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count() /
                         1000;
    // The sum is made in 64 bits and held at 2147483647 microseconds, roughly 36 minutes, so the
    // counter stops there instead of turning negative.
    const int64_t total = int64_t(mTotalLoadMicroseconds) + elapsed;
    mTotalLoadMicroseconds = int32_t(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}

juce::Image KestavoImageManager::LoadImageFromFile(std::string_view name)
{
    CLog::Log(kImageManagerCategory, LogLevel::Info, "[KestavoImageManager] Load image from file ",
              name);
    const auto start = std::chrono::steady_clock::now();
    const std::string path = ResolveImagePath(name);
    if (path.empty())
    {
        return {};
    }
    // The name cannot be empty here: an empty name resolves to an empty path and has already
    // returned, which makes back() valid.
    if (name.back() != ']')
    {
        // JUCE reads absolute paths only; a name no resource folder holds stays relative.
        juce::Image image;
        if (IsAbsolute(path))
        {
            image = juce::ImageCache::getFromFile(juce::File(ToJuceString(path)));
        }
        AddLoadTime(start);
        return image;
    }
    const size_t open = name.rfind('[');
    if (open == std::string_view::npos)
    {
        CLog::Log(kImageManagerCategory, LogLevel::Error,
                  "[KestavoImageManager] Cannot load specific image from strip file defined as \"",
                  name, "\" : missing [ ");
        return {};
    }
    // For "knob.png[3]" the bracket is at 8 and the length is 11, so the text taken starts at 9
    // and has 11 - 8 - 2 = 1 character, "3". Empty brackets give an empty text and end in the
    // error below.
    const auto frame = ReadFrameNumber(name.substr(open + 1, name.size() - open - 2));
    if (!frame)
    {
        CLog::Log(kImageManagerCategory, LogLevel::Error,
                  "[KestavoImageManager] Cannot load specific image from strip file defined as ",
                  name);
        return {};
    }
    // The strip name is passed on with its aliases unexpanded and becomes the key in mStrips,
    // which is how ReloadAll later knows that the strip depends on a folder.
    juce::Image image = GetImageFromStrip(std::string(name.substr(0, open)), uint32_t(*frame));
    AddLoadTime(start);
    return image;
}

juce::Image KestavoImageManager::LoadImageFromStripFile(const std::string& path, uint32_t index)
{
    CLog::Log(kImageManagerCategory, LogLevel::Info,
              "[KestavoImageManager] Load image from strip file ", path);
    const auto start = std::chrono::steady_clock::now();
    const std::string resolved = ResolveImagePath(path);
    if (resolved.empty())
    {
        return {};
    }
    // Several frames share one file, so the index is part of the key: "/img/.qstr:2" for the third
    // frame. The path alone would return the same picture for all of them.
    const std::string key = resolved + ":" + std::to_string(index);
    const juce::int64 hash = ToJuceString(key).hashCode64();
    juce::Image image = juce::ImageCache::getFromHashCode(hash);
    if (image.isNull())
    {
        image = ReadStripImage(resolved, index);
        juce::ImageCache::addImageToCache(image, hash);
    }
    AddLoadTime(start);
    return image;
}

juce::Image KestavoImageManager::ReadStripImage(const std::string& path, uint32_t index)
{
    if (!IsAbsolute(path))
    {
        LogStripFailure(path, "file not found");
        return {};
    }
    juce::FileInputStream stream(juce::File(ToJuceString(path)));
    if (stream.failedToOpen())
    {
        LogStripFailure(path, stream.getStatus().getErrorMessage().toStdString());
        return {};
    }
    unsigned char header[12];
    // The four magic bytes are read on their own so that a file of another kind gives a null image
    // without an error in the log, while a strip file cut short is logged.
    if (!ReadExactly(stream, header, 4))
    {
        LogStripFailure(path, "truncated header");
        return {};
    }
    if (std::string_view(reinterpret_cast<const char*>(header), 4) != "QSTR")
    {
        return {};
    }
    // The version word at offset 4 is required but not interpreted.
    if (!ReadExactly(stream, header + 4, 8))
    {
        LogStripFailure(path, "truncated header");
        return {};
    }
    const uint32_t count = ReadLittle32(header + 8);
    // The index counts from 0, so a file with 3 frames accepts 0 to 2 and a file with none accepts
    // nothing.
    if (index >= count)
    {
        CLog::Log(kImageManagerCategory, LogLevel::Error, "Trying to read bad strip index ", index,
                  " in file '", path, "' containing ", count, " images.");
        return {};
    }
    // The offset table starts after five 4-byte fields, at 20, so index 2 has its entry at 28. The
    // sum is 64 bits wide because 4 times a large 32-bit index would wrap.
    const uint64_t entry = 20 + 4 * uint64_t(index);
    unsigned char offsetBytes[4];
    if (entry + 4 > uint64_t(stream.getTotalLength()) || !stream.setPosition(juce::int64(entry)) ||
        !ReadExactly(stream, offsetBytes, 4))
    {
        LogStripFailure(path, "truncated header");
        return {};
    }
    const uint64_t offset = ReadLittle32(offsetBytes);
    if (offset >= uint64_t(stream.getTotalLength()) || !stream.setPosition(juce::int64(offset)))
    {
        LogStripFailure(path, "frame offset " + std::to_string(offset) + " past the end");
        return {};
    }
    // JUCE puts the stream back where it was after probing the formats, so decoding starts at the
    // frame's first byte. The format object belongs to JUCE and must not be deleted.
    juce::ImageFileFormat* format = juce::ImageFileFormat::findImageFormatForStream(stream);
    if (format == nullptr)
    {
        LogStripFailure(path, "no image at offset " + std::to_string(offset));
        return {};
    }
    return format->decodeImage(stream);
}

// Frames are loaded one by one on demand, and only successful loads are stored. The returned
// reference points into mFrames. Loading further frames leaves it valid, because std::map does not
// move its elements, but ReloadImageStrip, ReloadAll for an alias name, and Clear destroy the
// frame, so callers should copy the image if they keep it.
const juce::Image& KestavoImageManager::GetImageFromStrip(const std::string& name, uint32_t frame)
{
    auto entry = mStrips.find(name);
    if (entry == mStrips.end())
    {
        // This only registers the strip with its resolved path and decodes nothing; the frame
        // itself is loaded further down.
        ReloadImageStrip(name);
        entry = mStrips.find(name);
        if (entry == mStrips.end())
        {
            return NullImage();
        }
    }
    if (const auto loaded = entry->second.mFrames.find(frame);
        loaded != entry->second.mFrames.end())
    {
        return loaded->second;
    }
    const std::string& path = entry->second.mPath;
    const std::string strip = StripFileFor(path);
    std::string tried;
    juce::Image image;
    const std::string located = Locate(strip, false);
    // A strip file in the folder takes precedence over numbered files. A ".qstr" name goes this
    // way even when the file is missing, since it has no numbered files to fall back on.
    if (GetExtension(path) == kStripExtension || (IsAbsolute(located) && PathExists(located)))
    {
        tried = strip;
        // Frames count from 1 and strip indexes from 0. Frame 0 wraps to 4294967295, which
        // ReadStripImage refuses because no 32-bit count is larger.
        image = LoadImageFromStripFile(strip, frame - 1);
    }
    else
    {
        // Frame 3 of "knob.png" becomes "knob3.png", a plain name that LoadImageFromFile decodes
        // directly without coming back here.
        tried = RemoveExtension(path) + std::to_string(frame) + GetExtension(path);
        image = LoadImageFromFile(tried);
    }
    if (image.isNull())
    {
        KESTAVO_GRAPHICS_LOG(kImageManagerCategory, LogLevel::Error,
                             "image was not found : ", tried, "(", name, ")");
        return NullImage();
    }
    return entry->second.mFrames[frame] = image;
}

void KestavoImageManager::ReloadImage(const std::string& name)
{
    const std::string resolved = ResolveAlias(name);
    try
    {
        // Loading comes before the cache is touched, so an exception leaves the previous entry as
        // it was. A load that merely fails returns a null image, which does replace the entry,
        // with a size of 0 by 0.
        const juce::Image image = LoadImageFromFile(resolved);
        ImageCacheEntry& entry = mImageCache[name];
        entry.mImage = image;
        entry.mWidth = image.isNull() ? 0 : image.getWidth();
        entry.mHeight = image.isNull() ? 0 : image.getHeight();
    }
    catch (const std::exception&)
    {
        KESTAVO_GRAPHICS_LOG(kImageManagerCategory, LogLevel::Error,
                             "image was not found : ", resolved, "(", name, ")");
    }
}

void KestavoImageManager::ReloadImageStrip(const std::string& name)
{
    const std::string resolved = ResolveAlias(name);
    try
    {
        ImageStripEntry& entry = mStrips[name];
        entry.mPath = resolved;
        entry.mFrames.clear();
    }
    catch (const std::exception&)
    {
        KESTAVO_GRAPHICS_LOG(kImageManagerCategory, LogLevel::Error,
                             "image was not found : ", resolved, "(", name, ")");
    }
}

// Takes a view so that a lookup while painting allocates no string. The reference stays valid
// while other entries are added but not after ForgetImage or Clear removes this one.
const juce::Image& KestavoImageManager::GetCachedImage(std::string_view name) const
{
    const auto found = mImageCache.find(name);
    return found != mImageCache.end() ? found->second.mImage : NullImage();
}

bool KestavoImageManager::GetImageSize(const std::string& name, int32_t& width, int32_t& height,
                                       bool useCache)
{
    if (useCache)
    {
        if (const auto found = mImageCache.find(name); found != mImageCache.end())
        {
            width = found->second.mWidth;
            height = found->second.mHeight;
            return true;
        }
    }
    const ImageFileSize size = ReadImageFileSize(name);
    if (!size.mOk)
    {
        return false;
    }
    width = size.mWidth;
    height = size.mHeight;
    if (useCache)
    {
        // Stores the size alone and leaves mImage null: GetCachedImage still gives a null image
        // for this name, and ReloadAll skips the entry.
        ImageCacheEntry& entry = mImageCache[name];
        entry.mWidth = size.mWidth;
        entry.mHeight = size.mHeight;
    }
    return true;
}

// Follows the same choice between strip file and numbered files as GetImageFromStrip, and the two
// must stay in step or a frame's reported size could come from another file than its pixels. With
// a strip file the frame number is not used or checked. Width and height are left untouched on
// failure.
bool KestavoImageManager::GetStripFrameSize(const std::string& name, uint32_t frame, int32_t& width,
                                            int32_t& height)
{
    const std::string strip = StripFileFor(name);
    const std::string stripPath = Locate(strip, false);
    ImageFileSize size;
    if (GetExtension(name) == kStripExtension || (IsAbsolute(stripPath) && PathExists(stripPath)))
    {
        size = ReadImageFileSize(stripPath);
    }
    else
    {
        const std::string plain(WithoutFrameReference(name));
        size = ReadImageFileSize(
            ResolveImagePath(RemoveExtension(plain) + std::to_string(frame) + GetExtension(plain)));
    }
    if (!size.mOk)
    {
        return false;
    }
    width = size.mWidth;
    height = size.mHeight;
    return true;
}

KestavoImageManager::ImageFileSize KestavoImageManager::ReadImageFileSize(const std::string& path)
{
    // 24 bytes reach to the end of the PNG height, the furthest field read from this buffer.
    // Shorter files are refused whatever their format, which lets the checks below index the
    // header freely. A failed tellg gives -1 and is refused by the same comparison.
    constexpr size_t kHeaderSize = 24;
    // Relative paths would mean the working folder, which is never searched.
    if (!IsAbsolute(path) || path.ends_with(".svg"))
    {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return {};
    }
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < std::streamoff(kHeaderSize))
    {
        return {};
    }
    in.seekg(0);
    unsigned char header[kHeaderSize];
    in.read(reinterpret_cast<char*>(header), kHeaderSize);
    if (in.gcount() != std::streamsize(kHeaderSize))
    {
        return {};
    }
    if (header[0] == 0xFF && header[1] == 0xD8 && header[2] == 0xFF)
    {
        return JpegSize(in, uint64_t(end), header);
    }
    const std::string_view bytes(reinterpret_cast<const char*>(header), kHeaderSize);
    if (bytes.starts_with("GIF"))
    {
        // GIF keeps its size as two little-endian 16-bit values right after the six signature
        // bytes.
        return SizeOf(uint32_t(ReadLittle16(header + 6)), uint32_t(ReadLittle16(header + 8)));
    }
    // The signature takes 8 bytes and the first chunk's length 4, so the chunk name is at 12, with
    // big-endian width and height at 16 and 20.
    if (bytes.starts_with("\x89PNG\r\n\x1a\n") && bytes.substr(12, 4) == "IHDR")
    {
        return SizeOf(ReadBig32(header + 16), ReadBig32(header + 20));
    }
    if (bytes.starts_with("QSTR"))
    {
        // Width and height of one frame, not of the whole strip; they follow the magic, the
        // version word and the count.
        return SizeOf(ReadLittle32(header + 12), ReadLittle32(header + 16));
    }
    return {};
}

// The returned pointer is owned by mDrawables. No method removes or replaces an entry once it is
// stored, so the pointer stays valid as long as the manager lives.
juce::Drawable* KestavoImageManager::GetDrawable(const std::string& name)
{
    if (const auto found = mDrawables.find(name); found != mDrawables.end())
    {
        return found->second.get();
    }
    try
    {
        const std::string path = ResolveImagePath(name);
        if (path.empty())
        {
            return nullptr;
        }
        std::unique_ptr<juce::Drawable> drawable;
        if (IsAbsolute(path))
        {
            const auto xml = juce::XmlDocument::parse(juce::File(ToJuceString(path)));
            if (xml != nullptr && xml->hasTagName("svg"))
            {
                drawable = juce::Drawable::createFromSVG(*xml);
            }
        }
        // A null drawable is stored too, so a file that is missing or no SVG is not looked up and
        // parsed again on the next request. An empty path returns earlier and is not remembered.
        auto& stored = mDrawables[name];
        stored = std::move(drawable);
        return stored.get();
    }
    catch (const std::exception&)
    {
        KESTAVO_GRAPHICS_LOG(kImageManagerCategory, LogLevel::Error,
                             "drawable image was not found : ", name);
        return nullptr;
    }
}

void KestavoImageManager::SetSizeFolder(const std::string& folder)
{
    // The alias must be set before ReloadAll, which resolves names through it. Setting the same
    // folder again reloads nothing.
    mAliases[std::string(kSizeAlias)] = folder;
    if (folder != mSizeFolder)
    {
        mSizeFolder = folder;
        ReloadAll();
    }
}

// Tries a "Shared" folder beside the resources folder, then the installed one, then a path derived
// from the resources folder that is not checked for existence. If all are empty the alias stays as
// it was. Nothing is reloaded here, so it belongs before the first load of a "__SHARED__" name.
void KestavoImageManager::InitSharedFolder()
{
    Resources& resources = Resources::GetInstance();
    const std::string resourcesFolder = resources.GetResourcesFolder();
    std::string shared;
    if (!resourcesFolder.empty() && PathExists(resourcesFolder + "../Shared"))
    {
        shared = resourcesFolder + "../Shared";
    }
    if (shared.empty())
    {
        try
        {
            std::string installed = resources.GetSharedFolder();
            // Trailing slashes go so that "__SHARED__/knob.png" does not expand to a double slash;
            // a lone "/" is kept.
            while (installed.size() > 1 && installed.back() == '/')
            {
                installed.pop_back();
            }
            shared = installed;
        }
        catch (const std::exception&)
        {
            // No installed shared folder: the one beside the resources folder below.
        }
    }
    if (shared.empty() && !resourcesFolder.empty())
    {
        shared = GetFolderOfPath(resourcesFolder) + "/Shared";
    }
    if (!shared.empty() && shared != mSharedFolder)
    {
        mSharedFolder = shared;
        mAliases[std::string(kSharedAlias)] = shared;
    }
}

void KestavoImageManager::ReloadAll()
{
    for (auto& [name, entry] : mImageCache)
    {
        // Entries without a picture, such as those holding only a size, have nothing to refresh.
        if (entry.mImage.isNull() || !ContainsAlias(name))
        {
            continue;
        }
        // Loading may add entries to mStrips but must not add any to mImageCache, because a rehash
        // would break this loop. The strips are handled in a loop of their own afterwards for the
        // same reason.
        entry.mImage = LoadImageFromFile(ResolveAlias(name));
        entry.mWidth = entry.mImage.isNull() ? 0 : entry.mImage.getWidth();
        entry.mHeight = entry.mImage.isNull() ? 0 : entry.mImage.getHeight();
    }
    for (auto& [name, entry] : mStrips)
    {
        if (ContainsAlias(name))
        {
            // Only the path is renewed; the frames are decoded again when they are next requested.
            entry.mPath = ResolveAlias(name);
            entry.mFrames.clear();
        }
    }
    // Comes last, because JUCE can release a replaced picture only after the caches above have let
    // go of it.
    juce::ImageCache::releaseUnusedImages();
}

// Folders are ignored in the comparison, so forgetting "a/knob.png" also drops "b/knob.png" and
// the unexpanded "__SIZE__/knob.png".
void KestavoImageManager::ForgetImage(std::string_view path)
{
    const std::string_view element = LastPathElement(path);
    std::erase_if(mImageCache,
                  [element](const auto& item) { return LastPathElement(item.first) == element; });
}

// Invalidates references handed out by GetCachedImage and GetImageFromStrip. Aliases and folders
// remain, so names still resolve afterwards, and JUCE's own image cache is not emptied, so a later
// load may still be served from it.
void KestavoImageManager::Clear()
{
    mTotalLoadMicroseconds = 0;
    mImageCache.clear();
    mStrips.clear();
    CaseChecker::Clear();
}

// Stops at the first visible pixel, so only a fully transparent image costs a complete scan.
// Images without an alpha channel read as opaque and give false at once.
bool IsFullyTransparent(const juce::Image& image)
{
    if (image.isNull())
    {
        return true;
    }
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int x = 0; x < data.width; ++x)
    {
        for (int y = 0; y < data.height; ++y)
        {
            if (data.getPixelColour(x, y).getAlpha() != 0)
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
