// The modulation display on typed sliders built from inline GUI XML: the span it asks the view to
// draw (a recording view, and the pixels of a soft knob with a fader), the colours of an empty,
// inactive or reversed amount, which parameter a drag edits under the modifier masks, the amount's
// sensitivity and its dead zones, the amount's tooltip record, the "HasModulation" signal and the
// slots, and the modulation manager's view of it (ModulationManagerDest).

#include "widgets/sliders/features/WithModulationDisplay.h"

#include "ComposedSliderBuilder.h"
#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "widgets/sliders/ModulationManagerDest.h"
#include "widgets/sliders/features/WithDiscretization.h"
#include "widgets/sliders/features/WithFader.h"
#include "widgets/sliders/features/WithFeedbackTestAccess.h"
#include "widgets/sliders/features/WithModulationDisplayTestAccess.h"
#include "widgets/sliders/views/SoftKnob.h"
#include "widgets/sliders/views/SoftKnobTestAccess.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::SliderFixture;

// Parameter ids the fixture registers next to the slider's main parameter. Tests use them to
// preset a parameter through Param or to reach a controller through Send.
constexpr int32_t kModulationFeedback = 21;
constexpr int32_t kModulationData = 22;
constexpr int32_t kModulationAssignedData = 24;
constexpr int32_t kModulationAmount = 30;
constexpr int32_t kActivated = 31;

// Three clearly different opaque colours, so a wrong choice shows up in the log or in a pixel.
// They must equal the ARGB strings in kColours, which the sliders are built with.
constexpr uint32_t kMod = 0xFFFF00FFu;
constexpr uint32_t kInactive = 0xFF00FFFFu;
constexpr uint32_t kNoAmount = 0xFFFFFF00u;
// The trailing space matters: a test's own attributes are appended straight after this string.
constexpr const char* kColours =
    R"(mod-color="#FFFF00FF" mod-inactive-color="#FF00FFFF" mod-no-amount-color="#FFFFFF00" )";

/** What the modulation display asked its view to draw, one line per hook. */
std::vector<std::string>& DrawLog()
{
    // The log is one static shared by all recording views and it outlives a test, so the fixture's
    // constructor and Painted both empty it.
    static std::vector<std::string> log;
    return log;
}

// JUCE writes the colour as lower-case hex with alpha first, so kMod reads "ffff00ff". Expected
// and recorded lines both rely on this format.
std::string Colour(uint32_t argb)
{
    return juce::Colour(argb).toString().toStdString();
}

// Fixed to three decimals so that lines compare as plain text: 0.8 is noted as "0.800", and float
// noise further down does not matter.
std::string Number(float value)
{
    return juce::String(value, 3).toStdString();
}

/** A bare slider view that notes its drawing hooks in DrawLog. */
class DrawRecordingView : public ISlider
{
public:
    using ISlider::ISlider;

    void PaintValueRange(juce::Graphics&, float start, float extent, juce::Colour colour,
                         juce::Colour, bool mirrored) override
    {
        // The extent keeps its sign, so a span running down from the value is noted as "-0.500".
        // The second colour is left out of the line and cannot be checked through this log.
        DrawLog().push_back("span " + Number(start) + " " + Number(extent) + " " +
                            colour.toString().toStdString() + (mirrored ? " mirrored" : ""));
    }

    void PaintValueMarker(juce::Graphics&, float value, juce::Colour colour, juce::Colour,
                          int32_t) override
    {
        DrawLog().push_back("marker " + Number(value) + " " + colour.toString().toStdString());
    }

    // The test decides the hover through mHovered, with no real pointer involved.
    bool IsPointerOver() override { return mHovered; }

    bool mHovered = false;
};
} // namespace

// C++ wants a specialisation in a namespace that encloses its template, so the unnamed namespace
// is closed before this and reopened after it. It also has to precede any use that would
// instantiate the traits for this view.
template <> struct SliderViewTraits<DrawRecordingView>
{
    static const std::string& Keyword()
    {
        static const std::string keyword = "drawrecorder";
        return keyword;
    }
};

namespace
{
using RecordedModulation =
    SliderComposer<DrawRecordingView, SliderTags::Modulation, WithModulationDisplay>;

// Tests preset parameters through Param, build with Slider or Recorded, then change things through
// Send, Dest or SlotOf. Recorded is for checking the drawing calls; Slider builds the registered
// type through the bench.
class WithModulationDisplayTest : public ::testing::Test
{
protected:
    // Starting state of every test: main value 0.5, feedback 0.8, amount 0.5, which is the neutral
    // amount, and activation 1. A test that expects a span must therefore move the amount first.
    WithModulationDisplayTest()
    {
        auto& generator = mBench.mBench.mGenerator;
        generator.Parameter(SliderFeatureBench::kMain).mValue = 0.5f;
        generator.AddParameter(kModulationFeedback, "Fb").mValue = 0.8f;
        generator.AddParameter(kModulationData, "FbData");
        // The literal 24 is the value of kModulationAssignedData, through which the destination
        // test reaches this parameter; the two must stay equal.
        generator.AddParameter(24, "AssignedData");
        generator.AddParameter(kModulationAmount, "Amount").mValue = 0.5f;
        generator.AddParameter(kActivated, "Activated").mValue = 1.0f;
        DrawLog().clear();
    }

