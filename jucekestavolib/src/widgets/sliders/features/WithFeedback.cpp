/*
 * Reads one parameter's reported value, or a window of bytes from its data block, and paints it
 * over the slider's own value. Set-up resolves the parameter entries and the window and picks one
 * of two modes by the history size. With 0, an update only repaints the area between the old and
 * new value, and painting reads the parameter afresh. Above 0, updates append samples, which are
 * condensed into a low, high and smoothed range that painting uses. A second parameter, the slots
 * and window moves change whether feedback shows or which bytes are read, and hiding or moving
 * drops the collected samples.
 */
#include "widgets/sliders/features/WithFeedback.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/features/FeatureSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The views' "no overlay". */
constexpr uint32_t kNoOverlay = 0x00FFFFFFu;
/** Offsets, window and history sizes above this are refused while reading, so that offset
    arithmetic never overflows. */
constexpr uint64_t kMaxBytes = std::numeric_limits<uint32_t>::max();
// Lies outside the normalized range 0..1, so it cannot be confused with a normalized value. It is
// only ever assigned as this constant, which is why Paint can test for it with an exact float
// comparison.
constexpr float kNoData = -1.0f;

// Either sign is enough: a reported length above 0, or a non-null block pointer. The size filled
// in by GetData is ignored here, so true does not promise that there are bytes to read; callers
// check the length themselves.
bool HasData(const DeclarativeUI::IParameterController& controller)
{
    size_t size = 0;
    return controller.GetDataLength() > 0 || controller.GetData(size) != nullptr;
}

// Exact comparison is intended: Summarize uses it to skip the repaint when new samples lead to the
// very same range.
bool SameRange(const FeedbackRange& a, const FeedbackRange& b)
{
    return a.low == b.low && a.high == b.high && a.value == b.value && a.lowPos == b.lowPos &&
           a.highPos == b.highPos;
}
} // namespace

// Binds attribute names to members for generic get, set and parse access. These entries write the
// members directly and do none of the cross-checks of SetAttributes, such as window against block
// length.
void WithFeedback::AddAttributes(AttributeList& list)
{
    using Kind = AttributeType;
    AddFeatureAttribute(list, "feedback-hide-main-param", &WithFeedback::mHideMainParam, Kind::Bool,
                        false);
    AddFeatureAttribute(list, "feedback-color", &WithFeedback::mColour, Kind::Colour,
                        AttributeValue(ArgbColour(0xFFFF0000u)));
    AddFeatureAttribute(list, "feedback-reverse", &WithFeedback::mFeedbackReverse, Kind::Bool,
                        false);
    AddFeatureAttribute(list, "feedback-display-span", &WithFeedback::mDisplaySpan, Kind::Bool,
                        false);
    AddFeatureAttribute(list, "feedback-history-size", &WithFeedback::mHistorySize, Kind::Int,
                        int64_t{0});
    AddFeatureAttribute(list, "feedback-smooth-window", &WithFeedback::mSmoothWindow, Kind::UInt,
                        uint64_t{0});
    // The type as its number, with its keyword as text.
    AttributeEntry type;
    type.mType = Kind::Int;
    type.mDefault = AttributeValue(int64_t{0});
    type.mGetter = [](const AttributesHolder& holder)
    { return AttributeValue(int64_t(dynamic_cast<const WithFeedback&>(holder).mDataType)); };
    type.mSetter = [](AttributesHolder& holder, const AttributeValue& value)
    {
        // The number is checked before the cast because a static_cast to the enum would accept any
        // int32 value, and the readers treat everything that is not Byte as Float.
        const int64_t number = value.ToInt();
        if (number != 0 && number != 1)
        {
            KESTAVO_THROW("feedback-data-type unknown: " + std::to_string(number));
        }
        dynamic_cast<WithFeedback&>(holder).mDataType = static_cast<FeedbackDataType>(number);
    };
    type.mParser = [](std::string_view text, std::string_view name)
    { return AttributeValue(int64_t(ParseDataType(text, name))); };
    list.SetEntry("feedback-data-type", std::move(type));
    AddFeatureAttribute(list, "feedback-data-offset", &WithFeedback::mDataOffset, Kind::Int,
                        int64_t{0});
    AddFeatureAttribute(list, "feedback-data-size", &WithFeedback::mDataSize, Kind::Int,
                        int64_t{0});
    AddFeatureAttribute(list, "feedback-over-modulation", &WithFeedback::mOverModulation,
                        Kind::Bool, false);
    AddFeatureAttribute(list, "use-assign-param-as-data", &WithFeedback::mUseAssignParamAsData,
                        Kind::Bool, false);
    AddFeatureAttribute(list, "hide-slider-if-not-assigned",
                        &WithFeedback::mHideSliderIfNotAssigned, Kind::Bool, false);
}

