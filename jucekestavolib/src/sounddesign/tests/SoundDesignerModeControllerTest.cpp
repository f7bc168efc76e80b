// The sound-design controller over a real library: the choice of presets (banks, the result list
// and its selection), the pack names, the task model with its worker and the message-manager
// lock, the save road, and the export folder and file names.
#include "sounddesign/SoundDesignerModeController.h"

#include "LogCapture.h"
#include "PathTools.h"
#include "RecordingBrowserViews.h"
#include "SoundDesignTestSupport.h"
#include "TempFolder.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;

/** A gate a task waits at until the test opens it. */
class Gate
{
public:
    // Marks the task as arrived, then blocks it until Open. Neither flag is ever set back, so a
    // gate serves for one stop: once open, a later Wait returns at once.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mReached = true;
        mChanged.notify_all();
        // Waiting releases the mutex, so WaitUntilReached and Open can take it while the task
        // stands here. The predicate covers spurious wake-ups and an Open that came before the
        // task arrived.
        mChanged.wait(lock, [this] { return mOpen; });
    }

    // Called by the test thread to be sure that the task is really running before it acts on the
    // controller. It has no time limit, so a task that never starts hangs the test here.
    void WaitUntilReached()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mReached; });
    }

    void Open()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }

private:
    // Guards both flags. The one condition variable serves both directions, which is why the
    // notifications go to all waiters and each waiter checks its own flag.
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mReached = false;
    bool mOpen = false;
};

// Gives each test its own library of five presets and a controller on that library's manager.
// Tasks are ended either by FinishBackgroundTask or, where the worker needs the message thread, by
// a wait that runs the message loop followed by FinishTask.
class SoundDesignerModeControllerTest : public ::testing::Test
{
protected:
    std::vector<std::string> Names(const std::vector<PresetDataId>& identities) const
    {
        std::vector<std::string> names;
        for (const PresetDataId& identity : identities)
            names.push_back(identity.name);
        return names;
    }

    /** Without a bar nothing ends a background task: the test plays the bar's tick. */
    void FinishBackgroundTask(Controller& controller)
    {
        // SpinFor does not run the message loop, so this helper suits only tasks that need nothing
        // from the message thread. One that waits for the message-manager lock would stay
        // unfinished until the cap. A failed ASSERT here leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(SoundDesignLibrary::SpinFor(
            [&] { return controller.GetTaskState() == Controller::kFinished; }));
        // The worker leaves the state at kFinished; FinishTask takes it back to kIdle, and only
        // then can another task start.
        EXPECT_TRUE(controller.FinishTask());
        EXPECT_EQ(controller.GetTaskState(), Controller::kIdle);
    }

    // Declared before the controller, so it is built first and destroyed last: the controller
    // holds a pointer to mLibrary.mManager, and its destructor joins a worker that may still use
    // that manager.
    SoundDesignLibrary mLibrary{BankLibrary()};
    std::unique_ptr<Controller> mController =
        std::make_unique<Controller>(&mLibrary.mManager, Controller::kInstrumentId);
};

TEST_F(SoundDesignerModeControllerTest, PackNamesAreEveryBankInByteOrderWithTheEmptyName)
{
    // The bank is written and catalogued under an ordinary name first, because an empty name could
    // not be a folder of its own. RenamePack then empties the name in the database alone.
    mLibrary.mLibrary.WriteBankPreset("User", "Nameless", "Nameless", false);
    mLibrary.mBrowser->AddOrUpdatePresetFromFile(
        TestSupport::PresetsRootBuilder::MakePreset("Nameless", "Nameless", false).id,
        mLibrary.mCatalogue.PresetPath("Veltrane V2/User/Nameless/Nameless"), 0, true);
    mLibrary.RenamePack("Nameless", "");
    // Byte order puts capitals before small letters: 'Z' is 0x5A and 'b' is 0x62, so "Zeta" comes
    // before "beta". The empty name sorts before everything.
    EXPECT_EQ(mController->GetPackNames(), (Texts{"", "Alpha", "Strings", "Zeta", "beta"}));
}

TEST_F(SoundDesignerModeControllerTest, AllPresetsAreTheFactoryPacksOnesPackAfterPack)
{
    // A second factory pack, "Keys", before "Strings" in byte order; the user packs Alpha, Zeta
    // and beta add nothing.
    for (const char* name : {"Organ", "Bright Keys"})
    {
        mLibrary.AddRow(std::string("Veltrane V2/Factory/Keys/") + name,
                        TestSupport::PresetsRootBuilder::MakePreset(name, "Keys", true).id);
    }
    const std::vector<PresetDataId> all = mController->GetAllPresets();
    // Organ was added before Bright Keys, yet comes after it: presets are in name order within a
    // pack. The packs follow in byte order, so both "Keys" presets precede "Ensemble" of
    // "Strings".
    EXPECT_EQ(Names(all), (Texts{"Bright Keys", "Organ", "Ensemble"}));
    for (const PresetDataId& identity : all)
    {
        EXPECT_TRUE(identity.isFactory) << identity.name;
    }
    // The progress text is still the status after the call has returned; a successful listing does
    // not replace it.
    const Controller::Status status = mController->GetStatus();
    EXPECT_EQ(status.mKind, Controller::kWarning);
    EXPECT_EQ(status.mMessage, "Getting all presets... ");
}

