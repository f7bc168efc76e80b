// veltrane-preset: prints a preset file, or writes one from name=value pairs.
//
//   veltrane-preset dump [--upgrade] FILE
//   veltrane-preset write FILE [--from BASE] [--description XML] [@member=value ...]
//                   [$name=text ...] [Parameter=value ...]
//   veltrane-preset bundle OUT.zip PRESET_FILE ...
//   veltrane-preset library-bench DIR [--presets N] [--banks M] [--types T] [--from BASE]
//   veltrane-preset --help (also after a command)
//
// `dump` reads a regular file, or standard input named /dev/stdin; with --upgrade it prints the
// preset as the plug-in loads it, its types and characteristics brought up to date. `bundle`
// exports preset files as a preset bundle, as the plug-in's export does. `library-bench` makes a
// library of N presets (5000) in M banks (50) of T types (5, at most 13) below the fresh folder
// DIR, each with the values of BASE when given, and prints the catalogue's timings
// (LibraryBench.h).
// `write` takes the name from the file name and the pack from its folder (the working folder for
// a bare file name) unless @name or @pack says otherwise, and refuses a pack or name that cannot
// be a folder or file name of the library; the instrument is this one (12). With --from it starts
// from the values, texts and identity of the preset file BASE (name and pack still from FILE)
// instead of an empty preset. Parameter and $text names must be parameters of the instrument
// description (the shipped one, or --description XML): an unknown name is refused. A word that
// begins with "--" is an option, never a file name. Members: @name @pack @instrumentId
// @soundDesigner @legacyType @type @subtype @artist @comment @note @instrumentVersion
// @variationIndex @mode @saveTime @isFactory @isFavorite, @legacyCharacteristics as words
// separated by commas, and @characteristics as groups separated by semicolons, each a group name,
// a colon and its words separated by commas ("Styles:Warm,Airy;Genres:Cinematic"). Numbers are read
// and printed in the C locale. Exit status: 0 done (or the usage asked for), 1 failed, 2 usage.
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "LibraryBench.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/PresetBundle.h"
#include "Preset/PresetData.h"
#include "RegularFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;

namespace
{
constexpr std::int32_t kInstrumentId = 12;

const char* const kUsage =
    "usage: veltrane-preset dump [--upgrade] FILE\n"
    "       veltrane-preset write FILE [--from BASE] [--description XML] [@member=value] "
    "[$name=text] [Param=value]\n"
    "       veltrane-preset bundle OUT.zip PRESET_FILE...\n"
    "       veltrane-preset library-bench DIR [--presets N] [--banks M] [--types T] "
    "[--from BASE]\n"
    "       veltrane-preset --help\n";

/** The usage on standard error: the command line was wrong. */
int Usage()
{
    std::cerr << kUsage;
    return 2;
}

/** The usage on standard output: it was asked for. */
int Help()
{
    std::cout << kUsage;
    return 0;
}

bool IsOption(const std::string& word)
{
    return word.size() >= 2 && word.compare(0, 2, "--") == 0;
}

bool IsHelp(const std::string& word)
{
    return word == "--help" || word == "-h";
}

std::string FormatFloat(float value)
{
    char buffer[48];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 8);
    return std::string(buffer, result.ptr);
}

