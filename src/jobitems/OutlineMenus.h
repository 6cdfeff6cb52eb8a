#pragma once
#include "app/MenuCommand.h"
#include "controls/CapsuleButtonGroup.h"
#include <QModelIndex>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace tessary {

class Job;
class JobItemsViewController;
class Profile;

// The outline's context menu, the pull-down of the "New Item" button group and the titles and
// enabling of every job-item command, recomputed right before a menu shows.
class OutlineMenus : public QObject {
    Q_OBJECT
public:
    // What a command does, apart from where it came from.
    enum class Command { Delete, Duplicate, DuplicateWithoutTimingData, Rename, NewTimingAdjustment, Other };

    explicit OutlineMenus(JobItemsViewController& controller);

    QMenu* contextMenu() const { return m_contextMenu; }
    QMenu* addMenu() const { return m_addMenu; }
    CapsuleButtonGroup* addButtonGroup() const { return m_addButtons; }
    QAction* moveToMenuItem() const { return m_moveTo; }
    QAction* copyToMenuItem() const { return m_copyTo; }
    QAction* contextAction(Command command) const;

    // The main menu's five commands, on the selected row.
    bool validateMenuItem(MenuCommand command, QAction* item) const;
    // Titles, hiding and enabling of the context menu's items for the right-clicked row.
    void validateContextMenu();
    // Move To and Copy To for the right-clicked row: the profile's clients and their jobs.
    void rebuildMoveToMenus();
    void contextMenuMoveOrCopy(QAction* chosen, bool copy);
    void contextMenuRenameAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The enabling of a command for a row; retitles the item. mainMenu: the titles of an absent row.
    bool validate(Command command, const QModelIndex& row, QAction* item, bool mainMenu) const;
    void placeAddButtons();
    QMenu* clientsMenu(const Profile& profile, const Job& shown, bool copy);

    JobItemsViewController& m_controller;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_addMenu = nullptr;
    QAction* m_contextNewSection = nullptr;
    QAction* m_contextNewJobItem = nullptr;
    QAction* m_contextNewAdjustment = nullptr;
    QAction* m_contextRename = nullptr;
    QAction* m_contextDuplicate = nullptr;
    QAction* m_contextDuplicateWithout = nullptr;
    QAction* m_moveTo = nullptr;
    QAction* m_copyTo = nullptr;
    QAction* m_contextDelete = nullptr;
    QAction* m_addNewAdjustment = nullptr;
    QPointer<CapsuleButtonGroup> m_addButtons;
};

} // namespace tessary