/** The recommendation step's output folder below a temporary folder, and its files. */
class RecommendationTest : public SoundDesignerModeControllerTest
{
protected:
    // The step writes only into a folder that already exists, so the fixture makes it. The member
    // mFolder is built before this body runs, so Output() has its path by then.
    RecommendationTest() { fs::create_directories(Output()); }

    fs::path Output() const { return mFolder.Path() / "recommendation"; }

    // A file that cannot be opened gives no lines, the same as an empty file, so a test of the
    // line count must expect at least one line to prove that the file was written.
    std::vector<std::string> Lines(const std::string& file) const
    {
        std::vector<std::string> lines;
        std::ifstream in(Output() / file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Returns the bytes as they are, with no newline dropped, so comparing with "null" also proves
    // that nothing follows the word. An unreadable file gives an empty string.
    std::string Text(const std::string& file) const
    {
        std::ifstream in(Output() / file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    Kestavo::TestSupport::TempFolder mFolder;
};

TEST_F(RecommendationTest, WithoutABankNothingIsListedAndTheDatasetIsNull)
{
    // No pack was selected, and still the call succeeds with 0 of 0. The fourth argument is true
    // here and dataset_mfcc.json is expected; the check-mode test passes false and expects no such
    // file.
    EXPECT_TRUE(
        mController->GenerateRecommendationDataset(mFolder.Path(), false, false, true, false));
    const Controller::Status status = mController->GetStatus();
    EXPECT_EQ(status.mKind, Controller::kSuccess);
    EXPECT_EQ(status.mMessage, "Generated 0 / 0 files");
    EXPECT_EQ(Text("dataset_mfcc.json"), "null");
    // Counts the entries of the output folder. The dataset is the single one, so a text list under
    // whatever name would make this fail.
    EXPECT_EQ(std::distance(fs::directory_iterator(Output()), fs::directory_iterator()), 1)
        << "no text list";
    // The export's own arguments: the step never reports success.
    EXPECT_FALSE(
        mController->GenerateRecommendationDataset(mFolder.Path(), false, false, true, true));
}

TEST_F(RecommendationTest, ABankOfThreeInCheckModeListsEachPresetAndFails)
{
    // Alpha holds two presets in the fixture library; this third one makes the expected count of
    // 3.
    mLibrary.AddRow("Veltrane V2/User/Alpha/Third Pad",
                    TestSupport::PresetsRootBuilder::MakePreset("Third Pad", "Alpha", false).id);
    ASSERT_TRUE(mController->SelectPack("Alpha"));
    // The third argument selects check mode, which names the list "_CHECKED" instead of
    // "_GENERATED". All three presets are listed and yet counted as failed, hence the false result
    // and the warning.
    EXPECT_FALSE(
        mController->GenerateRecommendationDataset(mFolder.Path(), false, true, false, false));
    const Controller::Status status = mController->GetStatus();
    EXPECT_EQ(status.mKind, Controller::kWarning);
    EXPECT_EQ(status.mMessage, "Failed to generate 3 files");
    EXPECT_FALSE(fs::exists(Output() / "dataset_mfcc.json"));
    std::vector<std::string> lines = Lines("Alpha_CHECKED.txt");
    // Sorted before comparing, so the test fixes which lines are written but not their order in
    // the file.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              (Texts{"Alpha/Soft Pad - Veltrane V2 - Path : Veltrane V2/User/Alpha/Soft Pad",
                     "Alpha/Third Pad - Veltrane V2 - Path : Veltrane V2/User/Alpha/Third Pad",
                     "Alpha/Warm Pad - Veltrane V2 - Path : Veltrane V2/User/Alpha/Warm Pad"}));
    // Progress reaches 1.0 at the end even when each preset failed, so it tells that the run is
    // over, not that it went well.
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
}

TEST_F(RecommendationTest, AStopBeforeTheSecondOfFiveKeepsTheFirstLine)
{
    // Two presets of the fixture plus these three make the five that the log lines count up to.
    for (const char* name : {"Third Pad", "Fourth Pad", "Fifth Pad"})
    {
        mLibrary.AddRow(std::string("Veltrane V2/User/Alpha/") + name,
                        TestSupport::PresetsRootBuilder::MakePreset(name, "Alpha", false).id);
    }
    ASSERT_TRUE(mController->SelectPack("Alpha"));
    // The stop comes while the first preset is listed, as a designer's click would.
    TestSupport::LogCapture capture;
    // The callback runs while the message for preset 1 of 5 is being logged, which puts the stop
    // at an exact point without a second thread or any timing. Both the pack prefix and the
    // counter must match, so that later presets do not ask again.
    capture.SetOnMessage(
        [&](const TestSupport::LogLine& line)
        {
            if (line.mText.find("Generating Alpha/") != std::string::npos &&
                line.mText.find(" - 1 / 5") != std::string::npos)
                mController->RequestStop();
        });
    bool result = true;
    // The step is wrapped in a task because RequestStop takes effect only while one is running.
    // With false it runs on this thread, so `result` needs no synchronisation and is set when
    // RunTask returns.
    mController->RunTask(
        [&]
        {
            result = mController->GenerateRecommendationDataset(mFolder.Path(), false, false, false,
                                                                false);
        },
        false);
    // The callback captures the fixture by reference; it is taken out once the run is over, so
    // that later log lines cannot trigger a stop.
    capture.SetOnMessage(nullptr);
    EXPECT_FALSE(result);
    // The stop arrived during preset 1, which is still completed: one done, one line in the list,
    // and presets 2 to 5 never started.
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Debug, "Generation cancelled, done 1/5"))
        << capture.Dump();
    EXPECT_EQ(mController->GetStatus().mMessage, "Generated 1 / 5 files");
    EXPECT_EQ(Lines("Alpha_GENERATED.txt").size(), 1u);
    // A cancelled run also ends at 1.0, not at 1/5 = 0.2.
    EXPECT_DOUBLE_EQ(mController->GetProgress(), 1.0);
}

