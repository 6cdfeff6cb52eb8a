#include "import/LayoutConversion.h"
#include "import/GeometryText.h"
#include "import/KeyedArchive.h"
#include "import/LayoutItemConversion.h"
#include "import/PreviousImagePath.h"
#include "import/PreviousRecord.h"
#include "import/PreviousStore.h"
#include "import/RecordOrder.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include "platform/ColorString.h"
#include <cmath>

namespace tessary::import {

namespace {

const QString layoutEntity = QStringLiteral("InvoiceLayout");

int64_t positioningCode(int64_t previous)
{
    switch (previous) {
    case 0:
        return static_cast<int64_t>(BackgroundImagePositioning::naturalSize);
    case 2:
        return static_cast<int64_t>(BackgroundImagePositioning::reduceToFit);
    case 3:
        return static_cast<int64_t>(BackgroundImagePositioning::stretch);
    default:
        return static_cast<int64_t>(BackgroundImagePositioning::scaleToFit);
    }
}

int64_t wholePoints(double value) { return static_cast<int64_t>(std::round(value)); }

} // namespace

std::optional<ColorString> archivedColor(const QByteArray& archive)
{
    const ArchivedValue value = KeyedArchive::decodeRoot(archive);
    const ArchivedColor* color = value.get<ArchivedColor>();
    return color ? ColorString::parse(color->colorString) : std::nullopt;
}

int LayoutConversion::run(Account& account)
{
    const Records layouts = orderedByText(m_context.store.records(layoutEntity), QStringLiteral("name"),
                                          QString::fromLatin1(fallbackName));
    int count = 0;
    for (const PreviousRecord* record : layouts)
        importLayout(*record, account, count++);
    return count;
}

std::shared_ptr<InvoiceTemplate> LayoutConversion::importLayout(const PreviousRecord& record, Account& account, int index)
{
    const std::shared_ptr<InvoiceTemplate> made = InvoiceTemplate::createUserTemplate(account, index, m_context.database);
    writeSettings(record, *made);
    applyLineItemsRule(record, *made);
    importItems(record, *made);
    moveShapesAhead(*made);
    return made;
}

void LayoutConversion::writeSettings(const PreviousRecord& record, InvoiceTemplate& made)
{
    const auto text = [&record](const char* key) { return record.text(QString::fromLatin1(key)); };
    const auto boolean = [&record](const char* key) { return record.boolean(QString::fromLatin1(key)); };
    made.setName(text("name").value_or(QString::fromLatin1(fallbackName)));
    // A colour that is there but has no stored form leaves the new template's colour. The stored
    // form is kept as the archive gives it: a QColor would round it to 16 bits.
    const auto color = [&record](const char* key, ColorString missing) -> std::optional<QString> {
        const std::optional<QByteArray> archive = record.data(QString::fromLatin1(key));
        const std::optional<ColorString> found = archive ? archivedColor(*archive) : missing;
        return found ? std::optional<QString>(found->toString()) : std::nullopt;
    };
    if (const std::optional<QString> background = color("backgroundColor", ColorString(1, 1, 1, 1)))
        made.setBackgroundColorData(*background);
    const QString picture = previousImagePath(m_context.folder, text("backgroundImageFilename").value_or(QString()));
    if (!picture.isEmpty() && made.backgroundImage())
        made.backgroundImage()->setImageFromFile(picture, true);
    made.setBackgroundImagePositioningCode(
        positioningCode(record.integer(QStringLiteral("backgroundImagePositioning")).value_or(0)));
    made.setColumnTranslationCost(text("columnTranslationCost").value_or(QString()));
    made.setColumnTranslationDescription(text("columnTranslationDescription").value_or(QString()));
    made.setColumnTranslationEndDate(text("columnTranslationEndDate").value_or(QString()));
    made.setColumnTranslationHours(text("columnTranslationHours").value_or(QString()));
    made.setColumnTranslationSingleDate(text("columnTranslationSingleDate").value_or(QString()));
    made.setColumnTranslationStartDate(text("columnTranslationStartDate").value_or(QString()));
    made.setColumnTranslationTax(text("columnTranslationTax").value_or(QString()));
    writeExtensibleProperties(record, made);
    if (const std::optional<QString> lines = color("horizontalLineColor", ColorString(0, 0, 0, 1)))
        made.setHorizontalLineColorData(*lines);
    writePaperSize(record, made);
    const std::pair<const char*, void (InvoiceTemplate::*)(bool)> switches[] = {
        {"showCostColumn", &InvoiceTemplate::setShowCostColumn},
        {"showEndDate", &InvoiceTemplate::setShowEndDate},
        {"showHorizontalLines", &InvoiceTemplate::setShowHorizontalLines},
        {"showHoursColumn", &InvoiceTemplate::setShowHoursColumn},
        {"showNotes", &InvoiceTemplate::setShowNotes},
        {"showSectionHeadings", &InvoiceTemplate::setShowSectionHeadings},
        {"showStartDate", &InvoiceTemplate::setShowStartDate},
        {"showTax", &InvoiceTemplate::setShowTax},
        {"showZeroCostTasks", &InvoiceTemplate::setShowZeroCostTasks},
    };
    for (const auto& [key, setter] : switches)
        if (const std::optional<bool> on = boolean(key))
            (made.*setter)(*on);
    if (const std::optional<int64_t> method = record.integer(QStringLiteral("taskBreakdownMethod")))
        made.setTaskBreakdownMethodCode(*method == 1 || *method == 2 ? *method : 0);
}

void LayoutConversion::writeExtensibleProperties(const PreviousRecord& record, InvoiceTemplate& made)
{
    const std::optional<QByteArray> data = record.data(QStringLiteral("extensiblePropertiesData"));
    if (!data)
        return;
    const ArchivedValue properties = KeyedArchive::decodeRoot(*data);
    const auto text = [&properties](const char* key) -> const QString* {
        const ArchivedValue* value = properties.valueForKey(QString::fromLatin1(key));
        return value ? value->get<QString>() : nullptr;
    };
    if (const QString* total = text("columnTranslationTotal"))
        made.setTranslationTotal(*total);
    if (const QString* beforeTax = text("columnTranslationTotalBeforeTax"))
        made.setTranslationTotalBeforeTax(*beforeTax);
    if (const ArchivedValue* hoursTotal = properties.valueForKey(QStringLiteral("showHoursTotal")))
        if (const bool* on = hoursTotal->get<bool>())
            made.setShowHoursTotal(*on);
}

void LayoutConversion::writePaperSize(const PreviousRecord& record, InvoiceTemplate& made)
{
    const std::optional<QString> text = record.text(QStringLiteral("paperSizeAsString"));
    const std::optional<QSizeF> size = text ? GeometryText::size(*text) : std::nullopt;
    // A page without an area would draw nothing and divide by nought when scaled.
    if (!size || !(size->width() > 0) || !(size->height() > 0))
        return;
    const bool inches = m_context.paperSizeIsMeasuredInInches && m_context.paperSizeIsMeasuredInInches().value_or(false);
    const double factor = inches ? 2.54 : 1.0;
    made.setPaperSizeWidth(static_cast<float>(size->width() * factor));
    made.setPaperSizeHeight(static_cast<float>(size->height() * factor));
    made.setPaperSizeUnitCode(inches ? 1 : 0);
}

void LayoutConversion::applyLineItemsRule(const PreviousRecord& record, InvoiceTemplate& made)
{
    const std::shared_ptr<InvoiceTemplateElement> lineItems = made.jobItemsElement();
    const std::optional<QString> firstText = record.text(QStringLiteral("tasksRectAsString"));
    const std::optional<QRectF> first = firstText ? GeometryText::rect(*firstText) : std::nullopt;
    if (!lineItems || !first)
        return;
    lineItems->setFrame(*first);
    const std::optional<QString> followingText = record.text(QStringLiteral("tasksRect2AsString"));
    const std::optional<QRectF> following = followingText ? GeometryText::rect(*followingText) : std::nullopt;
    if (!following || !(first->normalized().top() > following->normalized().top()))
        return;
    // The box reaches up to where the following pages start it; the first page keeps that as header.
    const int64_t header = wholePoints(first->normalized().top() - following->normalized().top());
    lineItems->setHeaderHeight(header);
    lineItems->setY(lineItems->y() - header);
    lineItems->setH(lineItems->h() + header);
}

void LayoutConversion::importItems(const PreviousRecord& record, InvoiceTemplate& made)
{
    const std::optional<Records> items = record.set(QStringLiteral("layoutItems"));
    if (!items)
        return;
    for (const PreviousRecord* item : *items)
        if (item->entityName() == QLatin1String(LayoutItemConversion::entityName))
            m_items.importLayoutItem(*item, made);
}

void LayoutConversion::moveShapesAhead(InvoiceTemplate& made)
{
    db::List<InvoiceTemplateElement> elements = made.elements();
    int nextShape = 0;
    for (int index = 0; index < static_cast<int>(elements.count()); ++index) {
        if (elements.at(index)->type() != InvoiceElementType::shape)
            continue;
        if (index != nextShape)
            elements.move(index, nextShape);
        ++nextShape;
    }
}

} // namespace tessary::import
