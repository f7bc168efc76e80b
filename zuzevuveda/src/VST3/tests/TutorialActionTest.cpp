// The tutorial action and the tutorial list built by the plug-in's builder from inline GUI XML:
// the test parameter model behind every parameter, fixture tutorials in a temporary resources
// folder, a preset manager that records preferences and preset loads, and the tutorial widgets
// around them. Clicks go through the buttons' own mouse handling; the running tutorial is looked
// at in a picture of the editor.

#include "Tutorials/TutorialAction.h"

#include "CLog.h"
#include "ControllerFixture.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/SyntheticMouseEvent.h"
#include "DeclarativeUI/core/SShared.h"
#include "GUI/JucedUIBuilder.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Resources.h"
#include "ScopedLocale.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TutorialTestSupport.h"
#include "Tutorials/TutoFocusComponent.h"
#include "Tutorials/TutoListComponent.h"
#include "Tutorials/TutoTextDisplay.h"
#include "actions/MultipleStepComponentAnimator.h"
#include "easing/Easing.h"
#include "graphics/GLRenderContext.h"
#include "math/mapping/ValueRange.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <boost/any.hpp>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::Button;
using JuceKestavoLib::TutoDescription;
using JuceKestavoLib::TutoFocusComponent;
using JuceKestavoLib::TutoListComponent;
using JuceKestavoLib::TutoPreSignal;
using JuceKestavoLib::TutorialAction;
using JuceKestavoLib::DeclarativeUI::IParameterController;
using JuceKestavoLib::DeclarativeUI::IViewControlled;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Strings = std::vector<std::string>;

// Fixture for the tutorial tests. SetUp prepares the environment but builds no GUI: a test first
// writes its tutorial files, then calls Build, and after that may use Find, List, Focus or
// mAction. Before a build mBuilder and mAction are null, so those accessors must not be called.
// Clicks, text lookups and pictures all work on the widgets under mRoot, while mSignals keeps the
// order in which the action reported launches and closes.
class TutorialActionTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here to keep the rest of the setup from running on a half-made fixture.
        if (HasFatalFailure())
        {
            return;
        }
        // The resources folder belongs to a singleton that outlives the test. It is read before
        // being replaced, so that TearDown can put the former folder back for the tests that
        // follow.
        mPreviousResources = Resources::GetInstance().GetResourcesFolder();
        Resources::GetInstance().SetResourcesFolder(mFolder.File("res"));
        // Animations read the time from gNow instead of a real clock. Time therefore stands still
        // during a test, which lets a test tell a jump to the end from an eased move that has
        // merely started.
        JuceKestavoLib::AnimationClock::SetSource([] { return gNow; });
        mManager.mBrowser = std::make_unique<RecordingBrowser>(
            mFolder.File("db.db3"), &mManager, std::vector<std::string>{"Veltrane V2"});
        // Past the first start: no prompt (the prompts' own tests choose theirs).
        mManager.mPreferences["StartTutoOnLaunch"] = "0";
        // SetHostItem divides by this number of items. Adding or removing a host here means
        // changing its 3.0f as well.
        mModel.AddParameter(kHost, "Host").mItems = {"Ableton Live 11 Suite", "Bitwig Studio",
                                                     "Cakewalk by BandLab"};
        // Five items make four steps between them, so item 2 lies at exactly 2/4 = 0.5. The
        // one-item parameter below is the edge case where there is no step to divide by.
        mModel.AddParameter(kFiveItems, "Five").mItems = {"a", "b", "c", "d", "e"};
        mModel.AddParameter(kOneItem, "One").mItems = {"only"};
        // StepValuesAreSetNormalizedWithoutTellingTheHost builds an equal range to compute the
        // value it expects, so the two sets of arguments must change together.
        mModel.AddParameter(kCutoff, "Cutoff").mRange =
            MappingTools::ValueRange(20.0f, 20000.0f, 4, std::log(1000.0f));
        mModel.AddParameter(kLevel, "Level");
        // The pixel positions read from the pictures and the centring sums of the welcome popup
        // rely on this 800 by 600 size.
        mRoot.setBounds(0, 0, 800, 600);
        mRoot.setOpaque(true);
        mRoot.setVisible(true);
    }

    void TearDown() override
    {
        // The builder goes first, while the components under mRoot still exist, and the components
        // follow. Build keeps the same order when it replaces a GUI. mAction is not cleared, so
        // nothing may use it from here on.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        // The clock source and the resources folder are shared by the whole process. Leaving them
        // set would carry this test's time and its temporary folder into the next one.
        JuceKestavoLib::AnimationClock::SetSource(nullptr);
        Resources::GetInstance().SetResourcesFolder(mPreviousResources);
        ControllerFixture::TearDown();
    }

    /** A tutorial file: the elements inside "rootnode". */
    void WriteTuto(const std::string& name, const std::string& elements)
    {
        // The file name without its extension is the tutorial's name in TutorialButton and in the
        // list, so "01_Tour" is looked up with its prefix. Writing the same name again replaces
        // what an earlier build read.
        mFolder.Write("res/gui_xml/tutorials/" + name + ".xml",
                      "<rootnode>" + elements + "</rootnode>");
    }

    // Builds one step. The extra text lands inside the opening tag and must consist of attributes,
    // while children go between the tags. Screen("Two") gives a screen titled "Two" with the text
    // "About Two". Nothing is escaped, so the arguments must already be valid XML.
    static std::string Screen(const std::string& title, const std::string& extra = {},
                              const std::string& children = {})
    {
        return R"(<screen title=")" + title + R"(" cond="next" text="About )" + title + R"(" )" +
               extra + ">" + children + "</screen>";
    }

    /** The three-step tour, the tutorial of parameter values and the news tutorial. */
    void WriteStandardTutorials()
    {
        // The first step focuses both a named component and a free zone, and the later steps focus
        // nothing. That lets the tour test see a highlight appear and then go away.
        WriteTuto("01_Tour", R"(<category title="Basics"/>)" +
                                 Screen("One", R"(components="Sink")",
                                        R"(<zone id="1" x="80" y="60" w="80" h="60"/>)") +
                                 Screen("Two") + Screen("Three"));
        // SetToMapped takes a value in the parameter's own units, such as an item index or a
        // frequency, while SetTo takes the normalized value as it is. The index 2 is given both to
        // the five-item parameter, where it fits, and to the one-item parameter, where it lies
        // past the end.
        WriteTuto("02_Values", R"(<set>
              <multiple_params param="Five" title="SetToMapped:2"/>
              <multiple_params param="One" title="SetToMapped:2"/>
              <multiple_params param="Level" title="SetTo:0.25"/>
              <multiple_params param="Cutoff" title="SetToMapped:440"/>
            </set>)" + Screen("Values"));
    }

    // Replaces any GUI built earlier, so component pointers and references taken before the call
    // are no longer valid. The result is false when the load fails or when no TutorialAction is
    // registered as "Tutorial". The preferences must be set beforehand, because the start prompts
    // are decided during the load.
    bool Build(const std::string& actionAttributes = R"(param="Host" launch-first-time="1")",
               const std::string& panelExtra = kClose)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TutorialTestBuilder>(&mManager, *mController, mRoot, mModel);
        mBuilder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
        const std::string path = mFolder.Write("gui.xml", Gui(actionAttributes, panelExtra));
        const bool built = mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
        // Casting a null pointer gives null, so an action that is not found and one of another
        // type end the same way: mAction is null and Build returns false.
        mAction = dynamic_cast<TutorialAction*>(mBuilder->GetShared().FindAction("Tutorial"));
        if (mAction != nullptr)
        {
            // Recording starts after the load, so signals sent during BuildUI are not in mSignals.
            // Build does not clear the list either: a test that builds twice or looks at a later
            // stretch has to clear it itself.
            Record<void(int)>("TutoLaunched");
            Record<void()>("TutoLaunchedVoid");
            Record<void()>("TutoClosedVoid");
            Record<void()>("TutoHelpLaunched");
        }
        return built && mAction != nullptr;
    }

    // Appends an entry to mSignals each time the named signal fires. Signature must be the
    // signal's exact type, since any_cast throws on any other. The int signal is written with its
    // argument, as in "TutoLaunched(1)", and a signal without arguments by its name alone. The
    // assertion leaves this function only, not the calling test.
    template <class Signature> void Record(const std::string& name)
    {
        RegistryEntry entry;
        ASSERT_TRUE(mAction->GetSignal(name, entry)) << name;
        auto* signal = boost::any_cast<boost::signals2::signal<Signature>*>(entry.value);
        if constexpr (std::is_same_v<Signature, void(int)>)
        {
            signal->connect([this, name](int n)
                            { mSignals.push_back(name + "(" + std::to_string(n) + ")"); });
        }
        else
        {
            signal->connect([this, name] { mSignals.push_back(name); });
        }
    }

    // Throws instead of returning null, so callers can chain calls on the result. GoogleTest
    // reports the exception as a failure of the running test, with the component's name in the
    // message.
    SmartComponent& Find(const std::string& name)
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    // The cast is made on a reference, so a component of another type ends in std::bad_cast rather
    // than a null pointer. Focus does the same.
    TutoListComponent& List() { return dynamic_cast<TutoListComponent&>(Find("Tuto_List")); }

    TutoFocusComponent& Focus()
    {
        return dynamic_cast<TutoFocusComponent&>(Find("Tutorial_Focus"));
    }

    /** Press and release in the middle of the button, as the user's click reaches it. */
    static void Click(SmartComponent& button)
    {
        // The position is in the button's own coordinates, and the press and the release share it,
        // so there is no drag between them. The handlers are called directly on the button without
        // any hit testing: a component lying on top would not intercept the click.
        const juce::MouseEvent event =
            JuceKestavoLib::DeclarativeUI::MakeSyntheticMouseEvent(button).withNewPosition(
                button.getLocalBounds().getCentre().toFloat());
        button.mouseDown(event);
        button.mouseUp(event);
    }

    /** The list's button of a tutorial. */
    Button* TutorialButton(const std::string& tutorial)
    {
        // The buttons and the tutorial names of a category are parallel lists, so the index of the
        // name is also the index of its button. The search uses the full name, "01_Tour" and not
        // the shown "Tour". The result is null for a tutorial that is not listed, so a caller that
        // dereferences it at once relies on the tutorial being there.
        for (const TutoListComponent::Category& category : List().GetCategories())
        {
            for (size_t n = 0; n < category.mButtons.size(); ++n)
            {
                if (category.mTutorials[n] == tutorial)
                {
                    return category.mButtons[n];
                }
            }
        }
        return nullptr;
    }

    std::string Text(const std::string& name) { return Find(name).GetTextPart().GetText(); }

    std::string Counter() { return Text("tuto_TextBox_Steps"); }

    std::string NextText() { return Text("tuto_TextBox_Next"); }

    /** The list's tutorials by category. */
    std::vector<std::pair<std::string, Strings>> Listed()
    {
        // The names are copied, so a result kept in a variable stays as it was when the list is
        // changed or rebuilt. Tests that want the present state call this again.
        std::vector<std::pair<std::string, Strings>> listed;
        for (const TutoListComponent::Category& category : List().GetCategories())
        {
            listed.emplace_back(category.mName, category.mTutorials);
        }
        return listed;
    }

    /** Picks the host parameter's item, as the host's name arrives. */
    void SetHostItem(size_t item)
    {
        // Aims at the middle of the item's third of the range: items 0, 1 and 2 give about 0.167,
        // 0.5 and 0.833. A value there selects the same item whether the index is found by
        // rounding or by cutting the range into thirds.
        const float normalized = (static_cast<float>(item) + 0.5f) / 3.0f;
        mAction->GetController(kHost).SetValue(normalized, true);
    }

    /** The root painted in software; kept in $VELTRANE_SHOT_DIR/fileName when that is set. */
    juce::Image Shot(const char* fileName)
    {
        const juce::Image picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds());
        if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"))
        {
            const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
            // A JUCE file stream opened on an existing file writes at its end, so a picture left
            // by an earlier run has to be deleted first or the new one would be appended to it.
            target.deleteFile();
            juce::FileOutputStream out(target);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
        return picture;
    }

    // Members are destroyed in reverse order. mBuilder stands after the folder, manager, model and
    // root, so it goes before them even if TearDown did not reset it.
    Kestavo::TestSupport::TempFolder mFolder;
    std::string mPreviousResources;
    RecordingPresetManager mManager;
    Kestavo::TestSupport::TestParameterControllerGenerator mModel;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TutorialTestBuilder> mBuilder;
    TutorialAction* mAction = nullptr;
    Strings mSignals;
};

