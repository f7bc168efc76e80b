// The bank validation and its fixes over a real library: every preset file of a bank read and
// checked, the reports and the statuses, the repairs by kind on an issue's copy, and the fixes
// that store a preset without ever losing it (saved first, the old file and row deleted only
// after, nothing written over another preset or outside the presets root).
#include "LogCapture.h"
#include "Preset/SpellChecker.h"
#include "SoundDesignTestSupport.h"
#include "TempFolder.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <hunspell/hunspell.hxx>
#include <sstream>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
using JuceKestavoLib::PresetIssue;
using JuceKestavoLib::PresetIssueKind;
using JuceKestavoLib::PresetIssueList;

/** A preset of the "Strings" factory bank that every rule accepts. */
TestSupport::FixturePreset ValidBankPreset(const std::string& name,
                                           const std::string& bank = "Strings")
{
    // The shared baseline: the fixture's first test finds this preset without error or warning, so
    // a test that alters one field can put the resulting issue down to that field. The comment
    // starts with a capital and ends with a dot because kinds 0 and 1 look at exactly these.
    TestSupport::FixturePreset preset;
    preset.mName = name;
    preset.mBank = bank;
    preset.mFactory = true;
    preset.mType = "Strings";
    preset.mSubtype = "String Ensemble";
    preset.mDesigner = "Kestavo";
    preset.mCharacteristics = {{"Characteristics", {"Ensemble"}}};
    preset.mComment = "A warm ensemble of strings for slow chords.";
    return preset;
}

/** The validation's hook records the status each checked preset found, and can stop the run. */
class RecordingController : public Controller
{
public:
    using Controller::Controller;

    // Runs inside ValidatePack for a preset whose file could be read; a file that fails to read is
    // reported without reaching this hook, so its name is missing from mValidated.
    void OnPresetValidated(const PresetIssueList& /*errors*/, const PresetIssueList& /*warnings*/,
                           const PresetData& preset) override
    {
        mValidated.push_back(preset.id.name);
        // The status is copied at this moment, before the run replaces it. It therefore shows what
        // the run said last, for example the message about an unreadable file that came just
        // before this preset.
        mStatuses.push_back(GetStatus().mMessage);
        // The count runs over the controller's whole life, not per run, so the stop point is exact
        // for a fresh controller. Zero means no stop.
        if (mStopAfter != 0 && mValidated.size() == mStopAfter)
            RequestStop();
        if (mHoldUntilStop)
        {
            // Held in the middle of its run until a stop comes (the window's deletion).
            mHeld = true;
            // The wait ends when a stop is requested, so whoever sets mHoldUntilStop must also
            // stop the task or delete the controller.
            SoundDesignLibrary::SpinFor([this] { return IsStopRequested(); });
        }
    }

    // Both lists grow across runs and are not cleared: two runs over a bank with one readable
    // preset leave two entries. They have no lock, so the tests read them after a run on their own
    // thread, not during a background one.
    Texts mValidated;
    Texts mStatuses;
    std::size_t mStopAfter = 0;
    // Atomic because the test thread sets the hold and watches mHeld while the hook reads and sets
    // them on the task's thread.
    std::atomic<bool> mHoldUntilStop{false};
    std::atomic<bool> mHeld{false};
};

/** Every issue of a list as "kind: text", in order. */
Texts Describe(const PresetIssueList& list)
{
    // Flattens the lists into text so that one comparison covers kind, wording and number of
    // issues: an issue of kind 43 becomes "43: " and its text, and an additional issue makes the
    // comparison fail.
    Texts out;
    for (const auto& [kind, issues] : list.issues)
        for (const PresetIssue& issue : issues)
            out.push_back(std::to_string(kind) + ": " + issue.text);
    return out;
}

// Streamed into the failure messages, so a failed count or comparison shows both reports in full.
std::string Dump(const Controller& controller)
{
    std::string out = "errors:\n";
    for (const std::string& line : Describe(controller.GetErrors()))
        out += "  " + line + "\n";
    out += "warnings:\n";
    for (const std::string& line : Describe(controller.GetWarnings()))
        out += "  " + line + "\n";
    return out;
}

// Gives each test its own library on disk with catalogue rows, and a controller working on it. A
// test writes files or rows, calls Validate, then reads the reports, the status and the hook's
// records.
class ValidationTest : public ::testing::Test
{
protected:
    // Defaults to one valid preset, "Ensemble", in the bank "Strings". The spell checker is taken
    // away so that the wording of comments raises no warnings unless a test installs a checker
    // itself.
    explicit ValidationTest(
        std::vector<TestSupport::FixturePreset> presets = {ValidBankPreset("Ensemble")})
        : mLibrary(presets)
    {
        mController->SetSpellChecker(nullptr);
    }

    /** Chooses the bank and validates it here, as the task does. */
    void Validate(const std::string& bank)
    {
        // ValidatePack takes no argument and works on the selected bank, so the selection has to
        // come first. Called directly, it runs on the test's thread and the reports can be read as
        // soon as it returns.
        mController->SelectPack(bank);
        mController->ValidatePack();
    }

    /** A catalogue row whose file then holds `bytes` instead of a preset. */
    std::string AddBrokenRow(const std::string& name, const std::string& bytes,
                             const std::string& bank = "Strings")
    {
        // The row gets the identity of a well-formed preset, so the catalogue lists it in the bank
        // like any other; the bytes then go to the same relative place, and the trouble first
        // shows when validation reads the file.
        const std::string path =
            mLibrary.AddRow("Veltrane V2/Factory/" + bank + "/" + name,
                            TestSupport::PresetsRootBuilder::MakePreset(name, bank, true).id);
        mLibrary.mLibrary.WriteText("Veltrane V2/Factory/" + bank + "/" + name, bytes);
        return path;
    }

