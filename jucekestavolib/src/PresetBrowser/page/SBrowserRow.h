#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** One row of the preset result lists as the browser fills it: column 0 shows the name, column 1
    the type text and every further column the third text. A default row is inert (no name). */
struct SBrowserRow
{
    std::string mName;
    std::string mTypeText;
    std::string mThirdText;
    bool mTwoPartMulti = false;
    bool mLiked = false;
    bool mFeatured = false;
    /** False: the row shows greyed and clicks on it do not load it. */
    bool mAvailable = true;

    std::string GetCellText(int32_t column) const
    {
        if (column < 0)
        {
            return {};
        }
        return column == 0 ? mName : column == 1 ? mTypeText : mThirdText;
    }

    bool operator==(const SBrowserRow&) const = default;
};
} // namespace Kestavo::JuceKestavoLib