    TestSupport::TestParameter& Param(int32_t id) { return mBench.mBench.mGenerator.Parameter(id); }

    static std::string Entry(const std::string& title, const std::string& param)
    {
        return R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
    }

    // Nearly every slider here needs this entry, because an element without "mod-amount" is
    // refused.
    static std::string Amount() { return Entry("mod-amount", "Amount"); }

    /** A 20 x 200 bare slider of the type on Cutoff. */
    ISlider* BuildSlider(const std::string& attributes, const std::string& children = Amount(),
                         const std::string& type = "modulation")
    {
        return mBench.Build(
            R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="200" type=")" + type +
            R"(" )" + kColours + attributes + ">" + children + "</slider>");
    }

    ISlider& Slider(const std::string& attributes, const std::string& children = Amount())
    {
        ISlider* slider = BuildSlider(attributes, children);
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    RecordedModulation& Recorded(const std::string& attributes,
                                 const std::string& children = Amount())
    {
        return mComposed.Build<RecordedModulation>(
            std::string(R"(<slider title="S" param="Cutoff" x="0" y="0" w="20" h="200" )") +
            kColours + attributes + ">" + children + "</slider>");
    }

    static std::vector<std::string> Painted(ISlider& slider)
    {
        // The image only gives the paint call somewhere to draw and its pixels are dropped. What
        // returns is a copy of the log, so a later paint does not alter a result already taken.
        DrawLog().clear();
        juce::Image image(juce::Image::ARGB, 20, 200, true);
        juce::Graphics g(image);
        slider.PaintSmartComponent(g);
        return DrawLog();
    }

    static WithModulationDisplay& Mod(ISlider& slider)
    {
        // The cast is to a reference, so a slider without the modulation feature throws
        // std::bad_cast instead of yielding a null pointer.
        return dynamic_cast<WithModulationDisplay&>(slider);
    }

    static ModulationManagerDest& Dest(ISlider& slider)
    {
        return dynamic_cast<ModulationManagerDest&>(slider);
    }

    static void Send(ISlider& slider, int32_t id, float value)
    {
        // The value travels through the slider's controller, so the slider reacts to it.
        // Param(id).mValue only writes the parameter, which is why tests use that for presets.
        slider.GetController(id).SetValue(value, true);
    }

    // Signature must match the registered slot exactly: boost::any_cast does not convert, and a
    // differing function type throws. An int slot, for example, cannot be fetched as void(bool).
    template <class Signature>
    static std::function<Signature> SlotOf(ISlider& slider, const std::string& name)
    {
        DeclarativeUI::RegistryEntry entry;
        EXPECT_TRUE(slider.GetSlot(name, entry)) << name;
        return boost::any_cast<std::function<Signature>>(entry.value);
    }

    // mBench has to be declared before mComposed, whose initialiser takes the generator from it;
    // members are constructed in the order of declaration.
    SliderFeatureBench mBench;
    TestSupport::ComposedSliderBuilder mComposed{mBench.mBench.mGenerator};
};

TEST_F(WithModulationDisplayTest, AnElementWithoutAnAmountEntryIsRefused)
{
    LogCapture log;
    EXPECT_EQ(BuildSlider("", Entry("mod-activated", "Activated")), nullptr);
    EXPECT_TRUE(log.Contains(
        "gui", LogLevel::Error,
        "(F) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "))
        << log.Dump();
    // The amount entry is present this time, so the unknown key name is the sole cause of the
    // refusal. One bad name refuses the element, even though "shift" next to it is valid.
    EXPECT_EQ(BuildSlider(R"(mod-base-click="shift+hyper")"), nullptr);
    EXPECT_TRUE(log.Contains("unknown mouse modifier 'hyper'")) << log.Dump();
}

TEST_F(WithModulationDisplayTest, TheManagerFindsTheEntriesAndTheNeutralAmount)
{
    ISlider& slider = Slider("", Amount() + Entry("mod-activated", "Activated") +
                                     Entry("feedback", "Fb") + Entry("assigned", "Activated"));
    ModulationManagerDest& dest = Dest(slider);
    // Index 0 belongs to the main parameter and the child entries follow in XML order: amount 1,
    // activated 2, feedback 3, assigned 4. Reordering the children in the XML moves these numbers.
    EXPECT_EQ(dest.GetAmountParamIndex(), 1);
    EXPECT_EQ(dest.GetActivatedParamIndex(), 2);
    EXPECT_EQ(dest.GetDestAssignedParamIndex(), 4);
    EXPECT_FLOAT_EQ(dest.GetNeutralAmount(), 0.5f);
    EXPECT_FALSE(WithModulationDisplayTestAccess::IsModulationActive(Mod(slider)));

    ModulationManagerDest& bare = Dest(Slider(""));
    EXPECT_EQ(bare.GetAmountParamIndex(), 1);
    // An entry that is absent gives -1, never 0, since 0 would be the main parameter.
    EXPECT_EQ(bare.GetActivatedParamIndex(), -1);
    EXPECT_EQ(bare.GetDestAssignedParamIndex(), -1);
}

TEST_F(WithModulationDisplayTest, TheDestinationIndexMovesTheFeedbackWindowAndTheAssignedByte)
{
    // Four floats fill the 16 byte block, one per destination, while the assigned block holds one
    // byte per destination. A destination index thus steps by 4 bytes in the first and by 1 in the
    // second.
    std::vector<float> samples{0.1f, 0.2f, 0.3f, 0.4f};
    std::vector<uint8_t> block(16);
    std::memcpy(block.data(), samples.data(), block.size());
    Param(kModulationData).mDataLength = 16;
    Param(kModulationData).mData = block;
    Param(kModulationAssignedData).mDataLength = 4;
    Param(kModulationAssignedData).mData = {1, 1, 1, 0};
    ISlider& slider =
        Slider(R"(use-dest-index-as-feedback-offset="1" feedback-data-offset="0"
                  feedback-data-size="4" feedback-history-size="4" use-assign-param-as-data="1")",
               Amount() + Entry("feedback", "FbData") + Entry("assigned", "AssignedData"));
    WithModulationDisplay& mod = Mod(slider);
    slider.GetController(kModulationData).SetValueFromData(block.data(), block.size(), true);
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(mod), (std::vector<float>{0.1f}));

