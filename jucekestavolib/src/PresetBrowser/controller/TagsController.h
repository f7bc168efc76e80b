#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class PresetBrowserController;

/** One tag as the browser's tag menu and the tag list show it. */
struct TagMenuEntry
{
    std::string name;
    std::string displayName;
    /** RGB as six hexadecimal digits. */
    std::string colour;
    /** The tag is shown in menus (and in the tag list outside its edit mode). */
    bool shown = true;

    bool operator==(const TagMenuEntry&) const = default;
};

/** A tag as the tag operations take it. */
using TagRecord = TagMenuEntry;

/**
 * The model of the browser's tag list and tag menus: the tags read from the catalogue of its
 * browser controller (which owns it), the tag selected there and the list's edit mode, in which
 * every tag is listed and the user chooses which appear in menus. @thread message
 */
class TagsController
{
public:
    /** The tag list widget the model refreshes; it registers itself and unregisters in its
        destructor. */
    class IView
    {
    public:
        virtual ~IView() = default;
        /** Rebuilds the rows when `rebuild`, else only restyles them and tells the page. */
        virtual void RebuildItems(bool rebuild) = 0;
    };

    explicit TagsController(PresetBrowserController* browser);

    /** Reads the tags again, in the catalogue's order: every tag in edit mode, else only those
        shown in menus. */
    void ReloadTags();

    const std::vector<TagMenuEntry>& GetMenuTags() const { return mTags; }

    std::vector<TagMenuEntry>& GetTags() { return mTags; }

    /** Index of the first tag of that name (compared byte for byte); none when absent. */
    std::optional<std::size_t> FindTag(const std::string& name) const;

    const std::string& GetSelectedTagName() const { return mSelectedTagName; }

    void SetSelectedTagName(const std::string& name) { mSelectedTagName = name; }

    /** The selected tag as the user reads it: "Liked" for the liked sounds, the tag's display
        name, or empty when no tag (or a tag the catalogue no longer has) is selected. */
    std::string GetSelectedTagDisplayName() const;

    bool IsEditMode() const { return mEditMode; }

    void SetEditMode(bool editMode) { mEditMode = editMode; }

    IView* GetView() const { return mView; }

    void SetView(IView* view) { mView = view; }

    PresetBrowserController* GetBrowser() const { return mBrowser; }

    /** Tags the preset files (full paths below the presets root or the shipped factory
        presets' folder) and writes the tag's file and rows when that changed something. A hidden
        tag that becomes shown reloads the tags, rebuilds the browse category and, later on the
        message thread, the tag list and the other tag views; while the results show a tag, they
        are queried again. A tag file that cannot be used is logged and changes nothing. A tag
        that would hold more than kMaxJsonFileEntries presets is left as it was: the answer is
        then the message for the user (naming the cap). Files outside both folders are not
        tagged (the others are): the answer then says how many. Else it is empty. */
    std::string AddPresetsToTag(const std::vector<std::string>& paths, const TagRecord& record);

    /** Untags the preset files, writing the tag's file and rows when that changed something;
        while the results show a tag, they are queried again. */
    void RemovePresetsFromTag(const std::vector<std::string>& paths, const TagRecord& record);

    /** Points the entry of a moved preset file in the tag's file at its new path; a tag without
        a file of its own (no built-in tag) is logged and left alone. Nothing is refreshed. */
    void ReplacePresetPathInTag(const std::string& oldPath, const std::string& newPath,
                                const TagRecord& record);

    /**
     * Gives the tag a new display name (its key name never changes), in its file and its
     * Tags_V2 row, then reloads the tags, rebuilds the list (posted) and the browse category.
     * The same name again succeeds and changes nothing. False with the user's message in
     * `error` for an unknown old name, a name another tag has, or a name the naming rule
     * refuses.
     */
    bool RenameTag(const TagRecord& record, const std::string& oldDisplayName,
                   const std::string& newDisplayName, std::string& error);

    /** The word the user reads for a tag. */
    static std::string GetTagTypeName() { return "Tag"; }

    /** Runs `work` on the tag list later on the message thread, when the model and a list are
        still there by then (the list is looked up when it runs). */
    void PostToView(std::function<void(IView&)> work);

private:
    /** Posts a rebuild of the tag list (when one is registered by then) and of the other views. */
    void PostRebuild();

    bool mEditMode = false;
    PresetBrowserController* mBrowser;
    IView* mView = nullptr;
    std::vector<TagMenuEntry> mTags;
    std::string mSelectedTagName;
    /** Dropped with the controller: refreshes it posted do not run after it. */
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Kestavo::JuceKestavoLib
