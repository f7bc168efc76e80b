/*
 * Checks that one target parameter stands in for whichever proxy the selector has made active.
 * Values run both ways between the target and that proxy, while the other proxies are left alone.
 * The remaining cases cover elements that are refused when they are read.
 */
#include "actions/DiscreteParamSwapper.h"

#include "ActionTestSupport.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
class DiscreteParamSwapperTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        // T and Host are host-visible, the proxies internal. Host is there to break the rule that
        // only one parameter of the group may be so.
        builder.List("Sel", {"a", "b", "c"})
            .Float("T", false, 0.25f)
            .Float("PA")
            .Float("PB")
            .Float("PC")
            .Float("Host", false);
        UseDescriptors(builder);
    }

    std::string ReadSwapper(const std::string& proxies)
    {
        return Read(R"(<rootnode><discrete_param_swapper selector_param="Sel" target_param="T">)" +
                    proxies + "</discrete_param_swapper></rootnode>");
    }
};

TEST_F(DiscreteParamSwapperTest, TargetFollowsTheActiveProxy)
{
    ASSERT_EQ(ReadSwapper(R"(<proxy_param title="PA"/><proxy_param title="PB"/>
        <proxy_param title="PC"/>)"),
              "");
    // Before the selector moves, the target is paired with the first proxy.
    Set("T", 0.3f);
    EXPECT_EQ(Value("PA"), 0.3f);

    // 0.5 is the middle one of three items, index 1. On the switch the target's value goes to the
    // new proxy: PB becomes 0.3, and T does not take PB's 0.
    Set("Sel", 0.5f);
    EXPECT_EQ(Only<DiscreteParamSwapper>()->GetActiveIndex(), 1u);
    EXPECT_EQ(Value("PB"), 0.3f);
    Set("T", 0.6f);
    EXPECT_EQ(Value("PB"), 0.6f);
    Set("PB", 0.8f);
    EXPECT_EQ(Value("T"), 0.8f);
    mController.ClearRecords();
    Set("PA", 0.1f);
    // PA is no longer active, so the one recorded write is the Set itself and nothing is passed on
    // to T.
    EXPECT_EQ(mController.GetWrites().size(), 1u);

    Set("Sel", 1.0f);
    EXPECT_EQ(Only<DiscreteParamSwapper>()->GetActiveIndex(), 2u);
}

TEST_F(DiscreteParamSwapperTest, Refusals)
{
    EXPECT_EQ(ReadSwapper(R"(<proxy_param title="PA"/><proxy_param title="PB"/>)"),
              "[DISCRETE PARAM SWAPPER] You should specify as much proxy_param (2) as items "
              "number in selector_param (3)");
    EXPECT_EQ(Read(R"(<rootnode><discrete_param_swapper selector_param="Nope" target_param="T"/>
        </rootnode>)"),
              "[DISCRETE PARAM SWAPPER] Selector: Unknown Param ID: Nope");
    EXPECT_EQ(Read(R"(<rootnode><discrete_param_swapper selector_param="Sel" target_param="N"/>
        </rootnode>)"),
              "[DISCRETE PARAM SWAPPER] Target: Unknown Param ID: ");
    // Two proxies for three items would be refused as well, but the unknown name is reported
    // first.
    EXPECT_EQ(ReadSwapper(R"(<proxy_param title="PA"/><proxy_param title="Z"/>)"),
              "[DISCRETE PARAM SWAPPER]  One of the Proxy Params ID undefined");
    EXPECT_EQ(ReadSwapper(R"(<proxy_param title="PA"/><proxy_param title="Host"/>
        <proxy_param title="PC"/>)"),
              "ParamForcer (discrete_param_swapper) : Only one param should be vst (usualy the "
              "param used by engine), others should be internal");
}
} // namespace
