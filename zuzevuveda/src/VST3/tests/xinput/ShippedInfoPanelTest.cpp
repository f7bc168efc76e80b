// The info panel of the shipped browser page, edited with the display's real pointer and keyboard
// (XTest) as a user edits it: each field of presets whose names hold a percent sign, quotes, Greek
// and CJK letters, an edit ended with Tab or with a click elsewhere, a characteristic chip, a type
// from the menu. The preset files, the catalogue's rows and the result list are read back after
// each edit: only the edited field changes, never a name.

#include "Catalogue/SqlQuery.h"
#include "ControllerFixture.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "PointerGesture.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/filters/EditableButton.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "PresetBrowser/page/PresetInfoViewer.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "PresetBrowser/save/BrowserCombobox.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "TestXWindow.h"
#include "ToolRun.h"
#include "VST3/JucedViewComp.h"
#include "VST3/PresetManager.h"
#include "widgets/basic/TextBox.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/buttons/ButtonBase.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::BrowserCombobox;
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;
using JuceKestavoLib::PresetInfoViewer;
using JuceKestavoLib::TextBox;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Kestavo::TestSupport::PointerGesture;

// X keycodes of the server's default map.
constexpr uint32_t kBackSpace = 22;
constexpr uint32_t kControl = 37;
constexpr uint32_t kA = 38;

/** Names as a large library has them, each in its bank. */
struct LibraryPreset
{
    const char* name;
    const char* bank;
    const char* designer;
};

constexpr LibraryPreset kPresets[] = {
    {"50% Swell 18", "Kite Pack", "Designer 1"},
    {"\xE5\xBC\xA6\xE6\xA5\xBD 12", "Kite Pack", "Designer 12"},
    {"\xCE\xA9mega Lead 30", "\xD0\xA1\xD1\x82\xD1\x80\xD1\x83\xD0\xBD\xD1\x8B",
     "\xCE\x94"
     "esigner"},
    {"\"Air\" 21", "\xD0\xA1\xD1\x82\xD1\x80\xD1\x83\xD0\xBD\xD1\x8B", "Designer 21"},
    {"Plain 7", "Kite Pack", "Designer 7"},
    // Longer than the field takes now: a name of an earlier version or another tool.
    {"A Preset Name Of Forty One Characters Now", "Long Names", "Designer 41"},
};

/** What one preset is, as its file, its catalogue row and the result list have it. */
struct PresetState
{
    std::string file; // below the user banks' folder
    std::string rowName;
    std::string rowBank;
    std::string rowPath;
    std::string comment;
    std::string designer;
    std::string type;
    std::string subtype;
    std::map<std::string, std::vector<std::string>> characteristics;
    bool listed = false;

