#pragma once

#include "AAX.h"

/** The host's transport, read from the render call. @thread audio */
class AAX_ITransport
{
public:
    /** Quarter notes per minute. */
    virtual AAX_Result GetCurrentTempo(double* tempo) const = 0;
    virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const = 0;
    /** 960000 ticks per quarter note. */
    virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
    virtual AAX_Result GetCustomTickPosition(int64_t* ticks, int64_t sampleLocation) const = 0;

protected:
    ~AAX_ITransport() = default;
};

/** One MIDI node of an instance's context. @thread audio */
class AAX_IMIDINode
{
public:
    /** The packets of this render call (input nodes). */
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    /** Queues one packet for the host (output nodes); the packet is copied. */
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;
    virtual AAX_ITransport* GetTransport() = 0;

protected:
    ~AAX_IMIDINode() = default;
};
