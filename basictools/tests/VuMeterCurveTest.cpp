/*
 * Pins the curve that turns a linear amplitude into a meter position. A table fixes its values, a
 * second test covers the floor and NaN, and a third compares it with VuMeterMapping, which answers
 * the same question from the other direction. A change to the curve therefore has to be made on
 * both sides.
 */
#include "math/mapping/VuMeterCurve.h"

#include "math/mapping/VuMeterMapping.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Kestavo::MappingTools::kVuMeterCurvePieces;
using Kestavo::MappingTools::VuMeterCurve;
using Kestavo::MappingTools::VuMeterMapping;

namespace
{
struct VuMeterCurveCase
{
    float mAmplitude;
    float mPosition;
};

class VuMeterCurveTable : public ::testing::TestWithParam<VuMeterCurveCase>
{
};

// With dB = 20 * log10(amplitude), 0.1 is -20 dB, 0.01 is -40 dB and 0.001 is -60 dB.
const VuMeterCurveCase kCurveCases[] = {
    {1.0f, 1.0f},
    {0.1f, 0.5f},
    {0.031622775f, 0.3f},
    {0.01f, 0.15f},
    {0.0031622776f, 0.075f},
    {0.001f, 0.05f},
    {0.00031622776f, 0.0f},
    {0.0001f, 0.0f},
    {0.0f, 0.0f},
    {-1.0f, 0.0f},
    // +6 dB: the curve is not clamped.
    {1.9952623f, 1.15f},
};
} // namespace

TEST_P(VuMeterCurveTable, GivesThePositionOfALevel)
{
    EXPECT_NEAR(VuMeterCurve(GetParam().mAmplitude), GetParam().mPosition, 1e-5f)
        << GetParam().mAmplitude;
}

INSTANTIATE_TEST_SUITE_P(Levels, VuMeterCurveTable, ::testing::ValuesIn(kCurveCases));

TEST(VuMeterCurve, NothingAtOrBelowTheFloorTakesALogarithm)
{
    // Exactly at -70 dB the level shows nothing; -65 dB is half way up the lowest piece.
    const float floor = kVuMeterCurvePieces.back().mGain;
    EXPECT_EQ(VuMeterCurve(floor), 0.0f);
    EXPECT_NEAR(VuMeterCurve(std::pow(10.0f, -65.0f / 20.0f)), 0.025f, 1e-6f);
    // NaN fails every ordered comparison, so a floor test written the wrong way round would let it
    // through to the logarithm.
    EXPECT_EQ(VuMeterCurve(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(VuMeterCurve, TheValueCurveGivesTheSamePositionsAtEveryPieceBoundary)
{
    // The value curve takes the level as y = -dB / 60 and answers 1 - position.
    const VuMeterMapping mapping;
    for (const auto& piece : kVuMeterCurvePieces)
    {
        // The neighbouring floats show a jump if the two curves disagree about a boundary.
        for (const float gain : {std::nextafter(piece.mGain, 0.0f), piece.mGain,
                                 std::nextafter(piece.mGain, 1.0f), piece.mGain * 1.5f})
        {
            // dB / 60 is log10(gain) / 3: a gain of 0.1 gives y = 1/3, for a position of 0.5.
            const float y = -std::log10(gain) / 3.0f;
            EXPECT_NEAR(1.0f - mapping.Unmap(y), VuMeterCurve(gain), 2e-5f) << gain;
        }
    }
    EXPECT_NEAR(1.0f - mapping.Unmap(0.0f), VuMeterCurve(1.0f), 1e-6f);
}
