// veltrane-render: plays notes or a MIDI file through the DSP engine module and writes or
// measures the result.

#include "EngineModule.h"
#include "EventTimeline.h"
#include "HostRenderer.h"
#include "Params/Preferences.h"
#include "PathTools.h"
#include "PluginRenderRequest.h"
#include "Preset/PresetData.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "WavFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

using namespace Veltrane::Render;

namespace
{
/** The plug-in renderer module, beside this executable. */
std::string PluginRendererPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / "veltraneRenderPlugin.so").string();
}

/**
 * Calls one entry point of the plug-in renderer module, `call(entry, message, capacity)`, with the
 * module loaded only for the call. Returns an exit status; failures are printed.
 */
template <typename Entry, typename Call>
int CallPluginRenderer(const char* symbol, const char* missingEntryText, Call&& call)
{
    const std::string modulePath = PluginRendererPath();
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        std::fprintf(stderr, "veltrane-render: cannot load %s: %s\n", modulePath.c_str(),
                     dlerror());
        return 1;
    }
    const auto entry = reinterpret_cast<Entry>(dlsym(module, symbol));
    char message[512] = {};
    const int status = entry != nullptr ? call(entry, message, sizeof(message)) : 1;
    dlclose(module);
    if (status != 0)
    {
        std::fprintf(stderr, "veltrane-render: %s\n",
                     entry != nullptr ? message : missingEntryText);
        return 1;
    }
    return 0;
}

/**
 * Plays the timeline through a VST3 bundle: the settings become host parameter values (found
 * through the bundle's own description and engine), controller moves become host parameter
 * changes, notes stay MIDI. Returns an exit status.
 */
int RenderThroughPlugin(const RenderOptions& options, const EventTimeline& timeline, double seconds,
                        std::vector<float>& left, std::vector<float>& right)
{
    std::error_code pathError;
    const std::string bundle = std::filesystem::absolute(options.mPluginBundle, pathError).string();
    HostRenderer names;
    HostRenderer::Options hostOptions;
    hostOptions.mEnginePath = bundle + "/Contents/x86_64-linux/veltraneProcessor.so";
    hostOptions.mDescriptionPath = bundle + "/Contents/Resources/veltrane_vst3.xml";
    hostOptions.mSampleRate = options.mSampleRate;
    std::string error;
    std::vector<std::pair<std::uint32_t, float>> hostValues;
    if (!names.Open(hostOptions, error) ||
        (!options.mSettings.empty() &&
         !names.ResolveHostSettings(options.mSettings, hostValues, error)))
    {
        std::fprintf(stderr, "veltrane-render: %s\n", error.c_str());
        return 2;
    }
    // The plug-in plays silence at a rate its engine does not take (its editor says so): the
    // render would be silence too.
    if (const auto rates = names.SupportedSampleRates();
        rates && !(options.mSampleRate >= rates->first && options.mSampleRate <= rates->second))
    {
        std::fprintf(stderr,
                     "veltrane-render: the plug-in does not support the sample rate %.0f Hz "
                     "(it plays from %.0f to %.0f Hz)\n",
                     options.mSampleRate, rates->first, rates->second);
        return 1;
    }
    const std::int64_t targets[] = {-1, names.FindHostParameter("VST3_CtrlModWheel"),
                                    names.FindHostParameter("VST3_CtrlSustainOnOff"),
                                    names.FindHostParameter("VST3_PitchBend"),
                                    names.FindHostParameter("VST3_AfterTouch")};
    std::vector<VeltranePluginEvent> events;
    for (const TimedEvent& e : timeline.Sorted())
    {
        VeltranePluginEvent event;
        event.mTime = e.mTime;
        if (e.mTarget != ControllerTarget::None)
        {
            const std::int64_t id = targets[static_cast<int>(e.mTarget)];
            if (id < 0)
            {
                continue;
            }
            event.mIsParameter = 1;
            event.mParamId = static_cast<std::uint32_t>(id);
            event.mValue = e.mValue;
        }
        else
        {
            event.mStatus = e.mStatus;
            event.mData1 = e.mData1;
            event.mData2 = e.mData2;
        }
        events.push_back(event);
    }
    std::vector<std::uint32_t> ids;
    std::vector<float> values;
    for (const auto& [id, value] : hostValues)
    {
        ids.push_back(id);
        values.push_back(value);
    }

    const std::int32_t block = std::max(options.mBlockFrames, 1);
    const auto blocks = static_cast<std::int64_t>(std::ceil(seconds * options.mSampleRate / block));
    left.assign(static_cast<std::size_t>(blocks * block), 0.0f);
    right.assign(left.size(), 0.0f);

    VeltranePluginRequest request;
    request.mBundle = bundle.c_str();
    request.mStateFile = options.mPresetFile.empty() ? nullptr : options.mPresetFile.c_str();
    request.mSampleRate = options.mSampleRate;
    request.mBlockFrames = block;
    request.mFrames = static_cast<std::int64_t>(left.size());
    request.mEvents = events.data();
    request.mEventCount = events.size();
    request.mSetIds = ids.data();
    request.mSetValues = values.data();
    request.mSetCount = ids.size();

    return CallPluginRenderer<VeltraneRenderThroughPluginFunction>(
        kVeltraneRenderThroughPlugin, "the plug-in renderer has no entry point",
        [&](auto render, char* message, std::size_t capacity)
        { return render(&request, left.data(), right.data(), message, capacity); });
}

