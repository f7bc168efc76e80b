#pragma once

#include <cstdint>
#include <string>

namespace Kestavo
{
// Writes the instrument's parameter list (names and display names of the host-exposed
// parameters except the MIDI CC helpers, then of every internal parameter) to path. Names are
// escaped as XML attribute values. False when the file cannot be written. Throws
// std::out_of_range for an unknown instrument. @thread message
bool WriteParametersXml(const std::string& path, int32_t instrumentId);
} // namespace Kestavo
