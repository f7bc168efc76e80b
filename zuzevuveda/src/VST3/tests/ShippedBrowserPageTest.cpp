// The shipped browser page (the bundle's GUI XML built by the controller through the plug-in's
// builder) over real libraries in the process's user presets folder: 13 types in 50 user banks,
// and a small one of six user banks, filled as a host fills them (in the background) where the
// page's state depends on it. What each filter list paints and where, the text sizes at 75 %, the
// chips, the tabs, the type tiles and the header, and the views of a renamed bank.
#include "Catalogue/Database.h"
#include "ControllerFixture.h"
#include "GUI/JucedUIBuilder.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/filters/EditableButton.h"
#include "PresetBrowser/filters/SimpleFilledComponent.h"
#include "PresetBrowser/filters/SmartFilledBank.h"
#include "PresetBrowser/page/PresetBrowser.h"
#include "PresetBrowser/page/PresetInfoViewer.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "PresetBrowser/page/PresetsResultListHeader.h"
#include "PresetBrowser/save/BrowserCombobox.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "TempFolder.h"
#include "UserPresets/PlaylistController.h"
#include "VST3/JucedViewComp.h"
#include "VST3/PresetManager.h"
#include "userpreset_views/PlaylistComponent.h"
#include "userpreset_views/PlaylistsMenu.h"
#include "userpreset_views/TagsListComponent.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::Button;
using JuceKestavoLib::EditableButton;
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;
using JuceKestavoLib::SimpleFilledComponent;
using JuceKestavoLib::ZoomableComponent;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** A library of the test: user banks, presets in each, and the types they cycle through. */
struct Library
{
    // Banks times presetsPerBank is the number of preset files written: 100 for the large library,
    // 24 for the small one.
    int banks;
    int presetsPerBank;
    // Must stay between 1 and the length of kTypes, since WriteLibrary picks a type with index %
    // types; 0 would divide by zero.
    int types;
};

// With 100 presets over 13 types, each type occurs at least seven times, so the type and bank
// lists both have more items than room.
constexpr Library kLargeLibrary{50, 2, 13};
// Four presets to a bank make the contents easy to work out: "Bank 101" holds Preset 4 to Preset
// 7, "Bank 102" holds Preset 8 to Preset 11. Several tests below rely on these numbers.
constexpr Library kSmallLibrary{6, 4, 5};

// The order matters: a library takes the first `types` entries, so the small one gets "Pad" to
// "Brass & Winds". "Pad" comes first and is therefore in both libraries, which the tests that
// click it need.
constexpr const char* kTypes[] = {"Pad",   "Lead",  "Bass",          "Strings",  "Brass & Winds",
                                  "Keys",  "Organ", "Piano",         "Sequence", "Vocal",
                                  "Drums", "SFX",   "Electric Piano"};

/** Each filter list of the page, the widget below its place, and what the list holds. */
struct FilterPlace
{
    // The name under which the list is registered with the UI builder; it must match the GUI XML
    // exactly, as Named() throws otherwise.
    const char* list;
    // Null when the list has nothing under it to run into, in which case the check against a lower
    // neighbour is left out.
    const char* below;
};

constexpr FilterPlace kFilterPlaces[] = {
    {"Grid Types Filter", "Browser Banks Title"},
    {"List Packs Filter", "Browser Designers Title"},
    {"List Designers Filter", nullptr},
    {"List Characteristics Styles Filter", "PRL Header"},
    {"List Characteristics Genres Filter", "PRL Header"},
    {"List Characteristics Characteristics Filter", "PRL Header"},
};

constexpr const char* kSizes[] = {"75%", "100%", "125%", "150%", "200%"};

class ShippedBrowserPageTest : public TestSupport::ControllerFixture
{
protected:
    // Empty on purpose: the base fixture's SetUp starts the controller, and the library files and
    // the environment variable have to be in place before that. Open() calls it at the right
    // moment, so each test must begin with Start().
    void SetUp() override {}

    // Works from the screen inwards: the root leaves the desktop while the controller that
    // supplied it still exists, then the bank folders go, and then the controller. The folders
    // must be gone before populateDatabase() runs, or the catalogue would take their presets in
    // again.
    void TearDown() override
    {
        if (mRoot != nullptr)
            mRoot->removeFromDesktop();
        // A bank that a test renamed is listed under both names. That does no harm, because
        // remove_all on a path that does not exist removes nothing and does not fail.
        for (const fs::path& bank : mBanks)
            fs::remove_all(bank);
        // Null after a Close() without a new Open(), or when the controller was not created; the
        // base TearDown must then not run from here.
        if (mController != nullptr)
        {
            // The rows of the files gone go too: the next test starts from the factory presets.
            Browser().populateDatabase();
            ControllerFixture::TearDown();
        }
        ::unsetenv("VELTRANE_TEST_BACKGROUND_FILL");
    }

    /** The library in the user presets folder, the controller (its start-up fills the
        catalogue, in the background as a host's does when asked), the shipped GUI with its root
        on the screen, and the page opened once its catalogue is filled. */
    void Start(const Library& library, bool background, bool waitForTheBind = true)
    {
        // Set before anything else, since WriteLibrary() builds the bank folders from it and
        // Open() finds the catalogue file two levels above it.
        mUserFolder = fs::u8path(JuceKestavoLib::GetUserPresetsFolder()) / "Veltrane V2" / "User";
        // A failed ASSERT in WriteLibrary() leaves just that method, not this one. Open() still
        // runs, and its HasFatalFailure() check then ends the start.
        WriteLibrary(library);
        Open(background, waitForTheBind);
    }

    /** The controller on the library as it is, its GUI shown and the page opened. */
    void Open(bool background, bool waitForTheBind = true)
    {
        // The variable has to be set before the fixture's SetUp creates the controller, whose
        // start-up begins the fill. TearDown unsets it, so that the next test does not inherit it.
        if (background)
        {
            ::setenv("VELTRANE_TEST_BACKGROUND_FILL", "1", 1);
            // As a host's first instance of the day: no fill ended a moment ago.
            const fs::path catalogue = mUserFolder.parent_path().parent_path() / "db.db3";
            // On a fresh presets folder there is no catalogue yet and so no time stamp to reset.
            if (fs::exists(catalogue))
            {
                // The connection lives in this block alone: it is closed again before the
                // controller starts.
                JuceKestavoLib::Database database(catalogue.string());
                database.execute("UPDATE Status SET timestamp = '0' WHERE name = 'DBUpdate'");
            }
        }
        ControllerFixture::SetUp();
        // An ASSERT that fails inside a called function returns from that function only. Without
        // this check the lines below would go on to use a controller that may not be there.
        if (HasFatalFailure())
        {
            return;
        }
        ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
        mRoot = mController->GetRootViewComp();
        ASSERT_NE(mRoot, nullptr);
        // JUCE's isShowing() is true only for a component whose top parent is on the desktop and
        // visible. Without these two calls, the tests' isShowing() checks would fail however the
        // page behaved.
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        Named<JuceKestavoLib::ATopLevelComponent>("PresetToolbarPopup Container").OpenComponent();
        if (!waitForTheBind)
            return;
        // Both conditions are needed. The task's future stays valid until its result has been
        // taken, and the result list stays disabled until the page has bound its data; a test that
        // began between the two would find lists not yet filled.
        ASSERT_TRUE(
            RunMessageThread([this] { return !Browser().mPopulationTask.valid() && !Loading(); }))
            << "the page binds once the catalogue is filled";
        Settle();
    }

