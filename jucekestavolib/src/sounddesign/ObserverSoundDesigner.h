#pragma once

#include <cstdint>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
/**
 * Told by the sound-design controller when a bank is chosen and when a task has finished. An
 * observer registers itself (SoundDesignerModeController::AddObserver) in its constructor, is
 * never removed, and dies before the controller. Both calls come on the message thread, a
 * background task's only after it has returned. @thread message
 */
class ObserverSoundDesigner
{
public:
    /** A bank (or the result list) was chosen, whether or not it holds presets. */
    virtual void OnPackSelected() {}

    /** A task returned while the tab of that index (SoundDesignerModeController::TabIndex) was
        visible; observers of other tabs ignore it. */
    virtual void OnTaskFinished(const std::int32_t& /*currentTab*/) {}

protected:
    ~ObserverSoundDesigner() = default;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
