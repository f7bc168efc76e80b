#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Kestavo::TestSupport
{
/**
 * A client of the console's message server over its Unix socket: it connects, writes frames (a
 * 32-bit little-endian length, then the bytes) or raw bytes, and reads frames with a deadline.
 * Its descriptor is close-on-exec.
 */
class ConsoleTestClient
{
public:
    static constexpr std::chrono::milliseconds kDeadline{20000};

    /** Connects to the socket at `path`; Connected() tells whether it worked. */
    explicit ConsoleTestClient(const std::string& path);
    ~ConsoleTestClient();

    ConsoleTestClient(const ConsoleTestClient&) = delete;
    ConsoleTestClient& operator=(const ConsoleTestClient&) = delete;

    bool Connected() const { return mDescriptor >= 0; }

    int Descriptor() const { return mDescriptor; }

    /** Writes `payload` as one frame. */
    bool WriteFrame(std::string_view payload);

    /** Writes the bytes as they stand. */
    bool WriteRaw(std::string_view bytes);

    /** The next frame's bytes, or nothing when the deadline passes or the connection ends. */
    std::optional<std::string> ReadFrame(std::chrono::milliseconds deadline = kDeadline);

    /** Reads and drops until the server closes the connection; false when the deadline passes. */
    bool WaitClosed(std::chrono::milliseconds deadline = kDeadline);

    void Close();

    /** A request's text: "source:" + source + "\n" [+ "reply:1\n"] + "message:" + body. */
    static std::string Request(std::string_view source, std::string_view body, bool reply);

private:
    bool ReadExactly(char* target, std::size_t length, std::chrono::steady_clock::time_point until);

    int mDescriptor = -1;
};
} // namespace Kestavo::TestSupport
