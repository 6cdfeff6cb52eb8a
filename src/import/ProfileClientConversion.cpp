#include "import/ProfileClientConversion.h"
#include "import/FormatTokenConversion.h"
#include "import/InvoiceConversion.h"
#include "import/JobConversion.h"
#include "import/KeyedArchive.h"
#include "import/PreviousRecord.h"
#include "import/PreviousStore.h"
#include "import/RecordOrder.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/ImageHelpers.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include "platform/Uuid.h"
#include "platform/db/Database.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tessary::import {

namespace {

QImage imageFromArchive(const QByteArray& archive)
{
    const ArchivedValue value = KeyedArchive::decodeRoot(archive);
    const ArchivedImage* image = value.get<ArchivedImage>();
    if (!image)
        return {};
    // The image reader takes files: it keeps the decoding limits and reads PDF documents too.
    QTemporaryFile file;
    if (!file.open() || file.write(image->bytes) != image->bytes.size() || !file.flush())
        return {};
    return readImage(file.fileName());
}

} // namespace

void ProfileClientConversion::run(Account& account, const std::shared_ptr<Profile>& fallbackProfile)
{
    const Records profiles = orderedByText(m_context.store.records(QStringLiteral("UserProfile")), QStringLiteral("name"),
                                           QStringLiteral("Imported Profile"));
    for (const PreviousRecord* record : profiles)
        importProfile(*record, account);
    const Records clients =
        orderedByInteger(m_context.store.records(QStringLiteral("ClientProfile")), QStringLiteral("displayOrder"));
    for (const PreviousRecord* record : clients)
        importClient(*record, fallbackProfile);
    copyFirstClientSettings();
}

void ProfileClientConversion::importProfile(const PreviousRecord& record, Account& account)
{
    db::Database& database = m_context.database;
    auto profile = std::make_shared<Profile>();
    InvoiceNumberFormatter::makeDefault(profile, database);
    profile->setProfileImage(std::make_shared<StoredImage>());
    profile->setLogoImage(std::make_shared<StoredImage>());
    database.add(profile);
    profile->setName(record.text(QStringLiteral("name")).value_or(QStringLiteral("Imported Profile")));
    profile->setAccount(std::static_pointer_cast<Account>(account.self()));
    const bool isDefault = record.boolean(QStringLiteral("default")).value_or(false);
    account.profiles().insert(isDefault ? 0 : m_context.counts.profiles, profile);
    profile->setAddress(record.text(QStringLiteral("address")).value_or(QString()));
    const QString logo = previousImagePath(m_context.folder, record.text(QStringLiteral("logoFilename")).value_or(QString()));
    if (const QImage image = logo.isEmpty() ? QImage() : readImage(logo); !image.isNull()) {
        profile->logoImage()->setImage(image, false);
        profile->profileImage()->setImage(image, false);
    }
    ++m_context.counts.profiles;
    m_profilesByIdentifier[record.text(QStringLiteral("uniqueID")).value_or(newUuidString())] = profile;
}

void ProfileClientConversion::importClient(const PreviousRecord& record, const std::shared_ptr<Profile>& fallbackProfile)
{
    ++m_context.counts.clients;
    std::shared_ptr<Profile> owner = fallbackProfile;
    if (const PreviousRecord* oldOwner = record.record(QStringLiteral("userProfile")))
        if (const std::optional<QString> identifier = oldOwner->text(QStringLiteral("uniqueID")))
            if (const auto found = m_profilesByIdentifier.find(*identifier); found != m_profilesByIdentifier.end())
                owner = found->second;
    auto client = Client::create(owner, m_context.database, owner->clients().count(), false);
    client->setName(record.text(QStringLiteral("name")).value_or(QStringLiteral("Imported Client")));
    writeClientSettings(record, *client);
    importNumberFormat(record, *client);
    importContainers(record, *client);
}

