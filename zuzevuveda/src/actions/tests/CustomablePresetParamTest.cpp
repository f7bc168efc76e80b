/*
 * Checks the action that ties a discrete selector to a group of parameters. Choosing a position
 * writes its value list into the group, and editing a group member by hand captures the group and
 * moves the selector to the last, custom position. Each behaviour test reads one element through
 * ReadWith, then drives the selector, the group and the lock through the controller and looks at
 * the values that result.
 */
#include "actions/CustomablePresetParam.h"

#include "ActionTestSupport.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
class CustomablePresetParamTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        builder.List("Selector", {"Warm", "Bright", "Dark", "Custom"})
            .Float("G1")
            .Float("G2")
            .Float("Lock")
            .List("Empty", {})
            .Float("Plain");
        UseDescriptors(builder);
    }

    // The three presets spell their lists differently: an empty piece between commas is skipped,
    // so "0.1,,0.2" is two values; value children work as well; and a blank after the comma is
    // accepted. Each list needs one value per param node, here two. Three presets serve four
    // selector items because the custom position has no list.
    std::string ReadWith(const std::string& attributes, const std::string& extra = {})
    {
        return Read(R"(<rootnode><customablepresetparam )" + attributes + R"(>
            <preset_param name="Selector"/><param name="G1"/><param name="G2"/>
            <lock_param name="Lock"/>
            <preset values="0.1,,0.2"/>
            <preset><value value="0.3"/><value value="0.4"/></preset>
            <preset values="0.5, 0.6"/>)" +
                    extra + "</customablepresetparam></rootnode>");
    }

    std::pair<float, float> Group() const { return {Value("G1"), Value("G2")}; }
};

TEST_F(CustomablePresetParamTest, PositionsRecallTheirLists)
{
    ASSERT_EQ(ReadWith(""), "");
    Set("Selector", 1.0f / 3.0f);
    EXPECT_EQ(Group(), std::pair(0.3f, 0.4f));
    Set("Selector", 0.0f);
    EXPECT_EQ(Group(), std::pair(0.1f, 0.2f));
    // Four evenly spaced items lie at 0, 1/3, 2/3 and 1; 0.6 is off that grid but still selects
    // the third list.
    Set("Selector", 0.6f);
    EXPECT_EQ(Group(), std::pair(0.5f, 0.6f));

    // A hand edit captures the group and moves the selector to the custom position, whose recall
    // writes the captured values back.
    Set("G1", 0.9f);
    EXPECT_EQ(Value("Selector"), 1.0f);
    EXPECT_EQ(Group(), std::pair(0.9f, 0.6f));
    // This overwrites the group with 0.1 and 0.2, so the pair seen after the next move can only
    // come from the captured values.
    Set("Selector", 0.0f);
    Set("Selector", 1.0f);
    EXPECT_EQ(Group(), std::pair(0.9f, 0.6f));
}

TEST_F(CustomablePresetParamTest, NoRecallLockAndPresetLoads)
{
    ASSERT_EQ(ReadWith(R"(no-recall="1" clear-recall-values-on-preset-loading="true")"), "");
    Set("G1", 0.9f);
    EXPECT_EQ(Value("Selector"), 1.0f);
    const auto* action = Only<CustomablePresetParam>();
    // With no-recall the edit still moves the selector, but the group is not captured.
    EXPECT_EQ(action->GetCustomValues(), (std::vector<float>{0.0f, 0.0f}));

    // 0.5 is already enough to lock.
    Set("Lock", 0.5f);
    EXPECT_TRUE(action->IsLocked());
    Set("Selector", 0.0f);
    // While locked, the selector recalls nothing: G1 would otherwise be 0.1 from the first list.
    EXPECT_EQ(Value("G1"), 0.9f);
    Set("Lock", 0.49f);

    mController.SetPresetLoading(true);
    Set("G2", 0.2f);
    mController.SetPresetLoading(false);
    // With these attributes, a change made during a preset load is not captured either.
    EXPECT_EQ(action->GetCustomValues(), (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(CustomablePresetParamTest, PresetLoadCapturesTheLoadedValues)
{
    ASSERT_EQ(ReadWith(""), "");
    // A write from this source counts as a loaded value: it is captured together with G2's default
    // 0, but the selector stays where it is, unlike after a hand edit.
    Set("G1", 0.25f, ActionSource::kPresetLike);
    EXPECT_EQ(Only<CustomablePresetParam>()->GetCustomValues(), (std::vector<float>{0.25f, 0.0f}));
    EXPECT_EQ(Value("Selector"), 0.0f);
}

TEST_F(CustomablePresetParamTest, Refusals)
{
    EXPECT_EQ(Read(R"(<rootnode><customablepresetparam><param name="G1"/>
        </customablepresetparam></rootnode>)"),
              "[CustomablePresetParam] should declare one preset_param node");
    // The added preset holds one value for two parameters.
    EXPECT_EQ(ReadWith("", R"(<preset values="1"/>)"),
              "[CustomablePresetParam] not enough or too many values given in preset node "
              "according to the number of affected parameter given");
    EXPECT_EQ(Read(R"(<rootnode><customablepresetparam><preset_param name="Selector"/>
        <preset/></customablepresetparam></rootnode>)"),
              "[CustomablePresetParam] not enough preset nodes were given");
    // A selector without items is refused even though three presets are given.
    EXPECT_EQ(Read(R"(<rootnode><customablepresetparam><preset_param name="Empty"/>
        <preset/><preset/><preset/></customablepresetparam></rootnode>)"),
              "[CustomablePresetParam] not enough preset nodes were given");
    EXPECT_EQ(Read(R"(<rootnode><customablepresetparam><preset_param name="Plain"/>
        </customablepresetparam></rootnode>)"),
              "[CustomablePresetParam] preset param must be discrete");
    EXPECT_EQ(Read(R"(<rootnode><customablepresetparam><preset_param name="Selector"/>
        <param name="Nope"/></customablepresetparam></rootnode>)"),
              "[CustomablePresetParam] unknown param: Nope");
    // A failed creation leaves no attachment behind.
    EXPECT_EQ(mController.GetListenerCount(Id("Selector")), 0u);
}
} // namespace
