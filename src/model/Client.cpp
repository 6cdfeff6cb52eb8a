/*
 * Stores a client and manages its jobs, invoice settings and life cycle from creation through
 * trash to deletion. The sidebar methods all build on sidebarJobLists, which picks the job lists
 * from the profile's selected group and the client's own archive state, so that rows and jobs map
 * to each other consistently. Links are read through aliveOrNone, so a deleted target reads as
 * none. Trashing and restoring share owningList, which depends on the flag that moveToTrash
 * records first.
 */
#include "model/Client.h"
#include "model/Clamped.h"
#include "model/InterfaceState.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/InvoiceTemplate.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/ModelSchema.h"
#include "model/Payment.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include <limits>
#include <unicode/gregocal.h>

namespace tessary {

namespace {
const bool registered = ModelSchema::registerClass(&Client::schema);

// Days or months as the calendar adds them, saturating instead of overflowing. ICU pins a date
// beyond its range of about 5.8 million years at that range's end, but its month arithmetic wraps
// round first, so months stop at five million years.
int32_t calendarAmount(int64_t value, InvoiceDueDateUnit unit)
{
    constexpr int64_t maxMonths = 60'000'000;
    int64_t amount = value;
    // Three weeks become 21 days. On overflow the product is unusable, so the extreme with the
    // sign of value takes its place; the factor 7 is positive and cannot change the sign.
    if (unit == InvoiceDueDateUnit::weeks && __builtin_mul_overflow(value, int64_t{7}, &amount))
        amount = value < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    // 100,000,000 months are cut to 60,000,000, while days stop at the largest int32_t. The lower
    // bound is the negated limit, so the cast below always fits.
    const int64_t limit = unit == InvoiceDueDateUnit::months ? maxMonths : std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(clamped(amount, ClosedRange<int64_t>{-limit, limit}));
}
} // namespace

const db::ClassSchema& Client::schema()
{
    using db::FieldType;
    // The defaults 1 and 2 for the due date read as one month through invoiceDueDateUnit.
    static const db::ClassSchema& schema = *new db::ClassSchema(
        "Client",
        DateFormatObject::fields()
            + std::vector<db::FieldSpec>{
                {"name", FieldType::String},
                {"lowercaseName", FieldType::String},
                {"profile", FieldType::Link, &Profile::schema},
                {"jobs", FieldType::List, &Job::schema},
                {"archivedJobs", FieldType::List, &Job::schema},
                {"jobItemPresets", FieldType::List, &JobItem::schema},
                {"payments", FieldType::List, &Payment::schema},
                {"clientImage", FieldType::Link, &StoredImage::schema},
                {"defaultInvoiceFolder", FieldType::Link, &Job::schema},
                {"address", FieldType::String},
                {"defaultInvoiceTemplate", FieldType::Link, &InvoiceTemplate::schema},
                {"invoiceNumberFormat", FieldType::Link, &InvoiceNumberFormatter::schema},
                {"nextInvoiceNumber", FieldType::String, nullptr, QStringLiteral("0001")},
                {"invoiceDueDateValue", FieldType::Int, nullptr, qint64{1}},
                {"invoiceDueDateUnit_data", FieldType::Int, nullptr, qint64{2}},
                {"trashedDate", FieldType::OptionalDate},
                {"trashedIndex", FieldType::Int},
                {"trashedFromArchive", FieldType::Bool},
            },
        F::count, [] { return db::makeLoaded<Client>(); });
    return schema;
}

Client::Client() : DateFormatObject(schema()) {}

Client::Client(db::LoadTag tag) : DateFormatObject(schema(), tag) {}

std::shared_ptr<Client> Client::objectWithID(const QString& id)
{
    // A client in the trash counts as not found, even though its record still exists.
    return unlessTrashed(lookup<Client>(id));
}

void Client::setName(const QString& name)
{
    setString(F::name, name);
    setString(F::lowercaseName, name.toLower());
}

std::shared_ptr<Profile> Client::profile() const
{
    return aliveOrNone(link<Profile>(F::profile));
}

void Client::setProfile(const std::shared_ptr<Profile>& profile)
{
    setLink(F::profile, profile);
}

std::shared_ptr<StoredImage> Client::clientImage() const
{
    return aliveOrNone(link<StoredImage>(F::clientImage));
}

void Client::setClientImage(const std::shared_ptr<StoredImage>& image)
{
    setLink(F::clientImage, image);
}

std::shared_ptr<Job> Client::defaultInvoiceFolder() const
{
    return aliveOrNone(link<Job>(F::defaultInvoiceFolder));
}

void Client::setDefaultInvoiceFolder(const std::shared_ptr<Job>& folder)
{
    setLink(F::defaultInvoiceFolder, folder);
}

std::shared_ptr<InvoiceTemplate> Client::defaultInvoiceTemplate() const
{
    return aliveOrNone(link<InvoiceTemplate>(F::defaultInvoiceTemplate));
}

void Client::setDefaultInvoiceTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    setLink(F::defaultInvoiceTemplate, invoiceTemplate);
}

