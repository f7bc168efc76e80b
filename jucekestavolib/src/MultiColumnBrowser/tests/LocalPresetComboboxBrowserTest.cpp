/*
 * Builds a preset combo box from GUI attribute strings and drives it through its menu, named slots
 * and popups, checking what is selected, loaded, shown or written to disk. The tests typically lay
 * out preset files first, then call Build, then act on the box with Open, Slot or Click. Preset
 * positions run through the factory presets first and on into the user presets, and -1 means no
 * preset. Fixture state such as mDuringMenu, mAnswer and mPressAt steers the simulated menu. Two
 * table-driven suites cover stepping and global loading, and the last tests delete objects early
 * and inspect painted rows.
 */
#include "LocalPresetComboboxFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::LocalPresetComboboxBrowserTest
{
namespace
{
// In the expected strings, "#n" is the menu id, one more than the preset index, so Global at index
// 2 shows "#3". A trailing "x" marks a removable row, "-" a separator and brackets a header.
// Pads/Warm appears as Warm below its folder's header.
TEST_F(LocalPresetComboboxBrowserTest, TheMenuListsFactoryRowsThenUserRowsBySubfolder)
{
    FivePresets();
    ASSERT_TRUE(Build(R"(browser-header="Presets" show-preset-name="1")")) << Error();
    EXPECT_EQ(Combo().GetShownText(), "None");
    EXPECT_THAT(Open(), ElementsAre("[Presets]", "Alpha#1", "Beta#2", "-", "Global#3 x", "Mine#4 x",
                                    "[Pads]", "Warm#5 x"));
    // Opening the menu without choosing a row must leave nothing loaded.
    EXPECT_EQ(CurrentName(), "");

    // Without browser-header the "[Presets]" line goes but the ids stay the same, so headers take
    // no id.
    ASSERT_TRUE(Build({})) << Error();
    EXPECT_THAT(Open(), ElementsAre("Alpha#1", "Beta#2", "-", "Global#3 x", "Mine#4 x", "[Pads]",
                                    "Warm#5 x"));
}

// The extra entries take the ids after the five presets: 6, 7 and, with a custom item, 8. "off"
// marks a disabled entry and "*" the current preset.
TEST_F(LocalPresetComboboxBrowserTest, SaveIsEnabledOnlyWhileAUserPresetIsCurrent)
{
    FivePresets();
    ASSERT_TRUE(Build(R"(show-save="1" custom-item="More...")")) << Error();
    EXPECT_THAT(Open(), testing::IsSupersetOf({"Save#6 off", "Save As#7", "More...#8"}));
    Slot("SetNextItem");
    ASSERT_EQ(Index(), 0);
    EXPECT_THAT(Open(), testing::IsSupersetOf({"Alpha#1 *", "Save#6 off"}));
    // Two more steps go from index 0 to 2. With two factory presets, that is the first user
    // preset, and Save loses its "off".
    Slot("SetNextItem");
    Slot("SetNextItem");
    ASSERT_EQ(Index(), 2);
    EXPECT_THAT(Open(), testing::IsSupersetOf({"Global#3 x *", "Save#6", "Save As#7"}));
}

// Only the top-level Global loses its glyph. Pads/Global has the same last name but stays
// removable, so the match has to be on the full name.
TEST_F(LocalPresetComboboxBrowserTest, AGlobalUserPresetHasNoRemoveGlyphWithUseGlobal)
{
    Presets({"Alpha"}, {"Global", "Pads/Global"});
    ASSERT_TRUE(Build(R"(use-global="1")")) << Error();
    EXPECT_THAT(Open(), ElementsAre("Alpha#1", "-", "Global#2", "[Pads]", "Global#3 x"));
    ASSERT_TRUE(Build({})) << Error();
    EXPECT_THAT(Open(), ElementsAre("Alpha#1", "-", "Global#2 x", "[Pads]", "Global#3 x"));
}

// The second argument of Open says how far along the row the press lands: 0.9 on a removable row
// asks for removal, while 0.8 loads it.
TEST_F(LocalPresetComboboxBrowserTest, APressOnTheRightOfARemovableRowAsksForRemoval)
{
    FivePresets();
    ASSERT_TRUE(Build(R"(show-preset-name="1")")) << Error();
    Open("Mine", 0.9f);
    // The question alone changes nothing: no preset becomes current. Only the pending index is
    // set, to 3 for Mine: two factory presets plus position 1 among the user ones.
    EXPECT_EQ(Index(), -1);
    EXPECT_EQ(CurrentName(), "");
    EXPECT_EQ(Combo().GetPendingRemovalIndex(), 3);
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitle()->GetText(), "Delete");
    EXPECT_EQ(Message().GetMessage()->GetText(), "Are you sure you want to remove this preset ?");

    // A press left of the glyph zone, or anywhere on a factory row, loads.
    Message().CloseComponent();
    Open("Mine", 0.8f);
    EXPECT_EQ(Index(), 3);
    EXPECT_EQ(CurrentName(), "Mine");
    EXPECT_EQ(Combo().GetShownText(), "Mine");
    EXPECT_FLOAT_EQ(mModel.Parameter(kAttack).mValue, 0.8f);
    // Further right than the press that asked for removal, yet it loads, because a factory row has
    // no remove zone.
    Open("Alpha", 0.95f);
    EXPECT_EQ(Index(), 0);
    EXPECT_FALSE(Message().isVisible());
}

TEST_F(LocalPresetComboboxBrowserTest, ConfirmingARemovalDeletesTheFileAndRescans)
{
    FivePresets();
    // Sits in the user folder and is listed as a user preset, yet its content carries the
    // "Factory" flag. The refusal below therefore depends on the content, not on the folder.
    Write(User() / "Locked.lpst", PresetText("Factory"));
    ASSERT_TRUE(Build({})) << Error();
    Open("Mine", 0.9f);
    ASSERT_TRUE(Message().isVisible());
    Click(Message());
    EXPECT_FALSE(Message().isVisible());
    EXPECT_FALSE(std::filesystem::exists(User() / "Mine.lpst"));
    // The names come from the manager, so the list must have been refreshed as well as the file
    // deleted.
    EXPECT_THAT(M().GetUserNames(), ElementsAre("Global", "Locked", "Pads/Warm"));

    // A file flagged "Factory" stays, the error replaces the question and the popup stays.
    Open("Locked", 0.9f);
    Click(Message());
    EXPECT_TRUE(std::filesystem::exists(User() / "Locked.lpst"));
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitle()->GetText(), "Error");
    EXPECT_EQ(Message().GetMessage()->GetText(), "Removing factory presets is not allowed.");
}

