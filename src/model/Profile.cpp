/*
 * Stores a billing party and runs its life cycle: creation with its helper records, moving to and
 * from the trash, and deletion with what it owns. A profile and its account are tied in two ways,
 * by the account link here and by the account's list of profiles; createDefault sets both, and the
 * trash methods follow the link to find the list. The getters for single links go through
 * aliveOrNone and can return null, so the code here tests their results before use.
 */
#include "model/Profile.h"
#include "model/Account.h"
#include "model/Client.h"
#include "platform/FullUserName.h"
#include "model/InterfaceState.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/InvoiceTemplate.h"
#include "model/ModelSchema.h"
#include "model/StoredImage.h"

namespace tessary {

const db::ClassSchema& Profile::schema()
{
    using db::FieldType;
    // The entries stand in the order of F, after the inherited ones, because the accessors address
    // fields by those indexes. Two defaults work together: value 1 and unit code 2, which
    // invoiceDueDateUnit reads as months, give a due period of one month.
    static const db::ClassSchema& schema = *new db::ClassSchema(
        "Profile",
        DateFormatObject::fields()
            + std::vector<db::FieldSpec>{{"name", FieldType::String},
                                         {"lowercaseName", FieldType::String},
                                         {"account", FieldType::Link, &Account::schema},
                                         {"clients", FieldType::List, &Client::schema},
                                         {"archivedClients", FieldType::List, &Client::schema},
                                         {"profileImage", FieldType::Link, &StoredImage::schema},
                                         {"logoImage", FieldType::Link, &StoredImage::schema},
                                         {"address", FieldType::String},
                                         {"defaultInvoiceTemplate", FieldType::Link, &InvoiceTemplate::schema},
                                         {"invoiceNumberFormat", FieldType::Link, &InvoiceNumberFormatter::schema},
                                         {"nextInvoiceNumber", FieldType::String, nullptr, QStringLiteral("0001")},
                                         {"invoiceDueDateValue", FieldType::Int, nullptr, 1},
                                         {"invoiceDueDateUnit_data", FieldType::Int, nullptr, 2},
                                         {"trashedDate", FieldType::OptionalDate},
                                         {"trashedIndex", FieldType::Int}},
        F::count, [] { return db::makeLoaded<Profile>(); });
    return schema;
}

namespace {
const bool registered = ModelSchema::registerClass(&Profile::schema);

// Drops the picture file first, so that no file outlives its record.
void deleteImage(const std::shared_ptr<StoredImage>& image, db::Database& database)
{
    // The image getters may have found no live record, in which case there is neither a file nor a
    // record to remove.
    if (!image)
        return;
    image->removeImageFile();
    database.remove(image);
}
} // namespace

std::shared_ptr<Profile> Profile::objectWithID(const QString& id)
{
    return unlessTrashed(lookup<Profile>(id));
}

std::shared_ptr<Profile> Profile::createDefault(Account& account, bool withFirstClient, db::Database& database)
{
    const QString name = fullUserName();
    // Taken before the new profile exists, so it is the index just past the present ones: with
    // three profiles it is 3, and the insert below makes the new one the fourth.
    const int position = account.profiles().count();
    auto profile = std::make_shared<Profile>();
    InvoiceNumberFormatter::makeDefault(profile, database);
    if (withFirstClient)
        Client::create(profile, database, 0, true);
    profile->setProfileImage(std::make_shared<StoredImage>());
    profile->setLogoImage(std::make_shared<StoredImage>());
    // The format's link to the profile has usually added it already.
    database.add(profile);
    profile->setName(name);
    // The account arrives as a reference but the link needs a shared pointer; self() supplies it
    // under a base type, and the cast is valid because the object is an Account.
    profile->setAccount(std::static_pointer_cast<Account>(account.self()));
    // Comes last, so that the profile enters the account's list already named, linked and
    // equipped.
    account.profiles().insert(position, profile);
    return profile;
}

void Profile::setName(const QString& name)
{
    setString(F::name, name);
    setString(F::lowercaseName, name.toLower());
}

std::shared_ptr<Account> Profile::account() const
{
    return aliveOrNone(link<Account>(F::account));
}

void Profile::setAccount(const std::shared_ptr<Account>& account)
{
    setLink(F::account, account);
}

std::shared_ptr<StoredImage> Profile::profileImage() const
{
    return aliveOrNone(link<StoredImage>(F::profileImage));
}

void Profile::setProfileImage(const std::shared_ptr<StoredImage>& image)
{
    setLink(F::profileImage, image);
}

std::shared_ptr<StoredImage> Profile::logoImage() const
{
    return aliveOrNone(link<StoredImage>(F::logoImage));
}

void Profile::setLogoImage(const std::shared_ptr<StoredImage>& image)
{
    setLink(F::logoImage, image);
}

std::shared_ptr<InvoiceNumberFormatter> Profile::invoiceNumberFormat() const
{
    return aliveOrNone(link<InvoiceNumberFormatter>(F::invoiceNumberFormat));
}

void Profile::setInvoiceNumberFormat(const std::shared_ptr<InvoiceNumberFormatter>& format)
{
    setLink(F::invoiceNumberFormat, format);
}

InvoiceDueDateUnit Profile::invoiceDueDateUnit() const
{
    // A stored 7 or -1 also reads as months, so a caller gets a unit for whatever code is stored.
    // The raw code accessors are the way to carry such a code over unchanged.
    switch (getInt(F::invoiceDueDateUnit_data)) {
    case 0:
        return InvoiceDueDateUnit::days;
    case 1:
        return InvoiceDueDateUnit::weeks;
    default:
        return InvoiceDueDateUnit::months;
    }
}

void Profile::setInvoiceDueDateUnit(InvoiceDueDateUnit unit)
{
    setInt(F::invoiceDueDateUnit_data, static_cast<int64_t>(unit));
}

bool Profile::isShowingArchive() const
{
    return InterfaceState::clientListGroup(*this) == kSelectedJobGroup::archived;
}

db::List<Client> Profile::currentClients() const
{
    // Chosen at the moment of the call, so the result can differ between two calls if the sidebar
    // selection changes. Code that needs a particular list should ask for it directly.
    return isShowingArchive() ? archivedClients() : clients();
}

void Profile::moveToTrash()
{
    // Without a live account there is no list to leave, so setting the date is all that marks the
    // profile as trashed.
    if (auto owner = account())
        leaveList(owner->profiles(), *this);
    else
        setTrashedDate(Clock::now());
}

bool Profile::restoreFromTrash()
{
    auto owner = account();
    // With no live account there is no list to return to; nothing is changed and the caller learns
    // of it through false.
    if (!owner)
        return false;
    returnToList(owner->profiles(), std::static_pointer_cast<Profile>(self()));
    return true;
}

void Profile::deleteFromDatabase(db::Database& database)
{
    // Walks the result of toVector() rather than the list itself, because deleting clients may
    // change the list during the loop. The isAlive test passes over entries that are already gone,
    // for instance a client that stands in both lists.
    for (const auto& client : clients().toVector())
        if (isAlive(client))
            client->deleteFromDatabase(database);
    for (const auto& client : archivedClients().toVector())
        if (isAlive(client))
            client->deleteFromDatabase(database);
    if (auto format = invoiceNumberFormat())
        database.remove(format);
    deleteImage(profileImage(), database);
    deleteImage(logoImage(), database);
    // The profile goes last because the steps above still read its lists and links.
    database.remove(*this);
}

} // namespace tessary