std::shared_ptr<InvoiceNumberFormatter> Client::invoiceNumberFormat() const
{
    return aliveOrNone(link<InvoiceNumberFormatter>(F::invoiceNumberFormat));
}

void Client::setInvoiceNumberFormat(const std::shared_ptr<InvoiceNumberFormatter>& format)
{
    setLink(F::invoiceNumberFormat, format);
}

InvoiceDueDateUnit Client::invoiceDueDateUnit() const
{
    // Any stored number other than 0 and 1 reads as months, including the default 2.
    switch (getInt(F::invoiceDueDateUnit_data)) {
    case 0:
        return InvoiceDueDateUnit::days;
    case 1:
        return InvoiceDueDateUnit::weeks;
    default:
        return InvoiceDueDateUnit::months;
    }
}

// Adds the client's payment period to the current moment in calendar steps, not in fixed seconds.
// One month after 31 January is therefore the last day of February. Weeks go through the day
// field, since calendarAmount has already multiplied them by 7.
Date Client::dueDate() const
{
    const Date start = Clock::now();
    const InvoiceDueDateUnit unit = invoiceDueDateUnit();
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::Locale(Locale::currentIdentifier().toUtf8().constData()), status);
    // ICU counts in milliseconds, Date in seconds. ICU calls do nothing once status holds a
    // failure, so the single check after the last call covers them all, and the current moment is
    // returned in that case.
    calendar.setTime(start.secondsSince1970() * 1000.0, status);
    const UCalendarDateFields field = unit == InvoiceDueDateUnit::months ? UCAL_MONTH : UCAL_DATE;
    calendar.add(field, calendarAmount(invoiceDueDateValue(), unit), status);
    const UDate due = calendar.getTime(status);
    if (U_FAILURE(status))
        return start;
    return Date(due / 1000.0);
}

// Returns the number for the counters as they stand and then advances them, so the pattern has to
// be read before advanceCounters. The counters advance even when the pattern is empty and the
// returned number is too. Without a format the result is "0" and nothing advances.
QString Client::issueNextInvoiceNumber()
{
    const auto format = invoiceNumberFormat();
    if (!format)
        return QStringLiteral("0");
    const QString pattern = format->invoiceNumberPattern();
    QString number;
    // An empty pattern would make the formatter fall back to its date style.
    if (!pattern.isEmpty()) {
        DateFormatter formatter;
        formatter.setPattern(pattern);
        number = formatter.format(Clock::now());
    }
    format->advanceCounters();
    return number;
}

bool Client::isArchived() const
{
    const auto owner = profile();
    return owner && owner->archivedClients().contains(this);
}

std::optional<db::List<Client>> Client::owningList() const
{
    const auto owner = profile();
    if (!owner)
        return std::nullopt;
    // The flag decides rather than membership, because a client that has left its list can no
    // longer be found in either one.
    return trashedFromArchive() ? owner->archivedClients() : owner->clients();
}

bool Client::profileShowsArchive() const
{
    const auto owner = profile();
    return owner && InterfaceState::clientListGroup(*owner) == kSelectedJobGroup::archived;
}

