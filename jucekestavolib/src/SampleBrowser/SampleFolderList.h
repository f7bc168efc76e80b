#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The user's own sample folders, kept in "folder_explorer_path.xml" of a folder (the samples
 * root): a "rootnode" element with one "folderpath" element per folder, its "path" attribute the
 * folder's full path, in the order the folders were added. A file that cannot be read as such is
 * never overwritten; writes replace the whole file through a temporary file.
 * @thread message
 */
class SampleFolderList
{
public:
    static constexpr const char* kFileName = "folder_explorer_path.xml";
    /** Larger files are refused as corrupt. */
    static constexpr size_t kMaxFileBytes = 1024 * 1024;
    /** Entries read at most; the rest are left out (logged once). */
    static constexpr size_t kMaxEntries = 1000;

    explicit SampleFolderList(std::string folder);

    /** folder + "/" + kFileName. */
    std::string GetFilePath() const;

    /** The folder paths in file order; none for a missing or unreadable file. Entries without
        "path", not valid UTF-8 or not absolute are skipped (logged). */
    std::vector<std::string> Read() const;

    /** Appends the path unless it is listed; false when nothing was written. */
    bool Add(const std::string& path) const;

    /** Removes the first entry equal to the path, then calls onRemoved (may be empty) with it;
        false when nothing was written. */
    bool Remove(const std::string& path,
                const std::function<void(const std::string&)>& onRemoved) const;

private:
    std::string mFolder;
};
} // namespace Kestavo::JuceKestavoLib