// Follows one tutorial through its whole life: launch from the list, steps forward and back, and
// the three ways out, which are Next on the last step, going back from the first step, and Close
// on the panel.
TEST_F(TutorialActionTest, AThreeStepTourCountsItsStepsAndItsLastNextCloses)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    EXPECT_EQ(mAction->GetListTitle(), "Explore The Instrument");
    EXPECT_EQ(List().GetNextCaption(), "Next");
    // The popup is shown by hand so that the later visibility check proves something: without this
    // it could be hidden simply because nobody had opened it.
    Find("Popup").setVisible(true);

    Button* tour = TutorialButton("01_Tour");
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->GetTextPart().GetText(), "Tour");
    Click(*tour);
    // A tutorial starts from the list with the running one closed first.
    EXPECT_EQ(mSignals, (Strings{"TutoLaunched(0)", "TutoClosedVoid", "TutoLaunched(1)",
                                 "TutoLaunchedVoid"}));
    // The argument of TutoLaunched is a running flag and not the tutorial's number. It was 1 just
    // now, although the tutorial's id is 0.
    EXPECT_EQ(mAction->GetCurrentTutoId(), 0);
    EXPECT_TRUE(Find("Tutorial_Main").isVisible());
    EXPECT_TRUE(Focus().isVisible());
    EXPECT_FALSE(Find("Popup").isVisible()) << "a step opens with the top-level panels closed";
    EXPECT_EQ(Text("Tutorial_Title"), "Tour");
    EXPECT_EQ(Counter(), "1/3");
    EXPECT_EQ(NextText(), "Next");
    EXPECT_FALSE(Find("tuto_TextBox_Prev").isVisible());
    EXPECT_TRUE(Find("tuto_TextBox_Next").isVisible());
    // Only the free zone counts here. The component focused by name is not among the zones,
    // although the picture below shows it undimmed as well.
    ASSERT_EQ(Focus().GetZones().size(), 1u);
    auto& display = dynamic_cast<JuceKestavoLib::TutoTextDisplay&>(Find("Tutorial_TextDisplay"));
    ASSERT_EQ(display.GetBlocks().size(), 2u);
    EXPECT_EQ(display.GetBlocks()[1].mText, "About One");

    // What the user sees: the knob's zone and the named sink undimmed, the rest of the panel
    // under the dim colour.
    const juce::Image picture = Shot("tutorial_action_step1.png");
    // The expected shade is the panel colour under black with an alpha of 100 out of 255, which
    // darkens it by about 39 percent. The point (120, 90) is the centre of the zone, which spans x
    // 80 to 160 and y 60 to 120.
    const juce::Colour panel(0xFF304860);
    const juce::Colour dimmed = panel.overlaidWith(juce::Colour::fromRGBA(0, 0, 0, 100));
    EXPECT_EQ(picture.getPixelAt(120, 90), juce::Colour(0xFFC08040)) << "inside the zone";
    EXPECT_EQ(picture.getPixelAt(220, 420), juce::Colour(0xFF405040)) << "the focused component";
    EXPECT_EQ(picture.getPixelAt(400, 550), dimmed) << "outside";

    Click(Find("tuto_TextBox_Next"));
    EXPECT_EQ(Counter(), "2/3");
    EXPECT_TRUE(Find("tuto_TextBox_Prev").isVisible());
    EXPECT_TRUE(Focus().GetZones().empty());
    Click(Find("tuto_TextBox_Next"));
    EXPECT_EQ(Counter(), "3/3");
    EXPECT_EQ(NextText(), "Close");
    // Going back from the last step must restore the caption as well as the counter. A "Close"
    // left over from step three would mislead the user on step two, where the button still moves
    // on.
    Click(Find("tuto_TextBox_Prev"));
    EXPECT_EQ(Counter(), "2/3");
    EXPECT_EQ(NextText(), "Next");
    Click(Find("tuto_TextBox_Next"));
    // Clearing the list here leaves just the signals of the closing click. They are the same pair
    // that precedes a launch from the list, which shows that both go through the same closing.
    mSignals.clear();
    Click(Find("tuto_TextBox_Next"));
    EXPECT_EQ(mSignals, (Strings{"TutoLaunched(0)", "TutoClosedVoid"}));
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);
    EXPECT_EQ(mAction->GetCurrentStep(), nullptr);
    EXPECT_FALSE(Find("Tutorial_Main").isVisible());
    EXPECT_FALSE(Focus().isVisible());
    EXPECT_EQ(Shot("tutorial_action_closed.png").getPixelAt(400, 550), panel);

    // Back from the first step leaves the steps: the tutorial closes.
    ASSERT_TRUE(mAction->LoadTuto(0));
    EXPECT_EQ(Counter(), "1/3");
    mSignals.clear();
    // Called on the action directly because the Prev button is hidden on the first step. The
    // result is true even though no step is shown afterwards: closing the tutorial counts as
    // success.
    EXPECT_TRUE(mAction->ShowStep(false));
    EXPECT_EQ(mSignals, (Strings{"TutoLaunched(0)", "TutoClosedVoid"}));
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);

    // Close on the panel ends a running tutorial too.
    Click(*TutorialButton("01_Tour"));
    Click(Find("tuto_TextBox_Close"));
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);
}