// Matching is exact and case-sensitive, so "Float" is refused just like an unknown word.
FeedbackDataType WithFeedback::ParseDataType(std::string_view text, std::string_view componentName)
{
    if (text == "float")
    {
        return FeedbackDataType::Float;
    }
    if (text == "byte")
    {
        return FeedbackDataType::Byte;
    }
    KESTAVO_THROW(std::string(componentName) +
                  ": feedback-data-type unknown: " + std::string(text));
}

// The order matters: the offset and size must be known before the block is checked, and the
// history size must be read before a 0 in it can be replaced from the block's length. An exception
// can leave earlier members already set.
void WithFeedback::SetAttributes(const XmlNode* node, const std::string& componentName,
                                 DeclarativeUI::SShared& shared,
                                 const DeclarativeUI::ParamAttributes& params)
{
    // Stored first because the slots registered at the end use it in their log messages.
    mComponentName = componentName;
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto flag = [&](std::string_view name, bool current)
    { return ReadBoolAttribute(name, node, style, current, constants); };
    const auto size = [&](std::string_view name, uint64_t fallback)
    {
        return ReadOptionalNumberAttribute<uint64_t>(name, node, style, fallback, kMaxBytes,
                                                     &constants);
    };

    // 1.
    mColour =
        ReadColourAttributeOrDefault("feedback-color", node, style, juce::Colour(mColour), shared)
            .getARGB();
    mOverModulation = flag("feedback-over-modulation", mOverModulation);
    mFeedbackReverse = flag("feedback-reverse", mFeedbackReverse);
    mHideMainParam = flag("feedback-hide-main-param", mHideMainParam);
    mDisplaySpan = flag("feedback-display-span", mDisplaySpan);
    mSmoothSpan = flag("feedback-smooth-span", mSmoothSpan);

    // 2.
    mFeedbackEntry = EntryTitled(params, "feedback");
    // A negative entry means the title was not found. Without an "assigned" entry nothing but the
    // slots, or a direct call of SetShowFeedback, switches the display.
    mAssignedEntry = EntryTitled(params, "assigned");

    // 3.
    mSmoothWindow =
        ReadOptionalNumberAttribute<uint32_t>("feedback-smooth-window", node, style, mSmoothWindow,
                                              std::numeric_limits<uint32_t>::max(), &constants);
    const XmlAttribute* type = GetAttributeFromNodeOrStyle("feedback-data-type", node, style);
    mDataType = ParseDataType(type != nullptr ? shared.ResolveConstant(AttributeText(type))
                                              : std::string("float"),
                              componentName);

    // 4.
    mDataOffset = size("feedback-data-offset", 0);
    // mDataOffset stays the fixed base while mCurrentOffset follows the destination. Keeping both
    // lets MoveFeedbackWindow compute from the base, so moves do not add up.
    mCurrentOffset = mDataOffset;
    mDataSize = size("feedback-data-size", 0);
    mUseAssignParamAsData = flag("use-assign-param-as-data", mUseAssignParamAsData);
    mHideSliderIfNotAssigned = flag("hide-slider-if-not-assigned", mHideSliderIfNotAssigned);

    // 5.
    if (mDataType == FeedbackDataType::Float && mDataSize % 4 != 0)
    {
        KESTAVO_THROW(componentName +
                      ": feedback-data-size must be a multiple of 4 for float data-type. Got " +
                      std::to_string(mDataSize) + " bytes.");
    }

    // 6.
    mHistorySize = size("feedback-history-size", 0);

    // 7.
    ISlider& slider = Slider();
    const int32_t feedbackId = FeedbackParamId();
    if (feedbackId != -1 && HasData(slider.GetController(feedbackId)))
    {
        mDataFeedbackId = feedbackId;
        size_t length = 0;
        slider.GetController(feedbackId).GetData(length);
        // Both terms are capped at the 32-bit maximum by the reads above, so this 64-bit sum
        // cannot wrap.
        const uint64_t total = mCurrentOffset + mDataSize;
        if (length < total)
        {
            KESTAVO_THROW(componentName + ": bad data size. Param has size " +
                          std::to_string(length) + ", feedback-data-offset is " +
                          std::to_string(mCurrentOffset) + ", feedback-data-size is " +
                          std::to_string(mDataSize) + "(total: " + std::to_string(total) + ").");
        }
        if (mHistorySize == 0)
        {
            // The subtraction cannot go below zero, since the check above has established that
            // length is at least the offset. With a block of 1024 bytes and an offset of 256, a
            // missing size and a missing history size both become 768. The history size being
            // above 0 is what switches a data parameter to history mode.
            mHistorySize = length - mCurrentOffset;
        }
        if (mDataSize == 0)
        {
            // This derived size is not put through the multiple-of-4 check. A float window of 10
            // bytes yields 2 samples, as the sample loop stops before the incomplete tail.
            mDataSize = length - mCurrentOffset;
        }
    }

    // 8.
    mRange.low = kNoData;
    mRange.high = kNoData;
    mRange.value = kNoData;

    // The main value gives way to the feedback while it is shown, which it is from the start.
    if (mHideMainParam)
    {
        // Matches mFeedbackShown being true initially. SetShowFeedback returns early when the
        // state is unchanged, so it would not set this mode for the first showing.
        slider.SetViewDisplayMode(2);
    }

    // 9.
    slider.RegisterSlot<void(int)>("ShowHideFeedback",
                                   [this](int show)
                                   {
                                       // Any positive argument shows the feedback; 0 and negative
                                       // ones hide it. The next slot takes the opposite sense.
                                       SetShowFeedback(show > 0);
                                       Slider().repaint();
                                   });
    slider.RegisterSlot<void(int)>("HideShowFeedback",
                                   [this](int hide)
                                   {
                                       SetShowFeedback(hide <= 0);
                                       Slider().repaint();
                                   });
    slider.RegisterSlot<void(const std::string&)>(
        "SetFeedbackColor",
        [this](const std::string& text)
        {
            if (SetColourFromSlot(mColour, text, "SetFeedbackColor"))
            {
                Slider().repaint();
            }
        });
}