    // Writes one folder per bank and real preset files into it, so the controller finds them as it
    // would a user's own. The contents follow from the running number alone, which lets the tests
    // calculate what a filter must show. For example, Preset 5 of the small library is a Pad (5 %
    // 5 = 0) in "Bank 101", by "Designer 0", with the style Dark (5 % 4 = 1).
    void WriteLibrary(const Library& library)
    {
        // Runs on across the banks instead of restarting in each, which makes every "Preset N"
        // name unique and lets the tests find a user preset by name.
        int index = 0;
        for (int bank = 0; bank < library.banks; ++bank)
        {
            // Starting at 100 gives all names three digits, so their order as text is also their
            // order as numbers; from 0, "Bank 10" would sort before "Bank 2".
            const std::string bankName = "Bank " + std::to_string(100 + bank);
            const fs::path folder = mUserFolder / bankName;
            fs::create_directories(folder);
            // Noted before the files are written, so that TearDown also removes a bank whose
            // writing failed halfway.
            mBanks.push_back(folder);
            for (int k = 0; k < library.presetsPerBank; ++k, ++index)
            {
                PresetDataId identity;
                identity.name = "Preset " + std::to_string(index);
                identity.pack = bankName;
                identity.instrumentId = 12;
                identity.instrumentVersion = "2.13";
                identity.type = kTypes[index % library.types];
                identity.soundDesigner = "Designer " + std::to_string(index % 5);
                // One word in two dimensions, as user libraries have it.
                if (index % 4 == 0)
                    identity.characteristics["Characteristics"] = {"Dark"};
                else if (index % 4 == 1)
                    identity.characteristics["Styles"] = {"Dark"};
                PresetData preset(identity);
                preset.parameters = {{"Bass Volume", 0.25f}, {"Master Volume", 0.75f}};
                ASSERT_TRUE(PresetData::WritePresetFile(folder / identity.name, preset));
            }
        }
    }

    JucedUIBuilder& Builder() { return mController->GetUIBuilder(0); }

    // The reference is good only as long as the present controller. After Close() and Open() it
    // must be asked for again, and between the two there is no controller to ask.
    PresetBrowserController& Browser()
    {
        return *dynamic_cast<PresetManager*>(mController->GetPresetManager())
                    ->GetPresetBrowserController();
    }

