/*
 * Builds the editor of slot 0 from its XML description, opens it as a VST3 view and unlinks it
 * when the view goes away. createView is the entry: it loads the description if the root component
 * or the builder is missing, wraps the root in a new view, chooses a size, refreshes the widgets
 * and then runs the queued calls. Root and builder are members that stay when a view closes, so
 * reopening can reuse them. LoadGUIDescription can also run while an editor is open, and then puts
 * the new tree into that view.
 */
#include "CLog.h"
#include "DeclarativeUI/components/RootDisplay.h"
#include "GUI/JucedUIBuilder.h"
#include "PathTools.h"
#include "Resources.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/ChangeSources.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedViewComp.h"
#include "VST3/PluginClassIds.h"
#include "actions/SamplesManager.h"
#include "performance/PerformanceManagerImpl.h"
#include "performance/ScopedTimer.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>
#include <stdexcept>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace N = InternalParamNames;

namespace
{
// Cleared by the first createView of the module that gives a view (its time is reported once).
std::atomic<bool> gFirstCreateViewPending{true};
} // namespace

std::string BaseController::GetInstrumentVersion()
{
    return kPluginVersion;
}

std::string BaseController::MakeResourcesVersionMessage(const std::string& instrumentVersion,
                                                        const std::string& resourcesVersion)
{
    return "The instrument version (" + instrumentVersion +
           ") does not match its resources version (" + resourcesVersion +
           ").\n\nTo resolve this issue:\n" +
           "- Open the Kestavo Software Center and go to 'My Preferences > 'Folders'\n" +
           "- Make sure the VST paths matches the plugin folder defined in your DAW.\n" +
           "- Reinstall the instrument from the Kestavo Software Center with the 'Reinstall' "
           "button.";
}

// Gives the text to show on a mismatch, or nothing. The strings must be identical: "2.1" against
// "2.1.0" counts as a mismatch. The error is logged even for the module that is exempted below.
std::optional<std::string> BaseController::CheckResourcesVersion() const
{
    const std::string instrumentVersion = GetInstrumentVersion();
    if (instrumentVersion == mResourcesVersion)
    {
        return std::nullopt;
    }
    const std::string message = MakeResourcesVersionMessage(instrumentVersion, mResourcesVersion);
    CLog::Log("init", LogLevel::Error, message);
    // The maker's test module carries resources of any version.
    if (mModuleStem == "zudadozudevudod" || mModuleStem == "libzudadozudevudod")
    {
        return std::nullopt;
    }
    return message;
}

std::string BaseController::MakeUnsupportedSampleRateText(float minimum, float maximum)
{
    // The casts drop the fraction: 44100.0f prints as "44100", where std::to_string on the float
    // would give "44100.000000".
    return "This sample rate is not supported. Please select a sample rate between " +
           std::to_string(static_cast<int64_t>(minimum)) + " Hz and " +
           std::to_string(static_cast<int64_t>(maximum)) + " Hz.";
}

void BaseController::RunDeferredEditorCalls()
{
    while (!mGuiActions.empty())
    {
        // Taken off first: a call may queue further calls, which run in this loop too.
        std::function<void()> call = std::move(mGuiActions.front());
        mGuiActions.pop_front();
        // An exception ends just the call that threw it; the calls behind it still run.
        try
        {
            // Calling an empty std::function would throw std::bad_function_call, so an empty entry
            // is skipped.
            if (call)
            {
                call();
            }
        }
        catch (const std::exception& error)
        {
            CLog::Log("gui", LogLevel::Error, "deferred editor call failed: ", error.what());
        }
    }
}

void BaseController::SetEditorOpen(bool open)
{
    // Stored ahead of the initialization test, so the flag is right even when the parameter cannot
    // be set yet.
    mSlotGuiVisible[0].exchange(open);
    if (!IsInitialized())
    {
        return;
    }
    if (const auto visible = GetReservedInternalParamId(N::kSystemGuiVisible, 0))
    {
        SetParamValue(ChangeSource::kController, *visible, ParamValue(open ? 1.0f : 0.0f));
    }
}

