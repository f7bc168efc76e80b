/*
 * Reads and edits an XML list of folder paths on disk and keeps no copy in memory: a read, an
 * addition or a removal loads the file anew and works on the parsed tree. Both edits change the
 * tree first and then print it whole through SafeFileWrite. A null document ends the operation,
 * except that Add starts a new one when the file is merely missing, so a file that cannot be
 * parsed stays as it is.
 */
#include "SampleBrowser/SampleFolderList.h"

#include "CLog.h"
#include "Preset/SafeFileWrite.h"
#include "QuotedPath.h"
#include "Utf8Text.h"
#include "xml_tools.h"

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <rapidxml/rapidxml_print.hpp>
#include <string_view>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
void LogFolderListError(const std::string& text)
{
    CLog::Log("internal", LogLevel::Error, text);
}

/** "lead, the file's name, tail", appended step by step: GCC 12 misreads the inlined chain of
    string additions as an overflow (GCC bug 105651). */
void LogFolderListError(const char* lead, const char* tail)
{
    std::string text = lead;
    text += SampleFolderList::kFileName;
    text += tail;
    LogFolderListError(text);
}

void LogFolderListCorrupt()
{
    LogFolderListError("Cannot parse ", " file. File is corupted.");
}

/** The file parsed with its declaration kept; null (logged) when it is missing, too large, does
    not parse or has no "rootnode". missing tells the first case from the others. */
std::unique_ptr<XmlDocument> LoadFolderList(const std::string& file, bool& missing, XmlNode*& root)
{
    // Both outputs are reset first, so an early return leaves root null, and missing false unless
    // the file is really absent.
    missing = false;
    root = nullptr;
    std::error_code error;
    const std::filesystem::path path(file);
    if (!std::filesystem::exists(path, error))
    {
        // exists() also answers false when the query itself fails. Only a plain "no" counts as
        // missing, because Add then creates a new file in its place.
        missing = !error;
        if (error)
        {
            LogFolderListCorrupt();
        }
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The size is checked before the read, so an oversized file is not loaded into memory.
    if (error || size > SampleFolderList::kMaxFileBytes)
    {
        LogFolderListCorrupt();
        return nullptr;
    }
    std::string text = ReadFileToString(file);
    // Checked again on the bytes read, as the file may have grown since its size was asked.
    if (text.size() > SampleFolderList::kMaxFileBytes)
    {
        LogFolderListCorrupt();
        return nullptr;
    }
    std::unique_ptr<XmlDocument> document;
    try
    {
        document = ParseXmlString(std::move(text), true);
    }
    catch (const std::exception&)
    {
        LogFolderListCorrupt();
        return nullptr;
    }
    // The root lies in the document's own memory pool, so it is valid only while the returned
    // document lives.
    root = document != nullptr ? document->mDocument.first_node("rootnode") : nullptr;
    if (root == nullptr)
    {
        LogFolderListCorrupt();
        return nullptr;
    }
    return document;
}

// A missing attribute gives nullopt while path="" gives an empty view, so the two stay distinct.
// The view points into the parsed document and must not outlive it.
std::optional<std::string_view> FolderPathOf(const XmlNode* entry)
{
    const XmlAttribute* attribute = entry->first_attribute("path");
    if (attribute == nullptr)
    {
        return std::nullopt;
    }
    return std::string_view(attribute->value(), attribute->value_size());
}

bool WriteFolderList(const std::string& file, const XmlDoc& document)
{
    std::string text;
    rapidxml::print(std::back_inserter(text), document, 0);
    std::string error;
    if (!SafeFileWrite::WriteWhole(std::filesystem::path(file), text, error))
    {
        // Two records are logged: a fixed text under "internal", then the full path and the reason
        // under "sample".
        LogFolderListError("Cannot write ", " file.");
        CLog::Log("sample", LogLevel::Error, "Writing ", QuotedPath(file), " failed: ", error);
        return false;
    }
    return true;
}
} // namespace

SampleFolderList::SampleFolderList(std::string folder)
    : mFolder(std::move(folder))
{
}

