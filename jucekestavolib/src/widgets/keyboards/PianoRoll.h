#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * One layer of a step grid: row-major floats, cell (r, s) at r x columns + s. A layer whose
 * parameter is unbound stays empty with both counts 0.
 */
struct StepGrid
{
    std::vector<float> mValues;
    uint32_t mRows = 0;
    uint32_t mColumns = 0;

    /** rows x columns cells of 0. */
    void Reset(uint32_t rows, uint32_t columns);

    bool Contains(int64_t row, int64_t step) const
    {
        return row >= 0 && step >= 0 && row < static_cast<int64_t>(mRows) &&
               step < static_cast<int64_t>(mColumns);
    }

    /** The cell; the caller checks Contains first. */
    float& At(int64_t row, int64_t step)
    {
        return mValues[static_cast<size_t>(row) * mColumns + static_cast<size_t>(step)];
    }

    float At(int64_t row, int64_t step) const
    {
        return mValues[static_cast<size_t>(row) * mColumns + static_cast<size_t>(step)];
    }

    /** The cell, or 0 outside the layer. */
    float ValueAt(int64_t row, int64_t step) const
    {
        return Contains(row, step) ? At(row, step) : 0;
    }

    bool IsEmpty() const { return mValues.empty(); }
};

/** The gesture that a press over the roll starts. */
enum DragMode : int32_t
{
    DragNone = 0,
    DragResizeStart = 1,
    DragResizeEnd = 2,
    DragMove = 3,
    DragTrackLength = 4,
    DragParam1 = 5,
    DragParam2 = 6,
    DragRubberBand = 7,
    DragFreeDraw = 8,
};

/** The flags and values of a piano roll's attributes, in the order the roll keeps them. */
struct PianoRollAttributes
{
    bool mEnableStepEdit = true;
    bool mShowParamInStep = false;
    bool mShowSelectedStep = true;
    bool mShowParam1AsNote = false;
    bool mShowParam2AsVelocity = false;
    bool mResetParam2 = true;
    bool mColorKeyRows = false;
    bool mLengthInHalfSteps = false;
    uint32_t mColorKeyRowsOffset = 0;
    /** The row count until the attribute is read. */
    uint32_t mMaxStepsPerColumn = 0;
    bool mEnableDelKey = false;
    bool mEnableSelectAll = false;
    bool mEnableNotesResizing = true;
    bool mEnableDragTopStep = true;
    float mParam1DefaultVal = 0.0f;
    float mParam2DefaultVal = 0.0f;
    float mParam1Sensitivity = 0.004f;
    float mParam2Sensitivity = 0.004f;
};

/**
 * "pianoroll": a step-sequencer grid of rows (row 0 at the top) by steps, whose notes start on a
 * step and last a number of steps. The grid, two per-note value layers (param1, shown as a
 * number or a note name, and param2, shown as a velocity shade) and each row's loop length live
 * in data parameters of 32-bit floats in little-endian order (row-major, no header; a per-row
 * blob holds one float per row). The roll keeps its own copy, reads a layer whenever its
 * parameter changes and writes whole layers back without notification and without an edit
 * gesture. Read-only parameters give the playheads, the polyrhythm switch and the on switch.
 *
 * Parameters are bound by title, in any order: "IsRunning", "PositionPointerCurrentStep",
 * "PositionPointerInStep", "SequencerState" (these four required), "SequencerParam1State",
 * "SequencerParam2State", "TrackLength", "SequencerPolyrhythm", "OnOff". The positions and the
 * track length may also be plain numbers: a position over the whole pattern, a fraction of a
 * step, and a discrete length whose item i means i + 1 steps.
 *
 * Signals: "CurrentEditedNoteOn" (int), "CurrentEditedLength", "CurrentEditedParam1",
 * "CurrentEditedParam2" (double), "CurrentEditedStepInfo" (text "[row,step]") and
 * "CurrentStepChanged" (int). Slots: "CurrentEditedLengthChanged", "CurrentEditedParam1Changed",
 * "CurrentEditedParam2Changed" (int ignored, float value) and "Param1TrackChanged" (double value,
 * int row).
 *
 * Editing (PianoRollEditing.cpp): the hover picks the gesture a press starts (resizing either
 * edge, moving, dragging param1 or, with Shift, param2, the track-length handle) and its cursor;
 * a click adds a note, a right click or right drag erases; with "multi-select" a drag on empty
 * space selects by a rubber band, with "free-draw" a drag draws one note per step; Delete and
 * Ctrl+A when enabled. Every gesture ends by writing the layers and publishing the edited note.
 *
 * A blob whose size is not its layer's is never copied (one "gui" error line names the slot);
 * lengths that are not finite or not above 0 read as no note, and a note is drawn only up to the
 * grid's end; edits never touch a cell outside the grid. @thread message
 */
