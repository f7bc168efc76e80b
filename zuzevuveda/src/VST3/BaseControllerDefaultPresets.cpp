// The default preset a plug-in without a saved state starts from, and the mono and stereo
// variants a host may ask for.
#include "CLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/PresetFolders.h"
#include "Resources.h"
#include "VST3/BaseController.h"
#include "VST3/DefaultPresetSearch.h"

#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr const char* kProductName = "Veltrane V2";
constexpr const char* kFeaturedFileName = "presets.featured.xml";

/**
 * Where presets are looked for: the user's presets folder, then the factory presets that ship
 * read-only in the bundle's resources ("presets").
 */
std::vector<std::string> PresetRoots()
{
    // The order is the priority: InitDefaultPreset stops at the first root that has a match, so a
    // user's preset wins over a factory one.
    std::vector<std::string> roots;
    // A missing user folder costs just that root; the factory presets are still searched.
    try
    {
        roots.push_back(JuceKestavoLib::GetUserPresetsFolder());
    }
    catch (const std::exception& error)
    {
        CLog::Log("init", LogLevel::Warning, "No user presets folder: ", error.what());
    }
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    if (!resources.empty())
    {
        // No separator is added, so the resources folder has to end with one: "/res/" gives
        // "/res/presets".
        roots.push_back(resources + "presets");
    }
    return roots;
}
} // namespace

// Searches the roots for one variant and loads the hit into mDefaultPreset. The result tells
// LoadMonoStereoDefaultPreset whether to try its next variant.
bool BaseController::InitDefaultPreset(const std::string& variant)
{
    std::string path;
    std::string root;
    try
    {
        for (const std::string& candidate : PresetRoots())
        {
            path = DefaultPresetSearch::FindDefaultPresetPath(kProductName, candidate,
                                                              kFeaturedFileName, variant);
            if (!path.empty())
            {
                root = candidate;
                break;
            }
        }
    }
    catch (const std::exception& error)
    {
        // A damaged featured list must not keep the plug-in from starting.
        CLog::Log("init", LogLevel::Error, "Default preset search failed: ", error.what());
        path.clear();
    }
    CLog::Log("state", LogLevel::Info, "[InitDefaultPreset] Bank:", variant, " Preset:", path);
    // Also reached with an empty path, after a search that found nothing or threw; the loader's
    // result is then what the caller gets.
    return DefaultPresetSearch::LoadDefaultPresetFile(path, root, mDefaultPreset);
}

void BaseController::LoadMonoStereoDefaultPreset(float request)
{
    // The comparisons are exact: 1.0 tries Mono, 0.5 tries MonoToStereo and then Stereo, and other
    // values such as 0 or 0.75 try Stereo. Factory is the last resort in each case.
    if (request == 1.0f)
    {
        if (!InitDefaultPreset("Mono"))
        {
            InitDefaultPreset("Factory");
        }
    }
    else if (request == 0.5f)
    {
        if (!InitDefaultPreset("MonoToStereo") && !InitDefaultPreset("Stereo"))
        {
            InitDefaultPreset("Factory");
        }
    }
    else if (!InitDefaultPreset("Stereo"))
    {
        InitDefaultPreset("Factory");
    }
    CLog::Log("state", LogLevel::Info, "[loadMonoStereoDefault] Bank:", mDefaultPreset.id.pack,
              " Preset:", mDefaultPreset.id.name);
    SetVariationParameters(request);
    // A copy is passed, so that mDefaultPreset itself is not the object handed to the state
    // loading.
    JuceKestavoLib::PresetData preset = mDefaultPreset;
    setStateFromPresetData(preset, false);
}

void BaseController::SetVariationParameters(float value)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(GetSlotInstrumentId(0));
    if (set == nullptr)
    {
        return;
    }
    const auto& descriptors = set->GetInternalDescriptors();
    const SlotData slotData = GetSlotData(0);
    for (size_t i = 0; i < descriptors.size(); ++i)
    {
        // Descriptors and internal parameters are matched by index, so the bound on i keeps a
        // shorter parameter list from being read past its end.
        if (descriptors[i].name != "Variations" || i >= slotData.mSlot->mInternalParameters.size())
        {
            continue;
        }
        InternalParam& parameter = *slotData.mSlot->mInternalParameters[i];
        // Set silently, then announced by hand: listeners are told once, with the value the
        // parameter holds after the set, even if it equals the old one.
        parameter.SetValue(ParamValue(value), ChangeSource::kController,
                           BaseParameter::kDoNotNotify);
        parameter.NotifyListeners(parameter.GetValue(), ChangeSource::kController);
    }
}
} // namespace Kestavo::ZuzevuvEda
