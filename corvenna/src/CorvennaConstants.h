#pragma once

#include "aax/AAX.h"

#include <string>

namespace Kestavo::Corvenna
{
/** The effect's name, its package's name, the MIDI nodes' name and the hosted module's stem. */
inline constexpr const char* kProductDisplayName = "Veltrane V2";
/** The kind of module the wrapper hosts: "vst3" (or "vst" for the VST 2 host). */
inline constexpr const char* kHostedPluginKind = "vst3";
inline constexpr const char* kMakerName = "Kestavo";
inline constexpr const char* kWrapperVersion = "1.4.6";
inline constexpr const char* kSourceRevision = "701a053";
inline constexpr AAX_CTypeID kManufacturerCode = AAX_FourCC("Kstv");
/** Product, native plug-in and hosted-state chunk identifier, and the hosted module's id. */
inline constexpr AAX_CTypeID kProductCode = AAX_FourCC("Vel2");

/** The AAX effect identifier: the build's reverse domain, ".aax." and "Veltrane-V2". */
const std::string& GetBundleIdentifier();
} // namespace Kestavo::Corvenna
