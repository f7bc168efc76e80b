/*
 * Checks three stages of ReferencePosition: parsing alignment texts to codes, reading XML
 * attributes under current and old names, and computing a component's place inside its parent. The
 * placement test follows the order of a real use: set the reference names, resolve them against
 * the parent, then call InitRefPosition. Error messages are compared without their throw site, so
 * the tests do not depend on source positions.
 */
#include "DeclarativeUI/ReferencePosition.h"

#include "CException.h"
#include "DeclarativeUI/BasicShared.h"
#include "LogCapture.h"
#include "SmartComponentTestSupport.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SmartTest;
using Kestavo::JuceKestavoLib::DeclarativeUI::BasicShared;
using Kestavo::JuceKestavoLib::DeclarativeUI::ReferencePosition;

namespace
{
struct AlignmentCase
{
    const char* mText;
    int32_t mCode; // -1: refused
};

// The expected codes add up from two parts: BO is 3 and LO is 8, so "BOLO" is 11. C adds 0, which
// is why "TIC" equals "TI".
const AlignmentCase kAlignmentCases[] = {
    {"0", 128},  {"C", 0},   {"TO", 1},  {"TI", 2},  {"BO", 3},    {"B-", 4},
    {"LO", 8},   {"LI", 16}, {"RI", 24}, {"RO", 32}, {"BOLO", 11}, {"TIC", 2},
    {"CRO", 32}, {"", -1},   {"T", -1},  {"X1", -1}, {"TOB", -1},  {"TOXY", -1},
};

// The last "(" is searched, so parentheses earlier in a message survive. A text without one comes
// back whole.
std::string Without(const std::string& text)
{
    // The message without the "(file:line)" of the throw site.
    return text.substr(0, text.rfind('('));
}
} // namespace

TEST(ReferencePositionTest, AlignmentTexts)
{
    for (const AlignmentCase& row : kAlignmentCases)
    {
        if (row.mCode >= 0)
        {
            EXPECT_EQ(ReferencePosition::ParseAlignment(row.mText), row.mCode) << row.mText;
        }
        else
        {
            EXPECT_THROW(ReferencePosition::ParseAlignment(row.mText), CException) << row.mText;
        }
    }
    // The table already proves that "X1" throws; this pins the wording.
    try
    {
        ReferencePosition::ParseAlignment("X1");
    }
    catch (const CException& error)
    {
        EXPECT_EQ(Without(error.what()), "bad alignment syntax for reference position: \"X1\"");
    }
}

TEST(ReferencePositionTest, LegacyNamesAreReadWithAWarningAndAlignmentExcludesCoordinates)
{
    TestSupport::LogCapture capture;
    BasicShared shared;
    // One old name and one current name are mixed, since both must be accepted in the same
    // element.
    auto document = ParseXmlString(
        R"(<c custom-comp-x="12" rf-y="7" padding-around-comp="3" change-comp-pos="0"/>)");
    ReferencePosition position;
    position.ReadAttributes(document->mFirstNode, nullptr, "P", shared);
    EXPECT_FLOAT_EQ(position.mX, 12.0f);
    EXPECT_FLOAT_EQ(position.mY, 7.0f);
    EXPECT_FALSE(position.mChangeCompPos);
    EXPECT_EQ(position.mAlignment, ReferencePosition::kNoAlignment);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning,
                                 "Old xml parameter used for component P: replace custom-comp-x "
                                 "by rf-x"));

    auto conflicting = ParseXmlString(R"(<c rf-x="1" custom-comp-placement="TO"/>)");
    ReferencePosition other;
    try
    {
        other.ReadAttributes(conflicting->mFirstNode, nullptr, "P", shared);
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(Without(error.what()), "P : rf-alignment is not compatible with rf-{x|y}[-rel]");
    }

    // The relative x ends up in the whole-number padding, 2.5 giving 3.
    auto relative = ParseXmlString(R"(<c custom-comp-x-rel="2.5" rf-padding-alignment="0/0"/>)");
    ReferencePosition third;
    third.ReadAttributes(relative->mFirstNode, nullptr, "P", shared);
    EXPECT_EQ(third.mPaddingX, 3) << "halves away from zero";
    EXPECT_EQ(third.mAlignment, 0);
}

TEST(ReferencePositionTest, PlacementsAreCheckedAgainstTheParentAndStoredAsFractions)
{
    // Declared first so that it is destroyed last: the components below need JUCE's GUI to be
    // running.
    juce::ScopedJuceInitialiser_GUI gui;
    SmartComponent parent("Parent");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent* reference = AddChild(parent, "Ref", {150, 60, 20, 20});
    SmartComponent* component = AddChild(parent, "C", {0, 0, 40, 30});

    ReferencePosition below;
    below.mReferenceNames = {"Ref"};
    below.mAlignment = ReferencePosition::ParseAlignment("BORI");
    below.ResolveReferences(parent);
    below.InitRefPosition(*component);
    // Below the reference (y 80) is clamped to 100 − 30; left edges aligned at 150.
    EXPECT_FLOAT_EQ(below.mX, 150.0f / 200.0f);
    // y is divided by the parent's height, where x was divided by its width: 70 / 100 = 0.7.
    EXPECT_FLOAT_EQ(below.mY, 70.0f / 100.0f);

    ReferencePosition above;
    above.mReferenceNames = {"Ref"};
    above.ResolveReferences(parent);
    // Moved after the references were resolved, yet the message reports x 170: the bounds are read
    // when InitRefPosition runs. 170 + 40 = 210 exceeds the width of 200.
    reference->setTopLeftPosition(170, 60);
    try
    {
        above.InitRefPosition(*component);
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(Without(error.what()),
                  "Component too large - x:170.000000 w:40 pw:200 for component Ref");
    }

    // An unknown name already fails while resolving, before any placement.
    ReferencePosition missing;
    missing.mReferenceNames = {"Nobody"};
    EXPECT_THROW(missing.ResolveReferences(parent), CException);
}