TEST_F(LocalPresetComboboxBrowserTest, AFailedLoadKeepsTheIndexAndShowsTheManagersError)
{
    FivePresets();
    // The XML breaks off inside a tag, so the preset is listed by its file name but fails to load.
    Write(User() / "Mine.lpst", "<rootnode><protection");
    ASSERT_TRUE(Build({})) << Error();
    // Starting from a loaded preset tells "index kept" apart from "index reset": a reset would
    // give -1 instead of 0.
    Slot("SetNextItem");
    ASSERT_EQ(Index(), 0);
    Open("Mine");
    EXPECT_EQ(Index(), 0);
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitle()->GetText(), "Error");
    // Checked first, because the comparison that follows would also hold for two empty strings.
    EXPECT_FALSE(M().GetErrorText().empty());
    EXPECT_EQ(Message().GetMessage()->GetText(), M().GetErrorText());
}

// One stepping case: the number of factory and user presets, the index to start from, the slot to
// call and the index expected afterwards. -1 stands for no preset in both index fields.
struct StepCase
{
    const char* mName;
    size_t mFactory;
    size_t mUser;
    int32_t mStart;
    const char* mSlot;
    int32_t mExpected;
};

// The results match modular arithmetic over the total count. With five presets, previous from -1
// gives (-1 - 1 + 5) % 5 = 3, which skips the last preset, while previous from 0 gives 4. With no
// presets there is nothing to wrap around, and the index stays at -1.
const StepCase kStepCases[] = {
    {"PreviousFromNoneSkipsTheLast", 2, 3, -1, "SetPreviousItem", 3},
    {"NextFromNoneIsTheFirst", 2, 3, -1, "SetNextItem", 0},
    {"NextFromTheLastWraps", 2, 3, 4, "SetNextItem", 0},
    {"PreviousFromTheFirstWraps", 2, 3, 0, "SetPreviousItem", 4},
    {"PreviousFromNoneWithOnePreset", 1, 0, -1, "SetPreviousItem", 0},
    {"NextWithoutPresets", 0, 0, -1, "SetNextItem", -1},
    {"PreviousWithoutPresets", 0, 0, -1, "SetPreviousItem", -1},
};

