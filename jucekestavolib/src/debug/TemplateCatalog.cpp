/*
 * Builds the list of widget templates from a two-level folder tree and holds it in one flat
 * vector, grouped by category. Load reads the files, has Cut split each text, and keeps mCounts in
 * step with mEntries: the counts before a group add up to the index where it starts. The old
 * content is cleared first, so a throw while listing the top folder leaves an empty catalog.
 */
#include "debug/TemplateCatalog.h"

#include "CLog.h"
#include "debug/WidgetTemplateComponent.h"
#include "xml_tools.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace Kestavo::JuceKestavoLib::Debug
{
namespace fs = std::filesystem;

// These members are defaulted here because the header only forward-declares
// WidgetTemplateComponent, and the unique_ptr needs the complete type to delete it.
TemplateEntry::TemplateEntry() = default;
TemplateEntry::TemplateEntry(TemplateEntry&&) noexcept = default;
TemplateEntry& TemplateEntry::operator=(TemplateEntry&&) noexcept = default;
TemplateEntry::~TemplateEntry() = default;

// Works on plain text without parsing: "<a/>, <b/>" gives "<a/>" and "<b/>", the '>' staying with
// its piece and everything from the comma to the next '<' dropped. Text without a separator comes
// back whole, even when empty, so there is at least one piece.
std::vector<std::string> TemplateCatalog::Cut(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t separator = text.find(">,", start);
        if (separator == std::string::npos)
        {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, separator + 1 - start));
        start = text.find('<', separator + 2);
        if (start == std::string::npos)
        {
            return pieces;
        }
    }
}

void TemplateCatalog::Load(const std::string& folder)
{
    mEntries.clear();
    mCounts.assign(1, 0);
    std::vector<std::string> categories;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        std::error_code error;
        if (fs::is_directory(entry.symlink_status(error)) && !error)
        {
            categories.push_back(entry.path().filename().string());
        }
    }
    // Directory iteration has no defined order; sorting keeps the category numbers the same from
    // one load to the next.
    std::sort(categories.begin(), categories.end());
    for (const std::string& category : categories)
    {
        std::vector<std::string> files;
        std::error_code error;
        for (fs::directory_iterator it(fs::path(folder) / category, error), end;
             !error && it != end; it.increment(error))
        {
            std::error_code statusError;
            if (fs::is_regular_file(it->symlink_status(statusError)) && !statusError &&
                it->path().extension() == ".xml")
            {
                files.push_back(it->path().filename().string());
            }
        }
        // A listing that fails midway drops the whole category, including the files already
        // collected.
        if (error)
        {
            CLog::Log("gui", LogLevel::Warning, "Widget templates: cannot list ", category, ": ",
                      error.message());
            continue;
        }
        std::sort(files.begin(), files.end());
        std::vector<TemplateEntry> templates;
        for (const std::string& file : files)
        {
            const fs::path path = fs::path(folder) / category / file;
            if (!std::ifstream(path, std::ios::binary))
            {
                CLog::Log("gui", LogLevel::Warning, "Widget templates: cannot read ",
                          path.string());
                continue;
            }
            std::vector<std::string> pieces = Cut(ReadFileToString(path.string()));
            if (pieces.empty() || pieces.front().empty())
            {
                continue;
            }
            TemplateEntry entry;
            // The extension test above guarantees the four characters of ".xml": "Knob.xml"
            // becomes "Knob".
            entry.mTitle = file.substr(0, file.size() - 4);
            entry.mText = pieces.front();
            entry.mStyles.assign(pieces.begin() + 1, pieces.end());
            templates.push_back(std::move(entry));
        }
        if (templates.empty())
        {
            continue;
        }
        // Slot 0 counts the category tiles, so the size before the push is the new category's
        // number, from 1. Folders without a template use up no number.
        const int64_t number = static_cast<int64_t>(mCounts.size());
        mCounts.push_back(0);
        TemplateEntry tile;
        tile.mGroup = 0;
        tile.mTitle = category;
        tile.mText = templates.front().mText;
        tile.mStyles = templates.front().mStyles;
        tile.mPosition = mCounts[0];
        mEntries.insert(mEntries.begin() + mCounts[0], std::move(tile));
        ++mCounts[0];
        for (TemplateEntry& entry : templates)
        {
            entry.mGroup = number;
            // The counts up to and including this group add up to its end. With counts {2, 3, 0}
            // the first template of category 2 goes to index 5 and the next, its count now 1, to
            // index 6.
            size_t index = 0;
            for (int64_t k = 0; k <= number; ++k)
            {
                index += static_cast<size_t>(mCounts[static_cast<size_t>(k)]);
            }
            mEntries.insert(mEntries.begin() + static_cast<std::ptrdiff_t>(index),
                            std::move(entry));
            ++mCounts[static_cast<size_t>(number)];
        }
    }
}
} // namespace Kestavo::JuceKestavoLib::Debug