db::List<Job> Client::currentJobList() const
{
    // The archive is used only for an unarchived client while the profile shows its archive; an
    // archived client offers its ordinary jobs there.
    return profileShowsArchive() && !isArchived() ? archivedJobs() : jobs();
}

// The lists the sidebar shows under this client, in row order, each with true if it is the
// archive. An unarchived client shows one list, by the profile's group; an archived client in the
// archive group shows both, ordinary jobs first. Each branch returns at least one list, and
// sidebarPosition depends on that.
std::vector<std::pair<db::List<Job>, bool>> Client::sidebarJobLists() const
{
    if (!profileShowsArchive())
        return {{jobs(), false}};
    if (!isArchived())
        return {{archivedJobs(), true}};
    return {{jobs(), false}, {archivedJobs(), true}};
}

std::vector<db::List<Job>> Client::sidebarLists() const
{
    std::vector<db::List<Job>> lists;
    for (const auto& entry : sidebarJobLists())
        lists.push_back(entry.first);
    return lists;
}

int Client::sidebarJobCount() const
{
    int count = 0;
    for (const auto& list : sidebarLists())
        count += list.count();
    return count;
}

// Treats the lists as one run of rows. With 3 jobs and 2 archived ones shown, index 4 passes the
// first list, becomes 1 and gives the second archived job; index 5 gives none.
std::shared_ptr<Job> Client::sidebarJob(int index) const
{
    if (index < 0)
        return nullptr;
    for (const auto& list : sidebarLists()) {
        if (index < list.count())
            return list.at(index);
        index -= list.count();
    }
    return nullptr;
}

// The inverse of sidebarJob: with the same 3 and 2 jobs, the second archived job gives 3 + 1 = 4.
// A job inside a folder is not in these lists and gives none.
std::optional<int> Client::sidebarIndex(const Job& job) const
{
    int offset = 0;
    for (const auto& list : sidebarLists()) {
        const int position = list.indexOf(&job);
        if (position >= 0)
            return offset + position;
        offset += list.count();
    }
    return std::nullopt;
}

// Turns a row into an insertion point, so the position after a list's last job is valid as well.
std::pair<db::List<Job>, int> Client::sidebarPosition(int row) const
{
    const auto lists = sidebarLists();
    for (const auto& list : lists) {
        // With lists of 3 and 2 jobs, row 3 is the end of the first list, not the start of the
        // second, and row 4 is position 1 in the second. Rows beyond both end up at the end of the
        // last list.
        if (list.count() >= row)
            return {list, row};
        row -= list.count();
    }
    return {lists.back(), lists.back().count()};
}

std::shared_ptr<Job> Client::topLevelFolder(const QString& title, bool archived) const
{
    for (const auto& job : archived ? archivedJobs() : jobs()) {
        // The title must match exactly, case included, and the first match wins.
        if (isAlive(job) && job->isJobFolder() && job->title() == title)
            return job;
    }
    return nullptr;
}

bool Client::containsJob(const Job& job, bool archived) const
{
    for (const auto& entry : archived ? archivedJobs() : jobs()) {
        // Compares IDs and lets folders search their own contents, so a job at any depth is found.
        if (entry->id() == job.id() || (entry->isJobFolder() && entry->containsJob(job)))
            return true;
    }
    return false;
}

// Finds the folder at the end of the path and creates a missing top level on the way. This method
// handles the first title only; Job::folder takes the rest, so for A, B it passes on B. An empty
// path gives none.
std::shared_ptr<Job> Client::folder(const QStringList& path, bool archived, db::Database& database)
{
    if (path.isEmpty())
        return nullptr;
    auto top = topLevelFolder(path.first(), archived);
    if (!top) {
        top = Job::createFolder(*this, archived, database, 0);
        // The title alone: a folder made for a path keeps the lower-case title of "New Folder".
        top->setString(Job::F::title, path.first());
    }
    if (path.size() == 1)
        return top;
    return top->folder(path.mid(1), database);
}

