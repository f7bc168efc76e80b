#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/screens/TimeRuler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * "syncedtimeruler": a time ruler whose axis is a count of ticks in bars, beats and
 * subdivisions at R ticks per bar (4, 6, 8, 12, 16, 24 or 32). It zooms, scrolls and signals as
 * the time ruler; zooming in reveals the finer tick levels' labels and grid lines, which reach
 * down over the whole height below the strip in fading alphas.
 * @thread message
 */
class SyncedTimeRuler : public TimeRuler
{
public:
    static constexpr int kLevels = 5;
    /** The largest "length" (ticks of the unzoomed ruler). */
    static constexpr int32_t kMaxLength = 32768;

    SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom);
    ~SyncedTimeRuler() override;

    /** Builds the plain, the parameter-controlled or the syncable variant from the node. */
    static std::unique_ptr<SyncedTimeRuler> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;

    /** 0 bar, 1 beat, 2 eighth (R 6, 8), 3 and 4 the subdivisions. R must be a valid one. */
    static int GetTickLevel(int tick, int resolution);
    /** The bar, beat and subdivision numbers of a tick ("1", "1.2", "1.2.2"), or empty. */
    std::string FormatTickLabel(int tick) const;
    void UpdateLabelVisibility(int resolution, int total, int width);
    void UpdateTickVisibility(int resolution, int total, int width);

    static bool IsValidResolution(int resolution);

    void SetResolution(int resolution) { mResolution = resolution; }

    void SetStoredLength(int length) { mStoredLength = length; }

    int GetResolution() const { return mResolution; }

    int GetStoredLength() const { return mStoredLength; }

    const std::array<bool, kLevels>& GetLabelVisibility() const { return mLabelVisible; }

    const std::array<bool, kLevels>& GetTickVisibility() const { return mTickVisible; }

    /** Label and tick visibility for the current resolution, length and width. */
    void UpdateVisibility();

protected:
    void PaintSyncedAxis(juce::Graphics& g);

private:
    int mResolution = 0;
    int mStoredLength = 0;
    std::array<bool, kLevels> mLabelVisible{};
    std::array<bool, kLevels> mTickVisible{};
};

/** The synced ruler whose resolution follows the item of one discrete parameter. */
class SyncedTimeRulerControlled : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    /** Resolutions by the parameter's item index; indices above take the last. */
    static constexpr std::array<int, 7> kResolutions{32, 24, 16, 12, 8, 6, 4};

    SyncedTimeRulerControlled(const std::string& name, int rulerHeight, float defaultZoom,
                              int length, DeclarativeUI::IParameterControllerGenerator* generator,
                              int32_t id);
    ~SyncedTimeRulerControlled() override;

    /** R from the item; maximum zoom 32; T := R x L / 32. */
    void UpdateViewFromModel(int32_t id) override;
};

/** The synced ruler that shows the plain time axis while its first parameter is at item 0. */
class SyncableTimeRuler : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom,
                      DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<int32_t>& ids);
    ~SyncableTimeRuler() override;

    void UpdateViewFromModel(int32_t id) override;
    void PaintSmartComponent(juce::Graphics& g) override;

    bool IsSynced() const { return mSynced; }

private:
    std::vector<int32_t> mParamIds;
    bool mSynced = false;
    bool mLoggedMissingResolution = false;
};
} // namespace Kestavo::JuceKestavoLib
