/*
 * Checks the store's pack list widget: which packs become rows, how a row's texts, colours and
 * child buttons follow the store's record, and what clicks on those buttons do to the cart and to
 * downloads. The fixture sells a fixed set of packs; Build makes the filter, attaches it to one of
 * the controller's pack lists and fills it, and small helpers then reach into a row by pack name,
 * drawable name or child-name suffix. Tests that write state straight into the controller refresh
 * the row themselves, while changes made through the store's calls arrive through the attached
 * list. Store actions can refill that list, so rows are looked up by name again where that
 * matters.
 */
#include "Orvanta/widgets/PurchasablePacksFilter.h"

#include "CException.h"
#include "Orvanta/PackImagePath.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "Orvanta/widgets/PurchasablePacksFilterTestAccess.h"
#include "PresetsRootBuilder.h"
#include "SignalRecorder.h"
#include "StoreWidgetFixture.h"
#include "graphics/DrawableImage.h"
#include "graphics/DrawableLine.h"
#include "widgets/basic/Spinner.h"
#include "widgets/frame/CircularStatusBar.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

// Drawables declared on the filter are placed in fractions of the filter's own size and then
// laid over every item: the filter is six items high, so their design y and h are six times
// the item's.
//
// The store's pack list built from inline GUI XML (six templates, eleven item drawables) over a
// real store controller on the catalogue fixture, attached to the store's pack lists as the store
// component attaches it, and painted under the test script's Xvfb.

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using FilterPeer = PurchasablePacksFilterTestAccess;
using Peer = OrvantaControllerTestAccess;
using DeclarativeUI::SmartComponent;
namespace fs = std::filesystem;

namespace
{
using StoreTests::Click;
using StoreTests::MouseAt;
using StoreTests::Snapshot;

// These repeat colours written as text in the markup: the filter's text-color, the colours of
// "Sound Bank Price 1" and "Sound Bank Baseline", and the notification-color that BuildFull
// passes. Each pair has to be changed together. All four differ, so a text painted in another's
// colour is noticed.
constexpr std::uint32_t kOwnText = 0xFFC0C0C0u;
constexpr std::uint32_t kPriceText = 0xFF40C040u;
constexpr std::uint32_t kBaselineText = 0xFF8080FFu;
constexpr std::uint32_t kNotification = 0xFFFF2020u;

// For example, the name's y of 12 and h of 108 are fractions of 360 and come out as 2 and 18 in a
// 60-high item, and the strike line's y of 66 becomes 11. Widths need no such factor, as an item
// is as wide as the filter. Both prices share one rectangle, which is why the current price needs
// padding to clear the regular one. "Sound Bank Play" starts with alpha 0 and shows on hover only.
constexpr const char* kDrawables = R"(
    <graphics>
      <drawable title="Sound Bank Name" x="70" y="12" w="200" h="108" text-font="Inter-Regular.otf"
        text-fontsize="14" text-color="#FFFFFFFF" text-justify="l"/>
      <drawable title="Sound Bank Baseline" x="70" y="240" w="200" h="96"
        text-font="Inter-Regular.otf" text-fontsize="11" text-color="#FF8080FF" text-justify="l"/>
      <drawable title="Sound Bank Price 1" x="300" y="12" w="120" h="108"
        text-font="Inter-Regular.otf" text-fontsize="14" text-color="#FF40C040" text-justify="l"/>
      <drawable title="Sound Bank Price 2" x="300" y="12" w="120" h="108"
        text-font="Inter-Regular.otf" text-fontsize="14" text-color="#FFFFFFFF" text-justify="l"/>
      <line title="Sound Bank Price Strikethrough" x1="300" y1="66" x2="310" y2="66"
        line-thickness="2"/>
      <drawable title="Sound Bank Price Delimiter" x="300" y="132" w="20" h="96" text=" | "
        text-font="Inter-Regular.otf" text-fontsize="11" text-justify="l"/>
      <drawable title="Sound Bank Count" x="320" y="132" w="100" h="96"
        text-font="Inter-Regular.otf" text-fontsize="11" text-justify="l"/>
      <drawable-image title="Sound Bank Icon" x="4" y="24" w="52" h="312"/>
      <drawable title="Sound Bank Icon Placeholder" x="4" y="24" w="52" h="312" text="P"
        text-font="Inter-Regular.otf" text-fontsize="30" text-color="#FF00FFFF"/>
      <drawable title="Sound Bank New Icon" x="280" y="12" w="14" h="84" text="N"
        text-font="Inter-Regular.otf" text-fontsize="12"/>
      <drawable title="Sound Bank Play" x="230" y="132" w="30" h="96" text="Play" border="1"
        border-thickness="1" text-font="Inter-Regular.otf" text-fontsize="11"
        text-color="#00FFFFFF" border-color="#00FFFFFF"/>
    </graphics>)";

// Each title is the filter's own title "L" followed by a fixed suffix, so renaming the filter
// means renaming these too. Unlike the drawables, the templates use plain item coordinates, and
// the action clone is expected at exactly 440, 30 with size 80 by 22. The status bar's width of
// 40.5 ends between two pixels: at scale 1 the enclosing rectangle runs from 390 to 431.
constexpr const char* kTemplates = R"(
    <button title="L Action Template" x="440" y="30" w="80" h="22" text="-" text-active="On"
      bg-color="#FF304050" text-color="#FFFFFFFF"/>
    <spinner title="L Busy Template" x="440" y="30" w="22" h="22" period="0.5" text="*"/>
    <button title="L Delete Template" x="575" y="4" w="20" h="20" text="x"
      bg-color="#FF802020"/>
    <button title="L Download Template" x="530" y="30" w="40" h="22" toggle="1" text="DL"
      bg-color="#FF205080"/>
    <smartcomponent title="L Downloaded Template" x="540" y="30" w="20" h="20"
      bg-color="#FF00FF00"/>
    <circularstatusbar title="L Status Bar Template" x="390" y="16" w="40.5" h="40" radius="16"
      thickness="4" fg-color="#FFFFFF00"/>)";

// The attributes are placed inside the opening tag and the children after it; both may be empty,
// which gives a filter without drawables or templates. The item height of 60 is a sixth of the
// filter's 360, the ratio that the drawables' design numbers rely on.
std::string FilterElement(const std::string& extraAttributes, const std::string& children)
{
    return R"(<purchasablepacksfilter title="L" x="0" y="0" w="600" h="360" elem-by-row="1"
                 item-h="60" text-color="#FFC0C0C0" text-color-active="#FFFFFF00" )" +
           extraAttributes + ">" + children + "</purchasablepacksfilter>";
}

