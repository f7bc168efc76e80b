/*
 * Lets tests look at a KeyboardSelector from outside through static functions that take the widget
 * by const reference and hand back one member each, so a check changes nothing in the widget.
 */
#pragma once

#include "widgets/keyboards/KeyboardSelector.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of KeyboardSelector: the state the tests check, which the product never reads.
 */
class KeyboardSelectorTestAccess
{
public:
    static uint8_t GetLowFadeEnd(const KeyboardSelector& widget) { return widget.mLowFadeEnd; }

    static uint8_t GetHighFadeStart(const KeyboardSelector& widget)
    {
        return widget.mHighFadeStart;
    }

    static uint8_t GetRootNote(const KeyboardSelector& widget) { return widget.mRootNote; }

    static uint8_t GetWhiteKeyCount(const KeyboardSelector& widget)
    {
        return widget.mWhiteKeyCount;
    }

    static int32_t GetMouseState(const KeyboardSelector& widget) { return widget.mMouseState; }

    static int32_t GetUpdatingParamId(const KeyboardSelector& widget)
    {
        return widget.mUpdatingParamId;
    }

    static float GetFadeBarFraction(const KeyboardSelector& widget)
    {
        return widget.mFadeBarFraction;
    }

    static bool IsNotePressed(const KeyboardSelector& widget, uint8_t note)
    {
        // The range test must come first: a uint8_t can reach 255, and the short circuit keeps
        // numbers above 127 from reaching test(). Note 200 therefore reads as not pressed.
        return note < 128 && widget.mPressedNotes.test(note);
    }

    static uint8_t GetRealKeyPressed(const KeyboardSelector& widget)
    {
        return widget.mRealKeyPressed;
    }

    // The reference is to the widget's own member, so it must not outlive the widget.
    static const juce::Rectangle<int>& GetRootMarkerBounds(const KeyboardSelector& widget)
    {
        return widget.mRootMarkerBounds;
    }
};
} // namespace Kestavo::JuceKestavoLib
