#pragma once
// Records the queues between the message thread and the audio thread carry besides the engine
// contract's own (MidiEventRecord, ParameterChange, ParameterDataRecord).

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/** A value the editor (or the preset loader) sends to a slot's engine. */
struct UiParameterMessage
{
    std::int32_t mInstrumentTag; // the slot's instrument when the value was pushed
    std::uint32_t mParameterId;
    float mValue; // normalized
};

/** A value one slot's block sends to another slot's engine. */
struct CrossSlotParameterChange
{
    std::uint32_t mParameterId;
    float mValue;
    std::int32_t mSampleOffset;
};

/** A note the engine played or received, echoed to the note parameters (16 bytes). */
struct NoteEchoEntry
{
    std::int32_t mParameterId; // -1: no note
    std::int32_t mReserved;
    float mValue;
    std::uint8_t mChannel;
    std::uint8_t mPadding[3];
};

static_assert(sizeof(NoteEchoEntry) == 16);
} // namespace Kestavo::ZuzevuvEda
