/*
 * Builds a complete browser from XML over real folders and a test parameter model, then checks the
 * stored path, the files on disk and the signals sent. Most tests create their folders and sound
 * files first, build the browser next, and then drive it through methods, named slots, keys or
 * clicks. The path parameter is the shared state: choosing, stepping and importing write it, and
 * the browser derives the current kind, bank and name from it. The shown bank is separate and can
 * change while the parameter stays as it is. Deletions also depend on the message loop, which the
 * test has to let run before it looks at the rows.
 */
#include "SampleBrowser/SampleBrowser.h"

#include "SampleBrowserFixture.h"
#include "SignalRecorder.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace Kestavo;
using namespace Kestavo::SampleBrowserTest;
using JuceKestavoLib::SampleBrowser;

namespace
{
using Strings = std::vector<std::string>;

// Ids in the test model. The constructor registers just kBrowserPath; a test that needs a
// selector, a second path or extras adds those itself before it builds the browser.
constexpr int32_t kBrowserPath = 1;
constexpr int32_t kSelector = 2;
constexpr int32_t kPath2 = 3;
constexpr int32_t kExtra1 = 4;
constexpr int32_t kExtra2 = 5;

// The samples manager and the path parameter are set up in the constructor because building the
// browser needs both: without the manager it fails with "sample root folder not defined".
class SampleBrowserTest : public SampleBrowserFixture
{
protected:
    SampleBrowserTest()
    {
        mSamplesManager = std::make_unique<TestSupport::FolderOnlySamplesManager>(Root());
        TestSupport::TestParameter& path = mModel.AddParameter(kBrowserPath, "Path");
        // A path parameter that is not marked as data makes the build fail, as the "Number"
        // parameter shows in the construction test.
        path.mIsData = true;
        path.mIsFilePath = true;
    }

    /** The browser with its lists and buttons; params: its parameter attributes. */
    static std::string BrowserXml(const std::string& attributes, const std::string& params,
                                  bool withUser = true)
    {
        // The opening tag is closed by the ">" added right after params. A params string may
        // therefore be plain attributes, or may start with ">" to close the tag itself and then
        // list multiple_params children, leaving the "/" of the last child for this ">" to
        // complete.
        std::string xml = R"(<samplebrowser title="SB" x="0" y="0" w="600" h="400" )" + attributes +
                          " " + params + ">" +
                          R"(<zoomablecomponent title="SB FZoom" x="0" y="0" w="200" h="400"
                                 attached_comp="SB_FactoryBankList">
                               <samplebanklist title="SB_FactoryBankList" x="0" y="0" w="200"
                                   h="100"/></zoomablecomponent>
                             <zoomablecomponent title="SB SZoom" x="400" y="0" w="200" h="400"
                                 attached_comp="SB_SampleList">
                               <samplelist title="SB_SampleList" x="0" y="0" w="200" h="100"/>
                             </zoomablecomponent>
                             <button title="SB_Close" x="580" y="0" w="20" h="20" bg-color="#FF404040"/>)";
        // The user list and the two import buttons go in together, since the browser accepts all
        // three or none. Without them it supports factory samples only.
        if (withUser)
        {
            xml += R"(<zoomablecomponent title="SB UZoom" x="200" y="0" w="200" h="400"
                          attached_comp="SB_UserBankList">
                        <samplebanklist title="SB_UserBankList" x="0" y="0" w="200" h="100"/>
                      </zoomablecomponent>
                      <button title="SB_ImportFolder" x="0" y="380" w="20" h="20" bg-color="#FF404040"/>
                      <button title="SB_ImportSample" x="30" y="380" w="20" h="20" bg-color="#FF404040"/>)";
        }
        return xml + "</samplebrowser>";
    }

    // With the default arguments this gives a browser with one slot, whose default bank is Strings
    // and whose default user bank is My Bank. Tests that import or delete count on these names.
    SampleBrowser& Browser(const std::string& attributes = R"(default-bank="Strings"
                               default-sample="Default" default-user-bank="My Bank")",
                           const std::string& params = R"(param="Path")")
    {
        Build(BrowserXml(attributes, params));
        return Built<SampleBrowser>("SB", "browser");
    }

    std::string PathValue(int32_t id = kBrowserPath) { return DataText(id); }

    // Changes the parameter itself instead of calling OnSampleChosen, so a test sees how the
    // browser follows a path that it did not choose.
    void SetPath(SampleBrowser& browser, const std::string& path, int32_t id = kBrowserPath)
    {
        SetDataText(browser, id, path);
    }
};

