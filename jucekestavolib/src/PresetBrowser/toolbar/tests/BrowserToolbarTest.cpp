/*
 * Drives the preset toolbar on a page built from XML over a small preset library, and checks the
 * texts it shows, the loads it asks for and the popups and menus it opens. Fixture tests call
 * BuildPage first, since it sets the toolbar and message popup pointers, and LoadByName then makes
 * a preset current in both controller and manager. Loads are seen only through the log, which
 * LoadRecorder turns into preset names. A step shows its name at once but loads after a delay, so
 * tests let time pass with RunFor before they read the recorder.
 */
#include "Catalogue/SqliteApi.h"
#include "InvalidUtf8Cases.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/save/tests/SaveTestSupport.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "PresetBrowser/toolbar/BrowserToolbarWidgets.h"
#include "PresetBrowser/toolbar/SimpleBrowserToolbarPreset.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "Utf8Text.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/JuceText.h"
#include "widgets/frame/buttons/Button.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <set>

namespace Kestavo::ToolbarTest
{
namespace
{

namespace fs = std::filesystem;
using JuceKestavoLib::BrowserToolbarPreset;
using JuceKestavoLib::Button;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;
using JuceKestavoLib::SimpleBrowserToolbarPreset;
using SaveTest::Click;
using SaveTest::MenuEntry;
using SaveTest::ReadMenu;
using SaveTest::RunFor;
using SaveTest::Texts;
using ::testing::HasSubstr;
using TestSupport::FixturePreset;
using TestSupport::LogCapture;
using TestSupport::PresetBrowserFixture;
using TestSupport::SignalRecorder;
using TestSupport::SlotOf;

/** The toolbar element with its five buttons, the library button and the banner. */
std::string ToolbarXml(const std::string& tag, const std::string& attributes,
                       bool withFavorite = true)
{
    // The text goes into the XML as it stands, so callers must pass markup characters already
    // escaped, such as "&lt;" for the previous button.
    const auto button = [](const std::string& name, int x, int w, const char* text)
    {
        return R"(<button title=")" + name + R"(" x=")" + std::to_string(x) + R"(" y="4" w=")" +
               std::to_string(w) + R"(" h="24" toggle="1" text=")" + text +
               R"(" font="Inter-Regular.otf" fontsize="14" bg-color="#FF202830" )"
               R"(text-color="#FFFFFFFF" border-color="#FF506070"/>)";
    };
    // The tag is a parameter so that the same page can hold the plain or the simple toolbar; the
    // title stays "Toolbar", which is the name the tests look it up by.
    std::string xml = "<" + tag + R"( title="Toolbar" x="0" y="320" w="600" h="32" )" +
                      R"(bg-color="#FF101418" )" + attributes + ">";
    xml += R"(<label title="Toolbar_banner" x="2" y="4" w="116" h="24" text-color="#FFB0C0D0" )"
           R"(font="Inter-Regular.otf" fontsize="13"/>)";
    xml += button("Toolbar_Preset_Previous", 120, 28, "&lt;");
    xml += button("Toolbar_Preset_Preset", 150, 200, "");
    xml += button("Toolbar_Preset_Next", 352, 28, "&gt;");
    // The favorite button is mandatory: without it the build throws, and that is what passing
    // false is for.
    if (withFavorite)
        xml += button("Toolbar_Preset_Favorite", 384, 28, "L");
    xml += button("Toolbar_Preset_Lib", 420, 80, "Browse");
    xml += button("Toolbar_Settings_Button", 504, 28, "S");
    xml += "</" + tag + ">";
    // The info image is a sibling placed after the closing tag, not a child of the toolbar. It
    // starts at y 360, below the toolbar's bottom edge at 320 + 32 = 352.
    xml += R"(<smartcomponent title="preset info viewer image background" x="0" y="360" )"
           R"(w="120" h="60"/>)";
    return xml;
}

/** The save popup and the message popup of the save tests, then the toolbar. */
std::string PageXml(const std::string& tag = "browser_toolbar_preset",
                    const std::string& attributes = "", bool withFavorite = true)
{
    std::string xml = SaveTest::SavePageXml();
    // Cuts the last six characters without looking at them, so the save page must end exactly in
    // "</gui>"; a trailing newline would leave a broken tag in the middle of the page.
    xml.resize(xml.size() - std::string("</gui>").size());
    return xml + ToolbarXml(tag, attributes, withFavorite) + "</gui>";
}

std::vector<FixturePreset> Library()
{
    using SaveTest::Preset;
    // The order matters, because tests index Paths() by it: 0 is "Pad 1", 1 is "Pad 2", 2 is "Pad
    // 3" and 3 is "Lead 1". The arguments are name, bank, factory flag and type; "Brass 1" is the
    // one factory preset. Rows may be sorted differently, so they are looked up by name.
    return {Preset("Pad 1", "Pads", false, "Strings"), Preset("Pad 2", "Pads", false, "Strings"),
            Preset("Pad 3", "Pads", false, "Strings"), Preset("Lead 1", "Leads", false, "Lead"),
            Preset("Lead 2", "Leads", false, "Lead"),  Preset("Brass 1", "Brass", true, "Brass")};
}

/** The load requests that reached the preset loader, by the name of the preset it read (the
    basic manager applies none: the test makes the preset current itself). */
