/*
 * Drives the preset browser's filter widgets by synthetic clicks, key presses and software
 * painting, and checks them against the controllers that hold the selection. A test builds widgets
 * from XML under one root, and most tests then let the browser controller attach them by name, or
 * attach a widget by hand to a local controller. A click changes the controller's selection, and
 * the widgets on that controller, the result rows and the active filter chips are then compared
 * with it. The build must come before the attachment, and tests that need keyboard focus show the
 * window first.
 */
#include "PresetBrowser/filters/SmartFilledComponent.h"

#include "BrowserTestCatalogue.h"
#include "BuildPath.h"
#include "FiltersTestSupport.h"
#include "PresetBrowser/controller/ActiveFilterList.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/controller/Subvisitable.h"
#include "PresetBrowser/filters/BrowserFilterWidgets.h"
#include "PresetBrowser/filters/EditableSmartFilledComponent.h"
#include "PresetBrowser/filters/SmartFilledIcon.h"
#include "PresetBrowser/filters/SmartFilledTypes.h"
#include "PresetBrowser/filters/SmartFilledWithImage.h"
#include "Resources.h"
#include "SignalRecorder.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/FrameWidgets.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

// The filter widgets on the real browser controller and its filter controllers, over the test
// catalogue (types Pad, Bass, Keys with their subtypes; banks, designers, characteristics): built
// from inline GUI XML, attached by the controller's own setBrowserComponent under the view's
// names, clicked and painted under the test script's Xvfb.

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using TestSupport::SignalRecorder;

namespace
{
using Kestavo::FiltersTest::Dispatch;

using Kestavo::FiltersTest::Click;
using Kestavo::FiltersTest::MouseAt;

using Kestavo::FiltersTest::Snapshot;

using Kestavo::FiltersTest::kMessagePopup;

/** The chips strip as the browser wires it: its list's names arrive through FillItems. */
class ChipsStrip : public SimpleFilledComponent, public IActiveFiltersView
{
public:
    using SimpleFilledComponent::SimpleFilledComponent;

    // The interface demands this method, but the strip has no use for user preset views, so the
    // call is dropped.
    void SetUserPresetViews(UserPresetViews*) override {}

    // Keeps the pointer without owning it. A test compares it with the controller's own list to
    // prove that the attachment reached this widget.
    void SetActiveFilterList(ActiveFilterList* list) override { mList = list; }

    // Stays null until the browser controller attaches the strip.
    ActiveFilterList* mList = nullptr;
};

// Fixture that owns the GUI side of a test: the root, the builder and, once shown, the window. The
// browser controller and the recording view come from the base class, so they outlive the widgets
// declared here.
class SmartFilledTest : public TestSupport::BrowserCatalogueTest
{
protected:
    SmartFilledTest()
    {
        // The resource singleton outlives a single test. The path is added before anything is
        // built, so that widgets can already find their resources while they are created.
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        mRoot.setBounds(0, 0, 800, 600);
        mRoot.setVisible(true);
        // The builder creates an element by looking up its tag, so every widget family used in the
        // XML must be registered before the first Build.
        RegisterBrowserFilterWidgets(mBuilder.GetCreatorCatalogue());
        RegisterDialogWidgets(mBuilder.GetCreatorCatalogue());
        RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
        RegisterDisplayWidgets(mBuilder.GetCreatorCatalogue());
        // Binds the tag "chips" to the local strip class, which the registered widget families do
        // not know.
        mBuilder.AddFactory("chips",
                            [](const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared) -> SmartComponent*
                            {
                                // The attributes are read before construction because the strip
                                // takes its settings as a constructor argument.
                                FilledComponentSettings settings;
                                ReadAttributes(settings, node, shared);
                                return new ChipsStrip(name, settings);
                            });
    }

