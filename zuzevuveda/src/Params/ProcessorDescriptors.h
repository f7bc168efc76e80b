#pragma once

#include "CSingleton.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace Kestavo
{
// One DSP processor named by the instrument description.
struct ProcessorDescriptor
{
    std::string mLibraryPath;  // path of the DSP module ("Type" in the dump)
    std::string mInstanceName; // the name parameters give in "processor_instance"
    int32_t mIndex = -1;       // position in the register
    bool mIsMain = false;
};

// The process-wide register of the description's processors. Filled while the first description
// of the process is read; lookups take no lock afterwards. Descriptors are never removed, so
// references returned stay valid.
class ProcessorDescriptors : public CSingleton<ProcessorDescriptors>
{
public:
    // Appends a descriptor when both strings are non-empty; otherwise logs and returns false.
    bool AddDescriptor(const std::string& libraryPath, const std::string& instanceName,
                       bool isMain);

    // The first descriptor of that instance name (exact); the default descriptor (logged)
    // otherwise. Callers test the result's name.
    const ProcessorDescriptor& FindByName(std::string_view instanceName) const;

    // The descriptor at 0 <= index < count; the default descriptor (logged) otherwise.
    const ProcessorDescriptor& GetByIndex(int32_t index) const;

    // The first descriptor marked main; the default descriptor (logged) otherwise.
    const ProcessorDescriptor& GetMainProcessor() const;

    // One line per descriptor: "ProcessorDescriptor idx<i> Type:<path> Name:<name> Id:<index>\n".
    std::string LogDescriptors() const;

    size_t GetCount() const { return mDescriptors.size(); }

    const ProcessorDescriptor& GetDefaultDescriptor() const { return mDefault; }

private:
    friend class CSingleton<ProcessorDescriptors>;
    ProcessorDescriptors() = default;

    std::deque<ProcessorDescriptor> mDescriptors;
    ProcessorDescriptor mDefault;
};
} // namespace Kestavo
