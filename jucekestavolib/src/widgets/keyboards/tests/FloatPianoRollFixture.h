#pragma once

#include "KeyboardsFixture.h"
#include "SignalRecorder.h"
#include "XmlDocument.h"
#include "widgets/keyboards/PianoRollTestAccess.h"
#include "widgets/keyboards/PianoRollWithFloatParams.h"
#include "widgets/keyboards/VelocityRollWithFloatParams.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderFactory.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::KeyboardsTest
{
using JuceKestavoLib::FloatRollLayout;
using JuceKestavoLib::ISlider;
using JuceKestavoLib::PianoRoll;
using JuceKestavoLib::PianoRollTestAccess;
using JuceKestavoLib::PianoRollWithFloatParams;
using JuceKestavoLib::VelocityRollWithFloatParams;

/**
 * The rolls on float parameters, built from inline GUI XML on the test model: for S steps and V
 * voices, discrete pitches of rows + 1 items (so that every row reads back and 1.0 is no note),
 * discrete lengths of 64 items (128 with half steps), float velocities and step states, a
 * discrete track length of S items and the on switch. Parameters are named as the roll's own
 * slot names and bound under them; ids follow the list's order from kFirstId.
 */
class FloatPianoRollTest : public KeyboardsFixture
{
public:
    static constexpr int32_t kFirstId = 1000;

    FloatPianoRollTest() { JuceKestavoLib::RegisterSliderWidgets(mBuilder.GetCreatorCatalogue()); }

    /** Declares the list's parameters; `lengthItems` 64 or 128. */
    void Declare(uint32_t rows, uint32_t steps, uint32_t voices, size_t lengthItems = 64)
    {
        mLayout = FloatRollLayout::Of(steps, voices);
        mNames = mLayout.Names();
        const auto items = [](size_t count)
        {
            std::vector<std::string> names;
            for (size_t i = 0; i < count; ++i)
            {
                names.push_back(std::to_string(i));
            }
            return names;
        };
        for (size_t position = 0; position < mNames.size(); ++position)
        {
            TestSupport::TestParameter& parameter =
                mModel.AddParameter(Id(position), mNames[position]);
            const std::string& name = mNames[position];
            if (name.rfind("Pitch", 0) == 0)
            {
                parameter.mItems = items(rows + 1);
                parameter.mValue = 1.0f;
            }
            else if (name.rfind("Length", 0) == 0)
            {
                parameter.mItems = items(lengthItems);
            }
            else if (name == "TrackLength")
            {
                parameter.mItems = items(steps);
                parameter.mValue = 1.0f;
            }
            else if (name == "OnOff")
            {
                parameter.mValue = 1.0f;
            }
        }
    }

    static int32_t Id(size_t position) { return kFirstId + static_cast<int32_t>(position); }

    /** The parameter bindings of the list, leaving out the names given. */
    std::string Params(const std::set<std::string>& without = {}) const
    {
        std::string xml;
        for (const std::string& name : mNames)
        {
            if (without.count(name) == 0)
            {
                xml += R"(<multiple_params title=")" + name + R"(" param=")" + name + R"("/>)";
            }
        }
        return xml;
    }

    /** The note grid "G": rows x steps on width x height. */
    std::string GridXml(uint32_t rows, const std::string& attributes = {},
                        const std::set<std::string>& without = {}, int width = 160,
                        int height = 256) const
    {
        return R"(<pianoroll title="G" param-type="float" x="0" y="0" w=")" +
               std::to_string(width) + R"(" h=")" + std::to_string(height) + R"(" rows-count=")" +
               std::to_string(rows) + R"(" steps-count=")" + std::to_string(mLayout.mSteps) +
               R"(" max-steps-per-column=")" + std::to_string(mLayout.mVoices) + "\" " +
               attributes + ">" + Params(without) + "</pianoroll>";
    }

    /** The sliders of the lane "vel": a vertical fader of 100 pixels per step and voice. */
    std::string SlidersXml(const std::set<std::string>& without = {}) const
    {
        std::string xml;
        for (uint32_t s = 0; s < mLayout.mSteps; ++s)
        {
            for (uint32_t v = 0; v < mLayout.mVoices; ++v)
            {
                const std::string name =
                    "vel_Slider_S" + std::to_string(s) + "_I" + std::to_string(v);
                if (without.count(name) != 0)
                {
                    continue;
                }
                xml += R"(<slider title=")" + name + R"(" type="fader" param="Velocity_S)" +
                       std::to_string(s) + "_I" + std::to_string(v) + R"(" x=")" +
                       std::to_string(s * 40 + v * 4) + R"(" y="0" w="10" h="100" )" +
                       R"(fader-size="10" fader-color="#808080"/>)";
            }
        }
        return xml;
    }

    /** The lane "vel" on 160 x 100 pixels at y 300 - 100. */
    std::string LaneXml(const std::string& attributes = {},
                        const std::set<std::string>& withoutSliders = {},
                        const std::set<std::string>& without = {}) const
    {
        return R"(<velocityroll title="vel" x="0" y="200" w="160" h="100" steps-count=")" +
               std::to_string(mLayout.mSteps) + R"(" max-steps-per-column=")" +
               std::to_string(mLayout.mVoices) + "\" " + attributes + ">" + Params(without) +
               SlidersXml(withoutSliders) + "</velocityroll>";
    }

    PianoRollWithFloatParams& G()
    {
        auto* roll = dynamic_cast<PianoRollWithFloatParams*>(mBuilder.Find("G"));
        if (roll == nullptr)
        {
            throw std::runtime_error("no float roll G");
        }
        return *roll;
    }

    VelocityRollWithFloatParams& Lane()
    {
        auto* roll = dynamic_cast<VelocityRollWithFloatParams*>(mBuilder.Find("vel"));
        if (roll == nullptr)
        {
            throw std::runtime_error("no velocity roll vel");
        }
        return *roll;
    }

    ISlider& Slider(uint32_t step, uint32_t voice)
    {
        return *Lane().GetSliders().at(size_t(step) * mLayout.mVoices + voice);
    }

    /** The parameter's value as the model holds it. */
    float Value(uint32_t position) { return mModel.Parameter(Id(position)).mValue; }

    /** A new value told to every view of the parameter, as the host would. */
    void Tell(JuceKestavoLib::DeclarativeUI::IViewControlled& view, uint32_t position, float value)
    {
        view.GetController(Id(position)).SetValue(value, true);
    }

    /** The value whose discrete item is `item` in a parameter of `count` items. */
    static float Item(int item, int count)
    {
        return (static_cast<float>(item) + 0.5f) / static_cast<float>(count);
    }

    /** A note of the pattern told to a roll: pitch item, length item, velocity, step on. */
    void TellNote(JuceKestavoLib::DeclarativeUI::IViewControlled& view, uint32_t step,
                  uint32_t voice, int pitch, int length, float velocity, uint32_t rows = 128,
                  int lengthItems = 64)
    {
        Tell(view, mLayout.Pitch(step, voice), Item(pitch, int(rows) + 1));
        Tell(view, mLayout.Length(step, voice), Item(length, lengthItems));
        Tell(view, mLayout.Velocity(step, voice), velocity);
        Tell(view, mLayout.StepState(step), 1.0f);
    }

    /** The model's value writes since the last call. */
    std::vector<std::string> TakeWrites()
    {
        std::vector<std::string> writes;
        for (const std::string& call : TakeCalls())
        {
            if (call.rfind("SetValue", 0) == 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }

    /** Connects a signal of one built component to a slot of another, as GUI XML does. */
    void Connect(const std::string& src, const std::string& signal, const std::string& dest,
                 const std::string& slot)
    {
        const std::unique_ptr<XmlDocument> document =
            ParseXmlString(R"(<connect src=")" + src + R"(" signal=")" + signal + R"(" dest=")" +
                           dest + R"(" slot=")" + slot + R"("/>)");
        if (!mBuilder.BuildConnectNode(document->mFirstNode))
        {
            throw std::runtime_error("no connection " + signal + " -> " + slot);
        }
    }

    /** Records "CurentNoteChanged" of the component as "(step,voice)". */
    void RecordNotes(SmartComponent& component)
    {
        TestSupport::SignalOf<void(int, int)>(component, "CurentNoteChanged")
            ->connect([this](int step, int voice)
                      { mNotes.push_back(std::to_string(step) + "," + std::to_string(voice)); });
    }

    std::vector<std::string> TakeNotes()
    {
        std::vector<std::string> notes;
        notes.swap(mNotes);
        return notes;
    }

    /** A left-button event on the component at (x, y), pressed at `down`. */
    static juce::MouseEvent Event(juce::Component& component, juce::Point<float> at,
                                  juce::Point<float> down)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), at,
            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, 1, false);
    }

    /** A press, drags through the points and a release, on the component. */
    static void Gesture(juce::Component& component, const std::vector<juce::Point<float>>& points)
    {
        component.mouseMove(Event(component, points.front(), points.front()));
        component.mouseDown(Event(component, points.front(), points.front()));
        for (size_t i = 1; i < points.size(); ++i)
        {
            component.mouseDrag(Event(component, points[i], points.front()));
        }
        component.mouseUp(Event(component, points.back(), points.front()));
    }

    FloatRollLayout mLayout;
    std::vector<std::string> mNames;
    std::vector<std::string> mNotes;
};
} // namespace Kestavo::KeyboardsTest
