#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"

#include <cstdint>
#include <limits>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The CPU meter ("cpumeter"): shows its parameter's value as a whole percentage ("42%"),
 * repainting only when the shown number changes. @thread message
 */
class CpuMeter : public SmartComponent, public IViewControlled
{
public:
    CpuMeter(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId);

    /** The percentage of the value, truncated; a value that is no finite number shows "0%". */
    void UpdateViewFromModel(int32_t id) override;

    /** Fills the bounds with the look's background colour, then paints the look. */
    void PaintSmartComponent(juce::Graphics& g) override;

    int32_t GetShownPercent() const { return mShownPercent; }

    /** Repaints asked so far (tests). */
    int32_t GetRepaintCount() const { return mRepaints; }

private:
    int32_t mShownPercent = std::numeric_limits<int32_t>::min();
    int32_t mRepaints = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
