/*
 * Keeps a step sequencer's grid in line with the parameters that hold it: a note length per cell,
 * up to two further values per cell, and a position and track length per row. UpdateViewFromModel
 * copies a changed parameter into these vectors; edits change a cell and write its whole layer
 * back through WriteBlob. The layers must be sized before a blob is read, since the target's size
 * decides which blob is accepted. A second constructor and the helpers towards the end serve rolls
 * that bind their own list of parameters.
 */
#include "widgets/keyboards/PianoRoll.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/keyboards/PianoRollWithFloatParams.h"
#include "widgets/keyboards/RollShared.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

// The layers travel as the floats' own bytes, which are little-endian on every target we build.
static_assert(std::endian::native == std::endian::little, "the roll's blobs are little-endian");
// The byte counts below and the raw copies in ReadBlob and WriteBlob rest on this size.
static_assert(sizeof(float) == 4, "the roll's blobs hold 32-bit floats");

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kPianoRollSource = "jucekestavolib/src/widgets/PianoRoll";
constexpr uint64_t kFloatBytes = sizeof(float);

// Takes the line as an argument because __LINE__ written in here would name this function instead
// of the check that failed.
[[noreturn]] void Refuse(const std::string& message, int line)
{
    throw CException(message, kPianoRollSource, line);
}

/** A count of the element: its leading decimal integer, 0 when it has none. */
int64_t ReadCount(const XmlNode* node, const XmlNode* style, const char* name, int64_t defaultValue)
{
    // The default stands in only for an absent attribute. Text without a leading number yields 0,
    // which Create then refuses.
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    return attribute != nullptr ? DeclarativeUI::LeadingInteger(AttributeText(attribute))
                                : defaultValue;
}
} // namespace

// Sizes the grid and clears it: old values are dropped, not carried over to the new shape. The
// product is formed in size_t after the cast, so 4 rows of 32 columns give 128 zeros, and a zero
// in the state layer means no note.
void StepGrid::Reset(uint32_t rows, uint32_t columns)
{
    mValues.assign(static_cast<size_t>(rows) * columns, 0.0f);
    mRows = rows;
    mColumns = columns;
}

const std::vector<std::string>& PianoRoll::SlotNames()
{
    // The order is a contract: slot constants such as kTrackLength index this list, and the
    // constructor hands the same list to the base. Moving a name without its constant would bind a
    // parameter to the wrong slot.
    static const std::vector<std::string> names = {
        "IsRunning",      "PositionPointerCurrentStep", "PositionPointerInStep",
        "SequencerState", "SequencerParam1State",       "SequencerParam2State",
        "TrackLength",    "SequencerPolyrhythm",        "OnOff"};
    return names;
}

PianoRoll::PianoRoll(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                     uint32_t rows, uint32_t steps, bool editSelect)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, SlotNames(), kSlotCount, titles, ids)
    , mRows(rows)
    , mSteps(steps)
    , mEditSelect(editSelect)
{
    mAttributes.mMaxStepsPerColumn = rows;
    // Throws out of the constructor when the parameters do not fit, and also sizes the bound
    // layers, so a roll built this way has grids that match its blobs.
    CheckParameters();
    // Starting values until the parameters report: each row runs over the full step count, and a
    // current step of -1 lies before the first column.
    mTrackLength.assign(mRows, static_cast<float>(mSteps));
    mCurrentStep.assign(mRows, -1.0f);
    mPositionInStep.assign(mRows, 0.0f);
    RegisterSignalsAndSlots();
}

// For rolls with their own parameter list. The fixed checks do not apply to such a list, so
// CheckParameters is not called and the layers are not sized here; SizeOwnLayers does that.
PianoRoll::PianoRoll(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::string>& slotNames,
                     const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                     uint32_t rows, uint32_t steps, bool editSelect)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, slotNames, slotNames.size(), titles, ids)
    , mRows(rows)
    , mSteps(steps)
    , mEditSelect(editSelect)
{
    mAttributes.mMaxStepsPerColumn = rows;
    mTrackLength.assign(mRows, static_cast<float>(mSteps));
    mCurrentStep.assign(mRows, -1.0f);
    mPositionInStep.assign(mRows, 0.0f);
    RegisterSignalsAndSlots();
}

PianoRoll::~PianoRoll() = default;

