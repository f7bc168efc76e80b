/*
 * Gives the lo-fi screen's tests a model holding its parameters and the means to build and drive a
 * screen. The markup grows from the inside out: Params lists the streams and parameters, Element
 * wraps them in a 500 by 200 screen titled "L", and BuildLoFi builds that and returns the typed
 * screen. A test then changes a value in the model before it calls UpdateViewFromModel, which
 * passes on nothing but the id.
 */
#pragma once

#include "ScreenBuildFixture.h"
#include "widgets/screens/LoFiFilterScreen.h"

#include <string>

namespace Kestavo::ScreensTest
{
/**
 * The screens' fixture with the lo-fi effect's parameters on the test model: "FREQ" (60, plain
 * value 8000 Hz, so a Nyquist frequency of 4000 Hz), "FREQCONT" (61, 0.5), "JITTER" (62, 0.5),
 * "PREON" (63), "PREFREQ" (64), "POSTON" (65), "POSTFREQ" (66), all at 0 unless said. The input
 * and output streams are STREAM and STREAM2.
 */
class LoFiFilterScreenFixture : public ScreenBuildFixture
{
protected:
    static constexpr int32_t kFreq = 60;
    static constexpr int32_t kFreqCont = 61;
    static constexpr int32_t kJitter = 62;
    static constexpr int32_t kPreOn = 63;
    static constexpr int32_t kPreFreq = 64;
    static constexpr int32_t kPostOn = 65;
    static constexpr int32_t kPostFreq = 66;

    LoFiFilterScreenFixture()
    {
        // Filling the model tells no screen: a newly built one keeps its default Nyquist frequency
        // until an update for this id is sent, even if the value is still 8000.
        mModel.AddParameter(kFreq, "FREQ").mPlainValue = 8000.0f;
        mModel.AddParameter(kFreqCont, "FREQCONT").mValue = 0.5f;
        mModel.AddParameter(kJitter, "JITTER").mValue = 0.5f;
        mModel.AddParameter(kPreOn, "PREON");
        mModel.AddParameter(kPreFreq, "PREFREQ");
        mModel.AddParameter(kPostOn, "POSTON");
        mModel.AddParameter(kPostFreq, "POSTFREQ");
    }

    /** The element's parameter list, without the titles named in `without`. */
    static std::string Params(const std::string& without = "")
    {
        const char* rows[][2] = {{"audio-input", "STREAM"},
                                 {"audio-output", "STREAM2"},
                                 {"freq", "FREQ"},
                                 {"freq-cont", "FREQCONT"},
                                 {"jitter", "JITTER"},
                                 {"pre-filter-on", "PREON"},
                                 {"pre-filter-freq", "PREFREQ"},
                                 {"post-filter-on", "POSTON"},
                                 {"post-filter-freq", "POSTFREQ"}};
        std::string text;
        for (const auto& row : rows)
        {
            // A title to leave out needs a bar on both sides, and neighbours may share one, as in
            // "|freq|jitter|". Without the bars, leaving out "freq-cont" would drop "freq" as
            // well, since the one contains the other.
            if (without.find(std::string("|") + row[0] + "|") == std::string::npos)
            {
                text += std::string(R"(<multiple_params title=")") + row[0] + R"(" param=")" +
                        row[1] + R"("/>)";
            }
        }
        return text;
    }

    static std::string Element(const std::string& attributes, const std::string& params = Params())
    {
        return R"(<filterscreen_lofi title="L" x="0" y="0" w="500" h="200" )"
               R"(min-frequency="20" max-frequency="20000" )" +
               attributes + ">" + params + "</filterscreen_lofi>";
    }

    JuceKestavoLib::LoFiFilterScreen& BuildLoFi(const std::string& attributes = "")
    {
        Build(Element(attributes));
        auto* screen = dynamic_cast<JuceKestavoLib::LoFiFilterScreen*>(mBuilder->Find("L"));
        if (screen == nullptr)
        {
            throw std::runtime_error("no filterscreen_lofi");
        }
        return *screen;
    }

    /** Sets a parameter's normalized value and tells the screen. */
    void Set(JuceKestavoLib::LoFiFilterScreen& screen, int32_t id, float value)
    {
        mModel.Parameter(id).mValue = value;
        screen.UpdateViewFromModel(id);
    }

    // Unlike Set, this writes the plain value in Hz and leaves the normalized one alone. The
    // screen halves it, so 12000 gives a Nyquist frequency of 6000.
    void SetPlainFreq(JuceKestavoLib::LoFiFilterScreen& screen, float hz)
    {
        mModel.Parameter(kFreq).mPlainValue = hz;
        screen.UpdateViewFromModel(kFreq);
    }

    // The event counts as a drag as soon as the two positions differ. Both of its times are the
    // same instant, so it carries no press duration.
    static juce::MouseEvent EventOn(juce::Component& component, juce::Point<float> at,
                                    juce::Point<float> down)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &component, &component, now, down, now, 1, at != down);
    }
};
} // namespace Kestavo::ScreensTest
