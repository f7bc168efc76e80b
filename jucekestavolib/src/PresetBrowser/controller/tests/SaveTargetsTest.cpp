// Where a preset may be saved, renamed or moved, and the toolbar's saves, on a started browser
// controller over a real preset library.
#include "BrowserTestCatalogue.h"
#include "PresetsRootBuilder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;
using Kestavo::LogLevel;
namespace fs = std::filesystem;

/** A preset manager with a current preset, whose preset files lie under the fixture's root and
    whose saves are recorded. */
class SaveTargetManager : public HardwarePresetManager
{
public:
    // One recorded call, with its arguments copied so that they can be checked after the caller's
    // objects are gone.
    struct Save
    {
        PresetData preset;
        std::int32_t slot;
        bool makeCurrent;
    };

    // Never null here: tests choose the current preset by assigning to mCurrent, and the
    // controller sees the change at its next call.
    const PresetData* GetCurrentPreset() const override { return &mCurrent; }

    // Looks on the disk and not in the catalogue, so a file written after the start is found as
    // well. An identity that yields no path counts as not existing.
    bool PresetFileExists(const PresetDataId& identity) override
    {
        const fs::path path = identity.GetPresetPath(mRoot / "Veltrane V2", identity.isFactory);
        return !path.empty() && fs::exists(path);
    }

    bool SaveCurrentPreset(const PresetData& preset, std::int32_t slot, bool makeCurrent) override
    {
        mSaves.push_back({preset, slot, makeCurrent});
        // Reports success without writing a file, so the library on disk stays as the fixture made
        // it.
        return true;
    }

    PresetData mCurrent;
    fs::path mRoot;
    std::vector<Save> mSaves;
};

class SavingToolbar : public RecordingToolbarView
{
public:
    void Save(SaveRequest request) override { mSaves.push_back(request); }

    std::vector<SaveRequest> mSaves;
};

/**
 *   Veltrane V2/Factory/Pads/Warm   Veltrane V2/User/Mine/Sketch   Veltrane V2/User/Keys/Sketch
 *   Veltrane V2/Factory/Pads/Cold   Veltrane V2/User/Mine/Draft
 *                                   Veltrane V2/User/Mine/Third
 */
class SaveTargetsTest : public ::testing::Test, public ControllerTestBase
{
protected:
    SaveTargetsTest()
        : mLibrary(mCatalogue.PresetsRoot())
    {
        // The files are written before Init, so they are there to be found when the controller
        // starts. "Sketch" exists in both "Mine" and "Keys", which gives the move tests a name
        // clash between two banks.
        mLibrary.WriteBankPreset("Factory", "Pads", "Warm", true);
        mLibrary.WriteBankPreset("Factory", "Pads", "Cold", true);
        for (const char* name : {"Sketch", "Draft", "Third"})
            mLibrary.WriteBankPreset("User", "Mine", name, false);
        mLibrary.WriteBankPreset("User", "Keys", "Sketch", false);
        // Has to be set before the controller asks whether a preset file exists, since the path is
        // built from it.
        mSaveManager.mRoot = mCatalogue.PresetsRoot();
        mController = std::make_unique<BrowserUnderTest>(mCatalogue.CataloguePath(), &mSaveManager,
                                                         std::vector<std::string>{"Veltrane V2"});
        mController->Init(false);
        mController->mFirstBrowseDone = true;
        // Attached after Init, so the view holds nothing from the start-up.
        mController->mBrowserView = &mView;
    }

    // Members are destroyed in reverse order, which would take the log capture away before the
    // controller. The explicit reset ends the controller while the capture, the views and the
    // manager still exist.
    ~SaveTargetsTest() override { mController.reset(); }

    // Takes a path relative to the presets root. The key comes from the catalogue, so an empty one
    // means that the catalogue has no preset at that path.
    std::string KeyOf(const std::string& relative)
    {
        return mController->mModel.GetPresetKeyFromPath(mLibrary.PathOf(relative));
    }

    // Replaces the whole current preset, so a test that wants it hidden has to set playlistPreset
    // after this call.
    void SetCurrent(const std::string& name, const std::string& pack, bool factory)
    {
        mSaveManager.mCurrent = PresetsRootBuilder::MakePreset(name, pack, factory);
    }

