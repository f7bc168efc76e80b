#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "debug/ComponentAttributeEditor.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::Debug
{
/**
 * A debug window's editor of one widget, its target (not owned; none at the start): a title
 * (name + "_title") over rows of ComponentAttributeEditor. The editor listens to its target; a
 * target deleted first leaves the editor without one.
 *
 * Layout: the title at (25, 0, width, 50), the rows stacked from y 50 at x 50, each 40 high and
 * at least 350 wide.
 * @thread message
 */
class DebugComponentEditor : public DeclarativeUI::ISmartComponentListener,
                             public DeclarativeUI::SmartComponent,
                             public juce::TextEditor::Listener
{
public:
    static constexpr int32_t kRowX = 50;
    static constexpr int32_t kRowsTop = 50;
    static constexpr int32_t kRowHeight = 40;
    static constexpr int32_t kRowMinimumWidth = 350;

    DebugComponentEditor(const std::string& name, const std::string& title);
    ~DebugComponentEditor() override;

    /**
     * A widget becomes the target (the editor listens to it; callers clear the previous target
     * first); null removes the editor from the target's listeners. Refresh follows.
     */
    void SetComponent(DeclarativeUI::SmartComponent* widget);

    DeclarativeUI::SmartComponent* GetTarget() const { return mTarget; }

    /** The first row of that name; null when none. */
    ComponentAttributeEditor* FindRow(const std::string& name) const;

    /**
     * The row's text as an arithmetic expression without variables, truncated toward zero; an
     * empty text or a missing row gives 0. A finite value beyond int is clamped into its range.
     * Throws CException for a text the evaluator refuses ("Unknown character or missing
     * operator" when it stops before the end) and for a result that is not a number.
     */
    int32_t GetRowIntValue(const std::string& name) const;

    /** Fills the rows from the target (empties them without one). */
    virtual void Refresh() = 0;

    void LayoutChildren() override;

    DeclarativeUI::SmartComponent& GetTitle() { return *mTitle; }

    const std::vector<std::unique_ptr<ComponentAttributeEditor>>& GetRows() const { return mRows; }

    // ISmartComponentListener.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

protected:
    ComponentAttributeEditor& AddRow(const std::string& name);

private:
    DeclarativeUI::SmartComponent* mTarget = nullptr;
    std::unique_ptr<DeclarativeUI::SmartComponent> mTitle;
    std::vector<std::unique_ptr<ComponentAttributeEditor>> mRows;
};
} // namespace Kestavo::JuceKestavoLib::Debug
