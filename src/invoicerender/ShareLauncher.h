#pragma once
#include <QString>

class QWidget;

namespace tessary {

// What the share menu does with an invoice's PDF file (an absolute path). Each hand-over says
// whether a program took the file.
class ShareLauncher {
public:
    virtual ~ShareLauncher() = default;
    virtual bool open(const QString& file) = 0;
    virtual bool showInFolder(const QString& file) = 0;
    virtual void copy(const QString& file) = 0;
    virtual bool email(const QString& file) = 0;

    // The desktop's: its default viewer, its file manager, the clipboard and its mail program.
    static ShareLauncher& desktop();

    // When no program took the file the desktop shows nothing: an alert on the window says so,
    // naming the file. The message has one %1 for the file's name.
    static void alertNothingTook(QWidget* window, const QString& message, const QString& file);
};

} // namespace tessary