class PianoRoll : public DeclarativeUI::SmartComponent,
                  public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Slot : size_t
    {
        kIsRunning = 0,
        kPositionPointerCurrentStep,
        kPositionPointerInStep,
        kSequencerState,
        kSequencerParam1State,
        kSequencerParam2State,
        kTrackLength,
        kSequencerPolyrhythm,
        kOnOff,
        kSlotCount,
    };

    /** Which value a value slot edits. */
    enum class EditedValue
    {
        kLength,
        kParam1,
        kParam2,
    };

    /** A cell of the grid: a row and a step. */
    struct Cell
    {
        int32_t mRow = -1;
        int32_t mStep = -1;

        bool operator==(const Cell& other) const = default;
    };

    /** A cell position; the step in half steps with "length-in-half-steps". */
    struct CellPosition
    {
        float mRow = 0.0f;
        float mStep = 0.0f;
    };

    /** The rubber band of a selection drag, in cells. */
    struct Band
    {
        uint32_t mStep = 0;
        uint32_t mRow = 0;
        uint32_t mSteps = 0;
        uint32_t mRows = 0;
    };

    /** The nine slot names, by slot. */
    static const std::vector<std::string>& SlotNames();

    /**
     * Binds the parameters (a title outside the nine throws name + " : unsupported parameter " +
     * title) and checks them: counts of at least 1, the four required slots, the data size of
     * the bound grid slots, then, with "SequencerPolyrhythm" bound, "TrackLength" and the
     * per-row sizes. Throws CException with the texts of the "Piano Roll" family.
     */
    PianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
              uint32_t rows, uint32_t steps, bool editSelect);
    ~PianoRoll() override;

    /**
     * The "pianoroll" element: its parameters, "param-type" ("float" hands the element to
     * PianoRollWithFloatParams::Create), "rows-count" and "steps-count" (plain decimal; no number
     * reads as 0), "edit", then the roll and its other attributes.
     */
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /**
     * The attributes after "edit", each falling back to the value the roll holds;
     * "max-steps-per-column" falls back to the row count and "enable-select-all" is read only
     * with "multi-select". Then the free-draw checks, and the keyboard focus. A roll whose voice
     * count is fixed by its parameters passes it as `voices`: "max-steps-per-column" is then not
     * read, and the free-draw checks see the voice count.
     */
    void ReadAttributes(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared,
                        std::optional<uint32_t> voices = std::nullopt);

    // JUCE and SmartComponent.
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    /** Shows the roll, then publishes the edited note. */
    void ShowComponent() override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

    /** Writes the grid layers and the track length to their parameters, without notification. */
    virtual void PushToParameters();
    /** Emits the edited-note signals for the edited cell moved by the drag offsets. */
    virtual void NotifyEditedStep();
    /** 127: what turns a normalized param1 into a note number. */
    virtual int32_t GetNoteScale();
    /** A vertical drag of param1 over a note: the value at the drag's start plus delta, within
        0 .. 1, over every cell of the note; false outside the grid or without the layer. */
    virtual bool ChangeParam1(int32_t row, int32_t step, float delta);
    /** "steps-color" with alpha value x 255 rounded (0 at 0 and below, 255 at 1 and above). */
    virtual juce::Colour GetVelocityColour(float value);

    /**
     * The value slots: the selected cell when either of its coordinates is set, else the
     * hovered one; nothing outside the grid. A length is v x steps and writes
     * "SequencerState"; a param writes its layer when bound. Repaints.
     */
    void SetEditedValue(EditedValue which, float value);

    /** Sets param1 of every cell of the row and writes "SequencerParam1State"; nothing when the
        layer is unbound or the row is outside the grid. */
    void SetParam1OfRow(double value, int32_t row);

    /** The note length at a cell: the state value when finite and above 0, else 0. */
    float LengthAt(int64_t row, int64_t step) const;

    /**
     * The text written inside the note at a cell with "show-param-in-step": the name of note
     * GetNoteScale() x param1 rounded (empty outside 0 .. 127), or with "show-param1-as-note"
     * off param1's plain value rounded half away from zero, with its sign. A plain value of 0
     * sets `hidden`: that note is not drawn at all. Empty for a param1 that is no number.
     */
    std::string NoteText(uint32_t row, uint32_t step, bool& hidden);

    /**
     * The cell under a point: x limited to 0 .. width and y to 0 .. height, row = trunc(y / H x
     * rows), step = trunc(x / W x steps); the right and bottom edges give a cell outside the
     * grid, as does a roll without size.
     */
    Cell CellAt(float x, float y) const;
    /** CellAt, the step in half steps (trunc(2 x steps x x / W) x 0.5) with half-step lengths. */
    CellPosition CellPositionAt(float x, float y) const;
    /** The first step of the note covering the cell; -1 for none or outside the grid. */
    int32_t FindNoteStart(int64_t row, int64_t step) const;
    /** FindNoteStart at a position in half steps. */
    int32_t FindNoteStartHalf(float row, float step) const;
    /**
     * The gesture a press at (x, y) would start, the hovered cell and the cursor; Shift held
     * turns a value drag into one of param2. Publishes the edited note when a gesture is set
     * and the hovered cell changed.
     */
    void UpdateHoverMode(float x, float y, bool shift);

    // The note operations: each changes the roll's copy only (the gesture writes the layers at
    // its end) and answers true when the grid changed, or when an edit it refuses still counts
    // as the gesture's step. Cells outside the grid are refused.
    bool AddNote(int32_t row, int32_t step);
    bool EraseNote(int32_t row, int32_t step, bool updateSelection);
    bool MoveNoteStart(int32_t row, int32_t from, int32_t to);
    bool ResizeNoteEnd(int32_t row, int32_t start, int32_t end);
    /** The end in half steps; the clearing never passes the row's last cell. */
    bool ResizeNoteEndHalf(int32_t row, int32_t start, float end);
    /** length 0: the note's own. */
    bool MoveNote(int32_t row, int32_t step, int32_t newRow, int32_t newStep, bool copy,
                  float length);
    bool SetTrackLength(int32_t row, int32_t length);
    bool ChangeParam2(int32_t row, int32_t step, float delta);
    /** Selects the start of every note that the band touches, steps left to right, rows top to
        bottom; repaints. */
    void SelectRect(const Band& band);

    /** The parameter id of a slot; -1 when unbound. */
    int32_t SlotId(size_t slot) const { return mParamList.at(slot); }

    bool IsBound(size_t slot) const { return SlotId(slot) != -1; }

