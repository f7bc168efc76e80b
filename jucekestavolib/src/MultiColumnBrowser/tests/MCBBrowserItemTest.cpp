/*
 * Drives one list row, cloned from a template declared in inline XML, and checks its name, bounds,
 * text, colours and icons. The fixture builds the GUI and keeps plain pointers to the template "T"
 * and the container "Grid". Row() then runs the clone steps in a fixed order, and a test feeds the
 * row mouse events or display states. The tests share the marker flag in the presets, set before
 * Row() where it matters, and the list that owns the clones.
 */
#include "MultiColumnBrowser/MCBBrowserItem.h"

#include "BrowserTestDisplay.h"
#include "LogCapture.h"
#include "MultiColumnBrowser/FileBrowserWidgets.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "Preset/IPresetManager.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace Kestavo::MultiColumnBrowserTest
{
namespace
{
using JuceKestavoLib::IMCBBrowserItem;
using JuceKestavoLib::MCBBrowserItem;

/** Only the sound-design marker matters to the items. */
class MarkerPresets : public JuceKestavoLib::IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    bool IsSoundDesignMarkerPresent() const override { return mMarker; }

    // Set before Row() is called, because the tests look for the delete icon straight after the
    // row is made.
    bool mMarker = false;
};

class ItemBuilder : public TestSupport::TestUiBuilder
{
public:
    ItemBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                JuceKestavoLib::IPresetManager* presets)
        : TestUiBuilder(root, nullptr, presets)
    {
        // The catalogue has to know the browser's tags before Build() reads kTemplate, or "T" and
        // "Grid" could not be created from it.
        JuceKestavoLib::RegisterFileBrowserWidgets(GetCreatorCatalogue());
    }
};

// A template "T" of 100 x 40 with a sub-menu and a delete icon child.
constexpr const char* kTemplate =
    R"(<gui><MCBBrowsertextitem title="T" x="0" y="0" w="100" h="40" list-names="List"
         bg-active-color="FF0000FF" text-color-active="FFFFFFFF" bg-color-pre-selected="FF00FF00"
         fontsize="14">
         <component title="T_SubMenuIcon" x="80" y="10" w="10" h="10"/>
         <component title="T_DeleteIcon" x="60" y="10" w="10" h="10"/>
       </MCBBrowsertextitem>
       <MCBBrowserlistcontainer title="Grid" x="0" y="0" w="200" h="400" number-of-column="2"/>
       </gui>)";

class MCBBrowserItemTest : public ::testing::Test
{
protected:
    MCBBrowserItemTest()
    {
        mRoot.setSize(400, 400);
        mBuilder = std::make_unique<ItemBuilder>(mRoot, &mPresets);
        mBuilder->Build(kTemplate);
        mTemplate = dynamic_cast<MCBBrowserItem*>(mBuilder->Find("T"));
        mGrid = dynamic_cast<JuceKestavoLib::MCBBrowserListContainer*>(mBuilder->Find("Grid"));
        // Fatal gtest assertions cannot be used in a constructor, so a failed build throws. Tests
        // may therefore use mTemplate and mGrid without a null check.
        if (mTemplate == nullptr || mGrid == nullptr)
        {
            throw std::runtime_error("no template");
        }
    }

    ~MCBBrowserItemTest() override
    {
        // The clones are children of mRoot but owned here. A juce::Component leaves its parent
        // when destroyed, so clearing them first means the root later deletes only what it still
        // holds.
        mClones.clear();
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    /** A clone for the row, shown in the root as a column would show it. */
    IMCBBrowserItem& Row(int64_t row, bool isProtected, int64_t itemColumns = 1)
    {
        auto clone = mTemplate->Clone("Entry " + std::to_string(row));
        clone->SetRow(row);
        clone->SetProtected(isProtected);
        // The count itself is not passed on: a value above 1 selects mGrid, whose markup declares
        // two columns, and otherwise the row has no container.
        clone->SetColumn(itemColumns > 1 ? mGrid : nullptr);
        clone->InitFromTemplate(*mTemplate, row, {0, 0});
        clone->SetLabel("Folder/Entry " + std::to_string(row));
        clone->ApplyTemplate(*mTemplate, false, true);
        mRoot.addAndMakeVisible(clone.get());
        // mRoot got a plain pointer and the vector takes ownership. The item itself does not move
        // when the vector grows, so references returned by earlier calls stay valid.
        mClones.push_back(std::move(clone));
        return *mClones.back();
    }

    static juce::MouseEvent Event(juce::Component& component, juce::Point<float> position)
    {
        // The same point and the current time serve for the event and for its mouse-down, with one
        // click and no drag. The position is relative to the component.
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                                juce::Time::getCurrentTime(), position,
                                juce::Time::getCurrentTime(), 1, false);
    }

