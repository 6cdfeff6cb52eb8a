/*
 * Runs the two imports and ends each with a failure alert or a queued success message. Both runs
 * paint the progress sheet, look up the current account, call their converter and branch on the
 * variant it returns, where a string means failure. Painting can spin an event loop, so the sheet
 * handed in may be gone afterwards, and the pointer that paintSheet returns replaces it from there
 * on. A retry goes back through ImportCommands rather than calling the converter again directly.
 */
#include "import/Tessary3Importer.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "controls/Alert.h"
#include "import/DataImport.h"
#include "import/ImportViewController.h"
#include "import/PreviousPreferences.h"
#include "import/TemplateImport.h"
#include "model/Account.h"
#include "model/Profile.h"
#include "platform/MainQueue.h"
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace tessary::import {

namespace {

const QString noValidDataText = QStringLiteral(
    "No valid data could be found. Please ensure you select the correct folder, which should the "
    "\"~/Library/Application Support/Tessary 3/\" folder in your home folder, or a folder in the same location on "
    "another hard drive.\n\n");

// Shown a moment ago, the sheet is exposed by the window system some events later, and painted
// before then it stays blank while the run holds the main thread. So it is painted once exposed,
// waiting no longer than this and taking no user input meanwhile.
constexpr int sheetExposureWaitMilliseconds = 500;

class ExposureWait : public QObject {
public:
    explicit ExposureWait(QEventLoop& loop) : m_loop(loop) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose)
            m_loop.quit();
        // Passed on, not consumed: the window must still handle its own expose event.
        return false;
    }

private:
    QEventLoop& m_loop;
};

// The sheet, or none when it went while the run waited.
QWidget* paintSheet(QWidget* shown)
{
    // Guarded, because events handled in the loop below may delete the sheet or its window, and a
    // raw pointer would then dangle.
    const QPointer<QWidget> sheet(shown);
    if (!sheet)
        return nullptr;
    // With no window handle, or one already exposed, there is nothing to wait for and the repaint
    // follows at once.
    if (const QPointer<QWindow> window = sheet->windowHandle(); window && !window->isExposed()) {
        QEventLoop loop;
        ExposureWait wait(loop);
        window->installEventFilter(&wait);
        // Tied to the loop, so a timer still pending when exposure ends the wait early dies with
        // the loop.
        QTimer::singleShot(sheetExposureWaitMilliseconds, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (window)
            window->removeEventFilter(&wait);
    }
    if (sheet)
        sheet->repaint();
    return sheet;
}

void endSheet(QWidget* sheet)
{
    if (sheet)
        sheet->close();
}

} // namespace

void Tessary3Importer::registerScene()
{
    SceneRegistry::shared().registerScene(QString(AppKeys::importStoryboard), QString(),
                                          [](QWidget* parent) -> QWidget* { return new ImportViewController(parent); });
}

void Tessary3Importer::showImportFailedAlert(const QString& error, const std::function<void()>& retry)
{
    Alert alert;
    alert.setStyle(Alert::Style::Critical);
    alert.setMessageText(QStringLiteral("Import Failed"));
    alert.setInformativeText(noValidDataText + error);
    QAbstractButton* tryAgain = alert.addButton(QStringLiteral("Try Again"));
    alert.addButton(QString(AppKeys::cancel));
    // The retry runs after the modal alert has returned, nested in the failed run's call; with an
    // empty retry, Try Again merely closes the alert.
    if (alert.runModal() == tryAgain && retry)
        retry();
}

void Tessary3Importer::importData(const QString& folder, QWidget*, QWidget* sheet, ImportCommands& commands)
{
    const TimePreferences timePreferences = PreviousPreferences::importPreferences(m_homeFolder ? m_homeFolder() : std::nullopt);
    sheet = paintSheet(sheet);
    // A reference is enough: the modal alert runs this, if at all, before importData returns.
    const auto retry = [&commands] { commands.importTSY3Data(); };
    AppDelegate* delegate = AppDelegate::shared();
    const std::shared_ptr<Profile> profile = delegate ? delegate->profile() : nullptr;
    const std::shared_ptr<Account> account = delegate ? delegate->account() : nullptr;
    // Without a profile or an account no converter runs; the empty error leaves the alert with its
    // general text alone.
    if (!profile || !account) {
        reportFailure(sheet, QString(), retry);
        return;
    }
    const std::variant<ConversionCounts, QString> outcome = convertPreviousStore(folder, *account, profile, timePreferences);
    if (const QString* error = std::get_if<QString>(&outcome)) {
        reportFailure(sheet, *error, retry);
        return;
    }
    reportSuccess(sheet, importSummary(std::get<ConversionCounts>(outcome)), *account, commands);
}

void Tessary3Importer::importInvoiceTemplates(const QString& folder, QWidget*, QWidget* sheet, ImportCommands& commands)
{
    sheet = paintSheet(sheet);
    const auto retry = [&commands] { commands.importTSY3InvoiceTemplates(); };
    AppDelegate* delegate = AppDelegate::shared();
    const std::shared_ptr<Account> account = delegate ? delegate->account() : nullptr;
    if (!account) {
        reportFailure(sheet, QString(), retry);
        return;
    }
    // Copied so that the callback holds its own function and not this importer. The preference is
    // read only when the conversion calls back, and an unset function counts as no home folder.
    const ImportCommands::HomeFolder homeFolder = m_homeFolder;
    const std::variant<int, QString> outcome = convertPreviousLayouts(folder, *account, [homeFolder] {
        return PreviousPreferences::paperSizeIsMeasuredInInches(homeFolder ? homeFolder() : std::nullopt);
    });
    if (const QString* error = std::get_if<QString>(&outcome)) {
        reportFailure(sheet, *error, retry);
        return;
    }
    reportSuccess(sheet, templateImportSummary(std::get<int>(outcome)), *account, commands);
}

void Tessary3Importer::reportFailure(QWidget* sheet, const QString& error, const std::function<void()>& retry)
{
    if (!error.isEmpty())
        std::fprintf(stderr, "error:  %s\n", qPrintable(error));
    endSheet(sheet);
    showImportFailedAlert(error, retry);
}

void Tessary3Importer::reportSuccess(QWidget* sheet, const QString& summary, Account& account, ImportCommands& commands)
{
    endSheet(sheet);
    // The delegate needs no test here, since callers arrive only with an account obtained from it.
    // An account without profiles leaves the current profile as it was.
    if (account.profiles().count() > 0)
        AppDelegate::shared()->setProfile(account.profiles().at(0));
    ImportCommands* target = &commands;
    // The alert is queued, so the lambda holds its own copy of the summary, which must outlast
    // this call.
    MainQueue::async([target, summary] { target->showImportSucceededAlert(summary); }, target);
}

} // namespace tessary::import
