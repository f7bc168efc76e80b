/*
 * Holds preference values in memory and moves them to and from an XML file. Setters change only
 * the containers; nothing reaches the disk before Save, which rebuilds the whole document from
 * them. Load reads into a separate set of containers and takes it over only after the last entry,
 * so a failure part way leaves no mixture. The file guard links the two: Load reports whether the
 * file was readable, and Save asks the guard before it writes. A path has to be set before either
 * can succeed.
 */
#include "Params/Preferences.h"

#include "Base64.h"
#include "CLog.h"
#include "PathTools.h"
#include "Resources.h"
#include "StringTools.h"
#include "math/FloatToString.h"
#include "xml_tools.h"

#include <cstdio>
#include <cstring>

namespace Kestavo
{
namespace
{
constexpr const char* kPreferencesCategory = "gui";
// The category of data entries keeps its trailing blank: log configurations name it so.
constexpr const char* kDataCategory = "Preferences ";

// The size is passed along because rapidxml strings need not end in a zero byte.
std::string_view ValueOf(const XmlAttribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

// Six decimals are kept, so finer differences between values do not survive a save and a load.
std::string FloatText(float value)
{
    return FormatFixed(static_cast<double>(value), 6);
}

/** The containers of one file, filled by a read and taken over only when the read succeeds. */
struct PreferenceValues
{
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> data;
    std::map<std::string, float> guiValues;
    std::map<std::string, std::string> guiStrings;
};

// Copies names and values into strings of its own, so the result stays valid once the XML document
// is gone.
void ReadEntries(const XmlNode* root, PreferenceValues& values)
{
    for (const XmlNode* node = root->first_node(); node != nullptr; node = node->next_sibling())
    {
        if (node->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string name = GetRequiredAttribute(node, "name");
        // Float and data entries can share the element name "param", so the attribute tells them
        // apart. It is tested first because a data entry has no "value" to require.
        if (const XmlAttribute* data = FindAttribute(node, "data"))
        {
            std::vector<uint8_t> bytes;
            if (!DecodeBase64(ValueOf(data), bytes))
            {
                CLog::Log(kDataCategory, LogLevel::Error,
                          " Error while reading preference (bad data for data pref ", name, ")");
            }
            values.data.emplace_back(name, std::move(bytes));
            continue;
        }
        const std::string text = GetRequiredAttribute(node, "value");
        const std::string_view element(node->name(), node->name_size());
        // An element with another name is skipped without an error. When a name repeats, the last
        // "gui" or "guiStr" wins, whereas repeated "param" entries are all kept and lookups find
        // the first.
        if (element == "guiStr")
        {
            values.guiStrings[name] = text;
        }
        else if (element == "param")
        {
            values.floats.emplace_back(name, static_cast<float>(ParseLeadingDouble(text)));
        }
        else if (element == "gui")
        {
            values.guiValues[name] = static_cast<float>(ParseLeadingDouble(text));
        }
    }
}
} // namespace

// The linear search keeps entries in insertion order, which is also the order Save writes them in.
void Preferences::SetFloatValue(const std::string& name, float value)
{
    for (auto& [entryName, entryValue] : mFloatValues)
    {
        if (entryName == name)
        {
            entryValue = value;
            return;
        }
    }
    mFloatValues.emplace_back(name, value);
}

void Preferences::SetDataValue(const std::string& name, const void* bytes, size_t count)
{
    // The bytes are copied before the old entry is replaced, so the source may be that entry's own
    // storage.
    std::vector<uint8_t> data(count, 0);
    if (bytes != nullptr && count > 0)
    {
        std::memcpy(data.data(), bytes, count);
    }
    for (auto& [entryName, entryData] : mDataValues)
    {
        if (entryName == name)
        {
            entryData = std::move(data);
            return;
        }
    }
    mDataValues.emplace_back(name, std::move(data));
}

std::optional<float> Preferences::GetFloatValue(std::string_view name) const
{
    for (const auto& [entryName, entryValue] : mFloatValues)
    {
        if (entryName == name)
        {
            return entryValue;
        }
    }
    return std::nullopt;
}

// The pointer leads into the container: a later SetDataValue or Load can invalidate it, so it
// should not be kept.
const std::vector<uint8_t>* Preferences::GetDataValue(std::string_view name) const
{
    for (const auto& [entryName, entryData] : mDataValues)
    {
        if (entryName == name)
        {
            return &entryData;
        }
    }
    return nullptr;
}

std::optional<float> Preferences::GetGuiValue(const std::string& key) const
{
    const auto found = mGuiValues.find(key);
    return found != mGuiValues.end() ? std::optional<float>(found->second) : std::nullopt;
}

std::optional<std::string> Preferences::GetGuiString(const std::string& key) const
{
    const auto found = mGuiStrings.find(key);
    return found != mGuiStrings.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

void Preferences::SetFilePath(const std::string& basePath)
{
    mFilePath = GetFolderOfPath(basePath) + "/tmp/" + kFileName;
}

void Preferences::SetUserFolder(const std::string& folder)
{
    std::string trimmed = folder;
    // Trailing separators go, so "/data//" gives "/data/tmp/plugin.pref.xml". The size test keeps
    // back() away from an empty string and leaves a lone separator alone.
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
    {
        trimmed.pop_back();
    }
    mFilePath = trimmed + "/tmp/" + kFileName;
}

// When no folder is known, the path set earlier stays in force.
bool Preferences::UseUserDataFolder()
{
    const std::string folder = Resources::GetInstance().GetUserDataFolder();
    if (folder.empty())
    {
        return false;
    }
    SetUserFolder(folder);
    return true;
}

bool Preferences::Load()
{
    // Cleared before anything can fail, so that each early return below leaves the defaults in
    // effect instead of values from an earlier load.
    mGuiStrings.clear();
    mFloatValues.clear();
    mGuiValues.clear();
    mDataValues.clear();

    // Opened only to tell a missing file from an unreadable one. A missing file is normal on a
    // first start: it gets a notice and is not marked as damaged.
    std::FILE* file = mFilePath.empty() ? nullptr : std::fopen(mFilePath.c_str(), "rb");
    if (file == nullptr)
    {
        CLog::Log(kPreferencesCategory, LogLevel::Notice, " xml pref file not found : ", mFilePath);
        return false;
    }
    std::fclose(file);

    PreferenceValues values;
    try
    {
        XmlDoc document;
        std::string buffer;
        const XmlNode* root = nullptr;
        if (ParseXmlFile(mFilePath, document, buffer))
        {
            root = document.first_node("rootnode");
        }
        if (root == nullptr)
        {
            CLog::Log(kPreferencesCategory, LogLevel::Error,
                      " Error on opening preferences XML file : ", mFilePath);
            // The mark makes the guard deal with the unreadable file before a later Save replaces
            // it.
            mFileGuard.MarkDamaged(mFilePath);
            return false;
        }
        ReadEntries(root, values);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPreferencesCategory, LogLevel::Error, "[XML] Error on parse preferences file ",
                  mFilePath, " : ", error.what());
        mFileGuard.MarkDamaged(mFilePath);
        return false;
    }
    catch (...)
    {
        CLog::Log(kPreferencesCategory, LogLevel::Error, "[XML] Error on parse preferences file ",
                  mFilePath);
        mFileGuard.MarkDamaged(mFilePath);
        return false;
    }
    // Reached only after a complete read, so a mark left by an earlier failed attempt no longer
    // applies.
    mFileGuard.ClearDamaged(mFilePath);
    mFloatValues = std::move(values.floats);
    mDataValues = std::move(values.data);
    mGuiValues = std::move(values.guiValues);
    mGuiStrings = std::move(values.guiStrings);
    return true;
}

// Writes just what the containers hold. Entries on disk that were not loaded first are lost,
// because the file is replaced and not merged.
bool Preferences::Save()
{
    try
    {
        XmlDoc document;
        XmlNode* root = CreateXmlDocument(&document);
        if (root == nullptr)
        {
            CLog::Log(kPreferencesCategory, LogLevel::Error, " Error on opening XML document.");
            return false;
        }
        const auto append = [&](std::string_view element, const std::string& name,
                                std::string_view attribute, std::string_view value)
        {
            XmlNode* node = AppendXmlChildNode(document, element, root);
            AppendXmlAttribute(document, node, "name", name);
            AppendXmlAttribute(document, node, attribute, value);
        };
        for (const auto& [name, value] : mFloatValues)
        {
            append("param", name, "value", FloatText(value));
        }
        for (const auto& [key, value] : mGuiValues)
        {
            append("gui", key, "value", FloatText(value));
        }
        for (const auto& [key, text] : mGuiStrings)
        {
            append("guiStr", key, "value", text);
        }
        for (const auto& [name, bytes] : mDataValues)
        {
            // Same element as a float, but with "data" in place of "value", which is what
            // ReadEntries looks for.
            append("param", name, "data", EncodeBase64(bytes.data(), bytes.size()));
        }
        // The order matters: the guard must have prepared the path before the file is written, and
        // if it refuses, the write is not tried.
        if (mFilePath.empty() || !mFileGuard.PrepareWrite(mFilePath, kPreferencesCategory) ||
            !SaveXmlDocument(mFilePath, &document))
        {
            CLog::Log(kPreferencesCategory, LogLevel::Error, " Failed to save preferences on file ",
                      mFilePath);
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPreferencesCategory, LogLevel::Error, "[XML] Error on write preferences file ",
                  mFilePath, " : ", error.what());
    }
    catch (...)
    {
        CLog::Log(kPreferencesCategory, LogLevel::Error, "[XML] Error on write preferences file ",
                  mFilePath);
    }
    // Both handlers end up here, so an exception is reported to the caller as a failed save and
    // does not leave this method.
    return false;
}
} // namespace Kestavo
