/*
 * Carries the plug-in's combined component and controller from construction to destruction: it
 * finds the instrument's description files, builds parameters, units, actions and engine from
 * them, and takes them down again. The host enters through initialize and terminate, which hold
 * message thread access and turn exceptions into kResultFalse around Initialize and Terminate. The
 * paths found by the constructor are what Initialize later reads. Slot records exist in a playing
 * and a shadow set, and instrument id 0 marks an empty slot. Teardown order matters in Terminate,
 * ReleaseProcessing and the destructor, because the objects refer to one another.
 */
#include "VST3/BaseController.h"

#include "CLog.h"
#include "GUI/JucedUIBuilder.h"
#include "KestavoProcessor/HostBlockSplitter.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/PlugInsMixer.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "KestavoProcessor/RecorderSink.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Macros/ParamMappingMgr.h"
#include "Midi/OutputMidiManager.h"
#include "MultiThreadLoader.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/Utf16Text.h"
#include "PathTools.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "VST3/BaseControllerMappingSide.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/HostDetection.h"
#include "VST3/JuceGuiUsers.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/JucedViewComp.h"
#include "VST3/PresetManager.h"
#include "VST3/PreviewStreamPlayer.h"
#include "Vocabulary/ProductTable.h"
#include "actions/ActionsFileReader.h"
#include "performance/PerformanceManagerImpl.h"
#include "performance/RecorderFrameReceiver.h"
#include "performance/ScopedTimer.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <pluginterfaces/vst/ivsthostapplication.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

constexpr const char* kVst3AuWrapperName = "VST3-AU Wrapper";
constexpr const char* kVst2WrapperName = "VST2 Wrapper";
constexpr const char* kStandaloneName = "Standalone Kestavo";
constexpr const char* kAaxWrapperName = "Kestavo AAX Wrapper";

// The host's NKS callback interface {66CE0222-EF12-4867-A29B-88E1F6565E61}.
const Steinberg::TUID kNksHostIid = INLINE_UID(0x66CE0222, 0xEF124867, 0xA29B88E1, 0xF6565E61);

// Controllers that use the logger ("FirstCtorLastDtor::Id").
std::mutex gLoggingMutex;
int32_t gLoggingUsers = 0;

void TraceLine(const char* category, int line, const char* function)
{
    CLog::Log(category, LogLevel::Debug, "In : ", __FILE_NAME__, ":", line, " [", function, "] ");
}

/** The file name of the module that holds this code, without a "lib" prefix. */
std::string OwnModuleFileName()
{
    std::string name = GetFileName(GetDyLibFullPath());
    // Searching with rfind from position 0 can match at the very beginning and nowhere else:
    // "libKeys.so" becomes "Keys.so", while "Calib.so" stays as it is.
    if (name.rfind("lib", 0) == 0)
    {
        name.erase(0, 3);
    }
    return name;
}

/** One line per step of initialize, so its order shows in the log. */
template <typename... Parts> void LogStep(const Parts&... parts)
{
    CLog::Log("init", LogLevel::Notice, "Start-up: ", parts...);
}

void LogFileNotFound(const std::string& fileName, const std::string& path)
{
    CLog::Log("description", LogLevel::Error,
              "Condition failed  => fileStatus [XML] File not found, unlock and exit.",
              "\n[LOG] ## filename = ", fileName, "\n[LOG] ## path = ", path);
}

// Appends count consecutive ids starting at first, so a first id of 200 with count 3 adds 200, 201
// and 202. An absent first id adds nothing, which lets callers pass on a lookup result untested.
void AddRuns(std::vector<ParamId>& ids, std::optional<ParamId> first, uint32_t count)
{
    if (!first)
    {
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        ids.push_back(*first + i);
    }
}
} // namespace

void BaseController::DeliverEngineTimings()
{
    mEngineTimingSink->DeliverPostedValues();
}

BaseController::BaseController()
    : BaseController(OwnModuleFileName())
{
}

// The sink is built on the dereferenced performance manager, and C++ initialises members in
// declaration order, so mPerformanceManager must stay declared ahead of mEngineTimingSink in the
// class.
BaseController::BaseController(const std::string& moduleFileName)
    : mPerformanceManager(std::make_shared<JuceKestavoLib::Performance::PerformanceManagerImpl>())
    , mEngineTimingSink(std::make_unique<RecorderSink>(*mPerformanceManager))
    , mDescProxy(kSlotCount)
    , mSplitter(std::make_unique<HostBlockSplitter>())
{
    mModuleStem = RemoveExtension(GetFileName(moduleFileName));
    InstrumentParamDescArray::Create(kOwnInstrumentId);
    for (std::vector<float>& copy : mInputCopies)
    {
        copy.assign(static_cast<size_t>(PlugInsMixer::kMaxFrames), 0.0f);
    }

    StartLogging();
    int32_t loggingUsers = 0;
    {
        std::lock_guard<std::mutex> lock(gLoggingMutex);
        loggingUsers = ++gLoggingUsers;
    }
    CLog::Log("init", LogLevel::Debug, "In : ", __FILE_NAME__, ":", __LINE__, " [BaseController] ",
              static_cast<const void*>(this));

    if (loggingUsers == 1)
    {
        // The first controller of the process reports how long the module took to get here.
        std::weak_ptr<JuceKestavoLib::Performance::PerformanceManagerImpl> recorder =
            mPerformanceManager;
        // The callback runs later, when this controller may already be gone. It therefore captures
        // a weak pointer and not this: if the recorder died in between, lock() gives null and
        // nothing is recorded.
        juce::MessageManager::callAsync(
            [recorder]
            {
                {
                    std::lock_guard<std::mutex> lock(gLoggingMutex);
                    if (gLoggingUsers == 0)
                    {
                        return;
                    }
                }
                if (auto manager = recorder.lock())
                {
                    manager->SetNamedValue(
                        "Boot first message", "s",
                        static_cast<float>(
                            JuceKestavoLib::Performance::GetSecondsSinceModuleLoad()));
                }
            });
    }

    std::string name = moduleFileName;
    if (name.rfind("lib", 0) == 0)
    {
        name.erase(0, 3);
    }
    FindInstrumentFiles(name);
    mAccessibilityState =
        Resources::GetInstance().GetProgramDataPath() + "/Kestavo/AccessibilityState.txt";
}