protected:
    // What the derived rolls read and set as they edit their own layers.
    uint32_t GetRows() const { return mRows; }

    uint32_t GetSteps() const { return mSteps; }

    StepGrid& StateGrid() { return mStateGrid; }

    StepGrid& Param1Grid() { return mParam1Grid; }

    StepGrid& Param2Grid() { return mParam2Grid; }

    const PianoRollAttributes& GetAttributes() const { return mAttributes; }

    Cell GetEditedCell() const { return {mEditedRow, mEditedStep}; }

    void SetEditedCell(Cell cell)
    {
        mEditedRow = cell.mRow;
        mEditedStep = cell.mStep;
    }

    void SetSelectedCell(Cell cell)
    {
        mSelectedRow = cell.mRow;
        mSelectedStep = cell.mStep;
    }

    void SetLengths(float original, float current)
    {
        mOriginalLength = original;
        mCurrentLength = current;
    }

    const std::vector<Cell>& GetSelection() const { return mSelection; }

    std::vector<Cell>& Selection() { return mSelection; }

    /**
     * For rolls that bind their own list of parameter names: binds the titles against
     * `slotNames` (the same refusals as above), sizes the per-row vectors and registers the
     * signals and slots; checks nothing else and leaves the layers empty, for the derived roll
     * to size.
     */
    PianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<std::string>& slotNames, const std::vector<std::string>& titles,
              const std::vector<int32_t>& ids, uint32_t rows, uint32_t steps, bool editSelect);

    /**
     * Writes what the value slots changed in one layer (slot 3, 4 or 5): the layer as a blob
     * here; rolls whose layers live elsewhere write them their own way.
     */
    virtual void WriteEditedLayer(size_t slot);

    /** For those rolls: the layers sized rows x steps, state 0 and the two values everywhere. */
    void SizeOwnLayers(uint32_t rows, uint32_t steps, float param1, float param2);

    /** For those rolls: the slot "SetEditedNote" (step, voice); a failure is logged on "gui"
        after the tag and the roll's name. */
    void RegisterEditedNoteSlot(const char* tag,
                                std::function<void(int32_t, int32_t)> setEditedNote);

    /** For those rolls: writes the track length into its parameter without notification, as the
        lengths' floats when it is a data parameter of exactly their size (any other size is left
        alone), else normalized over steps - 1 when it differs. */
    void WriteTrackLengthParameter(int32_t id);

    /** For those rolls: the parameter of a list entry up to lastBaseEntry is read as this roll
        reads it; true for those entries. */
    bool ReadBaseEntry(int32_t id, size_t entry, size_t lastBaseEntry);

    /** For those rolls: the position's parameter value; fallback when the position is unbound. */
    float ValueAt(uint32_t position, float fallback);

    /** For those rolls: the position's discrete item; -1 when the position is unbound. */
    int64_t ItemAt(uint32_t position);

    /** For those rolls: the parameter of the list entry read when it is the one at onOffEntry
        ("OnOff", on from 0.5 up) or at trackLengthEntry ("TrackLength": every track's length
        becomes its item index + 1 steps); true for those two. */
    bool ReadOnOffOrTrackLength(int32_t id, size_t entry, size_t onOffEntry,
                                size_t trackLengthEntry);

    juce::Colour GetStepsColour() const { return mStepsColor; }

    juce::Colour GetEditedNoteColour() const { return mEditedNoteColor; }

    void SetOn(bool on) { mOn = on; }

    void SetMaxStepsPerColumn(uint32_t voices) { mAttributes.mMaxStepsPerColumn = voices; }

    void ClearEditState();
    void Repaint();

