/*
 * Draws a grid of rows and steps in layers, each painted over the one before: beat bands, grid
 * lines, notes, the outline of the edit in progress, then track ends and playheads.
 * PaintSmartComponent derives the step width and row height from the component size and hands them
 * to the other paint methods, so the layers line up. Positions are fractions of a step or row
 * scaled to pixels. Painting reads the roll's state and changes none of the members used here.
 */
#include "lookandfeel/JuceText.h"
#include "math/FloatToString.h"
#include "math/mapping/ValueRange.h"
#include "widgets/keyboards/IKeyboard.h"
#include "widgets/keyboards/PianoRoll.h"
#include "widgets/keyboards/RollShared.h"
#include "widgets/keyboards/RollStepLines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The share of a row that a note leaves free above and below it. */
constexpr float kNoteInset = 0.025f;
constexpr float kNoteHeight = 0.95f;
/** The part of a step that a note leaves free at its end. */
constexpr float kNoteGap = 0.05f;
/** How much darker the rows of black keys are drawn. */
constexpr float kKeyRowShade = 0.8333333f;

// Scales red, green and blue and cuts off the fraction, so 200 becomes 166. Alpha is passed
// through, which keeps a translucent band equally translucent.
juce::Colour Darker(juce::Colour colour)
{
    const auto shade = [](juce::uint8 component)
    { return static_cast<juce::uint8>(static_cast<float>(component) * kKeyRowShade); };
    return juce::Colour(shade(colour.getRed()), shade(colour.getGreen()), shade(colour.getBlue()),
                        colour.getAlpha());
}

/** A row of black keys: pitch class 11 - ((offset + row) mod 12) is 1, 3, 6, 8 or 10. */
bool IsBlackKeyRow(uint32_t offset, uint32_t row)
{
    // The sum is widened to 64 bits because 2^32 is not a multiple of 12: a wrapped 32-bit sum
    // would shift the pattern. With offset 0, row 0 gives 11 and row 1 gives 10, a black key, so
    // pitch falls from top to bottom.
    const auto pitchClass = static_cast<int32_t>(11 - ((static_cast<uint64_t>(offset) + row) % 12));
    return IsBlackKeyNote(pitchClass);
}

/** The outline of a note, one pixel wide; nothing when it has no width. */
void Outline(juce::Graphics& g, float x, float y, float width, float height, float thickness)
{
    if (width > 0.0f && height > 0.0f)
    {
        g.drawRect(juce::Rectangle<float>(x, y, width, height), thickness);
    }
}
} // namespace

void PianoRoll::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float stepWidth = width / static_cast<float>(mSteps);
    const float rowHeight = height / static_cast<float>(mRows);
    PaintBands(g, width, rowHeight);
    PaintGridLines(g, width, height, stepWidth, rowHeight);
    PaintNotes(g, stepWidth, rowHeight);
    PaintEditedOutline(g, stepWidth, rowHeight);
    PaintTrackLengthsAndPlayheads(g, width, stepWidth, rowHeight);
    // The shade goes over everything painted so far. The rubber band and the selection outlines
    // come after it and keep their full colour.
    if (!mOn)
    {
        g.setColour(mColInactiveColor);
        g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, width, height));
    }
    if (mMode == DragRubberBand)
    {
        g.setColour(juce::Colour(0xffffffffu));
        Outline(g, static_cast<float>(mBand.mStep) * stepWidth,
                static_cast<float>(mBand.mRow) * rowHeight,
                static_cast<float>(mBand.mSteps) * stepWidth,
                static_cast<float>(mBand.mRows) * rowHeight, 2.0f);
    }
    if (mMultiSelect)
    {
        g.setColour(mEditedNoteColor);
        for (const Cell& cell : mSelection)
        {
            // The outline ends with the row, as the note body does: at step 14 of 16 a length of 4
            // is cut to 2. Cells without a note, or past the last step, come out at zero or less
            // and are skipped.
            const float length =
                std::min(LengthAt(cell.mRow, cell.mStep), static_cast<float>(mSteps) - cell.mStep);
            if (length <= 0.0f)
            {
                continue;
            }
            // Uses the same inset and gap as the body in PaintNotes, so the frame fits the filled
            // note exactly. Change them together.
            Outline(g, static_cast<float>(cell.mStep) * stepWidth,
                    (static_cast<float>(cell.mRow) + kNoteInset) * rowHeight,
                    (length - kNoteGap) * stepWidth, kNoteHeight * rowHeight, 1.0f);
        }
    }
}

void PianoRoll::PaintBands(juce::Graphics& g, float width, float rowHeight)
{
    // Fewer than four steps hold no whole beat, so there is no band to draw.
    if (mSteps < 4)
    {
        return;
    }
    const uint32_t beats = mSteps / 4;
    const float bandWidth = width / static_cast<float>(beats);
    for (uint32_t beat = 0; beat < beats; ++beat)
    {
        const juce::Colour band = beat % 2 == 0 ? mBgDark : mBgLight;
        for (uint32_t row = 0; row < mRows; ++row)
        {
            const bool darker =
                mAttributes.mColorKeyRows && IsBlackKeyRow(mAttributes.mColorKeyRowsOffset, row);
            g.setColour(darker ? Darker(band) : band);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(beat) * bandWidth,
                                              static_cast<float>(row) * rowHeight, bandWidth,
                                              rowHeight));
        }
    }
}

