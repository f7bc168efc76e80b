/*
 * Replaces the screen description built from a controller's generated XML file and keeps
 * mControllerBrowser in step with it: the pointer is left null when no description results. The
 * builder callback has to set that pointer while it runs.
 */
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "Midi/OutputHWManager.h"
#include "Resources.h"

#include <exception>

namespace Kestavo::ZuzevuvEda
{
bool OutputHWManager::BuildSysexBrowser(const std::string& controllerName, bool rebuild)
{
    // A rebuild keeps the name of the held description and ignores controllerName.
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
    // The controller's name is the stem of one file name of the browser folder.
    if (name.empty() || !IsSafePathComponent(name + "-generated.xml") ||
        !resources.FindFile(relative, folder, false))
    {
        // A controller without such a file is a normal case, so the result is true with no
        // description held.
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
    // Success needs both the tree and the browser; a builder that reports success without them
    // counts as failed.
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
    // Cleared again so that it ends null whatever the tree's destructor did to it.
    mControllerBrowser = nullptr;
    return false;
}

void OutputHWManager::DropHighlight()
{
    // Lowered before the redraw, because ShowPresetPlain reads it.
    mHighlighted = false;
    OnCurrentPresetChanged(true);
}
} // namespace Kestavo::ZuzevuvEda
