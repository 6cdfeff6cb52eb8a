#include "app/StopAlert.h"
#include "controls/Alert.h"
#include <QGuiApplication>
#include <QScreen>

namespace tessary {

void showStopAlert(const QString& messageText, const QString& informativeText)
{
    const QString platform = QGuiApplication::platformName();
    if (!qApp || !QGuiApplication::primaryScreen() || platform == QLatin1String("offscreen") ||
        platform == QLatin1String("minimal"))
        return;
    Alert alert;
    alert.setStyle(Alert::Style::Critical);
    alert.setMessageText(messageText);
    alert.setInformativeText(informativeText + QStringLiteral("\n\nTessary will quit now."));
    alert.addButton(QStringLiteral("Quit"));
    alert.runModal();
}

} // namespace tessary
