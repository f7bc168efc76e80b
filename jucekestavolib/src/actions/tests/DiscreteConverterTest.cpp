/*
 * Checks the converters that turn an integer index into a typed signal, in their signal, constant
 * and parameter forms, by building them from XML and reading what arrives at a recorder. A test
 * drives the converter through its slots, the recorder's own signal or a model change, then
 * compares the texts from Recorded().Take() with the expected list. The tests rely on Take()
 * emptying the record, so a comparison covers only what was sent since the previous one. Writes
 * towards the parameter are read from the model's call list instead.
 */
#include "UiActionsFixture.h"
#include "actions/DiscreteParamConverter.h"

#include <boost/any.hpp>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

class DiscreteConverterTest : public UiActionsFixture
{
public:
    // The parameters go into the model before a test body can build, so param="FOUR" and the like
    // resolve by name.
    DiscreteConverterTest()
    {
        // Four items sit at the normalised values 0, 1/3, 2/3 and 1, five items at steps of 0.25.
        // The single item is the edge case where a division by count - 1 would be a division by
        // zero.
        TestSupport::TestParameter& four = mModel.AddParameter(10, "FOUR");
        four.mItems = {"A", "B", "C", "D"};
        TestSupport::TestParameter& five = mModel.AddParameter(11, "FIVE");
        five.mItems = {"1", "2", "3", "4", "5"};
        mModel.AddParameter(12, "ONE").mItems = {"only"};
    }

    // Looks the converter up on each call instead of keeping a pointer, because some tests build
    // more than once. A missing converter throws, since the ASSERT macros can't be used in a
    // function that returns a value.
    DiscreteSignalConverter& C(const std::string& name = "C") const
    {
        auto* converter = ActionAs<DiscreteSignalConverter>(name);
        if (converter == nullptr)
        {
            throw std::runtime_error("no converter " + name);
        }
        return *converter;
    }

    // Calls a slot of the converter by name, as a connected signal would.
    template <typename Signature, typename... Args>
    void Call(const std::string& slot, const Args&... args)
    {
        RegistryEntry entry;
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(C().GetSlot(slot, entry)) << slot;
        // The cast needs the exact std::function type the slot was registered with and throws
        // bad_any_cast otherwise. Callers therefore spell out Signature, down to const
        // std::string& against int.
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    // A recorder "R" and the converter "C" (the element given whole).
    bool BuildConverter(const std::string& converter)
    {
        return Build({}, R"(<recorder title="R"/>)" + converter);
    }

    bool Failed(const std::string& expected) const
    {
        // A substring match, so a test can quote just the telling part of a longer message.
        return Error().find(expected) != std::string::npos;
    }

    // A member, so that it is already capturing when a test body starts to build.
    TestSupport::LogCapture mLog;
};

TEST_F(DiscreteConverterTest, AStringConverterWithoutChildrenSendsTheIndexItself)
{
    // R is both source and target here: SendInt reaches the converter, and its text comes back
    // into the Text slot of the same recorder.
    ASSERT_TRUE(BuildConverter(R"(<discrete_signal_converter title="C" type="string" )"
                               R"(src="R" signal="SendInt" slot="Text" dest="R"/>)"))
        << Error();
    Recorded().mSendInt(3);
    Recorded().mSendInt(-1);
    Call<void(int)>("SetDisabled", 1);
    Recorded().mSendInt(7);
    EXPECT_EQ(Recorded().Take(), (Strings{"3", "-1", "7"})) << "also while disabled";
    // ConvertVoid walks the items, and this converter has none, so nothing is sent.
    Call<void()>("ConvertVoid");
    EXPECT_TRUE(Recorded().Take().empty());
}

TEST_F(DiscreteConverterTest, ItemsKeepTheirIndexAndTheSwitchSilencesThem)
{
    // The ignored child still takes index 1, so "two" stays at 2 and "three" at 3.
    ASSERT_TRUE(BuildConverter(R"(<discrete_signal_converter title="C" type="string" )"
                               R"(slot="Text" dest="R"><child string="zero"/>)"
                               R"(<child ignore="true" double="2"/><child string="two"/>)"
                               R"(<child string="three"/></discrete_signal_converter>)"))
        << Error();
    Call<void(int)>("Convert", 1);
    Call<void(int)>("Convert", 2);
    // Index 4 equals the item count and is the first one out of range. Together with the ignored 1
    // and the negative -1 it must send nothing, which leaves "two" alone.
    Call<void(int)>("Convert", 4);
    Call<void(int)>("Convert", -1);
    EXPECT_EQ(Recorded().Take(), Strings{"two"});
    Call<void()>("ConvertVoid");
    EXPECT_EQ(Recorded().Take(), (Strings{"zero", "two", "three"}));
    Call<void(int)>("SetDisabled", 1);
    Call<void(int)>("Convert", 0);
    EXPECT_TRUE(Recorded().Take().empty());
    for (const int enable : {0, -2})
    {
        // Disabling again on each pass makes the next call prove that its own value, 0 or -2,
        // switches the converter back on.
        Call<void(int)>("SetDisabled", 1);
        Call<void(int)>("SetDisabled", enable);
        Call<void(int)>("Convert", 0);
        EXPECT_EQ(Recorded().Take(), Strings{"zero"}) << enable;
    }
}

// Each type emits its own signal with the fields in the table's order.
struct TypeCase
{
    // Serves as the type attribute, as the printed form of the case and as the start of the test's
    // name.
    std::string mType;
    // Attributes of the single child, pasted into the element as they stand.
    std::string mChild;
    // The recorder slot must take the same argument list as the signal of this type.
    std::string mSlot;
    // The recorder's text form: arguments joined by commas, doubles with a leading d and six
    // decimals.
    std::string mExpected;
};

// Found by googletest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const TypeCase& type)
{
    return out << type.mType;
}

// WithParamInterface adds just the parameter access, as the fixture already brings the googletest
// base class.
class DiscreteConverterTypes : public DiscreteConverterTest,
                               public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(DiscreteConverterTypes, EmitTheirSignalWithTheItemsFields)
{
    const TypeCase& type = GetParam();
    ASSERT_TRUE(BuildConverter(R"(<discrete_signal_converter title="C" type=")" + type.mType +
                               R"(" slot=")" + type.mSlot + R"(" dest="R"><child )" + type.mChild +
                               "/></discrete_signal_converter>"))
        << Error();
    Call<void(int)>("Convert", 0);
    EXPECT_EQ(Recorded().Take(), Strings{type.mExpected});
}

