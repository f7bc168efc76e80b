/*
 * Checks the action that changes how one parameter is presented according to the item selected in
 * another. Setting the list parameter Model selects a child entry, and the entry replaces title,
 * unit, range and default of Cutoff as far as it names them. What an entry leaves out keeps its
 * previous setting, so the steps of the first test build on each other and their order matters.
 * The second test reads faulty XML and compares the error text.
 */
#include "actions/ParamInfoModifier.h"

#include "ActionTestSupport.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
class ParamInfoModifierTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        // Four items, so the entries lie at 0, 1/3, 2/3 and 1 on the normalized scale.
        builder.List("Model", {"Lowpass", "Bandpass", "Highpass", "Comb"})
            .Float("Cutoff", false, 0.5f, 0.0f, 1.0f);
        UseDescriptors(builder);
    }

    std::string ReadModifier(const std::string& children)
    {
        // TOP is defined here so that an entry can give its range limit by the name of a constant.
        return Read(R"(<rootnode><constants><double name="TOP" value="20000"/></constants>
            <param_info_modifier src="Model" dest="Cutoff">)" +
                    children + "</param_info_modifier></rootnode>");
    }
};

TEST_F(ParamInfoModifierTest, EntryOfTheItemIsApplied)
{
    // Entries belong to the items by position: their names are new titles and need not match the
    // item texts.
    ASSERT_EQ(ReadModifier(R"(
        <child name="Frequency" unit="Hz" mapping="linear" mapping-min="20" mapping-max="TOP"
               defaultvalmapped="440" reset_on_change="0"/>
        <child name="Centre" defaultvalnorm="0.25"/>
        <child name="Corner" reset_on_change="1"/>
        <child name="Delay" unit="ms" mapping-min="0" mapping-max="10"/>)"),
              "");
    const ParamId cutoff = Id("Cutoff");
    Set("Model", 0.0f);
    EXPECT_EQ(mController.GetParamTitle(cutoff), "Frequency");
    EXPECT_EQ(mController.GetParamDescriptor(cutoff).unit, "Hz");
    EXPECT_EQ(mController.GetParamDescriptor(cutoff).mapping.GetMax(), 20000.0f);
    // reset_on_change counts by its presence, whatever its text.
    EXPECT_FLOAT_EQ(Value("Cutoff"), (440.0f - 20.0f) / 19980.0f);
    EXPECT_FLOAT_EQ(mController.GetParamDefaultValue(cutoff), (440.0f - 20.0f) / 19980.0f);

    // Value 0.5 over 4 items: the truncation of 3 * 0.5 selects entry 1, which has no unit and
    // no range: the previous ones stay.
    Set("Model", 0.5f);
    EXPECT_EQ(mController.GetParamTitle(cutoff), "Centre");
    EXPECT_EQ(mController.GetParamDescriptor(cutoff).unit, "Hz");
    // The default changes here but the value does not, because this entry has no reset_on_change.
    EXPECT_EQ(mController.GetParamDefaultValue(cutoff), 0.25f);
    EXPECT_FLOAT_EQ(Value("Cutoff"), (440.0f - 20.0f) / 19980.0f);

    // A reset without default changes only the presentation.
    Set("Model", 2.0f / 3.0f);
    EXPECT_EQ(mController.GetParamTitle(cutoff), "Corner");
    EXPECT_FLOAT_EQ(Value("Cutoff"), (440.0f - 20.0f) / 19980.0f);

    // The last entry brings a unit and a range but no default, so 0 to 10 replaces the range set
    // by entry 0.
    Set("Model", 1.0f);
    EXPECT_EQ(mController.GetParamTitle(cutoff), "Delay");
    EXPECT_EQ(mController.GetParamDescriptor(cutoff).unit, "ms");
    EXPECT_EQ(mController.GetParamDescriptor(cutoff).mapping.GetMax(), 10.0f);
    // The destination itself drives nothing.
    Set("Cutoff", 0.1f);
    EXPECT_EQ(mController.GetParamTitle(cutoff), "Delay");
}

TEST_F(ParamInfoModifierTest, Refusals)
{
    EXPECT_EQ(ReadModifier(R"(<entry name="x"/>)"),
              "[DISCRETE PARAM CONVERTER] Unknown node entry");
    EXPECT_EQ(ReadModifier(R"(<child/>)"), "Attribute (name) required not defined");
    // The two defaults are alternatives, one normalized and one in the unit of the range, so
    // giving both is refused.
    EXPECT_EQ(ReadModifier(R"(<child name="A" defaultvalnorm="0" defaultvalmapped="1"/>)"),
              "Param A: can't have both defaultvalnorm and defaultvalmapped.");
    // A mapped default needs a range to be converted, and this entry defines none.
    EXPECT_EQ(ReadModifier(R"(<child name="A" defaultvalmapped="1"/>)"),
              "Param A: can't defaultvalmapped without a mapping.");
    EXPECT_EQ(ReadModifier(R"(<child name="A" mapping-table="curve"/>)"),
              "mapping-table 'curve' not found.");
    EXPECT_EQ(Read(R"(<rootnode><param_info_modifier src="Model" dest="Nope"/></rootnode>)"),
              "[DISCRETE PARAM CONVERTER] Unknown destination param: Nope");
    // An unknown source is reported by its id, here the largest 32-bit number, and not by its
    // name.
    EXPECT_EQ(Read(R"(<rootnode><param_info_modifier src="Nope" dest="Cutoff"/></rootnode>)"),
              "ParamInterface 4294967295 not found");
}
} // namespace