    /** Writes the presets and adds their catalogue rows; gives their paths. */
    std::vector<std::string> AddPresets(const std::vector<TestSupport::FixturePreset>& presets)
    {
        // The files are written first and each row is built from what is read back, so row and
        // file agree on the identity. WriteTable alone adds no row, which the test of the cut file
        // relies on.
        const std::vector<std::string> paths = mLibrary.mLibrary.WriteTable(presets);
        for (const std::string& path : paths)
        {
            PresetData preset;
            // Throws because ASSERT_* works only in functions returning void. The exception fails
            // the test at once instead of leaving it to run on with a missing row.
            if (!PresetData::ReadPresetFile(path, preset, 0))
                throw std::runtime_error("cannot read back " + path);
            mLibrary.mBrowser->AddOrUpdatePresetFromFile(preset.id, path, 0, true);
        }
        return paths;
    }

    // Takes a path below the instrument's folder: "Factory/Strings/Pad" gives the presets root,
    // then "Veltrane V2/Factory/Strings/Pad".
    fs::path Place(const std::string& relative) const
    {
        return mLibrary.mCatalogue.PresetsRoot() / "Veltrane V2" / relative;
    }

    /** The first issue of that kind in either report (validated beforehand). */
    PresetIssue IssueOf(PresetIssueKind kind) const
    {
        // Errors are searched before warnings, so callers need not know which report a kind
        // belongs to. The issue is returned as a copy: ApplyFixes can change it freely, and it
        // stays valid when FixPreset alters the lists.
        for (const PresetIssueList* list : {&mController->GetErrors(), &mController->GetWarnings()})
        {
            const auto found = list->issues.find(kind);
            if (found != list->issues.end() && !found->second.empty())
                return found->second.front();
        }
        throw std::runtime_error("no issue of kind " + std::to_string(kind) + "\n" +
                                 Dump(*mController));
    }

    // Must stay declared before the controller, which holds a pointer to this library's manager:
    // members are built in this order and destroyed in reverse, so the manager outlives the
    // controller.
    SoundDesignLibrary mLibrary;
    std::unique_ptr<RecordingController> mController =
        std::make_unique<RecordingController>(&mLibrary.mManager, Controller::kInstrumentId);
};

// Three runs on one controller: the valid bank, the bank with a broken row, and the bank with a
// further row outside the root. The hook's list holds 1, 2 and then 4 names after them.
TEST_F(ValidationTest, AValidBankEndsValidAndAnUnreadableFileIsReportedWhileTheRunGoesOn)
{
    Validate("Strings");
    EXPECT_TRUE(mController->GetErrors().Empty()) << Dump(*mController);
    EXPECT_TRUE(mController->GetWarnings().Empty()) << Dump(*mController);
    EXPECT_EQ(mController->GetStatus().mMessage, "Strings is valid !");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
    EXPECT_EQ(mController->GetProgress(), 1.0);

    // "Broken" comes before "Ensemble": its status shows while the next preset is checked.
    AddBrokenRow("Broken", "not a preset at all");
    Validate("Strings");
    const std::string place = "Veltrane V2/Factory/Strings/Broken";
    EXPECT_EQ(Describe(mController->GetErrors()), (Texts{"43: " + place})) << Dump(*mController);
    EXPECT_TRUE(mController->GetWarnings().Empty()) << Dump(*mController);
    // One "Ensemble" from each run; "Broken" is absent because the hook is not called for it.
    EXPECT_EQ(mController->mValidated, (Texts{"Ensemble", "Ensemble"}));
    EXPECT_EQ(mController->mStatuses.back(), "Can't read " + place);
    EXPECT_EQ(mController->GetStatus().mMessage, "Strings is not valid");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kWarning);
    EXPECT_EQ(mController->GetProgress(), 1.0);
    // A row outside the presets root (the bundle's factory bank) is read like any other.
    TestSupport::TempFolder bundle;
    const fs::path shipped = bundle.Path() / "Shipped";
    fs::copy_file(mLibrary.mPaths[0], shipped);
    PresetDataId identity =
        TestSupport::PresetsRootBuilder::MakePreset("Shipped", "Strings", true).id;
    PresetData content;
    ASSERT_TRUE(PresetData::ReadPresetFile(shipped, content, 0));
    identity = content.id;
    // The copied file still calls itself "Ensemble". The row gets a name of its own so that it
    // stands beside the original's row instead of updating it.
    identity.name = "Shipped";
    mLibrary.mBrowser->AddOrUpdatePresetFromFile(identity, shipped.generic_string(), 0, true);
    Validate("Strings");
    // Still one: the broken row is reported again, and the copy outside the root adds no
    // unreadable file.
    EXPECT_EQ(mController->GetErrors().Count(43), 1u) << Dump(*mController);
    EXPECT_EQ(mController->mValidated.size(), 4u) << "Ensemble, and the shipped copy";

    // The issue names the file where the catalogue keeps it.
    EXPECT_EQ(IssueOf(43).reportedPath,
              fs::weakly_canonical(Place("Factory/Strings/Broken")).generic_string());
}

