#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace Kestavo::Corvenna
{
/**
 * One parameter's points of a block, in a fixed room made beforehand: a block that brings more
 * points than the room replaces the last one, so the latest value wins. Owned by its
 * ParameterChanges; addRef and release do nothing. @thread audio, but for SetCapacity
 */
class ParameterValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
    /** Points kept per block and parameter. */
    static constexpr Steinberg::int32 kMaxPoints = 1024;

    ParameterValueQueue();
    virtual ~ParameterValueQueue() = default;

    void Reset(Steinberg::Vst::ParamID id);

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }

    Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }

    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Point
    {
        Steinberg::int32 mOffset;
        Steinberg::Vst::ParamValue mValue;
    };

    Steinberg::Vst::ParamID mId = 0;
    Steinberg::int32 mCount = 0;
    std::vector<Point> mPoints;
};

/**
 * The parameter changes of one block: a fixed number of queues made by SetMaxParameters on the
 * non-real-time side; the block's calls neither allocate nor lock. @thread audio, but for
 * SetMaxParameters
 */
class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    ParameterChanges() = default;
    virtual ~ParameterChanges() = default;

    void SetMaxParameters(Steinberg::int32 count);

    /** Empties every queue of the block. */
    void Clear() { mUsed = 0; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return mUsed; }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    /** The queue of `id`, made on first use in the block; null when every queue is taken. */
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<ParameterValueQueue> mQueues;
    Steinberg::int32 mUsed = 0;
};
} // namespace Kestavo::Corvenna
