/*
 * Checks how the XML attributes of a slider become settings: the value an attribute gives, the
 * default that holds without it, and the message that refuses a bad one. Two tables of XML
 * snippets drive most of it, one pairing a snippet with checks on the result, the other with the
 * expected error text, and both go through the bench's ReadAttributes. The keyword and modifier
 * parsers are then called directly. The last tests look at the slider's attribute list and at a
 * live slider, whose setters take the same keywords. A test that needs a bench makes its own.
 */
#include "CException.h"
#include "SliderFixture.h"
#include "Utils/AttributeList.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderKeywordParsers.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using ::testing::HasSubstr;
using TestSupport::SliderFixture;
using TestSupport::StandInSlider;

/** The text of what the call throws; empty when it throws nothing. */
std::string Thrown(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        // Just the text survives, so callers judge the message and not the exception's type.
        // Something thrown that is not a std::exception passes through and fails the test.
        return error.what();
    }
    return {};
}

// A snippet that must be accepted. It is a lone slider element, or a whole gui when the row needs
// a predefined style beside it.
struct ReadCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* mName;
    const char* mXml;
    // A function rather than expected values, so that a row checks just the fields it is about.
    std::function<void(const ISliderAttribute&)> mCheck;
};

const ReadCase kReadCases[] = {
    {"NoHorizontalAnywhereIsVertical",
     R"(<gui><predefined-style title="st" sensitivity="0.01"/>
            <slider predefined-style="st"/></gui>)",
     [](const ISliderAttribute& a)
     {
         EXPECT_EQ(a.mOrientation, 0);
         // Without this line the row would prove little: a style that was never found would leave
         // the orientation at 0 as well.
         EXPECT_FLOAT_EQ(a.mSensitivity, 0.01f) << "the style was read";
     }},
    {"HorizontalOnTheStyleAlone",
     R"(<gui><predefined-style title="st" horizontal="1"/>
            <slider predefined-style="st"/></gui>)",
     [](const ISliderAttribute& a) { EXPECT_EQ(a.mOrientation, 1); }},
    {"SensitivityAloneSetsTheFineOne", R"(<slider sensitivity="0.002"/>)",
     [](const ISliderAttribute& a)
     {
         EXPECT_FLOAT_EQ(a.mSensitivity, 0.002f);
         // A fine sensitivity that is not given follows the coarse one at a sixteenth: 0.002 / 16
         // = 0.000125.
         EXPECT_FLOAT_EQ(a.mFineSensitivity, 0.000125f);
     }},
    {"NeitherSensitivity", R"(<slider/>)",
     [](const ISliderAttribute& a)
     {
         EXPECT_FLOAT_EQ(a.mSensitivity, 0.004f);
         // The defaults keep the same ratio: 0.004 / 16 = 0.00025.
         EXPECT_FLOAT_EQ(a.mFineSensitivity, 0.00025f);
         EXPECT_EQ(a.mSnapToPrecision, kSnapAll);
         EXPECT_EQ(a.mDragReleasePos, kDragReleaseClick);
         EXPECT_FALSE(a.mHasCustomMapping);
         EXPECT_FALSE(a.mHasPrecision);
         // The value is optional, so "none given" stays distinct from a reset value of 0.
         EXPECT_FALSE(a.mCustomResetValue.has_value());
         EXPECT_TRUE(a.mUnboundedDrag);
         EXPECT_TRUE(a.mSliderTooltip);
     }},
    {"SensitivityIsAnExpression", R"(<slider sensitivity="0.001 * 2" fine-sensitivity="1/8000"/>)",
     [](const ISliderAttribute& a)
     {
         // The text is evaluated before it is stored: 0.001 * 2 gives 0.002, and 1/8000 gives
         // 0.000125, so the division is not an integer one.
         EXPECT_FLOAT_EQ(a.mSensitivity, 0.002f);
         EXPECT_FLOAT_EQ(a.mFineSensitivity, 0.000125f);
     }},
    {"BoundsAloneAreALinearCustomMapping", R"(<slider mapping-min="-24" mapping-max="24"/>)",
     [](const ISliderAttribute& a)
     {
         // Two bounds are enough without a mapping attribute. The reverse is refused: the error
         // table has a mapping that lacks its bounds.
         EXPECT_TRUE(a.mHasCustomMapping);
         EXPECT_FLOAT_EQ(a.mValueRange.GetMin(), -24.0f);
         EXPECT_FLOAT_EQ(a.mValueRange.GetMax(), 24.0f);
         // Linear over a span of 48: -24 + 0.75 * 48 = 12.
         EXPECT_FLOAT_EQ(a.mValueRange.FromNormalized(0.75f), 12.0f);
         EXPECT_EQ(a.mValueRange.GetPrecision(), -1);
     }},
    {"SnapOneIsAll", R"(<slider snap-to-precision="1"/>)",
     [](const ISliderAttribute& a) { EXPECT_EQ(a.mSnapToPrecision, kSnapAll); }},
    {"SnapAllIsAll", R"(<slider snap-to-precision="all"/>)",
     [](const ISliderAttribute& a) { EXPECT_EQ(a.mSnapToPrecision, kSnapAll); }},
    {"SnapKeywords", R"(<slider snap-to-precision="features"/>)",
     [](const ISliderAttribute& a) { EXPECT_EQ(a.mSnapToPrecision, kSnapFeatures); }},
    {"ReleaseMiddle", R"(<slider drag-release-pos="middle"/>)",
     [](const ISliderAttribute& a) { EXPECT_EQ(a.mDragReleasePos, kDragReleaseMiddle); }},
    {"HoverAnimationTwoIsOn", R"(<slider hover-animation="2"/>)",
     [](const ISliderAttribute& a) { EXPECT_TRUE(a.mHoverAnimation); }},
    {"HoverAnimationZeroIsOff", R"(<slider hover-animation="0"/>)",
     [](const ISliderAttribute& a) { EXPECT_FALSE(a.mHoverAnimation); }},
    {"MappingPrecisionStopsAtThePoint", R"(<slider mapping-precision="2.7"/>)",
     [](const ISliderAttribute& a)
     {
         // Reading stops at the point, so 2.7 gives 2 and is not rounded to 3. A text with no
         // digit to start from, such as x, is an error instead.
         EXPECT_EQ(a.mMappingPrecision, 2);
         EXPECT_EQ(a.mMappingPrecisionFinetune, -1);
         EXPECT_TRUE(a.mHasPrecision);
     }},
    {"FinePrecisionAloneHasPrecision", R"(<slider mapping-precision-finetune="3"/>)",
     [](const ISliderAttribute& a)
     {
         EXPECT_EQ(a.mMappingPrecision, -1);
         // Either of the two precisions sets this flag, even while the main one stays at -1, the
         // value for "not given".
         EXPECT_TRUE(a.mHasPrecision);
     }},
    {"CustomResetValue", R"(<slider custom-reset-value="0.25" automatic-reset-ms="100"/>)",
     [](const ISliderAttribute& a)
     {
         // Must be an ASSERT, since the next line dereferences the optional.
         ASSERT_TRUE(a.mCustomResetValue.has_value());
         EXPECT_FLOAT_EQ(*a.mCustomResetValue, 0.25f);
         EXPECT_EQ(a.mAutomaticResetMs, 100);
     }},
    {"BooleansAndTexts",
     R"(<slider reverse="true" fine-tune="0" follow-mouse="1" value-wrap="1" use-wheel="1"
                discrete-wheel="1" unbounded-drag="false" move-in-parent="1"
                slider-tooltip="0" discrete-auto-sensitivity="0" show-standard-tooltip="@ %"
                wheel-nb-items-offset="2" discrete-value-offset="1"
                discrete-wheel-step-mapped="0.5"/>)",
     [](const ISliderAttribute& a)
     {
         // Wherever the list of the slider's own options further down gives a default, this row
         // sets something else (wheel-nb-items-offset 2 against 1, unbounded-drag false against
         // true), so an attribute that is not read makes the row fail.
         EXPECT_TRUE(a.mReverse);
         EXPECT_FALSE(a.mFineTune);
         EXPECT_TRUE(a.mFollowMouse);
         EXPECT_TRUE(a.mValueWrap);
         EXPECT_TRUE(a.mUseWheel);
         EXPECT_TRUE(a.mDiscreteWheel);
         EXPECT_FALSE(a.mUnboundedDrag);
         EXPECT_TRUE(a.mMoveInParent);
         EXPECT_FALSE(a.mSliderTooltip);
         EXPECT_FALSE(a.mDiscreteAutoSensitivity);
         EXPECT_EQ(a.mShowStandardTooltip, "@ %");
         EXPECT_EQ(a.mWheelNbItemsOffset, 2);
         EXPECT_EQ(a.mDiscreteValueOffset, 1);
         EXPECT_FLOAT_EQ(a.mDiscreteWheelStepMapped, 0.5f);
     }},
};

