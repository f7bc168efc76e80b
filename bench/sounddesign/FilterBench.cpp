// veltrane-filter-bench LIBRARY: the Utilities tab's filters over a large library, as the tab
// starts them: each runs as the controller's background task while this thread turns the JUCE
// message loop, as the editor's does. LIBRARY is a folder that `veltrane-preset library-bench
// LIBRARY --presets N` made (its banks, its "db.db3"): the all-presets list that the tab's
// designers box reads when the tab is built, the parameter filter over the browser's
// whole list, then, with the banks flagged as factory banks in that catalogue (the designer
// filter lists factory banks only), the designer filter for one designer and for "ALL". One "name:
// value" line per figure on standard output; nothing is asserted.
//
// For each filter: its wall time; how many rows the browser's result list held before and after;
// how many different row counts the message thread saw between two turns of its loop (2: the old
// list, then the whole new one); the message thread's longest turn (what a hold of the
// message-manager lock cost it); and the bytes the process read meanwhile, beside the bytes of
// the library's preset files, so that reading each preset once shows as a ratio near 1.
#include "Catalogue/SqlQuery.h"
#include "PathTools.h"
#include "SoundDesignTestSupport.h"
#include "TempFolder.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>

namespace
{
using namespace Kestavo;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
namespace fs = std::filesystem;

/** The bytes this process has read through system calls so far (files and catalogue alike). */
long long BytesRead()
{
    std::ifstream in("/proc/self/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value)
    {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

long long PresetFileBytes(const fs::path& root)
{
    long long bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root / "Veltrane V2", error), end; !error && it != end;
         it.increment(error))
    {
        if (it->is_regular_file(error))
            bytes += static_cast<long long>(it->file_size(error));
    }
    return bytes;
}

/** Runs the filter as the tab does and prints its figures, each name prefixed by `name`. */
void Measure(const std::string& name, Controller& controller,
             JuceKestavoLib::PresetBrowserController& browser,
             const std::function<void(Controller&)>& filter)
{
    const auto& rows = browser.GetPresetBrowserModel().mResultRows;
    std::set<std::size_t> seen{rows.size()};
    const std::size_t before = rows.size();
    const long long readBefore = BytesRead();
    const auto start = std::chrono::steady_clock::now();
    controller.RunTask([&controller, filter] { filter(controller); }, true);
    double longestTurn = 0.0;
    while (controller.GetTaskState() != Controller::kIdle)
    {
        const auto turn = std::chrono::steady_clock::now();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        longestTurn = std::max(longestTurn, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - turn)
                                                .count());
        seen.insert(rows.size());
        // The information bar ends a task at its tick; this program has no bar.
        if (controller.GetTaskState() == Controller::kFinished)
            controller.FinishTask();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s_s: %.3f\n%s_rows_before: %zu\n%s_rows_after: %zu\n%s_row_counts_seen: %zu\n"
                "%s_longest_message_turn_ms: %.1f\n%s_bytes_read: %lld\n%s_status: %s\n",
                name.c_str(), seconds, name.c_str(), before, name.c_str(), rows.size(),
                name.c_str(), seen.size(), name.c_str(), longestTurn, name.c_str(),
                BytesRead() - readBefore, name.c_str(), controller.GetStatus().mMessage.c_str());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]).rfind("--", 0) == 0)
    {
        std::cerr << "usage: veltrane-filter-bench LIBRARY (a folder made by veltrane-preset "
                     "library-bench LIBRARY --presets N)\n";
        return 2;
    }
    const fs::path root = fs::absolute(argv[1]);
    if (!fs::is_regular_file(root / "db.db3") || !fs::is_directory(root / "Veltrane V2"))
    {
        std::cerr << "veltrane-filter-bench: " << root.string()
                  << " holds no library of veltrane-preset library-bench\n";
        return 1;
    }
    // Nothing of the user's own data folder is read or written.
    TestSupport::TempFolder dataRoot;
    ::setenv(kDataRootVariable, dataRoot.Path().c_str(), 1);
    TestSupport::TempFolder exports;

    juce::ScopedJuceInitialiser_GUI gui;
    SoundDesignTest::TestPresetManager manager;
    auto owned = std::make_unique<JuceKestavoLib::PresetBrowserController>(
        (root / "db.db3").generic_string(), &manager, std::vector<std::string>{"Veltrane V2"});
    JuceKestavoLib::PresetBrowserController& browser = *owned;
    manager.SetPresetBrowserController(std::move(owned));
    manager.UseCatalogueFolder(root);
    browser.Init(false);
    browser.mFirstBrowseDone = true;
    browser.RefreshResults(true, false);
    manager.SetSlotValue(Controller::kExportFolderSetting, 0, exports.Path().string(), false);

    std::printf("presets: %lld\npreset_file_bytes: %lld\n",
                static_cast<long long>(browser.CountAllPresets()), PresetFileBytes(root));
    {
        Controller controller(&manager, Controller::kInstrumentId);
        // What the Utilities tab's designers box costs the message thread when the tab is built.
        browser.GetPresetBrowserModel().mCatalogue.execute(
            JuceKestavoLib::SqlQuery("UPDATE Packs SET factory = 1"));
        const auto start = std::chrono::steady_clock::now();
        const std::size_t all = controller.GetAllPresets().size();
        std::printf("all_presets_s: %.3f\nall_presets: %zu\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                    all);
        std::fflush(stdout);
        browser.GetPresetBrowserModel().mCatalogue.execute(
            JuceKestavoLib::SqlQuery("UPDATE Packs SET factory = 0"));
        // The browser's whole list as the choice, each preset read once for its value.
        controller.SelectPack(Controller::kFullResultList);
        Measure("parameter", controller, browser,
                [](Controller& c)
                { c.FilterByParameterValue("Bass Volume", Controller::kGreaterOrEqual, 0.3f); });
        browser.GetPresetBrowserModel().mCatalogue.execute(
            JuceKestavoLib::SqlQuery("UPDATE Packs SET factory = 1"));
        Measure("designer_one", controller, browser,
                [](Controller& c) { c.FilterBySoundDesigner("Designer 3"); });
        Measure("designer_all", controller, browser,
                [](Controller& c) { c.FilterBySoundDesigner("ALL"); });
    }
    manager.SetPresetBrowserController(nullptr);
    return 0;
}
