#include "controls/FilePanels.h"
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace tessary {

namespace {

QFileDialog* makeDialog(QWidget* window, const FileRequest& request, std::function<void(const QString&)> done)
{
    auto* dialog = new QFileDialog(window, request.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A desktop's own dialog may never show without its portal; Qt's is always there.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (!request.nameFilter.isEmpty())
        dialog->setNameFilter(request.nameFilter);
    dialog->setWindowModality(Qt::WindowModal);
    if (!request.acceptLabel.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            done(QFileInfo(files.first()).absoluteFilePath());
    });
    return dialog;
}

class DesktopSavePanel : public SavePanel {
public:
    void begin(QWidget* window, const FileRequest& request, std::function<void(const QString&)> done) override
    {
        QFileDialog* dialog = makeDialog(window, request, std::move(done));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::ShowDirsOnly, false);
        dialog->setDefaultSuffix(request.defaultSuffix);
        dialog->selectFile(request.suggestedName);
        dialog->open();
    }

    bool reveal(const QString& path) override
    {
        // Typed D-Bus call; no shell is involved.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    }
};

class DesktopOpenPanel : public OpenPanel {
public:
    void begin(QWidget* window, const FileRequest& request, std::function<void(const QString&)> done) override
    {
        QFileDialog* dialog = makeDialog(window, request, [done = std::move(done)](const QString& path) {
            const QString resolved = QFileInfo(path).canonicalFilePath();
            if (!resolved.isEmpty())
                done(resolved);
        });
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setOption(QFileDialog::ReadOnly, true);
        dialog->open();
    }
};

SavePanel* saveReplacement = nullptr;
OpenPanel* openReplacement = nullptr;

} // namespace

SavePanel& SavePanel::desktop()
{
    static DesktopSavePanel panel;
    return panel;
}

SavePanel& SavePanel::shared() { return saveReplacement ? *saveReplacement : desktop(); }

void SavePanel::setShared(SavePanel* panel) { saveReplacement = panel; }

QString OpenPanel::imageNameFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        patterns << QStringLiteral("*.") + suffix << QStringLiteral("*.") + suffix.toUpper();
    }
    patterns << QStringLiteral("*.pdf") << QStringLiteral("*.PDF");
    return QStringLiteral("Images (%1)").arg(patterns.join(u' '));
}

OpenPanel& OpenPanel::desktop()
{
    static DesktopOpenPanel panel;
    return panel;
}

OpenPanel& OpenPanel::shared() { return openReplacement ? *openReplacement : desktop(); }

void OpenPanel::setShared(OpenPanel* panel) { openReplacement = panel; }

} // namespace tessary
