// The scale selector built from inline GUI XML with its note buttons and soft bar weights, bound to
// the test parameter model (a 4096-item mask, a preset list, 6-item weights), clicked and dragged
// with synthetic mouse events (under the test script's Xvfb).

#include "widgets/basic/Scales.h"

#include "ButtonTestSupport.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/views/SoftBar.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::GetScaleTable;
using JuceKestavoLib::ScaleRecord;
using JuceKestavoLib::Scales;
using JuceKestavoLib::SoftBar;

namespace
{
constexpr int kData = 30;
// The ids end up in the recorded call texts: the preset's write is searched for as "SetValue 31
// 1.000000", so a new id here needs the same change in that string.
constexpr int kPreset = 31;
constexpr int kShortData = 32;
constexpr int kFiveItems = 33;
// Weight j is parameter 40 + j, so the ids 40 to 51 must stay free for the twelve weights.
constexpr int kFirstWeight = 40;
// One mask step in normalized form. 4096 items have 4095 gaps between them, so mask m sits at m /
// 4095; 5 * kStep is mask 5, the notes C and D (bits 0 and 2).
constexpr float kStep = 1.0f / 4095.0f;

std::vector<std::string> Items(size_t count)
{
    std::vector<std::string> items;
    for (size_t i = 0; i < count; ++i)
    {
        items.push_back(std::to_string(i));
    }
    return items;
}

/** The element named name with its twelve note buttons, then the extra children. */
std::string Element(const std::string& attributes, const std::string& children = {},
                    const std::string& noteTag = "button", const std::string& name = "S")
{
    std::string text =
        R"(<scales title=")" + name + R"(" x="0" y="0" w="360" h="100" )" + attributes + ">";
    for (size_t i = 0; i < Scales::kNoteCount; ++i)
    {
        // Note i starts at x = 30 * i and is 28 wide, so D (i = 2) covers x 60 to 87; the drag
        // tests work out their pointer positions from this spacing. The title joins the element's
        // name and the note, such as S_C, which is the name the refusal message quotes.
        text += "<" + noteTag + R"( title=")" + name + "_" + Scales::kNoteNames[i] + R"(" x=")" +
                std::to_string(30 * i) +
                R"(" y="0" w="28" h="30" bg-color="#FF303030" bg-active-color="#FFE0A040"/>)";
    }
    return text + children + "</scales>";
}

/** n weight bars, the first on its own, the others inside a group, on 6-item parameters
    (or on param for all). */
std::string WeightBars(int count, const std::string& param = {})
{
    std::string text;
    for (int j = 0; j < count; ++j)
    {
        // The first bar is a direct child at y 50. The later ones get y 0 because the group around
        // them already starts at 50, which puts the whole row on one line.
        const std::string bar = R"(<softbar title="Weight)" + std::to_string(j) + R"(" x=")" +
                                std::to_string(30 * j) + R"(" y=")" + (j == 0 ? "50" : "0") +
                                R"(" w="28" h="40" horizontal="0" fg-color="#FF40A0E0")"
                                R"( bg-color="#FF404040" param=")" +
                                (param.empty() ? "W" + std::to_string(j) : param) + "\"/>";
        // The group opens just before bar 1 and the return statement closes it, so a single bar
        // gets neither the opening nor the closing tag.
        text += j == 1 ? R"(<component title="Group" x="0" y="50" w="360" h="40">)" + bar : bar;
    }
    return count > 1 ? text + "</component>" : text;
}

// Holds the parameters a selector can be bound to. Tests write mParameters before building to see
// what the selector loads, and use SetModel afterwards to play a change that comes from the model.
class ScalesTest : public ButtonFixture
{
protected:
    ScalesTest()
    {
        // The weight bars are softbar elements, so their creators have to be in the catalogue
        // before an element that contains them is built.
        JuceKestavoLib::RegisterSliderWidgets(mBuilder.GetCreatorCatalogue());
        // 4096 is 2 to the power of 12, one item for each combination of the twelve notes.
        // ShortMask has one item less and FiveItems one less than a weight needs; both exist to be
        // refused.
        mParameters.AddParameter(kData, "ScaleMask").mItems = Items(4096);
        mParameters.AddParameter(kPreset, "ScalePreset").mItems = {"Major", "Dorian", "Custom"};
        mParameters.AddParameter(kShortData, "ShortMask").mItems = Items(4095);
        mParameters.AddParameter(kFiveItems, "FiveItems").mItems = Items(5);
        for (int j = 0; j < 12; ++j)
        {
            // Six items for the weights 1 to 6: weight w sits at (w - 1) / 5, so 1 is 0.0, 3 is
            // 0.4 and 6 is 1.0.
            mParameters.AddParameter(kFirstWeight + j, "W" + std::to_string(j)).mItems = Items(6);
        }
    }