std::string SampleFolderList::GetFilePath() const
{
    return mFolder + "/" + kFileName;
}

std::vector<std::string> SampleFolderList::Read() const
{
    std::vector<std::string> paths;
    bool missing = false;
    XmlNode* root = nullptr;
    const std::unique_ptr<XmlDocument> document = LoadFolderList(GetFilePath(), missing, root);
    if (document == nullptr)
    {
        return paths;
    }
    for (const XmlNode* entry = root->first_node("folderpath"); entry != nullptr;
         entry = entry->next_sibling())
    {
        if (entry->type() != rapidxml::node_element)
        {
            continue;
        }
        // The cap counts accepted paths, not elements. Once 1000 are held, the next element logs
        // the message and ends the loop, so the message appears once however many follow.
        if (paths.size() >= kMaxEntries)
        {
            CLog::Log("sample", LogLevel::Error, QuotedPath(GetFilePath()), " lists more than ",
                      kMaxEntries, " folders: the others are left out");
            break;
        }
        const std::optional<std::string_view> path = FolderPathOf(entry);
        if (!path.has_value())
        {
            // An entry without the attribute is passed over without a log record, unlike the bad
            // paths below.
            continue;
        }
        // What is absolute depends on the platform: "/S/x" is on POSIX systems, but not on
        // Windows, where the drive is missing.
        if (!IsValidUtf8(*path) || !std::filesystem::path(std::string(*path)).is_absolute())
        {
            CLog::Log("sample", LogLevel::Warning, QuotedPath(GetFilePath()),
                      ": skipped a folder that is not an absolute UTF-8 path: ",
                      QuotedPath(std::string(*path)));
            continue;
        }
        paths.emplace_back(*path);
    }
    return paths;
}

bool SampleFolderList::Add(const std::string& path) const
{
    bool missing = false;
    XmlNode* root = nullptr;
    std::unique_ptr<XmlDocument> document = LoadFolderList(GetFilePath(), missing, root);
    if (document == nullptr)
    {
        // Null with missing false means that a file is there but could not be used, so nothing may
        // be written over it.
        if (!missing)
        {
            return false;
        }
        document = std::make_unique<XmlDocument>();
        root = CreateXmlDocument(&document->mDocument);
        if (root == nullptr)
        {
            LogFolderListError("Error on creating ", " file.");
            return false;
        }
    }
    for (const XmlNode* entry = root->first_node("folderpath"); entry != nullptr;
         entry = entry->next_sibling())
    {
        // The comparison is byte for byte, so "/x/a" and "/x/a/" are two entries. An entry without
        // the attribute is nullopt and matches no path, not even an empty one.
        if (FolderPathOf(entry) == std::optional<std::string_view>(path))
        {
            return false;
        }
    }
    XmlNode* entry = AppendXmlChildNode(document->mDocument, "folderpath", root);
    AppendXmlAttribute(document->mDocument, entry, "path", path);
    return WriteFolderList(GetFilePath(), document->mDocument);
}

bool SampleFolderList::Remove(const std::string& path,
                              const std::function<void(const std::string&)>& onRemoved) const
{
    bool missing = false;
    XmlNode* root = nullptr;
    const std::unique_ptr<XmlDocument> document = LoadFolderList(GetFilePath(), missing, root);
    if (document == nullptr)
    {
        return false;
    }
    for (XmlNode* entry = root->first_node("folderpath"); entry != nullptr;
         entry = entry->next_sibling())
    {
        if (FolderPathOf(entry) == std::optional<std::string_view>(path))
        {
            // The node is unlinked inside the loop, which is fine because the function returns
            // before the loop would ask for its sibling.
            root->remove_node(entry);
            // The callback runs before the write, so a Read made from inside it still finds the
            // path in the file.
            if (onRemoved)
            {
                onRemoved(path);
            }
            return WriteFolderList(GetFilePath(), document->mDocument);
        }
    }
    return false;
}
} // namespace Kestavo::JuceKestavoLib
