// The stomp slots built from GUI XML: the swap that keeps every effect in one slot, the button
// of a freshly placed effect, the filling of empty slots at the end of a stomp load with the
// knobs sending their values again, how the children are sorted into slots, what it refuses,
// and items beyond the slot lists.

#include "widgets/modulation/Stomps.h"

#include "EffectChainFixture.h"
#include "widgets/frame/buttons/Button.h"

#include <gmock/gmock.h>
#include <stdexcept>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::HasSubstr;
using Strings = std::vector<std::string>;

// Slots count from 1, so the ids are 31 to 33 and a recorded call on 33 concerns slot 3. Item i of
// the three is stored as i / 2.
constexpr int32_t kStompSlot = 30;     // slot s (from 1) at kStompSlot + s: items "A", "B", "C"
// Ids 41 to 43. With five items, item i is stored as i / 4, so "A" is 0.25.
constexpr int32_t kEmptySlot = 40;     // slot s at kEmptySlot + s: "Empty", "A", "B", "C", "D"
constexpr int32_t kStompWideSlot = 45; // ten items
constexpr int32_t kStartLoading = 50;
constexpr int32_t kStopLoading = 51;
// The index is the item's place in the list given to Looks(): knob 0 belongs to "A" in a plain
// row, but to "Empty" in a row that starts with the empty item.
constexpr int32_t kKnob = 60; // the knob of effect item j at kKnob + j

// One background colour per item index, so that a pixel of the picture tells which effect a slot
// shows.
const juce::Colour kLookColours[] = {juce::Colour(0xFF404040u), juce::Colour(0xFFE04040u),
                                     juce::Colour(0xFF40C040u), juce::Colour(0xFF4060E0u),
                                     juce::Colour(0xFFE0C020u)};

// Registers slot, loading and knob parameters, and writes the XML of a row of slots. Tests put the
// initial items in with Store() before Build(), then change a slot with WriteItem() and check the
// other slots, the shown looks and the calls the model recorded.
class StompsTest : public EffectChainFixture
{
protected:
    StompsTest()
    {
        for (int s = 1; s <= 3; ++s)
        {
            mModel.AddParameter(kStompSlot + s, "Stomp" + std::to_string(s)).mItems = {"A", "B",
                                                                                       "C"};
            mModel.AddParameter(kEmptySlot + s, "EStomp" + std::to_string(s)).mItems = {
                "Empty", "A", "B", "C", "D"};
        }
        mModel.AddParameter(kStompWideSlot, "WideStomp").mItems = std::vector<std::string>(10, "X");
        mModel.AddParameter(kStartLoading, "Start Loading Stomps");
        mModel.AddParameter(kStopLoading, "Stop Loading Stomps");
        for (int j = 0; j < 5; ++j)
        {
            TestSupport::TestParameter& knob =
                mModel.AddParameter(kKnob + j, "Knob" + std::to_string(j));
            knob.mDefault = 0.0f;
            // The values 0.1 to 0.5 differ from each other and from the default 0, so a knob that
            // sends its own value again can be told from one that was reset.
            knob.mValue = 0.1f * static_cast<float>(j + 1);
        }
    }

