#pragma once
#include <QString>

namespace tessary {

// Stores a name typed into a sidebar row: a client's name with its lower case, or a job's or
// folder's title (with its invoice's name). Kept as typed; a text that is empty or only white space
// stores nothing.
class SidebarRename {
public:
    // True when something was written.
    static bool store(const QString& id, const QString& text);
    // The same on the next turn of the main queue, after the editor has closed.
    static void storeLater(const QString& id, const QString& text);
};

} // namespace tessary