// The function is static and works on the name alone, so the test needs neither the fixture nor a
// GUI. The rows agree with one rule: of the parts between underscores, the first that is not empty
// and does not begin with a digit is shown. "3D_View" thus gives "View", and a name with no such
// part, such as "12" or "7_", is shown whole.
TEST(TutorialActionNames, TheListShowsTheNamesToken)
{
    const std::pair<const char*, const char*> rows[] = {{"02_Filter", "Filter"},
                                                        {"Filter_Env", "Filter"},
                                                        {"3D_View", "View"},
                                                        {"12", "12"},
                                                        {"01_Presets", "Presets"},
                                                        {"Presets", "Presets"},
                                                        {"", ""},
                                                        {"__", "__"},
                                                        {"7_", "7_"}};
    for (const auto& [name, shown] : rows)
    {
        EXPECT_EQ(TutorialAction::GetTutoDisplayName(name), shown) << name;
    }
}

// A preset can belong to a step or to the tutorial as a whole, and both refusals are covered here.
// The first step's preset loads, so a valid screen is up when the second one is refused.
TEST_F(TutorialActionTest, AStepsRefusedPresetLeavesThePreviousScreen)
{
    const std::string preset = mFolder.Write("presets/Refused.vstpreset", "x");
    const std::string accepted = mFolder.Write("presets/Accepted.vstpreset", "x");
    WriteTuto("Presets", Screen("First", R"(preset=")" + accepted + R"(")") +
                             Screen("Second", R"(preset=")" + preset + R"(")") + Screen("Third"));
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    // Only the second step's path is refused. The list of loads after the launch has a single
    // entry, which shows that a step's preset is loaded when the step is entered and not in
    // advance.
    mManager.mBrowser->mRefused.insert(preset);
    Click(*TutorialButton("Presets"));
    EXPECT_EQ(mManager.mBrowser->mLoads, Strings{"0 0 " + accepted + " 3"});
    EXPECT_EQ(Counter(), "1/3");
    Click(Find("tuto_TextBox_Next"));
    EXPECT_EQ(Counter(), "1/3") << "the screen stays";
    // The index counts from zero and now points at the second step, while the counter still reads
    // "1/3". After a refusal the index and the visible screen disagree, so code must not derive
    // one from the other.
    EXPECT_EQ(mAction->GetCurrentStepIndex(), 1u) << "the step has moved";
    EXPECT_EQ(NextText(), "Next");
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "Tutorials - [ExecuteAction] Couldn't load preset " + preset));

    // A tutorial's own preset refused: nothing of it is shown.
    TutorialAction::Settings settings;
    // This action is put together by hand and shares the built GUI's registry. As a local it is
    // destroyed at the end of the test body, before TearDown resets the builder it points into.
    settings.mName = "Other";
    settings.mPresetManager = &mManager;
    settings.mShared = &mBuilder->GetShared();
    TutoDescription tutorial;
    tutorial.mName = "Own";
    tutorial.mPreset = preset;
    // One step is enough to make the tutorial launchable in itself, so the failure below comes
    // from the preset. The log names LoadTuto this time, where a step's refusal names
    // ExecuteAction.
    tutorial.mSteps.resize(1);
    settings.mTutorials.push_back(tutorial);
    TutorialAction other(std::move(settings));
    EXPECT_FALSE(other.LoadTuto(0));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "Tutorials - [LoadTuto] Couldn't load preset " + preset));
}

