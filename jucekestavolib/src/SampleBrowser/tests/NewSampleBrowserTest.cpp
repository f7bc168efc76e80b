/*
 * Builds a sample browser from GUI XML over a samples root on disk and checks what it stores,
 * shows, signals, imports and deletes. Parameters registered by the fixture carry the values: a
 * test writes them from the model side or drives the browser through its methods, clicks, keys and
 * slots fetched by name. Results are read back from the parameter text, the browser's getters, the
 * file system, the log and the recorded signals. Signals are heard only after the recorder is
 * connected, so the point at which a test connects it, or empties its list, decides what it
 * expects.
 */
#include "SampleBrowser/NewSampleBrowser.h"

#include "SampleBrowser/SampleFolderList.h"
#include "SampleBrowserFixture.h"
#include "SignalRecorder.h"

using namespace Kestavo;
using namespace Kestavo::SampleBrowserTest;
using JuceKestavoLib::NewSampleBrowser;
using JuceKestavoLib::NewSampleBrowserRoles;
using JuceKestavoLib::SampleFolderList;

namespace
{
using Strings = std::vector<std::string>;

// Parameter ids. Their numeric order matters: 12 sorts before 30, and the tests on roles and on
// the current sample depend on that.
constexpr int32_t kNewBrowserPath = 12;
constexpr int32_t kPathB = 30;
constexpr int32_t kCue = 40;
constexpr int32_t kCurrent = 50;
constexpr int32_t kNumber = 60;

// Signals that carry one string. The recorder notes them as name and value, for example
// FileNameChanged(a).
const char* const kTextSignals[] = {"FileNameChanged", "SamplePathChanged", "RemovedSample",
                                    "RemovedFolder"};

// Supplies the parameters, the XML and the helpers shared by the tests. The browser itself is
// built by Browser(), so a test can first change parameter items or put files on disk.
class NewSampleBrowserTest : public SampleBrowserFixture
{
protected:
    NewSampleBrowserTest()
    {
        // The browser takes its samples root from this manager. Construction fails when it is
        // absent, which one of the tests brings about by resetting it.
        mSamplesManager = std::make_unique<TestSupport::FolderOnlySamplesManager>(Root());
        for (const int32_t id : {kNewBrowserPath, kPathB, kCue})
        {
            // The name is made from the id, so 12 becomes P12, and the XML snippets refer to the
            // parameter by that name. A renumbered constant needs the snippets changed too.
            TestSupport::TestParameter& path = mModel.AddParameter(id, "P" + std::to_string(id));
            path.mIsData = true;
            path.mIsFilePath = true;
        }
        // Two items, to match two sample paths: construction refuses a current-sample parameter
        // whose item count differs from the number of paths.
        mModel.AddParameter(kCurrent, "Current").mItems = {"One", "Two"};
        // Left without the data flag on purpose, so that it can serve as an unacceptable sample
        // path.
        mModel.AddParameter(kNumber, "Number");
    }

