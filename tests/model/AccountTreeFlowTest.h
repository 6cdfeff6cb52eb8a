/*
 * Builds a realistic account in a test database and compares whole databases field by field, for
 * tests that check what an operation on the tree keeps, changes or removes. buildTree writes the
 * objects and returns handles to them; snapshotOf then turns the database into plain text records,
 * and differences lists where two such snapshots disagree. Ownership collects the ids below a
 * profile, client, job or template by walking live objects, so it has to run before a deletion,
 * and restrictedTo cuts a snapshot down to such ids. The fixture pins clock, locale, time zone and
 * invoice counter, which lie outside the database, so that results don't depend on the machine.
 */
#pragma once
#include "model/Account.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/InvoiceBuilder.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Payment.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include "model/StoredPDF.h"
#include "model/TimerInfo.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include "platform/UserDefaults.h"
#include "support/ModelTest.h"
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTimeZone>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tessary::test {

// Every stored field of every object of a database, each in an exact text (doubles and floats
// in hexadecimal, data in hex, links and lists as ids): id -> field -> text.
using Record = std::map<std::string, std::string>;
using Snapshot = std::map<QString, Record>;

// Every bit of the number: hexadecimal floating point.
inline std::string hexText(double value)
{
    // "%a" without a precision prints the value exactly, so two numbers that differ in their last
    // bit get different texts, and so do 0.0 and -0.0. The longest such text of a double is far
    // shorter than 64 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// The schema's declared field type picks the format, not the type the variant happens to carry. A
// value that comes back in another variant type is therefore converted first and compared by its
// content; floats are the exception, as their type name is recorded too.
inline std::string exactText(const db::Object& object, int field)
{
    const QVariant value = object.valueForNotification(field);
    switch (object.objectSchema().field(field).type) {
    case db::FieldType::String:
        // The quotes keep an empty string visible in a difference line. A null and an empty
        // QString give the same text.
        return '"' + value.toString().toStdString() + '"';
    case db::FieldType::Bool:
        return value.toBool() ? "true" : "false";
    case db::FieldType::Int:
        // Goes through a 64-bit integer and not a double, which would merge neighbouring values
        // above 2^53.
        return std::to_string(value.value<qint64>());
    case db::FieldType::Double:
    case db::FieldType::Date:
        return hexText(value.toDouble());
    case db::FieldType::Float:
        // The variant's own type is part of the record, so that a float read back as a double shows.
        return hexText(static_cast<double>(value.toFloat())) + ' ' + value.typeName();
    case db::FieldType::OptionalDate:
        // A missing date must not look like the date zero: the first gives "none", the second the
        // hexadecimal text of 0.0.
        return value.isNull() ? "none" : hexText(value.toDouble());
    case db::FieldType::Data:
        return value.toByteArray().toHex().toStdString();
    case db::FieldType::Link:
        // Records just the id of the target. The target's own fields stand under its own id in the
        // snapshot, so cycles between objects do no harm.
        return value.isNull() ? "none" : value.toString().toStdString();
    case db::FieldType::List:
        // The ids keep their list order, so a mere reordering shows up as a difference.
        return '[' + value.toStringList().join(u',').toStdString() + ']';
    }
    // Reached when the type matches none of the cases above. With no default label, compilers that
    // check switches over enums can point out a field type that has no format yet.
    return "?";
}

inline Record recordOf(const db::Object& object)
{
    // The class name is stored like a field, so an id that changes its class is reported as well.
    // differences reads this entry with at(), which throws if it is absent, so a record must
    // contain it.
    Record record{{"(class)", object.objectSchema().name().toStdString()}};
    for (int field = 0; field < object.objectSchema().fieldCount(); ++field)
        record[object.objectSchema().field(field).name] = exactText(object, field);
    return record;
}

// Goes through the classes that ModelSchema lists and reads their objects straight from the
// database, so an object that nothing links to any more is recorded too. Records are keyed by id
// alone, which requires ids to be unique across classes.
inline Snapshot snapshotOf(const db::Database& database)
{
    Snapshot snapshot;
    for (db::SchemaGetter schema : ModelSchema::classes())
        for (const auto& object : database.allObjects(schema()))
            snapshot[object->primaryKey()] = recordOf(*object);
    return snapshot;
}

// Ids that the snapshot doesn't contain are skipped without a sign, so the result can have fewer
// entries than the set. Compare sizes where absence matters.
inline Snapshot restrictedTo(const Snapshot& snapshot, const std::set<QString>& ids)
{
    Snapshot part;
    for (const auto& [id, record] : snapshot)
        if (ids.count(id))
            part[id] = record;
    return part;
}

// Readable differences between two snapshots, at most `limit` of them.
inline std::vector<std::string> differences(const Snapshot& expected, const Snapshot& actual, size_t limit = 25)
{
    // Works in two passes: the first finds missing objects and changed fields, the second finds
    // objects that exist only in the actual snapshot. An empty result means no difference was
    // found, provided that the limit is above zero.
    std::vector<std::string> found;
    // Lines past the limit are dropped while the loops run on, so a result of exactly `limit`
    // lines may stand for more differences.
    auto note = [&](std::string line) {
        if (found.size() < limit)
            found.push_back(std::move(line));
    };
    for (const auto& [id, record] : expected) {
        const auto other = actual.find(id);
        if (other == actual.end()) {
            note("missing " + record.at("(class)") + " " + id.toStdString());
            // A missing object gets one line instead of one for each of its fields.
            continue;
        }
        // Field names come from the expected record. A field that the actual record lacks is shown
        // as "(absent)"; one that only the actual record has gives no line.
        for (const auto& [field, text] : record) {
            const auto otherField = other->second.find(field);
            const std::string otherText = otherField == other->second.end() ? "(absent)" : otherField->second;
            if (otherText != text)
                note(record.at("(class)") + " " + id.toStdString() + " " + field + ": " + text + " -> " + otherText);
        }
    }
    for (const auto& [id, record] : actual)
        if (!expected.count(id))
            note("unexpected " + record.at("(class)") + " " + id.toStdString());
    return found;
}

// The ids of an object and of everything its final deletion takes with it, walked through the
// lists and links that the tree defines, independently of the deletion code.
class Ownership {
public:
    // A set, so an object reached by two paths is counted once.
    std::set<QString> ids;

    // Accepts null, which lets the callers below pass optional links such as images without a
    // check of their own.
    void add(const BaseObject* object)
    {
        if (object)
            ids.insert(object->id());
    }
    // Invoice templates hang on the account and are not reached from here; addTemplate collects
    // those separately.
    void addProfile(const Profile& profile)
    {
        add(&profile);
        for (const auto& client : profile.clients())
            addClient(*client);
        // Archiving moves a client from one list to the other, so both have to be walked to find
        // the whole profile.
        for (const auto& client : profile.archivedClients())
            addClient(*client);
        add(profile.invoiceNumberFormat().get());
        add(profile.profileImage().get());
        add(profile.logoImage().get());
    }
    // Covers active and archived jobs, the number format and the image. The client's payments and
    // its default invoice template are not collected.
    void addClient(const Client& client)
    {
        add(&client);
        for (const auto& job : client.jobs())
            addJob(*job);
        for (const auto& job : client.archivedJobs())
            addJob(*job);
        add(client.invoiceNumberFormat().get());
        add(client.clientImage().get());
    }
    // Calls itself for sub-jobs, so folders within folders are covered to their full depth: in the
    // tree below, Retainers leads to 2025 and that to Audit.
    void addJob(const Job& job)
    {
        add(&job);
        for (const auto& section : job.sections())
            addSection(*section);
        for (const auto& sub : job.subJobs())
            addJob(*sub);
        // The stored PDF is reached through the invoice, so a job without an invoice adds neither.
        // Payments listed on the invoice are not followed.
        if (const auto invoice = job.invoice()) {
            add(invoice.get());
            add(invoice->storedInvoicePDF().get());
        }
    }
    void addSection(const JobItemSection& section)
    {
        add(&section);
        for (const auto& item : section.jobItems())
            addItem(*item);
    }
    void addItem(const JobItem& item)
    {
        add(&item);
        for (const auto& timing : item.timingItems())
            add(timing.get());
    }
    // Takes the template with its elements and the images of both. An element without an image
    // adds just its own id.
    void addTemplate(const InvoiceTemplate& invoiceTemplate)
    {
        add(&invoiceTemplate);
        for (const auto& element : invoiceTemplate.elements()) {
            add(element.get());
            add(element->image().get());
        }
        add(invoiceTemplate.backgroundImage().get());
        add(invoiceTemplate.previewImage().get());
    }
};

// The test day is Tuesday 10 June 2025 on Berlin's wall clock; the realistic tree below records
// its time on that day.
class AccountTreeFlowTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Locale::overrideCurrentIdentifier(QStringLiteral("en_US"));
        DateFormatter::overrideLocalTimeZone(QStringLiteral("Europe/Berlin"));
        // A counter left in the user defaults by an earlier run would otherwise carry over into
        // this test; after this, globalCounter() gives "(unset)".
        UserDefaults::standard().removeObjectForKey(globalKey());
        // A moment with a fraction, so that a store that rounds dates shows.
        Clock::setNow(at(18, 0).addingSeconds(0.123456789));
    }
    void TearDown() override
    {
        // The timer, the defaults and the two overrides are shared by the whole process and
        // outlive a single test, so they are reset here, before the base class tears down its
        // part.
        TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
        TimerInfo::shared().setCurrentTimeSecondsOffset(0);
        UserDefaults::standard().removeObjectForKey(globalKey());
        DateFormatter::overrideLocalTimeZone(QString());
        Locale::overrideCurrentIdentifier(QString());
        ModelTest::TearDown();
    }

    static QString globalKey() { return QString::fromLatin1(InvoiceNumberFormatter::nextGlobalInvoiceNumberKey); }
    static QString globalCounter()
    {
        // The placeholder tells a counter that was never stored from one stored as an empty text.
        return UserDefaults::standard().stringForKey(globalKey()).value_or(QStringLiteral("(unset)"));
    }
    // A moment of the test day (dayOffset days later), Berlin time.
    static Date at(int hour, int minute, double second = 0, int dayOffset = 0)
    {
        // The zone is named explicitly, so the machine's own zone has no influence. Days are added
        // on the calendar, which keeps the wall clock time: at(8, 0, 0, -30) is 8:00 on 11 May.
        // Seconds are added afterwards as a double, because QTime takes no fraction in this form:
        // at(13, 15, 30.5) is 11:15 UTC plus 30.5 seconds.
        const QDateTime time(QDate(2025, 6, 10).addDays(dayOffset), QTime(hour, minute), QTimeZone("Europe/Berlin"));
        return Date(static_cast<double>(time.toSecsSinceEpoch()) + second);
    }
    static QImage picture(int width, int height, Qt::GlobalColor color)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        // A new QImage of a given size has undefined pixels until it is filled.
        image.fill(color);
        return image;
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        // A file that can't be opened gives the same empty bytes as an empty file; hasFile tells
        // for an image whether its file exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool hasFile(const std::shared_ptr<StoredImage>& image)
    {
        return image && !image->fileURL().isEmpty() && QFile::exists(image->fileURL());
    }

    // Counts in the whole database, including objects that can no longer be reached from the
    // account.
    template <class T> int countOf() const { return static_cast<int>(m_db->allObjects(T::schema()).size()); }
    Snapshot snapshot() const { return snapshotOf(*m_db); }

    // The helpers below run inside the caller's write.
    std::shared_ptr<JobItem> addItem(JobItemSection& section, const QString& title)
    {
        // The current count as position puts the new item at the end of the section.
        auto item = JobItem::create(section, *m_db, section.jobItems().count());
        item->setTitle(title);
        return item;
    }
    // An item without timing items; the pane's date editing sets both of its dates.
    std::shared_ptr<JobItem> addPricedItem(
        JobItemSection& section, const QString& title, JobItemTaskType type, std::string_view amount, Date date)
    {
        auto item = addItem(section, title);
        item->setTaskType(type);
        // The amount is a price per unit for quantity items and a total for the other types, so
        // callers of quantity items set the quantity themselves: Prints at 12.50 with quantity 3
        // comes to 37.50. A deduction is passed as a positive amount too, as with the 10.00 of
        // Discount.
        if (type == JobItemTaskType::quantity)
            item->setCostPerUnit(dec(amount));
        else
            item->setFixedCost(dec(amount));
        item->setEndDate(date);
        return item;
    }
    static void setTokens(InvoiceNumberFormatter& format)
    {
        format.setFormatTokens({InvoiceNumberFormatObject(DateFormatObjectType::year, DateFormatOptionType::medium, false),
            QStringLiteral("-"), InvoiceNumberFormatObject(DateFormatObjectType::clientNumber, DateFormatOptionType::short_, true)});
    }
    // The client list's archiving: out of the active clients, onto the end of the archive.
    static void archive(Profile& profile, const std::shared_ptr<Client>& client)
    {
        // The client must be in the active list, since the index found goes to removeAt unchecked.
        profile.clients().removeAt(profile.clients().indexOf(client));
        profile.archivedClients().append(client);
    }

    // A realistic account: three profiles; the first with clients active and archived, job folders,
    // every task type with rates, a payment, a finalized invoice and a user template.
    struct Tree {
        // The handles are null until buildTree fills them. Some objects have none, such as the
        // Hosting and Fonts items, and are reached through their section.
        std::shared_ptr<Account> account;
        std::shared_ptr<Profile> studio, umbrella, third;
        std::shared_ptr<Client> acme, globex, hooli, initech, umbrellaClient, umbrellaArchived;
        std::shared_ptr<Job> website, maintenance, retainers, monthly, year, audit, legacy, invoices, invoiceJob;
        std::shared_ptr<JobItemSection> design, expenses, extras;
        std::shared_ptr<JobItem> coding, support, driving, prints, licence, discount;
        std::shared_ptr<JobTimingItem> umbrellaStretch;
        std::shared_ptr<InvoiceTemplate> builtIn, custom;
        std::shared_ptr<InvoiceTemplateElement> picture;
        std::shared_ptr<Payment> deposit;
    };

    Tree buildTree()
    {
        Tree t;
        // The account gets a write of its own. The second write builds on what creation supplies:
        // a first profile, its first client, that client's first job with a section and an item,
        // and a first default template. The at(0) calls below depend on these.
        write([&] { t.account = Account::create(*m_db); });
        write([&] {
            t.studio = t.account->profiles().at(0);
            t.studio->setName(QStringLiteral("Ada Lovelace Studio"));
            t.studio->setAddress(QStringLiteral("1 Analytical Way\nLondon"));
            t.studio->setHourlyRate(dec("80"));
            t.studio->setMileageRate(dec("0.30"));
            t.studio->setMileageUnit(true);
            t.studio->setShouldRoundHours(true);
            t.studio->setRoundMinutes(15);
            t.studio->setTax1Used(true);
            t.studio->setTax1Name(QStringLiteral("VAT"));
            t.studio->setTax1Rate(dec("20"));
            t.studio->setTax2Used(true);
            t.studio->setTax2isCumulative(true);
            t.studio->setTax2Name(QStringLiteral("Café tax"));
            t.studio->setTax2Rate(dec("2.5"));
            t.studio->setCurrencyFormatStyle(NumberFormatter::Style::CurrencyAccounting);
            t.studio->setInvoiceTimeDisplayFormat(InvoiceTimeDisplayFormat::decimalHours);
            setTokens(*t.studio->invoiceNumberFormat());
            t.studio->profileImage()->setImage(picture(64, 48, Qt::red), false);
            t.studio->logoImage()->setImage(picture(600, 200, Qt::green), false);

            t.builtIn = t.account->defaultInvoiceTemplates().at(0);
            t.custom = InvoiceTemplate::createUserTemplate(*t.account, 0, *m_db);
            // Copies from the built-in template into the new one, not the other way round. Name,
            // paper size and the extra picture element come afterwards, so the copy can't replace
            // them.
            t.builtIn->copy(*t.custom, *m_db);
            t.custom->setName(t.builtIn->name() + QStringLiteral(" Copy"));
            t.custom->setPaperSizeUnitCode(1);
            t.custom->setPaperSizeWidth(21.0f);
            // 29.7 has no exact binary form, and its float and double approximations differ, so a
            // loss or change of float precision becomes visible in the snapshot. The radius of 2.7
            // below works the same way.
            t.custom->setPaperSizeHeight(29.7f);
            t.picture = t.custom->addElement(InvoiceLayoutItemType::customImage, QPointF(300, 120), *m_db);
            t.picture->setRadius(2.7f);
            t.picture->image()->setImage(picture(40, 30, Qt::blue), true);

            // The first client was made before the profile had its settings; the client pane sets them.
            t.acme = t.studio->clients().at(0);
            t.acme->setName(QStringLiteral("Acme"));
            t.acme->setAddress(QStringLiteral("Road Runner Lane 1\nDesert"));
            // Has to follow the studio's settings above, which it hands on, and to precede Acme's
            // own template, number and due date below, so that those stay as set.
            t.studio->copySettings(*t.acme);
            t.acme->setDefaultInvoiceTemplate(t.custom);
            // The leading zeros show whether the number is kept as text.
            t.acme->setNextInvoiceNumber(QStringLiteral("0042"));
            t.acme->setInvoiceDueDateValue(14);
            t.acme->setInvoiceDueDateUnit(InvoiceDueDateUnit::days);
            setTokens(*t.acme->invoiceNumberFormat());
            t.acme->clientImage()->setImage(picture(30, 30, Qt::yellow), false);

            // Taken while it is still the client's first job: Website is inserted at position 0 a
            // few lines below, after which at(0) would return Website.
            t.maintenance = t.acme->jobs().at(0);
            t.maintenance->setTitle(QStringLiteral("Maintenance"));
            t.maintenance->setHourlyRate(dec("60"));
            t.website = Job::create(*t.acme, false, *m_db, 0);
            t.website->setTitle(QStringLiteral("Website"));
            // 9007199254740993 is the smallest positive integer that a double can't represent; a
            // store that passes integers through doubles would return ...992.
            t.website->setStatus((int64_t(1) << 53) + 1);
            t.website->setColorLabel(QStringLiteral("0.2 0.4 0.6 1"));

            t.design = t.website->sections().at(0);
            t.design->setTitle(QStringLiteral("Design"));
            t.coding = t.design->jobItems().at(0);
            t.coding->setTitle(QStringLiteral("Coding"));
            t.coding->setNote(QStringLiteral("Ünïcode nötes"));
            // The two stretches and the adjustment add up to 5400 + 2669.5 - 600 = 7469.5 seconds,
            // about 124.5 minutes. That is no multiple of the studio's 15 minutes, so rounded and
            // unrounded times differ. The second stretch ends at exactly 14:00, where the
            // adjustment is placed.
            addStretch(*t.coding, at(9, 0), 5400);
            addStretch(*t.coding, at(13, 15, 30.5), 2669.5);
            addAdjustment(*t.coding, at(14, 0), -600)->setNote(QStringLiteral("Idle"));
            t.support = addItem(*t.design, QStringLiteral("Support"));
            t.support->setUsesCustomHourlyRate(true);
            t.support->setHourlyRate(dec("120"));
            addStretch(*t.support, at(15, 0), 1200.25);
            t.driving = addItem(*t.design, QStringLiteral("Driving"));
            t.driving->setTaskType(JobItemTaskType::mileage);
            t.driving->setMileageDistance(42.5);
            t.driving->setTaxable(false);
            t.driving->setEndDate(at(12, 0));
            t.prints = addPricedItem(*t.design, QStringLiteral("Prints"), JobItemTaskType::quantity, "12.50", at(12, 0));
            t.prints->setQuantity(3);
            t.prints->setUnitName(QStringLiteral("sheets"));
            t.licence = addPricedItem(*t.design, QStringLiteral("Licence"), JobItemTaskType::fixedCost, "99.00", at(12, 0));
            t.discount =
                addPricedItem(*t.design, QStringLiteral("Discount"), JobItemTaskType::fixedDeduction, "10.00", at(12, 0));
            // Position 1, behind the section that the job was created with; Extras follows at 2.
            t.expenses = JobItemSection::create(*t.website, *m_db, 1);
            t.expenses->setTitle(QStringLiteral("Expenses"));
            addPricedItem(*t.expenses, QStringLiteral("Hosting"), JobItemTaskType::fixedCost, "25.00", at(8, 0));
            t.extras = JobItemSection::create(*t.website, *m_db, 2);
            t.extras->setTitle(QStringLiteral("Extras"));
            addPricedItem(*t.extras, QStringLiteral("Fonts"), JobItemTaskType::quantity, "7.25", at(8, 0))->setQuantity(2);

            // Position 2 comes after Website and Maintenance.
            t.retainers = Job::createFolder(*t.acme, false, *m_db, 2);
            t.retainers->setTitle(QStringLiteral("Retainers"));
            t.monthly = Job::create(*t.retainers, *m_db, 0);
            t.monthly->setTitle(QStringLiteral("Monthly"));
            // Yesterday's work, so it lies before the range that the invoice builder gets below.
            addStretch(*t.monthly->sections().at(0)->jobItems().at(0), at(10, 0, 0, -1), 3600);
            // A folder inside a folder, so that walks over the tree must go deeper than one level
            // of sub-jobs.
            t.year = Job::createFolder(*t.retainers, *m_db, 1);
            t.year->setTitle(QStringLiteral("2025"));
            t.audit = Job::create(*t.year, *m_db, 0);
            t.audit->setTitle(QStringLiteral("Audit"));
            addStretch(*t.audit->sections().at(0)->jobItems().at(0), at(11, 0), 1800);
            t.legacy = Job::create(*t.acme, true, *m_db, 0);
            t.legacy->setTitle(QStringLiteral("Legacy"));
            addStretch(*t.legacy->sections().at(0)->jobItems().at(0), at(8, 0, 0, -30), 7200);
            t.invoices = Job::createFolder(*t.acme, false, *m_db, t.acme->jobs().count());
            t.invoices->setTitle(QStringLiteral("Invoices"));
            t.acme->setDefaultInvoiceFolder(t.invoices);

            // Built by hand, so it must be added to the database and linked in both directions:
            // the payment points to its client and invoice, and both list the payment. Leaving out
            // one side would make the tree inconsistent.
            t.deposit = std::make_shared<Payment>();
            m_db->add(t.deposit);
            t.deposit->setClient(t.acme);
            t.deposit->setInvoice(t.monthly->invoice());
            t.deposit->setAmount(dec("50.00"));
            t.deposit->setNote(QStringLiteral("Deposit"));
            t.acme->payments().append(t.deposit);
            t.monthly->invoice()->payments().append(t.deposit);

            t.globex = Client::create(t.studio, *m_db, 1, true);
            t.globex->setName(QStringLiteral("Globex"));
            t.globex->clientImage()->setImage(picture(20, 20, Qt::cyan), false);
            t.globex->jobs().at(0)->setTitle(QStringLiteral("Portal"));
            addStretch(*t.globex->jobs().at(0)->sections().at(0)->jobItems().at(0), at(10, 0), 7200);
            t.hooli = Client::create(t.studio, *m_db, 2, false);
            t.hooli->setName(QStringLiteral("Hooli"));
            t.initech = Client::create(t.studio, *m_db, 3, true);
            t.initech->setName(QStringLiteral("Initech"));
            // Created as an active client first and then moved, so the archive is filled by the
            // same steps that archive() uses for a later change.
            archive(*t.studio, t.initech);

            t.umbrella = Profile::createDefault(*t.account, true, *m_db);
            t.umbrella->setName(QStringLiteral("Umbrella Ltd"));
            t.umbrella->profileImage()->setImage(picture(50, 50, Qt::magenta), false);
            t.umbrella->logoImage()->setImage(picture(80, 20, Qt::darkRed), false);
            t.umbrellaClient = t.umbrella->clients().at(0);
            t.umbrellaClient->setName(QStringLiteral("Raccoon City"));
            t.umbrellaClient->clientImage()->setImage(picture(16, 16, Qt::gray), false);
            t.umbrellaStretch =
                addStretch(*t.umbrellaClient->jobs().at(0)->sections().at(0)->jobItems().at(0), at(16, 0), 900);
            t.umbrellaArchived = Client::create(t.umbrella, *m_db, 1, true);
            t.umbrellaArchived->setName(QStringLiteral("Hive"));
            t.umbrellaArchived->clientImage()->setImage(picture(18, 12, Qt::darkGreen), false);
            archive(*t.umbrella, t.umbrellaArchived);
            // Gets nothing but a name, so it keeps the content that creating a profile supplies
            // and can serve as a plain neighbour of the other two.
            t.third = Profile::createDefault(*t.account, true, *m_db);
            t.third->setName(QStringLiteral("Third"));

            // The create-invoice sheet: an invoice job over the test day, finalized.
            InvoiceBuilder builder(at(0, 0), at(23, 59, 59), InvoiceCreationInclusionRule::jobItemsTouchingRange,
                InvoicedJobItemsBehavior::keepInvoicedJobItems, *m_db);
            // Runs last because it works from Website as it stands: the entries added to that job
            // above are dated on the test day and so fall within the builder's range. The new job
            // goes to the end of the Invoices folder.
            t.invoiceJob = builder.makeInvoiceJob(*t.website, *t.invoices, t.invoices->subJobs().count());
            // Comes before the title is set, so that the title takes the number the invoice has
            // once it is finalized.
            t.invoiceJob->invoice()->finalize();
            t.invoiceJob->setTitle(t.invoiceJob->invoice()->invoiceNumber());
        });
        return t;
    }
};

} // namespace tessary::test
