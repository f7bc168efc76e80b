#include "Preferences.h"

#include "PathTools.h"

#include <algorithm>
#include <cstring>

namespace Kestavo
{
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

void Preferences::SetFilePath(const std::string& basePath)
{
    mFilePath = GetFolderOfPath(basePath) + "/tmp/plugin.pref.xml";
}
} // namespace Kestavo
