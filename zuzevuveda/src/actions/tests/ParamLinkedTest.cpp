/*
 * Checks groups of linked parameters, in which a change of one member is passed on to the others,
 * mirrored where a member is reversed. The tests build groups from XML, edit a member through the
 * controller and compare values, recorded writes and edit gestures. Options narrow the flow: a
 * link parameter switches it, a one-way group follows its master, and during a preset load a
 * member that is not the master drives nothing. Slot 1 has its own parameters, because reversed
 * members must meet further rules there.
 */
#include "actions/ParamLinked.h"

#include "ActionTestSupport.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
class ParamLinkedTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        builder.Float("A")
            .Float("B")
            .Float("C")
            .Float("D")
            .Float("Link")
            .Float("Host", false)
            .Data("Blob", 4);
        UseDescriptors(builder);
        DescriptorSetBuilder second;
        second.Float("Master", false).Float("Mirror", false);
        // Last() refers to the parameter added most recently, so Mirror has to be adjusted before
        // Engine is added. Engine keeps its normal transmission and serves as the refused case.
        second.Last().mVstFlags = 0;
        second.Last().mTransmission = ParamTransmission::NotTransmitted;
        second.Float("Engine", false);
        UseDescriptors(second, 1, 20);
    }

    std::string ReadLinked(const std::string& attributes, const std::string& members)
    {
        return Read("<rootnode><param_linked " + attributes + ">" + members +
                    "</param_linked></rootnode>");
    }

    // Counts the start and the end of an edit separately, so one bracketed member adds 2.
    size_t Gestures() const { return mController.GetGestures().size(); }
};

TEST_F(ParamLinkedTest, MembersMirrorEachOther)
{
    ASSERT_EQ(ReadLinked("", R"(<param name="A"/><param name="B" reverse="1"/>
        <param name="C" reverse="true"/>)"),
              "");
    // Between a plain and a reversed member the value becomes 1 - x, so 0.3 gives 0.7 for both B
    // and C.
    Set("A", 0.3f);
    EXPECT_FLOAT_EQ(Value("B"), 0.7f);
    EXPECT_FLOAT_EQ(Value("C"), 0.7f);
    // Two reversed members take the same value; the plain one the mirror.
    Set("B", 0.4f);
    EXPECT_FLOAT_EQ(Value("C"), 0.4f);
    EXPECT_FLOAT_EQ(Value("A"), 0.6f);
    // A live edit brackets every member it writes.
    EXPECT_EQ(Gestures(), 8u);

    // A member that holds the value already is not written again.
    mController.ClearRecords();
    Set("B", 0.4f);
    EXPECT_EQ(mController.GetWrites().size(), 1u);
    // Changes of the mapping manager pass on without edit brackets.
    Set("A", 0.5f, ActionSource::kMappingManager);
    EXPECT_FLOAT_EQ(Value("B"), 0.5f);
    // These 4 come from the repeated edit of B, which brackets A and C although neither is
    // written; the change of the mapping manager adds none.
    EXPECT_EQ(Gestures(), 4u);
}

TEST_F(ParamLinkedTest, LinkParameterSwitchesTheCoupling)
{
    ASSERT_EQ(ReadLinked(R"(link="Link")", R"(<param name="A"/><param name="B"/>)"), "");
    // Link starts at 0, so the group is not coupled yet and B stays put.
    Set("A", 0.2f);
    EXPECT_EQ(Value("B"), 0.0f);
    Set("Link", 1.0f);
    // Switching the link on brings B to the value of A at once, without waiting for the next edit.
    EXPECT_EQ(Value("B"), 0.2f);
    // One half still counts as linked, as the edit of A shows.
    Set("Link", 0.5f);
    Set("A", 0.6f);
    EXPECT_EQ(Value("B"), 0.6f);
    mController.ClearRecords();
    Set("Link", 0.0f);
    // Switching off writes nothing but the link parameter itself, and B keeps its last value.
    EXPECT_EQ(mController.GetWrites().size(), 1u);
    Set("A", 0.1f);
    EXPECT_EQ(Value("B"), 0.6f);
}

