#include "DynamicLibrary.h"

#include <dlfcn.h>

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
} // namespace Kestavo
