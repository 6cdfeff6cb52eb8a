#include "clientlist/ClientListDelegate.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListRowPainter.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/ClientThumbnails.h"
#include "clientlist/JobRowAppearance.h"
#include "clientlist/SidebarRename.h"
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/ClientListTextField.h"
#include "controls/Symbols.h"
#include "controls/TextButton.h"
#include "model/Client.h"
#include "model/Job.h"
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>

namespace tessary {

namespace {
constexpr int kIconGap = 6;
constexpr int kLeading = 2;

ClientListModel::Kind kindOf(const QModelIndex& index)
{
    return static_cast<ClientListModel::Kind>(index.data(ClientListModel::KindRole).toInt());
}

QColor tintColor(JobRowAppearance::Tint tint, const QPalette& palette)
{
    return tint == JobRowAppearance::Tint::accent ? AppColors::controlAccentColor()
                                                  : TextButton::secondaryLabelColor(palette);
}

// Rendering an SVG per row and paint is the dearest part of a row; each look is made once.
QPixmap symbolPixmap(const QString& name, int size, const QColor& color, qreal ratio)
{
    static QHash<QString, QPixmap> cache;
    const QString key = name + u'|' + QString::number(size) + u'|' + QString::number(color.rgba(), 16) + u'|'
        + QString::number(ratio);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const QPixmap made = Symbols::pixmap(name, size, color, ratio);
    cache.insert(key, made);
    return made;
}

void paintSymbol(QPainter& painter, const QString& name, const QRect& box, int size, const QColor& color)
{
    if (name.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap symbol = symbolPixmap(name, size, color, ratio);
    if (symbol.isNull())
        return;
    const QRect target(box.left() + (box.width() - size) / 2, box.top() + (box.height() - size) / 2, size, size);
    painter.drawPixmap(target, symbol);
}
} // namespace

ClientListDelegate::ClientListDelegate(QTreeView* view, ClientListViewController* controller)
    : QStyledItemDelegate(view), m_view(view), m_viewport(view->viewport()), m_controller(controller),
      m_thumbnails(new ClientThumbnails(this))
{
    // Hovered rows show their invoice button.
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
    // The selection is drawn here across the whole row; the tree's own highlight of the
    // disclosure area would double it.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Highlight, Qt::transparent);
    view->setPalette(palette);
    connect(m_thumbnails, &ClientThumbnails::pictureChanged, this,
            [this](const QString& id) { repaintRows(id); });
}

ClientListDelegate::~ClientListDelegate() = default;

QRect ClientListDelegate::selectionRect(const QRect& itemRect) const
{
    const QRect viewport = m_view->viewport()->rect();
    return QRect(viewport.left() + selectionInset, itemRect.top() + 1,
                 viewport.width() - 2 * selectionInset, itemRect.height() - 2);
}

QRect ClientListDelegate::invoiceButtonRect(const QRect& itemRect) const
{
    const QRect selection = selectionRect(itemRect);
    return QRect(selection.right() + 1 - invoiceButtonWidth, selection.top(), invoiceButtonWidth, selection.height());
}

ClientListRowPainter& ClientListDelegate::rowPainter(const QString& id) const
{
    ClientListRowPainter*& found = m_rowPainters[id];
    if (!found) {
        found = new ClientListRowPainter(const_cast<ClientListDelegate*>(this));
        connect(found, &ClientListRowPainter::needsRepaint, this, [this, id] { repaintRows(id); });
    }
    return *found;
}

void ClientListDelegate::setMarkedSelected(const std::optional<QString>& id)
{
    if (id == m_markedSelected)
        return;
    const std::optional<QString> former = std::exchange(m_markedSelected, id);
    if (former)
        repaintRows(*former);
    if (id)
        repaintRows(*id);
}

void ClientListDelegate::repaintRows(const QString& id) const
{
    auto* model = qobject_cast<ClientListModel*>(m_view->model());
    if (!model)
        return;
    for (const ClientListModel::Node* node : model->nodesWithID(id)) {
        const QModelIndex index = model->indexOf(node);
        const QRect rect = m_view->visualRect(index);
        if (rect.isValid())
            m_view->viewport()->update(selectionRect(rect));
    }
}

QSize ClientListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return index.data(Qt::SizeHintRole).toSize();
}

void ClientListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ClientListModel::Kind kind = kindOf(index);
    if (kind == ClientListModel::Kind::Blank)
        return;
    const QString id = index.data(ClientListModel::IDRole).toString();
    const bool selected = (option.state & QStyle::State_Selected) || m_markedSelected == id;
    const bool hovered = option.state & QStyle::State_MouseOver;
    ClientListRowPainter& row = rowPainter(id);
    const QRect selection = selectionRect(option.rect);
    std::optional<JobRowAppearance> look;
    if (kind == ClientListModel::Kind::Job) {
        if (auto job = Job::objectWithID(id)) {
            look = JobRowAppearance::of(*job, selected);
            row.setOutlinedSelectionFillWidth(look->selectionOutlined ? std::optional<qreal>(invoiceButtonWidth)
                                                                      : std::nullopt);
        }
    }