class SliderAttributeReadTest : public ::testing::TestWithParam<ReadCase>
{
protected:
    // gtest constructs a new fixture object for each row, so the styles read by one row are
    // unknown to the next.
    SliderFixture mBench;
};

TEST_P(SliderAttributeReadTest, ReadsTheElementThenItsStyle)
{
    // If the read throws, the check is never called and gtest reports the row as failed with the
    // exception's text.
    GetParam().mCheck(mBench.ReadAttributes(GetParam().mXml));
}

// The generator puts the row's name in the test's name; without it the rows would differ by index
// only.
INSTANTIATE_TEST_SUITE_P(Rows, SliderAttributeReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& row) { return std::string(row.param.mName); });

// A snippet that must be refused. The values written as 4 and 38 zeros are finite as a double but
// above the largest float, about 3.4e38, so they meet the range checks, whereas 1/0 and 0/0 are
// refused as not finite. In the same way 3000000000 is a valid number but exceeds the int32_t
// limit of 2147483647.
struct ErrorCase
{
    const char* mName;
    const char* mXml;
    // May be just a part of the full message.
    const char* mMessage;
};

// GUI XML that a slider refuses: the message names what is wrong and where.
const ErrorCase kErrorCases[] = {
    {"MappingAlone", R"(<slider mapping="linear"/>)",
     "Attribute (mapping-min) required not defined"},
    {"MappingWithoutMaximum", R"(<slider mapping="linear" mapping-min="0"/>)",
     "Attribute (mapping-max) required not defined"},
    {"SnapIsCaseSensitive", R"(<slider snap-to-precision="ALL"/>)",
     "Unknown value for snap-to-precision: ALL"},
    {"ReleaseIsCaseSensitive", R"(<slider drag-release-pos="Click"/>)",
     "slider: unknown drag-release-pos : 'Click'"},
    {"InfiniteSensitivity", R"(<slider sensitivity="1/0"/>)",
     "S: attribute sensitivity is not a finite number: 1/0"},
    {"NaNFineSensitivity", R"(<slider fine-sensitivity="0/0"/>)",
     "S: attribute fine-sensitivity is not a finite number"},
    {"InfiniteWheelStep", R"(<slider discrete-wheel-step-mapped="1/0"/>)",
     "S: attribute discrete-wheel-step-mapped is not a finite number"},
    {"WheelStepBeyondFloat",
     R"(<slider discrete-wheel-step-mapped="400000000000000000000000000000000000000"/>)",
     "S: attribute discrete-wheel-step-mapped out of the float range"},
    {"NaNResetValue", R"(<slider custom-reset-value="0/0"/>)",
     "S: attribute custom-reset-value is not a finite number"},
    {"SensitivityTooBig", R"(<slider sensitivity="400000000000000000000000000000000000000"/>)",
     "S: attribute sensitivity too big"},
    {"IntTooBig", R"(<slider wheel-nb-items-offset="3000000000"/>)",
     "S: attribute wheel-nb-items-offset too big: 3000000000 (max 2147483647)"},
    {"IntTooSmall", R"(<slider automatic-reset-ms="-3000000000"/>)",
     "S: attribute automatic-reset-ms out of the integer range"},
    {"HoverNotANumber", R"(<slider hover-animation="0/0"/>)",
     "S: attribute hover-animation is not a finite number"},
    {"MappingBoundNotANumber", R"(<slider mapping-min="abc" mapping-max="1"/>)",
     "S: attribute mapping-min is not a number: abc"},
    {"MappingBoundNaN", R"(<slider mapping-min="0" mapping-max="nan"/>)",
     "S: attribute mapping-max is not a number: nan"},
    {"PrecisionNotAnInteger", R"(<slider mapping-precision="x"/>)",
     "S: attribute mapping-precision is not an integer: x"},
    {"BadBoolean", R"(<slider reverse="yes"/>)",
     "Invalid argument for attribute reverse in node S"},
};

