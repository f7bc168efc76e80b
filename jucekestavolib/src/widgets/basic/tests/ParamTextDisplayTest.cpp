#include "widgets/basic/ParamTextDisplay.h"

#include "ButtonTestSupport.h"
#include "XmlDocument.h"
#include "xml_tools.h"

#include <gtest/gtest.h>
#include <memory>

// The parameter readout built from inline GUI XML through the real builder on the test model.

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::ParamTextDisplay;

namespace
{
class ParamTextDisplayTest : public ButtonFixture
{
protected:
    ParamTextDisplay& BuildText(const std::string& param)
    {
        return Build<ParamTextDisplay>(
            R"(<paramtext title="T" x="0" y="0" w="80" h="20" param=")" + param + "\"/>", "T");
    }
};
} // namespace

TEST_F(ParamTextDisplayTest, ANumberShowsItsFormattedValueAndFollowsIt)
{
    TestSupport::TestParameter& cutoff = mParameters.AddParameter(8, "Cutoff");
    cutoff.mValueText = "440 Hz";
    ParamTextDisplay& display = BuildText("Cutoff");
    EXPECT_EQ(display.GetText(), "440 Hz") << "shown from the creation on";
    cutoff.mValueText = "1.2 kHz";
    display.UpdateViewFromModel(8);
    EXPECT_EQ(display.GetText(), "1.2 kHz");
}

TEST_F(ParamTextDisplayTest, LookAttributesKeepTheParametersText)
{
    TestSupport::TestParameter& size = mParameters.AddParameter(8, "Size");
    size.mValueText = "100%";
    const std::unique_ptr<XmlDocument> style = ParseXmlString(
        R"(<predefined-style title="Readout" text-color="#FFE0A040" fontsize="20"/>)");
    mBuilder.GetShared().AddPredefinedStyle("Readout", style->mFirstNode);
    // Each look attribute the builder's pass reads after the readout was made.
    const char* const looks[] = {R"(predefined-style="Readout")", R"(fontsize="26")",
                                 R"(text-color="#FFFFFFFF")", R"(font="Inter-Medium.otf")",
                                 R"(predefined-style="Readout" fontsize="26" text-justify="l")"};
    int n = 0;
    for (const char* look : looks)
    {
        SCOPED_TRACE(look);
        const std::string title = "T" + std::to_string(n++);
        ParamTextDisplay& display = Build<ParamTextDisplay>(
            "<paramtext title=\"" + title + R"(" x="0" y="0" w="80" h="20" param="Size" )" + look +
                "/>",
            title);
        EXPECT_EQ(display.GetText(), "100%");
    }
}

TEST_F(ParamTextDisplayTest, ADataParameterShowsItsText)
{
    TestSupport::TestParameter& name = mParameters.AddParameter(9, "PatchName");
    name.mDataLength = 8;
    name.mData = {'P', 'a', 'd', 0, 0, 0, 0, 0};
    name.mValueText = "not this";
    ParamTextDisplay& display = BuildText("PatchName");
    EXPECT_EQ(display.GetText(), "Pad");
    display.SetValueFromString(9, "Strings", true);
    EXPECT_EQ(display.GetText(), "Strings") << "the controller tells the view";
}

TEST_F(ParamTextDisplayTest, WithoutParameterTheReadoutIsRefused)
{
    EXPECT_EQ(BuildError(R"(<paramtext title="T" x="0" y="0" w="80" h="20"/>)"),
              "T: Attribute (param) required not defined");
    EXPECT_EQ(mBuilder.Find("T"), nullptr);
}
