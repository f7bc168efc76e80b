#pragma once

#include "LogCapture.h"
#include "Preset/PresetData.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/** One preset of a fixture table (PresetsRootBuilder::WriteTable). */
struct FixturePreset
{
    std::string mName;
    std::string mBank;
    bool mFactory = false;
    std::string mType = "Pad";
    std::string mSubtype{};
    std::string mDesigner = "Anna";
    /** Characteristic type -> names. */
    std::map<std::string, std::vector<std::string>> mCharacteristics{};
    bool mLiked = false;
    std::string mComment{};
    std::string mArtist{};
};

/**
 * Writes a preset library under a presets root as the catalogue scan meets it: real preset files
 * written with PresetData::WritePresetFile at root / instrument / bank / pack / name (or any
 * relative path: Playlists songs and slots, hidden files), other files as plain bytes, and file
 * times set in seconds since 1970:
 *
 *     PresetsRootBuilder library(catalogue.PresetsRoot());
 *     library.WriteBankPreset("Factory", "Pads", "Warm", true);
 *     library.SetTime("Veltrane V2/Factory/Pads/Warm", 1700000000);
 */
class PresetsRootBuilder
{
public:
    static constexpr const char* kInstrumentFolder = "Veltrane V2";

    explicit PresetsRootBuilder(std::filesystem::path root)
        : mRoot(std::move(root))
    {
    }

    /** A preset of this instrument (12) with a type, subtype and designer. */
    static JuceKestavoLib::PresetData MakePreset(const std::string& name, const std::string& pack,
                                                 bool factory, const std::string& type = "Pad",
                                                 const std::string& designer = "Anna",
                                                 std::int32_t instrumentId = 12)
    {
        JuceKestavoLib::PresetDataId identity;
        identity.name = name;
        identity.pack = pack;
        identity.isFactory = factory;
        identity.instrumentId = instrumentId;
        identity.instrumentVersion = "2.13";
        identity.type = type;
        identity.soundDesigner = designer;
        JuceKestavoLib::PresetData preset(identity);
        preset.parameters = {{"Bass Volume", 0.25f}, {"Master Volume", 0.75f}};
        return preset;
    }

    /** Writes the preset at `relative` below the root (folders made); gives the full path with
        "/" separators. */
    std::string Write(const std::string& relative, JuceKestavoLib::PresetData preset) const
    {
        const std::filesystem::path path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        if (!JuceKestavoLib::PresetData::WritePresetFile(path, preset))
            throw std::runtime_error("cannot write preset " + path.string());
        return path.generic_string();
    }

    /** Veltrane V2 / bank / pack / name, its identity from MakePreset. */
    std::string WriteBankPreset(const std::string& bank, const std::string& pack,
                                const std::string& name, bool factory,
                                const std::string& type = "Pad") const
    {
        return Write(std::string(kInstrumentFolder) + "/" + bank + "/" + pack + "/" + name,
                     MakePreset(name, pack, factory, type));
    }

    /** Veltrane V2 / "Factory" or "User" / bank / name of each preset of the table, in order;
        gives their full paths ("/" separators). */
    std::vector<std::string> WriteTable(const std::vector<FixturePreset>& presets) const
    {
        std::vector<std::string> paths;
        for (const FixturePreset& row : presets)
        {
            JuceKestavoLib::PresetData preset =
                MakePreset(row.mName, row.mBank, row.mFactory, row.mType, row.mDesigner);
            preset.id.subtype = row.mSubtype;
            preset.id.characteristics = row.mCharacteristics;
            preset.id.isFavorite = row.mLiked;
            preset.id.comment = row.mComment;
            preset.id.artist = row.mArtist;
            paths.push_back(Write(std::string(kInstrumentFolder) + "/" +
                                      (row.mFactory ? "Factory" : "User") + "/" + row.mBank + "/" +
                                      row.mName,
                                  preset));
        }
        return paths;
    }

    /** Plain bytes at `relative` (a foreign or truncated file). */
    std::string WriteText(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
        return path.generic_string();
    }

    /** Sets the last-write time of the file at `relative` to seconds since 1970. */
    void SetTime(const std::string& relative, std::int64_t unixSeconds) const
    {
        const auto system =
            std::chrono::system_clock::time_point(std::chrono::seconds(unixSeconds));
        std::filesystem::last_write_time(mRoot / relative,
                                         std::chrono::file_clock::from_sys(system));
    }

    /** The full path of `relative` with "/" separators. */
    std::string PathOf(const std::string& relative) const
    {
        return (mRoot / relative).generic_string();
    }

    const std::filesystem::path& Root() const { return mRoot; }

private:
    std::filesystem::path mRoot;
};

/** How many statements "COMMIT" the catalogue ran while the capture listened (its notice lines
    "[execute] COMMIT"). */
inline std::size_t CountCommits(const LogCapture& capture)
{
    std::size_t count = 0;
    for (const LogLine& line : capture.Lines())
        if (line.mText.find("[execute] COMMIT") != std::string::npos)
            ++count;
    return count;
}
} // namespace Kestavo::TestSupport