/**
 * A per-user data folder of its own for one run, removed with everything in it when the run
 * ends, whatever its outcome. Empty when it could not be made.
 */
class TemporaryDataRoot
{
public:
    TemporaryDataRoot()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "veltrane-render-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
        {
            mPath = pattern;
        }
    }

    ~TemporaryDataRoot()
    {
        if (!mPath.empty())
        {
            std::error_code error;
            std::filesystem::remove_all(mPath, error);
        }
    }

    TemporaryDataRoot(const TemporaryDataRoot&) = delete;
    TemporaryDataRoot& operator=(const TemporaryDataRoot&) = delete;

    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

/**
 * The mode files of --mode in the maker's folder of the data root the run sees, for the run: a
 * file made here is removed when it goes, one that was there before is left as it is.
 */
class RunModeFiles
{
public:
    RunModeFiles() = default;
    RunModeFiles(const RunModeFiles&) = delete;
    RunModeFiles& operator=(const RunModeFiles&) = delete;

    ~RunModeFiles()
    {
        for (const std::string& path : mMade)
        {
            std::error_code error;
            std::filesystem::remove(path, error);
        }
    }

    /** Writes WORD + "mode.txt" holding "1"; false with a message when it cannot. */
    bool Add(const std::string& word, std::string& error)
    {
        const std::string path = Kestavo::GetModeFilePath(word);
        if (path.empty())
        {
            error = "no data folder for the mode file of '" + word + "'";
            return false;
        }
        std::error_code exists;
        if (std::filesystem::exists(path, exists))
        {
            std::fprintf(stderr, "veltrane-render: %s exists and is left as it is\n", path.c_str());
            return true;
        }
        std::error_code folder;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folder);
        std::FILE* file = std::fopen(path.c_str(), "wx");
        if (file == nullptr)
        {
            error = "cannot write the mode file " + path;
            return false;
        }
        mMade.push_back(path);
        const bool written = std::fputs("1", file) >= 0;
        if (std::fclose(file) != 0 || !written)
        {
            error = "cannot write the mode file " + path;
            return false;
        }
        return true;
    }

private:
    std::vector<std::string> mMade;
};

/**
 * --editor-shot and --screen-shot: the plug-in's editor, or the whole screen, as a picture,
 * through the plug-in renderer module. With --resolution the plug-in runs on a temporary data
 * folder whose slot preferences hold the "GUI Size" item; --mode writes its mode files in the
 * data folder of the run.
 */