    // Attributes go into the root tag, params ahead of the child components, and listAttributes
    // into the sample list alone. The titles are what the tests use to find components, and each
    // attached_comp repeats the title of the list nested in it. AMissingChildIsNamed searches for
    // the close button's exact text, so the two must be changed together.
    static std::string BrowserXml(const std::string& attributes, const std::string& params,
                                  const std::string& listAttributes = "")
    {
        return R"(<newsamplebrowser title="NB" x="0" y="0" w="600" h="400" )" + attributes + ">" +
               params +
               R"(<zoomablecomponent title="NB FZoom" x="0" y="0" w="200" h="400"
                      attached_comp="NB_FactoryBankList">
                    <newsamplebanklist title="NB_FactoryBankList" x="0" y="0" w="200" h="100"
                        item-height="30"/></zoomablecomponent>
                  <zoomablecomponent title="NB UZoom" x="200" y="0" w="200" h="400"
                      attached_comp="NB_UserBankList">
                    <newsamplebanklist title="NB_UserBankList" x="0" y="0" w="200" h="100"
                        item-height="30"/></zoomablecomponent>
                  <zoomablecomponent title="NB SZoom" x="400" y="0" w="200" h="400"
                      attached_comp="NB_SampleList">
                    <newsamplelist title="NB_SampleList" x="0" y="0" w="200" h="100" )" +
               listAttributes + R"(/></zoomablecomponent>
                  <button title="NB_Close" x="580" y="0" w="20" h="20" bg-color="#FF404040"/>
                  <button title="NB_ImportFolder" x="0" y="380" w="20" h="20" bg-color="#FF404040"/>
                  <button title="NB_ImportSample" x="30" y="380" w="20" h="20" bg-color="#FF404040"/>
                </newsamplebrowser>)";
    }

    // The default sample x is what the browser shows for an empty value. It is therefore a label
    // as well as a name that can be loaded.
    static constexpr const char* kDefaults =
        R"(default-bank="Basics" default-sample="x" default-user-bank="Mine")";
    static constexpr const char* kOnePath =
        R"(<multiple_params param="P12" title="sample-path-1"/>)";
    static constexpr const char* kWithCue = R"(<multiple_params param="P12" title="sample-path-1"/>
        <multiple_params param="P40" title="cue-sample-path"/>)";

    // Drops the previous build before making a new one, so the title NB and the returned reference
    // belong to the XML just given.
    NewSampleBrowser& Browser(const std::string& attributes = kDefaults,
                              const std::string& params = kOnePath,
                              const std::string& listAttributes = "")
    {
        DropBuild();
        Build(BrowserXml(attributes, params, listAttributes));
        return Built<NewSampleBrowser>("NB", "browser");
    }

    std::string Value(int32_t id = kNewBrowserPath) { return DataText(id); }

    // Changes the value from the parameter's side and lets the browser react. OnSampleChosen
    // covers the opposite direction, from the browser to the parameter.
    void SetPath(NewSampleBrowser& browser, const std::string& path, int32_t id = kNewBrowserPath)
    {
        SetDataText(browser, id, path);
    }

    std::string Path(const std::string& relative) const { return Root() + "/" + relative; }

    // Connects the recorder to signals grouped by argument: none, one integer, one string. Earlier
    // signals are not replayed, so calling this after a setup step keeps that step out of mFired.
    void Record(NewSampleBrowser& browser)
    {
        mSignals.Connect(
            browser, {"OpenFolderNavigator", "OpenFileNavigator", "SampleDoubleClicked"},
            {"SwitchedToFactoryBankList"},
            std::vector<std::string>(std::begin(kTextSignals), std::end(kTextSignals)));
    }

    /** Factory banks Basics (x.wav, y.wav) and Pads (p.wav), the user bank Mine (m.wav). */
    void Banks()
    {
        // Below the root the first folder is the kind, the second the bank: Factory/Pads/p.wav is
        // sample p in the factory bank Pads.
        for (const char* file : {"Factory/Basics/x.wav", "Factory/Basics/y.wav",
                                 "Factory/Pads/p.wav", "User/Mine/m.wav"})
        {
            Wav(file);
        }
    }

    // Row names differ by list: bank rows carry the bare folder name, sample rows the full path,
    // except the first sample row, which carries the default sample's name.
    static std::vector<std::string> RowNames(const JuceKestavoLib::NewSampleBrowserList& list)
    {
        std::vector<std::string> names;
        for (const auto& row : list.GetRows())
        {
            names.push_back(row->GetName());
        }
        return names;
    }

    // Keeps signals in the order they fired and accumulates them over the whole test, so tests
    // clear mFired before the step they want to examine.
    TestSupport::SignalRecorder mSignals;
};

// Ids and titles are parallel lists. Id 30 has the title sample-path-1 and 12 has sample-path-2,
// yet the result is 12, 30: the number in the title has no say. Id 7 has an unknown title and gets
// no role.
TEST(NewSampleBrowserRolesTest, SamplePathsAreSortedByIdAndTheOtherRolesTakenByTitle)
{
    const NewSampleBrowserRoles roles = NewSampleBrowserRoles::FromTitles(
        {30, 12, 40, 50, 7},
        {"sample-path-1", "sample-path-2", "cue-sample-path", "current-sample", "other"});
    EXPECT_EQ(roles.mSamplePathIds, (std::vector<int32_t>{12, 30}));
    EXPECT_EQ(roles.mCueId, 40);
    EXPECT_EQ(roles.mCurrentSampleId, 50);
}

TEST_F(NewSampleBrowserTest, TheCurrentSampleParameterPicksASamplePathBySortedId)
{
    mModel.Parameter(kCurrent).mItems = {"One", "Two"};
    // The titles run against the ids, P12 being the second path and P30 the first, so picking by
    // title would give the opposite answers. Item 0 must select 12 and item 1 must select 30.
    NewSampleBrowser& browser = Browser(kDefaults, R"(
        <multiple_params param="P12" title="sample-path-2"/>
        <multiple_params param="P30" title="sample-path-1"/>
        <multiple_params param="Current" title="current-sample"/>)");
    EXPECT_EQ(browser.GetSelectedSamplePathId(), kNewBrowserPath) << "item 0: the lowest id";
    browser.SetItemIndex(kCurrent, 1, true);
    EXPECT_EQ(browser.GetSelectedSamplePathId(), kPathB);
}

