/*
 * Registers on the test model the parameters each EQ spectrum mode works on, then builds an
 * eq_spectrum widget from XML bound to them. The short names given to the model in the constructor
 * are the ones the XML snippets repeat in their param attributes, so the two must change together.
 * A test may set values before building, takes the widget from one of the Build helpers, and then
 * feeds it curves or mouse events through the remaining helpers. The model stores normalized
 * values, while tests mostly speak in Hz and dB, so conversion goes through each parameter's own
 * range.
 */
#pragma once

#include "ScreenBuildFixture.h"
#include "math/mapping/ValueRange.h"
#include "widgets/screens/EQSpectrum.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
/**
 * The screens' fixture with the band parameters of every EQ spectrum mode on the test model:
 * force EQ (ids 20 .. 28, "Edited_Band" 29 with three items), force filter (30 .. 33,
 * "Edited_Band" 34 with two items), the simple mode (40 high-pass, 41 low-pass) and the feedback
 * mode (curves 50 and 51, data; the width 52 over 0 .. 2000). Frequencies run over 20 Hz .. 20
 * kHz on an exponential curve, gains over -24 .. +24 dB, curves and Q over 0 .. 1.
 */
class EQSpectrumFixture : public ScreenBuildFixture
{
protected:
    // Force EQ.
    static constexpr int32_t kLowShelfFrequency = 20;
    static constexpr int32_t kLowShelfGain = 21;
    static constexpr int32_t kLowShelfCurve = 22;
    static constexpr int32_t kBellFrequency = 23;
    static constexpr int32_t kBellGain = 24;
    static constexpr int32_t kBellQ = 25;
    static constexpr int32_t kHighShelfFrequency = 26;
    static constexpr int32_t kHighShelfGain = 27;
    static constexpr int32_t kHighShelfCurve = 28;
    static constexpr int32_t kEqEditedBand = 29;
    // Force filter.
    static constexpr int32_t kLowPassFrequency = 30;
    static constexpr int32_t kLowPassResonance = 31;
    static constexpr int32_t kHighPassFrequency = 32;
    static constexpr int32_t kHighPassResonance = 33;
    static constexpr int32_t kFilterEditedBand = 34;
    // Simple mode.
    static constexpr int32_t kSimpleHighPass = 40;
    static constexpr int32_t kSimpleLowPass = 41;
    // Feedback mode.
    static constexpr int32_t kCurve1 = 50;
    static constexpr int32_t kCurve2 = 51;
    static constexpr int32_t kWidthParam = 52;

