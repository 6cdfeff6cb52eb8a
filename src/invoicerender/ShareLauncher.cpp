#include "invoicerender/ShareLauncher.h"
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
    void open(const QString& file) override { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }
    void showInFolder(const QString& file) override
    {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
    }
    void copy(const QString& file) override
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file)});
        QGuiApplication::clipboard()->setMimeData(data);
    }
    void email(const QString& file) override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (!program.isEmpty())
            QProcess::startDetached(program, {QStringLiteral("--attach"), file});
    }
};
} // namespace

ShareLauncher& ShareLauncher::desktop()
{
    static DesktopShareLauncher launcher;
    return launcher;
}

} // namespace tessary
