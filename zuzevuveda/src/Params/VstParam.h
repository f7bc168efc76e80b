#pragma once

#include "Params/BaseParameter.h"
#include "Params/ParameterDescriptors.h"
#include "math/mapping/ValueRange.h"

#include <atomic>
#include <public.sdk/source/vst/vstparameters.h>

namespace Kestavo
{
// A host-exposed parameter: at once the SDK parameter the host sees and a BaseParameter. Texts
// and numbers are converted in the C locale. @thread message
class VstParam : public Steinberg::Vst::Parameter, public BaseParameter
{
public:
    // Sources from this value on make ApplyValue signal the SDK change to its dependents.
    static constexpr int32_t kFirstNotifyingSource = 2;

    VstParam(const ParameterDescriptors& descriptor, ParamId id, uint32_t vstFlags,
             ParameterNotifier* notifier);

    // Clamps to 0..1; false when unchanged; otherwise stores and signals the change.
    bool setNormalized(Steinberg::Vst::ParamValue value) override;

    // List: the item text; otherwise the plain value with decimals chosen from its magnitude.
    void toString(Steinberg::Vst::ParamValue normalized,
                  Steinberg::Vst::String128 string) const override;

    // Refuses empty text, text that is neither a number (an item text or index for lists) and
    // list indexes that are negative or above the step count.
    bool fromString(const Steinberg::Vst::TChar* string,
                    Steinberg::Vst::ParamValue& normalized) const override;

    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue normalized) const override;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const override;

    // An empty name becomes "Undefined"; title and short title follow (127 characters at most).
    void SetName(const std::string& name) override;

    // Sources 0 and 1 store the float as the normalized value directly; 2 and more go through
    // setNormalized.
    void ApplyValue(const ParamValue& value, int32_t source) override;

    /**
     * The value as the host reads it: the stored float limited to 0..1, 0 for -1 ("unknown"),
     * any other value below 0 and a data value. Kept beside the value by every store, so that a
     * host thread reads it without the message thread. @thread any
     */
    double GetHostValue() const { return mHostValue.load(std::memory_order_acquire); }

    const MappingTools::ValueRange& GetValueRange() const { return mRange; }

    /** The range between the normalized and the shown value (texts and host conversions). */
    void SetValueRange(const MappingTools::ValueRange& range) { mRange = range; }

    /** The unit text the host shows (the time units "s-ms" and "ms-s" show as "s" and "ms"). */
    void SetUnit(const std::string& unit) override;

private:
    void PublishHostValue(const ParamValue& value);

    MappingTools::ValueRange mRange;
    std::atomic<double> mHostValue{0.0};
};
} // namespace Kestavo
