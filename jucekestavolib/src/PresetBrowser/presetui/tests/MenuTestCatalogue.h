/*
 * Answers a preset menu's catalogue questions from a plain vector, so that a menu can be driven
 * with a handful of presets. A test fills the vector through Add and sets the public fields; the
 * preset, type and pack queries write a line into mCalls and then hand their arguments to one
 * private filter, Select, whose rows they return whole or reduce to distinct names. The remaining
 * queries return a public field as it stands. The second class is a preset manager that gives the
 * menu a raw pointer to such a catalogue and lets a test set the current preset, part and modified
 * flag directly.
 */
#pragma once

#include "PresetBrowser/presetui/IPresetMenuQueries.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
using JuceKestavoLib::PresetDataId;

/**
 * The menu's catalogue reads answered from a list of presets held in memory, with every call
 * recorded. Selections follow the browser controller's rules: instrument key 105 any, 60 the
 * instrument list (mInstrumentList), any other that key; mode 2 any; factory 0 factory packs, 1
 * user packs, 2 both; characteristics all required. Rows hidden in the browser are returned as
 * well, so the menu's own drop of them is what the tests see.
 */
class MenuTestCatalogue : public JuceKestavoLib::IPresetMenuQueries
{
public:
    std::vector<PresetDataId> GetPresets(std::int32_t mode, std::int32_t instrumentKey) override
    {
        mCalls.push_back("GetPresets " + std::to_string(mode) + " " +
                         std::to_string(instrumentKey));
        // Factory 2 and the empty pack, type, subtype and characteristics switch those tests off
        // in Select, so mode and instrument alone narrow the rows.
        return Select(mode, {}, 2, {}, instrumentKey, {}, {});
    }

    std::vector<PresetDataId> GetPresetsByTypesAndPacks(
        std::int32_t mode, const std::string& pack, std::int32_t factory, const std::string& type,
        std::int32_t instrumentKey, const std::string& subtype,
        const std::vector<std::string>& characteristics, bool useInstrumentList) override
    {
        // Every argument goes into the recorded text. Mode 2, pack "Strings", factory 0, type
        // "Pad", key 60, no subtype, the characteristic "Warm" and the list flag set give
        // "ByTypesAndPacks 2 [Strings] 0 [Pad] 60 [] [Warm;] list".
        std::string call = "ByTypesAndPacks " + std::to_string(mode) + " [" + pack + "] " +
                           std::to_string(factory) + " [" + type + "] " +
                           std::to_string(instrumentKey) + " [" + subtype + "] [";
        for (const std::string& name : characteristics)
        {
            call += name + ";";
        }
        call += std::string("] ") + (useInstrumentList ? "list" : "nolist");
        mCalls.push_back(call);
        // useInstrumentList ends in the recorded text and has no effect on the rows; here the
        // instrument list applies through key 60.
        return Select(mode, pack, factory, type, instrumentKey, subtype, characteristics);
    }

    std::vector<std::string> GetAvailableTypes(std::int32_t mode, const std::string& pack,
                                               std::int32_t factory,
                                               std::int32_t instrumentKey) override
    {
        mCalls.push_back("GetAvailableTypes");
        std::vector<std::string> types;
        for (const PresetDataId& preset : Select(mode, pack, factory, {}, instrumentKey, {}, {}))
        {
            // Playlist presets contribute no type. The search before the push keeps the types
            // distinct and in the order in which they first occur.
            if (preset.playlistPreset == 0 &&
                std::find(types.begin(), types.end(), preset.type) == types.end())
            {
                types.push_back(preset.type);
            }
        }
        if (mTypeOrder.empty())
        {
            return types;
        }
        // mTypeOrder filters as well as sorts: a found type that it does not name is dropped, and
        // a named type without a preset is left out. The order {"Lead", "Pad"} over the found
        // types {"Pad", "Bass"} gives {"Pad"}.
        std::vector<std::string> ordered;
        for (const std::string& type : mTypeOrder)
        {
            if (std::find(types.begin(), types.end(), type) != types.end())
            {
                ordered.push_back(type);
            }
        }
        return ordered;
    }

    std::vector<std::string> GetPackNames(std::int32_t factory, std::int32_t mode,
                                          std::int32_t instrumentKey) override
    {
        // The factory value comes before the mode here, in the signature and in the recorded text
        // alike; Select takes them the other way round.
        mCalls.push_back("GetPackNames " + std::to_string(factory) + " " + std::to_string(mode) +
                         " " + std::to_string(instrumentKey));
        std::vector<std::string> packs;
        for (const PresetDataId& preset : Select(mode, {}, factory, {}, instrumentKey, {}, {}))
        {
            if (std::find(packs.begin(), packs.end(), preset.pack) == packs.end())
            {
                packs.push_back(preset.pack);
            }
        }
        return packs;
    }

