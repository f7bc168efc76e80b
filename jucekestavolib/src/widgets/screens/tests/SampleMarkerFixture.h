/*
 * Builds a sample marker from GUI XML on a test model and moves it by parameter changes or by
 * mouse events made in code. Tests first write start values into mModel, then call BuildMarker,
 * which builds the XML, finds the marker by its title and loads those values into it. After that
 * SetParam acts through the marker's controllers and Drag through its mouse handlers, and Value
 * reads back what reached the model.
 */
#pragma once

#include "ScreenBuildFixture.h"
#include "SignalRecorder.h"
#include "widgets/screens/SampleMarker.h"
#include "widgets/screens/SampleMarkerTestAccess.h"

#include <string>

namespace Kestavo::ScreensTest
{
/**
 * A sample marker "M" over the whole 500 x 200 root with the seven role parameters: "SS" (20),
 * "SE" (21), "LS" (22), "LE" (23), "LA" (24), "TUNE" (25) and "FB" (26).
 */
class SampleMarkerFixture : public ScreenBuildFixture
{
protected:
    static constexpr int32_t kSS = 20;
    static constexpr int32_t kSE = 21;
    static constexpr int32_t kLS = 22;
    static constexpr int32_t kLE = 23;
    static constexpr int32_t kLA = 24;
    static constexpr int32_t kTune = 25;
    static constexpr int32_t kFB = 26;

    SampleMarkerFixture()
    {
        const char* names[] = {"SS", "SE", "LS", "LE", "LA", "TUNE", "FB"};
        for (int32_t i = 0; i < 7; ++i)
        {
            // The ids run on from kSS without a gap, so the order of names must match the
            // constants: i = 3 gives id 23, which is kLE and "LE".
            mModel.AddParameter(kSS + i, names[i]);
        }
        mModel.Parameter(kSE).mValue = 1.0f;
        mModel.Parameter(kLE).mValue = 1.0f;
    }

    static std::string Entries(bool withTune = true)
    {
        std::string entries;
        const char* roles[] = {"Sample Start", "Sample End",    "Loop Start", "Loop End",
                               "Loop Active",  "Tune Position", "Feedback"};
        const char* names[] = {"SS", "SE", "LS", "LE", "LA", "TUNE", "FB"};
        for (int i = 0; i < 7; ++i)
        {
            // Index 5 is the "Tune Position" entry in both arrays.
            if (i == 5 && !withTune)
            {
                continue;
            }
            entries += std::string(R"(<multiple_params title=")") + roles[i] + R"(" param=")" +
                       names[i] + R"("/>)";
        }
        return entries;
    }

    JuceKestavoLib::SampleMarker& BuildMarker(const std::string& attributes = {},
                                              const std::string& entries = Entries())
    {
        Build(R"(<samplemarker title="M" x="0" y="0" w="500" h="200" )" + attributes + ">" +
              entries + "</samplemarker>");
        auto* marker = dynamic_cast<JuceKestavoLib::SampleMarker*>(mBuilder->Find("M"));
        if (marker == nullptr)
        {
            // The method returns a reference, so a failed lookup can't be handed back as null; the
            // exception ends the test instead.
            throw std::runtime_error("no sample marker");
        }
        marker->UpdateViewFromModel(-1);
        return *marker;
    }

    /** The parameter's value set by the engine or host: notified to the marker. */
    static void SetParam(JuceKestavoLib::SampleMarker& marker, int32_t id, float value)
    {
        marker.GetController(id).SetValue(value, true);
    }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    // The event holds no buttons or modifier keys, and its mouse-down point equals its position,
    // so it carries no drag distance.
    static juce::MouseEvent MouseAt(juce::Component& component, float x, float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1,
            false);
    }

    /** Hovers the marker's line at its height band, then drags to x. */
    static void Drag(JuceKestavoLib::SampleMarker& marker, int32_t which, float toX)
    {
        const float x =
            marker.ScreenX(JuceKestavoLib::SampleMarkerTestAccess::GetPosition(marker, which));
        const float y = which < 2 ? 40.0f : 160.0f;
        marker.mouseMove(MouseAt(marker, x, y));
        // The drag moves the marker that the hover made active. A failed ASSERT leaves Drag but
        // not the calling test, which runs on with the marker unmoved.
        ASSERT_EQ(JuceKestavoLib::SampleMarkerTestAccess::GetActiveMarker(marker), which);
        marker.mouseDrag(MouseAt(marker, toX, y));
    }
};
} // namespace Kestavo::ScreensTest