// Deriving from the fixture as well as WithParamInterface lets the TEST_P body use the same
// helpers as the plain tests.
class LocalPresetComboboxStepTest : public LocalPresetComboboxBrowserTest,
                                    public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(LocalPresetComboboxStepTest, SteppingSlots)
{
    const StepCase& step = GetParam();
    Strings factory;
    Strings user;
    for (size_t i = 0; i < step.mFactory; ++i)
    {
        factory.push_back("F" + std::to_string(i));
    }
    for (size_t i = 0; i < step.mUser; ++i)
    {
        user.push_back("U" + std::to_string(i));
    }
    Presets(factory, user);
    ASSERT_TRUE(Build(R"(show-preset-name="1")")) << Error();
    // Sets the start index directly, so a case can begin at -1 or at the last preset without
    // depending on the slots under test.
    Combo().SetCurrentPresetIndex(step.mStart);
    Slot(step.mSlot);
    EXPECT_EQ(Index(), step.mExpected);
    // The return matters: a negative index cast to size_t would become huge and read far outside
    // the name vectors below.
    if (step.mExpected < 0)
    {
        EXPECT_EQ(CurrentName(), "");
        EXPECT_EQ(Combo().GetShownText(), "None");
        return;
    }
    // Maps the combined index back to a name. With two factory presets, index 3 is user[3 - 2], so
    // "U1".
    const std::string name = static_cast<size_t>(step.mExpected) < step.mFactory
                                 ? factory[static_cast<size_t>(step.mExpected)]
                                 : user[static_cast<size_t>(step.mExpected) - step.mFactory];
    EXPECT_EQ(CurrentName(), name);
    EXPECT_EQ(Combo().GetShownText(), name);
}

// The row's mName becomes part of the test name. GoogleTest needs these to be unique and made of
// letters, digits or underscores, which binds new rows too.
INSTANTIATE_TEST_SUITE_P(Cases, LocalPresetComboboxStepTest, ::testing::ValuesIn(kStepCases),
                         [](const testing::TestParamInfo<StepCase>& caseInfo)
                         { return std::string(caseInfo.param.mName); });

// One case for the LoadGlobal slot. mLoaded is the combined index expected to be loaded, or -1
// when nothing may load.
struct GlobalCase
{
    const char* mName;
    Strings mFactory;
    Strings mUser;
    bool mUseGlobal;
    int64_t mLoaded;
};

// The expected index is the number of factory presets plus the position of the top-level "Global"
// among the user presets: 2 + 0 = 2, 2 + 2 = 4, 1 + 2 = 3. A Global in a subfolder does not count,
// nor does any without use-global.
const GlobalCase kGlobalCases[] = {
    {"GlobalFirstAfterTwoFactory", {"F0", "F1"}, {"Global", "Mine"}, true, 2},
    {"GlobalThirdAfterTwoFactory", {"F0", "F1"}, {"A1", "A2", "Global"}, true, 4},
    {"GlobalThirdAfterOneFactory", {"F0"}, {"A1", "A2", "Global"}, true, 3},
    {"NoGlobal", {"F0", "F1"}, {"A1", "A2"}, true, -1},
    {"OnlyInASubfolder", {"F0"}, {"Pads/Global"}, true, -1},
    {"WithoutUseGlobal", {"F0", "F1"}, {"Global"}, false, -1},
};

class LocalPresetComboboxGlobalTest : public LocalPresetComboboxBrowserTest,
                                      public ::testing::WithParamInterface<GlobalCase>
{
};

TEST_P(LocalPresetComboboxGlobalTest, LoadGlobal)
{
    const GlobalCase& global = GetParam();
    Presets(global.mFactory, global.mUser);
    ASSERT_TRUE(Build(global.mUseGlobal ? R"(use-global="1")" : "")) << Error();
    Slot("LoadGlobal");
    if (global.mLoaded < 0)
    {
        EXPECT_EQ(CurrentName(), "");
        return;
    }
    EXPECT_EQ(CurrentName(), "Global");
    // The cast is valid because negative expectations have already returned.
    EXPECT_EQ(M().GetCurrentPresetIndex(), static_cast<size_t>(global.mLoaded));
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalPresetComboboxGlobalTest, ::testing::ValuesIn(kGlobalCases),
                         [](const testing::TestParamInfo<GlobalCase>& caseInfo)
                         { return std::string(caseInfo.param.mName); });

