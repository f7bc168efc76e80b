// The pedal chain built from GUI XML: which cables, pedals and effects show for the chain's
// parameters, where they sit before and after a resize, the one write it makes (an effect in
// one slot at a time), what it refuses, and what it does with missing pictures and items beyond
// its children.

#include "widgets/modulation/EffectPedals.h"

#include "EffectChainFixture.h"

#include <gmock/gmock.h>
#include <stdexcept>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::HasSubstr;

// Parameter ids in the fixture's model. Slot k has id kPedalSlot + k, so the four slots take 11 to
// 14 and stay clear of kPedalWideSlot at 20; a logged call "SetValue 11" therefore means slot 1.
constexpr int32_t kOutput = 1;         // items "Direct", "Normal"
constexpr int32_t kPedal = 2;          // items "None", "Wah", "Fuzz"
constexpr int32_t kWidePedal = 3;      // ten items
constexpr int32_t kPedalSlot = 10;     // slot k at kPedalSlot + k: items "Empty", "E1" .. "E4"
constexpr int32_t kPedalWideSlot = 20; // ten items

// The in, link, normal out and direct out cables differ in colour, so a single pixel of a rendered
// chain tells which kind of picture was drawn there.
const juce::Colour kInColour(0xFFE04040u);
const juce::Colour kLinkColour(0xFF40E040u);
const juce::Colour kOutColour(0xFF4080FFu);
const juce::Colour kDirectColour(0xFFFFC020u);

class EffectPedalsTest : public EffectChainFixture
{
protected:
    // Runs before a test calls Build, so the parameter names used by Params() and the picture
    // files that kCables points to exist by the time the XML is loaded.
    EffectPedalsTest()
    {
        mModel.AddParameter(kOutput, "Output").mItems = {"Direct", "Normal"};
        mModel.AddParameter(kPedal, "Pedal").mItems = {"None", "Wah", "Fuzz"};
        mModel.AddParameter(kWidePedal, "WidePedal").mItems = std::vector<std::string>(10, "P");
        mModel.AddParameter(kPedalWideSlot, "WideSlot").mItems = std::vector<std::string>(10, "S");
        // Counting starts at 1 because position 0 of the chain belongs to the pedal; slot k is
        // then also position k.
        for (int k = 1; k <= 4; ++k)
        {
            mModel.AddParameter(kPedalSlot + k, "Slot" + std::to_string(k)).mItems = {
                "Empty", "E1", "E2", "E3", "E4"};
        }
        WritePicture("in_1.png", kInColour);
        // An out cable's picture number is its position plus one: a chain ending at position 4
        // uses out_5.png or direct_5.png. Five positions, the pedal and four slots, need five of
        // both.
        for (int i = 1; i <= 5; ++i)
        {
            WritePicture("out_" + std::to_string(i) + ".png", kOutColour);
            WritePicture("direct_" + std::to_string(i) + ".png", kDirectColour);
        }
        // A link's picture number is the distance it spans. With positions 0 to 4 the longest link
        // runs from 0 to 4, so four pictures cover every case.
        for (int d = 1; d <= 4; ++d)
        {
            WritePicture("link_" + std::to_string(d) + ".png", kLinkColour);
        }
        // The no-stomp pictures carry no number, since these cables depend neither on a position
        // nor on a distance.
        WritePicture("nostomp.png", juce::Colour(0xFFC0C0C0u));
        WritePicture("nostompdirect.png", juce::Colour(0xFF808080u));
    }

    /** The parameters of a chain: output path, pedal and `slots` slots. */
    static std::string Params(int slots, const std::string& pedal = "Pedal")
    {
        // The order of the ids is what gives them their role: output path first, pedal second,
        // then the slots. Params(0) therefore yields two ids and a chain with the pedal's position
        // alone.
        std::string text =
            R"(<multiple_params param="Output"/><multiple_params param=")" + pedal + R"("/>)";
        for (int k = 1; k <= slots; ++k)
        {
            text += R"(<multiple_params param="Slot)" + std::to_string(k) + R"("/>)";
        }
        return text;
    }

