#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class PresetBrowserController;

/** One tag as the browser's tag menu shows it. */
struct TagMenuEntry
{
    std::string name;
    std::string displayName;
    /** RGB as six hexadecimal digits. */
    std::string colour;
    /** The tag is shown in menus. */
    bool shown = true;

    bool operator==(const TagMenuEntry&) const = default;
};

/** A tag as the tag operations take it. */
using TagRecord = TagMenuEntry;

/**
 * The tags of the browser's tag menu and the tag selected there, read from the catalogue of its
 * browser controller (which owns it). @thread message
 */
class TagsController
{
public:
    explicit TagsController(PresetBrowserController* browser);

    /** Reads the tags shown in menus again, in their order. */
    void Reload();

    const std::vector<TagMenuEntry>& GetMenuTags() const { return mTags; }

    /** Index of the tag of that name among the menu tags; -1 when absent. */
    std::int32_t IndexOfTag(const std::string& name) const;

    const std::string& GetSelectedTagName() const { return mSelectedTagName; }

    void SetSelectedTagName(const std::string& name) { mSelectedTagName = name; }

    /** The selected tag as the user reads it: "Liked" for the liked sounds, the tag's display
        name, or empty when no tag (or a tag the catalogue no longer has) is selected. */
    std::string GetSelectedTagDisplayName() const;

    /** Tags the preset files (full paths below the presets root) and writes the tag's file and
        rows when that changed something. A hidden tag that becomes shown reloads the menu tags,
        rebuilds the browse category and, later on the message thread, the tag views; while the
        results show a tag, they are queried again. A tag file that cannot be used is logged and
        changes nothing. A tag that would hold more than kMaxJsonFileEntries presets is left as
        it was: the answer is then the message for the user (naming the cap), else empty. */
    std::string AddPresetsToTag(const std::vector<std::string>& paths, const TagRecord& record);

    /** Untags the preset files, writing the tag's file and rows when that changed something;
        while the results show a tag, they are queried again. */
    void RemovePresetsFromTag(const std::vector<std::string>& paths, const TagRecord& record);

    /** Points the entry of a moved preset file in the tag's file at its new path; a tag without
        a file of its own (no built-in tag) is logged and left alone. */
    void ReplacePresetPath(const std::string& tagName, const std::string& oldPath,
                           const std::string& newPath);

private:
    PresetBrowserController* mBrowser;
    std::vector<TagMenuEntry> mTags;
    std::string mSelectedTagName;
    /** Dropped with the controller: refreshes it posted do not run after it. */
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Kestavo::JuceKestavoLib