// Takes down what terminate left, or the whole controller when the host skipped terminate. The
// order runs from users to what they use: message sources, editor, engine, actions, preset
// manager, MIDI output, parameters. Resetting a pointer that Terminate has already emptied does
// nothing, so both cases share this code.
BaseController::~BaseController()
{
    {
        // Held for the whole inner scope because JUCE components and timers are destroyed in it,
        // whichever thread the host calls from. The scope ends before the user count and the
        // logger are wound down.
        ScopedMessageThreadAccess access;
        int32_t loggingUsers = 0;
        {
            std::lock_guard<std::mutex> lock(gLoggingMutex);
            loggingUsers = gLoggingUsers;
        }
        CLog::Log("exit", LogLevel::Debug, "In : ", __FILE_NAME__, ":", __LINE__,
                  " [~BaseController]  FirstCtorLastDtor::Id ", loggingUsers);
        if (mPlugView != nullptr)
        {
            CLog::Log("internal", LogLevel::Error,
                      "Condition failed  => mPlugView == 0 PlugView should have been reset in "
                      "terminate");
        }
        // First, so that no posted message or timer reaches a half-destroyed controller.
        mMessageListener.reset();
        mNksColorTimer.reset();
        // The editor's widgets unregister their parameter controllers while the parameters
        // exist; the slots' builders go before the root whose tree holds their views.
        for (std::unique_ptr<JucedUIBuilder>& builder : mSlotBuilders)
        {
            builder.reset();
        }
        mRootViewComp.reset();

        ReleaseProcessing();
        DestroyAllActions();
        mPresetManager.reset();
        // After the preset manager, which hands the hardware manager to its browser.
        ReplaceOutputHWManager(nullptr);
        if (mProcessDataManager != nullptr)
        {
            mProcessDataManager->SetHardwareOutputQueues(nullptr);
        }
        mOutputMidiManager.reset();
        SetRemoteConsole(nullptr);
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        {
            ClearSlotParameters(slot, false);
            ClearSlotParameters(slot, true);
        }
        RemoveHostParameters();
        mContentLoader.reset();
        mNksPages.ReleaseHost();
        mNotifier.DetachAll();
        // A host that destroys the controller without terminate still gives its share back.
        if (JuceGuiUsers::IsUser(this))
        {
            JuceGuiUsers::ReleaseJuceGui(this);
        }
    }
    int32_t remainingUsers = 0;
    {
        std::lock_guard<std::mutex> lock(gLoggingMutex);
        // Lowered before StopLogging, so a start-up callback still in the message queue sees 0 and
        // returns.
        remainingUsers = --gLoggingUsers;
    }
    if (remainingUsers <= 0)
    {
        CLog::Log("exit", LogLevel::Debug, "Last Destructor BaseController");
    }
    StopLogging();
}

// Derives the file names from the module name: "Keys.so" gives Keys.xml, Keys_actions.xml and
// Keys_gui.xml. A file that is not found leaves its path member as it was; an empty parameter path
// later sends Initialize down its silent branch. Folder and name are joined without a separator,
// so the code relies on FindFile delivering the folder with a trailing one.
void BaseController::FindInstrumentFiles(const std::string& moduleName)
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialized();
    const std::string baseName = RemoveExtension(moduleName);

    std::string folder;
    const std::string paramFile = baseName + ".xml";
    if (resources.FindFile(paramFile, folder, false))
    {
        mParamXML = folder + paramFile;
    }
    else
    {
        LogFileNotFound(paramFile, mParamXML);
    }

    const std::string actionsFile = baseName + "_actions.xml";
    if (resources.FindFile(actionsFile, folder, false))
    {
        mActionsXML = folder + actionsFile;
    }
    else
    {
        CLog::Log("description", LogLevel::Notice, "There's no parameter actions XML.");
    }

    // The controllers files are looked for relative to the parameter file, so without one no
    // search is made and mControllersPrefMidi stays empty. Later code reads that empty path as "no
    // keyboard described".
    const std::string descriptionFolder = mParamXML.empty() ? "" : GetFolderOfPath(mParamXML);
    mControllersPrefMidi.clear();
    if (!descriptionFolder.empty())
    {
        for (const char* name : {"/controllers/controllers.prefmidi.xml",
                                 "/controllers/controllers-common.prefmidi.xml"})
        {
            const std::string path = descriptionFolder + name;
            if (PathExists(path))
            {
                mControllersPrefMidi = path;
                break;
            }
        }
    }

    const std::string guiFile = baseName + "_gui.xml";
    if (resources.FindFile(guiFile, folder, false))
    {
        mGUIXML = folder + guiFile;
    }
    else
    {
        LogFileNotFound(guiFile, mGUIXML);
    }

    if (!descriptionFolder.empty())
    {
        CLog::Log("description", LogLevel::Notice, "Set Resources Folder to : ", descriptionFolder);
        resources.SetResourcesFolder(descriptionFolder);
    }
    // Preferences are the user's: they live in the writable per-user folder, never beside the
    // installed descriptions.
    Record(0, false).mPreferences.UseUserDataFolder();
    Record(0, true).mPreferences.UseUserDataFolder();
}

