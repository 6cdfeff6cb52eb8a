/*
 * Prepares a database with one client and one job, then makes an invoice through the running
 * application with keys and a mouse click. The fixture runs inside the preparing write and hands
 * back the job's id, which is how the test finds the same job again after the application has
 * quit. The order matters: prepare, launch, act, wait for the PDF, quit, and then open the
 * database to compare the stored records with the files in the invoices folder.
 */
#include "E2eSession.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"
#include "model/StoredPDF.h"
#include "platform/Clock.h"
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

// The macro holds the number as text. Text that is not a number would parse to 0.
const uint64_t invoicingBuildNumber = QStringLiteral(TESSARY_E2E_BUILD_NUMBER).toULongLong();

// A new account's first client and job, the job holding an hour recorded a week ago; inside the
// preparing write.
QString writeInvoiceFixture(db::Database& database)
{
    auto account = Account::create(database);
    auto client = account->profiles().at(0)->clients().at(0);
    client->setName(QStringLiteral("Acme"));
    auto job = client->jobs().at(0);
    job->setTitle(QStringLiteral("Website"));
    auto item = JobItem::create(*job->firstSection(database), database, 0);
    item->setTitle(QStringLiteral("Design"));
    auto timing = JobTimingItem::create(*item, 0, database);
    // Seven times 86400 seconds puts the start 604800 seconds before the clock's present time.
    timing->setStartDate(Clock::now().addingSeconds(-7 * 86400));
    timing->setDuration(3600);
    return job->id();
}

TEST(EndToEnd, CreatingAnInvoiceForOneJobFinalizesItInPlaceWithItsPDF)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    QString jobID;
    QString error;
    // The callback fills jobID by reference, so the id is known before the application is
    // launched.
    ASSERT_TRUE(session.prepareDatabase([&](db::Database& database) { jobID = writeInvoiceFixture(database); },
                                        invoicingBuildNumber, &error))
        << qPrintable(error);

    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(QString::fromLocal8Bit(app.readAllStandardError()));
    const QString window = session.visibleWindow();
    const QRect area = windowArea(session, window);
    int clientTop = -1;
    // A negative top means that no selection is drawn yet. The condition also stores the value, so
    // clientTop holds the row's place once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (clientTop = selectionTop(session, window, area)) >= 0; }, kPatience));
    session.xdotool({QStringLiteral("mousemove"), QString::number(area.left() + 120), QString::number(clientTop + 20),
                     QStringLiteral("click"), QStringLiteral("1")});
    session.pressKeys(window, QStringLiteral("Right"));
    session.pressKeys(window, QStringLiteral("Down"));
    // The job's row, right under the client's, is selected.
    ASSERT_TRUE(waitUntil([&] { return std::abs(selectionTop(session, window, area) - (clientTop + 41)) <= 3; }, kPatience))
        << "the job is not selected";
    // The shortcut follows the check of the selected row because the invoice is to be made for
    // that job. With clientTop at 100, the check takes tops from 138 to 144.
    session.pressKeys(window, QStringLiteral("ctrl+shift+e"));
    const QString sheetTitle = QStringLiteral("Create Invoice");
    ASSERT_TRUE(session.waitForWindow(kPatience, sheetTitle)) << "the create-invoice sheet did not open";
    const QString sheet = session.visibleWindow(sheetTitle);
    EXPECT_TRUE(session.waitForContent(sheet));
    if (qEnvironmentVariableIsSet("TESSARY_E2E_SHOTS"))
        session.grabScreen().save(qEnvironmentVariable("TESSARY_E2E_SHOTS") + QStringLiteral("/sheet.png"));
    session.pressKeys(sheet, QStringLiteral("Return"));
    // The sheet goes once the invoice is made; the detail then shows it and writes its PDF.
    ASSERT_TRUE(waitUntil([&] { return session.visibleWindow(sheetTitle).isEmpty(); }, kPatience));
    const QDir invoices(session.dataFolder() + QStringLiteral("/invoices"));
    // Waited for before quitting, since the PDF is written after the sheet has gone.
    EXPECT_TRUE(waitUntil([&] { return !invoices.entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty(); }, kPatience))
        << "no PDF written";
    EXPECT_TRUE(session.waitForStillScreen());
    if (qEnvironmentVariableIsSet("TESSARY_E2E_SHOTS"))
        session.grabScreen().save(qEnvironmentVariable("TESSARY_E2E_SHOTS") + QStringLiteral("/after.png"));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    auto opened = session.openDatabase(invoicingBuildNumber);
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto job = opened.database->object<Job>(jobID);
    // Stops here when the id finds nothing, before the pointer is used.
    ASSERT_TRUE(job);
    auto invoice = job->invoice();
    ASSERT_TRUE(invoice);
    EXPECT_TRUE(invoice->finalized());
    EXPECT_FALSE(invoice->invoiceNumber().isEmpty());
    EXPECT_TRUE(job->locked());
    ASSERT_TRUE(invoice->storedInvoicePDF());
    // The file name comes from the stored record, so a PDF under another name does not satisfy the
    // check.
    const QString pdf = session.dataFolder() + QStringLiteral("/invoices/") + invoice->storedInvoicePDF()->pdfUUID() +
                        QStringLiteral(".pdf");
    EXPECT_TRUE(QFile::exists(pdf)) << qPrintable(pdf + QStringLiteral(" among ") +
                                               QDir(session.dataFolder() + QStringLiteral("/invoices")).entryList().join(u' '));
}

} // namespace
