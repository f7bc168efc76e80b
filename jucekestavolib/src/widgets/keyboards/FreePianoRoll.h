#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/keyboards/FreePianoRollListener.h"
#include "widgets/keyboards/RollShared.h"
#include "widgets/pianoroll/IPianoRollEdits.h"
#include "widgets/pianoroll/PianoRollNote.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMessagePopup;

namespace DeclarativeUI
{
class SShared;
struct FreePianoRollSpec;
} // namespace DeclarativeUI

/** The nine colours of a free piano roll, at their defaults. */
struct FreePianoRollColours : FreeRollGridColours
{
    juce::Colour mEditedNote{0xffffffffu};
    juce::Colour mTrackLength{0xffffffffu};
    juce::Colour mPlaybackLine{0xffff4040u};
    juce::Colour mCursor{0xffffffffu};
};

/**
 * "freepianoroll": a grid of steps (columns, shaded in groups of four) and pitches (rows) on which
 * notes are drawn freely. The notes live in one data parameter (the image below), so presets and
 * the instrument see every committed edit; the companions (FreePianoRollListener) follow the
 * shown notes and the selected range and may push edits back.
 *
 * Parameter roles, in order: "IsRunning" (playing at 0.5 and above), "CurentPosition" (normalized
 * x steps), "Data" (the note image, exactly kImageSize bytes), "TrackLength" (integer + 1 steps),
 * "Scale" (index into kPianoRollScaleMasks) and "ScaleMode" (PianoRollSnapMode). Integers are
 * read as the item index of a discrete parameter, else as the normalized value times the span.
 *
 * Data image, little-endian: the note count (uint32), then N records of 12 bytes: start and length
 * (float32), pitch, velocity, channel and flags. Reading it back takes the drawn pitch from the
 * pitch and clears the selection; records whose start or length is not finite, or whose length
 * is not above 0, are dropped, and a count above N reads N notes.
 *
 * Slots "duplicate", "legato", "applyscale", "loadfile" (path), "transpose" (semitones) and
 * "clear" (PianoRollSlots); signal "HoveredNote" (MIDI note under the pointer, -1 when none),
 * made when GUI XML first connects to it. Writes take no edit gesture and do not notify.
 * @thread message
 */
