// The "presetmultiloader" widget built from inline GUI XML through the GUI builder, with its rows
// of real preset loaders, buttons and group labels, the real message popup, a recording save popup,
// a preset manager with parts over the menu catalogue and a recording parameter wrapper, and an
// undo history that keeps what it is given: rows and groups, loading into a group, stepping
// through presets, the current group, group assignment, rename, reset, save and modified parts.
#include "PresetBrowser/presetui/PresetMultiLoaderComponent.h"

#include "CException.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "LogCapture.h"
#include "MenuTestCatalogue.h"
#include "Preset/IUndoSystem.h"
#include "PresetBrowser/presetui/IPresetSavePopup.h"
#include "PresetBrowser/presetui/PresetLoaderComponent.h"
#include "PresetBrowser/presetui/PresetWidgets.h"
#include "RecordingParamWrapper.h"
#include "StandInUndoSystem.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <boost/any.hpp>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::RegistryEntry;
using DeclarativeUI::SmartComponent;
using TestSupport::LogCapture;
using TestSupport::MenuTestCatalogue;
using TestSupport::MenuTestManager;
using TestSupport::RecordingWrapper;
using TestSupport::TestUiBuilder;
using Texts = std::vector<std::string>;
using States = std::vector<std::pair<int, int>>;

/** An undo history that keeps every change it is given, to replay them. */
class KeepingUndo : public TestSupport::StandInUndoSystem
{
public:
    // One recorded step: the two functions that apply and revert it, and the title that tests
    // compare.
    struct Change
    {
        std::function<bool()> mRedo;
        std::function<bool()> mUndo;
        std::string mTitle;
    };

    // Keeps the functions without running either of them. What a test sees right after a step is
    // recorded was therefore done by the component itself, and a replay happens only when the test
    // calls mUndo or mRedo.
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                         const std::string& name) override
    {
        mChanges.push_back({std::move(redo), std::move(undo), name});
    }

    Texts Titles() const
    {
        Texts titles;
        for (const Change& change : mChanges)
            titles.push_back(change.mTitle);
        return titles;
    }

    // Records the bracket as text, for example "Begin Group 1 Load : C reverse", so a test can
    // compare the whole sequence of brackets in one expectation.
    void BeginTransaction(const std::string& name, bool reverse) override
    {
        mOpen = true;
        mTransactions.push_back("Begin " + name + (reverse ? " reverse" : ""));
    }

    // Logged in the same list as the beginnings, so a transaction left open shows as a "Begin"
    // without an "End" after it.
    void EndTransaction(bool keepMerging) override
    {
        mOpen = false;
        mTransactions.push_back(std::string("End ") + (keepMerging ? "true" : "false"));
    }

    // Tests raise mReplaying by hand around a replayed step; nothing in this class changes it.
    bool IsApplyingHistory() const override { return mReplaying; }

    std::vector<Change> mChanges;
    Texts mTransactions;
    bool mReplaying = false;
};

/** The menu test manager with parts, recording the loads, copies and loading brackets. */
class PartsManager : public MenuTestManager
{
public:
    IUndoSystem* GetUndoManager() const override { return mUndo; }

    // Stands in for loading a file: the call is logged and the identity is written into the
    // target's part entry, so that a later refresh of the rows finds the new name.
    bool LoadSinglePresetIntoSlot(const PresetDataId& identity, std::int32_t source,
                                  std::int32_t target) override
    {
        // Throws before anything is logged or stored, so a failed load leaves both mLog and the
        // part entries as they were.
        if (mLoadFails)
        {
            throw std::runtime_error("no such preset file");
        }
        // Pack, instrument, source and target follow the name: "Load C [Strings] 13 0 2" is preset
        // C of instrument 13, from source 0 into part 2.
        mLog.push_back("Load " + identity.name + " [" + identity.pack + "] " +
                       std::to_string(identity.instrumentId) + " " + std::to_string(source) + " " +
                       std::to_string(target));
        SetPartEntry(target, identity);
        return true;
    }

    // Logs the call and then runs the base's real copy, so tests can check the parameter values as
    // well as the log.
    bool CopyPartParameters(std::int32_t source, std::int32_t target) override
    {
        mLog.push_back("Copy " + std::to_string(source) + " " + std::to_string(target));
        return PresetManagerBase::CopyPartParameters(source, target);
    }

    // Only recorded, without a call to the base. The "on" and "off" lines let a test see that each
    // loading bracket is closed again, even when the work between them fails.
    void SetPresetLoading(bool loading, std::int32_t slot) override
    {
        mLog.push_back(std::string("Loading ") + (loading ? "on " : "off ") + std::to_string(slot));
    }

    /** Saved presets go below a temporary folder. */
    std::filesystem::path GetPresetsRoot() const override { return mPresets.Path(); }

    RecordingWrapper& InstallWrapper()
    {
        // The reference is taken before the move. Ownership passes to the manager, but the object
        // stays where it is, so the returned reference is good until the wrapper is replaced or
        // the manager goes.
        auto wrapper = std::make_unique<RecordingWrapper>(this);
        RecordingWrapper& installed = *wrapper;
        SetPresetParamWrapper(std::move(wrapper));
        return installed;
    }

    /** The names of the current part entries. */
    Texts EntryNames() const
    {
        // Read from the manager's part entries, not from the rows, so it shows what was really
        // written back.
        Texts names;
        for (const PresetDataId& entry : GetPartEntries())
            names.push_back(entry.name);
        return names;
    }

    Texts mLog;
    // Not owned; null until the fixture points it at its own history.
    IUndoSystem* mUndo = nullptr;
    bool mLoadFails = false;
    TestSupport::TempFolder mPresets;
};

/** The save popup as the multi loader sees it, recording what it is given. */
class RecordingSavePopup : public SmartComponent, public IPresetSavePopup
{
public:
    using SmartComponent::SmartComponent;

    // Keeps a copy of the identity and the bare listener pointer. Tests call OnPresetSave on that
    // listener to play the part of a user confirming the dialog.
    void SetPresetToSave(const PresetDataId& identity, SavePopupListener* listener,
                         std::int32_t number) override
    {
        mIdentity = identity;
        mListener = listener;
        mNumber = number;
    }

    // Counts the calls instead of showing anything, which also reveals a popup shown twice.
    void ShowSavePopup() override { ++mShown; }

    PresetDataId mIdentity;
    SavePopupListener* mListener = nullptr;
    std::int32_t mNumber = 0;
    int mShown = 0;
};

// Buttons 1 and 2 of this layout are reached in the tests as button slots 0 and 1. For a reset
// they get the texts "Reset" and "Cancel".
constexpr const char* kMessagePopup =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>)";

// The tag is known only because Build registers a factory for it, which creates a
// RecordingSavePopup.
constexpr const char* kSavePopup =
    R"(<preset-save-popup title="PresetSavePopup" x="0" y="0" w="10" h="10"/>)";

/** Which children a row has. */
struct RowParts
{
    bool mButtons = true;
    bool mLabel = true;
    bool mLoader = true;
};

/** The children of row n (from 1), in a container of their own. */
std::string RowXml(int n, const RowParts& parts)
{
    // Titles carry the row number from 1, while the component's rows are indexed from 0: the
    // children ending in 2 belong to GetRows()[1].
    const std::string k = std::to_string(n);
    // Rows are 30 high and placed at n * 30, so rows 1, 2 and 3 start at 30, 60 and 90 and do not
    // overlap.
    const std::string y = std::to_string(n * 30);
    std::string xml =
        R"(<smartcomponent title="Row)" + k + R"(" x="0" y=")" + y + R"(" w="400" h="30">)";
    if (parts.mButtons)
    {
        // Five buttons of width 20 at steps of 22 start at 0, 22, 44, 66 and 88. The last one ends
        // at 108, clear of the label at 120 and the loader at 150.
        int x = 0;
        for (const char* stem : {"Single", "previous", "next", "save", "reset"})
        {
            xml += R"(<button title="PresetMultiLoader_Button_)" + std::string(stem) + k +
                   R"(" x=")" + std::to_string(x) +
                   R"(" y="0" w="20" h="20" bg-color="#FF303030"/>)";
            x += 22;
        }
    }
    if (parts.mLabel)
    {
        xml += R"(<smartcomponent title="PresetMultiLoader_SC_Group)" + k +
               R"(" x="120" y="0" w="20" h="20"/>)";
    }
    if (parts.mLoader)
    {
        // The only child without which the multi loader cannot be built; buttons and label may be
        // left out.
        xml += R"(<presetloader title="PresetMultiLoader_Preset_Single)" + k +
               R"(" x="150" y="0" w="200" h="20" mode="single"/>)";
    }
    return xml + "</smartcomponent>";
}

