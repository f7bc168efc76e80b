#include "CLog.h"
#include "Midi/OutputHWManager.h"
#include "Resources.h"

#include <exception>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** A controller name becomes part of a path: refuse what would leave the browser folder. */
bool IsSafeFileStem(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}
} // namespace

bool OutputHWManager::BuildSysexBrowser(const std::string& controllerName, bool rebuild)
{
    const std::string name =
        rebuild && mScreenDescription != nullptr ? mScreenDescription->GetName() : controllerName;
    if (mScreenDescription != nullptr && mScreenDescription->GetName() == controllerName &&
        !rebuild)
    {
        return true;
    }
    mControllerBrowser = nullptr;

    std::string folder;
    const std::string relative = "controllers/browser/" + name + "-generated.xml";
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialized();
    if (!IsSafeFileStem(name) || !resources.FindFile(relative, folder, false))
    {
        mScreenDescription.reset();
        return true;
    }
    const std::string path = folder + relative;

    // The old tree goes before the new one is made: its browser unregisters itself.
    mScreenDescription.reset();
    std::unique_ptr<ScreenDescription> built;
    bool succeeded = false;
    try
    {
        succeeded =
            mScreenDescriptionBuilder && mScreenDescriptionBuilder(*this, name, path, built);
    }
    catch (const std::exception& exception)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, path, ": ", exception.what());
        succeeded = false;
    }
    catch (...)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, path, ": unknown error while building");
        succeeded = false;
    }
    if (succeeded && built != nullptr && mControllerBrowser != nullptr)
    {
        mScreenDescription = std::move(built);
        return true;
    }
    if (succeeded)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, path,
                  ": Midi Controller Browser not created");
    }
    mControllerBrowser = nullptr;
    built.reset();
    mControllerBrowser = nullptr;
    return false;
}

void OutputHWManager::DropHighlight()
{
    mHighlighted = false;
    OnCurrentPresetChanged(true);
}
} // namespace Kestavo::ZuzevuvEda