TEST_F(RecommendationTest, WithoutItsFolderNoFileIsWrittenAndTheStatusIsTheSame)
{
    // fs::remove deletes a directory only when it is empty, which holds here because nothing has
    // been generated yet.
    fs::remove(Output());
    ASSERT_TRUE(mController->SelectPack("Alpha"));
    EXPECT_FALSE(
        mController->GenerateRecommendationDataset(mFolder.Path(), false, false, true, false));
    // The count is of the presets gone through, not of files on disk: it says 2 / 2 although
    // nothing could be written.
    EXPECT_EQ(mController->GetStatus().mMessage, "Generated 2 / 2 files");
    EXPECT_FALSE(fs::exists(Output())) << "the folder is not made";
}

// One choice in the bank box, with the browser state it meets and two sets of results: what
// SelectPack leaves, and what GetPresetsToProcess leaves after it.
struct SelectCase
{
    const char* mLabel;
    /** What the bank box hands over. */
    std::string mName;
    /** Set up the browser: fill the results, bind a view, select rows. */
    bool mFillResults;
    // Whether the browser controller gets a view. The selected rows are read from that view, so
    // without one "From Selection" finds nothing, even with a full result list.
    bool mBindView;
    // Row indices into the result list, in the order the view reports them; they may lie outside
    // the list.
    std::vector<std::int32_t> mSelectedRows;
    bool mFound;
    // The status kind as a plain number: 1 in the rows where the choice has presets, 0 in those
    // where it has none.
    std::int32_t mKind;
    std::string mMessage;
    // What GetSelectedPack returns afterwards. For "From Selection" this is "Full Result List", so
    // the stored name alone does not tell the two choices apart. An unknown bank name is stored
    // even though it has no presets.
    std::string mStoredPack;
    /** The presets of the choice afterwards, and the status GetPresetsToProcess leaves. */
    Texts mPresets;
    // These differ from the first status only in the NoView and NoSelection rows, where processing
    // replaces the "No Preset in bank" text with its own.
    std::int32_t mProcessKind;
    std::string mProcessMessage;
};

