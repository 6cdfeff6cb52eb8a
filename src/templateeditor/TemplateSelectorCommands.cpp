// The selector's commands: new, duplicate, delete and export of templates, and their menus.
#include "controls/Alert.h"
#include "controls/FilePanels.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/TemplateFile.h"
#include "platform/db/Database.h"
#include "templateeditor/SectionDividerView.h"
#include "templateeditor/TemplateExportName.h"
#include "templateeditor/TemplateSelectorKeys.h"
#include "templateeditor/TemplateSelectorViewController.h"
#include <QAction>
#include <QMenu>
#include <cstdio>

namespace tessary {

// Both menus hold the same four actions, so an enabled state set for one menu shows in the other
// as well. The two menus must exist before this runs; the constructor makes them in its
// initialiser list.
void TemplateSelectorViewController::buildMenus()
{
    m_newAction = new QAction(QString(TemplateSelectorKeys::newTemplateTitle), this);
    m_duplicateAction = new QAction(QString(TemplateSelectorKeys::duplicateTitle), this);
    m_deleteAction = new QAction(QString(TemplateSelectorKeys::deleteTitle), this);
    m_exportAction = new QAction(TemplateSelectorKeys::exportTitle, this);
    connect(m_newAction, &QAction::triggered, this, [this] { newTemplate(); });
    connect(m_duplicateAction, &QAction::triggered, this, [this] { duplicateTemplate(); });
    connect(m_deleteAction, &QAction::triggered, this, [this] { deleteTemplate(); });
    connect(m_exportAction, &QAction::triggered, this, [this] { exportTemplate(); });
    for (QMenu* menu : {m_addMenu, m_contextMenu}) {
        menu->addAction(m_newAction);
        menu->addAction(m_duplicateAction);
        menu->addAction(m_deleteAction);
        menu->addSeparator();
        menu->addAction(m_exportAction);
        // The target can change between two openings, so each item is judged again just before its
        // menu shows. The separator is among the menu's actions too and passes as enabled.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction* item : menu->actions())
                item->setEnabled(validateMenuItem(item));
        });
    }
}

// Deleting needs a target in section 1, since the built-in templates of section 0 stay; the other
// items are enabled whatever the target is.
bool TemplateSelectorViewController::validateMenuItem(const QAction* item) const
{
    if (item != m_deleteAction)
        return true;
    const std::optional<IndexPath> target = m_collectionView->targetIndexPath();
    return target && target->section == 1;
}

// A new template goes right behind a targeted user template: target {1, 2} gives 3. A built-in
// target, or none, gives 0, the front of the user's templates.
int TemplateSelectorViewController::insertionIndexAfterTarget() const
{
    const std::optional<IndexPath> target = m_collectionView->targetIndexPath();
    return target && target->section == 1 ? target->item + 1 : 0;
}

void TemplateSelectorViewController::newTemplate()
{
    newTemplate(insertionIndexAfterTarget());
}

void TemplateSelectorViewController::newTemplate(int index)
{
    if (!BaseObject::isAlive(m_account.get()))
        return;
    // An index past the end appends: with 3 templates, 7 becomes 3.
    index = std::clamp(index, 0, m_account->invoiceTemplates().count());
    db::Database& database = db::Database::defaultDatabase();
    // Changes of others still on their way reach the strip first, so its patch applies on top.
    database.deliverPendingChanges();
    database.beginWrite();
    std::shared_ptr<InvoiceTemplate> made = InvoiceTemplate::createUserTemplate(*m_account, index, database);
    // The new template takes its content from the built-in file in the same write that creates it.
    // When that file gives no dictionary, the template stays as it was created.
    if (auto dictionary = TemplateFile::readBuiltIn(QString(TemplateSelectorKeys::builtInTemplateName)))
        made->applyTemplateDictionary(*dictionary, database);
    // This commit is handed the strip's own token, because the id list and the tiles are patched
    // by hand below. If the observer also reported this insertion, templatesDidChange would insert
    // it a second time.
    database.commitWrite({&m_templatesNotificationToken});
    // The id goes in before the tile, because the collection view takes its item count and its
    // templates from m_userIDs.
    m_userIDs.insert(index, made->id());
    showInsertedItem(index);
}

