#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestavo
{
// The user's preference values: named floats and named data entries, kept in the preferences
// file. Parameters marked "savedinpreffile" store their values here by name. @thread message
class Preferences
{
public:
    // Replaces the float of the entry with that name, or appends (name, value).
    void SetFloatValue(const std::string& name, float value);

    // Replaces the bytes of the data entry with that name, or appends it (count zero bytes when
    // bytes is null).
    void SetDataValue(const std::string& name, const void* bytes, size_t count);

    std::optional<float> GetFloatValue(std::string_view name) const;
    const std::vector<uint8_t>* GetDataValue(std::string_view name) const;

    // The preferences file becomes the folder that contains basePath followed by
    // "/tmp/plugin.pref.xml".
    void SetFilePath(const std::string& basePath);

    const std::string& GetFilePath() const { return mFilePath; }

    const std::vector<std::pair<std::string, float>>& GetFloatValues() const
    {
        return mFloatValues;
    }

    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& GetDataValues() const
    {
        return mDataValues;
    }

private:
    std::vector<std::pair<std::string, float>> mFloatValues;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> mDataValues;
    std::string mFilePath;
};
} // namespace Kestavo