class SliderAttributeErrorTest : public ::testing::TestWithParam<ErrorCase>
{
protected:
    SliderFixture mBench;
};

TEST_P(SliderAttributeErrorTest, RefusesWithAMessage)
{
    const std::string message = Thrown([this] { mBench.ReadAttributes(GetParam().mXml); });
    // Looks for a substring because the message can go on after the expected part. A snippet that
    // is wrongly accepted gives an empty text and fails here too.
    EXPECT_THAT(message, HasSubstr(GetParam().mMessage));
}

INSTANTIATE_TEST_SUITE_P(Rows, SliderAttributeErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& row) { return std::string(row.param.mName); });

struct ModifierTextCase
{
    const char* mText;
    // The whole mask, compared for equality, so a stray extra bit fails the row.
    int32_t mMask;
};

// Words are taken from left to right, and "any" drops the bits gathered before it: ctrl+any+shift
// ends with shift alone, and shift+any ends at 0. Empty words add nothing, so ctrl++shift equals
// ctrl+shift and a lone plus sign gives 0. The words cmd and ctrl set the same bit.
const ModifierTextCase kModifierCases[] = {
    {"ctrl+any+shift", kModifierShift},
    {"ctrl++shift", kModifierCtrl | kModifierShift},
    {"cmd+alt", kModifierCtrl | kModifierAlt},
    {"left+right+middle", kModifierLeftButton | kModifierRightButton | kModifierMiddleButton},
    {"+", 0},
    {"shift+any", 0},
};

