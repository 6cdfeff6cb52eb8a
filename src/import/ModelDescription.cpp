#include "import/ModelDescription.h"
#include <QStringList>

namespace tessary::import {

namespace {

using K = ValueKind;

AttributeDescription toOne(const QString& name, const QString& destination)
{
    return {name, K::Record, {destination}};
}

AttributeDescription toMany(const QString& name, const QString& member, const QString& inverse)
{
    return {name, K::Set, {member}, inverse};
}

EntityDescription rootEntity(const QString& name, std::vector<AttributeDescription> attributes)
{
    return {name, name, std::move(attributes)};
}

std::vector<EntityDescription> previousVersionEntities()
{
    return {
        rootEntity("UserProfile", {{"name", K::Text},
                                   {"address", K::Text},
                                   {"logoFilename", K::Text},
                                   {"default", K::Boolean},
                                   {"uniqueID", K::Text}}),
        rootEntity("ClientProfile", {{"name", K::Text},
                                     {"clientAddress", K::Text},
                                     {"hourlyRate", K::Decimal},
                                     {"logoData", K::Data},
                                     {"mileageRate", K::Decimal},
                                     {"mileageUnit", K::Integer},
                                     {"roundMinutes", K::Integer},
                                     {"shouldRoundHours", K::Boolean},
                                     {"tax1Used", K::Boolean},
                                     {"tax2Used", K::Boolean},
                                     {"taxIsCumulative", K::Boolean},
                                     {"taxName1", K::Text},
                                     {"taxName2", K::Text},
                                     {"taxValue1", K::Decimal},
                                     {"taxValue2", K::Decimal},
                                     {"displayOrder", K::Integer},
                                     toOne("userProfile", "UserProfile"),
                                     toOne("invoiceNumberFormatter", "InvoiceNumberFormatter"),
                                     toMany("containers", "Container", "client")}),
        rootEntity("InvoiceNumberFormatter", {{"nextInvoiceNumber", K::Text}, {"formatTokens", K::Data}}),
        rootEntity("Container", {{"title", K::Text},
                                 toOne("client", "ClientProfile"),
                                 toMany("jobs", "Job", "container"),
                                 toMany("folders", "JobFolder", "container"),
                                 toMany("invoices", "Invoice", "container"),
                                 toMany("invoiceFolders", "InvoiceFolder", "container")}),
        rootEntity("JobFolder", {{"name", K::Text},
                                 {"displayOrder", K::Integer},
                                 toOne("container", "Container"),
                                 toOne("parentFolder", "JobFolder"),
                                 toMany("jobs", "Job", "parentFolder"),
                                 toMany("folders", "JobFolder", "parentFolder")}),
        rootEntity("Job", {{"name", K::Text},
                           {"usesCustomRate", K::Boolean},
                           {"displayOrder", K::Integer},
                           toOne("container", "Container"),
                           toOne("parentFolder", "JobFolder"),
                           toMany("tasks", "Task", "job")}),
        rootEntity("Task", {{"descriptionText", K::Text},
                            {"costPerUnit", K::Decimal},
                            {"hourlyRate", K::Decimal},
                            {"included", K::Boolean},
                            {"locked", K::Boolean},
                            {"mileageDistance", K::Decimal},
                            {"mileageRate", K::Decimal},
                            {"note", K::Text},
                            {"quantity", K::Real},
                            {"taskType", K::Integer},
                            {"taxable", K::Boolean},
                            {"unitName", K::Text},
                            {"usesCustomRate", K::Boolean},
                            {"usesCustomMileageRate", K::Boolean},
                            {"displayOrder", K::Integer},
                            toOne("job", "Job"),
                            toMany("subTasks", "SubTask", "task")}),
        rootEntity("SubTask", {{"descriptionText", K::Text},
                               {"startDate", K::Date},
                               {"endDate", K::Date},
                               toOne("task", "Task")}),
        rootEntity("InvoiceFolder", {{"name", K::Text},
                                     {"displayOrder", K::Integer},
                                     toOne("container", "Container"),
                                     toOne("parentFolder", "InvoiceFolder"),
                                     toMany("invoices", "Invoice", "parentFolder"),
                                     toMany("invoiceFolders", "InvoiceFolder", "parentFolder")}),
        rootEntity("Invoice", {{"name", K::Text},
                               {"invoiceDate", K::Date},
                               {"dueDate", K::Date},
                               {"invoiceNumber", K::Text},
                               {"paidInFull", K::Boolean},
                               {"invoiceDictionary", K::Data},
                               {"displayOrder", K::Integer},
                               toOne("container", "Container"),
                               toOne("parentFolder", "InvoiceFolder")}),
        // Colours are keyed archives of a colour; fonts non-keyed archives of a font.
        rootEntity("InvoiceLayout", {{"name", K::Text},
                                     {"backgroundColor", K::Data},
                                     {"backgroundImageFilename", K::Text},
                                     {"backgroundImagePositioning", K::Integer},
                                     {"columnTranslationCost", K::Text},
                                     {"columnTranslationDescription", K::Text},
                                     {"columnTranslationEndDate", K::Text},
                                     {"columnTranslationHours", K::Text},
                                     {"columnTranslationSingleDate", K::Text},
                                     {"columnTranslationStartDate", K::Text},
                                     {"columnTranslationTax", K::Text},
                                     {"extensiblePropertiesData", K::Data},
                                     {"horizontalLineColor", K::Data},
                                     {"paperSizeAsString", K::Text},
                                     {"showCostColumn", K::Boolean},
                                     {"showEndDate", K::Boolean},
                                     {"showHorizontalLines", K::Boolean},
                                     {"showHoursColumn", K::Boolean},
                                     {"showNotes", K::Boolean},
                                     {"showSectionHeadings", K::Boolean},
                                     {"showStartDate", K::Boolean},
                                     {"showTax", K::Boolean},
                                     {"showZeroCostTasks", K::Boolean},
                                     {"taskBreakdownMethod", K::Integer},
                                     {"tasksRectAsString", K::Text},
                                     {"tasksRect2AsString", K::Text},
                                     toMany("layoutItems", "InvoiceLayoutItem", "layout")}),
        rootEntity("InvoiceLayoutItem", {{"color", K::Data},
                                         {"drawOnFirstPageOnly", K::Boolean},
                                         {"fontData", K::Data},
                                         {"imageFilename", K::Text},
                                         {"itemRectAsString", K::Text},
                                         {"radius", K::Real},
                                         {"shape", K::Integer},
                                         {"text", K::Text},
                                         {"textAlignment", K::Integer},
                                         {"type", K::Integer},
                                         toOne("layout", "InvoiceLayout")}),
    };
}

} // namespace

const AttributeDescription* EntityDescription::attribute(const QString& attributeName) const
{
    for (const AttributeDescription& candidate : attributes)
        if (candidate.name == attributeName)
            return &candidate;
    return nullptr;
}

ModelDescription::ModelDescription(std::vector<EntityDescription> entities) : m_entities(std::move(entities)) {}

const ModelDescription& ModelDescription::previousVersion()
{
    static const ModelDescription description(previousVersionEntities());
    return description;
}

const EntityDescription* ModelDescription::entity(const QString& name) const
{
    for (const EntityDescription& candidate : m_entities)
        if (candidate.name == name)
            return &candidate;
    return nullptr;
}

QString ModelDescription::sqlName(const QString& name)
{
    return QStringLiteral("Z") + name.toUpper();
}

} // namespace tessary::import