    // Finds a component by its registered name and checks its type. An unknown name and a
    // component of another type both end in the exception, which GoogleTest reports as a failure
    // of the test. ASSERT macros are no option here, as they need a function returning void.
    template <class T> T& Named(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(Builder().FindRegisteredComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no component " + name);
        return *found;
    }

    SmartComponent& Page() { return Named<SmartComponent>("PresetBrowser"); }

    /** The page shows its loading state: the result list takes no input. */
    bool Loading() { return !Named<SmartComponent>("PRL Body").isEnabled(); }

    /** Lets the message thread run posted work and timers until `done` answers true. */
    bool RunMessageThread(const std::function<bool()>& done, int tries = 2000)
    {
        // The test body normally holds the message thread's access, and while it does, no posted
        // work or timer can run. The access is given up here, taken again for each check, and
        // released during the sleeps, which is when the message thread gets its turn.
        mAccess.reset();
        bool answered = false;
        for (int i = 0; i < tries && !answered; ++i)
        {
            {
                // Held for the check alone: the inner block ends before the sleep, as sleeping
                // with the access would leave the message thread waiting. `done` may therefore
                // read components and the model freely, but must not block.
                const ScopedMessageThreadAccess access;
                answered = done();
            }
            // A condition that already holds returns without any sleep. One that never holds takes
            // at least tries times 5 ms, so the default of 2000 gives up after 10 seconds or
            // somewhat more.
            if (!answered)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Taken back whether or not the condition was met, because the test goes on touching
        // components either way.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return answered;
    }

    /** A few rounds of posted work (layouts, repaints). */
    void Settle()
    {
        // The condition is never met, so all 20 rounds run: at least 100 ms in which the message
        // thread is free. The false result is expected and ignored.
        RunMessageThread([] { return false; }, 20);
    }

    // Changes the scale of the whole GUI and waits for the layout. Bounds and font sizes are to be
    // read after this, and bounds remembered from an earlier size no longer apply.
    void Resize(const std::string& size)
    {
        Builder().SetResolution(size);
        Settle();
    }

    /** The component's bounds in the page's coordinates. */
    juce::Rectangle<int> InPage(juce::Component& component)
    {
        // Bounds of components with different parents cannot be compared directly, since each is
        // relative to its own parent. Converting them to the page's coordinates makes checks such
        // as "ends above" or "does not intersect" meaningful.
        return Page().getLocalArea(&component, component.getLocalBounds());
    }

    /** A press and a release of the mouse inside the component. */
    static void Click(juce::Component& component, bool right = false)
    {
        // The handlers are called directly, past JUCE's own dispatch. A click therefore arrives
        // even if another component covers the target or the target is disabled; a test that cares
        // about that has to check it separately, as the first test does with getComponentAt().
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::Point<float> at{3.0f, 3.0f};
        const juce::ModifierKeys modifiers = right ? juce::ModifierKeys::rightButtonModifier
                                                   : juce::ModifierKeys::leftButtonModifier;
        // The position is in the component's own coordinates, and the component is both receiver
        // and originator of the event. The last two arguments say that it is a single click and
        // that the mouse was not dragged, so the release counts as a click and not as the end of a
        // drag.
        const juce::MouseEvent event(
            juce::Desktop::getInstance().getMainMouseSource(), at, modifiers,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &component, &component, now, at, now, 1, false);
        component.mouseDown(event);
        component.mouseUp(event.withNewPosition(at));
    }

    /** The component of that name among the children of `parent`, at any depth. */
    static juce::Component* Find(juce::Component& parent, const std::string& name)
    {
        // Searches depth first: a child is compared before its own children, and of several
        // components with the same name the first on that path is returned. The parent's own name
        // is not compared.
        for (juce::Component* child : parent.getChildren())
        {
            if (child->getName().toStdString() == name)
                return child;
            if (juce::Component* found = Find(*child, name))
                return found;
        }
        return nullptr;
    }

    /** The shown item of the list that carries that text; null when none. */
    static EditableButton* ItemNamed(SimpleFilledComponent& list, const std::string& text)
    {
        // The item count may include null and hidden entries, which are passed over, so a text
        // carried by a hidden item counts as absent. Callers use a null answer to show that an
        // item is gone.
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            if (EditableButton* item = list.GetItem(i);
                item != nullptr && item->isVisible() && item->GetText() == text)
                return item;
        return nullptr;
    }

    /** Whether the snapshot of the component holds pixels of the colour (RGB, within 24). */
    static bool Paints(juce::Component& component, juce::Colour colour)
    {
        // The snapshot draws the component together with its children, so a colour found may come
        // from a child inside it. One matching pixel is enough.
        const juce::Image shot = component.createComponentSnapshot(component.getLocalBounds());
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
            {
                const juce::Colour pixel = shot.getPixelAt(x, y);
                // The three channel differences are added up, and the sum must stay below 24. For
                // kControl (48, 52, 59), a pixel of (50, 55, 60) differs by 2 + 3 + 1 = 6 and
                // matches; (56, 60, 67) differs by 24 and does not. Alpha is left out. The
                // channels are promoted to int before the subtraction, so a negative difference
                // does not wrap.
                if (std::abs(pixel.getRed() - colour.getRed()) +
                        std::abs(pixel.getGreen() - colour.getGreen()) +
                        std::abs(pixel.getBlue() - colour.getBlue()) <
                    24)
                    return true;
            }
        return false;
    }

    /** The controller gone, as when the host closes the plug-in. */
    void Close()
    {
        // Same order as in TearDown, but the bank folders and the catalogue stay on disk for the
        // next Open(). Clearing both pointers tells TearDown that there is nothing left to close.
        // References to components or to the browser taken earlier are dead from here on.
        mRoot->removeFromDesktop();
        mRoot = nullptr;
        ControllerFixture::TearDown();
        mController = nullptr;
    }

    /** The row of the factory preset of that name in the results; -1 without one. */
    int32_t FactoryRow(const std::string& name)
    {
        // Looks among the rows now shown, so an active filter can hide the preset. The index is
        // valid only until the results change, and should be asked for again after each filter,
        // rename or restart.
        const auto& rows = Browser().mModel.mResultRows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id.name == name && rows[i].id.isFactory)
                return static_cast<int32_t>(i);
        return -1;
    }

    /** Loads the factory preset from its row and waits until it is current. */
    bool LoadFactory(const std::string& name)
    {
        const int32_t row = FactoryRow(name);
        // The order of the two tests matters: LoadResult() must not be given the -1 of a missing
        // row.
        if (row < 0 || !Browser().LoadResult(row))
            return false;
        // LoadResult() returning true does not yet mean that the preset is current, so the message
        // thread gets time until the preset manager names it.
        return RunMessageThread(
            [this, name]
            {
                const PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
                return current != nullptr && current->id.name == name;
            });
    }

    fs::path mUserFolder;
    // Every folder TearDown has to delete. A test that renames a bank must add the new folder
    // itself, or the folder would remain for the tests after it.
    std::vector<fs::path> mBanks;
    // Not owned: it belongs to the controller's GUI. Null before Open() has loaded that GUI and
    // after Close().
    juce::Component* mRoot = nullptr;
};

const juce::Colour kControl(0xFF30343B);   // CONTROL: an item's background
const juce::Colour kTitleText(0xFFECE8DF); // TITLE_TEXT: an item's text

TEST_F(ShippedBrowserPageTest, EveryFilterListStaysInItsPlaceAndScrollsAtEverySize)
{
    Start(kLargeLibrary, false);
    for (const char* size : kSizes)
    {
        SCOPED_TRACE(size);
        Resize(size);
        for (const FilterPlace& place : kFilterPlaces)
        {
            SCOPED_TRACE(place.list);
            auto& list = Named<SimpleFilledComponent>(place.list);
            // The nearest ancestor that scrolls. The list itself may be taller than its place, so
            // it is this frame's bounds, not the list's, that must stay clear of the neighbours.
            auto* frame = list.findParentComponentOfClass<ZoomableComponent>();
            ASSERT_NE(frame, nullptr) << "the list scrolls inside a frame of its place";
            const juce::Rectangle<int> shown = InPage(*frame);
            if (place.below != nullptr)
            {
                // getBottom() is the first row below the frame, so equality means that the two
                // touch without overlapping.
                EXPECT_LE(shown.getBottom(), InPage(Named<SmartComponent>(place.below)).getY())
                    << "the list ends above " << place.below;
            }
            const juce::Rectangle<int> panel =
                InPage(*list.findParentComponentOfClass<ZoomableComponent>()->getParentComponent());
            EXPECT_TRUE(panel.contains(shown));
            // A list that fits makes no statement about the scroll bar; the two lists sure to
            // overflow are checked by name after the loop.
            if (list.getHeight() > frame->getHeight())
            {
                EXPECT_TRUE(frame->IsShowingVerticalBar()) << "more items than room: it scrolls";
            }
        }
        // 13 types and 51 banks need more room than their places give them.
        EXPECT_GT(Named<SimpleFilledComponent>("Grid Types Filter").getHeight(),
                  Named<SimpleFilledComponent>("Grid Types Filter").getParentHeight());
        EXPECT_GT(Named<SimpleFilledComponent>("List Packs Filter").getHeight(),
                  Named<SimpleFilledComponent>("List Packs Filter").getParentHeight());
        // Where the banks are, a click reaches a bank, never a type.
        const juce::Rectangle<int> banks =
            InPage(*Named<SimpleFilledComponent>("List Packs Filter")
                        .findParentComponentOfClass<ZoomableComponent>());
        // getComponentAt() does JUCE's real hit test, so it shows which component lies on top.
        // isParentOf() is true at any depth but false for the list itself, so the point, 4 pixels
        // in from the frame's corner, has to land on something inside the bank list.
        juce::Component* hit = Page().getComponentAt(banks.getX() + 4, banks.getY() + 4);
        ASSERT_NE(hit, nullptr);
        EXPECT_FALSE(Named<SimpleFilledComponent>("Grid Types Filter").isParentOf(hit));
        EXPECT_TRUE(Named<SimpleFilledComponent>("List Packs Filter").isParentOf(hit));
    }
}

TEST_F(ShippedBrowserPageTest, EveryBankOfASmallLibraryIsListedAndPaintedWhenFilledInTheBackground)
{
    Start(kSmallLibrary, true);
    for (const char* size : {"100%", "200%"})
    {
        SCOPED_TRACE(size);
        Resize(size);
        auto& banks = Named<SimpleFilledComponent>("List Packs Filter");
        std::vector<std::string> listed;
        for (int32_t i = 0; i < banks.GetItemCount(); ++i)
        {
            EditableButton* item = banks.GetItem(i);
            if (item == nullptr || !item->isVisible())
                continue;
            listed.push_back(item->GetText());
            EXPECT_TRUE(item->isEnabled()) << item->GetText();
            EXPECT_FALSE(item->getBounds().isEmpty()) << item->GetText();
            EXPECT_TRUE(banks.getLocalBounds().contains(item->getBounds())) << item->GetText();
        }
        // Comparing the whole vector checks order, completeness and duplicates at once: the six
        // user banks in ascending order and then the factory bank.
        EXPECT_EQ(listed, (std::vector<std::string>{"Bank 100", "Bank 101", "Bank 102", "Bank 103",
                                                    "Bank 104", "Bank 105", "Factory"}));
        // What a user sees: the first bank's background and its name.
        EditableButton* first = ItemNamed(banks, "Bank 100");
        // Asserted because the next lines dereference it; the two colour checks then tell a listed
        // but unpainted item from a visible one.
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(Paints(*first, kControl));
        EXPECT_TRUE(Paints(*first, kTitleText));
        EXPECT_NE(ItemNamed(Named<SimpleFilledComponent>("List Designers Filter"), "Kestavo"),
                  nullptr);
    }
    // A user bank's right click offers its menu: rename, delete, export.
    auto& banks = Named<JuceKestavoLib::SmartFilledBankList>("List Packs Filter");
    std::vector<std::string> entries;
    // The chooser stands in for the menu on the screen: it records the entries and answers 0,
    // which JUCE's menus use for "nothing chosen", so the bank is neither deleted nor renamed.
    banks.SetMenuChooser(
        [&entries](const juce::PopupMenu& menu)
        {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                entries.push_back(it.getItem().text.toStdString());
            return 0;
        });
    EditableButton* bank = ItemNamed(banks, "Bank 103");
    ASSERT_NE(bank, nullptr);
    Click(*bank, true);
    EXPECT_EQ(entries, (std::vector<std::string>{"Delete bank Bank 103", "Rename bank Bank 103",
                                                 "Export bank Bank 103", "Import image"}));
}

TEST_F(ShippedBrowserPageTest, ThePageTakesInputAsSoonAsItsCatalogueIsFilled)
{
    // Returns without waiting for the bind, because the moment of binding is what this test
    // measures.
    Start(kLargeLibrary, true, false);
    PresetBrowserController& browser = Browser();
    if (!browser.mPopulationTask.valid())
        GTEST_SKIP() << "the fill ended before the page was built";
    // The fill's end as its task marks it: the task itself belongs to the message thread, whose
    // timer takes its result (and empties it) as soon as it is ready.
    mAccess.reset();
    // A generous limit for slow machines; it bounds the fill itself, not the reaction measured
    // afterwards.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Read while the message thread's access is given up, which the atomic flag allows. Holding on
    // to the access here could keep the message thread from running meanwhile.
    while (browser.mPopulating.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Taken back before the page is looked at again, as RunMessageThread() and the clicks below
    // start from a test that holds the access.
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    ASSERT_FALSE(browser.mPopulating.load()) << "the fill did not end";
    // Not at the timer's next tick (one second, then five): at once.
    EXPECT_TRUE(RunMessageThread([this] { return !Loading(); }, 60))
        << "the page still shows its loading state";
    auto& types = Named<SimpleFilledComponent>("Grid Types Filter");
    EditableButton* pad = ItemNamed(types, "Pad");
    ASSERT_NE(pad, nullptr);
    Click(*pad);
    EXPECT_EQ(browser.mTypesController.GetSelection(), std::vector<std::string>{"Pad"})
        << "the first click takes";
}

TEST_F(ShippedBrowserPageTest, NoTextOfThePageIsUnderNinePixelsAtSeventyFivePercent)
{
    Start(kSmallLibrary, false);
    Resize("75%");
    // A selected type shows its subtypes; a chip shows a filter.
    Click(*ItemNamed(Named<SimpleFilledComponent>("Grid Types Filter"), "Pad"));
    Settle();
    std::vector<std::string> small;
    // A std::function and not a plain lambda, because the lambda calls itself for the children and
    // needs a name to capture.
    std::function<void(juce::Component&)> walk = [&](juce::Component& component)
    {
        // Cuts off the whole subtree: the children of a hidden component are not on the screen,
        // even when they are marked visible themselves.
        if (!component.isVisible())
            return;
        // Only text that is actually drawn counts. A type tile, for instance, keeps its text but
        // does not display it, as its title is a component of its own.
        if (auto* smart = dynamic_cast<SmartComponent*>(&component);
            smart != nullptr && !smart->GetText().empty() && smart->GetTextDisplay())
        {
            const float size = smart->GetTextPart().GetFontSize();
            // Slightly under 9, so that a scaled size which lands just below it through float
            // rounding, such as 8.995, still passes.
            if (size < 8.99f)
                small.push_back(smart->getName().toStdString() + " (" + smart->GetText() + ") " +
                                std::to_string(size) + " px");
        }
        for (juce::Component* child : component.getChildren())
            walk(*child);
    };
    walk(Page());
    // The message popup's texts, its details among them, whether it shows or not.
    auto& popup = Named<SmartComponent>("MessagePopup");
    for (const char* name :
         {"MessagePopup Title", "MessagePopup Message", "MessagePopup_Message_Details"})
    {
        auto& label = Named<SmartComponent>(name);
        if (label.GetTextPart().GetFontSize() < 8.99f)
            small.push_back(std::string(name) + " " +
                            std::to_string(label.GetTextPart().GetFontSize()) + " px");
    }
    // Confirms why the three labels were looked up by name: the walk skips hidden components and
    // would not have reached them.
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(small.empty()) << ::testing::PrintToString(small);
}

TEST_F(ShippedBrowserPageTest, ChipsCarryTheirOwnCrossAndAChoiceBelongsToItsList)
{
    Start(kSmallLibrary, false);
    Resize("100%");
    auto& characteristics =
        Named<SimpleFilledComponent>("List Characteristics Characteristics Filter");
    auto& styles = Named<SimpleFilledComponent>("List Characteristics Styles Filter");
    EditableButton* dark = ItemNamed(characteristics, "Dark");
    ASSERT_NE(dark, nullptr);
    ASSERT_NE(ItemNamed(styles, "Dark"), nullptr);
    Click(*dark);
    Settle();
    // The items are looked up again by name, so the check does not depend on the list having kept
    // the same item objects after the click.
    EXPECT_TRUE(ItemNamed(characteristics, "Dark")->GetToggleState());
    EXPECT_FALSE(ItemNamed(styles, "Dark")->GetToggleState()) << "chosen under Characteristics";
    PresetBrowserController& browser = Browser();
    // Without this, an empty result would let the loop below pass without checking a single row.
    ASSERT_FALSE(browser.mModel.mResultRows.empty());
    // Only the presets whose characteristic (not style) is Dark: every fourth one.
    for (const auto& row : browser.mModel.mResultRows)
    {
        // rfind() with position 0 is a test for the prefix. It passes over the factory presets,
        // whose names do not carry a number to check.
        if (row.id.name.rfind("Preset ", 0) == 0)
        {
            // "Preset " is seven characters long, so substr(7) is the number. Preset 8 passes (8 %
            // 4 = 0), while Preset 9, which has Dark as a style, would give 1 and fail: this is
            // how a filter that mixed up the two dimensions would show.
            EXPECT_EQ(std::stoi(row.id.name.substr(7)) % 4, 0) << row.id.name;
        }
    }
    // Chosen through the controllers instead of by clicks, as the chips are the subject now. No
    // user preset meets all three filters (Preset 4 of "Bank 101" is Dark but no Pad, Preset 5 a
    // Pad but Dark only as a style), so the rows are not looked at again.
    browser.mTypesController.ToggleItem("Pad", false, true);
    browser.mPacksController.ToggleItem("Bank 101", false, true);
    Settle();

    auto& chips = Named<SimpleFilledComponent>("Active Filters");
    std::vector<std::string> shown;
    for (int32_t i = 0; i < chips.GetItemCount(); ++i)
    {
        EditableButton* chip = chips.GetItem(i);
        if (chip == nullptr || !chip->isVisible())
            continue;
        SCOPED_TRACE(chip->GetText());
        shown.push_back(chip->GetText());
        Button* cross = chip->GetDeleteButton();
        ASSERT_NE(cross, nullptr) << "every chip has its cross";
        EXPECT_TRUE(cross->isVisible());
        EXPECT_TRUE(chip->getLocalBounds().contains(cross->getBounds()));
        // The name keeps left of the cross, on the chip's own background.
        const float textRight = chip->GetTextPart().GetRelativeBounds().getRight();
        // Half a pixel of tolerance, since the text's bounds are floats while the cross sits at a
        // whole pixel.
        EXPECT_LE(textRight, static_cast<float>(cross->getX()) + 0.5f);
        // The bounds alone would not show a name too long for them, so the width of the text in
        // its own font is measured as well.
        const float textWidth =
            chip->GetTextPart().GetFont().getStringWidthFloat(juce::String(chip->GetText()));
        EXPECT_LE(textWidth, static_cast<float>(cross->getX()));
        EXPECT_TRUE(Paints(*chip, kControl));
    }
    // Dark, Pad and "Bank 101". A fourth chip would mean that one choice had been entered twice,
    // for example Dark under Styles too.
    EXPECT_EQ(shown.size(), 3u) << ::testing::PrintToString(shown);
}

TEST_F(ShippedBrowserPageTest, TheTabsTheTipsTheTitlesAndTheHeaderShowWhatTheyMean)
{
    Start(kSmallLibrary, true);
    Resize("100%");
    EXPECT_TRUE(Named<Button>("All Sounds Button").GetToggleState()) << "all presets are listed";
    EXPECT_FALSE(Named<Button>("Liked Sounds Button").GetToggleState());
    EXPECT_EQ(Named<SmartComponent>("clear_searchbar_button").GetTooltip().mText,
              "Clear the search and every filter");

    // A type tile's name stands at its offset, once; a selected type's subtype chips all have
    // their background.
    auto& types = Named<SimpleFilledComponent>("Grid Types Filter");
    EditableButton* pad = ItemNamed(types, "Pad");
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->GetTextDisplay()) << "the title is the tile's label";
    // The title is found through its tile, but its position is compared with the tile's own
    // position plus an offset. As getX() is relative to the parent, this expects both to be placed
    // in the same parent's coordinates.
    SmartComponent* title = pad->FindChildByName("Grid Types Filter title Pad", false);
    ASSERT_NE(title, nullptr);
    const float scale = types.GetRenderScale();
    // The cast cuts off the fraction instead of rounding: at a scale of 1.25 the offsets would be
    // 20 and 12, the latter from 12.5.
    EXPECT_EQ(title->getX(), pad->getX() + static_cast<int>(16 * scale));
    EXPECT_EQ(title->getY(), pad->getY() + static_cast<int>(10 * scale));
    Click(*pad);
    Settle();
    auto* subtypes =
        dynamic_cast<SimpleFilledComponent*>(Find(types, "Grid Types Filter subtypes filter Pad"));
    // Null either when no such component exists or when it is of another type, as dynamic_cast
    // passes a null pointer through.
    ASSERT_NE(subtypes, nullptr);
    int chips = 0;
    for (int32_t i = 0; i < subtypes->GetItemCount(); ++i)
    {
        EditableButton* chip = subtypes->GetItem(i);
        if (chip == nullptr || !chip->isVisible())
            continue;
        ++chips;
        EXPECT_TRUE(Paints(*chip, kControl)) << chip->GetText();
    }
    // Guards the loop: with no visible chip its colour check would never have run.
    EXPECT_GT(chips, 0);

    // The header's third title starts where its column's texts start.
    auto& header = Named<JuceKestavoLib::PresetsResultListHeader>("PRL Header");
    auto& list = Named<JuceKestavoLib::PresetsResultList>("PRL Body");
    // Both sizes are asserted first because column 2 is then read by index.
    ASSERT_EQ(header.mColumns.size(), 3u);
    ASSERT_EQ(list.mColumns.size(), 3u);
    // mInnerX is relative to each component, so each component's position in the page is added
    // before comparing. One pixel of difference is allowed for rounding.
    EXPECT_NEAR(InPage(header).getX() + header.mColumns[2].mInnerX,
                InPage(list).getX() + list.mColumns[2].mInnerX, 1);
}

TEST_F(ShippedBrowserPageTest, TheTagTabListsTheTagsAndAClickOnOneShowsItsPresets)
{
    Start(kSmallLibrary, false);
    JuceKestavoLib::TagsController& tags = *Browser().mTagMenu;
    // Green, hidden from the menus until its first presets.
    tags.AddPresetsToTag({(mUserFolder / "Bank 100" / "Preset 0").generic_string(),
                          (mUserFolder / "Bank 101" / "Preset 5").generic_string()},
                         {"Green", "Green", "2C8F06", false});
    auto& list = Named<JuceKestavoLib::TagsListComponent>("Tags List");
    // Outside Edit the list shows four rows, with Green last at index 3. The list updates through
    // posted work, so the count is waited for, not read at once.
    ASSERT_TRUE(RunMessageThread([&list] { return list.GetItemCount() == 4; }));
    auto& panel = Named<SmartComponent>("Tags Panel");
    EXPECT_FALSE(panel.isVisible()) << "the tag list waits for its tab";
    Click(Named<Button>("Tags Button"));
    Settle();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(list.isShowing());

    auto& edit = Named<Button>("Tags Edit Button");
    Click(edit);
    // Edit lists the tags hidden at other times as well, which takes the count from 4 to 7;
    // leaving Edit must bring it back to 4.
    ASSERT_TRUE(RunMessageThread([&list] { return list.GetItemCount() == 7; }));
    EXPECT_EQ(edit.GetText(), "Done");
    EXPECT_TRUE(list.GetRow(0)->mEditMode);
    Click(edit);
    ASSERT_TRUE(RunMessageThread([&list] { return list.GetItemCount() == 4; }));
    EXPECT_EQ(edit.GetText(), "Edit");

    // Makes sure that row 3 is the tag meant before it is clicked, so that a changed row order
    // fails here and not as a puzzling result further down.
    ASSERT_EQ(list.GetRow(3)->mTag.name, "Green");
    Click(*list.GetRow(3));
    ASSERT_TRUE(RunMessageThread([this] { return Browser().mModel.mResultRows.size() == 2; }));
    std::vector<std::string> names;
    for (const auto& row : Browser().mModel.mResultRows)
        names.push_back(row.id.name);
    // Sorted because the order of the result rows is not what this test is about.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Preset 0", "Preset 5"}));
    Settle();
    EXPECT_TRUE(Named<Button>("Tags Button").GetToggleState());
    EXPECT_FALSE(Named<Button>("All Sounds Button").GetToggleState());
    EXPECT_TRUE(panel.isVisible()) << "the list stays for the next tag";

    // With a tag shown, Edit keeps the list open.
    Click(edit);
    ASSERT_TRUE(RunMessageThread([&list] { return list.GetItemCount() == 7; }));
    EXPECT_TRUE(panel.isVisible());
    Click(edit);
    ASSERT_TRUE(RunMessageThread([&list] { return list.GetItemCount() == 4; }));

    Click(Named<Button>("All Sounds Button"));
    // More than the tag's two presets means that its filter is off again.
    ASSERT_TRUE(RunMessageThread([this] { return Browser().mModel.mResultRows.size() > 2; }));
    EXPECT_EQ(tags.GetSelectedTagName(), "");
    EXPECT_FALSE(Named<Button>("Tags Button").GetToggleState());
    EXPECT_FALSE(panel.isVisible()) << "another tab closes the list";
}

TEST_F(ShippedBrowserPageTest, ThePlaylistsTabListsThePlaylistsAndAClickOnOneShowsItBesideThem)
{
    Start(kSmallLibrary, false);
    JuceKestavoLib::PlaylistController& playlists = *Browser().mPlaylistController;
    for (const std::string name : {"Strings", "Winds"})
    {
        std::string made = name;
        std::string error;
        ASSERT_TRUE(playlists.CreatePlaylist(made, error, false, {})) << error;
    }
    playlists.AddPresetFiles({(mUserFolder / "Bank 100" / "Preset 0").generic_string(),
                              (mUserFolder / "Bank 101" / "Preset 5").generic_string()},
                             playlists.GetPlaylistRow("Strings"));
    auto& menu = Named<JuceKestavoLib::PlaylistsMenu>("Playlist Titles");
    // Playlists that are made reach the menu through posted work. The count of exactly two also
    // expects that no other playlist is in the user folder when this test runs.
    ASSERT_TRUE(RunMessageThread([&menu] { return menu.GetItems().size() == 2; }));
    auto& panel = Named<SmartComponent>("Playlists Panel");
    auto& view = Named<SmartComponent>("Playlist View Panel");
    EXPECT_FALSE(panel.isVisible()) << "the playlists wait for their tab";
    EXPECT_FALSE(view.isVisible());
    Click(Named<Button>("Playlists Button"));
    Settle();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(menu.isShowing());
    EXPECT_TRUE(Named<Button>("New Playlist Button").isShowing());
    // Beside the result list, not over it: the list and the open playlist share the row.
    EXPECT_FALSE(InPage(panel).intersects(InPage(view)));

    // The order of the menu is not taken for granted: if the first of the two entries is not
    // "Strings", the second must be. The cast to a reference throws if an entry is of another
    // type.
    const int strings = dynamic_cast<JuceKestavoLib::PlaylistDetailComponent&>(*menu.GetItems()[0])
                                    .mPlaylist.name == "Strings"
                            ? 0
                            : 1;
    Click(*menu.GetRow(strings));
    ASSERT_TRUE(RunMessageThread([&view] { return view.isVisible(); }));
    EXPECT_EQ(playlists.currentPlaylist, "Strings");
    EXPECT_TRUE(Named<Button>("Playlists Button").GetToggleState());
    EXPECT_FALSE(Named<Button>("All Sounds Button").GetToggleState());
    EXPECT_TRUE(panel.isVisible()) << "the menu stays for the next playlist";
    auto& editor = Named<JuceKestavoLib::PlaylistComponent>("Playlist");
    ASSERT_TRUE(RunMessageThread([&editor] { return editor.GetItems().size() >= 3; }))
        << "a song and its two presets";
    EXPECT_TRUE(editor.isShowing());

    // The open playlist's stage button shows it on the stage view, to be played live.
    auto& stage = Named<JuceKestavoLib::ATopLevelComponent>("Stage View");
    EXPECT_FALSE(stage.isVisible());
    Click(Named<Button>("Playlist Stage Button"));
    ASSERT_TRUE(RunMessageThread([&stage] { return stage.isVisible(); }));
    // Waited for separately from the view's visibility, since the state the host saves may follow
    // a moment later.
    EXPECT_TRUE(RunMessageThread([this] { return Browser().IsStageView(); }))
        << "the host's state keeps it";
    // Closed through the component itself, as its user would, and the browser's own state must
    // follow.
    stage.CloseComponent();
    Settle();
    EXPECT_FALSE(Browser().IsStageView());

    Click(Named<Button>("All Sounds Button"));
    Settle();
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(panel.isVisible()) << "another tab closes the playlists";
    EXPECT_FALSE(Named<Button>("Playlists Button").GetToggleState());
    EXPECT_FALSE(playlists.menuShowsCurrent);
}

TEST_F(ShippedBrowserPageTest, ARenamedBankKeepsItsChipItsFilterAndTheInfoPanel)
{
    Start(kSmallLibrary, false);
    Resize("100%");
    auto& banks = Named<JuceKestavoLib::SmartFilledBankList>("List Packs Filter");
    EditableButton* bank = ItemNamed(banks, "Bank 102");
    ASSERT_NE(bank, nullptr) << "no \"Bank 102\" in the packs' list";
    Click(*bank);
    Settle();
    PresetBrowserController& browser = Browser();
    // "Bank 102" holds Preset 8 to Preset 11, so exactly four rows show that its filter is on
    // before the bank is renamed.
    ASSERT_EQ(browser.mModel.mResultRows.size(), 4u);
    ASSERT_TRUE(browser.LoadResult(0));
    ASSERT_TRUE(RunMessageThread(
        [this]
        {
            const PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
            return current != nullptr && current->id.pack == "Bank 102";
        }));
    Settle();
    auto& info = Named<JuceKestavoLib::PresetInfoViewer>("Preset Viewer");
    ASSERT_EQ(info.GetPackSelector()->GetComboText(), "Bank 102");

    ASSERT_TRUE(banks.RenameBank("Bank 102", "Renamed Bank"));
    Settle();
    // The folder has moved, so TearDown needs its new name to clean up.
    mBanks.push_back(mUserFolder / "Renamed Bank");
    auto& chips = Named<SimpleFilledComponent>("Active Filters");
    ASSERT_NE(ItemNamed(chips, "Renamed Bank"), nullptr) << "the chip shows the new name";
    EXPECT_EQ(ItemNamed(chips, "Bank 102"), nullptr);
    // A filter still set to the old name would match nothing, since no preset carries that bank
    // any more.
    EXPECT_EQ(browser.mModel.mResultRows.size(), 4u) << "and still filters";
    for (const auto& row : browser.mModel.mResultRows)
        EXPECT_EQ(row.id.pack, "Renamed Bank");
    EXPECT_TRUE(ItemNamed(banks, "Renamed Bank")->GetToggleState());
    EXPECT_EQ(info.GetPackSelector()->GetComboText(), "Renamed Bank");
    // Fetched again, not kept from before the renaming, so that the check sees what the preset
    // manager holds now.
    const PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->id.pack, "Renamed Bank");
    // The path must follow the folder: a path under the old bank name would no longer lead to a
    // file.
    EXPECT_TRUE(fs::exists(mController->GetPresetManager()->GetCurrentPresetFilePath()));
}
} // namespace

