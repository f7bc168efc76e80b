#pragma once
// Which host runs the plug-in, as the controller's host detection numbers it: an index into
// the "PluginHostType" item list that every instrument description gets. The description reader
// takes it from its caller; it has no way to ask the host itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Kestavo
{

enum class HostType : std::int32_t
{
    Unknown = 0,
    // Where a parameter may not be automated, this host keeps it writable and only drops its
    // can-automate flag.
    StudioOne = 38,
};

// The items of the "PluginHostType" list: the name of each host type number.
inline constexpr std::array<const char*, 48> kHostTypeNames = {
    "Unknown Host",
    "Ableton Live 6",
    "Ableton Live 7",
    "Ableton Live 8",
    "Ableton Live",
    "Adobe Audition",
    "Adobe Premiere",
    "Apple Logic",
    "Ardour",
    "Standalone Kestavo",
    "Bitwig Studio",
    "Cakewalk Sonar 8",
    "Cakewalk Sonar",
    "ProTools",
    "DigitalPerformer",
    "FruityLoops",
    "Garage Band",
    "Magix Samplitude",
    "Main Stage",
    "Pyramix",
    "Muse Receptor",
    "Reaper",
    "Steinberg Cubase 4",
    "Steinberg Cubase 5",
    "Steinberg Cubase 5 Bridged",
    "Steinberg Cubase 6",
    "Steinberg Cubase 7",
    "Steinberg Cubase",
    "Steinberg Nuendo 3",
    "Steinberg Nuendo 4",
    "Steinberg Nuendo 5",
    "Steinberg Nuendo",
    "Steinberg Wavelab 5",
    "Steinberg Wavelab 6",
    "Steinberg Wavelab 7",
    "Steinberg Wavelab 8",
    "Steinberg Wavelab",
    "Steinberg TestHost",
    "Studio One",
    "Tracktion 3",
    "Tracktion",
    "WaveBurner",
    "VBVSTScanner",
    "Mixbus",
    "Reason",
    "Komplete Kontrol",
    "Maschine",
    "Waveform",
};

static_assert(std::string_view(kHostTypeNames[static_cast<std::size_t>(HostType::StudioOne)]) ==
              "Studio One");

} // namespace Kestavo
