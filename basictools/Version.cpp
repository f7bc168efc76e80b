/*
 * Turns dotted text into three numbers and orders versions by them. SplitStringView cuts at the
 * points and ParseLeadingInt reads each piece, so "3b" counts as 3 and a piece without leading
 * digits as 0.
 */
#include "Version.h"

#include "CLog.h"
#include "StringTools.h"

#include <tuple>
#include <vector>

namespace Kestavo
{
Version ParseVersion(std::string_view text)
{
    Version version;
    if (text.empty())
    {
        CLog::Log("common", LogLevel::Notice, "Empty version");
        return version;
    }
    std::vector<std::string_view> pieces;
    SplitStringView(text, pieces, ".");
    if (pieces.size() > 3)
    {
        CLog::Log("common", LogLevel::Notice,
                  "Version provided with more than 3 numbers. Be careful, comparison is only "
                  "performed on the 3 first numbers");
    }
    int* parts[] = {&version.mMajor, &version.mMinor, &version.mPatch};
    for (size_t i = 0; i < pieces.size() && i < 3; ++i)
    {
        *parts[i] = ParseLeadingInt(pieces[i]);
    }
    return version;
}

bool IsVersionLessOrEqual(const Version& a, const Version& b)
{
    // The tuples compare major first, then minor, then patch, as numbers: 1.9.5 comes before
    // 1.10.0 because 9 < 10.
    return std::tie(a.mMajor, a.mMinor, a.mPatch) <= std::tie(b.mMajor, b.mMinor, b.mPatch);
}

bool IsVersionLessOrEqual(const Version& a, std::string_view b)
{
    return IsVersionLessOrEqual(a, ParseVersion(b));
}
} // namespace Kestavo
