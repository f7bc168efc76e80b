#pragma once

#include "DeclarativeUI/ParamAttributes.h"
#include "widgets/sliders/Sliders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/** What the test view and the recording features did, in order ("view constructed",
    "feature 1 attributes", "feature 2 refresh 5", ...). Cleared by the tests. */
std::vector<std::string>& CompositionLog();

/**
 * A view for composition tests: an ISlider with its own table ("testview": the slider's entries
 * and "test-view-size"), an attribute reader (it reads "test-view-size", notes what the binding
 * holds, and throws when the element's "throw-in" is "view") and hooks that log construction,
 * reading, refreshes, records and destruction in CompositionLog.
 */
class TestSliderView : public JuceKestavoLib::ISlider
{
public:
    TestSliderView(const std::string& name, const JuceKestavoLib::ISliderAttribute& attributes,
                   JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds);
    ~TestSliderView() override;

    static const JuceKestavoLib::AttributeList& GetClassAttributeList();
    const JuceKestavoLib::AttributeList& GetAttributeList() const override;

    void SetViewAttributes(const XmlNode* node,
                           JuceKestavoLib::DeclarativeUI::SShared& shared) override;
    void UpdateViewFromModel(int32_t id) override;
    void GetControlledParamsInfo(
        std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo>& list) override;

    int32_t mViewSize = 0;
    /** What the binding held when the reader ran: the main entry's MIDI-learn owner and the
        tooltip name. */
    JuceKestavoLib::DeclarativeUI::SmartComponent* mMidiOwnerWhenRead = nullptr;
    std::string mTooltipNameWhenRead;
};

/**
 * A feature that logs what the composition asks of it ("feature N constructed", "feature N
 * attributes", "feature N refresh <id>", "feature N records", "feature N destroyed"). Its reader
 * keeps the parameter record and throws when the element's "throw-in" is N. Its records: feature 1
 * the main parameter's, feature 2 the last id of the list, each titled "feature N". Entries:
 * "recording-N-value" (float, 0.5), "recording-N-size" (int, 0), "recording-N-text" (string)
 * and "recording-shared" (int; every recording feature declares it).
 */
template <int N> class RecordingFeature : public JuceKestavoLib::SliderFeature
{
public:
    RecordingFeature() { CompositionLog().push_back(Prefix() + "constructed"); }

    static void AddAttributes(JuceKestavoLib::AttributeList& list)
    {
        using JuceKestavoLib::AddFeatureAttribute;
        using JuceKestavoLib::AttributeType;
        const std::string stem = "recording-" + std::to_string(N);
        AddFeatureAttribute(list, stem + "-value", &RecordingFeature::mValue, AttributeType::Double,
                            0.5);
        AddFeatureAttribute(list, stem + "-size", &RecordingFeature::mSize, AttributeType::Int, 0);
        AddFeatureAttribute(list, stem + "-text", &RecordingFeature::mText, AttributeType::String,
                            std::string());
        AddFeatureAttribute(list, "recording-shared", &RecordingFeature::mShared,
                            AttributeType::Int, N);
    }

    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       JuceKestavoLib::DeclarativeUI::SShared& shared,
                       const JuceKestavoLib::DeclarativeUI::ParamAttributes& params);

    void UpdateViewFromModel(int32_t id)
    {
        CompositionLog().push_back(Prefix() + "refresh " + std::to_string(id));
    }

    void
    GetControlledParamsInfo(std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo>& list)
    {
        CompositionLog().push_back(Prefix() + "records");
        JuceKestavoLib::DeclarativeUI::ControlledParamInfo record;
        record.mParamId = N == 1 ? mIds.front() : mIds.back();
        record.mTitle = "feature " + std::to_string(N);
        list.push_back(record);
    }

    float mValue = 0.5f;
    int32_t mSize = 0;
    std::string mText;
    int32_t mShared = N;
    std::vector<int32_t> mIds{-1};
    std::vector<std::string> mTitles;

protected:
    ~RecordingFeature() { CompositionLog().push_back(Prefix() + "destroyed"); }

private:
    static std::string Prefix() { return "feature " + std::to_string(N) + " "; }
};

/** Tags of test compositions. */
namespace TestSliderTags
{
/** "recording-one": RecordingFeature<1>. */
struct One
{
    static const std::string kKeyword;
};

/** "recording-pair": RecordingFeature<1>, RecordingFeature<2>. */
struct Pair
{
    static const std::string kKeyword;
};
} // namespace TestSliderTags

using TestViewOne =
    JuceKestavoLib::SliderComposer<TestSliderView, TestSliderTags::One, RecordingFeature<1>>;
using TestViewPair = JuceKestavoLib::SliderComposer<TestSliderView, TestSliderTags::Pair,
                                                    RecordingFeature<1>, RecordingFeature<2>>;

/** Whether the element's "throw-in" names who (a feature number or "view"). */
bool ThrowsIn(const XmlNode* node, const std::string& who);

template <int N>
void RecordingFeature<N>::SetAttributes(
    const XmlNode* node, const std::string& componentName, JuceKestavoLib::DeclarativeUI::SShared&,
    const JuceKestavoLib::DeclarativeUI::ParamAttributes& params)
{
    CompositionLog().push_back(Prefix() + "attributes");
    mIds = params.mIds;
    mTitles = params.mTitles;
    if (ThrowsIn(node, std::to_string(N)))
    {
        throw std::runtime_error("(" + componentName + ") RecordingFeature " + std::to_string(N) +
                                 ": refused");
    }
}
} // namespace Kestavo::TestSupport

template <> struct Kestavo::JuceKestavoLib::SliderViewTraits<Kestavo::TestSupport::TestSliderView>
{
    static const std::string& Keyword();
};
