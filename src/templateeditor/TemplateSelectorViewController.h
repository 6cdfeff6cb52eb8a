#pragma once
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include "templateeditor/ClickTrackingCollectionView.h"
#include "templateeditor/TemplateSelector.h"
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace tessary {

class Account;
class CapsuleButtonGroup;
class InvoiceTemplate;
class InvoiceTemplateCollectionViewItem;
class SectionDividerView;
class TemplateEditorViewController;

// Where the selector opens the template the user chose, when it is not the editor's host.
class TemplateSelectorEditor {
public:
    virtual ~TemplateSelectorEditor() = default;
    virtual void setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) = 0;
};

// The dark strip of templates above the editor: the account's built-in templates (section 0), a
// divider and the user's own templates (section 1). Choosing a tile opens its template in the
// editor and remembers it for the next time. It follows the current account and every insertion
// into and removal from the user's list, and carries the commands that change that list: New,
// Duplicate, Delete, Export and reordering by drag.
class TemplateSelectorViewController : public QWidget, public CollectionViewDataSource, public TemplateSelector {
    Q_OBJECT
public:
    explicit TemplateSelectorViewController(QWidget* parent = nullptr);
    ~TemplateSelectorViewController() override;

    // The editor is set before the strip fills; without one nothing opens.
    void setTemplateEditorViewController(TemplateEditorViewController* host) override;
    void setTemplateEditor(TemplateSelectorEditor* editor);
    QWidget* view() override { return this; }
    std::optional<TemplateIndexPath> targetIndexPath() const override;

    ClickTrackingCollectionView* collectionView() const { return m_collectionView; }
    QMenu* addMenu() const { return m_addMenu; }
    QMenu* templateMenu() const { return m_contextMenu; }
    CapsuleButtonGroup* addButtonGroup() const { return m_addButtonGroup; }
    SectionDividerView* dividerView() const;
    QWidget* dropIndicator() const { return m_dropIndicator; }
    std::shared_ptr<Account> account() const { return m_account; }
    const QStringList& templateIDs(int section) const { return section == 0 ? m_defaultIDs : m_userIDs; }

    void restoreSelection();
    void openTemplate(const IndexPathSet& indexPaths);
    static bool onlyUserTemplates(const IndexPathSet& indexPaths);
    void observeAccount(const std::shared_ptr<Account>& account);
    void stopObserving();
    std::shared_ptr<InvoiceTemplate> templateAt(IndexPath indexPath) const;

    // Commands on the target of the strip (the right-clicked tile, else the selected one).
    void newTemplate();
    void newTemplate(int index);
    void duplicateTemplate();
    void duplicateTemplate(IndexPath source);
    void deleteTemplate();
    void confirmDeleteTemplate(int index) override;
    void deleteSelectedThing();
    void exportTemplate();
    // The menus' items are always on, except Delete, which needs a user template as target.
    bool validateMenuItem(const QAction* item) const;
    QAction* newTemplateAction() const { return m_newAction; }
    QAction* duplicateTemplateAction() const { return m_duplicateAction; }
    QAction* deleteTemplateAction() const { return m_deleteAction; }
    QAction* exportTemplateAction() const { return m_exportAction; }

    // Writes the template to the file durably; a failure is told in an alert naming the file.
    void writeTemplateFile(const QString& path, const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);
    bool writeTemplates(const IndexPathSet& indexPaths, QMimeData& data) const;
    std::optional<IndexPathSet> indexPathsOfItemsBeingDragged() const { return m_indexPathsOfItemsBeingDragged; }
    void setIndexPathsOfItemsBeingDragged(std::optional<IndexPathSet> indexPaths);
    // The drop's place and operation for a pointer at content x; source is the drag's source.
    Qt::DropAction validateTemplateDrop(const QObject* source, qreal pointerX, IndexPath& proposed,
                                        DropOperation& operation);
    bool acceptTemplateDrop(const QMimeData& data, const QObject* source, IndexPath indexPath);
    void showDropIndicator(std::optional<IndexPath> indexPath);

    // CollectionViewDataSource
    int numberOfItems(int section) const override;
    CollectionViewItem* makeItem(IndexPath indexPath) override;
    QWidget* makeSupplementaryView(SupplementaryKind kind, int section) override;
    QSize referenceSize(SupplementaryKind kind, int section) const override;
    void itemsSelected(const IndexPathSet& indexPaths) override;
    QMenu* contextMenu() override { return m_contextMenu; }
    bool canDragItems(const IndexPathSet& indexPaths) override { return onlyUserTemplates(indexPaths); }
    bool writeItems(const IndexPathSet& indexPaths, QMimeData& data) override { return writeTemplates(indexPaths, data); }
    void draggingWillBegin(const IndexPathSet& indexPaths) override { setIndexPathsOfItemsBeingDragged(indexPaths); }
    Qt::DropAction validateDrop(const QDropEvent& event, qreal pointerX, IndexPath& proposed,
                                DropOperation& operation) override;
    bool acceptDrop(const QDropEvent& event, IndexPath indexPath, DropOperation operation) override;
    void draggingExited() override { showDropIndicator(std::nullopt); }
    void draggingEnded() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void accountDidChange(const Notification& notification);
    void observeTemplates(const std::shared_ptr<Account>& account);
    void templatesDidChange(const db::CollectionChange& change);
    void configure(InvoiceTemplateCollectionViewItem* item, IndexPath indexPath);
    void fillMadeTiles();
    void setDividerAlpha(qreal alpha);
    bool hasUserTemplates() const;
    // Shows an item the commands inserted and opens it.
    void showInsertedItem(int index);
    int insertionIndexAfterTarget() const;
    void moveTemplate(int from, int to);

    ClickTrackingCollectionView* m_collectionView;
    QMenu* m_addMenu;
    QMenu* m_contextMenu;
    QAction* m_newAction = nullptr;
    QAction* m_duplicateAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_exportAction = nullptr;
    CapsuleButtonGroup* m_addButtonGroup;
    QWidget* m_dropIndicator;
    QPointer<TemplateEditorViewController> m_host;
    TemplateSelectorEditor* m_editor = nullptr;
    QStringList m_defaultIDs;
    QStringList m_userIDs;
    std::shared_ptr<Account> m_account;
    db::NotificationToken m_accountToken;
    db::NotificationToken m_templatesNotificationToken;
    NotificationCenter::Observation m_accountObservation;
    QPointer<QWidget> m_dividerView;
    QPointer<QWidget> m_spacerView;
    std::optional<IndexPathSet> m_indexPathsOfItemsBeingDragged;
    // Tiles made since the last fill, filled together on the next turn.
    std::vector<QPointer<InvoiceTemplateCollectionViewItem>> m_tilesToFill;
};

} // namespace tessary