// Without use-global the slot writes no file. With it, the first call creates Global and the
// second replaces its content without showing a message.
TEST_F(LocalPresetComboboxBrowserTest, SaveGlobalSavesANewGlobalOrOverwritesIt)
{
    Presets({"Alpha"}, {"Mine"});
    ASSERT_TRUE(Build({})) << Error();
    Slot("SaveGlobal");
    EXPECT_FALSE(std::filesystem::exists(User() / "Global.lpst"));

    ASSERT_TRUE(Build(R"(use-global="1" show-preset-name="1")")) << Error();
    // 0.125 and 0.75 are exact in binary, so the six-decimal text in the file can be compared
    // literally, and the two values tell the first save from the second.
    mModel.Parameter(kAttack).mValue = 0.125f;
    Slot("SaveGlobal");
    EXPECT_THAT(Read(User() / "Global.lpst"), HasSubstr(R"(value="0.125000")"));
    // Global sorts before Mine, so it takes index 1 right after Alpha and pushes Mine to 2.
    EXPECT_EQ(Index(), 1);
    EXPECT_EQ(Combo().GetShownText(), "Global");
    mModel.Parameter(kAttack).mValue = 0.75f;
    Slot("SaveGlobal");
    EXPECT_THAT(Read(User() / "Global.lpst"), HasSubstr(R"(value="0.750000")"));
    EXPECT_FALSE(Message().isVisible());
}

TEST_F(LocalPresetComboboxBrowserTest, UnselectShowsNoneAndReloadThenDoesNothing)
{
    FivePresets();
    // The raw string needs the x delimiter, because the none-text value contains a closing
    // parenthesis followed by a quote, which would end a plain raw string early.
    ASSERT_TRUE(Build(R"x(show-preset-name="1" none-text="(none)")x")) << Error();
    Slot("SetNextItem");
    ASSERT_EQ(CurrentName(), "Alpha");
    // Moves the parameter away from the preset's 0.8 so that a working reload is visible. The same
    // change after UnselectPreset has to survive the reload.
    mModel.Parameter(kAttack).mValue = 0.1f;
    Slot("ReloadCurrentPreset");
    EXPECT_FLOAT_EQ(mModel.Parameter(kAttack).mValue, 0.8f);

    Slot("UnselectPreset");
    EXPECT_EQ(Index(), -1);
    EXPECT_EQ(CurrentName(), "");
    EXPECT_EQ(Combo().GetShownText(), "(none)");
    mModel.Parameter(kAttack).mValue = 0.1f;
    Slot("ReloadCurrentPreset");
    EXPECT_FLOAT_EQ(mModel.Parameter(kAttack).mValue, 0.1f);
}

TEST_F(LocalPresetComboboxBrowserTest, SaveAsThroughTheRealTextPopup)
{
    FivePresets();
    ASSERT_TRUE(Build(R"(show-save="1" show-preset-name="1")")) << Error();
    TextInputPopup& text = TextPopup();
    // The same popup seen through its interface, used to set and read the text.
    ITextInputPopup& asked = text;
    Open("Save As");
    ASSERT_TRUE(text.isVisible());
    // Does not collide with Pads/Warm, since a preset's name includes its subfolder.
    asked.SetText("Warm");
    Click(text);
    EXPECT_FALSE(text.isVisible());
    EXPECT_TRUE(std::filesystem::is_regular_file(User() / "Warm.lpst"));
    EXPECT_EQ(CurrentName(), "Warm");
    EXPECT_EQ(Combo().GetShownText(), "Warm");
    // Top-level names come before the subfolders' ones.
    EXPECT_THAT(M().GetUserNames(), ElementsAre("Global", "Mine", "Warm", "Pads/Warm"));
    // Two factory presets plus position 2 among the user names.
    EXPECT_EQ(Index(), 2 + 2);

    // The name exists now: the error shows, the text popup closes all the same.
    Open("Save As");
    ASSERT_TRUE(text.isVisible());
    // The popup opens with the current preset's name filled in, so confirming it unchanged runs
    // into the existing file.
    EXPECT_EQ(asked.GetText(), "Warm");
    Click(text);
    EXPECT_FALSE(text.isVisible());
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitle()->GetText(), "Error");
    EXPECT_EQ(Message().GetMessage()->GetText(),
              "Preset already existing. Please choose another name.");

    // "CloseSavePopup" hides the open popup.
    Open("Save As");
    ASSERT_TRUE(text.isVisible());
    Slot("CloseSavePopup");
    EXPECT_FALSE(text.isVisible());
}

