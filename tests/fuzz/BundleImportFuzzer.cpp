// The bundle import: any bytes as a bundle file, imported into a scratch data folder (additional
// files and the pack image land there and are removed after each input), then saved into a real
// library (a presets root and its catalogue, made for each input) as an import saves it, and
// listed by the browser's copy menu. In the library every imported preset has a name of its own
// within its pack, and every menu text is valid UTF-8.

#include "CException.h"
#include "CatalogueFixture.h"
#include "FuzzSupport.h"
#include "Preset/PresetBundle.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "RecordingParamWrapper.h"
#include "Utf8Text.h"
#include "widgets/dialogs/ITextInputPopup.h"

#include <cstdlib>
#include <juce_events/juce_events.h>
#include <memory>
#include <set>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
/** The manager of an import: its presets root is the library's, its pack images a scratch
    folder. */
class ImportManager : public PresetManagerBase
{
public:
    ImportManager()
        : PresetManagerBase(nullptr)
    {
    }

    std::filesystem::path GetPackImagesFolder() const override { return mPackImages; }

    void UseCatalogueFolder(const std::filesystem::path& folder) { SetCatalogueFolder(folder); }

    std::filesystem::path mPackImages;
};

class ImportBrowser : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    void Refilter(bool) override {}

    void RefreshAll() override {}
};

class SilentPopup : public ITextInputPopup
{
public:
    void SetTitle(const std::string&) override {}

    void SetMessage(const std::string&) override {}

    void SetText(const std::string& text) override { mText = text; }

    std::string GetText() const override { return mText; }

    void SetTextRestrictions(std::size_t, const std::string&) override {}

    void SetOkAction(OkAction) override {}

    bool HasCancelAction() const override { return false; }

    void ClearCancelAction() override {}

    void Show() override {}

    std::string mText;
};

void SaveIntoLibrary(std::vector<PresetData>& presets)
{
    TestSupport::CatalogueFixture catalogue(TestSupport::CatalogueFixture::kDeferOpen);
    ImportManager manager;
    manager.SetPresetBrowserController(std::make_unique<ImportBrowser>(
        catalogue.CataloguePath(), &manager, std::vector<std::string>{"Veltrane V2"}));
    manager.UseCatalogueFolder(catalogue.PresetsRoot());
    manager.mPackImages = catalogue.Folder().Path() / "packs";
    manager.SetPresetParamWrapper(std::make_unique<TestSupport::RecordingWrapper>(&manager));
    manager.AddPresetsToDataBase(presets, false);

    // VELTRANE_FUZZ_VERBOSE=1 tells what the import saved (to write seeds that reach the library).
    if (std::getenv("VELTRANE_FUZZ_VERBOSE") != nullptr)
        std::fprintf(stderr, "imported %zu, %lld in the catalogue\n", presets.size(),
                     static_cast<long long>(catalogue.Count("Preset_Id")));
    std::set<std::pair<std::string, std::string>> names;
    std::vector<std::string> paths;
    for (const auto& row : catalogue.Query("SELECT p.name, pi.name, pi.file_path FROM Preset_Id pi "
                                           "JOIN Packs p ON p.key_id = pi.pack"))
    {
        VELTRANE_FUZZ_CHECK(names.insert({row.at(0), row.at(1)}).second);
        paths.push_back(row.at(2));
    }
    SilentPopup popup;
    const ResultMenuDescription description =
        manager.GetPresetBrowserController()->BuildCopyToBankMenu(paths, &popup, nullptr);
    for (const auto& [title, menu] : description.submenus)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            VELTRANE_FUZZ_CHECK(IsValidUtf8(it.getItem().text.toStdString()));
    }
}

std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gJuce;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    const std::filesystem::path root = Veltrane::Fuzz::UseScratchDataRoot();
    std::filesystem::create_directories(root / "Kestavo" / "Shared");
    gJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Veltrane::Fuzz::WriteScratchFile("bundle.zip", data, size);
    const std::filesystem::path files = Veltrane::Fuzz::ScratchFolder() / "files";
    std::vector<PresetData> presets;
    std::vector<PresetDataId> failed;
    try
    {
        Import(path, presets, failed, nullptr, files);
    }
    catch (const Kestavo::CException&)
    {
        // The container refused the zip before anything was written.
    }
    if (!presets.empty())
        SaveIntoLibrary(presets);
    std::error_code ignored;
    std::filesystem::remove_all(files, ignored);
    std::filesystem::remove_all(
        Veltrane::Fuzz::ScratchFolder() / "data" / "Kestavo" / "Shared" / "images", ignored);
    return 0;
}
