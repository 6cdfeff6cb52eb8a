#include "model/InterfaceState.h"
#include "model/BaseObject.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"

namespace tessary {

namespace Keys = UserDefaultsKeys;

namespace {

UserDefaults& defaults()
{
    return UserDefaults::standard();
}

// A deleted object has no state: its getters give the defaults and its setters write nothing.
bool hasState(const BaseObject& object)
{
    return !object.isInvalidated();
}

QString keyOf(const BaseObject& object, QLatin1StringView suffix)
{
    return object.id() + suffix;
}

QString keyOf(const BaseObject& object, QLatin1StringView suffix, kSelectedJobGroup group)
{
    return object.id() + suffix
           + (group == kSelectedJobGroup::archived ? Keys::archivedGroupSuffix : Keys::activeGroupSuffix);
}

QStringList readArray(const BaseObject& object, const QString& key)
{
    return hasState(object) ? defaults().stringArrayForKey(key) : QStringList();
}

void writeArray(const BaseObject& object, const QString& key, const QStringList& value)
{
    if (hasState(object))
        defaults().setStringArray(key, value);
}

std::optional<QString> readString(const BaseObject& object, const QString& key)
{
    return hasState(object) ? defaults().stringForKey(key) : std::nullopt;
}

void writeString(const BaseObject& object, const QString& key, const QString& value)
{
    if (hasState(object))
        defaults().setString(key, value);
}

// The create-invoice sheet's integers: only 1 and 2 are kept, everything else reads 0.
int64_t readChoice(const BaseObject& object, const QString& key)
{
    if (!hasState(object))
        return 0;
    const int64_t value = defaults().integerForKey(key);
    return value == 1 || value == 2 ? value : 0;
}

void writeChoice(const BaseObject& object, const QString& key, std::optional<int64_t> value)
{
    if (!hasState(object))
        return;
    if (value)
        defaults().setInteger(key, *value);
    else
        defaults().removeObjectForKey(key);
}

} // namespace

QString textOf(kSelectedJobGroup group)
{
    return group == kSelectedJobGroup::archived ? QStringLiteral("archived") : QStringLiteral("active");
}

std::optional<kSelectedJobGroup> selectedJobGroupFromCode(int64_t code)
{
    switch (code) {
    case 0:
        return kSelectedJobGroup::active;
    case 1:
        return kSelectedJobGroup::archived;
    default:
        return std::nullopt;
    }
}

QStringList InterfaceState::collapsedSections(const BaseObject& object)
{
    return readArray(object, keyOf(object, Keys::collapsedSectionsSuffix));
}

void InterfaceState::setCollapsedSections(const BaseObject& object, const QStringList& ids)
{
    writeArray(object, keyOf(object, Keys::collapsedSectionsSuffix), ids);
}

QStringList InterfaceState::expandedState(const BaseObject& object)
{
    return readArray(object, keyOf(object, Keys::expandedStateSuffix));
}

void InterfaceState::setExpandedState(const BaseObject& object, const QStringList& ids)
{
    writeArray(object, keyOf(object, Keys::expandedStateSuffix), ids);
}

std::optional<QString> InterfaceState::selectedJobListID(const BaseObject& object)
{
    return readString(object, keyOf(object, Keys::selectedJobListIDSuffix));
}

void InterfaceState::setSelectedJobListID(const BaseObject& object, const QString& id)
{
    writeString(object, keyOf(object, Keys::selectedJobListIDSuffix), id);
}

kSelectedJobGroup InterfaceState::clientListGroup(const BaseObject& object)
{
    if (!hasState(object))
        return kSelectedJobGroup::active;
    return defaults().integerForKey(keyOf(object, Keys::clientListSuffix)) == 1 ? kSelectedJobGroup::archived
                                                                               : kSelectedJobGroup::active;
}

void InterfaceState::setClientListGroup(const BaseObject& object, kSelectedJobGroup group)
{
    if (hasState(object))
        defaults().setInteger(keyOf(object, Keys::clientListSuffix), static_cast<int64_t>(group));
}

QStringList InterfaceState::expandedIDs(const BaseObject& object)
{
    return expandedIDs(object, clientListGroup(object));
}

QStringList InterfaceState::expandedIDs(const BaseObject& object, kSelectedJobGroup group)
{
    return readArray(object, keyOf(object, Keys::expandedIDsSuffix, group));
}

void InterfaceState::setExpandedIDs(const BaseObject& object, const QStringList& ids)
{
    setExpandedIDs(object, ids, clientListGroup(object));
}

void InterfaceState::setExpandedIDs(const BaseObject& object, const QStringList& ids, kSelectedJobGroup group)
{
    writeArray(object, keyOf(object, Keys::expandedIDsSuffix, group), ids);
}

void InterfaceState::addExpandedID(const BaseObject& object, const QString& id, kSelectedJobGroup group)
{
    QStringList ids = expandedIDs(object, group);
    if (ids.contains(id))
        return;
    ids.append(id);
    setExpandedIDs(object, ids, group);
}

void InterfaceState::addExpandedID(const BaseObject& object, const QString& id)
{
    const kSelectedJobGroup group = clientListGroup(object);
    QStringList ids = expandedIDs(object, group);
    ids.append(id);
    setExpandedIDs(object, ids, group);
}

void InterfaceState::removeExpandedID(const BaseObject& object, const QString& id, kSelectedJobGroup group)
{
    QStringList ids = expandedIDs(object, group);
    ids.removeAll(id);
    setExpandedIDs(object, ids, group);
}

std::optional<QString> InterfaceState::selectedClientListID(const BaseObject& object)
{
    return readString(object, keyOf(object, Keys::selectedClientListIDSuffix));
}

void InterfaceState::setSelectedClientListID(const BaseObject& object, const QString& id)
{
    writeString(object, keyOf(object, Keys::selectedClientListIDSuffix), id);
}

std::optional<QString> InterfaceState::selectedJobID(const BaseObject& object, kSelectedJobGroup group)
{
    return readString(object, keyOf(object, Keys::selectedJobSuffix, group));
}

void InterfaceState::setSelectedJobID(const BaseObject& object, const QString& id, kSelectedJobGroup group)
{
    writeString(object, keyOf(object, Keys::selectedJobSuffix, group), id);
}

void InterfaceState::removeSelectedJobID(const BaseObject& object, kSelectedJobGroup group)
{
    if (hasState(object))
        defaults().removeObjectForKey(keyOf(object, Keys::selectedJobSuffix, group));
}

std::optional<QString> InterfaceState::selectedProfileID(const BaseObject& object)
{
    return readString(object, keyOf(object, Keys::selectedProfileSuffix));
}

void InterfaceState::setSelectedProfileID(const BaseObject& object, const QString& id)
{
    writeString(object, keyOf(object, Keys::selectedProfileSuffix), id);
}

int64_t InterfaceState::invoicedJobItemsBehavior(const BaseObject& object)
{
    return readChoice(object, keyOf(object, Keys::invoicedJobItemsBehaviorSuffix));
}

void InterfaceState::setInvoicedJobItemsBehavior(const BaseObject& object, std::optional<int64_t> behavior)
{
    writeChoice(object, keyOf(object, Keys::invoicedJobItemsBehaviorSuffix), behavior);
}

InvoiceCreationInclusionRule InterfaceState::invoiceCreationInclusionRule(const BaseObject& object)
{
    return static_cast<InvoiceCreationInclusionRule>(
        readChoice(object, keyOf(object, Keys::invoiceCreationInclusionRuleSuffix)));
}

void InterfaceState::setInvoiceCreationInclusionRule(const BaseObject& object,
                                                     std::optional<InvoiceCreationInclusionRule> rule)
{
    std::optional<int64_t> code;
    if (rule)
        code = static_cast<int64_t>(*rule);
    writeChoice(object, keyOf(object, Keys::invoiceCreationInclusionRuleSuffix), code);
}

int64_t InterfaceState::invoiceCreationScope(const BaseObject& object)
{
    return readChoice(object, keyOf(object, Keys::invoiceCreationScopeSuffix));
}

void InterfaceState::setInvoiceCreationScope(const BaseObject& object, std::optional<int64_t> scope)
{
    writeChoice(object, keyOf(object, Keys::invoiceCreationScopeSuffix), scope);
}

void InterfaceState::storeAsSelectedInvoiceJob(const BaseObject& object)
{
    if (hasState(object))
        defaults().setString(Keys::selectedInvoiceJobID, object.id());
}

void InterfaceState::setTemplateEditorSection(const QString& name, bool collapsed)
{
    QStringList sections = defaults().stringArrayForKey(Keys::collapsedTemplateEditorSections);
    if (collapsed) {
        if (!sections.contains(name))
            sections.append(name);
    } else {
        sections.removeOne(name);
    }
    defaults().setStringArray(Keys::collapsedTemplateEditorSections, sections);
}

} // namespace tessary