TEST_F(NewSampleBrowserTest, ConstructionChecksNameWhatIsWrong)
{
    // Three items against the two paths of the first case cause its mismatch. The other cases do
    // not attach this parameter and are unaffected.
    mModel.Parameter(kCurrent).mItems = {"One", "Two", "Three"};

    struct Case
    {
        std::string mAttributes;
        std::string mParams;
        std::string mError;
    };

    // Each case breaks one rule: item count, data type, presence of a sample path, required
    // attribute. The messages are compared in full, so any change of wording must be made here as
    // well.
    const Case cases[] = {
        {kDefaults,
         R"(<multiple_params param="P12" title="sample-path-1"/>
            <multiple_params param="P30" title="sample-path-2"/>
            <multiple_params param="Current" title="current-sample"/>)",
         "SampleBrowser : Invalid correspondance between current slot discrete values and nb of "
         "samples."},
        {kDefaults, R"(<multiple_params param="Number" title="sample-path-1"/>)",
         "SampleBrowser : Sample path param must be a data."},
        {kDefaults, R"(<multiple_params param="P12" title="other"/>)",
         "SampleBrowser : at least one sample-path param is required."},
        {R"(default-bank="Basics" default-sample="x")", kOnePath,
         "Attribute (default-user-bank) required not defined"},
    };
    for (const Case& row : cases)
    {
        // A failed build can leave a builder and components behind. Both are discarded so that
        // each case starts from an empty root.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        EXPECT_EQ(BuildError(BrowserXml(row.mAttributes, row.mParams)), row.mError);
    }
    // The XML used here is otherwise valid, which leaves the absent samples manager as the only
    // reason to fail.
    mSamplesManager.reset();
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(BuildError(BrowserXml(kDefaults, kOnePath)),
              "SampleBrowser : sample root folder not defined.");
}

TEST_F(NewSampleBrowserTest, AMissingChildIsNamed)
{
    const std::string xml = BrowserXml(kDefaults, kOnePath);
    const std::string closeButton =
        R"(<button title="NB_Close" x="580" y="0" w="20" h="20" bg-color="#FF404040"/>)";
    const size_t at = xml.find(closeButton);
    // Stops the test if the button text is not found, because erase with npos as its position
    // would throw instead of giving a readable failure.
    ASSERT_NE(at, std::string::npos);
    // Erases the one tag from a copy. The rest stays well-formed, so the error comes from the
    // browser's search for its children and not from the XML parser.
    EXPECT_EQ(BuildError(std::string(xml).erase(at, closeButton.size())),
              "SampleBrowser : couldn't find close button.");
}

TEST_F(NewSampleBrowserTest, AValueIsReadIntoBankKindAndPath)
{
    Banks();
    // The subfolder becomes part of the kind path: in User/Samples/Pads/a.wav the kind is
    // User/Samples and the bank Pads. The leading space separates the attribute from those before
    // it.
    NewSampleBrowser& browser = Browser(std::string(kDefaults) + R"( bank-subfolder="Samples")");
    Record(browser);
    // No such file was written, so the bank and kind are worked out from the text of the path, not
    // from what is on disk.
    SetPath(browser, Path("User/Samples/Pads/a.wav"));
    EXPECT_EQ(browser.GetCurrentBank(), "Pads");
    EXPECT_EQ(browser.GetCurrentKindPath(), "User/Samples");
    EXPECT_EQ(browser.GetCurrentSamplePath(), Path("User/Samples/Pads/a.wav"));
    EXPECT_EQ(mSignals.mFired,
              (Strings{"FileNameChanged(a)",
                       "SamplePathChanged(" + Path("User/Samples/Pads/a.wav") + ")"}));

    mSignals.mFired.clear();
    // An empty value means the defaults: the factory kind, the bank Basics and the bare name x,
    // which is also what SamplePathChanged carries in place of a full path.
    SetPath(browser, "");
    EXPECT_EQ(browser.GetCurrentKindPath(), "Factory/Samples");
    EXPECT_EQ(browser.GetCurrentBank(), "Basics");
    EXPECT_EQ(browser.GetCurrentSamplePath(), "x");
    EXPECT_EQ(mSignals.mFired, (Strings{"FileNameChanged(x)", "SamplePathChanged(x)"}));
}

TEST_F(NewSampleBrowserTest, AValueInAnotherFolderOfTheRootShowsTheDefaultFactoryBank)
{
    Banks();
    NewSampleBrowser& browser = Browser(kDefaults, kWithCue);
    // Elsewhere lies below the root but is neither Factory nor User, so the display falls back to
    // the default factory bank.
    SetPath(browser, Path("Elsewhere/Bank/s.wav"));
    EXPECT_EQ(browser.GetCurrentKindPath(), "Factory");
    EXPECT_EQ(browser.GetCurrentBank(), "Basics");
    // With a cue parameter the kind path is taken from the value too.
    SetPath(browser, Path("User/Mine/m.wav"), kCue);
    EXPECT_EQ(browser.GetCurrentKindPath(), "User");
    EXPECT_EQ(browser.GetCurrentBank(), "Mine");
    EXPECT_EQ(browser.GetCuedSamplePath(), Path("User/Mine/m.wav"));
    // For a path outside the root, the file's folder gives the bank and the folder above it the
    // kind path.
    SetPath(browser, "/nowhere/Kit/k.wav");
    EXPECT_EQ(browser.GetCurrentBank(), "Kit") << "outside the root: taken as it is";
    EXPECT_EQ(browser.GetCurrentKindPath(), "nowhere");
}

