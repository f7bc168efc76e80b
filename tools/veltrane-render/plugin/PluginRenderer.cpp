/*
 * Turns a render request into left and right sample buffers by running a VST3 plug-in offline.
 * Render creates an instance of the first plug-in type found in the bundle and passes it to
 * RenderInstance, which applies the state file, then the single parameter values, then prepares
 * the plug-in and processes the frames in blocks, feeding in the events as it goes. A state chunk
 * goes directly to the plug-in's VST3 component through an in-memory stream. The methods keep
 * nothing between calls, and a failure they detect comes back as false with a text in the error
 * argument.
 */
#include "PluginRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <sstream>
#include <vector>

namespace Veltrane::Render
{

namespace
{
/** The bytes of a state chunk as a read-only host stream. */
class ChunkStream : public Steinberg::IBStream
{
public:
    explicit ChunkStream(std::string bytes)
        : mBytes(std::move(bytes))
    {
    }

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 count,
                                       Steinberg::int32* done) override
    {
        // With 10 bytes, position 8 and a count of 4, 2 bytes are available and 2 are taken. The
        // outer max turns a negative count into 0 before it reaches memcpy.
        const auto available = static_cast<Steinberg::int64>(mBytes.size()) - mPosition;
        const auto taken =
            std::max<Steinberg::int64>(0, std::min<Steinberg::int64>(count, available));
        std::memcpy(buffer, mBytes.data() + mPosition, static_cast<std::size_t>(taken));
        mPosition += taken;
        if (done != nullptr)
        {
            *done = static_cast<Steinberg::int32>(taken);
        }
        // A short or empty read is still kResultOk, so the caller learns of the chunk's end from
        // the byte count in done.
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32, Steinberg::int32* done) override
    {
        if (done != nullptr)
        {
            *done = 0;
        }
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 position, Steinberg::int32 mode,
                                       Steinberg::int64* result) override
    {
        const Steinberg::int64 base = mode == kIBSeekCur ? mPosition
                                      : mode == kIBSeekEnd
                                          ? static_cast<Steinberg::int64>(mBytes.size())
                                          : 0;
        // With 10 bytes, -4 from the end gives position 6. The end itself is a valid target, where
        // the next read takes 0 bytes; a target outside the chunk leaves the position as it was.
        const Steinberg::int64 target = base + position;
        if (target < 0 || target > static_cast<Steinberg::int64>(mBytes.size()))
        {
            return Steinberg::kResultFalse;
        }
        mPosition = target;
        if (result != nullptr)
        {
            *result = mPosition;
        }
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* position) override
    {
        if (position != nullptr)
        {
            *position = mPosition;
        }
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    // Lives on the renderer's stack.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    // The constant count deletes nothing: the stream ends when SetStateFromFile returns, whatever
    // references are still held, so it is only usable during the setState call.
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::string mBytes;
    Steinberg::int64 mPosition = 0;
};

/** Finds the hosted plug-in's component. */
struct ComponentFinder : juce::ExtensionsVisitor
{
    // JUCE calls the visit method that matches the instance's format, so the pointer stays null
    // for anything but VST3, and SetStateFromFile then reports a refused state.
    void visitVST3Client(const VST3Client& client) override
    {
        mComponent = client.getIComponentPtr();
    }

    Steinberg::Vst::IComponent* mComponent = nullptr;
};

} // namespace

juce::String PluginRenderer::BundlePathText(const char* path)
{
    // The limit also keeps the length well within int for the casts below.
    constexpr std::size_t kLongestPath = 1 << 16;
    const std::size_t length = path != nullptr ? std::strlen(path) : 0;
    if (length == 0 || length > kLongestPath ||
        !juce::CharPointer_UTF8::isValidString(path, static_cast<int>(length)))
    {
        return {};
    }
    return juce::String::fromUTF8(path, static_cast<int>(length));
}

juce::AudioProcessorParameter* PluginRenderer::FindParameter(juce::AudioPluginInstance& instance,
                                                             std::uint32_t id)
{
    // Ids are compared as decimal text. Widening to 64 bits keeps large ids positive: 4294967295
    // stays that number and does not turn into -1.
    const juce::String wanted(static_cast<juce::int64>(id));
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
    {
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter);
        if (hosted != nullptr && hosted->getParameterID() == wanted)
        {
            return parameter;
        }
    }
    return nullptr;
}

