// The console's preset commands over the socket against the controller's own catalogue: banks of
// real preset files in the presets root, loads by name and by step, completion, listing, import
// and export of bundles, saves and bank deletion, and names and paths from the client that must
// stay text and stay in their folders. Effects are read back from the preset manager, the
// catalogue and the files.

#include "ConsoleRoad.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "Preset/PresetBundle.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "PresetsRootBuilder.h"
#include "Resources.h"
#include "UserPresets/PlaylistController.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using Kestavo::TestSupport::FixturePreset;
using Kestavo::TestSupport::PresetsRootBuilder;

// Neither text ends in a newline. The first answers a name that fits no preset, the second a step
// of next or prev that has nothing to load.
constexpr const char* kNotFound = "Error: preset not found.";
constexpr const char* kLoadFailed = "Error: failed to load preset";

std::string LoadUsage(const std::string& command)
{
    return "Error: incorrect number of arguments in command '" + command + "'.\nusage: " + command +
           " preset [bank] [instrument]";
}

/** A playlist controller that records the files it is asked to import. */
class RecordingPlaylists : public JuceKestavoLib::PlaylistController
{
public:
    using PlaylistController::PlaylistController;

    // Nothing is imported: the path is noted even when the answer is a refusal, so a test can
    // check the calls and the reply of the console separately.
    bool ImportAndWait(const std::string& path) override
    {
        mImported.push_back(path);
        return mAnswer;
    }

    std::vector<std::string> mImported;
    bool mAnswer = true;
};

/** The banks every test starts with, written below the presets root and scanned. */
const std::vector<FixturePreset>& Library()
{
    // The order is part of the contract, since the tests use the positions in mPaths: 0 is Warm
    // Pad, 1 and 3 are the two presets called Shared Name, 5 is User One. The third field tells
    // factory presets from user presets. The last name is split in two literals because the "c" of
    // "code" is a hex digit and would otherwise be read as part of the escape before it.
    static const std::vector<FixturePreset> presets = {
        {"Warm Pad", "Alpha", true},
        {"Shared Name", "Alpha", true},
        {"Quote's %_ Name", "Alpha", true},
        {"Shared Name", "Beta", true},
        {"Bright Lead", "Beta", true, "Lead"},
        {"User One", "Mine", false},
        {"\xC3\x9Cn\xC3\xAF"
         "code",
         "Mine", false},
    };
    return presets;
}

class RemoteConsolePresetsTest : public RemoteConsoleRoadTest
{
protected:
    // Files are written and scanned before the console starts and the message thread is let go, so
    // the first command already finds the whole catalogue. Manager and browser are asserted here
    // once; the helpers below use them without a check.
    void SetUp() override
    {
        RemoteConsoleRoadTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(Manager(), nullptr);
        ASSERT_NE(Manager()->GetPresetBrowserController(), nullptr);
        mRoot = Manager()->GetPresetsRoot();
        // What an earlier run left in these banks would add to the counts and listings, so the
        // folders are emptied before the library is written.
        Forget();
        PresetsRootBuilder library(mRoot);
        mPaths = library.WriteTable(Library());
        // A preset of the multi-instrument host product in a user bank of its own.
        mMultiPath = library.Write(
            std::string(PresetsRootBuilder::kInstrumentFolder) + "/User/Multis/Multi Sound",
            PresetsRootBuilder::MakePreset("Multi Sound", "Multis", false, "Pad", "Anna", 60));
        // Writing files does not change the catalogue; this scan brings them in, and the assertion
        // after it shows that it found the banks.
        Browser().populateDatabase();
        ASSERT_TRUE(Browser().IsPackNameUsed("Alpha")) << mCapture.Dump();
        mDataFolder = Resources::GetInstance().GetUserDataFolder();
        ASSERT_FALSE(mDataFolder.empty());
        StartConsole();
        LetGo();
        mClient = std::make_unique<ConsoleTestClient>(SocketPath());
        ASSERT_TRUE(mClient->Connected());
    }

    void TearDown() override
    {
        mClient.reset();
        if (mController != nullptr && Manager() != nullptr)
        {
            Hold();
            mController->mPlaylists = nullptr;
            Forget();
            Browser().populateDatabase();
        }
        // remove_all does not mind a path that does not exist, so files which a test registered
        // but never got written need no check.
        for (const fs::path& file : mMadeFiles)
            fs::remove_all(file);
        RemoteConsoleRoadTest::TearDown();
    }

    /** The fixture's banks and the ones the tests make, files gone. */
    void Forget()
    {
        const fs::path instrument = mRoot / PresetsRootBuilder::kInstrumentFolder;
        for (const char* bank :
             {"Factory/Alpha", "Factory/Beta", "User/Alpha", "User/Beta", "User/Mine",
              "User/Multis", "User/My Bank", "User/Empty", "User/User"})
            fs::remove_all(instrument / bank);
    }

