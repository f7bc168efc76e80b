// The widget editor over the plug-in: its window built from the shipped editor GUI file by the
// stand-alone builder, its previews built by the plug-in's own builder from GUI XML text, and the
// advanced panel loading widgets and their styles from a small GUI of the test's (one include,
// styles with parents, a loop) in a temporary resources folder, and writing edits back.

#include "debug/WidgetEditor.h"

#include "DeclarativeUI/builder/DebugWindow.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "EditorRootTestSupport.h"
#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "debug/DebugController.h"
#include "debug/TemplateCatalog.h"
#include "debug/WidgetEditorAdvancedPanel.h"
#include "debug/WidgetEditorCatalogPanel.h"
#include "debug/WidgetEditorWindow.h"
#include "debug/WidgetPreviewer.h"
#include "debug/WidgetTemplateComponent.h"
#include "graphics/Gradient.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/CodeBox.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::Debug::WidgetEditor;
using JuceKestavoLib::Debug::WidgetEditorAdvancedPanel;
using JuceKestavoLib::Debug::WidgetEditorWindow;
using JuceKestavoLib::Debug::WidgetPreviewer;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// Tests read this folder in place or link to it; files that a test changes are copied into its
// temporary folder first.
const fs::path kBundleResources = fs::path(VELTRANE_BUNDLE_DIR) / "Contents" / "Resources";

// A title of the form "child:parent" names the style it inherits from. S has the parent P, and A
// leads over B to C, so a widget with style A needs three styles. T, P and C have no parent.
const char* kStyles = R"(<root syntax_version="2">
  <predefined-styles>
    <predefined-style title="P" fontsize="14"/>
    <predefined-style title="S:P" text-color="FF00FF00"/>
    <predefined-style title="T" text-color="FF0000FF"/>
    <predefined-style title="C" bg-color="FF101010"/>
    <predefined-style title="B:C" border-thickness="1"/>
    <predefined-style title="A:B" border-color="FF202020"/>
  </predefined-styles>
</root>
)";

const char* kInclude = R"(<root syntax_version="2">
  <components>
    <smartcomponent title="FromInclude" x="300" y="10" w="40" h="40" bg-color="FF304050"/>
  </components>
</root>
)";

// Written beside the "res" folder and not into it, so "../outside.xml" reaches it from there.
const char* kOutside = R"(<root syntax_version="2">
  <components>
    <smartcomponent title="Outside" x="300" y="100" w="40" h="40"/>
  </components>
</root>
)";

/** The plug-in GUI of the tests: what the advanced panel loads and the previews build with.
    The builder refuses an include that leaves the resources folder; the search reads it. */
std::string EditorMainGui(bool withOutside = false)
{
    const std::string outside =
        withOutside ? R"(<xmlfile_component title="Far" filename="../outside.xml"/>)" : "";
    // Solo uses a style with one parent, Box has a child with a style of its own, Lone a style
    // without parent and Triple a chain of three. The title "Loop2" stands nowhere in the text and
    // arises only when the loop is run. KNOB_W is known only to a builder that has read this GUI.
    return R"(<root syntax_version="2">
  <constants>
    <double name="KNOB_W" value="60"/>
  </constants>
  <predefined-styles>
    <predef-xml-file filename="gui_xml/test_styles.xml"/>
  </predefined-styles>
  <components x="0" y="0" w="600" h="400">
    <smartcomponent title="Solo" x="10" y="10" w="100" h="50" predefined-style="S"/>
    <smartcomponent title="Box" x="10" y="70" w="100" h="50" predefined-style="S">
      <smartcomponent title="Inner" x="1" y="1" w="10" h="10" predefined-style="T"/>
    </smartcomponent>
    <smartcomponent title="Lone" x="10" y="130" w="50" h="20" predefined-style="T"/>
    <smartcomponent title="Triple" x="10" y="160" w="50" h="20" predefined-style="A"/>
    <for src="i" from="1" to="3">
      <smartcomponent title="Loop${i}" x="200" y="10" w="20" h="20"/>
    </for>
    <softknob title="Knob" x="400" y="200" w="KNOB_W" h="KNOB_W" param="VcfCutoff"/>
    <xmlfile_component title="Extra" filename="gui_xml/test_extra.xml"/>
    )" + outside +
           R"(
  </components>
</root>
)";
}

/** A mouse event of the main source at (2, 2) of the component. */
juce::MouseEvent EventOn(juce::Component& on,
                         int modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Time now = juce::Time::getCurrentTime();
    // Event time and press time are the same, the click count is 1 and nothing was dragged, so it
    // counts as a plain single click.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f},
                            juce::ModifierKeys(modifiers), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on,
                            now, {2.0f, 2.0f}, now, 1, false);
}

/** Mouse press and release on the component, as JUCE hands a click over. */
void ClickWidget(juce::Component& on, int modifiers = juce::ModifierKeys::leftButtonModifier)
{
    // The handlers are called directly, without JUCE looking for the component under the pointer.
    // So a hidden button can be clicked too, which the paging test uses.
    on.mouseDown(EventOn(on, modifiers));
    on.mouseUp(EventOn(on, modifiers));
}

class WidgetEditorTest : public EditorRootFixture
{
protected:
    // The order matters: the base makes the controller, the files must exist before the resources
    // folder points to them, and the builder comes last because it reads them.
    void SetUp() override
    {
        EditorRootFixture::SetUp();
        Resources& resources = Resources::GetInstance();
        // The resources object is shared by the whole process, so TearDown has to put the old
        // folder back for later tests.
        mPrevious = resources.GetResourcesFolder();
        mResources = mFolder.Path() / "res";
        fs::create_directories(mResources / "gui_xml");
        // Stays empty unless a test adds templates, but must exist: without the folder the widget
        // editor window does not build.
        fs::create_directories(mResources / JuceKestavoLib::Debug::TemplateCatalog::kFolder);
        fs::create_symlink(kBundleResources / "fonts", mResources / "fonts");
        // A copy and not a link like the fonts, because one test overwrites and deletes this file.
        fs::copy_file(kBundleResources / WidgetEditorWindow::kGuiFile,
                      mResources / WidgetEditorWindow::kGuiFile);
        // The main GUI file is named after the product, so the name is put together here and used
        // by the tests for labels and paths.
        mGuiFile = resources.GetProductName() + "_gui.xml";
        mFolder.Write("res/" + mGuiFile, EditorMainGui());
        mFolder.Write("res/gui_xml/test_styles.xml", kStyles);
        mFolder.Write("res/gui_xml/test_extra.xml", kInclude);
        mFolder.Write("outside.xml", kOutside);
        resources.SetResourcesFolder(mResources.string());
        // The editor's main builder, as the editor has while it is open.
        JucedViewComp& root = Root(600, 400);
        // The builder of slot 0 stays in the controller, where later tests fetch it with
        // GetUIBuilder(0). Previews take constants such as KNOB_W from it.
        JucedUIBuilder& builder = mController->CreateUIBuilderForSlot(0, "", &root);
        ASSERT_TRUE(builder.BuildUI((mResources / mGuiFile).string(), std::string(), std::string(),
                                    true, nullptr))
            << builder.GetErrorText();
    }

