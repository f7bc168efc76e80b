// The widget editor's template catalog turning pages of one category of 500 templates: every
// tile is made once when the catalog is read, and a page change builds the previews of the eight
// tiles it shows and no other. Each preview is built by a builder of its own from a small plug-in
// GUI file, as the editor's previews are. Counters per page change: "previews_per_page" the
// builders made, "shown_per_page" the tiles the page shows, "built_per_page" those of them whose
// preview holds its widget; the three are equal when only the shown previews are built. They
// average a little under eight: the last of the 63 pages holds the last four templates.
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "debug/BasicUIBuilder.h"
#include "debug/TemplateCatalog.h"
#include "debug/WidgetEditor.h"
#include "debug/WidgetEditorCatalogPanel.h"
#include "debug/WidgetEditorWindow.h"
#include "debug/WidgetTemplateComponent.h"
#include "widgets/frame/buttons/Button.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <utility>

namespace
{
namespace fs = std::filesystem;
using Kestavo::JuceKestavoLib::Debug::TemplateCatalog;
using Kestavo::JuceKestavoLib::Debug::WidgetEditorCatalogPanel;
using Kestavo::JuceKestavoLib::Debug::WidgetEditorWindow;
using Kestavo::JuceKestavoLib::Debug::WidgetTemplateComponent;
using Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent;

constexpr int kTemplates = 500;

/** The editor's previews, each built by a stand-alone builder; counts the builders made. */
class PreviewingPresetManager : public Kestavo::JuceKestavoLib::IPresetManager
{
public:
    void AddListener(IListener* /*listener*/) override {}

    void RemoveListener(IListener* /*listener*/) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t /*slot*/) const override { return "Veltrane"; }

    void NotifyParamModified(std::uint32_t /*paramId*/, std::uint32_t /*slot*/,
                             std::int32_t /*part*/) override
    {
    }

    bool CreateUIBuilder(
        std::int32_t /*slot*/, SmartComponent* root,
        std::unique_ptr<Kestavo::JuceKestavoLib::DeclarativeUI::UIBuilder>& builder) override
    {
        // The previous preview's builder goes before the next one is made, as in the plug-in.
        builder.reset();
        builder = std::make_unique<Kestavo::JuceKestavoLib::Debug::BasicUIBuilder>(root);
        ++mBuilders;
        return true;
    }

    int64_t mBuilders = 0;
};

/** Mouse press and release on the component, as JUCE hands a click over. */
void Click(juce::Component& on)
{
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f},
                                 juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, now, {2.0f, 2.0f}, now, 1,
                                 false);
    on.mouseDown(event);
    on.mouseUp(event);
}

/** The tiles the catalog's page shows, and how many of them show a built widget. */
std::pair<int64_t, int64_t> ShownTiles(WidgetEditorCatalogPanel& catalog)
{
    int64_t shown = 0;
    int64_t built = 0;
    for (juce::Component* child : catalog.GetContainer()->getChildren())
    {
        auto* tile = dynamic_cast<WidgetTemplateComponent*>(child);
        if (tile != nullptr && tile->isVisible())
        {
            ++shown;
            built += tile->GetPreview()->getNumChildComponents() != 0 ? 1 : 0;
        }
    }
    return {shown, built};
}

/** The first visible tile of the catalog's page; null when none. */
WidgetTemplateComponent* FirstTile(WidgetEditorCatalogPanel& catalog)
{
    for (juce::Component* child : catalog.GetContainer()->getChildren())
    {
        auto* tile = dynamic_cast<WidgetTemplateComponent*>(child);
        if (tile != nullptr && tile->isVisible())
        {
            return tile;
        }
    }
    return nullptr;
}

void CatalogNextPage(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const Kestavo::TestSupport::TempFolder folder;
    const fs::path resources = folder.Path() / "res";
    const fs::path shipped = VELTRANE_RESOURCES_DIR;
    fs::create_directories(resources / "gui_xml");
    fs::create_symlink(shipped / "fonts", resources / "fonts");
    fs::copy_file(shipped / WidgetEditorWindow::kGuiFile, resources / WidgetEditorWindow::kGuiFile);
    Kestavo::Resources& settings = Kestavo::Resources::GetInstance();
    const std::string previous = settings.GetResourcesFolder();
    folder.Write("res/" + settings.GetProductName() + "_gui.xml",
                 R"(<root syntax_version="2"><components x="0" y="0" w="600" h="400">
                      <smartcomponent title="Main" x="0" y="0" w="10" h="10"/>
                    </components></root>)");
    const std::string category = std::string("res/") + TemplateCatalog::kFolder + "Many/";
    for (int i = 0; i < kTemplates; ++i)
    {
        const std::string name = "t" + std::to_string(1000 + i);
        folder.Write(category + name + ".xml",
                     "<smartcomponent title=\"" + name +
                         "\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" predefined-style=\"Tile\"/>,"
                         "<predefined-style title=\"Tile\" bg-color=\"FF4080C0\" "
                         "border-thickness=\"1\" border-color=\"FF202020\"/>");
    }
    settings.SetResourcesFolder(resources.string() + "/");
    PreviewingPresetManager presets;
    {
        WidgetEditorWindow window(true, &presets);
        WidgetEditorCatalogPanel* catalog =
            window.IsBuilt() ? window.GetEditor()->GetCatalogPanel() : nullptr;
        WidgetTemplateComponent* categoryTile = catalog != nullptr ? FirstTile(*catalog) : nullptr;
        if (categoryTile == nullptr)
        {
            state.SkipWithError("the widget editor's catalog did not open");
        }
        else
        {
            const int64_t tiles = static_cast<int64_t>(catalog->GetCatalog()->GetEntries().size());
            Click(*categoryTile);
            int64_t changes = 0;
            int64_t builders = 0;
            int64_t shown = 0;
            int64_t built = 0;
            for (auto _ : state)
            {
                if (catalog->GetPage() + 1 == catalog->GetPageCount())
                {
                    state.PauseTiming();
                    Click(*catalog->GetBackButton());
                    Click(*FirstTile(*catalog));
                    state.ResumeTiming();
                }
                const int64_t before = presets.mBuilders;
                Click(*catalog->GetNextButton());
                builders += presets.mBuilders - before;
                ++changes;
                state.PauseTiming();
                const auto [shownNow, builtNow] = ShownTiles(*catalog);
                shown += shownNow;
                built += builtNow;
                state.ResumeTiming();
            }
            state.counters["tiles"] = static_cast<double>(tiles);
            state.counters["pages"] = static_cast<double>(catalog->GetPageCount());
            const double perChange = changes != 0 ? 1.0 / static_cast<double>(changes) : 0.0;
            state.counters["previews_per_page"] = static_cast<double>(builders) * perChange;
            state.counters["shown_per_page"] = static_cast<double>(shown) * perChange;
            state.counters["built_per_page"] = static_cast<double>(built) * perChange;
        }
    }
    settings.SetResourcesFolder(previous);
}

BENCHMARK(CatalogNextPage)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // A bare Xvfb has no window manager: the window's hints name atoms it lacks.
    Kestavo::TestSupport::PrepareTestDisplay();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
