/*
 * Shows the built-in and the user's templates of the current account as a strip of tiles and opens
 * the chosen one in the host or editor. An account arrives from the application delegate or by
 * notification and is observed from a queued call. Its changes update two lists of ids, from which
 * the collection view gets its counts and tiles. The lists must therefore change before the view
 * is patched or reloaded. Tiles are made empty and filled by a later queued call, and the id of
 * the opened template is stored so that the next first load can select it again.
 */
#include "templateeditor/TemplateSelectorViewController.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "controls/Appearance.h"
#include "controls/CapsuleButtonGroup.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "platform/Fatal.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "templateeditor/InvoiceTemplateCollectionViewItem.h"
#include "templateeditor/SectionDividerView.h"
#include "templateeditor/TemplateEditorViewController.h"
#include "templateeditor/TemplateSelectorKeys.h"
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <utility>

namespace tessary {

namespace {
constexpr int edgeMargin = 12;
constexpr int stripTop = 4;

// The insertion mark of a drag: a bar 4 wide and 50 high whose top stands 16 below the strip's.
class DropIndicatorView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        // A radius of 2 on a bar 4 wide rounds each end into a half circle.
        painter.drawRoundedRect(rect(), 2, 2);
    }
};
} // namespace

// The collection view and both menus come from the initialiser list, because buildMenus fills the
// menus, and the data source, the insertion mark and the strip's height all need the view.
TemplateSelectorViewController::TemplateSelectorViewController(QWidget* parent)
    : QWidget(parent)
    , m_collectionView(new ClickTrackingCollectionView(this))
    , m_addMenu(new QMenu(this))
    , m_contextMenu(new QMenu(this))
    , m_addButtonGroup(nullptr)
    , m_dropIndicator(nullptr)
{
    // Dark whatever the application's look.
    setPalette(Appearance::darkPalette());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    buildMenus();

    m_addButtonGroup = makeAddButtonGroup(QString(TemplateSelectorKeys::newTemplateTitle), [this] { newTemplate(); },
                                          m_addMenu, this);
    m_collectionView->setDataSource(this);
    connect(m_collectionView, &ClickTrackingCollectionView::deleteKeyPressed, this,
            &TemplateSelectorViewController::deleteSelectedThing);

    m_dropIndicator = new DropIndicatorView(m_collectionView->contentWidget());
    m_dropIndicator->resize(4, 50);
    // A centre at 4 less half the width of 4 puts the left edge at 2. The 16 is set here for good:
    // showDropIndicator changes x and keeps y.
    m_dropIndicator->move(4 - 2, 16);
    // The mark lies above the tiles, so it lets mouse events through to them.
    m_dropIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dropIndicator->hide();

    // The scroll bar's height is always reserved, so its appearing never takes height from the
    // tiles.
    const int scrollBar = m_collectionView->horizontalScrollBar()->sizeHint().height();
    setFixedHeight(stripTop + ClickTrackingCollectionView::itemSize.height() + scrollBar + stripTop);
    // At this width, resizeEvent leaves the collection view the width of exactly one tile.
    setMinimumWidth(m_addButtonGroup->sizeHint().width() + 2 * edgeMargin + ClickTrackingCollectionView::itemSize.width());

    m_accountObservation = NotificationCenter::defaultCenter().observe(
        QString(AppKeys::accountChangedNotification), nullptr, this,
        [this](const Notification& notification) { accountDidChange(notification); });
    // An account that is already there is taken directly; later ones come by the notification
    // observed above.
    if (AppDelegate* delegate = AppDelegate::shared()) {
        m_account = delegate->account();
        stopObserving();
        observeAccount(m_account);
    }
}

// Observation ends first, so no change reaches an object being destroyed. The collection view is a
// child widget and is destroyed later, by QWidget's destructor, so it must let go of its data
// source here.
TemplateSelectorViewController::~TemplateSelectorViewController()
{
    stopObserving();
    m_collectionView->setDataSource(nullptr);
}

void TemplateSelectorViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize group = m_addButtonGroup->sizeHint();
    // With a width of 600 and a button group 100 wide, the group starts at 488 and the tiles get
    // 476, which leaves a margin of 12 on both sides of the group.
    m_addButtonGroup->setGeometry(width() - edgeMargin - group.width(), height() - edgeMargin - group.height(),
                                  group.width(), group.height());
    // The buttons keep their own corner, so no tile hides under them.
    m_collectionView->setGeometry(0, stripTop, std::max(0, width() - group.width() - 2 * edgeMargin),
                                  height() - stripTop);
}

// Host and editor exclude each other: setting one clears the other, so openTemplate has a single
// receiver.
void TemplateSelectorViewController::setTemplateEditorViewController(TemplateEditorViewController* host)
{
    m_host = host;
    m_editor = nullptr;
}

void TemplateSelectorViewController::setTemplateEditor(TemplateSelectorEditor* editor)
{
    m_host = nullptr;
    m_editor = editor;
}

