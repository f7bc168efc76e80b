/*
 * Fills the preset catalogue from the preset files on disk. populateDatabase prepares the rows,
 * hands each instrument folder to processPresetsFiles, and then runs passes over the variations,
 * descriptions and tags. Within a folder, a PresetFileVisitor compares last-write times with the
 * known files and reads only new, changed or not yet refused files; their records are written in
 * transactions once their names have keys. A stop request is checked between folders and files,
 * and the catalogue is marked complete only after a full run without storage failures.
 */
#include "CLog.h"
#include "CTiming.h"
#include "Catalogue/BuiltinTags.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlQuery.h"
#include "ConfinedLibraryPath.h"
#include "LogCategories.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/controller/ScanNameSets.h"
#include "UserPresets/PlaylistLegacyImporter.h"
#include "Vocabulary/InstrumentVariationTable.h"

#include "Json/PlaylistFile.h"
#include "Json/TagFile.h"
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kPopulationComplete = PresetBrowserController::kPopulationComplete;
constexpr const char* kPopulationIncomplete = PresetBrowserController::kPopulationIncomplete;
constexpr const char* kUpdateCounterStatus = "UpdateCounter";
constexpr const char* kOwnFolder = "Veltrane V2";
constexpr const char* kPlaylistsFolder = "Playlists";
/** Instrument folders of the presets root that are no instrument's. */
constexpr const char* kSkippedRootFolders[] = {"Veltrane V2", "FactoryEdit", "tmp", "Shared"};
/** The variation key every preset has until its file's variation is known. */
constexpr const char* kDefaultVariationKey = "1";
/** The instrument whose rows also carry the preset's mode. */
constexpr std::int32_t kModeInstrument = 7;

/** One changed or new preset file the scan queued. */
struct ScannedPreset
{
    PresetDataId identity;
    /** key_id text of a changed file; the full path of a new one. */
    std::string keyOrPath;
    /** Last-write time, seconds since 1970. */
    std::int64_t time = 0;
    /** Found under a Playlists folder: read without the file-system check, recorded hidden. */
    bool inPlaylists = false;
};