void TemplateSelectorViewController::duplicateTemplate()
{
    if (const std::optional<IndexPath> target = m_collectionView->targetIndexPath())
        duplicateTemplate(*target);
}

void TemplateSelectorViewController::duplicateTemplate(IndexPath source)
{
    // The copy of a user template lands right behind its source, item 2 giving 3; the copy of a
    // built-in one goes to the front of section 1.
    const int index = source.section != 0 ? source.item + 1 : 0;
    std::shared_ptr<InvoiceTemplate> original = templateAt(source);
    if (!BaseObject::isAlive(m_account.get()) || !original)
        return;
    const int at = std::clamp(index, 0, m_account->invoiceTemplates().count());
    db::Database& database = db::Database::defaultDatabase();
    // Changes of others still on their way reach the strip first, so its patch applies on top.
    database.deliverPendingChanges();
    database.beginWrite();
    std::shared_ptr<InvoiceTemplate> made = InvoiceTemplate::createUserTemplate(*m_account, at, database);
    original->copy(*made, database);
    // The suffix is added after copy(), to the name the new template has by then, and inside the
    // write, so the name is committed with the rest.
    made->setName(made->name() + TemplateSelectorKeys::copySuffix);
    database.commitWrite({&m_templatesNotificationToken});
    m_userIDs.insert(at, made->id());
    showInsertedItem(at);
}

// Expects the id to be in m_userIDs at this index already. The tile is inserted first, since
// selecting and scrolling need its place to exist, and the template is then opened by an explicit
// call, as after the other selections made in code.
void TemplateSelectorViewController::showInsertedItem(int index)
{
    m_collectionView->performBatchUpdates(1, {}, {index});
    // After an insertion there is at least one user template, so the divider between the sections
    // has to show.
    setDividerAlpha(1);
    const IndexPath inserted{1, index};
    m_collectionView->selectItems({inserted});
    m_collectionView->scrollToItem(inserted, false);
    openTemplate({inserted});
}

// The section is checked here again because the delete key arrives through deleteSelectedThing,
// without passing the menu's validation.
void TemplateSelectorViewController::deleteTemplate()
{
    const std::optional<IndexPath> target = m_collectionView->targetIndexPath();
    if (target && target->section == 1)
        confirmDeleteTemplate(target->item);
}

void TemplateSelectorViewController::deleteSelectedThing()
{
    deleteTemplate();
}

