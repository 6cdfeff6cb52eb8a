/*
 * Checks that a template survives the way through its dictionary form and through files, and that
 * bad or foreign data cannot spoil it. A template gives its settings as a dictionary, TemplateFile
 * turns that into a property list file and back, and applyTemplateDictionary rebuilds a template
 * from it inside a database write. Data from outside is clamped while it is parsed, whereas values
 * of a wrong kind are passed over later, when they are applied. The last tests hold the built-in
 * Classic template to these rules and to the layout of a usable invoice.
 */
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/PlaceholderTokens.h"
#include "model/TemplateFile.h"
#include "platform/ColorString.h"
#include "support/AccountModelTest.h"
#include <QFile>
#include <QSet>
#include <cmath>

namespace tessary {
namespace {

using Dictionary = PropertyList::Dictionary;

class TemplateFileTest : public test::AccountModelTest {
protected:
    // Tests call this for a source and again for a target, and they rely on getting two separate
    // templates.
    std::shared_ptr<InvoiceTemplate> userTemplate() { return userTemplateAt(0); }

    // Applying changes records, so it runs inside a write; the result is a template made from
    // defaults and then overlaid by the dictionary.
    std::shared_ptr<InvoiceTemplate> appliedTemplate(const Dictionary& dictionary)
    {
        const auto made = userTemplate();
        write([&] { made->applyTemplateDictionary(dictionary, *m_db); });
        return made;
    }