// A background run gathers its results apart from the lists the tabs read. The lists change hands
// in FinishTask, so a tab sees either the whole old report or the whole new one.
TEST_F(ValidationTest, ABackgroundRunsListsReachTheTabsWholeAtItsEndOnTheMessageThread)
{
    // What the tabs show before: one issue of an earlier run.
    const PresetData earlier = TestSupport::PresetsRootBuilder::MakePreset("Old", "Strings", true);
    // Put straight into the shown list, so that "unchanged during the run" can be told apart from
    // "still empty".
    JuceKestavoLib::AssignPresetFilePath(Access::ShownErrors(*mController), 25, "earlier", earlier);
    AddBrokenRow("Broken", "not a preset at all");
    std::vector<std::string> log;
    RecordingObserver tab("tab", log);
    Texts seen;
    // Reads the lists at the very moment the tab is told. Were the observers told before the lists
    // were taken, this would catch the earlier report.
    tab.mWhenTold = [&] { seen = Describe(mController->GetErrors()); };
    mController->AddObserver(&tab);
    mController->SelectPack("Strings");
    // Drops whatever choosing the bank may have told the observer, so the log holds the run's
    // messages alone.
    log.clear();

    // Without a bar nothing takes the task's end: the message loop runs meanwhile (the task
    // reads the browser through it), and the tabs still read the earlier lists.
    mController->RunTask([this] { mController->ValidatePack(); }, true);
    // WaitFor keeps the message loop running. Blocking this thread instead would leave the task
    // waiting for its reads of the browser.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [this] { return mController->GetTaskState() == Controller::kFinished; }));
    // The task is finished but not yet taken, so the earlier issue is still shown and no observer
    // has been told.
    EXPECT_EQ(Describe(mController->GetErrors()), (Texts{"25: earlier"}));
    EXPECT_TRUE(log.empty());

    // The bar's tick: the lists are taken, then the tab is told, on the message thread.
    EXPECT_TRUE(mController->FinishTask());
    const Texts found = {"43: Veltrane V2/Factory/Strings/Broken"};
    EXPECT_EQ(log, (Texts{"tab finished 0"}));
    EXPECT_TRUE(tab.mOnMessageThread);
    EXPECT_EQ(seen, found);
    EXPECT_EQ(Describe(mController->GetErrors()), found);
    EXPECT_TRUE(mController->GetWarnings().Empty()) << Dump(*mController);

    // The window deleted while a run is in the middle of a preset: the run stops, and it goes
    // with its results; nobody is told.
    mController->mHoldUntilStop = true;
    mController->RunTask([this] { mController->ValidatePack(); }, true);
    // Waits until the hook is really holding, so that the deletion below falls in the middle of a
    // preset and not before or after the run.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([this] { return mController->mHeld.load(); }));
    log.clear();
    // Deleted here and not left to the fixture: the observer and its log are locals of this test
    // and would be gone by then. The deletion has to request the stop, since the hook holds until
    // one comes.
    mController.reset();
    EXPECT_TRUE(log.empty());
}

TEST_F(ValidationTest, AFileCutBeforeTheCatalogueMetItIsReportedWithItsBank)
{
    // A fresh bank: a whole preset and a cut copy, both new to the catalogue at its next scan,
    // which refuses the cut one (no row) and keeps it among the files it refused.
    const std::vector<std::string> whole =
        mLibrary.mLibrary.WriteTable({ValidBankPreset("Whole", "Fresh")});
    // Half of a real preset: the beginning is genuine, and the reading fails further on.
    const std::string bytes = ReadBytes(whole.front());
    const std::string cut = mLibrary.mLibrary.WriteText("Veltrane V2/Factory/Fresh/Cut",
                                                        bytes.substr(0, bytes.size() / 2));
    mLibrary.mBrowser->populateDatabase();
    // Makes sure the scan refused exactly the cut file. Its report must then come from the
    // catalogue's refused files, as there is no row to lead to it.
    ASSERT_EQ(mLibrary.mBrowser->GetRefusedFiles(Place("Factory/Fresh")).size(), 1u);

    Validate("Fresh");
    EXPECT_EQ(Describe(mController->GetErrors()), (Texts{"43: Veltrane V2/Factory/Fresh/Cut"}))
        << Dump(*mController);
    EXPECT_TRUE(mController->GetWarnings().Empty()) << Dump(*mController);
    EXPECT_EQ(mController->mValidated, (Texts{"Whole"}));
    EXPECT_EQ(mController->GetStatus().mMessage, "Fresh is not valid");
    std::error_code error;
    // Asks whether both paths lead to the same file, however they are spelled. With the error code
    // a missing file gives false instead of an exception.
    EXPECT_TRUE(fs::equivalent(fs::u8path(IssueOf(43).reportedPath), cut, error));
    EXPECT_EQ(ReadBytes(cut), bytes.substr(0, bytes.size() / 2)) << "only read";

    // Another bank knows nothing of it.
    Validate("Strings");
    // The refused files are looked up by bank folder, so the cut file of "Fresh" must not make
    // "Strings" invalid.
    EXPECT_TRUE(mController->GetErrors().Empty()) << Dump(*mController);
}

struct BadFileCase
{
    const char* mLabel;
    // Builds the bad content from a valid file's bytes, so a case can damage a real preset as well
    // as supply foreign text.
    std::function<std::string(const std::string& valid)> mBytes;
};

class BadFileTest : public ValidationTest, public ::testing::WithParamInterface<BadFileCase>
{
};