struct LoadRecorder
{
    explicit LoadRecorder(JuceKestavoLib::IPresetManager&) {}

    Texts Loaded() const
    {
        Texts names;
        for (const TestSupport::LogLine& line : mLog.Lines())
        {
            // The name lies between the two markers, and 9 is the length of "+ preset ". For "+
            // preset Pad 2 in bank Pads", at is 0 and end is 14, so 14 - 0 - 9 = 5 characters are
            // taken from position 9: "Pad 2". Lines lacking either marker are passed over.
            const size_t at = line.mText.find("+ preset ");
            const size_t end = line.mText.find(" in bank ");
            if (at != std::string::npos && end != std::string::npos)
                names.push_back(line.mText.substr(at + 9, end - at - 9));
        }
        return names;
    }

    // LoadByName reads a preset file too, so tests that call it first create the recorder
    // afterwards or clear this log; otherwise that read could count as a load by the toolbar.
    LogCapture mLog{LogLevel::Info};
};

class BrowserToolbarTest : public ::testing::Test
{
protected:
    // The manager's state can outlive one test, so the mode is switched off here to keep it from
    // reaching the next one.
    ~BrowserToolbarTest() override { mPage.Manager().SetSoundDesignMode(false); }

    // May be called again within a test: the pointers are then taken anew from the rebuilt page.
    // The refresh comes last because steps and RowOf work on the result rows it fills.
    void BuildPage(const std::string& xml = PageXml())
    {
        mPage.Build(xml,
                    [](JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
                    {
                        SaveTest::RegisterSaveFamilies(catalogue);
                        JuceKestavoLib::RegisterBrowserToolbarWidgets(catalogue);
                    });
        mToolbar = &mPage.Get<BrowserToolbarPreset>("Toolbar");
        mMessage = &mPage.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
        mPage.Controller().RefreshResults(true, false);
    }

    Button& ButtonNamed(const std::string& name) { return mPage.Get<Button>(name); }

    /** Loads the preset of that name through the controller and the manager. */
    void LoadByName(const std::string& name)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with whatever preset was current before.
        const int32_t row = mPage.RowOf(name);
        ASSERT_TRUE(mPage.Controller().LoadResult(row));
        PresetData preset;
        const std::string path = mPage.Model().mResultRows[static_cast<size_t>(row)].path;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 3));
        mPage.Manager().SetCurrentPreset(preset, path, 0);
        RunFor(20);
    }

    // Gives the names in the order the steps walk through, so tests derive the expected neighbour
    // from this list instead of from the order in Library().
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (const auto& row : mPage.Model().mResultRows)
            names.push_back(row.id.name);
        return names;
    }

    void KeepShot(const std::string& file)
    {
        // The area spans y 300 to 430, which takes in the toolbar at 320 to 352 and the info image
        // at 360 to 420.
        const juce::Image shot = mPage.Root().createComponentSnapshot({0, 300, 600, 130});
        const juce::File out(juce::File(Kestavo::TestSupport::TestPicture(file).string()));
        // A FileOutputStream appends to an existing file, so without the deletion a second run
        // would leave the old picture at the front of the file.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(shot, stream);
    }

    // JUCE is set up before the page and shut down after it: its timer thread stops before the
    // program's static objects go.
    juce::ScopedJuceInitialiser_GUI mGui;
    PresetBrowserFixture mPage{Library()};
    // This and mMessage point to components that the page owns. They are null until BuildPage
    // succeeds and must not be used once the page's children are deleted.
    BrowserToolbarPreset* mToolbar = nullptr;
    JuceKestavoLib::MessagePopup* mMessage = nullptr;
};

TEST_F(BrowserToolbarTest, TheToolbarShowsTheCurrentPresetAndRegistersWithTheBrowser)
{
    BuildPage(PageXml("browser_toolbar_preset", R"(extension="vtp" backup-extension="vtpb")"));
    EXPECT_EQ(mPage.Controller().GetToolbar(), mToolbar);
    // The two extension attributes are joined into one file dialog pattern, the main extension
    // first.
    EXPECT_EQ(mPage.Controller().mImportWildcard, "*.vtp;*.vtpb");
    EXPECT_TRUE(ButtonNamed("Toolbar_Settings_Button").isVisible());
    LoadByName("Pad 2");
    EXPECT_EQ(mToolbar->GetPresetButtonText(), "Pad 2");
    EXPECT_EQ(ButtonNamed("Toolbar_Preset_Preset").getTitle(), "Pad 2");
    mPage.Manager().SetPresetModified(true);
    // The star for a modified preset is checked after an explicit refresh, so this test does not
    // show that setting the flag alone updates the button.
    mToolbar->RefreshPresetDisplay();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), "Pad 2*");
    mToolbar->UpdateBanner();
    EXPECT_EQ(mPage.Get<JuceKestavoLib::DeclarativeUI::SmartComponent>("Toolbar_banner").GetText(),
              JuceKestavoLib::GetInstrumentName(12, false));
    KeepShot("browser_toolbar.png");
}