    Scales& BuildScales(const std::string& attributes, const std::string& children = {})
    {
        return Build<Scales>(Element(attributes, children), "S");
    }

    // Asks the button itself and not GetNoteStates(), so what the user sees is tested apart from
    // what the selector stores.
    bool On(Scales& scales, size_t note) { return scales.GetNoteButton(note)->GetToggleState(); }

    // One character per note with C first, so Major (C D E F G A B) reads 101011010101, which can
    // be compared directly with Row(2741).
    std::string Buttons(Scales& scales)
    {
        std::string text;
        for (size_t i = 0; i < Scales::kNoteCount; ++i)
        {
            text += On(scales, i) ? '1' : '0';
        }
        return text;
    }

    /** Bits 0 .. 11 of the mask as the button row reads it (C first). */
    static std::string Row(uint32_t mask)
    {
        std::string text;
        for (size_t i = 0; i < Scales::kNoteCount; ++i)
        {
            text += ((mask >> i) & 1u) != 0 ? '1' : '0';
        }
        return text;
    }

    // Writes the value into the test parameter without SetValue and then notifies the selector by
    // hand. The value has to be stored first, because UpdateViewFromModel receives just the id.
    void SetModel(Scales& scales, int id, float value)
    {
        mParameters.Parameter(id).mValue = value;
        scales.UpdateViewFromModel(id);
    }

    float Data() { return mParameters.Parameter(kData).mValue; }
};

// The expected masks are worked out from note names, so the table is compared with a second,
// readable notation. The size check together with a successful lookup of 29 different names means
// the table holds exactly these scales.
TEST_F(ScalesTest, TheTableHoldsTwentyNineScalesWithTheirNotesAndWeights)
{
    // Notes by name, as the scales are written down.
    const std::map<std::string, std::string> notes = {
        {"Chromatic", "C C# D D# E F F# G G# A A# B"},
        {"Major", "C D E F G A B"},
        {"Natural Minor", "C D D# F G G# A#"},
        {"Harmonic Minor", "C D D# F G G# B"},
        {"Melodic Minor", "C D D# F G A B"},
        {"Lydian", "C D E F# G A B"},
        {"Mixolydian", "C D E F G A A#"},
        {"Dorian", "C D D# F G A A#"},
        {"Phrygian", "C C# D# F G G# A#"},
        {"Locrian", "C C# D# F F# G# A#"},
        {"Major Pentatonic", "C D E G A"},
        {"Minor Pentatonic", "C D# F G A#"},
        {"Blues", "C D# F F# G A#"},
        {"Fifth", "C G"},
        {"Acid Trap Style", "C C# D# F G G# A#"},
        {"Pentacidic", "C C# F G A#"},
        {"All About The Bass", "C C# D# F G G# A#"},
        {"Fifth Cruiser", "C D# F G G# A#"},
        {"Acid Dreams", "C D D# F# G A A#"},
        {"Wonky Acid", "C D# A"},
        {"Diminished", "C D# F# A"},
        {"Desert", "C C# E F G A#"},
        {"Maj/Min", "C D# E G A#"},
        {"BlueAcid", "C D D# E F G A A#"},
        {"Asian Penta", "C D E G A"},
        {"Contrasting Minor", "C D D# F G G# A#"},
        {"Oriental", "C D D# F# G A A#"},
        {"Japanese Thriller", "C D D# G G#"},
        {"Swinggity", "C D# F F# G A#"},
    };
    const auto& table = GetScaleTable();
    ASSERT_EQ(table.size(), 29u);
    for (const auto& [name, list] : notes)
    {
        SCOPED_TRACE(name);
        const auto found = table.find(name);
        ASSERT_NE(found, table.end());
        uint32_t expected = 0;
        std::istringstream words(list);
        for (std::string note; words >> note;)
        {
            const auto at = std::find(Scales::kNoteNames.begin(), Scales::kNoteNames.end(), note);
            ASSERT_NE(at, Scales::kNoteNames.end()) << note;
            // A note's place in kNoteNames is its bit: "C G" gives bits 0 and 7, so 1 + 128 = 129.
            // The assertion above is needed because the end iterator would otherwise set bit 12,
            // which belongs to no note.
            expected |= 1u << (at - Scales::kNoteNames.begin());
        }
        EXPECT_EQ(found->second.mMask, expected);
        for (const uint8_t weight : found->second.mWeights)
        {
            EXPECT_GE(weight, 1);
            EXPECT_LE(weight, 6);
        }
    }
    // Written as a plain number, this does not depend on the order of kNoteNames: 1 + 2 + 8 + 32 +
    // 128 + 256 + 1024 = 1451 for C C# D# F G G# A#.
    EXPECT_EQ(table.at("Acid Trap Style").mMask, 1451u);
    EXPECT_EQ(table.at("Phrygian").mMask, 1451u);
    EXPECT_EQ(&GetScaleTable(), &table) << "built once";
}

