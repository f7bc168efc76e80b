// Host blocks cut into chunks: each point and event reaches exactly one chunk, at its offset
// within it; audio, output events and the transport follow the chunk.

#include "KestavoProcessor/HostBlockSplitter.h"

#include "HostEventLists.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::HostTest;

TEST(HostBlockSplitterTest, ChunksCarryTheirOwnPointsEventsAudioAndTransport)
{
    // 10000 frames are cut into 4096, 4096 and 1808, so the test sees two full chunks and a
    // shorter last one.
    std::vector<float> left(10000);
    std::vector<float> right(10000);
    float* channels[2] = {left.data(), right.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    ParameterChangeList changes;
    // The offsets sit at the chunk borders and outside the block. -3 stays -3 in the first chunk,
    // 4096 becomes 0 in the second, and 10400 goes to the last chunk as 10400 - 8192 = 2208, past
    // its 1808 frames, rather than being dropped.
    changes.Add(7, {{-3, 0.1}, {0, 0.2}, {4095, 0.3}, {4096, 0.4}, {9999, 0.5}, {10400, 0.6}});
    changes.Add(8, {{5000, 0.9}});
    EventQueue events;
    // The last and first frames around each cut, so an event put on the wrong side by one frame
    // shows up.
    for (const int32 offset : {0, 4095, 4096, 8191, 8192, 9999})
    {
        events.AddNote(true, 0, 60, 1.0f, offset);
    }
    EventQueue output;
    ProcessContext context{};
    // Only the tempo is marked valid, and the musical position is left at zero. The beats expected
    // of each chunk therefore come from tempo, sample rate and chunk start.
    context.state = ProcessContext::kTempoValid;
    context.sampleRate = 48000.0;
    context.tempo = 120.0;
    context.projectTimeSamples = 1000;
    ProcessData host{};
    host.numSamples = 10000;
    host.numOutputs = 1;
    host.outputs = &bus;
    host.inputParameterChanges = &changes;
    host.inputEvents = &events;
    host.outputEvents = &output;
    host.processContext = &context;

    // What a chunk showed during its callback, copied so that it can be compared after the run.
    // `mLeft` is kept as an address on purpose: it shows whether the chunk points into the host's
    // own buffer.
    struct Seen
    {
        int32 mFrames;
        float* mLeft;
        std::vector<std::pair<ParamID, int32>> mPoints;
        std::vector<int32> mEvents;
        TSamples mPosition;
        double mBeats;
    };

    std::vector<Seen> seen;
    HostBlockSplitter splitter;
    ASSERT_TRUE(splitter.Process(host,
                                 [&](ProcessData& chunk)
                                 {
                                     Seen record{chunk.numSamples,
                                                 chunk.outputs[0].channelBuffers32[0],
                                                 {},
                                                 {},
                                                 chunk.processContext->projectTimeSamples,
                                                 chunk.processContext->projectTimeMusic};
                                     IParameterChanges& points = *chunk.inputParameterChanges;
                                     for (int32 q = 0; q < points.getParameterCount(); ++q)
                                     {
                                         IParamValueQueue& queue = *points.getParameterData(q);
                                         for (int32 p = 0; p < queue.getPointCount(); ++p)
                                         {
                                             int32 offset = 0;
                                             Vst::ParamValue value = 0.0;
                                             queue.getPoint(p, offset, value);
                                             record.mPoints.emplace_back(queue.getParameterId(),
                                                                         offset);
                                         }
                                     }
                                     for (int32 e = 0; e < chunk.inputEvents->getEventCount(); ++e)
                                     {
                                         Event event{};
                                         chunk.inputEvents->getEvent(e, event);
                                         record.mEvents.push_back(event.sampleOffset);
                                     }
                                     Event echo{};
                                     // Each chunk writes one event at its own frame 1. In the
                                     // host's list these must come out at 1, 4097 and 8193.
                                     echo.sampleOffset = 1;
                                     chunk.outputEvents->addEvent(echo);
                                     seen.push_back(record);
                                     return true;
                                 }));
    ASSERT_EQ(seen.size(), 3u);
    const int32 starts[] = {0, 4096, 8192};
    const int32 frames[] = {4096, 4096, 1808};
    for (std::size_t c = 0; c < 3; ++c)
    {
        EXPECT_EQ(seen[c].mFrames, frames[c]);
        // Comparing addresses proves that the chunk works in place, without a copy of the audio.
        EXPECT_EQ(seen[c].mLeft, left.data() + starts[c]);
        EXPECT_EQ(seen[c].mPosition, 1000 + starts[c]);
        // 120 bpm is two beats a second, so the second chunk starts at 4096 / 48000 * 2, about
        // 0.171 beats.
        EXPECT_DOUBLE_EQ(seen[c].mBeats, starts[c] / 48000.0 * 2.0);
        // Indexing by chunk works because each callback adds exactly one event, in chunk order.
        EXPECT_EQ(output.mEvents[c].sampleOffset, starts[c] + 1);
    }
    using Points = std::vector<std::pair<ParamID, int32>>;
    EXPECT_EQ(seen[0].mPoints, (Points{{7, -3}, {7, 0}, {7, 4095}}));
    // Parameter 8 appears only here: 5000 - 4096 = 904. The other chunks must not carry a point
    // for it.
    EXPECT_EQ(seen[1].mPoints, (Points{{7, 0}, {8, 904}}));
    EXPECT_EQ(seen[2].mPoints, (Points{{7, 1807}, {7, 2208}}));
    EXPECT_EQ(seen[0].mEvents, (std::vector<int32>{0, 4095}));
    EXPECT_EQ(seen[1].mEvents, (std::vector<int32>{0, 4095}));
    // 8192 becomes 0 and 9999 becomes 1807, the last frame of the short chunk.
    EXPECT_EQ(seen[2].mEvents, (std::vector<int32>{0, 1807}));

    // A block that fits goes through untouched.
    host.numSamples = 4096;
    // 4096 is the largest size that still fits one chunk. The callback succeeds only when it is
    // given the very object the caller passed, so a copy with equal contents would fail.
    EXPECT_TRUE(splitter.Process(host, [&](ProcessData& chunk) { return &chunk == &host; }));
}