// Compares the kinds alone, each listed once: the result {"43"} means that no other kind was
// reported beside the unreadable file.
TEST_P(BadFileTest, GetsItsIssueAndTheRunGoesOn)
{
    const std::string valid = ReadBytes(mLibrary.mPaths[0]);
    AddBrokenRow("Broken", GetParam().mBytes(valid));
    Validate("Strings");
    Texts kinds;
    for (const auto& [kind, issues] : mController->GetErrors().issues)
        kinds.push_back(std::to_string(kind));
    EXPECT_EQ(kinds, (Texts{"43"})) << Dump(*mController);
    EXPECT_EQ(mController->mValidated, (Texts{"Ensemble"}));
    EXPECT_EQ(mController->GetStatus().mMessage, "Strings is not valid");
}

// "ForeignHead" swaps the first 32 characters for 32 others, so everything after them keeps its
// place. "SixteenMiB" keeps the valid preset whole and adds 16,777,216 blanks, so nothing but the
// blanks sets it apart from a good file.
const BadFileCase kBadFiles[] = {
    {"Empty", [](const std::string&) { return std::string(); }},
    {"Truncated", [](const std::string& valid) { return valid.substr(0, valid.size() / 2); }},
    {"ForeignHead", [](const std::string& valid)
     { return "22 serialization::archive 19 0 5" + valid.substr(32); }},
    {"NotAPreset", [](const std::string&) { return std::string("<xml>no preset</xml>\n"); }},
    {"SixteenMiB",
     [](const std::string& valid) { return valid + std::string(16u * 1024u * 1024u, ' '); }},
};

// The label becomes part of the test's name, and GoogleTest accepts only letters, digits and
// underscores there, without duplicates; a new case needs such a label too.
INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(ValidationTest, AClassVersionNewerThanTheReleasedOnesIsAnError)
{
    // The preset class version is the character after the archive's head.
    const std::string valid = ReadBytes(mLibrary.mPaths[0]);
    // Guards the edit below: the head is 32 characters long and ends in the version, so index 31
    // is the digit 7. If the format's head changed, the edit would hit something else.
    ASSERT_EQ(valid.substr(0, 32), "22 serialization::archive 10 0 7") << valid.substr(0, 40);
    std::string newer = valid;
    newer[31] = '8';
    AddBrokenRow("Newer", newer);
    Validate("Strings");
    EXPECT_EQ(Describe(mController->GetErrors()),
              (Texts{"37: Factory/Strings/Newer. This file will not be readbale into "
                     "released Quillet6 Calvenor3 version. You should convert the bank by calling "
                     "Export To Quillet6 Format from the menu and then revalidate your pack"}))
        << Dump(*mController);
    // The version 8 file is still read and passed to the hook; the error is added to its report
    // and does not replace the reading as kind 43 does.
    EXPECT_EQ(mController->mValidated.size(), 2u) << "both read, the version 7 file without issue";
}

TEST_F(ValidationTest, TheResultListIsValidatedAgainstItsOwnNameAsTheOnlyBank)
{
    // The results have to be filled first, because this choice validates the browser's result list
    // and not a bank's folder.
    mLibrary.FillResults();
    Validate(Controller::kFullResultList);
    // The expected bank is the list's own name, which the preset's bank, "Strings", does not
    // match.
    EXPECT_EQ(mController->GetErrors().Count(JuceKestavoLib::PresetIssueKinds::kPack), 1u)
        << Dump(*mController);
    EXPECT_EQ(mController->GetStatus().mMessage, "Full Result List is not valid");
}

TEST_F(ValidationTest, CancelStopsBetweenPresets)
{
    std::vector<TestSupport::FixturePreset> many;
    // Starting at 1000 gives every name four digits, so sorting by text and by number agree, from
    // "Ensemble 1000" to "Ensemble 1199".
    for (int i = 0; i < 200; ++i)
        many.push_back(ValidBankPreset("Ensemble " + std::to_string(1000 + i), "Large"));
    AddPresets(many);
    mController->mStopAfter = 5;
    mController->SelectPack("Large");
    // With false the task runs on this thread, so the results can be checked on the next line.
    mController->RunTask([this] { mController->ValidatePack(); }, false);
    // The fifth call of the hook requests the stop, and exactly five names show that it is noticed
    // before the sixth preset is checked.
    EXPECT_EQ(mController->mValidated.size(), 5u);
    EXPECT_EQ(mController->GetStatus().mMessage, "Validation cancelled");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kWarning);
    // A cancelled run also ends with full progress, as a completed one does.
    EXPECT_EQ(mController->GetProgress(), 1.0);
}

