/*
 * Static accessors that read a keyboard's members straight from the object, with no logic of their
 * own. The containers come back by const reference, so a test sees later changes through them and
 * must not use them after the widget is gone. The plain values are copies taken at the call. It
 * compiles only while EightPositionsKeyboard gives this class access to those members.
 */
#pragma once

#include "widgets/keyboards/EightPositionsKeyboard.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of EightPositionsKeyboard: the state the tests check, which the product never
 * reads. */
class EightPositionsKeyboardTestAccess
{
public:
    static const std::map<int32_t, EightPositionsKeyboard::PositionKeyInfo>&
    GetKeys(const EightPositionsKeyboard& widget)
    {
        return widget.mKeys;
    }

    static const std::unordered_map<int32_t, EightPositionsKeyboard::PressedKey>&
    GetPressedKeys(const EightPositionsKeyboard& widget)
    {
        return widget.mPressedKeys;
    }

    static int32_t GetFirstParamId(const EightPositionsKeyboard& widget)
    {
        return widget.mFirstParamId;
    }

    static int32_t GetMidiFirst(const EightPositionsKeyboard& widget) { return widget.mMidiFirst; }

    static float GetScale(const EightPositionsKeyboard& widget) { return widget.mScale; }

    static float GetScaleKeysPosX(const EightPositionsKeyboard& widget)
    {
        return widget.mScaleKeysPosX;
    }

    static int32_t GetTotalWidth(const EightPositionsKeyboard& widget)
    {
        return widget.mTotalWidth;
    }

    static float GetBlackKeyRatio(const EightPositionsKeyboard& widget)
    {
        return widget.mBlackKeyRatio;
    }

    static bool IsBlackKeyRatioKnown(const EightPositionsKeyboard& widget)
    {
        return widget.mBlackKeyRatioKnown;
    }

    // Takes a non-const keyboard and returns a mutable reference, so a test can act on this
    // component and not just read it.
    static DeclarativeUI::SmartComponent& GetTransformed(EightPositionsKeyboard& widget)
    {
        return widget.mTransformed;
    }
};
} // namespace Kestavo::JuceKestavoLib
