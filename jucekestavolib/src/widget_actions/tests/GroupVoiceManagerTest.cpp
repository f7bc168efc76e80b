// The "groupvoicemanager" action built from GUI XML by the actions' test builder over real combo
// boxes and buttons bound to the test parameter model; the menu is answered through the runner.

#include "widget_actions/GroupVoiceManager.h"

#include "CException.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "Preset/IPresetManager.h"
#include "actions/tests/UiActionsFixture.h"
#include "widget_actions/WidgetActions.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/Combobox.h"
#include "widgets/frame/buttons/Button.h"

#include <boost/any.hpp>
#include <gmock/gmock.h>
#include <utility>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;
using Copies = std::vector<std::pair<int32_t, int32_t>>;

// The voices' group parameters are 10, 11, .. (five items each), the edited-group parameter 20.
constexpr int32_t kFirstVoiceParam = 10;
constexpr int32_t kEditedParam = 20;
constexpr int32_t kGroupItems = 5;

// Records the group copies; refuses them as a manager without preset-parameter wrapper does.
class RecordingPresets : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    bool CopyPartParameters(std::int32_t source, std::int32_t target) override
    {
        mCopies.emplace_back(source, target);
        if (mRefuse)
        {
            KESTAVO_THROW("You need to define a mPresetParamWrapper to use this function ");
        }
        return true;
    }

    Copies mCopies;
    bool mRefuse = false;
};

// The rows of a menu: "[header]", "---", or "id text" (with " (off)" when disabled and " (x)"
// when ticked).
Strings MenuRows(const juce::PopupMenu& menu)
{
    Strings rows;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSectionHeader)
        {
            rows.push_back("[" + item.text.toStdString() + "]");
        }
        else if (item.isSeparator)
        {
            rows.emplace_back("---");
        }
        else
        {
            rows.push_back(std::to_string(item.itemID) + " " + item.text.toStdString() +
                           (item.isEnabled ? "" : " (off)") + (item.isTicked ? " (x)" : ""));
        }
    }
    return rows;
}

// Press and release; a combo box sends its click at the press, which may delete it.
void ClickBox(juce::Component& component)
{
    const juce::Component::SafePointer<juce::Component> alive(&component);
    component.mouseDown(MouseAt(component, 2.0f, 2.0f));
    if (alive != nullptr)
    {
        component.mouseUp(MouseAt(component, 2.0f, 2.0f));
    }
}

