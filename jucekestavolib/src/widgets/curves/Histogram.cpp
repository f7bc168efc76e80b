/*
 * Turns mouse gestures, slot calls and model changes into the heights of a row of bars and paints
 * them. Mouse events pass through ApplyTool to SetBarValue, which writes the parameter and records
 * the height to show; model changes come back through UpdateViewFromModel. The waveform slots fill
 * mValues directly and send it with SendAllValues. The per-bar vectors share one index, and the
 * constructor's count check keeps their sizes equal. While the timer runs, mValues holds animation
 * frames and mTargets the heights to reach. Edits opened during a press stay open until
 * EndGestures runs on release or destruction.
 */
#include "widgets/curves/Histogram.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/TextTooltipManager.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Alphas are out of 255: about a tenth for the track behind a bar, about half for a restricted
// bar.
constexpr uint8_t kTrackAlpha = 26;
constexpr uint8_t kRestrictedAlpha = 128;
constexpr int32_t kMarkerHeight = 4;
// Steps 0 to 10 carry the ease from 0 to 1, so a full run is 11 timer callbacks, about 550 ms at
// kAnimationPeriodMs.
constexpr int32_t kAnimationSteps = 10;

/** The text of an attribute of the element itself; none when absent. */
const XmlAttribute* OwnAttribute(const XmlNode* node, std::string_view name)
{
    return FindAttribute(node, name);
}

/** On only for a text whose leading integer is 1. */
bool ReadIntegerFlag(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = OwnAttribute(node, name);
    return attribute != nullptr && DeclarativeUI::LeadingInteger(AttributeText(attribute)) == 1;
}

/** The leading number of the text (blanks and a sign before it allowed), as a finite float. */
float ReadShift(const XmlNode* node, const std::string& name)
{
    const XmlAttribute* attribute = OwnAttribute(node, "shift");
    if (attribute == nullptr)
    {
        return 0.0f;
    }
    const std::string text = AttributeText(attribute);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars takes neither leading blanks nor a plus sign, so both are stepped over
    // first: " +0.25" reads as 0.25. A minus is left for from_chars itself.
    while (first != last && (*first == ' ' || *first == '\t'))
    {
        ++first;
    }
    if (first != last && *first == '+')
    {
        ++first;
    }
    float value = 0.0f;
    const std::from_chars_result read = std::from_chars(first, last, value);
    if (read.ec == std::errc::invalid_argument)
    {
        KESTAVO_THROW("Histogram " + name + ": attribute shift needs a number, not '" + text + "'");
    }
    // from_chars reads "inf" and "nan" without an error, so finiteness needs its own test beside
    // the range error. Text after the number is ignored: "0.5abc" gives 0.5.
    if (read.ec == std::errc::result_out_of_range || !std::isfinite(value))
    {
        KESTAVO_THROW("Histogram " + name + ": attribute shift is outside the float range: '" +
                      text + "'");
    }
    return value;
}