    PresetsRootBuilder mLibrary;
    SaveTargetManager mSaveManager;
    ResultRecordingBrowserView mView;
    SavingToolbar mToolbar;
    std::unique_ptr<BrowserUnderTest> mController;
    // Built before the constructor's body runs, so it also covers what is logged while the
    // controller starts.
    LogCapture mCapture;
};

constexpr const char* kExisting =
    "You are trying to update to an existing preset.\nOperation not permitted.";
// Put into the message before the check. A permitted target must leave the message alone, so
// finding this text again shows that nothing was written to it.
constexpr const char* kUntouched = "untouched";

// One question to CheckSaveTarget: may the edited preset, or the selected ones, take the target's
// name and bank? The current preset is a separate input because it can turn a refusal into a
// permission.
struct TargetCase
{
    const char* label;
    std::string targetName;
    std::string targetPack;
    std::string editedName;
    std::string editedPack;
    /** Relative paths of the selected result rows; two or more make a multiple selection. */
    std::vector<std::string> selected;
    bool soundDesign;
    bool allowFactoryOverwrite;
    /** The manager's current preset (name, pack, factory). */
    std::string currentName;
    std::string currentPack;
    bool currentFactory;
    bool expected;
    std::string message;
};

// The two renames onto "Draft" differ only in the current preset: with "Sketch" current the target
// is refused as existing, with "Draft" current it is allowed. For a selection one clash is enough:
// "Keys" already holds a "Sketch", so all three presets are refused, while the empty bank
// "Elsewhere" takes them. "Multiple Selection" as the bank is let through and not treated as a
// clash. The bank name "Factory" is refused except in sound design, where overwriting a factory
// preset still needs its own permission.
const TargetCase kTargetCases[] = {
    {"MoveIntoFactory",
     "Sketch",
     "Factory",
     "Sketch",
     "Mine",
     {},
     false,
     false,
     "Sketch",
     "Mine",
     false,
     false,
     "This bank name is not allowed."},
    {"MoveIntoFactoryInSoundDesign",
     "Sketch",
     "Factory",
     "Sketch",
     "Mine",
     {},
     true,
     false,
     "Sketch",
     "Mine",
     false,
     true,
     kUntouched},
    {"BankEndingWithADot",
     "Draft",
     "Mine.",
     "Sketch",
     "Mine",
     {},
     false,
     false,
     "Sketch",
     "Mine",
     false,
     false,
     "This bank name cannot start or end with a dot."},
    {"RenameOntoAnotherShownPreset",
     "Draft",
     "Mine",
     "Sketch",
     "Mine",
     {},
     false,
     false,
     "Sketch",
     "Mine",
     false,
     false,
     kExisting},
    {"RenameOntoTheCurrentPreset",
     "Draft",
     "Mine",
     "Sketch",
     "Mine",
     {},
     false,
     false,
     "Draft",
     "Mine",
     false,
     true,
     kUntouched},
    {"UnsafePresetName",
     "Ske/tch",
     "Mine",
     "Sketch",
     "Mine",
     {},
     false,
     false,
     "Sketch",
     "Mine",
     false,
     false,
     "This preset name is not allowed."},
    {"NewNameInNewBank",
     "Fresh",
     "Brand New",
     "Sketch",
     "Mine",
     {},
     false,
     false,
     "Sketch",
     "Mine",
     false,
     true,
     kUntouched},
    {"FactoryOverwriteNotAllowed",
     "Warm",
     "Pads",
     "Warm",
     "Pads",
     {},
     true,
     false,
     "Warm",
     "Pads",
     true,
     false,
     "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET "
     "and BANK name.\nOperation not permitted."},
    {"FactoryOverwriteAllowed",
     "Warm",
     "Pads",
     "Warm",
     "Pads",
     {},
     true,
     true,
     "Warm",
     "Pads",
     true,
     true,
     kUntouched},
    {"SelectionIntoABankHoldingOneName",
     "Sketch",
     "Keys",
     "Sketch",
     "Mine",
     {"Veltrane V2/User/Mine/Sketch", "Veltrane V2/User/Mine/Draft", "Veltrane V2/User/Mine/Third"},
     false,
     false,
     "Sketch",
     "Mine",
     false,
     false,
     "You are trying to move a multiple selection, but one of the preset is already "
     "existing.\nOperation not permitted."},
    {"SelectionIntoAFreeBank",
     "Sketch",
     "Elsewhere",
     "Sketch",
     "Mine",
     {"Veltrane V2/User/Mine/Sketch", "Veltrane V2/User/Mine/Draft", "Veltrane V2/User/Mine/Third"},
     false,
     false,
     "Sketch",
     "Mine",
     false,
     true,
     kUntouched},
    {"SelectionIntoThePlaceholder",
     "Sketch",
     "Multiple Selection",
     "Sketch",
     "Mine",
     {"Veltrane V2/User/Mine/Sketch", "Veltrane V2/User/Keys/Sketch",
      "Veltrane V2/User/Mine/Third"},
     false,
     false,
     "Sketch",
     "Mine",
     false,
     true,
     kUntouched},
    {"SelectionIntoItsOwnBank",
     "Sketch",
     "Mine",
     "Sketch",
     "Mine",
     {"Veltrane V2/User/Mine/Sketch", "Veltrane V2/User/Keys/Sketch",
      "Veltrane V2/User/Mine/Third"},
     false,
     false,
     "Sketch",
     "Mine",
     false,
     true,
     kUntouched},
};