// The price is the current one and basePrice the regular one. Different values, such as "$5" and
// "$10", make a discounted pack whose regular price is struck through.
PresetPackInfo Priced(std::int32_t id, const std::string& name, const std::string& price,
                      const std::string& basePrice)
{
    PresetPackInfo pack = StoreTests::StorePack(id, name);
    pack.mPrice = price;
    pack.mBasePrice = basePrice;
    return pack;
}

/** The folders of the test's icons and fixture packs, made before the store controller and
    removed after it. */
struct FilterFolders
{
    TestSupport::TempFolder mIcons;
    TestSupport::TempFolder mFixtures;
};

// Base classes are constructed from left to right and destroyed in reverse, so FilterFolders has
// to stay first. With the two swapped, the folders would be deleted while the store controller
// still exists.
class PurchasablePacksFilterTest : protected FilterFolders, public StoreTests::StoreWidgetTest
{
protected:
    PurchasablePacksFilterTest()
        : StoreTests::StoreWidgetTest(600, 360)
    {
        OrvantaController& store = *mController;
        // Download progress and completion are passed on to the controller here. The install test
        // depends on it: it waits for IsPackInstalled, which can only turn true once the
        // controller learns that the download has ended.
        mManager.mDownload.SetReceiver(
            store.mAlive, [&store](std::int32_t id, float f) { store.SetDownloadProgress(id, f); },
            [&store](std::int32_t id, bool ok, const std::string& component)
            { store.OnDownloadFinished(id, ok, component); });
        // This pack has a regular price but is free at present, so it shows "Free" beside a struck
        // "$12". "Beta", built with true as its third argument, shows a plain "Free" in the second
        // price field instead.
        PresetPackInfo freeNow = Priced(14, "Free Today", "$8", "$12");
        freeNow.mIsCurrentlyFree = true;
        // The only pack here with a baseline and an icons folder, so the image tests can set it
        // against "Alpha", which has neither. Its two equal prices mean that there is no discount.
        PresetPackInfo fresh = Priced(15, "Fresh", "$9", "$9");
        fresh.mIsNew = true;
        fresh.mPresetCount = 1;
        fresh.mBaseline = "Bowed and breathy";
        fresh.mIconsFolder = mIcons.Path().string();
        // The ids are passed in rising order while the rows are expected in falling order, so the
        // sorting is really exercised. "Bob's Pack" brings an apostrophe into the names for the
        // filtering test.
        SellPacks({StoreTests::StorePack(10, "Alpha"), StoreTests::StorePack(11, "Beta", true),
                   Priced(12, "Discounted", "$5", "$10"), StoreTests::StorePack(13, "Bob's Pack"),
                   freeNow, fresh, StoreTests::StorePack(20, "Owned One")});
        mManager.mOwned = {20};
    }

    /** The filter built, attached to a pack list as the store component does and filled with
        every pack, highest product id first. */
    PurchasablePacksFilter& Build(const std::string& element,
                                  PurchasablePacksController* list = nullptr)
    {
        // The title "L" has to match the one in FilterElement. Without an explicit list the filter
        // goes on the controller's list of all packs.
        PurchasablePacksFilter& filter = BuildWidget<PurchasablePacksFilter>(element, "L");
        if (list == nullptr)
            list = &Peer(*mController).mAllPacks;
        // The list is attached before FilterBanks runs, since that call fills the rows from it. An
        // empty text lets every pack through.
        filter.SetFilterController(list);
        // Being registered with the list is what lets a later SetPackState on the controller show
        // up in a row without any refresh by the test.
        list->AddFilledComponent(&filter);
        filter.FilterBanks("");
        return filter;
    }

    // The notification colour is given only here. Tests that call Build with their own markup do
    // without it.
    PurchasablePacksFilter& BuildFull(PurchasablePacksController* list = nullptr)
    {
        return Build(FilterElement(R"(notification-color="#FFFF2020")",
                                   std::string(kDrawables) + kTemplates),
                     list);
    }

    static EditableButton& Item(PurchasablePacksFilter& filter, const std::string& name)
    {
        // FindItem gives a negative index for an unknown name. The failure is recorded and row 0
        // is returned, so the test can go on without a negative index; later failures in the same
        // test may then concern the wrong row. The filter needs at least one row.
        const std::int32_t index = filter.FindItem(name);
        EXPECT_GE(index, 0) << name;
        return *filter.GetItem(std::max(0, index));
    }

    // Returns the first front drawable with that name, or null. The item keeps ownership, so the
    // pointer is good only as long as the item keeps its drawables.
    static IDrawable* Drawable(SmartComponent& item, const std::string& name)
    {
        for (const auto& drawable : item.GetFrontDrawables())
            if (drawable->GetName() == name)
                return drawable.get();
        return nullptr;
    }

    // Null means either that the name is absent or that the drawable is of another kind. The
    // strike line is therefore fetched through Drawable and cast to its own type.
    static ADrawable* Text(SmartComponent& item, const std::string& name)
    {
        return dynamic_cast<ADrawable*>(Drawable(item, name));
    }

    static std::string TextOf(SmartComponent& item, const std::string& name)
    {
        ADrawable* drawable = Text(item, name);
        return drawable != nullptr ? drawable->GetText() : "<none>";
    }

    // A clone is named after its item plus a suffix with a leading space, such as " action". Null
    // is returned for a missing child and also for one that is not a T, so the checks on a wrong
    // template type can use it as well.
    template <class T> static T* Clone(SmartComponent& item, const std::string& suffix)
    {
        return dynamic_cast<T*>(item.FindChildByName(item.getName().toStdString() + suffix, false));
    }
};

TEST_F(PurchasablePacksFilterTest, WithoutAStoreControllerTheWidgetIsNotBuilt)
{
    mManager.mBrowser = nullptr;
    // The inner handler checks the message and throws again, so the outer macro still sees the
    // exception. If nothing is thrown the handler never runs, and EXPECT_THROW reports the
    // failure.
    EXPECT_THROW(
        {
            try
            {
                BuildGui(FilterElement("", ""));
            }
            catch (const CException& error)
            {
                EXPECT_NE(std::string(error.what())
                              .find("Can't use PurchasablePacksFilter if there's no "
                                    "OrvantaController !"),
                          std::string::npos)
                    << error.what();
                throw;
            }
        },
        CException);
    // A refused build must not leave a half-made widget behind in the tree.
    EXPECT_EQ(Find("L"), nullptr);
}