    /** The looks of the items in slot s: "Effect <item> s" at the slot's place, each with a knob
        of the item ("Knob <item> s") and last its on button ("On <item> s"). */
    static std::string Looks(int slot, const Strings& items)
    {
        std::string text;
        // Slots 1, 2 and 3 start at x = 10, 110 and 210; the pixel checks depend on these places.
        const std::string x = std::to_string(10 + 100 * (slot - 1));
        for (size_t j = 0; j < items.size(); ++j)
        {
            // The slot number must come last, because the children are sorted into slots by the
            // last digit of their title.
            const std::string n = items[j] + " " + std::to_string(slot);
            text += R"(<smartcomponent title="Effect )" + n + R"(" x=")" + x +
                    R"(" y="10" w="80" h="80" bg-color="#)" +
                    kLookColours[j % 5].toDisplayString(true).toStdString() + R"(">)";
            // The parameter follows the item and not the slot, so the knobs of one effect in three
            // slots share a single parameter.
            text += R"(<softknob title="Knob )" + n + R"(" param="Knob)" + std::to_string(j) +
                    R"(" x="10" y="10" w="30" h="30"/>)";
            text += R"(<button title="On )" + n + R"(" x="50" y="60" w="20" h="20"/>)";
            text += "</smartcomponent>";
        }
        return text;
    }

    /** Stomps "S" over the three slots (prefix "Stomp" or "EStomp") and the two loading
        parameters. */
    static std::string Row(const std::string& attributes, const Strings& items,
                           const std::string& prefix = "Stomp", const std::string& extra = {})
    {
        std::string text = R"(<stomps title="S" x="0" y="0" w="300" h="100" )" + attributes + ">";
        for (int s = 1; s <= 3; ++s)
        {
            // Three slot parameters and the two loading parameters make five in all, which is why
            // nb-effects="6" is refused in Refusals.
            text += R"(<multiple_params param=")" + prefix + std::to_string(s) + R"("/>)";
        }
        text += R"(<multiple_params param="Start Loading Stomps"/>)"
                R"(<multiple_params param="Stop Loading Stomps"/>)";
        for (int s = 1; s <= 3; ++s)
        {
            text += Looks(s, items);
        }
        return text + extra + "</stomps>";
    }

    Stomps& Slots() { return WidgetAs<Stomps>("S"); }

    bool IsOn(const std::string& button) { return WidgetAs<Button>(button).GetToggleState(); }

    /** The names of the shown looks. */
    Names Shown() const
    {
        Names names = VisibleChildren(Widget("S"));
        return names;
    }

    bool Called(const std::string& call) const
    {
        // Compares the whole recorded text. A call that ends in "notify" therefore does not match
        // a string without it, and the tests use this to tell the two kinds of write apart.
        return std::find(mModel.mCalls.begin(), mModel.mCalls.end(), call) != mModel.mCalls.end();
    }

    /** Whether any call writes the parameter. */
    bool Wrote(int32_t id) const
    {
        // The space after the id keeps a short id from matching a longer one, such as 4 and 41.
        const std::string prefix = "SetValue " + std::to_string(id) + " ";
        return std::any_of(mModel.mCalls.begin(), mModel.mCalls.end(),
                           [&prefix](const std::string& call)
                           { return call.rfind(prefix, 0) == 0; });
    }
};

TEST_F(StompsTest, PuttingAnEffectIntoASlotSwapsItWithTheSlotThatHeldIt)
{
    // The slots start with A, B and C, each effect in exactly one slot, which is the state the
    // swap preserves.
    Store(kStompSlot + 1, 0);
    Store(kStompSlot + 2, 1);
    Store(kStompSlot + 3, 2);
    Build(Row(R"(nb-effects="3")", {"A", "B", "C"}));
    EXPECT_EQ(Slots().GetStartLoadingId(), kStartLoading);
    EXPECT_EQ(Slots().GetStopLoadingId(), kStopLoading);
    EXPECT_EQ(Slots().GetSlotList(0).size(), 3u);

    // Drops the calls made while building, so the checks below see only what the change causes.
    mModel.mCalls.clear();
    // Slot 1 goes from 0 to 2. Slot 3 held 2 and receives the 0 that slot 1 gave up, while slot 2
    // held neither and keeps its 1.
    WriteItem(kStompSlot + 1, 2);
    EXPECT_EQ(ItemOf(kStompSlot + 1), 2);
    EXPECT_EQ(ItemOf(kStompSlot + 2), 1);
    EXPECT_EQ(ItemOf(kStompSlot + 3), 0) << "slot 3 takes slot 1's previous value";
    EXPECT_TRUE(Called("SetValue 33 0.000000")) << "without notification";
    EXPECT_EQ(Shown(), (Names{"Effect C 1", "Effect B 2", "Effect A 3"}));
    EXPECT_TRUE(IsOn("On C 1"));
    EXPECT_FALSE(IsOn("On A 3")) << "only the effect placed by the change";

    const juce::Image picture = Picture("stomps-swapped");
    // x = 15 is five pixels inside the look and left of its knob, which starts at x = 20, so the
    // background colour is what gets read.
    EXPECT_EQ(picture.getPixelAt(15, 50), kLookColours[2]);
    EXPECT_EQ(picture.getPixelAt(115, 50), kLookColours[1]);
    EXPECT_EQ(picture.getPixelAt(215, 50), kLookColours[0]);

    // Swapping back through the memory: slot 3 gets A's old place.
    WriteItem(kStompSlot + 3, 2);
    EXPECT_EQ(ItemOf(kStompSlot + 1), 0);
    EXPECT_EQ(ItemOf(kStompSlot + 3), 2);
}

