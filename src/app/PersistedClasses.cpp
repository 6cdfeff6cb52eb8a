#include "app/PersistedClasses.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "model/Payment.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include "model/StoredPDF.h"
#include "model/User.h"

namespace tessary {

std::vector<db::SchemaGetter> persistedClasses()
{
    for (db::SchemaGetter getter :
         {&Account::schema, &Client::schema, &Invoice::schema, &InvoiceNumberFormatter::schema, &InvoiceTemplate::schema,
          &InvoiceTemplateElement::schema, &Job::schema, &JobItem::schema, &JobItemSection::schema, &JobTimingItem::schema,
          &Payment::schema, &Profile::schema, &StoredImage::schema, &StoredPDF::schema, &User::schema})
        ModelSchema::registerClass(getter);
    return ModelSchema::classes();
}

} // namespace tessary
