/*
 * Keeps an invoice template as one record of typed fields, most accessors reading or writing a
 * single BaseObject field through its index in F. Codes and colours are stored raw and interpreted
 * on reading, so an unknown code is not lost by loading it. Operations that create or delete
 * records take the database, because elements and images are records of their own. The elements
 * sit in a list, and the job-items element is also reached through its own link, so code that
 * treats it apart from the others has to compare ids.
 */
#pragma once
#include "model/BaseObject.h"
#include "model/InvoiceLayoutItemType.h"
#include "platform/PropertyList.h"
#include <QColor>
#include <QPointF>
#include <QSizeF>

namespace tessary {

// Declaring these is enough for the references, pointers and return types below. Code that uses
// what elements() or a link accessor returns has to include the header of that class as well.
class Account;
class InvoiceTemplateElement;
class StoredImage;

// How the background image is placed on the page; every other stored code scales to fit.
enum class BackgroundImagePositioning : int64_t { naturalSize = 0, reduceToFit = 1, scaleToFit = 2, stretch = 3 };

// How an invoice looks: paper, background, captions and columns of the table of invoice lines,
// and the layout elements on the page. Built-in templates cannot be changed; the user's can.
class InvoiceTemplate : public BaseObject {
public:
    // Indices into the record. They go on from the inherited fields, so the first one here equals
    // BaseObject's count. Each has to match the position of its field in the schema's list, so a
    // new field goes into both at the same place.
    struct F : BaseObject::F {
        enum : int {
            version = BaseObject::F::count,
            account,
            name,
            lowercaseName,
            elements,
            jobItemsElement,
            // A name ending in _data marks a raw stored form: a number standing for an enum value,
            // or a colour written as a string. The accessors without Data or Code in their names
            // work with the typed value instead.
            backgroundColor_data,
            backgroundImage,
            backgroundImagePositioning_data,
            columnTranslationCost,
            columnTranslationDescription,
            columnTranslationEndDate,
            columnTranslationHours,
            columnTranslationSingleDate,
            columnTranslationStartDate,
            columnTranslationTax,
            translationSubTotal,
            translationTotalBeforeTax,
            translationTotal,
            horizontalLineColor_data,
            previewImage,
            paperSizeWidth,
            paperSizeHeight,
            paperSizeUnit_data,
            showColorLabels,
            showCostColumn,
            showDescriptionColumn,
            showEndDate,
            showHorizontalLines,
            showHoursColumn,
            showHoursTotal,
            showNotes,
            showPerLineTax,
            showSeconds,
            showSectionHeadings,
            showStartDate,
            showSubTotals,
            showTax,
            showVerticalLines,
            showZeroCostTasks,
            taskBreakdownMethod_data,
            verticalLineColor_data,
            // One past the last index, not a field. It has to stay at the end so that it covers
            // all the fields above.
            count
        };
    };
    // A function rather than an object, so that another schema can name it by address without
    // calling it. The element's schema links to this one that way, which lets two classes refer to
    // each other without either schema having to be built first.
    static const db::ClassSchema& schema();

    // The account's two lists of templates.
    enum class List { defaultTemplates, userTemplates };

    InvoiceTemplate() : BaseObject(schema()) {}
    // The tag picks the constructor for loading and is handed on to BaseObject. Being explicit, it
    // keeps a bare tag from turning silently into a template.
    explicit InvoiceTemplate(db::LoadTag tag) : BaseObject(schema(), tag) {}

    static std::shared_ptr<InvoiceTemplate> objectWithID(const QString& id) { return lookup<InvoiceTemplate>(id); }

    // A template with its two empty images and its job-items element, inserted into the list at index.
    static std::shared_ptr<InvoiceTemplate> createTemplate(const QString& name, Account& account, List list, int index,
                                                           db::Database& database);
    static std::shared_ptr<InvoiceTemplate> createDefaultTemplate(Account& account, int index, db::Database& database);
    static std::shared_ptr<InvoiceTemplate> createUserTemplate(Account& account, int index, db::Database& database);
    // Makes the target a copy of this template: settings, images and elements.
    void copy(InvoiceTemplate& target, db::Database& database) const;
    // Deletes the template with its elements, their images and its own images.
    void deleteWithElements(db::Database& database);
    // A new element of the item's kind, 120 by 80 points, centred on the point, on top of the others.
    std::shared_ptr<InvoiceTemplateElement> addElement(InvoiceLayoutItemType type, QPointF point, db::Database& database);
    // Moves the element one step up or down in the drawing order, past the next element that
    // overlaps it on the given page.
    void moveElementForward(InvoiceTemplateElement& element, int64_t pageNumber, int64_t totalPages);
    void moveElementBackwards(InvoiceTemplateElement& element, int64_t pageNumber, int64_t totalPages);