void BaseController::editorAttached(Steinberg::Vst::EditorView* /*editor*/)
{
    CLog::Log("init", LogLevel::Debug, "BaseController::editorAttached");
    SetEditorOpen(true);
}

void BaseController::editorRemoved(Steinberg::Vst::EditorView* /*editor*/)
{
    CLog::Log("exit", LogLevel::Debug, "BaseController::editorRemoved");
    SetEditorOpen(false);
}

// Sets the parameter alone; unlike SetEditorOpen, it leaves mSlotGuiVisible untouched.
void BaseController::SetGuiVisible(bool visible)
{
    if (!IsInitialized())
    {
        return;
    }
    if (const auto id = GetReservedInternalParamId(N::kSystemGuiVisible, 0))
    {
        SetParamValue(ChangeSource::kController, *id, ParamValue(visible ? 1.0f : 0.0f));
    }
}

void BaseController::SelectGuiResolution(const std::string& name)
{
    // Kept first, so the choice is recorded even when there is no builder to apply it to.
    mSelectedGuiResolution = name;
    if (HasUIBuilder(0))
    {
        GetUIBuilder(0).SetResolution(name);
    }
    // With no open editor mPlugView is null, the cast gives null and the layout is skipped.
    if (auto* view = dynamic_cast<JucedBaseView*>(mPlugView))
    {
        // The root has the new size: the view (and the host's frame) follows it, then lays
        // itself out. Laid out first, it would give the root its own old size back.
        if (mRootViewComp != nullptr && view->GetRoot() == mRootViewComp.get())
        {
            mRootViewComp->FitBaseViewToRoot();
        }
        view->LayoutChildren();
    }
}

// Builds the tree for slot 0 and then the light ones for slots 1 and 2. The result is true if all
// three builds succeeded, but a false one still leaves a root that can be shown.
bool BaseController::LoadGUIDescription(bool resourceCheck)
{
    Record(0, false).mPreferences.Load();
    // The root has to exist before the builder, which is given a pointer to it.
    CreateRootViewComp();
    JucedUIBuilder& builder = CreateUIBuilderForSlot(0, std::string(), mRootViewComp.get());
    builder.SetPerformanceRecorder(&GetPerformanceManager());
    builder.SetNksHost(mNksPages.HasHost());

    // "<module>_gui.xml", the module's name coming from the file that holds this code.
    std::string path = mModuleStem + "_gui.xml";
    std::string folder;
    if (Resources::GetInstance().FindFile(path, folder, true))
    {
        path = folder + path;
    }
    else
    {
        // There is no early return: the build goes on with the bare file name, so the size
        // fallback and the remaining steps below still run.
        CLog::Log("description", LogLevel::Error, "[XML] File not found ", path);
    }
    // The resource-name check of the image and font managers is not part of this editor: the
    // options only say whether the used components are recorded.
    builder.SetBuildOptions(resourceCheck ? JucedUIBuilder::kOptionStrictParamNames |
                                                JucedUIBuilder::kOptionRecordUsedComponents
                                          : JucedUIBuilder::kOptionStrictParamNames);
    builder.SetHosted(!IsStandaloneHost());
    bool built = false;
    {
        // What the widgets set up while they are built (the A/B comparison's first copy of the
        // sound) is no edit of the user's: the undo history keeps none of it.
        struct PausedHistory
        {
            explicit PausedHistory(UndoSystem& history)
                : mHistory(history)
                , mWasEnabled(history.IsEnabled())
            {
                mHistory.SetEnabled(false);
            }

            // Restores the state found at construction, also when BuildUI throws. A history that
            // was already off stays off.
            ~PausedHistory() { mHistory.SetEnabled(mWasEnabled); }

            UndoSystem& mHistory;
            bool mWasEnabled;
        } paused(mUndoSystem);

        built = builder.BuildUI(path, std::string(), std::string(), true, nullptr);
    }
    // A failed build that had already given the root a size keeps that size.
    if (!built && (mRootViewComp->getWidth() <= 0 || mRootViewComp->getHeight() <= 0))
    {
        // A GUI that failed before it gave the root a size: the editor still opens, large
        // enough to read its error screen.
        mRootViewComp->SetSize(JucedViewComp::kErrorScreenWidth, JucedViewComp::kErrorScreenHeight);
    }

    if (const std::optional<std::string> mismatch = CheckResourcesVersion())
    {
        builder.SetErrorText(*mismatch);
    }

    // When createView calls this with no view open, the cast gives null and createView links root
    // and view itself.
    if (auto* view = dynamic_cast<JucedBaseView*>(mPlugView))
    {
        // A rebuild while the editor is open: the new tree goes into the open view.
        view->SetRoot(mRootViewComp.get());
        mRootViewComp->SetBaseView(view);
        NotifyAllParametersOfSlot(0, ChangeSource::kController);
        view->setBounds(0, 0, view->getWidth(), view->getHeight());
    }
    if (mRootViewComp != nullptr)
    {
        mRootViewComp->EmitGuiLoaded();
        RegisterSamplesWithMissingPopup();
        if (mMessageListener != nullptr)
        {
            mMessageListener->startTimer(BaseControllerMessageListener::kEditorFocusTimer,
                                         kEditorFocusPeriodMs);
        }
    }
    // The build call stands left of && so that it runs even after an earlier failure; with built
    // first, a failed slot 0 would skip slots 1 and 2.
    built = BuildLightSlotUI(1) && built;
    built = BuildLightSlotUI(2) && built;
    return built;
}