    bool operator==(const PresetState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PresetState& state)
{
    out << "{file " << state.file << ", row " << state.rowName << " / " << state.rowBank << " at "
        << state.rowPath << ", comment " << state.comment << ", designer " << state.designer
        << ", type " << state.type << " / " << state.subtype << ", characteristics";
    for (const auto& [set, words] : state.characteristics)
        for (const std::string& word : words)
            out << " " << set << ":" << word;
    return out << (state.listed ? ", listed}" : ", not listed}");
}

enum class Field
{
    Comment,
    Designer,
    Bank,
    Type,
    Characteristic,
};

enum class Ending
{
    Tab,
    ClickElsewhere,
    None, // the menu's choice or the chip's click ends it
};

struct EditCase
{
    Field field;
    Ending ending;
    const char* label;
};

constexpr EditCase kEditCases[] = {
    {Field::Comment, Ending::Tab, "CommentTab"},
    {Field::Comment, Ending::ClickElsewhere, "CommentClick"},
    {Field::Designer, Ending::Tab, "DesignerTab"},
    {Field::Designer, Ending::ClickElsewhere, "DesignerClick"},
    {Field::Bank, Ending::Tab, "BankTab"},
    {Field::Bank, Ending::ClickElsewhere, "BankClick"},
    {Field::Type, Ending::None, "TypeFromTheMenu"},
    {Field::Characteristic, Ending::None, "CharacteristicChip"},
};

class ShippedInfoPanelTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        mUsers = fs::u8path(JuceKestavoLib::GetUserPresetsFolder()) / "Veltrane V2" / "User";
        WriteLibrary();
        if (HasFatalFailure())
            return;
        OpenEditor();
    }

    /** The presets of kPresets in the user presets folder. */
    virtual void WriteLibrary()
    {
        for (const LibraryPreset& preset : kPresets)
        {
            PresetDataId identity;
            identity.name = preset.name;
            identity.pack = preset.bank;
            identity.instrumentId = 12;
            identity.instrumentVersion = "2.13";
            identity.type = "Pad";
            identity.subtype = "Atmosphere";
            identity.soundDesigner = preset.designer;
            identity.comment = "Made for the test";
            identity.characteristics["Genres"] = {"Cinematic"};
            PresetData data(identity);
            data.parameters = {{"Bass Volume", 0.25f}, {"Master Volume", 0.75f}};
            const fs::path folder = mUsers / fs::u8path(preset.bank);
            fs::create_directories(folder);
            ASSERT_TRUE(PresetData::WritePresetFile(folder / fs::u8path(preset.name), data));
        }
    }

    /** The controller on the library, the shipped editor on the screen with the keyboard focus,
        and its browser page open once the catalogue is filled. */
    void OpenEditor()
    {
        ControllerFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
        // The editor at 100 %: all of it on the test's screen.
        mController->GetUIBuilder(0).SetResolution("100%");
        mRoot = mController->GetRootViewComp();
        ASSERT_NE(mRoot, nullptr);
        mRoot->setTopLeftPosition(0, 0);
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        // As in a host, the editor's window has the keyboard focus before the user types (read
        // on the test's own connection, so that the focus event reaches JUCE now).
        ASSERT_TRUE(PointerGesture::WaitFor(
            [this]
            {
                return mRoot->getPeer() != nullptr &&
                       InputFocusWindow() ==
                           reinterpret_cast<unsigned long>(mRoot->getPeer()->getNativeHandle()) &&
                       mRoot->hasKeyboardFocus(true);
            },
            5000));
        // A first start greets the user with a popup over the editor: answered first.
        if (SmartComponent* greeting =
                mController->GetUIBuilder(0).FindRegisteredComponent("First Start MessagePopup");
            greeting != nullptr && greeting->isVisible())
            greeting->CloseComponent();
        Named<JuceKestavoLib::ATopLevelComponent>("PresetToolbarPopup Container").OpenComponent();
        ASSERT_TRUE(
            PointerGesture::WaitFor([this] { return !Browser().mPopulationTask.valid(); }, 30000));
        mGesture = std::make_unique<PointerGesture>(*mRoot);
        PointerGesture::Pump(200);
        ASSERT_TRUE(mGesture->IsReady());
    }

    void TearDown() override
    {
        mGesture.reset();
        if (mRoot != nullptr)
            mRoot->removeFromDesktop();
        fs::remove_all(mUsers);
        if (mController != nullptr)
        {
            Browser().populateDatabase();
            ControllerFixture::TearDown();
        }
    }

    PresetBrowserController& Browser()
    {
        return *dynamic_cast<PresetManager*>(mController->GetPresetManager())
                    ->GetPresetBrowserController();
    }

    template <class T> T& Named(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(mController->GetUIBuilder(0).FindRegisteredComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no component " + name);
        return *found;
    }

    PresetInfoViewer& Panel() { return Named<PresetInfoViewer>("Preset Viewer"); }

    /** A real click in the middle of the component (or at x from its left). */
    bool ClickOn(const juce::Component& component, int x = -1)
    {
        const juce::Point<int> at = PointerGesture::OnScreen(
            component, x >= 0 ? x : component.getWidth() / 2, component.getHeight() / 2);
        return mGesture->MoveTo(at) && mGesture->Button(1, true) && mGesture->Button(1, false);
    }

    Veltrane::Render::EditorShot& Keys() { return mGesture->GetShot(); }

    void SelectAll()
    {
        Keys().PressKey(kControl, true);
        Keys().PressKey(kA, true);
        Keys().PressKey(kA, false);
        Keys().PressKey(kControl, false);
        PointerGesture::Pump(50);
    }

    /** Loads the preset (a user one, or a factory one) from its row of the results and waits
        until the panel shows it. */
    bool Load(const std::string& name, bool factory = false)
    {
        const auto& rows = Browser().mModel.mResultRows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id.name == name && rows[i].id.isFactory == factory)
            {
                if (!Browser().LoadResult(static_cast<int32_t>(i)))
                    return false;
                return PointerGesture::WaitFor(
                    [this, name]
                    {
                        const PresetData* current =
                            mController->GetPresetManager()->GetCurrentPreset();
                        return current != nullptr && current->id.name == name &&
                               Panel().GetNameEditor()->GetBoxText() == name;
                    },
                    10000);
            }
        return false;
    }

    /** Every user preset as its file, its catalogue row and the result list have it. */
    std::map<std::string, PresetState> Snapshot()
    {
        std::map<std::string, PresetState> states;
        for (const auto& entry : fs::recursive_directory_iterator(mUsers))
        {
            if (!entry.is_regular_file())
                continue;
            PresetDataId identity;
            if (!PresetData::ReadPresetId(entry.path(), identity, 0))
                continue;
            PresetState& state = states[identity.name];
            state.file = entry.path().lexically_relative(mUsers).generic_string();
            state.comment = identity.comment;
            state.designer = identity.soundDesigner;
            state.type = identity.type;
            state.subtype = identity.subtype;
            state.characteristics = identity.characteristics;
        }
        std::vector<std::vector<std::string>> rows;
        Browser().mModel.mCatalogue.execute(
            JuceKestavoLib::SqlQuery("SELECT pi.name, p.name, pi.file_path FROM Preset_Id pi "
                                     "JOIN Packs p ON p.key_id = pi.pack WHERE p.factory = 0"),
            [](void* data, int columns, char** values, char**) -> int
            {
                std::vector<std::string> row;
                for (int i = 0; i < columns; ++i)
                    row.emplace_back(values[i] != nullptr ? values[i] : "");
                static_cast<std::vector<std::vector<std::string>>*>(data)->push_back(row);
                return 0;
            },
            &rows);
        for (const auto& row : rows)
        {
            PresetState& state = states[row[0]];
            state.rowName = row[0];
            state.rowBank = row[1];
            state.rowPath = fs::u8path(row[2]).lexically_relative(mUsers).generic_string();
        }
        for (const auto& row : Browser().mModel.mResultRows)
            if (!row.id.isFactory)
                states[row.id.name].listed = true;
        return states;
    }

    /** Ends the edit under way as the case says. */
    void End(Ending ending)
    {
        if (ending == Ending::Tab)
        {
            ASSERT_TRUE(Keys().TypeNamedKey("Tab"));
        }
        else if (ending == Ending::ClickElsewhere)
        {
            ASSERT_TRUE(ClickOn(Named<SmartComponent>("Preset Info Title")));
        }
    }

    /** Clicks the text box, puts the caret at its end and types the text. */
    void Append(TextBox& box, const std::string& text)
    {
        ASSERT_TRUE(ClickOn(box)) << box.getScreenBounds().toString() << " root "
                                  << mRoot->getScreenBounds().toString() << " showing "
                                  << box.isShowing();
        ASSERT_TRUE(Keys().TypeNamedKey("End"));
        ASSERT_TRUE(Keys().TypeText(text));
        PointerGesture::Pump(100);
    }

    fs::path mUsers;
    juce::Component* mRoot = nullptr;
    std::unique_ptr<PointerGesture> mGesture;
};