// A recording component takes the text popup's place under the same title, which exposes the
// values the combo box passes to it and lets a confirmation carry any name.
TEST_F(LocalPresetComboboxBrowserTest, SaveAsSetsThePopupAndItsConfirmationAlwaysCloses)
{
    FivePresets();
    ASSERT_TRUE(
        Build(R"(show-save="1")", "localpresetcombobrowser",
              R"(<recording-text-popup title="TextInputPopup" x="0" y="0" w="10" h="10"/>)" +
                  kMessagePopup))
        << Error();
    // The cast to a reference throws if the component has another type, so a wrong setup ends the
    // test here.
    auto& popup = dynamic_cast<RecordingPopupComponent&>(
        *mBuilder->GetShared().FindComponent("TextInputPopup"));
    // Two steps from no preset reach index 1, Beta, which is the text expected in the popup.
    Slot("SetNextItem");
    Slot("SetNextItem");
    Open("Save As");
    EXPECT_EQ(popup.mShows, 1);
    EXPECT_EQ(popup.mTitle, "Save As");
    EXPECT_EQ(popup.mIcon, "\xEE\xA8\x9C");
    EXPECT_EQ(popup.mText, "Beta");
    EXPECT_EQ(popup.mMaxLength, 256u);
    EXPECT_EQ(popup.mAllowed,
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'");
    EXPECT_FALSE(popup.mHasCancel);
    // Confirm returns true even though the name is refused. The refusal shows only in the message
    // popup.
    EXPECT_TRUE(popup.Confirm("Mine"));
    EXPECT_EQ(Message().GetMessage()->GetText(),
              "Preset already existing. Please choose another name.");
    // A name past the popup's restrictions reaches the manager, which keeps to one safe name.
    for (const std::string& name : Strings{"../Escaped", "a/b/c", std::string("nul\0x", 5)})
    {
        // The last name is built with an explicit length of 5 to keep its embedded null character,
        // which a plain C string would cut off at "nul".
        EXPECT_TRUE(popup.Confirm(name));
        EXPECT_EQ(Message().GetMessage()->GetText(), "Invalid file name.") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(User().parent_path() / "Escaped.lpst"));
    EXPECT_THAT(M().GetUserNames(), ElementsAre("Global", "Mine", "Pads/Warm"));
    EXPECT_TRUE(popup.Confirm("New"));
    EXPECT_TRUE(std::filesystem::exists(User() / "New.lpst"));
    // The user names are now Global, Mine, New and Pads/Warm, so New is at 2 + 2.
    EXPECT_EQ(Index(), 4);

    // "Save" replaces the current user preset.
    Open("Save");
    EXPECT_FALSE(Message().GetMessage()->GetText().empty());
    EXPECT_EQ(Index(), 4);
}

TEST_F(LocalPresetComboboxBrowserTest, SignalsForTheCustomItemAndGlobalLoads)
{
    FivePresets();
    ASSERT_TRUE(Build(R"(custom-item="More...")")) << Error();
    TestSupport::SignalRecorder recorder;
    // The first list holds signals without arguments, the second those whose argument is recorded
    // in parentheses.
    recorder.Connect(Combo(), {"CustomItemClicked"}, {"GlobalPresetClicked"});
    Open("More...");
    Open("Global");
    Open("Mine");
    // Order counts here. Choosing the custom item emits no preset signal, and a preset choice
    // reports 1 for Global and 0 for another preset.
    EXPECT_THAT(recorder.mFired, ElementsAre("CustomItemClicked", "GlobalPresetClicked(1)",
                                             "GlobalPresetClicked(0)"));
}

TEST_F(LocalPresetComboboxBrowserTest, NameChangesOfOtherTargetsAreIgnored)
{
    FivePresets();
    ASSERT_TRUE(Build(R"(show-preset-name="1")")) << Error();
    // The first argument is the target the change belongs to. The combo box follows target 0 here,
    // so a change on target 1 must leave both text and index alone.
    Combo().OnPresetNameChanged(1, "Mine");
    EXPECT_EQ(Combo().GetShownText(), "None");
    EXPECT_EQ(Index(), -1);
    Combo().OnPresetNameChanged(0, "Mine");
    EXPECT_EQ(Combo().GetShownText(), "Mine");
    EXPECT_EQ(Index(), 3);
    Combo().OnPresetNameChanged(0, "Beta");
    EXPECT_EQ(Index(), 1);
    // A name that is not in the list is still shown, but no index matches it, so the index falls
    // back to -1.
    Combo().OnPresetNameChanged(0, "Unknown");
    EXPECT_EQ(Index(), -1);
    EXPECT_EQ(Combo().GetShownText(), "Unknown");
}

TEST_F(LocalPresetComboboxBrowserTest, TheControlledTargetFollowsTheParameterLessTheOffset)
{
    Presets({"Alpha"}, {});
    // The target the parameter selects when the GUI is built.
    mModel.Parameter(kTarget).mValue = 0.9f;
    ASSERT_TRUE(
        Build(R"(param="TARGET" target-id-offset="2")", "localpresetcombobrowser_controlled"))
        << Error();
    EXPECT_EQ(Combo().GetTargetIndex(), 1);
    // Rebuilding with the parameter at 0 gives the loop a different start, so reaching target 1 at
    // 0.9 has to come from the update call and not from the build.
    mModel.Parameter(kTarget).mValue = 0.0f;
    ASSERT_TRUE(
        Build(R"(param="TARGET" target-id-offset="2")", "localpresetcombobrowser_controlled"))
        << Error();
    auto& combo = dynamic_cast<LocalPresetComboboxBrowserControlled&>(Combo());
    EXPECT_EQ(combo.GetTargetOffset(), 2);
    // Spelling out the first pair fixes the element type, so the other entries can be bare braces.
    for (const auto& [value, target] : {std::pair{0.3f, 0}, {0.6f, 0}, {0.9f, 1}})
    {
        mModel.Parameter(kTarget).mValue = value;
        combo.UpdateViewFromModel(kTarget);
        EXPECT_EQ(combo.GetTargetIndex(), target) << value;
    }
    // The loop ends on target 1, so the preset must load there and leave target 0 empty.
    Slot("SetNextItem");
    EXPECT_EQ(CurrentName(1), "Alpha");
    EXPECT_EQ(CurrentName(0), "");
}

// Each Build fails for one reason, and the error text tells which check caught it. 2147483648 is
// one more than the largest 32-bit signed integer, so it is reported as too big, while -1 can be
// read but is out of range.
TEST_F(LocalPresetComboboxBrowserTest, DeclarationErrors)
{
    EXPECT_FALSE(Build(R"(param="PLAIN")", "localpresetcombobrowser_controlled"));
    EXPECT_THAT(Error(), HasSubstr("Local Preset Combo Browser Controlled: parameter must be "
                                   "discrete."));
    EXPECT_FALSE(Build({}, "localpresetcombobrowser_controlled"));
    EXPECT_THAT(Error(), HasSubstr("Attribute (param) required not defined"));
    EXPECT_FALSE(Build(R"(target-id="-1")"));
    EXPECT_THAT(Error(), HasSubstr("target-id out of range"));
    EXPECT_FALSE(Build(R"(target-id="2147483648")"));
    EXPECT_THAT(Error(), HasSubstr("target-id too big"));
    EXPECT_FALSE(Build({}, "localpresetcombobrowser", kTextPopup));
    EXPECT_THAT(Error(), HasSubstr("Mandatory component MessagePopup not found."));
    // A label carries the title of the text popup, so the lookup by title succeeds and the type
    // check has to fail.
    EXPECT_FALSE(
        Build({}, "localpresetcombobrowser",
              R"(<label title="TextInputPopup" x="0" y="0" w="10" h="10"/>)" + kMessagePopup));
    EXPECT_THAT(Error(), HasSubstr("Mandatory component TextInputPopup has wrong type."));
}

TEST_F(LocalPresetComboboxBrowserTest, WithoutAManagerTheGuiFailsAndTheSlotsDoNothing)
{
    // The builder works on a raw pointer to the root, so it is dropped before the root is
    // replaced.
    mBuilder.reset();
    mRoot = std::make_unique<SmartComponent>("Root");
    mBuilder = std::make_unique<TestSupport::ActionsTestBuilder>(mRoot.get(), mModel);
    // The widget types are registered by hand on the new builder, before BuildUI has to create
    // components from the document's tags.
    RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
    RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
    RegisterDialogWidgets(mBuilder->GetCreatorCatalogue());
    RegisterInputPopupWidgets(mBuilder->GetCreatorCatalogue());
    RegisterFileBrowserWidgets(mBuilder->GetCreatorCatalogue());
    const std::string path = TestSupport::WriteGuiDocument(
        mTemp,
        kTextPopup + kMessagePopup +
            R"(<localpresetcombobrowser title="Combo" x="0" y="0" w="200" h="24"/>)",
        {});
    EXPECT_FALSE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr));
    EXPECT_THAT(Error(), HasSubstr("Local Preset Combo Browser : no manager linked."));

    // Created without a builder, so it has neither a manager nor popups. Each slot and the press
    // must simply return, leaving the index at -1.
    LocalPresetComboboxBrowser alone("Alone");
    for (const char* slot : {"UnselectPreset", "CloseSavePopup", "ReloadCurrentPreset",
                             "SaveGlobal", "LoadGlobal", "SetNextItem", "SetPreviousItem"})
    {
        TestSupport::SlotOf<void()>(alone, slot)();
    }
    EXPECT_EQ(alone.GetCurrentPresetIndex(), -1);
    Press(alone, 0.5f);
}