    // Destination 3 puts the window at 3 * 4 = 12 bytes. Moving it drops the history and sets the
    // range value to -1, so samples of the old destination are not mixed with those of the new
    // one.
    Dest(slider).SetDestIndex(3);
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackCurrentOffset(mod), 12u);
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackDestIndex(mod), 3u);
    EXPECT_TRUE(WithFeedbackTestAccess::GetFeedbackHistory(mod).empty());
    EXPECT_FLOAT_EQ(WithFeedbackTestAccess::GetFeedbackRange(mod).value, -1.0f);
    // The new window is read when the next block arrives, so the same data is sent again; the
    // float at byte 12 is 0.4.
    slider.GetController(kModulationData).SetValueFromData(block.data(), block.size(), true);
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(mod), (std::vector<float>{0.4f}));

    // The byte at the destination tells whether it is assigned; beyond the block it is not.
    const std::vector<uint8_t> assigned{1, 1, 1, 0};
    slider.GetController(kModulationAssignedData).SetValueFromData(assigned.data(), 4, true);
    EXPECT_FALSE(WithFeedbackTestAccess::IsFeedbackShown(mod));
    // The assigned block is sent again after each index change, and the state is checked after
    // that. Byte 1 is 1, so the feedback shows; byte 3 was 0.
    Dest(slider).SetDestIndex(1);
    slider.GetController(kModulationAssignedData).SetValueFromData(assigned.data(), 4, true);
    EXPECT_TRUE(WithFeedbackTestAccess::IsFeedbackShown(mod));
    // Index 9 lies past the 4 assigned bytes and counts as not assigned. The feedback offset still
    // becomes 9 * 4 = 36, although the data block has just 16 bytes.
    Dest(slider).SetDestIndex(9);
    slider.GetController(kModulationAssignedData).SetValueFromData(assigned.data(), 4, true);
    EXPECT_FALSE(WithFeedbackTestAccess::IsFeedbackShown(mod));
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackCurrentOffset(mod), 36u);
}

// mDrawn lists the expected log lines in drawing order, so a row checks both what is drawn and
// what lies on top. An empty list means that nothing may be drawn.
struct ModulationSpanCase
{
    const char* mLabel;
    const char* mAttributes;
    float mAmount;
    float mActivation;
    /** What the view is asked to draw. */
    std::vector<std::string> mDrawn;
};

class WithModulationSpanTest : public WithModulationDisplayTest,
                               public ::testing::WithParamInterface<ModulationSpanCase>
{
};

TEST_P(WithModulationSpanTest, TheViewDrawsTheSpanFromTheValue)
{
    Param(kModulationAmount).mValue = GetParam().mAmount;
    Param(kActivated).mValue = GetParam().mActivation;
    // Always-on is set for all rows because the display otherwise starts off, and then the span
    // would be missing for a reason unrelated to the row. The feedback entry is there in all rows
    // too, so its absence from the log is meaningful.
    RecordedModulation& slider =
        Recorded(std::string(R"(mod-assign-always-on="1" )") + GetParam().mAttributes,
                 Amount() + Entry("mod-activated", "Activated") + Entry("feedback", "Fb"));
    EXPECT_EQ(Painted(slider), GetParam().mDrawn);
}

