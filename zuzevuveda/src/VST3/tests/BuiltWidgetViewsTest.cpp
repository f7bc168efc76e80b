// What widgets of the plug-in's builder show and tell about the instrument's real parameters:
// the parametric EQ's frequency labels, the parameter records of a bound view and of a knob,
// and a block modifier whose groups do not fit their blocks.
#include "ControllerFixture.h"
#include "EditorShots.h"
#include "GUI/JucedUIBuilder.h"
#include "TempFolder.h"
#include "VST3/ChangeSources.h"
#include "math/FloatToString.h"
#include "widgets/basic/Combobox.h"
#include "widgets/curves/ParamEQEditor.h"
#include "widgets/curves/ParamEQResponse.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::DeclarativeUI::ControlledParamInfo;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// Builds a small GUI description under mRoot against the base fixture's controller and lets a test
// reach the resulting widgets by title. A test calls Build first, checks it, and only then uses
// Find, which goes through mBuilder.
class BuiltWidgetViewsTest : public ControllerFixture
{
protected:
    // The order matters: the builder was handed pointers to mRoot and to the controller, so it
    // goes first, then the widgets bound to the controller's parameters, and last the controller
    // itself in the base class.
    void TearDown() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        ControllerFixture::TearDown();
    }

    bool Build(const std::string& components, const std::string& actions = {}, int width = 600,
               int height = 400)
    {
        // A test may call Build several times, so the previous builder and its widgets are dropped
        // first. References that Find returned before that point are dead afterwards.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mRoot.setBounds(0, 0, width, height);
        mRoot.setVisible(true);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &mRoot, 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        mBuilder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
        // The caller passes only the inner XML; the root, components and actions elements are
        // added here. The size in the file repeats the bounds given to mRoot, so the two agree.
        const std::string path = mFolder.Write(
            "views_gui.xml", R"(<root syntax_version="2"><components x="0" y="0" w=")" +
                                 std::to_string(width) + R"(" h=")" + std::to_string(height) +
                                 R"(">)" + components + "</components><actions>" + actions +
                                 "</actions></root>");
        const bool built = mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
        // Runs the message loop for 20 ms so that messages posted while building are handled
        // before the test looks at a widget. The result was taken before that and does not depend
        // on it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return built;
    }

    // Usable after a failed Build too, because Build leaves the builder in place whatever BuildUI
    // returned.
    std::string Error() const { return mBuilder != nullptr ? mBuilder->GetErrorText() : ""; }

    // Throws instead of returning null, since a gtest ASSERT cannot be used in a function that
    // returns a value. A widget that exists but has another type fails the same way, because the
    // cast then gives null.
    template <class Widget> Widget& Find(const std::string& name) const
    {
        auto* widget = dynamic_cast<Widget*>(mBuilder->FindRegisteredComponent(name));
        if (widget == nullptr)
        {
            throw std::runtime_error("no widget " + name);
        }
        return *widget;
    }

    // Declared before mBuilder and so destroyed after it: members die in reverse order, and the
    // builder holds a pointer to this root.
    SmartComponent mRoot{"Root"};
    std::unique_ptr<JucedUIBuilder> mBuilder;
    Kestavo::TestSupport::TempFolder mFolder;
};

/** The EQ on the resonator's bands without a colour: only the grid and its labels are drawn. */
std::string ParamEq(int frequencyLines)
{
    // The list has eighteen entries, and their order counts: three to begin with, then three
    // groups of four, one for each resonator band (cutoff, gain, emphasis and one more), then
    // three to end with.
    return R"(<param-eq title="T" x="0" y="0" w="501" h="121" freq-lines=")" +
           std::to_string(frequencyLines) + R"(">
         <multiple_params param="VcfCutoff"/><multiple_params param="LfoDelay"/>
         <multiple_params param="LfoRate"/>
         <multiple_params param="Resonator Cutoff 1"/><multiple_params param="Resonator Gain 1"/>
         <multiple_params param="ResEmph1"/><multiple_params param="LfoFade"/>
         <multiple_params param="Resonator Cutoff 2"/><multiple_params param="Resonator Gain 2"/>
         <multiple_params param="ResEmph2"/><multiple_params param="BassSus"/>
         <multiple_params param="Resonator Cutoff 3"/><multiple_params param="Resonator Gain 3"/>
         <multiple_params param="ResEmph3"/><multiple_params param="UpperSus"/>
         <multiple_params param="PhaserRate1"/><multiple_params param="VcfAttack"/>
         <multiple_params param="Crescendo"/>
       </param-eq>)";
}

