/*
 * Builds small GUIs from XML text and checks what "expression" actions compute, emit, pass on to
 * other expressions and log. Values go in through an expression's own SetValue calls or through
 * the signals of a recorder action, whose slots note what the expressions send out.
 * Recorded().Take() hands over these notes and empties them, so a check sees what arrived since
 * the previous one. Errors in the configuration fail the build with an exact message, while a
 * formula that cannot be evaluated lets the build succeed and shows up in the captured log.
 */
#include "actions/Expression.h"

#include "ScopedLocale.h"
#include "UiActionsFixture.h"

#include <limits>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

class ExpressionTest : public UiActionsFixture
{
protected:
    // Throws instead of handing back null, so a wrong title ends the test with that title in the
    // message; GoogleTest reports the exception as a failure of the running test. The reference is
    // not const although the method is, because tests drive the expression through it.
    Expression& Named(const std::string& name) const
    {
        auto* expression = ActionAs<Expression>(name);
        if (expression == nullptr)
        {
            throw std::runtime_error("no expression " + name);
        }
        return *expression;
    }

    // The log lines of failed evaluations of the expression.
    size_t Failures(const std::string& name) const
    {
        // The logged text has no separators around the title: for "E" it starts with
        // "[Expression]EFailed to evaluate expression ". The search text must be glued together
        // the same way or the count stays at 0.
        return mLog.Count("[Expression]" + name + "Failed to evaluate expression ");
    }

    // Collects for the whole life of the test, so counts add up over several builds in one test
    // unless Clear() is called in between.
    TestSupport::LogCapture mLog;
};

// The three reference forms differ in what a number expression receives: normVal gives the
// normalized value, mappedVal of a list parameter the item index, and mappedVal of a plain
// parameter its real value. The recorder writes ints bare and doubles with a leading "d".
TEST_F(ExpressionTest, VariablesFollowTheirParameters)
{
    ASSERT_TRUE(Build("", R"x(<recorder title="R"/>
        <expression title="Norm" type="double" evaluate="x" x="normVal(CUTOFF)"
                    slot="Double" dest="R"/>
        <expression title="Item" type="int" evaluate="w" w="mappedVal(WAVE)" slot="Int" dest="R"/>
        <expression title="Plain" type="double" evaluate="f" f="mappedVal(FREQ)"
                    slot="Double" dest="R"/>)x"))
        << Error();
    // Late binding in name order: the item index of 0.5 of three items, CUTOFF's normalized
    // value, FREQ's plain value.
    EXPECT_EQ(Recorded().Take(), (Strings{"1", "d0.250000", "d440.000000"}));

    // The first argument is the parameter's index and the second its normalized value: 1 is CUTOFF
    // and 2 is WAVE. For WAVE, 0.9 falls on the last of three items, hence "2".
    Named("Norm").SetValue(1, 0.75f, true);
    Named("Item").SetValue(2, 0.9f, true);
    EXPECT_EQ(Recorded().Take(), (Strings{"d0.750000", "2"}));
    // 0.75 has an exact binary form, so the float given above widens to the same double and an
    // exact comparison holds.
    EXPECT_EQ(Named("Norm").GetValues().GetNumbers().at("x"), 0.75);
}

// In a text expression mappedVal gives what a user would read: FREQ arrives as "440" and WAVE as
// "Square", where a number expression gets 440.0 and the index 1.
TEST_F(ExpressionTest, TextExpressionsReadDisplayAndDataTexts)
{
    ASSERT_TRUE(
        Build(R"x(<label title="Out" x="0" y="0" w="200" h="30"/>)x",
              R"x(<expression title="Text" type="string" evaluate="${name} Hz, ${wave}, ${data}"
                      name="mappedVal(FREQ)" wave="mappedVal(WAVE)" data="dataVal(NAME)"
                      slot="SetText" dest="Out"/>)x"))
        << Error();
    EXPECT_EQ(LabelText("Out"), "440 Hz, Square, Strings");

    const std::string ensemble = "Ensemble";
    // Data parameters are delivered as raw bytes with a length and no terminating zero. Index 3 is
    // NAME, the parameter behind ${data}.
    Named("Text").SetValueFromData(3, reinterpret_cast<const uint8_t*>(ensemble.data()),
                                   ensemble.size(), true);
    // The two other texts are kept from before: one new value is enough to evaluate the whole text
    // again.
    EXPECT_EQ(LabelText("Out"), "440 Hz, Square, Ensemble");
}

TEST_F(ExpressionTest, AStringExpressionShowsItsTextInALabel)
{
    ASSERT_TRUE(Build(R"x(<label title="Out" x="0" y="0" w="200" h="30" bg-color="#FF000000"
                          text-color="#FFFFFFFF" text-justify="l"/>)x",
                      R"x(<expression title="Text" type="string" evaluate="${name} Hz"
                      name="mappedVal(FREQ)" slot="SetText" dest="Out"/>)x"))
        << Error();
    EXPECT_EQ(LabelText("Out"), "440 Hz");
    EXPECT_EQ(Named("Text").GetValues().GetTexts().at("name"), "440");

    // The text is painted: white ink on the black label, on its left.
    SmartComponent* label = mBuilder->FindRegisteredComponent("Out");
    // The snapshot paints the component into an image, so the check works without a window on
    // screen.
    const juce::Image picture = label->createComponentSnapshot(label->getLocalBounds());
    int inkedLeft = 0;
    int inkedRight = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            // The background has brightness 0 and the ink 1. Half way between, the faint edge
            // pixels of smoothed glyphs are not counted.
            if (picture.getPixelAt(x, y).getBrightness() > 0.5f)
            {
                // The conditional yields one of the two counters itself, not a copy, so the
                // increment reaches it. 100 is the middle of the 200 pixel wide label.
                ++(x < 100 ? inkedLeft : inkedRight);
            }
        }
    }
    // A loose lower bound, as the exact number of inked pixels depends on the font. The zero for
    // the right half is strict: the short text, justified to the left, must end before the middle.
    EXPECT_GT(inkedLeft, 30);
    EXPECT_EQ(inkedRight, 0);
}

