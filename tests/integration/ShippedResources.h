#pragma once

#include <cstdint>
#include <string>

// The shipped resources folder of the source tree, and the instrument id the suites that read its
// description read it as.
inline const std::string kResources = std::string(VELTRANE_SOURCE_DIR) + "/data/resources";
inline constexpr int32_t kInstrumentId = 12;
