// The database schema of the reference server, created on first open and idempotent.
#pragma once

namespace devserver {

class Database;

void ApplySchema(Database& db);

}  // namespace devserver