class GroupVoiceManagerTest : public UiActionsFixture
{
protected:
    GroupVoiceManagerTest()
    {
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            RegisterBasicWidgets(catalogue);
            RegisterWidgetActions(catalogue);
        };
        mPresets = &mRecording;
    }

    // Voice i: the combo box "C<i>" on parameter 10 + i at item groups[i] and the button "E<i>";
    // the manager "M" with these attributes and one "children" per voice (or the given ones),
    // the recorder "R" on its signal.
    bool BuildVoices(const std::vector<int>& groups, const std::string& attributes,
                     const std::string& children = {}, const std::string& constants = {})
    {
        std::string components;
        std::string voices;
        for (size_t i = 0; i < groups.size(); ++i)
        {
            const std::string n = std::to_string(i);
            TestSupport::TestParameter& parameter =
                mModel.AddParameter(kFirstVoiceParam + static_cast<int32_t>(i), "VG" + n);
            parameter.mItems = {"A", "B", "C", "D", "E"};
            parameter.mValue = static_cast<float>(groups[i]) / static_cast<float>(kGroupItems - 1);
            const std::string y = std::to_string(30 * i);
            components += R"(<combobox title="C)" + n + R"(" x="0" y=")" + y +
                          R"(" w="60" h="20" show-popup="false" param="VG)" + n + R"("/>)";
            components += R"(<button title="E)" + n + R"(" x="80" y=")" + y +
                          R"(" w="40" h="20" bg-color="#FF202020" bg-active-color="#FFE0A040"/>)";
            voices +=
                R"(<children group_component="C)" + n + R"(" edit_component="E)" + n + R"("/>)";
        }
        TestSupport::TestParameter& edited = mModel.AddParameter(kEditedParam, "EDITED");
        edited.mItems = {"1", "2", "3", "4", "5"};
        edited.mValue = 0.0f;
        components += R"(<label title="L" x="200" y="0" w="40" h="20"/>)";
        const std::string actions = R"(<recorder title="R"/><groupvoicemanager title="M" )" +
                                    attributes + ">" + (children.empty() ? voices : children) +
                                    R"(</groupvoicemanager>
            <connect signal="CurrentEditedGroupChanged" src="M" slot="Int" dest="R"/>)";
        if (!Build(components, actions, constants))
        {
            return false;
        }
        mManager = ActionAs<GroupVoiceManager>("M");
        if (mManager == nullptr)
        {
            return false;
        }
        mManager->SetPopupRunner(
            [this](juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
            {
                mMenus.push_back(MenuRows(menu));
                mMenuTargets.push_back(options.getTargetComponent());
                return mAnswer ? mAnswer() : mChoice;
            });
        return true;
    }

    Combobox& Box(int i) const
    {
        return *dynamic_cast<Combobox*>(mBuilder->FindRegisteredComponent("C" + std::to_string(i)));
    }

    Button& Edit(int i) const
    {
        return *dynamic_cast<Button*>(mBuilder->FindRegisteredComponent("E" + std::to_string(i)));
    }

    std::vector<int> Groups() const
    {
        std::vector<int> groups;
        for (size_t i = 0; i < mManager->GetVoices().size(); ++i)
        {
            groups.push_back(Box(static_cast<int>(i)).GetParamIdxDisplayed());
        }
        return groups;
    }

    std::vector<bool> Lit() const
    {
        std::vector<bool> lit;
        for (size_t i = 0; i < mManager->GetVoices().size(); ++i)
        {
            lit.push_back(Edit(static_cast<int>(i)).GetToggleState());
        }
        return lit;
    }

    // Calls to the model that wrote a parameter.
    Strings Writes() const
    {
        Strings writes;
        for (const std::string& call : mModel.mCalls)
        {
            if (call.rfind("SetValue", 0) == 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }

    void Delete(const std::string& name)
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        ASSERT_NE(component, nullptr) << name;
        auto* parent = dynamic_cast<SmartComponent*>(component->getParentComponent());
        ASSERT_NE(parent, nullptr) << name;
        parent->DeleteSmartChild(component);
    }

    RecordingPresets mRecording;
    GroupVoiceManager* mManager = nullptr;
    std::vector<Strings> mMenus;
    std::vector<juce::Component*> mMenuTargets;
    int mChoice = 0;
    // When set, answers the menu instead of mChoice.
    std::function<int()> mAnswer;
};

TEST_F(GroupVoiceManagerTest, ANewGroupStartsAsACopyOfTheEditedOne)
{
    ASSERT_TRUE(BuildVoices({0, 0, 2, 0}, R"(nb-voices="4")")) << Error();
    EXPECT_EQ(Recorded().Take(), Strings{"0"}) << "the build ends with voice 0's group edited";
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false, true}));

    TestSupport::LogCapture log;
    mChoice = 5;
    ClickBox(Box(1));
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0], (Strings{"[Assign To]", "1 G1", "3 G3", "---", "5 Create New group"}));
    EXPECT_EQ(mMenuTargets[0], &Box(1)) << "the menu hangs from the voice's combo box";
    EXPECT_TRUE(log.Contains("gui", LogLevel::Notice, "Assign Voice 1 to NEW group 1"))
        << log.Dump();
    EXPECT_EQ(mRecording.mCopies, (Copies{{0, 1}}));
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_FLOAT_EQ(mModel.Parameter(kFirstVoiceParam + 1).mValue, 0.25f);
    EXPECT_EQ(mManager->GetCurrentEditedGroup(), 1);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(Recorded().Take(), Strings{"1"});

    // The next free group is the lowest one.
    mChoice = 5;
    ClickBox(Box(3));
    EXPECT_EQ(mMenus[1],
              (Strings{"[Assign To]", "1 G1", "2 G2", "3 G3", "---", "5 Create New group"}));
    EXPECT_EQ(mRecording.mCopies, (Copies{{0, 1}, {1, 3}}));
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Recorded().Take(), Strings{"3"});
}

