/*
 * Keeps a fixed table of folders and supplies the path text helpers around it. Folders enter
 * through AddPath or SetSlot, and both pass them through NormalizePath, so equal folders can be
 * found by plain string comparison. An empty string marks a free slot, which GetCount and the
 * search for room rely on. NormalizePath works on the text alone, while WeaklyCanonicalPath asks
 * the disk first and then uses NormalizePath to join the existing part with the rest.
 */
#include "actions/FilePathIndexer.h"

#include "ConfinedLibraryPath.h"

#include <algorithm>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The views point into the caller's text, which must outlive them. Empty elements are kept:
// "a//b/" gives "a", "", "b", "", and an empty text gives one empty element.
std::vector<std::string_view> SplitElements(std::string_view path)
{
    std::vector<std::string_view> elements;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i)
    {
        // The end counts as a separator so that the last element is stored too; testing it first
        // keeps path[i] within the text.
        if (i == path.size() || IsSeparator(path[i]))
        {
            elements.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return elements;
}

std::string CanonicalOrEmpty(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? std::string() : canonical.string();
}
} // namespace

bool FilePathIndexer::AddPath(std::string_view folder, int32_t& slot)
{
    if (folder.size() > kMaxAddedPathBytes || GetCount() >= kCapacity)
    {
        slot = -1;
        return false;
    }
    const std::string normal = NormalizePath(folder);
    if (normal.size() <= kMaxSlotPathBytes)
    {
        // A text that normalizes to nothing, such as "a/..", matches the first free slot here, so
        // that slot is reported and stays free.
        const auto found = std::find(mSlots.begin(), mSlots.end(), normal);
        if (found != mSlots.end())
        {
            slot = static_cast<int32_t>(found - mSlots.begin());
            return true;
        }
    }
    const auto free = std::find(mSlots.begin(), mSlots.end(), std::string());
    if (free == mSlots.end())
    {
        return false;
    }
    *free = normal;
    slot = static_cast<int32_t>(free - mSlots.begin());
    return true;
}

const std::string& FilePathIndexer::GetSlot(int32_t slot) const
{
    static const std::string kNone;
    return slot >= 0 && slot < kCapacity ? mSlots[static_cast<size_t>(slot)] : kNone;
}

bool FilePathIndexer::SetSlot(int32_t slot, std::string_view folder)
{
    if (folder.size() > kMaxSlotPathBytes || slot < 0 || slot >= kCapacity)
    {
        return false;
    }
    // Duplicates are not searched for: the same folder can be put into two slots, and AddPath then
    // reports the lower one.
    mSlots[static_cast<size_t>(slot)] = folder.empty() ? std::string() : NormalizePath(folder);
    return true;
}

int32_t FilePathIndexer::GetCount() const
{
    return static_cast<int32_t>(std::count_if(mSlots.begin(), mSlots.end(),
                                              [](const std::string& s) { return !s.empty(); }));
}

std::string FilePathIndexer::StatusText(SampleStatus status)
{
    return JuceKestavoLib::StatusText(status);
}

std::string FilePathIndexer::StatusText(int32_t code)
{
    return JuceKestavoLib::StatusText(code);
}

std::string ToForwardSlashes(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string NormalizePath(std::string_view path)
{
    const bool absolute = !path.empty() && IsSeparator(path.front());
    const std::vector<std::string_view> elements = SplitElements(path);
    std::vector<std::string_view> kept;
    for (const std::string_view element : elements)
    {
        if (element.empty() || element == ".")
        {
            continue;
        }
        if (element == "..")
        {
            // ".." removes the element before it, but not an earlier "..", so "../.." keeps both.
            // At the root of an absolute path it is dropped.
            if (!kept.empty() && kept.back() != "..")
            {
                kept.pop_back();
            }
            else if (!absolute)
            {
                kept.push_back(element);
            }
            continue;
        }
        kept.push_back(element);
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (i > 0)
        {
            out += '/';
        }
        out += kept[i];
    }
    if (out.empty() && !elements.empty() && elements.front() == ".")
    {
        out = ".";
    }
    return out;
}

std::string WeaklyCanonicalPath(std::string_view path)
{
    if (path.empty())
    {
        return {};
    }
    std::string head = ToForwardSlashes(path);
    std::string tail;
    // Moves elements from head to tail until head exists. With only "/data" on disk, "/data/x/y"
    // becomes head "/data/x" and tail "y", then head "/data" and tail "x/y".
    while (!head.empty() && !PathExistsNoThrow(head))
    {
        while (head.size() > 1 && head.back() == '/')
        {
            head.pop_back();
        }
        const size_t cut = head.rfind('/');
        const std::string element = cut == std::string::npos ? head : head.substr(cut + 1);
        // A cut at position 0 keeps the "/", so "/x" falls back to the root and not to an empty,
        // relative head.
        head = cut == std::string::npos ? std::string() : head.substr(0, cut == 0 ? 1 : cut);
        tail = tail.empty() ? element : element + "/" + tail;
    }
    std::string base;
    if (!head.empty())
    {
        base = CanonicalOrEmpty(head);
        if (base.empty())
        {
            base = head;
        }
    }
    else
    {
        std::error_code error;
        base = CanonicalOrEmpty(std::filesystem::current_path(error));
        if (base.empty())
        {
            return NormalizePath(tail);
        }
    }
    return NormalizePath(tail.empty() ? base : base + "/" + tail);
}

std::filesystem::path MakeNumberedFileName(const std::filesystem::path& path, uint32_t number)
{
    // Only the last extension is split off: "a.tar.gz" with 1 gives "a.tar_1.gz". Whether that
    // name is already taken is not looked at.
    std::string name = path.stem().string();
    name += "_" + std::to_string(number) + path.extension().string();
    return path.parent_path() / name;
}

bool IsAbsolutePath(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

bool IsRegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && !error;
}

bool PathExistsNoThrow(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error) && !error;
}

bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    return ConfinedLibraryPath::IsBelow(ToForwardSlashes(folder.string()),
                                        ToForwardSlashes(path.string()));
}

std::string_view FirstPathElement(std::string_view path)
{
    // Without a "/" the whole text is returned; a leading "/" gives an empty element. The view
    // shares the caller's text.
    return path.substr(0, path.find('/'));
}
} // namespace Kestavo::ZuzevuvEda
