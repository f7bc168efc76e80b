#pragma once

#include "DynamicLibrary.h"
#include "KestavoProcessorContract.h"

#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The factories of one DSP module. Both are null after a failed load; the pre-processor factory
 * is also null for a module without one. They are the module's code: destroy them (and every
 * processor they made) before the module is freed.
 */
struct ProcessorFactoryPair
{
    std::unique_ptr<Processor::IProcessorFactory> mPreProcessorFactory;
    std::unique_ptr<Processor::IProcessorFactory> mProcessorFactory;
};

/**
 * Frees the module the holder held, loads the module at `path` (an absolute path, the one the
 * instrument description names; never a bare name, never the current folder) and binds its
 * factory exports. Every failure is one error line in the category "process" and the null pair;
 * nothing is thrown. A module without the processor factory export stays loaded in the holder
 * until the next call. @thread message
 */
ProcessorFactoryPair LoadProcessorFactories(const std::string& path, DynamicLibrary& holder);
} // namespace Kestavo::ZuzevuvEda
