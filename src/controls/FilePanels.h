#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace tessary {

// What a file dialog asks for.
struct FileRequest {
    QString title;
    // A dialog name filter ("PDF (*.pdf)"); empty admits every file.
    QString nameFilter;
    // Save only: added to a typed name without one, and the name first proposed.
    QString defaultSuffix;
    QString suggestedName;
    // The default button's title; empty keeps the dialog's own.
    QString acceptLabel = {};
};

// Where a file is saved: the save dialog on a window and showing the written file afterwards.
// Tests replace it.
class SavePanel {
public:
    virtual ~SavePanel() = default;
    // Window-modal on the window; done gets the chosen absolute path, or nothing when cancelled.
    virtual void begin(QWidget* window, const FileRequest& request, std::function<void(const QString& path)> done) = 0;
    // Shows the file in the file manager, else opens its folder; false when nothing could.
    virtual bool reveal(const QString& path) = 0;

    static SavePanel& desktop();
    // The one the panes use: the desktop's unless replaced (null restores it).
    static SavePanel& shared();
    static void setShared(SavePanel* panel);
};

// Where one existing file is chosen (no folders, none made). Tests replace it.
class OpenPanel {
public:
    virtual ~OpenPanel() = default;
    // Window-modal on the window; done gets the chosen file's canonical path (links resolved),
    // or nothing when cancelled.
    virtual void begin(QWidget* window, const FileRequest& request, std::function<void(const QString& path)> done) = 0;

    // The picture files Qt can read, and PDF documents.
    static QString imageNameFilter();

    static OpenPanel& desktop();
    static OpenPanel& shared();
    static void setShared(OpenPanel* panel);
};

} // namespace tessary