// With more than one parameter the first is the selector and does not count as a slot: 3 gives 3 -
// 1 = 2. With additional parameters each slot uses two of the rest, so 5 gives (5 - 1) / 2 = 2. A
// lone parameter is one slot with no selector.
TEST(SampleBrowserSlots, TheSlotCountFollowsTheBoundParameters)
{
    EXPECT_EQ(SampleBrowser::SlotCount(1, false), 1);
    EXPECT_EQ(SampleBrowser::SlotCount(1, true), 1);
    EXPECT_EQ(SampleBrowser::SlotCount(3, false), 2);
    EXPECT_EQ(SampleBrowser::SlotCount(5, true), 2);
}

// The entries keep the order of the XML: 0 is the selector, 1 and 2 are the paths, 3 and 4 the
// additional parameters. Slot 1 thus has its path at entry 2 and its additional parameter at entry
// 4. The selector gets two values because their number must equal the number of paths.
TEST_F(SampleBrowserTest, SeveralSlotsFollowTheSelectorAndTheEntryLayout)
{
    TestSupport::TestParameter& selector = mModel.AddParameter(kSelector, "Selector");
    selector.mItems = {"One", "Two"};
    mModel.AddParameter(kPath2, "Path2").mIsData = true;
    mModel.AddParameter(kExtra1, "Extra1");
    mModel.AddParameter(kExtra2, "Extra2");
    SampleBrowser& browser = Browser(
        R"(default-bank="Strings" default-sample="" default-user-bank="My Bank"
           additional-parameters="1")",
        R"(><multiple_params param="Selector"/><multiple_params param="Path"/>
           <multiple_params param="Path2"/><multiple_params param="Extra1"/>
           <multiple_params param="Extra2"/)");
    EXPECT_EQ(browser.GetSlotCount(), 2);
    EXPECT_EQ(browser.SamplePathEntry(1), 2);
    EXPECT_EQ(browser.AdditionalEntry(0), 3);
    EXPECT_EQ(browser.AdditionalEntry(1), 4);

    TestSupport::SignalRecorder recorder;
    auto* onIdx =
        TestSupport::SignalOf<void(const std::string&, int)>(browser, "FileNameChangedOnIdx");
    ASSERT_NE(onIdx, nullptr);
    onIdx->connect([&recorder](const std::string& name, int slot)
                   { recorder.mFired.push_back(name + " " + std::to_string(slot)); });
    // Cello.wav is not created anywhere: the name comes from the path text alone. The selector is
    // left untouched, so the signal has to carry slot 1 taken from the parameter that changed, not
    // from the selection.
    SetPath(browser, Root() + "/Factory/Strings/Cello.wav", kPath2);
    EXPECT_EQ(recorder.mFired, (Strings{"Cello 1"})) << "another slot's path";
}

// Signals and slots are looked up by these strings, so renaming one compiles but breaks whatever
// connects to it by name. An unknown name is answered with false, while a slot such as
// OpenComponent is still found in the base component.
TEST_F(SampleBrowserTest, OnlyTheBrowsersOwnSignalsAndSlotsAreOfferedBesideTheComponents)
{
    SampleBrowser& browser = Browser();
    for (const char* name : {"FileNameChanged", "FileNameChangedOnIdx", "OpenFolderNavigator",
                             "OpenFileNavigator", "RemovedSample", "RemovedFolder",
                             "SwitchedToFactoryBankList", "AdditionalDisplaySelected"})
    {
        EXPECT_TRUE(browser.CreateSignalOnDemand(name)) << name;
    }
    for (const char* name :
         {"AddFolder", "AddSample", "AddSamples", "AddMultipleSamples", "LoadPrevious", "LoadNext",
          "LoadingFailed", "LoadInSampleRoot", "ViewFactoryBankList", "FactoryButtonClicked",
          "AdditionalParamTrigger"})
    {
        EXPECT_TRUE(browser.CreateSlotOnDemand(name)) << name;
    }
    EXPECT_FALSE(browser.CreateSignalOnDemand("OpenFinished"));
    EXPECT_FALSE(browser.CreateSlotOnDemand("SetReferencePosition"));
    EXPECT_TRUE(browser.CreateSlotOnDemand("OpenComponent")) << "the smart component's own";
}

