#pragma once
#include <QByteArray>
#include <QString>

namespace tessary {

// The one way files are written: a private temporary file in the same folder, written in full and
// flushed, renamed over the target, and the folder flushed. A crash leaves the old file or the new.
class DurableFile {
public:
    // A target that is a symbolic link is replaced by the file, never written through.
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
};

} // namespace tessary
