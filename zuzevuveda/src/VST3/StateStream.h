#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <pluginterfaces/base/ibstream.h>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The plug-in's state chunk in a host stream: one preset archive (it begins with the 25
 * characters of kStateHeader), written whole with a single write. Readers take the bytes from
 * the stream's position to its end, at most kMaxStateBytes, and parse them into a fresh preset:
 * a failure never leaves a half-read preset behind. @thread any (one stream at a time)
 */
namespace StateStream
{
inline constexpr const char* kStateHeader = "22 serialization::archive";
inline constexpr size_t kStateHeaderSize = 25;
/** Larger states are refused before anything is allocated for them. */
inline constexpr int64_t kMaxStateBytes = 64 * 1024 * 1024;

/** Serialises the preset and writes it; a short write is logged. */
void WriteStateToStream(Steinberg::IBStream& stream, JuceKestavoLib::PresetData& preset);

/**
 * The bytes from the position to the end; false (logged) when there are more than
 * kMaxStateBytes or the stream cannot tell its length. A short read is logged and the bytes
 * are zero-filled. The position ends at the end.
 */
bool ReadRest(Steinberg::IBStream& stream, std::string& bytes);

/** Parses one archive from the position; throws when it is not a whole, valid archive. */
JuceKestavoLib::PresetData ReadStateFromStream(Steinberg::IBStream& stream);

/** Whether the header starts at the position (more than 25 bytes must remain). */
bool IsStateHeaderAtPosition(Steinberg::IBStream& stream);

/**
 * Moves the position to the header found after it: the only one, or the second of several.
 * With none, logs "No VST3 State found in IBstream" and stays at the position.
 */
void SeekToStateHeader(Steinberg::IBStream& stream);

/** What the reader of VST 2 banks found at the position. */
enum class BankResult
{
    NotABank, // the position is left where it was
    Chunk,    // `chunk` holds the bank's opaque chunk
    Empty,    // a bank without chunk (a regular bank, or a chunk of 0 bytes)
    Refused,  // a bank whose sizes do not fit the stream (logged)
};

/**
 * Reads a VST 2 bank ("CcnK", kind "FBCh" or "FxBk", optionally after a "VstW" header) at the
 * position. Sizes are checked against the stream's length before anything is allocated.
 */
BankResult ReadVst2Bank(Steinberg::IBStream& stream, std::string& chunk);

/**
 * What setState reads from a host's stream, from the position: a VST 2 bank's chunk, our own
 * archive at the position, or else the archive found after it (SeekToStateHeader). False (and
 * `preset` untouched) for a bank without chunk or refused, and for our own archive at the
 * position that does not read whole (logged); throws when no archive reads. A preset read
 * replaces `preset` whole.
 */
bool ReadHostState(Steinberg::IBStream& stream, JuceKestavoLib::PresetData& preset);
} // namespace StateStream
} // namespace Kestavo::ZuzevuvEda