// The full list is in name order: 0 Cold Lead, 1 Ensemble, 2 Low Bass, 3 Soft Pad, 4 Warm Pad.
// Selecting {3, 0} therefore gives Soft Pad, then Cold Lead, in the order of the selection and not
// of the list. From {99, 1, -1} the indices above and below the list are dropped and only Ensemble
// is left.
const SelectCase kSelectCases[] = {
    {"Bank",
     "Alpha",
     false,
     false,
     {},
     true,
     1,
     "Selected Pack Alpha",
     "Alpha",
     Texts{"Soft Pad", "Warm Pad"},
     1,
     "Selected Pack Alpha"},
    {"EmptyBank",
     "Nowhere",
     false,
     false,
     {},
     false,
     0,
     "No Preset in bank Nowhere",
     "Nowhere",
     Texts{},
     0,
     "No Preset in bank Nowhere"},
    {"FullResultList",
     "Full Result List",
     true,
     false,
     {},
     true,
     1,
     "Selected Pack Full Result List",
     "Full Result List",
     Texts{"Cold Lead", "Ensemble", "Low Bass", "Soft Pad", "Warm Pad"},
     1,
     "Selected Pack Full Result List"},
    {"EmptyResultList",
     "Full Result List",
     false,
     false,
     {},
     false,
     0,
     "No Preset in bank Full Result List",
     "Full Result List",
     Texts{},
     0,
     "No Preset in bank Full Result List"},
    {"FromSelection",
     "From Selection",
     true,
     true,
     {3, 0},
     true,
     1,
     "Selected Pack From Selection",
     "Full Result List",
     Texts{"Soft Pad", "Cold Lead"},
     1,
     "Selected Pack From Selection"},
    {"SelectionOutOfRange",
     "From Selection",
     true,
     true,
     {99, 1, -1},
     true,
     1,
     "Selected Pack From Selection",
     "Full Result List",
     Texts{"Ensemble"},
     1,
     "Selected Pack From Selection"},
    {"NoView",
     "From Selection",
     true,
     false,
     {},
     false,
     0,
     "No Preset in bank From Selection",
     "Full Result List",
     Texts{},
     0,
     "Unable to get presets from the result list selection"},
    {"NoSelection",
     "From Selection",
     true,
     true,
     {},
     false,
     0,
     "No Preset in bank From Selection",
     "Full Result List",
     Texts{},
     0,
     "Unable to get presets from the result list selection"},
};

class SelectPackTest : public SoundDesignerModeControllerTest,
                       public ::testing::WithParamInterface<SelectCase>
{
};

TEST_P(SelectPackTest, TheChoiceAndItsStatus)
{
    const SelectCase& c = GetParam();
    // Lives on the stack while the browser controller belongs to the fixture and outlives it, so
    // the pointer bound below must be cleared before the test returns.
    TestSupport::RecordingBrowserView view;
    view.mSelectedRows = c.mSelectedRows;
    if (c.mFillResults)
        mLibrary.FillResults();
    else
        mLibrary.mBrowser->mModel.ClearResults();
    if (c.mBindView)
        mLibrary.mBrowser->mBrowserView = &view;
    std::vector<std::string> log;
    RecordingObserver observer("tab", log);
    // The observer is added before SelectPack, and the log is later compared as a whole, so
    // exactly one notification is expected for each choice.
    mController->AddObserver(&observer);

    EXPECT_EQ(mController->SelectPack(c.mName), c.mFound);
    // A copy taken before GetPresetsToProcess runs, since that call may set a status of its own.
    const Controller::Status status = mController->GetStatus();
    EXPECT_EQ(status.mKind, c.mKind);
    EXPECT_EQ(status.mMessage, c.mMessage);
    EXPECT_EQ(mController->GetSelectedPack(), c.mStoredPack);
    EXPECT_EQ(log, Texts{"tab pack"}) << "the observers are told in either case";

    EXPECT_EQ(Names(mController->GetPresetsToProcess()), c.mPresets);
    EXPECT_EQ(mController->GetStatus().mKind, c.mProcessKind);
    EXPECT_EQ(mController->GetStatus().mMessage, c.mProcessMessage);
    // Unbinds the local view. The checks above are all EXPECT, so a failed one does not skip this.
    mLibrary.mBrowser->mBrowserView = nullptr;
}

