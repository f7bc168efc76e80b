/*
 * Gathers the parameter changes of one block, sorted by parameter id. addParameterData finds or
 * claims the queue of an id, addPoint stores into it and the getters read it back. Claiming a
 * queue resets it, so emptying the block only has to zero the used count.
 */
#include "ParameterChanges.h"

namespace Kestavo::Corvenna
{
using namespace Steinberg;

ParameterValueQueue::ParameterValueQueue()
    : mPoints(kMaxPoints)
{
}

void ParameterValueQueue::Reset(Vst::ParamID id)
{
    mId = id;
    mCount = 0;
}

tresult PLUGIN_API ParameterValueQueue::getPoint(int32 index, int32& sampleOffset,
                                                 Vst::ParamValue& value)
{
    if (index < 0 || index >= mCount)
    {
        return kResultFalse;
    }
    sampleOffset = mPoints[static_cast<size_t>(index)].mOffset;
    value = mPoints[static_cast<size_t>(index)].mValue;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value,
                                                 int32& index)
{
    // A full queue overwrites its last slot: with 1024 points stored, the next one goes to index
    // 1023, the count stays 1024 and the call still succeeds.
    if (mCount == kMaxPoints)
    {
        index = mCount - 1;
        mPoints[static_cast<size_t>(index)] = {sampleOffset, value};
        return kResultOk;
    }
    index = mCount++;
    mPoints[static_cast<size_t>(index)] = {sampleOffset, value};
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::queryInterface(const TUID interfaceId, void** obj)
{
    if (FUnknownPrivate::iidEqual(interfaceId, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, Vst::IParamValueQueue::iid))
    {
        *obj = static_cast<Vst::IParamValueQueue*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

void ParameterChanges::SetMaxParameters(int32 count)
{
    // Replaces the whole vector, so queue pointers handed out earlier dangle after this call.
    mQueues = std::vector<ParameterValueQueue>(static_cast<size_t>(count < 0 ? 0 : count));
    mUsed = 0;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    return index >= 0 && index < mUsed ? &mQueues[static_cast<size_t>(index)] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id,
                                                                     int32& index)
{
    // Searches the used queues only. A queue at or beyond mUsed can still carry an id from an
    // earlier block and must not match.
    for (int32 i = 0; i < mUsed; ++i)
    {
        if (mQueues[static_cast<size_t>(i)].getParameterId() == id)
        {
            index = i;
            return &mQueues[static_cast<size_t>(i)];
        }
    }
    if (mUsed >= static_cast<int32>(mQueues.size()))
    {
        return nullptr;
    }
    index = mUsed++;
    ParameterValueQueue& queue = mQueues[static_cast<size_t>(index)];
    queue.Reset(id);
    return &queue;
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID interfaceId, void** obj)
{
    if (FUnknownPrivate::iidEqual(interfaceId, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, Vst::IParameterChanges::iid))
    {
        *obj = static_cast<Vst::IParameterChanges*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
} // namespace Kestavo::Corvenna