    EQSpectrumFixture()
    {
        const auto frequency = [&](int32_t id, const char* name, float hz)
        {
            TestSupport::TestParameter& parameter = mModel.AddParameter(id, name);
            // The last argument is the natural log of the ratio of the ends, 20000 / 20 = 1000, so
            // it has to follow when either end changes.
            parameter.mRange = MappingTools::ValueRange(20.0f, 20000.0f, 4, std::log(1000.0f));
            parameter.mUnit = "Hz";
            // Needs the range set just above, because the conversion from Hz goes through it.
            parameter.mValue = parameter.mRange.ToNormalized(hz);
            parameter.mDefault = parameter.mValue;
        };
        const auto gain = [&](int32_t id, const char* name)
        {
            TestSupport::TestParameter& parameter = mModel.AddParameter(id, name);
            parameter.mRange = MappingTools::ValueRange(-24.0f, 24.0f, 1, 0.0f);
            parameter.mUnit = "dB";
            // The middle of the symmetric range: -24 + 0.5 * 48 = 0 dB, so each EQ band starts
            // without boost or cut.
            parameter.mValue = 0.5f;
            parameter.mDefault = 0.5f;
        };
        // The value is stored as given, without conversion, since these parameters already run
        // over 0 .. 1.
        const auto unit = [&](int32_t id, const char* name, float value)
        {
            TestSupport::TestParameter& parameter = mModel.AddParameter(id, name);
            parameter.mValue = value;
            parameter.mDefault = value;
        };
        frequency(kLowShelfFrequency, "LSF", 100.0f);
        gain(kLowShelfGain, "LSG");
        unit(kLowShelfCurve, "LSC", 0.0f);
        frequency(kBellFrequency, "BF", 1000.0f);
        gain(kBellGain, "BG");
        unit(kBellQ, "BQ", 0.5f);
        frequency(kHighShelfFrequency, "HSF", 8000.0f);
        gain(kHighShelfGain, "HSG");
        unit(kHighShelfCurve, "HSC", 0.0f);
        // The item order matches the band indices the tests use: 0 is the low shelf, 1 the bell, 2
        // the high shelf.
        mModel.AddParameter(kEqEditedBand, "EQBAND").mItems = {"Low", "Bell", "High"};

        // Low-pass at the top of the range and high-pass at the bottom, both without resonance:
        // the force filter starts as a flat line at 0 dB, which the drawing test relies on.
        frequency(kLowPassFrequency, "LPF", 20000.0f);
        unit(kLowPassResonance, "LPR", 0.0f);
        frequency(kHighPassFrequency, "HPF", 20.0f);
        unit(kHighPassResonance, "HPR", 0.0f);
        mModel.AddParameter(kFilterEditedBand, "FBAND").mItems = {"LP", "HP"};

        // Here the high-pass is band 0 and the low-pass band 1, the reverse of the force filter's
        // item order.
        frequency(kSimpleHighPass, "SHP", 120.0f);
        frequency(kSimpleLowPass, "SLP", 5000.0f);

        // The curves get no range or value here; their contents reach the widget as bytes through
        // SendCurve.
        for (const int32_t id : {kCurve1, kCurve2})
        {
            TestSupport::TestParameter& parameter =
                mModel.AddParameter(id, id == kCurve1 ? "CURVE1" : "CURVE2");
            parameter.mIsData = true;
        }
        mModel.AddParameter(kWidthParam, "WIDTH").mRange =
            MappingTools::ValueRange(0.0f, 2000.0f, 1, 0.0f);
    }

public:
    static constexpr const char* kForceEqParams =
        R"(<multiple_params title="Spectrum Stream 1" param="STREAM"/>
           <multiple_params title="Low Shelf Frequency" param="LSF"/>
           <multiple_params title="Low Shelf Gain" param="LSG"/>
           <multiple_params title="Low Shelf Curve" param="LSC"/>
           <multiple_params title="Bell Frequency" param="BF"/>
           <multiple_params title="Bell Gain" param="BG"/>
           <multiple_params title="Bell Q" param="BQ"/>
           <multiple_params title="High Shelf Frequency" param="HSF"/>
           <multiple_params title="High Shelf Gain" param="HSG"/>
           <multiple_params title="High Shelf Curve" param="HSC"/>
           <multiple_params title="Edited_Band" param="EQBAND"/>)";

    static constexpr const char* kForceFilterParams =
        R"(<multiple_params title="Spectrum Stream 1" param="STREAM"/>
           <multiple_params title="Low Pass Frequency" param="LPF"/>
           <multiple_params title="Low Pass Resonance" param="LPR"/>
           <multiple_params title="High Pass Frequency" param="HPF"/>
           <multiple_params title="High Pass Resonance" param="HPR"/>
           <multiple_params title="Edited_Band" param="FBAND"/>)";

    static constexpr const char* kSimpleParams =
        R"(<multiple_params title="Spectrum Stream 1" param="STREAM"/>
           <multiple_params title="High Pass Frequency" param="SHP"/>
           <multiple_params title="Low Pass Frequency" param="SLP"/>)";

    static constexpr const char* kFeedbackParams =
        R"(<multiple_params param="STREAM"/><multiple_params param="CURVE1"/>
           <multiple_params param="CURVE2"/><multiple_params param="WIDTH"/>)";

    /** An "eq_spectrum" "EQ" over the whole root, 20 Hz .. 20 kHz, with the type's attributes
        and parameters. */
    static std::string EqXml(const std::string& type, const std::string& attributes,
                             const std::string& params)
    {
        // The type is closed with a quote and a space, so the attributes can start at once without
        // a leading space. Nothing is escaped, and an attribute already written here must not be
        // passed again, as XML allows each name once per element.
        return R"(<eq_spectrum title="EQ" x="0" y="0" w="500" h="200" nb-spectrum-streams="1" )"
               R"(min-frequency="20" max-frequency="20000" filter-curve-type=")" +
               type + "\" " + attributes + ">" + params + "</eq_spectrum>";
    }