TEST_F(ShippedBrowserPageTest, AFactoryPresetKeepsItsLikeAndTagsAcrossLoadsARestartAndARebuild)
{
    Start(kSmallLibrary, false);
    const fs::path shipped = Browser().GetShippedPresetsFolder();
    const fs::path cathedral = shipped / "Veltrane V2" / "Factory" / "Factory" / "Cathedral";
    // Read before anything is changed, for the comparison at the end that shows the shipped file
    // to be untouched.
    const std::string shippedBytes = Kestavo::TestSupport::TempFolder::Read(cathedral);
    const fs::path users = fs::u8path(JuceKestavoLib::GetUserPresetsFolder());
    // The user's edits to a shipped preset go to a file of their own, at the same relative path as
    // in the bundle but under "FactoryEdit" and with ".info" appended.
    const fs::path sideFile =
        users / "FactoryEdit" / "Veltrane V2" / "Factory" / "Factory" / "Cathedral.info";
    // A function and not a reference: Close() and Open() replace the whole GUI, so the button has
    // to be looked up afresh each time.
    const auto heart = [this]() -> Button&
    { return Named<Button>(JuceKestavoLib::BrowserToolbarPreset::kFavoriteButton); };
    const auto likedRow = [this]
    {
        const int32_t row = FactoryRow("Cathedral");
        return row >= 0 &&
               Browser().mModel.IsFavorite(std::to_string(Browser().mModel.mResultRows[row].key));
    };
    // Sorted so that it can be compared with a fixed list; a preset without a row gives an empty
    // list instead of an index of -1.
    const auto tagsOfCathedral = [this]
    {
        const int32_t row = FactoryRow("Cathedral");
        std::vector<std::string> tags;
        if (row >= 0)
            tags = Browser().mModel.GetPresetTagNames(Browser().mModel.mResultRows[row].path);
        std::sort(tags.begin(), tags.end());
        return tags;
    };

    // The heart of the top bar on the loaded factory preset.
    ASSERT_TRUE(LoadFactory("Cathedral"));
    Click(heart());
    Settle();
    EXPECT_TRUE(heart().GetToggleState());
    EXPECT_TRUE(likedRow());
    EXPECT_TRUE(fs::is_regular_file(sideFile)) << "the like lives in the user's folder";
    // Another preset, then back: the heart is still lit.
    ASSERT_TRUE(LoadFactory("Chamber Violas"));
    Settle();
    EXPECT_FALSE(heart().GetToggleState());
    ASSERT_TRUE(LoadFactory("Cathedral"));
    Settle();
    EXPECT_TRUE(heart().GetToggleState());
    EXPECT_TRUE(mController->GetPresetManager()->GetCurrentPreset()->id.isFavorite);

    // A tag from the result list's menu, and one over every row, factory rows among them.
    auto& list = Named<JuceKestavoLib::PresetsResultList>("PRL Body");
    ASSERT_TRUE(list.ToggleTag("Red", list.GetTagsOfRows({FactoryRow("Cathedral")})));
    std::vector<int32_t> everyRow(Browser().mModel.mResultRows.size());
    // Fills in 0, 1, 2 and so on, so the tag is applied to every row shown, user and factory
    // presets alike.
    std::iota(everyRow.begin(), everyRow.end(), 0);
    ASSERT_TRUE(list.ToggleTag("Blue", list.GetTagsOfRows(everyRow)));
    EXPECT_EQ(tagsOfCathedral(), (std::vector<std::string>{"Blue", "Red"}));
    int32_t factoryRows = 0;
    for (const auto& row : Browser().mModel.mResultRows)
        if (row.id.isFactory)
        {
            ++factoryRows;
            const std::vector<std::string> tags = Browser().mModel.GetPresetTagNames(row.path);
            EXPECT_NE(std::find(tags.begin(), tags.end(), "Blue"), tags.end()) << row.id.name;
        }
    // The number of presets the bundle ships. It also keeps the loop from passing with no factory
    // rows, and has to be changed along with the factory bank.
    EXPECT_EQ(factoryRows, 18);
    EXPECT_NE(Kestavo::TestSupport::TempFolder::Read(users / "Shared" / "Tags" / "Red.json")
                  .find("/Veltrane V2/Factory/Factory/Cathedral"),
              std::string::npos);

    // A restart, then a rebuild of the catalogue from the files.
    for (const bool rebuild : {false, true})
    {
        SCOPED_TRACE(rebuild ? "rebuilt" : "restarted");
        Close();
        // The catalogue is deleted only while no controller is open. The -wal and -shm files are
        // SQLite's companions to the database and go with it; removing one that does not exist is
        // no error. The likes and tags must then come back from the files alone.
        if (rebuild)
            for (const char* file : {"db.db3", "db.db3-wal", "db.db3-shm"})
                fs::remove(users / file);
        Open(false);
        EXPECT_TRUE(likedRow());
        EXPECT_EQ(tagsOfCathedral(), (std::vector<std::string>{"Blue", "Red"}));
    }

    // Unliked, it stays so through a rebuild too.
    ASSERT_TRUE(LoadFactory("Cathedral"));
    Settle();
    // The click toggles, so the heart has to be lit first; otherwise the next line would like the
    // preset instead of unliking it.
    ASSERT_TRUE(heart().GetToggleState());
    Click(heart());
    Settle();
    EXPECT_FALSE(likedRow());
    Close();
    fs::remove(users / "db.db3");
    Open(false);
    EXPECT_FALSE(likedRow());

    // Nothing of it reached the bundle.
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(cathedral), shippedBytes);
    EXPECT_FALSE(fs::exists(shipped / "FactoryEdit"));
    // The tags go again, from the list of this controller.
    auto& reopened = Named<JuceKestavoLib::PresetsResultList>("PRL Body");
    // The same call that set the tag takes it away again, because the preset still carries it.
    reopened.ToggleTag("Red", reopened.GetTagsOfRows({FactoryRow("Cathedral")}));
    std::vector<int32_t> rows(Browser().mModel.mResultRows.size());
    std::iota(rows.begin(), rows.end(), 0);
    reopened.ToggleTag("Blue", reopened.GetTagsOfRows(rows));
    // Deletes the side files, so that later tests do not find likes on factory presets.
    fs::remove_all(users / "FactoryEdit");
}

