#pragma once

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/**
 * The first base of the controller, constructed before and destroyed after every other part of
 * it: counts the controllers of the process. The first brings up the module's JUCE message
 * manager (JuceMessageThread); the last deletes JUCE's shut-down objects and the message manager.
 * @thread the host's UI thread
 */
class BaseControllerInitFirst
{
public:
    BaseControllerInitFirst();
    virtual ~BaseControllerInitFirst();

    BaseControllerInitFirst(const BaseControllerInitFirst&) = delete;
    BaseControllerInitFirst& operator=(const BaseControllerInitFirst&) = delete;

    /** Controllers alive in this process. @thread any */
    static int32_t GetInstanceCount();
};
} // namespace Kestavo::ZuzevuvEda
