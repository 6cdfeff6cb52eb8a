#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace tessary {

class BaseObject;

// The sidebar group of a profile; stored as its code.
enum class kSelectedJobGroup : int64_t { active = 0, archived = 1 };
// Which items a date range admits into an invoice; stored as its code.
enum class InvoiceCreationInclusionRule : int64_t {
    partialTimingItems = 0,
    jobItemsTouchingRange = 1,
    jobItemsEntirelyWithinRange = 2
};

// "active" or "archived".
QString textOf(kSelectedJobGroup group);
// None for a code other than 0 or 1.
std::optional<kSelectedJobGroup> selectedJobGroupFromCode(int64_t code);

// Interface state of one persisted object in the user defaults, under its id and a suffix.
// Getters of a deleted object give the defaults and setters write nothing; missing or foreign
// values read as the defaults too.
class InterfaceState {
public:
    // Jobs: the collapsed sections of the job-items outline.
    static QStringList collapsedSections(const BaseObject& object);
    static void setCollapsedSections(const BaseObject& object, const QStringList& ids);
    // Sections: the expanded job items.
    static QStringList expandedState(const BaseObject& object);
    static void setExpandedState(const BaseObject& object, const QStringList& ids);
    // Jobs: the outline row last selected.
    static std::optional<QString> selectedJobListID(const BaseObject& object);
    static void setSelectedJobListID(const BaseObject& object, const QString& id);

    // Profiles: the sidebar group shown; only a stored 1 means archived.
    static kSelectedJobGroup clientListGroup(const BaseObject& object);
    static void setClientListGroup(const BaseObject& object, kSelectedJobGroup group);
    // Profiles: the clients and folders expanded in the sidebar, one list per group; without a
    // group, the list of the current group.
    static QStringList expandedIDs(const BaseObject& object);
    static QStringList expandedIDs(const BaseObject& object, kSelectedJobGroup group);
    static void setExpandedIDs(const BaseObject& object, const QStringList& ids);
    static void setExpandedIDs(const BaseObject& object, const QStringList& ids, kSelectedJobGroup group);
    // Appends the id unless the group's list holds it already.
    static void addExpandedID(const BaseObject& object, const QString& id, kSelectedJobGroup group);
    // Appends the id to the current group's list, even when it is there already.
    static void addExpandedID(const BaseObject& object, const QString& id);
    // Removes every entry equal to the id and stores the list, changed or not.
    static void removeExpandedID(const BaseObject& object, const QString& id, kSelectedJobGroup group);
    // Profiles: the client last selected in the sidebar.
    static std::optional<QString> selectedClientListID(const BaseObject& object);
    static void setSelectedClientListID(const BaseObject& object, const QString& id);

    // Clients: the job last selected, one per group.
    static std::optional<QString> selectedJobID(const BaseObject& object, kSelectedJobGroup group);
    static void setSelectedJobID(const BaseObject& object, const QString& id, kSelectedJobGroup group);
    static void removeSelectedJobID(const BaseObject& object, kSelectedJobGroup group);

    // Accounts: the current profile.
    static std::optional<QString> selectedProfileID(const BaseObject& object);
    static void setSelectedProfileID(const BaseObject& object, const QString& id);

    // Clients: the create-invoice sheet's choices; 1 and 2 read as such, anything else as 0.
    // Setting none removes the key.
    static int64_t invoicedJobItemsBehavior(const BaseObject& object);
    static void setInvoicedJobItemsBehavior(const BaseObject& object, std::optional<int64_t> behavior);
    static InvoiceCreationInclusionRule invoiceCreationInclusionRule(const BaseObject& object);
    static void setInvoiceCreationInclusionRule(const BaseObject& object, std::optional<InvoiceCreationInclusionRule> rule);
    static int64_t invoiceCreationScope(const BaseObject& object);
    static void setInvoiceCreationScope(const BaseObject& object, std::optional<int64_t> scope);

    // Stores the object's id under "selectedInvoiceJobID".
    static void storeAsSelectedInvoiceJob(const BaseObject& object);
    // Lists or unlists a section of the template editor's sidebar as collapsed.
    static void setTemplateEditorSection(const QString& name, bool collapsed);
};

} // namespace tessary
