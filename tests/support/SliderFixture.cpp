/*
 * Supplies the working parts of the slider tests: a slider with replaceable hooks, a repaint
 * counter, and a fixture that turns inline XML into slider attributes and builds input events. The
 * hooks log the call, then use the test's function or, without one, the slider base. The fixture's
 * constructor ties the build context to the parameter generator, so names in the XML resolve to
 * ids the test added. Parsing also remembers the chosen element, from which MakeSlider takes its
 * default id after reading the attributes.
 */
#include "SliderFixture.h"

#include "TestXDisplay.h"
#include "math/FloatToString.h"
#include "xml_tools.h"

#include <string_view>

namespace Kestavo::TestSupport
{
using JuceKestavoLib::ISlider;
using JuceKestavoLib::ValueDeltaResult;

bool StandInSlider::InterceptMouseEvent(int32_t type, const juce::MouseEvent& event,
                                        int32_t& paramId)
{
    // Logged before the hook runs, since the hook may change paramId through the reference: the
    // entry shows the id that came in.
    mAsked.push_back("Intercept " + std::to_string(type) + " " + std::to_string(paramId));
    return mIntercept ? mIntercept(type, paramId)
                      : ISlider::InterceptMouseEvent(type, event, paramId);
}

bool StandInSlider::InterceptMouseWheel(const juce::MouseEvent& event,
                                        const juce::MouseWheelDetails& wheel, int32_t& paramId)
{
    mAsked.push_back("Wheel " + std::to_string(paramId));
    return mInterceptWheel ? mInterceptWheel(paramId)
                           : ISlider::InterceptMouseWheel(event, wheel, paramId);
}

float StandInSlider::GetFeatureSensitivity(const juce::MouseEvent& event, int32_t paramId)
{
    mAsked.push_back("Sensitivity " + std::to_string(paramId));
    return mSensitivity ? mSensitivity(paramId) : ISlider::GetFeatureSensitivity(event, paramId);
}

ValueDeltaResult StandInSlider::ApplyValueDelta(float value, float delta, int32_t paramId)
{
    mAsked.push_back("Delta " + FloatToString(value, 3) + " " + FloatToString(delta, 3) + " " +
                     std::to_string(paramId));
    return mDelta ? mDelta(value, delta, paramId) : ISlider::ApplyValueDelta(value, delta, paramId);
}

float StandInSlider::SetNormalizedValue(float value, int32_t paramId,
                                        const MappingTools::ValueRange& range, bool fine)
{
    // Runs ahead of the base write, so when it throws, the base never gets the value.
    if (mBeforeWrite)
    {
        mBeforeWrite();
    }
    return ISlider::SetNormalizedValue(value, paramId, range, fine);
}

void StandInSlider::PaintSmartComponent(juce::Graphics& g)
{
    ++mPaints;
    ISlider::PaintSmartComponent(g);
}

void StandInSlider::OnSliderAttributeWritten(std::string_view name)
{
    mWrittenAttributes.emplace_back(name);
    ISlider::OnSliderAttributeWritten(name);
}

RepaintCounter& RepaintCounter::Install(juce::Component& component)
{
    auto* counter = new RepaintCounter();
    // The component takes ownership here, so the returned reference is valid only until the
    // component dies or gets another cached image.
    component.setCachedComponentImage(counter);
    // Installing it asks for a repaint of its own.
    counter->mRequests = 0;
    return *counter;
}

SliderFixture::SliderFixture()
    : mDisplayPrepared(PrepareTestDisplay())
{
    mShared.SetParameterControllerGenerator(&mGenerator);
    // The lambda keeps this fixture's address, so the context must not be used after the fixture
    // is gone.
    mShared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                             { return mGenerator.Lookup(name); });
}

SliderFixture::~SliderFixture() = default;

const XmlNode* SliderFixture::Parse(const std::string& xml)
{
    mDocuments.push_back(ParseXmlString(xml));
    const XmlNode* top = mDocuments.back()->mFirstNode;
    const XmlNode* element = top;
    // A lone element is itself the result, but a top element with children counts as a root: a
    // slider that has children needs a root around it, or its first child is returned instead.
    if (top != nullptr && top->first_node() != nullptr)
    {
        element = nullptr;
        // The loop runs on after the element is found, so styles written below it are registered
        // too. A root holding only styles gives null.
        for (const XmlNode* child = top->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            if (std::string_view(child->name(), child->name_size()) == "predefined-style")
            {
                mShared.AddPredefinedStyle(GetPredefinedStyleName(child), child);
            }
            else if (element == nullptr)
            {
                element = child;
            }
        }
    }
    mLastNode = element;
    return element;
}

JuceKestavoLib::ISliderAttribute SliderFixture::ReadAttributes(const std::string& xml,
                                                               const std::string& componentName)
{
    const XmlNode* node = Parse(xml);
    JuceKestavoLib::ISliderAttribute attributes;
    ISlider::ReadAttributes(node, componentName, mShared, attributes);
    return attributes;
}

// A registered name wins over a number: "Cutoff" added as 5 gives 5, while "12", if no parameter
// has that name, is read as the number 12. Other unknown text makes std::stoi throw.
int32_t SliderFixture::ParamOf(const XmlNode* node) const
{
    const XmlAttribute* param = node != nullptr ? FindAttribute(node, "param") : nullptr;
    if (param == nullptr)
    {
        return 5;
    }
    const uint32_t id = mGenerator.Lookup({param->value(), param->value_size()});
    return id == 0xFFFFFFFFu ? std::stoi(std::string(param->value(), param->value_size()))
                             : static_cast<int32_t>(id);
}

juce::MouseEvent SliderFixture::MouseAt(juce::Component& component, float x, float y,
                                        juce::ModifierKeys mods, juce::Point<float> downAt,
                                        int64_t time)
{
    const juce::Time when = time != 0 ? juce::Time(time) : juce::Time::getCurrentTime();
    // Only x decides: a negative x in downAt means the press was at the event's own point.
    const juce::Point<float> down = downAt.x < 0.0f ? juce::Point<float>(x, y) : downAt;
    // Press and event share one time, and the event counts as dragged only when the two points
    // differ, as with a press at (10, 200) and the event at (10, 300).
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, when, down, when, 1,
        down != juce::Point<float>(x, y));
}

juce::MouseWheelDetails SliderFixture::Wheel(float deltaY, bool smooth, bool reversed,
                                             bool inertial)
{
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = reversed;
    wheel.isSmooth = smooth;
    wheel.isInertial = inertial;
    return wheel;
}

// The predicate is asked before any dispatching, so one that already holds returns at once.
// Messages then run in slices of 5 ms, and it is asked a last time at the deadline; it may be
// called many times.
bool SliderFixture::DispatchUntil(const std::function<bool()>& predicate, int timeoutMs)
{
    const int64_t end = juce::Time::currentTimeMillis() + timeoutMs;
    while (!predicate())
    {
        if (juce::Time::currentTimeMillis() >= end)
        {
            return predicate();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}
} // namespace Kestavo::TestSupport
