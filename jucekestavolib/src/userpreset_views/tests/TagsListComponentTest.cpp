#include "PresetBrowser/page/IPresetDragSource.h"
#include "TagsListTestSupport.h"
#include "dialogs/input/TextInputPopup.h"
#include "widgets/basic/TextBox.h"
#include "widgets/dialogs/MessagePopup.h"

#include <gmock/gmock.h>

// The tag list built from inline GUI XML with the real text-input popup, sent clicks, keys and
// drags as the smart components' own tests send them, and painted.

using namespace Kestavo;
using namespace Kestavo::TagsTest;
using JuceKestavoLib::DraggedPreset;
using JuceKestavoLib::TextInputPopup;
using ::testing::HasSubstr;

namespace
{
using Details = juce::DragAndDropTarget::SourceDetails;

/** A drag source recording how often it is asked, with an optional cached list. */
class RecordingSource : public juce::Component, public JuceKestavoLib::IPresetDragSource
{
public:
    std::string GetDraggedPresetPath() override
    {
        return mPresets.empty() ? std::string() : mPresets.front().mPath;
    }

    std::vector<DraggedPreset> GetDraggedPresets() override
    {
        ++mAsked;
        return mPresets;
    }

    int32_t GetDraggedPresetCount() override { return static_cast<int32_t>(mPresets.size()); }

    std::vector<DraggedPreset> mPresets;
    int mAsked = 0;
};

class TagsListComponentTest : public TagsListFixture
{
protected:
    /** The list's recorded signals. */
    void Record(TagsListComponent& list)
    {
        mSignals.Connect(
            list, {"OpenTagsView", "OpenAllSoundsView", "OpenFavoritesView", "HideEditButton"},
            {"IsEmpty"}, {"SelectTag", "SetEditButtonText"});
    }

    /** Shows the hidden Green tag by tagging the first preset, and waits for its row. */
    void ShowGreen()
    {
        Tags().AddPresetsToTag({mPage.Paths()[0]}, {"Green", "Green", "2C8F06", false});
        ASSERT_TRUE(WaitFor([this] { return RowIndex("Green") >= 0; }));
    }

    TestSupport::SignalRecorder mSignals;
};

TEST_F(TagsListComponentTest, RowsNamesAndAccessibility)
{
    TagsListComponent& list = Build();
    ASSERT_EQ(RowNames(), (Texts{"Red", "Orange", "Yellow"}));
    EXPECT_EQ(list.getHeight(), 90);
    TagDetailComponent& row = *list.GetRow(1);
    EXPECT_EQ(row.getName().toStdString(), "Tags List_Item_1");
    EXPECT_EQ(row.getBounds(), juce::Rectangle<int>(0, 30, 200, 30));
    EXPECT_EQ(row.GetText(), "Orange");
    EXPECT_EQ(row.mDotX, 10);
    EXPECT_EQ(list.GetTagIconX(), 10);
    EXPECT_EQ(list.GetSwitchColour(), 0xFF00C040u);
    auto handler = row.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getTitle().toStdString(), "Orange");
    EXPECT_EQ(handler->getDescription().toStdString(), "Opens the Orange preset tag");
    auto listHandler = list.createAccessibilityHandler();
    EXPECT_EQ(listHandler->getRole(), juce::AccessibilityRole::group);
    EXPECT_EQ(list.GetLikedButton(), mPage.Builder().Find("Liked Sounds Button"));
}

TEST_F(TagsListComponentTest, WithNoTagsTheListIsOnePixelHigh)
{
    Execute("UPDATE Tags_V2 SET show_in_menu = 0");
    TagsListComponent& list = Build();
    Record(list);
    list.RebuildItems(true);
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_EQ(list.getHeight(), 1);
    ASSERT_FALSE(mSignals.mFired.empty());
    EXPECT_EQ(mSignals.mFired.back(), "IsEmpty(1)");
}

TEST_F(TagsListComponentTest, AClickShowsTheTagAndGivesTheResultsTheFocus)
{
    TagsListComponent& list = Build();
    ShowGreen();
    Record(list);
    Click(*list.GetRow(RowIndex("Green")));
    EXPECT_EQ(mPage.Controller().GetViewMode(), 2);
    EXPECT_EQ(Tags().GetSelectedTagName(), "Green");
    EXPECT_EQ(mSignals.mFired, Texts{}) << "the signals follow the posted refresh";
    ASSERT_TRUE(WaitFor([this] { return mView.mFocusRequests == 1; }));
    EXPECT_EQ(mSignals.mFired, (Texts{"OpenTagsView", "SelectTag(Green)"}));
    EXPECT_TRUE(list.GetRow(RowIndex("Green"))->GetToggleState());
    EXPECT_FALSE(list.GetRow(RowIndex("Red"))->GetToggleState());
    EXPECT_TRUE(list.GetRow(RowIndex("Green"))->mIsCurrentTag);
}

