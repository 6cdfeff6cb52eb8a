// Reordering the user's templates by dragging their tiles within the strip.
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "platform/db/Database.h"
#include "templateeditor/TemplateSelectorKeys.h"
#include "templateeditor/TemplateSelectorViewController.h"
#include <QDropEvent>
#include <QMimeData>

namespace tessary {

// Writes the id, not the index, of the first path that lies within the user's list, and skips
// paths outside it. False means that nothing was written.
bool TemplateSelectorViewController::writeTemplates(const IndexPathSet& indexPaths, QMimeData& data) const
{
    // One template per drag: the format holds one id.
    for (const IndexPath& path : indexPaths) {
        if (path.item < 0 || path.item >= m_userIDs.size())
            continue;
        data.setData(QString(TemplateSelectorKeys::templatePasteboardType), m_userIDs.at(path.item).toUtf8());
        return true;
    }
    return false;
}

// The set has a value while the strip's own drag runs, so it also serves as the sign that such a
// drag is under way; validating and accepting a drop both require it.
void TemplateSelectorViewController::setIndexPathsOfItemsBeingDragged(std::optional<IndexPathSet> indexPaths)
{
    m_indexPathsOfItemsBeingDragged = std::move(indexPaths);
}

void TemplateSelectorViewController::draggingEnded()
{
    m_indexPathsOfItemsBeingDragged.reset();
    showDropIndicator(std::nullopt);
}

Qt::DropAction TemplateSelectorViewController::validateDrop(const QDropEvent& event, qreal pointerX,
                                                            IndexPath& proposed, DropOperation& operation)
{
    return validateTemplateDrop(event.source(), pointerX, proposed, operation);
}

// The operation is left unused, because validateTemplateDrop turns every place it allows into a
// drop before an item.
bool TemplateSelectorViewController::acceptDrop(const QDropEvent& event, IndexPath indexPath, DropOperation)
{
    return event.mimeData() && acceptTemplateDrop(*event.mimeData(), event.source(), indexPath);
}

Qt::DropAction TemplateSelectorViewController::validateTemplateDrop(const QObject* source, qreal pointerX,
                                                                    IndexPath& proposed, DropOperation& operation)
{
    // Only the strip's own drag can land: a drag from elsewhere gets no place at all.
    if (proposed.section != 1 || source != m_collectionView || !m_indexPathsOfItemsBeingDragged) {
        showDropIndicator(std::nullopt);
        return Qt::IgnoreAction;
    }
    // Past the middle of a tile, the drop goes behind it. For a tile at x 100 and 80 wide, a
    // pointer at 141 turns item 2 into 3, while 140 leaves it at 2. The result can equal the
    // number of tiles, which means the end.
    if (proposed.item >= 0 && proposed.item < m_userIDs.size())
        if (const auto frame = m_collectionView->frameForItem(proposed))
            if (pointerX > frame->x() + frame->width() / 2.0)
                proposed.item += 1;
    operation = DropOperation::before;
    showDropIndicator(proposed);
    return Qt::MoveAction;
}

// Takes a place between tiles, from 0 to the number of user templates; none hides the mark.
void TemplateSelectorViewController::showDropIndicator(std::optional<IndexPath> indexPath)
{
    if (!indexPath) {
        m_dropIndicator->hide();
        return;
    }
    if (m_indexPathsOfItemsBeingDragged)
        for (const IndexPath& dragged : *m_indexPathsOfItemsBeingDragged)
            if (indexPath->item == dragged.item || indexPath->item == dragged.item + 1) {
                // A drop right before or after the dragged tile moves nothing.
                m_dropIndicator->hide();
                return;
            }
    // The mark is centred 5 before the tile that would follow, or 5 behind the last tile for a
    // drop at the end. Before the first tile it stands 2 inside the tile's left edge instead.
    // Without a frame to go by, the mark keeps its former place.
    std::optional<qreal> centre;
    if (indexPath->item < m_userIDs.size()) {
        if (const auto frame = m_collectionView->frameForItem(*indexPath))
            centre = indexPath->item == 0 ? frame->x() + 2 : frame->x() - 5;
    } else if (const auto last = m_collectionView->frameForItem({1, int(m_userIDs.size()) - 1})) {
        centre = last->x() + last->width() + 5;
    }
    if (centre)
        m_dropIndicator->move(int(*centre) - m_dropIndicator->width() / 2, m_dropIndicator->y());
    m_dropIndicator->show();
    m_dropIndicator->raise();
}

// Turns a place between tiles into moves. Tiles behind the place move to it directly; tiles before
// it need one less, because taking a tile out shifts the following ones down.
bool TemplateSelectorViewController::acceptTemplateDrop(const QMimeData& data, const QObject* source,
                                                        IndexPath indexPath)
{
    if (!data.hasFormat(QString(TemplateSelectorKeys::templatePasteboardType)) || source != m_collectionView
        || !m_indexPathsOfItemsBeingDragged)
        return false;
    // Dragging item 3 to place 1 calls moveTemplate(3, 1).
    const int d = indexPath.item;
    for (const IndexPath& dragged : *m_indexPathsOfItemsBeingDragged)
        if (dragged.item > d)
            moveTemplate(dragged.item, d);
    // Dragging item 0 to place 3 calls moveTemplate(0, 2). For item 1 at place 2, t is 1 and
    // neither loop moves anything.
    int t = d - 1;
    for (const IndexPath& dragged : *m_indexPathsOfItemsBeingDragged)
        if (dragged.item < t) {
            moveTemplate(dragged.item, t);
            --t;
        }
    return true;
}

// Both indexes are positions of existing templates, not places between them, and must fit the
// account's list as well as the strip's ids; otherwise nothing moves.
void TemplateSelectorViewController::moveTemplate(int from, int to)
{
    if (!BaseObject::isAlive(m_account.get()))
        return;
    auto templates = m_account->invoiceTemplates();
    if (from < 0 || from >= templates.count() || to < 0 || to >= templates.count() || from >= m_userIDs.size()
        || to >= m_userIDs.size())
        return;
    db::Database& database = db::Database::defaultDatabase();
    // Changes of others still on their way reach the strip first, so its patch applies on top.
    database.deliverPendingChanges();
    database.beginWrite();
    templates.move(from, to);
    // The strip's token goes with the commit, since the ids and the tile are moved by hand right
    // after; applying the observer's report of the same move on top would upset the order.
    database.commitWrite({&m_templatesNotificationToken});
    m_userIDs.move(from, to);
    m_collectionView->moveItem({1, from}, {1, to});
}

} // namespace tessary