    // A fatal failure in SetUp makes the test framework skip the test body, so without a display a
    // test reports one clear reason instead of failing later on focus or windows.
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
        }
    }

    // Takes the window down before the members go. The window holds the root only as a child, not
    // as an owner, so the root is taken out first and then destroyed as an ordinary member.
    ~SmartFilledTest() override
    {
        // Null in the tests that never call Show.
        if (mWindow != nullptr)
        {
            mWindow->removeChildComponent(&mRoot);
            mWindow.reset();
        }
    }

    /** The elements under the root, with the packs list the view must have. */
    void Build(const std::string& elements)
    {
        // The popup and the packs list come first in the document, ahead of the test's own
        // elements, so a test must not reuse their titles. The packs list sits at y 560, near the
        // bottom of the 600 pixel root.
        mBuilder.Build(std::string("<gui>") + kMessagePopup +
                       R"(<smartfilledcomponent title="List Packs Filter" x="0" y="560" w="400"
                              h="20" item-h="20"/>)" +
                       elements + "</gui>");
    }

    /** Built, then attached by the controller itself. */
    void BuildAttached(const std::string& elements)
    {
        // The widgets must exist before the controller is given the root, because it finds them by
        // name at that moment. Refilter then runs the first query, so a test starts with filled
        // lists and result rows.
        Build(elements);
        mController->setBrowserComponent(&mView, &mRoot);
        mController->Refilter(true);
        // The browser shows its type panel (the wiring leaves the lists in reduced display).
        mController->mTypesController.SetDisplayFlag(true);
    }

    // Finds a built widget by title and casts it. A missing name and a widget of another class
    // both throw, which ends the test with the name in the message rather than with a null
    // dereference.
    template <class T = SmartFilledComponent> T& W(const std::string& name)
    {
        T* found = dynamic_cast<T*>(mBuilder.Find(name));
        if (found == nullptr)
        {
            throw std::runtime_error("nothing of the right type named " + name);
        }
        return *found;
    }

    // Returns the first shown item whose text matches exactly, spaces included, so the add entry
    // must be asked for as " + ". Returns null when no shown item matches. The pointer belongs to
    // the list and should be fetched again after a refill.
    static EditableButton* ItemNamed(SimpleFilledComponent& list, const std::string& text)
    {
        for (int32_t i = 0; i < list.GetShownCount(); ++i)
        {
            if (list.GetItem(i)->GetText() == text)
            {
                return list.GetItem(i);
            }
        }
        return nullptr;
    }

    // Puts the root into a real desktop window, which JUCE needs before a component can take
    // keyboard focus. Call it after building; the destructor undoes it.
    void Show()
    {
        mWindow = std::make_unique<juce::Component>("Window");
        mWindow->setBounds(0, 0, 800, 600);
        mWindow->addAndMakeVisible(mRoot);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        // The window system grants the foreground asynchronously, so the request is repeated with
        // the message loop running in between. At 50 tries of 20 ms the wait ends after about one
        // second, and the test goes on either way.
        for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
        {
            mWindow->toFront(true);
            Dispatch(20);
        }
        Dispatch(30);
    }

    // Gives a name instead of a pointer, so a failed comparison prints which component had the
    // focus. With no focus it gives a marker text rather than failing.
    static std::string Focused()
    {
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr ? focused->getName().toStdString() : "<none>";
    }

    // The chip names in list order, which the tests compare as a whole because the order matters
    // too.
    std::vector<std::string> EntryNames() const
    {
        return mController->mActiveFilterList.GetNames();
    }

    // Declared before the other members so that JUCE is running when the root is constructed and
    // is shut down only after the root, the builder and the window are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    // Must come before the builder, which takes a reference to it.
    SmartComponent mRoot{"Browser"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    // Empty until Show creates it.
    std::unique_ptr<juce::Component> mWindow;
};

// The same types twice, in one column and in four. The titles are the names under which the
// browser controller looks for its type widgets, so changing them would leave the widgets
// unattached.
constexpr const char* kTypeLists =
    R"(<smartfilledcomponent title="List Types Filter" x="0" y="0" w="400" h="20" item-h="20"
                             elem-by-row="1" bg-color="#FF101010"/>
       <smartfilledcomponent title="Grid Types Filter" x="0" y="200" w="400" h="20" item-h="20"
                             elem-by-row="4"/>)";

// ---------------------------------------------------------------------------------------------
// One selection for the widgets of one controller.

TEST_F(SmartFilledTest, AListAndAGridOfTheTypesShowOneSelectionAndRequeryTheResults)
{
    BuildAttached(kTypeLists);
    auto& list = W("List Types Filter");
    auto& grid = W("Grid Types Filter");
    EXPECT_EQ(list.GetFilterController(), &mController->mTypesController);
    EXPECT_TRUE(list.IsCharacteristicsList());
    ASSERT_NE(ItemNamed(list, "Pad"), nullptr);
    ASSERT_NE(ItemNamed(grid, "Pad"), nullptr);
    Show();
    // Taken while no type is selected, so it lists the unfiltered results for the comparison after
    // the click.
    const std::vector<std::string> before = ResultNames();

    // The click lands on the list only. The grid's state can therefore change only by way of the
    // shared controller.
    Click(*ItemNamed(list, "Pad"));
    EXPECT_EQ(mController->mTypesController.GetSelection(), (std::vector<std::string>{"Pad"}));
    EXPECT_TRUE(ItemNamed(grid, "Pad")->GetToggleState()) << "the grid shows it too";
    EXPECT_FALSE(ItemNamed(grid, "Bass")->GetToggleState());
    EXPECT_EQ(grid.GetSelectedNames(), (std::vector<std::string>{"Pad"}));
    for (const auto& row : mController->mModel.mResultRows)
    {
        EXPECT_EQ(row.id.type, "Pad") << row.id.name;
    }
    EXPECT_NE(ResultNames(), before);
    EXPECT_EQ(mView.mResultListFocusRequests, 0) << "the plain widget keeps the focus";

    // The second click comes from the other widget and hits a selected item, so it must unselect
    // it, and the list has to follow.
    Click(*ItemNamed(grid, "Pad"));
    EXPECT_TRUE(mController->mTypesController.GetSelection().empty());
    EXPECT_FALSE(ItemNamed(list, "Pad")->GetToggleState());
}

