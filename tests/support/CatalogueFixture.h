#pragma once

#include "Catalogue/PresetBrowserModel.h"
#include "TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Kestavo::TestSupport
{
/**
 * A preset catalogue on a real file: a fresh temp folder, the model on "<temp>/preset/db.db3"
 * (the folder plays the user presets folder, so the presets root is "<temp>/preset"), and a second,
 * read-only connection of the test's own through which rows are read back:
 *
 *     Kestavo::TestSupport::CatalogueFixture catalogue;          // opens the model for "Veltrane
 * V2" catalogue.Model().SetStatus("UpdateCounter", "3"); EXPECT_EQ(catalogue.Query("SELECT value
 * FROM Status"), (CatalogueFixture::Rows{{"3"}}));
 *
 * Tests may write a file before the model opens it (`CatalogueFixture(kDeferOpen)` then
 * OpenModel), open a second model on the same file, or reopen it.
 */
class CatalogueFixture
{
public:
    using Row = std::vector<std::string>;
    using Rows = std::vector<Row>;

    /** How a SQL NULL reads in Rows. */
    static constexpr const char* kNull = "<null>";
    static constexpr bool kDeferOpen = false;

    explicit CatalogueFixture(bool openModel = true);
    ~CatalogueFixture();

    CatalogueFixture(const CatalogueFixture&) = delete;
    CatalogueFixture& operator=(const CatalogueFixture&) = delete;

    const TempFolder& Folder() const { return mFolder; }

    /** "<temp>/preset", made by the constructor. */
    std::filesystem::path PresetsRoot() const;

    /** "<temp>/preset/db.db3". */
    std::string CataloguePath() const;

    /** PresetsRoot() / relative, with "/" separators: a preset file's path as the catalogue
        stores it. */
    std::string PresetPath(std::string_view relative) const;

    /** The open model; opens it for "Veltrane V2" when none is open. */
    JuceKestavoLib::PresetBrowserModel& Model();

    /** Closes the open model (if any) and opens a new one on the same file. */
    JuceKestavoLib::PresetBrowserModel&
    OpenModel(const std::vector<std::string>& instrumentNames = {"Veltrane V2"});

    /** A further model on the same file, as a second plug-in instance has. */
    std::unique_ptr<JuceKestavoLib::PresetBrowserModel>
    OpenAnotherModel(const std::vector<std::string>& instrumentNames = {"Veltrane V2"}) const;

    void CloseModel();

    /** Every row of a query on the read-only connection, each column as text (NULL as kNull).
        A failing query throws std::runtime_error (the test then fails with its message). */
    Rows Query(const std::string& sql);

    /** The first column of the first row, or "" without rows. */
    std::string Scalar(const std::string& sql);

    /** Number of rows of a table. */
    std::int64_t Count(const std::string& table);

    /** Names of the file's tables and indexes ("table" or "index"), in name order. */
    std::vector<std::string> SchemaNames(const std::string& type);

    /** The read-only connection (opened on first use; the file must exist by then, else
        std::runtime_error). */
    sqlite3* Reader();

private:
    void CloseReader();

    TempFolder mFolder;
    std::unique_ptr<JuceKestavoLib::PresetBrowserModel> mModel;
    sqlite3* mReader = nullptr;
};

/**
 * A plain read-write connection of the test's own (no settings of the catalogue's), to make files
 * of other versions, change them behind the model's back or hold locks. Closed when it goes.
 */
class RawConnection
{
public:
    /** Opens (creating when missing) the file; std::runtime_error when it cannot. */
    explicit RawConnection(const std::string& path);
    ~RawConnection();

    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    /** Runs the text (several statements allowed); std::runtime_error when it fails. */
    void Exec(const std::string& sql);

    /** Runs the text and gives SQLite's result code instead of throwing. */
    int TryExec(const std::string& sql);

    sqlite3* Get() const { return mConnection; }

private:
    sqlite3* mConnection = nullptr;
};
} // namespace Kestavo::TestSupport
