/*
 * Builds a library of generated presets on disk and times the preset browser's catalogue over it.
 * A preset follows entirely from its index, bank, base preset and type count, so the same options
 * give the same names and paths again: a later run finds the library of an earlier one, and the
 * change step can rebuild any preset it rewrites. The phases share one controller and one database
 * file and must keep their order, because each re-scan and the search work on the rows that the
 * first population left. Figures go to standard output and errors to standard error.
 */
#include "LibraryBench.h"

#include "Preset/PresetData.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Names as a large collection has them: quotes, percent signs, non-Latin scripts. */
constexpr const char* kNameForms[] = {"Kite %d", "Bob's Pad %d", "50%% Swell %d", "Струны %d",
                                      "弦楽 %d", "\"Air\" %d",   "Ωmega Lead %d", "Plain %d"};
/** The first five as earlier runs had them ("Brass" is read as "Brass & Winds"), then the
    instrument's other types. */
constexpr const char* kTypes[] = {"Pad",   "Lead",          "Bass",          "Strings",  "Brass",
                                  "Keys",  "Organ",         "Piano",         "Sequence", "Vocal",
                                  "Drums", "Sound Effects", "Electric Piano"};
// Four genres against eight name forms: a name form always meets the same genre, so each "Kite"
// preset is "Ambient" (index 0, 8, 16 and so on).
constexpr const char* kGenres[] = {"Ambient", "Cinematic", "Pop", "Jazz"};

// The form is a printf format, so "50%% Swell %d" with 2 gives "50% Swell 2". Text beyond 63 bytes
// would be cut, possibly inside a multi-byte character; a new form has to stay short.
std::string Format(const char* form, int number)
{
    char text[64];
    std::snprintf(text, sizeof text, form, number);
    return text;
}

// Index 123 with 5 types gives "Струны 123", type "Strings", "Designer 4", genre "Jazz" and a
// "Bass Volume" of 0.273. The index in the name keeps file names within a bank distinct.
PresetData MakePreset(int index, const std::string& bank, const PresetData* base, int types)
{
    // Starting from the base's identity keeps the members that are not set below, such as artist
    // or subtype.
    PresetDataId identity = base != nullptr ? base->id : PresetDataId();
    identity.name = Format(kNameForms[index % std::size(kNameForms)], index);
    identity.pack = bank;
    identity.instrumentId = 12;
    identity.instrumentVersion = "2.13";
    identity.type = kTypes[index % types];
    identity.soundDesigner = "Designer " + std::to_string(index % 17);
    identity.comment = "bench preset " + std::to_string(index);
    identity.isFactory = false;
    // Groups of the base would otherwise stay beside "Genres" and make the rows depend on which
    // file was given.
    identity.characteristics.clear();
    identity.characteristics["Genres"] = {kGenres[index % std::size(kGenres)]};
    // Copying the base brings all its values and texts, but also its identity, hence the
    // assignment that follows.
    PresetData preset = base != nullptr ? *base : PresetData(identity);
    preset.id = identity;
    preset.parameters["Bass Volume"] = 0.25f + 0.001f * static_cast<float>(index % 100);
    if (base == nullptr)
        preset.parameters["Master Volume"] = 0.75f;
    return preset;
}

// The steady clock does not jump when the system time is set, so a figure cannot come out
// negative.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
} // namespace

