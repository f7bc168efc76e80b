#pragma once

#include "LogCapture.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/filters/ActiveFiltersComponent.h"
#include "PresetBrowser/filters/BrowserFilterWidgets.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "PresetBrowser/page/SearchResultDialog.h"
#include "PresetBrowser/page/SmartSearchBarPresetBrowser.h"
#include "PresetBrowserFixture.h"
#include "RecordingBrowserViews.h"
#include "SignalRecorder.h"
#include "TestPictures.h"
#include "TestXDisplay.h"
#include "widgets/containers/ContainerWidgets.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

// The browser's search bar, its result dialog and the active filter chips on a page built from
// inline GUI XML over a real preset library, in a window on the test display.

namespace Kestavo::SearchBarTest
{

using JuceKestavoLib::ActiveFiltersComponent;
using JuceKestavoLib::FilterEntry;
using JuceKestavoLib::SearchResultComponent;
using JuceKestavoLib::SearchResultDialog;
using JuceKestavoLib::SmartSearchBarPresetBrowser;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** Runs the message loop until the condition holds or the time is up. */
inline bool DispatchUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

inline void Dispatch(int ms)
{
    DispatchUntil([] { return false; }, ms);
}

/** Paints the component over a dark background into a PNG of the test's picture folder. */
inline juce::Image Paint(juce::Component& component, const std::string& file)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xff101010u));
        component.paintEntireComponent(g, true);
    }
    juce::File out(juce::File(Kestavo::TestSupport::TestPicture(file).string()));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return image;
}

inline TestSupport::FixturePreset Preset(const std::string& name, const std::string& bank,
                                         const std::string& type, const std::string& subtype,
                                         std::vector<std::string> styles = {})
{
    TestSupport::FixturePreset preset;
    preset.mName = name;
    preset.mBank = bank;
    preset.mType = type;
    preset.mSubtype = subtype;
    if (!styles.empty())
        preset.mCharacteristics["Styles"] = std::move(styles);
    return preset;
}

/** A type and a bank both named "Strings", names with quotes and accents, and "Secret" (hidden
    once the catalogue is filled) whose type no other preset has. */
inline std::vector<TestSupport::FixturePreset> SearchPresets()
{
    return {
        Preset("Violin", "Strings", "Strings", "Solo Strings", {"Soft", "Lush"}),
        Preset("Cello", "Strings", "Strings", "Solo", {"Sharp", "Sparse", "Dark"}),
        Preset("Pad 1", "Pads", "Pad", "Warm Pad"),
        Preset("Key 1", "Keys", "Keys", "Stage"),
        Preset("Bass 1", "Bass Set", "Bass", "Synth Bass"),
        Preset("Brass 1", "Brass Section", "Brass", "Soft Brass"),
        Preset("Sax", "Winds's", "Saxes", "Tenor's"),
        Preset("Wave", "Ocean", "Pad", "Hidden Gem"),
        Preset("Tide", "Oceanic Expanse Wide Deep", "Pad", "Warm Pad"),
        Preset("Bistro", "Café", "Keys", "Stage"),
        Preset("Secret", "Pads", "Hidden Strings Type", "Warm Pad"),
    };
}

constexpr const char* kDialogColours =
    R"(item-bg-color="#FF203040" item-text-color="#FFD0D0D0" item-text-color-active="#FFFF8000" )"
    R"(hover-color="#FF3070C0")";

/** The eight rows of the dialog, each a flex row in its zone; `skip` leaves out one element. */
inline std::string DialogChildren(const std::string& skip = "", int rowWidth = 1000)
{
    const std::string row = R"(" x="5" y="5" w=")" + std::to_string(rowWidth) + R"(" h="50" )";
    std::string xml = R"(<flex-vertical title="SRD Column" x="0" y="0" w=")" +
                      std::to_string(rowWidth + 10) + R"(" h="480">)";
    for (int i = 0; i < SearchResultDialog::kSectionCount; ++i)
    {
        const std::string zone = SearchResultDialog::kZoneNames[static_cast<size_t>(i)];
        const std::string section = SearchResultDialog::kSectionNames[static_cast<size_t>(i)];
        if (zone == skip)
        {
            xml += "<flex-horizontal title=\"" + section + row + R"(font="Inter-Regular.otf"/>)";
            continue;
        }
        xml += "<smartcomponent title=\"" + zone + R"(" x="0" y="0" w=")" +
               std::to_string(rowWidth + 10) + R"(" h="60">)";
        if (section != skip)
            xml += "<flex-horizontal title=\"" + section + row + R"(font="Inter-Regular.otf"/>)";
        xml += "</smartcomponent>";
    }
    return xml + "</flex-vertical>";
}

/** A component that binds its children to the browser controller when they are loaded, as the
    browser page does ("testbrowserpage"). */
class TestBrowserPage : public SmartComponent
{
public:
    TestBrowserPage(const std::string& name, JuceKestavoLib::PresetBrowserController& controller,
                    JuceKestavoLib::IPresetBrowserView& view)
        : SmartComponent(name)
        , mController(controller)
        , mView(view)
    {
    }

    void UpdateAfterChildrenLoading() override { mController.setBrowserComponent(&mView, this); }

private:
    JuceKestavoLib::PresetBrowserController& mController;
    JuceKestavoLib::IPresetBrowserView& mView;
};

class SearchBarFixture : public ::testing::Test
{
protected:
    SearchBarFixture()
    {
        JuceKestavoLib::SetAccessibilityAnnouncementsEnabled(true);
        // Hidden in the catalogue: no search may list what only it uses.
        mPage.Model().mCatalogue.execute(
            JuceKestavoLib::SqlQuery("UPDATE Preset_Id SET hide_in_browser = 1 WHERE name = ")
                .Bind("Secret"));
    }

