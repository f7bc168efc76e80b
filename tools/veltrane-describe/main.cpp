// veltrane-describe: loads an instrument description as the plug-in does and prints the
// descriptors it yields, or the error that refused it.
//
//     veltrane-describe description.xml [--dump parameters.xml] [--verbose] [--host-params]
//
// --host-params prints, instead of the descriptors, what a host sees of each host-exposed
// parameter: "host <index>", title, default normalized value and the default's text, tab-separated.
//
// Exit status 0 when the description loads, 1 when it is refused, 2 for a bad command line.

#include "CLog.h"
#include "ContentLoader.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "Params/Utf16Text.h"
#include "Params/VstParam.h"
#include "Params/WriteParametersXml.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <locale>
#include <string>

namespace
{
// The plug-in's own instrument.
constexpr int32_t kInstrumentId = 12;

// Writes log messages to the standard error stream as they come.
class StderrSink : public Kestavo::ILogMessageSink
{
public:
    explicit StderrSink(LogLevel minLevel)
        : mMinLevel(minLevel)
    {
    }

    void OnLogMessage(std::string_view category, LogLevel level, std::string_view text) override
    {
        if (level >= mMinLevel)
        {
            std::cerr << "[" << category << "] " << Kestavo::CLog::LevelName(level) << ": " << text
                      << "\n";
        }
    }

private:
    LogLevel mMinLevel;
};

void PrintUsage()
{
    std::cerr << "usage: veltrane-describe <description.xml> [--dump <out.xml>] [--verbose] "
                 "[--host-params]\n";
}

std::string DescribeDefault(const Kestavo::ParameterDescriptors& d)
{
    if (d.mDefaultValue.IsData())
    {
        return std::to_string(d.mDefaultValue.GetSize()) + " bytes";
    }
    std::ostringstream text;
    text.imbue(std::locale::classic());
    const float value = d.mDefaultValue.GetFloat();
    text << value;
    if (d.mIsList && d.GetItemList().GetCount() > 0)
    {
        const size_t count = d.GetItemList().GetCount();
        const size_t item =
            count == 1 ? 0 : static_cast<size_t>(value * static_cast<float>(count - 1) + 0.5f);
        if (item < count)
        {
            text << " (" << d.GetItemList().mTexts[item] << ")";
        }
    }
    else
    {
        text << " (" << d.mapping.FormatValue(d.mapping.FromNormalized(value), 0) << " " << d.unit
             << ")";
    }
    return text.str();
}

void PrintDescriptor(const std::string& id, const Kestavo::ParameterDescriptors& d)
{
    std::cout << id << "  " << d.name << "  \"" << d.display_name << "\"";
    if (!d.processor_paramname.empty() &&
        d.mTransmission != Kestavo::ParamTransmission::NotTransmitted)
    {
        std::cout << "  engine=" << d.processor_paramname;
    }
    if (!d.parent_group_name.empty() || !d.group_name.empty())
    {
        std::cout << "  group=" << d.parent_group_name << "/" << d.group_name;
    }
    if (d.mIsList)
    {
        std::cout << "  items=" << d.GetItemList().GetCount();
    }
    else if (d.mDefaultValue.IsFloat())
    {
        std::cout << "  range=" << d.mapping.GetMin() << ".." << d.mapping.GetMax();
    }
    std::cout << "  default=" << DescribeDefault(d) << "  flags=" << d.mVstFlags << "/"
              << d.mFlags.to_ulong() << "\n";
}

/** What a host sees of each host-exposed parameter, through the plug-in's parameter objects. */
void PrintHostParameters(const Kestavo::InstrumentParamDesc& set)
{
    uint32_t index = 0;
    for (const Kestavo::ParameterDescriptors& d : set.GetVstDescriptors())
    {
        const Steinberg::IPtr<Kestavo::VstParam> parameter(
            new Kestavo::VstParam(d, index, d.mVstFlags, nullptr), false);
        const Steinberg::Vst::ParameterInfo& info = parameter->getInfo();
        Steinberg::Vst::String128 text{};
        parameter->toString(info.defaultNormalizedValue, text);
        char number[32];
        std::snprintf(number, sizeof(number), "%.9g", info.defaultNormalizedValue);
        std::cout << "host " << index++ << "\t"
                  << Kestavo::Utf16ToUtf8(reinterpret_cast<const char16_t*>(info.title)) << "\t"
                  << number << "\t" << Kestavo::Utf16ToUtf8(reinterpret_cast<const char16_t*>(text))
                  << "\n";
    }
}
} // namespace

int main(int argc, char** argv)
{
    std::cout.imbue(std::locale::classic());
    std::string descriptionPath;
    std::string dumpPath;
    bool verbose = false;
    bool hostParams = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--dump" && i + 1 < argc)
        {
            dumpPath = argv[++i];
        }
        else if (argument == "--verbose")
        {
            verbose = true;
        }
        else if (argument == "--host-params")
        {
            hostParams = true;
        }
        else if (descriptionPath.empty() && !argument.empty() && argument[0] != '-')
        {
            descriptionPath = argument;
        }
        else
        {
            PrintUsage();
            return 2;
        }
    }
    if (descriptionPath.empty())
    {
        PrintUsage();
        return 2;
    }

    StderrSink sink(verbose ? LogLevel::Info : LogLevel::Error);
    Kestavo::CLog::GetInstance().SetMessageSink(&sink, verbose ? LogLevel::Info : LogLevel::Error);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(descriptionPath, error);
    Kestavo::ZuzevuvEda::ContentLoader loader(kInstrumentId, true);
    const int state = loader.Load(error ? descriptionPath : absolute.string());
    Kestavo::CLog::GetInstance().SetMessageSink(nullptr);
    if (state != Kestavo::kLoaded)
    {
        return 1;
    }

    const Kestavo::InstrumentParamDesc& set =
        Kestavo::InstrumentParamDescArray::Find(kInstrumentId);
    if (hostParams)
    {
        PrintHostParameters(set);
        return 0;
    }
    std::cout << Kestavo::ProcessorDescriptors::GetInstance().LogDescriptors();
    const auto version = set.GetDescriptionVersion();
    std::cout << "version " << int(version[0]) << "." << int(version[1]) << "." << int(version[2])
              << "\n";
    const uint32_t firstHelper = set.GetFirstMIDICCHelperVstIndex();
    std::cout << "host-exposed parameters: " << set.GetVstParamCount() << " (first MIDI CC helper "
              << firstHelper << ")\n";
    std::cout << "internal parameters: " << set.GetInternalParamCount() << "\n";
    uint32_t index = 0;
    for (const Kestavo::ParameterDescriptors& d : set.GetVstDescriptors())
    {
        if (index >= firstHelper)
        {
            break;
        }
        PrintDescriptor("vst " + std::to_string(index++), d);
    }
    index = 0;
    for (const Kestavo::ParameterDescriptors& d : set.GetInternalDescriptors())
    {
        PrintDescriptor("internal " + std::to_string(index++), d);
    }
    if (!dumpPath.empty() && !Kestavo::WriteParametersXml(dumpPath, kInstrumentId))
    {
        std::cerr << "cannot write " << dumpPath << "\n";
        return 1;
    }
    return 0;
}
