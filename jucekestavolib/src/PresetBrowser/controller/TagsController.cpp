/*
 * Keeps the tag list in step with the catalogue and carries out edits to single tags. Tags are
 * read from a catalogue table into mTags, while renames and preset changes go through a TagFile
 * that is loaded, altered in memory and then saved. Exceptions from that file work are caught and
 * logged here. After a change that affects the tag list, mTags is re-read first, then the view
 * rebuild is posted to the message loop and the browser's tag category is rebuilt.
 */
#include "PresetBrowser/controller/TagsController.h"

#include "CLog.h"
#include "Catalogue/SqlQuery.h"
#include "Preset/PresetNameRules.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include "Json/TagFile.h"
#include <cstdlib>
#include <exception>
#include <juce_events/juce_events.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Appends one result row to the TagRecord vector passed as the untyped first argument. The column
// positions must follow the SELECT in ReloadTags, with show_in_menu as column 3; a NULL column
// reads as empty text.
int ReadTagRecordRow(void* tags, int columnCount, char** texts, char** /*names*/)
{
    if (tags == nullptr || columnCount < 4)
        return 0;
    const auto text = [texts](int column) { return texts[column] != nullptr ? texts[column] : ""; };
    // Any non-zero flag shows the tag; a text that is no number reads as 0.
    const bool shown = std::atoll(text(3)) != 0;
    static_cast<std::vector<TagRecord>*>(tags)->push_back({text(0), text(1), text(2), shown});
    return 0;
}
} // namespace

TagsController::TagsController(PresetBrowserController* browser)
    : mBrowser(browser)
{
}

void TagsController::ReloadTags()
{
    mTags.clear();
    if (mBrowser == nullptr)
        return;
    // Outside edit mode hidden tags are left out, so FindTag cannot find them then. The pieces are
    // joined as they stand, hence the space that ends each one before ORDER BY.
    SqlQuery query("SELECT DISTINCT name, display_name, color, show_in_menu FROM Tags_V2 ");
    if (!mEditMode)
        query.Append("WHERE show_in_menu = 1 ");
    mBrowser->mModel.mCatalogue.execute(query.Append("ORDER BY idx"), &ReadTagRecordRow, &mTags);
}

// The index refers to mTags as it is now; ReloadTags clears and refills the list, so look it up
// again after a reload.
std::optional<std::size_t> TagsController::FindTag(const std::string& name) const
{
    for (std::size_t i = 0; i < mTags.size(); ++i)
    {
        if (mTags[i].name == name)
            return i;
    }
    return std::nullopt;
}

void TagsController::ReplacePresetPathInTag(const std::string& oldPath, const std::string& newPath,
                                            const TagRecord& record)
{
    if (mBrowser == nullptr)
        return;
    try
    {
        TagFile file(record.name, mBrowser);
        file.ReplacePresetPath(oldPath, newPath);
        // A tag that the replacement left unchanged is not rewritten. An exception ends in the
        // log, and the caller gets no sign of it.
        if (file.HasChanged())
            file.Save(false);
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Error, "[TagsController::ReplacePresetPathInTag] Tag `",
                  record.name, "` keeps `", oldPath, "`: ", error.what());
    }
}

bool TagsController::RenameTag(const TagRecord& record, const std::string& oldDisplayName,
                               const std::string& newDisplayName, std::string& error)
{
    // Must come before the uniqueness check: renaming "Pads" to "Pads" would find the tag itself
    // there and be refused as already existing.
    if (oldDisplayName == newDisplayName)
        return true;
    if (mBrowser == nullptr)
    {
        error = "This tag does not exist";
        return false;
    }
    PresetBrowserModel& model = mBrowser->mModel;
    if (model.GetTagName(oldDisplayName).empty())
    {
        error = "This tag does not exist";
        return false;
    }
    if (!model.GetTagName(newDisplayName).empty())
    {
        error = "This tag already exists";
        return false;
    }
    // The last check before the file is touched, so a refused name leaves the tag as it was and
    // only fills the error text.
    if (const std::int32_t code = CheckNameValidity(newDisplayName); code != eName_Valid)
    {
        error = GetNameValidityMessage(GetTagTypeName(), code);
        return false;
    }
    try
    {
        TagFile file(record.name, mBrowser);
        file.SetDisplayName(newDisplayName);
        file.Save(false);
    }
    catch (const std::exception& exception)
    {
        CLog::Log("preset", LogLevel::Error, "[TagsController::RenameTag] Tag `", record.name,
                  "`: ", exception.what());
        error = "This tag does not exist";
        return false;
    }
    ReloadTags();
    PostRebuild();
    mBrowser->BuildTagCategory();
    return true;
}

// Runs the work later on the message thread, with the view that is set at that moment; without a
// view the work is dropped.
void TagsController::PostToView(std::function<void(IView&)> work)
{
    const std::weak_ptr<bool> alive = mAlive;
    juce::MessageManager::callAsync(
        [this, alive, work = std::move(work)]
        {
            // The weak pointer is tested first because mView is a member: once this controller is
            // gone, reading it would be invalid.
            if (!alive.expired() && mView != nullptr)
                work(*mView);
        });
}

// Needs a browser: the posted call dereferences the pointer without a null check, and both callers
// have returned early when it is null.
void TagsController::PostRebuild()
{
    PresetBrowserController* browser = mBrowser;
    const std::weak_ptr<bool> alive = mAlive;
    juce::MessageManager::callAsync(
        [this, browser, alive]
        {
            if (alive.expired())
                return;
            // The view pointer is read now: a list gone since the post is not called.
            if (mView != nullptr)
                mView->RebuildItems(true);
            PresetBrowserController::RefreshViews(*browser);
        });
}

// Translates the selected internal name into the name shown to the user. "Liked" is answered
// without the catalogue; no selection, no browser or an unknown name gives an empty string.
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

// Gives the text to show the user, or an empty string when there is nothing to tell, which
// includes a failure that was only logged.
std::string TagsController::AddPresetsToTag(const std::vector<std::string>& paths,
                                            const TagRecord& record)
{
    if (mBrowser == nullptr || paths.empty())
        return {};
    bool becameShown = false;
    std::string refusal;
    try
    {
        TagFile file(record.name, mBrowser);
        // A copy, taken before the paths are added, so that the later comparisons can tell whether
        // to save and whether the tag became visible.
        const JsonData::Tag before = file.GetData();
        // Counts the paths AddPreset turns down. At the cap a single refusal returns before Save,
        // so additions made so far exist only in memory and are discarded with the file object.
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
        // The others are tagged; the user hears of those that could not be.
        if (refused > 0)
            refusal = std::to_string(refused) + " of " + std::to_string(paths.size()) +
                      (paths.size() == 1 ? " preset" : " presets") + " could not be added to " +
                      record.displayName + ": their files are outside the preset folders.";
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Error, "[TagsController::AddPresetsToTag] Tag `", record.name,
                  "`: ", error.what());
        return {};
    }
    // Adding presets can switch a hidden tag to shown; only then does the list gain an entry and
    // need the reload and rebuild.
    if (becameShown)
    {
        ReloadTags();
        PostRebuild();
        mBrowser->BuildTagCategory();
    }
    if (mBrowser->mModel.mResultsMode == 2)
        mBrowser->RefreshResults(true, true);
    return refusal;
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
        // One comparison after the loop means at most one save however many paths were given, and
        // none when the data ended up equal.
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
