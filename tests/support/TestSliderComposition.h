#pragma once

#include "DeclarativeUI/components/ParamAttributes.h"
#include "widgets/sliders/Sliders.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <utility>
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

    // Routing hooks, noted in RoutingLog ("view gate", "view mouse <type> <id>", "view hit <x>
    // <y>"): the gate answers mGateOpen, the hook writes mWriteId (when not kNoWrite) and never
    // consumes, the hit test accepts mHitArea, the painter fills the component with mColour.
    bool FeaturesMayIntercept() override;
    bool InterceptMouseEvent(int32_t type, const juce::MouseEvent& event,
                             int32_t& paramId) override;
    bool hitTest(int x, int y) override;
    void PaintSmartComponent(juce::Graphics& g) override;

    static constexpr int32_t kNoWrite = -2;

    bool mGateOpen = true;
    int32_t mWriteId = kNoWrite;
    juce::Rectangle<int> mHitArea{-100000, -100000, 200000, 200000};
    juce::Colour mColour;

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

/** What scripted features and the test view's routing hooks were asked, in order. Cleared by the
    tests. */
std::vector<std::string>& RoutingLog();

/** The steps a ScriptedFeature has, as bits of its second template argument. */
enum ScriptedSteps : unsigned
{
    kScriptedMouse = 1u,
    kScriptedWheel = 2u,
    /** A hit step; the feature then counts as the fader family. */
    kScriptedHit = 4u,
    kScriptedSensitivity = 8u,
    kScriptedValue = 16u,
    /** A value step without the parameter id. */
    kScriptedValueWithoutId = 32u,
    kScriptedPaint = 64u,
    /** Declares that it draws the ghost value (its compositions repaint on one). */
    kScriptedGhost = 128u,
};

/** The bit of a mouse event code in ScriptedFeature's code masks. */
constexpr uint32_t CodeBit(int32_t code)
{
    return 1u << static_cast<uint32_t>(code);
}

/**
 * A feature whose steps (those Steps names) answer what the test sets and note each call in
 * RoutingLog as "feature N <step> ...": "mouse <type> <id>", "wheel <id>", "hit <x> <y>",
 * "sensitivity <id>", "step <id>" (or "step" without the id). The mouse step rewrites the id on
 * the codes of mRewriteCodes, then consumes those of mConsumeCodes; the codes of mThrowCodes, a
 * throwing wheel or paint, ask the slider for the controller of parameter 999, which it does not
 * have. The paint step fills mStripe with mStripeColour. Every feature answers mPopup as its
 * popup point. mRecord false keeps the steps from noting anything (nothing allocated).
 */
template <int N, unsigned Steps> class ScriptedFeature : public JuceKestavoLib::SliderFeature
{
public:
    static constexpr bool kFaderFamily = (Steps & kScriptedHit) != 0;
    static constexpr bool kRepaintsOnGhost = (Steps & kScriptedGhost) != 0;
    static constexpr int32_t kMissingParam = 999;

    bool OnMouseEvent(int32_t type, const juce::MouseEvent&,
                      int32_t& paramId) requires((Steps & kScriptedMouse) != 0)
    {
        Note("mouse " + std::to_string(type) + " " + std::to_string(paramId));
        if ((mThrowCodes & CodeBit(type)) != 0)
        {
            GetSlider()->GetController(kMissingParam);
        }
        if ((mRewriteCodes & CodeBit(type)) != 0)
        {
            paramId = mRewriteTo;
        }
        return (mConsumeCodes & CodeBit(type)) != 0;
    }

    bool OnMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&,
                      int32_t& paramId) requires((Steps & kScriptedWheel) != 0)
    {
        Note("wheel " + std::to_string(paramId));
        if (mThrowInWheel)
        {
            GetSlider()->GetController(kMissingParam);
        }
        return mWheelAnswer;
    }

    bool HitTest(int x, int y) requires((Steps & kScriptedHit) != 0)
    {
        Note("hit " + std::to_string(x) + " " + std::to_string(y));
        return mHitArea.contains(x, y);
    }

    float GetSensitivity(const juce::MouseEvent&,
                         int32_t paramId) requires((Steps & kScriptedSensitivity) != 0)
    {
        Note("sensitivity " + std::to_string(paramId));
        return mSensitivity;
    }

    JuceKestavoLib::ValueDeltaResult
    ApplyValueDelta(float value, float delta,
                    int32_t paramId) requires((Steps & kScriptedValue) != 0)
    {
        Note("step " + std::to_string(paramId));
        mStepValue = value;
        mStepDelta = delta;
        return mStep;
    }

    JuceKestavoLib::ValueDeltaResult
    ApplyValueDelta(float value, float delta) requires((Steps & kScriptedValueWithoutId) != 0)
    {
        Note("step");
        mStepValue = value;
        mStepDelta = delta;
        return mStep;
    }

    void Paint(juce::Graphics& g) requires((Steps & kScriptedPaint) != 0)
    {
        if (mThrowInPaint)
        {
            GetSlider()->GetController(kMissingParam);
        }
        g.setColour(mStripeColour);
        g.fillRect(mStripe);
    }

    std::pair<int32_t, int32_t> GetPopupPosition() const override { return mPopup; }

    uint32_t mConsumeCodes = 0;
    uint32_t mRewriteCodes = 0;
    int32_t mRewriteTo = -1;
    uint32_t mThrowCodes = 0;
    bool mWheelAnswer = false;
    bool mThrowInWheel = false;
    juce::Rectangle<int> mHitArea{-100000, -100000, 200000, 200000};
    float mSensitivity = JuceKestavoLib::ISlider::kNoFeatureSensitivity;
    JuceKestavoLib::ValueDeltaResult mStep{-1.0f, false};
    /** What the last value step was given. */
    float mStepValue = 0.0f;
    float mStepDelta = 0.0f;
    juce::Colour mStripeColour;
    juce::Rectangle<int> mStripe;
    bool mThrowInPaint = false;
    std::pair<int32_t, int32_t> mPopup{
        JuceKestavoLib::DeclarativeUI::SmartComponent::kPopupPositionUnset,
        JuceKestavoLib::DeclarativeUI::SmartComponent::kPopupPositionUnset};
    bool mRecord = true;

protected:
    ~ScriptedFeature() = default;

private:
    void Note(const std::string& text) const
    {
        if (mRecord)
        {
            RoutingLog().push_back("feature " + std::to_string(N) + " " + text);
        }
    }
};

/** Tags of test compositions. */
namespace TestSliderTags
{
/** "scripted": ScriptedFeature compositions. */
struct Scripted
{
    static const std::string kKeyword;
};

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
