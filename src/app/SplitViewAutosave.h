#pragma once
#include <QString>

class QSplitter;
class QWidget;

namespace tessary {

// Window frames and divider positions kept in the user defaults as Qt's own bytes, so that they
// come back at the next launch.
class SplitViewAutosave {
public:
    // Restores the splitter from the key, then saves it there after every move of a divider.
    static void attach(QSplitter* splitter, const QString& key);
    static void save(const QSplitter* splitter, const QString& key);
    static bool restore(QSplitter* splitter, const QString& key);

    static void saveFrame(const QWidget* window, const QString& key);
    static bool restoreFrame(QWidget* window, const QString& key);
};

} // namespace tessary