TEST_F(BrowserToolbarTest, QuickStepsShowEveryNameAndLoadOnlyTheLastOneDelayLater)
{
    BuildPage(PageXml("browser_toolbar_preset", R"(preset-load-delay="500")"));
    LoadByName("Pad 1");
    LoadRecorder loads(mPage.Manager());
    const LogCapture& log = loads.mLog;
    const std::vector<std::string> rows = RowNames();
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i)
    {
        mToolbar->LoadNextPreset();
        shown.push_back(mToolbar->GetPresetButtonText());
        RunFor(20);
    }
    const size_t start = static_cast<size_t>(mPage.RowOf("Pad 1"));
    // The modulo makes the expected names wrap. With six rows and a start at row 4, the five steps
    // show rows 5, 0, 1, 2 and 3.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(shown[i], rows[(start + i + 1) % rows.size()]);
    EXPECT_TRUE(loads.Loaded().empty());
    // After this wait the last step is 20 + 300 = 320 old, still short of the delay of 500, so
    // nothing may have loaded.
    RunFor(300);
    EXPECT_TRUE(loads.Loaded().empty());
    // Now the last step is 720 old and the delay has passed. One load is expected, for the last
    // name shown; the four names before it are never loaded.
    RunFor(400);
    EXPECT_EQ(loads.Loaded(), Texts{shown.back()});
    // Each step is logged even though only one of the five leads to a load.
    EXPECT_EQ(log.Count("Load Next Preset - val:1"), 5u);
    EXPECT_TRUE(log.Contains("PreviousNextReloadTimer Selected : "));
}

TEST_F(BrowserToolbarTest, ABrowserPresetTakenIsShownLoggedWithItsPathAndLoadedDelayLater)
{
    BuildPage(PageXml("browser_toolbar_preset", R"(preset-load-delay="200")"));
    LoadRecorder loads(mPage.Manager());
    JuceKestavoLib::PresetBrowserModel& model = mPage.Model();
    const int32_t row = mPage.RowOf("Lead 2");
    ASSERT_GE(row, 0);
    // This is a copy, because the row is still needed after the load and after the result has been
    // marked, when a reference into mResultRows might no longer be good.
    const JuceKestavoLib::PresetResultRow taken = model.mResultRows[static_cast<size_t>(row)];
    model.SetCurrentPreset(taken, taken.path, -1);
    mToolbar->TakeBrowserPreset();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), "Lead 2");
    EXPECT_TRUE(loads.mLog.Contains("PreviousNextReloadTimer Selected : Lead 2 " + taken.path));
    EXPECT_TRUE(loads.Loaded().empty());
    // Polls in slices of 20, at most 500 times, instead of waiting once for a fixed time. A slow
    // machine gets up to 10000, while a quick one goes on as soon as the load is logged.
    for (int waited = 0; waited < 10000 && loads.Loaded().empty(); waited += 20)
        RunFor(20);
    EXPECT_EQ(loads.Loaded(), Texts{"Lead 2"});

    // Nothing to take: no current path, or a path the last query marked not loadable.
    model.ClearCurrentPreset();
    mToolbar->TakeBrowserPreset();
    mPage.Controller().MarkResultNotLoadable(taken.path);
    model.SetCurrentPreset(taken, taken.path, -1);
    mToolbar->TakeBrowserPreset();
    // One check covers both calls above: no time passes between them, so a timer started by either
    // would still be running here.
    EXPECT_FALSE(mToolbar->isTimerRunning(BrowserToolbarPreset::kLoadTimer));
}

TEST_F(BrowserToolbarTest, WithTheDefaultOrNoDelayEveryStepLoads)
{
    // The cases are no attribute, zero and a negative number. The build accepts -5 and the toolbar
    // then acts as with no delay.
    for (const std::string& attributes : {std::string(), std::string(R"(preset-load-delay="0")"),
                                          std::string(R"(preset-load-delay="-5")")})
    {
        SCOPED_TRACE(attributes);
        BuildPage(PageXml("browser_toolbar_preset", attributes));
        LoadRecorder loads(mPage.Manager());
        for (int i = 0; i < 3; ++i)
        {
            mToolbar->LoadNextPreset();
            // The wait has to outlast the default delay; if it did not, the next step would
            // replace the pending load and fewer than three would be counted.
            RunFor(60);
        }
        EXPECT_EQ(loads.Loaded().size(), 3u);
    }
}

TEST_F(BrowserToolbarTest, StepsWrapAndStartAtTheFirstRow)
{
    BuildPage();
    LoadRecorder loads(mPage.Manager());
    const std::vector<std::string> rows = RowNames();
    // Guards the uses of front(), back() and rows[1] below, which need a filled list.
    ASSERT_EQ(rows.size(), 6u);
    // No current row (the manager may still hold an earlier test's preset).
    mPage.Controller().ClearCurrentResult();
    // With no current row, a step backwards goes to the first row as well, not to the last one.
    mToolbar->LoadPreviousPreset();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), rows.front());
    mPage.Controller().ClearCurrentResult();
    mToolbar->LoadNextPreset();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), rows.front());
    // From row 0 a step backwards wraps to row 5, and the next step forwards returns to row 0.
    mToolbar->LoadPreviousPreset();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), rows.back());
    // Drops whatever the quick steps above have logged, so that the one load found below belongs
    // to the step that wraps forwards.
    loads.mLog.Clear();
    mToolbar->LoadNextPreset();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), rows.front());
    RunFor(60);
    EXPECT_EQ(loads.Loaded(), Texts{rows.front()});
    // The keys step too.
    mToolbar->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(mToolbar->GetPresetButtonText(), rows[1]);
    mToolbar->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(mToolbar->GetPresetButtonText(), rows[0]);
}