// Asks first, then looks the template up afresh, deletes it and patches the strip. If the deleted
// tile was selected, a neighbour or a built-in template is opened in its place, so that the editor
// does not go on showing a deleted one.
void TemplateSelectorViewController::confirmDeleteTemplate(int index)
{
    if (index < 0 || index >= m_userIDs.size())
        return;
    // This shared pointer keeps the object in memory while the alert runs; whether its record
    // still exists is checked after the answer.
    std::shared_ptr<InvoiceTemplate> doomed = templateAt({1, index});
    if (!doomed)
        return;
    Alert alert(window());
    alert.setStyle(Alert::Style::Critical);
    alert.setMessageText(QString(TemplateSelectorKeys::deleteMessage).arg(doomed->name()));
    alert.setInformativeText(QString(TemplateSelectorKeys::deleteInformative).arg(doomed->name()));
    QAbstractButton* deleteButton = alert.addButton(QString(TemplateSelectorKeys::deleteTitle));
    alert.addButton(QString(TemplateSelectorKeys::cancelTitle));
    if (alert.runModal() != deleteButton)
        return;

    // Changes of others still on their way reach the strip first, so its patch applies on top;
    // the answer took a while, so the template may have gone or moved meanwhile.
    db::Database& database = db::Database::defaultDatabase();
    database.deliverPendingChanges();
    std::shared_ptr<Account> owner = BaseObject::isAlive(doomed.get()) ? aliveOrNone(doomed->account()) : nullptr;
    const int removal = owner ? owner->invoiceTemplates().indexOf(doomed) : -1;
    // Two positions are looked up by identity: one in the account's list, which proves the
    // template still belongs there, and one in the strip. If a tile before it went while the alert
    // was open, a template first at 2 is now found at 1, and that is the tile to remove.
    const qsizetype shown = removal >= 0 ? m_userIDs.indexOf(doomed->id()) : -1;
    if (removal < 0 || shown < 0)
        return;
    database.beginWrite();
    doomed->deleteWithElements(database);
    database.commitWrite({&m_templatesNotificationToken});

    // The selection is read before the patch, because afterwards this index path stands for
    // another tile or for none.
    const bool wasSelected = m_collectionView->selectionIndexPaths().count({1, int(shown)}) > 0;
    m_userIDs.removeAt(shown);
    m_collectionView->performBatchUpdates(1, {int(shown)}, {});
    // When another tile was selected, the editor shows that template and nothing needs opening.
    if (!wasSelected)
        return;
    const int remaining = int(m_userIDs.size());
    // With no user template left, the last built-in one is chosen: 4 built-ins give {0, 3}.
    const IndexPath next = remaining == 0 ? IndexPath{0, int(m_defaultIDs.size()) - 1}
                                          : IndexPath{1, index < remaining ? index : index - 1};
    m_collectionView->selectItems({next});
    m_collectionView->scrollToItem(next, false);
    openTemplate({next});
    if (remaining == 0)
        setDividerAlpha(0);
}

// Export works on user templates; a built-in target, or none, ends here without a panel.
void TemplateSelectorViewController::exportTemplate()
{
    const std::optional<IndexPath> target = m_collectionView->targetIndexPath();
    if (!window() || !target || target->section != 1 || target->item < 0 || target->item >= m_userIDs.size())
        return;
    std::shared_ptr<InvoiceTemplate> exported = templateAt(*target);
    if (!exported)
        return;
    FileRequest request;
    request.title = QString(TemplateSelectorKeys::exportPanelTitle);
    request.nameFilter = QString(TemplateSelectorKeys::exportNameFilter);
    request.defaultSuffix = QString::fromLatin1(TemplateFile::extension);
    request.suggestedName = TemplateExportName::proposedFileName(exported->name());
    request.acceptLabel = QString(TemplateSelectorKeys::exportAcceptLabel);
    // The panel answers later, when the strip may be gone, hence the guard. The captured pointer
    // keeps the template's object until then, and an empty path writes nothing.
    SavePanel::shared().begin(window(), request, [this, guard = QPointer<TemplateSelectorViewController>(this),
                                                  exported](const QString& path) {
        if (guard && !path.isEmpty())
            writeTemplateFile(path, exported);
    });
}

void TemplateSelectorViewController::writeTemplateFile(const QString& path,
                                                       const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    // The template may have been deleted while the panel was open; there is then nothing to write.
    if (!BaseObject::isAlive(invoiceTemplate.get()))
        return;
    QString error;
    if (TemplateFile::write(invoiceTemplate->templateDictionary(), path, &error))
        return;
    // The log line is written before the alert, so it is out while the alert still waits for an
    // answer.
    std::fprintf(stderr, "Tessary could not export the template to %s: %s\n", qPrintable(path), qPrintable(error));
    std::fflush(stderr);
    Alert alert(window());
    alert.setStyle(Alert::Style::Warning);
    alert.setMessageText(QString(TemplateSelectorKeys::exportFailedMessage));
    // Both values go in by one arg() call, so a "%2" that happens to stand in the path is not
    // replaced by the error.
    alert.setInformativeText(QString(TemplateSelectorKeys::exportFailedInformative).arg(path, error));
    alert.addButton(QString(TemplateSelectorKeys::okTitle));
    alert.runModal();
}

} // namespace tessary