    /** Three pedals over (10, 40, 50, 50) and five effects of 40 x 40 at y 45. */
    static std::string Children()
    {
        std::string text;
        // The number in the title is the parameter item the child stands for: item 1 of "Pedal"
        // shows "Pedal 1". All three share one place, because no more than one of them is picked
        // at a time.
        for (int i = 0; i < 3; ++i)
        {
            text += R"(<smartcomponent title="Pedal )" + std::to_string(i) +
                    R"(" x="10" y="40" w="50" h="50" bg-color="#FF6040A0"/>)";
        }
        // The effects all start at x 0, and the chain moves them to the slot that selects them.
        // "Effect 0" stands for the "Empty" item and gets a darker colour than the others, so a
        // picture can tell an effect from an empty slot.
        for (int i = 0; i < 5; ++i)
        {
            text += R"(<smartcomponent title="Effect )" + std::to_string(i) +
                    R"(" x="0" y="45" w="40" h="40" bg-color="#FF)" +
                    std::string(i == 0 ? "303030" : "20A0A0") + R"("/>)";
        }
        return text;
    }

    // These are path beginnings, not file names: the chain adds the number and ".png", so "link_"
    // over a distance of 2 becomes link_2.png. The two no-stomp paths get just the extension.
    static constexpr const char* kCables =
        R"(cable-in-img-path="in_" cable-out-img-path="out_" cable-direct-out-img-path="direct_")"
        R"( cable-link-img-path="link_" cable-nostomp-img-path="nostomp")"
        R"( cable-nostomp-direct-img-path="nostompdirect")";

    /** A chain "E" of 400 x 100 at the origin, "nb-slots" 5 and "slot-width" 60 unless the
        attributes say otherwise. */
    static std::string Chain(const std::string& params, const std::string& attributes = kCables,
                             const std::string& children = Children(),
                             const std::string& counts = R"(nb-slots="5" slot-width="60")")
    {
        // The counts are a separate argument from the cable attributes so that a refusal case can
        // drop or spoil "nb-slots" or "slot-width" while the rest of the chain stays valid.
        return R"(<effect-pedals title="E" x="0" y="0" w="400" h="100" )" + counts + " " +
               attributes + ">" + params + children + "</effect-pedals>";
    }

    EffectPedals& Pedals() { return WidgetAs<EffectPedals>("E"); }

    /** Stores the chain's items, then has the host write the output path (which updates the
        chain without the slots' exclusivity). */
    void Show(int output, int pedal, const std::vector<int>& slots)
    {
        // The output path has to be written last. Store() changes the values without the chain
        // following, and the write of the output makes it read them all at once. This must also
        // work when the output keeps its value, as in two calls in a row with output 1.
        Store(kPedal, pedal);
        for (size_t k = 0; k < slots.size(); ++k)
        {
            // slots[0] belongs to slot 1, hence the extra 1: index 0 goes to id 11.
            Store(kPedalSlot + 1 + static_cast<int32_t>(k), slots[k]);
        }
        WriteItem(kOutput, output);
    }

    // Throws on an unknown name, so a test that misspells a child fails with that name instead of
    // dereferencing null.
    juce::Component& Child(const std::string& name)
    {
        juce::Component* child = Pedals().FindChildByName(name, false);
        if (child == nullptr)
        {
            throw std::runtime_error("no child " + name);
        }
        return *child;
    }
};