TEST_F(GroupVoiceManagerTest, TheMenuListsTheUsedGroupsAfterThePrefix)
{
    struct MenuCase
    {
        std::vector<int> mGroups;
        const char* mAttributes;
        Strings mRows;
    };

    const MenuCase cases[] = {
        {{0, 1, 2, 3}, R"(nb-voices="4")", {"[Assign To]", "1 G1", "2 G2", "3 G3", "4 G4"}},
        {{3, 3, 3, 3}, R"(nb-voices="4")", {"[Assign To]", "4 G4", "---", "5 Create New group"}},
        {{0, 1},
         R"(nb-voices="4" group-prefix="Layer ")",
         {"[Assign To]", "1 Layer 1", "2 Layer 2", "---", "5 Create New group"}},
        // A group beyond the voices reads as group 0.
        {{4, 1}, R"(nb-voices="2")", {"[Assign To]", "1 G1", "2 G2"}},
        // Numeric constants, truncated toward zero; prefixes are not substituted.
        {{0},
         R"(nb-voices="NB * 1.9" group-prefix="${P}")",
         {"[Assign To]", "1 ${P}1", "---", "4 Create New group"}},
        {{0, 0},
         R"(nb-voices="2000000")",
         {"[Assign To]", "1 G1", "---", "2000001 Create New group"}},
    };
    for (const MenuCase& row : cases)
    {
        mMenus.clear();
        ASSERT_TRUE(BuildVoices(row.mGroups, row.mAttributes, {},
                                R"(<double name="NB" value="2"/><string name="P" value="X"/>)"))
            << Error();
        ClickBox(Box(0));
        ASSERT_EQ(mMenus.size(), 1u) << row.mAttributes;
        EXPECT_EQ(mMenus[0], row.mRows) << row.mAttributes;
    }
}

TEST_F(GroupVoiceManagerTest, TheLargestVoiceCountCostsNothingByItself)
{
    // Nothing is sized by the count: the largest one whose "Create New group" id fits an int.
    ASSERT_TRUE(BuildVoices({0, 0, 2, 0}, R"(nb-voices="2147483646")")) << Error();
    mChoice = 2147483647;
    ClickBox(Box(1));
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0],
              (Strings{"[Assign To]", "1 G1", "3 G3", "---", "2147483647 Create New group"}));
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(mRecording.mCopies, (Copies{{0, 1}}));
    EXPECT_FALSE(BuildVoices({0}, R"(nb-voices="2147483647")"));
    EXPECT_THAT(Error(), ::testing::HasSubstr("GroupVoiceManager M: nb-voices out of range"));
}

TEST_F(GroupVoiceManagerTest, ChoosingAGroupMovesTheVoiceAndDismissingChangesNothing)
{
    ASSERT_TRUE(BuildVoices({0, 0, 2, 0}, R"(nb-voices="4")")) << Error();
    Recorded().Take();
    TestSupport::LogCapture log;
    mModel.mCalls.clear();
    mChoice = 0;
    ClickBox(Box(1));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Notice, "Assign Voice 1 to group -1")) << log.Dump();
    EXPECT_EQ(Groups(), (std::vector<int>{0, 0, 2, 0}));
    EXPECT_EQ(Writes(), Strings{});
    EXPECT_EQ(Recorded().Take(), Strings{});
    EXPECT_EQ(mManager->GetCurrentEditedGroup(), 0);

    mChoice = 3;
    ClickBox(Box(1));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Notice, "Assign Voice 1 to group 2")) << log.Dump();
    EXPECT_EQ(Writes(), Strings{"SetValue 11 0.500000 notify"});
    EXPECT_EQ(Groups(), (std::vector<int>{0, 2, 2, 0}));
    EXPECT_EQ(mManager->GetCurrentEditedGroup(), 2);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(Recorded().Take(), Strings{"2"});
    EXPECT_EQ(mRecording.mCopies, Copies{});
}

