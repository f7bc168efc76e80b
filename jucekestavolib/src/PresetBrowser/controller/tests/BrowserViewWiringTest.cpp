/*
 * Checks how setBrowserComponent connects a browser controller to the widgets it finds by name and
 * kind in a component tree, and how that call and SetToolbar refuse bad input. Each wiring test
 * builds its tree with Add, makes the call, then reads what the recording widgets and the
 * controller's public fields hold. Wiring runs in a fixed order: the view pointer and the active
 * filters strip come first, then the packs and types widgets. When a required widget is absent,
 * the call throws and leaves the earlier steps in place, and the tests pin down that partial
 * state.
 */
#include "BrowserTestCatalogue.h"
#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "PresetBrowser/controller/IFilledComponentView.h"

#include <stdexcept>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;
using DeclarativeUI::SmartComponent;

namespace
{
/** A filter widget of the view: a smart component that records what the controller does. */
class FilterWidget : public SmartComponent, public IFilledComponentView
{
public:
    // The characteristics flag is separate from the name, so a test can give a widget a
    // characteristics name while it denies being such a list.
    explicit FilterWidget(const std::string& name, bool characteristics = false)
        : SmartComponent(name)
        , mCharacteristics(characteristics)
    {
    }

    /** As the real widgets: a controller that outlives the widget forgets it. */
    ~FilterWidget() override
    {
        // Still null in a widget that was never wired, such as notCharacteristics in the first
        // test; then there is no controller to tell.
        if (mController != nullptr)
            mController->RemoveFilledComponent(this);
    }

    void FillItems(const std::vector<std::string>& names, bool, bool) override
    {
        // The names of each fill are kept and the two flags dropped, so a test can tell that a
        // fill happened and with what.
        mFills.push_back(names);
    }

    void RefreshItem(std::int32_t) override {}

    void HighlightItem(std::int32_t, std::int32_t) override {}

    void ScrollToItem(std::int32_t) override {}

    std::string GetItemImagePath(const std::string&, bool, bool) override { return {}; }

    void UpdateListenersColour() override {}

    // One entry per call, so a comparison with {true} checks both the value and that the call came
    // exactly once.
    void SetDisplayFlagAndRefresh(bool reduced) override { mDisplayFlags.push_back(reduced); }

    std::string GetImageFolder() const override { return {}; }

    SmartComponent* GetSmartComponent() override { return this; }

    // The controller's wiring depends on this answer as well as on the name: with false, a
    // "Characteristics ... Filter" widget gets no controller.
    bool IsCharacteristicsList() const override { return mCharacteristics; }

    void SetFilterController(SmartFilledController* controller) override
    {
        // A plain pointer without ownership. The destructor follows it, so the controller must
        // still be alive when the widget is destroyed.
        mController = controller;
    }

    bool mCharacteristics;
    SmartFilledController* mController = nullptr;
    std::vector<bool> mDisplayFlags;
    std::vector<std::vector<std::string>> mFills;
};

class ActiveFiltersStrip : public SmartComponent, public IActiveFiltersView
{
public:
    ActiveFiltersStrip()
        : SmartComponent("Active Filters")
    {
    }

    void SetUserPresetViews(UserPresetViews* registry) override { mRegistry = registry; }

    UserPresetViews* mRegistry = nullptr;
};

// Fixture with an empty root component that each test populates through Add before it calls
// setBrowserComponent.
class BrowserViewWiringTest : public BrowserCatalogueTest
{
protected:
    BrowserViewWiringTest()
        : mRoot("Browser")
    {
        // Starts without a view, so a later non-null mBrowserView can come only from the call
        // under test.
        mController->mBrowserView = nullptr;
    }

    /** A widget inside a panel of the view (the search is recursive); the view owns it. */
    template <typename Widget, typename... Args> Widget* Add(Args&&... args)
    {
        // The raw pointer passes to the panel through AddSmartChild. Callers keep the returned
        // pointer for checks only and must not delete it.
        auto* widget = new Widget(std::forward<Args>(args)...);
        // The panel is created on the first Add and shared by later ones, which puts the widgets
        // two levels below mRoot.
        if (mPanel == nullptr)
        {
            mPanel = new SmartComponent("Panel");
            mRoot.AddSmartChild(mPanel);
        }
        mPanel->AddSmartChild(widget);
        return widget;
    }

    // As a member of the derived fixture, the root is destroyed before the base class that
    // supplies mController. The widgets can therefore still call RemoveFilledComponent from their
    // destructors.
    SmartComponent mRoot;
    SmartComponent* mPanel = nullptr;
};
} // namespace