TEST_F(SampleBrowserTest, ConstructionChecksNameWhatIsWrong)
{
    TestSupport::TestParameter& selector = mModel.AddParameter(kSelector, "Selector");
    // Three selector values against two path parameters trigger the first check.
    selector.mItems = {"One", "Two", "Three"};
    mModel.AddParameter(kPath2, "Path2").mIsData = true;
    mModel.AddParameter(kExtra1, "Number");
    const std::string attributes =
        R"(default-bank="Strings" default-sample="" default-user-bank="My Bank")";
    EXPECT_EQ(BuildError(BrowserXml(attributes, R"(><multiple_params param="Selector"/>
                                        <multiple_params param="Path"/>
                                        <multiple_params param="Path2"/)")),
              "SampleBrowser : Invalid correspondance between current slot discrete values and "
              "nb of samples.");
    // The children of the failed attempt are removed so that the next build starts from an empty
    // root. The same is done before each later attempt.
    mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(BuildError(BrowserXml(attributes, R"(param="Number")")),
              "SampleBrowser : Sample path param must be a data.");
    mRoot.DeleteAllSmartChildren();
    mSamplesManager.reset();
    EXPECT_EQ(BuildError(BrowserXml(attributes, R"(param="Path")")),
              "SampleBrowser : sample root folder not defined.");
    // The manager is put back because the remaining checks are about attributes and children, and
    // a missing root would be reported as a different error.
    mSamplesManager = std::make_unique<TestSupport::FolderOnlySamplesManager>(Root());
    mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(BuildError(BrowserXml(R"(default-bank="S" default-sample="")", R"(param="Path")")),
              "Attribute (default-user-bank) required not defined");
    mRoot.DeleteAllSmartChildren();
    const std::string partial = BrowserXml(attributes, R"(param="Path")", false);
    // Cuts the closing tag off the browser without user children, adds one of the three and closes
    // the tag again. One out of three is the mixed state that must be refused.
    EXPECT_EQ(
        BuildError(
            partial.substr(0, partial.size() - std::string("</samplebrowser>").size()) +
            R"(<button title="SB_ImportFolder" x="0" y="380" w="20" h="20" bg-color="#FF404040"/>
                            </samplebrowser>)"),
        "SampleBrowser : To support user sample, define all children SB_UserBankList, "
        "SB_ImportFolder, SB_ImportSample. Define none of them to support only Factory "
        "samples");
}

// One row of the table below: the path to store and the kind, bank and name that the browser must
// derive from it.
struct CurrentCase
{
    const char* mRelative; // below the root, or an absolute path when it starts with "/"
    const char* mKind;
    const char* mBank;
    const char* mName;
};

TEST_F(SampleBrowserTest, TheCurrentSampleIsPlacedByItsPathBelowTheRoot)
{
    SampleBrowser& browser = Browser(R"(default-bank="Strings" default-sample=""
                                        default-user-bank="My Bank" bank-subfolder="S")");
    Folder("Factory/S/Strings");
    // The first two paths split into kind, bank and file stem, with the subfolder S counted as
    // part of the kind. The last two lie below neither kind, so the browser falls back to the
    // factory kind and the default bank and keeps just the stem: /elsewhere/Pads/Warm.aif gives
    // Strings, not Pads.
    const CurrentCase cases[] = {
        {"Factory/S/Strings/Cello.wav", "Factory/S", "Strings", "Cello"},
        {"User/S/Mine/Viola.wav", "User/S", "Mine", "Viola"},
        {"Other/Strings/Cello.wav", "Factory/S", "Strings", "Cello"},
        {"/elsewhere/Pads/Warm.aif", "Factory/S", "Strings", "Warm"},
    };
    for (const CurrentCase& row : cases)
    {
        const std::string path =
            row.mRelative[0] == '/' ? std::string(row.mRelative) : Root() + "/" + row.mRelative;
        SetPath(browser, path);
        EXPECT_EQ(browser.GetCurrentKind(), row.mKind) << row.mRelative;
        EXPECT_EQ(browser.GetCurrentBank(), row.mBank) << row.mRelative;
        EXPECT_EQ(browser.GetCurrentName(), row.mName) << row.mRelative;
    }
}

TEST_F(SampleBrowserTest, AnEmptyPathKeepsKindAndBankAndIsCalledEmpty)
{
    SampleBrowser& browser = Browser(R"(default-bank="Strings" default-sample=""
                                        default-user-bank="My Bank")");
    std::vector<std::string> names;
    TestSupport::SignalOf<void(const std::string&)>(browser, "FileNameChanged")
        ->connect([&names](const std::string& name) { names.push_back(name); });
    SetPath(browser, Root() + "/User/Mine/Viola.wav");
    // An empty path names no folder, so the kind and bank of the previous sample stay. Listeners
    // receive the word "Empty" as the name, not an empty string.
    SetPath(browser, "");
    EXPECT_EQ(browser.GetCurrentKind(), "User");
    EXPECT_EQ(browser.GetCurrentBank(), "Mine");
    EXPECT_EQ(names, (Strings{"Viola", "Empty"}));
}

TEST_F(SampleBrowserTest, PathsOverTheLimitAreRefusedWithThePopup)
{
    SampleBrowser& browser = Browser();
    // A path of exactly kMaxSamplePathBytes is still stored; one byte more is refused and leaves
    // the earlier value in place. The limit is therefore inclusive.
    const std::string fits(SampleBrowser::kMaxSamplePathBytes, 'a');
    browser.OnSampleChosen(fits, false);
    EXPECT_EQ(PathValue(), fits);
    TestSupport::LogCapture log;
    browser.OnSampleChosen(fits + "b", false);
    EXPECT_EQ(PathValue(), fits);
    EXPECT_TRUE(
        log.Contains("sample", LogLevel::Error,
                     "The selected sample path is too long to be loaded. (" + fits + "b)."));
    JuceKestavoLib::MessagePopup& popup = Popup();
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitle()->GetText(), "Loading failed");
    EXPECT_EQ(popup.GetMessage()->GetText(), "Failed to load sample: Sample path is too long.");
    // The popup has to be hidden here, otherwise the visibility check after LoadingFailed would
    // pass without the slot doing anything. That slot gives no reason, so its message is the
    // shorter one.
    Click(*popup.GetButtonSlot(0).mButton);
    EXPECT_FALSE(popup.isVisible());

    TestSupport::SlotOf<void()>(browser, "LoadingFailed")();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetMessage()->GetText(), "Failed to load sample.");
}

