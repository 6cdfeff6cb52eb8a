/*
 * Turns a template into nested property lists and reads them back. One table of settings drives
 * both directions, so a setting added there is exported and imported without a change here. The
 * job-items element travels under its own key because import updates it in place, whereas the
 * other elements are replaced.
 */
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/InvoiceTemplateSettings.h"

// The dictionary of a template file, written from and applied to a template.
namespace tessary {

PropertyList::Dictionary InvoiceTemplate::templateDictionary() const
{
    PropertyList::Dictionary dictionary;
    for (const auto& setting : InvoiceTemplateSettings::all())
        dictionary.emplace(QString::fromLatin1(setting.key), InvoiceTemplateSettings::value(*this, setting));
    const auto jobItems = jobItemsElement();
    if (jobItems)
        dictionary.emplace(QStringLiteral("jobItemsElement"), jobItems->dictionaryRepresentation());
    PropertyList::Array records;
    for (const auto& element : elements()) {
        // Already written under its own key; listed here too, it would come back as a second
        // element on import.
        if (jobItems && element->id() == jobItems->id())
            continue;
        records.push_back(element->dictionaryRepresentation());
    }
    dictionary.emplace(QStringLiteral("elements"), std::move(records));
    return dictionary;
}

void InvoiceTemplate::applyTemplateDictionary(const PropertyList::Dictionary& dictionary, db::Database& database)
{
    // Null means the key is absent, which leaves the setting untouched.
    const auto entry = [&](const char* key) -> const PropertyList* {
        const auto found = dictionary.find(QString::fromLatin1(key));
        return found == dictionary.end() ? nullptr : &found->second;
    };

    // Goes through setName so that the lower-case name follows.
    if (const PropertyList* name = entry("name"); name && name->string())
        setName(*name->string());
    for (const auto& setting : InvoiceTemplateSettings::all()) {
        if (setting.field == F::version)
            continue;
        if (const PropertyList* value = entry(setting.key))
            InvoiceTemplateSettings::apply(*this, setting, *value);
    }

    const auto jobItems = jobItemsElement();
    if (const PropertyList* record = entry("jobItemsElement"); record && record->dictionary() && jobItems)
        jobItems->apply(*record->dictionary());

    // Walks a copy, so that removing elements from the list cannot disturb the loop.
    for (const auto& element : elements().toVector()) {
        if (jobItems && element->id() == jobItems->id())
            continue;
        deleteElement(*element, database);
    }

    const PropertyList* records = entry("elements");
    if (!records || !records->array())
        return;
    // Checks all records before creating the first, so one malformed record means that none is
    // added.
    for (const PropertyList& record : *records->array())
        if (!record.dictionary())
            return;
    for (const PropertyList& record : *records->array())
        InvoiceTemplateElement::create(*this, database)->apply(*record.dictionary());
}

} // namespace tessary