TEST_F(NewSampleBrowserTest, AConsumerThatConnectsLateHearsTheNextChange)
{
    Banks();
    NewSampleBrowser& browser = Browser();
    SetPath(browser, Path("Factory/Pads/p.wav"));
    Record(browser);
    // Connecting does not send the current value. The consumer first hears of y, and the file name
    // arrives before any other signal.
    EXPECT_TRUE(mSignals.mFired.empty());
    SetPath(browser, Path("Factory/Basics/y.wav"));
    ASSERT_FALSE(mSignals.mFired.empty());
    EXPECT_EQ(mSignals.mFired.front(), "FileNameChanged(y)");
}

TEST_F(NewSampleBrowserTest, AChosenPathOverTheLimitIsRefusedWithThePopup)
{
    Banks();
    NewSampleBrowser& browser = Browser();
    SetPath(browser, Path("Factory/Pads/p.wav"));
    TestSupport::LogCapture log;
    // One slash and 256 letters make 257 characters, one more than is accepted.
    const std::string tooLong = "/" + std::string(256, 'a');
    browser.OnSampleChosen(tooLong, false, 0);
    // The refusal happens before the parameter is written, so the previous sample stays.
    EXPECT_EQ(Value(), Path("Factory/Pads/p.wav"));
    EXPECT_TRUE(
        log.Contains("sample", LogLevel::Error,
                     "The selected sample path is too long to be loaded. (" + tooLong + ")."))
        << log.Dump();
    JuceKestavoLib::MessagePopup& popup = Popup();
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitle()->GetText(), "Loading failed");
    EXPECT_EQ(popup.GetMessage()->GetText(), "Failed to load sample: Sample path is too long.");
    EXPECT_EQ(popup.GetButtonSlot(0).mButton->GetText(), "Ok");
    EXPECT_FALSE(popup.GetButtonSlot(1).mButton->isVisible());

    // One slash and 255 letters make exactly 256 characters, the longest path that is stored.
    const std::string longest = "/" + std::string(255, 'a');
    browser.OnSampleChosen(longest, false, 0);
    EXPECT_EQ(Value(), longest);

    // The slot reuses the same popup with a shorter message that gives no reason.
    TestSupport::SlotOf<void()>(browser, "LoadingFailed")();
    EXPECT_EQ(popup.GetMessage()->GetText(), "Failed to load sample.");
}

TEST_F(NewSampleBrowserTest, AClickedRowIsStoredAndACuedRowWritesTheCueParameter)
{
    Banks();
    NewSampleBrowser& browser = Browser(kDefaults, kWithCue, R"(use-cue-item="1")");
    browser.ShowComponent();
    auto& samples = *browser.GetSampleList();
    // Row 0 is the no-sample row, so the files start at index 1 and y.wav is at index 2.
    ASSERT_EQ(RowNames(samples),
              (Strings{"x", Path("Factory/Basics/x.wav"), Path("Factory/Basics/y.wav")}));
    // Switched off so that the later check proves the click turned it on. The browser needs the
    // focus to receive the Return key.
    browser.setWantsKeyboardFocus(false);
    Click(*samples.GetRows()[2]);
    EXPECT_EQ(Value(kCue), Path("Factory/Basics/y.wav"));
    EXPECT_EQ(Value(kNewBrowserPath), "") << "a cue leaves the sample";
    EXPECT_TRUE(browser.getWantsKeyboardFocus());
    // The argument false asks for the cued row and true for the loaded one. After the click only
    // the cue is tested; Return then moves the cued path into the sample parameter, and both refer
    // to row 2.
    EXPECT_EQ(samples.GetSelectedIndex(false), 2) << "the cue comes back as the list's cue";

    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(Value(kNewBrowserPath), Path("Factory/Basics/y.wav"));
    EXPECT_EQ(samples.GetSelectedIndex(true), 2);
}

TEST_F(NewSampleBrowserTest, SteppingCrossesBanksAndWrapsAround)
{
    Banks();
    // The text file creates the folder, but it is not a sample. The bank is therefore listed and
    // has nothing to step to.
    Wav("Factory/Empty/.keep.txt");
    NewSampleBrowser& browser = Browser();
    // Starts on the last sample of Basics, so the very first step has to leave the bank.
    SetPath(browser, Path("Factory/Basics/y.wav"));
    browser.ShowComponent();
    // Banks: Basics, Empty, Pads, Mine.
    ASSERT_EQ(RowNames(*browser.GetFactoryBankList()),
              (Strings{"Basics", "Empty", "Pads", "Mine"}));
    const auto next = TestSupport::SlotOf<void()>(browser, "LoadNext");
    const auto previous = TestSupport::SlotOf<void()>(browser, "LoadPrevious");
    next();
    EXPECT_EQ(Value(), Path("Factory/Pads/p.wav")) << "the empty bank is passed over";
    next();
    EXPECT_EQ(Value(), Path("User/Mine/m.wav"));
    next();
    EXPECT_EQ(Value(), "") << "from the last bank on to the first: its no-sample row";
    previous();
    EXPECT_EQ(Value(), Path("User/Mine/m.wav")) << "before the first: the last of the last bank";
}

