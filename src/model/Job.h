#pragma once
#include "model/SettingsObject.h"
#include "model/Trashable.h"
#include <QStringList>
#include <optional>
#include <vector>

namespace tessary {

class Client;
class Invoice;
class JobItem;
class JobItemSection;

// A job holds sections of job items and owns one invoice record; a job folder is a job whose
// isJobFolder flag is set and that holds further jobs and folders in subJobs.
class Job : public SettingsObject, public TrashableObject<Job> {
public:
    struct F : SettingsObject::F {
        enum : int {
            client = SettingsObject::F::count,
            sections,
            title,
            lowercaseTitle,
            invoice,
            hasEstimate,
            colorLabel_data,
            status,
            locked,
            isJobFolder,
            subJobs,
            parentJobFolder,
            trashedDate,
            trashedIndex,
            trashedFromArchive,
            count
        };
    };
    static const db::ClassSchema& schema();

    Job();
    explicit Job(db::LoadTag tag);

    // None for an empty id, an unknown or deleted job and a trashed one; a job inside a
    // trashed folder is still found.
    static std::shared_ptr<Job> objectWithID(const QString& id);

    // Fields
    std::shared_ptr<Client> client() const;
    void setClient(const std::shared_ptr<Client>& client);
    db::List<JobItemSection> sections() const;
    QString title() const { return getString(F::title); }
    QString lowercaseTitle() const { return getString(F::lowercaseTitle); }
    // Also keeps the invoice's name equal to the title.
    void setTitle(const QString& title);
    std::shared_ptr<Invoice> invoice() const;
    void setInvoice(const std::shared_ptr<Invoice>& invoice);
    bool hasEstimate() const { return getBool(F::hasEstimate); }
    void setHasEstimate(bool on) { setBool(F::hasEstimate, on); }
    QString colorLabel() const { return getString(F::colorLabel_data); }
    void setColorLabel(const QString& label) { setString(F::colorLabel_data, label); }
    int64_t status() const { return getInt(F::status); }
    void setStatus(int64_t status) { setInt(F::status, status); }
    bool locked() const { return getBool(F::locked); }
    void setLocked(bool on) { setBool(F::locked, on); }
    bool isJobFolder() const { return getBool(F::isJobFolder); }
    void setIsJobFolder(bool on) { setBool(F::isJobFolder, on); }
    db::List<Job> subJobs() const { return list<Job>(F::subJobs); }
    std::shared_ptr<Job> parentJobFolder() const { return aliveOrNone(link<Job>(F::parentJobFolder)); }
    void setParentJobFolder(const std::shared_ptr<Job>& folder) { setLink(F::parentJobFolder, folder); }
    bool trashedFromArchive() const { return getBool(F::trashedFromArchive); }
    void setTrashedFromArchive(bool on) { setBool(F::trashedFromArchive, on); }

    // The tree of jobs and folders
    // parentJobFolder when set, else the client.
    std::shared_ptr<BaseObject> parentObject() const;
    // Outermost first, ending with parentJobFolder.
    std::vector<std::shared_ptr<Job>> enclosingFolders() const;
    // This job lies inside the given folder, at any depth.
    bool isInside(const Job& folder) const;
    // This folder encloses the given job, at any depth.
    bool containsJob(const Job& job) const;
    std::optional<int> indexInParent() const;
    bool isArchived() const;
    // The list that holds or, while trashed, held the job; follows trashedFromArchive.
    std::optional<db::List<Job>> owningList() const;
    // The first live folder among subJobs with exactly that title.
    std::shared_ptr<Job> subFolder(const QString& title) const;
    bool isInTrash() const;
    // May be moved to another place.
    bool isModifiable() const;
    // Its items may be changed.
    bool isEditable() const;
    // Makes one when the job has none; inside the caller's write.
    std::shared_ptr<JobItemSection> firstSection(db::Database& database);

    // Creating, copying and moving; all inside the caller's write
    static std::shared_ptr<Job> create(Client& client, bool archived, db::Database& database, int index);
    static std::shared_ptr<Job> create(Job& folder, db::Database& database, int index);
    static std::shared_ptr<Job> createFolder(Client& client, bool archived, db::Database& database, int index);
    static std::shared_ptr<Job> createFolder(Job& folder, db::Database& database, int index);
    // The folder reached from this folder by the titles, made where missing.
    std::shared_ptr<Job> folder(const QStringList& path, db::Database& database);
    // Makes the target, which the caller has just created and placed, a copy of this job.
    void copyContents(Job& target, db::Database& database, bool withTimingData, bool attributesOnly);
    // A copy at the index of the folder's subJobs, or of the client's active jobs without a
    // live folder; with timing data.
    std::shared_ptr<Job> copy(Client& client, const std::shared_ptr<Job>& folder, db::Database& database, int index);
    // A copy appended to the client's active or archived jobs.
    std::shared_ptr<Job> copy(Client& client, bool archived, db::Database& database, bool withTimingData = true);
    // A copy appended to the folder's subJobs.
    std::shared_ptr<Job> copy(Job& folder, db::Database& database, bool withTimingData);
    // Moves this job and everything inside it to the new client, taking the new client's
    // settings where they followed the old client's.
    void adoptSettings(const Client& oldClient, Client& newClient);
    bool hasSameRounding(const SettingsObject& other) const;
    // Takes the job out of the list that holds it; the client stays set.
    void removeFromParent();

    // Trash
    void moveToTrash() override;
    bool restoreFromTrash() override;
    // Deletes the job with its sections, sub-jobs and invoice.
    void deleteFromDatabase(db::Database& database) override;

    // Totals, computed afresh at every call
    // The amount of the included items, rounded to cents; the extra seconds of a running
    // timer count only where the running timing item is.
    Decimal subtotal(std::optional<double> extraSeconds = std::nullopt) const;
    Decimal taxableSubtotal() const;
    // The subtotal plus the client's taxes; never includes a running stretch.
    Decimal total() const;
    double roundedDuration() const;
    std::vector<std::shared_ptr<JobItem>> includedJobItems() const;

private:
    // The folders above the job that a walk down the tree has reached. Damaged data could list
    // a folder inside itself; the walks down skip a sub-job that is already on the way.
    using FolderPath = std::vector<const Job*>;
    static bool onPath(const FolderPath& path, const Job& job);
    bool isModifiable(FolderPath& path) const;
    void deleteFromDatabase(db::Database& database, FolderPath& path);
    void adoptSettings(const Client& oldClient, Client& newClient, FolderPath& path);
    void copyContents(Job& target, db::Database& database, bool withTimingData, bool attributesOnly, FolderPath& path);
    std::shared_ptr<Job> copy(Job& folder, db::Database& database, bool withTimingData, FolderPath& path);

    // A new job added to the database and inserted at the index of the list.
    static std::shared_ptr<Job> makeIn(db::List<Job> list, db::Database& database, int index);
    // The client's settings with the two custom-rate flags cleared.
    void takeSettingsOf(const Client& client);
    // A section with one new job item, appended.
    std::shared_ptr<JobItemSection> appendSectionWithItem(db::Database& database);
    // Deletes the invoice with its stored PDF record.
    void deleteInvoice(db::Database& database);
};

} // namespace tessary
