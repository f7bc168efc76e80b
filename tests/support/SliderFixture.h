#pragma once

#include "DeclarativeUI/core/SShared.h"
#include "TestParameterController.h"
#include "XmlDocument.h"
#include "widgets/sliders/ISlider.h"

#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * A slider standing in for a composition: its composition hooks answer what the test sets, and
 * it records what it was asked ("Intercept 0 5", "Wheel 5", "Sensitivity 5", "Delta 0.2 0.5 5").
 * Unset answers are the slider base's.
 */
class StandInSlider : public JuceKestavoLib::ISlider
{
public:
    using ISlider::ISlider;

    bool InterceptMouseEvent(int32_t type, const juce::MouseEvent& event,
                             int32_t& paramId) override;
    bool InterceptMouseWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel,
                             int32_t& paramId) override;
    float GetFeatureSensitivity(const juce::MouseEvent& event, int32_t paramId) override;
    JuceKestavoLib::ValueDeltaResult ApplyValueDelta(float value, float delta,
                                                     int32_t paramId) override;
    /** Calls mBeforeWrite first when set (which may throw). */
    float SetNormalizedValue(float value, int32_t paramId, const MappingTools::ValueRange& range,
                             bool fine) override;
    void PaintSmartComponent(juce::Graphics& g) override;

    /** (type, id in/out) -> consumed. */
    std::function<bool(int32_t, int32_t&)> mIntercept;
    std::function<bool(int32_t&)> mInterceptWheel;
    std::function<float(int32_t)> mSensitivity;
    std::function<JuceKestavoLib::ValueDeltaResult(float, float, int32_t)> mDelta;
    std::function<void()> mBeforeWrite;
    std::vector<std::string> mAsked;
    int32_t mPaints = 0;
    /** Names of the "slider" table entries written with a changed value. */
    std::vector<std::string> mWrittenAttributes;

protected:
    void OnSliderAttributeWritten(std::string_view name) override;
};

/**
 * Counts a component's repaint requests as they are made, with no window nor paint: installed as
 * the component's cached image (the component owns it), which JUCE tells of every repaint of a
 * visible component. Nothing is painted from it.
 */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    /** Installs a counter on the component, which must be visible for repaints to count. */
    static RepaintCounter& Install(juce::Component& component);

    void paint(juce::Graphics&) override {}

    bool invalidateAll() override
    {
        ++mRequests;
        return true;
    }

    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++mRequests;
        return true;
    }

    void releaseResources() override {}

    int mRequests = 0;
};

/**
 * What slider tests stand on: the parameter model (parameters by id and name, the controllers'
 * call log), a build context that resolves parameter names through it, inline GUI XML, and mouse
 * and wheel events made for a component, with modifiers, press positions and times. The JUCE GUI
 * runs while it lives (the tests run under the test script's Xvfb).
 *
 *     SliderFixture bench;
 *     bench.mGenerator.AddParameter(5, "Cutoff").mValue = 0.2f;
 *     auto slider = bench.MakeSlider<StandInSlider>(R"(<slider param="Cutoff" reverse="1"/>)");
 *     slider->mouseDown(bench.MouseAt(*slider, 10, 300));
 *
 * @thread message
 */
class SliderFixture
{
public:
    SliderFixture();
    ~SliderFixture();

    SliderFixture(const SliderFixture&) = delete;
    SliderFixture& operator=(const SliderFixture&) = delete;

    /** Parses the text (one element, or a root holding predefined styles and elements) and
        registers every "predefined-style" element of it by its "title"; the document lives as
        long as the fixture. Gives the first element that is no style. */
    const XmlNode* Parse(const std::string& xml);

    /** The common slider attributes of the element, read as a slider's creation reads them. */
    JuceKestavoLib::ISliderAttribute ReadAttributes(const std::string& xml,
                                                    const std::string& componentName = "S");

    /** A slider of the element's attributes over the ids (default: the "param" attribute's id,
        else 5), its children loaded (UpdateAfterChildrenLoading) at size width x height. */
    template <class Slider = StandInSlider>
    std::unique_ptr<Slider> MakeSlider(const std::string& xml, std::vector<int32_t> ids = {},
                                       int width = 20, int height = 200,
                                       const std::string& name = "S")
    {
        const JuceKestavoLib::ISliderAttribute attributes = ReadAttributes(xml, name);
        if (ids.empty())
        {
            ids.push_back(ParamOf(mLastNode));
        }
        auto slider = std::make_unique<Slider>(name, attributes, &mGenerator, ids);
        slider->setSize(width, height);
        slider->UpdateAfterChildrenLoading();
        return slider;
    }

    /** The composition of the element as the slider factory would create it (its Create, with
        this build context and no MIDI manager). */
    template <class Composition>
    std::unique_ptr<Composition> Create(const std::string& xml, const std::string& name = "S")
    {
        return Composition::Create(Parse(xml), name, nullptr, mShared);
    }

    /** A mouse event on component at (x, y) in its coordinates, pressed at downAt (or at the
        same point), with modifiers, at time (ms since the epoch; now when 0). */
    static juce::MouseEvent MouseAt(juce::Component& component, float x, float y,
                                    juce::ModifierKeys mods = {},
                                    juce::Point<float> downAt = {-1.0f, -1.0f}, int64_t time = 0);

    /** A wheel step of deltaY (smooth: a trackpad's). */
    static juce::MouseWheelDetails Wheel(float deltaY, bool smooth = false, bool reversed = false,
                                         bool inertial = false);

    /** Runs the message loop until the predicate holds or timeoutMs passed; its last answer. */
    static bool DispatchUntil(const std::function<bool()>& predicate, int timeoutMs);

    TestParameterControllerGenerator mGenerator;
    JuceKestavoLib::DeclarativeUI::SShared mShared;

private:
    int32_t ParamOf(const XmlNode* node) const;

    /** Xlib prepared as hosts prepare it, before JUCE opens the display. */
    bool mDisplayPrepared;
    juce::ScopedJuceInitialiser_GUI mGui;
    std::vector<std::unique_ptr<XmlDocument>> mDocuments;
    const XmlNode* mLastNode = nullptr;
};
} // namespace Kestavo::TestSupport