TEST_F(ValidationTest, TheCommentIsSpellCheckedOnlyWithASpellChecker)
{
    TestSupport::FixturePreset typo = ValidBankPreset("Typo");
    typo.mComment = "Warm strnigs.";
    AddPresets({typo});
    // The first run has no checker, so the misspelt comment passes; the second run over the same
    // files shows that the checker alone makes the difference.
    Validate("Strings");
    EXPECT_EQ(mController->GetWarnings().Count(JuceKestavoLib::PresetIssueKinds::kCommentSpelling),
              0u);

    TestSupport::TempFolder dictionary;
    const std::string aff = (dictionary.Path() / "tiny.aff").string();
    const std::string dic = (dictionary.Path() / "tiny.dic").string();
    // The temporary streams close at the end of their statements, so both files are completely
    // written before the checker loads them.
    std::ofstream(aff) << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n";
    // The first line is Hunspell's word count, which serves as a size hint. The words cover both
    // comments of the bank, including the capitals at their start, so "strnigs" is the one unknown
    // word and "strings" the near match to suggest.
    std::ofstream(dic) << "12\nwarm\nWarm\nstrings\nA\nensemble\nof\nfor\nslow\nchords\n";
    mController->SetSpellChecker(JuceKestavoLib::CreateSpellCheckerFromFiles(aff, dic, ""));
    // A checker that failed to load would be null and check nothing, and the comparison below
    // would then fail for a misleading reason.
    ASSERT_NE(mController->GetSpellChecker(), nullptr);
    Validate("Strings");
    EXPECT_EQ(mController->GetWarnings().Texts(JuceKestavoLib::PresetIssueKinds::kCommentSpelling),
              (Texts{"Typo: strnigs -> (strings)"}))
        << Dump(*mController);
}

// The repairs by kind, on the issue's copy alone.

struct FixCase
{
    const char* mLabel;
    // The repair to apply. ApplyFixes acts on the issue's kind alone, so a copy with several flaws
    // has just this one repaired.
    PresetIssueKind mKind;
    std::string mName;
    std::string mPack;
    std::string mComment;
    bool mFactory;
    /** What the copy and its current path hold afterwards, and the answer. */
    std::string mFixedName;
    std::string mFixedPack;
    std::string mFixedComment;
    // The path below "Veltrane V2/" after the repair. It follows the factory flag, bank and name,
    // so a change to any of these moves it.
    std::string mFixedPlace;
    // False does not mean unchanged: "soft pad (live)" becomes "Soft Pad (Live)" and the answer is
    // still false.
    bool mFixed;
};

// The edge cases show the rules. "Warm strings" with two trailing blanks loses them before the dot
// is added, and an empty comment becomes a lone dot. "_Old_Bank_" turns into "Old Bank", its outer
// underscores dropped rather than made blanks. A capital cannot be made from an empty text or a
// leading bracket, so these answer false. A kind without a repair leaves the copy alone and
// answers true.
const FixCase kFixes[] = {
    {"TitleCaseWithSmallWords", 5, "soft pad for the night", "Strings", "A pad.", true,
     "Soft Pad for the Night", "Strings", "A pad.", "Factory/Strings/Soft Pad for the Night", true},
    {"TitleCaseBracketFails", 5, "soft pad (live)", "Strings", "A pad.", true, "Soft Pad (Live)",
     "Strings", "A pad.", "Factory/Strings/Soft Pad (Live)", false},
    {"FinalDotAfterBlanks", 1, "Pad", "Strings", "Warm strings  ", true, "Pad", "Strings",
     "Warm strings.", "Factory/Strings/Pad", true},
    {"FinalDotOnEmpty", 1, "Pad", "Strings", "", true, "Pad", "Strings", ".", "Factory/Strings/Pad",
     true},
    {"CapitalOnEmptyFails", 0, "Pad", "Strings", "", true, "Pad", "Strings", "",
     "Factory/Strings/Pad", false},
    {"Capital", 0, "Pad", "Strings", "warm", true, "Pad", "Strings", "Warm", "Factory/Strings/Pad",
     true},
    {"CapitalOnBracketFails", 0, "Pad", "Strings", "(warm)", true, "Pad", "Strings", "(warm)",
     "Factory/Strings/Pad", false},
    {"OpeningBracket", 2, "Pad ( Live)", "Strings", "A pad.", true, "Pad (Live)", "Strings",
     "A pad.", "Factory/Strings/Pad (Live)", true},
    {"ClosingBracket", 3, "Pad (Live )", "Strings", "A pad.", true, "Pad (Live)", "Strings",
     "A pad.", "Factory/Strings/Pad (Live)", true},
    {"Underscore", 4, "Soft_Pad_2", "Strings", "A pad.", true, "Soft Pad 2", "Strings", "A pad.",
     "Factory/Strings/Soft Pad 2", true},
    {"PackUnderscore", 6, "Pad", "_Old_Bank_", "A pad.", true, "Pad", "Old Bank", "A pad.",
     "Factory/Old Bank/Pad", true},
    {"FactoryFlag", 8, "Pad", "Strings", "A pad.", false, "Pad", "Strings", "A pad.",
     "Factory/Strings/Pad", true},
    {"PartsOfAnotherInstrument", 14, "Pad", "Strings", "A pad.", true, "Pad", "Strings", "A pad.",
     "Factory/Strings/Pad", true},
    {"KindWithoutRepair", 30, "Pad", "Strings", "a pad", true, "Pad", "Strings", "a pad",
     "Factory/Strings/Pad", true},
};

class ApplyFixesTest : public ValidationTest, public ::testing::WithParamInterface<FixCase>
{
protected:
    // Both paths start out equal, below "Factory" or "User" according to the flag. A repair moves
    // displayPath to the new place and leaves reportedPath where the file was found, which
    // FixPreset needs in order to know the old file.
    PresetIssue MakeIssue(const FixCase& fix) const
    {
        PresetIssue issue;
        issue.kind = fix.mKind;
        issue.preset =
            TestSupport::PresetsRootBuilder::MakePreset(fix.mName, fix.mPack, fix.mFactory);
        issue.preset.id.comment = fix.mComment;
        issue.displayPath = "/root/Veltrane V2/" + std::string(fix.mFactory ? "Factory" : "User") +
                            "/" + fix.mPack + "/" + fix.mName;
        issue.reportedPath = issue.displayPath;
        return issue;
    }
};