// Makes an event with one click, no modifiers and no drag. Press position and current position are
// equal, as are the two times.
juce::MouseEvent MouseAt(juce::Component& component, float x, float y)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1, false);
}

/** A press and release inside the component. */
void Click(juce::Component& component)
{
    // The handlers are called directly, so neither hit testing nor visibility plays a part. The
    // point (2, 2) lies inside the smallest children, which are 20 by 20.
    component.mouseDown(MouseAt(component, 2.0f, 2.0f));
    component.mouseUp(MouseAt(component, 2.0f, 2.0f));
}

// Matches the pack, type and instrument that the fixture's catalogue entries are added with, so an
// identity made from a name such as "B" can be found among them.
PresetDataId StringsIdentity(const std::string& name,
                             std::int32_t mode = PresetDataId::eMode_Single)
{
    PresetDataId identity;
    identity.name = name;
    identity.pack = "Strings";
    identity.isFactory = true;
    identity.type = "Pad";
    identity.instrumentId = 13;
    identity.mode = mode;
    return identity;
}

class PresetMultiLoaderComponentTest : public ::testing::Test
{
protected:
    PresetMultiLoaderComponentTest()
    {
        mRoot.setBounds(0, 0, 500, 400);
        mRoot.setVisible(true);
        // The manager keeps bare pointers to the catalogue and the history. Both are declared
        // before it and so outlive it.
        mManager.mQueries = &mCatalogue;
        mManager.mUndo = &mUndo;
        for (const char* name : {"A", "B", "C", "Init"})
        {
            mCatalogue.Add(name, "Strings", true, "Pad", 13, 0);
        }
        // The only entry added with 1 as its last argument; the tests treat it as a multi preset
        // and the others as single ones.
        mCatalogue.Add("Duo", "Strings", true, "Pad", 13, 1);
        mCatalogue.Add("E", "Strings", true, "Pad", 13, 0);
        // The default for the tests: rows 0 and 2 hold the same name and share group 0, and row 1
        // is alone in group 1.
        SetParts({"A", "B", "A"});
    }

    // The body of a destructor runs before the members are destroyed, so the widgets are deleted
    // while the builder, the manager and the history still exist.
    ~PresetMultiLoaderComponentTest() override { mRoot.DeleteAllSmartChildren(); }

    /** A multi preset of instrument 13 whose parts hold the named presets. */
    void SetParts(const Texts& names)
    {
        // Changes only the manager's data. A component that is already built has to be told about
        // it, which Refresh or a notification does.
        std::vector<PresetDataId> parts;
        for (const std::string& name : names)
            parts.push_back(StringsIdentity(name));
        mManager.SetCurrent(StringsIdentity("Ensemble", PresetDataId::eMode_Multi), 0, parts);
    }

    /** Builds the loader with the rows' XML (and the popups) and records its signals. */
    PresetMultiLoaderComponent* Build(const std::string& rows, const std::string& attributes,
                                      const std::string& popups)
    {
        // A fresh builder for each build, so constants added for one GUI do not carry over to the
        // next one in the same test.
        mBuilder = std::make_unique<TestUiBuilder>(mRoot, nullptr, &mManager);
        RegisterPresetWidgets(mBuilder->GetCreatorCatalogue());
        RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        RegisterDialogWidgets(mBuilder->GetCreatorCatalogue());
        RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->AddFactory("preset-save-popup",
                             [](const XmlNode*, const std::string& name, DeclarativeUI::SShared&)
                             { return new RecordingSavePopup(name); });
        // Has to run ahead of Build, because the attributes are evaluated while the XML is read.
        if (mPrepare)
        {
            mPrepare(*mBuilder);
        }
        mBuilder->Build("<gui>" + popups +
                        R"(<presetmultiloader title="Multi" x="0" y="0" w="450" h="200" )" +
                        attributes + ">" + rows + "</presetmultiloader></gui>");
        // Each cast gives null when the component is absent or of another type, so tests of
        // incomplete layouts can check the pointers.
        auto* multi = dynamic_cast<PresetMultiLoaderComponent*>(mBuilder->Find("Multi"));
        mSavePopup = dynamic_cast<RecordingSavePopup*>(mBuilder->Find("PresetSavePopup"));
        mMessagePopup = dynamic_cast<MessagePopup*>(mBuilder->Find("MessagePopup"));
        // Listeners are connected once the build is done, so signals sent during the build are not
        // in the recorded lists.
        if (multi != nullptr)
        {
            Connect(*multi);
        }
        return multi;
    }

    /** Three full rows, both popups, single type "voice". */
    PresetMultiLoaderComponent* BuildThree(const std::string& extra = "", RowParts parts = {})
    {
        return Build(RowXml(1, parts) + RowXml(2, parts) + RowXml(3, parts),
                     R"(nb-child="3" single-type="voice" )" + extra,
                     std::string(kSavePopup) + kMessagePopup);
    }

    // A failing ASSERT returns from this function only, not from the test, and leaves the
    // remaining signals unconnected.
    void Connect(PresetMultiLoaderComponent& multi)
    {
        RegistryEntry entry;
        ASSERT_TRUE(multi.GetSignal("Children_State_Changed", entry));
        // The entry holds a pointer to the signal itself, and boost::any_cast needs that exact
        // type; another signal type makes it throw.
        boost::any_cast<PresetMultiLoaderComponent::IntIntSignal*>(entry.value)
            ->connect([this](std::int32_t row, std::int32_t on) { mStates.emplace_back(row, on); });
        for (const auto& [name, into] : {std::pair{"CurrentGroupChanged_PresetName", &mNames},
                                         std::pair{"CurrentGroupChanged_Id", &mIds}})
        {
            ASSERT_TRUE(multi.GetSignal(name, entry)) << name;
            // The capture is written as into = into because a name from a structured binding
            // cannot be captured directly in C++17.
            boost::any_cast<SmartComponent::StringSignal*>(entry.value)
                ->connect([into = into](const std::string& text) { into->push_back(text); });
        }
        ASSERT_TRUE(multi.GetSignal("SingleWasReset", entry));
        boost::any_cast<SmartComponent::IntSignal*>(entry.value)
            ->connect([this](std::int32_t row) { mResets.push_back(row); });
    }

    // Called right before the step under test, so that the exact comparisons afterwards see that
    // step's signals alone.
    void ClearSignals()
    {
        mStates.clear();
        mNames.clear();
        mIds.clear();
        mResets.clear();
    }

    /** The current-preset notification, as the manager delivers it. */
    void Refresh()
    {
        // The old records go first and the notification follows, so whatever is in the lists
        // afterwards was sent by this one refresh.
        ClearSignals();
        mManager.DeliverNotification(IPresetManager::eNotify_CurrentPresetChanged);
    }

    // Signature has to be the slot's exact type: the registry holds a std::function in a
    // boost::any, and a cast to any other signature throws. The returned function is a copy that
    // calls into the component.
    template <typename Signature>
    std::function<Signature> Slot(PresetMultiLoaderComponent& multi, const std::string& name)
    {
        RegistryEntry entry;
        EXPECT_TRUE(multi.GetSlot(name, entry)) << name;
        return boost::any_cast<std::function<Signature>>(entry.value);
    }

    static std::vector<int> Groups(const PresetMultiLoaderComponent& multi)
    {
        std::vector<int> groups;
        for (const MultiLoaderRow& row : multi.GetRows())
            groups.push_back(row.group);
        return groups;
    }

