/*
 * Builds a dispatcher from XML over three model parameters and drives it through its registered
 * slots, as connected signals would. A status call makes a position the leader or links it, then a
 * leader change makes the dispatcher move the linked parameters or signal a value for them.
 * Results are read back from the model's values, its call log and the recorder "R". Start values
 * have to be set before the leader is named, because the reference is taken from the model at that
 * moment.
 */
#include "actions/LinkedComponentParamDispatcher.h"

#include "UiActionsFixture.h"

#include <algorithm>
#include <boost/any.hpp>

namespace Kestavo::UiActionsTest
{
namespace
{
// Slots that take a position count from 0 while the names count from 1: position 1 is id 41, named
// "Link2_v".
constexpr int32_t kFirstLinked = 40;

// The family "Link1" .. "Link3" (ids 40 .. 42) and a recorder "R" that hears "lcpd_updateparam".
class LinkedComponentParamDispatcherTest : public UiActionsFixture
{
protected:
    LinkedComponentParamDispatcherTest()
    {
        for (int32_t j = 1; j <= 3; ++j)
        {
            mModel.AddParameter(kFirstLinked + j - 1, "Link" + std::to_string(j) + "_v");
        }
    }

    // The caller has to pass params_count, since the build is refused without it. The remaining
    // attributes choose the mode under test.
    bool BuildDispatcher(const std::string& attributes)
    {
        return Build({}, R"(<recorder title="R"/>
            <linkedcompparamdispatcher title="D" param_prefix="Link" param_suffix="_v" )" +
                             attributes + R"(/>
            <connect signal="lcpd_updateparam" src="D" slot="IntFloat" dest="R"/>)");
    }

    // Throws when "D" is absent, as a reference cannot express that; the exception fails the
    // running test.
    LinkedComponentParamDispatcher& D() const
    {
        auto* dispatcher = ActionAs<LinkedComponentParamDispatcher>("D");
        if (dispatcher == nullptr)
        {
            throw std::runtime_error("no dispatcher");
        }
        return *dispatcher;
    }

