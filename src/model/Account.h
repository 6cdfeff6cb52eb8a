#pragma once
#include "model/SettingsObject.h"

namespace tessary {

class InvoiceTemplate;
class Profile;
class User;

// The top of the data tree: the profiles in menu order, the user's own invoice templates and
// the built-in ones.
class Account : public SettingsObject {
public:
    struct F : SettingsObject::F {
        enum : int {
            name = SettingsObject::F::count,
            lowercaseName,
            profiles,
            invoiceTemplates,
            defaultInvoiceTemplates,
            user,
            contributors,
            count
        };
    };
    static const db::ClassSchema& schema();

    Account() : SettingsObject(schema()) {}
    explicit Account(db::LoadTag tag) : SettingsObject(schema(), tag) {}

    // A new account in the database with its first profile (holding a client and its job) and
    // the built-in templates. Runs inside the caller's write.
    static std::shared_ptr<Account> create(db::Database& database);
    // The account with this id, or none. Opens and commits a write of its own to rebuild a
    // missing set of built-in templates, so it is never called inside a write.
    static std::shared_ptr<Account> objectWithID(const QString& id);

    // Empties the built-in templates and makes them again from the "Classic" template file.
    // Runs inside the caller's write.
    void reloadDefaultTemplates(db::Database& database);
    // The profile the account shows: the one its "-selectedProfile" default names, else its first.
    std::shared_ptr<Profile> selectedProfile() const;

    QString name() const { return getString(F::name); }
    // Writes the lower-case companion too.
    void setName(const QString& name);
    QString lowercaseName() const { return getString(F::lowercaseName); }
    db::List<Profile> profiles() const { return list<Profile>(F::profiles); }
    db::List<InvoiceTemplate> invoiceTemplates() const { return list<InvoiceTemplate>(F::invoiceTemplates); }
    db::List<InvoiceTemplate> defaultInvoiceTemplates() const { return list<InvoiceTemplate>(F::defaultInvoiceTemplates); }
    bool isLocal() const { return m_isLocal; }
    void setIsLocal(bool local) { m_isLocal = local; }
    std::shared_ptr<User> user() const;
    void setUser(const std::shared_ptr<User>& user);
    db::List<User> contributors() const { return list<User>(F::contributors); }

private:
    bool m_isLocal = false;
};

} // namespace tessary