std::optional<TemplateIndexPath> TemplateSelectorViewController::targetIndexPath() const
{
    const std::optional<IndexPath> target = m_collectionView->targetIndexPath();
    return target ? std::optional<TemplateIndexPath>(TemplateIndexPath{target->section, target->item}) : std::nullopt;
}

// Gives null while there is no divider, so callers have to check.
SectionDividerView* TemplateSelectorViewController::dividerView() const
{
    return qobject_cast<SectionDividerView*>(m_dividerView.data());
}

// ----- following the account

void TemplateSelectorViewController::accountDidChange(const Notification& notification)
{
    const auto* object = notification.objectAs<std::shared_ptr<Account>>();
    // A dead account is ignored here; the loss of the current one is reported by its own observer.
    if (!object || !BaseObject::isAlive(object->get()))
        return;
    // Observing the same account again would reload the strip and restore the stored selection for
    // nothing.
    if (*object == m_account)
        return;
    m_account = *object;
    stopObserving();
    observeAccount(m_account);
}

// The work is queued because the account's deletion callback also comes through here and should
// return before the lists and the view are rebuilt.
void TemplateSelectorViewController::observeAccount(const std::shared_ptr<Account>& account)
{
    MainQueue::async([this, account] { observeTemplates(account); }, this);
}

void TemplateSelectorViewController::stopObserving()
{
    m_accountToken.invalidate();
    m_templatesNotificationToken.invalidate();
}

void TemplateSelectorViewController::observeTemplates(const std::shared_ptr<Account>& account)
{
    // Two account changes can queue two calls before the first one runs, so each starts by
    // dropping what the one before it observed.
    stopObserving();
    if (!BaseObject::isAlive(account.get())) {
        // Without a live account the user's tiles go, while the ids of the built-in templates stay
        // in their list.
        m_userIDs.clear();
        m_collectionView->reloadData();
        return;
    }
    m_accountToken = account->observe([this](const db::ObjectChange& change) {
        if (change.kind != db::ObjectChange::Kind::Deleted)
            return;
        m_account.reset();
        stopObserving();
        observeAccount(nullptr);
    });
    // The built-in ids are read before the observer is set up, because its initial report reloads
    // the view and looks for the stored selection in both lists.
    m_defaultIDs.clear();
    for (const auto& builtIn : account->defaultInvoiceTemplates())
        m_defaultIDs << builtIn->id();
    m_templatesNotificationToken = account->invoiceTemplates().observe(
        [this, account](const db::CollectionChange& change) { templatesDidChange(change); });
}

// Brings m_userIDs in line with the account's list, then the view with m_userIDs. The strip's own
// writes patch both by themselves and pass their token to the commit.
void TemplateSelectorViewController::templatesDidChange(const db::CollectionChange& change)
{
    switch (change.kind) {
    case db::CollectionChange::Kind::Initial:
        m_userIDs = change.initial;
        m_collectionView->reloadData();
        restoreSelection();
        return;
    case db::CollectionChange::Kind::Update: {
        std::vector<int> deletions = change.deletions;
        // Deletions count in the old list, so the highest goes first and leaves the lower ones
        // valid: removing 1 and 3 from A, B, C, D takes D, then B.
        std::sort(deletions.begin(), deletions.end(), std::greater<>());
        for (int index : deletions)
            if (index >= 0 && index < m_userIDs.size())
                m_userIDs.removeAt(index);
        // Insertions count in the new list and follow the deletions: with A, C left, X at 0 and Y
        // at 2 give X, A, Y, C. Each index pairs with the id at the same position of insertedIDs.
        for (size_t i = 0; i < change.insertions.size(); ++i) {
            const int index = std::clamp(change.insertions[i], 0, int(m_userIDs.size()));
            m_userIDs.insert(index, change.insertedIDs.value(qsizetype(i)));
        }
        // A change within a template moves no tile, so there is nothing to patch.
        if (deletions.empty() && change.insertions.empty())
            return;
        m_collectionView->performBatchUpdates(1, change.deletions, change.insertions);
        setDividerAlpha(hasUserTemplates() ? 1 : 0);
        return;
    }
    case db::CollectionChange::Kind::Error:
        TESSARY_FATAL(QStringLiteral("TemplateSelectorViewController: ") + change.error);
    }
}

bool TemplateSelectorViewController::hasUserTemplates() const
{
    return BaseObject::isAlive(m_account.get()) && !m_account->invoiceTemplates().isEmpty();
}

void TemplateSelectorViewController::setDividerAlpha(qreal alpha)
{
    if (SectionDividerView* divider = dividerView())
        divider->fadeTo(alpha);
}

// ----- selection

