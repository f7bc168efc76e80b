// The store controller's RefreshCatalogue(true) with the store open on a catalogue of n packs of
// the instrument (from 1250 to 10000), without a search and with a search that matches a tenth
// of the packs by name: the short records, the pack states and the five lists are rebuilt each
// time. The packs are written once per size, outside the timed loop. Google Benchmark fits the
// complexity over the sizes.
#include "CatalogueFixture.h"
#include "ControllerTestSupport.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "RecordingStoreViews.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
namespace Support = Kestavo::TestSupport;

std::vector<PresetPackInfo> MakePacks(std::int64_t count)
{
    std::vector<PresetPackInfo> packs;
    packs.reserve(static_cast<std::size_t>(count));
    for (std::int32_t id = 1; id <= count; ++id)
    {
        PresetPackInfo pack;
        pack.mProductId = id;
        pack.mName = (id % 10 == 0 ? "Strings " : "Pads ") + std::to_string(id);
        pack.mPrice = "$10";
        pack.mBasePrice = "$10";
        pack.mDescription = "Pack number " + std::to_string(id);
        pack.mGenres = {{id % 2 == 0 ? "Ambient" : "Orchestral", {"Drone"}}};
        pack.mIssuedOn = boost::gregorian::date(2020, 1, 1 + id % 28);
        pack.mHash = id;
        pack.mHashComputed = true;
        packs.push_back(std::move(pack));
    }
    return packs;
}

void Refresh(benchmark::State& state, const std::string& search)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Support::CatalogueFixture catalogue(Support::CatalogueFixture::kDeferOpen);
    Support::UsageRecordingPresetManager manager;
    auto store = std::make_unique<OrvantaController>(catalogue.CataloguePath(), &manager,
                                                     std::vector<std::string>{"Veltrane V2"});
    store->UpdatePurchasablePacks(MakePacks(state.range(0)));
    Support::RecordingStoreView view;
    for (const char* name :
         {OrvantaController::kPromosListName, OrvantaController::kAllPacksListName,
          OrvantaController::kLibraryListName, OrvantaController::kFreeListName})
        view.mLists[name] = std::make_unique<Support::RecordingFilledComponent>();
    view.mCart = std::make_unique<Support::RecordingFilledComponent>();
    store->SetStoreComponent(&view);
    Peer(*store).mStoreOpen = true;
    Peer(*store).mStoreOpenedOnce = true;
    store->SetSearchText(search);
    for (auto _ : state)
    {
        store->RefreshCatalogue(true);
        view.mCalls.clear();
    }
    state.counters["listed"] = static_cast<double>(Peer(*store).mAllPacks.mItems.size());
    state.SetComplexityN(state.range(0));
    store.reset();
}

void RefreshCatalogue(benchmark::State& state)
{
    Refresh(state, {});
}

void RefreshCatalogueSearching(benchmark::State& state)
{
    Refresh(state, "strings");
}

BENCHMARK(RefreshCatalogue)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);
BENCHMARK(RefreshCatalogueSearching)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);
} // namespace

BENCHMARK_MAIN();