void PianoRoll::CheckParameters()
{
    if (mRows < 1 || mSteps < 1)
    {
        Refuse("Piano Roll : rows-count and steps-count must be at least 1", __LINE__);
    }
    // Relies on the four mandatory slots being consecutive constants, from kIsRunning to
    // kSequencerState.
    for (size_t slot = kIsRunning; slot <= kSequencerState; ++slot)
    {
        if (!IsBound(slot))
        {
            Refuse("Piano Roll : unable to find mandatory parameter(s) : IsRunning, "
                   "PositionPointerCurrentStep, PositionPointerInStep, SequencerState",
                   __LINE__);
        }
    }
    // In 64 bits: a product that overflows 32 never matches a declared size.
    const uint64_t gridBytes = static_cast<uint64_t>(mRows) * mSteps * kFloatBytes;
    // With 4 rows and 32 steps a grid blob holds 512 bytes and a row blob 16.
    const uint64_t rowBytes = static_cast<uint64_t>(mRows) * kFloatBytes;
    const auto hasSize = [this](size_t slot, uint64_t bytes)
    {
        const int32_t length = GetController(SlotId(slot)).GetDataLength();
        // The sign is tested first, because a negative length cast to uint64_t would become a huge
        // number.
        return length > 0 && static_cast<uint64_t>(length) == bytes;
    };
    StepGrid* layers[] = {&mStateGrid, &mParam1Grid, &mParam2Grid};
    // The three layer slots must stay consecutive and in the order of the array, since the slot's
    // distance from kSequencerState picks the grid. An unbound optional layer is skipped and keeps
    // its grid unsized.
    for (size_t slot = kSequencerState; slot <= kSequencerParam2State; ++slot)
    {
        if (!IsBound(slot))
        {
            continue;
        }
        if (!hasSize(slot, gridBytes))
        {
            Refuse("Piano Roll : Parameter " + SlotNames()[slot] + " expected size is " +
                       std::to_string(gridBytes),
                   __LINE__);
        }
        layers[slot - kSequencerState]->Reset(mRows, mSteps);
    }
    // Polyrhythm gives rows their own length and position, so these three parameters must then be
    // blobs with one float per row. Without it they may also be single values, which
    // UpdateViewFromModel spreads over the rows.
    if (IsBound(kSequencerPolyrhythm))
    {
        if (!IsBound(kTrackLength))
        {
            Refuse("Piano Roll Polyrhythm : Parameter TrackLength mandatory", __LINE__);
        }
        for (const size_t slot :
             {kTrackLength, kPositionPointerCurrentStep, kPositionPointerInStep})
        {
            if (!hasSize(slot, rowBytes))
            {
                Refuse("Piano Roll : Parameter " + SlotNames()[slot] + " expected size is " +
                           std::to_string(rowBytes),
                       __LINE__);
            }
        }
    }
}

std::unique_ptr<DeclarativeUI::SmartComponent>
PianoRoll::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlAttribute* type = GetAttributeFromNodeOrStyle("param-type", node, style);
    const std::string paramType =
        type != nullptr ? shared.ResolveConstant(AttributeText(type)) : std::string("data");
    // Decided before the counts are read: the float variant gets the untouched node and does its
    // own reading, so the limits below do not apply to it here.
    if (paramType == "float")
    {
        return PianoRollWithFloatParams::Create(node, name, shared);
    }
    const int64_t rows = ReadCount(node, style, "rows-count", 4);
    const int64_t steps = ReadCount(node, style, "steps-count", 32);
    if (rows < 1 || steps < 1)
    {
        Refuse("Piano Roll : rows-count and steps-count must be at least 1", __LINE__);
    }
    // The counts are still 64-bit here. Checking before the cast keeps 4294967297 from wrapping to
    // a single row.
    constexpr int64_t kMaxCount = std::numeric_limits<uint32_t>::max();
    if (rows > kMaxCount || steps > kMaxCount)
    {
        Refuse("Piano Roll : rows-count and steps-count must be at most " +
                   std::to_string(kMaxCount),
               __LINE__);
    }
    const bool edit = ReadBoolAttribute("edit", node, style, false, shared.GetDoubleConstants());
    auto roll = std::make_unique<PianoRoll>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds,
        static_cast<uint32_t>(rows), static_cast<uint32_t>(steps), edit);
    // Must follow construction, because it starts from the values the roll already has and can
    // itself throw on options that contradict each other; the unique_ptr then frees the roll.
    roll->ReadAttributes(node, style, shared);
    return roll;
}

