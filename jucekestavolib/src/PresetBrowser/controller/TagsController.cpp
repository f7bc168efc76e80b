#include "PresetBrowser/controller/TagsController.h"

#include "CLog.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include "Json/TagFile.h"
#include <exception>
#include <juce_events/juce_events.h>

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

std::string TagsController::GetSelectedTagDisplayName() const
{
    if (mSelectedTagName == "Liked")
        return "Liked";
    if (mSelectedTagName.empty() || mBrowser == nullptr)
        return {};
    for (const CatalogueTag& tag : mBrowser->mModel.GetTags(false))
    {
        if (tag.name == mSelectedTagName)
            return tag.displayName;
    }
    return {};
}

std::string TagsController::AddPresetsToTag(const std::vector<std::string>& paths,
                                            const TagRecord& record)
{
    if (mBrowser == nullptr || paths.empty())
        return {};
    bool becameShown = false;
    try
    {
        TagFile file(record.name, mBrowser);
        const JsonData::Tag before = file.GetData();
        std::size_t refused = 0;
        for (const std::string& path : paths)
            refused += file.AddPreset(path) ? 0 : 1;
        // Past the cap the whole request is refused: the tag keeps exactly what it had.
        if (file.GetData().presets.size() >= kMaxJsonFileEntries && refused > 0)
            return "A tag holds at most " + std::to_string(kMaxJsonFileEntries) +
                   " presets: " + record.displayName + " was not added to " +
                   std::to_string(paths.size()) + (paths.size() == 1 ? " preset." : " presets.");
        if (file.GetData() != before)
            file.Save(true);
        becameShown = !before.show_in_menu && file.GetData().show_in_menu;
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Error, "[TagsController::AddPresetsToTag] Tag `", record.name,
                  "`: ", error.what());
        return {};
    }
    if (becameShown)
    {
        Reload();
        PresetBrowserController* browser = mBrowser;
        const std::weak_ptr<bool> alive = mAlive;
        juce::MessageManager::callAsync(
            [browser, alive]
            {
                if (!alive.expired())
                    PresetBrowserController::RefreshViews(*browser);
            });
        mBrowser->BuildTagCategory();
    }
    if (mBrowser->mModel.mResultsMode == 2)
        mBrowser->RefreshResults(true, true);
    return {};
}

void TagsController::RemovePresetsFromTag(const std::vector<std::string>& paths,
                                          const TagRecord& record)
{
    if (mBrowser == nullptr || paths.empty())
        return;
    try
    {
        TagFile file(record.name, mBrowser);
        const JsonData::Tag before = file.GetData();
        for (const std::string& path : paths)
            file.RemovePreset(path);
        if (file.GetData() != before)
            file.Save(true);
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Error, "[TagsController::RemovePresetsFromTag] Tag `",
                  record.name, "`: ", error.what());
        return;
    }
    if (mBrowser->mModel.mResultsMode == 2)
        mBrowser->RefreshResults(true, true);
}
} // namespace Kestavo::JuceKestavoLib
