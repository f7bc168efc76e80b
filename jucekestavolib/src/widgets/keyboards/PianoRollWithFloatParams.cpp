/*
 * Keeps a grid of notes and a flat list of float parameters in step with each other.
 * FloatRollLayout fixes which list position belongs to which step and voice, and the roll relies
 * on it in both directions. A parameter change enters at UpdateViewFromModel, which finds the
 * position and rebuilds the whole step in the grid; a grid edit leaves through PushToParameters,
 * which renumbers the voices of each step and writes only values that differ. The current note is
 * a step and voice pair, so it depends on the same bottom-up voice numbering. Counts must pass
 * Check before a layout is built from them.
 */
#include "widgets/keyboards/PianoRollWithFloatParams.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kFloatPianoRollSource = "jucekestavolib/src/widgets/PianoRollWithFloatParams";
// Attribute reads accept counts up to this bound; the real limits are left to Check, which sees
// rows, steps and voices together.
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
/** The pitch of the voices a step does not use: above every row, so no note. */
constexpr float kNoPitch = 1.0f;
constexpr float kFloatPianoRollDefaultVelocity = 0.8f;

// Runs while the arguments of the base constructor are evaluated, so a bad layout throws before
// the roll or its name list exists.
std::vector<std::string> CheckedNames(uint32_t rows, const FloatRollLayout& layout)
{
    FloatRollLayout::Check(rows, layout.mSteps, layout.mVoices, kFloatPianoRollSource);
    return layout.Names();
}
} // namespace

void FloatRollLayout::Check(int64_t rows, int64_t steps, int64_t voices, const char* source)
{
    // In 64 bits, each factor bounded first: no product below can overflow.
    const bool counts = rows >= 1 && rows <= kMaxRows && steps >= 1 && voices >= 1 &&
                        steps <= static_cast<int64_t>(kMaxNames) &&
                        voices <= static_cast<int64_t>(kMaxNames);
    // The list holds 3 x voices + 1 names per step plus 5 single ones: 64 steps of 6 voices need
    // 64 x 19 + 5 = 1221. With 6 voices, 862 steps still fit (16383 names) and 863 do not. The
    // bounds test must come first, since a negative count would turn huge in the unsigned casts.
    if (!counts ||
        static_cast<uint64_t>(steps) * (3 * static_cast<uint64_t>(voices) + 1) + 5 > kMaxNames)
    {
        throw CException("Piano Roll : bad rows-count, steps-count or max-steps-per-column", source,
                         __LINE__);
    }
}

std::optional<FloatRollLayout::Place> FloatRollLayout::Find(const std::vector<int32_t>& ids,
                                                            int32_t id) const
{
    // Positions without a parameter carry -1, so searching for it could match such an entry
    // instead of a real one.
    if (id == -1)
    {
        return std::nullopt;
    }
    // If an id occurs at several positions, the first one is returned.
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end())
    {
        return std::nullopt;
    }
    return Locate(static_cast<uint32_t>(found - ids.begin()));
}

// Expects a position below mIndex[kEnd]. With 2 steps of 3 voices the bases are 3, 9, 15 and 21,
// so position 13 falls in the length block at offset 4, which is step 1, voice 1.
FloatRollLayout::Place FloatRollLayout::Locate(uint32_t position) const
{
    // The first three enum values equal their list positions, so the cast is exact.
    if (position <= kInStep)
    {
        return {static_cast<Entry>(position), 0};
    }
    if (position == mIndex[kOnOff])
    {
        return {kOnOff, 0};
    }
    if (position == mIndex[kTrackLength])
    {
        return {kTrackLength, 0};
    }
    // Tested from the highest base down, because only the lower bound of each block is compared;
    // another order would assign late positions to an early block.
    for (const Entry block : {kStepStateBase, kVelocityBase, kLengthBase})
    {
        if (position >= mIndex[block])
        {
            return {block, position - mIndex[block]};
        }
    }
    return {kPitchBase, position - mIndex[kPitchBase]};
}