    static Texts Labels(const PresetMultiLoaderComponent& multi)
    {
        Texts labels;
        // A row without a label child yields "-", so the result has one text for each row and
        // positions can still be compared.
        for (const MultiLoaderRow& row : multi.GetRows())
            labels.push_back(row.groupLabel != nullptr ? row.groupLabel->GetText() : "-");
        return labels;
    }

    static Texts LoaderTexts(const PresetMultiLoaderComponent& multi)
    {
        Texts texts;
        for (const MultiLoaderRow& row : multi.GetRows())
            texts.push_back(row.loader->GetText());
        return texts;
    }

    /** Turns every row's single button on or off without a click. */
    static void SetSingles(PresetMultiLoaderComponent& multi, std::vector<bool> on)
    {
        // The list may be shorter than the number of rows but not longer, since the index is not
        // checked. A Click afterwards flips the state set here: a button set on is off after the
        // click.
        for (std::size_t i = 0; i < on.size(); ++i)
            multi.GetRows()[i].singleButton->SetToggleState(on[i]);
    }

    // Declared first and so destroyed last: JUCE has to be running as long as any component of the
    // fixture exists.
    juce::ScopedJuceInitialiser_GUI mGui;
    MenuTestCatalogue mCatalogue;
    KeepingUndo mUndo;
    PartsManager mManager;
    SmartComponent mRoot{"root"};
    std::unique_ptr<TestUiBuilder> mBuilder;
    /** Runs on the builder before the build (constants). */
    std::function<void(TestUiBuilder&)> mPrepare;
    // Neither popup is owned here. The pointers are refreshed by each Build and are stale between
    // a deletion of the root's children and the next one.
    RecordingSavePopup* mSavePopup = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    // Pairs of row index and 0 or 1, in the order in which the signal came.
    States mStates;
    Texts mNames;
    Texts mIds;
    std::vector<int> mResets;
    LogCapture mCapture;
};

TEST_F(PresetMultiLoaderComponentTest, TheAttributesTheRowsAndTheSlotsAreBuilt)
{
    // Built with the default parts, so the three rows are checked in their enabled state, with
    // their buttons visible.
    PresetMultiLoaderComponent* multi = BuildThree(R"(reset-preset-name="Init")");
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->mNbChild, 3);
    EXPECT_EQ(multi->mSingleType, "voice");
    EXPECT_EQ(multi->mResetPresetName, "Init");
    EXPECT_EQ(multi->GetProcessorSlot(), 0);
    EXPECT_EQ(multi->GetSavePopup(), mSavePopup);
    EXPECT_EQ(multi->GetMessagePopup(), mMessagePopup);
    ASSERT_EQ(multi->GetRows().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const MultiLoaderRow& row = multi->GetRows()[i];
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(row.index, static_cast<int>(i));
        // Compared by address with what the builder finds under the title: index 0 has to hold the
        // children ending in 1.
        EXPECT_EQ(row.loader, mBuilder->Find("PresetMultiLoader_Preset_Single" + n));
        EXPECT_EQ(row.singleButton, mBuilder->Find("PresetMultiLoader_Button_Single" + n));
        EXPECT_EQ(row.resetButton, mBuilder->Find("PresetMultiLoader_Button_reset" + n));
        EXPECT_EQ(row.groupLabel, mBuilder->Find("PresetMultiLoader_SC_Group" + n));
        // The filter section is switched off by the multi loader for the menus of its rows; the
        // test does not touch it.
        EXPECT_FALSE(row.loader->GetPresetMenu().mShowFilterMenu);
        EXPECT_TRUE(row.loader->isEnabled());
        EXPECT_TRUE(row.saveButton->isVisible());
    }
    for (const char* slot :
         {"presetchanged", "presetmodified", "EditPreviousGroup", "EditNextGroup", "SetSingleName"})
    {
        EXPECT_TRUE(multi->HasSlot(slot)) << slot;
    }

    // Without the optional attributes: the defaults.
    mRoot.DeleteAllSmartChildren();
    // The earlier component is deleted first because the new one uses the same titles under the
    // same root.
    multi = Build(RowXml(1, {}), R"(nb-child="1")", kSavePopup + std::string(kMessagePopup));
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->mSingleType, "single");
    EXPECT_EQ(multi->mResetPresetName, "");

    // The texts take the builder's constants (the plain names of this GUI's syntax), the number
    // is an expression over them.
    mRoot.DeleteAllSmartChildren();
    // Stored as the fixture's build hook, so it takes effect in the Build call below. ROWS is a
    // double constant of 1.
    mPrepare = [](TestUiBuilder& builder)
    {
        builder.GetShared().AddStringConstant("PART_WORD", "layer", false);
        builder.GetShared().AddStringConstant("RESET", "Init", false);
        builder.GetShared().AddDoubleConstant("ROWS", 1, false);
    };
    multi = Build(RowXml(1, {}) + RowXml(2, {}),
                  R"(nb-child="ROWS + 1" single-type="PART_WORD" reset-preset-name="RESET")",
                  kSavePopup + std::string(kMessagePopup));
    ASSERT_NE(multi, nullptr);
    // "ROWS + 1" is 1 + 1, so two rows are built from a floating-point constant that becomes a
    // whole number.
    EXPECT_EQ(multi->mNbChild, 2);
    EXPECT_EQ(multi->mSingleType, "layer");
    EXPECT_EQ(multi->mResetPresetName, "Init");
}

TEST_F(PresetMultiLoaderComponentTest, ARowChildDeletedFirstIsForgotten)
{
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    Button* reset = multi->GetRows()[0].resetButton;
    SmartComponent* label = multi->GetRows()[0].groupLabel;
    // Deletes through the parent, as happens when a GUI is taken down child by child. The row has
    // to drop its pointer, or the refresh below would write to a deleted label.
    mBuilder->Find("Row1")->DeleteSmartChild(reset);
    mBuilder->Find("Row1")->DeleteSmartChild(label);
    EXPECT_EQ(multi->GetRows()[0].resetButton, nullptr);
    EXPECT_EQ(multi->GetRows()[0].groupLabel, nullptr);
    EXPECT_NE(multi->GetRows()[1].resetButton, nullptr);
    // With parts A, B and A, a refresh now meets a row lacking some of its children and still has
    // to label the other two.
    Refresh();
    EXPECT_EQ(Labels(*multi), (Texts{"-", "2", "1"})) << "row 0 has no label: a group of its own";
}

TEST_F(PresetMultiLoaderComponentTest, ASingleCurrentPresetPutsEveryRowInGroupZero)
{
    // Set before the build, so the component starts out on a single preset that has no parts at
    // all.
    mManager.SetCurrent(StringsIdentity("Solo"));
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    Refresh();
    EXPECT_EQ(Groups(*multi), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Labels(*multi), (Texts{"1", "1", "1"}));
    // All rows share group 0, yet rows 1 and 2 are reported off. With a multi preset, by contrast,
    // every row of the current group is reported on.
    EXPECT_EQ(mStates, (States{{0, 1}, {1, 0}, {2, 0}})) << "only row 0 is reported on";
    EXPECT_EQ(mNames, Texts{"Solo"});
    // The id signal counts groups from 1, so group 0 is sent as "1".
    EXPECT_EQ(mIds, Texts{"1"});
    EXPECT_EQ(LoaderTexts(*multi), (Texts{"Solo", "Solo", "Solo"}));
}

// One case: the parts' names and whether the rows have labels go in; group indices, label texts
// and state signals are expected. A label is the group index plus one.
struct LoaderGroupCase
{
    const char* mLabel;
    bool mGroupLabels;
    Texts mParts;
    std::vector<int> mGroups;
    Texts mLabels;
    States mStates;
};