    void TearDown() override
    {
        // The window goes first, while the controller with its preset manager and the test's
        // resources folder still exist.
        mWindow.reset();
        Resources::GetInstance().SetResourcesFolder(mPrevious);
        EditorRootFixture::TearDown();
    }

    JuceKestavoLib::IPresetManager* Presets() { return mController->GetPresetManager(); }

    // A second call replaces the window, so references into the earlier one, such as its panels,
    // are no longer valid afterwards.
    WidgetEditorWindow& Open()
    {
        mWindow = std::make_unique<WidgetEditorWindow>(true, Presets());
        return *mWindow;
    }

    WidgetEditorAdvancedPanel& Panel()
    {
        // Opens the window on first use, so a test that needs only the panel can start here. Later
        // calls return the panel of the same window.
        if (mWindow == nullptr)
        {
            Open();
        }
        return *mWindow->GetEditor()->GetAdvancedPanel();
    }

    static std::string EditorText(JuceKestavoLib::CodeBox& box)
    {
        return box.GetEditor().getText().toStdString();
    }

    /** Loads and shows the widget as the debug window hands a selection over. */
    void Load(const std::string& name)
    {
        // Clear empties the panel of the widget before, LoadComponent looks the name up,
        // ShowLoaded fills the editors and labels, and PreviewLoaded builds the preview. The
        // window stays the same, so a panel reference taken earlier is still good after another
        // Load.
        WidgetEditorAdvancedPanel& panel = Panel();
        panel.Clear();
        panel.LoadComponent(name);
        panel.ShowLoaded();
        panel.PreviewLoaded();
    }

    /** A copy of the bundle's resources the test may write, as the resources folder. */
    fs::path UseShippedCopy()
    {
        const fs::path shipped = mFolder.Path() / "shipped";
        fs::create_directories(shipped);
        // The file gets the name that the test's product looks for, since the bundle names it
        // after the real one.
        fs::copy_file(kBundleResources / "veltrane_vst3_gui.xml", shipped / mGuiFile);
        // The included files are copied because a save writes into them, while fonts and images
        // are only read and can be links.
        fs::copy(kBundleResources / "gui_xml", shipped / "gui_xml", fs::copy_options::recursive);
        fs::create_symlink(kBundleResources / "fonts", shipped / "fonts");
        if (fs::exists(kBundleResources / "images"))
        {
            fs::create_symlink(kBundleResources / "images", shipped / "images");
        }
        // mPrevious still holds the folder from before SetUp, so TearDown needs no extra step for
        // this change.
        Resources::GetInstance().SetResourcesFolder(shipped.string());
        return shipped;
    }

    Kestavo::TestSupport::TempFolder mFolder;
    fs::path mResources;
    std::string mGuiFile;
    std::string mPrevious;
    std::unique_ptr<WidgetEditorWindow> mWindow;
};

TEST_F(WidgetEditorTest, TheWindowOpensCentredOnTheCatalogAndItsButtonsSwitchPanels)
{
    WidgetEditorWindow& window = Open();
    ASSERT_TRUE(window.IsBuilt());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.getName(), "Widget Editor");
    EXPECT_EQ(window.getBackgroundColour(), juce::Colour(0xFF1B1B20u));
    const juce::Rectangle<int> display =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // One pixel of difference is allowed, because the centre of an odd width or height is rounded
    // to a whole pixel.
    EXPECT_LE(std::abs(window.getBounds().getCentreX() - display.getCentreX()), 1);
    EXPECT_LE(std::abs(window.getBounds().getCentreY() - display.getCentreY()), 1);
    WidgetEditor& editor = *window.GetEditor();
    SmartComponent& catalog = editor.GetCatalogPanel()->GetPanelComponent();
    SmartComponent& advanced = editor.GetAdvancedPanel()->GetPanelComponent();
    SmartComponent& side = *editor.GetCatalogPanel()->GetSidePanel();
    EXPECT_TRUE(catalog.isVisible());
    EXPECT_FALSE(advanced.isVisible());
    EXPECT_FALSE(side.isVisible());

    // Shown by hand before each switch, so the checks prove that both buttons hide it and not
    // merely that it was hidden already.
    side.setVisible(true);
    ClickWidget(*editor.GetAdvancedButton());
    EXPECT_TRUE(advanced.isVisible());
    EXPECT_FALSE(catalog.isVisible());
    EXPECT_FALSE(side.isVisible());
    side.setVisible(true);
    ClickWidget(*editor.GetTemplatesButton());
    EXPECT_TRUE(catalog.isVisible());
    EXPECT_FALSE(advanced.isVisible());
    EXPECT_FALSE(side.isVisible());
}

TEST_F(WidgetEditorTest, AnEditorGuiThatCannotBeBuiltLeavesTheWindowInvisible)
{
    const fs::path path = mResources / WidgetEditorWindow::kGuiFile;
    // Read once before anything is changed, so each variant differs from the shipped file in one
    // place only.
    const std::string shipped = Kestavo::TestSupport::TempFolder::Read(path);
    auto replaced = [&](const std::string& from, const std::string& to)
    {
        std::string text = shipped;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Three ways to fail: a panel title that is missing, a component of the wrong kind under the
    // right title, and no file at all, which the empty string stands for.
    const std::string variants[] = {
        replaced("title=\"catalog-panel\"", "title=\"catalog-panel-gone\""),
        // A label where a button is due.
        replaced("<button title=\"style-editor-next\"",
                 "<smartcomponent title=\"style-editor-next\""),
        std::string()};
    for (const std::string& variant : variants)
    {
        if (variant.empty())
        {
            fs::remove(path);
        }
        else
        {
            mFolder.Write("res/" + std::string(WidgetEditorWindow::kGuiFile), variant);
        }
        // Made anew for each variant, so a message logged for an earlier one cannot satisfy the
        // checks.
        Kestavo::TestSupport::LogCapture capture;
        WidgetEditorWindow window(true, Presets());
        EXPECT_FALSE(window.IsBuilt());
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "Condition failed  => isGuiXmlOK"))
            << capture.Dump();
        EXPECT_TRUE(capture.Contains("Build ui failed for file " + path.string()));
    }
}

TEST_F(WidgetEditorTest, TheCloseButtonWithoutCallbackLeavesTheWindowOpen)
{
    WidgetEditorWindow& window = Open();
    // The window does not close itself. It leaves that to its callback, so without one the press
    // changes nothing.
    window.closeButtonPressed();
    EXPECT_TRUE(window.isVisible());
    bool called = false;
    window.SetCloseCallback([&] { called = true; });
    window.closeButtonPressed();
    EXPECT_TRUE(called);
}

