#pragma once

#include "Preset/PresetDataId.h"
#include "PresetBrowser/CatalogueKeyLookups.h"
#include "PresetBrowser/Database.h"
#include "PresetBrowser/PresetResultRow.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The data side of the preset browser: owns the catalogue (`mCatalogue`, the file "db.db3" of
 * the user presets folder), the browser's query state, the rows of the last results query, the
 * selection and the current preset, and one operation for each read or write of the catalogue.
 *
 * Every statement binds the values that come from outside the program (names, paths, keys read
 * back as text); its record operations open no transaction unless they say so, and a failing
 * statement is logged by `Database::execute` while the operation goes on with what it has.
 *
 * A plain member of the browser controller, which reads and writes the query-state and row
 * members below directly. Neither copied nor moved; holds no lock.
 * @thread message (the population task runs record operations on its own connection)
 */
class PresetBrowserModel
{
public:
    /** Opens the catalogue at the absolute path, empties a file of an older schema, creates the
        schema when the file has none and registers the named instruments. Throws DatabaseError
        when the file cannot be opened, CException for an instrument of major version 0. */
    PresetBrowserModel(const std::string& catalogueFilePath,
                       const std::vector<std::string>& instrumentNames);
    ~PresetBrowserModel();

    PresetBrowserModel(const PresetBrowserModel&) = delete;
    PresetBrowserModel& operator=(const PresetBrowserModel&) = delete;

    /** Creates every table and index and writes the schema version, in one transaction. */
    void CreateTables();

    /** Registers each named instrument in Instruments (names without a product id are skipped
        with a notice) and keeps the decimal ids in mInstrumentKeys. */
    void SetInstruments(const std::vector<std::string>& names);

    /** Index of the row holding the identity's pack and name: the hint row when it does, else
        the first such row; -1 when none. */
    std::int32_t FindResultRow(const PresetDataId& identity, std::int32_t hintRow) const;

    /** Makes the nearest row with a path, from `fromRow` upward (downward), the current preset;
        nothing when there is none or it is of instrument 0. */
    void SelectNextResultRow(std::int32_t fromRow);
    void SelectPreviousResultRow(std::int32_t fromRow);

    /** Makes the row current (an empty path clears the current preset; a row of instrument 0
        changes nothing) and drops the pending row. */
    void SetCurrentPreset(const PresetResultRow& row, const std::string& path, std::int32_t index);

    /** No current preset; the pending row stays. */
    void ClearCurrentPreset();

    /** Makes the pending row current when it is a valid row and gives the current row (-1 when
        the pending row is out of range); the pending row is dropped in every case. */
    std::int32_t ApplyPendingSelection();

    /** Paths of the rows at the indexes, in the order given; indexes out of range are skipped. */
    std::vector<std::string> GetResultPaths(const std::vector<std::int32_t>& indexes) const;

    /** Drops every result row and the pending row; the current preset stays. */
    void ClearResults();

    /** Writes a named value of the Status table with the current time (seconds since 1970);
        returns SQLite's result code. */
    int SetStatus(const std::string& name, const std::string& value);

    /** Reads a named value and the time it was written; empty and 0 without a row. Returns
        SQLite's result code (0 also without a row). */
    int GetStatus(const std::string& name, std::string& value, std::uint64_t& timestamp);

    /**
     * Exchanges the "DBUpdate" status between plug-in instances sharing the file: in one
     * transaction, between two full checkpoints of the write-ahead log, writes `value` and hands
     * the previous value back in it, with the time of the previous write in `timestamp` (0 when
     * there was none). A failing read writes nothing. Returns SQLite's result code.
     */
    int ExchangeStatus(std::string& value, std::uint64_t& timestamp);

    /** The name-to-key maps the population uses when it writes preset rows. */
    CatalogueKeyLookups LoadKeyLookups();

    /** (characteristic name, characteristic type name) -> Characteristics key. */
    std::map<std::pair<std::string, std::string>, std::int32_t> GetCharacteristicKeys();

    /** The browser's search text. */
    std::string mSearchText;
    /** 0 all presets, 1 liked presets, 2 presets of the selected tag, 3 playlist view. */
    std::int32_t mResultsMode = 0;
    bool mFavoritesFirst = false;
    /** With the primary sort by name, the featured order is used instead. */
    bool mFeaturedOrder = false;
    /** Sort codes: 1 name, 2 type then subtype, 3 designer, 4 instrument, 5 bank, 6 featured. */
    std::int32_t mSortKey = 1;
    bool mSortDescending = false;
    std::int32_t mSecondarySortKey = 3;
    bool mSecondarySortDescending = false;
    /** The results query asks for one row only. */
    bool mLimitToOne = false;
    PresetDataId mCurrentPreset;
    /** Index in mResultRows of the current preset; -1 when none. */
    std::int32_t mCurrentRow = -1;
    std::vector<std::int32_t> mSelectedRows;
    /** A row to make current at the next ApplyPendingSelection; -1 when none. */
    std::int32_t mPendingRow = -1;
    /** Rows of the last results query, in query order. */
    std::vector<PresetResultRow> mResultRows;
    /** Decimal ids of the instruments SetInstruments registered. */
    std::vector<std::string> mInstrumentKeys;
    std::string mCurrentPresetPath;
    Database mCatalogue;
    std::string mCatalogueFilePath;
    /** The catalogue's folder: the root of the preset library. */
    std::filesystem::path mPresetsRoot;
    /** Shuffles the result rows for the random order; seeded once. */
    std::mt19937 mRandomEngine;
    /** Named preset paths; the controller looks the current preset's path up in them. */
    std::vector<std::pair<std::string, std::string>> mPathEntries;
    /** Index of the entry of mPathEntries whose path is the current preset's; -1 when none. */
    std::int32_t mCurrentPathEntry = -1;

    static constexpr std::size_t kReservedResultRows = 10000;
    static constexpr std::size_t kReservedPathEntries = 3;
};
} // namespace Kestavo::JuceKestavoLib
