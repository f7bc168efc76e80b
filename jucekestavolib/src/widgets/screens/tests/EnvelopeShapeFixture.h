/*
 * Builds one shape screen per test from a GUI XML string and feeds it parameter values through the
 * test model. The constructor registers the three parameters first, so that the param names in the
 * XML have something to resolve to. Element writes the tag, BuildScreen builds it and returns the
 * screen found under the title "E", and SetType and SetShape then change a value in the model
 * before telling the screen. The drag tests use MouseAt to call the mouse handlers directly,
 * without a window.
 */
#pragma once

#include "ScreenBuildFixture.h"
#include "widgets/screens/EnvelopeShapeScreen.h"

#include <string>

namespace Kestavo::ScreensTest
{
/**
 * A grain or trance-gate screen "E" built from GUI XML on "TYPE" (40, discrete with nine items),
 * "SHAPE" (41) and "CONT" (42).
 */
class EnvelopeShapeFixture : public ScreenBuildFixture
{
protected:
    static constexpr int32_t kType = 40;
    static constexpr int32_t kShape = 41;
    static constexpr int32_t kCont = 42;
    static constexpr int32_t kTypeItems = 9;

    EnvelopeShapeFixture()
    {
        // The nine items share one text; only their number matters to these tests.
        mModel.AddParameter(kType, "TYPE").mItems.assign(kTypeItems, "shape");
        mModel.AddParameter(kShape, "SHAPE");
        mModel.AddParameter(kCont, "CONT");
    }

    static std::string Entries()
    {
        return R"(<multiple_params title="env-type" param="TYPE"/>)"
               R"(<multiple_params title="env-param" param="SHAPE"/>)"
               R"(<multiple_params title="env-param-cont" param="CONT"/>)";
    }

    static std::string Element(const std::string& tag, const std::string& attributes,
                               const std::string& entries = Entries(), int width = 406,
                               int height = 200)
    {
        // Attributes and entries are pasted in unescaped, so both must already be valid XML.
        return "<" + tag + R"( title="E" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")" +
               std::to_string(height) + R"(" )" + attributes + ">" + entries + "</" + tag + ">";
    }

    JuceKestavoLib::EnvelopeShapeScreen& BuildScreen(const std::string& tag,
                                                     const std::string& attributes = {},
                                                     const std::string& entries = Entries(),
                                                     int width = 406, int height = 200)
    {
        Build(Element(tag, attributes, entries, width, height));
        // A missing "E" and an "E" of another class both give null here and end in the exception.
        auto* screen = dynamic_cast<JuceKestavoLib::EnvelopeShapeScreen*>(mBuilder->Find("E"));
        if (screen == nullptr)
        {
            throw std::runtime_error("no shape screen");
        }
        return *screen;
    }

    /** The type parameter at item i of nine, as the host sets it. */
    void SetType(JuceKestavoLib::EnvelopeShapeScreen& screen, int item)
    {
        // Aims at the middle of the item's slot, so rounding cannot reach a neighbour: item 4
        // gives 4.5 / 9 = 0.5.
        mModel.Parameter(kType).mValue =
            (static_cast<float>(item) + 0.5f) / static_cast<float>(kTypeItems);
        screen.UpdateViewFromModel(kType);
    }

    void SetShape(JuceKestavoLib::EnvelopeShapeScreen& screen, float p)
    {
        mModel.Parameter(kShape).mValue = p;
        screen.UpdateViewFromModel(kShape);
    }

    static juce::MouseEvent MouseAt(juce::Component& component, float x, float y, float downX,
                                    float downY)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &component, &component, now, {downX, downY}, now,
            1, false);
    }
};
} // namespace Kestavo::ScreensTest