/** Seconds since 1970 of a file time, as the file system's clock gives it. */
std::int64_t ToUnixSeconds(fs::file_time_type time)
{
    // The file clock's epoch depends on the platform, so the time is converted to the system clock
    // first. Fractions are cut off, so stored and fresh times compare as whole seconds.
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

/** The stored time text as an unsigned decimal number; nothing for any other text. */
std::optional<std::uint64_t> ParseStoredTime(const std::string& text)
{
    // The digit test is needed because stoull would accept signs and leading blanks, such as "-1".
    // 20 digits is the length of the largest 64-bit value, 18446744073709551615; a larger number
    // of that length makes stoull throw and gives nothing.
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    try
    {
        return std::stoull(text);
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

/** Character-wise upper-case comparison of a pack folder name with the pack filter. */
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // Sizes are compared first, since this form of std::equal would otherwise read past a shorter
    // b. The unsigned char parameters keep toupper away from negative values, for which it is
    // undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](unsigned char x, unsigned char y)
                                              { return std::toupper(x) == std::toupper(y); });
}

/** Whether an entry may be followed: no link, or a link whose target stays inside `root`. */
bool StaysInside(const fs::directory_entry& entry, const fs::path& root)
{
    std::error_code code;
    // When the link state cannot be queried, the entry counts as outside and is not followed.
    if (!entry.is_symlink(code))
        return !code;
    return ConfinedLibraryPath::IsAtOrBelow(root, entry.path());
}

bool IsFolder(const fs::directory_entry& entry)
{
    // Follows links, so a link to a folder passes too; callers that descend into a folder pair
    // this with StaysInside.
    std::error_code code;
    return entry.is_directory(code) && !code;
}

/** The entries of a folder in the order the file system gives; none (logged) when it cannot
    be read. */
std::vector<fs::directory_entry> ListFolder(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code code;
    fs::directory_iterator iterator(folder, code);
    // The folder is listed completely before a caller acts on it, so the playlist scan can delete
    // entries without disturbing an open iterator. After an error the entries read so far are
    // still returned.
    for (; !code && iterator != fs::directory_iterator(); iterator.increment(code))
        entries.push_back(*iterator);
    if (code)
        CLog::Log(kPresetCategory, LogLevel::Warning, "Cannot read the folder ",
                  folder.generic_string(), ": ", code.message());
    return entries;
}

/**
 * Classifies the files of one scan against the catalogue by their last-write time, reads only
 * the new and changed ones and queues them, collecting their names.
 */
class PresetFileVisitor
{
public:
    /** A file the reader refused: its path key, last-write time and size in bytes. */
    struct RefusedFile
    {
        std::string key;
        std::int64_t time = 0;
        std::uintmax_t size = 0;
    };

    /** Refused_Files: path key -> (time text, size). */
    using RefusedFiles = std::unordered_map<std::string, std::pair<std::string, std::uintmax_t>>;

    // Keeps references to the known files, the names and the read counter, which must outlive the
    // visitor; the refused files are its own copy.
    PresetFileVisitor(KnownPresetFiles& knownFiles, ScanNameSets& names,
                      std::atomic<int>& filesRead, RefusedFiles refused)
        : mRefused(std::move(refused))
        , mKnownFiles(knownFiles)
        , mNames(names)
        , mFilesRead(filesRead)
    {
    }

    /** Whether the entry is a preset file the catalogue holds or the scan queued. */
    bool Visit(const fs::directory_entry& entry, bool inPlaylists)
    {
        std::error_code code;
        // Looks at a link's target, so callers test StaysInside before they come here.
        if (!entry.is_regular_file(code) || code)
            return false;
        const std::string fileName = entry.path().filename().string();
        // Skips dot files, such as the hidden files that systems leave in folders.
        if (fileName.size() >= 2 && fileName.front() == '.')
            return false;
        const fs::file_time_type writeTime = fs::last_write_time(entry.path(), code);
        if (code)
            return false;
        const std::int64_t time = ToUnixSeconds(writeTime);
        // Must have the same form as the catalogue's file_path, or each known file would look new.
        const std::string path =
            GetNormalizedPathKey(entry.path().generic_string(), PathKeyForm::Absolute);

        const auto known = mKnownFiles.find(path);
        if (known != mKnownFiles.end())
        {
            const std::optional<std::uint64_t> stored = ParseStoredTime(known->second.first);
            if (!stored)
                return false;
            // Tests for equality, not for newer, so a file restored with an older time is read
            // again. The sign test comes first because a time of -1 would turn into
            // 18446744073709551615 in the cast.
            if (time >= 0 && *stored == static_cast<std::uint64_t>(time))
                return true;
            ScannedPreset record;
            if (!ReadAndCollect(entry.path(), record.identity, fileName, false, inPlaylists))
            {
                // Drops the entry from the map in memory only; the catalogue row is not touched
                // here. The result false lets the playlist scan try the next file of the slot.
                mKnownFiles.erase(known);
                return false;
            }
            record.keyOrPath = known->second.second;
            record.time = time;
            record.inPlaylists = inPlaylists;
            mChanged.push_back(std::move(record));
            return true;
        }
        ScannedPreset record;
        if (!ReadAndCollect(entry.path(), record.identity, fileName, true, inPlaylists))
            return false;
        record.keyOrPath = path;
        record.time = time;
        record.inPlaylists = inPlaylists;
        mNew.push_back(std::move(record));
        return true;
    }

    /** Visit for a pack's file, whose read may wait: a file to read is queued for ReadQueued,
        which reads the queue on several threads (whole presets are read, which costs more than
        the identity alone). */
    void Queue(const fs::directory_entry& entry)
    {
        std::error_code code;
        if (!entry.is_regular_file(code) || code)
            return;
        const std::string fileName = entry.path().filename().string();
        if (fileName.size() >= 2 && fileName.front() == '.')
            return;
        const fs::file_time_type writeTime = fs::last_write_time(entry.path(), code);
        if (code)
            return;
        QueuedFile queued;
        queued.path = entry.path();
        queued.fileName = fileName;
        queued.time = ToUnixSeconds(writeTime);
        queued.key = GetNormalizedPathKey(entry.path().generic_string(), PathKeyForm::Absolute);
        // The size is kept for the comparison with refused files here and for the record of a new
        // refusal.
        queued.size = entry.file_size(code);
        if (code)
            return;
        // A file refused before is read again only once it changed.
        const auto refused = mRefused.find(queued.key);
        // Both values must match: a refusal stored with time "1700000000" and size 512 skips that
        // very file, while 600 bytes at the same time are read again.
        if (refused != mRefused.end() && refused->second.first == std::to_string(queued.time) &&
            refused->second.second == queued.size)
            return;
        const auto known = mKnownFiles.find(queued.key);
        if (known != mKnownFiles.end())
        {
            const std::optional<std::uint64_t> stored = ParseStoredTime(known->second.first);
            if (!stored || (queued.time >= 0 && *stored == static_cast<std::uint64_t>(queued.time)))
                return;
            // Sends the record to mChanged later on, and keeps ReadQueued from filling in an empty
            // sound designer.
            queued.isNew = false;
        }
        mQueue.push_back(std::move(queued));
    }

    /** Reads the queued files (in parallel) and queues their records as Visit does. */
    void ReadQueued()
    {
        if (mQueue.empty())
            return;
        // Sized before the threads start, so each one writes only to the slot of its own index and
        // no lock is needed. mQueue must not change until they are joined.
        std::vector<std::optional<PresetDataId>> read(mQueue.size());
        std::atomic<std::size_t> next{0};
        const auto work = [&]
        {
            // The atomic increment hands each index to exactly one thread. A thread stops at the
            // first index past the end, so next may finish above the queue's size.
            for (std::size_t index = next++; index < mQueue.size(); index = next++)
            {
                ++mFilesRead;
                PresetData whole;
                if (PresetData::ReadPresetFile(mQueue[index].path, whole,
                                               PresetData::eRead_UpdateDerived |
                                                   PresetData::eRead_CheckAgainstFileSystem))
                    read[index] = std::move(whole.id);
            }
        };
        // hardware_concurrency may return 0, which the clamp raises to 1. With 8 cores the limit
        // is 4, that is three helpers and the calling thread; with 2 queued files a single helper
        // starts.
        const std::size_t threads =
            std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kReadThreads);
        std::vector<std::thread> helpers;
        for (std::size_t helper = 1; helper < threads && helper < mQueue.size(); ++helper)
            helpers.emplace_back(work);
        // The calling thread reads too, and all helpers are joined before the results are looked
        // at.
        work();
        for (std::thread& helper : helpers)
            helper.join();

        // Single-threaded from here on, because the names, the map and the record queues have no
        // lock. Walking the queue in order also keeps the records' order independent of which
        // thread finished first.
        for (std::size_t index = 0; index < mQueue.size(); ++index)
        {
            QueuedFile& queued = mQueue[index];
            // Looked up again rather than kept from Queue, as entries may have been erased since.
            // A changed file without an entry is dropped, because its key_id is gone with it.
            const auto known = mKnownFiles.find(queued.key);
            if (!read[index])
            {
                if (!queued.isNew && known != mKnownFiles.end())
                    mKnownFiles.erase(known);
                // Kept with time and size, so that the next scan's Queue can skip the file while
                // it stays the same.
                mRefusedNow.push_back({queued.key, queued.time, queued.size});
                continue;
            }
            // It was refused earlier and reads now, so its Refused_Files row has to go.
            if (mRefused.contains(queued.key))
                mReadAgain.push_back(queued.key);
            ScannedPreset record;
            record.identity = std::move(*read[index]);
            // A new preset without a sound designer gets its file name there; a changed one keeps
            // the field empty.
            if (queued.isNew && record.identity.soundDesigner.empty())
                record.identity.soundDesigner = queued.fileName;
            mNames.Add(record.identity);
            record.time = queued.time;
            if (queued.isNew)
            {
                record.keyOrPath = queued.key;
                mNew.push_back(std::move(record));
            }
            else if (known != mKnownFiles.end())
            {
                record.keyOrPath = known->second.second;
                mChanged.push_back(std::move(record));
            }
        }
        // Emptied so that another call cannot queue the same records twice.
        mQueue.clear();
    }

    std::deque<ScannedPreset> mChanged;
    std::deque<ScannedPreset> mNew;
    /** Files the reader refused in this scan, and refused files that read now. */
    std::vector<RefusedFile> mRefusedNow;
    std::vector<std::string> mReadAgain;

private:
    /** Threads that read the queued files at most. */
    static constexpr std::size_t kReadThreads = 4;

    struct QueuedFile
    {
        fs::path path;
        std::string fileName;
        std::string key;
        std::int64_t time = 0;
        std::uintmax_t size = 0;
        bool isNew = true;
    };

    std::vector<QueuedFile> mQueue;
    RefusedFiles mRefused;

    // Reads one file at once on the calling thread, for Visit. If the read fails, neither the
    // identity nor the collected names change.
    bool ReadAndCollect(const fs::path& path, PresetDataId& identity, const std::string& fileName,
                        bool isNew, bool inPlaylists)
    {
        ++mFilesRead;
        const unsigned options = inPlaylists ? PresetData::eRead_UpdateDerived
                                             : PresetData::eRead_UpdateDerived |
                                                   PresetData::eRead_CheckAgainstFileSystem;
        // The whole preset is read: a file the preset reader refuses (one cut after its
        // identity, say) gets no row, and the identity carries the variation its values select.
        PresetData whole;
        if (!PresetData::ReadPresetFile(path, whole, options))
            return false;
        identity = std::move(whole.id);
        if (isNew && identity.soundDesigner.empty())
            identity.soundDesigner = fileName;
        mNames.Add(identity);
        return true;
    }

    KnownPresetFiles& mKnownFiles;
    ScanNameSets& mNames;
    std::atomic<int>& mFilesRead;
};

} // namespace

