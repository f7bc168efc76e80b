// The browser controller's scan of a preset file: any bytes as the one preset file of a user bank,
// found by the real controller's population of a real catalogue. Each input gets a file name of
// its own (the scan reads a file again only when its name or time changed) and the previous one
// goes: after the scan the catalogue holds at most one row for that file.

#include "CatalogueFixture.h"
#include "FuzzSupport.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <juce_events/juce_events.h>
#include <memory>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
class ScanPresetManager : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return "Veltrane V2"; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}
};

/** A controller whose refreshes of views and filters do nothing: there are none. */
class ScanBrowser : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    void Refilter(bool) override {}

    void RefreshAll() override {}
};

struct Process
{
    Process()
        : mCatalogue(TestSupport::CatalogueFixture::kDeferOpen)
        , mBrowser(mCatalogue.CataloguePath(), &mManager, std::vector<std::string>{"Veltrane V2"})
    {
        std::filesystem::create_directories(Bank());
    }

    std::filesystem::path Bank() const
    {
        return mCatalogue.PresetsRoot() / "Veltrane V2" / "User" / "Fuzz";
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TestSupport::CatalogueFixture mCatalogue;
    ScanPresetManager mManager;
    ScanBrowser mBrowser;
    std::uint64_t mInputs = 0;
    std::filesystem::path mLast;
};

Process* gProcess = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    // Destroyed at the process's end, with the catalogue's temp folder.
    static Process process;
    gProcess = &process;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Process& process = *gProcess;
    std::error_code ignored;
    if (!process.mLast.empty())
        std::filesystem::remove(process.mLast, ignored);
    process.mLast = process.Bank() / ("Input " + std::to_string(++process.mInputs));
    {
        std::FILE* file = std::fopen(process.mLast.c_str(), "wb");
        VELTRANE_FUZZ_CHECK(file != nullptr);
        VELTRANE_FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
        VELTRANE_FUZZ_CHECK(std::fclose(file) == 0);
    }
    process.mBrowser.populateDatabase();
    // A file that names another instrument is listed under that one: the scan of this
    // instrument's folder never takes such a row out again, so only the current file is counted.
    const std::string rows =
        process.mCatalogue.Scalar("SELECT COUNT(*) FROM Preset_Id WHERE file_path = '" +
                                  process.mCatalogue.PresetPath("Veltrane V2/User/Fuzz/" +
                                                                process.mLast.filename().string()) +
                                  "'");
    VELTRANE_FUZZ_CHECK(rows == "0" || rows == "1");
    return 0;
}
