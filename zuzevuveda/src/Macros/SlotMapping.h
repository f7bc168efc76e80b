#pragma once

#include "Params/ParamIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class IMappingWidget;
struct MappingFamilyConfig;

// The id of no parameter: an unmapped index, a missing auxiliary parameter.
inline constexpr ParamId kNoTarget = 0xFFFFFFFFu;

// The curve of one mapping index: a segment-count parameter and the X and Y point parameters.
// With C X points and segment-count value v the curve uses min(trunc(C v), C - 1) segments.
struct MappingCurve
{
    static constexpr size_t kMaxPoints = 32;

    ParamId segmentCountId = kNoTarget;
    std::array<ParamId, kMaxPoints> xIds{};
    size_t xCount = 0;
    std::array<ParamId, kMaxPoints> yIds{};
    size_t yCount = 0;
    size_t parameterCount = 0; // curve parameters met so far while the slot is built
    size_t pointCapacity = 0;  // points the description offers per curve
};

// All mapping parameters of one slot whose names are equal once trailing digits are removed.
struct MappingFamily
{
    std::vector<ParamId> mappingParamIds; // in order of their trailing number
    std::vector<ParamId> targets;         // absolute target per index, kNoTarget for none
    std::vector<ParamId> sources;         // driving parameter per index, kNoTarget when none
    std::vector<ParamId> amountIds;
    std::vector<ParamId> baseValueIds;
    std::vector<ParamId> totalValueIds;
    std::vector<ParamId> minValueIds;
    std::vector<ParamId> maxValueIds;
    std::vector<MappingCurve> curves;
    uint64_t pointCapacity = 0;
    std::set<std::string> listedNames; // offered on the family's pages besides the destinations
    int32_t kind = 0;
};

// A driving parameter of a slot.
struct MappableEntry
{
    const MappingFamilyConfig* config = nullptr; // never null in a slot's table
    std::string name;
    std::string mappingParam;
    uint64_t nbMapping = 1;
    int32_t targetSlot = -1; // negative: the slot being worked on
};

// Where a mapping parameter sits.
struct MappingParamPlace
{
    std::string family;
    size_t index = 0;
    uint32_t slot = 0;
    int32_t familySlot = -1;
};

// The mapping state of one processor slot. @thread message
struct SlotMapping
{
    int32_t mSlotIndex = 3; // 3: no slot
    int32_t mInstrumentIndex = 0;
    bool mSelectButtonHeld = false;
    std::map<std::string, MappingFamily> mFamilies;
    std::vector<ParamId> mMacroIds;
    std::vector<ParamId> mMacroNameIds;
    std::vector<std::string> mMacroNames;
    std::map<ParamId, MappableEntry> mMappables; // ascending id is the table order
    std::map<ParamId, std::vector<IMappingWidget*>> mWidgets;
    std::set<ParamId> mListened;
    std::unordered_map<ParamId, MappingParamPlace> mMappingParamIndex;
};
} // namespace Kestavo::ZuzevuvEda