bool WithFeedback::SetColourFromSlot(uint32_t& colour, const std::string& text,
                                     const char* slot) const
{
    // A slot runs from a GUI action inside a JUCE callback: nothing may be thrown out of it.
    try
    {
        size_t used = 0;
        const unsigned long value = std::stoul(text, &used, 16);
        // stoul stops at the first character it cannot use, so "ff00zz" would pass as ff00 without
        // the length check. The upper bound matters where unsigned long has 64 bits. Shorter text
        // is accepted with leading zeros: "00ff00" is a colour with alpha 0.
        if (used != text.size() || value > 0xFFFFFFFFul)
        {
            throw std::invalid_argument("not a hexadecimal ARGB colour: '" + text + "'");
        }
        const auto argb = static_cast<uint32_t>(value);
        if (argb == colour)
        {
            return false;
        }
        colour = argb;
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, mComponentName, ": ", slot, ": ", error.what());
        return false;
    }
}

// The id is looked up from the entry on every call instead of being cached, so callers follow
// whatever parameter the slider currently has at that entry. A result of -1 covers both a missing
// entry and an entry without a parameter.
int32_t WithFeedback::FeedbackParamId()
{
    if (mFeedbackEntry < 0)
    {
        return -1;
    }
    return Slider().GetParamIdFromIdx(mFeedbackEntry);
}

// The pointer goes into the controller's block and is not owned here; callers use it at once and
// do not store it. A null result always comes with length 0, so loops bounded by length need no
// separate null check.
const uint8_t* WithFeedback::WindowBytes(size_t& length)
{
    length = 0;
    const int32_t id = FeedbackParamId();
    if (id == -1)
    {
        return nullptr;
    }
    size_t size = 0;
    const uint8_t* data = Slider().GetController(id).GetData(size);
    if (data == nullptr || size == 0)
    {
        return nullptr;
    }
    // A block shorter than the window is read whole, from its start.
    if (mCurrentOffset + mDataSize <= size)
    {
        length = static_cast<size_t>(mDataSize);
        return data + mCurrentOffset;
    }
    length = size;
    return data;
}

