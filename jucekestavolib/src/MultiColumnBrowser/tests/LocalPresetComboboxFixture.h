/*
 * Builds a local preset combo box with its popups and manager from generated GUI XML, then drives
 * it as a user would, without a real menu on screen. Presets are plain files that the helpers
 * write below a temp bundle and a temp data root. Build makes the component tree and installs
 * Choose as the menu chooser. Open stores the wanted answer and presses the combo box, and Choose
 * turns the offered menu into text labels and answers an item id. Build has to succeed before the
 * accessors, Slot or Open are used, since they look up what it created.
 */
#pragma once

#include "ActionsTestBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "MultiColumnBrowser/FileBrowserWidgets.h"
#include "MultiColumnBrowser/LocalPresetComboboxBrowser.h"
#include "MultiColumnBrowser/LocalPresetManager.h"
#include "RecordingTextInputPopup.h"
#include "Resources.h"
#include "SignalRecorder.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestXDisplay.h"
#include "dialogs/input/InputPopupWidgets.h"
#include "dialogs/input/TextInputPopup.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/IButton.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The local preset combo box built from inline GUI XML with the shared popups and a real
// local preset manager over temp folders, its menu read through a test chooser.

namespace Kestavo::LocalPresetComboboxBrowserTest
{
using namespace JuceKestavoLib;
using namespace JuceKestavoLib::DeclarativeUI;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Strings = std::vector<std::string>;

// Ids for the model only. The GUI XML names the parameters by text, such as "ATTACK", so a new
// parameter needs both an id here and a name in the constructor.
constexpr int32_t kAttack = 1;
constexpr int32_t kDecay = 2;
constexpr int32_t kName = 3;
constexpr int32_t kTarget = 4;
constexpr int32_t kPlain = 5;

// Prefixes each child title with the popup's own title, so two popups in one document keep
// distinct names: "MessagePopup" gives "MessagePopup Buttons 1" and "MessagePopup Buttons 2".
inline std::string PopupChildren(const std::string& name)
{
    return R"(<label title=")" + name + R"( Title" x="20" y="10" w="360" h="30"/>)" +
           R"(<label title=")" + name + R"( Message" x="20" y="50" w="360" h="30"/>)" +
           R"(<ibutton title=")" + name + R"( Buttons 1" x="280" y="150" w="100" h="30"/>)" +
           R"(<ibutton title=")" + name + R"( Buttons 2" x="160" y="150" w="100" h="30"/>)";
}

// TextPopup() finds this popup by its title, so the two must change together. The same holds for
// the message popup and Message().
inline const std::string kTextPopup =
    R"(<text-input-popup title="TextInputPopup" x="0" y="0" w="400" h="200">)" +
    PopupChildren("TextInputPopup") +
    R"(<textbox title="TextInputPopup Text Entry" x="20" y="100" w="360" h="28" editable="1"/>)"
    R"(</text-input-popup>)";

inline const std::string kMessagePopup =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="400" h="200">)" +
    PopupChildren("MessagePopup") + "</message-popup>";

// A text-input popup that records what the combo box sets, declared as "recording-text-popup".
class RecordingPopupComponent : public SmartComponent, public TestSupport::RecordingTextInputPopup
{
public:
    using SmartComponent::SmartComponent;
};

/** One item of the built menu as the tests read it. */
struct Row
{
    // mRow is borrowed from the menu item's custom component. It may be followed while the menu
    // exists, as in mDuringMenu, but a Row kept in mRows after the menu is gone still holds the
    // old address.
    std::string mText;
    int mId = 0;
    bool mEnabled = true;
    LocalPresetPopupItem* mRow = nullptr;
};

