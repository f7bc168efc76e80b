// The voice activity display built from GUI XML, on the desktop of the suite's display: which
// child a parameter lights, in the one-parameter and the list mode, the colours given back when
// the real 300 ms timer puts the lights out, and nothing while hidden or without children.

#include "widgets/modulation/VoiceModulator.h"

#include "EffectChainFixture.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::HasSubstr;

constexpr int32_t kVoice = 80;   // one parameter
constexpr int32_t kSwitch = 100; // the list: ids 100 .. 103
const juce::Colour kActive(0xFFFFD040u);
const juce::Colour kVoiceColours[] = {juce::Colour(0xFF202020u), juce::Colour(0xFF802020u),
                                      juce::Colour(0xFF202080u), juce::Colour(0xFF208020u)};

class VoiceModulatorTest : public EffectChainFixture
{
protected:
    VoiceModulatorTest()
    {
        mModel.AddParameter(kVoice, "Voice");
        for (int k = 0; k < 4; ++k)
        {
            mModel.AddParameter(kSwitch + k, "Switch" + std::to_string(k));
        }
    }

    /** "V" with four children "Voice k" of their own foreground colours, on the desktop. */
    void BuildOnDesktop(const std::string& params, int children = 4)
    {
        std::string text = R"(<voicemodulator title="V" x="0" y="0" w="200" h="50" )"
                           R"(active-color="#FFFFD040" )" +
                           params;
        for (int k = 0; k < children; ++k)
        {
            text += R"(<smartcomponent title="Voice )" + std::to_string(k) + R"(" x=")" +
                    std::to_string(50 * k) + R"(" y="0" w="40" h="40" fg-color="#)" +
                    kVoiceColours[k].toDisplayString(true).toStdString() + R"("/>)";
        }
        Build(text + "</voicemodulator>");
        mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        ASSERT_TRUE(Modulator().isShowing());
    }

    VoiceModulator& Modulator() { return WidgetAs<VoiceModulator>("V"); }

    juce::Colour ColourOf(int k)
    {
        return Widget("Voice " + std::to_string(k)).GetForeground().GetColour();
    }

    std::vector<int> Lit()
    {
        std::vector<int> lit;
        for (int k = 0; k < 4; ++k)
        {
            if (Modulator().IsLit(static_cast<size_t>(k)))
            {
                lit.push_back(k);
            }
        }
        return lit;
    }

    /** Runs the message loop until the condition holds; false after 5 s. */
    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500 && !condition(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return condition();
    }

    static std::string ListParams()
    {
        std::string text = ">";
        for (int k = 0; k < 4; ++k)
        {
            text += R"(<multiple_params param="Switch)" + std::to_string(k) + R"("/>)";
        }
        return text;
    }
};

TEST_F(VoiceModulatorTest, OneParameterLightsOneChildAtATime)
{
    BuildOnDesktop(R"(param="Voice">)");
    EXPECT_FALSE(Modulator().IsListMode());
    EXPECT_EQ(Modulator().GetActiveColour(), kActive);

    struct Case
    {
        float mValue;
        int mChild;
    };

    // (C - 1) x v rounded, halves away from zero: 0.6 gives 1, 1.5 gives 2.
    for (const Case& c : {Case{0.0f, 0}, Case{0.2f, 1}, Case{0.5f, 2}, Case{1.0f, 3}})
    {
        SCOPED_TRACE(c.mValue);
        Write(kVoice, c.mValue);
        EXPECT_EQ(Lit(), std::vector<int>{c.mChild});
        EXPECT_EQ(ColourOf(c.mChild), kActive);
        for (int k = 0; k < c.mChild; ++k)
        {
            EXPECT_EQ(ColourOf(k), kVoiceColours[k]) << k << " gets its own colour back";
        }
    }
    Picture("voicemodulator-lit");
    EXPECT_TRUE(Modulator().IsLightTimerRunning());
    EXPECT_EQ(Modulator().GetLightTimerInterval(), 300);
    ASSERT_TRUE(WaitFor([this] { return Lit().empty(); }));
    EXPECT_FALSE(Modulator().IsLightTimerRunning());
    EXPECT_EQ(ColourOf(3), kVoiceColours[3]);
}

TEST_F(VoiceModulatorTest, AListLightsChildrenWhoseParametersReachOne)
{
    BuildOnDesktop(ListParams());
    EXPECT_TRUE(Modulator().IsListMode());
    Write(kSwitch + 2, 1.0f);
    EXPECT_EQ(Lit(), std::vector<int>{2});
    EXPECT_EQ(Modulator().GetCurrentChild(), 2);

    // Back to 0 while current: still lit, the timer started again.
    Write(kSwitch + 2, 0.0f);
    EXPECT_EQ(Lit(), std::vector<int>{2});
    EXPECT_TRUE(Modulator().IsLightTimerRunning());

    Write(kSwitch + 3, 0.999f);
    EXPECT_EQ(Lit(), std::vector<int>{2}) << "0.999 is not on";

    // Children 1 and 3 lit, 3 the current one: child 1 going to 0 is put out at once, with the
    // colour saved from the child lit last.
    Write(kSwitch + 1, 1.0f);
    Write(kSwitch + 3, 1.0f);
    EXPECT_EQ(Lit(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Modulator().GetCurrentChild(), 3);
    Write(kSwitch + 1, 0.0f);
    EXPECT_EQ(Lit(), (std::vector<int>{2, 3}));
    EXPECT_EQ(ColourOf(1), kVoiceColours[3]);
}

TEST_F(VoiceModulatorTest, LitChildrenTakeTheColourSavedLast)
{
    BuildOnDesktop(ListParams());
    Write(kSwitch + 1, 1.0f);
    Write(kSwitch + 2, 1.0f);
    ASSERT_EQ(Lit(), (std::vector<int>{1, 2}));
    ASSERT_TRUE(WaitFor([this] { return Lit().empty(); }));
    EXPECT_EQ(ColourOf(1), kVoiceColours[2]);
    EXPECT_EQ(ColourOf(2), kVoiceColours[2]);
}

TEST_F(VoiceModulatorTest, NothingLightsWhileHiddenOrWithoutChildren)
{
    BuildOnDesktop(R"(param="Voice">)");
    Modulator().setVisible(false);
    Write(kVoice, 1.0f);
    EXPECT_TRUE(Lit().empty());
    EXPECT_FALSE(Modulator().IsLightTimerRunning());

    BuildOnDesktop(R"(param="Voice">)", 0);
    Write(kVoice, 0.5f);
    EXPECT_FALSE(Modulator().IsLightTimerRunning());
    BuildOnDesktop(ListParams(), 0);
    Write(kSwitch + 1, 1.0f);
    EXPECT_FALSE(Modulator().IsLightTimerRunning());

    EXPECT_THAT(BuildError(R"(<voicemodulator title="V" x="0" y="0" w="20" h="20"/>)"),
                HasSubstr("Attribute (param) required not defined"));
}
} // namespace
} // namespace Kestavo::ModulationTest
