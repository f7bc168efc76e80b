// The slider factory reached through the GUI builder: slider elements of inline GUI XML become
// compositions, refused elements are left out of an otherwise built GUI.

#include "widgets/sliders/SliderFactory.h"

#include "LogCapture.h"
#include "SliderFixture.h"
#include "TestUiBuilder.h"
#include "widgets/sliders/Sliders.h"
#include "widgets/sliders/views/SoftKnob.h"
#include "xml_tools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;
using TestSupport::LogCapture;
using TestSupport::SliderFixture;
using TestSupport::TestUiBuilder;

using BareSlider = SliderComposer<ISlider, SliderTags::NoFeature, WithNoFeature>;
using BareKnob = SliderComposer<SoftKnob, SliderTags::NoFeature, WithNoFeature>;

// Builds inline GUI XML through a builder that has the slider creators registered, then checks the
// concrete type of what was built or the log text of what was refused. The constructor wires the
// parameter, the name lookup and the creators before a test can call Build, and the tests read
// components back by title with Find. The refusal tests take over this setup through a derived
// fixture. The last test stands outside the fixture because it needs a builder without the slider
// creators.
class SliderFactoryTest : public ::testing::Test
{
protected:
    SliderFactoryTest()
    {
        mRoot.setBounds(0, 0, 400, 300);
        mBench.mGenerator.AddParameter(20, "VcfCutoff").mValue = 0.25f;
        DeclarativeUI::SShared& shared = mBuilder.GetShared();
        shared.SetParameterControllerGenerator(&mBench.mGenerator);
        // The lookup ignores its first argument and its flag and resolves by parameter name alone,
        // so param="VcfCutoff" becomes id 20. It reaches mBench through the captured this, so the
        // fixture has to outlive the builder's use of it.
        shared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                { return mBench.mGenerator.Lookup(name); });
        RegisterSliderWidgets(mBuilder.GetCreatorCatalogue());
    }

    /** Builds the elements under the root, after a 10 x 10 component "Before" and followed by
        one named "After", so a refused slider shows the build going on. */
    void Build(const std::string& elements)
    {
        mBuilder.Build(R"(<gui><smartcomponent title="Before" x="0" y="0" w="10" h="10"/>)" +
                       elements +
                       R"(<smartcomponent title="After" x="0" y="0" w="10" h="10"/></gui>)");
    }

    SmartComponent* Find(const std::string& name) const { return mBuilder.Find(name); }

    // The order of these members matters: mBuilder is constructed from mRoot, and its shared data
    // points into mBench. Declared last, the builder is destroyed first, while both are still
    // alive.
    SliderFixture mBench;
    SmartComponent mRoot{"Root"};
    TestUiBuilder mBuilder{mRoot};
};

TEST_F(SliderFactoryTest, ASliderWithoutViewNorTypeIsTheBareSlider)
{
    Build(R"(<slider title="S" x="0" y="0" w="20" h="100" param="VcfCutoff"/>)");
    SmartComponent* built = Find("S");
    ASSERT_NE(built, nullptr);
    // typeid asks for the exact composition. A dynamic_cast to BareSlider would also accept a
    // class derived from it.
    EXPECT_TRUE(typeid(*built) == typeid(BareSlider)) << typeid(*built).name();
    auto* slider = dynamic_cast<ISlider*>(built);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetViewName(), "slider");
    EXPECT_EQ(slider->GetTypeName(), "");
    EXPECT_EQ(slider->GetMainParamId(), 20);
    EXPECT_EQ(built->getParentComponent(), &mRoot);
}

TEST_F(SliderFactoryTest, TheViewComesFromTheElementOrFromTheViewOfASlider)
{
    // A takes its view from the element name. B shows that a view attribute does not override a
    // softknob element, while C shows that it does decide for a slider element. D shows that type
    // "slider" adds no feature, and E names the element through its component attribute.
    Build(R"(<softknob title="A" x="0" y="0" w="50" h="50" param="VcfCutoff"/>
             <softknob title="B" x="0" y="0" w="50" h="50" param="VcfCutoff" view="softbar"/>
             <slider title="C" x="0" y="0" w="50" h="50" param="VcfCutoff" view="softknob"/>
             <softknob title="D" x="0" y="0" w="50" h="50" param="VcfCutoff" type="slider"/>
             <component component="softknob" title="E" x="0" y="0" w="50" h="50"
                        param="VcfCutoff"/>)");
    for (const char* name : {"A", "B", "C", "D", "E"})
    {
        SCOPED_TRACE(name);
        SmartComponent* built = Find(name);
        ASSERT_NE(built, nullptr);
        EXPECT_TRUE(typeid(*built) == typeid(BareKnob)) << typeid(*built).name();
        EXPECT_EQ(dynamic_cast<ISlider&>(*built).GetViewName(), "softknob");
    }
    EXPECT_NE(Find("After"), nullptr);
}

// One refused element, which has to carry the title S because the test looks for that name, and
// the text its refusal must log.
struct SliderFactoryRefusal
{
    const char* mElement;
    const char* mMessage;
};

// WithParamInterface supplies only the parameter, since SliderFactoryTest already derives from
// testing::Test. TestWithParam would bring in Test a second time and make the base ambiguous.
class SliderFactoryRefusalTest : public SliderFactoryTest,
                                 public ::testing::WithParamInterface<SliderFactoryRefusal>
{
};