/** Printable text: bytes outside printable ASCII as \xHH, backslash doubled. */
std::string Printable(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            out += static_cast<char>(c);
        else
        {
            char hex[5];
            std::snprintf(hex, sizeof(hex), "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

void PrintIdentity(const PresetDataId& id, const std::string& indent)
{
    std::cout << indent << "name: " << Printable(id.name) << "\n"
              << indent << "pack: " << Printable(id.pack) << "\n"
              << indent << "instrumentId: " << id.instrumentId << "\n"
              << indent << "soundDesigner: " << Printable(id.soundDesigner) << "\n"
              << indent << "legacyType: " << Printable(id.legacyType) << "\n"
              << indent << "type: " << Printable(id.type) << "\n"
              << indent << "subtype: " << Printable(id.subtype) << "\n"
              << indent << "artist: " << Printable(id.artist) << "\n"
              << indent << "isFactory: " << id.isFactory << "\n"
              << indent << "isFavorite: " << id.isFavorite << "\n"
              << indent << "comment: " << Printable(id.comment) << "\n"
              << indent << "saveTime: " << id.saveTime << "\n"
              << indent << "instrumentVersion: " << Printable(id.instrumentVersion) << "\n"
              << indent << "variationIndex: " << id.variationIndex << "\n"
              << indent << "mode: " << id.mode << "\n";
    std::cout << indent << "legacyCharacteristics:";
    for (const std::string& word : id.legacyCharacteristics)
        std::cout << " \"" << Printable(word) << "\"";
    std::cout << "\n";
    for (const auto& [group, words] : id.characteristics)
    {
        std::cout << indent << "characteristics " << Printable(group) << ":";
        for (const std::string& word : words)
            std::cout << " \"" << Printable(word) << "\"";
        std::cout << "\n";
    }
    for (const auto& [key, value] : id.metadata)
        std::cout << indent << "metadata " << Printable(key) << ": " << Printable(value) << "\n";
}

/** Writes the reader's logged errors to the standard error stream: they say why a preset was
    refused. */
class ErrorsToStderr : public Kestavo::ILogMessageSink
{
public:
    ErrorsToStderr() { Kestavo::CLog::GetInstance().SetMessageSink(this, LogLevel::Error); }

    ~ErrorsToStderr() override { Kestavo::CLog::GetInstance().SetMessageSink(nullptr); }

    ErrorsToStderr(const ErrorsToStderr&) = delete;
    ErrorsToStderr& operator=(const ErrorsToStderr&) = delete;

    void OnLogMessage(std::string_view, LogLevel level, std::string_view text) override
    {
        if (level >= LogLevel::Error)
            std::cerr << "veltrane-preset: " << text << "\n";
    }
};

int Dump(const std::filesystem::path& path, bool upgrade)
{
    // A regular file, or standard input named /dev/stdin; a FIFO is refused without waiting.
    std::string bytes;
    const Kestavo::RegularFileStatus status =
        Kestavo::ReadToolInput(path.string(), bytes, PresetData::kMaxPresetFileBytes);
    if (status != Kestavo::RegularFileStatus::Ok)
    {
        std::cerr << "veltrane-preset: "
                  << Kestavo::DescribeFileStatus(status, path.string(),
                                                 PresetData::kMaxPresetFileBytes)
                  << "\n";
        return 1;
    }
    PresetData preset;
    bool read = false;
    {
        ErrorsToStderr errors;
        read = PresetData::ReadPresetBytes(
            bytes, path, preset, upgrade ? static_cast<int>(PresetData::eRead_UpdateDerived) : 0);
    }
    if (!read)
    {
        std::cerr << "veltrane-preset: cannot read a preset from " << path << "\n";
        return 1;
    }
    PrintIdentity(preset.id, "");
    for (std::size_t i = 0; i < preset.children.size(); ++i)
    {
        std::cout << "child " << i + 1 << ":\n";
        PrintIdentity(preset.children[i], "  ");
    }
    for (const auto& [name, value] : preset.parameters)
        std::cout << "param " << Printable(name) << " = " << FormatFloat(value) << "\n";
    for (const auto& [name, value] : preset.stringParameters)
        std::cout << "string " << Printable(name) << " = " << Printable(value) << "\n";
    return 0;
}

template <typename Integer> bool ParseInteger(const std::string& text, Integer& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseBool(const std::string& text, bool& value)
{
    if (text == "1" || text == "true")
        value = true;
    else if (text == "0" || text == "false")
        value = false;
    else
        return false;
    return true;
}

/** The non-empty pieces of a text between separators. */
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    for (std::size_t start = 0; start <= text.size();)
    {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool SetMember(PresetDataId& id, const std::string& member, const std::string& value)
{
    const std::map<std::string, std::string*> texts = {
        {"name", &id.name},
        {"pack", &id.pack},
        {"soundDesigner", &id.soundDesigner},
        {"legacyType", &id.legacyType},
        {"type", &id.type},
        {"subtype", &id.subtype},
        {"artist", &id.artist},
        {"comment", &id.comment},
        {"note", &id.note},
        {"instrumentVersion", &id.instrumentVersion}};
    if (const auto text = texts.find(member); text != texts.end())
    {
        *text->second = value;
        return true;
    }
    if (member == "instrumentId")
        return ParseInteger(value, id.instrumentId);
    if (member == "legacyCharacteristics")
    {
        id.legacyCharacteristics.clear();
        for (std::size_t start = 0; start <= value.size();)
        {
            const std::size_t comma = std::min(value.find(',', start), value.size());
            if (comma > start)
                id.legacyCharacteristics.push_back(value.substr(start, comma - start));
            start = comma + 1;
        }
        return true;
    }
    if (member == "characteristics")
    {
        id.characteristics.clear();
        for (const std::string& group : Split(value, ';'))
        {
            const std::size_t colon = group.find(':');
            if (colon == std::string::npos || colon == 0)
                return false;
            std::vector<std::string>& words = id.characteristics[group.substr(0, colon)];
            words = Split(group.substr(colon + 1), ',');
        }
        return true;
    }
    if (member == "variationIndex")
        return ParseInteger(value, id.variationIndex);
    if (member == "mode")
        return ParseInteger(value, id.mode);
    if (member == "saveTime")
        return ParseInteger(value, id.saveTime);
    if (member == "isFactory")
        return ParseBool(value, id.isFactory);
    if (member == "isFavorite")
        return ParseBool(value, id.isFavorite);
    return false;
}

/** The names of the parameters of the instrument description at `path`; false (its errors
    written to standard error) when it does not load. */
bool ReadParameterNames(const std::string& path, std::set<std::string>& names)
{
    {
        ErrorsToStderr errors;
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        Kestavo::ZuzevuvEda::ContentLoader loader(kInstrumentId, true, Kestavo::HostType::Unknown);
        if (loader.Load(error ? path : absolute.string()) != Kestavo::kLoaded)
        {
            std::cerr << "veltrane-preset: cannot read the instrument description \"" << path
                      << "\"\n";
            return false;
        }
    }
    const Kestavo::InstrumentParamDesc& set =
        Kestavo::InstrumentParamDescArray::Find(kInstrumentId);
    for (const Kestavo::ParameterDescriptors& d : set.GetVstDescriptors())
        names.insert(d.name);
    for (const Kestavo::ParameterDescriptors& d : set.GetInternalDescriptors())
        names.insert(d.name);
    return true;
}

int Write(const std::filesystem::path& path, int argc, char** argv)
{
    PresetData preset;
    std::string description = VELTRANE_DEFAULT_DESCRIPTION;
    std::vector<std::string> pairs;
    for (int i = 0; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (IsHelp(word))
            return Help();
        if (!IsOption(word))
        {
            pairs.push_back(word);
            continue;
        }
        if ((word != "--from" && word != "--description") || i + 1 >= argc)
        {
            std::cerr << "veltrane-preset: unknown option or missing argument \"" << word << "\"\n";
            return Usage();
        }
        const std::string argument = argv[++i];
        if (word == "--description")
        {
            description = argument;
        }
        else if (!PresetData::ReadPresetFile(argument, preset, 0))
        {
            std::cerr << "veltrane-preset: cannot read a preset from \"" << argument << "\"\n";
            return 1;
        }
    }
    std::set<std::string> known;
    if (!ReadParameterNames(description, known))
        return 1;
    // The bank is the folder the file lies in, also for a bare file name (the working folder).
    std::error_code failed;
    const std::filesystem::path absolute =
        std::filesystem::absolute(path, failed).lexically_normal();
    preset.id.name = path.filename().string();
    preset.id.pack = (failed ? path : absolute).parent_path().filename().string();
    preset.id.instrumentId = kInstrumentId;
    for (const std::string& pair : pairs)
    {
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0)
        {
            std::cerr << "veltrane-preset: expected name=value, got \"" << pair << "\"\n";
            return 2;
        }
        const std::string key = pair.substr(0, equals);
        const std::string value = pair.substr(equals + 1);
        if (key[0] == '@')
        {
            if (!SetMember(preset.id, key.substr(1), value))
            {
                std::cerr << "veltrane-preset: bad member or value \"" << pair << "\"\n";
                return 2;
            }
            continue;
        }
        const std::string name = key[0] == '$' ? key.substr(1) : key;
        if (known.count(name) == 0)
        {
            std::cerr << "veltrane-preset: the instrument has no parameter \"" << name << "\"\n";
            return 2;
        }
        if (key[0] == '$')
        {
            preset.stringParameters[name] = value;
            continue;
        }
        float number = 0.0f;
        const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
        if (result.ec != std::errc() || result.ptr != value.data() + value.size() ||
            !std::isfinite(number))
        {
            std::cerr << "veltrane-preset: \"" << value << "\" is not a number\n";
            return 2;
        }
        preset.parameters[name] = number;
    }
    // What the plug-in and `bundle` refuse to place is refused here, before anything is written.
    if (!Kestavo::IsSafePathComponent(preset.id.pack))
    {
        std::cerr << "veltrane-preset: no bank for " << path
                  << ": its folder gives none that can be a folder name; say it with @pack=NAME\n";
        return 2;
    }
    if (!Kestavo::IsSafePathComponent(preset.id.name))
    {
        std::cerr << "veltrane-preset: \"" << preset.id.name
                  << "\" cannot be a preset's file name; say the name with @name=NAME\n";
        return 2;
    }
    if (!PresetData::WritePresetFile(path, preset))
    {
        std::cerr << "veltrane-preset: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}

int Bundle(const std::filesystem::path& zipPath, int argc, char** argv)
{
    std::vector<PresetData> presets;
    ErrorsToStderr errors;
    for (int i = 0; i < argc; ++i)
    {
        PresetData preset;
        if (!PresetData::ReadPresetFile(argv[i], preset, 0))
        {
            std::cerr << "veltrane-preset: cannot read a preset from \"" << argv[i] << "\"\n";
            return 1;
        }
        presets.push_back(std::move(preset));
    }
    const ExportResult result = Export(zipPath, presets, nullptr);
    if (!result.success)
    {
        std::cerr << "veltrane-preset: " << result.message << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (IsHelp(argv[i]))
            return Help();
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    // The first argument of every command names a file or a folder: an option there is a
    // mistake, never a name.
    if (IsOption(argv[2]) && !(command == "dump" && std::string(argv[2]) == "--upgrade"))
    {
        std::cerr << "veltrane-preset: \"" << argv[2] << "\" is an option, not a file name\n";
        return Usage();
    }
    try
    {
        if (command == "dump" && argc == 3)
            return Dump(argv[2], false);
        if (command == "dump" && argc == 4 && std::string(argv[2]) == "--upgrade")
            return Dump(argv[3], true);
        if (command == "write")
            return Write(argv[2], argc - 3, argv + 3);
        if (command == "bundle" && argc > 3)
            return Bundle(argv[2], argc - 3, argv + 3);
        if (command == "library-bench")
        {
            LibraryBenchOptions options;
            options.root = argv[2];
            for (int i = 3; i + 1 < argc; i += 2)
            {
                const std::string option = argv[i];
                if (option == "--from")
                {
                    options.from = argv[i + 1];
                    continue;
                }
                const int value = std::stoi(argv[i + 1]);
                if (option == "--types" && value >= 1 && value <= 13)
                {
                    options.types = value;
                    continue;
                }
                if (value <= 0 || (option != "--presets" && option != "--banks"))
                    return Usage();
                (option == "--presets" ? options.presets : options.banks) = value;
            }
            if (argc % 2 == 0)
                return Usage();
            return RunLibraryBench(options);
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << "veltrane-preset: " << error.what() << "\n";
        return 1;
    }
    return Usage();
}