class CheckSaveTargetTest : public SaveTargetsTest, public ::testing::WithParamInterface<TargetCase>
{
};

// A refusal has to come with its exact message, and a permission with none, so both the answer and
// the text are compared.
TEST_P(CheckSaveTargetTest, AnswersWithTheRulesMessage)
{
    const TargetCase& row = GetParam();
    mSaveManager.mSoundDesign = row.soundDesign;
    SetCurrent(row.currentName, row.currentPack, row.currentFactory);
    PresetInfoEdit target;
    target.name = row.targetName;
    target.packName = row.targetPack;
    PresetInfoEdit edited;
    edited.name = row.editedName;
    edited.packName = row.editedPack;
    edited.instrument = "12";
    edited.allowFactoryOverwrite = row.allowFactoryOverwrite;
    // The selection is described twice: the edit carries the catalogue keys, and the view reports
    // as many rows, numbered from 0. Three paths give three keys and the rows 0, 1 and 2.
    for (std::size_t i = 0; i < row.selected.size(); ++i)
    {
        const std::string key = KeyOf(row.selected[i]);
        // Stops the case if the catalogue lacks the preset; it would otherwise go on with a
        // selection that names nothing.
        ASSERT_FALSE(key.empty()) << row.selected[i];
        edited.selectedKeys.push_back(key);
        mView.mSelectedRows.push_back(static_cast<std::int32_t>(i));
    }

    std::string message = kUntouched;
    EXPECT_EQ(mController->CheckSaveTarget(target, edited, message), row.expected);
    EXPECT_EQ(message, row.message);
}

INSTANTIATE_TEST_SUITE_P(Rules, CheckSaveTargetTest, ::testing::ValuesIn(kTargetCases),
                         [](const auto& row) { return std::string(row.param.label); });

TEST_F(SaveTargetsTest, AFileTheCatalogueDoesNotKnowBlocksAMoveIntoItsBank)
{
    // Written after the controller has started, so the file is on disk while the catalogue has no
    // entry for it. The refusal therefore has to come from the look at the disk.
    mLibrary.WriteBankPreset("User", "Loose", "Ghost", false);
    SetCurrent("Sketch", "Mine", false);
    PresetInfoEdit target;
    target.name = "Ghost";
    target.packName = "Loose";
    PresetInfoEdit edited;
    edited.name = "Sketch";
    edited.packName = "Mine";
    edited.instrument = "12";
    std::string message;
    EXPECT_FALSE(mController->CheckSaveTarget(target, edited, message));
    EXPECT_EQ(message, kExisting);
}

// A save request as the toolbar makes it, and what PrepareToolbarSave turns it into. requestedPart
// goes in and part comes out; savedName is the name in the returned identity. An empty log text
// means that no refusal may be logged.
struct ToolbarCase
{
    const char* label;
    std::int32_t instrument;
    std::int32_t mode;
    bool factory;
    bool hidden;
    bool soundDesign;
    std::string name;
    std::int32_t requestedPart;
    bool saveAs;
    std::string savedName;
    std::int32_t part;
    const char* event;
    const char* log;
};