// The banks are A with a1 and a2, B with nothing, and C with c1. Down from c1 passes the end of
// the last bank and lands on a1; up from a1, the first row of the first bank, returns to c1. The
// LoadNext slot takes the same step as the down key.
TEST_F(SampleBrowserTest, SteppingWalksEveryBankWithSamplesAndGivesUpAfterARound)
{
    const std::string a1 = Wav("Factory/A/a1.wav");
    Wav("Factory/A/a2.wav");
    Folder("Factory/B");
    const std::string c1 = Wav("Factory/C/c1.wav");
    SampleBrowser& browser = Browser(R"(default-bank="A" default-sample=""
                                        default-user-bank="My Bank")");
    browser.OpenComponent();
    // Storing the path also moves the shown bank to C, and stepping starts from there. The
    // assertion stops the test early if that did not happen.
    SetPath(browser, c1);
    ASSERT_EQ(browser.GetShownBank(), "C");
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(PathValue(), a1) << "the last sample of the last bank: the first bank's first";
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(PathValue(), c1) << "back over the empty bank B";
    TestSupport::SlotOf<void()>(browser, "LoadNext")();
    EXPECT_EQ(PathValue(), a1);
}

// Neither bank holds a file, so a step must end once it has gone round the banks. A search that
// only stopped at a sample would not return from these calls.
TEST_F(SampleBrowserTest, SteppingGivesUpWhenNoBankHasSamples)
{
    Folder("Factory/B");
    Folder("Factory/D");
    SampleBrowser& browser = Browser(R"(default-bank="B" default-sample=""
                                        default-user-bank="My Bank")");
    browser.OpenComponent();
    TestSupport::SlotOf<void()>(browser, "LoadNext")();
    TestSupport::SlotOf<void()>(browser, "LoadPrevious")();
    EXPECT_EQ(PathValue(), "") << "nothing chosen";
    // Checks the raw bytes as well as the text, so that nothing at all was written to the
    // parameter.
    EXPECT_TRUE(mModel.Parameter(kBrowserPath).mData.empty());
}

