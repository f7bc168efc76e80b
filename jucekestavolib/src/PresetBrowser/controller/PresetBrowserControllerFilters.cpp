/*
 * Turns the state of the browser's filter lists into SQL pieces and uses them to fill those lists
 * and to mark their matching names. BuildFilterConditions is the common source: Refilter takes its
 * base form to reload the list items, while UpdateSmartFilledMatchingNames takes the full form
 * with search text and selections. The joins, the conditions and the prefix of one FilterPieces
 * belong together, since the conditions use aliases that the joins bring in. SelectVariation sets
 * the variation key that the conditions read, then triggers the refiltering.
 */
#include "CLog.h"
#include "CTiming.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <cctype>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kTimingCategory = "timing";

/** The `conditions` text followed by each non-empty piece. */
SqlQuery CombineConditions(const SqlQuery& conditions,
                           std::initializer_list<const SqlQuery*> pieces)
{
    // Works on a copy, because callers combine the same base conditions with different pieces
    // several times.
    SqlQuery combined(conditions);
    for (const SqlQuery* piece : pieces)
        AppendWhereCondition(combined, *piece);
    return combined;
}

// Builds the join text of one list query: the fixed joins in the order given, then those the
// filter pieces asked for.
SqlQuery Joins(std::initializer_list<const char*> fixedJoins, const SqlQuery& extra)
{
    SqlQuery joins;
    for (const char* join : fixedJoins)
        joins.Append(join);
    joins.Append(extra);
    return joins;
}

/** The leading decimal digits of the text; 0 without any. */
std::int32_t LeadingInteger(const std::string& text)
{
    std::int64_t value = 0;
    for (const char c : text)
    {
        // Stopping once the value passes INT32_MAX keeps the 64-bit sum from overflowing on long
        // digit strings. "17" gives 17, "12ab" gives 12, "-5" gives 0 and "2147483648" is clamped
        // to 2147483647.
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > INT32_MAX)
            break;
        value = value * 10 + (c - '0');
    }
    return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}
} // namespace

// Fills `pieces` in one of two forms. The base form holds the instrument, metadata, hidden-preset
// and variation parts; the full form adds the selections of the filter lists and the results mode.
// Joins and conditions are appended to what `pieces` already holds, so callers pass a fresh
// object.
void PresetBrowserController::BuildFilterConditions(const std::string& search, FilterPieces& pieces,
                                                    bool baseOnly)
{
    pieces.searchCondition = SqlQuery();
    if (!baseOnly)
    {
        // Characteristics get AND because a preset can carry several of them at once; the other
        // lists get OR, as alternatives. Each call also receives the shared joins, for tables its
        // condition may need.
        mCharacteristicsController.BuildCondition(" AND ", pieces.characteristicsCondition,
                                                  pieces.joins);
        mPacksController.BuildCondition(" OR ", pieces.bankCondition, pieces.joins);
        mTypesController.BuildCondition(" OR ", pieces.typeCondition, pieces.joins);
        mVariationsController.BuildCondition(" OR ", pieces.variationCondition, pieces.joins);
        mArtistsController.BuildCondition(" OR ", pieces.artistCondition, pieces.joins);
        mDesignersController.BuildCondition(" OR ", pieces.designerCondition, pieces.joins);
    }
    else
    {
        pieces.typeCondition = SqlQuery();
    }

    InstrumentFilter instruments = BuildInstrumentCondition(mModel.mInstrumentKeys, true);
    // The condition may rely on the prefix, so the two travel together and the prefix text goes
    // into each query built from these pieces.
    pieces.withPrefix = std::move(instruments.prefix);
    pieces.instrumentCondition = std::move(instruments.condition);

    // Refers to a column and not to the text itself: the query must also carry the column from
    // BuildSearchFoundColumn, made from the same search text.
    if (!search.empty())
        pieces.searchCondition = SqlQuery(" search_found ");

    // The metadata condition shares the search piece. With a search text the result reads
    // search_found AND the metadata condition; without one it stands alone, so no leading AND is
    // left over.
    if (!mMetadataCondition.IsEmpty())
    {
        pieces.joins.Append(kMetadataJoin);
        if (!pieces.searchCondition.IsEmpty())
            pieces.searchCondition.Append(" AND ");
        pieces.searchCondition.Append(" ").Append(mMetadataCondition);
    }

    AppendWhereCondition(pieces.conditions, GetHiddenPresetCondition(baseOnly));

    if (!baseOnly)
    {
        // Mode 1 keeps favourites, mode 2 the presets of the selected tag and mode 3 those with a
        // factory flag of 0; other modes add no condition.
        switch (mModel.mResultsMode)
        {
            case 1:
                AppendWhereCondition(pieces.conditions, " (pi.favorite = 1) ");
                break;
            case 2:
            {
                SqlQuery tag(" (tags.name = ");
                // The tag name is bound as a value, so a quote in it cannot end the SQL text.
                // Without a tag menu the name is empty.
                tag.Bind(mTagMenu != nullptr ? mTagMenu->GetSelectedTagName() : std::string())
                    .Append(") ");
                AppendWhereCondition(pieces.conditions, tag);
                break;
            }
            case 3:
                AppendWhereCondition(pieces.conditions, " (p.factory = 0) ");
                break;
            default:
                break;
        }
    }

    // Applies to both forms, so a selected variation narrows the reloaded lists as well as the
    // matching names.
    if (mVariationKey.has_value())
    {
        SqlQuery variation("pi.instrument_variation_key_id = ");
        variation.AppendInteger(*mVariationKey);
        AppendWhereCondition(pieces.conditions, variation);
    }

    // Needed by the mode 2 condition above, which names the tags table; the two tests have to stay
    // the same.
    if (!baseOnly && mModel.mResultsMode == 2)
        pieces.joins.Append(kTagsJoin);
}

