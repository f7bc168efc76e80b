// Small controller services for the editor and the GUI actions: the parameter-name list, a few
// special parameters, the accessibility-state file and the companion-object factories.
#include "CLog.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Midi/OutputHWManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/WriteParametersXml.h"
#include "PathTools.h"
#include "Preset/IPresetManager.h"
#include "Preset/SafeFileWrite.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "VST3/BaseController.h"
#include "VST3/HostDetection.h"
#include "Vocabulary/ProductTable.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

// Sits at namespace scope, so the controllers of one process share a single setting. It is atomic
// so that IsAccessibilityOn can read it without a lock while SetAccessibilityOn stores it.
std::atomic<bool> gAccessibilityOn{false};

/** The screen-reader announcements of the browser follow the accessibility setting. */
void SetAccessibilityOn(bool on)
{
    gAccessibilityOn.store(on);
    JuceKestavoLib::SetAccessibilityAnnouncementsEnabled(on);
}
} // namespace

// Only a slot with a non-zero instrument id gets a file. An empty path means the desktop: an
// instrument named Piano gives Piano_ParamNames.xml there. An exception from WriteParametersXml
// becomes false, so the caller sees it as one more failed write.
bool BaseController::WriteParamNames(const std::string& path, uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    const int32_t instrumentId = Record(slot, false).mInstrumentId;
    if (instrumentId == 0)
    {
        return false;
    }
    std::string target = path;
    if (target.empty())
    {
        std::string desktop;
        if (!GetKnownFolderPath(KnownFolder::Desktop, desktop))
        {
            return false;
        }
        target = desktop + "/" +
                 JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(instrumentId), true) +
                 "_ParamNames.xml";
    }
    try
    {
        return WriteParametersXml(target, instrumentId);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void BaseController::ResetMidiControllerSelection()
{
    if (const auto id = GetReservedInternalParamId(N::kSystemMidiController, 0))
    {
        SetParamValue(ChangeSource::kController, *id, ParamValue(0.0f));
    }
}

void BaseController::GetCurrentPresetDataCopy(JuceKestavoLib::PresetData& out) const
{
    const JuceKestavoLib::PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    // The caller gets its own copy, or a default-constructed PresetData when there is no manager
    // or no current preset, so the old contents of out never survive.
    out = current != nullptr ? *current : JuceKestavoLib::PresetData();
}

// monoIn true with monoOut false sets kMono to 0, kMonoInput to 1 and kMonoOutput to 0, as kMono
// needs both. A parameter without an id is skipped, and the result is true once at least one of
// the three was found, whatever SetParamValue answered.
bool BaseController::SetMonoFlags(bool monoIn, bool monoOut)
{
    bool found = false;
    const auto set = [&](size_t index, bool on)
    {
        if (const auto id = GetMandatoryParamId(static_cast<uint32_t>(index), 0))
        {
            SetParamValue(ChangeSource::kEngine, *id, ParamValue(on ? 1.0f : 0.0f));
            found = true;
        }
    };
    set(N::kMono, monoIn && monoOut);
    set(N::kMonoInput, monoIn);
    set(N::kMonoOutput, monoOut);
    return found;
}

bool BaseController::ResetEditorBrowserState()
{
    // The keyboard's screens are built again with the editor's browser state.
    if (auto* manager = dynamic_cast<OutputHWManager*>(mOutputHWManager.get()))
    {
        if (manager->BuildSysexBrowser("", true))
        {
            manager->RefreshBrowsing(true);
        }
    }
    // The editor view is not part of this plug-in yet.
    return false;
}

InstrumentParamDesc& BaseController::GetOwnInstrumentParamDesc() const
{
    return InstrumentParamDescArray::Find(kOwnInstrumentId);
}

std::unique_ptr<ContentLoader> BaseController::CreateContentLoader(int32_t instrumentId,
                                                                   bool primary,
                                                                   std::vector<std::string> paths)
{
    const HostDetection host = DetectHost(GetHostExecutablePath());
    return std::make_unique<ContentLoader>(instrumentId, primary, static_cast<HostType>(host.mCode),
                                           std::move(paths));
}

// The running setting changes first, so a failed write or an empty path still leaves it in force
// for this process; only its file is then missing or old.
void BaseController::WriteAccessibilityState(bool on)
{
    SetAccessibilityOn(on);
    if (mAccessibilityState.empty())
    {
        return;
    }
    // A folder that could not be made shows up as a failed write below, which is logged.
    std::error_code ignored;
    std::filesystem::create_directories(GetFolderOfPath(mAccessibilityState), ignored);
    // Written whole through a temporary file and a rename: a crash keeps the previous file.
    std::string error;
    if (!JuceKestavoLib::SafeFileWrite::WriteWhole(mAccessibilityState, on ? "1" : "0", error))
    {
        CLog::Log("gui", LogLevel::Warning, "Accessibility state not written to ",
                  mAccessibilityState, ": ", error);
    }
}

// The file outranks the parameter: when it is found, its value is applied and copied to the
// parameter. Otherwise the parameter decides and its value is written, so a later start can find
// it. A parameter at 0.5 counts as off, one at 0.51 as on.
void BaseController::RestoreAccessibilityState()
{
    const auto id = GetReservedInternalParamId(InternalParamNames::kSystemEnableAccessibility, 0);
    if (!id)
    {
        return;
    }
    const AccessibilityState state = ReadAccessibilityState();
    if (state.mFound)
    {
        SetAccessibilityOn(state.mOn);
        SetParamValue(ChangeSource::kController, *id, ParamValue(state.mOn ? 1.0f : 0.0f));
        return;
    }
    WriteAccessibilityState(GetParamValue(*id) > 0.5f);
}

BaseController::AccessibilityState BaseController::ReadAccessibilityState() const
{
    AccessibilityState state;
    std::ifstream file(mAccessibilityState);
    if (mAccessibilityState.empty() || !file)
    {
        return state;
    }
    state.mFound = true;
    std::string line;
    std::getline(file, line);
    // Only a first line of exactly 1 means on. An empty file still counts as found, with the
    // setting off.
    state.mOn = line == "1";
    return state;
}

bool BaseController::IsAccessibilityOn()
{
    return gAccessibilityOn.load();
}

bool BaseController::HasParam(ParamId id) const
{
    const uint32_t slot = GetSlotOfParamId(id);
    // The slot range is tested before LookUp, so MakeSlotData is never given a slot of kSlotCount
    // or above.
    return id != kNoParam && slot < kSlotCount && LookUp(id, MakeSlotData(slot, false)) != nullptr;
}
} // namespace Kestavo::ZuzevuvEda