// The label becomes the end of the test's name. GoogleTest needs it to be unique within the table
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SelectPackTest, ::testing::ValuesIn(kSelectCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(SoundDesignerModeControllerTest, WithoutAChoiceThereIsNothingToProcess)
{
    // An empty list alone would look like an empty bank; the error status is what tells that
    // nothing was chosen.
    EXPECT_TRUE(mController->GetPresetsToProcess().empty());
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_EQ(mController->GetStatus().mMessage, "Please select a pack");
}

TEST_F(SoundDesignerModeControllerTest, UnreadableFilesOfTheResultListAreLeftOutSilently)
{
    mLibrary.FillResults();
    // Guards the index 2 used next and confirms that all five fixture presets are listed.
    ASSERT_EQ(mLibrary.mBrowser->mModel.mResultRows.size(), 5u);
    // The third row's file turns into something that is no preset.
    const std::string broken = mLibrary.mBrowser->mModel.mResultRows[2].path;
    // The temporary stream closes at the end of the statement, so the new content is on disk
    // before the controller reads it. The row spoilt is Low Bass, the one absent from the expected
    // names.
    std::ofstream(broken, std::ios::binary | std::ios::trunc) << "not a preset";
    ASSERT_TRUE(mController->SelectPack("Full Result List"));
    EXPECT_EQ(Names(mController->GetPresetsToProcess()),
              (Texts{"Cold Lead", "Ensemble", "Soft Pad", "Warm Pad"}));
    EXPECT_EQ(mController->GetStatus().mMessage, "Selected Pack Full Result List");
}

TEST_F(SoundDesignerModeControllerTest, ATenThousandRowResultListReadsEveryRowOnceInOrder)
{
    // One preset file, linked under 10,000 names: each row's identity takes its file's name.
    const fs::path bank = mLibrary.mCatalogue.PresetsRoot() / "Veltrane V2/User/Many";
    fs::create_directories(bank);
    const std::string source = mLibrary.mPaths[0];
    // A reference to the browser model's own rows. The test fills them directly, without the
    // catalogue or a query, because only each row's path matters to the reading.
    auto& rows = mLibrary.mBrowser->mModel.mResultRows;
    rows.clear();
    constexpr int kRows = 10000;
    for (int i = 0; i < kRows; ++i)
    {
        const fs::path link = bank / ("Preset " + std::to_string(i));
        // Hard links work only within one file system, which holds because source and links both
        // lie below the presets root. They give 10,000 distinct paths without copying the content.
        fs::create_hard_link(source, link);
        JuceKestavoLib::PresetResultRow row;
        row.path = link.generic_string();
        rows.push_back(row);
    }
    // A file over the size cap in the middle is skipped unread.
    const fs::path huge = bank / "Huge";
    // Starts like a preset archive and is then stretched to one byte over the cap, so it is its
    // size that puts it out.
    std::ofstream(huge, std::ios::binary) << "22 serialization::archive";
    fs::resize_file(huge, JuceKestavoLib::PresetData::kMaxPresetFileBytes + 1);
    JuceKestavoLib::PresetResultRow hugeRow;
    hugeRow.path = huge.generic_string();
    // Huge takes index 5000 and moves the later rows up by one. As it is skipped, the result at
    // index 5000 must again be "Preset 5000", with no gap and no shift.
    rows.insert(rows.begin() + kRows / 2, hugeRow);

    ASSERT_TRUE(mController->SelectPack("Full Result List"));
    const std::vector<PresetDataId> presets = mController->GetPresetsToProcess();
    // An ASSERT, because the loop below indexes the result up to kRows - 1.
    ASSERT_EQ(presets.size(), static_cast<std::size_t>(kRows));
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(presets[static_cast<std::size_t>(i)].name, "Preset " + std::to_string(i));
    // The stored preset belongs to "Alpha"; the pack reported is the folder of the link, so it
    // follows the path as the name does.
    EXPECT_EQ(presets.front().pack, "Many");
    rows.clear();
}

TEST_F(SoundDesignerModeControllerTest, PackNamesOfAnyBytesAreShownSelectedAndReported)
{
    const std::string long10k(10 * 1024, 'L');
    // Three names that strain different things: bytes that are not valid UTF-8, a length of 10,240
    // bytes, and a path separator. The explicit 5 counts "Bad" and its two high bytes.
    const std::vector<std::string> names = {std::string("Bad\xff\xfe", 5), long10k, "Left/Right"};
    int n = 0;
    for (const std::string& name : names)
    {
        PresetDataId identity =
            TestSupport::PresetsRootBuilder::MakePreset("Odd " + std::to_string(n), name, false).id;
        // The file goes into the plain folder "Odd", since not all of these names could be a
        // folder; the catalogue takes the pack from the identity. The counter is raised only here,
        // so the preset and its file share a number: "Odd 0", then "Odd 1".
        mLibrary.AddRow("Veltrane V2/User/Odd/Odd " + std::to_string(n++), identity);
    }
    const std::vector<std::string> packs = mController->GetPackNames();
    const std::string folder = mLibrary.mCatalogue.Folder().Path().string();
    for (const std::string& name : names)
    {
        // Cut to 20 bytes so that a failure does not print the 10 KB name.
        SCOPED_TRACE(name.substr(0, 20));
        EXPECT_NE(std::find(packs.begin(), packs.end(), name), packs.end());
        EXPECT_TRUE(mController->SelectPack(name));
        EXPECT_EQ(mController->GetStatus().mMessage, "Selected Pack " + name);
        ASSERT_EQ(mController->GetPresetsToProcess().size(), 1u);
    }
    // A file name is made only of one that can be one: bytes are a Linux file name.
    EXPECT_TRUE(Controller::ExportFilePath(folder, names[0] + "_info.yml"));
    // 10,240 bytes plus the 9 of "_info.yml" is far beyond the 255 bytes a Linux file name may
    // have. The next one is refused because its slash would name a subfolder.
    EXPECT_FALSE(Controller::ExportFilePath(folder, names[1] + "_info.yml"));
    EXPECT_FALSE(Controller::ExportFilePath(folder, names[2] + "_info.yml"));
}

TEST_F(SoundDesignerModeControllerTest, WithoutABrowserControllerTheChoiceThrowsItsError)
{
    // Takes the browser controller away from the manager; mLibrary.mBrowser must not be used after
    // this.
    mLibrary.mManager.SetPresetBrowserController(nullptr);
    for (const std::function<void()>& call :
         std::vector<std::function<void()>>{[&] { mController->GetPackNames(); },
                                            [&] { mController->SelectPack("Alpha"); },
                                            [&] { mController->DeletePreset(mLibrary.mPaths[0]); }})
    {
        try
        {
            call();
            // Reached only when the call returned without throwing. The exact text matters, since
            // a background task passes an error's text on as its status.
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
        }
    }
    // With no manager at all, asking for the packs throws, while a save reports its failure
    // through the result instead.
    Controller alone(nullptr, Controller::kInstrumentId);
    EXPECT_THROW(alone.GetPackNames(), std::runtime_error);
    EXPECT_FALSE(alone.SavePresetOnMessageThread(PresetData()).ok);
}

TEST_F(SoundDesignerModeControllerTest, ASecondBackgroundTaskWhileOneRunsLeavesItRunning)
{
    // The gate and the flags are captured by reference and used on the worker, so they must stay
    // alive until the task has been finished below.
    Gate gate;
    std::atomic<int> firstRuns{0};
    std::atomic<bool> secondRan{false};
    mController->RunTask(
        [&]
        {
            ++firstRuns;
            gate.Wait();
        },
        true);
    // Without this the second start could come before the worker has begun; now the first task is
    // known to be running.
    gate.WaitUntilReached();
    // The second task is dropped, not queued: secondRan is still false after the first one has
    // ended.
    mController->RunTask([&] { secondRan = true; }, true);
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kWarning);
    EXPECT_EQ(mController->GetStatus().mMessage, "A task is running. Wait or cancel it");
    EXPECT_EQ(mController->GetTaskState(), Controller::kRunning);
    // A synchronous one waits its turn too.
    mController->RunTask([&] { secondRan = true; }, false);
    // The synchronous call came back while the gate was still shut, so it neither waited for the
    // running task nor ran its own.
    EXPECT_EQ(mController->GetTaskState(), Controller::kRunning);
    // Must come before FinishBackgroundTask, which would otherwise spin to its cap with the worker
    // stuck at the gate.
    gate.Open();
    FinishBackgroundTask(*mController);
    EXPECT_EQ(firstRuns.load(), 1);
    EXPECT_FALSE(secondRan.load());
}

