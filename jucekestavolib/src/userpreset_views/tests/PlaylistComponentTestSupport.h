/*
 * Gives tests a live playlist view whose controller, preset files and catalogue come from one page
 * fixture. A test can fill a playlist through the controller first and then call Build, which
 * turns the XML into widgets, shows them in a desktop window and swaps the view's menu for a
 * recorder with a preset answer. The click and key helpers call the view's handlers directly, so
 * they need neither pointer nor keyboard focus. Results can be read from the rows, from the
 * playlist's JSON file and from the catalogue; the last two use one text format, so they can be
 * compared with each other.
 */
#pragma once

// The playlist view built from inline GUI XML through the UI builder over a real preset library,
// in a drag-and-drop container window: "Gig" has three songs (two presets, none, three presets);
// rows are clicked, keys pressed and menus answered as the GUI sends them.

#include "TagsListTestSupport.h"
#include "UserPresets/PlaylistController.h"
#include "dialogs/input/TextInputPopup.h"
#include "lookandfeel/JuceText.h"
#include "userpreset_views/PlaylistComponent.h"
#include "widgets/basic/TextBox.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/ZoomableComponent.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace Kestavo::TagsTest
{
using JuceKestavoLib::PlaylistComponent;
using JuceKestavoLib::PlaylistController;
using JuceKestavoLib::PresetsDetailComponent;
using JuceKestavoLib::SongDetailComponent;

/** Alpha to Foxtrot, user presets of type Pad. */
inline std::vector<TestSupport::FixturePreset> SixPresets()
{
    std::vector<TestSupport::FixturePreset> presets;
    // The order fixes the indices used with the fixture's Paths(): path 0 is Alpha, path 5 is
    // Foxtrot.
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"})
    {
        TestSupport::FixturePreset preset;
        preset.mName = name;
        preset.mBank = "User";
        preset.mType = "Pad";
        presets.push_back(preset);
    }
    return presets;
}

/** The test's window: the editor's root is the drag-and-drop container of its widgets. */
class DragWindow : public juce::Component, public juce::DragAndDropContainer
{
};

/** The tag list page's popups, reused. */
struct PopupsXml : TagsListFixture
{
    using TagsListFixture::PageXml;
};

class PlaylistComponentTest : public ::testing::Test
{
protected:
    // item-h="30" puts row i at y = 30 * i, so row 6 covers 180 to 210. The drop tests calculate
    // their positions and expected line heights from this, so a change here changes them too.
    static constexpr const char* kViewAttributes =
        R"(x="0" y="0" w="400" h="10" item-h="30" font="Inter-Regular.otf" fontsize="14" )"
        R"(text-x="8" text-y="0" text-w="384" text-h="30" text-justification="l" )"
        R"(text-color="#FFFFFFFF" text-color-grey="#FF808080" bg-color="#FF000000" )"
        R"(item-active-color="#FF4060A0" item-hover-color="#FF203040" )"
        R"(text-color-active="#FFFFFF00" text-color-hover="#FF00FFFF" )";

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a missing display gives
        // this one message. TearDown still runs.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
    }

    void TearDown() override
    {
        // The window holds the page's root as a child without owning it, so the root is detached
        // here before both members are destroyed.
        Settle();
        mWindow.removeChildComponent(&mPage.Root());
    }

    // The controller belongs to the page fixture and can be used before Build, which lets a test
    // prepare playlists first.
    PlaylistController& Controller() { return *mPage.Controller().mPlaylistController; }

    /** "Gig": Song 1 (Alpha, Bravo), Song 2, Song 3 (Charlie, Delta, Echo). */
    void MakeGig(const std::string& name = "Gig")
    {
        PlaylistController& controller = Controller();
        std::string playlist = name;
        std::string error;
        // The ASSERT macros need a function returning void, which is why the Make helpers return
        // nothing. A failure leaves this helper, not the test that called it.
        ASSERT_TRUE(controller.CreatePlaylist(playlist, error, false, {})) << error;
        const JuceKestavoLib::PlaylistRow row = controller.GetPlaylistRow(name);
        for (const char* song : {"Song 1", "Song 2", "Song 3"})
            ASSERT_TRUE(controller.AddSong(row, song, error, false)) << error;
        const std::vector<std::string>& paths = mPage.Paths();
        controller.AddPresetFilesToSong({{paths[0], -1}, {paths[1], -1}}, row, "Song 1");
        controller.AddPresetFilesToSong({{paths[2], -1}, {paths[3], -1}, {paths[4], -1}}, row,
                                        "Song 3");
        // The playlist is made current last, once its songs and presets are complete.
        controller.SetCurrentPlaylist(name);
        Settle();
    }

    /** The view in "Playlist Zoomable" (`zoomableHeight` high) under the two labels, `beside`
        after it, then the popups. */
    static std::string Xml(const std::string& extra = "", bool minimum = true,
                           int zoomableHeight = 60, const std::string& beside = "")
    {
        // The two labels fill y 0 to 40. The zoomable starts below them, and at its default height
        // of 60 it shows two rows of 30 at a time, so longer playlists have to scroll.
        std::string xml = R"(<gui><label title="Playlist Current Playlist Name" x="0" y="0" )"
                          R"(w="300" h="20" text-color="#FFFFFFFF" bg-color="#FF303030"/>)"
                          R"(<label title="Playlist Current Playlist Info" x="0" y="20" )"
                          R"(w="300" h="20" text-color="#FFFFFFFF" bg-color="#FF303030"/>)";
        // One flag adds both this component and the attribute that names it, so the view never
        // refers to a component the page lacks.
        if (minimum)
            xml += R"(<component title="Minimum" x="0" y="0" w="10" h="77"/>)";
        xml += R"(<zoomablecomponent title="Playlist Zoomable" x="0" y="40" w="400" h=")" +
               std::to_string(zoomableHeight) +
               R"(" attached_comp="Playlist" show-scrollbar="0">)"
               R"(<playlistcomponent title="Playlist" )" +
               std::string(kViewAttributes) +
               (minimum ? R"(minimum-height-component="Minimum" )" : "") + extra +
               R"(/></zoomablecomponent>)" + beside;
        // The popups of the tag list's page.
        const std::string page = PopupsXml::PageXml();
        // The copied tail runs to the end of the other page and so brings the tag that closes the
        // gui element opened above; nothing may be appended after it. If the marker were missing,
        // find would return npos and substr would throw.
        xml += page.substr(page.find("<message-popup"));
        return xml;
    }

    PlaylistComponent& Build(const std::string& xml = Xml())
    {
        // The callback registers the input popup and user preset widgets with the catalogue that
        // the page is built from.
        mPage.Build(xml,
                    [](JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
                    {
                        JuceKestavoLib::RegisterInputPopupWidgets(catalogue);
                        JuceKestavoLib::RegisterUserPresetWidgets(catalogue);
                    });
        const juce::Rectangle<int> root = mPage.Root().getBounds();
        // The window gets at least 600 by 400 even for a smaller page: a root reaching to 400 by
        // 100 still gives 600 by 400.
        mWindow.setBounds(0, 0, std::max(root.getRight(), 600), std::max(root.getBottom(), 400));
        mWindow.addAndMakeVisible(mPage.Root());
        // isShowing needs a native window behind the component, which addToDesktop creates, so the
        // wait comes after both calls.
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
        WaitFor([this] { return mWindow.isShowing(); });
        PlaylistComponent& view = View();
        // Instead of opening a menu, the view hands it to this function, which notes its items and
        // returns the answer the test has set. The function captures the fixture, so it must not
        // outlive it.
        view.SetMenuChooser(
            [this](const juce::PopupMenu& menu)
            {
                mMenus.push_back(MenuItems(menu));
                return mMenuAnswer;
            });
        return view;
    }

    /** "text" for an enabled item, "(text)" for a disabled one, in menu order. */
    static Texts MenuItems(const juce::PopupMenu& menu)
    {
        Texts items;
        // Without its recursive flag the iterator stays on the top level: a submenu appears as its
        // own item and its contents are not listed. A separator gives an empty text.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            const std::string text = item.text.toStdString();
            items.push_back(item.isEnabled ? text : "(" + text + ")");
        }
        return items;
    }

    PlaylistComponent& View() { return mPage.Get<PlaylistComponent>("Playlist"); }

    JuceKestavoLib::Button& Row(int index)
    {
        // at() throws for an index outside the rows, and a negative index becomes a huge one and
        // throws too. The reference is good until the view rebuilds its rows, so fetch it again
        // after a change.
        return *View().GetItems().at(static_cast<std::size_t>(index));
    }

    void Click(int index, juce::ModifierKeys mods = {}, bool dragged = false)
    {
        juce::Component& row = Row(index);
        // The point (20, 10) is in the row's own coordinates. JUCE's mouse dispatch is bypassed,
        // so nothing but the view's click handler runs.
        const juce::MouseEvent event = MouseAt(row, {20.0f, 10.0f}, mods, dragged);
        View().onSmartComponentClicked(&Row(index), event);
    }

    void RightClick(int index, juce::ModifierKeys mods = {})
    {
        // withFlags adds the right button to the given modifiers, so Ctrl or Shift stay set.
        Click(index, mods.withFlags(juce::ModifierKeys::rightButtonModifier));
    }

    bool Key(int code, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0)
    {
        // The result tells whether the view used the key. The character is passed separately, as
        // in Key('C', Ctrl(), 'c').
        return View().keyPressed(juce::KeyPress(code, mods, character));
    }

    static juce::ModifierKeys Ctrl()
    {
        return juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    }

    static juce::ModifierKeys Shift()
    {
        return juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    }

    JuceKestavoLib::MessagePopup& Message()
    {
        return mPage.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
    }

    std::string MessageText()
    {
        JuceKestavoLib::DeclarativeUI::SmartComponent* text = Message().GetMessage();
        return text == nullptr ? "" : text->GetText();
    }

    std::string MessageTitle()
    {
        JuceKestavoLib::DeclarativeUI::SmartComponent* text = Message().GetTitle();
        return text == nullptr ? "" : text->GetText();
    }

    // Runs the slot's callback without a button click, so the popup must have been given one by
    // then.
    void PressOk() { Message().GetButtonSlot(0).mCallback(); }

    JuceKestavoLib::TextInputPopup& Input()
    {
        return mPage.Get<JuceKestavoLib::TextInputPopup>("TextInputPopup");
    }

    /** Types the text into the open text-input popup and confirms it. */
    void Confirm(const std::string& text)
    {
        JuceKestavoLib::TextBox& entry = *Input().GetEntry();
        entry.GetEditor().setText(JuceKestavoLib::ToJuceString(text));
        // Setting the text does not confirm it, so the return key handler is called by hand.
        entry.textEditorReturnKeyPressed(entry.GetEditor());
        Settle();
    }

    // The found component is used without a check, so the name must exist on the page.
    std::string Text(const std::string& name) { return mPage.Builder().Find(name)->GetText(); }

    /** "H name" for a header, "P name" for a preset row, in row order. */
    Texts Rows()
    {
        Texts rows;
        // The prefix keeps a song and a preset of the same name apart. An item of another type is
        // left out, so positions here match Row() as long as the view holds just these two kinds.
        for (const auto& item : View().GetItems())
        {
            if (auto* song = dynamic_cast<SongDetailComponent*>(item.get()))
                rows.push_back("H " + song->mSong.name);
            else if (auto* preset = dynamic_cast<PresetsDetailComponent*>(item.get()))
                rows.push_back("P " + preset->mPreset.name);
        }
        return rows;
    }

    std::set<std::int32_t> Selection() { return View().GetSelection(); }

    /** "Set": Song 1 (Alpha, Bravo, Charlie), Song 2 (Delta, Echo, Foxtrot), made current. */
    void MakeSet(const std::string& name = "Set")
    {
        // Gives eight rows: headers at 0 and 4, presets at 1 to 3 and 5 to 7.
        PlaylistController& controller = Controller();
        std::string playlist = name;
        std::string error;
        ASSERT_TRUE(controller.CreatePlaylist(playlist, error, false, {})) << error;
        const JuceKestavoLib::PlaylistRow row = controller.GetPlaylistRow(name);
        for (const char* song : {"Song 1", "Song 2"})
            ASSERT_TRUE(controller.AddSong(row, song, error, false)) << error;
        const std::vector<std::string>& paths = mPage.Paths();
        controller.AddPresetFilesToSong({{paths[0], -1}, {paths[1], -1}, {paths[2], -1}}, row,
                                        "Song 1");
        controller.AddPresetFilesToSong({{paths[3], -1}, {paths[4], -1}, {paths[5], -1}}, row,
                                        "Song 2");
        controller.SetCurrentPlaylist(name);
        Settle();
    }

    /** The playlist's JSON file, found below the presets root. */
    std::filesystem::path PlaylistJson(const std::string& playlist)
    {
        std::error_code code;
        // With the error code, a missing root gives the end iterator instead of an exception, and
        // the result is an empty path. Both the file and its folder must carry the playlist's
        // name, as in Set/Set.json.
        for (auto it =
                 std::filesystem::recursive_directory_iterator(mPage.Model().mPresetsRoot, code);
             it != std::filesystem::recursive_directory_iterator(); ++it)
            if (it->path().filename() == playlist + ".json" &&
                it->path().parent_path().filename() == playlist)
                return it->path();
        return {};
    }

    /** "song idx: preset ..." per song of the playlist's JSON file, in file order. */
    Texts FileSongs(const std::string& playlist)
    {
        Texts lines;
        std::ifstream in(PlaylistJson(playlist), std::ios::binary);
        // With exceptions off, bad or empty input gives a discarded value, which is not an object.
        // A file that was not found therefore ends as "unreadable" too.
        const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
        if (!file.is_object() || !file.contains("songs"))
            return {"unreadable"};
        for (const nlohmann::json& song : file.at("songs"))
        {
            std::string line = song.at("name").get<std::string>() + " " +
                               std::to_string(song.at("idx").get<int>()) + ":";
            for (const nlohmann::json& preset : song.at("presets"))
                line += " " + preset.at("name").get<std::string>();
            lines.push_back(line);
        }
        return lines;
    }

    /** The same from the catalogue's Playlist_Songs and Playlist_Presets rows. */
    Texts CatalogueSongs(const std::string& playlist)
    {
        Texts lines;
        // The columns come back as text: name, index and the key used to fetch the song's presets.
        // The preset names are joined in from Preset_Id, so a playlist row without a match there
        // is missing from the line.
        const auto songs = mPage.Catalogue().Query(
            "SELECT s.name, s.idx, s.key_id FROM Playlist_Songs s JOIN Playlists_V2 p ON "
            "s.playlist_key = p.key_id WHERE p.name = '" +
            playlist + "' ORDER BY s.idx, s.name");
        for (const auto& song : songs)
        {
            std::string line = song[0] + " " + song[1] + ":";
            for (const auto& preset : mPage.Catalogue().Query(
                     "SELECT i.name FROM Playlist_Presets pp JOIN Preset_Id i ON i.key_id = "
                     "pp.preset_key WHERE pp.song_key = " +
                     song[2] + " ORDER BY pp.idx"))
                line += " " + preset[0];
            lines.push_back(line);
        }
        return lines;
    }

    // Members are built in this order and destroyed in reverse, so JUCE is started before the page
    // and the window exist and shut down after both are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::PresetBrowserFixture mPage{SixPresets()};
    DragWindow mWindow;
    std::vector<Texts> mMenus;
    // Read when a menu opens, so set it before the click. 0 is what JUCE reports for a menu closed
    // without a choice.
    int mMenuAnswer = 0;
};

/** A preset source that drags preset files of the fixture. */
class PresetFilesDragSource : public juce::Component, public JuceKestavoLib::IPresetDragSource
{
public:
    explicit PresetFilesDragSource(std::vector<std::string> paths)
        : mPaths(std::move(paths))
    {
    }

    std::string GetDraggedPresetPath() override { return mPaths.empty() ? "" : mPaths.front(); }

    std::vector<JuceKestavoLib::DraggedPreset> GetDraggedPresets() override
    {
        std::vector<JuceKestavoLib::DraggedPreset> presets;
        for (const std::string& path : mPaths)
        {
            JuceKestavoLib::DraggedPreset preset;
            preset.mPath = path;
            // A file that cannot be read is left out, so this list can be shorter than
            // GetDraggedPresetCount, which counts the paths.
            if (JuceKestavoLib::PresetData::ReadPresetFile(path, preset.mPreset, 0))
                presets.push_back(std::move(preset));
        }
        return presets;
    }

    int32_t GetDraggedPresetCount() override { return static_cast<int32_t>(mPaths.size()); }

    std::vector<std::string> mPaths;
};
} // namespace Kestavo::TagsTest
