// The shipped browser page in a host's X window (the plug-in's view attached to a window of the
// test, its catalogue filled in the background as in a host), used with the display's real
// pointer and keys (XTest) as a musician uses it: the filter chips after removals and a resize,
// the info panel's chosen characteristics, the current preset's row, a click after a rename, the
// end of a long list, the first click while a large library fills, the playlists' menus, export
// and import, the soft keyboard's tip during a glide and the tour's badges. Pictures of what the
// screen shows are kept in $VELTRANE_SHOT_DIR when that names a folder.

#include "Catalogue/Database.h"
#include "ControllerTestSupport.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "EditorShot.h"
#include "GUI/JucedUIBuilder.h"
#include "LogCapture.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/filters/EditableButton.h"
#include "PresetBrowser/filters/SimpleFilledComponent.h"
#include "PresetBrowser/page/PresetBrowser.h"
#include "PresetBrowser/page/PresetInfoViewer.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "Resources.h"
#include "RunLoopFrame.h"
#include "ScriptedFileChooser.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "TestXWindow.h"
#include "ToolRun.h"
#include "TourOffered.h"
#include "Tutorials/TutoFocusComponent.h"
#include "Tutorials/TutoListComponent.h"
#include "Tutorials/TutorialAction.h"
#include "UserPresets/PlaylistController.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/PresetManager.h"
#include "VST3/StateStream.h"
#include "lookandfeel/AFont.h"
#include "userpreset_views/PlaylistsMenu.h"
#include "widgets/basic/TextBox.h"
#include "widgets/basic/TooltipManager.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/keyboards/IKeyboard.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <optional>
#include <pluginterfaces/gui/iplugview.h>
#include <public.sdk/source/common/memorystream.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::BrowserToolbarPreset;
using JuceKestavoLib::EditableButton;
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;
using JuceKestavoLib::SimpleFilledComponent;
using JuceKestavoLib::ZoomableComponent;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Veltrane::Render::EditorShot;
using Veltrane::Render::ShotImage;

// The editor at "200%" is its design size; every other size a fraction of it.
constexpr int kDesignWidth = 2400;

const juce::Colour kControlBackground(0xFF30343B); // CONTROL: an item's background
const juce::Colour kMenuActive(0xFF3B4048);        // MENU_ACTIVE: a selected row's background
const juce::Colour kReadout(0xFFF5B041);      // READOUT: a chosen characteristic, a selected bank
const juce::Colour kControlHover(0xFF3B4048); // CONTROL_HOVER: a hovered item's background

/** A user preset of the test's own, written before the start. */
struct UserPreset
{
    std::string mBank;
    std::string mName;
    std::string mType;
    std::map<std::string, std::vector<std::string>> mCharacteristics = {};
};

/** What a test starts from: the presets of its library and the editor's size. */
struct Start
{
    /** Presets of `veltrane-preset library-bench` (50 banks of 13 types); 0: none. */
    int mBenchPresets = 0;
    std::vector<UserPreset> mPresets;
    std::string mSize = "100%";
    /** Whether the test waits for the catalogue's fill before it goes on. */
    bool mWaitForTheFill = true;
    /** Whether the tool's catalogue stays, as after an earlier start: the plug-in's start then
        checks the library against it in the background. */
    bool mKeepCatalogue = false;
};

class ShippedBrowserClicksTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (mView != nullptr)
        {
            mView->removed();
            mView->release();
        }
        if (mHostLoopAttached)
            JuceMessageThread::DetachHostRunLoop(&mHostLoop);
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
        std::error_code error;
        for (const fs::path& path : mWritten)
            fs::remove_all(path, error);
    }

    /** The presets folder of the process's data root (the test program's own temp folder). */
    static fs::path PresetsRoot() { return fs::u8path(JuceKestavoLib::GetUserPresetsFolder()); }

    static fs::path UserFolder() { return PresetsRoot() / "Veltrane V2" / "User"; }

    void WriteLibrary(const Start& start)
    {
        if (start.mBenchPresets > 0)
        {
            // The tool's library, written the first time; its own catalogue goes so that the
            // plug-in fills one as on a first start.
            const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
                VELTRANE_PRESET_TOOL,
                "library-bench '" + PresetsRoot().string() + "' --presets " +
                    std::to_string(start.mBenchPresets) + " --types 13",
                600);
            ASSERT_EQ(run.mStatus, 0) << run.mOutput;
            mWritten.push_back(PresetsRoot() / "db.db3");
            if (!start.mKeepCatalogue)
            {
                fs::remove(PresetsRoot() / "db.db3");
            }
            else
            {
                // Made by an earlier day's start: no fill ended a moment ago.
                JuceKestavoLib::Database database((PresetsRoot() / "db.db3").string());
                database.execute("UPDATE Status SET timestamp = '0' WHERE name = 'DBUpdate'");
            }
            mWritten.push_back(UserFolder());
        }
        for (const UserPreset& row : start.mPresets)
        {
            PresetDataId identity;
            identity.pack = row.mBank;
            identity.name = row.mName;
            identity.type = row.mType;
            identity.characteristics = row.mCharacteristics;
            identity.instrumentId = 12;
            identity.instrumentVersion = "2.13";
            identity.soundDesigner = "Tester";
            PresetData preset(identity);
            preset.parameters = {{"Bass Volume", 0.25f}, {"Master Volume", 0.75f}};
            const fs::path folder = UserFolder() / row.mBank;
            fs::create_directories(folder);
            mWritten.push_back(folder);
            ASSERT_TRUE(PresetData::WritePresetFile(folder / row.mName, preset));
        }
    }

    /** The library, the controller (its catalogue filled in the background, as in a host),
        the editor's view in the host's window at the size, the panel shown. */
    void Open(const Start& start)
    {
        WriteLibrary(start);
        if (HasFatalFailure())
            return;
        ::setenv("VELTRANE_TEST_BACKGROUND_FILL", "1", 1);
        Resources::GetInstance().EnsureInitialized();
        ASSERT_TRUE(Kestavo::TestSupport::MarkTourOfferedInFolder(
            fs::u8path(Resources::GetInstance().GetUserDataFolder())));
        mController = new TestController();
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        ::unsetenv("VELTRANE_TEST_BACKGROUND_FILL");
        // The test's thread is the host's UI thread and pumps the messages itself.
        JuceMessageThread::AttachHostRunLoop(&mHostLoop);
        mHostLoopAttached = true;
        ASSERT_TRUE(Parent().IsOpen());
        ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
        mView = mController->createView("editor");
        ASSERT_NE(mView, nullptr) << mCapture.Dump();
        mView->setFrame(&mFrame);
        ASSERT_EQ(mView->attached(Parent().AsParent(), kX11), Steinberg::kResultOk);
        mBuilder = &mController->GetUIBuilder(0);
        ASSERT_EQ(mBuilder->GetErrorText(), "");
        if (start.mSize != mBuilder->GetCurrentResolution())
            mBuilder->SetResolution(start.mSize);
        ASSERT_TRUE(PumpUntil([&] { return C("Knob_VcfCutoff").isShowing(); }));
        if (start.mWaitForTheFill)
        {
            ASSERT_TRUE(PumpUntil([&] { return !Browser().mPopulationTask.valid(); }, 120000))
                << "the catalogue's fill ends";
        }
        Pump(100);
    }

    /** The host's window, kept for the program: as large as the editor at its largest size
        (more than the test server's screen, whose part the pictures show). */
    static TestXWindow& Parent()
    {
        static TestXWindow window(2400, 1350);
        return window;
    }

    /** Runs the message loop until `done` holds (capMs at most). */
    static bool PumpUntil(const std::function<bool()>& done, int capMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return true;
    }

    static void Pump(int ms)
    {
        PumpUntil([] { return false; }, ms);
    }

    SmartComponent& C(const std::string& name) const
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
            throw std::runtime_error("no component " + name);
        return *component;
    }

    template <class T> T& Named(const std::string& name) const
    {
        auto* found = dynamic_cast<T*>(&C(name));
        if (found == nullptr)
            throw std::runtime_error("not of the expected class: " + name);
        return *found;
    }

    PresetBrowserController& Browser() const
    {
        return *dynamic_cast<PresetManager*>(mController->GetPresetManager())
                    ->GetPresetBrowserController();
    }

    juce::Component& Root() const { return *C("PresetBrowser").getTopLevelComponent(); }

    /** The component's bounds on the screen (the host's window sits at the screen's origin). */
    juce::Rectangle<int> OnScreen(const juce::Component& component) const
    {
        return Root().getLocalArea(&component, component.getLocalBounds());
    }

    /** The editor's pixels per design pixel. */
    double Scale() const { return Root().getWidth() / static_cast<double>(kDesignWidth); }

    /** Whether the whole editor lies on the test server's screen (1280 x 1024). */
    bool FitsTheScreen() const { return Root().getRight() <= 1280 && Root().getBottom() <= 1024; }

    /** Moves the real pointer there in a few steps (each one an X motion). */
    void MoveTo(juce::Point<int> to)
    {
        const juce::Point<int> from = mPointer.value_or(to - juce::Point<int>(3, 3));
        for (int i = 1; i <= 4; ++i)
        {
            const juce::Point<int> p = from + (to - from) * i / 4;
            ASSERT_TRUE(mShot.MovePointer(p.x, p.y));
            Pump(15);
        }
        mPointer = to;
    }

    /** A real click (press and release) at the screen point, then the messages it causes. */
    void ClickAt(juce::Point<int> at, uint32_t button = 1)
    {
        MoveTo(at);
        ASSERT_TRUE(mShot.PressButton(button, true));
        Pump(40);
        ASSERT_TRUE(mShot.PressButton(button, false));
        Pump(150);
    }

    /** A quick click: the press and the release reach the editor together, as from a fast
        finger or a tool, before anything the press posted runs. */
    void QuickClickAt(juce::Point<int> at)
    {
        MoveTo(at);
        ASSERT_TRUE(mShot.PressButton(1, true));
        ASSERT_TRUE(mShot.PressButton(1, false));
        Pump(150);
    }

    void ClickOn(const juce::Component& component, uint32_t button = 1)
    {
        ClickAt(OnScreen(component).getCentre(), button);
    }

    /** The pointer parked off the editor's controls (over the wordmark), no hover left. */
    void Park()
    {
        MoveTo({6, 6});
        Pump(100);
    }

    /** The settled picture of the editor's area on the screen, kept as `file` when pictures
        are asked for; the pointer parked first unless it must stay. */
    std::optional<ShotImage> Picture(const std::string& file, bool park = true)
    {
        if (park)
        {
            Park();
        }
        const juce::Rectangle<int> area = OnScreen(Root()).getIntersection({0, 0, 1280, 1024});
        std::string error;
        std::optional<ShotImage> image = mShot.GrabWhenPainted(
            [area] {
                return EditorShot::Area{area.getX(), area.getY(), area.getWidth(),
                                        area.getHeight()};
            },
            Parent().GetId(), [](int32_t ms) { Pump(ms); }, error, 200, 30000);
        EXPECT_TRUE(image.has_value()) << error;
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"); folder != nullptr && image)
            EditorShot::WritePpm(*image, std::string(folder) + "/" + file + ".ppm");
        return image;
    }

    /** Pixels of the picture inside the screen rectangle whose colour is that one (within 6). */
    static int CountColour(const ShotImage& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;
        area = area.getIntersection({0, 0, image.mWidth, image.mHeight});
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count +=
                    Veltrane::Render::ColoursMatch(image.At(x, y), colour.getARGB() & 0xFFFFFFu, 6)
                        ? 1
                        : 0;
        return count;
    }

    /** The shown item of the list that carries that text; null when none. */
    static EditableButton* ItemNamed(SimpleFilledComponent& list, const std::string& text)
    {
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            if (EditableButton* item = list.GetItem(i);
                item != nullptr && item->isVisible() && item->GetText() == text)
                return item;
        return nullptr;
    }

    /** The shown items of a list, in their order. */
    static std::vector<EditableButton*> ShownItems(SimpleFilledComponent& list)
    {
        std::vector<EditableButton*> items;
        for (int32_t i = 0; i < list.GetShownCount() && i < list.GetItemCount(); ++i)
            if (EditableButton* item = list.GetItem(i); item != nullptr && item->isVisible())
                items.push_back(item);
        return items;
    }

    SimpleFilledComponent& Types() const
    {
        return Named<SimpleFilledComponent>("Grid Types Filter");
    }

    SimpleFilledComponent& Chips() const { return Named<SimpleFilledComponent>("Active Filters"); }

    /** The page opened by a real click on Browse, shown and bound to its catalogue. */
    void OpenPage()
    {
        ClickOn(C("Toolbar_Preset_Lib"));
        ASSERT_TRUE(PumpUntil([&] { return C("PresetBrowser").isShowing(); }))
            << "Browse opens the page";
        ASSERT_TRUE(PumpUntil([&] { return C("PRL Body").isEnabled(); }, 60000))
            << "the page takes input once its catalogue is filled";
        Pump(100);
    }

    JuceKestavoLib::PresetsResultList& ResultList() const
    {
        return Named<JuceKestavoLib::PresetsResultList>("PRL Body");
    }

    /** The index of the result of that name; -1 when none. */
    int32_t ResultIndex(const std::string& name) const
    {
        const auto& rows = Browser().mModel.mResultRows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id.name == name)
                return static_cast<int32_t>(i);
        return -1;
    }

    /** The middle of a result's row on the screen. */
    juce::Point<int> RowPoint(int32_t row) const
    {
        const JuceKestavoLib::PresetsResultList& list = ResultList();
        const juce::Rectangle<int> onScreen = OnScreen(list);
        return {onScreen.getX() + list.getWidth() / 2,
                onScreen.getY() + list.GetRowY(row) + list.GetRowHeight() / 2};
    }

    /** The name of the preset the preset manager holds. */
    std::string LoadedName() const
    {
        const PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
        return current != nullptr ? current->id.name : std::string();
    }

    /** A real click on a result's row, Ctrl held when asked (keycode 37, the left Control). */
    void ClickRow(const std::string& name, bool control = false)
    {
        const int32_t row = ResultIndex(name);
        ASSERT_GE(row, 0) << name;
        if (control)
        {
            ASSERT_TRUE(mShot.PressKey(37, true));
        }
        ClickAt(RowPoint(row));
        if (control)
        {
            ASSERT_TRUE(mShot.PressKey(37, false));
        }
    }

    /** Whether the result list highlights that row alone and shows it whole in its frame. */
    bool RowShownSelected(int32_t row) const
    {
        JuceKestavoLib::PresetsResultList& list = ResultList();
        if (row < 0 || list.GetSelection() != std::vector<int32_t>{row})
            return false;
        ZoomableComponent* frame = list.GetScrollContainer();
        if (frame == nullptr)
            return false;
        const juce::Rectangle<int> view = frame->GetViewport().getViewArea();
        const int32_t top = list.GetRowY(row);
        return view.getHeight() > 0 && top >= view.getY() &&
               top + list.GetRowHeight() <= view.getBottom();
    }

    /** The row of the current preset among the results, -1 when none. */
    int32_t CurrentRow() const { return ResultIndex(LoadedName()); }

    /** A menu reader and chooser: it records every item's path ("Sub/Item") and answers the
        item of `pick` (0 when the menu has none). */
    static JuceKestavoLib::DeclarativeUI::MenuChooser PickingChooser(std::vector<std::string>& read,
                                                                     const std::string& pick)
    {
        return [&read, pick](const juce::PopupMenu& menu)
        {
            int chosen = 0;
            std::function<void(const juce::PopupMenu&, const std::string&)> walk =
                [&](const juce::PopupMenu& level, const std::string& prefix)
            {
                for (juce::PopupMenu::MenuItemIterator it(level); it.next();)
                {
                    const juce::PopupMenu::Item& item = it.getItem();
                    if (item.isSeparator)
                        continue;
                    const std::string path = prefix + item.text.toStdString();
                    read.push_back(path);
                    if (path == pick)
                        chosen = item.itemID;
                    if (item.subMenu != nullptr)
                        walk(*item.subMenu, path + "/");
                }
            };
            walk(menu, "");
            return chosen;
        };
    }

    /** An item of the toolbar's ≡ menu chosen by its path, as a click on it would. */
    void ChooseFromToolbarMenu(const std::string& path)
    {
        auto& toolbar = Named<BrowserToolbarPreset>("ToolbarPreset");
        bool found = false;
        toolbar.mMenuChooser = [&](const juce::PopupMenu& menu)
        {
            int chosen = 0;
            std::function<void(const juce::PopupMenu&, const std::string&)> walk =
                [&](const juce::PopupMenu& level, const std::string& prefix)
            {
                for (juce::PopupMenu::MenuItemIterator it(level); it.next();)
                {
                    const juce::PopupMenu::Item& item = it.getItem();
                    const std::string itemPath = prefix + item.text.toStdString();
                    if (itemPath == path)
                        chosen = item.itemID;
                    if (item.subMenu != nullptr)
                        walk(*item.subMenu, itemPath + "/");
                }
            };
            walk(menu, "");
            found = chosen != 0;
            return chosen;
        };
        ClickOn(C(BrowserToolbarPreset::kSettingsButton));
        EXPECT_TRUE(found) << "the menu has " << path;
        toolbar.mMenuChooser = nullptr;
        Pump(300);
    }

    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost;
    TestController* mController = nullptr;
    RunLoopFrame mHostLoop;
    RunLoopFrame mFrame;
    bool mHostLoopAttached = false;
    Steinberg::IPlugView* mView = nullptr;
    JucedUIBuilder* mBuilder = nullptr;
    EditorShot mShot;
    std::optional<juce::Point<int>> mPointer;
    std::vector<fs::path> mWritten;
};

