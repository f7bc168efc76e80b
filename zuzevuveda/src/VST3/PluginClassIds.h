#pragma once

#include <pluginterfaces/base/funknown.h>

namespace Kestavo::ZuzevuvEda
{
/** The instrument's class id, also its processor id: the 16 bytes "vtsKVASIVel2Proc". */
inline constexpr Steinberg::TUID kProcessorClassId = {'v', 't', 's', 'K', 'V', 'A', 'S', 'I',
                                                      'V', 'e', 'l', '2', 'P', 'r', 'o', 'c'};

/** The compatibility class's id, the interface id of IPluginCompatibility as a GUID is stored:
    {4AFD4B6A-35D7-C240-A5C3-1414FB7D15E6}. */
inline constexpr Steinberg::TUID kCompatibilityClassId = {0x6A,
                                                          0x4B,
                                                          static_cast<char>(0xFD),
                                                          0x4A,
                                                          static_cast<char>(0xD7),
                                                          0x35,
                                                          0x40,
                                                          static_cast<char>(0xC2),
                                                          static_cast<char>(0xA5),
                                                          static_cast<char>(0xC3),
                                                          0x14,
                                                          0x14,
                                                          static_cast<char>(0xFB),
                                                          0x7D,
                                                          0x15,
                                                          static_cast<char>(0xE6)};

/** The VST 2 unique id 'Vel2' and the plug-in name the compatibility text derives from. */
inline constexpr Steinberg::uint32 kVst2UniqueId = 0x56656C32;
inline constexpr const char* kPluginName = "Veltrane V2";
inline constexpr const char* kVendorName = "Kestavo";
inline constexpr const char* kPluginVersion = "2.13.4.6366";
inline constexpr const char* kSdkVersionText = "VST 3.7.5";
inline constexpr const char* kSubCategories = "Instrument|Synth";
} // namespace Kestavo::ZuzevuvEda
