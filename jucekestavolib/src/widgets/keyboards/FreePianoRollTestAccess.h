/*
 * Hands out a roll's internal state by reading its members directly, with no copy of the logic, so
 * a test sees what the roll itself holds. Each function is static and takes a const roll, so
 * looking at the state cannot go through a non-const method and change it. Where a member is not
 * public, FreePianoRoll has to name this class as a friend, and renaming such a member means
 * changing the matching accessor here.
 */
#pragma once

#include "widgets/keyboards/FreePianoRoll.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of FreePianoRoll: the state its tests check, which nothing else reads. */
class FreePianoRollTestAccess
{
public:
    template <std::size_t N> static int32_t GetRows(const FreePianoRoll<N>& roll)
    {
        return roll.mRows;
    }

    template <std::size_t N> static int32_t GetSteps(const FreePianoRoll<N>& roll)
    {
        return roll.mSteps;
    }

    template <std::size_t N> static int32_t GetLowestNote(const FreePianoRoll<N>& roll)
    {
        return roll.mLowestNote;
    }

    template <std::size_t N> static int32_t GetTrackLength(const FreePianoRoll<N>& roll)
    {
        return roll.mTrackLength;
    }

    template <std::size_t N> static int32_t GetScaleIndex(const FreePianoRoll<N>& roll)
    {
        return roll.mScaleIndex;
    }

    template <std::size_t N> static int32_t GetScaleMode(const FreePianoRoll<N>& roll)
    {
        return roll.mScaleMode;
    }

    template <std::size_t N> static bool IsPlaying(const FreePianoRoll<N>& roll)
    {
        return roll.mPlaying;
    }

    template <std::size_t N> static bool IsPreviewOn(const FreePianoRoll<N>& roll)
    {
        return roll.mPreviewOn;
    }

    template <std::size_t N> static float GetPreviewRangeStart(const FreePianoRoll<N>& roll)
    {
        return roll.mPreviewRangeStart;
    }

    template <std::size_t N> static float GetPreviewRangeEnd(const FreePianoRoll<N>& roll)
    {
        return roll.mPreviewRangeEnd;
    }

    // The reference points into the roll, so it lives no longer than the roll and shows later
    // changes; a test comparing before and after must copy the table first.
    template <std::size_t N>
    static const typename FreePianoRoll<N>::NoteTable& GetClipboard(const FreePianoRoll<N>& roll)
    {
        return roll.mClipboard;
    }

    template <std::size_t N> static float GetClipboardLength(const FreePianoRoll<N>& roll)
    {
        return roll.mClipboardLength;
    }

    // As with the clipboard, this is a view of the roll's own array, whose length is part of the
    // type.
    template <std::size_t N>
    static const std::array<uint8_t, FreePianoRoll<N>::kImageSize>&
    GetImage(const FreePianoRoll<N>& roll)
    {
        return roll.mImage;
    }

    template <std::size_t N>
    static const FreePianoRollColours& GetColours(const FreePianoRoll<N>& roll)
    {
        return roll.mColours;
    }

    // Forwards to the roll's own calculation, so a test checks the very rectangle the roll works
    // out.
    template <std::size_t N>
    static juce::Rectangle<int> StripAt(const FreePianoRoll<N>& roll, float position)
    {
        return roll.StripAt(position);
    }
};
} // namespace Kestavo::JuceKestavoLib