fs::path PresetBrowserController::GetShippedPresetsFolder() const
{
    // Reads the root as UTF-8 text. An empty root gives an empty path, which populateDatabase
    // tests before it scans.
    return fs::u8path(GetShippedPresetsRoot());
}

void PresetBrowserController::populateDatabase()
{
    CTiming timing("populateDatabase", "timing", LogLevel::Notice);
    // Only a fill that ran to its end marks the catalogue complete: a stop, an exception or a
    // statement the file refused (full disk, another writer holding it) leaves the mark
    // "incomplete", and the next start-up (or an instance waiting for this one) fills again.
    bool complete = false;
    // Baseline for the comparison after the fill: refused statements need not throw, so a higher
    // count is what reveals them.
    const std::uint64_t failuresBefore = mModel.mCatalogue.GetStorageFailureCount();
    if (!mStopRequested.load())
    {
        try
        {
            if (mPlaylistController)
            {
                // The legacy host's projects come in once, before the scan below takes in
                // their preset copies.
                LegacyPlaylistMap legacy;
                if (!PlaylistLegacyImporter::ImportLegacyCalvenorV(legacy))
                    CLog::Log("init", LogLevel::Error,
                              "[PresetBrowserController::populateDatabase] Couldn't parse legacy "
                              "playlists");
                else if (!legacy.empty())
                    mPlaylistController->SaveLegacyPlaylists(legacy);
                // Runs whether or not the legacy import succeeded.
                mPlaylistController->RemoveOrphanPlaylistRows();
            }
            // Comes before FillPathsAndStamps, so the map loaded there holds just the rows this
            // step leaves.
            RemoveMissingPresetFiles();
            if (mModel.mPresetsRoot.empty())
                return;

            {
                ScopedTransaction transaction(mModel.mCatalogue);
                // Looks up the variation keys of all instruments ahead of the scan, in one
                // transaction instead of one for each key. An instrument with three variation
                // names asks for indexes 0, 1 and 2; one without names asks for index 0 only.
                for (std::int32_t id = 0; id < kAllInstruments; ++id)
                {
                    const InstrumentVariation* variations = InstrumentVariationTable::Find(id);
                    const std::size_t count =
                        variations != nullptr ? variations->variationNames.size() : 0;
                    if (count == 0)
                        mModel.GetVariationKey(0, id, true);
                    for (std::size_t index = 0; index < count; ++index)
                        mModel.GetVariationKey(static_cast<std::int32_t>(index), id, true);
                }
                transaction.Commit();
            }

            KnownPresetFiles knownFiles(8);
            knownFiles.max_load_factor(1.0f);
            // Loaded once for all instruments and shared by every folder scan below.
            FillPathsAndStamps(knownFiles, kAllInstruments);

            const fs::path root = mModel.mPresetsRoot;
            std::error_code code;
            // The overload with an error code reports an absent folder through code instead of
            // throwing, which would end the whole fill.
            const fs::directory_entry ownFolder(root / kOwnFolder, code);
            if (!code && IsFolder(ownFolder) && StaysInside(ownFolder, root))
            {
                // The product's own folder is scanned first and announced at once, so its presets
                // can be shown while the other folders are still being read.
                if (processPresetsFiles(ownFolder.path().generic_string(), knownFiles, {}, false))
                {
                    IncrementUpdateCounter();
                    mRefreshRequested.exchange(true);
                }
                FixDefaultVariationPresets();
            }

            bool anyChanged = false;
            for (const fs::directory_entry& entry : ListFolder(root))
            {
                if (mStopRequested.load())
                    break;
                const std::string name = entry.path().filename().string();
                // The own folder is among the skipped names because it has just been scanned
                // above.
                if (std::find(std::begin(kSkippedRootFolders), std::end(kSkippedRootFolders),
                              name) != std::end(kSkippedRootFolders))
                    continue;
                if (!IsFolder(entry) || !StaysInside(entry, root))
                    continue;
                if (processPresetsFiles(entry.path().generic_string(), knownFiles, {}, false))
                {
                    anyChanged = true;
                    // In a new catalogue each changed folder is announced as it is done, so the
                    // browser fills up gradually. In an existing one the counter moves once for
                    // these folders, after the scan: three changed folders cause a single
                    // increment there.
                    if (!mCatalogueExisted)
                    {
                        mRefreshRequested.exchange(true);
                        IncrementUpdateCounter();
                    }
                }
            }
            // The factory presets the plug-in reads from its bundle (read-only resources)
            // get rows too; the library's file operations never reach them (they stay inside
            // the presets root).
            const fs::path shipped = GetShippedPresetsFolder();
            const fs::directory_entry shippedFolder(shipped, code);
            // Skipped when the shipped folder is the presets root or lies below it, since the loop
            // above has then covered it. weakly_canonical makes two spellings of the same folder
            // compare equal. Links in here are confined to the shipped folder, not to the presets
            // root.
            if (!shipped.empty() && !code && IsFolder(shippedFolder) &&
                !ConfinedLibraryPath::IsBelow(root, shipped) &&
                fs::weakly_canonical(shipped, code) != fs::weakly_canonical(root, code))
                for (const fs::directory_entry& entry : ListFolder(shipped))
                {
                    if (mStopRequested.load())
                        break;
                    if (IsFolder(entry) && StaysInside(entry, shipped) &&
                        processPresetsFiles(entry.path().generic_string(), knownFiles, {}, false))
                        anyChanged = true;
                }

            if (anyChanged || mRefreshRequested.load())
            {
                mRefreshRequested.exchange(true);
                if (anyChanged && mCatalogueExisted)
                    IncrementUpdateCounter();
            }
            else
                mRefreshRequested.exchange(false);

            // These passes work on the rows the scan has just written, so they must follow it. The
            // variation pass runs a second time because its first run saw none of the folders
            // scanned after the own one.
            FixRenamedAndUntypedPresets();
            mModel.LoadFeaturedPresets(mInstrumentKey);
            FixDefaultVariationPresets();
            ImportDescriptions();
            SyncDefaultTags();
            mModel.mCatalogue.execute(
                SqlQuery("UPDATE Types_V2 SET name = 'Lead' WHERE name = 'Synth Lead'"));
            // A stop only breaks out of the loops and still arrives here, so the flag is read once
            // more before the fill may count as complete.
            complete = !mStopRequested.load();
        }
        catch (const std::exception& error)
        {
            CLog::Log(
                kDatabaseCategory, LogLevel::Error,
                "Exception caught in PresetBrowserController::populateDatabase: ", error.what());
        }
        catch (...)
        {
            CLog::Log(kDatabaseCategory, LogLevel::Error,
                      "Unknown Exception caught in PresetBrowserController::populateDatabase");
        }
    }
    // A count that went from 4 to 5, say, means some row may not have been written, even though no
    // exception was thrown.
    if (complete && mModel.mCatalogue.GetStorageFailureCount() != failuresBefore)
    {
        CLog::Log(kDatabaseCategory, LogLevel::Error,
                  "[PresetBrowserController::populateDatabase] The catalogue refused some of "
                  "the fill's statements: it stays marked incomplete");
        complete = false;
    }
    if (!complete && mStopRequested.load())
        CLog::Log(kDatabaseCategory, LogLevel::Notice,
                  "[PresetBrowserController::populateDatabase] Stopped before the end: the "
                  "catalogue stays marked incomplete");
    mModel.SetStatus(kPopulationStatus, complete ? kPopulationComplete : kPopulationIncomplete);
    mModel.SetStatus(kUpdateCounterStatus, "0");
    // A passive checkpoint moves what it can from the write-ahead log into the database file
    // without waiting for other readers or writers.
    if (mModel.mCatalogue.IsLoaded())
        mModel.mCatalogue.Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
    mWaitingForOtherPopulation.exchange(false);
}

