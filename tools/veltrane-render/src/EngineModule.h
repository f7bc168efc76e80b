#pragma once
// Loads a DSP module through its GetProcessorFactory export and creates one processor, driving
// its set-up the way the plug-in's processor host does.

#include "KestavoProcessorContract.h"

#include <cstdint>
#include <string>

namespace Veltrane::Render
{

class EngineModule
{
public:
    EngineModule() = default;
    ~EngineModule();

    EngineModule(const EngineModule&) = delete;
    EngineModule& operator=(const EngineModule&) = delete;

    // dlopen, factory, processor, Init, parameter infos, block size, sample rate.
    bool Open(const std::string& path, float sampleRate, std::string& error);

    Kestavo::Processor::IProcessor_V5& Processor() { return *mProcessor; }

    // Engine index of a parameter name, -1 when the engine has no such parameter.
    int FindParameter(const std::string& name);

    // The number of discrete values of an engine parameter, 0 for a continuous one.
    int StepCount(int index);

    // The module built beside this executable (build/<preset>/modules/veltraneProcessor.so).
    static std::string DefaultPath();

private:
    class Handler : public Kestavo::Processor::IProcessorHandler
    {
    public:
        void LogMessage(const char* text, std::int32_t level) override;

        void DumpData(const void*, std::size_t) override {}
    };

    void Close();

    void* mLibrary = nullptr;
    Kestavo::Processor::IProcessorFactory* mFactory = nullptr;
    Kestavo::Processor::IProcessor_V5* mProcessor = nullptr;
    Handler mHandler;
};

} // namespace Veltrane::Render