TEST(SliderModifierTest, WordsAddTheirBitsAndAnyClears)
{
    for (const ModifierTextCase& row : kModifierCases)
    {
        EXPECT_EQ(ParseMouseModifiers(row.mText), row.mMask) << row.mText;
    }
    // One unknown word refuses the whole text, even after a valid one. Case matters, so Ctrl is as
    // unknown as foo.
    EXPECT_THAT(Thrown([] { ParseMouseModifiers("ctrl+foo"); }),
                HasSubstr("unknown mouse modifier 'foo'"));
    EXPECT_THAT(Thrown([] { ParseMouseModifiers("Ctrl"); }),
                HasSubstr("unknown mouse modifier 'Ctrl'"));
}

TEST(SliderModifierTest, AnAbsentOrEmptyAttributeKeepsTheCallersDefault)
{
    SliderFixture bench;
    // Must come before the reads: constant-mods holds the name MODS, and what gets parsed is the
    // constant's text, alt+shift.
    bench.mShared.AddStringConstant("MODS", "alt+shift", false);
    const XmlNode* node = bench.Parse(R"(<gui><predefined-style title="st" drag-mods="right"/>
        <slider predefined-style="st" empty-mods="" own-mods="ctrl" constant-mods="MODS"/></gui>)");
    EXPECT_EQ(ReadMouseModifiers("absent-mods", node, 7, bench.mShared), 7);
    // An empty text is not parsed to an empty mask. It differs from the lone plus sign in the
    // table above, which does give 0.
    EXPECT_EQ(ReadMouseModifiers("empty-mods", node, 7, bench.mShared), 7);
    EXPECT_EQ(ReadMouseModifiers("own-mods", node, 7, bench.mShared), kModifierCtrl);
    // The slider element has no drag-mods, so this value comes from its predefined style, which is
    // consulted before the default is used.
    EXPECT_EQ(ReadMouseModifiers("drag-mods", node, 7, bench.mShared), kModifierRightButton);
    EXPECT_EQ(ReadMouseModifiers("constant-mods", node, 7, bench.mShared),
              kModifierAlt | kModifierShift);
}

TEST(SliderKeywordTest, SnapAndReleaseKeywords)
{
    EXPECT_EQ(ParseSnapToPrecision("0"), kSnapNone);
    EXPECT_EQ(ParseSnapToPrecision("none"), kSnapNone);
    EXPECT_EQ(ParseSnapToPrecision("main"), kSnapMain);
    EXPECT_EQ(ParseSnapToPrecision("all"), ParseSnapToPrecision("1"));
    EXPECT_EQ(ParseDragReleasePos("value", "knob"), kDragReleaseValue);
    EXPECT_EQ(ParseDragReleasePos("clip-to-bounds", "knob"), kDragReleaseClipToBounds);
    // The second argument opens the error text: knob here, S where the attribute entry's own
    // parser is called below.
    EXPECT_THAT(Thrown([] { ParseDragReleasePos("centre", "knob"); }),
                HasSubstr("knob: unknown drag-release-pos : 'centre'"));
}

class SliderAttributeListTest : public ::testing::Test
{
protected:
    SliderFixture mBench;
};