    // Declared first, so JUCE is initialised before the components below are built and shut down
    // after they are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    MarkerPresets mPresets;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<ItemBuilder> mBuilder;
    MCBBrowserItem* mTemplate = nullptr;
    JuceKestavoLib::MCBBrowserListContainer* mGrid = nullptr;
    std::vector<std::unique_ptr<IMCBBrowserItem>> mClones;
    TestSupport::LogCapture mLog;
};

TEST_F(MCBBrowserItemTest, DeclaredItemIsTheTemplate)
{
    EXPECT_EQ(mTemplate->GetEntryName(), "Declared_Template");
    EXPECT_EQ(mTemplate->GetListNames(), (std::vector<std::string>{"List"}));
    // The markup gives a pre-selected background but no pre-selected text colour; the background
    // alone is enough to enable that look.
    EXPECT_TRUE(mTemplate->GetPreSelectedColours().mEnabled);
}

TEST_F(MCBBrowserItemTest, CloneIsNamedAfterItsRow)
{
    IMCBBrowserItem& row = Row(7, false);
    EXPECT_EQ(row.GetName(), "T_7");
    // The top edge is the row times the template's height: 7 * 40 = 280.
    EXPECT_EQ(row.getBounds(), juce::Rectangle<int>(0, 280, 100, 40));
    EXPECT_EQ(row.GetText(), "Entry 7");
    auto columnTemplate = mTemplate->Clone("Template_Item");
    // Row -1 stands for a column's own template, which keeps the name "T" without a row suffix.
    columnTemplate->InitFromTemplate(*mTemplate, -1, {0, 0});
    EXPECT_EQ(columnTemplate->GetName(), "T");
}

TEST_F(MCBBrowserItemTest, TwoItemColumnsShareALine)
{
    const IMCBBrowserItem& first = Row(0, false, 2);
    const IMCBBrowserItem& second = Row(1, false, 2);
    const IMCBBrowserItem& third = Row(2, false, 2);
    // With two columns, rows 0 and 1 share the first line at x 0 and 100, and row 2 starts the
    // next line at y 40.
    EXPECT_EQ(first.getY(), second.getY());
    EXPECT_EQ(second.getX(), 100);
    EXPECT_EQ(third.getY(), 40);
    EXPECT_EQ(third.getX(), 0);
}

TEST_F(MCBBrowserItemTest, ProtectedItemNeverShowsItsDeleteIcon)
{
    IMCBBrowserItem& row = Row(0, true);
    // A protected row has no delete icon at all, rather than a hidden one, so hovering has nothing
    // to show. The sub-menu icon exists but stays hidden.
    EXPECT_EQ(row.GetDeleteIcon(), nullptr);
    row.mouseEnter(Event(row, {5.0f, 5.0f}));
    EXPECT_EQ(row.GetDeleteIcon(), nullptr);
    ASSERT_NE(row.GetSubMenuIcon(), nullptr);
    EXPECT_FALSE(row.GetSubMenuIcon()->isVisible());
}

TEST_F(MCBBrowserItemTest, SoundDesignMarkerShowsDeleteIconsOnFactoryContent)
{
    mPresets.mMarker = true;
    IMCBBrowserItem& row = Row(0, true);
    ASSERT_NE(row.GetDeleteIcon(), nullptr);
    row.mouseEnter(Event(row, {5.0f, 5.0f}));
    EXPECT_TRUE(row.GetDeleteIcon()->isVisible());
}

TEST_F(MCBBrowserItemTest, LabelFontFollowsTheItemsHeight)
{
    const float declared = mTemplate->GetTextPart().GetResolvedFont().getHeight();
    // Without this check a height of 0 would pass the comparison below, since twice 0 is still 0.
    ASSERT_GT(declared, 0.0f);
    auto clone = mTemplate->Clone("Tall");
    // The size has to be set before the settings are copied, because the copy scales the font by
    // the heights: 80 / 40 doubles it.
    clone->setSize(100, 80);
    clone->CopySettingsFrom(*mTemplate);
    EXPECT_FLOAT_EQ(clone->GetTextPart().GetResolvedFont().getHeight(), declared * 2.0f);
}

