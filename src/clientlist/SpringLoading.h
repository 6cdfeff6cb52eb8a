#pragma once
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <optional>

class QMimeData;
class QTimer;

namespace tessary {

class ClientListDelegate;
class ClientListViewController;
class ClientOutlineView;

// Opening rows under a drag: a collapsed client or folder held under the pointer for the
// springing delay opens (flashing when it is the drop target), and job items held over an
// editable job select it so its items show. What opened this way closes once the pointer has
// left its path for the delay, and at the drag's end, except on the drop target's path and
// around the selection; the job shown before comes back unless the drop went into it.
class SpringLoading : public QObject {
    Q_OBJECT
public:
    SpringLoading(ClientListViewController& controller, ClientOutlineView& view);

    static constexpr double defaultDelay = 0.5;
    // Seconds: a number, or a string that is a decimal number in full, else the default.
    static double springingDelay();
    // A Boolean; anything else counts as enabled.
    static bool isSpringingEnabled();

    // A drag that is no client drag moved over the point of the viewport; the drop would go on
    // dropTarget (none when it goes nowhere).
    void update(const QPoint& position, const QMimeData& data, const std::optional<QString>& dropTarget);
    // The same with the id of the row under the pointer already found (none over no row).
    void update(const std::optional<QString>& rowID, const QMimeData& data, const std::optional<QString>& dropTarget);
    bool canSpringLoad(const QString& id, const QMimeData& data) const;
    void springLoad(const QString& id);
    void cancelSpringLoadingTimer();
    void endSpringLoading(bool droppedInShownJob);
    void scheduleSpringLoadedContainerClosing(const std::optional<QString>& exceptPathOf);
    void closeSpringLoadedContainers();
    void closeSpringLoadedContainer(const QString& id);
    bool containsSelection(const QString& id) const;
    void setDropTargetID(const std::optional<QString>& id) { m_dropTargetID = id; }
    // The row the drop would go on shows a selection background, the real selection unchanged.
    void markDropTargetSelected();
    void clearMarkedDropTarget();

    QTimer* springLoadingTimer() const { return m_timer; }
    std::optional<QString> springLoadingItemID() const { return m_itemID; }
    QTimer* closeTimer(const QString& id) const { return m_closeTimers.value(id); }
    const QStringList& springLoadedContainerIDs() const { return m_containerIDs; }
    std::optional<QString> jobShownBeforeSpringLoading() const { return m_jobShownBefore; }

private:
    QTimer* makeTimer(std::function<void()> fire);
    // The row's id and those of its ancestors.
    QStringList pathOf(const QString& id) const;
    std::optional<QString> shownJobID() const;
    ClientListDelegate* delegate() const;

    ClientListViewController& m_controller;
    ClientOutlineView& m_view;
    QTimer* m_timer = nullptr;
    std::optional<QString> m_itemID;
    std::optional<QString> m_dropTargetID;
    // The row the drop would go on at the last update.
    std::optional<QString> m_currentDropTarget;
    bool m_dropTargetMarked = false;
    QStringList m_containerIDs;
    QHash<QString, QTimer*> m_closeTimers;
    std::optional<QString> m_jobShownBefore;
};

} // namespace tessary