TEST_F(BrowserToolbarTest, APresetMarkedNotLoadableIsSkippedAndOpenPopupsStopSteps)
{
    BuildPage();
    LoadByName("Pad 1");
    const std::vector<std::string> rows = RowNames();
    // The row right after "Pad 1", wrapping to row 0 if "Pad 1" is the last one.
    const size_t next = (static_cast<size_t>(mPage.RowOf("Pad 1")) + 1) % rows.size();
    mPage.Controller().MarkResultNotLoadable(mPage.Model().mResultRows[next].path);
    LoadRecorder loads(mPage.Manager());
    // The step is given up, not passed on to the row after the marked one: the button keeps "Pad
    // 1" and nothing is loaded.
    mToolbar->LoadNextPreset();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), "Pad 1");
    RunFor(60);
    EXPECT_TRUE(loads.Loaded().empty());

    // Queries the rows again, so that the part with the popups starts from fresh results and it is
    // the open popup that holds the steps back.
    mPage.Controller().RefreshResults(true, false);
    LoadByName("Pad 1");
    loads.mLog.Clear();
    auto& popup = mPage.Get<JuceKestavoLib::PresetSavePopup>("PresetSavePopup");
    popup.SetPresetToSave(mPage.Manager().GetCurrentPreset()->id, mToolbar, 0);
    popup.ShowSavePopup();
    ASSERT_TRUE(popup.isVisible());
    mToolbar->LoadNextPreset();
    mToolbar->LoadPreviousPreset();
    RunFor(60);
    EXPECT_EQ(mToolbar->GetPresetButtonText(), "Pad 1");
    EXPECT_TRUE(loads.Loaded().empty());
    // The save popup's message popup stops them too.
    popup.CloseComponent();
    mMessage->OpenComponent();
    ASSERT_TRUE(mMessage->isVisible());
    mToolbar->LoadPreviousPreset();
    RunFor(60);
    EXPECT_EQ(mToolbar->GetPresetButtonText(), "Pad 1");
    EXPECT_TRUE(loads.Loaded().empty());
    mMessage->CloseComponent();
    mToolbar->LoadPreviousPreset();
    // The log was cleared before the popups opened, and two backward steps were tried while one
    // was open. A count of 1 shows that blocked steps are not even logged.
    EXPECT_EQ(loads.mLog.Count("Load Previous Preset - val:1"), 1u);
    EXPECT_NE(mToolbar->GetPresetButtonText(), "Pad 1");
}

TEST_F(BrowserToolbarTest, AToolbarDestroyedWhileItsTimerRunsLoadsNothing)
{
    BuildPage(PageXml("browser_toolbar_preset", R"(preset-load-delay="100")"));
    LoadRecorder loads(mPage.Manager());
    mToolbar->LoadNextPreset();
    // Deletes the toolbar while its load is pending; mToolbar dangles from here on. The wait of
    // 250 is well past the delay of 100, so a timer that survived would have shown a load. The
    // controller must have dropped its toolbar pointer too.
    mPage.Root().DeleteAllSmartChildren();
    RunFor(250);
    EXPECT_TRUE(loads.Loaded().empty());
    EXPECT_EQ(mPage.Controller().GetToolbar(), nullptr);
}

TEST_F(BrowserToolbarTest, TheHeartAndCtrlLLikeTheCurrentPresetInItsFileAndRow)
{
    BuildPage();
    LoadByName("Pad 2");
    Button& heart = ButtonNamed("Toolbar_Preset_Favorite");
    ASSERT_FALSE(heart.GetToggleState());
    // Reads the id from the file at every call, so the checks see what was written to disk and not
    // a flag held in memory. Paths()[1] is "Pad 2".
    const auto likedOnDisk = [this]
    {
        PresetDataId id;
        PresetData::ReadPresetId(mPage.Paths()[1], id, 3);
        return id.isFavorite;
    };
    Click(heart);
    EXPECT_TRUE(heart.GetToggleState());
    EXPECT_TRUE(likedOnDisk());
    EXPECT_EQ(mPage.Catalogue().Scalar("SELECT favorite FROM Preset_Id WHERE name = 'Pad 2'"), "1");
    mToolbar->keyPressed(juce::KeyPress('l', juce::ModifierKeys::ctrlModifier, 'l'));
    EXPECT_FALSE(heart.GetToggleState());
    EXPECT_FALSE(likedOnDisk());
    // Ctrl together with Alt is not the shortcut. The heart is off at this point, so a key press
    // taken by mistake would turn it on.
    mToolbar->keyPressed(juce::KeyPress(
        'l', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 'l'));
    EXPECT_FALSE(heart.GetToggleState());
    // A like made elsewhere (the result list) sets the heart.
    const std::string key = mPage.Model().GetPresetKeyFromPath(mPage.Paths()[1]);
    ASSERT_TRUE(mPage.Controller().SetFavorite(key, true, true, -1, true));
    EXPECT_TRUE(heart.GetToggleState());
}

