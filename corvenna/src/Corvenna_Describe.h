#pragma once

#include "Corvenna_AlgorithmContext.h"
#include "aax/AAX.h"

class AAX_ICollection;
class AAX_IComponentDescriptor;

namespace Kestavo::Corvenna
{
/**
 * Describes the module's one effect into the host's collection: names, codes, category, the
 * component with its context fields and render callback, and the factories of the parameters
 * and editor objects. Restarts logging when a "log.conf" is found. Failed host calls are
 * reported through the host services and the description goes on; 0, -20004 without an effect
 * or component descriptor, or the host's add-effect error. @thread host's non-real-time side
 */
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

/** Declares the eleven context fields, the properties and the render callback. */
void Corvenna_DescribeAlgorithmComponent(AAX_IComponentDescriptor* component);

/**
 * The render callback over a batch of Corvenna_AlgorithmContext pointers: hands each instance
 * to its hosted plug-in, or copies input to output while the wrapper's own bypass is on. An
 * instance without a hosted plug-in, busy, or with a null frame-count, bypass or output pointer
 * is skipped. An exception ends the batch with one line under "process", queued without
 * allocating. Allocates nothing and takes no lock. @thread audio
 */
void Corvenna_AlgorithmProcessFunction(void* const instancesBegin[],
                                       const void* instancesEnd) noexcept;
} // namespace Kestavo::Corvenna
