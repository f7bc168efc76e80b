#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::Debug
{
class WidgetTemplateComponent;

/** One tile of the catalog: a category (group 0) or a template of category `mGroup`. */
struct TemplateEntry
{
    TemplateEntry();
    TemplateEntry(TemplateEntry&&) noexcept;
    TemplateEntry& operator=(TemplateEntry&&) noexcept;
    ~TemplateEntry();

    int64_t mGroup = 0;
    /** The category's name, or the template's file name less ".xml". */
    std::string mTitle;
    /** The widget element (a category: its first template's). */
    std::string mText;
    /** The template's predefined-style elements. */
    std::vector<std::string> mStyles;
    /** A category's number among the categories, from 0. */
    int64_t mPosition = 0;
    std::unique_ptr<WidgetTemplateComponent> mTile;
};

/**
 * The widget editor's templates: every folder of the template folder is a category (in byte
 * order of the names), every regular file of it whose extension is exactly "xml" a template (in
 * byte order), cut at each ">," into the widget element and its predefined-style elements. The
 * entries are the category tiles, then the templates of category 1, of category 2, and so on;
 * counts[0] is the number of categories, counts[k] that of category k's templates. A file whose
 * first piece is empty is no template, a folder without template no category; links are not
 * followed, an unreadable file is skipped with a log line.
 * @thread message
 */
class TemplateCatalog
{
public:
    /** Below the resources folder. */
    static constexpr const char* kFolder = "gui_xml/widgetEditorTemplatesGenerated/";

    /** Replaces the catalog with the templates of the folder; a folder that does not exist or
        cannot be listed throws its std::filesystem::filesystem_error. */
    void Load(const std::string& folder);

    /** The pieces of a template file's text. */
    static std::vector<std::string> Cut(const std::string& text);

    std::vector<TemplateEntry>& GetEntries() { return mEntries; }

    const std::vector<TemplateEntry>& GetEntries() const { return mEntries; }

    const std::vector<int32_t>& GetCounts() const { return mCounts; }

private:
    std::vector<TemplateEntry> mEntries;
    std::vector<int32_t> mCounts{0};
};
} // namespace Kestavo::JuceKestavoLib::Debug