void PianoRoll::PaintGridLines(juce::Graphics& g, float width, float height, float stepWidth,
                               float rowHeight)
{
    g.setColour(mLinesColor);
    if (height > 0.0f)
    {
        FillStepLines(mSteps, stepWidth,
                      [&g, height](int x, int columns)
                      {
                          g.fillRect(juce::Rectangle<float>(static_cast<float>(x), 0.0f,
                                                            static_cast<float>(columns), height));
                      });
    }
    if (width > 0.0f)
    {
        for (uint32_t row = 0; row < mRows; ++row)
        {
            // Adding 0.5 before truncating puts the line on the nearest pixel: row 2 at a height
            // of 10.4 gives 20.8, then 21. Each line marks the top of its row.
            g.fillRect(juce::Rectangle<float>(
                0.0f,
                static_cast<float>(SaturatedTrunc(static_cast<float>(row) * rowHeight + 0.5f)),
                width, 1.0f));
        }
    }
}

// Has three results: a text to draw, an empty text with hidden false, where the note is drawn
// without a label, and hidden true, where PaintNotes leaves out the note altogether. PaintNotes
// calls it only when the first parameter is bound, as the controller lookup below relies on that
// slot.
std::string PianoRoll::NoteText(uint32_t row, uint32_t step, bool& hidden)
{
    hidden = false;
    const float param1 = mParam1Grid.ValueAt(row, step);
    if (!std::isfinite(param1))
    {
        return {};
    }
    if (mAttributes.mShowParam1AsNote)
    {
        const double note = std::round(static_cast<double>(GetNoteScale()) * param1);
        // The range is tested on the double before the cast, so an out-of-range value never
        // reaches the integer conversion.
        return note >= 0.0 && note <= 127.0 ? MidiNoteName(static_cast<int32_t>(note))
                                            : std::string();
    }
    const float plain =
        GetController(SlotId(kSequencerParam1State)).GetValueRange().FromNormalized(param1);
    if (!std::isfinite(plain))
    {
        return {};
    }
    const double rounded = std::round(static_cast<double>(plain));
    // Anything strictly between -0.5 and 0.5 counts as zero: 0.4 hides the note, while 0.5 rounds
    // to 1 and is shown.
    if (rounded == 0.0)
    {
        hidden = true;
        return {};
    }
    return FormatFixed(rounded, 0);
}

void PianoRoll::PaintNotes(juce::Graphics& g, float stepWidth, float rowHeight)
{
    const bool withText = mAttributes.mShowParamInStep && IsBound(kSequencerParam1State);
    // Builds on withText, so velocity is read from the second parameter only when step text is
    // enabled and both parameters are bound. Otherwise the velocity colour is the one for 1.0.
    const bool velocityFromParam2 = withText && IsBound(kSequencerParam2State);
    ADrawable& look = GetCurrentDrawable();
    const juce::Colour textColour = look.GetTextPart().GetColour();
    const juce::Font font = look.GetTextPart().GetFont();
    for (uint32_t row = 0; row < mRows; ++row)
    {
        for (uint32_t step = 0; step < mSteps; ++step)
        {
            // A length from a preset may reach past the row: the note is drawn up to its end.
            const float length = std::min(LengthAt(row, step), static_cast<float>(mSteps - step));
            if (length <= 0.0f)
            {
                continue;
            }
            bool hidden = false;
            const std::string text = withText ? NoteText(row, step, hidden) : std::string();
            // Must come before the body is filled, because a hidden note shows neither body nor
            // text.
            if (hidden)
            {
                continue;
            }
            const float x = static_cast<float>(step) * stepWidth;
            const float y = static_cast<float>(row) * rowHeight;
            juce::Colour body = mStepsColor;
            if (mAttributes.mShowParam2AsVelocity)
            {
                body =
                    GetVelocityColour(velocityFromParam2 ? mParam2Grid.ValueAt(row, step) : 1.0f);
            }
            g.setColour(body);
            // A note of length 1 at 20 pixels per step is 19 pixels wide. Lengths up to the gap
            // itself leave no body, and their text area is empty too.
            const float bodyWidth = (length - kNoteGap) * stepWidth;
            if (bodyWidth > 0.0f)
            {
                g.fillRect(juce::Rectangle<float>(x, y + kNoteInset * rowHeight, bodyWidth,
                                                  kNoteHeight * rowHeight));
            }
            if (text.empty())
            {
                continue;
            }
            // The text starts a tenth of a step in and takes 0.8 of the body width: 15 pixels for
            // the 19-pixel body.
            const juce::Rectangle<int> area(SaturatedTrunc(x + 0.1f * stepWidth),
                                            SaturatedTrunc(y + kNoteInset * rowHeight),
                                            SaturatedTrunc(0.8f * (length - kNoteGap) * stepWidth),
                                            SaturatedTrunc(kNoteHeight * rowHeight));
            if (area.isEmpty())
            {
                continue;
            }
            g.setColour(textColour);
            g.setFont(font);
            g.drawText(ToJuceString(text), area,
                       mAttributes.mShowParam1AsNote ? juce::Justification::topLeft
                                                     : juce::Justification::centred,
                       true);
        }
    }
}