TEST_F(NewSampleBrowserTest, LoadInSampleRootTakesABankAndASampleName)
{
    Banks();
    NewSampleBrowser& browser = Browser();
    SetPath(browser, Path("Factory/Pads/p.wav"));
    const auto load = TestSupport::SlotOf<void(const std::string&)>(browser, "LoadInSampleRoot");
    load("Basics/a/b");
    EXPECT_EQ(Value(), Path("Factory/Pads/p.wav")) << "three pieces: nothing";
    // Basics/x.wav exists on disk, but x is also the default sample, so an empty value is stored
    // instead of the file's path.
    load("Basics/x");
    EXPECT_EQ(Value(), "") << "the default sample is the empty value";
    EXPECT_EQ(browser.GetBrowsedBank(), "Basics");
    // The byte 0xff never occurs in UTF-8. The slash after it also ends the hex escape, which
    // would otherwise take in any hex digits that followed.
    load("Bad\xff/x");
    EXPECT_EQ(browser.GetBrowsedBank(), "Basics") << "not UTF-8: refused";
}

TEST_F(NewSampleBrowserTest, ViewFactoryBankListSwitchesExplorerMode)
{
    Banks();
    NewSampleBrowser& browser = Browser();
    // The argument has three meanings: zero opens the explorer with the folder list, a positive
    // number shows the factory banks and a negative one the user banks. Both of the latter leave
    // explorer mode.
    const auto view = TestSupport::SlotOf<void(int)>(browser, "ViewFactoryBankList");
    view(0);
    EXPECT_TRUE(browser.IsExplorerMode());
    EXPECT_TRUE(browser.GetSampleList()->IsExplorerMode());
    EXPECT_EQ(browser.GetCurrentBankList(), browser.GetFolderList());
    view(2);
    EXPECT_FALSE(browser.IsExplorerMode());
    EXPECT_EQ(browser.GetCurrentBankList(), browser.GetFactoryBankList());
    EXPECT_EQ(browser.GetBrowsedKindPath(), "Factory");
    view(-1);
    EXPECT_FALSE(browser.IsExplorerMode());
    EXPECT_EQ(browser.GetBrowsedKindPath(), "User");
}

TEST_F(NewSampleBrowserTest, ImportsTakeTheFirstFreeNameAndLeaveTheSources)
{
    Banks();
    TestSupport::TempFolder outside;
    const std::filesystem::path drums = outside.Path() / "Drums";
    // The upper-case extension checks that samples are recognised whatever the case. The text file
    // and the subfolder beside it must not be copied.
    WriteWav(drums / "a.WAV");
    std::ofstream(drums / "b.txt") << "text";
    WriteWav(drums / "Sub" / "c.wav");
    WriteWav(outside.Path() / "kick.wav");
    NewSampleBrowser& browser = Browser();
    Record(browser);
    const auto addFolder = TestSupport::SlotOf<void(const std::string&)>(browser, "AddFolder");
    addFolder(drums.string());
    // The second import finds Drums taken and becomes Drums(1). It neither merges with nor
    // overwrites the first, and the browsed bank follows it.
    addFolder(drums.string());
    EXPECT_TRUE(std::filesystem::exists(Path("User/Drums/a.WAV")));
    EXPECT_TRUE(std::filesystem::exists(Path("User/Drums(1)/a.WAV")));
    EXPECT_FALSE(std::filesystem::exists(Path("User/Drums/b.txt")));
    EXPECT_FALSE(std::filesystem::exists(Path("User/Drums/Sub")));
    EXPECT_EQ(browser.GetBrowsedBank(), "Drums(1)");

    Wav("User/Kit/kick.wav");
    // With kick.wav and kick(1).wav taken, the search goes on to kick(2).wav.
    Wav("User/Kit/kick(1).wav");
    // The flag false marks a user bank. The file added next goes into the bank browsed at that
    // moment.
    browser.OnBankChosen("Kit", false);
    mSignals.mFired.clear();
    TestSupport::SlotOf<void(const std::string&)>(browser, "AddSample")(
        (outside.Path() / "kick.wav").string());
    EXPECT_TRUE(std::filesystem::exists(Path("User/Kit/kick(2).wav")));
    EXPECT_EQ(Value(), Path("User/Kit/kick(2).wav"));
    EXPECT_TRUE(std::filesystem::exists(drums / "a.WAV")) << "sources stay";
    EXPECT_TRUE(std::filesystem::exists(outside.Path() / "kick.wav"));
}

