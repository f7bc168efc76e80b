#include "CException.h"
#include "CLog.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Preset/PresetFolders.h"
#include "Preset/PresetLoadRequest.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "VST3/BaseController.h"
#include "VST3/PresetManager.h"
#include "Vocabulary/ProductTable.h"
#include "xml_tools.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** The instrument the catalogue registers when the "database" element names none. */
constexpr const char* kDefaultInstrumentName = "Veltrane";

std::string LowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/** The id whose table name, then whose display name with its version, equals the name in any
    ASCII case; 0 when none. */
int32_t ResolveInstrumentId(const std::string& name)
{
    const std::string wanted = LowerAscii(name);
    for (uint32_t id = 1; id < JuceKestavoLib::ProductTable::kRowCount; ++id)
    {
        if (LowerAscii(JuceKestavoLib::GetInstrumentTableName(id)) == wanted)
            return static_cast<int32_t>(id);
    }
    for (uint32_t id = 1; id < JuceKestavoLib::ProductTable::kRowCount; ++id)
    {
        if (LowerAscii(JuceKestavoLib::GetInstrumentName(id, true)) == wanted)
            return static_cast<int32_t>(id);
    }
    return 0;
}

/** The catalogue name (display name with version) of each comma-separated instrument name. */
std::vector<std::string> ResolveInstrumentList(const std::string& list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size())
    {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = LowerAscii(list.substr(start, comma - start));
        const int32_t id = ResolveInstrumentId(name);
        if (id == 0)
            KESTAVO_THROW("Error: Unknown instrument name '" + name + "' in gui xml. ");
        names.push_back(JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(id), true));
        start = comma + 1;
    }
    return names;
}

/** The test programs run the population inside the start-up, on their own thread, unless the
    test asks for the background fill a host gets (VELTRANE_TEST_BACKGROUND_FILL=1); so do the
    fuzz harnesses' replays, which end as soon as their inputs ran and remove their data root at
    exit, where a fill still running would write the new library's files again. */
bool IsTestProgram(const std::string& hostPath)
{
    if (const char* background = std::getenv("VELTRANE_TEST_BACKGROUND_FILL"))
        if (std::string_view(background) == "1")
            return false;
    const std::string name = std::filesystem::path(hostPath).filename().string();
    const auto endsWith = [&name](std::string_view end)
    {
        return name.size() > end.size() &&
               name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith("_tests") || endsWith("-replay");
}

JuceKestavoLib::PresetManagerBase* AsManagerBase(JuceKestavoLib::IPresetManager* manager)
{
    return dynamic_cast<JuceKestavoLib::PresetManagerBase*>(manager);
}
} // namespace

bool BaseController::SetupDatabaseAndBrowser()
{
    XmlDoc document;
    std::string buffer;
    XmlNode* root = nullptr;
    try
    {
        // The editor's GUI files are "root" documents; "rootnode" is read as well.
        if (ParseXmlFile(mGUIXML, document, buffer))
        {
            root = document.first_node("rootnode");
            if (root == nullptr)
                root = document.first_node("root");
        }
    }
    catch (const std::exception&)
    {
        root = nullptr;
    }
    if (root == nullptr)
    {
        CLog::Log("init", LogLevel::Error, "GUI XML file not found for database initialization ",
                  mGUIXML);
        return false;
    }
    std::string databasePath;
    try
    {
        databasePath = JuceKestavoLib::GetUserPresetsFolder() + "/db.db3";
    }
    catch (const std::exception& error)
    {
        CLog::Log("init", LogLevel::Error, "No preset catalogue: ", error.what());
        return false;
    }
    std::replace(databasePath.begin(), databasePath.end(), '\\', '/');

    std::vector<std::string> names;
    if (XmlNode* database = root->first_node("database"))
    {
        if (const XmlAttribute* instruments = database->first_attribute("instruments"))
        {
            names =
                ResolveInstrumentList(std::string(instruments->value(), instruments->value_size()));
        }
        else
        {
            const int32_t id = ResolveInstrumentId(kDefaultInstrumentName);
            if (id <= 0)
                KESTAVO_THROW(std::string("Error: Unknown default instrument name '") +
                              kDefaultInstrumentName + "' for browser config. ");
            names.push_back(JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(id), true));
        }
    }
    else
    {
        const std::string own = JuceKestavoLib::GetInstrumentName(
            JuceKestavoLib::ProductTable::kThisInstrumentId, true);
        if (own.empty())
            databasePath.clear();
        else
            names.push_back(own);
    }

    std::error_code error;
    const bool existed = !databasePath.empty() && std::filesystem::exists(databasePath, error);
    CreateBrowserController(databasePath, names, existed);
    const auto* manager = AsManagerBase(mPresetManager.get());
    if (manager == nullptr || manager->GetPresetBrowserController() == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return true;
}

void BaseController::CreateBrowserController(const std::string& databasePath,
                                             const std::vector<std::string>& instrumentNames,
                                             bool catalogueExisted)
{
    JuceKestavoLib::PresetManagerBase* manager = AsManagerBase(mPresetManager.get());
    if (manager == nullptr)
        return;
    std::unique_ptr<JuceKestavoLib::PresetBrowserController> controller;
    if (IsStoreOn())
        controller = std::make_unique<JuceKestavoLib::OrvantaController>(databasePath, manager,
                                                                         instrumentNames);
    else
        controller = std::make_unique<JuceKestavoLib::PresetBrowserController>(
            databasePath, manager, instrumentNames);
    JuceKestavoLib::PresetBrowserController& browser = *controller;
    // Read by the population task: set before it starts.
    browser.mCatalogueExisted = catalogueExisted;
    manager->SetPresetBrowserController(std::move(controller));
    browser.Init(!IsTestProgram(GetHostExecutablePath()));
}

bool BaseController::IsStoreOn() const
{
    const auto* manager = dynamic_cast<const PresetManager*>(mPresetManager.get());
    return manager != nullptr && manager->IsStoreOn();
}

bool BaseController::HasPresetBrowserController() const
{
    const auto* manager = AsManagerBase(mPresetManager.get());
    return manager != nullptr && manager->GetPresetBrowserController() != nullptr;
}

void BaseController::LoadPresetFromBrowser(const std::string& path,
                                           const std::optional<std::string>& currentPath)
{
    if (!HasPresetBrowserController())
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // The browser's own load: the whole preset, through the preset manager's loader, with the
    // listeners told once it is current.
    JuceKestavoLib::PresetLoadRequest request;
    request.mPath = path;
    request.mOption = JuceKestavoLib::ProductTable::kThisInstrumentId;
    request.mNotify = true;
    if (currentPath)
    {
        // A stand-in's name and place are not the preset's: the identity it holds is.
        request.mCurrentPath = currentPath;
        request.mReadMode = 0;
    }
    mPresetManager->RequestPresetLoad(request);
}

std::string BaseController::GetBrowserSelectedPresetName() const
{
    const auto* manager = AsManagerBase(mPresetManager.get());
    if (manager == nullptr || manager->GetPresetBrowserController() == nullptr)
        return {};
    const JuceKestavoLib::PresetBrowserModel& model = manager->GetPresetBrowserController()->mModel;
    if (model.mSelectedRows.size() != 1)
        return {};
    const int32_t row = model.mSelectedRows.front();
    if (row < 0 || static_cast<std::size_t>(row) >= model.mResultRows.size())
        return {};
    return model.mResultRows[static_cast<std::size_t>(row)].id.name;
}
} // namespace Kestavo::ZuzevuvEda
