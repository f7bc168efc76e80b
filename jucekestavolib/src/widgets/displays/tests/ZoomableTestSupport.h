#pragma once

#include "TestUiBuilder.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/displays/ZoomableHeader.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ZoomableTest
{
using JuceKestavoLib::ZoomableComponent;
using JuceKestavoLib::ZoomableHeader;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** The colours of the content's six stripes, 200 pixels wide each, left to right. */
inline const std::vector<juce::Colour> kStripes = {
    juce::Colour(0xFFE04040u), juce::Colour(0xFF40E040u), juce::Colour(0xFF4040E0u),
    juce::Colour(0xFFE0E040u), juce::Colour(0xFF40E0E0u), juce::Colour(0xFFE040E0u)};

/** A 1200 x 600 content of six coloured stripes named "Content". */
inline std::string StripedContent(int width = 1200, int height = 600)
{
    std::string xml = "<component title=\"Content\" x=\"0\" y=\"0\" w=\"" + std::to_string(width) +
                      "\" h=\"" + std::to_string(height) + "\">";
    for (size_t i = 0; i < kStripes.size(); ++i)
    {
        xml += "<component title=\"Stripe" + std::to_string(i) + "\" x=\"" +
               std::to_string(200 * i) + "\" y=\"0\" w=\"200\" h=\"" + std::to_string(height) +
               "\" bg-color=\"#" + kStripes[i].toDisplayString(true).toStdString() + "\"/>";
    }
    return xml + "</component>";
}

/** The root of the tests: records the wheel events that reach it. */
class WheelRecordingRoot : public SmartComponent
{
public:
    WheelRecordingRoot()
        : SmartComponent("Root")
    {
    }

    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override
    {
        mWheels.push_back(wheel);
        mWheelPositions.push_back(event.getPosition());
    }

    std::vector<juce::MouseWheelDetails> mWheels;
    std::vector<juce::Point<int>> mWheelPositions;
};

/**
 * A 400 x 300 zoomable "Z" at (0, 0) of a 600 x 400 root, built from GUI XML by the UI builder
 * with the display and basic widgets registered as the editor registers them.
 */
class ZoomableFixture : public ::testing::Test
{
protected:
    ZoomableFixture()
    {
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        Reset();
    }

    /** A new builder over an empty root, for a test that builds more than once. */
    void Reset()
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        JuceKestavoLib::RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
    }

    /** attributes: of the zoomable; inner: more children beside the striped content. */
    ZoomableComponent& Build(const std::string& attributes, const std::string& inner = {},
                             const std::string& content = StripedContent())
    {
        mBuilder->Build("<gui><zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" "
                        "attached_comp=\"Content\" " +
                        attributes + ">" + content + inner + "</zoomablecomponent></gui>");
        auto* zoomable = dynamic_cast<ZoomableComponent*>(mBuilder->Find("Z"));
        if (zoomable == nullptr)
        {
            throw std::runtime_error("no zoomable Z");
        }
        // The editor lays its components out once the GUI is loaded.
        zoomable->resized();
        return *zoomable;
    }

    SmartComponent& Content() { return *mBuilder->Find("Content"); }

    SmartComponent& Find(const std::string& name) { return *mBuilder->Find(name); }

    static void Pump(int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    /** Dispatches messages until the condition holds; false when it did not within the time
        (generous: a busy machine runs timers late, never early). */
    template <class Condition> static bool PumpUntil(Condition condition, int timeoutMs = 5000)
    {
        const juce::uint32 end =
            juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
            {
                return false;
            }
            Pump(10);
        }
        return true;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    WheelRecordingRoot mRoot;
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
};

/** A mouse event from the main source at (x, y) of the component, with modifiers. */
inline juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> at,
                                juce::ModifierKeys mods = {},
                                juce::Point<float> downAt = {-1.0f, -1.0f}, int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::Point<float> down = downAt.x < 0.0f ? at : downAt;
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), at, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, clicks,
        false);
}
} // namespace Kestavo::ZoomableTest