// The extent is twice the distance from the neutral amount, times the multiplier, negated by
// mod-reverse: 0.75 gives (0.75 - 0.5) * 2 = 0.5, and reversed at multiplier 0.5 it gives -0.25.
// An activation of 0.5 still counts as inactive, which changes the colour but not the span. The
// feedback marker joins a shown span only when feedback-over-modulation is set, and then it comes
// after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithModulationSpanTest,
    ::testing::Values(
        ModulationSpanCase{"NeutralDrawsNothingNotEvenTheFeedback", "", 0.5f, 1.0f, {}},
        ModulationSpanCase{"NeutralShownEmpty",
                           R"(show-empty-amount="1")",
                           0.5f,
                           1.0f,
                           {"span 0.500 0.000 " + Colour(kNoAmount)}},
        ModulationSpanCase{"Positive", "", 0.75f, 1.0f, {"span 0.500 0.500 " + Colour(kMod)}},
        ModulationSpanCase{"ReversedAndScaled",
                           R"(mod-reverse="1" mod-range-multiplier="0.5")",
                           0.75f,
                           1.0f,
                           {"span 0.500 -0.250 " + Colour(kMod)}},
        ModulationSpanCase{
            "Reversed", R"(mod-reverse="1")", 0.75f, 1.0f, {"span 0.500 -0.500 " + Colour(kMod)}},
        ModulationSpanCase{"Inactive", "", 0.25f, 0.5f, {"span 0.500 -0.500 " + Colour(kInactive)}},
        ModulationSpanCase{"FeedbackOver",
                           R"(feedback-over-modulation="1" feedback-color="#FF00FF00")",
                           0.75f,
                           1.0f,
                           {"span 0.500 0.500 " + Colour(kMod), "marker 0.800 ff00ff00"}}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithModulationDisplayTest, WhileOffTheFeedbackIsDrawnAndTheSlotsSwitchPolarityAndDisplay)
{
    Param(kModulationAmount).mValue = 0.75f;
    // No always-on here, so the display starts off and the feedback marker at 0.8 is drawn in
    // place of the span, in red because no feedback-color is given.
    RecordedModulation& slider = Recorded("", Amount() + Entry("feedback", "Fb"));
    EXPECT_EQ(Painted(slider), (std::vector<std::string>{"marker 0.800 ffff0000"}));

    SlotOf<void(int)>(slider, "ShowHideModulation")(1);
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsModulationActive(slider));
    // Bipolar changes the mirrored flag alone; start and extent stay as they were. The view, not
    // the feature, has to draw the other half.
    SlotOf<void()>(slider, "SetAmountBipolar")();
    EXPECT_EQ(Painted(slider),
              (std::vector<std::string>{"span 0.500 0.500 " + Colour(kMod) + " mirrored"}));
    SlotOf<void()>(slider, "SetAmountUnipolar")();
    EXPECT_FALSE(WithModulationDisplayTestAccess::IsAmountBipolar(slider));
    // Of the polarity numbers, 2 gives bipolar and 0 gives unipolar. The state is unipolar before
    // the first call and bipolar before the second, so both calls have something to change.
    SlotOf<void(int)>(slider, "SetAmountPolarity")(2);
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsAmountBipolar(slider));
    SlotOf<void(int)>(slider, "SetAmountPolarity")(0);
    EXPECT_FALSE(WithModulationDisplayTestAccess::IsAmountBipolar(slider));

    // The slots take eight hex digits with alpha first and without the "#" used in the XML.
    SlotOf<void(const std::string&)>(slider, "SetModColor")("ff102030");
    EXPECT_EQ(WithModulationDisplayTestAccess::GetModColour(slider).getARGB(), 0xFF102030u);
    SlotOf<void(const std::string&)>(slider, "SetModHoverColor")("80405060");
    EXPECT_EQ(WithModulationDisplayTestAccess::GetModHoverColour(slider).getARGB(), 0x80405060u);
    for (const char* slot : {"SetModColor", "SetModHoverColor"})
    {
        // A new capture per slot keeps the first slot's error from satisfying the second check. A
        // word that is no colour must be logged, not thrown, and the checks after the loop show
        // that the earlier colours survive it.
        LogCapture log;
        EXPECT_NO_THROW(SlotOf<void(const std::string&)>(slider, slot)("violet")) << slot;
        EXPECT_TRUE(log.Contains("gui", LogLevel::Error, slot)) << log.Dump();
    }
    EXPECT_EQ(WithModulationDisplayTestAccess::GetModColour(slider).getARGB(), 0xFF102030u);
    EXPECT_EQ(WithModulationDisplayTestAccess::GetModHoverColour(slider).getARGB(), 0x80405060u);

    SlotOf<void(int)>(slider, "ShowHideModulation")(0);
    EXPECT_FALSE(WithModulationDisplayTestAccess::IsModulationActive(slider));
}

TEST_F(WithModulationDisplayTest, AHoverColourTakesOverWhileTheFeatureIsHovered)
{
    Param(kModulationAmount).mValue = 0.75f;
    // The amount of 0.75 gives a visible span, and the activation starts at 1, so the first paint
    // shows an active modulation under the pointer.
    RecordedModulation& slider = Recorded(R"(mod-assign-always-on="1" mod-hover-color="#FF112233")",
                                          Amount() + Entry("mod-activated", "Activated"));
    slider.mHovered = true;
    EXPECT_EQ(Painted(slider), (std::vector<std::string>{"span 0.500 0.500 ff112233"}));
    // An inactive modulation keeps its colour when hovered.
    Send(slider, kActivated, 0.0f);
    EXPECT_EQ(Painted(slider), (std::vector<std::string>{"span 0.500 0.500 " + Colour(kInactive)}));
    // Without a hover colour (alpha 0) the hover changes nothing.
    RecordedModulation& plain = Recorded(R"(mod-assign-always-on="1")");
    plain.mHovered = true;
    EXPECT_EQ(Painted(plain), (std::vector<std::string>{"span 0.500 0.500 " + Colour(kMod)}));
}

