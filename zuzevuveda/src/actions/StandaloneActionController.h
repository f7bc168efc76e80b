#pragma once

#include "Params/InstrumentParamDesc.h"
#include "Params/ParameterNotifier.h"
#include "actions/IActionController.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// An IActionController over descriptor sets alone, without engine, host or editor: parameter
// values live here, changes notify through a ParameterNotifier, and the controller's flags are
// set by the owner. veltrane-describe loads actions files against it, and tests drive actions
// through it. Writes and presentation changes are recorded.
//
// The thread that constructs it is its message thread: writes from any other thread are queued
// and performed by RunPostedWrites. @thread message unless a member says otherwise
class StandaloneActionController : public IActionController
{
public:
    // One recorded write or gesture.
    struct Write
    {
        int32_t mSource = 0;
        ParamId mId = 0;
        ParamValue mValue;
    };

    struct Gesture
    {
        bool mBegin = true;
        int32_t mSource = 0;
        ParamId mId = 0;
    };

    StandaloneActionController();
    ~StandaloneActionController() override;

    StandaloneActionController(const StandaloneActionController&) = delete;
    StandaloneActionController& operator=(const StandaloneActionController&) = delete;

    // The descriptors of the instrument a slot (0 to 2) holds; not owned, null empties the slot.
    void SetSlotInstrument(uint32_t slot, const InstrumentParamDesc* descriptors,
                           uint32_t productId);

    // Sets a value with notification, as the host or the editor would.
    bool SetValue(ParamId id, float value, int32_t source = 0);

    // Performs the writes queued from other threads; gives how many.
    size_t RunPostedWrites();

    void SetPresetLoading(bool on) { mPresetLoading = on; }

    void SetRestoringState(bool on) { mRestoringState = on; }

    void SetInitialized(bool on) { mInitialized = on; }

    void SetBuildingEditor(bool on) { mBuildingEditor = on; }

    void SetApplyingHistory(bool on) { mApplyingHistory = on; }

    // Not owned; null for none.
    void SetPresetManager(JuceKestavoLib::IPresetManager* manager) { mPresetManager = manager; }

    const std::vector<Write>& GetWrites() const { return mWrites; }

    const std::vector<Gesture>& GetGestures() const { return mGestures; }

    void ClearRecords()
    {
        mWrites.clear();
        mGestures.clear();
    }

    // The title SetParamTitle gave (empty: the descriptor's name).
    std::string GetParamTitle(ParamId id) const;

    // The parameter's default normalized value (SetParamDefaultValue, else the descriptor's).
    float GetParamDefaultValue(ParamId id) const;

    std::optional<ParamId> GetLinkedMasterParamId(ParamId id) const;

    bool HasParam(ParamId id) const;

    size_t GetListenerCount(ParamId id) const { return mNotifier.GetListenerCount(id, false); }

    // IParamManager: throws std::out_of_range "ParamInterface " + id + " not found".
    void AddParamListener(ParamId id, IParamListener* listener) override;
    void UnregisterController(ParamId id, IParamListener* listener) override;

    bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) override;
    bool SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value) override;
    float GetParamValue(ParamId id) const override;
    std::optional<std::vector<uint8_t>> GetParamDataValue(ParamId id) const override;
    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override;
    std::optional<ParamId> GetReservedInternalParamId(uint32_t index, uint32_t slot) const override;
    void BeginEdit(int32_t source, ParamId id) override;
    void EndEdit(int32_t source, ParamId id) override;
    void SetParamTitle(ParamId id, const std::string& title) override;
    void SetParamDefaultValue(ParamId id, float value) override;
    void SetParamUnit(ParamId id, const std::string& unit) override;
    void SetParamValueRange(ParamId id, const MappingTools::ValueRange& range) override;
    void SetLinkedMasterParamId(ParamId id, ParamId masterId) override;
    ParamId ResolveParamName(uint32_t slot, std::string_view name) const override;
    uint32_t GetSlotInstrumentId(uint32_t slot) const override;
    int32_t TakeNextSourceId() override;

    bool IsPresetLoading() const override { return mPresetLoading; }

    bool IsRestoringState() const override { return mRestoringState; }

    bool IsInitialized() const override { return mInitialized; }

    bool IsAnySlotBuildingEditor() const override { return mBuildingEditor; }

    bool IsApplyingHistory() const override { return mApplyingHistory; }

    JuceKestavoLib::IPresetManager* GetPresetManager() const override { return mPresetManager; }

private:
    const ParameterDescriptors* FindDescriptor(ParamId id) const;
    const ParamValue& CurrentValue(ParamId id) const;

    std::thread::id mMessageThread;
    std::array<const InstrumentParamDesc*, 3> mSlots = {};
    std::array<uint32_t, 3> mProductIds = {};
    ParameterNotifier mNotifier;
    std::unordered_map<ParamId, ParamValue> mValues;
    std::unordered_map<ParamId, ParameterDescriptors> mChangedDescriptors;
    std::unordered_map<ParamId, std::string> mTitles;
    std::unordered_map<ParamId, float> mDefaults;
    std::unordered_map<ParamId, ParamId> mLinkedMasters;
    ParameterDescriptors mDefaultDescriptor;
    std::vector<Write> mWrites;
    std::vector<Gesture> mGestures;
    std::mutex mPostedMutex;
    std::vector<Write> mPosted;
    int32_t mNextSourceId = ActionSource::kFirstActionSourceId;
    bool mPresetLoading = false;
    bool mRestoringState = false;
    bool mInitialized = true;
    bool mBuildingEditor = false;
    bool mApplyingHistory = false;
    JuceKestavoLib::IPresetManager* mPresetManager = nullptr;
};
} // namespace Kestavo::ZuzevuvEda