bool BaseController::IsVST3AUWrapperHost() const
{
    return mHostName == kVst3AuWrapperName;
}

bool BaseController::IsVST2WrapperHost() const
{
    return mHostName == kVst2WrapperName;
}

bool BaseController::IsStandaloneHost() const
{
    return mHostName == kStandaloneName;
}

bool BaseController::IsAAXHost() const
{
    return mHostName == kAaxWrapperName;
}

// True by exclusion: the name matches none of the four wrapper strings. An empty name matches none
// either, so before Initialize has read a name, or with a host that gives none, the plug-in counts
// as directly hosted.
bool BaseController::IsDirectHost() const
{
    return !IsVST3AUWrapperHost() && !IsVST2WrapperHost() && !IsStandaloneHost() && !IsAAXHost();
}

// An exception must not cross the plug-in's binary interface, which reports failure through result
// codes. What Initialize throws ends here as a log line and kResultFalse.
tresult PLUGIN_API BaseController::initialize(Steinberg::FUnknown* context)
{
    ScopedMessageThreadAccess access;
    try
    {
        return Initialize(context);
    }
    catch (const std::exception& error)
    {
        CLog::Log("internal", LogLevel::Error, "assert fail  => ", error.what(), " ", __FILE_NAME__,
                  " ", __LINE__);
    }
    catch (...)
    {
        CLog::Log("internal", LogLevel::Error, "assert fail  => false ", __FILE_NAME__, " ",
                  __LINE__);
    }
    return kResultFalse;
}