TEST_F(SmartFilledTest, TheAddEntryNeverChangesTheControllersSelectionAndDefaultSelectedIsOneName)
{
    BuildAttached(std::string(kTypeLists) +
                  R"(<smartfilledcomponent title="Odd" x="0" y="300" w="400" h="20" item-h="20"
                         default-selected="Pad,Bass"/>)");
    auto& list = W("List Types Filter");
    // Replaces the items the controller filled in with a short list that holds the add entry. The
    // widget stays attached, so a wrongly handled click would show up in the controller's
    // selection.
    list.FillItems({"Pad", " + "}, false, true);
    Show();
    Click(*ItemNamed(list, " + "));
    EXPECT_TRUE(mController->mTypesController.GetSelection().empty());

    // The odd widget on a controller of its own, "default-selected" taken whole.
    SmartFilledController own;
    // The link has two sides: the widget is told its controller, and the controller is told its
    // widget. The calls here make both.
    auto& odd = W("Odd");
    odd.SetFilterController(&own);
    own.AddFilledComponent(&odd);
    SignalRecorder recorder;
    // Connected before the initialisation, because that is the step that applies the default
    // selection and fires the signal.
    recorder.Connect(odd, {}, {}, {"SelectedNames"});
    odd.InitAfterAllGUILoaded(mBuilder.GetShared());
    // The comma does not split the attribute: "Pad,Bass" becomes one selected name, not the two
    // names Pad and Bass.
    EXPECT_EQ(own.GetSelection(), (std::vector<std::string>{"Pad,Bass"}));
    EXPECT_EQ(recorder.mFired, (std::vector<std::string>{"SelectedNames(Pad,Bass)"}));
}

TEST_F(SmartFilledTest, TheHighlightedItemOfTheControllerPaintsTranslucentWhite)
{
    BuildAttached(R"(<smartfilledcomponent title="List Types Filter" x="0" y="0" w="400" h="30"
                         item-h="30" elem-by-row="3" item-bg-color="#FF000000"/>)");
    auto& list = W("List Types Filter");
    ASSERT_GE(list.GetShownCount(), 2);
    // Highlights the item at index 1, the second one, by way of the controller and without any
    // mouse event.
    mController->mTypesController.SetHoveredIndex(1, 0);
    const juce::Image picture = Snapshot(list, "smartfilled_highlight.png");
    const juce::Rectangle<int> second = list.GetItem(1)->getBounds();
    // Sampled three pixels inside the left edge at half height, so that the pixel shows the item's
    // fill rather than its border or its middle.
    const juce::Colour pixel = picture.getPixelAt(second.getX() + 3, second.getCentreY());
    // White at 40 percent over the opaque black item gives 0.4 * 255 = 102. The tolerance of 3
    // leaves room for rounding in the blend.
    EXPECT_NEAR(pixel.getRed(), 102, 3);
    EXPECT_NEAR(pixel.getGreen(), 102, 3);
    const juce::Rectangle<int> first = list.GetItem(0)->getBounds();
    // The first item is the control: it has to stay near black, which shows that the highlight
    // covers one item and not the whole list.
    EXPECT_LT(picture.getPixelAt(first.getX() + 3, first.getCentreY()).getRed(), 20);
}

TEST_F(SmartFilledTest, APreviewClickSendsTheRowEndsAndNothingElse)
{
    BuildAttached(std::string(kTypeLists) +
                  R"(<smartfilledcomponent title="Preview" x="0" y="300" w="400" h="20"
                         item-h="20" elem-by-row="4" preview-panel="1"/>)");
    auto& list = W("Preview");
    SmartFilledController own;
    // The clicks are expected to reach the browser's view, and a separate controller has no way
    // there until it is given the browser controller.
    own.mBrowserController = mController.get();
    own.mItems = {"a", "b", "c", "d", "e", "f", "g", "h"};
    own.SetMatchingNames(own.mItems);
    list.SetFilterController(&own);
    own.AddFilledComponent(&list);
    ASSERT_EQ(list.GetShownCount(), 8);
    Show();
    SignalRecorder recorder;
    recorder.Connect(list, {"ElementClicked"}, {});
    // With four items in a row, the row starts are indexes 0 and 4 and the row ends are 3 and 7.
    // Index 5 is the second item of the second row, so both of its flags are false. This order
    // gives the five expected pairs below.
    for (int index : {0, 3, 4, 7, 5})
    {
        Click(*list.GetItem(index));
    }
    ASSERT_EQ(mView.mDescriptions.size(), 5u);
    const std::vector<std::pair<bool, bool>> expected{
        {true, false}, {false, true}, {true, false}, {false, true}, {false, false}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(mView.mDescriptions[i].firstInRow, expected[i].first) << i;
        EXPECT_EQ(mView.mDescriptions[i].lastInRow, expected[i].second) << i;
        EXPECT_FLOAT_EQ(mView.mDescriptions[i].value, 10.0f);
    }
    EXPECT_TRUE(recorder.mFired.empty());
    EXPECT_TRUE(own.GetSelection().empty());
}

