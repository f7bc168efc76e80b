// The controller's side of the parameter mapping manager: its creation, the slot operations the
// instrument switching and the shadow sets need, macro assignment by a click, and the forwards
// the editor uses.
#include "CLog.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Macros/ParamMappingMgr.h"
#include "PathTools.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMappingSide.h"

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;
} // namespace

// Builds the side and the manager as locals and moves them into the members only after every step
// has succeeded, so a failed start leaves no manager and the other methods here take their null
// path. Without an instrument in slot 0 or a parameter XML path, the old manager is gone and no
// new one replaces it.
void BaseController::CreateMappingManager()
{
    DestroyMappingManager();
    const int32_t instrumentId = Record(0, false).mInstrumentId;
    if (instrumentId == 0 || mParamXML.empty())
    {
        return;
    }
    auto side = std::make_unique<BaseControllerMappingSide>(*this);
    auto manager = std::make_unique<ParamMappingMgr>(*side);
    try
    {
        if (!manager->Init(side.get(), instrumentId, GetFolderOfPath(mParamXML)))
        {
            CLog::Log("macro", LogLevel::Error,
                      "The mapping description is inconsistent: macros are not available");
            return;
        }
        // InitializeSlot fills the pending half of slot 0 and SwapSlotState makes it the current
        // one. InitializeSlotMappings later uses the same pair for an instrument switch.
        manager->InitializeSlot(0, instrumentId);
        manager->SwapSlotState(0);
    }
    catch (const std::exception& error)
    {
        CLog::Log("macro", LogLevel::Error, "The mapping manager could not start: ", error.what());
        return;
    }
    mMappingSide = std::move(side);
    mMappingManager = std::move(manager);
    // Published last: the audio thread finds either null or a manager that is fully initialised
    // and already owned by the member.
    mAudioMapping.store(mMappingManager.get());
}

// Second step after CreateMappingManager: it enables reloading before it reloads slot 0, with
// mInitializing raised for just that time. If the creation failed, there is nothing to start and
// the flag stays untouched.
void BaseController::StartMappingManager()
{
    if (mMappingManager == nullptr)
    {
        return;
    }
    mInitializing = true;
    mMappingManager->SetReloadEnabled(true);
    mMappingManager->ReloadSlots(0);
    mInitializing = false;
}

void BaseController::DestroyMappingManager()
{
    // The pointer is cleared before the locks are visited, so a block that starts later can't find
    // the manager any more. If it was null already, no reader could have picked it up and the wait
    // is skipped.
    if (mAudioMapping.exchange(nullptr) != nullptr && mPlugInsManager != nullptr)
    {
        // The audio thread reaches the manager only while it holds a slot's lock: once each lock
        // was free for a moment, no block still uses the manager.
        for (uint32_t slot = 0; slot < mPlugInsManager->GetSlotCount(); ++slot)
        {
            const ScopedSlotLock passed(mPlugInsManager->GetSlotLock(slot));
        }
    }
    if (mMappingManager != nullptr)
    {
        mMappingManager->Shutdown();
    }
    // The manager holds a reference to the side, so it is shut down and freed first; the other
    // order would leave it with a dangling reference.
    mMappingManager.reset();
    mMappingSide.reset();
}

// Refreshes mAudioMappingBases as a side effect, whatever it returns. EvaluateAudioThreadMapping
// computes from that copy, so this call has to come before it for the results to rest on current
// base values.
bool BaseController::TakeMappingResetRequest() noexcept
{
    ParamMappingMgr* manager = mAudioMapping.load(std::memory_order_acquire);
    if (manager == nullptr)
    {
        return false;
    }
    manager->CopyBaseValues(mAudioMappingBases);
    return manager->TakeMappingChanged();
}

bool BaseController::EvaluateAudioThreadMapping(
    ParamId id, float value, bool /*fromMidiController*/,
    std::vector<std::pair<ParamId, float>>& pairs) noexcept
{
    ParamMappingMgr* manager = mAudioMapping.load(std::memory_order_acquire);
    if (manager == nullptr)
    {
        return false;
    }
    manager->ComputeEngineValues(id, value, *this, pairs, mAudioMappingBases);
    // The result tells whether pairs holds anything after the call; false therefore covers both a
    // missing manager and a parameter that yields no engine values.
    return !pairs.empty();
}

// Reads the process data manager's mirror instead of the controller's parameter model, and gives 0
// as long as that manager does not exist.
float BaseController::GetMappingValue(ParamId id) const noexcept
{
    return mProcessDataManager != nullptr ? mProcessDataManager->GetMirror(id) : 0.0f;
}

// Completes what InitializeSlotMappings leaves open for a shadow set: the prepared half becomes
// the current one here, at the commit.
void BaseController::OnMappingHalvesExchange(uint32_t slot)
{
    if (mMappingManager != nullptr)
    {
        mMappingManager->SwapSlotState(slot);
    }
}

