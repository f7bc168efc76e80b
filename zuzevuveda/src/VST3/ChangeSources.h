#pragma once

#include "Params/ParamInterface.h"

#include <cstdint>

namespace Kestavo
{
/** The origin of a parameter change, handed to every listener with the value. */
namespace ChangeSource
{
inline constexpr int32_t kHost = 0;             // setParamNormalized
inline constexpr int32_t kStoreQuiet = 1;       // stored without undo, mark or notification
inline constexpr int32_t kController = 2;       // the controller itself
inline constexpr int32_t kEngine = 3;           // engine output parameters
inline constexpr int32_t kStoreQuietPreset = 4; // as 1
inline constexpr int32_t kMidiController = 5;   // an assigned MIDI controller
inline constexpr int32_t kTakeoverPreview = 6;  // heard by listeners only, not stored
inline constexpr int32_t kPresetLoading = 8;    // preset loading and the mapping manager
inline constexpr int32_t kNotPropagated = 9;    // not propagated by the mapping manager
inline constexpr int32_t kOneShotHostEdit = 10; // begin, perform and end edit at the host
inline constexpr int32_t kMidiRpn = 12;         // MIDI NRPN or RPN
inline constexpr int32_t kFirstRegistered = 13; // registered parameter controllers
} // namespace ChangeSource
} // namespace Kestavo
