/*
 * Checks two actions that answer a parameter change with writes of their own. The forcer sets its
 * parameters back to a fixed value whenever they move, and the proxy copies a change to the other
 * members of its set. Each test creates an action from XML, changes a parameter through the
 * controller and reads the values or the recorded writes. Since such writes notify again, the
 * tests also check that the exchange comes to rest.
 */
#include "actions/ParamForcer.h"

#include "ActionTestSupport.h"
#include "actions/ProxyParam.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
// Records every value a parameter takes.
class Recorder : public IParamListener
{
public:
    void ParamChangedNotification(ParamId, const ParamValue& value, int32_t) override
    {
        // Kept in order of arrival, so a test can compare the whole sequence and notice an extra
        // write.
        mValues.push_back(value.GetFloat());
    }

    std::vector<float> mValues;
};

class ParamForcerTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        // The false argument makes Host and Host2 visible to the host; A and B are internal. The
        // proxy allows one host parameter in a set, which is why there are two to choose from.
        builder.Float("Host", false).Float("A").Float("B").Float("Host2", false);
        UseDescriptors(builder);
    }
};

TEST_F(ParamForcerTest, SetsItsParametersBack)
{
    // Listens before the forcer, so it sees the change before the forcer answers it.
    Recorder second;
    mController.AddParamListener(Id("A"), &second);
    ASSERT_EQ(Read(R"(<rootnode><param_forcer val="1">
        <multiple_params param="A"/><multiple_params param="A"/></param_forcer></rootnode>)"),
              "");
    const ParamForcer* forcer = Only<ParamForcer>();
    ASSERT_NE(forcer, nullptr);
    // A parameter listed twice keeps both entries but is listened to once: the count of 2 is the
    // recorder and the forcer.
    EXPECT_EQ(forcer->GetParamIds().size(), 2u);
    EXPECT_EQ(mController.GetListenerCount(Id("A")), 2u);
    // Nothing is written at creation.
    EXPECT_TRUE(mController.GetWrites().empty());

    Set("A", 0.3f);
    EXPECT_EQ(Value("A"), 1.0f);
    // Exactly two values: the edit and the answer. The forcer's own write must not set off another
    // one.
    EXPECT_EQ(second.mValues, (std::vector<float>{0.3f, 1.0f}));
}

// One val attribute with its outcome; mForced is compared for accepted rows only.
struct ValCase
{
    const char* mVal;
    const char* mError; // nullptr: accepted
    float mForced;
};

// The range is tested on the float: 1.00000001 rounds to 1 and passes, while 1.0001 stays above
// it. Text that is no number reads as 0. The constant X exists with value 1, but ${X} is not
// replaced here and so reads as 0 as well.
const ValCase kValCases[] = {
    {"0", nullptr, 0.0f},
    {"1", nullptr, 1.0f},
    {"1.00000001", nullptr, 1.0f},
    {"abc", nullptr, 0.0f},
    {"${X}", nullptr, 0.0f},
    {"1.0001", "ParamForcer: val attribute's value must be 0 <= x <= 1, but is 1.000100", 0.0f},
    {"-0.1", "ParamForcer: val attribute's value must be 0 <= x <= 1, but is -0.100000", 0.0f},
};

// The fixture already is a GoogleTest test class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ParamForcerValues : public ParamForcerTest, public ::testing::WithParamInterface<ValCase>
{
};

TEST_P(ParamForcerValues, ReadsValAsWritten)
{
    const ValCase& row = GetParam();
    const std::string error =
        Read(std::string(R"(<rootnode><constants><string name="X" value="1"/></constants>
        <param_forcer val=")") +
             row.mVal + R"("/></rootnode>)");
    if (row.mError != nullptr)
    {
        // A refused row leaves no forcer to look at, so the test ends here.
        EXPECT_EQ(error, row.mError);
        return;
    }
    ASSERT_EQ(error, "");
    EXPECT_EQ(Only<ParamForcer>()->GetForcedValue(), row.mForced);
}

INSTANTIATE_TEST_SUITE_P(Table, ParamForcerValues, ::testing::ValuesIn(kValCases));

TEST_F(ParamForcerTest, Refusals)
{
    EXPECT_EQ(Read(R"(<rootnode><param_forcer/></rootnode>)"),
              "ParamForcer: you must specify a val ");
    EXPECT_EQ(Read(R"(<rootnode><param_forcer val="1"><multiple_params param="Z"/>
        </param_forcer></rootnode>)"),
              "ParamForcer: unknown param ");
    EXPECT_EQ(
        Read(R"(<rootnode><param_forcer val="1"><multiple_params/></param_forcer></rootnode>)"),
        "Attribute (param) required not defined");
}

TEST_F(ParamForcerTest, ProxyKeepsTheSetEqual)
{
    ASSERT_EQ(Read(R"(<rootnode><proxy_param><multiple_params param="Host"/>
        <multiple_params param="A"/><multiple_params param="B"/></proxy_param></rootnode>)"),
              "");
    // Either side can lead: an internal parameter moves the host parameter, and further down the
    // host parameter moves the internal ones.
    Set("A", 0.4f);
    EXPECT_EQ(Value("Host"), 0.4f);
    EXPECT_EQ(Value("B"), 0.4f);
    Set("Host", 0.7f);
    EXPECT_EQ(Value("A"), 0.7f);
    EXPECT_EQ(Value("B"), 0.7f);
    // A value the others hold already writes nothing.
    mController.ClearRecords();
    Set("B", 0.7f);
    // The one write is the edit of B itself.
    EXPECT_EQ(mController.GetWrites().size(), 1u);
}

TEST_F(ParamForcerTest, ProxyRefusesTwoHostParametersAndLeavesNothingAttached)
{
    EXPECT_EQ(Read(R"(<rootnode><proxy_param><multiple_params param="Host"/>
        <multiple_params param="A"/><multiple_params param="Host2"/></proxy_param></rootnode>)"),
              "ParamForcer: Only one param should be vst(usualy the param used by engine) , "
              "others should be internal ");
    // The fault shows at the third member, so the two accepted before it must not be left with a
    // listener.
    EXPECT_EQ(mController.GetListenerCount(Id("Host")), 0u);
    EXPECT_EQ(mController.GetListenerCount(Id("A")), 0u);
}
} // namespace
