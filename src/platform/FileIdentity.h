#pragma once
#include <QFile>
#include <QString>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace tessary {

// The device and inode of the file at the path, which tell a file put in its place from it; none
// when there is no file.
using FileIdentity = std::pair<dev_t, ino_t>;

inline std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

} // namespace tessary