// Scans one instrument folder, laid out as bank/pack/file, or as
// Playlists/playlist/song/slot/file. First the files are classified and read, then the records are
// written. The pack filter limits packs only, so playlists are scanned with any filter;
// forceHidden hides every record written here. The result is true when at least one new or changed
// preset was queued, and knownFiles may lose entries for files that no longer read.
bool PresetBrowserController::processPresetsFiles(const std::string& folder,
                                                  KnownPresetFiles& knownFiles,
                                                  const std::string& packFilter, bool forceHidden)
{
    const fs::path instrumentFolder = fs::u8path(folder);
    std::error_code code;
    if (!fs::is_directory(instrumentFolder, code))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[DIR NOT FOUND] Cannot process presets ",
                  folder);
        return false;
    }
    if (mStopRequested.load())
        return false;

    // Links are followed only while they stay inside the folder scanned.
    const fs::path root = instrumentFolder;
    const std::string instrumentName = instrumentFolder.filename().string();
    ScanNameSets names;
    PresetFileVisitor::RefusedFiles refused;
    // Loaded on each call, so refusals written for an earlier folder are included. The lambda
    // captures nothing because it serves as a plain callback; the map travels through the data
    // pointer.
    mModel.mCatalogue.execute(
        SqlQuery("SELECT file_path, time_last_save, size FROM Refused_Files"),
        [](void* data, int columns, char** values, char** /*names*/) -> int
        {
            if (columns == 3 && values[0] != nullptr && values[1] != nullptr &&
                values[2] != nullptr)
                (*static_cast<PresetFileVisitor::RefusedFiles*>(data))[values[0]] = {
                    values[1], std::strtoull(values[2], nullptr, 10)};
            return 0;
        },
        &refused);
    PresetFileVisitor visitor(knownFiles, names, mPresetFilesRead, std::move(refused));
    std::vector<std::unique_ptr<PlaylistFile>> playlists;

    for (const fs::directory_entry& bankEntry : ListFolder(instrumentFolder))
    {
        if (mStopRequested.load())
            break;
        if (!IsFolder(bankEntry) || !StaysInside(bankEntry, root))
            continue;
        if (bankEntry.path().filename() != kPlaylistsFolder)
        {
            for (const fs::directory_entry& packEntry : ListFolder(bankEntry.path()))
            {
                if (mStopRequested.load())
                    break;
                if (!IsFolder(packEntry) || !StaysInside(packEntry, root))
                    continue;
                // An empty filter lets every pack through.
                if (!packFilter.empty() &&
                    !EqualsIgnoringCase(packEntry.path().filename().string(), packFilter))
                    continue;
                for (const fs::directory_entry& fileEntry : ListFolder(packEntry.path()))
                {
                    if (mStopRequested.load())
                        break;
                    // Pack files are only queued here; reading waits for ReadQueued after the
                    // loops, where several threads share the work.
                    if (StaysInside(fileEntry, root))
                        visitor.Queue(fileEntry);
                }
            }
            continue;
        }

        for (const fs::directory_entry& playlistEntry : ListFolder(bankEntry.path()))
        {
            if (mStopRequested.load())
                break;
            std::error_code linkCode;
            if (playlistEntry.is_symlink(linkCode) || !IsFolder(playlistEntry))
            {
                // Only playlist folders belong here; a link goes itself, never its target.
                std::error_code removeCode;
                fs::remove(playlistEntry.path(), removeCode);
                if (removeCode)
                    CLog::Log(kPresetCategory, LogLevel::Error, "Cannot delete the file ",
                              playlistEntry.path().generic_string(),
                              " of a Playlists folder: ", removeCode.message());
                continue;
            }
            // Built while scanning but saved only at the end, after the preset rows are committed.
            auto playlist = std::make_unique<PlaylistFile>(playlistEntry.path().filename().string(),
                                                           instrumentName, this);
            for (const fs::directory_entry& songEntry : ListFolder(playlistEntry.path()))
            {
                if (mStopRequested.load())
                    break;
                if (!IsFolder(songEntry) || !StaysInside(songEntry, root))
                    continue;
                std::vector<PlaylistPresetFile> files;
                for (const fs::directory_entry& slotEntry : ListFolder(songEntry.path()))
                {
                    if (!IsFolder(slotEntry) || !StaysInside(slotEntry, root))
                        continue;
                    // The first file that Visit accepts stands for the slot. If a slot holds files
                    // a, b and c and a is refused, b is taken and c is not looked at.
                    for (const fs::directory_entry& fileEntry : ListFolder(slotEntry.path()))
                    {
                        if (!StaysInside(fileEntry, root) || !visitor.Visit(fileEntry, true))
                            continue;
                        files.push_back({slotEntry.path().filename().string(),
                                         fileEntry.path().generic_string()});
                        break;
                    }
                }
                const std::string songName = songEntry.path().filename().string();
                JsonData::Song* song = nullptr;
                // Searched by name first, so the files join a song the playlist already holds
                // instead of a second one with the same name.
                for (JsonData::Song& existing : playlist->GetData().songs)
                    if (existing.name == songName)
                        song = &existing;
                if (song == nullptr)
                    song = playlist->AddSong(songName, -1);
                if (song != nullptr)
                    playlist->AddPresetFilesToSong(*song, files);
            }
            playlists.push_back(std::move(playlist));
        }
    }

    // The order matters: ReadQueued collects the last names, Store writes them to the catalogue,
    // and only then can the lookups contain the keys that the records below refer to.
    visitor.ReadQueued();
    names.Store(mModel);
    const CatalogueKeyLookups keys = mModel.LoadKeyLookups();
    {
        ScopedTransaction transaction(mModel.mCatalogue);
        int counter = 0;
        const auto next = [&counter, &transaction]
        {
            // Splits a large scan into several commits, so no single transaction grows with the
            // number of files. With a limit of 3, the first two calls raise the counter to 1 and
            // 2, and the third commits and returns it to 0.
            if (counter == kScanRecordsPerCommit - 1)
            {
                transaction.CommitAndRestart();
                counter = 0;
            }
            else
                ++counter;
        };
        for (const ScannedPreset& record : visitor.mChanged)
        {
            // A time before 1970 is stored as 0. The comparison in the visitor never takes a
            // negative time as unchanged, so such a file is read at each scan.
            updatePresetFromFile(record.identity, record.keyOrPath, keys,
                                 static_cast<std::uint64_t>(std::max<std::int64_t>(record.time, 0)),
                                 forceHidden || record.inPlaylists);
            next();
        }
        for (const ScannedPreset& record : visitor.mNew)
        {
            InsertPresetFromFile(record.identity, record.keyOrPath, keys,
                                 static_cast<std::uint64_t>(std::max<std::int64_t>(record.time, 0)),
                                 false, forceHidden || record.inPlaylists);
            next();
        }
        // The time is stored as decimal text because Queue compares it with the text of the file's
        // time; the size is stored as a number.
        for (const PresetFileVisitor::RefusedFile& file : visitor.mRefusedNow)
            mModel.mCatalogue.execute(SqlQuery("INSERT OR REPLACE INTO Refused_Files (file_path, "
                                               "time_last_save, size) VALUES (")
                                          .Bind(file.key)
                                          .Append(", ")
                                          .Bind(std::to_string(file.time))
                                          .Append(", ")
                                          .Bind(static_cast<std::int64_t>(file.size))
                                          .Append(")"));
        for (const std::string& key : visitor.mReadAgain)
            mModel.mCatalogue.execute(
                SqlQuery("DELETE FROM Refused_Files WHERE file_path = ").Bind(key));
        // Commits what remains since the last full batch, together with the refusals.
        transaction.Commit();
    }
    for (const std::unique_ptr<PlaylistFile>& playlist : playlists)
        playlist->Save(true);
    // Refused files alone do not count as a change, since they give the browser nothing new to
    // show.
    return !visitor.mChanged.empty() || !visitor.mNew.empty();
}

