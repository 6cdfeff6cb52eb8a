/*
 * Checks the life of an invoice: its creation with a job, finalizing, copying of values and lookup
 * by id. SetUp makes a client and takes its first job, and the tests reach the invoice through
 * that job. Changes run inside write blocks, and most expectations read the same objects after the
 * block has ended. Finalizing ties several objects together, since it takes a number and due-date
 * settings from the client, advances a global counter and locks the job.
 */
#include "ClientModelTest.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/Job.h"
#include "model/Payment.h"
#include "model/StoredPDF.h"

namespace tessary {
namespace {

class InvoiceTest : public test::ClientModelTest {
protected:
    void SetUp() override
    {
        ClientModelTest::SetUp();
        write([&] {
            // The job list is read straight after the client is made, so newClient(true) must
            // already have put a job in it.
            m_client = newClient(true);
            m_job = m_client->jobs().at(0);
        });
    }

    std::shared_ptr<Client> m_client;
    std::shared_ptr<Job> m_job;
};

TEST_F(InvoiceTest, ANewJobsInvoiceIsLiveAndNamedAfterIt)
{
    const auto invoice = m_job->invoice();
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->job(), m_job);
    EXPECT_EQ(invoice->name(), "New Job");
    EXPECT_EQ(invoice->lowercaseName(), "new job");
    EXPECT_FALSE(invoice->invoiceTemplate());
    EXPECT_FALSE(invoice->finalized());
    EXPECT_FALSE(invoice->paid());
    // An invoice that has not been issued holds the far future as its due date, not an empty
    // value.
    EXPECT_EQ(invoice->dueDate(), Date::distantFuture());
    // The three dates are compared exactly, so the clock has to give the same instant here as it
    // did at creation.
    EXPECT_EQ(invoice->invoiceDate(), Clock::now());
    EXPECT_EQ(invoice->dateRangeStart(), Clock::now());
    EXPECT_EQ(invoice->dateRangeEnd(), Clock::now());
    EXPECT_EQ(invoice->status(), InvoiceStatus::none);
    EXPECT_TRUE(invoice->payments().isEmpty());
    // The PDF record exists from the start and is managed by the database, but it holds no
    // document yet.
    const auto pdf = invoice->storedInvoicePDF();
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->isManaged());
    EXPECT_FALSE(pdf->pdf());
    EXPECT_EQ(pdf->type(), 0);
}

TEST_F(InvoiceTest, ANewInvoiceStartsWithItsClientsTemplate)
{
    std::shared_ptr<InvoiceTemplate> chosen;
    std::shared_ptr<Invoice> invoice;
    std::shared_ptr<Invoice> clientless;
    write([&] {
        chosen = std::make_shared<InvoiceTemplate>();
        m_db->add(chosen);
        // The default has to be set before Invoice::create, because the invoice made in SetUp does
        // not show which template a new one takes.
        m_client->setDefaultInvoiceTemplate(chosen);
        invoice = Invoice::create(m_job, *m_db);
        // A job without a client has no default to pass on, so its invoice has no template but
        // still gets a PDF record.
        auto loose = std::make_shared<Job>();
        m_db->add(loose);
        clientless = Invoice::create(loose, *m_db);
    });
    EXPECT_EQ(invoice->invoiceTemplate(), chosen);
    // Creating a second invoice for the same job makes the new one the job's invoice.
    EXPECT_EQ(m_job->invoice(), invoice);
    EXPECT_FALSE(clientless->invoiceTemplate());
    EXPECT_TRUE(clientless->storedInvoicePDF());
}

TEST_F(InvoiceTest, FinalizingIssuesNumberDatesAndLocksTheJob)
{
    const Date issued = berlin(2025, 3, 1, 10);
    Clock::setNow(issued);
    const auto invoice = m_job->invoice();
    write([&] {
        // With 14 days, an invoice issued on 1 March at 10:00 falls due on 15 March at 10:00.
        m_client->setInvoiceDueDateValue(14);
        m_client->setInvoiceDueDateUnit(InvoiceDueDateUnit::days);
        m_client->setNextInvoiceNumber(QStringLiteral("0007"));
        invoice->finalize();
    });
    EXPECT_TRUE(invoice->finalized());
    EXPECT_EQ(invoice->invoiceNumber(), "0007");
    EXPECT_EQ(invoice->name(), "0007");
    // Finalizing replaces the name with the number but leaves the lowercase name as it was.
    EXPECT_EQ(invoice->lowercaseName(), "new job");
    EXPECT_EQ(invoice->invoiceDate(), issued);
    EXPECT_EQ(invoice->dueDate(), berlin(2025, 3, 15, 10));
    // The next number keeps its leading zeros, so 0007 becomes 0008. The global counter moves
    // separately and stands at 0002 after one finalization.
    EXPECT_EQ(m_client->nextInvoiceNumber(), "0008");
    EXPECT_EQ(globalCounter(), "0002");
    EXPECT_TRUE(m_job->locked());

    // again: a new number, both dates replaced
    const Date later = berlin(2025, 3, 2, 10);
    Clock::setNow(later);
    write([&] { invoice->finalize(); });
    EXPECT_EQ(invoice->invoiceNumber(), "0008");
    EXPECT_EQ(m_client->nextInvoiceNumber(), "0009");
    EXPECT_EQ(invoice->invoiceDate(), later);
    EXPECT_EQ(invoice->dueDate(), berlin(2025, 3, 16, 10));
    EXPECT_EQ(globalCounter(), "0003");
}

