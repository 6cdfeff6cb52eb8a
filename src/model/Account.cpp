/*
 * Defines how an account is stored, made and looked up. The schema is registered during static
 * initialisation; create builds an account around a default profile, while objectWithID also
 * repairs an account whose built-in templates are missing. Both rely on reloadDefaultTemplates,
 * but only objectWithID opens a write for it.
 */
#include "model/Account.h"
#include "platform/FullUserName.h"
#include "model/InterfaceState.h"
#include "model/InvoiceTemplate.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "model/User.h"

namespace tessary {

const db::ClassSchema& Account::schema()
{
    using db::FieldType;
    // Allocated once and never freed, so it stays valid while other statics are destroyed at exit.
    // The specs must follow the order of the enum F, whose values index the fields.
    static const db::ClassSchema& schema = *new db::ClassSchema(
        "Account",
        SettingsObject::fields()
            + std::vector<db::FieldSpec>{{"name", FieldType::String},
                                         {"lowercaseName", FieldType::String},
                                         {"profiles", FieldType::List, &Profile::schema},
                                         {"invoiceTemplates", FieldType::List, &InvoiceTemplate::schema},
                                         {"defaultInvoiceTemplates", FieldType::List, &InvoiceTemplate::schema},
                                         {"user", FieldType::Link, &User::schema},
                                         {"contributors", FieldType::List, &User::schema}},
        F::count, [] { return db::makeLoaded<Account>(); });
    return schema;
}

namespace {
const bool registered = ModelSchema::registerClass(&Account::schema);
}

std::shared_ptr<Account> Account::create(db::Database& database)
{
    auto account = std::make_shared<Account>();
    Profile::createDefault(*account, true, database);
    // Linking the profile has usually added the account already.
    database.add(account);
    account->setName(fullUserName());
    // Filled only if still empty, so templates already present are not made a second time.
    if (account->defaultInvoiceTemplates().isEmpty())
        account->reloadDefaultTemplates(database);
    return account;
}

std::shared_ptr<Account> Account::objectWithID(const QString& id)
{
    auto account = lookup<Account>(id);
    if (!account)
        return nullptr;
    if (account->defaultInvoiceTemplates().isEmpty()) {
        db::Database& database = db::Database::defaultDatabase();
        database.beginWrite();
        account->reloadDefaultTemplates(database);
        database.commitWrite();
    }
    // Checked again because the account is handed out after a commit.
    return aliveOrNone(account);
}

std::shared_ptr<Profile> Account::selectedProfile() const
{
    // An ID whose profile can no longer be found falls through to the first profile.
    if (const auto id = InterfaceState::selectedProfileID(*this)) {
        if (auto profile = Profile::objectWithID(*id))
            return profile;
    }
    return profiles().first();
}

void Account::setName(const QString& name)
{
    setString(F::name, name);
    setString(F::lowercaseName, name.toLower());
}

std::shared_ptr<User> Account::user() const
{
    return aliveOrNone(link<User>(F::user));
}

void Account::setUser(const std::shared_ptr<User>& user)
{
    setLink(F::user, user);
}

} // namespace tessary
