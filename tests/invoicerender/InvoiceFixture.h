/*
 * Builds the small model that the invoice tests start from and offers helpers for filling it.
 * SetUp creates an account in the test database and walks down from it to the first profile,
 * client and job, keeping each in a member that the helpers and tests share. The helpers change
 * model objects without opening a write, so they are called from inside the caller's write, after
 * SetUp has run.
 */
#pragma once
#include "model/Account.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/Profile.h"
#include "model/support/ModelTest.h"

namespace tessary::test {

// An account with the built-in templates whose first client bills in US dollars at 60 an hour,
// holding one job without sections; its invoice has no template yet.
class InvoiceFixture : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        write([&] {
            m_account = Account::create(*m_db);
            m_profile = m_account->profiles().at(0);
            m_client = m_profile->clients().at(0);
            m_client->setFormatRegionIdentifier(QStringLiteral("en_US"));
            m_client->setName(QStringLiteral("Acme"));
            m_job = m_client->jobs().at(0);
            m_job->setTitle(QStringLiteral("Website"));
            m_job->setHourlyRate(dec("60"));
            // Removes the first section until none is left, since the count shrinks with each
            // deletion. Tests can then rely on the job holding just the sections they add.
            while (m_job->sections().count() > 0)
                m_job->sections().at(0)->deleteFromDatabase(*m_db);
            m_invoice = m_job->invoice();
            // Only remembered here; a test that wants the invoice to have a template assigns this
            // one, and others compare it with what the layout picks by itself.
            m_template = m_account->defaultInvoiceTemplates().at(0);
        });
    }

    // Inside a write.
    std::shared_ptr<JobItemSection> addSection(const QString& title)
    {
        // The current count serves as the new index, so sections follow one another in the order
        // of the calls; addItem does the same within its section.
        auto section = JobItemSection::create(*m_job, *m_db, m_job->sections().count());
        section->setTitle(title);
        return section;
    }
    std::shared_ptr<JobItem> addItem(JobItemSection& section, const QString& title)
    {
        auto item = JobItem::create(section, *m_db, section.jobItems().count());
        item->setTitle(title);
        return item;
    }
    // The duration is in seconds, so 3600 stands for one hour.
    std::shared_ptr<JobItem> addTimed(JobItemSection& section, const QString& title, double seconds)
    {
        auto item = addItem(section, title);
        item->setTaskType(JobItemTaskType::timed);
        item->setDuration(seconds);
        return item;
    }
    std::shared_ptr<JobItem> addFixed(JobItemSection& section, const QString& title, std::string_view amount)
    {
        auto item = addItem(section, title);
        item->setTaskType(JobItemTaskType::fixedCost);
        item->setFixedCost(dec(amount));
        return item;
    }
    // Turns on one of the client's three taxes and sets its name and rate. Any k other than 1 or 2
    // means the third tax, and cumulative has no effect for the first, which has no such setting
    // here.
    void useTax(int k, const QString& name, std::string_view rate, bool cumulative = false)
    {
        if (k == 1) {
            m_client->setTax1Used(true);
            m_client->setTax1Name(name);
            m_client->setTax1Rate(dec(rate));
        } else if (k == 2) {
            m_client->setTax2Used(true);
            m_client->setTax2Name(name);
            m_client->setTax2Rate(dec(rate));
            m_client->setTax2isCumulative(cumulative);
        } else {
            m_client->setTax3Used(true);
            m_client->setTax3Name(name);
            m_client->setTax3Rate(dec(rate));
            m_client->setTax3isCumulative(cumulative);
        }
    }

    std::shared_ptr<Account> m_account;
    std::shared_ptr<Profile> m_profile;
    std::shared_ptr<Client> m_client;
    std::shared_ptr<Job> m_job;
    std::shared_ptr<Invoice> m_invoice;
    std::shared_ptr<InvoiceTemplate> m_template;
};

} // namespace tessary::test
