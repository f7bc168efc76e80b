/*
 * Forwards calls from tests to the edit state of a PianoRoll, holding no state of its own. Getters
 * take a const roll, while the grid and track-length accessors without "Get" return mutable
 * references, so a write through them changes the roll in place. Access is granted for PianoRoll
 * itself, so a derived roll is passed as its base and members that only the derived class declares
 * stay out of reach.
 */
#pragma once

#include "widgets/keyboards/PianoRoll.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of PianoRoll: the edit state its tests check and set up, which only the roll
    and its derived rolls reach. */
class PianoRollTestAccess
{
public:
    using Cell = PianoRoll::Cell;

    static uint32_t GetRows(const PianoRoll& roll) { return roll.GetRows(); }

    static uint32_t GetSteps(const PianoRoll& roll) { return roll.GetSteps(); }

    static bool IsEditSelect(const PianoRoll& roll) { return roll.IsEditSelect(); }

    static const PianoRollAttributes& GetAttributes(const PianoRoll& roll)
    {
        return roll.GetAttributes();
    }

    static const StepGrid& GetStateGrid(const PianoRoll& roll) { return roll.GetStateGrid(); }

    static const StepGrid& GetParam1Grid(const PianoRoll& roll) { return roll.GetParam1Grid(); }

    static const StepGrid& GetParam2Grid(const PianoRoll& roll) { return roll.GetParam2Grid(); }

    // In a float roll, a cell above 0 here is a note of that many steps; PushToParameters carries
    // such direct edits to the parameters.
    static StepGrid& StateGrid(PianoRoll& roll) { return roll.StateGrid(); }

    // A float roll's PushToParameters overwrites this value for every cell that holds a note,
    // deriving it from the row.
    static StepGrid& Param1Grid(PianoRoll& roll) { return roll.Param1Grid(); }

    static StepGrid& Param2Grid(PianoRoll& roll) { return roll.Param2Grid(); }

    static const std::vector<float>& GetTrackLength(const PianoRoll& roll)
    {
        return roll.GetTrackLength();
    }

    static std::vector<float>& TrackLength(PianoRoll& roll) { return roll.TrackLength(); }

    static const std::vector<float>& GetCurrentStep(const PianoRoll& roll)
    {
        return roll.GetCurrentStep();
    }

    static const std::vector<float>& GetPositionInStep(const PianoRoll& roll)
    {
        return roll.GetPositionInStep();
    }

    static bool IsPolyrhythm(const PianoRoll& roll) { return roll.IsPolyrhythm(); }

    static bool IsOn(const PianoRoll& roll) { return roll.IsOn(); }

    static bool IsRunning(const PianoRoll& roll) { return roll.IsRunning(); }

    static Cell GetEditedCell(const PianoRoll& roll) { return roll.GetEditedCell(); }

    // Sets this one field; a float roll's SetEditedNote also sets the selected cell, both lengths
    // and the current note, so a test imitating it needs those too.
    static void SetEditedCell(PianoRoll& roll, Cell cell) { roll.SetEditedCell(cell); }

    static Cell GetSelectedCell(const PianoRoll& roll) { return roll.GetSelectedCell(); }

    static void SetSelectedCell(PianoRoll& roll, Cell cell) { roll.SetSelectedCell(cell); }

    static Cell GetHoveredCell(const PianoRoll& roll) { return roll.GetHoveredCell(); }

    static void SetHoveredCell(PianoRoll& roll, Cell cell) { roll.SetHoveredCell(cell); }

    // Returns a reference, so copy the list before triggering anything that may change the
    // selection.
    static const std::vector<Cell>& GetSelection(const PianoRoll& roll)
    {
        return roll.GetSelection();
    }

    static int32_t GetDragSteps(const PianoRoll& roll) { return roll.GetDragSteps(); }

    static int32_t GetDragRows(const PianoRoll& roll) { return roll.GetDragRows(); }

    static void SetDragOffsets(PianoRoll& roll, int32_t steps, int32_t rows)
    {
        roll.SetDragOffsets(steps, rows);
    }

    static float GetOriginalLength(const PianoRoll& roll) { return roll.GetOriginalLength(); }

    static float GetCurrentLength(const PianoRoll& roll) { return roll.GetCurrentLength(); }

    static void SetLengths(PianoRoll& roll, float original, float current)
    {
        roll.SetLengths(original, current);
    }

    static DragMode GetMode(const PianoRoll& roll) { return roll.GetMode(); }

    static void SetMode(PianoRoll& roll, DragMode mode) { roll.SetMode(mode); }

    static uint64_t GetRepaintCount(const PianoRoll& roll) { return roll.GetRepaintCount(); }
};
} // namespace Kestavo::JuceKestavoLib
