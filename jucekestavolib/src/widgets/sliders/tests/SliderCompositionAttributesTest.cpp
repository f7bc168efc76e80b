#include "LogCapture.h"
#include "SliderFixture.h"
#include "TestSliderComposition.h"
#include "widgets/sliders/Sliders.h"

#include <cmath>
#include <gtest/gtest.h>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::CompositionLog;
using TestSupport::LogCapture;
using TestSupport::RecordingFeature;
using TestSupport::SliderFixture;
using TestSupport::TestSliderView;
using TestSupport::TestViewOne;
using TestSupport::TestViewPair;
using NoFeatureSlider = SliderComposer<ISlider, SliderTags::NoFeature, WithNoFeature>;

class SliderCompositionAttributesTest : public ::testing::Test
{
protected:
    SliderCompositionAttributesTest()
    {
        mBench.mGenerator.AddParameter(5, "A");
        CompositionLog().clear();
    }

    ~SliderCompositionAttributesTest() override { CompositionLog().clear(); }

    SliderFixture mBench;
};

TEST_F(SliderCompositionAttributesTest, NoFeatureListIsTheViewsPlusAReadOnlyType)
{
    const auto first = mBench.Create<NoFeatureSlider>(R"(<slider param="A"/>)");
    const auto second = mBench.Create<NoFeatureSlider>(R"(<slider param="A" type="slider"/>)");
    const AttributeList& list = first->GetAttributeList();
    EXPECT_EQ(&list, &second->GetAttributeList());
    EXPECT_EQ(list.GetName(), "slider");

    const AttributeList& view = ISlider::GetClassAttributeList();
    EXPECT_EQ(list.Size(), view.Size() + 1);
    view.ForEach(
        [&list](std::string_view name, const AttributeEntry& entry)
        {
            const AttributeEntry* copied = list.Find(name);
            ASSERT_NE(copied, nullptr) << name;
            EXPECT_EQ(copied->mType, entry.mType) << name;
        });

    const AttributeEntry& type = list.At("type");
    EXPECT_EQ(type.mType, AttributeType::String);
    EXPECT_EQ(type.mFlags, 3);
    EXPECT_EQ(type.mDefault.ToString(), "");
    EXPECT_EQ(second->GetAttribute("type").ToString(), "");
    EXPECT_EQ(view.Find("type"), nullptr);
}

TEST_F(SliderCompositionAttributesTest, TagsOnOneViewGiveListsOfOneNameWithTheirOwnType)
{
    const auto one = mBench.Create<TestViewOne>(R"(<slider param="A"/>)", "K");
    const auto pair = mBench.Create<TestViewPair>(R"(<slider param="A"/>)", "K");
    const AttributeList& oneList = one->GetAttributeList();
    const AttributeList& pairList = pair->GetAttributeList();
    EXPECT_NE(&oneList, &pairList);
    EXPECT_EQ(oneList.GetName(), "testview");
    EXPECT_EQ(pairList.GetName(), "testview");
    EXPECT_EQ(one->GetAttribute("type").ToString(), "recording-one");
    EXPECT_EQ(pair->GetAttribute("type").ToString(), "recording-pair");

    // The view's entries, "type", then the features' (4 of the first, 3 new of the second).
    const size_t viewSize = TestSliderView::GetClassAttributeList().Size();
    EXPECT_EQ(oneList.Size(), viewSize + 1 + 4);
    EXPECT_EQ(pairList.Size(), viewSize + 1 + 7);
    EXPECT_NE(oneList.Find("test-view-size"), nullptr);
    EXPECT_EQ(oneList.Find("recording-2-value"), nullptr);
    EXPECT_NE(pairList.Find("recording-2-value"), nullptr);

    // The view's own list never gains "type".
    EXPECT_EQ(TestSliderView::GetClassAttributeList().Find("type"), nullptr);
    EXPECT_EQ(ISlider::GetClassAttributeList().Find("type"), nullptr);
}

