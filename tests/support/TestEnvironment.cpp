#include "support/TestEnvironment.h"
#include "platform/DataFolder.h"
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdlib>

namespace tessary::test {

namespace {
QTemporaryDir& root()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tessary-test-XXXXXX"));
    return dir;
}
} // namespace

void useTemporaryDataFolder()
{
    const QString folder = root().path() + QStringLiteral("/data");
    QDir().mkpath(folder);
    qputenv(DataFolder::environmentVariable, folder.toUtf8());
}

QString freshFolder()
{
    const QString folder = root().path() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder);
    return folder;
}

} // namespace tessary::test
