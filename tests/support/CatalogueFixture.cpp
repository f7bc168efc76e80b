/*
 * Gives a test a preset catalogue in a temp folder, written through the model and read back
 * through a separate SQLite connection. Both connections open on demand on the same path, so a
 * query sees what the model has committed to the file rather than what it holds in memory. Scalar,
 * Count and SchemaNames all go through Query, which turns SQLite errors into exceptions.
 * RawConnection stands apart from the fixture and writes to whatever path it is given.
 */
#include "CatalogueFixture.h"

#include "Catalogue/SqlQuery.h"

#include <sqlite3.h>
#include <stdexcept>

namespace Kestavo::TestSupport
{
CatalogueFixture::CatalogueFixture(bool openModel)
{
    // SQLite creates a missing database file but not its folder, so the folder must exist before a
    // model or RawConnection opens the path.
    std::filesystem::create_directories(PresetsRoot());
    if (openModel)
        OpenModel();
}

CatalogueFixture::~CatalogueFixture()
{
    // Both connections close here, before the members are destroyed and mFolder, declared first,
    // goes last.
    CloseReader();
    mModel.reset();
}

std::filesystem::path CatalogueFixture::PresetsRoot() const
{
    return mFolder.Path() / "preset";
}

std::string CatalogueFixture::CataloguePath() const
{
    return (PresetsRoot() / "db.db3").string();
}

std::string CatalogueFixture::PresetPath(std::string_view relative) const
{
    return (PresetsRoot() / relative).generic_string();
}

JuceKestavoLib::PresetBrowserModel& CatalogueFixture::Model()
{
    if (!mModel)
        return OpenModel();
    return *mModel;
}

JuceKestavoLib::PresetBrowserModel&
CatalogueFixture::OpenModel(const std::vector<std::string>& instrumentNames)
{
    // Destroys the old model before the new one is built; assignment alone would have both open on
    // the file for a moment. References from earlier Model() or OpenModel() calls dangle from here
    // on.
    mModel.reset();
    mModel = std::make_unique<JuceKestavoLib::PresetBrowserModel>(CataloguePath(), instrumentNames);
    return *mModel;
}

std::unique_ptr<JuceKestavoLib::PresetBrowserModel>
CatalogueFixture::OpenAnotherModel(const std::vector<std::string>& instrumentNames) const
{
    return std::make_unique<JuceKestavoLib::PresetBrowserModel>(CataloguePath(), instrumentNames);
}

void CatalogueFixture::CloseModel()
{
    mModel.reset();
}

sqlite3* CatalogueFixture::Reader()
{
    if (mReader == nullptr)
    {
        const int result = sqlite3_open_v2(CataloguePath().c_str(), &mReader,
                                           SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (result != SQLITE_OK)
        {
            // sqlite3_open_v2 usually hands back a connection even when it fails, and that must be
            // closed too. CloseReader also nulls mReader, so a later call tries again.
            CloseReader();
            throw std::runtime_error(std::string("cannot open the catalogue for reading: ") +
                                     sqlite3_errstr(result));
        }
        // A read that meets a lock held by another connection retries for up to 5 seconds before
        // it fails as busy.
        sqlite3_busy_timeout(mReader, 5000);
    }
    return mReader;
}

void CatalogueFixture::CloseReader()
{
    sqlite3_close(mReader);
    mReader = nullptr;
}

CatalogueFixture::Rows CatalogueFixture::Query(const std::string& sql)
{
    Rows rows;
    sqlite3* reader = Reader();
    sqlite3_stmt* statement = nullptr;
    // A failed prepare leaves the statement null, so this throw has nothing to finalize.
    if (sqlite3_prepare_v2(reader, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error("query failed: " + std::string(sqlite3_errmsg(reader)) + ": " +
                                 sql);
    int stepped = SQLITE_OK;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW)
    {
        Row& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
        {
            // The text is fetched before its byte count, because the fetch may convert the value
            // and the count must describe the converted text. The explicit length keeps embedded
            // zero bytes.
            const auto* text = sqlite3_column_text(statement, column);
            if (text == nullptr)
                row.emplace_back(kNull);
            else
                row.emplace_back(reinterpret_cast<const char*>(text),
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        }
    }
    // Copied before sqlite3_finalize, which can change the connection's message.
    const std::string error = sqlite3_errmsg(reader);
    sqlite3_finalize(statement);
    if (stepped != SQLITE_DONE)
        throw std::runtime_error("query failed: " + error + ": " + sql);
    return rows;
}

std::string CatalogueFixture::Scalar(const std::string& sql)
{
    const Rows rows = Query(sql);
    // No rows give "", but a NULL in the first column gives kNull.
    return rows.empty() || rows.front().empty() ? "" : rows.front().front();
}

std::int64_t CatalogueFixture::Count(const std::string& table)
{
    return std::stoll(Scalar("SELECT COUNT(*) FROM " + JuceKestavoLib::QuoteSqlIdentifier(table)));
}

std::vector<std::string> CatalogueFixture::SchemaNames(const std::string& type)
{
    std::vector<std::string> names;
    for (const Row& row : Query("SELECT name FROM sqlite_master WHERE type = '" + type +
                                "' AND name NOT LIKE 'sqlite_%' ORDER BY name"))
        names.push_back(row.front());
    return names;
}

RawConnection::RawConnection(const std::string& path)
{
    const int result = sqlite3_open_v2(
        path.c_str(), &mConnection,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (result != SQLITE_OK)
    {
        // A constructor that throws gets no destructor call, so the handle has to be closed here.
        sqlite3_close(mConnection);
        throw std::runtime_error("cannot open " + path + ": " + sqlite3_errstr(result));
    }
}

RawConnection::~RawConnection()
{
    sqlite3_close(mConnection);
}

void RawConnection::Exec(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(mConnection, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    {
        // The message belongs to SQLite's allocator, so it is copied before being freed and the
        // copy goes into the exception.
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("statement failed: " + message + ": " + sql);
    }
}

int RawConnection::TryExec(const std::string& sql)
{
    return sqlite3_exec(mConnection, sql.c_str(), nullptr, nullptr, nullptr);
}
} // namespace Kestavo::TestSupport