// In the last case only row 0 has a part, A. Rows 1 and 2 fall back to the bound preset's name,
// Ensemble, and as they then share a name they share group 1. Without labels a shared name is not
// enough, and three rows of A stay in three groups.
const LoaderGroupCase kLoaderGroupCases[] = {
    {"SameNamesShareAGroup",
     true,
     {"A", "B", "A"},
     {0, 1, 0},
     {"1", "2", "1"},
     {{0, 1}, {1, 0}, {2, 1}}},
    {"EveryNameItsGroup",
     true,
     {"A", "B", "C"},
     {0, 1, 2},
     {"1", "2", "3"},
     {{0, 1}, {1, 0}, {2, 0}}},
    {"WithoutLabelsEveryRowItsGroup",
     false,
     {"A", "A", "A"},
     {0, 1, 2},
     {"-", "-", "-"},
     {{0, 1}, {1, 0}, {2, 0}}},
    {"FewerPartsThanRowsShowTheBoundPreset",
     true,
     {"A"},
     {0, 1, 1},
     {"1", "2", "2"},
     {{0, 1}, {1, 0}, {2, 0}}},
};

class MultiLoaderGroupTest : public PresetMultiLoaderComponentTest,
                             public ::testing::WithParamInterface<LoaderGroupCase>
{
};

TEST_P(MultiLoaderGroupTest, RowsAreGroupedByTheirPresetNames)
{
    const LoaderGroupCase& c = GetParam();
    // Replaces the fixture's A, B, A before the component is built.
    SetParts(c.mParts);
    RowParts parts;
    parts.mLabel = c.mGroupLabels;
    PresetMultiLoaderComponent* multi = BuildThree("", parts);
    ASSERT_NE(multi, nullptr);
    Refresh();
    EXPECT_EQ(Groups(*multi), c.mGroups);
    EXPECT_EQ(Labels(*multi), c.mLabels);
    EXPECT_EQ(mStates, c.mStates);
    // Each case starts with part A in row 0, and group 0 is current, so the name and id signals
    // are the same for all of them.
    EXPECT_EQ(mNames, Texts{"A"});
    EXPECT_EQ(mIds, Texts{"1"});
    EXPECT_EQ(multi->GetCurrentGroup(), 0);
}

// The label serves as the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, MultiLoaderGroupTest, ::testing::ValuesIn(kLoaderGroupCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(PresetMultiLoaderComponentTest, WithoutPartIdentitiesTheRowsAreDisabledAndHidden)
{
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    // A multi preset set without a parts list: there is nothing for the rows to show or to load
    // into.
    mManager.SetCurrent(StringsIdentity("Ensemble", PresetDataId::eMode_Multi));
    Refresh();
    for (const MultiLoaderRow& row : multi->GetRows())
    {
        EXPECT_FALSE(row.loader->isEnabled());
        for (SmartComponent* hidden : std::initializer_list<SmartComponent*>{
                 row.previousButton, row.nextButton, row.saveButton, row.resetButton,
                 row.groupLabel})
        {
            EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
        }
        EXPECT_TRUE(row.singleButton->isVisible()) << "single buttons are left as they are";
        EXPECT_EQ(row.loader->GetText(), "Ensemble");
    }

    // The same component has to recover by itself: loaders are enabled and labels shown again once
    // parts are there.
    SetParts({"A", "B", "A"});
    Refresh();
    for (const MultiLoaderRow& row : multi->GetRows())
    {
        EXPECT_TRUE(row.loader->isEnabled());
        EXPECT_TRUE(row.groupLabel->isVisible());
    }
}

TEST_F(PresetMultiLoaderComponentTest, ALoaderChoiceLoadsThePresetIntoEveryRowOfItsGroup)
{
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    ClearSignals();
    PresetLoaderComponent& third = *multi->GetRows()[2].loader;
    // Finds C when the menu is shown and returns its index plus one. Returning 0 would mean a
    // dismissed menu and no load.
    third.GetPresetMenu().mChooser = [&third](const juce::PopupMenu&)
    {
        const auto& entries = third.GetPresetMenu().mEntries;
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            if (entries[i].mPreset.name == "C")
                return static_cast<int>(i) + 1;
        }
        return 0;
    };
    third.mouseDown(SmartComponent::SynthesizedMouseEvent());

    // Row 2 shares group 0 with row 0, so one choice gives two loads, in row order and with
    // targets 0 and 2. Row 1 is left alone.
    EXPECT_EQ(mManager.mLog, (Texts{"Load C [Strings] 13 0 0", "Load C [Strings] 13 0 2"}));
    // The title counts groups from 1, so group 0 reads "Group 1". Both loads lie within a single
    // transaction and are undone together.
    EXPECT_EQ(mUndo.mTransactions, (Texts{"Begin Group 1 Load : C reverse", "End false"}));
    EXPECT_EQ(LoaderTexts(*multi), (Texts{"C", "B", "C"}));
    EXPECT_EQ(multi->GetRows()[0].identity.name, "C");
    EXPECT_EQ(mManager.EntryNames(), (Texts{"C", "B", "C"}));
    EXPECT_TRUE(mManager.IsPresetModified());
    EXPECT_EQ(mNames, Texts{"C*"}) << "the group's name with the modified marker";
    EXPECT_EQ(mStates, (States{{0, 1}, {1, 0}, {2, 1}}));

    // A complete multi chosen as a whole (the filter list's part -1) loads nothing.
    mManager.mLog.clear();
    // The selection is set by hand and the slot called directly, which skips the menu. A part of
    // -1 stands for the whole preset rather than one of its parts.
    third.GetPresetMenu().mSelectedPreset = StringsIdentity("Duo", PresetDataId::eMode_Multi);
    third.GetPresetMenu().mSelectedPart = -1;
    Slot<void(const std::string&)>(*multi, "presetchanged")("PresetMultiLoader_Preset_Single3");
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "Cannot copy a complete multi into a part of a multi"));
    // A name that is no row's loader does nothing either.
    Slot<void(const std::string&)>(*multi, "presetchanged")("Elsewhere");
    EXPECT_TRUE(mManager.mLog.empty());
    // Still the two lines of the first load: a refused choice does not open an undo transaction.
    EXPECT_EQ(mUndo.mTransactions.size(), 2u);
}

TEST_F(PresetMultiLoaderComponentTest, ALoadThatThrowsClosesItsUndoStepAndIsLogged)
{
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    mManager.mLoadFails = true;
    // Gives the loader its new preset first; the slot called next reads the choice from the loader
    // named in its argument.
    multi->GetRows()[1].loader->SetPreset(StringsIdentity("C"), false);
    EXPECT_NO_THROW(Slot<void(const std::string&)>(*multi, "presetchanged")(
        "PresetMultiLoader_Preset_Single2"));
    // The end is recorded although the load threw. An open transaction would otherwise swallow the
    // changes that follow.
    EXPECT_EQ(mUndo.mTransactions, (Texts{"Begin Group 2 Load : C reverse", "End false"}));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "no such preset file"));

    // The preset manager changed: the rows are refreshed from its current preset.
    mManager.mLoadFails = false;
    SetParts({"C", "C", "B"});
    ClearSignals();
    mManager.DeliverNotification(IPresetManager::eNotify_ManagerChanged);
    EXPECT_EQ(LoaderTexts(*multi), (Texts{"C", "C", "B"}));
    // Groups come from the names again: C and C share group 0, and B becomes group 1.
    EXPECT_EQ(Groups(*multi), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(mNames, Texts{"C"});
}

