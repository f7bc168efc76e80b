/*
 * Checks two actions that put parameters back to chosen values. The first follows a discrete
 * master parameter: the selected item picks a child list, its parameters are reset, and the
 * parameters of the all node are reset with them. The second works from the preset notification
 * and acts during loads. A shared fixture reads one standard setup, and the tests then move the
 * master and compare values. The action remembers the master value even while resets are
 * suspended, so a later change is judged against the latest one.
 */
#include "actions/ParamReseter.h"

#include "ActionTestSupport.h"
#include "actions/ParamReseterOnLoad.h"

#include <cstring>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
class ParamReseterTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        // K1 to K3 must stay next to each other, because a run names its first parameter and
        // counts on by id. They start at 0.9, a value no entry resets to, so an untouched
        // parameter can be recognised.
        builder.List("Master", {"A", "B", "C"})
            .Float("Bypass")
            .Float("K1", true, 0.9f)
            .Float("K2", true, 0.9f)
            .Float("K3", true, 0.9f)
            .List("Five", {"1", "2", "3", "4", "5"}, true, 1.0f)
            .Float("Mapped", true, 1.0f, 0.0f, 200.0f)
            .Float("Default", true, 1.0f)
            .Data("Bytes", 4)
            .Data("Odd", 6);
        // Six bytes cannot be filled with whole floats of 4 bytes, which one of the refusals below
        // relies on.
        builder.Last().mDefaultValue = ParamValue(std::string(6, '\7').data(), 6);
        builder.Float("Untouched", true, 0.9f);
        UseDescriptors(builder);
    }

    std::string ReadReseter(const std::string& attributes, const std::string& children)
    {
        // RUN is a fraction on purpose: as a number of parameters 2.9 counts as 2.
        return Read(R"(<rootnode><constants><double name="RUN" value="2.9"/></constants>
            <param_reseter src="Master" )" +
                    attributes + ">" + children + "</param_reseter></rootnode>");
    }

    void ReadStandard(const std::string& attributes = R"(bypass-param="Bypass")")
    {
        // The three children cover the ways to give a value: normalized, list item, mapped and
        // bytes. The empty piece in 1,,2,3,4 is skipped, which leaves the four bytes needed.
        ASSERT_EQ(ReadReseter(attributes, R"(
            <child name="A"><param name="K1" defaultvalnorm="0.1"/></child>
            <child name="B"><param first="K2" nb="RUN" defaultvalnorm="0.2"/>
                <param name="Five" default_item="2"/></child>
            <child name="C"><param name="Mapped" defaultvalmapped="50"/>
                <param name="Bytes" datainitval="1,,2,3,4" datainitype="bytes"/></child>
            <all><param name="Default"/></all>)"),
                  "");
        // The all entry gives no value, so it resets to the parameter's own default of 1. Moving
        // it to 0 first makes that reset visible.
        Set("Default", 0.0f);
    }

    // Returns a copy, so a result held by a test does not change with the next reset.
    std::vector<uint8_t> Bytes() const { return *mController.GetParamDataValue(Id("Bytes")); }
};

TEST_F(ParamReseterTest, MasterChangeResetsExactlyTheListedParameters)
{
    ReadStandard();
    // Value 0.5 over three items selects B: K2 and K3 (nb 2.9 gives two ids) and Five, then all.
    Set("Master", 0.5f);
    EXPECT_EQ(Value("K1"), 0.9f);
    EXPECT_EQ(Value("K2"), 0.2f);
    EXPECT_EQ(Value("K3"), 0.2f);
    // Item 2 of five, counted from 0, is 2 / 4 = 0.5.
    EXPECT_EQ(Value("Five"), 0.5f);
    EXPECT_EQ(Value("Default"), 1.0f);
    EXPECT_EQ(Value("Untouched"), 0.9f);

    Set("Master", 1.0f);
    // The mapped default 50 in a range of 0 to 200 is 0.25.
    EXPECT_EQ(Value("Mapped"), 0.25f);
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{1, 2, 3, 4}));

    // The same value again writes nothing.
    mController.ClearRecords();
    Set("Master", 1.0f);
    EXPECT_EQ(mController.GetWrites().size(), 1u);
    // The resets carry the source of the change.
    Set("Master", 0.0f, 77);
    // The last write is a reset, so it shows that the source 77 was handed on.
    EXPECT_EQ(mController.GetWrites().back().mSource, 77);
}

TEST_F(ParamReseterTest, SuspendedResetsRememberTheMaster)
{
    ReadStandard(R"(bypass-param="Bypass" bypass-on-undo-redo="1")");
    // One half is enough to suspend the resets.
    Set("Bypass", 0.5f);
    Set("Master", 0.0f);
    EXPECT_EQ(Value("K1"), 0.9f);
    Set("Bypass", 0.0f);
    // The master was already 0 during the bypass and that value was remembered, so this is no
    // change and K1 stays at 0.9.
    Set("Master", 0.0f);
    EXPECT_EQ(Value("K1"), 0.9f);

    for (const int32_t source : {ActionSource::kPresetLike, ActionSource::kPresetLock})
    {
        // Both preset sources move the master without a reset, and the new value is still
        // remembered.
        Set("Master", 0.5f, source);
        EXPECT_EQ(Value("K2"), 0.9f);
    }
    mController.SetPresetLoading(true);
    Set("Master", 1.0f);
    mController.SetPresetLoading(false);
    // Undo and redo suspend the resets here because bypass-on-undo-redo is set in this setup.
    mController.SetApplyingHistory(true);
    Set("Master", 0.5f);
    mController.SetApplyingHistory(false);
    EXPECT_EQ(Value("K2"), 0.9f);
    EXPECT_EQ(Value("Mapped"), 1.0f);
    // The last remembered value is 0.5, so 0 is a change again and child A is applied.
    Set("Master", 0.0f);
    EXPECT_EQ(Value("K1"), 0.1f);
}

