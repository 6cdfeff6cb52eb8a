/*
 * Checks what a new payment holds, and how one listed on an invoice affects its job, a copy of
 * that job and the deletion of the client.
 */
#include "ClientModelTest.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/Payment.h"

namespace tessary {
namespace {

class PaymentTest : public test::ClientModelTest {};

TEST_F(PaymentTest, ANewPaymentIsDatedNowAndHoldsNothing)
{
    Payment payment;
    // Equality holds only while the clock stands still between the constructor and this call.
    EXPECT_EQ(payment.date(), Clock::now());
    EXPECT_TRUE(payment.amount().isZero());
    EXPECT_TRUE(payment.note().isEmpty());
    EXPECT_FALSE(payment.client());
    EXPECT_FALSE(payment.invoice());
    payment.setAmount(*Decimal::parse(std::string_view("120.50")));
    EXPECT_EQ(payment.amount().toString(), "120.50");
}

TEST_F(PaymentTest, APaymentStopsItsJobFromMovingAndStaysWhenItsClientGoes)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> job;
    std::shared_ptr<Job> copy;
    std::shared_ptr<Payment> payment;
    write([&] {
        client = newClient(true);
        job = client->jobs().at(0);
        payment = std::make_shared<Payment>();
        // The links are set by hand from both sides: two references on the payment, then its entry
        // in both lists.
        payment->setClient(client);
        payment->setInvoice(job->invoice());
        job->invoice()->payments().append(payment);
        client->payments().append(payment);
    });
    EXPECT_FALSE(job->invoice()->finalized());
    // The invoice is not finalized, so the listed payment alone blocks the job; emptying the list
    // below makes it modifiable again.
    EXPECT_FALSE(job->isModifiable());
    EXPECT_TRUE(job->isEditable());

    write([&] { copy = job->copy(*client, false, *m_db); });
    EXPECT_TRUE(copy->invoice()->payments().isEmpty());
    EXPECT_EQ(job->invoice()->payments().count(), 1);

    write([&] { job->invoice()->payments().removeAll(); });
    EXPECT_TRUE(job->isModifiable());

    // The payment outlives its client with both references cleared.
    write([&] { client->deleteFromDatabase(*m_db); });
    EXPECT_FALSE(payment->isInvalidated());
    EXPECT_FALSE(payment->client());
    EXPECT_FALSE(payment->invoice());
    EXPECT_EQ(countOf<Payment>(), 1);
}

} // namespace
} // namespace tessary