// An attribute that is no reference is a constant. For a number expression it is computed: "2*3"
// becomes 6, and "${HALF} * 2" becomes 0.5 * 2 = 1 once the GUI constant is put in.
TEST_F(ExpressionTest, ConstantsAreEvaluatedOverTheGuiConstantsInNumericExpressions)
{
    ASSERT_TRUE(Build("", R"x(<expression title="E" type="int" evaluate="k + t"
                      k="2*3" t="${HALF} * 2"/>
                      <expression title="S" type="string" evaluate="${k}" k="2*3"/>)x",
                      R"x(<double name="HALF" value="0.5"/>)x"))
        << Error();
    EXPECT_EQ(Named("E").GetValues().GetNumbers().at("k"), 6.0);
    EXPECT_EQ(Named("E").GetValues().GetNumbers().at("t"), 1.0);
    EXPECT_EQ(Named("S").GetValues().GetTexts().at("k"), "2*3") << "texts stay as written";
}

TEST_F(ExpressionTest, ADataReferenceIsAConstantOfNumericExpressions)
{
    // A data parameter has no number to offer, so the attribute's text is itself taken as a
    // formula, which cannot be computed. Unlike a bad evaluate text, a bad constant fails the
    // build.
    EXPECT_FALSE(Build("", R"x(<expression title="E" type="double" evaluate="n"
                       n="dataVal(NAME)"/>)x"));
    EXPECT_NE(Error().find("dataVal(NAME)"), std::string::npos) << Error();
}

TEST_F(ExpressionTest, SettingAVariableToItsValueEvaluatesNothing)
{
    ASSERT_TRUE(Build("", R"x(<recorder title="R"/>
        <expression title="E" type="double" evaluate="v + 1" slot="Double" dest="R">
          <v type="double" src="R" signal="SendDouble"/>
        </expression>)x"))
        << Error();
    // The argument v has no default and starts at 0, so the evaluation after loading gives 0 + 1.
    EXPECT_EQ(Recorded().Take(), Strings{"d1.000000"});
    Recorded().mSendDouble(2.0);
    EXPECT_EQ(Recorded().Take(), Strings{"d3.000000"});
    // Same number again: the stored value does not change, so there is no evaluation and no
    // emission. Without this stop, repeated signals would send the same result on over and over.
    Recorded().mSendDouble(2.0);
    EXPECT_EQ(Recorded().Take(), Strings{});
}

// One result conversion: the expression's type, its formula, the recorder slot that takes the
// result, and the note the recorder must then hold. A bool result is taken by the "Int" slot and
// noted as 1 or 0.
struct ResultCase
{
    const char* mType;
    const char* mEvaluate;
    const char* mSlot;
    const char* mExpected;
};

// A bool is true when the number is greater than 0, not when it differs from 0: -0.5 gives 0. An
// int drops the fraction towards zero, so -2.9 gives -2 where rounding down would give -3. The
// largest 32-bit int must come through unharmed, which a double can do because it holds such
// integers exactly.
const ResultCase kResultCases[] = {
    {"bool", "0.5", "Int", "1"},
    {"bool", "-0.5", "Int", "0"},
    {"bool", "0", "Int", "0"},
    {"int", "2.9", "Int", "2"},
    {"int", "-2.9", "Int", "-2"},
    {"int", "2147483647", "Int", "2147483647"},
    {"double", "2.5", "Double", "d2.500000"},
};

class ExpressionResultTest : public ExpressionTest, public ::testing::WithParamInterface<ResultCase>
{
};

TEST_P(ExpressionResultTest, ResultsAreConvertedToTheirType)
{
    const ResultCase& row = GetParam();
    // The formula has no variables, so no signal or parameter can set it off; the evaluation once
    // the GUI is loaded produces the result read below.
    ASSERT_TRUE(Build("", std::string(R"x(<recorder title="R"/><expression title="E" type=")x") +
                              row.mType + R"x(" evaluate=")x" + row.mEvaluate + R"x(" slot=")x" +
                              row.mSlot + R"x(" dest="R"/>)x"))
        << Error();
    // Comparing the whole list also proves that the result was emitted exactly once.
    EXPECT_EQ(Recorded().Take(), Strings{row.mExpected});
}

INSTANTIATE_TEST_SUITE_P(Types, ExpressionResultTest, ::testing::ValuesIn(kResultCases));

// German number formatting uses a decimal comma. The text stored for a double must keep the dot in
// both locales, or the same GUI would show other texts on another system.
TEST_F(ExpressionTest, ADoubleCallOfATextExpressionStoresItsCText)
{
    for (const char* locale : {"C", "de_DE.UTF-8"})
    {
        SCOPED_TRACE(locale);
        TestSupport::ScopedLocale scoped(locale);
        if (!scoped.IsActive())
        {
            // A locale that is not installed on the machine is passed over; the "C" round still
            // counts as a test.
            continue;
        }
        ASSERT_TRUE(Build("", R"x(<recorder title="R"/>
            <expression title="S" type="string" evaluate="x=${x}" slot="Text" dest="R">
              <x type="double" src="R" signal="SendDouble"/>
            </expression>)x"))
            << Error();
        EXPECT_EQ(Recorded().Take(), Strings{"x=0.000000"}) << "a double argument starts at 0";
        Recorded().mSendDouble(1.5);
        // Numbers become texts when they are stored, with six decimals, and ${x} then inserts that
        // stored text as it stands.
        EXPECT_EQ(Named("S").GetValues().GetTexts().at("x"), "1.500000");
        EXPECT_EQ(Recorded().Take(), Strings{"x=1.500000"});
    }
}

TEST_F(ExpressionTest, WithoutEvaluateOnChangeOnlyEvaluateAndTheLateBindingGiveResults)
{
    // v is fed by SendInt, while SendVoid goes to A's "Evaluate" slot. Storing a value and
    // computing a result can thus be set off separately.
    const std::string quiet = R"x(<recorder title="R"/>
        <expression title="A" type="int" evaluate="v" evaluate-on-change="false"
                    slot="Int" dest="R">
          <v type="int" src="R" signal="SendInt" default="3"/>
        </expression>
        <connect signal="SendVoid" src="R" slot="Evaluate" dest="A"/>)x";
    ASSERT_TRUE(Build("", quiet)) << Error();
    // Nothing takes A's result, so loading the GUI does not evaluate it, in spite of the default
    // of 3.
    EXPECT_EQ(Recorded().Take(), Strings{});
    Recorded().mSendInt(5);
    EXPECT_EQ(Recorded().Take(), Strings{});
    Recorded().mSendVoid();
    // The 5 was stored when it arrived, though it evaluated nothing then; the explicit call
    // computes with the latest value.
    EXPECT_EQ(Recorded().Take(), Strings{"5"});

    // An expression that takes A's result has A evaluated once the GUI is loaded.
    ASSERT_TRUE(Build("", quiet + R"x(<expression title="B" type="int" evaluate="a * 10"
        a="exprVal(A)" slot="Int" dest="R"/>)x"))
        << Error();
    // A emits its default 3 and hands it to B, which emits 3 * 10 as its variable changes. B's own
    // evaluation after loading gives the second 30.
    EXPECT_EQ(Recorded().Take(), (Strings{"3", "30", "30"}));
    Recorded().mSendInt(4);
    // Having a dependant changes loading alone: a new value for A still evaluates nothing, so B
    // hears nothing either.
    EXPECT_EQ(Recorded().Take(), Strings{});
}

// B and C both take A, and D takes B. The recorder's notes therefore show the order in which a
// result travels through this tree.
TEST_F(ExpressionTest, ResultsPassOnDepthFirstInTheOrderOfTheDependantsAndStopWhenUnchanged)
{
    ASSERT_TRUE(Build("", R"x(<recorder title="R"/>
        <expression title="A" type="int" evaluate="v / 10" slot="Int" dest="R">
          <v type="int" src="R" signal="SendInt" default="10"/>
        </expression>
        <expression title="B" type="string" evaluate="B${a}" a="exprVal(A)" slot="Text" dest="R"/>
        <expression title="C" type="string" evaluate="C${a}" a="exprVal(A)" slot="Text" dest="R"/>
        <expression title="D" type="string" evaluate="D${b}" b="exprVal(B)" slot="Text" dest="R"/>
        )x"))
        << Error();
    // D is not among A's dependants, since it refers to B. The size is asserted because the next
    // line reads the first element.
    ASSERT_EQ(Named("A").GetDependants().size(), 2u);
    EXPECT_EQ(Named("A").GetDependants()[0].mExpression, &Named("B"));
    // Drops what loading emitted, so the following lists hold the effects of the signals alone.
    Recorded().Take();

    Recorded().mSendInt(25);
    // 25 / 10 is 2.5, which A's int type cuts to 2, and the dependants receive that converted 2. B
    // passes its text on to D before C gets its turn; going level by level would have put C2 ahead
    // of DB2.
    EXPECT_EQ(Recorded().Take(), (Strings{"2", "B2", "DB2", "C2"}));
    // 29 / 10 is still 2: A emits, nothing that takes it changes.
    Recorded().mSendInt(29);
    // A evaluates again because v went from 25 to 29, and emits without comparing with its last
    // result. The comparison happens where B and C store the value, and there 2 equals 2.
    EXPECT_EQ(Recorded().Take(), Strings{"2"});
}

// The recorder "Later" stands below E in the XML and does not exist yet when E is read. E has to
// remember the connection and make it after all actions are there.
TEST_F(ExpressionTest, AnArgumentWhoseSourceComesLaterIsConnectedOnceTheGuiIsLoaded)
{
    ASSERT_TRUE(Build(R"x(<label title="In" x="0" y="0" w="100" h="20"/>
                         <label title="Out" x="0" y="20" w="100" h="20"/>)x",
                      R"x(<recorder title="R"/>
        <expression title="E" type="double" evaluate="v * 2" slot="Double" dest="R">
          <v type="double" src="Later" signal="SendDouble"/>
        </expression>
        <expression title="T" type="string" evaluate="[${t}]" slot="SetText" dest="Out">
          <t src="In" signal="TextChanged"/>
        </expression>
        <recorder title="Later"/>)x"))
        << Error();
    // An entry still waiting here would mean an argument that never receives its signal.
    EXPECT_TRUE(Named("E").GetPendingConnections().empty());
    Recorded().Take();
    Recorded("Later").mSendDouble(4.0);
    EXPECT_EQ(Recorded().Take(), Strings{"d8.000000"});

    // A label's signal feeds a text argument.
    mBuilder->FindRegisteredComponent("In")->SetText("Viola");
    // The argument t gives no type and takes a text, so the label's TextChanged can feed it. T's
    // result then goes to a second label, with the brackets around the inserted text.
    EXPECT_EQ(LabelText("Out"), "[Viola]");
}

// The src and signal of a bool argument are accepted without an error but have no effect; its
// default is the value it keeps.
TEST_F(ExpressionTest, ABoolArgumentIsNeverConnected)
{
    ASSERT_TRUE(Build("", R"x(<recorder title="R"/>
        <expression title="E" type="int" evaluate="b" slot="Int" dest="R">
          <b type="bool" src="R" signal="SendInt" default="1"/>
        </expression>)x"))
        << Error();
    EXPECT_EQ(Recorded().Take(), Strings{"1"});
    // With a connection this 0 would change b from 1 and make E emit "0".
    Recorded().mSendInt(0);
    EXPECT_EQ(Recorded().Take(), Strings{});
}

// mActions is the actions part of a GUI that must be refused, and mExpected the complete error
// text it must be refused with.
struct ExpressionErrorCase
{
    const char* mName;
    const char* mActions;
    const char* mExpected;
};

// Messages are compared character by character, so missing or doubled spaces in them are part of
// what is checked. Cycles are found through exprVal references, down to an expression that names
// itself. The names are listed alphabetically: the cycle of three declares C first and is still
// reported as "A, B, C".
const ExpressionErrorCase kExpressionErrorCases[] = {
    {"type", R"x(<expression title="E" type="float" evaluate="1"/>)x",
     "[Expression] Invalid type float"},
    {"argument type",
     R"x(<expression title="E" type="int" evaluate="1"><v type="float"/></expression>)x",
     "[Expression] Invalid type float"},
    {"unknown parameter",
     R"x(<expression title="E" type="double" evaluate="x" x="normVal(NOPE)"/>)x",
     "[Expression] Unknown parameter in attributenormVal(NOPE)"},
    {"attribute twice", R"x(<expression title="E" type="int" evaluate="x" x="1" x="2"/>)x",
     "attribute x is defined several times"},
    {"argument and attribute",
     R"x(<expression title="E" type="int" evaluate="x" x="1"><x/></expression>)x",
     "Argument x is already defined. Remove it from the standard value attributes"},
    {"data expected",
     R"x(<expression title="E" type="string" evaluate="${n}" n="dataVal(CUTOFF)"/>)x",
     "[Expression] Parameter CUTOFF has been defined as a data but is not actually a data."},
    {"data refused", R"x(<expression title="E" type="double" evaluate="n" n="normVal(NAME)"/>)x",
     "[Expression] Parameter NAME has been not defined as a data but is actually a data."},
    {"missing expression",
     R"x(<expression title="E" type="double" evaluate="a" a="exprVal(Nobody)"/>)x",
     "[Expression] Expression Nobody not found"},
    {"not an expression",
     R"x(<recorder title="R"/><expression title="E" type="double" evaluate="a" a="exprVal(R)"/>)x",
     "[Expression] ISmartComponentListener R is not an expression"},
    {"no source",
     R"x(<expression title="E" type="double" evaluate="a"><a src="Nobody" signal="X"/></expression>)x",
     "[Expression] no component nor action found under the name Nobody"},
    {"silent source",
     R"x(<mute title="M"/><expression title="E" type="double" evaluate="a"><a src="M" signal="X"/></expression>)x",
     "[Expression] Action  M does not send signals"},
    {"unknown signal",
     R"x(<expression title="E" type="double" evaluate="a"><a src="In" signal="NoSuchSignal"/></expression>)x",
     "[Expression] Cannot connect signal NoSuchSignal from source In"},
    {"unknown slot",
     R"x(<expression title="E" type="double" evaluate="1" slot="NoSuchSlot" dest="Out"/>)x",
     "Cannot connect expression (E) to slot NoSuchSlot for component (Out)"},
    {"cycle", R"x(<expression title="A" type="double" evaluate="b + 1" b="exprVal(B)"/>
                 <expression title="B" type="double" evaluate="a + 1" a="exprVal(A)"/>)x",
     "[Expression] Cycle between expressions: A, B"},
    {"cycle of three", R"x(<expression title="C" type="double" evaluate="a" a="exprVal(A)"/>
                 <expression title="A" type="double" evaluate="b" b="exprVal(B)"/>
                 <expression title="B" type="double" evaluate="c" c="exprVal(C)"/>)x",
     "[Expression] Cycle between expressions: A, B, C"},
    {"self", R"x(<expression title="A" type="double" evaluate="a" a="exprVal(A)"/>)x",
     "[Expression] Cycle between expressions: A"},
};

class ExpressionErrorTest : public ExpressionTest,
                            public ::testing::WithParamInterface<ExpressionErrorCase>
{
};

TEST_P(ExpressionErrorTest, ConfigurationErrorsFailTheBuild)
{
    // Both labels are present for all rows because some of them need an existing component with a
    // wrong signal or slot name: "In" as a source and "Out" as a destination.
    EXPECT_FALSE(Build(R"x(<label title="In" x="0" y="0" w="100" h="20"/>
                          <label title="Out" x="0" y="20" w="100" h="20"/>)x",
                       GetParam().mActions));
    EXPECT_EQ(Error(), GetParam().mExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpressionErrorTest, ::testing::ValuesIn(kExpressionErrorCases));

// "v +" lacks its right operand. The build still succeeds, because the formula is judged when it
// is evaluated and not when the XML is read.
TEST_F(ExpressionTest, AFailedEvaluationIsLoggedAndEmitsNothing)
{
    ASSERT_TRUE(Build("", R"x(<recorder title="R"/>
        <expression title="E" type="double" evaluate="v +" slot="Double" dest="R">
          <v type="double" src="R" signal="SendDouble"/>
        </expression>)x"))
        << Error();
    EXPECT_EQ(Recorded().Take(), Strings{});
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error,
                              "[Expression]EFailed to evaluate expression v +. Error returned: "))
        << mLog.Dump();
    EXPECT_TRUE(mLog.Contains("in expression:")) << "the evaluator's message follows";
    Recorded().mSendDouble(1.0);
    EXPECT_EQ(Recorded().Take(), Strings{});
    // One failure comes from the evaluation after loading and one from the signal. The signal must
    // carry something other than 0, the value v starts with, or there would be no second
    // evaluation.
    EXPECT_EQ(Failures("E"), 2u);
}

TEST_F(ExpressionTest, RefusedTextsLeaveTheOutputsAsTheyWere)
{
    std::string huge = "1";
    // The text grows by two characters from a length of 1 and stops at 102401, the first odd
    // length not below 102400.
    while (huge.size() < 100 * 1024)
    {
        huge += "+1";
    }
    // The dangling operator makes the text invalid at its very end, so the evaluator has to get
    // through some 50000 additions before it can refuse it.
    huge += "+";
    // The texts cover unclosed brackets, two operands without an operator, a stray closing
    // bracket, an unfinished call, a variable w that is defined nowhere, and a very long formula.
    for (const std::string& text : {std::string("(("), std::string("v v"), std::string("v )"),
                                    std::string("count("), std::string("v + w"), huge})
    {
        // Cuts the label of a failure to 20 characters; the long text would otherwise flood the
        // report.
        SCOPED_TRACE(text.substr(0, 20));
        ASSERT_TRUE(
            Build(R"x(<label title="Out" x="0" y="0" w="100" h="20"/>)x",
                  R"x(<recorder title="R"/><expression title="E" type="double" evaluate=")x" +
                      text + R"x(" slot="Double" dest="R">
              <v type="double" src="R" signal="SendDouble"/>
            </expression>
            <expression title="S" type="string" evaluate="${e}" e="exprVal(E)"
                        slot="SetText" dest="Out"/>)x"))
            << Error();
        // S has no value of E yet: its reference stays as written.
        EXPECT_EQ(LabelText("Out"), "${e}");
        Recorded().mSendDouble(2.0);
        EXPECT_EQ(Recorded().Take(), Strings{});
        // E failed again, so it passed nothing to S and the label keeps its text.
        EXPECT_EQ(LabelText("Out"), "${e}");
        // At least one rather than an exact number, since the log is not cleared between the texts
        // and failures of earlier rounds are still in it.
        EXPECT_GE(Failures("E"), 1u);
    }
}

TEST_F(ExpressionTest, VariablesNamedLikeOperatorsNeverCrash)
{
    for (const char* name : {"m", "M", "or", "and", "eq", "lt", "count"})
    {
        SCOPED_TRACE(name);
        // The exact count below needs a log that holds this name's failures alone.
        mLog.Clear();
        // For "m" this gives evaluate="m + m" with the attribute m="2", so a name read as a
        // variable yields 2 + 2 = 4.
        ASSERT_TRUE(Build("", std::string(R"x(<recorder title="R"/><expression title="E"
            type="double" evaluate=")x") +
                                  name + " + " + name + R"x(" slot="Double" dest="R" )x" + name +
                                  R"x(="2"/>)x"))
            << Error();
        const Strings seen = Recorded().Take();
        // Either the evaluator reads the name as a variable, or it refuses the text.
        if (seen.empty())
        {
            // The variable is a constant and nothing feeds E, so the formula is evaluated once,
            // after loading, and can fail just once.
            EXPECT_EQ(Failures("E"), 1u) << mLog.Dump();
        }
        else
        {
            EXPECT_EQ(seen, Strings{"d4.000000"});
        }
    }
}

TEST_F(ExpressionTest, ResultsWithoutAnIntAreNeverConvertedToOne)
{
    ASSERT_TRUE(Build("", R"x(<recorder title="R"/>
        <expression title="I" type="int" evaluate="v * 1000000000" slot="Int" dest="R">
          <v type="double" src="R" signal="SendDouble" default="1"/>
        </expression>
        <expression title="J" type="double" evaluate="i" i="exprVal(I)" slot="Double" dest="R"/>
        <expression title="K" type="bool" evaluate="v - v + w" slot="Int" dest="R">
          <v type="double" src="R" signal="SendDouble" default="1"/>
          <w type="double" default="3"/>
        </expression>
        <expression title="L" type="double" evaluate="k" k="exprVal(K)" slot="Double" dest="R"/>
        )x"))
        << Error();
    Recorded().Take();
    // Three billion is beyond int: logged, nothing emitted, J keeps its value.
    Recorded().mSendDouble(3.0);
    Strings seen = Recorded().Take();
    EXPECT_EQ(seen, Strings{"1"}) << "only K (bool) emits";
    EXPECT_EQ(Failures("I"), 1u);
    // The value from loading: a failed evaluation hands nothing on, not even a limited or partial
    // number.
    EXPECT_EQ(Named("J").GetValues().GetNumbers().at("i"), 1000000000.0);
    EXPECT_NE(mLog.Dump().find("is not a number in the int range"), std::string::npos);
    // A bool passes its own result on: 1, not 3.
    EXPECT_EQ(Named("L").GetValues().GetNumbers().at("k"), 1.0);

    // The same check below the range: -3000000000 is less than -2147483648. K emits its 1 again
    // although the result is unchanged, while L, which already holds 1, stays silent.
    Recorded().mSendDouble(-3.0);
    EXPECT_EQ(Recorded().Take(), Strings{"1"});
    EXPECT_EQ(Failures("I"), 2u);
}

// With v at 1 both quotients are infinite, and infinity minus infinity is not a number. Converting
// that to int is undefined in C++, so it has to be caught before the conversion.
TEST_F(ExpressionTest, ANotANumberResultOfAnIntExpressionIsLogged)
{
    ASSERT_TRUE(Build("", R"x(<recorder title="R"/>
        <expression title="I" type="int" evaluate="(v / 0) - (v / 0)" slot="Int" dest="R">
          <v type="double" src="R" signal="SendDouble" default="1"/>
        </expression>)x"))
        << Error();
    EXPECT_EQ(Recorded().Take(), Strings{});
    EXPECT_EQ(Failures("I"), 1u) << mLog.Dump();
}

TEST_F(ExpressionTest, LongChainsAreCutAfterThirtyTwoLevels)
{
    std::string actions = R"x(<recorder title="R"/>
        <expression title="E00" type="int" evaluate="v"><v src="R" signal="SendInt"/></expression>)x";
    // Adds E01 to E39, each giving its predecessor's result plus 1, which makes a chain of 40 with
    // E00.
    for (int i = 1; i < 40; ++i)
    {
        // Two digits keep the order of the names equal to the order of the chain: "E2" would sort
        // after "E10", while "E02" sorts before it. Expressions are evaluated in name order once
        // the GUI is loaded.
        const auto name = [](int n)
        { return std::string(n < 10 ? "E0" : "E") + std::to_string(n); };
        actions += R"x(<expression title=")x" + name(i) +
                   R"x(" type="int" evaluate="v + 1" v="exprVal()x" + name(i - 1) + R"x()"/>)x";
    }
    ASSERT_TRUE(Build("", actions)) << Error();
    // E00 starts at 0, so expression number n gives n after loading and E39 holds the 38 of E38.
    EXPECT_EQ(Named("E39").GetValues().GetNumbers().at("v"), 38.0) << "loaded level by level";

    Recorded().mSendInt(100);
    // E00 evaluates on level 1, E31 on level 32: it passes 131 to E32, which stops.
    EXPECT_EQ(Named("E31").GetValues().GetNumbers().at("v"), 130.0);
    // E32 has stored the new value but has not computed with it: the limit stops the evaluation,
    // not the storing.
    EXPECT_EQ(Named("E32").GetValues().GetNumbers().at("v"), 131.0);
    // Still the 32 that E32 gave when the GUI was loaded, proof that nothing went beyond E32 this
    // time.
    EXPECT_EQ(Named("E33").GetValues().GetNumbers().at("v"), 32.0);
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error,
                              "[Expression] E32: chain of expressions deeper than 32 levels"))
        << mLog.Dump();
}

// B takes A's "Result" signal and writes back into A's variable x through the slot "SetDouble_x".
// The check for cycles looks at exprVal references and lets this pass, so something else must end
// the loop.
TEST_F(ExpressionTest, ExpressionsFeedingEachOtherThroughSignalsStop)
{
    // Not a reference cycle: each result reaches the other through a connection.
    ASSERT_TRUE(Build("", R"x(<recorder title="R"/>
        <expression title="A" type="double" evaluate="x + 1" evaluate-on-change="true">
          <x type="double" src="R" signal="SendDouble"/>
        </expression>
        <expression title="B" type="double" evaluate="y + 1" slot="SetDouble_x" dest="A">
          <y type="double" src="A" signal="Result"/>
        </expression>)x"))
        << Error();
    // A gives 1001, B 1002, A then 1003 and so on. The value is new on each pass, so the stop for
    // unchanged values does not help and the limit of 32 levels ends it.
    Recorded().mSendDouble(1000.0);
    EXPECT_TRUE(mLog.Contains("chain of expressions deeper than 32 levels")) << mLog.Dump();
}
} // namespace
} // namespace Kestavo::UiActionsTest
