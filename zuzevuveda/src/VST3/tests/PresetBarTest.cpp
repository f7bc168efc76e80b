// The preset bar built by the plug-in's builder on an initialised controller: its list of the
// preset roots (confined, byte order), its menu, its loads through the real preset manager and
// its asynchronous loader, Previous and Next, and the error popup of a failed load.
#include "GUI/PresetBar.h"

#include "ControllerFixture.h"
#include "GUI/JucedUIBuilder.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "TempFolder.h"
#include "VST3/ChangeSources.h"
#include "VST3/PresetManager.h"
#include "XmlDocument.h"
#include "dialogs/IMessagePopup.h"
#include "widgets/basic/ButtonControlled.h"
#include "widgets/frame/buttons/IButton.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// Runs the preset bar in a GUI built from this XML, against a private copy of the factory bank and
// the user banks a test adds. A choice in the bar goes to the preset manager, whose result arrives
// through the message thread. The tests therefore let go of that thread and poll until the current
// path, the shown name or the popup has changed. The fixture owns the root component and the
// builder, while the bar is a plain pointer looked up in the builder. Menus are compared as lines
// of text, built from entries that ListPresets reads from the roots.
constexpr const char* kBarXml = R"(<root syntax_version="2">
  <components x="0" y="0" w="900" h="500">
    <browser_toolbar_preset title="PresetBar" x="10" y="10" w="600" h="44">
      <button title="Toolbar_Preset_Preset" x="0" y="0" w="480" h="44" text="Default"
              monostable="1"/>
      <buttoncontrolled title="Toolbar_Preset_Previous" x="490" y="0" w="50" h="44"
                        param="PrevPreset" monostable="1"/>
      <buttoncontrolled title="Toolbar_Preset_Next" x="550" y="0" w="50" h="44"
                        param="NextPreset" monostable="1"/>
    </browser_toolbar_preset>
    <message-popup title="MessagePopup" x="0" y="0" w="760" h="380">
      <label title="MessagePopup Title Icon" x="36" y="32" w="48" h="48"/>
      <label title="MessagePopup Title" x="100" y="32" w="620" h="48"/>
      <label title="MessagePopup Message" x="36" y="108" w="688" h="164"/>
      <ibutton title="MessagePopup Buttons 1" x="548" y="300" w="176" h="52"/>
      <ibutton title="MessagePopup Buttons 2" x="356" y="300" w="176" h="52"/>
    </message-popup>
  </components></root>)";

std::string FactoryBank()
{
    return std::string(VELTRANE_SOURCE_DIR) + "/data/presets/Veltrane V2/Factory/Factory";
}

class PresetBarTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        mRoot->setBounds(0, 0, 900, 500);
        mRoot->setVisible(true);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, mRoot.get(), 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        mBuilder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
        const std::string path = mXml.Write("bar_gui.xml", kBarXml);
        ASSERT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
            << mBuilder->GetErrorText();
        mBar = dynamic_cast<PresetBar*>(mBuilder->FindRegisteredComponent("PresetBar"));
        ASSERT_NE(mBar, nullptr);
        // A copy of the shipped factory bank in a root of the test's own.
        const fs::path bank = mPresets.Path() / "Veltrane V2/Factory/Factory";
        // fs::copy would create only the last folder of its target, so the parents have to be made
        // first. Without the recursive option it copies the bank's files but no subfolders.
        fs::create_directories(bank);
        fs::copy(FactoryBank(), bank);
        mBar->SetRoots({mPresets.Path().string()});
    }

    void TearDown() override
    {
        // The editor goes before the controller and its preset manager.
        mBar = nullptr;
        // The builder was given a raw pointer to mRoot, so it goes before the root does. mBar is
        // cleared ahead of both because it points at a component they built.
        mBuilder.reset();
        mRoot.reset();
        ControllerFixture::TearDown();
    }

    PresetManager& Manager()
    {
        return *dynamic_cast<PresetManager*>(mController->GetPresetManager());
    }

    // The folder's name becomes the bank's heading in the menu. User banks are listed after the
    // factory bank, which is why the tests find their presets at entries.back().
    std::string UserBank(const std::string& bank)
    {
        const fs::path folder = mPresets.Path() / "Veltrane V2/User" / bank;
        fs::create_directories(folder);
        return folder.string();
    }

    /** Lets the message thread run posted work until `done` answers true. */
    bool RunMessageThread(const std::function<bool()>& done)
    {
        // The test thread holds the message thread access, and posted work can't run until it lets
        // go. It takes the access again for each call of done, so that done may read the GUI, and
        // once more at the end whether or not the answer came, so the caller goes on as it began.
        // After 600 rounds of 5 ms, about 3 seconds, it gives up and returns false.
        mAccess.reset();
        bool answered = false;
        for (int i = 0; i < 600 && !answered; ++i)
        {
            {
                const ScopedMessageThreadAccess access;
                answered = done();
            }
            if (!answered)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return answered;
    }

    bool LoadAndWait(const PresetBar::Entry& entry)
    {
        if (!mBar->LoadEntry(entry))
        {
            return false;
        }
        // LoadEntry only tells whether the load was accepted, and the manager's path changes
        // later. A false from this method can therefore mean a refusal or a wait that ran out.
        return RunMessageThread([&] { return Manager().GetCurrentPresetPath() == entry.mPath; });
    }

    /** The menu's items: "# header", "name", "name [x]" for the ticked one. */
    static std::vector<std::string> MenuLines(const juce::PopupMenu& menu)
    {
        std::vector<std::string> lines;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            const std::string text = item.text.toStdString();
            lines.push_back(item.isSectionHeader ? "# " + text
                                                 : text + (item.isTicked ? " [x]" : ""));
        }
        return lines;
    }

    static std::vector<std::string> Names(const std::vector<PresetBar::Entry>& entries)
    {
        std::vector<std::string> names;
        for (const PresetBar::Entry& entry : entries)
        {
            names.push_back(entry.mName);
        }
        return names;
    }

    /** Every float value of slot 0 the presets hold, by name. */
    std::map<std::string, float> PresetValues()
    {
        std::map<std::string, float> values;
        const InstrumentParamDesc& set = *FindInstrumentParamDesc(12);
        // A descriptor's position in the set is also its parameter index, so index has to advance
        // for each descriptor. Leaving one out without counting it would file all later values
        // under the wrong names.
        uint32_t index = 0;
        for (const ParameterDescriptors& descriptor : set.GetVstDescriptors())
        {
            values[descriptor.name] = mController->GetParamValue(MakeVstParamId(0, index++));
        }
        return values;
    }

    /** A press and a release, as the mouse gives them. */
    static void Click(SmartComponent* component)
    {
        auto* button = dynamic_cast<JuceKestavoLib::Button*>(component);
        ASSERT_NE(button, nullptr);
        // On a controlled button the two calls write 1 and then 0 to its parameter, the pair that
        // the test of Previous and Next expects for each click.
        button->SetToggleState(true);
        button->SetToggleState(false);
    }

    std::unique_ptr<SmartComponent> mRoot = std::make_unique<SmartComponent>("Root");
    Kestavo::TestSupport::TempFolder mXml;
    Kestavo::TestSupport::TempFolder mPresets;
    std::unique_ptr<JucedUIBuilder> mBuilder;
    PresetBar* mBar = nullptr;
};

TEST_F(PresetBarTest, ThePluginsBuilderMakesTheBarWithItsThreeButtons)
{
    EXPECT_EQ(mBar->GetNameButton(),
              dynamic_cast<JuceKestavoLib::Button*>(
                  mBuilder->FindRegisteredComponent(PresetBar::kPresetName)));
    EXPECT_NE(mBar->GetNameButton(), nullptr);
    auto* previous = dynamic_cast<JuceKestavoLib::ButtonControlled*>(
        mBuilder->FindRegisteredComponent(PresetBar::kPrevious));
    auto* next = dynamic_cast<JuceKestavoLib::ButtonControlled*>(
        mBuilder->FindRegisteredComponent(PresetBar::kNext));
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    // The XML gives parameter names, and the builder has to have turned them into the controller's
    // ids for the buttons to write anything useful.
    EXPECT_EQ(previous->GetParamIdFromIdx(0), static_cast<int32_t>(Id("PrevPreset")));
    EXPECT_EQ(next->GetParamIdFromIdx(0), static_cast<int32_t>(Id("NextPreset")));
    EXPECT_TRUE(mBar->isParentOf(previous));
}

