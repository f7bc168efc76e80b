// veltrane-describe: loads an instrument description as the plug-in does and prints the
// descriptors it yields, or the error that refused it.
//
//     veltrane-describe description.xml [--dump parameters.xml] [--actions actions.xml]
//                       [--verbose] [--host-params] [--default-preset preset]
//
// --host-params prints, instead of the descriptors, what a host sees of each host-exposed
// parameter: "host <index>", title, default normalized value and the default's text, tab-separated.
//
// --default-preset writes the factory default preset: every parameter a preset or the state keeps,
// at its default, as the preset "Default" of the factory bank "Factory" (data/presets holds the
// one the plug-in ships; a test keeps the two equal).
//
// With --actions the actions file is then read against the description, as the plug-in reads it
// for its own slot, and the actions it creates are printed per container.
//
// Exit status 0 when the description (and the actions file) loads, 1 when it is refused, 2 for a
// bad command line.

#include "CLog.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "Params/Utf16Text.h"
#include "Params/VstParam.h"
#include "Params/WriteParametersXml.h"
#include "Preset/PresetData.h"
#include "RegularFile.h"
#include "Vocabulary/ProductTable.h"
#include "actions/ActionsFileReader.h"
#include "actions/CustomablePresetParam.h"
#include "actions/DiscreteParamSwapper.h"
#include "actions/LocalPresetReseter.h"
#include "actions/ModMatrixManager.h"
#include "actions/ParamForcer.h"
#include "actions/ParamInfoModifier.h"
#include "actions/ParamReseter.h"
#include "actions/ParamReseterOnLoad.h"
#include "actions/ParamSplitter.h"
#include "actions/ProxyParam.h"
#include "actions/StandaloneActionController.h"
#include "actions/XMLDataLoader.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

namespace
{
// The plug-in's own instrument.
constexpr int32_t kInstrumentId = 12;

// Writes log messages to the standard error stream as they come.
class StderrSink : public Kestavo::ILogMessageSink
{
public:
    // Messages below minLevel are dropped. main passes the same level to CLog::SetMessageSink, so
    // the two limits have to be changed together.
    explicit StderrSink(LogLevel minLevel)
        : mMinLevel(minLevel)
    {
    }