    // The template as a template-file dictionary, and applying one.
    PropertyList::Dictionary templateDictionary() const;
    // Settings whose key is absent stay as they are, and the version is passed over. The job-items
    // element is updated in place, while the other elements are deleted and built anew from their
    // records, so element pointers taken before the call no longer belong to the template.
    void applyTemplateDictionary(const PropertyList::Dictionary& dictionary, db::Database& database);

    // True for a template of its account's user templates.
    bool isEditable() const;
    // The page in points.
    QSizeF paperSize() const;

    // Written into the record of each element as well as being the template's own, but not taken
    // over when a dictionary is applied.
    int64_t version() const { return getInt(F::version); }
    void setVersion(int64_t version) { setInt(F::version, version); }
    std::shared_ptr<Account> account() const;
    void setAccount(const std::shared_ptr<Account>& account);
    QString name() const { return getString(F::name); }
    // Follows the name only through setName. Writing F::name directly would leave this one with
    // the old text.
    QString lowercaseName() const { return getString(F::lowercaseName); }
    // Sets the name and its lower-case companion.
    void setName(const QString& name);
    // Returned by value but works as a handle on the stored list: InvoiceTemplateElement::create
    // appends through the temporary, and the template keeps the element. The job-items element has
    // to be skipped by id when only the free elements are wanted. Walk toVector() instead when the
    // loop deletes elements.
    db::List<InvoiceTemplateElement> elements() const;
    // May be null, so check before use; without it, export leaves the key out and import ignores
    // the record.
    std::shared_ptr<InvoiceTemplateElement> jobItemsElement() const;
    void setJobItemsElement(const std::shared_ptr<InvoiceTemplateElement>& element);
    QString backgroundColorData() const { return getString(F::backgroundColor_data); }
    // Stores the string unchecked, so it has to be in the form ColorString writes. Use
    // setBackgroundColor when starting from a QColor.
    void setBackgroundColorData(const QString& color) { setString(F::backgroundColor_data, color); }
    // Stores the colour's string; an invalid colour stores nothing.
    void setBackgroundColor(const QColor& color);
    // Belongs to this template alone. Deleting the template deletes its images too, so two
    // templates must not link to the same one.
    std::shared_ptr<StoredImage> backgroundImage() const;
    void setBackgroundImage(const std::shared_ptr<StoredImage>& image);
    BackgroundImagePositioning backgroundImagePositioning() const;
    // The code as stored, without the fallback of the typed getter: a stored 7 is returned here as
    // 7, while backgroundImagePositioning() reads it as scaleToFit.
    int64_t backgroundImagePositioningCode() const { return getInt(F::backgroundImagePositioning_data); }
    void setBackgroundImagePositioningCode(int64_t code) { setInt(F::backgroundImagePositioning_data, code); }

    // The captions from here to translationTotal are kept as given. An empty one stays empty, as
    // these accessors put no default wording in its place.
    QString columnTranslationCost() const { return getString(F::columnTranslationCost); }
    void setColumnTranslationCost(const QString& text) { setString(F::columnTranslationCost, text); }
    QString columnTranslationDescription() const { return getString(F::columnTranslationDescription); }
    void setColumnTranslationDescription(const QString& text) { setString(F::columnTranslationDescription, text); }
    QString columnTranslationEndDate() const { return getString(F::columnTranslationEndDate); }
    void setColumnTranslationEndDate(const QString& text) { setString(F::columnTranslationEndDate, text); }
    QString columnTranslationHours() const { return getString(F::columnTranslationHours); }
    void setColumnTranslationHours(const QString& text) { setString(F::columnTranslationHours, text); }
    QString columnTranslationSingleDate() const { return getString(F::columnTranslationSingleDate); }
    void setColumnTranslationSingleDate(const QString& text) { setString(F::columnTranslationSingleDate, text); }
    QString columnTranslationStartDate() const { return getString(F::columnTranslationStartDate); }
    void setColumnTranslationStartDate(const QString& text) { setString(F::columnTranslationStartDate, text); }
    QString columnTranslationTax() const { return getString(F::columnTranslationTax); }
    void setColumnTranslationTax(const QString& text) { setString(F::columnTranslationTax, text); }
    QString translationSubTotal() const { return getString(F::translationSubTotal); }
    void setTranslationSubTotal(const QString& text) { setString(F::translationSubTotal, text); }
    QString translationTotalBeforeTax() const { return getString(F::translationTotalBeforeTax); }
    void setTranslationTotalBeforeTax(const QString& text) { setString(F::translationTotalBeforeTax, text); }
    QString translationTotal() const { return getString(F::translationTotal); }
    void setTranslationTotal(const QString& text) { setString(F::translationTotal, text); }