TEST_F(PurchasablePacksFilterTest, TheTemplatesAreHiddenAndTheItemsAreTheQuerysPacks)
{
    PurchasablePacksFilter& filter = BuildFull();
    EXPECT_EQ(FilterPeer::GetNotificationColour(filter), juce::Colour(kNotification));
    EXPECT_EQ(FilterPeer::GetPriceColour(filter), juce::Colour(kPriceText));
    EXPECT_EQ(FilterPeer::GetBaselineColour(filter), juce::Colour(kBaselineText));
    const std::vector<SmartComponent*> templates = {
        FilterPeer::GetActionTemplate(filter),     FilterPeer::GetBusyTemplate(filter),
        FilterPeer::GetRemoveTemplate(filter),     FilterPeer::GetDownloadTemplate(filter),
        FilterPeer::GetDownloadedTemplate(filter), FilterPeer::GetProgressTemplate(filter)};
    for (SmartComponent* found : templates)
    {
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(found->isVisible()) << found->getName();
        // Templates keep their designed size when the filter is resized.
        EXPECT_EQ(found->GetResizeMode(), SmartComponent::kResizeFixed) << found->getName();
    }
    EXPECT_EQ(FilterPeer::GetRemoveTemplateParentWidth(filter), 600);
    // The order follows the product ids from 20 down to 10 and not the names.
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < filter.GetShownCount(); ++i)
        names.push_back(filter.GetItem(i)->GetText());
    EXPECT_EQ(names, (std::vector<std::string>{"Owned One", "Fresh", "Free Today", "Bob's Pack",
                                               "Discounted", "Beta", "Alpha"}));

    // The clones, named by the item, with the template's bounds (the smallest enclosing
    // rectangle at render scale 1) and look.
    EditableButton& alpha = Item(filter, "Alpha");
    auto* action = Clone<PurchasablePacksFilter::IndexedButton>(alpha, " action");
    ASSERT_NE(action, nullptr);
    // The kind tells the filter which button of a row was clicked: 0 is action, 1 is delete and 2
    // is download.
    EXPECT_EQ(action->kind, 0);
    // The button carries its row's index, so a click can be traced back to a pack. The cast
    // matches the unsigned type of the field.
    EXPECT_EQ(action->index, static_cast<std::uint64_t>(filter.FindItem("Alpha")));
    EXPECT_FALSE(action->IsToggle());
    EXPECT_EQ(action->getBounds(), juce::Rectangle<int>(440, 30, 80, 22));
    EXPECT_EQ(action->GetActiveText(), "On");
    EXPECT_EQ(action->GetBackground().GetColour(), juce::Colour(0xFF304050u));
    auto* remove = Clone<PurchasablePacksFilter::IndexedButton>(alpha, " delete");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->kind, 1);
    EXPECT_TRUE(remove->isVisible());
    auto* download = Clone<PurchasablePacksFilter::IndexedButton>(alpha, " download");
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->kind, 2);
    EXPECT_TRUE(download->IsToggle());
    auto* busy = Clone<Spinner>(alpha, " busy");
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->isVisible());
    // Compared with the template's step and not with the markup's period of 0.5, because it is the
    // template's working value that the clone has to take over.
    EXPECT_NEAR(busy->GetStep(), FilterPeer::GetBusyTemplate(filter)->GetStep(), 1e-5f);
    auto* bar = Clone<CircularStatusBar>(alpha, " progress");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->GetRadius(), FilterPeer::GetProgressTemplate(filter)->GetRadius());
    EXPECT_EQ(bar->GetThickness(), FilterPeer::GetProgressTemplate(filter)->GetThickness());
    EXPECT_EQ(bar->getWidth(), FilterPeer::GetProgressTemplate(filter)->getWidth());
    EXPECT_NE(Clone<SmartComponent>(alpha, " downloaded"), nullptr);

    // Another layout pass makes no more children.
    const int children = alpha.getNumChildComponents();
    filter.LayoutChildren();
    filter.LayoutChildren();
    EXPECT_EQ(alpha.getNumChildComponents(), children);
    Snapshot(filter, "purchasable_packs.png");
}