// Colours are accepted with or without # and arrive as eight lower-case hex digits, alpha first,
// while a gradient keeps its upper-case digits. The row index is added to the name because names
// must be unique in a suite: the two color rows become color1 and color2.
INSTANTIATE_TEST_SUITE_P(
    Table, DiscreteConverterTypes,
    ::testing::Values(TypeCase{"string", R"(string="Strings")", "Text", "Strings"},
                      TypeCase{"color", R"(color="FF112233")", "Text", "ff112233"},
                      TypeCase{"color", R"(color="#80FF0000")", "Text", "80ff0000"},
                      TypeCase{"int", R"(int="-42")", "Int", "-42"},
                      TypeCase{"double", R"(double="2.5")", "Double", "d2.500000"},
                      TypeCase{"string_int", R"(string="Bass" int="7")", "TextInt", "Bass,7"},
                      TypeCase{"int_int", R"(int1="1" int2="2")", "IntInt", "1,2"},
                      TypeCase{"int_int_int", R"(int1="1" int2="2" int3="3")", "IntIntInt",
                               "1,2,3"},
                      TypeCase{"double_double", R"(double1="0.25" double2="-1")", "DoubleDouble",
                               "d0.250000,d-1.000000"},
                      TypeCase{"gradient", R"(gradient="0,#FFFF0000;1,#FF0000FF")", "Text",
                               "0.000000,FFFF0000;1.000000,FF0000FF"}),
    [](const ::testing::TestParamInfo<TypeCase>& row)
    { return row.param.mType + std::to_string(row.index); });

TEST_F(DiscreteConverterTest, NamedColoursAndChangedChildrenEmitTheirNewValues)
{
    // ACCENT is declared in the third argument of Build, whereas red is resolved without a
    // declaration.
    ASSERT_TRUE(Build({},
                      R"(<recorder title="R"/>)"
                      R"(<discrete_signal_converter title="C" type="color" slot="Text" )"
                      R"(dest="R"><child color="ACCENT"/><child color="red"/>)"
                      R"(</discrete_signal_converter>)"
                      R"(<discrete_signal_converter title="I" type="int" slot="Int" )"
                      R"(dest="R"><child int="1"/></discrete_signal_converter>)",
                      R"(<color name="ACCENT" value="#FF112233"/>)"))
        << Error();
    Call<void()>("ConvertVoid");
    EXPECT_EQ(Recorded().Take(), (Strings{"ff112233", "ffff0000"}));
    // The value comes first and the index second. The new text is stored without being parsed as a
    // colour, as the next Convert shows.
    Call<void(const std::string&, int)>("ChangeChildValue", std::string("anything at all"), 1);
    EXPECT_TRUE(Recorded().Take().empty()) << "a change emits nothing";
    Call<void(int)>("Convert", 1);
    EXPECT_EQ(Recorded().Take(), Strings{"anything at all"});

    // With two items, index 2 is one past the end: it is logged, and both items keep their values.
    Call<void(const std::string&, int)>("ChangeChildValue", std::string("x"), 2);
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Error, "ChangeChildValue index 2 outside its 2 items"))
        << mLog.Dump();
    Call<void()>("ConvertVoid");
    EXPECT_EQ(Recorded().Take(), (Strings{"ff112233", "anything at all"}));

    RegistryEntry entry;
    ASSERT_TRUE(C("I").GetSlot("ChangeChildValue", entry));
    // On an int converter the same slot name carries an int value, so the signature differs: 9
    // goes into item 0.
    boost::any_cast<std::function<void(int, int)>>(entry.value)(9, 0);
    C("I").Convert(0);
    EXPECT_EQ(Recorded().Take(), Strings{"9"});
    EXPECT_FALSE(C("I").GetSlot("Nothing", entry));
}

TEST_F(DiscreteConverterTest, AConstantConverterSendsItsItemAtConnection)
{
    const std::string children = R"(<child int="10"/><child int="11"/><child int="12"/>)";
    ASSERT_TRUE(BuildConverter(R"(<discrete_constant_converter title="C" type="int" )"
                               R"(constant="1" slot="Int" dest="R">)" +
                               children + "</discrete_constant_converter>"))
        << Error();
    // Item 1 of 10, 11, 12 has arrived without a Convert call.
    EXPECT_EQ(Recorded().Take(), Strings{"11"});
    Call<void(int)>("Convert", 2);
    EXPECT_EQ(Recorded().Take(), Strings{"12"});

    ASSERT_TRUE(BuildConverter(R"(<discrete_constant_converter title="C" type="int" )"
                               R"(constant="3" slot="Int" dest="R">)" +
                               children + "</discrete_constant_converter>"))
        << Error();
    EXPECT_TRUE(Recorded().Take().empty()) << "the count itself is accepted";

    EXPECT_FALSE(BuildConverter(R"(<discrete_constant_converter title="C" type="int" )"
                                R"(constant="-1">)" +
                                children + "</discrete_constant_converter>"));
    EXPECT_TRUE(Failed("C: attribute constant must be positive.")) << Error();
    EXPECT_FALSE(BuildConverter(R"(<discrete_constant_converter title="C" type="int" )"
                                R"(constant="4">)" +
                                children + "</discrete_constant_converter>"));
    EXPECT_TRUE(Failed("C: attribute constant too big: 4 (max 3)")) << Error();
}

TEST_F(DiscreteConverterTest, AParameterConverterFollowsAndWritesItsParameter)
{
    ASSERT_TRUE(BuildConverter(R"(<discrete_param_converter title="C" type="int" param="FOUR" )"
                               R"(slot="Int" dest="R"/>)"))
        << Error();
    EXPECT_EQ(Recorded().Take(), Strings{"0"}) << "the current value once the GUI is loaded";
    auto& converter = dynamic_cast<DiscreteParamConverter&>(C());
    for (const float value : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f})
    {
        // The value is set before the update call, which carries only the parameter id. Item i of
        // four is at i / 3, so 2/3 gives 2.
        mModel.Parameter(10).mValue = value;
        converter.UpdateViewFromModel(10);
    }
    EXPECT_EQ(Recorded().Take(), (Strings{"0", "1", "2", "3"}));

    converter.SetSignalOnParamChanged(false);
    converter.UpdateViewFromModel(10);
    EXPECT_TRUE(Recorded().Take().empty());

    // This second build makes a new converter, so the reference taken above is not used from here
    // on.
    ASSERT_TRUE(BuildConverter(R"(<discrete_param_converter title="C" type="string" )"
                               R"(param="FIVE" signal_on_param_changed="false"/>)"))
        << Error();
    // Drops whatever the build itself wrote, so that just the slot calls are compared.
    mModel.mCalls.clear();
    // Item 2 of five is written as 2 / 4 = 0.5. Items 5 and -1 are outside 0 to 4 and write
    // nothing.
    Call<void(int)>("SetParamValue", 2);
    Call<void(int)>("SetParamValue", 5);
    Call<void(int)>("SetParamValue", -1);
    // Here the item is part of the slot name: 4 / 4 gives 1.0.
    Call<void()>("SetParamValue_4");
    EXPECT_EQ(mModel.mCalls,
              (Strings{"SetValue 11 0.500000 notify", "SetValue 11 1.000000 notify"}));

    ASSERT_TRUE(BuildConverter(R"(<discrete_param_converter title="C" type="string" )"
                               R"(param="ONE" slot="Text" dest="R"/>)"))
        << Error();
    EXPECT_EQ(Recorded().Take(), Strings{"only"}) << "the parameter's item names";
    mModel.mCalls.clear();
    // The only item must be written as 0.
    Call<void(int)>("SetParamValue", 0);
    EXPECT_EQ(mModel.mCalls, Strings{"SetValue 12 0.000000 notify"});
}