TEST_F(SoundDesignerModeControllerTest, AStartWhileFinishedDoesNothing)
{
    std::atomic<int> runs{0};
    mController->RunTask([&] { ++runs; }, true);
    ASSERT_TRUE(SoundDesignLibrary::SpinFor(
        [&] { return mController->GetTaskState() == Controller::kFinished; }));
    // Adds 10 instead of 1, so that a wrongly started task would show up as 11 in the count.
    // kFinished blocks a new start just as kRunning does, until FinishTask has run.
    mController->RunTask([&] { runs += 10; }, true);
    EXPECT_EQ(mController->GetTaskState(), Controller::kFinished);
    FinishBackgroundTask(*mController);
    EXPECT_EQ(runs.load(), 1);
    // Idle again: the next one starts, the previous worker joined.
    mController->RunTask([&] { ++runs; }, true);
    FinishBackgroundTask(*mController);
    EXPECT_EQ(runs.load(), 2);
}

TEST_F(SoundDesignerModeControllerTest, ASynchronousTaskTellsTheObserversInOrderAndEndsIdle)
{
    std::vector<std::string> log;
    RecordingObserver first("first", log);
    RecordingObserver second("second", log);
    mController->AddObserver(&first);
    mController->AddObserver(&second);
    // The tab current when the task ends is handed to the observers; it is the 1 in "finished 1"
    // below.
    mController->SetCurrentTab(Controller::kUtilitiesTab);
    std::int32_t stateInTask = -1;
    // A leftover value from earlier work: starting a task must put it back to 0 before the task's
    // first statement.
    mController->SetProgress(0.6);
    mController->RunTask(
        [&]
        {
            stateInTask = mController->GetTaskState();
            EXPECT_EQ(mController->GetProgress(), 0.0);
            log.emplace_back("task");
        },
        false);
    EXPECT_EQ(stateInTask, Controller::kRunning);
    // The shared log shows the order across all three: the task's own work first, then the
    // observers in the order in which they were added.
    EXPECT_EQ(log, (Texts{"task", "first finished 1", "second finished 1"}));
    EXPECT_EQ(mController->GetTaskState(), Controller::kIdle);

    // One that throws ends Idle too, its error left to the caller; an empty one throws.
    EXPECT_THROW(mController->RunTask([] { throw std::runtime_error("broken"); }, false),
                 std::runtime_error);
    EXPECT_EQ(mController->GetTaskState(), Controller::kIdle);
    // Calling an empty std::function throws std::bad_function_call. The state must return to kIdle
    // here too, or no later task could start.
    EXPECT_THROW(mController->RunTask(Controller::Task(), false), std::bad_function_call);
    EXPECT_EQ(mController->GetTaskState(), Controller::kIdle);
    EXPECT_EQ(log.size(), 3u) << "observers are told only of tasks that returned";
}

