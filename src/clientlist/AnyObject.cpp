#include "clientlist/AnyObject.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"

namespace tessary {

namespace {
template <class T> bool isA(const db::Object& object) { return &object.objectSchema() == &T::schema(); }

template <class T> db::ObjectPtr unlessTrashedObject(const db::ObjectPtr& object)
{
    return std::static_pointer_cast<T>(object)->isTrashed() ? nullptr : object;
}
} // namespace

db::ObjectPtr anyObjectWithID(const QString& id)
{
    if (id.isEmpty())
        return nullptr;
    db::ObjectPtr found = db::Database::defaultDatabase().anyObject(id);
    if (!found || found->isInvalidated())
        return nullptr;
    // The account's own lookup also fills in missing default templates.
    if (isA<Account>(*found))
        return Account::objectWithID(id);
    if (isA<Profile>(*found))
        return unlessTrashedObject<Profile>(found);
    if (isA<Client>(*found))
        return unlessTrashedObject<Client>(found);
    if (isA<Job>(*found))
        return unlessTrashedObject<Job>(found);
    if (isA<JobItemSection>(*found))
        return unlessTrashedObject<JobItemSection>(found);
    if (isA<JobItem>(*found))
        return unlessTrashedObject<JobItem>(found);
    if (isA<JobTimingItem>(*found))
        return unlessTrashedObject<JobTimingItem>(found);
    if (isA<Invoice>(*found) || isA<InvoiceTemplate>(*found))
        return found;
    return nullptr;
}

} // namespace tessary