TEST_F(WidgetEditorTest, APreviewShowsTheKnobOrWhyItCannot)
{
    WidgetEditorAdvancedPanel& panel = Panel();
    SmartComponent& area = *panel.GetPreviewArea();
    // The pixel comparison below reads up to 25 pixels to each side of the centre, so the area
    // must be clearly wider than that.
    ASSERT_GT(area.getWidth(), 100);
    EXPECT_EQ(area.GetText(), WidgetPreviewer::kNoWidget);
    // Taken before the first preview, as the reference for what the knob paints.
    const juce::Image empty = area.createComponentSnapshot(area.getLocalBounds());

    // The text does not define KNOB_W. The width of 60 checked below shows that the preview took
    // the constant from the editor's builder.
    panel.GetPreviewer().Preview(
        R"(<softknob title="PreviewKnob" x="5" y="5" w="KNOB_W" h="KNOB_W" param="VcfCutoff"/>)",
        {}, {});
    ASSERT_EQ(area.getNumChildComponents(), 2) << area.GetText();
    SmartComponent* knob =
        panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("PreviewKnob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetDeclaredBounds().getWidth(), 60) << "the editor's constant";
    // Centring works on whole pixels, so the two centres may be a rounding step apart in each
    // direction.
    EXPECT_LE(knob->getBounds().getCentre().getDistanceFrom(area.getLocalBounds().getCentre()),
              1.5f);
    const juce::Image shown = area.createComponentSnapshot(area.getLocalBounds());
    const juce::Point<int> centre = area.getLocalBounds().getCentre();
    // Compares a square of 51 by 51 pixels, 2601 in all. More than 200 changed ones show that the
    // knob is painted there and not only present as a component.
    int differing = 0;
    for (int dy = -25; dy <= 25; ++dy)
    {
        for (int dx = -25; dx <= 25; ++dx)
        {
            differing += shown.getPixelAt(centre.x + dx, centre.y + dy) !=
                         empty.getPixelAt(centre.x + dx, centre.y + dy);
        }
    }
    EXPECT_GT(differing, 200) << "the knob is drawn in the middle";

    // The tag is never closed, so the XML parser refuses it. The message names "<string>" in place
    // of a file, and rfind with position 0 tests that the text begins with it.
    panel.GetPreviewer().Preview(R"(<softknob title="Broken" x="5")", {}, {});
    EXPECT_EQ(area.GetText().rfind("Failed to parse file: <string>", 0), 0u) << area.GetText();
    EXPECT_EQ(area.getNumChildComponents(), 0);

    // This one is sound XML, but the width "1+" is an unfinished expression. The builder refuses
    // it, and the area shows the general message instead of a parser error.
    panel.GetPreviewer().Preview(R"(<smartcomponent title="Refused" x="0" y="0" w="1+" h="1"/>)",
                                 {}, {});
    EXPECT_EQ(area.GetText(), WidgetPreviewer::kNotAvailable);

    const std::string before = area.GetText();
    panel.GetPreviewer().Preview("", {}, {});
    EXPECT_EQ(area.GetText(), before) << "an empty text changes nothing";
}

TEST_F(WidgetEditorTest, AWidgetComesWithItsStylesAndTheirParents)
{
    Load("Solo");
    WidgetEditorAdvancedPanel& panel = Panel();
    // The widget's own style comes first and its parent after it: "S:P", then "P".
    ASSERT_EQ(panel.GetStyles().size(), 2u);
    EXPECT_NE(panel.GetStyles()[0].find("title=\"S:P\""), std::string::npos);
    EXPECT_NE(panel.GetStyles()[1].find("title=\"P\""), std::string::npos);
    EXPECT_EQ(panel.GetStyleCount()->GetText(), "2");
    EXPECT_TRUE(panel.GetStyleCount()->isVisible());
    EXPECT_TRUE(panel.GetPreviousButton()->isVisible());
    EXPECT_TRUE(panel.GetNextButton()->isVisible());
    EXPECT_EQ(panel.GetStyleFileLabel()->GetText(), "gui_xml/test_styles.xml");
    EXPECT_EQ(panel.GetComponentFileLabel()->GetText(), mGuiFile);
    EXPECT_EQ(EditorText(*panel.GetComponentEditor()).rfind("<smartcomponent title=\"Solo\"", 0),
              0u);
    EXPECT_NE(panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("Solo"), nullptr);

    Load("Box");
    // The styles of children follow those of the widget itself: S and its parent P from Box, then
    // T from Inner at index 2.
    ASSERT_EQ(panel.GetStyles().size(), 3u);
    EXPECT_NE(panel.GetStyles()[2].find("title=\"T\""), std::string::npos);

    Load("Lone");
    // T has no parent, so there is only one style and nothing to step through.
    EXPECT_EQ(panel.GetStyles().size(), 1u);
    EXPECT_FALSE(panel.GetPreviousButton()->isVisible());
    EXPECT_FALSE(panel.GetNextButton()->isVisible());

    Load("Triple");
    // The chain is A, B, C at the indexes 0 to 2. The index stops at both ends and does not wrap
    // round.
    ASSERT_EQ(panel.GetStyles().size(), 3u);
    ClickWidget(*panel.GetPreviousButton());
    EXPECT_EQ(panel.GetStyleIndex(), 0u) << "previous at the first";
    ClickWidget(*panel.GetNextButton());
    ClickWidget(*panel.GetNextButton());
    EXPECT_EQ(panel.GetStyleIndex(), 2u);
    EXPECT_NE(EditorText(*panel.GetStyleEditor()).find("title=\"C\""), std::string::npos);
    ClickWidget(*panel.GetNextButton());
    EXPECT_EQ(panel.GetStyleIndex(), 2u) << "next at the last";
}

TEST_F(WidgetEditorTest, LoopsAndIncludesAreFollowed)
{
    // No element carries this title as written, so the search has to run the loop and keep the
    // value of its variable, "2", with the record.
    Load("Loop2");
    WidgetEditorAdvancedPanel& panel = Panel();
    ASSERT_TRUE(panel.GetComponentRecord().mFound);
    EXPECT_EQ(panel.GetComponentRecord().mBindings.at("i"), "2");
    EXPECT_NE(panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("Loop2"), nullptr)
        << "previewed with the loop value";

    Load("FromInclude");
    EXPECT_EQ(panel.GetComponentFileLabel()->GetText(), "gui_xml/test_extra.xml");
}

TEST_F(WidgetEditorTest, ReturnPreviewsTheEditedTextsAndEraseEmptiesThePanel)
{
    Load("Solo");
    WidgetEditorAdvancedPanel& panel = Panel();
    // Moves from S at index 0 to its parent P at index 1, which holds the font size that Solo
    // inherits.
    ClickWidget(*panel.GetNextButton());
    const std::string first = panel.GetStyles()[0];
    panel.GetStyleEditor()->GetEditor().setText(
        JuceKestavoLib::ToJuceString("<predefined-style title=\"P\" fontsize=\"30\"/>\n"));
    // Looks the component up at each call, because a new preview replaces the builder and its
    // components, and a reference kept from before would be left dangling.
    auto previewed = [&]() -> SmartComponent&
    { return *panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("Solo"); };
    // Changing the text alone does not touch the preview: the old size of 14 stays until Return is
    // handled.
    EXPECT_FLOAT_EQ(previewed().GetTextPart().GetFontSize(), 14.0f);
    panel.textEditorReturnKeyPressed(panel.GetStyleEditor()->GetEditor());
    // Return stores the text under the style shown at that moment, so only index 1 changes.
    EXPECT_EQ(panel.GetStyles()[0], first);
    EXPECT_EQ(panel.GetStyles()[1], "<predefined-style title=\"P\" fontsize=\"30\"/>\n");
    EXPECT_FLOAT_EQ(previewed().GetTextPart().GetFontSize(), 30.0f)
        << "the preview was built again with the edited style";

    SmartComponent& area = *panel.GetPreviewArea();
    // Kept to compare the address later: an empty component text must not lead to a new builder.
    JuceKestavoLib::DeclarativeUI::UIBuilder* before = panel.GetPreviewer().GetBuilder();
    panel.GetComponentEditor()->GetEditor().setText(juce::String());
    panel.textEditorReturnKeyPressed(panel.GetComponentEditor()->GetEditor());
    EXPECT_EQ(panel.GetPreviewer().GetBuilder(), before);
    EXPECT_EQ(area.getNumChildComponents(), 2) << "the preview stays";

    ClickWidget(*panel.GetEraseButton());
    EXPECT_EQ(EditorText(*panel.GetComponentEditor()), "");
    EXPECT_EQ(EditorText(*panel.GetStyleEditor()), "");
    EXPECT_EQ(panel.GetComponentFileLabel()->GetText(), "");
    EXPECT_EQ(panel.GetStyleFileLabel()->GetText(), "");
    // The getters return pointers of different types. The casts bring them to the common base,
    // which the list needs in order to have a single element type.
    for (SmartComponent* control : {static_cast<SmartComponent*>(panel.GetStyleCount()),
                                    static_cast<SmartComponent*>(panel.GetPreviousButton()),
                                    static_cast<SmartComponent*>(panel.GetNextButton()),
                                    static_cast<SmartComponent*>(panel.GetComponentSaveButton()),
                                    static_cast<SmartComponent*>(panel.GetStyleSaveButton()),
                                    static_cast<SmartComponent*>(panel.GetEraseButton())})
    {
        EXPECT_FALSE(control->isVisible()) << control->getName();
    }
    EXPECT_EQ(area.GetText(), WidgetPreviewer::kNoWidget);
    // Erasing empties what is shown, but the panel still knows which widget was loaded.
    EXPECT_TRUE(panel.GetComponentRecord().mFound) << "the record survives";

    // A name that no element has still brings the erase button up, but with no record there is
    // nothing to save and no style to count.
    Load("Nowhere");
    EXPECT_FALSE(panel.GetComponentRecord().mFound);
    EXPECT_TRUE(panel.GetEraseButton()->isVisible());
    EXPECT_FALSE(panel.GetComponentSaveButton()->isVisible());
    EXPECT_FALSE(panel.GetStyleCount()->isVisible());
    EXPECT_EQ(area.GetText(), WidgetPreviewer::kNoWidget);
}

TEST_F(WidgetEditorTest, ASaveRewritesThatElementAloneInItsFile)
{
    const fs::path main = mResources / mGuiFile;
    const std::string original = Kestavo::TestSupport::TempFolder::Read(main);
    Load("Lone");
    WidgetEditorAdvancedPanel& panel = Panel();
    std::string edited = EditorText(*panel.GetComponentEditor());
    // The number is the length of x="10", which is 6 characters. The new text is as long, so only
    // the digits differ.
    edited.replace(edited.find("x=\"10\""), 6, "x=\"42\"");
    panel.GetComponentEditor()->GetEditor().setText(JuceKestavoLib::ToJuceString(edited));
    // With false the panel saves the component text, with true the style shown.
    ASSERT_TRUE(panel.Save(false));
    const std::string saved = Kestavo::TestSupport::TempFolder::Read(main);
    const size_t begin = original.find("<smartcomponent title=\"Lone\"");
    // The element's text runs to the end of its line, newline included, so the rest of the
    // original starts one character after the newline.
    const size_t end = original.find('\n', begin) + 1;
    EXPECT_EQ(saved.substr(0, begin), original.substr(0, begin));
    // The parts before and after the element must match the original byte for byte, which shows
    // that the file is patched and not written anew from a parsed tree.
    EXPECT_EQ(saved.substr(begin + edited.size()), original.substr(end));
    EXPECT_EQ(saved.substr(begin, edited.size()), edited);
    // Loading again reads the file, so the new position comes from disk and not from the panel's
    // old text.
    Load("Lone");
    EXPECT_NE(panel.GetComponentText().find("x=\"42\""), std::string::npos);

    // A style goes into the style file.
    std::string style = EditorText(*panel.GetStyleEditor());
    // The length of the colour text is 8, and again only its digits change.
    style.replace(style.find("FF0000FF"), 8, "FF0000AA");
    panel.GetStyleEditor()->GetEditor().setText(JuceKestavoLib::ToJuceString(style));
    ASSERT_TRUE(panel.Save(true));
    EXPECT_NE(Kestavo::TestSupport::TempFolder::Read(mResources / "gui_xml/test_styles.xml")
                  .find("FF0000AA"),
              std::string::npos);

    // Nothing is written for a text without element, a title the file lacks, a text that does
    // not parse, or a file outside the resources folder.
    const std::string now = Kestavo::TestSupport::TempFolder::Read(main);
    // The last text starts with bytes that cannot occur in UTF-8. For each text both the result
    // and the unchanged file are checked.
    for (const char* text : {"just text", "<smartcomponent title=\"Unknown\" x=\"1\"/>",
                             "<smartcomponent title=\"Lone\" x=\"1\"", "\xff\xfe<a/>"})
    {
        panel.GetComponentEditor()->GetEditor().setText(JuceKestavoLib::ToJuceString(text));
        EXPECT_FALSE(panel.Save(false)) << text;
        EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(main), now) << text;
    }
    // Only the file is replaced. The builder from SetUp is not built again, so the include that
    // leaves the folder is met by the search alone.
    mFolder.Write("res/" + mGuiFile, EditorMainGui(true));
    Load("Outside");
    ASSERT_EQ(panel.GetComponentFileLabel()->GetText(), "../outside.xml");
    const std::string outside =
        Kestavo::TestSupport::TempFolder::Read(mFolder.Path() / "outside.xml");
    // Starts after the load, so the message it must contain comes from the save.
    Kestavo::TestSupport::LogCapture capture;
    EXPECT_FALSE(panel.Save(false));
    EXPECT_TRUE(capture.Contains("is not a file of the resources folder"));
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(mFolder.Path() / "outside.xml"), outside);
}