template <std::size_t N>
class FreePianoRoll : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlledWithParamList,
                      public juce::Timer,
                      public IPianoRollEdits
{
public:
    using NoteTable = PianoRollNoteTable<N>;
    using Listener = FreePianoRollListener<N>;

    enum Role : std::size_t
    {
        kIsRunning = 0,
        kPosition,
        kData,
        kTrackLength,
        kScale,
        kScaleMode,
        kRoleCount,
    };

    /** What the pointer does; the mouse editing sets it from the hover test. */
    enum MouseMode : int32_t
    {
        kModeNone = 0,
        kModeResizeStart = 1,
        kModeResizeEnd = 2,
        kModeMove = 3,
        kModeRubberBand = 4,
        kModeToggle = 5,
        kModeVelocity = 6,
    };

    static constexpr std::size_t kRecordSize = 12;
    static constexpr std::size_t kImageSize = 4 + kRecordSize * N;
    /** Timer period of the insertion point's repaint. */
    static constexpr int kCursorTimerMs = 40;

    /** The role names GUI XML titles its parameters with. */
    static const std::vector<std::string>& RoleNames();

    /**
     * The creator's checks (ReadFreePianoRollSpec, on the node and its predefined style), the
     * roll, then its colours and keyboard focus. Throws CException.
     */
    static std::unique_ptr<FreePianoRoll> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /**
     * Throws CException "data param must be size of 12292 because you have specified 1024
     * notes, you can change it with the attribute 'nb-notes'." (with kImageSize and N) when the
     * "Data" parameter's size is another (or it is not bound).
     */
    FreePianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const DeclarativeUI::FreePianoRollSpec& spec);
    ~FreePianoRoll() override;

    /** The nine colour attributes of the node or its style; an absent one keeps its value. */
    void ReadColours(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared);

    /** Attaches a listener (at the end of the call order); attaching twice does nothing. */
    void AddListener(Listener& listener);
    /** Detaches it; the roll never calls it again. */
    void RemoveListener(Listener& listener);

    // IPianoRollEdits
    void ApplyPendingNotes() override;
    void ResetEditState() override;
    /** Writes the image of `notes` to "Data" (not notified), then tells every listener. */
    void SetNotes(const FreePianoRollNoteTable& notes) override;
    void TransposeNotes(int semitones) override;
    /**
     * Replaces the notes with those of the Standard MIDI File at `path` (UTF-8, absolute; a
     * relative one is not resolved): one step per quarter note, every track and channel, the
     * first N notes that end before the last step, moved by whole octaves into the rows when that
     * fits, those still outside removed, then one write. The preview is dropped. A missing,
     * unopenable or invalid file (also one above kMaxMidiFileBytes, or not timed in ticks per
     * quarter note) leaves the notes and shows one Error in the GUI's "MessagePopup".
     */
    void LoadMidiFile(const std::string& path) override;

    /** The largest MIDI file the import reads. */
    static constexpr int64_t kMaxMidiFileBytes = 16 * 1024 * 1024;
    void MakeLegato() override;
    void DuplicateNotes() override;

    void Repaint() override { repaint(); }

    FreePianoRollNoteTable& GetCurrentNotes() override { return mCurrent; }

    FreePianoRollNoteTable& GetWorkingNotes() override { return mPreview; }

    /** The table shown: the preview while it is on, else the current one. */
    NoteTable& GetShownNotes() { return mPreviewOn ? mPreview : mCurrent; }

    /**
     * Sorts the shown table by start (equal starts keep their order), drops the `removed`
     * notes marked at its end and every note starting at or after the track's maximum length,
     * forgets the pressed and hovered note, snaps every note to the scale and writes the notes.
     */
    void Compact(std::size_t removed);

    /** Snaps note `index` of `table` from its drawn pitch with the scale and mode. */
    void Quantise(NoteTable& table, std::size_t index) const;

    /** Resolves the overlaps of note `index` of the shown table with its pitch's other notes. */
    void ResolveNoteOverlaps(std::size_t index);

    /** The clipboard takes the selected notes of the shown table, starts made relative to the
        range start; the clipboard length is the range width. */
    void Copy();

    /** Pastes the clipboard at `position` (Algorithms: apply, deselect, append, compact). */
    void Paste(float position, bool keepSelected);

    /** The range from the selected notes of the shown table, the old range as floor or not;
        [0, 0] without selection; tells the listeners. */
    void RecomputeRangeFromSelection(bool withFloor);

    /** Clears the selection of every note of the current table. */
    void DeselectAll();

    /** The committed range; tells the listeners. */
    void SetRange(float start, float end);

    /** Writes the track length to "TrackLength" as (length - 1) / (steps - 1), not notified. */
    void WriteTrackLength(int32_t length);

    /** Emits "HoveredNote" when something connected to it. */
    void EmitHoveredNote(int32_t note);

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    /** Keeps the GUI's root, under which the import looks its popup up. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    bool CreateSlotOnDemand(const std::string& name) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    void UpdateViewFromModel(int32_t id) override;
    void timerCallback() override;

    // Mouse and keyboard editing. Move, exit, down, drag and up first run the SmartComponent
    // behaviour; a double click does not.
    void mouseMove(const juce::MouseEvent& event) override;
    /** Also emits "HoveredNote" with -1. */
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    /** Recomputes the gesture from the mouse-down state on a fresh copy of the current table. */
    void mouseDrag(const juce::MouseEvent& event) override;
    /** Commits the gesture as its mode says, then resets the nudge state. */
    void mouseUp(const juce::MouseEvent& event) override;
    /** Adds a one-step note on empty space or removes the note under the pointer. */
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    /** Delete, Backspace, Ctrl+A, C, X, V, D and the arrows (nudges); others are not handled. */
    bool keyPressed(const juce::KeyPress& key) override;

    /**
     * Adds a note at (step position, row position from the bottom): nothing outside the scale or
     * with a full table; a note of the same pitch starting in the same step is replaced; the new
     * one lasts a step, has velocity 100 and is selected, and the range becomes its step.
     */
    void AddNoteAt(float step, float row);

    /** Drops a preview in progress, removes the selected notes and collapses the range. */
    void DeleteSelectedNotes();

    /** The mouse mode the last hover test or gesture left. */
    MouseMode GetMouseMode() const { return mMouseMode; }

    /** The rubber band (steps and rows from the bottom). */
    juce::Rectangle<float> GetRubberBand() const { return mRubberBand; }

    /** The cursor a mouse mode shows. */
    static juce::MouseCursor::StandardCursorType CursorOf(MouseMode mode);

    /** The fill of a note of that velocity (0 .. 1), before a highlight's hue shift. */
    virtual juce::Colour GetNoteColour(float velocity) const;

    // What a companion reads when it attaches to the roll.
    float GetRangeStart() const { return mRangeStart; }

    float GetRangeEnd() const { return mRangeEnd; }

