/*
 * Signals the first parameter update of a burst at once and swallows the following ones until the
 * timer has fired.
 */
#include "DeclarativeUI/ParamChangedNotifier.h"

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
        Signals::Emit(&mOneParamChanged);
    }
    mPending = true;
    // Restarts a running countdown, so updates that keep arriving within mInterval hold mPending
    // set and emit nothing more.
    startTimer(mInterval);
}

void ParamChangedNotifier::timerCallback()
{
    mPending = false;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
