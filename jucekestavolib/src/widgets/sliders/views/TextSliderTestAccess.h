#pragma once

#include "widgets/sliders/views/TextSlider.h"

#include <map>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of TextSlider: the editor and the state its tests check, which nothing else
    reads. */
class TextSliderTestAccess
{
public:
    static juce::TextEditor& GetEditor(TextSlider& view) { return *view.mEditor; }

    static bool IsEditing(const TextSlider& view) { return view.mEditing; }

    static bool IsSelected(const TextSlider& view) { return view.mSelected; }

    static bool IsPressInText(const TextSlider& view) { return view.mPressInText; }

    static bool AreItemsNumeric(const TextSlider& view) { return view.mItemsNumeric; }

    /** 0 unordered, 1 rising, 2 falling. */
    static int32_t GetItemsOrder(const TextSlider& view) { return view.mItemsOrder; }

    static const std::map<float, std::string>& GetTextForValue(const TextSlider& view)
    {
        return view.mTextForValue;
    }

    static bool GetDisplayArrows(const TextSlider& view) { return view.mDisplayArrows; }

    static juce::Colour GetArrowsColour(const TextSlider& view) { return view.mArrowsColour; }

    static const std::string& GetArrowIcon(const TextSlider& view) { return view.mArrowIcon; }

    static int32_t GetPrecision(const TextSlider& view) { return view.mPrecision; }

    /** Whether the desktop's mouse events reach the view (after a press, until editing ends). */
    static bool IsListeningToDesktop(const TextSlider& view) { return view.mListening; }
};
} // namespace Kestavo::JuceKestavoLib