TEST_F(PresetMultiLoaderComponentTest, PreviousAndNextStepThroughTheMenuEntries)
{
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    // A copy of the row. Its pointers lead to the live children, but its identity stays as it was
    // at this moment, which is why the last check goes back to GetRows().
    MultiLoaderRow row = multi->GetRows()[1];
    PresetPopupMenu& menu = row.loader->GetPresetMenu();

    // An empty menu is built (not shown) first: B is in the catalogue's lists, so next loads.
    ASSERT_TRUE(menu.mEntries.empty());
    Click(*row.nextButton);
    EXPECT_FALSE(menu.mEntries.empty());
    // One load, as row 1 is the only member of its group.
    ASSERT_EQ(mManager.mLog.size(), 1u);
    EXPECT_NE(menu.mSelectedPreset.name, "B");

    // The entries of a menu: A, B, the twelve parts of the multi preset Duo, E.
    const PresetDataId duo = StringsIdentity("Duo", PresetDataId::eMode_Multi);
    // Replaces the built entries with a known list: A at index 0, B at 1, the parts of Duo at 2 to
    // 13 and E at 14.
    menu.mEntries = {{StringsIdentity("A"), 0}, {StringsIdentity("B"), 0}};
    for (std::int32_t part = 0; part < 12; ++part) // instrument 13 has twelve parts
        menu.mEntries.push_back({duo, part});
    menu.mEntries.push_back({StringsIdentity("E"), 0});
    menu.mInstrumentFilter = 13;

    // Previous on the first entry and next on the last do nothing.
    mManager.mLog.clear();
    // A is the first entry and E the last, so the two clicks try to leave the list at either end.
    // Stepping does not wrap round.
    row.loader->SetPreset(StringsIdentity("A"), false);
    Click(*row.previousButton);
    row.loader->SetPreset(StringsIdentity("E"), false);
    Click(*row.nextButton);
    EXPECT_TRUE(mManager.mLog.empty());

    // A starting preset, the direction, and the preset and part that the step should end on.
    struct Step
    {
        const char* mFrom;
        bool mNext;
        const char* mTo;
        std::int32_t mToPart;
    };

    // From a multi preset in mode single, next leaves it after its last part and previous
    // before its first; a part entry is taken from its part 0.
    const Step steps[] = {{"B", true, "Duo", 0},
                          {"Duo", true, "E", 0},
                          {"Duo", false, "B", 0},
                          {"E", false, "Duo", 0},
                          {"A", true, "B", 0}};
    for (const Step& step : steps)
    {
        mManager.mLog.clear();
        const std::string from = step.mFrom;
        // Each step sets its own starting preset, so the steps do not depend on each other's
        // results.
        row.loader->SetPreset(from == "Duo" ? duo : StringsIdentity(from), false);
        // A part other than 0, so the expected 0 shows that the step sets it. It would also expose
        // a step within Duo: part 5 is entry 7, but next goes to E at 14 and previous to B at 1.
        menu.mSelectedPart = 5;
        Click(step.mNext ? *row.nextButton : *row.previousButton);
        EXPECT_EQ(menu.mSelectedPreset.name, step.mTo) << step.mFrom << step.mNext;
        EXPECT_EQ(menu.mSelectedPart, step.mToPart);
        EXPECT_EQ(row.loader->GetText(), step.mTo);
        EXPECT_EQ(mManager.mLog, Texts{"Load " + std::string(step.mTo) + " [Strings] 13 0 1"});
    }
    // The last step went from A to B, and the component's own row has to hold that result.
    EXPECT_EQ(multi->GetRows()[1].identity.name, "B");
}

TEST_F(PresetMultiLoaderComponentTest, TheSingleButtonMovesAwayFromAGroupSwitchedOff)
{
    SetParts({"A", "B", "C"});
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    // A reference to the component's own rows, so checks made after a click see the new state.
    const std::vector<MultiLoaderRow>& rows = multi->GetRows();

    // Group 0 switched off by its click: the next enabled group.
    SetSingles(*multi, {true, false, true});
    ClearSignals();
    // The click turns row 0's button off, which leaves row 2 as the only one on. The search from
    // group 0 passes over group 1 and stops at group 2.
    Click(*rows[0].singleButton);
    EXPECT_FALSE(rows[0].singleButton->GetToggleState());
    EXPECT_EQ(multi->GetCurrentGroup(), 2);
    EXPECT_EQ(mStates, (States{{0, 0}, {1, 0}, {2, 1}}));
    EXPECT_EQ(mIds, Texts{"3"});

    // From the last group, wrapping round to the first enabled one.
    SetSingles(*multi, {false, true, true});
    // Row 2 goes off while group 2 is current. The search runs past the end, skips group 0, which
    // is off, and stops at group 1.
    Click(*rows[2].singleButton);
    EXPECT_EQ(multi->GetCurrentGroup(), 1);

    // Its own group still on: it stays.
    Click(*rows[0].singleButton);
    EXPECT_EQ(multi->GetCurrentGroup(), 1);

    // No other group enabled: the group stays and the signals are sent again.
    SetSingles(*multi, {false, true, false});
    ClearSignals();
    // Turns off the last button that was on, so there is no other group to move to.
    Click(*rows[1].singleButton);
    EXPECT_FALSE(rows[1].singleButton->GetToggleState());
    EXPECT_EQ(multi->GetCurrentGroup(), 1);
    // Row 1 is reported on although its button is off: the signal tells which rows belong to the
    // current group, not how the buttons stand.
    EXPECT_EQ(mStates, (States{{0, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(mIds, Texts{"2"});
}

TEST_F(PresetMultiLoaderComponentTest, TheGroupSlotsStepThroughTheEnabledGroups)
{
    SetParts({"A", "B", "C"});
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    // All groups take part, so the first round shows the plain order including the wrap.
    SetSingles(*multi, {true, true, true});
    auto next = Slot<void(const std::string&)>(*multi, "EditNextGroup");
    auto previous = Slot<void(const std::string&)>(*multi, "EditPreviousGroup");
    std::vector<int> visited;
    for (int i = 0; i < 3; ++i)
    {
        next("");
        visited.push_back(multi->GetCurrentGroup());
    }
    previous("");
    visited.push_back(multi->GetCurrentGroup());
    previous("");
    visited.push_back(multi->GetCurrentGroup());
    // From group 0, next gives 1 and 2 and wraps to 0; previous then wraps back to 2 and goes on
    // to 1.
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 0, 2, 1}));

    // A group switched off is skipped both ways.
    SetSingles(*multi, {true, true, false});
    // The current group is 1. Next would reach group 2, which is off, and so wraps to 0; previous
    // from 0 skips 2 in the same way and ends on 1.
    next("");
    EXPECT_EQ(multi->GetCurrentGroup(), 0);
    previous("");
    EXPECT_EQ(multi->GetCurrentGroup(), 1);

    // Nothing else enabled: the group stays, the signals are sent.
    SetSingles(*multi, {false, true, false});
    ClearSignals();
    previous("");
    next("");
    EXPECT_EQ(multi->GetCurrentGroup(), 1);
    // One id per call, so listeners are told even when the group does not change.
    EXPECT_EQ(mIds, (Texts{"2", "2"}));
}

TEST_F(PresetMultiLoaderComponentTest, ACurrentGroupLeftWithoutRowsSearchesTheWholeTable)
{
    SetParts({"A", "B", "C"});
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    mManager.InstallWrapper();
    SetSingles(*multi, {true, true, true});
    auto next = Slot<void(const std::string&)>(*multi, "EditNextGroup");
    auto previous = Slot<void(const std::string&)>(*multi, "EditPreviousGroup");

    // Row 0, alone in the current group 0, moves onto group 2: any enabled group will do.
    multi->AssignToGroup(0, 2);
    // The rows are now in groups 2, 1 and 2. Assigning a row does not move the current group with
    // it, so group 0 stays current without a row.
    ASSERT_EQ(multi->GetCurrentGroup(), 0);
    next("");
    EXPECT_EQ(multi->GetCurrentGroup(), 1);

    // Again from group 1, with every group switched off: nothing changes, nothing is sent.
    multi->AssignToGroup(1, 2);
    // All three rows are in group 2 by now, so the current group 1 is empty and no button is on to
    // offer another one.
    SetSingles(*multi, {false, false, false});
    ClearSignals();
    // The log is emptied so the count of 2 below covers just the two calls that follow, one
    // message each.
    mCapture.Clear();
    next("");
    previous("");
    EXPECT_EQ(multi->GetCurrentGroup(), 1);
    EXPECT_TRUE(mStates.empty());
    EXPECT_TRUE(mIds.empty());
    EXPECT_EQ(mCapture.Count("No free group - dont change the active one's"), 2u);

    // A single button switched on finds its group.
    Click(*multi->GetRows()[2].singleButton);
    // The click turns row 2's button on. Its group 2 becomes current and is sent as "3".
    EXPECT_EQ(multi->GetCurrentGroup(), 2);
    EXPECT_EQ(mIds, Texts{"3"});
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Notice,
                                  "No enabled voice with current group id - we have to change "
                                  "the active one's"));
}

