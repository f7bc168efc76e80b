/*
 * Checks how the parameter attributes of a widget's XML node are read into ParamAttributes and
 * then applied to a widget. The fixture registers a few named parameters and routes name lookups
 * to them. Most tests parse a snippet, read it and compare the resulting ids, titles and tooltip
 * settings, or the start of the error text. The last test goes on to bind a real widget and to
 * register it with a tooltip manager. Constants and switches set on mShared stay in force for the
 * rest of a test, so the order of its steps matters.
 */
#include "DeclarativeUI/components/ParamAttributes.h"

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "TestParamTooltipManager.h"
#include "TestParameterController.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;
using Kestavo::TestSupport::TestParameterControllerGenerator;
using Kestavo::TestSupport::TestParamTooltipManager;

namespace
{
// A minimal widget that is both component and parameter view, as applying the attributes needs
// both sides.
class BoundWidget : public SmartComponent, public IViewControlled
{
public:
    // SmartComponent is the first base and so is already constructed when "this" is handed to
    // IViewControlled.
    BoundWidget(IParameterControllerGenerator* generator, const std::vector<int32_t>& ids)
        : SmartComponent("Knob")
        , IViewControlled(generator, ids, this)
    {
    }

    // Empty because the tests look at the bindings, not at displayed values.
    void UpdateViewFromModel(int32_t) override {}
};

// GoogleTest creates a new fixture for each test, so constants, styles and strict mode do not leak
// from one test to the next.
class ParamAttributesTest : public ::testing::Test
{
protected:
    ParamAttributesTest()
    {
        mGenerator.AddParameter(11, "Osc1_Level");
        mGenerator.AddParameter(12, "Osc2_Level");
        mGenerator.AddParameter(13, "Osc3_Level");
        mGenerator.AddParameter(20, "Cutoff");
        mGenerator.AddParameter(21, "Resonance");
        mShared.SetSyntaxVersion(2);
        mShared.SetParameterControllerGenerator(&mGenerator);
        mShared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                 { return mGenerator.Lookup(name); });
    }

    // The returned node belongs to its document, which is therefore kept until the fixture ends.
    // The documents are held by pointer, so a growing vector does not move them and earlier nodes
    // stay valid.
    const XmlNode* Parse(const std::string& xml)
    {
        mDocuments.push_back(ParseXmlString(xml));
        return mDocuments.back()->mFirstNode;
    }

    // Uses "k" as the component's name, which is why the expected errors say "Component k".
    ParamAttributes Read(const std::string& xml)
    {
        return ReadParamAttributes(Parse(xml), "k", mShared, "param");
    }

