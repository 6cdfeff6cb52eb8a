/*
 * Decodes picture files for printing and keeps the results in one map for the whole process, keyed
 * by path. Each read first takes the file's state with stat and returns the kept picture only if
 * that state is equal; otherwise it drops the entry, decodes the file and keeps the new picture
 * within the limits on bytes and count.
 */
#include "invoicerender/PrintedPictures.h"
#include "model/ImageHelpers.h"
#include <QFile>
#include <map>
#include <sys/stat.h>
#include <tuple>

namespace tessary {

namespace {

// What tells one state of a file from another without reading it.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileState& other) const
    {
        return std::tie(device, inode, size, modified.tv_sec, modified.tv_nsec, changed.tv_sec, changed.tv_nsec)
            == std::tie(other.device, other.inode, other.size, other.modified.tv_sec, other.modified.tv_nsec,
                        other.changed.tv_sec, other.changed.tv_nsec);
    }
};

struct Kept {
    FileState state;
    QImage picture;
};

std::map<QString, Kept>& kept()
{
    static std::map<QString, Kept> pictures;
    return pictures;
}

} // namespace

QImage PrintedPictures::read(const QString& path)
{
    struct stat info {};
    // A file that cannot be looked at cannot be opened either.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        kept().erase(path);
        return {};
    }
    // Taken before decoding: if the file changes in between, the next read sees another state and
    // decodes again.
    const FileState state{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    auto& pictures = kept();
    if (const auto found = pictures.find(path); found != pictures.end() && found->second.state == state)
        return found->second.picture;
    pictures.erase(path);
    QImage picture = readImage(path);
    // A failed load is not kept, so the next read tries the file again.
    if (picture.isNull())
        return picture;
    qsizetype bytes = picture.sizeInBytes();
    for (const auto& [file, entry] : pictures)
        bytes += entry.picture.sizeInBytes();
    // Everything goes at once, not the oldest entry: with 40 MiB kept, a new picture of 30 MiB
    // makes 70 and empties the map.
    if (bytes > maximumKeptBytes || pictures.size() >= maximumKeptPictures)
        pictures.clear();
    // A picture over the limit by itself is returned but not kept.
    if (picture.sizeInBytes() <= maximumKeptBytes)
        pictures.emplace(path, Kept{state, picture});
    return picture;
}

void PrintedPictures::clear()
{
    kept().clear();
}

} // namespace tessary
