#include "TimerSession.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include <QDateTime>
#include <cstdlib>
#include <sqlite3.h>

namespace tessary::e2e {

namespace {

Date wallClock() { return Date(QDateTime::currentMSecsSinceEpoch() / 1000.0); }

bool integrityOK(const QString& path)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK
              && sqlite3_step(statement) == SQLITE_ROW
              && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return ok;
}

} // namespace

TimerSession::TimerSession(std::optional<int> spinnerAnimationType)
{
    if (!m_session.isReady())
        return;
    m_session.prepareDatabase(
        [&](db::Database& db) {
            auto account = Account::create(db);
            auto client = account->profiles().first()->clients().first();
            client->setName(QStringLiteral("Acme"));
            auto job = client->jobs().first();
            job->setTitle(QStringLiteral("Website"));
            auto section = job->firstSection(db);
            auto item = section->jobItems().isEmpty() ? JobItem::create(*section, db, 0) : section->jobItems().first();
            item->setTitle(QStringLiteral("Planning"));
            m_jobItemID = item->id();
        },
        E2eSession::buildNumber(), &m_error);
    if (spinnerAnimationType) {
        UserDefaults defaults(m_session.dataFolder(), QString());
        defaults.setInteger(QString(UserDefaultsKeys::spinnerAnimationType), *spinnerAnimationType);
    }
}

bool TimerSession::launchAndOpenJob()
{
    QProcess& app = m_session.launch();
    if (!m_session.waitForWindow()) {
        m_error = E2eSession::describe(app);
        return false;
    }
    const QString window = m_session.visibleWindow();
    const QRect area = windowArea(m_session, window);
    int clientTop = -1;
    if (!waitUntil([&] { return (clientTop = selectionTop(m_session, window, area)) >= 0; }, kPatience)) {
        m_error = QStringLiteral("the client is not selected");
        return false;
    }
    // The client's row, then its job by the keys: the job's row, right under the client's, is selected.
    bool ok = true;
    bool step = false;
    m_session.xdotool({QStringLiteral("mousemove"), QString::number(area.left() + 120), QString::number(clientTop + 20),
                       QStringLiteral("click"), QStringLiteral("1")},
                      &step);
    ok = ok && step;
    for (const char* key : {"Right", "Down"}) {
        m_session.xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QString::fromLatin1(key)}, &step);
        ok = ok && step;
    }
    int jobTop = -1;
    if (ok && !waitUntil([&] { return std::abs((jobTop = selectionTop(m_session, window, area)) - (clientTop + 41)) <= 3; }, kPatience)) {
        m_error = QStringLiteral("the job is not selected: the selection at %1, the client at %2").arg(jobTop).arg(clientTop);
        return false;
    }
    // The job's outline and its selected item show.
    m_session.waitForStillScreen();
    return ok;
}

bool TimerSession::pressSpace(Date* pressed)
{
    bool typed = false;
    m_session.xdotool({"key", "--clearmodifiers", "space"}, &typed);
    if (pressed)
        *pressed = wallClock();
    return typed;
}

TimerSession::Stored TimerSession::readStored() const
{
    Stored stored;
    stored.integrityOK = integrityOK(m_session.databasePath());
    db::OpenResult opened = m_session.openDatabase();
    if (!opened.database)
        return stored;
    auto item = opened.database->object<JobItem>(m_jobItemID);
    if (!item)
        return stored;
    stored.timingItemCount = static_cast<int>(item->timingItems().count());
    stored.itemStart = item->startDate();
    stored.itemEnd = item->endDate();
    stored.itemDuration = item->duration();
    if (stored.timingItemCount > 0) {
        auto timing = item->timingItems().last();
        stored.start = timing->startDate();
        stored.end = timing->endDate();
        stored.duration = timing->duration();
    }
    return stored;
}

} // namespace tessary::e2e