    // The dictionary is taken by value, so the caller's base stays as it was and can serve for
    // several variants. A key that exists is replaced.
    static Dictionary with(Dictionary dictionary, const QString& key, PropertyList value)
    {
        dictionary.insert_or_assign(key, std::move(value));
        return dictionary;
    }

};

TEST_F(TemplateFileTest, TheDictionaryOfANewTemplate)
{
    const Dictionary dictionary = userTemplate()->templateDictionary();
    EXPECT_EQ(dictionary.at("version"), PropertyList(1));
    EXPECT_EQ(dictionary.at("backgroundColor"), PropertyList("1 1 1 1\n"));
    EXPECT_EQ(dictionary.at("backgroundImagePositioning"), PropertyList(2));
    EXPECT_EQ(dictionary.at("paperSizeWidth"), PropertyList(8.5));
    EXPECT_EQ(dictionary.at("paperSizeHeight"), PropertyList(11.0));
    EXPECT_EQ(dictionary.at("paperSizeUnit"), PropertyList(0));
    EXPECT_EQ(dictionary.at("horizontalLineColor"), PropertyList(""));
    EXPECT_EQ(dictionary.at("verticalLineColor"), PropertyList(""));
    EXPECT_EQ(dictionary.at("showCostColumn"), PropertyList(true));
    EXPECT_EQ(dictionary.at("columnTranslationHours"), PropertyList("Hrs / Qty"));
    ASSERT_TRUE(dictionary.at("jobItemsElement").dictionary());
    EXPECT_EQ(dictionary.at("elements"), PropertyList(PropertyList::Array{}));
    // The name is left out, so a template built from this dictionary keeps its own.
    EXPECT_FALSE(dictionary.contains("name"));
    // 35 settings plus the two entries for the table and for the list of other elements. A new
    // setting has to be added here and to the built-in template, whose count is tested below.
    EXPECT_EQ(dictionary.size(), 35u + 2u);
}

TEST_F(TemplateFileTest, ApplyingADictionaryRebuildsTheTemplate)
{
    const auto source = userTemplate();
    write([&] {
        source->setName(QStringLiteral("Source"));
        source->setShowPerLineTax(true);
        source->setPaperSizeWidth(21.0f);
        source->setPaperSizeUnitCode(1);
        // A code stored as a plain number has to pass through unchanged.
        source->setTaskBreakdownMethodCode(7);
        source->setColumnTranslationTax(QStringLiteral("VAT"));
        source->jobItemsElement()->setHeaderHeight(40);
        source->addElement(InvoiceLayoutItemType::clientName, QPointF(100, 100), *m_db);
        source->addElement(InvoiceLayoutItemType::customImage, QPointF(300, 100), *m_db);
    });
    const auto target = userTemplate();
    // Kept to show that the table element is updated in place: after applying, the same object
    // must still come first, with the new header height.
    const auto oldJobItems = target->jobItemsElement();
    write([&] { target->applyTemplateDictionary(source->templateDictionary(), *m_db); });

    EXPECT_EQ(target->name(), u"New Template");
    EXPECT_TRUE(target->showPerLineTax());
    EXPECT_EQ(target->paperSize(), source->paperSize());
    EXPECT_EQ(target->taskBreakdownMethodCode(), 7);
    EXPECT_EQ(target->columnTranslationTax(), u"VAT");
    // The table and the two added elements. The table has an entry of its own in the dictionary
    // and is not repeated in the list.
    ASSERT_EQ(target->elements().count(), 3);
    EXPECT_EQ(target->elements().first(), oldJobItems);
    EXPECT_EQ(oldJobItems->headerHeight(), 40);
    EXPECT_EQ(target->elements().at(1)->name(), u"Client Name");
    EXPECT_EQ(target->elements().at(1)->lowercaseName(), u"client name");
    EXPECT_EQ(target->elements().at(2)->subType(), 6);
    EXPECT_EQ(target->elements().at(2)->image(), nullptr) << "no image travels in a file";
    for (const auto& element : target->elements())
        EXPECT_EQ(element->invoiceTemplate(), target);
    // Comparing the two dictionaries covers the settings that are not checked one by one above.
    EXPECT_EQ(target->templateDictionary(), source->templateDictionary());
}

// Bad input never makes applying fail. A value of the wrong kind leaves the field as it was, and a
// list of elements that is not entirely valid counts as no list.
TEST_F(TemplateFileTest, NameElementsAndKindsAreReadOnlyWhenValid)
{
    const Dictionary base = userTemplate()->templateDictionary();

    const auto renamed = appliedTemplate(with(base, "name", "Classic"));
    EXPECT_EQ(renamed->name(), u"Classic");
    EXPECT_EQ(renamed->lowercaseName(), u"classic");

    const auto source = userTemplate();
    write([&] { source->addElement(InvoiceLayoutItemType::shape, QPointF(50, 50), *m_db); });
    const Dictionary withShape = source->templateDictionary();
    Dictionary withoutElements = withShape;
    withoutElements.erase("elements");
    // One good record beside a number: the good one is not taken either, so a template is never
    // built from half a list.
    const PropertyList mixed(PropertyList::Array{withShape.at("elements").array()->at(0), PropertyList(3)});
    for (const Dictionary& dictionary :
         {withoutElements, with(withShape, "elements", PropertyList::Array{}), with(withShape, "elements", mixed),
          with(withShape, "elements", "not an array")}) {
        const auto made = userTemplate();
        write([&] {
            // Something must be there beforehand, to show that the old elements go even when the
            // dictionary brings none. Only the table is left afterwards.
            made->addElement(InvoiceLayoutItemType::clientName, QPointF(10, 10), *m_db);
            made->applyTemplateDictionary(dictionary, *m_db);
        });
        ASSERT_EQ(made->elements().count(), 1);
        EXPECT_EQ(made->elements().first(), made->jobItemsElement());
    }

    // The text 1 is not converted to a number, nor the text no to a truth value. showTax has the
    // right kind and is there to prove that the valid entries beside them are still read.
    Dictionary wrongKinds = with(base, "paperSizeUnit", "1");
    wrongKinds = with(wrongKinds, "showNotes", "no");
    wrongKinds = with(wrongKinds, "showTax", false);
    // This has the right kind but is ignored all the same, as the version of a template is not set
    // from a dictionary.
    wrongKinds = with(wrongKinds, "version", 7);
    wrongKinds = with(wrongKinds, "paperSizeHeight", 14); // an integer for a real is taken
    const auto made = appliedTemplate(wrongKinds);
    EXPECT_EQ(made->paperSizeUnitCode(), 0);
    EXPECT_TRUE(made->showNotes());
    EXPECT_FALSE(made->showTax());
    EXPECT_EQ(made->version(), 1);
    EXPECT_EQ(made->paperSizeHeight(), 14.0f);
}

TEST_F(TemplateFileTest, AJobItemsRecordNeedsAJobItemsElement)
{
    Dictionary dictionary = userTemplate()->templateDictionary();
    dictionary.insert_or_assign("jobItemsElement", Dictionary{{"name", "Table"}, {"x", 1}});
    const auto made = userTemplate();
    write([&] {
        // The record can only fill an element that exists. With the table removed, applying must
        // cope with the gap and must not create a new one.
        m_db->remove(made->jobItemsElement());
        made->applyTemplateDictionary(dictionary, *m_db);
    });
    EXPECT_EQ(made->jobItemsElement(), nullptr);
    EXPECT_TRUE(made->elements().isEmpty());

    const auto applied = appliedTemplate(dictionary);
    EXPECT_EQ(applied->jobItemsElement()->name(), u"Table");
    EXPECT_EQ(applied->jobItemsElement()->x(), 1);
    // The record gives no y, so the value from the default layout remains.
    EXPECT_EQ(applied->jobItemsElement()->y(), 326);
}

// Files are written as XML, but the binary form of a property list is read as well. Failures come
// back as a result and a message, so that the caller can show them.
TEST_F(TemplateFileTest, FilesRoundTripInBothFormsAndExportFailuresAreReturned)
{
    const Dictionary dictionary = userTemplate()->templateDictionary();
    const QString folder = test::freshFolder();
    const QString xml = folder + QStringLiteral("/Mine.tsyTemplate");
    QString error;
    ASSERT_TRUE(TemplateFile::write(dictionary, xml, &error)) << qPrintable(error);
    QFile written(xml);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("<?xml"));
    EXPECT_EQ(TemplateFile::read(xml, TemplateFile::Origin::outside), dictionary);

