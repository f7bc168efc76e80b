#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptors.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class ProcessDataManager;

/** A MIDI-learn assignment of one controller number on one channel. */
struct MidiAssignment
{
    ParamId mTargetId = static_cast<ParamId>(-1);
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    std::int32_t mTakeoverMode = 0; // 0 to 5
    bool mRelative = false;
    bool mBlocked = false; // the controller's assignment interface blocks it for now
};

/**
 * What the queues and the per-block preparation need of the plug-in controller. The message-side
 * operations run on the message thread (the push path also on the preset loader's thread); the
 * audio-side ones run on the audio thread and must not allocate, lock or block. The audio-side
 * defaults stand for a controller without MIDI learn and without parameter mapping.
 */
class IProcessDataController
{
public:
    virtual ~IProcessDataController() = default;

    /** The slot's instrument id in the parameter set the calling thread works on; 0: none. */
    virtual std::int32_t GetSlotInstrumentId(std::uint32_t slot) const = 0;

    /** The descriptor of an id in that set; an empty name when there is none. */
    virtual const ParameterDescriptors& GetParamDescriptor(ParamId id) const = 0;

    /** Set by the host's first process call; before it no audio thread drains the rings. */
    virtual bool IsProcessingStarted() const = 0;

    virtual std::optional<ParamId> GetMandatoryParamId(std::uint32_t index,
                                                       std::uint32_t slot) const = 0;
    virtual std::optional<ParamId> GetReservedInternalParamId(std::uint32_t index,
                                                              std::uint32_t slot) const = 0;

    /** The controller's current float value of an id; none for data values or unknown ids. */
    virtual std::optional<float> GetParamFloatValue(ParamId id) const = 0;

    /** Applies a value the engine reported (change source 3). */
    virtual void SetParamValue(ParamId id, const ParamValue& value, std::int32_t source) = 0;

    /** Applies the processor host's pending engine-side reports, once per timer tick. */
    virtual void ApplyEngineParameterReports() {}

    /** Whether an editor shows what the engines report: their reports then come at once. */
    virtual bool HasEditor() const { return false; }

    /** The MIDI-learn assignment of a controller (0 to 129) on a channel (0 to 15). @thread audio
     */
    virtual bool GetMidiAssignment(std::int32_t /*controller*/, std::int32_t /*channel*/,
                                   MidiAssignment& /*assignment*/) noexcept
    {
        return false;
    }

    /**
     * Applies a takeover mode to an incoming controller value given the target's current value;
     * false when the takeover declines the value. @thread audio
     */
    virtual bool ApplyMidiTakeover(std::int32_t /*controller*/, std::int32_t /*channel*/,
                                   std::int32_t /*mode*/, float incoming, float /*current*/,
                                   float& result) noexcept
    {
        result = incoming;
        return true;
    }

    /** Takes the mapping manager's reset request (read and cleared at once). @thread audio */
    virtual bool TakeMappingResetRequest() noexcept { return false; }

    /**
     * Follows the mapping of a value the audio thread forwarded (its mirror is already set);
     * works with the manager's mirrors and scratch containers. @thread audio
     */
    virtual void ApplyAudioThreadParameter(ParamId /*id*/, float /*value*/,
                                           ProcessDataManager& /*manager*/) noexcept
    {
    }

    /**
     * The values a mapped parameter drives, into `pairs` (reserved, cleared by the caller); false
     * when the parameter has no mapping to evaluate here. @thread audio
     */
    virtual bool
    EvaluateAudioThreadMapping(ParamId /*id*/, float /*value*/, bool /*fromMidiController*/,
                               std::vector<std::pair<ParamId, float>>& /*pairs*/) noexcept
    {
        return false;
    }
};
} // namespace Kestavo::ZuzevuvEda