    // Returns an empty text if nothing was thrown, so a starts_with check on a message fails when
    // the declaration is wrongly accepted.
    std::string ReadError(const std::string& xml)
    {
        try
        {
            Read(xml);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    // Declared first, so JUCE is running before the other members are made and shuts down after
    // they are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestParameterControllerGenerator mGenerator;
    SShared mShared;
    std::vector<std::unique_ptr<XmlDocument>> mDocuments;
};

// Each index from min to max is put into PARAM_IDX and the template is expanded again: 1, 2 and 3
// give Osc1_Level to Osc3_Level, hence ids 11, 12 and 13. The maximum " 3x" counts as 3, as the
// leading blank and the trailing text are ignored.
TEST_F(ParamAttributesTest, MultiParamExpandsTheTemplate)
{
    mShared.AddStringConstant("PARAM_IDX", "0", false);
    const ParamAttributes read = Read(
        R"(<knob multi-param="Osc${PARAM_IDX}_Level" param-idx-min="1" param-idx-max=" 3x"/>)");
    EXPECT_EQ(read.mIds, (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(read.mTitles, (std::vector<std::string>{"Osc1_Level", "Osc2_Level", "Osc3_Level"}));
    EXPECT_EQ(read.mMainParamId, 11) << "without param: the first id";
    EXPECT_EQ(read.mGenerator, &mGenerator);
    // The constant keeps the last index after the read instead of going back to "0".
    EXPECT_EQ(mShared.GetStringConstants().at("PARAM_IDX"), "3");
    EXPECT_EQ(mShared.GetDoubleConstants().at("PARAM_MIN"), 1.0);
    EXPECT_EQ(mShared.GetDoubleConstants().at("PARAM_MAX"), 3.0);

    // A minimum above the maximum gives an empty list, not an error.
    EXPECT_TRUE(Read(R"(<knob multi-param="Osc${PARAM_IDX}_Level" param-idx-min="3"
                              param-idx-max="1"/>)")
                    .mIds.empty());
}

// The first cases must run before PARAM_IDX is defined, since its absence is what the third one
// tests.
TEST_F(ParamAttributesTest, MultiParamFailures)
{
    const std::pair<std::string, std::string> withoutConstant[] = {
        {R"(<knob multi-param="X" param-idx-max="1"/>)",
         "Attribute (param-idx-min) required not defined"},
        {R"(<knob multi-param="X" param-idx-min="1"/>)",
         "Attribute (param-idx-max) required not defined"},
        {R"(<knob multi-param="X" param-idx-min="1" param-idx-max="2"/>)",
         "PARAM_IDX need to be defined as string when using multi-param"},
    };
    for (const auto& [xml, message] : withoutConstant)
    {
        EXPECT_TRUE(ReadError(xml).starts_with(message)) << ReadError(xml);
    }
    mShared.AddStringConstant("PARAM_IDX", "0", false);
    mGenerator.mCalls.clear();
    // The widest range an int32_t allows: max - min is 4294967295, which itself does not fit in 32
    // bits, so the size check must not overflow.
    const std::string tooLarge =
        ReadError(R"(<knob multi-param="Osc${PARAM_IDX}" param-idx-min="-2147483648"
                          param-idx-max="2147483647"/>)");
    EXPECT_TRUE(tooLarge.starts_with("Component k : multi-param range too large")) << tooLarge;
    // An unchanged "0" shows that the range was refused before the first expansion.
    EXPECT_EQ(mShared.GetStringConstants().at("PARAM_IDX"), "0") << "no index was tried";
    // The limit is 4096 indices: 1 to 4097 is one too many, while 1 to 4096 is accepted below.
    EXPECT_TRUE(ReadError(R"(<knob multi-param="Osc${PARAM_IDX}" param-idx-min="1"
                                   param-idx-max="4097"/>)")
                    .starts_with("Component k : multi-param range too large"));
    EXPECT_EQ(Read(R"(<knob multi-param="1${PARAM_IDX}" param-idx-min="1"
                            param-idx-max="4096"/>)")
                  .mIds.size(),
              4096u);
}

// A text that is not a known name is read as a number, with leading blanks and trailing text
// ignored, so " -7abc" gives -7. The id is -1 for a text without a number, for one too large for
// an int32_t and for a missing attribute.
TEST_F(ParamAttributesTest, ParameterNamesAndNumbers)
{
    EXPECT_EQ(Read(R"(<knob param="Cutoff"/>)").mMainParamId, 20);
    EXPECT_EQ(Read(R"(<knob param="Cutoff"/>)").mMainParamName, "Cutoff");
    EXPECT_EQ(Read(R"(<knob param="42"/>)").mMainParamId, 42);
    EXPECT_EQ(Read(R"(<knob param=" -7abc"/>)").mMainParamId, -7);
    EXPECT_EQ(Read(R"(<knob param="abc"/>)").mMainParamId, -1);
    EXPECT_EQ(Read(R"(<knob param="99999999999"/>)").mMainParamId, -1);
    EXPECT_EQ(Read(R"(<knob/>)").mMainParamId, -1);
    EXPECT_TRUE(Read(R"(<knob param="Cutoff" internal="2"/>)").mMainParamInternal);
    // Strict mode turns the fallback to numbers into an error; known names still work. It comes
    // last because it would make the numeric cases above fail.
    mShared.SetStrictParamIds(true);
    EXPECT_TRUE(ReadError(R"(<knob param="42"/>)").starts_with("Param id not found 42"));
    EXPECT_EQ(Read(R"(<knob param="Cutoff"/>)").mMainParamId, 20);
}

// Children are collected in document order, whether they stand directly in the node or inside a
// params element. Titles belong to ids by position, so the list may end early: here the third id
// has none. A title after an untitled child would land at the wrong position, which is why that is
// refused.
TEST_F(ParamAttributesTest, MultipleParamsChildren)
{
    const ParamAttributes read = Read(R"(<knob><multiple_params param="Cutoff" title="A"/>
        <params><multiple_params param="Resonance" title="B"/></params>
        <multiple_params param="Osc1_Level"/></knob>)");
    EXPECT_EQ(read.mIds, (std::vector<int32_t>{20, 21, 11}));
    EXPECT_EQ(read.mTitles, (std::vector<std::string>{"A", "B"}));

    EXPECT_TRUE(ReadError(R"(<knob><multiple_params param="Cutoff"/>
                                   <multiple_params param="Resonance" title="B"/></knob>)")
                    .starts_with("Component k : You cannot add multiple_params with a title "
                                 "after multiple_params without title."));
    EXPECT_TRUE(ReadError(R"(<knob><multiple_params param="Cutoff" title="A"/>
                                   <multiple_params param="Resonance" title="A"/></knob>)")
                    .starts_with("Component k : There are multiple_params nodes sharing the same "
                                 "title, this seems to be a typo."));
    EXPECT_TRUE(ReadError(R"(<knob><multiple_params title="A"/></knob>)")
                    .starts_with("Attribute (param) required not defined"));

    const XmlNode* style = Parse(R"(<style><multiple_params param="Cutoff" title="A"/></style>)");
    mShared.AddPredefinedStyle("S", style);
    // The same title in the style and in the node is no duplicate: the node's entry replaces the
    // style's, leaving Resonance (21) without Cutoff (20).
    const ParamAttributes styled =
        Read(R"(<knob predefined-style="S"><multiple_params param="Resonance" title="A"/></knob>)");
    EXPECT_EQ(styled.mIds, (std::vector<int32_t>{21}));
    EXPECT_EQ(styled.mTitles, (std::vector<std::string>{"A"}));
}

// The popup setting has three states, so that "not given" can be told apart from an explicit 0 or
// 1.
TEST_F(ParamAttributesTest, TooltipSettings)
{
    const ParamAttributes defaults = Read("<knob/>");
    EXPECT_TRUE(defaults.mTooltip);
    EXPECT_EQ(defaults.mTooltipPopup, ParamAttributes::kTooltipPopupUnset);
    EXPECT_TRUE(defaults.mTooltipDescription);
    const ParamAttributes set =
        Read(R"(<knob param-tooltip="0" param-tooltip-popup="1" param-tooltip-desc="false"/>)");
    EXPECT_FALSE(set.mTooltip);
    EXPECT_EQ(set.mTooltipPopup, 1);
    EXPECT_FALSE(set.mTooltipDescription);
}

// The widget starts out bound to 20 and with a blue tooltip, so the test can tell replaced values
// from ones that were left alone.
TEST_F(ParamAttributesTest, ApplyRebindsTheViewAndSetsTheTooltip)
{
    BoundWidget widget(&mGenerator, {20});
    widget.SetTooltipColour(juce::Colour(0xff0000ffu));
    const XmlNode* node = Parse(R"(<knob macro-param-id="Resonance" param-tooltip-name="Level">
        <multiple_params param="Osc1_Level"/><multiple_params param="Osc2_Level"/></knob>)");
    const ParamAttributes read = ReadParamAttributes(node, "Knob", mShared, "param");
    ApplyParamAttributes(node, "Knob", mShared, read, widget, true);
    // Two entries, not three: the old binding to 20 is gone, and the macro parameter is held apart
    // from the entries.
    ASSERT_EQ(widget.GetEntryCount(), 2u);
    EXPECT_EQ(widget.GetEntry(0).mParamId, 11);
    EXPECT_EQ(widget.GetEntry(1).mParamId, 12);
    ASSERT_NE(widget.GetMacroController(), nullptr);
    EXPECT_EQ(widget.GetMacroController()->GetParamId(), 21);
    EXPECT_EQ(widget.GetTooltipName(), "Level");
    EXPECT_EQ(widget.GetTooltipColour(), juce::Colour(0x00FFFFFFu))
        << "no colour given: transparent white, whatever was there";

    TestParamTooltipManager manager;
    // A copy, because the unchanged settings are needed again for the last call.
    ParamAttributes attributes = read;
    attributes.mTooltipPopup = 1;
    attributes.mTooltipDescription = false;
    // The widget is passed twice, once as the component to watch and once as the parameter view
    // behind it.
    RegisterParamTooltip(&widget, widget, &manager, attributes);
    EXPECT_EQ(manager.FindView(&widget), &widget);
    EXPECT_TRUE(widget.IsTooltipAsPopup());
    EXPECT_FALSE(widget.IsTooltipWithDescription());
    EXPECT_EQ(widget.GetListeners().count(&manager), 1u);

    BoundWidget other(&mGenerator, {20});
    attributes.mTooltip = false;
    RegisterParamTooltip(&other, other, &manager, attributes);
    EXPECT_EQ(manager.FindView(&other), nullptr);
    // Tooltips are on in these settings, so the call gets as far as the missing manager; it passes
    // by returning normally.
    RegisterParamTooltip(&other, other, nullptr, read);
}
} // namespace