    bool HasActiveFilters() const override { return mActiveFilters; }

    std::vector<std::string> GetTypesSelection() const override { return mTypesSelection; }

    std::vector<std::string> GetSubtypesSelection() const override { return mSubtypesSelection; }

    std::int32_t GetResultsMode() const override { return mResultsMode; }

    const std::vector<JuceKestavoLib::PresetResultRow>& GetResultRows() const override
    {
        return mResultRows;
    }

    /** Adds a preset; returns it for further changes. */
    PresetDataId& Add(const std::string& name, const std::string& pack, bool factory,
                      const std::string& type, std::int32_t instrument = 12, std::int32_t mode = 0)
    {
        PresetDataId preset;
        preset.name = name;
        preset.pack = pack;
        preset.isFactory = factory;
        preset.type = type;
        preset.instrumentId = instrument;
        preset.mode = mode;
        mPresets.push_back(preset);
        // The reference points into mPresets, so change the preset before the next Add, which may
        // move the vector's storage and leave the reference dangling.
        return mPresets.back();
    }

    std::vector<PresetDataId> mPresets;
    /** When not empty, the order GetAvailableTypes gives the types in. */
    std::vector<std::string> mTypeOrder;
    /** Instruments of key 60; empty: every instrument. */
    std::vector<std::int32_t> mInstrumentList;
    bool mActiveFilters = false;
    std::vector<std::string> mTypesSelection;
    std::vector<std::string> mSubtypesSelection;
    std::int32_t mResultsMode = 0;
    std::vector<JuceKestavoLib::PresetResultRow> mResultRows;
    std::vector<std::string> mCalls;

private:
    bool HasCharacteristic(const PresetDataId& preset, const std::string& name) const
    {
        // The group a word belongs to does not matter: a match in one of them is enough. A preset
        // without characteristics has none of the names.
        for (const auto& [group, words] : preset.characteristics)
        {
            if (std::find(words.begin(), words.end(), name) != words.end())
            {
                return true;
            }
        }
        return false;
    }

    // Returns copies of the presets that pass every test, in the order they were added. An empty
    // text or list asks for nothing and lets each preset through that test.
    std::vector<PresetDataId> Select(std::int32_t mode, const std::string& pack,
                                     std::int32_t factory, const std::string& type,
                                     std::int32_t instrumentKey, const std::string& subtype,
                                     const std::vector<std::string>& characteristics) const
    {
        std::vector<PresetDataId> rows;
        for (const PresetDataId& preset : mPresets)
        {
            if (mode != 2 && preset.mode != mode)
                continue;
            if (!pack.empty() && preset.pack != pack)
                continue;
            if ((factory == 0 && !preset.isFactory) || (factory == 1 && preset.isFactory))
                continue;
            if (!type.empty() && preset.type != type)
                continue;
            if (!subtype.empty() && preset.subtype != subtype)
                continue;
            // Key 60 is not compared with the preset's own instrument: once mInstrumentList is
            // filled, a preset of instrument 60 passes only if 60 is in the list.
            if (instrumentKey == 60)
            {
                if (!mInstrumentList.empty() &&
                    std::find(mInstrumentList.begin(), mInstrumentList.end(),
                              preset.instrumentId) == mInstrumentList.end())
                    continue;
            }
            else if (instrumentKey != 105 && preset.instrumentId != instrumentKey)
            {
                continue;
            }
            // With no characteristics asked for, all_of is true and the row stays.
            const bool all = std::all_of(characteristics.begin(), characteristics.end(),
                                         [&](const std::string& name)
                                         { return HasCharacteristic(preset, name); });
            if (!all)
                continue;
            rows.push_back(preset);
        }
        return rows;
    }
};

/** A preset manager whose current preset and part the test sets, and whose browser reads come
    from a MenuTestCatalogue (none: no browser controller). */
class MenuTestManager : public JuceKestavoLib::PresetManagerBase
{
public:
    MenuTestManager()
        : PresetManagerBase(nullptr)
    {
    }

    JuceKestavoLib::IPresetMenuQueries* GetPresetMenuQueries() const override { return mQueries; }

    /** The current preset's identity (and its part identities), without notifications. */
    void SetCurrent(const PresetDataId& identity, std::int32_t part = 0,
                    std::vector<PresetDataId> children = {})
    {
        // Of the current preset only the identity and the children are replaced; its childParts
        // and parameters stay as they were.
        mCurrentPreset.id = identity;
        mCurrentPreset.children = std::move(children);
        mCurrentPart = part;
    }

    void SetModified(bool modified) { mModified = modified; }

    // Not owned: the catalogue has to live as long as the menu may still ask for it.
    JuceKestavoLib::IPresetMenuQueries* mQueries = nullptr;
};
} // namespace Kestavo::TestSupport
