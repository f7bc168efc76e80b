// What a soft knob composition made by the slider factory holds when its element sets none of the
// view's attributes, and which composition the factory makes of "softknob" elements with a type
// or a view of their own.

#include "SliderFixture.h"
#include "SliderTestSupport.h"
#include "TestUiBuilder.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/Sliders.h"
#include "widgets/sliders/views/SoftKnob.h"
#include "widgets/sliders/views/SoftKnobTestAccess.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using TestSupport::SliderFixture;
using TestSupport::TestUiBuilder;

// Builds softknob elements through the registered factory, on one parameter "Cutoff", and checks
// what comes out by dynamic_cast and by reading values back. The members depend on their order:
// the builder refers to the root, and its shared state points into mBench, so both are declared
// before it and destroyed after it.
class SliderComposedDefaultsTest : public ::testing::Test
{
protected:
    SliderComposedDefaultsTest()
    {
        // Added before any Build, because the markup names this parameter and the lookup below
        // resolves the name through the same generator.
        mBench.mGenerator.AddParameter(5, "Cutoff").mValue = 0.5f;
        mRoot.setBounds(0, 0, 300, 300);
        DeclarativeUI::SShared& shared = mBuilder.GetShared();
        shared.SetParameterControllerGenerator(&mBench.mGenerator);
        shared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                { return mBench.mGenerator.Lookup(name); });
        RegisterSliderWidgets(mBuilder.GetCreatorCatalogue());
    }

    /** The slider built from `<softknob title="title" param="Cutoff" attributes/>`. */
    SmartComponent* Build(const std::string& attributes, const std::string& title = "K")
    {
        // The attributes are pasted into the tag as they are, so callers bring their own quotes.
        // The title is also the key for Find, so a second element in one test needs another title.
        mBuilder.Build(R"(<gui><softknob title=")" + title +
                       R"(" param="Cutoff" x="0" y="0" w="100" h="100" )" + attributes +
                       "/></gui>");
        return mBuilder.Find(title);
    }

    SliderFixture mBench;
    SmartComponent mRoot{"Root"};
    TestUiBuilder mBuilder{mRoot};
};

// One row of the table: every value is read as a double, flags as 0 or 1, so a single tolerance
// check serves all rows.
struct DefaultCase
{
    const char* mName;
    std::function<double(Knob&)> mRead;
    double mExpected;
};

double Attribute(Knob& knob, const char* name)
{
    return knob.GetAttribute(name).ToDouble();
}

// Values that the attribute interface does not give here, such as the left angle and the pointer
// zone, come through SoftKnobTestAccess.
const DefaultCase kDefaults[] = {
    {"angle", [](Knob& k) { return Attribute(k, "angle"); }, 2.670354},
    {"left-angle", [](Knob& k) { return double(SoftKnobTestAccess::GetLeftAngle(k)); }, 2.670354},
    {"radius", [](Knob& k) { return Attribute(k, "radius"); }, 1.0},
    {"ring-thickness", [](Knob& k) { return Attribute(k, "ring-thickness"); }, 0.4},
    {"center-outline", [](Knob& k) { return Attribute(k, "center-outline"); }, 0.0},
    {"center-outer-outline", [](Knob& k) { return Attribute(k, "center-outer-outline"); }, 0.0},
    {"center-extra-outline", [](Knob& k) { return Attribute(k, "center-extra-outline"); }, 0.0},
    {"center-outline-gradient",
     [](Knob& k) { return double(k.GetAttribute("center-outline-gradient").ToBool()); }, 1.0},
    {"center-outer-outline-gradient",
     [](Knob& k) { return double(k.GetAttribute("center-outer-outline-gradient").ToBool()); }, 0.0},
    {"center-extra-outline-gradient",
     [](Knob& k) { return double(k.GetAttribute("center-extra-outline-gradient").ToBool()); }, 0.0},
    {"centre flag", [](Knob& k) { return double(SoftKnobTestAccess::HasCenter(k)); }, 0.0},
    {"hover zone", [](Knob& k) { return double(SoftKnobTestAccess::GetPointerZone(k)); }, 2.0},
};

TEST_F(SliderComposedDefaultsTest, AKnobWithoutViewAttributesKeepsTheConstructionValues)
{
    // A missing element and one of another class both end as null here, so the assertion below
    // covers both.
    auto* knob = dynamic_cast<Knob*>(Build(""));
    ASSERT_NE(knob, nullptr);
    for (const DefaultCase& row : kDefaults)
    {
        // The tolerance absorbs the six-decimal rounding of 2.670354 and single precision, where
        // 0.4 is held as about 0.400000006.
        EXPECT_NEAR(row.mRead(*knob), row.mExpected, 1e-6) << row.mName;
    }
}

TEST_F(SliderComposedDefaultsTest, TheFactoryMakesKnobCompositions)
{
    auto* typed = dynamic_cast<Knob*>(Build(R"(type="slider")"));
    ASSERT_NE(typed, nullptr) << "SoftKnob x NoFeature";
    EXPECT_EQ(typed->GetViewName(), "softknob");
    EXPECT_EQ(typed->GetTypeName(), "");

    // The element's own view keyword wins over a "view" attribute.
    auto* viewed = dynamic_cast<SoftKnob*>(Build(R"(view="textslider")", "V"));
    // The cast is to SoftKnob, not Knob as above, so this part checks the view and not which
    // composition carries it.
    ASSERT_NE(viewed, nullptr);
    const AttributeList& list = viewed->GetAttributeList();
    EXPECT_EQ(list.GetName(), "softknob");
    // The markup wrote no "type", so the entry found here was not copied from the element.
    EXPECT_NE(list.Find("type"), nullptr);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
