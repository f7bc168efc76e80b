// The secondary parameter on typed sliders built from inline GUI XML: which parameter a press with
// shift or the right button and its drag edit (the parameter model's call log), what the slider
// paints meanwhile (a soft knob's pixels), the marker of "show-both-params" and the areas its
// changes repaint, the drag sensitivity of the secondary parameter, its tooltip record, and the
// element refused without a "secondary" entry.

#include "widgets/sliders/features/WithSecondaryParam.h"

#include "ComposedSliderBuilder.h"
#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "SliderTestSupport.h"
#include "widgets/sliders/views/SoftKnob.h"
#include "widgets/sliders/views/SoftKnobTestAccess.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::SliderFixture;

// The main id is the bench's own parameter, which the XML names as Cutoff. Id 40 exists only once
// the fixture has registered it as Reso, so the two have to stay different numbers for the call
// log checks to tell them apart.
constexpr int32_t kSecondaryMain = SliderFeatureBench::kMain;
constexpr int32_t kSecondaryParam = 40;
constexpr int kRight = juce::ModifierKeys::rightButtonModifier;
constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;

/** Value arc blue, track grey, secondary marker green. */
constexpr const char* kSecondaryLook = R"(fg-color="#0000FF" bg-color="#808080" )";

// The log sits in a function-local static because the views that write to it are created from XML
// and get no reference to the test. It outlives a single test, so the fixture clears it on
// construction, and tests clear it again after each build to drop whatever the set-up recorded.
std::vector<std::string>& RepaintLog()
{
    static std::vector<std::string> log;
    return log;
}

/** A bare slider view that notes the value areas it is asked to repaint. */
class RepaintRecordingView : public ISlider
{
public:
    using ISlider::ISlider;

    // The override does not forward to the base class, so a request is only noted. Both bounds are
    // written with two decimals and one space between them, which gives entries such as "0.75
    // 0.25", with the old marker first and the new one second.
    void RepaintValueRange(float from, float to) override
    {
        RepaintLog().push_back(juce::String(from, 2).toStdString() + " " +
                               juce::String(to, 2).toStdString());
    }
};
} // namespace

// A specialization has to be declared in the namespace of its primary template, so the unnamed
// namespace is closed before it and reopened after it. It also has to come before RecordedDouble,
// whose composed type is built on this view.
template <> struct SliderViewTraits<RepaintRecordingView>
{
    static const std::string& Keyword()
    {
        // The string is static because the function hands out a reference that must stay valid
        // after the call.
        static const std::string keyword = "repaintrecorder";
        return keyword;
    }
};

namespace
{
using RecordedDouble = SliderComposer<RepaintRecordingView, SliderTags::Double, WithSecondaryParam>;

// Owns the bench and its parameter model for one test. Parameters are changed directly in the
// model, then a slider is built from XML, and mouse events are sent to it as plain calls, so no
// window or real pointer takes part.
class WithSecondaryParamTest : public ::testing::Test
{
protected:
    WithSecondaryParamTest()
    {
        // The two start values differ on purpose: a shown value of 0.2 can only be the main
        // parameter and 0.5 only the secondary one. Several checks below rely on these numbers.
        Param(kSecondaryMain).mValue = 0.2f;
        mBench.mBench.mGenerator.AddParameter(kSecondaryParam, "Reso").mValue = 0.5f;
        RepaintLog().clear();
    }

    TestSupport::TestParameter& Param(int32_t id) { return mBench.mBench.mGenerator.Parameter(id); }

    // The model appends one text line for each call, with the method name first and the parameter
    // id after it, for example "BeginEdit 40". Tests clear the list before a gesture so that only
    // that gesture is judged.
    std::vector<std::string>& Calls() { return mBench.mBench.mGenerator.mCalls; }