    // The cast gives null when the controller's manager is of another type; SetUp stops the test
    // in that case.
    JuceKestavoLib::PresetManagerBase* Manager() const
    {
        return dynamic_cast<JuceKestavoLib::PresetManagerBase*>(mController->GetPresetManager());
    }

    PresetBrowserController& Browser() const { return *Manager()->GetPresetBrowserController(); }

    std::string Ask(const std::string& body) { return RemoteConsoleRoadTest::Ask(*mClient, body); }

    // `read` has to return a value, so steps with nothing to report return 0. The value is copied
    // before the message thread runs on.
    template <class Read> auto Held(Read read)
    {
        Hold();
        auto value = read();
        LetGo();
        return value;
    }

    std::string CurrentName()
    {
        return Held([this] { return Manager()->GetCurrentPreset()->id.name; });
    }

    std::string CurrentPath()
    {
        return Held([this] { return Manager()->GetCurrentPresetFilePath(); });
    }

    // The whole catalogue is asked, whatever the bank; FilesOf narrows the question to one bank.
    bool PresetNamed(const std::string& name)
    {
        return Held([&] { return Browser().IsPresetNameUsed(name); });
    }

    /** How many catalogue files carry that preset name in that bank. */
    std::size_t FilesOf(const std::string& name, const std::string& bank)
    {
        // A count rather than a yes or no, so that a save or an import which made a second file is
        // noticed.
        return Held(
            [&]
            {
                std::vector<JuceKestavoLib::PresetFileMatch> matches;
                Browser().FindPresetFiles(matches, name, bank, 0);
                return matches.size();
            });
    }

    bool BankNamed(const std::string& name)
    {
        return Held([&] { return Browser().IsPackNameUsed(name); });
    }

    /** A file of the per-user data folder the test removes afterwards. */
    fs::path DataFile(const std::string& name)
    {
        // The path is only noted, not created. It can be registered before or after the command
        // that writes it, as long as that happens before TearDown.
        const fs::path path = fs::path(mDataFolder) / name;
        mMadeFiles.push_back(path);
        return path;
    }

    // Nothing is escaped, so the text itself must not contain a double quote.
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

    /** The display name with its version, and the table's name. */
    static std::string OwnInstrumentName() { return JuceKestavoLib::GetInstrumentName(12, true); }

    static std::string OwnTableName() { return JuceKestavoLib::GetInstrumentTableName(12); }

    // The order of the two paths counts in the comparison, so a caller that does not know the
    // catalogue's order has to try both.
    static std::string Ambiguous(const std::string& first, const std::string& second)
    {
        return "Error: ambiguous preset. Could be:\n" + first + "\n" + second;
    }

    /** The preset manager's current preset becomes `name` (a load on the loader's worker). */
    bool BecomesCurrent(const std::string& name)
    {
        // Each poll takes the message thread only for one read and lets it go again, so the load
        // can finish between two polls.
        return IPC::Testing::WaitUntil([&] { return CurrentName() == name; });
    }

    fs::path mRoot;
    // Paths of the written presets, at the same positions as the entries of Library().
    std::vector<std::string> mPaths;
    std::string mMultiPath;
    // Relative paths in the export, import and saveto commands are taken from this folder.
    std::string mDataFolder;
    std::vector<fs::path> mMadeFiles;
    std::unique_ptr<ConsoleTestClient> mClient;
};
} // namespace

TEST_F(RemoteConsolePresetsTest, LoadFindsTheOnePresetOfANameAndRefusesWhatIsNotOne)
{
    // An empty reply means success. The name is read directly afterwards, without waiting, so the
    // load has to be finished when the reply arrives.
    EXPECT_EQ(Ask("load \"Warm Pad\""), "");
    EXPECT_EQ(CurrentName(), "Warm Pad");
    EXPECT_EQ(CurrentPath(), mPaths[0]);

    // Both files, in the catalogue's order.
    const std::string ambiguous = Ask("load \"Shared Name\"");
    EXPECT_TRUE(ambiguous == Ambiguous(mPaths[1], mPaths[3]) ||
                ambiguous == Ambiguous(mPaths[3], mPaths[1]))
        << ambiguous;
    EXPECT_EQ(Ask("load \"Shared Name\" Beta"), "");
    EXPECT_EQ(CurrentPath(), mPaths[3]);
    // An empty bank stands for any bank and leaves both presets in the choice. The instrument may
    // be given by its display name or its table name. The comparison is with the reply caught
    // above, so the order of the two paths has to stay the same as well.
    EXPECT_EQ(Ask("load \"Shared Name\" \"\" " + Quoted(OwnInstrumentName())), ambiguous);
    EXPECT_EQ(Ask("load \"Shared Name\" \"\" " + Quoted(OwnTableName())), ambiguous);

    // The instrument is checked before the bank, the bank before the preset.
    EXPECT_EQ(Ask("load \"Warm Pad\" Nowhere Nope"), "Error: unknown instrument Nope");
    EXPECT_EQ(Ask("load \"Warm Pad\" Nowhere"), "Error: unknown bank Nowhere");
    EXPECT_EQ(Ask("load Missing"), kNotFound);
    EXPECT_EQ(Ask("load \"Warm Pad\" Beta"), kNotFound);

    // One to three arguments are accepted, so none and four are tried. The usage names the command
    // as typed, with the digit of the part.
    const std::vector<std::pair<std::string, std::string>> counts = {
        {"load", "load"}, {"load a b c d", "load"}, {"load1", "load1"}, {"load2 a b c d", "load2"}};
    for (const auto& [request, command] : counts)
        EXPECT_EQ(Ask(request), LoadUsage(command)) << request;
    EXPECT_EQ(CurrentPath(), mPaths[3]) << "a refused load changes nothing";
}

