#include "Remote/ipc/IPCMessage.h"

namespace Kestavo::IPC
{
bool ParseMessageHeader(std::istream& stream, std::string& source, bool& replyRequested,
                        bool& notification)
{
    source.clear();
    replyRequested = false;
    notification = false;

    std::string line;
    std::getline(stream, line);
    // The character after the key is skipped whatever it is; clients write ':' there.
    if (line.size() <= kSourceKey.size() || line.compare(0, kSourceKey.size(), kSourceKey) != 0)
    {
        return false;
    }
    source = line.substr(kSourceKey.size() + 1);

    std::string key;
    std::getline(stream, key, ':');
    if (key == kReplyKey)
    {
        std::string value;
        std::getline(stream, value);
        if (value == kReplyYes)
        {
            replyRequested = true;
        }
        else if (value != kReplyNo)
        {
            return false;
        }
        key.clear();
        std::getline(stream, key, ':');
    }
    if (key == kNotificationKey)
    {
        notification = true;
        return true;
    }
    return key == kMessageKey;
}

std::string ReadMessageBody(std::istream& stream)
{
    std::string text;
    std::string line;
    // getline fails on an empty last line, so a final line feed adds nothing.
    while (std::getline(stream, line))
    {
        if (!text.empty())
        {
            text += '\n';
        }
        text += line;
    }
    return text;
}

namespace
{
std::string FormatServerMessage(std::string_view serverName, std::string_view bodyKey,
                                std::string_view text)
{
    std::string message;
    message.reserve(kSourceKey.size() + serverName.size() + bodyKey.size() + text.size() + 3);
    message.append(kSourceKey).append(1, ':').append(serverName).append(1, '\n');
    message.append(bodyKey).append(1, ':').append(text);
    return message;
}
} // namespace

std::string FormatAnswer(std::string_view serverName, std::string_view text)
{
    return FormatServerMessage(serverName, kMessageKey, text);
}

std::string FormatNotification(std::string_view serverName, std::string_view text)
{
    return FormatServerMessage(serverName, kNotificationKey, text);
}

std::string EncodeFrame(std::string_view text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    std::string frame;
    frame.reserve(kFrameHeaderBytes + text.size());
    for (std::size_t byte = 0; byte < kFrameHeaderBytes; ++byte)
    {
        frame.push_back(static_cast<char>((length >> (8 * byte)) & 0xFF));
    }
    frame.append(text);
    return frame;
}

std::uint32_t DecodeFrameLength(const unsigned char* header)
{
    return static_cast<std::uint32_t>(header[0]) | (static_cast<std::uint32_t>(header[1]) << 8) |
           (static_cast<std::uint32_t>(header[2]) << 16) |
           (static_cast<std::uint32_t>(header[3]) << 24);
}
} // namespace Kestavo::IPC
