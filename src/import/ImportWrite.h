#pragma once
#include <QString>
#include <functional>
#include <optional>

namespace tessary::db {
class Database;
}

namespace tessary::import {

// Runs an import's conversion as one write that notifies every observer. A store read or database
// error inside it cancels the write, with every file it stored, and gives the reason.
std::optional<QString> writeImport(db::Database& database, const std::function<void()>& body);

} // namespace tessary::import