/** The leading integer, saturated to the int range (a count that size fails the count check). */
int32_t ReadBarCount(const XmlNode* node)
{
    const XmlAttribute* attribute = OwnAttribute(node, "bars-count");
    if (attribute == nullptr)
    {
        return Histogram::kDefaultBarCount;
    }
    const int64_t count = DeclarativeUI::LeadingInteger(AttributeText(attribute));
    // Without the clamp, narrowing could turn a huge count into a plausible one: 4294967312 is
    // 2^32 + 16 and would come out as 16.
    return static_cast<int32_t>(std::clamp<int64_t>(count, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

/** value modulo 1, in [0, 1) also for a negative value. */
float Wrap(float value)
{
    // floor rounds toward minus infinity, so -0.25 gives -0.25 - (-1) = 0.75.
    const float wrapped = value - std::floor(value);
    // A tiny negative value such as -1e-9 has floor -1, and the difference rounds to exactly 1.0f;
    // it is folded to 0 to keep the upper end open.
    return wrapped >= 1.0f ? 0.0f : wrapped;
}

/** n = 3 x 2^k for some k >= 0. */
bool IsThreeTimesPowerOfTwo(int32_t n)
{
    if (n % 3 != 0)
    {
        return false;
    }
    // 12 gives m = 4 and 4 & 3 = 0, so it passes; 9 gives m = 3 and 3 & 2 = 2, so it fails. The m
    // > 0 test keeps 0 out, which the bit test alone would accept.
    const int32_t m = n / 3;
    return m > 0 && (m & (m - 1)) == 0;
}

/** The item of a normalized value among count items, limited to 0 .. count - 1. */
int32_t ItemOf(float value, int32_t count)
{
    if (count <= 0)
    {
        return 0;
    }
    // With 4 items, 0.6 scales to 2.4 and gives item 2; 1.0 scales to 4 and is held at item 3.
    const float scaled = static_cast<float>(count) * value;
    // Written as a negated comparison so that NaN also lands here; casting NaN to an integer would
    // be undefined.
    if (!(scaled > 0.0f))
    {
        return 0;
    }
    if (scaled >= static_cast<float>(count))
    {
        return count - 1;
    }
    return std::clamp(static_cast<int32_t>(scaled), 0, count - 1);
}
} // namespace

// Sets the length of the per-bar vectors, which the other methods index without checking sizes
// again. Later assignments copy between vectors of this same length, and that must stay so.
Histogram::Histogram(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& ids, int32_t barCount, bool isSigned, float shift,
                     bool feedbackMode)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mBarParams(ids)
    , mBarCount(barCount)
    , mSigned(isSigned)
    , mShift(shift)
    , mNeutral(isSigned ? 0.5f : 0.0f)
    , mFeedbackMode(feedbackMode)
{
    // The sign is tested before the cast, since -1 as size_t would be a huge count.
    if (barCount < 0 || static_cast<size_t>(barCount) != ids.size())
    {
        KESTAVO_THROW("Histogram: The number of bars is different from the number of parameters");
    }
    const auto count = static_cast<size_t>(barCount);
    mValues.assign(count, mNeutral);
    mReferenceValues.assign(count, mNeutral);
    mTargets.assign(count, mNeutral);
    mRestricted.assign(count, false);
    SetRestriction(0);
    RegisterSignal("AnimationTriggered", &mAnimationTriggered);
    // The slot lambdas hold a bare this, so they must not be called once the histogram is
    // destroyed.
    RegisterSlot<void(int)>("SwitchTool", [this](int tool) { SwitchTool(tool); });
    RegisterSlot<void(int)>("SwitchRestriction",
                            [this](int restriction) { SetRestriction(restriction); });
    RegisterSlot<void()>("Reset", [this] { Reset(); });
    RegisterSlot<void()>("Animate", [this] { Animate(); });
    RegisterSlot<void()>("SineHarmonics", [this] { SineHarmonics(); });
    RegisterSlot<void()>("SawtoothHarmonics", [this] { SawtoothHarmonics(); });
    RegisterSlot<void()>("TriangleHarmonics", [this] { TriangleHarmonics(); });
    RegisterSlot<void()>("SquareHarmonics", [this] { SquareHarmonics(); });
    RegisterSlot<void()>("TrianglePhases", [this] { TrianglePhases(); });
}

Histogram::~Histogram()
{
    stopTimer();
    // A gesture the host saw begin must end, also when the editor closes mid-drag.
    EndGestures();
    mAnimationTriggered.disconnect_all_slots();
}

std::unique_ptr<Histogram> Histogram::Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // The main parameter drives the first bar unless the list already starts with it. It counts
    // toward bars-count: a main parameter and 15 listed ones need 16 bars.
    if (params.mMainParamId != -1 && (ids.empty() || ids.front() != params.mMainParamId))
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    const bool isSigned = ReadIntegerFlag(node, "signed");
    const bool feedbackMode = ReadIntegerFlag(node, "feedback-mode");
    const float shift = ReadShift(node, name);
    const int32_t count = ReadBarCount(node);
    auto histogram = std::make_unique<Histogram>(name, shared.GetParameterControllerGenerator(),
                                                 ids, count, isSigned, shift, feedbackMode);
    if (const XmlAttribute* label = OwnAttribute(node, "tooltip-text"))
    {
        histogram->SetTooltipLabel(AttributeText(label));
    }
    // The builder hands its text tooltip manager only widgets with a text at build time; this
    // one makes its text as the mouse moves.
    if (auto* texts = dynamic_cast<DeclarativeUI::TextTooltipManager*>(shared.GetTooltipManager()))
    {
        texts->WatchText(histogram.get());
    }
    return histogram;
}

Histogram::BarPosition Histogram::PixelToBar(int32_t x, int32_t y) const
{
    BarPosition position;
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    if (mBarCount <= 0)
    {
        return position;
    }
    if (w > 0)
    {
        // Clamping x lets a drag beyond the edge keep hitting the end bar. With 16 bars on 320
        // pixels, x = 50 gives 800 / 320 = bar 2, and x = 320 gives 16, held at 15. The 64-bit
        // product cannot overflow for large counts.
        const int64_t scaled = static_cast<int64_t>(mBarCount) * std::clamp(x, 0, w);
        position.mBar = static_cast<int32_t>(std::min<int64_t>(mBarCount - 1, scaled / w));
    }
    else
    {
        position.mBar = 0;
    }
    if (h > 0)
    {
        // Pixels count downward and values upward: at h = 100, y = 25 gives 0.75. Without a height
        // the value stays 0.
        const float value = static_cast<float>(h - std::clamp(y, 0, h)) / static_cast<float>(h);
        position.mValue = std::min(value, 1.0f);
    }
    return position;
}

bool Histogram::IsRestricted(int32_t bar) const
{
    return bar >= 0 && static_cast<size_t>(bar) < mRestricted.size() &&
           mRestricted[static_cast<size_t>(bar)];
}

// Acts only while the button is down, so a SetBarValue call outside a gesture writes without
// opening an edit. The search keeps a drag that crosses the same bar again from opening its edit
// twice.
void Histogram::BeginGestureOnce(int32_t paramId)
{
    if (!mPressed ||
        std::find(mOpenGestures.begin(), mOpenGestures.end(), paramId) != mOpenGestures.end())
    {
        return;
    }
    mOpenGestures.push_back(paramId);
    GetController(paramId).BeginEdit(0);
}

void Histogram::EndGestures()
{
    // The list is emptied before the first EndEdit, so a nested call from a callback finds nothing
    // left to close.
    const std::vector<int32_t> open = std::exchange(mOpenGestures, {});
    for (const int32_t id : open)
    {
        GetController(id).EndEdit(0);
    }
}

// Converts a drawn height to the parameter's value, writes it, then converts it back to the height
// kept in mValues. The edit is opened before the write, so the change falls inside it.
void Histogram::SetBarValue(int32_t bar, float value)
{
    if (bar < 0 || bar >= mBarCount || IsRestricted(bar))
    {
        return;
    }
    const auto index = static_cast<size_t>(bar);
    const int32_t id = mBarParams[index];
    DeclarativeUI::IParameterController& controller = GetController(id);
    float x = value;
    if (controller.IsDiscrete())
    {
        const int32_t c = controller.GetValueCount();
        if (c > 0)
        {
            // With 4 items, height 0.1 is item 0; adding 4 / 2 makes it item 2, written as 2 / 3.
            // A single item is written as 0, as the division by c - 1 would be by zero.
            const int32_t k = ItemOf(x, c);
            int32_t r = (k + c / 2) % c;
            if (c % 2 != 0)
            {
                ++r;
            }
            // An odd count reaches r = c: the value is limited to the top of the range.
            x = c - 1 == 0 ? 0.0f
                           : std::min(1.0f, static_cast<float>(r) / static_cast<float>(c - 1));
        }
        else
        {
            x = 0.0f;
        }
        BeginGestureOnce(id);
        SetValue(id, x, true);
    }
    else
    {
        if (mShift != 0.0f)
        {
            // With a shift of 0.5, height 0.75 goes out as Wrap(1.25) = 0.25.
            x = Wrap(mShift + x);
        }
        BeginGestureOnce(id);
        SetValue(id, x, false);
    }
    if (mShift != 0.0f)
    {
        // Turning again gives the height to show: with a shift of 0.5, the 0.25 just sent becomes
        // 0.75.
        x = Wrap(mShift + x);
        // Modulo 1, bottom and top are the same point: with a shift of 0.5, height 1 is sent as
        // 0.5 and returns as 0. The bar's previous height decides, so one that stood above neutral
        // is shown at the top.
        if (x == 0.0f && mValues[index] > mNeutral)
        {
            x = 1.0f;
        }
    }
    mValues[index] = x;
}

// Recomputes the locks but leaves the heights alone: a bar that becomes locked keeps its value,
// and SetBarValue refuses it from then on.
void Histogram::SetRestriction(int32_t restriction)
{
    mRestriction = restriction;
    for (size_t i = 0; i < mRestricted.size(); ++i)
    {
        // Indices start at 0 but harmonics at 1, and the series tests below are about harmonics.
        const auto n = static_cast<int32_t>(i + 1);
        bool restricted = false;
        switch (restriction)
        {
            case 1:
                restricted = n % 2 == 0;
                break;
            case 2:
                restricted = n % 2 != 0;
                break;
            case 3:
                // n & (n - 1) clears the lowest set bit, leaving 0 just for powers of two: 4 is
                // free, 6 leaves 4 and is locked.
                restricted = (n & (n - 1)) != 0;
                break;
            case 4:
                restricted = !IsThreeTimesPowerOfTwo(n);
                break;
            default:
                break;
        }
        mRestricted[i] = restricted;
    }
    repaint();
}

void Histogram::UpdateTooltip(int32_t x)
{
    const BarPosition position = PixelToBar(x, 0);
    if (position.mBar < 0)
    {
        return;
    }
    const auto index = static_cast<size_t>(position.mBar);
    const std::string label = mTooltipLabel.empty() ? std::string("Level") : mTooltipLabel;
    std::string valueText = FormatFixed(mValues[index], 3);
    DeclarativeUI::IParameterController& controller = GetController(mBarParams[index]);
    if (controller.IsDiscrete())
    {
        const std::vector<std::string> names = controller.GetItemNames();
        // A discrete parameter shows its current item's name. An index beyond the names keeps the
        // number formatted above.
        const size_t item = controller.GetItemIndex();
        if (item < names.size())
        {
            valueText = names[item];
        }
    }
    GetTooltip().mText =
        "Harmonic " + std::to_string(position.mBar + 1) + " " + label + ": " + valueText;
}

// Runs the tool for one press or drag event. With kToolByModifiers the choice is made anew on each
// event, so it can change in mid-drag; the right button wins over Shift, and Shift over Alt.
void Histogram::ApplyTool(const juce::MouseEvent& event)
{
    int32_t tool = mTool;
    if (tool == kToolByModifiers)
    {
        tool = event.mods.isRightButtonDown() ? kToolReset
               : event.mods.isShiftDown()     ? kToolLine
               : event.mods.isAltDown()       ? kToolScale
                                              : kToolDraw;
    }
    const BarPosition current = PixelToBar(event.x, event.y);
    mCurrentBar = current.mBar;
    mCurrentValue = current.mValue;
    UpdateTooltip(event.x);
    // A bar of -1 means there are no bars or no press is recorded; mouseUp puts mDownBar back to
    // -1.
    if (mCurrentBar < 0 || mDownBar < 0)
    {
        return;
    }
    // The two ends are sorted so the loops below run left to right whichever way the drag went.
    const bool downIsLower = mDownBar <= mCurrentBar;
    const int32_t lower = downIsLower ? mDownBar : mCurrentBar;
    const int32_t higher = downIsLower ? mCurrentBar : mDownBar;
    const float lowerValue = downIsLower ? mDownValue : mCurrentValue;
    const float higherValue = downIsLower ? mCurrentValue : mDownValue;
    switch (tool)
    {
        case kToolDraw:
            SetBarValue(mCurrentBar, mCurrentValue);
            break;
        case kToolLine:
            // A line within one bar has no length, and the interpolation would divide by zero.
            if (lower == higher)
            {
                SetBarValue(mCurrentBar, mCurrentValue);
                break;
            }
            for (int32_t i = lower; i <= higher; ++i)
            {
                // From bar 2 at 0.2 to bar 6 at 0.6, bar 4 gets 0.2 + 2 * 0.4 / 4 = 0.4.
                SetBarValue(i, lowerValue + static_cast<float>(i - lower) *
                                                (higherValue - lowerValue) /
                                                static_cast<float>(higher - lower));
            }
            break;
        case kToolReset:
            for (int32_t i = lower; i <= higher; ++i)
            {
                SetBarValue(i, mNeutral);
            }
            break;
        case kToolScale:
        {
            const auto y = static_cast<float>(event.y);
            // The press itself scales nothing; it records the starting height of the pointer and a
            // copy of the bars to scale.
            if (!mDragged)
            {
                mLastY = y;
                mReferenceValues = mValues;
                break;
            }
            const float previous = mLastY;
            mLastY = y;
            const auto h = static_cast<float>(getHeight());
            if (h <= 0.0f)
            {
                break;
            }
            for (size_t i = 0; i < mReferenceValues.size(); ++i)
            {
                if (mReferenceValues[i] != mNeutral)
                {
                    // Ten pixels up at h = 100 is a factor of 1.1, so 0.5 becomes 0.55. The
                    // reference is kept unclamped and just the written value is limited, so bars
                    // pushed past the top keep their proportions when the drag turns back.
                    mReferenceValues[i] = ((previous - y) / h + 1.0f) * mReferenceValues[i];
                    SetBarValue(static_cast<int32_t>(i),
                                std::clamp(mReferenceValues[i], 0.0f, 1.0f));
                }
            }
            break;
        }
        default:
            return;
    }
    repaint();
}

bool Histogram::ReactsToMouse() const
{
    return !IsDisabledForEvents() || GetReactToMouseWhenDisabled();
}

void Histogram::mouseMove(const juce::MouseEvent& event)
{
    GuardCallback("mouseMove",
                  [this, &event]
                  {
                      SmartComponent::mouseMove(event);
                      // Not gated by ReactsToMouse, so the tooltip text follows the pointer on a
                      // disabled histogram too.
                      UpdateTooltip(event.x);
                  });
}

void Histogram::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!ReactsToMouse())
                      {
                          return;
                      }
                      // mPressed and the down position must be set before ApplyTool:
                      // BeginGestureOnce opens no edit without the first, and the tools measure
                      // from the second.
                      mPressed = true;
                      const BarPosition down = PixelToBar(event.x, event.y);
                      mDownBar = down.mBar;
                      mDownValue = down.mValue;
                      ApplyTool(event);
                  });
}

