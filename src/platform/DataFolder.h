#pragma once
#include <QString>

namespace tessary {

// The application's own data folder (database, images, invoices, defaults).
// TESSARY_DATA_DIR overrides it, so tests never touch a user's data.
class DataFolder {
public:
    static constexpr const char* environmentVariable = "TESSARY_DATA_DIR";
    // Made private when missing the first time it is asked for (or when the variable names
    // another folder); later calls do not look at the disk. Writes inside it go through
    // ensurePrivateFolder, which makes it again if it was removed.
    static QString path();
    // The data folder for a write of this process's own: made again if it was removed.
    static QString pathForWriting();
    // A folder under the data folder, created private (0700) when missing.
    static QString subfolder(const QString& name);
    // Creates a folder with mode 0700 (and the data folder, when the folder lies inside it and it
    // was removed); true when it exists afterwards.
    static bool ensurePrivateFolder(const QString& path);
    // Why this process cannot create files in the folder (for a missing folder: in the nearest
    // folder above it that exists), or empty when it can.
    static QString writeProblem(const QString& path);
    // Gives a file mode 0600.
    static void makePrivateFile(const QString& path);
};

} // namespace tessary
