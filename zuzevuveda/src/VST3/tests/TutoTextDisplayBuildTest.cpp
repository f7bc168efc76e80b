// The tutorials' step text built by the plug-in's builder from a GUI XML file: the style children
// stay styles, and the blocks of a step are laid out in the styles they name, as the user reads
// them.

#include "ControllerFixture.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "TempFolder.h"
#include "Tutorials/TutoTextDisplay.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::TutoTextDisplay;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// Builds one panel from XML through JucedUIBuilder, gives it two text blocks by hand, then checks
// the children's geometry and the painted pixels. The base fixture supplies the controller whose
// managers the builder takes, and the snapshot helper turns the root into the image that is
// sampled. Order matters: the build has to succeed before the display is looked up, and the blocks
// are set and laid out before the children are read or the root is painted.
class TutoTextDisplayBuildTest : public ControllerFixture
{
protected:
    /** The root painted in software; kept in $VELTRANE_SHOT_DIR/fileName when that names a
        folder, to be looked at by eye. */
    static juce::Image Shot(SmartComponent& root, const char* fileName)
    {
        const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
        if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"))
        {
            const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
            // A JUCE FileOutputStream opens an existing file at its end, so without the delete a
            // second run would append its PNG after the old one.
            target.deleteFile();
            juce::FileOutputStream out(target);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
        return picture;
    }
};

TEST_F(TutoTextDisplayBuildTest, AStepsBlocksAreLaidOutInTheStylesOfTheElement)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 420, 300);
    // JUCE takes the snapshot of an opaque component without an alpha channel, so the sampled
    // pixels compare directly with the 0xFF colours below.
    root.setOpaque(true);
    root.setVisible(true);
    auto builder = std::make_unique<JucedUIBuilder>(
        mController->GetPresetManager(), mController, &root, 0, *mController,
        mController->GetActionController(), mController->GetMappingManager());
    builder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("tuto_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="420" h="300" bg-color="#FF102030">
          <tuto_text_display title="Steps" x="10" y="10" w="400" h="40">
            <title font="&lt;Sans-Serif&gt;" fontsize="30" text-color="#FFFFC040" text-y="12"
                   uppercase="true"/>
            <body font="&lt;Sans-Serif&gt;" fontsize="18" text-color="#FFE0E0E0" text-y="6"/>
          </tuto_text_display>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* display = dynamic_cast<TutoTextDisplay*>(builder->FindRegisteredComponent("Steps"));
    ASSERT_NE(display, nullptr);
    // Zero here means that the two children counted later come from the blocks.
    EXPECT_EQ(display->GetSmartChildCount(), 0u) << "the style children are no widgets";
    EXPECT_EQ(builder->FindRegisteredComponent("title"), nullptr);

    display->SetBlocks({{JuceKestavoLib::kTutoBlockTitle, "The filter"},
                        {JuceKestavoLib::kTutoBlockBody,
                         "Turn the cutoff down for a darker ensemble, then let the envelope "
                         "open it again on every chord."}});
    display->LayoutBlocks();
    ASSERT_EQ(display->GetSmartChildCount(), 2u);
    const SmartComponent* title = display->GetSmartChild(0);
    const SmartComponent* body = display->GetSmartChild(1);
    // The suffix is the block's place in the whole list, not among its own kind: the only body is
    // number 1.
    EXPECT_EQ(title->getName(), "TutoTextDisplay_title_0");
    EXPECT_EQ(body->getName(), "TutoTextDisplay_body_1");
    EXPECT_EQ(title->GetTextPart().GetCasedText(), "THE FILTER");
    EXPECT_FLOAT_EQ(body->GetTextPart().GetFont().getHeight(), 18.0f);
    // The 12 equals the title style's text-y and the 6 below equals the body's. With a title 40
    // high and a body 80 high, the body starts at 52 and the display grows to 138, replacing the
    // 40 given in the XML.
    EXPECT_EQ(body->getY(), title->getHeight() + 12);
    EXPECT_EQ(display->getHeight(), body->getY() + body->getHeight() + 6);
    EXPECT_EQ(display->getWidth(), 400);

    // The title's colour is on screen inside its block, the panel's outside the blocks.
    const juce::Image picture = Shot(root, "tuto_text_display_editor.png");
    // Smoothed glyph edges blend with the background, so one exact match is enough and the scan
    // stops there.
    bool titleColour = false;
    for (int x = 10; x < 410 && !titleColour; ++x)
    {
        for (int y = 10; y < 10 + title->getHeight() && !titleColour; ++y)
        {
            titleColour = picture.getPixelAt(x, y) == juce::Colour(0xFFFFC040);
        }
    }
    EXPECT_TRUE(titleColour);
    // x = 5 lies left of the display, which starts at 10, so this pixel shows the panel however
    // tall the text grows.
    EXPECT_EQ(picture.getPixelAt(5, 295), juce::Colour(0xFF102030));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