TEST_F(NewSampleBrowserTest, AFileForAFactoryBankGoesToTheDefaultUserBankWithoutTheWriteFlag)
{
    Banks();
    TestSupport::TempFolder outside;
    WriteWav(outside.Path() / "s.wav");
    NewSampleBrowser& browser = Browser();
    Record(browser);
    // Pads is a factory bank and the preset manager's write flag is not set, so the import must be
    // diverted to the default user bank.
    browser.OnBankChosen("Pads", true);
    TestSupport::SlotOf<void(const std::string&)>(browser,
                                                  "AddSample")((outside.Path() / "s.wav").string());
    EXPECT_TRUE(std::filesystem::exists(Path("User/Mine/s.wav")));
    EXPECT_FALSE(std::filesystem::exists(Path("Factory/Pads/s.wav")));
    EXPECT_EQ(browser.GetBrowsedBank(), "Mine");
    EXPECT_EQ(browser.GetBrowsedKindPath(), "User");
    // The switch is announced before anything about the new sample. The value 0 stands for the
    // user banks.
    EXPECT_EQ(mSignals.mFired.front(), "SwitchedToFactoryBankList(0)");
}

TEST_F(NewSampleBrowserTest, AddMultipleSamplesChoosesTheLastFileUnlessTheListEndsWithASeparator)
{
    Banks();
    TestSupport::TempFolder outside;
    WriteWav(outside.Path() / "Kit" / "k.wav");
    WriteWav(outside.Path() / "one.wav");
    WriteWav(outside.Path() / "two.wav");
    NewSampleBrowser& browser = Browser();
    browser.OnBankChosen("Mine", false);
    const auto add = TestSupport::SlotOf<void(const std::string&)>(browser, "AddMultipleSamples");
    // Entries are separated by semicolons and handled in order. The folder comes first and becomes
    // the bank Kit, so the two files land there and not in Mine, which was browsed before.
    const std::string list = (outside.Path() / "Kit").string() + ";" +
                             (outside.Path() / "one.wav").string() + ";" +
                             (outside.Path() / "two.wav").string();
    add(list);
    EXPECT_TRUE(std::filesystem::exists(Path("User/Kit/k.wav")));
    EXPECT_TRUE(std::filesystem::exists(Path("User/Kit/one.wav"))) << "into the bank just made";
    EXPECT_EQ(Value(), Path("User/Kit/two.wav"));

    // Emptied so that a sample chosen by the second call would show up in the value.
    SetPath(browser, "");
    // The final separator leaves an empty last entry. All three items are still imported, but none
    // is loaded.
    add(list + ";");
    EXPECT_EQ(Value(), "") << "a trailing separator: nothing chosen";
    EXPECT_TRUE(std::filesystem::exists(Path("User/Kit(1)/two.wav"))) << "a second bank Kit(1)";
}

TEST_F(NewSampleBrowserTest, DeletingTheCurrentUserBankWaitsForThePostedMessage)
{
    Banks();
    Wav("User/Old/o.wav");
    NewSampleBrowser& browser = Browser();
    Record(browser);
    SetPath(browser, Path("User/Old/o.wav"));
    browser.ShowComponent();
    ASSERT_EQ(browser.GetCurrentBank(), "Old");
    mSignals.mFired.clear();
    // The files go and the current bank falls back to the default at once; only the rows of the
    // bank list are updated later, by a posted message.
    browser.DeleteBank("Old");
    EXPECT_FALSE(std::filesystem::exists(Path("User/Old")));
    EXPECT_EQ(browser.GetCurrentBank(), "Basics");
    EXPECT_EQ(browser.GetCurrentSamplePath(), "");
    EXPECT_EQ(Value(), Path("User/Old/o.wav")) << "the parameter keeps its value";
    // The value 1 announces the factory banks, where the default bank lives. The removed folder is
    // reported with a closing slash.
    EXPECT_EQ(mSignals.mFired, (Strings{"SwitchedToFactoryBankList(1)",
                                        "RemovedFolder(" + Path("User/Old") + "/)"}));
    const Strings before = RowNames(*browser.GetFactoryBankList());
    EXPECT_NE(std::find(before.begin(), before.end(), "Old"), before.end()) << "not yet";
    // Lets the posted message arrive. The row names are read afresh on each check because the
    // earlier copy would never change.
    EXPECT_TRUE(WaitFor(
        [&browser]
        {
            const Strings now = RowNames(*browser.GetFactoryBankList());
            return std::find(now.begin(), now.end(), "Old") == now.end();
        }));
}