// Later steps rest on earlier ones: the parameters need the loaded description, and units, actions
// and engine come after the mapping manager they edit through. An unreadable description still
// gives kResultOk with a silent plug-in, and a failure in the actions or the engine is logged and
// passed over. A refusal by the base class or a failed parameter registration gives kResultFalse
// and leaves mInitialized untouched.
tresult BaseController::Initialize(Steinberg::FUnknown* context)
{
    // A repeated call from a direct host is answered with success and changes nothing. Under a
    // wrapper the name read by the earlier run is still in mHostName, so the body runs again and
    // replaces the objects it creates.
    if (mInitialized.load() && IsDirectHost())
    {
        return kResultOk;
    }
    TraceLine("init", __LINE__, "initialize");
    CLog::Log("description", LogLevel::Notice, "VST3 64 bits");

    // Under a wrapper initialize may run again: this controller is still one user.
    if (!JuceGuiUsers::IsUser(this))
    {
        JuceGuiUsers::AcquireJuceGui(this);
    }

    mMessageListener.reset();
    mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
    // A plain message: the listener ignores it, its arrival shows the queue works.
    mMessageListener->postMessage(new juce::Message());

    mSlotIndexesFinished = false;
    if (mProcessDataManager != nullptr)
    {
        mProcessDataManager->SetHardwareOutputQueues(nullptr);
    }
    ReplaceOutputHWManager(nullptr); // it speaks to the output MIDI manager
    mOutputMidiManager.reset();
    mOutputMidiManager = CreateOutputMidiManager();
    mCurrentInstrumentId = kOwnInstrumentId;

    // A component is initialised once: a second context is refused.
    if (SingleComponentEffect::initialize(context) != kResultOk)
    {
        return kResultFalse;
    }

    if (IsDirectHost() && context != nullptr)
    {
        Steinberg::FUnknown* nks = nullptr;
        if (context->queryInterface(kNksHostIid, reinterpret_cast<void**>(&nks)) != kResultOk)
        {
            nks = nullptr;
        }
        mNksPages.AttachHost(nks);
    }

    const std::string userFolder = Resources::GetInstance().GetUserDataFolder();
    if (!userFolder.empty())
    {
        std::error_code error;
        std::filesystem::create_directories(userFolder + "tmp", error);
    }

    mPresetManager = CreatePresetManager();
    LogStep("preset manager created");

    SlotRecord& slot0 = Record(0, false);
    slot0.mPreferences.Load();
    LogStep("preferences of slot 0 read");

    SetupDatabaseAndBrowser();
    LogStep("preset catalogue and browser set up");
    ReplaceOutputHWManager(CreateOutputHWManager());

    // Terminate and the silent start-up both leave id 0 behind, so a new or restarted slot 0 takes
    // this plug-in's own instrument here. The shadow record gets the same id, which keeps both
    // sets on one instrument.
    if (slot0.mInstrumentId == 0)
    {
        slot0.mInstrumentId = mCurrentInstrumentId;
    }
    const int32_t slotInstrument = slot0.mInstrumentId;
    Record(0, true).mInstrumentId = slotInstrument;
    // The known hardware controllers are the items of "MIDI Controller": the names the
    // controllers file declares, unless the manager already knows its own.
    std::vector<std::string> controllerNames = mOutputMidiManager != nullptr
                                                   ? mOutputMidiManager->GetControllerNames()
                                                   : std::vector<std::string>();
    if (controllerNames.empty())
    {
        controllerNames = ReadControllerNames();
    }
    // The description reader sets some host flags by the host that runs the plug-in.
    const HostDetection host = DetectHost(GetHostExecutablePath());
    mContentLoader = std::make_unique<ContentLoader>(
        slotInstrument, true, static_cast<HostType>(host.mCode), controllerNames);

    // Cleared first, so a host that offers no IHostApplication, or refuses its name, ends with an
    // empty name and not with the one from an earlier run.
    mHostName.clear();
    if (context != nullptr)
    {
        Steinberg::FUnknownPtr<Steinberg::Vst::IHostApplication> application(context);
        Steinberg::Vst::String128 name{};
        if (application && application->getName(name) == kResultOk)
        {
            // String128 holds 128 UTF-16 units; writing 0 to index 127, the last, bounds the
            // conversion when a host fills the array without a terminator. A shorter name still
            // ends at its own terminator.
            name[127] = 0;
            mHostName = Utf16ToUtf8(reinterpret_cast<const char16_t*>(name));
        }
    }

    // Starts as failed, so an empty path, for which the loader is not called, takes the same
    // branch as a description that could not be read.
    int loadState = kLoadFailed;
    if (!mParamXML.empty())
    {
        JuceKestavoLib::Performance::ScopedTimer probe(
            "Read Parameter XML " + GetFileName(mParamXML), mPerformanceManager.get());
        loadState = mContentLoader->Load(mParamXML);
        if (const InstrumentParamDesc* set = FindInstrumentParamDesc(slotInstrument))
        {
            mResourcesVersion = set->GetGeneratedVersion();
        }
    }
    if (loadState == kLoadFailed)
    {
        // Nothing can play without the description; the host still gets a plug-in that answers
        // and stays silent.
        CLog::Log("init", LogLevel::Error,
                  "The instrument description could not be read: the plug-in plays silence. ",
                  mParamXML.empty() ? std::string("(not found)") : mParamXML);
        // Id 0 marks both records as empty, so code that tests for an instrument, such as
        // SlotsOfPart in the preset loader, finds nothing to work on. The buses are still added,
        // so the host can connect the plug-in as usual.
        Record(0, false).mInstrumentId = 0;
        Record(0, true).mInstrumentId = 0;
        AddBuses();
        mInitialized.store(true);
        mTerminating.store(false);
        return kResultOk;
    }

    InitDefaultPreset("");

    if (!RegisterSlotParameters(0, slotInstrument))
    {
        return kResultFalse;
    }
    LogStep("parameters of slot 0 registered");

    // The mapping manager follows the parameters at once: the units, the actions and the
    // processor host already edit through it.
    CreateMappingManager();
    LogStep("mapping manager created: ", mMappingManager != nullptr ? "yes" : "no");
    if (mMappingManager != nullptr)
    {
        mMappingManager->SetControllerNames(controllerNames);
    }

    BuildUnits();
    LogStep("units built: ", units.size(), " units, ", programLists.size(), " program lists");

    try
    {
        ReloadSlotActions(0);
        LogStep("actions of slot 0 created: ", mSlotActions[0].GetActionCount());
    }
    catch (const std::exception& error)
    {
        // The plug-in plays without the behaviours the file declares.
        mSlotActions[0].DestroyActions();
        CLog::Log("init", LogLevel::Error,
                  "The actions of slot 0 were not created: ", error.what());
    }

    if (!InitProcessing())
    {
        CLog::Log("init", LogLevel::Error,
                  "No engine could be set up: the plug-in plays silence until it is loaded again");
    }
    LogStep("processing set up");

    // A default preset counts as present when both its name and its pack are set. The call gets a
    // copy, so it cannot alter mDefaultPreset through its argument. Without a preset the engine is
    // started here directly, with slot 0 locked around the start.
    if (!mDefaultPreset.id.name.empty() && !mDefaultPreset.id.pack.empty())
    {
        JuceKestavoLib::PresetData preset = mDefaultPreset;
        setStateFromPresetData(preset, true);
        LogStep("default preset applied: ", mDefaultPreset.id.name);
    }
    else if (mPlugInsManager != nullptr)
    {
        mPlugInsManager->LockSlotFromUI(true, 0);
        StartSlotProcessing(0);
        mPlugInsManager->LockSlotFromUI(false, 0);
        LogStep("engine of slot 0 started with the description's values");
    }

    if (mPlugInsManager != nullptr)
    {
        mPlugInsManager->LockSlotFromUI(true, 0);
    }
    RestoreSlotPreferences(0);
    if (mPlugInsManager != nullptr)
    {
        mPlugInsManager->LockSlotFromUI(false, 0);
    }

    RegisterSpecialParamListeners();
    mPanicId = GetParamIdByName(slotInstrument, 0, "Panic").value_or(kNoParam);

    mHostDetectionCode = host.mCode;
    mHostKind = host.mKind;
    SetHostKnown(true);
    MarkReady();
    LogStep("host detected: ", GetHostDescription(host.mCode), " (kind ", host.mKind, ")");

    const std::string selectedController = LoadMidiConfigurations();

    // From here on edits are sent to the engine and the host, and the user's edits are kept in
    // the undo history that the editor's undo controls show.
    mInitialized.store(true);
    mTerminating.store(false);
    SetUndoActive(true, false);
    LogStep("initialized");
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->SendSoftConnect(true);
    }
    if (mPresetManager != nullptr)
    {
        mPresetManager->NotifyListeners();
    }

    StartMappingManager();

    for (uint32_t slot = 1; slot < kSlotCount; ++slot)
    {
        // The activity flags are consecutive ids beginning with slot 1, hence the offset slot - 1:
        // slot 1 uses *run itself, slot 2 the id after it. The loop follows the setting of
        // mInitialized, so these changes are sent on like other edits.
        if (const auto run = GetMandatoryParamId(InternalParamNames::kSlotActive1, 0))
        {
            const bool active = Record(slot, false).mInstrumentId != 0;
            CLog::Log("gui", LogLevel::Notice, "[Controller] set param SlotActive to ",
                      active ? 1 : 0);
            SetParamValue(ChangeSource::kController, *run + (slot - 1),
                          ParamValue(active ? 1.0f : 0.0f));
        }
    }

    if (auto* presets = dynamic_cast<PresetManager*>(mPresetManager.get()))
    {
        nlohmann::json session = nlohmann::json::object();
        session["AppName"] = "Veltrane V2";
        session["Version_Id"] = GetInstrumentVersion();
        session["wrapper"] = mHostName;
        session["host"] = GetHostDisplayName(host.mCode, GetHostExecutablePath());
        session["controller"] = selectedController;
        session["rev"] = 2;
        nlohmann::json record = nlohmann::json::object();
        record["session_data"] = std::move(session);
        presets->SetSessionRecord(record);
        LogStep("usage record handed to the preset manager");
    }

    if (mProcessDataManager != nullptr)
    {
        if (mHostKind == HostKind::kDigitalPerformer)
        {
            mProcessDataManager->GetMidiOutputSettings().mEnabled = false;
        }
        // The host kind comes from the running executable, so Ableton Live is recognised even when
        // a wrapper sits in between. The second condition keeps the live setting off in that case.
        mProcessDataManager->SetLiveHost(mHostKind == HostKind::kAbletonLive && IsDirectHost());
    }

    RestoreAccessibilityState();
    LogStep("accessibility state restored");
    // A host that gave its handler before initialize has not heard what the opening preset set.
    NotifyHostOfValuesOffDefault();
    TraceLine("init", __LINE__, "initialize");
    return kResultOk;
}