TEST_F(ShippedBrowserPageTest, ARenamedBanksPresetsKeepTheirTagsLikesAndPlaylistsAcrossARestart)
{
    Start(kSmallLibrary, false);
    const fs::path users = fs::u8path(JuceKestavoLib::GetUserPresetsFolder());
    // The counterpart of FactoryRow() for user presets. As there, the index holds only until the
    // results change, so the helpers below ask for it on each call.
    const auto userRow = [this](const std::string& name)
    {
        const auto& rows = Browser().mModel.mResultRows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id.name == name && !rows[i].id.isFactory)
                return static_cast<int32_t>(i);
        return -1;
    };
    const auto tagsOf = [this, &userRow](const std::string& name)
    {
        const int32_t row = userRow(name);
        std::vector<std::string> tags;
        if (row >= 0)
            tags = Browser().mModel.GetPresetTagNames(Browser().mModel.mResultRows[row].path);
        std::sort(tags.begin(), tags.end());
        return tags;
    };
    const auto liked = [this, &userRow](const std::string& name)
    {
        const int32_t row = userRow(name);
        return row >= 0 &&
               Browser().mModel.IsFavorite(std::to_string(Browser().mModel.mResultRows[row].key));
    };
    /** The playlist's entries as its file lists them, each with whether its copy exists. */
    const auto playlistEntries = [&users]
    {
        const fs::path file = users / "Veltrane V2" / "Playlists" / "Live" / "Live.json";
        std::vector<std::pair<std::string, bool>> entries;
        // A missing file gives an empty list, and the size check further down then fails with a
        // clear message.
        if (!fs::exists(file))
            return entries;
        const nlohmann::json playlist =
            nlohmann::json::parse(Kestavo::TestSupport::TempFolder::Read(file));
        for (const auto& song : playlist.at("songs"))
            for (const auto& preset : song.at("presets"))
            {
                const std::string path = preset.at("path").get<std::string>();
                // The stored path begins with a slash, which has to go: joining a folder with an
                // absolute path would drop the folder and look at the root of the file system.
                entries.emplace_back(preset.at("name").get<std::string>(),
                                     fs::is_regular_file(users / fs::u8path(path.substr(1))));
            }
        return entries;
    };

    // Two presets of "Bank 101" tagged, one of them liked with the top bar's heart, both in a
    // playlist.
    auto& list = Named<JuceKestavoLib::PresetsResultList>("PRL Body");
    // Preset 4 and Preset 5 both lie in "Bank 101". They get different sets of tags, Red and Blue
    // against Blue alone, so a mix-up between the two after the renaming would show.
    ASSERT_TRUE(list.ToggleTag("Red", list.GetTagsOfRows({userRow("Preset 4")})));
    ASSERT_TRUE(
        list.ToggleTag("Blue", list.GetTagsOfRows({userRow("Preset 4"), userRow("Preset 5")})));
    ASSERT_TRUE(Browser().LoadResult(userRow("Preset 4")));
    ASSERT_TRUE(RunMessageThread(
        [this]
        {
            const PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
            return current != nullptr && current->id.name == "Preset 4";
        }));
    Settle();
    Click(Named<Button>(JuceKestavoLib::BrowserToolbarPreset::kFavoriteButton));
    Settle();
    ASSERT_TRUE(liked("Preset 4"));
    EXPECT_TRUE(list.mRows[static_cast<size_t>(userRow("Preset 4"))].mLiked)
        << "the row's heart shows the like of the top bar's";
    JuceKestavoLib::PlaylistController& playlists = *Browser().mPlaylistController;
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(playlists.CreatePlaylist(name, error, false, {})) << error;
    playlists.AddPresetFiles({(mUserFolder / "Bank 101" / "Preset 4").generic_string(),
                              (mUserFolder / "Bank 101" / "Preset 5").generic_string()},
                             playlists.GetPlaylistRow("Live"));
    // Kept for the comparison after the restart: the same names in the same order, and the same
    // answer to whether each copy exists. Renaming the bank must change none of this.
    const std::vector<std::pair<std::string, bool>> entries = playlistEntries();
    ASSERT_EQ(entries.size(), 2u);

    auto& banks = Named<JuceKestavoLib::SmartFilledBankList>("List Packs Filter");
    ASSERT_TRUE(banks.RenameBank("Bank 101", "Renamed Pack"));
    Settle();
    mBanks.push_back(mUserFolder / "Renamed Pack");

    // The next start: the tags, the like and the playlist are still there, the tag files naming
    // the presets where they are now.
    Close();
    // The references to the list, the banks and the playlists taken above belong to the closed
    // controller; from here on, all is asked for anew.
    Open(false);
    EXPECT_EQ(tagsOf("Preset 4"), (std::vector<std::string>{"Blue", "Red"}));
    EXPECT_EQ(tagsOf("Preset 5"), (std::vector<std::string>{"Blue"}));
    EXPECT_TRUE(liked("Preset 4"));
    EXPECT_FALSE(liked("Preset 5"));
    // Asserted because the row is used as an index in the next line, where -1 would be out of
    // range.
    ASSERT_GE(userRow("Preset 4"), 0);
    EXPECT_EQ(Browser().mModel.mResultRows[userRow("Preset 4")].id.pack, "Renamed Pack");
    const nlohmann::json red = nlohmann::json::parse(
        Kestavo::TestSupport::TempFolder::Read(users / "Shared" / "Tags" / "Red.json"));
    // Exactly one entry: the old path must have been replaced, not left standing beside the new
    // one.
    ASSERT_EQ(red.at("presets").size(), 1u);
    EXPECT_EQ(red.at("presets")[0].at("path"), "/Veltrane V2/User/Renamed Pack/Preset 4");
    EXPECT_EQ(red.at("presets")[0].at("name"), "Preset 4");
    EXPECT_EQ(playlistEntries(), entries);

    // Goes through the reopened controller and after the last check, so that no playlist stays
    // behind in the user folder for the tests that count them.
    Browser().mPlaylistController->DeletePlaylist("Live");
}

