#pragma once

// Which section a MIDI note reaches: the channels of the whole instrument and of each section,
// the split point and the sections' transpositions.

namespace Kestavo::Processor
{

struct KeyRouting
{
    // The channel of notes played on the on-screen keys: they skip the channel tests.
    static constexpr int kAnyChannel = -2;

    int mMidiChannel = -1;   // -1 = all channels, 0..15
    int mUpperChannel = -1;  // -1 = all channels, 0..15
    int mBassChannel = -1;   // -1 = all channels, 0..15
    bool mSplit = false;     // with one channel for both sections: split the keyboard
    int mSplitKey = -1;      // highest key of the bass side, -1..127
    int mUpperTranspose = 0; // semitones
    int mBassTranspose = 0;  // semitones

    bool RoutesToUpper(int note, int channel) const
    {
        if (channel != kAnyChannel && mUpperChannel != -1 && mUpperChannel != channel)
        {
            return false;
        }
        return !(mUpperChannel == mBassChannel && mSplit && note <= mSplitKey);
    }

    bool RoutesToBass(int note, int channel) const
    {
        if (channel != kAnyChannel && mBassChannel != -1 && mBassChannel != channel)
        {
            return false;
        }
        return !(mBassChannel == mUpperChannel && note > mSplitKey);
    }
};

} // namespace Kestavo::Processor