std::vector<std::string> PresetBrowserController::GetRefusedFiles(const fs::path& folder)
{
    std::string prefix = GetNormalizedPathKey(folder.generic_string(), PathKeyForm::Absolute);
    // Trailing slashes are removed and exactly one is put back, so the prefix ends at a folder
    // boundary: "/p/Bank/" covers "/p/Bank/x" but not "/p/Bank2/x".
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.pop_back();
    prefix += '/';
    std::vector<std::string> files;
    mModel.mCatalogue.execute(
        SqlQuery("SELECT file_path FROM Refused_Files"),
        [](void* data, int columns, char** values, char** /*names*/) -> int
        {
            if (columns >= 1 && values[0] != nullptr)
                static_cast<std::vector<std::string>*>(data)->emplace_back(values[0]);
            return 0;
        },
        &files);
    // Filtered here and not with LIKE, where "%" or "_" in a folder name would act as wildcards.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&prefix](const std::string& file)
                               { return file.compare(0, prefix.size(), prefix) != 0; }),
                files.end());
    // The query asks for no order, so sorting is what makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

void PresetBrowserController::FillPathsAndStamps(KnownPresetFiles& knownFiles,
                                                 std::int32_t instrumentId)
{
    // Maps each path to its time text and key_id text. A NULL time arrives as empty text, and
    // kAllInstruments leaves the instrument condition out.
    SqlQuery query("SELECT file_path, COALESCE(time_last_save, ''), key_id FROM Preset_Id");
    if (instrumentId != kAllInstruments)
        query.Append(" WHERE instrument_key = ").Bind(instrumentId);

    struct Context
    {
        KnownPresetFiles* files;
    } context{&knownFiles};

    mModel.mCatalogue.execute(
        query,
        [](void* data, int columns, char** values, char** /*names*/) -> int
        {
            auto& files = *static_cast<Context*>(data)->files;
            // A row without a path cannot match any file, so it is passed over and the query goes
            // on.
            if (columns != 3 || values[0] == nullptr || values[0][0] == '\0')
                return 0;
            // An exception must not pass through SQLite's C code, which calls this function; the
            // row is logged and left out instead.
            try
            {
                files[values[0]] = {values[1] != nullptr ? values[1] : "",
                                    values[2] != nullptr ? values[2] : ""};
            }
            catch (const std::exception&)
            {
                CLog::Log(kDatabaseCategory, LogLevel::Error,
                          "[FillPathsAndStamps] Failed to get data for preset with file_path -> ",
                          values[0]);
            }
            return 0;
        },
        &context);
}

