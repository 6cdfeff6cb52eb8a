/*
 * Ties files on disk to the outcome of a database write. Without an open write a change takes
 * effect at once. Inside one, bytes are still written straight away, but a file that already
 * exists is replaced or removed only by a callback run when the write ends. The callbacks hold
 * their paths by value, because they run after the calling function has returned.
 */
#include "model/StoredFiles.h"
#include "platform/DataFolder.h"
#include "platform/DurableFile.h"
#include "platform/db/Database.h"
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <cstdio>
#include <unistd.h>

namespace tessary {

namespace {
bool inWrite(db::Database* database) { return database && database->isInWriteTransaction(); }

bool isLinkedFolder(const QString& path) { return QFileInfo(QFileInfo(path).absolutePath()).isSymLink(); }

// The folder is looked at again at the moment of removal, since a callback may run long after the
// path was accepted.
void removeNow(const QString& path)
{
    if (!isLinkedFolder(path))
        QFile::remove(path);
}
} // namespace

std::optional<QString> StoredFiles::folder(const QString& name)
{
    const QString folder = DataFolder::path() + u'/' + name;
    // A link could lead writes and removals out of the data folder.
    if (QFileInfo(folder).isSymLink() || !DataFolder::ensurePrivateFolder(folder))
        return std::nullopt;
    return folder;
}

bool StoredFiles::isStorable(const QString& path)
{
    return !path.isEmpty() && !isLinkedFolder(path) && !QFileInfo(path).isSymLink();
}

bool StoredFiles::write(db::Database* database, const QString& path, const QByteArray& bytes)
{
    if (!isStorable(path) || !DataFolder::ensurePrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    QString error;
    if (!inWrite(database) || !QFileInfo::exists(path)) {
        if (!DurableFile::write(path, bytes, &error)) {
            std::fprintf(stderr, "Error saving %s: %s\n", qUtf8Printable(path), qUtf8Printable(error));
            return false;
        }
        // Inside a write this branch is reached only when the path was free, so removing the file
        // on a cancel cannot lose an older one.
        if (inWrite(database))
            database->whenWriteEnds([path](bool committed) {
                if (!committed)
                    removeNow(path);
            });
        return true;
    }
    // The file the record names now stays until the write commits.
    const QString staged = path + QStringLiteral(".new");
    // For a.pdf the new bytes wait in a.pdf.new, in the same folder, because rename(2) cannot move
    // a file between file systems.
    if (!DurableFile::write(staged, bytes, &error)) {
        std::fprintf(stderr, "Error saving %s: %s\n", qUtf8Printable(path), qUtf8Printable(error));
        return false;
    }
    database->whenWriteEnds([path, staged](bool committed) {
        // rename(2) replaces the old file in one step; QFile::rename would refuse an existing one.
        if (!committed || isLinkedFolder(path)
            || ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) != 0)
            removeNow(staged);
    });
    return true;
}

void StoredFiles::remove(db::Database* database, const QString& path)
{
    if (path.isEmpty())
        return;
    if (!inWrite(database)) {
        removeNow(path);
        return;
    }
    // After a cancelled write the record names this file again, so it has to stay.
    database->whenWriteEnds([path](bool committed) {
        if (committed)
            removeNow(path);
    });
}

} // namespace tessary
