#pragma once

#include "EventList.h"
#include "ParameterChanges.h"

#include <array>
#include <atomic>
#include <cstdint>

class AAX_IMIDINode;

namespace Kestavo::Corvenna
{
class CVST3Loader;

/**
 * Turns one render call's AAX MIDI into VST3: notes and polyphonic pressure become events;
 * controllers, channel pressure and pitch bend become points of the parameters the plug-in maps
 * them to, and entries of the controller ring that the edit controller drains on the timer;
 * program changes become a point of the channel's program-change parameter. Allocates nothing and
 * takes no lock. @thread audio, but for DrainControllerRing
 */
class CHandleMidi
{
public:
    static constexpr int32_t kRingSize = 129;

    struct ControllerValue
    {
        uint32_t mId = 0;
        double mValue = 0.0;
    };

    void SetLoader(CVST3Loader* loader) { mLoader = loader; }

    void PushInputMidiEvents(AAX_IMIDINode* node, EventList* events, ParameterChanges& changes);

    /** Adds one value to the controller ring (dropped while it holds 128). @thread audio */
    void PushControllerValue(uint32_t id, double value);
    /** Takes the oldest published value. @thread user interface */
    bool PopControllerValue(ControllerValue& value);

private:
    void HandleMappedValue(int32_t channel, int32_t entry, double value, int32_t timestamp,
                           ParameterChanges& changes, bool logMissing);

    CVST3Loader* mLoader = nullptr;
    std::array<ControllerValue, kRingSize> mRing{};
    alignas(64) std::atomic<int32_t> mWrite{0};
    alignas(64) std::atomic<int32_t> mRead{0};
};
} // namespace Kestavo::Corvenna