protected:
    JuceKestavoLib::EQSpectrum& BuildEq(const std::string& type, const std::string& attributes,
                                        const std::string& params)
    {
        Build(EqXml(type, attributes, params));
        // The lookup uses the title written by EqXml. A missing component and one of another type
        // both give a null pointer here, so both end in the exception below.
        auto* eq = dynamic_cast<JuceKestavoLib::EQSpectrum*>(mBuilder->Find("EQ"));
        if (eq == nullptr)
        {
            throw std::runtime_error("no eq_spectrum");
        }
        return *eq;
    }

    JuceKestavoLib::EQSpectrum& BuildForceEq(const std::string& attributes = "")
    {
        // The space before the closing parenthesis of the literal separates this attribute from
        // the caller's.
        return BuildEq("force-eq", R"(edited-band-param="1" )" + attributes, kForceEqParams);
    }

    JuceKestavoLib::EQSpectrum& BuildForceFilter(const std::string& attributes = "")
    {
        return BuildEq("force-filter", R"(edited-band-param="1" )" + attributes,
                       kForceFilterParams);
    }

    JuceKestavoLib::EQSpectrum& BuildSimple(const std::string& attributes = "")
    {
        return BuildEq("simple-hp-lp", attributes, kSimpleParams);
    }

    JuceKestavoLib::EQSpectrum& BuildFeedback(const std::string& attributes = "")
    {
        // The count of 2 matches the two curve parameters in kFeedbackParams.
        return BuildEq("feedback", R"(nb-filter-feedbacks="2" )" + attributes, kFeedbackParams);
    }

    // Reads the model, not the widget. The id must belong to a registered parameter, because the
    // pointer is used without a check.
    float Plain(int32_t id) const
    {
        const TestSupport::TestParameter* parameter = mModel.FindParameter(id);
        return parameter->mRange.FromNormalized(parameter->mValue);
    }

    // Changes only the model: 12 dB on a gain is stored as (12 + 24) / 48 = 0.75. A widget that is
    // already built has to be told separately, for instance with UpdateViewFromModel, before its
    // response is computed again.
    void SetPlain(int32_t id, float plain)
    {
        TestSupport::TestParameter& parameter = mModel.Parameter(id);
        parameter.mValue = parameter.mRange.ToNormalized(plain);
    }

    /** The curve's values as the engine sends them: floats, bytes in memory order. */
    void SendCurve(JuceKestavoLib::EQSpectrum& eq, int32_t id, const std::vector<float>& values)
    {
        // Four bytes per float, so one value per pixel of the 500-pixel widget makes 2000 bytes.
        std::vector<uint8_t> bytes(values.size() * sizeof(float));
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!values.empty())
        {
            std::memcpy(bytes.data(), values.data(), bytes.size());
        }
        eq.SetValueFromData(id, bytes.data(), bytes.size(), true);
    }

    /** A mouse event on the component at a point (component coordinates). */
    static juce::MouseEvent
    EventOn(juce::Component& component, juce::Point<float> at, juce::Point<float> down,
            juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        // One time serves as both the event time and the press time, so the event reports no time
        // held down. The final argument marks a drag whenever the two points differ. For a hover,
        // pass empty modifiers, since the default has the left button pressed.
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, down, now,
                                clicks, at != down);
    }

    /** Where the band point lies in component coordinates (y downwards). */
    static juce::Point<float> PointOnScreen(const JuceKestavoLib::EQSpectrum& eq, int32_t band)
    {
        const JuceKestavoLib::GLPoint point = eq.GetBandPoint(band);
        // Band points measure y upwards from the bottom edge: at a height of 200, a y of 160
        // becomes row 40. Take the point again after a value or the size changes.
        return {point.x, static_cast<float>(eq.getHeight()) - point.y};
    }
};
} // namespace Kestavo::ScreensTest
