#pragma once

#include "Params/ParamIds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
/** Up to three {parameter id, normalized value} pairs pushed into every new engine of a slot. */
struct SlotExtraValues
{
    std::array<std::pair<ParamId, float>, 3> mValues{};
    std::uint32_t mCount = 0;
};

/**
 * What the processor slots need of the plug-in controller's parameters. Reads answer from the
 * parameter set the calling thread works on (the shadow set on the preset loader's thread while
 * it prepares one). Called on the message thread or the preset loader's thread, while the slot
 * being bound is locked; never on the audio thread.
 */
class IParametersModifier
{
public:
    virtual ~IParametersModifier() = default;

    /** The current float value of an id; none for data values and unknown ids. */
    virtual std::optional<float> GetParamFloatValue(ParamId id) const = 0;

    /** The current value as a float and its modified flag; -1 (flag untouched) when unknown. */
    virtual float GetParamValueAndModified(ParamId id, bool& modified) const = 0;

    /**
     * The bytes of a data value (a float value: its 4 bytes); false with size 0 and no data
     * when the id has no internal parameter.
     */
    virtual bool GetParamData(ParamId id, std::int32_t& size, const void*& data,
                              bool& modified) const = 0;

    /** True while the calling thread works on the shadow parameter set. */
    virtual bool IsShadowSetSelected() const { return false; }

    /** The slot's hold parameter in the set in use: held at 1 while an engine is bound. */
    virtual std::optional<ParamId> GetSlotHoldParamId(std::uint32_t /*slot*/) const
    {
        return std::nullopt;
    }

    /** Whether the slot's parameters polled only while shown are polled now. @thread audio */
    virtual bool IsSlotShownForPolling(std::uint32_t /*slot*/) const noexcept { return false; }

    /** Values the controller pushes into every new engine of the slot. */
    virtual SlotExtraValues GetSlotExtraValues(std::uint32_t /*slot*/) const { return {}; }
};
} // namespace Kestavo::ZuzevuvEda