TEST_F(WithModulationDisplayTest, TheAttributeTableAddsTheModulationEntriesToTheFeedbacks)
{
    ISlider& slider = Slider("");
    const AttributeList& list = slider.GetAttributeList();
    // The first two names belong to the feedback feature and the rest to the modulation, so the
    // loop also catches a table that replaces the feedback's entries instead of extending them.
    for (const char* name :
         {"feedback-color", "hide-slider-if-not-assigned", "mod-color", "mod-inactive-color",
          "mod-no-amount-color", "mod-hover-color", "mod-amount-click", "mod-base-click",
          "mod-reverse", "mod-range-multiplier", "mod-dead-zone", "show-empty-amount",
          "use-dest-index-as-feedback-offset", "mod-assign-always-on"})
    {
        EXPECT_NE(list.Find(name), nullptr) << name;
    }
    // The builder does honour this attribute, as the test on assigning shows, but it is not part
    // of the table.
    EXPECT_EQ(list.Find("show-slider-when-assigning"), nullptr);
    EXPECT_EQ(list.At("mod-color").mDefault.ToColour().mArgb, 0xFFE88723u);
    // Alpha 0 is the "no hover colour" state, in which a hovered slider keeps its usual colour.
    EXPECT_EQ(list.At("mod-hover-color").mDefault.ToColour().mArgb, 0x00FFFFFFu);
    // Click masks use JUCE's modifier flags, in which shift is 1, so by default shift edits the
    // main value.
    EXPECT_EQ(list.At("mod-base-click").mDefault.ToInt(), 1);
    EXPECT_DOUBLE_EQ(list.At("mod-dead-zone").mDefault.ToDouble(), 0.075);
    const AttributeEntry& click = list.At("mod-amount-click");
    ASSERT_TRUE(click.mParser);
    // The parser turns text into a mask and the setter stores it: shift is 1 and the right button
    // 32, together 33. Used directly, the parser throws on an unknown name; during a build the
    // same mistake ends as a logged error and a null slider.
    click.mSetter(slider, click.mParser("shift+right", "F"));
    EXPECT_EQ(WithModulationDisplayTestAccess::GetAmountClick(Mod(slider)), 33);
    EXPECT_THROW(click.mParser("hyper", "F"), CException);
}

TEST_F(WithModulationDisplayTest, AssigningShowsAHiddenSliderWhenAsked)
{
    ISlider& slider = Slider(R"(hide-slider-if-not-assigned="1" show-slider-when-assigning="1")",
                             Amount() + Entry("feedback", "Fb") + Entry("assigned", "Activated"));
    // The "assigned" entry points at the Activated parameter, so sending 0 there makes the slider
    // unassigned, and hide-slider-if-not-assigned then hides it.
    Send(slider, kActivated, 0.0f);
    EXPECT_FALSE(slider.isVisible()) << "not assigned";
    // SetAssignable(true) turns the display on and overrides the hiding; the view's display mode
    // goes to 2. Turning it off has to restore both, since the destination is still unassigned.
    Dest(slider).SetAssignable(true);
    EXPECT_TRUE(slider.isVisible());
    EXPECT_EQ(slider.GetViewDisplayMode(), 2);
    Dest(slider).SetAssignable(false);
    EXPECT_FALSE(slider.isVisible()) << "the feedback is not shown either";
    EXPECT_EQ(slider.GetViewDisplayMode(), 0);

    // Without "hide-slider-if-not-assigned" the attribute is not read.
    ISlider& other = Slider(R"(show-slider-when-assigning="1")");
    // Hidden by hand, because this slider would not hide itself. It staying hidden proves that the
    // show attribute has no effect alone.
    other.setVisible(false);
    Dest(other).SetAssignable(true);
    EXPECT_FALSE(other.isVisible());
}

TEST_F(WithModulationDisplayTest, AlwaysOnKeepsTheDisplayOn)
{
    // The display is on straight after the build. Neither the slot nor SetAssignable(false), the
    // two ways of switching it off, may win over the attribute.
    ISlider& slider = Slider(R"(mod-assign-always-on="1")");
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsModulationActive(Mod(slider)));
    EXPECT_EQ(slider.GetViewDisplayMode(), 2);
    SlotOf<void(int)>(slider, "ShowHideModulation")(0);
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsModulationActive(Mod(slider)));
    Dest(slider).SetAssignable(false);
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsModulationActive(Mod(slider)));
}

TEST_F(WithModulationDisplayTest, HasModulationCarriesAnActivatedNonNeutralAmountOfAnActiveDisplay)
{
    ISlider& slider = Slider("", Amount() + Entry("mod-activated", "Activated"));
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(slider.GetSignal("HasModulation", entry));
    // The registry holds a pointer to the slider's own signal, so connecting here listens to the
    // real one and not to a copy.
    auto* signal = boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value);
    std::vector<int> heard;
    signal->connect([&](int on) { heard.push_back(on); });

    // The 0.7 sent while off is silent but kept: turning the display on reports 1 for it. Then 0.5
    // is neutral and gives 0, 0.6 gives 1, activation 0.2 gives 0, 0.9 gives 1, and switching off
    // gives 0. All three conditions must hold for a 1, and losing any one of them is reported.
    Send(slider, kModulationAmount, 0.7f);
    EXPECT_TRUE(heard.empty()) << "the display is off";
    Dest(slider).SetAssignable(true);
    Send(slider, kModulationAmount, 0.5f);
    Send(slider, kModulationAmount, 0.6f);
    Send(slider, kActivated, 0.2f);
    Send(slider, kActivated, 0.9f);
    Dest(slider).SetAssignable(false);
    EXPECT_EQ(heard, (std::vector<int>{1, 0, 1, 0, 1, 0}));
}

