// Slot instrument switching: the instrument a preset puts in a processor slot, its description,
// parameters, actions and preferences, the engine prepared for it, and the small slot operations
// around preset loads.
#include "VST3/controller/SlotSwitch.h"

#include "CLog.h"
#include "CTiming.h"
#include "KestavoProcessor/IProcessorSlotHost.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Midi/MidiConfigManager.h"
#include "MultiThreadLoader.h"
#include "Params/IParamManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "Resources.h"
#include "VST3/ChangeSources.h"
#include "VST3/HostDetection.h"
#include "VST3/InternalParamNames.h"
#include "VST3/ParametersModifier.h"
#include "VST3/SlotRecord.h"
#include "Vocabulary/ProductTable.h"
#include "actions/ActionSlot.h"

#include <filesystem>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

/** The first processor whose library path or instance name holds the instrument's name. */
const ProcessorDescriptor* FindProcessorForInstrument(const std::string& name)
{
    // The match is a plain, case-sensitive substring search in index order, so an earlier
    // descriptor wins: a name "Bass" would also match a library path holding "DoubleBass". The
    // returned pointer refers to an entry of the singleton's list, and null means that no
    // descriptor matched.
    const ProcessorDescriptors& descriptors = ProcessorDescriptors::GetInstance();
    for (size_t i = 0; i < descriptors.GetCount(); ++i)
    {
        const ProcessorDescriptor& descriptor = descriptors.GetByIndex(static_cast<int32_t>(i));
        if (descriptor.mInstanceName.find(name) != std::string::npos ||
            descriptor.mLibraryPath.find(name) != std::string::npos)
        {
            return &descriptor;
        }
    }
    return nullptr;
}

/** Holds a slot's lock from the message or loader side for a scope. */
class SlotLockScope
{
public:
    // The manager is kept by reference and must outlive the scope. The constructor takes the lock
    // and the destructor gives it back, so an early return or an exception inside the scope still
    // unlocks the slot.
    SlotLockScope(PlugInsManager& manager, uint32_t slot)
        : mManager(manager)
        , mSlot(slot)
    {
        mManager.LockSlotFromUI(true, mSlot);
    }

    ~SlotLockScope() { mManager.LockSlotFromUI(false, mSlot); }

    // A copy would unlock the same slot a second time when it was destroyed.
    SlotLockScope(const SlotLockScope&) = delete;
    SlotLockScope& operator=(const SlotLockScope&) = delete;

private:
    PlugInsManager& mManager;
    uint32_t mSlot;
};
} // namespace

// All four collaborators are kept as references, so they must outlive this object.
SlotSwitch::SlotSwitch(Controller& controller, IParamManager& params, ParametersModifier& tables,
                       JuceKestavoLib::MidiConfigManager& midi)
    : mController(controller)
    , mParams(params)
    , mTables(tables)
    , mMidi(midi)
{
}