TEST_F(ShippedBrowserClicksTest, AResizeWhileThePageIsOpenLaysTheChipsOutAgain)
{
    Open({0, {{"Bank A", "Soft Pad", "Pad"}, {"Bank A", "Deep Bass", "Bass"}}, "100%"});
    OpenPage();
    ChooseFromToolbarMenu("Resize Window/75%");
    ASSERT_EQ(mBuilder->GetCurrentResolution(), "75%");
    ASSERT_TRUE(PumpUntil([&] { return Root().getWidth() == 900; }));
    ClickOn(*ItemNamed(Types(), "Pad"));
    ClickOn(*ItemNamed(Named<SimpleFilledComponent>("List Packs Filter"), "Bank A"));
    ASSERT_TRUE(PumpUntil([&] { return ShownItems(Chips()).size() == 2; }));
    const std::optional<ShotImage> picture = Picture("resized_75_chips");
    ASSERT_TRUE(picture.has_value());
    const juce::Rectangle<int> strip = OnScreen(Chips());
    const juce::Rectangle<int> filters = OnScreen(C("Browser Filters Panel"));
    for (EditableButton* chip : ShownItems(Chips()))
    {
        SCOPED_TRACE(chip->GetText());
        const juce::Rectangle<int> onScreen = OnScreen(*chip);
        EXPECT_TRUE(strip.contains(onScreen)) << onScreen.toString() << " in " << strip.toString();
        EXPECT_FALSE(onScreen.intersects(filters)) << "not over the filters' column";
        EXPECT_GT(CountColour(*picture, onScreen, kControlBackground), onScreen.getWidth())
            << "the chip paints its background where it is";
    }
}

TEST_F(ShippedBrowserClicksTest, AChipShownAfterARemovalDrawsItsCrossAndItsText)
{
    Open({0, {{"Bank A", "Soft Pad", "Pad"}, {"Bank A", "Deep Bass", "Bass"}}, "100%"});
    OpenPage();

    // The pixels of a chip's cross (all but the chip's background in the cross's square) and
    // those of its name in the text colour of the first chip (a dimmed name has none).
    struct Drawn
    {
        int mCross = 0;
        int mText = 0;
    };

    juce::Colour text;
    const auto drawn = [this, &text](const ShotImage& picture, EditableButton& chip)
    {
        Drawn counts;
        if (juce::Component* cross = chip.GetDeleteButton(); cross != nullptr)
        {
            const juce::Rectangle<int> square = OnScreen(*cross);
            counts.mCross = square.getWidth() * square.getHeight() -
                            CountColour(picture, square, kControlBackground) -
                            CountColour(picture, square, kControlHover);
            counts.mText = -CountColour(picture, square, text);
        }
        counts.mText += CountColour(picture, OnScreen(chip), text);
        return counts;
    };
    ClickOn(*ItemNamed(Types(), "Pad"));
    ASSERT_TRUE(PumpUntil([&] { return ShownItems(Chips()).size() == 1; }));
    const std::optional<ShotImage> first = Picture("chip_first");
    ASSERT_TRUE(first.has_value());
    text = ShownItems(Chips())[0]->GetTextColour();
    const Drawn pad = drawn(*first, *ShownItems(Chips())[0]);
    ASSERT_GT(pad.mCross, 0) << "the first chip draws its cross";
    ASSERT_GT(pad.mText, 0) << "and its name";

    // Its chip removed by a click, then the type Bass and a bank chosen: each chip as the
    // first was.
    ClickOn(*ShownItems(Chips())[0]);
    ASSERT_TRUE(PumpUntil([&] { return ShownItems(Chips()).empty(); }));
    ClickOn(*ItemNamed(Types(), "Bass"));
    ClickOn(*ItemNamed(Named<SimpleFilledComponent>("List Packs Filter"), "Bank A"));
    ASSERT_TRUE(PumpUntil([&] { return ShownItems(Chips()).size() == 2; }));
    const std::optional<ShotImage> again = Picture("chips_after_a_removal");
    ASSERT_TRUE(again.has_value());
    for (EditableButton* chip : ShownItems(Chips()))
    {
        SCOPED_TRACE(chip->GetText());
        ASSERT_NE(chip->GetDeleteButton(), nullptr);
        EXPECT_TRUE(chip->GetDeleteButton()->isVisible());
        const Drawn counts = drawn(*again, *chip);
        EXPECT_GE(counts.mCross, pad.mCross * 3 / 4) << "its cross shows";
        EXPECT_EQ(chip->GetTextColour(), text);
        EXPECT_GE(counts.mText, pad.mText / 3) << "its name in the chips' text colour";
    }
}