TEST_F(MCBBrowserItemTest, DeleteIconStaysWhileTheMouseIsOnIt)
{
    IMCBBrowserItem& row = Row(0, false);
    juce::Component* icon = row.GetDeleteIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getBounds(), juce::Rectangle<int>(60, 10, 10, 10));
    EXPECT_FALSE(icon->isVisible());
    row.mouseEnter(Event(row, {5.0f, 5.0f}));
    EXPECT_TRUE(icon->isVisible());
    // JUCE also reports an exit when the mouse moves onto a child. The point (65, 15) lies inside
    // the icon's 60 to 70 by 10 to 20, so the icon must stay; (-5, 15) is outside the row and
    // hides it.
    row.mouseExit(Event(row, {65.0f, 15.0f}));
    EXPECT_TRUE(icon->isVisible());
    row.mouseExit(Event(row, {-5.0f, 15.0f}));
    EXPECT_FALSE(icon->isVisible());
}

TEST_F(MCBBrowserItemTest, PreSelectedLookWithOnlyABackgroundChangesOnlyIt)
{
    IMCBBrowserItem& row = Row(0, false);
    const juce::Colour text = row.GetTextColourActive();
    // The states are 0 normal, 1 pre-selected, 2 selected and 3 both. States 1 and 3 show the
    // sub-menu icon, while IsSelected() is true from 2 on.
    row.SetDisplayState(*mTemplate, 1, 0);
    EXPECT_EQ(row.GetBackgroundActive(), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(row.GetTextColourActive(), text);
    EXPECT_TRUE(row.GetToggleState());
    EXPECT_FALSE(row.IsSelected());
    EXPECT_TRUE(row.GetSubMenuIcon()->isVisible());
    row.SetDisplayState(*mTemplate, 2, 0);
    EXPECT_EQ(row.GetBackgroundActive(), juce::Colour(0xFF0000FFu));
    EXPECT_TRUE(row.IsSelected());
    EXPECT_FALSE(row.GetSubMenuIcon()->isVisible());
    row.SetDisplayState(*mTemplate, 3, 0);
    EXPECT_TRUE(row.GetSubMenuIcon()->isVisible());
    row.SetDisplayState(*mTemplate, 0, 0);
    EXPECT_FALSE(row.IsSelected());
    EXPECT_FALSE(row.GetToggleState());
}

TEST_F(MCBBrowserItemTest, SelectedAndPreSelectedRowsShowTheirBackgrounds)
{
    IMCBBrowserItem& selected = Row(0, false);
    IMCBBrowserItem& preSelected = Row(1, false);
    IMCBBrowserItem& normal = Row(2, false);
    selected.SetDisplayState(*mTemplate, 2, 0);
    preSelected.SetDisplayState(*mTemplate, 1, 1);
    normal.SetDisplayState(*mTemplate, 0, 2);
    // The 120 pixels hold three rows of 40. The samples are taken at mid-height, y 20, 60 and 100,
    // and at x 10, left of both icons.
    const juce::Image shot = mRoot.createComponentSnapshot({0, 0, 100, 120}, true, 1.0f);
    if (const char* folder = std::getenv("MCB_ITEM_SHOT"))
    {
        juce::FileOutputStream out(juce::File(folder).getChildFile("items.png"));
        // A juce::FileOutputStream opens an existing file at its end, so it is rewound and cut
        // first; otherwise the new image would follow the old one.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    EXPECT_EQ(shot.getPixelAt(10, 20), juce::Colour(0xFF0000FFu));
    EXPECT_EQ(shot.getPixelAt(10, 60), juce::Colour(0xFF00FF00u));
    EXPECT_NE(shot.getPixelAt(10, 100), juce::Colour(0xFF0000FFu));
    EXPECT_NE(shot.getPixelAt(10, 100), juce::Colour(0xFF00FF00u));
}

TEST_F(MCBBrowserItemTest, AttributeTableAddsThePreSelectionColours)
{
    const JuceKestavoLib::AttributeList& table = IMCBBrowserItem::GetClassAttributeList();
    EXPECT_EQ(table.GetName(), "button");
    // The table holds the entries of Button plus three of its own, so a further attribute has to
    // change this number.
    EXPECT_EQ(table.Size(), JuceKestavoLib::Button::GetClassAttributeList().Size() + 3);
    const auto* background = table.Find("bg-color-pre-selected");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->mGetter(*mTemplate).ToColour(), JuceKestavoLib::ArgbColour(0xFF00FF00u));
    auto plain = std::make_unique<MCBBrowserItem>("Plain", *mTemplate->GetShared(), "Plain");
    table.Find("text-color-pre-selected")
        ->mSetter(*plain, JuceKestavoLib::AttributeValue(JuceKestavoLib::ArgbColour(0xFF112233u)));
    EXPECT_EQ(plain->GetPreSelectedColours().mText, juce::Colour(0xFF112233u));
    // Setting the text colour alone stores it without enabling the pre-selected look.
    EXPECT_FALSE(plain->GetPreSelectedColours().mEnabled);
}

} // namespace
} // namespace Kestavo::MultiColumnBrowserTest
