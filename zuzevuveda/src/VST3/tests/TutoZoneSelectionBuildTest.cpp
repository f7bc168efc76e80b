// The tutorial editor's zone selection built by the plug-in's builder from a GUI XML file: the
// viewport it lies over found among the shared components (directly or through a style and a
// constant), a component of another kind warned about, a missing one failing the build, and the
// builder keeping the widget for the tutorial editor.

#include "ControllerFixture.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "TempFolder.h"
#include "Tutorials/TutoZoneSelection.h"
#include "widgets/displays/ZoomableComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::TutoZone;
using JuceKestavoLib::TutoZoneSelection;
using JuceKestavoLib::ZoomableComponent;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// Each test passes one zone element, or none, to a helper that splices it into a fixed GUI and
// runs the builder, then asks the builder for the resulting widget. The root component and the
// builder are shared by the helpers and made afresh for each test. Where the build succeeds with a
// zone element, the view is scrolled and the picture computed by the widget shows whether it
// followed. The view may be fetched only after a successful build.
class TutoZoneSelectionBuildTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the builder below is made from mController.
        ControllerFixture::SetUp();
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &mRoot, 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
    }

    void TearDown() override
    {
        // The builder goes first, as it was given both the root and the controller. mRoot is a
        // member and outlives TearDown, so its children are deleted by hand while the base fixture
        // is still up.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        ControllerFixture::TearDown();
    }

    /** Builds the editor of a viewport over tall content, a label and the zone element. */
    bool Build(const std::string& zones)
    {
        // The content is 1200 high in a view of 300, which leaves 900 pixels to scroll. The zone
        // element is spliced in last, after the viewport and the label it may name.
        const std::string path = mFolder.Write("zones_gui.xml", R"(<root syntax_version="2">
            <constants><string name="MAIN_VIEW" value="Main Viewport"/></constants>
            <predefined-styles>
              <predefined-style title="zone-editor" viewport="${MAIN_VIEW}"/>
            </predefined-styles>
            <components x="0" y="0" w="400" h="300">
              <zoomablecomponent title="Main Viewport" x="0" y="0" w="400" h="300"
                                 attached_comp="Content" show-scrollbar="vertical"
                                 scroll-x-on-drag="false">
                <smartcomponent title="Content" x="0" y="0" w="400" h="1200"
                                bg-color="#FF808080"/>
              </zoomablecomponent>
              <smartcomponent title="Label" x="0" y="0" w="20" h="20"/>
              )" + zones + R"(
            </components></root>)");
        return mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
    }

    ZoomableComponent& View()
    {
        // The lookup result is dereferenced at once, so the component has to exist; one of another
        // kind makes the reference cast throw std::bad_cast.
        return dynamic_cast<ZoomableComponent&>(
            *mBuilder->FindRegisteredComponent("Main Viewport"));
    }

    Kestavo::TestSupport::TempFolder mFolder;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<JucedUIBuilder> mBuilder;
};

TEST_F(TutoZoneSelectionBuildTest, TheBuilderKeepsTheZoneSelectionThatFollowsTheMainViewport)
{
    // The element has no viewport attribute of its own: the style supplies ${MAIN_VIEW}, which the
    // constant turns into "Main Viewport".
    ASSERT_TRUE(Build(R"(<tuto_zones_selection title="Zones" x="0" y="0" w="400" h="300"
                                               predefined-style="zone-editor"/>)"))
        << mBuilder->GetErrorText();
    auto* zones = dynamic_cast<TutoZoneSelection*>(mBuilder->FindRegisteredComponent("Zones"));
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(mBuilder->GetTutoZoneSelection(), zones);
    EXPECT_EQ(zones->GetViewport(), &View());
    EXPECT_EQ(zones->getNumChildComponents(), 0);

    View().resized();
    // JUCE keeps the view position within the content, so 100 holds only because the content is
    // taller than the view.
    View().GetViewport().setViewPosition(0, 100);
    EXPECT_EQ(zones->GetScrollPosition(), 100);
    TutoZone zone;
    zone.mScaledRectangle = {20, 150, 100, 40};
    zones->SetZones({zone});
    const TutoZoneSelection::Picture picture = zones->ComputePicture();
    ASSERT_FALSE(picture.mEdges.empty());
    // The zone's top is at 150 in the content; less the scroll of 100 it is at 50, and the band
    // starts one pixel above, at 49.
    EXPECT_EQ(picture.mEdges[0].getY(), 49) << "the top edge's band, 100 pixels higher";

    // Deleted with the GUI (a rebuild), it is no longer given.
    mRoot.DeleteAllSmartChildren();
    // The builder itself is still alive here, so it must have dropped its pointer when the widget
    // was deleted.
    EXPECT_EQ(mBuilder->GetTutoZoneSelection(), nullptr);
}

TEST_F(TutoZoneSelectionBuildTest, AViewportThatIsNoZoomableIsWarnedAboutAndNotFollowed)
{
    // "Label" exists but is a plain smartcomponent, which costs a warning and not the build.
    ASSERT_TRUE(Build(R"(<tuto_zones_selection title="Zones" x="0" y="0" w="400" h="300"
                                               viewport="Label"/>)"))
        << mBuilder->GetErrorText();
    EXPECT_TRUE(mCapture.Contains("common", LogLevel::Warning,
                                  "The main viewport of this plugin is not a zoomable component."))
        << mCapture.Dump();
    auto* zones = dynamic_cast<TutoZoneSelection*>(mBuilder->GetTutoZoneSelection());
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(zones->GetViewport(), nullptr);
    View().resized();
    // The view does move, so the 0 expected next shows that the widget is not attached to it.
    View().GetViewport().setViewPosition(0, 100);
    EXPECT_EQ(zones->GetScrollPosition(), 0);
    TutoZone zone;
    zone.mScaledRectangle = {20, 150, 100, 40};
    zones->SetZones({zone});
    const TutoZoneSelection::Picture picture = zones->ComputePicture();
    ASSERT_FALSE(picture.mEdges.empty());
    // The same rectangle as in the followed case, now with nothing subtracted but the one pixel:
    // 150 - 1 = 149.
    EXPECT_EQ(picture.mEdges[0].getY(), 149) << "no scroll";
}

TEST_F(TutoZoneSelectionBuildTest, AViewportNotAmongTheSharedComponentsFailsTheBuild)
{
    EXPECT_FALSE(Build(R"(<tuto_zones_selection title="Zones" x="0" y="0" w="400" h="300"
                                                viewport="Nowhere"/>)"));
    // The message carries both the element's title and the name it looked for, so the faulty XML
    // line can be found.
    EXPECT_NE(mBuilder->GetErrorText().find("Zones: viewport comp Nowhere not found."),
              std::string::npos)
        << mBuilder->GetErrorText();
    EXPECT_EQ(mBuilder->GetTutoZoneSelection(), nullptr);
}

TEST_F(TutoZoneSelectionBuildTest, AGuiWithoutTheElementGivesNone)
{
    ASSERT_TRUE(Build("")) << mBuilder->GetErrorText();
    // Null is a normal answer after a successful build, so callers have to check for it.
    EXPECT_EQ(mBuilder->GetTutoZoneSelection(), nullptr);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