// Covers a selector bound to a mask alone. The value 1.0 is stored before the build, so the first
// row of buttons comes from loading mask 4095 and not from a notification.
TEST_F(ScalesTest, ClickingANoteWritesTheMaskAndTheRootAlwaysShows)
{
    mParameters.Parameter(kData).mValue = 1.0f;
    Scales& scales = BuildScales(R"(param="ScaleMask")");
    EXPECT_EQ(scales.GetScaleDataParamId(), kData);
    EXPECT_EQ(scales.GetScalePresetParamId(), -1);
    EXPECT_EQ(Buttons(scales), "111111111111");

    Click(*scales.GetNoteButton(4)); // E
    EXPECT_FALSE(On(scales, 4));
    // E is bit 4, worth 16, so the mask falls from 4095 to 4079. The tolerance of 1e-7 is far
    // below one mask step (about 0.00024), so a neighbouring mask would fail.
    EXPECT_NEAR(Data(), (4095.0f - 16.0f) / 4095.0f, 1e-7f);
    EXPECT_FALSE(scales.GetNoteStates()[4]);

    // A mask without bit 0 still shows the root.
    SetModel(scales, kData, 2.0f * kStep); // C#
    // Mask 2 holds C# alone, yet C is lit as well, both on the button and in the stored note
    // states.
    EXPECT_EQ(Buttons(scales), "110000000000");
    EXPECT_TRUE(scales.GetNoteStates()[0]);
    // Values outside 0 .. 1 are clamped before the mask is taken.
    SetModel(scales, kData, 7.0f);
    EXPECT_EQ(Buttons(scales), "111111111111");
    SetModel(scales, kData, -3.0f);
    // -3 is clamped to 0, which is the empty mask, and the root is what remains lit. In the same
    // way 7 above becomes 1.0 and lights the full row.
    EXPECT_EQ(Buttons(scales), "100000000000");
}

// Uses a selector without a preset, where a drag may paint notes. C# is switched off first so that
// the drag has an "off" state to hand on.
TEST_F(ScalesTest, ADragCopiesTheFirstButtonsStateToTheButtonsItPasses)
{
    mParameters.Parameter(kData).mValue = 1.0f;
    Scales& scales = BuildScales(R"(param="ScaleMask")");
    Click(*scales.GetNoteButton(1)); // C# off
    ASSERT_FALSE(On(scales, 1));
    auto& source = *scales.GetNoteButton(1);
    // Over D (x 60 .. 90) and E (x 120 .. 150) of the row, in the source's coordinates.
    source.mouseDown(MouseAt(source, 5.0f, 10.0f));
    // The source button starts at x 30 of the row, so local x 45 is row x 75 (D) and local x 105
    // is row x 135 (E). D# at 90 to 117 lies between them but gets no event and stays on: a drag
    // changes the button under the pointer, not those it jumped over.
    source.mouseDrag(MouseAt(source, 45.0f, 10.0f));
    source.mouseDrag(MouseAt(source, 105.0f, 10.0f));
    EXPECT_EQ(Buttons(scales), "100101111111");
    EXPECT_NEAR(Data(), static_cast<float>(4095 - 2 - 4 - 16) * kStep, 1e-7f);
}