TEST_F(NewSampleBrowserTest, DeletionsStayInsideTheKindFolders)
{
    Banks();
    TestSupport::TempFolder outside;
    WriteWav(outside.Path() / "keep.wav");
    // A bank that is really a link to a folder outside the root. Deleting through it would destroy
    // keep.wav.
    std::filesystem::create_directory_symlink(outside.Path(), Path("User/Link"));
    NewSampleBrowser& browser = Browser();
    Record(browser);
    TestSupport::LogCapture log;
    // The empty name and the single dot resolve to the User folder itself, two dots to the samples
    // root, and Mine/.. to User again. None of them is a bank.
    for (const char* name : {"", ".", "..", "Mine/..", "Link"})
    {
        browser.DeleteBank(name);
    }
    browser.DeleteSample((outside.Path() / "keep.wav").string());
    browser.DeleteSample(Path("Factory/Pads/p.wav"));
    EXPECT_TRUE(std::filesystem::exists(Path("User/Mine/m.wav")));
    EXPECT_TRUE(std::filesystem::exists(outside.Path() / "keep.wav"));
    EXPECT_TRUE(std::filesystem::exists(Path("Factory/Pads/p.wav"))) << "no write flag";
    // Refused deletions must stay silent, or listeners would drop samples that still exist.
    EXPECT_TRUE(mSignals.mFired.empty());
    EXPECT_GE(log.Count("sample"), 1u);

    // An ordinary user sample can be deleted, which shows that the refusals above depend on the
    // path.
    browser.DeleteSample(Path("User/Mine/m.wav"));
    EXPECT_FALSE(std::filesystem::exists(Path("User/Mine/m.wav")));
    EXPECT_EQ(mSignals.mFired, (Strings{"RemovedSample(" + Path("User/Mine/m.wav") + ")"}));
    // The same factory file that was kept before can be deleted once the write flag is set.
    mPresetManager.mWrite = true;
    browser.DeleteSample(Path("Factory/Pads/p.wav"));
    EXPECT_FALSE(std::filesystem::exists(Path("Factory/Pads/p.wav")));
}

TEST_F(NewSampleBrowserTest, InExplorerModeAnExternalFolderLeavesTheListButNotTheDisk)
{
    Banks();
    TestSupport::TempFolder outside;
    const std::filesystem::path drums = outside.Path() / "Drums";
    // Drums is a textual prefix of Drums2. A plain prefix comparison would take the second folder
    // to lie inside the first and drop it from view when the first is removed.
    const std::filesystem::path drums2 = outside.Path() / "Drums2";
    WriteWav(drums / "d.wav");
    WriteWav(drums2 / "e.wav");
    NewSampleBrowser& browser = Browser();
    Record(browser);
    TestSupport::SlotOf<void(int)>(browser, "ViewFactoryBankList")(0);
    const auto add = TestSupport::SlotOf<void(const std::string&)>(browser, "AddFolder");
    // In explorer mode adding a folder only records its path and copies nothing. The path that
    // does not exist is not recorded.
    add(drums.string());
    add(drums2.string());
    add((outside.Path() / "missing").string());
    // A separate SampleFolderList reads the entries back, so they are stored with the samples root
    // and not just held by the browser.
    EXPECT_EQ(SampleFolderList(Root()).Read(), (Strings{drums.string(), drums2.string()}));
    EXPECT_EQ(browser.GetBrowsedBank(), drums2.string());

    browser.DeleteBank(drums.string());
    EXPECT_TRUE(std::filesystem::exists(drums / "d.wav"));
    EXPECT_EQ(SampleFolderList(Root()).Read(), (Strings{drums2.string()}));
    EXPECT_EQ(mSignals.mFired, (Strings{"RemovedFolder(" + drums.string() + ")"}));
    EXPECT_EQ(browser.GetBrowsedBank(), drums2.string()) << "a folder beside it, not inside";
    // This time the browsed folder itself is removed, which leaves no bank browsed.
    browser.DeleteBank(drums2.string());
    EXPECT_EQ(browser.GetBrowsedBank(), "");
}

TEST_F(NewSampleBrowserTest, KeysAndButtons)
{
    Banks();
    NewSampleBrowser& browser = Browser();
    Record(browser);
    browser.ShowComponent();
    EXPECT_TRUE(browser.isVisible());
    Click(*mBuilder->Find("NB_ImportFolder"));
    Click(*mBuilder->Find("NB_ImportSample"));
    EXPECT_EQ(mSignals.mFired, (Strings{"OpenFolderNavigator", "OpenFileNavigator"}));
    // In JUCE a false result means the key was not consumed, so Escape closes the browser and
    // still reaches other handlers.
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)))
        << "Escape hides and goes on";
    EXPECT_FALSE(browser.isVisible());
    browser.ShowComponent();
    Click(*mBuilder->Find("NB_Close"));
    EXPECT_FALSE(browser.isVisible());
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress('q')));
}
} // namespace

