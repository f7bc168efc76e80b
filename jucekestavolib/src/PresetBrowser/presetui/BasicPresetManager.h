#pragma once

#include "CSingleton.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"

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

private:
    friend class CSingleton<BasicPresetManager>;

    BasicPresetManager();

    bool mSoundDesignMode = false;
};
} // namespace Kestavo::JuceKestavoLib