    QString horizontalLineColorData() const { return getString(F::horizontalLineColor_data); }
    // Unchecked like the background colour's string, and the same goes for the vertical lines
    // below.
    void setHorizontalLineColorData(const QString& color) { setString(F::horizontalLineColor_data, color); }
    void setHorizontalLineColor(const QColor& color);
    std::shared_ptr<StoredImage> previewImage() const;
    void setPreviewImage(const std::shared_ptr<StoredImage>& image);
    // Measured in the unit that the unit code names, not in points; paperSize() does the
    // conversion. With 72 points to the inch, a width of 8.5 inches is 612 points, and one of 21
    // centimetres is 21 / 2.54 * 72, about 595.
    float paperSizeWidth() const { return getFloat(F::paperSizeWidth); }
    void setPaperSizeWidth(float width) { setFloat(F::paperSizeWidth, width); }
    float paperSizeHeight() const { return getFloat(F::paperSizeHeight); }
    void setPaperSizeHeight(float height) { setFloat(F::paperSizeHeight, height); }
    // 1 centimetres, every other code inches.
    int64_t paperSizeUnitCode() const { return getInt(F::paperSizeUnit_data); }
    // Changes the unit alone and converts nothing: a width of 21 entered as centimetres would then
    // count as 21 inches. Set width and height along with it.
    void setPaperSizeUnitCode(int64_t code) { setInt(F::paperSizeUnit_data, code); }

    // The switches from here on are independent fields. Turning showTax off, for example, leaves
    // showPerLineTax as it was, so code that reads them has to combine them itself.
    bool showColorLabels() const { return getBool(F::showColorLabels); }
    void setShowColorLabels(bool on) { setBool(F::showColorLabels, on); }
    bool showCostColumn() const { return getBool(F::showCostColumn); }
    void setShowCostColumn(bool on) { setBool(F::showCostColumn, on); }
    bool showDescriptionColumn() const { return getBool(F::showDescriptionColumn); }
    void setShowDescriptionColumn(bool on) { setBool(F::showDescriptionColumn, on); }
    bool showEndDate() const { return getBool(F::showEndDate); }
    void setShowEndDate(bool on) { setBool(F::showEndDate, on); }
    bool showHorizontalLines() const { return getBool(F::showHorizontalLines); }
    void setShowHorizontalLines(bool on) { setBool(F::showHorizontalLines, on); }
    bool showHoursColumn() const { return getBool(F::showHoursColumn); }
    void setShowHoursColumn(bool on) { setBool(F::showHoursColumn, on); }
    bool showHoursTotal() const { return getBool(F::showHoursTotal); }
    void setShowHoursTotal(bool on) { setBool(F::showHoursTotal, on); }
    bool showNotes() const { return getBool(F::showNotes); }
    void setShowNotes(bool on) { setBool(F::showNotes, on); }
    bool showPerLineTax() const { return getBool(F::showPerLineTax); }
    void setShowPerLineTax(bool on) { setBool(F::showPerLineTax, on); }
    bool showSeconds() const { return getBool(F::showSeconds); }
    void setShowSeconds(bool on) { setBool(F::showSeconds, on); }
    bool showSectionHeadings() const { return getBool(F::showSectionHeadings); }
    void setShowSectionHeadings(bool on) { setBool(F::showSectionHeadings, on); }
    bool showStartDate() const { return getBool(F::showStartDate); }
    void setShowStartDate(bool on) { setBool(F::showStartDate, on); }
    bool showSubTotals() const { return getBool(F::showSubTotals); }
    void setShowSubTotals(bool on) { setBool(F::showSubTotals, on); }
    bool showTax() const { return getBool(F::showTax); }
    void setShowTax(bool on) { setBool(F::showTax, on); }
    bool showVerticalLines() const { return getBool(F::showVerticalLines); }
    void setShowVerticalLines(bool on) { setBool(F::showVerticalLines, on); }
    bool showZeroCostTasks() const { return getBool(F::showZeroCostTasks); }
    void setShowZeroCostTasks(bool on) { setBool(F::showZeroCostTasks, on); }
    // 0, 1 or 2; every other stored code is 0.
    int64_t taskBreakdownMethod() const;
    // Accepts any number. A stored 5 comes back as 5 from taskBreakdownMethodCode() but as 0 from
    // taskBreakdownMethod(), so use the latter to choose a behaviour.
    void setTaskBreakdownMethodCode(int64_t code) { setInt(F::taskBreakdownMethod_data, code); }
    int64_t taskBreakdownMethodCode() const { return getInt(F::taskBreakdownMethod_data); }
    QString verticalLineColorData() const { return getString(F::verticalLineColor_data); }
    void setVerticalLineColorData(const QString& color) { setString(F::verticalLineColor_data, color); }

private:
    // Deletes an element with its image record and file.
    static void deleteElement(InvoiceTemplateElement& element, db::Database& database);
    static void deleteImage(const std::shared_ptr<StoredImage>& image, db::Database& database);
    void moveElement(InvoiceTemplateElement& element, int64_t pageNumber, int64_t totalPages, int step);
};

} // namespace tessary