// Each helper passes the field's present value as the default, so an absent attribute leaves the
// field as it was. A value in voices fixes the notes per column, and "max-steps-per-column" is
// then not read.
void PianoRoll::ReadAttributes(const XmlNode* node, const XmlNode* style,
                               DeclarativeUI::SShared& shared, std::optional<uint32_t> voices)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto colour = [&](const char* attribute, juce::Colour& field)
    { field = ReadColourAttributeOrDefault(attribute, node, style, field, shared); };
    const auto flag = [&](const char* attribute, bool& field)
    { field = ReadBoolAttribute(attribute, node, style, field, constants); };
    const auto number = [&](const char* attribute, float& field)
    {
        field = ReadOptionalNumberAttribute<float>(attribute, node, style, field,
                                                   std::numeric_limits<float>::max(), &constants);
    };
    const auto count = [&](const char* attribute, uint32_t& field)
    {
        // The upper limit is that of int32_t although the field is unsigned, so a count read here
        // also fits a signed 32-bit integer.
        field = ReadOptionalNumberAttribute<uint32_t>(
            attribute, node, style, field,
            static_cast<uint32_t>(std::numeric_limits<int32_t>::max()), &constants);
    };
    colour("bg-dark", mBgDark);
    colour("bg-light", mBgLight);
    colour("col-inactive-color", mColInactiveColor);
    colour("lines-color", mLinesColor);
    colour("steps-color", mStepsColor);
    colour("edited-note-color", mEditedNoteColor);
    colour("track-length-color", mTrackLengthColor);
    colour("playback-line-color", mPlaybackLineColor);
    flag("enable-step-edit", mAttributes.mEnableStepEdit);
    flag("show-param-in-step", mAttributes.mShowParamInStep);
    flag("show-selected-step", mAttributes.mShowSelectedStep);
    flag("show-param1-as-note", mAttributes.mShowParam1AsNote);
    flag("show-param2-as-velocity", mAttributes.mShowParam2AsVelocity);
    flag("reset-param2", mAttributes.mResetParam2);
    number("param1-default-val", mAttributes.mParam1DefaultVal);
    number("param2-default-val", mAttributes.mParam2DefaultVal);
    number("param1-sensitivity", mAttributes.mParam1Sensitivity);
    number("param2-sensitivity", mAttributes.mParam2Sensitivity);
    flag("color-key-rows", mAttributes.mColorKeyRows);
    count("color-key-rows-offset", mAttributes.mColorKeyRowsOffset);
    flag("multi-select", mMultiSelect);
    flag("free-draw", mFreeDraw);
    flag("enable-drag-top-step", mAttributes.mEnableDragTopStep);
    flag("length-in-half-steps", mAttributes.mLengthInHalfSteps);
    if (voices.has_value())
    {
        mAttributes.mMaxStepsPerColumn = *voices;
    }
    else
    {
        mAttributes.mMaxStepsPerColumn = mRows;
        count("max-steps-per-column", mAttributes.mMaxStepsPerColumn);
    }
    flag("enable-del-key", mAttributes.mEnableDelKey);
    // Depends on "multi-select" having been read above: without it, select-all is forced off
    // whatever the element says.
    if (mMultiSelect)
    {
        flag("enable-select-all", mAttributes.mEnableSelectAll);
    }
    else
    {
        mAttributes.mEnableSelectAll = false;
    }
    flag("enable-notes-resizing", mAttributes.mEnableNotesResizing);
    if (mFreeDraw)
    {
        const std::string name = getName().toStdString();
        if (mMultiSelect)
        {
            Refuse(name + " : can't have both free-draw mode and multiselect", __LINE__);
        }
        // The limit defaults to the row count, so a free-draw roll of 4 rows is refused unless
        // "max-steps-per-column" or voices brings it down to 1.
        if (mAttributes.mMaxStepsPerColumn > 1)
        {
            Refuse(name + " : can't be both polyphonic and free-draw mode", __LINE__);
        }
    }
    // Focus is asked for only when a keyboard command is enabled; otherwise the roll leaves the
    // keyboard to other components.
    setWantsKeyboardFocus(mAttributes.mEnableDelKey || mAttributes.mEnableSelectAll);
}

// Runs a slot's body and turns a std::exception into a log entry, so a failing edit does not
// unwind into the code that emitted the signal. Exceptions of other types still pass through.
template <class Body> void PianoRoll::Guarded(const char* slot, Body&& body)
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "[PianoRoll] ", getName().toStdString(), ": ", slot,
                  " failed: ", error.what());
    }
}