// The names contain characters with a meaning in SQL, and they have to be compared as plain text.
// As a pattern "%" would fit every preset and "Warm_Pad" would fit "Warm Pad", because an
// underscore stands for one character; both have to be not found. Bytes that are no UTF-8 come
// back in the error unchanged.
TEST_F(RemoteConsolePresetsTest, NamesFromTheClientAreOnlyText)
{
    struct Case
    {
        std::string request;
        std::string reply;
    };

    const std::vector<Case> cases = {
        {"load \"Quote's %_ Name\"", ""},
        {"load \"\xC3\x9Cn\xC3\xAF"
         "code\"",
         ""},
        {"load %", kNotFound},
        {"load \"Warm_Pad\"", kNotFound},
        {"load \"x' OR '1'='1\"", kNotFound},
        {"load \"Warm Pad\" \"Alpha' --\"", "Error: unknown bank Alpha' --"},
        {"load \"Warm Pad\" \"'; DROP TABLE Packs; --\"", "Error: unknown bank '; DROP TABLE "
                                                          "Packs; --"},
        {"load \"Warm Pad\" A%", "Error: unknown bank A%"},
        {"load \"Warm Pad\" \"\" \"Veltrane' OR 1=1\"",
         "Error: unknown instrument Veltrane' OR 1=1"},
        {"load \"Warm Pad\" \"\" \"\xFF\xFE\"", "Error: unknown instrument \xFF\xFE"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Ask(test.request), test.reply) << test.request;
    // Replies alone would not show a changed catalogue, so a bank and a preset are looked up once
    // more after all the requests.
    EXPECT_TRUE(BankNamed("Alpha")) << "the catalogue keeps its banks";
    EXPECT_TRUE(PresetNamed("Warm Pad"));
}

TEST_F(RemoteConsolePresetsTest, PartsTakeSinglePresetsAndAnEmptyName)
{
    // A browser of this product and of the multi-instrument host's presets.
    Held(
        [this]
        {
            Browser().mModel.mInstrumentKeys.push_back("60");
            Browser().populateDatabase();
            return 0;
        });
    // For a part an empty name is a valid request and is answered without an error.
    EXPECT_EQ(Ask("load1 \"\""), "");
    EXPECT_EQ(Ask("load2 \"\""), "");
    const std::string multi =
        "\"Multi Sound\" \"\" " + Quoted(JuceKestavoLib::GetInstrumentName(60, true));
    EXPECT_EQ(Ask("load1 " + multi), "Error: can't load an Calvenor preset in a part.");
    EXPECT_EQ(Ask("load2 " + multi), "Error: can't load an Calvenor preset in a part.");
    // The same preset that both parts refuse is accepted by the main slot. It becomes current on
    // the loader's worker, hence the wait.
    EXPECT_EQ(Ask("load " + multi), "");
    EXPECT_TRUE(BecomesCurrent("Multi Sound"));
}

// The arguments other than the one being completed act as filters, but only if they are known:
// bank Beta leaves two names, while the unknown bank Nowhere leaves all six. Seven presets give
// six names because Shared Name is offered once. For position 3 the preset has to exist in the
// bank given, so Warm Pad in Beta offers no instrument.
TEST_F(RemoteConsolePresetsTest, LoadCompletesEachArgumentWithinTheOthers)
{
    struct Case
    {
        std::string request;
        std::string reply;
    };

    const std::string own = OwnInstrumentName();
    const std::vector<Case> cases = {
        {"load Sh --complete 1", "Shared Name"},
        {"load s --complete 1", "Shared Name"},
        {"load \"\" Beta --complete 1", "Bright Lead\nShared Name"},
        {"load \"\" Nowhere --complete 1",
         "Bright Lead\nQuote's %_ Name\nShared Name\nUser One\nWarm Pad\n\xC3\x9Cn\xC3\xAF"
         "code"},
        {"load \"Shared Name\" \"\" --complete 2", "Alpha\nBeta"},
        {"load \"Warm Pad\" \"\" --complete 2", "Alpha"},
        {"load \"Nothing Such\" B --complete 2", "Beta"},
        {"load \"Warm Pad\" Alpha " + Quoted(own.substr(0, 3)) + " --complete 3", own},
        {"load \"Warm Pad\" Beta \"\" --complete 3", ""},
        {"load a b c --complete 4", ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Ask(test.request), test.reply) << test.request;
}

TEST_F(RemoteConsolePresetsTest, NextAndPrevWrapAroundTheResultsAndRefuseAnEmptyList)
{
    // Five rows of the catalogue's results, the last one current.
    const std::vector<std::string> names = Held(
        [this]
        {
            // The list is cut to five rows with the last one current, so the first "next" has to
            // wrap from row 4 to row 0. EXPECT is used because ASSERT needs a function that
            // returns void, and this lambda returns the names.
            Browser().RefreshResults(true, true);
            auto& rows = Browser().mModel.mResultRows;
            EXPECT_GE(rows.size(), 5u);
            rows.resize(5);
            Browser().mModel.mCurrentRow = 4;
            std::vector<std::string> shown;
            for (const auto& row : rows)
                shown.push_back(row.id.name);
            return shown;
        });
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(Ask("next"), "Loaded preset: " + names[0]);
    EXPECT_TRUE(BecomesCurrent(names[0]));
    EXPECT_EQ(Held([this] { return Browser().mModel.mCurrentRow; }), 0);
    // From row 0 the step back wraps the other way, to row 4; the next one goes to row 3 and shows
    // that arguments are ignored.
    EXPECT_EQ(Ask("prev"), "Loaded preset: " + names[4]);
    EXPECT_TRUE(BecomesCurrent(names[4]));
    EXPECT_EQ(Ask("prev ignored arguments"), "Loaded preset: " + names[3]);
    EXPECT_TRUE(BecomesCurrent(names[3]));

    // A search nothing matches: the results stay empty even listed again, and nothing loads.
    Held(
        [this]
        {
            // Clearing the rows is not enough, since a step with an empty list fills it from the
            // catalogue first. The search text keeps that new listing empty too, so the refusal
            // can be seen.
            Browser().mModel.mResultRows.clear();
            Browser().mModel.mCurrentRow = -1;
            Browser().mModel.mSearchText = "no preset has this name";
            return 0;
        });
    EXPECT_EQ(Ask("next"), kLoadFailed);
    EXPECT_EQ(Ask("prev"), kLoadFailed);
    EXPECT_EQ(CurrentName(), names[3]);
    Held(
        [this]
        {
            // The search text is taken back, so that it does not filter later listings of this
            // browser.
            Browser().mModel.mSearchText.clear();
            return 0;
        });
}

TEST_F(RemoteConsolePresetsTest, NextAndPrevStepThroughTheCatalogueInAFreshInstance)
{
    // The instance plays a preset of the catalogue (as its start or a host's state leaves it),
    // and no editor has listed the results: the browser's list is empty, the catalogue is not.
    const std::string start = "Warm Pad";
    // The preset reaches the controller as a state, past the browser, so the browser's list stays
    // empty. The file has to be read successfully before its content is handed over.
    ASSERT_TRUE(Held(
        [this]
        {
            PresetData preset;
            return PresetData::ReadPresetFile(mPaths[0], preset, 1) &&
                   mController->setStateFromPresetData(preset, false);
        }));
    ASSERT_TRUE(BecomesCurrent(start));
    // With rows already listed, the test would only repeat the one above; the empty list is its
    // starting condition.
    ASSERT_TRUE(Held([this] { return Browser().mModel.mResultRows.empty(); }));
    ASSERT_NE(Ask("list"), "");
    const std::string prefix = "Loaded preset: ";
    const std::string first = Ask("next");
    // rfind with position 0 looks only at the beginning, so this asks whether the reply starts
    // with the prefix.
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    const std::string name = first.substr(prefix.size());
    EXPECT_EQ(CurrentName(), name) << "the answer comes once the preset is loaded";

    // The steps follow the catalogue's order, as the browser lists it.
    const std::vector<std::string> order = Held(
        [this]
        {
            std::vector<std::string> shown;
            for (const auto& row : Browser().mModel.mResultRows)
                shown.push_back(row.id.name);
            return shown;
        });
    ASSERT_GE(order.size(), 5u);
    // A name that is not in the list gives the size of the list, which the assertion below catches
    // before it is used as an index.
    const auto startAt =
        static_cast<size_t>(std::find(order.begin(), order.end(), start) - order.begin());
    ASSERT_LT(startAt, order.size());
    // The remainder makes the last row be followed by the first: with six rows and the start at 5,
    // the expected row is 6 % 6 = 0.
    EXPECT_EQ(name, order[(startAt + 1) % order.size()]) << "the first step goes from the start";
    const auto at =
        static_cast<size_t>(std::find(order.begin(), order.end(), name) - order.begin());
    ASSERT_LT(at, order.size());
    // Steps sent one right after the other each go from the preset the one before loaded.
    const std::string after = order[(at + 1) % order.size()];
    const std::string further = order[(at + 2) % order.size()];
    // Two steps forward and two back are sent without waiting and have to end at the preset they
    // started from. A step that began before the previous load had finished would go from the
    // wrong row.
    EXPECT_EQ(Ask("next"), prefix + after);
    EXPECT_EQ(Ask("next"), prefix + further);
    EXPECT_EQ(CurrentName(), further);
    EXPECT_EQ(Ask("prev"), prefix + after);
    EXPECT_EQ(Ask("prev"), prefix + name);
    EXPECT_EQ(CurrentName(), name);
}

TEST_F(RemoteConsolePresetsTest, CurrentPresetLoadingStateAndTransitions)
{
    ASSERT_EQ(Ask("load \"Bright Lead\""), "");
    EXPECT_EQ(Ask("get_preset"), "Bright Lead\nBeta");
    // What part 1 holds is not fixed by this test, so the expected text is taken from the
    // manager's own entries, and is empty when there are none.
    EXPECT_EQ(Ask("get_preset1"),
              Held(
                  [this]
                  {
                      const auto parts = Manager()->GetPartEntries();
                      return parts.empty() ? std::string() : parts[0].name + "\n" + parts[0].pack;
                  }));
    EXPECT_EQ(Ask("get_preset2"), "");
    // An empty pair of quotes counts as an argument too and is refused like the others.
    for (const char* command : {"get_preset x", "get_preset1 a b", "get_preset2 \"\""})
        EXPECT_EQ(Ask(command), "Error: You don't need to provide arguments to this command.\n");

    EXPECT_EQ(Ask("is_loading_preset"), "false");
    // The loading state is set by hand, because a real load could end before the question arrives.
    // It has to be taken back, as the flag would otherwise stay on.
    Held(
        [this]
        {
            Manager()->SetPresetLoading(true, 0);
            return 0;
        });
    ASSERT_TRUE(Held([this] { return Manager()->IsLoadingPreset(); }));
    EXPECT_EQ(Ask("is_loading_preset"), "true");
    Held(
        [this]
        {
            Manager()->SetPresetLoading(false, 0);
            return 0;
        });
    EXPECT_EQ(Ask("is_loading_preset"), "false");

    // The controller may have no such manager. The replies are then still checked, and only the
    // questions to the manager are left out.
    PlugInsManager* processors = Held([this] { return mController->GetPlugInsManager(); });
    EXPECT_EQ(Ask("smooth_preset_transition on"), "Successfully enabled smooth preset transition");
    if (processors != nullptr)
    {
        // No engine cache in this description: automatic, without waiting.
        EXPECT_EQ(Held([&] { return processors->GetTransitionKind(); }), 3u);
        EXPECT_FALSE(Held([&] { return processors->IsSmoothTransition(); }));
    }
    EXPECT_EQ(Ask("smooth_preset_transition off"),
              "Successfully disabled smooth preset transition");
    if (processors != nullptr)
    {
        EXPECT_EQ(Held([&] { return processors->GetTransitionKind(); }), 0u);
    }
    // The word has to be lower case, and a missing one gets the same reply as a wrong one.
    for (const char* command : {"smooth_preset_transition ON", "smooth_preset_transition"})
        EXPECT_EQ(Ask(command), "Error: invalid parameter, please use 'on' or 'off'");
}

TEST_F(RemoteConsolePresetsTest, ListsCarryThreeQuotedFieldsAndFilter)
{
    const std::string own = Quoted(OwnInstrumentName());
    // One line of the listing: name, bank and instrument, each in quotes, with a newline at the
    // end of every line, the last included.
    const auto line = [&](const std::string& name, const std::string& bank)
    { return Quoted(name) + " " + Quoted(bank) + " " + own + "\n"; };

    // "list user" gives the same text as "list" with no argument, factory presets included.
    // list_presets, in contrast, takes "user" as a filter, as the checks further down show.
    const std::string all = Ask("list user");
    // The lines are searched for rather than compared as a whole, since the catalogue may hold
    // presets other than those of the fixture.
    for (const FixturePreset& preset : Library())
        EXPECT_NE(all.find(line(preset.mName, preset.mBank)), std::string::npos) << preset.mName;
    EXPECT_EQ(Ask("list"), all);
    EXPECT_EQ(Ask("list_presets all"), all);

    const std::string factory = Ask("list factory_only");
    EXPECT_NE(factory.find(line("Warm Pad", "Alpha")), std::string::npos);
    EXPECT_EQ(factory.find(line("User One", "Mine")), std::string::npos);

    const std::string user = Ask("list_presets user");
    EXPECT_NE(user.find(line("User One", "Mine")), std::string::npos);
    EXPECT_EQ(user.find(line("Warm Pad", "Alpha")), std::string::npos);

    // Limited to one bank the content is known completely, so text and order can be compared
    // exactly: the lines are sorted by preset name.
    EXPECT_EQ(Ask("list_presets factory Alpha"), line("Quote's %_ Name", "Alpha") +
                                                     line("Shared Name", "Alpha") +
                                                     line("Warm Pad", "Alpha"));
    EXPECT_EQ(Ask("list_presets all Beta " + Quoted(OwnTableName())),
              line("Bright Lead", "Beta") + line("Shared Name", "Beta"));
    // An unknown instrument is answered with an error, an unknown bank with an empty list.
    EXPECT_EQ(Ask("list_presets all \"\" Nope"), "Could not find instrument Nope");
    EXPECT_EQ(Ask("list_presets all \"Alpha' OR 1=1 --\""), "");
}

TEST_F(RemoteConsolePresetsTest, ExportWritesTheBankIntoTheDataFolderAndImportBringsItBack)
{
    // The file is registered before the export runs, so it is removed even if an assertion ends
    // the test early.
    const fs::path bundle = DataFile("console out.bundle");
    EXPECT_EQ(Ask("export Mine \"console out.bundle\""), "Export ok !");
    ASSERT_TRUE(fs::is_regular_file(bundle));
    EXPECT_NE(mCapture.Dump().find("Exporting bank Mine with 2 presets to -> " + bundle.string()),
              std::string::npos)
        << mCapture.Dump();

    // The bank has to be gone before the import, or its presence afterwards would prove nothing.
    // The second import then finds the presets already there and has to succeed too.
    EXPECT_EQ(Ask("deletebank Mine"), "Deleted bank Mine");
    EXPECT_FALSE(PresetNamed("User One"));
    EXPECT_EQ(Ask("import " + Quoted(bundle.string())), "");
    EXPECT_TRUE(BankNamed("Mine"));
    EXPECT_TRUE(PresetNamed("User One"));
    EXPECT_EQ(Ask("import \"console out.bundle\""), "") << "a relative path is in the data folder";

    // An empty bank still goes to the export, which reports its result.
    const std::string empty = Ask("export Empty \"console empty.bundle\"");
    DataFile("console empty.bundle");
    EXPECT_TRUE(empty == "Export ok !" ||
                empty.rfind("Error : Something went wrong during the export of bank Empty : ", 0) ==
                    0)
        << empty;

    for (const char* command : {"export", "export Mine", "export a b c"})
        EXPECT_EQ(Ask(command), "Error: incorrect number of arguments in command 'export'.\n"
                                "usage:\nexport bank_name path_to_file :")
            << command;
}

TEST_F(RemoteConsolePresetsTest, NoUserBankOfTheConsoleTakesAFactoryBanksName)
{
    // A bundle whose user preset names the factory bank, in any letter case.
    for (const char* bank : {"Factory", "fACTORY"})
    {
        // The bundle is made directly with Export, because the preset has to carry a bank name
        // that belongs to the factory side while being a user preset.
        std::vector<PresetData> presets = {
            PresetsRootBuilder::MakePreset(std::string("Sneaky ") + bank, bank, false)};
        const fs::path bundle = DataFile(std::string("sneaky ") + bank + ".bundle");
        ASSERT_TRUE(JuceKestavoLib::Export(bundle, presets, nullptr).success);
        // An import with a reserved bank name is not refused. Its presets move to the bank User,
        // so the reply is empty and exactly one file turns up there.
        EXPECT_EQ(Ask("import " + Quoted(bundle.string())), "");
        EXPECT_EQ(FilesOf(std::string("Sneaky ") + bank, "User"), 1u)
            << "the import goes into the default user bank";
        EXPECT_FALSE(fs::exists(mRoot / PresetsRootBuilder::kInstrumentFolder / "User" / bank));
    }
    EXPECT_NE(mCapture.Dump().find("Factory is a reserved bank name, the presets go to the bank "
                                   "User"),
              std::string::npos)
        << mCapture.Dump();

    // A preset has to be loaded for saveas to have something to save. Unlike the import, saveas
    // refuses the reserved name, in lower case too, instead of choosing another bank.
    ASSERT_EQ(Ask("load \"Warm Pad\""), "");
    EXPECT_EQ(Ask("saveas factory \"Sneaky Save\""), "Error: factory is a reserved bank name");
    EXPECT_FALSE(fs::exists(mRoot / PresetsRootBuilder::kInstrumentFolder / "User" / "factory"));
    EXPECT_FALSE(PresetNamed("Sneaky Save"));
}

TEST_F(RemoteConsolePresetsTest, ExportAndSaveToRefuseFoldersThatAreNotThere)
{
    TempFolder outside;
    // The folder is missing, not only the file. The command must not create it either, which is
    // why the parent path is checked after the reply.
    const fs::path missing = outside.Path() / "no such folder" / "out.bundle";
    const std::string reply = Ask("export Alpha " + Quoted(missing.string()));
    EXPECT_EQ(reply, "Error: the folder of " + missing.string() + " does not exist");
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    const fs::path missingPreset = outside.Path() / "no such folder" / "Saved";
    EXPECT_EQ(Ask("saveto " + Quoted(missingPreset.string())),
              "Error: the folder of " + missingPreset.string() + " does not exist");
    EXPECT_FALSE(fs::exists(missingPreset.parent_path()));

    // Out of the data folder through "..": refused before anything is written.
    EXPECT_EQ(Ask("saveto \"../../escaped preset\""),
              "Error: the path ../../escaped preset leads out of the user data folder");
    EXPECT_EQ(Ask("export Alpha \"../escaped.bundle\""),
              "Error: the path ../escaped.bundle leads out of the user data folder");
    EXPECT_FALSE(fs::exists(fs::path(mDataFolder) / "../escaped.bundle"));
}

TEST_F(RemoteConsolePresetsTest, ImportChoosesByExtensionAndRefusesWhatIsNoBundle)
{
    TempFolder files;
    // The listing before the refused imports is compared with the one after them, which covers the
    // whole catalogue without naming a preset.
    const std::string before = Ask("list");

    struct Case
    {
        std::string path;
        std::string reply;
    };

    const std::string junk = files.Write("junk.bundle", "not a zip at all");
    // The length 8 is given because the text contains zero bytes. These are only the first bytes
    // of a zip entry's header, so the file looks like a zip at its start and then ends.
    const std::string truncated = files.Write("cut.bundle", std::string("PK\x03\x04\x14\0\0\0", 8));
    const std::string syx = files.Write("sounds.SYX", "\xF0\x7E\xF7");
    // A zip whose entry climbs out of any folder it is written to.
    const std::string hostile = files.File("hostile.bundle");
    {
        // The builder takes over the stream passed to addEntry and deletes it; 12 is the length of
        // the text "not a preset". The block ends the output stream, which flushes and closes the
        // file before the console opens it.
        juce::ZipFile::Builder builder;
        builder.addEntry(new juce::MemoryInputStream("not a preset", 12, true), 9,
                         "../../Escaped Entry", juce::Time());
        juce::FileOutputStream out{juce::File(hostile)};
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(builder.writeToStream(out, nullptr));
    }
    // Writing a file inside it makes "folder.bundle" a directory, so the extension fits while
    // there is no file to read.
    const std::string folder =
        fs::path(files.Write("folder.bundle/inside", "x")).parent_path().string();
    // The extension alone chooses the way, in any letter case: SYX, syx and Syx all get the Sysex
    // reply. A missing file is answered like one that cannot be read.
    const std::vector<Case> cases = {
        {junk, "Error: An error occured while importing " + junk},
        {truncated, "Error: An error occured while importing " + truncated},
        {hostile, "Error: An error occured while importing " + hostile},
        {files.File("missing.bundle"),
         "Error: An error occured while importing " + files.File("missing.bundle")},
        {folder, "Error: An error occured while importing " + folder},
        {syx, "Error: The Sysex file could not be converted."},
        {files.File("missing.syx"), "Error: The Sysex file could not be converted."},
        {files.File("other.Syx"), "Error: The Sysex file could not be converted."},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Ask("import " + Quoted(test.path)), test.reply) << test.path;
    EXPECT_EQ(Ask("list"), before) << "nothing of a refused import reaches the catalogue";
    // The search begins two levels above the presets root, because the entry's name climbs two
    // folders and could land outside the root.
    for (const auto& entry : fs::recursive_directory_iterator(mRoot.parent_path().parent_path()))
        EXPECT_NE(entry.path().filename(), "Escaped Entry") << entry.path();

    const std::string noDot = Ask("import /tmp/nodot");
    EXPECT_EQ(noDot.rfind("Error: basic_string::substr", 0), 0u) << noDot;
    for (const char* command : {"import", "import a b"})
        EXPECT_EQ(Ask(command), "Error: incorrect number of arguments in command 'import'.\n"
                                "usage:\nimport path_to_file :");

    // Playlists go to the playlist controller: the browser's refuses them for now, a stand-in
    // takes them.
    const std::string playlist = files.Write("Live Set.kplst", "PK");
    EXPECT_EQ(Ask("import " + Quoted(playlist)), "Error: Couldn't import playlist");
    auto* recording = Held(
        [this]
        {
            auto* playlists = new RecordingPlaylists(Browser().mModel, Manager(), &Browser(), true);
            mController->mPlaylists = playlists;
            return playlists;
        });
    // Ownership stays with the test, and the controller only gets a pointer. That pointer is
    // cleared at the end of the test, before the object is destroyed.
    std::unique_ptr<RecordingPlaylists> owned(recording);
    EXPECT_EQ(Ask("import " + Quoted(playlist)), "");
    recording->mAnswer = false;
    EXPECT_EQ(Ask("import " + Quoted(playlist)), "Error: Couldn't import playlist");
    // The same path twice: the refused import reached the controller as well, so the error came
    // from its answer.
    EXPECT_EQ(recording->mImported, (std::vector<std::string>{playlist, playlist}));
    Held(
        [this]
        {
            mController->mPlaylists = nullptr;
            return 0;
        });
}

TEST_F(RemoteConsolePresetsTest, SavesWriteTheCurrentPresetWhereAsked)
{
    // A factory preset is not saved over: the reply says so, as the toolbar opens its dialog.
    ASSERT_EQ(Ask("load \"Warm Pad\""), "");
    EXPECT_EQ(Ask("save"), "Error: the current preset can't be saved over (a factory preset, or "
                           "one without a name or bank): use saveas bank name");
    EXPECT_EQ(Ask("saveas \"My Bank\" \"My Sound\""), "saved");
    EXPECT_EQ(FilesOf("My Sound", "My Bank"), 1u);
    // A user preset is saved over its own file, without an editor.
    ASSERT_EQ(Ask("load \"User One\" Mine"), "");
    ASSERT_TRUE(BecomesCurrent("User One"));
    EXPECT_EQ(Ask("save"), "");
    PresetData saved;
    // Position 5 is the file of User One. The result is read from that file and not from the
    // manager, and the count below shows that no second file was made next to it.
    ASSERT_TRUE(PresetData::ReadPresetFile(mPaths[5], saved, 2));
    EXPECT_EQ(saved.id.name, "User One");
    EXPECT_GT(saved.id.saveTime, 0u) << "written by the save";
    EXPECT_EQ(FilesOf("User One", "Mine"), 1u);
    // Names that would be paths: the save's own checks refuse them, keep every file below the
    // presets root, and the reply says that nothing was saved.
    EXPECT_EQ(Ask("saveas \"../../Out\" \"x/../../Escaped\" ignored"),
              "Error: the preset could not be saved as x/../../Escaped in ../../Out");
    const fs::path top = mRoot.parent_path().parent_path();
    for (const auto& entry : fs::recursive_directory_iterator(top))
    {
        const std::string name = entry.path().filename().string();
        if (name == "Out" || name == "Escaped")
        {
            // The slash after the root matters: without it a neighbouring folder whose name merely
            // begins like the root would count as being inside.
            EXPECT_EQ(entry.path().string().rfind(mRoot.string() + "/", 0), 0u) << entry.path();
        }
    }
    EXPECT_EQ(Ask("saveas \"My Bank\""), "Error: incorrect number of arguments in command "
                                         "'saveas'.\nusage: saveas bank name");

    // An empty path is treated like a missing one.
    for (const char* command : {"saveto", "saveto \"\""})
        EXPECT_EQ(Ask(command), "Error: missing argument for command 'saveto'.\nusage: saveto "
                                "filepath");

    ASSERT_EQ(Ask("load \"Warm Pad\""), "");
    TempFolder out;
    // The file name does not become the preset's name: the file Copy still contains "Warm Pad".
    // Saving to a path also leaves the current preset and its file as they were, so a later save
    // does not go to the copy.
    const fs::path target = out.Path() / "Copy";
    EXPECT_EQ(Ask("saveto " + Quoted(target.string())), "");
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(target, written, 2));
    EXPECT_EQ(written.id.name, "Warm Pad");
    EXPECT_EQ(CurrentName(), "Warm Pad");
    EXPECT_EQ(CurrentPath(), mPaths[0]) << "the current preset keeps its own file";

    const fs::path relative = DataFile("console saved preset");
    EXPECT_EQ(Ask("saveto \"console saved preset\""), "");
    EXPECT_TRUE(fs::is_regular_file(relative));
}

TEST_F(RemoteConsolePresetsTest, DeleteBankTakesOnlyUserBanks)
{
    // A factory bank, an unknown bank and a path that would lead to an existing bank all get the
    // same refusal, so the name has to be that of a user bank itself.
    EXPECT_EQ(Ask("deletebank Factory"), "Error: bank Factory was not deleted.");
    EXPECT_EQ(Ask("deletebank Nowhere"), "Error: bank Nowhere was not deleted.");
    EXPECT_EQ(Ask("deletebank \"../Mine\""), "Error: bank ../Mine was not deleted.");
    for (const char* command : {"deletebank", "deletebank Mine Multis"})
        EXPECT_EQ(Ask(command), "Error: incorrect number of arguments in command 'deletebank'.\n");
    // All refusals come before this check, so it also shows that the request with two banks
    // deleted neither the first of them nor anything called Mine by another way.
    EXPECT_TRUE(BankNamed("Mine"));
    EXPECT_EQ(Ask("deletebank Mine"), "Deleted bank Mine");
    EXPECT_FALSE(BankNamed("Mine"));
    // The bank has to vanish from the disk as well as from the catalogue, or the next scan would
    // bring it back. Position 5 was in Mine; position 0 is a factory preset and has to remain.
    EXPECT_FALSE(fs::exists(mPaths[5]));
    EXPECT_TRUE(fs::exists(mPaths[0]));
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
