#include "model/Account.h"
#include "model/Client.h"
#include "platform/FullUserName.h"
#include "model/InterfaceState.h"
#include "model/InvoiceTemplate.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "model/TemplateFile.h"
#include "support/ModelTest.h"

namespace tessary {
namespace {

class AccountTest : public test::ModelTest {
protected:
    std::shared_ptr<Account> newAccount()
    {
        std::shared_ptr<Account> account;
        write([&] { account = Account::create(*m_db); });
        return account;
    }

    // Counts the commits that reach an observer of the whole database.
    int commitsDuring(const std::function<void()>& block)
    {
        int commits = 0;
        auto token = m_db->observe([&] { ++commits; });
        block();
        MainQueue::drain();
        return commits;
    }

    // The account holds exactly one built-in template, made from the "Classic" resource.
    static void expectOneClassicTemplate(const Account& account)
    {
        ASSERT_EQ(account.defaultInvoiceTemplates().count(), 1);
        const auto classic = TemplateFile::readBuiltIn(QStringLiteral("Classic"));
        ASSERT_TRUE(classic);
        EXPECT_EQ(account.defaultInvoiceTemplates().first()->templateDictionary(), *classic);
    }
};

TEST_F(AccountTest, CreatingAnAccountGivesItAFirstProfileWithAClientAndAJob)
{
    auto account = newAccount();
    ASSERT_TRUE(account->isManaged());
    EXPECT_EQ(m_db->objects<Account>().count(), 1);
    EXPECT_EQ(account->name(), fullUserName());
    EXPECT_EQ(account->lowercaseName(), fullUserName().toLower());
    EXPECT_TRUE(account->invoiceTemplates().isEmpty());
    expectOneClassicTemplate(*account);
    EXPECT_EQ(m_db->objects<InvoiceTemplate>().count(), 1);
    EXPECT_FALSE(account->isLocal());

    ASSERT_EQ(account->profiles().count(), 1);
    auto profile = account->profiles().at(0);
    EXPECT_EQ(profile->account(), account);
    EXPECT_EQ(profile->name(), fullUserName());
    ASSERT_EQ(profile->clients().count(), 1);
    auto client = profile->clients().at(0);
    EXPECT_EQ(client->jobs().count(), 1);
    EXPECT_EQ(m_db->objects<Client>().count(), 1);
    EXPECT_EQ(m_db->objects<Job>().count(), 1);
}

TEST_F(AccountTest, LookupsFindLiveAccountsOnly)
{
    auto account = newAccount();
    EXPECT_EQ(Account::objectWithID(account->id()), account);
    EXPECT_FALSE(Account::objectWithID(QStringLiteral("no such account")));
    // another class's object with that id is no account
    EXPECT_FALSE(Account::objectWithID(account->profiles().at(0)->id()));
    const QString id = account->id();
    write([&] { m_db->remove(account); });
    EXPECT_FALSE(Account::objectWithID(id));
}

TEST_F(AccountTest, AnEmptyIdGivesNoneWithoutOpeningTheDatabase)
{
    db::Database::closeDefaultDatabase();
    EXPECT_FALSE(Account::objectWithID(QString()));
    EXPECT_FALSE(db::Database::hasDefaultDatabase());
}

TEST_F(AccountTest, LookingUpAnAccountWithoutBuiltInTemplatesRebuildsThemInAWriteOfItsOwn)
{
    auto account = newAccount();
    write([&] { account->defaultInvoiceTemplates().removeAll(); });
    std::shared_ptr<Account> found;
    EXPECT_EQ(commitsDuring([&] { found = Account::objectWithID(account->id()); }), 1);
    EXPECT_EQ(found, account);
    EXPECT_FALSE(m_db->isInWriteTransaction());
    expectOneClassicTemplate(*account);
    // the repair is found by the next lookup, which writes nothing
    EXPECT_EQ(commitsDuring([&] { Account::objectWithID(account->id()); }), 0);
}

TEST_F(AccountTest, LookingUpAnAccountWithBuiltInTemplatesWritesNothing)
{
    auto account = newAccount();
    write([&] {
        if (account->defaultInvoiceTemplates().isEmpty())
            account->defaultInvoiceTemplates().append(std::make_shared<InvoiceTemplate>());
    });
    EXPECT_EQ(commitsDuring([&] { EXPECT_EQ(Account::objectWithID(account->id()), account); }), 0);
}

TEST_F(AccountTest, SelectedProfileFollowsTheStoredIdAndFallsBackToTheFirstProfile)
{
    auto account = newAccount();
    std::shared_ptr<Profile> second;
    write([&] { second = Profile::createDefault(*account, true, *m_db); });
    auto first = account->profiles().at(0);

    EXPECT_EQ(account->selectedProfile(), first);
    InterfaceState::setSelectedProfileID(*account, second->id());
    EXPECT_EQ(account->selectedProfile(), second);

    write([&] { second->moveToTrash(); });
    EXPECT_EQ(account->selectedProfile(), first);

    InterfaceState::setSelectedProfileID(*account, QStringLiteral("gone"));
    EXPECT_EQ(account->selectedProfile(), first);

    write([&] { first->moveToTrash(); });
    EXPECT_FALSE(account->selectedProfile());
}

} // namespace
} // namespace tessary