void PianoRoll::RegisterSignalsAndSlots()
{
    RegisterSignal<void(int)>("CurrentEditedNoteOn", &mCurrentEditedNoteOn);
    RegisterSignal<void(double)>("CurrentEditedLength", &mCurrentEditedLength);
    RegisterSignal<void(double)>("CurrentEditedParam1", &mCurrentEditedParam1);
    RegisterSignal<void(double)>("CurrentEditedParam2", &mCurrentEditedParam2);
    RegisterSignal<void(const std::string&)>("CurrentEditedStepInfo", &mCurrentEditedStepInfo);
    RegisterSignal<void(int)>("CurrentStepChanged", &mCurrentStepChanged);
    // The outer lambda keeps the slot name as a bare pointer, which holds because the names passed
    // below are string literals. The inner one may capture by reference since Guarded runs it
    // before returning. The slot's integer argument is ignored.
    const auto valueSlot = [this](const char* slot, EditedValue which)
    {
        RegisterSlot<void(int, float)>(slot, [this, slot, which](int, float value)
                                       { Guarded(slot, [&] { SetEditedValue(which, value); }); });
    };
    valueSlot("CurrentEditedLengthChanged", EditedValue::kLength);
    valueSlot("CurrentEditedParam1Changed", EditedValue::kParam1);
    valueSlot("CurrentEditedParam2Changed", EditedValue::kParam2);
    RegisterSlot<void(double, int)>(
        "Param1TrackChanged", [this](double value, int row)
        { Guarded("Param1TrackChanged", [&] { SetParam1OfRow(value, row); }); });
}

// Maps a parameter id back to its position in the bound list, with kSlotCount standing for not
// found.
size_t PianoRoll::FindSlot(int32_t id) const
{
    // An unbound slot has the id -1, so searching for -1 could match the first unbound entry
    // instead of failing.
    if (id == -1)
    {
        return kSlotCount;
    }
    const auto found = std::find(mParamList.begin(), mParamList.end(), id);
    return found == mParamList.end() ? kSlotCount : static_cast<size_t>(found - mParamList.begin());
}

// Tells the two layouts of a parameter apart: a blob with one float per row, or a single value
// that stands for the whole roll.
bool PianoRoll::HoldsData(size_t slot)
{
    return GetController(SlotId(slot)).GetDataLength() > 0;
}

// Copies a parameter's blob into target, whose current size sets the only length accepted, so it
// must be sized beforehand. On a mismatch target keeps its old content and the result is false. An
// unchanged blob is a success: the result is true and changed is false.
bool PianoRoll::ReadBlob(size_t slot, std::vector<float>& target, bool* changed)
{
    if (changed != nullptr)
    {
        *changed = false;
    }
    size_t size = 0;
    const uint8_t* data = GetController(SlotId(slot)).GetData(size);
    const uint64_t expected = static_cast<uint64_t>(target.size()) * kFloatBytes;
    if (data == nullptr || static_cast<uint64_t>(size) != expected || expected == 0)
    {
        CLog::Log(kGui, LogLevel::Error, "[PianoRoll] ", getName().toStdString(), ": parameter ",
                  SlotNames()[slot], " holds ", size, " bytes, ", expected, " expected: not read");
        return false;
    }
    // Compares bytes, not numbers, so an identical NaN counts as unchanged and does not cause a
    // repaint on each update.
    if (std::memcmp(target.data(), data, size) == 0)
    {
        return true;
    }
    // memcpy asks for no alignment, whereas reading the byte pointer as floats would.
    std::memcpy(target.data(), data, size);
    if (changed != nullptr)
    {
        *changed = true;
    }
    return true;
}

// Sends a whole layer to its parameter, but only when the parameter already has exactly that many
// bytes; otherwise it logs and leaves the parameter alone. The bytes go through mBlobBytes, a
// member whose storage is reused from one write to the next.
void PianoRoll::WriteBlob(size_t slot, const std::vector<float>& values)
{
    const int32_t id = SlotId(slot);
    const uint64_t bytes = static_cast<uint64_t>(values.size()) * kFloatBytes;
    const int32_t length = GetController(id).GetDataLength();
    if (bytes == 0 || length <= 0 || static_cast<uint64_t>(length) != bytes)
    {
        CLog::Log(kGui, LogLevel::Error, "[PianoRoll] ", getName().toStdString(), ": parameter ",
                  SlotNames()[slot], " holds ", length, " bytes, ", bytes,
                  " expected: not written");
        return;
    }
    mBlobBytes.resize(static_cast<size_t>(bytes));
    std::memcpy(mBlobBytes.data(), values.data(), mBlobBytes.size());
    SetValueFromData(id, mBlobBytes.data(), mBlobBytes.size(), false);
}