TEST_F(EffectPedalsTest, TwoIdsGiveOnePosition)
{
    Build(Chain(Params(0)));
    EXPECT_EQ(Pedals().GetPositionCount(), 1);
    // The slot width is kept as a fraction of the chain's width, here 60 / 400 = 0.15, which is
    // what lets the slots scale on a resize. The expected value is the same float division, so an
    // exact comparison holds.
    EXPECT_EQ(Pedals().GetSlotFraction(), 60.0f / 400.0f);

    Show(1, 0, {});
    EXPECT_EQ(VisibleCables(Pedals()), (Names{"No Stomp Cable:nostomp.png"}));
    EXPECT_TRUE(Pedals().GetActivePositions().empty());
    Show(0, 0, {});
    EXPECT_EQ(VisibleCables(Pedals()), (Names{"No Stomp Direct Cable:nostompdirect.png"}));
    // The two no-stomp cables have different origins, x 278 for the direct path and 268 for the
    // normal one. The second is looked up while it is hidden, so both are placed whichever of them
    // shows.
    EXPECT_EQ(ChildAt(Pedals(), "No Stomp Direct Cable", {278, 32, 60, 30}),
              &Child("No Stomp Direct Cable"));
    EXPECT_EQ(ChildAt(Pedals(), "No Stomp Cable", {268, 32, 60, 30}), &Child("No Stomp Cable"));

    // With the pedal as the sole active position, the chain both begins and ends at 0: an in cable
    // and an out cable, but no link. Item 1 must show "Pedal 1" and leave "Pedal 0" hidden.
    Show(1, 1, {});
    EXPECT_EQ(VisibleCables(Pedals()), (Names{"In Cable 0:in_1.png", "Out Cable 0:out_1.png"}));
    EXPECT_EQ(VisibleChildren(Pedals()).count("Pedal 1"), 1u);
    EXPECT_EQ(VisibleChildren(Pedals()).count("Pedal 0"), 0u);
}

TEST_F(EffectPedalsTest, AnEmptyChainShowsOneNoStompCable)
{
    Build(Chain(Params(4)));
    // Five positions come from the pedal plus four slots. When all of them are at item 0, a single
    // cable replaces the in, link and out cables, and the output path decides which one.
    EXPECT_EQ(Pedals().GetPositionCount(), 5);
    Show(1, 0, {0, 0, 0, 0});
    EXPECT_EQ(VisibleCables(Pedals()), (Names{"No Stomp Cable:nostomp.png"}));
    Show(0, 0, {0, 0, 0, 0});
    EXPECT_EQ(VisibleCables(Pedals()), (Names{"No Stomp Direct Cable:nostompdirect.png"}));
}

TEST_F(EffectPedalsTest, ThePedalAndSlotsTwoAndFourAreJoined)
{
    Build(Chain(Params(4)));

    struct Case
    {
        int mOutput;
        std::string mOut;
        juce::Colour mOutColour;
    };

    // Both cases use the same effects and differ in the output item, which must change the out
    // cable's picture and nothing else: item 1 takes "out_", item 0 takes "direct_".
    for (const Case& c : {Case{1, "Out Cable 4:out_5.png", kOutColour},
                          Case{0, "Out Cable 4:direct_5.png", kDirectColour}})
    {
        SCOPED_TRACE(c.mOut);
        // Item 0 leaves a position inactive, so pedal 1 and slots {0, 2, 0, 3} make positions 0, 2
        // and 4 active. The in cable goes to the first, the out cable to the last, and a link
        // joins neighbouring active ones, both times over a distance of 2.
        Show(c.mOutput, 1, {0, 2, 0, 3});
        EXPECT_EQ(Pedals().GetActivePositions(), (std::vector<int32_t>{0, 2, 4}));
        EXPECT_EQ(VisibleCables(Pedals()),
                  (Names{"In Cable 0:in_1.png", "Link Cable 0 to 2:link_2.png",
                         "Link Cable 2 to 4:link_2.png", c.mOut}));
        // s = 60, R = 60, Y = 40: in cables one slot apart, links from the pedal's right edge,
        // the out cables all at one origin.
        EXPECT_NE(ChildAt(Pedals(), "In Cable 0", {0, 30, 40, 20}), nullptr);
        // "In Cable 2" is found at 2 x 60 = 120 although it is not among the visible cables:
        // cables for unused positions exist and are merely hidden. The links below follow the same
        // step, 30 for position 0 and 30 + 120 = 150 for position 2.
        EXPECT_NE(ChildAt(Pedals(), "In Cable 2", {120, 30, 40, 20}), nullptr);
        EXPECT_TRUE(ChildAt(Pedals(), "Link Cable 0 to 2", {30, 25, 40, 20})->isVisible());
        EXPECT_TRUE(ChildAt(Pedals(), "Link Cable 2 to 4", {150, 25, 40, 20})->isVisible());
        EXPECT_NE(ChildAt(Pedals(), "Out Cable 4", {30, 8, 60, 30}), nullptr);

        // The effects sit at trunc(W x f x k) + 10; slots 1 and 3 share item 0, whose effect
        // ends at slot 3.
        EXPECT_EQ(Child("Effect 2").getBounds(), juce::Rectangle<int>(130, 45, 40, 40));
        // Effect 3 is picked by slot 4: 400 x 0.15 x 4 = 240, plus 10 gives 250. Effect 0 ends at
        // slot 3, 180 + 10 = 190. Effect 1 is picked by no slot and must stay hidden.
        EXPECT_EQ(Child("Effect 3").getBounds(), juce::Rectangle<int>(250, 45, 40, 40));
        EXPECT_EQ(Child("Effect 0").getX(), 190);
        EXPECT_EQ(VisibleChildren(Pedals()).count("Effect 1"), 0u);

        const juce::Image picture =
            Picture(c.mOutput == 1 ? "effect-pedals-chain" : "effect-pedals-chain-direct");
        // The points are chosen where nothing else overlaps: (5, 35) lies in the in cable, (160,
        // 30) in the second link above effect 2, which starts at y 45, (60, 12) in the out cable
        // above the links, which start at y 25, and (140, 60) inside effect 2.
        EXPECT_EQ(picture.getPixelAt(5, 35), kInColour);
        EXPECT_EQ(picture.getPixelAt(160, 30), kLinkColour);
        EXPECT_EQ(picture.getPixelAt(60, 12), c.mOutColour);
        EXPECT_EQ(picture.getPixelAt(140, 60), juce::Colour(0xFF20A0A0u)) << "effect 2";
    }
}

