/*
 * Draws a strip from a copy of a piano roll's notes and range, which the roll pushes in through
 * the listener callbacks. Building comes in two stages: Create reads the spec and the styling, and
 * InitAfterAllGUILoaded later links to the roll by name. Each callback stores what it was told and
 * asks for a repaint, so painting works from the stored members and never asks the roll.
 */
#include "widgets/keyboards/FreePianoRollRangeDisplay.h"

#include "DeclarativeUI/builder/RollCreatorSpecs.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/keyboards/FreePianoRoll.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The largest size: pixels past any screen, still exact in the drawing's integers. */
constexpr float kRangeDisplayLargestSize = 100000.0f;
/** Width of the cursor's bar before the render scale. */
constexpr float kCursorBar = 3.0f;
} // namespace

template <std::size_t N>
std::unique_ptr<FreePianoRollRangeDisplay<N>>
FreePianoRollRangeDisplay<N>::Create(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::FreePianoRollRangeDisplaySpec spec =
        DeclarativeUI::ReadFreePianoRollRangeDisplaySpec(node, shared);
    auto display = std::make_unique<FreePianoRollRangeDisplay<N>>(name, spec);
    // The spec gives only the step count and the roll's name; colours and sizes keep their member
    // defaults until this call.
    display->ReadAttributes(node, shared.GetPredefinedStyle(node), shared);
    return display;
}

template <std::size_t N>
FreePianoRollRangeDisplay<N>::FreePianoRollRangeDisplay(
    const std::string& name, const DeclarativeUI::FreePianoRollRangeDisplaySpec& spec)
    : DeclarativeUI::SmartComponent(name)
    , mSteps(spec.mTrackLength)
    , mRollName(spec.mLinkedRoll)
{
}

template <std::size_t N>
void FreePianoRollRangeDisplay<N>::ReadAttributes(const XmlNode* node, const XmlNode* style,
                                                  DeclarativeUI::SShared& shared)
{
    // The member's present value goes in as the fallback, which is how an absent attribute leaves
    // it unchanged.
    const auto colour = [&](const char* attribute, juce::Colour& value)
    { value = ReadColourAttributeOrDefault(attribute, node, style, value, shared); };
    colour("range-color", mRangeColour);
    colour("selected-notes-color", mSelectedNotesColour);
    colour("cursor-color", mCursorColour);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto size = [&](const char* attribute, float& value)
    {
        // A negative size draws nothing, as none.
        value = std::max(ReadOptionalNumberAttribute<float>(attribute, node, style, value,
                                                            kRangeDisplayLargestSize, &constants),
                         0.0f);
    };
    size("range-height", mRangeHeight);
    size("selected-notes-height", mSelectedNotesHeight);
    size("cursor-height", mCursorHeight);
    size("cursor-width", mCursorWidth);
}

template <std::size_t N>
void FreePianoRollRangeDisplay<N>::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    // The base class depends on N, so the call needs "this->" for the name to be found.
    this->AttachToRoll(shared, mRollName);
}

template <std::size_t N> void FreePianoRollRangeDisplay<N>::NotesChanged(const NoteTable& notes)
{
    mNotes = notes;
    repaint();
}

template <std::size_t N> void FreePianoRollRangeDisplay<N>::RangeChanged(float start, float end)
{
    // Stored as told, without ordering the two ends; painting copes with a start above the end.
    mRangeStart = start;
    mRangeEnd = end;
    repaint();
}

template <std::size_t N> void FreePianoRollRangeDisplay<N>::PaintSmartComponent(juce::Graphics& g)
{
    const float height = static_cast<float>(getHeight());
    // Pixels per step: 320 pixels over 32 steps give 10, so a note at step 4 of length 2 covers x
    // 40 to 60. Zero steps would divide by zero, so the width falls to 0.
    const float stepWidth =
        mSteps > 0 ? static_cast<float>(getWidth()) / static_cast<float>(mSteps) : 0.0f;
    const float scale = GetRenderScale();
    g.fillAll(GetBackground().GetColour());

    if (mRangeStart == mRangeEnd)
    {
        const float x = mRangeStart * stepWidth;
        // With height 30, scale 1 and the default sizes, top is 10: the bar runs from 10 to 30 and
        // the triangle points down from 10 to 15, both centred on x.
        const float top = height - mCursorHeight * scale;
        const float half = mCursorWidth * scale / 2.0f;
        const float bar = kCursorBar * scale;
        g.setColour(mCursorColour);
        g.fillRect(x - bar / 2.0f, top, bar, height - top);
        juce::Path triangle;
        triangle.addTriangle(x - half, top, x + half, top, x, top + half);
        g.fillPath(triangle);
    }
    else
    {
        // A reversed range counts as empty: low starts past the last step and high below zero, so
        // the first selected note replaces both. With 32 steps and a range of 8 to 4, they start
        // at 33 and -1; a selected note at 2 of length 3 makes them 2 and 5.
        float low = mRangeStart < mRangeEnd ? mRangeStart : static_cast<float>(mSteps) + 1.0f;
        float high = mRangeStart < mRangeEnd ? mRangeEnd : -1.0f;
        for (std::size_t index = 0; index < mNotes.GetUsedCount(); ++index)
        {
            const PianoRollNote& note = mNotes.notes[index];
            if (note.IsSelected())
            {
                low = std::min(low, note.start);
                high = std::max(high, note.start + note.length);
            }
        }
        // Fails when the range is reversed and no note is selected, so no rectangle of negative
        // width is drawn.
        if (low < high)
        {
            g.setColour(mRangeColour);
            g.fillRect(low * stepWidth, 0.0f, (high - low) * stepWidth, mRangeHeight * scale);
        }
    }

    // Drawn last so the bars lie over the range's fill, and also when only the cursor shows.
    g.setColour(mSelectedNotesColour);
    for (std::size_t index = 0; index < mNotes.GetUsedCount(); ++index)
    {
        const PianoRollNote& note = mNotes.notes[index];
        if (note.IsSelected())
        {
            g.fillRect(note.start * stepWidth, 0.0f, note.length * stepWidth,
                       kSelectedNoteBar * scale);
        }
    }
}

// The member definitions live in this source file, so another N needs its own instantiation here
// to link.
template class FreePianoRollRangeDisplay<1024>;
} // namespace Kestavo::JuceKestavoLib