// Elements the converters refuse, and the text that says why.
struct ConverterRefusedCase
{
    std::string mElement;
    std::string mExpected;
};

std::ostream& operator<<(std::ostream& out, const ConverterRefusedCase& refused)
{
    return out << refused.mExpected;
}

class DiscreteConverterRefusals : public DiscreteConverterTest,
                                  public ::testing::WithParamInterface<ConverterRefusedCase>
{
};

TEST_P(DiscreteConverterRefusals, SayWhy)
{
    EXPECT_FALSE(BuildConverter(GetParam().mElement));
    EXPECT_TRUE(Failed(GetParam().mExpected)) << Error();
}

// WAVE has three values, so a double converter without children fails with a count of 0. The int
// cases lie just outside 32 bits: 4294967296 is 2 to the power of 32, and -2147483649 is one below
// the minimum, each with its own message. A 1 followed by 309 zeros exceeds the largest double,
// about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Table, DiscreteConverterRefusals,
    ::testing::Values(
        ConverterRefusedCase{
            R"(<discrete_param_converter title="C" type="double" param="WAVE"/>)",
            "have 3 discrete values but this not match to the component nb values (0)"},
        ConverterRefusedCase{
            R"(<discrete_param_converter title="C" type="string" param="WAVE">)"
            R"(<child string="a"/><child ignore="1" string="b"/><child string="c"/>)"
            R"(</discrete_param_converter>)",
            "[discrete_param_converter] ignored child can't have a value.C"},
        ConverterRefusedCase{R"(<discrete_signal_converter title="C" type="Strin"/>)",
                             "[discrete_signal_converter] Unknown type Strin"},
        ConverterRefusedCase{R"(<discrete_signal_converter title="C"/>)",
                             "Attribute (type) required not defined"},
        ConverterRefusedCase{R"(<discrete_signal_converter title="C" type="int">)"
                             R"(<child int="4294967296"/></discrete_signal_converter>)",
                             "attribute int too big"},
        ConverterRefusedCase{R"(<discrete_signal_converter title="C" type="int">)"
                             R"(<child int="-2147483649"/></discrete_signal_converter>)",
                             "attribute int out of range"},
        ConverterRefusedCase{R"(<discrete_signal_converter title="C" type="double">)"
                             R"(<child double="1)" +
                                 std::string(309, '0') + R"("/></discrete_signal_converter>)",
                             "attribute double too big"},
        ConverterRefusedCase{R"(<discrete_signal_converter title="C" type="int_int">)"
                             R"(<child int1="1"/></discrete_signal_converter>)",
                             "Attribute (int2) required not defined"},
        ConverterRefusedCase{R"(<discrete_param_converter title="C" type="int" param="CUTOFF"/>)",
                             "should be discrete but isn't"}));

TEST_F(DiscreteConverterTest, AnIgnoredChildWithADoubleAndLongTextsAreAccepted)
{
    const std::string longText(5000, 'x');
    // The ignored child counts towards the three values WAVE needs. It may carry a double here,
    // whereas a string on an ignored child of this type is refused in the table above.
    ASSERT_TRUE(BuildConverter(R"(<discrete_param_converter title="C" type="string" param="WAVE" )"
                               R"(slot="Text" dest="R"><child string="a"/>)"
                               R"(<child ignore="true" double="3"/><child string=")" +
                               longText + R"("/></discrete_param_converter>)"))
        << Error();
    Call<void(int)>("Convert", 2);
    EXPECT_EQ(Recorded().Take(), Strings{longText}) << "item 1, the parameter's, is ignored";
}
} // namespace
} // namespace Kestavo::UiActionsTest
