/*
 * Stands in for a real parameter wrapper in tests, with kRows as its only source of ids, names,
 * parts and slots. Applying moves a value from a preset into mLive, and storing moves it back,
 * both under the name that Row finds for the id. The overrides that tests follow also append a
 * line to mEvents, in call order, and Events reads those lines back by prefix.
 */
#pragma once

// A preset parameter wrapper over a small table of parameters with live values by id, recording
// every call that matters; shared by the wrapper's and the preset manager's tests.
#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/PresetData.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
using JuceKestavoLib::IPresetManager;
using JuceKestavoLib::IPresetParamWrapper;
using JuceKestavoLib::PresetData;

struct ParamRow
{
    // In kRows the id follows from the other fields: slot * 1000000 + part * 10 + a number within
    // the part. So 1000021 is slot 1, part 2, number 1. Ids must stay unique, because Row stops at
    // the first match.
    std::uint32_t mId;
    std::string mName; // the preset key
    std::int32_t mPart;
    std::int32_t mSlot;
};

/** Slot 0 keys its voices as instrument 13 does; slot 1 holds the same under its slot keys. */
inline const std::vector<ParamRow> kRows = {
    {1, "Voice1_Cut", 0, 0},
    {2, "Voice1_Res", 0, 0},
    {11, "Voice2_Cut", 1, 0},
    {21, "Voice3_Cut", 2, 0},
    {22, "Voice3_Res", 2, 0},
    {1000001, "_Slot1_Voice1_Cut", 0, 1},
    {1000021, "_Slot1_Voice3_Cut", 2, 1},
    {2000001, "_Slot2_Cut", 0, 2},
    {2000002, "_Slot2_Res", 0, 2},
};

/** A wrapper over kRows with live values by id, recording every call that matters. */
class RecordingWrapper : public IPresetParamWrapper
{
public:
    explicit RecordingWrapper(IPresetManager* manager)
        : IPresetParamWrapper(manager)
    {
    }

    void OnLoadStartVariant() override { Record("OnLoadStartVariant"); }

    void OnLoadStart() override { Record("OnLoadStart"); }

    void PrepareCollect() override { Record("PrepareCollect"); }

    void PrepareApply() override { Record("PrepareApply"); }

    void PrepareListIds() override { Record("PrepareListIds"); }

    void BeginCollect(PresetData&, std::int32_t slot, std::int32_t) override
    {
        // Only the slot enters the event text, so tests cannot tell two calls apart by their last
        // argument.
        Record("BeginCollect " + std::to_string(slot));
    }

    void BeforeApplyParam(PresetData&, std::uint32_t id, std::int32_t) override
    {
        Record("BeforeApplyParam " + std::to_string(id));
    }

    bool BeforeApplyPreset(PresetData& preset, std::int32_t slot, std::int32_t flag) override
    {
        // Recorded before the base class runs, so whatever the base call records in turn comes
        // later in mEvents. The base class still decides the result.
        Record("BeforeApplyPreset " + std::to_string(slot));
        return IPresetParamWrapper::BeforeApplyPreset(preset, slot, flag);
    }

    // The filter and selection overrides do nothing and leave no event, so they never show up in
    // an expected call list.
    void ClearParameterFilter() override {}

    void SelectStateParameters() override {}

    void SelectPresetParametersForLoad() override {}

    void SelectPresetParametersForSave() override {}

    void SelectPresetParametersForEdit() override {}

    void SelectMidiAssignableParameters() override {}

    void RemoveUnselectedParameters(PresetData&, std::int32_t, std::int32_t) override {}

    void ConvertVersionedParameter(PresetData&, std::uint32_t, std::int32_t) override {}

    bool RunVersionedPresetConverter(PresetData&, std::int32_t, std::int32_t) override
    {
        return false;
    }

    void ApplyParameter(const PresetData& preset, std::uint32_t id, std::int32_t) override
    {
        // Presets are keyed by name, not id, so the id is translated first. A name the preset
        // lacks overwrites the earlier live value with -1 instead of keeping it.
        const auto found = preset.parameters.find(GetParameterName(id));
        mLive[id] = found != preset.parameters.end() ? found->second : -1.0f; // -1: default
        Record("Apply " + std::to_string(id));
    }

    void StoreParameter(PresetData& preset, std::uint32_t id, std::int32_t) override
    {
        // An id without a live value is stored as 0, since operator[] creates the missing entry in
        // mLive.
        preset.parameters[GetParameterName(id)] = mLive[id];
        Record("Store " + std::to_string(id));
    }

    std::string GetParameterDisplayName(std::uint32_t id) const override
    {
        return GetParameterName(id);
    }

    std::string GetParameterName(std::uint32_t id) const override
    {
        const ParamRow* row = Row(id);
        return row != nullptr ? row->mName : std::string();
    }

    std::int32_t GetParameterPart(std::uint32_t id) const override
    {
        const ParamRow* row = Row(id);
        return row != nullptr ? row->mPart : -1;
    }

    std::int32_t GetParameterSingleId(std::uint32_t) const override { return -1; }

    std::vector<std::uint32_t> GetParameterIds(std::int32_t slot, std::int32_t) const override
    {
        Record("Ids " + std::to_string(slot));
        std::vector<std::uint32_t> ids;
        // Ids come out in table order: slot 0 gives 1, 2, 11, 21, 22, and a slot without rows
        // gives an empty list.
        for (const ParamRow& row : kRows)
        {
            if (row.mSlot == slot)
                ids.push_back(row.mId);
        }
        return ids;
    }

    std::string GetInstrumentVersion(std::int32_t instrumentId) const override
    {
        Record("Version " + std::to_string(instrumentId));
        // An entry in mInstalled takes precedence; other instruments get the base class's answer.
        // The event is recorded either way.
        const auto installed = mInstalled.find(instrumentId);
        return installed != mInstalled.end()
                   ? installed->second
                   : IPresetParamWrapper::GetInstrumentVersion(instrumentId);
    }

    /** The recorded calls that start with `prefix`. */
    std::vector<std::string> Events(const std::string& prefix = "") const
    {
        std::vector<std::string> events;
        for (const std::string& event : mEvents)
        {
            // Matches only at position 0, so "Apply" leaves out "BeforeApplyParam 1". "Apply 1"
            // also matches "Apply 11", and an empty prefix matches every event.
            if (event.rfind(prefix, 0) == 0)
                events.push_back(event);
        }
        return events;
    }

    std::map<std::uint32_t, float> mLive;
    std::map<std::int32_t, std::string> mInstalled;
    // Mutable because const queries such as GetParameterIds record themselves too.
    mutable std::vector<std::string> mEvents;

private:
    static const ParamRow* Row(std::uint32_t id)
    {
        const auto found = std::find_if(kRows.begin(), kRows.end(),
                                        [id](const ParamRow& row) { return row.mId == id; });
        // Points into kRows, which is const, so the pointer stays valid; null means an unknown id,
        // which callers must check.
        return found != kRows.end() ? &*found : nullptr;
    }

    void Record(std::string event) const { mEvents.push_back(std::move(event)); }
};
} // namespace Kestavo::TestSupport
