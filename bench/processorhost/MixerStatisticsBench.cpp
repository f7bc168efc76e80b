// veltrane-mixer-statistics-bench: one host block through the processor mixer over the fixture
// engine (a copy of its input), so that the block's own work is small and what the statistics
// add shows: without a recorder, with a recorder that is not enabled (the mixer then fills no
// record), and with the plug-in's recorder (RecorderSink over PerformanceManagerImpl) taking one
// record per block into its ring. The collector thread drains the ring every millisecond; the
// bench also drains it, outside the timing, every 1024 blocks, so that no push finds it full
// (the counter "refused" says how many did). Nothing is asserted.
//
//   veltrane-mixer-statistics-bench [--benchmark_repetitions=N] [--benchmark_min_time=S]

#include "KestavoProcessor/RecorderSink.h"
#include "MixerRig.h"
#include "performance/PerformanceManagerImpl.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

namespace
{
using Kestavo::HostTest::MixerRig;
using Kestavo::JuceKestavoLib::Performance::PerformanceManagerImpl;
using Kestavo::ZuzevuvEda::BlockStatistics;
using Kestavo::ZuzevuvEda::IPerformanceManager;
using Kestavo::ZuzevuvEda::RecorderSink;

enum Mode : std::int64_t
{
    kNoRecorder = 0,
    kDisabled = 1,
    kRecording = 2,
};

/** A recorder that is not enabled: the mixer asks it, then measures nothing for it. */
class DisabledSink : public IPerformanceManager
{
public:
    void ReportValue(const char*, const char*, float) override {}

    bool IsEnabled() const noexcept override { return false; }
};

/** The plug-in's sink, counting the pushes its recorder refused. */
class CountingSink : public RecorderSink
{
public:
    using RecorderSink::RecorderSink;

    bool PushBlockStatistics(const BlockStatistics& statistics) noexcept override
    {
        const bool taken = RecorderSink::PushBlockStatistics(statistics);
        mRefused += taken ? 0 : 1;
        return taken;
    }

    std::int64_t mRefused = 0;
};

void MixerBlock(benchmark::State& state)
{
    const auto frames = static_cast<std::int32_t>(state.range(0));
    const auto mode = static_cast<Mode>(state.range(1));
    MixerRig rig({"fixture_engine_v6"});
    MixerRig::Engine(*rig.mManager.GetPlayingHandler(0)).mRecordBlocks = false;
    PerformanceManagerImpl recorder;
    CountingSink recording(recorder);
    DisabledSink disabled;
    rig.mMixer.SetStatisticsSink(mode == kRecording  ? static_cast<IPerformanceManager*>(&recording)
                                 : mode == kDisabled ? &disabled
                                                     : nullptr);
    for (int warm = 0; warm < 64; ++warm)
    {
        rig.Run(frames);
    }
    recorder.DrainQueues();

    std::int64_t blocks = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(rig.Run(frames));
        if (++blocks % 1024 == 0)
        {
            state.PauseTiming();
            recorder.DrainQueues();
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = frames;
    state.counters["refused"] = static_cast<double>(recording.mRefused);
    state.SetLabel(mode == kRecording  ? "recorder taking every block"
                   : mode == kDisabled ? "recorder not enabled"
                                       : "no recorder");
}

/** The statistics step alone, as the mixer runs it after a block: the question, and with an
    enabled recorder the record's conversion and push. */
void StatisticsStep(benchmark::State& state)
{
    const auto mode = static_cast<Mode>(state.range(0));
    PerformanceManagerImpl recorder;
    CountingSink recording(recorder);
    DisabledSink disabled;
    IPerformanceManager& sink =
        mode == kRecording ? static_cast<IPerformanceManager&>(recording) : disabled;
    BlockStatistics statistics;
    statistics.mProcessingMs = 0.1f;
    statistics.mNsPerEngineFrame[0] = 900.0f;
    statistics.mHostFrames = 256;
    statistics.mHostInputBusCount = 1;
    statistics.mSampleRate = 48000.0f;
    std::int64_t steps = 0;
    for (auto _ : state)
    {
        if (sink.IsEnabled())
        {
            benchmark::DoNotOptimize(sink.PushBlockStatistics(statistics));
        }
        if (++steps % 1024 == 0)
        {
            state.PauseTiming();
            recorder.DrainQueues();
            state.ResumeTiming();
        }
    }
    state.counters["refused"] = static_cast<double>(recording.mRefused);
    state.SetLabel(mode == kRecording ? "recorder taking every block" : "recorder not enabled");
}

BENCHMARK(StatisticsStep)
    ->ArgName("mode")
    ->Arg(kDisabled)
    ->Arg(kRecording)
    ->Unit(benchmark::kNanosecond);

BENCHMARK(MixerBlock)
    ->ArgNames({"frames", "mode"})
    ->ArgsProduct({{32, 256}, {kNoRecorder, kDisabled, kRecording}})
    ->Unit(benchmark::kNanosecond);
} // namespace

BENCHMARK_MAIN();