// Signals a change to every instance that polls the counter: "41" becomes "42", and text that is
// no number starts again at "0". Pollers test only for a difference, so the value need not keep
// growing. If the status cannot be read, nothing is written.
void PresetBrowserController::IncrementUpdateCounter()
{
    std::string value;
    std::uint64_t timestamp = 0;
    if (mModel.GetStatus(kUpdateCounterStatus, value, timestamp) == 0)
    {
        const std::optional<std::uint64_t> number = ParseStoredTime(value);
        mModel.SetStatus(kUpdateCounterStatus, number ? std::to_string(*number + 1) : "0");
    }
    if (mModel.mCatalogue.IsLoaded())
        mModel.mCatalogue.Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
}

void PresetBrowserController::FixDefaultVariationPresets()
{
    for (const auto& [id, variations] : InstrumentVariationTable::Current())
    {
        // The paths are collected before any row changes, so the select has ended when
        // FixPresetVariation updates the same table. Presets whose true variation has the default
        // key stay selected and are read again on each run.
        std::vector<std::string> paths;
        mModel.mCatalogue.execute(
            SqlQuery("SELECT file_path FROM Preset_Id WHERE instrument_key = ")
                .Bind(std::to_string(id))
                .Append(" AND instrument_variation_key_id = ")
                .Bind(kDefaultVariationKey),
            [](void* data, int columns, char** values, char** /*names*/) -> int
            {
                if (columns >= 1 && values[0] != nullptr)
                    static_cast<std::vector<std::string>*>(data)->emplace_back(values[0]);
                return 0;
            },
            &paths);
        for (const std::string& path : paths)
            FixPresetVariation(path);
    }
}

