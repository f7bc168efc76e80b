/*
 * Builds the older four-band param-eq from small GUI files and checks which editor a slot gets,
 * how attributes are read, what is painted and what the mouse writes. A test sets parameter values
 * in the shared model, builds, and then calls the mouse handlers directly or changes a value as
 * the host would. Results are read from the model's values, its list of recorded calls and pixels
 * of a snapshot. Values set before a build are picked up by it; later ones need HostSets so that
 * the editor hears of them. A new build destroys the editor of the one before.
 */
#include "widgets/curves/deprecated/DeprecatedParamEQ.h"

#include "CException.h"
#include "CurveTestSupport.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "Vocabulary/ProductTable.h"
#include "graphics/KestavoImageManager.h"
#include "widgets/curves/CurveWidgets.h"
#include "widgets/curves/ParamEQEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace Kestavo
{
namespace
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Entry i of the list is parameter 200 + i, named "Old<i>".
constexpr int32_t kDeprecatedEQFirstId = 200;
// The five-band editor is built with 18 entries, while the older one needs 14 and accepts more, so
// one model serves both.
constexpr size_t kParameters = 18;

// The builder of one instrument slot, fed through the builder's own GUI file reading so that the
// slot's instrument name is set.
class SlotBuilder : public TestSupport::TestUiBuilder
{
public:
    SlotBuilder(SmartComponent& root, TestSupport::TestParameterControllerGenerator& model,
                int32_t slot)
        : TestUiBuilder(root, nullptr, nullptr, slot)
    {
        // The model and the catalogue are set here so that BuildUI can be called on a new builder
        // straight away.
        SetParameterModel(model);
        RegisterCurveWidgets(GetCreatorCatalogue());
    }
};

// Takes whole pixels, since the point centres are integers. The event counts as dragged as soon as
// its position differs from the press.
juce::MouseEvent PixelEventOn(juce::Component& component, juce::Point<int> at,
                              juce::Point<int> down,
                              juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods,
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now,
                            down.toFloat(), now, 1, at != down);
}

// The older editor's 14 entries are frequency, gain and on switch for band 1 (0 to 2), frequency,
// gain, Q and switch for bands 2 and 3 (3 to 6 and 7 to 10), then frequency, gain and switch for
// band 4 (11 to 13). Bands count from 1, but indexes passed to GetBand and GetPointCentre count
// from 0.
class DeprecatedParamEQTest : public ::testing::Test
{
protected:
    DeprecatedParamEQTest()
    {
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        for (size_t i = 0; i < kParameters; ++i)
        {
            mModel
                .AddParameter(kDeprecatedEQFirstId + static_cast<int32_t>(i),
                              "Old" + std::to_string(i))
                .mValue = 0.5f;
        }
        // These entries are the on switches. The bands start off, so a test turns on just the ones
        // it needs and the rest cannot be hit.
        for (const size_t enabled : {2, 6, 10, 13})
        {
            mModel.Parameter(Id(enabled)).mValue = 0.0f;
        }
        // The four bands apart on the axis.
        mModel.Parameter(Id(0)).mValue = 0.1f;
        mModel.Parameter(Id(3)).mValue = 0.4f;
        mModel.Parameter(Id(7)).mValue = 0.6f;
        mModel.Parameter(Id(11)).mValue = 0.9f;
    }

    ~DeprecatedParamEQTest() override
    {
        // The builder refers to the root and the model, so it is destroyed before the components
        // are.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        // Both singletons outlive a test. Releasing them keeps the pin image and the path into
        // this test's temporary folder away from the next one.
        KestavoImageManager::ReleaseInstance();
        Resources::ReleaseInstance();
    }