TEST_P(ApplyFixesTest, ChangesTheCopyAndItsPath)
{
    const FixCase& fix = GetParam();
    PresetIssue issue = MakeIssue(fix);
    const PresetData before = issue.preset;
    EXPECT_EQ(mController->ApplyFixes(issue), fix.mFixed);
    EXPECT_EQ(issue.preset.id.name, fix.mFixedName);
    EXPECT_EQ(issue.preset.id.pack, fix.mFixedPack);
    EXPECT_EQ(issue.preset.id.comment, fix.mFixedComment);
    EXPECT_EQ(issue.displayPath, "/root/Veltrane V2/" + fix.mFixedPlace);
    EXPECT_EQ(issue.reportedPath, MakeIssue(fix).reportedPath) << "where the file was";
    // Reads as "if the kind is 8, the preset is now a factory one"; the other kinds pass whatever
    // their flag.
    EXPECT_TRUE(issue.preset.id.isFactory || fix.mKind != 8);
    EXPECT_EQ(issue.preset.parameters, before.parameters);

    // Without a name or a bank nothing changes, whatever the kind.
    for (const bool nameless : {true, false})
    {
        PresetIssue empty = MakeIssue(fix);
        (nameless ? empty.preset.id.name : empty.preset.id.pack).clear();
        // Copied after the name or bank has been cleared, so it is the state the refused repair
        // must leave as it is.
        const PresetIssue unchanged = empty;
        EXPECT_FALSE(mController->ApplyFixes(empty));
        EXPECT_EQ(empty.preset.id, unchanged.preset.id);
        EXPECT_EQ(empty.displayPath, unchanged.displayPath);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ApplyFixesTest, ::testing::ValuesIn(kFixes),
                         [](const auto& row) { return std::string(row.param.mLabel); });

// The repairs run one after another on the same copy, so each step starts from what the earlier
// ones left. The reference `preset` points into the issue and shows each change at once.
TEST_F(ValidationTest, RepairsOfTheParametersAndFlags)
{
    PresetIssue issue;
    issue.preset = TestSupport::PresetsRootBuilder::MakePreset("Pad", "Strings", true);
    PresetData& preset = issue.preset;
    preset.id.isFavorite = true;
    // One unknown value in a known category and one whole unknown category: kind 10 drops "Wobbly"
    // but keeps "Ensemble", and removes "Moods" with its entry.
    preset.id.characteristics = {{"Characteristics", {"Ensemble", "Wobbly"}}, {"Moods", {"Odd"}}};
    preset.parameters["HardwareMappingChanged"] = 1.0f;
    // The same key behind a slot prefix, which the repair of kind 16 must find too and not just
    // the bare name.
    preset.parameters["_Slot1_HardwareMappingChanged"] = 1.0f;
    preset.stringParameters["Some__STATE__RESERVED__Entry"] = "x";

    issue.kind = 9;
    EXPECT_TRUE(mController->ApplyFixes(issue));
    EXPECT_FALSE(preset.id.isFavorite);
    issue.kind = 10;
    EXPECT_TRUE(mController->ApplyFixes(issue));
    EXPECT_EQ(preset.id.characteristics,
              (std::map<std::string, std::vector<std::string>>{{"Characteristics", {"Ensemble"}}}));
    issue.kind = 15;
    EXPECT_TRUE(mController->ApplyFixes(issue));
    EXPECT_EQ(preset.stringParameters.count("Some__STATE__RESERVED__Entry"), 0u);
    issue.kind = 16;
    EXPECT_TRUE(mController->ApplyFixes(issue));
    EXPECT_EQ(preset.parameters.count("HardwareMappingChanged"), 0u);
    EXPECT_EQ(preset.parameters.count("_Slot1_HardwareMappingChanged"), 0u);
    // An ordinary parameter keeps its value, so the repair removes the matching keys and does not
    // clear the map.
    EXPECT_EQ(preset.parameters.at("Master Volume"), 0.75f);

    // The parts of the multi-instrument host: switched on when off.
    preset.id.instrumentId = 60;
    // Exactly 0.5 counts as off and is raised to 1.0, while 0.75 counts as on and keeps its value
    // instead of being rounded up.
    preset.parameters["Part1_OnOff"] = 0.5f;
    preset.parameters["Part2_OnOff"] = 0.75f;
    issue.kind = 14;
    EXPECT_TRUE(mController->ApplyFixes(issue));
    EXPECT_EQ(preset.parameters.at("Part1_OnOff"), 1.0f);
    EXPECT_EQ(preset.parameters.at("Part2_OnOff"), 0.75f);

    // The macro ranges: this library's manager has no plug-in to repair them.
    issue.kind = 12;
    EXPECT_FALSE(mController->ApplyFixes(issue));
}

// Storing a fix.

class FixPresetTest : public ValidationTest
{
protected:
    FixPresetTest()
        : ValidationTest({ValidBankPreset("Ensemble")})
    {
    }

    /** A preset of the bank with a lower-case name and comment (kinds 0 and 5). */
    std::string AddLowerCase(const std::string& name, const std::string& bank = "Strings")
    {
        // The lower-case comment gives the file an issue of kind 0 beside the one its name may
        // raise, so that fixing one issue can be seen to update the other. Returns the path of the
        // file.
        TestSupport::FixturePreset preset = ValidBankPreset(name, bank);
        preset.mComment = "a soft pad.";
        return AddPresets({preset}).front();
    }

    // Asks the catalogue, not the disk. The tests check the file separately, because a fix has to
    // move both.
    bool Stored(const PresetDataId& identity)
    {
        return mLibrary.mBrowser->PresetExists(identity, false);
    }

    TestSupport::LogCapture mCapture;
};

TEST_F(FixPresetTest, ARenamingFixMovesTheFileAndRowAndTheOtherIssuesFollow)
{
    const std::string old = AddLowerCase("soft pad");
    const std::string oldContent = ReadBytes(old);
    Validate("Strings");
    PresetIssue issue = IssueOf(5);
    // Taken before ApplyFixes, which renames the issue's copy in place; afterwards the old
    // identity could no longer be looked up.
    const PresetDataId oldIdentity = issue.preset.id;
    // Both issues must name the same file, or the later check that the second one follows the move
    // would prove nothing.
    ASSERT_EQ(IssueOf(0).reportedPath, issue.reportedPath) << Dump(*mController);
    EXPECT_TRUE(mController->ApplyFixes(issue));
    // Repair and storage are two steps: ApplyFixes changed the copy in memory, and this call
    // writes it to the new place and then removes the old file and row.
    EXPECT_TRUE(mController->FixPreset(issue, true));

    const fs::path moved = Place("Factory/Strings/Soft Pad");
    EXPECT_FALSE(fs::exists(old));
    ASSERT_TRUE(fs::exists(moved));
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(moved, written, 0));
    EXPECT_EQ(written.id.name, "Soft Pad");
    EXPECT_EQ(written.id.comment, "a soft pad.") << "only this issue's repair";
    EXPECT_FALSE(Stored(oldIdentity));
    EXPECT_TRUE(Stored(written.id));
    EXPECT_EQ(mController->GetErrors().Count(5) + mController->GetWarnings().Count(5), 0u);
    // Fetched again from the report. A copy taken before the fix would still carry the old path
    // and name, and storing it would look for a file that is gone.
    const PresetIssue other = IssueOf(0);
    EXPECT_EQ(other.reportedPath, moved.generic_string());
    EXPECT_EQ(other.displayPath, moved.generic_string());
    EXPECT_EQ(other.preset.id.name, "Soft Pad");
    EXPECT_EQ(mController->GetStatus().mMessage, "Fixed Soft Pad");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
    EXPECT_GE(mLibrary.mBrowser->GetPresetBrowserModel().FindResultRow(written.id, -1), 0)
        << "the browser shows the new row";

    // The other issue fixed in place: the same file replaced, nothing deleted.
    PresetIssue capital = IssueOf(0);
    EXPECT_TRUE(mController->ApplyFixes(capital));
    // The name stays the same, so the old and new places are one file. Deleting the "old" file
    // after the save would here destroy the preset just written.
    EXPECT_TRUE(mController->FixPreset(capital, true));
    ASSERT_TRUE(PresetData::ReadPresetFile(moved, written, 0));
    EXPECT_EQ(written.id.comment, "A soft pad.");
    EXPECT_TRUE(Stored(written.id));
    EXPECT_NE(ReadBytes(moved), oldContent);
}

