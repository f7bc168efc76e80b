// The dynamic list's Resize from empty to n elements and back to empty, for n from 256 to the
// list's cap of 4096: every element is added (or removed) first and the list laid out once, so
// the time grows linearly with n. Google Benchmark fits the complexity over the sizes.
#include "TestUiBuilder.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/DynaList.h"
#include "widgets/containers/ContainerWidgets.h"
#include "widgets/frame/FrameWidgets.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace
{
using Kestavo::JuceKestavoLib::DynaList;
using Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent;

void DynaListResize(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    auto builder = std::make_unique<Kestavo::TestSupport::TestUiBuilder>(root);
    Kestavo::JuceKestavoLib::RegisterContainerWidgets(builder->GetCreatorCatalogue());
    Kestavo::JuceKestavoLib::RegisterFrameWidgets(builder->GetCreatorCatalogue());
    Kestavo::JuceKestavoLib::RegisterBasicWidgets(builder->GetCreatorCatalogue());
    builder->Build(R"(<gui><dynalist title="L" x="0" y="0" w="100" h="50" template-comp="Row"
                        padding="4"><label title="Row" x="0" y="0" w="100" h="20">
                        <button title="RowBtn" x="0" y="0" w="10" h="10"/></label></dynalist>
                      </gui>)");
    auto* list = dynamic_cast<DynaList*>(builder->Find("L"));
    if (list == nullptr)
    {
        state.SkipWithError("no list");
        return;
    }
    const int64_t count = state.range(0);
    for (auto _ : state)
    {
        list->Resize(count);
        list->Resize(0);
    }
    state.SetComplexityN(count);
    builder.reset();
    root.DeleteAllSmartChildren();
}

BENCHMARK(DynaListResize)
    ->RangeMultiplier(2)
    ->Range(256, static_cast<int64_t>(DynaList::kMaxElements))
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
} // namespace

BENCHMARK_MAIN();