// ---------------------------------------------------------------------------------------------
// Variants.

TEST_F(SmartFilledTest, TheEditableAddEntryTakesANewNameOrGoesBackToPlus)
{
    // Built without attaching, so the list has no controller and keeps its items, selection and
    // changes itself.
    Build(R"(<editablesmartfilledcomponent title="E" x="0" y="0" w="400" h="30" item-h="30"
                 edit-width="120" edit-text-color="#FFFFC000" fontsize="14"
                 text-color="#FFFFFFFF"/>)");
    auto& list = W<EditableSmartFilledComponent>("E");
    EXPECT_EQ(list.GetEditWidth(), 120);
    list.FillItems({"Pad", " + "}, true, true);
    Show();
    EditableButton& entry = *list.GetItem(1);
    Click(entry);
    ASSERT_TRUE(entry.IsEditorOpen());
    EXPECT_EQ(entry.getWidth(), 120);
    EXPECT_EQ(entry.GetTextColour().getARGB(), 0xFFFFC000u);
    juce::TextEditor& editor = entry.GetEditor()->GetEditor();
    // The whole text is selected first, so the inserted name replaces whatever the editor opened
    // with instead of being added to it.
    editor.selectAll();
    editor.insertTextAtCaret("Brass");
    editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // Lets the message loop run, so that work the return key may have left to messages is finished
    // before the list is read.
    Dispatch(30);
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetShownCount(); ++i)
    {
        texts.push_back(list.GetItem(i)->GetText());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Pad", "Brass", " + "}));
    EXPECT_TRUE(list.IsSelected("Brass"));
    // One pair only: the new name, marked as selected. Pad was not touched and so does not appear.
    EXPECT_EQ(list.GetChanges(), (std::vector<std::pair<std::string, bool>>{{"Brass", true}}));

    // Typing nothing puts the add entry back, square.
    EditableButton& again = *list.GetItem(2);
    // After the first edit the add entry has moved from index 1 to index 2, so it is fetched
    // again.
    Click(again);
    ASSERT_TRUE(again.IsEditorOpen());
    again.GetEditor()->GetEditor().selectAll();
    again.GetEditor()->GetEditor().insertTextAtCaret("");
    again.GetEditor()->GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    Dispatch(30);
    EXPECT_EQ(again.GetText(), " + ");
    EXPECT_LT(again.getWidth(), 120) << "no longer the edit width";
    // Pad, Brass and the add entry: the abandoned edit has neither added nor removed an item.
    EXPECT_EQ(list.GetShownCount(), 3);
}

TEST_F(SmartFilledTest, AnIconItemTakesItsImagesAspectAndLosesAPathThatDoesNotExist)
{
    TestSupport::TempFolder temp;
    const std::string path = temp.File("wide.png");
    {
        // The inner scope closes the stream, so the file is complete on disk before the list loads
        // it.
        juce::Image wide(juce::Image::ARGB, 200, 100, true);
        juce::FileOutputStream stream{juce::File(path)};
        juce::PNGImageFormat().writeImageToStream(wide, stream);
    }
    Build(R"(<smartfilledicon title="I" x="0" y="0" w="400" h="40" item-h="40"/>)");
    auto& list = W<SmartFilledIcon>("I");
    list.FillItems({path, temp.File("missing.png")}, false, true);
    // The picture is 200 by 100, twice as wide as high, so at the item height of 40 the width
    // becomes 80.
    EXPECT_EQ(list.GetItem(0)->getWidth(), 80);
    EXPECT_EQ(list.GetItem(0)->getHeight(), 40);
    EXPECT_TRUE(list.GetItem(0)->HasImage("bg-image"));
    EXPECT_FALSE(list.GetItem(1)->HasImage("bg-image"));
}