// Without onlySlot the managers of all slots are handed over; with onlySlot = 1 just that of slot
// 1. Either way they go to the builder of slot 0, so nothing happens until it and the root exist.
void BaseController::RegisterSamplesWithMissingPopup(std::optional<uint32_t> onlySlot)
{
    if (mRootViewComp == nullptr || !mSlotBuilders[0])
    {
        return;
    }
    std::vector<JuceKestavoLib::ISamplesManager*> managers;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (!onlySlot || *onlySlot == slot)
        {
            managers.push_back(mSlotActions[slot].mSamplesManager.get());
        }
    }
    mSlotBuilders[0]->RegisterSamplesManagers(managers);
}

bool BaseController::CanCreateEditorView() const
{
    return !mGUIXML.empty() && PathExists(mGUIXML);
}

// Returns the new view, or null if none could be made. Standard exceptions and others from the
// build are logged here instead of passing into the host.
Steinberg::IPlugView* PLUGIN_API BaseController::createView(Steinberg::FIDString /*name*/)
{
    ScopedMessageThreadAccess access;
    const JuceKestavoLib::Performance::ScopedTimer timing("BaseController::createView",
                                                          &GetPerformanceManager(), LogLevel::Info);
    // Comes before the snapshot below, so whatever it changes is not taken for an effect of the
    // build.
    NotifyHostOfPendingValues();
    // Building the editor may set values of its own (the macros follow their targets): the
    // host reads them again once it is built.
    const std::vector<double> hostValuesBefore = GetHostValues();
    SetGuiBuilding(true);
    CLog::Log("init", LogLevel::Debug, "In : BaseController::createView");
    bool guiLoaded = true;
    JucedBaseView* view = nullptr;
    try
    {
        if (mRootViewComp == nullptr || !HasUIBuilder(0))
        {
            guiLoaded = LoadGUIDescription(false);
        }
        JucedUIBuilder* builder = HasUIBuilder(0) ? &GetUIBuilder(0) : nullptr;
        view = IsAAXHost() ? new AAXJucedBaseView(this, builder, mRootViewComp.get(), guiLoaded)
                           : new JucedBaseView(this, builder, mRootViewComp.get(), guiLoaded);
        // Stored as soon as the view exists: if a later step in this block throws, the view is
        // still returned and the editor opens. The pointer is a plain observer, which
        // editorDestroyed clears without a release.
        mPlugView = view;
        mRootViewComp->SetBaseView(view);

        // The editor's size: the one the user chose last (kept in the preferences), else the
        // builder's choice for the screen.
        const auto guiSize = GetMandatoryParamId(N::kGuiSize, 0);
        std::optional<float> stored =
            Record(0, false).mPreferences.GetFloatValue(std::string(N::kGeneral[N::kGuiSize]));
        // The finite test is needed beside the range: NaN fails both comparisons and would
        // otherwise pass as a valid size.
        if (stored && (!std::isfinite(*stored) || *stored < 0.0f || *stored > 1.0f))
        {
            // The preferences file is the user's: a size that is no normalized value is none.
            CLog::Log("gui", LogLevel::Error,
                      "The stored GUI Size is not a value between 0 and 1: the editor fits the "
                      "screen.");
            stored.reset();
        }
        // Both are needed: a stored size without a GUI size parameter to carry it falls through to
        // the screen fit.
        if (guiSize && stored)
        {
            SetParamValue(ChangeSource::kController, *guiSize, ParamValue(*stored));
        }
        else if (builder != nullptr)
        {
            FitEditorToScreen(*builder);
        }
        NotifyAllParametersOfSlot(0, ChangeSource::kController);
        // Follows the size choice, which can resize the root; taken earlier, the view would get
        // the old dimensions.
        view->setSize(mRootViewComp->getWidth(), mRootViewComp->getHeight());
        RunDeferredEditorCalls();
        if (mNksPages.GetNotifier().HasVendorCallbacks())
        {
            mNksColorTimer =
                std::make_unique<NKSColorUpdaterTimer>([this] { UpdateNKSKeyColors(-1); });
            mNksColorTimer->startTimer(NKSColorUpdaterTimer::kDelayMs);
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log("internal", LogLevel::Error,
                  "exception caught when creating view :", error.what());
    }
    catch (...)
    {
        CLog::Log("internal", LogLevel::Error, "non std exception caught when creating view");
    }

    Steinberg::IPlugView* result = nullptr;
    if (mPlugView != nullptr)
    {
        CLog::Log("init", LogLevel::Debug, "Out : BaseController::createView");
        SetGuiBuilding(false);
        if (!mSampleRateSupported.load())
        {
            // This stands outside the large try block, so it needs its own: the popup function
            // throws when the GUI has no MessagePopup component.
            try
            {
                ShowUnsupportedSampleRatePopup();
            }
            catch (const std::exception& error)
            {
                CLog::Log("gui", LogLevel::Error, "createView: ", error.what());
            }
        }
        if (const auto hostType = GetReservedInternalParamId(N::kSystemPluginHostType, 0))
        {
            const auto index = static_cast<float>(static_cast<int>(juce::PluginHostType().type));
            // Scales the host index to a normalized value: 0 gives 0.0, 47 gives 1.0 and 10 gives
            // about 0.213.
            SetParamValue(ChangeSource::kController, *hostType, ParamValue(index * (1.0f / 47.0f)));
        }
        // The exchange lets one call per loaded module record the time, whichever controller it
        // belongs to. A createView that gave no view does not use it up.
        if (gFirstCreateViewPending.exchange(false))
        {
            GetPerformanceManager().SetNamedValue(
                "First CreateView finished", "s",
                static_cast<float>(JuceKestavoLib::Performance::GetSecondsSinceModuleLoad()));
        }
        result = mPlugView;
    }
    else
    {
        CLog::Log("gui", LogLevel::Error, "gui not loaded");
    }
    // Covers the branch without a view, which does not clear the building flag itself.
    if (IsAnySlotBuildingEditor())
    {
        SetGuiBuilding(false);
    }
    if (GetHostValues() != hostValuesBefore)
    {
        CLog::Log("parameters", LogLevel::Info,
                  "The editor's build moved host parameters: the host reads them again");
        NotifyHostPresetChanged();
    }
    return result;
}

void BaseController::FitEditorToScreen(JucedUIBuilder& builder)
{
    // The display the root stands on. The resolutions and the display's area are both in
    // logical pixels, so the display's scale is already in the area (scale 1 for the builder).
    using JuceKestavoLib::DeclarativeUI::RootDisplays;
    // Without a root the point (0, 0) picks the display. If no display is found, the builder's
    // resolution is left as it is.
    const juce::Point<int> position =
        mRootViewComp != nullptr ? mRootViewComp->getScreenPosition() : juce::Point<int>();
    if (const auto display = RootDisplays::FindDisplay(position))
    {
        builder.FitResolutionToScreen(
            display->userArea.getWidth(),
            display->userArea.getHeight() - JucedViewComp::kWindowDecorationHeight, 1.0f);
    }
}

// Drops the links between controller and view in both directions, while root and builder stay for
// the next createView. A second call finds mPlugView null and returns early.
void BaseController::editorDestroyed(Steinberg::Vst::EditorView* editor)
{
    CLog::Log("exit", LogLevel::Debug, "BaseController::editorDestroyed");
    if (editor == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "inView is null");
    }
    if (mPlugView == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "mPlugView already destroyed and null");
        return;
    }
    if (editor == nullptr)
    {
        CLog::Log("gui", LogLevel::Warning,
                  "mPlugView != null but inView == null -> we delete mPlugView anyway");
    }
    mPlugView = nullptr;
    if (mRootViewComp != nullptr)
    {
        // The root outlives the view, so it must not keep a pointer to it.
        mRootViewComp->SetBaseView(nullptr);
    }
}

