#pragma once

#include "Preset/IPresetManager.h"
#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "modmatrixmanager": translates the editor's modulation matrix (a source selector per row, a
// destination selector per column, an amount per cell) into the engine's amounts, one per pair
// of engine source and destination: each is (sum of the plain amounts of every cell routing that
// pair + 1) * 0.5, limited to 0 .. 1. A current-preset change rebuilds every engine amount.
// @thread message
class ModMatrixManager : public IParamAction, public JuceKestavoLib::IPresetManager::IListener
{
public:
    // Rows, columns, engine sources and destinations, and their products, stay within one slot's
    // parameters.
    static constexpr uint64_t kMaxCount = 1000000;

    struct Selection
    {
        bool mEngaged = false;
        uint32_t mIndex = 0;

        bool operator==(const Selection& other) const
        {
            return mEngaged == other.mEngaged && (!mEngaged || mIndex == other.mIndex);
        }
    };

    // Cell (row, column).
    using Cell = std::pair<uint32_t, uint32_t>;

    // "nb-rows", "nb-cols", "engine-src", "engine-dest"; children "first_amount",
    // "first_gui_src", "first_gui_dest" (each with "param") and "gui_amounts" runs ("nb_amounts",
    // "param", "source_index", "dest_index").
    static std::unique_ptr<ModMatrixManager> Create(const XmlNode* element,
                                                    const ParamIdResolver& resolver,
                                                    IActionController& controller, SShared& shared);

    ~ModMatrixManager() override;

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    // Rebuilds every engine amount from the editor parameters.
    void OnCurrentPresetChanged() override;

    // A + d * S + s; throws "[ModMatrixManager] out of range src index." or "... dest index.".
    ParamId GetEngineAmountParamId(uint32_t source, uint32_t destination) const;

    // The selection of a selector value over count choices: item 0 is none, item k is k - 1.
    static Selection Select(float value, uint32_t count);

    const std::unordered_map<ParamId, Cell>& GetCellAmounts() const { return mCellAmounts; }

private:
    ModMatrixManager(IActionController& controller);

    void OnRowSourceChanged(uint32_t row, float value);
    void OnColumnDestChanged(uint32_t column, float value);
    void UpdateEngineAmount(uint32_t row, uint32_t column);
    void WriteEngineAmount(uint32_t source, uint32_t destination, float value);

    IActionController& mController;
    uint32_t mColumns = 0;
    uint32_t mRows = 0;
    uint32_t mSources = 0;
    uint32_t mDestinations = 0;
    ParamId mFirstAmount = kNoParamId;
    ParamId mFirstRowSelector = kNoParamId;
    ParamId mFirstColumnSelector = kNoParamId;
    std::vector<Selection> mRowSelections;
    std::vector<Selection> mColumnSelections;
    std::unordered_map<ParamId, Cell> mCellAmounts;
    std::unordered_map<uint64_t, ParamId> mCellParams; // row * columns + column
    bool mConstructed = false;
    JuceKestavoLib::IPresetManager* mPresetManager = nullptr;
};
} // namespace Kestavo::ZuzevuvEda
