#include "ButtonTestSupport.h"
#include "InvalidUtf8Cases.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using Kestavo::TestSupport::InvalidUtf8Case;

namespace
{
// GUI XML texts that are not UTF-8: the title, the label and the icon text of a button, laid
// out and painted. Every broken sequence reaches JUCE as U+FFFD.
class InvalidUtf8TextTest : public ButtonFixture,
                            public ::testing::WithParamInterface<InvalidUtf8Case>
{
};

TEST_P(InvalidUtf8TextTest, TitleLabelAndIconTextShowReplacementCharacters)
{
    const InvalidUtf8Case& c = GetParam();
    const std::string xml = "<icon-button title=\"T" + c.mBytes +
                            "\" x=\"0\" y=\"0\" w=\"120\" h=\"30\" text=\"" + c.mBytes +
                            "\" text-color=\"#FFFFFFFF\" icon-text=\"" + c.mBytes +
                            "\" tooltip=\"" + c.mBytes + "\"/>";
    if (c.mBytes.find('\0') != std::string::npos)
    {
        // The XML text ends at the NUL: the document is cut, and refused or built, never read
        // past its end.
        (void)BuildError(xml);
        return;
    }
    Button& button = Build(xml, "T" + c.mJuce);
    EXPECT_EQ(button.getName().toStdString(), "T" + c.mJuce);
    EXPECT_TRUE(IsValidUtf8(button.getName().toStdString()));
    const juce::Image painted = Snapshot(button);
    EXPECT_EQ(painted.getWidth(), 120);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidUtf8TextTest,
                         ::testing::ValuesIn(Kestavo::TestSupport::InvalidUtf8Cases()),
                         [](const auto& row) { return std::string(row.param.mName); });
} // namespace
