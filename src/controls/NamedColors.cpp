#include "NamedColors.h"
#include "ControlResources.h"
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace tessary {

namespace {

using ColorPair = std::pair<QColor, QColor>; // light, dark

QHash<QString, ColorPair> loadTable()
{
    ControlResources::ensureLoaded();
    QHash<QString, ColorPair> table;
    QFile file(QStringLiteral(":/tessary/controls/NamedColors.json"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject colors = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = colors.begin(); it != colors.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QColor light(entry.value(QLatin1String("light")).toString());
        const QColor dark(entry.value(QLatin1String("dark")).toString());
        if (light.isValid() && dark.isValid())
            table.insert(it.key(), {light, dark});
    }
    return table;
}

} // namespace

std::optional<QColor> NamedColors::color(const QString& name, bool dark)
{
    static const QHash<QString, ColorPair> table = loadTable();
    const auto found = table.constFind(name);
    if (found == table.constEnd())
        return std::nullopt;
    return dark ? found->second : found->first;
}

} // namespace tessary
