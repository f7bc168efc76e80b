/*
 * Checks a limiter that holds a voice budget for an instrument and works out which polyphony and
 * unison items fit it. Bind reads the element and binds the product; from then on the limiter
 * listens to the parameters named in its attributes, remembers the allowed values and writes the
 * outcome to the display parameter. The controller records writes with their source, which lets
 * Wrote tell the limiter's from the test's; several tests clear the records before the step they
 * examine.
 */
#include "actions/PolyLimiter.h"

#include "ActionTestSupport.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
constexpr uint32_t kLimiterProduct = 12; // "Veltrane V2"

class PolyLimiterTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        // Five items lie 0.25 apart, so Poly stands for 1, 1, 4, 8 and 16 voices at 0, 0.25, 0.5,
        // 0.75 and 1. Display has its own items at the same steps, so one voice count can have
        // different values in the two lists.
        builder.List("Poly", {"Mono", "Legato", "4 Voices", "Poly 8", "16"})
            .List("Odd", {"Solo", "Duo"})
            .List("Unison", {"1", "2", "4", "16"})
            .List("WideUnison", {"16", "32"})
            .Float("UnisonOn")
            .Float("PolyOff")
            .List("Display", {"1 voice", "2", "4", "8", "16"}, true)
            .List("Output", {"4", "8"})
            .Float("PolyLimiter")
            .Float("PolyBudget")
            .Float("PolyMaxAllowedCPU")
            .List("HostPoly", {"1", "2"}, false)
            .Float("Scaled", true, 0.0f, 0.0f, 100.0f)
            .List("ScaledList", {"a", "b", "c", "d", "e"});
        UseDescriptors(builder);
    }

    // Reads a limiter whose product lists these attributes, and binds the product.
    PolyLimiter& Bind(const std::string& attributes, const std::string& children = {},
                      const std::string& limiterAttributes = R"(poly_display_param="Display")")
    {
        // Drops the limiter of an earlier Bind in the same test, and with it the object that call
        // returned a reference to.
        mLimiters[0].reset();
        const std::string error = Read("<rootnode><poly_limiter " + limiterAttributes +
                                       R"(><instrument name="Veltrane V2" )" + attributes + ">" +
                                       children + "</instrument></poly_limiter></rootnode>");
        EXPECT_EQ(error, "");
        // False selects the single values and true the multi ones, where an instrument lists both.
        mLimiters[0]->SetPolyphony(kLimiterProduct, false);
        return *mLimiters[0];
    }

    // Whether the limiter wrote the parameter with this value since the records were cleared.
    bool Wrote(const std::string& name, float value) const
    {
        for (const auto& write : mController.GetWrites())
        {
            if (write.mId == Id(name) && write.mValue.IsFloat() &&
                write.mValue.GetFloat() == value &&
                write.mSource >= ActionSource::kFirstActionSourceId)
            {
                return true;
            }
        }
        return false;
    }
};

TEST_F(PolyLimiterTest, VoiceListsFromItemTexts)
{
    EXPECT_EQ(Bind(R"(poly_param="Poly")").GetPolyVoices(), (std::vector<int32_t>{1, 1, 4, 8, 16}));
    // Items without digits, "mono" or "legato" count their processor value + 1.
    EXPECT_EQ(Bind(R"(poly_param="Odd")").GetPolyVoices(), (std::vector<int32_t>{1, 2}));
}

TEST_F(PolyLimiterTest, BudgetLimitsThePolyphony)
{
    // Set before Bind, so the limiter already meets 16 voices at the moment it is bound.
    Set("Poly", 1.0f);
    PolyLimiter& limiter = Bind(R"(poly_param="Poly" max_voices="8")");
    // 16 voices asked, 8 allowed: the display shows 8 and the parameter is sent again unchanged.
    EXPECT_EQ(Value("Display"), 0.75f);
    EXPECT_TRUE(Wrote("Poly", 1.0f));
    EXPECT_EQ(limiter.GetLastPolyValue(), 0.75f);

    mController.ClearRecords();
    Set("Poly", 0.5f);
    EXPECT_EQ(Value("Display"), 0.5f);
    EXPECT_TRUE(Wrote("Poly", 0.5f));
    // An unchanged outcome sends nothing again.
    mController.ClearRecords();
    Set("Poly", 0.5f);
    // The single write is the test's own Set.
    EXPECT_EQ(mController.GetWrites().size(), 1u);
}

TEST_F(PolyLimiterTest, UnisonShareTheBudget)
{
    Set("Poly", 1.0f);
    // 0.5 * 3 is 1.5, which selects item 2 of 0 to 3.
    Set("Unison", 0.5f); // 4 voices per note
    Set("UnisonOn", 1.0f);
    PolyLimiter& limiter = Bind(
        R"(poly_param="Poly" unison_param="Unison" unison_on_param="UnisonOn" max_voices="8")");
    // 8 / 4 leaves 2 notes: the largest polyphony item that fits 2 is Legato (1 voice).
    EXPECT_EQ(limiter.GetLastPolyValue(), 0.25f);
    // One voice is item 0 of Display, although the allowed Poly item is item 1.
    EXPECT_EQ(Value("Display"), 0.0f);

    // Unison at 16 does not fit 8: the unison item that fits (4) is remembered and sent again,
    // 16 stays the count, and only the first polyphony item is allowed.
    mController.ClearRecords();
    Set("Unison", 1.0f);
    EXPECT_FLOAT_EQ(limiter.GetLastUnisonValue(), 2.0f / 3.0f);
    EXPECT_TRUE(Wrote("Unison", 1.0f));
    EXPECT_EQ(limiter.GetLastPolyValue(), 0.0f);
}