class EditedFieldTest : public ShippedInfoPanelTest, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(EditedFieldTest, ChangesThatFieldAloneAndNoName)
{
    const EditCase edit = GetParam();
    for (const LibraryPreset& preset : kPresets)
    {
        SCOPED_TRACE(preset.name);
        ASSERT_TRUE(Load(preset.name)) << mCapture.Dump();
        PointerGesture::Pump(200);
        const std::map<std::string, PresetState> before = Snapshot();
        ASSERT_EQ(before.size(), std::size(kPresets));
        std::map<std::string, PresetState> expected = before;
        PresetState& changed = expected[preset.name];

        PresetInfoViewer& panel = Panel();
        switch (edit.field)
        {
            case Field::Comment:
                Append(*panel.GetCommentsEditor(), " Again");
                changed.comment += " Again";
                break;
            case Field::Designer:
                Append(*panel.GetDesignerEditor(), "X");
                changed.designer += "X";
                break;
            case Field::Bank:
            {
                BrowserCombobox& bank = *panel.GetPackSelector();
                ASSERT_TRUE(ClickOn(*bank.GetTextBox(), 10));
                SelectAll();
                ASSERT_TRUE(Keys().TypeText("Moved Bank"));
                PointerGesture::Pump(100);
                changed.rowBank = "Moved Bank";
                changed.file = changed.rowPath = "Moved Bank/" + std::string(preset.name);
                break;
            }
            case Field::Type:
            {
                // The menu's first subtype that is not the preset's, under whichever type.
                BrowserCombobox& type = *panel.GetTypeSelector();
                type.SetMenuChooser(
                    [&changed](const juce::PopupMenu& menu)
                    {
                        for (juce::PopupMenu::MenuItemIterator types(menu); types.next();)
                        {
                            const juce::PopupMenu::Item& typeItem = types.getItem();
                            if (typeItem.subMenu == nullptr)
                                continue;
                            for (juce::PopupMenu::MenuItemIterator it(*typeItem.subMenu);
                                 it.next();)
                            {
                                const std::string text = it.getItem().text.toStdString();
                                if (text != changed.subtype && text != BrowserCombobox::kNewEntry)
                                {
                                    changed.type = typeItem.text.toStdString();
                                    changed.subtype = text;
                                    return it.getItem().itemID;
                                }
                            }
                        }
                        return 0;
                    });
                ASSERT_TRUE(ClickOn(*type.GetButton()));
                type.SetMenuChooser({});
                ASSERT_NE(changed.subtype, before.at(preset.name).subtype) << "a choice was made";
                break;
            }
            case Field::Characteristic:
            {
                // A word of the Styles set that the preset does not have yet.
                auto& styles =
                    Named<JuceKestavoLib::SmartFilledComponent>("Characteristics Set Styles");
                JuceKestavoLib::EditableButton* word = nullptr;
                for (int32_t i = 0; i < styles.GetItemCount() && word == nullptr; ++i)
                    if (JuceKestavoLib::EditableButton* item = styles.GetItem(i);
                        item != nullptr && item->isShowing() && !item->GetToggleState() &&
                        item->GetText() != styles.GetAddEntryName())
                        word = item;
                ASSERT_NE(word, nullptr);
                changed.characteristics["Styles"] = {word->GetText()};
                ASSERT_TRUE(ClickOn(*word));
                break;
            }
        }
        End(edit.ending);
        EXPECT_TRUE(PointerGesture::WaitFor([&] { return Snapshot() == expected; }, 10000));
        const std::map<std::string, PresetState> after = Snapshot();
        for (const auto& [name, state] : expected)
            EXPECT_EQ(after.at(name), state) << name;
        EXPECT_EQ(panel.GetNameEditor()->GetBoxText(), preset.name);
        if (edit.field == Field::Bank)
        {
            EXPECT_EQ(panel.GetPackSelector()->GetComboText(), "Moved Bank");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, EditedFieldTest, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& row)
                         { return std::string(row.param.label); });

class RefusedEntryTest : public ShippedInfoPanelTest, public ::testing::WithParamInterface<Ending>
{
protected:
    /** The message popup shows the text; it is closed afterwards. */
    bool Says(const std::string& text)
    {
        auto& popup = Named<JuceKestavoLib::MessagePopup>("MessagePopup");
        const bool shown = PointerGesture::WaitFor(
            [&]
            {
                return popup.isVisible() && popup.GetMessage() != nullptr &&
                       popup.GetMessage()->GetText() == text;
            },
            5000);
        popup.CloseComponent();
        PointerGesture::Pump(100);
        return shown;
    }