FloatRollLayout::Counts FloatRollLayout::ReadCounts(const XmlNode* node, const XmlNode* style)
{
    Counts counts;
    counts.mSteps = GetIntAttributeInRange("steps-count", node, style, 64, kMaxInt);
    counts.mVoices = GetIntAttributeInRange("max-steps-per-column", node, style, 6, kMaxInt);
    return counts;
}

// The casts to unsigned are valid only because Check has already rejected counts below 1.
FloatRollLayout FloatRollLayout::Checked(int32_t rows, Counts counts, const char* source)
{
    Check(rows, counts.mSteps, counts.mVoices, source);
    return Of(static_cast<uint32_t>(counts.mSteps), static_cast<uint32_t>(counts.mVoices));
}

// Computes in 32 bits without any test, so the counts must have passed Check.
FloatRollLayout FloatRollLayout::Of(uint32_t steps, uint32_t voices)
{
    FloatRollLayout layout;
    layout.mSteps = steps;
    layout.mVoices = voices;
    const uint32_t cells = steps * voices;
    // For 64 steps of 6 voices, cells is 384 and the positions are 0, 1, 2, 3, 387, 771, 1155,
    // 1219, 1220 and 1221. The last one is the length of the list.
    layout.mIndex = {0,
                     1,
                     2,
                     3,
                     3 + cells,
                     3 + 2 * cells,
                     3 + 3 * cells,
                     3 + 3 * cells + steps,
                     4 + 3 * cells + steps,
                     5 + 3 * cells + steps};
    return layout;
}