void Histogram::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      if (!ReactsToMouse())
                      {
                          return;
                      }
                      // Set before ApplyTool so the scale tool treats this event as movement and
                      // not as its starting point.
                      mDragged = true;
                      if (mPressed)
                      {
                          ApplyTool(event);
                      }
                  });
}

void Histogram::mouseUp(const juce::MouseEvent& /*event*/)
{
    GuardCallback("mouseUp",
                  [this]
                  {
                      // There is no ReactsToMouse test here: a histogram disabled in mid-drag
                      // still has to close its edits.
                      mPressed = false;
                      mDragged = false;
                      mDownBar = -1;
                      mCurrentBar = -1;
                      EndGestures();
                  });
}

void Histogram::mouseDoubleClick(const juce::MouseEvent& event)
{
    GuardCallback("mouseDoubleClick",
                  [this, &event]
                  {
                      if (!ReactsToMouse())
                      {
                          return;
                      }
                      const BarPosition position = PixelToBar(event.x, event.y);
                      if (position.mBar < 0)
                      {
                          return;
                      }
                      const int32_t id = mBarParams[static_cast<size_t>(position.mBar)];
                      // The default goes to the parameter as it is, past restriction and shift;
                      // mValues is left to UpdateViewFromModel.
                      SetValue(id, GetController(id).GetDefaultValue(), true);
                  });
}