    void BackSpace()
    {
        Keys().PressKey(kBackSpace, true);
        Keys().PressKey(kBackSpace, false);
        PointerGesture::Pump(50);
    }
};

TEST_P(RefusedEntryTest, TypedNamesAndBanksAreCheckedWhenTheEditEnds)
{
    const Ending ending = GetParam();
    ASSERT_TRUE(Load("50% Swell 18"));
    PointerGesture::Pump(200);
    const std::map<std::string, PresetState> before = Snapshot();
    PresetInfoViewer& panel = Panel();

    // The factory bank's name, in any letter case: refused with the message Return gives, and
    // the field shows the stored bank again.
    BrowserCombobox& bank = *panel.GetPackSelector();
    ASSERT_TRUE(ClickOn(*bank.GetTextBox(), 10));
    SelectAll();
    ASSERT_TRUE(Keys().TypeText("factory"));
    End(ending);
    EXPECT_TRUE(Says("This bank name is not allowed.")) << mCapture.Dump();
    EXPECT_EQ(bank.GetComboText(), "Kite Pack");
    EXPECT_EQ(Browser().GetPackNamesByFactory(1),
              (std::vector<std::string>{"Kite Pack", "Long Names",
                                        "\xD0\xA1\xD1\x82\xD1\x80\xD1\x83\xD0\xBD\xD1\x8B"}))
        << "no user bank of that name, not even an empty one";
    EXPECT_EQ(Snapshot(), before);

    // The name of another preset of the bank.
    ASSERT_TRUE(ClickOn(*panel.GetNameEditor()));
    SelectAll();
    ASSERT_TRUE(Keys().TypeText("Plain 7"));
    End(ending);
    EXPECT_TRUE(Says("You are trying to update to an existing preset.\nOperation not permitted."));
    EXPECT_EQ(panel.GetNameEditor()->GetBoxText(), "50% Swell 18");
    EXPECT_EQ(Snapshot(), before);

    // An emptied name.
    ASSERT_TRUE(ClickOn(*panel.GetNameEditor()));
    SelectAll();
    BackSpace();
    End(ending);
    EXPECT_TRUE(Says("This preset name cannot be empty."));
    EXPECT_EQ(Snapshot(), before);

    // A name longer than the field takes, shortened by a letter but still too long.
    const std::string longName = "A Preset Name Of Forty One Characters Now";
    ASSERT_TRUE(Load(longName));
    PointerGesture::Pump(200);
    ASSERT_TRUE(ClickOn(*panel.GetNameEditor()));
    ASSERT_TRUE(Keys().TypeNamedKey("End"));
    BackSpace();
    End(ending);
    EXPECT_TRUE(Says("This preset name cannot be longer than 32 characters."));
    EXPECT_EQ(panel.GetNameEditor()->GetBoxText(), longName);
    EXPECT_EQ(Snapshot(), before);

    // A percent sign typed is dropped as it is typed; the stored one stays.
    ASSERT_TRUE(Load("50% Swell 18"));
    PointerGesture::Pump(200);
    Append(*panel.GetNameEditor(), "X%");
    End(ending);
    EXPECT_TRUE(PointerGesture::WaitFor(
        [&] { return fs::exists(mUsers / "Kite Pack" / "50% Swell 18X"); }, 10000))
        << mCapture.Dump();
    EXPECT_FALSE(fs::exists(mUsers / "Kite Pack" / "50% Swell 18"));
}

/** The library a user brings: `veltrane-preset library-bench` with 5 000 presets in 50 banks. */
class LibraryDayTest : public ShippedInfoPanelTest
{
protected:
    void WriteLibrary() override
    {
        const fs::path root = mUsers.parent_path().parent_path();
        for (const char* file : {"db.db3", "db.db3-wal", "db.db3-shm"})
            fs::remove(root / file);
        const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
            VELTRANE_PRESET_TOOL, "library-bench '" + root.string() + "' --presets 5000");
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    }

