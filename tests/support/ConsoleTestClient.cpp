/*
 * Speaks the framed console protocol over one stream socket, whose descriptor is the state the
 * methods share: -1 means not connected. Writes go out through WriteRaw(), while ReadFrame() takes
 * a header and then a payload through ReadExactly(). Reads turn their time limit into a fixed
 * point on the steady clock and poll before each recv, so a silent server cannot hold a test past
 * it. Socket failures come back as false or nothing, not as exceptions.
 */
#include "ConsoleTestClient.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Kestavo::TestSupport
{
ConsoleTestClient::ConsoleTestClient(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which the zeroed address supplies: with
    // Linux's 108-byte sun_path, 107 characters fit and 108 leave the client unconnected.
    if (path.size() + 1 > sizeof(address.sun_path))
    {
        return;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    mDescriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mDescriptor >= 0 &&
        ::connect(mDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        Close();
    }
}

ConsoleTestClient::~ConsoleTestClient()
{
    Close();
}

bool ConsoleTestClient::WriteFrame(std::string_view payload)
{
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    // Lowest byte first: a payload of 300 bytes (0x12C) gets the header 2C 01 00 00.
    for (int byte = 0; byte < 4; ++byte)
    {
        frame.push_back(static_cast<char>((length >> (8 * byte)) & 0xFF));
    }
    frame.append(payload);
    return WriteRaw(frame);
}

bool ConsoleTestClient::WriteRaw(std::string_view bytes)
{
    std::size_t sent = 0;
    while (mDescriptor >= 0 && sent < bytes.size())
    {
        // send may take only part of the bytes, so the loop goes on from the first unsent one.
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE could end the test process.
        const ssize_t count =
            ::send(mDescriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return mDescriptor >= 0;
}

// A length of 0 succeeds at once without touching the socket, which is how an empty frame gets its
// payload.
bool ConsoleTestClient::ReadExactly(char* target, std::size_t length,
                                    std::chrono::steady_clock::time_point until)
{
    std::size_t have = 0;
    while (have < length)
    {
        // Worked out anew on each turn, so trickling bytes do not extend the limit. Less than a
        // whole millisecond rounds to 0 and counts as passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            return false;
        }
        pollfd descriptor{mDescriptor, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
        {
            continue;
        }
        if (ready <= 0)
        {
            return false;
        }
        const ssize_t count = ::recv(mDescriptor, target + have, length - have, 0);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            return false;
        }
        have += static_cast<std::size_t>(count);
    }
    return true;
}

std::optional<std::string> ConsoleTestClient::ReadFrame(std::chrono::milliseconds deadline)
{
    if (mDescriptor < 0)
    {
        return std::nullopt;
    }
    // One end point covers header and payload, so the payload gets the time the header left over.
    const auto until = std::chrono::steady_clock::now() + deadline;
    unsigned char header[4] = {};
    if (!ReadExactly(reinterpret_cast<char*>(header), sizeof(header), until))
    {
        return std::nullopt;
    }
    // Reverses WriteFrame's order: 2C 01 00 00 gives 44 + 256 = 300. The header bytes are unsigned
    // because a negative char would spread its sign over the higher bits.
    const std::uint32_t length = static_cast<std::uint32_t>(header[0]) |
                                 (static_cast<std::uint32_t>(header[1]) << 8) |
                                 (static_cast<std::uint32_t>(header[2]) << 16) |
                                 (static_cast<std::uint32_t>(header[3]) << 24);
    std::string payload(length, '\0');
    if (!ReadExactly(payload.data(), payload.size(), until))
    {
        return std::nullopt;
    }
    return payload;
}

bool ConsoleTestClient::WaitClosed(std::chrono::milliseconds deadline)
{
    // Without a descriptor there is nothing to wait for, so a failed connect also counts as
    // closed.
    if (mDescriptor < 0)
    {
        return true;
    }
    const auto until = std::chrono::steady_clock::now() + deadline;
    char buffer[4096];
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            return false;
        }
        pollfd descriptor{mDescriptor, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
        {
            continue;
        }
        if (ready <= 0)
        {
            return false;
        }
        const ssize_t count = ::recv(mDescriptor, buffer, sizeof(buffer), 0);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            return true; // the end of the stream, or the connection reset
        }
    }
}

void ConsoleTestClient::Close()
{
    if (mDescriptor >= 0)
    {
        ::close(mDescriptor);
        // Makes a second Close(), such as the destructor's after an explicit one, do nothing
        // instead of closing a number the process may have reused.
        mDescriptor = -1;
    }
}

std::string ConsoleTestClient::Request(std::string_view source, std::string_view body, bool reply)
{
    std::string request = "source:";
    request.append(source).append("\n");
    if (reply)
    {
        request.append("reply:1\n");
    }
    request.append("message:").append(body);
    return request;
}
} // namespace Kestavo::TestSupport