// mMods holds only the extra keys, as the test adds the left button itself. mEditsAmount tells
// whether the amount or the main parameter should receive the drag.
struct ModulationModifierCase
{
    const char* mLabel;
    const char* mAttributes;
    int mMods;
    bool mEditsAmount;
};

class WithModulationModifierTest : public WithModulationDisplayTest,
                                   public ::testing::WithParamInterface<ModulationModifierCase>
{
};

TEST_P(WithModulationModifierTest, TheHeldKeysChooseTheEditedParameter)
{
    ISlider& slider = Slider(GetParam().mAttributes);
    // The default base mask is 1, shift; the rows with attributes ask for "shift+ctrl", which is 1
    // + 2 = 3. A new row with other attributes would need this check changed.
    EXPECT_EQ(WithModulationDisplayTestAccess::GetBaseClick(Mod(slider)),
              std::string(GetParam().mAttributes).empty() ? 1 : 3);
    const juce::ModifierKeys mods(GetParam().mMods | juce::ModifierKeys::leftButtonModifier);
    // InterceptMouseEvent takes the parameter id by reference and may replace it. It returns false
    // in both outcomes, so the slider goes on handling the event itself, merely on the chosen
    // parameter.
    const auto targetWith = [&]()
    {
        int32_t id = SliderFeatureBench::kMain;
        EXPECT_FALSE(slider.InterceptMouseEvent(kSliderMouseDrag,
                                                SliderFixture::MouseAt(slider, 10, 100, mods), id));
        return id;
    };
    // The question is asked before and after switching on, because the redirection may happen only
    // while the display is on.
    EXPECT_EQ(targetWith(), SliderFeatureBench::kMain) << "inactive: never touched";
    Dest(slider).SetAssignable(true);
    EXPECT_EQ(targetWith(),
              GetParam().mEditsAmount ? kModulationAmount : SliderFeatureBench::kMain);

    // A real drag writes the chosen parameter alone.
    Param(kModulationAmount).mValue = 0.6f;
    // The drag goes up 30 pixels at 1/375 per pixel, so a plain drag takes the amount from 0.6 to
    // 0.68. It starts off the neutral amount and moves away from it, clear of the hold at the
    // centre.
    slider.mouseDown(SliderFixture::MouseAt(slider, 10, 100, mods));
    slider.mouseDrag(SliderFixture::MouseAt(slider, 10, 70, mods, {10, 100}));
    slider.mouseUp(SliderFixture::MouseAt(slider, 10, 70, mods, {10, 100}));
    if (GetParam().mEditsAmount)
    {
        // Ctrl drags the amount at the slider's own fine sensitivity.
        if ((GetParam().mMods & juce::ModifierKeys::ctrlModifier) != 0)
        {
            EXPECT_GT(Param(kModulationAmount).mValue, 0.6f);
            EXPECT_LT(Param(kModulationAmount).mValue, 0.6f + 30.0f / 375.0f);
        }
        else
        {
            EXPECT_NEAR(Param(kModulationAmount).mValue, 0.6f + 30.0f / 375.0f, 1e-4f);
        }
        // The parameter that was not chosen must keep its exact value; a drag that wrote both
        // would fail here.
        EXPECT_FLOAT_EQ(Param(SliderFeatureBench::kMain).mValue, 0.5f);
    }
    else
    {
        EXPECT_FLOAT_EQ(Param(kModulationAmount).mValue, 0.6f);
        EXPECT_GT(Param(SliderFeatureBench::kMain).mValue, 0.5f);
    }
}

