/*
 * Hands out a SoftKeyboard's private fields through static accessors, which compile because
 * SoftKeyboard names this class as a friend. They only read, and ownership stays with the widget.
 */
#pragma once

#include "widgets/keyboards/SoftKeyboard.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of SoftKeyboard: the state its tests check, which nothing else reads. */
class SoftKeyboardTestAccess
{
public:
    // The reference aliases the widget's own vector, so it is valid only while the widget lives.
    static const std::vector<IButton*>& GetKeys(const SoftKeyboard& widget) { return widget.mKeys; }

    // Null while the widget holds no container; the caller must not delete it.
    static DeclarativeUI::SmartComponent* GetKeysContainer(const SoftKeyboard& widget)
    {
        return widget.mKeysContainer.get();
    }

    static IButton* GetWhiteKeyTemplate(const SoftKeyboard& widget)
    {
        return widget.mWhiteKeyTemplate;
    }

    static IButton* GetBlackKeyTemplate(const SoftKeyboard& widget)
    {
        return widget.mBlackKeyTemplate;
    }

    static const std::map<int32_t, int32_t>& GetPlayingKeys(const SoftKeyboard& widget)
    {
        return widget.mPlayingKeys;
    }

    static int32_t GetFirstActiveMidiNote(const SoftKeyboard& widget)
    {
        return widget.mFirstActiveMidiNote;
    }

    static int32_t GetStartNoteOffset(const SoftKeyboard& widget)
    {
        return widget.mStartNoteOffset;
    }

    static bool GetStretch(const SoftKeyboard& widget) { return widget.mStretch; }
};
} // namespace Kestavo::JuceKestavoLib
