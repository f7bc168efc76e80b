/*
 * Answers a host that asks which older plug-in this instrument replaces, so that projects made
 * with its VST 2 version can find it. The host gets the object through queryInterface and calls
 * getCompatibilityJSON, which builds one line of text and writes it into the host's stream. The
 * new id is the processor's class id; the old one is computed from the VST 2 unique id and the
 * plug-in name. Both end in FormatClassId, so they share one byte order. The class adds no state
 * of its own to the reference count of its FObject base.
 */
#include "VST3/PluginCompatibility.h"

#include "CLog.h"
#include "VST3/PluginClassIds.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace Steinberg
{
// The id that queryInterface compares against needs exactly one definition in the program.
DEF_CLASS_IID(IPluginCompatibility)
} // namespace Steinberg

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Steinberg::uint8;

Steinberg::uint32 ReadLittle32(const uint8* bytes)
{
    // Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more
    // shifted by 24 as an int would leave the int range. The bytes 6A 4B FD 4A give 4AFD4B6A.
    return static_cast<Steinberg::uint32>(bytes[0]) |
           static_cast<Steinberg::uint32>(bytes[1]) << 8 |
           static_cast<Steinberg::uint32>(bytes[2]) << 16 |
           static_cast<Steinberg::uint32>(bytes[3]) << 24;
}

unsigned ReadLittle16(const uint8* bytes)
{
    return static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1]) << 8;
}

/** The inverse of FormatClassId: 32 hex digits back into 16 bytes. */
bool ParseClassIdText(const std::string& text, Steinberg::TUID id)
{
    if (text.size() != 32)
    {
        return false;
    }
    // std::stoul throws when a piece does not start with a number. The caller passes text it has
    // just printed as hex digits, so only the length is tested above.
    auto hex = [&text](size_t position, size_t digits) {
        return static_cast<Steinberg::uint32>(
            std::stoul(text.substr(position, digits), nullptr, 16));
    };
    const Steinberg::uint32 first = hex(0, 8);
    const Steinberg::uint32 second = hex(8, 4);
    const Steinberg::uint32 third = hex(12, 4);
    auto* bytes = reinterpret_cast<uint8*>(id);
    for (int i = 0; i < 4; ++i)
    {
        // The lowest byte goes first, which undoes ReadLittle32: 0x56535456 is stored as 56 54 53
        // 56.
        bytes[i] = static_cast<uint8>(first >> (8 * i));
    }
    bytes[4] = static_cast<uint8>(second);
    bytes[5] = static_cast<uint8>(second >> 8);
    bytes[6] = static_cast<uint8>(third);
    bytes[7] = static_cast<uint8>(third >> 8);
    for (size_t i = 0; i < 8; ++i)
    {
        bytes[8 + i] = static_cast<uint8>(hex(16 + 2 * i, 2));
    }
    return true;
}
} // namespace

std::string PluginCompatibility::FormatClassId(const Steinberg::TUID id)
{
    const auto* bytes = reinterpret_cast<const uint8*>(id);
    char text[40];
    // The three numbers give 8 + 4 + 4 digits and the loop adds 8 times 2, so 32 digits and the
    // closing zero fit into the 40 characters.
    int length = std::snprintf(text, sizeof(text), "%08X%04X%04X", ReadLittle32(bytes),
                               ReadLittle16(bytes + 4), ReadLittle16(bytes + 6));
    for (int i = 8; i < 16; ++i)
    {
        length += std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length), "%02X",
                                bytes[i]);
    }
    return std::string(text, static_cast<size_t>(length));
}

std::string PluginCompatibility::MakeVst2ClassIdText(Steinberg::uint32 vst2UniqueId,
                                                     const std::string& name)
{
    char text[40];
    // Six and eight digits here plus nine name bytes of two digits make the 32 that
    // ParseClassIdText demands. For 'Vel2' and "Veltrane V2" the text is 56535456656C32 followed
    // by 76656C7472616E6520, the bytes of "veltrane " in lower case.
    int length = std::snprintf(text, sizeof(text), "%06X%08X", 0x565354u, vst2UniqueId);
    for (size_t i = 0; i < 9; ++i)
    {
        // A byte past the end of the name counts as 0.
        const auto byte =
            i < name.size()
                ? static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[i])))
                : 0u;
        length +=
            std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length), "%02X", byte);
    }
    // Read into a class id and written back with the class-id rule, as hosts read it.
    Steinberg::TUID id{};
    if (!ParseClassIdText(std::string(text, static_cast<size_t>(length)), id))
    {
        return {};
    }
    return FormatClassId(id);
}

std::string PluginCompatibility::BuildCompatibilityText(const std::string& pluginName)
{
    std::ostringstream text;
    text << "[{";
    text << "\"New\": \"" << FormatClassId(kProcessorClassId) << "\",";
    text << "\"Old\": [\"" << MakeVst2ClassIdText(kVst2UniqueId, pluginName) << "\"],";
    text << "},";
    text << "]";
    return text.str();
}

Steinberg::tresult PLUGIN_API PluginCompatibility::getCompatibilityJSON(Steinberg::IBStream* stream)
{
    try
    {
        const std::string text = BuildCompatibilityText(kPluginName);
        if (stream == nullptr)
        {
            CLog::Log("parameters", LogLevel::Error, "[VST2 -> VST3] Failed to open the stream");
            return Steinberg::kResultFalse;
        }
        const Steinberg::tresult result = stream->write(
            const_cast<char*>(text.data()), static_cast<Steinberg::int32>(text.size()), nullptr);
        if (result != Steinberg::kResultOk)
        {
            CLog::Log("parameters", LogLevel::Error,
                      "[VST2 -> VST3] Failed to write into the stream");
        }
        return result;
    }
    catch (...)
    {
        // An exception must not cross into the host, so a failure while the text is built becomes
        // a result code.
        return Steinberg::kResultFalse;
    }
}

Steinberg::tresult PLUGIN_API PluginCompatibility::queryInterface(const Steinberg::TUID interfaceId,
                                                                  void** obj)
{
    if (obj == nullptr)
    {
        return Steinberg::kInvalidArgument;
    }
    if (Steinberg::FUnknownPrivate::iidEqual(interfaceId, Steinberg::FUnknown::iid) ||
        Steinberg::FUnknownPrivate::iidEqual(interfaceId, Steinberg::IPluginCompatibility::iid))
    {
        // The reference is taken for the caller, who must release it. The cast that follows picks
        // one of the two FUnknown bases this class inherits; the pointer handed out has to be the
        // IPluginCompatibility one.
        addRef();
        *obj = static_cast<Steinberg::IPluginCompatibility*>(this);
        return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
}
} // namespace Kestavo::ZuzevuvEda