// Without attributes a plain drag edits the amount and shift the base. Once mod-amount-click asks
// for ctrl, a drag without keys goes to the base. Ctrl and shift together satisfy both masks,
// since "shift+ctrl" contains ctrl, and the base must win.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithModulationModifierTest,
    ::testing::Values(
        ModulationModifierCase{"PlainDragEditsTheAmount", "", 0, true},
        ModulationModifierCase{"ShiftDragEditsTheBase", "", juce::ModifierKeys::shiftModifier,
                               false},
        ModulationModifierCase{"CtrlEditsTheAmount",
                               R"(mod-base-click="shift+ctrl" mod-amount-click="ctrl")",
                               juce::ModifierKeys::ctrlModifier, true},
        ModulationModifierCase{
            "CtrlShiftEditsTheBase", R"(mod-base-click="shift+ctrl" mod-amount-click="ctrl")",
            juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, false},
        ModulationModifierCase{"WithoutTheAmountKeysTheBase",
                               R"(mod-base-click="shift+ctrl" mod-amount-click="ctrl")", 0, false}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithModulationDisplayTest, TheAmountHasItsOwnSensitivityWhileTheDisplayIsOn)
{
    for (const bool reverse : {false, true})
    {
        SCOPED_TRACE(reverse);
        ISlider& slider = Slider(reverse ? R"(mod-reverse="1")" : "");
        WithModulationDisplay& mod = Mod(slider);
        // Asks the modulation feature directly, so the result is its own answer and not the one
        // the whole slider would drag with.
        const auto sensitivity = [&](int mods, int32_t id)
        {
            return mod.GetSensitivity(
                SliderFixture::MouseAt(slider, 10, 10, juce::ModifierKeys(mods)), id);
        };
        const float sign = reverse ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(sensitivity(0, kModulationAmount), 1000.0f) << "off";
        Dest(slider).SetAssignable(true);
        // 0.0026666666 is 1/375, a full range in 375 pixels. It applies to the amount alone, with
        // the display on and without ctrl or the right button; the other questions give 1000. The
        // sign of mod-reverse is applied to the amount in both cases once the display is on, but
        // not to the main parameter.
        EXPECT_FLOAT_EQ(sensitivity(0, kModulationAmount), sign * 0.0026666666f);
        EXPECT_FLOAT_EQ(sensitivity(juce::ModifierKeys::ctrlModifier, kModulationAmount),
                        sign * 1000.0f);
        EXPECT_FLOAT_EQ(sensitivity(juce::ModifierKeys::rightButtonModifier, kModulationAmount),
                        sign * 1000.0f);
        EXPECT_FLOAT_EQ(sensitivity(0, SliderFeatureBench::kMain), 1000.0f);
    }
}

// A row is one drag step: the amount before it, the requested change, the value expected back, and
// whether the result asks for a new anchor. mMain matters because the ends of the range are
// reached at amounts that depend on it.
struct DeadZoneCase
{
    const char* mLabel;
    float mMain;
    float mAmount;
    float mDelta;
    float mResult;
    bool mReanchor;
};

class WithModulationDeadZoneTest : public WithModulationDisplayTest,
                                   public ::testing::WithParamInterface<DeadZoneCase>
{
};

TEST_P(WithModulationDeadZoneTest, TheAmountSticksAtTheNeutralAmountAndTheRangesEnds)
{
    const DeadZoneCase& row = GetParam();
    Param(SliderFeatureBench::kMain).mValue = row.mMain;
    ISlider& slider = Slider("");
    // The display is never switched on in this test, so the feature's step for the amount does not
    // depend on it.
    const ValueDeltaResult result =
        Mod(slider).ApplyValueDelta(row.mAmount, row.mDelta, kModulationAmount);
    EXPECT_NEAR(result.value, row.mResult, 1e-5f);
    EXPECT_EQ(result.reanchor, row.mReanchor);
}

// The span ends at main + 2 * (amount - 0.5). With main 0.3 it reaches 0 at amount 0.35, so a step
// from 0.36 to 0.30 is held at 0.35; with main 0.7 it reaches 1 at 0.65. Landing on the centre
// holds at 0.5 without a new anchor, whereas crossing it comes out just beyond, at 0.475 instead
// of 0.4, and asks for one. With main at 0.01 the nearby end is ignored and the centre alone
// counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithModulationDeadZoneTest,
    ::testing::Values(DeadZoneCase{"PastTheCentre", 0.5f, 0.6f, -0.2f, 0.475f, true},
                      DeadZoneCase{"HeldAtTheCentre", 0.5f, 0.6f, -0.1f, 0.5f, false},
                      DeadZoneCase{"UpPastTheCentre", 0.5f, 0.4f, 0.2f, 0.525f, true},
                      DeadZoneCase{"LeavingTheCentre", 0.5f, 0.5f, 0.05f, 0.55f, true},
                      DeadZoneCase{"StuckWhereTheEndReachesZero", 0.3f, 0.36f, -0.06f, 0.35f,
                                   false},
                      DeadZoneCase{"StuckWhereTheEndReachesOne", 0.7f, 0.64f, 0.06f, 0.65f, false},
                      DeadZoneCase{"BaseAtAnEndOnlyTheCentre", 0.01f, 0.6f, -0.2f, 0.475f, true},
                      DeadZoneCase{"FreeInBetween", 0.5f, 0.6f, 0.05f, 0.65f, false}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithModulationDisplayTest, OtherParametersAndAZeroDeadZoneTakeNoAmountStep)
{
    ISlider& slider = Slider(R"(mod-dead-zone="0")");
    // -1 means that the feature takes no step of its own. The change from 0.6 to 0.4 would cross
    // the neutral amount, so with the default dead zone it would have given 0.475.
    EXPECT_FLOAT_EQ(Mod(slider).ApplyValueDelta(0.6f, -0.2f, kModulationAmount).value, -1.0f);
    // Here the dead zone is the default one and the parameter is what differs: the main value does
    // not stick.
    ISlider& other = Slider("");
    EXPECT_FLOAT_EQ(Mod(other).ApplyValueDelta(0.6f, -0.2f, SliderFeatureBench::kMain).value,
                    -1.0f);
}

// mReversed is the text expected under mod-reverse, which negates a number but leaves other words
// as they are. Zero must stay "0" and not turn into "-0".
struct RecordCase
{
    const char* mText;
    const char* mReversed;
};