// The path in the result is filled as soon as a description file is known, even when parsing it
// then fails; it stays empty for an id of 0 or below and when no file is found. Callers must
// therefore judge success by mOk, not by the path.
SlotSwitch::DescriptionLoad SlotSwitch::ReloadInstrumentDescription(int32_t instrumentId)
{
    DescriptionLoad result;
    if (instrumentId <= 0)
    {
        return result;
    }
    const std::string& ownPath = mController.GetParamXmlPath();
    if (instrumentId == mController.GetCurrentInstrumentId() && !ownPath.empty())
    {
        // This plug-in's own instrument: its description is named after the module.
        result.mPath = ownPath;
        // The plug-in's own description is not parsed here: the result just reports whether it has
        // already been loaded.
        result.mOk = GetLoadState(ownPath) == kLoaded;
        return result;
    }
    const std::string name =
        JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(instrumentId), true);
    Resources& resources = Resources::GetInstance();
    std::string folder;
    // The name is tested first, so that a nameless instrument does not start a search for a file
    // called ".xml". On success the search leaves the file's folder in the variable passed to it.
    if (name.empty() || !resources.FindFile(name + ".xml", folder, false))
    {
        CLog::Log("description", LogLevel::Info, "No description found for instrument ",
                  instrumentId, " (", name, ".xml)");
        return result;
    }
    result.mPath = folder + "/" + name + ".xml";
    // The load state is kept by path, so a second request for the same instrument ends here
    // without parsing the file or going through its descriptors again.
    if (GetLoadState(result.mPath) == kLoaded)
    {
        result.mOk = true;
        return result;
    }

    // The folder in use is remembered here and put back after the load, whether the parsing
    // succeeded or failed.
    const std::string previous = resources.GetResourcesFolder();
    resources.AddNewResourcesPath(folder);
    const HostDetection host = DetectHost(mController.GetHostExecutablePath());
    ContentLoader loader(instrumentId, true, static_cast<HostType>(host.mCode), {});
    if (loader.Load(result.mPath) == kLoadFailed)
    {
        CLog::Log("param", LogLevel::Error, "The parameter file '", result.mPath,
                  "' has not been parsed correctly");
    }
    else
    {
        // Another instrument's parameters are never learned from this plug-in's MIDI.
        if (InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId))
        {
            const size_t internal = set->GetInternalDescriptors().size();
            const size_t exposed = set->GetVstDescriptors().size();
            // One index walks both descriptor lists, the internal ones first. With 2 internal and
            // 3 exposed descriptors, indexes 0 and 1 become the internal bit combined with 0 and
            // 1, and indexes 2 to 4 become the plain ids 0 to 2.
            for (size_t i = 0; i < internal + exposed; ++i)
            {
                const uint32_t localId = i < internal ? kInternalParamBit | static_cast<uint32_t>(i)
                                                      : static_cast<uint32_t>(i - internal);
                if (ParameterDescriptors* descriptor = set->GetMutableDescriptor(localId))
                {
                    descriptor->SetFlag(ParamFlag::midiassignable, false);
                }
            }
        }
        result.mOk = true;
    }
    resources.SetResourcesFolder(previous);
    return result;
}