TEST_F(TutorialActionTest, StepValuesAreSetNormalizedWithoutTellingTheHost)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    EXPECT_EQ(mAction->GetEntryCount(), 5u) << "the host, then the four the tutorials set";
    EXPECT_EQ(mAction->GetParamIdFromIdx(0), kHost);
    EXPECT_EQ(mAction->GetParamIdFromIdx(1), kFiveItems);
    // Building the GUI may touch the parameters too. Clearing the recorded calls leaves those made
    // by the tutorial, which the loop at the end searches for notifications.
    mModel.mCalls.clear();
    Click(*TutorialButton("02_Values"));
    // The range is curved, so the expected value is computed by the range itself instead of being
    // written as a number.
    const float cutoff =
        MappingTools::ValueRange(20.0f, 20000.0f, 4, std::log(1000.0f)).ToNormalized(440.0f);
    EXPECT_FLOAT_EQ(mModel.Parameter(kFiveItems).mValue, 0.5f);
    // Item 2 does not exist in a list of one. The value ends at 0, which is also the only finite
    // answer where the number of steps to divide by is zero.
    EXPECT_FLOAT_EQ(mModel.Parameter(kOneItem).mValue, 0.0f);
    EXPECT_FLOAT_EQ(mModel.Parameter(kLevel).mValue, 0.25f);
    EXPECT_FLOAT_EQ(mModel.Parameter(kCutoff).mValue, cutoff);
    // Guards the comparison above: an expected value of exactly 0 or 1 could also be reached by
    // clamping, without any real conversion of 440.
    EXPECT_GT(cutoff, 0.0f);
    EXPECT_LT(cutoff, 1.0f);
    for (const std::string& call : mModel.mCalls)
    {
        EXPECT_EQ(call.find("notify"), std::string::npos) << call;
    }
    EXPECT_EQ(Counter(), "1/1");
}

// One row of the host matching test: the help tutorials on disk, the index of the host item to
// pick, and the names expected in the help category. An empty expectation means that the category
// itself must not be listed.
struct RoutingCase
{
    const char* mLabel;
    Strings mHelpTutorials;
    size_t mHostItem;
    Strings mListed;
};

// Host item 0 has a longer name than its tutorial, so the first row needs more than an exact
// comparison. Item 1 has no tutorial of its own and falls back to "Unknown Host". In the last row
// neither a matching tutorial nor the fallback exists.
const RoutingCase kRoutingCases[] = {
    {"the host's own", {"Ableton Live", "Unknown Host"}, 0, {"Ableton Live"}},
    {"the unknown host's", {"Cakewalk", "Unknown Host"}, 1, {"Unknown Host"}},
    {"none", {"Cakewalk"}, 0, {}},
};

TEST_F(TutorialActionTest, RoutingHelpListsTheHostsTutorial)
{
    for (const RoutingCase& row : kRoutingCases)
    {
        SCOPED_TRACE(row.mLabel);
        // The folder is shared by the rows, so a tutorial written for an earlier row would
        // otherwise still be found and change the outcome of this one.
        std::filesystem::remove_all(mFolder.File("res/gui_xml/tutorials"));
        WriteTuto("01_Tour", R"(<category title="Basics"/>)" + Screen("One"));
        for (const std::string& name : row.mHelpTutorials)
        {
            WriteTuto(name, R"(<category title="Routing Help"/>)" + Screen(name));
        }
        ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
        // The host is picked after the build on purpose: the list has to follow a name that
        // arrives later, as it does when the host's name reaches a plug-in already loaded.
        SetHostItem(row.mHostItem);
        const auto listed = Listed();
        if (row.mListed.empty())
        {
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed[0].first, "Basics");
        }
        else
        {
            ASSERT_EQ(listed.size(), 2u);
            EXPECT_EQ(listed[1].first, "Routing Help");
            EXPECT_EQ(listed[1].second, row.mListed);
        }
    }
    // The last row picked item 0, and the name reported is the shortened one without version and
    // edition. It is known even though that row had no tutorial for it.
    EXPECT_EQ(mAction->GetHostName(), "Ableton Live");
}

TEST_F(TutorialActionTest, TheHelpSlotsLeaveOtherTutorialsAlone)
{
    WriteTuto("01_Tour", Screen("One") + Screen("Two"));
    WriteTuto("Ableton Live", R"(<category title="Routing Help"/>)" + Screen("Routing"));
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    SetHostItem(0);
    // Slots are called as a sender would reach them, by looking up the name and unpacking the
    // function. any_cast throws if the slot has arguments or a result. A failed assertion leaves
    // the lambda only.
    const auto slot = [this](const std::string& name)
    {
        RegistryEntry entry;
        ASSERT_TRUE(mAction->GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void()>>(entry.value)();
    };
    // The help tutorial has index 1, after "01_Tour". It launches with the same four signals as a
    // click in the list, and TutoHelpLaunched follows as the last one.
    slot("LoadTutoHelp");
    EXPECT_EQ(mAction->GetCurrentTutoId(), 1);
    EXPECT_EQ(mSignals, (Strings{"TutoLaunched(0)", "TutoClosedVoid", "TutoLaunched(1)",
                                 "TutoLaunchedVoid", "TutoHelpLaunched"}));
    mSignals.clear();
    slot("LoadTutoHelp");
    EXPECT_TRUE(mSignals.empty()) << "that tutorial runs already";
    Click(*TutorialButton("01_Tour"));
    ASSERT_EQ(mAction->GetCurrentTutoId(), 0);
    // CloseTutoHelp acts only on a help tutorial, so the tour keeps running. CloseTuto closes
    // whichever tutorial runs.
    slot("CloseTutoHelp");
    EXPECT_EQ(mAction->GetCurrentTutoId(), 0) << "another tutorial runs";
    slot("CloseTuto");
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);
}

// One row of the slot call test. mSent is the expected result and mCalls what the sink must have
// recorded, which are two separate questions. A null mLog means that the log is not examined, not
// that it must be empty.
struct PreSignalCase
{
    const char* mSlot;
    const char* mValue;
    Strings mCalls;
    bool mSent;
    const char* mLog;
};

// Arguments are separated by "|" and empty pieces are dropped, so "4||7" equals "4|7". A slot with
// a single string takes the value unsplit, as "a|b" shows. Too few arguments and unreadable or
// overflowing numbers fail: "99999999999" exceeds an int and "1e999" a double. The "stoi" and
// "stod" at the end of the logs come from the exceptions thrown by the standard conversions. For
// "TextDouble" the result is true with no call recorded.
const PreSignalCase kPreSignalCases[] = {
    {"Void", "ignored", {"Void"}, true, nullptr},
    {"IntInt", "4|7", {"IntInt 4 7"}, true, nullptr},
    {"IntInt", "4||7", {"IntInt 4 7"}, true, nullptr},
    {"IntInt", "4", {}, false, "Tutorials - [SendPreSignal] Couldn't send signal toSink"},
    {"Int", "", {}, false, "Tutorials - [SendPreSignal] Couldn't send signal toSink"},
    {"Int",
     "99999999999",
     {},
     false,
     "Tutorials - [SendPreSignal] Slot destination doesn't exist stoi"},
    {"Text", "a|b", {"Text a|b"}, true, nullptr},
    {"TextInt",
     "x|abc",
     {},
     false,
     "Tutorials - [SendPreSignal] Slot destination doesn't exist stoi"},
    {"TextInt", "x|3", {"TextInt x 3"}, true, nullptr},
    {"Double",
     "1e999",
     {},
     false,
     "Tutorials - [SendPreSignal] Slot destination doesn't exist stod"},
    {"IntFloat", "2|0.5", {"IntFloat 2 0.500000"}, true, nullptr},
    {"DoubleInt", "0.25|3", {"DoubleInt 0.250000 3"}, true, nullptr},
    {"TextDouble", "a|1", {}, true, nullptr},
    {"Missing", "1", {}, false, "Tutorials - [SendPreSignal] slot doesn't exist : Missing"},
};