TEST_F(PresetBarTest, OnlyTheFirstSlotAsksThePluginAndAFactoryTakesTheTag)
{
    SmartComponent other("Other");
    // This builder works for slot 1, the fixture's for slot 0. With a factory set for the tag, the
    // node named "Bar" becomes a component called "Bar own". The fixture's builder gets the same
    // node without a factory and still has to make a real PresetBar, so the factory belongs to one
    // builder alone.
    JucedUIBuilder second(mController->GetPresetManager(), mController, &other, 1, *mController,
                          mController->GetActionController(), mController->GetMappingManager());
    EXPECT_TRUE(second.SetPluginComponentFactory(
        PresetBar::kTag, [](const XmlNode*, const std::string& name, ParamMappingMgr*)
        { return std::make_unique<SmartComponent>(name + " own"); }));
    XmlDocument document;
    // The parser works in place: it changes this buffer and its nodes point into it. The text must
    // therefore be writable and live as long as node is used.
    std::string text = "<gui><browser_toolbar_preset/></gui>";
    document.mDocument.parse<0>(text.data());
    const XmlNode* node = document.mDocument.first_node("gui")->first_node();
    auto made = second.CreatePluginComponent(node, "Bar");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "Bar own");
    EXPECT_NE(dynamic_cast<PresetBar*>(mBuilder->CreatePluginComponent(node, "Bar").get()),
              nullptr);
}

TEST_F(PresetBarTest, TheMenuListsTheFactoryBankInByteOrderAndTicksTheLoadedPreset)
{
    const std::vector<PresetBar::Entry> entries = PresetBar::ListPresets(mBar->GetRoots());
    ASSERT_EQ(entries.size(), 18u);
    std::vector<std::string> expected{"# Factory"};
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(FactoryBank()))
    {
        names.push_back(file.path().filename().string());
    }
    // std::string compares unsigned byte values, so capitals come before small letters, and the
    // menu has to show the same order. No entry has been loaded by its path yet, so the first
    // comparison expects no tick.
    std::sort(names.begin(), names.end());
    expected.insert(expected.end(), names.begin(), names.end());
    EXPECT_EQ(MenuLines(PresetBar::BuildMenu(entries, mBar->GetCurrentPath())), expected);

    const auto brass =
        std::find_if(entries.begin(), entries.end(),
                     [](const auto& entry) { return entry.mName == "Brass Section"; });
    ASSERT_NE(brass, entries.end());
    ASSERT_TRUE(LoadAndWait(*brass)) << mCapture.Dump();
    // Upgraded as the loader upgrades what it loads.
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(brass->mPath, read, PresetData::eRead_UpdateDerived));
    const std::map<std::string, float> values = PresetValues();
    size_t compared = 0;
    for (const auto& [name, value] : read.parameters)
    {
        const auto id = GetParamIdByName(12, 0, name);
        // Only parameters that the set knows, whose id has its top bit clear and which are flagged
        // as saved in presets, are compared. The test for an id comes first because the other two
        // conditions dereference it.
        if (!id || (*id & 0x80000000u) != 0 ||
            !mController->GetParamDescriptor(*id).HasFlag(ParamFlag::savedinpreset))
        {
            continue;
        }
        EXPECT_FLOAT_EQ(values.at(name), value) << name;
        ++compared;
    }
    // Guards against a loop that skips nearly everything and still passes: at least 21 values must
    // have been compared.
    EXPECT_GT(compared, 20u);
    EXPECT_EQ(mBar->GetShownName(), "Brass Section");
    EXPECT_EQ(mBar->GetNameButton()->GetText(), "Brass Section");
    std::vector<std::string> ticked = expected;
    std::replace(ticked.begin(), ticked.end(), std::string("Brass Section"),
                 std::string("Brass Section [x]"));
    EXPECT_EQ(MenuLines(PresetBar::BuildMenu(PresetBar::ListPresets(mBar->GetRoots()),
                                             mBar->GetCurrentPath())),
              ticked);

    // An edit marks it.
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kHost, Id("VcfCutoff"), ParamValue(0.123f)));
    RunMessageThread([&] { return Manager().IsPresetModified(); });
    EXPECT_EQ(mBar->GetShownName(), "Brass Section*");
}

