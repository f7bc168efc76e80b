#pragma once

#include "PathTools.h"
#include "Resources.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <filesystem>

namespace Kestavo::TestSupport
{
/**
 * A per-user data folder of the test's own: a temp folder named by the data root variable while
 * the object lives, then the variable as it was. The resources read the data root when they are
 * made, so they are made again for it and once more when it goes. Declare it before the members
 * that read the data folder.
 */
class ScopedDataRoot
{
public:
    ScopedDataRoot()
        : mVariable(kDataRootVariable, mFolder.Path().string())
    {
        Resources::ReleaseInstance();
    }

    ~ScopedDataRoot() { Resources::ReleaseInstance(); }

    ScopedDataRoot(const ScopedDataRoot&) = delete;
    ScopedDataRoot& operator=(const ScopedDataRoot&) = delete;

    const std::filesystem::path& Path() const { return mFolder.Path(); }

private:
    TempFolder mFolder;
    ScopedEnvironment mVariable;
};
} // namespace Kestavo::TestSupport
