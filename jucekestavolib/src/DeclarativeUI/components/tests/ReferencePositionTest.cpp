#include "DeclarativeUI/components/ReferencePosition.h"

#include "CException.h"
#include "LogCapture.h"
#include "SmartComponentTestSupport.h"
#include "Utils/BasicShared.h"
#include "xml_tools.h"

#include <functional>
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

const AlignmentCase kAlignmentCases[] = {
    {"0", 128}, {"C", 0},   {"TO", 1},   {"TI", 2},    {"BO", 3},  {"B-", 4},   {"LO", 8},
    {"LI", 16}, {"RI", 24}, {"RO", 32},  {"BOLO", 11}, {"TIC", 2}, {"CRO", 32}, {"", -1},
    {"T", -1},  {"X1", -1}, {"TOB", -1}, {"TOXY", -1}, {"XO", -1}, {"TOCX", 1}, {"TOLO", 9},
};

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

    auto relative = ParseXmlString(R"(<c custom-comp-x-rel="2.5" rf-padding-alignment="0/0"/>)");
    ReferencePosition third;
    third.ReadAttributes(relative->mFirstNode, nullptr, "P", shared);
    EXPECT_EQ(third.mPaddingX, 3) << "halves away from zero";
    EXPECT_EQ(third.mAlignment, 0);
}

TEST(ReferencePositionTest, PlacementsAreCheckedAgainstTheParentAndStoredAsFractions)
{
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
    EXPECT_FLOAT_EQ(below.mY, 70.0f / 100.0f);

    ReferencePosition above;
    above.mReferenceNames = {"Ref"};
    above.ResolveReferences(parent);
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

    ReferencePosition missing;
    missing.mReferenceNames = {"Nobody"};
    EXPECT_THROW(missing.ResolveReferences(parent), CException);
}

namespace
{
// A component drawn at twice its size (an OpenGL context with scale 2).
class ScaledComponent : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;

    float GetRenderScale() const override { return 2.0f; }
};

struct PlacementCase
{
    const char* mAlignment;
    float mX;
    float mY;
};

// Parent 200 x 100, reference (80, 40) 20 x 20, component 40 x 30.
const PlacementCase kPlacements[] = {
    {"LO", 40.0f, 35.0f},   // left of it, centred vertically
    {"TOLO", 40.0f, 10.0f}, // above and to the left
    {"CRO", 100.0f, 35.0f}, // right of it, centred
    {"C", 70.0f, 35.0f},    // centred on it
    {"BOLI", 60.0f, 60.0f}, // below, right edges aligned
};

std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CException& error)
    {
        return Without(error.what());
    }
    return {};
}
} // namespace

TEST(ReferencePositionTest, AlignmentsPlaceAroundTheReference)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (const PlacementCase& row : kPlacements)
    {
        SmartComponent parent("Parent");
        parent.setBounds(0, 0, 200, 100);
        AddChild(parent, "Ref", {80, 40, 20, 20});
        SmartComponent* component = AddChild(parent, "C", {0, 0, 40, 30});
        ReferencePosition position;
        position.mReferenceNames = {"Ref"};
        position.mAlignment = ReferencePosition::ParseAlignment(row.mAlignment);
        position.ResolveReferences(parent);
        position.InitRefPosition(*component);
        EXPECT_FLOAT_EQ(position.mX, row.mX / 200.0f) << row.mAlignment;
        EXPECT_FLOAT_EQ(position.mY, row.mY / 100.0f) << row.mAlignment;
        EXPECT_FALSE(position.mExplicitPosition);
    }
}

TEST(ReferencePositionTest, PaddingsFollowTheRenderScale)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SmartComponent parent("Parent");
    parent.setBounds(0, 0, 200, 100);
    AddChild(parent, "Ref", {80, 40, 20, 20});
    auto* component = new ScaledComponent("C");
    component->setBounds(0, 0, 40, 30);
    parent.addChildComponent(component);
    parent.AddSmartChild(component);
    BasicShared shared;
    auto document = ParseXmlString(R"(<c rf-alignment="BO" rf-padding-alignment="10"/>)");
    ReferencePosition position;
    position.mReferenceNames = {"Ref"};
    position.ReadAttributes(document->mFirstNode, nullptr, "C", shared);
    EXPECT_EQ(position.mAlignment, 3);
    position.ResolveReferences(parent);
    position.ComputeAlignedPosition(*component);
    // Padding 10 at scale 2: the top sits 20 pixels above the reference's bottom edge (60).
    EXPECT_FLOAT_EQ(position.mY, 40.0f);
}

