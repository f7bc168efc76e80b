/*
 * Builds the pack page from inline markup and checks what it shows for a given pack record, page
 * state and ownership, and which clicks reach the store. A test builds the page, puts page state,
 * current pack or owned ids in place, and then drives the page through SetPack, SetActionState,
 * ShowComponent or a slot found by name. That order matters because the results are read straight
 * after the call, with no message loop run in between. Texts, bounds and visibility are read back
 * through the page's access class, and the last test counts bright pixels in a rendered picture.
 */
#include "Orvanta/widgets/PackInfoViewer.h"

#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "Orvanta/widgets/PackInfoViewerTestAccess.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "SignalRecorder.h"
#include "StoreWidgetFixture.h"
#include "lookandfeel/JuceText.h"
#include "widgets/frame/buttons/Button.h"

#include <cmath>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

// The store's pack page built from inline GUI XML over a real store controller on the catalogue
// fixture, shown packs of every kind and painted under the test script's Xvfb.

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
using PagePeer = PackInfoViewerTestAccess;
using DeclarativeUI::SmartComponent;

namespace
{
// Adjacent raw literals are joined by the compiler before any + is applied, so each + has the
// runtime string t, or a sum that already holds it, on one side. The titles are the keys by which
// the page finds its children. The geometry is used by tests too: the name's box at 120, 10 with
// size 300 by 24 is the very band that ShotOfAPack scans for text pixels.
std::string ViewerElement()
{
    // Held as a std::string because two character pointers can't be added; with a plain pointer
    // here the sums below would not compile.
    const std::string t = StoreTests::kStoreText;
    return R"(<pack-info-viewer title="Pack Info Viewer" x="0" y="0" w="600" h="400">)"
           R"(<smartcomponent title="Pack Info Failure Message" x="0" y="0" w="10" h="10"/>)"
           R"(<smartcomponent title="Pack Info Name" x="120" y="10" w="300" h="24" )" +
           t + "/>" +
           R"(<smartcomponent title="Pack Info Baseline" x="120" y="40" w="300" h="20" )" + t +
           "/>" +
           R"(<smartcomponent title="Pack Info Description" x="10" y="200" w="580" h="40" )" + t +
           "/>" +
           R"(<smartcomponent title="Pack Info Description Short" x="10" y="250" w="580" h="20" )" +
           t + "/>" + R"(<smartcomponent title="Pack Info Price" x="120" y="70" w="80" h="20" )" +
           t + "/>" + R"(<smartcomponent title="Pack Info Count" x="210" y="70" w="120" h="20" )" +
           t + "/>" +
           R"(<button title="Pack Action Button" x="450" y="150" w="120" h="30" text="-" )"
           R"(bg-color="#FF304050" text-color="#FFFFFFFF"/>)"
           R"(<smartcomponent title="Pack Action Busy" x="450" y="150" w="30" h="30"/>)"
           R"(<smartcomponent title="Pack Info Icon" x="10" y="10" w="100" h="100">)"
           R"(<smartcomponent title="Pack Info Icon Placeholder" x="0" y="0" w="100" h="100" )"
           R"(text="N" hide="1"/></smartcomponent>)"
           R"(<smartcomponent title="Pack Info Instruments" x="120" y="100" w="300" h="20" )" +
           t + "/>" +
           R"(<smartfilledcomponent title="Pack Info Inst Icons" x="0" y="0" w="200" h="24" )"
           R"(elem-by-row="4" item-h="24" text-color="#FFC0C0C0" text-color-active="#FFFFFF00"/>)"
           R"(<statusbar title="Pack Status Bar" x="10" y="300" w="300" h="10"/>)"
           "</pack-info-viewer>";
}

// The 600 by 400 given to the base equals the w and h of the root element in ViewerElement, so a
// change of one calls for a change of the other.
class PackInfoViewerTest : public StoreTests::StoreWidgetTest
{
protected:
    PackInfoViewerTest()
        : StoreTests::StoreWidgetTest(600, 400)
    {
    }