    painter->save();
    painter->setClipRect(QRect(0, option.rect.top(), m_view->viewport()->width(), option.rect.height()));
    if (selected || row.isFlashing())
        row.paintSelection(*painter, selection, AppColors::selectionAccentColor(Appearance::isDark(option.palette)));
    row.paintFlash(*painter, selection);
    const bool filled = selected && !row.outlinedSelectionFillWidth();
    if (option.state & QStyle::State_HasFocus)
        paintFocusRing(*painter, selection, filled ? option.palette.color(QPalette::HighlightedText)
                                                   : AppColors::selectionAccentColor(Appearance::isDark(option.palette)));
    switch (kind) {
    case ClientListModel::Kind::Client:
        paintClient(*painter, option, id, filled);
        break;
    case ClientListModel::Kind::Folder:
        paintFolder(*painter, option, id, filled);
        break;
    case ClientListModel::Kind::Job:
        if (look)
            paintJob(*painter, option, id, *look, selected, hovered);
        break;
    case ClientListModel::Kind::Blank:
        break;
    }
    painter->restore();
}

void ClientListDelegate::paintFocusRing(QPainter& painter, const QRect& selection, const QColor& color)
{
    // The selection alone looks the same whether or not the keys reach the sidebar.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    const qreal radius = ClientListRowPainter::selectionCornerRadius - 2;
    painter.drawRoundedRect(QRectF(selection).adjusted(2, 2, -2, -2), radius, radius);
    painter.restore();
}

