/*
 * Checks how MCBBrowserItem rows find their images and icons from two folders and a conversion
 * file, and how those change with selection, hover and display state. The fixture fills a temp
 * folder with small picture files, Build makes the template item "T" from markup that points
 * there, and Row clones that template for one entry. The tests then read back paths, visibility
 * and colours. Build has to run before Row, since each row takes its settings from the template.
 */
#include "BrowserTestDisplay.h"
#include "LogCapture.h"
#include "MultiColumnBrowser/FileBrowserWidgets.h"
#include "MultiColumnBrowser/MCBBrowserItem.h"
#include "PathTools.h"
#include "Resources.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::MultiColumnBrowserTest
{
namespace
{
using JuceKestavoLib::IMCBBrowserItem;
using JuceKestavoLib::MCBBrowserItem;

// Each line reads key;image;icon. The first two lines are valid. The others cover a line with a
// field missing, an empty key, a repeated key and names that climb out of their folder.
constexpr const char* kConversion = "guitar;acoustic_guitar;guitar_icon\n"
                                    "Bass;bass_image;bass_icon\n"
                                    "two;fields\n"
                                    ";empty;key\n"
                                    "guitar;second;again\n"
                                    "escape;../up;../../icon\n";

constexpr const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                             R"(<rect width="10" height="10" fill="#ffffff"/></svg>)";

class ItemsBuilder : public TestSupport::TestUiBuilder
{
public:
    // Registers the file browser widgets at construction, so that the catalogue knows them before
    // Build reads any markup.
    explicit ItemsBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root)
        : TestUiBuilder(root)
    {
        JuceKestavoLib::RegisterFileBrowserWidgets(GetCreatorCatalogue());
    }
};

/** A template "T" with item and selected icons over images and icons made in a temp folder. */
class MCBBrowserItemImagesTest : public ::testing::Test
{
protected:
    MCBBrowserItemImagesTest()
    {
        mRoot.setSize(400, 400);
        mTemp.Write("conversion.txt", kConversion);
        // The gaps are deliberate: acoustic_guitar has no hover_off or pre_selected file and so
        // exercises the fallbacks, while piano has a pre_selected file of its own but no on file.
        for (const char* name : {"acoustic_guitar_off", "acoustic_guitar_on",
                                 "acoustic_guitar_hover_on", "piano_off", "piano_pre_selected"})
        {
            WritePng(std::string("images/") + name + ".png");
        }
        // guitar_icon is reached through the conversion file, piano through the entry's own name,
        // and kestavo is the default icon for protected entries.
        for (const char* name : {"guitar_icon", "kestavo", "piano"})
        {
            mTemp.Write(std::string("icons/") + name + ".svg", kSvg);
        }
    }

    ~MCBBrowserItemImagesTest() override
    {
        // The rows go first, while the root that shows them and the template they came from still
        // exist. The builder follows, then whatever children the root has left.
        mClones.clear();
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // Encodes a 4 by 4 red image in memory and writes it below the temp folder. The size is passed
    // along with the data because PNG bytes contain zeros, which would cut short a plain C string.
    void WritePng(const std::string& relative)
    {
        juce::Image image(juce::Image::ARGB, 4, 4, true);
        image.clear(image.getBounds(), juce::Colours::red);
        juce::MemoryOutputStream bytes;
        juce::PNGImageFormat().writeImageToStream(image, bytes);
        mTemp.Write(relative, std::string_view(static_cast<const char*>(bytes.getData()),
                                               bytes.getDataSize()));
    }

    // Builds the template with the given extra attributes placed at the end of its opening tag, so
    // a test states only what differs. The returned reference must not be used after another
    // Build, which replaces the builder. The cast throws if "T" is of another type.
    MCBBrowserItem& Build(const std::string& attributes)
    {
        const std::string root = mTemp.Path().string();
        mBuilder = std::make_unique<ItemsBuilder>(mRoot);
        mBuilder->Build(R"(<gui><MCBBrowsertextitem title="T" x="0" y="0" w="100" h="40"
             list-names="List" image-folder=")" +
                        root + R"(/images" image-extension=".png" icon-folder=")" + root +
                        R"(/icons" item-conversion-file=")" + root + R"(/conversion.txt" )" +
                        attributes + R"(>
             <component title="T_ItemIcon" x="4" y="10" w="20" h="20" text-color="FF0000FF"
                 hover-text-color="FF00FF00" disable-text-color="FFFF0000"/>
             <component title="T_SelectedIcon" x="4" y="10" w="20" h="20"/>
           </MCBBrowsertextitem></gui>)");
        return dynamic_cast<MCBBrowserItem&>(*mBuilder->Find("T"));
    }

    // Makes a row the way a list would: clone, set the protection and row number, then apply the
    // template. Protection is set before the template is applied because the choice of icon
    // depends on it. The row number is the count of rows made so far, so the first row gets 0.
    MCBBrowserItem& Row(MCBBrowserItem& model, const std::string& entry, bool isProtected)
    {
        auto clone = model.Clone(entry);
        clone->SetProtected(isProtected);
        clone->SetRow(static_cast<int64_t>(mClones.size()));
        clone->InitFromTemplate(model, clone->GetRow(), {0, 0});
        clone->SetLabel(entry);
        clone->ApplyTemplate(model, true, true);
        // The root gets a plain pointer and mClones keeps ownership. This comes before the move
        // below, which leaves clone null. Later rows may make the vector grow, but the items stay
        // where they are, so earlier references remain good.
        mRoot.addAndMakeVisible(clone.get());
        mClones.push_back(std::move(clone));
        return dynamic_cast<MCBBrowserItem&>(*mClones.back());
    }

    static std::string FileOf(const std::string& path)
    {
        return std::filesystem::path(path).filename().string();
    }

    // Declared first so that JUCE is running before the components below are made and until after
    // they are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<ItemsBuilder> mBuilder;
    std::vector<std::unique_ptr<IMCBBrowserItem>> mClones;
    // Exists before the constructor body runs, so it is listening when Build and Row load their
    // files.
    TestSupport::LogCapture mLog;
};

TEST_F(MCBBrowserItemImagesTest, ConversionFileKeepsValidLinesAndFirstMappings)
{
    const MCBBrowserItem& model = Build(R"(image-is-background="1")");
    // "guitar" appears twice in the file. The first line wins, so the image is "acoustic_guitar"
    // and not "second".
    EXPECT_EQ(model.GetImageNames().at("guitar"), "acoustic_guitar");
    EXPECT_EQ(model.GetIconNames().at("guitar"), "guitar_icon");
    EXPECT_EQ(model.GetImageNames().count("two"), 0u);
    EXPECT_EQ(model.GetImageNames().count(""), 0u);
    // The key is stored with its case as written.
    EXPECT_EQ(model.GetImageNames().count("Bass"), 1u);
}

TEST_F(MCBBrowserItemImagesTest, MappedEntryTakesItsImagesAndIcon)
{
    MCBBrowserItem& model = Build(R"(image-is-background="1")");
    MCBBrowserItem& guitar = Row(model, "Guitar", false);
    EXPECT_EQ(guitar.GetEntryKey(), "guitar");
    EXPECT_EQ(FileOf(guitar.GetImagePath("img-off")), "acoustic_guitar_off.png");
    // No "hover_off" image: the hover-off image is the off image.
    EXPECT_EQ(FileOf(guitar.GetImagePath("img-hover-off")), "acoustic_guitar_off.png");
    EXPECT_EQ(FileOf(guitar.GetImagePath("img-hover-on")), "acoustic_guitar_hover_on.png");
    // With no pre_selected file for acoustic_guitar, the on image stands in.
    EXPECT_EQ(FileOf(guitar.GetImagePath("img-pre-selected")), "acoustic_guitar_on.png");
    ASSERT_NE(guitar.GetItemIcon(), nullptr);
    EXPECT_EQ(FileOf(guitar.GetItemIcon()->GetImagePath("bg-image")), "guitar_icon.svg");
    // The key "Bass" is not lower-case: it never matches.
    MCBBrowserItem& bass = Row(model, "Bass", false);
    // The entry's key is "bass", and the folders hold no file of that name either, so both paths
    // stay empty.
    EXPECT_EQ(bass.GetItemIcon()->GetImagePath("bg-image"), "");
    EXPECT_EQ(bass.GetImagePath("img-off"), "");
}

TEST_F(MCBBrowserItemImagesTest, ImageFolderAloneChangesNothing)
{
    // The image folder is set and holds acoustic_guitar_off.png, but without image-is-background
    // the row takes no images from it.
    MCBBrowserItem& model = Build("");
    MCBBrowserItem& guitar = Row(model, "Guitar", false);
    EXPECT_EQ(guitar.GetImagePath("img-off"), "");
    EXPECT_FALSE(guitar.HasImage("img-on"));
}

TEST_F(MCBBrowserItemImagesTest, FactoryEntriesWithoutMappingTakeTheDefaultIcon)
{
    MCBBrowserItem& model = Build("");
    // "Piano" has no conversion line. Protected, it gets the default icon even though piano.svg
    // exists; unprotected, the same entry is looked up by its name.
    EXPECT_EQ(FileOf(Row(model, "Piano", true).GetItemIcon()->GetImagePath("bg-image")),
              "kestavo.svg");
    EXPECT_EQ(FileOf(Row(model, "Piano", false).GetItemIcon()->GetImagePath("bg-image")),
              "piano.svg");
}

TEST_F(MCBBrowserItemImagesTest, WithoutTheDefaultIconFactoryEntriesTakeTheirName)
{
    MCBBrowserItem& model = Build(R"(use-default-factory-icon="0")");
    EXPECT_FALSE(model.mUseDefaultFactoryIcon);
    EXPECT_EQ(FileOf(Row(model, "Piano", true).GetItemIcon()->GetImagePath("bg-image")),
              "piano.svg");
}

TEST_F(MCBBrowserItemImagesTest, MappedNamesStayBelowTheirFolders)
{
    MCBBrowserItem& model = Build(R"(image-is-background="1")");
    MCBBrowserItem& escape = Row(model, "escape", false);
    EXPECT_EQ(escape.GetImagePath("img-off"), "");
    EXPECT_EQ(escape.GetItemIcon()->GetImagePath("bg-image"), "");
    // An absent file would leave an empty path too, so the log message is what shows that the name
    // itself was refused.
    EXPECT_TRUE(mLog.Contains("is not a single file name"));
}

TEST_F(MCBBrowserItemImagesTest, SelectionSwapsTheIcons)
{
    MCBBrowserItem& model = Build("");
    MCBBrowserItem& piano = Row(model, "Piano", false);
    ASSERT_NE(piano.GetSelectedIcon(), nullptr);
    EXPECT_FALSE(piano.GetSelectedIcon()->isVisible());
    EXPECT_TRUE(piano.GetItemIcon()->isVisible());
    piano.SetSelected(true);
    EXPECT_TRUE(piano.GetSelectedIcon()->isVisible());
    EXPECT_FALSE(piano.GetItemIcon()->isVisible());
    piano.SetSelected(false);
    EXPECT_FALSE(piano.GetSelectedIcon()->isVisible());
    EXPECT_TRUE(piano.GetItemIcon()->isVisible());
}

TEST_F(MCBBrowserItemImagesTest, PreSelectedLookShowsThePreSelectedImage)
{
    MCBBrowserItem& model = Build(R"(image-is-background="1")");
    MCBBrowserItem& piano = Row(model, "Piano", false);
    EXPECT_TRUE(piano.GetStateImage(false).isValid());
    // Toggling gives the row its pre-selected look without selecting it, as the next check
    // confirms.
    piano.SetToggleState(true);
    EXPECT_FALSE(piano.IsSelected());
    EXPECT_TRUE(piano.GetStateImage(true).isValid());
    EXPECT_EQ(FileOf(piano.GetImagePath("img-pre-selected")), "piano_pre_selected.png");
}

TEST_F(MCBBrowserItemImagesTest, TheIconHoversWithTheItem)
{
    MCBBrowserItem& model = Build("");
    MCBBrowserItem& piano = Row(model, "Piano", false);
    // The point (5, 5) lies on the item but above the icon, whose top is at y = 10 in the
    // template. The icon's hover therefore has to come from the item and not from the pointer
    // being over the icon.
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                 {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &piano, &piano,
                                 juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                 juce::Time::getCurrentTime(), 1, false);
    piano.mouseEnter(event);
    EXPECT_TRUE(piano.GetItemIcon()->IsHovered());
    piano.mouseExit(event.withNewPosition(juce::Point<float>(-5.0f, 5.0f)));
    EXPECT_FALSE(piano.GetItemIcon()->IsHovered());
}

TEST_F(MCBBrowserItemImagesTest, AttributeTable)
{
    MCBBrowserItem& model = Build(R"(image-is-background="1" use-default-factory-icon="0")");
    const JuceKestavoLib::AttributeList& table = MCBBrowserItem::GetClassAttributeList();
    EXPECT_EQ(table.GetName(), "MCBBrowsertextitem");
    // The item's table holds the base class's attributes plus six of its own, so adding an
    // attribute means changing this number.
    EXPECT_EQ(table.Size(), IMCBBrowserItem::GetClassAttributeList().Size() + 6);
    EXPECT_TRUE(table.Find("image-is-background")->mGetter(model).ToBool());
    EXPECT_FALSE(table.Find("use-default-factory-icon")->mGetter(model).ToBool());
    // Clone is used without Row here, to show that cloning alone carries over the attributes and
    // the conversion names.
    auto clone = model.Clone("x");
    const auto& typed = dynamic_cast<const MCBBrowserItem&>(*clone);
    EXPECT_TRUE(typed.mImageIsBackground);
    EXPECT_EQ(typed.mIconFolder, model.mIconFolder);
    EXPECT_EQ(typed.GetIconNames().size(), model.GetIconNames().size());
}

TEST_F(MCBBrowserItemImagesTest, IconColoursFollowTheDisplayState)
{
    MCBBrowserItem& model = Build("");
    MCBBrowserItem& piano = Row(model, "Piano", false);
    JuceKestavoLib::DeclarativeUI::SmartComponent& icon = *piano.GetItemIcon();
    // Reads the icon's normal and hover text colours afresh at each call, so it can be used again
    // after every state change.
    const auto colours = [&icon]
    {
        return std::pair(icon.GetNormalLook().GetTextPart().GetColour(),
                         icon.GetHoverLook().GetTextPart().GetColour());
    };
    const juce::Colour normal(0xFF0000FFu);
    const juce::Colour hover(0xFF00FF00u);
    const juce::Colour disabled(0xFFFF0000u);
    piano.SetDisplayState(model, 0, 0);
    // State 0 turns only the normal colour to the disabled red and leaves hover green. State 1
    // turns both red, and state 3 makes both the normal blue, so hovering no longer shows.
    EXPECT_EQ(colours(), std::pair(disabled, hover));
    piano.SetDisplayState(model, 1, 0);
    EXPECT_EQ(colours(), std::pair(disabled, disabled));
    piano.SetDisplayState(model, 3, 0);
    EXPECT_EQ(colours(), std::pair(normal, normal));
}

TEST_F(MCBBrowserItemImagesTest, ConversionFileInTheSharedFolder)
{
    // The machine's shared data folders, as XDG_DATA_DIRS lists them, with no data root of the
    // tests' and a per-user folder without a shared one: the temp folder stands for the first.
    TestSupport::TempFolder data;
    data.Write("shared/Kestavo/Shared/shared_conversion.txt", "piano;grand;grand_icon\n");
    const TestSupport::ScopedEnvironment root(kDataRootVariable, std::nullopt);
    const TestSupport::ScopedEnvironment user("XDG_DATA_HOME", (data.Path() / "user").string());
    const TestSupport::ScopedEnvironment shared("XDG_DATA_DIRS",
                                                (data.Path() / "shared").string() + ":/nowhere");
    // The resources read the folders when made: made again now, and again for the next test.
    Resources::ReleaseInstance();

    // Declared after the environment changes, so it is destroyed before them: the instance made
    // with the test's folders is released first, then the variables go back. It also runs when an
    // ASSERT leaves the test early.
    struct Fresh
    {
        ~Fresh() { Resources::ReleaseInstance(); }
    } fresh;

    const std::string expected = (data.Path() / "shared/Kestavo/Shared/").string();
    // Checked first because the __SHARED__ prefix in the markup below is replaced by this folder,
    // trailing slash included. A wrong folder would make the later checks meaningless.
    ASSERT_EQ(Resources::GetInstance().GetSharedFolder(), expected);

    mBuilder = std::make_unique<ItemsBuilder>(mRoot);
    // Written out here because Build always names the conversion file in the temp folder.
    mBuilder->Build(R"(<gui><MCBBrowsertextitem title="T" x="0" y="0" w="100" h="40"
         list-names="List" item-conversion-file="__SHARED__shared_conversion.txt"/></gui>)");
    const auto& model = dynamic_cast<MCBBrowserItem&>(*mBuilder->Find("T"));
    EXPECT_EQ(model.ResolveConversionFilePath(), expected + "shared_conversion.txt");
    EXPECT_EQ(model.GetImageNames().at("piano"), "grand");
}

} // namespace
} // namespace Kestavo::MultiColumnBrowserTest