TEST_F(ParamReseterTest, DataResetValues)
{
    // Without a type the text is read as a float, byte repeats one number over the whole block,
    // and an unknown type leaves the block at zero.
    ASSERT_EQ(ReadReseter("", R"(<child name="A"><param name="Bytes" datainitval="0.5"/></child>
        <child name="B"><param name="Bytes" datainitval="7" datainitype="byte"/></child>
        <child name="C"><param name="Bytes" datainitval="1" datainitype="other"/></child>)"),
              "");
    Set("Master", 0.0f);
    std::vector<uint8_t> half(4);
    const float value = 0.5f;
    // The expected bytes are copied from a real float, so the comparison holds for either byte
    // order.
    std::memcpy(half.data(), &value, 4);
    EXPECT_EQ(Bytes(), half);
    Set("Master", 0.5f);
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>(4, 7)));
    Set("Master", 1.0f);
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>(4, 0)));
}

// mChildren is what goes inside the param_reseter node; the master stays valid, so the error comes
// from the children.
struct RefusalCase
{
    const char* mChildren;
    const char* mError;
};

// Several rows sit right at a limit. Two children face three master items, item 5 is one past the
// last of five because items count from 0, and the token 300 is reported at index 2, again counted
// from 0. A run needs both first and nb, and it may neither start at an unknown name nor pass the
// end of the slot.
const RefusalCase kRefusals[] = {
    {R"(<child name="A"/><child name="B"/>)",
     "[ParamReseter] Number of child:  2 != Numbers of param values: 3"},
    {R"(<child name="D"/>)", "[ParamReseter] Child name:  D not in params names."},
    {R"(<other/>)", "[ParamReseter] Unknown node other"},
    {R"(<all><param name="K1" first="K2" nb="1"/></all>)",
     "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and "
     "\"nb\" attributes."},
    {R"(<all><param first="K2"/></all>)",
     "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and "
     "\"nb\" attributes."},
    {R"(<all><param first="Nope" nb="3"/></all>)",
     "[ParamReseter] param first Nope is not a parameter: the run of nb parameters has no start."},
    {R"(<all><param first="K1" nb="2000000"/></all>)",
     "[ParamReseter] nb 2000000 runs past the parameters of the slot from K1"},
    {R"(<all><param name="Five" default_item="5"/></all>)",
     "[ParamReseter] Five: default_item 5 invalid. Parameter has 5 discrete values."},
    {R"(<all><param name="K1" defaultvalnorm="0" default_item="1"/></all>)",
     "[ParamReseter] param K1: \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" "
     "are exclusive."},
    {R"(<all><param name="Bytes"/></all>)",
     "[ParamReseter] When using data, you must provide a data reset value."},
    {R"(<all><param name="Odd" datainitval="1"/></all>)",
     "When using datainitval, the datasize should be a multiple of 4"},
    {R"(<all><param name="Bytes" datainitval="-1" datainitype="byte"/></all>)",
     "byte datainitval must be between 0 and 255."},
    {R"(<all><param name="Bytes" datainitval="1,2" datainitype="bytes"/></all>)",
     "bytes datainitval : you need to provide as many values as there are bytes in the data. "
     "Expected `4` but found `2`"},
    {R"(<all><param name="Bytes" datainitval="1,2,300,4" datainitype="bytes"/></all>)",
     "bytes datainitval must be between 0 and 255 (received token `300` at index 2)"},
};

class ParamReseterRefusals : public ParamReseterTest,
                             public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ParamReseterRefusals, NameTheFault)
{
    EXPECT_EQ(ReadReseter("", GetParam().mChildren), GetParam().mError);
}

INSTANTIATE_TEST_SUITE_P(Table, ParamReseterRefusals, ::testing::ValuesIn(kRefusals));

TEST_F(ParamReseterTest, MasterRefusals)
{
    // The master is checked before the children, so an empty node is enough to get these errors.
    EXPECT_EQ(Read(R"(<rootnode><param_reseter src="Nope"/></rootnode>)"),
              "[ParamReseter] master param not found");
    // K1 is a continuous float, so it has no items that children could belong to.
    EXPECT_EQ(Read(R"(<rootnode><param_reseter src="K1"/></rootnode>)"),
              "[ParamReseter] SrcParam must be discrete: K1 [param_reseter]");
}

TEST_F(ParamReseterTest, OnLoadResetsDuringLoadsOnly)
{
    mController.SetPresetManager(&mPresets);
    ASSERT_EQ(Read(R"(<rootnode><param_reseter_onload param="K1"/></rootnode>)"), "");
    EXPECT_EQ(mPresets.mListeners.size(), 1u);
    Set("K1", 0.3f);
    // Outside a load the notification resets nothing, so the edited 0.3 survives.
    mPresets.MakePresetCurrent();
    EXPECT_EQ(Value("K1"), 0.3f);
    mController.SetPresetLoading(true);
    // Restoring a state takes precedence over loading: the restored value must not be overwritten.
    mController.SetRestoringState(true);
    mPresets.MakePresetCurrent();
    EXPECT_EQ(Value("K1"), 0.3f);
    mController.SetRestoringState(false);
    mPresets.MakePresetCurrent();
    // No value is given in the XML, so the reset goes to the parameter's own default of 0.9.
    EXPECT_EQ(Value("K1"), 0.9f);
    // Destroying the action must take it off the preset manager's list, because the manager lives
    // on.
    mContainers[0].DestroyActions();
    EXPECT_TRUE(mPresets.mListeners.empty());
}
} // namespace