TEST_F(StompsTest, NoButtonIsSwitchedOnDuringALoad)
{
    Store(kStompSlot + 1, 0);
    Store(kStompSlot + 2, 1);
    Store(kStompSlot + 3, 2);
    Build(Row(R"(nb-effects="3")", {"A", "B", "C"}));

    mModel.mBusy = true; // a preset load
    // Slot 1 takes B from slot 2, which receives A. The items become 1, 0, 2.
    WriteItem(kStompSlot + 1, 1);
    // Cleared before the next part, so that there the stomp load alone keeps the button off.
    mModel.mBusy = false;
    EXPECT_EQ(ItemOf(kStompSlot + 2), 0) << "the swap still happens";
    EXPECT_FALSE(IsOn("On B 1"));

    Write(kStartLoading, 1.0f);
    EXPECT_TRUE(Slots().IsLoading());
    // Slot 2 takes C from slot 3, which receives A; the items become 1, 2, 0.
    WriteItem(kStompSlot + 2, 2);
    EXPECT_EQ(ItemOf(kStompSlot + 3), 0);
    EXPECT_FALSE(IsOn("On C 2"));
    Write(kStopLoading, 1.0f);
    EXPECT_FALSE(Slots().IsLoading());
    EXPECT_EQ(Shown(), (Names{"Effect B 1", "Effect C 2", "Effect A 3"}));

    // With both kinds of load over, placing an effect switches its button on again. Slot 1 held B
    // and receives A in exchange.
    WriteItem(kStompSlot + 3, 1);
    EXPECT_TRUE(IsOn("On B 3"));
    EXPECT_EQ(ItemOf(kStompSlot + 1), 0);
}

TEST_F(StompsTest, EmptySlotsAreFilledAtTheEndOfAStompLoad)
{
    Store(kEmptySlot + 1, 1);
    Store(kEmptySlot + 2, 2);
    Store(kEmptySlot + 3, 3);
    // The item order sets the indices: Empty is 0 and D is 4, the one effect that starts in no
    // slot.
    const Strings items{"Empty", "A", "B", "C", "D"};
    Build(Row(R"(nb-effects="3" empty-index="0")", items, "EStomp"));
    EXPECT_EQ(Slots().GetEmptyIndex(), 0);

    mModel.mCalls.clear();
    // No other slot holds item 0, so there is nothing to swap and the slot simply stays empty
    // until the load ends.
    WriteItem(kEmptySlot + 1, 0);
    EXPECT_FALSE(Wrote(kEmptySlot + 2));
    EXPECT_FALSE(Wrote(kEmptySlot + 3));
    EXPECT_EQ(Shown(), (Names{"Effect Empty 1", "Effect B 2", "Effect C 3"}));

    mModel.mCalls.clear();
    // The filling runs on this write alone; no start of a load came before it. Slots 2 and 3 hold
    // items 2 and 3, which leaves 1 and 4, and the lower is taken.
    Write(kStopLoading, 1.0f);
    EXPECT_EQ(ItemOf(kEmptySlot + 1), 1) << "the lowest effect no slot shows";
    // Item 1 of five is 1 / 4 = 0.25, written without notification.
    EXPECT_TRUE(Called("SetValue 41 0.250000"));
    EXPECT_EQ(Shown(), (Names{"Effect A 1", "Effect B 2", "Effect C 3"}));
    // The knobs of the refilled effect (A) and of the effect no slot shows (D) send their own
    // values again; nothing goes back to its default.
    EXPECT_TRUE(Called("SetValue 61 0.200000 notify"));
    EXPECT_TRUE(Called("SetValue 64 0.500000 notify"));
    // B and C kept their slots throughout the load, so their knobs have nothing to send.
    EXPECT_FALSE(Wrote(kKnob + 2));
    EXPECT_FALSE(Wrote(kKnob + 3));
    for (int j = 0; j < 5; ++j)
    {
        EXPECT_FALSE(Called("SetValue " + std::to_string(kKnob + j) + " 0.000000 notify"));
    }
    EXPECT_FALSE(Wrote(kKnob)) << "the empty item is no effect";
}

TEST_F(StompsTest, TwoEmptySlotsTakeDifferentEffects)
{
    // Two slots may hold the empty item at once; the rule of one slot per effect does not cover
    // it.
    Store(kEmptySlot + 1, 0);
    Store(kEmptySlot + 2, 2);
    Store(kEmptySlot + 3, 0);
    Build(Row(R"(nb-effects="3" empty-index="0")", {"Empty", "A", "B", "C", "D"}, "EStomp"));
    Write(kStopLoading, 1.0f);
    // Slot 1 is filled first with item 1. That choice counts at once: for slot 3 items 1 and 2 are
    // both taken, so it gets 3.
    EXPECT_EQ(ItemOf(kEmptySlot + 1), 1);
    EXPECT_EQ(ItemOf(kEmptySlot + 2), 2);
    EXPECT_EQ(ItemOf(kEmptySlot + 3), 3);
}

TEST_F(StompsTest, WithoutAnEmptyIndexNoSlotIsFilled)
{
    Store(kEmptySlot + 1, 0);
    Store(kEmptySlot + 2, 0);
    Store(kEmptySlot + 3, 2);
    // Without empty-index the item named "Empty" has no special meaning, so slots 1 and 3 of this
    // kind are not looked for and item 0 stays where it is.
    Build(Row(R"(nb-effects="3")", {"Empty", "A", "B", "C", "D"}, "EStomp"));
    EXPECT_EQ(Slots().GetEmptyIndex(), -1);
    mModel.mCalls.clear();
    Write(kStopLoading, 1.0f);
    for (int s = 1; s <= 3; ++s)
    {
        EXPECT_FALSE(Wrote(kEmptySlot + s));
    }
    EXPECT_TRUE(Called("SetValue 61 0.200000 notify")) << "A sits in no slot";
}

