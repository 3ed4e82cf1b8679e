#pragma once

#include <sqlite3.h>

namespace sql {

// Collations NOCASE (Unicode, SQL Server's CI_AS) and CI_AI, LIKE, and the SQL
// Server functions the rewritten statements call.
void registerStandInFunctions(sqlite3 *db);

} // namespace sql