private:
    friend class PianoRollTestAccess;

    // The state the roll keeps as it edits and plays, read by its own code and its peer.
    bool IsEditSelect() const { return mEditSelect; }

    const StepGrid& GetStateGrid() const { return mStateGrid; }

    const StepGrid& GetParam1Grid() const { return mParam1Grid; }

    const StepGrid& GetParam2Grid() const { return mParam2Grid; }

    const std::vector<float>& GetTrackLength() const { return mTrackLength; }

    std::vector<float>& TrackLength() { return mTrackLength; }

    const std::vector<float>& GetCurrentStep() const { return mCurrentStep; }

    const std::vector<float>& GetPositionInStep() const { return mPositionInStep; }

    bool IsPolyrhythm() const { return mPolyrhythm; }

    bool IsOn() const { return mOn; }

    bool IsRunning() const { return mIsRunning; }

    Cell GetSelectedCell() const { return {mSelectedRow, mSelectedStep}; }

    Cell GetHoveredCell() const { return {mHoveredRow, mHoveredStep}; }

    void SetHoveredCell(Cell cell)
    {
        mHoveredRow = cell.mRow;
        mHoveredStep = cell.mStep;
    }

    int32_t GetDragSteps() const { return mDragSteps; }

    int32_t GetDragRows() const { return mDragRows; }

    void SetDragOffsets(int32_t steps, int32_t rows)
    {
        mDragSteps = steps;
        mDragRows = rows;
    }

    float GetOriginalLength() const { return mOriginalLength; }

    float GetCurrentLength() const { return mCurrentLength; }

    DragMode GetMode() const { return static_cast<DragMode>(mMode); }

    void SetMode(DragMode mode) { mMode = mode; }

    /** How often the roll asked for a repaint of itself. */
    uint64_t GetRepaintCount() const { return mRepaintCount; }

    void CheckParameters();
    void RegisterSignalsAndSlots();
    /** The slot bound to the id, or kSlotCount. */
    size_t FindSlot(int32_t id) const;
    /** Whether the slot's parameter holds a data blob. */
    bool HoldsData(size_t slot);
    /**
     * Copies the slot's blob over `target` when it has target's byte size; otherwise copies
     * nothing and logs one "gui" error line naming the slot. `changed` (when given) tells
     * whether the bytes differed; equal bytes are not copied.
     */
    bool ReadBlob(size_t slot, std::vector<float>& target, bool* changed = nullptr);
    /** Writes `values` to the slot as a blob when the parameter holds that many bytes. */
    void WriteBlob(size_t slot, const std::vector<float>& values);
    /** The most notes that may start on one step; 0 for no limit. */
    uint32_t PolyphonyLimit() const;
    /** How many notes start on the step, over all rows. */
    uint32_t NotesStartingOn(int32_t step) const;
    /** Param1 and param2 of the cell back to their defaults, in the bound layers. */
    void ResetParams(int32_t row, int32_t step);
    /** The value drags of both layers. */
    bool ChangeParam(StepGrid& layer, float& atDragStart, int32_t row, int32_t step, float delta);
    /** The selected cell, and the hovered cell, follow a note that moved to (row, step). */
    void FollowMovedNote(int32_t row, int32_t step);
    void SetCursorForMode();
    void OnDrag(const juce::MouseEvent& event);
    void OnUp(const juce::MouseEvent& event);
    /** Runs a slot's body; nothing it meets leaves the slot. */
    template <class Body> void Guarded(const char* slot, Body&& body);

    void PaintBands(juce::Graphics& g, float width, float rowHeight);
    void PaintGridLines(juce::Graphics& g, float width, float height, float stepWidth,
                        float rowHeight);
    void PaintNotes(juce::Graphics& g, float stepWidth, float rowHeight);
    void PaintEditedOutline(juce::Graphics& g, float stepWidth, float rowHeight);
    void PaintTrackLengthsAndPlayheads(juce::Graphics& g, float width, float stepWidth,
                                       float rowHeight);
    int32_t mEditedRow = -1;
    int32_t mEditedStep = -1;
    int32_t mDragSteps = 0;
    int32_t mDragExtension = 0;
    int32_t mDragRows = 0;
    float mOriginalLength = 0.0f;
    float mCurrentLength = 0.0f;
    uint32_t mRows;
    uint32_t mSteps;
    bool mEditSelect;
    StepGrid mStateGrid;
    StepGrid mParam1Grid;
    StepGrid mParam2Grid;
    std::vector<float> mTrackLength;
    std::vector<float> mCurrentStep;
    std::vector<float> mPositionInStep;
    bool mPolyrhythm = false;
    int32_t mSelectedRow = -1;
    int32_t mSelectedStep = -1;
    int32_t mHoveredRow = -1;
    int32_t mHoveredStep = -1;
    bool mFreeDraw = false;
    std::vector<Cell> mSelection;
    bool mMultiSelect = false;
    Band mBand;
    float mParam1AtDragStart = -1.0f;
    float mParam2AtDragStart = -1.0f;
    int32_t mMode = DragNone;
    bool mOn = true;
    bool mIsRunning = false;
    PianoRollAttributes mAttributes;
    juce::Point<int32_t> mScreenPosAtMouseDown;
    juce::Colour mBgDark{0xff4c4c4cu};
    juce::Colour mBgLight{0xff545454u};
    juce::Colour mColInactiveColor{0xff404040u};
    juce::Colour mLinesColor{0xff404040u};
    juce::Colour mStepsColor{0xff202020u};
    juce::Colour mEditedNoteColor{0xffffffffu};
    juce::Colour mTrackLengthColor{0xffffffffu};
    juce::Colour mPlaybackLineColor{0xffff4040u};
    boost::signals2::signal<void(int)> mCurrentEditedNoteOn;
    boost::signals2::signal<void(double)> mCurrentEditedLength;
    boost::signals2::signal<void(double)> mCurrentEditedParam1;
    boost::signals2::signal<void(double)> mCurrentEditedParam2;
    boost::signals2::signal<void(const std::string&)> mCurrentEditedStepInfo;
    boost::signals2::signal<void(int)> mCurrentStepChanged;

    /** The cursor the component had before the hover modes changed it. */
    std::optional<juce::MouseCursor> mDefaultCursor;
    /** The bytes of the last blob written, kept so that writing allocates once per size. */
    std::vector<uint8_t> mBlobBytes;
    uint64_t mRepaintCount = 0;
};
} // namespace Kestavo::JuceKestavoLib