TEST_F(SmartFilledTest, AnItemWithImageShowsTheControllersImageWhileSelected)
{
    TestSupport::TempFolder temp;
    {
        // The widget's image is looked up as the image path followed by the item's name, here
        // packs/ and Strings, so the file and its folder have to match both.
        juce::File file(temp.File("packs/Strings.png"));
        file.getParentDirectory().createDirectory();
        juce::Image square(juce::Image::ARGB, 8, 8, true);
        square.clear(square.getBounds(), juce::Colours::red);
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(square, stream);
    }
    // Has to come before the item is selected, since the image is found relative to the resource
    // paths.
    Resources::GetInstance().AddNewResourcesPath(temp.Path().string() + "/");
    Build(R"(<smartfilledwithimage title="P" x="0" y="0" w="100" h="40" item-h="40"
                 elem-by-row="1" image-path="packs/"/>)");
    auto& list = W<SmartFilledWithImage>("P");
    EXPECT_FALSE(list.GetArrowKeysNavigation());
    EXPECT_TRUE(list.GetFocusAfterClick());
    SmartFilledController own;
    own.mItems = {"Strings"};
    list.SetFilterController(&own);
    own.AddFilledComponent(&list);
    EditableButton& item = *list.GetItem(0);
    // Fixes the item's size first, because the image bounds checked below are derived from it.
    ASSERT_EQ(item.getBounds(), juce::Rectangle<int>(0, 0, 100, 40));
    SmartComponent* image = item.FindChildByName("P image Strings", false);
    ASSERT_NE(image, nullptr);
    // A margin of 15 on both sides leaves 100 - 2 * 15 = 70 for the width. The height is 70 as
    // well, so it does not follow the item's height of 40.
    EXPECT_EQ(image->getBounds(), juce::Rectangle<int>(15, 15, 70, 70));
    EXPECT_FALSE(image->isVisible());
    EXPECT_EQ(item.GetTextPart().GetJustification(), juce::Justification::left);
    EXPECT_FLOAT_EQ(item.GetTextPart().GetFontSize(), 15.0f);
    own.SetSelection({"Strings"}, false);
    // Looked up again by name rather than reusing the old pointer, since the selection change may
    // have rebuilt the item's children.
    image = item.FindChildByName("P image Strings", false);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isVisible());
    EXPECT_TRUE(image->HasImage("bg-image"));
}