// Presets of a target list below a temp bundle and a temp data root; the combo box and the
// shared popups built from inline GUI XML by a real builder over the test parameter model.
class LocalPresetComboboxBrowserTest : public ::testing::Test
{
protected:
    LocalPresetComboboxBrowserTest()
    {
        ::setenv("VELTRANE_DATA_ROOT", (mTemp.Path() / "data").c_str(), 1);
        // The singleton is dropped after the environment variable is set, so that the instance
        // created next starts with the temp data root in place.
        Resources::ReleaseInstance();
        // Value and default differ on purpose: 0.25 means untouched, 0.5 means reset to the
        // default, and the 0.8 of PresetText means loaded.
        for (auto [id, name] : {std::pair{kAttack, "ATTACK"}, std::pair{kDecay, "DECAY"}})
        {
            TestSupport::TestParameter& parameter = mModel.AddParameter(id, name);
            parameter.mValue = 0.25f;
            parameter.mDefault = 0.5f;
        }
        // A data parameter of full length filled with zeros stands for an empty preset name.
        TestSupport::TestParameter& name = mModel.AddParameter(kName, "NAME");
        name.mIsData = true;
        name.mDataLength = 16;
        name.mData.assign(16, 0);
        mModel.AddParameter(kTarget, "TARGET").mItems = {"A", "B", "C", "D"};
        mModel.AddParameter(kPlain, "PLAIN");
        // Three distinct colours, so that a test can tell from a colour which entry of the look
        // and feel was used.
        mLook.setColour(juce::PopupMenu::textColourId, juce::Colour(0xFF10E010));
        mLook.setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(0xFFFFFF00));
        mLook.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xFF4080C0));
    }

    ~LocalPresetComboboxBrowserTest() override
    {
        // JUCE expects that no component still refers to a look and feel when it is destroyed, so
        // the root lets go of mLook first.
        if (mRoot != nullptr)
        {
            mRoot->setLookAndFeel(nullptr);
        }
        // The builder was given a raw pointer to the root, so it goes first.
        mBuilder.reset();
        mRoot.reset();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    std::filesystem::path Factory() const
    {
        // The bundle folder is set to "bundle/res" in Build, while presets are read from its
        // sibling "bundle/resources". "env" is the manager's path attribute there.
        return mTemp.Path() / "bundle" / "resources" / "env" / "Factory";
    }

    std::filesystem::path User() const
    {
        // Asks the Resources singleton instead of joining mTemp by hand, so the result follows
        // whatever user data folder is in force.
        return std::filesystem::path(Resources::GetInstance().GetUserDataFolder()) / "resources" /
               "env" / "User";
    }

    static std::string PresetText(const std::string& flag = "User",
                                  const std::string& value = "0.8")
    {
        // The single record has id 0, the first parameter of a target: loaded into target 0 it
        // sets ATTACK, into target 1 DECAY.
        return R"(<?xml version="1.0" encoding="utf-8"?><rootnode><protection flag=")" + flag +
               R"("/><size nb-params="1"/><param id="0" value=")" + value + R"("/></rootnode>)";
    }

    static void Write(const std::filesystem::path& path, const std::string& text)
    {
        // Making the parent folders first is what lets a name like "Pads/Warm" work. The stream is
        // a temporary, so the file is flushed and closed when the statement ends.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string Read(const std::filesystem::path& path)
    {
        // A file that can't be opened gives an empty string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /** Factory and user presets by name ("Pads/Warm" in a subfolder). */
    void Presets(const Strings& factory, const Strings& user)
    {
        for (const std::string& name : factory)
        {
            Write(Factory() / (name + ".lpst"), PresetText("Factory"));
        }
        for (const std::string& name : user)
        {
            Write(User() / (name + ".lpst"), PresetText());
        }
    }

    /** Two factory and three user presets, one in "Pads". */
    void FivePresets() { Presets({"Alpha", "Beta"}, {"Global", "Mine", "Pads/Warm"}); }

    // May be called again within a test; the earlier tree is torn down first and references taken
    // from it become invalid. On false, Error() holds the reason. The attributes are pasted into
    // the combo box element, and another tag or set of popups can replace the defaults.
    bool Build(const std::string& attributes, const std::string& tag = "localpresetcombobrowser",
               const std::string& popups = kTextPopup + kMessagePopup)
    {
        mBuilder.reset();
        if (mRoot != nullptr)
        {
            mRoot->setLookAndFeel(nullptr);
        }
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mRoot->setLookAndFeel(&mLook);
        mBuilder = std::make_unique<TestSupport::ActionsTestBuilder>(mRoot.get(), mModel);
        // The catalogue has to know the tags before BuildUI meets them in the document.
        RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        RegisterDialogWidgets(mBuilder->GetCreatorCatalogue());
        RegisterInputPopupWidgets(mBuilder->GetCreatorCatalogue());
        RegisterFileBrowserWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->mPluginComponents = [](const XmlNode* node,
                                         const std::string& name) -> std::unique_ptr<SmartComponent>
        {
            // Compared with an explicit length, so the node name needs no terminating zero. Null
            // for other tags leaves them to the registered creators.
            if (std::string_view(node->name(), node->name_size()) == "recording-text-popup")
            {
                return std::make_unique<RecordingPopupComponent>(name);
            }
            return nullptr;
        };
        mBuilder->GetShared().SetResourcesFolder((mTemp.Path() / "bundle" / "res").string());
        // The manager names the combo box as its handler through the title "Combo". Target 0 holds
        // ATTACK and keeps its preset name in NAME; target 1 holds DECAY and has no name
        // parameter.
        const std::string path = TestSupport::WriteGuiDocument(
            mTemp,
            popups + "<" + tag + R"( title="Combo" x="0" y="0" w="200" h="24" )" + attributes +
                "/>",
            R"(<localpresetmanager title="LPM" extension="lpst" path="env" handler="Combo" )"
            R"(show-subfolders="1"><controlled-block preset-name-param="NAME">)"
            R"(<controlled param="ATTACK"/></controlled-block><controlled-block>)"
            R"(<controlled param="DECAY"/></controlled-block></localpresetmanager>)");
        if (!mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
        {
            return false;
        }
        // Installed after a successful build because Combo() throws when there is no combo box.
        // The lambda keeps the fixture's address, which outlives the widget.
        Combo().SetMenuChooser([this](const juce::PopupMenu& menu) { return Choose(menu); });
        return true;
    }

    std::string Error() const { return TestSupport::BuildErrorText(*mBuilder); }

    // Looked up on each call rather than cached, so it stays right after another Build. It throws
    // with the build errors in the text, which makes the test fail with a reason.
    LocalPresetComboboxBrowser& Combo() const
    {
        auto* combo =
            dynamic_cast<LocalPresetComboboxBrowser*>(mBuilder->GetShared().FindComponent("Combo"));
        if (combo == nullptr)
        {
            throw std::runtime_error("no combo box: " + Error());
        }
        return *combo;
    }

    LocalPresetManager& M() const
    {
        auto* manager = dynamic_cast<LocalPresetManager*>(mBuilder->FindRegisteredAction("LPM"));
        if (manager == nullptr)
        {
            throw std::runtime_error("no manager: " + Error());
        }
        return *manager;
    }

    MessagePopup& Message() const
    {
        // The reference cast throws std::bad_cast if the title belongs to a component of another
        // type.
        return dynamic_cast<MessagePopup&>(*mBuilder->GetShared().FindComponent("MessagePopup"));
    }

    TextInputPopup& TextPopup() const
    {
        return dynamic_cast<TextInputPopup&>(
            *mBuilder->GetShared().FindComponent("TextInputPopup"));
    }

    // Uses at(), so a target number beyond the declared ones throws instead of reading past the
    // end.
    std::string CurrentName(size_t target = 0) const
    {
        return M().GetCurrentPresetNames().at(target);
    }

    void Slot(const std::string& name) { TestSupport::SlotOf<void()>(Combo(), name)(); }

    /** A click on the popup's first button, as its button dispatch takes it. */
    static void Click(IMessagePopup& popup, size_t button = 0)
    {
        popup.HandleButtonClick(dynamic_cast<SmartComponent*>(popup.GetButtonSlot(button).mButton));
    }

    /** The test's menu step: reads the menu, presses the row to answer at the given fraction
        of its width (none below 0), answers its id (0 when the text is not found). */
    int Choose(const juce::PopupMenu& menu)
    {
        mRows.clear();
        mMenu.clear();
        int answer = 0;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            Row row;
            row.mText = item.text.toStdString();
            row.mId = item.itemID;
            row.mEnabled = item.isEnabled;
            // The preset row is the first child of the custom component. Another kind of child
            // leaves mRow null, and the label then carries no preset marks.
            if (item.customComponent != nullptr)
            {
                row.mRow =
                    dynamic_cast<LocalPresetPopupItem*>(item.customComponent->getChildComponent(0));
            }
            std::string label;
            if (item.isSeparator)
            {
                label = "-";
            }
            else if (item.isSectionHeader)
            {
                label = "[" + row.mText + "]";
            }
            else
            {
                // The marks have a fixed order. A removable current preset "Mine" with id 3 reads
                // "Mine#3 x *", and a disabled plain item "Save" with id 9 reads "Save#9 off".
                label = row.mText + "#" + std::to_string(row.mId) + (row.mEnabled ? "" : " off") +
                        (row.mRow != nullptr && row.mRow->IsRemovable() ? " x" : "") +
                        (row.mRow != nullptr && row.mRow->IsCurrent() ? " *" : "");
            }
            mMenu.push_back(label);
            // The first match with a nonzero id wins, since a later one finds answer already set.
            // Separators and headers can't be chosen even if their text matches.
            if (!item.isSeparator && !item.isSectionHeader && row.mText == mAnswer && answer == 0)
            {
                answer = row.mId;
                if (row.mRow != nullptr && mPressAt >= 0.0f)
                {
                    Press(*row.mRow, mPressAt);
                }
            }
            mRows.push_back(row);
        }
        // Runs after the rows are collected and before the answer is returned, so the callback
        // sees a complete mRows while the menu is still open.
        if (mDuringMenu)
        {
            mDuringMenu();
        }
        return answer;
    }

    // Calls mouseDown directly, so the component needs no window. A fraction of 0.5 on the 200 by
    // 24 combo box gives the point (100, 12).
    static void Press(juce::Component& component, float fraction)
    {
        const juce::Point<float> at(fraction * static_cast<float>(component.getWidth()),
                                    static_cast<float>(component.getHeight()) / 2.0f);
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at, {},
                                     0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                                     juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(),
                                     1, false);
        component.mouseDown(event);
    }

    /** Opens the menu; the chooser answers the row with that text, pressed at `at`. */
    Strings Open(const std::string& answer = {}, float at = 0.5f)
    {
        // Both are set before the press because Choose reads them while the press is being
        // handled. mMenu is cleared in Choose, so a press that opens no menu returns the labels of
        // the menu before it.
        mAnswer = answer;
        mPressAt = at;
        Press(Combo(), 0.5f);
        return mMenu;
    }

    int32_t Index() const { return Combo().GetCurrentPresetIndex(); }

    // Declared first so that JUCE is started before the other members are built and shut down
    // after they are destroyed. Keep it at the top.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    TestSupport::TestParameterControllerGenerator mModel;
    juce::LookAndFeel_V4 mLook;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestSupport::ActionsTestBuilder> mBuilder;
    TestSupport::LogCapture mLog;
    Strings mMenu;
    std::vector<Row> mRows;
    std::string mAnswer;
    float mPressAt = 0.5f;
    std::function<void()> mDuringMenu;
};
} // namespace Kestavo::LocalPresetComboboxBrowserTest
