/*
 * Builds a small XML GUI around a copy-block button and reads back what it does as strings:
 * signals land in mSeen, while parameter writes and undo transactions share the model's call log.
 * Build makes a new root, builder and GUI and then empties both records, so an assertion sees just
 * what the test itself caused. Most choices are made by handing a menu id straight to PerformCopy;
 * a single test opens a real popup menu. The fixture owns the model, the undo system and the
 * presets, and the builder reaches them through its overridden hooks, so they must outlive it.
 */
#include "widgets/logic/CopyBlockComponent.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "StandInUndoSystem.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestXDisplay.h"
#include "actions/AccessibilityLayersManager.h"
#include "actions/ParamBlockModifier.h"
#include "actions/ParamBlockSelector.h"
#include "actions/UiActions.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/logic/LogicWidgets.h"

#include <boost/signals2/signal.hpp>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::LogicWidgetsTest
{
namespace
{
using namespace JuceKestavoLib;
using namespace JuceKestavoLib::DeclarativeUI;
using Strings = std::vector<std::string>;

// Records "IntInt" (as "a,b") and "Text" slots, in order; sends "SendInt".
class Recorder : public ISmartComponentListener, public Signals, public Slots
{
public:
    explicit Recorder(const std::string& name)
        : ISmartComponentListener(name)
    {
        // Both slots write through mSeen without a null check, so CreatePluginAction sets it
        // before returning the recorder. A signal with 1 and 2 is stored as "1,2".
        RegisterSlot<void(int, int)>(
            "IntInt", [this](int a, int b)
            { mSeen->push_back(std::to_string(a) + "," + std::to_string(b)); });
        RegisterSlot<void(const std::string&)>("Text", [this](const std::string& text)
                                               { mSeen->push_back(text); });
        // The signal is registered by its address; tests fire mSendInt directly to drive whatever
        // the XML connected to "SendInt".
        RegisterSignal("SendInt", &mSendInt);
    }

    // Not owned: it points at the fixture's list, which the builder and its recorder must not
    // outlive.
    std::vector<std::string>* mSeen = nullptr;
    boost::signals2::signal<void(int)> mSendInt;
};

// Writes the transactions into the parameter model's call log, so their order with the writes
// shows.
class UndoRecorder : public TestSupport::StandInUndoSystem
{
public:
    explicit UndoRecorder(std::vector<std::string>& calls)
        : mCalls(calls)
    {
    }

    // The log line is written before the base class runs, so "Begin" stands ahead of the writes
    // made inside the transaction. The reverse flag is passed on but not logged.
    void BeginTransaction(const std::string& name, bool reverse) override
    {
        mCalls.push_back("Begin " + name);
        StandInUndoSystem::BeginTransaction(name, reverse);
    }

    // Logged as "End", or "End merging" when the step is to be merged, which lets a test tell the
    // two ways of closing apart.
    void EndTransaction(bool merge) override
    {
        mCalls.push_back(std::string("End") + (merge ? " merging" : ""));
        StandInUndoSystem::EndTransaction(merge);
    }

private:
    // Refers to the parameter model's own log; sharing one list is what makes the order of
    // transactions and writes visible.
    std::vector<std::string>& mCalls;
};

// A preset manager reduced to handing out an undo system. It ignores listeners and notifications
// and reports that no preset is loading.
class CopyBlockPresets : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    IUndoSystem* GetUndoManager() const override { return mUndo; }

    // Not owned, and null until the fixture's constructor points it at its undo recorder.
    IUndoSystem* mUndo = nullptr;
};

// Connects a real UIBuilder to the test model: controllers, name lookup and rebinding go to the
// model, so what widgets and actions do to parameters shows up in its log. It also adds the
// "recorder" action element, which exists for these tests alone.
class LogicTestBuilder : public UIBuilder
{
public:
    LogicTestBuilder(SmartComponent* root, TestSupport::TestParameterControllerGenerator& model,
                     IPresetManager* presets, std::vector<std::string>& seen)
        : UIBuilder(nullptr, nullptr, root, 0)
        , mModel(model)
        , mPresets(presets)
        , mSeen(seen)
    {
        // The creators are registered in the constructor, so the catalogue is filled before
        // BuildUI meets an element that needs one.
        RegisterDeclarativeUIWidgets(GetCreatorCatalogue());
        RegisterBasicWidgets(GetCreatorCatalogue());
        RegisterUiActions(GetCreatorCatalogue());
        RegisterLogicWidgets(GetCreatorCatalogue());
        SetAccessibilityLayers(std::make_unique<AccessibilityLayersManager>());
    }

    std::unique_ptr<IParameterController> CreateParameterController(uint32_t id) override
    {
        return mModel.CreateParameterController(id);
    }

    std::unique_ptr<IParameterController>
    CreateParameterController(int32_t id, SmartComponent* owner, IViewControlled* view) override
    {
        return mModel.CreateParameterController(id, owner, view);
    }

    // Only the parameter name counts here: the first string is ignored and the bool reference is
    // left as the caller set it.
    int32_t GetParamIdFromName(const std::string&, const std::string& name, bool&) override
    {
        return static_cast<int32_t>(mModel.Lookup(name));
    }

    void RebindParameterController(IParameterController& controller, int32_t id,
                                   IViewControlled* view) override
    {
        mModel.RebindParameterController(controller, id, view);
    }

    IPresetManager* GetPresetManager() const override { return mPresets; }

    std::unique_ptr<ISmartComponentListener> CreatePluginAction(const XmlNode* node,
                                                                const std::string& name) override
    {
        // The element name is read with its length, so it need not end in a null character. Null
        // is returned for each element other than "recorder".
        if (std::string(node->name(), node->name_size()) != "recorder")
        {
            return nullptr;
        }
        auto recorder = std::make_unique<Recorder>(name);
        recorder->mSeen = &mSeen;
        return recorder;
    }

private:
    // These references and the presets pointer lead to objects of the fixture that are declared
    // before mBuilder, and so are still alive when the builder is destroyed.
    TestSupport::TestParameterControllerGenerator& mModel;
    IPresetManager* mPresets;
    std::vector<std::string>& mSeen;
};

// Four blocks of five oscillator parameters at 100 (Osc<b>Level .. Osc<b>Tail, each at id /
// 1000), the data parameters ORDER (50, four bytes), ORDER5 (51, five bytes) and the number
// CUTOFF (1).
class CopyBlockComponentTest : public ::testing::Test
{
protected:
    CopyBlockComponentTest()
    {
        ::setenv("VELTRANE_DATA_ROOT", (mTemp.Path() / "data").c_str(), 1);
        // Released once the variable points at this test's folder, so that an instance left by an
        // earlier test is not carried over. The destructor releases it again before the folder
        // goes.
        Resources::ReleaseInstance();
        const char* names[] = {"Level", "Pitch", "Wave", "Shape", "Tail"};
        for (int32_t b = 0; b < 4; ++b)
        {
            for (int32_t k = 0; k < 5; ++k)
            {
                // Ids run on from block to block: the Tail of block 2 has b = 1 and k = 4, giving
                // id 109 and value 0.109. Since each value differs, a logged write tells which
                // parameter it was copied from.
                const int32_t id = 100 + 5 * b + k;
                mModel.AddParameter(id, "Osc" + std::to_string(b + 1) + names[k]).mValue =
                    static_cast<float>(id) / 1000.0f;
            }
        }
        for (const auto& [id, name, size] :
             {std::tuple{50, "ORDER", 4}, std::tuple{51, "ORDER5", 5}})
        {
            TestSupport::TestParameter& order = mModel.AddParameter(id, name);
            order.mIsData = true;
            order.mDataLength = size;
            // Four or five zero bytes repeat slot 0 and so are no valid order. The test with a
            // bound ORDER starts from this content and expects the identity {0, 1, 2, 3} right
            // after the build.
            order.mData.assign(static_cast<size_t>(size), 0);
        }
        mModel.AddParameter(1, "CUTOFF");
        // Four items put the normalised values 0, 1/3, 2/3 and 1 on the indices 0 to 3; the block
        // selector test uses this parameter to switch blocks.
        TestSupport::TestParameter& oscillator = mModel.AddParameter(2, "OSC");
        oscillator.mItems = {"1", "2", "3", "4"};
        mPresets.mUndo = &mUndo;
    }

    ~CopyBlockComponentTest() override
    {
        // The builder was given a raw pointer to the root, so it goes first, and both are gone
        // before the resources are released.
        mBuilder.reset();
        mRoot.reset();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    // A copy button "C" of the attributes given, a recorder "R" that hears its two signals and
    // drives its "SetIndex", and the actions given.
    bool Build(const std::string& attributes, const std::string& actions = {},
               const std::string& components = {})
    {
        // A test may build several times. The old builder must go before mRoot is replaced, as the
        // assignment below destroys the root it points to. References from C() or R() to the
        // earlier GUI are invalid from here on.
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setSize(300, 200);
        mBuilder = std::make_unique<LogicTestBuilder>(mRoot.get(), mModel, &mPresets, mSeen);
        // The given actions come before the fixed connections, and the recorder hears
        // PerformCopyPaste before CopyItemClickedVoid, hence the expected order "1,2", "clicked".
        // One literal uses the delimiter x because its text contains a bracket followed by a
        // quote, which would end a plain raw string.
        const std::string path = mTemp.Write(
            "gui_xml/Test_gui.xml",
            R"(<root syntax_version="2"><constants/><predefined-styles/>)"
            R"(<components x="0" y="0" w="300" h="200">)"
            R"(<copyblockcomp title="C" x="10" y="10" w="80" h="24" text="Copy" )" +
                attributes + "/>" + components + R"(</components><actions><recorder title="R"/>)" +
                actions +
                R"(<connect src="C" signal="PerformCopyPaste" slot="IntInt" dest="R"/>)"
                R"x(<connect src="C" signal="CopyItemClickedVoid" slot="Text('clicked')" dest="R"/>)x"
                R"(<connect src="R" signal="SendInt" slot="SetIndex" dest="C"/>)"
                "</actions></root>");
        const bool built = mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
        // Whatever the build itself sent or wrote is dropped, also when it failed, so the tests
        // need not account for it.
        mSeen.clear();
        mModel.mCalls.clear();
        return built;
    }

    // Cuts the text up to and including the first " : ", which is three characters long, and
    // returns the whole text if there is none. It also works after a failed Build, because the
    // builder is kept.
    std::string Error() const
    {
        std::string text = mBuilder->GetErrorText();
        const size_t colon = text.find(" : ");
        return colon == std::string::npos ? text : text.substr(colon + 3);
    }

    // Looks the button up anew on each call, so it belongs to the latest build. A missing button
    // or one of another type throws, which ends the test with a message instead of a null
    // dereference.
    CopyBlockComponent& C() const
    {
        auto* button = dynamic_cast<CopyBlockComponent*>(mBuilder->FindRegisteredComponent("C"));
        if (button == nullptr)
        {
            throw std::runtime_error("no copy button");
        }
        return *button;
    }

    // Call this only after a Build that succeeded, since the lookup is dereferenced unchecked.
    Recorder& R() const { return *dynamic_cast<Recorder*>(mBuilder->FindRegisteredAction("R")); }

    // One menu line. The equality operator lets a whole menu be compared with an expected vector.
    struct Entry
    {
        int mId;
        std::string mText;

        bool operator==(const Entry& other) const
        {
            return mId == other.mId && mText == other.mText;
        }
    };

    // Fills a menu that is never shown and lists its ids and texts. The 1 is the id of the first
    // block, so ids equal the one-based block numbers; PerformCopy must be given the same base.
    std::vector<Entry> Menu() const
    {
        juce::PopupMenu menu;
        C().FillCopyMenu(menu, 1, "Copy to ");
        std::vector<Entry> entries;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            entries.push_back({it.getItem().itemID, it.getItem().text.toStdString()});
        }
        return entries;
    }

    // The model's calls without the controllers' creations and deletions.
    Strings Calls()
    {
        Strings calls;
        for (const std::string& call : mModel.mCalls)
        {
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for the prefix.
            if (call.rfind("Create", 0) != 0 && call.rfind("Delete", 0) != 0)
            {
                calls.push_back(call);
            }
        }
        // Reading empties the log, so a second call in the same test returns just what happened in
        // between.
        mModel.mCalls.clear();
        return calls;
    }

    // Declared first so that JUCE is running before any component exists and shuts down after the
    // last one is gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    TestSupport::TestParameterControllerGenerator mModel;
    // Takes a reference into mModel, which therefore has to be declared above it.
    UndoRecorder mUndo{mModel.mCalls};
    CopyBlockPresets mPresets;
    std::vector<std::string> mSeen;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<LogicTestBuilder> mBuilder;
    TestSupport::LogCapture mLog;
};

// The source block is left out of the menu, but the remaining ids are not renumbered, so an id
// identifies its block whatever the source is.
TEST_F(CopyBlockComponentTest, TheMenuListsTheOtherBlocksAndAChoiceAsksForTheCopy)
{
    ASSERT_TRUE(Build(R"(block-name="Osc" index="2" nb-blocks="4")")) << Error();
    EXPECT_EQ(Menu(), (std::vector<Entry>{
                          {1, "Copy to Osc 1"}, {3, "Copy to Osc 3"}, {4, "Copy to Osc 4"}}));
    // Id 3 with base 1 is the zero-based block 2, and index="2" is the zero-based source 1, so the
    // signal carries 1 and 2.
    C().PerformCopy(3, 1);
    EXPECT_EQ(mSeen, (Strings{"1,2", "clicked"}));
    mSeen.clear();
    // JUCE reports a dismissed menu as 0; 5 lies one past the last of the four blocks and -1 below
    // the first.
    for (const int dismissed : {0, 5, -1})
    {
        C().PerformCopy(dismissed, 1);
    }
    EXPECT_TRUE(mSeen.empty()) << "a dismissed menu or an id outside it does nothing";

    // SetIndex counts from one like the attribute: 3 makes block 3 the source, which the signal
    // below reports as 2.
    R().mSendInt(3);
    EXPECT_EQ(Menu(), (std::vector<Entry>{
                          {1, "Copy to Osc 1"}, {2, "Copy to Osc 2"}, {4, "Copy to Osc 4"}}));
    C().PerformCopy(1, 1);
    EXPECT_EQ(mSeen, (Strings{"2,0", "clicked"})) << "block 3 is the source now";
}

// Covers where an entry's text comes from. The Menu checks use index 1, so the first name of each
// list is absent from them.
TEST_F(CopyBlockComponentTest, IndexNamesComeFromLettersNamesOrNumbers)
{
    ASSERT_TRUE(Build(R"(block-name="Osc" index="1" nb-blocks="30" use-letters="true")"))
        << Error();
    // GetIndexName counts from one. Thirty blocks are declared so that 27 is a valid block beyond
    // the 26 letters, where the name becomes "0".
    EXPECT_EQ(C().GetIndexName(1), "A");
    EXPECT_EQ(C().GetIndexName(26), "Z");
    EXPECT_EQ(C().GetIndexName(27), "0");
    ASSERT_TRUE(Build(R"(block-name="Unit" index="1" nb-blocks="3" index-names="Lo,Mid,Hi")"))
        << Error();
    EXPECT_EQ(Menu(), (std::vector<Entry>{{2, "Copy to Unit Mid"}, {3, "Copy to Unit Hi"}}));
    ASSERT_TRUE(Build(R"(block-name="Osc" index="1" nb-blocks="3" menu-item-names="a;b;c")"))
        << Error();
    // Names given this way replace the whole entry, "Copy to" and block name included, and are
    // separated by semicolons, while index-names uses commas and fills in just the last part.
    EXPECT_EQ(Menu(), (std::vector<Entry>{{2, "b"}, {3, "c"}}));
    ASSERT_TRUE(Build(R"(block-name="Osc" index="1" nb-blocks="3" menu-item-names="")")) << Error();
    EXPECT_EQ(Menu(), (std::vector<Entry>{{2, "Copy to Osc 2"}, {3, "Copy to Osc 3"}}))
        << "an empty attribute keeps the built entries";
}

// Connects the copy request to a block modifier, so that a choice really writes parameters and the
// shared log shows them between "Begin" and "End".
TEST_F(CopyBlockComponentTest, ACopyIsOneUndoStepUnlessOneIsAlreadyOpen)
{
    ASSERT_TRUE(
        Build(R"(block-name="Osc" index="1" nb-blocks="4")",
              R"(<param_block_modifier title="M" block-start-param="Osc${BLOCK_IDX}Level" )"
              R"(max-block="4"/>)"
              R"(<connect src="C" signal="PerformCopyPaste" slot="CopyPasteBlock" dest="M"/>)"))
        << Error();
    C().PerformCopy(2, 1);
    const Strings calls = Calls();
    // One begin, five parameter writes and one end.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls.front(), "Begin Copy Osc 1 into Osc 2");
    // Osc2Level has id 100 + 5 = 105 and receives the 0.1 of Osc1Level, id 100.
    EXPECT_EQ(calls[1], "SetValue 105 0.100000 notify");
    EXPECT_EQ(calls.back(), "End") << "closed, and the next change starts a step of its own";
    EXPECT_FALSE(mUndo.IsInTransaction());

    // Imitates a transaction that was begun elsewhere: the copy must then add its writes without
    // opening or closing one.
    mUndo.mOpen = true;
    C().PerformCopy(3, 1);
    const Strings joined = Calls();
    EXPECT_EQ(joined.size(), 5u) << "the five writes only";
    EXPECT_TRUE(mUndo.IsInTransaction()) << "the open transaction is joined, not closed";
}

// The order is handed to the button as raw bytes, as a data parameter would deliver it, and each
// choice is then read from the first signal recorded.
TEST_F(CopyBlockComponentTest, ABoundOrderMapsTheChoiceAndABadOrderIsTheIdentity)
{
    ASSERT_TRUE(Build(R"(block-name="Osc" index="1" nb-blocks="4" param="ORDER")")) << Error();
    EXPECT_EQ(C().GetSlotOrder(), (std::vector<uint8_t>{0, 1, 2, 3}));
    const uint8_t reversed[] = {3, 2, 1, 0};
    C().SetValueFromData(50, reversed, 4, true);
    // Id 2 is index 1, where the reversed order holds 2, so block 2 is the target. The source is
    // still reported as 0 and is not mapped.
    C().PerformCopy(2, 1);
    EXPECT_EQ(mSeen.front(), "0,2") << "menu position 0 of the order without block 1: 2";
    mSeen.clear();
    // This is no permutation of 0 to 3, as 0 occurs twice and 9 is out of range, so id 2 falls
    // back to its own index 1.
    const uint8_t repeated[] = {0, 0, 9, 1};
    C().SetValueFromData(50, repeated, 4, true);
    C().PerformCopy(2, 1);
    EXPECT_EQ(mSeen.front(), "0,1") << "not an order: the chosen block itself";
}

struct CopyBlockFailureCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* mLabel;
    const char* mAttributes;
    // Compared as a part of the error, not as the whole text.
    const char* mError;
};

