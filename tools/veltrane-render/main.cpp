// veltrane-render: plays notes or a MIDI file through the DSP engine module and writes or
// measures the result.

#include "EngineModule.h"
#include "EventTimeline.h"
#include "HostRenderer.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "WavFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

using namespace Veltrane::Render;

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

    const std::string path =
        options.mEnginePath.empty() ? EngineModule::DefaultPath() : options.mEnginePath;
    std::vector<std::pair<std::string, float>> settings;
    if (options.mDefaults)
    {
        settings = Renderer::DefaultSettings();
    }
    settings.insert(settings.end(), options.mSettings.begin(), options.mSettings.end());

    std::vector<float> left;
    std::vector<float> right;
    EngineModule engine;
    HostRenderer host;
    if (options.mHost)
    {
        HostRenderer::Options hostOptions;
        hostOptions.mEnginePath = path;
        hostOptions.mDescriptionPath =
            options.mDescription.empty() ? VELTRANE_DEFAULT_DESCRIPTION : options.mDescription;
        hostOptions.mSampleRate = options.mSampleRate;
        hostOptions.mBlockFrames = options.mBlockFrames;
        hostOptions.mSettings = settings;
        if (!host.Open(hostOptions, error))
        {
            std::fprintf(stderr, "veltrane-render: %s\n", error.c_str());
            return 2;
        }
        if (!host.HasEngine())
        {
            // As the plug-in does: the host carries on and plays silence.
            std::fprintf(stderr, "veltrane-render: no engine could be loaded from %s: silence\n",
                         path.c_str());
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
        if (options.mHost)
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
