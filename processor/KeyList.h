#pragma once
// An ascending list of MIDI keys without duplicates (the bass section's held keys and the
// arpeggiator's sequence). Fixed capacity: no allocation on the audio thread.

#include <algorithm>

namespace Kestavo::Processor
{

class KeyList
{
public:
    static constexpr int kCapacity = 128;

    int Count() const { return mCount; }

    bool IsEmpty() const { return mCount == 0; }

    int operator[](int position) const { return mKeys[position]; }

    int First() const { return mKeys[0]; }

    int Last() const { return mKeys[mCount - 1]; }

    // Position of the key, -1 when absent.
    int Find(int key) const
    {
        for (int i = 0; i < mCount; ++i)
        {
            if (mKeys[i] == key)
            {
                return i;
            }
        }
        return -1;
    }

    bool Contains(int key) const { return Find(key) >= 0; }

    void Insert(int key)
    {
        if (key < 0 || key >= kCapacity || Contains(key))
        {
            return;
        }
        int i = mCount;
        while (i > 0 && mKeys[i - 1] > key)
        {
            mKeys[i] = mKeys[i - 1];
            --i;
        }
        mKeys[i] = key;
        ++mCount;
    }

    void Remove(int key)
    {
        const int position = Find(key);
        if (position < 0)
        {
            return;
        }
        std::copy(mKeys + position + 1, mKeys + mCount, mKeys + position);
        --mCount;
    }

    void Clear() { mCount = 0; }

private:
    int mKeys[kCapacity] = {};
    int mCount = 0;
};

} // namespace Kestavo::Processor
