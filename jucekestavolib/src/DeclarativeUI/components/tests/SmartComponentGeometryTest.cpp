/*
 * Builds components from small pieces of GUI XML and checks how their position and size attributes
 * turn into integer bounds, or into an error text. Two tables drive most of it: one pairs XML with
 * the expected rectangle, the other pairs bad XML with the start of the expected message. Single
 * tests then cover what a table can't show, such as fractions stored on the component, the resize
 * mode, and expression variables that exist for just a part of the build. The expected numbers
 * rest on a root of 300 x 200.
 */
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "UiBuildTestSupport.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SmartTest;
using Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent;
using Kestavo::JuceKestavoLib::DeclarativeUI::SShared;

namespace
{
// Turns a row's free text into a test name, since GoogleTest accepts just letters, digits and
// underscores there: "offset-x after a sibling" becomes "offset_x_after_a_sibling". Two rows whose
// texts differ in punctuation alone would get the same name, which GoogleTest rejects.
template <class Case> std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    std::string name;
    for (const char ch : std::string(param.param.mName))
    {
        // The cast matters where char is signed: isalnum is undefined for negative values other
        // than EOF.
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

// A sibling "a" at (20, 5, 30, 40) comes first where the case needs a previous component.
const std::string kSibling = R"(<component title="a" x="20" y="5" w="30" h="40"/>)";

// The component under test must have the title "n", because the test looks it up by that name.
struct BoundsCase
{
    const char* mName;
    std::string mXml;
    juce::Rectangle<int> mExpected;
};

// With the sibling at (20, 5, 30, 40), offset-x 10 counts from its right edge, 20 + 30 + 10 = 60,
// and offset-y 2 from its bottom, 5 + 40 + 2 = 47; what is left out is copied from the sibling.
// Its centre is (20 + 15, 5 + 20) = (35, 25). FILL around center-x 100 takes the nearer edge, 2 *
// min(100, 300 - 100) = 200, while FILL from x 40 leaves 300 - 40 = 260.
const BoundsCase kBoundsCases[] = {
    {"offset-x after a sibling",
     kSibling + R"(<component title="n" offset-x="10"/>)",
     {60, 5, 30, 40}},
    {"offset-y after a sibling",
     kSibling + R"(<component title="n" offset-y="2"/>)",
     {20, 47, 30, 40}},
    {"x wins over offset-x, y defaults to the sibling's",
     kSibling + R"(<component title="n" offset-x="10" x="7"/>)",
     {7, 5, 30, 40}},
    {"offset-x without earlier PXE counts from 0",
     R"(<component title="n" offset-x="10" y="0" w="5" h="5"/>)",
     {10, 0, 5, 5}},
    {"center-x and FILL: twice the distance to the nearer edge",
     R"(<component title="n" center-x="100" y="0" w="FILL" h="10"/>)",
     {0, 0, 200, 10}},
    {"center-y and FILL",
     R"(<component title="n" x="0" center-y="50" w="10" h="FILL"/>)",
     {0, 0, 10, 100}},
    {"x beats center-x",
     R"(<component title="n" center-x="100" x="5" y="0" w="10" h="10"/>)",
     {5, 0, 10, 10}},
    {"FILL is the room right of x",
     R"(<component title="n" x="40" y="0" w="FILL" h="FILL"/>)",
     {40, 0, 260, 200}},
    {"truncation, not rounding",
     R"(<component title="n" x="10.9" y="0" w="20.6" h="5.99"/>)",
     {10, 0, 20, 5}},
    {"parent variables",
     R"(<component title="n" x="0" y="0" w="PW-100" h="PH/2"/>)",
     {0, 0, 200, 100}},
    {"previous-sibling variables",
     kSibling + R"(<component title="n" x="PXC" y="PYC" w="PXE-PXB" h="PYE-PYB"/>)",
     {35, 25, 30, 40}},
    {"image size", R"(<component title="n" bg-image="img.png" x="0" y="0"/>)", {0, 0, 200, 100}},
    {"w scale from h",
     R"(<component title="n" bg-image="img.png" x="0" y="0" h="50" w="scale"/>)",
     {0, 0, 100, 50}},
    {"h scale from w",
     R"(<component title="n" bg-image="img.png" x="0" y="0" w="40" h="scale"/>)",
     {0, 0, 40, 20}},
    {"right edge on the parent's edge passes the check",
     R"(<component title="n" x="100" y="0" w="200" h="200"/>)",
     {100, 0, 200, 200}},
    {"check-bounds off",
     R"(<component title="n" x="100" y="0" w="201" h="10" check-bounds="0"/>)",
     {100, 0, 201, 10}},
};

class GeometryBoundsTest : public UiBuildTest, public ::testing::WithParamInterface<BoundsCase>
{
};

TEST_P(GeometryBoundsTest, PlacesTheComponent)
{
    const BoundsCase& c = GetParam();
    // The 200 x 100 size gives the image rows their results: without w and h the component takes
    // 200 x 100, h 50 scales w to 50 * 200 / 100 = 100, and w 40 scales h to 40 * 100 / 200 = 20.
    WritePng("img.png", 200, 100);
    // Switched on for the whole table, so the row with check-bounds="0" shows that the attribute
    // overrides the build's setting: 100 + 201 = 301 passes there in a parent 300 wide.
    mBuilder.GetShared().SetBoundsChecking(true);
    ASSERT_EQ(BuildError(c.mXml), "");
    SmartComponent& n = Get("n");
    EXPECT_EQ(n.getBounds(), c.mExpected);
    // The declared bounds are kept apart from the live ones; right after a build, before anything
    // has moved or resized the component, the two must agree.
    EXPECT_EQ(n.GetDeclaredBounds(), c.mExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryBoundsTest, ::testing::ValuesIn(kBoundsCases),
                         CaseName<BoundsCase>);

// mMessage is compared as a prefix, so a row need not spell out what the builder appends to the
// text.
struct ErrorCase
{
    const char* mName;
    std::string mXml;
    std::string mMessage;
};

// Several rows sit one step past a limit that the bounds table touches: 100 + 200 = 300 passes
// there, 100 + 201 = 301 fails here. The row without any size has neither width nor height, and
// the text starts with the height. The integer rows check sums too: x 2147483647 fits an int by
// itself, but adding a width of 80 does not. Those rows turn check-bounds off, so that the
// parent's edge can't be what stops them.
const ErrorCase kErrorCases[] = {
    {"x required", R"(<component title="n" y="0" w="1" h="1"/>)",
     "n: Attribute (x) required not defined"},
    {"w required with NO_IMAGE", R"(<component title="n" bg-image="NO_IMAGE" x="0" y="0" h="4"/>)",
     "n: Attribute (w) required not defined"},
    {"height of a new component without size", R"(<component title="n" x="0" y="0"/>)",
     "Height is negative or null for component n (h=0.000000)"},
    {"negative width", R"(<component title="n" x="0" y="0" w="-4" h="1"/>)",
     "Width is negative or null for component n (w=-4.000000)"},
    {"scale on both sizes",
     R"(<component title="n" bg-image="img.png" x="0" y="0" w="scale" h="scale"/>)",
     "n: can't use 'scale' for both w and h."},
    {"scale without image", R"(<component title="n" x="0" y="0" w="4" h="scale"/>)",
     "n: 'scale' is available only when using an image to deduce the size."},
    {"missing background image", R"(<component title="n" bg-image="none.png" x="0" y="0"/>)",
     "Can't find background image none.png for component n"},
    {"one pixel past the right edge", R"(<component title="n" x="100" y="0" w="201" h="10"/>)",
     "Horizontal Bounds Failure: n (x:100.000000,w:201.000000,right:301.000000) Parent : Root "
     "(w:300)\n"},
    {"one pixel past the bottom", R"(<component title="n" x="0" y="150" w="10" h="51"/>)",
     "Vertical Bounds Failure: n (y:150.000000,h:51.000000,bot:201.000000) Parent : Root "
     "(h:200)\n"},
    {"negative x", R"(<component title="n" x="-1" y="0" w="10" h="10"/>)",
     "Position X is negative for component n (x=-1.000000)"},
    {"negative y", R"(<component title="n" x="0" y="-2.5" w="10" h="10"/>)",
     "Position Y is negative for component n (y=-2.500000)"},
    {"both scale switches",
     R"(<component title="n" x="0" y="0" w="1" h="1" using-scale="1" using-desktop-scale="1"/>)",
     "n: Can't use both 'using-scale' and 'using-desktop-scale'"},
    {"bad switch", R"(<component title="n" x="0" y="0" w="1" h="1" check-bounds="yes"/>)",
     "Invalid argument for attribute check-bounds in node n: required one of 0, false, 1, true "
     "instead of : yes"},
    {"excluded region of three values",
     R"(<component title="n" x="0" y="0" w="1" h="1" excluded-region="1,2,3"/>)",
     "Excluded region must explicit x, y, w & h coordinates for component n"},
    {"painting bounds of two values",
     R"(<component title="n" x="0" y="0" w="1" h="1" extend-painting-bounds-by="2,3"/>)",
     "Extended painting bounds must explicit l, t, r & b offsets for component n"},
    // Bad input: values that are not finite numbers or do not fit an int never reach a cast.
    {"not a number width", R"(<component title="n" x="0" y="0" w="0/0" h="1"/>)",
     "Component n : attribute w is not a finite number: 0/0"},
    {"infinite height", R"(<component title="n" x="0" y="0" w="1" h="1/0"/>)",
     "Component n : attribute h is not a finite number: 1/0"},
    {"x beyond the int range",
     R"(<component title="n" x="3000000000" y="0" w="1" h="1" check-bounds="0"/>)",
     "Component n : attribute x out of the integer range: 3000000000.000000"},
    {"right edge beyond the int range",
     R"(<component title="n" x="2147483647" y="0" w="80" h="1" check-bounds="0"/>)",
     "Component n : attributes x and w out of the integer range: 2147483647.000000 + 80.000000"},
    {"bottom edge beyond the int range",
     R"(<component title="n" x="0" y="2147483647" w="1" h="1" check-bounds="0"/>)",
     "Component n : attributes y and h out of the integer range: 2147483647.000000 + 1.000000"},
    {"infinite excluded region",
     R"(<component title="n" x="0" y="0" w="1" h="1" excluded-region="1/0,0,1,1"/>)",
     "Component n : attribute excluded-region is not a finite number: 1/0"},
    {"margin not a number",
     R"(<component title="n" x="0" y="0" w="1" h="1" bg-image-margin-x="0/0"/>)",
     "Component n : attribute bg-image-margin-x is not a finite number: 0/0"},
    {"tooltip delay beyond the int range",
     R"(<component title="n" x="0" y="0" w="1" h="1" tooltip-delay-ms="-3000000000"/>)",
     "Component n : attribute tooltip-delay-ms out of the integer range: -3000000000"},
    {"tooltip delay too big",
     R"(<component title="n" x="0" y="0" w="1" h="1" tooltip-delay-ms="3000000000"/>)",
     "attribute tooltip-delay-ms too big: 3000000000 (max 2147483647)"},
};

class GeometryErrorTest : public UiBuildTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(GeometryErrorTest, NamesTheAttributeAndComponent)
{
    const ErrorCase& c = GetParam();
    WritePng("img.png", 200, 100);
    // Needed by the rows about negative positions and the parent's edges; without it such a
    // component builds, as BoundsAreCheckedOnlyWhenTheBuildAsksForIt shows.
    mBuilder.GetShared().SetBoundsChecking(true);
    const std::string error = BuildError(c.mXml);
    EXPECT_TRUE(StartsWith(error, c.mMessage)) << error;
    EXPECT_EQ(mRoot.getNumChildComponents(), 0) << "a failed component is not kept";
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryErrorTest, ::testing::ValuesIn(kErrorCases),
                         CaseName<ErrorCase>);

using GeometryTest = UiBuildTest;

// Checking is left at its default here. The component starts left of the parent and ends at -5 +
// 400 = 395, past the parent's 300, and still keeps exactly these bounds.
TEST_F(GeometryTest, BoundsAreCheckedOnlyWhenTheBuildAsksForIt)
{
    EXPECT_EQ(BuildError(R"(<component title="n" x="-5" y="0" w="400" h="10"/>)"), "");
    EXPECT_EQ(Get("n").getBounds(), juce::Rectangle<int>(-5, 0, 400, 10));
}

TEST_F(GeometryTest, ExcludedRegionAndPaintingBoundsAreFractionsOfTheSize)
{
    Build(R"(<component title="e" x="0" y="0" w="100" h="50" excluded-region="c,c,20,10"
                        extend-painting-bounds-by="2,3,4,5"/>
             <component title="f" x="0" y="0" w="100" h="50" excluded-region="10,5,PW/10,10"
                        extend-painting-bounds-by=""/>)");
    const juce::Rectangle<float> centred = Get("e").GetExcludedRegion();
    EXPECT_FLOAT_EQ(centred.getX(), 0.4f);
    EXPECT_FLOAT_EQ(centred.getY(), 0.4f);
    EXPECT_FLOAT_EQ(centred.getWidth(), 0.2f);
    EXPECT_FLOAT_EQ(centred.getHeight(), 0.2f);
    // The four offsets are not stored one for one: the array holds x, y, width and height. Left 2
    // of 100 gives -0.02 and top 3 of 50 gives -0.06. The width must cover both sides, 1 + (2 + 4)
    // / 100 = 1.06, and the height likewise, 1 + (3 + 5) / 50 = 1.16.
    const std::array<double, 4>& painting = Get("e").GetPaintingBounds();
    EXPECT_DOUBLE_EQ(painting[0], -0.02);
    EXPECT_DOUBLE_EQ(painting[1], -0.06);
    EXPECT_DOUBLE_EQ(painting[2], 1.06);
    EXPECT_DOUBLE_EQ(painting[3], 1.16);

    // PW is the parent's width even inside a region, so PW/10 is 30 pixels, which is 0.3 of the
    // component's 100.
    const juce::Rectangle<float> placed = Get("f").GetExcludedRegion();
    EXPECT_FLOAT_EQ(placed.getX(), 0.1f);
    EXPECT_FLOAT_EQ(placed.getY(), 0.1f);
    EXPECT_FLOAT_EQ(placed.getWidth(), 0.3f);
    EXPECT_FLOAT_EQ(placed.getHeight(), 0.2f);
    EXPECT_EQ(Get("f").GetPaintingBounds(), (std::array<double, 4>{0.0, 0.0, 0.0, 0.0}))
        << "an empty list changes nothing";
}

// The two scale switches differ when set to 0: using-desktop-scale="0" fixes the size, while
// using-scale="0" leaves the proportional default. PW-299 is 300 - 299 = 1, which shows that a
// switch may be an expression and is read as true here.
TEST_F(GeometryTest, ResizeModeFollowsTheThreeAttributes)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"", SmartComponent::kResizeProportional},
        {R"(using-desktop-scale="0")", SmartComponent::kResizeFixed},
        {R"(is-resizing="0")", SmartComponent::kResizeFixed},
        {R"(is-resizing="PW-299")", SmartComponent::kResizeProportional},
        {R"(using-scale="1")", SmartComponent::kResizeScaled},
        {R"(using-scale="0")", SmartComponent::kResizeProportional},
        {R"(using-desktop-scale="true" is-resizing="1")", SmartComponent::kResizeDesktopScaled},
    };
    int index = 0;
    for (const auto& [attributes, mode] : cases)
    {
        // The components of earlier rows stay in the root, so a title of its own keeps Get from
        // finding one of those.
        const std::string name = "c" + std::to_string(index++);
        Build(R"(<component title=")" + name + R"(" x="0" y="0" w="1" h="1" )" + attributes + "/>");
        EXPECT_EQ(Get(name).GetResizeMode(), mode) << attributes;
    }
}

