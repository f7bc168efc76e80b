/*
 * Gives composition tests a slider view that records how it is driven. Construction, attribute
 * reading, refreshes, records and destruction go to one log; gate, mouse and hit-test calls go to
 * another. Both logs are shared by the whole process and keep their entries until cleared, so a
 * test that compares a full log has to start from an empty one.
 */
#include "TestSliderComposition.h"

#include "CException.h"
#include "Utils/XMLUtils.h"
#include "xml_tools.h"

namespace Kestavo::TestSupport
{
using JuceKestavoLib::AttributeList;

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation. The reference lets callers append and tests clear the same vector.
std::vector<std::string>& CompositionLog()
{
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string>& RoutingLog()
{
    static std::vector<std::string> log;
    return log;
}

// The text must match exactly, and an element without the attribute refuses nothing. With
// throw-in="2", RecordingFeature<2> throws while feature 1 and the view read on.
bool ThrowsIn(const XmlNode* node, const std::string& who)
{
    const XmlAttribute* attribute = FindAttribute(node, "throw-in");
    return attribute != nullptr && JuceKestavoLib::AttributeText(attribute) == who;
}

TestSliderView::TestSliderView(
    const std::string& name, const JuceKestavoLib::ISliderAttribute& attributes,
    JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
    CompositionLog().push_back("view constructed");
}

TestSliderView::~TestSliderView()
{
    CompositionLog().push_back("view destroyed");
}

const AttributeList& TestSliderView::GetClassAttributeList()
{
    static const AttributeList table = []
    {
        // A copy, so the name and the extra entry don't reach the table of ISlider.
        AttributeList list = ISlider::GetClassAttributeList();
        list.SetName("testview");
        list.AddIntMember<TestSliderView>("test-view-size", &TestSliderView::mViewSize, 0);
        return list;
    }();
    return table;
}

const AttributeList& TestSliderView::GetAttributeList() const
{
    return GetClassAttributeList();
}

void TestSliderView::SetViewAttributes(const XmlNode* node, JuceKestavoLib::DeclarativeUI::SShared&)
{
    CompositionLog().push_back("view attributes");
    // Noted before the refusal and the size, so both show the binding as the reader found it.
    mMidiOwnerWhenRead = GetEntry(0).mMidiAssignable.GetParent();
    mTooltipNameWhenRead = GetTooltipName();
    if (ThrowsIn(node, "view"))
    {
        KESTAVO_THROW("TestSliderView: refused " + getName().toStdString());
    }
    if (const XmlAttribute* size = FindAttribute(node, "test-view-size"))
    {
        mViewSize = std::stoi(JuceKestavoLib::AttributeText(size));
    }
}

void TestSliderView::UpdateViewFromModel(int32_t id)
{
    CompositionLog().push_back("view refresh " + std::to_string(id));
    ISlider::UpdateViewFromModel(id);
}

void TestSliderView::GetControlledParamsInfo(
    std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo>& list)
{
    ISlider::GetControlledParamsInfo(list);
    CompositionLog().push_back("view records");
}

bool TestSliderView::FeaturesMayIntercept()
{
    RoutingLog().push_back("view gate");
    return mGateOpen;
}

bool TestSliderView::InterceptMouseEvent(int32_t type, const juce::MouseEvent&, int32_t& paramId)
{
    RoutingLog().push_back("view mouse " + std::to_string(type) + " " + std::to_string(paramId));
    if (mWriteId != kNoWrite)
    {
        // The log keeps the incoming id, while the caller sees the rewritten one. As kNoWrite is
        // -2, a test can still write -1.
        paramId = mWriteId;
    }
    return false;
}

bool TestSliderView::hitTest(int x, int y)
{
    RoutingLog().push_back("view hit " + std::to_string(x) + " " + std::to_string(y));
    return mHitArea.contains(x, y);
}

void TestSliderView::PaintSmartComponent(juce::Graphics& g)
{
    g.setColour(mColour);
    g.fillRect(getLocalBounds());
}

namespace TestSliderTags
{
const std::string One::kKeyword = "recording-one";
const std::string Pair::kKeyword = "recording-pair";
const std::string Scripted::kKeyword = "scripted";
} // namespace TestSliderTags
} // namespace Kestavo::TestSupport

const std::string&
Kestavo::JuceKestavoLib::SliderViewTraits<Kestavo::TestSupport::TestSliderView>::Keyword()
{
    // The same word as the table's name in GetClassAttributeList, but a separate literal: renaming
    // one leaves the other.
    static const std::string keyword = "testview";
    return keyword;
}