    // The second argument has to equal the title of the root element, since the widget is looked
    // up by it after the markup is built.
    PackInfoViewer& Build()
    {
        return BuildWidget<PackInfoViewer>(ViewerElement(), "Pack Info Viewer");
    }

    static std::string TextOf(SmartComponent* component)
    {
        return component != nullptr ? component->GetText() : "<none>";
    }

    // The id 31 ties this record to other parts of the tests: the icon file "31.png" and the owned
    // set {31}. The free flag, icons folder and parents stay as StorePack leaves them, so a test
    // that needs them sets them on the returned copy.
    PresetPackInfo Pack(std::int32_t presets, const std::string& price)
    {
        PresetPackInfo pack = StoreTests::StorePack(31, "Strings Deluxe");
        pack.mPresetCount = presets;
        pack.mPrice = price;
        pack.mBaseline = "Lush sections";
        pack.mDescription = "A long description";
        return pack;
    }
};

TEST_F(PackInfoViewerTest, FindsItsChildrenAndTheStoreConstants)
{
    PackInfoViewer& viewer = Build();
    // A title in the markup that no longer matches shows up here as a null pointer. Other tests
    // dereference the button, the busy mark and the price without checking them first.
    EXPECT_NE(PagePeer(viewer).mFailureMessage, nullptr);
    EXPECT_NE(PagePeer(viewer).mName, nullptr);
    EXPECT_NE(PagePeer(viewer).mPrice, nullptr);
    EXPECT_NE(PagePeer(viewer).mCount, nullptr);
    EXPECT_NE(PagePeer(viewer).mActionButton, nullptr);
    EXPECT_NE(PagePeer(viewer).mBusy, nullptr);
    EXPECT_NE(PagePeer(viewer).mIcon, nullptr);
    EXPECT_NE(PagePeer(viewer).mInstrumentIcons, nullptr);
    EXPECT_NE(PagePeer(viewer).mStatusBar, nullptr);
    EXPECT_TRUE(viewer.HasProgressBar());
    EXPECT_EQ(PagePeer(viewer).mFonts.at("STORE_FONT"), "Inter-Regular.otf");
    EXPECT_EQ(PagePeer(viewer).mFonts.at("STORE_BOLD_FONT"), "Inter-Bold.otf");
    EXPECT_EQ(PagePeer(viewer).mColours.at("STORE_TEXT_COLOR").getARGB(), 0xFFC0C0C0u);
}

TEST_F(PackInfoViewerTest, MissingFontConstantIsTheBuildersError)
{
    // The markup is the same as in the other tests and only the false argument differs, so the
    // error has to come from the missing constants and not from an element.
    const std::string error = BuildError(ViewerElement(), false);
    EXPECT_NE(error.find("String constant is missing : STORE_FONT"), std::string::npos) << error;
}

TEST_F(PackInfoViewerTest, NoStoreControllerIsRefused)
{
    // Cleared after the fixture is set up and before the page is built. The constants are supplied
    // this time, so the build gets past the font error of the previous test and fails on the
    // controller.
    mManager.mBrowser = nullptr;
    const std::string error = BuildError(ViewerElement());
    EXPECT_NE(error.find("Can't use PackInfoViewer if there's no OrvantaController !"),
              std::string::npos)
        << error;
}

TEST_F(PackInfoViewerTest, PriceAndCount)
{
    PackInfoViewer& viewer = Build();

    struct Case
    {
        const char* mName;
        int mPresets;
        const char* mPrice;
        bool mFree;
        PageState mPageState;
        const char* mExpectedPrice;
        const char* mExpectedCount;
    };

    constexpr PageState kShown = PageState::PackChosenPage;
    // The bytes E2 80 A2 are the UTF-8 bullet, expected only where a price stands before the
    // count. The space after them also ends the hex escape; a digit placed there would be read as
    // part of it. "Sounds" starts at two, so 0 and 1 both take the singular.
    const std::vector<Case> cases = {
        {"one preset", 1, "$5", false, kShown, "$5", "\xE2\x80\xA2 1 Sound"},
        {"two with a price", 2, "$5", false, kShown, "$5", "\xE2\x80\xA2 2 Sounds"},
        {"two without a price", 2, "", false, kShown, "", "2 Sounds"},
        {"free, not owned", 3, "$5", true, kShown, "Free", "\xE2\x80\xA2 3 Sounds"},
        {"installed page", 2, "$5", false, PageState::InstalledPage, "", "2 Sounds"},
        {"no preset", 0, "$5", false, kShown, "$5", "\xE2\x80\xA2 0 Sound"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        PresetPackInfo pack = Pack(c.mPresets, c.mPrice);
        pack.mIsFree = c.mFree;
        // Set before SetPack because the price depends on it: the same pack with "$5" shows its
        // price on the chosen-pack page and none on the installed page.
        Peer(*mController).mPageState = c.mPageState;
        viewer.SetPack(pack);
        EXPECT_EQ(TextOf(PagePeer(viewer).mPrice), c.mExpectedPrice);
        EXPECT_EQ(TextOf(PagePeer(viewer).mCount), c.mExpectedCount);
        const TextDrawable& part = PagePeer(viewer).mPrice->GetTextPart();
        // The count follows the price's drawn width, rounded up, with a gap of 8. A price 17.3
        // pixels wide counts as 18, which puts the count 26 pixels right of the price's x. An
        // empty price has width 0, so the count then starts 8 pixels after that x.
        const int width = static_cast<int>(std::ceil(part.GetResolvedFont().getStringWidthFloat(
            JuceKestavoLib::ToJuceString(c.mExpectedPrice))));
        EXPECT_EQ(PagePeer(viewer).mCount->getX(), PagePeer(viewer).mPrice->getX() + width + 8);
    }
    // An owned current pack shows no price.
    mManager.mOwned = {31};
    // The same record showed "$5" in the loop's second case. Here its id is in the owned set and
    // it is also the controller's current pack, so the empty price comes from ownership.
    Peer(*mController).mCurrentPack = Pack(2, "$5");
    Peer(*mController).mPageState = PageState::PackChosenPage;
    viewer.SetPack(Pack(2, "$5"));
    EXPECT_EQ(TextOf(PagePeer(viewer).mPrice), "");
}

TEST_F(PackInfoViewerTest, ActionStates)
{
    PackInfoViewer& viewer = Build();
    Button& button = *PagePeer(viewer).mActionButton;

    struct Case
    {
        std::int32_t mState;
        const char* mLabel;
        bool mEnabled;
    };

    // From the third entry on, disabled and enabled states alternate, so the button has to be
    // enabled again each time: "Install" comes right after the disabled "Installed".
    const std::vector<Case> cases = {{0, "Add to cart", true}, {1, "Get", true},
                                     {3, "Installed", false},  {2, "Install", true},
                                     {8, "In cart", false},    {5, "In cart", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mState);
        // The busy mark is made visible before each call, so the check at the end of the loop
        // proves that SetActionState hid it and not that it was hidden already.
        PagePeer(viewer).mBusy->setVisible(true);
        viewer.SetActionState(static_cast<PackState>(c.mState));
        EXPECT_EQ(button.GetText(), c.mLabel);
        EXPECT_EQ(button.isEnabled(), c.mEnabled);
        EXPECT_TRUE(button.isVisible());
        EXPECT_FALSE(PagePeer(viewer).mBusy->isVisible());
    }
}

// The steps build on each other: the picture and placeholder left by one SetPack are the starting
// point of the next, so their order can't be changed freely.
TEST_F(PackInfoViewerTest, IconsAndParents)
{
    PackInfoViewer& viewer = Build();
    TestSupport::TempFolder icons;
    juce::Image red(juce::Image::ARGB, 8, 8, true);
    red.clear(red.getBounds(), juce::Colours::red);
    {
        juce::File file(icons.Path().string() + "/31.png");
        // The inner scope closes the stream before SetPack runs. JUCE buffers the output, so
        // without it the PNG might not be complete on disk when the page looks for it.
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(red, stream);
    }
    PresetPackInfo pack = Pack(2, "$5");
    pack.mIconsFolder = icons.Path().string();
    // No "101.png" or "102.png" is ever written, yet both paths are expected below: parents' icon
    // paths are listed whether or not the files exist.
    pack.mParents = {{101, "Violins"}, {102, "Cellos"}};
    SmartComponent* placeholder = PagePeer(viewer).mIconPlaceholder;
    ASSERT_NE(placeholder, nullptr);
    viewer.SetPack(pack);
    EXPECT_EQ(PagePeer(viewer).mIcon->GetImagePath("bg-image"), icons.Path().string() + "/31.png");
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(TextOf(PagePeer(viewer).mInstruments), "Violins, Cellos");
    EXPECT_EQ(PagePeer(viewer).mIconPaths,
              (std::vector<std::string>{icons.Path().string() + "/101.png",
                                        icons.Path().string() + "/102.png"}));

    // No icons folder: the image stays.
    PresetPackInfo noFolder = pack;
    noFolder.mIconsFolder.clear();
    viewer.SetPack(noFolder);
    EXPECT_EQ(PagePeer(viewer).mIcon->GetImagePath("bg-image"), icons.Path().string() + "/31.png");
    EXPECT_FALSE(placeholder->isVisible());

    // A folder with neither the pack's image nor "default.png": cleared.
    TestSupport::TempFolder empty;
    PresetPackInfo emptyFolder = pack;
    emptyFolder.mIconsFolder = empty.Path().string();
    viewer.SetPack(emptyFolder);
    EXPECT_FALSE(PagePeer(viewer).mIcon->HasImage("bg-image"));
    EXPECT_TRUE(placeholder->isVisible()) << "the placeholder takes the picture's place";
    // Without a folder the icon is left as it was, also when it was just cleared, so the
    // placeholder stays visible here while the same record kept the picture earlier.
    viewer.SetPack(noFolder);
    EXPECT_TRUE(placeholder->isVisible());
    // "default.png" of the folder stands for every pack without its own image.
    {
        juce::File file(empty.Path().string() + "/default.png");
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(red, stream);
    }
    // The same record and folder gave no picture a moment ago, so SetPack has to look at the disk
    // anew and not reuse the earlier answer.
    viewer.SetPack(emptyFolder);
    EXPECT_EQ(PagePeer(viewer).mIcon->GetImagePath("bg-image"),
              empty.Path().string() + "/default.png");
    EXPECT_FALSE(placeholder->isVisible());

    // Parents that are all special products: names, no icons.
    mManager.mSpecial = {101, 102};
    // This is the record from the first step, with its folder and parents, so the empty path list
    // can only come from the special ids.
    viewer.SetPack(pack);
    EXPECT_EQ(TextOf(PagePeer(viewer).mInstruments), "Violins, Cellos");
    EXPECT_TRUE(PagePeer(viewer).mIconPaths.empty());

    // 1,000 parents: laid out within bounds.
    PresetPackInfo many = pack;
    // Cleared so that no parent is special. The ids run from 1000 to 1999, and the check below
    // wants one path for each of them, with no upper limit cutting the list short.
    mManager.mSpecial.clear();
    many.mParents.clear();
    for (int i = 0; i < 1000; ++i)
        many.mParents.push_back({1000 + i, "P" + std::to_string(i)});
    many.mDescription = std::string(100000, 'd');
    viewer.SetPack(many);
    EXPECT_EQ(PagePeer(viewer).mIconPaths.size(), 1000u);
}

TEST_F(PackInfoViewerTest, InstrumentIconsSitAboveTheBusyIndicator)
{
    PackInfoViewer& viewer = Build();
    viewer.LayoutChildren();
    // The icons stand at 0, 0 in the markup, so matching the busy mark proves that the layout
    // moved them. If both keep their markup sizes, the expected y is 150 - 24 - 10 = 116.
    EXPECT_EQ(PagePeer(viewer).mInstrumentIcons->getX(), PagePeer(viewer).mBusy->getX());
    EXPECT_EQ(PagePeer(viewer).mInstrumentIcons->getY(),
              PagePeer(viewer).mBusy->getY() - PagePeer(viewer).mInstrumentIcons->getHeight() - 10);
}

TEST_F(PackInfoViewerTest, SlotsAndShowComponent)
{
    PackInfoViewer& viewer = Build();
    Peer(*mController).mCurrentPack = Pack(2, "$7");
    Peer(*mController).mPageState = PageState::PackChosenPage;
    // SetPack is not called in this test: the name and price have to come from the controller's
    // current pack.
    viewer.ShowComponent();
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(TextOf(PagePeer(viewer).mName), "Strings Deluxe");
    EXPECT_EQ(TextOf(PagePeer(viewer).mPrice), "$7");

    // Only the controller's copy changes here. The page shows the new name once the slot has run,
    // and mShownPack confirms that the stored record followed as well as the text.
    Peer(*mController).mCurrentPack.mName = "Other";
    TestSupport::SlotOf<void()>(viewer, "UpdatePackInfo")();
    EXPECT_EQ(TextOf(PagePeer(viewer).mName), "Other");
    EXPECT_EQ(PagePeer(viewer).mShownPack.mName, "Other");

    Peer(*mController).mPageState = OrvantaController::InstalledPage;
    // The pack stays the same and only the page state differs, so this slot has to work out the
    // price again. With the price gone the count also loses its bullet.
    TestSupport::SlotOf<void()>(viewer, "PackStateChanged")();
    EXPECT_EQ(TextOf(PagePeer(viewer).mPrice), "");
    EXPECT_EQ(TextOf(PagePeer(viewer).mCount), "2 Sounds");
}

TEST_F(PackInfoViewerTest, OnlyTheActionButtonActs)
{
    PackInfoViewer& viewer = Build();
    Peer(*mController).mCurrentPack = Pack(2, "$7");
    // One event, aimed at the button, serves for every call. Ignoring the other components
    // therefore has to rest on the component passed in and not on the mouse position.
    const juce::MouseEvent click = StoreTests::MouseAt(*PagePeer(viewer).mActionButton, 5.0f, 5.0f);
    // The casts give all four entries the type SmartComponent*, since a braced list in a range-for
    // needs a single element type.
    for (SmartComponent* other :
         {static_cast<SmartComponent*>(PagePeer(viewer).mName), PagePeer(viewer).mPrice,
          PagePeer(viewer).mBusy, static_cast<SmartComponent*>(&viewer)})
        viewer.onSmartComponentClicked(other, click);
    EXPECT_EQ(mManager.CountEvents("Add to cart from PackInfoViewer"), 0u);
    viewer.onSmartComponentClicked(PagePeer(viewer).mActionButton, click);
    EXPECT_EQ(mManager.CountEvents("Add to cart from PackInfoViewer"), 1u);
}

TEST_F(PackInfoViewerTest, ShotOfAPack)
{
    PackInfoViewer& viewer = Build();
    Peer(*mController).mPageState = PageState::PackChosenPage;
    viewer.SetPack(Pack(12, "$19"));
    viewer.SetActionState(PackState::ForSale);
    const juce::Image image = StoreTests::Snapshot(viewer, "pack-info-viewer.png");
    // Text pixels in the name's band.
    int lit = 0;
    // The loops cover the name's box, y 10 to 33 and x 120 to 419. Text in 0xFFC0C0C0 has a
    // brightness of about 0.75 and passes the 0.5 limit. The low bar of 20 pixels out of 7,200
    // shows that text was painted without tying the test to exact glyph shapes.
    for (int y = 10; y < 34; ++y)
        for (int x = 120; x < 420; ++x)
            lit += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT(lit, 20);
}
} // namespace