// A factory preset turns into a "save as" only when it is shown and sound design is off. For the
// user preset of instrument 12 the requested part 2 falls back to 0, though the event still names
// a part. Instrument 60 has the children "Left" and "Right": part 2 gives "Right", part 3 lies
// beyond them and keeps "Duo", and in mode 0 the request for part 0 becomes part 1, "Left".
const ToolbarCase kToolbarCases[] = {
    {"ShownFactoryPreset", 12, 0, true, false, false, "Warm", 0, true, "Warm", 0, "Save As",
     "can t save factory preset, use save as instead"},
    {"HiddenFactoryPreset", 12, 0, true, true, false, "Warm", 0, false, "Warm", 0, "Save As", ""},
    {"FactoryPresetInSoundDesign", 12, 0, true, false, true, "Warm", 0, false, "Warm", 0, "Save As",
     ""},
    {"UserPresetPartIgnored", 12, 0, false, false, false, "Sketch", 2, false, "Sketch", 0,
     "Save As Part", ""},
    {"NoName", 12, 0, false, false, false, "", 0, true, "", 0, "Save As",
     "can t save preset with no name or bank or type, use save as instead p b t "},
    {"HostMultiPart2", 60, 1, false, false, false, "Duo", 2, false, "Right", 2, "Save As Part", ""},
    {"HostMultiPartBeyond", 60, 1, false, false, false, "Duo", 3, false, "Duo", 3, "Save As Part",
     ""},
    {"HostSingleSavesPart1", 60, 0, false, false, false, "Duo", 0, false, "Left", 1, "Save As", ""},
};

class PrepareToolbarSaveTest : public SaveTargetsTest,
                               public ::testing::WithParamInterface<ToolbarCase>
{
};

TEST_P(PrepareToolbarSaveTest, ChoosesTheIdentityAndWhetherToAsk)
{
    const ToolbarCase& row = GetParam();
    mSaveManager.mSoundDesign = row.soundDesign;
    PresetData current = PresetsRootBuilder::MakePreset(row.name, "Pads", row.factory);
    current.id.instrumentId = row.instrument;
    current.id.mode = row.mode;
    current.id.playlistPreset = row.hidden ? 1 : 0;
    // Only these rows get children. Parts count from 1, so part 1 is the first child, "Left", and
    // part 2 the second, "Right".
    if (row.instrument == 60)
        current.children = {PresetsRootBuilder::MakePreset("Left", "Parts", false).id,
                            PresetsRootBuilder::MakePreset("Right", "Parts", false).id};
    mSaveManager.mCurrent = current;

    // saveAs starts as false, so a true afterwards was set by the call, which changes the request
    // in place.
    SaveRequest request{false, row.requestedPart};
    const PresetDataId identity = mController->PrepareToolbarSave(request);
    EXPECT_EQ(request.saveAs, row.saveAs);
    EXPECT_EQ(request.part, row.part);
    EXPECT_EQ(identity.name, row.savedName);
    ASSERT_EQ(mSaveManager.mEvents.size(), 1u);
    EXPECT_EQ(mSaveManager.mEvents[0].category, "Preset");
    EXPECT_EQ(mSaveManager.mEvents[0].event, row.event);
    // The event describes the current preset and not the returned identity: for part 2 of "Duo" it
    // carries the id of "Duo", while the identity is that of "Right".
    EXPECT_EQ(mSaveManager.mEvents[0].content, current.id.ToJson());
    // A refusal has to leave its notice, and the other rows must log nothing with "can t save" in
    // it.
    if (*row.log != '\0')
        EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Notice, row.log));
    else
        EXPECT_FALSE(mCapture.Contains("can t save"));
}

INSTANTIATE_TEST_SUITE_P(Requests, PrepareToolbarSaveTest, ::testing::ValuesIn(kToolbarCases),
                         [](const auto& row) { return std::string(row.param.label); });