TEST_F(ShippedBrowserPageTest, ReleasingTheHardwaresShiftRepaintsThePageWhileItShows)
{
    Start(kSmallLibrary, false);
    auto& page = dynamic_cast<JuceKestavoLib::PresetBrowser&>(Page());
    // The controller holds the page as its view interface. The cast makes both sides the same
    // pointer type, as the interface part of an object can lie at another address than the object
    // itself.
    ASSERT_EQ(Browser().mBrowserView, static_cast<JuceKestavoLib::IPresetBrowserView*>(&page));
    const ParamId shift = Id("HW Controller Shift");
    // Sets the parameter as a MIDI controller would, since the source of the change is part of
    // what is tested: 1 is Shift held, 0 is Shift released.
    const auto press = [this, shift](float value)
    { mController->SetParamValue(ChangeSource::kMidiController, shift, ParamValue(value)); };

    // The page is the preset toolbar's popup: while it is open the hardware does not browse.
    press(1.0f);
    EXPECT_FALSE(Browser().mShiftHeld);
    // The page repaints its panes when it shows, as the controller asks at Shift's release.
    page.RepaintBrowsePanes();
    EXPECT_TRUE(page.WasShowingAtBrowseRepaint());

    // Closed, the hardware browses; the release finds the page hidden and remembers it.
    auto& popup = Named<JuceKestavoLib::ATopLevelComponent>("PresetToolbarPopup Container");
    popup.CloseComponent();
    // The page goes out of sight with its popup: isShowing() also asks the parents, so the page
    // need not be hidden itself.
    ASSERT_FALSE(page.isShowing());
    // The first press was not released, so the parameter goes from 1 to 1 here. Shift must
    // register all the same, now that the popup no longer stands in the way.
    press(1.0f);
    EXPECT_TRUE(Browser().mShiftHeld);
    press(0.0f);
    EXPECT_FALSE(Browser().mShiftHeld);
    // This was true after the direct call above, so a false value shows that the release did ask
    // the page to repaint and that the page was hidden at the time.
    EXPECT_FALSE(page.WasShowingAtBrowseRepaint());
    popup.OpenComponent();
}
} // namespace Kestavo::ZuzevuvEda
