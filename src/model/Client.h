#pragma once
#include "model/DateFormatObject.h"
#include "model/Trashable.h"
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace tessary {

class InvoiceNumberFormatter;
class InvoiceTemplate;
class Job;
class JobItem;
class Payment;
class Profile;
class StoredImage;

enum class InvoiceDueDateUnit : int64_t { days = 0, weeks = 1, months = 2 };

// A customer that a profile bills: its settings, invoice numbering, due-date rule and its
// active and archived jobs.
class Client : public DateFormatObject, public TrashableObject<Client> {
public:
    struct F : DateFormatObject::F {
        enum : int {
            name = DateFormatObject::F::count,
            lowercaseName,
            profile,
            jobs,
            archivedJobs,
            jobItemPresets,
            payments,
            clientImage,
            defaultInvoiceFolder,
            address,
            defaultInvoiceTemplate,
            invoiceNumberFormat,
            nextInvoiceNumber,
            invoiceDueDateValue,
            invoiceDueDateUnit_data,
            trashedDate,
            trashedIndex,
            trashedFromArchive,
            count
        };
    };
    static const db::ClassSchema& schema();

    Client();
    explicit Client(db::LoadTag tag);

    // None for an empty id, a deleted or a trashed client.
    static std::shared_ptr<Client> objectWithID(const QString& id);

    QString name() const { return getString(F::name); }
    QString lowercaseName() const { return getString(F::lowercaseName); }
    // Writes the lower-case companion too.
    void setName(const QString& name);
    std::shared_ptr<Profile> profile() const;
    void setProfile(const std::shared_ptr<Profile>& profile);
    db::List<Job> jobs() const { return list<Job>(F::jobs); }
    db::List<Job> archivedJobs() const { return list<Job>(F::archivedJobs); }
    db::List<JobItem> jobItemPresets() const { return list<JobItem>(F::jobItemPresets); }
    db::List<Payment> payments() const { return list<Payment>(F::payments); }
    std::shared_ptr<StoredImage> clientImage() const;
    void setClientImage(const std::shared_ptr<StoredImage>& image);
    std::shared_ptr<Job> defaultInvoiceFolder() const;
    void setDefaultInvoiceFolder(const std::shared_ptr<Job>& folder);
    QString address() const { return getString(F::address); }
    void setAddress(const QString& address) { setString(F::address, address); }
    std::shared_ptr<InvoiceTemplate> defaultInvoiceTemplate() const;
    void setDefaultInvoiceTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);
    std::shared_ptr<InvoiceNumberFormatter> invoiceNumberFormat() const;
    void setInvoiceNumberFormat(const std::shared_ptr<InvoiceNumberFormatter>& format);
    // The client counter as text ("0001").
    QString nextInvoiceNumber() const { return getString(F::nextInvoiceNumber); }
    void setNextInvoiceNumber(const QString& number) { setString(F::nextInvoiceNumber, number); }
    int64_t invoiceDueDateValue() const { return getInt(F::invoiceDueDateValue); }
    void setInvoiceDueDateValue(int64_t value) { setInt(F::invoiceDueDateValue, value); }
    // Unknown codes count in months.
    InvoiceDueDateUnit invoiceDueDateUnit() const;
    void setInvoiceDueDateUnit(InvoiceDueDateUnit unit) { setInt(F::invoiceDueDateUnit_data, static_cast<int64_t>(unit)); }
    bool trashedFromArchive() const { return getBool(F::trashedFromArchive); }
    void setTrashedFromArchive(bool fromArchive) { setBool(F::trashedFromArchive, fromArchive); }


    // The due date of an invoice issued now, by the calendar; counts too large for it saturate,
    // and now itself is the answer when it cannot compute a date.
    Date dueDate() const;
    // Issues the next invoice number from the client's format and advances the counters;
    // "0" without a format.
    QString issueNextInvoiceNumber();

    bool isArchived() const;
    // The profile list that holds (or, while trashed, held) the client.
    std::optional<db::List<Client>> owningList() const;
    // The job list that the sidebar's current group shows for the client.
    db::List<Job> currentJobList() const;
    // The one or two lists shown under the client, each with whether it is the archived one.
    std::vector<std::pair<db::List<Job>, bool>> sidebarJobLists() const;
    std::vector<db::List<Job>> sidebarLists() const;
    // The flat view over sidebarLists().
    int sidebarJobCount() const;
    // None for an index past the flat view.
    std::shared_ptr<Job> sidebarJob(int index) const;
    std::optional<int> sidebarIndex(const Job& job) const;
    // The list and the index in it where a row of the flat view inserts.
    std::pair<db::List<Job>, int> sidebarPosition(int row) const;
    std::shared_ptr<Job> topLevelFolder(const QString& title, bool archived) const;
    // The folder reached by the titles from the top of the chosen list, made where missing.
    std::shared_ptr<Job> folder(const QStringList& path, bool archived, db::Database& database);
    // True when the chosen list holds the job, at any depth of folders.
    bool containsJob(const Job& job, bool archived) const;

    // A new client at the index of the profile's clients, with the profile's settings and format.
    static std::shared_ptr<Client> create(const std::shared_ptr<Profile>& profile, db::Database& database, int index,
                                          bool withFirstJob);
    // Makes the destination, just created without a first job, a copy of this client; the jobs'
    // timing items and adjustments only with timing data.
    void duplicate(Client& destination, db::Database& database, bool withTimingData = true) const;
    void moveToTrash() override;
    bool restoreFromTrash() override;
    void deleteFromDatabase(db::Database& database) override;

private:
    // The live profile's sidebar shows the archived group.
    bool profileShowsArchive() const;
};

} // namespace tessary
