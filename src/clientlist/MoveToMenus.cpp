#include "clientlist/MoveToMenus.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/Liveness.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/Profile.h"
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <algorithm>

namespace tessary::MoveToMenus {

namespace {

constexpr int widestTitleCharacters = 48;

QString titleOrUntitled(const QString& title)
{
    return menuTitle(title.isEmpty() ? QString(ClientListKeys::untitled) : title);
}

QAction* targetAction(const QString& title, const QString& id, const Handler& handler, QObject* parent)
{
    auto* action = new QAction(title, parent);
    action->setData(id);
    if (handler)
        QObject::connect(action, &QAction::triggered, action, [action, handler] { handler(action); });
    return action;
}

// A live folder other than the job itself; plain jobs are never targets.
bool isFolderTarget(const std::shared_ptr<Job>& candidate, const Job& job)
{
    return isLive(candidate) && candidate->isJobFolder() && candidate.get() != &job;
}

} // namespace

QString menuTitle(const QString& name)
{
    // A long name is cut short, so that a menu and the submenus it opens fit beside each other
    // instead of covering one another. Eliding lays the text out, which cost more than building
    // the menus: a name too short to reach the width even in the font's widest glyphs is kept as
    // it is unmeasured. The metrics are made again only when the menus' font changes.
    struct Measure {
        QFont font;
        QFontMetrics metrics{font};
        qsizetype limit = -1;
        qsizetype widestGlyph = 1;
    };
    // Never freed: a font must not outlive the application.
    static auto* measure = new Measure;
    if (const QFont menuFont = QApplication::font("QMenu"); measure->limit < 0 || !(menuFont == measure->font)) {
        measure->font = menuFont;
        measure->metrics = QFontMetrics(menuFont);
        measure->limit = qsizetype(measure->metrics.averageCharWidth()) * widestTitleCharacters;
        measure->widestGlyph = std::max(1, measure->metrics.maxWidth());
    }
    QString title = name.size() * measure->widestGlyph <= measure->limit
                        ? name
                        : measure->metrics.elidedText(name, Qt::ElideRight, int(measure->limit));
    return title.replace(u'&', QStringLiteral("&&"));
}

QMenu* moveToMenu(const Profile& profile, const Job& job, bool copy, const Handler& handler, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QString excludedID;
    if (!copy) {
        auto folder = job.parentJobFolder();
        auto client = job.client();
        excludedID = isLive(folder) ? folder->id() : (client ? client->id() : QString());
    }
    const auto ownClient = job.client();
    const bool modifiable = job.isModifiable();
    for (const auto& client : profile.clients()) {
        if (!isLive(client))
            continue;
        const bool allowed = client == ownClient || modifiable;
        menu->addAction(moveTargetMenuItem(client->name(), client->id(), client->jobs().toVector(), job, allowed,
                                           excludedID, handler, menu));
    }
    return menu;
}

QAction* moveTargetMenuItem(const QString& title, const QString& id, const std::vector<std::shared_ptr<Job>>& jobs,
                            const Job& job, bool enabled, const QString& excludedID, const Handler& handler,
                            QMenu* parent)
{
    const bool acts = enabled && id != excludedID;
    QAction* target = targetAction(titleOrUntitled(title), id, acts ? handler : Handler(), parent);
    target->setEnabled(acts);
    if (!enabled)
        return target;
    std::vector<std::shared_ptr<Job>> folders;
    for (const auto& candidate : jobs)
        if (isFolderTarget(candidate, job))
            folders.push_back(candidate);
    if (folders.empty())
        return target;
    auto* submenu = new QMenu(parent);
    submenu->addAction(target);
    target->setParent(submenu);
    submenu->addSeparator();
    for (const auto& folder : folders)
        submenu->addAction(moveTargetMenuItem(folder->title(), folder->id(), folder->subJobs().toVector(), job, true,
                                              excludedID, handler, submenu));
    auto* item = new QAction(target->text(), parent);
    item->setMenu(submenu);
    return item;
}

QMenu* jobsMenu(const std::vector<std::shared_ptr<Job>>& jobs, const Job* excluding, const Handler& handler,
                QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const auto& job : jobs) {
        if (!isLive(job))
            continue;
        if (job->isJobFolder()) {
            if (QMenu* inner = jobsMenu(job->subJobs().toVector(), excluding, handler, menu)) {
                auto* item = new QAction(menuTitle(job->title()), menu);
                item->setMenu(inner);
                menu->addAction(item);
            }
            continue;
        }
        auto invoice = job->invoice();
        auto client = job->client();
        if (job.get() == excluding || job->locked() || (isLive(invoice) && invoice->finalized())
            || (isLive(client) && client->containsJob(*job, true)))
            continue;
        menu->addAction(targetAction(titleOrUntitled(job->title()), job->id(), handler, menu));
    }
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

std::pair<QAction*, QAction*> insertMoveAndCopyToItems(QMenu& menu, int afterData)
{
    auto* moveItem = new QAction(QString(ClientListKeys::moveToTitle), &menu);
    auto* copyItem = new QAction(QString(ClientListKeys::copyToTitle), &menu);
    const QList<QAction*> items = menu.actions();
    QAction* before = nullptr;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->data().typeId() == QMetaType::Int && items[i]->data().toInt() == afterData) {
            before = i + 1 < items.size() ? items[i + 1] : nullptr;
            break;
        }
    }
    menu.insertAction(before, moveItem);
    menu.insertAction(before, copyItem);
    return {moveItem, copyItem};
}

} // namespace tessary::MoveToMenus