TEST_F(PolyLimiterTest, UnisonTooWideCountsAsOff)
{
    Set("Poly", 1.0f);
    Set("UnisonOn", 1.0f);
    PolyLimiter& limiter = Bind(
        R"(poly_param="Poly" unison_param="WideUnison" unison_on_param="UnisonOn" max_voices="8")");
    // The smallest item of WideUnison asks for 16 voices and the budget is 8, so no unison item
    // fits.
    EXPECT_EQ(limiter.GetLastUnisonOnState(), 0.0f);
    // Unison off: the whole budget goes to polyphony.
    EXPECT_EQ(limiter.GetLastPolyValue(), 0.75f);
}

TEST_F(PolyLimiterTest, NoBudgetAndPolyOff)
{
    Set("Poly", 1.0f);
    Bind(R"(poly_param="Poly" max_voices="0")");
    // A max_voices of 0 means no limit, so all 16 voices are shown.
    EXPECT_EQ(Value("Display"), 1.0f);
    Set("Poly", 0.5f);
    EXPECT_EQ(Value("Display"), 0.5f);

    Set("PolyOff", 1.0f);
    Bind(R"(poly_param="Poly" poly_off_param="PolyOff")");
    Set("Poly", 0.9f);
    // With poly off the display stays at one voice; 0.9 by itself lies nearest to the 16-voice
    // item.
    EXPECT_EQ(Value("Display"), 0.0f);
}

TEST_F(PolyLimiterTest, OutputParameterDrivesTheDisplay)
{
    Bind(R"(poly_param="Poly" output_poly_param="Output" max_voices="8")");
    // Binding can write as well, so its records are cleared before the absence of a Poly write is
    // checked.
    mController.ClearRecords();
    Set("Output", 1.0f);
    // Item 1 of Output is 8 voices, which is item 3 of Display: 3 / 4.
    EXPECT_EQ(Value("Display"), 0.75f);
    // The output parameter never recomputes the polyphony.
    EXPECT_FALSE(Wrote("Poly", Value("Poly")));
}

TEST_F(PolyLimiterTest, ReservedParametersAndPresetValues)
{
    PolyLimiter& limiter = Bind(R"(max_voices_single="128" max_voices_multi="64" budget="500"
        max_allowed_cpu="150")",
                                R"(<param name="Scaled" scaled_value="25"/>
        <param name="ScaledList" scaled_value_single="2" scaled_value_multi="4"/>
        <param name="Missing" scaled_value="1"/>)");
    // 128 gives 0.25 and, in the multi set below, 64 gives 0.125: both are the count divided by
    // 512. The budget of 500 becomes 0.5.
    EXPECT_EQ(Value("PolyLimiter"), 0.25f);
    EXPECT_EQ(Value("PolyBudget"), 0.5f);
    EXPECT_EQ(Value("PolyMaxAllowedCPU"), 1.0f);
    EXPECT_EQ(Value("Scaled"), 0.25f);
    // For a list the scaled value is an item index: 2 in the range 0 to 4 is 0.5. The name that
    // matches no parameter does not stop the binding.
    EXPECT_EQ(Value("ScaledList"), 0.5f);
    limiter.SetPolyphony(kLimiterProduct, true);
    EXPECT_EQ(Value("PolyLimiter"), 0.125f);
    EXPECT_EQ(Value("ScaledList"), 1.0f);
}

TEST_F(PolyLimiterTest, UnbindingDetaches)
{
    PolyLimiter& limiter = Bind(R"(poly_param="Poly" unison_param="Unison" max_voices="8")");
    // The count of one before unbinding is what gives the zero after it a meaning.
    EXPECT_EQ(mController.GetListenerCount(Id("Poly")), 1u);
    limiter.SetPolyphony(0, false);
    EXPECT_EQ(mController.GetListenerCount(Id("Poly")), 0u);
    EXPECT_EQ(mController.GetListenerCount(Id("Unison")), 0u);
    EXPECT_EQ(limiter.GetRegistrationCount(), 0u);
}

TEST_F(PolyLimiterTest, Refusals)
{
    EXPECT_EQ(Read(R"(<rootnode><poly_limiter><instrument name="Nothing"/></poly_limiter>
        </rootnode>)"),
              "poly_limiter: Unknown instrument \"Nothing\".");
    EXPECT_EQ(Read(R"(<rootnode><poly_limiter><instrument name="Veltrane V2"
        max_voices_single="8"/></poly_limiter></rootnode>)"),
              "PolyLimiter: Veltrane V2: max_voices_multi required if you have max_voices_single");
    EXPECT_EQ(Read(R"(<rootnode><poly_limiter><instrument name="Veltrane V2">
        <param name="Scaled"/></instrument></poly_limiter></rootnode>)"),
              "Attribute (scaled_value) required not defined");
    EXPECT_EQ(Read(R"(<rootnode><poly_limiter><instrument name="Veltrane V2"
        max_voices="3000000000"/></poly_limiter></rootnode>)"),
              "attribute max_voices too big: 3000000000 (max 2147483647)");

    ASSERT_EQ(Read(R"(<rootnode><poly_limiter><instrument name="Veltrane V2"
        poly_param="HostPoly"/></poly_limiter></rootnode>)"),
              "");
    try
    {
        // Reading accepts the host parameter; the refusal comes on binding, and the listener count
        // at the end shows that nothing stays attached after it.
        mLimiters[0]->SetPolyphony(kLimiterProduct, false);
        FAIL();
    }
    catch (const CException& error)
    {
        // rfind with position 0 matches only at the start, so the rest of the message is left
        // open.
        EXPECT_EQ(
            std::string(error.what())
                .rfind("PolyLimiter must be used with internal parameters only param:HostPoly", 0),
            0u);
    }
    EXPECT_EQ(mController.GetListenerCount(Id("HostPoly")), 0u);
}
} // namespace