TEST_F(ShippedBrowserClicksTest, ManyChosenCharacteristicsWrapAndScrollInsideTheirOwnPlace)
{
    Open({0,
          {{"Bank A",
            "Rich Pad",
            "Pad",
            {{"Styles", {"Airy", "Atmospheric", "Bright", "Classic", "Clean"}},
             {"Genres", {"70s", "80s", "Ambient", "Cinematic", "Jazz"}},
             {"Characteristics", {"Analog", "Delay", "Ensemble", "Filtered", "Layered"}}}},
           {"Bank A", "Thin Pad", "Pad", {{"Styles", {"Dark", "Deep", "Huge"}}}}},
          "100%"});
    OpenPage();
    ClickOn(*ItemNamed(Named<SimpleFilledComponent>("List Packs Filter"), "Bank A"));
    ASSERT_TRUE(PumpUntil([&] { return ResultIndex("Rich Pad") >= 0; }));
    ClickRow("Rich Pad");
    ASSERT_TRUE(PumpUntil([&] { return LoadedName() == "Rich Pad"; })) << LoadedName();
    auto& chosen = Named<SimpleFilledComponent>("preset_viewer_characteristics");
    ASSERT_TRUE(PumpUntil([&] { return ShownItems(chosen).size() == 15; }))
        << ShownItems(chosen).size();
    auto* scroller = chosen.findParentComponentOfClass<ZoomableComponent>();
    ASSERT_NE(scroller, nullptr) << "they have a place of their own that scrolls";
    ZoomableComponent& frame = *scroller;
    const juce::Rectangle<int> place = OnScreen(frame);
    const std::optional<ShotImage> many = Picture("info_fifteen_characteristics");
    ASSERT_TRUE(many.has_value());
    for (const char* title :
         {"Preset Set Styles Title", "Preset Set Genres Title", "Preset Set Characteristics Title"})
    {
        SCOPED_TRACE(title);
        const juce::Rectangle<int> titleArea = OnScreen(C(title));
        EXPECT_FALSE(place.intersects(titleArea)) << "their place ends above the titles";
        EXPECT_EQ(CountColour(*many, titleArea, kReadout), 0) << "no chosen chip over the title";
    }
    for (EditableButton* chip : ShownItems(chosen))
    {
        EXPECT_LE(OnScreen(*chip).getRight(), place.getRight()) << chip->GetText() << " wraps";
    }
    EXPECT_GT(chosen.getHeight(), frame.getHeight()) << "three rows or more: more than shows";
    EXPECT_TRUE(frame.IsShowingVerticalBar());

    // The wheel over them scrolls them, inside their place: the last row comes into view.
    EditableButton* last = ShownItems(chosen).back();
    const auto visible = [&] { return place.contains(OnScreen(*last).getCentre()); };
    EXPECT_FALSE(visible());
    MoveTo(place.getCentre());
    for (int i = 0; i < 6 && !visible(); ++i)
    {
        ASSERT_TRUE(mShot.PressButton(5, true));
        ASSERT_TRUE(mShot.PressButton(5, false));
        Pump(80);
    }
    EXPECT_TRUE(visible()) << "the wheel brings the last chip into its place";

    // Both presets selected: their characteristics together, still in their place.
    ClickRow("Thin Pad", true);
    ASSERT_TRUE(PumpUntil([&] { return ShownItems(chosen).size() == 18; }))
        << ShownItems(chosen).size();
    const std::optional<ShotImage> both = Picture("info_two_selected_characteristics");
    ASSERT_TRUE(both.has_value());
    for (const char* title :
         {"Preset Set Styles Title", "Preset Set Genres Title", "Preset Set Characteristics Title"})
    {
        EXPECT_EQ(CountColour(*both, OnScreen(C(title)), kReadout), 0) << title;
    }
}

class CurrentRowTest : public ShippedBrowserClicksTest,
                       public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CurrentRowTest, ThePageShowsTheCurrentPresetsRowWheneverItOpensOrTheRowsOrThePresetChange)
{
    // The page opened at once, while the 5 000 presets still fill the catalogue: its rows come
    // after the page.
    Open({5000, {}, GetParam(), false});
    ClickOn(C("Toolbar_Preset_Lib"));
    ASSERT_TRUE(PumpUntil([&] { return C("PresetBrowser").isShowing(); }));
    ASSERT_TRUE(PumpUntil([&] { return C("PRL Body").isEnabled(); }, 120000));
    ASSERT_EQ(LoadedName(), "Default");
    ASSERT_GT(Browser().mModel.mResultRows.size(), 5000u);
    EXPECT_TRUE(PumpUntil([&] { return RowShownSelected(CurrentRow()); }))
        << "Default's row, " << CurrentRow()
        << ", is highlighted and in view: " << ::testing::PrintToString(ResultList().GetSelection())
        << " view " << ResultList().GetScrollContainer()->GetViewport().getViewArea().toString()
        << " path '" << Browser().mModel.mCurrentPresetPath << "' row path '"
        << Browser().mModel.mResultRows[static_cast<size_t>(CurrentRow())].path << "' playlist "
        << Browser().mModel.mCurrentPreset.playlistPreset << " current row "
        << Browser().mModel.mCurrentRow;
    // (The editor at 200 % is larger than the test server's screen: its pictures are the
    // render tool's, on a screen of their size.)
    if (FitsTheScreen())
    {
        const std::optional<ShotImage> opened = Picture(std::string("current_row_") + GetParam());
        ASSERT_TRUE(opened.has_value());
        const juce::Rectangle<int> list = OnScreen(ResultList());
        const juce::Rectangle<int> row =
            list.withY(list.getY() + ResultList().GetRowY(CurrentRow()))
                .withHeight(ResultList().GetRowHeight())
                .withWidth(200);
        EXPECT_GT(CountColour(*opened, row, kMenuActive), 100)
            << "the row's highlight shows on the screen";
    }

    // Scrolled away by the wheel, the page closed and opened again: the row is there again.
    MoveTo(OnScreen(*ResultList().GetScrollContainer()).getCentre());
    for (int i = 0; i < 30; ++i)
    {
        ASSERT_TRUE(mShot.PressButton(5, true));
        ASSERT_TRUE(mShot.PressButton(5, false));
        Pump(20);
    }
    ASSERT_TRUE(PumpUntil([&] { return !RowShownSelected(CurrentRow()); }));
    ClickOn(C("Toolbar_Preset_Lib"));
    ASSERT_TRUE(PumpUntil([&] { return !C("PresetBrowser").isShowing(); }));
    ClickOn(C("Toolbar_Preset_Lib"));
    ASSERT_TRUE(PumpUntil([&] { return C("PresetBrowser").isShowing(); }));
    EXPECT_TRUE(PumpUntil([&] { return RowShownSelected(CurrentRow()); }))
        << "opened again, the page shows the current row";

    // Another preset made current by the toolbar's Next: its row, in view.
    ClickOn(C("Toolbar_Preset_Next"));
    ASSERT_TRUE(PumpUntil([&] { return LoadedName() != "Default"; }, 20000));
    EXPECT_TRUE(PumpUntil([&] { return RowShownSelected(CurrentRow()); }))
        << LoadedName() << "'s row, " << CurrentRow();
}

INSTANTIATE_TEST_SUITE_P(Sizes, CurrentRowTest, ::testing::Values("100%", "200%"),
                         [](const auto& row)
                         { return std::string(row.param).substr(0, row.param[2] == '%' ? 2 : 3); });