/** The EQ's own picture, its points left out. */
juce::Image GridPicture(JuceKestavoLib::ParamEQ& eq)
{
    // paintEntireComponent draws child components as well, so a visible point could leave ink in
    // the label strip and be taken for text.
    for (size_t k = 0; k < JuceKestavoLib::ParamEQ::kBandCount; ++k)
    {
        eq.GetPoint(k).setVisible(false);
    }
    // The image starts fully transparent, which lets the test treat every pixel with a nonzero
    // alpha as drawn by the EQ.
    juce::Image picture(juce::Image::ARGB, eq.getWidth(), eq.getHeight(), true,
                        juce::SoftwareImageType());
    juce::Graphics g(picture);
    eq.paintEntireComponent(g, false);
    return picture;
}

TEST_F(BuiltWidgetViewsTest, TheEqsFrequencyLabelsStayInsideAndTheirLinesClearOfThem)
{
    ASSERT_TRUE(Build(ParamEq(3))) << Error();
    auto& eq = Find<JuceKestavoLib::ParamEQ>("T");
    const juce::Image picture = GridPicture(eq);
    KeepShot(picture, "param-eq-labels.png");
    const juce::Font font = eq.GetTextPart().GetFont();
    // First row of the label strip at the bottom edge. With a height of 121 and a font 14 high
    // this is 107, so the strip covers rows 107 to 120.
    const auto labelTop = static_cast<int>(static_cast<double>(eq.getHeight()) - font.getHeight());
    // Returns the first and last column in [left, right) with any ink in the label strip, or -1
    // and -1 if there is none. The range is clamped to the picture, and the inner loop stops at
    // the first inked pixel of a column.
    const auto inkedColumns = [&](int left, int right)
    {
        int first = -1;
        int last = -1;
        for (int x = std::max(left, 0); x < std::min(right, picture.getWidth()); ++x)
        {
            for (int y = labelTop; y < picture.getHeight(); ++y)
            {
                if (picture.getPixelAt(x, y).getAlpha() > 0)
                {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return std::make_pair(first, last);
    };
    // "12Hz" whole at the left edge: its ink spans most of its width, not the half right of 0.
    const float leftWidth = font.getStringWidthFloat("12Hz");
    const auto [leftFirst, leftLast] = inkedColumns(0, 60);
    ASSERT_GE(leftFirst, 0);
    // For a text 30 pixels wide the ink must span more than 22 columns. A label centred on x = 0
    // would show only about 15 and fail.
    EXPECT_GT(leftLast - leftFirst + 1, static_cast<int>(0.75f * leftWidth)) << leftLast;
    // "20K" whole at the right edge.
    const float rightWidth = font.getStringWidthFloat("20K");
    // The last 60 columns hold the right edge's label; the inner lines lie at a third and two
    // thirds of the logarithmic axis.
    const auto [rightFirst, rightLast] = inkedColumns(picture.getWidth() - 60, picture.getWidth());
    ASSERT_GE(rightFirst, 0);
    EXPECT_GT(rightLast - rightFirst + 1, static_cast<int>(0.75f * rightWidth)) << rightFirst;

    // Each inner label alone in its box: the dashed line of its frequency stops above it.
    const JuceKestavoLib::ParamEQResponse& response = eq.GetResponse();
    // The axis is split into three equal steps of the logarithm, so line i stands at the minimum
    // times ratio^(i/3). With a ratio of 1000 the two inner lines would be at 10 and 100 times the
    // minimum.
    const double logRatio = std::log10(static_cast<double>(response.GetAxisRatio()));
    for (int i = 1; i <= 2; ++i)
    {
        SCOPED_TRACE(i);
        const double f = response.GetConstants().mMinFrequency * std::pow(10.0, i * logRatio / 3.0);
        const double x = response.FrequencyToX(f);
        const juce::String text = JuceKestavoLib::ParamEQResponse::FormatFrequency(f);
        const auto w = static_cast<double>(font.getStringWidthFloat(text));
        // Reference picture with the label alone, in the same font, colour and box. The box must
        // match the EQ's to the pixel, including the shift of 3 to the left: with x = 167 and w =
        // 30 it covers columns 149 to 178, so the line's column 167 runs through it.
        juce::Image label(juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true,
                          juce::SoftwareImageType());
        {
            juce::Graphics g(label);
            g.setFont(font);
            g.setColour(eq.GetGridColour());
            g.drawText(text,
                       juce::Rectangle<int>(static_cast<int>(x - 3.0 - w / 2.0), labelTop,
                                            static_cast<int>(w),
                                            static_cast<int>(font.getHeight())),
                       juce::Justification::centred, false);
        }
        const int column = static_cast<int>(x);
        for (int y = labelTop; y < picture.getHeight(); ++y)
        {
            // Any trace of the line in the strip would change the alpha of this column against the
            // reference. Equality also holds where the glyphs leave the column empty.
            EXPECT_EQ(picture.getPixelAt(column, y).getAlpha(),
                      label.getPixelAt(column, y).getAlpha())
                << "row " << y;
        }
        // The line itself is still drawn above the labels.
        int dashed = 0;
        // The line is dashed, so its gaps rule out asking for ink in every row; more than 20
        // clearly visible rows are enough. Row 0 is left out of the count.
        for (int y = 1; y < labelTop; ++y)
        {
            dashed += picture.getPixelAt(column, y).getAlpha() > 25 ? 1 : 0;
        }
        EXPECT_GT(dashed, 20);
    }
}

TEST_F(BuiltWidgetViewsTest, ABoundViewDescribesItsParameterFieldByField)
{
    ASSERT_TRUE(Build(R"(<combobox title="Wave" x="0" y="0" w="160" h="24" param="LfoWave"/>
                         <combobox title="Named" x="0" y="40" w="160" h="24" param="LfoWave"
                                   param-tooltip-name="Wave shape"
                                   param-tooltip-color="#FF20C040"/>)"))
        << Error();
    // Set after the build, so the records have to show the parameter's current value and not the
    // one it had when the widget was made.
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, Id("LfoWave"), ParamValue(0.75f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    auto& wave = Find<JuceKestavoLib::Combobox>("Wave");
    const JuceKestavoLib::DeclarativeUI::IParameterController& controller = wave.GetController(-1);

    // Three records in the list before: exactly one after.
    std::vector<ControlledParamInfo> records(3);
    // The oversized vector shows that the call replaces the list's contents and does not append to
    // them.
    wave.GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mParamId, static_cast<int32_t>(Id("LfoWave")));
    EXPECT_EQ(records[0].mTitle, controller.GetModelName()) << "no title of its own";
    EXPECT_EQ(records[0].mValueText, controller.GetValueText());
    EXPECT_EQ(records[0].mValueText, "Square");
    // 16777215 is 0x00FFFFFF, white with an alpha of zero, which marks a record without a colour.
    EXPECT_EQ(records[0].mColour.getARGB(), 16777215u) << "no colour";
    EXPECT_EQ(records[0].mFlags, 0);
    EXPECT_EQ(records[0].mValueString, "0.750000");
    EXPECT_EQ(records[0].mName, controller.GetName());

    // The same vector still holds the value record, so the empty mValueString and mName below also
    // show that nothing is carried over from it.
    wave.GetControlledParamsDescription(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mParamId, -1) << "the view's fixed index";
    EXPECT_EQ(records[0].mTitle, controller.GetModelName());
    EXPECT_EQ(records[0].mValueText, controller.GetDescription());
    EXPECT_EQ(records[0].mColour.getARGB(), 16777215u);
    EXPECT_EQ(records[0].mFlags, 0);
    EXPECT_TRUE(records[0].mValueString.empty());
    EXPECT_TRUE(records[0].mName.empty());

    // A title of its own names both lists; a colour of its own colours the value records only.
    auto& named = Find<JuceKestavoLib::Combobox>("Named");
    named.GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mTitle, "Wave shape");
    EXPECT_EQ(records[0].mColour.getARGB(), 0xFF20C040u);
    named.GetControlledParamsDescription(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mTitle, "Wave shape");
    // The green from the value record just before must be gone again.
    EXPECT_EQ(records[0].mColour.getARGB(), 16777215u);
}

TEST_F(BuiltWidgetViewsTest, AKnobsRecordsStartFromTheViewsAndCarryItsOwnText)
{
    // All three knobs share one parameter, so any difference between their records comes from
    // their own attributes.
    ASSERT_TRUE(Build(R"(<softknob title="Plain" x="0" y="0" w="60" h="60" param="VcfCutoff"/>
                         <softknob title="Texted" x="70" y="0" w="60" h="60" param="VcfCutoff"
                                   show-standard-tooltip="Cutoff at @"/>
                         <softknob title="Silent" x="140" y="0" w="60" h="60" param="VcfCutoff"
                                   slider-tooltip="0"/>)"))
        << Error();
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"), ParamValue(0.5f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    auto& plain = Find<JuceKestavoLib::SoftKnob>("Plain");
    std::vector<ControlledParamInfo> records(2);
    plain.GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 1u);
    // A copy, because the calls below overwrite the vector and the other knobs are compared with
    // this record.
    const ControlledParamInfo base = records[0];
    EXPECT_EQ(base.mParamId, static_cast<int32_t>(Id("VcfCutoff")));
    EXPECT_EQ(base.mTitle, plain.GetController(-1).GetModelName());
    EXPECT_EQ(base.mValueText, plain.GetController(-1).GetValueText());
    EXPECT_EQ(base.mValueString, "0.500000");
    EXPECT_EQ(base.mColour.getARGB(), 16777215u);

    Find<JuceKestavoLib::SoftKnob>("Texted").GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 1u);
    // The @ in the knob's text is replaced by the value text, while mValueString stays the plain
    // number.
    EXPECT_EQ(records[0].mValueText, "Cutoff at " + base.mValueText);
    EXPECT_EQ(records[0].mValueString, base.mValueString);

    Find<JuceKestavoLib::SoftKnob>("Silent").GetControlledParamsInfo(records);
    // The vector still held the previous knob's record, so a knob with its tooltip off must clear
    // the list, not merely add nothing.
    EXPECT_TRUE(records.empty());
}

TEST_F(BuiltWidgetViewsTest, ABlockModifierGroupThatReachesPastItsBlockIsRefused)
{
    // Blocks of the phaser's first two parameters; the second group starts at the instrument's
    // last host parameter, so its block would bind an id that names no parameter.
    ASSERT_TRUE(Build({})) << Error();
    // Climbs from a known parameter to the end of the unbroken run of ids. The empty Build above
    // is needed because ParameterExists is asked of the builder.
    auto last = static_cast<uint32_t>(Id("PhaserRate1"));
    while (mBuilder->ParameterExists(last + 1))
    {
        ++last;
    }
    // Kept as a string of its own, since the next Build destroys this builder.
    const std::string lastName = mBuilder->CreateParameterController(last)->GetName();
    // The text stops inside the second group's attribute, so that each case below only adds a
    // parameter name and the closing tags.
    const std::string modifier =
        R"(<param_block_modifier title="M" block-start-param="PhaserRate${BLOCK_IDX}"
               block-size="2" max-block="2"><group first-param-block-1="PhaserRate1"/>
             <group first-param-block-1=")";
    // The counterpart that must succeed: it differs from the refused one only in the second
    // group's name, so the refusal cannot come from the rest of the modifier.
    ASSERT_TRUE(Build({}, modifier + R"(PhaserRate2"/></param_block_modifier>)")) << Error();
    EXPECT_FALSE(Build({}, modifier + lastName + R"("/></param_block_modifier>)"));
    // Groups are counted from 1 in the message. If last were 300, the block of two would need 300
    // and 301, and 301 does not exist.
    EXPECT_NE(Error().find("M: group 2 reaches past its block: its series 1 needs 2 parameters "
                           "from " +
                           std::to_string(last) + " and there is no parameter " +
                           std::to_string(last + 1)),
              std::string::npos)
        << Error();
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
