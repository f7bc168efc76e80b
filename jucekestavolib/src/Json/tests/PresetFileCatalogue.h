#pragma once

#include "Catalogue/PresetBrowserModel.h"
#include "CatalogueFixture.h"
#include "Preset/PresetData.h"

#include "Json/IPresetFileCatalogue.h"
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::TestSupport
{
/** One preset file of the test library. */
struct FixturePreset
{
    std::string name;
    std::string bank;
    bool factory = false;
    std::string type;
    std::string designer;
};

inline const std::vector<FixturePreset> kFixturePresets = {
    {"Pad", "Strings", false, "Pad", "Anna"},
    {"Lead", "Strings", false, "Lead", "Ben"},
    {"Bass", "Low", false, "Bass", "Anna"},
    {"Choir", "Voices", true, "Pad", "Kestavo"},
};

/**
 * The browser controller's side of the JSON files over a real catalogue file: the model of a
 * CatalogueFixture, DeletePreset as the controller does it (rows, then the file) with a record
 * of its calls, and preset files written under "Veltrane V2/User/<bank>/<name>" and registered.
 */
class PresetFileCatalogue : public JuceKestavoLib::IPresetFileCatalogue
{
public:
    JuceKestavoLib::PresetBrowserModel& GetPresetBrowserModel() override
    {
        return mCatalogue.Model();
    }

    bool DeletePreset(const std::string& presetKey, const std::string& path) override
    {
        mDeleted.emplace_back(presetKey, path);
        mCatalogue.Model().DeletePresetRows(presetKey, true);
        std::error_code code;
        std::filesystem::remove(path, code);
        return !code;
    }

    std::int32_t AddOrUpdatePresetFromFile(const JuceKestavoLib::PresetDataId& identity,
                                           const std::string& path, std::uint64_t time,
                                           bool /*useTransaction*/) override
    {
        return mCatalogue.Model().AddOrUpdatePreset(identity, path, time);
    }

    static JuceKestavoLib::PresetData MakePreset(const FixturePreset& row)
    {
        JuceKestavoLib::PresetDataId identity;
        identity.name = row.name;
        identity.pack = row.bank;
        identity.isFactory = row.factory;
        identity.instrumentId = 12;
        identity.instrumentVersion = "2.13";
        identity.type = row.type;
        identity.soundDesigner = row.designer;
        JuceKestavoLib::PresetData preset(identity);
        preset.parameters = {{"Bass Volume", 0.25f}, {"Master Volume", 0.75f}};
        return preset;
    }

    /** Writes the preset file at `relative` below the presets root and registers it; gives the
        full path. */
    std::string WritePreset(JuceKestavoLib::PresetData preset, const std::string& relative)
    {
        const std::string path = mCatalogue.PresetPath(relative);
        if (!JuceKestavoLib::PresetData::WritePresetFile(path, preset))
            throw std::runtime_error("cannot write preset " + path);
        mCatalogue.Model().AddOrUpdatePreset(preset.id, path, 1);
        return path;
    }

    std::string WritePreset(const FixturePreset& row)
    {
        return WritePreset(MakePreset(row), "Veltrane V2/User/" + row.bank + "/" + row.name);
    }

    /** Every fixture preset; their full paths in table order. */
    std::vector<std::string> WriteFixturePresets()
    {
        std::vector<std::string> paths;
        for (const FixturePreset& row : kFixturePresets)
            paths.push_back(WritePreset(row));
        return paths;
    }

    std::string PresetsRootText() const { return mCatalogue.PresetsRoot().generic_string(); }

    CatalogueFixture mCatalogue;
    /** (key, path) of every DeletePreset call. */
    std::vector<std::pair<std::string, std::string>> mDeleted;
};
} // namespace Kestavo::TestSupport