// Builds a client in dependency order: record, profile link, place in the list, invoice format,
// settings, and only then the first job. It changes the database without opening a write, so the
// caller must have one open.
std::shared_ptr<Client> Client::create(const std::shared_ptr<Profile>& profile, db::Database& database, int index,
                                       bool withFirstJob)
{
    auto client = std::make_shared<Client>();
    database.add(client);
    client->setProfile(profile);
    client->setName(QStringLiteral("New Client"));
    profile->clients().insert(index, client);
    const auto format = InvoiceNumberFormatter::makeDefault(client, database);
    // The default format is made in any case; the profile's tokens replace its own only if the
    // profile has a format.
    if (const auto profileFormat = aliveOrNone(profile->invoiceNumberFormat()))
        format->setFormatTokens(profileFormat->formatTokens());
    profile->copyFormatSettings(*client);
    // Made only now, so that the first job and its item take the profile's rates and rounding
    // through the client rather than the defaults of a fresh client.
    if (withFirstJob)
        Job::create(*client, false, database, 0);
    client->setClientImage(std::make_shared<StoredImage>());
    InterfaceState::addExpandedID(*profile, client->id());
    return client;
}

// Overwrites the destination with this client's settings, jobs, number format and image. The
// destination's own jobs go first, so one that came with a first job does not keep it beside the
// copies. toVector takes a snapshot in each loop, because deleting and copying change the lists
// being walked.
void Client::duplicate(Client& destination, db::Database& database, bool withTimingData) const
{
    copyFormatSettings(destination);
    destination.setName(name());
    destination.setAddress(address());

    const auto invoiceFolder = defaultInvoiceFolder();
    for (const auto& job : destination.jobs().toVector())
        job->deleteFromDatabase(database);
    for (const auto& job : jobs().toVector()) {
        auto copy = job->copy(destination, false, database, withTimingData);
        // Points the destination at its own copy of the invoice folder instead of the source's.
        if (job == invoiceFolder)
            destination.setDefaultInvoiceFolder(copy);
    }
    for (const auto& job : destination.archivedJobs().toVector())
        job->deleteFromDatabase(database);
    for (const auto& job : archivedJobs().toVector())
        job->copy(destination, true, database, withTimingData);

    // The records made with the destination are replaced; deleted, so none is left unowned.
    if (const auto format = invoiceNumberFormat()) {
        // Reached only if the source has a format; otherwise the destination keeps the one it has.
        if (const auto replaced = destination.invoiceNumberFormat())
            database.remove(replaced);
        auto copy = InvoiceNumberFormatter::makeDefault(std::static_pointer_cast<Client>(destination.self()), database);
        format->copyTokens(*copy);
    }
    destination.setInvoiceDueDateValue(invoiceDueDateValue());
    // Copies the raw number, so a value that merely reads as months is carried over unchanged.
    destination.setInt(F::invoiceDueDateUnit_data, getInt(F::invoiceDueDateUnit_data));
    if (const auto replaced = destination.clientImage()) {
        // The image file is removed while the record that leads to it still exists.
        replaced->removeImageFile();
        database.remove(replaced);
    }
    const auto image = clientImage();
    destination.setClientImage(image ? image->duplicate() : nullptr);
}

void Client::moveToTrash()
{
    // Must come before owningList, which reads this flag, and while the client is still in its
    // list, since isArchived looks for it there. For an archived client the flag becomes true, and
    // restoreFromTrash later returns it to the archive.
    setTrashedFromArchive(isArchived());
    if (auto list = owningList())
        leaveList(*list, *this);
    else
        setTrashedDate(Clock::now());
}

bool Client::restoreFromTrash()
{
    // Without a living profile there is no list to return to, so the client stays as it is and the
    // result is false.
    auto list = owningList();
    if (!list)
        return false;
    returnToList(*list, std::static_pointer_cast<Client>(self()));
    return true;
}

// Removes what the client owns before the client itself, because its lists and links are needed to
// reach the jobs, the format and the image.
void Client::deleteFromDatabase(db::Database& database)
{
    for (const auto& job : jobs().toVector())
        job->deleteFromDatabase(database);
    for (const auto& job : archivedJobs().toVector())
        job->deleteFromDatabase(database);
    if (const auto format = invoiceNumberFormat())
        database.remove(format);
    if (const auto image = clientImage()) {
        image->removeImageFile();
        database.remove(image);
    }
    database.remove(*this);
}

} // namespace tessary