TEST_F(WidgetEditorTest, ASaveReachesTheSourceTheRebuildCopiesOverTheFile)
{
    const fs::path main = mResources / mGuiFile;
    const std::string source = mFolder.Write("source_gui.xml", EditorMainGui());
    // Each line of this list names a source and the file it is copied to, with a semicolon between
    // them.
    const std::string list = Resources::GetInstance().GetUserDataFolder() + "tmp/xml_files.txt";
    fs::create_directories(fs::path(list).parent_path());
    Kestavo::TestSupport::TempFolder::Read(main);
    {
        // The stream is a temporary that closes at the end of the statement, so the line is on
        // disk before the save reads the list.
        std::ofstream(list) << source << ";" << main.string() << "\n";
    }
    Load("Lone");
    WidgetEditorAdvancedPanel& panel = Panel();
    std::string edited = EditorText(*panel.GetComponentEditor());
    edited.replace(edited.find("x=\"10\""), 6, "x=\"43\"");
    panel.GetComponentEditor()->GetEditor().setText(JuceKestavoLib::ToJuceString(edited));
    ASSERT_TRUE(panel.Save(false));
    // The list lies in the user data folder, which the temporary folder does not clean up. It is
    // removed before the checks, so that it cannot affect later tests.
    fs::remove(list);
    EXPECT_NE(Kestavo::TestSupport::TempFolder::Read(main).find("x=\"43\""), std::string::npos);
    // The source must take the edit as well; otherwise the next copy over the GUI file would undo
    // it.
    EXPECT_NE(Kestavo::TestSupport::TempFolder::Read(source).find("x=\"43\""), std::string::npos);
    // As the rebuild does: the source copied over the file keeps the edit.
    fs::copy_file(source, main, fs::copy_options::overwrite_existing);
    Load("Lone");
    EXPECT_NE(panel.GetComponentText().find("x=\"43\""), std::string::npos);
}

