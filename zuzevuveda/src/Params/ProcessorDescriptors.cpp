/*
 * Registers the processors in the order they are added and finds them by name, index or main mark.
 * A failed lookup logs an error and returns the shared default descriptor, so callers always get a
 * valid reference.
 */
#include "Params/ProcessorDescriptors.h"

#include "Params/ParamLog.h"

#include <sstream>

namespace Kestavo
{
bool ProcessorDescriptors::AddDescriptor(const std::string& libraryPath,
                                         const std::string& instanceName, bool isMain)
{
    if (libraryPath.empty() || instanceName.empty())
    {
        KESTAVO_PARAM_LOG("description", LogLevel::Error, "empty id or type of descriptor");
        return false;
    }
    ProcessorDescriptor descriptor;
    descriptor.mLibraryPath = libraryPath;
    descriptor.mInstanceName = instanceName;
    // Taken before the append, so the first descriptor gets 0 and mIndex matches the position
    // GetByIndex expects.
    descriptor.mIndex = static_cast<int32_t>(mDescriptors.size());
    descriptor.mIsMain = isMain;
    // Appending to a deque leaves references to its elements valid; a vector could move them.
    // Names are not checked for duplicates, so a second descriptor of the same name is stored but
    // FindByName keeps returning the first.
    mDescriptors.push_back(std::move(descriptor));
    return true;
}

const ProcessorDescriptor& ProcessorDescriptors::FindByName(std::string_view instanceName) const
{
    for (const auto& descriptor : mDescriptors)
    {
        if (descriptor.mInstanceName == instanceName)
        {
            return descriptor;
        }
    }
    KESTAVO_PARAM_LOG("description", LogLevel::Error,
                      "ProcessorDescriptors: processor not found: ", instanceName);
    // The default has an empty name, which AddDescriptor refuses, so it cannot be mistaken for a
    // registered processor.
    return mDefault;
}

const ProcessorDescriptor& ProcessorDescriptors::GetByIndex(int32_t index) const
{
    if (index >= 0 && static_cast<size_t>(index) < mDescriptors.size())
    {
        return mDescriptors[static_cast<size_t>(index)];
    }
    KESTAVO_PARAM_LOG("description", LogLevel::Error, "parameter not found");
    return mDefault;
}

const ProcessorDescriptor& ProcessorDescriptors::GetMainProcessor() const
{
    for (const auto& descriptor : mDescriptors)
    {
        if (descriptor.mIsMain)
        {
            return descriptor;
        }
    }
    KESTAVO_PARAM_LOG("description", LogLevel::Error,
                      "ProcessorDescriptors: main processor not found.");
    return mDefault;
}

std::string ProcessorDescriptors::LogDescriptors() const
{
    std::ostringstream text;
    // The classic locale keeps digit grouping out of the numbers: 1000 is never printed as
    // "1,000".
    text.imbue(std::locale::classic());
    for (size_t i = 0; i < mDescriptors.size(); ++i)
    {
        const auto& descriptor = mDescriptors[i];
        text << "ProcessorDescriptor idx" << i << " Type:" << descriptor.mLibraryPath
             << " Name:" << descriptor.mInstanceName << " Id:" << descriptor.mIndex << "\n";
    }
    return text.str();
}
} // namespace Kestavo