TEST_F(PresetBarTest, PreviousAndNextWrapAndWriteTheirParameters)
{
    const std::vector<PresetBar::Entry> entries = PresetBar::ListPresets(mBar->GetRoots());
    ASSERT_GE(entries.size(), 2u);
    TestSupport::RecordingListener heard;
    mController->AddParamListener(Id("NextPreset"), &heard);
    mController->AddParamListener(Id("PrevPreset"), &heard);

    // Starting on the last entry makes one Next wrap to the first and one Previous wrap back to
    // the last. With a single entry both ends would be the same and no wrap could be seen, hence
    // the check for two above.
    ASSERT_TRUE(LoadAndWait(entries.back()));
    Click(mBuilder->FindRegisteredComponent(PresetBar::kNext));
    ASSERT_TRUE(
        RunMessageThread([&] { return Manager().GetCurrentPresetPath() == entries.front().mPath; }))
        << mCapture.Dump();
    EXPECT_EQ(mBar->GetShownName(), entries.front().mName);
    Click(mBuilder->FindRegisteredComponent(PresetBar::kPrevious));
    ASSERT_TRUE(
        RunMessageThread([&] { return Manager().GetCurrentPresetPath() == entries.back().mPath; }));
    EXPECT_EQ(mBar->GetShownName(), entries.back().mName);

    std::vector<std::pair<std::string, float>> writes;
    for (const auto& one : heard.mHeard)
    {
        writes.emplace_back(one.id == Id("NextPreset") ? "Next" : "Prev", one.value);
    }
    // Exactly four writes in the order of the clicks. The direct load of the last entry happened
    // while the listener was already registered, so it must not have written either parameter.
    const std::vector<std::pair<std::string, float>> expected{
        {"Next", 1.0f}, {"Next", 0.0f}, {"Prev", 1.0f}, {"Prev", 0.0f}};
    EXPECT_EQ(writes, expected);
    // The listener is a local object, so it is taken off the controller before the test ends and
    // destroys it.
    mController->UnregisterController(Id("NextPreset"), &heard);
    mController->UnregisterController(Id("PrevPreset"), &heard);
}

