/*
 * Turns the path of a DSP module into its factories in stages: check the path and the file, load
 * the library, look up the two exports, call them, then log the strings the main factory reports.
 * A stage that fails logs and returns an empty pair, so later stages can rely on the earlier ones.
 * The library belongs to the caller's holder, not to the returned pair, and a failure after
 * loading does not unload it.
 */
#include "KestavoProcessor/LoadProcessorFactories.h"

#include "CLog.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
using Processor::GetProcessorFactoryFunction;
using Processor::IProcessorFactory;

namespace
{
constexpr std::string_view kFactoriesCategory = "process";

std::string_view FactoryText(const char (&text)[256])
{
    // The length is bounded by the array, so a text that fills all 256 characters without a
    // terminator still ends there. The view points into the array and copies nothing.
    return std::string_view(text, strnlen(text, sizeof(text)));
}
} // namespace

ProcessorFactoryPair LoadProcessorFactories(const std::string& path, DynamicLibrary& holder)
{
    // Factories of the previous module must not outlive it: the caller destroyed them already.
    holder.Free();
    try
    {
        CLog::Log(kFactoriesCategory, LogLevel::Notice, "Loading PlugIn ", path, "...");

        // A relative path would be resolved against the current folder (or the library search
        // path for a bare name): only the absolute path the description gives is loaded.
        const bool absolute = std::filesystem::path(path).is_absolute();
        // Opening the file first gives a missing or unreadable file its own error line, apart from
        // a library that exists but does not load. The temporary stream closes before the load.
        if (!absolute || !std::ifstream(path, std::ios::binary).is_open())
        {
            CLog::Log(kFactoriesCategory, LogLevel::Error, "Library not found - Path = ", path);
            return {};
        }
        if (!holder.LoadLib(path.c_str()))
        {
            CLog::Log(kFactoriesCategory, LogLevel::Error, "Library not loaded - Path = ", path,
                      " Error : ", holder.GetLastError());
            return {};
        }
        CLog::Log(kFactoriesCategory, LogLevel::Info, "Loaded.");

        const auto getPreProcessorFactory =
            holder.GetFunction<GetProcessorFactoryFunction>(Processor::kGetPreProcessorFactoryName);
        const auto getProcessorFactory =
            holder.GetFunction<GetProcessorFactoryFunction>(Processor::kGetProcessorFactoryName);
        if (getProcessorFactory == nullptr)
        {
            CLog::Log(kFactoriesCategory, LogLevel::Error,
                      "Factory Create Error : ", holder.GetLastError());
            return {};
        }
        CLog::Log(kFactoriesCategory, LogLevel::Info, "Factory Create Ptr found.");

        ProcessorFactoryPair pair;
        // This export is optional: without it the pointer stays null and loading goes on.
        if (getPreProcessorFactory != nullptr)
        {
            pair.mPreProcessorFactory.reset(getPreProcessorFactory());
        }
        pair.mProcessorFactory.reset(getProcessorFactory());
        if (pair.mProcessorFactory == nullptr)
        {
            CLog::Log(kFactoriesCategory, LogLevel::Error, "ERROR : Factory could not be created");
            // The module is still loaded in the holder here, so that destructor's code is still
            // there to run.
            return {}; // destroys the pre-processor factory through its destructor
        }

        const auto& strings = Processor::GetFactoryStrings(*pair.mProcessorFactory);
        CLog::Log(kFactoriesCategory, LogLevel::Info, "Factory loaded");
        CLog::Log(kFactoriesCategory, LogLevel::Info,
                  " -- Version : ", FactoryText(strings.mInterfaceVersion));
        CLog::Log(kFactoriesCategory, LogLevel::Info,
                  " -- Vendor  : ", FactoryText(strings.mVendor));
        CLog::Log(kFactoriesCategory, LogLevel::Info,
                  " -- Name    : ", FactoryText(strings.mProcessorName));
        return pair;
    }
    catch (...)
    {
        // Also reached when a factory function throws; the pair's destructor has by then released
        // whatever was created.
        CLog::Log(kFactoriesCategory, LogLevel::Error, "ERROR : exception caught");
        return {};
    }
}
} // namespace Kestavo::ZuzevuvEda