TEST_F(PurchasablePacksFilterTest, PricesFollowTheRecord)
{
    PurchasablePacksFilter& filter = BuildFull();

    struct Case
    {
        const char* mPack;
        const char* mPrice1;
        const char* mPrice2;
        bool mStruck;
    };

    // The first text is the current price and the second the regular one. A pack without a
    // discount uses the second field alone, and an owned pack shows neither.
    const Case cases[] = {
        {"Alpha", "", "$10", false},         {"Discounted", "$5", "$10", true},
        {"Free Today", "Free", "$12", true}, {"Beta", "", "Free", false},
        {"Owned One", "", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mPack);
        EditableButton& item = Item(filter, c.mPack);
        ADrawable* price1 = Text(item, "Sound Bank Price 1");
        ADrawable* price2 = Text(item, "Sound Bank Price 2");
        ASSERT_NE(price1, nullptr);
        ASSERT_NE(price2, nullptr);
        // This text may start with padding spaces. The check below strips them, and for an empty
        // or blank text it starts at size() because substr at npos would throw.
        const std::string shown1 = price1->GetText();
        // The current price comes after the padding, never trimmed away.
        EXPECT_EQ(shown1.substr(shown1.find_first_not_of(' ') == std::string::npos
                                    ? shown1.size()
                                    : shown1.find_first_not_of(' ')),
                  c.mPrice1);
        EXPECT_EQ(price2->GetText(), c.mPrice2);
        auto* line = dynamic_cast<DrawableLine*>(Drawable(item, "Sound Bank Price Strikethrough"));
        ASSERT_NE(line, nullptr);
        // The line exists in every row. Where nothing is struck it takes the rest colour instead
        // of being removed, so a later refresh can bring it back.
        EXPECT_EQ(line->GetColour(), c.mStruck ? juce::Colour(kPriceText)
                                               : juce::Colour(PurchasablePacksFilter::kRestColour));
        if (c.mStruck)
        {
            EXPECT_EQ(price2->GetTextPart().GetColour(), juce::Colour(kPriceText));
            // W: the regular price's width rounded up; S: one space's. Spaces until their sum
            // exceeds W + S.
            // The widths are those of the drawable's own font, at its size.
            EXPECT_NEAR(PurchasablePacksFilter::TextWidth(*price2, c.mPrice2),
                        price2->GetTextPart().GetFont().getStringWidthFloat(c.mPrice2), 1e-3f);
            EXPECT_NEAR(price2->GetTextPart().GetFont().getHeight(), 14.0f, 1e-3f);
            // With example widths of 25 for the regular price and 4 for a space, the sum to exceed
            // is 29. Eight spaces give 32 and are enough; seven give 28 and are not. The two
            // comparisons below pin down exactly that smallest number.
            const float w = std::ceil(PurchasablePacksFilter::TextWidth(*price2, c.mPrice2));
            const float s = std::ceil(PurchasablePacksFilter::TextWidth(*price1, " "));
            // With a space of width 0, no number of spaces would ever exceed the sum. That case is
            // tested separately with the other bad input.
            ASSERT_GT(s, 0.0f);
            const auto spaces = static_cast<float>(shown1.find_first_not_of(' '));
            EXPECT_GT(spaces * s, w + s);
            EXPECT_LE((spaces - 1.0f) * s, w + s);
            const DrawableLine::Points points = line->GetLinePoints();
            // Line points are stored as fractions of the item, so x is scaled by 600 and y by 60.
            // The start stays at the designed 300, while the designed end of 310 gives way to the
            // regular price's width. The expected y is the middle of the price's box: 2 + 18 / 2 =
            // 11.
            const float x1 = points[0] * 600.0f;
            EXPECT_NEAR(x1, 300.0f, 0.01f);
            EXPECT_NEAR(points[2] * 600.0f - x1, w, 0.01f);
            EXPECT_NEAR(points[1] * 60.0f, price2->GetRelativeBounds().getCentreY(), 0.01f);
        }
        else
            EXPECT_EQ(price2->GetTextPart().GetColour(), juce::Colour(kOwnText));
        ADrawable* delimiter = Text(item, "Sound Bank Price Delimiter");
        ADrawable* count = Text(item, "Sound Bank Count");
        ASSERT_NE(delimiter, nullptr);
        ASSERT_NE(count, nullptr);
        // The delimiter and the count follow the shown price from where it starts.
        const float expectedX =
            !shown1.empty() ? price1->GetRelativeBounds().getX() +
                                  PurchasablePacksFilter::TextWidth(*price1, shown1)
            : *c.mPrice2 != 0 ? price2->GetRelativeBounds().getX() +
                                    PurchasablePacksFilter::TextWidth(*price2, c.mPrice2)
                              : price1->GetRelativeBounds().getX();
        // There are three cases. A current price counts with its padding, so the delimiter lands
        // after both prices. A regular price alone is measured by itself. With neither, the
        // delimiter is empty and the count moves to the left edge of the price field.
        EXPECT_NEAR(delimiter->GetRelativeBounds().getX(), expectedX, 0.01f);
        EXPECT_EQ(delimiter->GetText(), shown1.empty() && *c.mPrice2 == 0 ? "" : " | ");
        EXPECT_NEAR(count->GetRelativeBounds().getX(),
                    expectedX + PurchasablePacksFilter::TextWidth(*delimiter, delimiter->GetText()),
                    0.01f);
    }

    // The snapshot: the strike line's pixels across "$10" of the discounted pack in the price
    // colour.
    const juce::Image picture = Snapshot(filter, "purchasable_packs_prices.png");
    EditableButton& discounted = Item(filter, "Discounted");
    // The point lies 2 pixels into the line, which starts at x 300, and on its scaled y of 11.
    // Green has to be exactly that of the price colour, and the limit on red rules out the white
    // text next to it.
    const juce::Colour pixel = picture.getPixelAt(discounted.getX() + 302, discounted.getY() + 11);
    EXPECT_EQ(pixel.getGreen(), 0xC0) << pixel.toDisplayString(true);
    EXPECT_LT(pixel.getRed(), 0x60) << pixel.toDisplayString(true);

    // A discounted pack without a strike line shows only the current price, unpadded.
    mRoot.DeleteAllSmartChildren();
    // The first filter went with the root's children, so from here on only the newly built one may
    // be used.
    std::string drawables = kDrawables;
    const size_t line = drawables.find("<line");
    // Cuts from "<line" through the next "/>"; the 2 adds the length of that closing mark to the
    // erased range.
    drawables.erase(line, drawables.find("/>", line) + 2 - line);
    PurchasablePacksFilter& plain = Build(FilterElement("", drawables + kTemplates));
    EXPECT_EQ(TextOf(Item(plain, "Discounted"), "Sound Bank Price 1"), "$5");
    EXPECT_EQ(TextOf(Item(plain, "Discounted"), "Sound Bank Price 2"), "");

    // The free-packs list shows no price for a free pack.
    plain.SetShowFreeLabel(false);
    // Changing the setting alone is not relied on to redraw a row, so the row is refreshed before
    // its text is read.
    plain.RefreshItem(plain.FindItem("Beta"));
    EXPECT_EQ(TextOf(Item(plain, "Beta"), "Sound Bank Price 2"), "");
}