    // Signature must be exactly the type the slot was registered with: any_cast does not convert
    // between std::function types and throws on a mismatch. The assertion leaves only this helper,
    // so the test body runs on after a missing slot.
    template <typename Signature, typename... Args>
    void Call(const std::string& slot, const Args&... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(dynamic_cast<Slots&>(D()).GetSlot(slot, entry)) << slot;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    // In these cases status 3 makes the position the leader, 1 links it and 0 unlinks it.
    void Status(int position, int status)
    {
        Call<void(int, int)>("LinkedComponentParamDispatcherStatus", position, status);
    }

    void Leader(int id, float value)
    {
        // Assigning mValue directly leaves no "SetValue" entry, so Writes() shows only what the
        // dispatcher wrote.
        mModel.Parameter(id).mValue = value;
        Call<void(int, float)>("lcpdParamChanged", id, value);
    }

    // The user moves a parameter: the model changes and the dispatcher hears of it.
    void Move(int32_t id, float value)
    {
        mModel.Parameter(id).mValue = value;
        D().UpdateViewFromModel(id);
    }

    // Changes the model without telling the dispatcher.
    void Set(float first, float second, float third)
    {
        mModel.Parameter(kFirstLinked).mValue = first;
        mModel.Parameter(kFirstLinked + 1).mValue = second;
        mModel.Parameter(kFirstLinked + 2).mValue = third;
    }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    // The parameter writes in the model's call log.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const std::string& call : mModel.mCalls)
        {
            // Searching backwards from index 0 can match only at the start, which makes this a
            // prefix test.
            if (call.rfind("SetValue", 0) == 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }
};

TEST_F(LinkedComponentParamDispatcherTest, LinkedParametersMoveByTheLeadersChangeWithinZeroToOne)
{
    ASSERT_TRUE(BuildDispatcher(R"(params_count="3")")) << Error();
    ASSERT_EQ(D().GetEntryCount(), 3u);
    for (size_t j = 0; j < 3; ++j)
    {
        EXPECT_EQ(D().GetEntry(j).mParamId, kFirstLinked + static_cast<int32_t>(j));
    }
    Set(0.5f, 0.2f, 0.95f);
    // Without a leader nothing follows.
    Status(1, 1);
    // Both followers are linked by now, so the missing leader is the only reason that the change
    // to 0.6 moves nothing.
    Status(2, 1);
    Call<void(int, float)>("lcpdParamChanged", kFirstLinked, 0.6f);
    EXPECT_TRUE(Writes().empty());
    EXPECT_FLOAT_EQ(Value(kFirstLinked + 1), 0.2f);

    // Naming the leader stores its present value, 0.5, as the reference for the next change.
    Status(0, 3);
    EXPECT_EQ(D().GetLeader(), kFirstLinked);
    EXPECT_FLOAT_EQ(D().GetReference(), 0.5f);
    Leader(kFirstLinked, 0.6f);
    // The leader went from 0.5 to 0.6, so 0.2 becomes 0.3, while 0.95 + 0.1 would be 1.05 and is
    // held at 1.0.
    EXPECT_NEAR(Value(kFirstLinked + 1), 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(Value(kFirstLinked + 2), 1.0f);
    EXPECT_EQ(Writes().size(), 2u);
    // Another id than the leader's is ignored; an unlinked parameter stays.
    mModel.mCalls.clear();
    Call<void(int, float)>("lcpdParamChanged", kFirstLinked + 1, 0.9f);
    Status(2, 0);
    Leader(kFirstLinked, 0.7f);
    // A further 0.1 from the leader takes id 41 from 0.3 to 0.4.
    EXPECT_NEAR(Value(kFirstLinked + 1), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(Value(kFirstLinked + 2), 1.0f);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"SetValue 41 0.400000"}));
    // Without update-mode="signal" the changes go to the model and the connected recorder hears
    // nothing.
    EXPECT_TRUE(Recorded().Take().empty());
}

TEST_F(LinkedComponentParamDispatcherTest, KeepDifferenceHoldsTheDistanceTheUserLastSet)
{
    ASSERT_TRUE(BuildDispatcher(R"(params_count="2" keep_diff="1")")) << Error();
    Set(0.5f, 0.2f, 0.0f);
    Status(0, 3);
    Status(1, 1);
    // The distance is leader minus follower: 0.5 - 0.2 = 0.3. A leader at 0.8 therefore puts the
    // follower at 0.5, and one at 0.4 puts it at 0.1.
    EXPECT_NEAR(D().GetDifference(kFirstLinked + 1), 0.3f, 1e-6f);
    Leader(kFirstLinked, 0.8f);
    EXPECT_NEAR(Value(kFirstLinked + 1), 0.5f, 1e-6f);
    Leader(kFirstLinked, 0.4f);
    EXPECT_NEAR(Value(kFirstLinked + 1), 0.1f, 1e-6f);
    // The user moves the follower itself while the leader is at 0.4, so the distance becomes 0.4 -
    // 0.3 = 0.1 and a leader at 0.9 then gives 0.8.
    Move(kFirstLinked + 1, 0.3f);
    EXPECT_NEAR(D().GetDifference(kFirstLinked + 1), 0.1f, 1e-6f);
    Leader(kFirstLinked, 0.9f);
    EXPECT_NEAR(Value(kFirstLinked + 1), 0.8f, 1e-6f);
    // Linking again keeps the stored distance.
    Status(1, 1);
    EXPECT_NEAR(D().GetDifference(kFirstLinked + 1), 0.1f, 1e-6f);
}

TEST_F(LinkedComponentParamDispatcherTest, AbsoluteSignalModeSendsTheLeadersValueInsteadOfWriting)
{
    ASSERT_TRUE(BuildDispatcher(R"(params_count="3" update-mode="signal" absolute_link="1")"))
        << Error();
    Set(0.5f, 0.2f, 0.6f);
    Status(0, 3);
    Status(1, 1);
    Status(2, 1);
    mModel.mCalls.clear();
    Leader(kFirstLinked, 0.6f);
    // Id 42 already holds 0.6 and gets no signal. The recorder was not emptied beforehand, so the
    // single entry also shows that linking sent nothing.
    EXPECT_EQ(Recorded().Take(), (std::vector<std::string>{"41,f0.600000"}));
    EXPECT_TRUE(Writes().empty());
    EXPECT_FLOAT_EQ(Value(kFirstLinked + 1), 0.2f);
}

TEST_F(LinkedComponentParamDispatcherTest, PositionsOutsideTheFamilyAreLoggedAndIgnored)
{
    ASSERT_TRUE(BuildDispatcher(R"(params_count="2")")) << Error();
    TestSupport::LogCapture log;
    // With params_count 2 the valid positions are 0 and 1. Position 2 is refused although the
    // model does have a parameter 42.
    Status(2, 3);
    Status(-1, 1);
    EXPECT_FALSE(D().GetLeader().has_value());
    EXPECT_EQ(log.Count("no parameter at position"), 2u) << log.Dump();
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "[LINKED COMPONENT PARAM DISPATCHER] D"));
}

struct RefusedDispatcher
{
    const char* mAttributes;
    const char* mError;
};

class LinkedComponentParamDispatcherRefusals
    : public LinkedComponentParamDispatcherTest,
      public ::testing::WithParamInterface<RefusedDispatcher>
{
};

TEST_P(LinkedComponentParamDispatcherRefusals, BuildFailsWithTheText)
{
    const RefusedDispatcher& row = GetParam();
    // Calls Build directly because BuildDispatcher already supplies param_prefix, which one of the
    // rows has to leave out.
    ASSERT_FALSE(Build({}, std::string(R"(<linkedcompparamdispatcher title="D" )") +
                               row.mAttributes + "/>"));
    EXPECT_NE(Error().find(row.mError), std::string::npos) << Error();
}

// The count rows lie one step outside each end of the allowed range. No row gives param_suffix,
// and none is refused for lacking it.
const RefusedDispatcher kRefusedDispatchers[] = {
    {R"(params_count="3")", "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix"},
    {R"(param_prefix="Link")",
     "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count"},
    {R"(param_prefix="Link" params_count="0")", "D: params_count 0 outside 1 .. 4096"},
    {R"(param_prefix="Link" params_count="4097")", "D: params_count 4097 outside 1 .. 4096"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, LinkedComponentParamDispatcherRefusals,
                         ::testing::ValuesIn(kRefusedDispatchers));
} // namespace
} // namespace Kestavo::UiActionsTest
