#pragma once
#include "model/DateFormatObject.h"
#include "model/Trashable.h"

namespace tessary {

class Account;
class Client;
class InvoiceNumberFormatter;
class StoredImage;
enum class InvoiceDueDateUnit : int64_t;

// A party that bills, with its clients (active and archived), pictures, numbering and due dates.
class Profile : public DateFormatObject, public TrashableObject<Profile> {
public:
    struct F : DateFormatObject::F {
        enum : int {
            name = DateFormatObject::F::count,
            lowercaseName,
            account,
            clients,
            archivedClients,
            profileImage,
            logoImage,
            address,
            defaultInvoiceTemplate,
            invoiceNumberFormat,
            nextInvoiceNumber,
            invoiceDueDateValue,
            invoiceDueDateUnit_data,
            trashedDate,
            trashedIndex,
            count
        };
    };
    static const db::ClassSchema& schema();

    Profile() : DateFormatObject(schema()) {}
    explicit Profile(db::LoadTag tag) : DateFormatObject(schema(), tag) {}

    // None for an empty, unknown, deleted or trashed id.
    static std::shared_ptr<Profile> objectWithID(const QString& id);
    // A new profile at the end of the account's profiles, named after the user, with its number
    // format, two empty image records and, with the flag, a first client holding a first job.
    static std::shared_ptr<Profile> createDefault(Account& account, bool withFirstClient, db::Database& database);

    QString name() const { return getString(F::name); }
    // Writes the lower-case companion too.
    void setName(const QString& name);
    QString lowercaseName() const { return getString(F::lowercaseName); }
    std::shared_ptr<Account> account() const;
    void setAccount(const std::shared_ptr<Account>& account);
    db::List<Client> clients() const { return list<Client>(F::clients); }
    db::List<Client> archivedClients() const { return list<Client>(F::archivedClients); }
    std::shared_ptr<StoredImage> profileImage() const;
    void setProfileImage(const std::shared_ptr<StoredImage>& image);
    std::shared_ptr<StoredImage> logoImage() const;
    void setLogoImage(const std::shared_ptr<StoredImage>& image);
    QString address() const { return getString(F::address); }
    void setAddress(const QString& address) { setString(F::address, address); }
    std::shared_ptr<InvoiceNumberFormatter> invoiceNumberFormat() const;
    void setInvoiceNumberFormat(const std::shared_ptr<InvoiceNumberFormatter>& format);
    QString nextInvoiceNumber() const { return getString(F::nextInvoiceNumber); }
    void setNextInvoiceNumber(const QString& number) { setString(F::nextInvoiceNumber, number); }
    int64_t invoiceDueDateValue() const { return getInt(F::invoiceDueDateValue); }
    void setInvoiceDueDateValue(int64_t value) { setInt(F::invoiceDueDateValue, value); }
    // The codes of a client's unit: 0 days, 1 weeks, every other code months.
    InvoiceDueDateUnit invoiceDueDateUnit() const;
    void setInvoiceDueDateUnit(InvoiceDueDateUnit unit);
    // The stored code as it is.
    int64_t invoiceDueDateUnitCode() const { return getInt(F::invoiceDueDateUnit_data); }
    void setInvoiceDueDateUnitCode(int64_t code) { setInt(F::invoiceDueDateUnit_data, code); }

    // The sidebar shows the archived clients.
    bool isShowingArchive() const;
    // archivedClients while the sidebar shows the archive, else clients.
    db::List<Client> currentClients() const;

    void moveToTrash() override;
    bool restoreFromTrash() override;
    // Deletes the clients of both lists, the number format and both image records with their files.
    void deleteFromDatabase(db::Database& database) override;
};

} // namespace tessary