void PresetBrowserController::FixPresetVariation(const std::string& path)
{
    PresetData preset;
    // A file that cannot be read keeps its row as it is, default variation included.
    if (!PresetData::ReadPresetFile(fs::u8path(path), preset,
                                    PresetData::eRead_CheckAgainstFileSystem |
                                        PresetData::eRead_UpdateDerived))
        return;
    // The index has to be current before the key lookup, which uses it together with the
    // instrument id.
    preset.UpdateVariationIndex();
    const std::int32_t key =
        mModel.GetVariationKey(preset.id.variationIndex, preset.id.instrumentId, false);
    mModel.mCatalogue.execute(SqlQuery("UPDATE Preset_Id SET instrument_variation_key_id =")
                                  .Bind(std::to_string(key))
                                  .Append(" WHERE file_path = ")
                                  .Bind(path));
    // Only this instrument's rows carry a mode: "1" for a multi preset and "0" for any other.
    if (preset.id.instrumentId == kModeInstrument)
        mModel.mCatalogue.execute(SqlQuery("UPDATE Preset_Id SET mode = ")
                                      .Bind(preset.id.mode == PresetDataId::eMode_Multi ? "1" : "0")
                                      .Append(" WHERE file_path = ")
                                      .Bind(path));
}

void PresetBrowserController::SyncDefaultTags()
{
    // Nothing is made through a link that leads out of the presets root ("Shared" linked
    // elsewhere, say): the tag files there are refused as well.
    const std::optional<fs::path> folder =
        ConfinedLibraryPath::Join(mModel.mPresetsRoot, {"Shared", "Tags"}, "SyncDefaultTags");
    std::error_code code;
    // create_directories makes both levels, "Shared" and "Tags", where needed. A failure is logged
    // and does not keep the loop below from running.
    if (folder && !fs::is_directory(*folder, code))
    {
        fs::create_directories(*folder, code);
        if (code)
            CLog::Log(kPresetCategory, LogLevel::Error, "Cannot create the tags folder ",
                      folder->generic_string(), ": ", code.message());
    }
    // The built-in tags are all saved before DeleteUnknownTags, so the clean-up runs on the full
    // set.
    for (const BuiltinTag& row : kBuiltinTags)
    {
        TagFile tag(std::string(row.name), this);
        tag.Save(true);
    }
    mModel.DeleteUnknownTags();
}
} // namespace Kestavo::JuceKestavoLib