TEST_F(WithModulationDisplayTest, TheAmountsRecordIsShownInTheModulationColourWhileOn)
{
    for (const RecordCase& row : {RecordCase{"-12", "12"}, RecordCase{"12", "-12"},
                                  RecordCase{"off", "off"}, RecordCase{"0", "0"}})
    {
        SCOPED_TRACE(row.mText);
        // The text is set before the sliders are built, and both the plain and the reversed slider
        // of the row read it.
        Param(kModulationAmount).mValueText = row.mText;
        for (const bool reverse : {false, true})
        {
            ISlider& slider = Slider(reverse ? R"(mod-reverse="1")" : "");
            std::vector<DeclarativeUI::ControlledParamInfo> list;
            slider.GetControlledParamsInfo(list);
            ASSERT_EQ(list.size(), 1u) << "off: the main record alone";
            Dest(slider).SetAssignable(true);
            // The same vector is passed again without clearing it. A size of 2 and not 3 shows
            // that the call refills the list rather than appending to it.
            slider.GetControlledParamsInfo(list);
            ASSERT_EQ(list.size(), 2u);
            EXPECT_EQ(list[1].mParamId, kModulationAmount);
            EXPECT_EQ(list[1].mColour.getARGB(), kMod);
            EXPECT_EQ(list[1].mValueText, reverse ? row.mReversed : row.mText);
        }
    }
}

TEST_F(WithModulationDisplayTest, TheKnobPaintsTheSpanInTheModulationColourOverTheRing)
{
    // Main 0.25 and amount 0.75 give a span from 0.25 to 0.25 + 0.5 = 0.75. The sampled values
    // follow from this: 0.4 and 0.7 lie inside, 0.15 and 0.85 outside.
    Param(SliderFeatureBench::kMain).mValue = 0.25f;
    Param(kModulationAmount).mValue = 0.75f;
    ISlider* knob = mBench.Build(
        R"(<softknob title="F" type="modfader" param="Cutoff" x="0" y="0" w="100" h="100"
                     fader-size="10" fg-color="#0000FF" bg-color="#808080" mod-assign-always-on="1"
                     )" +
        std::string(kColours) + ">" + Amount() + "</softknob>");
    ASSERT_NE(knob, nullptr);
    EXPECT_NE(dynamic_cast<WithFader*>(knob), nullptr);
    const auto ringAt = [&](const juce::Image& image, float value)
    {
        // Converts a slider value to a pixel in the middle of the ring's thickness, away from its
        // blurred edges. An angle of 0 points up and grows clockwise, hence x from the sine and y
        // from the subtracted cosine, as y grows downwards.
        auto& view = dynamic_cast<SoftKnob&>(*knob);
        const float angle = view.ValueToAngle(value);
        const float radius =
            view.GetBaseRadius() * (1.0f - SoftKnobTestAccess::GetRingThickness(view) / 2.0f);
        const juce::Point<float> centre = view.GetCentre();
        return image.getPixelAt(juce::roundToInt(centre.x + radius * std::sin(angle)),
                                juce::roundToInt(centre.y - radius * std::cos(angle)));
    };
    // Loose limits allow for smoothed edges, yet neither ring colour passes: the blue has no red,
    // and the grey has 128 in each channel, below 200.
    const auto magenta = [](juce::Colour c)
    { return c.getRed() > 200 && c.getBlue() > 200 && c.getGreen() < 60; };
    const juce::Image image = SliderFeatureBench::Snapshot(*knob, "modfader");
    EXPECT_TRUE(magenta(ringAt(image, 0.4f)));
    EXPECT_TRUE(magenta(ringAt(image, 0.7f)));
    EXPECT_FALSE(magenta(ringAt(image, 0.15f)));
    EXPECT_FALSE(magenta(ringAt(image, 0.85f)));

    // The neutral amount leaves the ring alone.
    Send(*knob, kModulationAmount, 0.5f);
    const juce::Image neutral = SliderFeatureBench::Snapshot(*knob, "modfader-neutral");
    EXPECT_FALSE(magenta(ringAt(neutral, 0.4f)));
}

TEST_F(WithModulationDisplayTest, TheDiscretizedTypeStepsTheMainValue)
{
    // Three steps are 0, 0.5 and 1, so 0.5 + 0.3 = 0.8 goes to 1. The call is made on the whole
    // slider, not on the modulation feature, to see how the two features share the work.
    ISlider* slider = BuildSlider(R"(steps="3")", Amount(), "modulationdiscretized");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetTypeName(), "modulationdiscretized");
    EXPECT_EQ(dynamic_cast<WithDiscretization&>(*slider).GetSteps(), 3);
    // Off, the main value is stepped; the amount's own step comes first while on.
    EXPECT_FLOAT_EQ(slider->ApplyValueDelta(0.5f, 0.3f, SliderFeatureBench::kMain).value, 1.0f);
    Dest(*slider).SetAssignable(true);
    // 0.475 is the dead zone's result for crossing the centre and is none of the three steps, so
    // the stepping did not touch the amount.
    EXPECT_NEAR(slider->ApplyValueDelta(0.6f, -0.2f, kModulationAmount).value, 0.475f, 1e-5f);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