TEST_F(WidgetEditorTest, ACopyListSourceIsWrittenOnlyAsAnXmlFileInItsOwnFolder)
{
    // Three sources land on the file: an .xml file, a text file and a link in the list's folder
    // to a file elsewhere. Only the first takes the edit; the others are named in the status.
    const fs::path main = mResources / mGuiFile;
    // All three sources start with the same text as the GUI file, so the edited element could be
    // found in each, and a refusal can only be due to the kind of file.
    const std::string good = mFolder.Write("sources/good_gui.xml", EditorMainGui());
    const std::string text = mFolder.Write("sources/notes.txt", EditorMainGui());
    const std::string elsewhere = mFolder.Write("elsewhere/far_gui.xml", EditorMainGui());
    const fs::path link = mFolder.Path() / "sources" / "link_gui.xml";
    fs::create_symlink(elsewhere, link);
    const std::string list = Resources::GetInstance().GetUserDataFolder() + "tmp/xml_files.txt";
    fs::create_directories(fs::path(list).parent_path());
    {
        // The block closes the stream before the save, so that all three lines are in the file by
        // then.
        std::ofstream out(list);
        for (const std::string& source : {good, text, link.string()})
            out << source << ";" << main.string() << "\n";
    }
    Load("Lone");
    WidgetEditorAdvancedPanel& panel = Panel();
    std::string edited = EditorText(*panel.GetComponentEditor());
    edited.replace(edited.find("x=\"10\""), 6, "x=\"44\"");
    panel.GetComponentEditor()->GetEditor().setText(JuceKestavoLib::ToJuceString(edited));
    Kestavo::TestSupport::LogCapture capture;
    // The result speaks for the GUI file alone; sources that were refused are told in the status
    // and the log.
    EXPECT_TRUE(panel.Save(false)) << "the file itself is saved";
    // Removed right after the save, before the checks, as it lies outside the temporary folder.
    fs::remove(list);
    const auto read = [](const fs::path& path)
    { return Kestavo::TestSupport::TempFolder::Read(path); };
    EXPECT_NE(read(main).find("x=\"44\""), std::string::npos);
    EXPECT_NE(read(good).find("x=\"44\""), std::string::npos);
    EXPECT_EQ(read(text), EditorMainGui()) << "not a GUI XML file";
    EXPECT_EQ(read(elsewhere), EditorMainGui()) << "not written through the link";
    // The link must still be a link: replacing it with a regular file would also leave the far
    // file unchanged and pass the check above.
    EXPECT_TRUE(fs::is_symlink(link));
    const std::string status = panel.GetStatusText();
    // The status must begin with this text. It then names the two refused sources, and the one
    // that was written must not appear.
    EXPECT_EQ(status.find("Saved into " + mGuiFile + ", but not into the copy list's source"), 0u)
        << status;
    EXPECT_NE(status.find(text + " (not a .xml file)"), std::string::npos) << status;
    EXPECT_NE(status.find(link.string() + " ("), std::string::npos) << status;
    EXPECT_EQ(status.find(good), std::string::npos) << status;
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "[WidgetEditorCopyList] Refused"))
        << capture.Dump();
    // Nothing half-written beside the sources: the three files and the link, no temporary one.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(mFolder.Path() / "sources"))
        names.push_back(entry.path().filename().string());
    // The order in which a directory is listed is not defined, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"good_gui.xml", "link_gui.xml", "notes.txt"}));
}

TEST_F(WidgetEditorTest, TheShippedGuisWidgetsComeWithTheirStyleFiles)
{
    // Has to come before the first Load, because that opens the window, which should already work
    // on the shipped files.
    UseShippedCopy();
    Kestavo::TestSupport::LogCapture capture;
    Load("AB_Copy");
    WidgetEditorAdvancedPanel& panel = Panel();
    EXPECT_EQ(panel.GetComponentFileLabel()->GetText(), "gui_xml/veltrane_topbar.xml");
    ASSERT_FALSE(panel.GetStyles().empty()) << capture.Dump();
    EXPECT_NE(panel.GetStyles()[0].find("title=\"Momentary\""), std::string::npos);
    EXPECT_EQ(panel.GetStyleFileLabel()->GetText(), "gui_xml/veltrane_styles.xml");
    EXPECT_NE(panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("AB_Copy"), nullptr)
        << capture.Dump();

    // Every shipped template previews.
    mWindow = std::make_unique<WidgetEditorWindow>(true, Presets());
    // Replacing the window destroyed the one that "panel" refers to, so from here on only the new
    // window is used.
    ASSERT_TRUE(mWindow->IsBuilt());
    auto* catalog = mWindow->GetEditor()->GetCatalogPanel()->GetCatalog();
    ASSERT_EQ(catalog->GetCounts().at(0), 3);
    for (JuceKestavoLib::Debug::TemplateEntry& entry : catalog->GetEntries())
    {
        // Each tile gets a size and a refresh by hand, so an entry is previewed whether or not the
        // catalog shows it at the moment.
        entry.mTile->setBounds(0, 0, 240, 240);
        entry.mTile->RefreshPreview();
        EXPECT_NE(entry.mTile->GetPreview()->GetText(), WidgetPreviewer::kNotAvailable)
            << entry.mTitle << "\n"
            << capture.Dump();
        EXPECT_GT(entry.mTile->GetPreview()->getNumChildComponents(), 0) << entry.mTitle;
    }
}