// Attribute sets that must stop the build. Name lists have to hold one entry per block, a bound
// parameter has to be data with no more bytes than there are blocks, and block-name and index are
// required.
const CopyBlockFailureCase kCopyBlockFailures[] = {
    {"ItemNamesOneShort", R"(block-name="Osc" index="1" nb-blocks="4" menu-item-names="a;b;c")",
     "The number of item names (3) must be the same than the number of block (4)"},
    {"IndexNamesOneShort", R"(block-name="Osc" index="1" nb-blocks="3" index-names="a,b")",
     "CopyBlockComponent: index names must contain as many indexes as the number of blocks"},
    {"DataLongerThanTheBlocks", R"(block-name="Osc" index="1" nb-blocks="4" param="ORDER5")",
     "CopyBlockComponent: parameter data size > number of slot. Should be 4 bytes."},
    {"NotData", R"(block-name="Osc" index="1" nb-blocks="4" param="CUTOFF")",
     "CopyBlockComponent: parameter should be a data."},
    {"NoBlockName", R"(index="1" nb-blocks="4")", "Attribute (block-name) required not defined"},
    {"NoIndex", R"(block-name="Osc" nb-blocks="4")", "Attribute (index) required not defined"},
};

class CopyBlockComponentFailureTest : public CopyBlockComponentTest,
                                      public ::testing::WithParamInterface<CopyBlockFailureCase>
{
};

