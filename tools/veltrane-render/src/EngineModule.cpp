/*
 * Loads a processor module with dlopen, asks its exported function for a factory, and brings one
 * processor up to a given sample rate. Open runs these stages in a fixed order, and a stage that
 * fails fills in error and unwinds through Close. Processor, FindParameter and StepCount
 * dereference the processor unchecked, so they are for use after Open has returned true.
 */
#include "EngineModule.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace Veltrane::Render
{

using namespace Kestavo::Processor;

EngineModule::~EngineModule()
{
    Close();
}

// Level 2 prints as error and 1 as warning; any other value, negative ones included, prints as
// notice.
void EngineModule::Handler::LogMessage(const char* text, std::int32_t level)
{
    std::fprintf(stderr, "engine (%s): %s\n",
                 level == 2 ? "error" : (level == 1 ? "warning" : "notice"), text);
}

// The order matters: the code of the processor and the factory lives in the library, so both must
// be gone before dlclose unmaps it. Each pointer is reset to null, which makes a second call
// harmless; Open and the destructor both rely on that.
void EngineModule::Close()
{
    if (mProcessor != nullptr)
    {
        mProcessor->Terminate();
        delete mProcessor;
        mProcessor = nullptr;
    }
    if (mFactory != nullptr)
    {
        delete mFactory;
        mFactory = nullptr;
    }
    if (mLibrary != nullptr)
    {
        dlclose(mLibrary);
        mLibrary = nullptr;
    }
}

std::string EngineModule::DefaultPath()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
    {
        return {};
    }
    // For an executable at build/x/bin/tool this tries build/x/modules first, then build/x/bin.
    // When neither holds the file the result is empty, which Open turns into its "no engine module
    // found" message.
    for (const auto& candidate :
         {exe.parent_path().parent_path() / "modules" / "veltraneProcessor.so",
          exe.parent_path() / "veltraneProcessor.so"})
    {
        if (std::filesystem::exists(candidate, ec))
        {
            return candidate.string();
        }
    }
    return {};
}

bool EngineModule::Open(const std::string& path, float sampleRate, std::string& error)
{
    Close();
    if (path.empty())
    {
        error = "no engine module found; pass --engine PATH";
        return false;
    }
    // A bare name would make dlopen search the library path: always load the named file.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // RTLD_NOW makes an unresolved symbol fail here rather than at some later call, and RTLD_LOCAL
    // keeps the module's symbols out of the lookup for libraries loaded afterwards.
    mLibrary = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mLibrary == nullptr)
    {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown error");
        return false;
    }
    auto getFactory =
        reinterpret_cast<GetProcessorFactoryFunction>(dlsym(mLibrary, kGetProcessorFactoryName));
    if (getFactory == nullptr)
    {
        error = path + " has no " + kGetProcessorFactoryName;
        Close();
        return false;
    }
    mFactory = getFactory();
    if (mFactory == nullptr || mFactory->GetInterfaceVersion() < 5)
    {
        error = path + ": no factory of interface version 5";
        Close();
        return false;
    }
    // The cast has no run-time check; the interface version test above is what justifies treating
    // the object as an IProcessor_V5.
    mProcessor = static_cast<IProcessor_V5*>(mFactory->CreateProcessor());
    if (mProcessor == nullptr || !mProcessor->Init(&mHandler, nullptr, 0))
    {
        error = path + ": the processor did not initialise";
        Close();
        return false;
    }
    const std::uint32_t blockSize = mProcessor->GetBlockSize(sampleRate);
    if (blockSize != 32)
    {
        error = path + ": unexpected block size " + std::to_string(blockSize);
        Close();
        return false;
    }
    if (!mProcessor->SetSampleRate(&sampleRate))
    {
        error = path + ": the sample rate was refused";
        Close();
        return false;
    }
    return true;
}

// Returns the position in the engine's list, not the id the engine reports. The comparison is
// exact and the first match wins.
int EngineModule::FindParameter(const std::string& name)
{
    const int count = mProcessor->GetParameterCount();
    for (int i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        std::int32_t id = 0;
        if (mProcessor->GetParameterIdAndInfo(static_cast<std::uint32_t>(i), &id, &info) &&
            name == info.mName)
        {
            return i;
        }
    }
    return -1;
}

// The index is tested before the cast to unsigned, so the -1 of FindParameter can be passed
// straight in and yields 0.
int EngineModule::StepCount(int index)
{
    ParameterInfo info{};
    std::int32_t id = 0;
    return index >= 0 &&
                   mProcessor->GetParameterIdAndInfo(static_cast<std::uint32_t>(index), &id, &info)
               ? std::max(info.mStepCount, 0)
               : 0;
}

} // namespace Veltrane::Render