// Writes the heights directly, without SetBarValue, so restriction, shift and item rotation do not
// apply, and no edit is opened.
void Histogram::SendAllValues()
{
    for (size_t i = 0; i < mBarParams.size(); ++i)
    {
        SetValue(mBarParams[i], mValues[i], true);
    }
    repaint();
}

void Histogram::Reset()
{
    std::fill(mValues.begin(), mValues.end(), 0.0f);
    SendAllValues();
}

void Histogram::SineHarmonics()
{
    std::fill(mValues.begin(), mValues.end(), 0.0f);
    if (!mValues.empty())
    {
        mValues[0] = 1.0f;
    }
    SendAllValues();
}

void Histogram::SawtoothHarmonics()
{
    for (size_t i = 0; i < mValues.size(); ++i)
    {
        // Harmonic n gets 1 / n: 1, 0.5, 0.333 and so on.
        mValues[i] = 1.0f / static_cast<float>(i + 1);
    }
    SendAllValues();
}

void Histogram::TriangleHarmonics()
{
    for (size_t i = 0; i < mValues.size(); ++i)
    {
        const double n = static_cast<double>(i + 1);
        // An odd index is an even harmonic and gets 0; the others get 1 / n², so the third is 1 /
        // 9 = 0.111.
        mValues[i] = i % 2 != 0 ? 0.0f : 1.0f / static_cast<float>(n * n);
    }
    SendAllValues();
}