    // A 16 x 16 red "pin.png" in the resources the builder's images come from.
    void WritePinImage()
    {
        juce::Image image(juce::Image::ARGB, 16, 16, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), juce::Colours::red);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        // The length is passed along because PNG data contains zero bytes, at which a plain C
        // string would end.
        mFolder.Write("img/pin.png",
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
        // Drops the image manager that may be left from earlier before the new path is added. This
        // has to come before the build, which refuses an image it can't find.
        KestavoImageManager::ReleaseInstance();
        Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string() + "/img/");
    }

    static int32_t Id(size_t entry) { return kDeprecatedEQFirstId + static_cast<int32_t>(entry); }

    // The id as text, the way it appears in the recorded calls.
    static std::string Entry(size_t entry) { return std::to_string(Id(entry)); }

    // The height of 139 fixes the numbers used below: with the grid's margins of 5 above and 14
    // below, the plot is 120 pixels high from y = 5 to 125; without the grid it is 138 high from y
    // = 1.
    static std::string Element(const std::string& attributes, size_t entries,
                               const std::vector<size_t>& unbound)
    {
        std::string xml = R"(<param-eq title="EQ" x="0" y="0" w="400" h="139" )" + attributes + ">";
        for (size_t i = 0; i < entries; ++i)
        {
            // An unbound entry is still written, as -1, so the entries after it keep their
            // positions and roles.
            const bool none = std::find(unbound.begin(), unbound.end(), i) != unbound.end();
            xml += "<multiple_params param=\"" +
                   (none ? std::string("-1") : "Old" + std::to_string(i)) + "\"/>";
        }
        return xml + "</param-eq>";
    }

    // Builds the element for the slot of the instrument; the build's error text when it fails.
    SmartComponent* BuildIn(int32_t slot, const std::string& instrument,
                            const std::string& attributes, size_t entries = 14,
                            const std::vector<size_t>& unbound = {}, const std::string& styles = {})
    {
        // Earlier components go first, so the lookup of "EQ" finds the new one. Pointers and
        // references from an earlier build are invalid afterwards, even if this build fails.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<SlotBuilder>(mRoot, mModel, slot);
        const std::string path = mFolder.Write(
            "gui_xml/Main_gui.xml",
            "<root><predefined-styles>" + styles + "</predefined-styles><components>" +
                Element(attributes, entries, unbound) + "</components></root>");
        // The result is kept apart from the return value, so that Refusal can tell a refused file
        // from one that was built.
        mBuilt = mBuilder->BuildUI(path, instrument, {}, false, nullptr);
        // Calls recorded during the build are dropped, so tests see only what their own events
        // caused.
        mModel.mCalls.clear();
        return mBuilt ? mBuilder->FindRegisteredComponent("EQ") : nullptr;
    }

    // Builds slot 1 of the sibling product with 14 entries. A null cast covers both a refused file
    // and the other editor's class; the throw puts the builder's error text in the test report.
    DeprecatedParamEQ& Build(const std::string& attributes = R"(color="#FFFFFFFF")",
                             const std::vector<size_t>& unbound = {})
    {
        auto* eq = dynamic_cast<DeprecatedParamEQ*>(BuildIn(
            1, GetInstrumentName(DeclarativeUI::kSiblingProductId, true), attributes, 14, unbound));
        if (eq == nullptr)
        {
            throw std::runtime_error("no older param-eq: " + mBuilder->GetErrorText());
        }
        return *eq;
    }

    // Gives "built" for a file that was accepted, so a check that expects an error text fails with
    // a readable message instead of an empty one.
    std::string Refusal(const std::string& attributes, size_t entries = 14)
    {
        BuildIn(1, GetInstrumentName(DeclarativeUI::kSiblingProductId, true), attributes, entries);
        return mBuilt ? std::string("built") : mBuilder->GetErrorText();
    }

    // Writes the model first, because the editor gets only the id and has to look the value up.
    void HostSets(DeprecatedParamEQ& eq, size_t entry, float value)
    {
        mModel.Parameter(Id(entry)).mValue = value;
        eq.UpdateViewFromModel(Id(entry));
    }

    float Value(size_t entry) { return mModel.Parameter(Id(entry)).mValue; }

    Strings Calls(const std::string& prefix)
    {
        Strings calls;
        for (const std::string& call : mModel.mCalls)
        {
            // Searching backwards from position 0 can match only at the start, so this is a
            // starts-with test.
            if (call.rfind(prefix, 0) == 0)
            {
                calls.push_back(call);
            }
        }
        return calls;
    }

    SmartComponent mRoot{"Root"};
    TestSupport::TestParameterControllerGenerator mModel;
    TestSupport::TempFolder mFolder;
    // Declared after the root, the model and the folder, and so destroyed before them.
    std::unique_ptr<SlotBuilder> mBuilder;
    bool mBuilt = false;
};

