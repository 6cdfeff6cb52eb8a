#pragma once
#include <QByteArray>
#include <QString>

namespace tessary {

// The one way files are written: a private temporary file in the same folder, written in full and
// flushed, renamed over the target, and the folder flushed. A crash leaves the old file or the new.
class DurableFile {
public:
    // Private files (0600) are the application's own; a user file (a document the user saves
    // somewhere) gets the permissions the user's umask gives a new file.
    enum class Mode { privateFile, userFile };

    // A target that is a symbolic link is replaced by the file, never written through.
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                      Mode mode = Mode::privateFile);
};

} // namespace tessary