TEST_F(ShippedBrowserClicksTest, AClickAfterARenameLoadsThePresetThatWasUnderThePointer)
{
    Open({0,
          {{"Kites", "Kite 23", "Pad"},
           {"Kites", "Kite 24", "Pad"},
           {"Kites", "Kite Zero", "Pad"},
           {"Kites", "Kite Zulu", "Pad"}},
          "100%"});
    OpenPage();
    ClickOn(*ItemNamed(Named<SimpleFilledComponent>("List Packs Filter"), "Kites"));
    ASSERT_TRUE(PumpUntil([&] { return Browser().mModel.mResultRows.size() == 4; }));
    ClickRow("Kite 24");
    ASSERT_TRUE(PumpUntil([&] { return LoadedName() == "Kite 24"; })) << LoadedName();
    Pump(200);

    // "Zz " before the name in the info panel, then at once a click on the row below it, Kite
    // Zero: the click ends the edit, which renames the file and sorts the list again.
    const int32_t below = ResultIndex("Kite Zero");
    ASSERT_EQ(below, ResultIndex("Kite 24") + 1);
    const juce::Point<int> target = RowPoint(below);
    ClickOn(C("Preset Name Editor"));
    ASSERT_TRUE(mShot.TypeNamedKey("Home"));
    ASSERT_TRUE(mShot.TypeText("Zz "));
    Pump(100);
    ClickAt(target);
    const fs::path bank = UserFolder() / "Kites";
    EXPECT_TRUE(PumpUntil([&] { return fs::exists(bank / "Zz Kite 24"); }))
        << "the edit ended by the click is saved";
    EXPECT_TRUE(PumpUntil([&] { return LoadedName() == "Kite Zero"; }))
        << "the row under the pointer at the press loads: " << LoadedName();
    Pump(500);
    EXPECT_EQ(LoadedName(), "Kite Zero");
    EXPECT_TRUE(RowShownSelected(ResultIndex("Kite Zero")));
    EXPECT_EQ(Browser().mModel.mResultRows.back().id.name, "Zz Kite 24") << "sorted again";
}

/** A field of the info panel that a click on another result row ends the edit of. */
enum class InfoField
{
    Name,
    Comment,
    Designer,
};

struct RowClickCase
{
    const char* label;
    InfoField field;
    /** The library of `veltrane-preset library-bench`, else a small one of one bank. */
    bool libraryBench;
    /** The click's press and release arrive together (else 40 ms apart). */
    bool quick;
};

constexpr RowClickCase kRowClickCases[] = {
    {"NameSmallLibrary", InfoField::Name, false, false},
    {"CommentSmallLibrary", InfoField::Comment, false, false},
    {"DesignerSmallLibrary", InfoField::Designer, false, false},
    {"NameSmallLibraryQuick", InfoField::Name, false, true},
    {"CommentSmallLibraryQuick", InfoField::Comment, false, true},
    {"DesignerSmallLibraryQuick", InfoField::Designer, false, true},
    {"NameLibraryBench", InfoField::Name, true, false},
    {"CommentLibraryBenchQuick", InfoField::Comment, true, true},
    {"DesignerLibraryBench", InfoField::Designer, true, false},
    {"NameLibraryBenchQuick", InfoField::Name, true, true},
};

class InfoEditEndedByARowClickTest : public ShippedBrowserClicksTest,
                                     public ::testing::WithParamInterface<RowClickCase>
{
};

TEST_P(InfoEditEndedByARowClickTest, TheEditIsStoredAndTheClickedRowLoads)
{
    const RowClickCase edit = GetParam();
    Start start;
    if (edit.libraryBench)
        start.mBenchPresets = 5000;
    else
        start.mPresets = {{"Kites", "Kite 23", "Pad"},
                          {"Kites", "Kite 24", "Pad"},
                          {"Kites", "Kite Zero", "Pad"},
                          {"Kites", "Kite Zulu", "Pad"}};
    Open(start);
    OpenPage();
    const std::string edited = edit.libraryBench ? "Kite 280" : "Kite 24";
    ASSERT_GE(ResultIndex(edited), 0);
    ResultList().ScrollRowIntoView(ResultIndex(edited));
    Pump(200);
    ClickRow(edited);
    ASSERT_TRUE(PumpUntil([&] { return LoadedName() == edited; })) << LoadedName();
    Pump(200);

    // The row below (above at the end of what shows) is the one the click goes to.
    JuceKestavoLib::PresetsResultList& list = ResultList();
    const int32_t row = ResultIndex(edited);
    const int32_t other = row + 1 <= list.GetLastVisibleRow() ? row + 1 : row - 1;
    ASSERT_GE(other, 0);
    const std::string otherName = Browser().mModel.mResultRows[static_cast<size_t>(other)].id.name;
    const fs::path file = fs::u8path(Browser().mModel.mResultRows[static_cast<size_t>(row)].path);
    const juce::Point<int> target = RowPoint(other);

    auto& info = Named<JuceKestavoLib::PresetInfoViewer>("Preset Viewer");
    JuceKestavoLib::TextBox* box = edit.field == InfoField::Name      ? info.GetNameEditor()
                                   : edit.field == InfoField::Comment ? info.GetCommentsEditor()
                                                                      : info.GetDesignerEditor();
    ASSERT_NE(box, nullptr);
    const std::string typed = edit.field == InfoField::Name      ? "Zz " + edited
                              : edit.field == InfoField::Comment ? "Typed before a row click"
                                                                 : "Zed Designer";
    ClickOn(*box);
    ASSERT_TRUE(mShot.PressKey(37, true));
    ASSERT_TRUE(mShot.PressKey(38, true));
    ASSERT_TRUE(mShot.PressKey(38, false));
    ASSERT_TRUE(mShot.PressKey(37, false));
    ASSERT_TRUE(mShot.TypeText(typed));
    Pump(100);
    if (edit.quick)
        QuickClickAt(target);
    else
        ClickAt(target);

    const auto stored = [&]
    {
        if (edit.field == InfoField::Name)
            return fs::exists(file.parent_path() / fs::u8path(typed)) && !fs::exists(file);
        PresetDataId identity;
        if (!PresetData::ReadPresetId(file, identity, 0))
            return false;
        return (edit.field == InfoField::Comment ? identity.comment : identity.soundDesigner) ==
               typed;
    };
    EXPECT_TRUE(PumpUntil(stored, 10000)) << "the edit ended by the click is saved";
    EXPECT_TRUE(PumpUntil([&] { return LoadedName() == otherName; }, 10000))
        << "the clicked row loads: " << LoadedName();
    Pump(300);
    EXPECT_EQ(LoadedName(), otherName);
    EXPECT_TRUE(RowShownSelected(ResultIndex(otherName)));
    Picture(std::string("info_edit_row_click_") + edit.label);
}

INSTANTIATE_TEST_SUITE_P(Fields, InfoEditEndedByARowClickTest, ::testing::ValuesIn(kRowClickCases),
                         [](const ::testing::TestParamInfo<RowClickCase>& row)
                         { return std::string(row.param.label); });

TEST_F(ShippedBrowserClicksTest, TheTopBarsHeartLightsTheHeartOfTheCurrentPresetsRow)
{
    Open({0, {{"Kites", "Kite 23", "Pad"}, {"Kites", "Kite 24", "Pad"}}, "100%"});
    OpenPage();
    ClickRow("Kite 24");
    ASSERT_TRUE(PumpUntil([&] { return LoadedName() == "Kite 24"; })) << LoadedName();
    Pump(200);
    JuceKestavoLib::PresetsResultList& list = ResultList();
    const auto rowLiked = [&]
    {
        const int32_t row = ResultIndex("Kite 24");
        return row >= 0 && list.mRows[static_cast<size_t>(row)].mLiked;
    };
    ASSERT_FALSE(rowLiked());
    for (const bool liked : {true, false})
    {
        SCOPED_TRACE(liked ? "liked" : "unliked");
        ClickOn(C(BrowserToolbarPreset::kFavoriteButton));
        EXPECT_TRUE(PumpUntil([&] { return rowLiked() == liked; })) << "the row's heart follows";
        EXPECT_EQ(Browser().mModel.IsFavorite(
                      std::to_string(Browser().mModel.mResultRows[ResultIndex("Kite 24")].key)),
                  liked);
        Picture(liked ? "top_bar_heart_liked_row" : "top_bar_heart_unliked_row");
    }
}