void PianoRoll::PaintEditedOutline(juce::Graphics& g, float stepWidth, float rowHeight)
{
    // Written as a negated comparison so that a NaN length also ends here.
    if (!mAttributes.mEnableStepEdit || !(mCurrentLength > 0.0f))
    {
        return;
    }
    g.setColour(mEditedNoteColor);
    if (mMultiSelect && !mSelection.empty())
    {
        for (const Cell& cell : mSelection)
        {
            const float length = LengthAt(cell.mRow, cell.mStep);
            // Every selected note moves by the same drag offset and grows by the same amount as
            // the edited one. If that goes from 1 to 3, a selected note of length 2 is outlined
            // with length 4, less the gap.
            Outline(g,
                    (static_cast<float>(cell.mStep) + static_cast<float>(mDragSteps)) * stepWidth,
                    (static_cast<float>(cell.mRow) + static_cast<float>(mDragRows) + kNoteInset) *
                        rowHeight,
                    (mCurrentLength - mOriginalLength + length - kNoteGap) * stepWidth,
                    kNoteHeight * rowHeight, 1.0f);
        }
        return;
    }
    // Works in signed 64-bit so that dragging above row 0 gives -1, which is held at 0, instead of
    // wrapping to a huge row. The count must be at least 1, or the bounds given to std::clamp
    // would be reversed.
    const auto limit = [](int64_t value, uint32_t count)
    { return std::clamp<int64_t>(value, 0, static_cast<int64_t>(count) - 1); };
    const int64_t row = limit(static_cast<int64_t>(mEditedRow) + mDragRows, mRows);
    const int64_t step = limit(static_cast<int64_t>(mEditedStep) + mDragSteps, mSteps);
    Outline(g, static_cast<float>(step) * stepWidth,
            (static_cast<float>(row) + kNoteInset) * rowHeight,
            (mCurrentLength - kNoteGap) * stepWidth, kNoteHeight * rowHeight, 1.0f);
}

void PianoRoll::PaintTrackLengthsAndPlayheads(juce::Graphics& g, float width, float stepWidth,
                                              float rowHeight)
{
    const int32_t right = static_cast<int32_t>(width);
    for (uint32_t row = 0; row < mRows; ++row)
    {
        const float y0 = static_cast<float>(row) * rowHeight;
        const float y1 = static_cast<float>(row + 1) * rowHeight;
        // A length from a preset may be anything: the line stays within the row.
        float length = mTrackLength[row];
        // The finite test comes first because std::clamp would let NaN through. Such a length
        // counts as the full row.
        length = std::isfinite(length) ? std::clamp(length, 0.0f, static_cast<float>(mSteps))
                                       : static_cast<float>(mSteps);
        int32_t x = SaturatedTrunc(static_cast<double>(stepWidth) * length);
        // A full-length track would put its line just outside: 16 steps of 20 pixels give x = 320,
        // which is moved to the last column, 319. Nothing is then left to shade.
        if (x >= right)
        {
            x = right - 1;
        }
        if (y0 < y1)
        {
            g.setColour(mTrackLengthColor);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(x), y0, 1.0f, y1 - y0));
        }
        // The shade starts one pixel after the line so it doesn't cover it. With x = 240 and a
        // width of 320 it spans the 79 pixels from 241.
        if (right - x - 1 > 0)
        {
            g.setColour(mColInactiveColor);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(x + 1), y0,
                                              static_cast<float>(right - x - 1), rowHeight));
        }
        // Drawn last in the row, so the playhead stays visible over the shade beyond the track
        // end.
        if (mIsRunning && y0 < y1)
        {
            const double at = static_cast<double>(stepWidth) * mCurrentStep[row] + 0.5;
            const double within = static_cast<double>(stepWidth) * mPositionInStep[row];
            if (!std::isfinite(at) || !std::isfinite(within))
            {
                continue;
            }
            // Step start and offset are truncated separately, then added in 64 bits so two very
            // large values can't overflow. Step 3 at position 0.5, 20 pixels per step, gives 60 +
            // 10 = 70.
            const int64_t px = static_cast<int64_t>(SaturatedTrunc(at)) + SaturatedTrunc(within);
            if (px < 0 || px >= right)
            {
                continue;
            }
            g.setColour(mPlaybackLineColor);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(px), y0, 1.0f, y1 - y0));
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