TEST_P(CopyBlockComponentFailureTest, FailsTheBuild)
{
    ASSERT_FALSE(Build(GetParam().mAttributes));
    EXPECT_NE(Error().find(GetParam().mError), std::string::npos) << Error();
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyBlockComponentFailureTest,
                         ::testing::ValuesIn(kCopyBlockFailures),
                         [](const auto& row) { return std::string(row.param.mLabel); });

// Counterpart of the DataLongerThanTheBlocks case: the data may be shorter than the number of
// blocks, just not longer.
TEST_F(CopyBlockComponentTest, FiveBytesOfOrderFitSixBlocks)
{
    EXPECT_TRUE(Build(R"(block-name="Osc" index="1" nb-blocks="6" param="ORDER5")")) << Error();
}

// Runs the whole path of a press with a real window, so it needs a display and a process that can
// take the focus.
TEST_F(CopyBlockComponentTest, APressOpensTheRealMenuAndADismissalCopiesNothing)
{
    ASSERT_TRUE(Build(R"(block-name="Osc" index="2" nb-blocks="4")")) << Error();
    mRoot->addToDesktop(0);
    mRoot->setVisible(true);
    // A menu closes at once while the process has no focus.
    mRoot->setWantsKeyboardFocus(true);
    // Asks for the focus up to 50 times with 40 ms of event handling each, about two seconds,
    // since the window system grants it asynchronously.
    for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
    {
        mRoot->toFront(true);
        mRoot->grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
    }
    ASSERT_TRUE(juce::Process::isForegroundProcess());
    bool shown = false;
    // Scheduled before the press because the test expects mouseDown to return only after the menu
    // has closed; the callback runs inside that wait. It writes to a local by reference, so it
    // must have fired before the test ends.
    juce::Timer::callAfterDelay(
        300,
        [&shown]
        {
            const char* folder = std::getenv("VELTRANE_SHOT_DIR");
            juce::Desktop& desktop = juce::Desktop::getInstance();
            // Takes a picture only if the environment names a folder; otherwise the loop ends at
            // once. It goes from the last desktop window down and saves the first one with a width
            // that is not the SmartComponent root.
            for (int i = desktop.getNumComponents(); folder != nullptr && --i >= 0;)
            {
                juce::Component* window = desktop.getComponent(i);
                if (window != nullptr && window->getWidth() > 0 &&
                    dynamic_cast<SmartComponent*>(window) == nullptr)
                {
                    juce::File file(juce::String(folder) + "/copyblock-menu.png");
                    file.deleteFile();
                    juce::FileOutputStream out(file);
                    juce::PNGImageFormat().writeImageToStream(
                        window->createComponentSnapshot(window->getLocalBounds()), out);
                    break;
                }
            }
            // Returns true if a menu was open, so the flag proves that the press showed one.
            shown = juce::PopupMenu::dismissAllActiveMenus();
        });
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent press(
        juce::Desktop::getInstance().getMainMouseSource(), {20.0f, 10.0f},
        juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
        juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &C(), &C(), now,
        {20.0f, 10.0f}, now, 1, false);
    C().mouseDown(press);
    EXPECT_TRUE(shown) << "the menu was on the screen";
    EXPECT_TRUE(mSeen.empty()) << "dismissed: nothing asked for";
    mRoot->removeFromDesktop();
}

