#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace Kestavo::IPC
{
/**
 * The texts that travel on the console's socket. A request is
 *   "source" <one character> <client name> "\n"
 *   ["reply:" ("1" | "0") "\n"]
 *   ("message" | "notif") ":" <body, any number of lines>
 * and the server answers with "source:" <server name> "\n" "message:" <text>, or notifies with
 * "source:" <server name> "\n" "notif:" <text>. Texts are bytes: nothing is converted or checked.
 *
 * A stream socket keeps no message boundaries, so every message travels as one frame: a 32-bit
 * little-endian length followed by that many bytes of the text above.
 */
inline constexpr std::string_view kSocketNamePrefix = "Kestavo.";
inline constexpr std::string_view kSourceKey = "source";
inline constexpr std::string_view kMessageKey = "message";
inline constexpr std::string_view kReplyKey = "reply";
inline constexpr std::string_view kNotificationKey = "notif";
inline constexpr std::string_view kReplyYes = "1";
inline constexpr std::string_view kReplyNo = "0";

/** Bytes of a frame's length field. */
inline constexpr std::size_t kFrameHeaderBytes = 4;
/** The longest request the server takes, in bytes; a longer one closes its session. */
inline constexpr std::uint32_t kMaxRequestBytes = 64 * 1024;

/**
 * Reads a request's header from `stream`: the source line, an optional reply line and the body
 * key. Gives false for a malformed header. On success the stream stands at the first byte of the
 * body. The notification flag records the body key "notif", which the server handles like
 * "message". @thread any
 */
bool ParseMessageHeader(std::istream& stream, std::string& source, bool& replyRequested,
                        bool& notification);

/**
 * The body from the stream's position on: its lines joined by "\n", with the empty lines before
 * the first text and one final line feed dropped. @thread any
 */
std::string ReadMessageBody(std::istream& stream);

/** "source:" + serverName + "\n" + "message:" + text. @thread any */
std::string FormatAnswer(std::string_view serverName, std::string_view text);

/** "source:" + serverName + "\n" + "notif:" + text. @thread any */
std::string FormatNotification(std::string_view serverName, std::string_view text);

/** The 32-bit little-endian length of `text` followed by the text; the text must fit. */
std::string EncodeFrame(std::string_view text);

/** The length a frame's four header bytes announce. */
std::uint32_t DecodeFrameLength(const unsigned char* header);
} // namespace Kestavo::IPC
