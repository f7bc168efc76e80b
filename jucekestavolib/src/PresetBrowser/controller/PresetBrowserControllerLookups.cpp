/*
 * Looks up presets in the catalogue by name: preset files for an exact preset name, and sorted
 * name lists that complete a typed beginning. Each lookup empties its output, builds one SqlQuery
 * from fixed text and bound values, and limits the rows to the product's instruments. Lookups that
 * take an instrument id test it against the model first, so a foreign id yields an empty result
 * without a query. The name lists all run through RunNameList, while the file lookup has its own
 * row callback.
 */
#include "Catalogue/CaseFolding.h"
#include "Catalogue/PresetQueryFragments.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The product's instrument ids, as integers; a key that is not a whole decimal is left out. */
std::vector<std::int64_t> ProductInstrumentIds(const PresetBrowserModel& model)
{
    std::vector<std::int64_t> ids;
    for (const std::string& key : model.mInstrumentKeys)
    {
        try
        {
            ids.push_back(ParseInstrumentKey(key));
        }
        catch (const std::exception&)
        {
        }
    }
    return ids;
}

/** Whether an instrument id given by the console may be asked for: 0 (any of the product) or
    one of the product's. */
bool PassesInstrumentGate(const PresetBrowserModel& model, std::int32_t instrumentId)
{
    // Keys are compared as decimal text: id 7 matches the key "7" but not "07".
    return instrumentId == 0 ||
           std::find(model.mInstrumentKeys.begin(), model.mInstrumentKeys.end(),
                     std::to_string(instrumentId)) != model.mInstrumentKeys.end();
}

// The text begins with AND and uses the alias pi, so the query must already hold a WHERE condition
// and name Preset_Id as pi. Id 7 adds "pi.instrument_key = 7"; id 0 adds the list of product ids
// instead.
void AppendInstrumentCondition(SqlQuery& query, const PresetBrowserModel& model,
                               std::int32_t instrumentId)
{
    if (instrumentId != 0)
        query.Append(" AND pi.instrument_key = ").AppendInteger(instrumentId);
    else
        query.Append(" AND pi.instrument_key IN (")
            .BindList(ProductInstrumentIds(model))
            .Append(")");
}

std::vector<std::string> RunNameList(PresetBrowserModel& model, const SqlQuery& query)
{
    // The list lives on this stack frame and reaches the callback as a plain pointer, so execute
    // has to deliver its rows before it returns.
    SqlStringList list;
    list.columnCount = -1;
    model.mCatalogue.execute(query, SqlStringListCallback, &list);
    return list.texts;
}
} // namespace

// Row callback with the signature SQLite expects; matches is the caller's vector and the columns
// must come as path, then instrument key. It returns 0 even for a row it skips, because any other
// value would abort the query.
int PresetBrowserController::ReadPathAndInstrumentRow(void* matches, int columnCount, char** texts,
                                                      char** /*names*/)
{
    if (matches == nullptr || columnCount < 2 || texts == nullptr)
        return 0;
    PresetFileMatch match;
    if (texts[0] != nullptr)
        match.filePath = texts[0];
    // A NULL or non-numeric key leaves the field's initial value, since from_chars reports failure
    // without throwing or writing. The text "12" gives 12.
    if (texts[1] != nullptr)
    {
        const char* begin = texts[1];
        std::from_chars(begin, begin + std::strlen(begin), match.instrumentKey);
    }
    static_cast<std::vector<PresetFileMatch>*>(matches)->push_back(std::move(match));
    return 0;
}

void PresetBrowserController::FindPresetFiles(std::vector<PresetFileMatch>& matches,
                                              const std::string& presetName,
                                              const std::string& bankName,
                                              std::int32_t instrumentId)
{
    // Cleared before the gate, so a refused id never leaves the caller with results of an earlier
    // lookup.
    matches.clear();
    if (!PassesInstrumentGate(mModel, instrumentId))
        return;
    SqlQuery query("SELECT pi.file_path, pi.instrument_key FROM Preset_Id pi INNER JOIN Packs p "
                   "ON p.key_id = pi.pack WHERE pi.name = ");
    query.Bind(presetName);
    // An empty bank name means any bank, so the condition is left out rather than compared with an
    // empty text.
    if (!bankName.empty())
        query.Append(" AND p.name = ").Bind(bankName);
    AppendInstrumentCondition(query, mModel, instrumentId);
    mModel.mCatalogue.execute(query, ReadPathAndInstrumentRow, &matches);
}

void PresetBrowserController::FindPresetNames(std::vector<std::string>& names,
                                              const std::string& typed, const std::string& bankName,
                                              std::int32_t instrumentId)
{
    names.clear();
    if (!PassesInstrumentGate(mModel, instrumentId))
        return;
    // No ESCAPE clause: "%" and "_" in the typed text keep their wildcard meaning.
    SqlQuery query("SELECT DISTINCT pi.name FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = "
                   "pi.pack WHERE fold_case(pi.name) LIKE ");
    // Both sides of LIKE are case-folded and '%' is joined on in SQL, which makes this a prefix
    // match. Empty typed text becomes the pattern "%" and matches every name.
    query.Bind(FoldCase(typed)).Append(" || '%'");
    if (!bankName.empty())
        query.Append(" AND p.name = ").Bind(bankName);
    // Has to come before ORDER BY, as it extends the WHERE clause.
    AppendInstrumentCondition(query, mModel, instrumentId);
    query.Append(" ORDER BY pi.name");
    names = RunNameList(mModel, query);
}

void PresetBrowserController::FindBankNames(std::vector<std::string>& names,
                                            const std::string& typed, const std::string& presetName,
                                            std::int32_t instrumentId)
{
    names.clear();
    if (!PassesInstrumentGate(mModel, instrumentId))
        return;
    SqlQuery query("SELECT DISTINCT p.name FROM Packs p INNER JOIN Preset_Id pi ON pi.pack = "
                   "p.key_id WHERE fold_case(p.name) LIKE ");
    query.Bind(FoldCase(typed)).Append(" || '%'");
    if (!presetName.empty())
        query.Append(" AND pi.name = ").Bind(presetName);
    AppendInstrumentCondition(query, mModel, instrumentId);
    query.Append(" ORDER BY p.name");
    names = RunNameList(mModel, query);
}

// Takes no instrument id and so needs no gate; the product's whole id list is applied to the
// instruments themselves.
void PresetBrowserController::FindInstrumentNames(std::vector<std::string>& names,
                                                  const std::string& typed,
                                                  const std::string& presetName,
                                                  const std::string& bankName)
{
    names.clear();
    SqlQuery query("SELECT DISTINCT i.name FROM Instruments i INNER JOIN Preset_Id pi ON i.key_id "
                   "= pi.instrument_key INNER JOIN Packs p ON p.key_id = pi.pack WHERE "
                   "fold_case(i.name) LIKE ");
    query.Bind(FoldCase(typed)).Append(" || '%'");
    if (!presetName.empty())
        query.Append(" AND pi.name = ").Bind(presetName);
    if (!bankName.empty())
        query.Append(" AND p.name = ").Bind(bankName);
    query.Append(" AND i.key_id IN (").BindList(ProductInstrumentIds(mModel));
    query.Append(") ORDER BY i.name");
    names = RunNameList(mModel, query);
}
} // namespace Kestavo::JuceKestavoLib