TEST_F(PresetMultiLoaderComponentTest, TheAssignMenuListsTheGroupsAndADismissChangesNothing)
{
    SetParts({"A", "B", "A"});
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    Texts items;
    // Takes a snapshot of the menu as text and returns 0, the answer of a menu closed without a
    // choice.
    multi->mAssignMenuChooser = [&items](const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            items.push_back(std::to_string(item.itemID) + " " + item.text.toStdString() +
                            (item.isEnabled ? "" : " (off)"));
        }
        return 0;
    };
    Click(*multi->GetRows()[1].groupLabel);
    // An item's id is the group index plus one, so the free group 2 has id 3. The heading and the
    // separator both have id 0 and cannot be confused with a choice.
    EXPECT_EQ(items, (Texts{"0 Assign To", "1 G1: A", "2 G2: B", "0 ", "3 Create New group"}));
    EXPECT_EQ(Groups(*multi), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(mUndo.mChanges.empty());
    EXPECT_TRUE(mManager.mLog.empty());

    // Every group number taken: "Create New group" cannot be chosen.
    SetParts({"A", "B", "C"});
    // The assign menu is built from the rows, so they have to take over the new parts before it is
    // opened.
    Refresh();
    items.clear();
    // Groups 0 to 2 are all in use. The new group would be a fourth one for three rows, so its
    // item has id 4 and is disabled.
    Click(*multi->GetRows()[0].groupLabel);
    EXPECT_EQ(items.back(), "4 Create New group (off)");

    // A choice assigns the row.
    multi->mAssignMenuChooser = [](const juce::PopupMenu&) { return 3; };
    // The chosen id 3 is group 2, which row 2 holds already, so row 0 joins it. The title counts
    // both voice and groups from 1.
    Click(*multi->GetRows()[0].groupLabel);
    EXPECT_EQ(Groups(*multi), (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(mUndo.Titles(), Texts{"Assign Voice 1 to Group : 1 --> 3"});
}

TEST_F(PresetMultiLoaderComponentTest, AssigningToAFreeGroupRenamesAPresetOtherRowsHold)
{
    SetParts({"A", "A", "A"});
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    const std::vector<MultiLoaderRow>& rows = multi->GetRows();
    ASSERT_EQ(Groups(*multi), (std::vector<int>{0, 0, 0}));

    // Group 1 has no rows yet. Keeping the name A would put row 1 back with rows 0 and 2 at the
    // next refresh, because groups are formed from equal names.
    multi->AssignToGroup(1, 1);
    EXPECT_EQ(rows[1].group, 1);
    EXPECT_EQ(rows[1].groupLabel->GetText(), "2");
    EXPECT_EQ(rows[1].identity.name, "A (1)");
    EXPECT_TRUE(rows[1].nameSuffixed);
    EXPECT_EQ(rows[1].loader->GetText(), "A (1)");
    EXPECT_EQ(mManager.EntryNames(), (Texts{"A", "A (1)", "A"}));
    EXPECT_TRUE(
        mCapture.Contains("gui", LogLevel::Notice, "Update Preset Name on voice 1 to A (1)"));

    // Row 2 onto group 1, whose first row is row 1: row 1's preset and part parameters.
    RecordingWrapper& wrapper = mManager.InstallWrapper();
    // The ids of part 1 start at 11 and those of part 2 at 21, so copying part 1 onto part 2 has
    // to carry the 0.6 from 11 to 21.
    wrapper.mLive = {{1, 0.1f}, {2, 0.2f}, {11, 0.6f}, {21, 0.0f}, {22, 0.0f}};
    multi->AssignToGroup(2, 1);
    EXPECT_EQ(rows[2].identity.name, "A (1)");
    // The name was copied from row 1 rather than made up for this row, so the mark stays with row
    // 1.
    EXPECT_FALSE(rows[2].nameSuffixed);
    EXPECT_EQ(mManager.mLog, (Texts{"Copy 1 2", "Loading on 0", "Loading off 0"}));
    EXPECT_FLOAT_EQ(wrapper.mLive[21], 0.6f);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Notice, "Copy voice 1 to 2 onto group 1"));

    // A suffixed name moved to the free group 2 while row 2 holds it: its suffix is replaced.
    multi->AssignToGroup(1, 2);
    // "A (2)" and not "A (1) (2)": the nameSuffixed mark tells the component that the ending is
    // its own and may be replaced.
    EXPECT_EQ(rows[1].identity.name, "A (2)");
    EXPECT_EQ(mManager.EntryNames(), (Texts{"A", "A (2)", "A (1)"}));
    EXPECT_EQ(mUndo.Titles(),
              (Texts{"Assign Voice 2 to Group : 1 --> 2", "Assign Voice 3 to Group : 1 --> 2",
                     "Assign Voice 2 to Group : 2 --> 3"}));

    // Replayed: the undo of the last step moves row 1 back onto group 1 (row 2's copy).
    mManager.mLog.clear();
    mUndo.mChanges.back().mUndo();
    EXPECT_EQ(rows[1].group, 1);
    // Row 2 is the one row left in group 1, so the undo takes the parameters from there: a copy
    // from 2 to 1, not a restored snapshot.
    EXPECT_EQ(mManager.mLog, (Texts{"Copy 2 1", "Loading on 0", "Loading off 0"}));
}

TEST_F(PresetMultiLoaderComponentTest, AssigningToAFreeGroupKeepsANameNoOtherRowHolds)
{
    SetParts({"A", "A", "B"});
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    // Cleared by hand so the check below shows whether the assignment itself set the flag.
    mManager.SetPresetModified(false);
    // Group 2 is free and row 1's group is left empty by the move. No other row holds B, so the
    // name already tells the groups apart.
    multi->AssignToGroup(2, 2);
    EXPECT_EQ(multi->GetRows()[2].group, 2);
    EXPECT_EQ(multi->GetRows()[2].identity.name, "B");
    EXPECT_FALSE(multi->GetRows()[2].nameSuffixed);
    EXPECT_FALSE(mManager.IsPresetModified()) << "nothing written back";

    // Rows and groups out of range do nothing and record nothing.
    const std::size_t changes = mUndo.mChanges.size();
    // Valid rows and groups are 0 to 2. The pairs try one below and one above for each of them,
    // and both far outside.
    for (const auto& [row, group] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 3}, {99, 99}})
    {
        multi->AssignToGroup(row, group);
    }
    EXPECT_EQ(mUndo.mChanges.size(), changes);
    EXPECT_EQ(Groups(*multi), (std::vector<int>{0, 0, 2}));
}

TEST_F(PresetMultiLoaderComponentTest, RenamingAGroupRecordsAStepPerRowWhoseNameDiffers)
{
    SetParts({"A", "B", "A"});
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    mManager.SetPresetModified(false);
    auto rename = Slot<void(const std::string&, std::int32_t)>(*multi, "SetSingleName");
    rename("Warm", 2);
    // Rows 0 and 2 share the group, so there are two steps. Both titles carry the number of the
    // row passed to the slot, 2 + 1 = 3.
    EXPECT_EQ(mUndo.Titles(),
              (Texts{"Single 3 rename : A --> Warm", "Single 3 rename : A --> Warm"}));
    EXPECT_EQ(mManager.EntryNames(), (Texts{"Warm", "B", "Warm"}));
    EXPECT_EQ(LoaderTexts(*multi), (Texts{"Warm*", "B", "Warm*"}));

    // The same name again records nothing; rows that are none do nothing.
    rename("Warm", 0);
    // A negative row and one past the end are ignored instead of being used as an index.
    rename("Cold", -1);
    rename("Cold", 99);
    EXPECT_EQ(mUndo.mChanges.size(), 2u);
    EXPECT_EQ(mManager.EntryNames(), (Texts{"Warm", "B", "Warm"}));

    // While the history replays, nothing is recorded; the replay renames back.
    mUndo.mReplaying = true;
    // Run while mReplaying is set, because renaming back goes through the same path and would
    // otherwise record new steps. This one undo restores both rows, as a rename covers the whole
    // group.
    mUndo.mChanges.front().mUndo();
    mUndo.mReplaying = false;
    EXPECT_EQ(mManager.EntryNames(), (Texts{"A", "B", "A"}));
    EXPECT_EQ(mUndo.mChanges.size(), 2u);

    // Replayed after the component went: nothing happens.
    mRoot.DeleteAllSmartChildren();
    // The history can outlive the widget, so a recorded function has to notice that its component
    // is gone. It still reports success and leaves the manager's entries alone.
    EXPECT_TRUE(mUndo.mChanges.back().mRedo());
    EXPECT_EQ(mManager.EntryNames(), (Texts{"A", "B", "A"}));
}

