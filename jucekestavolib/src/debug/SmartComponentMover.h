#pragma once

#include "debug/DebugComponentEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib::Debug
{
/**
 * The debug window's mover ("Component Mover"): the target's name and bounds in the rows
 * "title", "x", "y", "w", "h". Return in a row applies the four numbers (arithmetic expressions)
 * as the target's bounds; a Shift+drag on the target moves it inside its parent, and after a
 * Shift+mouse-down the arrow keys move it by one pixel. A move by drag or key is recorded in the
 * parent's child layout (SmartComponent::UpdateChildEntryBounds), so later layouts keep it.
 * @thread message
 */
class SmartComponentMover : public DebugComponentEditor
{
public:
    /** The largest coordinate or size the rows apply: the sums JUCE makes of them stay in int. */
    static constexpr int32_t kMaxCoordinate = 1 << 24;

    explicit SmartComponentMover(const std::string& name);
    ~SmartComponentMover() override;

    void Refresh() override;

    /**
     * Return in one of the rows: the bounds (x, y, w, h) of the rows' values, each clamped to
     * +-kMaxCoordinate (sizes to 0 and up); the parent's child layout is left as it is. A row
     * the evaluator refuses is logged on "gui" and leaves the bounds.
     */
    void ApplyRows(juce::TextEditor& editor);

    /** The position a Shift+mouse-down took; a drag moves from it. */
    juce::Point<int> GetDragOrigin() const { return mDragOrigin; }

    // ISmartComponentListener, for the target.
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* widget,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* widget,
                                   const juce::MouseEvent& event) override;

    // juce::TextEditor::Listener.
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    /** The arrow keys move the target by one pixel; other keys, or none without a target, are
        not used. */
    bool keyPressed(const juce::KeyPress& key) override;

private:
    /** The target at (x, y) with its size, kept inside its parent and recorded in it when the
        parent is a smart component. */
    void MoveTargetTo(int32_t x, int32_t y);

    juce::Point<int> mDragOrigin;
};
} // namespace Kestavo::JuceKestavoLib::Debug
