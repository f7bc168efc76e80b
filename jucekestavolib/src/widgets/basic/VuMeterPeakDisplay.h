#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A peak readout ("vumeterpeak"): the largest of its level parameters in decibels with one
 * decimal ("-6.0 dB"; without the unit when "display-dB" is false), "-inf" for silence and
 * "CLIP" at exactly full scale. A full-scale level shows at once; lower levels show when the
 * hold ("reset-time", 1500 ms by default) passes while the automatic refresh is on, or at a
 * double click. A main "param" that is not the first level parameter is the reset mode: items 2
 * and 3 turn the automatic refresh on with a hold of 1500 or 3000 ms, 0 stops it and clears the
 * hold, any other turns it off.
 * @thread message
 */
class VuMeterPeakDisplay : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlled,
                           public juce::Timer
{
public:
    /** levels: the level parameters; resetMode: -1 for none, else bound after them. */
    VuMeterPeakDisplay(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& levels, int32_t resetMode);
    ~VuMeterPeakDisplay() override;

    /** The element; throws "vumeterpeak " + name + ": needs at least one level parameter"
        without level parameters. */
    static std::unique_ptr<VuMeterPeakDisplay> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    /** The text of a normalized level. */
    static std::string FormatPeak(float value, bool displayDb);

    void UpdateViewFromModel(int32_t id) override;
    void timerCallback() override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    /** The largest level now (0 when none is above 0), then its text. */
    void RecomputePeak();
    void RefreshText();

    bool IsAutoReset() const { return mAutoReset; }

    int32_t GetResetTime() const { return mResetTimeMs; }

    bool GetDisplayDb() const { return mDisplayDb; }

    float GetShownValue() const { return mShownValue; }

    const std::vector<int32_t>& GetLevelParamIds() const { return mLevelParamIds; }

    int32_t GetResetModeParamId() const { return mResetModeParamId; }

private:
    std::vector<int32_t> mLevelParamIds;
    int32_t mResetModeParamId = -1;
    bool mAutoReset = false;
    int32_t mResetTimeMs = 1500;
    float mShownValue = 0.0f;
    bool mDisplayDb = true;
};
} // namespace Kestavo::JuceKestavoLib
