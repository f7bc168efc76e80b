// The highlighted region on soft knobs built from inline GUI XML through the slider factory, over
// an 8-byte data parameter of the test model: regions put at the value by a double click and by
// the highlight container's call, edge drags with their minimum width and the Shift switch, the
// "RemoveHighlight" slot and the "HasHighlight" signal, the switches of display and editing, the
// events handed to the region parameter, the pixels of the region and its extremities, region bytes
// that are no region, the attribute table, the messages that refuse an element, and the types
// that join it with the modulation display.

#include "widgets/sliders/features/WithHighlightedRegion.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "widgets/sliders/Highlightable.h"
#include "widgets/sliders/features/WithHighlightedRegionTestAccess.h"
#include "widgets/sliders/features/WithMagnetism.h"
#include "widgets/sliders/features/WithModulationDisplay.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::SliderFixture;

constexpr int32_t kHighlightMain = SliderFeatureBench::kMain;
// This number appears literally in the expected call logs, such as "BeginEdit 22", so the two have
// to change together.
constexpr int32_t kHighlightRegion = 22;
constexpr int32_t kOn = 23;
constexpr int32_t kHighlightEdit = 24;
constexpr int32_t kHighlightHover = 25;
constexpr int32_t kHighlightAmount = 26;

/** Value arc blue, track grey. */
constexpr const char* kHighlightLook = R"(fg-color="#0000FF" bg-color="#808080" )";

// The region parameter's layout: two floats in the machine's byte order, min first, 8 bytes in
// all. The pair -1, -1 stands for no region.
std::vector<uint8_t> Bytes(float min, float max)
{
    const std::array<float, 2> pair{min, max};
    std::vector<uint8_t> bytes(sizeof(pair));
    std::memcpy(bytes.data(), pair.data(), bytes.size());
    return bytes;
}

class WithHighlightedRegionTest : public ::testing::Test
{
protected:
    // The parameters are added before any slider is built, because the XML entries find them by
    // name. The starting state is no region, editing on, and both the display switch and hovering
    // off, with the value at 0.3.
    WithHighlightedRegionTest()
    {
        Generator().Parameter(kHighlightMain).mValue = 0.3f;
        Generator().AddParameter(kHighlightRegion, "Region");
        SetRegionBytes(Bytes(-1.0f, -1.0f));
        Generator().AddParameter(kOn, "HighlightOn").mValue = 0.0f;
        Generator().AddParameter(kHighlightEdit, "HighlightEdit").mValue = 1.0f;
        Generator().AddParameter(kHighlightHover, "HighlightHover").mValue = 0.0f;
        Generator().AddParameter(kHighlightAmount, "Amount").mValue = 0.5f;
    }

    TestSupport::TestParameterControllerGenerator& Generator() { return mBench.mBench.mGenerator; }

    /** The region parameter's bytes, as presets and the host's state leave them. */
    void SetRegionBytes(const std::vector<uint8_t>& bytes)
    {
        TestSupport::TestParameter& region = Generator().Parameter(kHighlightRegion);
        // The length has to follow the bytes, since the refusal tests rely on lengths of 4 and 0.
        // These are plain writes into the model that notify nobody, so they suit the state found
        // by the next slider to be built. SendRegion is the way to reach one that exists.
        region.mDataLength = static_cast<int32_t>(bytes.size());
        region.mData = bytes;
    }

    /** The pair the region parameter holds. */
    HighlightRegion Stored()
    {
        const std::vector<uint8_t>& bytes = Generator().Parameter(kHighlightRegion).mData;
        EXPECT_EQ(bytes.size(), 8u);
        // The filler -2 is neither a valid end nor the -1 of no region. If the parameter holds
        // fewer than 8 bytes, the ends not copied keep it and the comparison fails visibly.
        std::array<float, 2> pair{-2.0f, -2.0f};
        std::memcpy(pair.data(), bytes.data(), std::min(bytes.size(), sizeof(pair)));
        return {pair[0], pair[1]};
    }

    static std::string Entry(const std::string& title, const std::string& param)
    {
        return R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
    }

    static std::string RegionEntry() { return Entry("highlighted-region", "Region"); }

    // Both entries are needed for mouse editing: the first names the data parameter, the second
    // the switch that the constructor leaves at 1.
    static std::string EditEntries()
    {
        return RegionEntry() + Entry("highlight-edit", "HighlightEdit");
    }