TEST_F(DeprecatedParamEQTest, OnlyTheSiblingProductsSecondarySlotsBuildTheOlderEditor)
{
    const std::string sibling = GetInstrumentName(DeclarativeUI::kSiblingProductId, true);
    const std::string other = GetInstrumentName(12, true);
    // If both names were equal, the fourth row below would repeat the first with the opposite
    // expectation, so the test stops here.
    ASSERT_NE(sibling, other);

    struct Row
    {
        int32_t mSlot;
        std::string mInstrument;
        bool mOlder;
    };

    // Slots 1 and 2 of the sibling give the older editor. Slot 0, another product and an empty
    // instrument name each give the five-band one.
    for (const Row& row : {Row{1, sibling, true}, Row{2, sibling, true}, Row{0, sibling, false},
                           Row{1, other, false}, Row{1, std::string(), false}})
    {
        SCOPED_TRACE(std::to_string(row.mSlot) + " " + row.mInstrument);
        // 18 entries satisfy both editors, so only the slot and the name decide the class.
        SmartComponent* built = BuildIn(row.mSlot, row.mInstrument, "", 18);
        ASSERT_NE(built, nullptr) << mBuilder->GetErrorText();
        EXPECT_EQ(dynamic_cast<DeprecatedParamEQ*>(built) != nullptr, row.mOlder);
        EXPECT_EQ(dynamic_cast<ParamEQ*>(built) != nullptr, !row.mOlder);
    }
}

TEST_F(DeprecatedParamEQTest, BothEditorsReadTheirAttributesFromAPredefinedStyle)
{
    const std::string style = R"(<predefined-style title="Eq" color="#FF10E020" point-size="6"
        freq-lines="4" draw-grid="0" draw-glow="1" inverted-q="1"/>)";
    const std::string sibling = GetInstrumentName(DeclarativeUI::kSiblingProductId, true);
    // The element repeats point-size with 9 against the style's 6 to show which one wins. The
    // older editor further down sets none of its own and gets the 6.
    auto* eq = dynamic_cast<ParamEQ*>(
        BuildIn(0, sibling, R"(predefined-style="Eq" point-size="9")", 18, {}, style));
    ASSERT_NE(eq, nullptr) << mBuilder->GetErrorText();
    EXPECT_EQ(eq->GetAttributes().mColour, 0xFF10E020u);
    EXPECT_EQ(eq->GetAttributes().mPointSize, 9) << "the element's own attribute first";
    EXPECT_EQ(eq->GetAttributes().mFrequencyLines, 4);
    EXPECT_FALSE(eq->GetAttributes().mDrawGrid);
    EXPECT_TRUE(eq->GetAttributes().mDrawGlow);
    EXPECT_TRUE(eq->GetAttributes().mInvertedQ);

    auto* older = dynamic_cast<DeprecatedParamEQ*>(
        BuildIn(1, sibling, R"(predefined-style="Eq")", 14, {}, style));
    ASSERT_NE(older, nullptr) << mBuilder->GetErrorText();
    EXPECT_EQ(older->GetAttributes().mColour, 0xFF10E020u);
    EXPECT_EQ(older->GetAttributes().mPointSize, 6);
    EXPECT_EQ(older->GetAttributes().mFrequencyLines, 4);
    EXPECT_FALSE(older->GetAttributes().mDrawGrid);
    // With draw-grid at 0 the left margin for labels is gone; by default it is 35.
    EXPECT_EQ(older->GetResponse().GetConstants().mLeft, 0);
}