TEST_F(SampleBrowserTest, LoadInSampleRootTakesABankAndASampleName)
{
    Folder("Factory/Pads");
    SampleBrowser& browser = Browser();
    auto load = TestSupport::SlotOf<void(const std::string&)>(browser, "LoadInSampleRoot");
    ASSERT_TRUE(load);
    std::vector<std::string> shown;
    TestSupport::SignalOf<void(int)>(browser, "SwitchedToFactoryBankList")
        ->connect([&browser, &shown](int) { shown.push_back(browser.GetShownBank()); });
    // The text is split at the slash into bank and sample, and just the sample part, Warm, is
    // stored. No such file exists in Pads, so the file need not be there.
    load("Pads/Warm");
    EXPECT_EQ(PathValue(), "Warm");
    // The stored name lies outside the root: the browser then shows the default bank again.
    EXPECT_EQ(browser.GetCurrentName(), "Warm");
    const std::string after = browser.GetShownBank();
    // Accepted text has exactly one slash and is valid UTF-8. These rows have no slash, two
    // slashes, no text, and the byte 0xFF (the slash ends the hex escape). Each must leave both
    // the shown bank and the stored path alone.
    for (const char* text : {"Other", "a/b/c", "", "Bad\xFF/x"})
    {
        load(text);
        EXPECT_EQ(browser.GetShownBank(), after) << text;
        EXPECT_EQ(PathValue(), "Warm") << text;
    }
    // Default is the default-sample attribute that Browser() sets, so this choice clears the
    // parameter instead of storing a name.
    load("Pads/Default");
    EXPECT_EQ(PathValue(), "") << "the default sample's name stores the empty path";
}

TEST_F(SampleBrowserTest, TheCloseChildHidesTheBrowserWhichKeepsItsShownBank)
{
    Folder("Factory/Strings");
    Folder("Factory/Pads");
    SampleBrowser& browser = Browser();
    browser.OpenComponent();
    EXPECT_TRUE(browser.isVisible());
    EXPECT_EQ(browser.GetShownBank(), "Strings");
    // Row 0 is Pads although Strings was created first, since Pads sorts before it.
    browser.GetFactoryBankList()->ChooseRow(0);
    EXPECT_EQ(browser.GetShownBank(), "Pads");
    Click(*mBuilder->Find("SB_Close"));
    EXPECT_FALSE(browser.isVisible());
    browser.OpenComponent();
    EXPECT_EQ(browser.GetShownBank(), "Pads");

    // A bank of the list that is not active changes the shown bank only.
    browser.GetUserBankList()->SetFolder(Root(), true, false, false);
    browser.GetUserBankList()->ChooseRow(0);
    EXPECT_EQ(browser.GetShownBank(), "My Bank");
    EXPECT_EQ(browser.GetShownKind(), "Factory");
}

TEST_F(SampleBrowserTest, ImportedFoldersAndFilesTakeTheFirstFreeName)
{
    // The source lies beside the sample root, not in it, so the import really copies from outside.
    // The process id in the name keeps test runs in parallel from sharing the folder.
    const std::string source = Folder("../import-src-" + std::to_string(getpid()) + "/Strings");
    WriteWav(std::filesystem::path(source) / "v.wav");
    std::ofstream(std::filesystem::path(source) / "notes.txt") << "x";
    // The name Strings is already taken, so the first import becomes Strings(1) and the second
    // Strings(2). The last one imported is also the bank shown, which makes it the target of the
    // AddSample call further down.
    Folder("User/Strings");
    SampleBrowser& browser = Browser();
    browser.AddFolder(source, true);
    browser.AddFolder(source, true);
    EXPECT_TRUE(std::filesystem::is_regular_file(mSamples.Path() / "User/Strings(1)/v.wav"));
    EXPECT_FALSE(std::filesystem::exists(mSamples.Path() / "User/Strings(1)/notes.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(mSamples.Path() / "User/Strings(2)"));
    EXPECT_EQ(browser.GetShownBank(), "Strings(2)");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(source) / "v.wav")) << "untouched";

    const std::string a = Wav("../import-src-" + std::to_string(getpid()) + "/a.wav");
    // With a.wav and a(1).wav taken in the target bank, the number counts up to the first free
    // name, a(2).wav, and the parameter receives the path of that copy, not of the source.
    Wav("User/Strings(2)/a.wav");
    Wav("User/Strings(2)/a(1).wav");
    browser.AddSample(a, true, true);
    EXPECT_TRUE(std::filesystem::exists(mSamples.Path() / "User/Strings(2)/a(2).wav"));
    EXPECT_EQ(PathValue(), (mSamples.Path() / "User/Strings(2)/a(2).wav").generic_string());
    // The source is outside the sample root, so the test removes it itself.
    std::filesystem::remove_all(std::filesystem::path(source).parent_path());
}