// The feedback and assigned checks are independent, so an id that serves as both is handled by
// both. New samples are taken before the assigned state is applied, so hiding in the same call
// also discards them.
void WithFeedback::UpdateViewFromModel(int32_t id)
{
    const int32_t feedbackId = FeedbackParamId();
    if (feedbackId != -1 && id == feedbackId)
    {
        ISlider& slider = Slider();
        if (mHistorySize == 0)
        {
            const float value = MirroredValue(slider.GetViewValue(feedbackId));
            // In this mode mRange.value only remembers what was last repainted; Paint reads the
            // parameter itself. An unchanged value therefore costs no repaint.
            if (value != mRange.value)
            {
                slider.RepaintValueRange(mRange.value, value);
                mRange.value = value;
            }
        }
        else if (mFeedbackShown)
        {
            // Samples are ignored while hidden. Together with the clearing in SetShowFeedback, a
            // new showing starts from fresh samples only.
            AppendSamples();
        }
    }
    UpdateAssigned(id);
}

// Collects samples in block order, with the last byte or float counted as newest, and trims before
// inserting so that mHistory never exceeds mHistorySize. Summarize relies on that bound. Samples
// are stored without "feedback-reverse", because Summarize mirrors the finished range; mirroring
// here too would cancel it.
void WithFeedback::AppendSamples()
{
    ISlider& slider = Slider();
    const int32_t feedbackId = FeedbackParamId();
    std::vector<float> samples;
    // The remembered id keeps a data parameter on this branch even when its controller reports no
    // data at the moment. Otherwise its plain value would slip into the history as a sample.
    if (feedbackId == mDataFeedbackId || HasData(slider.GetController(feedbackId)))
    {
        size_t length = 0;
        const uint8_t* bytes = WindowBytes(length);
        if (mDataType == FeedbackDataType::Byte)
        {
            samples.reserve(length);
            for (size_t i = 0; i < length; ++i)
            {
                samples.push_back(static_cast<float>(bytes[i]) / 255.0f);
            }
        }
        else
        {
            samples.reserve(length / 4);
            for (size_t i = 0; i + 4 <= length; i += 4)
            {
                float sample = 0.0f;
                // memcpy is used because the window may start at any byte offset, and reading a
                // float through a misaligned pointer would be undefined behaviour.
                std::memcpy(&sample, bytes + i, sizeof(sample));
                // The engine's block may carry anything: a sample that is no number is dropped.
                if (std::isfinite(sample))
                {
                    samples.push_back(sample);
                }
            }
        }
    }
    else
    {
        samples.push_back(slider.GetViewValue(feedbackId));
    }
    if (samples.empty())
    {
        return;
    }
    // Only the newest historySize samples of the history and the new ones are kept.
    const uint64_t total = mHistory.size() + samples.size();
    if (total > mHistorySize)
    {
        const uint64_t excess = total - mHistorySize;
        // The oldest go first: stored samples, then the front of the new ones. With a size of 4, 3
        // stored and 6 new samples, the excess is 5: all 3 stored and the first 2 new ones are
        // dropped, leaving the newest 4.
        const auto fromHistory = static_cast<size_t>(std::min<uint64_t>(excess, mHistory.size()));
        mHistory.erase(mHistory.begin(),
                       mHistory.begin() + static_cast<std::ptrdiff_t>(fromHistory));
        const auto fromSamples = static_cast<size_t>(excess - fromHistory);
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(fromSamples));
    }
    mHistory.insert(mHistory.end(), samples.begin(), samples.end());
    Summarize();
}

