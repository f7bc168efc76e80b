/*
 * Holds one dlopen handle and the text of the last failure. LoadLib fills the handle, GetSymbol
 * looks names up in it, and Free closes it and resets both members. A separate function pins
 * modules that are already in the process.
 */
#include "DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <vector>

namespace Kestavo
{
DynamicLibrary::~DynamicLibrary()
{
    Free();
}

bool DynamicLibrary::LoadLib(const char* path)
{
    if (path == nullptr || path[0] == '\0')
    {
        mLastError = "empty library path";
        return false;
    }
    // Drops error text left by an earlier call, so that what dlerror() gives after a failure
    // belongs to this dlopen.
    dlerror();
    mHandle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (mHandle == nullptr)
    {
        const char* error = dlerror();
        mLastError = error != nullptr ? error : "dlopen failed";
        return false;
    }
    mLastError.clear();
    return true;
}

void DynamicLibrary::Free()
{
    if (mHandle != nullptr)
    {
        dlclose(mHandle);
        mHandle = nullptr;
    }
    mLastError.clear();
}

void* DynamicLibrary::GetSymbol(const char* name)
{
    if (mHandle == nullptr)
    {
        mLastError = "no library loaded";
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(mHandle, name);
    if (symbol == nullptr)
    {
        const char* error = dlerror();
        mLastError = error != nullptr ? error : std::string("symbol not found: ") + name;
    }
    return symbol;
}

void KeepLoadedLibrariesResident(const std::function<bool(const std::string&)>& mayUnload)
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found)
        {
            // The main program is listed with an empty name and is skipped.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
            {
                static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    for (const std::string& name : names)
    {
        if (!mayUnload(name))
        {
            // RTLD_NOLOAD loads nothing: it finds a module that is still resident, and
            // RTLD_NODELETE marks that one.
            dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
}
} // namespace Kestavo