// Reloads the items of the filter lists from the base conditions, then refreshes the results on
// request. Before the first browse it does nothing at all, not even the refresh.
void PresetBrowserController::Refilter(bool refilterResults)
{
    if (!mFirstBrowseDone)
        return;
    {
        // The enclosing block ends the timing before RefreshResults, so the measured time covers
        // the lists alone.
        CTiming timing(std::string("UpdateSmartFilledControllers") +
                           (refilterResults ? " + Refilter" : ""),
                       kTimingCategory, LogLevel::Notice);

        FilterPieces pieces;
        // The base form leaves out what is selected in the lists, so choosing an entry does not
        // make the other entries of its list disappear. The search text is empty, which is why no
        // search column is needed below.
        BuildFilterConditions({}, pieces, true);
        const std::string prefix = pieces.withPrefix.GetText();
        const SqlQuery where = CombineConditions(pieces.conditions, {&pieces.instrumentCondition});
        const SqlQuery noColumns;

        mTypesController.LoadItems(
            mTypesController.BuildItemsQuery(
                Joins({kTypesJoin, kPacksJoin, kVariationsJoins}, pieces.joins), where, "t",
                noColumns, prefix),
            true);
        mSubtypesController.LoadItems(
            mSubtypesController.BuildItemsQuery(
                Joins({kTypesJoin, kSubtypesJoin, kPacksJoin}, pieces.joins),
                CombineConditions(pieces.conditions, {&pieces.typeCondition}), "st", noColumns,
                prefix),
            true);
        mCharacteristicsController.LoadItems(
            mCharacteristicsController.BuildItemsQuery(
                Joins({kPacksJoin, kVariationsJoins}, pieces.joins), where, "c", noColumns, prefix),
            true);
        mVariationsController.LoadItems(
            mVariationsController.BuildItemsQuery(
                Joins({kVariationsJoins, kPacksJoin}, pieces.joins), where, "v", noColumns, prefix),
            true);
        mDesignersController.LoadItems(
            mDesignersController.BuildItemsQuery(
                Joins({kDesignersJoin, kPacksJoin, kVariationsJoins}, pieces.joins), where, "sd",
                noColumns, prefix),
            true);
        mArtistsController.LoadItems(
            mArtistsController.BuildItemsQuery(
                Joins({kArtistsJoin, kPacksJoin, kVariationsJoins}, pieces.joins), where, "a",
                noColumns, prefix),
            true);
        mPacksController.LoadItems(
            mPacksController.BuildItemsQuery(Joins({kPacksJoin, kVariationsJoins}, pieces.joins),
                                             where, "p", noColumns, prefix),
            false);
        // Both pack lists are loaded from the same joins, conditions and alias, so a change to one
        // query belongs in the other too.
        mBrowserBanksController.LoadItems(
            mBrowserBanksController.BuildItemsQuery(
                Joins({kPacksJoin, kVariationsJoins}, pieces.joins), where, "p", noColumns, prefix),
            false);
    }
    if (refilterResults)
        RefreshResults(true, true);
}