TEST_F(PurchasablePacksFilterTest, TheActionButtonShowsThePackState)
{
    PurchasablePacksFilter& filter = BuildFull();

    struct Case
    {
        std::int32_t mState;
        const char* mLabel; // null: hidden
        bool mEnabled;
        bool mBusy;
    };

    // States 2 and 5 share the label "Owned". State 4 replaces the button with the spinner, and 7
    // and 9 show neither. As 5 follows 4 and 8 follows 7, the button also has to come back after
    // being hidden.
    const Case cases[] = {
        {0, "Add to Cart", true, false}, {1, "Get", true, false},    {2, "Owned", false, false},
        {3, "Installed", false, false},  {4, nullptr, false, true},  {5, "Owned", false, false},
        {6, "Syncing...", false, false}, {7, nullptr, false, false}, {8, "In Cart", false, false},
        {9, nullptr, false, false},
    };
    const std::int32_t index = filter.FindItem("Alpha");
    EditableButton& item = *filter.GetItem(index);
    auto* action = Clone<Button>(item, " action");
    auto* busy = Clone<Spinner>(item, " busy");
    ASSERT_NE(action, nullptr);
    ASSERT_NE(busy, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mState);
        filter.SetItemState(index, c.mState, "Alpha", true);
        EXPECT_EQ(action->isVisible(), c.mLabel != nullptr);
        // Label and enabled state are compared only for a visible button; for a hidden one they
        // have no effect on what is shown.
        if (c.mLabel != nullptr)
        {
            EXPECT_EQ(action->GetText(), c.mLabel);
            EXPECT_EQ(action->isEnabled(), c.mEnabled);
        }
        EXPECT_EQ(busy->isVisible(), c.mBusy);
    }
    filter.SetItemState(index, 8, "Alpha", false);
    Snapshot(filter, "purchasable_packs_in_cart.png");

    // The record's state 3 without a downloaded or installed copy is shown as syncing.
    Peer(*mController).mPacksCatalogue.SetPackShortInfoState("Alpha", 3);
    // SetItemState with 3 gave "Installed" above because the state was passed in directly.
    // RefreshItem works from the store's record, and there a 3 without a copy on disk ends as
    // "Syncing...".
    filter.RefreshItem(index);
    EXPECT_EQ(action->GetText(), "Syncing...");
    EXPECT_FALSE(action->isEnabled());
    Peer(*mController).mPacksCatalogue.SetPackShortInfoState("Alpha", 2);
    filter.RefreshItem(index);
    EXPECT_EQ(action->GetText(), "Owned");

    // The store's state changes reach the item through its pack lists.
    mController->SetPackState(10, PackState::InCartPack);
    // Id 10 is "Alpha". No refresh is called here, so the new label has to come from the store's
    // own notification, and it is read through the same button as before.
    EXPECT_EQ(action->GetText(), "In Cart");
}

TEST_F(PurchasablePacksFilterTest, TheDownloadButtonAndMarkFollowTheDownloadState)
{
    PurchasablePacksFilter& filter = BuildFull();

    struct Case
    {
        const char* mName;
        const char* mPack;
        bool mPending;
        bool mButton;
        bool mToggled;
        bool mEnabled;
        bool mMark;
    };

    // A pending download shows the button pressed and disabled, which blocks a second start. An
    // owned pack offers it, and a pack that is neither gets no button. The mark stays hidden in
    // all three; the install test covers the case where it appears.
    const Case cases[] = {
        {"pending download", "Alpha", true, true, true, false, false},
        {"owned", "Owned One", false, true, false, true, false},
        {"neither", "Bob's Pack", false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::int32_t id = mController->GetPackProductId(c.mPack);
        if (c.mPending)
            Peer(*mController).mDownloadPending[id] = true;
        const std::int32_t index = filter.FindItem(c.mPack);
        // The pending flag was written straight into the controller, which tells no one about it,
        // so the row has to be updated by hand.
        filter.UpdateDownloadState(index);
        EditableButton& item = *filter.GetItem(index);
        auto* download = Clone<Button>(item, " download");
        auto* mark = Clone<SmartComponent>(item, " downloaded");
        ASSERT_NE(download, nullptr);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(download->isVisible(), c.mButton);
        if (c.mButton)
        {
            EXPECT_EQ(download->GetToggleState(), c.mToggled);
            EXPECT_EQ(download->isEnabled(), c.mEnabled);
        }
        EXPECT_EQ(mark->isVisible(), c.mMark);
        // The filter keeps product ids by pack name, and after the update its entry has to agree
        // with the controller's.
        EXPECT_EQ(FilterPeer::GetProductIds(filter).at(c.mPack), id);
        // Removes the flag so that it can't leak into the next case. Erasing an id that was never
        // pending changes nothing.
        Peer(*mController).mDownloadPending.erase(id);
    }

    // A list without a store controller hides both.
    const std::int32_t owned = filter.FindItem("Owned One");
    PurchasablePacksController& list = Peer(*mController).mAllPacks;
    OrvantaController* store = list.mStoreController;
    // The list belongs to the controller, so the pointer is taken away for a single call and put
    // back before anything is checked. The same row showed its button in the loop's second case,
    // so hiding it now comes from the missing store.
    list.mStoreController = nullptr;
    filter.UpdateDownloadState(owned);
    list.mStoreController = store;
    EXPECT_FALSE(Clone<Button>(*filter.GetItem(owned), " download")->isVisible());
    EXPECT_FALSE(Clone<SmartComponent>(*filter.GetItem(owned), " downloaded")->isVisible());
}

TEST_F(PurchasablePacksFilterTest, ClicksOnTheItemButtonsCallTheStore)
{
    PurchasablePacksFilter& filter = BuildFull();
    const std::int32_t index = filter.FindItem("Alpha");
    ASSERT_GE(index, 0);
    EditableButton& item = *filter.GetItem(index);
    auto* action = Clone<Button>(item, " action");
    ASSERT_NE(action, nullptr);
    // Confirms the starting state; if the pack were already in the cart, the checks after the
    // click would prove nothing.
    ASSERT_EQ(action->GetText(), "Add to Cart");
    // After this click neither item nor action is read again, since the refill may have given the
    // rows to other packs.
    Click(*action);
    EXPECT_EQ(mController->GetPresetPackShortInfo("Alpha").mInCart, true);
    // The store refilled its lists: the pack's item is found again by name.
    auto* after = Clone<Button>(Item(filter, "Alpha"), " action");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetText(), "In Cart");
    EXPECT_FALSE(after->isEnabled());

    // A button whose index is past the items does nothing more than the base.
    mController->RemoveFromCart(10);
    // The cart has to be empty again, or a click that was wrongly handled would leave no trace in
    // the last check.
    ASSERT_FALSE(mController->GetPresetPackShortInfo("Alpha").mInCart);
    // Kind 0 is the action button, the kind that adds to the cart. The filter has seven rows, so
    // index 999 belongs to none and must be turned away before it is used.
    PurchasablePacksFilter::IndexedButton stray("stray", 999, 0, false);
    filter.onSmartComponentClicked(&stray, MouseAt(stray, 1.0f, 1.0f));
    EXPECT_FALSE(mController->GetPresetPackShortInfo("Alpha").mInCart);
}