// The shipped panels are built from template instances inside "with" elements and nested loops:
// every widget the editor builds is found, either its own element or the template instance that
// made it, and a widget a template makes previews with what that instance builds.
TEST_F(WidgetEditorTest, EveryWidgetOfTheShippedEditorIsFoundWithWhatMadeIt)
{
    const fs::path shipped = UseShippedCopy();
    Kestavo::TestSupport::LogCapture capture;
    // Builds the whole shipped editor in place of the small GUI from SetUp.
    ASSERT_TRUE(mController->LoadGUIDescription(true)) << capture.Dump();
    // The editor is built from the bundle; the widget editor reads and writes the copy.
    Resources::GetInstance().SetResourcesFolder(shipped.string());
    // Fetched after the load, so that it is the builder of the shipped editor.
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    std::map<std::string, SmartComponent*> widgets;
    // The names are gathered in a map of their own, without the null entries, so the loop below
    // runs in a fixed order and does not depend on the builder's container.
    for (const auto& [name, component] : builder.GetShared().GetComponents())
    {
        if (component != nullptr)
        {
            widgets[name] = component;
        }
    }
    // A lower bound, so that the loop below cannot pass merely because hardly anything was built.
    ASSERT_GT(widgets.size(), 300u);
    WidgetEditorAdvancedPanel& panel = Panel();
    size_t made = 0;
    size_t byCode = 0;
    for (const auto& [name, widget] : widgets)
    {
        panel.Clear();
        // Besides the name, the live widget is handed over. No preview is built here; the loop
        // checks only the search, the texts and the status.
        panel.LoadComponent(name, widget);
        panel.ShowLoaded();
        const WidgetEditorAdvancedPanel::Record& record = panel.GetComponentRecord();
        // The root and the shared message manager are the builder's own.
        if (name == "View Component" || name == "Message Manager")
        {
            EXPECT_FALSE(record.mFound) << name;
            EXPECT_EQ(
                panel.GetStatusText().rfind("No element of the GUI files describes " + name, 0), 0u)
                << panel.GetStatusText();
            continue;
        }
        EXPECT_TRUE(record.mFound) << name;
        // The expectation above has recorded the failure; going on to the next name lets one run
        // report all the widgets that are not found.
        if (!record.mFound)
        {
            continue;
        }
        EXPECT_TRUE(fs::is_regular_file(shipped / record.mFileName)) << name;
        // These have no element of their own, so the status must name the keyboard that is shown
        // in their place.
        if (name.rfind("Keys_Key", 0) == 0)
        {
            // The keyboard makes its keys in code: the keyboard is shown.
            ++byCode;
            EXPECT_EQ(panel.GetStatusText(), name + " has no element of its own: Keys makes it, "
                                                    "and is shown.");
        }
        else if (!record.mTemplateId.empty())
        {
            ++made;
            EXPECT_EQ(panel.GetComponentText().rfind("<template:" + record.mTemplateId, 0), 0u)
                << name;
            EXPECT_NE(record.mMadeText.find("title=\""), std::string::npos) << name;
            EXPECT_NE(panel.GetStatusText().find("is made by the template"), std::string::npos)
                << name;
        }
        else
        {
            EXPECT_NE(panel.GetComponentText().find("title=\""), std::string::npos) << name;
        }
    }
    // Both counters show that their branch really ran; without them the loop could pass with no
    // such widget in the GUI.
    EXPECT_GT(byCode, 0u);
    EXPECT_GT(made, 100u) << "the panels' controls come from templates";

    // The reverb's mix knob: its instance, the values of its strip's "with", and a preview of
    // what the instance builds (knob, name, value) in the middle of the preview.
    Load("Knob_VerbMix");
    const WidgetEditorAdvancedPanel::Record& mix = panel.GetComponentRecord();
    EXPECT_EQ(mix.mFileName, "gui_xml/veltrane_strings.xml");
    EXPECT_EQ(mix.mTemplateId, "Knob");
    EXPECT_EQ(EditorText(*panel.GetComponentEditor()).rfind("<template:Knob param=\"VerbMix\"", 0),
              0u);
    // The instance uses values set by the "with" around it. The record has to carry them, as a
    // preview built from the instance text alone would not know them.
    EXPECT_EQ(mix.mValues.mDoubles.count("SX"), 1u);
    EXPECT_EQ(mix.mValues.mColours.count("TINT"), 1u);
    EXPECT_NE(panel.GetStatusText().find("template \"Knob\""), std::string::npos)
        << panel.GetStatusText();
    ASSERT_FALSE(panel.GetStyles().empty());
    EXPECT_NE(panel.GetStyles()[0].find("title=\"Knob\""), std::string::npos);
    ASSERT_NE(panel.GetPreviewer().GetBuilder(), nullptr) << capture.Dump();
    SmartComponent* knob =
        panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("Knob_VerbMix");
    ASSERT_NE(knob, nullptr) << capture.Dump();
    SmartComponent& area = *panel.GetPreviewArea();
    // At the size the editor draws it: square, not stretched to the preview's proportions.
    SmartComponent* drawn = builder.FindRegisteredComponent("Knob_VerbMix");
    ASSERT_NE(drawn, nullptr);
    // "drawn" is the same knob in the shipped editor, so its size is compared with the real one
    // and not with a fixed number.
    EXPECT_EQ(knob->getWidth(), drawn->getWidth());
    EXPECT_EQ(knob->getHeight(), drawn->getHeight());
    EXPECT_TRUE(area.getLocalBounds().contains(knob->getBoundsInParent()))
        << knob->getBounds().toString();
    EXPECT_NE(panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("Readout_VerbMix"),
              nullptr);

    // "Copy A to B" too: as tall and wide as in the editor.
    Load("AB_Copy");
    SmartComponent* copy = panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("AB_Copy");
    ASSERT_NE(copy, nullptr) << capture.Dump();
    EXPECT_EQ(copy->getWidth(), builder.FindRegisteredComponent("AB_Copy")->getWidth());
    EXPECT_EQ(copy->getHeight(), builder.FindRegisteredComponent("AB_Copy")->getHeight());
    EXPECT_TRUE(area.getLocalBounds().contains(copy->getBoundsInParent()));

    // A knob of the resonator's nested loops: the inner loop read the outer loop's band.
    Load("Knob_Resonator Gain 2");
    // The record holds the variables of both loops: "b" is the band from the outer one and "p" the
    // parameter name that the inner one made from it.
    const WidgetEditorAdvancedPanel::Record& gain = panel.GetComponentRecord();
    EXPECT_EQ(gain.mTemplateId, "Knob");
    EXPECT_EQ(gain.mBindings.at("p"), "Resonator Gain 2");
    EXPECT_EQ(gain.mBindings.at("b"), "2");
    EXPECT_NE(panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("Knob_Resonator Gain 2"),
              nullptr)
        << capture.Dump();

    // A save writes the edited instance in its place, the rest of the file byte for byte.
    const fs::path strings = shipped / "gui_xml/veltrane_strings.xml";
    // Read just before the edit, as the reference for the comparison of the unchanged parts.
    const std::string before = Kestavo::TestSupport::TempFolder::Read(strings);
    Load("Knob_VerbMix");
    std::string edited = EditorText(*panel.GetComponentEditor());
    const std::string caption = "caption=\"Mix\"";
    // Asserted first, because the replacement below needs a position that exists.
    ASSERT_NE(edited.find(caption), std::string::npos);
    edited.replace(edited.find(caption), caption.size(), "caption=\"Wet\"");
    panel.GetComponentEditor()->GetEditor().setText(JuceKestavoLib::ToJuceString(edited));
    ASSERT_TRUE(panel.Save(false)) << panel.GetStatusText();
    const std::string after = Kestavo::TestSupport::TempFolder::Read(strings);
    // Where the instance begins. Up to here both versions must be equal, so the same offset is
    // valid in either text.
    const size_t at = before.find("<template:Knob param=\"VerbMix\"");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(after.substr(0, at), before.substr(0, at));
    EXPECT_NE(after.find("caption=\"Wet\""), std::string::npos);
    // The tail is compared from the next "</with>" on, found separately in each text, so the check
    // would hold even if the edit changed the length.
    EXPECT_EQ(after.substr(after.find("</with>", at)), before.substr(before.find("</with>", at)));
    // Saved twice in a row: the second save finds what the first wrote.
    ASSERT_TRUE(panel.Save(false)) << panel.GetStatusText();
    // Saving the same text again must leave the file as it is, with no element doubled or shifted.
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(strings), after);
    EXPECT_EQ(panel.GetStatusText(), "Saved into gui_xml/veltrane_strings.xml.");
}

