#pragma once
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "ModelTest.h"

namespace tessary::test {

// A fresh database holding one bare account, for the tests of what an account holds.
class AccountModelTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        write([&] {
            m_account = std::make_shared<Account>();
            m_db->add(m_account);
        });
    }

    // A new user template at the index of the account's templates, in a write of its own.
    std::shared_ptr<InvoiceTemplate> userTemplateAt(int index)
    {
        std::shared_ptr<InvoiceTemplate> made;
        write([&] { made = InvoiceTemplate::createUserTemplate(*m_account, index, *m_db); });
        return made;
    }

    std::shared_ptr<Account> m_account;
};

} // namespace tessary::test
