#pragma once

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

/**
 * What the channel and controller cells of a MIDI assignment row share: the manager they edit
 * through, the controller and channel they stand for, whether their own change is being applied
 * (the list keeps them through the notifications that change sends) and the list's set.
 */
struct MidiAssignementWidgetBase
{
    MidiAssignementWidgetBase(IMidiAssignmentManager* manager, int32_t cc, int32_t channel,
                              bool fallbackSet)
        : mManager(manager)
        , mCC(cc)
        , mChannel(channel)
        , mFallbackSet(fallbackSet)
    {
    }

    IMidiAssignmentManager* mManager;
    int32_t mCC;
    int32_t mChannel;
    bool mChanging = false;
    bool mFallbackSet;
};
} // namespace Kestavo::JuceKestavoLib
