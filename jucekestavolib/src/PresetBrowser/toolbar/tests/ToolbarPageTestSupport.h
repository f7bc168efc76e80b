#pragma once

#include "Preset/PresetData.h"
#include "PresetBrowser/save/tests/SaveTestSupport.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "PresetBrowser/toolbar/BrowserToolbarWidgets.h"
#include "ScriptedFileChooser.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "widgets/frame/buttons/Button.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The preset toolbar built through the UI builder over a real preset library, with the shared
// save popup and a message popup that has its details box; menus are read through the toolbar's
// menu chooser and file dialogs answered by a scripted chooser.

namespace Kestavo::ToolbarTest
{
using JuceKestavoLib::BrowserToolbarPreset;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;
using Texts = std::vector<std::string>;

/** One entry of a menu as the user reads it: its path of texts ("Export/Export Preset..."). */
struct ReadEntry
{
    std::string mPath;
    int mId = 0;
    bool mEnabled = true;
    bool mTicked = false;
    bool mHasImage = false;
    bool mSubMenu = false;
};

inline void ReadEntries(const juce::PopupMenu& menu, const std::string& prefix,
                        std::vector<ReadEntry>& entries)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
        {
            entries.push_back({prefix + "---", 0, false, false, false, false});
            continue;
        }
        const std::string path = prefix + item.text.toStdString();
        entries.push_back({path, item.itemID, item.isEnabled, item.isTicked, item.image != nullptr,
                           item.subMenu != nullptr});
        if (item.subMenu != nullptr)
            ReadEntries(*item.subMenu, path + "/", entries);
    }
}

inline std::vector<ReadEntry> ReadEntries(const juce::PopupMenu& menu)
{
    std::vector<ReadEntry> entries;
    ReadEntries(menu, "", entries);
    return entries;
}

/** The paths of the entries, separators as "---" (inside submenus "<path>/---"). */
inline Texts Paths(const std::vector<ReadEntry>& entries)
{
    Texts paths;
    for (const ReadEntry& entry : entries)
        paths.push_back(entry.mPath);
    return paths;
}

inline const ReadEntry* Find(const std::vector<ReadEntry>& entries, const std::string& path)
{
    for (const ReadEntry& entry : entries)
        if (entry.mPath == path)
            return &entry;
    return nullptr;
}

inline bool Has(const std::vector<ReadEntry>& entries, const std::string& path)
{
    return Find(entries, path) != nullptr;
}

/** User pads of bank "Strings", a user lead, factory strings in "Strings" and "Orchestra". */
inline std::vector<TestSupport::FixturePreset> ToolbarLibrary()
{
    using SaveTest::Preset;
    return {Preset("Pad 1", "Strings", false, "Pad"), Preset("Pad 2", "Strings", false, "Pad"),
            Preset("Lead 1", "Leads", false, "Lead"), Preset("Violin", "Strings", true, "Strings"),
            Preset("Cello", "Orchestra", true, "Strings")};
}

/** The toolbar element (its five buttons and the library button) with these attributes. */
inline std::string ToolbarElement(const std::string& attributes)
{
    const auto button = [](const std::string& name, int x, int w, const char* text)
    {
        return R"(<button title=")" + name + R"(" x=")" + std::to_string(x) + R"(" y="4" w=")" +
               std::to_string(w) + R"(" h="24" toggle="1" text=")" + text +
               R"(" font="Inter-Regular.otf" fontsize="14" bg-color="#FF202830" )"
               R"(text-color="#FFFFFFFF" border-color="#FF506070"/>)";
    };
    std::string xml = R"(<browser_toolbar_preset title="Toolbar" x="0" y="320" w="600" h="32" )"
                      R"(bg-color="#FF101418" )" +
                      attributes + ">";
    xml += button("Toolbar_Preset_Previous", 120, 28, "&lt;");
    xml += button("Toolbar_Preset_Preset", 150, 200, "");
    xml += button("Toolbar_Preset_Next", 352, 28, "&gt;");
    xml += button("Toolbar_Preset_Favorite", 384, 28, "L");
    xml += button("Toolbar_Preset_Lib", 420, 80, "Browse");
    xml += button("Toolbar_Settings_Button", 504, 28, "S");
    return xml + "</browser_toolbar_preset>";
}

/** The shared message popup with its details box, drawn so that a shot shows it. */
inline std::string MessagePopupXml()
{
    const auto label = [](const std::string& name, int y, int h, int size)
    {
        return R"(<label title=")" + name + R"(" x="16" y=")" + std::to_string(y) +
               R"(" w="328" h=")" + std::to_string(h) +
               R"(" text-color="#FFE0E8F0" text-multiline="true" text-justify="tl" )"
               R"(font="Inter-Regular.otf" fontsize=")" +
               std::to_string(size) + R"("/>)";
    };
    const auto button = [](const std::string& name, int x)
    {
        return R"(<ibutton title=")" + name + R"(" x=")" + std::to_string(x) +
               R"(" y="206" w="100" h="26" bg-color="#FF2060A0" text-color="#FFFFFFFF" )"
               R"(font="Inter-Regular.otf" fontsize="13"/>)";
    };
    return R"(<message-popup title="MessagePopup" x="120" y="20" w="360" h="244" )"
           R"(bg-color="#FF1C2228" border-color="#FF506070">)" +
           label("MessagePopup Title", 8, 26, 16) + label("MessagePopup Message", 40, 60, 13) +
           label("MessagePopup_Message_Details", 104, 90, 12) +
           button("MessagePopup Buttons 1", 16) + button("MessagePopup Buttons 2", 130) +
           button("MessagePopup Buttons 3", 244) + "</message-popup>";
}