// Target 7 is accepted when the GUI is built, and only the slots find that it does not exist. They
// must not fall back to target 0; what remains is the manager's last error and the "None" text.
TEST_F(LocalPresetComboboxBrowserTest, SlotsBeyondTheTargetsDoNothing)
{
    FivePresets();
    ASSERT_TRUE(Build(R"(target-id="7" use-global="1" show-preset-name="1")")) << Error();
    for (const char* slot : {"SetNextItem", "SetPreviousItem", "ReloadCurrentPreset", "LoadGlobal",
                             "SaveGlobal", "UnselectPreset"})
    {
        Slot(slot);
    }
    EXPECT_EQ(CurrentName(0), "");
    EXPECT_EQ(M().GetLastError(), LocalPresetManager::kCannotCreate);
    EXPECT_EQ(Combo().GetShownText(), "None");
}

TEST_F(LocalPresetComboboxBrowserTest, ManagerPopupsOrComboBoxGoingFirstLeaveNothingDangling)
{
    FivePresets();
    // The combo box goes while its menu is open: nothing is loaded.
    ASSERT_TRUE(Build({})) << Error();
    // Runs while the menu is open and deletes the combo box, so the answer "Alpha" arrives after
    // its owner is gone.
    mDuringMenu = [this] { mRoot->DeleteSmartChild(&Combo()); };
    mAnswer = "Alpha";
    mPressAt = -1.0f;
    LocalPresetManager& manager = M();
    Press(Combo(), 0.5f);
    // Cleared before the next menu, which would otherwise run the deletion again.
    mDuringMenu = nullptr;
    EXPECT_EQ(manager.GetCurrentPresetNames().at(0), "");
    // An empty handler list shows that the combo box unregistered itself when it was destroyed.
    EXPECT_TRUE(manager.GetHandlers().empty());
    // The manager hears a name change after its handler went.
    mModel.Parameter(kName).mData.assign(16, 'x');
    manager.UpdateViewFromModel(kName);

    // The manager goes first: the combo box no longer reaches it.
    ASSERT_TRUE(Build(R"(show-preset-name="1")")) << Error();
    LocalPresetComboboxBrowser& combo = Combo();
    // Takes the manager away while the combo box lives on under mRoot, so the reference taken
    // before stays valid. The slot and the press must then cope with a null manager.
    mBuilder.reset();
    EXPECT_EQ(combo.GetLocalPresetManager(), nullptr);
    TestSupport::SlotOf<void()>(combo, "SetNextItem")();
    Press(combo, 0.5f);

    // The popups go first.
    ASSERT_TRUE(Build(R"(show-save="1")")) << Error();
    // With both popups gone, the steps below go through the paths that would show one: Save As,
    // the removal question, closing the save popup and the error of a failed load.
    mRoot->DeleteSmartChild(&Message());
    mRoot->DeleteSmartChild(&TextPopup());
    Open("Save As");
    Open("Mine", 0.9f);
    Slot("CloseSavePopup");
    // Damages the file after the build, so the load fails with no message popup left to report it.
    Write(User() / "Mine.lpst", "bad");
    Open("Mine");
    EXPECT_EQ(Index(), -1);
}

