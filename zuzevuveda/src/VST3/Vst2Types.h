#pragma once

// The VST 2 types of Debian's fst header, with the names the VST 2 interface gives them. The
// header marks its guessed names deprecated and prints build notes (#warning); the files that
// include it build with -Wno-cpp (CMakeLists.txt).
#define FST_DONT_DEPRECATE_UNKNOWN 1
#include <cstdint>
#include <pluginterfaces/fst/aeffectx.h>

namespace Kestavo::ZuzevuvEda::Vst2
{
// Host callback opcodes this plug-in uses.
inline constexpr int kHostVersion = 1;
inline constexpr int kHostSizeWindow = 15; // index: width, value: height
inline constexpr int kHostGetProductString = 33;
inline constexpr int kHostVendorSpecific = 35;
inline constexpr int kHostCanDo = 37;
inline constexpr int kHostUpdateDisplay = 42;

constexpr std::int32_t FourCC(char a, char b, char c, char d)
{
    return static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

/** The effect's VST 2 unique id. */
inline constexpr std::int32_t kUniqueId = FourCC('V', 'e', 'l', '2');
} // namespace Kestavo::ZuzevuvEda::Vst2