TEST_P(SliderFactoryRefusalTest, IsLoggedAndTheRestIsBuilt)
{
    // The capture has to exist before Build, as the refusal is logged during the build.
    LogCapture log;
    Build(GetParam().mElement);
    EXPECT_EQ(Find("S"), nullptr);
    // The component tree is searched as well as the builder's own lookup, so a slider that was
    // attached to the root but not findable by title would still fail the test.
    EXPECT_EQ(mRoot.FindChildByName("S", true), nullptr);
    ASSERT_NE(Find("Before"), nullptr);
    ASSERT_NE(Find("After"), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
    // A refusal logs two errors: the specific reason and this general line naming the element.
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "title = S not built")) << log.Dump();
}

// An unknown view without a type is reported alone, while with a type the message quotes both.
// Type names are case sensitive: "Fader" is unknown here, while SliderFaderTest builds a soft knob
// with "fader".
INSTANTIATE_TEST_SUITE_P(
    Texts, SliderFactoryRefusalTest,
    ::testing::Values(
        SliderFactoryRefusal{R"(<slider title="S" view="knob" param="VcfCutoff"/>)",
                             "ISlider: view unknown:'knob'"},
        SliderFactoryRefusal{R"(<slider title="S" view="knob" type="fader" param="VcfCutoff"/>)",
                             "ISlider: slider unknown. view:'knob', type='fader'"},
        SliderFactoryRefusal{R"(<softknob title="S" type="Fader" param="VcfCutoff"/>)",
                             "ISlider: slider unknown. view:'softknob', type='Fader'"},
        // A view's required attribute.
        SliderFactoryRefusal{R"(<imageslider title="S" param="VcfCutoff"/>)",
                             "S: Attribute (image) required not defined"},
        // The view's own refusal passes through.
        SliderFactoryRefusal{
            R"(<softknob title="S" param="VcfCutoff" bipolar="1"
                             reverse-ring-drawing="1"/>)",
            "softknob: bipolar and reverse-ring-drawing can't be used at the same time."}));

TEST_F(SliderFactoryTest, ATypeOnThePredefinedStyleAppliesUnlessTheElementOverridesIt)
{
    // The style is handed over as a node pointer into this document, so the document is held until
    // the test ends.
    const std::unique_ptr<XmlDocument> styles = ParseXmlString(
        R"(<predefined-style title="Faders" type="nosuchtype" view="imageslider"/>)");
    mBuilder.GetShared().AddPredefinedStyle("Faders", styles->mFirstNode);
    LogCapture log;
    Build(R"(<softknob title="S" predefined-style="Faders" param="VcfCutoff"/>
             <softknob title="T" predefined-style="Faders" type="slider" param="VcfCutoff"
                       x="0" y="0" w="50" h="50"/>
             <slider title="U" predefined-style="Faders" type="" param="VcfCutoff"/>)");
    // S gives no type, so the style's "nosuchtype" applies. The message still says view
    // 'softknob': the style's view does not displace the view of a softknob element.
    EXPECT_EQ(Find("S"), nullptr);
    EXPECT_TRUE(log.Contains("ISlider: slider unknown. view:'softknob', type='nosuchtype'"))
        << log.Dump();
    // The type="slider" on T replaces the style's unknown type, which leaves a buildable bare
    // knob.
    ASSERT_NE(Find("T"), nullptr);
    EXPECT_TRUE(typeid(*Find("T")) == typeid(BareKnob));
    // The style's view names the view of a "slider" element: the image slider, which asks for
    // its strip.
    EXPECT_EQ(Find("U"), nullptr);
    // Asking for the image also proves that the empty type on U overrode the style: with
    // "nosuchtype" still in force the message would have been "slider unknown".
    EXPECT_TRUE(log.Contains("U: Attribute (image) required not defined")) << log.Dump();
}

TEST_F(SliderFactoryTest, RecordedKindsNameTheSliderAndItsTypeAndView)
{
    // Recording is switched on before the build so that the kinds of both knobs are noted.
    mBuilder.GetShared().SetRecordingUsedComponents(true);
    Build(R"(<softknob title="A" param="VcfCutoff" type="slider" x="0" y="0" w="50" h="50"/>
             <softknob title="B" param="VcfCutoff" x="0" y="0" w="50" h="50"/>)");
    const std::set<std::string>& used = mBuilder.GetShared().GetUsedComponents();
    // With a type the recorded name is type and view joined by an underscore, as for A; without
    // one it is the view alone, as for B. The set holds a name once, so a count of 1 means
    // present, not how many sliders used it.
    EXPECT_EQ(used.count("ISlider"), 1u);
    EXPECT_EQ(used.count("slider_softknob"), 1u);
    EXPECT_EQ(used.count("softknob"), 1u);
}

TEST(SliderFactoryWithoutLibraryTest, ABuilderWithoutTheSliderLibraryMakesNoSlider)
{
    SliderFixture bench;
    SmartComponent root("Root");
    TestUiBuilder builder(root);
    EXPECT_EQ(builder.GetCreatorCatalogue().GetSliderCreator(), nullptr);
    std::unique_ptr<SmartComponent> slider;
    const std::unique_ptr<XmlDocument> document = ParseXmlString(R"(<softknob title="S"/>)");
    // Without a creator the call reports false and leaves the out parameter null, rather than
    // throwing or making a placeholder.
    EXPECT_FALSE(builder.CreateSlider(slider, document->mFirstNode, "softknob", "S"));
    EXPECT_EQ(slider, nullptr);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