// Covers a 240-character name and one with the bytes FF FE, which never occur in valid UTF-8. Each
// must give a single row; with the separator between them that makes three.
TEST_F(LocalPresetComboboxBrowserTest, AnyNameMakesOneRow)
{
    const std::string longName(240, 'n');
    const std::string badUtf8 = "Bad\xFF\xFE";
    Presets({longName}, {badUtf8});
    ASSERT_TRUE(Build({})) << Error();
    // The rows live while the menu is open.
    mDuringMenu = [this, badUtf8]
    {
        ASSERT_EQ(mRows.size(), 3u);
        ASSERT_NE(mRows[0].mRow, nullptr);
        ASSERT_NE(mRows[2].mRow, nullptr);
        // Compared after the same conversion to a JUCE string, since the raw bytes need not
        // survive it.
        EXPECT_EQ(mRows[2].mText, ToJuceString(badUtf8).toStdString());
        EXPECT_GT(mRows[0].mRow->GetIdealWidth(), 240);
        for (const Row& row : {mRows[0], mRows[2]})
        {
            juce::Image image(juce::Image::ARGB, row.mRow->getWidth(), row.mRow->getHeight(), true);
            juce::Graphics g(image);
            row.mRow->PaintSmartComponent(g);
        }
    };
    Open();
    EXPECT_EQ(mMenu.size(), 3u);
}

