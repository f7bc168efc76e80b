#include "PresetBrowser/controller/TagsController.h"

#include "CLog.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include "Json/TagFile.h"
#include <exception>

namespace Kestavo::JuceKestavoLib
{
TagsController::TagsController(PresetBrowserController* browser)
    : mBrowser(browser)
{
}

void TagsController::Reload()
{
    mTags.clear();
    if (mBrowser == nullptr)
        return;
    for (const CatalogueTag& tag : mBrowser->mModel.GetTags(true))
        mTags.push_back({tag.name, tag.displayName, tag.colour, true});
}

std::int32_t TagsController::IndexOfTag(const std::string& name) const
{
    for (std::size_t i = 0; i < mTags.size(); ++i)
    {
        if (mTags[i].name == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void TagsController::ReplacePresetPath(const std::string& tagName, const std::string& oldPath,
                                       const std::string& newPath)
{
    if (mBrowser == nullptr)
        return;
    try
    {
        TagFile file(tagName, mBrowser);
        file.ReplacePresetPath(oldPath, newPath);
        file.Save(false);
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Error, "[TagsController::ReplacePresetPath] Tag `", tagName,
                  "` keeps `", oldPath, "`: ", error.what());
    }
}
} // namespace Kestavo::JuceKestavoLib