TEST_F(GroupVoiceManagerTest, AnEditButtonMakesItsVoicesGroupTheEditedOne)
{
    ASSERT_TRUE(BuildVoices({0, 2, 2, 1}, R"(nb-voices="4")")) << Error();
    EXPECT_EQ(Recorded().Take(), Strings{"0"});
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false, false}));
    ClickBox(Edit(2));
    EXPECT_EQ(mManager->GetCurrentEditedGroup(), 2);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(Recorded().Take(), Strings{"2"});
    // Clicking a lit button keeps it lit.
    ClickBox(Edit(1));
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(Recorded().Take(), Strings{"2"});
    EXPECT_TRUE(mMenus.empty());

    // "EditGroup1" goes back to voice 0's group.
    RegistryEntry entry;
    ASSERT_TRUE(mManager->GetSlot("EditGroup1", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Recorded().Take(), Strings{"0"});
}

TEST_F(GroupVoiceManagerTest, TheBoundParameterChoosesTheEditedGroupAndIsNeverWritten)
{
    ASSERT_TRUE(BuildVoices({0, 2, 2, 1}, R"(nb-voices="4" param="EDITED")")) << Error();
    mModel.Parameter(kEditedParam).mItems = {"1", "2", "3", "4"};
    Recorded().Take();
    mModel.mCalls.clear();
    mModel.Parameter(kEditedParam).mValue = 0.5f;
    mManager->UpdateViewFromModel(kEditedParam);
    EXPECT_EQ(mManager->GetCurrentEditedGroup(), 2);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(Recorded().Take(), Strings{"2"});
    mManager->UpdateViewFromModel(kEditedParam);
    EXPECT_EQ(Recorded().Take(), Strings{}) << "the same value changes nothing";

    // Neither an edit button nor a menu choice writes the bound parameter.
    ClickBox(Edit(3));
    mChoice = 1;
    ClickBox(Box(1));
    mChoice = 5;
    ClickBox(Box(2));
    EXPECT_EQ(Recorded().Take(), (Strings{"1", "0", "3"}));
    for (const std::string& write : Writes())
    {
        EXPECT_THAT(write, ::testing::Not(::testing::StartsWith("SetValue 20 ")));
    }
    EXPECT_EQ(Writes().size(), 2u);
}