TEST_F(PurchasablePacksFilterTest, TheRemoveButtonRemovesFromTheCartInTheCartList)
{
    // This filter is attached to the cart's list instead of the list of all packs, which is the
    // one difference that gives the delete button its effect.
    PurchasablePacksFilter& filter = BuildFull(&Peer(*mController).mCartPacks);
    mController->HandlePackFilterAction("Alpha");
    ASSERT_TRUE(mController->GetPresetPackShortInfo("Alpha").mInCart);
    // The pack entered the cart after the filter was built, so the rows are filled again. With the
    // text "Alpha" the pack is then expected in row 0.
    filter.FilterBanks("Alpha");
    ASSERT_EQ(filter.FindItem("Alpha"), 0);
    auto* remove = Clone<Button>(*filter.GetItem(0), " delete");
    ASSERT_NE(remove, nullptr);
    Click(*remove);
    EXPECT_FALSE(mController->GetPresetPackShortInfo("Alpha").mInCart);
}

TEST_F(PurchasablePacksFilterTest, TheRemoveButtonDoesNothingOutsideTheCartList)
{
    PurchasablePacksFilter& filter = BuildFull();
    const std::int32_t index = filter.FindItem("Alpha");
    // Puts the pack in the cart through its own button first, so that a removal could be seen at
    // all.
    Click(*Clone<Button>(*filter.GetItem(index), " action"));
    ASSERT_TRUE(mController->GetPresetPackShortInfo("Alpha").mInCart);
    // The row is looked up again because the click before it changed the store. The delete clone
    // exists in this list too and takes the click, but the cart stays as it was.
    Click(*Clone<Button>(*filter.GetItem(filter.FindItem("Alpha")), " delete"));
    EXPECT_TRUE(mController->GetPresetPackShortInfo("Alpha").mInCart);
}

TEST_F(PurchasablePacksFilterTest, TheDownloadButtonInstallsThePack)
{
    PurchasablePacksFilter& filter = BuildFull();
    const std::int32_t index = filter.FindItem("Owned One");
    auto* download = Clone<Button>(*filter.GetItem(index), " download");
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(download->isVisible());
    Click(*download);
    // operator[] adds a false entry when the id is missing, so a download that didn't start fails
    // this check instead of throwing.
    EXPECT_TRUE(Peer(*mController).mDownloadPending[20]) << "the owned pack's download started";
    // The test runs no message loop, so the download is still pending here, and the button has to
    // show it as pressed and disabled.
    filter.UpdateDownloadState(index);
    EXPECT_TRUE(download->GetToggleState());
    EXPECT_FALSE(download->isEnabled());
}

TEST_F(PurchasablePacksFilterTest, AnInstalledPackShowsTheDownloadedMark)
{
    // The owned pack as the content service delivers it: two presets and the pack file.
    const std::string name = "Owned One";
    const fs::path folder = mFixtures.Path() / name;
    TestSupport::PresetsRootBuilder presets(folder / "Presets");
    for (const char* preset : {"Warm Strings", "Cold Strings"})
    {
        PresetData data = TestSupport::PresetsRootBuilder::MakePreset(preset, name, true);
        // Links the preset to product 20, the id under which "Owned One" is sold and under which
        // the folder is registered below.
        data.id.productIds = {20};
        presets.Write(std::string("Veltrane V2/Factory/") + name + "/" + preset, data);
    }
    presets.WriteText(name + ".json", R"({"is_preview":false,"version":"1"})");
    // Has to be registered before the click, because the click is what starts the download that
    // delivers this folder.
    mManager.mDownload.SetFixture(20, folder);

    PurchasablePacksFilter& filter = BuildFull();
    auto* download = Clone<Button>(Item(filter, name), " download");
    ASSERT_NE(download, nullptr);
    Click(*download);
    // There are two waits: first for the one download to end, then for the controller to count the
    // pack as installed. The second needs the message loop to run and gives up after 30 seconds.
    ASSERT_TRUE(mManager.mDownload.RunUntilEnds(1));
    ASSERT_TRUE(StoreTests::FakePackDownload::RunMessageLoopUntil(
        [&] { return mController->IsPackInstalled(name); }, std::chrono::milliseconds(30000)));
    // Taken only after the install, as the store's refill may have changed which row belongs to
    // the pack. The button pointer from before the click is not used any more.
    EditableButton& item = Item(filter, name);
    filter.UpdateDownloadState(filter.FindItem(name));
    // Button and mark swap places: once the pack is installed there is nothing left to fetch, and
    // the mark stands where the button was.
    EXPECT_FALSE(Clone<Button>(item, " download")->isVisible());
    EXPECT_TRUE(Clone<SmartComponent>(item, " downloaded")->isVisible());
    // Installed: no price either.
    filter.RefreshItem(filter.FindItem(name));
    EXPECT_EQ(TextOf(item, "Sound Bank Price 2"), "");
    EXPECT_EQ(TextOf(item, "Sound Bank Price Delimiter"), "");
    // The store refilled its lists meanwhile: no item shows another pack's progress.
    for (std::int32_t i = 0; i < filter.GetShownCount(); ++i)
        if (filter.GetItem(i)->GetText() != name)
        {
            EXPECT_FALSE(Clone<CircularStatusBar>(*filter.GetItem(i), " progress")->isVisible())
                << filter.GetItem(i)->GetText();
        }
    Snapshot(filter, "purchasable_packs_installed.png");
}

TEST_F(PurchasablePacksFilterTest, ProgressShowsTheFirstItemsBar)
{
    PurchasablePacksFilter& filter = BuildFull();
    CircularStatusBar* bar = Clone<CircularStatusBar>(Item(filter, "Discounted"), " progress");
    ASSERT_NE(bar, nullptr);
    // Progress is addressed by pack name and not by index, so it still finds its row after the
    // list has been refilled.
    filter.SetItemProgress("Discounted", 0.4f);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_NEAR(bar->GetProgress(), 0.4, 1e-6);
    const juce::Image picture = Snapshot(filter, "purchasable_packs_progress.png");
    // The bar's bounds are relative to its row. Adding the row's position turns them into
    // coordinates of the filter's picture.
    const juce::Rectangle<int> area = bar->getBounds() + Item(filter, "Discounted").getPosition();
    int yellow = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (picture.getPixelAt(x, y).getRed() > 200 && picture.getPixelAt(x, y).getBlue() < 80)
                ++yellow;
    EXPECT_GT(yellow, 10) << "the arc is painted";
    // A progress of 0 hides the bar instead of showing an empty one.
    filter.SetItemProgress("Discounted", 0.0f);
    EXPECT_FALSE(bar->isVisible());
    // An unknown pack has no row; the call only has to return, so nothing is checked after it.
    filter.SetItemProgress("Nobody", 0.5f);
}

