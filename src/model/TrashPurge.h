#pragma once

namespace tessary {
namespace db {
class Database;
}

// Deletes for good every profile, client, job, section, job item and timing item that was
// trashed more than 30 calendar days ago, each with what it owns. Opens and commits its own
// write, notifying every observer, and none when nothing has expired.
void purgeTrash(db::Database& database);

} // namespace tessary
