#pragma once
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>

class QTreeView;

namespace tessary {

class ClientListRowPainter;
class ClientListViewController;
class ClientThumbnails;
struct JobRowAppearance;

// Draws the sidebar's rows from the model: a client's picture and name, a folder's symbol and
// title, a job's leading icon, title and invoice button (on the selected and the hovered row),
// and the selection, outlined while the job's other detail shows. Names are edited in place and
// stored as typed.
class ClientListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int selectionInset = 10;
    static constexpr int invoiceButtonWidth = 28;
    static constexpr int jobSymbolSize = 15;
    static constexpr int folderSymbolSize = 16;

    // The controller may be null (tests); the button's clicks then go nowhere.
    ClientListDelegate(QTreeView* view, ClientListViewController* controller);
    ~ClientListDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The rectangle of the row's selection background, across the whole row less the insets.
    QRect selectionRect(const QRect& itemRect) const;
    QRect invoiceButtonRect(const QRect& itemRect) const;
    // The row's painter of its selection, made on first use.
    ClientListRowPainter& rowPainter(const QString& id) const;
    ClientThumbnails& thumbnails() const { return *m_thumbnails; }
    // A row drawn as selected without being selected: the drop target a spring has just opened.
    void setMarkedSelected(const std::optional<QString>& id);
    const std::optional<QString>& markedSelected() const { return m_markedSelected; }
    // The colour of a job row's leading symbol, on a filled selection or on the plain list.
    static QColor leadingSymbolColor(const JobRowAppearance& look, bool filled, const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintClient(QPainter& painter, const QStyleOptionViewItem& option, const QString& id, bool filled) const;
    void paintFolder(QPainter& painter, const QStyleOptionViewItem& option, const QString& id, bool filled) const;
    void paintJob(QPainter& painter, const QStyleOptionViewItem& option, const QString& id,
                  const JobRowAppearance& look, bool selected, bool hovered) const;
    static void paintFocusRing(QPainter& painter, const QRect& selection, const QColor& color);
    void paintTitle(QPainter& painter, const QRect& rect, const QString& text, const QColor& color) const;
    void repaintRows(const QString& id) const;

    QTreeView* m_view;
    // Compared with what the filter watches without asking the view, which may be half destroyed
    // while its open editors go.
    QPointer<QWidget> m_viewport;
    QPointer<ClientListViewController> m_controller;
    ClientThumbnails* m_thumbnails;
    mutable QHash<QString, ClientListRowPainter*> m_rowPainters;
    std::optional<QString> m_markedSelected;
    // The row whose invoice button took the last press.
    QPersistentModelIndex m_pressedButton;
};

} // namespace tessary