// The preset has three items at 0.0, 0.5 and 1.0. The first two match the records Major and
// Dorian; the third lies past the records and stands for the user's own scale, stored here as mask
// 5.
TEST_F(ScalesTest, PresetsShowTheirScaleAndANoteClickSwitchesToTheUsersScale)
{
    const auto& table = GetScaleTable();
    mParameters.Parameter(kData).mValue = 5.0f * kStep;
    mParameters.Parameter(kPreset).mValue = 0.0f;
    Scales& scales = BuildScales(R"(param="ScaleMask" scales-to-use="Major,Dorian")",
                                 R"(<multiple_params title="scale-preset" param="ScalePreset"/>)" +
                                     WeightBars(12));
    ASSERT_EQ(scales.GetScaleRecords().size(), 2u);
    ASSERT_EQ(scales.GetWeightSliders().size(), 12u);
    // Bar 1 is the first one inside the group, so finding it at index 1 shows that nested sliders
    // are collected in element order along with the direct child.
    EXPECT_EQ(scales.GetWeightSliders()[1]->getName(), "Weight1") << "depth first";

    SetModel(scales, kPreset, 0.0f);
    EXPECT_EQ(Buttons(scales), Row(2741));
    const ScaleRecord& major = table.at("Major");
    for (size_t j = 0; j < 12; ++j)
    {
        // Choosing a preset also writes the weight parameters: weight w becomes (w - 1) * 0.2, so
        // a table weight of 4 arrives as 0.6.
        EXPECT_NEAR(mParameters.Parameter(kFirstWeight + static_cast<int>(j)).mValue,
                    (major.mWeights[j] - 1) * 0.2f, 1e-5f)
            << j;
    }
    SetModel(scales, kPreset, 0.5f);
    EXPECT_EQ(Buttons(scales), Row(table.at("Dorian").mMask));
    EXPECT_NEAR(mParameters.Parameter(kFirstWeight + 3).mValue,
                (table.at("Dorian").mWeights[3] - 1) * 0.2f, 1e-5f);

    // A model change of the mask keeps the preset's buttons.
    SetModel(scales, kData, 5.0f * kStep);
    EXPECT_EQ(Buttons(scales), Row(table.at("Dorian").mMask));

    // The user's scale shows the stored notes and weights.
    SetModel(scales, kPreset, 1.0f);
    EXPECT_EQ(Buttons(scales), Row(5));
    for (size_t j = 0; j < 12; ++j)
    {
        // No weight has been set by hand yet, so the user's scale brings back 0.0, the position of
        // weight 1, in place of Dorian's weights.
        EXPECT_NEAR(mParameters.Parameter(kFirstWeight + static_cast<int>(j)).mValue, 0.0f, 1e-6f);
    }

    // A note click writes 1.0 to the preset without notification, then the mask.
    SetModel(scales, kPreset, 0.0f);
    // Clearing the record here keeps the calls made by the preset changes above out of the search
    // below.
    mParameters.mCalls.clear();
    Click(*scales.GetNoteButton(1)); // C# on over Major
    EXPECT_FLOAT_EQ(mParameters.Parameter(kPreset).mValue, 1.0f);
    const std::vector<std::string>& calls = mParameters.mCalls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetValue 31 1.000000"), calls.end())
        << ::testing::PrintToString(calls);
    // The click edits the notes on show, not the stored ones: Major with C# is 2741 | 2 = 2743,
    // while the stored mask 5 would have given 7.
    EXPECT_NEAR(Data(), static_cast<float>(2741 | 2) * kStep, 1e-7f);

    // A weight at 0.5 stores weight 3.
    mParameters.Parameter(kFirstWeight + 5).mValue = 0.5f;
    Click(*scales.GetWeightSliders()[5], 15.0f, 20.0f);
    // 0.5 lies between weight 3 (0.4) and weight 4 (0.6), and the lower one is expected. The click
    // lands near the middle of the 28 by 40 bar.
    EXPECT_EQ(scales.GetWeights()[5], 3);

    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        juce::File file(juce::String(folder) + "/scales.png");
        // A juce::FileOutputStream continues at the end of an existing file, so an older picture
        // has to go first or the new one would be appended to it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(Snapshot(mRoot), out);
    }

    // With the preset bound, a drag across the notes changes nothing.
    const std::string before = Buttons(scales);
    const float data = Data();
    auto& source = *scales.GetNoteButton(0);
    source.mouseDown(MouseAt(source, 5.0f, 10.0f));
    source.mouseDrag(MouseAt(source, 65.0f, 10.0f));
    EXPECT_EQ(Buttons(scales), before);
    EXPECT_FLOAT_EQ(Data(), data);
}

// SetModel is not used here on purpose: the buttons have to be right from the build alone, with
// the preset's notes taking priority over the stored mask 5 until the last item is chosen.
TEST_F(ScalesTest, AtLoadTheCurrentPresetsNotesShowWithoutAModelChange)
{
    const auto& table = GetScaleTable();
    // The preset's value, what the buttons show right after the build.
    const std::pair<float, uint32_t> rows[] = {
        {0.0f, table.at("Major").mMask}, {0.5f, table.at("Dorian").mMask}, {1.0f, 5u}};
    for (const auto& [preset, mask] : rows)
    {
        SCOPED_TRACE(preset);
        mParameters.Parameter(kData).mValue = 5.0f * kStep;
        mParameters.Parameter(kPreset).mValue = preset;
        // The preset values 0.0, 0.5 and 1.0 give the names S0, S1 and S2, which keeps the three
        // selectors in the one builder apart.
        const std::string name = "S" + std::to_string(static_cast<int>(preset * 2.0f));
        Scales& scales =
            Build<Scales>(Element(R"(param="ScaleMask" scales-to-use="Major,Dorian")",
                                  R"(<multiple_params title="scale-preset" param="ScalePreset"/>)",
                                  "button", name),
                          name);
        EXPECT_EQ(Buttons(scales), Row(mask));
    }
}