// Checks the path from the selector to the pixels: a new selector value rebinds the label to the
// same parameter of another block, and the label's text and picture must follow.
TEST_F(CopyBlockComponentTest, OnePanelShowsTheOscillatorTheSelectorChooses)
{
    ASSERT_TRUE(Build(R"(block-name="Osc" index="1" nb-blocks="4" bg-color="#FF303848" )"
                      R"(text-color="#FFFFFFFF" border-color="#FF8090A0" border-thickness="1")",
                      R"(<param_block_selector title="S" param="OSC" )"
                      R"(block-start-param="Osc${BLOCK_IDX}Level" max-block="4">)"
                      R"(<smartcomponent title="Level"/></param_block_selector>)",
                      R"(<param-label title="Level" x="100" y="10" w="80" h="24" )"
                      R"(param="Osc1Level" min-val="0" max-val="1000" text-color="#FFFFFFFF" )"
                      R"(bg-color="#FF205030"/>)"))
        << Error();
    SmartComponent& level = *mBuilder->FindRegisteredComponent("Level");
    auto* selector = dynamic_cast<ParamBlockSelector*>(mBuilder->FindRegisteredAction("S"));
    ASSERT_NE(selector, nullptr);
    // Draws the top strip of the root over black into an opaque image, so that transparent parts
    // compare alike, and also saves it if a folder is set. The inner block ends the Graphics
    // before the image is used.
    const auto picture = [this](const std::string& file)
    {
        const juce::Image snapshot = mRoot->createComponentSnapshot({0, 0, 200, 44});
        juce::Image shot(juce::Image::RGB, snapshot.getWidth(), snapshot.getHeight(), true);
        {
            juce::Graphics g(shot);
            g.fillAll(juce::Colours::black);
            g.drawImageAt(snapshot, 0, 0);
        }
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            const juce::File target(juce::String(folder) + "/" + file);
            target.deleteFile();
            juce::FileOutputStream out(target);
            juce::PNGImageFormat().writeImageToStream(shot, out);
        }
        return shot;
    };
    const std::string first = level.GetText();
    const juce::Image before = picture("block-panel-1.png");
    // Parameter 2 is OSC; the normalised value 1.0 stands for the last of its four items, index 3.
    selector->SetValue(2, 1.0f, true);
    EXPECT_EQ(selector->GetCurrentIndex(), 3);
    const std::string fourth = level.GetText();
    auto* bound = dynamic_cast<IViewControlled*>(&level);
    ASSERT_NE(bound, nullptr);
    // Osc4Level has id 100 + 5 * 3 = 115 and value 0.115, which the label's range of 0 to 1000
    // turns into 115.
    EXPECT_EQ(bound->GetParamIdFromIdx(0), 115);
    EXPECT_EQ(fourth, "115 ") << "the label shows Osc4Level now";
    const juce::Image after = picture("block-panel-4.png");
    int changed = 0;
    // These bounds are the label's own rectangle, 80 by 24 at (100, 10). The picture starts at the
    // root's origin, so the coordinates are the same.
    for (int y = 10; y < 34; ++y)
    {
        for (int x = 100; x < 180; ++x)
        {
            changed += before.getPixelAt(x, y) != after.getPixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 10) << "the user sees another value";
}
} // namespace
} // namespace Kestavo::LogicWidgetsTest