void TemplateSelectorViewController::restoreSelection()
{
    const std::optional<QString> stored =
        UserDefaults::standard().stringForKey(QString(TemplateSelectorKeys::selectedInvoiceTemplateID));
    // The first built-in template is the fallback when no id is stored or the stored one is in
    // neither list. An id found third among the built-ins gives {0, 2}.
    IndexPath target{0, 0};
    if (stored && !stored->isEmpty()) {
        if (const qsizetype i = m_defaultIDs.indexOf(*stored); i >= 0)
            target = {0, int(i)};
        else if (const qsizetype j = m_userIDs.indexOf(*stored); j >= 0)
            target = {1, int(j)};
    }
    m_collectionView->selectItems({target});
    m_collectionView->scrollToItem(target, true);
    openTemplate({target});
}

// Opens the first path of the set and then stores its id. An empty set or a template that cannot
// be found leaves both the editor and the stored id as they were.
void TemplateSelectorViewController::openTemplate(const IndexPathSet& indexPaths)
{
    if (indexPaths.empty())
        return;
    std::shared_ptr<InvoiceTemplate> chosen = templateAt(*indexPaths.begin());
    if (!chosen)
        return;
    if (m_host)
        m_host->setTemplate(chosen);
    else if (m_editor)
        m_editor->setTemplate(chosen);
    UserDefaults::standard().setString(QString(TemplateSelectorKeys::selectedInvoiceTemplateID), chosen->id());
}

// An empty set also gives true.
bool TemplateSelectorViewController::onlyUserTemplates(const IndexPathSet& indexPaths)
{
    return std::none_of(indexPaths.begin(), indexPaths.end(), [](IndexPath path) { return path.section == 0; });
}

// Sections other than 0 read the user's list. An index outside the list gives null, so callers may
// pass a stale or negative item but must check the result.
std::shared_ptr<InvoiceTemplate> TemplateSelectorViewController::templateAt(IndexPath indexPath) const
{
    const QStringList& ids = indexPath.section == 0 ? m_defaultIDs : m_userIDs;
    if (indexPath.item < 0 || indexPath.item >= ids.size())
        return nullptr;
    return InvoiceTemplate::objectWithID(ids.at(indexPath.item));
}

void TemplateSelectorViewController::itemsSelected(const IndexPathSet& indexPaths)
{
    openTemplate(indexPaths);
}

// ----- the strip's items

int TemplateSelectorViewController::numberOfItems(int section) const
{
    switch (section) {
    case 0: return int(m_defaultIDs.size());
    case 1: return int(m_userIDs.size());
    default: return 0;
    }
}

CollectionViewItem* TemplateSelectorViewController::makeItem(IndexPath indexPath)
{
    auto* tile = new InvoiceTemplateCollectionViewItem;
    tile->setObjectName(QString(TemplateSelectorKeys::itemIdentifier));
    // The tile has no parent yet from which it could inherit the dark palette.
    tile->setPalette(palette());
    // Filled once the strip has the item, so making items never waits for the database; one
    // queued call fills all the tiles of a reload or a patch.
    if (m_tilesToFill.empty())
        MainQueue::async([this] { fillMadeTiles(); }, this);
    m_tilesToFill.emplace_back(tile);
    Q_UNUSED(indexPath);
    return tile;
}

void TemplateSelectorViewController::fillMadeTiles()
{
    // The list is emptied before the filling starts, so a tile made meanwhile finds it empty and
    // queues a call of its own.
    const auto tiles = std::exchange(m_tilesToFill, {});
    for (const auto& tile : tiles)
        if (tile)
            if (const auto place = m_collectionView->indexPathForItem(tile))
                configure(tile, *place);
}

// The template can be null when its id no longer leads to one; it is handed to the tile all the
// same.
void TemplateSelectorViewController::configure(InvoiceTemplateCollectionViewItem* item, IndexPath indexPath)
{
    std::shared_ptr<InvoiceTemplate> shown = templateAt(indexPath);
    item->setInvoiceTemplate(shown);
    item->stopObserving();
    item->setTemplate(item->invoiceTemplate());
    item->clearPicture();
    item->updateUI();
}

QWidget* TemplateSelectorViewController::makeSupplementaryView(SupplementaryKind kind, int)
{
    if (kind == SupplementaryKind::header) {
        auto* divider = new SectionDividerView;
        divider->setObjectName(QString(TemplateSelectorKeys::headerIdentifier));
        divider->setPalette(palette());
        // A new divider starts at its final alpha without fading; later changes go through
        // setDividerAlpha, which finds it by m_dividerView.
        divider->setAlpha(m_userIDs.isEmpty() ? 0 : 1);
        m_dividerView = divider;
        return divider;
    }
    auto* spacer = new QWidget;
    spacer->setObjectName(QString(TemplateSelectorKeys::footerIdentifier));
    m_spacerView = spacer;
    return spacer;
}

// Section 0 gets no room for a header or footer, so the divider stands between the two sections
// and the spacer follows the user's last tile.
QSize TemplateSelectorViewController::referenceSize(SupplementaryKind kind, int section) const
{
    if (section != 1)
        return QSize(0, 0);
    return kind == SupplementaryKind::header ? QSize(20, 100) : QSize(50, 100);
}

} // namespace tessary