TEST_F(SaveTargetsTest, ASaveWithAnIdentityGoesThroughThePresetManager)
{
    SetCurrent("Sketch", "Mine", false);
    PresetDataId identity = PresetsRootBuilder::MakePreset("Copy", "Mine", false).id;
    // An identity without an instrument is still accepted; the recorded save below carries 12 in
    // place of the 0.
    identity.instrumentId = 0;
    ASSERT_TRUE(mController->SavePresetWithIdentity(identity, 0));
    ASSERT_EQ(mSaveManager.mSaves.size(), 1u);
    EXPECT_EQ(mSaveManager.mSaves[0].preset.id.name, "Copy");
    EXPECT_EQ(mSaveManager.mSaves[0].preset.id.instrumentId, 12);
    EXPECT_EQ(mSaveManager.mSaves[0].slot, 0);
    EXPECT_TRUE(mSaveManager.mSaves[0].makeCurrent);

    // An identity without a bank is refused before it reaches the manager, so the number of
    // recorded saves stays at 1.
    identity.pack.clear();
    EXPECT_FALSE(mController->SavePresetWithIdentity(identity, 0));
    EXPECT_FALSE(mController->SavePresetWithIdentity(identity, 4)); // no such part
    EXPECT_EQ(mSaveManager.mSaves.size(), 1u);

    mController->SaveFromToolbar(true); // no toolbar yet: nothing
    mController->SetToolbar(&mToolbar);
    // The same call that did nothing without a toolbar now reaches it once, with "save as" set and
    // part 0.
    mController->SaveFromToolbar(true);
    ASSERT_EQ(mToolbar.mSaves.size(), 1u);
    EXPECT_TRUE(mToolbar.mSaves[0].saveAs);
    EXPECT_EQ(mToolbar.mSaves[0].part, 0);
}

TEST_F(SaveTargetsTest, OnlyAShownFactoryPresetOutsideSoundDesignIsNotOverwritable)
{
    // Overwritable is false for one combination only: a factory preset that is shown, outside
    // sound design. Hiding it or switching sound design on is enough to make it true.
    struct Row
    {
        bool factory;
        bool hidden;
        bool soundDesign;
        bool overwritable;
    };

    for (const Row row : {Row{false, false, false, true}, Row{true, false, false, false},
                          Row{true, true, false, true}, Row{true, false, true, true}})
    {
        mSaveManager.mSoundDesign = row.soundDesign;
        SetCurrent("Warm", "Pads", row.factory);
        // Comes after SetCurrent, which has just replaced the whole preset and with it this value.
        mSaveManager.mCurrent.id.playlistPreset = row.hidden ? 1 : 0;
        EXPECT_EQ(mController->IsCurrentPresetOverwritable(), row.overwritable);
        EXPECT_EQ(mController->CanSaveCurrentPreset(), row.overwritable);
        // Being shown depends on the hidden mark alone, whatever the other two values are.
        EXPECT_EQ(mController->IsCurrentPresetShown(), !row.hidden);
    }
    // Without a preset manager there is no current preset to ask about, and both questions are
    // answered with false.
    PresetBrowserController alone(mCatalogue.CataloguePath(), nullptr,
                                  std::vector<std::string>{"Veltrane V2"});
    EXPECT_FALSE(alone.IsCurrentPresetOverwritable());
    EXPECT_FALSE(alone.IsCurrentPresetShown());
}

TEST_F(SaveTargetsTest, AToggleButtonIsClickedOnlyWhileOff)
{
    juce::ToggleButton button("Like");
    button.setBounds(0, 0, 40, 20);
    button.setVisible(true);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // The state and the click count are checked straight after the call, so the click has to take
    // effect before it returns and not through a later message.
    PresetBrowserController::ClickToggleButtonIfOff(&button);
    EXPECT_TRUE(button.getToggleState());
    EXPECT_EQ(clicks, 1);
    // A second click would switch the button off again, so a button that is on is left alone and
    // the count stays at 1.
    PresetBrowserController::ClickToggleButtonIfOff(&button);
    EXPECT_TRUE(button.getToggleState());
    EXPECT_EQ(clicks, 1);
    // A null button is accepted and does nothing.
    PresetBrowserController::ClickToggleButtonIfOff(nullptr);
}

// Each extension that is set becomes "*." plus its text, and the semicolon appears only between
// two of them. With only "vltbak" set the result is "*.vltbak" with no leading separator, and with
// neither set it is empty.
TEST_F(SaveTargetsTest, TheImportWildcardHoldsTheExtensionsThatAreSet)
{
    struct Row
    {
        const char* import;
        const char* backup;
        const char* wildcard;
    };

    for (const Row row : {Row{"vlt", "vltbak", "*.vlt;*.vltbak"}, Row{"", "vltbak", "*.vltbak"},
                          Row{"vlt", "", "*.vlt"}, Row{"", "", ""}})
    {
        // The same controller serves all rows, so each update has to replace the wildcard and not
        // add to the one before.
        mController->mImportExtension = row.import;
        mController->mBackupExtension = row.backup;
        mController->UpdateImportFileWildcard();
        EXPECT_EQ(mController->mImportWildcard, row.wildcard);
    }
}
} // namespace
