#pragma once

#include "BuildPath.h"
#include "CatalogueFixture.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/BasicPresetManager.h"
#include "PresetsRootBuilder.h"
#include "RecordingTextInputPopup.h"
#include "TestUiBuilder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class PresetsResultList;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::TestSupport
{
/** The shared text-input popup of a test page ("testtextinputpopup"), recording what it is asked.
 */
class TestTextInputPopup : public JuceKestavoLib::DeclarativeUI::SmartComponent,
                           public RecordingTextInputPopup
{
public:
    using SmartComponent::SmartComponent;
};

/**
 * The preset browser's pages over a real preset library: the table of fixture presets written
 * under a temporary presets root, the browser controller's own population filling its "db.db3",
 * that controller installed in the basic preset manager (with the basic parameter wrapper), and a
 * UI builder with the editor's display, basic, dialog and browser-page widgets (and
 * "testtextinputpopup") for pages built from inline GUI XML:
 *
 *     PresetBrowserFixture page({{"Pad 1", "Pads", false}, {"Pad 2", "Pads", false}});
 *     page.Build(PresetBrowserFixture::PageXml());
 *     auto& list = page.Get<JuceKestavoLib::PresetBrowserResultList>("PRL Body");
 *     page.FillResults(list);
 *
 * Needs the suite's Xvfb and a JUCE message manager. @thread message
 */
class PresetBrowserFixture
{
public:
    /** The list-style attributes of the test pages (colours opaque and distinct). */
    static constexpr const char* kStyleAttributes =
        R"(title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030" )"
        R"(font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8" )"
        R"(row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040" )"
        R"(text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" text-color-grey="#FF808080" )"
        R"(bg-color="#FF000000" text-color="#FFFFFFFF")";

#ifdef VELTRANE_BINARY_DIR
    /** The build's resources (fonts, pictures) from the test program's build tree. */
    explicit PresetBrowserFixture(const std::vector<FixturePreset>& presets)
        : PresetBrowserFixture(presets, std::string(VELTRANE_BINARY_DIR) + "/resources/")
    {
    }
#endif

    PresetBrowserFixture(const std::vector<FixturePreset>& presets,
                         const std::string& resourcesFolder);
    ~PresetBrowserFixture();

    PresetBrowserFixture(const PresetBrowserFixture&) = delete;
    PresetBrowserFixture& operator=(const PresetBrowserFixture&) = delete;

    /**
     * A page 400 wide: "PRL Header" (40 high, with " Favorites Button", " Featured Button" and
     * " Random") over "PRL Body" (declared 400 x 300) inside the 300 high "zoomablecomponent"
     * "PRL Zoom", and the shared "MessagePopup" with its title, message and two buttons; with
     * `textInput` also a "TextInputPopup".
     */
    static std::string PageXml(const std::string& listAttributes = "",
                               const std::string& headerAttributes = "", bool textInput = false,
                               const std::string& headerChildren = kHeaderChildren);
    static constexpr const char* kHeaderChildren =
        R"(<button title="PRL Header Favorites Button" x="10" y="10" w="20" h="20" toggle="1" )"
        R"(bg-color="#FF000000" text-color="#FFFFFFFF"/>)"
        R"(<button title="PRL Header Featured Button" x="100" y="10" w="24" h="20" toggle="1" )"
        R"(bg-color="#FF000000" text-color="#FFFFFFFF"/>)"
        R"(<button title="PRL Header Random" x="300" y="10" w="20" h="20" toggle="1" )"
        R"(bg-color="#FF000000" text-color="#FFFFFFFF"/>)";

    /** Builds the children of the text's root element under the root (a fresh builder). */
    void Build(const std::string& xml);

    /** The same with further widget families registered in the fresh builder first. */
    void Build(
        const std::string& xml,
        const std::function<void(JuceKestavoLib::DeclarativeUI::CreatorCatalogue&)>& registerMore);

    /** The same with the fresh builder handed to `prepare` first (further widget families, the
        test's own tags, its product information). */
    void BuildWithBuilder(const std::string& xml,
                          const std::function<void(TestUiBuilder&)>& prepare);

    /** The component of that name; throws std::runtime_error when there is none or it is no
        T. */
    template <class T> T& Get(const std::string& name) const
    {
        auto* component = dynamic_cast<T*>(mBuilder->Find(name));
        if (component == nullptr)
            throw std::runtime_error("no component " + name + " of that type");
        return *component;
    }

    /** Runs the result query (its stored state) and hands one row per result to the list:
        name, type text, designer, liked and featured. */
    void FillResults(JuceKestavoLib::PresetsResultList& list);

    JuceKestavoLib::PresetBrowserController& Controller()
    {
        return *mController;
    }

    JuceKestavoLib::PresetBrowserModel& Model()
    {
        return mController->mModel;
    }

    JuceKestavoLib::BasicPresetManager& Manager()
    {
        return *mManager;
    }

    CatalogueFixture& Catalogue()
    {
        return mCatalogue;
    }

    const PresetsRootBuilder& Library() const
    {
        return mLibrary;
    }

    /** The fixture presets' files, in table order. */
    const std::vector<std::string>& Paths() const
    {
        return mPaths;
    }

    TestUiBuilder& Builder()
    {
        return *mBuilder;
    }

    JuceKestavoLib::DeclarativeUI::SmartComponent& Root()
    {
        return mRoot;
    }

    /** The row of the results whose preset has that name; -1 when none. */
    int32_t RowOf(const std::string& name);

private:
    CatalogueFixture mCatalogue{CatalogueFixture::kDeferOpen};
    PresetsRootBuilder mLibrary;
    std::vector<std::string> mPaths;
    JuceKestavoLib::BasicPresetManager* mManager;
    JuceKestavoLib::PresetBrowserController* mController = nullptr;
    JuceKestavoLib::DeclarativeUI::SmartComponent mRoot{"Root"};
    std::unique_ptr<TestUiBuilder> mBuilder;
};
} // namespace Kestavo::TestSupport
