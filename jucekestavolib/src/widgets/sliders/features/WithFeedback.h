#pragma once

#include "Utils/AttributeList.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct ParamAttributes;
} // namespace DeclarativeUI

/** How the samples of a data feedback parameter are laid out ("feedback-data-type"). */
enum class FeedbackDataType : int32_t
{
    /** Native float32 samples, already normalized. */
    Float = 0,
    /** One byte per sample, b / 255. */
    Byte = 1,
};

/**
 * Shows, over the slider's own value, the value that the parameter entry titled "feedback"
 * reports back: a plain normalized value drawn as a marker (or a span from the view's origin), or,
 * with a history ("feedback-history-size", or a data parameter), the low, high and smoothed value
 * of the last samples drawn as the view's marker range. The samples of a data parameter come from
 * a window of its block ("feedback-data-offset", "feedback-data-size"). The entry titled
 * "assigned" switches the drawing on and off and may hide the whole slider.
 *
 * Values are normalized, in view orientation (the slider's "reverse" applied), then mirrored once
 * more with "feedback-reverse". Samples that are not finite never enter the history.
 * @thread message
 */
class WithFeedback : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list);
    /**
     * Reads the attributes, finds the "feedback" and "assigned" entries, checks the data window
     * against the feedback parameter's block and registers "ShowHideFeedback",
     * "HideShowFeedback" and "SetFeedbackColor". Throws CException componentName + ": ..." for an
     * unknown data type, a float window that is no multiple of 4 bytes, or a window beyond the
     * block.
     */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared,
                       const DeclarativeUI::ParamAttributes& params);
    /** Takes new feedback samples or value, and the assigned state, when id is theirs. */
    void UpdateViewFromModel(int32_t id);
    void Paint(juce::Graphics& g);

    /** The assigned state: feedback is drawn only while shown; hiding empties a history. */
    void SetShowFeedback(bool show);

    /** "float" or "byte"; else CException componentName + ": feedback-data-type unknown: " +
        text. */
    static FeedbackDataType ParseDataType(std::string_view text, std::string_view componentName);

protected:
    WithFeedback() = default;
    ~WithFeedback() = default;

    // What the modulation display reads.
    bool IsFeedbackShown() const { return mFeedbackShown; }

    int32_t GetAssignedEntry() const { return mAssignedEntry; }

    bool IsFeedbackOverModulation() const { return mOverModulation; }

    bool HidesMainParam() const { return mHideMainParam; }

    bool HidesSliderIfNotAssigned() const { return mHideSliderIfNotAssigned; }

    /** The window moves to destination index x window size past "feedback-data-offset"; the
        history empties. A window that would not fit the offset arithmetic is refused and
        logged. */
    void MoveFeedbackWindow(int64_t destIndex);

    /** The byte index that "use-assign-param-as-data" reads; a negative index reads nothing. */
    void SetFeedbackDestIndex(int64_t destIndex);

    /**
     * A colour slot's argument: hexadecimal ARGB text ("ff00ff00", "0xff00ff00"). Anything else
     * is logged on "gui" with the component's and the slot's names, and the colour is kept. True
     * when the colour changed.
     */
    bool SetColourFromSlot(uint32_t& colour, const std::string& text, const char* slot) const;

    const std::string& GetComponentName() const { return mComponentName; }

private:
    friend class WithFeedbackTestAccess;

    ISlider& Slider() { return *GetSlider(); }

    int32_t FeedbackParamId();

    /** The feedback value in view orientation, mirrored with "feedback-reverse". */
    float MirroredValue(float viewValue) const
    {
        return mFeedbackReverse ? 1.0f - viewValue : viewValue;
    }

    /** The bytes of the current window of the feedback block: the window when it fits the
        block, else the whole block; null and 0 without a block. */
    const uint8_t* WindowBytes(size_t& length);
    void AppendSamples();
    void Summarize();
    void ClearHistory();
    void UpdateAssigned(int32_t id);
    /** The last sample of the window, mirrored; false when there is none. */
    bool LastWindowSample(float& value);
    void DrawValue(juce::Graphics& g, float value, float origin, int32_t feedbackId);

    bool mFeedbackReverse = false;
    bool mHideMainParam = false;
    /** Samples averaged for the smoothed value; 0 all. */
    uint32_t mSmoothWindow = 0;
    bool mOverModulation = false;
    FeedbackDataType mDataType = FeedbackDataType::Float;
    /** Bytes. */
    uint64_t mDataOffset = 0;
    uint64_t mCurrentOffset = 0;
    uint64_t mDataSize = 0;
    /** Samples; 0 plain value mode. */
    uint64_t mHistorySize = 0;
    /** ARGB. */
    uint32_t mColour = 0xFFFF0000u;
    bool mHideSliderIfNotAssigned = false;
    bool mFeedbackShown = true;
    bool mDisplaySpan = false;
    bool mSmoothSpan = false;
    int32_t mFeedbackEntry = -1;
    int32_t mAssignedEntry = -1;
    FeedbackRange mRange;
    std::vector<float> mHistory;
    bool mUseAssignParamAsData = false;
    uint64_t mDestIndex = 0;
    std::string mComponentName;
    /** The feedback parameter that carried a data block at set-up (-1 none): an empty block of
        it later adds nothing, even when its controller then reports no data. */
    int32_t mDataFeedbackId = -1;
};
} // namespace Kestavo::JuceKestavoLib
