/*
 * Routes SQLite calls through a table of function pointers, so that another table can take the
 * place of the linked one. One process-wide pointer selects the table: null means the linked one,
 * which is built on first use. An override swaps that pointer and puts the former value back when
 * it ends.
 */
#include "Catalogue/SqliteApi.h"

#include <atomic>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Not owned: the table behind it must outlive the override that installed it.
std::atomic<const SqliteApi*> gOverride{nullptr};

SqliteApi MakeLinkedApi()
{
    SqliteApi api;
    api.threadsafe = &sqlite3_threadsafe;
    api.openV2 = &sqlite3_open_v2;
    api.close = &sqlite3_close;
    api.busyTimeout = &sqlite3_busy_timeout;
    api.dbConfig = &sqlite3_db_config;
    api.exec = &sqlite3_exec;
    api.free = &sqlite3_free;
    api.walCheckpointV2 = &sqlite3_wal_checkpoint_v2;
    api.errmsg = &sqlite3_errmsg;
    api.prepareV2 = &sqlite3_prepare_v2;
    api.bindParameterCount = &sqlite3_bind_parameter_count;
    api.bindNull = &sqlite3_bind_null;
    api.bindInt64 = &sqlite3_bind_int64;
    api.bindDouble = &sqlite3_bind_double;
    api.bindText64 = &sqlite3_bind_text64;
    api.step = &sqlite3_step;
    api.columnCount = &sqlite3_column_count;
    api.columnText = &sqlite3_column_text;
    api.columnName = &sqlite3_column_name;
    api.finalize = &sqlite3_finalize;
    api.expandedSql = &sqlite3_expanded_sql;
    api.limit = &sqlite3_limit;
    api.createFunctionV2 = &sqlite3_create_function_v2;
    return api;
}
} // namespace

bool SqliteApi::IsComplete() const
{
    // A pointer left out of this chain could be null and the table still count as complete, so a
    // new member belongs both here and in MakeLinkedApi().
    return threadsafe != nullptr && openV2 != nullptr && close != nullptr &&
           busyTimeout != nullptr && dbConfig != nullptr && exec != nullptr && free != nullptr &&
           walCheckpointV2 != nullptr && errmsg != nullptr && prepareV2 != nullptr &&
           bindParameterCount != nullptr && bindNull != nullptr && bindInt64 != nullptr &&
           bindDouble != nullptr && bindText64 != nullptr && step != nullptr &&
           columnCount != nullptr && columnText != nullptr && columnName != nullptr &&
           finalize != nullptr && expandedSql != nullptr && limit != nullptr &&
           createFunctionV2 != nullptr;
}

const SqliteApi& SqliteApi::Linked()
{
    static const SqliteApi api = MakeLinkedApi();
    return api;
}

const SqliteApi& SqliteApi::Current()
{
    const SqliteApi* installed = gOverride.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : Linked();
}

SqliteApi::ScopedOverride::ScopedOverride(const SqliteApi& api)
    : mPrevious(gOverride.exchange(&api, std::memory_order_acq_rel))
{
}

SqliteApi::ScopedOverride::~ScopedOverride()
{
    // Overrides must end in reverse order. With A and then B installed, B puts A's table back and
    // A puts null back; if A ended first, B's end would install A's table again.
    gOverride.store(mPrevious, std::memory_order_release);
}
} // namespace Kestavo::JuceKestavoLib