    void OnLogMessage(std::string_view category, LogLevel level, std::string_view text) override
    {
        // The comparison relies on the LogLevel values rising with severity: with a minimum of
        // Error, a message at Info is not printed.
        if (level >= mMinLevel)
        {
            std::cerr << "[" << category << "] " << Kestavo::CLog::LevelName(level) << ": " << text
                      << "\n";
        }
    }

private:
    LogLevel mMinLevel;
};

// The caller picks the stream: --help writes to standard output and exits 0, while a bad command
// line writes to standard error and exits 2, which keeps usage text out of piped results.
void PrintUsage(std::ostream& out)
{
    out << "usage: veltrane-describe <description.xml> [--dump <out.xml>] "
           "[--actions <actions.xml>] [--verbose] [--host-params] "
           "[--default-preset <preset>]\n"
           "       veltrane-describe --help\n";
}

// Formats a default for reading: a byte count for data, otherwise the normalized value followed in
// brackets by the list item or the mapped value with its unit.
std::string DescribeDefault(const Kestavo::ParameterDescriptors& d)
{
    if (d.mDefaultValue.IsData())
    {
        return std::to_string(d.mDefaultValue.GetSize()) + " bytes";
    }
    std::ostringstream text;
    // A new string stream takes the global locale, not the one main gives std::cout, so it is set
    // here again to keep a point as the decimal mark and no digit grouping.
    text.imbue(std::locale::classic());
    const float value = d.mDefaultValue.GetFloat();
    text << value;
    // A list without items has no text to look up, so it takes the other branch and is formatted
    // through its mapping.
    if (d.mIsList && d.GetItemList().GetCount() > 0)
    {
        const size_t count = d.GetItemList().GetCount();
        // Items are spread evenly over 0..1 and the value is rounded to the nearest one. With 5
        // items, 0.75 gives 0.75 * 4 + 0.5 = 3.5, cut to item 3, and 1.0 gives 4.5, cut to item 4,
        // the last.
        const size_t item =
            count == 1 ? 0 : static_cast<size_t>(value * static_cast<float>(count - 1) + 0.5f);
        // Keeps a default above 1 from reading past the texts: 1.2 with 5 items gives 5.3, so item
        // 5, and the number is then printed without a text.
        if (item < count)
        {
            text << " (" << d.GetItemList().mTexts[item] << ")";
        }
    }
    else
    {
        // The mapping works on plain values, so the normalized default is converted first;
        // printing it directly would show a figure in 0..1 next to the unit.
        text << " (" << d.mapping.FormatValue(d.mapping.FromNormalized(value), 0) << " " << d.unit
             << ")";
    }
    return text.str();
}

void PrintDescriptor(const std::string& id, const Kestavo::ParameterDescriptors& d)
{
    std::cout << id << "  " << d.name << "  \"" << d.display_name << "\"";
    // An engine name may be set on a parameter that is not transmitted; it is left out then, so
    // "engine=" marks just the parameters that are both named and transmitted.
    if (!d.processor_paramname.empty() &&
        d.mTransmission != Kestavo::ParamTransmission::NotTransmitted)
    {
        std::cout << "  engine=" << d.processor_paramname;
    }
    if (!d.parent_group_name.empty() || !d.group_name.empty())
    {
        std::cout << "  group=" << d.parent_group_name << "/" << d.group_name;
    }
    // A list shows its item count and a float its mapped range. A data default that is not a list
    // shows neither, as it has no numeric range to print.
    if (d.mIsList)
    {
        std::cout << "  items=" << d.GetItemList().GetCount();
    }
    else if (d.mDefaultValue.IsFloat())
    {
        std::cout << "  range=" << d.mapping.GetMin() << ".." << d.mapping.GetMax();
    }
    // The two numbers are separate flag sets: the flags handed to VstParam for the host come
    // first, then the description's own mFlags as one integer.
    std::cout << "  default=" << DescribeDefault(d) << "  flags=" << d.mVstFlags << "/"
              << d.mFlags.to_ulong() << "\n";
}

/** What a host sees of each host-exposed parameter, through the plug-in's parameter objects. */
void PrintHostParameters(const Kestavo::InstrumentParamDesc& set)
{
    uint32_t index = 0;
    for (const Kestavo::ParameterDescriptors& d : set.GetVstDescriptors())
    {
        // The false tells IPtr not to add a reference: it takes over the one the new object starts
        // with, so the parameter is released at the end of each pass. With true it would leak.
        const Steinberg::IPtr<Kestavo::VstParam> parameter(
            new Kestavo::VstParam(d, index, d.mVstFlags, nullptr), false);
        const Steinberg::Vst::ParameterInfo& info = parameter->getInfo();
        // Zero-filled, so the buffer is a terminated empty string before toString writes to it.
        Steinberg::Vst::String128 text{};
        parameter->toString(info.defaultNormalizedValue, text);
        char number[32];
        // Nine significant digits are enough to tell any two float values apart, so a small change
        // of a default shows in the output. The longest result, with sign and exponent, fits well
        // within 32 characters.
        std::snprintf(number, sizeof(number), "%.9g", info.defaultNormalizedValue);
        // The index is raised only here, after the parameter object was built with it, so the
        // printed number and the object's index agree.
        std::cout << "host " << index++ << "\t"
                  << Kestavo::Utf16ToUtf8(reinterpret_cast<const char16_t*>(info.title)) << "\t"
                  << number << "\t" << Kestavo::Utf16ToUtf8(reinterpret_cast<const char16_t*>(text))
                  << "\n";
    }
}

// The kind of an action and what it acts on.
std::string DescribeAction(const Kestavo::ZuzevuvEda::IParamAction& action,
                           const Kestavo::ZuzevuvEda::StandaloneActionController& controller)
{
    using namespace Kestavo::ZuzevuvEda;
    const auto name = [&](Kestavo::ParamId id) { return controller.GetParamDescriptor(id).name; };
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // The first cast that succeeds decides the text. A type derived from another one in this chain
    // must be tested before its base, or it would be reported as the base.
    if (const auto* reseter = dynamic_cast<const ParamReseter*>(&action))
    {
        text << "param_reseter items=" << reseter->GetItems().size();
        for (const auto& item : reseter->GetItems())
        {
            // The number after each item's name is its float values plus its data values: 3 floats
            // and 1 data block print as 4.
            text << " [" << item.mName << ": " << item.mFloats.size() + item.mData.size() << "]";
        }
        text << " all="
             << reseter->GetAllItems().mFloats.size() + reseter->GetAllItems().mData.size();
    }
    else if (const auto* onLoad = dynamic_cast<const ParamReseterOnLoad*>(&action))
    {
        text << "param_reseter_onload param=" << name(onLoad->GetParamId());
    }
    else if (const auto* forcer = dynamic_cast<const ParamForcer*>(&action))
    {
        text << "param_forcer val=" << forcer->GetForcedValue()
             << " params=" << forcer->GetParamIds().size();
    }
    else if (dynamic_cast<const ProxyParam*>(&action) != nullptr)
    {
        text << "proxy_param";
    }
    else if (dynamic_cast<const CustomablePresetParam*>(&action) != nullptr)
    {
        text << "customablepresetparam";
    }
    else if (dynamic_cast<const DiscreteParamSwapper*>(&action) != nullptr)
    {
        text << "discrete_param_swapper";
    }
    else if (const auto* loader = dynamic_cast<const XMLDataLoader*>(&action))
    {
        text << "xml_data_loader files=" << loader->GetItemFiles().size();
    }
    else if (const auto* splitter = dynamic_cast<const ParamSplitter*>(&action))
    {
        text << "param_splitter cases=" << splitter->GetCases().size();
    }
    else if (const auto* modifier = dynamic_cast<const ParamInfoModifier*>(&action))
    {
        text << "param_info_modifier entries=" << modifier->GetEntries().size();
    }
    else if (dynamic_cast<const LocalPresetReseter*>(&action) != nullptr)
    {
        text << "local_preset_reseter";
    }
    else if (const auto* matrix = dynamic_cast<const ModMatrixManager*>(&action))
    {
        text << "modmatrixmanager cells=" << matrix->GetCellAmounts().size();
    }
    else
    {
        // Reached by an action that matches none of the casts above; a new action type prints this
        // until it gets a branch of its own.
        text << "custom action";
    }
    text << " (watches " << action.GetRegistrationCount() << ")";
    return text.str();
}

// Reads the actions file into slot 0 and prints what it created; false when it was refused.
bool DescribeActions(const std::string& path)
{
    using namespace Kestavo::ZuzevuvEda;
    StandaloneActionController controller;
    // The slot needs its instrument before the file is read against it. The set comes from
    // InstrumentParamDescArray, so main must have loaded the description before calling this.
    controller.SetSlotInstrument(0, &Kestavo::InstrumentParamDescArray::Find(kInstrumentId),
                                 kInstrumentId);
    // Declared after the controller and therefore destroyed before it, so the controller is still
    // there while the actions, locks and limiters are torn down.
    ActionSlotContainers containers;
    PolyLimiterTable limiters;
    try
    {
        // The reader fills containers and limiters in place. Printing starts only after it
        // returns, so a refused file leaves nothing on standard output.
        ActionsFileReader(controller).ReadActionsFile({0, containers, limiters}, path);
    }
    catch (const std::exception&)
    {
        // The reader logged the reason.
        return false;
    }
    std::cout << "actions of slot 0\n";
    std::cout << "  action list: " << containers.mActions.size() << "\n";
    for (const auto& action : containers.mActions)
    {
        std::cout << "    " << DescribeAction(*action, controller) << "\n";
    }
    std::cout << "  lock list: " << containers.mLocks.size() << "\n";
    for (const auto& lock : containers.mLocks)
    {
        std::cout << "    preset_parameters_lock lock="
                  << controller.GetParamDescriptor(lock->GetLockId()).name << " (watches "
                  << lock->GetRegistrationCount() << ")\n";
    }
    std::cout << "  linked list: " << containers.mLinked.size() << "\n";
    for (const auto& linked : containers.mLinked)
    {
        std::cout << "    param_linked members=" << linked->GetMembers().size() << "\n";
    }
    // The engine cache is optional, and its absence is printed explicitly.
    if (containers.mEngineCache)
    {
        const EngineCache& cache = *containers.mEngineCache;
        std::cout << "  engine cache: max_count=" << cache.GetTotalMaxCount()
                  << " transition=" << static_cast<int>(cache.GetTransitionKind())
                  << " wait_for_async_load=" << cache.GetWaitForAsyncLoad() << "\n";
        for (const auto& [processor, entry] : cache.GetEntries())
        {
            std::cout << "    processor " << processor << " min_count=" << entry.mLowerCount
                      << " max_count=" << entry.mUpperCount << "\n";
        }
    }
    else
    {
        std::cout << "  engine cache: none\n";
    }
    // The whole table is walked, not just slot 0, and the slots without a limiter are skipped.
    for (size_t slot = 0; slot < limiters.size(); ++slot)
    {
        if (!limiters[slot])
        {
            continue;
        }
        std::cout << "  poly limiter of slot " << slot << "\n";
        for (const auto& [product, limits] : limiters[slot]->GetLimits())
        {
            // Each product has a pair of limit sets, printed as first/second: "max_voices=8/4"
            // means 8 in the first set and 4 in the second.
            std::cout << "    " << Kestavo::JuceKestavoLib::GetInstrumentName(product, true)
                      << ": max_voices=" << limits.first.mMaxVoices << "/"
                      << limits.second.mMaxVoices << " budget=" << limits.first.mBudget << "/"
                      << limits.second.mBudget << " max_allowed_cpu=" << limits.first.mMaxAllowedCpu
                      << "/" << limits.second.mMaxAllowedCpu << "\n";
        }
    }
    return true;
}

/** The description's defaults as a preset: what a plug-in with no saved state plays. */
bool WriteDefaultPreset(const Kestavo::InstrumentParamDesc& set, const std::string& path)
{
    Kestavo::JuceKestavoLib::PresetData preset;
    preset.id.name = "Default";
    preset.id.pack = "Factory";
    preset.id.isFactory = true;
    preset.id.instrumentId = kInstrumentId;
    preset.id.soundDesigner = "Kestavo";
    // This is the set's generated version, not the description version that main prints in its
    // listing.
    preset.id.instrumentVersion = set.GetGeneratedVersion();
    preset.id.comment = "Every parameter at the instrument description's default.";
    // Generic, so that one body serves whatever collection type each of the two getters returns.
    const auto add = [&](const auto& descriptors)
    {
        for (const Kestavo::ParameterDescriptors& d : descriptors)
        {
            // One of the two flags is enough to keep a parameter; it is left out only when it has
            // neither.
            if (!d.HasFlag(Kestavo::ParamFlag::savedinstate) &&
                !d.HasFlag(Kestavo::ParamFlag::savedinpreset))
            {
                continue;
            }
            if (d.mDefaultValue.IsFloat())
            {
                preset.parameters[d.name] = d.mDefaultValue.GetFloat();
            }
            else
            {
                // Pointer and size are both passed, so zero bytes inside the data are kept; a copy
                // made from the pointer alone would end at the first one.
                preset.stringParameters[d.name].assign(
                    reinterpret_cast<const char*>(d.mDefaultValue.GetData()),
                    d.mDefaultValue.GetSize());
            }
        }
    };
    // Host-exposed and internal parameters go into the same two maps, keyed by name and not by
    // index.
    add(set.GetVstDescriptors());
    add(set.GetInternalDescriptors());
    return Kestavo::JuceKestavoLib::PresetData::WritePresetFile(path, preset);
}
} // namespace

