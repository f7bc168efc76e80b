#pragma once

#include "Macros/ParamMappingInstrumentData.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// One mapping family definition of the mapping configuration file.
struct MappingFamilyConfig
{
    // Kinds of families; kBuiltIn is "__Mapped__" and "__HW_Mapped__", which have no record.
    static constexpr int32_t kInline = 0;
    static constexpr int32_t kPerInstrument = 1;
    static constexpr int32_t kPerSlot = 2;
    static constexpr int32_t kBuiltIn = 3;

    // Target slot values: the slot being worked on, or any slot (ids taken as they are).
    static constexpr int32_t kCurrentSlot = -1;
    static constexpr int32_t kAnySlot = -2;

    std::string mName; // inherited block prefixes + the `param` element's name
    int32_t mKind = kInline;
    std::vector<DestinationList> mPages; // one, one per instrument row, or one per slot id
    bool mHasDefaultMapping = true;
    std::array<std::string, 3> mSlotPrefixes; // shown before target names of slots 0, 1, 2
    int32_t mIndex = -1;                      // the block repetition of an inline family
    int32_t mSlot = kCurrentSlot;             // the slot the family's targets belong to
};

// The mapping configuration: the family definitions of "mapping.pref.xml" and the per-instrument
// default macros and tables, read once when the mapping manager starts. Family records never move
// once added (the manager keeps pointers to them). @thread message
class MappingConfiguration
{
public:
    // `nbblock` and the `id` of `slot` elements are refused above these (the page list would grow
    // to the largest id).
    static constexpr uint32_t kMaxBlockCount = 4096;
    static constexpr uint32_t kMaxSlotPageId = 4095;

    MappingConfiguration();

    // Reads resourcesFolder + "/mapping.pref.xml", and for the multi-capable instruments (rows 1,
    // 50 and 60) the per-instrument files; adds one generated family per macro of the
    // instrument when no per-instrument file was read; checks every layout name against
    // controllerNames. True, also when the main file is missing (logged, nothing defined).
    // Throws CException or the standard conversion errors on bad content, files that make more
    // than MappingRecordBudget::kMaxRecords records included; they are read into a fresh
    // configuration that replaces this one only when they were read whole, so a refused file
    // leaves the previous configuration.
    bool Load(const std::string& resourcesFolder, int32_t instrumentIndex, size_t macroCount,
              const std::vector<std::string>& controllerNames);

    // The children of the root or of a `block`; false when a family definition was refused.
    // Families, pages and what is on them are taken from the configuration's record budget.
    bool LoadMappedParams(const XmlNode* element, const std::string& prefix, int32_t blockIndex,
                          int32_t instrumentIndex);

    // The `slot` children of a per-slot `param` element into the record's pages.
    bool LoadSlotPages(const XmlNode* element, MappingFamilyConfig& record);

    // The first family definition of that name, or null.
    const MappingFamilyConfig* FindFamily(std::string_view name) const;

    const std::deque<MappingFamilyConfig>& GetFamilies() const { return mFamilyConfigs; }

    const DefaultMacroTable& GetMacroDefaults() const { return mInstrumentMacroDefaults; }

    // Row `instrument` (below kInstrumentTableSize) of the per-instrument tables.
    const ParamMappingInstrumentData& GetInstrumentData(size_t instrument) const
    {
        return mInstrumentMappingData[instrument];
    }

    // The per-instrument file of a row: folder + "/" + name + "/resources/mapping.pref.xml".
    static std::string InstrumentFilePath(const std::string& resourcesFolder, int32_t instrument);

    // Records made so far by this configuration's files (see MappingRecordBudget).
    size_t GetRecordCount() const { return mBudget.GetUsed(); }

private:
    void Read(const std::string& resourcesFolder, int32_t instrumentIndex, size_t macroCount,
              const std::vector<std::string>& controllerNames);
    void CheckControllerNames(const std::vector<std::string>& controllerNames) const;

    std::deque<MappingFamilyConfig> mFamilyConfigs;
    DefaultMacroTable mInstrumentMacroDefaults;
    std::vector<ParamMappingInstrumentData> mInstrumentMappingData;
    MappingRecordBudget mBudget;
};
} // namespace Kestavo::ZuzevuvEda