// The component's own size can't be used to work out that same size. The name is reported as
// unknown, so a stale value from the sibling built just before can't slip in.
TEST_F(GeometryTest, ThisSizeIsUnknownWhileTheSizeIsRead)
{
    const std::string error =
        BuildError(kSibling + R"(<component title="n" x="0" y="0" w="20" h="THIS_W"/>)");
    EXPECT_NE(error.find("Unknown constant: THIS_W"), std::string::npos) << error;
}

TEST_F(GeometryTest, ThisSizeIsKnownToTheWidgetAndGoneAfterThePass)
{
    // Evaluates the variables inside SetAttributes, the hook in which a widget reads its own
    // attributes. By then the size is settled, so both expressions must resolve; 0.0 would remain
    // if the hook had not run.
    struct Probe : SmartComponent
    {
        using SmartComponent::SmartComponent;

        void SetAttributes(const XmlNode*, const XmlNode*, SShared& shared) override
        {
            mThisW = shared.EvaluateExpression("THIS_W");
            mThisH = shared.EvaluateExpression("THIS_H");
        }

        double mThisW = 0.0;
        double mThisH = 0.0;
    };

    mBuilder.AddFactory("probe", [](const XmlNode*, const std::string& name, SShared&)
                        { return new Probe(name); });
    Build(R"(<probe title="p" x="1" y="2" w="30" h="40"/>)");
    auto& probe = dynamic_cast<Probe&>(Get("p"));
    EXPECT_EQ(probe.mThisW, 30.0);
    EXPECT_EQ(probe.mThisH, 40.0);
    // The constants belong to the builder and outlive the pass, so a leftover THIS_W would give
    // the next component the size of this one.
    const auto& variables = mBuilder.GetShared().GetDoubleConstants();
    EXPECT_EQ(variables.count("THIS_W"), 0u);
    EXPECT_EQ(variables.count("THIS_H"), 0u);
}