TEST_F(TutorialActionTest, PreSignalsCallTheirSlotOnceWithTheValuesArguments)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    SmartComponent& sink = Find("Sink");
    // The slots registered below capture this local by reference while the sink lives on until
    // TearDown, so nothing may call them once the test body has ended.
    Strings calls;
    sink.RegisterSlot<void()>("Void", [&] { calls.push_back("Void"); });
    sink.RegisterSlot<void(int)>("Int",
                                 [&](int a) { calls.push_back("Int " + std::to_string(a)); });
    sink.RegisterSlot<void(int, int)>(
        "IntInt", [&](int a, int b)
        { calls.push_back("IntInt " + std::to_string(a) + " " + std::to_string(b)); });
    // std::to_string writes floating-point numbers with six decimals, which is why the table
    // expects "IntFloat 2 0.500000" for the value "2|0.5".
    sink.RegisterSlot<void(int, float)>(
        "IntFloat", [&](int a, float b)
        { calls.push_back("IntFloat " + std::to_string(a) + " " + std::to_string(b)); });
    sink.RegisterSlot<void(const std::string&)>("Text", [&](const std::string& a)
                                                { calls.push_back("Text " + a); });
    sink.RegisterSlot<void(const std::string&, int)>(
        "TextInt", [&](const std::string& a, int b)
        { calls.push_back("TextInt " + a + " " + std::to_string(b)); });
    sink.RegisterSlot<void(double)>("Double", [&](double a)
                                    { calls.push_back("Double " + std::to_string(a)); });
    sink.RegisterSlot<void(double, int)>(
        "DoubleInt", [&](double a, int b)
        { calls.push_back("DoubleInt " + std::to_string(a) + " " + std::to_string(b)); });
    sink.RegisterSlot<void(const std::string&, double)>(
        "TextDouble", [&](const std::string&, double) { calls.push_back("TextDouble"); });

    for (const PreSignalCase& row : kPreSignalCases)
    {
        SCOPED_TRACE(std::string(row.mSlot) + " " + row.mValue);
        // Both records are emptied for every row, since several rows expect the same log text and
        // one row's entry could otherwise satisfy the next.
        calls.clear();
        mCapture.Clear();
        EXPECT_EQ(mAction->SendPreSignal({"Sink", row.mSlot, row.mValue}), row.mSent)
            << mCapture.Dump();
        EXPECT_EQ(calls, row.mCalls);
        if (row.mLog != nullptr)
        {
            EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, row.mLog)) << mCapture.Dump();
        }
    }
    // The same call twice: two calls, and no connection stays.
    calls.clear();
    // Had the first send left its connection in place, the second could reach the slot twice. Two
    // entries and an empty connection list together show that each send cleans up after itself.
    EXPECT_TRUE(mAction->SendPreSignal({"Sink", "IntInt", "1|2"}));
    EXPECT_TRUE(mAction->SendPreSignal({"Sink", "IntInt", "1|2"}));
    EXPECT_EQ(calls, (Strings{"IntInt 1 2", "IntInt 1 2"}));
    EXPECT_TRUE(mAction->GetConnections().empty());
    // No such destination.
    mCapture.Clear();
    EXPECT_FALSE(mAction->SendPreSignal({"Nowhere", "Void", ""}));
    EXPECT_TRUE(mCapture.Contains(
        "gui", LogLevel::Error,
        "Tutorials - [SendPreSignal] Slot destination doesn't exist 'Nowhere' not found"));
    // A failing call ends the step's others and leaves its screen unshown.
    JuceKestavoLib::TutoStepAction action;
    // The second call is valid and would be recorded if it were reached. The empty record after
    // ExecuteAction therefore shows that the loop stopped at the first failure, where "x" is no
    // number.
    action.mPreSignals = {{"Sink", "Int", "x"}, {"Sink", "Void", ""}};
    calls.clear();
    EXPECT_FALSE(mAction->ExecuteAction(&action));
    EXPECT_TRUE(calls.empty());
}

TEST_F(TutorialActionTest, PreSignalNumbersAreReadInTheCLocale)
{
    // German uses a comma as the decimal separator. A conversion that followed this locale would
    // stop at the point and read "0.5" as 0. Both expected values, 0.5 and -12.5, are exact in
    // binary, so they can be compared without a tolerance.
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    std::vector<double> received;
    Find("Sink").RegisterSlot<void(double, double)>("Pair",
                                                    [&](double a, double b) {
                                                        received = {a, b};
                                                    });
    EXPECT_TRUE(mAction->SendPreSignal({"Sink", "Pair", "0.5|-1.25e1"}));
    EXPECT_EQ(received, (std::vector<double>{0.5, -12.5}));
}

TEST_F(TutorialActionTest, TheListKeepsItsCategoriesPlacesAndScalesItsLayout)
{
    WriteStandardTutorials();
    WriteTuto("03_More", R"(<category title="More"/>)" + Screen("More"));
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    TutoListComponent& list = List();
    // "02_Values" names no category and still adds no third one: the two listed are "Basics" and
    // "More".
    ASSERT_EQ(Listed().size(), 2u);
    SmartComponent* header = list.GetCategories()[0].mHeader;
    EXPECT_TRUE(header->isVisible());
    // Replaces the tutorials of an existing category. The header's address is compared because an
    // equal name would not show whether the widget was kept or made anew.
    list.SetCategory("Basics", {"03_More"});
    ASSERT_EQ(Listed().size(), 2u);
    EXPECT_EQ(list.GetCategories()[0].mHeader, header) << "the same header in the same place";
    EXPECT_EQ(Listed()[0].second, Strings{"03_More"});

    // The layout at render scale 1, then 1.5.
    list.LayoutList();
    // Works out the expected positions independently of the list, at render scale s. The result
    // holds each header's top followed by the tops of its buttons, and finally the total height.
    // laidOut collects the real values in the same order, so a change to one needs the same change
    // in the other.
    const auto measure = [&](float s)
    {
        // Text is measured at scale 1 and the height multiplied afterwards, so the scaled width
        // has to be brought back to unscaled units first. Otherwise lines would wrap at the wrong
        // place.
        const float c = static_cast<float>(list.getWidth()) / s;
        const auto h = [&](const std::string& text, int32_t kind)
        {
            juce::Font font = list.GetStyle(kind).mText.mFont;
            font.setHeight(list.GetStyle(kind).mText.mFontSize);
            return static_cast<int>(s * TutoListComponent::MeasureTextHeight(text, font, c));
        };
        // Each distance is cut to whole pixels by itself before it is added. At scale 1.5 the gaps
        // 10, 6 and 4 become 15, 9 and 6. Adding the fractions first and rounding the sum could
        // differ by a pixel once text heights are included.
        int y = h("Explore The Instrument", JuceKestavoLib::kTutoBlockMainTitle) +
                static_cast<int>(s * 10.0f);
        std::vector<int> tops;
        for (const auto& [category, names] : Listed())
        {
            // The top is noted before the gap is added, so the 6 units lie between the header and
            // its first button and not above the header.
            tops.push_back(y);
            y += static_cast<int>(s * 6.0f) + h(category, JuceKestavoLib::kTutoBlockHeader);
            for (const std::string& name : names)
            {
                tops.push_back(y);
                y += h(TutorialAction::GetTutoDisplayName(name), JuceKestavoLib::kTutoBlockBody) +
                     static_cast<int>(s * 4.0f);
            }
            // Twice the gap separates the categories: 12 pixels at scale 1 and 18 at scale 1.5. It
            // follows the last category too and is therefore part of the list's height.
            y += static_cast<int>(2.0f * s * 6.0f);
        }
        tops.push_back(y);
        return tops;
    };
    const auto laidOut = [&]
    {
        std::vector<int> tops;
        for (const TutoListComponent::Category& category : list.GetCategories())
        {
            tops.push_back(category.mHeader->getY());
            for (Button* button : category.mButtons)
            {
                tops.push_back(button->getY());
            }
        }
        tops.push_back(list.getHeight());
        return tops;
    };
    EXPECT_EQ(laidOut(), measure(1.0f));
    EXPECT_EQ(list.GetCategories()[0].mButtons[0]->getX(), 24);
    JuceKestavoLib::GLRenderContext context;
    // Positions and font sizes must grow with the render scale alone. The button's left edge goes
    // from 24 to 36, and the font size of 22.5 corresponds to 15 at scale 1.
    context.SetRenderScale(1.5f);
    list.SetGLContext(&context);
    list.LayoutList();
    EXPECT_EQ(laidOut(), measure(1.5f));
    EXPECT_EQ(list.GetCategories()[0].mButtons[0]->getX(), 36);
    EXPECT_EQ(list.GetCategories()[0].mHeader->getX(), 18);
    EXPECT_FLOAT_EQ(list.GetCategories()[0].mButtons[0]->GetTextPart().GetFontSize(), 22.5f);
    // The context is a local and the list outlives it, so the list must let go of it before the
    // test ends. The new layout then brings the sizes back to scale 1 for the picture.
    list.SetGLContext(nullptr);
    list.LayoutList();
    Shot("tutorial_list.png");
}