TEST_F(EffectPedalsTest, AnEffectSitsInOneSlotAtATime)
{
    Build(Chain(Params(4)));
    // Pedal and slot 1 both hold item 2, so the write below can show that a clash between slots is
    // resolved while an equal pedal item is left alone.
    Show(1, 2, {2, 0, 0, 0});
    // Clearing the log here leaves just the calls caused by the next write, so the setup cannot
    // satisfy or spoil the checks on it.
    mModel.mCalls.clear();
    // Goes through the host's write to the slot itself, unlike Show(), because that is the path on
    // which the chain empties another slot holding the same effect: slot 3 takes item 2 and slot 1
    // falls back to 0.
    WriteItem(kPedalSlot + 3, 2);
    EXPECT_EQ(ItemOf(kPedalSlot + 1), 0);
    EXPECT_EQ(ItemOf(kPedalSlot + 3), 2);
    EXPECT_EQ(ItemOf(kPedal), 2) << "the pedal takes no part";
    const auto& calls = mModel.mCalls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetValue 11 0.000000"), calls.end())
        << "written without notification";
    for (const std::string& call : calls)
    {
        // rfind with position 0 tests whether the call starts with this text. The space after the
        // 2 keeps ids such as 20 from matching.
        EXPECT_EQ(call.rfind("SetValue 2 ", 0), std::string::npos) << call;
    }
    // The effect has followed to slot 3: 3 x 60 + 10 = 190. The one link now spans 0 to 3 and so
    // uses link_3.png.
    EXPECT_EQ(Child("Effect 2").getX(), 190);
    EXPECT_EQ(Pedals().GetActivePositions(), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(VisibleCables(Pedals()), (Names{"In Cable 0:in_1.png", "Link Cable 0 to 3:link_3.png",
                                              "Out Cable 3:out_4.png"}));
}

TEST_F(EffectPedalsTest, ChildrenAreSortedByName)
{
    // The two extra children test the sorting by name: "PedalEffect" contains both words and must
    // count as a pedal, and "Box" contains neither and belongs to no list.
    Build(Chain(Params(4), kCables,
                Children() + R"(<smartcomponent title="PedalEffect" x="10" y="40" w="50" h="50"/>)"
                             R"(<smartcomponent title="Box" x="300" y="0" w="20" h="20"/>)"));
    const std::vector<SmartComponent*>& pedals = Pedals().GetPedals();
    // An assertion rather than an expectation, because back() on an empty vector is undefined.
    // Three pedals and "PedalEffect" make four, with the last defined at the end.
    ASSERT_EQ(pedals.size(), 4u);
    EXPECT_EQ(pedals.back(), &Child("PedalEffect"));
    EXPECT_EQ(Pedals().GetEffects().size(), 5u);
    EXPECT_FALSE(Child("Box").isVisible());
    // Fills all positions and then resizes, the two events that show and place children, to prove
    // that neither brings the unsorted "Box" into view.
    Show(1, 1, {1, 2, 3, 4});
    Pedals().setSize(500, 100);
    EXPECT_FALSE(Child("Box").isVisible());
    EXPECT_TRUE(Child("Box").isAlwaysOnTop());
}

TEST_F(EffectPedalsTest, AResizeMovesEffectsAndCables)
{
    Build(Chain(Params(4)));
    Show(1, 1, {0, 2, 0, 3});
    // Doubling the width doubles the slot step to 800 x 0.15 = 120, while the offset of 10 stays:
    // effect 2 moves to 2 x 120 + 10 = 250 and effect 3, in slot 4, to 4 x 120 + 10 = 490.
    Pedals().setSize(800, 100);
    EXPECT_EQ(Child("Effect 2").getX(), 250);
    EXPECT_EQ(Child("Effect 3").getX(), 490);
    // Horizontal values scale with the width, 40 to 80 and 150 to 300; y and height stay because
    // the chain's height is still 100. The same four cables must remain visible afterwards.
    EXPECT_TRUE(ChildAt(Pedals(), "In Cable 0", {0, 30, 80, 20})->isVisible());
    EXPECT_TRUE(ChildAt(Pedals(), "Link Cable 2 to 4", {300, 25, 80, 20})->isVisible());
    EXPECT_EQ(VisibleCables(Pedals()).size(), 4u);
    Picture("effect-pedals-wide");
}

TEST_F(EffectPedalsTest, Refusals)
{
    struct Case
    {
        std::string mXml;
        std::string mError;
    };

    // Each case spoils one thing in an otherwise valid chain, so the message can come from that
    // alone. The limits are tested from outside: -1 just below zero and 4097 just above the
    // maximum of 4096.
    const Case cases[] = {
        {Chain(R"(<multiple_params param="Output"/>)"),
         "EffectPedals E: needs at least two parameters"},
        {Chain(Params(2), kCables, Children(), R"(slot-width="60")"),
         "Attribute (nb-slots) required not defined"},
        {Chain(Params(2), kCables, Children(), R"(nb-slots="5")"),
         "Attribute (slot-width) required not defined"},
        // The evaluator's own errors: "2+" ends too early, "2 #" has a character it does not
        // know.
        {Chain(Params(2), kCables, Children(), R"(nb-slots="5" slot-width="2+")"),
         "Unexpected end in expression:\n2+\n"},
        {Chain(Params(2), kCables, Children(), R"(nb-slots="5" slot-width="2 #")"),
         "Unknown character or missing operator in expression:\n2 #\n"},
        {Chain(Params(2), kCables, Children(), R"(nb-slots="-1" slot-width="60")"),
         "attribute nb-slots out of range: -1"},
        {Chain(Params(2), kCables, Children(), R"(nb-slots="4097" slot-width="60")"),
         "attribute nb-slots too big: 4097 (max 4096)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mError);
        EXPECT_THAT(BuildError(c.mXml), HasSubstr(c.mError));
    }
    // Text that is no number, or one too large for a 32-bit integer, fails with the standard
    // library's own conversion exceptions before the range checks apply, hence the test on the
    // type instead of the message.
    EXPECT_THROW(Build(Chain(Params(2), kCables, Children(), R"(nb-slots="x5" slot-width="60")")),
                 std::invalid_argument);
    EXPECT_THROW(
        Build(Chain(Params(2), kCables, Children(), R"(nb-slots="99999999999" slot-width="60")")),
        std::out_of_range);
}

TEST_F(EffectPedalsTest, MissingPicturesAreLoggedAndTheirCablesNeverShow)
{
    // The capture must be alive before Build, since the errors are logged while the chain is being
    // built.
    TestSupport::LogCapture capture;
    // Two ways of lacking a picture are covered: "missing_" names files that do not exist, and the
    // no-stomp attributes are left out altogether. Both are logged, and the chain is still built.
    Build(Chain(Params(4), R"(cable-in-img-path="missing_" cable-out-img-path="out_" )"
                           R"(cable-direct-out-img-path="direct_" cable-link-img-path="link_")"));
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error,
                                 "There is no background image for the IN cable missing_1.png("
                                 "Kestavo::JuceKestavoLib::EffectPedals::"
                                 "UpdateAfterChildrenLoading:"))
        << capture.Dump();
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error,
                                 "There is no background image for the no stomp cable "));
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error,
                                 "There is no background image for the no stomp direct cable "));
    // Losing the in picture costs just the in cable: the link from 0 to 2 and the out cable at 2
    // still show.
    Show(1, 1, {0, 2, 0, 0});
    EXPECT_EQ(VisibleCables(Pedals()),
              (Names{"Link Cable 0 to 2:link_2.png", "Out Cable 2:out_3.png"}));
    // An empty chain would now show the no-stomp cable, but that has no picture, so no cable is
    // visible at all.
    Show(1, 0, {0, 0, 0, 0});
    EXPECT_TRUE(VisibleCables(Pedals()).empty());
}