TEST_F(SoundDesignerModeControllerTest, ATaskThatThrowsEndsFinishedWithItsTextAsAnError)
{
    std::string threadName;
    mController->RunTask(
        [&]
        {
            // Linux limits thread names to 15 characters and a terminating zero. "SoundDesignTask"
            // has exactly 15, so a longer name would not fit.
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof(name));
            threadName = name;
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        },
        true);
    // Waiting for the end also makes it valid to read threadName, a plain string that the worker
    // wrote.
    FinishBackgroundTask(*mController);
    EXPECT_EQ(threadName, "SoundDesignTask");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_EQ(mController->GetStatus().mMessage,
              "The preset Browser Controller hasn't been created yet");

    // An int is no std::exception and has no text, so only the kind is checked. The worker has to
    // catch this as well, since an exception leaving a thread's function ends the program.
    mController->RunTask([] { throw 42; }, true);
    FinishBackgroundTask(*mController);
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
}

TEST_F(SoundDesignerModeControllerTest, AStopReachesTheTaskAndOnlyARunningOne)
{
    EXPECT_FALSE(mController->RequestStop()) << "nothing runs";
    EXPECT_EQ(mController->GetTaskState(), Controller::kIdle);
    std::atomic<bool> sawStop{false};
    Gate started;
    mController->RunTask(
        [&]
        {
            // Holds the task until the test has seen it running, so that RequestStop cannot come
            // too early and find nothing to stop.
            started.Wait();
            while (!mController->IsStopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = true;
        },
        true);
    started.WaitUntilReached();
    started.Open();
    EXPECT_TRUE(mController->RequestStop());
    // The task may notice the stop and end before the state is read, so both values are right.
    // Reading kStopped first matters: the state can move on from there to kFinished, but stays at
    // that until FinishTask.
    EXPECT_TRUE(mController->GetTaskState() == Controller::kStopped ||
                mController->GetTaskState() == Controller::kFinished);
    FinishBackgroundTask(*mController);
    EXPECT_TRUE(sawStop.load());
    EXPECT_FALSE(mController->RequestStop()) << "a stop after the end stops nothing";
    EXPECT_EQ(mController->GetTaskState(), Controller::kIdle);
}

TEST_F(SoundDesignerModeControllerTest, SavesGoThroughTheSaveRoadFromTheWorkerAndHere)
{
    PresetData preset = TestSupport::PresetsRootBuilder::MakePreset("Saved Here", "Alpha", false);
    // This thread is the message thread, so the save runs directly, with no loop needed.
    const JuceKestavoLib::PresetSaveResult here = mController->SavePresetOnMessageThread(preset);
    ASSERT_TRUE(here.ok);
    EXPECT_TRUE(fs::exists(fs::u8path(here.path)));
    // The preset was made as a user preset, the false in MakePreset, and still lands below
    // Factory.
    EXPECT_NE(here.path.find("/Factory/Alpha/Saved Here"), std::string::npos)
        << "sound-design mode files presets as factory presets: " << here.path;

    preset.id.name = "Saved There";
    JuceKestavoLib::PresetSaveResult there;
    // Starts as true, so the false expected later can only come from the task.
    std::atomic<bool> onMessageThread{true};
    mController->RunTask(
        [&]
        {
            onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
            there = mController->SavePresetOnMessageThread(preset);
        },
        true);
    // The worker waits for the message thread: the loop runs until it is done.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&] { return mController->GetTaskState() == Controller::kFinished; }));
    // Called directly because the wait above already ran the loop; `there` is read only after it.
    EXPECT_TRUE(mController->FinishTask());
    EXPECT_FALSE(onMessageThread.load());
    ASSERT_TRUE(there.ok);
    EXPECT_TRUE(fs::exists(fs::u8path(there.path)));
    EXPECT_EQ(mLibrary.mCatalogue.Scalar(
                  "SELECT COUNT(*) FROM Preset_Id WHERE name IN ('Saved Here', 'Saved There')"),
              "2");

    // Deleting takes away both the file and its catalogue row; the two checks that follow cover
    // one each.
    EXPECT_TRUE(mController->DeletePreset(there.path));
    EXPECT_FALSE(fs::exists(fs::u8path(there.path)));
    EXPECT_EQ(mLibrary.mCatalogue.Scalar("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Saved "
                                         "There'"),
              "0");
    TestSupport::LogCapture capture;
    EXPECT_FALSE(mController->DeletePreset("/etc/hostname")) << "outside the presets root";
}

TEST_F(SoundDesignerModeControllerTest, ALockWaitGivesUpOnceAStopIsRequested)
{
    // The message thread is this one and does not run its loop: the worker cannot get in.
    std::atomic<bool> gaveUp{false};
    Gate started;
    // The task needs the raw pointer: unique_ptr::reset clears mController before it destroys the
    // object, so a task going through mController would meet null.
    Controller* controller = mController.get();
    controller->RunTask(
        [&gaveUp, &started, controller]
        {
            started.Wait();
            gaveUp = !controller->AcquireMessageManagerLock();
        },
        true);
    started.WaitUntilReached();
    started.Open();
    // The destructor asks the task to stop and joins it while this thread runs no message loop. If
    // the lock wait ignored the stop, worker and destructor would wait for each other for ever.
    mController.reset();
    EXPECT_TRUE(gaveUp.load()) << "the destructor's join returned";
}

TEST_F(SoundDesignerModeControllerTest, TheExportFolderIsTheSettingElseTheDesktop)
{
    std::string desktop;
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Desktop, desktop));
    // No slot value has been set yet, so the fallback applies. GetExportFolder is checked only
    // after a read, here and below.
    EXPECT_EQ(mController->ReadExportFolder(), desktop);
    EXPECT_EQ(mController->GetExportFolder(), desktop);

    const std::string chosen = mLibrary.mCatalogue.Folder().File("exports");
    mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0, chosen, false);
    std::string fromTask;
    mController->RunTask([&] { fromTask = mController->ReadExportFolder(); }, true);
    // WaitFor, not SpinFor: the read on the worker takes the message-manager lock, which it gets
    // only while this thread runs its loop.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&] { return mController->GetTaskState() == Controller::kFinished; }));
    mController->FinishTask();
    EXPECT_EQ(fromTask, chosen);
    EXPECT_EQ(mController->GetExportFolder(), chosen);
}