    /** Likes the loaded preset with the top bar's heart. */
    void LikeCurrent()
    {
        auto& heart = Named<JuceKestavoLib::ButtonBase>(
            JuceKestavoLib::BrowserToolbarPreset::kFavoriteButton);
        ASSERT_TRUE(ClickOn(heart));
        ASSERT_TRUE(PointerGesture::WaitFor(
            [this] { return mController->GetPresetManager()->GetCurrentPreset()->id.isFavorite; }));
    }

    /** Tags the preset of that name from the result list's tag operation. */
    void Tag(const std::string& name, const std::string& tag)
    {
        auto& list = Named<JuceKestavoLib::PresetsResultList>("PRL Body");
        const auto& rows = Browser().mModel.mResultRows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id.name == name)
            {
                ASSERT_TRUE(list.ToggleTag(tag, list.GetTagsOfRows({static_cast<int32_t>(i)})));
                return;
            }
        ADD_FAILURE() << "no row " << name;
    }

    /** Where a library's user data lies below a presets root: its presets, tags and factory
        likes. */
    static std::vector<fs::path> UserData(const fs::path& root)
    {
        return {root / "Veltrane V2", root / "Shared" / "Tags", root / "FactoryEdit"};
    }

    /** Every preset file below the root by its relative path, with its like. */
    static std::map<std::string, bool> Likes(const fs::path& root)
    {
        std::map<std::string, bool> likes;
        for (const auto& entry : fs::recursive_directory_iterator(root / "Veltrane V2"))
        {
            if (!entry.is_regular_file())
                continue;
            PresetDataId identity;
            const bool read = PresetData::ReadPresetId(entry.path(), identity, 0);
            likes[entry.path().lexically_relative(root).generic_string()] =
                read && identity.isFavorite;
        }
        return likes;
    }

    /** The factory presets' side files and each tag file's presets, as text. */
    static std::map<std::string, std::string> TagsAndFactoryLikes(const fs::path& root)
    {
        std::map<std::string, std::string> files;
        for (const fs::path& folder : {root / "Shared" / "Tags", root / "FactoryEdit"})
        {
            std::error_code error;
            if (!fs::is_directory(folder, error))
                continue;
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.is_regular_file())
                {
                    std::string text = Kestavo::TestSupport::TempFolder::Read(entry.path());
                    if (entry.path().extension() == ".json")
                    {
                        // What a tag holds, not when its presets were added.
                        std::set<std::string> paths;
                        const nlohmann::json tag = nlohmann::json::parse(text);
                        for (const auto& preset : tag.at("presets"))
                            paths.insert(preset.at("path").get<std::string>());
                        text.clear();
                        for (const std::string& path : paths)
                            text += path + "\n";
                    }
                    files[entry.path().lexically_relative(root).generic_string()] = text;
                }
        }
        return files;
    }
};