TEST_F(EffectPedalsTest, WithoutPedalsNoCableIsMade)
{
    TestSupport::LogCapture capture;
    // The single child is an effect, so the list of pedals stays empty. That is logged rather than
    // thrown, and even with the pedal and both slots set no cable may show.
    Build(Chain(Params(2), kCables,
                R"(<smartcomponent title="Effect 0" x="0" y="45" w="40" h="40"/>)"));
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error, "The list of pedals is empty "));
    Show(1, 1, {1, 1});
    EXPECT_TRUE(VisibleCables(Pedals()).empty());
}

TEST_F(EffectPedalsTest, ItemsBeyondTheChildrenShowNothing)
{
    Build(Chain(R"(<multiple_params param="Output"/><multiple_params param="WidePedal"/>)"
                R"(<multiple_params param="WideSlot"/>)",
                kCables,
                R"(<smartcomponent title="Pedal 0" x="10" y="40" w="50" h="50"/>)"
                R"(<smartcomponent title="Effect 0" x="0" y="45" w="40" h="40"/>)"));
    // Item 9 is valid for both ten-item parameters, but there is just one pedal and one effect
    // child, so it indexes past both lists.
    Store(kWidePedal, 9);
    Store(kPedalWideSlot, 9);
    WriteItem(kOutput, 1);
    EXPECT_EQ(VisibleChildren(Pedals()).count("Pedal 0"), 0u);
    EXPECT_EQ(VisibleChildren(Pedals()).count("Effect 0"), 0u);
    // The cables follow the parameter items, not the children: positions 0 and 1 count as active
    // although nothing is displayed in them.
    EXPECT_EQ(VisibleCables(Pedals()), (Names{"In Cable 0:in_1.png", "Link Cable 0 to 1:link_1.png",
                                              "Out Cable 1:out_2.png"}));
    // Item 3 is again beyond the single effect, this time written to the slot directly, so the
    // search for the same effect in other slots runs too. Returning the pedal to item 0, which has
    // a child, must show it again.
    WriteItem(kPedalWideSlot, 3);
    WriteItem(kWidePedal, 0);
    EXPECT_EQ(VisibleChildren(Pedals()).count("Pedal 0"), 1u);
}
} // namespace
} // namespace Kestavo::ModulationTest