/** Each scrolling list of the page: its list component (the frame's content). */
constexpr const char* kScrollingLists[] = {"Grid Types Filter", "List Packs Filter",
                                           "List Designers Filter", "PRL Body"};

class ListEndTest : public ShippedBrowserClicksTest,
                    public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ListEndTest, AtTheEndOfTheScrollTheLastRowOfEveryListIsWhole)
{
    Open({5000, {}, GetParam()});
    OpenPage();
    int checked = 0;
    for (const char* name : kScrollingLists)
    {
        SCOPED_TRACE(name);
        SmartComponent& list = C(name);
        auto* frame = list.findParentComponentOfClass<ZoomableComponent>();
        ASSERT_NE(frame, nullptr);
        juce::Viewport& viewport = frame->GetViewport();
        ASSERT_GT(list.getHeight(), viewport.getViewHeight()) << "the list scrolls";
        // The button held at the bottom of its scroll bar's track pages it down until the
        // thumb reaches the pointer; the wheel over the list then goes as far as it goes.
        juce::ScrollBar& bar = viewport.getVerticalScrollBar();
        ASSERT_TRUE(bar.isVisible());
        const juce::Rectangle<int> track = OnScreen(bar);
        const juce::Point<int> end(track.getCentreX(), track.getBottom() - 1);
        // (At 200 % the lowest lists lie below the test server's screen.)
        if (!juce::Rectangle<int>(0, 0, 1280, 1024).contains(end))
        {
            continue;
        }
        ++checked;
        const auto position = [&viewport] { return viewport.getViewPositionY(); };
        MoveTo(end);
        ASSERT_TRUE(mShot.PressButton(1, true));
        int held = position();
        for (int still = 0; still < 10;)
        {
            Pump(100);
            still = position() == held ? still + 1 : 0;
            held = position();
        }
        ASSERT_TRUE(mShot.PressButton(1, false));
        MoveTo(OnScreen(*frame).getIntersection({0, 0, 1280, 1024}).getCentre());
        for (int still = 0; still < 5;)
        {
            const int before = position();
            ASSERT_TRUE(mShot.PressButton(5, true));
            ASSERT_TRUE(mShot.PressButton(5, false));
            Pump(100);
            still = position() == before ? still + 1 : 0;
        }
        const juce::Rectangle<int> view = viewport.getViewArea();
        int32_t lowest = 0;
        int32_t rowHeight = 0;
        if (auto* results = dynamic_cast<JuceKestavoLib::PresetsResultList*>(&list))
        {
            lowest = results->GetRowY(results->GetNumRows() - 1) + results->GetRowHeight();
            rowHeight = results->GetRowHeight();
        }
        else
        {
            for (EditableButton* item : ShownItems(dynamic_cast<SimpleFilledComponent&>(list)))
            {
                lowest = std::max(lowest, item->getBottom());
                rowHeight = item->getHeight();
            }
        }
        EXPECT_LE(lowest, view.getBottom())
            << "the last row shows whole: it ends at " << lowest << ", the view at "
            << view.getBottom() << " (rows " << rowHeight << " high)";
        // (The result list keeps one empty row below its last, where a drop ends.)
        EXPECT_LE(view.getBottom() - lowest, rowHeight) << "and the scroll went to the end";
    }
    EXPECT_GE(checked, FitsTheScreen() ? 4 : 2);
    if (FitsTheScreen())
    {
        EXPECT_TRUE(Picture(std::string("lists_at_their_end_") + GetParam()).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ListEndTest, ::testing::Values("75%", "100%", "200%"),
                         [](const auto& row)
                         { return std::string(row.param).substr(0, row.param[2] == '%' ? 2 : 3); });

TEST_F(ShippedBrowserClicksTest, TheFirstClickOnBrowseWhileALargeLibraryFillsOpensThePage)
{
    Open({5000, {}, "100%", false});
    // Clicks from the editor's first moments on, each on a fresh panel, while the catalogue
    // fills in the background: every one opens the page (the page waits for its rows).
    int clicks = 0;
    while (Browser().mPopulationTask.valid() && clicks < 6)
    {
        ++clicks;
        ClickOn(C("Toolbar_Preset_Lib"));
        EXPECT_TRUE(PumpUntil([&] { return C("PresetBrowser").isShowing(); }, 3000))
            << "click " << clicks << " opens the page";
        ClickOn(C("Toolbar_Preset_Lib"));
        ASSERT_TRUE(PumpUntil([&] { return !C("PresetBrowser").isShowing(); }))
            << "and the next closes it";
    }
    EXPECT_GT(clicks, 0) << "the fill was still running";
    ASSERT_TRUE(PumpUntil([&] { return !Browser().mPopulationTask.valid(); }, 120000));
    OpenPage();
}

/** The user's home for one test: a fresh folder (no documents folder in it), put back after. */
class FreshHome
{
public:
    FreshHome()
    {
        if (const char* home = std::getenv("HOME"))
            mSaved = home;
        ::setenv("HOME", mFolder.Path().c_str(), 1);
    }

    ~FreshHome()
    {
        if (mSaved)
            ::setenv("HOME", mSaved->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    fs::path Path() const { return mFolder.Path(); }

private:
    Kestavo::TestSupport::TempFolder mFolder;
    std::optional<std::string> mSaved;
};

TEST_F(ShippedBrowserClicksTest, PlaylistsTakePresetsFromBothMenusAndComeBackThroughExportAndImport)
{
    const FreshHome home;
    Open({0, {{"Bank A", "Gig Pad", "Pad"}, {"Bank A", "Gig Lead", "Lead"}}, "100%"});
    JuceKestavoLib::PlaylistController& playlists = *Browser().mPlaylistController;
    std::string name = "Live Set";
    std::string error;
    ASSERT_TRUE(playlists.CreatePlaylist(name, error, false, {})) << error;
    // The preset files a playlist's folder holds beside its description.
    const auto presetsIn = [](const std::string& playlist)
    {
        std::vector<std::string> names;
        std::error_code failure;
        const fs::path folder = PresetsRoot() / "Veltrane V2" / "Playlists" / playlist;
        for (fs::recursive_directory_iterator it(folder, failure), end; !failure && it != end;
             it.increment(failure))
            if (it->is_regular_file() && it->path().extension() != ".json")
                names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    OpenPage();
    ClickOn(*ItemNamed(Named<SimpleFilledComponent>("List Packs Filter"), "Bank A"));
    ASSERT_TRUE(PumpUntil([&] { return ResultIndex("Gig Pad") >= 0; }));

    // A right click on a result's row: its menu offers the playlists and a new one.
    std::vector<std::string> read;
    ResultList().SetMenuChooser(PickingChooser(read, "Add To Playlist/Live Set"));
    ClickAt(RowPoint(ResultIndex("Gig Pad")), 3);
    EXPECT_NE(std::find(read.begin(), read.end(), "Add To Playlist/+ New Playlist"), read.end())
        << ::testing::PrintToString(read);
    ASSERT_TRUE(PumpUntil([&] { return presetsIn("Live Set").size() == 1; }))
        << "the row's menu adds its preset";

    // The current preset's actions beside its name in the top bar: the same submenu.
    ClickRow("Gig Lead");
    ASSERT_TRUE(PumpUntil([&] { return LoadedName() == "Gig Lead"; }));
    auto& toolbar = Named<BrowserToolbarPreset>("ToolbarPreset");
    read.clear();
    toolbar.mMenuChooser = PickingChooser(read, "Add To Playlist/Live Set");
    ClickOn(C("Toolbar_Preset_Actions"));
    toolbar.mMenuChooser = nullptr;
    EXPECT_NE(std::find(read.begin(), read.end(), "Add To Playlist/+ New Playlist"), read.end())
        << ::testing::PrintToString(read);
    ASSERT_TRUE(PumpUntil([&] { return presetsIn("Live Set").size() == 2; }))
        << "the toolbar's menu adds the current preset";
    EXPECT_EQ(presetsIn("Live Set"), (std::vector<std::string>{"Gig Lead", "Gig Pad"}));

    // Exported from the playlist's own menu in the Playlists tab: the dialog starts in a
    // folder that exists, and the typed name gets the archive's extension.
    Kestavo::TestSupport::ScriptedFileChooser files;
    auto& menu = Named<JuceKestavoLib::PlaylistsMenu>("Playlist Titles");
    menu.SetFileChooserRunner(files.Runner());
    toolbar.SetFileChooserRunner(files.Runner());
    ClickOn(C("Playlists Button"));
    ASSERT_TRUE(PumpUntil([&] { return menu.isShowing() && menu.GetRow(0) != nullptr; }));
    const juce::File typed(juce::String(home.Path().string()) + "/Live Set");
    files.Answer({typed});
    read.clear();
    menu.SetMenuChooser(PickingChooser(read, "Export"));
    ClickOn(*menu.GetRow(0), 3);
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_TRUE(files.Requests()[0].start.getParentDirectory().isDirectory())
        << files.Requests()[0].start.getFullPathName();
    EXPECT_EQ(files.Requests()[0].start.getFileName(), "Live Set.kplst");
    const fs::path archive = home.Path() / "Live Set.kplst";
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(archive); })) << "the archive is written";
    EXPECT_FALSE(fs::exists(home.Path() / "Live Set"));
    EXPECT_EQ(Kestavo::TestSupport::RunTool("unzip", "-tqq '" + archive.string() + "'").mStatus, 0);

    // Gone from the library, then imported through the ≡ menu's Import, with its name typed
    // without the extension: the import dialog lists the archive, and takes the typed name.
    ASSERT_TRUE(playlists.DeletePlaylist("Live Set"));
    ASSERT_FALSE(playlists.PlaylistExists("Live Set"));
    files.Answer({typed});
    ChooseFromToolbarMenu("Import...");
    ASSERT_EQ(files.Requests().size(), 2u);
    const auto& import = files.Requests()[1];
    EXPECT_TRUE(import.start.isDirectory()) << import.start.getFullPathName();
    EXPECT_TRUE(import.filter.contains("*.kplst")) << import.filter;
    ASSERT_TRUE(PumpUntil([&] { return playlists.PlaylistExists("Live Set"); }, 30000))
        << "the playlist comes back";
    EXPECT_EQ(presetsIn("Live Set"), (std::vector<std::string>{"Gig Lead", "Gig Pad"}));
    playlists.DeletePlaylist("Live Set");
}

TEST_F(ShippedBrowserClicksTest, UndoAndRedoOfALoadReturnToThePresetsOwnNameBankAndFile)
{
    Open({0, {{"Mine", "Alpha", "Pad"}, {"Mine", "Beta", "Pad"}}});
    if (HasFatalFailure())
        return;
    mController->mBrowser = true; // the browser's selection is the real one's
    mController->SetUndoActive(true, false);
    auto* manager = dynamic_cast<PresetManager*>(mController->GetPresetManager());
    ASSERT_NE(manager, nullptr);
    const auto field = [&]
    { return Named<JuceKestavoLib::Button>("Toolbar_Preset_Preset").getTitle().toStdString(); };

    struct Current
    {
        std::string mName;
        std::string mBank;
        bool mFactory = false;
        fs::path mFile;
    };

    // The field, the browser's current row and what the host would save now all name the
    // preset, and it is current under its own file.
    const auto expectCurrent = [&](const Current& expected, const std::string& step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(LoadedName(), expected.mName);
        EXPECT_EQ(field().rfind(expected.mName, 0), 0u) << "the field shows " << field();
        std::error_code error;
        EXPECT_TRUE(
            fs::equivalent(fs::u8path(manager->GetCurrentPresetFilePath()), expected.mFile, error))
            << manager->GetCurrentPresetFilePath();
        const int32_t row = Browser().mModel.mCurrentRow;
        ASSERT_GE(row, 0);
        EXPECT_EQ(Browser().mModel.mResultRows[static_cast<size_t>(row)].id.name, expected.mName);
        auto stream = Steinberg::owned(new Steinberg::MemoryStream());
        ASSERT_EQ(mController->getState(stream), Steinberg::kResultOk);
        stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        PresetData saved;
        ASSERT_TRUE(StateStream::ReadHostState(*stream, saved));
        EXPECT_EQ(saved.id.name, expected.mName);
        EXPECT_EQ(saved.id.pack, expected.mBank);
        EXPECT_EQ(saved.id.isFactory, expected.mFactory);
    };
    const auto now = [&]
    {
        const PresetData* current = manager->GetCurrentPreset();
        return Current{current->id.name, current->id.pack, current->id.isFactory,
                       fs::u8path(manager->GetCurrentPresetFilePath())};
    };

    OpenPage();
    ClickRow("Alpha");
    ASSERT_TRUE(PumpUntil([&] { return LoadedName() == "Alpha"; }, 20000));
    const Current alpha{"Alpha", "Mine", false, UserFolder() / "Mine" / "Alpha"};
    expectCurrent(alpha, "loaded");
    ClickOn(C("Toolbar_Preset_Lib"));
    ASSERT_TRUE(PumpUntil([&] { return !C("PresetBrowser").isShowing(); }));
    // Past the history's quiet time after the start's clear: the next load is a step.
    Pump(3200);
    ClickOn(C("Toolbar_Preset_Next"));
    ASSERT_TRUE(PumpUntil([&] { return LoadedName() != "Alpha"; }, 20000));
    ASSERT_TRUE(PumpUntil([&] { return C("Undo").isEnabled(); }));
    const Current next = now();
    ASSERT_NE(next.mFile, alpha.mFile);
    expectCurrent(next, "next");

    ClickOn(C("Undo"));
    ASSERT_TRUE(PumpUntil([&] { return LoadedName() == "Alpha"; }, 20000));
    expectCurrent(alpha, "undo");
    if (FitsTheScreen())
        Picture("undo_preset_load");
    Pump(300); // past the step's quiet time
    ClickOn(C("Redo"));
    ASSERT_TRUE(PumpUntil([&] { return LoadedName() == next.mName; }, 20000));
    expectCurrent(next, "redo");
    EXPECT_FALSE(fs::exists(fs::u8path(Resources::GetInstance().GetUserDataFolder()) / "tmp" /
                            "undo_preset"))
        << "the stand-in file went";
}

TEST_F(ShippedBrowserClicksTest, TheSoftKeyboardsNoteNameFollowsTheKeyUnderTheGlidingPointer)
{
    Open({0, {}, "100%"});
    auto* tips = dynamic_cast<JuceKestavoLib::TextTooltipManager*>(
        mBuilder->GetShared().GetTooltipManager());
    ASSERT_NE(tips, nullptr);
    // Pressed on the lowest C, then glided along the white keys' lower half up an octave and
    // a fifth: at each white key reached, its note's name is the tip shown.
    SmartComponent& first = C("Keys_Key0");
    const juce::Rectangle<int> firstKey = OnScreen(first);
    MoveTo({firstKey.getCentreX(), firstKey.getBottom() - 8});
    ASSERT_TRUE(PumpUntil([&] { return tips->GetCurrent() == &first; }));
    ASSERT_TRUE(mShot.PressButton(1, true));
    Pump(60);
    int reachedKeys = 0;
    for (const int key : {2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19})
    {
        SCOPED_TRACE(key);
        SmartComponent& reached = C("Keys_Key" + std::to_string(key));
        const juce::Rectangle<int> area = OnScreen(reached);
        MoveTo({area.getCentreX(), area.getBottom() - 8});
        EXPECT_TRUE(PumpUntil([&] { return tips->GetCurrent() == &reached; }))
            << "the tip is "
            << (tips->GetCurrent() != nullptr ? tips->GetCurrent()->getName().toStdString()
                                              : std::string("none"));
        EXPECT_EQ(reached.GetTooltip().mText, JuceKestavoLib::MidiNoteName(36 + key));
        reachedKeys += tips->GetCurrent() == &reached ? 1 : 0;
    }
    if (FitsTheScreen())
    {
        // The key the pointer holds, lit, with its tip.
        EXPECT_TRUE(Picture("keyboard_glide_tip", false).has_value());
    }
    ASSERT_TRUE(mShot.PressButton(1, false));
    Pump(100);
    EXPECT_EQ(reachedKeys, 11);
}

TEST_F(ShippedBrowserClicksTest, EveryShippedTourBadgeShowsItsWholeNameBesideItsZone)
{
    Open({0, {}, "100%"});
    auto* tour =
        dynamic_cast<JuceKestavoLib::TutorialAction*>(mBuilder->GetShared().FindAction("Tutorial"));
    ASSERT_NE(tour, nullptr);
    auto& overlay = Named<JuceKestavoLib::TutoFocusComponent>("Tutorial_Focus");
    auto& list = Named<JuceKestavoLib::TutoListComponent>("Tuto_List");
    const juce::Font face = JuceKestavoLib::AFont::GetInstance().GetFont("Inter-Regular.otf");
    int badges = 0;
    size_t tours = 0;
    for (const auto& category : list.GetCategories())
        tours += category.mButtons.size();
    ASSERT_GE(tours, 7u);
    for (size_t index = 0; index < tours; ++index)
    {
        // The list from the ≡ menu's "Tutorials", then the tour's button in it.
        ChooseFromToolbarMenu("Tutorials");
        std::vector<JuceKestavoLib::Button*> buttons;
        for (const auto& category : list.GetCategories())
            buttons.insert(buttons.end(), category.mButtons.begin(), category.mButtons.end());
        ASSERT_EQ(buttons.size(), tours);
        ASSERT_TRUE(PumpUntil([&] { return buttons[index]->isShowing(); }));
        ClickOn(*buttons[index]);
        ASSERT_TRUE(PumpUntil([&] { return tour->GetCurrentTutoId() != -1; })) << index;
        SmartComponent& next = C("tuto_TextBox_Next");
        for (int step = 0; step < 40 && tour->GetCurrentTutoId() != -1; ++step)
        {
            SCOPED_TRACE(::testing::Message() << "tour " << index << ", step " << step << " ("
                                              << C("tuto_TextBox_Steps").GetText() << ")");
            Pump(100);
            const auto shown = overlay.GetBadges();
            // The badges' text: the label font at the label size of the editor's size.
            const juce::Font font = face.withHeight(overlay.GetLabelSize());
            for (const auto& [name, badge] : shown)
            {
                SCOPED_TRACE(name);
                ++badges;
                EXPECT_GE(badge.getWidth(), font.getStringWidthFloat(juce::String(name)))
                    << "the whole name fits";
                EXPECT_TRUE(overlay.getLocalBounds().toFloat().contains(badge));
                for (const auto& zone : overlay.GetZones())
                {
                    if (zone.mName == name)
                    {
                        EXPECT_FALSE(badge.intersects(zone.mScreen.toFloat()))
                            << "it covers nothing of its zone " << zone.mScreen.toString();
                    }
                }
            }
            if (FitsTheScreen() && std::getenv("VELTRANE_SHOT_DIR") != nullptr)
            {
                Picture("tour_" + std::to_string(index) + "_" + std::to_string(step));
            }
            ClickOn(next);
        }
        ASSERT_TRUE(PumpUntil([&] { return tour->GetCurrentTutoId() == -1; }))
            << "the last step's Close ends tour " << index;
    }
    EXPECT_GT(badges, 10) << "the tours name their zones";
}

/** A sequence of type clicks and what the subtype chips of the selected types show after it. */
struct TypeClicks
{
    const char* mName;
    std::vector<const char*> mClicks;
    int mBenchPresets = 0;
    const char* mSize = "100%";
    /** The page opened while the catalogue still fills. */
    bool mEarly = false;
};

const TypeClicks kTypeClicks[] = {
    {"BassAlone", {"Bass"}},
    {"PadOffThenBass", {"Pad", "Pad", "Bass"}},
    {"PadThenBass", {"Pad", "Bass"}},
    {"BassOffThenPad", {"Bass", "Bass", "Pad"}},
    {"BassInALargeLibraryOpenedWhileItIsChecked", {"Bass"}, 5000, "75%", true},
};

class SubtypeChipsTest : public ShippedBrowserClicksTest,
                         public ::testing::WithParamInterface<TypeClicks>
{
};

TEST_P(SubtypeChipsTest, EverySubtypeChipHasItsBackgroundAndThePagesTextSize)
{
    Open({GetParam().mBenchPresets,
          {{"Bank A", "Soft Pad", "Pad"},
           {"Bank A", "Deep Bass", "Bass"},
           {"Bank B", "Warm Pad", "Pad"}},
          GetParam().mSize,
          !GetParam().mEarly,
          GetParam().mEarly});
    OpenPage();
    for (const char* type : GetParam().mClicks)
        ClickOn(*ItemNamed(Types(), type));
    // The pointer passes over every subtype chip on its way off, as a hand does.
    const auto subtypeList = [this](const std::string& type)
    {
        SimpleFilledComponent* list = nullptr;
        std::function<void(juce::Component&)> find = [&](juce::Component& parent)
        {
            for (juce::Component* child : parent.getChildren())
            {
                if (child->getName().toStdString() == "Grid Types Filter subtypes filter " + type)
                    list = dynamic_cast<SimpleFilledComponent*>(child);
                else
                    find(*child);
            }
        };
        find(Types());
        return list;
    };
    for (const std::string& type : Browser().mTypesController.GetSelection())
        if (SimpleFilledComponent* list = subtypeList(type))
            for (EditableButton* chip : ShownItems(*list))
                MoveTo(OnScreen(*chip).getCentre());
    const std::optional<ShotImage> picture = Picture(std::string("subtypes_") + GetParam().mName);
    ASSERT_TRUE(picture.has_value());
    const float textSize = Types().GetTextPart().GetFontSize();
    int chips = 0;
    for (const std::string& type : Browser().mTypesController.GetSelection())
    {
        SimpleFilledComponent* list = subtypeList(type);
        ASSERT_NE(list, nullptr) << type;
        for (EditableButton* chip : ShownItems(*list))
        {
            SCOPED_TRACE(chip->GetText());
            ++chips;
            EXPECT_FLOAT_EQ(chip->GetTextPart().GetFontSize(), textSize);
            const juce::Rectangle<int> onScreen = OnScreen(*chip);
            EXPECT_GT(CountColour(*picture, onScreen.reduced(2), kControlBackground),
                      onScreen.getWidth() * onScreen.getHeight() / 3)
                << "the chip paints its background at " << onScreen.toString();
            const float text =
                chip->GetTextPart().GetFont().getStringWidthFloat(juce::String(chip->GetText()));
            EXPECT_LE(text, static_cast<float>(chip->getWidth())) << "its name fits it";
        }
    }
    EXPECT_GT(chips, 0);
}

INSTANTIATE_TEST_SUITE_P(Clicks, SubtypeChipsTest, ::testing::ValuesIn(kTypeClicks),
                         [](const auto& row) { return std::string(row.param.mName); });
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
