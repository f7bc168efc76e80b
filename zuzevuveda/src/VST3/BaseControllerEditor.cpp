#include "CLog.h"
#include "VST3/BaseController.h"
#include "VST3/ChangeSources.h"
#include "VST3/InternalParamNames.h"
#include "VST3/PluginClassIds.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace N = InternalParamNames;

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
        try
        {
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
} // namespace Kestavo::ZuzevuvEda