// A save that writes nothing says why in the window, and a preview's parse error is shown whole.
TEST_F(WidgetEditorTest, ASaveThatWritesNothingSaysWhyInTheWindow)
{
    Load("Solo");
    WidgetEditorAdvancedPanel& panel = Panel();
    const fs::path main = mResources / mGuiFile;
    const std::string before = Kestavo::TestSupport::TempFolder::Read(main);

    // A text to save and the words the status must begin with; a parser's own message may follow
    // them.
    struct Case
    {
        std::string mText;
        std::string mSaid;
    };

    // The save fails at three successive points: the text does not parse, it parses but holds no
    // element, or the file has no element with that title.
    const Case cases[] = {
        {"<smartcomponent title=\"Solo\" x=", "Not saved: the text does not parse: "},
        {"<!-- only a comment -->", "Not saved: the text holds no element"},
        {"<smartcomponent title=\"Nobody\" x=\"1\"/>",
         "Not saved: " + mGuiFile + " holds no element titled \"Nobody\""},
    };
    for (const Case& row : cases)
    {
        panel.GetComponentEditor()->GetEditor().setText(JuceKestavoLib::ToJuceString(row.mText));
        EXPECT_FALSE(panel.Save(false)) << row.mText;
        EXPECT_EQ(panel.GetStatusText().rfind(row.mSaid, 0), 0u) << panel.GetStatusText();
    }
    // Checked once after all the cases, so none of them may have written anything.
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(main), before);

    // The preview shows a parse error on as many lines as it takes.
    panel.GetComponentEditor()->GetEditor().setText(
        JuceKestavoLib::ToJuceString("<smartcomponent title=\"Solo\" x=\"1\" <oops/>"));
    // Brings the edited text into the preview, as Return does. The text breaks off inside a tag,
    // so the area shows the parser's message.
    panel.ApplyEditedTexts();
    const std::string shown = panel.GetPreviewArea()->GetText();
    EXPECT_EQ(shown.rfind("Failed to parse file: ", 0), 0u) << shown;
    EXPECT_EQ(panel.GetPreviewArea()->GetTextPart().GetDisplayMode(),
              JuceKestavoLib::TextDrawable::kMultiLine);
}

/** The catalog's tiles on the page: the visible tiles of the container, in placing order. */
std::vector<JuceKestavoLib::Debug::WidgetTemplateComponent*>
VisibleTiles(JuceKestavoLib::Debug::WidgetEditorCatalogPanel& catalog)
{
    std::vector<JuceKestavoLib::Debug::WidgetTemplateComponent*> tiles;
    for (juce::Component* child : catalog.GetContainer()->getChildren())
    {
        // The container may hold children of other kinds, and tiles that are not on the page are
        // hidden; both are left out.
        auto* tile = dynamic_cast<JuceKestavoLib::Debug::WidgetTemplateComponent*>(child);
        if (tile != nullptr && tile->isVisible())
        {
            tiles.push_back(tile);
        }
    }
    return tiles;
}

TEST_F(WidgetEditorTest, TheCatalogPagesEightTilesAndGoesBackToTheCategories)
{
    const std::string folder =
        std::string("res/") + JuceKestavoLib::Debug::TemplateCatalog::kFolder;
    // Ten templates in one category fill a page of eight and leave two for the second. They are
    // written before the window opens, so the catalog finds them.
    for (int i = 0; i < 10; ++i)
    {
        mFolder.Write(folder + "Many/t" + std::to_string(i) + ".xml",
                      "<smartcomponent title=\"T" + std::to_string(i) +
                          "\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" bg-color=\"FF4080C0\"/>");
    }
    // A folder without any template must not become a category, so only "Many" is expected.
    mFolder.Write(folder + "Notes/readme.txt", "not a template");
    WidgetEditorWindow& window = Open();
    ASSERT_TRUE(window.IsBuilt());
    auto& catalog = *window.GetEditor()->GetCatalogPanel();
    std::vector<JuceKestavoLib::Debug::WidgetTemplateComponent*> tiles = VisibleTiles(catalog);
    ASSERT_EQ(tiles.size(), 1u) << "one category";
    EXPECT_EQ(tiles[0]->GetTitle()->GetText(), "Many");
    EXPECT_FALSE(catalog.GetBackButton()->isVisible());
    EXPECT_FALSE(catalog.GetNextButton()->isVisible());

    ClickWidget(*tiles[0]);
    EXPECT_EQ(VisibleTiles(catalog).size(), 8u);
    EXPECT_TRUE(catalog.GetNextButton()->isVisible());
    EXPECT_FALSE(catalog.GetPreviousButton()->isVisible());
    EXPECT_TRUE(catalog.GetBackButton()->isVisible());
    const int width = catalog.GetContainer()->getWidth();
    // Four columns share the width, with 20 pixels kept free in each: a container 800 wide has
    // tiles of 180.
    EXPECT_EQ(VisibleTiles(catalog)[0]->getWidth(), width / 4 - 20);

    ClickWidget(*catalog.GetNextButton());
    // The tiles are collected again after each click, since another page shows other ones.
    EXPECT_EQ(VisibleTiles(catalog).size(), 2u);
    EXPECT_TRUE(catalog.GetPreviousButton()->isVisible());
    EXPECT_FALSE(catalog.GetNextButton()->isVisible());
    // The button is hidden by now, but the click reaches its handler all the same. The page has to
    // stay at 1, the second and last, as pages count from 0.
    ClickWidget(*catalog.GetNextButton());
    EXPECT_EQ(catalog.GetPage(), 1) << "not past the last page";

    ClickWidget(*catalog.GetBackButton());
    EXPECT_EQ(VisibleTiles(catalog).size(), 1u);
    EXPECT_FALSE(catalog.GetBackButton()->isVisible());
}