TEST_F(SliderCompositionAttributesTest, TheTypeCannotBeWrittenCopiedOrSetBySlot)
{
    const auto one = mBench.Create<TestViewOne>(R"(<slider param="A"/>)", "K");
    const auto other = mBench.Create<TestViewOne>(R"(<slider param="A"/>)", "K");
    const auto pair = mBench.Create<TestViewPair>(R"(<slider param="A"/>)", "K");

    one->SetAttribute("type", AttributeValue("recording-pair"));
    EXPECT_EQ(one->GetAttribute("type").ToString(), "recording-one");

    other->SetAttribute("recording-1-size", AttributeValue(int32_t{4}));
    one->CopyAttributesFrom(*pair);
    one->CopyAttributesFrom(*other);
    EXPECT_EQ(one->GetAttribute("type").ToString(), "recording-one");
    EXPECT_EQ(static_cast<RecordingFeature<1>&>(*one).mSize, 4);

    LogCapture capture;
    EXPECT_FALSE(one->CreateSlotOnDemand("SetType"));
    EXPECT_TRUE(capture.Contains("Slot SetType: attribute 'type' is read only in component 'K'"))
        << capture.Dump();

    try
    {
        one->GetAttributeEntry("Type");
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "attribute Type not found.");
    }
}

TEST_F(SliderCompositionAttributesTest, FeatureEntriesConvertCheckAndStoreOnlyChangedValues)
{
    const auto pair = mBench.Create<TestViewPair>(R"(<slider param="A"/>)");
    RecordingFeature<1>& first = *pair;
    RecordingFeature<2>& second = *pair;

    // A float entry set with an int stores the float; the getter widens it to double.
    pair->SetAttribute("recording-1-value", AttributeValue(int32_t{2}));
    EXPECT_FLOAT_EQ(first.mValue, 2.0f);
    EXPECT_EQ(pair->GetAttribute("recording-1-value").Index(), 3u);

    // The same value again is not written: a -0 member stays -0 when 0 is set.
    first.mValue = -0.0f;
    pair->SetAttribute("recording-1-value", AttributeValue(0.0));
    EXPECT_TRUE(std::signbit(first.mValue));

    pair->SetAttribute("recording-2-text", AttributeValue("abc"));
    EXPECT_EQ(second.mText, "abc");
    EXPECT_EQ(pair->GetAttribute("recording-2-text").ToString(), "abc");

    // The later feature owns a name both declare.
    pair->SetAttribute("recording-shared", AttributeValue(int32_t{9}));
    EXPECT_EQ(first.mShared, 1);
    EXPECT_EQ(second.mShared, 9);
    EXPECT_EQ(pair->GetAttributeList().At("recording-shared").mDefault.ToInt(), 2);

    // Checked conversion: nothing stored.
    try
    {
        pair->SetAttribute("recording-1-size", AttributeValue(int64_t{3000000000}));
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "Attribute value '3000000000' doesn't fit in an int.");
    }
    EXPECT_EQ(first.mSize, 0);

    // An entry applied to a holder without the feature.
    const auto bare = mBench.Create<NoFeatureSlider>(R"(<slider param="A"/>)");
    const AttributeEntry& entry = pair->GetAttributeList().At("recording-1-value");
    EXPECT_THROW(entry.mGetter(*bare), std::bad_cast);
    EXPECT_THROW(entry.mSetter(*bare, AttributeValue(1.0)), std::bad_cast);
}