TEST_F(PurchasablePacksFilterTest, HoverTextsIconsAndTheNewMark)
{
    mIcons.Write("15.png", "");
    {
        juce::Image image(juce::Image::ARGB, 8, 8, true);
        // The temporary Graphics ends with this statement, so the fill is finished before the
        // image is encoded below.
        juce::Graphics(image).fillAll(juce::Colours::orange);
        juce::FileOutputStream stream(juce::File(mIcons.Path().string() + "/15.png"));
        // JUCE opens an existing file with the position at its end. Going back to 0 and truncating
        // makes the PNG the file's whole content, whatever was there before.
        stream.setPosition(0);
        stream.truncate();
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    PurchasablePacksFilter& filter = BuildFull();
    EditableButton& fresh = Item(filter, "Fresh");
    // The number is always followed by "presets", also for one; the pack page words its count
    // differently.
    EXPECT_EQ(TextOf(fresh, "Sound Bank Count"), "1 presets");
    EXPECT_EQ(TextOf(fresh, "Sound Bank Name"), "Fresh");
    EXPECT_EQ(TextOf(fresh, "Sound Bank Baseline"), "Bowed and breathy");
    EXPECT_EQ(Text(fresh, "Sound Bank Baseline")->GetTextPart().GetColour(),
              juce::Colour(kBaselineText));
    EXPECT_EQ(Text(fresh, "Sound Bank New Icon")->GetTextPart().GetColour(),
              juce::Colour(kNotification));
    // Packs stop being new: the mark goes transparent.
    Peer(*mController).mPacksCatalogue.ClearNewFlags();
    // The catalogue's flags are cleared first, then the controller reloads its short records, and
    // only then is the row refreshed. A refresh before the reload would still work from the old
    // records.
    mController->LoadPackShortInfos();
    filter.RefreshItem(filter.FindItem("Fresh"));
    EXPECT_EQ(Text(fresh, "Sound Bank New Icon")->GetTextPart().GetColour(),
              juce::Colour(0x00000000u));
    auto* icon = dynamic_cast<DrawableImage*>(Text(fresh, "Sound Bank Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetImagePath(), mIcons.Path().string() + "/15.png");

    ADrawable* play = Text(fresh, "Sound Bank Play");
    ASSERT_NE(play, nullptr);
    filter.onSmartComponentMouseEnter(&fresh, MouseAt(fresh, 5.0f, 5.0f));
    // Only the alpha changes between rest and hover; the colour stays white. Text and border are
    // checked separately because each has its own colour to switch.
    EXPECT_EQ(play->GetTextPart().GetColour(), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(play->GetBorderPart().GetColour(), juce::Colour(0xFFFFFFFFu));
    const juce::Image picture = Snapshot(filter, "purchasable_packs_hover.png");
    // The icon's box runs from 4 to 56 in both directions once its y and h are divided by six, so
    // 30, 30 is its centre. Orange has full red there.
    EXPECT_GT(picture.getPixelAt(fresh.getX() + 30, fresh.getY() + 30).getRed(), 200)
        << "the pack's image";
    filter.onSmartComponentMouseExit(&fresh, MouseAt(fresh, 5.0f, 5.0f));
    EXPECT_EQ(play->GetTextPart().GetColour(), juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(play->GetBorderPart().GetColour(), juce::Colour(0x00FFFFFFu));
}

TEST_F(PurchasablePacksFilterTest, APackWithoutImageShowsThePlaceholderInItsPlace)
{
    // Suited to files that don't exist yet: it neither rewinds nor truncates, so writing the same
    // name twice would append a second picture.
    const auto writePng = [this](const std::string& file)
    {
        juce::Image image(juce::Image::ARGB, 8, 8, true);
        juce::Graphics(image).fillAll(juce::Colours::orange);
        juce::FileOutputStream stream(juce::File(mIcons.Path().string() + "/" + file));
        juce::PNGImageFormat().writeImageToStream(image, stream);
    };
    writePng("15.png");
    PurchasablePacksFilter& filter = BuildFull();
    // Looks the row up afresh at each call, so the answer stays right after a refresh.
    const auto placeholderColour = [&](const std::string& name)
    { return Text(Item(filter, name), "Sound Bank Icon Placeholder")->GetTextPart().GetColour(); };
    // "Fresh" has its image; "Alpha" has no icons folder at all.
    EXPECT_EQ(placeholderColour("Fresh"), juce::Colour(0x00000000u));
    EXPECT_EQ(placeholderColour("Alpha"), juce::Colour(0xFF00FFFFu));
    const juce::Image pictured = Snapshot(filter, "purchasable_packs_placeholder.png");
    EditableButton& alpha = Item(filter, "Alpha");
    int marked = 0;
    // Scans the first 60 pixels of the row, which take in the whole icon box. The placeholder is
    // 00FFFF, so high blue with low red finds it and passes over white text and orange pictures.
    for (int y = alpha.getY(); y < alpha.getBottom(); ++y)
        for (int x = alpha.getX(); x < alpha.getX() + 60; ++x)
            marked +=
                pictured.getPixelAt(x, y).getBlue() > 200 && pictured.getPixelAt(x, y).getRed() < 80
                    ? 1
                    : 0;
    EXPECT_GT(marked, 20) << "the placeholder is drawn in the image's place";

    // The image goes (a refreshed catalogue without it): the placeholder comes back; a
    // "default.png" of the folder stands in for it again.
    fs::remove(mIcons.Path() / "15.png");
    // Deleting a file notifies no one. The refresh has to look at the disk again, and that lookup
    // is what brings the placeholder back.
    filter.RefreshItem(filter.FindItem("Fresh"));
    EXPECT_EQ(placeholderColour("Fresh"), juce::Colour(0xFF00FFFFu));
    writePng("default.png");
    filter.RefreshItem(filter.FindItem("Fresh"));
    EXPECT_EQ(placeholderColour("Fresh"), juce::Colour(0x00000000u));
}

TEST_F(PurchasablePacksFilterTest, PackImagePathFallsBackToTheDefaultAndNeverToTheWorkingFolder)
{
    EXPECT_EQ(GetPackImagePath("", 15), "");
    EXPECT_EQ(GetPackImagePath(mIcons.Path().string(), 15), "");
    // The content is no picture at all: for the path only the file's existence counts, and
    // decoding is left to whoever loads it.
    mIcons.Write("default.png", "x");
    EXPECT_EQ(GetPackImagePath(mIcons.Path().string(), 15),
              mIcons.Path().string() + "/default.png");
    // The pack's own file wins as soon as it exists, even though the default is still there.
    mIcons.Write("15.png", "x");
    EXPECT_EQ(GetPackImagePath(mIcons.Path().string(), 15), mIcons.Path().string() + "/15.png");
    // Without a folder nothing is looked up in the working folder, even where the images are.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so the old one is put back at the end.
    // EXPECT_EQ doesn't leave the test when it fails, so the restoring line is still reached.
    std::filesystem::current_path(mIcons.Path());
    EXPECT_EQ(GetPackImagePath("", 15), "");
    std::filesystem::current_path(previous);
}

TEST_F(PurchasablePacksFilterTest, TheSlotFiltersByTextTakenLiterally)
{
    PurchasablePacksFilter& filter = BuildFull();
    const auto names = [&filter]
    {
        std::vector<std::string> shown;
        for (std::int32_t i = 0; i < filter.GetShownCount(); ++i)
            shown.push_back(filter.GetItem(i)->GetText());
        return shown;
    };
    // Called through the slot, as a signal would do it. "Bob's Pack" and "Alpha" are the two names
    // without an "e"; the rest keep their order by id.
    TestSupport::SlotOf<void(const std::string&)>(filter, "FilterBanks")("e");
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Owned One", "Fresh", "Free Today", "Discounted", "Beta"}));
    filter.FilterBanks("b's");
    EXPECT_EQ(names(), (std::vector<std::string>{"Bob's Pack"}));
    // In an SQL LIKE pattern "%" and "_" are wildcards, and taken that way either would match
    // every pack. No name contains one of the three characters, so a literal search has to come
    // back empty.
    for (const char* literal : {"%", "_", "\\"})
    {
        filter.FilterBanks(literal);
        EXPECT_TRUE(names().empty()) << literal;
    }
}

TEST_F(PurchasablePacksFilterTest, BadInputIsSkippedWithinBounds)
{
    // Templates of the wrong type, no drawables but one price: nothing cloned, no price shown.
    const std::string wrong = R"(
        <smartcomponent title="L Action Template" x="0" y="0" w="10" h="10"/>
        <button title="L Status Bar Template" x="0" y="0" w="10" h="10"/>
        <graphics><drawable title="Sound Bank Price 2" x="0" y="0" w="50" h="10"
          text="keep"/></graphics>)";
    PurchasablePacksFilter& filter = Build(FilterElement("", wrong));
    // The titles are right but the element types are not. Such a template counts as absent, which
    // is why no button is cloned from it below.
    EXPECT_EQ(FilterPeer::GetActionTemplate(filter), nullptr);
    EXPECT_EQ(FilterPeer::GetProgressTemplate(filter), nullptr);
    EditableButton& alpha = Item(filter, "Alpha");
    // The second price field stands here without the first one, and the filter leaves its text
    // alone.
    EXPECT_EQ(TextOf(alpha, "Sound Bank Price 2"), "keep");
    EXPECT_EQ(Clone<Button>(alpha, " action"), nullptr);
    filter.SetItemProgress("Alpha", 0.5f);

    // An unknown pack: the empty record.
    const std::int32_t index = 0;
    // A row's text is the key to its record, so renaming the row leads the refresh to a name that
    // the store doesn't know.
    filter.GetItem(index)->SetText("No Such Pack");
    filter.RefreshItem(index);
    mRoot.DeleteAllSmartChildren();

    // A font whose space has no width: no padding.
    mRoot.DeleteAllSmartChildren();
    std::string zero = kDrawables;
    // Serves as an anchor, since this colour occurs only on the first price. The spacing has to go
    // there because the padding is measured with that drawable's font; the added -1 takes away the
    // width of a space.
    const std::string price1 = R"(text-color="#FF40C040")";
    zero.replace(zero.find(price1), price1.size(), price1 + R"( text-char-spacing="-1")");
    PurchasablePacksFilter& flat = Build(FilterElement("", zero + kTemplates));
    const std::string flatPrice = TextOf(Item(flat, "Discounted"), "Sound Bank Price 1");
    EXPECT_EQ(flatPrice, "$5") << flatPrice.size() << " characters";
    mRoot.DeleteAllSmartChildren();

    // 64 KiB texts and the full look: bounded.
    const std::string huge(64 * 1024, 'W');
    // The regular price is one character longer than the current one, so the two differ and the
    // pack counts as discounted. That makes the padding start from a text 65,537 characters wide.
    SellPacks({Priced(30, huge, huge, huge + "X")});
    PurchasablePacksFilter& full = BuildFull();
    EditableButton& item = Item(full, huge);
    const std::string padded = TextOf(item, "Sound Bank Price 1");
    // However wide the regular price is, the spaces in front of the current one stay within
    // kMaxPadding, and the price itself is not shortened.
    EXPECT_LE(padded.size(), huge.size() + PurchasablePacksFilter::kMaxPadding);
    // Compares a bool with true, so that a failure prints one word and not two texts of 64 KiB.
    EXPECT_EQ(padded.substr(padded.size() - huge.size()) == huge, true);
    EXPECT_EQ(TextOf(Item(full, huge), "Sound Bank Count"), "0 presets");
}

TEST_F(PurchasablePacksFilterTest, AFilterWithoutTemplatesUpdatesItsItemsAtEveryPlacement)
{
    PurchasablePacksFilter& filter = Build(FilterElement("", kDrawables));
    EditableButton& alpha = Item(filter, "Alpha");
    // With no templates there is nothing to clone, so the rows have no child components at all.
    EXPECT_EQ(alpha.getNumChildComponents(), 0);
    // The text is spoilt by hand and only a layout follows, so getting "Alpha" back proves that
    // the layout itself fills the drawables again, even without clones to place.
    Text(alpha, "Sound Bank Name")->SetText("changed");
    filter.LayoutChildren();
    EXPECT_EQ(TextOf(alpha, "Sound Bank Name"), "Alpha");
}
} // namespace
