#pragma once

#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"

#include <atomic>
#include <functional>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/**
 * The preset manager the controller runs with until the full one (library, browser, loader
 * thread) takes its place: it keeps the current preset with its modified mark, tells its
 * listeners, and loads a preset synchronously through the controller's loader function, which
 * applies the values. A load that fails leaves the current preset as it was. @thread message
 * (IsLoadingPreset: any)
 */
class MinimalPresetManager : public JuceKestavoLib::IPresetManager
{
public:
    /** Applies a preset's values to the controller; false when it could not. */
    using Loader = std::function<bool(const JuceKestavoLib::PresetData&)>;

    explicit MinimalPresetManager(Loader loader);

    void AddListener(IListener* listener) override;
    void RemoveListener(IListener* listener) override;

    bool IsLoadingPreset() const override { return mLoading.load(); }

    std::string GetInstrumentName(std::int32_t slot) const override;
    void NotifyParamModified(std::uint32_t paramId, std::uint32_t slot, std::int32_t part) override;

    const JuceKestavoLib::PresetData* GetCurrentPreset() const override { return &mCurrent; }

    bool IsPresetModified() const override { return mModified; }

    void SetPresetModified(bool modified) override;
    bool RequestPresetLoad(const JuceKestavoLib::PresetData& preset) override;

private:
    Loader mLoader;
    JuceKestavoLib::PresetData mCurrent;
    std::vector<IListener*> mListeners;
    std::atomic<bool> mLoading{false};
    bool mModified = false;
};
} // namespace Kestavo::ZuzevuvEda