// The order here must mirror the positions set in Of, since parameters are later addressed by
// position alone. With 6 voices, "Pitch_S1_I2" lands at 3 + 1 x 6 + 2 = 11.
std::vector<std::string> FloatRollLayout::Names() const
{
    std::vector<std::string> names;
    names.reserve(mIndex[kEnd]);
    names.insert(names.end(), {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep"});
    for (const char* kind : {"Pitch", "Length", "Velocity"})
    {
        for (uint32_t s = 0; s < mSteps; ++s)
        {
            for (uint32_t v = 0; v < mVoices; ++v)
            {
                names.push_back(std::string(kind) + "_S" + std::to_string(s) + "_I" +
                                std::to_string(v));
            }
        }
    }
    for (uint32_t s = 0; s < mSteps; ++s)
    {
        names.push_back("StepState_S" + std::to_string(s));
    }
    names.emplace_back("TrackLength");
    names.emplace_back("OnOff");
    return names;
}

juce::Colour FloatRollVelocityColour(juce::Colour steps, float value)
{
    // A velocity of 0.8 gives 0.88 and 0 gives 0.4, so the quietest note keeps some colour. NaN
    // would pass through the clamp below, hence the fixed factor for non-finite values.
    const float factor = std::isfinite(value) ? 0.6f * value + 0.4f : 0.4f;
    const float saturation = std::clamp(steps.getSaturation() * factor, 0.0f, 1.0f);
    return juce::Colour::fromHSV(steps.getHue(), saturation, steps.getBrightness(),
                                 steps.getFloatAlpha());
}

PianoRollWithFloatParams::PianoRollWithFloatParams(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids, uint32_t rows,
    const FloatRollLayout& layout, bool editSelect)
    : PianoRoll(name, generator, CheckedNames(rows, layout), titles, ids, rows, layout.mSteps,
                editSelect)
    , mLayout(layout)
    , mRowsMinusOne(rows - 1)
{
    // The smallest layout, one step with one voice, has 1 x 4 + 5 = 9 names, so these positions
    // exist in every checked layout.
    for (size_t position = 0; position < 9; ++position)
    {
        if (!IsBound(position))
        {
            throw CException("Piano Roll : unable to find mandatory parameter : IsRunning, "
                             "PositionPointerCurrentStep, PositionPointerInStep, Pitch_S_x_Ix, "
                             "Length_S_x_Ix, and Velocity_S_x_Ix",
                             kFloatPianoRollSource, __LINE__);
        }
    }
    SizeOwnLayers(rows, layout.mSteps, kNoPitch, kFloatPianoRollDefaultVelocity);
    RegisterSignal<void(int, int)>("CurentNoteChanged", &mCurentNoteChanged);
    RegisterEditedNoteSlot("[PianoRoll] ",
                           [this](int32_t step, int32_t voice) { SetEditedNote(step, voice); });
    // Ties the column limit to the number of voices, which is all that PushToParameters can write
    // for a step.
    SetMaxStepsPerColumn(layout.mVoices);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
PianoRollWithFloatParams::Create(const XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t rows = GetIntAttributeInRange("rows-count", node, style, 128, kMaxInt);
    const FloatRollLayout::Counts counts = FloatRollLayout::ReadCounts(node, style);
    const bool edit = ReadBoolAttribute("edit", node, style, false, shared.GetDoubleConstants());
    // Must precede the construction below, where rows is cast to unsigned.
    const FloatRollLayout layout = FloatRollLayout::Checked(rows, counts, kFloatPianoRollSource);
    auto roll = std::make_unique<PianoRollWithFloatParams>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds,
        static_cast<uint32_t>(rows), layout, edit);
    roll->ReadAttributes(node, style, shared, layout.mVoices);
    roll->mPitchReset =
        ReadBoolAttribute("PitchReset", node, style, true, shared.GetDoubleConstants());
    return roll;
}

// The exact comparison leaves unchanged parameters alone, so a push over the whole grid touches
// only what was edited.
void PianoRollWithFloatParams::WriteIfDiffers(uint32_t position, float value)
{
    const int32_t id = SlotId(position);
    if (id != -1 && GetController(id).GetValue() != value)
    {
        SetValue(id, value, false);
    }
}

// Clears the column first and then places the notes, so a note removed or moved in the parameters
// leaves no trace in its old cell. With mPitchReset off, empty cells keep their previous pitch
// value.
void PianoRollWithFloatParams::ReadStepFromParameters(uint32_t step)
{
    if (step >= GetSteps())
    {
        return;
    }
    const uint32_t rows = GetRows();
    // The velocity of voice 0 also fills the cells without a note, unless mResetParam2 asks for 0,
    // and stands in for voices whose own velocity is unbound.
    const float firstVelocity = ValueAt(mLayout.Velocity(step, 0), kFloatPianoRollDefaultVelocity);
    const bool resetParam2 = GetAttributes().mResetParam2;
    for (uint32_t row = 0; row < rows; ++row)
    {
        StateGrid().At(row, step) = 0.0f;
        if (mPitchReset)
        {
            Param1Grid().At(row, step) = kNoPitch;
        }
        Param2Grid().At(row, step) = resetParam2 ? 0.0f : firstVelocity;
    }
    // Written as a negated comparison so that NaN counts as off too; the column then stays empty.
    if (!(ValueAt(mLayout.StepState(step), 0.0f) > 0.5f))
    {
        return;
    }
    const bool halfSteps = GetAttributes().mLengthInHalfSteps;
    for (uint32_t voice = 0; voice < mLayout.mVoices; ++voice)
    {
        const int64_t pitch = ItemAt(mLayout.Pitch(step, voice));
        const int64_t length = ItemAt(mLayout.Length(step, voice));
        // Skips unused voices: the reset pitch reads as an item above the top row, and an unbound
        // position reads as no note.
        if (pitch < 0 || pitch > static_cast<int64_t>(mRowsMinusOne) || length < 0)
        {
            continue;
        }
        // Row 0 is the highest pitch: with 128 rows, pitch 60 goes to row 67. If two voices share
        // a pitch they share the cell, and the later voice wins.
        const auto row = static_cast<int64_t>(mRowsMinusOne) - pitch;
        // Item 3 means 4 steps, or 2 when halved. The smallest result is 0.5, so a placed note is
        // always longer than 0, which is how the rest of the code recognises it.
        float steps = static_cast<float>(length + 1);
        if (halfSteps)
        {
            steps *= 0.5f;
        }
        StateGrid().At(row, step) = steps;
        Param1Grid().At(row, step) = static_cast<float>(pitch) / static_cast<float>(rows);
        Param2Grid().At(row, step) = ValueAt(mLayout.Velocity(step, voice), firstVelocity);
    }
}

void PianoRollWithFloatParams::UpdateViewFromModel(int32_t id)
{
    const std::optional<FloatRollLayout::Place> found = mLayout.Find(mParamList, id);
    // The running flag and the two playhead positions are left to the base class and skip the note
    // checks below.
    if (!found || ReadBaseEntry(id, found->mEntry, FloatRollLayout::kInStep))
    {
        return;
    }
    const FloatRollLayout::Place place = *found;
    if (place.mEntry == FloatRollLayout::kStepStateBase)
    {
        ReadStepFromParameters(place.mOffset);
    }
    else if (!ReadOnOffOrTrackLength(id, place.mEntry, FloatRollLayout::kOnOff,
                                     FloatRollLayout::kTrackLength))
    {
        // What remains is a pitch, length or velocity; dividing drops the voice, so offset 13 with
        // 6 voices rereads step 2.
        ReadStepFromParameters(place.mOffset / mLayout.mVoices);
    }
    const Cell edited = GetEditedCell();
    // Checked after the reread, because the update may just have removed the edited note; a later
    // drag would otherwise act on an empty cell.
    if ((edited.mRow != -1 || edited.mStep != -1) && LengthAt(edited.mRow, edited.mStep) <= 0.0f)
    {
        Selection().clear();
        mCurrentNote = {};
        SetSelectedCell({});
        ClearEditState();
    }
    const std::vector<Cell>& selection = GetSelection();
    // One vanished note drops the whole selection rather than just its own cell.
    if (std::any_of(selection.begin(), selection.end(),
                    [this](const Cell& cell) { return LengthAt(cell.mRow, cell.mStep) <= 0.0f; }))
    {
        Selection().clear();
    }
    Repaint();
}

// Walks each column from the bottom row up, so voices are numbered by rising pitch: notes at
// pitches 60 and 64 become voices 0 and 1. EmitVoiceOf counts the same way, and the two must agree
// for a signalled voice to name the right parameters.
void PianoRollWithFloatParams::PushToParameters()
{
    const uint32_t rows = GetRows();
    const uint32_t voices = mLayout.mVoices;
    for (uint32_t step = 0; step < GetSteps(); ++step)
    {
        uint32_t voice = 0;
        bool any = false;
        for (uint32_t j = 0; j < rows; ++j)
        {
            const uint32_t row = rows - 1 - j;
            const float length = LengthAt(row, step);
            if (length <= 0.0f)
            {
                continue;
            }
            any = true;
            // The row decides the pitch, so a note moved to another row gets its new value here,
            // even when no voice is left for it.
            Param1Grid().At(row, step) = static_cast<float>(j) / static_cast<float>(rows);
            // A grid edited from outside may hold more notes than the step has voices: those
            // are not written, so that no write spills into the next step's parameters.
            if (voice >= voices)
            {
                continue;
            }
            // A length of 2 steps gives 3 / 127, read back as item 3 and, with half steps, as 2
            // again. Lengths from 64 steps up all reach the maximum of 1.
            const float encoded = std::clamp(std::trunc(2.0f * length - 1.0f) / 127.0f, 0.0f, 1.0f);
            WriteIfDiffers(mLayout.Length(step, voice), encoded);
            WriteIfDiffers(mLayout.Pitch(step, voice), Param1Grid().At(row, step));
            // Only the parameter is clamped; the grid keeps its own value.
            WriteIfDiffers(mLayout.Velocity(step, voice),
                           std::clamp(Param2Grid().At(row, step), 0.0f, 1.0f));
            ++voice;
        }
        // Moves voices left over from a larger chord out of the note range, so that the next
        // reread does not place them again. With the reset off they keep their earlier pitch.
        if (mPitchReset)
        {
            for (uint32_t free = voice; free < voices; ++free)
            {
                WriteIfDiffers(mLayout.Pitch(step, free), kNoPitch);
            }
        }
        WriteIfDiffers(mLayout.StepState(step), any ? 1.0f : 0.0f);
    }
    const int32_t trackId = SlotId(mLayout.mIndex[FloatRollLayout::kTrackLength]);
    if (trackId != -1)
    {
        WriteTrackLengthParameter(trackId);
    }
}

void PianoRollWithFloatParams::WriteEditedLayer(size_t /*slot*/)
{
    // The layers live in the step parameters: the value slots write them all, as a gesture does.
    PushToParameters();
}

void PianoRollWithFloatParams::EmitVoiceOf(int32_t row, int32_t step)
{
    const std::string name = getName().toStdString();
    if (row < 0 || step < 0)
    {
        // Going to no note is signalled only if there was one, so repeated calls stay silent.
        if (mCurrentNote != Note{})
        {
            mCurrentNote = {};
            Signals::EmitCatching(name, "CurentNoteChanged", &mCurentNoteChanged, -1, -1);
        }
        return;
    }
    if (LengthAt(row, step) <= 0.0f)
    {
        return;
    }
    int32_t voice = 0;
    // The voice is the number of notes below this one in the same step: with notes in rows 67 and
    // 63, the one in row 63 is voice 1.
    for (int64_t below = static_cast<int64_t>(GetRows()) - 1; below > row; --below)
    {
        voice += LengthAt(below, step) > 0.0f ? 1 : 0;
    }
    // Set before the signal, so a connected slot that asks for the current note already gets the
    // new one.
    mCurrentNote = {step, voice};
    Signals::EmitCatching(name, "CurentNoteChanged", &mCurentNoteChanged, step, voice);
}

void PianoRollWithFloatParams::NotifyEditedStep()
{
    PianoRoll::NotifyEditedStep();
    const std::string name = getName().toStdString();
    // Tells listeners to drop the previous note before any new ones follow; mCurrentNote itself is
    // not changed here.
    Signals::EmitCatching(name, "CurentNoteChanged", &mCurentNoteChanged, -1, -1);
    const std::vector<Cell>& selection = GetSelection();
    if (!selection.empty())
    {
        Signals::EmitCatching(name, "CurentNoteChanged", &mCurentNoteChanged, -1, -1);
        // A copy: a connected slot may change the selection.
        const std::vector<Cell> selected = selection;
        // Each cell holding a note replaces mCurrentNote in turn, so the last one in the selection
        // remains current.
        for (const Cell& cell : selected)
        {
            EmitVoiceOf(cell.mRow, cell.mStep);
        }
        return;
    }
    const Cell edited = GetEditedCell();
    if (edited != Cell{})
    {
        EmitVoiceOf(edited.mRow, edited.mStep);
    }
}

void PianoRollWithFloatParams::SetEditedNote(int32_t step, int32_t voice)
{
    if (step == -1 && voice == -1)
    {
        Selection().clear();
        ClearEditState();
        mCurrentNote = {};
        SetSelectedCell({});
        Repaint();
        return;
    }
    // Indices outside the pattern are ignored and the present edited note stays.
    if (step < 0 || voice < 0 || static_cast<uint32_t>(step) >= GetSteps() ||
        static_cast<uint32_t>(voice) >= mLayout.mVoices)
    {
        return;
    }
    // The pitch comes from the parameters but the length below from the grid, so both must be in
    // step when this is called.
    const int64_t pitch =
        ItemAt(mLayout.Pitch(static_cast<uint32_t>(step), static_cast<uint32_t>(voice)));
    if (pitch < 0 || pitch > static_cast<int64_t>(mRowsMinusOne))
    {
        return;
    }
    const Cell cell{static_cast<int32_t>(static_cast<int64_t>(mRowsMinusOne) - pitch), step};
    SetEditedCell(cell);
    SetSelectedCell(cell);
    const float length = LengthAt(cell.mRow, cell.mStep);
    // Original and current length start equal, meaning no resize is under way.
    SetLengths(length, length);
    mCurrentNote = {step, voice};
    Repaint();
}

int32_t PianoRollWithFloatParams::GetNoteScale()
{
    return 128;
}

bool PianoRollWithFloatParams::ChangeParam1(int32_t row, int32_t step, float delta)
{
    // A note's pitch is bound to its row and rewritten on every push, so the first value has
    // nothing to edit and the change goes to the velocity.
    return ChangeParam2(row, step, delta);
}

juce::Colour PianoRollWithFloatParams::GetVelocityColour(float value)
{
    return FloatRollVelocityColour(GetStepsColour(), value);
}
} // namespace Kestavo::JuceKestavoLib
