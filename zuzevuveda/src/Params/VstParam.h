#pragma once

#include "Params/BaseParameter.h"
#include "Params/ParameterDescriptors.h"
#include "math/mapping/ValueRange.h"

#include <atomic>
#include <base/source/fobject.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

namespace Kestavo
{
/**
 * A host-exposed parameter: a BaseParameter that answers the host's queries in the SDK's forms
 * (its ParameterInfo, value texts and conversions). It keeps no ParameterInfo: the record is made
 * from the name, the unit and a few numbers each time the host asks, so an instance holds no
 * fixed-size texts per parameter. Texts and numbers are converted in the C locale.
 * @thread message
 */
class VstParam : public Steinberg::FObject, public BaseParameter
{
public:
    // Sources from this value on make ApplyValue signal the change to the object's dependents.
    static constexpr int32_t kFirstNotifyingSource = 2;

    VstParam(const ParameterDescriptors& descriptor, ParamId id, uint32_t vstFlags,
             ParameterNotifier* notifier);

    /**
     * What the host reads of the parameter: the title and short title (the name, 127
     * characters at most), the unit (the time units "s-ms" and "ms-s" show as "s" and "ms"), the
     * step count, the default, the unit id and the flags.
     */
    Steinberg::Vst::ParameterInfo getInfo() const;

    Steinberg::Vst::ParamValue getNormalized() const { return mNormalized; }

    Steinberg::int32 GetFlags() const { return mFlags; }

    Steinberg::Vst::ParamValue GetDefaultNormalized() const { return mDefaultNormalized; }

    // Clamps to 0..1; false when unchanged; otherwise stores and signals the change.
    bool setNormalized(Steinberg::Vst::ParamValue value);

    // List: the item text; otherwise the plain value with decimals chosen from its magnitude.
    void toString(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 string) const;

    // Refuses empty text, text that is neither a number (an item text or index for lists) and
    // list indexes that are negative or above the step count.
    bool fromString(const Steinberg::Vst::TChar* string,
                    Steinberg::Vst::ParamValue& normalized) const;

    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue normalized) const;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const;

    /** The unit (group) the host shows the parameter in. */
    void SetUnitId(Steinberg::Vst::UnitID unitId) { mUnitId = unitId; }

    /** The default the host is told, limited to 0..1 by the caller. */
    void SetDefaultNormalized(Steinberg::Vst::ParamValue value) { mDefaultNormalized = value; }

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

private:
    void PublishHostValue(const ParamValue& value);

    MappingTools::ValueRange mRange;
    std::atomic<double> mHostValue{0.0};
    Steinberg::Vst::ParamValue mNormalized = 0.0;
    Steinberg::Vst::ParamValue mDefaultNormalized = 0.0;
    Steinberg::int32 mStepCount = 0;
    Steinberg::int32 mFlags = 0;
    Steinberg::Vst::UnitID mUnitId = 0;
};
} // namespace Kestavo