TEST_F(LibraryDayTest, EndsWithTheFileNamesLikesAndTagsOfACopyThatWasOnlyBrowsed)
{
    // Likes and tags of user and factory presets, as the user left them yesterday.
    for (const auto& [name, factory] :
         {std::pair<const char*, bool>{"50% Swell 18", false}, {"Cathedral", true}})
    {
        ASSERT_TRUE(Load(name, factory)) << name;
        LikeCurrent();
    }
    Tag("\xCE\xA9mega Lead 30", "Red");
    Tag("\xE5\xBC\xA6\xE6\xA5\xBD 12", "Red");
    Tag("Chamber Violas", "Blue");

    // The copy that is only browsed.
    const fs::path root = mUsers.parent_path().parent_path();
    Kestavo::TestSupport::TempFolder browsed;
    for (const fs::path& folder : UserData(root))
    {
        const fs::path copy = browsed.Path() / folder.lexically_relative(root);
        fs::create_directories(copy);
        fs::copy(folder, copy, fs::copy_options::recursive);
    }

    // A day of use: presets with a percent sign, quotes, Greek, Cyrillic and CJK letters edited
    // field by field, each edit ended as a user ends it.
    const char* edited[] = {"50% Swell 18",
                            "\xE5\xBC\xA6\xE6\xA5\xBD 12",
                            "\xCE\xA9mega Lead 30",
                            "\"Air\" 21",
                            "\xD0\xA1\xD1\x82\xD1\x80\xD1\x83\xD0\xBD\xD1\x8B 3",
                            "Bob's Pad 1"};
    int step = 0;
    for (const char* name : edited)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Load(name));
        PointerGesture::Pump(200);
        PresetInfoViewer& panel = Panel();
        const std::string comment = panel.GetCommentsEditor()->GetBoxText();
        const std::string designer = panel.GetDesignerEditor()->GetBoxText();
        switch (step++ % 3)
        {
            case 0:
                Append(*panel.GetCommentsEditor(), " Again");
                End(Ending::Tab);
                break;
            case 1:
                Append(*panel.GetDesignerEditor(), "X");
                End(Ending::ClickElsewhere);
                break;
            default:
                Append(*panel.GetCommentsEditor(), " Later");
                End(Ending::ClickElsewhere);
                break;
        }
        ASSERT_TRUE(PointerGesture::WaitFor(
            [&]
            {
                const PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
                return current != nullptr &&
                       (current->id.comment != comment || current->id.soundDesigner != designer);
            },
            10000))
            << "the edit is saved";
    }

    EXPECT_EQ(Likes(root), Likes(browsed.Path())) << "the same files, each with its like";
    EXPECT_EQ(TagsAndFactoryLikes(root), TagsAndFactoryLikes(browsed.Path()));
}

INSTANTIATE_TEST_SUITE_P(Endings, RefusedEntryTest,
                         ::testing::Values(Ending::Tab, Ending::ClickElsewhere),
                         [](const ::testing::TestParamInfo<Ending>& row)
                         { return row.param == Ending::Tab ? "Tab" : "ClickElsewhere"; });
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