// Tutorials that name no category are gathered under a single default one, whose header has
// nothing to tell the user and is hidden.
TEST_F(TutorialActionTest, WithoutCategoriesHeadersHideAndTheirSpacingStays)
{
    WriteTuto("A", Screen("A"));
    WriteTuto("B", Screen("B"));
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    TutoListComponent& list = List();
    ASSERT_EQ(Listed().size(), 1u);
    EXPECT_EQ(Listed()[0].first, "Main Panel");
    EXPECT_FALSE(list.GetCategories()[0].mHeader->isVisible());
    const Button* last = list.GetCategories()[0].mButtons.back();
    // Below the last button come its own gap of 4 and the closing space of 12, twice the gap of 6.
    // The list ends there just as it does with visible headers.
    EXPECT_EQ(list.getHeight(), last->getBottom() + 4 + 12);
}

// Does the work of Build by hand, because the GUI text has to be altered between being generated
// and being written to disk.
TEST_F(TutorialActionTest, APanelWithoutNextFailsTheGuiLoad)
{
    WriteStandardTutorials();
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    mBuilder = std::make_unique<TutorialTestBuilder>(&mManager, *mController, mRoot, mModel);
    std::string gui = Gui(R"(param="Host")", kClose);
    // This must match the generated GUI character for character, including the line break and the
    // indentation. If Gui changes and the text is no longer found, replace throws
    // std::out_of_range, so the test cannot pass with the button still in place.
    const std::string next =
        R"(<button title="tuto_TextBox_Next" x="150" y="0" w="70" h="40" text="Next"
                    bg-color="#FF303840" font="&lt;Sans-Serif&gt;" fontsize="16" text-color="#FFFFFFFF"/>)";
    gui.replace(gui.find(next), next.size(), "");
    const std::string path = mFolder.Write("gui.xml", gui);
    EXPECT_FALSE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr));
    EXPECT_NE(mBuilder->GetErrorText().find("mTuto_TextBox_Next in gui-tuto.xml not found ."),
              std::string::npos)
        << mBuilder->GetErrorText() << mCapture.Dump();
}

// An absent action is milder than an absent Next button: the load succeeds with a warning, and the
// list is left without an action and without categories.
TEST_F(TutorialActionTest, WithoutATutorialActionTheListStaysEmpty)
{
    WriteStandardTutorials();
    std::string gui = Gui(R"(param="Host")", kClose);
    const std::string action = R"(<tuto_action title="Tutorial" param="Host"/>)";
    gui.replace(gui.find(action), action.size(), "");
    mBuilder = std::make_unique<TutorialTestBuilder>(&mManager, *mController, mRoot, mModel);
    const std::string path = mFolder.Write("gui.xml", gui);
    ASSERT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << mBuilder->GetErrorText();
    EXPECT_TRUE(List().GetCategories().empty());
    EXPECT_EQ(List().GetAction(), nullptr);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Warning, "Tutorial not found"));
}

TEST_F(TutorialActionTest, AnimatorsJumpWhileATutorialRunsAndEaseAfterIt)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    ASSERT_EQ(mAction->GetAnimators().size(), 1u);
    JuceKestavoLib::MultipleStepComponentAnimator& animator = *mAction->GetAnimators()[0];
    SmartComponent& knob = Find("Knob");
    // Joins the bounds with the transform, so the knob's visible position is compared whichever of
    // the two the animator moves.
    const auto shown = [&knob]
    { return knob.getBounds().toFloat().transformedBy(knob.getTransform()); };
    const juce::Rectangle<float> end(400.0f, 60.0f, 80.0f, 60.0f);

    Click(*TutorialButton("01_Tour"));
    EXPECT_TRUE(animator.IsImmediateMode());
    // The clock does not advance in this test, so an eased move would still be at its start.
    // Reaching the end position without a running timer shows that the animator skipped the
    // easing.
    animator.AnimateAll(1);
    EXPECT_EQ(shown(), end) << "the end at once, with the clock stopped";
    EXPECT_FALSE(animator.isTimerRunning());

    mAction->CloseTuto();
    EXPECT_FALSE(animator.IsImmediateMode());
    // The same call after the close starts the timer again. Since gNow has not moved, the knob is
    // still at the end position of the previous animation.
    animator.AnimateAll(0);
    EXPECT_TRUE(animator.isTimerRunning()) << "it eases again";
    EXPECT_EQ(shown(), end) << "no time has passed";
}

TEST_F(TutorialActionTest, NoHostParameterBindsNoneAndTheHostNameStaysEmpty)
{
    WriteStandardTutorials();
    // The launch-first-time attribute is only a default for a preference that does not exist yet.
    // SetUp stores one, so it has to be removed to see the default being written.
    mManager.mPreferences.clear();
    ASSERT_TRUE(Build(R"(launch-first-time="0")")) << mBuilder->GetErrorText() << mCapture.Dump();
    // Without a host parameter the id is -1 and the host takes up no entry. The count is then 4
    // instead of 5, and the first tutorial parameter moves up to index 0.
    EXPECT_EQ(mAction->GetHostParamId(), -1);
    EXPECT_EQ(mAction->GetEntryCount(), 4u);
    EXPECT_EQ(mAction->GetParamIdFromIdx(0), kFiveItems);
    EXPECT_TRUE(mAction->GetHostName().empty());
    EXPECT_EQ(mManager.mWrites, Strings{"StartTutoOnLaunch=0"});
    // An existing preference is left as it is.
    mManager.mWrites.clear();
    // The attribute now says 1 while the stored preference is 0. No write at all shows that the
    // stored value wins over the GUI's default.
    ASSERT_TRUE(Build(R"(launch-first-time="1")"));
    EXPECT_TRUE(mManager.mWrites.empty());
}

