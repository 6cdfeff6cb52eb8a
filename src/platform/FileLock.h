#pragma once
#include <QString>
#include <memory>

namespace tessary {

// An exclusive kernel lock (flock) on a file, held while the object lives. The kernel releases it
// when the process dies, however it dies, so a killed holder never locks the next launch out.
class FileLock {
public:
    // The lock, or null when another process holds it or the file cannot be opened; error says
    // which. The file is created (0600) when missing and never removed: removing it would let a
    // second opener lock a new file while the first still holds the old one.
    static std::unique_ptr<FileLock> tryAcquire(const QString& path, QString* error = nullptr);
    ~FileLock();

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    const QString& path() const { return m_path; }

private:
    FileLock(QString path, int descriptor) : m_path(std::move(path)), m_descriptor(descriptor) {}

    QString m_path;
    int m_descriptor;
};

} // namespace tessary