void PresetBrowserController::UpdateSmartFilledMatchingNames()
{
    CTiming timing("Time to UpdateSmartFilledMatchingNames", kTimingCategory, LogLevel::Info);

    // The flag of the subtypes is absent because they are matched together with the types. When no
    // list wants an update, the hardware refresh at the end is skipped as well.
    const bool wanted = mCharacteristicsController.mUpdateMatching ||
                        mVariationsController.mUpdateMatching ||
                        mArtistsController.mUpdateMatching || mTypesController.mUpdateMatching ||
                        mPacksController.mUpdateMatching || mDesignersController.mUpdateMatching;
    if (!wanted)
        return;

    FilterPieces pieces;
    BuildFilterConditions(mModel.mSearchText, pieces, false);
    SqlQuery baseJoins = BuildAllJoins(mInstrumentKey);
    baseJoins.Append(pieces.joins);
    const SqlQuery extra = BuildSearchFoundColumn(mModel.mSearchText);
    const std::string prefix = pieces.withPrefix.GetText();
    MatchingNameSets sets;

    // Runs one item query and hands the names found to the list. The prefix, joins and search
    // column are the same for each list; only the alias and the condition differ.
    const auto match = [&](SmartFilledController& list, const char* alias,
                           const SqlQuery& condition, std::set<std::string>& names)
    {
        mModel.mCatalogue.execute(list.BuildItemsQuery(baseJoins, condition, alias, extra, prefix),
                                  &ReadFirstColumnIntoSet, &names);
        list.SetMatchingNameSet(names);
    };
    const auto wants = [](const SmartFilledController& list)
    { return list.mEnabled && list.mUpdateMatching; };

    const SqlQuery& c = pieces.conditions;
    if (wants(mCharacteristicsController))
    {
        CLog::Log(kTimingCategory, LogLevel::Info, "Update Characteristics.");
        // This condition is not combined here but read from a member, so it must be up to date
        // before this method runs.
        match(mCharacteristicsController, "c", mCharacteristicsMatchWhere, sets.characteristics);
    }
    if (wants(mVariationsController))
    {
        CLog::Log(kTimingCategory, LogLevel::Info, "Update Variations.");
        // Leaves out the variation's own condition. With it, only the selected variations could
        // match, and the user would not see which others also fit the remaining filters.
        match(mVariationsController, "v",
              CombineConditions(c, {&pieces.bankCondition, &pieces.typeCondition,
                                    &pieces.characteristicsCondition, &pieces.instrumentCondition,
                                    &pieces.designerCondition, &pieces.artistCondition,
                                    &pieces.searchCondition}),
              sets.instruments);
    }
    if (wants(mTypesController))
    {
        CLog::Log(kTimingCategory, LogLevel::Info, "Update Types & Subtypes.");
        // One condition serves both lists and leaves out the type condition, so the other types
        // and subtypes still show as matching.
        const SqlQuery condition = CombineConditions(
            c, {&pieces.bankCondition, &pieces.characteristicsCondition,
                &pieces.instrumentCondition, &pieces.variationCondition, &pieces.designerCondition,
                &pieces.artistCondition, &pieces.searchCondition});
        // Subtypes are matched only when the types want an update; their own update flag is not
        // consulted.
        if (mSubtypesController.mEnabled)
            match(mSubtypesController, "st", condition, sets.subtypes);
        match(mTypesController, "t", condition, sets.types);
    }
    if (wants(mPacksController))
    {
        CLog::Log(kTimingCategory, LogLevel::Info, "Update Packs.");
        // The bank condition is missing for the same reason: with pack A selected, pack B must
        // still match if its presets pass the other filters.
        match(mPacksController, "p",
              CombineConditions(c, {&pieces.typeCondition, &pieces.characteristicsCondition,
                                    &pieces.instrumentCondition, &pieces.variationCondition,
                                    &pieces.designerCondition, &pieces.artistCondition,
                                    &pieces.searchCondition}),
              sets.banks);
    }
    if (wants(mDesignersController))
    {
        CLog::Log(kTimingCategory, LogLevel::Info, "Update Designers.");
        match(mDesignersController, "sd",
              CombineConditions(c, {&pieces.bankCondition, &pieces.typeCondition,
                                    &pieces.characteristicsCondition, &pieces.instrumentCondition,
                                    &pieces.variationCondition, &pieces.artistCondition,
                                    &pieces.searchCondition}),
              sets.designers);
    }
    if (wants(mArtistsController))
    {
        CLog::Log(kTimingCategory, LogLevel::Info, "Update Artists.");
        match(mArtistsController, "a",
              CombineConditions(c, {&pieces.bankCondition, &pieces.typeCondition,
                                    &pieces.characteristicsCondition, &pieces.instrumentCondition,
                                    &pieces.variationCondition, &pieces.searchCondition}),
              sets.artists);
    }

    // Comes last, so that the hardware refreshes after the lists have received their new name
    // sets.
    if (mPresetManager != nullptr)
        if (IOutputHWManager* hardware = mPresetManager->GetOutputHWManager())
            hardware->RefreshFilters();
}