int RunLibraryBench(const LibraryBenchOptions& options)
{
    const fs::path root = fs::absolute(options.root);
    std::error_code error;
    if (fs::exists(root / "db.db3", error))
    {
        std::cerr << "veltrane-preset: " << root.string() << " already holds a catalogue\n";
        return 2;
    }
    std::optional<PresetData> base;
    if (!options.from.empty())
    {
        base.emplace();
        if (!PresetData::ReadPresetFile(fs::u8path(options.from), *base, PresetData::eRead_None))
        {
            std::cerr << "veltrane-preset: cannot read " << options.from << "\n";
            return 1;
        }
    }
    const PresetData* from = base ? &*base : nullptr;
    // MakePreset uses this as a divisor and its remainder as an index into kTypes, so it has to
    // lie between 1 and the table's size.
    const int types = std::clamp(options.types, 1, static_cast<int>(std::size(kTypes)));
    const fs::path instrument = root / "Veltrane V2" / "User";
    // A library an earlier run wrote is timed again as it is (the figures of two builds side by
    // side); only its catalogue must be gone.
    const bool write = !fs::exists(instrument, error);
    std::vector<std::string> paths;
    auto start = std::chrono::steady_clock::now();
    // The loop runs in full even when nothing is written, because the change step needs the paths.
    // In that case write_s covers only the building of presets and paths.
    for (int index = 0; index < options.presets; ++index)
    {
        // With 50 banks preset 123 goes to "Kite Pack 23". A library is only found again under the
        // same number of banks.
        const std::string bank = "Kite Pack " + std::to_string(index % options.banks);
        PresetData preset = MakePreset(index, bank, from, types);
        const fs::path path = instrument / bank / fs::u8path(preset.id.name);
        paths.push_back(path.string());
        if (!write)
            continue;
        fs::create_directories(path.parent_path());
        if (!PresetData::WritePresetFile(path, preset))
        {
            std::cerr << "veltrane-preset: cannot write " << path.string() << "\n";
            return 1;
        }
    }
    std::printf("presets: %d\nbanks: %d\nwrite_s: %.3f\n", options.presets, options.banks,
                Seconds(start));

    // This figure takes in the controller's construction as well as Init; the row count is fetched
    // after the clock has been read.
    start = std::chrono::steady_clock::now();
    auto controller = std::make_unique<PresetBrowserController>(
        (root / "db.db3").generic_string(), nullptr, std::vector<std::string>{"Veltrane V2"});
    controller->Init(false);
    std::printf("population_s: %.3f\n", Seconds(start));
    std::printf("rows: %lld\n", static_cast<long long>(controller->CountAllPresets()));

    start = std::chrono::steady_clock::now();
    controller->populateDatabase();
    std::printf("unchanged_rescan_s: %.3f\n", Seconds(start));

    // Ten presets saved again a little later: new bytes and a new last-write time.
    const auto later = fs::file_time_type::clock::now() + std::chrono::seconds(5);
    for (int changed = 0; changed < 10 && changed < options.presets; ++changed)
    {
        // Spreads the changes over the library: 5000 presets give the indices 0, 500, 1000 up to
        // 4500.
        const int index = changed * (options.presets / 10);
        PresetData preset =
            MakePreset(index, "Kite Pack " + std::to_string(index % options.banks), from, types);
        // The name is left alone, so the preset still belongs to the path it had; only its
        // contents differ.
        preset.id.comment = "changed";
        PresetData::WritePresetFile(paths[static_cast<std::size_t>(index)], preset);
        fs::last_write_time(paths[static_cast<std::size_t>(index)], later, error);
    }
    // The counter runs on over all scans, so the difference is what this one scan read.
    const int readBefore = controller->mPresetFilesRead.load();
    start = std::chrono::steady_clock::now();
    controller->populateDatabase();
    std::printf("rescan_after_10_changes_s: %.3f\nfiles_reread: %d\n", Seconds(start),
                controller->mPresetFilesRead.load() - readBefore);

    start = std::chrono::steady_clock::now();
    controller->mFirstBrowseDone = true;
    // "Kite" begins every eighth preset name and is also part of every bank name.
    controller->filterPresetList("Kite", 0, false, false, 1, false, 3, false);
    std::printf("search_s: %.3f\nsearch_rows: %zu\n", Seconds(start),
                controller->mModel.mResultRows.size());
    controller.reset();
    return 0;
}
} // namespace Kestavo::JuceKestavoLib
