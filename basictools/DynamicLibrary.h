#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace Kestavo
{
/**
 * Holds one shared object loaded by path (dlopen with RTLD_NOW | RTLD_LOCAL). The owner frees an
 * earlier module before loading another through the same holder; the destructor frees it.
 * @thread message
 */
class DynamicLibrary
{
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();

    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    /** True when loaded; otherwise GetLastError() holds dlerror()'s text. */
    bool LoadLib(const char* path);

    /** Unloads the module, if any, and clears the error text. */
    void Free();

    /** The entry point of that name, or null (GetLastError() then says why). */
    void* GetSymbol(const char* name);

    /** GetSymbol cast to a function pointer type. */
    template <typename Function> Function GetFunction(const char* name)
    {
        return reinterpret_cast<Function>(GetSymbol(name));
    }

    /**
     * The export of that name as a callable; throws std::runtime_error("Could not locate the
     * function " + name + "\n") when the module lacks it.
     */
    template <typename Function> Function GetFunctionOrThrow(const char* name)
    {
        const Function function = GetFunction<Function>(name);
        if (function == nullptr)
        {
            throw std::runtime_error(std::string("Could not locate the function ") + name + "\n");
        }
        return function;
    }

    void* GetHandle() const { return mHandle; }

    const std::string& GetLastError() const { return mLastError; }

private:
    void* mHandle = nullptr;
    std::string mLastError;
};

/**
 * Keeps every shared object now loaded in the process loaded for good (RTLD_NODELETE), but those
 * whose path `mayUnload` accepts. Unloading a module would otherwise unload what only it brought
 * (X11, the OpenGL driver, fontconfig) and take their static data along: the leak check would
 * then count what they keep as lost, and could name none of their functions.
 * @thread any
 */
void KeepLoadedLibrariesResident(const std::function<bool(const std::string&)>& mayUnload);
} // namespace Kestavo