int main(int argc, char** argv)
{
    std::cout.imbue(std::locale::classic());
    std::string descriptionPath;
    std::string dumpPath;
    std::string actionsPath;
    bool verbose = false;
    bool hostParams = false;
    std::string defaultPresetPath;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
        {
            PrintUsage(std::cout);
            return 0;
        }
        // An option that needs a value matches only if another argument follows. A trailing
        // "--dump" falls through every branch, is no path because of its dash, and ends in the
        // usage error.
        if (argument == "--dump" && i + 1 < argc)
        {
            dumpPath = argv[++i];
        }
        else if (argument == "--actions" && i + 1 < argc)
        {
            actionsPath = argv[++i];
        }
        else if (argument == "--default-preset" && i + 1 < argc)
        {
            defaultPresetPath = argv[++i];
        }
        else if (argument == "--verbose")
        {
            verbose = true;
        }
        else if (argument == "--host-params")
        {
            // A mode switch only; which mode wins when several are given is settled by the order
            // of the checks after loading.
            hostParams = true;
        }
        else if (descriptionPath.empty() && !argument.empty() && argument[0] != '-')
        {
            // Only the first argument without a leading dash becomes the description; a second one
            // finds descriptionPath set and is a usage error.
            descriptionPath = argument;
        }
        else
        {
            PrintUsage(std::cerr);
            return 2;
        }
    }
    if (descriptionPath.empty())
    {
        PrintUsage(std::cerr);
        return 2;
    }

    // The loader would report any of these as a document without "rootnode".
    const Kestavo::RegularFileStatus status = Kestavo::CheckRegularFile(descriptionPath);
    if (status != Kestavo::RegularFileStatus::Ok)
    {
        std::cerr << "veltrane-describe: " << Kestavo::DescribeFileStatus(status, descriptionPath)
                  << "\n";
        return 1;
    }

    StderrSink sink(verbose ? LogLevel::Info : LogLevel::Error);
    // CLog keeps a pointer to this local object, so every return from here on must first reset the
    // sink to null.
    Kestavo::CLog::GetInstance().SetMessageSink(&sink, verbose ? LogLevel::Info : LogLevel::Error);
    std::error_code error;
    // The overload with an error code does not throw; if the path cannot be resolved, the loader
    // gets it as it was typed.
    const std::filesystem::path absolute = std::filesystem::absolute(descriptionPath, error);
    Kestavo::ZuzevuvEda::ContentLoader loader(kInstrumentId, true, Kestavo::HostType::Unknown);
    // The result is not taken from the loader: after a successful load, the set is fetched through
    // InstrumentParamDescArray::Find with the same id.
    const int state = loader.Load(error ? descriptionPath : absolute.string());
    if (state != Kestavo::kLoaded)
    {
        Kestavo::CLog::GetInstance().SetMessageSink(nullptr);
        return 1;
    }
    if (!actionsPath.empty())
    {
        // Runs while the sink is still attached, as the reader's log message is the only account
        // of why a file was refused.
        const bool read = DescribeActions(actionsPath);
        Kestavo::CLog::GetInstance().SetMessageSink(nullptr);
        return read ? 0 : 1;
    }
    Kestavo::CLog::GetInstance().SetMessageSink(nullptr);

    const Kestavo::InstrumentParamDesc& set =
        Kestavo::InstrumentParamDescArray::Find(kInstrumentId);
    // The modes exclude one another, in the order --actions, --host-params, --default-preset, then
    // the listing. The first one given returns, so --dump takes effect only with the listing.
    if (hostParams)
    {
        PrintHostParameters(set);
        return 0;
    }
    if (!defaultPresetPath.empty())
    {
        if (!WriteDefaultPreset(set, defaultPresetPath))
        {
            std::cerr << "cannot write " << defaultPresetPath << "\n";
            return 1;
        }
        return 0;
    }
    std::cout << Kestavo::ProcessorDescriptors::GetInstance().LogDescriptors();
    const auto version = set.GetDescriptionVersion();
    // The casts make the parts print as numbers even where the element type is a character-sized
    // integer, which the stream would print as a character.
    std::cout << "version " << int(version[0]) << "." << int(version[1]) << "." << int(version[2])
              << "\n";
    const uint32_t firstHelper = set.GetFirstMIDICCHelperVstIndex();
    std::cout << "host-exposed parameters: " << set.GetVstParamCount() << " (first MIDI CC helper "
              << firstHelper << ")\n";
    std::cout << "internal parameters: " << set.GetInternalParamCount() << "\n";
    uint32_t index = 0;
    for (const Kestavo::ParameterDescriptors& d : set.GetVstDescriptors())
    {
        // The MIDI CC helpers are part of the count printed above but are not listed. With a first
        // helper at 3, the listing shows vst 0 to vst 2; --host-params has no such stop.
        if (index >= firstHelper)
        {
            break;
        }
        PrintDescriptor("vst " + std::to_string(index++), d);
    }
    // Internal parameters are numbered from 0 again, so an index means something only together
    // with its "vst" or "internal" prefix.
    index = 0;
    for (const Kestavo::ParameterDescriptors& d : set.GetInternalDescriptors())
    {
        PrintDescriptor("internal " + std::to_string(index++), d);
    }
    // Written last, so when the dump fails the listing is already on standard output and the
    // failure shows in the exit status and on standard error.
    if (!dumpPath.empty() && !Kestavo::WriteParametersXml(dumpPath, kInstrumentId))
    {
        std::cerr << "cannot write " << dumpPath << "\n";
        return 1;
    }
    return 0;
}
