#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace tessary {

class Job;
class Profile;

// The menus that offer clients, folders and jobs as places to move or copy to. Every target item
// carries the id of its client, folder or job in QAction::data(); an item without a handler is
// disabled, one with a submenu can always be opened.
namespace MoveToMenus {

using Handler = std::function<void(QAction*)>;

// Doubles '&' so that a name shows as written; a long name ends in an ellipsis.
QString menuTitle(const QString& name);

// The profile's active clients with their folders, for the job or folder to move or copy.
QMenu* moveToMenu(const Profile& profile, const Job& job, bool copy, const Handler& handler, QWidget* parent);

// One client or folder with the folders of its list nested below it.
QAction* moveTargetMenuItem(const QString& title, const QString& id, const std::vector<std::shared_ptr<Job>>& jobs,
                            const Job& job, bool enabled, const QString& excludedID, const Handler& handler,
                            QMenu* parent);

// The jobs that can receive job items, folders as submenus; none when no job qualifies.
QMenu* jobsMenu(const std::vector<std::shared_ptr<Job>>& jobs, const Job* excluding, const Handler& handler,
                QWidget* parent);

// "Move To" and "Copy To" right after the first item whose data is the given value, else at the end.
std::pair<QAction*, QAction*> insertMoveAndCopyToItems(QMenu& menu, int afterData);

} // namespace MoveToMenus

} // namespace tessary
