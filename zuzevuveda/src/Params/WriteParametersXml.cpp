#include "Params/WriteParametersXml.h"

#include "AtomicFile.h"
#include "Params/InstrumentParamDescArray.h"

#include <filesystem>
#include <sstream>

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

    std::ostringstream out;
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

    // Written to a file of its own beside the target, then renamed over it, so a failed write
    // never leaves a half-written list and two writers of one path never share a file.
    return WriteFileAtomically(path, out.str());
}
} // namespace Kestavo