// Covers a view that has just some of the optional widgets. Those found with the right name and
// kind are wired, the others are passed over without an exception, and packs and types are both
// present because they are required.
TEST_F(BrowserViewWiringTest, OnlyTheWidgetsPresentAreWired)
{
    auto* packs = Add<FilterWidget>("Grid Packs Filter");
    auto* types = Add<FilterWidget>("List Types Filter");
    auto* strip = Add<ActiveFiltersStrip>();
    Add<SmartComponent>("List Designers Filter"); // the right name, another kind
    auto* styles = Add<FilterWidget>("List Characteristics Styles Filter", true);
    // Here the name fits but IsCharacteristicsList returns false, so its controller must stay
    // null.
    auto* notCharacteristics = Add<FilterWidget>("Grid Characteristics Genres Filter");
    auto* homeTypes = Add<FilterWidget>("Home Types Filter");
    RecordingUserPresetView tagView;
    // Registered before the wiring, since the test expects that call to refresh the views already
    // in the registry, once each.
    mController->mUserPresetViews.Add(&tagView);

    mController->setBrowserComponent(&mView, &mRoot);

    EXPECT_EQ(mController->mBrowserView, &mView);
    EXPECT_EQ(mController->mPacksController.GetFilledComponents(),
              (std::vector<IFilledComponentView*>{packs}));
    EXPECT_EQ(mController->mTypesController.GetFilledComponents(),
              (std::vector<IFilledComponentView*>{types}));
    EXPECT_EQ(packs->mController, &mController->mPacksController);
    // The packs widget found under its "Grid" name is told to use the reduced display, once.
    EXPECT_EQ(packs->mDisplayFlags, (std::vector<bool>{true}));
    EXPECT_TRUE(mController->mDesignersController.GetFilledComponents().empty());
    EXPECT_EQ(styles->mController, &mController->mCharacteristicsController);
    EXPECT_EQ(notCharacteristics->mController, nullptr);
    // The home widget shares the types controller but sits in its secondary slot, which is why the
    // filled components above list only the types widget.
    EXPECT_EQ(homeTypes->mController, &mController->mTypesController);
    EXPECT_EQ(mController->mTypesController.GetSecondaryComponent(), homeTypes);
    // ASSERT rather than EXPECT: the test ends here if the home list was not filled during the
    // wiring.
    ASSERT_FALSE(homeTypes->mFills.empty());
    EXPECT_EQ(strip->mRegistry, &mController->mUserPresetViews);
    EXPECT_EQ(mController->mUserPresetViews.mBrowserController, mController.get());
    EXPECT_EQ(mController->mUserPresetViews.mActiveFilters, strip);
    EXPECT_EQ(tagView.mRefreshes, 1);
    // The category tree hangs under mRootNode, so children here show that wiring a view also
    // rebuilds it.
    EXPECT_FALSE(mController->mRootNode.mChildren.empty()) << "categories rebuilt";

    mController->ClearBrowserComponent();
    EXPECT_EQ(mController->mBrowserView, nullptr);
}

// The packs widget is valid and the types widget has a fitting name but the wrong kind, which
// counts as not found. The checks after the catch show how far the wiring got before it threw.
TEST_F(BrowserViewWiringTest, AViewWithoutTypesThrowsAfterTheStripBeforeAnyWidget)
{
    auto* packs = Add<FilterWidget>("List Packs Filter");
    auto* strip = Add<ActiveFiltersStrip>();
    Add<SmartComponent>("Grid Types Filter");
    try
    {
        mController->setBrowserComponent(&mView, &mRoot);
        // Reached only if nothing was thrown; without it a call that wrongly succeeds would pass
        // unnoticed.
        FAIL() << "no types widget";
    }
    catch (const CException& error)
    {
        // Searches for a part of the message, so text around it may vary, but both accepted names
        // must be mentioned.
        EXPECT_NE(std::string(error.what())
                      .find("SmartFilledComponent named \"List Types Filter\" or \"Grid Types "
                            "Filter\" not found"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(strip->mRegistry, &mController->mUserPresetViews);
    // No display flag and no registration: the search for both required widgets is finished before
    // either of them is touched.
    EXPECT_TRUE(packs->mDisplayFlags.empty());
    EXPECT_TRUE(mController->mPacksController.GetFilledComponents().empty());
    // The view pointer is not rolled back by the exception, so a caller that catches it still has
    // a controller pointing at this view.
    EXPECT_EQ(mController->mBrowserView, &mView);
}

// The mirror case: types is there and packs is missing. The types controller must stay empty, so a
// lone valid widget is not half wired.
TEST_F(BrowserViewWiringTest, AViewWithoutPacksThrows)
{
    Add<FilterWidget>("List Types Filter");
    try
    {
        mController->setBrowserComponent(&mView, &mRoot);
        FAIL() << "no packs widget";
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what())
                      .find("SmartFilledComponent named \"List Packs Filter\" or \"Grid Packs "
                            "Filter\" not found"),
                  std::string::npos);
    }
    EXPECT_TRUE(mController->mTypesController.GetFilledComponents().empty());
}

// A null view or toolbar raises a std::runtime_error with a fixed text, compared here in full.
TEST_F(BrowserViewWiringTest, NullViewAndToolbarAreRefused)
{
    try
    {
        mController->setBrowserComponent(nullptr, &mRoot);
        FAIL();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Failed to load preset browser");
    }
    // A valid toolbar is set first, so the last check can show that the refused null did not
    // replace it.
    RecordingToolbarView toolbar;
    mController->SetToolbar(&toolbar);
    try
    {
        mController->SetToolbar(nullptr);
        FAIL();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Failed to load toolbar browser");
    }
    EXPECT_EQ(mController->mToolbar, &toolbar);
}
