#include "clientlist/SidebarRename.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/TitleText.h"
#include "platform/MainQueue.h"
#include "platform/db/Database.h"

namespace tessary {

bool SidebarRename::store(const QString& id, const QString& text)
{
    if (isBlankTitle(text) || !db::Database::hasDefaultDatabase())
        return false;
    auto client = Client::objectWithID(id);
    auto job = client ? nullptr : Job::objectWithID(id);
    if ((!client || client->isInvalidated()) && (!job || job->isInvalidated()))
        return false;
    bool written = false;
    db::Database::defaultDatabase().write([&] {
        if (client && !client->isInvalidated()) {
            client->setName(text);
            written = true;
        } else if (job && !job->isInvalidated()) {
            job->setTitle(text);
            written = true;
        }
    });
    return written;
}

void SidebarRename::storeLater(const QString& id, const QString& text)
{
    MainQueue::async([id, text] { store(id, text); });
}

} // namespace tessary