TEST_F(FixPresetTest, ABankRenameRemovesTheEmptiedBankFolderOnly)
{
    const std::string old = AddLowerCase("Lone Pad", "Old_Bank");
    mController->SelectPack("Old_Bank");
    mController->ValidatePack();
    // Kind 6 turns "Old_Bank" into "Old Bank", so the preset changes folder while its name stays
    // the same.
    PresetIssue issue = IssueOf(6);
    EXPECT_TRUE(mController->ApplyFixes(issue));
    EXPECT_TRUE(mController->FixPreset(issue, true));
    // The bank folder goes because its last preset has moved out; "Factory" above it stays, as it
    // still holds other banks.
    EXPECT_FALSE(fs::exists(Place("Factory/Old_Bank")));
    EXPECT_TRUE(fs::exists(Place("Factory/Old Bank/Lone Pad")));
    EXPECT_TRUE(fs::is_directory(Place("Factory")));
}

TEST_F(FixPresetTest, ARenameOntoAnotherPresetIsRefusedBeforeAnythingIsWritten)
{
    const std::string old = AddLowerCase("soft pad");
    // Takes the very place the repair leads to: the title case of "soft pad" is "Soft Pad".
    const std::string other = AddPresets({ValidBankPreset("Soft Pad")}).front();
    const std::string oldContent = ReadBytes(old);
    const std::string otherContent = ReadBytes(other);
    Validate("Strings");
    PresetIssue issue = IssueOf(5);
    ASSERT_EQ(issue.preset.id.name, "soft pad");
    EXPECT_TRUE(mController->ApplyFixes(issue));
    EXPECT_FALSE(mController->FixPreset(issue, true));
    // Comparing whole contents shows more than a check that the files exist: neither preset was
    // overwritten, not even by an equally named one.
    EXPECT_EQ(ReadBytes(old), oldContent);
    EXPECT_EQ(ReadBytes(other), otherContent);
    EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to fix Soft Pad");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    // The log names the file that stood in the way, which the short status text does not tell the
    // user.
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error, other)) << mCapture.Dump();
    EXPECT_EQ(mController->GetWarnings().Count(5) + mController->GetErrors().Count(5), 1u)
        << "the issue stays";
}

