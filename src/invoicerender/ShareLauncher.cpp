#include "invoicerender/ShareLauncher.h"
#include "controls/Alert.h"
#include "invoicerender/InvoiceRenderKeys.h"
#include <QDir>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tessary {

namespace {
// No shell anywhere: programs by absolute path with argument lists.
class DesktopShareLauncher : public ShareLauncher {
public:
    bool open(const QString& file) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }
    bool showInFolder(const QString& file) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
    }
    void copy(const QString& file) override
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file)});
        QGuiApplication::clipboard()->setMimeData(data);
    }
    bool email(const QString& file) override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        return !program.isEmpty() && QProcess::startDetached(program, {QStringLiteral("--attach"), file});
    }
};
} // namespace

ShareLauncher& ShareLauncher::desktop()
{
    static DesktopShareLauncher launcher;
    return launcher;
}

void ShareLauncher::alertNothingTook(QWidget* window, const QString& message, const QString& file)
{
    Alert alert(window);
    alert.setStyle(Alert::Style::Warning);
    alert.setMessageText(message.arg(QFileInfo(file).fileName()));
    alert.setInformativeText(QString(kNothingTookFileText).arg(QDir::toNativeSeparators(file)));
    alert.addButton(QStringLiteral("OK"));
    if (window)
        alert.beginSheet(window, [](QAbstractButton*) {});
    else
        alert.runModal();
}

} // namespace tessary