    /** A 100 x 100 soft knob of the type on Cutoff. */
    ISlider* Build(const std::string& attributes, const std::string& children,
                   const std::string& type = "highlight", const std::string& view = "softknob")
    {
        // A refused element comes back as null, which is why the refusal tests call this directly
        // while Make expects a slider.
        return mBench.Build(
            "<" + view + R"( title="F" param="Cutoff" x="0" y="0" w="100" h="100" )" + R"(type=")" +
            type + R"(" )" + kHighlightLook + attributes + ">" + children + "</" + view + ">");
    }

    ISlider& Make(const std::string& attributes = "", const std::string& children = EditEntries())
    {
        ISlider* slider = Build(attributes, children);
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    // The cast to a reference throws std::bad_cast if the slider's type does not include the
    // region feature, so a wrong type ends the test here.
    static WithHighlightedRegion& RegionOf(ISlider& slider)
    {
        return dynamic_cast<WithHighlightedRegion&>(slider);
    }

    static void Send(ISlider& slider, int32_t id, float value)
    {
        slider.GetController(id).SetValue(value, true);
    }

    // Goes through the slider's controller with notification on, so the slider takes in the new
    // pair and "HasHighlight" can fire.
    static void SendRegion(ISlider& slider, float min, float max)
    {
        const std::vector<uint8_t> bytes = Bytes(min, max);
        slider.GetController(kHighlightRegion).SetValueFromData(bytes.data(), bytes.size(), true);
    }

    // The pointer moves vertically at x = 50, with pressY as the place where the button went down.
    // Smaller y raises the dragged quantity by 0.004 per pixel: from 50 to 25 adds 0.1.
    static juce::MouseEvent At(ISlider& slider, float y, float pressY, juce::ModifierKeys mods = {})
    {
        return SliderFixture::MouseAt(slider, 50.0f, y, mods, {50.0f, pressY});
    }

    static void ExpectRegion(const HighlightRegion& region, float min, float max)
    {
        EXPECT_NEAR(region.min, min, 1e-5f);
        EXPECT_NEAR(region.max, max, 1e-5f);
    }

    // The margins let slightly blended pixels pass. The grey track fails with a red of 128, the
    // blue arc has no red at all, and white fails on its blue.
    static bool IsYellow(juce::Colour colour)
    {
        return colour.getRed() > 200 && colour.getGreen() > 200 && colour.getBlue() < 60;
    }

    /** Whether any pixel on the knob's ray at the value, inside the knob, is yellow. */
    static bool YellowOnRay(ISlider& slider, const juce::Image& image, float value)
    {
        auto& knob = dynamic_cast<SoftKnob&>(slider);
        // The angle runs clockwise from the top, hence sine for x and minus cosine for y: angle 0
        // gives the point straight above the centre. Half-pixel steps keep the walk from jumping
        // over a pixel, and it ends at the base radius, so marks outside the knob are not seen.
        const float angle = knob.ValueToAngle(value);
        const juce::Point<float> centre = knob.GetCentre();
        for (float r = 0.2f * knob.GetBaseRadius(); r <= knob.GetBaseRadius(); r += 0.5f)
        {
            const int x = juce::roundToInt(centre.x + r * std::sin(angle));
            const int y = juce::roundToInt(centre.y - r * std::cos(angle));
            if (IsYellow(image.getPixelAt(x, y)))
            {
                return true;
            }
        }
        return false;
    }

    static int CountYellow(const juce::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                count += IsYellow(image.getPixelAt(x, y)) ? 1 : 0;
            }
        }
        return count;
    }

    /** The "HasHighlight" values sent from now on. */
    std::vector<int>& Listen(ISlider& slider)
    {
        DeclarativeUI::RegistryEntry entry;
        EXPECT_TRUE(slider.GetSignal("HasHighlight", entry));
        // The cast to a value throws unless the entry holds exactly this pointer type, so a change
        // of the signal's signature shows up here.
        auto* signal = boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value);
        // All calls share one vector. Listening to a second slider empties what a reference from
        // an earlier call shows, so earlier expectations have to be checked first.
        mHeard.clear();
        signal->connect([this](int has) { mHeard.push_back(has); });
        return mHeard;
    }

    SliderFeatureBench mBench;
    std::vector<int> mHeard;
};

// One starting value with the two regions it leads to: by a double click, and by StartHighlight or
// AddHighlight on a slider without a region. The two differ near the top: at 0.75 the double click
// gives 0.95 to 1, while adding gives 0.75 to 1.
struct RegionAtValue
{
    float mValue;
    float mDoubleClickMin;
    float mDoubleClickMax;
    float mAddedMin;
    float mAddedMax;
};

class WithHighlightedRegionAtValueTest : public WithHighlightedRegionTest,
                                         public ::testing::WithParamInterface<RegionAtValue>
{
};