TEST_F(SampleBrowserTest, ImportsCopyRegularFilesOnlyAndNeverBlockOnAFifo)
{
    const std::string source = Folder("../fifo-" + std::to_string(getpid()) + "/Kit");
    const std::string fifo = source + "/pipe.wav";
    // Opening a FIFO for reading blocks until something opens it for writing, so copying it like a
    // file would hang the test. Its name ends in .wav, which means the extension check alone does
    // not keep it out.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteWav(std::filesystem::path(source) / "k.wav");
    SampleBrowser& browser = Browser();
    TestSupport::LogCapture log;
    browser.AddFolder(source, true);
    // One piece that cannot be copied does not stop the import: the regular file beside it still
    // arrives and the failure is logged.
    EXPECT_TRUE(std::filesystem::exists(mSamples.Path() / "User/Kit/k.wav"));
    EXPECT_FALSE(std::filesystem::exists(mSamples.Path() / "User/Kit/pipe.wav"));
    EXPECT_TRUE(log.Contains("sample", LogLevel::Error, "Cannot copy ")) << log.Dump();
    // Cleared so that the next check can be met only by the message of AddSample and not by one
    // left from AddFolder.
    log.Clear();
    browser.AddSample(fifo, true, true);
    EXPECT_TRUE(log.Contains("sample", LogLevel::Error, "Cannot copy file ")) << log.Dump();
    EXPECT_EQ(PathValue(), "") << "nothing selected";
    browser.AddFolder(std::string("bad\xFF"), true);
    EXPECT_TRUE(log.Contains("sample", LogLevel::Error, "not UTF-8")) << log.Dump();
    std::filesystem::remove_all(std::filesystem::path(source).parent_path());
}

TEST_F(SampleBrowserTest, ImportsIntoAFactoryBankGoToTheDefaultUserBankWithoutTheWriteFlag)
{
    Folder("Factory/Strings");
    const std::string other = Folder("../other-" + std::to_string(getpid()));
    // The upper-case extension shows that files are accepted whatever the case of their extension,
    // and that the copy keeps the name as written.
    WriteWav(std::filesystem::path(other) / "x.WAV");
    WriteWav(std::filesystem::path(other) / "y.wav");
    std::ofstream(std::filesystem::path(other) / "z.txt") << "z";
    WriteWav(std::filesystem::path(other) / "Kit" / "k.wav");
    SampleBrowser& browser = Browser();
    browser.OpenComponent();
    ASSERT_EQ(browser.GetShownKind(), "Factory");
    auto addSamples = TestSupport::SlotOf<void(const std::string&)>(browser, "AddSamples");
    // Paths are separated by semicolons. The shown bank is a factory one, so the files go to My
    // Bank, which becomes the shown bank even though no test folder of that name was made.
    addSamples(other + "/x.WAV;" + other + "/y.wav");
    EXPECT_EQ(browser.GetShownKind(), "User");
    EXPECT_EQ(browser.GetShownBank(), "My Bank");
    EXPECT_TRUE(std::filesystem::exists(mSamples.Path() / "User/My Bank/x.WAV"));
    EXPECT_EQ(PathValue(), "") << "two files: neither is selected";
    // A single file is selected after the import. My Bank already has y.wav from the call before,
    // hence y(1).wav.
    addSamples(other + "/y.wav");
    EXPECT_EQ(PathValue(), (mSamples.Path() / "User/My Bank/y(1).wav").generic_string());

    // The pieces are handled in order, and Kit being first matters: importing it makes User/Kit
    // the shown bank, so x.WAV lands there and not in My Bank. The text file is passed over.
    TestSupport::SlotOf<void(const std::string&)>(browser, "AddMultipleSamples")(
        other + "/Kit;" + other + "/z.txt;" + other + "/x.WAV");
    EXPECT_TRUE(std::filesystem::exists(mSamples.Path() / "User/Kit/k.wav"));
    EXPECT_TRUE(std::filesystem::exists(mSamples.Path() / "User/Kit/x.WAV"));
    EXPECT_EQ(PathValue(), (mSamples.Path() / "User/Kit/x.WAV").generic_string())
        << "the last piece is selected";
    EXPECT_FALSE(std::filesystem::exists(mSamples.Path() / "User/Kit/z.txt"));
    std::filesystem::remove_all(other);
}

