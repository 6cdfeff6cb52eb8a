#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace tessary {

// The private folder in which dropped picture data waits until its copy is stored: "Drops" in the
// data folder, mode 0700, owned by this user, never reached through a link. Files in it have
// names made by the application, one path component each, and are removed once stored.
class DropsFolder {
public:
    static QString path();
    // Writes the bytes as a new file of that name (mode 0600); its path, or none with the reason.
    static std::optional<QString> save(const QString& name, const QByteArray& bytes, QString* error = nullptr);
    // Removes a file that save() made; any other path is left alone.
    static void remove(const QString& file);

private:
    // The folder opened for use after the checks, or -1 with the reason.
    static int open(QString* error);
};

} // namespace tessary