TEST_F(ParamLinkedTest, OneWayAndPresetLoads)
{
    mController.SetPresetManager(&mPresets);
    ASSERT_EQ(ReadLinked(R"(unidirectional="1")",
                         R"(<param name="A" master="1"/><param name="B"/><param name="C"/>)"),
              "");
    // B is not the master of this one-way group, so its edit stays with it.
    Set("B", 0.9f);
    EXPECT_EQ(Value("A"), 0.0f);
    Set("A", 0.4f);
    EXPECT_EQ(Value("C"), 0.4f);

    // This second group is not one-way, so outside a load D would drive C as well. C also still
    // follows A through the first group.
    ASSERT_EQ(Read(R"(<rootnode><param_linked><param name="C" master="1"/><param name="D"/>
        </param_linked></rootnode>)"),
              "");
    // The preset manager and the controller both have to report the load.
    mPresets.mLoading = true;
    mController.SetPresetLoading(true);
    mController.ClearRecords();
    Set("D", 0.8f);
    // 0.4 is what C received from A above; the edit of D during the load did not reach it.
    EXPECT_EQ(Value("C"), 0.4f);
    Set("C", 0.3f);
    EXPECT_EQ(Value("D"), 0.3f);
    // The master still passes its value on during a load, but without gestures, since no user is
    // editing.
    EXPECT_EQ(Gestures(), 0u);
}

// Two groups that share a member pass a change on once each, without looping.
TEST_F(ParamLinkedTest, ChainedGroupsSettle)
{
    ASSERT_EQ(Read(R"(<rootnode>
        <param_linked><param name="A"/><param name="B" reverse="1"/></param_linked>
        <param_linked><param name="B"/><param name="C"/></param_linked>
        <param_linked><param name="C"/><param name="A" reverse="1"/></param_linked>
    </rootnode>)"),
              "");
    mController.ClearRecords();
    // B becomes 1 - 0.25 = 0.75 and C follows with 0.75. The third group then asks for A = 1 -
    // 0.75 = 0.25, which A holds already, and that ends the round.
    Set("A", 0.25f);
    EXPECT_FLOAT_EQ(Value("B"), 0.75f);
    EXPECT_FLOAT_EQ(Value("C"), 0.75f);
    EXPECT_FLOAT_EQ(Value("A"), 0.25f);
    EXPECT_LE(mController.GetWrites().size(), 4u);
}

TEST_F(ParamLinkedTest, MemberRules)
{
    // With calvenor set, a group on a host parameter is skipped without an error and creates no
    // action; the same group without it is refused below.
    EXPECT_EQ(ReadLinked(R"(calvenor="1")", R"(<param name="Host"/>)"), "");
    EXPECT_TRUE(mContainers[0].mLinked.empty());
    EXPECT_EQ(ReadLinked("", R"(<param name="Host"/>)"),
              "ParamLinked must be used with internal parameters only");
    EXPECT_EQ(ReadLinked("", ""), "[ParamLinked] Found no parameters to link ");
    EXPECT_EQ(ReadLinked("", "<member/>"), "[ParamLinked] Unknown node member");
    EXPECT_EQ(ReadLinked(R"(link="Blob")", R"(<param name="A"/>)"),
              "[ParamLinked] Link param must be a float param");
    // Both names are valid by themselves; it is the combination of a link parameter and a reversed
    // member that is refused.
    EXPECT_EQ(ReadLinked(R"(link="Link")", R"(<param name="A" reverse="1"/>)"),
              "[ParamLinked] reverse and link_param does not work well together");
    EXPECT_EQ(ReadLinked("", R"(<param name="A" master="maybe"/>)"),
              "Invalid argument for attribute master in node master: required one of 0, false, "
              "1, true instead of : maybe");

    // Reversed members of slot 1 and higher: not transmitted, not automatable, after a master.
    const auto slot1 = [&](const std::string& members)
    { return Read("<rootnode><param_linked>" + members + "</param_linked></rootnode>", 1); };
    EXPECT_EQ(slot1(R"(<param name="Mirror" reverse="1"/>)"),
              "Reversed ParamLinked must be associated with a master parameter");
    EXPECT_EQ(slot1(R"(<param name="Master" master="1"/><param name="Engine" reverse="1"/>)"),
              "Reversed ParamLinked must be used with vst non transmitted to processor only");
    // The accepted case also records the pair in the controller, so the mirror can be traced to
    // its master.
    EXPECT_EQ(slot1(R"(<param name="Master" master="1"/><param name="Mirror" reverse="1"/>)"), "");
    EXPECT_EQ(mController.GetLinkedMasterParamId(Id("Mirror", 1)), Id("Master", 1));
}
} // namespace
