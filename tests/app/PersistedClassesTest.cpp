#include "app/PersistedClasses.h"
#include "model/ModelSchema.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace tessary;

// A static library drops self-registering sources nobody references; the shell names every
// class the model registers, so the application's database knows them all.
TEST(PersistedClasses, HoldEveryClassTheModelRegisters)
{
    QSet<QString> registered;
    const QDir model(QStringLiteral(TESSARY_SOURCE_DIR "/src/model"));
    const QRegularExpression registration(QStringLiteral(R"(registerClass\(&(\w+)::schema\))"));
    for (const QString& name : model.entryList({QStringLiteral("*.cpp")})) {
        QFile file(model.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        auto matches = registration.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext())
            registered << matches.next().captured(1);
    }
    ASSERT_FALSE(registered.isEmpty());

    QSet<QString> configured;
    for (db::SchemaGetter getter : persistedClasses())
        configured << getter().name();
    EXPECT_EQ(configured, registered);
}
