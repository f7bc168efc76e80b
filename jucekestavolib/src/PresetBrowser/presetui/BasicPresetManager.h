#pragma once

#include "CSingleton.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The preset manager of the editor library when it runs without the plug-in controller: one per
 * process, created on first use with a plain PresetLoader bound to it. Its parameter wrapper slot
 * stays empty until a basic parameter set installs one (SetPresetParamWrapper). Released with
 * ReleaseInstance. @thread message (GetInstance: any)
 */
class BasicPresetManager : public PresetManagerBase, public CSingleton<BasicPresetManager>
{
public:
    ~BasicPresetManager() override = default;

    /** Its own flag; the marker files are the plug-in manager's. */
    bool IsSoundDesignMode() const override { return mSoundDesignMode; }

    void SetSoundDesignMode(bool on) override { mSoundDesignMode = on; }

    /** Its own flags: the developer tools set them for the tools they test. */
    bool IsSoundDesignMarkerPresent() const override { return mSoundDesignMarker; }

    bool IsValidatorMode() const override { return mValidatorMode; }

    /** Keeps the event (the last kMaxUsageEvents) for the developer tools to show. */
    void LogUsageEvent(const std::string& category, const std::string& event,
                       const nlohmann::json& content, std::int32_t rev) override;

    /** One usage event: category, event, the content as JSON text ("null" for none), rev. */
    struct UsageEvent
    {
        std::string mCategory;
        std::string mEvent;
        std::string mContent;
        std::int32_t mRev = 0;
    };

    static constexpr std::size_t kMaxUsageEvents = 256;

    bool mSoundDesignMarker = false;
    bool mValidatorMode = false;
    /** The usage events in the order they came, oldest first. */
    std::deque<UsageEvent> mUsageEvents;

private:
    friend class CSingleton<BasicPresetManager>;

    BasicPresetManager();

    bool mSoundDesignMode = false;
};
} // namespace Kestavo::JuceKestavoLib
