#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace tessary {

namespace db {
class Database;
}

// The files kept beside records (invoice documents, pictures) follow the write that names them: a
// new file is written in full before that write commits, a file is removed only after the write
// that drops it has committed, and a cancelled write removes its new files and keeps the old ones.
// Without an open write, both happen at once. A stored folder that is a symbolic link counts as
// none, for writes and removals alike.
class StoredFiles {
public:
    // The folder of that name in the data folder, created private when missing; none when it is a
    // link or cannot be made.
    static std::optional<QString> folder(const QString& name);
    // True when the file's folder is a real folder (not a link) and the file is no link.
    static bool isStorable(const QString& path);
    // Writes the file durably. An existing file is replaced only when the write commits.
    static bool write(db::Database* database, const QString& path, const QByteArray& bytes);
    // Removes the file once the write commits; a link loses only itself.
    static void remove(db::Database* database, const QString& path);
};

} // namespace tessary