TEST_F(GeometryTest, TheLastAddedChildMustStillBeThere)
{
    Build(R"(<component title="a" x="0" y="0" w="5" h="5"/>
             <component title="b" x="0" y="0" w="5" h="5"/>)");
    // The test takes ownership before the root lets go, so b stays alive until the end of the test
    // and is freed once. What is checked is thus a child that has left its parent, not one that
    // was deleted.
    std::unique_ptr<SmartComponent> b(&Get("b"));
    mRoot.ReleaseSmartChild(b.get());
    // offset-x needs the previous component. With b gone the build fails instead of quietly
    // measuring from "a", which is still in the root.
    const std::string error = BuildError(R"(<component title="n" offset-x="1"/>)");
    EXPECT_TRUE(StartsWith(error, "Error when getting previous component of component n")) << error;
}

TEST_F(GeometryTest, APlainJuceParentGivesOnlyItsSize)
{
    SShared shared;
    // A marker: a plain juce::Component has no record of a last added child, so the
    // previous-sibling variables must be left as they were. PW and PH are still set from the
    // parent, which gives 120 x 80.
    shared.SetExpressionVariable("PXB", 99.0);
    juce::Component parent;
    parent.setSize(120, 80);
    SmartComponent child("c");
    parent.addAndMakeVisible(child);
    const auto document = ParseXmlString(R"(<component title="c" x="0" y="0" w="PW" h="PH"/>)");
    SmartComponent::GetSmartComponentAttribute(document->mFirstNode, &child, shared);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(0, 0, 120, 80));
    EXPECT_EQ(shared.GetDoubleConstants().at("PXB"), 99.0);
}
} // namespace