void BaseController::ShowUnsupportedSampleRatePopup()
{
    if (mSampleRateSupported.load())
    {
        return;
    }
    // Copied to locals because the button's callback captures them by value: it later sends the
    // range the popup showed, even if the members have changed since.
    const float minimum = mSampleRateMinimum;
    const float maximum = mSampleRateMaximum;
    const std::string text = MakeUnsupportedSampleRateText(minimum, maximum);
    CLog::Log("init", LogLevel::Warning, "Unsupported Sample Rate: ", text);
    if (HasUIBuilder(0))
    {
        auto* popup = dynamic_cast<JuceKestavoLib::IMessagePopup*>(
            GetUIBuilder(0).FindRegisteredComponent("MessagePopup"));
        if (popup == nullptr)
        {
            // Leaves before the restart request at the end, so in this case the host is not
            // notified.
            throw std::runtime_error("Mandatory component MessagePopup not found");
        }
        popup->SetType(JuceKestavoLib::IMessagePopup::kTypeError);
        if (JuceKestavoLib::DeclarativeUI::SmartComponent* title = popup->GetTitle())
        {
            title->SetText("Unsupported Sample Rate");
        }
        if (JuceKestavoLib::DeclarativeUI::SmartComponent* message = popup->GetMessage())
        {
            message->setVisible(!text.empty());
            message->SetText(text);
        }
        popup->SetMessage(text);
        JuceKestavoLib::IMessagePopup::ButtonSlot& ok = popup->GetButtonSlot(0);
        if (ok.mButton != nullptr)
        {
            ok.mButton->SetText("Ok");
            ok.mButton->ShowComponent();
            ok.mButton->setVisible(true);
            ok.mCallback = [this, minimum, maximum]
            {
                // Looked up at the click, not when the popup is set up, because the view may have
                // been closed or replaced in between.
                JucedBaseView* view =
                    mRootViewComp != nullptr ? mRootViewComp->GetJucedBaseView() : nullptr;
                if (IsStandaloneHost() && view != nullptr)
                {
                    view->SendSampleRateRange(static_cast<int32_t>(minimum),
                                              static_cast<int32_t>(maximum));
                    view->SendToHost(0, nullptr, 0);
                }
                return true;
            };
            ok.mCloses = true;
        }
        popup->GetComponent().ShowComponent();
    }
    // Runs with or without a builder, once the host has set its handler. kLatencyChanged asks the
    // host to read the plug-in's latency again.
    if (componentHandler != nullptr)
    {
        componentHandler->restartComponent(Steinberg::Vst::kLatencyChanged);
    }
}
} // namespace Kestavo::ZuzevuvEda