TEST_F(FixPresetTest, NamesTheSaveRoadRefusesAGoneFileAndAPlaceOutsideTheRootChangeNothing)
{
    const std::string old = AddLowerCase("soft pad");
    const std::string oldContent = ReadBytes(old);
    Validate("Strings");
    const PresetIssue found = IssueOf(5);
    // None of these can be the name of a file in the bank's folder: the first is empty, the second
    // means the parent folder and the third leads into a subfolder.
    for (const std::string name : {"", "..", "Left/Right"})
    {
        // A fresh copy for each name, so one refused attempt has no influence on the next.
        PresetIssue issue = found;
        issue.preset.id.name = name;
        EXPECT_FALSE(mController->FixPreset(issue, true)) << name;
        EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to fix " + name);
        EXPECT_EQ(ReadBytes(old), oldContent) << name;
    }

    TestSupport::TempFolder outside;
    // A real, readable preset outside the presets root, so the refusal is due to its place and not
    // to a missing file.
    const fs::path foreign = outside.Path() / "soft pad";
    fs::copy_file(old, foreign);
    PresetIssue escaping = found;
    escaping.reportedPath = foreign.generic_string();
    EXPECT_TRUE(mController->ApplyFixes(escaping));
    EXPECT_FALSE(mController->FixPreset(escaping, true));
    // The source would be deleted after a successful move, so its survival matters as much as the
    // absence of a new file inside the root.
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_FALSE(fs::exists(Place("Factory/Strings/Soft Pad")));

    // Removed after the validation, as when something else deletes it meanwhile. The copy in
    // memory could still be written, but the fix must fail and not bring the preset back.
    fs::remove(old);
    PresetIssue gone = found;
    EXPECT_TRUE(mController->ApplyFixes(gone));
    EXPECT_FALSE(mController->FixPreset(gone, true));
    EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to fix Soft Pad");
    EXPECT_FALSE(fs::exists(Place("Factory/Strings/Soft Pad")));
}

TEST_F(FixPresetTest, FixAllStoresWhatItRepairedAndCountsThem)
{
    std::vector<TestSupport::FixturePreset> presets;
    for (const char* name : {"First Pad", "Second Pad", "Third Pad"})
    {
        presets.push_back(ValidBankPreset(name));
        // Lacks the final dot, which raises kind 1. The repair leaves the name alone, so the three
        // files are rewritten where they are.
        presets.back().mComment = "A pad";
    }
    const std::vector<std::string> paths = AddPresets(presets);
    Validate("Strings");
    // Returns a copy of the kind's issues, so FixPresets walks a list of its own while the fixed
    // ones disappear from the reports. The last return names the vector type because a lambda's
    // returns must all agree.
    const auto issuesOf = [this](PresetIssueKind kind)
    {
        for (const PresetIssueList* list : {&mController->GetErrors(), &mController->GetWarnings()})
            if (list->issues.count(kind) != 0)
                return list->issues.at(kind);
        return std::vector<PresetIssue>();
    };
    ASSERT_EQ(issuesOf(1).size(), 3u) << Dump(*mController);
    EXPECT_TRUE(mController->FixPresets(issuesOf(1)));
    EXPECT_EQ(mController->GetStatus().mMessage, "Fixed 3 Presets");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
    EXPECT_EQ(mController->GetTaskState(), Controller::kFinished);
    EXPECT_TRUE(issuesOf(1).empty());
    for (const std::string& path : paths)
    {
        PresetData written;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, written, 0));
        EXPECT_EQ(written.id.comment, "A pad.");
    }
    // Takes the finished task's end, as the bar's tick does, before the next run begins.
    mController->FinishTask();

    // A repair that reports a failure is not stored by "Fix All".
    const std::string live = AddPresets({ValidBankPreset("soft pad (live)")}).front();
    const std::string liveContent = ReadBytes(live);
    AddPresets({ValidBankPreset("soft pad")});
    Validate("Strings");
    ASSERT_EQ(issuesOf(5).size(), 2u) << Dump(*mController);
    EXPECT_FALSE(mController->FixPresets(issuesOf(5)));
    EXPECT_EQ(mController->GetStatus().mMessage, "Some Fixes failed");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kWarning);
    EXPECT_EQ(ReadBytes(live), liveContent);
    EXPECT_TRUE(fs::exists(Place("Factory/Strings/Soft Pad")));
    mController->FinishTask();

    // CANCEL while the message loop runs between two fixes.
    std::vector<TestSupport::FixturePreset> more = {ValidBankPreset("Fourth Pad"),
                                                    ValidBankPreset("Fifth Pad")};
    more[0].mComment = more[1].mComment = "A pad";
    const std::vector<std::string> morePaths = AddPresets(more);
    Validate("Strings");
    ASSERT_EQ(issuesOf(1).size(), 2u) << Dump(*mController);
    // The message is queued now and delivered when FixPresets lets the message loop run, which is
    // after its first fix. The stop is then seen before the second, which leaves one of the two
    // issues.
    juce::MessageManager::callAsync([this] { mController->RequestStop(); });
    EXPECT_FALSE(mController->FixPresets(issuesOf(1)));
    EXPECT_EQ(mController->GetStatus().mMessage, "Fixing cancelled");
    // Full progress after a cancel here too, as for a cancelled validation.
    EXPECT_EQ(mController->GetProgress(), 1.0);
    EXPECT_EQ(issuesOf(1).size(), 1u) << "the first fixed, the second not";
}
} // namespace
} // namespace Kestavo::SoundDesignTest