// Row callback that expects `set` to be a set of strings. Names repeated over many rows collapse
// into one entry, NULL names are skipped, and further columns such as the search column are
// ignored.
int PresetBrowserController::ReadFirstColumnIntoSet(void* set, int columnCount, char** texts,
                                                    char** /*names*/)
{
    if (set != nullptr && columnCount >= 1 && texts != nullptr && texts[0] != nullptr)
        static_cast<std::set<std::string>*>(set)->insert(texts[0]);
    // Zero lets the query go on to the next row; another value would end it early in the SQLite
    // callback convention.
    return 0;
}

void PresetBrowserController::ApplyFilterDisplayFlags()
{
    // The braced list must have a single element type, so pointers to derived controllers are cast
    // to the base; a bare one would not compile.
    for (SmartFilledController* list :
         {static_cast<SmartFilledController*>(&mCharacteristicsController),
          static_cast<SmartFilledController*>(&mTypesController),
          static_cast<SmartFilledController*>(&mSubtypesController),
          static_cast<SmartFilledController*>(&mVariationsController),
          static_cast<SmartFilledController*>(&mDesignersController),
          static_cast<SmartFilledController*>(&mPacksController), &mArtistsController,
          static_cast<SmartFilledController*>(&mBrowserBanksController)})
        list->SetDisplayFlag(list->mShown);
}

void PresetBrowserController::RefilterAllResults()
{
    // In the favourites, tag and user-preset modes this is a no-op.
    if (mModel.mResultsMode == 0)
        Refilter(true);
}

InstrumentFilter
PresetBrowserController::BuildInstrumentCondition(const std::vector<std::string>& keys,
                                                  bool skipSubstituted)
{
    return BuildInstrumentFilter(keys, skipSubstituted);
}

SqlQuery PresetBrowserController::GetHiddenPresetCondition(bool /*baseOnly*/)
{
    // The same in the base and the full form, so hidden presets stay out of the lists and of the
    // matching names alike.
    return SqlQuery("(pi.hide_in_browser = 0)");
}

// Stores the name and looks up its key for the current instrument. An empty or unknown name clears
// the key, and BuildFilterConditions then adds no variation condition, which leaves the presets of
// every variation in.
void PresetBrowserController::SelectVariation(const std::string& name)
{
    const bool changed = name != mVariationName;
    mVariationName = name;
    if (!name.empty())
    {
        SqlQuery query("SELECT key_id FROM Variations WHERE name = ");
        // The name is bound as a value, and the instrument restricts the lookup so that an equal
        // name under another instrument is not taken.
        query.Bind(name).Append(" AND instrument_id = ").AppendInteger(mInstrumentKey);
        std::string key;
        mModel.mCatalogue.execute(query, &SqlStringCallback, &key);
        if (!key.empty())
        {
            mVariationKey = LeadingInteger(key);
        }
        else
        {
            CLog::Log("preset", LogLevel::Error, __FILE_NAME__, ":", __LINE__,
                      " [SelectVariation] ", "Could not find variation ", name, " in database !");
            mVariationKey.reset();
        }
    }
    else
    {
        mVariationKey.reset();
    }
    // The key is looked up on each call, but lists and results are rebuilt only when the name
    // differs from the previous one.
    if (changed)
    {
        Refilter(true);
        RefreshResults(true, true);
    }
}
} // namespace Kestavo::JuceKestavoLib