int ShootPluginEditor(const RenderOptions& options)
{
    std::error_code pathError;
    const std::string bundle = std::filesystem::absolute(options.mPluginBundle, pathError).string();
    std::vector<std::uint32_t> ids;
    std::vector<float> values;
    if (!options.mSettings.empty())
    {
        HostRenderer names;
        HostRenderer::Options hostOptions;
        hostOptions.mEnginePath = bundle + "/Contents/x86_64-linux/veltraneProcessor.so";
        hostOptions.mDescriptionPath = bundle + "/Contents/Resources/veltrane_vst3.xml";
        std::string error;
        std::vector<std::pair<std::uint32_t, float>> hostValues;
        if (!names.Open(hostOptions, error) ||
            !names.ResolveHostSettings(options.mSettings, hostValues, error))
        {
            std::fprintf(stderr, "veltrane-render: %s\n", error.c_str());
            return 2;
        }
        for (const auto& [id, value] : hostValues)
        {
            ids.push_back(id);
            values.push_back(value);
        }
    }
    std::vector<std::int32_t> clicks;
    for (const auto& [x, y] : options.mClicks)
    {
        clicks.push_back(x);
        clicks.push_back(y);
    }

    std::optional<TemporaryDataRoot> dataRoot;
    if (!options.mResolution.empty())
    {
        // The temporary folder stands in for the caller's: whether the tour was offered there
        // carries over, so that only a fresh data folder meets the "Welcome".
        Kestavo::Preferences caller;
        std::optional<float> tourOnLaunch;
        std::optional<float> newsTour;
        std::string callerRoot;
        if (Kestavo::GetKnownFolderPath(Kestavo::KnownFolder::ProgramData, callerRoot) &&
            !callerRoot.empty())
        {
            caller.SetUserFolder(callerRoot + "/Kestavo/veltrane_vst3");
        }
        if (!callerRoot.empty() && caller.Load())
        {
            tourOnLaunch = caller.GetFloatValue("StartTutoOnLaunch");
            newsTour = caller.GetFloatValue("StartNewsTuto");
        }
        dataRoot.emplace();
        if (dataRoot->Path().empty())
        {
            std::fprintf(stderr, "veltrane-render: cannot make a temporary data folder\n");
            return 1;
        }
        const auto* item =
            std::find(std::begin(kGuiSizes), std::end(kGuiSizes), options.mResolution);
        const auto index = static_cast<float>(item - std::begin(kGuiSizes));
        const auto last = static_cast<float>(std::size(kGuiSizes) - 1);
        Kestavo::Preferences preferences;
        preferences.SetUserFolder(dataRoot->Path() + "/Kestavo/veltrane_vst3");
        preferences.SetFloatValue("GUI Size", index / last);
        if (tourOnLaunch)
        {
            preferences.SetFloatValue("StartTutoOnLaunch", *tourOnLaunch);
        }
        if (newsTour)
        {
            preferences.SetFloatValue("StartNewsTuto", *newsTour);
        }
        if (!preferences.Save())
        {
            std::fprintf(stderr, "veltrane-render: cannot write the editor's preferences\n");
            return 1;
        }
        ::setenv("VELTRANE_DATA_ROOT", dataRoot->Path().c_str(), 1);
    }
    // Declared after the data folder: removed before it.
    RunModeFiles modeFiles;
    for (const std::string& word : options.mModes)
    {
        std::string error;
        if (!modeFiles.Add(word, error))
        {
            std::fprintf(stderr, "veltrane-render: %s\n", error.c_str());
            return 1;
        }
    }

    VeltranePluginEditorRequest request;
    request.mBundle = bundle.c_str();
    request.mImagePath = options.mEditorShot.empty() ? nullptr : options.mEditorShot.c_str();
    request.mScreenPath = options.mScreenShot.empty() ? nullptr : options.mScreenShot.c_str();
    request.mSetIds = ids.data();
    request.mSetValues = values.data();
    request.mSetCount = ids.size();
    request.mClicks = clicks.data();
    request.mClickCount = options.mClicks.size();
    std::vector<VeltraneShotStep> steps;
    for (const RenderOptions::ShotStep& step : options.mSteps)
    {
        VeltraneShotStep out;
        out.mKind = static_cast<std::int32_t>(step.mKind);
        out.mX = step.mX;
        out.mY = step.mY;
        out.mText = step.mText.c_str();
        out.mModifiers = step.mModifiers;
        steps.push_back(out);
    }
    request.mSteps = steps.data();
    request.mStepCount = steps.size();
    request.mTimeoutSeconds = options.mTimeoutSeconds;
    request.mStateFile = options.mPresetFile.empty() ? nullptr : options.mPresetFile.c_str();
    if (options.mHold)
    {
        request.mHold = true;
        request.mHoldX = options.mHold->first;
        request.mHoldY = options.mHold->second;
    }
    return CallPluginRenderer<VeltraneShootPluginEditorFunction>(
        kVeltraneShootPluginEditor, "the plug-in renderer has no editor entry point",
        [&](auto shoot, char* message, std::size_t capacity)
        { return shoot(&request, message, capacity); });
}