namespace
{
TEST_F(NewSampleBrowserTest, OnlyTheBrowsersOwnSignalsAndSlotsAreMadeOnDemand)
{
    NewSampleBrowser& browser = Browser();
    for (const char* name :
         {"FileNameChanged", "SamplePathChanged", "OpenFolderNavigator", "OpenFileNavigator",
          "RemovedSample", "RemovedFolder", "SwitchedToFactoryBankList", "SampleDoubleClicked"})
    {
        EXPECT_TRUE(browser.CreateSignalOnDemand(name)) << name;
    }
    for (const char* name : {"AddFolder", "AddSample", "AddSamples", "AddMultipleSamples",
                             "LoadPrevious", "LoadNext", "LoadingFailed", "LoadInSampleRoot",
                             "ViewFactoryBankList", "CloseBrowser", "ClearSelection"})
    {
        EXPECT_TRUE(browser.CreateSlotOnDemand(name)) << name;
    }
    // Begins with a known name but is not one, so names must match as a whole.
    EXPECT_FALSE(browser.CreateSignalOnDemand("FileNameChangedOnIdx"));
    EXPECT_TRUE(browser.CreateSlotOnDemand("OpenComponent")) << "the smart component's own";
}

TEST_F(NewSampleBrowserTest, NamesThatAreNotUtf8AreRefused)
{
    Banks();
    NewSampleBrowser& browser = Browser();
    SetPath(browser, Path("Factory/Pads/p.wav"));
    TestSupport::LogCapture log;
    // Each of the two calls must be refused and logged once, which accounts for the count of 2
    // below.
    browser.OnSampleChosen(Path("Factory/Pads/\xff.wav"), false, 0);
    browser.OnBankChosen("Bad\xfe", true);
    EXPECT_EQ(Value(), Path("Factory/Pads/p.wav"));
    EXPECT_NE(browser.GetBrowsedBank(), "Bad\xfe");
    EXPECT_EQ(log.Count("not UTF-8"), 2u) << log.Dump();
}

TEST_F(NewSampleBrowserTest, TheSearchForAFreeNameStopsAtNineThousandNineHundredNinetyNine)
{
    Banks();
    const std::filesystem::path bank = mSamples.Path() / "User" / "Full";
    std::filesystem::create_directories(bank);
    // Opening the stream creates an empty file. That is enough, since the search for a free name
    // only asks whether a file exists.
    std::ofstream(bank / "kick.wav");
    // Takes every suffix up to and including the limit, so no candidate from kick.wav onwards is
    // free.
    for (int n = 1; n <= NewSampleBrowser::kMaxNameSuffix; ++n)
    {
        std::ofstream(bank / ("kick(" + std::to_string(n) + ").wav"));
    }
    TestSupport::TempFolder outside;
    WriteWav(outside.Path() / "kick.wav");
    NewSampleBrowser& browser = Browser();
    browser.OnBankChosen("Full", false);
    TestSupport::LogCapture log;
    // The import gives up with a single log entry and loads nothing.
    browser.AddSample((outside.Path() / "kick.wav").string(), true, true);
    EXPECT_EQ(log.Count("No free name"), 1u) << log.Dump();
    EXPECT_EQ(Value(), "");
}
} // namespace

namespace
{
TEST_F(NewSampleBrowserTest, AUserFolderLinkedOutsideTheRootTakesNoImports)
{
    // Only a factory file is written here, because Banks() would create a real User folder and the
    // link below needs that name to be free.
    Wav("Factory/Basics/x.wav");
    TestSupport::TempFolder elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.Path(), Path("User"));
    TestSupport::TempFolder outside;
    WriteWav(outside.Path() / "Drums" / "d.wav");
    WriteWav(outside.Path() / "s.wav");
    NewSampleBrowser& browser = Browser();
    TestSupport::LogCapture log;
    browser.AddFolder((outside.Path() / "Drums").string(), true);
    browser.OnBankChosen("Mine", false);
    browser.AddSample((outside.Path() / "s.wav").string(), true, true);
    EXPECT_FALSE(std::filesystem::exists(elsewhere.Path() / "Drums"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.Path() / "Mine" / "s.wav"));
    EXPECT_EQ(Value(), "");
    // One message for the folder and one for the file: both ways of importing check where the User
    // folder really leads.
    EXPECT_EQ(log.Count("does not lie below the samples root"), 2u) << log.Dump();
}
} // namespace

namespace
{
TEST_F(NewSampleBrowserTest, AViewRequestWhileSwitchingIsIgnored)
{
    Banks();
    TestSupport::TempFolder outside;
    WriteWav(outside.Path() / "s.wav");
    NewSampleBrowser& browser = Browser();
    // GUI XML that answers the switch by asking for a bank list, as a tab button would.
    const auto view = TestSupport::SlotOf<void(int)>(browser, "ViewFactoryBankList");
    // Importing into a factory bank switches to the user banks and sends 0. Passed on to
    // ViewFactoryBankList, that 0 would mean explorer mode, so obeying it in the middle of the
    // switch would move the browser away from Mine before the file is copied.
    TestSupport::SignalOf<void(int32_t)>(browser, "SwitchedToFactoryBankList")
        ->connect([&view](int32_t factory) { view(factory); });
    browser.OnBankChosen("Pads", true);
    browser.AddSample((outside.Path() / "s.wav").string(), false, false);
    EXPECT_EQ(browser.GetBrowsedBank(), "Mine") << "the switch's own bank, not the list's";
    EXPECT_EQ(browser.GetBrowsedKindPath(), "User");
    EXPECT_TRUE(std::filesystem::exists(Path("User/Mine/s.wav")));

    TestSupport::SlotOf<void()>(browser, "ClearSelection")();
    EXPECT_EQ(browser.GetCurrentSamplePath(), "");
    // The value -1 means no row at all, unlike index 0, which is the no-sample row.
    EXPECT_EQ(browser.GetSampleList()->GetSelectedIndex(true), -1);
}
} // namespace