TEST_F(GroupVoiceManagerTest, InvalidGroupsAndVoicesReadAsGroupZero)
{
    ASSERT_TRUE(BuildVoices({4, 1, 0, 0}, R"(nb-voices="4" param="EDITED")")) << Error();
    TestSupport::LogCapture log;
    EXPECT_EQ(mManager->GetVoiceGroupIdx(0), 0);
    EXPECT_TRUE(log.Contains("parameters", LogLevel::Error,
                             "GroupVoiceManager : Invalid Value for GroupID recorded for combobox "
                             "C0 : 4"))
        << log.Dump();
    EXPECT_TRUE(log.Contains("parameters", LogLevel::Error, "GroupVoiceManager.cpp:"))
        << "the located form";
    EXPECT_TRUE(
        log.Contains("parameters", LogLevel::Error, "[GetVoiceGroupIdx] GroupVoiceManager"));
    EXPECT_EQ(mManager->GetUsedGroups(), (std::set<int32_t>{0, 1}));
    for (const int voice : {-1, 4, 7})
    {
        log.Clear();
        EXPECT_EQ(mManager->GetVoiceGroupIdx(voice), 0);
        EXPECT_TRUE(
            log.Contains("parameters", LogLevel::Error,
                         "GroupVoiceManager : Invalid Voice Idx : " + std::to_string(voice)))
            << log.Dump();
    }
    // The buttons compare the raw item: group 0 does not light voice 0, group 4 does.
    EXPECT_EQ(mManager->GetCurrentEditedGroup(), 0);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, true, true}));
    mModel.Parameter(kEditedParam).mValue = 1.0f;
    mManager->UpdateViewFromModel(kEditedParam);
    EXPECT_EQ(mManager->GetCurrentEditedGroup(), 4);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(GroupVoiceManagerTest, WithoutVoicesTheBuildAnnouncesNoGroup)
{
    ASSERT_TRUE(BuildVoices({}, R"(nb-voices="4")")) << Error();
    EXPECT_EQ(Recorded().Take(), Strings{"-1"});
    EXPECT_EQ(mManager->GetCurrentEditedGroup(), -1);
    EXPECT_EQ(mManager->GetUsedGroups(), std::set<int32_t>{});
    EXPECT_EQ(mManager->GetListenerName(), "M_Listener");
}

TEST_F(GroupVoiceManagerTest, CreationErrors)
{
    struct Refusal
    {
        const char* mAttributes;
        const char* mChildren;
        const char* mError;
    };

    const Refusal refusals[] = {
        {"", "", "Attribute (nb-voices) required not defined"},
        {R"(nb-voices="4 $")", "", "Unknown character or missing operator"},
        {R"(nb-voices="4")", R"(<children edit_component="E0"/>)",
         "Attribute (group_component) required not defined"},
        {R"(nb-voices="4")", R"(<children group_component="C0"/>)",
         "Attribute (edit_component) required not defined"},
        {R"(nb-voices="4")", R"(<children group_component="Nope" edit_component="E0"/>)",
         "Child component Nope not found for GroupVoiceManager M"},
        {R"(nb-voices="4")", R"(<children group_component="L" edit_component="E0"/>)",
         "Child component L should be a combobox for GroupVoiceManager M"},
        {R"(nb-voices="4")", R"(<children group_component="C0" edit_component="Nope"/>)",
         "Child component Nope not found for GroupVoiceManager M"},
        {R"(nb-voices="4")", R"(<children group_component="C0" edit_component="C1"/>)",
         "Child component C1 should be a button for GroupVoiceManager M"},
        {R"(nb-voices="1000000 * 1000000")", "", "GroupVoiceManager M: nb-voices out of range"},
        {R"(nb-voices="2")", "", "Too many children [3] for component M_Listener[Max=2]"},
        {R"(nb-voices="0")", "", "Too many children [1] for component M_Listener[Max=0]"},
        {R"(nb-voices="-3")", "", "Too many children [1] for component M_Listener[Max=-3]"},
    };
    for (const Refusal& refusal : refusals)
    {
        EXPECT_FALSE(BuildVoices({0, 1, 2}, refusal.mAttributes, refusal.mChildren))
            << refusal.mAttributes << refusal.mChildren;
        EXPECT_THAT(Error(), ::testing::HasSubstr(refusal.mError))
            << refusal.mAttributes << refusal.mChildren;
    }

    // The fifth voice is registered before the refusal, and forgotten with the manager.
    TestSupport::LogCapture log;
    EXPECT_FALSE(BuildVoices({0, 1, 2, 3, 0}, R"(nb-voices="4")"));
    EXPECT_THAT(Error(),
                ::testing::HasSubstr("Too many children [5] for component M_Listener[Max=4]"));
    EXPECT_TRUE(log.Contains("Add Listeners for widget C4 : M_Listener")) << log.Dump();
    EXPECT_TRUE(log.Contains("Remove Listeners for widget C4 : M_Listener")) << log.Dump();
    SmartComponent* fifth = mRoot->FindChildByName("C4", true);
    ASSERT_NE(fifth, nullptr);
    ClickBox(*fifth);
}