TEST_F(BrowserToolbarTest, TheHeartIsTheLikedFlagOfWhateverBecameCurrent)
{
    BuildPage();
    // "Pad 3" liked in its file and its row, "Pad 1" not.
    const std::string likedKey = mPage.Model().GetPresetKeyFromPath(mPage.Paths()[2]);
    // The like is set before anything is current, so the heart can only learn of it when "Pad 3"
    // is loaded.
    ASSERT_TRUE(mPage.Controller().SetFavorite(likedKey, true, false, -1, true));
    Button& heart = ButtonNamed("Toolbar_Preset_Favorite");
    LoadByName("Pad 1");
    ASSERT_FALSE(heart.GetToggleState());

    LoadByName("Pad 3");
    EXPECT_TRUE(heart.GetToggleState()) << "a load of a liked preset";
    LoadByName("Pad 1");
    EXPECT_FALSE(heart.GetToggleState()) << "and of one that is not";

    // A step of the toolbar, then a host's restore of the liked one.
    mToolbar->LoadNextPreset();
    RunFor(60);
    PresetData liked;
    ASSERT_TRUE(PresetData::ReadPresetFile(mPage.Paths()[2], liked, 3));
    ASSERT_TRUE(liked.id.isFavorite);
    // Sets the preset in the manager alone, without going through the controller's LoadResult. The
    // heart must therefore follow the manager's current preset, not just the row that was loaded.
    mPage.Manager().SetCurrentPreset(liked, mPage.Paths()[2], 0);
    RunFor(20);
    EXPECT_TRUE(heart.GetToggleState()) << "a restore";
    // A refresh must keep the heart as it is, not reset it.
    mToolbar->RefreshPresetDisplay();
    EXPECT_TRUE(heart.GetToggleState());
}

TEST_F(BrowserToolbarTest, SaveWritesAUserPresetAtOnceAndAsksForAFactoryOne)
{
    BuildPage();
    SignalRecorder signals;
    signals.Connect(*mToolbar, {"SaveDone"}, {});
    auto& popup = mPage.Get<JuceKestavoLib::PresetSavePopup>("PresetSavePopup");
    LoadByName("Brass 1");
    // "Brass 1" is a factory preset, so Save opens the popup and SaveDone has to wait; for the
    // user preset "Pad 3" below, the same slot saves directly and emits the signal.
    SlotOf<void()>(*mToolbar, "Save")();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(signals.mFired.empty());
    popup.CloseComponent();

    LoadByName("Pad 3");
    SlotOf<void()>(*mToolbar, "Save")();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(signals.mFired, Texts{"SaveDone"});
    // Written where the manager keeps user presets, and recorded in the catalogue.
    const std::string saved = mPage.Catalogue().Scalar(
        "SELECT file_path FROM Preset_Id WHERE name = 'Pad 3' ORDER BY time_last_save DESC");
    // The query puts the newest save first, since the catalogue may hold more than one row named
    // "Pad 3" after saving.
    EXPECT_TRUE(fs::exists(saved)) << saved;

    // A failed save is logged and emits nothing.
    LogCapture log;
    signals.mFired.clear();
    // An id without a name is what makes the save fail.
    PresetDataId nameless;
    mToolbar->OnPresetSave(nameless, true);
    EXPECT_TRUE(signals.mFired.empty());
    EXPECT_TRUE(log.Contains("could not save preset ... "));
}

TEST_F(BrowserToolbarTest, ClosingTheSavePopupClearsTheStepToggles)
{
    BuildPage();
    ButtonNamed("Toolbar_Preset_Next").SetToggleState(true);
    ButtonNamed("Toolbar_Preset_Previous").SetToggleState(true);
    // The step buttons are toggles, so they would stay pressed after a step that the popup
    // interrupted unless this call releases them.
    mToolbar->OnSavePopupClosed();
    EXPECT_FALSE(ButtonNamed("Toolbar_Preset_Next").GetToggleState());
    EXPECT_FALSE(ButtonNamed("Toolbar_Preset_Previous").GetToggleState());
}

TEST_F(BrowserToolbarTest, LoadResultsShowTheirMessagesOnlyWhileShown)
{
    BuildPage();
    SignalRecorder signals;
    signals.Connect(*mToolbar, {"StartLoadPreset"}, {});
    // Code 0 is the result that announces a load through the signal and shows no message.
    mToolbar->ShowLoadResult(0);
    EXPECT_EQ(signals.mFired, Texts{"StartLoadPreset"});
    EXPECT_FALSE(mMessage->isVisible());
    // Off the desktop nothing is showing: the results wait for a shown toolbar.
    mToolbar->ShowLoadResult(2);
    EXPECT_FALSE(mMessage->isVisible());
    // The same component now counts as showing, which the message needs: code 2 opened nothing
    // above but does open the popup below.
    mPage.Root().addToDesktop(0);
    mPage.Root().setVisible(true);
    RunFor(50);
    // Codes 2 and 7 lead to the same text.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "The preset can't be found."},
        {2, "This preset can't be opened in this version of Veltrane V2.\nPlease update to the "
            "latest version."},
        {7, "This preset can't be opened in this version of Veltrane V2.\nPlease update to the "
            "latest version."}};
    for (const auto& [code, text] : cases)
    {
        SCOPED_TRACE(code);
        mToolbar->ShowLoadResult(code);
        EXPECT_TRUE(mMessage->isVisible());
        EXPECT_EQ(mMessage->GetMessage()->GetText(), text);
        // Closing the popup in every round makes the next visibility check prove that the next
        // code opened it.
        mMessage->CloseComponent();
    }
    // Opens the popup once more, because the loop left it closed and the picture should show it.
    mToolbar->ShowLoadResult(1);
    const juce::Image shot = mPage.Root().createComponentSnapshot(mPage.Root().getLocalBounds());
    const juce::File out(
        juce::File(Kestavo::TestSupport::TestPicture("browser_toolbar_load_error.png").string()));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(shot, stream);
    mPage.Root().removeFromDesktop();
}