bool PluginRenderer::Render(const VeltranePluginRequest& request, float* left, float* right,
                            std::string& error)
{
    // Locals are destroyed in reverse order, so JUCE's initialisation outlives the format and the
    // descriptions made below.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, BundlePathText(request.mBundle));
    if (types.isEmpty())
    {
        error = std::string("no VST3 plug-in in ") + request.mBundle;
        return false;
    }
    const int block = std::max(1, request.mBlockFrames);
    juce::String message;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(*types[0], request.mSampleRate, block, message);
    if (instance == nullptr)
    {
        error = "the plug-in could not be created: " + message.toStdString();
        return false;
    }
    const bool rendered = RenderInstance(*instance, request, left, right, error);
    instance.reset();
    return rendered;
}

bool PluginRenderer::SetStateFromFile(juce::AudioPluginInstance& instance, const std::string& path,
                                      std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (!file)
    {
        error = "cannot read " + path;
        return false;
    }
    ChunkStream stream(bytes.str());
    ComponentFinder finder;
    instance.getExtensions(finder);
    if (finder.mComponent == nullptr ||
        finder.mComponent->setState(&stream) != Steinberg::kResultOk)
    {
        error = "the plug-in refused the state in " + path;
        return false;
    }
    return true;
}

bool PluginRenderer::RenderInstance(juce::AudioPluginInstance& plugin,
                                    const VeltranePluginRequest& request, float* left, float* right,
                                    std::string& error)
{
    juce::AudioPluginInstance* instance = &plugin;
    // A block of 0 or less would keep the frame loop from advancing.
    const int block = std::max(1, request.mBlockFrames);
    // The buses are enabled before the channel counts are read and before prepareToPlay, so both
    // see the final layout.
    instance->enableAllBuses();
    instance->setNonRealtime(true);

    // The state goes in first so that the single values below override what it holds.
    if (request.mStateFile != nullptr && !SetStateFromFile(*instance, request.mStateFile, error))
    {
        return false;
    }
    for (std::size_t i = 0; i < request.mSetCount; ++i)
    {
        juce::AudioProcessorParameter* parameter =
            PluginRenderer::FindParameter(*instance, request.mSetIds[i]);
        if (parameter == nullptr)
        {
            error = "the plug-in has no host parameter " + std::to_string(request.mSetIds[i]);
            return false;
        }
        parameter->setValueNotifyingHost(request.mSetValues[i]);
    }

    // The failures above return before this call, so only a prepared plug-in has to reach
    // releaseResources.
    instance->prepareToPlay(request.mSampleRate, block);
    const int channels =
        std::max(instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    // Inputs and outputs share this buffer, hence the larger of the two counts. The minimum of two
    // keeps channel 1 readable below for a mono plug-in as well.
    juce::AudioBuffer<float> buffer(std::max(channels, 2), block);
    juce::MidiBuffer midi;
    std::size_t next = 0;
    for (std::int64_t first = 0; first < request.mFrames; first += block)
    {
        const int frames = static_cast<int>(std::min<std::int64_t>(block, request.mFrames - first));
        midi.clear();
        // The index carries over between blocks, so the events must be in time order: the first
        // one beyond this block ends the loop. At 48000 Hz an event at 0.0125 s is frame 600; with
        // blocks of 512 it waits for the second block and gets offset 88. Events at or past
        // mFrames are not sent.
        for (; next < request.mEventCount; ++next)
        {
            const VeltranePluginEvent& event = request.mEvents[next];
            const auto frame =
                static_cast<std::int64_t>(std::llround(event.mTime * request.mSampleRate));
            if (frame >= first + frames)
            {
                break;
            }
            const int offset = static_cast<int>(std::max<std::int64_t>(0, frame - first));
            if (event.mIsParameter != 0)
            {
                // An unknown id is skipped here, while one among the initial values fails the
                // render. Several changes of one parameter within a block are all made before
                // processBlock.
                if (juce::AudioProcessorParameter* parameter =
                        PluginRenderer::FindParameter(*instance, event.mParamId))
                {
                    parameter->setValueNotifyingHost(event.mValue);
                }
                continue;
            }
            midi.addEvent(juce::MidiMessage(event.mStatus, event.mData1, event.mData2), offset);
        }
        // The last block may be shorter: 1000 frames in blocks of 512 end with 488. The final
        // argument keeps the allocated memory, and the clear that follows removes the previous
        // block's output, which would otherwise be the plug-in's input.
        buffer.setSize(buffer.getNumChannels(), frames, false, false, true);
        buffer.clear();
        instance->processBlock(buffer, midi);
        std::copy_n(buffer.getReadPointer(0), frames, left + first);
        std::copy_n(buffer.getReadPointer(1), frames, right + first);
    }
    instance->releaseResources();
    return true;
}

} // namespace Veltrane::Render