// The order matters: the old engine leaves its place, the description is read, the main record
// gives up its old instrument, the new parameters are registered, the actions are made, the new
// engine goes in, and the preferences come last. The slot's lock is taken for short stretches
// around the engine work and is not held while files are read.
void SlotSwitch::SwitchSlotInstrument(uint32_t slot, int32_t instrumentId)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    // The console's parameter names of this slot are made again for what it takes now.
    mController.ClearConsoleParamNames(slot);
    const bool shadow = mController.IsShadowSetSelected();
    SlotRecord& chosen = mController.Record(slot, shadow);
    // The old id comes from the main record even when the shadow set is being filled, while the
    // current id comes from the record being written. Outside the shadow set the two are equal;
    // inside it they can differ.
    const int32_t old = mController.Record(slot, false).mInstrumentId;
    const int32_t cur = chosen.mInstrumentId;
    IProcessorSlotHost* host = mController.GetSlotHost();
    const bool transitionMode = host != nullptr && host->GetTransitionKind() != 0;
    // In transition mode the slot counts as changed even when the same instrument is asked for
    // again.
    const bool changed = transitionMode || instrumentId != old;
    chosen.mInstrumentChanged = changed;
    PlugInsManager* manager = mController.GetPlugInsManager();
    // Without a host, or with one that has fewer slots, the engine steps are skipped, but the
    // records, parameters and actions are still brought up to date.
    const bool hasPlaces = manager != nullptr && slot < manager->GetSlotCount();

    if (transitionMode && slot == 0)
    {
        // Slot 0 registers the instrument its record already holds; the requested id does not
        // replace it.
        mController.RegisterSlotParameters(0, cur, shadow);
        if (shadow)
        {
            chosen.mPreferences.Load();
            mController.RestoreSlotPreferences(0);
        }
        if (hasPlaces)
        {
            const ProcessorDescriptors& descriptors = ProcessorDescriptors::GetInstance();
            // The scan establishes that a main processor is marked before the descriptors are
            // asked for it. With none marked, the default descriptor takes its place.
            bool marked = false;
            for (size_t i = 0; i < descriptors.GetCount(); ++i)
            {
                marked = marked || descriptors.GetByIndex(static_cast<int32_t>(i)).mIsMain;
            }
            if (!marked)
            {
                CLog::Log("description", LogLevel::Error,
                          "ProcessorDescriptors: main processor not found.");
            }
            const ProcessorDescriptor& main =
                marked ? descriptors.GetMainProcessor() : descriptors.GetDefaultDescriptor();
            SlotLockScope lock(*manager, 0);
            PluginSlot& place = manager->GetPreloadedPlugInSlot(0);
            manager->PutProcessorInstanceInSlot(place, main.mIndex, cur);
            // The parameters are bound once the instance is in the place, under the same lock, so
            // no other holder of the lock finds an instance that is still unbound.
            manager->BindSlotParameters(place, 0, cur);
        }
        return;
    }
    if (slot == 0)
    {
        return;
    }

    // Unlike the changed flag above, this one ignores transition mode and compares just the ids.
    chosen.mReloaded = instrumentId != old;
    const std::string name =
        instrumentId > 0
            ? JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(instrumentId), true)
            : std::string();
    // A processor id of -1 stands for no processor, which is what instrument 0 leaves here. An
    // instrument whose name matches no descriptor is logged and still gets the default processor.
    int32_t processorId = -1;
    if (instrumentId != 0)
    {
        const ProcessorDescriptor* found = FindProcessorForInstrument(name);
        if (found == nullptr)
        {
            CLog::Log("description", LogLevel::Error,
                      "The processor fullname has not been found in any libpath xml tags for ",
                      name);
        }
        processorId = found != nullptr
                          ? found->mIndex
                          : ProcessorDescriptors::GetInstance().GetDefaultDescriptor().mIndex;
    }

    bool needEngine = false;
    if (hasPlaces && changed)
    {
        SlotLockScope lock(*manager, slot);
        const PluginSlot& place = manager->GetPreloadedPlugInSlot(slot);
        // A place that already holds an engine of the wanted processor is kept. For instrument 0
        // the wanted id is -1, so an occupied place is marked for emptying and nothing is put back
        // later.
        needEngine = !(place.HasEngine() && place.processorId == processorId);
    }
    // In the shadow set a named instrument is read again even when the record already holds it:
    // with 5 held and 5 asked for, the ids are equal but this is still true. In the main set the
    // same request leaves it false.
    const bool reload = !name.empty() && (cur != instrumentId || shadow);
    ActionSlotContainers& actions = mController.SlotActions(slot, shadow);

    if (name.empty())
    {
        mController.ClearSlotParameters(slot, shadow);
        actions.DestroyActions();
    }
    if (needEngine)
    {
        SlotLockScope lock(*manager, slot);
        // The previous engine is taken out before the parameters change, and the lock is released
        // before the description is read.
        manager->PutProcessorInstanceInSlot(manager->GetPreloadedPlugInSlot(slot), -1, 0);
    }

    Resources& resources = Resources::GetInstance();
    const std::string previousFolder = resources.GetResourcesFolder();
    // When nothing below is read again, the engine is prepared for the instrument already in the
    // record.
    int32_t loaded = cur;
    if (instrumentId != cur || reload)
    {
        CTiming timing("Reload params " + name, "timing", LogLevel::Notice);
        if (!shadow)
        {
            mController.ResetSlotMappingDisplays(slot, instrumentId == 0);
        }
        const DescriptionLoad description = ReloadInstrumentDescription(instrumentId);
        // A description that could not be read turns the request into instrument 0: asking for 5
        // without a readable file registers 0 and stores 0 in the record.
        loaded = description.mOk ? instrumentId : 0;
        // This has to come before the record takes its new id, because the preferences are saved
        // on the strength of the old one. If the old id is 0 and the load failed, both are 0 and
        // nothing is given up.
        if (!shadow && loaded != mController.Record(slot, false).mInstrumentId)
        {
            AdoptPreparedSlot(slot);
        }
        mController.RegisterSlotParameters(slot, loaded, shadow);
        chosen.mInstrumentId = loaded;
        if (!name.empty())
        {
            mTables.FillMidiControllerBindings(kOwnInstrumentId, loaded,
                                               mTables.GetTable(shadow ? 1 : 0), slot, name);
            // Preferences are the user's: the instrument's folder beside this product's own one in
            // the per-user data folder, never beside the installed description.
            std::string user = resources.GetUserDataFolder(); // ".../Kestavo/<module>/"
            // The trailing slashes must go first: the parent of "Kestavo/Module/" is
            // "Kestavo/Module", while the parent of "Kestavo/Module" is "Kestavo", the folder that
            // the instrument's name is appended to.
            while (!user.empty() && user.back() == '/')
            {
                user.pop_back();
            }
            if (!user.empty())
            {
                const std::filesystem::path kestavo = std::filesystem::path(user).parent_path();
                chosen.mPreferences.SetUserFolder((kestavo / name).string());
            }
        }
    }
    if (old != instrumentId)
    {
        // The instrument the slot really took: none when its description could not be read.
        mController.InitializeSlotMappings(slot, chosen.mInstrumentId);
    }
    if (reload)
    {
        // A failure in the actions file costs the slot its actions but not its instrument.
        // Catching it here also lets the resources folder be put back and the engine be prepared
        // below.
        try
        {
            mController.ReloadSlotActions(slot);
        }
        catch (const std::exception& error)
        {
            CLog::Log("description", LogLevel::Error, "Actions of ", name,
                      " not read: ", error.what());
            actions.DestroyActions();
        }
    }
    resources.SetResourcesFolder(previousFolder);

    if (needEngine && processorId != -1)
    {
        CTiming timing("Preload engine " + name, "timing", LogLevel::Notice);
        SlotLockScope lock(*manager, slot);
        manager->PutProcessorInstanceInSlot(manager->GetPreloadedPlugInSlot(slot), processorId,
                                            loaded);
    }
    if (instrumentId != cur || reload)
    {
        // The preferences are read after their user folder has been set above, and restored once
        // the parameters they apply to are registered.
        chosen.mPreferences.Load();
        mController.RestoreSlotPreferences(slot);
    }
}

