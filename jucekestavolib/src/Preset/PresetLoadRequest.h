#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** One preset load asked of a PresetLoader; copied by value. */
struct PresetLoadRequest
{
    /** Full path of the preset file (UTF-8). */
    std::string mPath;
    /** Set: the preset file is a stand-in (the undo history's temporary copy of a preset), and
        the loaded preset becomes current under this path instead of mPath; empty: the place its
        own identity names. */
    std::optional<std::string> mCurrentPath;
    /** 0: the whole preset; 1 and 2: that part of a multi preset. */
    std::int32_t mPart = 0;
    /** Carried unchanged into the loader's current request. */
    std::int32_t mOption = 0;
    /** Options handed to PresetData::ReadPresetFile. */
    std::int32_t mReadMode = 1;
    /** After a synchronous load the preset manager's listeners hear of it. */
    bool mNotify = false;
    /** Non-zero: loaded on the loader's worker thread into the alternate parameter set. */
    std::int32_t mAsync = 0;
};
} // namespace Kestavo::JuceKestavoLib