struct ExportNameCase
{
    const char* mLabel;
    std::string mFolder;
    std::string mName;
    bool mAccepted;
};

// A name need not be valid UTF-8, but must be a single path component. The backslash is refused
// although Linux would allow it. The length 7 in "Nul" keeps the zero byte and what follows it;
// without it the string would end at "a" and be accepted. "TooLong" has 300 bytes against the 255
// of Linux.
const ExportNameCase kExportNameCases[] = {
    {"Plain", "/tmp/exports", "Strings_info.yml", true},
    {"HighBytes", "/tmp/exports", std::string("B\xc3\xa4nk.csv"), true},
    {"InvalidUtf8", "/tmp/exports", std::string("\xff\xfe.csv"), true},
    {"Slash", "/tmp/exports", "Left/Right.csv", false},
    {"Backslash", "/tmp/exports", "Left\\Right.csv", false},
    {"Parent", "/tmp/exports", "..", false},
    {"Empty", "/tmp/exports", "", false},
    {"Nul", "/tmp/exports", std::string("a\0b.csv", 7), false},
    {"TooLong", "/tmp/exports", std::string(300, 'x'), false},
    {"NoFolder", "", "Strings.csv", false},
};

// ExportFilePath is static and works on its two strings, so these cases need no library, manager
// or JUCE set-up.
class ExportFilePathTest : public ::testing::TestWithParam<ExportNameCase>
{
};

TEST_P(ExportFilePathTest, OneSafeFileNameBelowTheFolder)
{
    const ExportNameCase& c = GetParam();
    // Made before the call, so that it catches the error logged when a name is refused.
    TestSupport::LogCapture capture;
    const std::optional<fs::path> path = Controller::ExportFilePath(c.mFolder, c.mName);
    // Stops on a mismatch, so the branch below always checks the outcome that the row expects: the
    // joined path, or an error in the log.
    ASSERT_EQ(path.has_value(), c.mAccepted);
    if (path)
        EXPECT_EQ(*path, fs::u8path(c.mFolder) / fs::u8path(c.mName));
    else
        EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "[SoundDesign]"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportFilePathTest, ::testing::ValuesIn(kExportNameCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });
} // namespace
} // namespace Kestavo::SoundDesignTest