TEST_F(GroupVoiceManagerTest, ARefusedCopyLeavesTheVoiceAndTheEditedGroup)
{
    ASSERT_TRUE(BuildVoices({0, 0, 2, 0}, R"(nb-voices="4")")) << Error();
    Recorded().Take();
    mRecording.mRefuse = true;
    TestSupport::LogCapture log;
    mModel.mCalls.clear();
    mChoice = 5;
    ClickBox(Box(1));
    EXPECT_EQ(mRecording.mCopies, (Copies{{0, 1}}));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error,
                             "You need to define a mPresetParamWrapper to use this function"))
        << log.Dump();
    EXPECT_EQ(Groups(), (std::vector<int>{0, 0, 2, 0}));
    EXPECT_EQ(Writes(), Strings{});
    EXPECT_EQ(mManager->GetCurrentEditedGroup(), 0);
    EXPECT_EQ(Recorded().Take(), Strings{});
}

TEST_F(GroupVoiceManagerTest, WithoutPresetManagerANewGroupCopiesNothing)
{
    mPresets = nullptr;
    ASSERT_TRUE(BuildVoices({0, 0, 2, 0}, R"(nb-voices="4")")) << Error();
    mChoice = 5;
    ClickBox(Box(2));
    EXPECT_EQ(Groups(), (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(mManager->GetCurrentEditedGroup(), 1);
    EXPECT_EQ(mRecording.mCopies, Copies{});
}

TEST_F(GroupVoiceManagerTest, ADeletedComponentEndsEveryVoice)
{
    ASSERT_TRUE(BuildVoices({0, 0, 2, 0}, R"(nb-voices="4")")) << Error();
    Delete("E2");
    EXPECT_TRUE(mManager->GetVoices().empty());
    ClickBox(Box(0));
    EXPECT_TRUE(mMenus.empty()) << "no voice is left to assign";
    Recorded().Take();
    mManager->onAllGUILoaded();
    EXPECT_EQ(Recorded().Take(), Strings{"0"}) << "the edited group stays";
    // Destroying the manager leaves the remaining components without it.
    mBuilder.reset();
    ClickBox(*mRoot->FindChildByName("C1", true));
}

TEST_F(GroupVoiceManagerTest, NothingIsAssignedToAVoiceGoneWhileItsMenuWasOpen)
{
    for (const char* gone : {"C1", "E3"})
    {
        ASSERT_TRUE(BuildVoices({0, 0, 2, 0}, R"(nb-voices="4")")) << Error();
        Recorded().Take();
        mModel.mCalls.clear();
        TestSupport::LogCapture log;
        mAnswer = [this, gone]
        {
            Delete(gone);
            return 5;
        };
        ClickBox(Box(1));
        mAnswer = nullptr;
        EXPECT_TRUE(log.Contains("gui", LogLevel::Warning,
                                 "GroupVoiceManager : voice 1 was removed while its menu was open"))
            << log.Dump();
        EXPECT_EQ(mRecording.mCopies, Copies{}) << gone;
        EXPECT_EQ(Writes(), Strings{}) << gone;
        EXPECT_EQ(mManager->GetCurrentEditedGroup(), 0) << gone;
    }

    // The whole editor goes while the menu is open.
    ASSERT_TRUE(BuildVoices({0, 0, 2, 0}, R"(nb-voices="4")")) << Error();
    SmartComponent* box = &Box(1);
    mAnswer = [this]
    {
        mBuilder.reset();
        mRoot.reset();
        return 5;
    };
    ClickBox(*box);
    EXPECT_EQ(mRecording.mCopies, Copies{});
}
} // namespace
} // namespace Kestavo::UiActionsTest