// Forgets the cell being edited and any drag on it; -1 stands for no cell. UpdateViewFromModel
// calls this when a state layer arrives, because the note under edit may no longer be there.
void PianoRoll::ClearEditState()
{
    mEditedRow = -1;
    mEditedStep = -1;
    mDragSteps = 0;
    mDragRows = 0;
    mDragExtension = 0;
    mOriginalLength = 0.0f;
    mCurrentLength = 0.0f;
}

void PianoRoll::Repaint()
{
    ++mRepaintCount;
    repaint();
}

// Takes over one changed parameter. Cases that find nothing new return early and so skip the
// repaint at the end, which matters for the position parameters that change during playback. An id
// that is not in the list is ignored.
void PianoRoll::UpdateViewFromModel(int32_t id)
{
    const size_t slot = FindSlot(id);
    if (slot == kSlotCount)
    {
        return;
    }
    DeclarativeUI::IParameterController& controller = GetController(id);
    const float value = controller.GetValue();
    switch (slot)
    {
        case kIsRunning:
            mIsRunning = value >= 0.5f;
            break;
        case kPositionPointerCurrentStep:
            if (HoldsData(slot))
            {
                bool changed = false;
                // A refused blob and an unchanged one both end here, so CurrentStepChanged is
                // emitted only after the stored steps have changed. Its value is taken from row 0.
                if (!ReadBlob(slot, mCurrentStep, &changed) || !changed)
                {
                    return;
                }
                Signals::EmitCatching(getName().toStdString(), "CurrentStepChanged",
                                      &mCurrentStepChanged, SaturatedTrunc(mCurrentStep[0]));
            }
            else
            {
                // The normalized value spans the first to the last column: with 32 steps, 0 gives
                // column 0 and 1 gives column 31. The result may be fractional and is stored that
                // way.
                const float step = value * static_cast<float>(mSteps - 1);
                if (std::all_of(mCurrentStep.begin(), mCurrentStep.end(),
                                [step](float current) { return current == step; }))
                {
                    return;
                }
                std::fill(mCurrentStep.begin(), mCurrentStep.end(), step);
                Signals::EmitCatching(getName().toStdString(), "CurrentStepChanged",
                                      &mCurrentStepChanged, SaturatedTrunc(step));
            }
            break;
        case kPositionPointerInStep:
            if (HoldsData(slot))
            {
                bool changed = false;
                if (!ReadBlob(slot, mPositionInStep, &changed) || !changed)
                {
                    return;
                }
            }
            else
            {
                if (std::all_of(mPositionInStep.begin(), mPositionInStep.end(),
                                [value](float current) { return current == value; }))
                {
                    return;
                }
                std::fill(mPositionInStep.begin(), mPositionInStep.end(), value);
            }
            break;
        case kSequencerState:
            // The result is not needed: a refused blob leaves the previous notes in place, while
            // the edit state is cleared either way.
            ReadBlob(slot, mStateGrid.mValues);
            ClearEditState();
            break;
        case kSequencerParam1State:
            ReadBlob(slot, mParam1Grid.mValues);
            break;
        case kSequencerParam2State:
            ReadBlob(slot, mParam2Grid.mValues);
            break;
        case kTrackLength:
            if (HoldsData(slot))
            {
                ReadBlob(slot, mTrackLength);
            }
            else
            {
                // The item index counts from 0 and a length from 1, so index 15 means 16 steps,
                // given to each row.
                const auto length = static_cast<float>(controller.GetItemIndex() + 1);
                if (std::all_of(mTrackLength.begin(), mTrackLength.end(),
                                [length](float current) { return current == length; }))
                {
                    return;
                }
                std::fill(mTrackLength.begin(), mTrackLength.end(), length);
            }
            break;
        case kSequencerPolyrhythm:
            mPolyrhythm = value >= 0.5f;
            if (!mPolyrhythm)
            {
                // Lengths from a preset that are no number take no part.
                float longest = 0.0f;
                // Leaving polyrhythm brings the rows to one common length, the longest finite one:
                // 8, 16, 12 and NaN become 16 for all four. If no length is finite, the step count
                // is used.
                bool any = false;
                for (const float length : mTrackLength)
                {
                    if (std::isfinite(length) && (!any || length > longest))
                    {
                        longest = length;
                        any = true;
                    }
                }
                std::fill(mTrackLength.begin(), mTrackLength.end(),
                          any ? longest : static_cast<float>(mSteps));
            }
            // Runs for both switch positions, after the lengths are settled, so the parameters
            // receive the lengths now in use.
            PushToParameters();
            break;
        case kOnOff:
            mOn = value >= 0.5f;
            break;
        default:
            return;
    }
    Repaint();
}