/** The save page with the message popup above, then the toolbar. */
inline std::string ToolbarPageXml(const std::string& attributes = "")
{
    std::string xml = SaveTest::SavePageXml();
    const std::size_t start = xml.find("<message-popup");
    const std::string end = "</message-popup>";
    const std::size_t stop = xml.find(end);
    if (start != std::string::npos && stop != std::string::npos)
        xml.replace(start, stop + end.size() - start, MessagePopupXml());
    xml.resize(xml.size() - std::string("</gui>").size());
    return xml + ToolbarElement(attributes) + "</gui>";
}

class ToolbarPageTest : public ::testing::Test
{
protected:
    ~ToolbarPageTest() override
    {
        JuceKestavoLib::BasicPresetManager& manager = mPage.Manager();
        manager.SetSoundDesignMode(false);
        manager.mSoundDesignMarker = false;
        manager.mValidatorMode = false;
        manager.mUsageEvents.clear();
        mPage.Controller().mBrowserView = nullptr;
        if (mPage.Root().isOnDesktop())
            mPage.Root().removeFromDesktop();
    }

    void BuildPage(const std::string& attributes = "")
    {
        mPage.Build(ToolbarPageXml(attributes),
                    [](JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
                    {
                        SaveTest::RegisterSaveFamilies(catalogue);
                        JuceKestavoLib::RegisterBrowserToolbarWidgets(catalogue);
                    });
        mToolbar = &mPage.Get<BrowserToolbarPreset>("Toolbar");
        mMessage = &mPage.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
        mToolbar->SetFileChooserRunner(mChooser.Runner());
        mPage.Controller().RefreshResults(true, false);
        // Popups open only on a shown page.
        mPage.Root().addToDesktop(0);
        mPage.Root().setVisible(true);
        SaveTest::RunFor(30);
    }

    /** Makes the preset of that name current (file read, set in the manager). */
    void MakeCurrent(const std::string& name)
    {
        const int32_t row = mPage.RowOf(name);
        ASSERT_GE(row, 0) << name;
        const std::string path = mPage.Model().mResultRows[static_cast<size_t>(row)].path;
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 3));
        mPage.Manager().SetCurrentPreset(preset, path, 0);
        mPage.Controller().SelectResultByPath(path);
        SaveTest::RunFor(10);
    }

    /** Opens the settings menu, reads it and picks the entry of that path (empty: none). */
    std::vector<ReadEntry> OpenSettings(const std::string& pick = "")
    {
        return OpenMenu(pick, [this] { mToolbar->ShowSettingsMenu(); });
    }

    std::vector<ReadEntry> OpenPresetInfo(const std::string& pick = "")
    {
        return OpenMenu(pick, [this] { mToolbar->ShowPresetInfoMenu(); });
    }

    std::vector<ReadEntry> OpenMenu(const std::string& pick, const std::function<void()>& open)
    {
        std::vector<ReadEntry> read;
        bool asked = false;
        mToolbar->mMenuChooser = [&](const juce::PopupMenu& menu)
        {
            asked = true;
            read = ReadEntries(menu);
            const ReadEntry* entry = pick.empty() ? nullptr : Find(read, pick);
            if (!pick.empty())
            {
                EXPECT_NE(entry, nullptr) << pick;
            }
            return entry != nullptr ? entry->mId : 0;
        };
        open();
        if (mToolbar != nullptr && mPage.Builder().Find("Toolbar") != nullptr)
            mToolbar->mMenuChooser = {};
        EXPECT_TRUE(asked);
        return read;
    }

    /** The message popup's title, message and details. */
    std::string Title() const { return mMessage->GetTitle()->GetText(); }

    std::string Message() const { return mMessage->GetMessage()->GetText(); }

    std::string Details() const { return mMessage->GetDetails()->GetText(); }

    /** Clicks button `index` of the message popup. */
    void ClickMessageButton(size_t index)
    {
        mMessage->HandleButtonClick(dynamic_cast<JuceKestavoLib::DeclarativeUI::SmartComponent*>(
            mMessage->GetButtonSlot(index).mButton));
    }

    bool MessageButtonShown(size_t index)
    {
        auto* button = dynamic_cast<juce::Component*>(mMessage->GetButtonSlot(index).mButton);
        return button != nullptr && button->isVisible();
    }

    std::string MessageButtonText(size_t index)
    {
        auto* button = dynamic_cast<JuceKestavoLib::DeclarativeUI::SmartComponent*>(
            mMessage->GetButtonSlot(index).mButton);
        return button != nullptr ? button->GetText() : std::string();
    }

    void KeepShot(const std::string& file)
    {
        mPage.Root().setSize(600, 360);
        const juce::Image shot = mPage.Root().createComponentSnapshot({0, 0, 600, 360});
        const juce::File out(juce::File(Kestavo::TestSupport::TestPicture(file).string()));
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(shot, stream);
    }

    // JUCE is set up before the page and shut down after it: its timer thread stops before the
    // program's static objects go.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::PresetBrowserFixture mPage{ToolbarLibrary()};
    TestSupport::ScriptedFileChooser mChooser;
    BrowserToolbarPreset* mToolbar = nullptr;
    JuceKestavoLib::MessagePopup* mMessage = nullptr;
};
} // namespace Kestavo::ToolbarTest
