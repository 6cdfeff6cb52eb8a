#include "invoicing/SavePanel.h"
#include "invoicing/InvoicingKeys.h"
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace tessary {

namespace {
class DesktopSavePanel : public SavePanel {
public:
    void begin(QWidget* window, const QString& suggestedName, std::function<void(const QString&)> done) override
    {
        auto* dialog = new QFileDialog(window, QString(InvoicingKeys::savePDFTitle));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::ShowDirsOnly, false);
        dialog->setNameFilter(QString(InvoicingKeys::pdfFilter));
        dialog->setDefaultSuffix(QString(InvoicingKeys::pdfSuffix));
        dialog->selectFile(suggestedName);
        dialog->setWindowModality(Qt::WindowModal);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
            const QStringList files = dialog->selectedFiles();
            if (result == QDialog::Accepted && !files.isEmpty())
                done(QFileInfo(files.first()).absoluteFilePath());
        });
        dialog->open();
    }

    void reveal(const QString& path) override
    {
        // Typed D-Bus call; no shell is involved.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return;
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    }
};

SavePanel* replacement = nullptr;
} // namespace

SavePanel& SavePanel::desktop()
{
    static DesktopSavePanel panel;
    return panel;
}

SavePanel& SavePanel::shared() { return replacement ? *replacement : desktop(); }

void SavePanel::setShared(SavePanel* panel) { replacement = panel; }

} // namespace tessary