TEST_F(DeprecatedParamEQTest, AttributesAndTheirDefaults)
{
    const DeprecatedParamEQ& eq = Build("");
    const DeprecatedParamEQAttributes& a = eq.GetAttributes();
    EXPECT_EQ(a.mColour, 0u);
    EXPECT_EQ(a.mPointSize, 10);
    EXPECT_EQ(a.mMinFrequency, 12);
    EXPECT_EQ(a.mMaxFrequency, 20000);
    EXPECT_EQ(a.mDecibelLines, 2);
    EXPECT_EQ(a.mFrequencyLines, 11);
    // -1 stands for a limit that the element doesn't give.
    EXPECT_EQ(a.mBandMinimums, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_TRUE(a.mDrawGrid);
    EXPECT_FALSE(a.mDrawGlow);
    const ParamEQPlotConstants& constants = eq.GetResponse().GetConstants();
    EXPECT_EQ(constants.mDecibelRange, 40);
    EXPECT_EQ(constants.mLeft, 35);
    EXPECT_EQ(constants.mBottom, 14);
    EXPECT_EQ(constants.mRight, 10);
    EXPECT_EQ(constants.mTop, 5);
    EXPECT_FALSE(constants.mInvertedQ);
    EXPECT_EQ(eq.GetResponse().GetBandCount(), 4u);
    // The grid takes the curve colour at alpha 0x80. With no colour given that is half-transparent
    // black; #FF20C0FF below becomes 0x8020C0FF.
    EXPECT_EQ(eq.GetGridColour(), juce::Colour(0x80000000u));
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_FALSE(eq.GetResponse().GetBand(k).HasRange()) << "no range from parameters";
    }

    // This build destroys the first editor, so eq, a and constants must not be used from here on.
    const DeprecatedParamEQ& set = Build(R"(color="#FF20C0FF" point-size="8" draw-grid="true"
        min-freq="20" max-freq="20000" min2="100" max2="1000" min3="500" max3="400"
        draw-glow="1")");
    const ParamEQPlotConstants& bare = set.GetResponse().GetConstants();
    // Margins of 0 and 1 are the ones the picture test with draw-grid="0" relies on too; the word
    // "true" does not bring the grid's 35 and 14.
    EXPECT_EQ(bare.mLeft, 0);
    EXPECT_EQ(bare.mBottom, 0);
    EXPECT_EQ(bare.mRight, 1);
    EXPECT_EQ(bare.mTop, 1);
    EXPECT_TRUE(set.GetAttributes().mDrawGlow);
    EXPECT_EQ(set.GetGridColour(), juce::Colour(0x8020C0FFu));
    EXPECT_TRUE(set.GetResponse().GetBand(1).HasRange());
    // The range spans the table's 20 .. 20000 Hz, of which this axis starts at 130.105 Hz.
    EXPECT_NEAR(set.GetResponse().BandFrequency(1, 0.0f),
                100.0f + 900.0f * (130.105f - 20.0f) / 19980.0f, 1e-3f);
    EXPECT_FLOAT_EQ(set.GetResponse().BandFrequency(1, 1.0f), 1000.0f);
    EXPECT_FALSE(set.GetResponse().GetBand(2).HasRange()) << "a maximum below its minimum";
    // The axis starts at the first table point above 20 Hz, in 9 steps.
    const ParamEQResponse& response = set.GetResponse();
    // Nine steps between ten table points, so the value 1/9 falls on the second of them, 319.81
    // Hz.
    EXPECT_EQ(response.GetSpanSteps(), 9);
    EXPECT_NEAR(response.NormalizedToFrequency(0.0f), 130.105f, 1e-3f);
    EXPECT_FLOAT_EQ(response.NormalizedToFrequency(1.0f), 20000.0f);
    EXPECT_NEAR(response.NormalizedToFrequency(1.0f / 9.0f), 319.81f, 1e-2f);
}

TEST_F(DeprecatedParamEQTest, BadGuiXmlIsRefusedWithItsText)
{
    // Either limit alone is refused; min-freq and max-freq have to come together.
    EXPECT_THAT(Refusal(R"(min-freq="20")"),
                HasSubstr("One of the attributes (freq-min or freq-max) is not defined"));
    EXPECT_THAT(Refusal(R"(max-freq="20")"),
                HasSubstr("One of the attributes (freq-min or freq-max) is not defined"));
    EXPECT_THAT(Refusal(R"(pin-image="images/nothere.png")"),
                HasSubstr("Can't find image images/nothere.png for param-eq "));
    // Zero, negative, equal and reversed limits, then two ordered ranges that are too narrow: 20
    // .. 130 ends just below 130.105 Hz, the first table point above 20, and 12000 .. 20000
    // doesn't hold two usable points either.
    for (const char* axis :
         {R"(min-freq="0" max-freq="20000")", R"(min-freq="-5" max-freq="100")",
          R"(min-freq="500" max-freq="500")", R"(min-freq="500" max-freq="100")",
          R"(min-freq="20" max-freq="130")", R"(min-freq="12000" max-freq="20000")"})
    {
        EXPECT_THAT(Refusal(axis), HasSubstr("must hold two points of the frequency table"))
            << axis;
    }
    EXPECT_THAT(Refusal(R"(freq-lines="0")"), HasSubstr("mNumGridLines must be greater than 0. "));
    EXPECT_THAT(Refusal(R"(dB-lines="0")"), HasSubstr("dB-lines must be greater than 0. "));
    // The number of grid lines is limited at both ends: 0 is too few and 2000 is over the limit of
    // 1000.
    EXPECT_THAT(Refusal(R"(freq-lines="2000")"), HasSubstr("at most 1000"));
    EXPECT_THAT(Refusal("", 13), HasSubstr("param-eq EQ needs 14 parameters, has 13"));
    // The counter-check: a sound axis passes through the same helper, so the refusals above come
    // from their attributes and not from the way the file is written.
    EXPECT_EQ(Refusal(R"(min-freq="20" max-freq="20000")"), "built");
}

