// The comparison of n selected presets of 2,000 parameters and 20 data parameters each (n from
// 10 to 200), plain and as a diff, written whole to a file each time: every preset file is read,
// every value described and every row written. The presets are written once per size, outside
// the timed loop. Google Benchmark fits the complexity over the sizes.
#include "Catalogue/PresetResultRow.h"
#include "RecordingBrowserViews.h"
#include "SoundDesignTestSupport.h"
#include "TempFolder.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
using namespace Kestavo;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;

constexpr int kParameters = 2000;
constexpr int kDataParameters = 20;

void Compare(benchmark::State& state, bool diffOnly)
{
    SoundDesignTest::SoundDesignLibrary library{{}};
    TestSupport::RecordingBrowserView view;
    library.mBrowser->mBrowserView = &view;
    auto& rows = library.mBrowser->GetPresetBrowserModel().mResultRows;
    rows.clear();
    for (std::int64_t i = 0; i < state.range(0); ++i)
    {
        JuceKestavoLib::PresetData preset;
        preset.id.name = "Preset " + std::to_string(i);
        preset.id.pack = "Bench";
        preset.id.instrumentId = 12;
        preset.id.instrumentVersion = "2.0.0";
        for (int p = 0; p < kParameters; ++p)
            preset.parameters["Param" + std::to_string(p)] = static_cast<float>((p + i) % 7) / 7.0f;
        for (int d = 0; d < kDataParameters; ++d)
            preset.stringParameters["Text" + std::to_string(d)] = "value " + std::to_string(i % 3);
        JuceKestavoLib::PresetResultRow row;
        row.path = library.mLibrary.Write("Veltrane V2/User/Bench/" + preset.id.name, preset);
        rows.push_back(row);
        view.mSelectedRows.push_back(static_cast<std::int32_t>(i));
    }
    Controller controller(&library.mManager, 12);
    const TestSupport::TempFolder out;
    const std::string path = (out.Path() / "presets.csv").string();
    for (auto _ : state)
        controller.RunTask([&] { controller.ExportParamsToCsv(path, diffOnly); }, false);
    if (controller.GetStatus().mMessage != "Export done")
        state.SkipWithError(controller.GetStatus().mMessage.c_str());
    state.SetComplexityN(state.range(0));
    library.mBrowser->mBrowserView = nullptr;
}

void CompareSelection(benchmark::State& state)
{
    Compare(state, false);
}

void CompareSelectionDiff(benchmark::State& state)
{
    Compare(state, true);
}
} // namespace

BENCHMARK(CompareSelection)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(CompareSelectionDiff)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_MAIN();