TEST_F(PresetMultiLoaderComponentTest, TheResetAsksFirstAndLoadsTheResetPreset)
{
    PresetMultiLoaderComponent* multi = BuildThree(R"(reset-preset-name="Init")");
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(mMessagePopup, nullptr);
    // Only opens the question; the row to reset has to be remembered until a button of the popup
    // is pressed.
    Click(*multi->GetRows()[1].resetButton);
    EXPECT_TRUE(mMessagePopup->isVisible());
    EXPECT_EQ(mMessagePopup->GetTitle()->GetText(), "Reset");
    EXPECT_TRUE(mMessagePopup->GetMessage()->isVisible());
    EXPECT_EQ(mMessagePopup->GetMessage()->GetText(), "Are you sure you want to reset this voice?");
    EXPECT_EQ(mMessagePopup->GetButtonSlot(0).mButton->GetText(), "Reset");
    EXPECT_EQ(mMessagePopup->GetButtonSlot(1).mButton->GetText(), "Cancel");

    // Cancel changes nothing.
    mMessagePopup->HandleButtonClick(mMessagePopup->GetButtonSlot(1).mButton);
    EXPECT_FALSE(mMessagePopup->isVisible());
    EXPECT_TRUE(mManager.mLog.empty());
    EXPECT_TRUE(mResets.empty());

    // Cancel closed the popup, so the question has to be raised again before it can be confirmed.
    Click(*multi->GetRows()[1].resetButton);
    ClearSignals();
    mMessagePopup->HandleButtonClick(mMessagePopup->GetButtonSlot(0).mButton);
    // The reset preset is looked for under the pack "Factory" with the part's instrument 13, not
    // under the pack of the preset it replaces. The target is part 1.
    EXPECT_EQ(mManager.mLog, Texts{"Load Init [Factory] 13 0 1"});
    EXPECT_EQ(mResets, std::vector<int>{1});
    EXPECT_EQ(multi->GetRows()[1].identity.name, "Init");
    EXPECT_EQ(multi->GetRows()[1].loader->GetText(), "Init");
    EXPECT_EQ(mManager.EntryNames(), (Texts{"A", "Init", "A"}));
}

TEST_F(PresetMultiLoaderComponentTest, WithoutAResetPresetTheResetGivesThePartItsDefaults)
{
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);

    // Without a parameter wrapper the reset is logged at the popup's callback.
    Click(*multi->GetRows()[2].resetButton);
    // The error must not leave the callback, where the popup could do nothing with it.
    EXPECT_NO_THROW(mMessagePopup->HandleButtonClick(mMessagePopup->GetButtonSlot(0).mButton));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "mPresetParamWrapper"))
        << mCapture.Dump();
    EXPECT_TRUE(mResets.empty());
    // Loading is switched off again although the reset failed; otherwise the manager would stay in
    // its loading state.
    EXPECT_EQ(mManager.mLog, (Texts{"Loading on 0", "Loading off 0"}));

    RecordingWrapper& wrapper = mManager.InstallWrapper();
    // Ids 21 and 22 are the parameters of part 2, the row being reset; the others serve as a check
    // that they are not touched.
    wrapper.mLive = {{1, 0.1f}, {2, 0.2f}, {11, 0.6f}, {21, 0.3f}, {22, 0.4f}};
    mManager.mLog.clear();
    Click(*multi->GetRows()[2].resetButton);
    mMessagePopup->HandleButtonClick(mMessagePopup->GetButtonSlot(0).mButton);
    // Rows 0 and 2 share a group, but a reset concerns the clicked row alone: no parameter of part
    // 0 is applied.
    EXPECT_EQ(wrapper.Events("Apply"), (Texts{"Apply 21", "Apply 22"}));
    EXPECT_FLOAT_EQ(wrapper.mLive[21], -1.0f) << "the default";
    EXPECT_FLOAT_EQ(wrapper.mLive[11], 0.6f) << "other parts keep theirs";
    EXPECT_EQ(mManager.mLog, (Texts{"Loading on 0", "Loading off 0"}));
    EXPECT_EQ(mResets, std::vector<int>{2});
    EXPECT_EQ(multi->GetRows()[2].loader->GetText(), "") << "the loader shows no preset";
}

TEST_F(PresetMultiLoaderComponentTest, TheSaveButtonPreparesTheSavePopupForTheRow)
{
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(mSavePopup, nullptr);
    Click(*multi->GetRows()[1].saveButton);
    // The row is kept from 0, while the popup is given the number from 1. The component needs it
    // later, because OnPresetSave does not name a row.
    EXPECT_EQ(multi->GetSaveRow(), 1);
    EXPECT_EQ(mSavePopup->mIdentity.name, "B");
    EXPECT_EQ(mSavePopup->mListener, multi);
    EXPECT_EQ(mSavePopup->mNumber, 2);
    EXPECT_EQ(mSavePopup->mShown, 1);

    // A name or a pack missing: nothing is saved, the rows are refreshed all the same.
    RecordingWrapper& wrapper = mManager.InstallWrapper();
    // An edited text that does not match the preset, so that its return to "B" proves the refresh
    // took place.
    multi->GetRows()[1].loader->SetText("Edited");
    // The first pair lacks the name and the second the pack; either gap has to stop the save
    // before the wrapper is asked for anything.
    for (const auto& [name, pack] : {std::pair{"", "User"}, {"Mine", ""}})
    {
        PresetDataId chosen = StringsIdentity(name);
        chosen.pack = pack;
        mSavePopup->mListener->OnPresetSave(chosen, true);
    }
    EXPECT_TRUE(mManager.mLog.empty());
    EXPECT_TRUE(wrapper.Events("Version").empty());
    EXPECT_EQ(multi->GetRows()[1].loader->GetText(), "B");
}

TEST_F(PresetMultiLoaderComponentTest, AConfirmedSaveWritesThePartAsASinglePresetAndLoadsIt)
{
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    RecordingWrapper& wrapper = mManager.InstallWrapper();
    wrapper.mLive = {{1, 0.1f}, {2, 0.2f}, {11, 0.6f}, {21, 0.3f}, {22, 0.4f}};
    Click(*multi->GetRows()[2].saveButton);
    ASSERT_EQ(mSavePopup->mNumber, 3);
    // Starts from the identity handed to the popup, so type and instrument stay those of the row,
    // and only name, pack and origin are changed.
    PresetDataId chosen = mSavePopup->mIdentity;
    chosen.name = "Mine";
    chosen.pack = "My Bank";
    chosen.isFactory = false;
    mSavePopup->mListener->OnPresetSave(chosen, true);

    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(mManager.mPresets.Path()))
    {
        // Searches the whole tree, since the levels between root and pack are not what is checked
        // here. The file bears the preset's name without an extension.
        if (entry.is_regular_file() && entry.path().filename() == "Mine")
            files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u) << mCapture.Dump();
    EXPECT_EQ(files.front().parent_path().filename(), "My Bank");
    PresetData saved;
    // Read back from disk, so the check covers what was written and not what is still in memory.
    ASSERT_TRUE(PresetData::ReadPresetFile(files.front(), saved, 0));
    EXPECT_EQ(saved.id.name, "Mine");
    EXPECT_EQ(saved.id.mode, PresetDataId::eMode_Single);
    EXPECT_TRUE(saved.children.empty());
    // Part 2's values, as the first part of a single preset.
    EXPECT_FLOAT_EQ(saved.parameters["Voice1_Cut"], 0.3f);
    // Parameter 22 of part 2 is saved as a value of Voice1: a single preset has one part, so the
    // numbering starts afresh there.
    EXPECT_FLOAT_EQ(saved.parameters["Voice1_Res"], 0.4f);

    // Loaded into the saved row's group (rows 0 and 2), then refreshed.
    EXPECT_EQ(mManager.mLog, (Texts{"Load Mine [My Bank] 13 0 0", "Load Mine [My Bank] 13 0 2"}));
    // Row 0 shows the new preset as well, although the save was started from row 2, because the
    // saved preset is loaded into the whole group.
    EXPECT_EQ(LoaderTexts(*multi), (Texts{"Mine", "B", "Mine"}));
    EXPECT_EQ(mManager.EntryNames(), (Texts{"Mine", "B", "Mine"}));
}