/** A preset file's values by parameter name; false with a message when it does not read. */
bool ReadPresetValues(const std::string& path, std::map<std::string, float>& values,
                      std::string& error)
{
    Kestavo::JuceKestavoLib::PresetData preset;
    if (!Kestavo::JuceKestavoLib::PresetData::ReadPresetFile(path, preset, 0))
    {
        error = "cannot read the preset '" + path + "'";
        return false;
    }
    values = preset.parameters;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    RenderOptions options;
    std::string error;
    if (!ParseRenderOptions(args, options, error))
    {
        std::fprintf(stderr, "veltrane-render: %s\n%s", error.c_str(), RenderUsage());
        return 2;
    }
    if (options.mHelp)
    {
        std::fputs(RenderUsage(), stdout);
        return 0;
    }
    if (!options.mEditorShot.empty() || !options.mScreenShot.empty())
    {
        return ShootPluginEditor(options);
    }

    EventTimeline timeline;
    for (const NoteSpec& note : options.mNotes)
    {
        timeline.AddNote(note);
    }
    if (!options.mMidiFile.empty())
    {
        bool added = false;
        try
        {
            added = timeline.AddMidiFile(options.mMidiFile, error);
        }
        catch (const std::bad_alloc&)
        {
            error = "not enough memory to read " + options.mMidiFile;
        }
        if (!added)
        {
            std::fprintf(stderr, "veltrane-render: %s\n", error.c_str());
            return 1;
        }
    }

    // Without --seconds the notes set the length: a note far away must not set the size of
    // the buffers below.
    if (!options.mSeconds && !(timeline.EndTime() <= kMaxRenderSeconds))
    {
        std::fprintf(stderr,
                     "veltrane-render: the notes last until %.1f s, longer than the %.0f s a "
                     "render may last (--seconds cuts them)\n",
                     timeline.EndTime(), kMaxRenderSeconds);
        return 1;
    }
    const double seconds =
        options.mSeconds.value_or(std::min(timeline.EndTime() + 2.0, kMaxRenderSeconds));

    // A path as the user gave it, relative to the working folder: the host writes it into a
    // description in a folder of its own, where a relative path names nothing.
    std::string path =
        options.mEnginePath.empty() ? EngineModule::DefaultPath() : options.mEnginePath;
    {
        std::error_code failed;
        const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
        if (!failed)
        {
            path = absolute.lexically_normal().string();
        }
    }
    std::vector<std::pair<std::string, float>> settings;
    // A plug-in starts from its default preset, --preset from the preset: the usable sound is
    // for the engine alone.
    if (options.mDefaults && options.mPluginBundle.empty() && options.mPresetFile.empty())
    {
        settings = Renderer::DefaultSettings();
    }
    settings.insert(settings.end(), options.mSettings.begin(), options.mSettings.end());

    std::vector<float> left;
    std::vector<float> right;
    EngineModule engine;
    HostRenderer host;
    if (!options.mPluginBundle.empty())
    {
        const int status = RenderThroughPlugin(options, timeline, seconds, left, right);
        if (status != 0)
        {
            return status;
        }
    }
    else if (options.mHost)
    {
        HostRenderer::Options hostOptions;
        hostOptions.mEnginePath = path;
        hostOptions.mDescriptionPath =
            options.mDescription.empty() ? VELTRANE_DEFAULT_DESCRIPTION : options.mDescription;
        hostOptions.mSampleRate = options.mSampleRate;
        hostOptions.mBlockFrames = options.mBlockFrames;
        hostOptions.mSettings = settings;
        if (!options.mPresetFile.empty() &&
            !ReadPresetValues(options.mPresetFile, hostOptions.mPresetValues, error))
        {
            std::fprintf(stderr, "veltrane-render: %s\n", error.c_str());
            return 1;
        }
        if (!host.Open(hostOptions, error))
        {
            std::fprintf(stderr, "veltrane-render: %s\n", error.c_str());
            return 2;
        }
        if (!host.HasEngine())
        {
            // The plug-in carries on with silence in a host; a render tool that wrote a silent
            // file would report a failure as a success.
            std::fprintf(stderr, "veltrane-render: no engine could be loaded from %s\n",
                         path.c_str());
            return 1;
        }
    }
    else
    {
        if (!engine.Open(path, static_cast<float>(options.mSampleRate), error))
        {
            std::fprintf(stderr, "veltrane-render: %s\n", error.c_str());
            return 1;
        }
        if (!Renderer::ApplySettings(engine, settings, error))
        {
            std::fprintf(stderr, "veltrane-render: %s\n", error.c_str());
            return 2;
        }
    }

    try
    {
        if (!options.mPluginBundle.empty())
        {
            // Rendered above.
        }
        else if (options.mHost)
        {
            host.Render(timeline, seconds, left, right);
        }
        else
        {
            Renderer::Render(engine, timeline, seconds, options.mSampleRate, left, right);
        }
        if (!options.mOutput.empty() &&
            !WavFileWriter::Write(options.mOutput, left, right,
                                  static_cast<int>(options.mSampleRate), error))
        {
            std::fprintf(stderr, "veltrane-render: %s\n", error.c_str());
            return 1;
        }
    }
    catch (const std::bad_alloc&)
    {
        std::fprintf(stderr, "veltrane-render: not enough memory to render %.1f s at %.0f Hz\n",
                     seconds, options.mSampleRate);
        return 1;
    }
    if (options.mStats)
    {
        const ChannelStats stats[2] = {Renderer::Measure(left), Renderer::Measure(right)};
        const char* names[2] = {"left", "right"};
        for (int c = 0; c < 2; ++c)
        {
            // printf formats in the C locale: the program never calls setlocale.
            std::printf("%-5s peak %8.2f dBFS  rms %8.2f dBFS\n", names[c], stats[c].mPeakDb,
                        stats[c].mRmsDb);
        }
    }
    return 0;
}
