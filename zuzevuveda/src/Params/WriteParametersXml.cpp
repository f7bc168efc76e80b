#include "WriteParametersXml.h"

#include "InstrumentParamDescArray.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Kestavo
{
namespace
{
std::string EscapeAttribute(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += c;
                break;
        }
    }
    return escaped;
}

void WriteParamLine(std::ostream& out, const ParameterDescriptors& descriptor)
{
    out << "<param name=\"" << EscapeAttribute(descriptor.name) << "\" display_name=\""
        << EscapeAttribute(descriptor.display_name) << "\"/>\n";
}
} // namespace

bool WriteParametersXml(const std::string& path, int32_t instrumentId)
{
    const InstrumentParamDesc& set = InstrumentParamDescArray::Find(instrumentId);

    // Written beside the target, then renamed over it, so a failed write never leaves a
    // half-written list.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
        {
            return false;
        }
        out << "<rootnode>\n<vst>\n";
        for (const auto& descriptor : set.GetVstDescriptors())
        {
            if (descriptor.mVstFlags != VstParamFlags::kMidiHelper)
            {
                WriteParamLine(out, descriptor);
            }
        }
        out << "</vst>\n<internal>\n";
        for (const auto& descriptor : set.GetInternalDescriptors())
        {
            WriteParamLine(out, descriptor);
        }
        out << "</internal>\n</rootnode>\n";
        out.flush();
        if (!out)
        {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace Kestavo