TEST_F(PresetMultiLoaderComponentTest, ASaveWithoutWrapperIsLoggedAtThePopupsCallback)
{
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    Click(*multi->GetRows()[0].saveButton);
    PresetDataId chosen = StringsIdentity("Mine");
    chosen.pack = "User";
    // Reading the part's values needs the wrapper. The failure is caught inside the callback, and
    // the load that would follow a save is skipped.
    EXPECT_NO_THROW(mSavePopup->mListener->OnPresetSave(chosen, true));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "mPresetParamWrapper"));
    EXPECT_TRUE(mManager.mLog.empty());
}

TEST_F(PresetMultiLoaderComponentTest, APartModifiedNoticeMarksTheGroupOnce)
{
    SetParts({"A", "B", "A"});
    PresetMultiLoaderComponent* multi = BuildThree();
    ASSERT_NE(multi, nullptr);
    // The flag may be set from building, so it is cleared to show that the notice sets it.
    mManager.SetPresetModified(false);
    ClearSignals();
    auto modified = Slot<void(std::int32_t)>(*multi, "presetmodified");
    // The argument is a row index. Row 2 stands for group 0, so row 0 gets the marker as well.
    modified(2);
    EXPECT_TRUE(mManager.IsPresetModified());
    EXPECT_EQ(LoaderTexts(*multi), (Texts{"A*", "B", "A*"}));
    EXPECT_EQ(mNames, Texts{"A*"});

    // The text ends with the marker already: no second name signal.
    modified(0);
    // The same notice arriving by the other route, as a change of a part, is subject to the same
    // rule.
    multi->OnPresetPartChanged(StringsIdentity("A"), 0, 2);
    EXPECT_EQ(mNames, Texts{"A*"});

    // Another group than the current one: marked, no signal; rows that are none: nothing.
    modified(1);
    // Row 1 is marked by the call above without a name signal, as that signal speaks for the
    // current group, which is 0.
    modified(-1);
    modified(99);
    EXPECT_EQ(LoaderTexts(*multi), (Texts{"A*", "B*", "A*"}));
    EXPECT_EQ(mNames, Texts{"A*"});
}

// A layout and either the message its build has to fail with or the number of rows it has to give.
struct MissingCase
{
    const char* mLabel;
    std::string mRows;
    const char* mAttributes;
    std::string mPopups;
    const char* mError; // empty: builds
    std::size_t mRowCount;
};

// 2147483647 is the largest 32-bit signed value and is accepted as a number, so that case fails at
// the first loader not found, number 2. One more is rejected as too big. Zero and negative counts
// build without rows, and a message popup is required only when there are reset buttons.
const MissingCase kMissingCases[] = {
    {"NoLoader", RowXml(1, {}) + RowXml(2, {true, true, false}), R"(nb-child="2")",
     std::string(kSavePopup) + kMessagePopup,
     "The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single2", 0},
    {"MoreRowsThanPresent", RowXml(1, {}), R"(nb-child="2147483647")",
     std::string(kSavePopup) + kMessagePopup,
     "The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single2", 0},
    {"NoNbChild", RowXml(1, {}), "", std::string(kSavePopup) + kMessagePopup,
     "Multi: Attribute (nb-child) required not defined", 0},
    {"NbChildTooBig", RowXml(1, {}), R"(nb-child="2147483648")",
     std::string(kSavePopup) + kMessagePopup, "Multi: attribute nb-child too big: 2147483648", 0},
    {"NoMessagePopupWithResetButtons", RowXml(1, {}), R"(nb-child="1")", kSavePopup,
     "[PresetMultiLoaderComponent] Mandatory component MessagePopup not found. Required if you "
     "have Reset buttons.",
     0},
    {"NoSavePopup", RowXml(1, {}), R"(nb-child="1")", kMessagePopup,
     "Mandatory component PresetSavePopup not found.", 0},
    {"SavePopupOfAnotherType", RowXml(1, {}), R"(nb-child="1")",
     std::string(kMessagePopup) +
         R"(<smartcomponent title="PresetSavePopup" x="0" y="0" w="10" h="10"/>)",
     "Mandatory component PresetSavePopup has wrong type.", 0},
    {"NoResetButtonsNeedNoMessagePopup", RowXml(1, {false, true, true}), R"(nb-child="1")",
     kSavePopup, "", 1},
    {"ZeroRows", RowXml(1, {}), R"(nb-child="0")", kSavePopup, "", 0},
    {"NegativeRows", RowXml(1, {}), R"(nb-child="-3")", kSavePopup, "", 0},
};

class MultiLoaderMissingTest : public PresetMultiLoaderComponentTest,
                               public ::testing::WithParamInterface<MissingCase>
{
};

TEST_P(MultiLoaderMissingTest, MissingPiecesEndTheBuildWithTheirMessage)
{
    const MissingCase& c = GetParam();
    if (*c.mError == '\0')
    {
        PresetMultiLoaderComponent* multi = Build(c.mRows, c.mAttributes, c.mPopups);
        ASSERT_NE(multi, nullptr);
        EXPECT_EQ(multi->GetRows().size(), c.mRowCount);
        return;
    }
    // Caught by hand instead of with EXPECT_THROW because the message matters too. An exception of
    // another type is not caught here and fails the test.
    try
    {
        Build(c.mRows, c.mAttributes, c.mPopups);
        FAIL() << "built";
    }
    catch (const CException& error)
    {
        // Searched as a part of the message, so context added around it does not matter.
        EXPECT_NE(std::string(error.what()).find(c.mError), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MultiLoaderMissingTest, ::testing::ValuesIn(kMissingCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(PresetMultiLoaderComponentTest, ASecondarySlotBindsThePartsSubSlots)
{
    PresetData current;
    current.id = StringsIdentity("Host", PresetDataId::eMode_Multi);
    current.id.instrumentId = 60;
    // A preset of presets: the host's first child is itself a multi with parts X and Y, the second
    // is a single one. childParts runs parallel to children, so its second list is empty.
    current.children = {StringsIdentity("First", PresetDataId::eMode_Multi),
                        StringsIdentity("Second")};
    current.childParts = {{StringsIdentity("X"), StringsIdentity("Y")}, {}};
    mManager.SetCurrentPreset(current, "/tmp/none", 0);
    PresetMultiLoaderAttributes attributes;
    attributes.mNbChild = 2;
    // Made directly, without XML, so it has no child components and thus no rows. Slot 1 means the
    // first child: the bound preset is First and the entries are X and Y.
    PresetMultiLoaderComponent first("First", &mManager, attributes, 1);
    EXPECT_EQ(first.GetBoundPresetId().name, "First");
    ASSERT_EQ(first.GetBoundEntries().size(), 2u);
    EXPECT_EQ(first.GetBoundEntries()[1].name, "Y");
    // The host has two children, so slot 3 points past them. The component falls back to the host
    // itself, whose entries are First and Second.
    PresetMultiLoaderComponent beyond("Beyond", &mManager, attributes, 3);
    EXPECT_EQ(beyond.GetBoundPresetId().name, "Host");
    EXPECT_EQ(beyond.GetBoundEntries().size(), 2u) << "the part identities";
    EXPECT_EQ(beyond.GetRowPresetId(0), PresetDataId()) << "no rows before the children";
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