// Subscribes this controller to parameters it handles itself. Some entries name the first of
// several consecutive ids: general entries 0 to 3 stand for 128, 128, 2 and 3 ids, the first four
// controller entries for 16 each, the first two system entries for 20 each, and the rest for one.
// With a first id of 40, a run of 16 covers 40 to 55. Counting on can reach another slot's id or
// one without a parameter, so both are tested before a listener is added.
void BaseController::RegisterSpecialParamListeners()
{
    std::vector<ParamId> ids;
    constexpr uint32_t kGeneralRuns[] = {128, 128, 2, 3};
    for (uint32_t i = 0; i < InternalParamNames::kGeneralCount; ++i)
    {
        AddRuns(ids, GetMandatoryParamId(i, 0), i < 4 ? kGeneralRuns[i] : 1);
    }
    for (uint32_t i = 0; i < InternalParamNames::kControllerCount; ++i)
    {
        AddRuns(ids, GetReservedVstParamId(i, 0), i < 4 ? 16 : 1);
    }
    for (uint32_t i = 0; i < InternalParamNames::kSystemCount; ++i)
    {
        AddRuns(ids, GetReservedInternalParamId(i, 0), i < 2 ? 20 : 1);
    }
    const SlotData slotData = MakeSlotData(0, false);
    for (const ParamId id : ids)
    {
        // A run may end before its full length in this instrument.
        if (GetSlotOfParamId(id) == 0 && LookUp(id, slotData) != nullptr)
        {
            mNotifier.AddListener(id, this, false);
        }
    }
}

// When Terminate fails or throws, the part the host depends on is still attempted: its parameters,
// the buses and the base class. The failure code is returned even if this second attempt works,
// and exceptions from it are swallowed so that none reaches the host.
tresult PLUGIN_API BaseController::terminate()
{
    ScopedMessageThreadAccess access;
    tresult result = kResultFalse;
    try
    {
        Terminate(result);
    }
    catch (const std::exception& error)
    {
        CLog::Log("internal", LogLevel::Error,
                  "could not terminate with exception : ", error.what());
        result = kResultFalse;
    }
    catch (...)
    {
        CLog::Log("internal", LogLevel::Error, "could not terminate");
        result = kResultFalse;
    }
    if (result != kResultOk)
    {
        try
        {
            RemoveHostParameters();
            removeAllBusses();
            SingleComponentEffect::terminate();
        }
        catch (...)
        {
        }
    }
    // Placed outside the branches, so the share of the JUCE GUI acquired in Initialize is given
    // back after a failed teardown too.
    JuceGuiUsers::ReleaseJuceGui(this);
    return result;
}