// Condenses the history into one range and repaints only if it differs from the last. It needs at
// most mHistorySize samples, or the unsigned subtraction for the missing ones would wrap.
void WithFeedback::Summarize()
{
    if (mHistory.empty())
    {
        return;
    }
    const size_t count = mHistory.size();
    FeedbackRange next;
    // Starting low at the top and high at the bottom of the normalized range lets the first
    // smaller or larger sample replace them.
    next.low = 1.0f;
    next.high = 0.0f;
    size_t lowIndex = 0;
    size_t highIndex = 0;
    // From the newest down to index 1: the oldest sample takes no part, and of equal extremes
    // the newest counts.
    for (size_t i = count - 1; i >= 1; --i)
    {
        const float sample = mHistory[i];
        if (sample < next.low)
        {
            next.low = sample;
            lowIndex = i;
        }
        if (sample > next.high)
        {
            next.high = sample;
            highIndex = i;
        }
    }
    const double size = static_cast<double>(mHistorySize);
    const double missing = static_cast<double>(mHistorySize - count);
    // Positions treat the history as right-aligned in its full size, so the newest sample lands at
    // 1.0 even while it is filling up. With a size of 8 and 4 samples, index 3 gives (3 + 4 + 1) /
    // 8 = 1.0 and index 2 gives 0.875.
    next.lowPos = static_cast<float>((static_cast<double>(lowIndex) + missing + 1.0) / size);
    next.highPos = static_cast<float>((static_cast<double>(highIndex) + missing + 1.0) / size);
    // Until the history holds a full smoothing window, all samples are averaged. A window of 4
    // over 10 samples averages indices 6 to 9; over 3 samples it averages all 3.
    const size_t averaged = mSmoothWindow > 0 && count >= mSmoothWindow ? mSmoothWindow : count;
    double sum = 0.0;
    for (size_t i = count - averaged; i < count; ++i)
    {
        sum += mHistory[i];
    }
    next.value = static_cast<float>(sum / static_cast<double>(averaged));
    if (mFeedbackReverse)
    {
        // Mirrored, the low and the high trade places (with their positions), so that the views
        // still get the lower bound as low.
        const FeedbackRange plain = next;
        // A plain low of 0.2 and high of 0.9 become a low of 0.1 and a high of 0.8. The copy is
        // needed because each field is built from its opposite, which would already be
        // overwritten.
        next.low = 1.0f - plain.high;
        next.high = 1.0f - plain.low;
        next.lowPos = plain.highPos;
        next.highPos = plain.lowPos;
        next.value = 1.0f - plain.value;
    }
    if (!SameRange(next, mRange))
    {
        const FeedbackRange old = mRange;
        // Stored before the repaint request, which gets both ranges so that the old drawing can be
        // covered as well as the new.
        mRange = next;
        Slider().RepaintValues(old, next);
    }
}

// Resets the range along with the samples, so Paint falls back to the newest sample of the block
// until the next summary. It requests no repaint; the callers do that.
void WithFeedback::ClearHistory()
{
    mHistory.clear();
    mRange.low = kNoData;
    mRange.high = kNoData;
    mRange.value = kNoData;
}

// Derives the shown state from either one byte of the parameter's block, where any non-zero value
// means assigned, or its view value, where exactly 0.5 still means not assigned.
void WithFeedback::UpdateAssigned(int32_t id)
{
    if (mAssignedEntry < 0)
    {
        return;
    }
    ISlider& slider = Slider();
    const int32_t assignedId = slider.GetParamIdFromIdx(mAssignedEntry);
    if (assignedId == -1 || id != assignedId)
    {
        return;
    }
    bool assigned = false;
    if (mUseAssignParamAsData)
    {
        size_t size = 0;
        const uint8_t* data = slider.GetController(assignedId).GetData(size);
        // A destination beyond the block is not assigned.
        assigned = data != nullptr && mDestIndex < size && data[mDestIndex] != 0;
    }
    else
    {
        assigned = slider.GetViewValue(assignedId) > 0.5f;
    }
    SetShowFeedback(assigned);
    if (mHideSliderIfNotAssigned)
    {
        // Visibility is compared with the actual component state, not with mFeedbackShown, so it
        // is corrected even when SetShowFeedback found nothing to change.
        if (assigned && !slider.isVisible())
        {
            slider.ShowComponent();
        }
        else if (!assigned && slider.isVisible())
        {
            slider.HideComponent();
        }
    }
}

void WithFeedback::SetShowFeedback(bool show)
{
    if (show == mFeedbackShown)
    {
        return;
    }
    mFeedbackShown = show;
    // Without this, samples from before the hiding would be mixed with those after it. In plain
    // value mode there is no history to drop.
    if (!show && mHistorySize > 0)
    {
        ClearHistory();
    }
    ISlider& slider = Slider();
    if (mHideMainParam)
    {
        slider.SetViewDisplayMode(show ? 2 : 0);
    }
    slider.repaint();
}

void WithFeedback::MoveFeedbackWindow(int64_t destIndex)
{
    const uint64_t index = destIndex < 0 ? 0 : static_cast<uint64_t>(destIndex);
    // Dividing the remaining room by the size tests the limit without computing a product that
    // could overflow. With offset 0 and size 4 the highest index accepted is 2147483647. The test
    // for 0 prevents a division by zero; a window of size 0 simply stays at the base offset.
    if (mDataSize != 0 && index > (kMaxBytes * 2 - mDataOffset) / mDataSize)
    {
        CLog::Log(kGui, LogLevel::Error, mComponentName, ": destination index ", destIndex,
                  " puts the feedback window out of reach");
        return;
    }
    // With a base offset of 16 and a size of 64, index 3 gives 208. Negative indices were turned
    // into 0 and so select the first window. The result is not compared with the block here;
    // WindowBytes does that at each read.
    mCurrentOffset = mDataOffset + index * mDataSize;
    ClearHistory();
    if (mFeedbackShown)
    {
        Slider().repaint();
    }
}