TEST_F(TutorialActionTest, AReloadToAnEmptyFolderLetsTheRunningTutorialGoOn)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    Click(*TutorialButton("01_Tour"));
    ASSERT_EQ(Counter(), "1/3");
    // The files disappear while the first step is on screen. After the reload the action has no
    // current tutorial object, yet Next still reaches "2/3", so a running tour must not depend on
    // the entries of the reloaded list.
    std::filesystem::remove_all(mFolder.File("res/gui_xml/tutorials"));
    mAction->ReloadTutorials(mBuilder->GetShared());
    EXPECT_TRUE(mAction->GetTutorials().empty());
    EXPECT_EQ(mAction->GetCurrentTutorial(), nullptr);
    EXPECT_TRUE(List().GetCategories().empty());
    Click(Find("tuto_TextBox_Next"));
    EXPECT_EQ(Counter(), "2/3");
    Click(Find("tuto_TextBox_Close"));
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);
    EXPECT_FALSE(Find("Tutorial_Main").isVisible());
}

TEST_F(TutorialActionTest, AStepSettingAParameterFirstMetInAReloadFailsAtTheClick)
{
    WriteTuto("01_Tour", Screen("One"));
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    // The parameter joins the model after the build, when the action has already bound its
    // parameters. A reload lists the new tutorial but does not bind what it sets, so the fault
    // shows only when the step is executed.
    mModel.AddParameter(905, "Later");
    WriteTuto("00_Later",
              R"(<set><multiple_params param="Later" title="SetTo:0.5"/></set>)" + Screen("Later"));
    mAction->ReloadTutorials(mBuilder->GetShared());
    ASSERT_NE(TutorialButton("00_Later"), nullptr);
    Click(*TutorialButton("00_Later"));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "does not have its IParameterController param_id 905"))
        << mCapture.Dump();
    // The step has been entered when the error strikes, but the panel was not updated for it. As
    // with a refused preset, the current step and the screen differ.
    EXPECT_TRUE(mAction->GetCurrentStep() != nullptr);
    EXPECT_NE(Counter(), "1/1") << "its screen is not shown";
}

TEST_F(TutorialActionTest, AGuiThatToleratesMissingPartsBuildsWithoutTheWidgets)
{
    WriteStandardTutorials();
    mBuilder = std::make_unique<TutorialTestBuilder>(&mManager, *mController, mRoot, mModel);
    // Has to be set before BuildUI, which reads it while the parts are being looked up. With the
    // default strictness this GUI, which has no tutorial widgets, would not load.
    mBuilder->GetShared().SetToleratingMissingParts(true);
    const std::string path = mFolder.Write("gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="400" h="300"/>
        <actions><tuto_action title="Tutorial"/></actions></root>)");
    ASSERT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << mBuilder->GetErrorText();
    auto* action = dynamic_cast<TutorialAction*>(mBuilder->GetShared().FindAction("Tutorial"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetHostParamId(), 0) << "parameter 0 stands in for the host's";
    EXPECT_EQ(action->GetParamIdFromIdx(0), 0);
    EXPECT_EQ(action->GetFocusOverlay(), nullptr);
    // Nothing to show a step in: the steps are not entered.
    EXPECT_FALSE(action->LoadTuto(0));
    // Closing succeeds even though nothing is running and there are no widgets to hide, so callers
    // need not check for a running tutorial first.
    EXPECT_TRUE(action->CloseTuto());
}

// The prompts: the first-start and update offers, the launch warning and the error.
class TutorialPromptTest : public TutorialActionTest
{
protected:
    // The titles are the keys by which the action finds its popups. The first serves the welcome
    // and update offers, the second the warning and the error. The toggle button stands in the
    // preset toolbar, which is switched off when a tutorial is confirmed.
    static std::string Popups()
    {
        return Popup("First Start MessagePopup") + Popup("MessagePopup") +
               R"(<button title="Toolbar_Preset_Lib" x="700" y="560" w="90" h="30" toggle="1"
                          bg-color="#FF303840"/>)";
    }

    // Builds like Build but with the popups in the GUI. It sets no strict name option and connects
    // no recorder, so mSignals stays empty and tests built this way look at widgets and
    // preferences instead.
    bool
    BuildWithPopups(const std::string& actionAttributes = R"(param="Host" launch-first-time="1")",
                    const std::string& extra = {})
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TutorialTestBuilder>(&mManager, *mController, mRoot, mModel);
        const std::string path =
            mFolder.Write("gui.xml", Gui(actionAttributes, kClose, Popups() + extra));
        const bool built = mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
        mAction = dynamic_cast<TutorialAction*>(mBuilder->GetShared().FindAction("Tutorial"));
        return built && mAction != nullptr;
    }

    JuceKestavoLib::MessagePopup& PopupNamed(const std::string& name)
    {
        return dynamic_cast<JuceKestavoLib::MessagePopup&>(Find(name));
    }

    static std::string TitleOf(JuceKestavoLib::MessagePopup& popup)
    {
        return popup.GetTitle()->GetTextPart().GetText();
    }

    static void ClickPopupButton(JuceKestavoLib::MessagePopup& popup, const std::string& text)
    {
        // Slots without a button, hidden buttons and other captions are passed over. The popup's
        // click handler is called directly instead of going through the mouse. If nothing matches,
        // the failure is noted but the test goes on.
        for (size_t i = 0; i < JuceKestavoLib::IMessagePopup::kButtonCount; ++i)
        {
            auto* button = popup.GetButtonSlot(i).mButton;
            if (button != nullptr && button->isVisible() && button->GetText() == text)
            {
                popup.HandleButtonClick(button);
                return;
            }
        }
        ADD_FAILURE() << "no popup button " << text;
    }

    void WriteNews()
    {
        WriteTuto("09_News",
                  R"(<screen title="New" cond="next" text="What's new" is-news-tuto="1"/>)");
    }
};

// With no preferences at all, the GUI's default of 1 is stored first and then acted on during the
// same load.
TEST_F(TutorialPromptTest, AFreshInstallWelcomesOnceCentredAndMarksThePreferences)
{
    WriteStandardTutorials();
    mManager.mPreferences.clear();
    ASSERT_TRUE(BuildWithPopups()) << mBuilder->GetErrorText() << mCapture.Dump();
    JuceKestavoLib::MessagePopup& popup = PopupNamed("First Start MessagePopup");
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(TitleOf(popup), "Welcome");
    EXPECT_EQ(popup.GetTitleIcon()->GetTextPart().GetText(), "\xEE\xA4\x80");
    EXPECT_EQ(popup.GetMessage()->GetTextPart().GetText(),
              "Hello! Thank you for installing this Kestavo plugin. \n Would you like to take a "
              "quick tour of some of its features?");
    // The order matters: the default is written without saving, then the prompt turns the launch
    // preference off and marks the news as shown, both saved. Marking the news here keeps a new
    // user from being offered the update tour at the next start.
    EXPECT_EQ(mManager.mWrites, (Strings{"StartTutoOnLaunch=1", "StartTutoOnLaunch=0 saved",
                                         "StartNewsTuto=2 saved"}));
    // Centred at its own size (the message sets its height).
    EXPECT_EQ(popup.getX(), (800 - popup.getWidth()) / 2);
    EXPECT_EQ(popup.getY(), (600 - popup.getHeight()) / 2);
    EXPECT_EQ(popup.getWidth(), 300);
    EXPECT_TRUE(popup.HasFlag(JuceKestavoLib::ATopLevelComponent::kCloseOnClick)) << "not modal";
    Shot("tutorial_welcome.png");
    // "Yes" without the preset toolbar does nothing: no tutorial starts.
    ClickPopupButton(popup, "Yes");
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);
    EXPECT_FALSE(popup.isVisible());

    // A second build with the same manager plays the part of the next start: it meets the
    // preferences left by the first one, so neither a popup nor a write may occur.
    mManager.mWrites.clear();
    ASSERT_TRUE(BuildWithPopups()) << mBuilder->GetErrorText();
    EXPECT_FALSE(PopupNamed("First Start MessagePopup").isVisible()) << "once only";
    EXPECT_TRUE(mManager.mWrites.empty());
}

