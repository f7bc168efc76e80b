#pragma once

#include "AAX.h"

#include <string>
#include <utility>
#include <vector>

class AAX_CParameterManager;

/**
 * The controls chunk 'elck': the values of all parameters of an instance. Our layout, all integers
 * little-endian: the version (int32), the count (uint32), then per parameter its identifier (uint32
 * length, then that many bytes) and its normalized value (IEEE double). Read by a bounded reader:
 * nothing is read past the data it is given.
 */
namespace AAX_CChunkParser
{
constexpr AAX_CTypeID kControlsChunkID = AAX_FourCC("elck");
constexpr int32_t kVersion = 1;
/** Identifiers longer than this are not ours: the chunk is refused. */
constexpr uint32_t kMaxIdentifierLength = 255;

std::vector<char> Build(const AAX_CParameterManager& manager);

/** The identifiers and values, in the chunk's order; false with the reason when the data is not
    a whole controls chunk of this version. */
bool Parse(const char* data, size_t size, std::vector<std::pair<std::string, double>>& values,
           std::string& reason);
} // namespace AAX_CChunkParser
