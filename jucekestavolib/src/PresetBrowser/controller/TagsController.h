#pragma once

#include <cstdint>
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

    /** Points the entry of a moved preset file in the tag's file at its new path; a tag without
        a file of its own (no built-in tag) is logged and left alone. */
    void ReplacePresetPath(const std::string& tagName, const std::string& oldPath,
                           const std::string& newPath);

private:
    PresetBrowserController* mBrowser;
    std::vector<TagMenuEntry> mTags;
    std::string mSelectedTagName;
};
} // namespace Kestavo::JuceKestavoLib