TEST_F(PresetBarTest, ADamagedUserPresetShowsTheErrorPopupAndKeepsTheSound)
{
    const std::string bank = UserBank("Mine");
    {
        // The inner scope closes the stream, so the whole file is on disk before the bar lists and
        // loads it.
        std::ofstream out(bank + "/Broken", std::ios::binary);
        out << "22 serialization::archive 10 0 7 0 7 7 Broken";
    }
    std::vector<PresetBar::Entry> entries = PresetBar::ListPresets(mBar->GetRoots());
    ASSERT_EQ(entries.size(), 19u);
    EXPECT_EQ(MenuLines(PresetBar::BuildMenu(entries, "")).at(19), "# Mine");
    ASSERT_TRUE(LoadAndWait(entries.front()));
    const auto before = PresetValues();

    auto* popup = dynamic_cast<JuceKestavoLib::IMessagePopup*>(
        mBuilder->FindRegisteredComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->GetComponent().isVisible());
    const PresetBar::Entry broken = entries.back();
    ASSERT_EQ(broken.mName, "Broken");
    // The file exists, so the load is accepted and the answer is true. That its content can't be
    // read comes out later, and the popup is then the sign of the failure.
    EXPECT_TRUE(mBar->LoadEntry(broken)) << "queued";
    ASSERT_TRUE(RunMessageThread([&] { return popup->GetComponent().isVisible(); }))
        << mCapture.Dump();
    EXPECT_EQ(popup->GetTitle()->GetText(), "Preset not loaded");
    EXPECT_EQ(popup->GetMessage()->GetText(), Manager().GetLastLoadError());
    EXPECT_FALSE(Manager().GetLastLoadError().empty());
    EXPECT_EQ(popup->GetButtonSlot(0).mButton->GetText(), "Ok");
    EXPECT_EQ(PresetValues(), before);
    EXPECT_EQ(mBar->GetShownName(), entries.front().mName);

    // A bank that goes between the listing and the choice: the popup again, no exception.
    popup->GetComponent().setVisible(false);
    fs::remove_all(bank);
    // With the file gone, LoadEntry itself refuses and shows the popup before it returns, so no
    // wait is needed. The popup was hidden just before, so it is seen to open anew.
    EXPECT_FALSE(mBar->LoadEntry(broken));
    EXPECT_TRUE(popup->GetComponent().isVisible());
    EXPECT_EQ(popup->GetMessage()->GetText(), "The preset can't be found.");
}

// Of all that is put under User here, only the file with the raw name may be listed, which gives
// 18 + 1 = 19 entries. The hidden file is a full copy of a factory preset, so it is its name and
// not its content that keeps it out.
TEST_F(PresetBarTest, LinksOutFoldersHiddenFilesAndRawNamesOfAUserBank)
{
    const std::string bank = UserBank("Odd");
    Kestavo::TestSupport::TempFolder outside;
    const std::string away = outside.Write("Away", "not a preset");
    fs::create_symlink(away, bank + "/Link Out");
    fs::create_directory(bank + "/Folder");
    fs::copy_file(FactoryBank() + "/Cathedral", bank + "/.x");
    // A name that is not UTF-8 (Latin-1 "Caf\xe9").
    const std::string raw = bank + "/Caf\xe9";
    fs::copy_file(FactoryBank() + "/Cathedral", raw);
    // A link that loops and a bank folder that leaves the root.
    fs::create_symlink(bank + "/Loop", bank + "/Loop");
    fs::create_directory_symlink(outside.Path(), mPresets.Path() / "Veltrane V2/User/Away");

    const std::vector<PresetBar::Entry> entries = PresetBar::ListPresets(mBar->GetRoots());
    ASSERT_EQ(entries.size(), 19u);
    const PresetBar::Entry& cafe = entries.back();
    EXPECT_EQ(cafe.mBank, "Odd");
    // In the shown name the single byte E9 has become the three bytes of U+FFFD, while the path
    // keeps the raw byte. Loading has to use the path, since one put together from the shown name
    // would not find the file.
    EXPECT_EQ(cafe.mName, "Caf\xEF\xBF\xBD") << "the broken byte shows as U+FFFD";
    EXPECT_EQ(cafe.mPath, raw);
    ASSERT_TRUE(LoadAndWait(cafe)) << mCapture.Dump();
    EXPECT_EQ(mBar->GetCurrentPath(), raw);
}