TEST_F(WidgetEditorTest, ATemplateTileOpensItsTextsInTheAdvancedPanel)
{
    const std::string folder =
        std::string("res/") + JuceKestavoLib::Debug::TemplateCatalog::kFolder;
    // A template file holds the component first and then its styles, with commas between the
    // elements.
    mFolder.Write(folder + "Knobs/knob.xml",
                  R"(<softknob title="TplKnob" x="0" y="0" w="80" h="80" param="VcfCutoff" )"
                  R"(predefined-style="TS"/>,<predefined-style title="TS:TP" use-wheel="1"/>,)"
                  R"(<predefined-style title="TP" bg-color="FF383C44"/>)");
    mFolder.Write(folder + "Knobs/other.xml", R"(<smartcomponent title="O" w="10" h="10"/>)");
    mFolder.Write(folder + "Knobs/third.xml", R"(<smartcomponent title="R" w="10" h="10"/>)");
    WidgetEditorWindow& window = Open();
    ASSERT_TRUE(window.IsBuilt());
    // Loads a widget first, so that the file label has a text whose survival can be checked at the
    // end.
    Load("Lone");
    auto& catalog = *window.GetEditor()->GetCatalogPanel();
    WidgetEditorAdvancedPanel& panel = Panel();
    ClickWidget(*window.GetEditor()->GetTemplatesButton());
    // The first click opens the category; only then are the templates' own tiles visible, so they
    // are collected afterwards.
    ClickWidget(*VisibleTiles(catalog).at(0));
    std::vector<JuceKestavoLib::Debug::WidgetTemplateComponent*> tiles = VisibleTiles(catalog);
    ASSERT_EQ(tiles.size(), 3u);
    // Three tiles get three columns. With a container 780 wide a tile measures 780 / 3 - 20 = 240,
    // and the tiles start at 0, 260 and 520.
    const int side = catalog.GetContainer()->getWidth() / 3 - 20;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        EXPECT_EQ(tiles[i]->getBounds(),
                  juce::Rectangle<int>(static_cast<int>(i) * (side + 20), 0, side, side));
    }
    EXPECT_EQ(tiles[0]->GetTitle()->GetText(), "knob");
    EXPECT_NE(tiles[0]->GetPreviewer()->GetBuilder()->FindRegisteredComponent("TplKnob"), nullptr);

    ClickWidget(*tiles[0]);
    EXPECT_TRUE(panel.GetPanelComponent().isVisible());
    EXPECT_FALSE(catalog.GetPanelComponent().isVisible());
    EXPECT_EQ(EditorText(*panel.GetComponentEditor()).rfind("<softknob title=\"TplKnob\"", 0), 0u);
    // The style comes without the commas that separate the elements in the file.
    EXPECT_EQ(EditorText(*panel.GetStyleEditor()),
              "<predefined-style title=\"TS:TP\" use-wheel=\"1\"/>");
    EXPECT_EQ(panel.GetStyleCount()->GetText(), "2");
    EXPECT_TRUE(panel.GetPreviousButton()->isVisible());
    EXPECT_TRUE(panel.GetNextButton()->isVisible());
    EXPECT_NE(panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("TplKnob"), nullptr);
    EXPECT_EQ(panel.GetComponentFileLabel()->GetText(), mGuiFile)
        << "the loaded widget's file stays";
}

TEST_F(WidgetEditorTest, ATileBrightensUnderThePointerAndShowsItsTitleInCapitals)
{
    const std::string folder =
        std::string("res/") + JuceKestavoLib::Debug::TemplateCatalog::kFolder;
    mFolder.Write(folder + "Labels/label.xml",
                  R"(<smartcomponent title="L" x="0" y="0" w="60" h="60" bg-color="FFFF0000"/>)");
    WidgetEditorWindow& window = Open();
    auto& catalog = *window.GetEditor()->GetCatalogPanel();
    JuceKestavoLib::Debug::WidgetTemplateComponent& tile = *VisibleTiles(catalog).at(0);
    using Tile = JuceKestavoLib::Debug::WidgetTemplateComponent;
    // Reads the first colour of the background gradient at each call, so the same function serves
    // before, during and after the hover.
    auto stop = [&] { return tile.GetBackground().GetGradient().mStops.at(0).mColour; };
    EXPECT_EQ(stop(), juce::Colour(Tile::kOverlayArgb));
    EXPECT_TRUE(tile.GetBackground().GetUseGradient());
    EXPECT_EQ(tile.GetTitle()->GetTextPart().GetCasedText(), "LABELS");
    const juce::Font font = tile.GetTitle()->GetTextPart().GetFont();
    EXPECT_TRUE((font.getTypefaceName() + " " + font.getTypefaceStyle()).contains("Condensed"))
        << font.getTypefaceName() << " " << font.getTypefaceStyle();

    const juce::Image plain = tile.createComponentSnapshot(tile.getLocalBounds());
    EXPECT_EQ(plain.getPixelAt(tile.getWidth() / 2, tile.getHeight() / 2),
              juce::Colour(0xFFFF0000u))
        << "the preview's widget in the middle";
    // No button is pressed, so this is a pointer that merely moves over the tile.
    tile.mouseEnter(EventOn(tile, 0));
    EXPECT_EQ(stop(), juce::Colour(Tile::kOverlayArgb).brighter(Tile::kHoverBrightening));
    // The overlay is white: brightening keeps its colour, so the hover shows no change.
    tile.mouseExit(EventOn(tile, 0));
    EXPECT_EQ(stop(), juce::Colour(Tile::kOverlayArgb));
    // The spot lies near the lower left corner of the tile, and its colour must be the same as
    // before the pointer came.
    EXPECT_EQ(
        tile.createComponentSnapshot(tile.getLocalBounds()).getPixelAt(3, tile.getHeight() - 4),
        plain.getPixelAt(3, tile.getHeight() - 4));
}

TEST_F(WidgetEditorTest, WithoutTemplateFolderTheEditorDoesNotOpen)
{
    // The template folder from SetUp exists but is empty, which is allowed: the window opens with
    // no tiles and no paging buttons.
    WidgetEditorWindow& window = Open();
    auto& catalog = *window.GetEditor()->GetCatalogPanel();
    EXPECT_TRUE(VisibleTiles(catalog).empty());
    EXPECT_FALSE(catalog.GetBackButton()->isVisible());
    EXPECT_FALSE(catalog.GetNextButton()->isVisible());
    EXPECT_FALSE(catalog.GetPreviousButton()->isVisible());
    // Closed before the folder is removed, so the second part tests only a window that is opened
    // without it.
    mWindow.reset();

    fs::remove_all(mResources / JuceKestavoLib::Debug::TemplateCatalog::kFolder);
    Kestavo::TestSupport::LogCapture capture;
    WidgetEditorWindow failed(true, Presets());
    EXPECT_FALSE(failed.IsBuilt());
    EXPECT_FALSE(failed.isVisible());
    EXPECT_TRUE(capture.Contains("Build ui failed for file "));
}

TEST_F(WidgetEditorTest, AnAltClickInTheEditorShowsTheWidgetInTheOpenWidgetEditor)
{
    // The builder made in SetUp, so the clicked knob comes from the small test GUI.
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    builder.OpenDebugWindow(true);
    // The debug window hands its tool out as a base type; the cast also shows that it is the
    // expected controller.
    auto* debug =
        dynamic_cast<JuceKestavoLib::Debug::DebugController*>(builder.GetDebugWindow()->GetTool());
    ASSERT_NE(debug, nullptr);
    WidgetEditorWindow* window = debug->GetWidgetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isAlwaysOnTop());
    SmartComponent* knob = builder.FindRegisteredComponent("Knob");
    ASSERT_NE(knob, nullptr);
    // Alt turns the click into a selection for the widget editor. Nothing is loaded by hand here,
    // so the label and text below must come from the click.
    ClickWidget(*knob, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    WidgetEditorAdvancedPanel& panel = *window->GetEditor()->GetAdvancedPanel();
    EXPECT_EQ(panel.GetComponentFileLabel()->GetText(), mGuiFile);
    EXPECT_EQ(EditorText(*panel.GetComponentEditor()).rfind("<softknob title=\"Knob\"", 0), 0u);
    ASSERT_NE(panel.GetPreviewer().GetBuilder(), nullptr);
    EXPECT_NE(panel.GetPreviewer().GetBuilder()->FindRegisteredComponent("Knob"), nullptr);
    // Closed here, so that the debug window and its widget editor are gone before TearDown takes
    // the fixture apart.
    builder.CloseDebugWindow();
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