TEST_F(DeprecatedParamEQTest, TheDefaultGridIsFramedAndLabelled)
{
    DeprecatedParamEQ& eq = Build();
    const juce::Image picture = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    KeepShotOnBlack(picture, "deprecated-param-eq-grid.png");
    const ParamEQResponse& response = eq.GetResponse();
    // The frame's left side at x = 35 .. 36, over the plot's height.
    EXPECT_GT(picture.getPixelAt(35, 60).getAlpha(), 100);
    EXPECT_EQ(picture.getPixelAt(33, 60).getAlpha(), 0);
    // Ten vertical lines between the edges, in the grid colour (alpha 128).
    int lines = 0;
    // Row 30 lies between the dB lines at y = 5 and 35 and away from the flat curve at 65, so only
    // vertical lines show there. Columns 40 to 379 leave out the frame's sides at 35 and 390.
    for (int x = 40; x < 380; ++x)
    {
        lines += picture.getPixelAt(x, 30).getAlpha() == 128 ? 1 : 0;
    }
    EXPECT_EQ(lines, 10);
    for (int i = 1; i <= 10; ++i)
    {
        // The lines are spaced evenly in the logarithm of the frequency: 1666 is about 20000 / 12,
        // and eleven equal factors lead from 12 Hz to the top. The first line is near 23.6 Hz.
        const auto x = static_cast<int>(response.FrequencyToX(12.0 * std::pow(1666.0, i / 11.0)));
        EXPECT_EQ(picture.getPixelAt(x, 30).getAlpha(), 128) << i;
    }
    // The dB labels in the left margin at -40, -20, 0, 20 and 40 dB, the frequency labels below.
    const auto inked = [&picture](juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                count += picture.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
            }
        }
        return count;
    };
    for (int i = -2; i <= 2; ++i)
    {
        // 80 dB share 120 pixels, so 1 dB is 1.5 pixels up from the bottom at 125. 0 dB gives 125
        // - 60 = 65, and +40 dB gives 5.
        const int y = static_cast<int>(std::floor(125.0 - (20.0 * i + 40.0) * 120.0 / 80.0));
        EXPECT_GT(inked({0, y - 4, 31, 8}), 10) << i;
    }
    // The labels for +20 and 0 dB are centred at y = 35 and 65, which leaves rows 50 to 53 empty.
    EXPECT_EQ(inked({0, 50, 31, 4}), 0) << "nothing between the labels";
    EXPECT_GT(inked({19, 131, 33, 8}), 10) << "12Hz";
    EXPECT_GT(inked({340, 131, 60, 8}), 10) << "20K";
}