TEST(ReferencePositionTest, ExplicitDefaultAndRefusedPlacements)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SmartComponent parent("Parent");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent* reference = AddChild(parent, "Ref", {80, 40, 20, 20});
    SmartComponent* component = AddChild(parent, "C", {0, 0, 40, 30});
    BasicShared shared;

    // "rf-x" and "rf-y" alone: pixels in the parent, whatever the reference.
    auto explicitXml = ParseXmlString(R"(<c rf-x="5" rf-y="6"/>)");
    ReferencePosition explicitPosition;
    explicitPosition.mReferenceNames = {"Ref"};
    explicitPosition.ReadAttributes(explicitXml->mFirstNode, nullptr, "C", shared);
    explicitPosition.ResolveReferences(parent);
    explicitPosition.InitRefPosition(*component);
    EXPECT_TRUE(explicitPosition.mExplicitPosition);
    EXPECT_FLOAT_EQ(explicitPosition.mX, 5.0f / 200.0f);
    EXPECT_FLOAT_EQ(explicitPosition.mY, 6.0f / 100.0f);

    auto conflicting = ParseXmlString(R"(<c rf-x="5" rf-alignment="TO"/>)");
    ReferencePosition refused;
    EXPECT_EQ(
        MessageOf([&] { refused.ReadAttributes(conflicting->mFirstNode, nullptr, "N", shared); }),
        "N : rf-alignment is not compatible with rf-{x|y}[-rel]");

    // No rf- attribute: directly above the reference, left edges aligned.
    ReferencePosition above;
    above.mReferenceNames = {"Ref"};
    above.ResolveReferences(parent);
    above.InitRefPosition(*component);
    EXPECT_FLOAT_EQ(above.mX, 80.0f / 200.0f);
    EXPECT_FLOAT_EQ(above.mY, 10.0f / 100.0f);
    reference->setTopLeftPosition(80, 10);
    ReferencePosition noRoom;
    noRoom.mReferenceNames = {"Ref"};
    noRoom.ResolveReferences(parent);
    EXPECT_EQ(MessageOf([&] { noRoom.InitRefPosition(*component); }),
              "Component not well positionned - y:-20.000000");

    // Wider than the parent: refused even though the placement is clamped.
    component->setSize(250, 30);
    ReferencePosition wide;
    wide.mReferenceNames = {"Ref"};
    wide.mAlignment = 0;
    wide.ResolveReferences(parent);
    EXPECT_EQ(MessageOf([&] { wide.InitRefPosition(*component); }),
              "Component too large - x:0.000000 w:250 pw:200 for component Ref");

    ReferencePosition missing;
    missing.mReferenceNames = {"R"};
    EXPECT_EQ(MessageOf([&] { missing.ResolveReferences(parent); }),
              "[SmartComponent] Mandatory child R not found");
}

TEST(ReferencePositionTest, EmptyParentPlacesNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SmartComponent parent("Parent");
    parent.setBounds(0, 0, 0, 100);
    AddChild(parent, "Ref", {0, 40, 0, 20});
    SmartComponent* component = AddChild(parent, "C", {0, 0, 0, 30});
    ReferencePosition position;
    position.mReferenceNames = {"Ref"};
    position.mAlignment = 0;
    position.ResolveReferences(parent);
    position.InitRefPosition(*component);
    EXPECT_FLOAT_EQ(position.mX, -1.0f);
    EXPECT_FLOAT_EQ(position.mY, -1.0f);

    // The legacy relative offsets centre on the reference: the centred placement uses no padding.
    parent.setSize(200, 100);
    component->setSize(40, 30);
    AddChild(parent, "Ref2", {80, 40, 20, 20});
    BasicShared shared;
    auto legacy = ParseXmlString(R"(<c custom-comp-x-rel="7"/>)");
    ReferencePosition centred;
    centred.mReferenceNames = {"Ref2"};
    centred.ReadAttributes(legacy->mFirstNode, nullptr, "C", shared);
    centred.ResolveReferences(parent);
    centred.InitRefPosition(*component);
    EXPECT_EQ(centred.mPaddingX, 7);
    EXPECT_FLOAT_EQ(centred.mX, 70.0f / 200.0f);
    EXPECT_FLOAT_EQ(centred.mY, 35.0f / 100.0f);
}
