#pragma once

#include <cstdint>
#include <juce_events/juce_events.h>

namespace Kestavo::JuceKestavoLib
{
class PresetManagerBase;

/**
 * Delivers a preset manager's posted notifications on the message thread. Messages posted for a
 * listener that is gone are dropped by JUCE (its weak reference is cleared with it), so a
 * manager destroyed with notifications in flight is never reached. @thread message
 */
class IPresetManagerMessageListener : public juce::MessageListener
{
public:
    /** One notification: IPresetManager::NotificationKind. */
    class Message : public juce::Message
    {
    public:
        explicit Message(std::int32_t kind)
            : mKind(kind)
        {
        }

        const std::int32_t mKind;
    };

    explicit IPresetManagerMessageListener(PresetManagerBase& manager)
        : mManager(&manager)
    {
    }

    /** Tells the manager's listeners; nothing leaves it (an exception is logged). */
    void handleMessage(const juce::Message& message) override;

private:
    PresetManagerBase* mManager;
};
} // namespace Kestavo::JuceKestavoLib