TEST_F(SampleBrowserTest, DeletionsWaitForThePostedMessageAndStayBelowTheUserBanks)
{
    Folder("Factory/Strings");
    const std::string old = Wav("User/Old/o.wav");
    Wav("User/Keep/k.wav");
    SampleBrowser& browser = Browser();
    std::vector<std::string> removed;
    TestSupport::SignalOf<void(const std::string&)>(browser, "RemovedFolder")
        ->connect([&removed](const std::string& path) { removed.push_back("folder " + path); });
    TestSupport::SignalOf<void(const std::string&)>(browser, "RemovedSample")
        ->connect([&removed](const std::string& path) { removed.push_back("sample " + path); });
    browser.OpenComponent();
    // The factory list is active after opening, and DeleteBank acts on user banks only, so a user
    // bank of that name must survive.
    browser.DeleteBank("Old");
    EXPECT_TRUE(std::filesystem::exists(mSamples.Path() / "User/Old")) << "factory list active";

    // Makes Old the bank of the current sample too, so that deleting it also has to reset the
    // current bank and kind, not just the shown ones.
    SetPath(browser, old);
    browser.ViewFactoryBankList(false);
    browser.OnBankChosen("Old", false);
    ASSERT_EQ(browser.GetActiveBankList(), browser.GetUserBankList());
    const size_t rowsBefore = browser.GetUserBankList()->GetRows().size();
    TestSupport::LogCapture log;
    // A bank name must be one plain folder name. The others could lead out of the user folder or
    // to the folder itself: Old/.. resolves to User, and removing that would take Keep with it.
    // The log must show one refusal for each of the five.
    for (const char* bad : {"..", ".", "", "a/b", "Old/.."})
    {
        browser.DeleteBank(bad);
    }
    EXPECT_TRUE(std::filesystem::exists(mSamples.Path() / "User/Keep/k.wav"));
    EXPECT_EQ(log.Count("[DeleteBank] Refused outside the sample root"), 5u) << log.Dump();

    browser.DeleteBank("Old");
    EXPECT_FALSE(std::filesystem::exists(mSamples.Path() / "User/Old"));
    EXPECT_EQ(browser.GetShownBank(), "My Bank");
    EXPECT_EQ(browser.GetCurrentBank(), "Strings");
    EXPECT_EQ(browser.GetCurrentKind(), "Factory");
    // One signal is sent for the whole folder and none for o.wav inside it.
    EXPECT_EQ(removed, (Strings{"folder " + (mSamples.Path() / "User/Old").string()}));
    EXPECT_EQ(browser.GetUserBankList()->GetRows().size(), rowsBefore) << "not yet rebuilt";
    // The folder is gone at once, but its row disappears only when the posted message is handled.
    // WaitFor is needed here, since a direct check would still see the old count.
    ASSERT_TRUE(WaitFor([&browser, rowsBefore]
                        { return browser.GetUserBankList()->GetRows().size() == rowsBefore - 1; }));

    const std::string keep = (mSamples.Path() / "User/Keep/k.wav").string();
    const std::string outside = Folder("../outside-" + std::to_string(getpid())) + "/t.wav";
    WriteWav(outside);
    // The link sits inside a user bank but points outside it, which separates the path of the
    // entry from the path it resolves to.
    std::filesystem::create_symlink(outside, mSamples.Path() / "User/Keep/link.wav");
    // A file outside the user banks and a directory inside one are both refused: DeleteSample
    // removes single files or links below the user folder.
    browser.DeleteSample(outside);
    browser.DeleteSample(Folder("User/Keep/sub"));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(std::filesystem::exists(mSamples.Path() / "User/Keep/sub"));
    browser.DeleteSample((mSamples.Path() / "User/Keep/link.wav").string());
    EXPECT_TRUE(std::filesystem::exists(outside)) << "the link goes, never its target";
    EXPECT_FALSE(std::filesystem::is_symlink(mSamples.Path() / "User/Keep/link.wav"));
    browser.DeleteSample(keep);
    EXPECT_FALSE(std::filesystem::exists(keep));
    EXPECT_EQ(removed.back(), "sample " + keep);
    std::filesystem::remove_all(std::filesystem::path(outside).parent_path());
}
} // namespace
