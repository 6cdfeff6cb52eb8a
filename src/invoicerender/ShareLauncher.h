#pragma once
#include <QString>

namespace tessary {

// What the share menu does with an invoice's PDF file (an absolute path).
class ShareLauncher {
public:
    virtual ~ShareLauncher() = default;
    virtual void open(const QString& file) = 0;
    virtual void showInFolder(const QString& file) = 0;
    virtual void copy(const QString& file) = 0;
    virtual void email(const QString& file) = 0;

    // The desktop's: its default viewer, its file manager, the clipboard and its mail program.
    static ShareLauncher& desktop();
};

} // namespace tessary