TEST_F(PresetBarTest, TheBarShowsTicksAndStepsFromThePresetAnySourceMadeCurrent)
{
    const std::vector<PresetBar::Entry> entries = PresetBar::ListPresets(mBar->GetRoots());
    const auto index = [&](const std::string& name)
    {
        return static_cast<size_t>(std::find_if(entries.begin(), entries.end(),
                                                [&](const PresetBar::Entry& entry)
                                                { return entry.mName == name; }) -
                                   entries.begin());
    };
    const auto tickedLines = [&]
    {
        std::vector<std::string> ticked;
        for (const std::string& line : MenuLines(PresetBar::BuildMenu(
                 entries, mBar->FindCurrent(entries) != nullptr ? mBar->FindCurrent(entries)->mPath
                                                                : std::string())))
        {
            // The length is checked first because line.size() - 4 would wrap around for a shorter
            // line, and compare would then throw.
            if (line.size() > 4 && line.compare(line.size() - 4, 4, " [x]") == 0)
            {
                ticked.push_back(line);
            }
        }
        return ticked;
    };
    // index answers entries.size() for a name it can't find. With 18 entries a missing Default
    // gives 19 here and a Default in last place gives 18. Neither is below 18, so the entry after
    // Default can be read once this check has passed.
    ASSERT_LT(index("Default") + 1, entries.size());

    // The controller opened on the plug-in's default preset.
    const PresetData* current = Manager().GetCurrentPreset();
    // The default preset is current although the bar has no path for it. It is still named, ticked
    // and stepped from, so FindCurrent can't depend on the path alone.
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->id.name, "Default") << mCapture.Dump();
    EXPECT_EQ(mBar->GetCurrentPath(), "");
    EXPECT_EQ(mBar->GetShownName(), "Default");
    EXPECT_EQ(tickedLines(), std::vector<std::string>{"Default [x]"});
    Click(mBuilder->FindRegisteredComponent(PresetBar::kNext));
    const PresetBar::Entry& after = entries[index("Default") + 1];
    ASSERT_TRUE(RunMessageThread([&] { return Manager().GetCurrentPresetPath() == after.mPath; }))
        << mCapture.Dump();
    EXPECT_EQ(mBar->GetShownName(), after.mName);

    // A host's state restores another preset: the bar follows it and steps from it.
    PresetData restored;
    ASSERT_TRUE(PresetData::ReadPresetFile(entries[index("Cathedral")].mPath, restored,
                                           PresetData::eRead_CheckAgainstFileSystem));
    ASSERT_TRUE(mController->setStateFromPresetData(restored, true));
    // The state hands over preset data and not a file to load, so the wait is for the shown name
    // and not for the manager's path.
    ASSERT_TRUE(RunMessageThread([&] { return mBar->GetShownName() == "Cathedral"; }))
        << mBar->GetShownName();
    EXPECT_EQ(tickedLines(), std::vector<std::string>{"Cathedral [x]"});
    Click(mBuilder->FindRegisteredComponent(PresetBar::kPrevious));
    // Brass Section is in the same bank and sorts before Cathedral, so Cathedral is never at 0 and
    // the index minus 1 stays in range.
    const PresetBar::Entry& before = entries[index("Cathedral") - 1];
    ASSERT_TRUE(RunMessageThread([&] { return Manager().GetCurrentPresetPath() == before.mPath; }))
        << mCapture.Dump();
    EXPECT_EQ(mBar->GetShownName(), before.mName);
}

/** A toolbar view that records the load results the preset manager hands it. */
struct RecordingToolbarView : JuceKestavoLib::IPresetToolbarView
{
    void ShowLoadResult(int32_t code) override { mCodes.push_back(code); }

    std::vector<int32_t> mCodes;
};

TEST_F(PresetBarTest, AMissingFileLoadedAsynchronouslyReachesTheToolbarAsCodeOne)
{
    JuceKestavoLib::PresetBrowserController* browser = Manager().GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    RecordingToolbarView toolbar;
    // The browser keeps this pointer to a local object, so ClearToolbar has to be called before
    // the test ends.
    browser->SetToolbar(&toolbar);
    const std::string missing = (mPresets.Path() / "Veltrane V2/User/Gone/Nothing").string();
    // Goes straight to the manager, because the bar's own LoadEntry turns a missing file away
    // before any load is queued.
    Manager().LoadPresetFile(missing, 0, true);
    EXPECT_TRUE(RunMessageThread([&] { return !toolbar.mCodes.empty(); })) << mCapture.Dump();
    EXPECT_EQ(toolbar.mCodes, std::vector<int32_t>{1});
    // A toolbar that goes is forgotten: later results reach nobody.
    browser->ClearToolbar(&toolbar);
    EXPECT_EQ(browser->GetToolbar(), nullptr);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