void WithFeedback::SetFeedbackDestIndex(int64_t destIndex)
{
    // The largest 64-bit value can never be below a block's size, so the bounds test in
    // UpdateAssigned reports a negative index as not assigned.
    mDestIndex =
        destIndex < 0 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(destIndex);
}

// Leaves value untouched whenever it returns false. Unlike the history, it looks at the last
// sample alone: if that is not finite, no earlier one is tried.
bool WithFeedback::LastWindowSample(float& value)
{
    size_t length = 0;
    const uint8_t* bytes = WindowBytes(length);
    if (bytes == nullptr || length == 0)
    {
        return false;
    }
    if (mDataType == FeedbackDataType::Byte)
    {
        value = MirroredValue(static_cast<float>(bytes[length - 1]) / 255.0f);
        return true;
    }
    if (length < 4)
    {
        return false;
    }
    float sample = 0.0f;
    // The integer division skips an incomplete tail: with 10 bytes the last whole float starts at
    // (10 / 4 - 1) * 4 = 4.
    std::memcpy(&sample, bytes + (length / 4 - 1) * 4, sizeof(sample));
    if (!std::isfinite(sample))
    {
        return false;
    }
    value = MirroredValue(sample);
    return true;
}

void WithFeedback::DrawValue(juce::Graphics& g, float value, float origin, int32_t feedbackId)
{
    const juce::Colour colour(mColour);
    const juce::Colour none(kNoOverlay);
    if (mDisplaySpan)
    {
        // The third argument is a signed length: from an origin of 0.5, a value of 0.3 gives -0.2,
        // a span running down from the centre.
        Slider().PaintValueRange(g, origin, value - origin, colour, none, false);
    }
    else
    {
        Slider().PaintValueMarker(g, value, colour, none, feedbackId);
    }
}

void WithFeedback::Paint(juce::Graphics& g)
{
    if (mFeedbackEntry < 0 || !mFeedbackShown)
    {
        return;
    }
    ISlider& slider = Slider();
    const int32_t feedbackId = FeedbackParamId();
    if (feedbackId == -1)
    {
        return;
    }
    // Only a span on a bipolar parameter grows from the centre; a marker does not use the origin.
    const float origin = mDisplaySpan && slider.IsBipolar(feedbackId) ? 0.5f : 0.0f;
    const juce::Colour colour(mColour);
    const juce::Colour none(kNoOverlay);

    float value = MirroredValue(slider.GetViewValue(feedbackId));
    if (!slider.isEnabled())
    {
        // A disabled slider shows its own painted parameter's value here, without the feedback
        // mirroring. In history mode a summarised range, or the block's last sample, still takes
        // precedence.
        value = slider.GetViewValue(slider.GetPaintedParamId());
    }
    if (mHistorySize > 0)
    {
        if (mRange.value != kNoData)
        {
            if (mDisplaySpan)
            {
                if (mSmoothSpan && mRange.value < mRange.high)
                {
                    // The wider region from the origin up to the high is painted first, so that
                    // the span to the smoothed value lies on top of it. A copy is changed because
                    // mRange must keep the real low for the next comparison in Summarize.
                    FeedbackRange fromOrigin = mRange;
                    fromOrigin.low = origin;
                    slider.PaintRegionWithMarker(g, fromOrigin, colour, none, feedbackId);
                }
                slider.PaintValueRange(g, origin, mRange.value - origin, colour, none, false);
            }
            else
            {
                slider.PaintRegionWithMarker(g, mRange, colour, none, feedbackId);
            }
            return;
        }
        // Nothing summarised yet: the newest sample of the block, when there is one.
        if ((feedbackId == mDataFeedbackId || HasData(slider.GetController(feedbackId))) &&
            !LastWindowSample(value))
        {
            return;
        }
    }
    // Reached in plain value mode, and in history mode before the first summary. There, a
    // parameter without data skips LastWindowSample through the short-circuit and keeps the value
    // read above.
    DrawValue(g, value, origin, feedbackId);
}
} // namespace Kestavo::JuceKestavoLib