TEST_P(WithHighlightedRegionAtValueTest, ADoubleClickAndTheContainerPutARegionAtTheValue)
{
    const RegionAtValue& row = GetParam();
    TestSupport::TestParameter& main = Generator().Parameter(kHighlightMain);
    main.mValue = row.mValue;
    // A resettable parameter with a default of 0.5, which no row uses as its value, makes an
    // ordinary double-click reset visible. The value staying at the row's number shows that the
    // region took the event.
    main.mResetable = true;
    main.mDefault = 0.5f;
    SetRegionBytes(Bytes(0.1f, 0.2f));
    ISlider& slider = Make();
    slider.mouseDoubleClick(At(slider, 50.0f, 50.0f));
    ExpectRegion(Stored(), row.mDoubleClickMin, row.mDoubleClickMax);
    // The slider keeps its own copy of the pair beside the parameter's bytes, and both have to
    // agree after an edit.
    ExpectRegion(WithHighlightedRegionTestAccess::GetRegion(RegionOf(slider)), row.mDoubleClickMin,
                 row.mDoubleClickMax);
    EXPECT_FLOAT_EQ(main.mValue, row.mValue) << "the slider's own reset does not run";

    // The container's call only gives a region to a slider without one.
    Highlightable& highlightable = RegionOf(slider);
    highlightable.StartHighlight();
    ExpectRegion(Stored(), row.mDoubleClickMin, row.mDoubleClickMax);
    // The region has to go first, because StartHighlight leaves an existing one as it is.
    // AddHighlight is then checked from the same empty state and has to give the same pair.
    RegionOf(slider).RemoveHighlight();
    highlightable.StartHighlight();
    ExpectRegion(Stored(), row.mAddedMin, row.mAddedMax);
    RegionOf(slider).RemoveHighlight();
    RegionOf(slider).AddHighlight();
    ExpectRegion(Stored(), row.mAddedMin, row.mAddedMax);
}

// Adding starts the region at the value and makes it 0.25 wide, cut off at 1: 0.3 gives 0.3 to
// 0.55, and 0.9 gives 0.9 to 1. A start too near the top is pulled back to leave a width of 0.05,
// so 0.99 gives 0.95 to 1. The rows at 0 and 0.75 are the bottom of the range and the last value
// with room for the full width.
INSTANTIATE_TEST_SUITE_P(Values, WithHighlightedRegionAtValueTest,
                         ::testing::Values(RegionAtValue{0.9f, 0.95f, 1.0f, 0.9f, 1.0f},
                                           RegionAtValue{0.3f, 0.3f, 0.55f, 0.3f, 0.55f},
                                           RegionAtValue{0.75f, 0.95f, 1.0f, 0.75f, 1.0f},
                                           RegionAtValue{0.99f, 0.95f, 1.0f, 0.95f, 1.0f},
                                           RegionAtValue{0.0f, 0.0f, 0.25f, 0.0f, 0.25f}));