    bool Called(const std::string& prefix)
    {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The prefix ends with the id and no space, so "SetValue 4" would also accept
        // a call for id 40; ids used here must not be the beginning of one another.
        return std::any_of(Calls().begin(), Calls().end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    // The title is what marks the entry as the secondary one, and the parameter is found by its
    // registered name, so the default has to match the name given in the constructor.
    static std::string Secondary(const std::string& param = "Reso")
    {
        return R"(<multiple_params title="secondary" param=")" + param + R"("/>)";
    }

    /** A 20 x 200 bare slider of the type on Cutoff. */
    ISlider* BuildSlider(const std::string& attributes, const std::string& children = Secondary(),
                         const std::string& type = "double")
    {
        // Returns null when the element is refused, which the refusal test relies on. The height
        // of 200 pixels leaves room for the 25 pixel drags below.
        return mBench.Build(
            R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="200" type=")" + type +
            R"(" )" + attributes + ">" + children + "</slider>");
    }

    ISlider& Slider(const std::string& attributes = "")
    {
        ISlider* slider = BuildSlider(attributes);
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    ISlider& Knob(const std::string& attributes)
    {
        ISlider* knob = mBench.Build(
            R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100" h="100" )"
            R"(type="double" )" +
            std::string(kSecondaryLook) + attributes + ">" + Secondary() + "</softknob>");
        EXPECT_NE(knob, nullptr);
        return *knob;
    }

    static WithSecondaryParam& Feature(ISlider& slider)
    {
        // The cast goes sideways from the slider view to the feature mixed into the composed type.
        // As a reference cast it throws std::bad_cast if the type was composed without the
        // feature.
        return dynamic_cast<WithSecondaryParam&>(slider);
    }

    // Builds an event at x 10 with the given modifiers. A negative downY means that the pointer
    // has not moved since the press; a drag or its release must pass the press position, as in
    // At(slider, 75, mods, 100) for 25 pixels up.
    static juce::MouseEvent At(ISlider& slider, float y, int mods, float downY = -1.0f)
    {
        return SliderFixture::MouseAt(slider, 10, y, juce::ModifierKeys(mods),
                                      {10.0f, downY < 0.0f ? y : downY});
    }

    /** The colour on the ring's centre line at the value. */
    static juce::Colour RingAt(ISlider& slider, const juce::Image& image, float value)
    {
        auto& knob = dynamic_cast<SoftKnob&>(slider);
        // The angle runs clockwise from the top: x grows with the sine and y falls with the
        // cosine, as screen y points down. An angle of 0 therefore samples the pixel straight
        // above the centre.
        const float angle = knob.ValueToAngle(value);
        const juce::Point<float> centre = knob.GetCentre();
        // The base radius is the outer edge and the thickness a fraction of it, so taking off half
        // the thickness lands in the middle of the ring. With a thickness of 0.2 that is 0.9 of
        // the radius, away from the blended edge pixels.
        const float radius =
            knob.GetBaseRadius() * (1.0f - SoftKnobTestAccess::GetRingThickness(knob) / 2.0f);
        return image.getPixelAt(juce::roundToInt(centre.x + radius * std::sin(angle)),
                                juce::roundToInt(centre.y - radius * std::cos(angle)));
    }

    static bool IsBlue(juce::Colour colour)
    {
        // The limits leave room for blending at edges but still refuse the grey track, whose red
        // and green are 128, as well as the green marker.
        return colour.getBlue() > 200 && colour.getRed() < 60 && colour.getGreen() < 60;
    }

    static bool IsGreen(juce::Colour colour)
    {
        return colour.getGreen() > 200 && colour.getRed() < 60 && colour.getBlue() < 60;
    }

    // The builder below is initialized from the bench's generator, and members are constructed in
    // order of declaration, so the bench has to stay first.
    SliderFeatureBench mBench;
    TestSupport::ComposedSliderBuilder mComposed{mBench.mBench.mGenerator};
};

TEST_F(WithSecondaryParamTest, AnElementWithoutASecondaryEntryIsRefused)
{
    // The capture has to exist before the build, because the message is logged while the element
    // is parsed.
    LogCapture log;
    EXPECT_EQ(BuildSlider("", R"(<multiple_params title="second" param="Reso"/>)"), nullptr);
    EXPECT_TRUE(
        log.Contains("gui", LogLevel::Error,
                     "(F) WithSecondaryParam requires a multiple-param with title \"secondary\" "))
        << log.Dump();
    // This element has a proper secondary entry, so the refusal comes from the unreadable bool
    // alone: a bad value fails the element instead of falling back to the default.
    EXPECT_EQ(BuildSlider(R"(show-both-params="maybe")"), nullptr);
    EXPECT_TRUE(log.Contains("show-both-params")) << log.Dump();
}

struct GestureCase
{
    const char* mLabel;
    // The modifiers are held for the whole gesture, on press, drag and release alike.
    int mMods;
};

class WithSecondaryGestureTest : public WithSecondaryParamTest,
                                 public ::testing::WithParamInterface<GestureCase>
{
};

TEST_P(WithSecondaryGestureTest, APressWithShiftOrTheRightButtonEditsTheSecondaryParameter)
{
    ISlider& slider = Slider();
    WithSecondaryParam& feature = Feature(slider);
    // Entry 0 is the main parameter, so the first multiple_params child gets index 1. The painted
    // index checked after the press uses the same numbering.
    EXPECT_EQ(feature.GetSecondaryEntry(), 1);
    EXPECT_EQ(feature.GetSecondaryParamId(), kSecondaryParam);
    const int mods = GetParam().mMods;
    Calls().clear();

    // The press alone switches the target and the painted value; no movement is needed, and the
    // secondary value is still 0.5.
    slider.mouseDown(At(slider, 100, mods));
    EXPECT_TRUE(feature.IsEditingSecondary());
    EXPECT_EQ(slider.GetPaintedIndex(), 1u);
    EXPECT_FLOAT_EQ(slider.GetShownViewValue(), 0.5f) << "the slider paints the secondary value";
    EXPECT_EQ(slider.GetTargetedParamId(), kSecondaryParam);

    // 25 pixels up at the plain 0.004 per pixel.
    slider.mouseDrag(At(slider, 75, mods, 100));
    // 25 pixels times 0.004 is 0.1, added to the secondary start value of 0.5. The main value must
    // stay at exactly 0.2.
    EXPECT_NEAR(Param(kSecondaryParam).mValue, 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(Param(kSecondaryMain).mValue, 0.2f);
    EXPECT_NEAR(slider.GetShownViewValue(), 0.6f, 1e-5f);
    EXPECT_TRUE(Called("BeginEdit " + std::to_string(kSecondaryParam)));
    EXPECT_TRUE(Called("SetValue " + std::to_string(kSecondaryParam)));
    EXPECT_FALSE(Called("SetValue " + std::to_string(kSecondaryMain)));
    EXPECT_FALSE(Called("BeginEdit " + std::to_string(kSecondaryMain)));

    // The release must close the edit on the parameter that the press opened and then return
    // painting to index 0. The main parameter sees neither a begin nor an end in the whole
    // gesture.
    slider.mouseUp(At(slider, 75, mods, 100));
    EXPECT_FALSE(feature.IsEditingSecondary());
    EXPECT_EQ(slider.GetPaintedIndex(), 0u);
    EXPECT_FLOAT_EQ(slider.GetShownViewValue(), 0.2f) << "the main value is painted again";
    EXPECT_TRUE(Called("EndEdit " + std::to_string(kSecondaryParam)));
    EXPECT_FALSE(Called("EndEdit " + std::to_string(kSecondaryMain)));

    // A plain gesture afterwards edits the main parameter.
    Calls().clear();
    // The log was emptied, so the check for secondary writes covers this gesture only. The same 25
    // pixels now take the main value from 0.2 to 0.3, which shows that no secondary state is left
    // over from the gesture before.
    slider.mouseDown(At(slider, 100, kLeft));
    slider.mouseDrag(At(slider, 75, kLeft, 100));
    slider.mouseUp(At(slider, 75, kLeft, 100));
    EXPECT_NEAR(Param(kSecondaryMain).mValue, 0.3f, 1e-5f);
    EXPECT_NEAR(Param(kSecondaryParam).mValue, 0.6f, 1e-5f);
    EXPECT_FALSE(Called("SetValue " + std::to_string(kSecondaryParam)));
}

// Shift comes with the left button held, while the right button needs no key. The labels become
// part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WithSecondaryGestureTest,
                         ::testing::Values(GestureCase{"Shift", kShift | kLeft},
                                           GestureCase{"RightButton", kRight}),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithSecondaryParamTest, ARightButtonDoubleClickResetsTheSecondaryWithoutEditingIt)
{
    // Each parameter gets its own default, 0.3 and 0.9, and starts away from it, so a reset of the
    // wrong one would show in the values.
    Param(kSecondaryParam).mResetable = true;
    Param(kSecondaryParam).mDefault = 0.3f;
    Param(kSecondaryParam).mValue = 0.7f;
    Param(kSecondaryMain).mResetable = true;
    Param(kSecondaryMain).mDefault = 0.9f;
    ISlider& slider = Slider();
    slider.mouseDoubleClick(At(slider, 100, kRight));
    EXPECT_FLOAT_EQ(Param(kSecondaryParam).mValue, 0.3f);
    EXPECT_FLOAT_EQ(Param(kSecondaryMain).mValue, 0.2f);
    EXPECT_FALSE(Feature(slider).IsEditingSecondary());
    EXPECT_EQ(slider.GetPaintedIndex(), 0u);

    // The composed step alone: a double click or release with the keys points at the secondary
    // parameter, without them at the main one; other parameters are never touched.
    const auto target = [&](int32_t type, int mods, int32_t id)
    {
        // The id is passed by reference and may be replaced, while the result of false says that
        // the event was not consumed. The slider then carries on with the replaced id, which is
        // how a double click resets the secondary parameter without any edit state.
        EXPECT_FALSE(slider.InterceptMouseEvent(type, At(slider, 100, mods), id));
        return id;
    };
    EXPECT_EQ(target(kSliderDoubleClick, kShift, kSecondaryMain), kSecondaryParam);
    EXPECT_EQ(target(kSliderMouseUp, kRight, kSecondaryMain), kSecondaryParam);
    EXPECT_EQ(target(kSliderDoubleClick, kLeft, kSecondaryMain), kSecondaryMain);
    EXPECT_EQ(target(kSliderMouseDrag, kShift, kSecondaryMain), kSecondaryMain)
        << "a drag never starts editing";
    // Id 77 is neither of the slider's parameters, so even a press with shift leaves it alone and
    // starts no editing.
    EXPECT_EQ(target(kSliderMouseDown, kShift, 77), 77);
    EXPECT_FALSE(Feature(slider).IsEditingSecondary());

    // Plain left double click resets the main parameter.
    slider.mouseDoubleClick(At(slider, 100, kLeft));
    EXPECT_FLOAT_EQ(Param(kSecondaryMain).mValue, 0.9f);
}

TEST_F(WithSecondaryParamTest, TheKnobPaintsTheSecondaryValueWhileItIsEdited)
{
    // With values of 0.2 and 0.8, the ring at 0.6 is blue only if the secondary value is painted.
    // The points at 0.1 and 0.9 lie below and above both values and serve as controls.
    Param(kSecondaryParam).mValue = 0.8f;
    ISlider& knob = Knob("");
    const juce::Image before = SliderFeatureBench::Snapshot(knob, "secondary-before");
    EXPECT_TRUE(IsBlue(RingAt(knob, before, 0.1f)));
    EXPECT_FALSE(IsBlue(RingAt(knob, before, 0.6f)));

    knob.mouseDown(At(knob, 50, kShift | kLeft));
    const juce::Image editing = SliderFeatureBench::Snapshot(knob, "secondary-editing");
    EXPECT_TRUE(IsBlue(RingAt(knob, editing, 0.6f))) << RingAt(knob, editing, 0.6f).toString();
    EXPECT_FALSE(IsBlue(RingAt(knob, editing, 0.9f)));

    knob.mouseUp(At(knob, 50, kShift | kLeft));
    const juce::Image after = SliderFeatureBench::Snapshot(knob);
    EXPECT_FALSE(IsBlue(RingAt(knob, after, 0.6f)));
    EXPECT_TRUE(IsBlue(RingAt(knob, after, 0.1f)));
}

TEST_F(WithSecondaryParamTest, ShowingBothDrawsTheSecondaryMarkerAndNeverSwitchesThePaintedValue)
{
    // The marker at 0.7 lies well past the end of the main arc at 0.2, so the green and blue
    // samples cannot overlap.
    Param(kSecondaryParam).mValue = 0.7f;
    ISlider& knob = Knob(R"(show-both-params="1" secondary-color="#00FF00")");
    EXPECT_TRUE(Feature(knob).ShowsBothParams());
    EXPECT_EQ(Feature(knob).GetSecondaryColour().getARGB(), 0xFF00FF00u);
    const juce::Image image = SliderFeatureBench::Snapshot(knob, "secondary-both");
    EXPECT_TRUE(IsGreen(RingAt(knob, image, 0.7f))) << RingAt(knob, image, 0.7f).toString();
    EXPECT_FALSE(IsGreen(RingAt(knob, image, 0.5f)));
    EXPECT_TRUE(IsBlue(RingAt(knob, image, 0.1f)));

    // A shift gesture edits the secondary value; the main one stays painted, the marker moves.
    knob.mouseDown(At(knob, 50, kShift | kLeft));
    EXPECT_TRUE(Feature(knob).IsEditingSecondary());
    EXPECT_EQ(knob.GetPaintedIndex(), 0u);
    // 50 pixels down times 0.004 lower the secondary value from 0.7 to 0.5.
    knob.mouseDrag(At(knob, 100, kShift | kLeft, 50));
    EXPECT_NEAR(Param(kSecondaryParam).mValue, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Param(kSecondaryMain).mValue, 0.2f);
    const juce::Image moved = SliderFeatureBench::Snapshot(knob, "secondary-both-moved");
    EXPECT_TRUE(IsGreen(RingAt(knob, moved, 0.5f)));
    EXPECT_FALSE(IsGreen(RingAt(knob, moved, 0.7f)));
    // 0.4 lies between the main value 0.2 and the secondary 0.5, so blue here would mean that the
    // arc had switched to the secondary value.
    EXPECT_FALSE(IsBlue(RingAt(knob, moved, 0.4f)));
    knob.mouseUp(At(knob, 100, kShift | kLeft, 50));
    EXPECT_EQ(knob.GetPaintedIndex(), 0u);
}

TEST_F(WithSecondaryParamTest, ASecondaryChangeRepaintsTheOldAndNewMarkerOnlyWhenBothAreShown)
{
    // This test needs the recording view, so it composes the type directly instead of going
    // through the type name in the XML.
    RecordedDouble& both = mComposed.Build<RecordedDouble>(
        R"(<slider title="S" param="Cutoff" x="0" y="0" w="20" h="200" show-both-params="1">)" +
        Secondary() + "</slider>");
    RepaintLog().clear();
    both.GetController(kSecondaryParam).SetValue(0.75f, true);
    both.GetController(kSecondaryParam).SetValue(0.75f, true);
    both.GetController(kSecondaryMain).SetValue(0.4f, true);
    both.GetController(kSecondaryParam).SetValue(0.25f, true);
    // Four changes give two entries. The first has -1.00 as its old position because no marker
    // change came before it; the repeated 0.75 and the change of the main value add nothing.
    EXPECT_EQ(RepaintLog(), (std::vector<std::string>{"-1.00 0.75", "0.75 0.25"}));

    RecordedDouble& single = mComposed.Build<RecordedDouble>(
        R"(<slider title="S" param="Cutoff" x="0" y="0" w="20" h="200">)" + Secondary() +
        "</slider>");
    RepaintLog().clear();
    // The parameter stands at 0.25 from the slider before, so this is a real change, and the empty
    // log is due to the marker being off.
    single.GetController(kSecondaryParam).SetValue(0.5f, true);
    EXPECT_TRUE(RepaintLog().empty());

    // "reverse" mirrors the marker's value.
    RecordedDouble& reversed = mComposed.Build<RecordedDouble>(
        R"(<slider title="S" param="Cutoff" x="0" y="0" w="20" h="200" show-both-params="1" reverse="1">)" +
        Secondary() + "</slider>");
    RepaintLog().clear();
    reversed.GetController(kSecondaryParam).SetValue(0.75f, true);
    // 1 - 0.75 gives 0.25, the position at which a reversed slider shows the value.
    EXPECT_EQ(RepaintLog(), (std::vector<std::string>{"-1.00 0.25"}));
}

TEST_F(WithSecondaryParamTest, TheSecondaryDragsAtThePlainSensitivityUnlessCtrlIsHeld)
{
    // A discrete secondary parameter would get the automatic discrete sensitivity otherwise.
    Param(kSecondaryParam).mItems = {"a", "b", "c"};
    for (const char* attributes : {"", R"(sensitivity="0.01")"})
    {
        SCOPED_TRACE(attributes);
        ISlider& slider = Slider(attributes);
        const float plain = std::string(attributes).empty() ? 0.004f : 0.01f;
        // Asks the feature alone, while the later checks ask the whole slider. The feature gives
        // 1000 with Ctrl held or for the main parameter, yet the slider still ends up with 0.0025
        // for Ctrl, so that answer does not replace the slider's own rules.
        const auto sensitivity = [&](int mods, int32_t id)
        { return Feature(slider).GetSensitivity(At(slider, 10, mods), id); };
        EXPECT_FLOAT_EQ(sensitivity(kShift, kSecondaryParam), plain);
        EXPECT_FLOAT_EQ(sensitivity(kRight, kSecondaryParam), plain);
        EXPECT_FLOAT_EQ(sensitivity(kShift | kCtrl, kSecondaryParam), 1000.0f);
        EXPECT_FLOAT_EQ(sensitivity(kShift, kSecondaryMain), 1000.0f);
        EXPECT_FLOAT_EQ(slider.GetDragSensitivity(At(slider, 10, kShift), kSecondaryParam), plain);
        // With Ctrl the slider's own rules: its fine sensitivity, here raised for three items.
        EXPECT_FLOAT_EQ(slider.GetDragSensitivity(At(slider, 10, kShift | kCtrl), kSecondaryParam),
                        0.0025f);
    }
}

TEST_F(WithSecondaryParamTest, TheSecondaryRecordFollowsTheSlidersAndIsFlaggedWhileEdited)
{
    Param(kSecondaryParam).mValueText = "1.5 kHz";
    ISlider& slider = Slider();
    std::vector<DeclarativeUI::ControlledParamInfo> list;
    slider.GetControlledParamsInfo(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].mParamId, kSecondaryMain);
    EXPECT_EQ(list[1].mParamId, kSecondaryParam);
    EXPECT_EQ(list[1].mTitle, slider.GetParamTitle(kSecondaryParam));
    EXPECT_EQ(list[1].mValueText, "1.5 kHz");
    // A record without a colour of its own carries white with zero alpha, unlike the opaque white
    // that the attribute table lists as the default of secondary-color.
    EXPECT_EQ(list[1].mColour.getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(list[1].mFlags, 0);

    slider.mouseDown(At(slider, 100, kShift | kLeft));
    std::vector<DeclarativeUI::ControlledParamInfo> own;
    // Called on the feature itself, the method yields just the secondary record, without the
    // slider's main one.
    Feature(slider).GetControlledParamsInfo(own);
    ASSERT_EQ(own.size(), 1u);
    // Only the lowest bit is tested while editing; after the release the whole field has to be 0.
    EXPECT_EQ(own[0].mFlags & 1, 1);
    slider.mouseUp(At(slider, 100, kShift | kLeft));
    own.clear();
    Feature(slider).GetControlledParamsInfo(own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].mFlags, 0);

    ISlider& hidden = Slider(R"(hide-secondary-tooltip="1")");
    EXPECT_TRUE(Feature(hidden).HidesSecondaryTooltip());
    // The list still holds the two earlier records and ends up with one, so the slider's call
    // replaces the contents it is given.
    hidden.GetControlledParamsInfo(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mParamId, kSecondaryMain);
}

TEST_F(WithSecondaryParamTest, TheAttributeTableListsTheThreeEntries)
{
    ISlider& slider = Slider();
    const AttributeList& list = slider.GetAttributeList();
    EXPECT_EQ(list.At("type").mDefault.ToStringView(), "double");
    EXPECT_FALSE(list.At("show-both-params").mDefault.ToBool());
    EXPECT_EQ(list.At("secondary-color").mDefault.ToColour().mArgb, 0xFFFFFFFFu);
    EXPECT_FALSE(list.At("hide-secondary-tooltip").mDefault.ToBool());
    const AttributeEntry& both = list.At("show-both-params");
    // The setter works on a slider that is already built, so the option can be changed without
    // parsing the element again.
    both.mSetter(slider, AttributeValue(true));
    EXPECT_TRUE(Feature(slider).ShowsBothParams());
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
