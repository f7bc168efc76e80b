/*
 * Stocks the test model with the parameters that the comb, formant and cluster screens bind to,
 * and turns a tag with its attributes into a live screen. The constructor fills mModel before a
 * test body runs, because the XML handed to the build helpers names those parameters. BuildScreen
 * writes the element, has the base fixture build it and looks the result up by its title; the
 * three typed helpers forward to it with their own tag. ResponseAt and AllVerticesFinite then read
 * the finished screen, one recomputing its curve at chosen frequencies, the other scanning the
 * geometry it already holds.
 */
#pragma once

#include "FilterScreenFixture.h"
#include "widgets/screens/ClusterFilterScreen.h"
#include "widgets/screens/CombFilterScreen.h"
#include "widgets/screens/FormantFilterScreen.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
/**
 * The filter screens' fixture with the parameters of the comb, formant and cluster models:
 * "COMB_FREQ" (40) linear 0 .. 1000 Hz and "COMB_FREQ_CONT" (41) 0 .. 4000 Hz, "COMB_GAIN" (42)
 * 0 .. 1 and "COMB_GAIN_CONT" (43) 0 .. 0.5, "FEEDFWD" (44) with 3 items; "SHIFT" (45) and
 * "SHIFT_CONT" (46) linear 0 .. 4, "FQ" (47) and "FQ_CONT" (48) linear 0 .. 4, "VOWEL" (49)
 * linear 0 .. 10; "CL_MODE" (50) with 8 items, "SPREAD" (51) linear 0 .. 10, "NB" (52) with 7
 * items and "FC_LIN" (53) linear 0 .. 2000 Hz.
 */
class CombFormantClusterFixture : public FilterScreenFixture
{
protected:
    // The case tables of the tests write these ids as plain numbers, such as 40 for COMB_FREQ, so
    // a renumbering here has to be carried into those tables as well.
    static constexpr int32_t kCombFreq = 40;
    static constexpr int32_t kCombFreqCont = 41;
    static constexpr int32_t kCombGain = 42;
    static constexpr int32_t kCombGainCont = 43;
    static constexpr int32_t kFeedFwd = 44;
    static constexpr int32_t kShift = 45;
    static constexpr int32_t kShiftCont = 46;
    static constexpr int32_t kFq = 47;
    static constexpr int32_t kFqCont = 48;
    static constexpr int32_t kVowel = 49;
    static constexpr int32_t kClMode = 50;
    static constexpr int32_t kSpread = 51;
    static constexpr int32_t kNb = 52;
    static constexpr int32_t kFcLinear = 53;

    CombFormantClusterFixture()
    {
        // Tests set normalized values, and the linear range makes the real value easy to work out:
        // 0.5 of FC_LIN's 0 .. 2000 Hz is 1000 Hz, and 0.25 of SHIFT's 0 .. 4 is 1.
        const auto linear = [](float min, float max)
        { return MappingTools::ValueRange(min, max, 1, 1.0f); };
        mModel.AddParameter(kCombFreq, "COMB_FREQ").mRange = linear(0.0f, 1000.0f);
        mModel.AddParameter(kCombFreqCont, "COMB_FREQ_CONT").mRange = linear(0.0f, 4000.0f);
        mModel.AddParameter(kCombGain, "COMB_GAIN");
        mModel.AddParameter(kCombGainCont, "COMB_GAIN_CONT").mRange = linear(0.0f, 0.5f);
        // An item parameter is driven by a normalized value as well, so a test picks an item by a
        // value inside that item's share of 0 .. 1.
        Items(mModel.AddParameter(kFeedFwd, "FEEDFWD"), 3);
        mModel.AddParameter(kShift, "SHIFT").mRange = linear(0.0f, 4.0f);
        mModel.AddParameter(kShiftCont, "SHIFT_CONT").mRange = linear(0.0f, 4.0f);
        mModel.AddParameter(kFq, "FQ").mRange = linear(0.0f, 4.0f);
        mModel.AddParameter(kFqCont, "FQ_CONT").mRange = linear(0.0f, 4.0f);
        mModel.AddParameter(kVowel, "VOWEL").mRange = linear(0.0f, 10.0f);
        Items(mModel.AddParameter(kClMode, "CL_MODE"), 8);
        mModel.AddParameter(kSpread, "SPREAD").mRange = linear(0.0f, 10.0f);
        Items(mModel.AddParameter(kNb, "NB"), 7);
        mModel.AddParameter(kFcLinear, "FC_LIN").mRange = linear(0.0f, 2000.0f);
    }