TEST_F(TagsListComponentTest, AClickAfterADragSelectsNothing)
{
    TagsListComponent& list = Build();
    Click(*list.GetRow(0), {}, true);
    Settle();
    EXPECT_EQ(Tags().GetSelectedTagName(), "");
    EXPECT_EQ(mPage.Controller().GetViewMode(), 0);
    EXPECT_FALSE(list.GetRow(0)->GetToggleState());
}

TEST_F(TagsListComponentTest, EditModeFlipsTheSwitchesAndNeverTheSelection)
{
    TagsListComponent& list = Build();
    Record(list);
    auto toggle = TestSupport::SlotOf<void()>(list, "ToggleEditMode");
    auto hide = TestSupport::SlotOf<void()>(list, "ShouldHideEditButton");
    hide();
    EXPECT_EQ(mSignals.mFired, Texts{"HideEditButton"});
    mSignals.mFired.clear();
    toggle();
    EXPECT_EQ(mSignals.mFired, Texts{"SetEditButtonText(Done)"});
    ASSERT_TRUE(WaitFor([this] { return RowNames().size() == 7; }));
    mSignals.mFired.clear();
    hide();
    EXPECT_EQ(mSignals.mFired, Texts{}) << "no hiding in edit mode";

    const std::int32_t blue = RowIndex("Blue");
    TagDetailComponent* row = list.GetRow(blue);
    EXPECT_TRUE(row->mEditMode);
    EXPECT_FALSE(row->mTag.shown);
    Click(*row);
    EXPECT_TRUE(row->mTag.shown);
    EXPECT_TRUE(Tags().GetMenuTags()[static_cast<std::size_t>(blue)].shown);
    EXPECT_EQ(ShownColumn("Blue"), "1");
    EXPECT_THAT(TagFileText("Blue"), HasSubstr("\"show_in_menu\":true"));
    EXPECT_EQ(Tags().GetSelectedTagName(), "");
    EXPECT_EQ(mPage.Controller().GetViewMode(), 0);
    EXPECT_FALSE(row->GetToggleState());
    Click(*row);
    EXPECT_EQ(ShownColumn("Blue"), "0");

    Click(*row, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(mMenusShown, 0) << "no menu in edit mode";

    mSignals.mFired.clear();
    toggle();
    EXPECT_EQ(mSignals.mFired, Texts{"SetEditButtonText(Edit)"});
    ASSERT_TRUE(WaitFor([this] { return RowNames().size() == 3; }));
}

TEST_F(TagsListComponentTest, RenameThroughTheTextInputPopup)
{
    TagsListComponent& list = Build();
    Record(list);
    auto& popup = mPage.Get<TextInputPopup>("TextInputPopup");
    mMenuAnswer = 0;
    TagDetailComponent& orange = *list.GetRow(1);
    Click(orange, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(mMenusShown, 1);
    EXPECT_FALSE(popup.isVisible()) << "the menu was closed without a choice";

    mMenuAnswer = TagsListComponent::kRenameItem;
    Click(orange, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(mPage.Builder().Find("TextInputPopup Title")->GetText(), "Rename Tag");
    EXPECT_EQ(mPage.Builder().Find("TextInputPopup Title Icon")->GetText(), "\xEE\xA7\xBE");
    JuceKestavoLib::TextBox& entry = *popup.GetEntry();
    EXPECT_EQ(static_cast<JuceKestavoLib::ITextInputPopup&>(popup).GetText(), "Orange");

    // A refused name: the model's text in the message popup, and the input popup closes.
    entry.GetEditor().setText("Red");
    entry.textEditorReturnKeyPressed(entry.GetEditor());
    EXPECT_FALSE(popup.isVisible());
    auto& message = mPage.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
    EXPECT_TRUE(message.isVisible());
    EXPECT_EQ(mPage.Builder().Find("MessagePopup Title")->GetText(), "Error");
    EXPECT_EQ(mPage.Builder().Find("MessagePopup Message")->GetText(), "This tag already exists");
    message.CloseComponent();

    list.ShowRenamePopup(*list.GetRow(1));
    entry.GetEditor().setText("Warm Pads");
    entry.textEditorReturnKeyPressed(entry.GetEditor());
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(mSignals.mFired.back(), "SelectTag(Warm Pads)");
    EXPECT_EQ(DisplayColumn("Orange"), "Warm Pads");
    EXPECT_THAT(TagFileText("Orange"), HasSubstr("\"display_name\":\"Warm Pads\""));
    ASSERT_TRUE(WaitFor([&list] { return list.GetRow(1)->GetText() == "Warm Pads"; }));
    EXPECT_EQ(list.GetRow(1)->mTag.name, "Orange");
}

TEST_F(TagsListComponentTest, TypedNamesAreRestricted)
{
    TagsListComponent& list = Build();
    list.ShowRenamePopup(*list.GetRow(0));
    auto& popup = mPage.Get<TextInputPopup>("TextInputPopup");
    juce::TextEditor& editor = popup.GetEntry()->GetEditor();
    editor.setText("");
    editor.insertTextAtCaret("Ab/c\"d<e" + std::string(40, 'x'));
    const std::string typed = editor.getText().toStdString();
    EXPECT_EQ(typed.size(), 32u);
    EXPECT_EQ(typed.substr(0, 5), "Abcde");
}

TEST_F(TagsListComponentTest, KeysBetweenTheRowsAndTheLikedButton)
{
    TagsListComponent& list = Build();
    auto* liked = list.GetLikedButton();
    ASSERT_NE(liked, nullptr);

    ASSERT_TRUE(list.SetFocusedItem(2));
    EXPECT_TRUE(list.GetRow(2)->hasKeyboardFocus(false));
    // A row leaves its arrows to its parent: JUCE hands them on to the list.
    EXPECT_FALSE(list.GetRow(2)->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(liked->hasKeyboardFocus(false)) << "Down on the last row";
    EXPECT_EQ(list.GetFocusedIndex(), -1);
    EXPECT_TRUE(liked->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(list.GetRow(2)->hasKeyboardFocus(false)) << "Up on the liked button";
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(list.GetRow(1)->hasKeyboardFocus(false));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(list.hasKeyboardFocus(false)) << "Tab from a row";
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(liked->hasKeyboardFocus(false)) << "arrows in the list itself";
    EXPECT_FALSE(list.SetFocusedItem(3));
    EXPECT_FALSE(list.SetFocusedItem(-2));

    // The liked button selects the liked sounds.
    Click(*liked);
    EXPECT_EQ(Tags().GetSelectedTagName(), "Liked");
    EXPECT_EQ(Tags().GetSelectedTagDisplayName(), "Liked");
    ASSERT_TRUE(WaitFor([this] { return mView.mFocusRequests == 1; }));
}

TEST_F(TagsListComponentTest, DropsTagThePresets)
{
    TagsListComponent& list = Build();
    mPage.Controller().SetResultListMode(2, true);
    Tags().SetSelectedTagName("Orange");
    list.RebuildItems(false);
    EXPECT_TRUE(mPage.Model().mResultRows.empty()) << "Orange holds no preset yet";
    RecordingSource source;
    source.mPresets = {{{}, mPage.Paths()[1]}, {{}, mPage.Paths()[2]}};
    const Details overYellow(juce::var("presets"), &source, {30, 70});
    juce::Component other;
    EXPECT_TRUE(list.isInterestedInDragSource(overYellow));
    EXPECT_FALSE(list.isInterestedInDragSource(Details(juce::var("x"), &other, {30, 70})));

    list.itemDragEnter(overYellow);
    list.itemDragMove(overYellow);
    EXPECT_TRUE(list.IsDropHoverActive());
    EXPECT_EQ(list.GetDropHoverIndex(), 2u);
    EXPECT_TRUE(list.GetRow(2)->GetToggleState()) << "the row under the drag";
    EXPECT_TRUE(list.GetRow(1)->GetToggleState()) << "the selected tag stays lit";
    EXPECT_FALSE(list.GetRow(0)->GetToggleState());

    const Details overOrange(juce::var("presets"), &source, {30, 40});
    list.itemDragMove(overOrange);
    EXPECT_EQ(list.GetDropHoverIndex(), 1u);
    EXPECT_FALSE(list.GetRow(2)->GetToggleState());
    list.itemDropped(overOrange);
    EXPECT_EQ(source.mAsked, 1);
    EXPECT_FALSE(list.IsDropHoverActive());
    const std::string file = TagFileText("Orange");
    EXPECT_THAT(file, HasSubstr("Pad 2"));
    EXPECT_THAT(file, HasSubstr("Keys 1"));
    EXPECT_EQ(mPage.Catalogue()
                  .Query("SELECT COUNT(*) FROM Preset_Tags_V2 pt JOIN Tags_V2 t ON t.key_id = "
                         "pt.tag_key WHERE t.name = 'Orange'")
                  .at(0)
                  .at(0),
              "2");
    EXPECT_EQ(mPage.Model().mResultRows.size(), 2u) << "the shown tag's results, queried again";

    // A cached list is taken and given up.
    source.mDraggedEntries = {{{}, mPage.Paths()[3]}};
    source.mDraggedEntriesFilled = true;
    list.itemDragEnter(overYellow);
    list.itemDragMove(overYellow);
    list.itemDropped(overYellow);
    EXPECT_EQ(source.mAsked, 1);
    EXPECT_FALSE(source.mDraggedEntriesFilled);
    EXPECT_TRUE(source.mDraggedEntries.empty());
    EXPECT_THAT(TagFileText("Yellow"), HasSubstr("Keys 2"));

    // Outside every row: nothing lit, nothing dropped.
    const Details below(juce::var("presets"), &source, {30, 200});
    list.itemDragEnter(below);
    list.itemDragMove(below);
    EXPECT_FALSE(list.IsDropHoverActive());
    list.itemDropped(below);
    EXPECT_EQ(source.mAsked, 1);
}

TEST_F(TagsListComponentTest, ASelectedTagThatDisappearsOpensAllSounds)
{
    TagsListComponent& list = Build();
    Record(list);
    Tags().SetSelectedTagName("Yellow");
    Execute("DELETE FROM Tags_V2 WHERE name = 'Yellow'");
    Tags().ReloadTags();
    list.RebuildItems(true);
    Settle();
    const auto opened = std::count(mSignals.mFired.begin(), mSignals.mFired.end(),
                                   std::string("OpenAllSoundsView"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Tags().GetSelectedTagName(), "");
    EXPECT_EQ(RowNames(), (Texts{"Red", "Orange"}));
}

TEST_F(TagsListComponentTest, ExitTagsModeClearsTheSelection)
{
    TagsListComponent& list = Build();
    Tags().SetSelectedTagName("Red");
    list.RebuildItems(false);
    EXPECT_TRUE(list.GetRow(0)->GetToggleState());
    TestSupport::SlotOf<void()>(list, "ExitTagsMode")();
    EXPECT_EQ(Tags().GetSelectedTagName(), "");
    ASSERT_TRUE(WaitFor([&list] { return !list.GetRow(0)->GetToggleState(); }));
}

TEST_F(TagsListComponentTest, DotsAndSwitches)
{
    TagsListComponent& list = Build();
    Tags().SetSelectedTagName("Red");
    list.RebuildItems(false);
    // Dot square: (10, 10) to (20, 20) in a 30 high row.
    const juce::Image current = Snapshot(*list.GetRow(0));
    EXPECT_EQ(current.getPixelAt(15, 15).getARGB(), 0xFFE41D1Du) << "the current tag's dot";
    const juce::Image other = Snapshot(*list.GetRow(1));
    EXPECT_EQ(other.getPixelAt(15, 15).getRed(), 0) << "a ring has no centre";
    int edge = 0;
    for (int x = 9; x <= 12; ++x)
        edge = std::max(edge, static_cast<int>(other.getPixelAt(x, 15).getRed()));
    EXPECT_GT(edge, 0xA0) << "the ring's left edge has the tag's colour";

    TestSupport::SlotOf<void()>(list, "ToggleEditMode")();
    ASSERT_TRUE(WaitFor([this] { return RowNames().size() == 7; }));
    // Track: x 160 to 184, y 9 to 23; knob 4.1 wide, padding 5.
    const juce::Image shown = Snapshot(*list.GetRow(0));
    EXPECT_EQ(shown.getPixelAt(163, 20).getARGB(), 0xFF00C040u) << "the track of a shown tag";
    EXPECT_EQ(shown.getPixelAt(177, 16).getARGB(), 0xFFFFFFFFu) << "its knob on the right";
    const juce::Image hidden = Snapshot(*list.GetRow(RowIndex("Gray")));
    EXPECT_EQ(hidden.getPixelAt(181, 20).getARGB(), 0xFFC4C4C4u) << "the track of a hidden tag";
    EXPECT_EQ(hidden.getPixelAt(167, 16).getARGB(), 0xFFFFFFFFu) << "its knob on the left";
}

TEST_F(TagsListComponentTest, AMalformedColourLeavesTheRowWithoutItsDot)
{
    TagsListComponent& list = Build();
    TagDetailComponent& row = *list.GetRow(0);
    row.mTag.colour = "no-colour";
    row.mIsCurrentTag = true;
    juce::Image image(juce::Image::ARGB, 200, 30, true);
    juce::Graphics g(image);
    try
    {
        row.PaintDot(g);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("Attribute color malformed no-colour"));
    }
    TestSupport::LogCapture capture;
    const juce::Image first = Snapshot(row);
    Snapshot(row);
    EXPECT_EQ(first.getPixelAt(15, 15).getARGB(), 0xFF000000u);
    EXPECT_EQ(capture.Count("Attribute color malformed no-colour"), 1u) << capture.Dump();
}

TEST_F(TagsListComponentTest, WithoutABrowserControllerTheFactoryRefuses)
{
    Build();
    try
    {
        TagsListComponent::Create(nullptr, "Tags List", nullptr, mPage.Builder().GetShared());
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
}
} // namespace
