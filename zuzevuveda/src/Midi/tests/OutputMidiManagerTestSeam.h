#pragma once

#include "Midi/OutputMidiManager.h"

#include <cstdint>
#include <memory>

namespace Kestavo::ZuzevuvEda
{
/** What the tests reach of the manager that the product never touches. */
struct OutputMidiManagerTestSeam
{
    /** Opens the RPN output path that the product keeps shut. */
    static void AllowRpnOutput(OutputMidiManager& manager) { manager.mRpnOutputSuppressed = false; }

    /** The reader's side of the audio thread's queues, as the output worker empties them. */
    static bool PopParameter(OutputMidiManager& manager, Processor::OutputParameterChange& packet)
    {
        return manager.mParameterOutputQueue.Pop(packet);
    }

    static bool PopNote(OutputMidiManager& manager, uint32_t& message)
    {
        return manager.mMidiNotesOutputQueue.Pop(message);
    }

    /** Makes the port current without a controller change. */
    static void SetPort(OutputMidiManager& manager, std::unique_ptr<IMidiOutputPort> port)
    {
        manager.TakeSendLock();
        manager.mPort = std::move(port);
        manager.ReleaseSendLock();
    }
};
} // namespace Kestavo::ZuzevuvEda
