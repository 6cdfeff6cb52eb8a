#pragma once
#include <QString>

namespace tessary {

// The application's own data folder (database, images, invoices, defaults).
// TESSARY_DATA_DIR overrides it, so tests never touch a user's data.
class DataFolder {
public:
    static constexpr const char* environmentVariable = "TESSARY_DATA_DIR";
    static QString path();
    // A folder under the data folder, created private (0700) when missing.
    static QString subfolder(const QString& name);
    // Creates a folder and its parents with mode 0700; true when it exists afterwards.
    static bool ensurePrivateFolder(const QString& path);
    // Why this process cannot create files in the folder (for a missing folder: in the nearest
    // folder above it that exists), or empty when it can.
    static QString writeProblem(const QString& path);
    // Gives a file mode 0600.
    static void makePrivateFile(const QString& path);
};

} // namespace tessary
