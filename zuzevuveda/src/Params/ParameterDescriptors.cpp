/*
 * Sets the flags a new descriptor starts with and keeps its versioned entries sorted.
 */
#include "Params/ParameterDescriptors.h"

#include <algorithm>

namespace Kestavo
{
ParameterDescriptors::ParameterDescriptors()
{
    SetFlag(ParamFlag::savedinstate);
    SetFlag(ParamFlag::savedinpreset);
    SetFlag(ParamFlag::midiassignable);
}

void ParameterDescriptors::AddVersionedEntry(VersionedEntry entry)
{
    // Arrays compare element by element, so {1, 10, 0} goes after {1, 9, 5}; equal versions keep
    // their insertion order.
    const auto position = std::upper_bound(
        mVersionedEntries.begin(), mVersionedEntries.end(), entry.mVersion,
        [](const ParamVersion& version, const VersionedEntry& e) { return version < e.mVersion; });
    mVersionedEntries.insert(position, std::move(entry));
}
} // namespace Kestavo