void Histogram::SquareHarmonics()
{
    for (size_t i = 0; i < mValues.size(); ++i)
    {
        // The same odd harmonics as the triangle, but falling as 1 / n: the third is 0.333.
        mValues[i] = i % 2 != 0 ? 0.0f : 1.0f / static_cast<float>(i + 1);
    }
    SendAllValues();
}

void Histogram::TrianglePhases()
{
    for (size_t i = 0; i < mValues.size(); ++i)
    {
        // i % 4 == 2 picks harmonics 3, 7, 11 and so on, the ones with a negative sign in the
        // triangle's sine series.
        mValues[i] = i % 4 == 2 ? 0.5f : 0.0f;
    }
    SendAllValues();
}

void Histogram::Animate()
{
    // During a run mValues holds half-grown bars; copying them would turn a frame into the new
    // targets.
    if (isTimerRunning())
    {
        return;
    }
    mTargets = mValues;
    std::fill(mValues.begin(), mValues.end(), mNeutral);
    mAnimationStep = 0;
    startTimer(kAnimationPeriodMs);
    Emit(&mAnimationTriggered);
    repaint();
}

void Histogram::timerCallback()
{
    const float t = static_cast<float>(mAnimationStep) / static_cast<float>(kAnimationSteps);
    // A quartic ease in and out that meets at the middle: step 2 gives 8 * 0.2^4 = 0.0128, step 5
    // gives 0.5 and step 10 exactly 1. Heights are computed from the step, not from the last
    // frame, so setting the step to 0 restarts the motion.
    const float b = t < 0.5f ? 8.0f * t * t * t * t
                             : 1.0f - 8.0f * (t - 1.0f) * (t - 1.0f) * (t - 1.0f) * (t - 1.0f);
    bool testing = true;
    bool allArrived = true;
    for (size_t i = 0; i < mValues.size(); ++i)
    {
        const float target = mTargets[i];
        bool arrived = false;
        if (mSigned && target < 0.5f)
        {
            // Moves down from neutral and stops at the target. For target 0.2, step 4 gives about
            // 0.34, and step 5 gives 0.1, held at 0.2.
            mValues[i] = std::max(mNeutral - (1.0f - target) * b, target);
            arrived = mValues[i] <= target;
        }
        else
        {
            // Unsigned bars arrive when b reaches 1. Signed ones start at 0.5 and arrive sooner:
            // 0.8 is passed at step 5, where 0.4 + 0.5 = 0.9.
            mValues[i] = std::min(target * b + mNeutral, target);
            arrived = mValues[i] >= target;
        }
        // One late bar settles that the run goes on, but the loop continues because the remaining
        // bars still have to move.
        if (testing && !arrived)
        {
            allArrived = false;
            testing = false;
        }
    }
    if (allArrived)
    {
        mValues = mTargets;
        stopTimer();
    }
    ++mAnimationStep;
    repaint();
}