// Goes from what can still call in (console, timers, editor) to what it calls: actions, streams,
// mapping manager, engine, preset manager, and last the parameters and buses. Preferences are
// saved while the slots still carry their instrument ids. The result stays kResultFalse until the
// base class has answered.
void BaseController::Terminate(tresult& result)
{
    TraceLine("exit", __LINE__, "terminate");
    result = kResultFalse;
    mTerminating.exchange(true);
    // The console's commands reach into everything below: it and its socket go first.
    SetRemoteConsole(nullptr);
    SendDeviceQuitText();
    mNksColorTimer.reset(); // it speaks to the NKS host, which goes below
    UnloadSecondarySlotUIs();
    if (mPlugView == nullptr)
    {
        // The main editor's builder (with its size control) and widget tree go while the
        // parameters they are bound to still exist; a view the host still holds keeps them.
        if (mMessageListener != nullptr)
        {
            mMessageListener->stopTimer(BaseControllerMessageListener::kEditorFocusTimer);
        }
        mSlotBuilders[0].reset();
        mRootViewComp.reset();
    }
    // Shut down here but destroyed further below, so the pointer stays valid for the steps in
    // between, among them the removal of the actions that listen to it.
    if (auto* presets = dynamic_cast<PresetManager*>(mPresetManager.get()))
    {
        presets->Shutdown();
    }

    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        SaveSlotPreferences(slot);
    }
    DestroyAllActions();
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        UnbindSlotStreams(GetSlotProcessorId(slot), slot);
    }
    // The widgets of a view the host still holds hear the reset and ask the mapping manager
    // they were built with about their parameter: it goes after the reset.
    ResetDataParameters();
    DestroyMappingManager();
    ReleaseProcessing();

    // The controller holds no reference on its view: a view the host still holds stays valid
    // (it holds the controller) until the host releases it, and tells editorDestroyed then.

    mSlotIndexesFinished = true;
    mPresetManager.reset();

    // Leaves the playing record of the slot empty. A later Initialize finds id 0 in slot 0 and
    // assigns the own instrument again. The shadow parameters are left for the destructor to
    // clear.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        ClearSlotParameters(slot, false);
        SlotRecord& record = Record(slot, false);
        record.mInstrumentId = 0;
        record.mInstrumentUI.clear();
        FillInternalParamIds(0, GetTable(0), slot);
    }

    TraceLine("exit", __LINE__, "terminate");
    mNksPages.ReleaseHost();

    RemoveHostParameters();
    removeAllBusses();
    result = SingleComponentEffect::terminate();
    // Lets a new initialize run its body again under a direct host, where a set flag makes it
    // return early.
    mInitialized = false;
}

// Gives the parameters whose default is a data block an empty value (null pointer, size 0) and
// leaves plain numbers alone. It must run before Terminate zeroes the instrument ids, through
// which the descriptors are found, and before ReleaseProcessing clears mSlotHost, without which
// slots 1 and up are skipped.
void BaseController::ResetDataParameters()
{
    const auto resetSlot = [this](uint32_t slot)
    {
        const InstrumentParamDesc* set = FindInstrumentParamDesc(Record(slot, false).mInstrumentId);
        if (set == nullptr)
        {
            return;
        }
        const ParamValue empty(nullptr, 0);
        const auto& internal = set->GetInternalDescriptors();
        for (size_t i = 0; i < internal.size(); ++i)
        {
            if (internal[i].mDefaultValue.IsData())
            {
                SetParamValue(ChangeSource::kEngine,
                              MakeInternalParamId(slot, static_cast<uint32_t>(i)), empty);
            }
        }
        const auto& host = set->GetVstDescriptors();
        for (size_t i = 0; i < host.size(); ++i)
        {
            if (host[i].mDefaultValue.IsData())
            {
                SetParamValue(ChangeSource::kEngine, MakeVstParamId(slot, static_cast<uint32_t>(i)),
                              empty);
            }
        }
    };
    resetSlot(0);
    if (mSlotHost != nullptr)
    {
        for (uint32_t slot = 1; slot < kSlotCount; ++slot)
        {
            if (Record(slot, false).mInstrumentId != 0)
            {
                resetSlot(slot);
            }
        }
    }
}

void BaseController::ClearSlotParameters(uint32_t slot, bool shadow)
{
    SlotRecord& record = Record(slot, shadow);
    // The guard lasts until the function returns. It has to be a named object: a temporary would
    // end before the first clear, and the host could read parameters while they are being
    // destroyed.
    const auto exclusion = ExcludeHostReads(shadow);
    record.mInternalParameters.clear();
    record.mVstParameters.clear();
}

// Takes ownership of processData and borrows slots, which must outlive its use here.
// ReleaseProcessing runs first and destroys mPlugInsManager as well, so slots must not be an
// object which that manager owns.
void BaseController::SetProcessorHost(std::unique_ptr<ProcessDataManager> processData,
                                      IProcessorSlotHost* slots)
{
    ReleaseProcessing();
    mProcessDataManager = std::move(processData);
    mSlotHost = slots;
}

void BaseController::ReleaseProcessing()
{
    // The mixer reads the manager and the queues, the queues read the slots.
    mMixer.reset();
    mSlotHost = nullptr;
    mProcessDataManager.reset();
    mPlugInsManager.reset();
}

// Empties the playing and the shadow containers. The poly limiters go after them because
// ReloadSlotActions hands mPolyLimiters to the reader together with the containers, so actions may
// refer to a limiter until they are destroyed.
void BaseController::DestroyAllActions()
{
    for (auto* set : {&mSlotActions, &mShadowSlotActions})
    {
        for (ActionSlotContainers& actions : *set)
        {
            actions.DestroyActions();
            actions.mEngineCache.reset();
        }
    }
    for (auto& limiter : mPolyLimiters)
    {
        limiter.reset();
    }
}

