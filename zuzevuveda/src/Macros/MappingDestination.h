#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// The range and curve a source value takes to reach a target, as texts (numbers or formulas over
// "_CUR_", the target's current value) evaluated when a slot loads its default macros. An empty
// text keeps the default in place. Steps make a stepped (discrete) destination.
struct DestinationEnvelope
{
    // More steps than this cannot be drawn by the curve of a macro destination.
    static constexpr size_t kMaxSteps = 31;

    std::string min;
    std::string max;
    std::string env_ymin;
    std::string env_xmid;
    std::string env_ymid;
    std::string env_ymax;
    std::vector<std::string> steps; // env_step1, env_step2, ...

    bool IsDiscrete() const { return !steps.empty(); }
};

// A target that depends on other parameters: `param` when every given test holds, else
// `else_param` (empty: try the next conditional target). A float test holding -1 is not given.
struct ConditionalTarget
{
    static constexpr float kNotGiven = -1.0f;

    std::string if_name; // the `if` attribute; exactly "1" makes the target unconditional
    float value = kNotGiven;
    float greater_than = kNotGiven;
    float less_than = kNotGiven;
    float discrete_value = kNotGiven;
    float not_discrete_value = kNotGiven;
    bool sample_active = false;
    std::string param;
    std::string display_name;
    std::string and_if;
    float and_discrete_value = kNotGiven;
    float and_not_discrete_value = kNotGiven;
    float and_value = kNotGiven;
    float and_not_value = kNotGiven;
    float and_greater_than = kNotGiven;
    float and_less_than = kNotGiven;
    std::string and2_if;
    float and2_value = kNotGiven;
    float and2_not_value = kNotGiven;
    float and2_discrete_value = kNotGiven;
    float and2_not_discrete_value = kNotGiven;
    std::string else_param;
    std::string else_display_name;
    DestinationEnvelope envelope;
};

// The parameter a destination drives instead when the named hardware controller is selected.
struct DestinationLayout
{
    std::string name;
    std::string param;
};

// One parameter a macro or a mapped control may drive (a "dest" element).
struct MappingDestination
{
    std::string name; // driven when no conditional target applies
    std::string display_name;
    std::string display_param_name;
    bool selectable = true;
    DestinationEnvelope envelope;
    std::vector<ConditionalTarget> targets;
    std::vector<DestinationLayout> layouts;
};
} // namespace Kestavo::ZuzevuvEda