void BaseController::ResetSlotMappingDisplays(uint32_t slot, bool cleared)
{
    if (mMappingManager != nullptr)
    {
        mMappingManager->UnloadSlot(slot, cleared);
    }
}

void BaseController::InitializeSlotMappings(uint32_t slot, int32_t instrumentId)
{
    if (mMappingManager == nullptr)
    {
        return;
    }
    // The manager prepares its pending half; the main set's switch takes it at once, a
    // shadow-set preparation at the commit (mapping-exchange flag).
    try
    {
        mMappingManager->InitializeSlot(slot, instrumentId);
    }
    catch (const std::exception& error)
    {
        CLog::Log("macro", LogLevel::Error, "Mappings of slot ", slot,
                  " not prepared: ", error.what());
        // Returning here also skips the swap below, so the slot keeps its current half instead of
        // taking one that was only partly prepared.
        return;
    }
    if (!IsShadowSetSelected())
    {
        mMappingManager->SwapSlotState(slot);
    }
}

bool BaseController::IsMacroAssignModeOn() const
{
    return mMappingManager != nullptr && mMappingManager->IsMapAssignMode();
}

// The two id tests come before the descriptor lookup. What is left must be automatable by the host
// and have at most one mapping: a parameter with nb_mapping 0 or 1 is accepted, one with 2 is
// refused.
bool BaseController::CanAssignToMacro(ParamId id) const
{
    if (id == kNoParam || IsInternalParamId(id))
    {
        return false;
    }
    const ParameterDescriptors& descriptor = GetParamDescriptor(id);
    return (descriptor.mVstFlags & VstParamFlags::kCanAutomate) != 0 && descriptor.nb_mapping <= 1;
}

void BaseController::AssignClickedParameterToMacro(ParamId id)
{
    if (mMappingManager == nullptr || !CanAssignToMacro(id))
    {
        return;
    }
    const auto targetParam = GetMandatoryParamId(N::kCurrentMapAssignTargetParamId, 0);
    // The target's id is kept as a float and a negative value means none. A missing target
    // parameter reads as -1, so both cases end as kNoParam and a negative number is never cast to
    // an id.
    const float stored = targetParam ? GetParamValue(*targetParam) : -1.0f;
    const ParamId target = stored < 0.0f ? kNoParam : static_cast<ParamId>(stored);
    // No target, or a target with several mappings, takes the macro path and leaves the target
    // selection and the assign mode to the manager. The kNoParam test comes first so that the
    // descriptor is looked up for a real id.
    if (target == kNoParam || GetParamDescriptor(target).nb_mapping > 1)
    {
        mMappingManager->AssignToMacro(id);
        return;
    }
    // A single mapping selected as the target: the clicked parameter becomes what it drives.
    mMappingManager->AssignTarget(target, id, 0);
    // The clicked parameter becomes the new target and assign mode goes off, so one click
    // completes the assignment. Example: with target 40 stored, a click on parameter 1200 assigns
    // 1200 to 40, then stores 1200.0 as the target.
    if (targetParam)
    {
        SetParamValue(ChangeSource::kController, *targetParam,
                      ParamValue(static_cast<float>(static_cast<int32_t>(id))));
    }
    if (const auto assignMode = GetMandatoryParamId(N::kMapAssignModeOn, 0))
    {
        SetParamValue(ChangeSource::kController, *assignMode, ParamValue(0.0f));
    }
}

// The number of macros is taken from the item list of the macro-edited parameter, so without that
// parameter the answer is false. The loop stops at the first mapped macro.
bool BaseController::HasMacroAssignments() const
{
    if (mMappingManager == nullptr)
    {
        return false;
    }
    const auto edited = GetMandatoryParamId(N::kMacroEdited, 0);
    if (!edited)
    {
        return false;
    }
    const size_t macros = GetParamDescriptor(*edited).GetItemList().GetCount();
    for (size_t i = 0; i < macros; ++i)
    {
        if (mMappingManager->IsMacroMapped(i))
        {
            return true;
        }
    }
    return false;
}

// Unlike HasMacroAssignments, this looks at the collected mapping entries and not at the macros:
// one entry with a target is enough, and entries that hold kNoTarget don't count.
bool BaseController::MappingManagerHasAssignments()
{
    if (mMappingManager == nullptr)
    {
        return false;
    }
    for (const MappingEntry& entry : mMappingManager->CollectMappings())
    {
        if (entry.target != kNoTarget)
        {
            return true;
        }
    }
    return false;
}

// False means either that there is no manager or that the manager did not generate the macro; the
// caller can't tell the two apart.
bool BaseController::GenerateMacro(int32_t partIndex, const MacroRequest& request)
{
    return mMappingManager != nullptr && mMappingManager->GenerateMacro(partIndex, request);
}

void BaseController::LoadMappingSlot(uint32_t mappingSlot, const MacroRequest& request)
{
    if (mMappingManager != nullptr)
    {
        mMappingManager->LoadCurrentSlot(MappingSource::kInternal, false, false, false, mappingSlot,
                                         request);
    }
}
} // namespace Kestavo::ZuzevuvEda
