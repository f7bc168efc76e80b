#pragma once

#include "widgets/sliders/features/WithSwitch.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of WithSwitch: the switch's state its tests check, which nothing else reads. */
class WithSwitchTestAccess
{
public:
    static bool IsSwitchOn(const WithSwitch& feature) { return feature.mSwitchOn; }

    static bool IsOnAtMin(const WithSwitch& feature) { return feature.mOnAtMin; }

    static float GetOnState(const WithSwitch& feature) { return feature.mOnState; }

    static float GetOffState(const WithSwitch& feature) { return feature.mOffState; }

    static float GetSwitchSensitivity(const WithSwitch& feature)
    {
        return feature.mSwitchSensitivity;
    }

    static int32_t GetSwitchParamIndex(const WithSwitch& feature)
    {
        return feature.mSwitchParamIndex;
    }

    static const std::string& GetTooltipOff(const WithSwitch& feature)
    {
        return feature.mTooltipOff;
    }

    /** Screen pixels along the axis. */
    static float GetAnchor(const WithSwitch& feature) { return feature.mAnchor; }
};
} // namespace Kestavo::JuceKestavoLib