void Histogram::UpdateViewFromModel(int32_t id)
{
    const auto found = std::find(mBarParams.begin(), mBarParams.end(), id);
    if (found == mBarParams.end())
    {
        return;
    }
    const auto index = static_cast<size_t>(found - mBarParams.begin());
    DeclarativeUI::IParameterController& controller = GetController(id);
    float v = controller.GetValue();
    if (mShift != 0.0f)
    {
        if (controller.IsDiscrete())
        {
            const int32_t c = controller.GetValueCount();
            const int32_t k = ItemOf(v, c);
            // The same half turn as in SetBarValue: of 4 items, item 0 shows at 2 / 3.
            v = c <= 1 ? 0.0f : static_cast<float>((k + c / 2) % c) / static_cast<float>(c - 1);
        }
        else
        {
            v = Wrap(mShift + v);
            // As in SetBarValue, a bar that stood above neutral reads the ambiguous 0 as the top.
            if (v == 0.0f && mValues[index] > mNeutral)
            {
                v = 1.0f;
            }
        }
    }
    // During a run the new value becomes the target and the ease restarts, since the next frame
    // would overwrite a height set directly.
    if (isTimerRunning())
    {
        mTargets[index] = v;
        mAnimationStep = 0;
    }
    else
    {
        mValues[index] = v;
    }
    repaint();
}

