#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** One preset of the current pack in the store's preset list. */
struct StoreResultListRow
{
    std::string mName;
    std::string mPack;
    std::string mType;
    std::string mDesigner;
    std::string mInstrument;
    /** The preset file a click on the row loads. */
    std::string mPath;
    std::int32_t mPresetKey = 0;
    /** Only an allowed row can be selected and loaded. */
    bool mAllowed = false;

    bool operator==(const StoreResultListRow&) const = default;
};
} // namespace Kestavo::JuceKestavoLib
