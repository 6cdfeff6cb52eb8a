/*
 * Creates, copies, edits and deletes invoice templates together with the elements and pictures
 * that belong to them. A template reaches its elements through a list and the job items element
 * through an extra link as well, so copying and deleting have to deal with both. Pictures consist
 * of a record and a file, and are duplicated rather than shared between templates. Links are read
 * through aliveOrNone, so a removed object counts as absent, and several methods rely on that.
 */
#include "model/InvoiceTemplate.h"
#include "model/Account.h"
#include "model/InvoiceTemplateElement.h"
#include "model/InvoiceTemplateSettings.h"
#include "model/ModelSchema.h"
#include "model/StoredImage.h"
#include "platform/ColorString.h"

namespace tessary {

namespace {
const QString whiteColor = QStringLiteral("1 1 1 1\n");

// Overlap of the insides: rectangles that only touch do not overlap.
bool overlaps(const QRectF& a, const QRectF& b)
{
    // The comparisons are strict: a rectangle ending at x 10 and another starting at x 10 do not
    // overlap.
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

void storeColor(InvoiceTemplate& owner, int field, const QColor& color)
{
    // A colour that has no text form leaves the stored one unchanged.
    if (const auto text = ColorString::fromColor(color))
        owner.setString(field, text->toString());
}
} // namespace

const db::ClassSchema& InvoiceTemplate::schema()
{
    using db::FieldType;
    // The third value of a row names the linked class and the fourth gives the default for a new
    // object, such as paper of 8.5 by 11 or the English column headings. Like the other schema
    // objects it is created once and not destroyed.
    static const db::ClassSchema& schema = *new db::ClassSchema(
        "InvoiceTemplate",
        BaseObject::fields()
            + std::vector<db::FieldSpec>{{"version", FieldType::Int, nullptr, 1},
                                         {"account", FieldType::Link, &Account::schema},
                                         {"name", FieldType::String},
                                         {"lowercaseName", FieldType::String},
                                         {"elements", FieldType::List, &InvoiceTemplateElement::schema},
                                         {"jobItemsElement", FieldType::Link, &InvoiceTemplateElement::schema},
                                         {"backgroundColor_data", FieldType::String, nullptr, whiteColor},
                                         {"backgroundImage", FieldType::Link, &StoredImage::schema},
                                         {"backgroundImagePositioning_data", FieldType::Int, nullptr, 2},
                                         {"columnTranslationCost", FieldType::String, nullptr, QStringLiteral("Cost")},
                                         {"columnTranslationDescription", FieldType::String, nullptr, QStringLiteral("Description")},
                                         {"columnTranslationEndDate", FieldType::String, nullptr, QStringLiteral("End Date")},
                                         {"columnTranslationHours", FieldType::String, nullptr, QStringLiteral("Hrs / Qty")},
                                         {"columnTranslationSingleDate", FieldType::String, nullptr, QStringLiteral("Date")},
                                         {"columnTranslationStartDate", FieldType::String, nullptr, QStringLiteral("Start Date")},
                                         {"columnTranslationTax", FieldType::String, nullptr, QStringLiteral("Tax")},
                                         {"translationSubTotal", FieldType::String, nullptr, QStringLiteral("Subtotal")},
                                         {"translationTotalBeforeTax", FieldType::String, nullptr, QStringLiteral("Total Before Tax")},
                                         {"translationTotal", FieldType::String, nullptr, QStringLiteral("Total")},
                                         {"horizontalLineColor_data", FieldType::String},
                                         {"previewImage", FieldType::Link, &StoredImage::schema},
                                         {"paperSizeWidth", FieldType::Float, nullptr, 8.5f},
                                         {"paperSizeHeight", FieldType::Float, nullptr, 11.0f},
                                         {"paperSizeUnit_data", FieldType::Int},
                                         {"showColorLabels", FieldType::Bool, nullptr, false},
                                         {"showCostColumn", FieldType::Bool, nullptr, true},
                                         {"showDescriptionColumn", FieldType::Bool, nullptr, true},
                                         {"showEndDate", FieldType::Bool, nullptr, false},
                                         {"showHorizontalLines", FieldType::Bool, nullptr, true},
                                         {"showHoursColumn", FieldType::Bool, nullptr, true},
                                         {"showHoursTotal", FieldType::Bool, nullptr, true},
                                         {"showNotes", FieldType::Bool, nullptr, true},
                                         {"showPerLineTax", FieldType::Bool, nullptr, false},
                                         {"showSeconds", FieldType::Bool, nullptr, false},
                                         {"showSectionHeadings", FieldType::Bool, nullptr, true},
                                         {"showStartDate", FieldType::Bool, nullptr, true},
                                         {"showSubTotals", FieldType::Bool, nullptr, true},
                                         {"showTax", FieldType::Bool, nullptr, true},
                                         {"showVerticalLines", FieldType::Bool, nullptr, false},
                                         {"showZeroCostTasks", FieldType::Bool, nullptr, true},
                                         {"taskBreakdownMethod_data", FieldType::Int},
                                         {"verticalLineColor_data", FieldType::String}},
        F::count, [] { return db::makeLoaded<InvoiceTemplate>(); });
    return schema;
}

namespace {
const bool registered = ModelSchema::registerClass(&InvoiceTemplate::schema);
}

std::shared_ptr<InvoiceTemplate> InvoiceTemplate::createTemplate(const QString& name, Account& account, List list,
                                                                 int index, db::Database& database)
{
    auto made = std::make_shared<InvoiceTemplate>();
    made->setName(name);
    // The list decides later whether the template can be edited: isEditable accepts only those in
    // the account's invoiceTemplates.
    made->setAccount(std::static_pointer_cast<Account>(account.self()));
    (list == List::defaultTemplates ? account.defaultInvoiceTemplates() : account.invoiceTemplates()).insert(index, made);
    // The list of a stored account has added it; an unstored account's list has not.
    database.add(made);
    // A new template starts with picture objects of its own, so later code finds a record to fill
    // instead of a null link.
    made->setBackgroundImage(std::make_shared<StoredImage>());
    auto preview = std::make_shared<StoredImage>();
    preview->setType(0);
    made->setPreviewImage(preview);

    auto jobItems = InvoiceTemplateElement::create(*made, database);
    jobItems->setType(InvoiceElementType::jobItems);
    jobItems->setFrame(QRectF(169, 326, 390, 408));
    // Only the name: this element keeps an empty lower-case name.
    jobItems->setString(InvoiceTemplateElement::F::name, QStringLiteral("Job Items"));
    // The element is created as part of the template and linked here too, because copy and
    // moveElement recognise it by this link.
    made->setJobItemsElement(jobItems);
    return made;
}

std::shared_ptr<InvoiceTemplate> InvoiceTemplate::createDefaultTemplate(Account& account, int index, db::Database& database)
{
    return createTemplate(QStringLiteral("Default"), account, List::defaultTemplates, index, database);
}

std::shared_ptr<InvoiceTemplate> InvoiceTemplate::createUserTemplate(Account& account, int index, db::Database& database)
{
    return createTemplate(QStringLiteral("New Template"), account, List::userTemplates, index, database);
}

// Overwrites the target with this template's name, settings, pictures and elements; its account is
// not set here. The target must be a different template, since its pictures and elements are
// deleted before the source's are read.
void InvoiceTemplate::copy(InvoiceTemplate& target, db::Database& database) const
{
    target.setAdditionalData(additionalData());
    target.setName(name());
    InvoiceTemplateSettings::copy(*this, target);
    // The target's former pictures go with their files, so that no file outlives its record.
    deleteImage(target.backgroundImage(), database);
    const auto background = backgroundImage();
    // A duplicate gives the target its own picture, so that deleting one template does not take
    // the file from the other.
    target.setBackgroundImage(background ? background->duplicate() : nullptr);
    deleteImage(target.previewImage(), database);
    const auto preview = previewImage();
    target.setPreviewImage(preview ? preview->duplicate() : nullptr);

    // Deleting elements changes the live list, so the loop runs over a vector taken beforehand.
    for (const auto& element : target.elements().toVector())
        deleteElement(*element, database);
    // Usually the loop has removed this element already, and the link then reads as none. This
    // catches one that was linked without being in the list, and nothing is deleted twice.
    if (const auto leftOver = target.jobItemsElement())
        deleteElement(*leftOver, database);

    const auto sourceJobItems = jobItemsElement();
    for (const auto& element : elements().toVector()) {
        // The job items element is left to the block below, where its copy can also be linked;
        // copying it here as well would give the target two.
        if (sourceJobItems && element->id() == sourceJobItems->id())
            continue;
        element->copy(*InvoiceTemplateElement::create(target, database));
    }
    if (sourceJobItems) {
        auto copied = InvoiceTemplateElement::create(target, database);
        sourceJobItems->copy(*copied);
        // The link must lead to the target's own copy, not to the source's element.
        target.setJobItemsElement(copied);
    } else {
        // Clears the link, so that the target ends up without a job items element just like the
        // source.
        target.setJobItemsElement(nullptr);
    }
}

void InvoiceTemplate::deleteImage(const std::shared_ptr<StoredImage>& image, db::Database& database)
{
    if (!image)
        return;
    // The file goes first, while the record that leads to it still exists.
    image->removeImageFile();
    database.remove(image);
}

void InvoiceTemplate::deleteElement(InvoiceTemplateElement& element, db::Database& database)
{
    // The picture is reached through the element, so it has to be deleted before the element is
    // removed.
    deleteImage(element.image(), database);
    database.remove(element);
}

// The template itself goes last, because its element list and picture links are needed until then.
// The account's lists are not touched here.
void InvoiceTemplate::deleteWithElements(db::Database& database)
{
    for (const auto& element : elements().toVector())
        deleteElement(*element, database);
    deleteImage(backgroundImage(), database);
    deleteImage(previewImage(), database);
    database.remove(*this);
}

std::shared_ptr<InvoiceTemplateElement> InvoiceTemplate::addElement(InvoiceLayoutItemType type, QPointF point,
                                                                    db::Database& database)
{
    auto element = InvoiceTemplateElement::create(*this, database);
    // Half the size is taken off each coordinate, so the element is centred on the point: at (100,
    // 100) it covers x 40 to 160 and y 60 to 140.
    element->setFrame(QRectF(point.x() - 60, point.y() - 40, 120, 80));
    element->setName(displayName(type));
    // These texts apply to every type; the switch then sets the element type and whatever else the
    // kind needs.
    element->setText(defaultText(type));
    switch (type) {
    case InvoiceLayoutItemType::customText:
        element->setType(InvoiceElementType::text);
        element->setText(QStringLiteral("Double click to edit"));
        break;
    case InvoiceLayoutItemType::profileLogo:
        element->setType(InvoiceElementType::image);
        // The subtype tells the two image kinds apart. A logo gets no stored picture here, whereas
        // an image of the user's own receives an empty one to fill.
        element->setSubType(InvoiceTemplateElement::profileLogoSubType);
        break;
    case InvoiceLayoutItemType::shape:
        element->setType(InvoiceElementType::shape);
        element->setColor(QColor::fromRgbF(0.67f, 0.67f, 0.67f, 1.0f));
        break;
    case InvoiceLayoutItemType::customImage:
        element->setType(InvoiceElementType::image);
        element->setSubType(InvoiceTemplateElement::ownImageSubType);
        element->setImage(std::make_shared<StoredImage>());
        break;
    case InvoiceLayoutItemType::tasksPlaceholder:
        element->setType(InvoiceElementType::jobItems);
        break;
    // The remaining kinds, such as names, addresses, dates and totals, are text elements that keep
    // the placeholder from defaultText, for example "<#Due Date#>".
    default:
        element->setType(InvoiceElementType::text);
        break;
    }
    return element;
}

void InvoiceTemplate::moveElementForward(InvoiceTemplateElement& element, int64_t pageNumber, int64_t totalPages)
{
    moveElement(element, pageNumber, totalPages, +1);
}

void InvoiceTemplate::moveElementBackwards(InvoiceTemplateElement& element, int64_t pageNumber, int64_t totalPages)
{
    moveElement(element, pageNumber, totalPages, -1);
}

// Moves the element to the place of the nearest one in the step's direction that shows on this
// page and overlaps it. Single steps through the list could swap it with elements that it does not
// touch, and the user would see no change.
void InvoiceTemplate::moveElement(InvoiceTemplateElement& element, int64_t pageNumber, int64_t totalPages, int step)
{
    if (!element.isVisible(pageNumber, totalPages))
        return;
    // The job items element keeps its place in the list.
    if (const auto jobItems = jobItemsElement(); jobItems.get() == &element)
        return;
    auto list = elements();
    const int from = list.indexOf(&element);
    const int end = step > 0 ? list.count() - 1 : 0;
    // A negative index means that the element is not in this template's list; an element already
    // at the end has nowhere to go.
    if (from < 0 || from == end)
        return;
    const QRectF frame = element.frame();
    // With the element at index 1 moving forward, a neighbour at 2 that does not overlap is passed
    // over, and an overlapping one at 3 makes the element take index 3. Going backwards, the same
    // loop counts down to 0.
    for (int k = from + step; step > 0 ? k <= end : k >= end; k += step) {
        const auto other = list.at(k);
        const int64_t visibility = other->visibilityCode();
        // Code 1 shows an element on the first page only and code 2 on the last page only.
        // Elements hidden on the current page must not stop the move.
        if ((visibility == 1 && pageNumber != 1) || (visibility == 2 && pageNumber != totalPages))
            continue;
        if (overlaps(frame, other->frame())) {
            list.move(from, k);
            return;
        }
    }
    // Nothing visible overlaps in this direction, so the element goes all the way to the end of
    // the list, or to its start when moving backwards.
    list.move(from, end);
}

bool InvoiceTemplate::isEditable() const
{
    // Without a live account the template counts as not editable.
    const auto owner = account();
    return owner && owner->invoiceTemplates().contains(this);
}

QSizeF InvoiceTemplate::paperSize() const
{
    double width = paperSizeWidth();
    double height = paperSizeHeight();
    // Unit code 1 means centimetres and any other code is taken as inches. The result has 72 units
    // to the inch: 8.5 by 11 inches gives 612 by 792, and 21 by 29.7 cm about 595 by 842.
    if (paperSizeUnitCode() == 1) {
        width /= 2.54;
        height /= 2.54;
    }
    return QSizeF(width * 72, height * 72);
}

std::shared_ptr<Account> InvoiceTemplate::account() const
{
    return aliveOrNone(link<Account>(F::account));
}

void InvoiceTemplate::setAccount(const std::shared_ptr<Account>& account)
{
    setLink(F::account, account);
}

void InvoiceTemplate::setName(const QString& name)
{
    setString(F::name, name);
    // Both fields have to change together, so set the name through this method unless the
    // lower-case form is meant to stay as it is.
    setString(F::lowercaseName, name.toLower());
}

db::List<InvoiceTemplateElement> InvoiceTemplate::elements() const
{
    return list<InvoiceTemplateElement>(F::elements);
}

std::shared_ptr<InvoiceTemplateElement> InvoiceTemplate::jobItemsElement() const
{
    return aliveOrNone(link<InvoiceTemplateElement>(F::jobItemsElement));
}

void InvoiceTemplate::setJobItemsElement(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    setLink(F::jobItemsElement, element);
}

void InvoiceTemplate::setBackgroundColor(const QColor& color)
{
    storeColor(*this, F::backgroundColor_data, color);
}

void InvoiceTemplate::setHorizontalLineColor(const QColor& color)
{
    storeColor(*this, F::horizontalLineColor_data, color);
}

std::shared_ptr<StoredImage> InvoiceTemplate::backgroundImage() const
{
    return aliveOrNone(link<StoredImage>(F::backgroundImage));
}

void InvoiceTemplate::setBackgroundImage(const std::shared_ptr<StoredImage>& image)
{
    setLink(F::backgroundImage, image);
}

BackgroundImagePositioning InvoiceTemplate::backgroundImagePositioning() const
{
    const int64_t code = backgroundImagePositioningCode();
    // The range check precedes the cast, so a stored code outside 0 to 3 falls back to scaleToFit
    // instead of becoming an enum value without a name.
    return code >= 0 && code <= 3 ? static_cast<BackgroundImagePositioning>(code) : BackgroundImagePositioning::scaleToFit;
}

std::shared_ptr<StoredImage> InvoiceTemplate::previewImage() const
{
    return aliveOrNone(link<StoredImage>(F::previewImage));
}

void InvoiceTemplate::setPreviewImage(const std::shared_ptr<StoredImage>& image)
{
    setLink(F::previewImage, image);
}

int64_t InvoiceTemplate::taskBreakdownMethod() const
{
    const int64_t code = taskBreakdownMethodCode();
    // Callers see only 0, 1 or 2; another stored code, such as 7, reads as 0 while the stored
    // value stays unchanged.
    return code == 1 || code == 2 ? code : 0;
}

} // namespace tessary