// Writes the roll's layers and track length to the parameters, skipping optional ones that are not
// bound. The state layer has no such test because CheckParameters makes it mandatory.
void PianoRoll::PushToParameters()
{
    if (static_cast<uint64_t>(mRows) * mSteps == 0)
    {
        return;
    }
    WriteBlob(kSequencerState, mStateGrid.mValues);
    if (IsBound(kSequencerParam1State))
    {
        WriteBlob(kSequencerParam1State, mParam1Grid.mValues);
    }
    if (IsBound(kSequencerParam2State))
    {
        WriteBlob(kSequencerParam2State, mParam2Grid.mValues);
    }
    if (!IsBound(kTrackLength))
    {
        return;
    }
    if (HoldsData(kTrackLength))
    {
        WriteBlob(kTrackLength, mTrackLength);
        return;
    }
    // A single-value parameter has room for one length, so row 0 speaks for the roll. With 33
    // steps a length of 9 becomes 8 / 32 = 0.25. A one-step roll has no range to divide by and
    // stays at 0.
    float normalized = 0.0f;
    if (mSteps > 1)
    {
        normalized = (mTrackLength[0] - 1.0f) / static_cast<float>(mSteps - 1);
        // A length from a preset may lie anywhere: the parameter takes 0 .. 1 only.
        normalized = std::isfinite(normalized) ? std::clamp(normalized, 0.0f, 1.0f) : 0.0f;
    }
    SetValue(SlotId(kTrackLength), normalized, false);
}

// The reading used where a cell must be judged as note or no note: negative, infinite and NaN
// lengths from a blob count as 0, which is an empty cell.
float PianoRoll::LengthAt(int64_t row, int64_t step) const
{
    const float length = mStateGrid.ValueAt(row, step);
    return std::isfinite(length) && length > 0.0f ? length : 0.0f;
}

// Applies a value from outside to the selected cell or, when nothing is selected, to the hovered
// one. Without a valid cell it does nothing, so a control moved with no target writes no
// parameter.
void PianoRoll::SetEditedValue(EditedValue which, float value)
{
    const bool selected = mSelectedRow != -1 || mSelectedStep != -1;
    const int32_t row = selected ? mSelectedRow : mHoveredRow;
    const int32_t step = selected ? mSelectedStep : mHoveredStep;
    if (!mStateGrid.Contains(row, step))
    {
        return;
    }
    switch (which)
    {
        case EditedValue::kLength:
        {
            // The value is a share of the roll: 0.25 with 32 steps gives a length of 8.
            // NotifyEditedStep divides by the step count again, so a listener gets 0.25 back.
            const float length = value * static_cast<float>(mSteps);
            mStateGrid.At(row, step) = length;
            // Both lengths of the edit state follow the new value, so they do not keep the length
            // from before this change.
            mOriginalLength = length;
            mCurrentLength = length;
            WriteEditedLayer(kSequencerState);
            break;
        }
        case EditedValue::kParam1:
            if (IsBound(kSequencerParam1State) && mParam1Grid.Contains(row, step))
            {
                mParam1Grid.At(row, step) = value;
                WriteEditedLayer(kSequencerParam1State);
            }
            break;
        case EditedValue::kParam2:
            if (IsBound(kSequencerParam2State) && mParam2Grid.Contains(row, step))
            {
                mParam2Grid.At(row, step) = value;
                WriteEditedLayer(kSequencerParam2State);
            }
            break;
    }
    Repaint();
}

