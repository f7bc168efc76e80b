#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kestavo
{
// The record of one audio sample as parameters store it.
struct AudioSampleRecord
{
    char mPath[256] = {};     // zero-filled, at most 255 characters kept
    uint32_t mPathLength = 0; // the written length, at most 255
    int32_t mMakerValue = 0;  // given by the maker of the record
    int32_t mReserved = -1;

    AudioSampleRecord(std::string_view path, int32_t makerValue);
};

// The record written as a portable binary archive: the archive header, then each field with the
// archive's integer encoding (a signed length byte, then the magnitude's bytes little-endian; zero
// is the single byte 0) and the path as its length followed by its bytes. Written by hand: the
// portable archive is not available on this platform.
std::string SerializeAudioSample(const AudioSampleRecord& record);
} // namespace Kestavo