    /** A screen of the tag, "F" over the whole root, built from its element. */
    template <class Screen>
    Screen& BuildScreen(const std::string& tag, const std::string& attributes,
                        const std::string& params = "", int width = 500, int height = 200)
    {
        // The raw strings open and close the attribute quotes around the two numbers: the piece
        // after the width ends one value and starts the next, and the escaped quote after the
        // height ends the last.
        Build("<" + tag + R"( title="F" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")" +
              std::to_string(height) + "\" " + attributes + ">" + params + "</" + tag + ">");
        // The cast gives null both when no component is titled F and when the one found has
        // another type, so the single check below covers both. It throws because gtest's ASSERT
        // macros cannot be used in a function that returns a value.
        auto* screen = dynamic_cast<Screen*>(mBuilder->Find("F"));
        if (screen == nullptr)
        {
            throw std::runtime_error("no " + tag);
        }
        return *screen;
    }

    JuceKestavoLib::CombFilterScreen& BuildComb(const std::string& attributes,
                                                const std::string& params)
    {
        return BuildScreen<JuceKestavoLib::CombFilterScreen>("filterscreen_comb", attributes,
                                                             params);
    }

    JuceKestavoLib::FormantFilterScreen& BuildFormant(const std::string& attributes,
                                                      const std::string& params)
    {
        return BuildScreen<JuceKestavoLib::FormantFilterScreen>("filterscreen_formant", attributes,
                                                                params);
    }

    JuceKestavoLib::ClusterFilterScreen& BuildCluster(const std::string& attributes,
                                                      const std::string& params)
    {
        return BuildScreen<JuceKestavoLib::ClusterFilterScreen>("filterscreen_cluster", attributes,
                                                                params);
    }

    /** The response at the frequencies given, as the screen computes it for its list. */
    static std::vector<float> ResponseAt(JuceKestavoLib::IFilterScreen& screen,
                                         const std::vector<float>& frequencies)
    {
        // Sized before the call, with one slot per frequency, because ComputeResponse writes its
        // results into this list.
        std::vector<float> values(frequencies.size(), 0.0f);
        screen.ComputeResponse(frequencies, values);
        return values;
    }

    /** Every vertex handed to the strip geometry and the fill is a finite number. */
    static ::testing::AssertionResult AllVerticesFinite(const JuceKestavoLib::IFilterScreen& screen)
    {
        // Walks pointers to the screen's own lists, so nothing is copied, and stops at the first
        // bad value. The reported index counts single floats in a list.
        for (const std::vector<float>* list :
             {&screen.GetLineStrip(), &screen.GetGlowStrip(), &screen.GetFillOutline()})
        {
            for (size_t i = 0; i < list->size(); ++i)
            {
                if (!std::isfinite((*list)[i]))
                {
                    return ::testing::AssertionFailure() << "vertex " << i << " is " << (*list)[i];
                }
            }
        }
        // The points are structs rather than flat floats, so both coordinates are tested; isfinite
        // rejects infinities as well as NaN.
        for (const JuceKestavoLib::GLPoint& p : screen.GetPoints())
        {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
            {
                return ::testing::AssertionFailure() << "a point is not finite";
            }
        }
        return ::testing::AssertionSuccess();
    }
};
} // namespace Kestavo::ScreensTest