TEST_F(WithHighlightedRegionTest, DraggingAnEdgeKeepsTheRegionAtLeastAFiftiethWide)
{
    SetRegionBytes(Bytes(0.4f, 0.6f));
    ISlider& slider = Make();
    // Clearing after the build leaves just the calls of the press. The exact match then shows that
    // an edit begins on the region parameter and none on the value.
    Generator().mCalls.clear();
    slider.mouseDown(At(slider, 50.0f, 50.0f));
    EXPECT_EQ(Generator().mCalls, (std::vector<std::string>{"BeginEdit 22"}));
    // 50 pixels down at 0.004 move the max end to 0.4, which pushes min down to 0.35.
    slider.mouseDrag(At(slider, 100.0f, 50.0f));
    ExpectRegion(Stored(), 0.35f, 0.4f);
    EXPECT_FALSE(WithHighlightedRegionTestAccess::IsEditingMin(RegionOf(slider)));
    // 250 pixels down ask for 0.6 - 1.0 = -0.4. The max end stops at 0.05 so that min can rest at
    // 0 with the smallest width kept.
    slider.mouseDrag(At(slider, 300.0f, 50.0f));
    ExpectRegion(Stored(), 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(Generator().Parameter(kHighlightMain).mValue, 0.3f) << "the value never moves";
    Generator().mCalls.clear();
    slider.mouseUp(At(slider, 300.0f, 50.0f));
    // The edit has to end on the parameter it began on. Ending one on the value as well would
    // close an edit that the press did not open.
    EXPECT_NE(std::find(Generator().mCalls.begin(), Generator().mCalls.end(), "EndEdit 22"),
              Generator().mCalls.end());
    EXPECT_EQ(std::find(Generator().mCalls.begin(), Generator().mCalls.end(), "EndEdit 20"),
              Generator().mCalls.end());
}

TEST_F(WithHighlightedRegionTest, ShiftMovesTheMinEndAndSwitchingItRestartsTheDrag)
{
    SetRegionBytes(Bytes(0.4f, 0.6f));
    ISlider& slider = Make();
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    slider.mouseDown(At(slider, 50.0f, 50.0f, shift));
    // 25 pixels up add 0.1 to the min end, taking it from 0.4 to 0.5 while max stays. At 50 pixels
    // it reaches 0.6, and max is pushed to 0.65.
    slider.mouseDrag(At(slider, 25.0f, 50.0f, shift));
    ExpectRegion(Stored(), 0.5f, 0.6f);
    EXPECT_TRUE(WithHighlightedRegionTestAccess::IsEditingMin(RegionOf(slider)));
    // Past max - 0.05 the min end pushes max up.
    slider.mouseDrag(At(slider, 0.0f, 50.0f, shift));
    ExpectRegion(Stored(), 0.6f, 0.65f);
    // Shift let go: the max end moves, measured from here.
    slider.mouseDrag(At(slider, -25.0f, 50.0f));
    ExpectRegion(Stored(), 0.6f, 0.65f);
    EXPECT_FALSE(WithHighlightedRegionTestAccess::IsEditingMin(RegionOf(slider)));
    // The event before this one switched ends and became the new starting point without moving
    // anything. These further 25 pixels add 0.1 to max, from 0.65 to 0.75. Measured from the
    // original press, the step would have been 0.4.
    slider.mouseDrag(At(slider, -50.0f, 50.0f));
    ExpectRegion(Stored(), 0.6f, 0.75f);
    // The right button moves the min end too; at the top the region keeps its width.
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // The same position again, now with the right button, just switches to the min end and
    // restarts the measuring. The next event, 250 pixels up, asks for 0.6 + 1.0, which is held at
    // 0.95 with max at 1.
    slider.mouseDrag(At(slider, -50.0f, 50.0f, right));
    slider.mouseDrag(At(slider, -300.0f, 50.0f, right));
    ExpectRegion(Stored(), 0.95f, 1.0f);
}

TEST_F(WithHighlightedRegionTest, RemovingTheRegionWritesNoRegionAndHasHighlightFollowsChanges)
{
    ISlider& slider = Make();
    EXPECT_EQ(RegionOf(slider).GetHighlightParamId(), static_cast<uint32_t>(kHighlightRegion));
    std::vector<int>& heard = Listen(slider);
    // The same pair sent twice gives a single 1, since the signal reports changes of state and not
    // each write.
    SendRegion(slider, 0.2f, 0.4f);
    SendRegion(slider, 0.2f, 0.4f);
    EXPECT_EQ(heard, (std::vector<int>{1}));
    EXPECT_TRUE(WithHighlightedRegionTestAccess::HasHighlight(RegionOf(slider)));

    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(slider.GetSlot("RemoveHighlight", entry));
    Generator().mCalls.clear();
    boost::any_cast<std::function<void()>>(entry.value)();
    ExpectRegion(Stored(), -1.0f, -1.0f);
    EXPECT_FALSE(WithHighlightedRegionTestAccess::GetRegion(RegionOf(slider)).IsSet());
    EXPECT_EQ(heard, (std::vector<int>{1, 0}));
    // The bytes 00 00 80 bf are -1.0f in little-endian order, so the log shows both ends written
    // as unset in one notified call.
    EXPECT_EQ(Generator().mCalls,
              (std::vector<std::string>{"SetValueFromData 22 [00 00 80 bf 00 00 80 bf] notify"}));
    // Nothing to remove: nothing written, nothing sent.
    static_cast<Highlightable&>(RegionOf(slider)).ClearHighlight();
    EXPECT_EQ(Generator().mCalls.size(), 1u);
    EXPECT_EQ(heard, (std::vector<int>{1, 0}));

    // Editing off sends 0, hovering with a region sends 1.
    SendRegion(slider, 0.2f, 0.4f);
    // With its editing switch turned off, the slider reports 0 even though the region itself is
    // still stored.
    Send(slider, kHighlightEdit, 0.0f);
    EXPECT_EQ(heard, (std::vector<int>{1, 0, 1, 0}));
    // This slider has no "highlight-edit" entry, so hovering is what raises the signal. It picks
    // up the stored region of 0.2 to 0.4, and a hover value of 0.2 is enough.
    ISlider& hovered = Make("", RegionEntry() + Entry("highlight-hover", "HighlightHover"));
    std::vector<int>& heardHover = Listen(hovered);
    Send(hovered, kHighlightHover, 0.2f);
    EXPECT_EQ(heardHover, (std::vector<int>{1}));
}

TEST_F(WithHighlightedRegionTest, TheSwitchesDecideWhenTheRegionShowsAndWhenTheMouseEditsIt)
{
    SetRegionBytes(Bytes(0.2f, 0.5f));
    // No "highlight-on" entry: always shown.
    ISlider& always = Make("", RegionEntry());
    EXPECT_TRUE(YellowOnRay(always, SliderFeatureBench::Snapshot(always), 0.35f));

    // With a "highlight-on" entry at 0 and no hovering, the region stays hidden even though
    // editing is on. Either switch is then tried alone, so hovering is put back to 0 before
    // "highlight-on" goes to 1.
    ISlider& slider = Make("", RegionEntry() + Entry("highlight-on", "HighlightOn") +
                                   Entry("highlight-hover", "HighlightHover") +
                                   Entry("highlight-edit", "HighlightEdit"));
    EXPECT_FALSE(YellowOnRay(slider, SliderFeatureBench::Snapshot(slider), 0.35f));
    Send(slider, kHighlightHover, 0.6f);
    EXPECT_TRUE(YellowOnRay(slider, SliderFeatureBench::Snapshot(slider), 0.35f))
        << "hovering above 0.5 shows it";
    Send(slider, kHighlightHover, 0.0f);
    Send(slider, kOn, 1.0f);
    EXPECT_TRUE(YellowOnRay(slider, SliderFeatureBench::Snapshot(slider), 0.35f));
    Send(slider, kOn, 0.0f);
    // Not shown: not edited either, and the value is dragged as usual.
    slider.mouseDown(At(slider, 50.0f, 50.0f));
    // 25 pixels up add 0.1 to the value, from 0.3 to 0.4, and the stored region keeps its ends. A
    // hidden region thus leaves the knob's normal drag alone.
    slider.mouseDrag(At(slider, 25.0f, 50.0f));
    slider.mouseUp(At(slider, 25.0f, 50.0f));
    ExpectRegion(Stored(), 0.2f, 0.5f);
    EXPECT_NEAR(Generator().Parameter(kHighlightMain).mValue, 0.4f, 1e-5f);

    // Without a "highlight-edit" entry, or with "highlight-edit-range" off, never edited.
    for (const auto& [attributes, children] : std::vector<std::pair<std::string, std::string>>{
             {"", RegionEntry()}, {R"(highlight-edit-range="0")", EditEntries()}})
    {
        SCOPED_TRACE(attributes);
        // The earlier drag left the value at 0.4, so each round starts again from 0.3 for its own
        // 0.1 to be visible.
        Generator().Parameter(kHighlightMain).mValue = 0.3f;
        ISlider& plain = Make(attributes, children);
        plain.mouseDown(At(plain, 50.0f, 50.0f));
        plain.mouseDrag(At(plain, 25.0f, 50.0f));
        // If the mouse could edit here, this double click would replace the region with one
        // starting at the value. The pair staying at 0.2 to 0.5 covers the click as well as the
        // drag.
        plain.mouseDoubleClick(At(plain, 25.0f, 25.0f));
        ExpectRegion(Stored(), 0.2f, 0.5f);
        EXPECT_NEAR(Generator().Parameter(kHighlightMain).mValue, 0.4f, 1e-5f);
    }
}

TEST_F(WithHighlightedRegionTest, ReleaseEnterExitAndMovesBelongToTheRegionParameter)
{
    SetRegionBytes(Bytes(0.2f, 0.5f));
    ISlider& slider = Make();
    // The id goes in as the painted parameter and may come back changed. The call returns false
    // even when it redirects the event, so a caller has to read the id afterwards and not rely on
    // the result alone.
    for (const int32_t type : {kSliderMouseUp, kSliderMouseEnterExit, kSliderMouseMove})
    {
        int32_t id = kHighlightMain;
        EXPECT_FALSE(slider.InterceptMouseEvent(type, At(slider, 50.0f, 50.0f), id)) << type;
        EXPECT_EQ(id, kHighlightRegion) << type;
    }
    // Events of another parameter than the painted one are left alone.
    int32_t id = kHighlightEdit;
    EXPECT_FALSE(slider.InterceptMouseEvent(kSliderMouseDown, At(slider, 50.0f, 50.0f), id));
    EXPECT_EQ(id, kHighlightEdit);
    // Without a region nothing is turned.
    RegionOf(slider).RemoveHighlight();
    // The loop above used its own variable, and this one holds the edit switch's id, so it is set
    // to the main parameter again. Without a region it has to come back unchanged.
    id = kHighlightMain;
    EXPECT_FALSE(slider.InterceptMouseEvent(kSliderMouseUp, At(slider, 50.0f, 50.0f), id));
    EXPECT_EQ(id, kHighlightMain);
}

TEST_F(WithHighlightedRegionTest, TheRegionPaintsInItsColourAndItsExtremitiesOnlyWhileEditing)
{
    SetRegionBytes(Bytes(0.2f, 0.5f));
    // A knob smaller than its bounds leaves room for the extremities' ticks.
    ISlider& slider = Make(R"(radius="0.8")");
    EXPECT_EQ(WithHighlightedRegionTestAccess::GetHighlightColour(RegionOf(slider)).getARGB(),
              0xFFFFFF00u);
    const juce::Image editing = SliderFeatureBench::Snapshot(slider, "highlight-editing");
    // The sampled values stay at least 0.05 away from the ends at 0.2 and 0.5, so blended pixels
    // at the edges do not decide the result.
    for (const float inside : {0.25f, 0.35f, 0.45f})
    {
        EXPECT_TRUE(YellowOnRay(slider, editing, inside)) << inside;
    }
    for (const float outside : {0.1f, 0.6f, 0.9f})
    {
        EXPECT_FALSE(YellowOnRay(slider, editing, outside)) << outside;
    }
    const int withExtremities = CountYellow(editing);
    // Turning editing off removes the marks at the ends but leaves the region itself, so the
    // yellow count drops without reaching 0.
    Send(slider, kHighlightEdit, 0.0f);
    const int plain = CountYellow(SliderFeatureBench::Snapshot(slider, "highlight-shown"));
    EXPECT_GT(withExtremities, plain);
    EXPECT_GT(plain, 0);

    // Written straight into the model, so the next slider is built with editing on. Its count has
    // to equal the one taken with editing off, which shows that the attribute removes the marks
    // and nothing else.
    Generator().Parameter(kHighlightEdit).mValue = 1.0f;
    ISlider& without = Make(R"(radius="0.8" highlight-display-extremities="0")");
    EXPECT_EQ(CountYellow(SliderFeatureBench::Snapshot(without)), plain);

    // Editing is still on, so the marks are painted too. A yellow count of 0 shows that they
    // follow the region's colour as well.
    ISlider& green = Make(R"(radius="0.8" highlight-color="#FF00FF00")");
    EXPECT_EQ(CountYellow(SliderFeatureBench::Snapshot(green, "highlight-green")), 0);
    EXPECT_EQ(WithHighlightedRegionTestAccess::GetHighlightColour(RegionOf(green)).getARGB(),
              0xFF00FF00u);
}

struct BadRegion
{
    const char* mLabel;
    std::vector<uint8_t> mBytes;
};

class WithHighlightedRegionBadBytesTest : public WithHighlightedRegionTest,
                                          public ::testing::WithParamInterface<BadRegion>
{
};

TEST_P(WithHighlightedRegionBadBytesTest, BytesThatAreNoRegionReadAsNone)
{
    ISlider& plain = Make("", RegionEntry());
    // A knob without a region gives the reference count, and the knob that receives the bad bytes
    // must match it.
    const int none = CountYellow(SliderFeatureBench::Snapshot(plain));
    // Other lengths fail the element at set-up, so the four-byte row is tried only as a change to
    // a running slider. The region is put back to none afterwards, because the slider below is
    // built from the same parameter.
    if (GetParam().mBytes.size() == 8)
    {
        // Left so by a preset or the host's state before the editor opened.
        SetRegionBytes(GetParam().mBytes);
        EXPECT_FALSE(WithHighlightedRegionTestAccess::GetRegion(RegionOf(Make())).IsSet())
            << "at set-up";
        SetRegionBytes(Bytes(-1.0f, -1.0f));
    }
    ISlider& slider = Make();
    std::vector<int>& heard = Listen(slider);
    // A valid region comes first, so there is something to lose: the signal gives 1 for it and 0
    // once the bad bytes arrive.
    SendRegion(slider, 0.2f, 0.5f);
    Generator().mCalls.clear();
    slider.GetController(kHighlightRegion)
        .SetValueFromData(GetParam().mBytes.data(), GetParam().mBytes.size(), true);
    EXPECT_FALSE(WithHighlightedRegionTestAccess::GetRegion(RegionOf(slider)).IsSet());
    EXPECT_EQ(heard, (std::vector<int>{1, 0}));
    EXPECT_EQ(CountYellow(SliderFeatureBench::Snapshot(slider)), none);
    // The one call logged is the write made by the test itself. A second would mean that the
    // slider had corrected the parameter on its own.
    ASSERT_EQ(Generator().mCalls.size(), 1u) << "nothing written back";
    // The mouse finds no region to edit.
    int32_t id = kHighlightMain;
    EXPECT_FALSE(slider.InterceptMouseEvent(kSliderMouseDown, At(slider, 50.0f, 50.0f), id));
}

// The rows cover an end that is not a number or infinite, ends above 1 and below 0, a pair with
// one end unset, data of the wrong length, and a pair of zeros, which has no width. The label
// becomes the test's name, so it has to be unique and made of characters allowed in an identifier.
INSTANTIATE_TEST_SUITE_P(
    Bytes, WithHighlightedRegionBadBytesTest,
    ::testing::Values(BadRegion{"NotANumber", Bytes(std::numeric_limits<float>::quiet_NaN(), 0.5f)},
                      BadRegion{"Infinite", Bytes(0.2f, std::numeric_limits<float>::infinity())},
                      BadRegion{"AboveOne", Bytes(0.2f, 1.5f)},
                      BadRegion{"BelowZero", Bytes(-0.5f, 0.5f)},
                      BadRegion{"HalfUnset", Bytes(-1.0f, 0.5f)},
                      BadRegion{"FourBytes", {0, 0, 0, 0}},
                      // A data parameter that was never written.
                      BadRegion{"Zero", Bytes(0.0f, 0.0f)}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithHighlightedRegionTest, AFreshZeroFilledRegionCanBeHighlighted)
{
    // The region parameter as the model creates it: eight zero bytes.
    SetRegionBytes(std::vector<uint8_t>(8, 0));
    // Hovering is added to the entries because it can raise "HasHighlight" by itself. Here it must
    // not, as the zero pair counts as no region.
    ISlider& slider = Make("", EditEntries() + Entry("highlight-hover", "HighlightHover"));
    EXPECT_FALSE(WithHighlightedRegionTestAccess::GetRegion(RegionOf(slider)).IsSet());
    std::vector<int>& heard = Listen(slider);
    Send(slider, kHighlightHover, 1.0f);
    EXPECT_TRUE(heard.empty()) << "HasHighlight stays 0";
    // The zero bytes do not block a new region: it starts at the value 0.3 and ends at 0.55, and
    // this gives the first and single signal.
    RegionOf(slider).AddHighlight();
    ExpectRegion(Stored(), 0.3f, 0.55f);
    ExpectRegion(WithHighlightedRegionTestAccess::GetRegion(RegionOf(slider)), 0.3f, 0.55f);
    EXPECT_EQ(heard, (std::vector<int>{1}));
    EXPECT_GT(CountYellow(SliderFeatureBench::Snapshot(slider, "highlight-from-zero")), 0);
}

TEST_F(WithHighlightedRegionTest, TheAttributeTableListsTheThreeEntries)
{
    ISlider& slider = Make();
    const AttributeList& list = slider.GetAttributeList();
    EXPECT_EQ(list.At("highlight-color").mDefault.ToColour().mArgb, 0xFFFFFF00u);
    EXPECT_TRUE(list.At("highlight-edit-range").mDefault.ToBool());
    EXPECT_TRUE(list.At("highlight-display-extremities").mDefault.ToBool());
    // The table's setters are called on a finished slider, so they have to take effect there
    // without a rebuild.
    list.At("highlight-edit-range").mSetter(slider, AttributeValue(false));
    EXPECT_FALSE(WithHighlightedRegionTestAccess::IsRangeEditable(RegionOf(slider)));
    list.At("highlight-color").mSetter(slider, AttributeValue(ArgbColour(0xFF112233u)));
    EXPECT_EQ(WithHighlightedRegionTestAccess::GetHighlightColour(RegionOf(slider)).getARGB(),
              0xFF112233u);
}

struct RegionRefusal
{
    const char* mLabel;
    const char* mChildren;
    int32_t mBytes;
    const char* mMessage;
};

class WithHighlightedRegionRefusalTest : public WithHighlightedRegionTest,
                                         public ::testing::WithParamInterface<RegionRefusal>
{
};

TEST_P(WithHighlightedRegionRefusalTest, FailsTheElementWithItsMessage)
{
    // The buffer takes the row's length and holds zeros. The row without the region entry keeps
    // the valid 8 bytes, so the missing title alone is what refuses it.
    SetRegionBytes(std::vector<uint8_t>(static_cast<size_t>(GetParam().mBytes), 0));
    // The capture has to exist before the build, since the message is logged while the element is
    // being refused.
    LogCapture log;
    EXPECT_EQ(Build("", GetParam().mChildren), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// The F that closes each message is the title Build gives the element, so changing the title there
// means changing these texts.
INSTANTIATE_TEST_SUITE_P(
    Messages, WithHighlightedRegionRefusalTest,
    ::testing::Values(
        RegionRefusal{"NoRegionEntry", R"(<multiple_params title="highlight" param="Region"/>)", 8,
                      "WithHighlightedRegion: Can't find highlighted-region parameter for "
                      "component F"},
        RegionRefusal{"FourBytes",
                      R"(<multiple_params title="highlighted-region" param="Region"/>)", 4,
                      "WithHighlightedRegion: highlighted-region parameter must be a data of size "
                      "8. (min value & max value)F"},
        RegionRefusal{"NoData", R"(<multiple_params title="highlighted-region" param="Region"/>)",
                      0,
                      "WithHighlightedRegion: highlighted-region parameter must be a data of size "
                      "8. (min value & max value)F"}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithHighlightedRegionTest, TheModulationTypesCarryTheRegionAfterTheModulationDisplay)
{
    SetRegionBytes(Bytes(0.2f, 0.5f));
    for (const char* type : {"modulationhighlight", "modulationhighlightdiscretized"})
    {
        SCOPED_TRACE(type);
        // Both types get the same steps and children. With no "highlight-on" entry the region is
        // shown from the start, so yellow on the ray at 0.35 is expected at once.
        ISlider* slider =
            Build(R"(steps="5")", RegionEntry() + Entry("mod-amount", "Amount"), type);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetTypeName(), type);
        EXPECT_NE(dynamic_cast<WithModulationDisplay*>(slider), nullptr);
        EXPECT_EQ(RegionOf(*slider).GetHighlightParamId(), static_cast<uint32_t>(kHighlightRegion));
        EXPECT_TRUE(YellowOnRay(*slider, SliderFeatureBench::Snapshot(*slider), 0.35f));
        EXPECT_NE(slider->GetAttributeList().Find("mod-color"), nullptr);
        EXPECT_NE(slider->GetAttributeList().Find("highlight-color"), nullptr);
    }
    // The type also has to work on the plain slider view. Only the build is checked there, since
    // YellowOnRay needs a SoftKnob.
    EXPECT_NE(Build("", RegionEntry(), "highlight", "slider"), nullptr);
}

TEST_F(WithHighlightedRegionTest, TheMagneticModulationTypesCarryTheRegionAndTheMagnets)
{
    SetRegionBytes(Bytes(0.2f, 0.5f));
    // The discretization of the last type snaps whatever is dragged, region edges included, to
    // its five steps.
    const std::pair<const char*, float> types[] = {
        {"magneticmodulationhighlight", 0.3f}, {"magneticmodulationhighlightdiscretized", 0.25f}};
    // The drag takes max from 0.5 down by 50 x 0.004 to 0.3. Five steps lie at 0, 0.25, 0.5, 0.75
    // and 1, so the discretized type stores 0.25 instead. That is exactly 0.05 above min, which
    // therefore stays at 0.2 and is not pushed.
    for (const auto& [type, draggedMax] : types)
    {
        SCOPED_TRACE(type);
        ISlider* slider = Build(R"(steps="5")",
                                RegionEntry() + Entry("mod-amount", "Amount") +
                                    Entry("highlight-edit", "HighlightEdit") +
                                    R"(<magnet-values norm-values="0.5" dead-zone-size="0.2"/>)",
                                type);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetTypeName(), type);
        EXPECT_NE(dynamic_cast<WithMagnetism*>(slider), nullptr);
        EXPECT_NE(dynamic_cast<WithModulationDisplay*>(slider), nullptr);
        EXPECT_TRUE(YellowOnRay(*slider, SliderFeatureBench::Snapshot(*slider), 0.35f));
        // An edge drag of 50 pixels down still edits the region; the magnets hold the value only.
        slider->mouseDown(At(*slider, 50.0f, 50.0f));
        slider->mouseDrag(At(*slider, 100.0f, 50.0f));
        slider->mouseUp(At(*slider, 100.0f, 50.0f));
        ExpectRegion(Stored(), 0.2f, draggedMax);
        // The drag changed the stored pair, and the next type is built from it, so the starting
        // region is restored.
        SetRegionBytes(Bytes(0.2f, 0.5f));
    }
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
