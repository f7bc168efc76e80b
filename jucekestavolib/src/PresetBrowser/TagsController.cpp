/*
 * Keeps a copy of the catalogue's tags, read through the browser controller's model; Reload
 * rebuilds it, so an index from IndexOfTag holds only until the next Reload.
 */
#include "PresetBrowser/TagsController.h"

#include "PresetBrowser/PresetBrowserController.h"

namespace Kestavo::JuceKestavoLib
{
TagsController::TagsController(PresetBrowserController* browser)
    : mBrowser(browser)
{
}

void TagsController::Reload()
{
    // Cleared before the null check, so without a browser the list ends up empty.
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
} // namespace Kestavo::JuceKestavoLib
