// The browsable velocity editor in the sibling product's secondary slot: its menu of the
// factory and user curves on real folders (a temporary resources folder and data root), loads
// that reach the editor and its parameters, the save dialog, deletions from the menu, and one run
// of the real menu on the test display.
#include "widgets/curves/deprecated/BrowsableVelocityEditor.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "LogCapture.h"
#include "MenuCloser.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "Vocabulary/ProductTable.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/curves/CurveWidgets.h"
#include "widgets/curves/deprecated/DeprecatedVelocityCurveEditor.h"
#include "widgets/curves/deprecated/VelocityCurveFiles.h"
#include "widgets/dialogs/OkCancelDialog.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::CurvesTest
{
namespace
{
using JuceKestavoLib::BrowsableVelocityEditor;
using JuceKestavoLib::DeprecatedVelocityCurveEditor;
using JuceKestavoLib::VelocityCurveMenu;

// Builds a single click whose press position and press time equal its current ones, with the drag
// flag off. A handler that reads the distance from the press therefore sees zero, even when the
// event is passed to mouseDrag.
juce::MouseEvent EventAt(juce::Component& component, juce::Point<float> at, juce::ModifierKeys mods)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, at, now, 1, false);
}

std::string CurveText(const std::vector<std::pair<float, float>>& points)
{
    std::string text = R"(<?xml version="1.0" encoding="utf-8"?><rootnode>)";
    for (const auto& [x, y] : points)
    {
        text += "<velocity-curve-point x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                "\"/>";
    }
    return text + "</rootnode>";
}

/**
 * A resources folder with the factory curves "Hard" (4 points) and "Linear" (2), a data root
 * whose user folder holds "Mine" (3 points), and "B": the widget 300 x 104 with its legacy editor
 * "B Editor" on V0 .. V136 (ids 3000 .., four pairs at most) and its "B List Button".
 */
class BrowsableVelocityEditorTest : public ::testing::Test
{
protected:
    // Tests address parameters by their offset from this id: 128 is the point count, 129 + 2 * i
    // the x of point i and 130 + 2 * i its y. Four pairs end at offset 136.
    static constexpr int32_t kFirstId = 3000;

    BrowsableVelocityEditorTest()
    {
        ::setenv("VELTRANE_DATA_ROOT", (mFolder.Path() / "data").c_str(), 1);
        // Dropped only after the data root variable is set, so the instance created on the next
        // line starts with this test's folder in place and not with one left by an earlier test.
        Resources::ReleaseInstance();
        Resources::GetInstance().SetResourcesFolder((mFolder.Path() / "resources").string());
        mFolder.Write("resources/vel_profiles/Factory/Hard.vel",
                      CurveText({{0.0f, 0.0f}, {0.4f, 0.2f}, {0.75f, 0.5f}, {1.0f, 1.0f}}));
        mFolder.Write("resources/vel_profiles/Factory/Linear.vel",
                      CurveText({{0.0f, 0.0f}, {1.0f, 1.0f}}));
        // Asked of the resources object rather than spelled out, so it has to come after the data
        // root and the new instance are set up. WriteUser needs it filled.
        mUser = Resources::GetInstance().GetUserDataFolder() + "vel_profiles/User/";
        WriteUser("Mine.vel", CurveText({{0.0f, 0.1f}, {0.5f, 0.6f}, {1.0f, 0.9f}}));
        for (int i = 0; i <= 136; ++i)
        {
            mModel.AddParameter(kFirstId + i, "V" + std::to_string(i));
        }
        // Five items for the point count make four points the last choice, which reads as the
        // value 1.0 once a four-point curve is loaded.
        mModel.Parameter(kFirstId + 128).mItems = {"0", "1", "2", "3", "4"};
        mRoot.setSize(400, 300);
    }