/** The row painted into an image. */
juce::Image Picture(LocalPresetPopupItem& row)
{
    // The image starts out cleared, so pixels the row does not paint keep an alpha of 0, which the
    // tests rely on.
    juce::Image image(juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
    {
        // The inner block ends the graphics context before the image is read or written.
        juce::Graphics g(image);
        row.PaintSmartComponent(g);
    }
    // With the environment variable set, each picture is also saved as a PNG named after the row's
    // text. Otherwise no file is written.
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        juce::File file(juce::String(folder) + "/localpreset_" + juce::String(row.GetRowText()) +
                        ".png");
        // FileOutputStream appends to an existing file, so an older picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    return image;
}

/** Pixels of the rectangle that are close to the colour. */
int CountNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            // Antialiased text rarely hits the exact colour, so each channel may differ by up to
            // 39. The alpha test leaves out transparent and faint pixels.
            if (std::abs(pixel.getRed() - colour.getRed()) < 40 &&
                std::abs(pixel.getGreen() - colour.getGreen()) < 40 &&
                std::abs(pixel.getBlue() - colour.getBlue()) < 40 && pixel.getAlpha() > 128)
            {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(LocalPresetComboboxBrowserTest, RowsPaintTheLightenedCurrentRowAndTheRemoveGlyph)
{
    // Each channel moves about a sixth of the way to 255 and alpha stays: 0x20 is 32, and 32 + 223
    // / 6 gives 69, which is 0x45. Likewise 64 becomes 95 and 96 becomes 122.
    EXPECT_EQ(LocalPresetPopupItem::Lightened(juce::Colour(0x80204060)).getARGB(), 0x80455F7Au)
        << std::hex << LocalPresetPopupItem::Lightened(juce::Colour(0x80204060)).getARGB();
    FivePresets();
    ASSERT_TRUE(Build(R"(browser-hover-color="#FF204060" browser-text-color="#FFFF00FF")"))
        << Error();
    Slot("SetNextItem");
    mDuringMenu = [this]
    {
        // The seven rows are Alpha, Beta, the separator, Global, Mine, the Pads header and Warm.
        // Row 0 is therefore the current preset, row 1 a plain factory row and row 4 a removable
        // one.
        ASSERT_EQ(mRows.size(), 7u);
        LocalPresetPopupItem& current = *mRows[0].mRow;
        LocalPresetPopupItem& removable = *mRows[4].mRow;
        LocalPresetPopupItem& factory = *mRows[1].mRow;
        ASSERT_TRUE(current.IsCurrent());
        ASSERT_TRUE(removable.IsRemovable());
        // Row height: 1.4 x the look and feel's menu font in points.
        const int height = juce::roundToInt(1.4f * mLook.getPopupMenuFont().getHeightInPoints());
        EXPECT_EQ(current.getHeight(), height);
        // The text width is rounded up, with 50 pixels added for the space around it.
        const int expectedWidth =
            static_cast<int>(std::ceil(mLook.getPopupMenuFont().getStringWidthFloat("Mine"))) + 50;
        EXPECT_EQ(removable.GetIdealWidth(), expectedWidth);
        for (LocalPresetPopupItem* row : {&current, &removable, &factory})
        {
            // A fixed width of 200 makes the pixel positions below independent of the names and
            // the font.
            row->setSize(200, height);
        }

        const juce::Image currentImage = Picture(current);
        // Two pixels from the left edge lies before the text, so the background shows: the hover
        // colour FF204060 after lightening.
        EXPECT_EQ(currentImage.getPixelAt(2, height / 2).getARGB(), 0xFF455F7Au)
            << std::hex << currentImage.getPixelAt(2, height / 2).getARGB();
        // The current row's text is drawn in the highlighted text colour.
        EXPECT_GT(CountNear(currentImage, {20, 0, 100, height}, juce::Colour(0xFFFF00FF)), 5);

        const juce::Image removableImage = Picture(removable);
        const juce::Image factoryImage = Picture(factory);
        // A row that is not current paints no background, so this pixel stays transparent.
        EXPECT_EQ(factoryImage.getPixelAt(2, height / 2).getAlpha(), 0);
        // The glyph in the menu text colour at the right end of the removable row only.
        const juce::Rectangle<int> glyph(200 - 30, 0, 30, height);
        EXPECT_GT(CountNear(removableImage, glyph, juce::Colour(0xFF10E010)), 5);
        EXPECT_EQ(CountNear(factoryImage, glyph, juce::Colour(0xFF10E010)), 0);
        EXPECT_GT(CountNear(removableImage, {20, 0, 100, height}, juce::Colour(0xFF10E010)), 5);
    };
    Open();
    // The checks above run only inside the open menu, so the row count is confirmed once more from
    // outside.
    EXPECT_EQ(mMenu.size(), 7u);
}
} // namespace
} // namespace Kestavo::LocalPresetComboboxBrowserTest
