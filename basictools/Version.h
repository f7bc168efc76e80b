#pragma once

#include <string_view>

namespace Kestavo
{
/** A release number; a missing part is 0. */
struct Version
{
    int mMajor = 0;
    int mMinor = 0;
    int mPatch = 0;

    bool operator==(const Version&) const = default;
};

/** "2.1.3" gives 2, 1, 3; "2.1" gives 2, 1, 0; empty pieces are skipped ("1..2" is 1, 2, 0). */
Version ParseVersion(std::string_view text);

/** Whether a comes before b or equals it. */
bool IsVersionLessOrEqual(const Version& a, const Version& b);
bool IsVersionLessOrEqual(const Version& a, std::string_view b);
} // namespace Kestavo