    ~BrowsableVelocityEditorTest() override
    {
        // The builder goes first, then the widgets it made, then the resources instance. The
        // temporary folder and the parameter model are members, so they still exist while this
        // body runs.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    void WriteUser(const std::string& file, const std::string& text)
    {
        // The user folder need not exist before the first write; on later calls this does nothing.
        std::filesystem::create_directories(mUser);
        // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end
        // of the statement, so the file is complete when the method returns; a file of the same
        // name is replaced.
        std::ofstream(mUser + file, std::ios::binary) << text;
    }

    /** The widget in a slot of the instrument; null when the build fails. */
    BrowsableVelocityEditor* Build(int32_t slot = 1, uint32_t product = 0)
    {
        // Every call tears down the previous tree first, so widget, editor and point references
        // from an earlier Build are dead afterwards.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot, nullptr, nullptr, slot);
        JuceKestavoLib::RegisterCurveWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->SetParameterModel(mModel);
        // The children carry the widget's own title plus a suffix, and the widget looks for its
        // editor as "B Editor". Renaming "B" here means renaming both children, and the names the
        // tests search for.
        const std::string path =
            mFolder.Write("gui.xml",
                          R"(<root><constants><string name="PARAM_IDX" value="0"/></constants>
                 <components x="0" y="0" w="400" h="300">
                   <browsablevelocityeditor title="B" x="0" y="0" w="300" h="104"
                       browser-text-color="#FFFF0000" browser-hover-color="#FF204060">
                     <velocitycurveeditor title="B Editor" x="0" y="0" w="200" h="100"
                         multi-param="VPARAM_IDX" param-idx-min="0" param-idx-max="136"/>
                     <button title="B List Button" x="210" y="0" w="80" h="20" text="Curves"
                         text-color="#FFE0E0E0"/>
                   </browsablevelocityeditor>
                 </components></root>)");
        // Product 0 stands for the sibling product, the one whose secondary slot gets the legacy
        // editor.
        const std::string instrument = JuceKestavoLib::GetInstrumentName(
            product != 0 ? product : JuceKestavoLib::DeclarativeUI::kSiblingProductId, true);
        if (!mBuilder->BuildUI(path, instrument, {}, false, nullptr))
        {
            ADD_FAILURE() << mBuilder->GetErrorText();
            return nullptr;
        }
        // The cast also gives null when "B" is absent or of another type, without a recorded
        // failure, so tests assert on the pointer before using it.
        return dynamic_cast<BrowsableVelocityEditor*>(mBuilder->Find("B"));
    }

    /** Runs the menu with the runner's choices in turn; records what each run showed. */
    void OpenWith(BrowsableVelocityEditor& widget,
                  std::vector<std::function<int(VelocityCurveMenu&)>> choices)
    {
        // Counts the menu runs of this one call. The runner holds it by reference, so the runner
        // is good only until this method returns; each later opening needs its own OpenWith or
        // another runner.
        size_t run = 0;
        widget.SetMenuRunner(
            [&, choices](VelocityCurveMenu& menu, const juce::PopupMenu::Options&)
            {
                std::vector<std::string> names;
                for (const auto& item : menu.mItems)
                {
                    names.push_back(item->getName().toStdString());
                }
                // Appended for each run, so a menu that the widget reopens by itself shows up as a
                // second entry.
                mShown.push_back(names);
                // Unlike the names, the marks are kept for the latest run only.
                mShownCurrent.clear();
                for (const auto& item : menu.mItems)
                {
                    mShownCurrent.push_back(item->IsCurrent());
                    Keep(*item);
                }
                // When the choices run out the answer is 0, a dismissal. An empty list therefore
                // opens the menu just to record it, and a menu that keeps reopening still comes to
                // an end.
                return run < choices.size() ? choices[run++](menu) : 0;
            });
        widget.OpenMenu();
    }

    /** An item's picture on black, into VELTRANE_TEST_PICTURES when set. */
    static void Keep(juce::Component& item)
    {
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder == nullptr)
        {
            return;
        }
        juce::Image picture(juce::Image::ARGB, item.getWidth(), item.getHeight(), true);
        {
            // The inner block ends the graphics context before the picture is read for writing.
            juce::Graphics g(picture);
            g.fillAll(juce::Colours::black);
            item.paintEntireComponent(g, false);
        }
        // The name comes from the item alone, so a factory and a user curve with the same name
        // share one file and the later picture stays.
        juce::File file(juce::String(folder) + "/velocity_item_" + item.getName() + ".png");
        // A file output stream appends to an existing file, so the old picture must go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    static std::function<int(VelocityCurveMenu&)> Pick(int id)
    {
        // Ids count from 1 in menu order, and 0 dismisses. With three curves, 1 to 3 load and 4 is
        // "Save As".
        return [id](VelocityCurveMenu&) { return id; };
    }

    /** A press at x of the item's width (0 .. 1), then its id. */
    static std::function<int(VelocityCurveMenu&)> PressAt(int id, float x)
    {
        return [id, x](VelocityCurveMenu& menu)
        {
            // Ids start at 1 and the items at 0. An id without an item throws here, which fails
            // the test instead of pressing the wrong entry.
            JuceKestavoLib::VelocityCurvePopupItem& item = *menu.mItems.at(id - 1);
            // The item gets the press before the id is returned, because the widget's reaction to
            // one id depends on where the item was pressed. On an item 200 pixels wide, 0.95 is a
            // press at 190.
            item.mouseDown(EventAt(item, {x * static_cast<float>(item.getWidth()), 5.0f},
                                   juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
            return id;
        };
    }

    float Value(int32_t offset) { return mModel.Parameter(kFirstId + offset).mValue; }

    // Declared first and so destroyed last: JUCE stays up while the widgets and the builder are
    // taken down.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mFolder;
    std::string mUser;
    // Declared before the root, so the parameters outlive the widgets bound to them.
    TestSupport::TestParameterControllerGenerator mModel;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    TestSupport::LogCapture mLog;
    // One list of names per menu run, gathered over all OpenWith calls until a test clears it.
    std::vector<std::vector<std::string>> mShown;
    std::vector<bool> mShownCurrent;
};

TEST_F(BrowsableVelocityEditorTest, AChosenCurveReachesTheEditorAndItsParametersAndIsMarkedCurrent)
{
    BrowsableVelocityEditor* widget = Build();
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->GetEditor(), nullptr);
    EXPECT_EQ(widget->GetCurrentName(), BrowsableVelocityEditor::NoCurveLoaded());
    // Factory curves come first, then the user's, each group in name order. The ids used below
    // rest on this order.
    EXPECT_EQ(widget->GetCurveNames(), (std::vector<std::string>{"Hard", "Linear", "Mine"}));

    OpenWith(*widget, {Pick(1)});
    ASSERT_EQ(mShown.size(), 1u);
    EXPECT_EQ(mShown[0], (std::vector<std::string>{"Hard", "Linear", "Mine"}));
    DeprecatedVelocityCurveEditor& editor = *widget->GetEditor();
    ASSERT_EQ(editor.GetPointCount(), 4u);
    EXPECT_EQ(widget->GetCurrentName(), "Hard");
    EXPECT_EQ(widget->GetCurrentIndex(), 0);
    EXPECT_FALSE(editor.IsModified());
    // Written at once: the count and the pairs hold the loaded curve.
    EXPECT_FLOAT_EQ(Value(128), 1.0f);
    // Offset 131 is the x of point 1 and 132 its y. The tolerances are slightly more than one
    // pixel of the editor's 160 x 60 room, as 1/160 is 0.00625 and 1/60 about 0.0167.
    EXPECT_NEAR(Value(129 + 2), 0.4f, 1.0f / 140.0f);
    EXPECT_NEAR(Value(129 + 3), 0.2f, 1.0f / 50.0f);

    // Marked current until a click adds a point; a drag does not clear the mark.
    OpenWith(*widget, {});
    // The empty choice list dismisses the menu, so this opening reads the marks without loading
    // anything.
    EXPECT_EQ(mShownCurrent, (std::vector<bool>{true, false, false}));
    auto& point = editor.GetPoint(1);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    point.mouseDown(EventAt(point, {5.0f, 5.0f}, left));
    point.mouseDrag(EventAt(point, {9.0f, 5.0f}, left));
    point.mouseUp(EventAt(point, {9.0f, 5.0f}, {}));
    OpenWith(*widget, {});
    EXPECT_EQ(mShownCurrent, (std::vector<bool>{true, false, false}));
    // The loaded curve has four points: remove one, then a click adds one.
    editor.GetPoint(2).mouseDown(
        EventAt(editor.GetPoint(2), {5.0f, 5.0f},
                juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    // The click goes to the editor itself, not to a point. Three points are left after the
    // removal, so a fourth fits; with four the editor would be full. The marks are read only after
    // both steps.
    editor.mouseDown(EventAt(editor, {150.0f, 20.0f}, left));
    OpenWith(*widget, {});
    EXPECT_EQ(mShownCurrent, (std::vector<bool>{false, false, false}));
}

TEST_F(BrowsableVelocityEditorTest, APressOnAUserCurvesCrossDeletesItAndTheMenuComesBackWithoutIt)
{
    BrowsableVelocityEditor* widget = Build();
    ASSERT_NE(widget, nullptr);
    // The cross of "Mine", then the menu again without it, dismissed.
    OpenWith(*widget, {PressAt(3, 0.95f), Pick(0)});
    // OpenMenu was called once, so the second entry shows that the widget reopened the menu itself
    // after the deletion.
    ASSERT_EQ(mShown.size(), 2u);
    EXPECT_EQ(mShown[1], (std::vector<std::string>{"Hard", "Linear"}));
    EXPECT_FALSE(std::filesystem::exists(mUser + "Mine.vel"));
    EXPECT_EQ(widget->GetCurrentIndex(), -1);

    // The same press on a factory entry loads it; a press left of the zone on a user entry too.
    mShown.clear();
    OpenWith(*widget, {PressAt(2, 0.95f)});
    ASSERT_EQ(mShown.size(), 1u);
    EXPECT_EQ(widget->GetCurrentName(), "Linear");
    // The file was deleted above, so it is written again. The next opening must read the folder
    // afresh, or there would be no third item to press.
    WriteUser("Mine.vel", CurveText({{0.0f, 0.1f}, {0.5f, 0.6f}, {1.0f, 0.9f}}));
    OpenWith(*widget, {PressAt(3, 0.5f)});
    EXPECT_EQ(widget->GetCurrentName(), "Mine");
    EXPECT_EQ(widget->GetEditor()->GetPointCount(), 3u);
    EXPECT_TRUE(std::filesystem::exists(mUser + "Mine.vel"));
}

TEST_F(BrowsableVelocityEditorTest, SaveAsWritesTheEditorsCurveUnderTheTypedName)
{
    BrowsableVelocityEditor* widget = Build();
    ASSERT_NE(widget, nullptr);
    OpenWith(*widget, {Pick(1)});
    std::vector<std::string> errors;
    widget->SetDialogRunner(
        [&](JuceKestavoLib::OkCancelDialog& dialog)
        {
            EXPECT_EQ(dialog.getName(), "Save current velocity curve");
            EXPECT_EQ(dialog.GetTextField(0).getText(), "Hard") << "the current name";
            // A name that climbs out of the folder and an empty one are confirmed first, then a
            // plain name in the same dialog.
            for (const char* name : {"../x", ""})
            {
                dialog.GetTextField(0).setText(name, true);
                dialog.buttonClicked(&dialog.GetOkButton());
                errors.push_back(name);
            }
            dialog.GetTextField(0).setText("Hard", true);
            dialog.buttonClicked(&dialog.GetOkButton());
            return 0;
        });
    // "Save As" is the id after the three curves.
    OpenWith(*widget, {Pick(4)});
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "data" / "x.vel"));
    ASSERT_TRUE(std::filesystem::exists(mUser + "Hard.vel"));
    std::vector<JuceKestavoLib::VelocityCurveFiles::CurvePoint> saved;
    std::string error;
    // Read back with the loader the widget's files go through, so the check covers the format as
    // well as the file's presence.
    ASSERT_EQ(JuceKestavoLib::VelocityCurveFiles::Load(mUser + "Hard.vel", saved, error),
              JuceKestavoLib::VelocityCurveFiles::LoadResult::Loaded);
    const auto shown = widget->GetEditor()->GetCurvePoints();
    // Stops here on a mismatch, since the loop indexes both lists by the size of the saved one.
    ASSERT_EQ(saved.size(), shown.size());
    for (size_t i = 0; i < saved.size(); ++i)
    {
        EXPECT_NEAR(saved[i].first, shown[i].first, 1e-6f) << i;
        EXPECT_NEAR(saved[i].second, shown[i].second, 1e-6f) << i;
    }
    // Listed at the next opening.
    OpenWith(*widget, {});
    // The saved "Hard" is listed among the user curves, after the factory entry of the same name,
    // which stays.
    EXPECT_EQ(mShown.back(), (std::vector<std::string>{"Hard", "Linear", "Hard", "Mine"}));
}

TEST_F(BrowsableVelocityEditorTest, ACurveSavedLoadedAndSavedAgainKeepsItsBytes)
{
    // The editor's room is 160 x 60 pixels (a 40-pixel point in 200 x 100): rows whose saved
    // heights are sixths printed rounded up (0.816667, 0.916667, 0.666667) among exact ones.
    const std::vector<std::vector<std::pair<float, float>>> rows = {
        {{0.0f, 0.0f}, {0.3f, 0.81f}, {0.7f, 0.91f}, {1.0f, 1.0f}},
        {{0.0f, 0.24f}, {0.4f, 0.52f}, {0.8f, 0.66f}, {1.0f, 0.99f}},
        {{0.0f, 0.1f}, {0.33f, 0.34f}, {1.0f, 0.5f}},
    };
    const auto choose = [](const std::string& name)
    {
        // Finds the id by name because saving shifts the ids: "Row" is entry 4 at first and entry
        // 5 once "Once" sorts in before it.
        return [name](VelocityCurveMenu& menu)
        {
            for (size_t i = 0; i < menu.mItems.size(); ++i)
            {
                if (menu.mItems[i]->getName().toStdString() == name)
                {
                    return static_cast<int>(i) + 1;
                }
            }
            ADD_FAILURE() << "no curve " << name;
            return 0;
        };
    };
    const auto read = [](const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, so the result must be checked for
        // emptiness before two files are compared; two absent ones would be equal.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The first save may differ from the source: 0.81 of 60 pixels is 48.6, which becomes 49 and
    // is saved as 49/60, printed 0.816667. Only the files of the first and second save are
    // compared, as from there on nothing may move.
    for (size_t r = 0; r < rows.size(); ++r)
    {
        SCOPED_TRACE(r);
        WriteUser("Row.vel", CurveText(rows[r]));
        BrowsableVelocityEditor* widget = Build();
        ASSERT_NE(widget, nullptr);
        DeprecatedVelocityCurveEditor& editor = *widget->GetEditor();
        // The parameters tell the editor of every write, as the plug-in's do.
        mModel.mOnChange = [&editor](int32_t id) { editor.UpdateViewFromModel(id); };
        std::string saveAs;
        // The runner holds the name by reference, so one runner serves both saves and saveAs must
        // be set before each opening.
        widget->SetDialogRunner(
            [&saveAs](JuceKestavoLib::OkCancelDialog& dialog)
            {
                dialog.GetTextField(0).setText(saveAs, true);
                dialog.buttonClicked(&dialog.GetOkButton());
                return 0;
            });
        // Asked of the menu at each run, because the id moves with the list: 5 after four curves,
        // 6 once "Once" has been added.
        const auto saveAsId = [](VelocityCurveMenu& menu) { return menu.GetSaveAsId(); };
        OpenWith(*widget, {choose("Row")});
        saveAs = "Once";
        OpenWith(*widget, {saveAsId});
        OpenWith(*widget, {choose("Once")});
        // Without this check a failed load would leave "Row" in the editor, and the second save
        // would match the first without a reload in between.
        ASSERT_EQ(widget->GetCurrentName(), "Once");
        saveAs = "Twice";
        OpenWith(*widget, {saveAsId});
        const std::string once = read(mUser + "Once.vel");
        ASSERT_FALSE(once.empty());
        EXPECT_EQ(read(mUser + "Twice.vel"), once);

        // What the instrument was sent at the second load is what the file holds.
        std::vector<JuceKestavoLib::VelocityCurveFiles::CurvePoint> saved;
        std::string error;
        ASSERT_EQ(JuceKestavoLib::VelocityCurveFiles::Load(mUser + "Once.vel", saved, error),
                  JuceKestavoLib::VelocityCurveFiles::LoadResult::Loaded);
        ASSERT_EQ(saved.size(), rows[r].size());
        for (size_t i = 0; i < saved.size(); ++i)
        {
            EXPECT_NEAR(Value(129 + 2 * static_cast<int32_t>(i)), saved[i].first, 1e-6f) << i;
            EXPECT_NEAR(Value(130 + 2 * static_cast<int32_t>(i)), saved[i].second, 1e-6f) << i;
        }
        // The callback refers to the editor that the next Build destroys, so it is removed before
        // the tree goes.
        mModel.mOnChange = nullptr;
        // Each row starts without the earlier results, so a save that fails cannot be hidden by a
        // file from the row before.
        std::filesystem::remove(mUser + "Once.vel");
        std::filesystem::remove(mUser + "Twice.vel");
    }
}

TEST_F(BrowsableVelocityEditorTest, ACurveWithMorePointsThanTheEditorHoldsIsLoggedAndLeavesTheCurve)
{
    std::vector<std::pair<float, float>> twelve;
    for (int i = 0; i < 12; ++i)
    {
        // The x values run evenly from 0 to 11/11 = 1. Twelve points are well over the four the
        // editor takes.
        twelve.emplace_back(static_cast<float>(i) / 11.0f, 0.5f);
    }
    WriteUser("Long.vel", CurveText(twelve));
    BrowsableVelocityEditor* widget = Build();
    ASSERT_NE(widget, nullptr);
    // A known curve is loaded first, so there is something the refused load could have damaged.
    OpenWith(*widget, {Pick(2)});
    ASSERT_EQ(widget->GetCurrentName(), "Linear");
    const auto before = widget->GetEditor()->GetCurvePoints();
    // "Long" sorts before "Mine": the third entry.
    OpenWith(*widget, {Pick(3)});
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, "Trying to load too many points"))
        << mLog.Dump();
    // The name is now empty, neither "Linear" nor the text shown before any load, although the
    // points of "Linear" are still in the editor.
    EXPECT_EQ(widget->GetCurrentName(), "");
    EXPECT_EQ(widget->GetCurrentIndex(), -1);
    EXPECT_EQ(widget->GetEditor()->GetCurvePoints(), before);
}

TEST_F(BrowsableVelocityEditorTest, WithoutTheLegacyEditorChildTheListButtonDoesNothing)
{
    // Slot 0 builds the current velocity editor: not the child this widget works with.
    BrowsableVelocityEditor* widget = Build(0);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetEditor(), nullptr);
    EXPECT_EQ(mLog.Count("no legacy velocity curve editor named \"B Editor\""), 1u) << mLog.Dump();
    bool ran = false;
    // The comma expression sets the flag and then answers 0, so any menu that opened would be
    // noticed and dismissed.
    widget->SetMenuRunner([&](VelocityCurveMenu&, const juce::PopupMenu::Options&)
                          { return ran = true, 0; });
    // Calls the click handler directly with the real list button, which exists in this slot too;
    // only the editor child is of another type.
    widget->onSmartComponentClicked(mBuilder->Find("B List Button"),
                                    EventAt(mRoot, {}, juce::ModifierKeys()));
    EXPECT_FALSE(ran);
}

TEST_F(BrowsableVelocityEditorTest, TheRealMenuOpensOnTheDisplayAndADismissalChoosesNothing)
{
    BrowsableVelocityEditor* widget = Build();
    ASSERT_NE(widget, nullptr);
    mRoot.setVisible(true);
    mRoot.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    // Dismissed once the menu's loop runs. The closer is the test's own: a menu that closes by
    // itself first (another window took the focus) leaves no timer behind.
    TestSupport::MenuCloser closer(mRoot, "velocity-curve-menu");
    // Started before the menu opens, because OpenMenu does not return until the menu has closed.
    // No runner is set in this test, so the real menu runs.
    closer.startTimer(200);
    widget->OpenMenu();
    EXPECT_EQ(widget->GetCurrentIndex(), -1);
    EXPECT_EQ(widget->GetCurrentName(), BrowsableVelocityEditor::NoCurveLoaded());
    // The window is taken off the desktop before the fixture starts to delete the tree.
    mRoot.removeFromDesktop();
}
} // namespace
} // namespace Kestavo::CurvesTest