// One start situation: the stored preferences as text, whether a preset came back from the host's
// saved state, and whether a news tutorial is on disk. The title is what the first-start popup
// must show.
struct PromptCase
{
    const char* mLabel;
    std::map<std::string, std::string> mPreferences;
    bool mRestored;
    bool mNewsTutorial;
    const char* mTitle; // null: no popup
};

// A restored project suppresses the welcome but not the update offer. The welcome comes before the
// news if both are due. Preference text is read as a number: "2.75" counts as 2 and so as already
// shown, "abc" counts as no request, and values far outside the integer range must not bring up
// the welcome or pass for a shown update.
const PromptCase kPromptCases[] = {
    {"update", {{"StartTutoOnLaunch", "0"}}, false, true, "Thank You For Updating!"},
    {"restored project, update due",
     {{"StartTutoOnLaunch", "1"}},
     true,
     true,
     "Thank You For Updating!"},
    {"restored project, nothing new", {{"StartTutoOnLaunch", "1"}}, true, false, nullptr},
    {"update shown already",
     {{"StartTutoOnLaunch", "0"}, {"StartNewsTuto", "2"}},
     false,
     true,
     nullptr},
    {"update mark truncated",
     {{"StartTutoOnLaunch", "0"}, {"StartNewsTuto", "2.75"}},
     false,
     true,
     nullptr},
    {"welcome before news", {{"StartTutoOnLaunch", "3"}}, false, true, "Welcome"},
    {"no number", {{"StartTutoOnLaunch", "abc"}, {"StartNewsTuto", "xyz"}}, false, false, nullptr},
    {"huge",
     {{"StartTutoOnLaunch", "-1e30"}, {"StartNewsTuto", "1e38"}},
     false,
     true,
     "Thank You For Updating!"},
};

TEST_F(TutorialPromptTest, ThePreferencesAndTheRestoredPresetChooseThePrompt)
{
    for (const PromptCase& row : kPromptCases)
    {
        SCOPED_TRACE(row.mLabel);
        std::filesystem::remove_all(mFolder.File("res/gui_xml/tutorials"));
        WriteStandardTutorials();
        if (row.mNewsTutorial)
        {
            WriteNews();
        }
        mManager.mPreferences = row.mPreferences;
        // The manager lives on through all the rows, so a restored preset from an earlier one has
        // to be removed before this row decides whether to set its own.
        mManager.mCurrent.reset();
        if (row.mRestored)
        {
            mManager.mCurrent.emplace();
            mManager.mCurrent->id.fromHostState = true;
        }
        ASSERT_TRUE(BuildWithPopups()) << mBuilder->GetErrorText() << mCapture.Dump();
        JuceKestavoLib::MessagePopup& popup = PopupNamed("First Start MessagePopup");
        EXPECT_EQ(popup.isVisible(), row.mTitle != nullptr);
        if (row.mTitle != nullptr)
        {
            EXPECT_EQ(TitleOf(popup), row.mTitle);
            // Whichever prompt was shown, both preferences end at the same values, so neither
            // offer comes back at the next start.
            EXPECT_EQ(mManager.mPreferences["StartTutoOnLaunch"], "0");
            EXPECT_EQ(mManager.mPreferences["StartNewsTuto"], "2");
        }
    }
}

// The launch is held back until the popup is answered: Cancel leaves everything as it was, and Ok
// carries out the launch that was asked for.
TEST_F(TutorialPromptTest, UnsavedChangesAskBeforeATutorialReplacesThePreset)
{
    WriteStandardTutorials();
    mManager.mPreferences = {{"StartTutoOnLaunch", "0"}};
    ASSERT_TRUE(BuildWithPopups()) << mBuilder->GetErrorText() << mCapture.Dump();
    auto& library = dynamic_cast<Button&>(Find("Toolbar_Preset_Lib"));
    // Switched on beforehand so that the two answers can be told apart: Cancel must leave the
    // library open and Ok must close it before the tour starts.
    library.SetToggleState(true);
    mManager.mModified = true;
    JuceKestavoLib::MessagePopup& popup = PopupNamed("MessagePopup");
    Click(*TutorialButton("01_Tour"));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(TitleOf(popup), "Warning");
    EXPECT_EQ(popup.GetMessage()->GetTextPart().GetText(),
              "Launching tutorial will override your current preset. Make sure you have saved "
              "your modifications before continuing.");
    EXPECT_FALSE(popup.HasFlag(JuceKestavoLib::ATopLevelComponent::kCloseOnClick)) << "modal";
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);
    ClickPopupButton(popup, "Cancel");
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);
    EXPECT_TRUE(library.GetToggleState());

    Click(*TutorialButton("01_Tour"));
    ClickPopupButton(popup, "Ok");
    EXPECT_FALSE(library.GetToggleState());
    EXPECT_EQ(mAction->GetCurrentTutoId(), 0);
    EXPECT_EQ(Counter(), "1/3");
}

TEST_F(TutorialPromptTest, ANameThatNoLongerExistsShowsTheError)
{
    WriteStandardTutorials();
    mManager.mPreferences = {{"StartTutoOnLaunch", "0"}};
    ASSERT_TRUE(BuildWithPopups()) << mBuilder->GetErrorText() << mCapture.Dump();
    // Launching by name is tried directly, since the list has no button for a tutorial that does
    // not exist. The message repeats the full name as it was asked for, not the shortened display
    // name.
    mAction->LaunchTutoByName("01_Gone");
    JuceKestavoLib::MessagePopup& popup = PopupNamed("MessagePopup");
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(TitleOf(popup), "Error");
    EXPECT_EQ(popup.GetMessage()->GetTextPart().GetText(), "Error while loading Tutorial: 01_Gone");
    ClickPopupButton(popup, "Ok");
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);
}

TEST_F(TutorialPromptTest, AMissingPopupIsAMandatoryComponent)
{
    WriteStandardTutorials();
    // The list's click catches it and logs it.
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText() << mCapture.Dump();
    // This GUI has no popups, so the error for the unknown name cannot be shown and the lookup of
    // the popup throws. Calling the action directly lets that exception reach the test.
    EXPECT_THROW(mAction->LaunchTutoByName("Nothing"), std::runtime_error);
    // The first-start prompt needs its popup: the GUI does not load without it.
    mManager.mPreferences.clear();
    // The preferences are cleared and the default is 1, so the welcome is due during the load
    // itself. There the exception does not escape: BuildUI returns false and names the popup in
    // its error text.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    mBuilder = std::make_unique<TutorialTestBuilder>(&mManager, *mController, mRoot, mModel);
    const std::string path = mFolder.Write("gui.xml", Gui(R"(launch-first-time="1")", kClose));
    EXPECT_FALSE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr));
    EXPECT_NE(
        mBuilder->GetErrorText().find("Mandatory component First Start MessagePopup not found"),
        std::string::npos)
        << mBuilder->GetErrorText();
}

} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
