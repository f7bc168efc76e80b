#pragma once

#include <array>

namespace Kestavo::MappingTools
{
/** One piece of the meter curve: above `mGain` (linear, exclusive) the position is
    mSlope * log10(gain) + mOffset, up to the next piece's gain. */
struct VuMeterCurvePiece
{
    float mGain;
    float mSlope;
    float mOffset;
};

/**
 * The meter's level-to-position pieces, loudest first: piecewise linear in decibels, position 1
 * at 0 dB, 0.5 at -20 dB, 0.3 at -30, 0.15 at -40, 0.075 at -50, 0.05 at -60 and 0 at or below
 * -70 dB. The meter widgets (VuMeterCurve) and the value curve VuMeterMapping share it.
 */
inline constexpr std::array<VuMeterCurvePiece, 6> kVuMeterCurvePieces{{
    {0.1f, 0.5f, 1.0f},
    {0.031622775f, 0.4f, 0.9f},
    {0.01f, 0.3f, 0.75f},
    {0.0031622776f, 0.15f, 0.45f},
    {0.001f, 0.05f, 0.2f},
    {0.00031622776f, 0.1f, 0.35f},
}};

/** The position of a linear gain whose log10 the caller already has; 0 at or below the last
    piece. Comparisons are strict and in single precision. @thread any */
inline float VuMeterCurvePosition(float gain, float decade)
{
    for (const VuMeterCurvePiece& piece : kVuMeterCurvePieces)
    {
        if (gain > piece.mGain)
        {
            return piece.mSlope * decade + piece.mOffset;
        }
    }
    return 0.0f;
}

/** The meter position of a linear amplitude; not clamped (+6 dB gives about 1.15), 0 for 0 and
    for anything that is not above -70 dB. @thread any */
float VuMeterCurve(float x);
} // namespace Kestavo::MappingTools
