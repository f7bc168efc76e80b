// The parameter-name rule of instrument 22: highlighted parameters, mod wheel, macros and effects
// are families of parameters recognised by their names.

#include "CLog.h"
#include "Preset/PresetValidation.h"

#include <array>
#include <regex>

namespace Kestavo::JuceKestavoLib
{

namespace
{

// How one layout divides a source selector: the number of choices, the index of the first of four
// consecutive macros, and the mod wheel's index. In the first layout macros 1 to 4 are 12 to 15
// and the mod wheel is 18.
struct SourceBucket
{
    int sourceCount;
    int firstMacro;
    int modWheel;
};

constexpr std::array<SourceBucket, 4> kBuckets = {
    SourceBucket{26, 12, 18}, SourceBucket{27, 12, 18}, SourceBucket{29, 14, 20},
    SourceBucket{31, 16, 22}};

/// The parameter layout generation of a version text, compared as plain text.
const SourceBucket& BucketOf(const std::string& version)
{
    // Newest first, as each test has only a lower bound: "3.1.2" would pass the later ones too.
    if (version >= "3.1.2")
    {
        return kBuckets[3];
    }
    if (version >= "2.81.1")
    {
        return kBuckets[2];
    }
    if (version >= "1.2")
    {
        return kBuckets[1];
    }
    return kBuckets[0];
}

int SelectedSource(float value, int count)
{
    const float scaled = value * static_cast<float>(count);
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(scaled >= 1.0f))
    {
        return 0;
    }
    // Limited before the cast, since converting a float that int can't hold is undefined. A value
    // of 1.0 with 31 sources gives 30, not 31.
    return scaled >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(scaled);
}

} // namespace

void CheckParameterPatterns(PresetIssueList& errors, PresetIssueList& warnings,
                            const PresetData& preset)
{
    if (preset.id.instrumentId != 22 || preset.id.name == "Default")
    {
        return;
    }
    // regex_match must cover the whole name, so the patterns without a closing ".*" accept no
    // suffix.
    const std::regex highlight("^Highlight_.*");
    const std::regex modWheelAmount("^Modulations_.*?_MW_Amount.*");
    const std::regex macroAmount("^Modulations_.*?_Macro ([1-4])_Amount.*");
    const std::regex sideChain("^Modulations_.*?_SideChain");
    const std::regex combinateSource("^Combinate.*?_Source");
    const std::regex combinateMod("^Combinate.*?_Mod");

    // Highlights are counted among the string parameters, the other families among the numeric
    // ones.
    int highlighted = 0;
    for (const auto& [name, value] : preset.stringParameters)
    {
        highlighted += std::regex_match(name, highlight) ? 1 : 0;
    }

    const std::string& version = preset.id.instrumentVersion;
    int modWheel = 0;
    std::array<int, 4> macros = {0, 0, 0, 0};
    bool fx1 = false;
    bool fx2 = false;
    bool missingVersion = false;
    for (const auto& [name, value] : preset.parameters)
    {
        // The name alone counts as an assignment here; the amount isn't looked at.
        if (std::regex_match(name, modWheelAmount))
        {
            ++modWheel;
        }
        // For these parameters it is the value that tells which source is assigned, and its
        // meaning depends on the version.
        const bool selector = name == "VCA_Source" || std::regex_match(name, sideChain) ||
                              std::regex_match(name, combinateSource) ||
                              std::regex_match(name, combinateMod);
        if (selector)
        {
            if (version.empty())
            {
                // Only remembered, so that the error is reported once however many selectors there
                // are. These selectors count for no source, so the assignment warnings may follow
                // as well.
                missingVersion = true;
            }
            else
            {
                const SourceBucket& bucket = BucketOf(version);
                const int source = SelectedSource(value, bucket.sourceCount);
                if (source == bucket.modWheel)
                {
                    ++modWheel;
                }
                else if (source >= bucket.firstMacro && source <= bucket.firstMacro + 3)
                {
                    ++macros[static_cast<size_t>(source - bucket.firstMacro)];
                }
            }
        }
        std::smatch match;
        if (std::regex_match(name, match, macroAmount))
        {
            // The pattern captures a single digit from 1 to 4, so the index stays within 0 to 3.
            ++macros[static_cast<size_t>(match[1].str()[0] - '1')];
        }
        // Stays true once the effect's type parameter is found above zero; a preset without that
        // parameter leaves it false.
        fx1 = fx1 || (name == "FX1_ModuleType" && value > 0.0f);
        fx2 = fx2 || (name == "FX2_ModuleType" && value > 0.0f);
    }

    if (missingVersion)
    {
        CLog::Log("Preset Guideline", LogLevel::Error, "No Kovalith version in the preset");
        ReportGuidelineFailure(errors, preset, "ERROR : No Kovalith version in the preset");
    }
    if (highlighted < 2 || highlighted > 8)
    {
        ReportGuideline(warnings, preset,
                        ": Invalid number (2-8) of highlighted parameters. Current: " +
                            std::to_string(highlighted));
    }
    if (modWheel == 0)
    {
        ReportGuideline(warnings, preset, ": Modwheel is not assigned");
    }
    for (int m = 1; m <= 4; ++m)
    {
        if (macros[static_cast<size_t>(m - 1)] == 0)
        {
            ReportGuideline(warnings, preset, ": Macro" + std::to_string(m) + " is not assigned");
        }
    }
    if (!fx1 || !fx2)
    {
        ReportGuideline(warnings, preset, ": Invalid FX configuration");
    }
}

} // namespace Kestavo::JuceKestavoLib