TEST(FeatureAttributeTest, KindsColoursAndTextConverters)
{
    struct Holder : AttributesHolder
    {
        const AttributeList& GetAttributeList() const override { return mList; }

        AttributeList mList;
    };

    struct Feature : Holder, SliderFeature
    {
        ISlider* GetSlider() override { return nullptr; }

        const ISlider* GetSlider() const override { return nullptr; }

        uint32_t mArgb = 0;
        juce::Colour mColour;
        bool mFlag = false;
        int32_t mMode = 0;
    };

    Feature feature;
    AddFeatureAttribute(feature.mList, "argb", &Feature::mArgb, AttributeType::Colour,
                        AttributeValue(ArgbColour(0x00FFFFFFu)));
    AddFeatureAttribute(feature.mList, "colour", &Feature::mColour, AttributeType::Colour,
                        AttributeValue(ArgbColour(0x00000000u)));
    AddFeatureAttribute(feature.mList, "flag", &Feature::mFlag, AttributeType::Bool, false);
    AddFeatureAttribute(feature.mList, "mode", &Feature::mMode, AttributeType::Int, 0,
                        [](std::string_view text, std::string_view)
                        { return AttributeValue(int64_t{text == "shift" ? 2 : 0}); });

    feature.SetAttribute("argb", AttributeValue(ArgbColour(0xFF102030u)));
    EXPECT_EQ(feature.mArgb, 0xFF102030u);
    EXPECT_EQ(feature.GetAttribute("argb").ToColour().mArgb, 0xFF102030u);
    feature.SetAttribute("colour", AttributeValue(ArgbColour(0x80FF0000u)));
    EXPECT_EQ(feature.mColour.getARGB(), 0x80FF0000u);
    feature.SetAttribute("flag", AttributeValue(true));
    EXPECT_TRUE(feature.mFlag);

    const AttributeEntry& mode = feature.mList.At("mode");
    ASSERT_TRUE(mode.mParser);
    mode.mSetter(feature, mode.mParser("shift", "mode"));
    EXPECT_EQ(feature.mMode, 2);
    EXPECT_THROW(feature.SetAttribute("flag", AttributeValue(ArgbColour(1u))),
                 std::invalid_argument);
}

// Tags of their own, so that their lists are built by these tests only.
struct FirstCallTag
{
    static const std::string kKeyword;
};

const std::string FirstCallTag::kKeyword = "first-call";

struct RetryTag
{
    static const std::string kKeyword;
};

const std::string RetryTag::kKeyword = "retry";

/** A feature whose entries fail to build while sFail is set. */
class FailingFeature : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list)
    {
        if (sFail)
        {
            sFail = false;
            throw std::bad_alloc();
        }
        AddFeatureAttribute(list, "failing-size", &FailingFeature::mSize, AttributeType::Int, 0);
    }

    static inline bool sFail = true;
    int32_t mSize = 0;

protected:
    ~FailingFeature() = default;
};

TEST(SliderCompositionListBuildTest, TwoFirstCallsFromTwoThreadsGetOneList)
{
    using Composition = SliderComposer<TestSliderView, FirstCallTag, RecordingFeature<3>>;
    std::latch start(2);
    const AttributeList* lists[2] = {nullptr, nullptr};
    std::thread first(
        [&]
        {
            start.arrive_and_wait();
            lists[0] = &Composition::GetClassAttributeList();
        });
    std::thread second(
        [&]
        {
            start.arrive_and_wait();
            lists[1] = &Composition::GetClassAttributeList();
        });
    first.join();
    second.join();
    ASSERT_NE(lists[0], nullptr);
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_EQ(lists[0]->At("type").mDefault.ToString(), "first-call");
}

TEST(SliderCompositionListBuildTest, ABuildThatThrowsIsBuiltAgainOnTheNextCall)
{
    using Composition = SliderComposer<TestSliderView, RetryTag, FailingFeature>;
    EXPECT_THROW(Composition::GetClassAttributeList(), std::bad_alloc);
    const AttributeList& list = Composition::GetClassAttributeList();
    EXPECT_NE(list.Find("failing-size"), nullptr);
    EXPECT_EQ(list.At("type").mDefault.ToString(), "retry");
    EXPECT_EQ(&list, &Composition::GetClassAttributeList());
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