// A current preset whose name is not UTF-8 (a factory "Default" starting with F0 FF, a bank
// imported from another system): the top bar measures it, cuts it to the button, shows it and
// makes it the button's title, each broken sequence as U+FFFD.
class BrowserToolbarInvalidUtf8Test
    : public BrowserToolbarTest,
      public ::testing::WithParamInterface<Kestavo::TestSupport::InvalidUtf8Case>
{
};

TEST_P(BrowserToolbarInvalidUtf8Test, TheCurrentPresetsNameShowsAsValidText)
{
    const Kestavo::TestSupport::InvalidUtf8Case& c = GetParam();
    BuildPage();
    LoadByName("Pad 2");
    // The first name is the broken bytes alone. The second has at least 50 characters, too many
    // for a button 200 wide, so it also goes through the cutting.
    for (const std::string& name : {c.mBytes, "Bad " + c.mBytes + std::string(46, 'x')})
    {
        SCOPED_TRACE(name.size());
        // Works on a copy of the current preset and changes only its name, so LoadByName must have
        // succeeded before; the preset file keeps its valid name.
        PresetData preset = *mPage.Manager().GetCurrentPreset();
        preset.id.name = name;
        mPage.Manager().SetCurrentPreset(preset, mPage.Manager().GetCurrentPresetPath(), 0);
        RunFor(20);
        mToolbar->RefreshPresetDisplay();
        const std::string title = ButtonNamed("Toolbar_Preset_Preset").getTitle().toStdString();
        EXPECT_TRUE(Kestavo::IsValidUtf8(title)) << title;
        EXPECT_FALSE(title.empty());
        const std::string shown = mToolbar->GetPresetButtonText();
        // The button text is converted before comparing, because it may still hold the raw bytes
        // while the title is already valid text.
        EXPECT_EQ(title, JuceKestavoLib::ToJuceString(shown).toStdString());
        // Taking the snapshot paints the page, so drawing the broken name is exercised as well.
        const juce::Image shot =
            mPage.Root().createComponentSnapshot(mPage.Root().getLocalBounds());
        EXPECT_GT(shot.getWidth(), 0);
    }
    // Refers to the second name of the loop: its readable start must survive both the cut and the
    // replacement of the broken bytes.
    EXPECT_EQ(ButtonNamed("Toolbar_Preset_Preset").getTitle().toStdString().rfind("Bad ", 0), 0u);
}

// Each case runs as a test of its own under its mName, which must therefore be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BrowserToolbarInvalidUtf8Test,
                         ::testing::ValuesIn(Kestavo::TestSupport::InvalidUtf8Cases()),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST(BrowserToolbarNameTest, ALongNameKeepsItsLongestFittingHeadInWholeCharacters)
{
    const juce::Font font(14.0f);
    EXPECT_EQ(BrowserToolbarPreset::FitPresetName("Pad", "*", font, 200.0f), "Pad*");
    const std::string longName = "A very long preset name that cannot fit";
    const std::string fitted = BrowserToolbarPreset::FitPresetName(longName, "*", font, 80.0f);
    // The suffix is kept after the dots, so a cut name still shows that the preset is modified.
    ASSERT_THAT(fitted, HasSubstr("...*"));
    // Takes off the four characters "...*"; what remains has to be the beginning of the long name.
    const std::string head = fitted.substr(0, fitted.size() - 4);
    EXPECT_EQ(longName.rfind(head, 0), 0u);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, juce::String(fitted), 0.0f, 0.0f);
    // The width is rounded up before comparing, so a text of 80.2 counts as 81 and does not fit.
    EXPECT_LE(std::ceil(glyphs.getBoundingBox(0, -1, true).getWidth()), 80.0f);
    // One more character would not fit.
    const std::string longer = longName.substr(0, head.size() + 1) + "...*";
    juce::GlyphArrangement wider;
    wider.addLineOfText(font, juce::String(longer), 0.0f, 0.0f);
    EXPECT_GT(std::ceil(wider.getBoundingBox(0, -1, true).getWidth()), 80.0f);
    // UTF-8 names are cut between characters.
    const std::string accented = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                                 "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    for (float width : {10.0f, 30.0f, 50.0f, 70.0f})
    {
        const std::string cut = BrowserToolbarPreset::FitPresetName(accented, "", font, width);
        EXPECT_TRUE(
            juce::CharPointer_UTF8::isValidString(cut.c_str(), static_cast<int>(cut.size())))
            << width;
        // Each character here takes two bytes and the dots take three. Three characters give 9
        // bytes, and 9 - 3 = 6 is even; a cut inside a character would leave an odd number. A
        // width with room for the dots alone gives 0.
        EXPECT_EQ((cut.size() - 3) % 2, 0u) << width;
    }
}

