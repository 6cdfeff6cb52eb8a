/*
 * Shows a ClientOutlineView with a delegate that paints flat blue rows and checks the strip to the
 * left of a row's content. One test gathers the regions of paint events after the current row
 * changes; the other grabs the viewport and looks for pixels that are not blue. Both build a small
 * two-level model, show the view expanded and process events before they measure, since row
 * rectangles and painting depend on a finished layout.
 */
#include "clientlist/ClientOutlineView.h"
#include "controls/Appearance.h"
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Fills the whole row, as the sidebar's selection does.
class RowFillDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Starts at x 0 and not at option.rect.left(), so the fill also covers the indentation;
        // 400 is wider than the 200 pixels of either view.
        painter->fillRect(QRect(0, option.rect.top(), 400, option.rect.height()), Qt::blue);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, 30}; }
};

// Gathers the regions the viewport is asked to repaint.
class PaintRecorder : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the event go on to the viewport, which paints as usual.
        return false;
    }
};

} // namespace

TEST(ClientOutlineView, TheKeyboardsFormerRowIsRepaintedAcrossItsIndentation)
{
    QStandardItemModel model;
    auto* client = new QStandardItem(QStringLiteral("Acme"));
    client->appendRow(new QStandardItem(QStringLiteral("Invoices")));
    model.appendRow(client);
    model.appendRow(new QStandardItem(QStringLiteral("Other")));

    ClientOutlineView view;
    view.setModel(&model);
    view.setItemDelegate(new RowFillDelegate(&view));
    view.resize(200, 150);
    view.expandAll();
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    // A click on a folder moves the keyboard's row there without selecting it, as folders take
    // no selection.
    const QModelIndex folder = model.index(0, 0, model.index(0, 0));
    // NoUpdate moves the current index and leaves the selection empty, so a later repaint can't
    // come from a selection change.
    view.selectionModel()->setCurrentIndex(folder, QItemSelectionModel::NoUpdate);
    qApp->processEvents();
    ASSERT_TRUE(view.hasFocus());
    // Its ring spans the row's whole width, the indentation before the name included.
    const QRect row = view.visualRect(folder);
    // Makes sure that x 1, probed below, lies in the indentation and not in the item's own
    // rectangle.
    ASSERT_GT(row.left(), 2);

    PaintRecorder recorder;
    // Installed after the first paints are processed, so only those caused by the next move are
    // recorded.
    view.viewport()->installEventFilter(&recorder);
    view.selectionModel()->setCurrentIndex(model.index(1, 0), QItemSelectionModel::NoUpdate);
    qApp->processEvents();
    EXPECT_TRUE(recorder.painted.contains(QPoint(1, row.center().y())))
        << "the ring stays drawn over the indentation";
}

TEST(ClientOutlineView, TheDisclosureTriangleIsDrawnOverTheRowAndClearOfTheEdge)
{
    Appearance::shared().setPreference(1);
    QStandardItemModel model;
    QAbstractItemModelTester tester(&model);
    auto* client = new QStandardItem(QStringLiteral("Acme"));
    client->appendRow(new QStandardItem(QStringLiteral("Website")));
    model.appendRow(client);

    ClientOutlineView view;
    view.setFrameShape(QFrame::NoFrame);
    view.setModel(&model);
    view.setItemDelegate(new RowFillDelegate(&view));
    view.resize(200, 100);
    view.expandAll();
    view.show();
    qApp->processEvents();

    const QImage image = view.viewport()->grab().toImage();
    const QRect row = view.visualRect(model.index(0, 0));
    // Both start out of range: if no pixel differs from blue, right stays -1 and the assertion
    // below stops the test.
    int left = image.width();
    int right = -1;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = 0; x < row.left(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::blue)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "no triangle over the row";
    EXPECT_GE(left, 10) << "the triangle touches the edge";
    EXPECT_LT(right, row.left()) << "the triangle runs into the row's content";
}