TEST_F(SliderAttributeListTest, TheSmartComponentEntriesThenTheFifteenSliderOptions)
{
    const AttributeList& slider = ISlider::GetClassAttributeList();
    const AttributeList& component = DeclarativeUI::SmartComponent::GetClassAttributeList();
    EXPECT_EQ(slider.GetName(), "slider");
    // Together with the two loops this pins the list exactly: the component's entries, the fifteen
    // below, and no further one that nobody listed.
    ASSERT_EQ(slider.Size(), component.Size() + 15);
    for (const std::string& name : component.GetNames())
    {
        EXPECT_NE(slider.Find(name), nullptr) << name;
    }

    struct Entry
    {
        const char* mName;
        AttributeType mType;
        // Compared exactly, so the wheel step is written as the float 0.1 widened to double, about
        // 0.1000000015, which does not equal the double 0.1.
        AttributeValue mDefault;
    };

    const Entry own[] = {
        {"horizontal", AttributeType::Int, AttributeValue(int32_t{0})},
        {"reverse", AttributeType::Bool, AttributeValue(false)},
        {"mapping-precision-finetune", AttributeType::Int, AttributeValue(int32_t{-1})},
        {"fine-tune", AttributeType::Bool, AttributeValue(true)},
        {"show-standard-tooltip", AttributeType::String, AttributeValue(std::string())},
        {"follow-mouse", AttributeType::Bool, AttributeValue(false)},
        {"unbounded-drag", AttributeType::Bool, AttributeValue(true)},
        {"drag-release-pos", AttributeType::Int, AttributeValue(int32_t{0})},
        {"value-wrap", AttributeType::Bool, AttributeValue(false)},
        {"discrete-value-offset", AttributeType::Int, AttributeValue(int32_t{0})},
        {"use-wheel", AttributeType::Bool, AttributeValue(false)},
        {"wheel-nb-items-offset", AttributeType::Int, AttributeValue(int32_t{1})},
        {"discrete-wheel", AttributeType::Bool, AttributeValue(false)},
        {"discrete-wheel-step-mapped", AttributeType::Double, AttributeValue(double{0.1f})},
        {"slider-tooltip", AttributeType::Bool, AttributeValue(true)},
    };
    for (const Entry& entry : own)
    {
        // The option must be new in the slider, otherwise the count of fifteen would include
        // something inherited.
        EXPECT_EQ(component.Find(entry.mName), nullptr) << entry.mName;
        const AttributeEntry* found = slider.Find(entry.mName);
        ASSERT_NE(found, nullptr) << entry.mName;
        EXPECT_EQ(found->mType, entry.mType) << entry.mName;
        EXPECT_TRUE(found->mDefault == entry.mDefault) << entry.mName;
    }

    mBench.mGenerator.AddParameter(5, "Cutoff");
    auto instance = mBench.MakeSlider(R"(<slider/>)");
    // Compares addresses, so an equal copy held by the instance would fail.
    EXPECT_EQ(&instance->GetAttributeList(), &slider) << "one table for every slider";
}

TEST_F(SliderAttributeListTest, SettersStoreOnlyChangedValuesAndTakeReleaseKeywords)
{
    mBench.mGenerator.AddParameter(5, "Cutoff");
    auto slider = mBench.MakeSlider(R"(<slider/>)");

    // The entry's type is Int, yet a keyword is accepted as text: it is converted to
    // kDragReleaseMiddle and reads back as the number 1.
    slider->SetAttribute("drag-release-pos", AttributeValue(std::string("middle")));
    EXPECT_EQ(slider->mDragReleasePos, kDragReleaseMiddle);
    EXPECT_EQ(slider->GetAttribute("drag-release-pos").ToInt(), 1);
    const AttributeEntry& release = slider->GetAttributeEntry("drag-release-pos");
    ASSERT_TRUE(release.mParser);
    EXPECT_EQ(release.mParser("value", "S").ToInt(), kDragReleaseValue);
    EXPECT_THAT(Thrown([&] { release.mParser("Middle", "S"); }),
                HasSubstr("S: unknown drag-release-pos : 'Middle'"));

    // Forgets the write above, so that only the next three calls count. They pass the defaults
    // from the table of the previous test: 1, an empty text and false.
    slider->mWrittenAttributes.clear();
    slider->SetAttribute("wheel-nb-items-offset", AttributeValue(int32_t{1}));
    slider->SetAttribute("show-standard-tooltip", AttributeValue(std::string()));
    slider->SetAttribute("reverse", AttributeValue(false));
    EXPECT_TRUE(slider->mWrittenAttributes.empty()) << "unchanged values store nothing";

    slider->SetAttribute("wheel-nb-items-offset", AttributeValue(int32_t{3}));
    slider->SetAttribute("horizontal", AttributeValue(int32_t{1}));
    slider->SetAttribute("discrete-wheel-step-mapped", AttributeValue(0.25));
    // The names are recorded in the order of the writes, so this checks the order as well as the
    // content.
    EXPECT_EQ(slider->mWrittenAttributes,
              (std::vector<std::string>{"wheel-nb-items-offset", "horizontal",
                                        "discrete-wheel-step-mapped"}));
    EXPECT_EQ(slider->mWheelNbItemsOffset, 3);
    EXPECT_EQ(slider->mOrientation, 1);
    EXPECT_FLOAT_EQ(slider->mDiscreteWheelStepMapped, 0.25f);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