void ClientListDelegate::paintTitle(QPainter& painter, const QRect& rect, const QString& text, const QColor& color) const
{
    painter.setPen(color);
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

void ClientListDelegate::paintClient(QPainter& painter, const QStyleOptionViewItem& option, const QString& id,
                                     bool filled) const
{
    auto client = Client::objectWithID(id);
    if (!client)
        return;
    const int tile = ClientThumbnails::tileSize;
    const QRect tileRect(option.rect.left() + kLeading, option.rect.top() + (option.rect.height() - tile) / 2, tile, tile);
    m_thumbnails->paint(painter, tileRect, id, Appearance::isDark(option.palette));
    const QRect selection = selectionRect(option.rect);
    const QRect text(tileRect.right() + 1 + kIconGap + 2, option.rect.top(), selection.right() - tileRect.right() - 2 * kIconGap,
                     option.rect.height());
    painter.setFont(option.font);
    paintTitle(painter, text, client->name(),
               option.palette.color(filled ? QPalette::HighlightedText : QPalette::Text));
}

void ClientListDelegate::paintFolder(QPainter& painter, const QStyleOptionViewItem& option, const QString& id,
                                     bool filled) const
{
    auto folder = Job::objectWithID(id);
    if (!folder)
        return;
    const QColor color = option.palette.color(filled ? QPalette::HighlightedText : QPalette::Text);
    const QRect icon(option.rect.left() + kLeading, option.rect.top(), folderSymbolSize + 2, option.rect.height());
    paintSymbol(painter, QString(ClientListKeys::folderSymbol), icon, folderSymbolSize,
                filled ? color : TextButton::secondaryLabelColor(option.palette));
    const QRect selection = selectionRect(option.rect);
    const QRect text(icon.right() + 1 + kIconGap, option.rect.top(), selection.right() - icon.right() - 2 * kIconGap,
                     option.rect.height());
    painter.setFont(option.font);
    paintTitle(painter, text, folder->title(), color);
}

QColor ClientListDelegate::leadingSymbolColor(const JobRowAppearance& look, bool filled, const QPalette& palette)
{
    // On the filled selection the accent would be blue on blue: the timing symbol takes the
    // selected text's colour, its shape still tells it apart.
    return filled ? palette.color(QPalette::HighlightedText) : tintColor(look.leadingTint, palette);
}

void ClientListDelegate::paintJob(QPainter& painter, const QStyleOptionViewItem& option, const QString& id,
                                  const JobRowAppearance& look, bool selected, bool hovered) const
{
    auto job = Job::objectWithID(id);
    if (!job)
        return;
    // An outlined selection draws the title and icon as on a plain background.
    const bool filled = selected && !look.selectionOutlined;
    const QColor text = option.palette.color(filled ? QPalette::HighlightedText : QPalette::Text);
    const QRect icon(option.rect.left() + kLeading, option.rect.top(), jobSymbolSize + 2, option.rect.height());
    paintSymbol(painter, look.leadingSymbol, icon, jobSymbolSize, leadingSymbolColor(look, filled, option.palette));

    const bool buttonVisible = selected || hovered;
    const QRect button = invoiceButtonRect(option.rect);
    const int titleRight = buttonVisible ? button.left() - kIconGap : selectionRect(option.rect).right() - kIconGap;
    const QRect title(icon.right() + 1 + kIconGap, option.rect.top(), titleRight - icon.right() - kIconGap,
                      option.rect.height());
    painter.setFont(option.font);
    paintTitle(painter, title, job->title(), text);
    if (buttonVisible) {
        const QColor buttonColor = look.buttonTint == JobRowAppearance::Tint::accent
            ? AppColors::controlAccentColor()
            : (filled ? text : TextButton::secondaryLabelColor(option.palette));
        // On the solid block of an outlined selection the symbol stands out in the selected text colour.
        paintSymbol(painter, look.buttonSymbol, button, jobSymbolSize,
                    look.selectionOutlined ? option.palette.color(QPalette::HighlightedText) : buttonColor);
    }
}

bool ClientListDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewport)
        return QStyledItemDelegate::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint position = mouse->position().toPoint();
    const QModelIndex index = m_view->indexAt(position);
    // A row under the pointer shows its button, so a click there always finds it. The button
    // takes the click before the tree, which would count it as a click on the row.
    const bool onButton = index.isValid() && kindOf(index) == ClientListModel::Kind::Job
        && invoiceButtonRect(m_view->visualRect(index)).contains(position);
    if (type == QEvent::MouseButtonPress) {
        m_pressedButton = onButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
        return onButton;
    }
    if (type == QEvent::MouseButtonDblClick)
        return onButton;
    const bool pressedHere = m_pressedButton.isValid() && QModelIndex(m_pressedButton) == index;
    const bool pressedOnButton = m_pressedButton.isValid();
    m_pressedButton = QPersistentModelIndex();
    if (pressedHere && onButton) {
        auto* outline = qobject_cast<ClientOutlineView*>(m_view);
        if (m_controller && outline)
            m_controller->invoiceButtonClicked(outline->rowForIndex(index));
    }
    return pressedOnButton;
}

QWidget* ClientListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (kindOf(index) == ClientListModel::Kind::Blank)
        return nullptr;
    auto* editor = new ClientListTextField(parent);
    editor->setFrame(false);
    // The view's own highlight is cleared for the row painting; the editor's selected text
    // needs it back, or it would be white on white.
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Highlight, QApplication::palette().color(QPalette::Highlight));
    editor->setPalette(palette);
    return editor;
}

void ClientListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A row repainted while its title is being typed keeps what was typed: a command from the
    // keyboard refreshes the rows before the editor is committed.
    if (auto* field = qobject_cast<ClientListTextField*>(editor); field && !field->isModified())
        field->setText(index.data(Qt::DisplayRole).toString());
}

void ClientListDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* field = qobject_cast<ClientListTextField*>(editor);
    if (!field)
        return;
    // Written on the next turn, once the editor has closed.
    SidebarRename::storeLater(index.data(ClientListModel::IDRole).toString(), field->text());
}

void ClientListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    const QRect selection = selectionRect(option.rect);
    int left = option.rect.left() + kLeading;
    switch (kindOf(index)) {
    case ClientListModel::Kind::Client:
        left += ClientThumbnails::tileSize + kIconGap;
        break;
    case ClientListModel::Kind::Folder:
        left += folderSymbolSize + 2 + kIconGap;
        break;
    default:
        left += jobSymbolSize + 2 + kIconGap;
        break;
    }
    const int height = editor->sizeHint().height();
    editor->setGeometry(left, option.rect.top() + (option.rect.height() - height) / 2,
                        selection.right() - kIconGap - left, height);
}

} // namespace tessary