std::unique_ptr<JuceKestavoLib::IPresetManager> BaseController::CreatePresetManager()
{
    return std::make_unique<PresetManager>(this);
}

std::string BaseController::GetHostExecutablePath() const
{
    return GetHostFullPath();
}

// Reads the actions of one slot into the set selected at the time of the call, playing or shadow.
// Slot 0 uses the file found for the module. A higher slot is emptied first, then takes the same
// file if it holds the same instrument, or one searched by instrument name; with id 0 or no file
// found it stays without actions. Exceptions from the reader pass to the caller, which is why
// Initialize wraps its call.
void BaseController::ReloadSlotActions(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    const bool shadow = IsShadowSetSelected();
    ActionSlotContainers& actions = shadow ? mShadowSlotActions[slot] : mSlotActions[slot];
    std::string path;
    if (slot == 0)
    {
        path = mActionsXML;
    }
    else
    {
        actions.DestroyActions();
        const int32_t instrumentId = Record(slot, shadow).mInstrumentId;
        if (instrumentId != 0 && instrumentId == mCurrentInstrumentId)
        {
            path = mActionsXML; // this plug-in's own instrument, named after the module
        }
        else if (instrumentId != 0)
        {
            path = ActionsFileReader::FindActionsFile(
                JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(instrumentId), false));
        }
    }
    if (path.empty())
    {
        return;
    }
    ActionsFileReader reader(mActions);
    reader.SetResourcesFolder(Resources::GetInstance().GetResourcesFolder());
    reader.ReadActionsFile({slot, actions, mPolyLimiters}, path);
    if (!shadow && actions.mSamplesManager)
    {
        // A manager made while the editor exists joins its popup of missing samples.
        RegisterSamplesWithMissingPopup(slot);
    }
}

bool BaseController::GetPreferenceString(const std::string& key, std::string& value,
                                         uint32_t slot) const
{
    return GetSlotSetting(key, value, slot);
}

std::vector<std::string> BaseController::ReadControllerNames() const
{
    if (mControllersPrefMidi.empty())
    {
        return {};
    }
    try
    {
        return OutputMidiManager::ParseControllerNames(mControllersPrefMidi, true);
    }
    catch (const std::exception& error)
    {
        // A damaged controllers file (or instrument file in the shared folder) costs the
        // hardware controllers, never the plug-in.
        CLog::Log("midi", LogLevel::Error, "The controller names were not read from ",
                  mControllersPrefMidi, ": ", error.what());
        return {};
    }
}

// Does nothing when there is no output MIDI manager or it is of another kind, since the cast then
// gives null. The lookup turns parameter names into ids of slot 0, with kNoParam for an unknown
// name. It holds a copy of the instrument id and no reference to the controller.
void BaseController::LoadHardwareControllers()
{
    auto* manager = dynamic_cast<OutputMidiManager*>(mOutputMidiManager.get());
    if (manager == nullptr)
    {
        return;
    }
    const int32_t instrumentId = GetSlotInstrumentId(0);
    const ParamNameLookup lookup = [instrumentId](const std::string& name) -> int32_t
    { return static_cast<int32_t>(GetParamIdByName(instrumentId, 0, name).value_or(kNoParam)); };
    try
    {
        manager->LoadMIDIControllers(mControllersPrefMidi, lookup);
    }
    catch (const std::exception& error)
    {
        CLog::Log("midi", LogLevel::Error, "The hardware controllers were not read from ",
                  mControllersPrefMidi, ": ", error.what());
        // The exception may come after some controllers were added, so the list is emptied and
        // later steps do not work with half a file.
        manager->ClearControllers();
    }
}

// Returns the chosen keyboard's name, which Initialize puts into the usage record; it is empty
// without a controllers file or without the MIDI Controller parameter. A name that matches no item
// of that parameter is still returned, but then neither the value nor the configuration is
// changed.
std::string BaseController::LoadMidiConfigurations()
{
    // The factory and user configurations come first, with or without a controllers file; a
    // main assignment then wins over the connected keyboard's.
    LoadAllMIDIConfigs(true);
    SetMainConfigFirst(true);
    if (mControllersPrefMidi.empty())
    {
        // No keyboard described: the generic controller's remembered configuration, else its
        // factory layout.
        SelectConfigForController(std::string());
        return {};
    }
    const int32_t instrumentId = GetSlotInstrumentId(0);
    const auto resolver = [instrumentId](const std::string& name) -> std::int32_t
    {
        const auto index = GetParamValueIndexByName(instrumentId, name);
        return index ? static_cast<std::int32_t>(*index) : -1;
    };
    // The last argument is false for the file found beside the description and true for the one in
    // the user's folder, which is optional and loaded second.
    LoadFallbackMIDIConfigs(mControllersPrefMidi, resolver, false);
    const std::string user = Resources::GetInstance().GetUserDataFolder() + "tmp/" +
                             JuceKestavoLib::MidiConfigManager::kUserFallbackConfigFileName;
    if (PathExists(user))
    {
        LoadFallbackMIDIConfigs(user, resolver, true);
    }
    LoadHardwareControllers();
    std::vector<const ControllerDescription*> devices;
    auto* manager = dynamic_cast<OutputMidiManager*>(mOutputMidiManager.get());
    if (manager != nullptr)
    {
        PrepareHardwareControllers(*manager);
        manager->FindMidiDevices(devices);
    }
    std::string selected;
    if (const auto selector =
            GetReservedInternalParamId(InternalParamNames::kSystemMidiController, 0))
    {
        std::string stored;
        GetSlotSetting("MidiController", stored, 0);
        // The name depends on the keyboards found. With none, a stored generic name is kept and
        // anything else becomes the plain generic controller. With two or more and a stored
        // choice, the manager's current one is taken; with one, or with nothing stored, the first
        // found. The manager cannot be null in the second case, since devices is filled only after
        // the cast succeeded.
        if (devices.empty())
        {
            // Without a keyboard a generic controller stays as the user chose it.
            const bool generic = stored == "Generic MIDI Controller" ||
                                 stored == "Generic 9 Knobs" ||
                                 stored == "Generic 9 Knobs + 9 Faders";
            selected = generic ? stored : "Generic MIDI Controller";
        }
        else if (devices.size() >= 2 && !stored.empty())
        {
            selected = manager->GetCurrentControllerName();
        }
        else
        {
            selected = devices.front()->mName;
        }
        const ParamItemList& names = GetParamDescriptor(*selector).GetItemList();
        for (size_t i = 0; i < names.GetCount(); ++i)
        {
            if (names.mTexts[i] == selected)
            {
                // Spreads the item index over 0 to 1: with 5 items, index 2 gives 2 / 4 = 0.5 and
                // index 4 gives 1. A single item would divide by 0, so it gets 0.
                const float value =
                    names.GetCount() > 1
                        ? static_cast<float>(i) / static_cast<float>(names.GetCount() - 1)
                        : 0.0f;
                SetParamValue(ChangeSource::kController, *selector, ParamValue(value));
                SelectConfigForController(selected);
                break;
            }
        }
    }
    LogStep("MIDI configurations read from ", mControllersPrefMidi);
    return selected;
}