TEST_F(DeprecatedParamEQTest, WithoutTheGridOnlyTheCurveAndThePointsArePainted)
{
    // Set before the build, which reads it, so no HostSets is needed.
    mModel.Parameter(Id(6)).mValue = 1.0f;
    DeprecatedParamEQ& eq = Build(R"(color="#FFFFFFFF" draw-grid="0")");
    const juce::Image picture = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    KeepShotOnBlack(picture, "deprecated-param-eq-bare.png");
    // The first peak at gain 0.5: its dot at its place, its number below it.
    const juce::Point<int> centre = eq.GetPointCentre(1);
    // Half of 138 is 69, and with the top margin of 1 the centre lies at y = 70.
    EXPECT_EQ(centre.y, 1 + static_cast<int>((1.0f - 0.5f) * 138.0f));
    EXPECT_EQ(picture.getPixelAt(centre.x, centre.y).getAlpha(), 255);
    int number = 0;
    // A box of 10 x 10 that starts 7 pixels below the centre, clear of the dot with its default
    // size of 10, so only the number can leave ink in it.
    for (int y = centre.y + 7; y < centre.y + 17; ++y)
    {
        for (int x = centre.x - 5; x < centre.x + 5; ++x)
        {
            number += picture.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(number, 5) << "the band number 2";
    // No frame, grid or labels: the left and bottom edges are empty away from the curve.
    for (int y = 0; y < 139; ++y)
    {
        // At gain 0.5 the curve is flat at y = 70, so rows 67 to 73 are skipped; the rest of
        // column 1 must be empty.
        if (std::abs(y - 70) > 3)
        {
            EXPECT_EQ(picture.getPixelAt(1, y).getAlpha(), 0) << y;
        }
    }
}

TEST_F(DeprecatedParamEQTest, APressNeedsAnEnabledPointWithinTheHitDistance)
{
    DeprecatedParamEQ& eq = Build();
    HostSets(eq, 6, 1.0f);
    const juce::Point<int> point = eq.GetPointCentre(1);

    // Farther than sqrt(3 x 10) pixels: nothing written, no gesture.
    for (const juce::Point<int> far :
         {point + juce::Point<int>(6, 0), point + juce::Point<int>(4, 4), eq.GetPointCentre(2)})
    {
        // With the point size of 10 the squared distance must stay within 30. An offset of (6, 0)
        // gives 36 and (4, 4) gives 32, both just outside. The third place is the exact centre of
        // a band that is off.
        eq.mouseDown(PixelEventOn(eq, far, far));
        eq.mouseUp(PixelEventOn(eq, far, far));
        EXPECT_TRUE(mModel.mCalls.empty()) << far.x << " " << far.y;
        EXPECT_EQ(eq.GetActiveBand(), -1);
    }
    // Band 3 is off: its point is never hit.
    EXPECT_EQ(eq.HitTestBand(eq.GetPointCentre(2).x, eq.GetPointCentre(2).y), -1);

    // A left press right on the point still writes both values, from the press position.
    eq.mouseDown(PixelEventOn(eq, point, point));
    EXPECT_EQ(eq.GetActiveBand(), 2);
    // The gesture also covers the band's Q, entry 5, although a left press writes only frequency
    // and gain. The release has to close all three.
    EXPECT_EQ(Calls("BeginEdit"),
              (Strings{"BeginEdit " + Entry(3), "BeginEdit " + Entry(4), "BeginEdit " + Entry(5)}));
    const Strings writes = Calls("SetValue");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_THAT(writes[0], StartsWith("SetValue " + Entry(3)));
    EXPECT_THAT(writes[1], StartsWith("SetValue " + Entry(4)));
    EXPECT_THAT(writes[1], HasSubstr("notify"));
    EXPECT_NEAR(Value(3), eq.GetResponse().XToBandValue(point.x, 1), 1e-6);
    // The plot starts at y = 5 and is 120 high, with the largest gain at the top.
    EXPECT_FLOAT_EQ(Value(4), 1.0f - static_cast<float>(point.y - 5) / 120.0f);
    // Dragging 20 to the right and 12 down moves it, the release ends the gesture.
    eq.mouseDrag(PixelEventOn(eq, point + juce::Point<int>(20, 12), point));
    // The value follows the mouse position itself, not the distance from the press.
    EXPECT_NEAR(Value(3), eq.GetResponse().XToBandValue(point.x + 20, 1), 1e-6);
    EXPECT_FLOAT_EQ(Value(4), 1.0f - static_cast<float>(point.y + 12 - 5) / 120.0f);
    eq.mouseUp(PixelEventOn(eq, point + juce::Point<int>(20, 12), point));
    EXPECT_EQ(Calls("EndEdit").size(), 3u);
    EXPECT_EQ(eq.GetActiveBand(), -1);

    // While disabled the widget takes no press, unless asked to.
    mModel.mCalls.clear();
    // The drag moved the point, so its centre is fetched again; a press at the old place would
    // miss and prove nothing about the disabled state.
    const juce::Point<int> moved = eq.GetPointCentre(1);
    eq.setEnabled(false);
    eq.mouseDown(PixelEventOn(eq, moved, moved));
    eq.mouseUp(PixelEventOn(eq, moved, moved));
    EXPECT_TRUE(mModel.mCalls.empty());
    eq.SetReactToMouseWhenDisabled(true);
    eq.mouseDown(PixelEventOn(eq, moved, moved));
    eq.mouseUp(PixelEventOn(eq, moved, moved));
    // The calls were cleared above and the first press was ignored, so these three belong to the
    // second press alone.
    EXPECT_EQ(Calls("EndEdit").size(), 3u);
}

TEST_F(DeprecatedParamEQTest, APinImageIsThePointAndItsHalfSizeTheHitDistance)
{
    WritePinImage();
    mModel.Parameter(Id(6)).mValue = 1.0f;
    DeprecatedParamEQ& eq = Build(R"(color="#FFFFFFFF" pin-image="pin.png")");
    const juce::Point<int> point = eq.GetPointCentre(1);
    juce::Image picture = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    // 16 pixels centred on the point cover offsets -8 to +7, so both of these corners are still
    // red and +9 is outside.
    EXPECT_EQ(picture.getPixelAt(point.x - 8, point.y - 8), juce::Colours::red);
    EXPECT_EQ(picture.getPixelAt(point.x + 7, point.y + 7), juce::Colours::red);
    EXPECT_NE(picture.getPixelAt(point.x + 9, point.y), juce::Colours::red);
    // Half the drawn size: 8 pixels at the loaded height, 16 at twice that.
    EXPECT_EQ(eq.HitTestBand(point.x + 7, point.y), 2);
    // A release follows a successful hit test, so that nothing it may have left active reaches the
    // next check.
    eq.mouseUp(PixelEventOn(eq, point, point));
    EXPECT_EQ(eq.HitTestBand(point.x + 9, point.y), -1);
    // Doubling the height from 139 to 278 draws the pin at 32 x 32, so an offset of 15, a miss
    // before, is now a hit within 16.
    eq.setSize(400, 278);
    const juce::Point<int> twice = eq.GetPointCentre(1);
    EXPECT_EQ(eq.HitTestBand(twice.x + 15, twice.y), 2);
    eq.mouseUp(PixelEventOn(eq, twice, twice));
    picture = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    EXPECT_EQ(picture.getPixelAt(twice.x - 16, twice.y - 16), juce::Colours::red);
    EXPECT_NE(picture.getPixelAt(twice.x - 18, twice.y), juce::Colours::red);

    // The five-band editor keeps the image in its cache, without drawing it itself.
    auto* five = dynamic_cast<ParamEQ*>(BuildIn(0, std::string(), R"(pin-image="pin.png")", 18));
    ASSERT_NE(five, nullptr) << mBuilder->GetErrorText();
    EXPECT_TRUE(five->GetImageFromCache("pin-image").isValid());
}

TEST_F(DeprecatedParamEQTest, ARightDragSetsAPeaksQAndOnlyAGestureOnAShelf)
{
    DeprecatedParamEQ& eq = Build();
    HostSets(eq, 2, 1.0f);
    HostSets(eq, 6, 1.0f);
    HostSets(eq, 13, 1.0f);
    HostSets(eq, 5, 0.3f);
    const auto right = juce::ModifierKeys::rightButtonModifier;

    // Bands 1 and 4 are the shelves, which have no Q entry. The whole call list is compared, so a
    // single SetValue would fail this.
    for (const int32_t band : {1, 4})
    {
        mModel.mCalls.clear();
        const juce::Point<int> point = eq.GetPointCentre(static_cast<size_t>(band - 1));
        eq.mouseDown(PixelEventOn(eq, point, point, right));
        eq.mouseDrag(PixelEventOn(eq, point + juce::Point<int>(10, -30), point, right));
        eq.mouseUp(PixelEventOn(eq, point + juce::Point<int>(10, -30), point, right));
        Strings expected;
        // The gestures are closed in the same order in which they were opened, not in reverse.
        for (const size_t entry : DeprecatedParamEQ::GestureEntries(band))
        {
            expected.push_back("BeginEdit " + Entry(entry));
        }
        for (const size_t entry : DeprecatedParamEQ::GestureEntries(band))
        {
            expected.push_back("EndEdit " + Entry(entry));
        }
        EXPECT_EQ(mModel.mCalls, expected) << band;
    }

    mModel.mCalls.clear();
    const juce::Point<int> peak = eq.GetPointCentre(1);
    eq.mouseDown(PixelEventOn(eq, peak, peak, right));
    eq.mouseDrag(PixelEventOn(eq, peak + juce::Point<int>(3, -30), peak, right));
    // 30 of 120 pixels add 0.25 to the starting 0.3. The 3 pixels sideways must not change the
    // frequency, which the next check confirms.
    EXPECT_FLOAT_EQ(Value(5), 0.55f) << "30 pixels up on a plot of 120";
    EXPECT_FLOAT_EQ(Value(3), 0.4f);
    EXPECT_FLOAT_EQ(Value(4), 0.5f);
    // 200 pixels below the press would give 0.3 - 200 / 120, about -1.37, which is limited to 0.
    eq.mouseDrag(PixelEventOn(eq, peak + juce::Point<int>(3, 200), peak, right));
    EXPECT_FLOAT_EQ(Value(5), 0.0f) << "clamped";
    eq.mouseUp(PixelEventOn(eq, peak, peak, right));
    for (const std::string& write : Calls("SetValue"))
    {
        EXPECT_THAT(write, StartsWith("SetValue " + Entry(5))) << write;
        EXPECT_THAT(write, HasSubstr("notify"));
    }
}

TEST_F(DeprecatedParamEQTest, UnboundRolesKeepTheirStartValuesAndAreNeverWritten)
{
    // Band 4's frequency and gain have no parameter.
    DeprecatedParamEQ& eq = Build(R"(color="#FFFFFFFF")", {11, 12});
    HostSets(eq, 13, 1.0f);
    // The model holds 0.9 and 0.5 for these entries. Getting 0.7 and 0.6 shows that the editor
    // kept its own start values and didn't read parameters it isn't bound to.
    EXPECT_FLOAT_EQ(eq.GetResponse().GetBand(3).mFrequency, 0.7f);
    EXPECT_FLOAT_EQ(eq.GetResponse().GetBand(3).mGain, 0.6f);
    const juce::Point<int> point = eq.GetPointCentre(3);
    eq.mouseDown(PixelEventOn(eq, point, point));
    eq.mouseDrag(PixelEventOn(eq, point + juce::Point<int>(-40, 20), point));
    eq.mouseUp(PixelEventOn(eq, point + juce::Point<int>(-40, 20), point));
    // Not even a gesture may be opened for a role without a parameter. The streamed text is
    // evaluated only when the check fails, so front() isn't called on an empty list.
    EXPECT_TRUE(mModel.mCalls.empty()) << mModel.mCalls.front();
    EXPECT_FLOAT_EQ(Value(0), 0.1f);
}

TEST_F(DeprecatedParamEQTest, EveryBandOnDrawsTheFadingFill)
{
    for (const size_t enabled : {2, 6, 10, 13})
    {
        mModel.Parameter(Id(enabled)).mValue = 1.0f;
    }
    // Gains near both ends and a high Q for band 3 pull the curve far from the middle, so that the
    // fill has area above and below it.
    mModel.Parameter(Id(1)).mValue = 0.9f;
    mModel.Parameter(Id(8)).mValue = 0.1f;
    mModel.Parameter(Id(9)).mValue = 0.9f;
    DeprecatedParamEQ& eq = Build(R"(color="#FFFFC040" bg-color="#FF4080FF" draw-glow="1")");
    const juce::Image picture = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    KeepShotOnBlack(picture, "deprecated-param-eq-bands.png");
    for (size_t k = 0; k < 4; ++k)
    {
        const juce::Point<int> centre = eq.GetPointCentre(k);
        // The curve colour #FFFFC040 has full red while the fill colour #FF4080FF has only 0x40,
        // so a red of 255 shows that the point is painted over the fill.
        EXPECT_EQ(picture.getPixelAt(centre.x, centre.y).getRed(), 255) << k;
    }
}
} // namespace
} // namespace Kestavo