TEST_F(SmartFilledTest, TypesOpenTheirSubtypeFilterWhileSelectedAndTheKeysReachIt)
{
    BuildAttached(R"(<smartfilledcomponent title="List Types Filter" x="0" y="0" w="400"
                         h="20" item-h="20"/>
                     <smartfilledtypes title="Grid Types Filter" x="0" y="100" w="800" h="80"
                         item-h="80" elem-by-row="3" display-title-out-of-element="1"
                         not-matching="show" text-color="#FFFFFFFF" fontsize="16"
                         item-bg-color="#FF303A50" item-active-color="#FF5070A0"
                         title-bounds="0,0,100,20"/>
                     <smartfilledtypes title="Bare" x="0" y="400" w="800" h="80"
                         item-h="80" elem-by-row="3"/>)");
    auto& types = W<SmartFilledTypes>("Grid Types Filter");
    EXPECT_FALSE(types.GetArrowKeysNavigation());
    EXPECT_EQ(types.GetSubtypeSettings().mItemHeight, 40);
    ASSERT_NE(ItemNamed(types, "Pad"), nullptr);
    // Selecting the type is what makes its subtype filter appear, so the lookups below depend on
    // this call.
    mController->mTypesController.SetSelection({"Pad"}, true);
    ZoomableComponent* zoomable = types.FindSubtypeZoomable("Pad");
    SmartFilledComponent* subtypes = types.FindSubtypeFilter("Pad");
    ASSERT_NE(zoomable, nullptr);
    ASSERT_NE(subtypes, nullptr);
    EXPECT_EQ(zoomable->getName(), "Grid Types Filter subtypes filter zoomable Pad");
    EXPECT_EQ(subtypes->getName(), "Grid Types Filter subtypes filter Pad");
    EXPECT_TRUE(zoomable->isVisible());
    Snapshot(types, "smartfilled_types.png");
    EXPECT_NE(ItemNamed(*subtypes, "Warm"), nullptr);
    EXPECT_NE(ItemNamed(*subtypes, "Airy"), nullptr);
    // Sub is not a subtype of Pad. Its absence shows that the nested filter holds one type's
    // subtypes and not the whole catalogue's.
    EXPECT_EQ(ItemNamed(*subtypes, "Sub"), nullptr);
    // A reference to the controller's live vector, not a copy, so the later reads in this test see
    // registrations made in between.
    const auto& registered = mController->mSubtypesController.mTypeComponents;
    ASSERT_FALSE(registered.empty());
    EXPECT_TRUE(std::any_of(registered.begin(), registered.end(),
                            [subtypes](const TypeComponentRegistration& r)
                            { return r.typeName == "Pad" && r.component == subtypes; }));

    mController->mTypesController.SetSelection({}, true);
    // The same pointer is still used here: unselecting the type hides its zoomable but does not
    // delete it.
    EXPECT_FALSE(zoomable->isVisible());

    auto& bare = W<SmartFilledTypes>("Bare");
    // This widget has neither title bounds nor a title displayed outside the element. It joins the
    // same controller by hand, because the controller does not attach anything under the name
    // Bare.
    bare.SetFilterController(&mController->mTypesController);
    mController->mTypesController.AddFilledComponent(&bare);
    mController->mTypesController.SetSelection({"Pad"}, true);
    EXPECT_EQ(bare.FindSubtypeZoomable("Pad"), nullptr) << "no title child, no subtype filter";

    // Tab through the types, the arrows into the focused type's subtypes.
    Show();
    // Finds the position of the type whose subtype filter was registered first, or -1 if it is not
    // shown. The end of the test uses the first registration as that of item 0, which holds only
    // if this gives 0.
    const int32_t firstRegistered = [&]
    {
        for (int32_t i = 0; i < types.GetShownCount(); ++i)
        {
            if (registered.front().typeName == types.GetItem(i)->GetText())
            {
                return i;
            }
        }
        return -1;
    }();
    ASSERT_EQ(firstRegistered, 0) << "types decorated in their order";
    // The first type selected: its subtype filter shows.
    mController->mTypesController.SetSelection({types.GetItem(0)->GetText()}, true);
    // JUCE gives the focus only to a component that wants it, so this flag must be set before the
    // grab.
    types.GetItem(0)->setWantsKeyboardFocus(true);
    types.GetItem(0)->grabKeyboardFocus();
    EXPECT_EQ(types.GetFocusedTypeIndex(), 0);
    // The key goes straight to the widget's handler, not through the window system. A true result
    // means that the widget used the key itself.
    EXPECT_TRUE(types.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_EQ(types.GetFocusedTypeIndex(), 1);
    EXPECT_EQ(Focused(), types.GetItem(1)->getName());
    EXPECT_TRUE(types.keyPressed(
        juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    // Back on type 0 before the right arrow is pressed, because that type is the selected one and
    // so the one whose subtypes are showing.
    EXPECT_EQ(types.GetFocusedTypeIndex(), 0);
    EXPECT_TRUE(types.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    // The registration stores the component under a more general type, so the cast is needed to
    // reach the items.
    auto* target = dynamic_cast<SimpleFilledComponent*>(registered.front().component);
    ASSERT_NE(target, nullptr);
    ASSERT_GT(target->GetShownCount(), 0);
    EXPECT_EQ(Focused(), target->GetItem(0)->getName()) << "the first subtype of the first type";
}

TEST_F(SmartFilledTest, AChosenTypesSubtypeChipsKeepTheirBackgroundUntilBrowsingHighlightsOne)
{
    BuildAttached(R"(<smartfilledtypes title="Grid Types Filter" x="0" y="100" w="800" h="80"
                         item-h="80" elem-by-row="3" display-title-out-of-element="1"
                         not-matching="show" text-color="#FFFFFFFF" fontsize="16"
                         item-bg-color="#FF303A50" item-active-color="#FF5070A0"
                         item-hover-color="#FF5070A0" title-bounds="0,0,100,20"/>)");
    auto& types = W<SmartFilledTypes>("Grid Types Filter");
    const juce::Colour background(0xFF303A50u);
    // Collects the visible chips anew on each call, because a selection or a refresh can replace
    // the items. Gives an empty vector while Pad has no subtype filter.
    const auto subtypeChips = [&types]
    {
        std::vector<EditableButton*> chips;
        if (SmartFilledComponent* subtypes = types.FindSubtypeFilter("Pad"))
            for (int32_t i = 0; i < subtypes->GetShownCount(); ++i)
                if (subtypes->GetItem(i)->isVisible())
                    chips.push_back(subtypes->GetItem(i));
        return chips;
    };
    // Bass, then Pad in its place (a click on a type replaces the single selection), then the
    // lists refilled as a catalogue's check does when it ends.
    mController->mTypesController.ToggleItem("Bass", false, true);
    // With false as the second argument the new name replaces the selection, so Bass goes out and
    // Pad is left alone. Passing true would add to it.
    mController->mTypesController.ToggleItem("Pad", false, true);
    mController->mSubtypesController.RefreshComponents();
    // The refresh may have changed the items, so the layout is brought up to date before bounds
    // and pixels are read.
    types.LayoutChildren();
    // Pad's two subtypes, Warm and Airy. The count also guards the indexes 0 and 1 used further
    // down.
    ASSERT_EQ(subtypeChips().size(), 2u);
    for (EditableButton* chip : subtypeChips())
    {
        SCOPED_TRACE(chip->GetText());
        EXPECT_EQ(chip->GetBackgroundInactive(), background) << "no browsing: its own background";
        EXPECT_FLOAT_EQ(chip->GetTextPart().GetFontSize(), types.GetTextPart().GetFontSize())
            << "the page's text size";
    }
    SmartFilledComponent& subtypes = *types.FindSubtypeFilter("Pad");
    const juce::Image picture = Snapshot(subtypes, "smartfilled_subtypes_chosen.png");
    const juce::Rectangle<int> first = subtypeChips()[0]->getBounds();
    // Reads the painted result as well, since a chip could report the right colour and still be
    // painted over with another.
    EXPECT_EQ(picture.getPixelAt(first.getX() + 4, first.getCentreY()).getARGB(),
              background.getARGB());

    // Browsing the subtypes (a hardware keyboard's encoder) highlights the one it reaches.
    mController->mSubtypesController.SetHoveredIndex(1, 0);
    // The colour comes from the hover attribute of the outer types widget, so the nested chips
    // take their colours from there.
    EXPECT_EQ(subtypeChips()[1]->GetBackgroundInactive(), juce::Colour(0xFF5070A0u));
    EXPECT_EQ(subtypeChips()[0]->GetBackgroundInactive(), background);
    // Index -1 means that no item is highlighted, and the chip has to return to its own background
    // rather than keep the last colour.
    mController->mSubtypesController.SetHoveredIndex(-1, 0);
    EXPECT_EQ(subtypeChips()[1]->GetBackgroundInactive(), background);
}

// ---------------------------------------------------------------------------------------------
// Lifetimes.

TEST_F(SmartFilledTest, AWidgetThatGoesLeavesItsControllerAndAControllerThatGoesDetaches)
{
    BuildAttached(kTypeLists);
    auto* grid = &W("Grid Types Filter");
    // A live reference, so the size read after the deletion shows what the controller itself still
    // holds.
    const auto& components = mController->mTypesController.GetFilledComponents();
    ASSERT_EQ(components.size(), 2u);
    mRoot.DeleteSmartChild(grid);
    ASSERT_EQ(components.size(), 1u);
    // Refreshing and selecting make the controller visit its widgets. A pointer left over from the
    // deleted grid would be used here.
    mController->mTypesController.RefreshComponents();
    mController->mTypesController.SetSelection({"Bass"}, true);

    auto own = std::make_unique<SmartFilledController>();
    auto& list = W("List Types Filter");
    ASSERT_EQ(list.GetFilterController(), &mController->mTypesController);
    // The controller stores interface pointers, so the widget is converted to the same type before
    // the addresses are compared.
    ASSERT_EQ(components.front(), static_cast<IFilledComponentView*>(&list));
    list.SetFilterController(own.get());
    EXPECT_TRUE(mController->mTypesController.GetFilledComponents().empty())
        << "attached elsewhere, it left the first controller";
    own->AddFilledComponent(&list);
    // Here the controller dies first while its widget lives on. The widget must forget it, or the
    // FillItems below would work through a dangling pointer.
    own.reset();
    EXPECT_EQ(list.GetFilterController(), nullptr);
    list.FillItems({"a"}, false, true);
    EXPECT_EQ(list.GetShownCount(), 1);
    EXPECT_EQ(list.GetNames().front(), "a") << "its own items again";
}

// ---------------------------------------------------------------------------------------------
// The active filter list.

constexpr const char* kChips =
    R"(<chips title="Active Filters" x="0" y="500" w="800" h="20" item-h="20"/>)";

TEST_F(SmartFilledTest, ActiveFiltersFollowTheTypeSelectionAndRemoveWithTheirAction)
{
    BuildAttached(std::string(kTypeLists) + kChips);
    auto& strip = W<ChipsStrip>("Active Filters");
    EXPECT_EQ(strip.mList, &mController->mActiveFilterList);
    SmartFilledController& types = mController->mTypesController;

    // Set in one call as Pad, Bass, yet the chips come out as Bass, Pad: the order of the names in
    // the call does not decide the order of the chips.
    types.SetSelection({"Pad", "Bass"}, true);
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Bass", "Pad"}));
    for (const FilterEntry& entry : mController->mActiveFilterList.GetEntries())
    {
        EXPECT_EQ(entry.GetCategory(), FilterEntry::kType);
    }
    types.ToggleItem("Keys", true, true);
    // Fully sorted, the names would be Bass, Keys, Pad. Keys comes last instead, so chips already
    // present keep their places and a new one is appended.
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Bass", "Pad", "Keys"}));
    EXPECT_EQ(strip.GetNames(), EntryNames()) << "the view has the names in list order";

    // The action unselects, the refresh it leads to removes the chip, the removal finds it gone.
    mController->mActiveFilterList.RemoveFilter(1, true);
    EXPECT_EQ(types.GetSelection(), (std::vector<std::string>{"Bass", "Keys"}));
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Bass", "Keys"}));

    // The list has two entries, so index 7 lies past the end. The call must leave the list as it
    // is.
    mController->mActiveFilterList.RemoveFilter(7, true);
    EXPECT_EQ(EntryNames().size(), 2u);
    // An entry with the same category and name is already present, so adding it is refused and
    // reported as false.
    EXPECT_FALSE(mController->mActiveFilterList.AddFilter(
        FilterEntry(FilterEntry::kType, "Bass", mController.get(), nullptr)));
    EXPECT_THROW(FilterEntry(9, "x", mController.get(), nullptr), std::runtime_error);
    // EXPECT_THROW checks only the exception's type, so the constructor is called once more to
    // compare the message.
    try
    {
        FilterEntry(9, "x", mController.get(), nullptr);
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Filter callback not found");
    }

    // The only chip gone: a current node of kind 2 steps up to its parent.
    types.SetSelection({"Keys"}, true);
    ASSERT_EQ(EntryNames(), (std::vector<std::string>{"Keys"}));
    Subvisitable root("Root", 0, nullptr, nullptr, nullptr);
    Subvisitable* child = root.AddChild("Keys", 2, nullptr, nullptr);
    mController->mCurrentNode = child;
    // With false the entry is removed without its action. The step up to the parent therefore
    // comes from the removal itself.
    mController->mActiveFilterList.RemoveFilter(0, false);
    EXPECT_TRUE(EntryNames().empty());
    EXPECT_EQ(mController->mCurrentNode, &root);
    // The nodes are local to this test, so the controller must drop its pointer before they go out
    // of scope.
    mController->mCurrentNode = nullptr;
}

TEST_F(SmartFilledTest, ActiveFiltersDropDisabledItemsSkipVariationsWhileOffAndKeepCategoriesApart)
{
    BuildAttached(std::string(kTypeLists) + kChips +
                  R"(<simplefilledcomponent title="Panel" x="0" y="300" w="400" h="20"
                         item-h="20"/>)");
    SmartFilledController& types = mController->mTypesController;
    types.SetSelection({"Pad"}, true);
    ASSERT_EQ(EntryNames(), (std::vector<std::string>{"Pad"}));
    // Only the item's enabled state changes here. The list of chips is refreshed by hand so that
    // it looks at the items again.
    ItemNamed(W("List Types Filter"), "Pad")->setEnabled(false);
    mController->mActiveFilterList.Refresh();
    EXPECT_TRUE(types.GetSelection().empty()) << "a selected item that is disabled is unselected";
    EXPECT_TRUE(EntryNames().empty());

    // The same name in two categories is two chips; a category's sync leaves the others alone.
    auto& panel = W<SimpleFilledComponent>("Panel");
    panel.FillItems({"Keys"}, false, true);
    // The panel has no controller, so its item is marked as selected directly.
    panel.UpdateItemStates({"Keys"}, false);
    // A separate list, filled only by the explicit sync calls, so the browser's own refreshes
    // cannot change its entries.
    ActiveFilterList list;
    list.mBrowserController = mController.get();
    list.SyncWithComponent(&panel, FilterEntry::kType);
    list.SyncWithComponent(&panel, FilterEntry::kBank);
    ASSERT_EQ(list.GetEntries().size(), 2u);
    EXPECT_EQ(list.GetEntries()[0].GetCategory(), FilterEntry::kType);
    EXPECT_EQ(list.GetEntries()[1].GetCategory(), FilterEntry::kBank);
    // With no component there is nothing to compare with, and the existing entries of the category
    // stay.
    list.SyncWithComponent(nullptr, FilterEntry::kType);
    EXPECT_EQ(list.GetEntries().size(), 2u);

    // Variation panels count only while the variations filter is on.
    auto& odd = W("Grid Types Filter");
    // Moves the grid from the types controller to the variations controller, which makes it a
    // variation panel for the next refresh.
    odd.SetFilterController(&mController->mVariationsController);
    mController->mVariationsController.AddFilledComponent(&odd);
    odd.FillItems({"Violin"}, false, true);
    // The fields are written directly instead of through the setters, so that nothing is refreshed
    // yet and the Refresh calls below decide the outcome.
    mController->mVariationsController.mItems = {"Violin"};
    mController->mVariationsController.mSelection = {"Violin"};
    mController->mVariationsController.mEnabled = false;
    mController->mActiveFilterList.Refresh();
    EXPECT_TRUE(EntryNames().empty());
    // Only this flag differs between the two refreshes. The selection stays set throughout, so the
    // filter being off hides the chip without clearing the selection.
    mController->mVariationsController.mEnabled = true;
    mController->mActiveFilterList.Refresh();
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"Violin"}));
    EXPECT_EQ(mController->mActiveFilterList.GetEntries()[0].GetCategory(),
              FilterEntry::kVariation);
}

TEST_F(SmartFilledTest, NamesWithQuotesAndWildcardsFilterAsWritten)
{
    BuildAttached(kTypeLists);
    // The apostrophe is a quote character in query text, so the name shows whether it still
    // filters the rows as plain text.
    FilterEntry designer(FilterEntry::kDesigner, "O'Neil", mController.get(), nullptr);
    designer.RunAction();
    EXPECT_EQ(mController->mDesignersController.GetSelection(),
              (std::vector<std::string>{"O'Neil"}));
    for (const auto& row : mController->mModel.mResultRows)
    {
        EXPECT_EQ(row.id.soundDesigner, "O'Neil") << row.id.name;
    }
    // The loop above would also pass with no rows at all, so at least one result is required.
    EXPECT_FALSE(mController->mModel.mResultRows.empty());
    // Percent and underscore are the wildcards of a LIKE pattern. Here they form a designer's name
    // and have to stay literal.
    FilterEntry wildcard(FilterEntry::kDesigner, "%_", mController.get(), nullptr);
    wildcard.RunAction();
    // The action adds to the selection and keeps O'Neil. The newer name comes first, so the
    // selection is not in the order of adding.
    EXPECT_EQ(mController->mDesignersController.GetSelection(),
              (std::vector<std::string>{"%_", "O'Neil"}));
    // Pasted into a query, this name would end its own quotes and add a condition that is true for
    // every row. The lookup has to take it as one plain name.
    EXPECT_EQ(FilterEntry::FindStorePackOfPreset(*mController, "O'Hara' OR '1'='1"), "");
}
} // namespace