void BaseController::PrepareHardwareControllers(OutputMidiManager& manager)
{
    // The keyboard a configuration is named after is sent its RPN and NRPN assignments.
    const JuceKestavoLib::MidiAssignmentConfig& config = GetCurrentConfig(true);
    ControllerDescription& described = manager.FindController(config.GetName());
    // The address comparison is the test for "not found": an unknown name yields a reference to
    // the manager's shared empty description, and without the test the feedback actions would be
    // added to that shared object.
    if (!config.GetName().empty() && &described != &manager.GetEmptyDescription())
    {
        OutputMidiManager::AddRpnFeedbackActions(described, config.GetRPNTable(false), false);
        OutputMidiManager::AddRpnFeedbackActions(described, config.GetRPNTable(true), true);
    }
    manager.ListenToDescribedParams();
}

void BaseController::SetPresetManager(std::unique_ptr<JuceKestavoLib::IPresetManager> presetManager)
{
    // Actions listen to the preset manager: they go with it and come back for the new one.
    const bool hadActions = mSlotActions[0].GetActionCount() != 0;
    // The count in hadActions has to be taken before this call, which destroys the actions. The
    // call in turn comes before the assignment below, because that deletes the old manager they
    // listen to.
    DestroyAllActions();
    mPresetManager = std::move(presetManager);
    if (hadActions)
    {
        ReloadSlotActions(0);
    }
}

JuceKestavoLib::Performance::IPerformanceManager& BaseController::GetPerformanceManager() const
{
    return *mPerformanceManager;
}

IPerformanceManager& BaseController::GetEngineTimingSink() const
{
    return *mEngineTimingSink;
}

// Repeats on the focus timer until the editor has the keyboard focus. Focus on the root or on a
// widget inside it stops the timer; otherwise a showing root asks for it, and the next tick finds
// out whether that worked. Without a root view the tick does nothing.
void BaseController::OnEditorFocusTimer()
{
    if (mRootViewComp == nullptr)
    {
        return;
    }
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr &&
        (focused == mRootViewComp.get() || mRootViewComp->isParentOf(focused)))
    {
        if (mMessageListener != nullptr)
        {
            mMessageListener->stopTimer(BaseControllerMessageListener::kEditorFocusTimer);
        }
        return;
    }
    // A direct focus change that lets a parent take the focus when the root cannot; a root
    // that is not on the screen yet (the host has not attached the editor) waits for the next
    // tick.
    if (mRootViewComp->isShowing())
    {
        mRootViewComp->grabKeyboardFocus();
    }
}

// The clean-up timer ticks at 50 ms intervals and is started ahead of the player, so the end of a
// preview is noticed without another call. Stopping a preview leaves the timer running;
// OnPreviewCleanUpTimer ends it once the player has nothing left to do.
void BaseController::StartPreview(bool play)
{
    if (mPreviewPlayer == nullptr)
    {
        return;
    }
    if (play && mMessageListener != nullptr)
    {
        mMessageListener->startTimer(BaseControllerMessageListener::kPreviewCleanUpTimer, 50);
    }
    mPreviewPlayer->Start(play);
}

// While TimerStep returns true the timer goes on. A false answer, or no player at all, stops it
// until StartPreview starts it again.
void BaseController::OnPreviewCleanUpTimer()
{
    if (mPreviewPlayer != nullptr && mPreviewPlayer->TimerStep())
    {
        return;
    }
    if (mMessageListener != nullptr)
    {
        mMessageListener->stopTimer(BaseControllerMessageListener::kPreviewCleanUpTimer);
    }
}

std::string BaseController::GetParameterName(int32_t paramId) const
{
    return GetParamName(static_cast<ParamId>(paramId));
}
} // namespace Kestavo::ZuzevuvEda