TEST_F(BrowserToolbarTest, TheInfoImageTakesAStableVariantOfTheType)
{
    BuildPage();
    TestSupport::TempFolder images;
    const std::string size = JuceKestavoLib::KestavoImageManager::GetInstance().GetSizeFolder();
    for (const char* variant : {"1", "2", "3"})
        fs::create_directories(images.Path() / size / "preset_bg" / "Strings" / variant);
    fs::create_directories(images.Path() / size / "preset_bg" / "Default");
    // The folders have to exist by now, because setting the root is what counts the variants. They
    // hold no pictures: only names and paths are compared.
    mToolbar->SetImageRoot(images.Path().string());
    EXPECT_EQ(mToolbar->GetVariantCounts().at("Strings"), 3);
    std::set<std::string> used;
    // Twelve names are enough to reach all three variants, while asking twice for the same id must
    // give the same one.
    for (int i = 0; i < 12; ++i)
    {
        PresetDataId id;
        id.type = "Strings";
        id.name = "Strings " + std::to_string(i);
        const std::string variant = mToolbar->PickBackgroundVariant(id);
        EXPECT_EQ(variant, mToolbar->PickBackgroundVariant(id));
        used.insert(variant);
    }
    EXPECT_EQ(used, (std::set<std::string>{"Strings/1/", "Strings/2/", "Strings/3/"}));
    PresetDataId lead;
    lead.type = "Lead";
    lead.name = "Lead 1";
    // There is no folder for "Lead", so the variant is empty and the image path below falls back
    // to the "Default" folder.
    EXPECT_EQ(mToolbar->PickBackgroundVariant(lead), "");
    mToolbar->UpdatePresetInfoImage(lead);
    EXPECT_THAT(mToolbar->mInfoImagePath, HasSubstr("/preset_bg/Default/PRESET-INFO.png"));
}

TEST_F(BrowserToolbarTest, PartToolbarsLoadIntoTheirPartAndEmptyPathsDoNothing)
{
    BuildPage();
    LoadRecorder loads(mPage.Manager());
    LogCapture& log = loads.mLog;
    SlotOf<void(const std::string&, int32_t)>(*mToolbar, "NewPresetToLoad")(mPage.Paths()[3], 0);
    RunFor(60);
    EXPECT_EQ(loads.Loaded(), Texts{"Lead 1"});
    // This toolbar is made by hand and is not on the page, so the builder has not initialised it;
    // the test calls InitAfterAllGUILoaded itself further down.
    BrowserToolbarPreset part("Part", &mPage.Manager(), true, 0, 1);
    log.Clear();
    // An empty path returns without the part message, and the real path after it logs that
    // message. The log was cleared just before, so both checks concern this toolbar.
    SlotOf<void(const std::string&, int32_t)>(part, "NewPresetToLoad")("", 0);
    EXPECT_FALSE(log.Contains("goes into that part"));
    SlotOf<void(const std::string&, int32_t)>(part, "NewPresetToLoad")(mPage.Paths()[0], 0);
    EXPECT_TRUE(log.Contains("goes into that part"));
    SignalRecorder signals;
    // Connected before the initialisation, because the signal is emitted during it.
    signals.Connect(part, {}, {"IsStandalone"});
    JuceKestavoLib::DeclarativeUI::SShared& shared = mPage.Builder().GetShared();
    part.InitAfterAllGUILoaded(shared);
    EXPECT_EQ(signals.mFired, Texts{"IsStandalone(1)"});
}

TEST_F(BrowserToolbarTest, AMissingMandatoryButtonOrABadDelayFailsTheBuild)
{
    LogCapture log;
    // A try block is used so that the error text can be checked; reaching ADD_FAILURE means the
    // build succeeded without the button.
    try
    {
        BuildPage(PageXml("browser_toolbar_preset", "", false));
        ADD_FAILURE() << "built";
    }
    catch (const std::exception& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("Missing at least one mandatory button"));
    }
    EXPECT_TRUE(log.Contains("internal", LogLevel::Error, "Missing mandatory button in toolbar. "));
    // A delay that is not a number fails the build, unlike a negative one, which is accepted.
    EXPECT_ANY_THROW(BuildPage(PageXml("browser_toolbar_preset", R"(preset-load-delay="soon")")));
}