private:
    friend class FreePianoRollListener<N>;
    friend class FreePianoRollTestAccess;

    /** The playback or cursor strip at `position` steps that a change of it repaints. */
    juce::Rectangle<int> StripAt(float position) const;

    float StepWidth() const;
    float RowHeight() const;
    /** The controller of a bound role; null when unbound. */
    DeclarativeUI::IParameterController* RoleController(Role role);
    /** An integer parameter: the item index, or the value x span rounded. */
    int32_t ReadInteger(Role role, int32_t span);
    /** Reads the mirrored values of every role but "Data" without writing anything. */
    void ReadMirroredValues();
    /** Rebuilds the current table from the "Data" parameter (role 2 of UpdateViewFromModel). */
    void ReadImage();
    void BuildImage(const NoteTable& notes);
    void OnRoleChanged(Role role);
    void RequantiseShown();

    void NotifyNotes(const NoteTable& notes, const Listener* except = nullptr);
    void NotifyRange(float start, float end, const Listener* except = nullptr);
    /** What a listener's SendNotesToRoll and SendRangeToRoll do. */
    void ReceiveNotes(const Listener& sender, const NoteTable& notes);
    void ReceiveRange(const Listener& sender, float start, float end);
    /** What a listener's CommitNotesToRoll does. */
    void ReceiveCommit(const Listener& sender, const NoteTable& notes);

    /** The import's failure: logged and shown in the shared popup when there is one. */
    void ReportImportFailure(const std::string& path, const char* reason);

    /** Steps x W, rows from the bottom. */
    float StepAt(float x) const;
    float RowAt(float y) const;
    /** Finds the note under the pointer and the mouse mode; emits "HoveredNote". */
    void HoverTest(const juce::MouseEvent& event);
    /** The delta a drag or nudge applies: the threshold, then snapping against fraction u. */
    float ThresholdAndSnap(float delta, float fraction, bool move);
    /** Moves the selected notes of the preview table by d steps and r rows, within the grid. */
    void GroupMove(float delta, int32_t rows);
    /** Lengthens or shortens the selected notes of the preview table, within the grid. */
    void ResizeEnds(float delta);
    void ResizeStarts(float delta);
    void DragRubberBand(float step, float row);
    /** The range the selected notes of `table` span, from (start, end) as floor or from none. */
    std::pair<float, float> SelectionSpan(const NoteTable& table, float start, float end,
                                          bool withFloor) const;
    /** An arrow key: accumulates the nudge and shows it as the preview. */
    void Nudge(int32_t pitch, float length, float position);
    float GridAwareStep(bool right);

    void PaintCells(juce::Graphics& g, float width, float height) const;
    void PaintNotes(juce::Graphics& g) const;

    int32_t mRows = 128;
    int32_t mSteps = 32;
    int32_t mLowestNote = 0;

    NoteTable mCurrent;
    NoteTable mPreview;
    NoteTable mClipboard;
    NoteTable mNudgeSnapshot;
    bool mPreviewOn = false;
    std::array<uint8_t, kImageSize> mImage{};

    float mRangeStart = 0.0f;
    float mRangeEnd = 0.0f;
    float mPreviewRangeStart = 0.0f;
    float mPreviewRangeEnd = 0.0f;
    /** Paint and the timer use the preview range. */
    bool mRangePreview = false;
    float mClipboardLength = 0.0f;

    // Mouse state; -1 positions mean none.
    float mDownStep = -1.0f;
    float mDownRow = -1.0f;
    /** Between a press of ours and its release. */
    bool mPressed = false;
    /** The pointer's y at mouse-down, in pixels (velocity drags). */
    float mDownY = 0.0f;
    /** The step and whole-row deltas the drag applied last. */
    float mDragDelta = 0.0f;
    int32_t mDragRows = 0;
    int32_t mHoveredNote = -1;
    MouseMode mMouseMode = kModeNone;
    bool mDragStarted = false;
    bool mNoSnapping = false;
    /** The rubber band: x and width in steps, y and height in rows from the bottom. */
    juce::Rectangle<float> mRubberBand;

    // Keyboard-nudge state.
    int32_t mNudgeReference = -1;
    float mNudgeFraction = 0.0f;
    bool mNudgeOnGrid = false;
    float mNudgePosition = 0.0f;
    int32_t mNudgePitch = 0;
    float mNudgeLength = 0.0f;

    // Mirrored from the bound parameters.
    bool mPlaying = false;
    float mPlaybackPosition = 0.0f;
    int32_t mTrackLength = 0;
    int32_t mScaleIndex = 0;
    int32_t mScaleMode = 0;

    FreePianoRollColours mColours;
    /** Attach order; not owned. */
    std::vector<Listener*> mListeners;
    std::unique_ptr<boost::signals2::signal<void(int)>> mHoveredNoteSignal;
    /** The GUI's root and its shared popup, found on the first failed import; not owned. */
    juce::Component::SafePointer<juce::Component> mGuiRoot;
    juce::Component::SafePointer<juce::Component> mPopupComponent;
    IMessagePopup* mPopup = nullptr;
};

extern template class FreePianoRoll<1024>;
extern template class FreePianoRollListener<1024>;

/** The only roll the system makes. */
using FreePianoRoll1024 = FreePianoRoll<1024>;
} // namespace Kestavo::JuceKestavoLib
