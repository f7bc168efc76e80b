#include "Params/WriteParametersXml.h"

#include "Params/InstrumentParamDescArray.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <unistd.h>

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

// Creates a file of its own beside `path` (same folder, so the final rename is atomic): a name
// no other writer of the same path, in this process or another, is using.
int CreateTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        temporary = path.parent_path() /
                    ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1)));
        // 0666 before the umask, as any newly created file.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
        {
            return fd;
        }
    }
    return -1;
}

bool WriteAll(int fd, const std::string& bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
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
    std::filesystem::path temporary;
    const int fd = CreateTemporaryBeside(path, temporary);
    if (fd < 0)
    {
        return false;
    }
    const bool written = WriteAll(fd, out.str());
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace Kestavo
