/*
 * Opens a Keyboard's key maps, parameter id and layout values to tests by const access, with no
 * logic of its own.
 */
#pragma once

#include "widgets/keyboards/Keyboard.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of Keyboard: the state its tests check, which nothing else reads. */
class KeyboardTestAccess
{
public:
    // Hands out the widget's own map, not a snapshot: a test that compares before and after must
    // copy it, and the reference ends with the widget.
    static const std::map<int32_t, Keyboard::KeyInfo>& GetKeys(const Keyboard& widget)
    {
        return widget.mKeys;
    }

    static const std::map<int32_t, Keyboard::PressedKey>& GetPressedKeys(const Keyboard& widget)
    {
        return widget.mPressedKeys;
    }

    static int32_t GetFirstParamId(const Keyboard& widget) { return widget.mFirstParamId; }

    static int32_t GetMidiFirst(const Keyboard& widget) { return widget.mMidiFirst; }

    static int32_t GetOffsetX(const Keyboard& widget) { return widget.mOffsetX; }

    static bool HasBottomParts(const Keyboard& widget) { return widget.mHasBottomParts; }

    static int32_t GetDragMargin(const Keyboard& widget) { return widget.mDragMargin; }
};
} // namespace Kestavo::JuceKestavoLib
