#include "DeclarativeUI/builder/ParamChangedNotifier.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
ParamChangedNotifier::ParamChangedNotifier(const std::string& name,
                                           IParameterControllerGenerator* generator,
                                           const std::vector<int32_t>& ids)
    : IViewControlled(generator, ids, nullptr)
    , ISmartComponentListener(name)
{
    RegisterSignal(kOneParamChangedSignal, &mOneParamChanged);
}

ParamChangedNotifier::~ParamChangedNotifier()
{
    stopTimer();
}

void ParamChangedNotifier::UpdateViewFromModel(int32_t /*id*/)
{
    if (!mPending)
    {
        // Called from parameter notifications on the message thread: a slot's exception is
        // logged, never thrown back into the controller or JUCE.
        Signals::EmitCatching(GetListenerName(), kOneParamChangedSignal, &mOneParamChanged);
    }
    mPending = true;
    startTimer(mInterval);
}

void ParamChangedNotifier::timerCallback()
{
    // Once per change: the next change starts it again.
    stopTimer();
    mPending = false;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
