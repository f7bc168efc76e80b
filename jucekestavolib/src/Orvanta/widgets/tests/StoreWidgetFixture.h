#pragma once

// The store's widgets built from inline GUI XML by the UI builder over a real store controller on
// the catalogue fixture, beside the editor's message popup, under the test script's Xvfb: the
// fixture of the store widgets' tests, and the pointer events and snapshots they share.

#include "../../controller/tests/OrvantaStoreFixture.h"
#include "Orvanta/widgets/OrvantaWidgets.h"
#include "PresetBrowser/filters/BrowserFilterWidgets.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/frame/FrameWidgets.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::StoreTests
{

/** The editor's message popup, hidden: the filled lists need it. */
constexpr const char* kMessagePopup =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200" hide="1">
         <smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>)";

/** The text attributes of the store's labels. */
constexpr const char* kStoreText = R"(text-font="Inter-Regular.otf" text-fontsize="14" )"
                                   R"(text-color="#FFFFFFFF" text-justify="l")";

/** The store's preset manager whose browser controller is the store controller; stopping the
    demo song is counted, and the special products are the test's set. */
class StoreWidgetManager : public StoreServicesManager
{
public:
    PresetBrowserController* GetPresetBrowserController() const override { return mBrowser; }

    void StopDemoSong() override { ++mDemoStops; }

    bool IsSpecialProductC(std::int32_t productId) const override
    {
        return mSpecial.count(productId) != 0;
    }

    PresetBrowserController* mBrowser = nullptr;
    int mDemoStops = 0;
    std::set<std::int32_t> mSpecial;
};

/** A mouse event at (x, y) of the component, as the pointer sends it. */
inline juce::MouseEvent MouseAt(juce::Component& component, float x, float y,
                                juce::ModifierKeys mods = {})
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1, false);
}

/** A left press and release at (x, y) of the component. */
inline void Click(juce::Component& component, float x, float y)
{
    component.mouseDown(MouseAt(component, x, y, juce::ModifierKeys::leftButtonModifier));
    component.mouseUp(MouseAt(component, x, y));
}

/** A left press and release at the component's centre. */
inline void Click(juce::Component& component)
{
    Click(component, static_cast<float>(component.getWidth()) / 2.0f,
          static_cast<float>(component.getHeight()) / 2.0f);
}

/** The component painted on black, written as a PNG of that name into the test's picture folder. */
inline juce::Image Snapshot(juce::Component& component, const std::string& file)
{
    juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()),
                      std::max(1, component.getHeight()), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        component.paintEntireComponent(g, true);
    }
    juce::File out(juce::File(Kestavo::TestSupport::TestPicture(file).string()));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return image;
}

/**
 * A store controller for "Veltrane V2" on the catalogue fixture's file with a temp data root and
 * the built resources, handed to the widgets through the manager, and a visible root of the given
 * size on which the tests build their GUI.
 */
class StoreWidgetTest : public ::testing::Test
{
protected:
    StoreWidgetTest(int width, int height)
        : mCatalogue(Support::CatalogueFixture::kDeferOpen)
    {
        ::setenv("VELTRANE_DATA_ROOT", (mData.Path() / "data").c_str(), 1);
        Resources::ReleaseInstance();
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        mManager.mTempCopy = (mData.Path() / "modified-copy").string();
        mController = std::make_unique<OrvantaController>(mCatalogue.CataloguePath(), &mManager,
                                                          std::vector<std::string>{"Veltrane V2"});
        mManager.mBrowser = mController.get();
        mRoot.setBounds(0, 0, width, height);
        mRoot.setVisible(true);
    }

    ~StoreWidgetTest() override
    {
        mBuilders.clear();
        mRoot.DeleteAllSmartChildren();
        mController.reset();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
    }

    /** The packs the store sells, as its service lists them, and their records loaded. */
    void SellPacks(const std::vector<PresetPackInfo>& packs)
    {
        mController->UpdatePurchasablePacks(packs);
        mController->LoadPackShortInfos();
    }

    /** A further builder on the root with the store GUI's widgets and the store's font and
        colour constants (all but STORE_FONT when `withFont` is false). */
    Support::TestUiBuilder& MakeBuilder(bool withFont = true)
    {
        mBuilders.push_back(std::make_unique<Support::TestUiBuilder>(mRoot, nullptr, &mManager));
        Support::TestUiBuilder& builder = *mBuilders.back();
        RegisterBasicWidgets(builder.GetCreatorCatalogue());
        RegisterFrameWidgets(builder.GetCreatorCatalogue());
        RegisterDisplayWidgets(builder.GetCreatorCatalogue());
        RegisterBrowserFilterWidgets(builder.GetCreatorCatalogue());
        RegisterDialogWidgets(builder.GetCreatorCatalogue());
        RegisterOrvantaWidgets(builder.GetCreatorCatalogue());
        DeclarativeUI::SShared& shared = builder.GetShared();
        if (withFont)
            shared.AddStringConstant("STORE_FONT", "Inter-Regular.otf", false);
        shared.AddStringConstant("STORE_BOLD_FONT", "Inter-Bold.otf", false);
        shared.AddColorConstant("STORE_TEXT_COLOR", 0xFFC0C0C0u, false);
        shared.AddColorConstant("STORE_BRIGHT_TEXT_COLOR", 0xFFFFFFFFu, false);
        return builder;
    }

    /** The elements built by a further builder after the message popup. */
    Support::TestUiBuilder& BuildGui(const std::string& elements, bool withFont = true)
    {
        Support::TestUiBuilder& builder = MakeBuilder(withFont);
        builder.Build("<gui>" + std::string(kMessagePopup) + elements + "</gui>");
        return builder;
    }

    /** The widget of that name and type in the built elements; std::runtime_error without. */
    template <class Widget>
    Widget& BuildWidget(const std::string& elements, const std::string& name)
    {
        auto* widget = dynamic_cast<Widget*>(BuildGui(elements).Find(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget '" + name + "' of its type");
        return *widget;
    }

    /** What building the elements threw, or "built without an error". */
    std::string BuildError(const std::string& elements, bool withFont = true)
    {
        try
        {
            BuildGui(elements, withFont);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return "built without an error";
    }

    /** A component by name in what the last builder built. */
    DeclarativeUI::SmartComponent* Find(const std::string& name) const
    {
        return mBuilders.back()->Find(name);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    Support::TempFolder mData;
    Support::CatalogueFixture mCatalogue;
    StoreWidgetManager mManager;
    std::unique_ptr<OrvantaController> mController;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::vector<std::unique_ptr<Support::TestUiBuilder>> mBuilders;
};
} // namespace Kestavo::StoreTests