void Histogram::PaintSmartComponent(juce::Graphics& g)
{
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    g.fillAll(GetBackground().GetColour());
    if (mBarCount <= 0)
    {
        return;
    }
    const juce::Colour foreground = GetForeground().GetColour();
    // 320 pixels for 16 bars give a pitch of 20 and a width of 18; the start one pixel in leaves a
    // gap on both sides. A pitch below 3 leaves no width.
    const float pitch = static_cast<float>(w) / static_cast<float>(mBarCount);
    const auto barWidth = static_cast<int32_t>(pitch - 2.0f);
    for (int32_t i = 0; i < mBarCount; ++i)
    {
        const auto x = static_cast<int32_t>(std::lround(static_cast<float>(i) * pitch)) + 1;
        // A model value outside 0 .. 1 is drawn at the nearest end (never a pixel count out
        // of the int range).
        const float shown = mValues[static_cast<size_t>(i)];
        // NaN fails the comparison and is drawn as 0.
        const float v = shown >= 0.0f ? std::min(shown, 1.0f) : 0.0f;
        int32_t top = 0;
        int32_t height = 0;
        bool up = true;
        if (!mSigned)
        {
            top = std::max(0, static_cast<int32_t>((1.0f - v) * static_cast<float>(h)));
            height = h - top;
        }
        else if (v >= 0.5f)
        {
            // c is negative or 0. At h = 100, v = 0.75 gives c = -25, so the bar starts at 26 and
            // is 25 high; v = 0.5 gives height 0.
            const auto c = static_cast<int32_t>((v - 1.0f) * static_cast<float>(h));
            top = 1 - c;
            height = h / 2 + c;
        }
        else
        {
            top = h / 2;
            // Hangs from the middle: at h = 100, v = 0.25 runs from 50 down to 75.
            height = static_cast<int32_t>((0.5f - v) * static_cast<float>(h));
            up = false;
        }
        if (!mFeedbackMode)
        {
            g.setColour(foreground.withAlpha(kTrackAlpha));
            g.fillRect(x, 0, barWidth, h);
        }
        if (height == 0)
        {
            // A bar without height gets neither a fill nor a marker; its track is already drawn.
            continue;
        }
        g.setColour(IsRestricted(i) ? foreground.withAlpha(kRestrictedAlpha) : foreground);
        if (!mFeedbackMode)
        {
            g.fillRect(x, top, barWidth, height);
        }
        else if (up)
        {
            // The marker sits just beyond the bar's end, above one that rises and below one that
            // hangs.
            g.fillRect(x, top - kMarkerHeight, barWidth, kMarkerHeight);
        }
        else
        {
            g.fillRect(x, top + height, barWidth, kMarkerHeight);
        }
    }
    if (!mFeedbackMode && w > 0)
    {
        // The base line is drawn last so it stays on top of the bars.
        const int32_t y = mSigned ? static_cast<int32_t>(static_cast<float>(h) * 0.5f) : h - 1;
        g.setColour(foreground);
        g.fillRect(0, y, w, 1);
    }
}
} // namespace Kestavo::JuceKestavoLib