void PianoRoll::SetParam1OfRow(double value, int32_t row)
{
    // Testing column 0 is enough to validate the row, as the loop stays within the step count.
    if (!IsBound(kSequencerParam1State) || !mParam1Grid.Contains(row, 0))
    {
        return;
    }
    for (uint32_t step = 0; step < mSteps; ++step)
    {
        mParam1Grid.At(row, step) = static_cast<float>(value);
    }
    // Written once after the loop: the blob carries the whole layer, so a write for each step
    // would send it mSteps times.
    WriteEditedLayer(kSequencerParam1State);
}

// Picks the grid that belongs to a slot and writes all of it, even after a change to one cell.
// Slots that are not layers are ignored.
void PianoRoll::WriteEditedLayer(size_t slot)
{
    switch (slot)
    {
        case kSequencerState:
            WriteBlob(slot, mStateGrid.mValues);
            break;
        case kSequencerParam1State:
            WriteBlob(slot, mParam1Grid.mValues);
            break;
        case kSequencerParam2State:
            WriteBlob(slot, mParam2Grid.mValues);
            break;
        default:
            break;
    }
}

// Gives a roll without layer blobs its grids: the state starts at zero, so there are no notes, and
// the two value layers start at the given defaults. Earlier content is lost.
void PianoRoll::SizeOwnLayers(uint32_t rows, uint32_t steps, float param1, float param2)
{
    mStateGrid.Reset(rows, steps);
    mParam1Grid.Reset(rows, steps);
    std::fill(mParam1Grid.mValues.begin(), mParam1Grid.mValues.end(), param1);
    mParam2Grid.Reset(rows, steps);
    std::fill(mParam2Grid.mValues.begin(), mParam2Grid.mValues.end(), param2);
}

void PianoRoll::RegisterEditedNoteSlot(const char* tag,
                                       std::function<void(int32_t, int32_t)> setEditedNote)
{
    // The closure owns the callback but keeps tag as a bare pointer, so tag must outlive the slot;
    // a string literal does. The arguments arrive as step, then voice.
    RegisterSlot<void(int, int)>("SetEditedNote",
                                 [this, tag, set = std::move(setEditedNote)](int step, int voice)
                                 {
                                     try
                                     {
                                         set(step, voice);
                                     }
                                     catch (const std::exception& error)
                                     {
                                         CLog::Log("gui", LogLevel::Error, tag,
                                                   getName().toStdString(),
                                                   ": SetEditedNote failed: ", error.what());
                                     }
                                 });
}

// Lets a roll with a longer parameter list hand the leading entries to the common code. False
// means the entry lies beyond them and the caller must handle it.
bool PianoRoll::ReadBaseEntry(int32_t id, size_t entry, size_t lastBaseEntry)
{
    if (entry > lastBaseEntry)
    {
        return false;
    }
    // The qualified name calls this class's version directly. An unqualified call would dispatch
    // to an override and could come straight back here.
    PianoRoll::UpdateViewFromModel(id);
    return true;
}

// Reads a single-value parameter by its position in the list, with the fallback for an unbound
// one, so callers need no test of their own.
float PianoRoll::ValueAt(uint32_t position, float fallback)
{
    const int32_t id = SlotId(position);
    return id == -1 ? fallback : GetController(id).GetValue();
}

// Returns -1 for an unbound parameter, which callers must tell apart from a real index before
// using it.
int64_t PianoRoll::ItemAt(uint32_t position)
{
    const int32_t id = SlotId(position);
    return id == -1 ? -1 : static_cast<int64_t>(GetController(id).GetItemIndex());
}

// Handles two entries whose positions differ from roll to roll, which is why they are passed in.
// True means the entry was recognised, even if the length was already the same; false leaves it to
// the caller.
bool PianoRoll::ReadOnOffOrTrackLength(int32_t id, size_t entry, size_t onOffEntry,
                                       size_t trackLengthEntry)
{
    if (entry == onOffEntry)
    {
        SetOn(GetController(id).GetValue() >= 0.5f);
        return true;
    }
    if (entry != trackLengthEntry)
    {
        return false;
    }
    const auto length = static_cast<float>(GetController(id).GetItemIndex() + 1);
    if (!std::all_of(mTrackLength.begin(), mTrackLength.end(),
                     [length](float current) { return current == length; }))
    {
        std::fill(mTrackLength.begin(), mTrackLength.end(), length);
    }
    return true;
}