TEST(BrowserToolbarCatalogueTest, ACatalogueWithoutItsSqliteLibraryAsksForAReinstall)
{
    // A SQLite table missing an entry point leaves the catalogue unloaded.
    JuceKestavoLib::SqliteApi incomplete = JuceKestavoLib::SqliteApi::Linked();
    incomplete.limit = nullptr;
    // Must be in place before the page is created, as the catalogue loads its library then; being
    // declared first, it also outlives the page. The shared fixture cannot be used here, since it
    // would create its page before the test body runs.
    const JuceKestavoLib::SqliteApi::ScopedOverride installed(incomplete);
    PresetBrowserFixture page(Library());
    ASSERT_FALSE(page.Controller().mModel.mCatalogue.IsLoaded());
    page.Build(PageXml(),
               [](JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
               {
                   SaveTest::RegisterSaveFamilies(catalogue);
                   JuceKestavoLib::RegisterBrowserToolbarWidgets(catalogue);
               });
    auto& message = page.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
    // Nothing is called between the build and this check, so the build itself opens the message.
    EXPECT_TRUE(message.isVisible());
    EXPECT_EQ(message.GetTitle()->GetText(), "Error");
    EXPECT_EQ(message.GetMessage()->GetText(),
              "Some critical files are corrupted. Please reinstall your plugin.");
}

class SimpleToolbarTest : public BrowserToolbarTest
{
protected:
    SimpleBrowserToolbarPreset& Simple()
    {
        // Throws std::bad_cast unless the page was built with the simple toolbar's tag, so
        // BuildPage must be given that tag first.
        return dynamic_cast<SimpleBrowserToolbarPreset&>(*mToolbar);
    }

    /** Opens the quick menu, reads it and answers the item of that path (0: dismiss). */
    std::vector<MenuEntry> Choose(const std::string& path)
    {
        std::vector<MenuEntry> read;
        // The chooser stands in for the user. It refers to locals of this call, so the quick menu
        // may be opened only through Choose, which installs a new one each time. It has to run
        // during the click, or the returned list would be empty; 0 is JUCE's result for a
        // dismissed menu.
        Simple().mMenuChooser = [&read, &path](const juce::PopupMenu& menu)
        {
            read = ReadMenu(menu);
            return path.empty() ? 0 : SaveTest::IdOf(read, path);
        };
        Click(ButtonNamed("Toolbar_Preset_Preset"));
        return read;
    }

    static std::vector<std::string> Ticked(const std::vector<MenuEntry>& entries)
    {
        std::vector<std::string> ticked;
        for (const MenuEntry& entry : entries)
            if (entry.mTicked)
                ticked.push_back(entry.mPath);
        return ticked;
    }
};

TEST_F(SimpleToolbarTest, ChoosingABankFiltersTheResultsAndTicksItNextTime)
{
    BuildPage(PageXml("simple_browser_toolbar_preset"));
    std::vector<MenuEntry> menu = Choose("Banks/Brass");
    // The menu was read before the choice took effect, so "ALL" is still ticked here;
    // "Banks/Brass" shows its tick only at the next opening.
    EXPECT_EQ(Ticked(menu), Texts{"ALL"});
    // The delete entry is absent unless the toolbar has the inline-delete attribute, which the
    // next test sets.
    EXPECT_EQ(SaveTest::IdOf(menu, "Delete current"), 0);
    EXPECT_EQ(RowNames(), Texts{"Brass 1"});
    menu = Choose("");
    EXPECT_EQ(Ticked(menu), Texts{"Banks/Brass"});
    // A type replaces the chosen bank instead of narrowing it: no preset in "Brass" has the type
    // "Strings", yet three rows are found.
    Choose("Types/Strings");
    EXPECT_EQ(RowNames().size(), 3u);
    Choose("ALL");
    EXPECT_EQ(RowNames().size(), 6u);
}

TEST_F(SimpleToolbarTest, DeleteRefusesFactoryPresetsAndAsksForUserOnes)
{
    BuildPage(PageXml("simple_browser_toolbar_preset", R"(inline-delete="1")"));
    // The message popup opens only on a shown page, so the page goes on the desktop for this test
    // and is taken off at the end.
    mPage.Root().addToDesktop(0);
    mPage.Root().setVisible(true);
    LoadByName("Brass 1");
    Choose("Delete current");
    ASSERT_TRUE(mMessage->isVisible());
    EXPECT_EQ(mMessage->GetMessage()->GetText(),
              "You are not allowed to delete the selected preset");
    // A refusal offers just one button; the question for a user preset shows the second one too.
    EXPECT_FALSE(mMessage->GetButtonSlot(1).mButton->isVisible());
    mMessage->HandleButtonClick(mMessage->GetButtonSlot(0).mButton);

    LoadByName("Pad 1");
    Choose("Delete current");
    EXPECT_EQ(mMessage->GetMessage()->GetText(), "Are you sure you want to delete preset Pad 1?");
    EXPECT_TRUE(mMessage->GetButtonSlot(1).mButton->isVisible());
    // The first button confirms: the file is removed and the row leaves the results, where -1
    // means that no row has that name.
    mMessage->HandleButtonClick(mMessage->GetButtonSlot(0).mButton);
    EXPECT_FALSE(fs::exists(mPage.Paths()[0]));
    EXPECT_EQ(mPage.RowOf("Pad 1"), -1);
    mPage.Root().removeFromDesktop();
}

TEST(SimpleToolbarEmptyTest, AnEmptyCatalogueTicksAllWithEmptySubmenus)
{
    PresetBrowserFixture page({});
    page.Build(PageXml("simple_browser_toolbar_preset"),
               [](JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
               {
                   SaveTest::RegisterSaveFamilies(catalogue);
                   JuceKestavoLib::RegisterBrowserToolbarWidgets(catalogue);
               });
    auto& toolbar = page.Get<SimpleBrowserToolbarPreset>("Toolbar");
    // Both lists start with a leftover entry to show that old content does not turn into menu
    // items.
    std::vector<std::string> banks{"x"};
    std::vector<std::string> types{"y"};
    const juce::PopupMenu menu = toolbar.BuildQuickFilterMenu(banks, types);
    std::vector<std::string> top;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        // Writes each item as text, with "+" if ticked and the size of its submenu in brackets:
        // "ALL+" is a ticked plain item and "Banks[0]" an empty submenu.
        top.push_back(item.text.toStdString() + (item.isTicked ? "+" : "") +
                      (item.subMenu != nullptr
                           ? "[" + std::to_string(item.subMenu->getNumItems()) + "]"
                           : ""));
    }
    EXPECT_EQ(top, (Texts{"ALL+", "Banks[0]", "Types[0]"}));
}
} // namespace
} // namespace Kestavo::ToolbarTest
