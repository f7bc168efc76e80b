#pragma once

#include "widgets/sliders/features/WithFader.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct ParamAttributes;
} // namespace DeclarativeUI

/**
 * A fader whose parameter the engine randomises: behind the thumb it draws the random range
 * (the fader's value plus or minus the random amount, in "rand-color") and a two-unit line at the
 * generated value (the value moved by the deviation, in "rand-fader-color"). The amount, the
 * deviation and the lock come from the entries titled "rand-amount", "deviation" and "rand-lock";
 * while locked, with an amount of 0 or without "rand-color" it paints as a plain fader.
 *
 * Values are normalized, in view orientation (1 - value on a reversed slider). The deviation is
 * in -1 .. 1, optionally shaped by a triangular distribution ("triangle-random") and scaled by
 * the amount ("scaled-rand-amount"). It adds no entry to the attribute table. @thread message
 */
class WithFaderRandom : public WithFader
{
public:
    /** Not in the attribute table, nor are the fader's entries. */
    static void AddAttributes(AttributeList& list) = delete;

    /** The fader's reading, then the random attributes and entries; registers
        "ShowRandomBackground" and takes the current amount, deviation and lock (an amount
        parameter's value replaces "rand-default-value"). Throws CException for the fader's
       refusals, a bad colour, or a "rand-default-value" that is not a finite number. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared,
                       const DeclarativeUI::ParamAttributes& params);
    /** Takes the amount, the deviation or the lock when id is theirs, and repaints. */
    void UpdateViewFromModel(int32_t id);
    /** The random range and the generated value's line, then the fader. */
    void Paint(juce::Graphics& g);

    /**
     * The offset that the triangular distribution on [-amount * value, amount * (1 - value)]
     * with its mode at 0 gives the deviation (-1 .. 1) at: its inverse distribution function at
     * (deviation + 1) / 2. 0 for an amount of 0 (the range is then empty).
     */
    static float TriangularOffset(float deviation, float amount, float value);
    /** The item value nearest below x of a discrete parameter of count items (> 0). */
    static float SnapToItem(float x, size_t count);

    float GetRandomAmount() const { return mRandAmount; }

    float GetDeviation() const { return mDeviation; }

    bool IsLocked() const { return mLocked; }

    bool IsTriangleRandom() const { return mTriangleRandom; }

    bool ShowsRandomBackground() const { return mShowRandomBackground; }

    bool IsScaledRandAmount() const { return mScaledRandAmount; }

    juce::Colour GetRandomColour() const { return juce::Colour(mRandColour); }

    juce::Colour GetRandomFaderColour() const { return juce::Colour(mRandFaderColour); }

    int32_t GetRandAmountEntry() const { return mRandAmountParamIndex; }

    int32_t GetDeviationEntry() const { return mDeviationParamIndex; }

    int32_t GetRandLockEntry() const { return mRandLockParamIndex; }

protected:
    WithFaderRandom() = default;
    ~WithFaderRandom() = default;

    /** The id of the entry (-1 for none). */
    int32_t EntryParamId(int32_t entry);
    /** Takes the amount, the deviation or the lock when id is theirs; false for another id. */
    bool ReadSideParameter(int32_t id);
    /** The deviation, through the triangle when it is on, for the painted value c. */
    float ShapedDeviation(float c) const;
    /** The painted parameter's item count when it is discrete, else 0. */
    size_t PaintedItemCount();
    /** "fader-size" at the slider's current height over its loaded one, times ratio. */
    float ThumbLength(float ratio);

private:
    ISlider& Slider() { return *GetSlider(); }

    int32_t mRandAmountParamIndex = -1;
    int32_t mDeviationParamIndex = -1;
    int32_t mRandLockParamIndex = -1;
    float mRandAmount = 0.0f;
    float mDeviation = 0.0f;
    bool mLocked = false;
    bool mTriangleRandom = false;
    bool mShowRandomBackground = true;
    bool mScaledRandAmount = true;
    /** 0: nothing random is drawn. */
    uint32_t mRandColour = 0x00000000u;
    uint32_t mRandFaderColour = 0x00000000u;
};
} // namespace Kestavo::JuceKestavoLib