// Stores the track length in either layout. A blob is written only when its size is one float per
// row, and any other size is skipped without a log entry.
void PianoRoll::WriteTrackLengthParameter(int32_t id)
{
    DeclarativeUI::IParameterController& track = GetController(id);
    if (track.GetDataLength() > 0)
    {
        const size_t bytes = mTrackLength.size() * sizeof(float);
        if (static_cast<size_t>(track.GetDataLength()) == bytes)
        {
            std::vector<uint8_t> blob(bytes);
            std::memcpy(blob.data(), mTrackLength.data(), bytes);
            SetValueFromData(id, blob.data(), blob.size(), false);
        }
        return;
    }
    float normalized = 0.0f;
    if (mSteps > 1)
    {
        normalized = (mTrackLength[0] - 1.0f) / static_cast<float>(mSteps - 1);
        // The finite test has to come before the clamp, since std::clamp would let NaN through to
        // the parameter.
        normalized = std::isfinite(normalized) ? std::clamp(normalized, 0.0f, 1.0f) : 0.0f;
    }
    // Writes only a real change, so a length the parameter already holds causes no further
    // notification.
    if (track.GetValue() != normalized)
    {
        SetValue(id, normalized, false);
    }
}

// Tells listeners about the cell under edit, at the place a drag has taken it to: first its
// position, then whether it holds a note, then the note's values. For an empty cell it sends a
// note-on of 0 and stops, so listeners keep the last values they received.
void PianoRoll::NotifyEditedStep()
{
    const auto limit = [](int64_t value, uint32_t count)
    { return std::clamp<int64_t>(value, 0, static_cast<int64_t>(count) - 1); };
    // The sum is made in 64 bits and then kept on the grid: with 4 rows, row 3 dragged by 2
    // reports row 3, not 5. With no cell under edit, -1 becomes 0.
    const int64_t row = limit(static_cast<int64_t>(mEditedRow) + mDragRows, mRows);
    const int64_t step = limit(static_cast<int64_t>(mEditedStep) + mDragSteps, mSteps);
    const std::string name = getName().toStdString();
    if (row < 0 || step < 0)
    {
        Signals::EmitCatching(name, "CurrentEditedNoteOn", &mCurrentEditedNoteOn, 0);
        return;
    }
    Signals::EmitCatching(name, "CurrentEditedStepInfo", &mCurrentEditedStepInfo,
                          "[" + std::to_string(row) + "," + std::to_string(step) + "]");
    const float length = LengthAt(row, step);
    if (length <= 0.0f)
    {
        Signals::EmitCatching(name, "CurrentEditedNoteOn", &mCurrentEditedNoteOn, 0);
        return;
    }
    Signals::EmitCatching(name, "CurrentEditedNoteOn", &mCurrentEditedNoteOn, 1);
    Signals::EmitCatching(name, "CurrentEditedLength", &mCurrentEditedLength,
                          static_cast<double>(length) / static_cast<double>(mSteps));
    // A further value is announced only if its parameter is bound, since an unbound layer has no
    // meaningful content to report.
    if (IsBound(kSequencerParam1State))
    {
        Signals::EmitCatching(name, "CurrentEditedParam1", &mCurrentEditedParam1,
                              static_cast<double>(mParam1Grid.ValueAt(row, step)));
    }
    if (IsBound(kSequencerParam2State))
    {
        Signals::EmitCatching(name, "CurrentEditedParam2", &mCurrentEditedParam2,
                              static_cast<double>(mParam2Grid.ValueAt(row, step)));
    }
}

int32_t PianoRoll::GetNoteScale()
{
    return 127;
}

// Turns a value into the alpha of the step colour, replacing the alpha that colour had: 0.5 gives
// 127.5, rounded to 128.
juce::Colour PianoRoll::GetVelocityColour(float value)
{
    // The negated test also catches NaN, which becomes fully transparent instead of reaching
    // lround.
    if (!(value > 0.0f))
    {
        return mStepsColor.withAlpha(static_cast<juce::uint8>(0));
    }
    if (value >= 1.0f)
    {
        return mStepsColor.withAlpha(static_cast<juce::uint8>(255));
    }
    return mStepsColor.withAlpha(static_cast<juce::uint8>(std::lround(value * 255.0f)));
}

void PianoRoll::ShowComponent()
{
    // The base goes first, then the signals are sent again, so controls connected to the roll
    // match its edited cell once it is shown.
    SmartComponent::ShowComponent();
    NotifyEditedStep();
}

} // namespace Kestavo::JuceKestavoLib
