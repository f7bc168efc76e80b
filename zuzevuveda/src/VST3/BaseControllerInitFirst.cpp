/*
 * Ties the JUCE message thread's user count to the controller's lifetime: the user is added before
 * the instance is counted and removed after it is uncounted.
 */
#include "VST3/BaseControllerInitFirst.h"

#include "VST3/JuceMessageThread.h"

#include <atomic>

namespace Kestavo::ZuzevuvEda
{
namespace
{
std::atomic<int32_t> gInstanceCount{0};
} // namespace

BaseControllerInitFirst::BaseControllerInitFirst()
{
    JuceMessageThread::AddUser();
    ++gInstanceCount;
}

BaseControllerInitFirst::~BaseControllerInitFirst()
{
    --gInstanceCount;
    JuceMessageThread::RemoveUser();
}

int32_t BaseControllerInitFirst::GetInstanceCount()
{
    return gInstanceCount.load();
}
} // namespace Kestavo::ZuzevuvEda
