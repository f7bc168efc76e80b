// The processor host's handler and rebufferizer drive the real engine module exactly as the
// render tool does, one engine block later.

#include "EngineModule.h"
#include "EventTimeline.h"
#include "KestavoProcessor/LoadProcessorFactories.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/ProcessDataWithBuffers.h"
#include "Renderer.h"

#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::Processor;
using namespace Veltrane::Render;

namespace
{
constexpr float kHandlerRate = 48000.0f;
// Also the delay, in frames, that the test expects between the direct render and the handler's
// output.
constexpr std::int32_t kHandlerEngineBlock = 32;

// Renders the timeline through a handler in host blocks of `hostFrames`.
void RenderThroughHandler(PlugInHandler& handler, const EventTimeline& timeline,
                          std::int32_t hostFrames, std::size_t totalFrames,
                          std::vector<float>& left, std::vector<float>& right)
{
    // Both buffers get their full size before the loop, because each block writes through pointers
    // into them.
    left.assign(totalFrames, 0.0f);
    right.assign(totalFrames, 0.0f);
    const std::vector<TimedEvent> events = timeline.Sorted();
    // Kept across host blocks, so that each event is handed over once, in the block that contains
    // its frame.
    std::size_t next = 0;
    ProcessDataWithBuffers host;
    host.mOutputChannelCount = 2;
    host.mProcessingMode = 1; // offline, as the render tool
    host.mTempo = 120.0f;
    host.mTransportPlaying = 1;
    host.mTransportSampleRate = kHandlerRate;
    host.mSampleRate = kHandlerRate;
    for (std::size_t first = 0; first < totalFrames; first += static_cast<std::size_t>(hostFrames))
    {
        // The last block may be shorter: 1000 frames in blocks of 512 give one of 512 and one of
        // 488, so nothing is written past the buffers.
        const auto frames = static_cast<std::int32_t>(
            std::min<std::size_t>(static_cast<std::size_t>(hostFrames), totalFrames - first));
        float* outputs[2] = {left.data() + first, right.data() + first};
        host.mOutputs = outputs;
        host.mFrameCount = frames;
        // Events are appended, so the count restarts at zero for each block; otherwise earlier
        // notes would be sent again.
        host.mInputEventCount = 0;
        for (; next < events.size(); ++next)
        {
            // The event at 0.1003 s falls on 4814.4 and rounds to frame 4814. With host blocks of
            // 100 it belongs to the block starting at 4800, at offset 14; with blocks of 512, to
            // the one starting at 4608, at offset 206.
            const long long frame = std::llround(events[next].mTime * kHandlerRate);
            if (frame >= static_cast<long long>(first) + frames)
            {
                // The events are sorted by time, so the rest are later still. next is not
                // advanced, and this event is looked at again in the following block.
                break;
            }
            host.AppendInputEvent(MidiEvent{
                events[next].mStatus, events[next].mData1, events[next].mData2, 0,
                static_cast<std::int32_t>(std::max(0LL, frame - static_cast<long long>(first))),
                kMidiEventKindChannel});
        }
        // A fatal gtest assertion needs a function returning void, hence the output through
        // references. It leaves this function only, not the test that called it.
        ASSERT_TRUE(handler.Process(&host));
    }
}
} // namespace

TEST(HandlerRenderTest, HandlerRendersTheSameSamplesAsTheRenderTool)
{
    EventTimeline timeline;
    timeline.AddNote({48, 0.01, 0.30, 100, 1});
    timeline.AddNote({64, 0.05, 0.33, 90, 1});
    timeline.AddNote({67, 0.1003, 0.35, 110, 1});
    const double seconds = 0.5;

    // 48 and 100 are not multiples of the 32-frame engine block, so host blocks end inside engine
    // blocks; 512 holds exactly sixteen of them.
    for (const std::int32_t hostFrames : {48, 100, 512})
    {
        SCOPED_TRACE(hostFrames);
        // The engine seeds its oscillator phases from the clock's second: make both engines in
        // one second.
        std::optional<EngineModule> module;
        // Declared before the factories and the handler, and therefore destroyed after them: the
        // library must outlast the objects made from it.
        DynamicLibrary holder;
        ProcessorFactoryPair factories;
        std::optional<PlugInHandler> handler;
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            // The handler was given a raw pointer to the processor factory, so it has to go before
            // the factories are cleared.
            handler.reset();
            factories = {};
            module.reset();
            const std::time_t before = std::time(nullptr);
            module.emplace();
            std::string error;
            ASSERT_TRUE(module->Open(VELTRANE_PROCESSOR_MODULE, kHandlerRate, error)) << error;
            factories = LoadProcessorFactories(VELTRANE_PROCESSOR_MODULE, holder);
            ASSERT_NE(factories.mProcessorFactory, nullptr);
            handler.emplace("veltrane", 1, factories.mProcessorFactory.get(), nullptr);
            // The clock was read before the first engine was made; the same second here means that
            // both were made within it.
            if (std::time(nullptr) == before)
            {
                break;
            }
        }
        ASSERT_TRUE(handler->Initialize(false));
        const float rate = kHandlerRate;
        ASSERT_TRUE(handler->SetUpProcessing(&rate));

        std::string error;
        ASSERT_TRUE(Renderer::ApplySettings(*module, Renderer::DefaultSettings(), error)) << error;
        // The handler's side takes the same settings as the plain module, but by id, so every name
        // must resolve through the handler first.
        for (const auto& [name, value] : Renderer::DefaultSettings())
        {
            const auto id = handler->FindParamIdByName(name);
            ASSERT_TRUE(id.has_value()) << name;
            handler->GetProcessor()->SetParameter(static_cast<std::uint32_t>(*id), value);
        }

        std::vector<float> expectedLeft;
        std::vector<float> expectedRight;
        Renderer::Render(*module, timeline, seconds, kHandlerRate, expectedLeft, expectedRight);
        std::vector<float> left;
        std::vector<float> right;
        // The extra engine block makes room for the delayed tail, so that index i + 32 below stays
        // inside the buffer up to the last expected frame.
        RenderThroughHandler(*handler, timeline, hostFrames,
                             expectedLeft.size() + kHandlerEngineBlock, left, right);

        // Guards the comparison: two silent renders would also be equal.
        EXPECT_GT(Renderer::Measure(expectedLeft).mRmsDb, -40.0);
        for (std::size_t i = 0; i < kHandlerEngineBlock; ++i)
        {
            ASSERT_EQ(left[i], 0.0f);
        }
        for (std::size_t i = 0; i < expectedLeft.size(); ++i)
        {
            // Exact equality, with no tolerance: expected frame 0 must appear unchanged at handler
            // frame 32. Different oscillator phases would already break this, which is why the
            // engines are made within one second.
            ASSERT_EQ(left[i + kHandlerEngineBlock], expectedLeft[i]) << "frame " << i;
            ASSERT_EQ(right[i + kHandlerEngineBlock], expectedRight[i]) << "frame " << i;
        }
        handler.reset();
    }
}
