/*
 * Fills databases with made-up accounts, clients, jobs and templates for the benchmarks, writing
 * through the model's own classes and the default database. One group of generators makes a whole
 * file from a Shape and closes it again. The others add a single job, set of profiles or template
 * to a default database that the caller has configured beforehand, and return the id to look it up
 * by. Timed items take their start from a running clock with a fixed beginning, so the data comes
 * out alike in every run.
 */
#include "support/GeneratedDatabase.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include <QImage>
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace tessary::bench {

// Only the number of clients can be changed from outside. If the variable is unset, isn't a
// number, or is zero or negative, the default stays.
Shape Shape::fromEnvironment()
{
    Shape shape;
    bool ok = false;
    const int clients = qEnvironmentVariableIntValue("TESSARY_BENCH_CLIENTS", &ok);
    if (ok && clients > 0)
        shape.clients = clients;
    return shape;
}

QString scratchFolder()
{
    // Static, so every call returns the same folder, which is made on the first call and deleted
    // with its contents when the program exits. The variable is set again on each call, to the
    // same value.
    static QTemporaryDir folder;
    qputenv("TESSARY_DATA_DIR", folder.path().toUtf8());
    return folder.path();
}

std::unique_ptr<db::Database> openModelDatabase(const QString& path, uint64_t schemaVersion)
{
    db::OpenResult result = db::Database::open(ModelSchema::configuration(path, schemaVersion));
    // A failed opening becomes an exception carrying the database's own message, so callers can
    // use the result without testing it.
    if (!result.database)
        throw std::runtime_error(result.error.toStdString());
    // The move is needed: a member of a local variable isn't moved on return by itself, and a
    // unique_ptr can't be copied.
    return std::move(result.database);
}

namespace {
// The clock is passed by reference and runs on from job to job, so no two stretches start at the
// same moment. They don't overlap either: the longest is 1800 + 60 * 6 = 2160 seconds and the
// clock moves on 3600 each time.
void fillJob(Job& job, const Shape& shape, db::Database& database, double& clock)
{
    std::vector<std::shared_ptr<JobItemSection>> sections;
    // At least one section is made even when the shape asks for none, since the remainder below
    // divides by their number.
    for (int s = 0; s < std::max(1, shape.sectionsPerJob); ++s)
        sections.push_back(JobItemSection::create(job, database, s));
    for (int i = 0; i < shape.itemsPerJob; ++i) {
        // Deals the items out in turn: ten items over three sections come to 4, 3 and 3. Each is
        // added at the end of its section.
        auto& section = sections[static_cast<size_t>(i) % sections.size()];
        auto item = JobItem::create(*section, database, section->jobItems().count());
        item->setTitle(QStringLiteral("Item %1").arg(i));
        for (int t = 0; t < shape.timingItemsPerItem; ++t) {
            auto timing = JobTimingItem::create(*item, t, database);
            timing->setStartDate(Date(clock));
            timing->setDuration(1800 + 60 * (t % 7));
            clock += 3600;
        }
    }
}
} // namespace

void generateDatabase(const QString& path, const Shape& shape, uint64_t schemaVersion)
{
    // Start from nothing; otherwise the new rows would be added to those of an earlier file at the
    // same path.
    QFile::remove(path);
    // The model looks objects up in the default database, so the generator writes through it.
    db::Database::setDefaultConfiguration(ModelSchema::configuration(path, schemaVersion));
    db::Database* database = &db::Database::defaultDatabase();
    // 14 November 2023, 22:13:20 UTC. A fixed start gives the same dates in every run.
    double clock = 1'700'000'000;
    std::shared_ptr<Account> account;
    database->write([&] { account = Account::create(*database); });
    // Relies on the new account already having a profile.
    auto profile = account->profiles().at(0);
    // The archived clients come last and are filled like the others: with 3 clients and 2 archived
    // ones, numbers 3 and 4 are moved to the archive at the end of their write.
    for (int c = 0; c < shape.clients + shape.archivedClients; ++c) {
        // One write per client keeps each transaction a realistic size.
        database->write([&] {
            auto client = Client::create(profile, *database, c, false);
            client->setName(QStringLiteral("Client %1").arg(c));
            client->setHourlyRate(*Decimal::parse(std::string_view("85.5")));
            client->setTax1Used(true);
            client->setTax1Rate(*Decimal::parse(std::string_view("19")));
            for (int j = 0; j < shape.jobsPerClient; ++j) {
                auto job = Job::create(*client, false, *database, j);
                job->setHourlyRate(*Decimal::parse(std::string_view("85.5")));
                fillJob(*job, shape, *database, clock);
            }
            // Each folder holds one inner folder with a single job in it, so the job lies two
            // levels down. The folder's index is the current number of the client's jobs, which
            // places it after them.
            for (int f = 0; f < shape.foldersPerClient; ++f) {
                auto folder = Job::createFolder(*client, false, *database, client->jobs().count());
                auto inner = Job::createFolder(*folder, *database, 0);
                fillJob(*Job::create(*inner, *database, 0), shape, *database, clock);
            }
            for (int a = 0; a < shape.archivedJobsPerClient; ++a)
                fillJob(*Job::create(*client, true, *database, a), shape, *database, clock);
            // The client was created among the current ones, so archiving means taking it out of
            // that list and appending it to the other. Doing both in the same write keeps a client
            // from being saved in neither list.
            if (c >= shape.clients) {
                profile->clients().removeAt(profile->clients().indexOf(client));
                profile->archivedClients().append(client);
            }
        });
    }
    // Adds 10 sections of 100 items with 5 timing items each, 5,000 in all, in one write. The job
    // goes to the front of the first client's list, so the shape must have at least one client.
    if (shape.largeJob)
        database->write([&] {
            auto client = profile->clients().at(0);
            auto job = Job::create(*client, false, *database, 0);
            job->setTitle(QStringLiteral("Large Job"));
            for (int s = 0; s < 10; ++s) {
                auto section = JobItemSection::create(*job, *database, s);
                for (int i = 0; i < 100; ++i) {
                    auto item = JobItem::create(*section, *database, i);
                    item->setTitle(QStringLiteral("Item %1.%2").arg(s).arg(i));
                    for (int t = 0; t < 5; ++t) {
                        // The fifth timing item is an adjustment that takes time off: 4 * 1800 -
                        // 300 = 6900 seconds for each item.
                        const bool adjustment = t == 4;
                        auto timing = adjustment ? JobTimingItem::createAdjustment(*item, t, *database)
                                                 : JobTimingItem::create(*item, t, *database);
                        timing->setStartDate(Date(clock));
                        timing->setDuration(adjustment ? -300 : 1800);
                        clock += 3600;
                    }
                    // Comes after the inner loop, when all five timing items have their dates and
                    // durations to be taken over.
                    item->updateFromTimingItems();
                }
            }
        });
    // The caller gets a finished file and no open default database, and can open it with a
    // configuration of its own.
    db::Database::closeDefaultDatabase();
}

QString generateScratchDatabase()
{
    const QString path = scratchFolder() + QStringLiteral("/generated.sqlite");
    const Shape shape = Shape::fromEnvironment();
    std::printf("generating %d clients x %d jobs x %d items x %d timing items (%d timing items)\n", shape.clients,
                shape.jobsPerClient, shape.itemsPerJob, shape.timingItemsPerItem, shape.timingItems());
    generateDatabase(path, shape);
    return path;
}

namespace {
// May create an account, so it has to be called inside a write, as the generators below do.
// Reusing the first account lets several of them fill the same database one after another.
std::shared_ptr<Account> firstAccount(db::Database& database)
{
    auto accounts = database.objects<Account>();
    return accounts.isEmpty() ? Account::create(database) : accounts.first();
}

// An item at the index with one stretch of half an hour or more starting at the clock.
std::shared_ptr<JobItem> addTimedItem(JobItemSection& section, db::Database& database, int index, double& clock)
{
    auto item = JobItem::create(section, database, index);
    auto timing = JobTimingItem::create(*item, 0, database);
    timing->setStartDate(Date(clock));
    timing->setDuration(1800 + 60 * (index % 7));
    // Has to follow the setting of start and duration, because the item takes its own values from
    // them.
    item->updateFromTimingItems();
    clock += 3600;
    return item;
}
} // namespace

// Needs a default database already configured. Every item is taxable and both taxes are switched
// on, the second marked as cumulative, so an invoice for this job has the tax settings in use
// throughout.
QString generateInvoiceJob(const InvoiceJobShape& shape)
{
    db::Database& database = db::Database::defaultDatabase();
    QString jobID;
    database.write([&] {
        auto client = Client::create(firstAccount(database)->profiles().at(0), database, 0, false);
        client->setName(QStringLiteral("Invoice Client"));
        client->setFormatRegionIdentifier(QStringLiteral("en_US"));
        client->setTax1Used(true);
        client->setTax1Name(QStringLiteral("GST"));
        client->setTax1Rate(*Decimal::parse(std::string_view("5")));
        client->setTax2Used(true);
        client->setTax2Name(QStringLiteral("PST"));
        client->setTax2Rate(*Decimal::parse(std::string_view("9.975")));
        client->setTax2isCumulative(true);
        auto job = Job::create(*client, false, database, 0);
        job->setTitle(QStringLiteral("Invoice Job"));
        job->setHourlyRate(*Decimal::parse(std::string_view("85.5")));
        // Clears whatever sections a new job comes with, so that exactly shape.sections remain.
        // Index 0 is right each time because the list gets shorter with every deletion.
        while (job->sections().count() > 0)
            job->sections().at(0)->deleteFromDatabase(database);
        double clock = 1'700'000'000;
        for (int s = 0; s < shape.sections; ++s) {
            auto section = JobItemSection::create(*job, database, s);
            section->setTitle(QStringLiteral("Phase %1").arg(s + 1));
            for (int i = 0; i < shape.itemsPerSection; ++i) {
                auto item = addTimedItem(*section, database, i, clock);
                item->setTitle(QStringLiteral("Design review and changes, round %1").arg(i + 1));
                item->setTaxable(true);
                // Items with an even index get a note: of five, the first, third and fifth. Rows
                // with and without one thus alternate.
                if (i % 2 == 0)
                    item->setNote(QStringLiteral("Went through the comments of the last round and settled them"));
            }
        }
        jobID = job->id();
    });
    return jobID;
}

QString generateStripJob(int items)
{
    db::Database& database = db::Database::defaultDatabase();
    QString jobID;
    database.write([&] {
        auto client = Client::create(firstAccount(database)->profiles().at(0), database, 0, false);
        client->setName(QStringLiteral("Strip Client"));
        client->setFormatRegionIdentifier(QStringLiteral("en_US"));
        auto job = Job::create(*client, false, database, 0);
        job->setTitle(QStringLiteral("Strip Job"));
        job->setHourlyRate(*Decimal::parse(std::string_view("85.5")));
        auto section = job->firstSection(database);
        double clock = 1'700'000'000;
        // Items the section already has count towards the total: with one there, 999 are added for
        // 1,000. Those present aren't given any time here, so a caller that wants a timed item has
        // to look for the first that has timing items.
        for (int i = section->jobItems().count(); i < items; ++i)
            addTimedItem(*section, database, i, clock);
        jobID = job->id();
    });
    return jobID;
}

QString generateProfiles(int count)
{
    db::Database& database = db::Database::defaultDatabase();
    QString accountID;
    database.write([&] {
        auto account = firstAccount(database);
        // Tops the account up to count, so profiles already there keep their names. The
        // multiplication scatters the numbers so that the names don't arrive in sorted order: for
        // 200 profiles, indexes 1, 2 and 6 become 37, 74 and 22. They stay distinct as long as
        // count isn't a multiple of 37.
        for (int i = account->profiles().count(); i < count; ++i)
            Profile::createDefault(*account, false, database)->setName(QStringLiteral("Profile %1").arg((i * 37) % count));
        accountID = account->id();
    });
    return accountID;
}

QString generateTemplates(int count)
{
    db::Database& database = db::Database::defaultDatabase();
    QString accountID;
    QImage preview(120, 160, QImage::Format_RGB32);
    preview.fill(Qt::white);
    database.write([&] {
        auto account = firstAccount(database);
        const auto classic = account->defaultInvoiceTemplates().at(0);
        // Starts at the number of templates the account already has, so count is the final total
        // and not the number added.
        for (int i = account->invoiceTemplates().count(); i < count; ++i) {
            auto made = InvoiceTemplate::createUserTemplate(*account, i, database);
            classic->copy(*made, database);
            // Named after the copy, so the number stands whatever name the copy brings along.
            made->setName(QStringLiteral("Template %1").arg(i));
            // A template without a preview image gets an empty one first, because the next step
            // writes the picture into it.
            if (!made->previewImage())
                made->setPreviewImage(std::make_shared<StoredImage>());
            made->previewImage()->setImage(preview, false);
        }
        accountID = account->id();
    });
    return accountID;
}

QString generateCanvasTemplate(int elements)
{
    db::Database& database = db::Database::defaultDatabase();
    QString templateID;
    QImage picture(96, 64, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    const QString tokens[] = {QStringLiteral("Invoice <#Invoice Number#> of <#Invoice Date#>"),
                              QStringLiteral("<#Client Name#>\n<#Client Address#>"),
                              QStringLiteral("Total <#Total Cost#>, due <#Due Date#>")};
    database.write([&] {
        auto account = firstAccount(database);
        auto made = InvoiceTemplate::createUserTemplate(*account, account->invoiceTemplates().count(), database);
        made->setName(QStringLiteral("Canvas"));
        // Places repeat after 200 elements. Element 37 is in column 7, row 3, at x = 20 + 399 =
        // 419 and y = 20 + 111 = 131. Being 70 by 44 on steps of 57 and 37, neighbours overlap by
        // 13 and 7.
        for (int i = 0; i < elements; ++i) {
            auto element = InvoiceTemplateElement::create(*made, database);
            // A grid of 10 columns by 20 rows over a letter page, overlapping a little.
            element->setFrame(QRectF(20 + (i % 10) * 57, 20 + (i / 10 % 20) * 37, 70, 44));
            element->setName(QStringLiteral("Item %1").arg(i));
            switch (i % 3) {
            case 0:
                element->setType(InvoiceElementType::text);
                // Text elements have the indexes 0, 3, 6 and so on, so the division by 3 is what
                // makes the three texts take turns; i % 3 alone would give the first one every
                // time.
                element->setText(tokens[i / 3 % 3]);
                break;
            case 1:
                element->setType(InvoiceElementType::shape);
                // Shapes have the indexes 1, 4, 7 and 10, which give the subtypes 1, 0, 3 and 2,
                // so all four appear.
                element->setSubType(i % 4);
                element->setColorData(QStringLiteral("0.8 0.8 0.8 1"));
                element->setLineWidth(1);
                break;
            default:
                element->setType(InvoiceElementType::image);
                element->setSubType(InvoiceTemplateElement::ownImageSubType);
                // Each image element gets a stored image of its own, though the pixels are alike.
                // It is attached first and then filled through the element.
                element->setImage(std::make_shared<StoredImage>());
                element->image()->setImage(picture, false);
                break;
            }
        }
        templateID = made->id();
    });
    return templateID;
}

// Unlike generateDatabase, leaves the new, empty database open as the default one, ready for the
// generators that add to it.
QString openFreshDefaultDatabase(const QString& fileName)
{
    const QString path = scratchFolder() + u'/' + fileName;
    QFile::remove(path);
    db::Database::setDefaultConfiguration(ModelSchema::configuration(path, 1));
    db::Database::defaultDatabase();
    return path;
}

double residentMegabytes()
{
    // The file exists on Linux only; where it can't be opened, or has no VmRSS line, the result is
    // -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line gives the size in kB after its label. Dropping the six characters of the label and
    // keeping the first word turns "VmRSS:  123456 kB" into 123456, and dividing by 1024 gives
    // about 120.6.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace tessary::bench
