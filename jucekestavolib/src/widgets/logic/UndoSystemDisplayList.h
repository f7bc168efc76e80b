#pragma once

#include "Preset/IUndoSystem.h"
#include "widgets/resultlist/ISRows.h"
#include "widgets/resultlist/ResultList.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** One state of the undo history as a row of the history list: its description. */
struct UndoStateRow
{
    std::string mText;

    std::string GetCellText(int32_t column) const { return column == 0 ? mText : std::string(); }
};

/**
 * The undo history list ("undosystemdisplaylist"): a result list with one row per state of the
 * history (state 0, "Initial State", first), the current state selected and scrolled to with up
 * to two earlier states above it. Selecting a single row moves the history to that state. Rows
 * are drawn from 60 % of the text colour's brightness (the oldest) to 100 % (the newest) while
 * "text-gradient" is on. It refills on every change of the history and emits "ListChanged" each
 * time. Without an undo history it shows one empty row.
 * @thread message (the history tells it on the thread that changed it: the message thread)
 */
class UndoSystemDisplayList : public SRows<UndoStateRow>,
                              public ResultList,
                              public IUndoSystem::Listener
{
public:
    /** undo: not owned, may be null; it outlives the list. */
    UndoSystemDisplayList(const std::string& name, const ResultListStyle& style,
                          IUndoSystemGetter* undo);
    ~UndoSystemDisplayList() override;

    /**
     * presets (not owned, may be null) gives the undo history. The list-style attributes as
     * every result list reads them, "text-gradient" (default true) from the node or its
     * predefined style; the readers' errors are CException.
     */
    static std::unique_ptr<UndoSystemDisplayList> Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared,
                                                         IPresetManager* presets);

    /** The refill: the rows, the selection and the scroll from the history's state. */
    void OnUndoSystemChanged() override;

    void RowsChanged() override;
    void NotifySelectionChanged(const std::vector<int32_t>& rows) override;
    void AdjustRowColours(juce::Colour& text, juce::Colour& grey, int32_t row) override;

    /** The brightness factor of a row: row ÷ (rows − 1) × 0.4 + 0.6, at most 1; 1 alone. */
    float GetBrightnessFactor(int32_t row) const;

    void SetTextGradient(bool on) { mTextGradient = on; }

    bool HasTextGradient() const { return mTextGradient; }

private:
    /** The layout after a change of rows, without the base's scroll to the selection. */
    void Relayout();

    bool mTextGradient = true;
    IUndoSystemGetter* mUndo;
};
} // namespace Kestavo::JuceKestavoLib
