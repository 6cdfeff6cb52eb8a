/*
 * Reads the account entry of the process's real user ID, falling back on the USER variable when
 * there is none.
 */
#include "platform/FullUserName.h"
#include <pwd.h>
#include <unistd.h>

namespace tessary {

QString fullUserName()
{
    const passwd* entry = getpwuid(getuid());
    if (!entry)
        return qEnvironmentVariable("USER");
    const QString gecos = QString::fromLocal8Bit(entry->pw_gecos ? entry->pw_gecos : "");
    // "Full Name,Room 4" gives "Full Name".
    const QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    if (!name.isEmpty())
        return name;
    return QString::fromLocal8Bit(entry->pw_name ? entry->pw_name : "");
}

} // namespace tessary