TEST_F(InvoiceTest, FinalizingWithoutAFormatNumbersZero)
{
    const auto invoice = m_job->invoice();
    write([&] {
        // Without the format object there is no number to draw, so the invoice is numbered 0 and
        // still counts as finalized.
        m_db->remove(m_client->invoiceNumberFormat());
        invoice->finalize();
    });
    EXPECT_EQ(invoice->invoiceNumber(), "0");
    EXPECT_EQ(invoice->name(), "0");
    EXPECT_TRUE(invoice->finalized());
}

TEST_F(InvoiceTest, FinalizingWithoutAJobOrClientChangesNothing)
{
    const auto invoice = m_job->invoice();
    std::shared_ptr<Invoice> jobless;
    write([&] {
        jobless = std::make_shared<Invoice>();
        m_db->add(jobless);
        jobless->finalize();
        // Removing the client directly leaves the job and invoice usable, so this finalize has a
        // job but no client. The jobless invoice above covers the other early exit.
        m_db->remove(m_client);
        invoice->finalize();
    });
    EXPECT_FALSE(invoice->finalized());
    EXPECT_EQ(invoice->name(), "New Job");
    EXPECT_FALSE(m_job->locked());
    EXPECT_FALSE(jobless->finalized());
    // A finalization that is turned away does not start the global counter either.
    EXPECT_FALSE(globalCounter());
}

TEST_F(InvoiceTest, CopyingValuesNormalisesStatusAndDropsPaymentsButKeepsTheTargetsOwn)
{
    const auto source = m_job->invoice();
    std::shared_ptr<Invoice> target;
    std::shared_ptr<InvoiceTemplate> chosen;
    write([&] {
        chosen = std::make_shared<InvoiceTemplate>();
        m_db->add(chosen);
        source->setInvoiceTemplate(chosen);
        source->finalize();
        source->setPaid(true);
        source->setPoNumber(QStringLiteral("PO-1"));
        source->setHasDueDate(true);
        source->setDateRangeStart(Date(100));
        source->setDateRangeEnd(Date(200));
        // The raw field is written because 9 is not a valid status. The copy stores 0 instead of
        // passing the 9 on.
        source->setInt(Invoice::F::status_data, 9);
        source->setUploaded(true);
        source->setUrl(QStringLiteral("https://example.invalid/1"));
        source->setAdditionalData("spare");
        source->setName(QStringLiteral("Invoice ÄB"));
        for (int i = 0; i < 2; ++i)
            source->payments().append(std::make_shared<Payment>());

        // The target belongs to a second job, so the test can show that the job link and PDF
        // record are not copied.
        auto otherJob = Job::create(*m_client, false, *m_db, 1);
        target = otherJob->invoice();
        target->payments().append(std::make_shared<Payment>());
        source->copyValues(*target);
    });
    EXPECT_TRUE(target->finalized());
    EXPECT_FALSE(target->paid());
    EXPECT_EQ(target->invoiceNumber(), source->invoiceNumber());
    EXPECT_EQ(target->name(), "Invoice ÄB");
    EXPECT_EQ(target->lowercaseName(), "invoice äb");
    EXPECT_EQ(target->invoiceTemplate(), chosen);
    EXPECT_EQ(target->invoiceDate(), source->invoiceDate());
    EXPECT_EQ(target->dueDate(), source->dueDate());
    EXPECT_EQ(target->dateRangeStart(), Date(100));
    EXPECT_EQ(target->dateRangeEnd(), Date(200));
    EXPECT_TRUE(target->hasDueDate());
    EXPECT_EQ(target->poNumber(), "PO-1");
    EXPECT_EQ(target->getInt(Invoice::F::status_data), 0);
    EXPECT_TRUE(target->payments().isEmpty());
    // The target's list is emptied, but its own payment object stays in the database: two from the
    // source plus that one make three.
    EXPECT_EQ(countOf<Payment>(), 3);
    EXPECT_FALSE(target->uploaded());
    EXPECT_TRUE(target->url().isEmpty());
    EXPECT_EQ(target->additionalData(), "spare");
    EXPECT_NE(target->job(), m_job);
    EXPECT_NE(target->storedInvoicePDF(), source->storedInvoicePDF());

    // A raw 5 is a known status, so it survives the copy and reads back as paidInFull.
    write([&] { source->setInt(Invoice::F::status_data, 5); source->copyValues(*target); });
    EXPECT_EQ(target->status(), InvoiceStatus::paidInFull);
}

TEST_F(InvoiceTest, LookupFindsTheInvoiceOfATrashedJob)
{
    const auto invoice = m_job->invoice();
    // Trashing does not remove the invoice, so its id still resolves until the invoice itself is
    // removed below.
    write([&] { m_job->moveToTrash(); });
    EXPECT_EQ(Invoice::objectWithID(invoice->id()), invoice);
    EXPECT_FALSE(Invoice::objectWithID(QString()));
    EXPECT_FALSE(Invoice::objectWithID(m_job->id()));
    write([&] { m_db->remove(invoice); });
    EXPECT_FALSE(Invoice::objectWithID(invoice->id()));
}

} // namespace
} // namespace tessary