void ProfileClientConversion::writeClientSettings(const PreviousRecord& record, Client& client)
{
    const auto text = [&record](const char* key) { return record.text(QString::fromLatin1(key)); };
    const auto decimal = [&record](const char* key) { return record.decimal(QString::fromLatin1(key)); };
    const auto boolean = [&record](const char* key) { return record.boolean(QString::fromLatin1(key)); };
    if (const auto address = text("clientAddress"))
        client.setAddress(*address);
    if (const auto rate = decimal("hourlyRate"))
        client.setHourlyRate(*rate);
    if (const auto logo = record.data(QStringLiteral("logoData")))
        if (const QImage image = imageFromArchive(*logo); !image.isNull() && client.clientImage())
            client.clientImage()->setImage(image, false);
    if (const auto rate = decimal("mileageRate"))
        client.setMileageRate(*rate);
    const std::optional<int64_t> unit = record.integer(QStringLiteral("mileageUnit"));
    if (!unit || *unit == 0 || *unit == 1)
        client.setMileageUnit(unit.value_or(0) == 1);
    if (const auto minutes = record.integer(QStringLiteral("roundMinutes")))
        client.setRoundMinutes(*minutes);
    if (const auto on = boolean("shouldRoundHours"))
        client.setShouldRoundHours(*on);
    if (const auto on = boolean("tax1Used"))
        client.setTax1Used(*on);
    if (const auto on = boolean("tax2Used"))
        client.setTax2Used(*on);
    if (const auto on = boolean("taxIsCumulative"))
        client.setTax2isCumulative(*on);
    if (const auto name = text("taxName1"))
        client.setTax1Name(*name);
    if (const auto name = text("taxName2"))
        client.setTax2Name(*name);
    if (const auto rate = decimal("taxValue1"))
        client.setTax1Rate(*rate);
    if (const auto rate = decimal("taxValue2"))
        client.setTax2Rate(*rate);
    client.setInvoiceTimeDisplayFormat(m_context.timePreferences.useDecimalTimeNotation
                                           ? InvoiceTimeDisplayFormat::decimalHours
                                           : InvoiceTimeDisplayFormat::hoursAndMinutes);
    client.setDateFormatStyle(m_context.timePreferences.dateStyle);
}

void ProfileClientConversion::importNumberFormat(const PreviousRecord& record, Client& client)
{
    const PreviousRecord* format = record.record(QStringLiteral("invoiceNumberFormatter"));
    if (!format)
        return;
    if (const std::optional<QString> next = format->text(QStringLiteral("nextInvoiceNumber")))
        client.setNextInvoiceNumber(*next);
    if (const std::optional<QByteArray> archive = format->data(QStringLiteral("formatTokens")))
        if (const auto tokens = convertFormatTokens(*archive))
            if (const std::shared_ptr<InvoiceNumberFormatter> target = client.invoiceNumberFormat())
                target->setFormatTokens(*tokens);
}

void ProfileClientConversion::importContainers(const PreviousRecord& record, Client& client)
{
    const std::optional<Records> containers = record.set(QStringLiteral("containers"));
    if (!containers)
        return;
    int position = 0;
    JobConversion jobs(m_context);
    for (const PreviousRecord* container : *containers) {
        if (container->text(QStringLiteral("title")) != QStringLiteral("JOBS"))
            continue;
        std::optional<Records> children = container->set(QStringLiteral("jobs"));
        const std::optional<Records> folders = container->set(QStringLiteral("folders"));
        if (!children || !folders)
            continue;
        children->insert(children->end(), folders->begin(), folders->end());
        for (const PreviousRecord* child : orderedByInteger(std::move(*children), QStringLiteral("displayOrder")))
            jobs.importChild(*child, nullptr, client, position);
    }
    InvoiceConversion invoices(m_context);
    for (const PreviousRecord* container : *containers) {
        if (container->text(QStringLiteral("title")) != QStringLiteral("INVOICES"))
            continue;
        auto folder = Job::createFolder(client, false, m_context.database, position);
        folder->setTitle(QStringLiteral("Imported Invoices"));
        ++position;
        invoices.importChildren(*container, *folder);
        if (folder->subJobs().count() == 0) {
            folder->deleteFromDatabase(m_context.database);
            --position;
        }
    }
}

void ProfileClientConversion::copyFirstClientSettings()
{
    for (const auto& [identifier, profile] : m_profilesByIdentifier) {
        if (profile->clients().count() == 0)
            continue;
        const std::shared_ptr<Client> first = profile->clients().at(0);
        profile->setHourlyRate(first->hourlyRate());
        profile->setMileageRate(first->mileageRate());
        profile->setMileageUnit(first->mileageUnit());
        profile->setRoundMinutes(first->roundMinutes());
        profile->setShouldRoundHours(first->shouldRoundHours());
        profile->setTax1Used(first->tax1Used());
        profile->setTax2Used(first->tax2Used());
        profile->setTax2isCumulative(first->tax2isCumulative());
        profile->setTax1Name(first->tax1Name());
        profile->setTax2Name(first->tax2Name());
        profile->setTax1Rate(first->tax1Rate());
        profile->setTax2Rate(first->tax2Rate());
        profile->setDateFormatStyle(first->dateFormatStyle());
        profile->setInvoiceTimeDisplayFormat(first->invoiceTimeDisplayFormat());
    }
}

} // namespace tessary::import