    ~SearchBarFixture() override
    {
        JuceKestavoLib::SetAccessibilityAnnouncementsEnabled(false);
        mPage.Controller().ClearBrowserComponent();
        if (mWindow != nullptr)
            mWindow->removeChildComponent(&mPage.Root());
    }

    /** The filter lists, the chips (with their attributes), the search bar and the dialog
        (with its children) inside the browser page, over the fixture's result list page. */
    static std::string PageXml(const std::string& chips = R"(cross="1")",
                               const std::string& dialogChildren = DialogChildren(),
                               const std::string& barAttributes = "",
                               const std::string& dialogAttributes = kDialogColours,
                               bool withChips = true)
    {
        std::string xml = TestSupport::PresetBrowserFixture::PageXml();
        std::string page = R"(<testbrowserpage title="Browser" x="0" y="340" w="600" h="160">)";
        page += R"(<smartfilledcomponent title="List Types Filter" x="0" y="0" w="600" h="20" )"
                R"(item-h="20"/>)";
        page += R"(<smartfilledcomponent title="List Packs Filter" x="0" y="20" w="600" h="20" )"
                R"(item-h="20"/>)";
        if (withChips)
            page += R"(<activefilterscomponent title="Active Filters" x="0" y="40" w="600" )"
                    R"(h="24" item-h="24" text-color="#FFFFFFFF" title-text-color="#FF80FF80" )"
                    R"(text-color-active="#FFFFFF00" fontsize="14" font="Inter-Regular.otf" )" +
                    chips + "/>";
        page += R"(<smartsearchbarpresetbrowser title="searchbar" x="10" y="70" w="400" h="30" )"
                R"(font="Inter-Regular.otf" fontsize="14" text-color="#FFFFFFFF" )" +
                barAttributes + "/>";
        page += "</testbrowserpage>";
        page += R"(<search-result-dialog title="SearchResultDialog" x="0" y="0" w="400" h="60" )" +
                dialogAttributes + ">" + dialogChildren + "</search-result-dialog>";
        xml.insert(xml.rfind("</gui>"), page);
        return xml;
    }

    void Build(const std::string& xml = PageXml())
    {
        mPage.BuildWithBuilder(
            xml,
            [this](TestSupport::TestUiBuilder& builder)
            {
                JuceKestavoLib::RegisterBrowserFilterWidgets(builder.GetCreatorCatalogue());
                JuceKestavoLib::RegisterContainerWidgets(builder.GetCreatorCatalogue());
                builder.AddFactory(
                    "testbrowserpage",
                    [this](const XmlNode*, const std::string& name,
                           JuceKestavoLib::DeclarativeUI::SShared&) -> SmartComponent*
                    { return new TestBrowserPage(name, mPage.Controller(), mView); });
            });
        if (auto* bar =
                dynamic_cast<SmartSearchBarPresetBrowser*>(mPage.Builder().Find("searchbar")))
        {
            mView.mSearchBox = bar;
            bar->mAnnouncer = [this](const std::string& text) { mAnnouncements.push_back(text); };
        }
    }

    /** The root in a window on the display, so focus and keys reach it. */
    juce::ComponentPeer& Show()
    {
        mWindow = std::make_unique<juce::Component>("Window");
        mWindow->setBounds(0, 0, 600, 500);
        mWindow->addAndMakeVisible(mPage.Root());
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Dispatch(50);
        return *mWindow->getPeer();
    }

    SmartSearchBarPresetBrowser& Bar()
    {
        return mPage.Get<SmartSearchBarPresetBrowser>("searchbar");
    }

    SearchResultDialog& Dialog() { return mPage.Get<SearchResultDialog>("SearchResultDialog"); }

    ActiveFiltersComponent& Chips() { return mPage.Get<ActiveFiltersComponent>("Active Filters"); }

    /** Types the text into the focused editor, a key at a time, and waits for the search. */
    void Type(const std::string& text, bool wait = true)
    {
        juce::TextEditor& editor = Bar().GetEditor();
        for (const char c : text)
        {
            editor.insertTextAtCaret(juce::String::charToString(static_cast<juce::juce_wchar>(c)));
            Dispatch(20);
        }
        if (wait)
            Dispatch(Bar().GetRefreshDelay() + 100);
    }

    /** The focused editor of the bar, emptied. */
    void StartEditing()
    {
        Bar().GrabFocusAndSelectAll();
        Dispatch(20);
    }

    /** Hits of one section, in placement order. */
    std::vector<std::string> Hits(int section)
    {
        std::vector<std::string> names;
        for (const SearchResultComponent* result : Dialog().GetResults())
        {
            if (result->GetSection() == section)
                names.push_back(result->GetEntry().GetName());
        }
        return names;
    }

    void Key(int code, juce::ModifierKeys mods = {})
    {
        mWindow->getPeer()->handleKeyPress(juce::KeyPress(code, mods, 0));
        Dispatch(20);
    }

    void Activate(std::int64_t category, const std::string& name)
    {
        FilterEntry(category, name, &mPage.Controller(), nullptr).RunAction();
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::PresetBrowserFixture mPage{SearchPresets()};
    TestSupport::RecordingBrowserView mView;
    std::vector<std::string> mAnnouncements;
    std::unique_ptr<juce::Component> mWindow;
};
} // namespace Kestavo::SearchBarTest