// Without scales-to-use the preset's item names pick the records, and a name that is not in the
// table is skipped. The item list is replaced before the build because the records are made from
// it then.
TEST_F(ScalesTest, PresetItemsNameTheScalesAndExtraItemsAreTheUsersScale)
{
    const std::string preset = R"(<multiple_params title="scale-preset" param="ScalePreset"/>)";
    mParameters.Parameter(kPreset).mItems = {"Major", "Custom"};
    EXPECT_EQ(BuildScales(R"(param="ScaleMask")", preset).GetScaleRecords().size(), 1u)
        << "\"Custom\" is left out";

    // One record for four items: items 1 to 3 all show the user's own notes.
    mParameters.Parameter(kPreset).mItems = {"Major", "Dorian", "Custom", "More"};
    mParameters.Parameter(kData).mValue = 9.0f * kStep;
    Scales& scales = Build<Scales>(
        Element(R"(param="ScaleMask" scales-to-use="Major")", preset, "button", "T"), "T");
    ASSERT_EQ(scales.GetScaleRecords().size(), 1u);
    // Four items sit at 0, 1/3, 2/3 and 1, so 0.6 is nearest to item 2. With one record, an item
    // index of 1 or more has no record and falls back to mask 9, C and D#.
    SetModel(scales, kPreset, 0.6f); // item 2
    EXPECT_EQ(Buttons(scales), Row(9));
    SetModel(scales, kPreset, 0.0f);
    EXPECT_EQ(Buttons(scales), Row(2741));
}

// One element that must not build. mName becomes part of the test's name, so it may hold just
// letters, digits and underscores and must be unique; mMessage is compared in full.
struct RefusalCase
{
    const char* mName;
    std::string mElement;
    const char* mMessage;
};

class ScalesRefusalTest : public ScalesTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ScalesRefusalTest, NamesTheFault)
{
    EXPECT_EQ(BuildError(GetParam().mElement), GetParam().mMessage);
}

// An unknown name in scales-to-use stops the build, unlike an unknown preset item, which is
// skipped. PlainNote swaps the tag of the whole row and the message names the first note. The two
// weight cases separate a wrong number of bars (11) from a right number on a parameter with too
// few items.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScalesRefusalTest,
    ::testing::Values(
        RefusalCase{"ShortMask", Element(R"(param="ShortMask")"),
                    "[Scales] : ScaleData parameter has not a valid size."},
        RefusalCase{"UnknownScale",
                    Element(R"(param="ScaleMask" scales-to-use="Major,Ionian")",
                            R"(<multiple_params title="scale-preset" param="ScalePreset"/>)"),
                    "[Scales] : Scale Ionian does not exist"},
        RefusalCase{"PlainNote", Element(R"(param="ScaleMask")", {}, "smartcomponent"),
                    "[Scales] : component S_C is not a button."},
        RefusalCase{"ElevenWeights", Element(R"(param="ScaleMask")", WeightBars(11)),
                    "[Scales] : if using weights, 12 weight sliders must be defined"},
        RefusalCase{"FiveItemWeights", Element(R"(param="ScaleMask")", WeightBars(12, "FiveItems")),
                    "[Scales] : weights sliders must use a discrete parameter with 6 values"}),
    [](const ::testing::TestParamInfo<RefusalCase>& row) { return row.param.mName; });

// No bars at all is accepted, whereas the eleven bars of the refusal cases are not.
TEST_F(ScalesTest, NoWeightBarsIsFineAndADeletedButtonEndsTheWatch)
{
    Scales& scales = BuildScales(R"(param="ScaleMask")");
    EXPECT_TRUE(scales.GetWeightSliders().empty());
    // Deleting a note button ends every watch; the selector then ignores the rest.
    auto* button = scales.GetNoteButton(3);
    scales.DeleteSmartChild(button);
    // Note 0 was not the one deleted, yet it is null too: after losing one button the selector
    // gives up its pointers to the others, so callers have to check GetNoteButton for null.
    EXPECT_EQ(scales.GetNoteButton(0), nullptr);
}
} // namespace