// The main record's instrument id is left as it is; SwitchSlotInstrument writes the new one after
// registering the new parameters.
void SlotSwitch::AdoptPreparedSlot(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    SlotRecord& main = mController.Record(slot, false);
    // A record with id 0 holds no instrument, so there are no preferences to save.
    if (main.mInstrumentId != 0)
    {
        main.mPreferences.Save();
    }
    if (slot != 0)
    {
        // The listeners go before the parameters they listen to are deleted.
        mController.ClearSlotListeners(slot);
    }
    mController.ClearSlotParameters(slot, false);
    if (slot == 0)
    {
        mController.RemoveHostParameters();
    }
    mController.SlotActions(slot, false).DestroyActions();
}

void SlotSwitch::SetSlotActive(uint32_t slot, int32_t activity)
{
    // Slot 0 has no activity parameter, so the valid slots are 1 and 2.
    if (slot < 1 || slot >= kSlotCount)
    {
        return;
    }
    const auto first = mParams.GetMandatoryParamId(N::kSlotActive1, 0);
    if (!first)
    {
        return;
    }
    CLog::Log("audio_engine", LogLevel::Notice, "[Controller] set param SlotActive to ", activity,
              " on slot ", slot);
    // The ids of the activity parameters must be consecutive: slot 1 uses the first id itself and
    // slot 2 the one after it. Any non-zero activity is stored as 1.
    mParams.SetParamValue(ChangeSource::kController, *first + (slot - 1),
                          ParamValue(activity != 0 ? 1.0f : 0.0f));
}

void SlotSwitch::OnPresetLoadFinished(uint32_t slot)
{
    // Takeover states are kept by channel and controller number, not by slot, so a load into
    // another slot leaves them alone.
    if (slot == 0)
    {
        for (int32_t channel = 0; channel < JuceKestavoLib::MidiAssignmentConfig::kNbChannels;
             ++channel)
        {
            for (int32_t cc = 0;
                 cc < JuceKestavoLib::MidiAssignmentConfig::kNbControllersPerChannel; ++cc)
            {
                mMidi.ResetTakeoverState(cc, channel);
            }
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