    const QString binary = folder + QStringLiteral("/Binary.tsyTemplate");
    QFile file(binary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PropertyList(dictionary).toBinary());
    // Closed before reading, since bytes still held in the buffer would be missing from the file.
    file.close();
    EXPECT_EQ(TemplateFile::read(binary, TemplateFile::Origin::outside), dictionary);

    error.clear();
    EXPECT_FALSE(TemplateFile::write(dictionary, folder + QStringLiteral("/missing/folder/x.tsyTemplate"), &error));
    EXPECT_FALSE(error.isEmpty());

    // Three ways to be no template: not a property list, a valid one whose top level is an array,
    // and no bytes at all.
    for (const QByteArray& bytes : {QByteArray("garbage"), PropertyList(PropertyList::Array{1, 2}).toXml(), QByteArray()}) {
        // Cleared in each round, so that a message from the round before cannot pass for this one.
        error.clear();
        EXPECT_FALSE(TemplateFile::parse(bytes, TemplateFile::Origin::outside, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(TemplateFile::read(folder + QStringLiteral("/none.tsyTemplate"), TemplateFile::Origin::outside));
    EXPECT_FALSE(TemplateFile::readBuiltIn(QStringLiteral("Missing")));
}

TEST_F(TemplateFileTest, FilesFromOutsideAreClampedToValidRanges)
{
    // Nearly every value breaks its range on one side. Positions end at 14400 either way, so x
    // becomes -14400 and h, which is 2^40, becomes 14400; w goes from -5 to 0, fontWeight from 99
    // to 15 and lineWidth from 5000 to 1000. Only y is in range and must stay 20.
    const Dictionary record{{"x", int64_t(-1'000'000'000'000)}, {"y", 20},          {"w", -5},
                            {"h", int64_t(1) << 40},           {"fontSize", std::nan("")}, {"fontWeight", 99},
                            {"fontTraits", -1},                {"lineWidth", 5000},  {"radius", -3.0},
                            {"lineSpacing", -4},               {"headerHeight", 1e6}};
    // The paper sides are held between 1 and 200, so 1e9 becomes 200 and 0 becomes 1. The same
    // record is used for the table and in the list, because both places need the limits.
    const Dictionary dictionary{{"paperSizeWidth", 1e9},
                                {"paperSizeHeight", 0.0},
                                {"jobItemsElement", record},
                                {"elements", PropertyList::Array{record}}};
    const QByteArray bytes = PropertyList(dictionary).toXml();

    const auto clamped = TemplateFile::parse(bytes, TemplateFile::Origin::outside);
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->at("paperSizeWidth"), PropertyList(200.0));
    EXPECT_EQ(clamped->at("paperSizeHeight"), PropertyList(1.0));
    for (const PropertyList& clampedRecord :
         {clamped->at("jobItemsElement"), clamped->at("elements").array()->at(0)}) {
        const Dictionary& element = *clampedRecord.dictionary();
        EXPECT_EQ(element.at("x"), PropertyList(-14400));
        EXPECT_EQ(element.at("y"), PropertyList(20));
        EXPECT_EQ(element.at("w"), PropertyList(0));
        EXPECT_EQ(element.at("h"), PropertyList(14400));
        // A value that is not a number has no nearest valid one, so the key is dropped and the
        // default applies.
        EXPECT_FALSE(element.contains("fontSize"));
        EXPECT_EQ(element.at("fontWeight"), PropertyList(15));
        EXPECT_EQ(element.at("fontTraits"), PropertyList(0));
        EXPECT_EQ(element.at("lineWidth"), PropertyList(1000));
        EXPECT_EQ(element.at("radius"), PropertyList(0.0));
        EXPECT_EQ(element.at("lineSpacing"), PropertyList(0));
        EXPECT_EQ(element.at("headerHeight"), PropertyList(1e6)) << "a real for an integer is not read, so kept";
    }
    // The application's own files are taken as they are.
    EXPECT_EQ(TemplateFile::parse(bytes, TemplateFile::Origin::builtIn), dictionary);

    const auto made = appliedTemplate(*clamped);
    EXPECT_EQ(made->jobItemsElement()->x(), -14400);
    // The dropped font size leaves the default of 12 in place.
    EXPECT_EQ(made->jobItemsElement()->fontSize(), 12.0f);
    // The paper is given in inches here, and paperSize is in points: 200 × 72 by 1 × 72.
    EXPECT_EQ(made->paperSize(), QSizeF(200 * 72, 72));
}

// The built-in template, read as any file is read, and checked as a user would look at it.
TEST_F(TemplateFileTest, TheClassicTemplateIsAWellFormedInvoice)
{
    const auto dictionary = TemplateFile::readBuiltIn(QStringLiteral("Classic"));
    ASSERT_TRUE(dictionary);
    // It carries every setting, so templates made from it depend on no default.
    EXPECT_EQ(dictionary->size(), 37u);
    EXPECT_FALSE(dictionary->contains("name"));
    EXPECT_EQ(TemplateFile::parse(PropertyList(*dictionary).toXml(), TemplateFile::Origin::outside), *dictionary)
        << "its values lie inside the ranges of outside files";

    const auto made = appliedTemplate(*dictionary);
    EXPECT_EQ(made->templateDictionary(), *dictionary) << "every key is read back into its field";
    // Letter paper: 8.5 × 72 = 612 and 11 × 72 = 792 points.
    EXPECT_EQ(made->paperSize(), QSizeF(612, 792));

    // The placeholders the template may use. A misspelt one is not in the set and fails the test,
    // where on an invoice it would stay as plain text.
    const QSet<QString> tokens{"<#Total Cost#>",     "<#Total Hours#>",   "<#Profile Address#>", "<#Profile Name#>",
                               "<#Client Address#>", "<#Client Name#>",   "<#PO Number#>",       "<#Invoice Date#>",
                               "<#Due Date#>",       "<#Invoice Number#>", "<#Page Number#>",    "<#Total Pages#>"};
    QSet<QString> used;
    const QRectF page(QPointF(0, 0), made->paperSize());
    const auto jobItems = made->jobItemsElement();
    ASSERT_NE(jobItems, nullptr);
    EXPECT_EQ(jobItems->type(), InvoiceElementType::jobItems);
    // On the first page the rows begin below the header space, and on the last page they end above
    // the footer space. Elements limited to one of these pages may use that space; others have to
    // stay clear of the whole table frame.
    const double tableTopOnFirstPage = jobItems->frame().top() + jobItems->headerHeight();
    const double tableBottomOnLastPage = jobItems->frame().bottom() - jobItems->footerHeight();
    int logos = 0;
    for (const auto& element : made->elements()) {
        const QString name = element->name();
        EXPECT_TRUE(page.contains(element->frame())) << qPrintable(name);
        // An element without area would pass the test for lying on the page, yet nobody could see
        // it.
        EXPECT_GT(element->frame().width() * element->frame().height(), 0) << qPrintable(name);
        EXPECT_TRUE(ColorString::parse(element->colorData())) << qPrintable(name);
        EXPECT_EQ(element->lowercaseName(), name.toLower());
        if (element->type() == InvoiceElementType::text) {
            for (const auto& token : placeholderTokens(element->text())) {
                EXPECT_TRUE(tokens.contains(token.text)) << qPrintable(token.text);
                used.insert(token.text);
            }
        }
        if (element->type() == InvoiceElementType::image && element->subType() == 4)
            ++logos;
        // The table cannot be compared with itself, and shapes may lie behind or across it, so
        // neither has to keep clear.
        if (element == jobItems || element->type() == InvoiceElementType::shape)
            continue;
        // The table leaves room for the first page's header and the last page's footer.
        if (element->visibility() == InvoiceElementVisibility::firstPageOnly)
            EXPECT_LE(element->frame().bottom(), tableTopOnFirstPage) << qPrintable(name);
        else if (element->visibility() == InvoiceElementVisibility::lastPageOnly)
            EXPECT_GE(element->frame().top(), tableBottomOnLastPage) << qPrintable(name);
        else
            EXPECT_TRUE(element->frame().bottom() <= jobItems->frame().top()
                        || element->frame().top() >= jobItems->frame().bottom())
                << qPrintable(name);
    }
    EXPECT_EQ(logos, 1);
    // These must all appear somewhere. Total hours and the PO number are allowed above but not
    // required here.
    for (const char* needed : {"<#Profile Name#>", "<#Profile Address#>", "<#Client Name#>", "<#Client Address#>",
                               "<#Invoice Number#>", "<#Invoice Date#>", "<#Due Date#>", "<#Total Cost#>",
                               "<#Page Number#>", "<#Total Pages#>"})
        EXPECT_TRUE(used.contains(QString::fromLatin1(needed))) << needed;

    // No two texts shown on the same page overlap.
    for (int64_t pageNumber : {1, 2}) {
        // Two pages are enough: in an invoice of two pages, page 1 shows what belongs to the first
        // page and page 2 what belongs to the last, each with whatever is shown on both.
        std::vector<QRectF> shown;
        for (const auto& element : made->elements())
            if (element->type() == InvoiceElementType::text && element->isVisible(pageNumber, 2))
                shown.push_back(element->frame());
        // Starting the inner loop after i takes each pair once and never compares a text with
        // itself. Frames that merely share an edge do not count as overlapping.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].intersects(shown[j])) << "page " << pageNumber << ": " << i << ", " << j;
    }
}

// Reloading replaces the default templates and does not add to them, so repeating it is harmless
// to the count. The new template is a different object, so a reference held from before does not
// follow the change.
TEST_F(TemplateFileTest, ReloadingMakesOneDefaultTemplateFromClassic)
{
    write([&] { m_account->reloadDefaultTemplates(*m_db); });
    ASSERT_EQ(m_account->defaultInvoiceTemplates().count(), 1);
    const auto builtIn = m_account->defaultInvoiceTemplates().first();
    // The built-in dictionary carries no name, so this one is given by the reload.
    EXPECT_EQ(builtIn->name(), u"Default");
    EXPECT_FALSE(builtIn->isEditable());
    EXPECT_EQ(builtIn->templateDictionary(), *TemplateFile::readBuiltIn(QStringLiteral("Classic")));
    EXPECT_EQ(builtIn->elements().first(), builtIn->jobItemsElement());

    write([&] { m_account->reloadDefaultTemplates(*m_db); });
    ASSERT_EQ(m_account->defaultInvoiceTemplates().count(), 1);
    EXPECT_NE(m_account->defaultInvoiceTemplates().first(), builtIn);
}

} // namespace
} // namespace tessary