TEST_F(StompsTest, ChildrenAreSortedByTheirLastDigit)
{
    // Three children that belong to no slot: a digit above the three slots, the digit 0 below the
    // first, and a title without a digit.
    const std::string extra = R"(<smartcomponent title="Effect4" x="0" y="0" w="10" h="10"/>)"
                              R"(<smartcomponent title="Effect0" x="20" y="0" w="10" h="10"/>)"
                              R"(<smartcomponent title="Box" x="40" y="0" w="10" h="10"/>)";
    Build(Row(R"(nb-effects="3")", {"A", "B", "C"}, "Stomp", extra));
    for (size_t s = 0; s < 3; ++s)
    {
        EXPECT_EQ(Slots().GetSlotList(s).size(), 3u);
    }
    // A change of slot hides and shows the looks in that slot's list; the three extra children are
    // in none and must stay visible.
    WriteItem(kStompSlot + 1, 1);
    for (const char* name : {"Effect4", "Effect0", "Box"})
    {
        EXPECT_TRUE(Widget(name).isVisible()) << name;
    }

    // "Box" was accepted above without a digit, but "EffectX" is refused with
    // std::invalid_argument. An exception of another type is not caught here and fails the test.
    try
    {
        Build(Row(R"(nb-effects="3")", {"A", "B", "C"}, "Stomp",
                  R"(<smartcomponent title="EffectX" x="0" y="0" w="10" h="10"/>)"));
        ADD_FAILURE() << "EffectX built";
    }
    catch (const std::invalid_argument&)
    {
    }
}

TEST_F(StompsTest, Refusals)
{
    struct Case
    {
        std::string mXml;
        std::string mError;
    };

    // The range cases use -1 and 4097, the values just outside the limits 0 and 4096.
    const Case cases[] = {
        {Row("", {"A"}), "Attribute (nb-effects) required not defined"},
        {Row(R"(nb-effects="6")", {"A"}), "Stomps S: needs at least nb-effects parameters"},
        {Row(R"(nb-effects="-1")", {"A"}), "Stomps S: nb-effects out of range: -1 (0 .. 4096)"},
        {Row(R"(nb-effects="4097")", {"A"}), "Stomps S: nb-effects out of range: 4097 (0 .. 4096)"},
        {R"(<stomp-cable title="C" x="0" y="0" w="10" h="10" from-slot="1"/>)",
         "Attribute (to-slot) required not defined"},
        {R"(<stomp-cable title="C" x="0" y="0" w="10" h="10" to-slot="1"/>)",
         "Attribute (from-slot) required not defined"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mError);
        EXPECT_THAT(BuildError(c.mXml), HasSubstr(c.mError));
    }

    // The leading digits are read and the rest ignored, so "3x" gives 3 and the build goes
    // through.
    Build(R"(<stomp-cable title="C" x="0" y="0" w="10" h="10" from-slot="1" to-slot="3x"/>)");
    EXPECT_EQ(WidgetAs<StompCable>("C").GetFromSlot(), 1);
    EXPECT_EQ(WidgetAs<StompCable>("C").GetToSlot(), 3);
    Build(R"(<stomp-cable title="C" x="0" y="0" w="10" h="10" from-slot="x" to-slot="2"/>)");
    EXPECT_EQ(WidgetAs<StompCable>("C").GetFromSlot(), 0) << "no number reads 0";
}

TEST_F(StompsTest, ItemsBeyondTheSlotListsShowNothing)
{
    // The parameter has ten items, but slot 1 gets looks for two. The row also names no loading
    // parameters and is still built.
    Store(kStompWideSlot, 0);
    std::string xml = R"(<stomps title="S" x="0" y="0" w="300" h="100" nb-effects="1">)"
                      R"(<multiple_params param="WideStomp"/>)" +
                      Looks(1, {"A", "B"}) + "</stomps>";
    Build(xml);
    // Index 9 lies past the two looks, so the old look is hidden and none replaces it.
    WriteItem(kStompWideSlot, 9);
    EXPECT_TRUE(Shown().empty());
    // Item 1 is within the list again: its look returns and its button goes on, so the item
    // without a look left the slot usable.
    WriteItem(kStompWideSlot, 1);
    EXPECT_EQ(Shown(), (Names{"Effect B 1"}));
    EXPECT_TRUE(IsOn("On B 1"));
}
} // namespace
} // namespace Kestavo::ModulationTest
