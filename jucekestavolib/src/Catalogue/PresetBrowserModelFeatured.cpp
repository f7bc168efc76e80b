// The featured presets of an instrument, read from its "presets.featured.xml".
#include "CLog.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/ScopedTransaction.h"
#include "Vocabulary/ProductTable.h"
#include "XMLReader.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kFeaturedFileName = "presets.featured.xml";

/** One "item" of the file: the preset's full path and whether a missing preset goes unlogged. */
struct FeaturedItem
{
    std::string path;
    bool ignoreMissing = false;
};
} // namespace

bool PresetBrowserModel::LoadFeaturedPresets(std::int32_t instrumentId)
{
    const std::string folder =
        instrumentId > 0 ? GetInstrumentName(static_cast<std::uint32_t>(instrumentId), true) : "";
    if (folder.empty())
        return false;
    std::string file = (mPresetsRoot / folder / kFeaturedFileName).generic_string();
    std::replace(file.begin(), file.end(), '\\', '/');
    // The file is optional: most instruments' folders have none, which is no error.
    std::error_code status;
    if (!std::filesystem::is_regular_file(file, status))
        return false;

    std::unique_ptr<XMLReader> reader;
    try
    {
        reader = std::make_unique<XMLReader>(file);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kDatabaseCategory, LogLevel::Error, "Featured presets not read: ", error.what());
        return false;
    }
    if (!reader->mIsLoaded)
        return false;

    mCatalogue.execute(SqlQuery("DELETE FROM Featured WHERE instrument_key = ").Bind(instrumentId));

    // Item paths are relative to the presets root and begin with "/": they are appended to its
    // text as they are, so a path without the "/" names no preset.
    std::string root = mPresetsRoot.generic_string();
    std::replace(root.begin(), root.end(), '\\', '/');
    const std::string itemName = GetAttributeNameForKind(0);
    const std::string pathName = GetAttributeNameForKind(1);
    std::vector<FeaturedItem> items;
    for (const XmlNode* item = reader->mRootNode->first_node(itemName.c_str()); item != nullptr;
         item = item->next_sibling(itemName.c_str()))
    {
        FeaturedItem featured;
        if (const XmlAttribute* ignore = FindAttribute(item, "ignore-not-existing"))
            featured.ignoreMissing = GetAttributeAsBool(ignore, itemName);
        featured.path = root + GetRequiredAttribute(item, pathName);
        items.push_back(std::move(featured));
    }

    // The last item is shown first: it gets 1, the first item the number of items. A missing
    // preset keeps its number, so numbers may have gaps.
    ScopedTransaction transaction(mCatalogue);
    std::int32_t number = 1;
    for (auto item = items.rbegin(); item != items.rend(); ++item, ++number)
    {
        const std::optional<std::int64_t> presetKey = ParseKeyText(mCatalogue.executeText(
            SqlQuery("SELECT key_id FROM Preset_Id WHERE file_path = ")
                .Bind(GetNormalizedPathKey(item->path, PathKeyForm::Absolute))));
        if (presetKey)
            mCatalogue.execute(SqlQuery("INSERT INTO Featured (instrument_key, preset_key, "
                                        "featured_idx) VALUES (")
                                   .Bind(instrumentId)
                                   .Append(", ")
                                   .Bind(*presetKey)
                                   .Append(", ")
                                   .Bind(number)
                                   .Append(")"));
        else if (!item->ignoreMissing)
            CLog::Log(kDatabaseCategory, LogLevel::Error, "Preset ", item->path, " from ",
                      kFeaturedFileName, " not found in db.");
    }
    transaction.Commit();
    return true;
}
} // namespace Kestavo::JuceKestavoLib
