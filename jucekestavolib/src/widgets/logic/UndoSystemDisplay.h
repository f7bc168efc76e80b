#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Preset/IUndoSystem.h"
#include "xml_tools.h"

#include <cstddef>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class Button;
class IPresetManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The undo controls ("undosystemdisplay"): a panel around three child buttons, "Undo", "Redo"
 * and "ShowHistory". Undo and Redo are enabled while the history can move that way, name the
 * change they would take back or make again in their tooltips ("Undo \"<description>\"", cut at
 * "tooltip-max-length" characters) and move the history on a click; "ShowHistory" is left to the
 * GUI XML's connections. The panel refreshes on every change of the history and when the pointer
 * enters one of the buttons. Without an undo history (no preset manager, or one without a
 * controller) the buttons stay disabled with the plain words.
 * @thread message (the history tells it on the thread that changed it: the message thread)
 */
class UndoSystemDisplay : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public IUndoSystem::Listener
{
public:
    static constexpr size_t kDefaultMaxTooltipLength = 150;
    static constexpr const char* kEllipsis = "...";

    /** undo: not owned, may be null; it outlives the panel. */
    UndoSystemDisplay(const std::string& name, IUndoSystemGetter* undo);
    ~UndoSystemDisplay() override;

    /**
     * presets (not owned, may be null) gives the undo history. "tooltip-max-length": from the
     * node or its predefined style, at most 2147483647 (a negative one counts as 0); the readers'
     * errors are CException.
     */
    static std::unique_ptr<UndoSystemDisplay> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared,
                                                     IPresetManager* presets);

    /**
     * The maximum tooltip length in characters; the cut length follows it: maximum − 3, 3 for
     * a maximum of 3 to 5, and no cut at all below 3 (the whole text, then "...").
     */
    void SetMaxTooltipLength(size_t maximum);

    size_t GetMaxTooltipLength() const { return mMaxTooltipLength; }

    size_t GetCutLength() const { return mCutLength; }

    /** The text as a tooltip: unchanged when shorter than the maximum, else cut and "...". */
    std::string CutTooltip(const std::string& text) const;

    /** The refresh: enablement and tooltips from the history's state. */
    void OnUndoSystemChanged() override;

    void UpdateAfterChildrenLoading() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    Button* GetUndoButton() const { return mUndoButton; }

    Button* GetRedoButton() const { return mRedoButton; }

    Button* GetHistoryButton() const { return mHistoryButton; }

private:
    IUndoSystemGetter* mUndo;
    Button* mUndoButton = nullptr;
    Button* mRedoButton = nullptr;
    Button* mHistoryButton = nullptr;
    size_t mMaxTooltipLength = kDefaultMaxTooltipLength;
    size_t mCutLength = kDefaultMaxTooltipLength - 3;
    std::string mEllipsis = kEllipsis;
    bool mListening = false;
};
} // namespace Kestavo::JuceKestavoLib
